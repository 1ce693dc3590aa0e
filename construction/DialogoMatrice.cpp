/*
 * Builds a modal settings dialog in code, fills it from the application profile and writes the
 * confirmed choices back there. The constructor prepares the template, OnInitDialog loads the
 * saved values, and OnCommand keeps directions, spacing modes and enabled controls consistent
 * after each click. OnOK then reads the controls into the public fields and the profile. The
 * spacing modes are the exception: their fields follow the clicks at once, so OnOK saves them
 * without asking the buttons. rapidiAbilitati has to be set before the dialog opens, because
 * OnInitDialog decides from it whether the rapids box is visible.
 */
#include "construction/DialogoMatrice.h"

#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/CString.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"

namespace {

const char* const kSezioneMatrice = "Matrice";
// The position in this array is the bit number in direzioni: up 1, right 2, down 4, left 8.
// Reordering it would change the meaning of the masks already saved in the profile.
const int kDirezioniMatrice[4] = {IDC_MATRICE_SU, IDC_MATRICE_DESTRA, IDC_MATRICE_GIU, IDC_MATRICE_SINISTRA};

ModelloDialogo ModelloMatrice()
{
    constexpr DWORD campo = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    // BS_PUSHLIKE gives a check box the look of a push button that stays pressed while checked, so
    // IsDlgButtonChecked works on the arrows.
    constexpr DWORD direzione = WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE;
    // These are not automatic radio buttons: Windows doesn't move the mark on a click, and
    // CheckRadioButton in ImpostaPassoX and ImpostaPassoY does it.
    constexpr DWORD radio = WS_TABSTOP | BS_RADIOBUTTON;
    ModelloDialogo m = CreaModelloDialogo(IDD_MATRICE, "Matrice", 330, 214, STILE_DIALOGO_MODALE);
    // Directions as a cross, the inversion in the middle.
    AggiungiVisibile(m, "Button", "^", IDC_MATRICE_SU, 32, 7, 20, 16, direzione);
    AggiungiVisibile(m, "Button", "<", IDC_MATRICE_SINISTRA, 10, 25, 20, 16, direzione);
    AggiungiVisibile(m, "Button", "<>", IDC_MATRICE_INVERTI, 32, 25, 20, 16, WS_TABSTOP | BS_PUSHBUTTON);
    AggiungiVisibile(m, "Button", ">", IDC_MATRICE_DESTRA, 54, 25, 20, 16, direzione);
    AggiungiVisibile(m, "Button", "v", IDC_MATRICE_GIU, 32, 43, 20, 16, direzione);
    // Horizontal repetition and distance.
    AggiungiVisibile(m, "Button", "Ripetizione Orizzontale", 1338, 85, 4, 115, 44, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Numero", 1033, 91, 16, 40, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MATRICE_RIPETIZIONI_X, 135, 14, 55, 12, campo);
    AggiungiVisibile(m, "Static", "Orizzontale", 1034, 91, 32, 40, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MATRICE_DISTANZA_X, 135, 30, 55, 12, campo);
    AggiungiVisibile(m, "Button", "Distanza Orizzontale", 1339, 205, 4, 118, 44, BS_GROUPBOX);
    // WS_GROUP on the first button of the three begins a new group, which keeps the arrow keys
    // from running between the horizontal and the vertical modes.
    AggiungiVisibile(m, "Button", "Passo", IDC_MATRICE_PASSO_X, 211, 13, 100, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Distanza Quadrotto", IDC_MATRICE_QUADROTTO_X, 211, 24, 100, 10, radio);
    AggiungiVisibile(m, "Button", "Incastro", IDC_MATRICE_INCASTRO_X, 211, 35, 100, 10, radio);
    // Vertical repetition and distance.
    AggiungiVisibile(m, "Button", "Ripetizione Verticale", 1031, 85, 52, 115, 44, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Numero", 1036, 91, 64, 40, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MATRICE_RIPETIZIONI_Y, 135, 62, 55, 12, campo);
    AggiungiVisibile(m, "Static", "Verticale", 1037, 91, 80, 40, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MATRICE_DISTANZA_Y, 135, 78, 55, 12, campo);
    AggiungiVisibile(m, "Button", "Distanza Verticale", 1342, 205, 52, 118, 44, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Passo", IDC_MATRICE_PASSO_Y, 211, 61, 100, 10, radio | WS_GROUP);
    AggiungiVisibile(m, "Button", "Distanza Quadrotto", IDC_MATRICE_QUADROTTO_Y, 211, 72, 100, 10, radio);
    AggiungiVisibile(m, "Button", "Incastro", IDC_MATRICE_INCASTRO_Y, 211, 83, 100, 10, radio);
    // Turn, mirrors, collision, rapids.
    AggiungiVisibile(m, "Button", "Inclinazione", -1, 7, 100, 110, 30, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Angolo", 1035, 13, 114, 40, 10, 0);
    AggiungiVisibile(m, "Edit", "", IDC_MATRICE_ANGOLO, 55, 112, 55, 12, campo);
    // The frames numbered -1 are never looked up again; labels and frames with a number of their
    // own are retitled in OnInitDialog or switched in AggiornaAbilitazioni.
    AggiungiVisibile(m, "Button", "Simmetria", -1, 122, 100, 201, 44, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Orizzontale", 1356, 128, 113, 55, 10, 0);
    AggiungiVisibile(m, "Button", "X", IDC_MATRICE_MIRROR_OX, 185, 112, 30, 10, check);
    AggiungiVisibile(m, "Button", "Y", IDC_MATRICE_MIRROR_OY, 220, 112, 30, 10, check);
    AggiungiVisibile(m, "Static", "Verticale", 1340, 128, 128, 55, 10, 0);
    AggiungiVisibile(m, "Button", "X", IDC_MATRICE_MIRROR_VX, 185, 127, 30, 10, check);
    AggiungiVisibile(m, "Button", "Y", IDC_MATRICE_MIRROR_VY, 220, 127, 30, 10, check);
    AggiungiVisibile(m, "Button", "Controllo Collisione", -1, 7, 134, 110, 26, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Abilita", IDC_MATRICE_COLLISIONE, 13, 145, 90, 10, check);
    AggiungiVisibile(m, "Button", "Rapidi Automatici", -1, 7, 162, 110, 26, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Abilita", IDC_MATRICE_RAPIDI, 13, 173, 90, 10, check);
    AggiungiVisibile(m, "Button", "Crea", IDOK, 210, 192, 53, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 270, 192, 53, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

// Without an application profile the value is dropped silently, and the dialog still works with
// its fields.
void ScriviMatrice(const char* chiave, const CString& valore)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString(kSezioneMatrice, chiave, valore);
}

void ScriviMatrice(const char* chiave, int valore)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileInt(kSezioneMatrice, chiave, valore);
}

CString FormatoMatrice(double v)
{
    CString t;
    // "%g" keeps six significant digits and no trailing zeros: 12.50 is stored as "12.5" and
    // 1234.5678 as "1234.57", while the field keeps the number as it was read.
    t.Format("%g", v);
    return t;
}

} // namespace

CDialogoMatrice::CDialogoMatrice(CWnd* pParent) : CDialogoBase(IDD_MATRICE, pParent)
{
    InitModalIndirect(ModelloMatrice(), pParent);
}

BOOL CDialogoMatrice::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The general translation runs first; the four frame captions are then composed from
    // separately translated words and must not be overwritten by it.
    TraduciDialogo(this);
    const CString ripetizione = TraduciTesto("Ripetizione"), distanza = TraduciTesto("Distanza");
    const CString orizzontale = TraduciTesto("Orizzontale"), verticale = TraduciTesto("Verticale");
    SetDlgItemText(1338, ripetizione + " " + orizzontale);
    SetDlgItemText(1339, distanza + " " + orizzontale);
    SetDlgItemText(1031, ripetizione + " " + verticale);
    SetDlgItemText(1342, distanza + " " + verticale);
    // The default 9 is 1 + 8, that is bits 0 and 3: up and left are on at the first opening.
    direzioni = LeggiProfiloIntero(kSezioneMatrice, "Direzioni", 9);
    for (int k = 0; k < 4; ++k) CheckDlgButton(kDirezioniMatrice[k], (direzioni >> k) & 1);
    CheckDlgButton(IDC_MATRICE_MIRROR_OX, LeggiProfiloIntero(kSezioneMatrice, "MirrorOX", 0) ? 1 : 0);
    CheckDlgButton(IDC_MATRICE_MIRROR_OY, LeggiProfiloIntero(kSezioneMatrice, "MirrorOY", 0) ? 1 : 0);
    CheckDlgButton(IDC_MATRICE_MIRROR_VX, LeggiProfiloIntero(kSezioneMatrice, "MirrorVX", 0) ? 1 : 0);
    CheckDlgButton(IDC_MATRICE_MIRROR_VY, LeggiProfiloIntero(kSezioneMatrice, "MirrorVY", 0) ? 1 : 0);
    SetDlgItemText(IDC_MATRICE_RIPETIZIONI_X, LeggiProfiloStringa(kSezioneMatrice, "RipetizioniX", "0"));
    SetDlgItemText(IDC_MATRICE_RIPETIZIONI_Y, LeggiProfiloStringa(kSezioneMatrice, "RipetizioniY", "0"));
    angolo = TestoInNumero(LeggiProfiloStringa(kSezioneMatrice, "Angolo", "0"));
    SetDlgItemText(IDC_MATRICE_ANGOLO, FormattaAngolo(angolo, false));
    // Both modes start at "Passo" before the saved ones are applied, so that the one-axis rule
    // of "Incastro" sees a defined other axis.
    passoX = passoY = 0;
    // A saved value outside 0 to 2 is ignored and the mode stays 0. If both axes were saved as 2,
    // X is set first and the call for Y then moves X to 1, so the vertical axis wins.
    ImpostaPassoX(LeggiProfiloIntero(kSezioneMatrice, "PassoX", 0));
    ImpostaPassoY(LeggiProfiloIntero(kSezioneMatrice, "PassoY", 0));
    distanzaX = TestoInNumero(LeggiProfiloStringa(kSezioneMatrice, "DistanzaX", "0"));
    distanzaY = TestoInNumero(LeggiProfiloStringa(kSezioneMatrice, "DistanzaY", "0"));
    SetDlgItemText(IDC_MATRICE_DISTANZA_X, FormattaAngolo(distanzaX, false));
    SetDlgItemText(IDC_MATRICE_DISTANZA_Y, FormattaAngolo(distanzaY, false));
    CheckDlgButton(IDC_MATRICE_COLLISIONE, LeggiProfiloIntero(kSezioneMatrice, "Collisione", 0) ? 1 : 0);
    if (!rapidiAbilitati)
        if (CWnd* w = GetDlgItem(IDC_MATRICE_RAPIDI)) w->ShowWindow(SW_HIDE);
    // The box starts from rapidiAbilitati; the "Rapidi" value that OnOK saves is not read back
    // here.
    CheckDlgButton(IDC_MATRICE_RAPIDI, rapidiAbilitati ? 1 : 0);
    // Comes after the direction buttons are set, since it reads their state to decide what to
    // enable.
    AggiornaAbilitazioni();
    return TRUE;
}

void CDialogoMatrice::ImpostaPassoX(int modo)
{
    if (modo < 0 || modo > 2) return;
    passoX = modo;
    // The mode is added to the first id, so the three ids must stay consecutive and in this order:
    // mode 1 marks IDC_MATRICE_QUADROTTO_X.
    CheckRadioButton(IDC_MATRICE_PASSO_X, IDC_MATRICE_INCASTRO_X, IDC_MATRICE_PASSO_X + modo);
    // "Incastro" on one axis only.
    if (modo == 2 && passoY == 2) {
        passoY = 1;
        CheckRadioButton(IDC_MATRICE_PASSO_Y, IDC_MATRICE_INCASTRO_Y, IDC_MATRICE_QUADROTTO_Y);
    }
}

void CDialogoMatrice::ImpostaPassoY(int modo)
{
    if (modo < 0 || modo > 2) return;
    passoY = modo;
    CheckRadioButton(IDC_MATRICE_PASSO_Y, IDC_MATRICE_INCASTRO_Y, IDC_MATRICE_PASSO_Y + modo);
    // The same rule seen from the other axis: the axis set last keeps mode 2 and the other falls
    // back to 1.
    if (modo == 2 && passoX == 2) {
        passoX = 1;
        CheckRadioButton(IDC_MATRICE_PASSO_X, IDC_MATRICE_INCASTRO_X, IDC_MATRICE_QUADROTTO_X);
    }
}

// Derives every enabled state from the direction buttons alone, so it can be called at any time
// and must be called after each change to them. With up and left on, both blocks are enabled, but
// accesi is 2 and the rapids box is disabled.
void CDialogoMatrice::AggiornaAbilitazioni()
{
    auto acceso = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    auto abilita = [this](std::initializer_list<int> ids, bool si) {
        for (int id : ids)
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
    };
    const bool orizzontale = acceso(IDC_MATRICE_DESTRA) || acceso(IDC_MATRICE_SINISTRA);
    const bool verticale = acceso(IDC_MATRICE_SU) || acceso(IDC_MATRICE_GIU);
    int accesi = 0;
    for (int id : kDirezioniMatrice) accesi += acceso(id);
    abilita({1356, IDC_MATRICE_MIRROR_OX, IDC_MATRICE_MIRROR_OY, 1033, IDC_MATRICE_RIPETIZIONI_X, IDC_MATRICE_PASSO_X,
             IDC_MATRICE_QUADROTTO_X, IDC_MATRICE_INCASTRO_X, 1034, IDC_MATRICE_DISTANZA_X},
            orizzontale);
    abilita({1340, IDC_MATRICE_MIRROR_VX, IDC_MATRICE_MIRROR_VY, 1036, IDC_MATRICE_RIPETIZIONI_Y, IDC_MATRICE_PASSO_Y,
             IDC_MATRICE_QUADROTTO_Y, IDC_MATRICE_INCASTRO_Y, 1037, IDC_MATRICE_DISTANZA_Y},
            verticale);
    // With no direction chosen there is nothing to repeat, so the confirming button is disabled
    // along with the angle and the collision check.
    abilita({1035, IDC_MATRICE_ANGOLO, IDC_MATRICE_COLLISIONE, IDOK}, accesi > 0);
    abilita({IDC_MATRICE_RAPIDI}, accesi == 1);
}

BOOL CDialogoMatrice::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_MATRICE_INVERTI:
            // Each direction is flipped by itself: up and left (9) become right and down (6).
            // CheckDlgButton sends no click message, hence the explicit refresh afterwards.
            for (int d : kDirezioniMatrice) CheckDlgButton(d, IsDlgButtonChecked(d) == BST_CHECKED ? 0 : 1);
            AggiornaAbilitazioni();
            return TRUE;
        case IDC_MATRICE_SU:
        case IDC_MATRICE_DESTRA:
        case IDC_MATRICE_GIU:
        case IDC_MATRICE_SINISTRA:
            // With automatic rapids on, the directions exclude each other: pressing one releases
            // the other three. Releasing the pressed one is allowed and leaves none.
            if (rapidiAbilitati && IsDlgButtonChecked(id) == BST_CHECKED)
                for (int d : kDirezioniMatrice)
                    if (d != id) CheckDlgButton(d, 0);
            AggiornaAbilitazioni();
            return TRUE;
        // The click changes the same flag that governs the direction buttons, so clearing the box
        // allows several directions again. The box is enabled only while one direction is on, so
        // checking it doesn't meet a wider choice.
        case IDC_MATRICE_RAPIDI: rapidiAbilitati = IsDlgButtonChecked(IDC_MATRICE_RAPIDI) == BST_CHECKED; return TRUE;
        case IDC_MATRICE_PASSO_X:
        case IDC_MATRICE_QUADROTTO_X:
        // The distance from the first id of the group is the mode, 0 to 2.
        case IDC_MATRICE_INCASTRO_X: ImpostaPassoX(id - IDC_MATRICE_PASSO_X); return TRUE;
        case IDC_MATRICE_PASSO_Y:
        case IDC_MATRICE_QUADROTTO_Y:
        case IDC_MATRICE_INCASTRO_Y: ImpostaPassoY(id - IDC_MATRICE_PASSO_Y); return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CDialogoMatrice::OnOK()
{
    // The mask is rebuilt from the buttons, because clicks don't update the field: right and down
    // give 2 + 4 = 6.
    direzioni = 0;
    for (int k = 0; k < 4; ++k)
        if (IsDlgButtonChecked(kDirezioniMatrice[k]) == BST_CHECKED) direzioni |= 1 << k;
    ScriviMatrice("Direzioni", direzioni);
    mirrorOX = IsDlgButtonChecked(IDC_MATRICE_MIRROR_OX) == BST_CHECKED;
    mirrorOY = IsDlgButtonChecked(IDC_MATRICE_MIRROR_OY) == BST_CHECKED;
    mirrorVX = IsDlgButtonChecked(IDC_MATRICE_MIRROR_VX) == BST_CHECKED;
    mirrorVY = IsDlgButtonChecked(IDC_MATRICE_MIRROR_VY) == BST_CHECKED;
    ScriviMatrice("MirrorOX", mirrorOX);
    ScriviMatrice("MirrorOY", mirrorOY);
    ScriviMatrice("MirrorVX", mirrorVX);
    ScriviMatrice("MirrorVY", mirrorVY);
    CString testo;
    GetDlgItemText(IDC_MATRICE_RIPETIZIONI_X, testo);
    ScriviMatrice("RipetizioniX", testo);
    // The count is cut, not rounded: "3.7" gives 3. The profile receives the text as typed, so the
    // same text comes back at the next opening.
    ripetizioniX = static_cast<int>(TestoInNumero(testo));
    GetDlgItemText(IDC_MATRICE_RIPETIZIONI_Y, testo);
    ScriviMatrice("RipetizioniY", testo);
    ripetizioniY = static_cast<int>(TestoInNumero(testo));
    GetDlgItemText(IDC_MATRICE_ANGOLO, testo);
    angolo = TestoInNumero(testo);
    ScriviMatrice("Angolo", FormatoMatrice(angolo));
    ScriviMatrice("PassoX", passoX);
    ScriviMatrice("PassoY", passoY);
    GetDlgItemText(IDC_MATRICE_DISTANZA_X, testo);
    distanzaX = TestoInNumero(testo);
    GetDlgItemText(IDC_MATRICE_DISTANZA_Y, testo);
    distanzaY = TestoInNumero(testo);
    ScriviMatrice("DistanzaX", FormatoMatrice(distanzaX));
    ScriviMatrice("DistanzaY", FormatoMatrice(distanzaY));
    collisione = IsDlgButtonChecked(IDC_MATRICE_COLLISIONE) == BST_CHECKED;
    rapidi = IsDlgButtonChecked(IDC_MATRICE_RAPIDI) == BST_CHECKED;
    ScriviMatrice("Collisione", collisione);
    ScriviMatrice("Rapidi", rapidi);
    // The base handler, which ends the dialog, comes last, after all controls have been read.
    CDialogoBase::OnOK();
}
