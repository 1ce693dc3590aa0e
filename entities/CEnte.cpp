/*
 * Holds the behaviour every entity kind inherits, working on the common fields and the element in
 * geometria. Measuring, intersecting and splitting pass that element to the geometry functions; a
 * change goes back into it and is followed by Ricalcola, which each kind supplies. The style,
 * width and colour setters save the old value before they change it, and the temporary drawing
 * calls and RipristinaAttributi rely on that. Erasing shifts the kind word 16 bits up, so code
 * testing the plain kinds no longer matches an erased entity. A static table shared by all
 * entities maps them to integer handles, and the destructor clears it.
 */
#include "entities/CEnte.h"

#include <cmath>
#include <new>
#include <unordered_map>

#include "entities/CArco.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/IntersecaElementi.h"
#include "platform/core/CArchive.h"
#include "platform/core/PoolOggetti.h"
#include "platform/core/ScrittoreTesto.h"

IMPLEMENT_SERIAL(CEnte, CObject, 2)

void* CEnte::operator new(std::size_t byte) { return pool::Prendi(byte); }

// The pool reports failure by throwing, which would end the program inside a noexcept function, so
// it becomes the nullptr that callers such as Clona test for.
void* CEnte::operator new(std::size_t byte, const std::nothrow_t&) noexcept
{
    try {
        return pool::Prendi(byte);
    } catch (...) {
        return nullptr;
    }
}

// The destructor is virtual, so byte is the size of the real kind even when deleting through a
// base pointer; the pool needs it to find the right free list.
void CEnte::operator delete(void* p, std::size_t byte) noexcept { pool::Rendi(p, byte); }

// Only when a constructor throws after a nothrow new: the size is not known, so a pooled block
// stays unused rather than go to the wrong list.
void CEnte::operator delete(void* p, const std::nothrow_t&) noexcept
{
    if (!pool::DelPool(p)) ::operator delete(p);
}

// geometria and ingombro share a union, so the constructor has to name the member it builds.
CEnte::CEnte() : geometria() {}

CEnte::CEnte(const CEnte& e) : CObject(e), geometria()
{
    *this = e;
}

// The handle is not copied: registrato stays as it was in the target, because a handle belongs to
// one object and not to its contents.
CEnte& CEnte::operator=(const CEnte& e)
{
    if (this == &e) return *this;
    geometria = e.geometria;
    cancellato = e.cancellato;
    evidenziato = e.evidenziato;
    haSottoEnti = e.haSottoEnti;
    // These fields are assigned directly. Going through ImpostaStile and the others would save the
    // target's old values, where CopiaSalvati must bring over those of e.
    stile = e.stile;
    spessore = e.spessore;
    colore = e.colore;
    ingombro = e.ingombro;
    marca = e.marca;
    proprietario = e.proprietario;
    CopiaSalvati(e);
    numeroLivello = e.numeroLivello;
    CopiaTabellaAttributi(&e, false);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// References to entities held in ATTRIBUTO_RIFERIMENTO_ENTE.

namespace {
// The two maps mirror each other, so an entry is added to or removed from both.
struct TabellaRiferimenti
{
    std::unordered_map<int, CEnte*> daRiferimento;
    std::unordered_map<const CEnte*, int> daEnte;
    // Handles start at 1 because 0 stands for no entity.
    int prossimo = 1;
};
TabellaRiferimenti& Riferimenti()
{
    static TabellaRiferimenti t;
    return t;
}
} // namespace

int RiferimentoEnte(CEnte* ente)
{
    if (!ente) return 0;
    TabellaRiferimenti& t = Riferimenti();
    auto it = t.daEnte.find(ente);
    if (it != t.daEnte.end()) return it->second;
    int r = t.prossimo++;
    if (t.prossimo <= 0) t.prossimo = 1;
    t.daEnte[ente] = r;
    t.daRiferimento[r] = ente;
    // Tells the destructor that there is something to look up; entities without a handle skip the
    // table.
    ente->registrato = true;
    return r;
}

CEnte* EnteDaRiferimento(int riferimento)
{
    TabellaRiferimenti& t = Riferimenti();
    auto it = t.daRiferimento.find(riferimento);
    return it == t.daRiferimento.end() ? nullptr : it->second;
}

CEnte::~CEnte()
{
    EliminaDatiRari();
    EliminaAltezze();
    if (registrato) {
        // Without this a handle would lead to freed memory, and a new entity built at the same
        // address would inherit the old handle.
        TabellaRiferimenti& t = Riferimenti();
        auto it = t.daEnte.find(this);
        if (it != t.daEnte.end()) {
            t.daRiferimento.erase(it->second);
            t.daEnte.erase(it);
        }
    }
}

// ---------------------------------------------------------------------------------------------

void CEnte::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << ingombro.xmin << ingombro.ymin << ingombro.xmax << ingombro.ymax;
        // Style and width are narrow in memory but archived as int, so the stored form does not
        // depend on the field type. The reading branch must keep the same order and types.
        ar << static_cast<UINT>(colore) << static_cast<int>(stile) << static_cast<int>(spessore);
    } else {
        UINT c = 0;
        int s = 0, t = 0;
        ar >> ingombro.xmin >> ingombro.ymin >> ingombro.xmax >> ingombro.ymax;
        ar >> c >> s >> t;
        colore = c;
        stile = s;
        spessore = t;
    }
}

void CEnte::ImpostaTipo(int tipo)
{
    // An erased segment gets 2 << 16 = 131072. Kind 0 stays 0 either way.
    geometria.tipo = cancellato && tipo ? tipo << 16 : tipo;
}

void CEnte::RicalcolaComeTipo(int tipo)
{
    // The element functions need the plain kind, so it is set unshifted here, and ImpostaTipo puts
    // the erased shift back afterwards.
    geometria.tipo = tipo;
    geometria.Modifica([](ElementoGeometrico& g) {
        RicalcolaElemento(&g);
        LunghezzaElemento(&g);
    });
    ImpostaTipo(tipo);
    ingombro.Imposta(geometria.xmin, geometria.ymin, geometria.xmax, geometria.ymax);
}

double CEnte::DistanzaDaPunto(CPuntoXYZ p)
{
    // The point becomes an element of its own so that the general element distance can serve; v1
    // and v2 are required outputs that are not used here.
    ElementoGeometrico punto = ElementoPunto(p.x, p.y);
    ElementoGeometrico v1, v2;
    return DistanzaElementi(geometria, punto, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
}

int CEnte::DisegnaConAttributi(CDC* pDC, const CScala& scala, int s, int t, COLORREF c)
{
    // The setters also save what they replace, so after this call the saved values are the
    // temporary ones, not those from before.
    COLORREF vecchioColore = ImpostaColore(c);
    int vecchioSpessore = ImpostaSpessore(t);
    int vecchioStile = ImpostaStile(s);
    Disegna(pDC, scala);
    ImpostaColore(vecchioColore);
    ImpostaSpessore(vecchioSpessore);
    ImpostaStile(vecchioStile);
    return 1;
}

int CEnte::DisegnaConColore(CDC* pDC, const CScala& scala, COLORREF c)
{
    COLORREF vecchio = ImpostaColore(c);
    Disegna(pDC, scala);
    ImpostaColore(vecchio);
    return 1;
}

int CEnte::DisegnaConSpessore(CDC* pDC, const CScala& scala, int t)
{
    int vecchio = ImpostaSpessore(t);
    Disegna(pDC, scala);
    ImpostaSpessore(vecchio);
    return 1;
}

CEnte* CEnte::Clona()
{
    // Kinds without members of their own clone through their class record.
    CObject* o = GetRuntimeClass()->CreateObject();
    // The assignment below copies only CEnte's part, so a kind with fields of its own must
    // override Clona. The caller owns the result.
    CEnte* nuovo = o ? static_cast<CEnte*>(o) : new (std::nothrow) CEnte;
    if (!nuovo) return nullptr;
    *nuovo = *this;
    return nuovo;
}

CEnte* CEnte::CopiaAttributi(const CEnte* altro)
{
    // Written past the setters, so the saved values stay untouched. Geometry, owner and attribute
    // table are not copied.
    numeroLivello = altro->numeroLivello;
    stile = altro->stile;
    spessore = altro->spessore;
    colore = altro->colore;
    marca = altro->marca;
    return this;
}

void CEnte::Cancella(bool cancella)
{
    // A repeated call must not shift twice: an arc goes from 4 to 262144, and a second shift would
    // push the bit out of the word and lose the kind.
    if (cancella == cancellato) return;
    cancellato = cancella;
    evidenziato = false;
    if (cancella)
        geometria.tipo <<= 16;
    else
        geometria.tipo >>= 16;
}

bool CEnte::Evidenzia(bool acceso)
{
    bool prima = evidenziato;
    evidenziato = acceso;
    return prima;
}

bool CEnte::Inverti()
{
    // Modifica writes the element back even when the inversion is refused; only the recompute is
    // skipped.
    if (!geometria.Modifica([&](auto& el) { return InvertiElemento(&el); })) return false;
    Ricalcola();
    return true;
}

bool CEnte::Trasforma(Trasformazione t)
{
    if (!geometria.Modifica([&](ElementoGeometrico& g) { return ApplicaTrasformazione(t, &g); })) return false;
    Ricalcola();
    // False can also mean that the element was transformed but has no kind left after the
    // recompute.
    return geometria.tipo != 0;
}

int CEnte::ImpostaStile(int s)
{
    const int vecchio = stile;
    // Only one step is remembered: going from style 0 to 3 and then to 5 leaves 3 saved.
    ImpostaStileSalvato(vecchio);
    stile = s;
    return vecchio;
}

int CEnte::ImpostaSpessore(int s)
{
    const int vecchio = spessore;
    ImpostaSpessoreSalvato(vecchio);
    // Width 0 is stored as 1.
    spessore = s == 0 ? 1 : s;
    return vecchio;
}

COLORREF CEnte::ImpostaColoreRGB(int rosso, int verde, int blu)
{
    const COLORREF vecchio = colore;
    ImpostaColoreSalvato(vecchio);
    // Components wrap rather than clamp: 300 becomes 44. Unlike ImpostaColore, this ignores the
    // colour index attribute.
    colore = RGB(rosso & 0xFF, verde & 0xFF, blu & 0xFF);
    return vecchio;
}

COLORREF CEnte::ImpostaColore(COLORREF c)
{
    const COLORREF vecchio = colore;
    ImpostaColoreSalvato(vecchio);
    int indice = 0;
    // Every entity read is given its layer's colour: most carry no attributes to look through.
    if (NumeroAttributi() != 0 && LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, indice) >= 0 &&
        TipoAttributo(ATTRIBUTO_INDICE_COLORE) == 1) {
        // The index comes from a file: only a table entry replaces the colour.
        if (indice >= 0 && indice < 16) c = TabellaColori16[indice];
        // The index is used once and dropped even when out of range, so the next call's colour
        // stands.
        RimuoviAttributo(ATTRIBUTO_INDICE_COLORE);
    }
    colore = c;
    return vecchio;
}

void CEnte::RipristinaAttributi(bool c, bool s, bool t)
{
    // Restoring goes through the setters, so it swaps: with style 3 current and 0 saved, one call
    // gives 0 and a second gives 3 again.
    if (c) ImpostaColore(coloreSalvato());
    if (s) ImpostaStile(stileSalvato());
    if (t) ImpostaSpessore(spessoreSalvato());
}

double CEnte::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    // The entity with parts does the measuring and fills vicino. Such kinds must override this
    // method, as two of them left on this version would call each other without end.
    if (altro->haSottoEnti) return altro->DistanzaDaEnte(this, vicino);
    if (vicino) *vicino = this;
    ElementoGeometrico v1, v2;
    return DistanzaElementi(altro->geometria, geometria, &v1, &v2, TOLLERANZA_GEOMETRICA, TOLLERANZA_GEOMETRICA);
}

bool CEnte::Interseca(double* x, double* y, CEnte* altro, int flag)
{
    if (haSottoEnti) {
        CArrayEnti* sotto = SottoEnti();
        if (!sotto) return false;
        // The first part in list order that meets altro wins, not the nearest one. Only this side
        // is opened into its parts.
        for (INT_PTR i = 0; i < sotto->GetSize(); ++i) {
            CEnte* e = sotto->GetAt(i);
            if (e && e->Interseca(x, y, altro, flag)) return true;
        }
        return false;
    }
    return IntersecaElementi(x, y, geometria, altro->geometria, flag, TOLLERANZA_GEOMETRICA) != 0;
}

bool CEnte::SpezzaInIntersezione(CEnte* altro, CEnte*& pezzo, int, double x, double y, double tolleranza)
{
    pezzo = nullptr;
    double px = x, py = y;
    bool trovato = IntersecaElementi(&px, &py, geometria, altro->geometria, 1, TOLLERANZA_GEOMETRICA) &&
                   PuntoSuElemento(px, py, geometria, tolleranza) == POSIZIONE_DENTRO;
    auto circolare = [](int t) { return t == ELEMENTO_ARCO || t == ELEMENTO_CERCHIO; };
    // With an arc or circle involved, the meeting is tried again with the elements swapped, from
    // the original x, y because the first call may have moved px, py. The point must still lie
    // inside this entity, not the other.
    if (!trovato && (circolare(geometria.tipo) || circolare(altro->geometria.tipo))) {
        px = x;
        py = y;
        trovato = IntersecaElementi(&px, &py, altro->geometria, geometria, 1, TOLLERANZA_GEOMETRICA) &&
                  PuntoSuElemento(px, py, geometria, tolleranza) == POSIZIONE_DENTRO;
    }
    if (!trovato) return false;
    if (geometria.tipo == ELEMENTO_CERCHIO) {
        // A circle has no ends to move, so the piece is an arc starting at the point's angle and
        // stopping just short of a full turn, which keeps its two ends distinct. The circle itself
        // is left unchanged.
        double a = std::atan2(py - geometria.yc, px - geometria.xc);
        CArco* arco = new (std::nothrow)
            CArco(geometria.xc, geometria.yc, geometria.Zc(), std::fabs(geometria.raggio), a, a + DUE_PI - 1e-9);
        if (!arco) return false;
        // The arc takes only layer, style, width, colour and marca, whereas the cloned piece below
        // also carries the attribute table and owner.
        arco->CopiaAttributi(this);
        pezzo = arco;
        return true;
    }
    CEnte* q = Clona();
    if (!q) return false;
    // Both moves are tried on copies first, so a refusal leaves this entity as it was.
    ElementoGeometrico inizio = geometria, fine = q->geometria;
    if (!ImpostaEstremoElemento(&inizio, px, py, 1) || !ImpostaEstremoElemento(&fine, px, py, 2)) {
        delete q;
        return false;
    }
    // A segment from 0 to 10 cut at 4 becomes 4 to 10 here, and the piece 0 to 4.
    geometria = inizio;
    Ricalcola();
    q->geometria = fine;
    q->Ricalcola();
    pezzo = q;
    return true;
}

bool CEnte::ConfrontaAttributi(CEnte* o, double t, bool raggioInvertito, bool stessoColore, bool stessoLivello,
                               bool stessaMarca)
{
    if (geometria.tipo != o->geometria.tipo) return false;
    if (std::fabs(geometria.lunghezza - o->geometria.lunghezza) >= 10 * t) return false;
    // The radius is signed. With raggioInvertito, radii 5 and -5 match because their sum is 0.
    // Circles are compared by length alone.
    if (geometria.tipo == ENTE_ARCO) {
        if (!raggioInvertito && std::fabs(geometria.raggio - o->geometria.raggio) >= t) return false;
        if (raggioInvertito && std::fabs(geometria.raggio + o->geometria.raggio) >= t) return false;
    }
    if (stessoColore && Colore() != o->Colore()) return false;
    if (stessoLivello && numeroLivello != o->numeroLivello) return false;
    if (stessaMarca && marca != o->marca) return false;
    return true;
}

double CEnte::DistanzaDaRiferimento(double x, double y)
{
    switch (geometria.tipo) {
    case ENTE_SEGMENTO:
    case ENTE_SEMIRETTA: return Ipotenusa(x - geometria.x1, y - geometria.y1);
    case ENTE_ARCO: {
        // The angle past angolo1 times the radius gives the arc length to the point. A negative
        // radius runs the other way, so the rest of the length counts: radius -10, length 15.7 and
        // 0.5 radians past angolo1 give 15.7 - 5 = 10.7.
        double d = NormalizzaAngolo(NormalizzaAngolo(std::atan2(y - geometria.yc, x - geometria.xc)) - geometria.angolo1) *
                   std::fabs(geometria.raggio);
        return geometria.raggio < 0 ? geometria.lunghezza - d : d;
    }
    default: return 0;
    }
}

void EliminaTuttiEnti(CArrayEnti& enti)
{
    // The list must own its entities and hold each one once, or it would be deleted twice. Null
    // entries do no harm.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti.GetAt(i);
    enti.RemoveAll();
}

void EliminaTuttiOggetti(CObArray& oggetti)
{
    for (INT_PTR i = 0; i < oggetti.GetSize(); ++i) delete oggetti.GetAt(i);
    oggetti.RemoveAll();
}

bool CEnte::ScriviPrefissoOIntestazione(CScrittoreTesto* file)
{
    if (MembroGruppo()) {
        int gruppo = 0;
        // Group 7 is written as "(7),". A member whose group number cannot be read gets no prefix,
        // and false is still returned.
        if (LeggiAttributoIntero(ATTRIBUTO_GRUPPO, gruppo) >= 0) file->Scrivi("(%i),", gruppo);
        return false;
    }
    ScriviIntestazioneAttributi(file, -1);
    return true;
}

// A million entities are kept in memory: the common part must not grow unnoticed.
static_assert(sizeof(void*) != 8 || sizeof(CEnte) == 152, "CEnte layout grew");
// The pool gives 8-byte aligned blocks.
static_assert(alignof(CEnte) <= 8);
