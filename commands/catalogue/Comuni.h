// What the catalogue's commands share: the steps given so far, the start dialogs, temporary
// entities drawn in the preview, the live label and the refusal.
#pragma once

#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"

#include <utility>
#include <vector>

namespace catalogo {

constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;
constexpr double GRADI_PER_RADIANTE = 57.29577951308232;

// Picks of every kind but dimensions and blocks.
constexpr int MASCHERA_COSTRUZIONE = 0xCFF;
constexpr int LINEE = ENTE_SEGMENTO | ENTE_RETTA;
constexpr int ARCHI_CERCHI = ENTE_ARCO | ENTE_CERCHIO;

// Texts the commands share.
constexpr UINT IDS_ANGOLO = 61544;
constexpr UINT IDS_DIAMETRO = 61542;
constexpr UINT IDS_DISTANZA = 61543;
constexpr UINT IDS_QUANTITA = 61597;
constexpr UINT IDS_RAGGIO = 61541;
constexpr UINT IDS_TOLLERANZA = 61596;

// The point and the entity of the n-th step given (0: the first), as the tables name them p1, e1.
inline CPuntoXYZ& P(CGestoreComandi& g, int n) { return g.PuntiPasso[g.PassoIniziale - n]; }
inline CEnte*& E(CGestoreComandi& g, int n) { return g.EntiPasso[g.PassoIniziale - n]; }
// How many steps were given when the step of this index is pending.
inline int Dati(const CGestoreComandi& g, int indice) { return g.PassoIniziale - indice; }

// The start's value dialogs: OK stores into the field, Cancel (false) leaves it.
bool ChiediReale(CGestoreComandi& g, UINT idEtichetta, double& campo);
bool ChiediRealeTesto(CGestoreComandi& g, const char* etichetta, const char* titolo, double& campo);
// A count below 1 is raised to 1 before it is shown; one entered below 1 is a cancel.
bool ChiediQuantita(CGestoreComandi& g, UINT idEtichetta, int& campo);
// The form of up to six values.
bool ChiediForm(CGestoreComandi& g, UINT idTitolo, UINT immagine, const UINT* idEtichette, double** campi, int conta);

// The live label of the preview.
void Etichetta(CGestoreComandi& g, UINT idTesto, double valore);

// A temporary entity drawn inverted when its geometry is valid; drawn twice it is gone.
void MostraProvvisorio(CVistaComandi* v, CEnte& ente);

// Whether the pick lies nearer the entity's start than its end: then its end must become the
// picked end.
bool DaInvertire(CEnte* e, CPuntoXYZ scelto);

// The refusal: Beep(500, 100), the last step asked again.
void Rifiuta(CGestoreComandi& g);
// After an execution the command asks its steps again.
inline void Ripeti(CGestoreComandi& g) { g.IndicePasso = g.PassoIniziale; }

// Clears the selection (every kind deselected, the cleared extents repainted); the area cleared.
CQuadrotto PulisciSelezione(CVantrelDoc* d);

// While it lives, every entity of the editable layers keeps its direction: the chaining of a
// profile may turn entities round, and a command that only looks at a profile turns them back.
class MantieniVersi
{
public:
    explicit MantieniVersi(CVantrelDoc* d);
    ~MantieniVersi();
    MantieniVersi(const MantieniVersi&) = delete;
    MantieniVersi& operator=(const MantieniVersi&) = delete;

private:
    std::vector<std::pair<CEnte*, CPuntoXYZ>> inizi;
};

// The text on the clipboard, for numeric fields.
void CopiaNegliAppunti(const CString& testo);

// Registration of a command: steps pushed at its start, the first listed asked first.
ComportamentoComando ConPassi(std::initializer_list<int> passi);
// A construction that repeats; with beep a null result is refused (the last step asked again).
ComportamentoComando ConEsito(std::initializer_list<int> passi, std::function<CEnte*(CGestoreComandi&)> esegui,
                              bool beep);
// The two conversions of a picked circle or arc (inside blocks): into segments within
// TolleranzaSegmenti, into QuantitaImpostata arcs.
void RegistraConversioni(int idSegmenti, int idArchi, int tipo);

} // namespace catalogo
