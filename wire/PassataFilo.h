// A pass of a wire job as it is cut: the technology pass with its take, its machine values and
// its two paths, the XY list (upper contour) and the UV list (lower contour) paired by index,
// and the writer of its geometry records into the wire cutting program.
#pragma once

#include "entities/CEnte.h"
#include "wire/DatiFilo.h"

class CScrittoreBinario;
class RecordCLFFilo;

class CPassataFilo : public CDatiPassata
{
public:
    CPassataFilo() = default;
    CPassataFilo(const CPassataFilo&) = delete;
    CPassataFilo& operator=(const CPassataFilo&) = delete;
    ~CPassataFilo() override { EliminaEnti(); }

    // The pass's settings without its lists.
    CDatiPassata* Clona() const override;
    CPassataFilo* ClonaPassata() const;
    // Number, setting, name, value and kind; the message becomes the pass message unless blank.
    void CopiaDaPassata(const CDatiPassata& p);
    // Deletes the entities of both lists (the UV ones only when it has its own) and empties them.
    void EliminaEnti();

    // Writes the pass's geometry from the record after precedente; posizione ends on its "Fine
    // Erosione". 0; -1 when the operator chose Abort at a division prompt; -2 when a record
    // could not be written.
    int ScriviPassata(CScrittoreBinario& file, int precedente, int& posizione, int codiceConicita, int lato, int verso,
                      double angolo, double& xInizio, double& yInizio);
    // The entity's attribute -17, else the index of its nearest standard colour.
    static int CodiceColore(CEnte* e);

    int indiceRipresa = 0;
    int numeroRiprese = 0;
    bool stopDopo = false;
    bool stopPrima = false;
    double tolleranzaCorda = 2.0;
    double lunghezzaMinima = 0.01;
    // The machining's taper type: 0 and 1 XY records, 2 paired XY/UV records.
    int modoAssi = 0;
    bool rapido = false;
    // The machine's program format: 0 never divides, 1 and 3 unlike pairs and arc pairs, 2 unlike
    // pairs, 4 skips them.
    int modoDivisione = 0;
    CString messaggioPassata;
    bool haUV = false;
    CArrayEnti xy;
    CArrayEnti uv;
    // The first and last geometry records, and the start point, kept for copies and repeats.
    int primoRecord = 0;
    int ultimoRecord = 0;
    double xPartenza = 0, yPartenza = 0;
    bool soloMovimenti = false;
    int regole[6] = {0, 1, 2, 3, 4, 5};

private:
    struct Tratto
    {
        double xs = 0, ys = 0, xe = 0, ye = 0;
        CEnte* ente = nullptr;
    };
    static Tratto TrattoDa(CEnte* e);
    bool Scrivi(const RecordCLFFilo& r);
    void ScriviRetta(const Tratto& a, const Tratto& b, bool primo, bool ultimo);
    int ScriviArco(CEnte* a, CEnte* b);
    void ScriviCerchio(CEnte* a, CEnte* b);
    int ScriviArcoRetta(CEnte* a, CEnte* b, bool uvDaPunto);
    int ScriviRettaArco(CEnte* a, CEnte* b, bool xyDaPunto);
    void ScriviPunto(CEnte* a);
    int Spezzetta(int regola, CEnte* a, CEnte* b);

    CScrittoreBinario* m_file = nullptr;
    int m_posizione = 0;
    bool m_errore = false;
};
