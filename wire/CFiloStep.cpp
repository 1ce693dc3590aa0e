/*
 * Gives the wire steps their common ground: the fields a clone takes over, the writing of one
 * entity's record, and start and end points that treat a point entity as its own start and end.
 */
#include "wire/CFiloStep.h"

#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CListCtrl.h"

IMPLEMENT_DYNAMIC(CFiloStep, CObject)

CFiloStep::CFiloStep() = default;

CFiloStep::~CFiloStep() = default;

// Kind, speed, state bits and extents are not taken over: they stay as the clone's own constructor
// and Ricalcola set them.
void CFiloStep::CopiaBase(const CFiloStep& da)
{
    posizione = da.posizione;
    nome = da.nome;
    lavorazione.Copia(da.lavorazione);
    origine = da.origine;
}

bool CFiloStep::ScriviEnte(CScrittoreTesto& file, const char* chiave, CEnte* ente, int livello)
{
    // A null entity counts as success with nothing written.
    if (!ente) return true;
    const int flag = ente->geometria.flag;
    ente->geometria.flag |= FLAG_GRUPPO;
    bool ok = file.ScriviTesto(chiave);
    ente->ScriviRecord(&file, livello, -1);
    // The role code stays a whole word in memory.
    ente->geometria.flag = flag;
    return ok && !file.Fallito();
}

bool EntePunto(const CEnte* e) { return e && e->Tipo() == ENTE_PUNTO; }

int RuoloEnte(const CEnte* e) { return e ? e->geometria.flag : 0; }

CPuntoXYZ InizioEnte(CEnte* e)
{
    CPuntoXYZ p;
    if (!e) return p;
    if (EntePunto(e)) e->Centro(p);
    // A circle has no ends: it runs from its parameter 0 round to it again.
    else if (!e->PuntoIniziale(p)) e->PuntoAParametro(0.0, p);
    return p;
}

CPuntoXYZ FineEnte(CEnte* e)
{
    CPuntoXYZ p;
    if (!e) return p;
    if (EntePunto(e)) e->Centro(p);
    else if (!e->PuntoFinale(p)) e->PuntoAParametro(0.0, p);
    return p;
}
