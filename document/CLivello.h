// A layer of the drawing: a numbered group of entities with its own attributes and rules.
#pragma once

#include <memory>
#include <vector>

#include "entities/CEnte.h"

class CAnnullaRipeti;
class IndiceEnti;
class CDC;
class CScala;

// Flag bits of a layer.
constexpr WORD LIVELLO_SELEZIONABILE = 0x0001;
constexpr WORD LIVELLO_VISIBILE = 0x0002;
constexpr WORD LIVELLO_SOSPESO = 0x0004;
constexpr WORD LIVELLO_MODIFICABILE = 0x0008;
constexpr WORD LIVELLO_CON_ENTI = 0x0010;
constexpr WORD LIVELLO_DEFINITO_DA_FILE = 0x0020;
constexpr WORD LIVELLO_NUOVO = 0x0040;
constexpr WORD LIVELLO_STAMPATO = 0x0080;
constexpr WORD LIVELLO_CAMBIATO = 0x0100;
constexpr WORD LIVELLO_SOLO_CORRENTE = 0x0200;
constexpr WORD LIVELLO_NON_SCRITTO = 0x0400;
constexpr WORD LIVELLO_BLOCCHI_NASCOSTI = 0x0800;
constexpr WORD LIVELLO_STANDARD = 0x8B;

// Search flags of the pick.
constexpr int CERCA_PUNTO_STESSO = 0x01;
constexpr int CERCA_ESTREMI = 0x02;
constexpr int CERCA_PUNTO_MEDIO = 0x04;
constexpr int CERCA_CENTRO = 0x08;
constexpr int CERCA_ESPLODI_BLOCCO = 0x10;
constexpr int CERCA_SOLO_SELEZIONATI = 0x20;

constexpr int TUTTI_I_TIPI = 4095;

// The filters the selection operations share.
struct FiltroSelezione
{
    int mascheraTipi = TUTTI_I_TIPI;
    bool filtroColore = false;
    COLORREF colore = 0;
    bool filtroRaggio = false;
    double raggioMinimo = 0;
    double raggioMassimo = 0;

    bool Accetta(CEnte* e) const;
};

class CProfilo;

// A block of the block table with a quantity (type −7): the layer −3 that holds it does not
// delete it.
bool BloccoConQuantita(const CEnte* e);

class CLivello : public CObject
{
    DECLARE_SERIAL(CLivello)

public:
    CLivello();
    CLivello(int numero, const char* nome, COLORREF colore, int spessore, int stile, WORD flag);
    // With prendiEnti the copy takes over the source's entities and alone deletes them.
    CLivello(CLivello& sorgente, bool prendiEnti);
    ~CLivello() override;
    CLivello(const CLivello&) = delete;
    CLivello& operator=(const CLivello&) = delete;

    void Serialize(CArchive& ar) override;

    // Adds an entity. On false the entity has been deleted (invalid geometry, or no memory to
    // grow the array) and the caller must not use it.
    bool Aggiungi(CEnte* ente, bool tieniAttributi);
    int CancellaSelezionati(CAnnullaRipeti* annulla, bool ricalcolaIngombro, bool soloSelezionati);
    void CancellaEnte(INT_PTR indice, bool ricalcolaIngombro);
    bool HaEnti(bool soloSelezionati) const;
    void AggiornaNumeroEnti();

    bool Visibile(const CLivello* corrente) const;
    bool Selezionabile(const CLivello* corrente) const;
    bool Modificabile(const CLivello* corrente) const;
    bool Sospeso() const { return (flag & LIVELLO_SOSPESO) != 0; }
    void Sospendi(bool sospendi);
    void AzzeraMarche() { flag &= static_cast<WORD>(~(LIVELLO_CON_ENTI | LIVELLO_NUOVO | LIVELLO_CAMBIATO)); }
    bool PosizioneIdentica() const;

    // tieneIngombro, when given, holds the layer's extents (a whole-drawing picture passes the
    // drawing's): a window that contains it draws every entity, so the index is not built for it.
    void Disegna(CDC* pDC, const CScala& scala, const CLivello* corrente, int mascheraTipi,
                 const CQuadrotto* tieneIngombro = nullptr);
    void DisegnaStampa(CDC* pDC, const CScala& scala, COLORREF colore, const CLivello* corrente, int mascheraTipi,
                       const CQuadrotto* tieneIngombro = nullptr);
    void DisegnaConSpessore(CDC* pDC, const CScala& scala, int spessore, const CLivello* corrente,
                            const CQuadrotto* tieneIngombro = nullptr);

    void CalcolaIngombro(CQuadrotto& risultato, bool soloSelezionati, bool semplice);
    // Chains the layer's segments and arcs into profiles appended to the array (the caller owns
    // them); the count of profiles in the array. Defined with the profiles.
    int TrovaProfili(CArray<CProfilo*, CProfilo*>& profili, double tolleranza);
    // One step of the search: extends the profile from the chain point forward or backward.
    void EstendiProfilo(CProfilo* profilo, INT_PTR seme, bool avanti, double tolleranza);

    // Picking: best, distances (−1 none yet) are shared by every layer of one search.
    bool CercaEnte(CEnte*& migliore, const CPuntoXYZ& punto, CPuntoXYZ& puntoScelto, const CQuadrotto* finestra,
                   int mascheraTipi, int flagRicerca, double& distanzaMigliore, double& distanzaAggancioMigliore,
                   bool filtroColore, COLORREF colore, bool filtroRaggio, double raggioMinimo, double raggioMassimo);

    // Positions, in array order, of the entities whose extents meet r (closed): what a drawing
    // of r visits.
    void EntiInRettangolo(const CQuadrotto& r, std::vector<INT_PTR>& posizioni);
    // Positions, in array order, of every entity whose Estensione() may meet r: those whose
    // extents meet it and every entity other than a point, segment or arc (blocks and hatches
    // have extents of their own).
    void PossibiliInRettangolo(const CQuadrotto& r, std::vector<INT_PTR>& posizioni);
    // The layer's spatial index, current (built or brought up to date here).
    IndiceEnti& Indice();
    // Whether the next use of the index builds it whole.
    bool IndiceDaRicostruire() const;
    // The last picture drawn by scanning found every entity inside the window.
    bool scansioneTuttaInVista = false;

    // Selection; each returns how many entities changed and keeps the count given up to date.
    int Seleziona(bool selezionaTutti, bool inverti, const FiltroSelezione& filtro, int& contaSelezionati);
    int SelezionaFinestra(const CQuadrotto& finestra, bool attraversa, const FiltroSelezione& filtro,
                          int& contaSelezionati);
    int SelezionaPoligono(const CQuadrotto& limiti, const CPuntoXYZ* vertici, int numeroVertici,
                          const FiltroSelezione& filtro, int& contaSelezionati);

    // Transforms the selection (with copies and repetitions); target none is the layer itself.
    // avvisato, when given, carries "entities became null" across calls so that it is said once.
    int Ripeti(int ripetizioni, CAnnullaRipeti* annulla, const Trasformazione& trasformazione, bool tieniSorgenti,
               CLivello* destinazione, bool registraCopie, bool scalaQuote, bool* avvisato = nullptr);

    // The layer's entity records: every entity not erased (only the highlighted ones when asked);
    // group −1 is the full form, any other value the reduced form (points, segments, arcs, circles).
    void ScriviEnti(CScrittoreTesto* file, bool soloSelezionati, int gruppo);

    CArrayEnti enti;
    int numero = 1;
    CString nome;
    CQuadrotto ingombro;
    WORD flag = LIVELLO_STANDARD;
    int stile = 0;
    int spessore = 1;
    COLORREF colore = 0;
    double posizione[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool possiedeEnti = true;

private:
    std::unique_ptr<IndiceEnti> indice;

public:

    // Native file
    // Record 200, the placement records when asked, then the entities not erased.
    // With ingombro, the layer's extents as CalcolaIngombro(…, false, false) gives them, taken in
    // the same walk, so that saving visits each entity once.
    void Scrivi(CScrittoreTesto* file, bool soloSelezionati, int gruppo, bool posizione,
                CQuadrotto* ingombro = nullptr);
};

using CArrayLivelli = CTypedPtrArray<CObArray, CLivello*>;

// Toggles an entity's highlight and keeps the count in step.
void InvertiSelezione(CEnte* e, int& contaSelezionati);
