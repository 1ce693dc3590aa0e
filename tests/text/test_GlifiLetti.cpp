// Glyph geometry kept between reads: every read gives what a read building it
// afresh gives, for every kind of request, after writes through the font class
// and after changes made behind it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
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
    const ElementoGeometrico& g = e->geometria;
    EnteGlifiLetti d{e->GetRuntimeClass()->m_lpszClassName, {}};
    size_t i = 0;
    for (double v : {g.x1, g.y1, g.z1, g.x2, g.y2, g.z2, g.xc, g.yc, g.zc, g.raggio, g.angolo1, g.angolo2, g.xmin,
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
    std::mt19937 caso(3131);
    const int codici[] = {' ', 'a', 'b', 'c', 'd'};
    for (int giro = 0; giro < 120; ++giro) {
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
