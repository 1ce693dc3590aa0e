// The tile cutting paths and QDX2.CLF: the golden program (also through rs274), the abandon, and
// the path geometry as a table.
#include <cmath>
#include <iterator>
#include <vector>

#include "SupportoUscite.h"
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/output/ProgrammaPiastrelle.h"
#include "integration/ServiziSistema.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/ui/VirtualKeys.h"
#include "support/Registro.h"
#include "support/Rs274.h"

namespace {

constexpr COLORREF TILE = 0x00FFFF;
constexpr COLORREF VERDE = 0x00FF00;

class ProgrammaPiastrelle : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        NuovoDocumentoIntarsio(doc);
        AggiungiRettangolo(doc, 0, 0, 0, 200, 100);
        doc.spessoreMateriale = 20;
        CDatiIntarsio& d = doc.datiIntarsio;
        d.Parametri = INTARSIO_PIASTRELLE;
        d.ColorePiastrella = static_cast<int>(TILE);
        d.PiastrellaX = d.PiastrellaY = 100;
        d.NomeProgetto = "Pavimento, sala";
        cartella = CartellaTest() + "/clf/";
        ::CreateDirectory(cartella, nullptr);
    }
    CProfilo* Pezzo(CProfilo* p, const char* nome, int marca, int quantita, const char* materiale)
    {
        p->NomeProfilo = nome;
        p->NumeroProfilo = marca;
        p->NumeroCopie = quantita;
        p->TestoAggiuntivo = materiale;
        doc.datiIntarsio.Pezzi.Add(p);
        return p;
    }
    // A triangle of the tile cut along its diagonal, a half tile with a round island, a whole tile.
    std::vector<CProfilo*> Posa()
    {
        CProfilo* triangolo = Pezzo(PezzoColorato({{CPuntoXYZ(0, 0, 0), TILE},
                                                   {CPuntoXYZ(100, 0, 0), VERDE},
                                                   {CPuntoXYZ(0, 100, 0), TILE}}),
                                    "Tri", 1, 2, "Marmo<RGB(1,2,3)>");
        CProfilo* meta = Pezzo(PezzoColorato({{CPuntoXYZ(100, 0, 0), TILE},
                                              {CPuntoXYZ(150, 0, 0), VERDE},
                                              {CPuntoXYZ(150, 100, 0), TILE},
                                              {CPuntoXYZ(100, 100, 0), TILE}}),
                               "Meta", 2, -1, "Ardesia<RGB(9,9,9)>");
        auto* isola = new CProfilo;
        isola->Add(new CCerchio(CPuntoXYZ(125, 50, 0), 10));
        isola->Ricalcola(0.0002);
        isola->Contenitore = meta;
        doc.datiIntarsio.Contorni.Add(isola);
        CProfilo* intera = Pezzo(PezzoColorato({{CPuntoXYZ(0, 200, 0), TILE},
                                                {CPuntoXYZ(100, 200, 0), TILE},
                                                {CPuntoXYZ(100, 300, 0), TILE},
                                                {CPuntoXYZ(0, 300, 0), TILE}}),
                                 "Intera", 3, 1, "Marmo<RGB(1,2,3)>");
        return {triangolo, meta, intera, triangolo};
    }
    std::vector<CProfilo*> Isole() const
    {
        std::vector<CProfilo*> v;
        for (INT_PTR i = 0; i < doc.datiIntarsio.Contorni.GetSize(); ++i) v.push_back(doc.datiIntarsio.Contorni[i]);
        return v;
    }
    CString File() const { return cartella + NOME_PROGRAMMA_PIASTRELLE; }

    CVantrelDoc doc;
    CString cartella;
};

// The program of a small layout: header with the project name's comma made a blank, pieces by
// material, the half tile's island cut (as two arcs) and written once although kept unique, the
// triangle twice, the whole tile left out, "11,RWD" last without a line end. rs274 reads it.
TEST_F(ProgrammaPiastrelle, ProgrammaDiRiferimento)
{
    const std::vector<CProfilo*> pezzi = Posa();
    ASSERT_TRUE(ScriviCLFIntarsio(doc, pezzi, Isole(), cartella));
    const std::string testo = LeggiFileUscita(File());
    EXPECT_EQ(testo, GoldenUscita("qdx2.clf", testo));
    EXPECT_EQ(testo.substr(testo.size() - 7), "\n11,RWD");
    EXPECT_EQ(testo.find("Intera"), std::string::npos);
    EXPECT_LT(testo.find("55,MATERIALE,Ardesia"), testo.find("55,MATERIALE,Marmo"));

    SALTA_SENZA_RS274();
    const EsitoRs274 e = EseguiRs274(TraduciInIsoPerProva(testo));
    EXPECT_EQ(e.codice, 0) << e.uscita;

    // Read back by rs274, each cut follows its piece's cut edge as drawn, moved by its tile's corner
    // to the tile's own origin, in the program's order: the half tile's island and its edge (Ardesia),
    // then the triangle's diagonal twice (Marmo).
    struct Taglio
    {
        TrattoDisegno tratto;
        double x0, y0;
    };
    const Taglio attesi[] = {
        {ArcoDisegnato(125, 50, 10, 0, 0), 100, 0},
        {SegmentoDisegnato(150, 0, 150, 100), 100, 0},
        {SegmentoDisegnato(100, 0, 0, 100), 0, 0},
        {SegmentoDisegnato(100, 0, 0, 100), 0, 0},
    };
    // Each cut goes along the whole drawn edge once.
    std::vector<double> tagliato;
    double x = 0, y = 0;
    for (const MotoRs274& m : MotiRs274(e.uscita)) {
        if (m.tipo == MotoRs274::Rapido) {
            tagliato.push_back(0);
        } else {
            ASSERT_FALSE(tagliato.empty());
            const size_t k = tagliato.size() - 1;
            ASSERT_LT(k, std::size(attesi));
            TrattoDisegno t = attesi[k].tratto;
            t.x1 -= attesi[k].x0;
            t.x2 -= attesi[k].x0;
            t.cx -= attesi[k].x0;
            t.y1 -= attesi[k].y0;
            t.y2 -= attesi[k].y0;
            t.cy -= attesi[k].y0;
            EXPECT_TRUE(MotoSulTratto(m, x, y, t, 1e-3)) << "cut " << k << " to (" << m.x << ", " << m.y << ")";
            tagliato.back() += LunghezzaMotoRs274(m, x, y);
        }
        x = m.x;
        y = m.y;
    }
    ASSERT_EQ(tagliato.size(), std::size(attesi));
    for (size_t i = 0; i < std::size(attesi); ++i)
        EXPECT_NEAR(tagliato[i], LunghezzaTratto(attesi[i].tratto), 1e-3) << "cut " << i;
}

// Esc answered Yes stops before the first piece: no program is left, not even an older one; a
// layout without tile pieces says so and writes nothing.
TEST_F(ProgrammaPiastrelle, AbbandonoENessunPezzo)
{
    const std::vector<CProfilo*> pezzi = Posa();
    ASSERT_TRUE(ScriviCLFIntarsio(doc, pezzi, Isole(), cartella));
    ASSERT_TRUE(EsisteFileUscita(File()));
    ImpostaStatoTasto(VK_ESCAPE, true);
    messaggi.Rispondi(IDYES);
    EXPECT_FALSE(ScriviCLFIntarsio(doc, pezzi, Isole(), cartella));
    ImpostaStatoTasto(VK_ESCAPE, false);
    EXPECT_FALSE(EsisteFileUscita(File()));

    messaggi.Svuota();
    doc.datiIntarsio.Parametri = 0;
    EXPECT_FALSE(ScriviCLFIntarsio(doc, pezzi, Isole(), cartella));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Nessun profilo selezionato!");
    EXPECT_FALSE(EsisteFileUscita(File()));
}

// The path's geometry: the turn and the anchor by origin corner, the halves of a long open cut,
// the joint strips, the whole tile.
TEST_F(ProgrammaPiastrelle, GeometriaDelPercorso)
{
    CDatiIntarsio& d = doc.datiIntarsio;
    struct Caso
    {
        int origine;
        double angolo;
        double fuga, bisello;
    };
    // A tile piece of figure code 4 cut by one green side: the green side runs from (0,0) to
    // (0,40) before the turn. With a joint and a bevel the piece keeps half the joint and the bevel
    // from its tile's corner.
    const Caso casi[] = {
        {2, 0, 0, 0},
        {3, 0, 0, 0},
        {1, 0, 2, 1.5},
        {2, 0, 2, 1.5},
        {3, 0, 2, 1.5},
        {4, 0, 2, 1.5},
        {2, 0, 3, 0},
        {4, 0, 0, 0.5},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.origine << " joint " << c.fuga << " bevel " << c.bisello);
        d.OriginePiastrella = c.origine;
        d.FugaPiastrella = c.fuga;
        d.BiselloPiastrella = c.bisello;
        CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), TILE},
                                     {CPuntoXYZ(100, 0, 0), TILE},
                                     {CPuntoXYZ(100, 40, 0), TILE},
                                     {CPuntoXYZ(0, 40, 0), VERDE}});
        p->CodiceFigura = 4;
        p->ParametriFigura[2] = c.angolo;
        p->ParametriFigura[3] = p->ParametriFigura[4] = 1;
        PercorsoPiastrella percorso;
        CostruisciPercorsoPiastrella(d, *p, {}, percorso);
        ASSERT_EQ(percorso.profili.size(), 1u);
        CPuntoXYZ a, b;
        percorso.profili[0]->PuntoIniziale(a);
        percorso.profili[0]->PuntoFinale(b);
        // The start is the end nearer the origin.
        EXPECT_LE(std::hypot(a.x, a.y), std::hypot(b.x, b.y) + 1e-9);
        // The anchor corner (left for origins 1 and 2, bottom for 2 and 3) half the joint and the
        // bevel inside the tile's corner at the origin; a quarter turn for origins 1 and 3.
        const double o = c.fuga / 2 + c.bisello;
        const CQuadrotto& g = percorso.copia->Ingombro;
        const bool sinistra = c.origine <= 2, basso = c.origine == 2 || c.origine == 3;
        EXPECT_NEAR(sinistra ? g.xmin : g.xmax, sinistra ? o : -o, 1e-9);
        EXPECT_NEAR(basso ? g.ymin : g.ymax, basso ? o : -o, 1e-9);
        EXPECT_NEAR(g.Larghezza(), c.origine % 2 ? 40 : 100, 1e-9);
        if (c.fuga + c.bisello > 0) {
            p->EliminaEnti();
            delete p;
            continue;
        }
        if (c.origine == 2) {
            EXPECT_NEAR(percorso.copia->Ingombro.xmin, 0, 1e-9);
            EXPECT_NEAR(percorso.copia->Ingombro.ymin, 0, 1e-9);
            EXPECT_NEAR(percorso.copia->Ingombro.Larghezza(), 100, 1e-9);
        } else {
            // Turned by a quarter: 40 wide, its bottom-right corner at the origin.
            EXPECT_NEAR(percorso.copia->Ingombro.xmax, 0, 1e-9);
            EXPECT_NEAR(percorso.copia->Ingombro.ymin, 0, 1e-9);
            EXPECT_NEAR(percorso.copia->Ingombro.Larghezza(), 40, 1e-9);
        }
        p->EliminaEnti();
        delete p;
    }

    // A cut of three times the long-cut length: two halves both ending at its middle.
    d.FugaPiastrella = d.BiselloPiastrella = 0;
    d.OriginePiastrella = 2;
    d.ProfiliPiastrella = 30;
    {
        CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), TILE},
                                     {CPuntoXYZ(90, 0, 0), VERDE},
                                     {CPuntoXYZ(90, 90, 0), TILE},
                                     {CPuntoXYZ(0, 90, 0), TILE}});
        PercorsoPiastrella percorso;
        CostruisciPercorsoPiastrella(d, *p, {}, percorso);
        ASSERT_EQ(percorso.profili.size(), 2u);
        CPuntoXYZ f1, f2, i1, i2;
        percorso.profili[0]->PuntoFinale(f1);
        percorso.profili[1]->PuntoFinale(f2);
        percorso.profili[0]->PuntoIniziale(i1);
        percorso.profili[1]->PuntoIniziale(i2);
        EXPECT_NEAR(f1.DistanzaPiana(CPuntoXYZ(90, 45, 0)), 0, 1e-6);
        EXPECT_NEAR(f2.DistanzaPiana(CPuntoXYZ(90, 45, 0)), 0, 1e-6);
        EXPECT_NEAR(i1.DistanzaPiana(i2), 90, 1e-6);
        p->EliminaEnti();
        delete p;
    }
    d.ProfiliPiastrella = 0;

    // A joint of 4: a strip along the tile's left edge narrower than half the joint is dropped.
    d.FugaPiastrella = 4;
    for (const double larghezza : {1.5, 10.0}) {
        SCOPED_TRACE(larghezza);
        CProfilo* p = PezzoColorato({{CPuntoXYZ(0, 0, 0), VERDE},
                                     {CPuntoXYZ(larghezza, 0, 0), VERDE},
                                     {CPuntoXYZ(larghezza, 100, 0), VERDE},
                                     {CPuntoXYZ(0, 100, 0), VERDE}});
        p->CodiceFigura = 4;
        PercorsoPiastrella percorso;
        CostruisciPercorsoPiastrella(d, *p, {}, percorso);
        EXPECT_EQ(percorso.profili.size(), larghezza < 2 ? 0u : 1u);
        p->EliminaEnti();
        delete p;
    }
    // Whole tiles within joint + tolerance; not a rectangle of another size.
    {
        CProfilo* p = ProfiloRettangolo(0, 0, 97, 99);
        EXPECT_TRUE(PiastrellaIntera(d, *p));
        CProfilo* q = ProfiloRettangolo(0, 0, 90, 100);
        EXPECT_FALSE(PiastrellaIntera(d, *q));
        for (CProfilo* x : {p, q}) {
            x->EliminaEnti();
            delete x;
        }
    }
}

// Material name parts bytewise (upper case first), then closed pieces of one material by mark.
TEST_F(ProgrammaPiastrelle, OrdineDeiPezzi)
{
    struct Voce
    {
        const char* materiale;
        int marca;
    };
    const Voce voci[] = {{"marmo<RGB(1,1,1)>", 1}, {"Marmo<RGB(1,1,1)>", 5}, {" Marmo <X>", 2}, {"Ardesia", 9}};
    std::vector<CProfilo*> pezzi;
    for (const Voce& v : voci) {
        CProfilo* p = ProfiloRettangolo(0, 0, 10, 10);
        p->TestoAggiuntivo = v.materiale;
        p->NumeroProfilo = v.marca;
        pezzi.push_back(p);
    }
    OrdinaPezziPiastrelle(pezzi);
    std::vector<int> marche;
    for (CProfilo* p : pezzi) marche.push_back(p->NumeroProfilo);
    EXPECT_EQ(marche, (std::vector<int>{9, 2, 5, 1}));
    for (CProfilo* p : pezzi) {
        p->EliminaEnti();
        delete p;
    }
}

} // namespace

namespace {

// The export's tile choice: the program in the cutting programs' folder; the post-processor list
// is taken up only when the folder holds one (its only entry, missing here, is then reported).
TEST_F(ProgrammaPiastrelle, EsportaConPostProcessor)
{
    SvuotaRegistroSoftware();
    const CString clf = CartellaTest() + "/clf_esporta/";
    ::CreateDirectory(clf, nullptr);
    ScriviRegistroStringa(RadiceRegistro(), clf, "PercorsoCLF", "");
    const std::vector<CProfilo*> pezzi = Posa();
    messaggi.Svuota();
    EXPECT_TRUE(EsportaPiastrelle(doc, pezzi, Isole()));
    EXPECT_TRUE(EsisteFileUscita(clf + NOME_PROGRAMMA_PIASTRELLE));
    EXPECT_TRUE(messaggi.Testi().empty());

    {
        CScrittoreTesto lista;
        ASSERT_TRUE(lista.Apri(clf + "procqdxw.mac") && lista.ScriviTesto("1 MANCANTE.EXE m.cfo [Mancante]\n") &&
                    lista.Chiudi());
    }
    EXPECT_TRUE(EsportaPiastrelle(doc, pezzi, Isole()));
    EXPECT_FALSE(messaggi.Testi().empty());
    SvuotaRegistroSoftware();
}

} // namespace
