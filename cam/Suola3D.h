// The shoe-sole 3D model: from the flat drawings of a sole (plan, seating curves, edge section,
// washer on layers 9-14) a drawing of the sole in space, its side-wall mesh and the developed
// support; and the way back, a sole in space read into those flat layers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CString.h"

class CArchive;
class CLivello;
class CProfilo;
class CVantrelDoc;
class CPuntoXYZ;
class CEnte;

// One mesh triangle: three vertices, each x, y, z (72 bytes).
struct Triangolo3D
{
    double v[3][3] = {};
};

class CSuola3D
{
public:
    explicit CSuola3D(CVantrelDoc* sorgente);
    virtual ~CSuola3D();
    CSuola3D(const CSuola3D&) = delete;
    CSuola3D& operator=(const CSuola3D&) = delete;

    // Frees what the last generation built.
    void Svuota();
    // The model from the source drawing's layers; true when it was built.
    bool Genera();
    bool Esegui() { return Genera(); }
    // Hands the generated drawing to the drawing export.
    void Esporta();
    // The side-wall mesh as an ASCII STL file, each triangle a facet with the normal of its
    // vertices' order; false when the file could not be written (the old one kept).
    bool ScriviMagliaSTL(const char* percorso) const;
    // Asks where to keep the mesh (a save dialog for "*.stl") and writes it; a failed write is
    // told. False without triangles, when cancelled or when the write failed.
    bool EsportaMaglia();
    // The one profile of the layer, closed or open as asked (a deep copy for the caller).
    bool ProfiloDaLivello(CProfilo** profilo, CLivello* livello, bool chiuso);
    // Length along the section from its start to the height of the point.
    static double LunghezzaFinoAQuota(CProfilo& sezione, const CPuntoXYZ& punto);
    // The first meeting of a member of the first profile with a member of the second.
    static bool PrimaIntersezione(CProfilo& a, CProfilo& b, CPuntoXYZ* punto);
    // A sole in space (a drawing file with the plan and support blocks) into layers 11, 12, 10.
    bool Importa();

    // The mesh in the archive: the count, then each triangle's nine doubles.
    void SerializzaTriangoli(CArchive& ar);
    // "suola.qdx" → "suola_3D".
    static CString TitoloGenerato(const CString& titolo);
    // Unrolls a chain of segments along x in the plane (x, z): each keeps its y, loses its z, and
    // follows on from the previous one by its length in that plane, forward or back as its x runs.
    static void SviluppaSegmenti(std::vector<CEnte*>& segmenti);

    // The tolerance form (profile tabulation, section tabulation); none: the shared value form.
    static std::function<bool(double& profilo, double& sezioni)> chiediTolleranze;

    CVantrelDoc* DocumentoGenerato() const { return generato.get(); }
    const std::vector<Triangolo3D>& Triangoli() const { return triangoli; }
    CProfilo* Supporto() const { return supporto; }
    CProfilo* Pianta3D() const { return pianta3D; }

private:
    std::vector<Triangolo3D> triangoli;
    CVantrelDoc* sorgente = nullptr;
    std::unique_ptr<CVantrelDoc> generato;
    CProfilo* superiore = nullptr;
    CProfilo* inferiore = nullptr;
    CProfilo* pianta = nullptr;
    CProfilo* pianta3D = nullptr;
    CProfilo* supporto = nullptr;
    CProfilo* sezione = nullptr;
};
