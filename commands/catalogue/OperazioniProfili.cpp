// The catalogue's transform, corner, offset and array operations and the profiles' hooks filled
// with the document operations of the profiles and the constructions.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "commands/ServiziCornice.h"
#include "commands/VistaComandi.h"
#include "construction/DialogoMatrice.h"
#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "geometry/CPenna.h"
#include "geometry/CScala.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/AgganciModifica.h"

void RegistraOperazioniProfili()
{
    ServiziCatalogo& s = OperazioniCatalogo();
    s.sposta = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, int n, bool copia, bool livelli, bool attributi,
                  CVantrelDoc* destinazione) { return d->Sposta(a, b, n, copia, livelli, attributi, destinazione); };
    s.ruota = [](CVantrelDoc* d, CPuntoXYZ c, CPuntoXYZ a, CPuntoXYZ b, int n, bool copia, bool livelli,
                 bool attributi) { return d->Ruota(c, a, b, n, copia, livelli, attributi); };
    s.scala = [](CVantrelDoc* d, CPuntoXYZ c, double fx, double fy, int n, bool copia, bool livelli, bool attributi,
                 bool quote) { return d->Scala(c, fx, fy, n, copia, livelli, attributi, quote); };
    s.mirrorAsse = [](CVantrelDoc* d, CEnte* asse, bool copia, bool attributi) {
        return d->MirrorAsse(asse, copia, attributi);
    };
    s.mirrorDuePunti = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, bool copia, bool attributi) {
        return d->MirrorDuePunti(a, b, copia, attributi);
    };
    s.centra = [](CVantrelDoc* d, CPuntoXYZ r, CPuntoXYZ t, double gradi, int sx, int sy, double fx, double fy, int n,
                  bool copia, bool livelli, bool attributi, CVantrelDoc* destinazione) {
        return d->Centra(r, t, gradi, sx, sy, fx, fy, n, copia, livelli, attributi, destinazione);
    };
    s.centraTrascinamento = [](CVantrelDoc* d, CPuntoXYZ r, CPuntoXYZ t, CArray<CEnte*, CEnte*>& lista, double gradi,
                               int sx, int sy) {
        CArrayEnti enti;
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) enti.Add(lista[i]);
        d->PosizionaTrascinamento(r, t, enti, gradi, sx, sy);
        return static_cast<int>(enti.GetSize());
    };
    s.stira = [](CVantrelDoc* d, CPuntoXYZ a, CPuntoXYZ b, const CQuadrotto& finestra, bool attributi) {
        CQuadrotto f = finestra;
        return d->Stira(a, b, f, attributi);
    };
    s.allinea = [](CVantrelDoc* d, CEnte* a, CPuntoXYZ pa, CEnte* b, CPuntoXYZ pb, bool copia, bool attributi) {
        return d->Allinea(a, pa, b, pb, copia, attributi);
    };
    s.laccio = [](CVantrelDoc* d, double r, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2, bool automatico,
                  bool taglia, const CQuadrotto& area) { return d->Laccio(r, p1, e1, p2, e2, automatico, taglia, &area); };
    s.scarico = [](CVantrelDoc* d, double v, bool lineare, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2,
                   bool automatico, bool taglia, const CQuadrotto& area) {
        return d->Scarico(v, lineare, p1, e1, p2, e2, automatico, taglia, &area);
    };
    s.rendiTangenti = [](CVantrelDoc* d, CPuntoXYZ p1, CEnte* e1, CPuntoXYZ p2, CEnte* e2, bool automatico,
                         bool taglia, const CQuadrotto& area) {
        return d->RendiTangenti(p1, e1, p2, e2, automatico, taglia, &area);
    };
    s.offsetProfilo = [](CVantrelDoc* d, CEnte* primo, CPuntoXYZ scelto, CEnte* secondo, double distanza,
                         double tolleranza, int n, bool copia, bool aggiramento, bool soloLivello, bool colore,
                         bool attributi) {
        d->OffsetProfilo(primo, scelto, secondo, distanza, tolleranza, n, copia, aggiramento ? 1 : 0, soloLivello,
                         colore, attributi);
        return 1;
    };
    s.offsetSelezione = [](CVantrelDoc* d, double distanza, double tolleranza, int n, bool copia, bool aggiramento,
                           bool attributi) {
        return d->OffsetSelezione(distanza, tolleranza, n, copia, aggiramento ? 1 : 0, attributi);
    };
    s.invertiEnte = [](CVantrelDoc* d, CEnte* e) {
        d->InvertiEnte(e);
        return true;
    };
    s.spostaOrigine = [](CVantrelDoc* d, CPuntoXYZ p, CScala* scala) { d->SpostaOrigine(p, scala); };
    s.matrice = [](CVantrelDoc* d, double, bool attributi) { d->Matrice(attributi); };
    s.conica = [](CVantrelDoc* d, const CPuntoXYZ* quattro, int tipo, int chiusa, double tolleranza,
                  int divisioni) -> CEnte* { return d->Conica(quattro, tipo, chiusa != 0, tolleranza, divisioni); };
    s.curvaDaProfilo = [](CVantrelDoc* d, CProfilo& profilo, int tipo, double tolleranza, int punti,
                          int dividiEAggiungi) -> CEnte* {
        return d->CurvaDaProfilo(profilo, tipo, tolleranza, punti, dividiEAggiungi != 0);
    };
    s.curvaDaPunti = [](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti, double dMin, double dMax, int tipo,
                        double tolleranza) -> CEnte* {
        CArray<CPuntoXYZ, const CPuntoXYZ&> elenco;
        for (const CPuntoXYZ& p : punti) elenco.Add(p);
        return d->CurvaDaPunti(elenco, dMin, dMax, tipo, tolleranza);
    };
    s.elaboraPuntiSezione = [](CVantrelDoc* d, std::vector<CPuntoXYZ>& punti) -> CEnte* {
        CArray<CPuntoXYZ, const CPuntoXYZ&> elenco;
        for (const CPuntoXYZ& p : punti) elenco.Add(p);
        d->ElaboraPuntiSezione(elenco);
        return nullptr;
    };

    // The constructions the commands reach.
    s.profiliDaSelezione = [](CVantrelDoc* d, CArray<CProfilo*, CProfilo*>& profili, double tolleranza,
                              bool soloChiusi) { return d->ProfiliDaSelezione(profili, tolleranza, soloChiusi); };
    s.divideIntersezioni = [](CVantrelDoc* d, double tolleranza, double lunghezzaMinima) {
        CArrayEnti extra;
        d->DivideIntersezioni(tolleranza, lunghezzaMinima, false, true, nullptr, nullptr, &extra, true);
    };
    s.creaQuadrotto = [](CVantrelDoc* d, CEnte* e, CPuntoXYZ p, double margine, double tolleranza, bool selezione,
                         int comeCampo) { return d->CreaQuadrotto(e, p, margine, tolleranza, selezione, comeCampo != 0); };
    s.rettangoloMassimoLastra = [](CVantrelDoc* d, CEnte* e, CPuntoXYZ p, double distanza, double tolleranza, bool,
                                   bool bilancia) {
        return d->RettangoloMassimoLastra(e, p, distanza, tolleranza, 0, bilancia);
    };

    ServiziModifica& m = AgganciModifica();
    m.profiliDaSelezione = [](CVantrelDoc* d, CArrayProfili& profili, double tolleranza, bool aperti) {
        return d->ProfiliDaSelezione(profili, tolleranza, !aperti);
    };
    // The repair's steps run over the selection it made, inside its own step when it has one.
    m.eliminaSovrapposizioni = [](CVantrelDoc* d, double tolleranza) {
        return d->EliminaSovrapposizioni(nullptr, false, true, true, tolleranza, false, true);
    };
    m.divideIntersezioni = [](CVantrelDoc* d, double tolleranzaIntersezione, double tolleranza) {
        CArrayEnti extra;
        return d->DivideIntersezioni(tolleranzaIntersezione, tolleranza, false, true, nullptr, nullptr, &extra, true);
    };
    m.dialogoMatrice = [](bool conAttacchi, ImpostazioniMatrice& i) {
        CDialogoMatrice dialogo(AfxGetMainWnd());
        dialogo.rapidiAbilitati = conAttacchi;
        if (dialogo.DoModal() != IDOK) return false;
        i.direzioni = dialogo.direzioni;
        i.ripetizioniX = dialogo.ripetizioniX;
        i.ripetizioniY = dialogo.ripetizioniY;
        i.modoPassoX = dialogo.passoX;
        i.modoPassoY = dialogo.passoY;
        i.distanzaX = dialogo.distanzaX;
        i.distanzaY = dialogo.distanzaY;
        i.specchioOX = dialogo.mirrorOX != 0;
        i.specchioOY = dialogo.mirrorOY != 0;
        i.specchioVX = dialogo.mirrorVX != 0;
        i.specchioVY = dialogo.mirrorVY != 0;
        i.angolo = dialogo.angolo;
        i.controlloCollisione = dialogo.collisione != 0;
        i.rapidiAutomatici = conAttacchi && dialogo.rapidi != 0;
        return true;
    };
    m.aggiungiEMostra = [](CVantrelDoc* d, CEnte* e) { return d->AggiungiEMostra(e); };
    m.esplodiEnte = [](CVantrelDoc* d, CEnte* e) { return d->EsplodiEnte(e); };
    // The active view when it shows that document.
    static auto vista = [](CVantrelDoc* d) -> CVistaComandi* {
        CVistaComandi* v = CorniceComandi().vistaAttiva ? CorniceComandi().vistaAttiva() : nullptr;
        return v && v->GetDocument() == d ? v : nullptr;
    };
    m.scalaVistaAttiva = [](CVantrelDoc* d) -> const CScala* {
        CVistaComandi* v = vista(d);
        return v ? &v->ScalaVista() : nullptr;
    };
    m.aggiungiMarcatore = [](CVantrelDoc* d, CPuntoXYZ p) {
        if (CVistaComandi* v = vista(d)) v->AggiungiMarcatore(p);
    };
    m.mostraRettangolo = [](CVantrelDoc* d, const CQuadrotto& q) {
        CVistaComandi* v = vista(d);
        CScala* s = v ? v->ScalaDaModificare() : nullptr;
        if (!s) return;
        s->SalvaVista();
        s->ImpostaEstensione(q);
        v->Ridisegna();
    };
    // The reversed entity's direction marks at its middle, with the selection pen, on the view's window.
    m.disegnaDirezione = [](CVantrelDoc* d, CEnte* e) {
        CVistaComandi* v = vista(d);
        CWnd* finestra = v ? v->FinestraVista() : nullptr;
        if (!e || !finestra || !::IsWindow(finestra->m_hWnd)) return;
        CClientDC dc(finestra);
        CPenna penna(&dc, PENNA_SELEZIONE);
        e->DisegnaDirezione(&dc, v->ScalaVista(), 0, 0.5);
    };
    CVantrelDoc::segmentoDaRetta = [](CVantrelDoc* d, CEnte* retta) { return d->SegmentoDaRetta(retta, false); };
}
