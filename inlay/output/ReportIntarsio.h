// The inlay report: which pieces it lists and in which order, every value and text it prints, the
// material totals, the page metrics and the page count; and the pages drawn on a printer's DC
// (cells of pieces and material headers in a grid, then the materials page).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "dimensions/OpzioniQuotatura.h"
#include "document/CDatiIntarsio.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CBancoIntarsio;
class CVantrelDoc;
class CCopieScalate;
class CDC;
class CProfilo;

// The choices of the print options dialog as the report reads them.
struct OpzioniReport
{
    int righe = 6, colonne = 2;
    bool profili = true, materiali = true, aree = true, orienta = true;
    bool ordinaMateriale = true, quotaAutomatica = false, marca = true;
    bool soloPiastrelle = false, soloSpuntati = false, biancoNero = true;
    int testo = 1; // 0 small, 1 medium, 2 large
    // Margins in hundredths of a millimetre.
    int margineSinistro = 1000, margineAlto = 1000, margineDestro = 1000, margineBasso = 1000;
};

// The values of one listed piece.
struct ValoriPezzoReport
{
    int quantita = 0;
    double lunghezza = 0, netta = 0, lorda = 0;
    CString forma;
    CString materiale; // the material text (a tile pair "A & B")
    int marca = 0;
};

// One text row of a piece cell: label (empty: none) and value.
struct RigaCellaReport
{
    CString etichetta, valore;
};

// One row of the materials page; the letter is empty for "Nessun materiale".
struct RigaMaterialiReport
{
    CString lettera, nome, lunghezza, netta, lorda;
};

// What the report lists, made from the workbench's tree and its scaled copies.
class CReportIntarsio
{
public:
    CReportIntarsio(const CDatiIntarsio& dati, const CBancoIntarsio& banco, const CCopieScalate& copie);

    // The pieces for the dialog's page count (step 2): tree items accepted by the equality filter.
    int PezziDaStampare() const;
    // Different material texts of the tree's pieces (an empty one counts as "(Trasparente)").
    int MaterialiDelBanco() const;
    // The print list in order, the material list M with "Nessun materiale" last, zero totals.
    void Prepara(const OpzioniReport& opzioni);

    const std::vector<CProfilo*>& Lista() const { return m_lista; }
    const std::vector<CString>& Materiali() const { return m_materiali; }

    bool Piastrelle() const { return (m_dati.Parametri & INTARSIO_PIASTRELLE) != 0; }
    bool PezzoPiastrellaReport(const CProfilo& p) const;
    bool Orientato() const { return m_opzioni.orienta && !(m_dati.Parametri & INTARSIO_IN_VENA); }
    // The turn of an oriented piece about its extents' centre (false: not turned).
    bool AngoloOrientamento(CProfilo& p, double& angolo) const;
    // A turned and recomputed copy (the caller deletes it with its members).
    CProfilo* CopiaOrientata(CProfilo& p, double angolo) const;
    // The islands of a scaled piece.
    const std::vector<CProfilo*>& Isole(const CProfilo* p) const;

    // The values of a listed piece (lordo from the given drawn extents when not null).
    ValoriPezzoReport Valori(CProfilo& p, const CQuadrotto* ingombroDisegnato = nullptr) const;
    // "%s) %s", or two lines for a tile pair.
    CString RigaMateriale(const CProfilo& p) const;
    CString Lettera(const CString& chiave) const;
    // The text rows of a piece cell in print order.
    std::vector<RigaCellaReport> Righe(const CProfilo& p, const ValoriPezzoReport& v) const;
    // The mark label in the drawing; empty when none is shown.
    CString EtichettaMarca(const CProfilo& p, const ValoriPezzoReport& v) const;
    // The piece's values added to the totals.
    void AggiungiTotali(const CProfilo& p, const ValoriPezzoReport& v);
    // The materials page rows and the totals row (its letter and name empty).
    std::vector<RigaMaterialiReport> RigheMateriali() const;
    RigaMaterialiReport RigaTotali() const;
    double TotaleLunghezza(int i) const { return m_lunghezza[static_cast<size_t>(i)]; }
    double TotaleNetta(int i) const { return m_netta[static_cast<size_t>(i)]; }
    double TotaleLorda(int i) const { return m_lorda[static_cast<size_t>(i)]; }
    bool SenzaMateriale() const { return m_senzaMateriale; }
    const OpzioniReport& Opzioni() const { return m_opzioni; }
    // The automatic dimensioning's choices (none: turned pieces are drawn without dimensions).
    void ImpostaQuotatura(const OpzioniQuotatura& q) { m_quotatura = q; }
    const std::optional<OpzioniQuotatura>& Quotatura() const { return m_quotatura; }
    const CDatiIntarsio& Dati() const { return m_dati; }

private:
    // The equality filter's representatives, visited in tree order.
    template <class F> void VisitaVoci(F&& f) const;
    const CDatiIntarsio& m_dati;
    const CBancoIntarsio& m_banco;
    const CCopieScalate& m_copie;
    OpzioniReport m_opzioni;
    std::vector<CProfilo*> m_lista;
    std::vector<CString> m_materiali;
    std::vector<double> m_lunghezza, m_netta, m_lorda;
    bool m_senzaMateriale = false;
    std::optional<OpzioniQuotatura> m_quotatura;
    std::map<const CProfilo*, std::vector<CProfilo*>> m_isole;
};

// The shape's name from the figure code (empty for codes without one); "Piastrella" for a tile
// piece in tile mode.
CString NomeFormaReport(const CProfilo& p, bool piastrella);
// "." made the program's decimal separator.
CString NumeroReport(const char* formato, double valore);
// An overall dimension: rounded to three decimals, "%.1f", trailing zeros and point removed.
CString QuotaReport(double valore);

// The page metrics of the report on a device (pixels, truncated as the layout says).
struct MetricheReport
{
    double kx = 1, ky = 1, k = 1;
    int left = 0, top = 0, w = 1, cw = 0, ch = 0, d = 0, e = 1;
    int ml = 0, mt = 0, mr = 0, mb = 0;
    double lw = 0, tw = 0; // millimetres
};
MetricheReport CalcolaMetricheReport(int risoluzioneX, int risoluzioneY, int mmX, int mmY, const OpzioniReport& o);

// The page count of the print options dialog ("%i + 1", "%i", "1" or empty).
CString TestoPagineReport(int pezzi, int materiali, const OpzioniReport& o);
// N of the page header: piece pages, plus the materials page.
int PagineReport(int pezzi, int materiali, const OpzioniReport& o);

// The fit warning: cells (integer millimetres) less than twice as wide as high.
bool AvvisoAdattamentoReport(int mmX, int mmY, int righe, int colonne);

// The document a turned piece is dimensioned in: new, its undo journal off (nothing of the run is
// kept), its first system layer hidden, the piece's members (chaining marks cleared) on its
// current layer.
void PreparaDocumentoQuotaturaReport(CVantrelDoc& temporaneo, CProfilo& girato);

// The report on the printer DC: document started, pages, materials page, document ended. avanza:
// the piece's number before its cell, false to stop (the document is ended where it is). The
// printer's failures shown; false when the document could not be started or was stopped.
bool StampaPagineReport(CDC& dc, CReportIntarsio& report, const CString& nomeDisegno,
                        const std::function<bool(int)>& avanza = {});
