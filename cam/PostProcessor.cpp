// The post-processor list, its dialog and the launch.
#include "cam/PostProcessor.h"

#include <cstring>

#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/Programmi.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CListBox.h"

namespace {

// Offers the post-processors listed for the CLF folder and runs the chosen one.
// LanciaPostProcessor builds the list's path and hands it to LeggiListaPostProcessor, which fills
// voci and either runs a sole entry at once or opens the dialog. The list box sorts its rows, so
// each row carries its entry's index in voci as item data, and OnOK finds the entry through it.
// Both ways end in EseguiPostProcessor, which needs voci and cartellaPostProcessor set beforehand
// and holds the caller until the program ends.
constexpr int IDC_LISTA_POSTPROCESSOR = 1000;

ModelloDialogo ModelloPostProcessor()
{
    ModelloDialogo m = CreaModelloDialogo(865, "Scrittura file CLF", 200, 130, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Post-Processor", -1, 7, 7, 120, 10, 0);
    // Without LBS_NOTIFY the box would send neither the selection change nor the double click that
    // OnCommand waits for.
    AggiungiVisibile(m, "ListBox", "", IDC_LISTA_POSTPROCESSOR, 7, 19, 186, 84,
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT);
    AggiungiVisibile(m, "Button", "OK", IDOK, 82, 109, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 141, 109, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// The next word up to a blank, blanks before it skipped; empty when no blank follows.
CString ParolaPostProcessor(const char*& p)
{
    while (*p == ' ' || *p == '\t') ++p;
    const char* fine = p;
    while (*fine && *fine != ' ' && *fine != '\t') ++fine;
    // A word that runs to the end of the text is not taken, and p stays at its start. Something
    // must therefore follow each word: the line "1 PLASMA.exe" makes no entry.
    if (!*fine) return CString();
    CString parola(p, static_cast<int>(fine - p));
    p = fine;
    return parola;
}

void MessaggioPostProcessor(const CString& testo, UINT icona)
{
    MessageBox(nullptr, testo, "Post-Processor", MB_OK | icona);
}

} // namespace

CString TestoNessunPostProcessor(const char* cartellaPostProcessor, const char* percorsoLista)
{
    const CString lista = percorsoLista ? percorsoLista : "";
    // Keeps the trailing slash. Without a slash ReverseFind gives -1, so Left(0) leaves the folder
    // empty.
    const CString cartellaCLF = lista.Left(lista.ReverseFind('/') + 1);
    CString testo;
    testo.Format("%s\n\n%s:\n%s\n\n%s:\n%s\n%s:\n%s\n\n%s",
                 TraduciTesto("Nessun post-processor configurato.").GetString(),
                 TraduciTesto("I file CLF sono stati scritti nella cartella").GetString(), cartellaCLF.GetString(),
                 TraduciTesto("Per lanciarne uno dopo la scrittura, elencarlo nel file").GetString(), lista.GetString(),
                 TraduciTesto("con il programma nella cartella dei post-processor").GetString(),
                 cartellaPostProcessor && *cartellaPostProcessor ? cartellaPostProcessor : "-",
                 TraduciTesto("Una riga per post-processor: 1 PROGRAMMA configurazione [Descrizione]").GetString());
    return testo;
}

bool ProgrammaPostProcessorAmmesso(const CString& programma)
{
    // These two hold no separator and yet name a folder, so the test below would let them through.
    if (programma.IsEmpty() || programma == "." || programma == "..") return false;
    return programma.FindOneOf("/\\:") < 0;
}

bool LeggiVocePostProcessor(const CString& riga, VocePostProcessor& voce)
{
    CString testo = riga;
    testo.Trim();
    const char* p = testo.GetString();
    // The first word must be there, but its value is not looked at.
    if (ParolaPostProcessor(p).IsEmpty()) return false;
    voce.programma = ParolaPostProcessor(p);
    if (voce.programma.IsEmpty()) return false;
    while (*p == ' ' || *p == '\t') ++p;
    voce.configurazione.Empty();
    // An opening bracket here means that the configuration was left out; it stays empty and is
    // derived from the program's name below.
    if (*p != '[') voce.configurazione = ParolaPostProcessor(p);
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '[' || *p == ']') ++p;
    const char* fine = p;
    while (*fine && *fine != '[' && *fine != ']') ++fine;
    // The description needs a bracket after it; without one the whole line is dropped.
    if (!*fine) return false;
    voce.descrizione = CString(p, static_cast<int>(fine - p));
    if (voce.configurazione.IsEmpty()) {
        voce.configurazione = voce.programma;
        // Lowered first, so that ".EXE" is replaced too: the line "1 PLASMA.EXE [Taglio]" gets the
        // configuration "plasma.cfo". A name without that extension is handed on in lower case,
        // otherwise unchanged.
        voce.configurazione.MakeLower();
        voce.configurazione.Replace(".exe", ".cfo");
    }
    return !voce.programma.IsEmpty() && !voce.configurazione.IsEmpty() && !voce.descrizione.IsEmpty();
}

CDialogoPostProcessor::CDialogoPostProcessor(CWnd* pParent) : CDialogoBase(865, pParent)
{
    m_modelloPostProcessor = ModelloPostProcessor();
    // The base is given a pointer to the member, so the template must live as long as the dialog
    // does.
    m_modelloInMemoria = &m_modelloPostProcessor;
}

CDialogoPostProcessor::~CDialogoPostProcessor() = default;

int CDialogoPostProcessor::LeggiListaPostProcessor(const char* cartella, const char* percorsoLista)
{
    voci.clear();
    CLettoreTesto file;
    // A list that does not exist gets the text on how to configure one; a path that is empty, or a
    // file that exists but does not open, gets the plain error below.
    if (percorsoLista && *percorsoLista && !PercorsoEsiste(percorsoLista)) {
        MessaggioPostProcessor(TestoNessunPostProcessor(cartella, percorsoLista), MB_ICONINFORMATION);
        return 2;
    }
    if (!percorsoLista || !*percorsoLista || !file.Apri(percorsoLista)) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Impossibile aprire il file").GetString(),
                     percorsoLista ? percorsoLista : "");
        MessaggioPostProcessor(testo, MB_ICONINFORMATION);
        return 2;
    }
    CString riga;
    while (file.LeggiRiga(riga)) {
        VocePostProcessor voce;
        // Lines that make no entry are skipped without a message; only a list with no entry at all
        // is reported.
        if (LeggiVocePostProcessor(riga, voce)) voci.push_back(voce);
    }
    file.Chiudi();
    if (voci.empty()) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Nessun post-processor nella lista").GetString(), percorsoLista);
        MessaggioPostProcessor(testo, MB_ICONINFORMATION);
        return 2;
    }
    // Set before either way of running, since EseguiPostProcessor builds the program's path from
    // it. A null folder becomes an empty one, which is refused there.
    cartellaPostProcessor = cartella ? cartella : "";
    if (voci.size() == 1) {
        EseguiPostProcessor(0);
        // 1 and 2 are also the values of IDOK and IDCANCEL, so the caller can read these results
        // and the dialog's alike.
        return 1;
    }
    return static_cast<int>(DoModal());
}

bool CDialogoPostProcessor::EseguiPostProcessor(int indice)
{
    if (indice < 0 || indice >= static_cast<int>(voci.size())) return false;
    const VocePostProcessor& voce = voci[static_cast<size_t>(indice)];
    CString percorso;
    // Joined without a separator: the folder must already end in one.
    percorso.Format("%s%s", cartellaPostProcessor.GetString(), voce.programma.GetString());
    // The name is checked before the file, so that an entry with a path of its own is turned down
    // even when that file exists.
    if (cartellaPostProcessor.IsEmpty() || !ProgrammaPostProcessorAmmesso(voce.programma) ||
        !FileLeggibile(percorso)) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Impossibile aprire il file").GetString(), percorso.GetString());
        MessaggioPostProcessor(testo, MB_ICONINFORMATION);
        return false;
    }
    // The child works in the PostProc folder; ours stays where it is.
    CProcessoEsterno processo;
    if (!processo.Avvia(percorso, {voce.configurazione}, cartellaPostProcessor)) {
        CString testo;
        testo.Format("%s\n\n%s\n%s", TraduciTesto("Impossibile avviare il programma").GetString(),
                     percorso.GetString(), processo.Errore().GetString());
        MessaggioPostProcessor(testo, MB_ICONSTOP);
        return false;
    }
    // The exit state is asked for only after the wait, and a crash is told apart before the exit
    // code is read.
    processo.Attendi(-1);
    if (processo.Caduto()) {
        CString testo;
        testo.Format("%s\n\n%s", TraduciTesto("Il post-processor si {e} interrotto").GetString(),
                     percorso.GetString());
        MessaggioPostProcessor(testo, MB_ICONSTOP);
        return false;
    }
    if (processo.CodiceUscita() != 0) {
        CString testo;
        testo.Format("%s %i\n\n%s", TraduciTesto("Il post-processor ha restituito l'errore").GetString(),
                     processo.CodiceUscita(), percorso.GetString());
        MessaggioPostProcessor(testo, MB_ICONSTOP);
        return false;
    }
    return true;
}

BOOL CDialogoPostProcessor::OnInitDialog()
{
    // The base goes first: the list box fetched below must already exist.
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    auto& lista = *static_cast<CListBox*>(GetDlgItem(IDC_LISTA_POSTPROCESSOR));
    for (size_t i = 0; i < voci.size(); ++i) {
        const int pos = lista.AddString(voci[i].descrizione);
        // AddString returns the row's place in sorted order, not i. With "Plasma" and "Laser" in
        // voci, "Laser" ends up in row 0 carrying index 1. Rows added later may move it, but the
        // item data moves along.
        lista.SetItemData(pos, static_cast<DWORD_PTR>(i));
    }
    lista.SetCurSel(0);
    // Selecting from code sends no LBN_SELCHANGE, so the OK button has to be set here by hand.
    AggiornaOK();
    return TRUE;
}

void CDialogoPostProcessor::AggiornaOK()
{
    auto& lista = *static_cast<CListBox*>(GetDlgItem(IDC_LISTA_POSTPROCESSOR));
    GetDlgItem(IDOK)->EnableWindow(lista.GetCurSel() >= 0);
}

BOOL CDialogoPostProcessor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (id == IDC_LISTA_POSTPROCESSOR && codice == LBN_SELCHANGE) {
        AggiornaOK();
        return TRUE;
    }
    if (id == IDC_LISTA_POSTPROCESSOR && codice == LBN_DBLCLK) {
        // A double click takes the same path as the button, with the same checks.
        OnOK();
        return TRUE;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CDialogoPostProcessor::OnOK()
{
    auto& lista = *static_cast<CListBox*>(GetDlgItem(IDC_LISTA_POSTPROCESSOR));
    const int scelta = lista.GetCurSel();
    // Without a selection there is no row to read an index from, so the dialog just stays open.
    if (scelta < 0) return;
    // A run that fails has already told the user why; the dialog stays open for another choice.
    if (!EseguiPostProcessor(static_cast<int>(lista.GetItemData(scelta)))) return;
    CDialogoBase::OnOK();
}

int LanciaPostProcessor()
{
    const CString clf = LeggiPercorsoCLF();
    CString lista;
    // The folder is expected to end in its separator. With no CLF folder set the path stays empty,
    // and LeggiListaPostProcessor reports that it cannot open the list.
    if (!clf.IsEmpty()) lista.Format("%sprocqdxw.mac", clf.GetString());
    CDialogoPostProcessor dialogo;
    return dialogo.LeggiListaPostProcessor(LeggiPercorsoPostProc(), lista);
}
