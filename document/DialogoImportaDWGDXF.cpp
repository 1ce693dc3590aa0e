/*
 * Reads, shows and stores the options of the DWG/DXF import. One table ties each check box to its
 * profile key, its field and its default, and the same table drives loading, display, collection
 * and saving. Opening the dialog loads the profile into m_parametri, the view radio buttons update
 * that copy at once, and OK gathers the other controls before writing it back. The tolerance stays
 * text throughout, with "." in the profile and the locale's separator on screen.
 */
#include "document/DialogoImportaDWGDXF.h"

#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/Messaggi.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

// One check box option. valore is a pointer to member, so a loop can reach the matching field of
// whichever parameter object it is given.
struct Casella
{
    int id;
    const char* chiave;
    int ParametriImportaDWGDXF::*valore;
    int predefinito;
};

// A new check box option needs a row here, a field in the parameters and a control in the
// template; the loops then load, show and save it.
const Casella kCaselle[] = {
    {IDC_DWG_ESP_BLOCCHI, "EspBlocchiDWGDXF", &ParametriImportaDWGDXF::esplodiBlocchi, 0},
    {IDC_DWG_ESP_CURVE, "EspCurveDWGDXF", &ParametriImportaDWGDXF::esplodiCurve, 0},
    {IDC_DWG_DEF_BLOCCHI, "ImpDefBlocchiDWGDXF", &ParametriImportaDWGDXF::definizioniBlocchi, 1},
    {IDC_DWG_TESTI, "ImpTestiDWGDXF", &ParametriImportaDWGDXF::testi, 1},
    {IDC_DWG_QUOTE, "ImpQuoteDWGDXF", &ParametriImportaDWGDXF::quote, 1},
    {IDC_DWG_CAMPITURE, "ImpCampitureDWGDXF", &ParametriImportaDWGDXF::campiture, 1},
    {IDC_DWG_BLOCCHI, "ImpBlocchiDWGDXF", &ParametriImportaDWGDXF::blocchi, 1},
    {IDC_DWG_SPLINE, "ImpSplineDWGDXF", &ParametriImportaDWGDXF::spline, 1},
};

// Replaces each occurrence of one character. testo is taken by value, so the caller's string stays
// as it was.
CString Sostituisci(CString testo, char da, char a)
{
    if (da != a) testo.Replace(da, a);
    return testo;
}

ModelloDialogo ModelloImportaDWGDXF()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_IMPORTA_DWGDXF, "Import (DWG/DXF)", 250, 196, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Static", "Curve", IDC_STATIC, 7, 9, 40, 8, 0);
    AggiungiVisibile(m, "ComboBox", "", IDC_DWG_TIPO_CURVA, 50, 7, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL);
    AggiungiVisibile(m, "Edit", "", IDC_DWG_TOLLERANZA, 156, 7, 60, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    const DWORD casella = BS_AUTOCHECKBOX | WS_TABSTOP;
    AggiungiVisibile(m, "Button", "Esplode i blocchi", IDC_DWG_ESP_BLOCCHI, 7, 28, 230, 10, casella);
    AggiungiVisibile(m, "Button", "Esplode le curve", IDC_DWG_ESP_CURVE, 7, 41, 230, 10, casella);
    AggiungiVisibile(m, "Button", "Importa in libreria locale le definizioni dei blocchi del DWG/DXF",
                     IDC_DWG_DEF_BLOCCHI, 7, 54, 236, 10, casella);
    const char* tipi[] = {"Testi", "Quote", "Campiture", "Blocchi", "Spline"};
    // Relies on the five identifiers from IDC_DWG_TESTI to IDC_DWG_SPLINE being consecutive and in
    // the order of tipi: i = 2 gives 1208, the hatch box.
    for (int i = 0; i < 5; ++i)
        AggiungiVisibile(m, "Button", tipi[i], IDC_DWG_TESTI + i, 7, 70 + i * 13, 100, 10, casella);
    // WS_GROUP here and on OK bounds the radio group, so choosing one view clears the other two
    // and nothing else.
    AggiungiVisibile(m, "Button", "Model Space", IDC_DWG_MODEL_SPACE, 130, 70, 100, 10,
                     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Paper Space", IDC_DWG_PAPER_SPACE, 130, 83, 100, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Completo", IDC_DWG_COMPLETO, 130, 96, 100, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "OK", IDOK, 130, 175, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 190, 175, 50, 14, WS_TABSTOP);
    return m;
}

} // namespace

ParametriImportaDWGDXF LeggiParametriImportaDWGDXF(char separatore)
{
    ParametriImportaDWGDXF p;
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    // Without a profile the defaults of the structure hold, and only the separator of the
    // tolerance is adapted.
    if (!profilo) {
        p.tolleranza = Sostituisci(p.tolleranza, '.', separatore);
        return p;
    }
    p.tolleranza = Sostituisci(profilo->GetProfileString("", "TolleranzaDWGDXF", "0.01"), '.', separatore);
    for (const Casella& c : kCaselle) p.*c.valore = static_cast<int>(profilo->GetProfileInt("", c.chiave, c.predefinito));
    const int viste = static_cast<int>(profilo->GetProfileInt("", "CaricaVisteDWGDXF", 1));
    // A stored 1 or 2 is kept, while 0, 7 or a negative number becomes 3.
    p.viste = viste == 1 || viste == 2 ? viste : 3;
    const int tipo = static_cast<int>(profilo->GetProfileInt("", "TipoCurva", 0));
    // An index outside the three list entries becomes -1, which leaves the combo box without a
    // selection.
    p.tipoCurva = tipo >= 0 && tipo <= 2 ? tipo : -1;
    return p;
}

// Stores the values in the form that the reading function expects. The separator is swapped the
// other way round, so "0,01" on screen is saved as "0.01".
void ScriviParametriImportaDWGDXF(const ParametriImportaDWGDXF& p, char separatore)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    profilo->WriteProfileInt("", "TipoCurva", p.tipoCurva);
    profilo->WriteProfileString("", "TolleranzaDWGDXF", Sostituisci(p.tolleranza, separatore, '.'));
    // A field other than zero is stored as 1.
    for (const Casella& c : kCaselle) profilo->WriteProfileInt("", c.chiave, p.*c.valore ? 1 : 0);
    profilo->WriteProfileInt("", "CaricaVisteDWGDXF", p.viste == 1 || p.viste == 2 ? p.viste : 3);
}

BEGIN_MESSAGE_MAP(CDialogoImportaDWGDXF, CDialogoBase)
    ON_BN_CLICKED(IDC_DWG_MODEL_SPACE, OnModelSpace)
    ON_BN_CLICKED(IDC_DWG_PAPER_SPACE, OnPaperSpace)
    ON_BN_CLICKED(IDC_DWG_COMPLETO, OnCompleto)
END_MESSAGE_MAP()

CDialogoImportaDWGDXF::CDialogoImportaDWGDXF(CWnd* pParent) : CDialogoBase(IDD_IMPORTA_DWGDXF, pParent)
{
    InitModalIndirect(ModelloImportaDWGDXF(), pParent);
}

BOOL CDialogoImportaDWGDXF::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    auto* lista = static_cast<CComboBox*>(GetDlgItem(IDC_DWG_TIPO_CURVA));
    if (lista) {
        lista->ResetContent();
        // The order fixes the meaning of the saved TipoCurva: 0, 1 and 2 are positions in this
        // list.
        for (const char* t : {"Segmenti", "Archi", "Archi tangenti"}) lista->AddString(TraduciTesto(t));
    }
    // Replaces whatever the caller had put in m_parametri before opening the dialog.
    m_parametri = LeggiParametriImportaDWGDXF(SeparatoreDecimale());
    if (auto* campo = GetDlgItem(IDC_DWG_TOLLERANZA)) campo->SendMessage(EM_LIMITTEXT, 15, 0);
    SetDlgItemText(IDC_DWG_TOLLERANZA, m_parametri.tolleranza);
    for (const Casella& c : kCaselle) CheckDlgButton(c.id, m_parametri.*c.valore ? BST_CHECKED : BST_UNCHECKED);
    // The radio identifiers are consecutive from 1211, so viste 2 checks 1211 + 2 - 1 = 1212, the
    // paper space button.
    CheckRadioButton(IDC_DWG_MODEL_SPACE, IDC_DWG_COMPLETO, IDC_DWG_MODEL_SPACE + m_parametri.viste - 1);
    if (lista) lista->SetCurSel(m_parametri.tipoCurva);
    TraduciDialogo(this);
    return TRUE;
}

// The three handlers keep viste current on each click; OnOK does not read the radio buttons.
void CDialogoImportaDWGDXF::OnModelSpace() { m_parametri.viste = 1; }
void CDialogoImportaDWGDXF::OnPaperSpace() { m_parametri.viste = 2; }
void CDialogoImportaDWGDXF::OnCompleto() { m_parametri.viste = 3; }

void CDialogoImportaDWGDXF::OnOK()
{
    auto* lista = static_cast<CComboBox*>(GetDlgItem(IDC_DWG_TIPO_CURVA));
    // GetCurSel gives -1 when nothing is selected, the same value the parameters use for no curve
    // type.
    m_parametri.tipoCurva = lista ? lista->GetCurSel() : -1;
    GetDlgItemText(IDC_DWG_TOLLERANZA, m_parametri.tolleranza);
    for (const Casella& c : kCaselle) m_parametri.*c.valore = IsDlgButtonChecked(c.id) == BST_CHECKED ? 1 : 0;
    // The profile is written before the base class closes the dialog; Cancel does not come through
    // here.
    ScriviParametriImportaDWGDXF(m_parametri, SeparatoreDecimale());
    CDialogoBase::OnOK();
}
