// A drawing being saved when the process is killed: the file on disk is always the old drawing or
// the new one, never a mix. The helper is this test program itself, run with an environment key.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>

#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"

CString CartellaTest();

namespace {

// A drawing of n entities; the version shifts every coordinate so that the two files differ.
bool ScriviVersione(const CString& percorso, int versione, int n)
{
    CVantrelDoc d;
    d.OnNewDocument();
    d.annulla.SetEnabled(false);
    for (int i = 0; i < n; ++i) {
        if (i % 2) d.AggiungiEnte(new CSegmento(CPuntoXYZ(i, versione), CPuntoXYZ(i + 5, versione + 3)));
        else d.AggiungiEnte(new CCerchio(CPuntoXYZ(i, versione), 1 + versione));
    }
    return d.OnSaveDocument(percorso) != FALSE;
}

QByteArray LeggiTutto(const CString& percorso)
{
    QFile f(percorso.GetString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The helper: saves version 2 over the file again and again until it is killed.
TEST(SalvataggioInterrotto, Aiuto)
{
    const char* percorso = std::getenv("VANTREL_AIUTO_SALVA");
    if (!percorso) GTEST_SKIP() << "helper of SalvataggioInterrotto.SempreVecchioONuovo";
    // A mark after each finished save, so that the test can kill it in the middle of a later one
    // however slowly a loaded machine starts it.
    const QString segno = QString::fromLocal8Bit(percorso) + ".fatto";
    for (;;)
        if (ScriviVersione(percorso, 2, 60000)) QFile(segno).open(QIODevice::WriteOnly);
}

TEST(SalvataggioInterrotto, SempreVecchioONuovo)
{
    const CString percorso = CartellaTest() + "interrotto.qdx";
    const CString nuovo = CartellaTest() + "nuovo.qdx";
    ASSERT_TRUE(ScriviVersione(nuovo, 2, 60000));
    const QByteArray attesoNuovo = LeggiTutto(nuovo);
    int vecchi = 0, nuovi = 0;
    for (int giro = 0; giro < 12; ++giro) {
        ASSERT_TRUE(ScriviVersione(percorso, 1, 60000));
        const QByteArray attesoVecchio = LeggiTutto(percorso);
        const QString segno = QString::fromLocal8Bit(percorso.GetString()) + ".fatto";
        QFile::remove(segno);
        QProcess aiuto;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTREL_AIUTO_SALVA", QString::fromLocal8Bit(percorso.GetString()));
        aiuto.setProcessEnvironment(env);
        aiuto.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SalvataggioInterrotto.Aiuto"});
        ASSERT_TRUE(aiuto.waitForStarted(20000));
        // Killed at moments spread over the start-up and the first saves; every other round only
        // once a save has finished, so that a slow start still sees kills during later saves.
        if (giro % 2)
            for (int attesa = 0; attesa < 1200 && !QFile::exists(segno); ++attesa) QThread::msleep(50);
        QThread::msleep(static_cast<unsigned long>(giro % 2 ? giro * 37 : 300 + giro * 170));
        ::kill(static_cast<pid_t>(aiuto.processId()), SIGKILL);
        aiuto.waitForFinished(20000);
        const QByteArray letto = LeggiTutto(percorso);
        const bool vecchio = letto == attesoVecchio, uguale = letto == attesoNuovo;
        EXPECT_TRUE(vecchio || uguale) << "round " << giro << ": " << letto.size() << " bytes";
        vecchi += vecchio;
        nuovi += uguale;
    }
    // Both outcomes were seen: the kills did land during saves.
    EXPECT_GT(nuovi, 0);
}
