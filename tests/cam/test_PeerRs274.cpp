// The golden cutting programs checked by a real interpreter: each translated to ISO code (rapid
// G0, line G1, arc G2/G3 with its centre as I, J) must pass LinuxCNC's rs274 in batch mode.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace
