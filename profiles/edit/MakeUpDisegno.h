// Drawing repair: overlaps removed, crossings split, free end points found and the gaps closed by
// deleting stray pieces, extending entities, moving nearby ends together and snapping the rest.
#pragma once

#include <functional>
#include <vector>

#include "document/CVantrelDoc.h"
#include "ui/DialogoAvanzamento.h"

class CMakeUp
{
public:
    CMakeUp(CVantrelDoc* documento, int mascheraTipi);
    virtual ~CMakeUp();
    CMakeUp(const CMakeUp&) = delete;
    CMakeUp& operator=(const CMakeUp&) = delete;

    bool Esegui(double minimo, double massimo, bool mostra);
    // "Corregge le discontinuita'..." as the menu runs it: the segments, arcs and circles repaired,
    // leads, rapids and marking strokes left as they are, in one undo step (when none is open).
    // letto is given the corrector before the step closes (its report, its points).
    static bool CorreggiDisegno(CVantrelDoc& documento, double minimo, double massimo, bool mostra,
                                const std::function<void(CMakeUp&)>& letto = {});
    void SelectDiscontinuousEntities();

    bool RemoveOverlap(int passo);
    bool Intersections(int passo);
    bool CountEntities(int passo);
    bool LoadPTs(int passo);
    bool CheckPTs(int passo);
    bool KillSmall(int passo);
    bool RemovePTs(int passo);
    bool ExtendPTs(int passo);
    bool LinkPTs(int passo);
    bool KillMedium(int passo);
    bool KillNear(int passo);
    bool GravityPTs(int passo);

    // An end point of an entity: start (1) or end (2).
    struct PT
    {
        CPuntoXYZ punto;
        CEnte* ente = nullptr;
        bool accoppiato = false;
        int estremo = 1;
    };
    const std::vector<PT>& Punti() const { return pts; }
    int DiscontinuitaMassime() const { return massimeDiscontinuita; }
    int UltimeDiscontinuita() const { return ultimeDiscontinuita; }
    // The two lines of the last report.
    CString rigaReport1, rigaReport2;
    // The steps run by the last Esegui, by number.
    std::vector<int> passiEseguiti;
private:
    // Leads, rapids and marking strokes (the cutting colours) are left as they are: a lead's free
    // end is no gap and its overlap with the contour is the cut's own.
    bool lasciaTracceTaglio = false;
    void ExtendPTs_CloneEntities(std::vector<CEnte*>& cloni);
    void ExtendPTs_TrimClones(std::vector<CEnte*>& cloni);
    void ExtendPTs_ReplaceDocWithClones(std::vector<CEnte*>& cloni);
    bool ExtendPTs_TrimClone(CEnte*& clone, CEnte* altro);
    bool LinkPTs_Move(int indice, CPuntoXYZ destinazione);
    bool LinkPTs_Group(std::vector<int>& gruppo, int a, CPuntoXYZ& centro);
    // A paired PT within min of the point (the grid holds the paired PTs).
    bool NearPairedPTs(const class CGrigliaPunti& accoppiati, const CPuntoXYZ& p);
    void Messaggio(int passo, const char* testo);
    std::vector<CEnte*> Enti();
    bool TracciaTaglio(CEnte* e) const;
    // Whether a point lies on an end of a lead, rapid or marking stroke (soloAttacchi: of a lead-in
    // or lead-out); empty when there is none. spegni takes their highlight away on the way.
    std::function<bool(const CPuntoXYZ&)> GiuntiTracce(bool spegni, bool soloAttacchi);
    // The entities the repair works on selected, the rest not (with ancheGiunti neither those
    // meeting a lead).
    void SelezionaLavoro(int tipi, bool ancheGiunti);
    // The entity replaced by a new one in every PT that named it.
    void SostituisciNeiPT(CEnte* vecchio, CEnte* nuovo);

    CDialogoAvanzamento avanzamento;
    std::vector<PT> pts;
    CVantrelDoc* documento;
    int mascheraTipi;
    int contaEnti = 0;
    int massimeDiscontinuita = 0;
    int ultimeDiscontinuita = 0;
    double minimo = 0, massimo = 0;
    bool mostraAvanzamento = false;
};
