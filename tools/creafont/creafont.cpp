// Makes the program's stroke fonts from an installed TrueType face, by the program's own
// conversion: creafont FACE TARGET [FORM] with FORM "linea" (centre line, the default) or "contorno".
#include <cstdio>
#include <cstring>

#include "platform/core/Hooks.h"
#include "platform/gdi/ApplicazioneGrafica.h"
#include "text/import/ConversioneTTF.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: creafont FACE TARGET [linea|contorno]\n");
        return 2;
    }
    CApplicazioneGrafica applicazione(argc, argv);
    // Engine failures are reported on stderr and the character's outline is kept.
    ImpostaGestoreMessaggi([](const RichiestaMessaggio& m) {
        std::fprintf(stderr, "creafont: %s\n", static_cast<const char*>(m.testo));
        return RispostaPredefinita(m.tipo);
    });
    const bool contorno = argc > 3 && std::strcmp(argv[3], "contorno") == 0;
    CConversioneTTF conversione;
    conversione.lineaCentrale = true;
    const bool fatto = conversione.Converti(argv[1], argv[2], SPAZIATURA_PROPORZIONALE, 0.0, 32, 255, 0.05,
                                            contorno ? 0.0 : 0.001, false, false, contorno);
    if (!fatto) std::fprintf(stderr, "creafont: %s not written (%d)\n", argv[2], conversione.motivoFallimento);
    return fatto ? 0 : 1;
}
