// LinuxCNC's rs274 as the peer of the programs written: a CLF text translated to ISO code (rapid
// G0, line G1, arc G2/G3 with its centre as I, J) or ISO code as it is, run in batch mode.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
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
    // rs274 truncates and maps its tool table in $HOME/.tool.mmap at every start: runs side by side
    // (other test programs) sharing one home break each other, so each gets the test's own folder.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("HOME", QString::fromLocal8Bit(CartellaTest().GetString()));
    p.setProcessEnvironment(ambiente);
    p.start(programma, {"-g", percorso});
    if (!p.waitForFinished(60000)) return esito;
    esito.codice = p.exitCode();
    esito.uscita = p.readAll().toStdString();
    return esito;
}

#define SALTA_SENZA_RS274()                                                                       \
    if (QStandardPaths::findExecutable("rs274").isEmpty())                                       \
    GTEST_SKIP() << "rs274 missing (scripts/deps installs linuxcnc-uspace): the peer check did not run"

// One move of a program as rs274 reads it back, ending at (x, y): a rapid, a line, or an arc about
// (cx, cy) turning counter-clockwise (verso 1) or clockwise (-1).
struct MotoRs274
{
    enum Tipo { Rapido, Linea, Arco };
    Tipo tipo = Rapido;
    double x = 0, y = 0, cx = 0, cy = 0;
    int verso = 0;
};

// The moves of rs274's canonical output in their order: STRAIGHT_TRAVERSE, STRAIGHT_FEED and
// ARC_FEED (end X, end Y, centre X, centre Y, turn). Numbers are read without the C locale's help,
// so a test that sets a comma locale reads them the same.
inline std::vector<MotoRs274> MotiRs274(const std::string& uscita)
{
    std::vector<MotoRs274> moti;
    std::istringstream righe(uscita);
    std::string riga;
    while (std::getline(righe, riga)) {
        MotoRs274 m;
        size_t p = std::string::npos;
        int campi = 0;
        for (const auto& [nome, tipo, n] : {std::tuple{"STRAIGHT_TRAVERSE(", MotoRs274::Rapido, 2},
                                            std::tuple{"STRAIGHT_FEED(", MotoRs274::Linea, 2},
                                            std::tuple{"ARC_FEED(", MotoRs274::Arco, 5}}) {
            const size_t q = riga.find(nome);
            if (q == std::string::npos) continue;
            p = q + std::char_traits<char>::length(nome);
            m.tipo = tipo;
            campi = n;
        }
        if (p == std::string::npos) continue;
        double v[5] = {};
        const char* c = riga.data() + p;
        const char* fine = riga.data() + riga.size();
        for (int i = 0; i < campi; ++i) {
            while (c < fine && (*c == ' ' || *c == ',')) ++c;
            const auto esito = std::from_chars(c, fine, v[i]);
            if (esito.ec != std::errc()) break;
            c = esito.ptr;
        }
        m.x = v[0];
        m.y = v[1];
        if (m.tipo == MotoRs274::Arco) {
            m.cx = v[2];
            m.cy = v[3];
            m.verso = v[4] < 0 ? -1 : 1;
        }
        moti.push_back(m);
    }
    return moti;
}

// The moves of a CLF text as rs274 reads them; empty where rs274 is missing or refuses the text
// (the failure is recorded).
inline std::vector<MotoRs274> MotiCLFDaRs274(const std::string& clf)
{
    const EsitoRs274 e = EseguiRs274(TraduciInIsoPerProva(clf));
    if (e.codice < 0) return {};
    EXPECT_EQ(e.codice, 0) << e.uscita;
    return e.codice == 0 ? MotiRs274(e.uscita) : std::vector<MotoRs274>{};
}

// The length of a move that starts at (x0, y0).
inline double LunghezzaMotoRs274(const MotoRs274& m, double x0, double y0)
{
    if (m.tipo != MotoRs274::Arco) return std::hypot(m.x - x0, m.y - y0);
    const double r = std::hypot(x0 - m.cx, y0 - m.cy);
    double a = std::atan2(m.y - m.cy, m.x - m.cx) - std::atan2(y0 - m.cy, x0 - m.cx);
    if (m.verso < 0) a = -a;
    while (a <= 1e-9) a += 2 * M_PI;
    return r * a;
}

// A piece of the drawing a program must cut: a segment from (x1, y1) to (x2, y2), or an arc about
// (cx, cy) of radius r (negative: clockwise) from angle a1 to a2 (equal: the whole circle).
struct TrattoDisegno
{
    bool arco = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;
};

inline TrattoDisegno SegmentoDisegnato(double x1, double y1, double x2, double y2)
{
    TrattoDisegno t;
    t.x1 = x1;
    t.y1 = y1;
    t.x2 = x2;
    t.y2 = y2;
    return t;
}

inline TrattoDisegno ArcoDisegnato(double cx, double cy, double r, double a1, double a2)
{
    TrattoDisegno t;
    t.arco = true;
    t.cx = cx;
    t.cy = cy;
    t.r = r;
    t.a1 = a1;
    t.a2 = a2;
    return t;
}

// The angle swept from a1 to a2 in the arc's own turn, in (0, 2 pi]: the whole circle when equal.
inline double AmpiezzaTratto(const TrattoDisegno& t)
{
    double a = t.r < 0 ? t.a1 - t.a2 : t.a2 - t.a1;
    a = std::fmod(a, 2 * M_PI);
    if (a <= 1e-9) a += 2 * M_PI;
    return a;
}

inline double LunghezzaTratto(const TrattoDisegno& t)
{
    return t.arco ? std::fabs(t.r) * AmpiezzaTratto(t) : std::hypot(t.x2 - t.x1, t.y2 - t.y1);
}

// Whether the point lies on the drawn piece (an arc: on its circle, within its sweep).
inline bool PuntoSulTratto(double x, double y, const TrattoDisegno& t, double tolleranza)
{
    if (t.arco) {
        if (std::fabs(std::hypot(x - t.cx, y - t.cy) - std::fabs(t.r)) > tolleranza) return false;
        double a = std::atan2(y - t.cy, x - t.cx) - t.a1;
        if (t.r < 0) a = -a;
        a = std::fmod(a, 2 * M_PI);
        if (a < 0) a += 2 * M_PI;
        const double margine = tolleranza / std::fabs(t.r);
        return a <= AmpiezzaTratto(t) + margine || a >= 2 * M_PI - margine;
    }
    const double dx = t.x2 - t.x1, dy = t.y2 - t.y1;
    const double l2 = dx * dx + dy * dy;
    const double k = l2 > 0 ? std::clamp(((x - t.x1) * dx + (y - t.y1) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (t.x1 + k * dx), y - (t.y1 + k * dy)) <= tolleranza;
}

// Whether the move from (x0, y0) runs along the drawn piece: a line on a segment, an arc about the
// drawn arc's centre with its radius, its ends and its middle on it.
inline bool MotoSulTratto(const MotoRs274& m, double x0, double y0, const TrattoDisegno& t, double tolleranza)
{
    if (m.tipo == MotoRs274::Rapido || (m.tipo == MotoRs274::Arco) != t.arco) return false;
    double xm = (x0 + m.x) / 2, ym = (y0 + m.y) / 2;
    if (t.arco) {
        if (std::hypot(m.cx - t.cx, m.cy - t.cy) > tolleranza) return false;
        const double r = std::hypot(x0 - m.cx, y0 - m.cy);
        double a = std::atan2(y0 - m.cy, x0 - m.cx) + m.verso * LunghezzaMotoRs274(m, x0, y0) / (2 * r);
        xm = m.cx + r * std::cos(a);
        ym = m.cy + r * std::sin(a);
    }
    return PuntoSulTratto(x0, y0, t, tolleranza) && PuntoSulTratto(m.x, m.y, t, tolleranza) &&
           PuntoSulTratto(xm, ym, t, tolleranza);
}

// The program cuts the drawing: every cutting move lies along a drawn piece, and the cut length is
// the drawn length (no piece left out, none cut twice). The moves start at the origin.
inline void ControllaTaglioSulDisegno(const std::vector<MotoRs274>& moti, const std::vector<TrattoDisegno>& tratti,
                                      double tolleranza = 1e-3)
{
    ASSERT_FALSE(moti.empty());
    double x = 0, y = 0, tagliato = 0, disegnato = 0;
    for (const TrattoDisegno& t : tratti) disegnato += LunghezzaTratto(t);
    for (size_t i = 0; i < moti.size(); ++i) {
        const MotoRs274& m = moti[i];
        if (m.tipo != MotoRs274::Rapido) {
            bool trovato = false;
            for (const TrattoDisegno& t : tratti) trovato = trovato || MotoSulTratto(m, x, y, t, tolleranza);
            EXPECT_TRUE(trovato) << "move " << i << " from (" << x << ", " << y << ") to (" << m.x << ", " << m.y
                                 << ") lies on nothing drawn";
            tagliato += LunghezzaMotoRs274(m, x, y);
        }
        x = m.x;
        y = m.y;
    }
    EXPECT_NEAR(tagliato, disegnato, tolleranza * static_cast<double>(moti.size()));
}
