// The engraving tool path: the drawing prepared by the profile page turned into an ordered list of
// points with tool position, depth, tool angle and move code, on the plane (mode 0), along an open
// working profile (mode 1) or wrapped around a closed one (mode 2).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/CParametriIncisione.h"
#include "geometry/CQuadrotto.h"
#include "profiles/CProfilo.h"

// One point of the path: code 0 moves to it (a cut starts), 1 lifts or moves without cutting,
// 2 works to it.
struct PuntoPercorso
{
    float x = 0, y = 0, z = 0, t = 0, angolo = 0;
    int32_t codice = 0;
};
static_assert(sizeof(PuntoPercorso) == 24, "24 bytes a point");

constexpr int32_t PERCORSO_MOVIMENTO = 0;
constexpr int32_t PERCORSO_SOLLEVA = 1;
constexpr int32_t PERCORSO_LAVORO = 2;

// A figure code kept by hatches: such a profile keeps its direction when ordered.
constexpr int FIGURA_NON_INVERTIRE = 12345;

// What the profile page hands to the computation. The profiles are the caller's and stay as they
// are, their members the drawing's own: the computation orders copies.
struct IngressoIncisione
{
    std::vector<CProfilo*> disegno;          // the drawing to engrave
    std::vector<CProfilo*> secondi;          // walked into the second buffer
    CProfilo* profiloLavoro = nullptr;       // modes 1 and 2
    std::vector<CPuntoXYZ> puntiLavoro;      // mode 2: one wrap each
    CQuadrotto rettangoloTastatura;          // the drawing's extents
    bool tastatura = false;                  // probing switch of the profile page
    bool profonditaDiretta = false;          // the drawing's Z is a depth (".res" file)
    double offsetPiano = 0;                  // the offset signed for the face
};

// Deletes a profile made by the computation together with its members.
struct EliminaProfiloIncisione
{
    void operator()(CProfilo* p) const;
};

class CPercorsoIncisione
{
public:
    CPercorsoIncisione() = default;
    CPercorsoIncisione(const CPercorsoIncisione&) = delete;
    CPercorsoIncisione& operator=(const CPercorsoIncisione&) = delete;

    // 1 computed, 0 a point could not be placed or the tip angle allows no V-cut, −1 the user
    // declined the tool-radius warning (chiediRaggio answered false), −2 stopped (avanzamento
    // answered false).
    int CalcolaPercorsoIncisione(const CParametriIncisione& parametri, IngressoIncisione& ingresso);
    void PreparaProfiloLavoro();
    void OrdinaPercorsiIncisione();
    // Index of the first member of the working profile copy whose X range, widened by 0.001,
    // holds x; the member count when none does.
    int TrovaSegmentoSotto(double x) const;
    void CalcolaPrecisione();
    // True when the main buffer has work points and each lies at the reference depth: a drawing
    // of plain outlines (no depths given) engraves nothing.
    bool SenzaProfondita(double riferimento) const;

    // Asked once per entity walked; false stops the computation (ESC). The count is given first
    // with −1 as the position.
    std::function<bool(int posizione, int totale)> avanzamento;
    // The tool-radius warning with the radius needed; false declines it.
    std::function<bool(double raggio)> chiediRaggio;

    std::vector<PuntoPercorso> principale;
    std::vector<PuntoPercorso> secondo;
    // Extents of the path: X and Y of both buffers, Z of the main one.
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    double raggioMassimoV = 0;
    double profonditaRaggioMassimo = 0;
    int passate = 1;
    int riduzione = 90;
    double sogliaSpigolo = 0.01;
    double precisione = -1;
    CParametriIncisione par;
    IngressoIncisione* in = nullptr;

private:
    bool AggiungiPuntoPercorso(bool secondoBuffer, bool traccia, CPuntoXYZ p, CPuntoXYZ q, bool lavoro);
    bool MemorizzaPuntoPercorso(bool secondoBuffer, bool traccia, double x, double y, double d, double e, double f,
                                int32_t codice);
    double AltezzaSezione(double x) const;
    bool PuntoSviluppo(double s, CPuntoXYZ& punto, double& angolo, int& indice);
    bool AggiungiAvvolto(bool secondoBuffer, bool traccia, const CPuntoXYZ& p, const CPuntoXYZ& q, bool lavoro);
    // 1 walked, 0 a point could not be placed, −2 stopped.
    int PercorriProfilo(CProfilo& profilo);

    CProfilo m_copia;                 // the working profile as segments
    std::vector<double> m_ascisse;    // length from the copy's start to each member's start
    double m_sviluppo = 0;            // unrolled start length of the current wrap
    bool m_estensioniIniziate = false;
    bool m_zIniziata = false;
    double m_fattore = 1;             // the pass's share of the drawing's Z
    int m_posizione = 0;              // entities walked, for the progress
    CPuntoXYZ m_precedente;           // the last point handed to AggiungiPuntoPercorso
    double m_precedenteX = 0, m_precedenteY = 0, m_precedenteD = 0, m_precedenteE = 0, m_precedenteF = 0;
    // The drawing profiles in the order walked: copies of the caller's, or their subdivided copies.
    std::vector<CProfilo*> m_disegno;
    // The copies of the caller's profiles and those subdivided for probing, and their members.
    std::vector<std::unique_ptr<CProfilo>> m_propri;
    std::vector<std::unique_ptr<CEnte>> m_enti;
};

// The V half-width at the surface gives the depth at which a V-bit of that tip angle cuts it; 0
// when the angle is outside (0, 180).
double ProfonditaV(double semilarghezza, double angoloPunta, int percentualeZ);
