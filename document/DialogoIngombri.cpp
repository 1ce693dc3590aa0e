/*
 * Edits a list of named rectangles with their line style and print flags, and in a second, smaller
 * dialog the formulas of a single rectangle. Free functions hold the rules on names, sizes,
 * deletion, printer paper and the preview, and the dialogs call them. The list dialog works on a
 * copy: a selection fills the fields, a change in a field goes through the formulas into the copy,
 * and the list row and preview follow. Rows and array elements share the same index, which each
 * insertion and removal must keep. The caller's array is replaced only after OK.
 */
#include "document/DialogoIngombri.h"

#include <cmath>

#include "document/IngombriMultipli.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiApi.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/CostantiRisorse.h"
#include "platform/resources/ModelliRisorse.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Messaggi.h"
#include "platform/ui/Stampanti.h"
#include "ui/DescrizioneValore.h"
#include "platform/resources/ModelloInCodice.h"
#include "ui/controls/ComboSpessore.h"
#include "ui/controls/ComboStile.h"
#include "integration/Sfondo.h"

// When assigned, this hook takes the place of the Windows printer query in LeggiStampanteIngombri.
std::function<bool(StampanteIngombri&)> AgganciIngombri::leggiStampante;
std::function<void(CVantrelDoc&)> AgganciIngombri::clicDestroModificaIngombro;
std::function<void(CVantrelDoc&)> AgganciIngombri::riempiComboIngombri;

namespace {

const char* const kSezione = "IngombriMultipli";
// Identifies the timer that makes the selected rectangle blink; CaricaSelezione starts it and
// OnDestroy stops it.
constexpr UINT_PTR TIMER_ANTEPRIMA = 1;
constexpr int kLunghezzaNome = 255;

// Joins the translated word and a number, so "Ingombro" and 3 give "Ingombro 3" where the word is
// not translated.
CString Numerato(const char* testo, int numero)
{
    CString t;
    t.Format("%s %i", static_cast<const char*>(TraduciTesto(testo)), numero);
    return t;
}

// Evaluates one formula; its value text is the number or "???".
bool Valuta(const CString& testo, double& valore, CString& mostrato)
{
    // The result goes to a local first, so a formula that fails leaves valore with what the caller
    // had in it.
    double v = 0;
    if (!ValutaEspressione(testo, &v, false, SeparatoreDecimale())) {
        mostrato = "???";
        return false;
    }
    valore = v;
    mostrato = FormattaNumeroDecimali(v, -1, true, false);
    return true;
}

constexpr DWORD kCampo = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kValore = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kPulsante = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;

// Lays out four rows of label, formula field and read-only result, 18 units apart. campi and
// valori are parallel arrays in the order X, Y, width, height. With y0 = 44 the width row, i = 2,
// has its fields at 44 + 36 = 80.
void Geometria(ModelloDialogo& m, int x0, int y0, const int campi[4], const int valori[4])
{
    const char* etichette[4] = {"Posizione X", "Posizione Y", "Dimensione X", "Dimensione Y"};
    for (int i = 0; i < 4; ++i) {
        AggiungiVisibile(m, "Static", etichette[i], IDC_STATIC, x0, y0 + 2 + i * 18, 55, 8, 0);
        AggiungiVisibile(m, "Edit", "", campi[i], x0 + 58, y0 + i * 18, 70, 14, kCampo);
        AggiungiVisibile(m, "Edit", "", valori[i], x0 + 132, y0 + i * 18, 55, 14, kValore);
    }
}

ModelloDialogo ModelloIngombri()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_INGOMBRI, "Ingombri", 420, 280, STILE_DIALOGO_MODALE);
    // The list has no LBS_SORT style. Sorted rows would no longer match the positions in
    // m_ingombri.
    AggiungiVisibile(m, "ListBox", "", IDC_INGOMBRI_LISTA, 7, 7, 110, 150,
                     LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Nome", IDC_STATIC, 124, 4, 200, 28, BS_GROUPBOX);
    AggiungiVisibile(m, "Edit", "", IDC_INGOMBRI_NOME, 130, 14, 188, 14, kCampo);
    AggiungiVisibile(m, "Button", "Geometria", IDC_STATIC, 124, 34, 200, 84, BS_GROUPBOX);
    const int campi[4] = {IDC_INGOMBRI_X, IDC_INGOMBRI_Y, IDC_INGOMBRI_DX, IDC_INGOMBRI_DY};
    const int valori[4] = {IDC_INGOMBRI_VALORE_X, IDC_INGOMBRI_VALORE_Y, IDC_INGOMBRI_VALORE_DX, IDC_INGOMBRI_VALORE_DY};
    Geometria(m, 130, 44, campi, valori);
    AggiungiVisibile(m, "Button", "Stile", IDC_STATIC, 124, 120, 200, 62, BS_GROUPBOX);
    // Both combo boxes are owner-drawn; OnInitDialog attaches the classes that fill them.
    AggiungiVisibile(m, "ComboBox", "", IDC_INGOMBRI_STILE, 130, 130, 70, 80,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "ComboBox", "", IDC_INGOMBRI_SPESSORE, 204, 130, 50, 80,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    // SS_NOTIFY makes a static control report clicks. Without it the colour swatches would not
    // reach OnColore and OnColoreSfondo.
    AggiungiVisibile(m, "Static", "", IDC_INGOMBRI_COLORE, 260, 130, 24, 14, SS_SUNKEN | SS_NOTIFY);
    AggiungiVisibile(m, "Static", "", IDC_INGOMBRI_SFONDO, 290, 130, 24, 14, SS_SUNKEN | SS_NOTIFY);
    AggiungiVisibile(m, "Static", "", IDC_INGOMBRI_CAMPIONE, 130, 148, 188, 10, SS_SUNKEN);
    AggiungiVisibile(m, "Button", "Visibile", IDC_INGOMBRI_VISIBILE, 130, 162, 45, 10, kCheck);
    AggiungiVisibile(m, "Button", "Stampabile", IDC_INGOMBRI_STAMPABILE, 178, 162, 50, 10, kCheck);
    AggiungiVisibile(m, "Button", "Stampa crocini", IDC_INGOMBRI_CROCINI, 230, 162, 55, 10, kCheck);
    AggiungiVisibile(m, "Button", "Bloccato", IDC_INGOMBRI_BLOCCATO, 287, 162, 35, 10, kCheck);
    const struct
    {
        const char* testo;
        int id;
    } pulsanti[] = {{"Nuovo", IDC_INGOMBRI_NUOVO},       {"Cancella", IDC_INGOMBRI_CANCELLA},
                    {"Autoscala", IDC_INGOMBRI_AUTOSCALA}, {"Centra", IDC_INGOMBRI_CENTRA},
                    {"Stampante", IDC_INGOMBRI_STAMPANTE}, {"Imposta Stampante", IDC_INGOMBRI_IMPOSTA_STAMPANTE},
                    {"Multipli", IDC_INGOMBRI_MULTIPLI}};
    // The column starts at 7 and moves down 18 units a button, so the seventh one sits at 7 + 6 *
    // 18 = 115.
    int y = 7;
    for (const auto& p : pulsanti) {
        AggiungiVisibile(m, "Button", p.testo, p.id, 330, y, 83, 14, kPulsante);
        y += 18;
    }
    AggiungiVisibile(m, "Static", "", IDC_INGOMBRI_ANTEPRIMA, 7, 186, 406, 68, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "Conferma", IDOK, 7, 259, 60, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 353, 259, 60, 14, kPulsante);
    return m;
}

// Uses the same field identifiers as the list dialog, which lets Geometria and Valuta serve both.
// The identifiers do not clash because each dialog looks them up in its own window.
ModelloDialogo ModelloIngombro()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_INGOMBRO, "Ingombro", 260, 120, STILE_DIALOGO_MODALE);
    const int campi[4] = {IDC_INGOMBRI_X, IDC_INGOMBRI_Y, IDC_INGOMBRI_DX, IDC_INGOMBRI_DY};
    const int valori[4] = {IDC_INGOMBRI_VALORE_X, IDC_INGOMBRI_VALORE_Y, IDC_INGOMBRI_VALORE_DX, IDC_INGOMBRI_VALORE_DY};
    Geometria(m, 7, 7, campi, valori);
    AggiungiVisibile(m, "Button", "Visualizza l'ingombro disegno", IDC_INGOMBRO_VISUALIZZA, 7, 80, 150, 10, kCheck);
    AggiungiVisibile(m, "Button", "Automatico", IDC_INGOMBRO_AUTOMATICO, 200, 7, 53, 14, kPulsante);
    AggiungiVisibile(m, "Button", "Stampante", IDC_INGOMBRI_STAMPANTE, 200, 25, 53, 14, kPulsante);
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 99, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 203, 99, 50, 14, kPulsante);
    return m;
}

} // namespace

// ---- rules ----

StampanteIngombri LeggiStampanteIngombri()
{
    StampanteIngombri s;
    if (AgganciIngombri::leggiStampante) {
        // A hook that returns false may have filled part of s, so the result goes back to the
        // default state.
        if (!AgganciIngombri::leggiStampante(s)) s = StampanteIngombri();
        return s;
    }
    // Each early return from here on hands back s as constructed; presente is set only once a
    // usable paper size is known.
    CWinApp* app = AfxGetApp();
    PRINTDLG pd{};
    if (!app || !app->GetPrinterDeviceDefaults(&pd)) return s;
    DEVMODE dm{};
    if (!LeggiDevMode(pd.hDevMode, dm)) return s;
    // DEVMODE gives paper sizes in tenths of a millimetre. A4, 2100 by 2970, becomes 210 by 297,
    // and the integer division drops a fraction: 2159 gives 215.
    int larghezza = dm.dmPaperWidth / 10, altezza = dm.dmPaperLength / 10;
    // The driver's size describes the upright sheet, so landscape swaps the sides and A4 becomes
    // 297 by 210.
    if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(larghezza, altezza);
    // A driver may leave the size fields at zero, and a page without area cannot size a rectangle.
    if (larghezza <= 0 || altezza <= 0) return s;
    s.presente = true;
    s.larghezza = larghezza;
    s.altezza = altezza;
    // The form name is a fixed array that may fill up without a terminator. The extra zeroed byte
    // ends the string in that case.
    char nome[sizeof(dm.dmFormName) + 1] = {};
    std::memcpy(nome, dm.dmFormName, sizeof(dm.dmFormName));
    s.modulo = nome;
    return s;
}

CString NomeLimitiCampoLavoro()
{
    // Builds the reserved name that marks the work area limits. The entry is recognised by this
    // text alone, and the text depends on the current translation.
    return "## " + TraduciTesto("Limiti campo di lavoro") + " ##";
}

// Counts the entries other than the work area limits, so a list holding just those limits counts
// as 0. OnInitDialog then adds a first rectangle.
int ContaIngombriDisegno(const CArrayIngombri& ingombri)
{
    const CString limiti = NomeLimitiCampoLavoro();
    int conta = 0;
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i)
        if (ingombri[i].nome != limiti) ++conta;
    return conta;
}

// Chooses the text of a list row. An empty rectangle or an infinite one shows its state even if it
// has a name. A normal one shows its name, or its position from 1 if unnamed: index 0 gives
// "Ingombro 1".
CString TestoVoceIngombro(const CIngombro& ingombro, int indice)
{
    CString testo;
    if (ingombro.rettangolo.Vuoto())
        testo.Format("-%s-", static_cast<const char*>(TraduciTesto("Nuovo")));
    else if (ingombro.rettangolo.Infinito())
        testo.Format("### %s ###", static_cast<const char*>(TraduciTesto("Errore")));
    else
        testo = ingombro.nome;
    if (testo.IsEmpty()) testo = Numerato("Ingombro", indice + 1);
    return testo;
}

// Turns the corners into position and size, the form the fields use. An empty or infinite
// rectangle has no meaningful numbers, so its four geometry texts stay blank and only the name is
// carried over.
CampiIngombro CaricaCampiIngombro(const CIngombro& ingombro)
{
    CampiIngombro c;
    c.nome = ingombro.nome;
    const CQuadrotto& r = ingombro.rettangolo;
    if (!r.Vuoto() && !r.Infinito()) {
        c.x = FormattaNumero(r.xmin, true);
        c.y = FormattaNumero(r.ymin, true);
        c.dx = FormattaNumero(std::fabs(r.xmax - r.xmin), true);
        c.dy = FormattaNumero(std::fabs(r.ymax - r.ymin), true);
    }
    return c;
}

void ApplicaCampiIngombro(CIngombro& ingombro, const CampiIngombro& campi, CString valori[4])
{
    ingombro.nome = campi.nome;
    CQuadrotto& r = ingombro.rettangolo;
    double v = 0;
    // The position must come before the size, because the far edge is counted from the near one: x
    // = 10 and dx = 50 give 10 to 60. If x then becomes 20 while dx cannot be evaluated, the
    // result is 20 to 60.
    if (Valuta(campi.x, v, valori[0])) r.xmin = v;
    if (Valuta(campi.y, v, valori[1])) r.ymin = v;
    if (Valuta(campi.dx, v, valori[2])) r.xmax = r.xmin + v;
    if (Valuta(campi.dy, v, valori[3])) r.ymax = r.ymin + v;
}

// Removes one entry and returns the index to select next. An index out of range removes nothing
// and is returned as given.
int CancellaIngombro(CArrayIngombri& ingombri, int selezione)
{
    if (selezione < 0 || selezione >= ingombri.GetSize()) return selezione;
    ingombri.RemoveAt(selezione);
    const int ultimo = static_cast<int>(ingombri.GetSize()) - 1;
    // The entry that moves into the gap is selected, or the new last one. Of three entries,
    // removing 0 selects 0 and removing 2 selects 1; removing a lone entry gives -1.
    return selezione < ultimo ? selezione : ultimo;
}

// Takes over the drawing's rectangle and leaves name, style and flags alone.
void AutoscalaIngombro(CIngombro& ingombro, const CQuadrotto& disegno)
{
    ingombro.rettangolo = disegno;
}

void CentraIngombro(CIngombro& ingombro, const CQuadrotto& disegno)
{
    CQuadrotto& r = ingombro.rettangolo;
    // Width and height are taken before the edges are overwritten. A 100 by 50 rectangle on a
    // drawing centred at (200,100) becomes 150 to 250 and 75 to 125.
    const double w = r.xmax - r.xmin, h = r.ymax - r.ymin;
    const double cx = disegno.CentroX(), cy = disegno.CentroY();
    r.xmin = cx - w / 2;
    r.xmax = cx + w / 2;
    r.ymin = cy - h / 2;
    r.ymax = cy + h / 2;
}

// Describes paper and scale, with the larger number of the ratio on the side that suits it: 2
// reads 1:2 and 0.5 reads 2:1. The scale must be above zero, because the second form divides by
// it.
CString EtichettaStampante(const CString& modulo, double scala)
{
    CString t;
    const CString parola = TraduciTesto("Scala");
    if (scala >= 1)
        t.Format("%s %s 1:%s", static_cast<const char*>(modulo), static_cast<const char*>(parola),
                 static_cast<const char*>(FormattaNumeroDecimali(scala, -1, true, true)));
    else
        t.Format("%s %s %s:1", static_cast<const char*>(modulo), static_cast<const char*>(parola),
                 static_cast<const char*>(FormattaNumeroDecimali(1 / scala, -1, true, true)));
    return t;
}

// Puts the label in the name's first parentheses, so that repeated sizing replaces the old label
// instead of adding another. "Foglio (A4)" with label "A3" gives "Foglio (A3)", and "Foglio" gives
// "Foglio (A3)". A name that begins with "(" gets the label appended, since p1 must be above 0.
CString NomeConEtichetta(const CString& nome, const CString& etichetta)
{
    const int p1 = nome.Find('(');
    const int p2 = nome.Find(')');
    if (p1 > 0 && p2 > p1) return nome.Left(p1 + 1) + etichetta + nome.Mid(p2);
    CString t;
    t.Format("%s (%s)", static_cast<const char*>(nome), static_cast<const char*>(etichetta));
    return t;
}

bool DimensionaSuStampante(CIngombro& ingombro, const StampanteIngombri& stampante, double scala)
{
    // A scale of zero or below has no page size nor a label.
    if (!(scala > 0) || !std::isfinite(scala)) return false;
    CQuadrotto& r = ingombro.rettangolo;
    // The lower left corner stays and the far edges move. A 210 by 297 sheet at scale 2 covers 420
    // by 594 drawing units.
    r.xmax = r.xmin + stampante.larghezza * scala;
    r.ymax = r.ymin + stampante.altezza * scala;
    ingombro.nome = NomeConEtichetta(ingombro.nome, EtichettaStampante(stampante.modulo, scala));
    return true;
}

// Draws the drawing's outline and the numbered rectangles, fitted to client. lampeggio is the
// blink phase and affects the selected entry only. The device context gets its previous settings
// back at the end.
void DisegnaAnteprimaIngombri(CDC* dc, const CRect& client, const CArrayIngombri& ingombri,
                              const CQuadrotto& disegno, int selezione, bool lampeggio)
{
    CQuadrotto unione = disegno;
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) unione.Unisci(ingombri[i].rettangolo);
    // With nothing to fit, or an infinite extent, no scale can be worked out, so the area is
    // painted dark grey and the rest is skipped.
    if (unione.Vuoto() || unione.Infinito()) {
        dc->FillRect(&client, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        return;
    }
    DisegnaSfondo(dc, client, FALSE);
    CScala scala;
    // The scale covers the drawing together with the rectangles, so those lying outside the
    // drawing also appear.
    scala.ImpostaEstensione(unione);
    scala.ImpostaFinestra(client, TRUE);
    scala.CalcolaMarcatore(client);

    // The hollow brush keeps shapes drawn with the selected brush from being filled over the
    // preview.
    CGdiObject* pennello = dc->SelectStockObject(NULL_BRUSH);
    CFont font;
    font.CreateFont(10, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    CFont* fontPrima = dc->SelectObject(&font);
    const UINT allineamento = dc->SetTextAlign(TA_BASELINE | TA_CENTER);
    const COLORREF testo = dc->SetTextColor(static_cast<COLORREF>(LeggiProfiloIntero("Sfondo", "Principale", 0xFFFFFF)));
    const int modo = dc->SetBkMode(TRANSPARENT);
    {
        // The braces end the pen's life before the rectangles are drawn with their own styles.
        CPenna punteggiata(dc, 2, 1, 0x404040, 0x808080);
        double x1, y1, x2, y2;
        // The first point is the upper left corner on screen and the second the lower right, which
        // is why ymax goes with xmin.
        scala.MondoASchermo(disegno.xmin, disegno.ymax, &x1, &y1);
        scala.MondoASchermo(disegno.xmax, disegno.ymin, &x2, &y2);
        DisegnaLineaClippata(x1, y1, x2, y1, &client, dc);
        DisegnaLineaClippata(x2, y1, x2, y2, &client, dc);
        DisegnaLineaClippata(x2, y2, x1, y2, &client, dc);
        DisegnaLineaClippata(x1, y2, x1, y1, &client, dc);
    }
    const INT_PTR n = ingombri.GetSize();
    const bool valida = selezione >= 0 && selezione < n;
    for (INT_PTR i = 0; i < n; ++i) {
        const CIngombro& ing = ingombri[i];
        int cx = 0, cy = 0;
        scala.MondoASchermoIntero(ing.rettangolo.CentroX(), ing.rettangolo.CentroY(), &cx, &cy);
        CString numero;
        // The number is the list position from 1, so it leads back to the row in the list box.
        numero.Format("%i", static_cast<int>(i + 1));
        dc->TextOut(cx, cy, numero);
        // In the false phase the selected rectangle is left out here and drawn inverted after the
        // loop. With a single entry there is nothing to tell it apart from, so it is drawn
        // normally in both phases.
        if (!(i == selezione && !lampeggio && n > 1)) ing.Disegna(dc, scala, false);
    }
    if (!lampeggio && valida && n > 1) {
        // R2_NOT inverts the pixels underneath and ignores the pen colour, so the selection shows
        // on dark and light backgrounds alike. Drawing it last lets it act on the finished
        // picture.
        const int rop = dc->SetROP2(R2_NOT);
        ingombri[selezione].Disegna(dc, scala, false);
        dc->SetROP2(rop);
    }
    dc->SetBkMode(modo);
    dc->SetTextColor(testo);
    dc->SetTextAlign(allineamento);
    // The local font must leave the device context before its destructor deletes it, because GDI
    // does not delete a selected font.
    dc->SelectObject(fontPrima);
    if (pennello) dc->SelectObject(pennello);
}

double LeggiScalaStampante()
{
    const double scala = TestoInNumero(LeggiProfiloStringa(kSezione, "ScalaStampante", "1.0"));
    // A value too close to zero, or not finite, falls back to 1. A negative one such as -2 passes
    // here and is refused later by DimensionaSuStampante.
    return std::fabs(scala) < 0.0002 || !std::isfinite(scala) ? 1.0 : scala;
}

void ScriviScalaStampante(double scala)
{
    CString testo;
    // %f keeps six decimals, so 0.5 is stored as "0.500000".
    testo.Format("%f", scala);
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString(kSezione, "ScalaStampante", testo);
}

// ---- extents dialog ----

BEGIN_MESSAGE_MAP(CDialogoIngombri, CDialogoBase)
    ON_LBN_SELCHANGE(IDC_INGOMBRI_LISTA, OnSelezione)
    ON_EN_CHANGE(IDC_INGOMBRI_NOME, OnCambioCampo)
    ON_EN_CHANGE(IDC_INGOMBRI_X, OnCambioCampo)
    ON_EN_CHANGE(IDC_INGOMBRI_Y, OnCambioCampo)
    ON_EN_CHANGE(IDC_INGOMBRI_DX, OnCambioCampo)
    ON_EN_CHANGE(IDC_INGOMBRI_DY, OnCambioCampo)
    ON_BN_CLICKED(IDC_INGOMBRI_NUOVO, OnNuovo)
    ON_BN_CLICKED(IDC_INGOMBRI_CANCELLA, OnCancella)
    ON_BN_CLICKED(IDC_INGOMBRI_AUTOSCALA, OnAutoscala)
    ON_BN_CLICKED(IDC_INGOMBRI_CENTRA, OnCentra)
    ON_BN_CLICKED(IDC_INGOMBRI_STAMPANTE, OnStampante)
    ON_BN_CLICKED(IDC_INGOMBRI_IMPOSTA_STAMPANTE, OnImpostaStampante)
    ON_BN_CLICKED(IDC_INGOMBRI_MULTIPLI, OnMultipli)
    ON_BN_CLICKED(IDC_INGOMBRI_VISIBILE, OnVisibile)
    ON_BN_CLICKED(IDC_INGOMBRI_STAMPABILE, OnStampabile)
    ON_BN_CLICKED(IDC_INGOMBRI_CROCINI, OnCrocini)
    ON_BN_CLICKED(IDC_INGOMBRI_BLOCCATO, OnBloccato)
    ON_CBN_SELCHANGE(IDC_INGOMBRI_STILE, OnStile)
    ON_CBN_SELCHANGE(IDC_INGOMBRI_SPESSORE, OnSpessore)
    ON_STN_CLICKED(IDC_INGOMBRI_COLORE, OnColore)
    ON_STN_CLICKED(IDC_INGOMBRI_SFONDO, OnColoreSfondo)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogoIngombri::CDialogoIngombri(CWnd* pParent) : CDialogoBase(IDD_INGOMBRI, pParent)
{
    InitModalIndirect(ModelloIngombri(), pParent);
}

// Frees the control wrappers that OnInitDialog allocated.
CDialogoIngombri::~CDialogoIngombri()
{
    delete m_pLista;
    delete m_pStile;
    delete m_pSpessore;
}

// Runs the dialog on copies of the caller's data. After any result other than IDOK, ingombri and
// corrente are as they were. A non-null nuovo makes the dialog open with a further entry that has
// that rectangle.
INT_PTR CDialogoIngombri::Esegui(CArrayIngombri& ingombri, int& corrente, const CQuadrotto& disegno,
                                 const CQuadrotto* nuovo)
{
    m_ingombri.RemoveAll();
    for (INT_PTR i = 0; i < ingombri.GetSize(); ++i) m_ingombri.Add(ingombri[i]);
    m_disegno = disegno;
    m_bNuovo = nuovo != nullptr;
    if (nuovo) m_nuovo = *nuovo;
    m_nSelezione = corrente;
    // The last scale accepted with OK is offered again, and it is saved only after another OK.
    m_dScalaStampante = LeggiScalaStampante();
    const INT_PTR risultato = CDialogoBase::DoModal();
    if (risultato == IDOK) {
        ScriviScalaStampante(m_dScalaStampante);
        ingombri.RemoveAll();
        for (INT_PTR i = 0; i < m_ingombri.GetSize(); ++i) ingombri.Add(m_ingombri[i]);
        corrente = m_nSelezione;
    }
    return risultato;
}

BOOL CDialogoIngombri::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    m_pLista = new CListBox;
    m_pLista->SubclassDlgItem(IDC_INGOMBRI_LISTA, this);
    m_pStile = new CComboStile;
    m_pStile->SubclassDlgItem(IDC_INGOMBRI_STILE, this);
    // Riempi comes after the subclassing, since the wrapper needs its window before it can add
    // entries.
    m_pStile->Riempi();
    m_pSpessore = new CComboSpessore;
    m_pSpessore->SubclassDlgItem(IDC_INGOMBRI_SPESSORE, this);
    m_pSpessore->Riempi();
    SendDlgItemMessage(IDC_INGOMBRI_NOME, EM_LIMITTEXT, kLunghezzaNome);
    TraduciDialogo(this);

    // m_bCaricamento marks changes made by the program, so that the field and combo handlers do
    // not take them for the user's.
    m_bCaricamento = true;
    for (int i = 0; i < static_cast<int>(m_ingombri.GetSize()); ++i) AggiungiVoce(i);
    // A starting index outside the array becomes no selection.
    if (m_nSelezione >= 0 && m_nSelezione < m_ingombri.GetSize())
        m_pLista->SetCurSel(m_nSelezione);
    else
        m_nSelezione = -1;
    m_bCaricamento = false;
    if (CWnd* anteprima = GetDlgItem(IDC_INGOMBRI_ANTEPRIMA)) {
        anteprima->GetClientRect(&m_rcAnteprima);
        CClientDC dc(anteprima);
        // The preview is composed in memory. m_pBitmapPrecedente is set only when both the device
        // context and the bitmap exist, and DisegnaAnteprima takes it as the sign that it can
        // draw.
        if (m_dcAnteprima.CreateCompatibleDC(&dc) &&
            m_bmpAnteprima.CreateCompatibleBitmap(&dc, m_rcAnteprima.Width(), m_rcAnteprima.Height()))
            m_pBitmapPrecedente = m_dcAnteprima.SelectObject(&m_bmpAnteprima);
    }
    // OK starts disabled and Modificato enables it. Loading a selected entry also gets there,
    // through OnCambioCampo.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    // Must come before the first CaricaSelezione, which enables the printer buttons according to
    // m_stampante.
    m_stampante = LeggiStampanteIngombri();

    if (m_bNuovo) {
        // Adds the caller's rectangle and puts the cursor in the width field. FALSE tells Windows
        // that the focus has already been set.
        Nuovo(&m_nuovo);
        GotoDlgCtrl(GetDlgItem(IDC_INGOMBRI_DX));
        return FALSE;
    }
    if (ContaIngombriDisegno(m_ingombri) > 0) {
        CaricaSelezione();
        DisegnaAnteprima();
        return TRUE;
    }
    // With no entry besides the work area limits, the user gets a first one to fill in. The name
    // is numbered 1 even if the limits occupy row 0.
    CIngombro ingombro;
    ingombro.nome = Numerato("Ingombro", 1);
    const int indice = static_cast<int>(m_ingombri.Add(ingombro));
    AggiungiVoce(indice);
    m_pLista->SetCurSel(indice);
    CaricaSelezione();
    DisegnaAnteprima();
    Modificato();
    GotoDlgCtrl(GetDlgItem(IDC_INGOMBRI_DX));
    return FALSE;
}

void CDialogoIngombri::AggiungiVoce(int indice)
{
    m_pLista->AddString(TestoVoceIngombro(m_ingombri[indice], indice));
}

void CDialogoIngombri::AggiornaVoce(int indice)
{
    // The check comes first because the row and the array element are addressed by the same index.
    if (indice < 0 || indice >= m_ingombri.GetSize()) return;
    // A list box has no message for changing a row's text, so the row is removed and inserted
    // again at the same place. The removal drops the selection, hence SetCurSel, which sends no
    // LBN_SELCHANGE and so does not start another load.
    m_pLista->DeleteString(static_cast<UINT>(indice));
    m_pLista->InsertString(indice, TestoVoceIngombro(m_ingombri[indice], indice));
    m_pLista->SetCurSel(indice);
}

// Brings the controls in line with the row selected in the list box. The list box is the source of
// m_nSelezione here, so callers set its selection first.
void CDialogoIngombri::CaricaSelezione()
{
    m_nSelezione = m_pLista->GetCurSel();
    if (m_nSelezione >= m_ingombri.GetSize()) m_nSelezione = -1;
    const bool sel = m_nSelezione >= 0;
    const CIngombro* ing = sel ? &m_ingombri[m_nSelezione] : nullptr;
    const bool bloccato = ing && ing->IsBloccato();
    auto abilita = [this](int id, bool si) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
    };
    // A locked entry keeps its name and geometry from being typed over, while style, thickness and
    // the visible and printable flags stay open.
    for (int id : {IDC_INGOMBRI_NOME, IDC_INGOMBRI_X, IDC_INGOMBRI_Y, IDC_INGOMBRI_DX, IDC_INGOMBRI_DY,
                   IDC_INGOMBRI_VALORE_X, IDC_INGOMBRI_VALORE_Y, IDC_INGOMBRI_VALORE_DX, IDC_INGOMBRI_VALORE_DY})
        abilita(id, sel && !bloccato);
    for (int id : {IDC_INGOMBRI_STILE, IDC_INGOMBRI_SPESSORE, IDC_INGOMBRI_VISIBILE, IDC_INGOMBRI_STAMPABILE})
        abilita(id, sel);
    // Fitting and centring need a drawing with an extent to work from.
    abilita(IDC_INGOMBRI_AUTOSCALA, sel && !m_disegno.Vuoto());
    abilita(IDC_INGOMBRI_CENTRA, sel && !m_disegno.Vuoto());
    abilita(IDC_INGOMBRI_STAMPANTE, sel && m_stampante.presente);
    abilita(IDC_INGOMBRI_MULTIPLI, m_stampante.presente);
    abilita(IDC_INGOMBRI_CANCELLA, sel && !bloccato);
    // Crosses are a detail of printing, so the box is available only for a printable entry.
    abilita(IDC_INGOMBRI_CROCINI, ing && ing->IsStampabile());
    // A new selection starts in the inverted phase and shows at once. Restarting the timer gives
    // that phase its full 350 milliseconds.
    m_bLampeggio = false;
    KillTimer(TIMER_ANTEPRIMA);
    SetTimer(TIMER_ANTEPRIMA, 350);

    // Setting the text of an edit field sends EN_CHANGE. Without this guard, the first field
    // filled would write the still unfilled ones into the entry.
    m_bCaricamento = true;
    if (ing) {
        const CampiIngombro c = CaricaCampiIngombro(*ing);
        SetDlgItemText(IDC_INGOMBRI_NOME, c.nome);
        SetDlgItemText(IDC_INGOMBRI_X, c.x);
        SetDlgItemText(IDC_INGOMBRI_Y, c.y);
        SetDlgItemText(IDC_INGOMBRI_DX, c.dx);
        SetDlgItemText(IDC_INGOMBRI_DY, c.dy);
        CheckDlgButton(IDC_INGOMBRI_VISIBILE, (ing->flag & INGOMBRO_VISIBILE) ? 1 : 0);
        CheckDlgButton(IDC_INGOMBRI_STAMPABILE, (ing->flag & INGOMBRO_STAMPABILE) ? 1 : 0);
        CheckDlgButton(IDC_INGOMBRI_CROCINI, (ing->flag & INGOMBRO_STAMPA_CROCINI) ? 1 : 0);
        CheckDlgButton(IDC_INGOMBRI_BLOCCATO, (ing->flag & INGOMBRO_BLOCCATO) ? 1 : 0);
        m_pSpessore->Seleziona(ing->spessore);
        m_pStile->Seleziona(ing->stile);
        m_bCaricamento = false;
        // Called once by hand after the fields are complete, to evaluate the formulas and fill the
        // result fields. It also writes the formatted numbers back into the entry.
        OnCambioCampo();
    } else {
        for (int id : {IDC_INGOMBRI_NOME, IDC_INGOMBRI_X, IDC_INGOMBRI_Y, IDC_INGOMBRI_DX, IDC_INGOMBRI_DY,
                       IDC_INGOMBRI_VALORE_X, IDC_INGOMBRI_VALORE_Y, IDC_INGOMBRI_VALORE_DX, IDC_INGOMBRI_VALORE_DY})
            SetDlgItemText(id, "");
        for (int id : {IDC_INGOMBRI_VISIBILE, IDC_INGOMBRI_STAMPABILE, IDC_INGOMBRI_CROCINI, IDC_INGOMBRI_BLOCCATO})
            CheckDlgButton(id, 0);
        m_pStile->SetCurSel(-1);
        m_pSpessore->SetCurSel(-1);
        m_bCaricamento = false;
    }
    DisegnaCampioni();
}

// Carries the fields into the selected entry, then refreshes results, row and preview. It
// evaluates all four formulas at each change, because a new position also moves the far edge.
void CDialogoIngombri::OnCambioCampo()
{
    // Leaves when the program itself is filling the fields or nothing is selected.
    if (m_bCaricamento || m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    CampiIngombro c;
    GetDlgItemText(IDC_INGOMBRI_NOME, c.nome);
    GetDlgItemText(IDC_INGOMBRI_X, c.x);
    GetDlgItemText(IDC_INGOMBRI_Y, c.y);
    GetDlgItemText(IDC_INGOMBRI_DX, c.dx);
    GetDlgItemText(IDC_INGOMBRI_DY, c.dy);
    CString valori[4];
    ApplicaCampiIngombro(m_ingombri[m_nSelezione], c, valori);
    m_bCaricamento = true;
    SetDlgItemText(IDC_INGOMBRI_VALORE_X, valori[0]);
    SetDlgItemText(IDC_INGOMBRI_VALORE_Y, valori[1]);
    SetDlgItemText(IDC_INGOMBRI_VALORE_DX, valori[2]);
    SetDlgItemText(IDC_INGOMBRI_VALORE_DY, valori[3]);
    m_bCaricamento = false;
    AggiornaVoce(m_nSelezione);
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnSelezione()
{
    CaricaSelezione();
    DisegnaAnteprima();
}

// Marks that there is something to confirm by enabling OK; it is not disabled again while the
// dialog is open.
void CDialogoIngombri::Modificato()
{
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
}

// Appends an entry and makes it the selected one. The row must exist and be selected before
// CaricaSelezione, which asks the list box for the index.
void CDialogoIngombri::Nuovo(const CQuadrotto* rettangolo)
{
    CIngombro ingombro;
    if (rettangolo) ingombro.rettangolo = *rettangolo;
    const int indice = static_cast<int>(m_ingombri.Add(ingombro));
    AggiungiVoce(indice);
    m_pLista->SetCurSel(indice);
    CaricaSelezione();
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnNuovo()
{
    Nuovo(nullptr);
    // An entry without a rectangle starts from its position, so the cursor goes to X.
    GotoDlgCtrl(GetDlgItem(IDC_INGOMBRI_X));
}

void CDialogoIngombri::OnCancella()
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    // The button is already disabled for a locked entry; the check keeps the rule here too.
    if (m_ingombri[m_nSelezione].IsBloccato()) return;
    const int vecchia = m_nSelezione;
    // The array shrinks first, and the row is then removed at the old index, so both are aligned
    // again before the texts are rebuilt.
    const int nuova = CancellaIngombro(m_ingombri, vecchia);
    m_pLista->DeleteString(static_cast<UINT>(vecchia));
    // Entries numbered by position shift with the extents after the removed one.
    for (int i = vecchia; i < static_cast<int>(m_ingombri.GetSize()); ++i) {
        m_pLista->DeleteString(static_cast<UINT>(i));
        m_pLista->InsertString(i, TestoVoceIngombro(m_ingombri[i], i));
    }
    // nuova is -1 when the list is empty, which clears the selection and makes CaricaSelezione
    // blank the fields.
    m_pLista->SetCurSel(nuova);
    CaricaSelezione();
    DisegnaAnteprima();
    Modificato();
}

// Common ending for commands that alter the rectangle directly rather than through the fields.
// AggiornaVoce selects the row again before CaricaSelezione reads the selection; the other way
// round, the fields could lose their entry.
void CDialogoIngombri::SelezioneRidimensionata()
{
    AggiornaVoce(m_nSelezione);
    CaricaSelezione();
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnAutoscala()
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    AutoscalaIngombro(m_ingombri[m_nSelezione], m_disegno);
    SelezioneRidimensionata();
}

void CDialogoIngombri::OnCentra()
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    CentraIngombro(m_ingombri[m_nSelezione], m_disegno);
    SelezioneRidimensionata();
}

void CDialogoIngombri::OnStampante()
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    CDescrizioneValore valore(this);
    // The question works on a local copy, so cancelling or an unusable scale leaves the remembered
    // one unchanged.
    double scala = m_dScalaStampante;
    if (!valore.ChiediReale(TraduciTesto("Scala (1:n)"), 0, &scala, TraduciTesto("Stampante"))) return;
    // Read again because the default printer or its paper may have changed since the dialog
    // opened, for instance through the printer setup button.
    m_stampante = LeggiStampanteIngombri();
    // DimensionaSuStampante changes the entry only when it succeeds, so after the beep nothing
    // needs undoing.
    if (!m_stampante.presente || !DimensionaSuStampante(m_ingombri[m_nSelezione], m_stampante, scala)) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    m_dScalaStampante = scala;
    SelezioneRidimensionata();
}

void CDialogoIngombri::OnImpostaStampante()
{
    // The chosen printer is not read here; OnStampante and OnMultipli read it when they run.
    if (CWinApp* app = AfxGetApp()) app->OnFilePrintSetup();
}

// Adds a grid of page-sized rectangles set up in a further dialog, which receives the drawing's
// extent and the paper size. The current list is either replaced or extended.
void CDialogoIngombri::OnMultipli()
{
    m_stampante = LeggiStampanteIngombri();
    if (!m_stampante.presente) return;
    CDialogoIngombriMultipli multipli(this);
    multipli.m_disegno = m_disegno;
    multipli.m_nPaginaX = m_stampante.larghezza;
    multipli.m_nPaginaY = m_stampante.altezza;
    if (multipli.DoModal() != IDOK || !multipli.m_bValida) return;
    // Yes empties the list first, No appends to it, and Cancel drops the grid just set up.
    const int risposta = MessaggioDaId(62927, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (risposta == IDCANCEL) return;
    if (risposta == IDYES) {
        m_ingombri.RemoveAll();
        m_pLista->ResetContent();
        // The emptied list box has no selection, so this sets m_nSelezione to -1 before new
        // entries arrive. An old index would otherwise point at an unrelated rectangle.
        CaricaSelezione();
        DisegnaAnteprima();
    }
    // Remembers where the new entries begin, so that rows are added for those alone. With two
    // entries kept and four added, the rows added are 2 to 5.
    const int primo = static_cast<int>(m_ingombri.GetSize());
    AggiungiGrigliaIngombri(m_ingombri, multipli.m_griglia);
    m_bCaricamento = true;
    for (int i = primo; i < static_cast<int>(m_ingombri.GetSize()); ++i) AggiungiVoce(i);
    if (m_nSelezione >= 0) m_pLista->SetCurSel(m_nSelezione);
    m_bCaricamento = false;
    Modificato();
}

// Flips one flag of the selected entry. The check boxes are then set again from the flag, so the
// entry and not the control decides what is shown.
void CDialogoIngombri::CambiaFlag(WORD bit)
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    m_ingombri[m_nSelezione].flag ^= bit;
    // A full reload is needed because locking changes which fields are enabled and printability
    // decides whether crosses are available.
    CaricaSelezione();
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnVisibile() { CambiaFlag(INGOMBRO_VISIBILE); }
void CDialogoIngombri::OnStampabile() { CambiaFlag(INGOMBRO_STAMPABILE); }
void CDialogoIngombri::OnCrocini() { CambiaFlag(INGOMBRO_STAMPA_CROCINI); }
void CDialogoIngombri::OnBloccato() { CambiaFlag(INGOMBRO_BLOCCATO); }

void CDialogoIngombri::OnStile()
{
    if (m_bCaricamento || m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    const int stile = m_pStile->Stile();
    // A negative style means that the combo box has none to give, and the entry keeps its own.
    if (stile < 0) return;
    m_ingombri[m_nSelezione].stile = stile;
    DisegnaCampioni();
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnSpessore()
{
    if (m_bCaricamento || m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    const int spessore = m_pSpessore->Spessore();
    // Only a thickness of 1 or more is accepted.
    if (spessore < 1) return;
    m_ingombri[m_nSelezione].spessore = spessore;
    DisegnaCampioni();
    DisegnaAnteprima();
    Modificato();
}

// Serves both swatches; the pointer to member says which of the entry's two colours is edited.
void CDialogoIngombri::ScegliColore(COLORREF CIngombro::*quale)
{
    if (m_nSelezione < 0 || m_nSelezione >= m_ingombri.GetSize()) return;
    // This is a reference into m_ingombri, held while the colour dialog is open. The array must
    // not change size in that time; the blink timer, which may still fire, only redraws.
    COLORREF& colore = m_ingombri[m_nSelezione].*quale;
    CColorDialog dlg(colore, CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK) return;
    colore = dlg.GetColor();
    DisegnaCampioni();
    DisegnaAnteprima();
    Modificato();
}

void CDialogoIngombri::OnColore() { ScegliColore(&CIngombro::colore); }

void CDialogoIngombri::OnColoreSfondo() { ScegliColore(&CIngombro::coloreSfondo); }

void CDialogoIngombri::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_ANTEPRIMA) {
        // Each tick switches between the normal and the inverted drawing of the selected entry.
        m_bLampeggio = !m_bLampeggio;
        DisegnaAnteprima();
        return;
    }
    CDialogoBase::OnTimer(nIDEvent);
}

void CDialogoIngombri::DisegnaAnteprima()
{
    CWnd* anteprima = GetDlgItem(IDC_INGOMBRI_ANTEPRIMA);
    // Without the memory bitmap there is nothing to compose on, and after OnDestroy this test also
    // stops further drawing.
    if (!anteprima || !m_pBitmapPrecedente) return;
    // The picture is finished off screen and copied in one go, so the blinking does not flicker.
    DisegnaAnteprimaIngombri(&m_dcAnteprima, m_rcAnteprima, m_ingombri, m_disegno, m_nSelezione, m_bLampeggio);
    CClientDC dc(anteprima);
    dc.BitBlt(0, 0, m_rcAnteprima.Width(), m_rcAnteprima.Height(), &m_dcAnteprima, 0, 0, SRCCOPY);
}

// Paints the two colour swatches and the sample line straight onto their controls. Windows does
// not keep such drawing, so OnPaint repeats it.
void CDialogoIngombri::DisegnaCampioni()
{
    const bool sel = m_nSelezione >= 0 && m_nSelezione < m_ingombri.GetSize();
    CWnd* colore = GetDlgItem(IDC_INGOMBRI_COLORE);
    CWnd* sfondo = GetDlgItem(IDC_INGOMBRI_SFONDO);
    CWnd* campione = GetDlgItem(IDC_INGOMBRI_CAMPIONE);
    // With no selection the background swatch is made visible again, in case the last entry had
    // hidden it.
    if (!sel) {
        if (sfondo) sfondo->ShowWindow(SW_SHOW);
        return;
    }
    const CIngombro& ing = m_ingombri[m_nSelezione];
    CRect r;
    if (colore) {
        colore->GetClientRect(&r);
        CClientDC dc(colore);
        dc.FillSolidRect(&r, ing.colore);
    }
    if (sfondo) {
        // The second colour fills the gaps of a line, so its swatch is hidden for style 0.
        sfondo->ShowWindow(ing.stile != 0 ? SW_SHOW : SW_HIDE);
        if (ing.stile != 0) {
            sfondo->GetClientRect(&r);
            CClientDC dc(sfondo);
            dc.FillSolidRect(&r, ing.coloreSfondo);
        }
    }
    if (campione) {
        campione->GetClientRect(&r);
        CClientDC dc(campione);
        dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        HPEN penna = CreaPennaStile(ing.stile, ing.spessore, ing.colore);
        HGDIOBJ prima = penna ? dc.SelectObject(penna) : nullptr;
        dc.SetBkColor(ing.coloreSfondo);
        // OPAQUE makes GDI fill the gaps of a broken line with the background colour set just
        // above.
        dc.SetBkMode(OPAQUE);
        // The line is inset by its thickness at both ends: at thickness 5 in a width of 200 it
        // runs from 5 to 195.
        dc.MoveTo(ing.spessore, r.Height() / 2);
        dc.LineTo(r.Width() - ing.spessore, r.Height() / 2);
        if (penna) {
            // The pen has to leave the device context before DeleteObject, which fails on a
            // selected pen.
            dc.SelectObject(prima);
            DeleteObject(penna);
        }
    }
}

void CDialogoIngombri::OnPaint()
{
    // The standard handling goes first: it validates the window, without which WM_PAINT would keep
    // coming. The samples and preview are then drawn on top.
    Default();
    DisegnaCampioni();
    DisegnaAnteprima();
}

// Undoes what needs the window or the memory device context while both still exist.
void CDialogoIngombri::OnDestroy()
{
    KillTimer(TIMER_ANTEPRIMA);
    if (m_pBitmapPrecedente) {
        // Putting the original bitmap back frees m_bmpAnteprima from the device context, so that
        // both can be deleted properly.
        m_dcAnteprima.SelectObject(m_pBitmapPrecedente);
        m_pBitmapPrecedente = nullptr;
    }
    CDialogoBase::OnDestroy();
}

void CDialogoIngombri::OnOK()
{
    CString nome;
    GetDlgItemText(IDC_INGOMBRI_NOME, nome);
    // A name above 255 characters keeps the dialog open. The edits themselves are already in
    // m_ingombri, and Esegui copies them out after IDOK.
    if (nome.GetLength() > kLunghezzaNome) return;
    EndDialog(IDOK);
}

// ---- single extent ----

BEGIN_MESSAGE_MAP(CDialogoIngombro, CDialogoBase)
    ON_EN_CHANGE(IDC_INGOMBRI_X, OnCambio)
    ON_EN_CHANGE(IDC_INGOMBRI_Y, OnCambio)
    ON_EN_CHANGE(IDC_INGOMBRI_DX, OnCambio)
    ON_EN_CHANGE(IDC_INGOMBRI_DY, OnCambio)
    ON_BN_CLICKED(IDC_INGOMBRO_AUTOMATICO, OnAutomatico)
    ON_BN_CLICKED(IDC_INGOMBRI_STAMPANTE, OnStampante)
END_MESSAGE_MAP()

CDialogoIngombro::CDialogoIngombro(CWnd* pParent) : CDialogoBase(IDD_INGOMBRO, pParent)
{
    InitModalIndirect(ModelloIngombro(), pParent);
}

BOOL CDialogoIngombro::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    TraduciDialogo(this);
    // A button is available if the caller supplied a size other than zero in at least one
    // direction.
    if (CWnd* w = GetDlgItem(IDC_INGOMBRO_AUTOMATICO)) w->EnableWindow(m_dAutoDX != 0 || m_dAutoDY != 0);
    if (CWnd* w = GetDlgItem(IDC_INGOMBRI_STAMPANTE)) w->EnableWindow(m_dStampanteX != 0 || m_dStampanteY != 0);
    SetDlgItemText(IDC_INGOMBRI_X, m_strX);
    SetDlgItemText(IDC_INGOMBRI_Y, m_strY);
    SetDlgItemText(IDC_INGOMBRI_DX, m_strDX);
    SetDlgItemText(IDC_INGOMBRI_DY, m_strDY);
    CheckDlgButton(IDC_INGOMBRO_VISUALIZZA, m_bVisualizza ? 1 : 0);
    // Fills the result fields for the starting texts.
    OnCambio();
    return TRUE;
}

// Shows what each formula comes to. The number in v is dropped, because this dialog hands the
// formulas back as text.
void CDialogoIngombro::OnCambio()
{
    const int campi[4] = {IDC_INGOMBRI_X, IDC_INGOMBRI_Y, IDC_INGOMBRI_DX, IDC_INGOMBRI_DY};
    const int valori[4] = {IDC_INGOMBRI_VALORE_X, IDC_INGOMBRI_VALORE_Y, IDC_INGOMBRI_VALORE_DX, IDC_INGOMBRI_VALORE_DY};
    for (int i = 0; i < 4; ++i) {
        CString testo, mostrato;
        double v = 0;
        GetDlgItemText(campi[i], testo);
        Valuta(testo, v, mostrato);
        SetDlgItemText(valori[i], mostrato);
    }
}

// Replaces the formulas with the automatic rectangle's numbers. Setting the texts sends EN_CHANGE,
// so OnCambio refreshes the results without a call here.
void CDialogoIngombro::OnAutomatico()
{
    SetDlgItemText(IDC_INGOMBRI_X, FormattaNumero(m_dAutoX, true));
    SetDlgItemText(IDC_INGOMBRI_Y, FormattaNumero(m_dAutoY, true));
    SetDlgItemText(IDC_INGOMBRI_DX, FormattaNumero(m_dAutoDX, true));
    SetDlgItemText(IDC_INGOMBRI_DY, FormattaNumero(m_dAutoDY, true));
}

// Takes over the sheet's size only; the position typed by the user stays.
void CDialogoIngombro::OnStampante()
{
    SetDlgItemText(IDC_INGOMBRI_DX, FormattaNumero(m_dStampanteX, true));
    SetDlgItemText(IDC_INGOMBRI_DY, FormattaNumero(m_dStampanteY, true));
}

void CDialogoIngombro::OnOK()
{
    OnCambio();
    // The members receive the texts as typed, so a formula such as "10+5" goes back to the caller
    // unevaluated.
    GetDlgItemText(IDC_INGOMBRI_X, m_strX);
    GetDlgItemText(IDC_INGOMBRI_Y, m_strY);
    GetDlgItemText(IDC_INGOMBRI_DX, m_strDX);
    GetDlgItemText(IDC_INGOMBRI_DY, m_strDY);
    m_bVisualizza = IsDlgButtonChecked(IDC_INGOMBRO_VISUALIZZA) ? TRUE : FALSE;
    EndDialog(IDOK);
}
