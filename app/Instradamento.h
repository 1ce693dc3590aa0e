// The main frame's command routers without windows: which action an id of the menus and tool bars
// takes, the engine settings they switch, the bevel form's checks, and the state of an item.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CGestoreComandi;
class CVantrelDoc;

// What the frame's range handler does with an id.
enum class AzioneComando
{
    Fuori,        // not one of the router's ids
    Motore,       // started in the engine
    Nulla,        // does nothing
    Impostazione, // switches an engine setting at once
    Dialogo,      // an engine setting asked in a form (repetitions, radius filter, lasso)
    Cianfrino,    // the bevel form
    Vista,        // an operation of the active view
    Disegno,      // an operation of the active drawing
    Cornice,      // the frame's own (tablet, colour bar)
    Mancante,     // carried by another part of the program through a handler slot
    FullEdit,     // the exit commands of full-edit mode
};

// The frame's router ranges: true for the ids its range handler receives.
bool NelRouter(UINT id);
AzioneComando ClassificaComando(UINT id);

// The settings switched at once by ids of class Impostazione (and 33867/33868 when they turn the
// lasso off). True when the id was one of them. `riavvia` is set when the engine's current
// command must start again to take the new option.
bool ApplicaImpostazione(CGestoreComandi& motore, UINT id, int selezionati, bool& riavvia);

// The bevel form: which values an id asks (labels), its help id, and the check of the values.
struct ModuloCianfrino
{
    int valori = 0;
    const char* etichette[5] = {};
    UINT aiuto = 0;
};
ModuloCianfrino ModuloDelCianfrino(UINT id);
// Values in the form's order. -1 when valid, else the index of the failing field; `spessoreNullo`
// tells that the message "ERRORE: Spessore nullo" comes first.
int VerificaCianfrino(UINT id, const double* valori, bool& spessoreNullo);

// The state of an item for the command-state router.
struct ContestoStato
{
    const CGestoreComandi* motore = nullptr;
    bool vista = false;
    bool scrollBar = false; // the view's scroll bars on
    bool disegno = false;
    int selezionati = 0;
    bool curvaSelezionata = false;
    int tipoCurvaSelezionata = -1;
    bool immagine = false;
    bool passoAgganciato = false;
    bool stileQuota = false;
    bool stileCampitura = false;
    bool figlioAttivo = false;
    bool digitizerAttivo = false;
    bool barraColoriVisibile = false;
    bool percorso = false;
    int numeroLivello = 0;
    long modoFullEdit = 0;
    bool intarsio = false; // the active drawing holds an inlay (CVantrelDoc::HaIntarsio)
    bool acquisizioneAttiva = false; // the active drawing's camera runs live
    bool gestionale = false;         // the management component is bound
    bool strumenti = false;          // the tools component is bound
    bool apertoDaGestionale = false; // a drawing was opened from the management program
};
struct StatoVoce
{
    bool abilitato = false;
    int spunta = -1; // -1 left as it is
    bool conTesto = false;
    CString testo;
    bool lasciaAllaLibreria = false; // enable left to the class library
};
StatoVoce StatoComando(const ContestoStato& c, UINT id);

// The dimension range 33082-33092 without dialogs (33087 is asked by the frame first): true when
// the id was handled; `riavvia` when the engine's command must restart.
bool ApplicaModoQuota(CGestoreComandi& motore, UINT id, bool& riavvia);
StatoVoce StatoModoQuota(const CGestoreComandi& motore, UINT id);

// Handler slots of commands another part of the program carries out: filled by the owning part;
// an empty slot says the feature is missing.
std::map<UINT, std::function<void()>>& ComandiEsterni();

// The acquisition part's services, filled by their owner: the devices there are, a drawing's
// device name (empty when none is chosen), a drawing's acquisition stopped.
std::function<std::vector<CString>()>& ElencoDispositivi();
std::function<CString(const CVantrelDoc&)>& DispositivoDocumento();
std::function<void(CVantrelDoc&)>& FermaAcquisizioneDocumento();

// The parametric figure ready to insert (filled by the figure dialog's owner): its private
// drawing, and its own base point when it has one.
struct FiguraPronta
{
    class CVantrelDoc* disegno = nullptr;
    bool conBase = false;
    double baseX = 0, baseY = 0;
    // Marks the block that gathers the figure ("ParametricheInBlocchi") as a parametric one.
    std::function<void(class CBlocco&)> marcaBlocco;
};
std::function<FiguraPronta()>& FiguraParametricaPronta();
// The camera frame ready (filled by the acquisition part): into the calibration dialog while it is
// open, else into the drawing's background (true when grabbed).
std::function<void()>& FotogrammaCalibrazione();
std::function<bool(class CVantrelDoc&)>& AcquisisciSfondoDocumento();

// The engraving parameters dialog, filled by its owner: true when confirmed.
std::function<bool()>& DialogoParametriIncisione();

// The sole machines dialog, filled by its owner: edits allowed only with the access code.
std::function<void(class CVantrelDoc& documento, bool modificabile)>& DialogoMacchineSuole();
// The typed code against the stored one, in time independent of where they differ.
bool CodiceUguale(const CString& digitato, const CString& atteso);
// Values of the defaults file shipped with the program (section, key); empty when absent.
CString ValorePredefinito(const char* sezione, const char* chiave);

// True when the id was the engine's (the command started); false leaves it to the frame.
bool InstradaAlMotore(CGestoreComandi& motore, UINT id);

// The wire range 33171-33186 of the frame: what its items show, and the engine switches they set.
struct ContestoFilo
{
    const CGestoreComandi* motore = nullptr;
    bool figlioAttivo = false;
    bool sequenza = false;
    bool passi = false;
    bool finestraVisibile = false;
};
StatoVoce StatoComandoFilo(const ContestoFilo& c, UINT id);
// The switches of 33171, 33172, 33176-33178, 33181, 33182: true when the id was one of them;
// `riavvia` when the engine's command must start again with the new option.
bool ApplicaComandoFilo(CGestoreComandi& motore, UINT id, bool& riavvia);
