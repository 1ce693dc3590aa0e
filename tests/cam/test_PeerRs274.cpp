// The golden cutting programs checked by a real interpreter: each translated to ISO code (rapid
// G0, line G1, arc G2/G3 with its centre as I, J) must pass LinuxCNC's rs274 in batch mode.
#include <QDir>
#include <QFile>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SupportoCam.h"
#include "support/Rs274.h"

namespace {

TEST(PeerRs274, IProgrammiDiRiferimentoPassano)
{
    SALTA_SENZA_RS274();
    const char* dati = std::getenv("VANTREL_TEST_DATA");
    ASSERT_TRUE(dati);
    const QStringList file = QDir(QString(dati) + "/cam").entryList({"*.clf"}, QDir::Files);
    ASSERT_FALSE(file.isEmpty());
    for (const QString& nome : file) {
        SCOPED_TRACE(nome.toStdString());
        QFile f(QString(dati) + "/cam/" + nome);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string clf = f.readAll().toStdString();
        if (clf.find("1,GOTO RAP") == std::string::npos || clf.find(",CUTTING") == std::string::npos) continue;
        const EsitoRs274 e = EseguiRs274(TraduciInIsoPerProva(clf));
        EXPECT_EQ(e.codice, 0) << e.uscita;
    }
}

TEST(PeerRs274, UnArcoFuoriDalSuoCerchioVieneRifiutato)
{
    SALTA_SENZA_RS274();
    // The end lies 0.5 off the circle about (5, 0) through the start.
    const EsitoRs274 e =
        EseguiRs274(TraduciInIsoPerProva("1,GOTO RAP,0.000000,0.000000\n"
                                         "3,CIRCLE,10.500000,0.000000,5.000000,0.000000,5.000000,1,2,0.000000,0\n"));
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.uscita.find("G3 X10.500000"), std::string::npos) << e.uscita;
}

// The read-back check the golden tests lean on sees a cut off the drawing: a line 0.01 off its
// segment, an arc on the other half of its circle, a drawn piece left uncut.
TEST(PeerRs274, IlControlloSulDisegnoVedeUnTaglioFuoriPosto)
{
    SALTA_SENZA_RS274();
    const std::vector<MotoRs274> moti = MotiCLFDaRs274("1,GOTO RAP,0.000000,0.000000\n"
                                                       "2,LINE,10.000000,0.000000,0,0,0\n"
                                                       "3,CIRCLE,20.000000,0.000000,15.000000,0.000000,5.000000,1,0,0,0\n");
    ASSERT_EQ(moti.size(), 3u);
    EXPECT_EQ(moti[2].tipo, MotoRs274::Arco);
    EXPECT_EQ(moti[2].verso, 1);
    EXPECT_NEAR(moti[2].cx, 15, 1e-9);
    const TrattoDisegno segmento = SegmentoDisegnato(0, 0, 10, 0);
    const TrattoDisegno sotto = ArcoDisegnato(15, 0, 5, M_PI, 0);
    ControllaTaglioSulDisegno(moti, {segmento, sotto});
    EXPECT_NEAR(LunghezzaMotoRs274(moti[2], 10, 0), 5 * M_PI, 1e-6);

    EXPECT_NONFATAL_FAILURE(ControllaTaglioSulDisegno(moti, {SegmentoDisegnato(0, 0.01, 10, 0.01), sotto}),
                            "lies on nothing drawn");
    EXPECT_NONFATAL_FAILURE(ControllaTaglioSulDisegno(moti, {segmento, ArcoDisegnato(15, 0, 5, 0, M_PI)}),
                            "lies on nothing drawn");
    EXPECT_NONFATAL_FAILURE(ControllaTaglioSulDisegno(moti, {segmento, sotto, SegmentoDisegnato(0, 5, 0, 9)}),
                            "tagliato");
}

} // namespace
