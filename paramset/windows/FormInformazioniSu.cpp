/*
 * Builds and runs the modal About window from a template made in memory. ApriInformazioniSu cuts
 * the product and build out of a request, the constructor prepares the template, and OnInitDialog
 * fills the controls that the template leaves without text. The system information button looks
 * the tool up in the registry at each click and shows a message when none is found or it does not
 * start.
 */
#include "paramset/windows/FormInformazioniSu.h"

#include <sys/stat.h>

#include <vector>

#include "paramset/Parametri.h"
#include "paramset/windows/Twips.h"
#include "platform/com/ServiziOspite.h"
#include "platform/core/Programmi.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

ModelloDialogo ModelloFormInformazioniSu(const CString& titolo)
{
    const UnitaDialogo area = DaTwips(7500, 5400);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_INFORMAZIONISU, titolo, area.x, area.y,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    // SS_NOPREFIX keeps an '&' in the product name visible; without it the character would turn
    // into an underline.
    AggiungiDaTwips(m, "STATIC", "", ID_LBLTITLE, 240, 120, 7020, 300, SS_LEFT | SS_NOPREFIX);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLVERSION, 240, 480, 7020, 255, SS_LEFT | SS_NOPREFIX);
    AggiungiDaTwips(m, "STATIC", "", ID_LINE1, 120, 840, 7260, 30, SS_ETCHEDHORZ);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLCOMPANY, 240, 960, 7020, 300, SS_LEFT | SS_NOPREFIX);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLDESCRIPTION, 240, 1320, 7020, 900, SS_LEFT | SS_NOPREFIX);
    // A read-only edit control, because a static text could not scroll a long notice.
    AggiungiDaTwips(m, "EDIT", "", ID_LBLDISCLAIMER, 240, 2280, 7020, 1920,
                    ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER);
    AggiungiDaTwips(m, "STATIC", "", ID_LINE1_SECONDA, 120, 4320, 7260, 30, SS_ETCHEDHORZ);
    // OK first in the tab order: it has the focus, so Enter closes the window.
    AggiungiDaTwips(m, "BUTTON", "OK", ID_CMDOK, 5760, 4560, 1500, 495, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "&Informazioni di sistema...", ID_CMDSYSINFO, 4080, 4560, 1560, 495, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// A text value of HKEY_LOCAL_MACHINE, through the registry the program shares; false when the key or
// the value cannot be read.
bool LeggiValoreMacchina(const char* chiave, const char* nome, CString& valore)
{
    const ServiziRegistro& reg = RegistroProcesso();
    HKEY h = nullptr;
    if (reg.RegOpenKeyEx(HKEY_LOCAL_MACHINE, chiave, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    std::vector<BYTE> dati(1024);
    DWORD tipo = 0, dimensione = static_cast<DWORD>(dati.size());
    // The buffer is not enlarged for a longer value: any result but ERROR_SUCCESS counts as
    // unreadable. The key is closed before the result is judged, so no path leaves it open.
    const LONG esito = reg.RegQueryValueEx(h, nome, nullptr, &tipo, dati.data(), &dimensione);
    reg.RegCloseKey(h);
    if (esito != ERROR_SUCCESS) return false;
    if (tipo == REG_DWORD && dimensione >= 4) {
        // The bytes are joined lowest first: 01 02 00 00 gives 513, returned as the text "513".
        const DWORD n = static_cast<DWORD>(dati[0]) | static_cast<DWORD>(dati[1]) << 8 | static_cast<DWORD>(dati[2]) << 16
                        | static_cast<DWORD>(dati[3]) << 24;
        valore.Format("%lu", static_cast<unsigned long>(n));
        return true;
    }
    // The stored size may include the terminator, so one final zero is dropped: "abc" stored with
    // its zero has size 4 and gives three characters. The size is also held to the buffer's
    // length.
    size_t n = dimensione < dati.size() ? dimensione : dati.size();
    if (n > 0 && dati[n - 1] == 0) --n;
    valore = CString(reinterpret_cast<const char*>(dati.data()), static_cast<int>(n));
    return true;
}

// A folder with the tool's name does not count, only a regular file.
bool EsisteStrumentoInfo(const CString& percorso)
{
    struct stat info{};
    return stat(percorso, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// The leading space lets the parts be joined directly: "5.1" and "5.2" give " Ver.5.1 Upg.5.2",
// while "5.1" twice gives " Ver.5.1".
CString TestoVersione(const CString& prodotto, const CString& upgrade)
{
    CString r;
    if (!prodotto.IsEmpty()) r += " Ver." + prodotto;
    if (!upgrade.IsEmpty() && upgrade != prodotto) r += " Upg." + upgrade;
    return r;
}

CString CercaInfoSistema()
{
    CString valore;
    // This value is taken as the whole path of the tool and is not tested on disk, unlike the path
    // built from the second key.
    if (LeggiValoreMacchina("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", valore)) return valore;
    if (LeggiValoreMacchina("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", valore)) {
        // Separators at the end go first, so the join leaves exactly one: "C:/Tools//" gives
        // "C:/Tools/MSINFO32.EXE".
        while (!valore.IsEmpty() && (valore[valore.GetLength() - 1] == '/' || valore[valore.GetLength() - 1] == '\\'))
            valore = valore.Left(valore.GetLength() - 1);
        const CString file = valore + "/MSINFO32.EXE";
        if (EsisteStrumentoInfo(file)) return file;
    }
    return CString();
}

BEGIN_MESSAGE_MAP(FormInformazioniSu, CDialog)
    ON_BN_CLICKED(ID_CMDSYSINFO, OnSysInfo)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH FormInformazioniSu::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base class supplies the brush. The company colour is set after that call so that it is
    // the last one written to the device context.
    HBRUSH b = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == ID_LBLCOMPANY) pDC->SetTextColor(kColoreAzienda);
    return b;
}

FormInformazioniSu::FormInformazioniSu(Parametri& parametri, const CString& prodotto, const CString& build, CWnd* pParent)
    : CDialog(IDD_FORM_INFORMAZIONISU, pParent), m_parametri(parametri), m_prodotto(prodotto), m_build(build)
{
    // Only the template is handed over here. The controls exist once DoModal has created the
    // window, which is why their texts wait for OnInitDialog.
    InitModalIndirect(ModelloFormInformazioniSu(parametri.Traduci("Informazioni su", nullptr) + "..."), pParent);
}

BOOL FormInformazioniSu::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The interface speaks Italian: so does this window.
    SetDlgItemText(ID_LBLCOMPANY, "Progetto Vantrel");
    SetDlgItemText(ID_LBLDESCRIPTION, "Parametri, cartelle e testi dei programmi Vantrel.\n"
                                      "Costruito dai sorgenti del progetto.");
    SetDlgItemText(ID_LBLTITLE, m_prodotto + " - Build " + m_build);
    // The accented letters are given as single byte values. A hex escape runs on as long as hex
    // digits follow, so a letter from a to f must not come directly after one.
    SetDlgItemText(ID_LBLDISCLAIMER,
                   "Questo programma \xE8 fornito cos\xEC com'\xE8, senza garanzie di alcun tipo.");
    SetDlgItemText(ID_LBLVERSION, TestoVersione(m_parametri.VersioneTesto(0), m_parametri.VersioneTesto(1)));
    return TRUE;
}

void FormInformazioniSu::OnSysInfo()
{
    const CString strumento = CercaInfoSistema();
    if (strumento.IsEmpty() || !AvviaProgramma(strumento, {}))
        MostraMessaggio("Informazioni di sistema non disponibili in questo momento.", kNomeComponente, MB_OK);
}

bool ApriInformazioniSu(Parametri& parametri, const CString& richiesta)
{
    // The word before the first comma is not checked here. Only the first two commas split, so
    // "X,Prod,12,b" gives the product "Prod" and the build "12,b".
    const int prima = richiesta.Find(',');
    if (prima < 0) return false;
    const int seconda = richiesta.Find(',', prima + 1);
    if (seconda < 0) return false;
    FormInformazioniSu finestra(parametri, richiesta.Mid(prima + 1, seconda - prima - 1), richiesta.Mid(seconda + 1));
    finestra.DoModal();
    return true;
}
