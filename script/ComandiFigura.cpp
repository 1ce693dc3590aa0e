// The drawing commands of "$TRACE" lines: entities, layers, corners, lead-ins, dimensions,
// inserted drawings and blocks, the pivot and the progress window.
#include <cmath>
#include <limits>
#include <memory>

#include "blocks/CBlocco.h"
#include "construction/Ellissi.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/OpzioniQuotatura.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "script/CFiguraParametrica.h"

namespace {

// Turns one script command into changes on the figure's drawing. EseguiComando picks a branch by
// the name in m_nome, and the branch pulls its arguments from the line one after another, so the
// order of the reads is the syntax of the command. While a block is open, added entities are
// highlighted, and that mark is how ComandoBlocke later finds what to move into the block. Refused
// primitives, ellipses and blocks end in Rifiutato and fail the command; refused fillets and
// lead-ins only raise a flag, and the other drawing commands skip what they cannot draw.
constexpr double GRADI_RADIANTI_FIGURA = 0.017453292519943295;
constexpr int ATTACCO_DRITTO_FIGURA = 33393;
constexpr int ALLINEAMENTO_AUTOMATICO_FIGURA = 0x10;
constexpr int QUOTA_ALLINEATA_FIGURA = 3;
constexpr int ANIMAZIONE_FIGURA = 750;

// Truncated toward zero; what no int can hold is held at the ends (NaN: 0).
int InteroFigura(double v)
{
    // NaN has to go first: it compares false with both limits and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // Casting a double outside the range of int is undefined, hence the two limits before the
    // cast. 3e9 gives 2147483647, while -2.7 passes both tests and gives -2.
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Held at the ends of short instead of wrapping: 65537 cut to 16 bits would become 1, a valid
// colour, whereas 32767 lies outside the table and ColoreDaIndice answers it with the current
// colour.
short IndiceColoreFigura(double v)
{
    const int i = InteroFigura(v);
    return static_cast<short>(i < -32768 ? -32768 : (i > 32767 ? 32767 : i));
}

// The pivot is the source point that lands on (x, y); turn and scale are taken about it. The angle
// comes in degrees and is converted here, and one scale serves both axes.
Trasformazione TrasformazioneFigura(double pernoX, double pernoY, double x, double y, double gradi, double scala)
{
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, pernoX, pernoY);
    ImpostaDestinazioneTrasformazione(&t, x, y);
    ImpostaAngoloTrasformazione(&t, gradi * GRADI_RADIANTI_FIGURA);
    ImpostaScalaTrasformazione(&t, scala, scala);
    return t;
}

// A drawing named by a script, read without questions or progress; none when it is no drawing.
std::unique_ptr<CVantrelDoc> ApriDisegnoFigura(const CString& percorso)
{
    if (percorso.IsEmpty()) return nullptr;
    auto doc = std::make_unique<CVantrelDoc>(false, false, false, false, false, true);
    // Both members are set before OnOpenDocument, since the reading happens inside that call. When
    // it fails, the unique_ptr destroys the half-read document on return.
    doc->avvisaErroriLettura = false;
    doc->stato = false;
    if (!doc->OnOpenDocument(percorso)) return nullptr;
    return doc;
}

// The slash stays on the result: "a/b/c.txt" gives "a/b/". A path without '/' gives an empty
// string.
CString CartellaDi(const CString& percorso)
{
    const int barra = percorso.ReverseFind('/');
    return barra >= 0 ? percorso.Left(barra + 1) : CString();
}

} // namespace

// Only 0 to 15 are table colours. Any other index, such as -1 or 16, means the current colour, so
// a script can ask for it by going out of range.
COLORREF CFiguraParametrica::ColoreDaIndice(int indice) const
{
    return indice >= 0 && indice < 16 ? ColoreStandardFigura(indice) : coloreCorrente;
}

// The result is false in every case, so that a caller can report the refusal and fail in one
// return statement. The message is shown before LiberaMemoria runs, and callers return at once
// afterwards without using the drawing again.
bool CFiguraParametrica::Rifiutato(UINT idNome, const char* nomePredefinito, const char* coda)
{
    m_ultimoMessaggio = IDS_FIGURA_OGGETTO;
    AfxMessageBox(TestoDaId(IDS_FIGURA_OGGETTO, "Impossibile creare per costrutto $TRACE l'oggetto :") +
                      TestoDaId(idNome, nomePredefinito) + coda,
                  MB_ICONSTOP);
    LiberaMemoria();
    return false;
}

// The colour and the mark are set only once the drawing has accepted the entity; after a failed
// add the entity is not touched again.
bool CFiguraParametrica::AggiungiPrimitiva(CEnte* ente, int indiceColore, UINT idNome, const char* nomePredefinito)
{
    if (!m_disegno->AggiungiEnte(ente)) return Rifiutato(idNome, nomePredefinito);
    ente->ImpostaColore(ColoreDaIndice(indiceColore));
    // The highlight is the membership mark of the open block. An entity added without it would
    // stay outside the block when BLOCKE gathers its contents.
    if (BloccoAperto()) ente->Evidenzia(true);
    return true;
}

bool CFiguraParametrica::EseguiComando()
{
    // The cursor is shared by the argument readers, so it must return to the start before the
    // first read of each command.
    m_cursore = 0;
    // Cleared for each command, so the two flags speak only of the latest one. They are separate
    // from the result: a refused lead-in or fillet still lets EseguiComando return true.
    m_attaccoRifiutato = false;
    m_raccordoRifiutato = false;
    const CString& c = m_nome;
    auto e = [&](const char* nome) { return c.CompareNoCase(nome) == 0; };
    bool esito = true;
    // Commands that draw need a current layer; only they make one in the empty drawing.
    if (!e("UWAIT") && !e("WAIT") && !e("COLVAL") && !e("LAYER") && !e("PIVOT")) ScegliLivelloCorrente(true);
    if (e("UWAIT")) {
        m_avanzamento.Avanza(InteroFigura(ProssimoNumero()), nullptr);
    } else if (e("WAIT")) {
        const CString messaggio = ProssimoTesto();
        m_avanzamento.Apri(InteroFigura(ProssimoNumero()), messaggio, ANIMAZIONE_FIGURA);
    } else if (e("LINE") || e("ARC") || e("CIRCLE") || e("POINT")) {
        esito = ComandoPrimitivo(c);
    } else if (e("COLVAL")) {
        const int i = InteroFigura(ProssimoNumero());
        // The value is read only when the index fits the sixteen texts; with any other index the
        // command does nothing.
        if (i >= 0 && i <= 15) m_disegno->testiDocumento[i] = FormattaFigura(ProssimoNumero());
    } else if (e("LAYER")) {
        esito = ComandoLayer();
    } else if (e("TRIM")) {
        ComandoTrim();
    } else if (e("FILLET")) {
        m_raccordoRifiutato = !ComandoFillet();
    } else if (e("LEADIN")) {
        m_attaccoRifiutato = !ComandoLeadin();
    } else if (e("QUOTALN")) {
        ComandoQuota(0);
    } else if (e("QUOTADM")) {
        ComandoQuota(2);
    } else if (e("QUOTARG")) {
        ComandoQuota(1);
    } else if (e("QUOTAAT") || e("QUOTACT")) {
        ComandoQuotaturaAutomatica();
    } else if (e("FILEIN")) {
        ComandoFilein();
    } else if (e("BLOCKIN")) {
        ComandoBlockin(false);
    } else if (e("BLOCKIF")) {
        ComandoBlockin(true);
    } else if (e("BLOCKS")) {
        // A block still open is closed first, so that nothing it gathered is lost.
        if (BloccoAperto() && !ComandoBlocke()) return false;
        const CString nome = ProssimoTesto();
        const double x = ProssimoNumero();
        const double y = ProssimoNumero();
        // The new block stays outside the drawing until BLOCKE. From here on, what the commands
        // add is highlighted for it.
        m_blocco = std::make_unique<CBlocco>(nome, x, y);
    } else if (e("BLOCKE")) {
        esito = ComandoBlocke();
    } else if (e("ELLIPSR")) {
        esito = ComandoEllisse(true);
    } else if (e("ELLIPSE")) {
        esito = ComandoEllisse(false);
    } else if (e("PIVOT")) {
        const double x = ProssimoNumero();
        const double y = ProssimoNumero();
        pivotImpostato = TRUE;
        pivot = CPuntoXYZ(x, y, 0);
    } else {
        CString riga;
        riga.Format("Unknow %s", static_cast<const char*>(c));
        // An unknown name is only logged: the result stays true and the script is not stopped by
        // it.
        m_debug.AggiungiRiga(riga);
    }
    LiberaListaNodi();
    return esito;
}

// Builds one entity from coordinates, then a colour index, then two numbers that are read and
// dropped. The result is false only when the drawing refuses the entity.
bool CFiguraParametrica::ComandoPrimitivo(const CString& comando)
{
    if (comando == "LINE") {
        // Each value gets its own declarator because these are initialised in order. Reading them
        // directly as constructor arguments would leave the order of the reads to the compiler and
        // could mix up the coordinates.
        const double x1 = ProssimoNumero(), y1 = ProssimoNumero(), x2 = ProssimoNumero(), y2 = ProssimoNumero();
        const short colore = IndiceColoreFigura(ProssimoNumero());
        ProssimoNumero();
        ProssimoNumero();
        return AggiungiPrimitiva(new CSegmento(x1, y1, 0, x2, y2, 0), colore, 61455, "segmento");
    }
    if (comando == "ARC") {
        const double xc = ProssimoNumero(), yc = ProssimoNumero();
        double r = ProssimoNumero();
        double a1 = ProssimoNumero() * GRADI_RADIANTI_FIGURA, a2 = ProssimoNumero() * GRADI_RADIANTI_FIGURA;
        const short colore = IndiceColoreFigura(ProssimoNumero());
        ProssimoNumero();
        ProssimoNumero();
        // A negative radius swaps the two ends: radius -5 from 0 to 90 degrees becomes radius 5
        // from 90 to 0.
        if (r < 0) {
            r = -r;
            std::swap(a1, a2);
        }
        return AggiungiPrimitiva(new CArco(xc, yc, 0, r, a1, a2), colore, 61458, "arco");
    }
    if (comando == "CIRCLE") {
        const double xc = ProssimoNumero(), yc = ProssimoNumero(), r = ProssimoNumero();
        const short colore = IndiceColoreFigura(ProssimoNumero());
        ProssimoNumero();
        ProssimoNumero();
        return AggiungiPrimitiva(new CCerchio(xc, yc, 0, r), colore, 61459, "cerchio");
    }
    const double x = ProssimoNumero(), y = ProssimoNumero();
    const short colore = IndiceColoreFigura(ProssimoNumero());
    ProssimoNumero();
    ProssimoNumero();
    return AggiungiPrimitiva(new CPunto(x, y, 0), colore, 61448, "punto");
}

// Makes layer n current, creating it when it is not found. With the number alone an existing layer
// keeps its name, colour and thickness; with more arguments they are overwritten.
bool CFiguraParametrica::ComandoLayer()
{
    const int n = InteroFigura(ProssimoNumero());
    // A comma after the number tells the long form from the short one. It must be looked for
    // before the next read moves the cursor.
    const bool altri = m_espressione.Find(',', m_cursore) >= 0;
    CString nome;
    // These defaults matter only when the short form has to create the layer.
    int colore = 13, spessore = 1, esclusivo = 0;
    if (altri) {
        nome = ProssimoTesto();
        colore = InteroFigura(ProssimoNumero());
        spessore = InteroFigura(ProssimoNumero());
        esclusivo = InteroFigura(ProssimoNumero());
    }
    CVantrelDoc& d = *m_disegno;
    CLivello* livello = nullptr;
    // A layer counts only if it also passes Selezionabile against the current layer. One with the
    // right number that fails the test is passed over, and a new layer with that number is added.
    for (INT_PTR i = 0; !livello && i < d.livelli.GetSize(); ++i)
        if (d.livelli[i]->Selezionabile(d.livelloCorrente) && d.livelli[i]->numero == n) livello = d.livelli[i];
    if (!livello) {
        CString pulito = nome;
        pulito.Trim();
        livello = new CLivello(n, pulito, ColoreDaIndice(colore), spessore, 0, LIVELLO_STANDARD);
        d.livelli.Add(livello);
    } else if (altri) {
        livello->nome = nome;
        livello->colore = ColoreDaIndice(colore);
        livello->spessore = spessore;
    }
    d.livelloCorrente = livello;
    // The exclusive form leaves only this layer number visible and selectable: with layers 1, 2
    // and 3 and n = 2, layers 1 and 3 lose both flags. Other flag bits are kept, and the chosen
    // layer gets both flags even if they were off.
    if (altri && esclusivo != 0) {
        livello->flag |= LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE;
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            if (d.livelli[i]->numero != n) d.livelli[i]->flag &= static_cast<WORD>(~(LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE));
    }
    return true;
}

// Looks for a segment, arc or circle at the point, then for its nearby crossing with another
// entity, and shortens or lengthens both to meet there. If either search finds nothing, the
// command has no effect.
void CFiguraParametrica::ComandoTrim()
{
    const double x = ProssimoNumero(), y = ProssimoNumero();
    CPuntoXYZ p(x, y, 0);
    CEnte* ente = m_disegno->CercaEnte(p, nullptr, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, 1, false, -1, false,
                                       false, 0, 0, -1);
    if (!ente) return;
    // A second copy of the script's coordinates, so that the later steps do not depend on what the
    // search does with p.
    const CPuntoXYZ punto(x, y, 0);
    CEnte* altro = nullptr;
    if (!m_disegno->TrovaIntersezioneVicina(punto, ente, &altro, nullptr, TUTTI_I_TIPI) || !altro) return;
    m_disegno->AccorciaOAllungaEntrambi(ente, punto, altro, punto, BloccoAperto());
}

// False means only that the radius does not fit. With no entity at the point, or a failure of
// another kind, the result is true and no flag is raised.
bool CFiguraParametrica::ComandoFillet()
{
    const double x = ProssimoNumero(), y = ProssimoNumero(), r = ProssimoNumero();
    CPuntoXYZ p(x, y, 0);
    CEnte* ente = m_disegno->CercaEnte(p, nullptr, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, 1, false, -1, false,
                                       false, 0, 0, -1);
    if (!ente) return true;
    const CPuntoXYZ punto(x, y, 0);
    CArco* arco = nullptr;
    bool nonEntra = false;
    if (!m_disegno->Raccorda(r, 0, punto, ente, punto, nullptr, BloccoAperto(), true, true, nullptr, &arco,
                             &nonEntra) ||
        !arco) {
        // Stored on every failed attempt, including those for which the method returns true, so
        // the value means a refusal only together with m_raccordoRifiutato.
        m_raggioRifiutato = r;
        return !nonEntra;
    }
    const GeometriaEnte& g = arco->geometria;
    const double valori[6] = {g.xc, g.yc, g.x1, g.y1, g.x2, g.y2};
    // Centre and the two end points of the new arc become the reference. A failed fillet returns
    // earlier and leaves the previous reference in place.
    for (int i = 0; i < 6; ++i) m_riferimento[i] = valori[i];
    m_haRiferimento = true;
    return true;
}

// One object for the whole program, created at the first call. It is returned by reference so that
// assigning to the result installs the function ComandoLeadin will call; while it is empty,
// ComandoLeadin uses the drawing's own CreaAttacco.
CFiguraParametrica::PosaAttaccoFigura& CFiguraParametrica::PosaAttacco()
{
    static PosaAttaccoFigura posa;
    return posa;
}

bool CFiguraParametrica::ComandoLeadin()
{
    const double x = ProssimoNumero(), y = ProssimoNumero();
    const double p1 = ProssimoNumero(), p2 = ProssimoNumero(), p3 = ProssimoNumero();
    CPuntoXYZ p(x, y, 0);
    CEnte* ente = m_disegno->CercaEnte(p, nullptr, ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO, 1, false, -1, false,
                                       false, 0, 0, -1);
    if (!ente) return true;
    // The script's point may lie slightly off the entity, so it is projected and the lead-in
    // starts from the foot. The projection writes its result back into this element.
    ElementoGeometrico punto = ElementoPunto(x, y, 0);
    ProiettaPunto(&punto, ente->geometria, true);
    // The projection's foot is the point element's centre.
    const CPuntoXYZ piede(punto.xc, punto.yc, 0);
    // An installed function decides the outcome by its result. Without one the outcome of
    // CreaAttacco is not looked at and the method returns true.
    if (PosaAttacco()) {
        if (PosaAttacco()(*m_disegno, ente, piede, ATTACCO_DRITTO_FIGURA, p1, 50, p2, p3, BloccoAperto())) return true;
        m_ultimoMessaggio = IDS_FIGURA_ATTACCO_RIFIUTATO;
        return false;
    }
    m_disegno->CreaAttacco(ente, nullptr, piede, ATTACCO_DRITTO_FIGURA, p1, 50, p2, p3, 0, 0, 0, 0, false, +1,
                           BloccoAperto(), nullptr, nullptr);
    return true;
}

// The four numbers depend on tipo: 0 takes two points, (a, b) and (c, d); 1 and 2 take a centre
// (a, b), a radius c and an angle d in degrees, and differ only in the flag given to CQuotaRaggio.
void CFiguraParametrica::ComandoQuota(int tipo)
{
    const CStileQuota* corrente = StileQuotaCorrente();
    const double a = ProssimoNumero(), b = ProssimoNumero(), c = ProssimoNumero(), d = ProssimoNumero();
    const short colore = IndiceColoreFigura(ProssimoNumero());
    const double misura = ProssimoNumero();
    if (!corrente) return;
    // The script's sizes on a copy: the user's own style stays as it was.
    CStileQuota stile(*corrente);
    stile.altezzaCaratteri = misura;
    stile.altezzaFreccia = misura;
    CQuota* quota = nullptr;
    int gruppo = GRUPPO_QUOTA_LINEARE;
    if (tipo == 0) {
        // The text goes to the midpoint: (0, 0) and (10, 4) give (5, 2).
        const CPuntoXYZ p1(a, b, 0), p2(c, d, 0), medio((a + c) / 2, (b + d) / 2, 0);
        quota = CQuota::CQuotaDueEnti(&stile, nullptr, p1, nullptr, p2, medio, QUOTA_ALLINEATA_FIGURA, nullptr,
                                      ALLINEAMENTO_AUTOMATICO_FIGURA, false, false, 0, false, 0, 0);
    } else {
        gruppo = GRUPPO_QUOTA_RAGGIO;
        CCerchio cerchio(a, b, 0, c);
        const double angolo = d * GRADI_RADIANTI_FIGURA;
        // The text sits halfway along the radius at the given angle: centre (0, 0), radius 10 and
        // 90 degrees give (0, 5).
        const CPuntoXYZ testo(a + c / 2 * std::cos(angolo), b + c / 2 * std::sin(angolo), 0);
        quota = CQuota::CQuotaRaggio(&stile, &cerchio, testo, tipo == 2, QUOTA_ALLINEATA_FIGURA, nullptr,
                                     ALLINEAMENTO_AUTOMATICO_FIGURA, false, false, 0, false, 0, 0);
    }
    if (!quota) return;
    // The style can send each group of dimensions to a numbered layer of its own, which is why
    // gruppo is set along with the kind of dimension.
    const bool aggiunta = stile.usaLivello[gruppo] ? m_disegno->AggiungiEnteAlNumero(quota, stile.livello[gruppo], false)
                                                   : m_disegno->AggiungiEnte(quota);
    if (!aggiunta) return;
    quota->ImpostaColore(ColoreDaIndice(colore));
    if (BloccoAperto()) quota->Evidenzia(true);
}

void CFiguraParametrica::ComandoQuotaturaAutomatica()
{
    const short colore = IndiceColoreFigura(ProssimoNumero());
    CLivello* livello = m_disegno->livelloCorrente;
    if (!livello || !StileQuotaCorrente()) return;
    // QuotaturaAutomatica takes no colour, so the current layer lends its own during the call.
    // Every path after the change must reach the line that puts the old colour back.
    const COLORREF prima = livello->colore;
    livello->colore = ColoreDaIndice(colore);
    // This dialog is never shown; it only loads the saved settings, which are then passed on as
    // plain options.
    CDialogoQuotaturaAutomatica impostazioni;
    impostazioni.LeggiImpostazioni();
    const OpzioniQuotatura& opzioni = impostazioni;
    m_disegno->QuotaturaAutomatica(opzioni, false, 0.0002);
    livello->colore = prima;
}

// Copies a whole drawing into the figure, placed by its origin. Entities that cannot be cloned or
// transformed are left out one by one, and the rest still go in.
void CFiguraParametrica::ComandoFilein()
{
    const CString nome = ProssimoTesto();
    const double x = ProssimoNumero(), y = ProssimoNumero(), a = ProssimoNumero();
    double s = ProssimoNumero();
    std::unique_ptr<CVantrelDoc> sorgente = ApriDisegnoFigura(DisegnoDaScript(CartellaDi(percorsoScript), nome));
    if (!sorgente) {
        m_debug.AggiungiRiga("FILEIN ? " + nome);
        // A point marks the insertion place when the drawing cannot be opened, and the script goes
        // on.
        CEnte* punto = new CPunto(x, y, 0);
        if (m_disegno->AggiungiEnte(punto) && BloccoAperto()) punto->Evidenzia(true);
        return;
    }
    // A scale of nearly zero would collapse the drawing, so it counts as 1: 0.0001 becomes 1,
    // while -0.5 stays as it is.
    if (std::fabs(s) < 0.0002) s = 1;
    const Trasformazione t = TrasformazioneFigura(0, 0, x, y, a, s);
    for (INT_PTR i = 0; i < sorgente->livelli.GetSize(); ++i) {
        CLivello* l = sorgente->livelli[i];
        if (l->Sospeso() || l->numero < 0) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || e->Cancellato()) continue;
            // The source document is destroyed on return together with its entities, so the figure
            // receives clones.
            CEnte* copia = e->Clona();
            if (!copia) continue;
            if (!copia->Trasforma(t)) {
                delete copia;
                continue;
            }
            if (m_disegno->AggiungiEnteConAttributi(copia) && BloccoAperto()) copia->Evidenzia(true);
        }
    }
}

// Inserts one named block out of another drawing, given as "file#block". The conditional form has
// a formula as its last argument, read after the scale.
void CFiguraParametrica::ComandoBlockin(bool condizionato)
{
    CString riferimento = ProssimoTesto();
    const double x = ProssimoNumero(), y = ProssimoNumero(), a = ProssimoNumero(), s = ProssimoNumero();
    if (condizionato) {
        const CString condizione = ProssimoTesto();
        double v = 0;
        // The block goes in only if the formula can be evaluated and its value is beyond 0.5 in
        // size, so 1 and -1 are true and 0.3 is false. Written as a negated "greater than", the
        // test also turns NaN down.
        if (!ValutaFormula(condizione, &v) || !(std::fabs(v) > 0.5)) return;
    }
    riferimento.Trim();
    const int cancelletto = riferimento.Find('#');
    // The '#' needs a file name before it: "parti#vite" has it at 5 and splits into "parti" and
    // "vite", while "#vite" has it at 0 and is ignored. Unlike in FILEIN, a zero scale inserts
    // nothing.
    if (s == 0 || cancelletto <= 0) return;
    CString file = riferimento.Left(cancelletto);
    file.Trim();
    CString nomeBlocco = riferimento.Mid(cancelletto + 1);
    nomeBlocco.Trim();
    std::unique_ptr<CVantrelDoc> sorgente = ApriDisegnoFigura(DisegnoDaScript(CartellaDi(percorsoScript), file));
    if (!sorgente) {
        m_debug.AggiungiRiga("BLOCKIN ? " + riferimento);
        return;
    }
    CEnte* copia = nullptr;
    // The first match in layer order wins, compared without regard to case; both loops stop as
    // soon as the clone exists.
    for (INT_PTR i = 0; !copia && i < sorgente->livelli.GetSize(); ++i) {
        CLivello* l = sorgente->livelli[i];
        if (l->Sospeso()) continue;
        for (INT_PTR j = 0; !copia && j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e && !e->Cancellato() && e->Tipo() == ENTE_BLOCCO &&
                static_cast<CBlocco*>(e)->nome.CompareNoCase(nomeBlocco) == 0)
                copia = e->Clona();
        }
    }
    sorgente.reset();
    if (!copia) {
        m_debug.AggiungiRiga("BLOCKIN ? " + riferimento);
        return;
    }
    // The pivot is the block's own centre, so (x, y) is where that centre lands, wherever the
    // block lay in its source drawing.
    CPuntoXYZ centro;
    copia->Centro(centro);
    if (!copia->Trasforma(TrasformazioneFigura(centro.x, centro.y, x, y, a, s))) {
        delete copia;
        return;
    }
    if (m_disegno->AggiungiEnte(copia) && BloccoAperto()) copia->Evidenzia(true);
}

// Closes the open block by moving every highlighted entity into it as a copy and deleting the
// original. With no block open it succeeds without doing anything, so a stray BLOCKE is harmless.
bool CFiguraParametrica::ComandoBlocke()
{
    if (!m_blocco) return true;
    CVantrelDoc& d = *m_disegno;
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) {
        CLivello* l = d.livelli[i];
        if (l->Sospeso()) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (!e || !e->Evidenziato()) continue;
            // The mark goes off before the cloning, so the copy cannot carry it and a later block
            // cannot gather the same entity again.
            e->Evidenzia(false);
            if (CEnte* copia = e->Clona()) m_blocco->AggiungiEnte(copia);
            d.EliminaEnte(e);
        }
    }
    // Recalculated once, after the last entity is in and before the drawing receives the block.
    m_blocco->Ricalcola();
    // release() empties m_blocco before the add is tried, so the block is no longer open even when
    // the drawing refuses it.
    if (!d.AggiungiEnteConAttributi(m_blocco.release())) return Rifiutato(62722, "Blocco");
    return true;
}

bool CFiguraParametrica::ComandoEllisse(bool ruotata)
{
    const double xc = ProssimoNumero(), yc = ProssimoNumero(), a = ProssimoNumero(), b = ProssimoNumero();
    // The builders turn by radians: the script's angle is one already.
    const double angolo = ruotata ? ProssimoNumero() : 0.0;
    const short colore = IndiceColoreFigura(ProssimoNumero());
    ProssimoNumero();
    ProssimoNumero();
    const CPuntoXYZ centro(xc, yc, 0);
    CArrayEnti lista;
    const double giro = 2 * 3.14159265358979323846;
    // A profile setting chooses how the ellipse is built, so one script can give different
    // entities under different settings. A value other than 0, 1 or 2 leaves the list empty, and
    // the command succeeds without drawing.
    switch (LeggiProfiloIntero("", "TipoEllisse", 0)) {
    case 0: CreaEllisse(centro, a, b, angolo, lista, 0, giro, 4); break;
    case 1: CreaEllisseArchi(centro, a, b, angolo, 0.01, lista, 0, giro); break;
    case 2: CreaEllisseCurva(centro, a, b, angolo, 0.01, 0.01, 2, lista, 0, giro, 5); break;
    default: break;
    }
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        CEnte* e = lista[i];
        // The slot is cleared before the piece goes to the drawing, so that the list and the
        // drawing never both hold it.
        lista[i] = nullptr;
        if (!m_disegno->AggiungiEnte(e)) {
            // The pieces after the refused one are still held only by the list and are deleted
            // here; those before it already belong to the drawing.
            for (INT_PTR j = i + 1; j < lista.GetSize(); ++j) delete lista[j];
            return Rifiutato(61608, "Misure dell'ellisse");
        }
        e->ImpostaColore(ColoreDaIndice(colore));
        if (BloccoAperto()) e->Evidenzia(true);
    }
    return true;
}
