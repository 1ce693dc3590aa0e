// The view's arithmetic kept apart from its window: the scale bar, scroll steps, the real-size
// scale, the screen rectangle of an area update, the first-fit box and the layer offset.
#pragma once

#include <utility>
#include <vector>

#include "geometry/CQuadrotto.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"

class CScala;
class CVantrelDoc;
struct ColoriSfondo;

struct BarraScala
{
    int lunghezza = 0;          // pixels
    const char* etichetta = ""; // "0.0001" ... "100M"
};
// The first power of ten from 1e-4 to 1e8 longer than 40 pixels at the scale; the last one
// when none is.
BarraScala CalcolaBarraScala(double scala);

// Half the visible width (or height) in world units, 1 or -1 when that is 0, limited to half
// the transform's world extent with its sign kept.
double PassoScorrimento(int latoClient, double scala, double latoEstensione);
// The world pan of a scroll code; false when the code moves nothing.
bool SpostamentoScorrimento(UINT codice, int posizioneNuova, int posizioneCorrente, double passo,
                            double latoDisegno, bool trascinamento, double* spostamento);

// Pixels per millimetre of the real size from the monitor keys; false (the scale kept) when a
// key is not a positive number or the screen width is not positive.
bool ScalaMonitorDaChiavi(const char* diagonale, const char* rapporto, int pixelOrizzontali, double* scala);

// The client rectangle an area update paints, grown and clipped; false when nothing is to be
// painted (empty area, outside the visible world, or off the window).
bool RettangoloAggiornamento(const CScala& scala, CQuadrotto area, CRect* schermo, CQuadrotto* areaCresciuta);

// The box the first paint fits: the document's view rectangle, the current extent area, the
// drawing (with the background image), else -500..500.
CQuadrotto BoxPrimoAdattamento(CVantrelDoc& doc);

// The box "Autoscala" fits: the drawing with the technology and wire layers and the enabled
// background image; an empty one the current extent area, else -500..500. Mode 1 keeps the width only.
CQuadrotto BoxAutoscala(CVantrelDoc& doc, int modo);
// What "Limiti campo di lavoro" shows: 0 the work-field dialog, 1 the current extent area (its
// rectangle given), 2 nothing (extent areas but none current).
int SceltaLimitiCampoLavoro(const CVantrelDoc& doc, CQuadrotto* rettangolo);

// The fit margin of "BordoAutoscala": the number the text starts with, in percent ("5%" gives
// 0.05); 0 for a text that is not a number.
double MargineAutoscala(const char* testo);

// Minus the sum of the numbers after "[T" in the layer names up to the current layer.
double SpostamentoLivelli(const CVantrelDoc& doc);
// The view's background as one colour (a gradient judged at its middle), for ColoreSuFondo.
COLORREF FondoVista(const ColoriSfondo& sfondo);
// Layers with "[T]" at or below the current layer are drawn displaced.
bool LivelloSpostato(const CVantrelDoc& doc, const class CLivello& livello);

// The kind of a check marker (top four bits of its flag word).
constexpr int TipoMarcatore(int flag) { return static_cast<int>(static_cast<unsigned>(flag) >> 28); }

struct ElementoGeometrico;
class CQuadrotto;
// What the size markers measure: segments and arcs by length, circles by radius, anything else by
// the larger side of its extents.
double MisuraPerDimensione(const ElementoGeometrico& g, const CQuadrotto& ingombro);
// A marker's flag word: the kind in the top four bits over the other bits kept.
constexpr int FlagMarcatore(int flag, unsigned tipo)
{
    return static_cast<int>((static_cast<unsigned>(flag) & 0x0FFFFFFFu) | (tipo << 28));
}

// The ends of one fillet candidate, in drawing order.
struct EstremiCandidato
{
    double xi, yi, xf, yf;
};
// A corner where two candidates meet: the first (L) before the second (N) in drawing order, and
// how: 0 both starts, 1 both ends, 2 L's start at N's end, 3 L's end at N's start.
struct SpigoloTrovato
{
    int primo, secondo, caso;
    bool operator==(const SpigoloTrovato&) const = default;
};
// Every pair in drawing order, each end joined once (whatever the corner's angle): the first
// meeting of the four tried wins. Quadratic: the reference for the indexed search.
std::vector<SpigoloTrovato> SpigoliCoppie(const std::vector<EstremiCandidato>& enti, double tolleranza);
// The same meetings in the same order through an end-point grid, visiting only the candidates
// near L's ends.
std::vector<SpigoloTrovato> SpigoliIndicizzati(const std::vector<EstremiCandidato>& enti, double tolleranza);

// ---------------------------------------------------------------- keys of the view

// What a key does over the drawing.
enum class EffettoTasto
{
    Nessuno,
    RiferimentoSuccessivo,   // valore: +1 next, -1 previous
    ProfiloSuccessivo,       // valore: +1 next, -1 previous
    Invio,
    ShiftPremuto,
    CtrlPremuto,
    AvvisoCaps,
    Esc,
    ComandoPrecedente,
    Comando,                 // valore: the command id, started as its menu item starts it
    TastoMotore,
    ChiediValori,
    PosizioneAttacco,        // valore: +1 forward, -1 back
    EnteAttacco,             // valore: +1 next entity, -1 previous
    Sposta,                  // dx, dy: thirds of the visible width and height
    PuntoRiferimento,        // valore: the digit; dx: the drag mode (1 engine's, 0 none)
    SpostaOrigine,           // valore: the digit
    Autoscala,               // valore: the mode
    Sfondo,
    Continuita,
    ZoomDoppio,
    LimitiCampoLavoro,
    ZoomMeta,
    InvertiLato,
    DivideIntersezioni,
    RiempimentoBlocco,
    Guide,
    MarcaDirezioni,
    NomeBlocco,
    InvertiProfilo,
    AngoloBlocco,
    MarcaPerDimensione,
    MarcaCentri,
    RimuoviMarcatori,
    EliminaSovrapposizioni,
    Raccordi,
    Ridisegna,
    MarcaVersi,
    Specchio,                // dx, dy: the mirror factors
    MarcaEstremi,            // valore: 1 with the extra points
    Spessore,                // valore: +1 or -1 (layer 1's thickness)
    AumentaPasso,
    RiduciPasso,
    CambiaPasso,
    Ruota,                   // dx: degrees
    Aggancio,                // valore: the snap or point mode id
    BarraTasti,
};

struct AzioneTasto
{
    EffettoTasto effetto = EffettoTasto::Nessuno;
    int valore = 0;
    double dx = 0, dy = 0;
    bool rinfresca = false;  // the engine's preview erased before and drawn again after
    bool operator==(const AzioneTasto&) const = default;
};

// What the key table reads of the engine and the options.
struct StatoTasti
{
    int comando = 32886;
    int comandoPrecedente = 32886;
    bool layout = false;        // option "TastiComeLarkwheel"
    bool caps = false;          // Caps Lock down or toggled
    bool shift = false, ctrl = false;
    bool posaAttacco = false;   // lead-in commands with the placement active
    int modoModifica = 0;       // the program's full-edit mode
    bool soloUnBlocco = false;  // one selected block and nothing else
};

// The key-down table of the drawing view; Nessuno for a key it does not list.
AzioneTasto AzioneDelTasto(UINT tasto, const StatoTasti& s);

// The lead-in placement after an arrow: positions 0..positions on each entity; past the last
// position the next entity at 1, before 0 the previous entity at positions - 1; entities wrap.
struct PostoAttacco
{
    int ente = 0, posizione = 0;
    bool operator==(const PostoAttacco&) const = default;
};
PostoAttacco MuoviAttacco(PostoAttacco p, int enti, int posizioni, int passo);

// The point of the extents a digit of "Sposta origine" names (1 bottom-left ... 9 top-right by
// columns, 5 and 0 the centre); false for an empty box.
bool PuntoSpostaOrigine(const CQuadrotto& box, int cifra, double* x, double* y);

// ---------------------------------------------------------------- printing

// The print's line-width factor: "ScalaStampa" times the larger printer resolution / 150 (at
// least 1) when the option is 1 or more, else 1.
int FattorePennaStampa(int scalaStampa, int dpiX, int dpiY);

// The part of a page (device pixels) the drawing's extents are fitted into when printed: a line of
// the widest pen (pixels) on the extents' edge then keeps its whole width on the paper. Never less
// than half the page each way.
CRect AreaDisegnoSullaPagina(const CRect& pagina, int pennaPiuLarga);

// Where the page header goes: the name and the date, each at a point with its alignment.
struct TestoPagina
{
    CString testo;
    int x = 0, y = 0;
    UINT allineamento = 0;
};
// The header and footer of a page (width × height) by what is printed; the area's name goes
// centred at the bottom. The date alone is centred like the name alone.
std::vector<TestoPagina> TestiPagina(int larghezza, int altezza, const char* nome, const char* data,
                                     const char* nomeArea);

// ---------------------------------------------------------------- cursors

// What the cursor table reads of the engine.
struct StatoCursore
{
    int comando = 0;                // 0: no command
    bool passoPunto = false;        // the current step is a snapped point
    int aggancio = 0;               // the snap mode (32825-32830)
    int automatico = 0;             // the mode automatic snapping uses now (687: its own cursor)
    bool intersezioneAperta = false;
    bool sullImmagine = false;      // the engine's point inside the background picture
};
constexpr int CURSORE_FRECCIA = 0, CURSORE_MANO = -1;
// The program's cursor resource for the state, or the system arrow or hand.
int CursoreDelComando(const StatoCursore& s);
