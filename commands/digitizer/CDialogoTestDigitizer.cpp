/*
 * Shows what a tablet under test sends: its raw records in a list and its latest point in three
 * text fields. The reader thread fills m_Coda, whose posted message brings control to OnCoda on
 * the dialog's own thread; OnCoda empties the queue and feeds the list and the fields. Posts can
 * arrive only between OnInitDialog, which gives the queue the window, and OnDestroy, which takes
 * it away. The list can also be cleared or saved as text.
 */
#include "commands/digitizer/CDialogoTestDigitizer.h"

#include <cstdio>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CFileDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

ModelloDialogo ModelloTest()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_TEST_DIGITIZER, "Test", 240, 170, STILE_DIALOGO_MODALE);
    m.AggiungiControllo("ListBox", "", IDC_TEST_LISTA, 7, 7, 170, 120, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Tasto", -1, 7, 134, 30, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_TEST_TASTO, 40, 134, 30, 8, 0);
    AggiungiVisibile(m, "Static", "X", -1, 7, 146, 30, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_TEST_X, 40, 146, 60, 8, 0);
    AggiungiVisibile(m, "Static", "Y", -1, 7, 158, 30, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_TEST_Y, 40, 158, 60, 8, 0);
    AggiungiVisibile(m, "Button", "OK", IDOK, 184, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Reset", IDC_TEST_RESET, 184, 25, 50, 14, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Salva", IDC_TEST_SALVA, 184, 43, 50, 14, WS_TABSTOP);
    return m;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialogoTestDigitizer, CDialogoBase)
    ON_BN_CLICKED(IDC_TEST_RESET, OnReset)
    ON_BN_CLICKED(IDC_TEST_SALVA, OnSalva)
    ON_MESSAGE(WM_TEST_DIGITIZER, OnCoda)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogoTestDigitizer::CDialogoTestDigitizer(CWnd* pParent) : CDialogoBase(IDD_TEST_DIGITIZER, pParent)
{
    InitModalIndirect(ModelloTest(), pParent);
}

BOOL CDialogoTestDigitizer::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    SetWindowText(m_sTitolo);
    // Needs the window to exist, so it cannot move to the constructor. Whatever was queued before
    // this point is announced at once.
    m_Coda.ImpostaFinestra(m_hWnd);
    return TRUE;
}

void CDialogoTestDigitizer::OnDestroy()
{
    // Done before the base class handles the destruction, so that the reader thread posts nothing
    // more to this window.
    m_Coda.ImpostaFinestra(nullptr);
    CDialogoBase::OnDestroy();
}

LRESULT CDialogoTestDigitizer::OnCoda(WPARAM, LPARAM)
{
    std::vector<std::string> righe;
    std::vector<CodaTestDigitizer::Punto> punti;
    // Takes both vectors in one step and leaves the queue's lock free while the controls are
    // updated, so the reader is not held up by drawing.
    m_Coda.Prendi(righe, punti);
    for (const std::string& r : righe) AggiungiRiga(r.c_str());
    for (const auto& p : punti) MostraPunto(p.tasto, p.x, p.y);
    return 0;
}

void CDialogoTestDigitizer::AggiungiRiga(const char* testo)
{
    // A record equal to the last one added is skipped, so a tablet that repeats itself does not
    // fill the list.
    if (!::IsWindow(m_hWnd) || m_sUltimaRiga == testo) return;
    m_sUltimaRiga = testo;
    static_cast<CListBox*>(GetDlgItem(IDC_TEST_LISTA))->AddString(testo);
}

void CDialogoTestDigitizer::MostraPunto(int tasto, double x, double y)
{
    if (!::IsWindow(m_hWnd)) return;
    CString s;
    // The button is shown as the hexadecimal code of its character: '1' appears as 31.
    s.Format("%x", tasto);
    SetDlgItemText(IDC_TEST_TASTO, s);
    SetDlgItemText(IDC_TEST_X, FormattaC("%.3f", x).c_str());
    SetDlgItemText(IDC_TEST_Y, FormattaC("%.3f", y).c_str());
}

void CDialogoTestDigitizer::OnReset() { static_cast<CListBox*>(GetDlgItem(IDC_TEST_LISTA))->ResetContent(); }

bool CDialogoTestDigitizer::SalvaSu(const char* percorso)
{
    FILE* f = std::fopen(percorso, "w+");
    if (!f) return false;
    auto* lista = static_cast<CListBox*>(GetDlgItem(IDC_TEST_LISTA));
    bool ok = true;
    for (int i = 0; i < lista->GetCount(); ++i) {
        CString riga;
        lista->GetText(i, riga);
        // With ok as the last operand, later lines are still written after a failure, yet one
        // failure keeps the result false.
        ok = std::fputs(riga, f) >= 0 && std::fputc('\n', f) != EOF && ok;
    }
    // fclose comes first so that the file is closed even after a failed write; its own result
    // counts because buffered text may fail only here.
    return std::fclose(f) == 0 && ok;
}

void CDialogoTestDigitizer::OnSalva()
{
    CString titolo;
    GetWindowText(titolo);
    CFileDialog dialogo(FALSE, "txt", titolo, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "File TXT (.TXT)|*.TXT||", this);
    if (dialogo.DoModal() != IDOK) return;
    if (!SalvaSu(dialogo.GetPathName())) {
        CString testo;
        testo.Format("Impossibile creare il file %s", static_cast<const char*>(dialogo.GetPathName()));
        ::MessageBox(m_hWnd, testo, "Errore", MB_OK | MB_ICONERROR);
    }
}
