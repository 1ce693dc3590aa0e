// The engine object, its records and pair matrix, and the bisector curves and vertex motion.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "entities/CEnte.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/RegoleNumeriche.h"
#include "voronoi/CVoronoi.h"
#include "voronoi/detail/IndiceSiti.h"
#include "voronoi/detail/PosizioneBisettrice.h"
#include "voronoi/detail/RecordNuovo.h"

CVoronoi::CVoronoi() = default;

CVoronoi::~CVoronoi()
{
    LiberaBisettrici();
    EliminaSitiPropri();
    siti.RemoveAll();
}

// Clearing the list after the deletes keeps a second call from freeing the same entities again.
void CVoronoi::EliminaSitiPropri()
{
    for (CEnte* e : propri) delete e;
    propri.clear();
}

// Hands back both storages and resets the state to no records and no stopped propagation.
// tieniSpazio lifts the limit for the records only; the pair matrix stays bound by its own.
void CVoronoi::LiberaBisettrici(bool tieniSpazio)
{
    // A small run's storage is kept: a run of few sites then allocates neither again.
    constexpr int RECORD_TENUTI_MASSIMI = 1000;
    constexpr int64_t BYTE_TENUTI_MASSIMI = 32 << 10;
    bisettriciTenute.Rendi(bisettrici, recordAllocati, tieniSpazio ? INT64_MAX : RECORD_TENUTI_MASSIMI);
    ultima = -1;
    propagataFino = -1;
    capacita = 0;
    coppieTenute.Rendi(coppie, byteAllocati, BYTE_TENUTI_MASSIMI);
    passoCoppie = 0;
    byteCoppie = 0;
    coppieSparse.Svuota();
    byteSegnati.clear();
    sparse = false;
    FermaIndiceRecord();
    idSiti.clear();
}

// Finds the bit of an unordered pair: the larger index picks the row, the smaller the bit in it.
// For 3 and 10 with passo 4 the byte is 10 * 4 + 0 = 40 and the mask 1 << 3 = 8; swapping the two
// gives the same bit. A negative index has no bit.
static bool PosizioneCoppia(int i, int j, int passo, int64_t* byte, uint8_t* maschera)
{
    if (i < 0 || j < 0) return false;
    const int64_t alto = i > j ? i : j, basso = i > j ? j : i;
    *byte = alto * passo + basso / 8;
    *maschera = static_cast<uint8_t>(1u << (basso % 8));
    return true;
}

// The set's key of a pair: exact for any two sites (the matrix bound does not apply to it).
static int64_t ChiaveSparsa(int i, int j)
{
    // Ordering the two makes (2, 5) and (5, 2) one key, with 5 in the high half and 2 in the low
    // half.
    const int64_t alto = i > j ? i : j, basso = i > j ? j : i;
    return (alto << 32) | basso;
}

// Turns a site's place into the lasting number under which its pairs are marked. While idSiti does
// not hold one number per site, the place itself serves; otherwise a place out of range gives -1,
// which the marking methods ignore.
int CVoronoi::ChiaveSito(int s) const
{
    if (idSiti.size() != static_cast<size_t>(siti.GetSize())) return s;
    return s >= 0 && static_cast<size_t>(s) < idSiti.size() ? idSiti[static_cast<size_t>(s)] : -1;
}

void CVoronoi::SegnaCoppia(int i, int j)
{
    SegnaChiavi(ChiaveSito(i), ChiaveSito(j));
}

// Takes numbers already passed through ChiaveSito, not places. In the matrix form a pair beyond
// byteCoppie is left unmarked.
void CVoronoi::SegnaChiavi(int i, int j)
{
    int64_t b;
    uint8_t m;
    if ((!coppie && !sparse) || !PosizioneCoppia(i, j, passoCoppie, &b, &m)) return;
    if (sparse) {
        coppieSparse.Inserisci(ChiaveSparsa(i, j));
    } else if (b < byteCoppie) {
        // Remembers each byte that becomes nonzero, so that RisegnaCoppie can clear the matrix
        // without walking all of it. A byte emptied by TogliChiavi may be listed twice, which only
        // clears it twice.
        if (coppie[b] == 0) byteSegnati.push_back(b);
        coppie[b] |= m;
    }
}

void CVoronoi::TogliChiavi(int i, int j)
{
    int64_t b;
    uint8_t m;
    if ((!coppie && !sparse) || !PosizioneCoppia(i, j, passoCoppie, &b, &m)) return;
    if (sparse) coppieSparse.Rimuovi(ChiaveSparsa(i, j));
    else if (b < byteCoppie) coppie[b] &= static_cast<uint8_t>(~m);
}

// Gives the site inserted at posto a fresh number while the others keep theirs, so existing marks
// stay valid though the places shift. With numbers 0, 1, 2 an insertion at place 1 gives 0, 3, 1,
// 2.
void CVoronoi::InserisciIdSito(int posto)
{
    // The places of the numbers follow (every number has one while the records are indexed).
    if (recordIndicizzati && postoChiave.size() != static_cast<size_t>(prossimoIdSito)) FermaIndiceRecord();
    idSiti.insert(idSiti.begin() + posto, prossimoIdSito++);
    if (recordIndicizzati) {
        postoChiave.Inserisci(posto);
        postoChiave.push_back(posto);
    }
}

bool CVoronoi::CoppiaSegnata(int i, int j) const
{
    // Asked for every contact candidate: ChiaveSito of both with one size test.
    if (!coppie && !sparse) return false;
    const size_t conta = idSiti.size();
    if (conta == static_cast<size_t>(siti.GetSize())) {
        i = i >= 0 && static_cast<size_t>(i) < conta ? idSiti[static_cast<size_t>(i)] : -1;
        j = j >= 0 && static_cast<size_t>(j) < conta ? idSiti[static_cast<size_t>(j)] : -1;
    }
    if (i < 0 || j < 0) return false;
    if (sparse) return coppieSparse.Contiene(ChiaveSparsa(i, j));
    int64_t b;
    uint8_t m;
    // The result can be ignored, since negative indices were turned away above.
    PosizioneCoppia(i, j, passoCoppie, &b, &m);
    return b < byteCoppie && (coppie[b] & m) != 0;
}

// copia holds the two distances at 0 and 1, puntoCorrente from 2 and puntoPrecedente from 5. There
// is one copy per record, so a second save before the restore overwrites the first.
void CVoronoi::SalvaBisettrice(int k)
{
    Bisettrice& r = bisettrici[k];
    r.copia[0] = r.distanzaInizio;
    r.copia[1] = r.distanzaFine;
    std::memcpy(r.copia + 2, r.puntoCorrente, sizeof r.puntoCorrente);
    std::memcpy(r.copia + 5, r.puntoPrecedente, sizeof r.puntoPrecedente);
}

// Puts back only what SalvaBisettrice stored; the ends, links and curve stay as they are.
void CVoronoi::RipristinaBisettrice(int k)
{
    Bisettrice& r = bisettrici[k];
    r.distanzaInizio = r.copia[0];
    r.distanzaFine = r.copia[1];
    std::memcpy(r.puntoCorrente, r.copia + 2, sizeof r.puntoCorrente);
    std::memcpy(r.puntoPrecedente, r.copia + 5, sizeof r.puntoPrecedente);
}

// Ends the first record that has the site on the given side at (x, y) and distance d, and links it
// to its successor r. The site's list is used when there is one, otherwise the records are
// scanned. False means that no record has the site there, and nothing was changed.
bool CVoronoi::ChiudiSuSito(int sito, bool latoA, double x, double y, double d, int r)
{
    int i = -1;
    if (const detail::ListaBreve* lista = RecordSuSito(sito, latoA)) {
        if (!lista->empty()) i = lista->front();
    } else {
        for (int k = 0; k <= ultima && i < 0; ++k) {
            AttualizzaSiti(k);
            if ((latoA ? bisettrici[k].sitoA : bisettrici[k].sitoB) == sito) i = k;
        }
    }
    if (i < 0) return false;
    Bisettrice& b = bisettrici[i];
    b.fine[0] = x;
    b.fine[1] = y;
    b.distanzaFine = d;
    b.seguente = r;
    // The link back is written only if r is an existing record; seguente keeps r in either case.
    if (r >= 0 && r <= ultima) (latoA ? bisettrici[r].precedenteA : bisettrici[r].precedenteB) = i;
    // The end has moved, so the record's points must be indexed again.
    IndicizzaPunti(i);
    return true;
}

bool CVoronoi::ChiudiSuSitoA(int sito, double x, double y, double d, int r) { return ChiudiSuSito(sito, true, x, y, d, r); }

bool CVoronoi::ChiudiSuSitoB(int sito, double x, double y, double d, int r) { return ChiudiSuSito(sito, false, x, y, d, r); }

// Rebuilds the marks from the present records alone; a pair marked without a record loses its
// mark.
void CVoronoi::RisegnaCoppie()
{
    if (coppie)
        for (int64_t b : byteSegnati) coppie[b] = 0;
    byteSegnati.clear();
    coppieSparse.Svuota();
    for (int i = 0; i <= ultima; ++i) SegnaCoppia(bisettrici[i].sitoA, bisettrici[i].sitoB);
}

// Builds the tables that give a site's neighbours without a search. Contour marks 7, 7, 7, 9, 9
// make the runs 0 to 2 and 3 to 4, so the site before 0 is 2 and the one after 4 is 3. archiSiti
// comes out in ascending order, which ViciniDopoInserimento relies on.
void CVoronoi::AggiornaVicini()
{
    // The sites of one contour stand together: each run of one mark closes on itself.
    const int n = static_cast<int>(siti.GetSize());
    giroSito.assign(static_cast<size_t>(n), -1);
    inizioGiro.clear();
    fineGiro.clear();
    for (int a = 0; a < n;) {
        int b = a;
        while (b + 1 < n && Contorno(b + 1) == Contorno(a)) ++b;
        ChiudiGiro(a, b);
        a = b + 1;
    }
    archiSiti.clear();
    for (int i = 0; i < n; ++i)
        if (TipoSito(Elemento(i)) == SITO_ARCO) archiSiti.push_back(i);
}

void CVoronoi::ChiudiGiro(int a, int b)
{
    const int g = static_cast<int>(inizioGiro.size());
    inizioGiro.push_back(a);
    fineGiro.push_back(b);
    for (int i = a; i <= b; ++i) giroSito[static_cast<size_t>(i)] = g;
}

// Updates the tables of AggiornaVicini for one inserted site instead of rebuilding them. The new
// site must already be in siti, as its type is read at the end.
void CVoronoi::ViciniDopoInserimento(int posto, int origine)
{
    // The run of the site cut (numbered before the insertion) grows by one; the later runs move
    // up by one.
    const int g = giroSito[static_cast<size_t>(origine < posto ? origine : origine - 1)];
    // The run has to be read before this insertion, while giroSito still has the old numbering.
    // With posto 3 and origine 4, the site cut is still found at 3.
    giroSito.insert(giroSito.begin() + posto, g);
    if (g >= 0) {
        ++fineGiro[static_cast<size_t>(g)];
        for (size_t k = static_cast<size_t>(g) + 1; k < inizioGiro.size(); ++k) {
            ++inizioGiro[k];
            ++fineGiro[k];
        }
    }
    int* x = archiSiti.data();
    // The arcs at or after posto move up first, so that the new site is not shifted itself: 1 and
    // 4 with posto 3 become 1 and 5.
    for (size_t i = 0, m = archiSiti.size(); i < m; ++i) x[i] += x[i] >= posto;
    if (TipoSito(Elemento(posto)) == SITO_ARCO)
        archiSiti.insert(std::lower_bound(archiSiti.begin(), archiSiti.end(), posto), posto);
}

// Uses the run table only while it has one entry per site; otherwise it searches backwards round
// the list for the same contour mark. A site alone on its contour is its own neighbour.
int CVoronoi::SitoPrecedente(int s) const
{
    const int n = static_cast<int>(siti.GetSize());
    if (static_cast<int>(giroSito.size()) == n) {
        const int g = giroSito[static_cast<size_t>(s)];
        if (g < 0) return s;
        return s == inizioGiro[static_cast<size_t>(g)] ? fineGiro[static_cast<size_t>(g)] : s - 1;
    }
    for (int k = 1; k < n; ++k) {
        // Adding n keeps the remainder from going negative, since k stays below n.
        const int i = (s - k + n) % n;
        if (Contorno(i) == Contorno(s)) return i;
    }
    return s;
}

// The mirror of SitoPrecedente: the last site of a run is followed by its first.
int CVoronoi::SitoSeguente(int s) const
{
    const int n = static_cast<int>(siti.GetSize());
    if (static_cast<int>(giroSito.size()) == n) {
        const int g = giroSito[static_cast<size_t>(s)];
        if (g < 0) return s;
        return s == fineGiro[static_cast<size_t>(g)] ? inizioGiro[static_cast<size_t>(g)] : s + 1;
    }
    for (int k = 1; k < n; ++k) {
        const int i = (s + k) % n;
        if (Contorno(i) == Contorno(s)) return i;
    }
    return s;
}

// Copies a site's geometry into the record, so that the curve is computed from the record alone.
// Fields that the type does not use are zero.
void CVoronoi::CaricaGeometria(int k, bool latoA, const ElementoGeometrico& e)
{
    Bisettrice& r = bisettrici[k];
    double* g = latoA ? r.geometriaA : r.geometriaB;
    const int tipo = TipoSito(e);
    (latoA ? r.tipoA : r.tipoB) = tipo;
    std::memset(g, 0, sizeof(double) * 9);
    if (tipo == SITO_PUNTO) {
        // A point fills start, end and centre alike, so code reading an end of the site needs no
        // separate case for it.
        g[G_X1] = g[G_X2] = g[G_XC] = e.xc;
        g[G_Y1] = g[G_Y2] = g[G_YC] = e.yc;
    } else if (tipo == SITO_SEGMENTO) {
        g[G_X1] = e.x1;
        g[G_Y1] = e.y1;
        g[G_X2] = e.x2;
        g[G_Y2] = e.y2;
    } else if (tipo == SITO_ARCO) {
        g[G_X1] = e.x1;
        g[G_Y1] = e.y1;
        g[G_X2] = e.x2;
        g[G_Y2] = e.y2;
        g[G_XC] = e.xc;
        g[G_YC] = e.yc;
        g[G_RAGGIO] = e.raggio;
        // A radius of zero or less swaps the angles but not the end points: angles 0.5 and 2 with
        // radius -3 are stored as 2 and 0.5.
        g[G_ANGOLO1] = NormalizzaAngolo(e.raggio <= 0 ? e.angolo2 : e.angolo1);
        g[G_ANGOLO2] = NormalizzaAngolo(e.raggio <= 0 ? e.angolo1 : e.angolo2);
    }
}

// Opens a record for the pair, or closes the reversed record of the same pair if the fronts meet
// again. It returns 1 when there is no room, minus the index of the record when one was closed,
// and otherwise the result of RiempiRecord.
int CVoronoi::AggiungiBisettrice(int sitoA, const ElementoGeometrico& a, int sitoB, const ElementoGeometrico& b,
                                 double x, double y, double d0, int salta)
{
    // Indices run up to capacita - 1: with a capacity of 10 the last record that can be added is
    // 9.
    if (!bisettrici || ultima >= capacita - 1) return 1;
    bool tagliata = false;
    double fineTaglio[3] = {0, 0, -1.0};
    // The mark is a cheap test that avoids the search for pairs never recorded. A start at
    // distance near zero cannot close an earlier record, so it skips the search too.
    if (d0 > VORONOI_TOLLERANZA && CoppiaSegnata(sitoA, sitoB)) {
        // The records of the pair reversed, in record order: from site B's list when indexed.
        const detail::ListaBreve* lista = RecordSuSito(sitoB, true);
        const int conta = lista ? static_cast<int>(lista->size()) : ultima + 1;
        for (int j = 0; j < conta; ++j) {
            const int k = lista ? (*lista)[static_cast<size_t>(j)] : j;
            if (k == salta) continue;
            AttualizzaSiti(k);
            Bisettrice& r = bisettrici[k];
            if (r.sitoA != sitoB || r.sitoB != sitoA) continue;
            // If the curve has an apex inside the zones of both sites, the old record ends at the
            // apex rather than at the meeting point, and a new record is still opened for the
            // other branch. NelleZone restores the vertex it moved, so AggiornaElemento has to
            // place it at the apex again before it is copied.
            if (r.distanzaApice > 0 && (r.tipo == CURVA_PARABOLA || r.tipo == CURVA_CONICA) &&
                NelleZone(k, r.distanzaApice) && AggiornaElemento(k, r.distanzaApice)) {
                r.fine[0] = r.puntoCorrente[0];
                r.fine[1] = r.puntoCorrente[1];
                r.distanzaFine = r.distanzaApice;
                tagliata = true;
                fineTaglio[0] = r.fine[0];
                fineTaglio[1] = r.fine[1];
                fineTaglio[2] = r.distanzaFine;
                IndicizzaPunti(k);
                continue;
            }
            // Without such an apex the two fronts close here: the old record ends at the new point
            // and no record is added.
            r.fine[0] = x;
            r.fine[1] = y;
            r.distanzaFine = d0;
            IndicizzaPunti(k);
            return -k;
        }
    }
    const int k = ++ultima;
    ApriRecord(k, sitoA, sitoB, d0);
    // The new branch shares the apex where the old record was cut; this is set before RiempiRecord
    // runs.
    if (tagliata) {
        Bisettrice& r = bisettrici[k];
        r.fine[0] = fineTaglio[0];
        r.fine[1] = fineTaglio[1];
        r.distanzaFine = fineTaglio[2];
    }
    SegnaCoppia(sitoA, sitoB);
    IndicizzaRecord(k);
    const int esito = RiempiRecord(k, a, b, x, y, d0);
    if (esito == 2) IndicizzaPunti(k);
    return esito;
}

// Right unit normal and line constant of a segment; false below 0.001 of length.
static bool RettaSegmento(const double* g, double* nx, double* ny, double* c)
{
    // With these values nx * x + ny * y + c is the signed distance from the line, positive on the
    // right. For a segment from (0, 0) to (10, 0) the normal is (0, -1) and c is 0, so (3, -2)
    // gives 2.
    const double dx = g[G_X2] - g[G_X1], dy = g[G_Y2] - g[G_Y1];
    const double l = std::hypot(dx, dy);
    if (l < VORONOI_TOLLERANZA) return false;
    *nx = dy / l;
    *ny = -dx / l;
    *c = (dx * g[G_Y1] - dy * g[G_X1]) / l;
    return true;
}

// Chooses the curve on which the vertex between the two sites moves and fills its coefficients as
// functions of the distance d. The first distance d0 matters because sites that touch at the start
// need a straight line where later ones need a conic. False leaves tipo at 0, meaning no usable
// curve.
bool CVoronoi::CalcolaCurva(int k)
{
    Bisettrice& r = bisettrici[k];
    double* c = r.coefficienti;
    const double* A = r.geometriaA;
    const double* B = r.geometriaB;
    const double d0 = r.distanzaInizio;
    r.distanzaTangenza = 0;
    r.distanzaApice = 0;
    r.tipo = 0;
    std::memset(c, 0, sizeof r.coefficienti);
    const int ta = r.tipoA, tb = r.tipoB;
    // An arc of radius below the tolerance has no usable curve, as a segment shorter than it: its
    // fronts would start met and never close.
    if ((ta == SITO_ARCO && std::fabs(A[G_RAGGIO]) < VORONOI_TOLLERANZA) ||
        (tb == SITO_ARCO && std::fabs(B[G_RAGGIO]) < VORONOI_TOLLERANZA))
        return false;
    double nx, ny, cc;
    if (ta == SITO_SEGMENTO && tb == SITO_SEGMENTO) {
        double nAx, nAy, cA, nBx, nBy, cB;
        if (!RettaSegmento(A, &nAx, &nAy, &cA) || !RettaSegmento(B, &nBx, &nBy, &cB)) return false;
        // Solves for the point at distance d to the left of both lines, which moves linearly with
        // d. For (0, 0)-(10, 0) followed by (10, 0)-(10, 10) the coefficients are 10, -1, 0, 1, so
        // the vertex is (10 - d, d): at d = 2 it is (8, 2).
        const double det = nBx * nAy - nBy * nAx;
        if (std::fabs(det) >= 1e-7) {
            r.tipo = CURVA_RETTA;
            c[0] = (nBy * cA - nAy * cB) / det;
            c[1] = (nBy - nAy) / det;
            c[2] = (nAx * cB - nBx * cA) / det;
            c[3] = (nAx - nBx) / det;
        } else {
            r.tipo = CURVA_PARALLELI;
        }
        return true;
    }
    if (ta == SITO_PUNTO && tb == SITO_SEGMENTO) {
        if (d0 >= VORONOI_TOLLERANZA) {
            if (!RettaSegmento(B, &nx, &ny, &cc)) return false;
            // h is the signed distance of the point from the line, and c[0], c[5] are the foot of
            // its perpendicular. The squared shift along the line is c[3] + c[4] * d: with h = -4
            // this is -16 + 8d, zero at d = 2, halfway between point and line.
            const double h = nx * A[G_XC] + ny * A[G_YC] + cc;
            r.tipo = CURVA_PARABOLA;
            c[0] = A[G_XC] - nx * h;
            c[5] = A[G_YC] - ny * h;
            c[1] = -nx;
            c[6] = -ny;
            c[2] = -ny;
            c[7] = -nx;
            c[3] = -h * h;
            c[4] = -2 * h;
        } else {
            // At distance near zero the point is the segment's own start, so the vertex leaves it
            // at right angles, to the left of the segment.
            const double t = std::atan2(B[G_Y2] - B[G_Y1], B[G_X2] - B[G_X1]);
            r.tipo = CURVA_RETTA;
            c[0] = B[G_X1];
            c[2] = B[G_Y1];
            c[1] = std::cos(t + MEZZO_PI);
            c[3] = std::sin(t + MEZZO_PI);
        }
        return true;
    }
    if (ta == SITO_SEGMENTO && tb == SITO_PUNTO) {
        if (d0 >= VORONOI_TOLLERANZA) {
            if (!RettaSegmento(A, &nx, &ny, &cc)) return false;
            const double h = nx * B[G_XC] + ny * B[G_YC] + cc;
            r.tipo = CURVA_PARABOLA;
            c[0] = B[G_XC] - nx * h;
            c[5] = B[G_YC] - ny * h;
            c[1] = -nx;
            c[6] = -ny;
            // Same parabola as for the opposite order, but c[2] and c[7] change sign to take the
            // other branch.
            c[2] = ny;
            c[7] = nx;
            c[3] = -h * h;
            c[4] = -2 * h;
        } else {
            // Here the point is the end of segment A. The direction is taken backwards and turned
            // the other way, which again leads to the left.
            const double t = std::atan2(A[G_Y1] - A[G_Y2], A[G_X1] - A[G_X2]);
            r.tipo = CURVA_RETTA;
            c[0] = A[G_X2];
            c[2] = A[G_Y2];
            c[1] = std::cos(t - MEZZO_PI);
            c[3] = std::sin(t - MEZZO_PI);
        }
        return true;
    }
    if ((ta == SITO_SEGMENTO && tb == SITO_ARCO) || (ta == SITO_ARCO && tb == SITO_SEGMENTO)) {
        const bool arcoB = tb == SITO_ARCO;
        const double* arco = arcoB ? B : A;
        // With this sign the front lies at |R + d| from the centre, so an arc of positive radius
        // shrinks at first and one of negative radius grows.
        const double R = -arco[G_RAGGIO];
        const int s = Segno(R);
        if (!RettaSegmento(arcoB ? A : B, &nx, &ny, &cc)) return false;
        const double h = nx * arco[G_XC] + ny * arco[G_YC] + cc;
        if (std::fabs(R - h) < VORONOI_TOLLERANZA) r.distanzaTangenza = R;
        r.tipo = CURVA_PARABOLA;
        c[0] = arco[G_XC] - nx * h;
        c[5] = arco[G_YC] - ny * h;
        c[1] = -nx;
        c[6] = -ny;
        c[2] = arcoB ? ny * s : -ny * s;
        c[7] = arcoB ? nx * s : -nx * s;
        c[3] = R * R - h * h;
        c[4] = 2 * (R - h);
        // The apex is where the squared shift becomes zero. With R = 2 and h = -6, c[3] is -32 and
        // c[4] is 16, giving 2: half the gap of 4 between circle and line.
        if (c[4] != 0) r.distanzaApice = -c[3] / c[4];
        return true;
    }
    if (ta == SITO_PUNTO && tb == SITO_ARCO && d0 < VORONOI_TOLLERANZA) {
        // At the joint the vertex follows the arc's radius: towards the centre for a positive
        // radius, away from it otherwise.
        const double t = B[G_ANGOLO1] + (B[G_RAGGIO] > 0 ? PI_GRECO : 0);
        r.tipo = CURVA_RETTA;
        c[0] = A[G_XC];
        c[2] = A[G_YC];
        c[1] = std::cos(t);
        c[3] = std::sin(t);
        return true;
    }
    if (ta == SITO_ARCO && tb == SITO_PUNTO && d0 < VORONOI_TOLLERANZA) {
        // The same start as above, but at the end of arc A, hence its second angle.
        const double t = A[G_ANGOLO2] + (A[G_RAGGIO] > 0 ? PI_GRECO : 0);
        r.tipo = CURVA_RETTA;
        c[0] = B[G_XC];
        c[2] = B[G_YC];
        c[1] = std::cos(t);
        c[3] = std::sin(t);
        return true;
    }
    if ((ta == SITO_ARCO && tb == SITO_ARCO) || (ta == SITO_ARCO && tb == SITO_PUNTO) ||
        (ta == SITO_PUNTO && tb == SITO_ARCO)) {
        const double ux0 = B[G_XC] - A[G_XC], uy0 = B[G_YC] - A[G_YC];
        const double D = std::hypot(ux0, uy0);
        if (D >= 0.005) {
            // A point counts as an arc of radius 0, so one set of formulas covers arcs and points.
            const double RA = ta == SITO_PUNTO ? 0 : -A[G_RAGGIO];
            const double RB = tb == SITO_PUNTO ? 0 : -B[G_RAGGIO];
            const double ux = ux0 / D, uy = uy0 / D;
            // Distance of A's end from the line through both centres.
            const double fuoriLinea = std::fabs((A[G_X2] - A[G_XC]) * uy - (A[G_Y2] - A[G_YC]) * ux);
            // The straight line below is kept for arcs that touch on the line of their centres at
            // a start near zero; a failure of one of these conditions leads to the conic.
            if (fuoriLinea >= VORONOI_TOLLERANZA ||
                (std::fabs(D + RB - RA) >= VORONOI_TOLLERANZA && std::fabs(D - RB + RA) >= VORONOI_TOLLERANZA) ||
                d0 >= VORONOI_TOLLERANZA) {
                const int s = ta == tb ? Segno(RA * RB) : Segno(ta == SITO_ARCO ? RA : RB);
                // The position along the line of centres is linear in d; the squared shift across
                // it is (c[3] + c[4] * d) * (c[5] + c[6] * d).
                const double kk = (RB * RB - RA * RA - D * D) / (2 * D);
                const double m = (RB - RA) / D;
                r.tipo = CURVA_CONICA;
                c[0] = A[G_XC] - ux * kk;
                c[7] = A[G_YC] - uy * kk;
                c[1] = -ux * m;
                c[8] = -uy * m;
                c[2] = -uy * s;
                c[9] = -ux * s;
                c[3] = (2 * D * RA - RB * RB + RA * RA + D * D) / (2 * D);
                c[4] = (2 * RA + 2 * D - 2 * RB) / (2 * D);
                c[5] = (2 * D * RA + RB * RB - RA * RA - D * D) / (2 * D);
                c[6] = (2 * RB + 2 * D - 2 * RA) / (2 * D);
                const bool opposti = RA * RB <= 0;
                const double num = opposti ? -c[5] : -c[3], den = opposti ? c[6] : c[4];
                // The apex is a zero of one of the two factors. For a point and an arc of radius
                // -2 with centres 10 apart, c[5] = -4.8 and c[6] = 1.2 give 4, half the gap of 8.
                // When the slope vanishes distanzaMassima is used, which NelleZone then refuses as
                // out of range.
                const double apice = std::fabs(den) <= 1e-13 ? distanzaMassima : num / den;
                if (apice >= 0) r.distanzaApice = apice;
            } else {
                const double tB = NormalizzaAngolo(B[G_ANGOLO1] + (B[G_RAGGIO] > 0 ? PI_GRECO : 0));
                const double tA = NormalizzaAngolo(A[G_ANGOLO2] + (A[G_RAGGIO] > 0 ? PI_GRECO : 0));
                // Adding unit vectors averages the two directions correctly across the zero angle:
                // 0.1 and 6.2 give about 0.008, where a plain mean would give 3.15.
                const double t = std::atan2(std::sin(tA) + std::sin(tB), std::cos(tA) + std::cos(tB));
                r.tipo = CURVA_RETTA;
                c[0] = A[G_X2];
                c[2] = A[G_Y2];
                c[1] = std::cos(t);
                c[3] = std::sin(t);
            }
            // A vertex moving toward B's start is the wrong branch.
            if (AggiornaElemento(k, 0.01)) {
                const double d1 = std::hypot(r.puntoCorrente[0] - B[G_X1], r.puntoCorrente[1] - B[G_Y1]);
                if (AggiornaElemento(k, 0.02)) {
                    const double d2 = std::hypot(r.puntoCorrente[0] - B[G_X1], r.puntoCorrente[1] - B[G_Y1]);
                    if (d2 < d1) {
                        r.tipo = 0;
                        return false;
                    }
                }
            }
            return true;
        }
        if (ta == SITO_PUNTO || tb == SITO_PUNTO) return false;
        // Arcs about one centre with equal radii lie on the same circle, so the vertex runs along
        // the radius through A's end.
        if (std::fabs(A[G_RAGGIO] - B[G_RAGGIO]) < VORONOI_TOLLERANZA || d0 < VORONOI_TOLLERANZA) {
            const double t = B[G_ANGOLO1] + (B[G_RAGGIO] > 0 ? PI_GRECO : 0);
            r.tipo = CURVA_RETTA;
            c[0] = A[G_X2];
            c[2] = A[G_Y2];
            c[1] = std::cos(t);
            c[3] = std::sin(t);
            return true;
        }
        // Concentric arcs turning opposite ways meet all along at one depth: radii 8 and -2 give 8
        // - d = 2 + d, so d = 3. There is no moving vertex to compute.
        if (A[G_RAGGIO] * B[G_RAGGIO] < 0) {
            r.tipo = CURVA_FERMA;
            return true;
        }
        // Concentric arcs turning the same way never meet.
        return false;
    }
    if (ta == SITO_PUNTO && tb == SITO_PUNTO) {
        const double ux = B[G_XC] - A[G_XC], uy = B[G_YC] - A[G_YC];
        const double D = std::hypot(ux, uy);
        // Two points at one place have no bisector.
        if (D < 1e-12) return false;
        r.tipo = CURVA_ASSE_PUNTI;
        // The axis starts from the midpoint, and the squared shift along it is d * d + c[2]. For
        // points 6 apart c[2] is -9, so at d = 5 the vertex is 4 from the midpoint.
        c[0] = (A[G_XC] + B[G_XC]) / 2;
        c[3] = (A[G_YC] + B[G_YC]) / 2;
        c[1] = uy / D;
        c[4] = ux / D;
        c[2] = -D * D / 4;
        return true;
    }
    return false;
}

// Moves the record's vertex to distance d and keeps the former one in puntoPrecedente. When the
// curve has no position at d it returns false and the record is unchanged.
bool CVoronoi::AggiornaElemento(int k, double d)
{
    Bisettrice& r = bisettrici[k];
    double x, y, dd;
    if (!detail::PosizioneBisettrice(r, d, &x, &y, &dd)) return false;
    std::memcpy(r.puntoPrecedente, r.puntoCorrente, sizeof r.puntoCorrente);
    // A vertex that never moves keeps its place.
    if (r.tipo == CURVA_PARALLELI || r.tipo == CURVA_FERMA) return true;
    r.puntoCorrente[0] = x;
    r.puntoCorrente[1] = y;
    r.puntoCorrente[2] = dd;
    return true;
}

// Gives the same position as AggiornaElemento without moving the record's vertex.
bool CVoronoi::PosizioneA(int k, double d, double* px, double* py, double* pd) const
{
    return detail::PosizioneBisettrice(bisettrici[k], d, px, py, pd);
}

// Tells whether a point lies in the part of the plane that belongs to a site, with 0 for outside.
// A segment owns the points that project inside it, while a point's sector depends on its two
// neighbours on the contour.
int CVoronoi::RisultatoZona(int sito, double x, double y)
{
    const GeometriaEnte& e = Elemento(sito);
    switch (TipoSito(e)) {
    case SITO_SEGMENTO: {
        ElementoGeometrico p = ElementoPunto(x, y);
        return ProiettaPunto(&p, e, false) == POSIZIONE_DENTRO ? POSIZIONE_DENTRO : 0;
    }
    case SITO_PUNTO: {
        const ElementoGeometrico precedente = Elemento(SitoPrecedente(sito)), seguente = Elemento(SitoSeguente(sito));
        const int v = SettorePuntoSpigolo(&precedente, &seguente, x, y);
        // Sector values above 3 count as outside.
        return v > 3 ? 0 : v;
    }
    case SITO_ARCO: {
        const ElementoGeometrico arco = e;
        return RegionePuntoArco(&arco, x, y);
    }
    default: return 0;
    }
}

// Tests the vertex at distance d against both sites' zones. Site B is asked only if A accepts, and
// B's answer is the result.
int CVoronoi::NelleZone(int k, double d)
{
    if (d < 0 || d + 1 >= distanzaMassima) return 0;
    // AggiornaElemento moves the vertex, so the record is saved first and restored on success and
    // failure alike: for the caller this is a plain question.
    SalvaBisettrice(k);
    int risultato = 0;
    if (AggiornaElemento(k, d)) {
        const Bisettrice& r = bisettrici[k];
        const double x = r.puntoCorrente[0], y = r.puntoCorrente[1];
        risultato = RisultatoZona(r.sitoA, x, y);
        if (risultato > 0) risultato = RisultatoZona(r.sitoB, x, y);
    }
    RipristinaBisettrice(k);
    return risultato;
}

// The sign is dropped: -2.25 gives 0.25, as 2.25 does.
double ParteFrazionaria(double x)
{
    const double a = std::fabs(x);
    return a - std::floor(a);
}

void Scambia(int32_t* a, int32_t* b)
{
    const int32_t t = *a;
    *a = *b;
    *b = t;
}

// The length e is measured from the first point towards the second and may go past it: from (0, 0)
// towards (6, 8) with e = 5 the result is (3, 4).
bool PuntoADistanza(double* x, double* y, double x1, double y1, double x2, double y2, double e)
{
    const double l = std::hypot(x2 - x1, y2 - y1);
    // Two coinciding points give no direction; written this way the test also stops a NaN length.
    // The outputs are then left untouched.
    if (!(l > 0)) return false;
    *x = x1 + (x2 - x1) * e / l;
    *y = y1 + (y2 - y1) * e / l;
    return true;
}
