/*
 * Turns the drawing view's inputs (transform, document, key, command, page) into plain results:
 * scale bars, scroll steps, boxes to fit, repaint rectangles, end-to-end corners, key actions,
 * print layout and cursor numbers. Nothing here paints or keeps state between calls, so a caller
 * passes everything in and carries out what comes back. Functions that can refuse return a bool or
 * a code and write their output pointers only when there is a result. The two corner searches
 * share one pair test and depend on the order in which pairs reach it.
 */
#include "commands/view/LogicaVista.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/ElementoGeometrico.h"
#include "document/DialogoIngombri.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "integration/Sfondo.h"
#include "profiles/edit/IndiceSpaziale.h"

// Tries powers of ten from 0.0001 to 100M world units and stops at the first longer than 40
// pixels. At scale 3, 10 units give 30 pixels and 100 give 300, so the bar is 300 pixels labelled
// "100". If none is long enough, the last one stays.
BarraScala CalcolaBarraScala(double scala)
{
    static const char* const etichette[] = {"0.0001", "0.001", "0.01", "0.1", "1",    "10",  "100",
                                            "1K",     "10K",   "100K", "1M",  "10M", "100M"};
    BarraScala b;
    for (int i = -4; i <= 8; ++i) {
        const double lunghezza = std::pow(10.0, i) * scala;
        b.lunghezza = static_cast<int>(lunghezza);
        // The table starts at exponent -4, hence the shift by 4; it must keep one label for each
        // exponent of the loop.
        b.etichetta = etichette[i + 4];
        if (lunghezza > 40) break;
    }
    return b;
}

// Half the window in world units, with the sign of the scale, capped at half the drawing's side.
// For 800 pixels at scale 2 the step is 200, but a drawing 300 wide cuts it to 150. A side of zero
// brings the step to zero, even after the fallback to 1 or -1.
double PassoScorrimento(int latoClient, double scala, double latoEstensione)
{
    double passo = scala != 0 ? latoClient / (2 * scala) : 0;
    if (passo == 0) passo = scala > 0 ? 1 : -1;
    const double limite = std::fabs(latoEstensione) / 2;
    if (std::fabs(passo) > limite) passo = passo < 0 ? -limite : limite;
    return passo;
}

// The codes are the Windows scroll bar ones: 0 and 1 a line (a tenth of the step), 2 and 3 a page,
// 4 the thumb released, 5 the thumb dragged.
bool SpostamentoScorrimento(UINT codice, int posizioneNuova, int posizioneCorrente, double passo,
                            double latoDisegno, bool trascinamento, double* spostamento)
{
    switch (codice) {
    case 0: *spostamento = passo / 10; return true;
    case 1: *spostamento = -passo / 10; return true;
    case 2: *spostamento = passo; return true;
    case 3: *spostamento = -passo; return true;
    case 5:
        // While dragging is flagged, the tracking code is refused; otherwise it moves the view
        // just as the release does.
        if (trascinamento) return false;
        [[fallthrough]];
    // The bar is taken as 2000 units for the drawing's side: on a side of 1000, moving from 1000
    // to 1200 shifts by -100.
    case 4: *spostamento = latoDisegno * (posizioneCorrente - posizioneNuova) / 2000.0; return true;
    default: return false;
    }
}

namespace {

// Text after the number is ignored, so "24 in" reads as 24. Null, text with no leading number,
// zero, negatives, infinity and NaN are refused.
bool NumeroPositivo(const char* testo, double* valore)
{
    if (!testo) return false;
    char* fine = nullptr;
    const double v = std::strtod(testo, &fine);
    if (fine == testo || !std::isfinite(v) || v <= 0) return false;
    *valore = v;
    return true;
}

} // namespace

// Pixels per millimetre from the diagonal in inches and the width-to-height ratio. With diagonal
// 10 and ratio 0.75, d is 254, h 203.2 and w 152.4, so 1524 pixels give a scale of 10.
bool ScalaMonitorDaChiavi(const char* diagonale, const char* rapporto, int pixelOrizzontali, double* scala)
{
    double pollici = 0, r = 0;
    if (!NumeroPositivo(diagonale, &pollici) || !NumeroPositivo(rapporto, &r) || pixelOrizzontali <= 0) return false;
    const double d = pollici * 25.4;
    const double h = std::sqrt(d * d / (r * r + 1));
    const double w = h * r;
    // Written as a negation so that NaN is refused too; a huge ratio overflows r * r and leaves a
    // width of zero.
    if (!(w > 0)) return false;
    *scala = pixelOrizzontali / w;
    return true;
}

// Gives both the client pixels to repaint and the enlarged world area to redraw in them. False
// means that nothing needs repainting.
bool RettangoloAggiornamento(const CScala& scala, CQuadrotto area, CRect* schermo, CQuadrotto* areaCresciuta)
{
    if (area.Vuoto() || !area.Interseca(scala.AreaVisibile(), 0.0002)) return false;
    // The margin is set in pixels and divided by the scale to become world units: a marker of 5 at
    // scale 2 gives 2 * 15 / 2 = 15 units, 30 pixels on each side.
    const double margine = 2.0 * (scala.Marcatore() + 10) / scala.Scala();
    area.xmin -= margine;
    area.ymin -= margine;
    area.xmax += margine;
    area.ymax += margine;
    const CRect client = scala.Client();
    CRect r = client;
    // An infinite area is never converted to pixels; it keeps the whole client rectangle.
    if (!area.Infinito()) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        scala.MondoASchermoIntero(area.xmin, area.ymax, &x1, &y1);
        scala.MondoASchermoIntero(area.xmax, area.ymin, &x2, &y2);
        r.SetRect(x1, y1, x2, y2);
        r.NormalizeRect();
        r.InflateRect(4, 4);
        if (r.left > client.right || r.right < client.left || r.top > client.bottom || r.bottom < client.top)
            return false;
        r.IntersectRect(&r, &client);
    }
    *schermo = r;
    *areaCresciuta = area;
    return true;
}

// The current extent area wins here; the drawing with its background picture is the fallback, and
// a 1000-unit square about the origin the last resort.
CQuadrotto BoxPrimoAdattamento(CVantrelDoc& doc)
{
    CQuadrotto box;
    // An extent index outside the list means no current area.
    if (doc.ingombroCorrente >= 0 && doc.ingombroCorrente < doc.ingombri.GetSize())
        box = doc.ingombri[doc.ingombroCorrente].rettangolo;
    if (box.Vuoto()) {
        box = doc.IngombroTotale(false);
        if (doc.sfondo.HaImmagine() && !doc.sfondo.Rettangolo().Vuoto()) {
            if (box.Vuoto()) box = doc.sfondo.Rettangolo();
            else box.Unisci(doc.sfondo.Rettangolo());
        }
    }
    if (box.Vuoto()) box = CQuadrotto(-500, -500, 500, 500);
    return box;
}

// The reverse priority of BoxPrimoAdattamento: everything drawn comes first, and the current
// extent area counts only when that is empty. The two special layers are added separately and may
// be null.
CQuadrotto BoxAutoscala(CVantrelDoc& doc, int modo)
{
    CQuadrotto box = doc.IngombroTotale(false);
    for (CLivello* l : {doc.livelloAttacchi, doc.livelloFilo})
        if (l) {
            CQuadrotto q;
            l->CalcolaIngombro(q, false, false);
            box.Unisci(q);
        }
    if (doc.sfondo.HaImmagine()) box.Unisci(doc.sfondo.Rettangolo());
    if (box.Vuoto()) {
        if (doc.ingombroCorrente >= 0 && doc.ingombroCorrente < doc.ingombri.GetSize())
            box = doc.ingombri[doc.ingombroCorrente].rettangolo;
        else box = CQuadrotto(-500, -500, 500, 500);
    }
    // Fitting the width alone: the height collapses to its middle, so a box from 0 to 100 becomes
    // 50 to 50 and only the width can limit the zoom while the centre stays.
    if (modo == 1) box.ymin = box.ymax = (box.ymin + box.ymax) / 2;
    return box;
}

// Returns 0 when there is no area besides the one with the reserved name, 1 when the current area
// was copied out, 2 when areas exist but none is current.
int SceltaLimitiCampoLavoro(const CVantrelDoc& doc, CQuadrotto* rettangolo)
{
    const INT_PTR n = doc.ingombri.GetSize();
    if (n == 0 || (n == 1 && doc.ingombri[0].nome == NomeLimitiCampoLavoro())) return 0;
    // Areas but none current: nothing, never an index outside the list.
    if (doc.ingombroCorrente < 0 || doc.ingombroCorrente >= n) return 2;
    *rettangolo = doc.ingombri[doc.ingombroCorrente].rettangolo;
    return 1;
}

// A percentage as text becomes a fraction: "5" gives 0.05. Null or unreadable text gives no
// margin.
double MargineAutoscala(const char* testo)
{
    const double v = testo ? std::atof(testo) : 0;
    return std::isfinite(v) ? v / 100 : 0;
}

COLORREF FondoVista(const ColoriSfondo& sfondo)
{
    return FondoMedio(sfondo.sfumato, sfondo.sfondo0, sfondo.sfondo1, sfondo.sfondo2);
}

// Adds up the number after every "[T" mark in the layer names up to the current layer and returns
// the sum negated: marks read as 10 and 5 give -15. Without a current layer there is no offset.
double SpostamentoLivelli(const CVantrelDoc& doc)
{
    if (!doc.livelloCorrente) return 0;
    double somma = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        // Skipped before the number test, so a suspended layer with a high number does not end the
        // sum.
        if (l->Sospeso()) continue;
        // Stops at the first higher number instead of skipping it, so the result depends on the
        // list being in ascending order.
        if (l->numero > doc.livelloCorrente->numero) break;
        // Works on a copy, so upper-casing for the search leaves the layer's own name alone.
        CString nome = l->nome;
        nome.MakeUpper();
        const char* t = nome;
        for (const char* p = std::strstr(t, "[T"); p; p = std::strstr(p + 2, "[T")) somma += TestoInNumero(p + 2);
    }
    return -somma;
}

// Keeps the same upper bound as SpostamentoLivelli: layers above the current one stay in place,
// and without a current one none moves.
bool LivelloSpostato(const CVantrelDoc& doc, const CLivello& livello)
{
    return doc.livelloCorrente && livello.numero <= doc.livelloCorrente->numero && livello.nome.Find("[T]") >= 0;
}

// Segments and arcs are measured by length, circles by radius (not diameter), everything else by
// the longer side of its box.
double MisuraPerDimensione(const ElementoGeometrico& g, const CQuadrotto& ingombro)
{
    switch (g.tipo) {
    case ENTE_SEGMENTO:
    case ENTE_ARCO: return g.lunghezza;
    case ENTE_CERCHIO: return std::fabs(g.raggio);
    default: return std::max(ingombro.xmax - ingombro.xmin, ingombro.ymax - ingombro.ymin);
    }
}

namespace {
// Bits kept per entity in the uniti vector, recording which of its two ends already belongs to a
// corner.
constexpr int INIZIO_UNITO = 1, FINE_UNITA = 2;

bool Vicini(double xa, double ya, double xb, double yb, double tolleranza)
{
    // Strictly less: with a tolerance of zero not even coincident points meet.
    return std::hypot(xa - xb, ya - yb) < tolleranza;
}

// The four meetings of L (i) and N (j) in the order tried; joins the ends of the first found.
bool ProvaCoppia(const std::vector<EstremiCandidato>& enti, std::vector<int>& uniti, int i, int j, double tolleranza,
                 std::vector<SpigoloTrovato>& trovati)
{
    // For L from (0,0) to (10,0) and N from (10,0) to (10,5), the first three cases fail and case
    // 3, end of L with start of N, is recorded.
    const EstremiCandidato& l = enti[i];
    const EstremiCandidato& n = enti[j];
    struct Prova
    {
        bool daInizioL, daInizioN;
    } prove[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (int caso = 0; caso < 4; ++caso) {
        const Prova p = prove[caso];
        const int bitL = p.daInizioL ? INIZIO_UNITO : FINE_UNITA;
        const int bitN = p.daInizioN ? INIZIO_UNITO : FINE_UNITA;
        // An end joins once only, so three entities sharing one point give a single corner, from
        // the first pair tried.
        if ((uniti[i] & bitL) || (uniti[j] & bitN)) continue;
        if (!Vicini(p.daInizioL ? l.xi : l.xf, p.daInizioL ? l.yi : l.yf, p.daInizioN ? n.xi : n.xf,
                    p.daInizioN ? n.yi : n.yf, tolleranza))
            continue;
        uniti[i] |= bitL;
        uniti[j] |= bitN;
        trovati.push_back({i, j, caso});
        // One corner per pair at most, even when both ends meet.
        return true;
    }
    return false;
}
} // namespace

// Tries every pair with i < j. Since joined ends are no longer available, this order decides which
// corners are found.
std::vector<SpigoloTrovato> SpigoliCoppie(const std::vector<EstremiCandidato>& enti, double tolleranza)
{
    std::vector<SpigoloTrovato> trovati;
    std::vector<int> uniti(enti.size(), 0);
    const int n = static_cast<int>(enti.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) ProvaCoppia(enti, uniti, i, j, tolleranza, trovati);
    return trovati;
}

// Same pair test and order as SpigoliCoppie, but the grid supplies only the near candidates, which
// spares the full set of pairs (499,500 for 1000 entities).
std::vector<SpigoloTrovato> SpigoliIndicizzati(const std::vector<EstremiCandidato>& enti, double tolleranza)
{
    std::vector<SpigoloTrovato> trovati;
    std::vector<int> uniti(enti.size(), 0);
    const int n = static_cast<int>(enti.size());
    // Cells as wide as the tolerance, but never so small that the grid explodes.
    CGrigliaPunti griglia(std::max(tolleranza, 1e-6));
    for (int i = 0; i < n; ++i) {
        griglia.Aggiungi(enti[i].xi, enti[i].yi, i);
        griglia.Aggiungi(enti[i].xf, enti[i].yf, i);
    }
    std::vector<int> vicini;
    for (int i = 0; i < n; ++i) {
        // Pairs whose ends do not meet change nothing, so only the near ones are tried, in order.
        vicini.clear();
        auto prendi = [&](int j) {
            // Drops the entity itself and the pairs already tried from the other side.
            if (j > i) vicini.push_back(j);
        };
        griglia.Cerca(enti[i].xi, enti[i].yi, tolleranza, prendi);
        griglia.Cerca(enti[i].xf, enti[i].yf, tolleranza, prendi);
        // Sorting restores the ascending order of the full search, and removing duplicates covers
        // an entity found through both of its ends.
        std::sort(vicini.begin(), vicini.end());
        vicini.erase(std::unique(vicini.begin(), vicini.end()), vicini.end());
        for (int j : vicini) ProvaCoppia(enti, uniti, i, j, tolleranza, trovati);
    }
    return trovati;
}

// ---------------------------------------------------------------- keys of the view

namespace {
constexpr int CENTRA = 32915, SCALA = 32912, TESTO = 33403, SPOSTA_ORIGINE = 33506;

bool TaglioLastra(int comando)
{
    return comando == 34017 || comando == 34019 || comando == 34020 || comando == 32873;
}

AzioneTasto A(EffettoTasto e, int valore = 0, double dx = 0, double dy = 0, bool rinfresca = false)
{
    return {e, valore, dx, dy, rinfresca};
}
} // namespace

// Only chooses the action; EseguiTasto in the view carries it out. The same key may change meaning
// with the running command, so the special cases are tested before the general ones. A key with no
// meaning returns a default AzioneTasto.
AzioneTasto AzioneDelTasto(UINT tasto, const StatoTasti& s)
{
    using E = EffettoTasto;
    const bool centra = s.comando == CENTRA;
    // Rotating and mirroring from the keyboard need Caps Lock on as well; Tab below needs only the
    // layout and the command.
    const bool layout = s.layout && centra && s.caps;
    const bool attacco = s.posaAttacco && s.comando >= 33391 && s.comando <= 33393;
    const int verso = s.shift ? -1 : 1;
    if (tasto >= '0' && tasto <= '9') {
        const int cifra = static_cast<int>(tasto - '0');
        if (s.comando == SCALA && cifra == 1) return A(E::TastoMotore, 0, 0, 0, true);
        // The third value separates the two uses of a reference point: 1 under this command, 0
        // under the text one.
        if (centra) return A(E::PuntoRiferimento, cifra, 1, 0, true);
        if (s.comando == TESTO) return A(E::PuntoRiferimento, cifra, 0, 0, true);
        if (s.comando == SPOSTA_ORIGINE) return A(E::SpostaOrigine, cifra);
        return {};
    }
    if (tasto >= 114 && tasto <= 120) { // F3-F9
        // The two tables run in parallel from key 114: F5 is entry 2, a turn of 5 degrees in the
        // layout or mode 32827 otherwise.
        static const double gradi[] = {1, -1, 5, -5, 10, -10, 45};
        static const int modi[] = {32825, 32826, 32827, 32828, 32829, 32830, 32835};
        if (layout) return A(E::Ruota, 0, gradi[tasto - 114], 0, true);
        return A(E::Aggancio, modi[tasto - 114]);
    }
    switch (tasto) {
    // Backspace: "Annulla" of the lead-ins, in the view only, so edit boxes keep their own.
    case 8: return A(E::Comando, 33729);
    case 9:
        if (s.layout && centra) return A(E::RiferimentoSuccessivo, verso, 0, 0, true);
        if (attacco) return A(E::ProfiloSuccessivo, verso);
        return {};
    case 13: return A(E::Invio, 0, 0, 0, true);
    case 16: return A(E::ShiftPremuto);
    case 17: return A(E::CtrlPremuto);
    case 20: return !s.ctrl && !s.layout && centra ? A(E::AvvisoCaps) : AzioneTasto{};
    case 27: return A(E::Esc);
    case 32: return s.comandoPrecedente != s.comando ? A(E::ComandoPrecedente, s.comandoPrecedente) : AzioneTasto{};
    case 35:
    case 'E': return A(E::TastoMotore, 0, 0, 0, true);
    case 45:
    case 'M': return A(E::ChiediValori, 0, 0, 0, true);
    // While a lead-in is being placed the arrows move it; holding Ctrl gives them back to panning.
    case 37: return attacco && !s.ctrl ? A(E::PosizioneAttacco, -1, 0, 0, true) : A(E::Sposta, 0, 1, 0);
    case 38: return attacco && !s.ctrl ? A(E::EnteAttacco, 1, 0, 0, true) : A(E::Sposta, 0, 0, 1);
    case 39: return attacco && !s.ctrl ? A(E::PosizioneAttacco, 1, 0, 0, true) : A(E::Sposta, 0, -1, 0);
    case 40: return attacco && !s.ctrl ? A(E::EnteAttacco, -1, 0, 0, true) : A(E::Sposta, 0, 0, -1);
    case 'A': return A(E::Autoscala, 0);
    case 'B': return A(E::Sfondo);
    case 'C': return A(E::Continuita);
    case 'D': return A(E::ZoomDoppio);
    case 'F': return A(E::Autoscala, 1);
    case 'G': return A(E::LimitiCampoLavoro);
    case 'H': return A(E::ZoomMeta);
    case 'I': return attacco ? A(E::InvertiLato, 0, 0, 0, true) : A(E::DivideIntersezioni);
    case 'J': return A(E::RiempimentoBlocco);
    case 'K': return A(E::Guide);
    case 'L': return A(E::MarcaDirezioni);
    case 'N': return A(E::NomeBlocco);
    case 'O':
        if (attacco) return A(E::InvertiProfilo, 0, 0, 0, true);
        return centra && s.soloUnBlocco ? A(E::AngoloBlocco, 0, 0, 0, true) : AzioneTasto{};
    case 'P': return A(E::MarcaPerDimensione);
    case 'Q': return A(E::MarcaCentri);
    case 'R': return A(E::RimuoviMarcatori);
    case 'S': return A(E::EliminaSovrapposizioni);
    case 'T': return A(E::Raccordi);
    case 'U': return A(E::Ridisegna);
    case 'V': return A(E::MarcaVersi);
    case 'X': return layout ? A(E::Specchio, 0, -1, 1, true) : A(E::MarcaEstremi, 0);
    case 'Y': return layout ? A(E::Specchio, 0, 1, -1, true) : AzioneTasto{};
    case 'Z': return A(E::MarcaEstremi, 1);
    case 107:
    case 187: return s.modoModifica == 1 && TaglioLastra(s.comando) ? A(E::Spessore, 1) : A(E::AumentaPasso);
    case 109:
    case 189: return s.modoModifica == 1 && TaglioLastra(s.comando) ? A(E::Spessore, -1) : A(E::RiduciPasso);
    case 110:
    case 190: return A(E::CambiaPasso);
    case 122: return layout ? A(E::Specchio, 0, -1, 1, true) : AzioneTasto{};
    case 123: return layout ? A(E::Specchio, 0, 1, -1, true) : A(E::BarraTasti);
    default: return {};
    }
}

// Stepping past an end passes to the neighbouring entity, treating the last position of one and 0
// of the next as the same place. With 4 entities and 10 positions, entity 3 at 10 plus 1 becomes
// entity 0 at 1; entity 0 at 0 minus 1 becomes entity 3 at 9.
PostoAttacco MuoviAttacco(PostoAttacco p, int enti, int posizioni, int passo)
{
    if (enti <= 0) return p;
    // The remainder of a negative number is negative in C++, so enti is added before the second
    // remainder: -1 of 4 gives 3.
    auto avvolgi = [enti](int e) { return ((e % enti) + enti) % enti; };
    p.posizione += passo;
    if (p.posizione < 0) {
        p.ente = avvolgi(p.ente - 1);
        p.posizione = posizioni - 1;
    } else if (p.posizione > posizioni) {
        p.ente = avvolgi(p.ente + 1);
        p.posizione = 1;
    }
    return p;
}

bool PuntoSpostaOrigine(const CQuadrotto& box, int cifra, double* x, double* y)
{
    // The comparisons are negated so that NaN limits are refused along with inverted ones; an
    // all-zero box counts as no extents.
    if (!(box.xmin <= box.xmax && box.ymin <= box.ymax) || (box.xmin == 0 && box.ymin == 0 && box.xmax == 0 && box.ymax == 0))
        return false;
    if (cifra == 0) cifra = 5;
    if (cifra < 1 || cifra > 9) return false;
    // Digits run up each column, from left to right: 1 to 3 left, 4 to 6 middle, 7 to 9 right, and
    // 0 stands for 5, the centre. In a box 100 by 50 from the origin, 8 gives (100, 25).
    const int colonna = (cifra - 1) / 3, riga = (cifra - 1) % 3;
    *x = box.xmin + (box.xmax - box.xmin) * colonna / 2;
    *y = box.ymin + (box.ymax - box.ymin) * riga / 2;
    return true;
}

// ---------------------------------------------------------------- printing

int FattorePennaStampa(int scalaStampa, int dpiX, int dpiY)
{
    if (scalaStampa < 1) return 1;
    // One pixel per full 150 dpi of the finer axis, times the print scale: 600 dpi at scale 2
    // gives 8. Below 150 dpi the division gives 0, so the minimum of 1 applies.
    return std::max(1, scalaStampa * (std::max(dpiX, dpiY) / 150));
}

CRect AreaDisegnoSullaPagina(const CRect& pagina, int pennaPiuLarga)
{
    // A line is centred on its coordinate; the last column and row of the page are right - 1 and
    // bottom - 1, one short of where the extents' far edge falls.
    const int meta = (std::max(1, pennaPiuLarga) + 1) / 2;
    const int x = pagina.Width() / 4, y = pagina.Height() / 4;
    // A pen of 8 has a half of 4, so a page from 0 to 1000 leaves 4 to 995. The quarter-page cap
    // keeps a very wide pen from turning the rectangle inside out.
    return CRect(pagina.left + std::min(meta, x), pagina.top + std::min(meta, y), pagina.right - std::min(meta + 1, x),
                 pagina.bottom - std::min(meta + 1, y));
}

std::vector<TestoPagina> TestiPagina(int larghezza, int altezza, const char* nome, const char* data, const char* nomeArea)
{
    // These are the GDI text alignment flags, so each text's point is the corner or centre it is
    // anchored to.
    constexpr UINT SINISTRA = 0, DESTRA = 2, CENTRO = 6, ALTO = 0, BASSO = 8;
    std::vector<TestoPagina> t;
    const bool conNome = nome && *nome, conData = data && *data;
    if (conNome && conData) {
        t.push_back({nome, 0, 0, SINISTRA | ALTO});
        t.push_back({data, larghezza, 0, DESTRA | ALTO});
    } else if (conNome || conData) {
        // A lone name or date is centred at the top instead of taking a corner.
        t.push_back({conNome ? nome : data, larghezza / 2, 0, CENTRO | ALTO});
    }
    if (nomeArea) t.push_back({nomeArea, larghezza / 2, altezza, CENTRO | BASSO});
    return t;
}

// ---------------------------------------------------------------- cursors

int CursoreDelComando(const StatoCursore& s)
{
    switch (s.comando) {
    case 0: return CURSORE_FRECCIA;
    case 32840: return 150;
    case 32841: return 151;
    case 32843: return 152;
    case 32846: return 155;
    case 32886:
    case 32887:
    case 32888: return 177;
    case 33945:
    case 33946: return s.sullImmagine ? 688 : CURSORE_FRECCIA;
    default: break;
    }
    if (s.passoPunto) {
        // In mode 32830 the cursor follows the snap found automatically: with automatico at 32825
        // it is 682. Only when that too is 32830 does 686 appear.
        const int modo = s.aggancio == 32830 ? s.automatico : s.aggancio;
        switch (modo) {
        case 32825: return 682;
        case 32826: return 683;
        case 32827: return 684;
        case 32828: return s.intersezioneAperta ? 167 : 166;
        case 32829: return 685;
        case 32830: return 686;
        case 687: return 687;
        default: return CURSORE_FRECCIA;
        }
    }
    // Reached only outside a point step, because every case above returns.
    if (s.comando == 32873 || s.comando == 33793 || s.comando == 33947) return CURSORE_MANO;
    return CURSORE_FRECCIA;
}
