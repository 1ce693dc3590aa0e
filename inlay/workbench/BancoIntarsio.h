// The inlay workbench without its window: the pieces tree with its ticks, the selection held as the
// highlight of the pieces' members, equal pieces, the split, join and joint-invert actions, the
// materials with their undo steps, and the view's piece finding. The dialog shows and drives it.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "document/CDatiIntarsio.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CString.h"

class CProfilo;
class CVantrelDoc;

// One item of the pieces tree: the piece's index in Pezzi, its tick and its children. The items
// are kept in depth-first pre-order.
struct VoceAlberoIntarsio
{
    int indice = -1;
    bool spuntata = false;
    int padre = -1;
    int livello = 0;
    CString testo;
};

// Mouse modes of the drawing area.
enum ModoMouseIntarsio
{
    MOUSE_SELEZIONA = 0,
    MOUSE_ZOOM = 1,
    MOUSE_PAN = 2,
    MOUSE_PENNELLO = 3,
    MOUSE_DIVIDI = 4,
    MOUSE_UNISCI = 5,
    MOUSE_INVERTI = 6,
};

class CBancoIntarsio
{
public:
    CBancoIntarsio(CDatiIntarsio& dati, CVantrelDoc* documento) : dati(dati), documento(documento) {}

    CDatiIntarsio& dati;
    CVantrelDoc* documento;
    // Set by every change of pieces or materials.
    bool modificato = false;

    // --- Tree and selection.
    std::vector<VoceAlberoIntarsio> voci;
    // The tree's selected item (-1: none) and what it stands for.
    int voceSelezionata = -1;
    int indiceSelezionato = -1;
    CProfilo* pezzoSelezionato = nullptr;
    CString testoRipetizioni;
    CString testoDimensioni;
    // Union of the extents of the pieces shown in the tree.
    CQuadrotto ingombroPezzi;
    bool ingombroValido = false;

    // P and Q are equal pieces: the same piece, or linked by Modello (with materialTest the same
    // material; a unique piece equals only itself); deep: their inner pieces match both ways.
    bool PezziEquivalenti(CProfilo* p, CProfilo* q, bool testMateriale, bool profondo) const;
    static bool PezzoEvidenziato(const CProfilo* p);
    static void EvidenziaPezzo(CProfilo* p, bool stato);
    void RiempiAlbero();
    void EvidenziaUguali(CProfilo* p, bool stato);
    // The items of P's equals: toggled (P and, with select, its equals take the new state) and/or
    // the last one selected.
    void InvertiOSeleziona(CProfilo* p, bool seleziona, bool inverti);
    // Every tick removed and every piece unhighlighted; true when an item was ticked.
    bool AnnullaSelezione();
    // The material common to the ticked pieces (empty when they differ); false when none is ticked.
    bool MaterialeComune(CString& materiale) const;
    bool EsistonoPezziSpuntati() const;
    // Buttons 1316, 1024, 1025: true when anything changed.
    bool SelezionaLivello();
    bool SelezionaRamo();
    bool SelezionaStessoMateriale();
    // The tree's selection moved to the item (-1: none): selected index and piece, the texts.
    void SelezionaVoce(int voce);
    int VoceDiIndice(int indice) const;
    // The item toggled by a click on its check box (already inverted by the control).
    void ClicCasella(int voce);
    CProfilo* Pezzo(int indice) const;
    int IndiceDi(const CProfilo* p) const;

    // --- Drawing area.
    // The smallest piece containing the world point, or none.
    CProfilo* PezzoNelPunto(const CPuntoXYZ& punto) const;
    // A press and release closer than 6 pixels in both directions is a click.
    static bool EClic(int dx, int dy);
    // Rubber band: the pieces whose extents lie inside the rectangle are toggled.
    bool SelezionaRettangolo(const CQuadrotto& rettangolo);
    // The displacement of the k-th of 21 steps (t = k / 20) of the eased centring over d.
    static double PassoCentratura(double d, int k);
    // The cursor resource over the area for a mode (0: the system arrow); 680 while the middle
    // button pans.
    static unsigned CursoreModo(int modo, bool panCentrale);

    // --- Quantities: split and join.
    int ContaPezziEvidenziati() const;
    // The highlighted pieces made unique, renumbered.
    void RendiUniciEvidenziati();
    // Click actions: false (nothing done) when the piece is already what the mode makes it.
    bool ClicDividi(CProfilo* p);
    bool ClicUnisci(CProfilo* p);

    // --- Joints.
    // The member's joint colour flipped and spread to its neighbours and across strips; the
    // repetitions searched again, the pieces renumbered. False when the piece has no such member.
    bool InvertiIncastro(CProfilo* p, int membro);

    // --- Materials.
    CString trasparente = "(Trasparente)";
    // Paints a piece (with its islands) into the render preview; empty: nothing to paint.
    std::function<void(CProfilo*)> dipingi;
    // Ends a painting run with the brush material.
    std::function<void(const CString&)> fineDipinto;
    // The material given to the ticked pieces; true when any changed.
    bool ApplicaAiSpuntati(const CString& materiale);
    // The brush on one piece; false when it already had the material.
    bool Pennello(CProfilo* p, const CString& materiale);
    // Every material removed; true when any piece had one.
    bool CancellaTuttiIMateriali();
    void InizioPassoAnnulla();
    void RegistraPezzo(CProfilo* p);
    bool PuoAnnullare() const { return registra && !passiAnnulla.empty() && !passiAnnulla.back().empty(); }
    // The last step given back, grouped by material; false when there is none.
    bool Annulla();
    size_t PassiAnnulla() const { return passiAnnulla.size(); }
    // The distinct keys of the pieces, ascending; with combinations a tile pair gives "A & B".
    std::vector<CString> MaterialiDistinti(bool combinazioni) const;

private:
    void AggiungiLivello(CProfilo* contorno, int padre, int livello, bool abilitato);
    // While the tree is filled: the pieces inside each piece's islands, the pieces (by index) and
    // the contours under each container, found once.
    struct IndiciAlbero
    {
        std::unordered_map<const CProfilo*, std::vector<CProfilo*>> interni;
        std::unordered_map<const CProfilo*, std::vector<INT_PTR>> pezzi;
        std::unordered_map<const CProfilo*, std::vector<CProfilo*>> contorni;
    };
    IndiciAlbero* m_indici = nullptr;
    void Rinumera();
    struct RecordAnnulla
    {
        CProfilo* pezzo;
        CString materiale;
    };
    std::vector<std::vector<RecordAnnulla>> passiAnnulla;
    bool registra = true;
};

// The material library of the registry (section "Intarsio", "Materiale%i" up to the first empty
// key, at most 1000) and its writing, one empty key after the last.
std::vector<CString> LeggiLibreriaMateriali();
void ScriviLibreriaMateriali(const std::vector<CString>& chiavi, const CString& trasparente);
// The colour of a "<RGB(r,g,b)>" key; false for other keys.
bool ColoreDaChiave(const CString& chiave, CString& nome, unsigned long& colore);
