/*
 * Checks the rules behind the block list as plain function calls, with no dialog opened: label
 * text, image and root of a block, renaming, export file names, print layout and stored settings.
 * Many tests walk a table of inputs with expected results and print the input when a row fails.
 * Blocks live on the test's stack and the functions get pointers to them, so those pointers hold
 * only while the test runs. The settings test instead goes through a profile object, writing a
 * value and reading it back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "blocks/CBlocco.h"
#include "blocks/ElencoBlocchiRegole.h"
#include "platform/registry/ProfiloApplicazione.h"

// The text ends at the first '<', so "a<b<c" gives "a" and "<K>" gives an empty string. A null
// pointer gives an empty string too.
TEST(ElencoBlocchiRegole, FormattaStringaTieneIlNomePrimaDellaChiave)
{
    const struct
    {
        const char* testo;
        const char* atteso;
    } casi[] = {{"Flangia<K1><3>", "Flangia"}, {"Flangia", "Flangia"}, {"<K>", ""}, {"", ""}, {"a<b<c", "a"}};
    for (const auto& c : casi) EXPECT_STREQ(FormattaStringa(c.testo), c.atteso) << c.testo;
    EXPECT_STREQ(FormattaStringa(nullptr), "");
}

TEST(ElencoBlocchiRegole, ImmagineERadiceSeguonoMarcaECodice)
{
    // Without a mark the code decides the image: 6 when empty, 16 when set. With both marks the
    // two functions part ways: the image follows the local mark (2), the root the global one.
    const struct
    {
        int marca;
        const char* codice;
        bool annidato;
        int immagine;
        RadiceElenco radice;
    } casi[] = {
        {0, "", false, 6, RADICE_NESSUNA},
        {0, "C1", false, 16, RADICE_NESSUNA},
        {MARCA_ELENCO_GLOBALE, "C1", false, 12, RADICE_GLOBALE},
        {MARCA_ELENCO_LOCALE, "C1", false, 2, RADICE_LOCALE},
        {MARCA_ELENCO_LOCALE | MARCA_ELENCO_GLOBALE, "", false, 2, RADICE_GLOBALE},
        // Nested blocks stay under their parent whatever their mark.
        {MARCA_ELENCO_GLOBALE, "", true, 12, RADICE_NESSUNA},
    };
    for (const auto& c : casi) {
        CBlocco b("B", 0, 0);
        b.marca = c.marca;
        b.codice = c.codice;
        b.annidato = c.annidato;
        EXPECT_EQ(ImmagineBlocco(b), c.immagine) << c.marca << c.codice;
        EXPECT_EQ(RadiceBlocco(b), c.radice) << c.marca << c.annidato;
    }
    int chiusa = 0, aperta = 0;
    ImmaginiRadice(RADICE_GLOBALE, chiusa, aperta);
    EXPECT_EQ(chiusa, 10);
    EXPECT_EQ(aperta, 11);
    ImmaginiRadice(RADICE_DISEGNO, chiusa, aperta);
    EXPECT_EQ(chiusa, 4);
    EXPECT_EQ(aperta, 5);
}

namespace {
// The entries point to the blocks of the same struct, so a copied Voci would still point into the
// first one.
struct Voci
{
    CBlocco a1{"A", 0, 0}, a2{"A", 0, 0}, b{"B", 0, 0};
    std::vector<VoceDisegno> voci{{&a1, "A"}, {&a2, "A"}, {&b, "B"}};
};
} // namespace

TEST(ElencoBlocchiRegole, RinominaOffreGliOmonimiUnaVolta)
{
    for (bool tutti : {false, true}) {
        Voci v;
        int domande = 0;
        // The name is trimmed and its comma becomes a space, which leaves two spaces in "Nuovo
        // 1". The callback is asked once because entry 1 shows the same text; its answer decides
        // whether that entry follows.
        const EsitoRinomina e = RinominaVoceDisegno(v.voci, 0, " Nuovo, 1 ", [&] {
            ++domande;
            return tutti;
        });
        EXPECT_EQ(e, EsitoRinomina::Accettato);
        EXPECT_EQ(domande, 1);
        EXPECT_STREQ(v.voci[0].testo, "Nuovo  1");
        EXPECT_TRUE(v.voci[0].rinominato);
        EXPECT_STREQ(v.voci[1].testo, tutti ? "Nuovo  1" : "A");
        EXPECT_EQ(v.voci[1].rinominato, tutti);
        EXPECT_STREQ(v.voci[2].testo, "B");
    }
}

TEST(ElencoBlocchiRegole, RinominaRifiutaUnNomeGiaMostratoEAccettaIlCambioDiMaiuscole)
{
    Voci v;
    bool chiesto = false;
    // The assignment both answers yes and records the question, so the last check proves that none
    // of the four calls asked.
    auto chiedi = [&] { return chiesto = true; };
    // Names are compared without case: "a" clashes with the "A" already shown.
    EXPECT_EQ(RinominaVoceDisegno(v.voci, 2, "a", chiedi), EsitoRinomina::Rifiutato);
    EXPECT_STREQ(v.voci[2].testo, "B");
    // A change of case alone is written to the text but does not count as a rename.
    EXPECT_EQ(RinominaVoceDisegno(v.voci, 2, "b", chiedi), EsitoRinomina::Invariato);
    EXPECT_STREQ(v.voci[2].testo, "b");
    EXPECT_FALSE(v.voci[2].rinominato);
    // Cleaning " , " leaves nothing, and an empty name keeps the old text. Index 7 lies past the
    // three entries and is ignored too.
    EXPECT_EQ(RinominaVoceDisegno(v.voci, 2, " , ", chiedi), EsitoRinomina::Invariato);
    EXPECT_STREQ(v.voci[2].testo, "b");
    EXPECT_EQ(RinominaVoceDisegno(v.voci, 7, "X", chiedi), EsitoRinomina::Invariato);
    EXPECT_FALSE(chiesto);
}

TEST(ElencoBlocchiRegole, NomiDiEsportazioneNumeratiERestanoNellaCartella)
{
    // The set plays the part of the disk. Each returned path is added to it, so the second call
    // finds (1) taken and must go on to (2).
    std::set<std::string> esistenti{"D\\A.qdx"};
    auto esiste = [&](const CString& p) { return esistenti.count(static_cast<const char*>(p)) > 0; };
    for (const char* atteso : {"D\\A (1).qdx", "D\\A (2).qdx"}) {
        const CString p = NomeFileEsportazione("D\\", "A", esiste);
        EXPECT_STREQ(p, atteso);
        esistenti.insert(static_cast<const char*>(p));
    }
    const struct
    {
        // Separators and forbidden characters become '_', leading dots go, and so do trailing dots
        // and spaces: "../x" turns into "_x". A name left empty becomes "_".
        const char* nome;
        const char* atteso;
    } casi[] = {{"a\\b", "a_b"}, {"../x", "_x"}, {"..", "_"}, {"C:\\x", "C__x"}, {"", "_"}, {"p*?|\"<>", "p______"},
                {"Flangia 2", "Flangia 2"}, {"x. ", "x"}};
    for (const auto& c : casi) {
        const CString n = NomeFileSicuro(c.nome);
        EXPECT_STREQ(n, c.atteso) << c.nome;
        EXPECT_LT(n.FindOneOf("\\/:"), 0);
    }
}

TEST(ElencoBlocchiRegole, StampaContaINomiUgualiUnaVolta)
{
    CBlocco a("A", 0, 0), b("B", 0, 0), a2("A", 0, 0), minuscolo("a", 0, 0);
    // Here case matters, unlike in renaming: "A" and "a" are two blocks. A null is skipped, order
    // is that of first appearance, and "A" counts 3 from a, a2 and a again.
    const auto d = RaccogliBlocchiStampa({&a, &b, &a2, nullptr, &minuscolo, &a});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].blocco, &a);
    EXPECT_EQ(d[0].conta, 3);
    EXPECT_EQ(d[1].blocco, &b);
    EXPECT_EQ(d[2].blocco, &minuscolo);
}

TEST(ElencoBlocchiRegole, ImpaginazioneSediciCellePerPagina)
{
    // A4 at 10 pixels a millimetre.
    const struct
    {
        // Pages are blocks divided by 16, rounded up: 17 blocks need 2, none need 0.
        int blocchi, pagine;
    } casi[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}};
    for (const auto& c : casi) EXPECT_EQ(CalcolaImpaginazione(c.blocchi, 2100, 2970, 10, 10).pagine, c.pagine);
    EXPECT_STREQ(NumeroPaginaStampa(1, 1), "");
    EXPECT_STREQ(NumeroPaginaStampa(1, 2), "(1/2)");
    EXPECT_STREQ(NumeroPaginaStampa(2, 2), "(2/2)");

    const ImpaginazioneElenco i = CalcolaImpaginazione(17, 2100, 2970, 10, 10);
    // Cell width is what the margins leave, split in two: (2100 - 2 * 50) / 2 = 1000.
    EXPECT_EQ(i.margine, 50);
    EXPECT_EQ(i.altezzaTesto, 30);
    EXPECT_EQ(i.larghezzaCella, 1000);
    // Cells must stay below a strip two text lines high, so the area starts at 50 + 60 = 110.
    const CRect area(i.margine, i.margine + 2 * i.altezzaTesto, 2100 - i.margine, 2970 - i.margine);
    std::vector<CRect> celle;
    for (int n = 0; n < 16; ++n) {
        int pagina = -1;
        const CRect r = CellaStampa(i, n, pagina);
        EXPECT_EQ(pagina, 0);
        EXPECT_TRUE(r.left >= area.left && r.right <= area.right && r.top >= area.top && r.bottom <= area.bottom) << n;
        for (const CRect& altra : celle) {
            CRect comune;
            // IntersectRect fails when no area is shared, so touching edges pass.
            EXPECT_FALSE(comune.IntersectRect(&r, &altra)) << n;
        }
        celle.push_back(r);
    }
    // Row by row: the second cell is beside the first.
    EXPECT_EQ(celle[1].top, celle[0].top);
    EXPECT_GT(celle[2].top, celle[0].top);
    int pagina = -1;
    // Block 16 opens the second page, counted from 0, in the same place as block 0.
    EXPECT_EQ(CellaStampa(i, 16, pagina), celle[0]);
    EXPECT_EQ(pagina, 1);
}

TEST(ElencoBlocchiRegole, ImpostazioniConContrastoFuoriIntervallo)
{
    CProfiloApplicazione profilo{"Vantrel"};
    profilo.SetRegistryKey("ProvaElenco");
    CProfiloApplicazione* p = ProfiloApplicazione();
    ASSERT_EQ(p, &profilo);
    ImpostazioniElencoBlocchi s = LeggiImpostazioniElencoBlocchi();
    EXPECT_TRUE(s.anteprima);
    EXPECT_FALSE(s.autoscala);
    EXPECT_TRUE(s.evidenzia);
    EXPECT_EQ(s.contrasto, 6);
    // Values outside 0..12 read back as the default 6, while both ends of the range are kept.
    for (auto [scritto, letto] : {std::pair{13, 6}, {-1, 6}, {0, 0}, {12, 12}}) {
        p->WriteProfileInt("ElencoBlocchi", "Contrasto", scritto);
        EXPECT_EQ(LeggiImpostazioniElencoBlocchi().contrasto, letto) << scritto;
    }
}
