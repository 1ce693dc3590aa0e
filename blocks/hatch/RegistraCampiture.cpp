#include "blocks/hatch/RegistraCampiture.h"

#include "blocks/hatch/CCampitura.h"
#include "document/EntiComposti.h"
#include "document/format/RegistroFormato.h"

void RegistraCampiture()
{
    EntiComposti().tipoRiempimento = [](const CEnte* e) {
        const auto* h = dynamic_cast<const CCampitura*>(e);
        return h ? static_cast<int>(h->stileCampitura.tipoCampitura) : -1;
    };
    // Registering twice keeps the first reader, which is this one.
    RegistraLettoreRecord(11, LeggiRecordCampitura);
}
