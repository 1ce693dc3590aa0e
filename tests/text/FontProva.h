// Small stroke fonts and glyphs written by the tests.
#pragma once

#include <string>

#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "support/File.h"
#include "text/fonts/CFileFont.h"

// Owns the entities of a list.
struct ListaEnti
{
    CArrayEnti enti;
    ~ListaEnti() { EliminaTuttiEnti(enti); }
    ListaEnti() = default;
    ListaEnti(const ListaEnti&) = delete;
    ListaEnti& operator=(const ListaEnti&) = delete;
    CEnte* operator[](INT_PTR i) const { return enti[i]; }
    INT_PTR size() const { return enti.GetSize(); }
    void Add(CEnte* e) { enti.Add(e); }
};

inline void RimuoviFile(const char* p) { std::remove(p); }

// A vertical stroke from (x, 0) to (x, h): the letter "i" of the test fonts.
inline void GlifoAsta(CArrayEnti& enti, double x, double h) { enti.Add(new CSegmento(x, 0, 0, x, h, 0)); }

// A font of the given path holding "i", "A", "B", "C", space and "1", "2", each an upright stroke
// of height h with advance a (the letters A and B have a bar too).
inline void ScriviFontProva(const char* percorso, double h = 1.0, double a = 0.8)
{
    RimuoviFile(percorso);
    CFileFont f(percorso, 0.0);
    for (int c : {'i', 'A', 'B', 'C', '1', '2', 'x', 'y'}) {
        CArrayEnti enti;
        GlifoAsta(enti, 0.1, h);
        if (c == 'A' || c == 'B') enti.Add(new CSegmento(0.1, h / 2, 0, 0.5, h / 2, 0));
        f.ScriviCarattere(c, a, &enti, nullptr, nullptr, 0.0);
        EliminaTuttiEnti(enti);
    }
    f.ScriviCarattere(' ', a, nullptr, nullptr, nullptr, 0.0);
}
