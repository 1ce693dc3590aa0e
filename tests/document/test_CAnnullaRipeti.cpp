// The undo journal on its own (a recording replay routine) and through the document.
#include <gtest/gtest.h>

#include <vector>

#include "SupportoDocumento.h"
#include "document/CAnnullaRipeti.h"

namespace {
struct Chiamata
{
    int operazione;
    CObject* oggetto;
    CVantrelDoc* documento;
    int flag;
    bool operator==(const Chiamata&) const = default;
};

struct Registratore
{
    std::vector<Chiamata> chiamate;
    RichiamoAnnulla Richiamo()
    {
        return [this](int op, CObject* o, CVantrelDoc* d, int f) { chiamate.push_back({op, o, d, f}); };
    }
};

// A plain object to record.
struct Oggetto : CObject
{
};

CVantrelDoc* const DOC_A = reinterpret_cast<CVantrelDoc*>(0x1000);
CVantrelDoc* const DOC_B = reinterpret_cast<CVantrelDoc*>(0x2000);
} // namespace

TEST(CAnnullaRipeti, PassoVuotoNonLasciaTraccia)
{
    CAnnullaRipeti j;
    Oggetto a;
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.InsertNew(&a);
    j.Close();
    ASSERT_TRUE(j.Undo(nullptr));
    EXPECT_TRUE(j.CanRedo());
    // An empty step changes nothing but drops the redo tail.
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.Close();
    EXPECT_EQ(j.NumeroPassi(), 0);
    EXPECT_EQ(j.IndiceAnnulla(), -1);
    EXPECT_FALSE(j.CanRedo());
}

// A step taken back by its own maker is dropped from the redo tail; the steps before stay to undo.
TEST(CAnnullaRipeti, ScartaRipetiLasciaGliAnnullabili)
{
    CAnnullaRipeti j;
    Oggetto a, b;
    for (CObject* o : {&a, &b}) {
        ASSERT_TRUE(j.New(DOC_A, nullptr));
        j.InsertNew(o);
        j.Close();
    }
    j.ScartaRipeti();
    EXPECT_EQ(j.NumeroPassi(), 2);
    ASSERT_TRUE(j.Undo(nullptr));
    j.ScartaRipeti();
    EXPECT_FALSE(j.CanRedo());
    EXPECT_FALSE(j.Redo(nullptr));
    EXPECT_EQ(j.NumeroPassi(), 1);
    EXPECT_EQ(j.PeekUndo(), &a);
}

TEST(CAnnullaRipeti, OrdineDiRiproduzioneTraDueDocumenti)
{
    CAnnullaRipeti j;
    Oggetto a1, a2, c1, s1;
    ASSERT_TRUE(j.New(DOC_A, DOC_B));
    j.InsertNew(&a1);
    j.InsertDeleted(&c1);
    j.InsertNew(&a2);
    j.InsertReplaced(&s1);
    j.SetFlag(1);
    j.Close();
    Registratore r;
    ASSERT_TRUE(j.Undo(r.Richiamo()));
    const std::vector<Chiamata> annulla = {
        {1, &a1, DOC_A, 1}, {1, &a2, DOC_A, 1}, {0, &c1, DOC_B, 1}, {0, &s1, DOC_B, 1}};
    EXPECT_EQ(r.chiamate, annulla);
    r.chiamate.clear();
    ASSERT_TRUE(j.Redo(r.Richiamo()));
    const std::vector<Chiamata> ripeti = {
        {1, &c1, DOC_B, 1}, {0, &a1, DOC_A, 1}, {0, &a2, DOC_A, 1}, {1, &s1, DOC_A, 1}};
    EXPECT_EQ(r.chiamate, ripeti);
    EXPECT_EQ(j.IndiceRipeti(), -1);
    EXPECT_EQ(j.IndiceAnnulla(), 0);
}

TEST(CAnnullaRipeti, AggiuntoECancellatoNelloStessoPassoSiAnnullano)
{
    CAnnullaRipeti j;
    Oggetto a, b;
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.InsertNew(&a);
    j.InsertNew(&b);
    j.InsertDeleted(&a);
    j.Close();
    ASSERT_EQ(j.NumeroPassi(), 1);
    EXPECT_EQ(j.Passo(0)->aggiunti.GetSize(), 1);
    EXPECT_EQ(j.Passo(0)->aggiunti[0], &b);
    EXPECT_EQ(j.Passo(0)->cancellati.GetSize(), 0);
    // Compacted to nothing, the step stays.
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.InsertNew(&a);
    j.InsertDeleted(&a);
    j.Close();
    EXPECT_EQ(j.NumeroPassi(), 2);
    Registratore r;
    ASSERT_TRUE(j.Undo(r.Richiamo()));
    EXPECT_TRUE(r.chiamate.empty());
}

TEST(CAnnullaRipeti, LimiteDeiPassi)
{
    CAnnullaRipeti j;
    std::vector<Oggetto> oggetti(103);
    for (Oggetto& o : oggetti) {
        ASSERT_TRUE(j.New(DOC_A, nullptr));
        j.InsertNew(&o);
        j.Close();
    }
    EXPECT_EQ(j.NumeroPassi(), 102);
    Registratore r;
    int annullati = 0;
    while (j.Undo(r.Richiamo())) ++annullati;
    EXPECT_EQ(annullati, 102);
    // The first command is the one that can no longer be undone.
    EXPECT_EQ(r.chiamate.back().oggetto, &oggetti[1]);
}

TEST(CAnnullaRipeti, RipetiAvanzaERegistrazioneSpenta)
{
    CAnnullaRipeti j;
    Oggetto a, b, c;
    for (CObject* o : {&a, &b, &c}) {
        j.New(DOC_A, nullptr);
        j.InsertNew(o);
        j.Close();
    }
    j.Undo(nullptr);
    j.Undo(nullptr);
    EXPECT_EQ(j.IndiceRipeti(), 1);
    j.Redo(nullptr);
    EXPECT_EQ(j.IndiceRipeti(), 2);
    j.Redo(nullptr);
    EXPECT_EQ(j.IndiceRipeti(), -1);
    j.Undo(nullptr);

    // Peeking gives the first object the step added.
    EXPECT_EQ(j.PeekUndo(), &b);
    EXPECT_EQ(j.PeekRedo(), &c);

    const bool prima = j.Suspend();
    EXPECT_TRUE(prima);
    EXPECT_FALSE(j.Undo(nullptr));
    EXPECT_FALSE(j.Redo(nullptr));
    EXPECT_EQ(j.PeekUndo(), nullptr);
    EXPECT_EQ(j.PeekRedo(), nullptr);
    // The menu commands follow the indexes alone.
    EXPECT_TRUE(j.CanUndo());
    EXPECT_TRUE(j.CanRedo());
    EXPECT_FALSE(j.New(DOC_A, nullptr));
    EXPECT_FALSE(j.SetEnabled(prima));
    EXPECT_TRUE(j.SetEnabled(true));
    EXPECT_EQ(j.PeekUndo(), &b);
    // Recording outside a step fails.
    EXPECT_FALSE(j.InsertNew(&a));
    // A new command drops what could have been redone.
    j.New(DOC_A, nullptr);
    j.InsertNew(&a);
    j.Close();
    EXPECT_FALSE(j.CanRedo());
    EXPECT_EQ(j.NumeroPassi(), 3);
}

TEST(CAnnullaRipeti, SecondoNewLasciaApertoIlPrimo)
{
    CAnnullaRipeti j;
    Oggetto a, b, c;
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.InsertNew(&a);
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    EXPECT_TRUE(j.PassoVuoto());
    j.InsertNew(&b);
    j.Close();
    EXPECT_FALSE(j.IsOpen());
    // The first step keeps its record; the second one got the later ones.
    ASSERT_EQ(j.NumeroPassi(), 2);
    EXPECT_EQ(j.Passo(0)->aggiunti.GetSize(), 1);
    EXPECT_EQ(j.Passo(1)->aggiunti[0], &b);
    // Closed, nothing more is recorded until a step opens.
    EXPECT_FALSE(j.InsertNew(&c));
    Registratore r;
    ASSERT_TRUE(j.Undo(r.Richiamo()));
    ASSERT_TRUE(j.Undo(r.Richiamo()));
    const std::vector<Chiamata> attese = {{1, &b, DOC_A, 0}, {1, &a, DOC_A, 0}};
    EXPECT_EQ(r.chiamate, attese);
}

TEST(CAnnullaRipeti, FlagEPeekFuoriDaUnPasso)
{
    CAnnullaRipeti j;
    Oggetto a, b;
    EXPECT_FALSE(j.SetFlag(1));
    EXPECT_EQ(j.PeekUndo(), nullptr);
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    EXPECT_TRUE(j.SetFlag(1));
    // A step that only erased has no first added object.
    j.InsertDeleted(&a);
    j.Close();
    EXPECT_FALSE(j.SetFlag(0));
    EXPECT_EQ(j.Passo(0)->flag, 1);
    EXPECT_TRUE(j.CanUndo());
    EXPECT_EQ(j.PeekUndo(), nullptr);
    ASSERT_TRUE(j.New(DOC_A, nullptr));
    j.InsertDeleted(&a);
    j.InsertNew(&b);
    j.InsertNew(&a);
    j.Suspend();
    EXPECT_FALSE(j.SetFlag(1));
    j.SetEnabled(true);
    j.Close();
    EXPECT_EQ(j.PeekUndo(), &b);
    EXPECT_EQ(j.Passo(1)->flag, 0);
}

TEST(CAnnullaRipeti, IPassiNonRilascianoEntiNeLivelli)
{
    std::vector<CObject*> rilasciati;
    auto vecchio = ImpostaRilascioOggettiAnnulla([&](CObArray& lista, bool) {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) rilasciati.push_back(lista[i]);
    });
    {
        CVantrelDoc doc;
        PreparaLivelli(doc, 2);
        Oggetto istantanea;
        for (int i = 0; i < 105; ++i) {
            doc.annulla.New(&doc, nullptr);
            doc.AggiungiEnte(new CSegmento(0, 0, 0, i + 1, 0, 0));
            doc.annulla.InsertDeleted(doc.livelli[1]);
            doc.annulla.InsertReplaced(&istantanea);
            doc.annulla.Close();
        }
        // The steps dropped at the limit leave the object to the steps that still record it.
        EXPECT_TRUE(rilasciati.empty());
        doc.annulla.Clear();
        // Every entity is still there and alive: the journal freed none. The object goes once,
        // with its last record.
        EXPECT_EQ(doc.livelli[0]->enti.GetSize(), 105);
        for (CObject* o : rilasciati) EXPECT_EQ(o, &istantanea);
        EXPECT_EQ(rilasciati.size(), 1u);
        rilasciati.clear();
    }
    ImpostaRilascioOggettiAnnulla(vecchio);
}
