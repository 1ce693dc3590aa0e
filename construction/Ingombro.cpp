// The footprint: the closed profiles and the lead-in layer painted white on a black raster, the
// borders of the white areas traced back into blocks of segments on the temporary layer.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "construction/Ingombro.h"

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/CScala.h"
#include "geometry/ProfiloApplicazione.h"
#include "imaging/raster/CZevBitmap.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"
#include "profiles/Smussi.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// Entries, not points: zeros between chains take room too. The chains fill the buffer from its end
// downwards.
constexpr int CAPACITA_CATENE_INGOMBRO = 100000;
// Holds a radius in drawing units, scaled to pixels when the disc is painted.
constexpr int ATTRIBUTO_DISCO_INGOMBRO = -62;
// Side and the two end angles of an inclined cut, read together by FacceSmussoIngombro.
constexpr int ATTRIBUTO_LATO_SMUSSO_INGOMBRO = -57;
constexpr int ATTRIBUTO_ANGOLO_INIZIO_INGOMBRO = -58;
constexpr int ATTRIBUTO_ANGOLO_FINE_INGOMBRO = -59;
// Half the pen of the outlines, in pixels.
constexpr double MEZZA_PENNA_INGOMBRO = 2.5;

// A position on the canvas, y downwards. Whole values fall on pixel edges, since pixel centres sit
// at + 0.5.
struct PuntoIngombro
{
    double x, y;
};

// An 8-bit picture drawn in window pixels (row 0 at the top).
class TelaIngombro
{
public:
    TelaIngombro(int l, int a) : larghezza(l), altezza(a), pixel(static_cast<size_t>(l) * a, 0) {}

    // Clips by itself, so callers may hand over points outside the picture.
    void Accendi(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < larghezza && y < altezza) pixel[static_cast<size_t>(y) * larghezza + x] = 255;
    }

    // Pixels whose centres lie within r of the segment.
    void Tratto(PuntoIngombro a, PuntoIngombro b, double r)
    {
        // The box around the segment grown by r limits the scan; the loops then cut it to the
        // picture.
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r));
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        for (int y = std::max(y0, 0); y <= std::min(y1, altezza - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, larghezza - 1); ++x) {
                const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
                // Nearest point along the segment, held between its ends, which gives round caps.
                // A zero-length segment takes t 0 and becomes a disc.
                const double t = l2 > 0 ? std::clamp((px * dx + py * dy) / l2, 0.0, 1.0) : 0;
                const double ex = px - t * dx, ey = py - t * dy;
                // Compares squares, so no root is needed. A horizontal line at y 10 with r 2.5
                // lights rows 7 to 12, whose centres run from 7.5 to 12.5.
                if (ex * ex + ey * ey <= r * r) Accendi(x, y);
            }
    }

    void Disco(PuntoIngombro c, double r) { Tratto(c, c, r); }

    // A convex quadrilateral filled between its leftmost and rightmost crossing of every row.
    void Quadrilatero(const PuntoIngombro (&q)[4])
    {
        double ymin = q[0].y, ymax = q[0].y;
        for (const PuntoIngombro& p : q) ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        // Rows whose centre lies from ymin up to but not including ymax: 2 to 5 gives rows 2, 3
        // and 4.
        const int prima = std::max(0, static_cast<int>(std::ceil(ymin - 0.5)));
        const int ultima = std::min(altezza - 1, static_cast<int>(std::ceil(ymax - 0.5)) - 1);
        for (int y = prima; y <= ultima; ++y) {
            const double yc = y + 0.5;
            // Starts as an inverted range, so a row without crossings is recognised below and
            // skipped.
            double da = 1e300, a = -1e300;
            for (int i = 0; i < 4; ++i) {
                const PuntoIngombro& p = q[i];
                const PuntoIngombro& r = q[(i + 1) % 4];
                // Level edges are left out, which also avoids dividing by zero. The half-open test
                // gives a corner shared by a rising and a falling edge to just one of them.
                if (p.y == r.y || yc < std::min(p.y, r.y) || yc >= std::max(p.y, r.y)) continue;
                const double x = p.x + (yc - p.y) / (r.y - p.y) * (r.x - p.x);
                da = std::min(da, x), a = std::max(a, x);
            }
            if (da > a) continue;
            const int x0 = std::max(0, static_cast<int>(std::ceil(da - 0.5)));
            const int x1 = std::min(larghezza - 1, static_cast<int>(std::floor(a - 0.5)));
            for (int x = x0; x <= x1; ++x) Accendi(x, y);
        }
    }

    // Even-odd fill over all the polygons at once: holes stay black, islands in them white. Each
    // edge joins the active list at its first row and leaves after its last.
    void Poligoni(const std::vector<std::vector<PuntoIngombro>>& poligoni)
    {
        struct Lato
        {
            PuntoIngombro a, b;
            int ultima;
        };
        std::vector<Lato> lati;
        // Edge numbers grouped by first row. Numbers are kept instead of pointers because the edge
        // list moves in memory as it grows.
        std::vector<std::vector<int>> daRiga(static_cast<size_t>(std::max(altezza, 0)));
        for (const auto& p : poligoni)
            for (size_t i = 0; i < p.size(); ++i) {
                const PuntoIngombro& a = p[i];
                const PuntoIngombro& b = p[(i + 1) % p.size()];
                // A level edge crosses no row of centres and would divide by zero later.
                if (a.y == b.y) continue;
                // Rows whose centre y + 0.5 lies in [min, max).
                const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                // The half-open range keeps the crossings of a row even: an edge from y 3 to 7
                // owns rows 3 to 6, and the one that starts at 7 takes over from row 7. An edge
                // that begins above the picture joins at row 0.
                const int prima = std::max(0, static_cast<int>(std::ceil(y0 - 0.5)));
                const int ultima = std::min(altezza - 1, static_cast<int>(std::ceil(y1 - 0.5)) - 1);
                if (prima > ultima) continue;
                lati.push_back({a, b, ultima});
                daRiga[static_cast<size_t>(prima)].push_back(static_cast<int>(lati.size() - 1));
            }
        std::vector<int> attivi;
        std::vector<double> incroci;
        for (int y = 0; y < altezza; ++y) {
            const double yc = y + 0.5;
            for (int k : daRiga[static_cast<size_t>(y)]) attivi.push_back(k);
            incroci.clear();
            // Finished edges are squeezed out in the same pass; the write position does not
            // overtake the reading one.
            size_t tenuti = 0;
            for (int k : attivi) {
                const Lato& l = lati[static_cast<size_t>(k)];
                if (l.ultima < y) continue;
                attivi[tenuti++] = k;
                // Computed from the edge's own ends at each row, not stepped, so clipping the
                // first row needs no correction and no error builds up.
                incroci.push_back(l.a.x + (yc - l.a.y) / (l.b.y - l.a.y) * (l.b.x - l.a.x));
            }
            attivi.resize(tenuti);
            std::sort(incroci.begin(), incroci.end());
            // Sorted crossings are taken in pairs. An outline from 2 to 10 with a hole from 4 to 6
            // gives 2, 4, 6, 10, and so pixels 2 to 3 and 6 to 9.
            for (size_t k = 0; k + 1 < incroci.size(); k += 2) {
                const int da = std::max(0, static_cast<int>(std::ceil(incroci[k] - 0.5)));
                const int a = std::min(larghezza - 1, static_cast<int>(std::floor(incroci[k + 1] - 0.5)));
                for (int x = da; x <= a; ++x) Accendi(x, y);
            }
        }
    }

    int larghezza, altezza;
    std::vector<unsigned char> pixel;
};

// Rounding to whole pixels makes pieces that share an end meet in exactly the same point.
PuntoIngombro SuTela(const CScala& scala, const CPuntoXYZ& p)
{
    const CPuntoXYZ s = scala.PuntoMondoASchermo(p);
    return {static_cast<double>(Arrotonda(s.x)), static_cast<double>(Arrotonda(s.y))};
}

// An entity drawn with the outline pen, as chords of the pixel size.
void DisegnaEnteIngombro(TelaIngombro& tela, const CScala& scala, CEnte* e, double passo)
{
    CArrayEnti pezzi;
    std::vector<CEnte*> propri;
    // A segment is already its own chord. The pieces of any other entity are new, owned here, and
    // deleted once drawn.
    if (e->Tipo() != ENTE_SEGMENTO && e->DividiInSegmentiPasso(pezzi, passo) && pezzi.GetSize() > 0) {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) propri.push_back(pezzi[i]);
    }
    auto tratto = [&](CEnte* s) {
        CPuntoXYZ a, b;
        if (!s->PuntoIniziale(a)) return;
        // An entity with a start but no end leaves a dot the size of the pen.
        if (!s->PuntoFinale(b)) b = a;
        tela.Tratto(SuTela(scala, a), SuTela(scala, b), MEZZA_PENNA_INGOMBRO);
    };
    // Also the fallback for an entity that could not be divided: it is drawn as one chord from
    // start to end.
    if (propri.empty()) tratto(e);
    for (CEnte* s : propri) {
        tratto(s);
        delete s;
    }
}

// The face an inclined cut takes out of the sheet: between the cut and its offset by the tangent
// of the angle times the thickness, across the cut on its bevel side, in strips of the pixel size.
void FacceSmussoIngombro(TelaIngombro& tela, const CScala& scala, CEnte* e, double spessore, double passo)
{
    double inizio = 0, fine = 0;
    // Both angles are needed; a cut without them takes no face out of the sheet.
    if (e->LeggiAttributoReale(ATTRIBUTO_ANGOLO_INIZIO_INGOMBRO, inizio) < 0 ||
        e->LeggiAttributoReale(ATTRIBUTO_ANGOLO_FINE_INGOMBRO, fine) < 0)
        return;
    int lato = 0;
    e->LeggiAttributoIntero(ATTRIBUTO_LATO_SMUSSO_INGOMBRO, lato);
    // Sides 2 and -1 turn right of the direction of travel; every other value, 0 included, turns
    // left.
    const double quarto = (lato == 2 || lato == -1) ? -M_PI / 2 : M_PI / 2;
    const double quanti = passo > 0 ? e->geometria.lunghezza / passo : 0;
    // The negated test sends short lengths and NaN to one strip, and the cap is applied before the
    // cast so it cannot overflow. A length of 25 with step 2 makes 12 strips.
    const int n = !(quanti >= 1) ? 1 : static_cast<int>(std::min(quanti, 100000.0));
    PuntoIngombro precedente[2] = {};
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        CPuntoXYZ p;
        e->PuntoAParametro(t, p);
        double tangente = 0;
        e->AngoloTangente(t, tangente);
        // The angle changes evenly along the cut: from 0 to 30 it is 15 halfway, so the face may
        // widen or narrow.
        const double offset = TangenteSmusso(inizio + (fine - inizio) * t) * spessore;
        const double direzione = tangente + quarto;
        const CPuntoXYZ bordo(p.x + std::cos(direzione) * offset, p.y + std::sin(direzione) * offset, 0);
        const PuntoIngombro ora[2] = {SuTela(scala, p), SuTela(scala, bordo)};
        // The first position has no predecessor and is only stored.
        if (k > 0) {
            // The corners go round the strip. Listing both pairs in the same order would cross two
            // sides, and Quadrilatero needs a convex shape.
            const PuntoIngombro striscia[4] = {precedente[1], precedente[0], ora[0], ora[1]};
            tela.Quadrilatero(striscia);
        }
        precedente[0] = ora[0];
        precedente[1] = ora[1];
    }
}

// The progress window (not for a silent document), closed on every way out.
struct AvanzamentoIngombro
{
    CDialogoAvanzamento dialogo;
    explicit AvanzamentoIngombro(bool mostra)
    {
        // A silent document simply never opens the window; the later progress calls are made all
        // the same.
        if (mostra) dialogo.Apri(-100, TraduciTesto("Crea ingombro..."));
    }
    ~AvanzamentoIngombro() { dialogo.Chiudi(); }
};

// The temporary layer emptied: markers, traces and an earlier footprint alike.
void SvuotaVerificheIngombro(CVantrelDoc& doc)
{
    doc.RimuoviMarcatori(0xF0000000);
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (l->numero != LIVELLO_VERIFICHE) continue;
        // The entities are freed first and the list emptied right after, so no stale pointers stay
        // in the layer.
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) delete l->enti[j];
        l->enti.RemoveAll();
    }
}

// Owns the sorted profiles, which the array holds as bare pointers, and frees them on each early
// return of CreaIngombro.
struct ProfiliIngombro
{
    CArrayProfili p;
    ~ProfiliIngombro()
    {
        for (INT_PTR k = 0; k < p.GetSize(); ++k) delete p[k];
    }
};

} // namespace

// Drawing units per pixel. The longer side gets at least 400 pixels and at most 3000, with one
// unit per pixel in between: 100 gives 0.25, 1000 gives 1 and 6000 gives 2. An empty extent gives
// 0, which the caller must refuse.
double PassoPixelIngombro(const CQuadrotto& estensione)
{
    const double B = std::max(estensione.Larghezza(), estensione.Altezza());
    if (B < 400) return B / 400;
    if (B > 3000) return B / 3000;
    return 1.0;
}

// Returns the number of blocks added, 0 when there is nothing to do or a step fails, and -1 when
// the outline does not fit the chain buffer. With soloVerifica it answers 1 or 0 without tracing,
// but the temporary layer has already been emptied by then.
int CVantrelDoc::CreaIngombro(bool soloVerifica)
{
    if (!livelloAttacchi) return 0;
    CQuadrotto E;
    CalcolaIngombro(E, false, false, true);
    SvuotaVerificheIngombro(*this);
    // Must follow the emptying, so that whatever it leaves on the temporary layer is there to be
    // painted below.
    Simulazione3D(false);
    if (soloVerifica && livelloVerifiche && livelloVerifiche->HaEnti(false)) return 1;
    // Deleted entities stay in the list with a mark, so the size alone does not tell whether any
    // are left.
    bool vivi = false;
    for (INT_PTR i = 0; i < livelloAttacchi->enti.GetSize() && !vivi; ++i)
        vivi = !livelloAttacchi->enti[i]->Cancellato();
    if (!vivi) return 0;
    if (soloVerifica) return 1;
    if (!livelloVerifiche) return 0;
    AvanzamentoIngombro avanzamento(stato);

    // The canvas must hold everything painted later, so both layers widen the extent before the
    // pixel size is chosen.
    for (CLivello* l : {livelloVerifiche, livelloAttacchi})
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
            if (!l->enti[i]->Cancellato()) E.Unisci(l->enti[i]->Estensione());
    const double w = PassoPixelIngombro(E);
    // Also refuses NaN, before the divisions that follow.
    if (!(w > 0)) return 0;
    // Eight spare pixels for the pen around the drawing: 100 by 50 at 0.25 gives 408 by 208.
    const int larghezza = Arrotonda(E.Larghezza() / w) + 8, altezza = Arrotonda(E.Altezza() / w) + 8;
    CScala scala;
    scala.ImpostaMargine(0.2);
    scala.ImpostaEstensione(E);
    scala.ImpostaFinestra(CRect(0, 0, larghezza, altezza), TRUE);
    TelaIngombro tela(larghezza, altezza);

    ProfiliIngombro disegno;
    OrdinaProfili(disegno.p, false, nullptr, nullptr, true);
    AnnidaProfili(disegno.p);
    avanzamento.dialogo.Avanza(5);

    // The closed profiles, filled even-odd and outlined.
    std::vector<std::vector<PuntoIngombro>> poligoni;
    for (INT_PTR k = 0; k < disegno.p.GetSize(); ++k) {
        if (!disegno.p[k]->Chiuso) continue;
        // Cutting into chords changes the profile, so it is done on a copy and the drawing keeps
        // its arcs.
        std::unique_ptr<CProfilo> clone(disegno.p[k]->Clona());
        if (!clone) continue;
        clone->Discretizza(0xC, w, 0);
        std::vector<PuntoIngombro> v;
        CPuntoXYZ p;
        // The start of the first entity, then the end of each. A last point equal to the first
        // does no harm: it adds a level edge, which the fill skips.
        if (clone->GetSize() > 0 && (*clone)[0]->PuntoIniziale(p)) v.push_back(SuTela(scala, p));
        for (INT_PTR i = 0; i < clone->GetSize(); ++i)
            if ((*clone)[i]->PuntoFinale(p)) v.push_back(SuTela(scala, p));
        clone->EliminaEnti();
        if (v.size() >= 2) poligoni.push_back(std::move(v));
    }
    // All outlines go in together, because a hole is recognised only when its outline is counted
    // with the one around it.
    tela.Poligoni(poligoni);
    // The pen widens the white by 2.5 pixels on both sides of each outline, so holes shrink as the
    // outside grows.
    for (const auto& v : poligoni)
        for (size_t i = 0; i < v.size(); ++i) tela.Tratto(v[i], v[(i + 1) % v.size()], MEZZA_PENNA_INGOMBRO);

    avanzamento.dialogo.Avanza(10);

    // The lead-in layer, rapid moves left out; discs where lead-ins ask for them; then the faces
    // its inclined cuts take out of a sheet of the drawing's thickness.
    const int indiceRapidi = LeggiProfiloIntero("Attacchi", "iColoreRapidi", 1);
    for (INT_PTR i = 0; i < livelloAttacchi->enti.GetSize(); ++i) {
        CEnte* e = livelloAttacchi->enti[i];
        if (e->Cancellato()) continue;
        // Only the stroke depends on the colour; a rapid move that carries a disc radius still
        // gets its disc.
        if (IndiceColore16(e->colore) != indiceRapidi) DisegnaEnteIngombro(tela, scala, e, w);
        double raggio = 0;
        CPuntoXYZ inizio;
        if (e->LeggiAttributoReale(ATTRIBUTO_DISCO_INGOMBRO, raggio) >= 0 && raggio > 0 && e->PuntoIniziale(inizio))
            tela.Disco(SuTela(scala, inizio), Arrotonda(raggio * scala.Scala()));
    }
    for (INT_PTR i = 0; i < livelloAttacchi->enti.GetSize(); ++i) {
        CEnte* e = livelloAttacchi->enti[i];
        if (!e->Cancellato() && e->Tipo() != ENTE_BLOCCO) FacceSmussoIngombro(tela, scala, e, spessoreMateriale, w);
    }
    // What the temporary layer holds is painted too, before that layer is emptied for the result.
    for (INT_PTR i = 0; i < livelloVerifiche->enti.GetSize(); ++i)
        if (!livelloVerifiche->enti[i]->Cancellato()) DisegnaEnteIngombro(tela, scala, livelloVerifiche->enti[i], w);

    // Into the raster with its rows bottom up, then borders and chains.
    CZevBitmap bitmap;
    if (!bitmap.Crea(larghezza, altezza)) return 0;
    std::vector<BYTE> righe(static_cast<size_t>(bitmap.Dimensione()), 0);
    // Turns the picture upside down: of 208 rows, bitmap row 0 takes canvas row 207. A bitmap row
    // may be longer than the picture is wide, and its padding stays zero.
    for (int r = 0; r < altezza; ++r)
        std::copy_n(&tela.pixel[static_cast<size_t>(altezza - 1 - r) * larghezza], larghezza,
                    &righe[static_cast<size_t>(r) * bitmap.Riga()]);
    if (!bitmap.CaricaDaMemoria(larghezza, altezza, righe.data()) || !bitmap.EstraiBordi()) return 0;
    avanzamento.dialogo.Avanza(15);
    std::vector<int> catene(CAPACITA_CATENE_INGOMBRO, 0);
    // Goes in as the capacity and comes back as the lowest index in use.
    int contatore = CAPACITA_CATENE_INGOMBRO;
    if (!bitmap.EstraiCatene(catene.data(), contatore)) {
        // Saying nothing would let a save without its footprint pass for a complete one.
        AfxMessageBox(TraduciTesto("Ingombro troppo complesso: impossibile tracciarne il contorno"),
                      MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }

    std::vector<std::unique_ptr<CBlocco>> blocchi;
    CPuntoXYZ precedente;
    bool aperto = false;
    // At least 1, as it divides the progress figure.
    const int daCamminare = std::max(1, CAPACITA_CATENE_INGOMBRO - contatore);
    // Read from the end of the buffer downwards. A zero closes the current chain, and the next
    // value opens a new block.
    for (int k = CAPACITA_CATENE_INGOMBRO - 1; k >= contatore; --k) {
        // Once every 1024 entries, so that updating the window does not slow the walk.
        if ((k & 1023) == 0)
            avanzamento.dialogo.Avanza(15 + 40 * (CAPACITA_CATENE_INGOMBRO - 1 - k) / daCamminare);
        if (catene[k] == 0) {
            aperto = false;
            continue;
        }
        int c = 0, r = 0;
        bitmap.CoordinateDaIndice(catene[k], c, r);
        // Undoes the flip made when the raster was filled, since the scale expects rows counted
        // from the top.
        CPuntoXYZ p = scala.PuntoSchermoAMondo(c, altezza - r - 1);
        p.x += 0.5;
        if (!aperto) {
            // The first point only fixes the block's origin; segments start with the second. A
            // chain of one point leaves an empty block, dropped below.
            blocchi.push_back(std::make_unique<CBlocco>("", p.x, p.y));
            aperto = true;
        } else {
            blocchi.back()->AggiungiEnte(new CSegmento(precedente.x, precedente.y, 0, p.x, p.y, 0));
        }
        precedente = p;
    }

    // The first closed profile in the sorted order serves as the reference outline.
    CProfilo* piuGrande = nullptr;
    for (INT_PTR k = 0; k < disegno.p.GetSize() && !piuGrande; ++k)
        if (disegno.p[k]->Chiuso) piuGrande = disegno.p[k];
    std::vector<std::unique_ptr<CBlocco>> tenuti;
    for (size_t i = 0; i < blocchi.size(); ++i) {
        auto& b = blocchi[i];
        avanzamento.dialogo.Avanza(55 + static_cast<int>(40 * i / blocchi.size()));
        if (b->enti.GetSize() == 0) continue;
        // Tolerances are in drawing units, except that MakeUp also gets the pixel size, which
        // follows the size of the drawing. The block is recalculated last, once its members are
        // settled.
        b->enti.Ricalcola(0.0002);
        b->enti.Chiudi(0.001);
        b->enti.MakeUp(false, true, false, w, false, 2e-6, true);
        b->Ricalcola();
        // A border with less area than the reference and starting outside it is dropped. One at
        // least as large is kept wherever it starts, as the outer border grown by the pen is.
        CPuntoXYZ inizio;
        b->enti.PuntoIniziale(inizio);
        // A rejected block frees its members with it.
        if (piuGrande && piuGrande->Area > b->enti.Area && !piuGrande->ContienePunto(inizio)) continue;
        tenuti.push_back(std::move(b));
    }

    avanzamento.dialogo.Avanza(100);
    // Borrowed pointers to the profiles inside the blocks, so this list must not free them; the
    // blocks do.
    CArrayProfili annidati;
    for (auto& b : tenuti) annidati.Add(&b->enti);
    AnnidaProfili(annidati);
    // Everything painted from this layer is in the raster by now, and it must go before the new
    // blocks arrive.
    SvuotaVerificheIngombro(*this);
    int aggiunti = 0;
    // Blocks are added in the order left by the nesting, each found by the address of its profile.
    // Those already handed over are null and are passed by.
    for (INT_PTR k = 0; k < annidati.GetSize(); ++k)
        for (auto& b : tenuti)
            if (b && &b->enti == annidati[k]) {
                b->numeroLivello = livelloVerifiche->numero;
                // The layer takes over the block; only those it accepts are counted.
                if (livelloVerifiche->Aggiungi(b.release(), false)) ++aggiunti;
                break;
            }
    return aggiunti;
}
