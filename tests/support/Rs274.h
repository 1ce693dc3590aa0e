// LinuxCNC's rs274 as the peer of the programs written: a CLF text translated to ISO code (rapid
// G0, line G1, arc G2/G3 with its centre as I, J) or ISO code as it is, run in batch mode.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Messaggi.h"

// The CLF text as ISO code. With the torch (torcia), the program's compensation "4,OFFSET" becomes
// the machine's own for a torch of that radius (G41.1/G42.1, G40), and each cut definition a comment
// rs274 hands on: "(taglio)" cutting, "(marcatura)" marking, "(fermo)" off; the other records without
// motion are left out.
inline std::string TraduciInIsoConTorcia(const std::string& clf, bool torcia, double raggio)
{
    std::ostringstream iso;
    iso << "G21 G17 G90 G40 F1000\n";
    std::istringstream righe(clf);
    std::string riga;
    double x = 0, y = 0;
    while (std::getline(righe, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        std::vector<std::string> campi;
        std::stringstream s(riga);
        std::string c;
        while (std::getline(s, c, ',')) campi.push_back(c);
        if (campi.size() < 2) continue;
        if (torcia && campi[0] == "4" && campi.size() >= 3) {
            char testo[80];
            if (campi[2] == "OFF") iso << "G40\n";
            else if (raggio > 0) {
                std::snprintf(testo, sizeof testo, "%s D%.6f\n", campi[2] == "LFT" ? "G41.1" : "G42.1", 2 * raggio);
                iso << testo;
            }
            continue;
        }
        if (torcia && campi[0] == "13" && campi.size() >= 4) {
            if (campi[2] == "OFF") iso << "(fermo)\n";
            else if (campi[2] == "ON" && campi[3] == "0" && campi.size() == 4) iso << "(marcatura)\n";
            else iso << "(taglio)\n";
            continue;
        }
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

// The CLF text as ISO code; the records without motion are left out.
inline std::string TraduciInIsoPerProva(const std::string& clf) { return TraduciInIsoConTorcia(clf, false, 0); }

struct EsitoRs274
{
    int codice = -1;
    std::string uscita;
};

inline EsitoRs274 EseguiRs274(const std::string& iso)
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
