// The wire tables: machines ("VishelM.dat"), technology passes ("VishelP.dat") and machinings
// ("VishelL.dat"), their records in memory and their text lines, which a drawing's [EROSIONE]
// section also carries for the machining of each contour step.
#pragma once

#include <memory>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "platform/core/CString.h"
#include "profiles/CProfilo.h"

class CLettoreTesto;
class CScrittoreTesto;

// A technology pass as the pass library and a machining hold it.
class CDatiPassata
{
public:
    CDatiPassata() = default;
    CDatiPassata(const CDatiPassata&) = default;
    CDatiPassata& operator=(const CDatiPassata&) = default;
    virtual ~CDatiPassata() = default;
    virtual CDatiPassata* Clona() const { return new CDatiPassata(*this); }

    int numero = 0;
    CString nome = "Vuota";
    // 1 roughing, 3 finishing; the job adds 0 manual, 2 retake and 4 no path.
    int tipo = 0;
    // The offset of the pass's contours.
    double valore = 0;
    // Carried unchanged to the passes made from it.
    int impostazione = 0;
    CString messaggio;
};

class CMacchinaFilo
{
public:
    CMacchinaFilo() = default;
    explicit CMacchinaFilo(const CString& nome) : nome(nome) {}
    CMacchinaFilo(const CMacchinaFilo&) = default;
    CMacchinaFilo& operator=(const CMacchinaFilo&) = default;
    virtual ~CMacchinaFilo() = default;
    void Copia(const CMacchinaFilo& altra) { *this = altra; }

    CString nome;
    CString programma;
    bool opzione1 = false, opzione2 = false, opzione3 = false;
    double valore1 = 0, valore2 = 0, valore3 = 0;
    double lunghezzaMinima = 0;
    double tolleranzaCorda = 0;
    // 0 "Complesso", 1 "Solo punti", 2 "FANUC", 3 "AGIE", 4 "JAPAX".
    int formato = 0;
};

// A machining: a row of the machinings table, the technology of a contour step and the input of
// a wire job. It owns its passes, start holes and contours.
class CLavorazioneFilo
{
public:
    CLavorazioneFilo() = default;
    CLavorazioneFilo(const CLavorazioneFilo& altra) { Copia(altra); }
    CLavorazioneFilo& operator=(const CLavorazioneFilo& altra)
    {
        if (this != &altra) Copia(altra);
        return *this;
    }
    virtual ~CLavorazioneFilo();
    // Everything owned freed, the fields back to a new record's.
    void Svuota();
    // A deep copy: contours, passes and start holes independent of the source.
    CLavorazioneFilo& Copia(const CLavorazioneFilo& altra);
    CLavorazioneFilo* Clona() const { return new CLavorazioneFilo(*this); }
    void EliminaPassate() { passate.clear(); }
    void EliminaPuntiPartenza() { puntiPartenza.clear(); }

    int numero = 0;
    CString nome;
    double spessore = 0;
    // 0 "Matrice", 1 "Punzone", 2 right and open, 3 left and open.
    int lato = 0;
    // 0 straight, 1 constant taper, 2 two contours.
    int tipoConicita = 0;
    double angoloConicita = 0;
    int interoRiserva = 0;
    int flagLavoro = 1;
    int rinfilaOgniFinitura = 0;
    double sovrapposizione = 0;
    bool booleanoRiserva = false;
    double lunghezzaAttacco = 0;
    double lunghezzaStub = 0;
    int ritornoAlForo = 0;
    double valoreIntestazione = 0;
    int ripetizioni = 0;
    int copieX = 0, copieY = 0;
    double passoX = 0, passoY = 0;
    std::vector<std::unique_ptr<CPuntoXYZ>> puntiPartenza;
    std::unique_ptr<CProfilo> contornoXY, contornoUV;
    std::vector<std::unique_ptr<CProfilo>> profili1, profili2;
    std::vector<std::unique_ptr<CDatiPassata>> passate;
    // Made by a go-to step of the sequence: the wire only moves to its point.
    bool marcaVai = false;
};

// Lines of the three files. A reader answers false when the line holds no record (no quoted
// name); fields missing at the end of the line keep a new record's values.
CString RigaMacchina(const CMacchinaFilo& m);
bool LeggiMacchina(const char* riga, CMacchinaFilo& m);
CString RigaPassata(const CDatiPassata& p);
bool LeggiPassata(const char* riga, CDatiPassata& p);
CString RigaLavorazione(const CLavorazioneFilo& l);
bool LeggiIntestazioneLavorazione(const char* riga, CLavorazioneFilo& l, int& numeroPassate);

// One machining row and its pass lines, read from an open file: blank lines before the row are
// skipped; null at the end of the file or on a row without a name. contatore counts the lines.
std::unique_ptr<CLavorazioneFilo> LeggiRigaLavorazione(CLettoreTesto& file, int* contatore = nullptr);
bool ScriviRigaLavorazione(CScrittoreTesto& file, const CLavorazioneFilo& l);

// A name fits a quoted field: no double quote, no line end.
bool NomeFiloValido(const CString& nome);

// The three tables and the two current names.
struct TabelleFilo
{
    std::vector<std::unique_ptr<CMacchinaFilo>> macchine;
    std::vector<std::unique_ptr<CDatiPassata>> tecnologie;
    std::vector<std::unique_ptr<CLavorazioneFilo>> lavorazioni;
    CString macchinaCorrente;
    CString lavorazioneCorrente;
    bool caricate = false;
};
TabelleFilo& Tabelle();

// Loading: a missing file gives an empty table. Blank lines are skipped; a line without its
// quoted name ends the table there.
bool CaricaMacchineFilo(const char* percorso);
bool CaricaTecnologieFilo(const char* percorso);
bool CaricaLavorazioniFilo(const char* percorso);
// Saving through a temporary file: false (and a message) when the file cannot be written, the old
// file and the table staying as they are.
bool SalvaMacchineFilo(const char* percorso);
bool SalvaTecnologieFilo(const char* percorso);
bool SalvaLavorazioniFilo(const char* percorso);
// The three files' paths in the management database's folder: the user's copy to write, or the
// one to read (the installation's defaults until the user has a copy).
CString PercorsoTabellaFilo(const char* nome, bool scrittura = false);
void CaricaTabelleFilo();
// Stores the current names and frees the tables; nothing when they were never loaded.
void ChiudiTabelleFilo();

bool CopiaMacchinaCorrente(const CString& nome, CMacchinaFilo& destinazione);
bool ScegliLavorazionePredefinita(int tipoConicita, int lato, CLavorazioneFilo& destinazione);
bool TrovaLavorazionePerNome(const CString& nome, CLavorazioneFilo& destinazione);
