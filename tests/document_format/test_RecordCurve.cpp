// The curve records that older files and the DWG/DXF converter write (100, 110, 112, 114): what
// each builds under the import settings, and the drawing read from them written and read again.
#include <gtest/gtest.h>

#include "Disegni.h"
#include "document/EntiComposti.h"
#include "document/format/RegistroFormato.h"
#include "entities/CCurva.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
const char NODI_QUADRATO[] = "1,0,0,0,1,0,100\n1,10,0,0,1,0,100\n1,10,10,0,1,0,100\n1,0,10,0,1,0,100\n";
const char LATI_QUADRATO[] = "2,0,0,10,0,12,2,3,1\n2,10,0,10,10,12,2,3,1\n2,10,10,0,10,12,2,3,1\n";

struct Conta
{
    int curve = 0, segmenti = 0, altri = 0;
    const CCurva* curva = nullptr;
    int livelloCurva = 0;
};

// The entities of the drawing's own layers (not the system layers).
Conta ContaEnti(const CVantrelDoc& doc)
{
    Conta c;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize() && doc.livelli[l]->numero >= 0; ++i) {
            const CEnte* e = doc.livelli[l]->enti[i];
            if (const auto* k = dynamic_cast<const CCurva*>(e)) {
                ++c.curve;
                c.curva = k;
                c.livelloCurva = doc.livelli[l]->numero;
            } else if (e->Tipo() == ENTE_SEGMENTO) {
                ++c.segmenti;
            } else {
                ++c.altri;
            }
        }
    return c;
}
} // namespace

TEST(RecordCurve, RecordDiCurvaLettiRiscrittiERiletti)
{
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaCurve");
    struct Caso
    {
        const char* nome;
        int esplodi, tipoImpostato;
        const char* tolleranzaImpostata;
        std::string record;
        int curve, segmenti; // what the read adds, besides the point after the record; -1: several
        int nodi, tipo; // a closed curve holds its closing node too
        bool chiusa;
        double tolleranza;
        int livello;
        COLORREF colore;
        int domande;
    };
    const std::string q = NODI_QUADRATO;
    const Caso casi[] = {
        {"100 open", 0, 0, "0.01", "100,12,3,0\n" + q + " 111\n", 1, 0, 4, 1, false, 0.01, 13, 0x000080, 0},
        {"100 closed", 0, 0, "0.01", "100,12,4,1\n" + q + "1,0,0,0,1,0,100\n 111\n", 1, 0, 5, 1, true, 0.01, 13, 0x000080, 0},
        {"110 with divisions", 0, 0, "0.01", "110,1,3,2,0.05,7\n" + q + " 111\n", 1, 0, 4, 2, false, 0.05, 13, 0xFFFFFF, 0},
        {"110 closed kind read open", 0, 0, "0.01", "110,16,3,6,0.05\n" + q + " 111\n", 1, 0, 4, 1, false, 0.05, 13, 0, 0},
        {"114 built as the settings say", 0, 2, "0.2", "114,255,2,3,1,3,1,0.5,0.5,9\n" + q + " 111\n", 1, 0, 4, 2, false, 0.2, 1, 255, 0},
        {"114 closed", 0, 1, "0", "114,255,2,3,1,4,5,0.5,0.5,9\n" + q + "1,0,0,0,1,0,100\n 111\n", 1, 0, 5, 1, true, 0.5, 1, 255, 0},
        {"114 exploded", 1, 0, "0.01", "114,255,2,3,1,3,1,0.5,0.5,9\n" + q + " 111\n", 0, -1, 0, 0, false, 0, 0, 0, 0},
        {"112 as a curve", 0, 0, "0.01", "112,0,0.01\n" + std::string(LATI_QUADRATO) + "113\n", 1, 0, 4, 0, false, 0.01, 1, 0x000080, 0},
        {"112 closed", 0, 1, "0.3", "112,1,0.01\n" + std::string(LATI_QUADRATO) + "2,0,10,0,0,12,2,3,1\n113\n", 1, 0, 5, 1, true, 0.3, 1, 0x000080, 0},
        {"112 exploded", 1, 0, "0.01", "112,0,0.01\n" + std::string(LATI_QUADRATO) + "113\n", 0, 3, 0, 0, false, 0, 0, 0, 0},
        {"112 with a bad line", 0, 0, "0.01", "112,0,0.01\n2,1,2\n" + std::string(LATI_QUADRATO) + "113\n", 0, 0, 0, 0, false, 0, 0, 0, 1},
        {"113 alone", 0, 0, "0.01", "113\n", 0, 0, 0, 0, false, 0, 0, 0, 0},
    };
    const std::string testa = "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Uno\n200,13,171,1,0,0,Tredici\n";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        profilo.WriteProfileInt("", "EspCurveDWGDXF", c.esplodi);
        profilo.WriteProfileInt("", "TipoCurva", c.tipoImpostato);
        profilo.WriteProfileString("", "TolleranzaDWGDXF", c.tolleranzaImpostata);
        MessaggiRegistrati messaggi;
        for (int i = 0; i < 4; ++i) messaggi.Rispondi(IDNO);
        const CString p1 = PercorsoTest("curve1.qdx"), p2 = PercorsoTest("curve2.qdx"), p3 = PercorsoTest("curve3.qdx");
        ScriviFile(p1, testa + c.record + "1,5,5,16,1\n0\n");
        CVantrelDoc doc;
        doc.avvisaErroriLettura = true;
        ASSERT_TRUE(doc.LeggiDisegno(p1));
        EXPECT_EQ(static_cast<int>(messaggi.Mostrati().size()), c.domande);
        const Conta letti = ContaEnti(doc);
        EXPECT_EQ(letti.curve, c.curve);
        EXPECT_EQ(letti.altri, 1); // the point after the record was read as itself
        // Pieces of a curve built of segments: more than its spans.
        if (c.segmenti < 0) EXPECT_GT(letti.segmenti, 3);
        else EXPECT_EQ(letti.segmenti, c.segmenti);
        if (letti.curva) {
            int tipo = -1;
            double tolleranza = 0;
            bool chiusa = false;
            letti.curva->LeggiParametri(tipo, tolleranza, chiusa);
            EXPECT_EQ(letti.curva->NumeroPoli(), c.nodi);
            EXPECT_EQ(tipo, c.tipo);
            EXPECT_EQ(chiusa, c.chiusa);
            EXPECT_DOUBLE_EQ(tolleranza, c.tolleranza);
            EXPECT_EQ(letti.livelloCurva, c.livello);
            EXPECT_EQ(letti.curva->colore, c.colore);
            EXPECT_DOUBLE_EQ(letti.curva->PuntoPolo(1).x, 10); // the nodes keep the file's order
        }

        // The drawing read is written (curves as record 111), read and written again alike.
        ASSERT_TRUE(doc.ScriviDisegno(p2, 0, false));
        CVantrelDoc riletto;
        ASSERT_TRUE(riletto.LeggiDisegno(p2));
        const Conta ancora = ContaEnti(riletto);
        EXPECT_EQ(ancora.curve, letti.curve);
        EXPECT_EQ(ancora.segmenti, letti.segmenti);
        if (ancora.curva && letti.curva) {
            EXPECT_EQ(ancora.curva->NumeroPoli(), letti.curva->NumeroPoli());
        }
        ASSERT_TRUE(riletto.ScriviDisegno(p3, 0, false));
        // The drawing's layers and entities (the system layers gain the read-from-file flag once).
        const auto disegno = [](const std::string& t) { return t.substr(t.find("200,1,")); };
        EXPECT_EQ(disegno(LeggiFile(p3)), disegno(LeggiFile(p2)));
    }
    profilo.WriteProfileInt("", "EspCurveDWGDXF", 0);
    profilo.WriteProfileInt("", "TipoCurva", 0);
    profilo.WriteProfileString("", "TolleranzaDWGDXF", "0.01");
}

// A NUL in a later line of a record that adds several entities (a curve or spline the import
// explodes): every entity the record added goes with it, with one question. Before, only an entity
// the record returned, and only the last on its layer, was taken back: the pieces stayed.
TEST(RecordCurve, UnNulTogliTuttiGliEntiDelSuoRecord)
{
    using namespace std::string_literals;
    CProfiloApplicazione profilo("Vantrel");
    profilo.SetRegistryKey("ProvaCurve");
    const std::string q = NODI_QUADRATO;
    const struct
    {
        const char* nome;
        int esplodi;
        std::string record;
    } casi[] = {
        {"114 exploded, its closing line", 1, "114,255,2,3,1,3,1,0.5,0.5,9\n" + q + " 1\0"s + "11\n"},
        {"114 exploded, a node", 1, "114,255,2,3,1,3,1,0.5,0.5,9\n1,0,0,0,1,0,100\n1,10,0,0,1,0,1\0"s + "00\n1,10,10,0,1,0,100\n1,0,10,0,1,0,100\n 111\n"},
        {"112 exploded, a side", 1, "112,0,0.01\n2,0,0,10,0,12,2,3,1\n2,10,0,10,10,12,2,3,1\0"s + "\n2,10,10,0,10,12,2,3,1\n113\n"},
        {"112 as a curve, a side", 0, "112,0,0.01\n2,0,0,10,0,12,2,3,1\0"s + "\n2,10,0,10,10,12,2,3,1\n113\n"},
    };
    const std::string testa = "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Uno\n200,13,171,1,0,0,Tredici\n";
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        profilo.WriteProfileInt("", "EspCurveDWGDXF", c.esplodi);
        MessaggiRegistrati messaggi;
        for (int i = 0; i < 4; ++i) messaggi.Rispondi(IDNO);
        const CString p = PercorsoTest("nulcurve.qdx");
        ScriviFile(p, testa + "1,1,1,16,1\n" + c.record + "1,5,5,16,1\n0\n");
        CVantrelDoc doc;
        doc.avvisaErroriLettura = true;
        ASSERT_TRUE(doc.LeggiDisegno(p));
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_TRUE(doc.lettoConErrori);
        const Conta letti = ContaEnti(doc);
        EXPECT_EQ(letti.curve, 0);
        EXPECT_EQ(letti.segmenti, 0);
        EXPECT_EQ(letti.altri, 2); // the points on both sides
    }
    profilo.WriteProfileInt("", "EspCurveDWGDXF", 0);
}

// An entity the drawing refuses (its layer is missing) still takes its attribute lines off the
// file: the refusal is one error, one question, and the next record reads as itself.
TEST(RecordCurve, AttributiDiUnEnteRifiutatoNonDiventanoRecord)
{
    const std::string q = NODI_QUADRATO;
    struct Caso
    {
        const char* nome;
        std::string record;
        int domande, curve, punti;
    };
    const Caso casi[] = {
        {"curve kept", "98,2\n111,255,0,1,1,3,1,0.01,0.01,5\n" + q + " 111\n97,5,1,\"peso\",7\n99,6,2,1.5\n", 0, 1, 1},
        {"curve on a missing layer", "98,2\n111,255,0,1,77,3,1,0.01,0.01,5\n" + q + " 111\n97,5,1,\"peso\",7\n99,6,2,1.5\n", 1, 0, 1},
        {"converter curve on a missing layer", "98,1\n114,255,0,1,77,3,1,0.01,0.01,5\n" + q + " 111\n97,5,1,\"peso\",7\n", 1, 0, 1},
        {"segment on a missing layer", "98,2\n2,0,0,10,0,12,2,3,77\n97,5,1,\"peso\",7\n99,6,2,1.5\n", 1, 0, 1},
        {"point on a missing layer", "98,1\n1,3,3,16,77\n97,5,1,\"peso\",7\n", 1, 0, 1},
    };
    const std::string testa = "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Uno\n200,13,171,1,0,0,Tredici\n";
    for (const bool veloce : {true, false}) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (veloce ? " (quick read)" : ""));
            MessaggiRegistrati messaggi;
            for (int i = 0; i < 4; ++i) messaggi.Rispondi(IDNO);
            const CString p = PercorsoTest("rifiutato.qdx");
            ScriviFile(p, testa + c.record + "1,5,5,16,1\n0\n");
            CVantrelDoc doc;
            doc.avvisaErroriLettura = true;
            const bool primaVeloce = LetturaVeloce();
            ImpostaLetturaVeloce(veloce);
            doc.LeggiDisegno(p);
            ImpostaLetturaVeloce(primaVeloce);
            EXPECT_EQ(static_cast<int>(messaggi.Mostrati().size()), c.domande);
            const Conta letti = ContaEnti(doc);
            EXPECT_EQ(letti.curve, c.curve);
            int punti = 0;
            for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
                for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
                    if (doc.livelli[l]->enti[i]->Tipo() == ENTE_PUNTO && doc.livelli[l]->numero >= 0) ++punti;
            EXPECT_EQ(punti, c.punti);
        }
    }
}

// Curves of the older records take the engine's angle tolerance and divisions when there is an
// engine; record 111 keeps its own.
TEST(RecordCurve, TolleranzeDelMotore)
{
    EntiComposti().tolleranzeCurve = [](double& alfa, int& divisioni) {
        alfa = 0.0025;
        divisioni = 9;
    };
    const std::string q = NODI_QUADRATO;
    struct Caso
    {
        const char* nome;
        std::string record;
        double alfa;
        int divisioni;
    };
    const Caso casi[] = {
        {"100", "100,12,3,0\n" + q + " 111\n", 0.0025, 9},
        {"110", "110,1,3,2,0.05\n" + q + " 111\n", 0.0025, 9},
        {"110 with divisions", "110,1,3,2,0.05,7\n" + q + " 111\n", 0.0025, 7},
        {"111", "111,255,0,1,1,3,1,0.01,0.5,4\n" + q + " 111\n", 0.5, 4},
    };
    const std::string testa = "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Uno\n200,13,171,1,0,0,Tredici\n";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CString p = PercorsoTest("motore.qdx");
        ScriviFile(p, testa + c.record + "0\n");
        CVantrelDoc doc;
        ASSERT_TRUE(doc.LeggiDisegno(p));
        const Conta letti = ContaEnti(doc);
        ASSERT_NE(letti.curva, nullptr);
        EXPECT_DOUBLE_EQ(letti.curva->tolleranzaAngolare, c.alfa);
        EXPECT_EQ(letti.curva->campioni, c.divisioni);
    }
    EntiComposti().tolleranzeCurve = nullptr;
}
