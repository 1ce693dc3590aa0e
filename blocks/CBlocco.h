// The block: a named group of owned member entities, drawn, selected, moved, written and read as
// one. Members are kept in drawing coordinates; the placement (insertion point, angle, scale) is
// only a record of how the block was placed.
#pragma once

#include <vector>

#include "entities/CEnte.h"
#include "geometry/RegoleNumeriche.h"
#include "platform/core/CArray.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/CTime.h"
#include "profiles/CProfilo.h"

class CBlocco;
class CDC;
class CScala;
class CLivello;
class CScrittoreTesto;

using CArrayBlocchi = CTypedPtrArray<CPtrArray, CBlocco*>;

// Block types; positive values are the user types of the block-type list.
constexpr int BLOCCO_SEMPLICE = 0;
constexpr int BLOCCO_PEZZO = -1;
constexpr int BLOCCO_VENTOSA = -2;
constexpr int BLOCCO_BATTUTA = -3;
constexpr int BLOCCO_MORSETTO = -4;
constexpr int BLOCCO_MARCATURA = -5;
constexpr int BLOCCO_PEZZO_QUANTITA = -7;
constexpr int BLOCCO_CARATTERE = -8;
// Transient mark of a block read from an insertion record.
constexpr int BLOCCO_RIFERIMENTO = 50;

// Reserved attributes of blocks.
constexpr int ATTRIBUTO_QUANTITA = -25;
constexpr int ATTRIBUTO_ELLISSE_ASSE_X = -30;
constexpr int ATTRIBUTO_ELLISSE_ASSE_Y = -31;
constexpr int ATTRIBUTO_ELLISSE_ROTAZIONE = -32;
constexpr int ATTRIBUTO_ELLISSE_INIZIO = -33;
constexpr int ATTRIBUTO_ELLISSE_FINE = -34;
constexpr int ATTRIBUTO_CENTRA_INSERIMENTO = -35;
constexpr int ATTRIBUTO_COLORE_DA_BLOCCO = -42;
// -43 is ATTRIBUTO_INDICE_COLORE; -1000 ATTRIBUTO_NUMERO_RIPETIZIONI (document/EntiComposti.h).

// "Leave the colour as it is" for ImpostaColoreDaBlocco.
constexpr COLORREF COLORE_INVARIATO = static_cast<COLORREF>(-1);

// The view of a preview: the extents fitted into the rectangle with two pixels to spare.
CScala ScalaAnteprima(const CQuadrotto& estensione, const CRect& client);

// Kinds of preview marks (DisegnaAnteprima).
constexpr int MARCHE_ANTEPRIMA_NESSUNA = 0;
constexpr int MARCHE_ANTEPRIMA_ANGOLI = 1;
constexpr int MARCHE_ANTEPRIMA_BORDI = 2;

// One mark of the preview: where, its size in pixels (0 the small default) and its colours.
struct MarcaAnteprima
{
    CPuntoXYZ punto;
    int diametro = 0;
    COLORREF penna = 0;
    COLORREF pennello = 0;
};

class CBlocco : public CEnte
{
    DECLARE_SERIAL(CBlocco)

public:
    CBlocco();
    CBlocco(const char* nomeBlocco, double x, double y);
    CBlocco(const char* nomeBlocco, const CPuntoXYZ& inserimento) : CBlocco(nomeBlocco, inserimento.x, inserimento.y) {}
    CBlocco(const CBlocco&) = delete;
    CBlocco& operator=(const CBlocco&) = delete;

    // Entity interface.
    ~CBlocco() override;
    void Serialize(CArchive& ar) override;
    double DistanzaDaPunto(CPuntoXYZ p) override;
    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    int DisegnaConColore(CDC* pDC, const CScala& scala, COLORREF c) override;
    int DisegnaConSpessore(CDC* pDC, const CScala& scala, int s) override;
    bool DisegnaSePiccolo(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    bool HaPuntoIniziale() override;
    bool PuntoIniziale(CPuntoXYZ& p) override;
    bool HaPuntoMedio() override;
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    bool HaPuntoFinale() override;
    bool PuntoFinale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override;
    CEnte* Clona() override;
    bool Trasforma(Trasformazione t) override { return TrasformaBlocco(t, false); }
    bool AngoloTangente(double t, double& angolo) override;
    int ImpostaStile(int s) override;
    int ImpostaSpessore(int s) override;
    COLORREF ImpostaColoreRGB(int rosso, int verde, int blu) override;
    COLORREF ImpostaColore(COLORREF c) override;
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;
    int ContaEnti() override;
    CArrayEnti* SottoEnti() override { return &enti; }
    CQuadrotto Estensione() override { return ingombroEnti; }
    // The block's own slot: its native records, each line prefixed "%i," when gruppo ≥ 0.
    virtual void ScriviRecordGruppo(CScrittoreTesto* file, int livello, int segnoRaggio, int gruppo);

    // Construction and copying.
    // Deep copy of the other block into this one (members cloned); this block's members go first.
    void Copia(const CBlocco& altro);
    void SvuotaEnti();

    // Members.
    // Takes ownership; widens the entity extents (the member extents wait for Ricalcola).
    void AggiungiEnte(CEnte* ente);
    // Members whose kind bit is in the mask; with ricorsivo also inside nested blocks.
    int RaccogliEnti(int maschera, CArrayEnti& lista, bool ricorsivo);
    // Nested blocks at any depth, parent before children.
    int RaccogliBlocchiAnnidati(CArrayBlocchi& lista);
    int RaccogliEstremi(CArrayPunti& punti);
    // Hides CEnte::ImpostaLivello: the layer goes to every member too.
    void ImpostaLivello(CLivello* livello);
    void ImpostaColoreDaBlocco(COLORREF c);

    // Library reference.
    int CaricaDaFile(const char* percorso, int maschera);
    // A clone owned by the caller, or none.
    CBlocco* LeggiDaLibreria(const char* nomeCercato);
    CBlocco* CercaBlocco(const char* percorso);
    void ImpostaFileLibreria(const char* percorso);
    // 0 no library file, 1 up to date, 2 file time differs, 3 file unreadable, 4 no such block.
    int AggiornaDaLibreria(bool sostituisci);

    // Geometry.
    bool TrasformaBlocco(Trasformazione t, bool nonRicalcolare);
    void CalcolaIngombroInserito();
    // Signed distance to the nearest member; vicino gets that member, bloccoFuori the innermost
    // block holding it.
    double DistanzaMinimaDaEnte(CEnte* ente, CEnte** vicino, CBlocco** bloccoFuori);
    void AccorciaOAllunga(CEnte* taglio, CPuntoXYZ riferimento);

    // Drawing and labels.
    void DisegnaEtichette(CDC* pDC, const CScala& scala, COLORREF c);
    void DisegnaSimbolo(CDC* pDC, const CScala& scala);
    // The block fitted into the client rectangle; marks MARCHE_ANTEPRIMA_* bits; the view
    // transform used is copied into scalaUscita when one is given.
    void DisegnaAnteprima(CDC* pDC, const CRect& client, int marche, CScala* scalaUscita);
    CString TestoEtichetta();
    CString TestoDimensioni();
    // The marks of the preview, in world coordinates.
    void MarcheAngoli(std::vector<MarcaAnteprima>& marche);
    void MarcheBordo(std::vector<MarcaAnteprima>& marche);

    // Outputs (block records and outputs).
    bool ScriviPunzonatura(CScrittoreTesto* file, bool soloMarcatura, const char* richiesta);
    int EsportaDff(const char* percorso);
    bool RicostruisciPezzo(double distanzaOffset, const char* nuovoNome, const char* nuovoNomeTipo, bool cercaChiusi,
                           bool makeUp, double tolleranzaMakeUp, double offsetMinimo, bool avvisa, int opzioneOffset);

    // Placement, kept in the geometry element.
    double ScalaX() const { return geometria.x1; }
    double ScalaY() const { return geometria.y1; }
    double Angolo() const { return geometria.angolo1; }
    // Where the block's own x axis points on the sheet: the placement turns after its scales,
    // so a mirror across the vertical turns the axis half round. Tools and arrows follow it.
    double DirezioneAsseX() const { return geometria.x1 < 0 ? geometria.angolo1 + PI_GRECO : geometria.angolo1; }
    CPuntoXYZ Inserimento() const { return CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc()); }
    void ImpostaInserimento(double x, double y)
    {
        geometria.xc = x;
        geometria.yc = y;
    }
    void ImpostaScala(double sx, double sy)
    {
        geometria.x1 = sx;
        geometria.y1 = sy;
    }
    void ImpostaAngolo(double a) { geometria.angolo1 = a; }
    bool Pezzo() const { return tipoBlocco == BLOCCO_PEZZO || tipoBlocco == BLOCCO_PEZZO_QUANTITA; }
    bool Fissaggio() const { return tipoBlocco <= BLOCCO_VENTOSA && tipoBlocco >= BLOCCO_MARCATURA; }
    // All of -30 … -34 present: written as an ellipse.
    bool BloccoEllisse() const;

    // Fields, in declaration order. The member profile carries the values of record 70:
    // Chiuso, Verso, Profondita, Perimetro, Area, Ausiliari[0] (spare), NumeroProfilo (piece
    // number), AngoloIngombroMinimo with IngombroAusiliario, PuntoRiferimento.
    CString codice;
    CProfilo enti;
    bool modoProfilo = false;
    CString nome;
    CQuadrotto ingombroEnti;
    CString fileLibreria;
    CTime tempoLibreria;
    bool annidato = false;
    int tipoBlocco = BLOCCO_SEMPLICE;
    CString nomeTipo;
    bool disposizione = false;
    // A block of the block-definition layer that is written as an insertion record.
    bool scriviComeRiferimento = false;
    // The insertion point as the label shows it, kept by Ricalcola.
    char testoX[20] = {};
    char testoY[20] = {};

protected:
    // Members deleted, list emptied, both extents cleared.
    void EliminaMembri();
};

// Profile tolerance of blocks.
constexpr double TOLLERANZA_BLOCCO = 0.0002;
