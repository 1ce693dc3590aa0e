// The parquet tooling dialog and its captions.
#include "cam/RegimiParquet.h"

#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DescrizioneValore.h"

namespace {

// Lets the user view and edit the parquet tooling values through a grid of eleven buttons, each
// captioned with its current numbers. The button id is the key throughout: one function turns an
// id into caption text, another opens the matching form and writes the result into the same value
// structure. The dialog is built from a template made in code, whose ids must agree with
// `kPulsantiRegimiParquet`. A click runs the edit and then rewrites captions, so the structure
// must be filled before the dialog opens.
const char* const kNomiFormeParquet[3] = {"Maschio", "Piatto", "Femmina"};
const UINT kIconeFormeParquet[3] = {1013, 1015, 1014};
const UINT kImmaginiFormeParquet[3] = {1010, 1006, 1008};
// Icons of the buttons after the shaped tools, in the order of kPulsantiRegimiParquet.
const UINT kIconeRegimiParquet[11] = {1013, 1015, 1014, 1016, 1017, 1018, 1019, 1021, 1022, 0, 1033};

CString NumeroParquet(double v) { return FormattaNumero(v, true); }

// Puts the translated name on the first line and the number on the second, which the buttons can
// show because they carry BS_MULTILINE.
CString ValoreSingoloParquet(const char* nome, double v)
{
    CString s;
    s.Format("%s\n%s", TraduciTesto(nome).GetString(), NumeroParquet(v).GetString());
    return s;
}

// The form works on the local `v`, so `valore` is written only after the user accepts.
bool RealeParquet(const char* etichetta, double& valore)
{
    CDescrizioneValore dialogo;
    double v = valore;
    if (!dialogo.ChiediReale(TraduciTesto(etichetta), 0, &v, TraduciTesto("Parquet"))) return false;
    valore = v;
    return true;
}

ModelloDialogo ModelloRegimiParquet()
{
    ModelloDialogo m = CreaModelloDialogo(1003, "Parquet", 330, 236, STILE_DIALOGO_MODALE);
    // The two headings start empty and are filled in `OnInitDialog`, because the second one
    // depends on `valori.spessore`.
    AggiungiVisibile(m, "Static", "", 1338, 7, 6, 316, 10, 0);
    AggiungiVisibile(m, "Static", "", 1339, 7, 17, 316, 10, 0);
    // Three columns of image buttons, the shaped tools on the first row.
    for (int i = 0; i < 11; ++i) {
        // Column is i % 3 and row is i / 3. The last button, i = 10, lands at x = 7 + 107 = 114
        // and y = 31 + 3 * 46 = 169; it ends at 211, just above OK and Annulla at 215.
        const int x = 7 + (i % 3) * 107, y = 31 + (i / 3) * 46;
        AggiungiVisibile(m, "Button", "", kPulsantiRegimiParquet[i], x, y, 102, 42,
                         WS_TABSTOP | BS_OWNERDRAW | BS_MULTILINE);
    }
    AggiungiVisibile(m, "Button", "OK", IDOK, 214, 215, 52, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 271, 215, 52, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

CString DidascaliaRegimiParquet(const ValoriRegimiParquet& v, int id)
{
    CString s;
    // The three shaped tools have consecutive ids, so the offset indexes both `forme` and the
    // names: 1022 gives 1, "Piatto".
    if (id >= 1021 && id <= 1023) {
        const FormaUtensileParquet& f = v.forme[id - 1021];
        s.Format("%s\nD:%s   Z:%s   F:%s   S:%s", TraduciTesto(kNomiFormeParquet[id - 1021]).GetString(),
                 NumeroParquet(f.D).GetString(), NumeroParquet(f.Z).GetString(), NumeroParquet(f.F).GetString(),
                 NumeroParquet(f.S).GetString());
        return s;
    }
    switch (id) {
    case 1024: return ValoreSingoloParquet("Sovramateriale", v.sovramateriale);
    case 1025:
        // \xB0 is the degree sign in the Windows Western code page, a single byte.
        s.Format("%s\nin:%s   out:%s   A:%s\xB0", TraduciTesto("Attacco").GetString(),
                 NumeroParquet(v.distanzaEntrata).GetString(), NumeroParquet(v.distanzaUscita).GetString(),
                 FormattaAngolo(v.angoloAttacco, false).GetString());
        return s;
    case 1026: return ValoreSingoloParquet("Z di lavoro", v.zLavoro);
    case 1027: return ValoreSingoloParquet("Z di sicurezza", v.zSicurezza);
    case 1028: return ValoreSingoloParquet("Incastro", v.incastro);
    case 1362: return ValoreSingoloParquet("Inclinazione Massima", v.inclinazioneMassima);
    case 1363:
        s.Format("%s\nD:%s   Z:%s   F:%s", TraduciTesto("Utensile piatto").GetString(),
                 NumeroParquet(v.piatto.D).GetString(), NumeroParquet(v.piatto.ZLavoro).GetString(),
                 NumeroParquet(v.piatto.F).GetString());
        return s;
    // Shares `v.piatto` with button 1363 but shows two other fields of it.
    case 1029:
        s.Format("%s\nD:%s   L:%s", TraduciTesto("Ripresa").GetString(),
                 NumeroParquet(v.piatto.distanzaAttacco).GetString(),
                 NumeroParquet(v.piatto.lunghezzaLavoro).GetString());
        return s;
    default: return s;
    }
}

// Every multi-value case follows one pattern: copy the fields into an array of doubles, let the
// form edit the array, and copy back only after it is accepted. The order of values, labels and
// copy-back must match, since position is the only link between them.
bool ModificaRegimiParquet(ValoriRegimiParquet& v, int id)
{
    if (id >= 1021 && id <= 1023) {
        const int n = id - 1021;
        FormaUtensileParquet& f = v.forme[n];
        double valori[4] = {f.D, f.Z, f.F, f.S};
        CString etichette[4];
        // The labels number the tools from 1, so id 1023 (n = 2) asks for "(D3)" and "(Z3)".
        etichette[0].Format("%s (D%i)", TraduciTesto("Diametro").GetString(), n + 1);
        etichette[1].Format("%s (Z%i)", TraduciTesto("riferimento").GetString(), n + 1);
        etichette[2] = TraduciTesto("Avanzamento (F)");
        etichette[3] = TraduciTesto("Rotazione (S)");
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto(kNomiFormeParquet[n]), 0, kImmaginiFormeParquet[n], etichette, valori, 4))
            return false;
        f.D = valori[0];
        f.Z = valori[1];
        // Feed and rotation are stored as float, so an entry keeps about seven significant digits:
        // 16777217 would come back as 16777216.
        f.F = static_cast<float>(valori[2]);
        f.S = static_cast<float>(valori[3]);
        return true;
    }
    switch (id) {
    case 1024: return RealeParquet("Sovramateriale", v.sovramateriale);
    case 1025: {
        double valori[3] = {v.distanzaEntrata, v.distanzaUscita, v.angoloAttacco};
        // This form takes its labels as string resource ids, not translated text, hence
        // `ChiediConId`.
        const UINT etichette[3] = {61693, 61694, 61544};
        CDescrizioneFinestra dialogo;
        if (!dialogo.ChiediConId(62696, 0, 929, etichette, valori, 3)) return false;
        v.distanzaEntrata = valori[0];
        v.distanzaUscita = valori[1];
        v.angoloAttacco = valori[2];
        return true;
    }
    case 1026: return RealeParquet("Z di lavoro", v.zLavoro);
    case 1027: return RealeParquet("Z di sicurezza", v.zSicurezza);
    case 1028: return RealeParquet("Incastro", v.incastro);
    case 1362: return RealeParquet("Inclinazione massima", v.inclinazioneMassima);
    case 1363: {
        UtensilePiattoParquet& p = v.piatto;
        // `ZLavoro` and `Z` are separate values: the second entry is the working depth shown in
        // the caption, the last is the Z listed with X and Y, which no caption shows.
        double valori[6] = {p.D, p.ZLavoro, p.F, p.X, p.Y, p.Z};
        const CString etichette[6] = {TraduciTesto("Diametro (D)"), TraduciTesto("Profondit{a} lavoro (Z)"),
                                      TraduciTesto("Avanzamento (F)"), "X", "Y", "Z"};
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto("Fresa"), 0, 0, etichette, valori, 6)) return false;
        p.D = valori[0];
        p.ZLavoro = valori[1];
        p.F = static_cast<float>(valori[2]);
        p.X = valori[3];
        p.Y = valori[4];
        p.Z = valori[5];
        return true;
    }
    case 1029: {
        UtensilePiattoParquet& p = v.piatto;
        double valori[2] = {p.distanzaAttacco, p.lunghezzaLavoro};
        const CString etichette[2] = {TraduciTesto("Distanza di attacco"), TraduciTesto("Lunghezza lavoro")};
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto("Ripresa"), 0, 0, etichette, valori, 2)) return false;
        p.distanzaAttacco = valori[0];
        p.lunghezzaLavoro = valori[1];
        return true;
    }
    // An unknown id reports no change, so `OnCommand` would leave the captions alone.
    default: return false;
    }
}

// `m_modelloInMemoria` points at a member of this same object, so the template lives as long as
// the dialog that uses it.
CDialogoRegimiParquet::CDialogoRegimiParquet(CWnd* pParent) : CDialogoBase(1003, pParent)
{
    m_modelloRegimi = ModelloRegimiParquet();
    m_modelloInMemoria = &m_modelloRegimi;
}

CDialogoRegimiParquet::~CDialogoRegimiParquet() = default;

// The base call comes first, then the translation, and only then the composed headings and
// captions, which are already translated when they are set.
BOOL CDialogoRegimiParquet::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    for (int i = 0; i < 11; ++i) {
        m_pulsanti[i].SubclassDlgItem(kPulsantiRegimiParquet[i], this);
        // An icon id of 0 means none: index 9, button 1363, shows text alone.
        if (kIconeRegimiParquet[i] != 0) m_pulsanti[i].ImpostaIcona(kIconeRegimiParquet[i], 32, 32);
    }
    CString testo;
    testo.Format("%s/%s", TraduciTesto("Forma utensile").GetString(), TraduciTesto("Assegnazione regimi").GetString());
    SetDlgItemText(1338, testo);
    testo.Format("(%s %s )", TraduciTesto("Spessore").GetString(), FormattaNumero(valori.spessore, true).GetString());
    SetDlgItemText(1339, testo);
    AggiornaPulsanti();
    return TRUE;
}

void CDialogoRegimiParquet::AggiornaPulsanti()
{
    for (int id : kPulsantiRegimiParquet)
        if (CWnd* w = GetDlgItem(id)) w->SetWindowText(DidascaliaRegimiParquet(valori, id));
}

// The range test comes first, so an index outside 0-2 opens no form and returns false. Only one
// caption is rewritten because the edit touches only `forme[forma]`.
bool CDialogoRegimiParquet::ModificaForma(int forma)
{
    if (forma < 0 || forma > 2 || !ModificaRegimiParquet(valori, 1021 + forma)) return false;
    if (CWnd* w = GetDlgItem(1021 + forma)) w->SetWindowText(DidascaliaRegimiParquet(valori, 1021 + forma));
    return true;
}

// Clicks on the eleven buttons are handled here; everything else, OK and Annulla included, goes to
// the base class.
BOOL CDialogoRegimiParquet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED)
        for (int pulsante : kPulsantiRegimiParquet)
            if (id == pulsante) {
                if (id >= 1021 && id <= 1023) ModificaForma(id - 1021);
                else if (ModificaRegimiParquet(valori, id)) AggiornaPulsanti();
                // Returned even when the form was cancelled: the click has been dealt with and
                // must not reach the base class.
                return TRUE;
            }
    return CDialogoBase::OnCommand(wParam, lParam);
}
