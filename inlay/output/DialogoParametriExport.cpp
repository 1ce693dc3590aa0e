/*
 * Runs a modal dialog in which one button press both picks an output and closes the dialog. Esegui
 * resets the result fields, OnInitDialog enables the buttons from data bits and attached
 * components, and OnCommand routes a click to Chiudi, which sets one flag for the caller to read.
 * The drawings and parquet buttons first run a dialog of their own, and cancelling that one leaves
 * this one open. Accepted parquet values go straight into the CDatiIntarsio that the caller passed
 * in.
 */
#include "inlay/output/DialogoParametriExport.h"

#include "cam/RegimiParquet.h"
#include "document/MessaggiDocumento.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DialoghiComuni.h"

namespace {

constexpr UINT IDS_CARTELLA_DISEGNI_EXPORT = 62842;

ModelloDialogo ModelloParametriExport()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_PARAMETRI_EXPORT, "Parametri per l'export", 236, 150, STILE_DIALOGO_MODALE);
    // Windows leaves the painting of owner-drawn buttons to the program, so each button with this
    // style needs the CPulsanteImmagine that OnInitDialog attaches to it.
    const DWORD pulsante = BS_PUSHBUTTON | BS_OWNERDRAW | WS_TABSTOP;
    AggiungiVisibile(m, "Button", "Genera i file .QDX per ogni profilo", IDC_PE_DISEGNI, 7, 7, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Genera le icone .DFF per ogni profilo", IDC_PE_DFF, 7, 25, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Commessa", IDC_PE_COMMESSA, 7, 43, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Parquet", IDC_PE_PARQUET, 7, 61, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Riporta l'intarsio nel documento corrente", IDC_PE_DOCUMENTO, 7, 79, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Piastrelle", IDC_PE_PIASTRELLE, 7, 97, 222, 16, pulsante);
    AggiungiVisibile(m, "Button", "Esporta solo i profili selezionati.", IDC_PE_SOLO_SELEZIONATI, 7, 118, 150, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Esci", IDCANCEL, 179, 131, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// A null component pointer counts as not attached, so the buttons depending on it are disabled.
bool File2QdxLegato() { return g_pComponentiEsterni && g_pComponentiEsterni->m_bFile2QDX; }
bool TornexLegato() { return g_pComponentiEsterni && g_pComponentiEsterni->m_bTornex; }

} // namespace

// The block is held by reference and must outlive the dialog, since ModificaParquet writes into
// it.
CDialogoParametriExport::CDialogoParametriExport(CDatiIntarsio& d, CWnd* pParent)
    : CDialogoBase(IDD_PARAMETRI_EXPORT, pParent), dati(d)
{
    InitModalIndirect(ModelloParametriExport(), pParent);
}

INT_PTR CDialogoParametriExport::Esegui(bool selezioneEsiste)
{
    selezione = selezioneEsiste;
    piastrelleAmmesse = (dati.Parametri & INTARSIO_PIASTRELLE) != 0;
    parquetAmmesso = (dati.Parametri & INTARSIO_MASCHIO_FEMMINA) != 0;
    // With every flag cleared first, a cancelled run leaves them all at 0 and a confirmed one sets
    // a single output flag. The folder is not cleared, so a second run starts from the last one
    // chosen.
    disegni = dff = commessa = parquet = documento = piastrelle = soloSelezionati = 0;
    return DoModal();
}

BOOL CDialogoParametriExport::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // Each row pairs with the m_pulsanti entry of the same index, so a new row needs the array and
    // both counts of 6 enlarged. The job button needs both components, the DFF button only the
    // first.
    const struct
    {
        int id;
        UINT icona;
        bool abilitato;
    } pulsanti[6] = {{IDC_PE_DISEGNI, 129, true},
                     {IDC_PE_DFF, 1045, File2QdxLegato()},
                     {IDC_PE_COMMESSA, 808, File2QdxLegato() && TornexLegato()},
                     {IDC_PE_PARQUET, 1020, parquetAmmesso},
                     {IDC_PE_DOCUMENTO, 643, true},
                     {IDC_PE_PIASTRELLE, 962, piastrelleAmmesse}};
    for (int i = 0; i < 6; ++i) {
        m_pulsanti[i].SubclassDlgItem(pulsanti[i].id, this);
        m_pulsanti[i].ImpostaIcona(pulsanti[i].icona, 16, 16);
        m_pulsanti[i].EnableWindow(pulsanti[i].abilitato);
    }
    if (CWnd* solo = GetDlgItem(IDC_PE_SOLO_SELEZIONATI)) solo->EnableWindow(selezione);
    TraduciDialogo(this);
    return TRUE;
}

// The argument is one of this object's own flags, passed by reference so that a single routine
// serves all six buttons.
void CDialogoParametriExport::Chiudi(int& scelta)
{
    // The checkbox must be read while the dialog's window still exists; the caller only sees the
    // member.
    soloSelezionati = IsDlgButtonChecked(IDC_PE_SOLO_SELEZIONATI) == BST_CHECKED ? 1 : 0;
    scelta = 1;
    EndDialog(IDOK);
}

bool CDialogoParametriExport::ScegliCartellaDisegni()
{
    CDialogoCartella d(TestoDaId(IDS_CARTELLA_DISEGNI_EXPORT, "Seleziona la cartella dei disegni"), cartella, this);
    if (d.DoModal() != IDOK || d.GetPath().IsEmpty()) return false;
    cartella = d.GetPath();
    // Callers can append a file name directly: "C:\disegni" becomes "C:\disegni/", while "C:\"
    // already ends with a separator and stays as it is.
    if (cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    return true;
}

bool CDialogoParametriExport::ModificaParquet()
{
    CDialogoRegimiParquet d(this);
    ValoriRegimiParquet& v = d.valori;
    v.incastro = dati.Incastro;
    v.inclinazioneMassima = dati.Inclinazione;
    // Filled by position, in the order D, Z, F, S that the copy back below reads by name.
    for (int i = 0; i < 3; ++i) v.forme[i] = {dati.dt[i], dati.zt[i], dati.ft[i], dati.st[i]};
    v.piatto = {dati.fresDX, dati.fresDY, dati.fresDZ, dati.fresD, dati.fresZLavoro, dati.fresAvanzamento,
                dati.fresDistanzaAttacco, dati.fresLunghezzaLavoro};
    v.distanzaEntrata = dati.distanzaEntrata;
    v.distanzaUscita = dati.distanzaUscita;
    v.angoloAttacco = dati.angoloAttacco;
    v.sovramateriale = dati.sovramateriale;
    v.zLavoro = dati.zLavoro;
    v.zSicurezza = dati.zSicurezza;
    v.spessore = spessore;
    // Until this point only the dialog's copy has changed, so cancelling leaves the block
    // untouched. A field added above needs its counterpart below; spessore alone travels one way.
    if (d.DoModal() != IDOK) return false;
    dati.Incastro = v.incastro;
    dati.Inclinazione = v.inclinazioneMassima;
    for (int i = 0; i < 3; ++i) {
        dati.dt[i] = v.forme[i].D;
        dati.zt[i] = v.forme[i].Z;
        dati.ft[i] = v.forme[i].F;
        dati.st[i] = v.forme[i].S;
    }
    dati.fresDX = v.piatto.X;
    dati.fresDY = v.piatto.Y;
    dati.fresDZ = v.piatto.Z;
    dati.fresD = v.piatto.D;
    dati.fresZLavoro = v.piatto.ZLavoro;
    dati.fresAvanzamento = v.piatto.F;
    dati.fresDistanzaAttacco = v.piatto.distanzaAttacco;
    dati.fresLunghezzaLavoro = v.piatto.lunghezzaLavoro;
    dati.distanzaEntrata = v.distanzaEntrata;
    dati.distanzaUscita = v.distanzaUscita;
    dati.angoloAttacco = v.angoloAttacco;
    dati.sovramateriale = v.sovramateriale;
    dati.zLavoro = v.zLavoro;
    dati.zSicurezza = v.zSicurezza;
    return true;
}

BOOL CDialogoParametriExport::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED) return CDialogoBase::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_PE_DISEGNI:
        if (ScegliCartellaDisegni()) Chiudi(disegni);
        return TRUE;
    case IDC_PE_DFF: Chiudi(dff); return TRUE;
    case IDC_PE_COMMESSA: Chiudi(commessa); return TRUE;
    case IDC_PE_PARQUET:
        // After a cancel no flag is set and the dialog stays open for another choice.
        if (ModificaParquet()) Chiudi(parquet);
        return TRUE;
    case IDC_PE_DOCUMENTO: Chiudi(documento); return TRUE;
    case IDC_PE_PIASTRELLE: Chiudi(piastrelle); return TRUE;
    default: break;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}
