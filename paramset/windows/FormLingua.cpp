/*
 * Lets the user pick one of twelve languages and stores the choice. Parametri::CambiaLingua drives
 * it: it copies the current language into the shared Stato(), runs the modal window and stores the
 * new language only when linguaCambiata is set. A click on a flag writes linguaScelta at once, but
 * only the confirm button can raise linguaCambiata, so cancelling keeps the stored language. The
 * units window opens for the flag picked so far, confirmed or not.
 */
#include "paramset/windows/FormLingua.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "paramset/Parametri.h"
#include "platform/com/Variant.h"
#include "paramset/windows/Bandiere.h"
#include "paramset/windows/FormMisure.h"
#include "paramset/windows/Twips.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Icone.h"

namespace {
// Left, top of Option1(0 .. 11) in twips: the screen reads languages 1, 4, 2, 3 on the first row.
constexpr int kPosizioni[12][2] = {{120, 120},   {3480, 120},  {5160, 120},  {1800, 120},
                                   {120, 1080},  {1800, 1080}, {3480, 1080}, {5160, 1080},
                                   {120, 2040},  {1800, 2040}, {3480, 2040}, {5160, 2040}};

ModelloDialogo ModelloFormLingua(const CString& titolo, const std::array<bool, 12>& rialzati)
{
    const UnitaDialogo area = DaTwips(6915, 3765);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_LINGUA, titolo, area.x, area.y,
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER);
    // Tab order follows the screen: by row, then by column.
    std::array<int, 12> ordine{};
    // Dialog controls are tabbed in the order they are added, so the indexes are sorted by top,
    // then by left. The first row comes out as 0, 3, 1, 2, that is languages 1, 4, 2, 3.
    for (int i = 0; i < 12; ++i) ordine[i] = i;
    std::sort(ordine.begin(), ordine.end(), [](int a, int b) {
        return kPosizioni[a][1] != kPosizioni[b][1] ? kPosizioni[a][1] < kPosizioni[b][1] : kPosizioni[a][0] < kPosizioni[b][0];
    });
    bool primo = true;
    for (int i : ordine) {
        DWORD stile = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP | (rialzati[i] ? 0 : BS_FLAT);
        // Only the first button starts a group, so the twelve release each other when one is
        // pressed. The group ends at the units button, which has its own WS_GROUP.
        if (primo) stile |= WS_GROUP;
        primo = false;
        AggiungiDaTwips(m, "BUTTON", "", ID_OPTION1 + i, kPosizioni[i][0], kPosizioni[i][1], 1575, 885, stile);
    }
    AggiungiDaTwips(m, "BUTTON", "", ID_CMDMISURE, 150, 3030, 780, 600, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP);
    AggiungiDaTwips(m, "BUTTON", "", ID_COMMAND1, 5280, 3000, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_COMMAND2, 6000, 3000, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}
} // namespace

CString TraduciConE(Parametri& parametri, const char* testo)
{
    // The variant has to live until the call returns, since only its address is passed.
    const CVariant e = CVariant::Testo("&");
    return parametri.Traduci(testo, &e);
}

// Language 2 and every number outside 1 to 7 share the default 'G'.
char LetteraLingua(int lingua)
{
    switch (lingua) {
    case 1: return 'I';
    case 3: return 'D';
    case 4: return 'F';
    case 5: return 'S';
    case 6: return 'P';
    case 7: return 'K';
    default: return 'G';
    }
}

BEGIN_MESSAGE_MAP(FormLingua, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, ID_OPTION1, ID_OPTION1 + 11, OnOption)
    ON_BN_CLICKED(ID_COMMAND1, OnConferma)
    ON_BN_CLICKED(ID_CMDMISURE, OnMisure)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH FormLingua::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The window's light grey; its controls keep their own colours.
    if (nCtlColor == CTLCOLOR_DLG) {
        if (pDC) pDC->SetBkColor(RGB(192, 192, 192));
        // The brush is a member because the system goes on using it after this handler returns.
        return static_cast<HBRUSH>(m_grigio.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL FormLingua::PreTranslateMessage(MSG* pMsg)
{
    // Messages can arrive before OnInitDialog has created the tip control.
    if (m_suggerimenti.m_hWnd) m_suggerimenti.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

FormLingua::~FormLingua()
{
    // The window owns the sixteen icons. They are still null when the dialog was never opened.
    for (HICON& i : m_globo)
        if (i) DestroyIcon(i);
}

void FormLingua::OnTimer(UINT_PTR)
{
    // Frames run from 1 to 16 and wrap: 0 gives 1, 15 gives 16, 16 gives 1. The array index is one
    // less.
    m_fotogramma = m_fotogramma % 16 + 1;
    SetIcon(m_globo[m_fotogramma - 1], FALSE);
    SetIcon(m_globo[m_fotogramma - 1], TRUE);
}

void FormLingua::OnDestroy()
{
    KillTimer(1);
    CDialog::OnDestroy();
}

FormLingua::FormLingua(Parametri& parametri, const std::array<bool, 12>& rialzati, CWnd* pParent)
    : CDialog(IDD_FORM_LINGUA, pParent), m_parametri(parametri)
{
    InitModalIndirect(ModelloFormLingua(TraduciConE(parametri, "Cambio Lingua"), rialzati), pParent);
}

BOOL FormLingua::OnInitDialog()
{
    CDialog::OnInitDialog();
    // MS Sans Serif 8.25 pt: bold for the window, regular for the flag buttons.
    LOGFONT lf{};
    // A negative height asks for the character height in pixels: 8.25 pt at 96 dpi is 8.25 * 96 /
    // 72 = 11.
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    m_fontFinestra.CreateFontIndirect(&lf);
    lf.lfWeight = FW_NORMAL;
    m_fontBandiere.CreateFontIndirect(&lf);
    SetFont(&m_fontFinestra);
    // The dialog's own font does not reach controls that already exist, so each one is given its
    // font.
    for (int id : {ID_CMDMISURE, ID_COMMAND1, ID_COMMAND2}) GetDlgItem(id)->SetFont(&m_fontFinestra);
    // Tips on confirm and cancel only; the units button has none.
    m_suggerimenti.Create(this);
    m_suggerimenti.AddTool(GetDlgItem(ID_COMMAND1), TraduciConE(m_parametri, "conferma"));
    m_suggerimenti.AddTool(GetDlgItem(ID_COMMAND2), TraduciConE(m_parametri, "esc"));
    for (int i = 0; i < 12; ++i) {
        GetDlgItem(ID_OPTION1 + i)->SetFont(&m_fontBandiere);
        CreaBandiera(m_bandiere[i], i + 1);
        // BM_SETIMAGE passes only the handle and the button does not take ownership, so the
        // bitmaps are members that live as long as the window.
        SendDlgItemMessage(ID_OPTION1 + i, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bandiere[i].GetSafeHandle()));
    }
    for (int f = 1; f <= 16; ++f) m_globo[f - 1] = CreaGlobo(f);
    m_fotogramma = 0;
    SetIcon(m_globo[0], FALSE);
    SetIcon(m_globo[0], TRUE);
    SetTimer(1, 200);
    CreaSpunta(m_spunta);
    CreaCroce(m_croce);
    CreaRighello(m_righello);
    SendDlgItemMessage(ID_CMDMISURE, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_righello.GetSafeHandle()));
    SendDlgItemMessage(ID_COMMAND1, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_spunta.GetSafeHandle()));
    SendDlgItemMessage(ID_COMMAND2, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_croce.GetSafeHandle()));
    StatoComponente& stato = Stato();
    // Zero means no language yet and becomes 1 before the opening value is noted, so confirming
    // without a click does not count as a change.
    if (stato.linguaScelta == 0) stato.linguaScelta = 1;
    m_linguaAperta = stato.linguaScelta;
    // A stored language above 12 has no button: none is pressed.
    if (stato.linguaScelta >= 1 && stato.linguaScelta <= 12)
        CheckRadioButton(ID_OPTION1, ID_OPTION1 + 11, ID_OPTION1 + stato.linguaScelta - 1);
    return TRUE;
}

// The twelve ids are consecutive: ID_OPTION1 + 3 is language 4.
void FormLingua::OnOption(UINT id) { Stato().linguaScelta = static_cast<SHORT>(id - ID_OPTION1 + 1); }

void FormLingua::OnConferma()
{
    // The comparison is with the language at opening, so picking another flag and then going back
    // to the first leaves the flag unset.
    if (Stato().linguaScelta != m_linguaAperta) Stato().linguaCambiata = true;
    EndDialog(IDOK);
}

void FormLingua::OnMisure() { FormLinguaApriMisure(m_parametri, Stato().linguaScelta, this); }

bool Parametri::CambiaLingua()
{
    StatoComponente& stato = Stato();
    // Both fields are set before the window opens. A linguaCambiata left true by an earlier change
    // would make a cancel look like a new choice.
    stato.linguaScelta = Lingua();
    stato.linguaCambiata = false;
    // A language whose texts folder holds an ordinary file looks raised.
    std::array<bool, 12> rialzati{};
    const CString testi = Percorso("Testi");
    for (int n = 1; n <= 12; ++n) {
        CString cartella;
        // The number is appended directly, so the path must end with its separator: "C:/T/" and 3
        // give "C:/T/3". Names that start with a dot, "." and ".." among them, do not raise the
        // button.
        cartella.Format("%s%d", testi.GetString(), n);
        for (const FileTrovato& f : FileDellaCartella(cartella, "*.*"))
            if (!f.nome.IsEmpty() && f.nome[0] != '.') rialzati[n - 1] = true;
    }
    FormLingua finestra(*this, rialzati);
    finestra.DoModal();
    if (stato.linguaCambiata) {
        Lingua(stato.linguaScelta);
        // The language file is a courtesy to other tools: its failures are ignored.
        const char riga[] = {LetteraLingua(Lingua()), '\r', '\n'};
        const CString percorso = CartellaDiSistema(CartellaSistema::Impostazioni) + "ZEVLING";
        // Binary mode writes exactly three bytes, for language 4 'F', CR and LF; the array has no
        // terminating zero, so its size is the length.
        if (std::FILE* f = std::fopen(percorso, "wb")) {
            std::fwrite(riga, 1, sizeof riga, f);
            std::fclose(f);
        }
    }
    return stato.linguaCambiata;
}
