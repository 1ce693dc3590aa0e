// The golden cutting programs checked by a real interpreter: each translated to ISO code (rapid
// G0, line G1, arc G2/G3 with its centre as I, J) must pass LinuxCNC's rs274 in batch mode.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SupportoCam.h"

namespace {

// The CLF text as ISO code; the records without motion are left out.
std::string TraduciInIsoPerProva(const std::string& clf)
{
    std::ostringstream iso;
    iso << "G21 G17 G90 G40 F1000\n";
    std::istringstream righe(clf);
    std::string riga;
    double x = 0, y = 0;
    while (std::getline(righe, riga)) {
        std::vector<std::string> campi;
        std::stringstream s(riga);
        std::string c;
        while (std::getline(s, c, ',')) campi.push_back(c);
        if (campi.size() < 2) continue;
        auto n = [&](size_t i) { return i < campi.size() ? std::stod(campi[i]) : 0.0; };
        if (campi[0] == "1") {
            x = n(2);
            y = n(3);
            iso << "G0 X" << campi[2] << " Y" << campi[3] << "\n";
        } else if (campi[0] == "2") {
            x = n(2);
            y = n(3);
            iso << "G1 X" << campi[2] << " Y" << campi[3] << "\n";
        } else if (campi[0] == "3") {
            char testo[200];
            std::snprintf(testo, sizeof testo, "%s X%s Y%s I%.6f J%.6f\n", n(6) < 0 ? "G2" : "G3", campi[2].c_str(),
                          campi[3].c_str(), n(4) - x, n(5) - y);
            iso << testo;
            x = n(2);
            y = n(3);
        }
    }
    iso << "M2\n";
    return iso.str();
}

struct EsitoRs274
{
    int codice = -1;
    std::string uscita;
};

EsitoRs274 EseguiRs274(const std::string& iso)
{
    EsitoRs274 esito;
    const QString programma = QStandardPaths::findExecutable("rs274");
    if (programma.isEmpty()) return esito;
    const QString percorso = QString::fromLocal8Bit(CartellaTest().GetString()) + "/prova.ngc";
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly)) return esito;
    f.write(iso.data(), static_cast<qint64>(iso.size()));
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, {"-g", percorso});
    if (!p.waitForFinished(60000)) return esito;
    esito.codice = p.exitCode();
    esito.uscita = p.readAll().toStdString();
    return esito;
}

#define SALTA_SENZA_RS274()                                                                       \
    if (QStandardPaths::findExecutable("rs274").isEmpty())                                       \
    GTEST_SKIP() << "rs274 missing (scripts/deps installs linuxcnc-uspace): the peer check did not run"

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
