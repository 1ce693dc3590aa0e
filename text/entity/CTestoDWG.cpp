/*
 * A formatted text entity kept as a coded string and shown through glyphs from a shared cache.
 * Ricalcola reads the codes and generates the placed characters; each of these holds an index into
 * the cache, its place relative to the insertion point and its colour. Drawing, intersection and
 * splitting take the cached strokes or outlines, turn them by the text's angle and move them into
 * place, leaving the cache unchanged. After a change to the string, font, height or scale,
 * Ricalcola must run before the characters are used, and type 0 marks a text that has no valid
 * geometry.
 */
#include "text/entity/CTestoDWG.h"

#include <cmath>
#include <memory>
#include <new>
#include <optional>

#include "blocks/CBlocco.h"
#include "entities/CPunto.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "text/entity/GlifiTesto.h"

IMPLEMENT_SERIAL(CTestoDWG, CEnte, 2)

namespace {
constexpr double GRADI_PER_RADIANTE = 57.29577951308232;
constexpr double LIMITE_INSERIMENTO = 1e9;

// The cached glyph's entity turned by the text's angle and moved to the character's place.
CEnte* PezzoAlPosto(const CEnte* e, double teta, int segno, double dx, double dy)
{
    // Works on a clone because the cached glyph is shared between characters; the caller owns the
    // result. The cast is needed since Clona is not const.
    CEnte* c = const_cast<CEnte*>(e)->Clona();
    if (!c) return nullptr;
    // Turned before it is moved: the glyph still lies at its own origin here, and the angle must
    // not swing its place in the line.
    if (!GiraPezzoGlifo(c, teta, segno)) {
        delete c;
        return nullptr;
    }
    Trasformazione t = TraslazioneTrasformazione(0, 0, dx, dy);
    if (!c->Trasforma(t)) {
        delete c;
        return nullptr;
    }
    return c;
}
} // namespace

CTestoDWG::CTestoDWG() { geometria.tipo = 0; }

// Only stores the string. The caller sets font and height and then calls Ricalcola, as
// TrattiEtichetta does.
CTestoDWG::CTestoDWG(const char* codificato) : CTestoDWG() { testoCodificato = codificato ? codificato : ""; }

CTestoDWG::CTestoDWG(const CPuntoXYZ& a, const CPuntoXYZ& b) : CTestoDWG()
{
    geometria.x1 = std::min(a.x, b.x);
    geometria.y1 = std::min(a.y, b.y);
    geometria.x2 = std::max(a.x, b.x);
    geometria.y2 = std::max(a.y, b.y);
    // The corners may come in either order, and the insertion point is the upper left one: (5, 1)
    // and (2, 9) give insertion (2, 9) and width 3.
    ImpostaInserimento(geometria.x1, geometria.y2);
    larghezza = geometria.x2 - geometria.x1;
    Ricalcola();
}

CTestoDWG::~CTestoDWG() = default;

void CTestoDWG::Ricalcola()
{
    // The string must open with a font code, so a bare "Abc" with the font ROMANS becomes
    // "\fROMANS;Abc". A string that already has one is left alone, which makes repeated calls
    // harmless; a later change of nomeFont does not replace the code.
    if (testoCodificato.GetLength() < 2 || testoCodificato[0] != '\\' ||
        (testoCodificato[1] != 'f' && testoCodificato[1] != 'F')) {
        CString prefisso;
        prefisso.Format("\\f%s;", static_cast<const char*>(nomeFont));
        testoCodificato = prefisso + testoCodificato;
    }
    LeggiCodici();
    GeneraGeometria();
    // Written as a negated test so that a NaN coordinate, for which every comparison fails, also
    // counts as out of range. The type then becomes 0, which Trasforma and TrattiEtichetta report
    // as failure.
    const bool fuori = !(std::fabs(InserimentoX()) <= LIMITE_INSERIMENTO && std::fabs(InserimentoY()) <= LIMITE_INSERIMENTO);
    if (fuori) geometria.tipo = 0;
    else ImpostaTipo(ENTE_TESTODWG);
}

bool CTestoDWG::PuntoMedio(CPuntoXYZ& p)
{
    p = CPuntoXYZ(ingombro.CentroX(), ingombro.CentroY(), 0);
    return true;
}

bool CTestoDWG::Centro(CPuntoXYZ& p)
{
    p = CPuntoXYZ(InserimentoX(), InserimentoY(), 0);
    return true;
}

// Copies field by field, so a field added to the class must be added here too or clones lose it.
// The flag is cleared at the end instead of copied, which makes the copy generate its own geometry
// when it is next drawn or measured.
void CTestoDWG::CopiaDa(const CTestoDWG& a)
{
    CEnte::operator=(a);
    testoSemplice = a.testoSemplice;
    nomeFont = a.nomeFont;
    riportatoA = a.riportatoA;
    riportatoB = a.riportatoB;
    allineamento = a.allineamento;
    altezzaTesto = a.altezzaTesto;
    passoContorno = a.passoContorno;
    realeRiportato = a.realeRiportato;
    larghezza = a.larghezza;
    scalaOrizzontale = a.scalaOrizzontale;
    scalaVerticale = a.scalaVerticale;
    segnoDirezione = a.segnoDirezione;
    riportatoC = a.riportatoC;
    riportatoD = a.riportatoD;
    preferisci3D = a.preferisci3D;
    formati = a.formati;
    caratteriEdit = a.caratteriEdit;
    testoCodificato = a.testoCodificato;
    caratteri = a.caratteri;
    altezzaTotale = a.altezzaTotale;
    rotazione = a.rotazione;
    interlinea = a.interlinea;
    geometriaValida = false;
}

CEnte* CTestoDWG::Clona()
{
    // Returns null when memory runs out, so callers test the result; the clone belongs to them.
    CTestoDWG* t = new (std::nothrow) CTestoDWG();
    if (!t) return nullptr;
    t->CopiaDa(*this);
    return t;
}

bool CTestoDWG::Trasforma(Trasformazione t)
{
    double x = InserimentoX(), y = InserimentoY();
    TrasformaXY(t, &x, &y);
    ImpostaInserimento(x, y);
    TrasformaXY(t, &geometria.x1, &geometria.y1);
    TrasformaXY(t, &geometria.x2, &geometria.y2);
    // Uses the direction from before the mirroring; flipping segnoDirezione first would turn a
    // mirrored text the wrong way.
    double angolo = AngoloGradi() + t.angolo * GRADI_PER_RADIANTE * segnoDirezione;
    if (t.specchioX < 0) segnoDirezione = -segnoDirezione;
    // A mirror in Y equals a mirror in X followed by half a turn, so the direction flips and 30
    // degrees become 210.
    if (t.specchioY < 0) {
        segnoDirezione = -segnoDirezione;
        angolo += 180;
    }
    // Brings the angle into 0 to 360: 380 becomes 20. fmod keeps the sign, so -30 needs the extra
    // 360 to become 330.
    angolo = std::fmod(angolo, 360.0);
    if (angolo < 0) angolo += 360;
    ImpostaAngoloGradi(angolo);
    scalaOrizzontale *= t.scalaX;
    scalaVerticale *= t.scalaY;
    // The characters' places depend on the new scale and angle, so they are generated again; false
    // means the insertion point left the permitted range.
    Ricalcola();
    return Tipo() != 0;
}

COLORREF CTestoDWG::ImpostaColoreRGB(int rosso, int verde, int blu)
{
    return ImpostaColore(RGB(rosso, verde, blu));
}

COLORREF CTestoDWG::ImpostaColore(COLORREF c)
{
    // The base colour is set first, because the recalculation that follows has to see it; the
    // characters are painted in their own colours, not directly in this one.
    const COLORREF vecchio = CEnte::ImpostaColore(c);
    geometriaValida = false;
    Ricalcola();
    return vecchio;
}

double CTestoDWG::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    if (!geometriaValida && !testoCodificato.IsEmpty()) Ricalcola();
    // Stays the result when no character has a glyph.
    double migliore = 1e300;
    for (const CCarattereTesto& c : caratteri) {
        if (c.indiceGlifo < 0) continue;
        const CQuadrotto q = IngombroGlifoAlPosto(CacheGlifi()[static_cast<size_t>(c.indiceGlifo)], rotazione, segnoDirezione);
        // Measures from the centre of each glyph's box, not from its strokes, so the result is
        // approximate but cheap.
        CPunto p(q.CentroX() + c.x + InserimentoX(), q.CentroY() + c.y + InserimentoY());
        const double d = p.DistanzaDaEnte(altro);
        // Compared by size, with the sign of the distance kept in the result.
        if (std::fabs(d) < std::fabs(migliore)) migliore = d;
    }
    if (vicino) *vicino = this;
    return migliore;
}

bool CTestoDWG::Interseca(double* x, double* y, CEnte* altro, int flag)
{
    // The box test spares cloning the strokes of a text that the other entity does not come near.
    if (!altro || !ingombro.Interseca(altro->Estensione(), 0)) return false;
    for (const CCarattereTesto& c : caratteri) {
        if (c.indiceGlifo < 0) continue;
        const CCarattereFont& g = CacheGlifi()[static_cast<size_t>(c.indiceGlifo)];
        for (INT_PTR i = 0; i < g.enti.GetSize(); ++i) {
            std::unique_ptr<CEnte> pezzo(PezzoAlPosto(g.enti[i], rotazione, segnoDirezione, c.x + InserimentoX(), c.y + InserimentoY()));
            // Stops at the first stroke hit, in character order, which is not necessarily the
            // nearest one.
            if (pezzo && pezzo->Interseca(x, y, altro, flag)) return true;
        }
    }
    return false;
}

bool TrattiEtichetta(const char* testo, CArrayEnti& tratti)
{
    if (!testo || !*testo) return false;
    CString codificato;
    for (const char* p = testo; *p; ++p) {
        // Backslash and braces are formatting codes, so they are escaped to appear as plain
        // characters: A{1} becomes A\{1\}.
        if (*p == '\\' || *p == '{' || *p == '}') codificato += '\\';
        codificato += *p;
    }
    CTestoDWG t(codificato);
    // Set before Ricalcola, which puts this name into the font code at the head of the string.
    t.nomeFont = "ROMANS";
    t.altezzaTesto = 1;
    t.Ricalcola();
    if (t.Tipo() != ENTE_TESTODWG) return false;
    // The letters' blocks taken apart into straight strokes, the arcs of a one-unit glyph in
    // chords within a fiftieth: segments alone invert the same way every time they are drawn.
    CArrayEnti lettere;
    if (!t.DividiInSegmentiPasso(lettere, 0.02)) return false;
    // The caller's list may already hold strokes; they are kept, and the result tells whether this
    // label added more.
    const INT_PTR prima = tratti.GetSize();
    for (INT_PTR i = 0; i < lettere.GetSize(); ++i) {
        CEnte* lettera = lettere[i];
        if (CArrayEnti* pezzi = lettera ? lettera->SottoEnti() : nullptr) {
            for (INT_PTR k = 0; k < pezzi->GetSize(); ++k) {
                CEnte* pezzo = pezzi->GetAt(k);
                if (!pezzo) continue;
                if (pezzo->Tipo() == ENTE_SEGMENTO) {
                    CEnte* copia = pezzo->Clona();
                    // The clone must not point to the letter's block as its owner, because that
                    // block is deleted at the end of this pass.
                    copia->proprietario = nullptr;
                    tratti.Add(copia);
                } else {
                    pezzo->DividiInSegmentiPasso(tratti, 0.02);
                }
            }
        }
        delete lettera;
    }
    return tratti.GetSize() > prima;
}

bool CTestoDWG::DividiInSegmentiPasso(CArrayEnti& enti, double passo)
{
    // The contour step is changed on a clone, so the text itself keeps its own step and geometry.
    std::unique_ptr<CTestoDWG> copia(static_cast<CTestoDWG*>(Clona()));
    if (!copia) return false;
    copia->passoContorno = passo;
    copia->Ricalcola();
    for (const CCarattereTesto& c : copia->caratteri) {
        if (c.indiceGlifo < 0) continue;
        const CCarattereFont& g = CacheGlifi()[static_cast<size_t>(c.indiceGlifo)];
        CString nome;
        nome.Format("%c (%s)", c.carattere, static_cast<const char*>(g.nomeFont));
        // One block per character with a glyph, named like "A (ROMANS)" and based at the
        // character's place.
        auto blocco = std::make_unique<CBlocco>(nome, c.x + copia->InserimentoX(), c.y + copia->InserimentoY());
        for (INT_PTR i = 0; i < g.enti.GetSize(); ++i) {
            const int tipo = g.enti[i]->Tipo();
            if (tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO) continue;
            CEnte* pezzo = PezzoAlPosto(g.enti[i], copia->rotazione, copia->segnoDirezione, c.x + copia->InserimentoX(),
                                        c.y + copia->InserimentoY());
            if (!pezzo) continue;
            pezzo->colore = c.colore;
            pezzo->numeroLivello = numeroLivello;
            // The block is the owner of the piece, and the block in turn passes to the caller's
            // list below.
            pezzo->proprietario = blocco.get();
            blocco->enti.Add(pezzo);
        }
        blocco->numeroLivello = numeroLivello;
        blocco->colore = c.colore;
        blocco->tipoBlocco = -8;
        blocco->Ricalcola();
        AggiungiAllaLista(enti, std::move(blocco));
    }
    return true;
}

void CTestoDWG::Disegna(CDC* pDC, const CScala& scala)
{
    if (!pDC || DisegnaSePiccolo(pDC, scala)) return;
    const int rop = pDC->GetROP2();
    // Inverting modes erase a figure by drawing it a second time, and overlapping strokes would
    // cancel each other, so only the frame is drawn. Level -5 is exempt and gets its full glyphs.
    if ((rop == R2_XORPEN || rop == R2_NOT || rop == R2_NOTXORPEN) && numeroLivello != -5) {
        CPen penna(PS_SOLID, 1, colore);
        CPen* vecchia = pDC->SelectObject(&penna);
        POINT p[5];
        scala.MondoASchermoIntero(ingombro.xmin, ingombro.ymin, reinterpret_cast<int*>(&p[0].x), reinterpret_cast<int*>(&p[0].y));
        scala.MondoASchermoIntero(ingombro.xmax, ingombro.ymin, reinterpret_cast<int*>(&p[1].x), reinterpret_cast<int*>(&p[1].y));
        scala.MondoASchermoIntero(ingombro.xmax, ingombro.ymax, reinterpret_cast<int*>(&p[2].x), reinterpret_cast<int*>(&p[2].y));
        scala.MondoASchermoIntero(ingombro.xmin, ingombro.ymax, reinterpret_cast<int*>(&p[3].x), reinterpret_cast<int*>(&p[3].y));
        p[4] = p[0];
        pDC->Polyline(p, 5);
        pDC->SelectObject(vecchia);
        return;
    }
    // Clones and recoloured texts arrive here with the flag cleared; the codes are read before the
    // geometry because the characters come from them.
    if (!geometriaValida && !testoSemplice.IsEmpty()) {
        LeggiCodici();
        GeneraGeometria();
    }
    double sx = 0, sy = 0, tx = 0, ty = 0;
    scala.MondoASchermo(ingombro.xmin, ingombro.ymin, &sx, &sy);
    scala.MondoASchermo(ingombro.xmax, ingombro.ymax, &tx, &ty);
    // A text at most 2 pixels high is unreadable, so its frame replaces the glyphs. The negated
    // test sends a NaN height here too.
    if (!(std::fabs(ty - sy) > 2)) {
        int ax = 0, ay = 0, bx = 0, by = 0;
        scala.MondoASchermoIntero(ingombro.xmin, ingombro.ymin, &ax, &ay);
        scala.MondoASchermoIntero(ingombro.xmax, ingombro.ymax, &bx, &by);
        CPen penna(PS_SOLID, 1, colore);
        CPen* vecchia = pDC->SelectObject(&penna);
        POINT p[5] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, by}, {ax, ay}};
        pDC->Polyline(p, 5);
        pDC->SelectObject(vecchia);
        return;
    }
    // The file's preview picture shows no highlights.
    const bool evidenza = Evidenziato() && !AnteprimaFileInCorso;
    const CQuadrotto& vista = scala.AreaVisibile();
    // The signed angle and its sine and cosine are computed once for the filled outlines; stroke
    // glyphs get the same rotation from PezzoAlPosto.
    const double giro = rotazione == 0 ? 0.0 : (segnoDirezione < 0 ? -rotazione : rotazione);
    const double cosGiro = giro == 0 ? 1.0 : std::cos(giro), sinGiro = giro == 0 ? 0.0 : std::sin(giro);
    for (const CCarattereTesto& c : caratteri) {
        // A space has nothing to show unless it is underlined.
        if (c.indiceGlifo < 0 || (c.carattere == ' ' && !c.sottolineato)) continue;
        const CCarattereFont& g = CacheGlifi()[static_cast<size_t>(c.indiceGlifo)];
        const double dx = c.x + InserimentoX(), dy = c.y + InserimentoY();
        CQuadrotto posto = IngombroGlifoAlPosto(g, rotazione, segnoDirezione);
        posto.Trasla(dx, dy);
        // Characters outside the visible area are skipped before pens are made or strokes cloned;
        // an empty area means no clipping.
        if (!vista.Vuoto() && !posto.Interseca(vista, 0)) continue;
        CPen penna(PS_SOLID, 1, c.colore);
        CPen* vecchiaPenna = pDC->SelectObject(&penna);
        std::optional<CPenna> selezione;
        if (evidenza) selezione.emplace(pDC, PENNA_SELEZIONE);
        // Outline glyphs are filled polygons, the others are single strokes. Each count says how
        // many consecutive entities form one contour, their first points being its vertices:
        // counts of 4 and 4 take entities 0 to 3, then 4 to 7.
        if (!g.dimensioniContorni.empty()) {
            std::unique_ptr<CBrush> pennello = evidenza ? std::make_unique<CBrush>(HS_DIAGCROSS, c.colore)
                                                             : std::make_unique<CBrush>(c.colore);
            CBrush* vecchioPennello = pDC->SelectObject(pennello.get());
            // Alternate filling leaves a contour inside another one open, as in the hole of an O.
            pDC->SetPolyFillMode(ALTERNATE);
            std::vector<POINT> punti;
            std::vector<INT> conte;
            INT_PTR k = 0;
            for (int n : g.dimensioniContorni) {
                int presi = 0;
                // k runs on across the contours, and its bound stops a count larger than the
                // entities left.
                for (int j = 0; j < n && k < g.enti.GetSize(); ++j, ++k) {
                    const GeometriaEnte& e = g.enti[k]->geometria;
                    const double gx = e.x1 * cosGiro - e.y1 * sinGiro, gy = e.x1 * sinGiro + e.y1 * cosGiro;
                    POINT p;
                    scala.MondoASchermoIntero(gx + dx, gy + dy, reinterpret_cast<int*>(&p.x), reinterpret_cast<int*>(&p.y));
                    punti.push_back(p);
                    ++presi;
                }
                if (presi > 0) conte.push_back(presi);
            }
            if (conte.size() == 1) pDC->Polygon(punti.data(), conte[0]);
            else if (!conte.empty()) pDC->PolyPolygon(punti.data(), conte.data(), static_cast<int>(conte.size()));
            pDC->SelectObject(vecchioPennello);
        } else {
            for (INT_PTR i = 0; i < g.enti.GetSize(); ++i) {
                std::unique_ptr<CEnte> pezzo(PezzoAlPosto(g.enti[i], rotazione, segnoDirezione, dx, dy));
                if (!pezzo) continue;
                pezzo->DisegnaConColore(pDC, scala, c.colore);
                if (evidenza) {
                    // Disegna takes the colour from the piece itself, unlike DisegnaConColore
                    // above, so it has to be set before the highlighted pass.
                    pezzo->colore = c.colore;
                    pezzo->Evidenzia(true);
                    pezzo->Disegna(pDC, scala);
                }
            }
        }
        // The selection pen is released before the older pen is put back; the other way round, it
        // would be undone last and could leave penna selected when it is destroyed.
        selezione.reset();
        pDC->SelectObject(vecchiaPenna);
    }
    if (evidenza) DisegnaSegnoInserimento(pDC, scala);
}

void CTestoDWG::DisegnaSegnoInserimento(CDC* pDC, const CScala& scala) const
{
    // A cross of the view's marker size on the insertion point, in the selection pen.
    int x = 0, y = 0;
    scala.MondoASchermoIntero(InserimentoX(), InserimentoY(), &x, &y);
    const int h = scala.Marcatore();
    CPenna selezione(pDC, PENNA_SELEZIONE);
    pDC->MoveTo(x - h, y);
    // LineTo leaves out its end point, so the extra pixel makes both arms equal: with h = 3 the
    // line covers 7 pixels.
    pDC->LineTo(x + h + 1, y);
    pDC->MoveTo(x, y - h);
    pDC->LineTo(x, y + h + 1);
}
