// Operations the catalogue's commands call that live in parts of the program above it or not
// built yet; those parts fill these when they start. An empty member means the operation is
// missing: the command does nothing (or refuses with a beep where it tests a result).
#pragma once

#include <functional>
#include <vector>

#include "entities/CEnte.h"

class CGestoreComandi;
class CVantrelDoc;
class CVistaComandi;
class CScala;

// One property of the selection: none found, one value, or several (mixed).
template <class T> struct ValoreComune
{
    int quanti = 0; // 0, 1, 2 for more than one
    T valore{};
};

struct AttributiTrovati
{
    ValoreComune<COLORREF> colore;
    ValoreComune<int> stile;
    ValoreComune<int> spessore;
    ValoreComune<class CLivello*> livello;
};

// What a figure builder is given: the placement points, the entity picked, the values in the
// order the builder takes them (angles in radians).
struct FiguraRichiesta
{
    CPuntoXYZ p1, p2;
    CEnte* ente = nullptr;
    std::vector<double> valori;
};

struct ServiziCatalogo
{
    // The main frame's layer, colour, style and thickness combos after "Da selezione": a value
    // where one was found, marked mixed where several were.
    std::function<void(const AttributiTrovati&)> mostraAttributi;
    // The hide processing of a freehand stroke or polyline (flag 1 freehand, 0 polyline).
    std::function<void(CVantrelDoc*, CArrayEnti& segmenti, int flag)> elaboraTrattoLivelloZero;
    std::function<void(CVantrelDoc*, CArrayEnti& segmenti, int flag, int)> elaboraTrattoPelle;
    // The chain from the first entity's end through the points (last given first) to the second
    // entity, filleted with the radius; with a view it only draws the result there (exclusive or).
    std::function<bool(CVantrelDoc*, CEnte* secondo, CEnte* primo, const CPuntoXYZ* punti, int conta, double raggio,
                       CVistaComandi* anteprima)>
        creaLineaRaccordata;

    // The transforms of the selection. The copy settings: repetitions, copy, duplicate layers,
    // change attributes.
    std::function<int(CVantrelDoc*, CPuntoXYZ base, CPuntoXYZ destinazione, int ripetizioni, bool copia,
                      bool duplicaLivelli, bool cambiaAttributi, CVantrelDoc* documentoDestinazione)>
        sposta;
    std::function<int(CVantrelDoc*, CPuntoXYZ centro, CPuntoXYZ riferimento, CPuntoXYZ destinazione, int ripetizioni,
                      bool copia, bool duplicaLivelli, bool cambiaAttributi)>
        ruota;
    std::function<int(CVantrelDoc*, CPuntoXYZ centro, double fattoreX, double fattoreY, int ripetizioni, bool copia,
                      bool duplicaLivelli, bool cambiaAttributi, bool flag)>
        scala;
    std::function<int(CVantrelDoc*, CEnte* asse, bool copia, bool cambiaAttributi)> mirrorAsse;
    std::function<int(CVantrelDoc*, CPuntoXYZ a, CPuntoXYZ b, bool copia, bool cambiaAttributi)> mirrorDuePunti;
    std::function<int(CVantrelDoc*, CPuntoXYZ riferimento, CPuntoXYZ destinazione, double gradi, int segnoX,
                      int segnoY, double scalaX, double scalaY, int ripetizioni, bool copia, bool duplicaLivelli,
                      bool cambiaAttributi, CVantrelDoc* documentoDestinazione)>
        centra;
    std::function<int(CVantrelDoc*, CPuntoXYZ riferimento, CPuntoXYZ destinazione, CArray<CEnte*, CEnte*>& lista,
                      double gradi, int segnoX, int segnoY)>
        centraTrascinamento;
    std::function<int(CVantrelDoc*, CPuntoXYZ base, CPuntoXYZ destinazione, const CQuadrotto& finestra,
                      bool cambiaAttributi)>
        stira;
    std::function<int(CVantrelDoc*, CEnte* primo, CPuntoXYZ scelto1, CEnte* secondo, CPuntoXYZ scelto2, bool copia,
                      bool cambiaAttributi)>
        allinea;

    // The corner operations of the profiles: value, picks, the automatic-corner and trim switches,
    // the pick area; true on success.
    std::function<bool(CVantrelDoc*, double raggio, CPuntoXYZ, CEnte*, CPuntoXYZ, CEnte*, bool automatico, bool trim,
                       const CQuadrotto& area)>
        laccio;
    std::function<bool(CVantrelDoc*, double valore, bool lineare, CPuntoXYZ, CEnte*, CPuntoXYZ, CEnte*, bool automatico,
                       bool trim, const CQuadrotto& area)>
        scarico;
    std::function<bool(CVantrelDoc*, CPuntoXYZ, CEnte*, CPuntoXYZ, CEnte*, bool automatico, bool trim,
                       const CQuadrotto& area)>
        rendiTangenti;

    // Offsets of a profile (second entity none for a closed one) and of every selected profile:
    // distance, DistMin, repetitions, copy, corner skirting, current layer only, colour filter,
    // change attributes.
    std::function<int(CVantrelDoc*, CEnte* primo, CPuntoXYZ scelto, CEnte* secondo, double distanza, double tolleranza,
                      int ripetizioni, bool copia, bool aggiramento, bool soloLivello, bool filtroColore,
                      bool cambiaAttributi)>
        offsetProfilo;
    std::function<int(CVantrelDoc*, double distanza, double tolleranza, int ripetizioni, bool copia, bool aggiramento,
                      bool cambiaAttributi)>
        offsetSelezione;
    std::function<bool(CVantrelDoc*, CEnte*)> invertiEnte;
    std::function<void(CVantrelDoc*, CPuntoXYZ, CScala*)> spostaOrigine;
    std::function<void(CVantrelDoc*, double tolleranza, bool cambiaAttributi)> matrice;

    // The block operations: a block of the selection (its name asked by the operation); the
    // block exploded (none: every selected one) with its three flags; an entity or the selection
    // joined to a block (the block that replaces it, none when refused).
    std::function<CEnte*(CVantrelDoc*, int)> creaBlocco;
    std::function<int(CVantrelDoc*, CEnte* blocco, bool, bool, bool)> esplodiBlocchi;
    std::function<CEnte*(CVantrelDoc*, CEnte* blocco, CEnte* ente)> unisciABlocco;
    std::function<CEnte*(CVantrelDoc*, CEnte* blocco)> unisciSelezioneABlocco;
    // An arrangement along the path from the point, its parameters asked in its dialog; an
    // arrangement's parameters edited. None when cancelled or refused.
    std::function<CEnte*(CVantrelDoc*, CPuntoXYZ, class CProfilo&)> creaDisposizione;
    std::function<CEnte*(CVantrelDoc*, CEnte* disposizione)> modificaDisposizione;

    // Profiles from the selected entities (closed ones only when asked), appended to the list
    // (the caller frees them and their members); how many.
    std::function<int(CVantrelDoc*, CArray<class CProfilo*, class CProfilo*>&, double tolleranza, bool soloChiusi)>
        profiliDaSelezione;
    // Every entity split where it crosses another, with the two tolerances.
    std::function<void(CVantrelDoc*, double, double)> divideIntersezioni;

    // The figure builders by name ("CreaRettangolo", "CreaPoligonoRegolare", ...): the new
    // entities appended to the list (the caller owns them); false when the builder refuses.
    std::function<bool(const char* costruttore, const FiguraRichiesta&, CArrayEnti& figura)> creaFigura;
    // The rectangle around the profile of the entity (none: the selection) with the margin;
    // false when none was made.
    std::function<bool(CVantrelDoc*, CEnte*, CPuntoXYZ, double margine, double tolleranza, bool selezione, int)>
        creaQuadrotto;
    // The largest rectangle inside the slab outline through the entity, with the distance; and
    // the outline turned to lie on its base. False when none was made.
    std::function<bool(CVantrelDoc*, CEnte*, CPuntoXYZ, double distanza, double tolleranza, bool, bool)>
        rettangoloMassimoLastra;
    std::function<bool(CVantrelDoc*, CEnte*, CPuntoXYZ, double tolleranza)> costruisciProfiloLavoro;
    // The curve operations of the profiles: a conic through four points, a curve through a
    // profile's ends (or so many points along it), through points ordered by nearest neighbour,
    // and the section points' processing.
    std::function<CEnte*(CVantrelDoc*, const CPuntoXYZ* quattro, int tipo, int, double tolleranza, int divisioni)>
        conica;
    std::function<CEnte*(CVantrelDoc*, class CProfilo&, int tipo, double tolleranza, int punti, int)> curvaDaProfilo;
    std::function<CEnte*(CVantrelDoc*, std::vector<CPuntoXYZ>& punti, double dMin, double dMax, int tipo,
                         double tolleranza)>
        curvaDaPunti;
    std::function<CEnte*(CVantrelDoc*, std::vector<CPuntoXYZ>& punti)> elaboraPuntiSezione;

    // The formatted texts: a new one in the box of the two corners; its dialog on a text (true:
    // OK; a text the dialog emptied it has deleted, and the pointer is then none); an old text
    // replaced by a formatted one; a formatted text (none: every selected one) replaced by its
    // outline entities.
    std::function<CEnte*(CPuntoXYZ, CPuntoXYZ)> nuovoTestoDWG;
    std::function<bool(CEnte*& testo)> dialogoTestoDWG;
    std::function<CEnte*(CVantrelDoc*, CEnte*)> aggiornaTesto;
    std::function<int(CVantrelDoc*, CEnte*, bool, bool)> testoInEnti;
    // The main frame: the full-edit mode, and the toolbar resource of its current tab.
    std::function<int()> modoPienoEdit;
    std::function<int()> toolbarSchedaCorrente;

    // The wire machining's trim of the drawing by the rectangle of the two corners: the elements
    // outside it (inside with interni); the count changed, the area to repaint filled.
    std::function<int(CVantrelDoc*, CPuntoXYZ, CPuntoXYZ, CQuadrotto& area, bool interni)> rifilaRettangolo;

    // The background image's frame: its four corners and whether the image is shown; false
    // without an image.
    std::function<bool(CVantrelDoc*, CPuntoXYZ* quattroAngoli, bool& visibile)> corniceSfondo;

    // The view's automatic fillets of the non-tangent corners, with their dialog: the angle
    // limits (degrees), the distance limits, and whether they are applied.
    std::function<void(CVistaComandi*, double alfaMin, double alfaMax, double distMin, double distMax, bool applica)>
        raccordiAutomatici;

    // The title block named (empty: the default one); true when it went in.
    std::function<bool(CVantrelDoc*, const char* nome)> inserisciCartiglio;
    // The automatic dimensions with the options dialog's settings, the view, the flag and the
    // tolerance.
    std::function<void(CVantrelDoc*, class CDialogoQuotaturaAutomatica&, CVistaComandi*, int flag, double tolleranza)>
        quotaturaAutomatica;
};

ServiziCatalogo& OperazioniCatalogo();

namespace catalogo {
inline ServiziCatalogo& S() { return OperazioniCatalogo(); }
} // namespace catalogo
