// What the tests of the inlay's programs share: pieces drawn by hand, the files read back, the
// goldens in tests/data/inlay.
#pragma once

#include <QFile>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "inlay/AmbienteIntarsio.h"

// A chain of segments through the points, each with its colour; closed back to the first.
inline CProfilo* PezzoColorato(std::initializer_list<std::pair<CPuntoXYZ, COLORREF>> vertici)
{
    auto* p = new CProfilo;
    const auto* v = vertici.begin();
    const size_t n = vertici.size();
    for (size_t i = 0; i < n; ++i) {
        auto* s = new CSegmento(v[i].first, v[(i + 1) % n].first);
        s->ImpostaColore(v[i].second);
        p->Add(s);
    }
    p->Ricalcola(0.0002);
    return p;
}

// The file's bytes ("" when missing).
inline std::string LeggiFileUscita(const CString& percorso)
{
    QFile f(QString::fromLocal8Bit(percorso.GetString()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

inline bool EsisteFileUscita(const CString& percorso) { return QFile::exists(QString::fromLocal8Bit(percorso.GetString())); }

// The golden of tests/data/inlay; with VANTREL_RIGENERA set the text is written there first.
inline std::string GoldenUscita(const char* nome, const std::string& attuale)
{
    const char* dati = std::getenv("VANTREL_TEST_DATA");
    if (!dati) return {};
    const QString percorso = QString(dati) + "/inlay/" + nome;
    if (std::getenv("VANTREL_RIGENERA")) {
        QFile f(percorso);
        if (f.open(QIODevice::WriteOnly)) f.write(attuale.data(), static_cast<qint64>(attuale.size()));
    }
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}
