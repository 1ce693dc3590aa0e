// The wire commands of the command engine that place point steps by clicks.
#include "commands/CGestoreComandi.h"
#include "commands/IdComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/catalogue/Comuni.h"
#include "document/CVantrelDoc.h"
#include "ui/DescrizioneValore.h"
#include "wire/Registra.h"

namespace {
constexpr int MASCHERA_LINEE_FILO = PASSO_ENTE | 0x6;
constexpr UINT IDS_TEMPO_PAUSA = 61619;
constexpr UINT IDS_PROGRAMMA_FILO = 128;

// The work speed unless the rapid switch is on.
int VelocitaComando(const CGestoreComandi& g) { return g.VelocitaRapidi ? 1 : 2; }

// One snapped point; on a taper cut the UV point follows, picked on its entity when proportional.
void PassiPuntoFilo(CGestoreComandi& g)
{
    g.AggiungiPasso(PASSO_PUNTO);
    if (g.FiloConico) g.AggiungiPasso(g.Proporzionale ? MASCHERA_LINEE_FILO : PASSO_PUNTO);
}

void EseguiPuntoFilo(CGestoreComandi& g, int comando)
{
    using catalogo::E;
    using catalogo::P;
    CVantrelDoc* doc = g.Documento;
    if (!doc) return;
    CEnte* enteUV = nullptr;
    const CPuntoXYZ* clicUV = nullptr;
    CPuntoXYZ uv;
    if (g.FiloConico || comando == 33175) {
        enteUV = E(g, 1);
        uv = P(g, 1);
        clicUV = &uv;
    }
    doc->CreaPuntoFilo(comando, E(g, 0), P(g, 0), enteUV, clicUV, VelocitaComando(g), g.Proporzionale, g.TempoPausa);
    catalogo::Ripeti(g);
}
} // namespace

void RegistraComandiFilo()
{
    for (int id : {33069, 33070, 33071}) {
        ComportamentoComando c;
        c.avvia = PassiPuntoFilo;
        c.esegui = [id](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, id); };
        if (id == 33070)
            c.chiediValori = [](CGestoreComandi& g) {
                CDescrizioneValore dialogo;
                int valore = g.TempoPausa;
                if (!dialogo.ChiediInteroConId(IDS_TEMPO_PAUSA, static_cast<DWORD>(g.Comando), &valore, IDS_PROGRAMMA_FILO))
                    return false;
                g.TempoPausa = valore;
                return true;
            };
        RegistraComando(id, c);
    }
    ComportamentoComando stub = catalogo::ConPassi({PASSO_PUNTO});
    stub.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33173); };
    RegistraComando(33173, stub);
    ComportamentoComando stubEnte = catalogo::ConPassi({MASCHERA_LINEE_FILO});
    stubEnte.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33174); };
    RegistraComando(33174, stubEnte);
    ComportamentoComando sincronismo = catalogo::ConPassi({PASSO_PUNTO, PASSO_PUNTO});
    sincronismo.esegui = [](CGestoreComandi& g, CVistaComandi*) { EseguiPuntoFilo(g, 33175); };
    RegistraComando(33175, sincronismo);
}
