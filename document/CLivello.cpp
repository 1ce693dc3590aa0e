#include "document/CLivello.h"
#include "document/EntiComposti.h"

#include <cmath>
#include <utility>
#include <vector>

#include "document/CAnnullaRipeti.h"
#include "document/IndiceEnti.h"
#include "document/MessaggiDocumento.h"
#include "document/detail/VisitaLivello.h"
#include "geometry/CScala.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_SERIAL(CLivello, CObject, 2)

bool FiltroSelezione::Accetta(CEnte* e) const
{
    const int tipo = e->Tipo();
    if (!(tipo & mascheraTipi)) return false;
    if (filtroColore && e->Colore() != colore) return false;
    if (filtroRaggio && (tipo == ENTE_ARCO || tipo == ENTE_CERCHIO)) {
        const double r = std::fabs(e->geometria.raggio);
        if (r < raggioMinimo - TOLLERANZA_GEOMETRICA || r > raggioMassimo + TOLLERANZA_GEOMETRICA) return false;
    }
    return true;
}

void InvertiSelezione(CEnte* e, int& contaSelezionati)
{
    e->Evidenzia(!e->Evidenziato());
    contaSelezionati += e->Evidenziato() ? 1 : -1;
}

CLivello::CLivello()
{
    nome.Format("Layer %d", 1);
}

CLivello::CLivello(int n, const char* no, COLORREF c, int t, int s, WORD f)
    : numero(n), nome(no ? no : ""), flag(f), stile(s), spessore(t), colore(c)
{
}

CLivello::CLivello(CLivello& sorgente, bool prendiEnti)
    : numero(sorgente.numero), nome(sorgente.nome), ingombro(sorgente.ingombro), flag(sorgente.flag),
      stile(sorgente.stile), spessore(sorgente.spessore), colore(sorgente.colore)
{
    for (int i = 0; i < 12; ++i) posizione[i] = sorgente.posizione[i];
    if (prendiEnti) {
        enti.Append(sorgente.enti);
        sorgente.possiedeEnti = false;
    }
}

bool BloccoConQuantita(const CEnte* e)
{
    return e && e->Tipo() == ENTE_BLOCCO && EntiComposti().tipoBlocco && EntiComposti().tipoBlocco(e) == -7;
}

CLivello::~CLivello()
{
    if (possiedeEnti) {
        // The block table keeps its pieces with a quantity: they are their own definitions and
        // others still point at them (the document frees them once every layer is gone).
        for (INT_PTR i = 0; i < enti.GetSize(); ++i)
            if (numero == -3 && BloccoConQuantita(enti[i])) enti[i] = nullptr;
        EliminaTuttiEnti(enti);
    }
    enti.RemoveAll();
}

void CLivello::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << numero << nome << ingombro.xmin << ingombro.ymin << ingombro.xmax << ingombro.ymax;
        ar << flag << static_cast<DWORD>(colore) << stile << spessore;
    } else {
        DWORD c = 0;
        ar >> numero >> nome >> ingombro.xmin >> ingombro.ymin >> ingombro.xmax >> ingombro.ymax;
        ar >> flag >> c >> stile >> spessore;
        colore = c;
    }
    enti.Serialize(ar);
    // Each entity keeps its layer's number; the archive does not carry it.
    if (ar.IsLoading()) AggiornaNumeroEnti();
}

bool CLivello::Aggiungi(CEnte* ente, bool tieniAttributi)
{
    if (!ente) return false;
    if (ente->Tipo() == 0) {
        delete ente;
        return false;
    }
    try {
        enti.Add(ente);
    } catch (CMemoryException* e) {
        e->Delete();
        delete ente;
        MessaggioMemoriaInsufficiente();
        return false;
    }
    ente->numeroLivello = numero;
    if (!tieniAttributi) {
        ente->ImpostaStile(stile);
        ente->ImpostaSpessore(spessore);
        ente->ImpostaColore(colore);
    }
    return true;
}

int CLivello::CancellaSelezionati(CAnnullaRipeti* annulla, bool ricalcolaIngombro, bool soloSelezionati)
{
    int conta = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
        e->Cancella(true);
        if (annulla) annulla->InsertDeleted(e);
        ++conta;
    }
    if (ricalcolaIngombro && conta > 0) CalcolaIngombro(ingombro, false, true);
    return conta;
}

void CLivello::CancellaEnte(INT_PTR indice, bool ricalcolaIngombro)
{
    if (indice < 0 || indice >= enti.GetSize()) return;
    enti[indice]->Cancella(true);
    if (ricalcolaIngombro) CalcolaIngombro(ingombro, false, true);
}

bool CLivello::HaEnti(bool soloSelezionati) const
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e->Cancellato() && (!soloSelezionati || e->Evidenziato())) return true;
    }
    return false;
}

bool CLivello::Visibile(const CLivello* corrente) const
{
    if (Sospeso() || !(flag & LIVELLO_VISIBILE)) return false;
    return !(flag & LIVELLO_SOLO_CORRENTE) || corrente == this || corrente == nullptr;
}

bool CLivello::Selezionabile(const CLivello* corrente) const
{
    return Visibile(corrente) && (flag & LIVELLO_SELEZIONABILE);
}

bool CLivello::Modificabile(const CLivello* corrente) const
{
    return Selezionabile(corrente) && (flag & LIVELLO_MODIFICABILE);
}

void CLivello::Sospendi(bool sospendi)
{
    if (sospendi) {
        flag |= LIVELLO_SOSPESO;
    } else if (Sospeso()) {
        AggiornaNumeroEnti();
        flag &= static_cast<WORD>(~LIVELLO_SOSPESO);
    }
}

void CLivello::AggiornaNumeroEnti()
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (!enti[i]->Cancellato()) enti[i]->numeroLivello = numero;
}

bool CLivello::PosizioneIdentica() const
{
    static const double IDENTITA[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i)
        if (!(std::fabs(posizione[i] - IDENTITA[i]) <= TOLLERANZA_GEOMETRICA)) return false;
    return true;
}

namespace {
// The entity is drawn when its kind is asked and its extents, normalised and widened by the
// tolerance, meet the visible world (inline: it runs for every candidate of a repaint).
inline bool DaDisegnare(CEnte* e, const CQuadrotto& visibile, int mascheraTipi)
{
    if (!(e->Tipo() & mascheraTipi)) return false;
    const CQuadrotto& q = e->ingombro;
    double x0 = q.xmin, x1 = q.xmax, y0 = q.ymin, y1 = q.ymax;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    constexpr double meta = TOLLERANZA_GEOMETRICA / 2;
    x0 -= meta;
    x1 += meta;
    y0 -= meta;
    y1 += meta;
    return visibile.xmin <= x1 && visibile.xmax >= x0 && visibile.ymin <= y1 && visibile.ymax >= y0;
}

CQuadrotto AreaAllargata(const CScala& scala)
{
    CQuadrotto v = scala.AreaVisibile();
    v.AllargaUniforme(TOLLERANZA_GEOMETRICA);
    return v;
}

// Each entity of the kinds whose extents meet the visible area, in array order.
template <typename F>
void PerOgniDaDisegnare(CLivello& livello, const CQuadrotto& visibile, int mascheraTipi, const CQuadrotto* tieneIngombro,
                        F&& disegna)
{
    const CArrayEnti& enti = livello.enti;
    const INT_PTR n = enti.GetSize();
    // A large layer of which the window shows a small share: only the index's candidates, in
    // array order, so the picture is the scan's. A window holding the whole layer is scanned:
    // building the index (a first picture, as a save's preview) would only find all of it.
    const bool tuttoInVista = tieneIngombro && !tieneIngombro->Vuoto() && visibile.ContieneQuadrotto(*tieneIngombro, 0);
    // A change that outdates the index (a move, its undo) on a layer the last scan found wholly in
    // the window, or a quarter of it there (the index would answer that many and be scanned all
    // the same): scanned again rather than indexed whole; once less is in sight, the next picture
    // builds the index.
    const bool scansione = tuttoInVista || (livello.scansioneTuttaInVista && livello.IndiceDaRicostruire());
    if (n >= SogliaIndiceEnti() && !scansione) {
        CQuadrotto area = visibile;
        area.AllargaUniforme(2 * TOLLERANZA_GEOMETRICA);
        IndiceEnti& ix = livello.Indice();
        // No entity of the asked kinds (the hatch pass over layers without hatches): no search.
        if (!(ix.TipiPresenti(enti) & mascheraTipi)) return;
        if (ix.Stima(area) < static_cast<double>(n) / 4) {
            // The answer's room kept by the thread from one picture to the next (a drawing call
            // inside another takes a room of its own).
            thread_local std::vector<std::vector<INT_PTR>> stanze;
            std::vector<INT_PTR> posizioni;
            if (!stanze.empty()) {
                posizioni = std::move(stanze.back());
                stanze.pop_back();
            }
            struct Rendi
            {
                std::vector<INT_PTR>& v;
                ~Rendi()
                {
                    v.clear();
                    if (stanze.size() < 8) stanze.push_back(std::move(v));
                }
            } rendi{posizioni};
            ix.Cerca(enti, area, 0, posizioni);
            const size_t m = posizioni.size();
            for (size_t k = 0; k < m; ++k) {
                if (k + 12 < m) PrecaricaIngombroEnte(enti[posizioni[k + 12]]);
                CEnte* e = enti[posizioni[k]];
                if (DaDisegnare(e, visibile, mascheraTipi)) disegna(e);
            }
            return;
        }
    }
    bool dentro = true;
    INT_PTR visti = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        // The visibility test reads kind, state and extents of scattered entities: ask early.
        if (i + 12 < n) PrecaricaIngombroEnte(enti[i + 12]);
        if (dentro && !visibile.ContieneQuadrotto(enti[i]->ingombro, 0)) dentro = false;
        // Of any kind: the pass that draws only hatches judges for the one after it.
        visti += visibile.Interseca(enti[i]->ingombro, 0);
        if (DaDisegnare(enti[i], visibile, mascheraTipi)) disegna(enti[i]);
    }
    livello.scansioneTuttaInVista = dentro || visti >= n / 4;
}

} // namespace

void CLivello::Disegna(CDC* pDC, const CScala& scala, const CLivello* corrente, int mascheraTipi,
                       const CQuadrotto* tieneIngombro)
{
    if (pDC->IsPrinting() && !(flag & LIVELLO_STAMPATO)) return;
    if (!Visibile(corrente)) return;
    const bool senzaBlocchi = (flag & LIVELLO_BLOCCHI_NASCOSTI) != 0;
    PerOgniDaDisegnare(*this, AreaAllargata(scala), mascheraTipi, tieneIngombro, [&](CEnte* e) {
        if (!senzaBlocchi || e->Tipo() != ENTE_BLOCCO) e->Disegna(pDC, scala);
    });
}

void CLivello::DisegnaStampa(CDC* pDC, const CScala& scala, COLORREF c, const CLivello* corrente, int mascheraTipi,
                             const CQuadrotto* tieneIngombro)
{
    if (pDC->IsPrinting() && !(flag & LIVELLO_STAMPATO)) return;
    if (!Visibile(corrente)) return;
    PerOgniDaDisegnare(*this, AreaAllargata(scala), mascheraTipi, tieneIngombro, [&](CEnte* e) { e->DisegnaConColore(pDC, scala, c); });
}

void CLivello::DisegnaConSpessore(CDC* pDC, const CScala& scala, int t, const CLivello* corrente,
                                  const CQuadrotto* tieneIngombro)
{
    if (!Visibile(corrente)) return;
    PerOgniDaDisegnare(*this, AreaAllargata(scala), TUTTI_I_TIPI, tieneIngombro, [&](CEnte* e) {
        if (!e->Cancellato()) e->DisegnaConSpessore(pDC, scala, t);
    });
}

void CLivello::CalcolaIngombro(CQuadrotto& risultato, bool soloSelezionati, bool semplice)
{
    risultato.Azzera();
    const INT_PTR n = enti.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        // Scattered entities: the walk waits on memory unless the next ones are asked for early.
        if (i + 12 < n) PrecaricaIngombroEnte(enti[i + 12]);
        CEnte* e = enti[i];
        if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
        if (semplice)
            risultato.Unisci(e->ingombro, true);
        else
            UnisciIngombroEnte(risultato, e);
    }
}

void UnisciIngombroEnte(CQuadrotto& risultato, CEnte* e)
{
    switch (e->Tipo()) {
    case ENTE_BLOCCO:
    case ENTE_CAMPITURA: risultato.Unisci(e->Estensione(), false); break;
    case ENTE_RETTA: break;
    case ENTE_SEMIRETTA: {
        CPuntoXYZ p;
        if (e->PuntoIniziale(p)) {
            if (risultato.Vuoto())
                risultato.Imposta(p.x, p.y, p.x, p.y);
            else
                risultato.EstendiPunto(p);
        }
        break;
    }
    default: risultato.Unisci(e->ingombro, false); break;
    }
}

void CLivello::ScriviEnti(CScrittoreTesto* file, bool soloSelezionati, int gruppo)
{
    if (Sospeso() || (flag & LIVELLO_NON_SCRITTO)) return;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e->Cancellato() || (soloSelezionati && !e->Evidenziato())) continue;
        if (gruppo == -1) {
            e->ScriviRecord(file, numero, -1);
        } else {
            int t = e->Tipo();
            if (t == ENTE_PUNTO || t == ENTE_SEGMENTO || t == ENTE_ARCO || t == ENTE_CERCHIO)
                e->ScriviRecord(file, numero, gruppo);
        }
    }
}

void CEnte::ImpostaLivello(CLivello* livello)
{
    if (livello) numeroLivello = livello->numero;
}

bool ContieneLivelloSelezionabile(CTypedPtrArray<CObArray, CLivello*>& livelli, int numero)
{
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
        if (livelli[i]->numero == numero && livelli[i]->Selezionabile(nullptr)) return true;
    return false;
}
