// The corner commands: fillets, notches and chamfers where two entities meet.
#include "commands/catalogue/Catalogo.h"
#include "commands/catalogue/Comuni.h"
#include "commands/catalogue/ServiziCatalogo.h"
#include "platform/core/Hooks.h"

namespace catalogo {

namespace {

constexpr UINT IDS_SMUSSO = 61545;
constexpr UINT IDS_DISTANZA_PRIMO = 61602;
constexpr UINT IDS_DISTANZA_SECONDO = 61603;
constexpr UINT IDS_DISTANZA_VERTICE = 61604;
constexpr UINT IDS_LARGHEZZA = 61638;
constexpr UINT IDS_LUNGHEZZA = 62786;

// The corner as the operations take it: the two picks (the second only without the automatic
// corner), the switches and the view's pick area.
struct Spigolo
{
    CPuntoXYZ punto1, punto2;
    CEnte* ente1 = nullptr;
    CEnte* ente2 = nullptr;
    CQuadrotto area;
};

Spigolo Picks(CGestoreComandi& g, CVistaComandi* v)
{
    Spigolo s;
    s.punto1 = P(g, 0);
    s.ente1 = E(g, 0);
    if (g.PassoIniziale >= 1) {
        s.punto2 = P(g, 1);
        s.ente2 = E(g, 1);
    } else {
        s.punto2 = s.punto1;
    }
    if (v) s.area = v->AreaPick(s.punto1);
    return s;
}

// One pick with the automatic corner, two without.
ComportamentoComando Angolo(int primo, int secondo, std::function<bool(CGestoreComandi&, const Spigolo&)> operazione,
                            bool beep = true)
{
    ComportamentoComando c;
    c.avvia = [primo, secondo](CGestoreComandi& g) {
        g.AggiungiPasso(PASSO_ENTE | primo);
        if (!g.SpigoloAutomatico) g.AggiungiPasso(PASSO_ENTE | secondo);
    };
    c.esegui = [operazione, beep](CGestoreComandi& g, CVistaComandi* v) {
        Ripeti(g);
        if (!operazione(g, Picks(g, v)) && beep) Beep(500, 100);
    };
    c.evidenzia = MostraPrimaScelta;
    return c;
}

bool Raccordo(CGestoreComandi& g, const Spigolo& s, int modo)
{
    return g.Documento->Raccorda(g.RaggioImpostato, modo, s.punto1, s.ente1, s.punto2, s.ente2, false,
                                 g.SpigoloAutomatico, g.TrimEnti, &s.area);
}

bool Smusso(CGestoreComandi& g, const Spigolo& s, double v1, double v2, int modo)
{
    return g.Documento->Smussa(v1, v2, modo, s.punto1, s.ente1, s.punto2, s.ente2, g.SpigoloAutomatico, g.TrimEnti,
                               &s.area);
}

bool ChiediSmusso(CGestoreComandi& g, UINT titolo, UINT immagine, UINT etichetta1, UINT etichetta2, double& v1,
                  double& v2)
{
    const UINT etichette[2] = {etichetta1, etichetta2};
    double* campi[2] = {&v1, &v2};
    return ChiediForm(g, titolo, immagine, etichette, campi, 2);
}


void EtichettaRaggio(CGestoreComandi& g, CVistaComandi*, int, bool) { Etichetta(g, IDS_RAGGIO, g.RaggioImpostato); }

} // namespace

void RegistraComandiSpigoli()
{
    constexpr int SEGMENTI_ARCHI = PASSO_IN_BLOCCHI | ENTE_SEGMENTO | ENTE_ARCO;
    auto chiediRaggio = [](CGestoreComandi& g) { return ChiediReale(g, IDS_RAGGIO, g.RaggioImpostato); };

    for (const int modo : {0, 1}) {
        ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0xE, PASSO_IN_BLOCCHI | 0x1E,
                                        [modo](CGestoreComandi& g, const Spigolo& p) { return Raccordo(g, p, modo); });
        c.chiediValori = chiediRaggio;
        c.anteprima = EtichettaRaggio;
        RegistraComando(modo ? 32962 : 32961, c);
    }

    struct Smussi
    {
        int id, modo;
        UINT immagine;
    };
    for (const Smussi k : {Smussi{32963, 1, 0}, Smussi{32964, 0, 0}}) {
        ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0x16, PASSO_IN_BLOCCHI | 0x16, [k](CGestoreComandi& g, const Spigolo& p) {
            return Smusso(g, p, g.SmussoL1, g.SmussoL2, k.modo);
        });
        c.chiediValori = [k](CGestoreComandi& g) {
            return ChiediSmusso(g, IDS_DISTANZA_VERTICE, k.immagine, IDS_DISTANZA_PRIMO, IDS_DISTANZA_SECONDO, g.SmussoL1,
                                g.SmussoL2);
        };
        RegistraComando(k.id, c);
    }

    ComportamentoComando c = Angolo(PASSO_IN_BLOCCHI | 0x12, PASSO_IN_BLOCCHI | 0x12, [](CGestoreComandi& g, const Spigolo& p) {
        return Smusso(g, p, g.LarghezzaImpostata, g.AngoloImpostato, 2);
    });
    c.chiediValori = [](CGestoreComandi& g) {
        return ChiediSmusso(g, IDS_SMUSSO, 0, IDS_LARGHEZZA, IDS_ANGOLO, g.LarghezzaImpostata, g.AngoloImpostato);
    };
    RegistraComando(33567, c);

    // The operations of the profiles that stand outside this library, through their hooks.
    c = Angolo(SEGMENTI_ARCHI, SEGMENTI_ARCHI, [](CGestoreComandi& g, const Spigolo& p) {
        return S().laccio && S().laccio(g.Documento, g.RaggioImpostato, p.punto1, p.ente1, p.punto2, p.ente2,
                                    g.SpigoloAutomatico, g.TrimEnti, p.area);
    });
    c.chiediValori = chiediRaggio;
    c.anteprima = EtichettaRaggio;
    RegistraComando(32960, c);

    for (const bool lineare : {true, false}) {
        c = Angolo(SEGMENTI_ARCHI, SEGMENTI_ARCHI, [lineare](CGestoreComandi& g, const Spigolo& p) {
            return S().scarico && S().scarico(g.Documento, lineare ? g.DistanzaImpostata : g.RaggioImpostato, lineare,
                                          p.punto1, p.ente1, p.punto2, p.ente2, g.SpigoloAutomatico, g.TrimEnti, p.area);
        });
        if (lineare) {
            c.chiediValori = [](CGestoreComandi& g) { return ChiediReale(g, IDS_LUNGHEZZA, g.DistanzaImpostata); };
            c.anteprima = [](CGestoreComandi& g, CVistaComandi*, int, bool) {
                Etichetta(g, IDS_LUNGHEZZA, g.DistanzaImpostata);
            };
        } else {
            c.chiediValori = chiediRaggio;
            c.anteprima = EtichettaRaggio;
        }
        RegistraComando(lineare ? 32965 : 32966, c);
    }

    c = Angolo(PASSO_IN_BLOCCHI | ENTE_ARCO, PASSO_IN_BLOCCHI | ENTE_ARCO, [](CGestoreComandi& g, const Spigolo& p) {
        return S().rendiTangenti && S().rendiTangenti(g.Documento, p.punto1, p.ente1, p.punto2, p.ente2, g.SpigoloAutomatico,
                                                  g.TrimEnti, p.area);
    }, false);
    RegistraComando(32967, c);
}

} // namespace catalogo
