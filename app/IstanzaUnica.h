// What a second start hands to the running program: a list of drawings to open, nothing else.
#pragma once

#include <string>
#include <vector>

#include "platform/core/CString.h"

constexpr std::size_t kMassimoPercorsiIstanza = 64;
constexpr int kMassimaLunghezzaPercorsoIstanza = 4095;

// The request for the paths (each absolute, at most 64).
std::string RichiestaIstanza(const std::vector<CString>& percorsi);
// The paths of a request; false (and none) for anything that is not exactly a list of absolute
// paths without control characters or "@" markers, within the limits.
bool LeggiRichiestaIstanza(const std::string& dati, std::vector<CString>& percorsi);
// The channel's name for this user's settings folder: one running program per settings.
CString NomeCanaleIstanza();
