// What the document operations of the profiles need from parts of the program above them (the
// constructions, the views, the background image, the wire sequence): each of those fills its
// members when it starts. An empty member means the feature is missing; the operation then does
// without it as its comment says.
#pragma once

#include <functional>

#include "profiles/CProfilo.h"

class CScala;
class CVantrelDoc;

// The settings of the array copy's dialog after "Crea".
struct ImpostazioniMatrice
{
    int direzioni = 8; // 1 up, 2 left, 4 down, 8 right
    int ripetizioniX = 1, ripetizioniY = 1;
    int modoPassoX = 0, modoPassoY = 0; // 0 pitch, 1 extents plus distance, 2 interlock plus distance
    double distanzaX = 0, distanzaY = 0;
    bool specchioOX = false, specchioOY = false; // odd columns mirrored in X, in Y
    bool specchioVX = false, specchioVY = false; // odd rows mirrored in X, in Y
    double angolo = 0; // degrees
    bool controlloCollisione = false;
    bool rapidiAutomatici = false;
};

struct ServiziModifica
{
    // Background image: visible, moved or turned with the drawing (true when it was).
    std::function<bool(CVantrelDoc*)> sfondoVisibile;
    std::function<bool(CVantrelDoc*, const Trasformazione&)> trasformaSfondo;
    std::function<bool(CVantrelDoc*, CPuntoXYZ centro, double angolo)> ruotaSfondo;
    // Wire sequence steps moved with the drawing.
    std::function<void(CVantrelDoc*, const Trasformazione&)> trasformaPassiFilo;

    // Constructions: the profiles of the selection (open ones kept when asked; the caller owns
    // them), overlap removal among the selection, splitting at crossings, add and show, a curve
    // replaced by its pieces. Without them: no profiles, nothing removed or split, a plain add
    // with a redraw, the curve kept.
    std::function<int(CVantrelDoc*, CArrayProfili& profili, double tolleranza, bool aperti)> profiliDaSelezione;
    // Both work on the selected entities.
    std::function<int(CVantrelDoc*, double tolleranza)> eliminaSovrapposizioni;
    std::function<int(CVantrelDoc*, double tolleranzaIntersezione, double tolleranza)> divideIntersezioni;
    std::function<CEnte*(CVantrelDoc*, CEnte*)> aggiungiEMostra;
    std::function<int(CVantrelDoc*, CEnte*)> esplodiEnte;
    // The array copy's dialog (whether the lead-in layer holds entities); false unless "Crea".
    std::function<bool(bool conAttacchi, ImpostazioniMatrice& impostazioni)> dialogoMatrice;

    // Views: the active view's transform (none without one), a temporary marker in the first view,
    // the first view zoomed onto a rectangle (its view saved first), the direction marks of an
    // entity drawn in the active view.
    std::function<const CScala*(CVantrelDoc*)> scalaVistaAttiva;
    std::function<void(CVantrelDoc*, CPuntoXYZ)> aggiungiMarcatore;
    std::function<void(CVantrelDoc*, const CQuadrotto&)> mostraRettangolo;
    std::function<void(CVantrelDoc*, CEnte*)> disegnaDirezione;
    // ESC pressed, for the long operations; none: never.
    std::function<bool()> escPremuto;
};

ServiziModifica& AgganciModifica();
