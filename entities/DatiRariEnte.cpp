// What entities keep outside their record. The attribute table, which few entities have, in a
// table keyed by the entity (its conDatiRari bit says whether it has an entry, so the many without
// one never look there). The values saved by the last ImpostaColore/ImpostaSpessore/ImpostaStile,
// as the number of their three in a shared table of the distinct threes: entities share a few
// (after an open, their layers'); past the table's room in the entity's entry.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "entities/CEnte.h"

struct DatiRariEnte
{
    TabellaAttributi attributi;
    COLORREF coloreSalvato = 0;
    int spessoreSalvato = 1;
    int stileSalvato = 0;
    // The narrow fields' values past their range (by CAMPO_*), and which of them are here.
    int larghi[3] = {};
    std::uint8_t campiLarghi = 0;
    bool Vuoti() const
    {
        return attributi.size() == 0 && coloreSalvato == 0 && spessoreSalvato == 1 && stileSalvato == 0 &&
               campiLarghi == 0;
    }
};

namespace {

// The lock of a few instructions' hold (threads making entities take it only for their own).
class BloccoDatiRari
{
public:
    void lock() noexcept
    {
        while (preso.exchange(true, std::memory_order_acquire))
            while (preso.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { preso.store(false, std::memory_order_release); }

private:
    std::atomic<bool> preso{false};
};

// Entries by entity over several tables, each with its lock, so that threads drawing or making
// entities seldom wait on each other. A map's entries keep their addresses while others come and
// go: an entity uses its own outside the lock (an entity is used by one thread at a time).
constexpr int PARTI_DATI_RARI = 64;
template <class Voce>
struct Parte
{
    BloccoDatiRari chiave;
    std::unordered_map<const CEnte*, Voce> voci;
};

template <class Voce>
Parte<Voce>& ParteDi(const CEnte* e)
{
    // Never destroyed: entities may go during exit.
    static Parte<Voce>* const parti = new Parte<Voce>[PARTI_DATI_RARI];
    const auto a = reinterpret_cast<std::uintptr_t>(e);
    return parti[((a >> 3) * 0x9E3779B97F4A7C15ull) >> 58];
}

const TabellaAttributi g_attributiVuoti;

DatiRariEnte* Trova(const CEnte* e)
{
    Parte<DatiRariEnte>& p = ParteDi<DatiRariEnte>(e);
    std::lock_guard<BloccoDatiRari> blocco(p.chiave);
    auto it = p.voci.find(e);
    return it == p.voci.end() ? nullptr : &it->second;
}

// May throw std::bad_alloc, nothing made then.
DatiRariEnte& TrovaOCrea(const CEnte* e)
{
    Parte<DatiRariEnte>& p = ParteDi<DatiRariEnte>(e);
    std::lock_guard<BloccoDatiRari> blocco(p.chiave);
    return p.voci[e];
}

void Togli(const CEnte* e) noexcept
{
    Parte<DatiRariEnte>& p = ParteDi<DatiRariEnte>(e);
    DatiRariEnte vecchi;
    {
        std::lock_guard<BloccoDatiRari> blocco(p.chiave);
        auto it = p.voci.find(e);
        if (it == p.voci.end()) return;
        // The table is freed outside the lock.
        vecchi.attributi.Scambia(it->second.attributi);
        p.voci.erase(it);
    }
}

} // namespace

const TabellaAttributi& CEnte::AttributiLetti() const
{
    if (!conDatiRari) return g_attributiVuoti;
    const DatiRariEnte* d = Trova(this);
    return d ? d->attributi : g_attributiVuoti;
}

TabellaAttributi& CEnte::AttributiScritti()
{
    DatiRariEnte& d = TrovaOCrea(this);
    conDatiRari = true;
    return d.attributi;
}

void CEnte::LiberaDatiRariSeVuoti() noexcept
{
    if (!conDatiRari) return;
    const DatiRariEnte* d = Trova(this);
    if (d && !d->Vuoti()) return;
    Togli(this);
    conDatiRari = false;
}

void CEnte::EliminaDatiRari() noexcept
{
    if (!conDatiRari) return;
    Togli(this);
    conDatiRari = false;
}

// The entity's entry, made when missing; nullptr without memory for it (the setters of the saved
// values never fail: those values are then not kept).
DatiRariEnte* CEnte::Scritti(CEnte* e) noexcept
{
    try {
        DatiRariEnte& d = TrovaOCrea(e);
        e->conDatiRari = true;
        return &d;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

struct SalvatiEnte
{
    COLORREF colore = 0;
    int spessore = 1;
    int stile = 0;
    bool operator==(const SalvatiEnte&) const = default;
};

namespace {

constexpr std::uint16_t SALVATI_A_PARTE = 0xFFFF;

// The distinct threes, number 1 up (0 is the first values): written once, under the lock, before
// their number is handed out, and read without it. In the zeroed data: pages untouched until used.
struct TerzinaSalvata
{
    COLORREF colore;
    int spessore;
    int stile;
};
TerzinaSalvata g_terzine[SALVATI_A_PARTE];

struct HashSalvati
{
    std::size_t operator()(const SalvatiEnte& s) const noexcept
    {
        const std::uint64_t a = (std::uint64_t(s.colore) << 32) ^ std::uint32_t(s.spessore);
        return static_cast<std::size_t>((a ^ (std::uint64_t(std::uint32_t(s.stile)) * 0x9E3779B97F4A7C15ull)) *
                                        0xC2B2AE3D27D4EB4Full >> 20);
    }
};

// The numbers of distinct values, 1 up to A_PARTE - 1. A new value's number is handed out once
// scrivi(number) has put the value where its readers find it without the lock. Entities set the
// same few values over and over: each thread remembers the last ones it was given.
template <class Valore, class Numero, Numero A_PARTE, class Hash, std::size_t RICORDATE>
class NumeriDistinti
{
public:
    // The value's number, made when new; 0 when the table is full (or without memory to grow it).
    template <class Scrivi>
    Numero Di(const Valore& v, Scrivi&& scrivi) noexcept
    {
        struct Ricordata
        {
            Valore v;
            Numero numero = 0;
        };
        thread_local std::array<Ricordata, RICORDATE> ricordate{};
        Ricordata& r = ricordate[Hash{}(v) % RICORDATE];
        if (r.numero != 0 && r.v == v) return r.numero;
        Numero numero = 0;
        {
            std::lock_guard<BloccoDatiRari> blocco(chiave);
            if (auto it = numeri.find(v); it != numeri.end()) {
                numero = it->second;
            } else if (usate + 1 < A_PARTE) {
                try {
                    numero = static_cast<Numero>(usate + 1);
                    scrivi(numero);
                    numeri.emplace(v, numero);
                    usate = numero;
                } catch (const std::bad_alloc&) {
                    numero = 0;
                }
            }
        }
        if (numero != 0) r = {v, numero};
        return numero;
    }

private:
    BloccoDatiRari chiave;
    std::unordered_map<Valore, Numero, Hash> numeri;
    Numero usate = 0;
};

// The three's number; 0 when the table is full.
std::uint16_t NumeroTerzina(const SalvatiEnte& s) noexcept
{
    // Never destroyed: entities may go during exit.
    static auto* const numeri = new NumeriDistinti<SalvatiEnte, std::uint16_t, SALVATI_A_PARTE, HashSalvati, 64>;
    return numeri->Di(s, [&](std::uint16_t n) { g_terzine[n] = {s.colore, s.spessore, s.stile}; });
}

} // namespace

SalvatiEnte CEnte::LeggiSalvati() const
{
    if (indiceSalvati == 0) return {};
    if (indiceSalvati != SALVATI_A_PARTE) {
        const TerzinaSalvata& t = g_terzine[indiceSalvati];
        return {t.colore, t.spessore, t.stile};
    }
    const DatiRariEnte* d = conDatiRari ? Trova(this) : nullptr;
    return d ? SalvatiEnte{d->coloreSalvato, d->spessoreSalvato, d->stileSalvato} : SalvatiEnte{};
}

void CEnte::ImpostaSalvati(const SalvatiEnte& s)
{
    std::uint16_t numero = s == SalvatiEnte{} ? 0 : NumeroTerzina(s);
    if (numero == 0 && !(s == SalvatiEnte{})) {
        // The table is full: the entity's own entry (without memory for it, the values are lost).
        if (DatiRariEnte* d = Scritti(this)) {
            d->coloreSalvato = s.colore;
            d->spessoreSalvato = s.spessore;
            d->stileSalvato = s.stile;
            indiceSalvati = SALVATI_A_PARTE;
        }
        return;
    }
    if (indiceSalvati == SALVATI_A_PARTE) {
        if (DatiRariEnte* d = conDatiRari ? Trova(this) : nullptr) {
            d->coloreSalvato = 0;
            d->spessoreSalvato = 1;
            d->stileSalvato = 0;
        }
        LiberaDatiRariSeVuoti();
    }
    indiceSalvati = numero;
}

void CEnte::CopiaSalvati(const CEnte& e)
{
    if (e.indiceSalvati != SALVATI_A_PARTE && indiceSalvati != SALVATI_A_PARTE)
        indiceSalvati = e.indiceSalvati;
    else
        ImpostaSalvati(e.LeggiSalvati());
}

COLORREF CEnte::coloreSalvato() const { return LeggiSalvati().colore; }
int CEnte::spessoreSalvato() const { return LeggiSalvati().spessore; }
int CEnte::stileSalvato() const { return LeggiSalvati().stile; }

namespace {
// A three's number never changes, so neither does where setting one of its values leads: the
// thread remembers the last steps (an open sets the same few over and over). Zeroed at the
// thread's start, with no constructor to run on each use: a key of 0 is an empty step.
struct PassoSalvati
{
    std::uint32_t chiave; // the number it starts from plus one, and the field above it
    int valore;
    std::uint16_t a;
};
thread_local PassoSalvati t_passiSalvati[256];
} // namespace

void CEnte::CambiaSalvato(int campo, int valore)
{
    const std::uint16_t da = indiceSalvati;
    PassoSalvati* p = nullptr;
    const std::uint32_t chiave = (std::uint32_t(da) + 1) | (static_cast<std::uint32_t>(campo) << 17);
    if (da != SALVATI_A_PARTE) {
        const std::uint32_t h = (chiave * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(valore) * 0xC2B2AE35u);
        p = &t_passiSalvati[(h * 0x85EBCA6Bu) >> 24];
        if (p->chiave == chiave && p->valore == valore) {
            indiceSalvati = p->a;
            return;
        }
    }
    CambiaSalvatoLento(campo, valore, p);
}

void CEnte::CambiaSalvatoLento(int campo, int valore, void* passo)
{
    SalvatiEnte s = LeggiSalvati();
    const SalvatiEnte prima = s;
    const std::uint32_t chiave = (std::uint32_t(indiceSalvati) + 1) | (static_cast<std::uint32_t>(campo) << 17);
    if (campo == 0) s.colore = static_cast<COLORREF>(valore);
    else if (campo == 1) s.spessore = valore;
    else s.stile = valore;
    if (!(s == prima)) ImpostaSalvati(s);
    if (passo && indiceSalvati != SALVATI_A_PARTE)
        *static_cast<PassoSalvati*>(passo) = {chiave, valore, indiceSalvati};
}

// ---------------------------------------------------------------------------------------------
// The narrow fields' values past their range.

namespace {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Where each narrow field lies in its entity (CEnte has one base and no virtual ones).
constexpr std::size_t POSTO_CAMPO[3] = {offsetof(CEnte, stile), offsetof(CEnte, spessore),
                                        offsetof(CEnte, numeroLivello)};
#pragma GCC diagnostic pop
} // namespace

template <class T, int CAMPO>
int CampoStrettoEnte<T, CAMPO>::LeggiFuori() const noexcept
{
    const auto* e = reinterpret_cast<const CEnte*>(reinterpret_cast<const char*>(this) - POSTO_CAMPO[CAMPO]);
    const DatiRariEnte* d = e->conDatiRari ? Trova(e) : nullptr;
    return d ? d->larghi[CAMPO] : 0;
}

template <class T, int CAMPO>
void CampoStrettoEnte<T, CAMPO>::ScriviLento(int v)
{
    auto* e = reinterpret_cast<CEnte*>(reinterpret_cast<char*>(this) - POSTO_CAMPO[CAMPO]);
    const bool stretto = v > FUORI && v <= std::numeric_limits<T>::max();
    if (!stretto) {
        DatiRariEnte& d = TrovaOCrea(e);
        e->conDatiRari = true;
        d.larghi[CAMPO] = v;
        d.campiLarghi = static_cast<std::uint8_t>(d.campiLarghi | (1u << CAMPO));
        valore = FUORI;
        return;
    }
    if (valore == FUORI) {
        if (DatiRariEnte* d = e->conDatiRari ? Trova(e) : nullptr) {
            d->larghi[CAMPO] = 0;
            d->campiLarghi = static_cast<std::uint8_t>(d->campiLarghi & ~(1u << CAMPO));
        }
        valore = static_cast<T>(v);
        e->LiberaDatiRariSeVuoti();
        return;
    }
    valore = static_cast<T>(v);
}

template class CampoStrettoEnte<std::int8_t, CAMPO_STILE>;
template class CampoStrettoEnte<std::int8_t, CAMPO_SPESSORE>;
template class CampoStrettoEnte<std::int16_t, CAMPO_LIVELLO>;

// ---------------------------------------------------------------------------------------------
// The element's heights other than 0: the distinct threes in a shared table, as the saved values
// above; past its room, by entity over several tables as the entries above.

namespace {
struct AltezzeEnte
{
    double z[3];
};

constexpr std::uint8_t ALTEZZE_A_PARTE = 0xFF;

// Compared and hashed by their bits: -0 and 0 stay apart, as a NaN from a file stays itself.
struct BitAltezze
{
    std::uint64_t b[3];
    bool operator==(const BitAltezze&) const = default;
};
BitAltezze Bit(const AltezzeEnte& a)
{
    BitAltezze r;
    std::memcpy(r.b, a.z, sizeof r.b);
    return r;
}
struct HashAltezze
{
    std::size_t operator()(const BitAltezze& a) const noexcept
    {
        const std::uint64_t h = (a.b[0] * 0x9E3779B97F4A7C15ull) ^ (a.b[1] * 0xC2B2AE3D27D4EB4Full) ^
                                (a.b[2] * 0x165667B19E3779F9ull);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Number 1 up; written once, under the lock, before its number is handed out, and read without it.
AltezzeEnte g_altezze[ALTEZZE_A_PARTE];

// The three's number; 0 when the table is full.
std::uint8_t NumeroAltezze(const AltezzeEnte& a) noexcept
{
    static auto* const numeri = new NumeriDistinti<BitAltezze, std::uint8_t, ALTEZZE_A_PARTE, HashAltezze, 16>;
    return numeri->Di(Bit(a), [&](std::uint8_t n) { g_altezze[n] = a; });
}

AltezzeEnte LeggiAltezzeDi(const CEnte* e, std::uint8_t indice) noexcept
{
    if (indice == 0) return {};
    if (indice != ALTEZZE_A_PARTE) return g_altezze[indice];
    Parte<AltezzeEnte>& p = ParteDi<AltezzeEnte>(e);
    std::lock_guard<BloccoDatiRari> blocco(p.chiave);
    auto it = p.voci.find(e);
    return it == p.voci.end() ? AltezzeEnte{} : it->second;
}

// May throw std::bad_alloc, nothing changed then.
void ScriviAltezzeDi(const CEnte* e, const AltezzeEnte& a)
{
    Parte<AltezzeEnte>& p = ParteDi<AltezzeEnte>(e);
    std::lock_guard<BloccoDatiRari> blocco(p.chiave);
    p.voci[e] = a;
}

void TogliAltezzeDi(const CEnte* e) noexcept
{
    Parte<AltezzeEnte>& p = ParteDi<AltezzeEnte>(e);
    std::lock_guard<BloccoDatiRari> blocco(p.chiave);
    p.voci.erase(e);
}

// Only a true 0: -0 is kept as it came.
bool Zeri(const AltezzeEnte& a) { return Bit(a) == BitAltezze{}; }
} // namespace

void GeometriaEnte::LeggiAltezze(ElementoGeometrico& e) const noexcept
{
    const CEnte* ente = Ente();
    const AltezzeEnte a = LeggiAltezzeDi(ente, ente->indiceAltezze);
    e.z1 = a.z[0];
    e.z2 = a.z[1];
    e.zc = a.z[2];
}

double GeometriaEnte::Altezza(int quale) const noexcept
{
    const CEnte* ente = Ente();
    return ente->indiceAltezze != 0 ? LeggiAltezzeDi(ente, ente->indiceAltezze).z[quale] : 0.0;
}

void GeometriaEnte::ImpostaZLento(double z1, double z2, double zc)
{
    CEnte* e = Ente();
    const AltezzeEnte a{{z1, z2, zc}};
    const std::uint8_t numero = Zeri(a) ? 0 : NumeroAltezze(a);
    if (numero == 0 && !Zeri(a)) {
        ScriviAltezzeDi(e, a);
        e->indiceAltezze = ALTEZZE_A_PARTE;
        return;
    }
    if (e->indiceAltezze == ALTEZZE_A_PARTE) TogliAltezzeDi(e);
    e->indiceAltezze = numero;
}

void GeometriaEnte::ImpostaAltezzaLenta(int quale, double z)
{
    const CEnte* ente = Ente();
    AltezzeEnte a = LeggiAltezzeDi(ente, ente->indiceAltezze);
    a.z[quale] = z;
    ImpostaZLento(a.z[0], a.z[1], a.z[2]);
}

GeometriaEnte& GeometriaEnte::operator=(const GeometriaEnte& g)
{
    if (this == &g) return *this;
    return *this = static_cast<ElementoGeometrico>(g);
}

void CEnte::EliminaAltezze() noexcept
{
    if (indiceAltezze == ALTEZZE_A_PARTE) TogliAltezzeDi(this);
    indiceAltezze = 0;
}
