// The hide toolbar's commands the engine runs at once, and the open of "@SABERLINE" paths.
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "imaging/hide/Registra.h"
#include "platform/core/Hooks.h"

namespace {

constexpr UINT IDS_RICALCOLA_PELLE_MODIFICATA = 62909;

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
    explicit LineaCopiata(const CArrayEnti& linea)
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
    OperazioniCatalogo().elaboraTrattoLivelloZero = [](CVantrelDoc* d, CArrayEnti& linea, int flag) {
        LineaCopiata copia(linea);
        if (d) d->ModificaContornoPelle(copia.enti, flag == 1);
    };
    OperazioniCatalogo().elaboraTrattoPelle = [](CVantrelDoc* d, CArrayEnti& linea, int flag, int) {
        LineaCopiata copia(linea);
        if (d) d->SegnaDifetto(copia.enti, flag == 1, false);
    };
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
