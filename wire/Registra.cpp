#include "wire/Registra.h"

#include "document/format/RegistroFormato.h"
#include "wire/CDialogoSequenzaFilo.h"

void RegistraFilo()
{
    RegistraSezione(SezioneFile::Erosione, LeggiSezioneErosioneFile, ScriviSezioneErosioneFile);
}
