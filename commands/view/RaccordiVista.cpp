// The automatic fillets: the corners marked, or each asked in the fillet question and rounded.
#include "commands/view/CVantrelView.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/IdComandi.h"
#include "blocks/CBlocco.h"
#include "commands/view/LogicaVista.h"
#include "construction/DialogoRaccordo.h"
#include "document/ImmagineSfondo.h"
#include "geometry/FormatoNumeri.h"
#include "entities/CArco.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "commands/view/detail/MarcatoriVista.h"

namespace {

// The fillets' angles come in degrees.
constexpr double GRADI_RACCORDI = 0.017453292519943295;

// The entities a corner may join (both ends known), with their ends; with an area, only those
// meeting it.
void CandidatiRaccordo(CVantrelDoc* doc, const CQuadrotto* area, std::vector<CEnte*>& candidati,
                       std::vector<EstremiCandidato>& estremi)
{
    detail::PerOgniEnteIdoneo(doc, [&](CEnte* e) {
        CPuntoXYZ a, b;
        if (!e->HaPuntoIniziale() || !e->HaPuntoFinale() || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) return;
        if (area && !e->Estensione().Interseca(*area, 0.0002)) return;
        candidati.push_back(e);
        estremi.push_back({a.x, a.y, b.x, b.y});
    });
}

// The automatic fillets' progress, control 33023 in pane 1 of the main frame's status bar: the
// frame's own control when it lends one (set back to 0 at the end), else one made there for the
// run. The control shows every thousandth of the range, so a large drawing pays little for it.
class AvanzamentoRaccordi
{
public:
    explicit AvanzamentoRaccordi(int massimo) : m_massimo(massimo)
    {
        ServiziCornice& cornice = CorniceComandi();
        m_barra = cornice.barraAvanzamento ? cornice.barraAvanzamento() : nullptr;
        if (!m_barra) {
            auto* principale = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
            auto* stato = principale ? dynamic_cast<CStatusBar*>(principale->GetControlBar(AFX_IDW_STATUS_BAR)) : nullptr;
            CRect riquadro;
            if (stato && stato->GetSafeHwnd() && stato->GetCount() > 1) stato->GetItemRect(1, &riquadro);
            if (!riquadro.IsRectEmpty()) {
                m_propria = std::make_unique<CProgressCtrl>();
                if (m_propria->Create(WS_CHILD | WS_VISIBLE, riquadro, stato, ID_AVANZAMENTO_RACCORDI)) m_barra = m_propria.get();
            }
        }
        if (m_barra) {
            m_barra->SetRange32(0, m_massimo);
            m_barra->SetPos(0);
        }
    }
    ~AvanzamentoRaccordi()
    {
        if (m_propria && m_propria->GetSafeHwnd()) m_propria->DestroyWindow();
        else if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetPos(0);
    }
    AvanzamentoRaccordi(const AvanzamentoRaccordi&) = delete;
    AvanzamentoRaccordi& operator=(const AvanzamentoRaccordi&) = delete;

    void Passo()
    {
        ++m_posizione;
        if (m_posizione - m_mostrata >= std::max(1, m_massimo / 1000)) Mostra();
    }
    // A fillet adds its arc and a piece: the range grows by 2.
    void Allarga()
    {
        m_massimo += 2;
        if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetRange32(0, m_massimo);
        Mostra();
    }

private:
    void Mostra()
    {
        m_mostrata = m_posizione;
        if (m_barra && m_barra->GetSafeHwnd()) m_barra->SetPos(m_posizione);
    }

    static constexpr UINT ID_AVANZAMENTO_RACCORDI = 33023;
    CProgressCtrl* m_barra = nullptr;
    std::unique_ptr<CProgressCtrl> m_propria;
    int m_massimo = 0;
    int m_posizione = 0;
    int m_mostrata = 0;
};

// The entities the progress runs over: present, on a selectable layer numbered 0 or more.
int EntiPerAvanzamento(CVantrelDoc* doc)
{
    int n = 0;
    detail::PerOgniEnteIdoneo(doc, [&](CEnte*) { ++n; });
    return n;
}

// The corners by their first entity, in the pair loop's order: before each first entity Esc is
// polled and the progress advances. False when Esc or the visit stopped the run.
template <typename F>
bool PerOgniPrimoEnte(const std::vector<SpigoloTrovato>& spigoli, size_t candidati, AvanzamentoRaccordi& avanzamento,
                      F&& visita)
{
    size_t k = 0;
    for (size_t i = 0; i < candidati; ++i) {
        if (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) return false;
        avanzamento.Passo();
        for (; k < spigoli.size() && static_cast<size_t>(spigoli[k].primo) == i; ++k)
            if (!visita(spigoli[k])) return false;
    }
    return true;
}
} // namespace

void CVantrelView::RaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza, double,
                                      bool applica)
{
    CVantrelDoc* doc = GetDocument();
    if (!doc) return;
    if (applica) {
        ApplicaRaccordiAutomatici(angoloMinimo, angoloMassimo, tolleranza);
        return;
    }
    const double minimo = angoloMinimo * GRADI_RACCORDI, massimo = angoloMassimo * GRADI_RACCORDI;
    const CQuadrotto visibile = m_Scala.AreaVisibile();
    ImpostaCursoreAttesa(true);
    std::vector<CEnte*> candidati;
    std::vector<EstremiCandidato> estremi;
    CandidatiRaccordo(doc, &visibile, candidati, estremi);
    const bool registrava = doc->annulla.Suspend();
    bool normale = false;
    {
        AvanzamentoRaccordi avanzamento(EntiPerAvanzamento(doc));
        normale = PerOgniPrimoEnte(SpigoliIndicizzati(estremi, tolleranza), candidati.size(), avanzamento,
                                   [&](const SpigoloTrovato& s) {
            // L oriented to end at the corner, N to start there.
            ElementoGeometrico l = candidati[s.primo]->geometria, n = candidati[s.secondo]->geometria;
            if (s.caso == 0 || s.caso == 2) InvertiElemento(&l);
            if (s.caso == 1 || s.caso == 2) InvertiElemento(&n);
            const double angolo = std::fabs(AngoloTraElementi(l, n, 0));
            if (angolo >= minimo && angolo <= massimo) detail::Marcatore(doc, this, CPuntoXYZ(l.x2, l.y2), 4, nullptr);
            return true;
        });
    }
    doc->annulla.SetEnabled(registrava);
    if (normale) doc->UpdateAllViews(nullptr);
    ImpostaCursoreAttesa(false);
}

namespace {
// The fillet question previews on this view.
class VistaPerRaccordo : public CVistaRaccordo
{
public:
    VistaPerRaccordo(CVantrelView& vista, CScala& scala) : m_vista(vista), m_scala(scala) {}
    CScala& Scala() override { return m_scala; }
    void EvidenziaEnte(CEnte* ente, int modo) override { m_vista.DisegnaEnteInverso(ente, modo); }
    void Invalida() override { m_vista.Invalidate(FALSE); }

private:
    CVantrelView& m_vista;
    CScala& m_scala;
};

// The corner's copies trimmed to the crossing the question found: the first ends there, the
// second starts there (an arc by its angle, which end it is following its direction).
bool TagliaAlPuntoDiTangenza(CEnte* e, bool fine, double x, double y, double angoloArco)
{
    GeometriaEnte& g = e->geometria;
    if (g.tipo == ELEMENTO_ARCO) {
        const bool antiorario = g.raggio > 0;
        if (fine == antiorario) g.angolo2 = angoloArco;
        else g.angolo1 = angoloArco;
    } else if (!g.Modifica([&](ElementoGeometrico& m) { return ImpostaEstremoElemento(&m, x, y, fine ? 2 : 1); })) {
        return false;
    }
    e->Ricalcola();
    return e->Tipo() != 0;
}
} // namespace

// Applying: the corners in the order of the marking, each asked in the fillet question and
// rounded or trimmed at once; entities a fillet replaced stand in for the old ones at the
// corners still to come. One undo step, the view given back as it was.
void CVantrelView::ApplicaRaccordiAutomatici(double angoloMinimo, double angoloMassimo, double tolleranza)
{
    CVantrelDoc* doc = GetDocument();
    const double minimo = angoloMinimo * GRADI_RACCORDI, massimo = angoloMassimo * GRADI_RACCORDI;
    const CString testoRaggio = LeggiProfiloStringa("", "RaggioRaccordiAuto", "");
    double raggio = testoRaggio.IsEmpty() ? 10.0 : TestoInNumero(testoRaggio);
    std::vector<CEnte*> candidati;
    std::vector<EstremiCandidato> estremi;
    CandidatiRaccordo(doc, nullptr, candidati, estremi);
    std::unordered_map<CEnte*, CEnte*> sostituto;
    auto attuale = [&](CEnte* e) {
        for (int passi = 0; e && e->Cancellato() && passi < 64; ++passi) {
            const auto it = sostituto.find(e);
            e = it == sostituto.end() ? nullptr : it->second;
        }
        return e && !e->Cancellato() ? e : nullptr;
    };
    std::unique_ptr<CDialogoRaccordo> domanda;
    CScala salvata = m_Scala;
    bool apertoPasso = false;
    bool normale = true;
    VistaPerRaccordo adattatore(*this, m_Scala);
    ImpostaCursoreAttesa(true);
    AvanzamentoRaccordi avanzamento(EntiPerAvanzamento(doc));
    auto visita = [&](const SpigoloTrovato& s) {
        CEnte* l = attuale(candidati[s.primo]);
        CEnte* n = attuale(candidati[s.secondo]);
        if (!l || !n || l == n) return true;
        std::unique_ptr<CEnte> copiaL(l->Clona()), copiaN(n->Clona());
        if (!copiaL || !copiaN) return true;
        // L's copy ends at the corner, N's starts there.
        if (s.caso == 0 || s.caso == 2) copiaL->Inverti();
        if (s.caso == 1 || s.caso == 2) copiaN->Inverti();
        CPuntoXYZ spigolo, inizioN;
        if (!copiaL->PuntoFinale(spigolo) || !copiaN->PuntoIniziale(inizioN) ||
            std::hypot(spigolo.x - inizioN.x, spigolo.y - inizioN.y) > tolleranza)
            return true;
        const double angolo = std::fabs(AngoloTraElementi(copiaL->geometria, copiaN->geometria, 0));
        if (angolo < minimo || angolo > massimo) return true;
        if (!domanda) {
            domanda = std::make_unique<CDialogoRaccordo>(this);
            domanda->vista = &adattatore;
            domanda->raggio = &raggio;
            domanda->tolleranza = tolleranza;
            apertoPasso = !doc->annulla.IsOpen() && doc->annulla.New(doc, nullptr);
        }
        domanda->ente1 = copiaL.get();
        domanda->ente2 = copiaN.get();
        const int risposta = domanda->Esegui();
        if (risposta == ESITO_RACCORDO_FINE) return false;
        if (risposta != ESITO_RACCORDO_SI) return true;
        if (CProfiloApplicazione* profilo = ProfiloApplicazione())
            profilo->WriteProfileString("", "RaggioRaccordiAuto", FormattaNumero(raggio, true));
        if (domanda->tangenza) {
            std::unique_ptr<CEnte> primo(copiaL->Clona()), secondo(copiaN->Clona());
            const double x = domanda->puntoTangenza[0], y = domanda->puntoTangenza[1];
            if (!primo || !secondo || !TagliaAlPuntoDiTangenza(primo.get(), true, x, y, domanda->angolo1) ||
                !TagliaAlPuntoDiTangenza(secondo.get(), false, x, y, domanda->angolo2))
                return true;
            CEnte* nuovoL = primo.get();
            CEnte* nuovoN = secondo.get();
            if (!doc->AggiungiEnteNelSuoLivello(primo.release())) return true;
            if (!doc->AggiungiEnteNelSuoLivello(secondo.release())) {
                doc->EliminaEnte(nuovoL);
                return true;
            }
            doc->EliminaEnte(l);
            doc->EliminaEnte(n);
            sostituto[l] = nuovoL;
            sostituto[n] = nuovoN;
            avanzamento.Allarga();
            return true;
        }
        // The pick: from the corner, the radius along the mean of the two directions away from it.
        double t1 = 0, t2 = 0;
        if (!copiaL->AngoloTangente(1, t1) || !copiaN->AngoloTangente(0, t2)) return true;
        const double ux = (std::cos(t1 - PI_GRECO) + std::cos(t2)) / 2, uy = (std::sin(t1 - PI_GRECO) + std::sin(t2)) / 2;
        const CPuntoXYZ scelta(spigolo.x + raggio * ux, spigolo.y + raggio * uy, 0);
        // The pieces that take the two entities' places are the layers' new entities whose far
        // ends are the old ones'.
        CLivello* livelloL = doc->TrovaLivello(l->numeroLivello);
        CLivello* livelloN = doc->TrovaLivello(n->numeroLivello);
        const INT_PTR primaL = livelloL ? livelloL->enti.GetSize() : 0, primaN = livelloN ? livelloN->enti.GetSize() : 0;
        CPuntoXYZ lontanoL, lontanoN;
        copiaL->PuntoIniziale(lontanoL);
        copiaN->PuntoFinale(lontanoN);
        CArco* arco = nullptr;
        if (!doc->Raccorda(raggio, 0, scelta, l, scelta, n, false, false, true, nullptr, &arco)) return true;
        avanzamento.Allarga();
        auto cerca = [&](CLivello* livello, INT_PTR da, CEnte* vecchio, const CPuntoXYZ& lontano) {
            if (!livello || !vecchio->Cancellato()) return;
            for (INT_PTR i = da; i < livello->enti.GetSize(); ++i) {
                CEnte* e = livello->enti[i];
                CPuntoXYZ a, b;
                if (e == arco || e->Cancellato() || !e->PuntoIniziale(a) || !e->PuntoFinale(b)) continue;
                if (std::hypot(a.x - lontano.x, a.y - lontano.y) <= tolleranza ||
                    std::hypot(b.x - lontano.x, b.y - lontano.y) <= tolleranza) {
                    sostituto[vecchio] = e;
                    return;
                }
            }
        };
        cerca(livelloL, primaL, l, lontanoL);
        cerca(livelloN, primaN, n, lontanoN);
        return true;
    };
    normale = PerOgniPrimoEnte(SpigoliIndicizzati(estremi, tolleranza), candidati.size(), avanzamento, visita);
    if (normale) doc->UpdateAllViews(nullptr, 0);
    if (domanda) {
        m_Scala = salvata;
        Invalidate(FALSE);
        if (apertoPasso) doc->annulla.Close();
    }
    ImpostaCursoreAttesa(false);
}
