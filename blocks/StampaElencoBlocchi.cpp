/*
 * Prints the block list as pages of bordered cells on a printer DC. StampaPagineElencoBlocchi
 * derives the layout from the device's resolution, builds one set of fonts and pens for the whole
 * job, and walks the blocks in order, opening a page whenever the cell's page number changes. Each
 * cell draws its block scaled into a square with width and height dimensions, then the rows that
 * RigheStampaElenco chooses by block type. The drawing helpers share that one set of tools and
 * leave a font or pen selected, so each step selects what it needs first. The page setup dialog
 * draws the same grid of rows and columns as its sample.
 */
#include "blocks/StampaElencoBlocchi.h"

#include <algorithm>

#include "blocks/CBlocco.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"

namespace {

constexpr UINT IDS_STAMPA_ELENCO_TITOLO = 62854;
constexpr UINT IDS_STAMPA_ELENCO_ERRORE = 62828;
constexpr UINT IDS_STAMPA_ELENCO_QUANTITA = 61597;
constexpr UINT IDS_STAMPA_ELENCO_LUNGHEZZA = 62786;

// Takes the text from the string resources, falls back to the given default when the load fails or
// yields an empty string, and translates whichever of the two it got.
CString TestoStampaElenco(UINT id, const char* predefinito)
{
    CString t;
    if (!CaricaStringaRisorsa(id, t) || t.IsEmpty()) t = predefinito;
    return TraduciTesto(t);
}

// One row of a cell's text part: a label and its value, or a line alone (value empty).
struct RigaStampaElenco
{
    CString etichetta;
    CString valore;
    bool grassetto = false;
};

// The zero set beforehand is what gets printed when the read leaves the variable untouched,
// because the result of the read is not checked.
CString InteroAttributoStampa(const CBlocco& b, int id)
{
    int v = 0;
    b.LeggiAttributoIntero(id, v);
    CString t;
    t.Format("%i", v);
    return t;
}

// Builds the rows by block type: markings list their texts, the three fixture types give a single
// bold title, and other types give quantity, cut count, material and thickness. The length row
// closes the list for every type, so the result is never empty.
std::vector<RigaStampaElenco> RigheStampaElenco(const BloccoStampa& s)
{
    const CBlocco& b = *s.blocco;
    std::vector<RigaStampaElenco> righe;
    CString origine;
    // The global mark is tested first and wins when both bits are set. The suffix reaches only the
    // marking, clamp, stop and suction cup titles.
    if (b.marca & MARCA_ELENCO_GLOBALE) origine.Format(" (%s)", TraduciTesto("Globale").GetString());
    else if (b.marca & MARCA_ELENCO_LOCALE) origine.Format(" (%s)", TraduciTesto("Locale").GetString());
    switch (b.tipoBlocco) {
    case BLOCCO_MARCATURA:
        righe.push_back({TraduciTesto("Marcatura") + origine, "", true});
        // The texts are the first seven attributes in table order (as the punching writes them):
        // an attribute id 0 never exists.
        for (int i = 0; i <= 6; ++i) {
            // The loop ends at the first slot that is not a text, so a marking with two leading
            // text attributes followed by a number prints two lines even if more texts come later.
            const SlotAttributo* a = b.Slot(i);
            if (i >= static_cast<int>(b.NumeroAttributi()) || !a || a->id == 0 || a->tipo != ATTRIBUTO_TESTO) break;
            righe.push_back({a->testo, "", false});
        }
        break;
    case BLOCCO_MORSETTO: righe.push_back({TraduciTesto("Morsetto") + origine, "", true}); break;
    case BLOCCO_BATTUTA: righe.push_back({TraduciTesto("Battuta") + origine, "", true}); break;
    case BLOCCO_VENTOSA: righe.push_back({TraduciTesto("Ventosa") + origine, "", true}); break;
    // This type skips the default rows and gets the length row alone.
    case -6: break;
    default: {
        righe.push_back({TestoStampaElenco(IDS_STAMPA_ELENCO_QUANTITA, "Quantit{a}"),
                         InteroAttributoStampa(b, ATTRIBUTO_QUANTITA), false});
        righe.push_back({TraduciTesto("Tagliati"), InteroAttributoStampa(b, -26), false});
        CString materiale;
        b.LeggiAttributoStringa(-27, materiale);
        righe.push_back({TraduciTesto("Materiale"), FormattaStringa(materiale), false});
        // The thickness comes from the first auxiliary value of the block's entity list, not from
        // an attribute like the rows above it.
        righe.push_back({TraduciTesto("Spessore"), FormattaNumero(b.enti.Ausiliari[0], true), false});
        break;
    }
    }
    righe.push_back({TestoStampaElenco(IDS_STAMPA_ELENCO_LUNGHEZZA, "Lunghezza"),
                     FormattaNumero(b.geometria.lunghezza, true), false});
    return righe;
}

// The page's fonts, pens and brush; the DC's own selection comes back when it goes.
struct StrumentiStampaElenco
{
    // Held by reference, so the DC must outlive this object, whose destructor still uses it.
    CDC& dc;
    CFont normale, grassetto, piccolo, verticale;
    CPen cornice, regola, tratteggio;
    CBrush bianco;
    int salvato = 0;

    // Creates all the tools first, then saves the DC and selects the defaults. The save must come
    // before the first selection, or the restore would bring back these tools instead of the DC's
    // former objects.
    StrumentiStampaElenco(CDC& d, const ImpaginazioneElenco& i) : dc(d)
    {
        // The same angle is passed as escapement and orientation, in tenths of a degree, so the
        // line of text and its characters turn together; -900 makes the text read from top to
        // bottom.
        auto crea = [](CFont& f, int altezza, int peso, int inclinazione, const char* faccia) {
            f.CreateFont(altezza, 0, inclinazione, inclinazione, peso, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faccia);
        };
        // Small text is two thirds of the normal height, so 30 gives 20. The floor of 1 matters
        // because a height of 0 asks GDI for its default size.
        const int piccola = std::max(1, i.altezzaTesto * 2 / 3);
        crea(normale, i.altezzaTesto, 400, 0, "MS Sans Serif");
        crea(grassetto, i.altezzaTesto, 700, 0, "MS Sans Serif");
        crea(piccolo, piccola, 400, 0, "Lucida Console");
        crea(verticale, piccola, 400, -900, "Lucida Console");
        // The three pens keep a 4 : 2 : 1 proportion: a line unit of 4 gives a frame of 8, rules
        // of 4 and row separators of 2. The separators never go below 1.
        cornice.Attach(CreaPennaStile(0, 2 * i.unitaLinea, RGB(0, 0, 0)));
        regola.Attach(CreaPennaStile(0, i.unitaLinea, RGB(0, 0, 0)));
        tratteggio.Attach(CreaPennaStile(1, std::max(1, i.unitaLinea / 2), RGB(0, 0, 0)));
        bianco.CreateSolidBrush(RGB(255, 255, 255));
        salvato = dc.SaveDC();
        dc.SelectObject(&bianco);
        dc.SelectObject(&regola);
        dc.SelectObject(&normale);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
    }
    // Runs before the members are destroyed, so the fonts, pens and brush are already out of the
    // DC when they are deleted.
    ~StrumentiStampaElenco() { dc.RestoreDC(salvato); }
    StrumentiStampaElenco(const StrumentiStampaElenco&) = delete;
    StrumentiStampaElenco& operator=(const StrumentiStampaElenco&) = delete;

    void Linea(int x1, int y1, int x2, int y2)
    {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    }
    // The alignment decides which point of the text x and y stand for, and it goes back to left
    // and top afterwards. The font stays selected, which is harmless here because text is drawn
    // only through this method.
    void Testo(CFont& f, int x, int y, UINT allineamento, const CString& t)
    {
        dc.SelectObject(&f);
        dc.SetTextAlign(allineamento);
        dc.TextOut(x, y, t);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
    }
};

// The title goes to the left margin and the page number ends at the right one. The page index
// counts from 0, hence the +1; an empty number text is not drawn.
void IntestazioneStampaElenco(StrumentiStampaElenco& s, const ImpaginazioneElenco& i, int pagina,
                              const CString& titolo)
{
    CString testo;
    testo.Format("%s: %s", TestoStampaElenco(IDS_STAMPA_ELENCO_TITOLO, "Elenco blocchi").GetString(),
                 titolo.GetString());
    s.Testo(s.grassetto, i.margine, i.margine, TA_LEFT | TA_TOP, testo);
    const CString numero = NumeroPaginaStampa(pagina + 1, i.pagine);
    if (!numero.IsEmpty()) s.Testo(s.grassetto, i.larghezzaPagina - i.margine, i.margine, TA_RIGHT | TA_TOP, numero);
}

// Draws one cell in a fixed order: frame, block, dimensions, then text rows. The block is changed
// for a moment while it draws, which is why it is taken without const.
void CellaStampaElenco(StrumentiStampaElenco& s, const ImpaginazioneElenco& i, const CRect& r, const BloccoStampa& voce,
                       bool biancoNero, double pixelPerMm)
{
    CDC& dc = s.dc;
    CBlocco& b = *voce.blocco;
    const int h = i.altezzaTesto, u = i.unitaLinea;
    // The frame is drawn before the clip is set, so the half of the thick line that falls outside
    // the cell is not cut off.
    dc.SelectObject(&s.cornice);
    s.Linea(r.left, r.top, r.right, r.top);
    s.Linea(r.right, r.top, r.right, r.bottom);
    s.Linea(r.right, r.bottom, r.left, r.bottom);
    s.Linea(r.left, r.bottom, r.left, r.top);
    // A second save, nested in the one made by the tools: restoring it at the end removes this
    // cell's clip, which would otherwise hide the next cell.
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&r);

    // The left square holds the block with its dimension lines; the text part is the rest.
    const int lato = std::min(r.Height(), r.Width() / 2);
    const int xt = r.left + lato;
    // Room is kept on the left and below for the dimension lines and their figures. When the cell
    // is too small for these margins, the whole square is used instead.
    CRect area(r.left + 2 * h, r.top + h, xt - h / 2, r.bottom - 2 * h);
    if (area.Width() < 1 || area.Height() < 1) area = CRect(r.left, r.top, xt, r.bottom);
    // The flag is lowered while the block draws and put back right after, so printing leaves the
    // block as it was.
    const bool evidenziato = b.evidenziato;
    b.evidenziato = false;
    CScala scala;
    scala.ImpostaEstensione(b.ingombroEnti);
    scala.ImpostaFinestra(area, TRUE);
    scala.CalcolaMarcatore(area);
    scala.ImpostaFattorePenna(u);
    if (biancoNero) b.DisegnaConColore(&dc, scala, RGB(0, 0, 0));
    else b.Disegna(&dc, scala);
    b.evidenziato = evidenziato;
    // The corners of the block's box are turned into device points to place the dimensions on the
    // drawing itself, not on the larger area. Minimum and maximum put them in order whichever way
    // the axes run.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    scala.MondoASchermoIntero(b.ingombroEnti.xmin, b.ingombroEnti.ymax, &x1, &y1);
    scala.MondoASchermoIntero(b.ingombroEnti.xmax, b.ingombroEnti.ymin, &x2, &y2);
    const CRect disegno(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    // Pieces also carry their profile number in the middle. Text hangs from its top edge, so half
    // the text height is subtracted to centre it.
    if (b.tipoBlocco == BLOCCO_PEZZO || b.tipoBlocco == BLOCCO_PEZZO_QUANTITA) {
        CString numero;
        numero.Format("%i", b.enti.NumeroProfilo);
        s.Testo(s.grassetto, disegno.CenterPoint().x, disegno.CenterPoint().y - h / 2, TA_CENTER | TA_TOP, numero);
    }
    // Width below the drawing, height at its left, each between two ticks.
    dc.SelectObject(&s.regola);
    // The line lies in the band left free under the area. With a text height of 30 it runs 15
    // below the area, its ticks reach 10 to each side, and the figure starts one line unit lower.
    const int yq = area.bottom + h / 2;
    s.Linea(disegno.left, yq, disegno.right, yq);
    s.Linea(disegno.left, yq - h / 3, disegno.left, yq + h / 3);
    s.Linea(disegno.right, yq - h / 3, disegno.right, yq + h / 3);
    s.Testo(s.piccolo, disegno.CenterPoint().x, yq + u, TA_CENTER | TA_TOP,
            FormattaNumero(b.ingombroEnti.Larghezza(), true));
    const int xq = area.left - h / 2;
    s.Linea(xq, disegno.top, xq, disegno.bottom);
    s.Linea(xq - h / 3, disegno.top, xq + h / 3, disegno.top);
    s.Linea(xq - h / 3, disegno.bottom, xq + h / 3, disegno.bottom);
    // With the text turned clockwise its top faces right, so it hangs to the left of the dimension
    // line and stays clear of it.
    s.Testo(s.verticale, xq - u, disegno.CenterPoint().y, TA_CENTER | TA_TOP,
            FormattaNumero(b.ingombroEnti.Altezza(), true));

    // The text part: the name over it, then the rows with their rules.
    dc.SelectObject(&s.regola);
    s.Linea(xt, r.top, xt, r.bottom);
    const std::vector<RigaStampaElenco> righe = RigheStampaElenco(voce);
    // The rows and the name band share the height, hence the +1, and a step never exceeds one and
    // a half text heights. With text 30, cell height 400 and line unit 4, five rows give min(45,
    // 396 / 6 = 66) = 45, while eight rows give 396 / 9 = 44.
    const int passo = std::max(1, std::min(h * 3 / 2, (r.Height() - u) / static_cast<int>(righe.size() + 1)));
    s.Testo(s.grassetto, (xt + r.right) / 2, r.top + (passo - h) / 2, TA_CENTER | TA_TOP, b.nome);
    s.Linea(xt, r.top + passo, r.right, r.top + passo);
    // The label column is 17 mm wide on paper whatever the resolution: at 23.6 pixels per mm that
    // is 401 pixels.
    const int xv = xt + static_cast<int>(17 * pixelPerMm);
    const int primaRiga = r.top + passo;
    for (size_t k = 0; k < righe.size(); ++k) {
        const int y = primaRiga + static_cast<int>(k) * passo;
        // The first row needs no separator, as the solid rule under the name already lies at that
        // height.
        if (k > 0) {
            dc.SelectObject(&s.tratteggio);
            s.Linea(xt, y, r.right, y);
        }
        const RigaStampaElenco& riga = righe[k];
        // Half of the spare height goes above the text: a step of 44 with text 30 moves it down by
        // 7.
        s.Testo(riga.grassetto ? s.grassetto : s.normale, xt + h / 2, y + (passo - h) / 2, TA_LEFT | TA_TOP,
                riga.etichetta);
        if (!riga.valore.IsEmpty())
            s.Testo(s.normale, xv + h / 2, y + (passo - h) / 2, TA_LEFT | TA_TOP, riga.valore);
    }
    dc.SelectObject(&s.regola);
    // Drawn last and only as far as the rows go, so the space left under a short list stays empty.
    s.Linea(xv, primaRiga, xv, primaRiga + static_cast<int>(righe.size()) * passo);
    dc.RestoreDC(salvato);
}

} // namespace

CPaginaElencoBlocchi::CPaginaElencoBlocchi(CWnd* pParent) : CPageSetupDialog(PSD_MARGINS, pParent) {}

UINT CPaginaElencoBlocchi::OnDrawPage(CDC* pDC, UINT nMessage, LPRECT lpRect)
{
    // Answering 0 leaves the other drawing steps to the dialog; 1 tells it that this step is done.
    if (nMessage != WM_PSD_GREEKTEXTRECT || !pDC || !lpRect) return 0;
    // The right and bottom edges of a rectangle lie outside it, so one pixel is taken off to keep
    // the last lines of the grid visible.
    const int l = lpRect->left, t = lpRect->top, w = lpRect->right - l - 1, h = lpRect->bottom - t - 1;
    CGdiObject* prima = pDC->SelectStockObject(BLACK_PEN);
    for (int i = 0; i <= RIGHE_STAMPA; ++i) {
        // Multiplying before dividing spreads the rounding over the rows and puts the last line
        // exactly at t + h.
        pDC->MoveTo(l, t + h * i / RIGHE_STAMPA);
        pDC->LineTo(l + w, t + h * i / RIGHE_STAMPA);
    }
    for (int j = 0; j <= COLONNE_STAMPA; ++j) {
        pDC->MoveTo(l + w * j / COLONNE_STAMPA, t);
        pDC->LineTo(l + w * j / COLONNE_STAMPA, t + h);
    }
    pDC->SelectObject(prima);
    return 1;
}

// Runs the whole print job and answers whether it went through. An empty list still starts and
// ends a document, but opens no page.
bool StampaPagineElencoBlocchi(CDC& dc, const std::vector<BloccoStampa>& blocchi, const CString& titolo,
                               bool biancoNero, const std::function<void(int)>& avanza)
{
    const int rx = dc.GetDeviceCaps(HORZRES), ry = dc.GetDeviceCaps(VERTRES);
    // The floor of 1 guards the divisions below against a device that reports no physical size. A
    // page of 4960 pixels over 210 mm gives about 23.6 pixels per mm.
    const int mmX = std::max(1, dc.GetDeviceCaps(HORZSIZE)), mmY = std::max(1, dc.GetDeviceCaps(VERTSIZE));
    const double pxX = static_cast<double>(rx) / mmX, pxY = static_cast<double>(ry) / mmY;
    const ImpaginazioneElenco i = CalcolaImpaginazione(static_cast<int>(blocchi.size()), rx, ry, pxX, pxY);
    auto errore = [] {
        AfxMessageBox(TestoStampaElenco(IDS_STAMPA_ELENCO_ERRORE, "Errore durante la stampa per problemi alla stampante."),
                      MB_OK | MB_ICONSTOP);
        return false;
    };
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = titolo;
    if (dc.StartDoc(&di) <= 0) return errore();
    bool riuscita = true;
    {
        // The tools live only in this inner block, so the DC gets its own objects back before
        // EndDoc or AbortDoc is called.
        StrumentiStampaElenco s(dc, i);
        // No page has index -1, so the first cell always opens one.
        int paginaAperta = -1;
        for (size_t n = 0; n < blocchi.size() && riuscita; ++n) {
            int pagina = 0;
            const CRect r = CellaStampa(i, static_cast<int>(n), pagina);
            // A new page starts when the cell's page differs from the open one; the previous page
            // must be ended first, and the header is drawn once per page.
            if (pagina != paginaAperta) {
                if (paginaAperta >= 0) dc.EndPage();
                if (dc.StartPage() <= 0) {
                    riuscita = false;
                    // The page never started, so the mark is cleared to keep EndPage from being
                    // called after the loop.
                    paginaAperta = -1;
                    break;
                }
                paginaAperta = pagina;
                IntestazioneStampaElenco(s, i, pagina, titolo);
            }
            CellaStampaElenco(s, i, r, blocchi[n], biancoNero, pxX);
            // The callback gets the number of blocks printed so far, counted from 1.
            if (avanza) avanza(static_cast<int>(n) + 1);
        }
        if (paginaAperta >= 0) dc.EndPage();
    }
    if (!riuscita) {
        dc.AbortDoc();
        return errore();
    }
    dc.EndDoc();
    return true;
}
