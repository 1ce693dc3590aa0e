// The [INCISIONE] section of the document: written only once the drawing has been engraved.
#include "document/CVantrelDoc.h"
#include "document/format/Sezioni.h"

bool LeggiSezioneIncisioneFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    // Read into a copy: a section that fails counts as not read and leaves the settings as they were.
    CParametriIncisione letti = documento.parametriIncisione;
    if (!LeggiSezioneIncisione(file, contatore, letti)) return false;
    documento.parametriIncisione = letti;
    documento.incisioneEseguita = true;
    return true;
}

bool ScriviSezioneIncisioneFile(CVantrelDoc& documento, CScrittoreTesto* file)
{
    if (!documento.incisioneEseguita) return false;
    return ScriviSezioneIncisione(file, documento.parametriIncisione);
}
