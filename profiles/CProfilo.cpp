/*
 * Keeps an ordered list of entity pointers as one outline and derives from it whether it is
 * closed, its direction, area, centroid and box. Ricalcola is the source of these values, and the
 * methods that add members call it at the end. Reversing and rotating change only order and
 * direction, so they adjust at most Verso. The list does not delete its entities by itself:
 * emptying it drops the pointers, and only EliminaEnti frees what they point to.
 */
#include "profiles/CProfilo.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_set>
#include <vector>

#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"

namespace {

bool Geometrico(const CEnte* e)
{
    if (!e) return false;
    int t = e->Tipo();
    return t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO;
}

// Twice the signed area and the centroid sums of the profile's polygon, one vertex at a time.
struct Poligono
{
    bool primo = true;
    CPuntoXYZ p;
    double a2 = 0, sx = 0, sy = 0;

    void Vertice(const CPuntoXYZ& v)
    {
        if (primo) {
            primo = false;
        } else {
            // The square (0,0), (2,0), (2,2), (0,2) and back to (0,0) gives a2 = 8, so area 4, and
            // sx = 24, so a centroid x of 24 / (3 * 8) = 1.
            double t = p.x * v.y - v.x * p.y;
            a2 += t;
            sx += (p.x + v.x) * t;
            sy += (p.y + v.y) * t;
        }
        p = v;
    }
};

} // namespace

CProfilo::CProfilo() = default;

// The entities outlive the profile; whoever owns them must call EliminaEnti first if they are to
// go with it.
CProfilo::~CProfilo() { RemoveAll(); }

// The caller owns both the new profile and its cloned members. Null means the profile itself could
// not be allocated.
CProfilo* CProfilo::Clona()
{
    CProfilo* nuovo = new (std::nothrow) CProfilo;
    if (!nuovo) return nullptr;
    CopiaIn(*nuovo);
    return nuovo;
}

void CProfilo::CopiaIn(CProfilo& destinazione)
{
    // Copying into itself would clone members just deleted.
    if (&destinazione == this) return;
    // Cloned before the target's members go, in case the two profiles share some.
    CArrayEnti cloni;
    // Room for all at the first clone.
    cloni.SetSize(0, GetSize());
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        // An entity held twice gets two separate clones. A member whose cloning fails is left out,
        // so the copy can be shorter.
        if (CEnte* c = e->Clona()) cloni.Add(c);
    }
    destinazione.EliminaEnti();
    destinazione.CopiaCampi(*this);
    destinazione.Append(cloni);
}

// Copies everything but the members. A field added to the class must be added here too, or CopiaIn
// and Clona will lose it.
void CProfilo::CopiaCampi(const CProfilo& o)
{
    if (&o == this) return;
    Ingombro = o.Ingombro;
    Chiuso = o.Chiuso;
    Verso = o.Verso;
    Profondita = o.Profondita;
    Perimetro = o.Perimetro;
    Area = o.Area;
    Baricentro = o.Baricentro;
    for (int i = 0; i < 6; ++i) Ausiliari[i] = o.Ausiliari[i];
    Contenitore = o.Contenitore;
    Modello = o.Modello;
    AngoloModello = o.AngoloModello;
    NumeroCopie = o.NumeroCopie;
    TestoAggiuntivo = o.TestoAggiuntivo;
    NomeProfilo = o.NomeProfilo;
    CodiceProfilo = o.CodiceProfilo;
    NumeroProfilo = o.NumeroProfilo;
    PuntoRiferimento = o.PuntoRiferimento;
    TestoEtichetta = o.TestoEtichetta;
    DatoUtente = o.DatoUtente;
    CodiceFigura = o.CodiceFigura;
    for (int i = 0; i < 6; ++i) ParametriFigura[i] = o.ParametriFigura[i];
    QuotaZ = o.QuotaZ;
    Spessore = o.Spessore;
    AngoloIngombroMinimo = o.AngoloIngombroMinimo;
    IngombroAusiliario = o.IngombroAusiliario;
}

void CProfilo::EliminaEnti()
{
    // A profile may hold an entity twice (a two-way member): delete each one once.
    // Raw pointers: a checked downcast would read an entity already deleted.
    CEnte** dati = GetData();
    const INT_PTR n = GetSize();
    // A short profile looks back along itself instead of filling a set.
    if (n <= 32) {
        for (INT_PTR i = 0; i < n; ++i) {
            CEnte* e = dati[i];
            // Pointers to entities already deleted are only compared, never followed. The look
            // back costs at most 496 comparisons for 32 members.
            if (e && std::find(dati, dati + i, e) == dati + i) delete e;
        }
        RemoveAll();
        return;
    }
    std::unordered_set<CEnte*> eliminati;
    eliminati.reserve(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = dati[i];
        if (e && eliminati.insert(e).second) delete e;
    }
    RemoveAll();
}

// An empty profile keeps its old values. Otherwise box and perimeter take in every member, while
// closure depends on the first and last segment, arc or circle. The area fields are settled
// afterwards, by one of several early exits or by the polygon sum.
void CProfilo::Ricalcola(double tolleranza)
{
    INT_PTR n = GetSize();
    if (n == 0) return;

    Ingombro = CQuadrotto();
    Perimetro = 0;
    CEnte* f = nullptr;
    CEnte* l = nullptr;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        Perimetro += e->geometria.lunghezza;
        // A block's own extents must be refreshed before they are joined to the box on the next
        // line.
        if (e->Tipo() == ENTE_BLOCCO) e->Ricalcola();
        Ingombro.Unisci(e->Estensione());
        if (Geometrico(e)) {
            if (!f) f = e;
            l = e;
        }
    }

    if (!f) {
        Area = 0;
        Chiuso = false;
        return;
    }

    // A leading circle is taken as the whole outline and its exact formulas replace the summed
    // perimeter. The sign of its radius carries the direction.
    if (f->Tipo() == ENTE_CERCHIO) {
        double r = f->geometria.raggio;
        Baricentro.x = PuntoRiferimento.x = f->geometria.xc;
        Baricentro.y = PuntoRiferimento.y = f->geometria.yc;
        Perimetro = std::fabs(r) * DUE_PI;
        Area = r * r * PI_GRECO;
        Chiuso = true;
        // A circle of no radius counts as clockwise, as a degenerate outline does.
        Verso = r > 0 ? VERSO_ANTIORARIO : VERSO_ORARIO;
        return;
    }

    CPuntoXYZ s, e;
    if (!f->PuntoIniziale(s)) f->Centro(s);
    if (!l->PuntoFinale(e)) l->Centro(e);
    // The gap must be strictly smaller than the tolerance. An open profile gets area 0 but keeps
    // its earlier direction and centroid.
    Chiuso = s.DistanzaPiana(e) < tolleranza;
    if (!Chiuso) {
        Area = 0;
        return;
    }

    Poligono poli;
    CPuntoXYZ q;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* m = GetAt(i);
        if (!m) continue;
        switch (m->Tipo()) {
        case ENTE_SEGMENTO: {
            CPuntoXYZ v;
            m->PuntoIniziale(v);
            poli.Vertice(v);
            // Only the last member's end survives in q, where it closes the chain after the loop;
            // the other ends repeat the start of the member that follows.
            m->PuntoFinale(q);
            break;
        }
        case ENTE_ARCO: {
            // The vertices of the arc's chords, without making the chords.
            const CArco* arco = static_cast<const CArco*>(m);
            const int pezzi = arco->PezziCordePasso(0.001);
            CPuntoXYZ v;
            m->PuntoIniziale(v);
            poli.Vertice(v);
            // The start is already in, so an arc of 4 pieces adds the inner vertices 1, 2 and 3
            // here.
            for (int k = 1; k < pezzi; ++k) poli.Vertice(arco->InizioCorda(k, pezzi));
            m->PuntoFinale(q);
            break;
        }
        case ENTE_CERCHIO: {
            double r = m->geometria.raggio;
            // This is twice the circle's area, to match a2. The factor 3 below cancels in the
            // final division, so a circle alone would give its own centre.
            double t = DUE_PI * r * r;
            poli.a2 += t;
            poli.sx += 3 * t * m->geometria.xc;
            poli.sy += 3 * t * m->geometria.yc;
            break;
        }
        default:
            break;
        }
    }
    if (!poli.primo) poli.Vertice(q);

    // A sum lost in rounding against the size of the outline is a degenerate outline too.
    double dimensione = Ingombro.Larghezza() + Ingombro.Altezza();
    // An outline 100 by 100 has dimensione 200, so a sum up to 1e-9 * 40000 = 4e-5 counts as
    // degenerate. Dividing by it for the centroid would give nothing usable, so the box centre is
    // used.
    bool degenere = poli.a2 == 0 || std::fabs(poli.a2) <= 1e-9 * dimensione * dimensione;
    if (degenere) {
        Verso = VERSO_ORARIO;
        Area = 0;
        Baricentro.x = Ingombro.CentroX();
        Baricentro.y = Ingombro.CentroY();
    } else {
        Verso = poli.a2 < 0 ? VERSO_ORARIO : VERSO_ANTIORARIO;
        Area = std::fabs(poli.a2 / 2);
        // Dividing by the signed sum cancels the sign, so both directions of travel give the same
        // centroid.
        Baricentro.x = poli.sx / (3 * poli.a2);
        Baricentro.y = poli.sy / (3 * poli.a2);
    }
    PuntoRiferimento.x = Baricentro.x;
    PuntoRiferimento.y = Baricentro.y;
}

// Swaps members from both ends inwards and reverses each one. Members A B C D E become E D C B A,
// or A E D C B when the first is kept in place; A is reversed in both cases.
void CProfilo::Inverti(bool tieniPrimo)
{
    if (Chiuso) Verso = -Verso;
    INT_PTR n = GetSize();
    INT_PTR i = 0;
    if (tieniPrimo && n > 0) {
        if (CEnte* e = GetAt(0)) e->Inverti();
        i = 1;
    }
    INT_PTR j = n - 1;
    for (; i < j; ++i, --j) {
        CEnte* a = GetAt(i);
        CEnte* b = GetAt(j);
        if (a) a->Inverti();
        if (b) b->Inverti();
        SetAt(i, b);
        SetAt(j, a);
    }
    // An odd number of members to swap leaves one in the middle, which has no partner and is
    // reversed alone.
    if (i == j)
        if (CEnte* e = GetAt(i)) e->Inverti();
}

// The first point, circle, segment or arc decides, and other types are passed over. PuntoFinale
// does not accept points, so a profile made only of a point has a start but no end.
bool CProfilo::PuntoIniziale(CPuntoXYZ& punto)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        switch (e->Tipo()) {
        case ENTE_PUNTO:
            return e->Centro(punto);
        case ENTE_CERCHIO:
            return e->PuntoSuEnte(punto);
        case ENTE_SEGMENTO:
        case ENTE_ARCO:
            return e->PuntoIniziale(punto);
        default:
            break;
        }
    }
    return false;
}

bool CProfilo::PuntoFinale(CPuntoXYZ& punto)
{
    for (INT_PTR i = GetSize() - 1; i >= 0; --i) {
        CEnte* e = GetAt(i);
        if (!e) continue;
        switch (e->Tipo()) {
        case ENTE_CERCHIO:
            return e->PuntoSuEnte(punto);
        case ENTE_SEGMENTO:
        case ENTE_ARCO:
            return e->PuntoFinale(punto);
        default:
            break;
        }
    }
    return false;
}

CEnte* CProfilo::PrimoEnte() const { return GetSize() > 0 ? GetAt(0) : nullptr; }

CEnte* CProfilo::UltimoEnte() const { return GetSize() > 0 ? GetAt(GetSize() - 1) : nullptr; }

void CProfilo::MarcaEnti(int valore)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->marca = valore;
}

void CProfilo::Evidenzia(bool acceso)
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CEnte* e = GetAt(i)) e->Evidenzia(acceso);
}

// With qualsiasi set it asks whether at least one member is lit, otherwise whether all are. A null
// member counts as unlit, and an empty profile gives true for all and false for any.
bool CProfilo::TuttiEvidenziati(bool qualsiasi)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CEnte* e = GetAt(i);
        bool acceso = e && e->Evidenziato();
        if (qualsiasi && acceso) return true;
        if (!qualsiasi && !acceso) return false;
    }
    return !qualsiasi;
}

int CProfilo::Livello() const
{
    CEnte* e = PrimoEnte();
    return e ? e->numeroLivello : 0;
}

// The pointers are shared, not cloned, so afterwards only one of the two profiles may run
// EliminaEnti. Whether the ends meet is not checked.
bool CProfilo::Accoda(const CProfilo& altro)
{
    if (Chiuso || altro.Chiuso) return false;
    // Copied first: the other may be this profile.
    std::vector<CEnte*> enti(altro.GetData(), altro.GetData() + altro.GetSize());
    for (CEnte* e : enti) Add(e);
    Ricalcola(TOLLERANZA_GEOMETRICA);
    return true;
}

bool CProfilo::Anteponi(const CProfilo& altro)
{
    if (Chiuso || altro.Chiuso) return false;
    // The temporary list keeps the source steady while this one grows, since altro may be this
    // profile. It holds borrowed pointers, so it is emptied without deleting them.
    CProfilo copia;
    copia.Copy(altro);
    if (copia.GetSize() > 0) InsertAt(0, &copia);
    copia.RemoveAll();
    Ricalcola(TOLLERANZA_GEOMETRICA);
    return true;
}

// Returns whether the profile is closed on leaving, so an already closed one gives true and gains
// no segment.
bool CProfilo::Chiudi(double tolleranza)
{
    CPuntoXYZ inizio, fine;
    if (Chiuso || !PuntoIniziale(inizio) || !PuntoFinale(fine)) return Chiuso;
    CSegmento* s = new (std::nothrow) CSegmento(fine, inizio);
    if (!s) return Chiuso;
    if (s->Tipo() != ENTE_SEGMENTO) {
        delete s;
        return Chiuso;
    }
    if (CEnte* ultimo = UltimoEnte()) s->CopiaAttributi(ultimo);
    // The segment now belongs to the list like the other members. It must be in place before
    // Ricalcola, which sets the Chiuso returned below.
    Add(s);
    Ricalcola(tolleranza);
    return Chiuso;
}

bool CProfilo::RuotaInizio(int n)
{
    if (!Chiuso) return false;
    INT_PTR conta = GetSize();
    if (conta < 2 || n <= 0) return true;
    // n moves of the first member to the end, done at once.
    CEnte** dati = GetData();
    // With members A B C D and n = 5 the shift is 5 % 4 = 1, giving B C D A. The outline stays the
    // same, so nothing is recalculated.
    std::rotate(dati, dati + (n % conta), dati + conta);
    return true;
}
