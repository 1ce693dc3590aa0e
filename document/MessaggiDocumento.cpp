#include "document/MessaggiDocumento.h"

#include "platform/core/Hooks.h"

CString TestoDaId(UINT id, const char* predefinito)
{
    CString testo;
    if (CaricaStringaRisorsa(id, testo) && !testo.IsEmpty()) return testo;
    return CString(predefinito);
}

int MessaggioDaId(UINT id, const char* predefinito, UINT tipo)
{
    return AfxMessageBox(TestoDaId(id, predefinito), tipo);
}

void MessaggioMemoriaInsufficiente()
{
    MessaggioDaId(IDS_MEMORIA_INSUFFICIENTE, "ERRORE DI SISTEMA: memoria insufficiente!", MB_ICONERROR);
}
