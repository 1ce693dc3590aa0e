#include "app/ServiziProgramma.h"

#include "app/Instradamento.h"
#include "construction/DatiLastra.h"
#include "document/StatoDocumento.h"
#include "integration/ComponentiEsterni.h"

std::function<int(CVantrelDoc&)>& StatoAcquisizioneDocumento()
{
    static std::function<int(CVantrelDoc&)> stato;
    return stato;
}

ServiziPelle& TracciaturaPelle()
{
    static ServiziPelle pelle;
    return pelle;
}

void RegistraServiziProgramma()
{
    // The slab's sizes go to the management component; without it (or its member) nothing is
    // sent and nothing is said, and the answer is not used.
    InvioDatiLastra() = [](const DatiLastraGestionale& d) {
        if (!g_pComponentiEsterni) return;
        double spessore = d.spessore;
        g_pComponentiEsterni->AcquisizioneMateriale("", d.ordine, d.larghezzaEsterna, d.altezzaEsterna,
                                                    d.larghezzaInterna, d.altezzaInterna, d.areaEsterna,
                                                    &spessore, d.areaInterna);
    };
    ServiziStatoDocumento& s = ServiziStato();
    s.statoAcquisizione = [](CVantrelDoc& doc) {
        return StatoAcquisizioneDocumento() ? StatoAcquisizioneDocumento()(doc) : 0;
    };
    // A paused or running acquisition is closed with its drawing.
    s.acquisizioneDaChiudere = [](CVantrelDoc& doc) {
        return StatoAcquisizioneDocumento() && StatoAcquisizioneDocumento()(doc) != 0;
    };
    s.chiudiAcquisizione = [](CVantrelDoc& doc) {
        if (FermaAcquisizioneDocumento()) FermaAcquisizioneDocumento()(doc);
    };
    s.modoPelle = [](CVantrelDoc& doc) { return TracciaturaPelle().attiva && TracciaturaPelle().attiva(doc); };
    s.salvaPuntiPelle = [](CVantrelDoc& doc, bool chiedi) {
        return TracciaturaPelle().salvaPunti && TracciaturaPelle().salvaPunti(doc, chiedi);
    };
}
