// The arrangement: a block whose members are copies of a contained block placed along a path.
// The class keeps how the copies were made (records 40 to 45) so that it can be edited and
// computed again; the computation itself is the free functions below, which the arrangement
// dialog drives.
#pragma once

#include "blocks/CBlocco.h"
#include "geometry/CPuntoXYZ.h"
#include "profiles/CProfilo.h"

class CScrittoreTesto;

// Spacing modes.
constexpr int DISPOSIZIONE_CONTEGGIO = 0;
constexpr int DISPOSIZIONE_SOVRAPPOSIZIONE = 1;
constexpr int DISPOSIZIONE_PASSO = 2;

// Copies placed on one path entity at most: a tiny step must not exhaust the memory.
constexpr int MAX_COPIE_DISPOSIZIONE = 100000;
// Path entities a file may announce for one arrangement.
constexpr int MAX_ENTI_PERCORSO_FILE = 1000000;

class CDisposizione : public CBlocco
{
public:
    CDisposizione();
    CDisposizione(const CDisposizione& altra);
    CDisposizione& operator=(const CDisposizione&) = delete;
    ~CDisposizione() override;

    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    CEnte* Clona() override;
    // The path and the pick point follow the copies, so that computing a moved arrangement
    // again puts the copies where it now is.
    bool Trasforma(Trasformazione t) override;
    void ScriviRecordGruppo(CScrittoreTesto* file, int livello, int segnoRaggio, int gruppo) override;
    virtual void Svuota();

    void Copia(const CDisposizione& altra);
    // The cutting-program records 22 and 23; false when the single path entity is of a kind the
    // machine cannot follow (nothing is written then).
    bool ScriviCLF(CScrittoreTesto* file);

    // Fields, in declaration order.
    double angoloIniziale = 0;   // degrees
    bool orientamentoFisso = false;
    CBlocco bloccoContenuto;
    double accorciaFine = 0;
    double accorciaInizio = 0;
    int lato = 0;                // +1 inside / left, 0 on the path, -1 outside / right
    double offset = 0;
    bool salvaInizio = true;
    bool salvaFine = true;
    CPuntoXYZ puntoScelta;
    CProfilo percorso;
    int direzione = 1;
    int modo = DISPOSIZIONE_CONTEGGIO;
    int conteggio = 2;
    double sovrapposizione = 0;
    double passo = 0;

private:
    void TrasformaParametri(const Trasformazione& t);
};

// The arrangement the entity is, only for real arrangements: a plain block that took the flag
// in a copy is not one.
CDisposizione* ComeDisposizione(CEnte* ente);

// Registers the reader of record 40 with the document's record table; RegistraBlocchi calls it.
void RegistraDisposizioni();

// ---------------------------------------------------------------------------------------------
// The computation.

// What one computation works on: the contained block turned by the start angle, with its
// length behind and ahead of its insertion point along the path, and the path offset to the
// side and shortened at its ends. Both are owned.
struct LavoroDisposizione
{
    LavoroDisposizione() = default;
    LavoroDisposizione(const LavoroDisposizione&) = delete;
    LavoroDisposizione& operator=(const LavoroDisposizione&) = delete;
    ~LavoroDisposizione();

    CBlocco* blocco = nullptr;
    CProfilo* percorso = nullptr;
    double prima = 0;
    double dopo = 0;
};

void PreparaBloccoDisposizione(const CDisposizione& d, LavoroDisposizione& lavoro);
// Needs the working block already prepared (its lengths shorten the ends).
void PreparaPercorsoDisposizione(CDisposizione& d, LavoroDisposizione& lavoro);
// Side and direction of a new arrangement from its pick point and path.
void ImpostaLatoDisposizione(CDisposizione& d);
// Deletes the copies and places them again with the requested overlap and step. With one path
// entity the arrangement then holds the count, step and overlap computed; with several it keeps
// the requested overlap and step. Answers the copies placed.
int CalcolaDisposizione(CDisposizione& d, LavoroDisposizione& lavoro);

// The spacing of one path entity of length L for a block of length B along the path: count,
// step and overlap as the mode gives them from the requested values.
struct SpaziaturaDisposizione
{
    int conteggio = 2;
    double passo = 0;
    double sovrapposizione = 0;
};
SpaziaturaDisposizione CalcolaSpaziatura(int modo, double lunghezza, double lunghezzaBlocco, int conteggio,
                                         double sovrapposizioneRichiesta, double passoRichiesto);
