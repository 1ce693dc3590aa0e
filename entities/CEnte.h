// The base of every drawable object of a drawing, with the one virtual interface through which
// the rest of the program draws, writes, measures, intersects, splits and transforms entities.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/Trasformazione.h"
#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CDC;
class CScala;
class CLivello;
class CScrittoreTesto;
class CLettoreTesto;
class CEnte;
struct DatiRariEnte;
struct SalvatiEnte;

// Kinds: the value of the element's tipo word.
constexpr int ENTE_PUNTO = 1;
constexpr int ENTE_SEGMENTO = 2;
constexpr int ENTE_ARCO = 4;
constexpr int ENTE_CERCHIO = 8;
constexpr int ENTE_RETTA = 16;
constexpr int ENTE_CURVA = 32;
constexpr int ENTE_TESTO = 64;
constexpr int ENTE_SEMIRETTA = 128;
constexpr int ENTE_QUOTA = 256;
constexpr int ENTE_BLOCCO = 512;
constexpr int ENTE_CAMPITURA = 1024;
constexpr int ENTE_TESTODWG = 2048;

// Bits of the element's flag word.
constexpr int FLAG_AUSILIARIO = 1;
// Segment and arc records with heights mark an auxiliary piece by the style field 5; a line style
// whose field would be 5 is written as this value instead, so it reads back as a style.
constexpr int CAMPO_STILE_AUSILIARIO = 5;
constexpr int CAMPO_STILE_NON_AUSILIARIO = -5;
constexpr int FLAG_GRUPPO = 2;
constexpr int FLAG_FRECCIA = 16;
constexpr int FLAG_FASCIA = 128;

// Program attributes fixed here.
constexpr int ATTRIBUTO_INDICE_COLORE = -43;
constexpr int ATTRIBUTO_GRUPPO = -17;
// A reference to another entity in memory (a handle of RiferimentoEnte); never written to files.
constexpr int ATTRIBUTO_RIFERIMENTO_ENTE = -97;

// Attribute value types.
constexpr int ATTRIBUTO_LIBERO = 0;
constexpr int ATTRIBUTO_INTERO = 1;
constexpr int ATTRIBUTO_REALE = 2;
constexpr int ATTRIBUTO_TESTO = 3;
constexpr int ATTRIBUTO_QUALSIASI = 4;

// Most slots an attribute block read from a file may declare.
constexpr unsigned MAX_ATTRIBUTI_FILE = 100000;

using CArrayEnti = CTypedPtrArray<CObArray, CEnte*>;

// Hands a new piece to the list; when the list cannot grow the piece is freed before the error passes on.
template <class T>
void AggiungiAllaLista(CArrayEnti& enti, std::unique_ptr<T> pezzo)
{
    enti.Add(pezzo.get());
    pezzo.release();
}

// One slot of the attribute table; id 0 marks a free slot.
struct SlotAttributo
{
    int id = 0;
    int tipo = ATTRIBUTO_LIBERO;
    CString nome;
    int intero = 0;
    double reale = 0;
    CString testo;
    bool haValore = false;
};

// The attribute slots (size = capacity) and the count in use, in one block behind one pointer:
// most entities have none, and an empty table costs 8 bytes instead of 32.
class TabellaAttributi
{
public:
    TabellaAttributi() = default;
    TabellaAttributi(const TabellaAttributi& t) { *this = t; }
    ~TabellaAttributi() { Libera(); }
    // May throw std::bad_alloc; the table is then unchanged.
    TabellaAttributi& operator=(const TabellaAttributi& t);
    std::size_t size() const { return dati ? dati->capacita : 0; }
    // Same.
    void resize(std::size_t n);
    SlotAttributo& operator[](std::size_t i) { return Slot(dati)[i]; }
    const SlotAttributo& operator[](std::size_t i) const { return Slot(dati)[i]; }
    unsigned Numero() const { return dati ? dati->numero : 0; }
    // Only after resize() gave room (or with 0).
    void ImpostaNumero(unsigned n)
    {
        if (dati) dati->numero = n;
    }
    // Frees every slot.
    void Libera() noexcept;
    void Scambia(TabellaAttributi& t) noexcept { std::swap(dati, t.dati); }

private:
    // The slots follow the head in the same allocation.
    struct alignas(SlotAttributo) Testa
    {
        unsigned numero = 0;
        unsigned capacita = 0;
    };
    static SlotAttributo* Slot(Testa* t) { return std::launder(reinterpret_cast<SlotAttributo*>(t + 1)); }
    static const SlotAttributo* Slot(const Testa* t)
    {
        return std::launder(reinterpret_cast<const SlotAttributo*>(t + 1));
    }
    // A block of n slots, each still to be built.
    static Testa* NuovoBlocco(std::size_t n);
    static void EliminaBlocco(Testa* t) noexcept;
    Testa* dati = nullptr;
};

// An entity's element: the solvers' ElementoGeometrico without the three heights, which are 0 on
// nearly every entity (a million entities save 24 MB); other heights are kept as the number of
// their three in a shared table (DatiRariEnte.cpp). Reads as an ElementoGeometrico, heights included; assigning one keeps its
// heights. Only ever CEnte::geometria: it finds its entity from its own place in it.
struct GeometriaEnte
{
    int tipo = 0;
    int flag = 0;
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double xc = 0, yc = 0;
    double raggio = 0;
    double angolo1 = 0, angolo2 = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    double lunghezza = 0;

    GeometriaEnte() = default;
    GeometriaEnte(const GeometriaEnte&) = delete;
    // Both may throw std::bad_alloc when heights other than 0 need an entry; the element is then
    // unchanged.
    GeometriaEnte& operator=(const GeometriaEnte& g);
    inline GeometriaEnte& operator=(const ElementoGeometrico& e);
    inline operator ElementoGeometrico() const;
    ElementoGeometrico Elemento() const { return *this; }
    double Z1() const { return Altezza(0); }
    double Z2() const { return Altezza(1); }
    double Zc() const { return Altezza(2); }
    // Same as the assignments.
    void ImpostaZ1(double z) { ImpostaAltezza(0, z); }
    void ImpostaZ2(double z) { ImpostaAltezza(1, z); }
    void ImpostaZc(double z) { ImpostaAltezza(2, z); }
    inline void ImpostaZ(double z1, double z2, double zc);
    // The two ends' heights, the centre's kept.
    void ImpostaZEstremi(double z1, double z2) { ImpostaZ(z1, z2, Zc()); }
    // Runs f on the element as an ElementoGeometrico and keeps what it made of it, heights included.
    template <class F>
    decltype(auto) Modifica(F&& f)
    {
        ElementoGeometrico e = *this;
        if constexpr (std::is_void_v<std::invoke_result_t<F&, ElementoGeometrico&>>) {
            f(e);
            *this = e;
        } else {
            auto r = f(e);
            *this = e;
            return r;
        }
    }

private:
    inline const CEnte* Ente() const noexcept;
    inline CEnte* Ente() noexcept;
    double Altezza(int quale) const noexcept;
    inline void ImpostaAltezza(int quale, double z);
    void ImpostaZLento(double z1, double z2, double zc);
    void ImpostaAltezzaLenta(int quale, double z);
    // +0 only: -0 is kept as it came.
    static bool Zero(double z) noexcept { return std::bit_cast<std::uint64_t>(z) == 0; }
    // The heights into e (only when the entity has them).
    void LeggiAltezze(ElementoGeometrico& e) const noexcept;
};

// The element's fields before its bounding box.
struct TestaElemento
{
    unsigned char byte[offsetof(GeometriaEnte, xmin)];
};

// An entity's extents, lying over its element's bounding box (see CEnte::ingombro). Only the
// rectangle is ever copied: a copy of the whole would carry the element's head bytes with it.
struct IngombroEnte : TestaElemento, CQuadrotto
{
    IngombroEnte() = default;
    IngombroEnte(const IngombroEnte&) = delete;
    IngombroEnte& operator=(const IngombroEnte& q)
    {
        CQuadrotto::operator=(q);
        return *this;
    }
    IngombroEnte& operator=(const CQuadrotto& q)
    {
        CQuadrotto::operator=(q);
        return *this;
    }
};

// Which of CEnte's narrow fields (below) a CampoStrettoEnte is.
constexpr int CAMPO_STILE = 0;
constexpr int CAMPO_SPESSORE = 1;
constexpr int CAMPO_LIVELLO = 2;

// One of CEnte's small int fields (line style, width, layer number) kept in T, read and written as
// an int: the values in use are small, and a million entities save 8 MB. A value outside T's range
// lives in the entity's side entry, the field holding FUORI. Only ever a member of CEnte: it finds
// its entity from its own place in it. Copied by value only, never as an object of its own.
template <class T, int CAMPO>
class CampoStrettoEnte
{
public:
    static constexpr T FUORI = std::numeric_limits<T>::min();
    explicit constexpr CampoStrettoEnte(T v) noexcept : valore(v) {}
    CampoStrettoEnte(const CampoStrettoEnte&) = delete;
    // May throw std::bad_alloc for a value outside T's range; the field is then unchanged.
    CampoStrettoEnte& operator=(const CampoStrettoEnte& c) { return *this = static_cast<int>(c); }
    CampoStrettoEnte& operator=(int v)
    {
        if (valore != FUORI && v > FUORI && v <= std::numeric_limits<T>::max())
            valore = static_cast<T>(v);
        else
            ScriviLento(v);
        return *this;
    }
    operator int() const noexcept { return valore != FUORI ? valore : LeggiFuori(); }

private:
    int LeggiFuori() const noexcept;
    void ScriviLento(int v);
    T valore;
};

class CEnte : public CObject
{
    DECLARE_SERIAL(CEnte)
    template <class, int>
    friend class CampoStrettoEnte;
    friend struct GeometriaEnte;

public:
    // Entities come from the object pool (big pages, free lists by size); each is still deleted alone.
    static void* operator new(std::size_t byte);
    static void* operator new(std::size_t byte, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, std::size_t byte) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    CEnte();
    CEnte(const CEnte& e);
    CEnte& operator=(const CEnte& e);

    // Virtual interface; kinds replace entries and never reorder them.
    ~CEnte() override;
    void Serialize(CArchive& ar) override;
    void AssertValid() const override {}
    void Dump(CDumpContext&) const override {}
    virtual double DistanzaDaPunto(CPuntoXYZ p);
    virtual void Ricalcola() {}
    virtual void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) {}
    virtual void Disegna(CDC* pDC, const CScala& scala) {}
    virtual int DisegnaConAttributi(CDC* pDC, const CScala& scala, int stile, int spessore, COLORREF colore);
    virtual int DisegnaConColore(CDC* pDC, const CScala& scala, COLORREF colore);
    virtual int DisegnaConSpessore(CDC* pDC, const CScala& scala, int spessore);
    virtual bool DisegnaSePiccolo(CDC* pDC, const CScala& scala);
    virtual void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) {}
    virtual void DisegnaDirezione(CDC* pDC, const CScala& scala, int lato, double t) {}
    virtual bool HaPuntoIniziale() { return false; }
    virtual bool PuntoIniziale(CPuntoXYZ& p) { return false; }
    virtual bool HaPuntoMedio() { return false; }
    virtual bool PuntoMedio(CPuntoXYZ& p) { return false; }
    virtual bool HaCentro() { return false; }
    virtual bool Centro(CPuntoXYZ& p) { return false; }
    virtual bool HaPuntoFinale() { return false; }
    virtual bool PuntoFinale(CPuntoXYZ& p) { return false; }
    virtual bool PuntoSuEnte(CPuntoXYZ& p) { return false; }
    virtual bool PuntoAParametro(double t, CPuntoXYZ& p) { return false; }
    virtual CEnte* Clona();
    virtual CEnte* CopiaAttributi(const CEnte* altro);
    virtual void Cancella(bool cancella);
    virtual bool Evidenzia(bool acceso);
    virtual bool DividiInSegmenti(CArrayEnti& enti, int n) { return false; }
    virtual bool DividiInSegmentiPasso(CArrayEnti& enti, double precisione) { return false; }
    virtual bool DividiInPartiPasso(CArrayEnti& enti, double lunghezza, double angoloIniziale) { return false; }
    virtual bool DividiInParti(CArrayEnti& enti, int n, double angoloIniziale) { return false; }
    virtual int AggiungiPuntiPoligono(POINT* punti, int* conta, double scalaX, double scalaY, double offsetX,
                                      double offsetY, double tolleranza)
    {
        return 0;
    }
    virtual bool Inverti();
    virtual bool Trasforma(Trasformazione t);
    virtual bool AngoloTangente(double t, double& angolo) { return false; }
    virtual bool AngoloTangenteInPunto(double x, double y, double& angolo) { return false; }
    virtual bool Allunga(double lunghezza, int estremi) { return false; }
    virtual bool SpostaEstremo(int quale, double dx, double dy) { return false; }
    virtual int Stile() { return stile; }
    virtual int ImpostaStile(int s);
    virtual int Spessore() { return spessore; }
    virtual int ImpostaSpessore(int s);
    virtual COLORREF Colore() { return colore; }
    virtual COLORREF ImpostaColoreRGB(int rosso, int verde, int blu);
    virtual COLORREF ImpostaColore(COLORREF c);
    virtual void RipristinaAttributi(bool ripristinaColore, bool ripristinaStile, bool ripristinaSpessore);
    virtual double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr);
    virtual bool Interseca(double* x, double* y, CEnte* altro, int flag);
    virtual bool Coincide(CEnte* altro, double tolleranza) { return false; }
    virtual int Sovrapposizione(CEnte* altro, double tolleranza) { return 0; }
    virtual bool EstremoVicino(CPuntoXYZ& p, double distanza) { return false; }
    virtual int ContaEnti() { return 1; }
    virtual CArrayEnti* SottoEnti() { return nullptr; }
    virtual double LunghezzaFinoA(CPuntoXYZ p) { return 0; }
    virtual CQuadrotto Estensione() { return ingombro; }

    // Non-virtual operations.
    bool Cancellato() const { return cancellato; }
    bool Evidenziato() const { return evidenziato && !cancellato; }
    int Tipo() const { return geometria.tipo; }
    // Copies the layer's number; defined with the layer.
    void ImpostaLivello(CLivello* livello);
    bool SpezzaInIntersezione(CEnte* altro, CEnte*& pezzo, int nonLetto, double x, double y, double tolleranza);
    // Split at the meeting with the other entity nearest (x, y): this keeps the part from the point
    // to its end, the piece the part from its start (a circle: the whole arc opened there).
    bool PuntoIntersezione(CEnte* altro, CEnte*& pezzo, int nonLetto, double x, double y, double tolleranza)
    {
        return SpezzaInIntersezione(altro, pezzo, nonLetto, x, y, tolleranza);
    }
    bool ConfrontaAttributi(CEnte* altro, double tolleranza, bool raggioInvertito, bool stessoColore,
                            bool stessoLivello, bool stessaMarca);
    double DistanzaDaRiferimento(double x, double y);
    bool MembroGruppoPubblico() const { return MembroGruppo(); }

    // Attribute table.
    int TrovaOAggiungiAttributo(int id, int tipo);
    int TrovaAttributo(int id, int tipo) const;
    int ImpostaAttributoIntero(int id, int valore, const char* nome = "");
    int ImpostaAttributoInteroStringa(int id, int valore, const CString& nome);
    int ImpostaAttributoReale(int id, double valore, const char* nome = "");
    int ImpostaAttributoStringa(int id, const char* testo, const char* nome = "");
    int ImpostaNomeAttributo(int id, const char* nome);
    int LeggiAttributoIntero(int id, int& valore) const;
    int LeggiAttributoReale(int id, double& valore) const;
    int LeggiAttributoStringa(int id, CString& valore) const;
    int TipoAttributo(int id) const;
    CString NomeAttributo(int id) const;
    int RimuoviAttributo(int id);
    bool ProssimoAttributo(int& id, bool ricomincia);
    void SvuotaAttributi(bool tieniPropri);
    void CopiaTabellaAttributi(const CEnte* sorgente, bool arrayNonPropri);
    int ConfrontaTabellaAttributi(const CEnte* altro, int id) const;
    unsigned NumeroAttributi() const { return conDatiRari ? AttributiLetti().Numero() : 0; }
    int CapacitaAttributi() const { return static_cast<int>(AttributiLetti().size()); }
    const SlotAttributo* Slot(int indice) const;

    // Native file lines.
    bool ScriviIntestazioneAttributi(CScrittoreTesto* file, int prefisso);
    bool ScriviAttributi(CScrittoreTesto* file, int prefisso);
    int LeggiAttributi(CLettoreTesto* file, int& contatore, unsigned n, bool prefisso);

    // The values before the last ImpostaColore/ImpostaSpessore/ImpostaStile (0, 1, 0 until then).
    // Kept as a number in a shared table of the distinct threes: after an open they are mostly
    // the layers' own, and a million entities save 10 MB.
    COLORREF coloreSalvato() const;
    int spessoreSalvato() const;
    int stileSalvato() const;
    // Inline for the first values kept, what an open does to most entities.
    void ImpostaColoreSalvato(COLORREF c)
    {
        if (indiceSalvati != 0 || c != 0) CambiaSalvato(0, static_cast<int>(c));
    }
    void ImpostaSpessoreSalvato(int s)
    {
        if (indiceSalvati != 0 || s != 1) CambiaSalvato(1, s);
    }
    void ImpostaStileSalvato(int s)
    {
        if (indiceSalvati != 0 || s != 0) CambiaSalvato(2, s);
    }

    // Shared fields, widest first and the one-byte ones last, in the order they lie in memory
    // whatever their access: 152 bytes, no padding. The extents are the element's own bounding
    // box, not a copy of it: every kind keeps the two equal, and a million entities save 32 MB.
    // CQuadrotto may alias any type, so writes through either name are seen through the other.
    union {
        GeometriaEnte geometria;
        IngombroEnte ingombro;
    };
    CEnte* proprietario = nullptr;
    COLORREF colore = 0;
    int marca = 0;
    CampoStrettoEnte<std::int16_t, CAMPO_LIVELLO> numeroLivello{0};
    CampoStrettoEnte<std::int8_t, CAMPO_STILE> stile{0};
    CampoStrettoEnte<std::int8_t, CAMPO_SPESSORE> spessore{1};
    // Bits of one byte: an entity is changed by one thread at a time.
    bool cancellato : 1 = false;
    bool evidenziato : 1 = false;
    bool haSottoEnti : 1 = false;

private:
    // registrato: the entity has a handle (RiferimentoEnte). conDatiRari: it has an entry in the
    // side table of attributes (DatiRariEnte.cpp).
    bool registrato : 1 = false;
    bool conDatiRari : 1 = false;
    // The element's heights: 0 all three 0, else the number of their three in a shared table of the
    // distinct threes (drawings use a few levels), ALTEZZE_A_PARTE when the table is full and they
    // are in the side table of heights.
    std::uint8_t indiceAltezze = 0;
    // The saved three's number in the shared table, 0 for the first values; SALVATI_A_PARTE when
    // the table is full and they are in the entity's side entry.
    std::uint16_t indiceSalvati = 0;

    // The attribute table: the entity's entry's, or an empty one when it has none.
    const TabellaAttributi& AttributiLetti() const;
    // The entry's table, the entry made when missing (may throw std::bad_alloc).
    TabellaAttributi& AttributiScritti();
    // Drops the entry when it holds nothing but first values.
    void LiberaDatiRariSeVuoti() noexcept;
    void EliminaDatiRari() noexcept;
    // Drops the entry of heights (the destructor).
    void EliminaAltezze() noexcept;
    static DatiRariEnte* Scritti(CEnte* e) noexcept;
    SalvatiEnte LeggiSalvati() const;
    void ImpostaSalvati(const SalvatiEnte& s);
    void CopiaSalvati(const CEnte& e);
    // campo: 0 colour, 1 thickness, 2 style.
    void CambiaSalvato(int campo, int valore);
    // The step not remembered by the thread (passo: where to remember it, or nullptr).
    [[gnu::noinline]] void CambiaSalvatoLento(int campo, int valore, void* passo);

protected:
    // Sets the kind when valid geometry was recomputed, keeping the erased shift.
    void ImpostaTipo(int tipo);
    // Derived data of the element recomputed as that element kind, then the kind and the extents set.
    void RicalcolaComeTipo(int tipo);
    // Common tail of the kinds' record writers.
    bool MembroGruppo() const { return (geometria.flag & FLAG_GRUPPO) != 0; }
    // Group prefix or attribute header; true when the attribute lines are to follow.
    bool ScriviPrefissoOIntestazione(CScrittoreTesto* file);

private:
    friend int RiferimentoEnte(CEnte* ente);
    friend CEnte* EnteDaRiferimento(int riferimento);
};

// The extents overlay the element's xmin, ymin, xmax, ymax in that order.
static_assert(sizeof(CQuadrotto) == 4 * sizeof(double) && offsetof(CQuadrotto, xmin) == 0 &&
                  offsetof(CQuadrotto, ymin) == 8 && offsetof(CQuadrotto, xmax) == 16 && offsetof(CQuadrotto, ymax) == 24,
              "CQuadrotto is four doubles");
static_assert(offsetof(GeometriaEnte, ymin) == offsetof(GeometriaEnte, xmin) + 8 &&
                  offsetof(GeometriaEnte, xmax) == offsetof(GeometriaEnte, xmin) + 16 &&
                  offsetof(GeometriaEnte, ymax) == offsetof(GeometriaEnte, xmin) + 24,
              "the element's box is four doubles in the extents' order");

// The fields an entity's element shares with the solvers' ElementoGeometrico, from one to the other.
template <class A, class B>
void CopiaCampiPiani(A& a, const B& b)
{
    a.tipo = b.tipo;
    a.flag = b.flag;
    a.x1 = b.x1;
    a.y1 = b.y1;
    a.x2 = b.x2;
    a.y2 = b.y2;
    a.xc = b.xc;
    a.yc = b.yc;
    a.raggio = b.raggio;
    a.angolo1 = b.angolo1;
    a.angolo2 = b.angolo2;
    a.xmin = b.xmin;
    a.ymin = b.ymin;
    a.xmax = b.xmax;
    a.ymax = b.ymax;
    a.lunghezza = b.lunghezza;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// CEnte has one base and no virtual ones.
inline const CEnte* GeometriaEnte::Ente() const noexcept
{
    return reinterpret_cast<const CEnte*>(reinterpret_cast<const char*>(this) - offsetof(CEnte, geometria));
}
inline CEnte* GeometriaEnte::Ente() noexcept
{
    return reinterpret_cast<CEnte*>(reinterpret_cast<char*>(this) - offsetof(CEnte, geometria));
}
#pragma GCC diagnostic pop

inline GeometriaEnte::operator ElementoGeometrico() const
{
    ElementoGeometrico e;
    CopiaCampiPiani(e, *this);
    if (Ente()->indiceAltezze != 0) LeggiAltezze(e);
    return e;
}

// Inline for what nearly every entity does: heights of 0 set on an entity without any.
inline void GeometriaEnte::ImpostaZ(double z1, double z2, double zc)
{
    if (Ente()->indiceAltezze != 0 || !Zero(z1) || !Zero(z2) || !Zero(zc)) ImpostaZLento(z1, z2, zc);
}

inline void GeometriaEnte::ImpostaAltezza(int quale, double z)
{
    if (Ente()->indiceAltezze != 0 || !Zero(z)) ImpostaAltezzaLenta(quale, z);
}

inline GeometriaEnte& GeometriaEnte::operator=(const ElementoGeometrico& g)
{
    ImpostaZ(g.z1, g.z2, g.zc);
    CopiaCampiPiani(*this, g);
    return *this;
}

// The sixteen-colour table and the nearest entry of a colour.
extern const COLORREF TabellaColori16[16];
int IndiceColore16(COLORREF c);
// Short-record colour code 1..16 of a colour, and the colour of a code read back
// (1..16 a table entry, anything else a COLORREF).
inline int CodiceColore16(COLORREF c) { return 16 - IndiceColore16(c); }
COLORREF ColoreDaCodice(int codice);

void CopiaTestoLimitato(char* destinazione, const char* sorgente, int n);

// Handles for ATTRIBUTO_RIFERIMENTO_ENTE: a handle stays valid until the entity is destroyed;
// a handle of a destroyed entity gives nullptr.
int RiferimentoEnte(CEnte* ente);
CEnte* EnteDaRiferimento(int riferimento);

void DisegnaFreccia(CDC* pDC, const CScala& scala, CPuntoXYZ p, double angolo, int lato, double parametro,
                    int conta);
// The world coordinates "(x;y)" hanging below the device point, in the check colour and label font.
void DisegnaCoordinate(CDC* pDC, int x, int y, double wx, double wy);
void EliminaTuttiEnti(CArrayEnti& enti);
void EliminaTuttiOggetti(CObArray& oggetti);
// Defined with the layer.
bool ContieneLivelloSelezionabile(CTypedPtrArray<CObArray, CLivello*>& livelli, int numero);
