// Text form of one hive, in UTF-8:
//
//   VANTREL REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Fendra\Vantrel]
//   @="default value"
//   "Nome"="text with \"quotes\", \\ and \0 escapes"
//   "Conteggio"=dword:0000000a
//   "Dati"=hex:01,02,ff
//   "Percorso"=expand:"%TEMP%\\x"
//   "Elenco"=multi:"a\0b\0"
//   "Altro"=hex(b):01,00,00,00,00,00,00,00
//
// A string written "text" holds text plus its terminating NUL; "sz-nonul:", "expand-nonul:" and
// "multi-nonul:" hold strings stored without it. In key names, '%' and control characters are %XX.
#pragma once

#include <QByteArray>

#include "platform/core/CString.h"
#include "platform/registry/detail/AlberoRegistro.h"

namespace registro {

QByteArray ScriviTestoAlveare(const Chiave& radice, const char* nomeAlveare);

struct EsitoLettura
{
    bool riuscita = true;
    int riga = 0;
    CString motivo;
};
// Fills an empty root; on failure the root holds a partial tree to be thrown away.
EsitoLettura LeggiTestoAlveare(const QByteArray& testo, const char* nomeAlveare, Chiave& radice);

} // namespace registro
