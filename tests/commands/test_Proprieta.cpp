// Random events through the views: the engine's invariants hold after each, nothing stays drawn
// where the engine draws nothing, and undoing and redoing everything gives the drawings back.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "ComandiProva.h"

namespace {

// Sends seeded random events to three views of two drawings and checks the engine's state after
// each one. FileNativo saves a drawing and returns the file's bytes, so two states of a drawing
// compare as strings. For each seed the first drawing is saved before the events and after them;
// undoing until nothing is left must give the first text, and redoing everything the second. That
// only works because the undo list is cleared after the initial segments are added and stays below
// its limit.
std::string FileNativo(CVantrelDoc* d, const std::string& percorso)
{
    EXPECT_TRUE(d->ScriviDisegno(percorso.c_str(), 0, true));
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int Vivi(CVantrelDoc* d) { return EntiVivi(d); }

} // namespace

TEST(Proprieta, EventiCasualiSuDueDisegni)
{
    RegistraComandiProva();
    const std::string cartella =
        (std::filesystem::temp_directory_path() / ("vantrel_proprieta_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(cartella);
    for (unsigned seme : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seme);
        // A new environment for each seed, so no command, view or drawing carries over from the
        // previous one.
        Ambiente a;
        ASSERT_NE(a.cornice, nullptr);
        VistaComandiProva* v1 = a.NuovoDisegno();
        ASSERT_NE(v1, nullptr);
        CVantrelDoc* d1 = Disegno(v1);
        // A second view of the same drawing lets the events move between views while the document
        // stays the same.
        VistaComandiProva* v1b = a.AltraVista(d1);
        VistaComandiProva* v2 = a.NuovoDisegno();
        ASSERT_TRUE(v1b && v2);
        CVantrelDoc* d2 = Disegno(v2);
        for (CVantrelDoc* d : {d1, d2}) {
            for (int i = 0; i < 6; ++i)
                d->AggiungiEnte(new CSegmento(CPuntoXYZ(20 + 50 * i, 30), CPuntoXYZ(40 + 50 * i, 250)));
            // Without this, undoing everything would also take away the six starting segments and
            // the result could not match the first save.
            d->annulla.Clear();
        }
        const std::string prima1 = FileNativo(d1, cartella + "/a0.qdx");
        std::vector<VistaComandiProva*> viste{v1, v1b, v2};
        bool chiuso = false;
        std::mt19937 caso(seme);
        // Whole coordinates, x from 10 to 389 and y from 10 to 289, the area that the starting
        // segments cross.
        auto punto = [&] { return CPuntoXYZ(10 + caso() % 380, 10 + caso() % 280); };
        CGestoreComandi& g = a.G();
        int esecuzioni1 = 0;
        for (int evento = 0; evento < 400; ++evento) {
            if (evento == 200 && !chiuso) {
                // The second drawing goes while whatever runs.
                a.Chiudi(v2);
                // v2 is the last element, so this drops just the closed view before the next draw
                // could pick it. From here on d2 is not touched either.
                viste.pop_back();
                chiuso = true;
            }
            VistaComandiProva* v = viste[caso() % viste.size()];
            const int vivi1 = Vivi(d1);
            const int passi1 = d1->annulla.NumeroPassi();
            switch (caso() % 14) {
            case 0: g.AvviaComando(ID_LINEA); break;
            case 1: g.AvviaComando(ID_PICK); break;
            case 2: g.AvviaComando(ID_PUNTO); break;
            case 3: g.AvviaComando(ID_ZOOM_AVANTI); break;
            case 4: g.AvviaComando(ID_PAN); break;
            // Shares its action with the next case, so a click comes up twice as often as any
            // other event.
            case 5:
            case 6: a.Clic(v, punto()); break;
            case 7: a.Muovi(v, punto()); break;
            case 8: a.DoppioClic(v, punto()); break;
            case 9: a.Destro(v); break;
            case 10: a.Tasto(v, VK_ESCAPE); break;
            case 11: a.Tasto(v, VK_END); break;
            case 12: a.Trascina(v, punto(), punto()); break;
            default: g.ImpostaBasePunto(caso() % 2 ? BP_CURSORE : BP_FINE_ENTE); break;
            }
            // Steps count down from PassoIniziale, and -1 means that none is left to give.
            ASSERT_LE(-1, g.IndicePasso);
            ASSERT_LE(g.IndicePasso, g.PassoIniziale);
            ASSERT_LT(g.PassoIniziale, MAX_PASSI);
            // Even with a command halfway through its steps, no undo step may stay open between
            // events.
            ASSERT_FALSE(d1->annulla.IsOpen());
            if (!chiuso) {
                ASSERT_FALSE(d2->annulla.IsOpen());
            }
            // One undo step for each execution that changed the first drawing.
            if (Vivi(d1) != vivi1) {
                ++esecuzioni1;
                ASSERT_EQ(d1->annulla.NumeroPassi(), passi1 + 1);
            } else {
                ASSERT_EQ(d1->annulla.NumeroPassi(), passi1);
            }
            // Pictures only where the engine keeps them.
            for (VistaComandiProva* w : viste)
                if (w != g.VistaAnteprima && w != g.VistaEvidenziata && w != g.VistaFinestra) {
                    ASSERT_EQ(w->SulloSchermo(), 0) << evento;
                }
            // The engine may have no document, but after the close it may not still hold the
            // second drawing.
            if (g.Documento) {
                ASSERT_TRUE(g.Documento == d1 || (!chiuso && g.Documento == d2));
            }
        }
        // At the limit the oldest steps could be gone, and undoing would no longer get back to the
        // first save.
        ASSERT_LT(esecuzioni1, CAnnullaRipeti::LIMITE_PASSI);
        // Guards against a run in which no event changed the drawing, where the undo comparison
        // would prove nothing.
        EXPECT_GT(esecuzioni1, 0);
        // A null view takes the preview away without drawing a new one, so every view must then be
        // blank.
        g.DisegnaAnteprima(nullptr, true, true);
        g.ChiudiFinestra();
        for (VistaComandiProva* w : viste) EXPECT_EQ(w->SulloSchermo(), 0);
        const std::string dopo1 = FileNativo(d1, cartella + "/a1.qdx");
        // Annulla returns false once nothing is left to undo, which ends the loop.
        while (d1->Annulla()) {
        }
        EXPECT_EQ(FileNativo(d1, cartella + "/a2.qdx"), prima1);
        while (d1->Ripristina()) {
        }
        EXPECT_EQ(FileNativo(d1, cartella + "/a3.qdx"), dopo1);
    }
    std::filesystem::remove_all(cartella);
}
