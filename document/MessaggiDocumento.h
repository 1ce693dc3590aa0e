// Messages of the document taken from the string table by id, with the program's own text when
// the table has no entry.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

constexpr UINT IDS_MEMORIA_INSUFFICIENTE = 61644;
constexpr UINT IDS_ENTI_NULLI = 32894;
constexpr UINT IDS_ASSI = 61677;
constexpr UINT IDS_LIVELLO = 61678;
constexpr UINT IDS_TAGLIO_FILO = 61595;
constexpr UINT IDS_BLOCCHI = 61692;
constexpr UINT IDS_DIVIDO_BLOCCO = 62727;

// The translated string-table entry, or the translated program text when the table has none.
CString TestoDaId(UINT id, const char* predefinito);
// The translated string-table entry in a message box; the program's own text, translated, when
// the table has no entry.
int MessaggioDaIdPredefinito(UINT id, const char* predefinito, UINT tipo);
// "ERRORE DI SISTEMA: memoria insufficiente!" with an error icon.
void MessaggioMemoriaInsufficiente();
