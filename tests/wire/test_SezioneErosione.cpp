// The [EROSIONE] section through the document's own reader and writer.
#include <gtest/gtest.h>

#include <random>

#include "SequenzaProva.h"
#include "support/LocaleVirgola.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/DatiFilo.h"

namespace {
// Saves d under the given test name and hands back the whole file as text, from which the tests
// cut the section. The write is checked with EXPECT because a fatal ASSERT returns without a
// value, which a function returning std::string does not allow.
std::string ScriviDisegnoFilo(CVantrelDoc& d, const char* nome)
{
    const CString p = PercorsoTest(nome);
    EXPECT_TRUE(d.ScriviDisegno(p, 0, false));
    return LeggiFile(p);
}

// A drawing with no records and the given text after the end record.
bool LeggiTestoFilo(CVantrelDoc& d, const std::string& sezioni)
{
    // Successive calls write over the same letto.qdx, so the documents of a test share the path
    // but not the text.
    const CString p = PercorsoTest("letto.qdx");
    ScriviFile(p, "*** MIRKOL v 2.0/1998 ***\n0\n" + sezioni);
    return d.LeggiDisegno(p);
}

void MacchinaNellaTabella(const char* nome)
{
    // Tabelle() belongs to no document, so what an earlier test left there is cleared first and
    // this machine ends up as the only one. Its formato 2 is the value the round trip looks for in
    // the sequence it reads back.
    Tabelle().macchine.clear();
    auto m = std::make_unique<CMacchinaFilo>(nome);
    m->formato = 2;
    Tabelle().macchine.push_back(std::move(m));
}
} // namespace

TEST(SezioneErosione, AndataERitornoIdentici)
{
    MacchinaNellaTabella("Agie 1");
    const CString p1 = PercorsoTest("e1.qdx");
    std::string sezione;
    {
        // a lives only in this block: when b reads e1.qdx below, the written file is all that is
        // left of the first sequence.
        DocumentoFilo a;
        RiempiSequenza(a);
        const std::string file = ScriviDisegnoFilo(a.doc, "e1.qdx");
        sezione = SezioneErosione(file);
    }
    ASSERT_FALSE(sezione.empty());
    // The 80 characters are the section title, two full lines and Generali up to the 4 (11 + 12 +
    // 39 + 18). The offset has 15 significant digits, so a shorter number format fails here.
    EXPECT_EQ(sezione.substr(0, 80), std::string("[EROSIONE]\nLayer=1,2,1\nData=12.3456789,1,0.0333333333333333,0\nGenerali=1,0,2.5,4"));
    // The name ends the line and may itself hold a comma, so a reader has to take the rest of the
    // line as it is and not split it further.
    EXPECT_NE(sezione.find("Step0=0,1,0,-1,1,Conico, primo\n    EnteXY0=2,"), std::string::npos) << sezione;
    EXPECT_NE(sezione.find("    SubStep=4,1,3,10,0,Pausa\n        SubEnteXY=1\n        SubEnteUV=1\n"), std::string::npos)
        << sezione;
    EXPECT_NE(sezione.find("Lavorazione=Segue codice della lavorazione\n\"Pezzo\",0,"), std::string::npos);
    EXPECT_NE(sezione.find("\"Sgrossatura\",0,0,1,acqua, alta\n"), std::string::npos);
    // Steps count from 0, so the eight steps end at Step7, and one more line with type -1 closes
    // the list.
    EXPECT_NE(sezione.find("Step7=8,Fine copia\nStep8=-1\n[FINE]\n"), std::string::npos) << sezione;

    DocumentoFilo b;
    ASSERT_TRUE(b.doc.LeggiDisegno(p1));
    CDialogoSequenzaFilo* s = SequenzaDi(b.doc);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->passi.GetSize(), 8);
    auto* conico = dynamic_cast<CFiloStepConico*>(s->passi[0]);
    ASSERT_NE(conico, nullptr);
    EXPECT_EQ(conico->contorno.GetSize(), 3);
    EXPECT_EQ(conico->contornoUV.GetSize(), 3);
    ASSERT_EQ(conico->sottoPassi.GetSize(), 1);
    auto* pausa = dynamic_cast<CFiloStepPausa*>(conico->sottoPassi[0]);
    ASSERT_NE(pausa, nullptr);
    // SubEnteXY=1 and SubEnteUV=1 are indexes from 0 into the two contours of the parent step. The
    // sub-step has to point at the parent's own second entities, compared here as pointers, and
    // not at equal copies.
    EXPECT_EQ(pausa->puntoXY, conico->contorno[1]);
    EXPECT_EQ(pausa->puntoUV, conico->contornoUV[1]);
    EXPECT_EQ(pausa->proprietario, conico);
    EXPECT_EQ(pausa->numero, 3);
    EXPECT_EQ(pausa->posizione, -2);
    // The role code comes back whole, the group bit cleared.
    EXPECT_EQ(pausa->puntoXY->geometria.flag, RUOLO_PAUSA);
    EXPECT_EQ(conico->velocita, 2);
    EXPECT_DOUBLE_EQ(s->spessore, 12.3456789);
    EXPECT_DOUBLE_EQ(s->distanzaOffset, 0.0333333333333333);
    EXPECT_EQ(s->macchina.formato, 2);
    auto* cilindrico = dynamic_cast<CFiloStepCilindrico*>(s->passi[1]);
    ASSERT_NE(cilindrico, nullptr);
    EXPECT_EQ(cilindrico->lavorazione.nome, CString("Pezzo"));
    ASSERT_EQ(cilindrico->lavorazione.passate.size(), 1u);
    EXPECT_EQ(cilindrico->lavorazione.passate[0]->messaggio, CString("acqua, alta"));
    EXPECT_EQ(s->passi[4]->velocita, 1);
    EXPECT_EQ(dynamic_cast<CFiloStepCopia*>(s->passi[6])->enti.GetSize(), 2);
    // The steps' entities are the wire layer's: not drawn twice into the records.
    EXPECT_EQ(b.doc.livelloFilo->enti.GetSize(), 17);
    // Writing what was read must give the same text, which also covers the fields not checked one
    // by one above.
    EXPECT_EQ(SezioneErosione(ScriviDisegnoFilo(b.doc, "e2.qdx")), sezione);

    // The comma separates the fields and is also this locale's decimal mark: a conversion that
    // followed the locale would turn 12.3456789 into two fields. One more read and write with
    // virgola alive must still give the same section.
    LocaleVirgola virgola;
    SALTA_SENZA_LOCALE_VIRGOLA(virgola);
    DocumentoFilo c;
    ASSERT_TRUE(c.doc.LeggiDisegno(p1));
    EXPECT_EQ(SezioneErosione(ScriviDisegnoFilo(c.doc, "e3.qdx")), sezione);
}

TEST(SezioneErosione, NessunPassoNessunaSezione)
{
    DocumentoFilo a;
    // A thickness alone does not make a section: without steps nothing is written.
    a.Sequenza().spessore = 3;
    EXPECT_EQ(SezioneErosione(ScriviDisegnoFilo(a.doc, "vuota.qdx")), "");
}

TEST(SezioneErosione, RiletturaTieneUnaSequenza)
{
    DocumentoFilo a;
    RiempiSequenza(a);
    const CString p = PercorsoTest("riletto.qdx");
    ASSERT_TRUE(a.doc.ScriviDisegno(p, 0, false));
    DocumentoFilo b;
    ASSERT_TRUE(b.doc.LeggiDisegno(p));
    // A reread starts from empty contents: the old steps go with the entities they point at.
    b.doc.DeleteContents();
    EXPECT_EQ(SequenzaDi(b.doc), nullptr);
    // DeleteContents has left no sequence, and OnNewDocument comes before the second read. Had the
    // old steps stayed, the count at the end would be 16 and not 8.
    b.doc.OnNewDocument();
    ASSERT_TRUE(b.doc.LeggiDisegno(p));
    ASSERT_NE(SequenzaDi(b.doc), nullptr);
    EXPECT_EQ(SequenzaDi(b.doc)->passi.GetSize(), 8);
}

TEST(SezioneErosione, Lettore)
{
    const std::string punto = "10,1,2,0,16777216,7,-2\n";
    const std::string intestazione = "[EROSIONE]\nLayer=0,\nData=2,0,0,0\n";
    struct Caso
    {
        const char* nome;
        std::string testo;
        int passi;
        // Message boxes expected during the read.
        int domande;
        // Name of the first step, or null when no step is left to look at.
        const char* nomePrimo;
    };
    // Trailing blanks of a name go, inner commas stay. A list may end with -1, with [FINE] or with
    // the text itself; steps after [FINE] are ignored. In "passo senza enti" the second Step0
    // closes the empty first one, which is asked about and dropped, while the repeated number does
    // no harm. Type 8 shows its own name, not the one in the file. In "indice fuori" the contour
    // has one entity, so 4 and -1 are both out of range and ask one question each, yet step C is
    // kept.
    const Caso casi[] = {
        {"chiavi minuscole", intestazione + "step0=2,1,Vai\n    entexy=" + punto + "step1=-1\n", 1, 0, "Vai"},
        {"nome con virgole", intestazione + "Step0=3,0,5,6,Stop, a, b  \n    EnteXY=" + punto + "Step1=-1\n", 1, 0,
         "Stop, a, b"},
        {"senza fine", intestazione + "Step0=2,1,Vai\n    EnteXY=" + punto, 1, 0, "Vai"},
        {"fine sezione", intestazione + "Step0=2,1,Vai\n    EnteXY=" + punto + "[FINE]\nStep1=2,1,Dopo\n", 1, 0, "Vai"},
        {"passo senza enti", intestazione + "Step0=2,1,Vuoto\nStep0=8,Fine\nStep1=-1\n", 1, 1, "Fine copia"},
        {"tipo sconosciuto", intestazione + "Step0=9,1,X\n    EnteXY=" + punto + "Step1=-1\n", 0, 1, nullptr},
        {"indice fuori", intestazione + "Step0=1,1,0,1,C\n    EnteXY0=2,0,0,0,1,0,0,7,-2\n    SubStep=5,1,0,0,S\n"
                                         "        SubEnteXY=4\n        SubEnteXY=-1\nStep1=-1\n",
         1, 2, "C"},
        {"chiave ignota", intestazione + "Cosa=1\nStep0=2,1,Vai\n    EnteXY=" + punto + "Step1=-1\n", 1, 0, "Vai"},
        // A step without entities is questioned only when a Step line closes it.
        {"senza enti chiuso da SubStep", intestazione + "Step0=1,1,0,1,C\n    SubStep=5,1,0,0,S\nStep1=2,1,Vai\n"
                                                        "    EnteXY=" + punto + "Step2=-1\n", 1, 0, "Vai"},
        {"senza enti chiuso da Lavorazione", intestazione + "Step0=1,1,0,1,C\nLavorazione=Segue codice della lavorazione\n"
                                                            "Step1=2,1,Vai\n    EnteXY=" + punto + "Step2=-1\n", 1, 0, "Vai"},
    };
    for (const Caso& c : casi) {
        MessaggiRegistrati messaggi;
        // No is the answer that lets the reading go on. Two are queued because the case with the
        // most questions asks twice.
        messaggi.Rispondi(IDNO);
        messaggi.Rispondi(IDNO);
        DocumentoFilo d;
        d.doc.avvisaErroriLettura = true;
        // The read succeeds in all the cases, even where a step is dropped: a fault in this
        // section does not refuse the drawing.
        EXPECT_TRUE(LeggiTestoFilo(d.doc, c.testo)) << c.nome;
        CDialogoSequenzaFilo* s = SequenzaDi(d.doc);
        ASSERT_NE(s, nullptr) << c.nome;
        EXPECT_EQ(s->passi.GetSize(), c.passi) << c.nome;
        EXPECT_EQ(static_cast<int>(messaggi.Testi().size()), c.domande) << c.nome;
        if (c.nomePrimo && s->passi.GetSize() > 0) {
            EXPECT_EQ(s->passi[0]->nome, CString(c.nomePrimo)) << c.nome;
        }
    }
}

TEST(SezioneErosione, GruppoEAnnulla)
{
    // "(5" before the record code gives the entity attribute -17; Cancel at a question stops.
    DocumentoFilo d;
    ASSERT_TRUE(LeggiTestoFilo(d.doc, "[EROSIONE]\nStep0=7,1,Copia\n    EnteXY0=(5),10,1,2,0,100663296,7,-2\nStep1=-1\n"));
    CDialogoSequenzaFilo* s = SequenzaDi(d.doc);
    ASSERT_EQ(s->passi.GetSize(), 1);
    auto* copia = dynamic_cast<CFiloStepCopia*>(s->passi[0]);
    ASSERT_EQ(copia->enti.GetSize(), 1);
    int gruppo = 0;
    // gruppo starts at 0, so the 5 can only come from the attribute.
    EXPECT_GE(copia->enti[0]->LeggiAttributoIntero(-17, gruppo), 0);
    EXPECT_EQ(gruppo, 5);

    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDCANCEL);
    DocumentoFilo e;
    e.doc.avvisaErroriLettura = true;
    // Step1 closes the empty Step0 and raises the question. Cancel ends the reading there, so the
    // equally empty Step1 asks nothing and the count stays at 1, while LeggiDisegno still returns
    // true.
    EXPECT_TRUE(LeggiTestoFilo(e.doc, "[EROSIONE]\nStep0=2,1,Vuoto\nStep1=2,1,Vuoto\nStep2=-1\n[SUOLE]\nTolleranza = 9\n[FINE]\n"));
    EXPECT_EQ(messaggi.Testi().size(), 1u);
    // Reading stopped: the section after it was not read.
    EXPECT_NE(e.doc.datiSuole.tolleranza, 9);
}

TEST(SezioneErosione, SezioneSeguente)
{
    // A section right after ours is still read.
    DocumentoFilo d;
    // There is no Step1=-1 here: the title [SUOLE] has to end the steps without being swallowed,
    // or its Tolleranza would be lost.
    ASSERT_TRUE(LeggiTestoFilo(d.doc, "[EROSIONE]\nStep0=2,1,Vai\n    EnteXY=10,1,2,0,16777216,7,-2\n"
                                      "[SUOLE]\nTolleranza = 9\n[FINE]\n"));
    EXPECT_EQ(SequenzaDi(d.doc)->passi.GetSize(), 1);
    EXPECT_EQ(d.doc.datiSuole.tolleranza, 9);
}

TEST(SezioneErosione, LettoreMutato)
{
    MacchinaNellaTabella("Agie 1");
    std::string base;
    {
        DocumentoFilo a;
        RiempiSequenza(a);
        base = ScriviDisegnoFilo(a.doc, "base.qdx");
    }
    RegoleMutazione regole;
    // Fragments for the mutations: keys out of place, a negative index, the largest int, bare
    // separators, an early end of section.
    regole.pezzi = {"Step3=", "SubStep=4,", "SubEnteXY=", "SubEnteUV=-3", "EnteXY=", "(", "Lavorazione=x\n", ",",
                    "\n", "-1", "2147483647", "[FINE]\n", "Window=1,2\n", "Layer=1,99,-5\n"};
    regole.massimaSequenza = 12;
    // mt19937 gives the same numbers for the same seed, so a failing round can be repeated.
    std::mt19937 caso(SemeFuzz(1811));
    const int giri = GiriFuzz(120);
    for (int g = 0; g < giri; ++g) {
        DocumentoFilo d;
        const CString p = PercorsoTest("mutato.qdx");
        ScriviFile(p, MutaTesto(base, caso, regole));
        // The result is not checked, since a mutated file may be refused. The test asks only that
        // the read comes back and that the sequence it leaves, if there is one, can be written.
        d.doc.LeggiDisegno(p);
        if (CDialogoSequenzaFilo* s = SequenzaDi(d.doc)) {
            // What was read writes again.
            CScrittoreTesto f;
            ASSERT_TRUE(f.Apri(PercorsoTest("riscritto.txt")));
            s->ScriviSezione(f);
            ASSERT_TRUE(f.Chiudi());
        }
    }
}
