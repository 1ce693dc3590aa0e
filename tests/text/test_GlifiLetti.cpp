// Glyph geometry kept between reads: every read gives what a read building it
// afresh gives, for every kind of request, after writes through the font class
// and after changes made behind it; and every read gives what the entity
// constructors make of the file's items.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FontProva.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

namespace {
// What a request asks: the first list, the second, the table.
struct RichiestaGlifiLetti
{
    bool primo, secondo, tabella;
};
const RichiestaGlifiLetti RICHIESTE_GLIFI_LETTI[] = {{true, false, false}, {false, false, false}, {true, false, true},
                                                     {true, true, false},  {true, true, true},    {true, false, false}};

// One entity as plain values; doubles as bit patterns, so equal means equal to
// the last bit and a NaN read from a damaged font equals itself.
struct EnteGlifiLetti
{
    const char* classe;
    std::array<uint64_t, 24> campi;
    bool operator==(const EnteGlifiLetti& o) const { return std::strcmp(classe, o.classe) == 0 && campi == o.campi; }
};
std::ostream& operator<<(std::ostream& o, const EnteGlifiLetti& e)
{
    o << e.classe;
    for (uint64_t v : e.campi) o << ' ' << v;
    return o;
}

// One read, as plain values: result, advance, table and each entity's class and
// fields.
struct LetturaGlifo
{
    bool letto = false;
    double avanzamento = 0;
    std::vector<double> tabella;
    std::vector<EnteGlifiLetti> enti[2];
};

EnteGlifiLetti DescriviEnteGlifiLetti(CEnte* e)
{
    const GeometriaEnte& g = e->geometria;
    EnteGlifiLetti d{e->GetRuntimeClass()->m_lpszClassName, {}};
    size_t i = 0;
    for (double v : {g.x1, g.y1, g.Z1(), g.x2, g.y2, g.Z2(), g.xc, g.yc, g.Zc(), g.raggio, g.angolo1, g.angolo2, g.xmin,
                     g.ymin, g.xmax, g.ymax, g.lunghezza})
        d.campi[i++] = std::bit_cast<uint64_t>(v);
    for (int64_t v : {int64_t{g.tipo}, int64_t{g.flag}, int64_t{e->colore}, int64_t{e->stile}, int64_t{e->spessore},
                      int64_t{e->numeroLivello}, int64_t{e->marca}})
        d.campi[i++] = static_cast<uint64_t>(v);
    return d;
}

LetturaGlifo LeggiGlifoGlifiLetti(CFileFont& f, int codice, const RichiestaGlifiLetti& r)
{
    LetturaGlifo l;
    ListaEnti primo, secondo;
    std::vector<double> tabella(FONT_CODICI, -1.0);
    l.letto = f.LeggiCarattere(codice, &l.avanzamento, r.primo ? &primo.enti : nullptr,
                               r.secondo ? &secondo.enti : nullptr, r.tabella ? tabella.data() : nullptr);
    if (r.tabella) l.tabella = tabella;
    for (INT_PTR i = 0; i < primo.size(); ++i) l.enti[0].push_back(DescriviEnteGlifiLetti(primo[i]));
    for (INT_PTR i = 0; i < secondo.size(); ++i) l.enti[1].push_back(DescriviEnteGlifiLetti(secondo[i]));
    return l;
}

void ConfrontaLettureGlifiLetti(const LetturaGlifo& a, const LetturaGlifo& b, const std::string& dove)
{
    EXPECT_EQ(a.letto, b.letto) << dove;
    EXPECT_EQ(std::bit_cast<uint64_t>(a.avanzamento), std::bit_cast<uint64_t>(b.avanzamento)) << dove;
    EXPECT_EQ(a.tabella.size(), b.tabella.size()) << dove;
    for (size_t i = 0; i < std::min(a.tabella.size(), b.tabella.size()); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(a.tabella[i]), std::bit_cast<uint64_t>(b.tabella[i])) << dove;
    EXPECT_EQ(a.enti[0], b.enti[0]) << dove;
    EXPECT_EQ(a.enti[1], b.enti[1]) << dove;
}

// Reads every code with each request in turn, kept geometry on, and compares
// each read with one that builds everything; the messages shown must match too.
void ConfrontaFontGlifiLetti(const char* percorso, MessaggiRegistrati& messaggi, const std::string& nome)
{
    for (const RichiestaGlifiLetti& r : RICHIESTE_GLIFI_LETTI) {
        CFileFont costruisce(percorso, false), tiene(percorso, false);
        for (int c = 0; c < FONT_CODICI; ++c) {
            CFileFont::UsaGlifiLetti(false);
            messaggi.Svuota();
            const LetturaGlifo atteso = LeggiGlifoGlifiLetti(costruisce, c, r);
            const size_t messaggiAttesi = messaggi.Mostrati().size();
            CFileFont::UsaGlifiLetti(true);
            messaggi.Svuota();
            const LetturaGlifo letto = LeggiGlifoGlifiLetti(tiene, c, r);
            const std::string dove = nome + " codice " + std::to_string(c) + " richiesta " + std::to_string(r.primo) +
                                     std::to_string(r.secondo) + std::to_string(r.tabella);
            EXPECT_EQ(messaggi.Mostrati().size(), messaggiAttesi) << dove;
            ConfrontaLettureGlifiLetti(letto, atteso, dove);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A font with every item kind, both lists, a pair table, auxiliary flags and
// arcs whose angles lie outside one turn.
void ScriviFontCompletoGlifiLetti(const char* percorso)
{
    RimuoviFile(percorso);
    CFileFont f(percorso, 0.0);
    for (int c : {'a', 'b', 'c', 'd'}) {
        ListaEnti l1, l2;
        l1.Add(new CSegmento(0, 0, 0.5, 1, c * 0.01, 0));
        auto* aus = new CSegmento(0, 1, 0, 1, 2, 0);
        aus->geometria.flag = FLAG_AUSILIARIO;
        l1.Add(aus);
        l1.Add(new CArco(0.5, 0.5, 0, 0.3, 0.25 + c * 0.001, 0.3, 2.9));
        l1.Add(new CArco(0.5, 0.5, 0.1, 0.1, -0.25, 5.5, 1.0));
        l1.Add(new CCerchio(0.2, 0.7, 0, 0.1));
        l1.Add(new CPunto(0.3, 0.3, 0.1));
        if (c != 'a') {
            l2.Add(new CArco(0, 0, 0, 0, 1, 0.1, 0.2));
            l2.Add(new CSegmento(0, 0, 0, 2, 2, 0));
        }
        double t[FONT_CODICI] = {};
        t['a'] = -0.1 * c;
        f.ScriviCarattere(c, 0.7 + c * 0.001, &l1.enti, &l2.enti, c == 'c' ? nullptr : t, 0.0);
    }
    f.ScriviCarattere(' ', 0.5, nullptr, nullptr, nullptr, 0.0);
    f.Abort();
    // Arcs stored with angles outside one turn, as another writer may leave them.
    std::string b = LeggiFile(percorso);
    const size_t arco = b.find('\x03', 1543 + 9);
    ASSERT_NE(arco, std::string::npos);
    const double fuori = 7.5;
    std::memcpy(b.data() + arco + 1 + 40, &fuori, 8);
    ScriviFile(percorso, b);
}

struct GlifiLetti : ::testing::Test
{
    CString percorso = PercorsoTest("glifi_letti.f2d");
    MessaggiRegistrati messaggi;
    void SetUp() override
    {
        CFileFont::UsaGlifiLetti(true);
        CFileFont::DimenticaGlifiLetti();
        RimuoviFile(percorso);
    }
    void TearDown() override { CFileFont::UsaGlifiLetti(true); }
};

// The radius of the arc of glyph 'a' and how many entities came from kept
// geometry meanwhile.
double RaggioGlifiLetti(const char* percorso, unsigned long long& copiati)
{
    const unsigned long long prima = CFileFont::EntiDaGlifiLetti();
    CFileFont f(percorso, false);
    ListaEnti l;
    double a = 0;
    if (!f.LeggiCarattere('a', &a, &l.enti, nullptr, nullptr) || l.size() != 1) return -1;
    copiati = CFileFont::EntiDaGlifiLetti() - prima;
    return l[0]->geometria.raggio;
}
} // namespace

TEST_F(GlifiLetti, UgualiAllaLetturaCheCostruisce)
{
    ScriviFontCompletoGlifiLetti(percorso);
    const struct
    {
        CString percorso;
        const char* nome;
    } font[] = {{CString(VANTREL_CARTELLA_BUILD "/fonts/Quote.f2d"), "Quote"},
                {CString(VANTREL_CARTELLA_BUILD "/fonts/dwgdxf/txt.f2d"), "txt"},
                {percorso, "completo"}};
    for (const auto& f : font) {
        CFileFont::DimenticaGlifiLetti();
        const unsigned long long prima = CFileFont::EntiDaGlifiLetti();
        ConfrontaFontGlifiLetti(f.percorso, messaggi, f.nome);
        // The comparison must have been made against kept geometry, not only
        // against new reads.
        EXPECT_GT(CFileFont::EntiDaGlifiLetti(), prima) << f.nome;
        if (HasFailure()) return;
    }
}

TEST_F(GlifiLetti, ScrittureECambiamentiDaFuori)
{
    auto scrivi = [&](double raggio) {
        CFileFont f(percorso, 0.0);
        ListaEnti l;
        l.Add(new CArco(0, 0, 0, 0, raggio, 0.5, 1.5));
        ASSERT_TRUE(f.ScriviCarattere('a', 1, &l.enti, nullptr, nullptr, 0));
    };
    scrivi(1);
    unsigned long long copiati = 0;
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 1);
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 1);
    EXPECT_EQ(copiati, 1u);
    // Replaced through the font class.
    scrivi(2);
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 2);
    EXPECT_EQ(copiati, 0u);
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 2);
    EXPECT_EQ(copiati, 1u);
    // Changed in place by someone else at once: same size, same file, likely the
    // same time stamp.
    std::string b = LeggiFile(percorso);
    const double raggioDue = 2;
    const std::string due(reinterpret_cast<const char*>(&raggioDue), 8);
    const size_t dove = b.rfind(due);
    ASSERT_NE(dove, std::string::npos);
    const double tre = 3;
    std::memcpy(b.data() + dove, &tre, 8);
    {
        std::FILE* f = std::fopen(percorso, "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 3);
    EXPECT_EQ(copiati, 0u);
    // Compacted: the glyph moves in the file and is read the same.
    {
        CFileFont f(percorso, false);
        ASSERT_TRUE(f.Riscrivi(false));
    }
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), 3);
    // Damaged behind the class: the read fails and says so, as one building it
    // would.
    b = LeggiFile(percorso);
    b[1543 + 9] = 9;
    ScriviFile(percorso, b);
    messaggi.Svuota();
    EXPECT_EQ(RaggioGlifiLetti(percorso, copiati), -1);
    ASSERT_EQ(messaggi.Mostrati().size(), 1u);
    EXPECT_EQ(messaggi.Mostrati()[0].testo, "Formato file errato");
}

TEST_F(GlifiLetti, MutantiLettiComeDaChiCostruisce)
{
    ScriviFontCompletoGlifiLetti(percorso);
    const std::string buono = LeggiFile(percorso);
    RegoleMutazione regole;
    regole.pezzi = {"\xFF", "\xFE", "\x03", "\x02", "\x04", "\xFF\xFF\xFF\xFF"};
    regole.massimoMutazioni = 3;
    std::mt19937 caso(SemeFuzz(3131));
    const int codici[] = {' ', 'a', 'b', 'c', 'd'};
    for (int giro = 0; giro < GiriFuzz(120); ++giro) {
        // Half the rounds change the font a kept read came from; the others start
        // from the good one.
        ScriviFile(percorso, giro % 2 ? MutaTesto(buono, caso, regole) : buono);
        for (const RichiestaGlifiLetti& r : RICHIESTE_GLIFI_LETTI) {
            for (int c : codici) {
                CFileFont::UsaGlifiLetti(false);
                messaggi.Svuota();
                LetturaGlifo atteso;
                {
                    CFileFont f(percorso, false);
                    atteso = LeggiGlifoGlifiLetti(f, c, r);
                }
                const size_t messaggiAttesi = messaggi.Mostrati().size();
                CFileFont::UsaGlifiLetti(true);
                messaggi.Svuota();
                LetturaGlifo letto;
                {
                    CFileFont f(percorso, false);
                    letto = LeggiGlifoGlifiLetti(f, c, r);
                }
                const std::string dove = "giro " + std::to_string(giro) + " codice " + std::to_string(c);
                EXPECT_EQ(messaggi.Mostrati().size(), messaggiAttesi) << dove;
                ConfrontaLettureGlifiLetti(letto, atteso, dove);
                if (HasFailure()) return;
            }
        }
    }
}

namespace {
// The glyph of a code of a valid current-format font as the entity constructors build it from
// the file's items, whatever path a read takes to the same entities.
LetturaGlifo LeggiGlifoCostruttori(const std::string& font, int codice, const RichiestaGlifiLetti& r)
{
    LetturaGlifo l;
    if (r.tabella) l.tabella.assign(FONT_CODICI, 0.0);
    const size_t base = font.compare(0, 7, "ZEVFIX0") == 0 ? 15 : 7;
    auto reale = [&](size_t p) {
        uint64_t b = 0;
        for (int i = 7; i >= 0; --i) b = b << 8 | static_cast<uint8_t>(font[p + static_cast<size_t>(i)]);
        return std::bit_cast<double>(b);
    };
    auto intero = [&](size_t p, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(font[p + static_cast<size_t>(i)]);
        return v;
    };
    const size_t voce = base + 6 * static_cast<size_t>(codice);
    size_t p = intero(voce, 4);
    const unsigned conta = intero(voce + 4, 2);
    if (p == 0) return l;
    l.letto = true;
    std::vector<std::unique_ptr<CEnte>> liste[2];
    int lista = 0;
    for (unsigned v = 0; v < conta; ++v) {
        const auto tipo = static_cast<uint8_t>(font[p++]);
        std::unique_ptr<CEnte> e;
        switch (tipo) {
        case 0:
            l.avanzamento = reale(p);
            p += 8;
            continue;
        case 1:
            e = std::make_unique<CPunto>(reale(p), reale(p + 8), reale(p + 16));
            p += 24;
            break;
        case 2:
            e = std::make_unique<CSegmento>(reale(p), reale(p + 8), reale(p + 16), reale(p + 24), reale(p + 32),
                                            reale(p + 40));
            p += 48;
            break;
        case 3:
            e = std::make_unique<CArco>(reale(p), reale(p + 8), reale(p + 16), reale(p + 24), reale(p + 32),
                                        reale(p + 40), reale(p + 48));
            p += 56;
            break;
        case 4:
            e = std::make_unique<CCerchio>(reale(p), reale(p + 8), reale(p + 16), reale(p + 24));
            p += 32;
            break;
        case 255: lista = 1; continue;
        case 254:
            if (r.tabella)
                for (size_t i = 0; i < FONT_CODICI; ++i) l.tabella[i] = reale(p + 8 * i);
            v = conta;
            continue;
        default: ADD_FAILURE() << "item " << int{tipo}; return l;
        }
        if (intero(p, 4) & 1) e->geometria.flag = FLAG_AUSILIARIO;
        p += 4;
        liste[lista].push_back(std::move(e));
    }
    for (int i = 0; i < 2; ++i)
        if (i == 0 ? r.primo : r.secondo)
            for (const auto& e : liste[i]) l.enti[i].push_back(DescriviEnteGlifiLetti(e.get()));
    return l;
}

// A current-format font of raw items: arcs and segments at and around every value where a read
// may take another road (angles at the quadrants and the turn, radii and coordinates at the
// limits the entities check, lengths at their minimum, not-a-number and infinities).
std::string FontBordiGlifiLetti()
{
    std::mt19937 caso(1531);
    std::uniform_real_distribution<double> uno(0, 1);
    const double infinito = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double angoli[] = {0, -0.0, 1e-300, MEZZO_PI, PI_GRECO, 3 * MEZZO_PI, std::nextafter(MEZZO_PI, 0),
                             std::nextafter(MEZZO_PI, 9), std::nextafter(PI_GRECO, 0), 6.28, std::nextafter(6.28, 0),
                             DUE_PI - 1e-11, DUE_PI - 1e-9, DUE_PI, 7.5, -1e-12, -2.0, 4 * PI_GRECO,
                             4 * PI_GRECO + 0.1, 1e20, nan, infinito};
    const double raggi[] = {1, -1, 0.0002, std::nextafter(0.0002, 0), -0.0002, 5e8, 5.1e8, 0, -0.0, 1e-6, nan};
    const double coordinate[] = {0, 1e9, -1e9, 1.1e9, nan, infinito, 0.5};
    const double quote[] = {0, 0.25, -0.5, 2e9, nan};
    auto pesca = [&](const auto& valori) {
        return valori[std::uniform_int_distribution<size_t>(0, std::size(valori) - 1)(caso)];
    };
    // Now a value at an edge, now a plain one.
    auto angolo = [&] { return uno(caso) < 0.5 ? pesca(angoli) : uno(caso) * DUE_PI; };
    auto raggio = [&] { return uno(caso) < 0.3 ? pesca(raggi) : (uno(caso) - 0.5) * 4; };
    auto coordinata = [&] { return uno(caso) < 0.1 ? pesca(coordinate) : (uno(caso) - 0.5) * 10; };
    auto quota = [&] { return uno(caso) < 0.3 ? pesca(quote) : 0.0; };
    std::string byte = "ZEVFNT0";
    byte.resize(7 + FONT_DIMENSIONE_INDICE, '\0');
    auto reale = [](std::string& s, double v) {
        const auto b = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) s += static_cast<char>(b >> (8 * i));
    };
    auto intero = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    };
    for (int codice = 1; codice < FONT_CODICI; ++codice) {
        std::string g;
        unsigned voci = 1;
        g += '\0';
        reale(g, 0.5 + codice * 0.001);
        for (int k = 0; k < 24; ++k, ++voci) {
            if (k == 20) {
                g += '\xFF';
                continue;
            }
            if (k % 3 == 2) {
                // A segment, now and then of no length or along z only.
                g += '\x02';
                const double x = coordinata(), y = coordinata();
                const bool corto = uno(caso) < 0.15;
                for (double v : {x, y, quota(), corto ? x + 1e-6 * uno(caso) : coordinata(), corto ? y : coordinata(),
                                 quota()})
                    reale(g, v);
            } else {
                g += '\x03';
                // Now and then a sweep of nearly nothing.
                const double a = angolo(), b = uno(caso) < 0.1 ? std::nextafter(a, 9) : angolo();
                for (double v : {coordinata(), coordinata(), quota(), quota(), raggio(), a, b}) reale(g, v);
            }
            intero(g, uno(caso) < 0.2 ? 1 : 0, 4);
        }
        const size_t voce = 7 + 6 * static_cast<size_t>(codice);
        std::string indice;
        intero(indice, static_cast<uint32_t>(byte.size()), 4);
        intero(indice, voci, 2);
        byte.replace(voce, 6, indice);
        byte += g;
    }
    return byte;
}
} // namespace

// The first read of a glyph in the process, a kept one and one with nothing kept give what the
// entity constructors make of the file's items, over the fonts, a font of edge values and every
// request kind.
TEST_F(GlifiLetti, PrimaLetturaComeICostruttori)
{
    ScriviFontCompletoGlifiLetti(percorso);
    const CString bordi = PercorsoTest("glifi_letti_bordi.f2d");
    ScriviFile(bordi, FontBordiGlifiLetti());
    const struct
    {
        CString percorso;
        const char* nome;
    } font[] = {{CString(VANTREL_CARTELLA_BUILD "/fonts/Quote.f2d"), "Quote"},
                {CString(VANTREL_CARTELLA_BUILD "/fonts/dwgdxf/txt.f2d"), "txt"},
                {percorso, "completo"},
                {bordi, "bordi"}};
    for (const auto& f : font) {
        const std::string byte = LeggiFile(f.percorso);
        ASSERT_EQ(byte.compare(0, 6, "ZEVFNT"), 0) << f.nome;
        for (const RichiestaGlifiLetti& r : RICHIESTE_GLIFI_LETTI) {
            CFileFont::DimenticaGlifiLetti();
            for (const char* modo : {"prima", "tenuta", "senza"}) {
                CFileFont::UsaGlifiLetti(std::strcmp(modo, "senza") != 0);
                CFileFont letto(f.percorso, false);
                // In code order, and with nothing kept in a shuffled order (the glyphs then lie
                // before, inside and after what the opening read last).
                std::vector<int> codici(FONT_CODICI);
                for (int c = 0; c < FONT_CODICI; ++c) codici[static_cast<size_t>(c)] = c;
                if (std::strcmp(modo, "senza") == 0) std::shuffle(codici.begin(), codici.end(), std::mt19937(31));
                for (int c : codici) {
                    const std::string dove = std::string(f.nome) + " " + modo + " codice " + std::to_string(c) +
                                             " richiesta " + std::to_string(r.primo) + std::to_string(r.secondo) +
                                             std::to_string(r.tabella);
                    ConfrontaLettureGlifiLetti(LeggiGlifoGlifiLetti(letto, c, r), LeggiGlifoCostruttori(byte, c, r),
                                               dove);
                    if (HasFailure()) return;
                }
            }
        }
    }
    EXPECT_TRUE(messaggi.Mostrati().empty());
}
