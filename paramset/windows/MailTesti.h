// The corrected texts mailed to the maker: messages of at most one hundred texts, each handed to the
// user's mail client as a compose window, which the user sends.
#pragma once

#include <vector>

#include "paramset/windows/CercaTesti.h"
#include "platform/core/CString.h"

constexpr int kTestiPerMail = 100;
// A body must fit one argument of the mail client's command line (at most 128 KiB on Linux).
constexpr int kMassimoCorpoMail = 120 * 1024;

struct MessaggioMail
{
    CString oggetto;
    CString corpo;
};

// Each text as "1:" Italian, then "<lingua>:" translation, then a blank line, every line ending with a
// blank and a line feed. A message takes up to one hundred texts and ends earlier where the next text
// would make its body too long; the subjects count the messages made: "[ZEVTRAD] Lang=N (Mail m/t)".
std::vector<MessaggioMail> ComponiMail(const std::vector<VoceTesto>& voci, int lingua);

// Opens a compose window for each message: "xdg-email --subject … --body … [destinatario]". False at
// the first that cannot be started; those before it stay open.
bool InviaMail(const std::vector<MessaggioMail>& messaggi, const CString& destinatario);
