// Tool bar resources for the bar tests: a script with its strings and a plain bitmap per bar.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <iterator>
#include <list>
#include <stdexcept>
#include <cstdlib>
#include <string>

#include "platform/resources/Risorse.h"
#include "platform/resources/TabellaRisorse.h"
#include "platform/resources/LettoreRisorse.h"

// Installs the script and, for each id given, a bitmap of that many images (of the size of the
// script's tool bar of that id, else 16 by 15 pixels) and its
// double-size form (a white diagonal in each picture); with conProgramma, on top of the
// program's own resources.
inline void InstallaRisorse(const std::string& script, std::initializer_list<std::pair<UINT, int>> bitmap,
                            bool conProgramma = false)
{
    static std::list<QByteArray> png; // the table keeps views of the data
    TabellaRisorse t;
    if (conProgramma) LeggiRisorseIncorporate(t, nullptr);
    ErroreRisorse e;
    if (!LeggiTestoRisorse("prova.rc", script, t, &e)) throw std::runtime_error(e.Testo().GetString());
    for (const auto& [id, immagini] : bitmap) {
        const ModelloToolbar* barra = t.TrovaToolbar(id);
        const int cx = barra && barra->larghezza > 0 ? barra->larghezza : 16;
        const int cy = barra && barra->altezza > 0 ? barra->altezza : 15;
        QImage img(immagini * cx, cy, QImage::Format_RGB32);
        img.fill(qRgb(0, 96, 160));
        png.emplace_back();
        QBuffer b(&png.back());
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        QImage doppia(immagini * 2 * cx, 2 * cy, QImage::Format_RGB32);
        doppia.fill(qRgb(0, 96, 160));
        for (int i = 0; i < immagini; ++i)
            for (int k = 0; k < 2 * std::min(cx, cy); ++k) doppia.setPixel(i * 2 * cx + k, k, qRgb(255, 255, 255));
        png.emplace_back();
        QBuffer b2(&png.back());
        b2.open(QIODevice::WriteOnly);
        doppia.save(&b2, "PNG");
        const QByteArray& datiDoppi = png.back();
        const QByteArray& dati = *std::prev(png.end(), 2);
        ImmagineRisorsa r;
        r.tipo = TipoImmagine::Bitmap;
        r.id.numero = id;
        r.percorso = "barra.png";
        r.dati = std::string_view(dati.constData(), static_cast<size_t>(dati.size()));
        r.dati2x = std::string_view(datiDoppi.constData(), static_cast<size_t>(datiDoppi.size()));
        if (!t.AggiungiImmagine(r)) throw std::runtime_error("bitmap");
    }
    ImpostaRisorseProgramma(std::move(t));
}

// The program's own resources back (the script embedded into the test program).
inline void RipristinaRisorse()
{
    TabellaRisorse t;
    LeggiRisorseIncorporate(t, nullptr);
    ImpostaRisorseProgramma(std::move(t));
}

// An artefact's path in the build folder, "@2x" added when the screen's scale factor is 2.
inline CString Artefatto(const char* nome)
{
    const char* scala = std::getenv("QT_SCALE_FACTOR");
    const bool doppio = scala && std::string(scala) == "2";
    return CString(VANTREL_CARTELLA_BUILD) + "/" + nome + (doppio ? "@2x.png" : ".png");
}
