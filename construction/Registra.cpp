/*
 * Assigns capture-free lambdas to the function hooks returned by EntiComposti, CostruttoreEllisse
 * and Agganci, each handing its call to a document method or to CreaEllisseScelta with some
 * arguments fixed here.
 */
#include "construction/Registra.h"

#include "blocks/CordeEllisse.h"
#include "construction/Ellissi.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "voronoi/VoronoiDisegno.h"

void RegistraCostruzioni()
{
    // One explosion, with the origin names and the copies of nested blocks renamed.
    EntiComposti().esplodiBlocco = [](CVantrelDoc* documento, CEnte* blocco, CEnte* membro) -> CEnte* {
        if (!documento) return nullptr;
        CEnte* seguito = membro;
        // The address of seguito is passed only when a member was given. It starts out equal to
        // membro, so an unchanged value after the call means there is no follower and the hook
        // returns null.
        if (!documento->EsplodiBlocco(blocco, false, false, membro ? &seguito : nullptr)) return nullptr;
        return seguito != membro ? seguito : nullptr;
    };
    CostruttoreEllisse() = [](CPuntoXYZ centro, double X, double Y, double theta, double A, double B, CArrayEnti& lista) {
        return CreaEllisseScelta(centro, X, Y, theta, A, B, lista);
    };
    EntiComposti().creaIngombro = [](CVantrelDoc* d, double) { return d->CreaIngombro(false); };
    EntiComposti().verificaFileCollegato = [](CVantrelDoc* d) { d->VerificaFileCollegato(); };
    EntiComposti().comunicaDatiLastra = [](CVantrelDoc* d) { d->ComunicaDatiLastra(); };
    Agganci().contaIntersezioni = [](CVantrelDoc& doc, double tolleranza, double lunghezzaMinima) {
        return doc.DivideIntersezioni(tolleranza, lunghezzaMinima, false, false, nullptr, nullptr, nullptr, true);
    };
}
