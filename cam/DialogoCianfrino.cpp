// The bevel technology dialog.
#include "cam/DialogoCianfrino.h"

#include <cstring>

#include "cam/TabellaCianfrini.h"
#include "document/FlagCianfrino.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CStatic.h"

namespace {

constexpr int IDC_CHIAVE_CIANFRINO = 1137, IDC_SEQUENZA_YX = 1138, IDC_SEQUENZA_K = 1139;
constexpr int IDC_SPESSORE_CIANFRINO = 1093, IDC_ECO_SPESSORE_CIANFRINO = 1094;
constexpr int IDC_FIGURA_CIANFRINO = 1049;
// The cut sequences' pictures, shown while their combo has the focus.
constexpr UINT IDB_SEQUENZA_YX = 971, IDB_SEQUENZA_K = 972;

// A row of radios: the ids, their labels, the bits each sets.
struct RigaRadioCianfrino
{
    const char* titolo;
    int conta;
    int id[3];
    const char* etichette[3];
    unsigned bit[3];
};
const RigaRadioCianfrino kRadioCianfrino[6] = {
    {"Palpatura", 3, {1299, 1300, 1301}, {"Arco voltaico", "Meccanica", "Sequenziale"},
     {0, FlagCianfrino::PalpaturaMeccanica, FlagCianfrino::PalpaturaSequenziale}},
    {"Inseguimento tangenziale", 2, {1302, 1303}, {"No", "Si"}, {0, FlagCianfrino::Tangenziale}},
    {"Inseguimento tangenziale sui tagli verticali", 2, {1310, 1311}, {"No", "Si"},
     {0, FlagCianfrino::TangenzialeVerticali}},
    {"Qualit{a} del taglio", 2, {1304, 1305}, {"0", "1"}, {0, FlagCianfrino::Qualita}},
    {"Bloccaggio palpatore", 2, {1306, 1307}, {"No", "Si"}, {0, FlagCianfrino::BloccaggioPalpatore}},
    {"Lavorazione", 2, {1308, 1309}, {"Concorde", "Discorde"}, {0, FlagCianfrino::Discorde}},
};
// Checks: id, label, bit, whether the bit is set when the box is NOT ticked.
struct CasellaCianfrino
{
    int id;
    const char* etichetta;
    unsigned bit;
    bool inversa;
};
const CasellaCianfrino kCaselleCianfrino[4] = {
    {1101, "Attacco automatico sui profili chiusi interni", FlagCianfrino::AttaccoAutomatico, false},
    {1102, "Laccio sui tagli dritti", FlagCianfrino::Laccio, false},
    {1103, "Calcolo compensazione", FlagCianfrino::SenzaCompensazione, true},
    {1104, "Offset da CAM", FlagCianfrino::SenzaOffsetCam, true},
};
const char* const kSequenzeYX[2] = {"1,2", "2,1"};
const char* const kSequenzeK[6] = {"1,2,3", "1,3,2", "2,1,3", "2,3,1", "3,1,2", "3,2,1"};

ModelloDialogo ModelloCianfrino()
{
    ModelloDialogo m = CreaModelloDialogo(925, "Cianfrino", 335, 310, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Button", "Tecnologia", -1, 7, 4, 321, 150, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Intensit{a}", -1, 14, 18, 100, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_CHIAVE_CIANFRINO, 120, 16, 200, 120,
                     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    for (int r = 0; r < 6; ++r) {
        const RigaRadioCianfrino& riga = kRadioCianfrino[r];
        const int y = 36 + r * 19;
        AggiungiVisibile(m, "Static", riga.titolo, -1, 14, y, 104, 16, 0);
        for (int k = 0; k < riga.conta; ++k)
            AggiungiVisibile(m, "Button", riga.etichette[k], riga.id[k], 120 + k * 66, y, 64, 10,
                             WS_TABSTOP | BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0));
    }
    AggiungiVisibile(m, "Static", "Spessore", -1, 14, 162, 60, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_SPESSORE_CIANFRINO, 80, 160, 60, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Static", "", IDC_ECO_SPESSORE_CIANFRINO, 146, 162, 70, 8, 0);
    for (int i = 0; i < 2; ++i)
        AggiungiVisibile(m, "Button", kCaselleCianfrino[i].etichetta, kCaselleCianfrino[i].id, 14, 180 + i * 14, 300,
                         10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Static", "Sequenza di taglio (Y - X)", -1, 14, 212, 110, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_SEQUENZA_YX, 126, 210, 60, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    AggiungiVisibile(m, "Static", "Sequenza di taglio (K)", -1, 14, 230, 110, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_SEQUENZA_K, 126, 228, 60, 100, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    m.AggiungiControllo("Static", "", IDC_FIGURA_CIANFRINO, 196, 200, 120, 48, WS_CHILD | SS_BITMAP);
    for (int i = 2; i < 4; ++i)
        AggiungiVisibile(m, "Button", kCaselleCianfrino[i].etichetta, kCaselleCianfrino[i].id, 14, 250 + (i - 2) * 14,
                         300, 10, WS_TABSTOP | BS_AUTOCHECKBOX);
    AggiungiVisibile(m, "Button", "OK", IDOK, 219, 289, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 276, 289, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

CComboBox& ComboCianfrino(CWnd& w, int id) { return *static_cast<CComboBox*>(w.GetDlgItem(id)); }

bool IniziaConCianfrino(const CString& voce, const CString& inizio)
{
    return voce.GetLength() >= inizio.GetLength() && voce.Left(inizio.GetLength()).CompareNoCase(inizio) == 0;
}

} // namespace

CDialogoCianfrino::CDialogoCianfrino(CWnd* pParent) : CDialogoBase(925, pParent)
{
    m_modelloCianfrino = ModelloCianfrino();
    m_modelloInMemoria = &m_modelloCianfrino;
}

CDialogoCianfrino::~CDialogoCianfrino() = default;

int CDialogoCianfrino::Modifica(int& flag, CString& chiave, double& spessore)
{
    m_flag = flag;
    m_chiave = chiave;
    m_spessore = spessore;
    const int esito = static_cast<int>(DoModal());
    if (esito == IDOK) {
        flag = m_flag;
        chiave = m_chiave;
        spessore = m_spessore;
    }
    return esito;
}

BOOL CDialogoCianfrino::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    CComboBox& chiavi = ComboCianfrino(*this, IDC_CHIAVE_CIANFRINO);
    {
        CTabellaCianfrini tabella;
        const int n = tabella.LeggiTabellaCianfrini(0);
        for (int i = 0; i < n; ++i) {
            const CString k = tabella.ChiaveCianfrino(i);
            bool presente = false;
            for (int j = 0; j < chiavi.GetCount() && !presente; ++j) {
                CString voce;
                chiavi.GetLBText(j, voce);
                presente = IniziaConCianfrino(voce, k);
            }
            if (!presente) chiavi.AddString(k);
        }
    }
    int scelta = 0;
    if (!m_chiave.IsEmpty())
        for (int j = 0; j < chiavi.GetCount(); ++j) {
            CString voce;
            chiavi.GetLBText(j, voce);
            if (IniziaConCianfrino(voce, m_chiave)) {
                scelta = j;
                break;
            }
        }
    chiavi.SetCurSel(scelta);
    const unsigned f = static_cast<unsigned>(m_flag);
    for (const RigaRadioCianfrino& r : kRadioCianfrino) {
        int scelto = r.id[0];
        for (int k = r.conta - 1; k > 0; --k)
            if (f & r.bit[k]) {
                scelto = r.id[k];
                break;
            }
        CheckRadioButton(r.id[0], r.id[r.conta - 1] > r.id[0] ? r.id[r.conta - 1] : r.id[0], scelto);
    }
    for (const CasellaCianfrino& c : kCaselleCianfrino)
        CheckDlgButton(c.id, ((f & c.bit) != 0) != c.inversa ? BST_CHECKED : BST_UNCHECKED);
    CComboBox& yx = ComboCianfrino(*this, IDC_SEQUENZA_YX);
    for (const char* s : kSequenzeYX) yx.AddString(s);
    yx.SetCurSel(FlagCianfrino::SequenzaYX(f) < 2 ? static_cast<int>(FlagCianfrino::SequenzaYX(f)) : 0);
    CComboBox& k3 = ComboCianfrino(*this, IDC_SEQUENZA_K);
    for (const char* s : kSequenzeK) k3.AddString(s);
    k3.SetCurSel(FlagCianfrino::SequenzaK(f) < 6 ? static_cast<int>(FlagCianfrino::SequenzaK(f)) : 0);
    AbilitaRadio();
    // The text shows the display's decimals; the thickness keeps its own until one is typed.
    const CString mostrato = FormattaNumero(m_spessore, true);
    m_mostraSpessore = true;
    SetDlgItemText(IDC_SPESSORE_CIANFRINO, mostrato);
    m_mostraSpessore = false;
    SetDlgItemText(IDC_ECO_SPESSORE_CIANFRINO, mostrato);
    return TRUE;
}

void CDialogoCianfrino::AbilitaRadio()
{
    const bool cianfrino = ComboCianfrino(*this, IDC_CHIAVE_CIANFRINO).GetCurSel() > 0;
    for (int id = 1299; id <= 1311; ++id)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(cianfrino);
}

void CDialogoCianfrino::MostraIllustrazione(UINT idBitmap)
{
    auto* figura = static_cast<CStatic*>(GetDlgItem(IDC_FIGURA_CIANFRINO));
    if (!figura) return;
    // The static lets go of the old picture before it is freed.
    figura->SetBitmap(nullptr);
    m_illustrazione.DeleteObject();
    if (idBitmap && m_illustrazione.LoadBitmap(idBitmap)) {
        figura->SetBitmap(m_illustrazione);
        figura->ShowWindow(SW_SHOW);
    } else {
        figura->ShowWindow(SW_HIDE);
    }
}

BOOL CDialogoCianfrino::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if ((id == IDC_SEQUENZA_YX || id == IDC_SEQUENZA_K) && (codice == CBN_SETFOCUS || codice == CBN_KILLFOCUS)) {
        MostraIllustrazione(codice == CBN_SETFOCUS ? (id == IDC_SEQUENZA_YX ? IDB_SEQUENZA_YX : IDB_SEQUENZA_K) : 0);
        return TRUE;
    }
    if (id == IDC_CHIAVE_CIANFRINO && codice == CBN_SELCHANGE) {
        AbilitaRadio();
        return TRUE;
    }
    if (id == IDC_SPESSORE_CIANFRINO && codice == EN_CHANGE) {
        if (m_mostraSpessore) return TRUE;
        CString testo;
        GetDlgItemText(IDC_SPESSORE_CIANFRINO, testo);
        double v = 0;
        if (ValutaEspressione(testo, &v, false, SeparatoreDecimale())) {
            m_spessore = v;
            SetDlgItemText(IDC_ECO_SPESSORE_CIANFRINO, FormattaNumero(v, true));
        } else {
            SetDlgItemText(IDC_ECO_SPESSORE_CIANFRINO, "???");
        }
        return TRUE;
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CDialogoCianfrino::OnOK()
{
    unsigned f = 0;
    for (const RigaRadioCianfrino& r : kRadioCianfrino)
        for (int k = 1; k < r.conta; ++k)
            if (IsDlgButtonChecked(r.id[k]) == BST_CHECKED) f |= r.bit[k];
    for (const CasellaCianfrino& c : kCaselleCianfrino)
        if ((IsDlgButtonChecked(c.id) == BST_CHECKED) != c.inversa) f |= c.bit;
    const int yx = ComboCianfrino(*this, IDC_SEQUENZA_YX).GetCurSel();
    const int k3 = ComboCianfrino(*this, IDC_SEQUENZA_K).GetCurSel();
    f |= static_cast<unsigned>(yx > 0 ? yx : 0) << FlagCianfrino::ScartoSequenzaYX;
    f |= static_cast<unsigned>(k3 > 0 ? k3 : 0) << FlagCianfrino::ScartoSequenzaK;
    m_flag = static_cast<int>(FlagCianfrino::Ammessi(f));
    CComboBox& chiavi = ComboCianfrino(*this, IDC_CHIAVE_CIANFRINO);
    const int scelta = chiavi.GetCurSel();
    m_chiave.Empty();
    if (scelta > 0) chiavi.GetLBText(scelta, m_chiave);
    CDialogoBase::OnOK();
}
