#include "commands/view/LogicaVista.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/ElementoGeometrico.h"
#include "document/DialogoIngombri.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "profiles/edit/IndiceSpaziale.h"

BarraScala CalcolaBarraScala(double scala)
{
    static const char* const etichette[] = {"0.0001", "0.001", "0.01", "0.1", "1",    "10",  "100",
                                            "1K",     "10K",   "100K", "1M",  "10M", "100M"};
    BarraScala b;
    for (int i = -4; i <= 8; ++i) {
        const double lunghezza = std::pow(10.0, i) * scala;
        b.lunghezza = static_cast<int>(lunghezza);
        b.etichetta = etichette[i + 4];
        if (lunghezza > 40) break;
    }
    return b;
}

double PassoScorrimento(int latoClient, double scala, double latoEstensione)
{
    double passo = scala != 0 ? latoClient / (2 * scala) : 0;
    if (passo == 0) passo = scala > 0 ? 1 : -1;
    const double limite = std::fabs(latoEstensione) / 2;
    if (std::fabs(passo) > limite) passo = passo < 0 ? -limite : limite;
    return passo;
}

bool SpostamentoScorrimento(UINT codice, int posizioneNuova, int posizioneCorrente, double passo,
                            double latoDisegno, bool trascinamento, double* spostamento)
{
    switch (codice) {
    case 0: *spostamento = passo / 10; return true;
    case 1: *spostamento = -passo / 10; return true;
    case 2: *spostamento = passo; return true;
    case 3: *spostamento = -passo; return true;
    case 5:
        if (trascinamento) return false;
        [[fallthrough]];
    case 4: *spostamento = latoDisegno * (posizioneCorrente - posizioneNuova) / 2000.0; return true;
    default: return false;
    }
}

namespace {

bool NumeroPositivo(const char* testo, double* valore)
{
    if (!testo) return false;
    char* fine = nullptr;
    const double v = std::strtod(testo, &fine);
    if (fine == testo || !std::isfinite(v) || v <= 0) return false;
    *valore = v;
    return true;
}

} // namespace

bool ScalaMonitorDaChiavi(const char* diagonale, const char* rapporto, int pixelOrizzontali, double* scala)
{
    double pollici = 0, r = 0;
    if (!NumeroPositivo(diagonale, &pollici) || !NumeroPositivo(rapporto, &r) || pixelOrizzontali <= 0) return false;
    const double d = pollici * 25.4;
    const double h = std::sqrt(d * d / (r * r + 1));
    const double w = h * r;
    if (!(w > 0)) return false;
    *scala = pixelOrizzontali / w;
    return true;
}

bool RettangoloAggiornamento(const CScala& scala, CQuadrotto area, CRect* schermo, CQuadrotto* areaCresciuta)
{
    if (area.Vuoto() || !area.Interseca(scala.AreaVisibile(), 0.0002)) return false;
    const double margine = 2.0 * (scala.Marcatore() + 10) / scala.Scala();
    area.xmin -= margine;
    area.ymin -= margine;
    area.xmax += margine;
    area.ymax += margine;
    const CRect client = scala.Client();
    CRect r = client;
    if (!area.Infinito()) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        scala.MondoASchermoIntero(area.xmin, area.ymax, &x1, &y1);
        scala.MondoASchermoIntero(area.xmax, area.ymin, &x2, &y2);
        r.SetRect(x1, y1, x2, y2);
        r.NormalizeRect();
        r.InflateRect(4, 4);
        if (r.left > client.right || r.right < client.left || r.top > client.bottom || r.bottom < client.top)
            return false;
        r.IntersectRect(&r, &client);
    }
    *schermo = r;
    *areaCresciuta = area;
    return true;
}

CQuadrotto BoxPrimoAdattamento(CVantrelDoc& doc)
{
    CQuadrotto box;
    // An extent index outside the list means no current area.
    if (doc.ingombroCorrente >= 0 && doc.ingombroCorrente < doc.ingombri.GetSize())
        box = doc.ingombri[doc.ingombroCorrente].rettangolo;
    if (box.Vuoto()) {
        box = doc.IngombroTotale(false);
        if (doc.sfondo.HaImmagine() && doc.sfondo.abilitato && !doc.sfondo.Rettangolo().Vuoto()) {
            if (box.Vuoto()) box = doc.sfondo.Rettangolo();
            else box.Unisci(doc.sfondo.Rettangolo());
        }
    }
    if (box.Vuoto()) box = CQuadrotto(-500, -500, 500, 500);
    return box;
}

CQuadrotto BoxAutoscala(CVantrelDoc& doc, int modo)
{
    CQuadrotto box = doc.IngombroTotale(false);
    for (CLivello* l : {doc.livelloAttacchi, doc.livelloFilo})
        if (l) {
            CQuadrotto q;
            l->CalcolaIngombro(q, false, false);
            box.Unisci(q);
        }
    if (doc.sfondo.HaImmagine() && doc.sfondo.abilitato) box.Unisci(doc.sfondo.Rettangolo());
    if (box.Vuoto()) {
        if (doc.ingombroCorrente >= 0 && doc.ingombroCorrente < doc.ingombri.GetSize())
            box = doc.ingombri[doc.ingombroCorrente].rettangolo;
        else box = CQuadrotto(-500, -500, 500, 500);
    }
    if (modo == 1) box.ymin = box.ymax = (box.ymin + box.ymax) / 2;
    return box;
}

int SceltaLimitiCampoLavoro(const CVantrelDoc& doc, CQuadrotto* rettangolo)
{
    const INT_PTR n = doc.ingombri.GetSize();
    if (n == 0 || (n == 1 && doc.ingombri[0].nome == NomeLimitiCampoLavoro())) return 0;
    // Areas but none current: nothing, never an index outside the list.
    if (doc.ingombroCorrente < 0 || doc.ingombroCorrente >= n) return 2;
    *rettangolo = doc.ingombri[doc.ingombroCorrente].rettangolo;
    return 1;
}

double MargineAutoscala(const char* testo)
{
    const double v = testo ? std::atof(testo) : 0;
    return std::isfinite(v) ? v / 100 : 0;
}

double SpostamentoLivelli(const CVantrelDoc& doc)
{
    if (!doc.livelloCorrente) return 0;
    double somma = 0;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        if (l->Sospeso()) continue;
        if (l->numero > doc.livelloCorrente->numero) break;
        CString nome = l->nome;
        nome.MakeUpper();
        const char* t = nome;
        for (const char* p = std::strstr(t, "[T"); p; p = std::strstr(p + 2, "[T")) somma += TestoInNumero(p + 2);
    }
    return -somma;
}

bool LivelloSpostato(const CVantrelDoc& doc, const CLivello& livello)
{
    return doc.livelloCorrente && livello.numero <= doc.livelloCorrente->numero && livello.nome.Find("[T]") >= 0;
}

double MisuraPerDimensione(const ElementoGeometrico& g, const CQuadrotto& ingombro)
{
    switch (g.tipo) {
    case ENTE_SEGMENTO:
    case ENTE_ARCO: return g.lunghezza;
    case ENTE_CERCHIO: return std::fabs(g.raggio);
    default: return std::max(ingombro.xmax - ingombro.xmin, ingombro.ymax - ingombro.ymin);
    }
}

namespace {
constexpr int INIZIO_UNITO = 1, FINE_UNITA = 2;

bool Vicini(double xa, double ya, double xb, double yb, double tolleranza)
{
    return std::hypot(xa - xb, ya - yb) < tolleranza;
}

// The four meetings of L (i) and N (j) in the order tried; joins the ends of the first found.
bool ProvaCoppia(const std::vector<EstremiCandidato>& enti, std::vector<int>& uniti, int i, int j, double tolleranza,
                 std::vector<SpigoloTrovato>& trovati)
{
    const EstremiCandidato& l = enti[i];
    const EstremiCandidato& n = enti[j];
    struct Prova
    {
        bool daInizioL, daInizioN;
    } prove[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (int caso = 0; caso < 4; ++caso) {
        const Prova p = prove[caso];
        const int bitL = p.daInizioL ? INIZIO_UNITO : FINE_UNITA;
        const int bitN = p.daInizioN ? INIZIO_UNITO : FINE_UNITA;
        if ((uniti[i] & bitL) || (uniti[j] & bitN)) continue;
        if (!Vicini(p.daInizioL ? l.xi : l.xf, p.daInizioL ? l.yi : l.yf, p.daInizioN ? n.xi : n.xf,
                    p.daInizioN ? n.yi : n.yf, tolleranza))
            continue;
        uniti[i] |= bitL;
        uniti[j] |= bitN;
        trovati.push_back({i, j, caso});
        return true;
    }
    return false;
}
} // namespace

std::vector<SpigoloTrovato> SpigoliCoppie(const std::vector<EstremiCandidato>& enti, double tolleranza)
{
    std::vector<SpigoloTrovato> trovati;
    std::vector<int> uniti(enti.size(), 0);
    const int n = static_cast<int>(enti.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) ProvaCoppia(enti, uniti, i, j, tolleranza, trovati);
    return trovati;
}

std::vector<SpigoloTrovato> SpigoliIndicizzati(const std::vector<EstremiCandidato>& enti, double tolleranza)
{
    std::vector<SpigoloTrovato> trovati;
    std::vector<int> uniti(enti.size(), 0);
    const int n = static_cast<int>(enti.size());
    // Cells as wide as the tolerance, but never so small that the grid explodes.
    CGrigliaPunti griglia(std::max(tolleranza, 1e-6));
    for (int i = 0; i < n; ++i) {
        griglia.Aggiungi(enti[i].xi, enti[i].yi, i);
        griglia.Aggiungi(enti[i].xf, enti[i].yf, i);
    }
    std::vector<int> vicini;
    for (int i = 0; i < n; ++i) {
        // Pairs whose ends do not meet change nothing, so only the near ones are tried, in order.
        vicini.clear();
        auto prendi = [&](int j) {
            if (j > i) vicini.push_back(j);
        };
        griglia.Cerca(enti[i].xi, enti[i].yi, tolleranza, prendi);
        griglia.Cerca(enti[i].xf, enti[i].yf, tolleranza, prendi);
        std::sort(vicini.begin(), vicini.end());
        vicini.erase(std::unique(vicini.begin(), vicini.end()), vicini.end());
        for (int j : vicini) ProvaCoppia(enti, uniti, i, j, tolleranza, trovati);
    }
    return trovati;
}
