/*
 * Checks that dimensions follow a scaled copy by multiplying the scale of their measures.
 * RegistraQuote installs a function in the shared EntiComposti table; the first test calls it
 * directly, and the second, compiled under QUOTA_CON_OPERAZIONI, goes through a document's
 * repeated copy. The two functions before the tests create and destroy the Qt application.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>

#include "AmbienteQuote.h"
#include "dimensions/CQuota.h"
#include "dimensions/Registra.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CSegmento.h"

// argc is taken by reference because QGuiApplication keeps referring to it for as long as it
// lives.
void* CreaApplicazioneTest(int& argc, char** argv) { return new QGuiApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QGuiApplication*>(a); }

TEST(ScalaQuote, RegistraQuoteImpostaLaScalaDelloStile)
{
    ImpostaCartelleQuote();
    MessaggiRegistrati messaggi;
    // The table is shared by the whole process; clearing the entry shows that RegistraQuote is
    // what fills it.
    EntiComposti().scalaStileQuota = nullptr;
    RegistraQuote();
    ASSERT_TRUE(EntiComposti().scalaStileQuota);

    // Anything that is not a dimension, and factors that are not a scale, are left alone.
    CSegmento s(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0));
    EntiComposti().scalaStileQuota(&s, 2);
    EntiComposti().scalaStileQuota(nullptr, 2);
    CQuota q;
    q.stile.scalaMisure = 1.5;
    for (double f : {0.0, -2.0, std::nan("")}) EntiComposti().scalaStileQuota(&q, f);
    EXPECT_EQ(q.stile.scalaMisure, 1.5);
#ifdef QUOTA_CON_OPERAZIONI
    EntiComposti().scalaStileQuota(&q, 2);
    EXPECT_DOUBLE_EQ(q.stile.scalaMisure, 3.0);
    EXPECT_EQ(q.stile.decimali, 3);
    EXPECT_EQ(q.stile.nome, "[blank]");
#endif
}

#ifdef QUOTA_CON_OPERAZIONI
TEST(ScalaQuote, CopiaRipetutaScalataMoltiplicaLaScalaDelleMisure)
{
    ImpostaCartelleQuote();
    MessaggiRegistrati messaggi;
    RegistraQuote();
    CVantrelDoc doc(false, false, false, false, false, false);
    doc.DeleteContents();
    doc.livelli.Add(new CLivello(0, "L0", 0, 1, 0, 139));
    doc.livelloCorrente = doc.livelli[0];
    auto* q = new CQuota;
    q->tipo = QUOTA_LINEARE | QUOTA_ALLINEATA;
    q->AggiungiMembro(new CSegmento(CPuntoXYZ(0, 4), CPuntoXYZ(10, 4)), MEMBRO_PRINCIPALE);
    q->testi.AggiungiTesto(5, 4, 0, 4, 10, 4, 0, 0, 10, "10");
    q->Ricalcola();
    ASSERT_TRUE(doc.AggiungiEnte(q));
    // Highlighting puts the dimension in the selection on which TrasformaSelezione works.
    q->Evidenzia(true);
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaScalaTrasformazione(&t, 2, 2);
    // The change runs between New and Close of the undo record.
    doc.annulla.New(&doc, nullptr);
    EXPECT_EQ(doc.TrasformaSelezione(2, t, true, false, false, nullptr, true), 2);
    doc.annulla.Close();
    std::vector<double> scale;
    for (INT_PTR i = 0; i < doc.livelli[0]->enti.GetSize(); ++i) {
        auto* e = dynamic_cast<CQuota*>(doc.livelli[0]->enti[i]);
        if (e && !e->Cancellato()) scale.push_back(e->stile.scalaMisure);
    }
    // The factor builds up from copy to copy: the original stays at 1, the first copy has 2 and
    // the second 2 times 2.
    EXPECT_EQ(scale, (std::vector<double>{1.0, 2.0, 4.0}));
}
#endif
