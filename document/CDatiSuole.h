// The shoe-sole settings a document carries: the graded and rough layers, lead-in and working
// values, and the two machines.
#pragma once

#include <memory>

#include "entities/CEnte.h"
#include "platform/core/CString.h"

struct MacchinaSuole
{
    char codice[10] = {};
    CString fileISO;
    int fm = 3;
    bool abilitata = false;
    double diametro = 90;
    double diametroSfera = 60;
    double raggioSfera = 60;
    double l[8] = {};
    double minX = 0, maxX = 800;
    double minY = 0, maxY = 200;
    double minZ = -200, maxZ = 200;
    double minV = 100, maxV = 7000;
    double dmb = 0.1;
};

// One size of the grading table as the [SUOLE] section keeps it.
struct RigaScalata
{
    bool selezionata = false;
    int livelloLato = -1;
    int livelloGrezzo = -1;
    int valoreIntero = 0;
    int tipo = 0;
    double valore = 0;
    bool pollici = false;
    char nome[9] = {};
};
constexpr int NUMERO_SCALATE = 24;
constexpr int NUMERO_TIPI_SCALATA = 9;
constexpr int LUNGHEZZA_NOME_MISURA = 254;

// The document's own copies of the sole profile, the Y profile and the rough: their members
// belong to the soles data.
struct ProfiliSuole
{
    CArrayEnti profilo;
    CArrayEnti profiloY;
    CArrayEnti grezzo;
    ProfiliSuole() = default;
    ProfiliSuole(const ProfiliSuole&) = delete;
    ProfiliSuole& operator=(const ProfiliSuole&) = delete;
    ~ProfiliSuole()
    {
        EliminaTuttiEnti(profilo);
        EliminaTuttiEnti(profiloY);
        EliminaTuttiEnti(grezzo);
    }
};

struct CDatiSuole
{
    // Kept in the drawing's [SUOLE] section.
    int livelloProfilo = -1;
    int livelloProfiloY = -1;
    double altezzaGrezzo = 0;
    bool profiloGrezzo = false;
    bool scalaGrezzo = false;
    CString cliente;
    CString descrizione;
    CString prodotto;
    int riferimento = -1;
    double tolleranza = 0.1;
    CString nomeMisura;
    RigaScalata scalate[NUMERO_SCALATE];
    std::unique_ptr<ProfiliSuole> profili = std::make_unique<ProfiliSuole>();

    int livelloScalate = 100;
    int livelloGrezzo = -1;
    double distanzaAttacco = 1;
    bool attaccoSuPezzo = false;
    double aYmax = 2000;
    double aYmin = 1000;
    double sovra = 5;
    double svuota = 3;
    double distX = 100;
    double distY = 10;
    double larghezza = 140;
    int lavorazione = 0;
    MacchinaSuole macchine[2];
};

// A machine's value by its place in ChiaviOpzioni::ChiaviMacchinaSuole: the double, or null for
// the text, integer and flag keys.
double* RealeMacchinaSuole(MacchinaSuole& m, int chiave);
// Machine 0 or 1 from its section "Suole\Macchina%i", the absent keys at their defaults.
void LeggiMacchinaSuole(int numero, MacchinaSuole& m);
// Every key of the machine's section in the table's order (decimals "%f" with a point); nothing
// without an application object.
void ScriviMacchinaSuole(int numero, const MacchinaSuole& m);

// The machining kind kept for a "Lavorazione" value of the profile.
int LavorazioneSuole(int valore);
