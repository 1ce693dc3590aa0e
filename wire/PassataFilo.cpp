/*
 * Turns one pass into consecutive geometry records of the cutting program. ScriviPassata walks the
 * XY list, takes the UV entity at the same index as partner, and picks a writer by the types of
 * the two. A pair the program format can hold becomes one record; other pairs go through
 * Spezzetta, which cuts both sides into equally many pieces and writes them as lines. Records
 * leave through Scrivi, which shares the file, the next record number and the error flag that
 * ScriviPassata sets up first, so the private writers work only while it runs.
 */
#include "wire/PassataFilo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/Hooks.h"
#include "wire/CFiloStep.h"
#include "wire/RecordCLFFilo.h"

namespace {
// The three answers are handled in Spezzetta: Abort ends the pass with -1, Retry divides again
// starting from the side whose pieces came out short, Ignore writes the short pieces.
constexpr const char* TESTO_SPEZZETTAMENTO_FILO =
    "Lunghezza Spezzettamento < Tolleranza Massima lunghezza ente associata alla Macchina\n"
    " Abort  : non produco il CLF\n"
    " Retry  : continuo adattando la tolleranza\n"
    " Ignore : continuo non rispettando la tolleranza";

bool EnteLineare(const CEnte* e) { return e && (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO); }

// A segment whose ends meet: an entry or exit where the wire already stands.
bool SegmentoNullo(const CEnte* e) { return e && e->Tipo() == 0 && dynamic_cast<const CSegmento*>(e); }

// A null entity counts as length 0, so it cannot win the comparison that picks the longer side in
// Spezzetta.
double LunghezzaEnteFilo(CEnte* e) { return e ? e->geometria.lunghezza : 0; }

// The pieces of an entity: chords within the tolerance, n parts, or n copies of it as a segment.
void PezziCorda(CEnte* e, double tolleranza, CArrayEnti& pezzi)
{
    // When the division fails the list still gets one piece, a clone of the whole entity, or a
    // null for a null entity. Clones are needed because the piece lists are deleted after writing.
    if (!e || !e->DividiInSegmentiPasso(pezzi, tolleranza)) pezzi.Add(e ? e->Clona() : nullptr);
}

// The count comes from the other side's pieces, so the fallback must also deliver exactly n
// pieces; otherwise the two lists could not be paired by index.
void PezziParti(CEnte* e, int n, CArrayEnti& pezzi)
{
    if (n < 1) n = 1;
    if (e && e->DividiInSegmenti(pezzi, n)) return;
    for (int i = 0; i < n; ++i) pezzi.Add(e ? e->Clona() : nullptr);
}

// Chords as long as the given length: an arc by the angle such a chord subtends, a segment in pieces.
void PezziLunghezza(CEnte* e, double lunghezza, CArrayEnti& pezzi)
{
    if (e && e->Tipo() == ENTE_ARCO) {
        // Length over radius gives the swept angle, and a chord c subtends 2*asin(c/2r). With
        // radius 10, length 15.708 and chord 1 the angles are about 1.571 and 0.100, so about 15.7
        // goes to Arrotonda for the number of parts.
        const double r = std::fabs(e->geometria.raggio);
        const double ampiezza = r > 0 ? e->geometria.lunghezza / r : 0;
        // A chord longer than the diameter is cut down to it, since asin is undefined above 1; a
        // radius of 0 gives angle 0 and the arc stays in one part.
        const double corda = r > 0 ? 2 * std::asin(std::min(1.0, lunghezza / (2 * r))) : 0;
        PezziParti(e, corda > 0 ? std::max(1, Arrotonda(ampiezza / corda)) : 1, pezzi);
        return;
    }
    if (!e || !e->DividiInSegmentiPasso(pezzi, lunghezza)) pezzi.Add(e ? e->Clona() : nullptr);
}

// The lists own their pieces; null places, which stand for a point partner, pass through delete
// without effect.
void EliminaPezziFilo(CArrayEnti& pezzi)
{
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
    pezzi.RemoveAll();
}
} // namespace

// The base type's clone forwards here so that both entry points copy the same settings.
CDatiPassata* CPassataFilo::Clona() const { return ClonaPassata(); }

// Besides the two lists, haUV, the record numbers, the start point and the rule table keep their
// defaults in the clone. Whoever fills uv on it must set haUV too, or the UV list is ignored.
CPassataFilo* CPassataFilo::ClonaPassata() const
{
    auto* p = new CPassataFilo;
    p->numero = numero;
    p->impostazione = impostazione;
    p->nome = nome;
    p->messaggioPassata = messaggioPassata;
    p->valore = valore;
    p->tipo = tipo;
    p->tolleranzaCorda = tolleranzaCorda;
    p->lunghezzaMinima = lunghezzaMinima;
    p->modoAssi = modoAssi;
    p->rapido = rapido;
    p->stopDopo = stopDopo;
    p->stopPrima = stopPrima;
    p->indiceRipresa = indiceRipresa;
    p->numeroRiprese = numeroRiprese;
    p->modoDivisione = modoDivisione;
    p->soloMovimenti = soloMovimenti;
    return p;
}

void CPassataFilo::CopiaDaPassata(const CDatiPassata& p)
{
    numero = p.numero;
    impostazione = p.impostazione;
    nome = p.nome;
    valore = p.valore;
    tipo = p.tipo;
    // The trimmed copy only decides whether the message is blank. The text is stored untrimmed,
    // and a blank one leaves the earlier pass message in place.
    CString m = p.messaggio;
    m.TrimRight();
    if (!m.IsEmpty()) messaggioPassata = p.messaggio;
}

void CPassataFilo::EliminaEnti()
{
    // A pair may hold the same entity on both sides, so the UV pointer is deleted only when it
    // differs from the XY one at that index. With haUV false the UV pointers are just dropped.
    for (INT_PTR i = 0; i < xy.GetSize(); ++i) {
        if (haUV && i < uv.GetSize() && uv[i] != xy[i]) delete uv[i];
        delete xy[i];
    }
    // Entities past the XY list's end would be lost otherwise.
    if (haUV)
        for (INT_PTR i = xy.GetSize(); i < uv.GetSize(); ++i) delete uv[i];
    xy.RemoveAll();
    uv.RemoveAll();
}

int CPassataFilo::CodiceColore(CEnte* e)
{
    if (!e) return 0;
    int v = 0;
    // A result of 0 or more from the attribute lookup means it was found, and its value wins over
    // the colour.
    if (e->LeggiAttributoIntero(-17, v) >= 0) return v;
    return IndiceColore16(e->Colore());
}

CPassataFilo::Tratto CPassataFilo::TrattoDa(CEnte* e)
{
    Tratto t;
    t.ente = e;
    if (!e) return t;
    if (EnteLineare(e) || SegmentoNullo(e)) {
        const CPuntoXYZ a = InizioEnte(e);
        // The end starts out equal to the start, so the stretch has length 0 if PuntoFinale sets
        // nothing.
        CPuntoXYZ b = a;
        e->PuntoFinale(b);
        t.xs = a.x, t.ys = a.y, t.xe = b.x, t.ye = b.y;
    } else {
        // A point, or anything else taken at its centre, is a segment of length 0.
        CPuntoXYZ c;
        if (!e->Centro(c)) c = CPuntoXYZ(e->geometria.xc, e->geometria.yc, 0);
        t.xs = t.xe = c.x;
        t.ys = t.ye = c.y;
    }
    return t;
}

bool CPassataFilo::Scrivi(const RecordCLFFilo& r)
{
    // The error flag stays set once a record fails, and the number advances all the same.
    // ScriviPassata goes on to its end and reports -2 there.
    if (ScriviRecordCLFFilo(r, *m_file, m_posizione) != 0) m_errore = true;
    ++m_posizione;
    return !m_errore;
}

void CPassataFilo::ScriviRetta(const Tratto& a, const Tratto& b, bool primo, bool ultimo)
{
    // A movement-only pass writes just destinations: code 3 for rapid moves, 40 for working ones,
    // without start points or colour.
    if (soloMovimenti) {
        if (modoAssi == 0)
            Scrivi(RecordCLFFilo(rapido ? 3 : 40, rapido ? "Goto RAPIDO" : "Goto LAVORO", {a.xe, a.ye}));
        else
            Scrivi(RecordCLFFilo(rapido ? 3 : 40, rapido ? "Goto RAPIDO" : "Goto LAVORO", {a.xe, a.ye, b.xe, b.ye}));
        return;
    }
    const double colore = CodiceColore(a.ente);
    int codice = 0;
    const char* nome = nullptr;
    // The first test wins, so a pass with a single entity is written as "Attacco" although it is
    // also the last.
    if (primo) {
        codice = 29, nome = "Attacco";
    } else if (ultimo) {
        codice = 31, nome = "CompOff";
    } else if (modoAssi <= 1) {
        codice = 20, nome = "LineXY";
    } else {
        codice = 35, nome = "LineXYLineUV";
    }
    if (modoAssi <= 1)
        Scrivi(RecordCLFFilo(codice, nome, {a.xs, a.ys, a.xe, a.ye, colore}));
    else
        Scrivi(RecordCLFFilo(codice, nome, {a.xs, a.ys, a.xe, a.ye, b.xs, b.ys, b.xe, b.ye, colore}));
}

// Taper types 0 and 1 write the XY arc alone. For type 2 the division mode decides between one
// paired record and pieces, and only the pieces can return -1.
int CPassataFilo::ScriviArco(CEnte* a, CEnte* b)
{
    const GeometriaEnte& g = a->geometria;
    if (modoAssi <= 1) {
        Scrivi(RecordCLFFilo(22, "CircleXY",
                             {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, g.angolo1, g.angolo2,
                              static_cast<double>(CodiceColore(a))}));
        return 0;
    }
    switch (modoDivisione) {
    case 0:
    case 2: {
        const GeometriaEnte& h = b->geometria;
        Scrivi(RecordCLFFilo(38, "CircleXYCircleUV",
                             {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, h.xc, h.yc, h.raggio, h.x1, h.y1, h.x2, h.y2,
                              g.angolo1, g.angolo2, h.angolo1, h.angolo2}));
        return 0;
    }
    case 1:
    case 3: return Spezzetta(regole[0], a, b);
    // Nothing is written for the pair, yet its record number is used up.
    default: ++m_posizione; return 0;
    }
}

void CPassataFilo::ScriviCerchio(CEnte* a, CEnte* b)
{
    const GeometriaEnte& g = a->geometria;
    if (modoAssi <= 1) {
        Scrivi(RecordCLFFilo(22, "CircleXY",
                             {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, g.angolo1, g.angolo2,
                              static_cast<double>(CodiceColore(a))}));
        return;
    }
    // Unlike an arc pair, a circle pair carries no angles, and the division mode is not asked.
    const GeometriaEnte& h = b->geometria;
    Scrivi(RecordCLFFilo(38, "CircleXYCircleUV",
                         {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, h.xc, h.yc, h.raggio, h.x1, h.y1, h.x2, h.y2}));
}

int CPassataFilo::ScriviArcoRetta(CEnte* a, CEnte* b, bool uvDaPunto)
{
    if (modoDivisione == 0) {
        const GeometriaEnte& g = a->geometria;
        const Tratto t = TrattoDa(b);
        Scrivi(RecordCLFFilo(37, "CircleXYLineUV",
                             {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, t.xs, t.ys, t.xe, t.ye, g.angolo1, g.angolo2}));
        return 0;
    }
    if (modoDivisione == 4) {
        ++m_posizione;
        return 0;
    }
    // Rule 4 repeats the UV point against each chord of the arc; rule 2 divides the UV segment
    // into as many parts as the arc has chords.
    return Spezzetta(regole[uvDaPunto ? 4 : 2], a, b);
}

int CPassataFilo::ScriviRettaArco(CEnte* a, CEnte* b, bool xyDaPunto)
{
    if (modoDivisione == 0) {
        const Tratto t = TrattoDa(a);
        const GeometriaEnte& h = b->geometria;
        Scrivi(RecordCLFFilo(36, "LineXYCircleUV",
                             {t.xs, t.ys, t.xe, t.ye, h.xc, h.yc, h.raggio, h.x1, h.y1, h.x2, h.y2, h.angolo1, h.angolo2}));
        return 0;
    }
    if (modoDivisione == 4) {
        ++m_posizione;
        return 0;
    }
    return Spezzetta(regole[xyDaPunto ? 5 : 1], a, b);
}

void CPassataFilo::ScriviPunto(CEnte* a)
{
    // A negative flag is a pause number, put there by MarcaPause: -3 writes "Pausa" with 3. A
    // point with neither this nor the stop role writes nothing and uses no record number.
    const int marca = a->geometria.flag;
    if (marca < 0)
        Scrivi(RecordCLFFilo(24, "Pausa", {std::fabs(static_cast<double>(marca))}));
    else if ((marca & MASCHERA_RUOLO) == RUOLO_STOP)
        Scrivi(RecordStop(0));
}

// Cuts both entities into lists of equal length and writes them pairwise as lines. The list cut
// first sets the count and the other follows it; xyInA remembers which list is the XY side. The
// pieces live only inside this call and are deleted on each way out that made them.
int CPassataFilo::Spezzetta(int regola, CEnte* a, CEnte* b)
{
    CArrayEnti pezziA, pezziB;
    // Which list holds the XY pieces.
    bool xyInA = true;
    CEnte* divisoInParti = nullptr;
    CEnte* divisoInCorde = nullptr;
    switch (regola) {
    case 0:
        // The longer entity is cut by the chord tolerance and the shorter takes its count. If the
        // longer gives 5 pieces, a shorter one of length 12 gets parts of about 2.4. On equal
        // lengths the UV side is cut first.
        if (LunghezzaEnteFilo(a) > LunghezzaEnteFilo(b)) {
            divisoInCorde = a, divisoInParti = b;
        } else {
            divisoInCorde = b, divisoInParti = a, xyInA = false;
        }
        PezziCorda(divisoInCorde, tolleranzaCorda, pezziA);
        PezziParti(divisoInParti, static_cast<int>(pezziA.GetSize()), pezziB);
        break;
    case 1:
        xyInA = false;
        PezziCorda(b, tolleranzaCorda, pezziA);
        PezziParti(a, static_cast<int>(pezziA.GetSize()), pezziB);
        break;
    case 2:
        PezziCorda(a, tolleranzaCorda, pezziA);
        PezziParti(b, static_cast<int>(pezziA.GetSize()), pezziB);
        break;
    // The nulls keep the lists equally long; the write loop puts the point itself in their place.
    case 4:
        PezziCorda(a, tolleranzaCorda, pezziA);
        for (INT_PTR i = 0; i < pezziA.GetSize(); ++i) pezziB.Add(nullptr);
        break;
    case 5:
        PezziCorda(b, tolleranzaCorda, pezziB);
        for (INT_PTR i = 0; i < pezziB.GetSize(); ++i) pezziA.Add(nullptr);
        break;
    default: return 0;
    }
    // Measures the first piece of the second list, which for rules 0 to 2 is the side cut by
    // count: length 0.05 in 10 parts gives about 0.005, under the default 0.01. Rule 4 has only
    // nulls there.
    if (regola != 4 && pezziB.GetSize() > 0 && pezziB[0] && pezziB[0]->geometria.lunghezza < lunghezzaMinima) {
        const int risposta = AfxMessageBox(TESTO_SPEZZETTAMENTO_FILO, MB_ABORTRETRYIGNORE);
        if (risposta == IDABORT) {
            EliminaPezziFilo(pezziA);
            EliminaPezziFilo(pezziB);
            return -1;
        }
        if (risposta == IDRETRY) {
            // Retry starts over with the roles exchanged: the side that came out short is cut to
            // the shortest length and the other follows its count. The chord tolerance no longer
            // has a say, and xyInA has to change with the lists.
            EliminaPezziFilo(pezziA);
            EliminaPezziFilo(pezziB);
            switch (regola) {
            case 0:
                PezziLunghezza(divisoInParti, lunghezzaMinima, pezziA);
                PezziParti(divisoInCorde, static_cast<int>(pezziA.GetSize()), pezziB);
                xyInA = divisoInParti == a;
                break;
            case 1:
                xyInA = true;
                PezziLunghezza(a, lunghezzaMinima, pezziA);
                PezziParti(b, static_cast<int>(pezziA.GetSize()), pezziB);
                break;
            case 2:
                xyInA = false;
                PezziLunghezza(b, lunghezzaMinima, pezziA);
                PezziParti(a, static_cast<int>(pezziA.GetSize()), pezziB);
                break;
            case 5:
                // The arc in chords of the machine's shortest length, each with the point.
                PezziLunghezza(b, lunghezzaMinima, pezziB);
                for (INT_PTR i = 0; i < pezziB.GetSize(); ++i) pezziA.Add(nullptr);
                break;
            default: break;
            }
        }
    }
    const INT_PTR n = std::min(pezziA.GetSize(), pezziB.GetSize());
    for (INT_PTR i = 0; i < n; ++i) {
        // A missing piece stands for the point entity as a segment of length 0.
        Tratto ta = TrattoDa(pezziA[i] ? pezziA[i] : (regola == 5 ? a : b));
        Tratto tb = TrattoDa(pezziB[i] ? pezziB[i] : (regola == 4 ? b : a));
        // ScriviRetta expects the XY stretch first, whichever list it was cut into.
        if (!xyInA) std::swap(ta, tb);
        if (ta.ente == nullptr) ta.ente = a;
        // Pieces are written as plain lines even when their pair opens or closes the pass.
        ScriviRetta(ta, tb, false, false);
    }
    EliminaPezziFilo(pezziA);
    EliminaPezziFilo(pezziB);
    return 0;
}

// Frames the geometry between "Attiva Erosione" and "Fine Erosione", with optional stops outside
// and the message inside. With precedente 10, no stops, no message and two lines, the records are
// 11 to 14 and posizione returns 14, ready to be the next pass's precedente.
int CPassataFilo::ScriviPassata(CScrittoreBinario& file, int precedente, int& posizione, int codiceConicita, int lato,
                                int verso, double angolo, double& xInizio, double& yInizio)
{
    m_file = &file;
    m_errore = false;
    m_posizione = precedente + 1;
    if (stopPrima) Scrivi(RecordStop(1));
    Scrivi(RecordCLFFilo(7, "Attiva Erosione",
                         {static_cast<double>(codiceConicita), static_cast<double>(lato), static_cast<double>(verso),
                          angolo, static_cast<double>(tipo)}));
    if (!messaggioPassata.IsEmpty()) Scrivi(RecordMessaggioPassata(messaggioPassata));
    bool inizioDato = false;
    const INT_PTR n = xy.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* a = xy[i];
        if (!a) continue;
        // Without a UV partner the XY entity pairs with itself, so a paired record gets the same
        // path above and below.
        CEnte* b = haUV && i < uv.GetSize() && uv[i] ? uv[i] : a;
        const bool primo = i == 0, ultimo = i == n - 1;
        const bool diverso = haUV && b->Tipo() != a->Tipo();
        int esito = 0;
        switch (a->Tipo()) {
        case ENTE_PUNTO:
            if (!diverso)
                ScriviPunto(a);
            else if (b->Tipo() == ENTE_SEGMENTO)
                ScriviRetta(TrattoDa(a), TrattoDa(b), primo, ultimo);
            else
                esito = ScriviRettaArco(a, b, true);
            break;
        case ENTE_SEGMENTO:
            if (diverso && b->Tipo() == ENTE_ARCO)
                esito = ScriviRettaArco(a, b, false);
            else
                ScriviRetta(TrattoDa(a), TrattoDa(b), primo, ultimo);
            break;
        case ENTE_ARCO:
            if (!diverso)
                esito = ScriviArco(a, b);
            else
                esito = ScriviArcoRetta(a, b, b->Tipo() != ENTE_SEGMENTO);
            break;
        case ENTE_CERCHIO: ScriviCerchio(a, b); break;
        default:
            // A lead of length 0 still opens or closes the pass: the machine turns the
            // compensation on at "Attacco" and off at "CompOff".
            if (SegmentoNullo(a) && (primo || ultimo || diverso)) {
                if (diverso && b->Tipo() == ENTE_ARCO)
                    esito = ScriviRettaArco(a, b, true);
                else
                    ScriviRetta(TrattoDa(a), TrattoDa(b), primo, ultimo);
            }
            break;
        }
        if (esito < 0) {
            // On Abort posizione is the last number used. The records already written remain in
            // the file, with no closing record after them.
            posizione = m_posizione - 1;
            return esito;
        }
        // The start point comes from the first entity whose type is not 0, so a zero-length lead
        // is passed over. If there is none, the caller's values stay as they were.
        if (!inizioDato && a->Tipo() != 0) {
            const CPuntoXYZ p = InizioEnte(a);
            xInizio = p.x;
            yInizio = p.y;
            inizioDato = true;
        }
    }
    if (stopDopo) Scrivi(RecordStop(1));
    // The number is read before the closing record is written, because Scrivi moves on to the next
    // one.
    const int fine = m_posizione;
    Scrivi(RecordFineErosione());
    posizione = fine;
    m_file = nullptr;
    return m_errore ? -2 : 0;
}
