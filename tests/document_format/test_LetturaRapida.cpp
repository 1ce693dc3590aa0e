// The reader's quick ways (a record line of plain numbers read in one pass as its own normal form,
// an entity put on its layer with CEnte's setters done in place, whole lines taken from the
// stream's buffer) against the general ones they stand for: a file opened both ways gives the same
// document, entity field by entity field (the saved style, width and colour too).
#include <gtest/gtest.h>

#include "support/Mutazioni.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <typeinfo>

#include "Disegni.h"
#include "document/format/RegistroFormato.h"
#include "platform/core/LettoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
// Doubles compared by their bits: a zero's sign and a NaN's payload count.
bool StessiBitLettura(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ConfrontaElementiLettura(const ElementoGeometrico& a, const ElementoGeometrico& b, const std::string& dove)
{
    EXPECT_EQ(a.tipo, b.tipo) << dove;
    EXPECT_EQ(a.flag, b.flag) << dove;
    const double va[] = {a.x1, a.y1, a.z1, a.x2,      a.y2,      a.z2,   a.xc,   a.yc,   a.zc,   a.raggio,
                         a.angolo1, a.angolo2, a.xmin, a.ymin, a.xmax, a.ymax, a.lunghezza};
    const double vb[] = {b.x1, b.y1, b.z1, b.x2,      b.y2,      b.z2,   b.xc,   b.yc,   b.zc,   b.raggio,
                         b.angolo1, b.angolo2, b.xmin, b.ymin, b.xmax, b.ymax, b.lunghezza};
    for (size_t i = 0; i < std::size(va); ++i) EXPECT_TRUE(StessiBitLettura(va[i], vb[i])) << dove << " campo " << i;
}

void ConfrontaEntiLettura(CEnte* a, CEnte* b, const std::string& dove)
{
    ASSERT_EQ(typeid(*a), typeid(*b)) << dove;
    ConfrontaElementiLettura(a->geometria, b->geometria, dove);
    const CQuadrotto& qa = a->ingombro;
    const CQuadrotto& qb = b->ingombro;
    EXPECT_TRUE(StessiBitLettura(qa.xmin, qb.xmin) && StessiBitLettura(qa.ymin, qb.ymin) &&
                StessiBitLettura(qa.xmax, qb.xmax) && StessiBitLettura(qa.ymax, qb.ymax))
        << dove;
    EXPECT_EQ(a->stile, b->stile) << dove;
    EXPECT_EQ(a->spessore, b->spessore) << dove;
    EXPECT_EQ(a->colore, b->colore) << dove;
    EXPECT_EQ(a->marca, b->marca) << dove;
    EXPECT_EQ(a->coloreSalvato(), b->coloreSalvato()) << dove;
    EXPECT_EQ(a->spessoreSalvato(), b->spessoreSalvato()) << dove;
    EXPECT_EQ(a->stileSalvato(), b->stileSalvato()) << dove;
    EXPECT_EQ(a->numeroLivello, b->numeroLivello) << dove;
    EXPECT_EQ(a->cancellato, b->cancellato) << dove;
    EXPECT_EQ(a->evidenziato, b->evidenziato) << dove;
    EXPECT_EQ(a->haSottoEnti, b->haSottoEnti) << dove;
    ASSERT_EQ(a->NumeroAttributi(), b->NumeroAttributi()) << dove;
    ASSERT_EQ(a->CapacitaAttributi(), b->CapacitaAttributi()) << dove;
    for (int i = 0; i < a->CapacitaAttributi(); ++i) {
        const SlotAttributo* sa = a->Slot(i);
        const SlotAttributo* sb = b->Slot(i);
        ASSERT_EQ(sa == nullptr, sb == nullptr) << dove << " attributo " << i;
        if (!sa) continue;
        EXPECT_TRUE(sa->id == sb->id && sa->tipo == sb->tipo && sa->nome == sb->nome && sa->intero == sb->intero &&
                    StessiBitLettura(sa->reale, sb->reale) && sa->testo == sb->testo && sa->haValore == sb->haValore)
            << dove << " attributo " << i;
    }
    if (auto* ta = dynamic_cast<CTesto*>(a)) {
        auto* tb = static_cast<CTesto*>(b);
        EXPECT_EQ(std::string(ta->testo), std::string(tb->testo)) << dove;
        EXPECT_EQ(std::string(ta->nomeFont.GetString()), std::string(tb->nomeFont.GetString())) << dove;
        EXPECT_TRUE(StessiBitLettura(ta->altezza, tb->altezza)) << dove;
        EXPECT_EQ(ta->peso, tb->peso) << dove;
        EXPECT_EQ(ta->stileFont, tb->stileFont) << dove;
        EXPECT_EQ(ta->allineamento, tb->allineamento) << dove;
    }
    if (auto* pa = dynamic_cast<CPunto*>(a)) {
        auto* pb = static_cast<CPunto*>(b);
        EXPECT_STREQ(pa->TestoX(), pb->TestoX()) << dove;
        EXPECT_STREQ(pa->TestoY(), pb->TestoY()) << dove;
    }
}

// Layers in order, with their entities, and what the written files say of the rest.
void ConfrontaDocumentiLettura(CVantrelDoc& a, CVantrelDoc& b, const std::string& nome)
{
    ASSERT_EQ(a.livelli.GetSize(), b.livelli.GetSize()) << nome;
    for (INT_PTR i = 0; i < a.livelli.GetSize(); ++i) {
        const CLivello* la = a.livelli[i];
        const CLivello* lb = b.livelli[i];
        ASSERT_EQ(la->numero, lb->numero) << nome;
        EXPECT_EQ(std::string(la->nome), std::string(lb->nome)) << nome;
        EXPECT_EQ(la->flag, lb->flag) << nome;
        ASSERT_EQ(la->enti.GetSize(), lb->enti.GetSize()) << nome << " livello " << la->numero;
        for (INT_PTR k = 0; k < la->enti.GetSize(); ++k) {
            ConfrontaEntiLettura(la->enti[k], lb->enti[k], nome + " livello " + std::to_string(la->numero) + " ente " +
                                                               std::to_string(k));
            if (::testing::Test::HasFailure()) return;
        }
    }
    const CString pa = PercorsoTest("rapida_a.qdx"), pb = PercorsoTest("rapida_b.qdx");
    ASSERT_TRUE(a.ScriviDisegno(pa, 0, false));
    ASSERT_TRUE(b.ScriviDisegno(pb, 0, false));
    EXPECT_EQ(LeggiFile(pa), LeggiFile(pb)) << nome;
}

// The text read both ways; the entities the quick way read on the drawing's own layers.
int LeggiDueVolte(const std::string& testo, const std::string& nome)
{
    const CString percorso = PercorsoTest("rapida.qdx");
    ScriviFile(percorso, testo);
    // Opened as a user opens a file: texts go to their layer of the new drawing.
    CVantrelDoc generale, rapido;
    ImpostaLetturaVeloce(false);
    ImpostaRigheDalBuffer(false);
    const bool lettoGenerale = generale.OnOpenDocument(percorso);
    ImpostaLetturaVeloce(true);
    ImpostaRigheDalBuffer(true);
    const bool lettoRapido = rapido.OnOpenDocument(percorso);
    EXPECT_EQ(lettoGenerale, lettoRapido) << nome;
    ConfrontaDocumentiLettura(generale, rapido, nome);
    int enti = 0;
    for (INT_PTR i = 0; i < rapido.livelli.GetSize(); ++i)
        if (rapido.livelli[i]->numero >= 0) enti += static_cast<int>(rapido.livelli[i]->enti.GetSize());
    return enti;
}

// Entities of every simple kind as a drawing of parts has them: points, segments flat and with
// heights, arcs of both senses, circles, texts in three faces, colours, styles, attributes.
void RiempiDisegnoLettura(CVantrelDoc& d, int enti)
{
    Azzera(d);
    static const char* const facce[] = {"Arial", "Times New Roman", "Courier New"};
    std::mt19937 caso(4242);
    std::uniform_real_distribution<double> coordinata(-5000, 5000);
    for (int i = 0; i < enti; ++i) {
        // Coordinates as the writer's decimals cut them, and as long doubles.
        const double x = i % 3 ? std::round(coordinata(caso) * 100) / 100 : coordinata(caso);
        const double y = i % 5 ? std::round(coordinata(caso) * 1000) / 1000 : coordinata(caso);
        CEnte* e = nullptr;
        switch (i % 9) {
        case 0: e = new CPunto(x, y, i % 4 ? 0 : 0.125); break;
        case 1:
        case 2: e = new CSegmento(x, y, 0, x + 3.25, y - 1.125, 0); break;
        case 3: e = new CSegmento(x, y, 0.5, x - 1e-5, y + 7.75, -0.25); break;
        case 4: e = new CArco(x, y, 0, 1.75 + i % 7, 0.3, 2.9 + i % 3); break;
        case 5: e = new CArco(x, y, 0, -(0.5 + i % 5), 5.1, 0.2); break;
        case 6: e = new CCerchio(x, y, 0, 0.625 * (1 + i % 4)); break;
        default: {
            const std::string etichetta = "P" + std::to_string(i % 300) + "-" + std::to_string(i % 7);
            e = new CTesto(x, y, etichetta.c_str(), facce[i % 3], 400, 0, 2.5 + i % 4);
        }
        }
        e->colore = RGB(i % 200, (i / 7) % 200, 40);
        e->stile = i % 5;
        e->spessore = 1 + i % 3;
        if (i % 50 == 0) e->ImpostaAttributoIntero(7, i, "pezzo");
        if (i % 77 == 0) e->ImpostaAttributoReale(4, i * 0.125, "peso");
        d.TrovaLivello(i % 8)->Aggiungi(e, true);
    }
}

class LetturaRapida : public ::testing::Test
{
protected:
    void SetUp() override
    {
        profilo.SetRegistryKey("ProvaLetturaRapida");
        profilo.WriteProfileInt("Sfondo", "TipoFile", 3);
        ImpostaMisuraTesto(MisuraFissa);
    }
    void TearDown() override
    {
        ImpostaLetturaVeloce(true);
        ImpostaRigheDalBuffer(true);
        ImpostaMisuraTesto(nullptr);
        profilo.WriteProfileString("Sfondo", nullptr, nullptr);
    }
    CProfiloApplicazione profilo{"Vantrel"};
    MessaggiRegistrati messaggi;
};
} // namespace

// The mixed drawing, the drawing of every layer kind and entity, and hand-written lines the quick
// way must leave to the general one (blanks, "D" exponents, leading commas, exponents, digits past
// a double's exact reach, a lone CR, fields past the 32 kept) and curve records.
TEST_F(LetturaRapida, StessoDocumentoCheLaLetturaGenerale)
{
    {
        CVantrelDoc d;
        RiempiDisegnoLettura(d, 20000);
        const CString p = PercorsoTest("misto.qdx");
        ASSERT_TRUE(d.ScriviDisegno(p, 0, true));
        const std::string testo = LeggiFile(p);
        EXPECT_EQ(LeggiDueVolte(testo, "misto"), 20000);
        // Cut inside a record's line.
        const int troncati = LeggiDueVolte(testo.substr(0, testo.size() / 2 + 7), "misto troncato");
        EXPECT_GT(troncati, 5000);
        EXPECT_LT(troncati, 15000);
    }
    {
        CVantrelDoc d;
        CreaDisegnoCompleto(d);
        const CString p = PercorsoTest("completo.qdx");
        ASSERT_TRUE(d.ScriviDisegno(p, 0, true));
        EXPECT_EQ(LeggiDueVolte(LeggiFile(p), "completo"), 10);
    }
    std::string righe = "*** MIRKOL v 2.0/1998 ***\r\n200,1,171,1,0,0,Livello\r\n";
    righe += "2, 1.5,2,3,4,16,1,1,1\r\n";                 // a blank
    righe += "2,1.5D+1,2,3,4,16,1,1,1\n";                // a "D" exponent
    righe += "2,,1.5,2,3,4,16,1,1,1\r\n";               // a leading comma
    righe += "2,1.5e1,2,3,4,16,1,1,1\r\n";               // an exponent
    righe += "2,12345678901234567890,2,3,4,16,1,1,1\r\n"; // past 19 digits
    righe += "2,9007199254740993,2,3,4,16,1,1,1\r\n";     // past 2^53
    righe += "2,1.0000000000000002,-0,3,4,16,1,1,1\n";
    righe += "2,1,2,3,4,16,1,1,1\r3\n";                   // a lone CR inside
    righe += "1,-0.000,+2.5,16,1\n";
    righe += "4,1,2,0.5,16,1,1,1";
    for (int i = 0; i < 30; ++i) righe += ",0";
    righe += "\r\n3,.5,5.,1.75,17.1887338539247,166.157760587939,16,1,1,1\r\n";
    // Curves: their header lines go through the record reader, their nodes through their own.
    const std::string nodi = "1,0,0,0,1,0,100\n1,10,0,0,1,0,100\n1,10,10,0,1,0,100\n1,0,10,0,1,0,100\n";
    righe += "100,12,3,0\n" + nodi + " 111\n";
    righe += "114,255,2,3,1,3,1,0.5,0.5,9\r\n" + nodi + " 111\n";
    righe += "112,0,0.01\n2,0,0,10,0,12,2,3,1\n2,10,0,10,10,12,2,3,1\n2,10,10,0,10,12,2,3,1\n113\n0\r\n";
    EXPECT_EQ(LeggiDueVolte(righe, "righe"), 12);
}

// Mutated copies of a written drawing: whatever the reader makes of them, both ways make the same.
TEST_F(LetturaRapida, FileMutatiLettiUgualiDaiDueModi)
{
    CVantrelDoc d;
    RiempiDisegnoLettura(d, 300);
    const CString p = PercorsoTest("base_rapida.qdx");
    ASSERT_TRUE(d.ScriviDisegno(p, 0, false));
    const std::string base = LeggiFile(p);
    static const RegoleMutazione regole{{",", "\n", "\r\n", "\r", " ", "-", ".", "0", "9", "99999999999999999999",
                                         "1e5", "D+", "98,1\n", "97,", "14,"},
                                        4,
                                        32,
                                        24};
    std::mt19937 caso(SemeFuzz(777));
    for (int giro = 0; giro < GiriFuzz(120); ++giro) {
        LeggiDueVolte(MutaTesto(base, caso, regole), "mutato " + std::to_string(giro));
        if (HasFailure()) return;
    }
}
