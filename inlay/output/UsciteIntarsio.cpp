/*
 * Joins folder paths, reports a failed write and lets a long run keep its windows answering or be
 * abandoned; the Esc state itself lives in CDialogoAvanzamento, which this code reads and clears.
 */
#include "inlay/output/UsciteIntarsio.h"

#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/PompaMessaggi.h"
#include "platform/ui/VirtualKeys.h"
#include "ui/DialogoAvanzamento.h"

namespace {
constexpr UINT IDS_USCITE_SCRITTURA_IMPOSSIBILE = 62815;
bool NessunTastoUscita(int) { return false; }
} // namespace

CString CartellaConSeparatoreUscita(const char* cartella)
{
    CString c = cartella ? cartella : "";
    // An empty or null folder stays empty: a separator added there would make a plain file name
    // start from the root. Either slash counts as an end, so "C:/out/" is left alone and "C:/out"
    // gains one.
    if (!c.IsEmpty() && c.Right(1) != "/" && c.Right(1) != "\\") c += "/";
    return c;
}

void MostraScritturaImpossibile(const char* percorso, UINT icona, bool dueRighe)
{
    CString testo;
    testo.Format(dueRighe ? "%s\n\n%s" : "%s\n%s",
                 TestoDaId(IDS_USCITE_SCRITTURA_IMPOSSIBILE, "Impossibile scrivere il file").GetString(),
                 percorso ? percorso : "");
    if (dueRighe) ::MessageBox(nullptr, testo, TraduciTesto("Libreria"), MB_OK | icona);
    else AfxMessageBox(testo, MB_OK | icona);
}

bool ElaboraMessaggiUscita() { return ElaboraMessaggiConTastiAmmessi(NessunTastoUscita); }

bool ChiediAbbandonoUscita()
{
    if (!CDialogoAvanzamento::EscPremuto()) return false;
    return AfxMessageBox(TraduciTesto("Annulla l'operazione in corso"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DimenticaEscUscita() { CDialogoAvanzamento::DimenticaEsc(); }
