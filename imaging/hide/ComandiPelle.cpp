// The hide toolbar's commands the engine runs at once, and the open of "@SABERLINE" paths.
#include <algorithm>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "blocks/CBlocco.h"
#include "blocks/hatch/CCampitura.h"
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/IdComandi.h"
#include "entities/CSegmento.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "imaging/hide/Registra.h"
#include "integration/ServiziParametri.h"
#include "platform/core/Hooks.h"

namespace {

constexpr UINT IDS_RICALCOLA_PELLE_MODIFICATA = 62990;

CVantrelDoc* DocumentoComandoPelle(CGestoreComandi& g)
{
    if (g.Documento) return g.Documento;
    if (g.Vista) return g.Vista->GetDocument();
    CVistaComandi* v = CorniceComandi().vistaAttiva ? CorniceComandi().vistaAttiva() : nullptr;
    return v ? v->GetDocument() : nullptr;
}

ComportamentoComando ComandoImmediatoPelle(void (*azione)(CVantrelDoc&))
{
    ComportamentoComando c;
    c.immediato = true;
    c.avvia = [azione](CGestoreComandi& g) {
        if (CVantrelDoc* d = DocumentoComandoPelle(g)) azione(*d);
    };
    return c;
}

struct LineaCopiata
{
    CArrayEnti enti;
    template <class Lista> explicit LineaCopiata(const Lista& linea)
    {
        for (INT_PTR i = 0; i < linea.GetSize(); ++i)
            if (CEnte* e = linea[i] ? linea[i]->Clona() : nullptr) enti.Add(e);
    }
    ~LineaCopiata()
    {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) delete enti[i];
    }
    LineaCopiata(const LineaCopiata&) = delete;
    LineaCopiata& operator=(const LineaCopiata&) = delete;
};

// The hide block picked (a member picked inside it leads to it): the one with both marks attributes.
CEnte* BloccoPelleScelto(CEnte* e)
{
    int v = 0;
    for (; e; e = e->proprietario)
        if (e->LeggiAttributoIntero(-21, v) >= 0 && e->LeggiAttributoIntero(-22, v) >= 0) return e;
    return nullptr;
}

// "Cambia la qualit\xe0": a zone picked on its own quality's layer goes one quality up (5 wraps
// to 2) and that layer becomes current; elsewhere it takes the current layer's quality.
void CambiaQualitaPelle(CVantrelDoc& d, CEnte* scelto)
{
    CEnte* blocco = BloccoPelleScelto(scelto);
    if (!blocco || !d.livelloCorrente) return;
    int qualita = 0;
    blocco->LeggiAttributoIntero(-22, qualita);
    if (d.livelloCorrente->numero == qualita) {
        ++qualita;
        if (qualita > 5) qualita = 2;
        d.ImpostaLivelloCorrente(qualita);
    } else {
        qualita = d.livelloCorrente->numero;
    }
    // Only the quality layers hold zones: the vision product reads 2 to 5.
    if (qualita < 2 || qualita > 5) return;
    CEnte* copia = blocco->Clona();
    if (!copia) return;
    copia->ImpostaAttributoIntero(-22, qualita);
    const int spessore = blocco->spessore;
    if (!d.AggiungiEnte(copia)) return;
    copia->ImpostaSpessore(spessore);
    d.EliminaEnte(blocco);
    d.UpdateAllViews(nullptr, -1, copia);
}

// The arrow pattern of the direction areas, in the images folder.
CString FileFrecciaPelle()
{
    CString cartella = CartellaImmagini();
    if (!cartella.IsEmpty() && cartella[cartella.GetLength() - 1] != '/' && cartella[cartella.GetLength() - 1] != '\\')
        cartella += "/";
    return cartella + "Freccia Stretta.qdx";
}

// "Area di direzione": the picked area (or direction mark) keeps the asked direction as real -23
// "Direzione", and its hatch turns into arrows that point that way. A copy takes the block's
// place, so that one undo brings the old direction back.
void DirezioneAreaPelle(CGestoreComandi& g, CVantrelDoc& d, CEnte* scelto)
{
    CEnte* blocco = BloccoPelleScelto(scelto);
    int oggetto = 0;
    if (!blocco || blocco->LeggiAttributoIntero(-21, oggetto) < 0 || oggetto == 0) return;
    // The elaboration gives its marks an integer -23: read as the direction, replaced by the real.
    double direzione = 0;
    int intera = 0;
    if (blocco->LeggiAttributoReale(-23, direzione) < 0)
        direzione = blocco->LeggiAttributoIntero(-23, intera) >= 0 ? intera : 0;
    if (!catalogo::ChiediReale(g, catalogo::IDS_ANGOLO, direzione)) return;
    CEnte* copia = blocco->Clona();
    if (!copia) return;
    double prima = 0;
    if (copia->LeggiAttributoReale(-23, prima) < 0) copia->RimuoviAttributo(-23);
    copia->ImpostaAttributoReale(-23, direzione, "Direzione");
    if (auto* b = dynamic_cast<CBlocco*>(copia))
        for (INT_PTR i = 0; i < b->enti.GetSize(); ++i) {
            auto* c = b->enti[i]->Tipo() == ENTE_CAMPITURA ? dynamic_cast<CCampitura*>(b->enti[i]) : nullptr;
            if (!c) continue;
            CStileCampitura& s = c->stileCampitura;
            s.tipoCampitura = CAMPITURA_MOTIVO;
            s.CaricaBlocco(FileFrecciaPelle());
            s.scalaMotivo = 30;
            s.angoloMotivo = direzione + 180;
            s.spaziaturaX = 10;
            s.spaziaturaY = 10;
            c->Calcola();
            c->ImpostaColore(RGB(255, 255, 255));
            break;
        }
    CQuadrotto area = blocco->Estensione();
    if (!d.AggiungiEnteNelSuoLivello(copia)) return;
    d.EliminaEnte(blocco);
    area.Unisci(copia->Estensione());
    d.UpdateAllViews(nullptr, 1, area);
}

// The block of the hide outline or of a hole that the pick reached: the one carrying -20.
CEnte* BloccoBordoPelle(CEnte* e)
{
    int v = 0;
    for (; e; e = e->proprietario)
        if (e->Tipo() == ENTE_BLOCCO && e->LeggiAttributoIntero(-20, v) >= 0) return e;
    return nullptr;
}

// Where "Crea bordo" would take the point: onto the nearest member of the outline's chain.
bool ProiezioneBordoPelle(CEnte* e, CPuntoXYZ& p)
{
    auto* b = dynamic_cast<CBlocco*>(BloccoBordoPelle(e));
    return b && b->enti.GetSize() > 0 && b->enti.Proietta(&p, nullptr, nullptr) >= 0;
}

// The stroke of "Aree" as the view left it: its segments went onto layer 99 outside any step.
// They go, and copies come back in a step of their own, which the operation undoes first.
void TrattoAreePelle(CGestoreComandi& g, CVantrelDoc& d)
{
    if (CLivello* aree = d.TrovaLivello(99)) {
        const bool prima = d.annulla.Suspend();
        std::vector<CEnte*> sciolti;
        for (INT_PTR i = 0; i < aree->enti.GetSize(); ++i)
            if (aree->enti[i]->Tipo() == ENTE_SEGMENTO && !aree->enti[i]->Cancellato()) sciolti.push_back(aree->enti[i]);
        for (CEnte* e : sciolti) d.EliminaEnte(e);
        d.annulla.SetEnabled(prima);
    }
    LineaCopiata copia(g.ListaTrascinamento);
    if (copia.enti.GetSize() > 0) {
        const bool passo = !d.annulla.IsOpen() && d.annulla.New(&d, nullptr);
        for (INT_PTR i = 0; i < copia.enti.GetSize(); ++i) d.AggiungiEnteAlNumero(copia.enti[i]->Clona(), 99, false);
        if (passo && d.annulla.IsOpen()) d.annulla.Close();
        if (d.livelloCorrente && d.livelloCorrente->numero == 0) d.ModificaContornoPelle(copia.enti, true);
        else d.DividiAreaPelle(copia.enti);
    }
    g.SvuotaTrascinamento();
    d.UpdateAllViews(nullptr, 0);
}

// While the button was held the view drew the freehand stroke into the drawing itself, outside any
// undo step, before the engine put copies of it in a step of their own: for each segment of the
// stroke the first live one on its layer is the view's. It goes, so the stroke is in the drawing
// once and one undo takes it (in a hide, after the edit has undone the copies, nothing of the
// stroke stays behind).
void TogliTrattoVistaPelle(CVantrelDoc& d, const CArrayEnti& linea, int numeroLivello)
{
    const auto uguali = [](const GeometriaEnte& a, const GeometriaEnte& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    std::vector<CEnte*> sciolti;
    for (INT_PTR k = 0; k < linea.GetSize(); ++k) {
        if (!linea[k] || linea[k]->Tipo() != ENTE_SEGMENTO) continue;
        // The copy remembers the layer the view drew on (layer 1 in the slab edit mode).
        CLivello* livello = d.TrovaLivello(linea[k]->numeroLivello);
        if (!livello) livello = d.TrovaLivello(numeroLivello);
        if (!livello) continue;
        std::vector<CEnte*> uguale;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CEnte* e = livello->enti[i];
            if (e->Tipo() == ENTE_SEGMENTO && !e->Cancellato() && uguali(e->geometria, linea[k]->geometria) &&
                std::find(sciolti.begin(), sciolti.end(), e) == sciolti.end())
                uguale.push_back(e);
        }
        // Outside a hide the engine's copy stays: only a segment drawn twice loses its first.
        if (static_cast<int>(uguale.size()) >= (d.documentoPelle ? 1 : 2)) sciolti.push_back(uguale.front());
    }
    if (sciolti.empty()) return;
    CQuadrotto area;
    for (CEnte* e : sciolti) area.Unisci(e->Estensione());
    const bool prima = d.annulla.Suspend();
    for (CEnte* e : sciolti) d.EliminaEnte(e);
    d.annulla.SetEnabled(prima);
    d.UpdateAllViews(nullptr, 1, area);
}

} // namespace

void RicalcolaPelle(CVantrelDoc& d)
{
    // The operator's corrections would go: a modified hide is emptied only when they agree.
    if (d.documentoPelle && d.IsModified()) {
        CString domanda;
        if (!CaricaStringaRisorsa(IDS_RICALCOLA_PELLE_MODIFICATA, domanda) || domanda.IsEmpty())
            domanda = "Le correzioni della pelle andranno perse. Ricalcolare?";
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    d.DeleteContents();
    d.ElaboraPelle();
    d.UpdateAllViews(nullptr, 0);
    POSITION pos = d.GetFirstViewPosition();
    while (pos)
        if (auto* v = dynamic_cast<CVantrelView*>(d.GetNextView(pos))) v->Autoscala(0);
}

void RegistraPelle()
{
    CVantrelDoc::Apertura().elaboraPelle = [](CVantrelDoc& d, const char*) -> BOOL { return d.ElaboraPelle(); };
    // The lines drawn on a hide: on layer 0 they edit the outline, elsewhere they mark defects
    // (flag 1 a freehand stroke, whose drawn step is undone first; 0 a polyline).
    // The operations clip and delete line elements: they get copies, the engine frees its own.
    // Outside a hide a freehand stroke is just the lines drawn: no outline edit, no defect mark.
    OperazioniCatalogo().elaboraTrattoLivelloZero = [](CVantrelDoc* d, CArrayEnti& linea, int flag) {
        if (!d) return;
        const int livello = d->livelloCorrente ? d->livelloCorrente->numero : 0;
        if (d->documentoPelle) {
            LineaCopiata copia(linea);
            d->ModificaContornoPelle(copia.enti, flag == 1);
        }
        if (flag == 1) TogliTrattoVistaPelle(*d, linea, livello);
    };
    OperazioniCatalogo().elaboraTrattoPelle = [](CVantrelDoc* d, CArrayEnti& linea, int flag, int) {
        if (!d) return;
        const int livello = d->livelloCorrente ? d->livelloCorrente->numero : 0;
        if (d->documentoPelle) {
            LineaCopiata copia(linea);
            d->SegnaDifetto(copia.enti, flag == 1, false);
        }
        if (flag == 1) TogliTrattoVistaPelle(*d, linea, livello);
    };
    ComportamentoComando qualita = catalogo::ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_BLOCCO});
    qualita.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        CEnte* scelto = catalogo::E(g, 0);
        catalogo::Ripeti(g);
        if (g.Documento) CambiaQualitaPelle(*g.Documento, scelto);
    };
    RegistraComando(33787, qualita);

    ComportamentoComando direzione = catalogo::ConPassi({PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_BLOCCO});
    direzione.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        CEnte* scelto = catalogo::E(g, 0);
        catalogo::Ripeti(g);
        if (g.Documento) DirezioneAreaPelle(g, *g.Documento, scelto);
    };
    RegistraComando(33790, direzione);

    // "Crea bordo" starts only from a selected outline block, which answers its pick: the two
    // points are asked at once. Then it asks an outline again.
    ComportamentoComando bordo;
    bordo.chiediValori = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoComandoPelle(g);
        CEnte* e = d ? d->EnteSelezionato(true, ENTE_BLOCCO, true, -1) : nullptr;
        int v = 0;
        return e && e->LeggiAttributoIntero(-20, v) >= 0;
    };
    bordo.avvia = [](CGestoreComandi& g) {
        g.AggiungiPasso(PASSO_ENTE | PASSO_IN_BLOCCHI | ENTE_BLOCCO).AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
        CVantrelDoc* d = DocumentoComandoPelle(g);
        CEnte* e = d ? d->EnteSelezionato(true, ENTE_BLOCCO, true, -1) : nullptr;
        if (!e) return;
        g.Documento = d;
        g.EntiPasso[g.PassoIniziale] = e;
        g.PuntiPasso[g.PassoIniziale] = CPuntoXYZ(e->geometria.xc, e->geometria.yc);
        --g.IndicePasso;
    };
    bordo.passoDato = [](CGestoreComandi& g, CVistaComandi*) {
        // Only an outline or a hole has a border: another block is asked again.
        if (g.IndicePasso == g.PassoIniziale - 1 && !BloccoBordoPelle(catalogo::E(g, 0))) {
            Beep(500, 100);
            g.IndicePasso = g.PassoIniziale;
        }
    };
    bordo.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        CEnte* pelle = BloccoBordoPelle(catalogo::E(g, 0));
        CPuntoXYZ a = catalogo::P(g, 1), b = catalogo::P(g, 2);
        catalogo::Ripeti(g);
        if (g.Documento && pelle) g.Documento->CreaBordoPelle(pelle, a, b);
    };
    bordo.evidenzia = [](CGestoreComandi& g, CVistaComandi* v) {
        if (g.IndicePasso >= 0 && g.IndicePasso < g.PassoIniziale)
            if (CEnte* e = BloccoBordoPelle(catalogo::E(g, 0))) v->EvidenziaEnte(e, 0);
    };
    bordo.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool) {
        const int dati = catalogo::Dati(g, i);
        if (dati < 1) return;
        CEnte* pelle = catalogo::E(g, 0);
        CPuntoXYZ q = g.PuntiPasso[i];
        if (ProiezioneBordoPelle(pelle, q)) v->DisegnaCroce(q);
        CPuntoXYZ primo = catalogo::P(g, 1);
        if (dati == 2 && ProiezioneBordoPelle(pelle, primo)) v->DisegnaCroce(primo);
    };
    RegistraComando(33791, bordo);

    ComportamentoComando aree;
    aree.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_PUNTO_LIBERO); };
    aree.esegui = [](CGestoreComandi& g, CVistaComandi*) {
        g.SvuotaTrascinamento();
        catalogo::Ripeti(g);
    };
    aree.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilasciato) {
        CVantrelDoc* d = g.Documento ? g.Documento : v ? v->GetDocument() : nullptr;
        if (!rilasciato || !d) return;
        catalogo::Ripeti(g);
        TrattoAreePelle(g, *d);
    };
    RegistraComando(33793, aree);

    // "Simmetria": the clicked points' polyline in pieces of 10 pixels, grouped on layer 98.
    ComportamentoComando simmetria;
    simmetria.avvia = [](CGestoreComandi& g) {
        for (int i = 0; i < MAX_PASSI; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    simmetria.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        const int dati = catalogo::Dati(g, i);
        if (!disegna || dati < 1) return;
        for (int n = 1; n < dati; ++n) v->DisegnaLineaXor(catalogo::P(g, n - 1), catalogo::P(g, n), 0);
        v->DisegnaLineaXor(catalogo::P(g, dati - 1), g.PuntiPasso[i], 0);
    };
    simmetria.rilascio = [](CGestoreComandi& g, CVistaComandi* v, CPuntoXYZ, bool, bool rilasciato) {
        const int dati = g.PassiDati();
        if (rilasciato || dati < 1 || !g.Documento || !v) return;
        g.DisegnaAnteprima(nullptr, true, true);
        const double passo = 10.0 / v->ScalaVista().Scala();
        CArrayEnti pezzi;
        for (int n = 1; n < dati; ++n) {
            CSegmento lato(catalogo::P(g, n - 1), catalogo::P(g, n));
            if (lato.Tipo() != 0) lato.DividiInSegmentiPasso(pezzi, passo);
        }
        g.Documento->RaggruppaInBlocco(pezzi);
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) delete pezzi[i];
        catalogo::Ripeti(g);
    };
    RegistraComando(33792, simmetria);

    RegistraComando(33782, ComandoImmediatoPelle(RicalcolaPelle));
    RegistraComando(33789, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ArchiviaPelle(); }));
    RegistraComando(33795, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ModificaTolleranzePelle(); }));
    // The layer buttons: the hide outline and the qualities 2 to 5.
    RegistraComando(33794, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ImpostaLivelloCorrente(0); }));
    RegistraComando(33783, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ImpostaLivelloCorrente(2); }));
    RegistraComando(33784, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ImpostaLivelloCorrente(3); }));
    RegistraComando(33785, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ImpostaLivelloCorrente(4); }));
    RegistraComando(33786, ComandoImmediatoPelle([](CVantrelDoc& d) { d.ImpostaLivelloCorrente(5); }));
}
