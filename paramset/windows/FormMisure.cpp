/*
 * Two modal windows: FormMisure edits the unit system, its symbols and factors and the currency,
 * and FormValuta enters a new currency. FormMisure opens its own connection to the text database,
 * shows the defaults of the stored system and lays the stored values over them. Edits stay in the
 * controls until the confirm button checks them and writes the five rows back, but a new currency
 * is stored at once. Window texts come through TraduciInLingua, which falls back to the text it
 * was given.
 */
#include "paramset/windows/FormMisure.h"

#include <cstring>

#include "paramset/Misure.h"
#include "paramset/Parametri.h"
#include "paramset/windows/Bandiere.h"
#include "paramset/windows/Twips.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"

namespace {

constexpr DWORD kStileFinestraMisure = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD kCampoMisure = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Left of the three system columns, in twips.
constexpr int kColonneSistema[3] = {120, 2640, 5160};
// Top of the linear, area and volume rows.
constexpr int kRigheMisure[3] = {1260, 1620, 1980};

ModelloDialogo ModelloFormMisure(const CString& titolo)
{
    const UnitaDialogo area = DaTwips(7740, 5760);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_MISURE, titolo, area.x, area.y, kStileFinestraMisure);
    // These radio buttons do not check themselves: ScegliSistema moves the mark with
    // CheckRadioButton, together with the defaults it shows.
    for (int i = 0; i < 3; ++i)
        AggiungiDaTwips(m, "BUTTON", "", ID_OPTSISTEMA + i, kColonneSistema[i], 120, 2460, 315,
                        BS_RADIOBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    for (int i = 0; i < 3; ++i)
        AggiungiDaTwips(m, "BUTTON", "", ID_CMDDEFAULT + i, kColonneSistema[i], 480, 1200, 360,
                        BS_PUSHBUTTON | WS_TABSTOP | (i == 0 ? WS_GROUP : 0));
    AggiungiDaTwips(m, "STATIC", "", ID_LBLSIMBOLO, 1800, 960, 1080, 255, SS_LEFT);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLFATTORE, 3000, 960, 2400, 255, SS_LEFT);
    // Row r has its symbol in field 2r + 1 and its factor in field 2r + 2, so symbols are odd and
    // factors even: the volume row, r = 2, uses 5 and 6. The loops and the key filter below depend
    // on this numbering.
    for (int r = 0; r < 3; ++r) {
        AggiungiDaTwips(m, "STATIC", "", ID_LBLMISURE + r + 1, 120, kRigheMisure[r] + 30, 1560, 255, SS_RIGHT);
        AggiungiDaTwips(m, "EDIT", "", ID_TXTMISURE + 2 * r + 1, 1800, kRigheMisure[r], 1080, 315, kCampoMisure);
        AggiungiDaTwips(m, "EDIT", "", ID_TXTMISURE + 2 * r + 2, 3000, kRigheMisure[r], 1800, 315, kCampoMisure);
    }
    AggiungiDaTwips(m, "STATIC", "", ID_LBLMISURE + 4, 120, 2310, 3000, 255, SS_LEFT);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLMISURE, 120, 2730, 1560, 255, SS_RIGHT);
    // The height of a drop-down list counts the opened list too, hence 1800 twips for a control
    // that looks one line high.
    AggiungiDaTwips(m, "COMBOBOX", "", ID_CBOVALUTA, 1800, 2700, 3000, 1800, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_CMDVALUTA, 4920, 2610, 600, 480, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_FRMESEMPIO, 120, 3120, 7500, 1800, BS_GROUPBOX);
    for (int i = 0; i < 4; ++i)
        AggiungiDaTwips(m, "STATIC", "", ID_LBLESEMPIO + i, 240, 3420 + 360 * i, 7260, 255, SS_LEFT | SS_NOPREFIX);
    AggiungiDaTwips(m, "BUTTON", "", ID_CONFERMA_MISURE, 6240, 5040, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_ESCI_MISURE, 7005, 5040, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

ModelloDialogo ModelloFormValuta(const CString& titolo)
{
    const UnitaDialogo area = DaTwips(4800, 2340);
    ModelloDialogo m = CreaModelloDialogo(IDD_FORM_VALUTA, titolo, area.x, area.y, kStileFinestraMisure);
    AggiungiDaTwips(m, "BUTTON", "", ID_FRAME1, 120, 60, 4560, 1440, BS_GROUPBOX);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLSIMBOLO_VALUTA, 240, 390, 1320, 255, SS_RIGHT);
    AggiungiDaTwips(m, "EDIT", "", ID_TXTSIMBOLO, 1680, 360, 960, 315, kCampoMisure);
    AggiungiDaTwips(m, "STATIC", "", ID_LBLDESC, 240, 870, 1320, 255, SS_RIGHT);
    AggiungiDaTwips(m, "EDIT", "", ID_TXTDESC, 1680, 840, 2880, 315, kCampoMisure);
    AggiungiDaTwips(m, "BUTTON", "", ID_CONFERMA_VALUTA, 3300, 1620, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiDaTwips(m, "BUTTON", "", ID_ESCI_VALUTA, 4065, 1620, 615, 615, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

CString TitoloInLingua(CDatabaseTesti& db, int lingua, const char* testo)
{
    return db.Aperto() ? TraduciInLingua(db, lingua, testo) : CString(testo);
}

} // namespace

// Looks the text up in Testo_01 and reads the column of the language. The text itself comes back
// when the database is closed, the column or row is missing, the translation is null or blank, or
// the query fails, so a caller always has something to show.
CString TraduciInLingua(CDatabaseTesti& db, int lingua, const CString& testo)
{
    if (!db.Aperto()) return testo;
    try {
        const CString colonna = db.ColonnaLingua(lingua);
        if (colonna.IsEmpty()) return testo;
        // NOCASE folds only the ASCII letters, so an accented letter must match exactly. The rowid
        // order makes the choice among duplicates repeatable.
        CIstruzione q(db.Handle(), "SELECT \"" + colonna + "\" FROM Testi WHERE Testo_01 = ?1 COLLATE NOCASE ORDER BY rowid LIMIT 1");
        q.Testo(1, testo);
        // Trimming serves the blank test only: the translation is returned with its spaces.
        if (q.Passo() && !q.Nulla(0) && !Rifilato(q.Colonna(0)).IsEmpty()) return q.Colonna(0);
    } catch (const ErroreDatabase&) {
    }
    return testo;
}

// ---- FormValuta ----

BEGIN_MESSAGE_MAP(FormValuta, CDialog)
    ON_EN_CHANGE(ID_TXTSIMBOLO, OnCambioSimbolo)
    ON_BN_CLICKED(ID_CONFERMA_VALUTA, BottoneConferma)
    ON_BN_CLICKED(ID_ESCI_VALUTA, OnCancel)
END_MESSAGE_MAP()

FormValuta::FormValuta(CDatabaseTesti& db, int lingua, CWnd* pParent)
    : CDialog(IDD_FORM_VALUTA, pParent), m_db(db), m_lingua(lingua)
{
    InitModalIndirect(ModelloFormValuta(TitoloInLingua(db, lingua, "Valuta")), pParent);
}

BOOL FormValuta::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto t = [this](const char* x) { return TraduciInLingua(m_db, m_lingua, x); };
    SetDlgItemText(ID_LBLSIMBOLO_VALUTA, t("Simbolo"));
    SetDlgItemText(ID_LBLDESC, t("Descrizione"));
    CreaSpunta(m_spunta);
    CreaCroce(m_croce);
    SendDlgItemMessage(ID_CONFERMA_VALUTA, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_spunta.GetSafeHandle()));
    SendDlgItemMessage(ID_ESCI_VALUTA, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_croce.GetSafeHandle()));
    m_suggerimenti.Create(this);
    m_suggerimenti.AddTool(GetDlgItem(ID_CONFERMA_VALUTA), t("Conferma"));
    m_suggerimenti.AddTool(GetDlgItem(ID_ESCI_VALUTA), t("Esci"));
    // Four characters are also what FormMisure compares when it looks for the stored currency in
    // its list.
    static_cast<CEdit*>(GetDlgItem(ID_TXTSIMBOLO))->SetLimitText(4);
    static_cast<CEdit*>(GetDlgItem(ID_TXTDESC))->SetLimitText(30);
    // The caller tells a cancel from a confirmation by an empty symbol, so both results start
    // empty and only BottoneConferma fills them.
    simboloValuta.Empty();
    descrizioneValuta.Empty();
    // Enabled by a change of the symbol field; typing a description alone leaves it disabled.
    GetDlgItem(ID_CONFERMA_VALUTA)->EnableWindow(FALSE);
    return TRUE;
}

BOOL FormValuta::PreTranslateMessage(MSG* pMsg)
{
    if (m_suggerimenti.m_hWnd) m_suggerimenti.RelayEvent(pMsg);
    // Enter is taken here, before the default dialog handling sees it. It confirms only while the
    // button is enabled and is swallowed in either case.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        if (GetDlgItem(ID_CONFERMA_VALUTA)->IsWindowEnabled()) BottoneConferma();
        return TRUE;
    }
    if (pMsg->message == WM_CHAR && pMsg->wParam == '\r') return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void FormValuta::OnCambioSimbolo() { GetDlgItem(ID_CONFERMA_VALUTA)->EnableWindow(TRUE); }

void FormValuta::BottoneConferma()
{
    CString simbolo, descrizione;
    GetDlgItemText(ID_TXTSIMBOLO, simbolo);
    GetDlgItemText(ID_TXTDESC, descrizione);
    // Trimming comes before the empty test, so a field of spaces counts as missing; " eur "
    // becomes "EUR".
    simbolo = Maiuscolo(Rifilato(simbolo));
    descrizione = Maiuscolo(Rifilato(descrizione));
    if (simbolo.IsEmpty() || descrizione.IsEmpty()) {
        // The window stays open with the typed texts, and the public results are still empty.
        MostraMessaggio(TraduciInLingua(m_db, m_lingua, "Attenzione. Inserire tutti i dati") + " !!" + CString(' ', 15));
        return;
    }
    simboloValuta = simbolo;
    descrizioneValuta = descrizione;
    EndDialog(IDOK);
}

// ---- FormMisure ----

BEGIN_MESSAGE_MAP(FormMisure, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, ID_OPTSISTEMA, ID_OPTSISTEMA + 2, OnSistema)
    ON_CONTROL_RANGE(BN_CLICKED, ID_CMDDEFAULT, ID_CMDDEFAULT + 2, OnDefault)
    ON_CONTROL_RANGE(EN_CHANGE, ID_TXTMISURE + 1, ID_TXTMISURE + 6, OnCambio)
    ON_CONTROL_RANGE(EN_KILLFOCUS, ID_TXTMISURE + 1, ID_TXTMISURE + 6, OnUscita)
    ON_CBN_SELCHANGE(ID_CBOVALUTA, OnValutaScelta)
    ON_BN_CLICKED(ID_CMDVALUTA, OnValuta)
    ON_BN_CLICKED(ID_CONFERMA_MISURE, BottoneConferma)
    ON_BN_CLICKED(ID_ESCI_MISURE, OnCancel)
END_MESSAGE_MAP()

FormMisure::FormMisure(Parametri& parametri, int lingua, CWnd* pParent)
    : CDialog(IDD_FORM_MISURE, pParent), m_parametri(parametri), m_lingua(lingua)
{
    // The window's own connection, open for its life; its texts come in the edited language.
    const CString percorso = m_parametri.Percorso("Testi") + "ZevTradU.mdb";
    // Nothing is reported here when the file cannot be read. The title then falls back to its
    // Italian text, and OnInitDialog shows the message and ends the window.
    if (FileLeggibile(percorso)) {
        try {
            m_db.Apri(percorso);
        } catch (const ErroreDatabase&) {
            m_db.Chiudi();
        }
    }
    InitModalIndirect(ModelloFormMisure(TitoloInLingua(m_db, m_lingua, "Unit\xE0 di misura")), pParent);
}

CString FormMisure::T(const char* testo) { return TraduciInLingua(m_db, m_lingua, testo); }

CString FormMisure::Campo(int n) const
{
    CString t;
    GetDlgItemText(ID_TXTMISURE + n, t);
    return t;
}

int FormMisure::VoceScelta() const { return static_cast<const CComboBox*>(GetDlgItem(ID_CBOVALUTA))->GetCurSel(); }

void FormMisure::AbilitaConferma(bool abilita) { GetDlgItem(ID_CONFERMA_MISURE)->EnableWindow(abilita ? TRUE : FALSE); }

// Rebuilds the list from m_voci. The box is not sorted, so an index in the list is also an index
// in m_voci. Passing -1 leaves nothing selected.
void FormMisure::MostraVoci(int selezionata)
{
    auto* lista = static_cast<CComboBox*>(GetDlgItem(ID_CBOVALUTA));
    lista->ResetContent();
    for (const CString& v : m_voci) lista->AddString(v);
    lista->SetCurSel(selezionata);
}

BOOL FormMisure::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Filling the edit fields sends change notices, which OnCambio ignores while this is set.
    // Without it, opening the window would count as an edit.
    m_apertura = true;
    // A regional separator that contains a comma selects ',', anything else '.'.
    // PreTranslateMessage accepts only this character in the factor fields.
    const CString decimale = Rifilato(InfoLocale(LOCALE_SDECIMAL));
    m_carattereDecimale = decimale.Find(',') >= 0 ? ',' : '.';
    if (!m_db.Aperto()) {
        MostraMessaggio("Missing " + m_parametri.Percorso("Testi") + "ZevTradU.mdb", kNomeComponente, MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    try {
        // Row 0 holds the system, row 1 the currency, and rows 2 to 4 the linear, area and volume
        // units. BottoneConferma writes them back in the same order.
        m_valoriRighe = LeggiRigheUnita(m_db, m_lingua);
    } catch (const ErroreDatabase& e) {
        MostraMessaggio(e.what(), kNomeComponente, MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Fewer rows than the five edited ones read as empty.
    if (m_valoriRighe.size() < 5) m_valoriRighe.resize(5);
    SetDlgItemText(ID_OPTSISTEMA, T("Sistema Metrico Decimale"));
    SetDlgItemText(ID_OPTSISTEMA + 1, T("Sistema Anglosassone"));
    SetDlgItemText(ID_OPTSISTEMA + 2, "USA");
    for (int i = 0; i < 3; ++i) SetDlgItemText(ID_CMDDEFAULT + i, T("Default"));
    SetDlgItemText(ID_LBLSIMBOLO, T("Simbolo"));
    SetDlgItemText(ID_LBLFATTORE, T("Fattore di Conversione"));
    SetDlgItemText(ID_LBLMISURE, T("Valuta"));
    SetDlgItemText(ID_LBLMISURE + 1, T("lineare"));
    SetDlgItemText(ID_LBLMISURE + 2, T("superfici"));
    SetDlgItemText(ID_LBLMISURE + 3, T("volume"));
    SetDlgItemText(ID_LBLMISURE + 4, "(" + T("per calcolo peso") + ")");
    SetDlgItemText(ID_FRMESEMPIO, T("Esempio"));
    CreaSpunta(m_spunta);
    CreaCroce(m_croce);
    CreaNuovaValuta(m_moneta);
    SendDlgItemMessage(ID_CONFERMA_MISURE, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_spunta.GetSafeHandle()));
    SendDlgItemMessage(ID_ESCI_MISURE, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_croce.GetSafeHandle()));
    SendDlgItemMessage(ID_CMDVALUTA, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_moneta.GetSafeHandle()));
    m_suggerimenti.Create(this);
    m_suggerimenti.AddTool(GetDlgItem(ID_CONFERMA_MISURE), T("Conferma"));
    m_suggerimenti.AddTool(GetDlgItem(ID_ESCI_MISURE), T("Esci"));
    // Columns of the currency items and of example lines 1-3 line up in a fixed-pitch face.
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier New");
    m_fontFisso.CreateFontIndirect(&lf);
    GetDlgItem(ID_CBOVALUTA)->SetFont(&m_fontFisso);
    for (int i = 1; i < 4; ++i) GetDlgItem(ID_LBLESEMPIO + i)->SetFont(&m_fontFisso);
    for (int r = 0; r < 3; ++r) {
        static_cast<CEdit*>(GetDlgItem(ID_TXTMISURE + 2 * r + 1))->SetLimitText(4);
        static_cast<CEdit*>(GetDlgItem(ID_TXTMISURE + 2 * r + 2))->SetLimitText(10);
    }
    // The order of these steps matters. The currency entries must be loaded before ScegliSistema,
    // which selects among them and fills the fields with defaults; the stored symbols and factors
    // then replace those defaults. The other way round, the defaults would hide what was stored.
    CaricaValuta();
    ScegliSistema(SistemaDaTesto(m_valoriRighe[0]));
    for (int r = 0; r < 3; ++r) {
        const ValoreUnita v = LeggiValoreUnita(m_valoriRighe[static_cast<size_t>(r) + 2]);
        SetDlgItemText(ID_TXTMISURE + 2 * r + 1, v.simbolo);
        SetDlgItemText(ID_TXTMISURE + 2 * r + 2, v.resto);
    }
    // The stored currency, found by its symbol alone.
    int scelta = 0;
    // Languages 1 to 16 use the slots 0 to 15 and any other number the last one: language 3 reads
    // slot 2, language 20 slot 15.
    const CString& propria = m_valutePerLingua[static_cast<size_t>(m_lingua >= 1 && m_lingua <= 16 ? m_lingua - 1 : 15)];
    // The first four characters are compared after trimming, and the first match wins. Without a
    // match the first entry is selected.
    for (size_t i = 0; i < m_voci.size(); ++i)
        if (Rifilato(m_voci[i].Left(4)) == Rifilato(propria.Left(4))) {
            scelta = static_cast<int>(i);
            break;
        }
    if (!m_voci.empty()) static_cast<CComboBox*>(GetDlgItem(ID_CBOVALUTA))->SetCurSel(scelta);
    AbilitaConferma(false);
    // Runs after the stored values are in place, because it reads the fields; the example lines
    // shown so far belong to the defaults.
    Ricalcola();
    m_apertura = false;
    return TRUE;
}

// Reads the currency texts of fifteen languages from a single row, then lets the free function of
// the same name work out the entries and the currency of each language.
void FormMisure::CaricaValuta()
{
    std::vector<CString> testi(15);
    // Null marks a language without a text. The pointers refer to elements of testi, which has its
    // full size from the start, so they stay valid.
    std::vector<const CString*> valori(15, nullptr);
    try {
        std::vector<CString> colonne;
        for (int l = 1; l <= 15; ++l) colonne.push_back(m_db.ColonnaLingua(l));
        CString scelta;
        // A missing column is selected as NULL to keep the positions: with columns A, none and C
        // the list is "A",NULL,"C", and result l still belongs to language l + 1.
        for (const CString& c : colonne) scelta += (scelta.IsEmpty() ? "" : ",") + (c.IsEmpty() ? CString("NULL") : "\"" + c + "\"");
        CIstruzione q(m_db.Handle(), "SELECT " + scelta + " FROM Testi WHERE Programma = ?1 AND Progressivo = ?2 ORDER BY rowid LIMIT 1");
        q.Testo(1, "PARAM").Testo(2, "02_VAL");
        if (q.Passo())
            for (int l = 0; l < 15; ++l)
                if (!q.Nulla(l)) {
                    testi[static_cast<size_t>(l)] = q.Colonna(l);
                    valori[static_cast<size_t>(l)] = &testi[static_cast<size_t>(l)];
                }
    } catch (const ErroreDatabase&) {
    }
    // This part also runs after a database error, with null for whatever was not read. The "::" is
    // needed, as the member of the same name would otherwise hide the free function.
    m_voci.clear();
    ::CaricaValuta(valori, m_voci, m_valutePerLingua);
    MostraVoci(m_voci.empty() ? -1 : 0);
}

// Replaces the currency selection, symbols, factors and examples with the predefined ones of a
// system, whatever was typed before. The radio buttons and m_sistemaCorrente are left to
// ScegliSistema.
void FormMisure::VisualizzaDefault(int indice)
{
    const int scelta = SelezionaValutaPredefinita(indice, m_voci);
    MostraVoci(scelta);
    const SistemaUnita& s = SistemaPredefinito(indice);
    for (int r = 0; r < 3; ++r) {
        SetDlgItemText(ID_TXTMISURE + 2 * r + 1, s.simboli[r]);
        SetDlgItemText(ID_TXTMISURE + 2 * r + 2, s.fattori[r]);
    }
    m_esempi = EsempiPredefiniti(indice, [this](const char* x) { return T(x); });
    for (int i = 0; i < 4; ++i) SetDlgItemText(ID_LBLESEMPIO + i, m_esempi[static_cast<size_t>(i)]);
}

// Works the examples out from the fields as they stand now. Systems 1 and 2 share one way of
// calculating, so both are passed as 1.
void FormMisure::Ricalcola()
{
    CString simboli[3], fattori[3];
    for (int r = 0; r < 3; ++r) {
        simboli[r] = Campo(2 * r + 1);
        fattori[r] = Campo(2 * r + 2);
    }
    // A factor the regional reading does not take leaves the examples as they are.
    if (!::Ricalcola(m_sistemaCorrente == 0 ? 0 : 1, simboli, fattori, [this](const char* x) { return T(x); }, m_esempi))
        return;
    for (int i = 1; i < 4; ++i) SetDlgItemText(ID_LBLESEMPIO + i, m_esempi[static_cast<size_t>(i)]);
}

// Shows the message of the free check function and lowers m_datiValidi. It does not raise the flag
// again, so the caller has to set it to true first.
void FormMisure::ControllaDati()
{
    CString simboli[3], fattori[3], valuta;
    for (int r = 0; r < 3; ++r) {
        simboli[r] = Campo(2 * r + 1);
        fattori[r] = Campo(2 * r + 2);
    }
    GetDlgItemText(ID_CBOVALUTA, valuta);
    const CString errore = ::ControllaDati(simboli, fattori, valuta, [this](const char* x) { return T(x); });
    if (errore.IsEmpty()) return;
    MostraMessaggio(errore);
    m_datiValidi = false;
}

void FormMisure::ScegliSistema(int indice)
{
    // An index out of range is pulled to the nearest system: -1 becomes 0 and 7 becomes 2.
    if (indice < 0 || indice > 2) indice = indice < 0 ? 0 : 2;
    CheckRadioButton(ID_OPTSISTEMA, ID_OPTSISTEMA + 2, ID_OPTSISTEMA + indice);
    m_sistemaCorrente = indice;
    VisualizzaDefault(indice);
    // Only the chosen system keeps its Default button enabled, so OnDefault restores the system
    // that is already selected.
    for (int i = 0; i < 3; ++i) GetDlgItem(ID_CMDDEFAULT + i)->EnableWindow(i == indice ? TRUE : FALSE);
}

void FormMisure::OnSistema(UINT id)
{
    ScegliSistema(static_cast<int>(id) - ID_OPTSISTEMA);
    AbilitaConferma(true);
}

void FormMisure::OnDefault(UINT id)
{
    CString titolo;
    GetWindowText(titolo);
    // "No" is the preselected answer, so a stray Enter does not discard the typed values.
    if (::MessageBox(m_hWnd, T("Ripristino dati originali") + "?", titolo, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    VisualizzaDefault(static_cast<int>(id) - ID_CMDDEFAULT);
    AbilitaConferma(true);
}

void FormMisure::OnCambio(UINT) { if (!m_apertura) AbilitaConferma(true); }

// Leaving a field refreshes the examples only when all three rows are complete. One factor that
// reads as 0 or one blank symbol keeps the old examples while the user is still typing.
void FormMisure::OnUscita(UINT)
{
    for (int r = 0; r < 3; ++r) {
        if (LeggiFattoreZero(Campo(2 * r + 2)) == 0) return;
        if (Rifilato(Campo(2 * r + 1)).IsEmpty()) return;
    }
    Ricalcola();
}

void FormMisure::OnValutaScelta() { AbilitaConferma(true); }

void FormMisure::OnValuta()
{
    FormValuta valuta(m_db, m_lingua, this);
    valuta.DoModal();
    // An empty symbol means that the currency window was cancelled, so the result of DoModal is
    // not needed.
    if (valuta.simboloValuta.IsEmpty()) return;
    // The new currency is stored at once, whatever becomes of this window.
    try {
        ScriviValuta(m_db, m_lingua, valuta.simboloValuta, valuta.descrizioneValuta);
    } catch (const ErroreDatabase& e) {
        MostraMessaggio(e.what(), kNomeComponente, MB_ICONSTOP);
    }
    // The new entry goes to the front, so index 0 selects it in the rebuilt list.
    m_voci.insert(m_voci.begin(), VoceValuta(valuta.simboloValuta, valuta.descrizioneValuta));
    MostraVoci(0);
    AbilitaConferma(true);
}

// Reached from the button and from Enter. It checks the fields, puts them into the five rows and
// writes those; the window closes only when the writing succeeds.
void FormMisure::BottoneConferma()
{
    // Must come before the check, which can only lower the flag.
    m_datiValidi = true;
    ControllaDati();
    if (!m_datiValidi) return;
    CString voce;
    GetDlgItemText(ID_CBOVALUTA, voce);
    m_valoriRighe[0].Format("%d", m_sistemaCorrente);
    // The currency is taken from the text of the selected entry, not from its index.
    m_valoriRighe[1] = ValoreDaVoceValuta(voce);
    for (int r = 0; r < 3; ++r)
        m_valoriRighe[static_cast<size_t>(r) + 2] = ComponiValoreUnita(Campo(2 * r + 1), Campo(2 * r + 2));
    CString titolo;
    GetWindowText(titolo);
    // This message only informs: it offers no choice, and the writing follows once it is closed.
    MostraMessaggio(T("Applico valori impostati a tutte le lingue") + " !!", titolo, MB_ICONINFORMATION);
    try {
        ScriviRigheUnita(m_db, m_valoriRighe);
    } catch (const ErroreDatabase& e) {
        MostraMessaggio(e.what(), kNomeComponente, MB_ICONSTOP);
        // After a failed write the window stays open with its fields, so the user can confirm
        // again.
        return;
    }
    EndDialog(IDOK);
}

// Sees the keys before the controls do. Returning TRUE drops a message, and that is how Enter and
// the unwanted characters are kept from the fields.
BOOL FormMisure::PreTranslateMessage(MSG* pMsg)
{
    if (m_suggerimenti.m_hWnd) m_suggerimenti.RelayEvent(pMsg);
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Once per key press, and only while there is something to confirm.
        if (GetDlgItem(ID_CONFERMA_MISURE)->IsWindowEnabled()) BottoneConferma();
        return TRUE;
    }
    if (pMsg->message == WM_CHAR) {
        const int id = ::GetDlgCtrlID(pMsg->hwnd);
        if (id >= ID_TXTMISURE + 1 && id <= ID_TXTMISURE + 6) {
            const char c = static_cast<char>(pMsg->wParam);
            // Dropped in symbol and factor fields alike.
            if (c == '\r' || c == '\'' || c == '|') return TRUE;
            // Even numbers are factors: field 4 is the area factor, field 3 the area symbol.
            const bool fattore = (id - ID_TXTMISURE) % 2 == 0;
            // Backspace arrives as a character as well, so it has to be let through or typed
            // digits could not be deleted.
            if (fattore && !((c >= '0' && c <= '9') || c == m_carattereDecimale || c == ' ' || c == '\b')) return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// The units window of the language chosen in the language window.
void FormLinguaApriMisure(Parametri& parametri, int lingua, CWnd* pParent)
{
    // The language may be one that is picked in the language window but not yet confirmed there.
    FormMisure finestra(parametri, lingua, pParent);
    finestra.DoModal();
}
