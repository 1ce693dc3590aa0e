// What the profile page of the engraving wizard hands to the path computation: the drawing to
// engrave as profiles (from the document or a ".res" file), the holes among them, the working
// profile and its working points; the first failure kept as text for the page to show.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engraving/PercorsoIncisione.h"
#include "geometry/CQuadrotto.h"
#include "platform/core/CString.h"
#include "profiles/CProfilo.h"

class CVantrelDoc;
class CLivello;

// The choices the computation reads: the settings of the first two pages and the two combos' layers.
struct SceltaDisegnoIncisione
{
    int modo = 0;
    int faccia = 1;
    int TipoDisegno = 0;
    int TipoProfilo = 2;
    // The layers shown by the drawing's and the profile's combos; none chosen: nothing matches.
    const CLivello* livelloDisegno = nullptr;
    const CLivello* livelloProfilo = nullptr;
    double RaggioFori = 0;
    bool SoloFori = false;
    bool ProfiloOrario = true;
    CPuntoXYZ PrimoPunto;
    CString NomeFile3D;
};

// One polyline of a ".res" file: its points in order.
using PolilineaRes = std::vector<CPuntoXYZ>;

// Reads the polylines of a ".res" file (lines "x y z code"; runs of code -1002 are polylines, a
// line without the four values is skipped). avanzamento gets the percentage read and answers false
// to stop (ESC). 1 read, 0 not opened, −2 stopped.
int LeggiFileRes(const char* percorso, std::vector<PolilineaRes>& polilinee,
                 const std::function<bool(int percento)>& avanzamento = {});

class CDisegnoIncisione
{
public:
    CDisegnoIncisione() = default;
    ~CDisegnoIncisione() { Libera(); }
    CDisegnoIncisione(const CDisegnoIncisione&) = delete;
    CDisegnoIncisione& operator=(const CDisegnoIncisione&) = delete;

    // The whole computation: true when there is something to engrave.
    bool CalcolaDisegnoEProfilo(CVantrelDoc* doc, const SceltaDisegnoIncisione& scelta);
    // The profiles set aside moved back; with SoloFori and holes, the non-holes set aside again.
    bool SeparaFori();
    // The working profile inverted when it does not run as asked, the working points after the
    // first reversed.
    void ApplicaOrientamento(bool orario);
    // The working points rotated by one place (avanti: the first goes to the end); the new first.
    CPuntoXYZ RuotaPunti(bool avanti);
    bool LavoraSoloFori() const { return scelta.SoloFori && foriTrovati; }
    bool EForo(const CProfilo& p) const;
    // The working profile made a straight segment on the X axis over the drawing's X range
    // widened by a tenth of its larger side, in the compound entities' second colour; false with
    // no drawing. Nothing calls it: the wizard takes the working profile from the drawing.
    bool CreaProfiloRettilineo();
    // The input of the path computation (the profiles stay this object's).
    IngressoIncisione Ingresso(double offsetPiano, bool tastatura);

    std::vector<CProfilo*> disegno;
    std::vector<CProfilo*> accantonati;
    std::vector<CProfilo*> candidati;
    CProfilo* profiloLavoro = nullptr;
    std::vector<CPuntoXYZ> puntiLavoro;
    CQuadrotto ingombroDisegno, ingombroLavoro;
    bool foriTrovati = false;
    bool profonditaDiretta = false;
    CString ultimoErrore;
    UINT idErrore = 0; // the string of the failure
    SceltaDisegnoIncisione scelta;
    // Asked during the ".res" reading with the percentage; false stops it (ESC).
    std::function<bool(int percento)> avanzamento;

private:
    void Libera();
    bool ControllaLivelli();
    bool RaccogliProfili();
    bool RaccogliPuntiDiLavoro();
    bool ScegliProfiloDiLavoro();
    bool LeggiFile3D();
    CEnte* Proprio(CEnte* e);
    // The profile's members replaced by clones of ours.
    void MembriPropri(CProfilo& p);
    void Errore(UINT id);

    CVantrelDoc* m_doc = nullptr;
    // Entities made here (closing segments, arcs of a circle, segments of the file).
    std::vector<std::unique_ptr<CEnte>> m_propri;
};
