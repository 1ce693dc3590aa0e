// The dimension entity: every kind of dimension, built once from the measured entities or points,
// a picked position and a style, and kept as ordinary member entities (lines, arcs, circles, the
// arrow copies and the text's stroke glyphs) plus enough of the construction to restyle, transform,
// edit and write it later.
#pragma once

#include "dimensions/CPuntiQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/CTestiQuota.h"
#include "entities/CEnte.h"

// Kinds: high four bits of tipo.
constexpr int QUOTA_CERCHIO = 0x10;
constexpr int QUOTA_LINEARE = 0x20;
constexpr int QUOTA_RAGGIO = 0x30;
constexpr int QUOTA_DIAMETRO = 0x40;
constexpr int QUOTA_ANGOLARE = 0x50;
constexpr int QUOTA_ETICHETTA = 0x60;
constexpr int QUOTA_CURVA_CHIUSA = 0x70;
constexpr int QUOTA_SERIE = 0x80;
constexpr int QUOTA_PROGRESSIVA = 0x90;

// Sub-kinds: low four bits of tipo.
constexpr int QUOTA_ALLINEATA = 3;
constexpr int QUOTA_ORIZZONTALE_VERTICALE = 4;
constexpr int QUOTA_INCLINATA = 5;

// Member groups, held in a member's flags word while it belongs to the dimension.
constexpr int MEMBRO_PRINCIPALE = 1;
constexpr int MEMBRO_BASE = 2;
constexpr int MEMBRO_LINEA = 3;
constexpr int MEMBRO_FRECCIA = 4;
constexpr int MEMBRO_RACCORDO = 5;
constexpr int MEMBRO_ETICHETTA = 9;

// Layout modes of ImpaginaTesti.
constexpr int IMPAGINA_SOLO_MISURA = 1;
constexpr int IMPAGINA_SENZA_CARATTERI = 2;
constexpr int IMPAGINA_REGISTRA = 4;

// Extents beyond this make a dimension invalid.
constexpr double LIMITE_INGOMBRO_QUOTA = 1e9;

class CQuota : public CEnte
{
    DECLARE_SERIAL(CQuota)

public:
    // ---- Entity and construction ----
    // Empty valid dimension (kind word 256).
    CQuota();
    // Empty dimension holding the defaults with the style's set fields applied; kind word 0 until
    // a construction recomputes it.
    explicit CQuota(const CStileQuota* stileDato);
    ~CQuota() override;
    CQuota(const CQuota&) = delete;
    CQuota& operator=(const CQuota&) = delete;

    // The constructors of each kind answer a new dimension, never null; one whose geometry could
    // not be built has kind word 0 and is refused by the layer.
    static CQuota* CQuotaEnte(const CStileQuota* stileDato, CEnte* ente, CPuntoXYZ posizione, int sottoTipo,
                              int* orientamento, int allineamento, bool frecceInvertite, bool testoCentrato,
                              double angolo, bool senzaTesto, double altezzaTesto, double larghezzaTesto);
    static CQuota* CQuotaDueEnti(const CStileQuota* stileDato, CEnte* ente1, CPuntoXYZ punto1, CEnte* ente2,
                                 CPuntoXYZ punto2, CPuntoXYZ posizione, int sottoTipo, int* orientamento,
                                 int allineamento, bool frecceInvertite, bool testoCentrato, double angolo,
                                 bool senzaTesto, double altezzaTesto, double larghezzaTesto);
    static CQuota* CQuotaRaggio(const CStileQuota* stileDato, CEnte* ente, CPuntoXYZ posizione, bool diametro,
                                int sottoTipo, int* orientamento, int allineamento, bool frecceInvertite,
                                bool testoCentrato, double angolo, bool senzaTesto, double altezzaTesto,
                                double larghezzaTesto);
    static CQuota* CQuotaAngolare(const CStileQuota* stileDato, CEnte* ente1, CEnte* ente2, CPuntoXYZ posizione,
                                  int allineamento, bool frecceInvertite, bool testoCentrato, bool senzaTesto,
                                  double altezzaTesto, double larghezzaTesto);
    static CQuota* CQuotaEtichetta(const CStileQuota* stileDato, const CPuntoXYZ* puntiGuida, int numeroPunti,
                                   const char* testoDato, int sottoTipo, int* orientamento, int allineamento,
                                   double angolo, bool nonAllungare, bool senzaTesto, double altezzaTesto,
                                   double larghezzaTesto);
    static CQuota* CQuotaCatena(const CStileQuota* stileDato, bool progressiva, CEnte** enti, const CPuntoXYZ* puntiDati,
                                int primo, int ultimo, int sottoTipo, int* orientamento, int allineamento,
                                double angolo, bool senzaTesto);

    // One copy of the style's arrow block at (x, y), turned by the angle, scaled by altezzaFreccia.
    void AggiungiFreccia(double x, double y, double angolo);
    // An arrow for every stored point, in order.
    void PosizionaFrecce();
    void SvuotaMembri();
    void SvuotaEtichetta();
    // Extents from the members; valid (256) while they stay within 1e9.
    void Ricalcola() override;

    // Kind (high nibble of tipo), sub-kind (low nibble), and the style's kind group of the kind.
    int Genere() const { return tipo & 0xF0; }
    int SottoTipo() const { return tipo & 0x0F; }
    int GruppoStile() const;
    static int GruppoStileDiGenere(int genere);
    // Kind number 1-9 of the records; 0 for no kind.
    static int NumeroGenere(int genere);
    // The member's group (its flags word).
    static int GruppoMembro(const CEnte* membro);
    // Appends a member of that group; the dimension owns it from now on.
    void AggiungiMembro(CEnte* membro, int gruppo);

    // The three construction points, in the element fields.
    CPuntoXYZ Punto1() const { return CPuntoXYZ(geometria.x1, geometria.y1, 0); }
    CPuntoXYZ Punto2() const { return CPuntoXYZ(geometria.x2, geometria.y2, 0); }
    CPuntoXYZ Posizione() const { return CPuntoXYZ(geometria.xc, geometria.yc, 0); }
    void ImpostaPunto1(double x, double y) { geometria.x1 = x; geometria.y1 = y; geometria.ImpostaZ1(0); }
    void ImpostaPunto2(double x, double y) { geometria.x2 = x; geometria.y2 = y; geometria.ImpostaZ2(0); }
    void ImpostaPosizione(double x, double y) { geometria.xc = x; geometria.yc = y; geometria.ImpostaZc(0); }
    int Variante() const { return geometria.flag; }
    void ImpostaVariante(int v) { geometria.flag = v; }

    // ---- Texts and layout ----
    // Lays out testo; mode bits IMPAGINA_*.
    void ImpaginaTesti(int modo);
    // The angular dimension's geometry and text from posizione.
    void TestoAngolo(CEnte* ente1, CEnte* ente2, bool senzaTesto);

    // ---- Records and archive ----
    void Serialize(CArchive& ar) override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;

    // ---- Entity operations and restyling ----
    void Disegna(CDC* pDC, const CScala& scala) override;
    void DisegnaRiferimenti(CDC* pDC, const CScala& scala, bool etichette) override;
    bool HaPuntoIniziale() override { return true; }
    bool PuntoIniziale(CPuntoXYZ& p) override;
    bool HaPuntoMedio() override { return true; }
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaPuntoFinale() override { return true; }
    bool PuntoFinale(CPuntoXYZ& p) override;
    bool PuntoSuEnte(CPuntoXYZ& p) override;
    CEnte* Clona() override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double precisione) override;
    bool Trasforma(Trasformazione t) override { return Trasforma(t, false); }
    bool Trasforma(Trasformazione t, bool testoVuoto);
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;
    int ContaEnti() override { return static_cast<int>(membri.GetSize()); }
    CArrayEnti* SottoEnti() override { return &membri; }
    // Applies a (possibly partial) style whose layers were resolved; true when anything changed.
    bool ApplicaStile(const CStileQuota& s);

    // ---- Linear, radius, diameter, angular, labels and chains ----
    // Dimension line, extension lines, arrows and text of a linear dimension.
    void CostruisciLineare(int* orientamento, CEnte* misurato, bool senzaTesto, CEnte* ente1, CEnte* ente2);

    // ---- Edits ----
    bool InvertiFrecce();
    // pick null: every extension line.
    bool AccorciaLinee(const CPuntoXYZ* pick, double distanza);
    bool EliminaLinea(CPuntoXYZ pick);
    bool AggiungiQuota(CPuntoXYZ punto);
    bool Sposta(CPuntoXYZ punto, bool allineata, bool anteprima);
    bool SpostaTesto(CPuntoXYZ punto, int indice, bool centra, bool anteprima);
    int TestoVicino(CPuntoXYZ punto);
    int LeggiTestoVicino(CPuntoXYZ punto, CString& automatico, CString& visibile);
    void ModificaTestoVicino(CPuntoXYZ punto, const CString& nuovo, bool entrambi);

    // ---- Own fields ----
    CArrayEnti membri;
    CArrayEnti etichetta;
    CPuntiQuota punti;
    CTestiQuota testi;
    int tipo = 0;
    BYTE allineamento = 0;
    double angoloTesto = 0;
    bool frecceInvertite = false;
    bool testoCentrato = false;
    CString testo;
    double altezzaTesto = 0;
    double larghezzaTesto = 0;
    double misura = 0;
    CStileQuota stile;
};

// Removes trailing zeros after the decimal point ("12.500" -> "12.5", "12.000" -> "12").
void TogliZeriFinali(CString& testo);
