// The document's undo and redo journal: steps recording the objects a change added, erased or
// replaced. Entities and layers are never copied or freed here: undo and redo only switch them
// between present and erased through the caller's replay routine.
#pragma once

#include <functional>

#include "platform/core/CArray.h"

class CVantrelDoc;

// One recorded change.
class CPassoAnnulla
{
public:
    CPassoAnnulla(CVantrelDoc* sorgente, CVantrelDoc* destinazione);
    virtual ~CPassoAnnulla();
    CPassoAnnulla(const CPassoAnnulla&) = delete;
    CPassoAnnulla& operator=(const CPassoAnnulla&) = delete;

    bool Vuoto() const { return aggiunti.IsEmpty() && cancellati.IsEmpty() && sostituiti.IsEmpty(); }

    CVantrelDoc* documentoSorgente;
    CVantrelDoc* documentoDestinazione;
    CObArray aggiunti;
    CObArray cancellati;
    CObArray sostituiti;
    int flag = 0;
};

// A move of the drawing's extents records kept by the step that made it (the journal owns it):
// undone by moving the same records back, redone by moving them again.
class CSpostamentoIngombri : public CObject
{
    DECLARE_DYNAMIC(CSpostamentoIngombri)
public:
    CSpostamentoIngombri();
    ~CSpostamentoIngombri() override;
    CSpostamentoIngombri(const CSpostamentoIngombri&) = delete;
    CSpostamentoIngombri& operator=(const CSpostamentoIngombri&) = delete;
    // Whether the object is one of these (known without touching it: a step may hold anything).
    static bool Proprio(const CObject* oggetto);

    double dx = 0, dy = 0;
    CArray<int, int> indici;
};

// Replay routine: operation 1 erases the object in the document, 0 restores it.
using RichiamoAnnulla = std::function<void(int operazione, CObject* oggetto, CVantrelDoc* documento, int flag)>;

// Release of the objects a step owns (image snapshots, wire-cut steps), supplied by their owners.
// Entities and layers are never passed: they belong to their layers and documents.
using RilascioOggettiAnnulla = std::function<void(CObArray& oggetti, bool rilasciaPassiFilo)>;
RilascioOggettiAnnulla ImpostaRilascioOggettiAnnulla(RilascioOggettiAnnulla rilascio);
// Forgets the program-wide list of objects already released.
using SvuotaOggettiEliminatiAnnulla = std::function<void()>;
SvuotaOggettiEliminatiAnnulla ImpostaSvuotaOggettiEliminati(SvuotaOggettiEliminatiAnnulla svuota);

class CAnnullaRipeti
{
public:
    // Steps older than this many are dropped when a new one opens.
    static constexpr int LIMITE_PASSI = 100;

    CAnnullaRipeti() = default;
    virtual ~CAnnullaRipeti();
    CAnnullaRipeti(const CAnnullaRipeti&) = delete;
    CAnnullaRipeti& operator=(const CAnnullaRipeti&) = delete;

    // Opens a step. A step still open is left as it is: callers that may run inside another
    // step test IsOpen first.
    bool New(CVantrelDoc* sorgente, CVantrelDoc* destinazione);
    void Close();
    bool InsertNew(CObject* oggetto);
    bool InsertDeleted(CObject* oggetto);
    bool InsertReplaced(CObject* oggetto);
    // The objects the open step records as added (0 with no open step), and the taking back of
    // the last ones, for an operation that removes again what it added before failing.
    INT_PTR AggiuntiNelPasso() const;
    void RitiraAggiunti(INT_PTR conservati);
    // False, silently, when no step is open or recording is off.
    bool SetFlag(int flag);
    bool Undo(const RichiamoAnnulla& richiamo);
    bool Redo(const RichiamoAnnulla& richiamo);
    // The first object added by the step Undo / Redo would replay; none while recording is off.
    CObject* PeekUndo() const;
    CObject* PeekRedo() const;
    // The objects Undo / Redo would replay (0 with nothing to replay).
    INT_PTR OggettiAnnulla() const { return OggettiPasso(indiceAnnulla); }
    INT_PTR OggettiRipeti() const { return OggettiPasso(indiceRipeti); }
    bool CanUndo() const { return indiceAnnulla >= 0; }
    bool CanRedo() const { return indiceRipeti >= 0; }
    bool IsOpen() const { return aperto; }
    bool PassoVuoto() const { return passoVuoto; }
    bool Abilitato() const { return abilitato; }
    // Turns recording off and gives back whether it was on.
    bool Suspend();
    // Sets recording on or off and gives back whether it was on.
    bool SetEnabled(bool abilita)
    {
        const bool prima = abilitato;
        abilitato = abilita;
        return prima;
    }
    void Clear();
    // Drops the steps Redo would replay: a change its own maker took back leaves nothing to redo.
    void ScartaRipeti();
    // The out-of-memory message, at most once per step.
    void ReportMemory();

    int NumeroPassi() const { return static_cast<int>(passi.GetSize()); }
    CPassoAnnulla* Passo(int indice) const { return passi[indice]; }
    int IndiceAnnulla() const { return indiceAnnulla; }
    int IndiceRipeti() const { return indiceRipeti; }

private:
    INT_PTR OggettiPasso(int indice) const
    {
        if (!abilitato || indice < 0 || indice >= NumeroPassi()) return 0;
        const CPassoAnnulla* p = passi[indice];
        return p->aggiunti.GetSize() + p->cancellati.GetSize() + p->sostituiti.GetSize();
    }
    bool Inserisci(CObArray CPassoAnnulla::*lista, CObject* oggetto);
    void EliminaPasso(int indice);

    bool avvisoMemoria = true;
    bool aperto = false;
    bool passoVuoto = false;
    bool abilitato = true;
    int indiceAperto = -1;
    int indiceRipeti = -1;
    int indiceAnnulla = -1;
    CTypedPtrArray<CPtrArray, CPassoAnnulla*> passi;
};
