#include "blocks/hatch/RegistraCampiture.h"

#include <memory>
#include <new>

#include "blocks/hatch/CCampitura.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/RegistroFormato.h"

namespace {

// Boundary tolerance of the filled areas of imported metafiles.
constexpr double TOLLERANZA_AREA_METAFILE = 0.001;

bool AggiungiAreaPiena(CVantrelDoc* documento, const std::vector<CEnte*>& bordo, COLORREF colore, int stile,
                       int spessore)
{
    if (!documento || bordo.empty()) return false;
    std::unique_ptr<CCampitura> h(new (std::nothrow) CCampitura);
    std::unique_ptr<CProfilo> profilo(new (std::nothrow) CProfilo);
    if (!h || !profilo) return false;
    h->ImpostaInInserimento(true);
    h->stileCampitura.tipoCampitura = CAMPITURA_PIENA;
    // No sub-programs: the cutting-program writer leaves the area out.
    h->conSottoprogrammi = false;
    h->ImpostaColore(colore);
    h->ImpostaStile(stile);
    h->ImpostaSpessore(spessore);
    for (CEnte* e : bordo)
        if (CEnte* copia = e ? e->Clona() : nullptr) profilo->Add(copia);
    h->tolleranzaChiusura = TOLLERANZA_AREA_METAFILE;
    // The members come in the order they were drawn; the chain puts them end to end.
    profilo->Concatena(nullptr, TOLLERANZA_AREA_METAFILE);
    profilo->Ricalcola(TOLLERANZA_AREA_METAFILE);
    h->contorni.Add(profilo.release());
    h->AnnidaProfili();
    h->Calcola();
    h->Ricalcola();
    CCampitura* aggiunta = h.release();
    if (!documento->AggiungiEnteConAttributi(aggiunta)) return false;
    aggiunta->ImpostaInInserimento(false);
    return true;
}

} // namespace

void RegistraCampiture()
{
    EntiComposti().tipoRiempimento = [](const CEnte* e) {
        const auto* h = dynamic_cast<const CCampitura*>(e);
        return h ? static_cast<int>(h->stileCampitura.tipoCampitura) : -1;
    };
    EntiComposti().aggiungiAreaPiena = AggiungiAreaPiena;
    // Registering twice keeps the first reader, which is this one.
    RegistraLettoreRecord(11, LeggiRecordCampitura);
}
