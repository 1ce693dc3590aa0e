// A machining as a wire job cuts it: the machining's record with the job's working contours, the
// contours without the tab and the tab pieces, its passes with their paths, and the builders of
// those paths and of the program records of its passes and contours.
#pragma once

#include <memory>
#include <vector>

#include "wire/DatiFilo.h"
#include "wire/PassataFilo.h"
#include "wire/RecordCLFFilo.h"

class CScrittoreBinario;
class CScrittoreTesto;

// What a pass builder answers when a lead is asked of a contour without a segment or an arc.
constexpr int ERRORE_ATTACCO_FILO = -3;

class CEsecuzioneLavorazione : public CLavorazioneFilo
{
public:
    CEsecuzioneLavorazione() = default;
    ~CEsecuzioneLavorazione() override;
    CEsecuzioneLavorazione(const CEsecuzioneLavorazione&) = delete;
    CEsecuzioneLavorazione& operator=(const CEsecuzioneLavorazione&) = delete;

    // Name, scalar fields, contours, start holes and one job pass per pass of the source.
    void CaricaDaLavorazione(const CLavorazioneFilo& sorgente);

    int PreparaPassataManuale(int indice);
    int PreparaSgrossatura(int indice);
    int PreparaRipresa(int indice, int tipoPrecedente, int& verso);
    int PreparaFinitura(int indice, int tipoPrecedente, int& verso);
    int PreparaPassataNulla(int indice) { return 0; }
    // A new lead segment of the XY or the UV contour, or null when the contour has no segment or arc.
    CEnte* CostruisciAttacco(bool suUV, bool uscita, int tipoPassata, int verso);
    // -1, +1: the compensation side of the passes.
    int LatoCompensazione() const;

    // The sequence records of the passes of one kind (1 roughing, 2 retake, 3 finishing, 100 the
    // manual positioning) for one copy; the geometry of the first piece goes into the program.
    // 0, or the pass writer's negative answer.
    int GeneraRecord(CScrittoreBinario& file, int selettore, int ultima, int& posizione,
                     std::vector<RecordCLFFilo>& sequenza, int copiaX, int copiaY, bool stopPrimaRipresa,
                     bool stopDopoFinitura, bool& posizionato);
    // The contour block: "Prof Alto" with the XY contour and, for tapers, "Prof Basso" with the UV one.
    int ScriviProfili(CScrittoreBinario& file, int ultima, int& posizione);

    // The working contours, the contours less the tab and the tab pieces: owned, with their members.
    void EliminaContorniLavoro();
    void EliminaParti();

    bool attacchiOffset = false;
    bool divisioneProporzionale = false;
    int strategia = 0;
    CString nomeLavoro;
    std::unique_ptr<CProfilo> lavoroXY, lavoroUV;
    std::unique_ptr<CProfilo> senzaStubXY, senzaStubUV;
    std::unique_ptr<CProfilo> stubXY, stubUV;
    std::vector<std::unique_ptr<CPassataFilo>> passateLavoro;
    bool uvGuidaAttacchi = false;
    CScrittoreTesto* filePunti = nullptr;
    // No pass of its own: one manual pass of moves.
    bool manuale = false;

private:
    CProfilo* Scelto(bool uv, int tipoPassata) const;
    void RiparteDaSovrapposizione(CPassataFilo* passata, std::vector<std::unique_ptr<CProfilo>>* primeParti);
    int ChiudiConAttacchi(CPassataFilo& p, int tipoPassata, int verso);
    void ScriviIntestazione(std::vector<RecordCLFFilo>& sequenza, const CPassataFilo& p, bool copia, int selettore,
                            const CPassataFilo& geometria, int numero);
    void Infila(std::vector<RecordCLFFilo>& sequenza, const CPassataFilo& p, bool rapido);
};

// The start-hole line of the threading-points file.
void ScriviPuntoForatura(double x, double y, CScrittoreTesto& file);
// Replaces the profile's members by their clones, reversed, recomputed.
void InvertiProfiloFilo(CProfilo& p);
// A profile's members deleted with it.
void EliminaProfiloLavoro(std::unique_ptr<CProfilo>& p);
// The side of the scrap, +1 left and -1 right of a contour of the given orientation run as drawn:
// the side the passes are compensated to and the leads run into.
int LatoSfridoFilo(int lato, int versoContorno);
// Where the wire is threaded when no go-to point says: the distance from the contour's start into
// its scrap; with the other face's contour, in the scrap of both, the distance off the tighter one.
// False when the contour has no segment, arc or circle, or the distance is not above 0.
bool PuntoInfilaggioNelloSfrido(CProfilo& contorno, CProfilo* altro, int lato, double distanza, CPuntoXYZ& punto);
// The other face of a constant taper: the contour offset by the thickness times the taper's tangent
// (degrees), recomputed; null when the offset cannot be made.
CProfilo* ContornoConicitaCostante(CProfilo& contorno, double spessore, double angoloConicita);
