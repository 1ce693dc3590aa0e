// Automatic dimensioning: outlines along X and Y on their preferred sides, holes from a corner of
// their outline, arc radii, circle diameters with equal ones grouped, the overall size.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "construction/OpzioniQuota.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "dimensions/OpzioniQuotatura.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double TOLLERANZA_QUOTATURA = 0.0002;
constexpr UINT IDS_ABBINA_DIMENSIONI = 62698;
// Text alignment of every automatic dimension.
constexpr int ALLINEAMENTO_AUTOMATICO = 0x10;

using PuntiQuotatura = CArray<CPuntoXYZ, const CPuntoXYZ&>;

// The sizes of the current style the run changes, put back on every way out unless kept.
class StileSalvatoQuotatura
{
public:
    explicit StileSalvatoQuotatura(CStileQuota* s)
        : stile(s), nome(s->nome), altezzaCaratteri(s->altezzaCaratteri), distanzaTesto(s->distanzaTesto),
          altezzaFreccia(s->altezzaFreccia), accorciaLinee(s->accorciaLinee), distanzaAccorcia(s->distanzaAccorcia)
    {
    }
    ~StileSalvatoQuotatura()
    {
        stile->nome = nome;
        stile->accorciaLinee = accorciaLinee;
        if (tieniDimensioni) return;
        stile->altezzaCaratteri = altezzaCaratteri;
        stile->distanzaTesto = distanzaTesto;
        stile->altezzaFreccia = altezzaFreccia;
        stile->distanzaAccorcia = distanzaAccorcia;
    }
    StileSalvatoQuotatura(const StileSalvatoQuotatura&) = delete;
    StileSalvatoQuotatura& operator=(const StileSalvatoQuotatura&) = delete;

    CStileQuota* stile;
    CString nome;
    double altezzaCaratteri, distanzaTesto, altezzaFreccia;
    int accorciaLinee;
    double distanzaAccorcia;
    bool tieniDimensioni = false;
};

OpzioniQuota OpzioniAutomatiche(int sottoTipo, int* orientamento, bool testoCentrato)
{
    OpzioniQuota o;
    o.sottoTipo = sottoTipo;
    o.orientamento = orientamento;
    o.allineamento = ALLINEAMENTO_AUTOMATICO;
    o.testoCentrato = testoCentrato;
    return o;
}

double CoordinataPassata(const CPuntoXYZ& p, int passata) { return passata == 0 ? p.x : p.y; }

void TagliaAgliEstremi(PuntiQuotatura& punti)
{
    if (punti.GetSize() <= 2) return;
    const CPuntoXYZ primo = punti[0], ultimo = punti[punti.GetSize() - 1];
    punti.RemoveAll();
    punti.Add(primo);
    punti.Add(ultimo);
}

void InserisciForiQuotatura(PuntiQuotatura& punti, const PuntiQuotatura& fori)
{
    for (INT_PTR k = 0; k < fori.GetSize(); ++k)
        punti.InsertAt(std::min<INT_PTR>(2, punti.GetSize()), fori[k]);
}

// Some member runs from one point to the other.
bool MembroTraPunti(CProfilo& profilo, const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    for (INT_PTR m = 0; m < profilo.GetSize(); ++m) {
        CPuntoXYZ i, f;
        if (!profilo[m]->PuntoIniziale(i) || !profilo[m]->PuntoFinale(f)) continue;
        if ((i.DistanzaPiana(a) < TOLLERANZA_QUOTATURA && f.DistanzaPiana(b) < TOLLERANZA_QUOTATURA) ||
            (i.DistanzaPiana(b) < TOLLERANZA_QUOTATURA && f.DistanzaPiana(a) < TOLLERANZA_QUOTATURA))
            return true;
    }
    return false;
}

// Insertion sort: the orders below compare with a tolerance, which std::sort must not be given.
template <class Prima> void OrdinaPuntiQuotatura(PuntiQuotatura& punti, INT_PTR da, Prima prima)
{
    for (INT_PTR i = da + 1; i < punti.GetSize(); ++i)
        for (INT_PTR j = i; j > da && prima(punti[j], punti[j - 1]); --j) {
            const CPuntoXYZ t = punti[j];
            punti[j] = punti[j - 1];
            punti[j - 1] = t;
        }
}

void UnisciQuota(CQuadrotto& r, CQuota* q)
{
    if (q) r.Unisci(q->Estensione());
}

double LarghezzaTestoProva(CStileQuota* stile, CEnte* ente, CPuntoXYZ punto, bool diametro, double angolo)
{
    std::unique_ptr<CQuota> prova(CQuota::CQuotaRaggio(stile, ente, punto, diametro, QUOTA_INCLINATA, nullptr,
                                                       ALLINEAMENTO_AUTOMATICO, false, false, angolo, false, 0, 0));
    return prova ? prova->larghezzaTesto : 0;
}

CPuntoXYZ PuntoAdAngolo(double xc, double yc, double distanza, double angolo)
{
    return CPuntoXYZ(xc + distanza * std::cos(angolo), yc + distanza * std::sin(angolo), 0);
}

// The end of the arc in its direction of travel, as an angle.
double AngoloFinaleArco(const ElementoGeometrico& g) { return g.raggio > 0 ? g.angolo2 : g.angolo1; }

double AmpiezzaArcoQuotatura(const ElementoGeometrico& g)
{
    const double a = NormalizzaAngolo(g.angolo2 - g.angolo1);
    return a <= 0 ? DUE_PI : a;
}

class QuotaturaDocumento
{
public:
    QuotaturaDocumento(CVantrelDoc& d, const OpzioniQuotatura& op, CStileQuota* s, double sp)
        : doc(d), o(op), stile(s), spaziatura(sp)
    {
    }

    // The circles of one outline, largest first, equal ones under one dimension when asked.
    void QuotaCerchi(std::vector<CEnte*>& cerchi, CQuadrotto& rettangolo)
    {
        std::stable_sort(cerchi.begin(), cerchi.end(), [](CEnte* a, CEnte* b) {
            return std::fabs(a->geometria.raggio) > std::fabs(b->geometria.raggio);
        });
        const int n = static_cast<int>(cerchi.size());
        auto r = [&](int k) { return std::fabs(cerchi[k]->geometria.raggio); };
        for (int i = 0; i < n;) {
            int j = i + 1;
            while (j < n && r(i) - r(j) <= TOLLERANZA_QUOTATURA) ++j;
            const double p = o.dDiametri / 100;
            const bool gruppo = o.CheckDiametri && (j >= n || r(i) * p <= r(i) - r(j)) &&
                                (i < 1 || r(i - 1) * p <= r(i - 1) - r(i));
            if (gruppo) {
                QuotaCerchio(cerchi, j - 1, j - i, rettangolo);
            } else {
                for (int k = i; k < j; ++k) QuotaCerchio(cerchi, k, 1, rettangolo);
            }
            i = j;
        }
    }

    // The positions along X (or Y) of the holes, from the origin corner of the outline.
    void QuotaFori(PuntiQuotatura& fori, bool lungoX, const CQuadrotto& ingombro, CQuadrotto& rettangolo)
    {
        if (fori.GetSize() == 0) return;
        const int origine = o.OrigineInterno;
        const bool sinistra = origine == 1 || origine == 2, basso = origine == 2 || origine == 3;
        const bool sud = (o.LatoInterno & LATO_SUD) != 0, ovest = (o.LatoInterno & LATO_OVEST) != 0;
        const double t = TOLLERANZA_QUOTATURA;
        if (lungoX) {
            OrdinaPuntiQuotatura(fori, 0, [&](const CPuntoXYZ& a, const CPuntoXYZ& b) {
                if (std::fabs(a.x - b.x) < t) return sud ? a.y < b.y : a.y > b.y;
                return sinistra ? a.x < b.x : a.x > b.x;
            });
        } else {
            OrdinaPuntiQuotatura(fori, 0, [&](const CPuntoXYZ& a, const CPuntoXYZ& b) {
                if (std::fabs(a.y - b.y) < t) return ovest ? a.x < b.x : a.x > b.x;
                return basso ? a.y < b.y : a.y > b.y;
            });
        }
        // Aligned holes count once; a dash-dot line joins the first and the last of the run.
        for (INT_PTR k = 0; k < fori.GetSize(); ++k) {
            const CPuntoXYZ primo = fori[k];
            CPuntoXYZ ultimo = primo;
            while (k + 1 < fori.GetSize() && std::fabs(CoordinataPassata(fori[k + 1], lungoX ? 0 : 1) -
                                                       CoordinataPassata(fori[k], lungoX ? 0 : 1)) < t) {
                ultimo = fori[k + 1];
                fori.RemoveAt(k + 1);
            }
            if (primo.DistanzaPiana(ultimo) > t) {
                // The linear dimensions' layer when the style names one, else the current layer; the
                // line is dash-dot whatever the layer's style.
                CEnte* linea = doc.AggiungiEMostraNelLivello(new CSegmento(primo.x, primo.y, 0, ultimo.x, ultimo.y, 0),
                                                             stile->usaLivello[0], stile->livello[0]);
                if (linea) linea->stile = 3;
            }
        }
        const CPuntoXYZ puntoOrigine(sinistra ? ingombro.xmin : ingombro.xmax, basso ? ingombro.ymin : ingombro.ymax,
                                     0);
        CPuntoXYZ linea = lungoX ? CPuntoXYZ(rettangolo.xmin, sud ? rettangolo.ymin - spaziatura
                                                                    : rettangolo.ymax + spaziatura, 0)
                                 : CPuntoXYZ(ovest ? rettangolo.xmin - spaziatura : rettangolo.xmax + spaziatura,
                                             rettangolo.ymin, 0);
        if (o.TipoInterno == TIPO_MODALE) {
            for (INT_PTR k = 0; k < fori.GetSize(); ++k) {
                int direzione = 0;
                UnisciQuota(rettangolo,
                            doc.CreaQuotaDueEnti(nullptr, puntoOrigine, nullptr, fori[k], linea,
                                                 lungoX ? 0.0 : MEZZO_PI,
                                                 OpzioniAutomatiche(QUOTA_INCLINATA, &direzione, true)));
                if (lungoX) linea.y += sud ? -spaziatura : spaziatura;
                else linea.x += ovest ? -spaziatura : spaziatura;
            }
            return;
        }
        fori.Add(puntoOrigine);
        int direzione = lungoX ? 1 : 2;
        const OpzioniQuota oq = OpzioniAutomatiche(QUOTA_ORIZZONTALE_VERTICALE, &direzione, false);
        const int n = static_cast<int>(fori.GetSize());
        UnisciQuota(rettangolo, o.TipoInterno == TIPO_PROGRESSIVO
                                    ? doc.CreaQuotaProgressiva(nullptr, fori.GetData(), n, linea, 0, oq)
                                    : doc.CreaQuotaSeriale(nullptr, fori.GetData(), n, linea, 0, oq));
    }

    // One side's points dimensioned from the dimension-line point by the outline's chaining type.
    void QuotaLato(PuntiQuotatura& punti, int passata, CPuntoXYZ linea, double passo, CQuadrotto& raccolto)
    {
        const int n = static_cast<int>(punti.GetSize());
        if (n < 2) return;
        const int origine = o.OrigineEsterno;
        const bool sinistra = origine == 1 || origine == 2, basso = origine == 2 || origine == 3;
        int direzione = passata + 1;
        if (o.TipoEsterno == TIPO_MODALE) {
            const bool crescente = passata == 0 ? sinistra : basso;
            OrdinaPuntiQuotatura(punti, 0, [&](const CPuntoXYZ& a, const CPuntoXYZ& b) {
                const double ca = CoordinataPassata(a, passata), cb = CoordinataPassata(b, passata);
                return crescente ? ca < cb : ca > cb;
            });
            for (int k = 1; k < n; ++k) {
                direzione = passata + 1;
                UnisciQuota(raccolto, doc.CreaQuotaDueEnti(nullptr, punti[0], nullptr, punti[k], linea, 0,
                                                           OpzioniAutomatiche(QUOTA_ORIZZONTALE_VERTICALE,
                                                                              &direzione, true)));
                if (passata == 0) linea.y += passo;
                else linea.x += passo;
            }
            return;
        }
        const OpzioniQuota oq = OpzioniAutomatiche(QUOTA_ORIZZONTALE_VERTICALE, &direzione, false);
        if (o.TipoEsterno == TIPO_PROGRESSIVO) {
            // The point on the origin's side goes last: the chain's base is the point taken first.
            const double a = CoordinataPassata(punti[0], passata), b = CoordinataPassata(punti[n - 1], passata);
            const bool versoMinimo = passata == 0 ? sinistra : basso;
            if ((versoMinimo && a < b) || (!versoMinimo && a > b)) {
                const CPuntoXYZ t = punti[0];
                punti[0] = punti[n - 1];
                punti[n - 1] = t;
            }
            UnisciQuota(raccolto, doc.CreaQuotaProgressiva(nullptr, punti.GetData(), n, linea, 0, oq));
        } else {
            UnisciQuota(raccolto, doc.CreaQuotaSeriale(nullptr, punti.GetData(), n, linea, 0, oq));
        }
    }

    void QuotaCerchio(const std::vector<CEnte*>& cerchi, int k, int conta, CQuadrotto& rettangolo)
    {
        CEnte* cerchio = cerchi[k];
        const GeometriaEnte& g = cerchio->geometria;
        double angolo = 0;
        bool concentrico = false;
        for (int m = 0; m < k; ++m) {
            const GeometriaEnte& a = cerchi[m]->geometria;
            if (std::hypot(a.xc - g.xc, a.yc - g.yc) < TOLLERANZA_QUOTATURA) {
                angolo += 0.3141592653589793;
                concentrico = true;
            }
        }
        angolo = NormalizzaAngolo(MEZZO_PI / 2 + angolo);
        const double r = std::fabs(g.raggio), h = stile->altezzaCaratteri;
        const bool diametro = !o.CheckRaggio;
        const double tw = LarghezzaTestoProva(stile, cerchio, PuntoAdAngolo(g.xc, g.yc, r, angolo), true, angolo);
        const double spazio = 2 * h + tw + (conta >= 2 ? 6 * h : 0);
        const CPuntoXYZ punto = 2 * r > spazio && !concentrico ? PuntoAdAngolo(g.xc, g.yc, r / 2, angolo)
                                                               : PuntoAdAngolo(g.xc, g.yc, r + spazio, angolo);
        const OpzioniQuota oq = OpzioniAutomatiche(QUOTA_INCLINATA, nullptr, false);
        CQuota* q = diametro ? doc.CreaQuotaDiametro(cerchio, punto, angolo, oq)
                             : doc.CreaQuotaRaggio(cerchio, punto, angolo, oq);
        if (q && conta >= 2) {
            CString automatico, visibile;
            q->LeggiTestoVicino(punto, automatico, visibile);
            CString testo;
            testo.Format("N%i X %s", conta, static_cast<const char*>(visibile.IsEmpty() ? automatico : visibile));
            // Edited on a copy that replaces the dimension, as the dimension edits do.
            std::unique_ptr<CEnte> copia(q->Clona());
            if (copia && copia->Tipo() == ENTE_QUOTA) {
                static_cast<CQuota&>(*copia).ModificaTestoVicino(punto, testo, false);
                CQuota* nuova = static_cast<CQuota*>(copia.get());
                if (doc.AggiungiEnteNelSuoLivello(copia.get())) {
                    copia.release();
                    doc.EliminaEnte(q);
                    q = nuova;
                }
            }
        }
        UnisciQuota(rettangolo, q);
    }

    CVantrelDoc& doc;
    const OpzioniQuotatura& o;
    CStileQuota* stile;
    double spaziatura;
};

} // namespace

CQuadrotto CVantrelDoc::QuotaRaggiProfilo(CProfilo& profilo, double altezzaTesto)
{
    CQuadrotto risultato;
    CStileQuota* stile = StileQuotaCorrente();
    if (!stile) return risultato;
    const INT_PTR n = profilo.GetSize();
    std::vector<bool> preso(static_cast<size_t>(n), false);
    std::vector<std::unique_ptr<CEnte>> archi;
    const double t = TOLLERANZA_QUOTATURA;
    for (INT_PTR i = 0; i < n; ++i) {
        CEnte* e = profilo[i];
        if (preso[i] || !e || e->Tipo() != ENTE_ARCO) continue;
        std::unique_ptr<CEnte> copia(e->Clona());
        if (!copia) continue;
        preso[i] = true;
        // Arcs going on along the same circle in the same sense join the copy.
        for (INT_PTR k = (i + 1) % n; k != i; k = (k + 1) % n) {
            CEnte* s = profilo[k];
            GeometriaEnte& g = copia->geometria;
            if (preso[k] || !s || s->Tipo() != ENTE_ARCO) break;
            const GeometriaEnte& h = s->geometria;
            if ((h.raggio > 0) != (g.raggio > 0) || std::fabs(std::fabs(h.raggio) - std::fabs(g.raggio)) >= t ||
                std::hypot(h.xc - g.xc, h.yc - g.yc) >= t)
                break;
            const double fine = AngoloFinaleArco(h);
            const double inizio = g.raggio > 0 ? g.angolo1 : g.angolo2;
            // A run closing on itself would leave an arc of no sweep.
            if (std::fabs(NormalizzaAngolo(fine - inizio)) * std::fabs(g.raggio) < t) break;
            (g.raggio > 0 ? g.angolo2 : g.angolo1) = fine;
            copia->Ricalcola();
            preso[k] = true;
        }
        archi.push_back(std::move(copia));
    }
    if (archi.empty()) return risultato;

    // Four equal rounded corners take one dimension.
    bool uguali = true;
    for (size_t k = 0; k < archi.size() && uguali; ++k) {
        const GeometriaEnte& g = archi[k]->geometria;
        if (std::fabs(AmpiezzaArcoQuotatura(g) - MEZZO_PI) >= t) uguali = false;
        if (k + 1 < archi.size() &&
            std::fabs(std::fabs(g.raggio) - std::fabs(archi[k + 1]->geometria.raggio)) >= t)
            uguali = false;
    }
    const size_t quanti = uguali ? 1 : archi.size();

    const int accorciaLinee = stile->accorciaLinee;
    const double distanzaAccorcia = stile->distanzaAccorcia;
    for (size_t k = 0; k < quanti; ++k) {
        CEnte* arco = archi[k].get();
        const GeometriaEnte& g = arco->geometria;
        const double angolo = NormalizzaAngolo(g.angolo1 + AmpiezzaArcoQuotatura(g) / 2);
        const double r = std::fabs(g.raggio);
        const double tw = LarghezzaTestoProva(stile, arco, PuntoAdAngolo(g.xc, g.yc, r, angolo), false, angolo);
        double d = 2 * altezzaTesto + tw;
        const CPuntoXYZ punto = PuntoAdAngolo(g.xc, g.yc, r + d, angolo);
        d += 4 * altezzaTesto;
        // A long radius: the leader starts short of the centre.
        if (r > d) {
            stile->accorciaLinee = 1;
            stile->distanzaAccorcia = r - d;
        }
        CQuota* q = CreaQuotaRaggio(arco, punto, angolo, OpzioniAutomatiche(QUOTA_INCLINATA, nullptr, false));
        stile->accorciaLinee = accorciaLinee;
        stile->distanzaAccorcia = distanzaAccorcia;
        if (!q) continue;
        for (INT_PTR m = 0; m < q->etichetta.GetSize(); ++m)
            if (q->etichetta[m]) risultato.Unisci(q->etichetta[m]->Estensione());
    }
    return risultato;
}

void CVantrelDoc::QuotaProfilo(CProfilo& profilo, const OpzioniQuotatura& o, double spaziatura, CQuadrotto& R,
                               bool interno, PuntiQuotatura* foriOrizzontali, PuntiQuotatura* foriVerticali)
{
    CStileQuota* stile = StileQuotaCorrente();
    if (!stile) return;
    QuotaturaDocumento q(*this, o, stile, spaziatura);
    CQuadrotto raccolto = R;
    const double t = TOLLERANZA_QUOTATURA;
    const int lato = interno ? o.LatoInterno : o.LatoEsterno;
    for (int passata = 0; passata < 2; ++passata) {
        const double K = passata == 0 ? MEZZO_PI : 0.0;
        PuntiQuotatura A, B;
        profilo.PuntiVisibili(K, A);
        profilo.PuntiVisibili(K + PI_GRECO, B);

        // The two sides show the same positions: one of them says it.
        if (A.GetSize() == B.GetSize()) {
            bool stesse = true;
            for (INT_PTR a = 0; a < A.GetSize() && stesse; ++a) {
                bool trovato = false;
                for (INT_PTR b = 0; b < B.GetSize() && !trovato; ++b)
                    trovato = std::fabs(CoordinataPassata(A[a], passata) - CoordinataPassata(B[b], passata)) < t;
                stesse = trovato;
            }
            if (stesse) {
                const bool tagliaA = passata == 0 ? (lato & LATO_SUD) != 0 : (lato & LATO_OVEST) != 0;
                TagliaAgliEstremi(tagliaA ? A : B);
            }
        }

        // A position both sides show goes to the side whose ray crosses the profile less.
        if (A.GetSize() > 2 || B.GetSize() > 2) {
            INT_PTR a = 1;
            while (a + 1 < A.GetSize()) {
                bool tolto = false;
                INT_PTR b = 1;
                while (b + 1 < B.GetSize()) {
                    const bool coincidono = A[a].DistanzaPiana(B[b]) < t;
                    const bool allineati =
                        std::fabs(CoordinataPassata(A[a], passata) - CoordinataPassata(B[b], passata)) < t &&
                        MembroTraPunti(profilo, A[a], B[b]);
                    if (!coincidono && !allineati) {
                        ++b;
                        continue;
                    }
                    const int incontriA = profilo.IncontriRaggio(A[a], K);
                    const int incontriB = profilo.IncontriRaggio(B[b], K + PI_GRECO);
                    if (incontriB >= incontriA) {
                        B.RemoveAt(b);
                        continue;
                    }
                    A.RemoveAt(a);
                    tolto = true;
                    break;
                }
                if (!tolto) ++a;
            }
        }

        const bool internoNord = (o.LatoInterno & LATO_SUD) == 0;
        if (passata == 0 && foriOrizzontali && internoNord) InserisciForiQuotatura(A, *foriOrizzontali);
        if (passata == 1 && foriVerticali && (o.LatoInterno & LATO_EST)) InserisciForiQuotatura(A, *foriVerticali);

        const bool nord = passata == 0 && (o.LatoEsterno & LATO_SUD) == 0;
        const bool sud = passata == 0 && (o.LatoEsterno & LATO_SUD) != 0;
        const bool est = passata == 1 && (o.LatoEsterno & LATO_EST) != 0;
        const bool ovest = passata == 1 && (o.LatoEsterno & LATO_OVEST) != 0;

        if (A.GetSize() > 2 || (A.GetSize() == 2 && !o.CheckComplessivo && (nord || est))) {
            const CPuntoXYZ linea = passata == 0 ? CPuntoXYZ(0, R.ymax + spaziatura, 0)
                                                 : CPuntoXYZ(R.xmax + spaziatura, 0, 0);
            q.QuotaLato(A, passata, linea, spaziatura, raccolto);
        }

        if (passata == 0 && foriOrizzontali && !internoNord) InserisciForiQuotatura(B, *foriOrizzontali);
        if (passata == 1 && foriVerticali && (o.LatoInterno & LATO_OVEST)) InserisciForiQuotatura(B, *foriVerticali);

        if (B.GetSize() > 2 || (B.GetSize() == 2 && !o.CheckComplessivo && (sud || ovest))) {
            const CPuntoXYZ linea = passata == 0 ? CPuntoXYZ(0, R.ymin - spaziatura, 0)
                                                 : CPuntoXYZ(R.xmin - spaziatura, 0, 0);
            q.QuotaLato(B, passata, linea, -spaziatura, raccolto);
        }

        // The overall size, beyond every dimension made so far.
        if (!interno && o.CheckComplessivo) {
            const int lc = o.LatoComplessivo;
            PuntiQuotatura* lista = nullptr;
            CPuntoXYZ linea;
            if ((passata == 0 && (lc & LATO_SUD) == 0) || (passata == 1 && (lc & LATO_EST))) {
                lista = &A;
                linea = passata == 0 ? CPuntoXYZ(0, raccolto.ymax + spaziatura, 0)
                                     : CPuntoXYZ(raccolto.xmax + spaziatura, 0, 0);
            } else if ((passata == 0 && (lc & LATO_SUD)) || (passata == 1 && (lc & LATO_OVEST))) {
                lista = &B;
                linea = passata == 0 ? CPuntoXYZ(0, raccolto.ymin - spaziatura, 0)
                                     : CPuntoXYZ(raccolto.xmin - spaziatura, 0, 0);
            }
            if (lista && lista->GetSize() >= 2) {
                TagliaAgliEstremi(*lista);
                int direzione = passata + 1;
                UnisciQuota(raccolto,
                            CreaQuotaSeriale(nullptr, lista->GetData(), 2, linea, 0,
                                             OpzioniAutomatiche(QUOTA_ORIZZONTALE_VERTICALE, &direzione, false)));
            }
        }
    }
    R = raccolto;
}

CQuadrotto CVantrelDoc::QuotaturaAutomatica(const OpzioniQuotatura& o, bool chiediStile, double tolleranza)
{
    CQuadrotto totale;
    CStileQuota* stile = StileQuotaCorrente();
    if (!stile) return totale;
    auto attesa = std::make_unique<CWaitCursor>();

    CArrayProfili profili;
    struct ProfiliPosseduti
    {
        CArrayProfili& p;
        ~ProfiliPosseduti()
        {
            for (INT_PTR k = 0; k < p.GetSize(); ++k) delete p[k];
        }
    } possesso{profili};
    OrdinaProfili(profili, false, nullptr, &tolleranza, true);
    if (contaSelezionati > 0 && o.Applica == 1) {
        for (INT_PTR k = profili.GetSize() - 1; k >= 0; --k) {
            CEnte* primo = profili[k]->PrimoEnte();
            if (primo && primo->Evidenziato()) continue;
            delete profili[k];
            profili.RemoveAt(k);
        }
    }
    for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
        profili[k]->Profondita = 1;
        totale.Unisci(profili[k]->Ingombro);
    }

    StileSalvatoQuotatura salvato(stile);
    double distanza = o.dDistanza;
    if (o.CheckDimensioni) {
        const double m = std::max(totale.Larghezza(), totale.Altezza());
        const double h = m * o.dDimensioni / 100;
        if (h > 0) {
            // The style takes the drawing's name without folder and extension.
            CString titolo = GetTitle();
            const int barra = std::max(titolo.ReverseFind('/'), titolo.ReverseFind('\\'));
            if (barra >= 0) titolo = titolo.Mid(barra + 1);
            const int punto = titolo.ReverseFind('.');
            if (punto > 0) titolo = titolo.Left(punto);
            stile->nome = titolo;
            stile->altezzaCaratteri = h;
            stile->distanzaTesto = h / 3;
            stile->altezzaFreccia = h;
            stile->distanzaAccorcia = h / 2;
            distanza = h;
        }
    }
    const double spaziatura = (stile->distanzaTesto + stile->altezzaCaratteri) * 3 / 2;
    QuotaturaDocumento q(*this, o, stile, spaziatura);
    auto allarga = [&](CQuadrotto& r) {
        r.xmin -= distanza;
        r.ymin -= distanza;
        r.xmax += distanza + stile->distanzaTesto;
        r.ymax += distanza + stile->distanzaTesto;
    };

    // Largest first, sorted once: each profile is the largest of those after it.
    const INT_PTR n = profili.GetSize();
    std::stable_sort(profili.GetData(), profili.GetData() + n,
                     [](const CProfilo* a, const CProfilo* b) { return a->Area > b->Area; });
    for (INT_PTR i = 0; i < n; ++i) {
        CProfilo& esterno = *profili[i];
        if (esterno.Profondita != 1 || esterno.GetSize() == 0) continue;
        std::vector<CEnte*> cerchi;
        PuntiQuotatura orizzontali, verticali;
        for (INT_PTR j = i + 1; j < n; ++j) {
            CProfilo& p = *profili[j];
            CEnte* primo = p.PrimoEnte();
            CPuntoXYZ punto;
            // Only a closed outline holds anything; its extents answer most of the question cheaply.
            if (!esterno.Chiuso || !primo || !primo->PuntoSuEnte(punto) ||
                !esterno.Ingombro.ContienePunto(punto, -TOLLERANZA_QUOTATURA) || !esterno.ContienePunto(punto))
                continue;
            p.Profondita = -1;
            if (primo->Tipo() == ENTE_CERCHIO) {
                cerchi.push_back(primo);
                const CPuntoXYZ centro(primo->geometria.xc, primo->geometria.yc, 0);
                orizzontali.Add(centro);
                verticali.Add(centro);
                continue;
            }
            CQuadrotto rj = p.Ingombro;
            rj.Unisci(QuotaRaggiProfilo(p, stile->altezzaCaratteri));
            allarga(rj);
            QuotaProfilo(p, o, spaziatura, rj, true, nullptr, nullptr);
            orizzontali.Add(CPuntoXYZ(p.Ingombro.xmin, p.Ingombro.ymax, 0));
            verticali.Add(CPuntoXYZ(p.Ingombro.xmin, p.Ingombro.ymin, 0));
        }
        CQuadrotto ri = esterno.Ingombro;
        ri.Unisci(QuotaRaggiProfilo(esterno, stile->altezzaCaratteri));
        allarga(ri);
        CEnte* primo = esterno.PrimoEnte();
        const bool cerchio = primo && primo->Tipo() == ENTE_CERCHIO;
        if (cerchio) cerchi.push_back(primo);
        q.QuotaCerchi(cerchi, ri);
        if (o.TipoEsterno == TIPO_MODALE && o.TipoInterno == TIPO_MODALE) {
            if (!cerchio) QuotaProfilo(esterno, o, spaziatura, ri, false, &orizzontali, &verticali);
        } else {
            q.QuotaFori(orizzontali, true, esterno.Ingombro, ri);
            q.QuotaFori(verticali, false, esterno.Ingombro, ri);
            if (!cerchio) QuotaProfilo(esterno, o, spaziatura, ri, false, nullptr, nullptr);
        }
        totale.Unisci(ri);
    }

    SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    if (o.CartiglioDaInserire()) {
        CQuadrotto foglio = totale;
        foglio.AllargaUniforme(spaziatura);
        InserisciCartiglio(o.FileCartiglio, foglio);
        totale = IngombroTotale(false);
        SelezionaEnti(false, false, false, 0xFFF, false, false, 0, 0);
    }

    stile->nome = salvato.nome;
    if (o.CheckDimensioni && chiediStile && totale.Larghezza() + totale.Altezza() > 0) {
        attesa.reset();
        CString testo = TraduciStringa(IDS_ABBINA_DIMENSIONI);
        if (testo.IsEmpty()) testo = "Abbino le dimensioni automatiche delle quote allo stile corrente?";
        testo += "\n[ ";
        testo += stile->nome;
        testo += " ]";
        if (AfxMessageBox(testo, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            salvato.tieniDimensioni = true;
            SalvaStileQuota(*stile);
        }
    }
    return totale;
}
