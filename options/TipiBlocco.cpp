#include "options/TipiBlocco.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "geometry/Testi.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/CFile.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"

namespace {

constexpr int IDC_TIPI_LISTA = 1000;
constexpr int IDC_TIPI_NUMERO = 1003;
constexpr int IDC_TIPI_DESCRIZIONE = 1004;
constexpr int IDC_TIPI_AGGIUNGI = 1165;
constexpr int IDC_TIPI_ELIMINA = 1167;

struct TipoPredefinito
{
    int numero;
    const char* descrizione;
};
constexpr TipoPredefinito kTipiPredefiniti[] = {
    {-5, "Marcatura"}, {-4, "Morsetto"}, {-3, "Battuta"}, {-2, "Ventosa"}, {-1, "Pezzo"}};

CString UnisciCartellaTipi(CString cartella, const char* nome)
{
    if (!cartella.IsEmpty() && cartella[cartella.GetLength() - 1] != '/' && cartella[cartella.GetLength() - 1] != '\\')
        cartella += '/';
    return cartella + nome;
}

bool LeggiFileTipi(const CString& percorso, std::string& testo)
{
    CFile f;
    if (!FileLeggibile(percorso) || !f.Open(percorso, CFile::modeRead)) return false;
    char buf[4096];
    UINT n = 0;
    while ((n = f.Read(buf, sizeof buf)) > 0) testo.append(buf, n);
    return true;
}

ModelloDialogo ModelloTipiBlocco()
{
    ModelloDialogo m = CreaModelloDialogo(782, "Tipi", 230, 170, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "ListBox", "", IDC_TIPI_LISTA, 7, 7, 150, 120,
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT);
    AggiungiVisibile(m, "Edit", "", IDC_TIPI_NUMERO, 7, 132, 40, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Edit", "", IDC_TIPI_DESCRIZIONE, 52, 132, 105, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Button", "Conferma", IDOK, 165, 7, 58, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 165, 25, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Aggiungi", IDC_TIPI_AGGIUNGI, 165, 131, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", "Elimina", IDC_TIPI_ELIMINA, 165, 149, 58, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

CListBox& ListaTipi(CWnd& d) { return *static_cast<CListBox*>(d.GetDlgItem(IDC_TIPI_LISTA)); }

CString TestoListaTipo(int numero, const CString& descrizione)
{
    CString t;
    t.Format("%d) %s", numero, descrizione.GetString());
    return t;
}

CString RigaTipo(int numero, const CString& descrizione)
{
    CString t;
    t.Format("%d,%s", numero, descrizione.GetString());
    return t;
}

} // namespace

CString CTipiBlocco::PercorsoUtente()
{
    return UnisciCartellaTipi(CartellaDiSistema(CartellaSistema::Impostazioni), "BloTip.txt");
}

CString CTipiBlocco::PercorsoInstallato() { return UnisciCartellaTipi(PercorsoProgramma(), "BloTip.txt"); }

bool CTipiBlocco::Scomponi(const CString& riga, int& numero, CString& descrizione)
{
    const int virgola = riga.Find(',');
    if (virgola <= 0) return false;
    numero = std::atoi(riga.Left(virgola));
    descrizione = riga.Mid(virgola + 1);
    return true;
}

void CTipiBlocco::Ordina(std::vector<CString>& tipi)
{
    for (size_t i = 0; i + 1 < tipi.size(); ++i)
        for (size_t j = i + 1; j < tipi.size(); ++j)
            if (std::atoi(tipi[j]) < std::atoi(tipi[i])) std::swap(tipi[i], tipi[j]);
}

void CTipiBlocco::LeggiTesto(const std::string& testo, std::vector<CString>& tipi)
{
    size_t pos = 0;
    auto prossima = [&](CString& riga) {
        if (pos >= testo.size()) return false;
        size_t fine = testo.find('\n', pos);
        if (fine == std::string::npos) fine = testo.size();
        // A line longer than the reader's buffer is cut, as it was always read.
        size_t lunghezza = std::min<size_t>(fine - pos, 254);
        // Embedded NULs end the line, as in a C string.
        if (const void* zero = std::memchr(testo.data() + pos, '\0', lunghezza))
            lunghezza = static_cast<size_t>(static_cast<const char*>(zero) - (testo.data() + pos));
        riga = CString(testo.data() + pos, static_cast<int>(lunghezza));
        pos = fine + 1;
        return true;
    };
    CString riga;
    if (!prossima(riga)) return;
    const long conta = std::atol(riga);
    for (long i = 0; i < conta && prossima(riga); ++i) {
        riga.Trim(" \b\r\n");
        tipi.push_back(riga);
    }
}

std::string CTipiBlocco::TestoFile(const std::vector<CString>& tipi)
{
    int conta = 0;
    for (const CString& t : tipi)
        if (std::atoi(t) > 0) ++conta;
    std::string testo = std::to_string(conta) + "\n";
    for (const CString& t : tipi)
        if (std::atoi(t) > 0) testo += std::string(t.GetString(), static_cast<size_t>(t.GetLength())) + "\n";
    return testo;
}

bool CTipiBlocco::Leggi(std::vector<CString>& tipi)
{
    if (!ProfiloApplicazione()) return false;
    for (const TipoPredefinito& t : kTipiPredefiniti) tipi.push_back(RigaTipo(t.numero, TraduciTesto(t.descrizione)));
    std::string testo;
    if (LeggiFileTipi(PercorsoUtente(), testo) || LeggiFileTipi(PercorsoInstallato(), testo)) LeggiTesto(testo, tipi);
    Ordina(tipi);
    return true;
}

bool CTipiBlocco::Scrivi(const std::vector<CString>& tipi)
{
    const CString percorso = PercorsoUtente();
    const std::string testo = TestoFile(tipi);
    if (!ScriviFileAtomico(percorso, testo.data(), testo.size())) {
        CString messaggio = TraduciTesto("Impossibile aprire il file '%1'");
        messaggio.Replace("%1", percorso);
        AfxMessageBox(messaggio, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

CTipiBlocco::CTipiBlocco(CWnd* pParent) : CDialogoBase(782, pParent)
{
    m_modelloTipi = ModelloTipiBlocco();
    m_modelloInMemoria = &m_modelloTipi;
}

BOOL CTipiBlocco::OnInitDialog()
{
    m_riempiendoTipi = true;
    CDialogoBase::OnInitDialog();
    m_tipi.clear();
    Leggi(m_tipi);
    CListBox& lista = ListaTipi(*this);
    for (size_t i = 0; i < m_tipi.size(); ++i) {
        int numero = 0;
        CString descrizione;
        if (!Scomponi(m_tipi[i], numero, descrizione)) continue;
        const int pos = lista.AddString(TestoListaTipo(numero, descrizione));
        lista.SetItemData(pos, static_cast<DWORD_PTR>(i));
    }
    SetDlgItemText(IDC_TIPI_NUMERO, "0");
    static_cast<CEdit*>(GetDlgItem(IDC_TIPI_DESCRIZIONE))->SetLimitText(255);
    for (int id : {IDOK, IDC_TIPI_AGGIUNGI, IDC_TIPI_ELIMINA}) GetDlgItem(id)->EnableWindow(FALSE);
    TraduciDialogo(this);
    m_riempiendoTipi = false;
    return TRUE;
}

int CTipiBlocco::PosizioneDi(int indiceTipo) const
{
    auto& lista = *static_cast<CListBox*>(GetDlgItem(IDC_TIPI_LISTA));
    for (int i = 0; i < lista.GetCount(); ++i)
        if (static_cast<int>(lista.GetItemData(i)) == indiceTipo) return i;
    return -1;
}

void CTipiBlocco::LeggiCampi(int& numero, CString& descrizione)
{
    CString testo;
    GetDlgItemText(IDC_TIPI_NUMERO, testo);
    numero = std::atoi(testo);
    GetDlgItemText(IDC_TIPI_DESCRIZIONE, descrizione);
    descrizione.TrimRight();
}

void CTipiBlocco::ConfermaModifica()
{
    if (m_modifica < 0) return;
    CListBox& lista = ListaTipi(*this);
    const int pos = m_modifica;
    m_modifica = -1;
    if (pos >= lista.GetCount()) return;
    const int indice = static_cast<int>(lista.GetItemData(pos));
    int numero = 0;
    CString descrizione;
    LeggiCampi(numero, descrizione);
    const CString nuova = RigaTipo(numero, descrizione);
    // Only user types change; the built-in ones have negative numbers.
    if (numero <= 0 || nuova.CompareNoCase(m_tipi[static_cast<size_t>(indice)]) == 0) return;
    m_tipi[static_cast<size_t>(indice)] = nuova;
    const int selezione = lista.GetCurSel();
    const DWORD_PTR datoSelezione = selezione >= 0 ? lista.GetItemData(selezione) : static_cast<DWORD_PTR>(-1);
    m_riempiendoTipi = true;
    lista.DeleteString(static_cast<UINT>(pos));
    const int nuovaPos = lista.AddString(TestoListaTipo(numero, descrizione));
    lista.SetItemData(nuovaPos, static_cast<DWORD_PTR>(indice));
    if (selezione >= 0) lista.SetCurSel(PosizioneDi(static_cast<int>(datoSelezione)));
    m_riempiendoTipi = false;
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CTipiBlocco::OnSelezione()
{
    ConfermaModifica();
    CListBox& lista = ListaTipi(*this);
    const int sel = lista.GetCurSel();
    if (sel < 0) {
        GetDlgItem(IDC_TIPI_ELIMINA)->EnableWindow(FALSE);
        return;
    }
    int numero = 0;
    CString descrizione;
    Scomponi(m_tipi[static_cast<size_t>(lista.GetItemData(sel))], numero, descrizione);
    m_riempiendoTipi = true;
    SetDlgItemInt(IDC_TIPI_NUMERO, static_cast<UINT>(numero), TRUE);
    SetDlgItemText(IDC_TIPI_DESCRIZIONE, descrizione);
    m_riempiendoTipi = false;
    m_modifica = sel;
    GetDlgItem(IDC_TIPI_AGGIUNGI)->EnableWindow(FALSE);
    GetDlgItem(IDC_TIPI_ELIMINA)->EnableWindow(TRUE);
}

void CTipiBlocco::OnAggiungi()
{
    int numero = 0;
    CString descrizione;
    LeggiCampi(numero, descrizione);
    CListBox& lista = ListaTipi(*this);
    for (size_t i = 0; i < m_tipi.size(); ++i) {
        int n = 0;
        CString d;
        if (!Scomponi(m_tipi[i], n, d) || n != numero) continue;
        const int pos = PosizioneDi(static_cast<int>(i));
        if (d.CompareNoCase(descrizione) != 0) {
            CString domanda = TraduciTesto("Esiste gi{a} il tipo %1 ma ha un'altra descrizione, lo sovrascrivo?");
            CString testoNumero;
            testoNumero.Format("%d", numero);
            domanda.Replace("%1", testoNumero);
            if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
            lista.SetCurSel(pos);
            m_modifica = pos;
            ConfermaModifica();
        } else {
            lista.SetCurSel(pos);
        }
        return;
    }
    m_tipi.push_back(RigaTipo(numero, descrizione));
    const int pos = lista.AddString(TestoListaTipo(numero, descrizione));
    lista.SetItemData(pos, static_cast<DWORD_PTR>(m_tipi.size() - 1));
    lista.SetCurSel(pos);
    m_modifica = pos;
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CTipiBlocco::OnElimina()
{
    CListBox& lista = ListaTipi(*this);
    const int sel = lista.GetCurSel();
    if (sel < 0) return;
    CString testo;
    lista.GetText(sel, testo);
    CString domanda = TraduciTesto("Confermate l'eliminazione dell'elemento \"%s\"?");
    domanda.Replace("%s", testo);
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const int indice = static_cast<int>(lista.GetItemData(sel));
    m_riempiendoTipi = true;
    lista.DeleteString(static_cast<UINT>(sel));
    m_tipi.erase(m_tipi.begin() + indice);
    // Every remaining line keeps designating its own type line.
    for (int i = 0; i < lista.GetCount(); ++i) {
        const int d = static_cast<int>(lista.GetItemData(i));
        if (d > indice) lista.SetItemData(i, static_cast<DWORD_PTR>(d - 1));
    }
    SetDlgItemText(IDC_TIPI_NUMERO, "0");
    SetDlgItemText(IDC_TIPI_DESCRIZIONE, "");
    m_modifica = -1;
    lista.SetCurSel(std::min(sel, lista.GetCount() - 1));
    m_riempiendoTipi = false;
    GetDlgItem(IDC_TIPI_ELIMINA)->EnableWindow(FALSE);
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

BOOL CTipiBlocco::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (!m_riempiendoTipi) {
        if (id == IDC_TIPI_LISTA && codice == LBN_SELCHANGE) {
            OnSelezione();
            return TRUE;
        }
        if ((id == IDC_TIPI_NUMERO || id == IDC_TIPI_DESCRIZIONE) && codice == EN_CHANGE) {
            int numero = 0;
            CString descrizione;
            LeggiCampi(numero, descrizione);
            GetDlgItem(IDC_TIPI_AGGIUNGI)->EnableWindow(numero != 0 && !descrizione.IsEmpty());
            return TRUE;
        }
        if (id == IDC_TIPI_AGGIUNGI && codice == BN_CLICKED) {
            OnAggiungi();
            return TRUE;
        }
        if (id == IDC_TIPI_ELIMINA && codice == BN_CLICKED) {
            OnElimina();
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CTipiBlocco::OnOK()
{
    ConfermaModifica();
    Ordina(m_tipi);
    if (Scrivi(m_tipi)) EndDialog(IDOK);
}
