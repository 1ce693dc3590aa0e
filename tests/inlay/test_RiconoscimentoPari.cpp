// The recognition against an independent peer: seeded drawings of crossing segments, cleaned and
// split by the recognition itself (0x100), must give the faces shapely's polygonize finds: as many,
// with the same outer areas and the same number of holes. Skipped without python3-shapely.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AmbienteIntarsio.h"

namespace {
// Draws twelve seeded sets of segments and compares two lists of faces for each. One list comes
// from a Python script written from the segments and run through a pipe, the other from the closed
// profiles found in a document holding the same segments. Both are brought to sorted pairs of
// outer area and hole count, so they can be compared index by index whatever order each side finds
// its faces in.
class RiconoscimentoPari : public AmbienteIntarsio
{
};

constexpr const char* kPythonIntarsio = "/usr/bin/python3";

// Runs a script of ours (no outside text in the command) and gives back what it printed.
bool EseguiPythonIntarsio(const std::string& script, std::string& uscita)
{
    const CString file = PercorsoTest("poligoni.py");
    ScriviFile(file, script);
    const std::string comando = std::string(kPythonIntarsio) + " '" + file.GetString() + "' 2>&1";
    FILE* p = popen(comando.c_str(), "r");
    if (!p) return false;
    char blocco[4096];
    size_t n;
    uscita.clear();
    while ((n = std::fread(blocco, 1, sizeof blocco, p)) > 0) uscita.append(blocco, n);
    // The pipe is read to its end before pclose waits for the exit status. A missing interpreter
    // or a failed import ends non-zero and gives false, which the test's first call turns into a
    // skip.
    return pclose(p) == 0;
}

struct Segmento
{
    double x1, y1, x2, y2;
};

// (outer area, holes) of every face, sorted.
using Facce = std::vector<std::pair<double, int>>;

bool FaccePari(const std::vector<Segmento>& segmenti, Facce& facce)
{
    std::ostringstream script;
    // Seventeen significant digits carry a double through text unchanged, so both sides work on
    // the same coordinates.
    script.precision(17);
    script << "from shapely.geometry import LineString, Polygon\n"
              "from shapely.ops import unary_union, polygonize\n"
              "linee = [\n";
    for (const Segmento& s : segmenti)
        script << "  LineString([(" << s.x1 << "," << s.y1 << "),(" << s.x2 << "," << s.y2 << ")]),\n";
    // polygonize needs lines already split where they cross, which unary_union does. The area is
    // that of the exterior alone, holes filled in, to match the area of a single outer profile.
    script << "]\n"
              "for p in polygonize(unary_union(linee)):\n"
              "  print('%.9f %d' % (Polygon(p.exterior).area, len(p.interiors)))\n";
    std::string uscita;
    if (!EseguiPythonIntarsio(script.str(), uscita)) return false;
    std::istringstream righe(uscita);
    double area;
    int buchi;
    facce.clear();
    while (righe >> area >> buchi) facce.push_back({area, buchi});
    std::sort(facce.begin(), facce.end());
    return true;
}
} // namespace

TEST_F(RiconoscimentoPari, FacceComePolygonize)
{
    std::string prova;
    if (!EseguiPythonIntarsio("import shapely\n", prova)) GTEST_SKIP() << "python3-shapely is not installed";
    std::mt19937 caso(20261216);
    std::uniform_real_distribution<double> coordinata(0, 100);
    auto arrotonda = [](double v) { return std::round(v * 1000) / 1000; };
    size_t tutte = 0, conBuchi = 0;
    for (int giro = 0; giro < 12; ++giro) {
        std::vector<Segmento> segmenti;
        // Rounds 0 to 8 give 4 to 12 segments, rounds 9 to 11 give 4 to 6 again.
        const int n = 4 + giro % 9;
        for (int i = 0; i < n; ++i)
            segmenti.push_back({arrotonda(coordinata(caso)), arrotonda(coordinata(caso)), arrotonda(coordinata(caso)),
                                arrotonda(coordinata(caso))});
        // Every other drawing has a frame, and a small square inside some face: islands.
        if (giro % 2) {
            // Random coordinates stay within 0 and 100, so no random segment touches this frame or
            // the small square from -8 to -6.
            segmenti.push_back({-10, -10, 110, -10});
            segmenti.push_back({110, -10, 110, 110});
            segmenti.push_back({110, 110, -10, 110});
            segmenti.push_back({-10, 110, -10, -10});
            segmenti.push_back({-8, -8, -6, -8});
            segmenti.push_back({-6, -8, -6, -6});
            segmenti.push_back({-6, -6, -8, -6});
            segmenti.push_back({-8, -6, -8, -8});
        }
        Facce attese;
        ASSERT_TRUE(FaccePari(segmenti, attese)) << giro;
        tutte += attese.size();
        for (const auto& f : attese) conBuchi += f.second > 0;

        CVantrelDoc doc;
        NuovoDocumentoIntarsio(doc);
        for (const Segmento& s : segmenti)
            doc.AggiungiEnteAlNumero(new CSegmento(CPuntoXYZ(s.x1, s.y1, 0), CPuntoXYZ(s.x2, s.y2, 0)), 1, false);
        CArrayProfili risultati;
        CVantrelDoc::trovaProfiliChiusi(&doc, INTARSIO_PULIZIA | INTARSIO_ORDINA, risultati, 0.001, 0.0015);
        Facce trovate;
        for (INT_PTR i = 0; i < risultati.GetSize(); ++i) {
            CProfilo* p = risultati[i];
            // Profiles of depth 1 are the faces; those of depth 0 count as holes of the profile
            // their Contenitore points to.
            if (p->Profondita != 1) continue;
            int buchi = 0;
            for (INT_PTR k = 0; k < risultati.GetSize(); ++k)
                if (risultati[k]->Profondita == 0 && risultati[k]->Contenitore == p) ++buchi;
            trovate.push_back({std::fabs(p->Area), buchi});
        }
        std::sort(trovate.begin(), trovate.end());
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(trovate.size(), attese.size()) << giro;
        for (size_t k = 0; k < attese.size(); ++k) {
            // The tolerance grows with the area: about 0.0144 for the frame's 14400, about 1e-6
            // for a tiny face.
            EXPECT_NEAR(trovate[k].first, attese[k].first, 1e-6 * (1 + attese[k].first)) << giro << " " << k;
            EXPECT_EQ(trovate[k].second, attese[k].second) << giro << " " << k;
        }
        // Freed only now, since the hole count compares Contenitore pointers across the whole
        // list.
        for (INT_PTR i = 0; i < risultati.GetSize(); ++i) {
            risultati[i]->EliminaEnti();
            delete risultati[i];
        }
        EXPECT_TRUE(messaggi.Mostrati().empty()) << giro;
    }
    // The drawings are no trivial ones.
    EXPECT_GT(tutte, 20u);
    // The six odd rounds each give at least one: the face inside the frame has the small square as
    // a hole.
    EXPECT_GE(conBuchi, 6u);
}
