// Writes the program's narrow arrow drawing ("Freccia Stretta.qdx"), the arrow block of the
// dimension styles and the pattern of the hide's direction areas: creafreccia TARGET.
// The tip is at the origin and the arrow points along -x, one unit long: a dimension turns it by
// its arrow angle and scales it by the arrow height; a direction area's hatch turns it by the
// direction + 180 degrees, so that it points the asked way.
#include <cstdio>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: creafreccia TARGET\n");
        return 2;
    }
    ImpostaGestoreMessaggi([](const RichiestaMessaggio& m) {
        std::fprintf(stderr, "creafreccia: %s\n", static_cast<const char*>(m.testo));
        return RispostaPredefinita(m.tipo);
    });
    CVantrelDoc freccia;
    freccia.disegnoModello = false;
    freccia.OnNewDocument();
    CLivello* livello = nullptr;
    for (INT_PTR i = 0; i < freccia.livelli.GetSize() && !livello; ++i)
        if (freccia.livelli[i]->numero >= 0) livello = freccia.livelli[i];
    if (!livello) return 1;
    // A closed narrow head: three times longer than wide.
    const CPuntoXYZ punta(0, 0), sopra(1, 1.0 / 6), sotto(1, -1.0 / 6);
    livello->Aggiungi(new CSegmento(punta, sopra), true);
    livello->Aggiungi(new CSegmento(sopra, sotto), true);
    livello->Aggiungi(new CSegmento(sotto, punta), true);
    if (!freccia.ScriviDisegno(argv[1], 0, true)) {
        std::fprintf(stderr, "creafreccia: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}
