// The wire step: one thing the wire does in a sequence (cut a contour, cut a taper, go to a point,
// pause, stop, leave a stub, synchronise the contours, copy a block). Every step is treated
// through this one interface by the sequence, the [EROSIONE] section and the wire job.
#pragma once

#include "entities/CEnte.h"
#include "geometry/CPuntoXYZ.h"
#include "geometry/CQuadrotto.h"
#include "geometry/Trasformazione.h"
#include "platform/core/CArray.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "wire/DatiFilo.h"

class CDC;
class CScala;
class CScrittoreTesto;
class CTreeCtrl;
class CListCtrl;
class CFiloStep;
using HTREEITEM = struct _TREEITEM*;

using CArrayPassi = CTypedPtrArray<CObArray, CFiloStep*>;

// Kinds.
constexpr int PASSO_VAI = 1;
constexpr int PASSO_PAUSA = 2;
constexpr int PASSO_STOP = 3;
constexpr int PASSO_CONICO = 4;
constexpr int PASSO_CILINDRICO = 5;
constexpr int PASSO_STUB = 6;
constexpr int PASSO_SINCRONISMO = 7;
constexpr int PASSO_COPIA = 8;

// Record types of the Step lines.
constexpr int RECORD_CONICO = 0;
constexpr int RECORD_CILINDRICO = 1;
constexpr int RECORD_VAI = 2;
constexpr int RECORD_STOP = 3;
constexpr int RECORD_PAUSA = 4;
constexpr int RECORD_STUB = 5;
constexpr int RECORD_SINCRONISMO = 6;
constexpr int RECORD_COPIA = 7;
constexpr int RECORD_FINE_COPIA = 8;

// Role codes a point step leaves in the flag word of its point entities.
constexpr int RUOLO_VAI = 0x1000000;
constexpr int RUOLO_PAUSA = 0x2000000;
constexpr int RUOLO_STOP = 0x3000000;
constexpr int RUOLO_STUB = 0x4000000;
constexpr int RUOLO_SINCRONISMO = 0x5000000;
constexpr int RUOLO_COPIA = 0x6000000;
constexpr int MASCHERA_RUOLO = 0xF000000;

// State bits.
constexpr unsigned STATO_SOSTITUITO = 1;
constexpr unsigned STATO_INSERITO = 2;

// Pens of the two speeds.
constexpr unsigned long COLORE_VELOCITA_1 = 0x00FFFF;
constexpr unsigned long COLORE_VELOCITA_2 = 0xFF00FF;

class CFiloStep : public CObject
{
    DECLARE_DYNAMIC(CFiloStep)

public:
    CFiloStep();
    ~CFiloStep() override;
    CFiloStep(const CFiloStep&) = delete;
    CFiloStep& operator=(const CFiloStep&) = delete;

    // Its tree item (a taper step with its XY and UV items), the item data the step.
    virtual void AggiungiAlbero(CTreeCtrl& albero);
    // Enters the sequence (appending itself when accoda) and attaches what it can; area grows by
    // what changed, cambiati receives replaced and new objects for undo.
    virtual bool Inserisci(CQuadrotto& area, CArrayPassi& sequenza, CObArray* cambiati, bool accoda) { return false; }
    virtual void AggiungiSottoPasso(CFiloStep* passo) {}
    virtual void ImpostaProprietario(CFiloStep* passo) {}
    virtual bool SostituisciEnte(CEnte* vecchio, CEnte* nuovo) { return false; }
    virtual CFiloStep* Clona(bool profondo) { return nullptr; }
    virtual bool RimuoviSottoPasso(CFiloStep* passo) { return false; }
    virtual void Trasforma(Trasformazione t) {}
    // The details list: a row per member of the filter's contour(s) (item image 5 XY, 6 UV).
    virtual void ElencaPunti(CListCtrl& elenco, int filtro);
    virtual void RaccogliSottoPassi(CArrayPassi& lista) {}
    virtual void RaccogliEnti(CArrayEnti& xy, CArrayEnti* uv) {}
    virtual bool Dividi(const CPuntoXYZ* punto, CEnte* xy, CEnte** uv, CObArray* cambiati) { return false; }
    virtual bool Distanza(CPuntoXYZ punto, double& distanza) { return false; }
    virtual bool InvertiLatoOffset(int quale) { return false; }
    virtual bool InvertiProfilo(int quale) { return false; }
    virtual bool InvertiVelocita() { return false; }
    virtual void ImpostaQuotaUV(double z) {}
    virtual bool Libero(CFiloStep** proprietario) { return false; }
    virtual void CediSottoPassi(CFiloStep* altro) {}
    virtual int NumeroPausa(int n) { return -1; }
    virtual CFiloStep* Compensa(double distanza, bool opzione) { return nullptr; }
    virtual bool Compensato() { return false; }
    virtual bool Concorde() { return false; }
    virtual void Ricalcola() {}
    // The step's lines of the [EROSIONE] section; n < 0 asks for the sub-step form.
    virtual bool ScriviStep(CScrittoreTesto& file, int livello, int n) { return true; }
    virtual void Accoppia(CObArray* cambiati, bool sincronizzati) {}
    // Draws from the given points (dc null: only computes) and gives back the step's end points.
    virtual bool Disegna(CDC* dc, const CScala& scala, CPuntoXYZ& xy, CPuntoXYZ& uv, bool mostraOffset,
                         double spessore)
    {
        return false;
    }
    virtual bool Coincide(CFiloStep* altro) { return false; }
    virtual void EliminaEnti() = 0;

    // The speed field of a Step line: 1 for speed 2, 0 otherwise.
    int CampoVelocita() const { return velocita != 1 ? 1 : 0; }
    static int VelocitaDaFlag(int flag) { return flag ? 2 : 1; }

    int tipo = 0;
    int velocita = 0;
    HTREEITEM elemento = nullptr;
    CQuadrotto ingombro;
    int posizione = -1;
    unsigned stato = 0;
    CString nome;
    CLavorazioneFilo lavorazione;
    CFiloStep* origine = nullptr;

protected:
    // Position, name, machining and origin of a clone.
    void CopiaBase(const CFiloStep& da);
    // An entity's native record after its group bit is set; the flag word is restored after.
    static bool ScriviEnte(CScrittoreTesto& file, const char* chiave, CEnte* ente, int livello);
};

// The position of an entity's point: a point's centre, else its start.
CPuntoXYZ InizioEnte(CEnte* e);
// A point's centre, else its end.
CPuntoXYZ FineEnte(CEnte* e);
bool EntePunto(const CEnte* e);
int RuoloEnte(const CEnte* e);
