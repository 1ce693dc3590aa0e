// The interpreter of parametric figures: a ".PAR" script read in two passes (labels, then
// statements) into a drawing of its own, its inputs kept in a ".DAT" file beside it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/CPuntoXYZ.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "ui/DialogoAvanzamento.h"
#include "ui/FinestraDebug.h"

class CBlocco;
class CEnte;
class CVantrelDoc;

constexpr int MAX_RECORD_FIGURA = 200;
constexpr int MAX_RIGA_FIGURA = 511;
constexpr int MAX_CHIAVE_FIGURA = 99;
constexpr int MAX_TESTO_FIGURA = 255;
constexpr int MAX_NOME_INPUT = 6;
constexpr int MAX_ETICHETTA_INPUT = 10;
constexpr int MAX_NOME_ETICHETTA = 11;
constexpr int MAX_ARGOMENTO_NUMERO = 35;
constexpr int MAX_ARGOMENTO_TESTO = 259;
// Statements one run may execute before it is taken for an endless loop (root profile value).
constexpr int LIMITE_ISTRUZIONI_PREDEFINITO = 5000000;

// Messages of the interpreter.
constexpr UINT IDS_FIGURA_NON_LEGGIBILE = 61637;
constexpr UINT IDS_FIGURA_MEMORIA = 61644;
constexpr UINT IDS_FIGURA_SENZA_IMAGE = 61659;
constexpr UINT IDS_FIGURA_FORMULA_SENZA_UGUALE = 61660;
constexpr UINT IDS_FIGURA_TRACE_SENZA_UGUALE = 61661;
constexpr UINT IDS_FIGURA_IF_SENZA_GOTO = 61662;
constexpr UINT IDS_FIGURA_SENZA_DUE_PUNTI = 61663;
constexpr UINT IDS_FIGURA_LABEL_MANCANTE = 61664;
constexpr UINT IDS_FIGURA_OGGETTO = 61665;
constexpr UINT IDS_FIGURA_INCONSISTENTE = 61666;
// Stops this program adds (no string-table entry: their own texts, translated).
constexpr UINT IDS_FIGURA_TROPPO_LUNGA = 0x10001;
constexpr UINT IDS_FIGURA_VUOTA = 0x10002;
constexpr UINT IDS_FIGURA_LIMITE = 0x10003;
constexpr UINT IDS_FIGURA_INTERROTTA = 0x10004;
constexpr UINT IDS_FIGURA_ERRORE_MATEMATICO = 0x10005;
constexpr UINT IDS_FIGURA_ATTACCO_RIFIUTATO = 0x10006;
constexpr UINT IDS_FIGURA_RACCORDO_NON_ENTRA = 0x10007;

// One "$INPUT" or "$VARIABLE" record.
struct RecordFigura
{
    CString nome;       // at most 6 characters; "@…" a drawing-file input
    CString etichetta;  // at most 10; empty for variables (not listed)
    CString descrizione;
    double valore = 0;
    int livelloModello = -1; // position of the template text showing the input
    int enteModello = -1;
    bool testo = false;       // the value is valoreTesto
    CString valoreTesto;
};

// A value the user typed, by input name, in list order.
struct ValoreConservato
{
    CString nome;
    double valore = 0;
    CString testo1; // file name of a drawing-file input
    CString testo2; // its folder
};

class CFiguraParametrica
{
public:
    CFiguraParametrica();
    ~CFiguraParametrica();
    CFiguraParametrica(const CFiguraParametrica&) = delete;
    CFiguraParametrica& operator=(const CFiguraParametrica&) = delete;

    // Runs the script into the private drawing. ok turns false on a math error (the run then
    // returns true); false for every other stop, after its message.
    bool Esegui(const char* percorso, BOOL* ok);
    // False when the substituted expression would pass its length (the caller stops).
    bool SostituisciSimboli();
    bool ValutaFormula(const char* testo, double* risultato);
    bool EseguiComando();
    // The next comma-separated argument, cut to massimo characters.
    CString ProssimoArgomento(int massimo);
    double ProssimoNumero();
    CString ProssimoTesto();
    void SvuotaDisegno();
    bool RipristinaInput(int indice);
    bool LiberaValoriConservati();
    bool LiberaEtichette();
    bool LiberaListaNodi();
    bool LiberaMemoria();
    bool SalvaValori();
    bool CaricaValori(const char* percorsoScript);
    void MarcaBlocco(CBlocco* blocco) const;

    // No two runs may overlap: the evaluator's stacks are shared.
    static bool EsecuzioneInCorso();
    // An "$INPUT" rest (upper case, from the first character after the colon and its blanks) whose
    // fields do not fall in their fixed columns: written with free spacing.
    static bool InputFuoriColonna(const CString& resto);
    // The last stop's message id (0: none), and whether the last run was stopped by ESC.
    UINT UltimoMessaggio() const { return m_ultimoMessaggio; }
    bool Interrotta() const { return m_interrotta; }
    CVantrelDoc* Disegno() const { return m_disegno.get(); }
    CFinestraDebug& FinestraDebug() { return m_debug; }
    CDialogoAvanzamento& Avanzamento() { return m_avanzamento; }
    // The statements the last run executed.
    long long IstruzioniEseguite() const { return m_istruzioni; }

    // The lead-in of "LEADIN" placed by a layer that knows where the scrap of the drawing's
    // contours lies: the drawing, the entity, the point on it, the lead-in command id, L1, its
    // share, L2, the overlap and whether what is made is highlighted. False when the lead did not
    // fit there and was refused (the user told, the profile highlighted). Left empty, the lead goes
    // on the left of the entity's travel, unchecked.
    using PosaAttaccoFigura = std::function<bool(CVantrelDoc& disegno, CEnte* ente, const CPuntoXYZ& punto,
                                                 int comando, double entrata, double percentuale, double uscita,
                                                 double sovrapposizione, bool evidenzia)>;
    static PosaAttaccoFigura& PosaAttacco();

    CString percorsoDat;
    std::array<RecordFigura, MAX_RECORD_FIGURA> record;
    int numeroRecord = 0;
    CString titolo;
    BOOL modello = FALSE;
    std::vector<ValoreConservato> valoriConservati;
    COLORREF coloreCorrente = 0;
    BOOL pivotImpostato = FALSE;
    CPuntoXYZ pivot;
    CString percorsoScript;
    double risultato = 0;

private:
    struct Etichetta
    {
        CString nome;
        long long posizione;
    };
    enum class Stato { NonIniziato, InCorso };

    bool PassoEtichette(const std::string& testo);
    bool Direttiva(const CString& riga, const CString& chiave, const CString& resto, BOOL* ok, bool& fine,
                   bool& esito);
    bool DirettivaImage(const CString& resto);
    // A layer for the commands: the preferred one, else the first; with crea, made when there is none.
    void ScegliLivelloCorrente(bool crea = false);
    bool DirettivaInput(const CString& resto);
    bool Salta(const CString& etichetta);
    // What follows a math error's text: the script and line, and the fixed columns of "$INPUT"
    // when an input of this run was written out of them.
    CString DoveErroreMatematico() const;
    // The line of the script (from 1, CR LF one line end) at a byte position.
    int NumeroRiga(long long posizione) const;
    void Ferma(UINT id, const char* testo, const char* coda, bool pulisci, bool chiudiAvanzamento);
    void FineEsecuzione();

    // Commands (22.102).
    bool ComandoPrimitivo(const CString& comando);
    bool AggiungiPrimitiva(CEnte* ente, int indiceColore, UINT idNome, const char* nomePredefinito);
    bool ComandoLayer();
    void ComandoTrim();
    // False when the fillet does not fit its corner: the run then ends as after a math error.
    bool ComandoFillet();
    // False when the lead-in was refused: the run then ends as after a math error.
    bool ComandoLeadin();
    void ComandoQuota(int tipo);
    void ComandoQuotaturaAutomatica();
    void ComandoFilein();
    void ComandoBlockin(bool condizionato);
    bool ComandoBlocke();
    bool ComandoEllisse(bool ruotata);
    bool Rifiutato(UINT idNome, const char* nomePredefinito, const char* coda = "");
    COLORREF ColoreDaIndice(int indice) const;
    bool BloccoAperto() const { return m_blocco != nullptr; }

    std::unique_ptr<CVantrelDoc> m_disegno;
    CDialogoAvanzamento m_avanzamento;
    CFinestraDebug m_debug;
    std::vector<Etichetta> m_etichette;
    std::unique_ptr<CBlocco> m_blocco;
    // The last fillet's arc: centre, first and second point.
    bool m_haRiferimento = false;
    double m_riferimento[6] = {};
    // The statement being run: line, command name and argument text, argument cursor.
    CString m_riga;
    CString m_nome;
    CString m_espressione;
    int m_cursore = 0;
    CString m_etichettaCercata;
    bool m_cerca = false;
    UINT m_ultimoMessaggio = 0;
    bool m_interrotta = false;
    long long m_istruzioni = 0;
    // The statement being run placed no lead-in: it did not fit in the scrap.
    bool m_attaccoRifiutato = false;
    // The statement being run made no fillet: its radius does not fit the corner.
    bool m_raccordoRifiutato = false;
    double m_raggioRifiutato = 0;
    // Where a jump found in the label list goes on reading (-1: no jump).
    long long m_salto = -1;
    // The byte positions where the script's lines start, and the start of the line being run.
    std::vector<long long> m_inizioRighe;
    long long m_inizioRiga = 0;
    // The first "$INPUT" of the run written out of its columns: its line (0: none) and text.
    int m_rigaInputFuoriColonna = 0;
    CString m_inputFuoriColonna;
};

// The standard colour of the sixteen (0x00BBGGRR).
COLORREF ColoreStandardFigura(int indice);
// "%f" and atof with the point as decimal separator, whatever the C locale says.
CString FormattaFigura(double valore, const char* formato = "%f");
double LeggiNumeroFigura(const char* testo);
// An existing regular ".qdx", ".dxf" or ".dwg" file named by a script (relative names from the
// script's folder, the name's case free): its path; empty for anything else, markers included.
CString DisegnoDaScript(const CString& cartellaScript, const CString& nome);
