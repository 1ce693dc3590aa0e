// The polygon through which a closed profile answers the point test: segment members as they
// are, every other member as its chords at a fixed deviation.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "platform/core/WinTypes.h"

class CProfilo;

// Largest deviation of a chord from the arc it replaces in the point test.
constexpr double DEVIAZIONE_CORDE_CONTENIMENTO = 0.1;
// How far inside a closed profile its own test point lies in the nesting.
constexpr double SCOSTAMENTO_PUNTO_PROVA = 0.0004;

class CPoligonoProfilo
{
public:
    // Empty for an open profile; a profile that yields fewer than three vertices contains nothing.
    explicit CPoligonoProfilo(CProfilo& profilo);

    // Half-open crossing rule with the ray towards +x: a vertex the ray passes through counts once,
    // and of two profiles sharing an edge only one holds a point on it.
    bool Contiene(const CPuntoXYZ& punto) const;
    int NumeroVertici() const { return static_cast<int>(m_vertici.size()); }

private:
    std::vector<CPuntoXYZ> m_vertici;
};

// A point just inside a closed profile (on the left of its first member when counter-clockwise),
// the start point of an open one; false when none can be had.
bool PuntoDiProvaProfilo(CProfilo& profilo, CPuntoXYZ& punto);

class CEnte;
class CVantrelDoc;

// How many times the ray from the point towards +x crosses the segments, arcs and circles of the
// document's visible layers that the filter keeps (all when it is empty): odd where the point
// lies inside an odd number of contours, that is in the material of a part.
int AttraversamentiContorni(CVantrelDoc& documento, const CPuntoXYZ& punto, bool (*tieni)(const CEnte*) = nullptr);

class CGrigliaIngombri;
class CRigheIngombri;
class CLivello;
class CQuadrotto;

// Which contours an index reads.
enum class LetturaContorni
{
    // The visible layers' own segments, arcs and circles.
    Visibili,
    // The sheet as the cutting program cuts it: every layer it writes (hidden ones too; neither
    // the block definitions' nor the system's), placed blocks as their members (nested ones too).
    Taglio,
};

// The same crossings, and the contours near a box, for many questions on one drawing (a lead-in
// per profile): the segments, arcs and circles the filter keeps are put once in a grid of their
// extents. Entities added to the layers later are taken in at the next question, deleted ones
// (and the members of deleted blocks) are skipped; a change of the layers or of which are read
// makes it read the drawing again.
class CIndiceContorni
{
public:
    explicit CIndiceContorni(CVantrelDoc& documento, bool (*tieni)(const CEnte*) = nullptr,
                             LetturaContorni lettura = LetturaContorni::Visibili);
    ~CIndiceContorni();
    CIndiceContorni(const CIndiceContorni&) = delete;
    CIndiceContorni& operator=(const CIndiceContorni&) = delete;

    CVantrelDoc& Documento() const { return documento; }
    // As AttraversamentiContorni, with the same count.
    int Attraversamenti(const CPuntoXYZ& punto);
    // Calls visita for every live kept entity whose extents meet the area widened by the margin
    // (and for some farther ones: callers test the real distance).
    void PerOgniVicino(const CQuadrotto& area, double margine, const std::function<void(CEnte*)>& visita);
    // How far the point lies from the nearest kept contour, up to entro. A whole-turn arc (equal
    // start and end angles) is the circle it draws. The contours escludi names are passed over;
    // piuVicino receives the nearest one (none when none lies within entro).
    double Distanza(const CPuntoXYZ& punto, double entro, const std::function<bool(const CEnte*)>& escludi = nullptr,
                    CEnte** piuVicino = nullptr);
    // The same for the straight stretch from a to b.
    double DistanzaTratto(const CPuntoXYZ& a, const CPuntoXYZ& b, double entro,
                          const std::function<bool(const CEnte*)>& escludi = nullptr, CEnte** piuVicino = nullptr);

private:
    void Aggiorna();
    void Ricostruisci();
    bool Letto(const CLivello* livello) const;
    // The entity's kept contours (a block's members, when read so) to the list, with their layer entity.
    void Raccogli(CEnte* e, CEnte* fonte);
    void Inserisci(CEnte* e);
    CVantrelDoc& documento;
    bool (*tieni)(const CEnte*);
    LetturaContorni lettura;
    // Per layer of the document: the layer, whether it was read and how many entities were read.
    struct LivelloLetto
    {
        CLivello* livello;
        bool letto;
        INT_PTR letti;
    };
    std::vector<LivelloLetto> livelli;
    // A kept contour and the layer's entity it belongs to (itself, or the placed block).
    struct Contorno
    {
        CEnte* ente;
        CEnte* fonte;
    };
    std::vector<Contorno> enti;
    std::unique_ptr<CGrigliaIngombri> griglia;
    // The rays' rows: a ray reads the boxes of its row that reach past its start.
    std::unique_ptr<CRigheIngombri> righe;
};
