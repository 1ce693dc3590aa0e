/*
 * Asks for the options of the engraving's post-processing and stores them as strings through the
 * global g_pComponentiEsterni. The constructor builds the dialog's template in memory,
 * DoDataExchange ties the members to the controls, and OnOK reads the controls back, writes the
 * values and closes. The stored values are not loaded here: OnInitDialog shows what the members
 * hold. Cancelling writes nothing.
 */
#include "engraving/DialogoPostIncisione.h"

#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DataExchange.h"

namespace {
constexpr int IDC_POST_INVERTI = 1164, IDC_POST_INTERNI = 1165, IDC_POST_MULTI = 1174;
constexpr int IDC_POST_QUARTO = 1170, IDC_POST_QUINTO = 1172, IDC_POST_ANGOLO = 1169, IDC_POST_CIFRE = 1173;

ModelloDialogo ModelloPostIncisione()
{
    ModelloDialogo m = CreaModelloDialogo(357, "Parametri Incisione", 230, 130, STILE_DIALOGO_MODALE);
    const DWORD casella = WS_TABSTOP | BS_AUTOCHECKBOX, campo = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    AggiungiVisibile(m, "Button", "Assi X-Y invertiti", IDC_POST_INVERTI, 7, 7, 150, 10, casella);
    AggiungiVisibile(m, "Button", "Controllo profili interni", IDC_POST_INTERNI, 7, 20, 150, 10, casella);
    AggiungiVisibile(m, "Button", "Multipassate", IDC_POST_MULTI, 7, 33, 150, 10, casella);
    // Each entry makes one row, a label and its edit, so a new text option needs an entry here and
    // a line in DoDataExchange.
    const struct
    {
        const char* testo;
        int id;
    } campi[] = {{"Nome Asse Basculante", IDC_POST_QUARTO},
                 {"Nome Asse Rotante", IDC_POST_QUINTO},
                 {"Posizione Iniziale Asse Rotante", IDC_POST_ANGOLO},
                 {"Numero cifre decimali", IDC_POST_CIFRE}};
    // Rows are 16 units apart, at 50, 66, 82 and 98; the last edit ends at 110 in a dialog 130
    // high. Labels sit 2 units lower to line up with the text in the edits.
    int y = 50;
    for (const auto& c : campi) {
        AggiungiVisibile(m, "Static", c.testo, -1, 7, y + 2, 110, 8, 0);
        // ES_NUMBER makes the decimals field take digits only; the axis names and the starting
        // position accept free text.
        AggiungiVisibile(m, "Edit", "", c.id, 120, y, 40, 12,
                         campo | (c.id == IDC_POST_CIFRE ? static_cast<DWORD>(ES_NUMBER) : 0));
        y += 16;
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, 170, 7, 53, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 170, 25, 53, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}
} // namespace

CDialogoPostIncisione::CDialogoPostIncisione(CWnd* pParent) : CDialogoBase(357, pParent)
{
    // The base keeps the template's address, so the template must stay a member.
    m_modello = ModelloPostIncisione();
    m_modelloInMemoria = &m_modello;
}

void CDialogoPostIncisione::DoDataExchange(CDataExchange* pDX)
{
    CDialogoBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_POST_INVERTI, AssiInvertiti);
    DDX_Check(pDX, IDC_POST_INTERNI, ControlloInterni);
    DDX_Check(pDX, IDC_POST_MULTI, MultiPassate);
    DDX_Text(pDX, IDC_POST_QUARTO, QuartoAsse);
    DDX_Text(pDX, IDC_POST_QUINTO, QuintoAsse);
    DDX_Text(pDX, IDC_POST_ANGOLO, AngoloQuintoAsse);
    DDX_Text(pDX, IDC_POST_CIFRE, CifreDecimali);
}

BOOL CDialogoPostIncisione::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    UpdateData(FALSE);
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoPostIncisione::OnOK()
{
    UpdateData(TRUE);
    // Without the component nothing is stored, but the dialog still ends with OK and the members
    // hold what was entered.
    if (CComponentiEsterni* c = g_pComponentiEsterni) {
        // The check boxes become "1" or "0"; a state other than 1 counts as off.
        c->ScriviRegistro(ControlloInterni == 1 ? "1" : "0", "ControlloInterni", nullptr);
        c->ScriviRegistro(AssiInvertiti == 1 ? "1" : "0", "ControlloInvertiAssi", nullptr);
        c->ScriviRegistro(MultiPassate == 1 ? "1" : "0", "MultiPassate", nullptr);
        c->ScriviRegistro(QuartoAsse, "QuartoAsse", nullptr);
        c->ScriviRegistro(QuintoAsse, "QuintoAsse", nullptr);
        c->ScriviRegistro(AngoloQuintoAsse, "AngoloQuintoAsse", nullptr);
        c->ScriviRegistro(CifreDecimali, "CifreDecimali", nullptr);
    }
    EndDialog(IDOK);
}
