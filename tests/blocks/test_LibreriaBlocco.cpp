// Blocks and their library drawings: loading members from a file, finding a block in it and the
// update answers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SupportoBlocchi.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "document/SupportoDocumento.h"
#include "geometry/Trasformazione.h"
#include "platform/core/CFile.h"
#include "support/Messaggi.h"

namespace {

struct RegistratiLibreria
{
    RegistratiLibreria() { RegistraBlocchi(); }
    ~RegistratiLibreria() { EntiComposti() = ServiziEntiComposti(); }
};

// A library drawing: a block "Pezzo" (two segments, inserted at (5, 0)) and a loose circle.
CString ScriviLibreria(const char* nome)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    auto* b = new CBlocco("Pezzo", 5, 0);
    b->AggiungiEnte(Segmento(0, 0, 10, 0));
    b->AggiungiEnte(Segmento(10, 0, 10, 5));
    b->Ricalcola();
    doc.AggiungiEnteAlLivello(b, 0);
    doc.AggiungiEnteAlLivello(new CCerchio(CPuntoXYZ(50, 50), 3), 0);
    const CString percorso = CartellaTest() + nome;
    EXPECT_TRUE(doc.ScriviDisegno(percorso, 0xFFFF, true));
    return percorso;
}

CTime OraDi(const char* percorso)
{
    CFileStatus stato;
    EXPECT_TRUE(CFile::GetStatus(percorso, stato));
    return stato.m_mtime;
}

} // namespace

TEST(LibreriaBlocco, CaricaDaFilePrendeGliEntiDeiTipiChiesti)
{
    RegistratiLibreria registrati;
    const CString percorso = ScriviLibreria("carica.qdx");
    CBlocco b("b", 0, 0);
    EXPECT_EQ(b.CaricaDaFile(percorso, ENTE_CERCHIO), 1);
    EXPECT_EQ(b.fileLibreria, percorso);
    EXPECT_EQ(b.tempoLibreria.GetTime(), OraDi(percorso).GetTime());
    EXPECT_EQ(b.CaricaDaFile(percorso, ENTE_CERCHIO | ENTE_BLOCCO), 2);
    ASSERT_EQ(b.enti.GetSize(), 3);
    // In the document's order: the block, then the circle.
    auto* pezzo = dynamic_cast<CBlocco*>(b.enti[1]);
    EXPECT_EQ(b.enti[2]->Tipo(), ENTE_CERCHIO);
    ASSERT_NE(pezzo, nullptr);
    EXPECT_EQ(pezzo->nome, "Pezzo");
    EXPECT_TRUE(pezzo->annidato);
    EXPECT_EQ(pezzo->enti.GetSize(), 2);
}

TEST(LibreriaBlocco, AggiornaDaLibreriaRispondeERicaricaAlPosto)
{
    RegistratiLibreria registrati;
    const CString percorso = ScriviLibreria("aggiorna.qdx");
    CBlocco b("PEZZO", 100, 20);
    b.AggiungiEnte(Segmento(100, 20, 101, 20));
    b.Ricalcola();
    b.fileLibreria = percorso;
    b.tempoLibreria = OraDi(percorso);
    EXPECT_EQ(b.AggiornaDaLibreria(false), 1);
    b.tempoLibreria = CTime(b.tempoLibreria.GetTime() - 10);
    EXPECT_EQ(b.AggiornaDaLibreria(false), 2);
    EXPECT_EQ(b.enti.GetSize(), 1);

    EXPECT_EQ(b.AggiornaDaLibreria(true), 2);
    EXPECT_EQ(b.tempoLibreria.GetTime(), OraDi(percorso).GetTime());
    EXPECT_EQ(b.AggiornaDaLibreria(false), 1);
    ASSERT_EQ(b.enti.GetSize(), 2);
    // The library block's insertion point (5, 0) lands on this block's (100, 20).
    EXPECT_NEAR(b.Estensione().xmin, 95, 1e-9);
    EXPECT_NEAR(b.Estensione().ymin, 20, 1e-9);
    EXPECT_NEAR(b.Estensione().xmax, 105, 1e-9);
    EXPECT_NEAR(b.Estensione().ymax, 25, 1e-9);
    EXPECT_EQ(b.enti[0]->proprietario, &b);

    b.nome = "Nessuno";
    EXPECT_EQ(b.AggiornaDaLibreria(true), 4);
    EXPECT_EQ(b.enti.GetSize(), 2);
    std::unique_ptr<CBlocco> trovato(b.LeggiDaLibreria("pezzo"));
    ASSERT_TRUE(trovato);
    EXPECT_EQ(trovato->nome, "Pezzo");
}

namespace {
// The ends of every member, in order.
std::vector<CPuntoXYZ> Estremi(CBlocco& b)
{
    std::vector<CPuntoXYZ> v;
    for (INT_PTR i = 0; i < b.enti.GetSize(); ++i) {
        const GeometriaEnte& g = b.enti[i]->geometria;
        v.push_back(CPuntoXYZ(g.x1, g.y1));
        v.push_back(CPuntoXYZ(g.x2, g.y2));
    }
    return v;
}
} // namespace

// A library block placed, then turned, mirrored or scaled in the drawing, and updated from its
// unchanged library: the members stay where the drawing shows them. A block mirrored across the
// vertical came back turned half round (the mirror left it the angle π − a), and one scaled
// unequally and turned came back sheared (the update scaled after turning).
TEST(LibreriaBlocco, AggiornareUnBloccoTrasformatoLoLasciaComEra)
{
    RegistratiLibreria registrati;
    const CString percorso = ScriviLibreria("trasformato.qdx");
    struct Passo
    {
        double angolo, scalaX, scalaY;
        short specchioX, specchioY;
    };
    struct Caso
    {
        const char* nome;
        std::vector<Passo> passi;
    } casi[] = {
        {"turned", {{0.5, 1, 1, 1, 1}}},
        {"mirrored across the vertical", {{0, 1, 1, -1, 1}}},
        {"mirrored across the horizontal", {{0, 1, 1, 1, -1}}},
        {"turned then mirrored across the vertical", {{0.7, 1, 1, 1, 1}, {0, 1, 1, -1, 1}}},
        {"mirrored both ways", {{0, 1, 1, -1, -1}}},
        {"mirrored across a slanted line", {{-2 * 0.3, 1, 1, 1, -1}}},
        {"scaled unequally then turned", {{0, 2, 1, 1, 1}, {0.6, 1, 1, 1, 1}}},
        {"scaled, mirrored and turned", {{0, 1.5, 0.5, 1, 1}, {0, 1, 1, -1, 1}, {1.2, 1, 1, 1, 1}}},
    };
    for (const Caso& c : casi) {
        CBlocco b("Pezzo", 0, 0);
        ASSERT_EQ(b.CaricaDaFile(percorso, ENTE_BLOCCO), 1) << c.nome;
        // The library's block itself, placed as the library holds it.
        std::unique_ptr<CBlocco> posto(b.LeggiDaLibreria("Pezzo"));
        ASSERT_TRUE(posto);
        posto->fileLibreria = percorso;
        posto->tempoLibreria = OraDi(percorso);
        for (const Passo& p : c.passi) {
            Trasformazione t;
            InizializzaTrasformazione(&t);
            ImpostaPernoTrasformazione(&t, 3, -2);
            ImpostaDestinazioneTrasformazione(&t, 40, 25);
            ImpostaAngoloTrasformazione(&t, p.angolo);
            ImpostaScalaTrasformazione(&t, p.scalaX, p.scalaY);
            ImpostaSpecchioTrasformazione(&t, p.specchioX, p.specchioY);
            ASSERT_TRUE(posto->Trasforma(t));
        }
        const std::vector<CPuntoXYZ> prima = Estremi(*posto);
        EXPECT_EQ(posto->AggiornaDaLibreria(true), 1) << c.nome;
        const std::vector<CPuntoXYZ> dopo = Estremi(*posto);
        ASSERT_EQ(dopo.size(), prima.size()) << c.nome;
        for (size_t i = 0; i < prima.size(); ++i)
            EXPECT_LT(dopo[i].DistanzaPiana(prima[i]), 1e-9)
                << c.nome << ": end " << i << " (" << prima[i].x << ", " << prima[i].y << ") came back at (" << dopo[i].x
                << ", " << dopo[i].y << ")";
    }
}
