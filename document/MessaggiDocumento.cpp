/*
 * Both message functions take their wording from TestoDaId, so the choice between table entry and
 * built-in text is made in one place.
 */
#include "document/MessaggiDocumento.h"

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"

CString TestoDaId(UINT id, const char* predefinito)
{
    // Id 0 skips the table and goes straight to predefinito.
    const CString testo = id ? TraduciStringa(id) : CString();
    if (!testo.IsEmpty()) return testo;
    return TraduciTesto(CString(predefinito));
}

int MessaggioDaIdPredefinito(UINT id, const char* predefinito, UINT tipo)
{
    return AfxMessageBox(TestoDaId(id, predefinito), tipo);
}

void MessaggioMemoriaInsufficiente()
{
    MessaggioDaIdPredefinito(IDS_MEMORIA_INSUFFICIENTE, "ERRORE DI SISTEMA: memoria insufficiente!", MB_ICONERROR);
}
