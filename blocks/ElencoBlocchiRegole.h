// The rules of the block list: where a block goes in the tree and with which picture, renaming
// against the drawing's other blocks, export file names, the printed grid and the settings.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CBlocco;

// Marks the block list gives the blocks while it runs.
constexpr int MARCA_ELENCO_TOGLI_RIFERIMENTO = 1;
constexpr int MARCA_ELENCO_RINOMINATO = 2;
constexpr int MARCA_ELENCO_LOCALE = 4;
constexpr int MARCA_ELENCO_GLOBALE = 8;
// Library time given to renamed blocks: never a real file time, so the block reads as changed.
constexpr DWORD TEMPO_LIBRERIA_RINOMINATO = 0xCDCDCDCDu;

// Item data of the roots; block items carry their block's pointer (4 and more).
enum RadiceElenco : int { RADICE_NESSUNA = 0, RADICE_LOCALE = 1, RADICE_DISEGNO = 2, RADICE_GLOBALE = 3 };
constexpr DWORD_PTR PRIMO_DATO_BLOCCO = 4;

// The tree picture of a block (one more when it holds nested blocks).
int ImmagineBlocco(const CBlocco& blocco);
// The root a block goes under by its mark, RADICE_NESSUNA when the caller's parent decides.
RadiceElenco RadiceBlocco(const CBlocco& blocco);
// Images of a root, closed and open.
void ImmaginiRadice(RadiceElenco radice, int& chiusa, int& aperta);

// A typed block name: commas become blanks (names go into comma-separated records), trimmed.
CString NormalizzaNomeBlocco(const char* testo);

// One child of the "Disegno" root as the rename sees it.
struct VoceDisegno
{
    CBlocco* blocco = nullptr;
    CString testo;
    bool rinominato = false;
};
enum class EsitoRinomina { Invariato, Rifiutato, Accettato };
// Renames item indice to the typed text. Another item already showing that name (any case)
// refuses it. Otherwise the other blocks showing the old name are renamed too when
// chiediTutti (asked once, before the first) agrees. Texts and "rinominato" are updated.
EsitoRinomina RinominaVoceDisegno(std::vector<VoceDisegno>& voci, size_t indice, const char* testo,
                                  const std::function<bool()>& chiediTutti);

// A block name made safe as a file name inside the chosen folder: separators, drive colons,
// wildcard and control characters become "_", leading dots are dropped.
CString NomeFileSicuro(const char* nome);
// "folder" + name + ".qdx", or "name (i).qdx" for the first i that does not exist.
CString NomeFileEsportazione(const CString& cartella, const char* nomeBlocco,
                             const std::function<bool(const CString&)>& esiste);

// The distinct blocks to print, in list order; a repeated name (exact) only counts.
struct BloccoStampa
{
    CBlocco* blocco = nullptr;
    int conta = 1;
};
std::vector<BloccoStampa> RaccogliBlocchiStampa(const std::vector<CBlocco*>& inOrdine);

// The printed grid: 16 cells a page, 2 columns by 8 rows, filled row by row.
constexpr int COLONNE_STAMPA = 2;
constexpr int RIGHE_STAMPA = 8;
constexpr int CELLE_PAGINA = COLONNE_STAMPA * RIGHE_STAMPA;
struct ImpaginazioneElenco
{
    int pagine = 0;
    int margine = 0;
    int altezzaTesto = 1;
    int unitaLinea = 1;
    int larghezzaCella = 0;
    int altezzaCella = 0;
    int larghezzaPagina = 0;
};
// Device pixels of a page of that size; pixelPerMmX/Y from the printer.
ImpaginazioneElenco CalcolaImpaginazione(int blocchi, int larghezzaPagina, int altezzaPagina, double pixelPerMmX,
                                         double pixelPerMmY);
// The cell of the n-th printed block and its page (0-based).
CRect CellaStampa(const ImpaginazioneElenco& i, int indice, int& pagina);
// "(page/pages)" with 1-based page, empty for a single page.
CString NumeroPaginaStampa(int pagina, int pagine);
// " (Globale)", " (Locale)" or empty, before translation of the root name.
CString SuffissoOrigine(int marca);

struct ImpostazioniElencoBlocchi
{
    BOOL anteprima = TRUE;
    BOOL autoscala = FALSE;
    BOOL evidenzia = TRUE;
    int contrasto = 6;
    int spessore = 0;
};
// Section "ElencoBlocchi"; a contrast outside 0 to 12 becomes 6.
ImpostazioniElencoBlocchi LeggiImpostazioniElencoBlocchi();

// The name before the first "<" of a text carrying a key and an index.
CString FormattaStringa(const char* testo);
// The drawings folder ("Percorsi", "Disegni").
CString LeggiPercorsoDisegni();
