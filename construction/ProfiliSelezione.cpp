// Profiles from the selection and the bounding rectangle.
#include <memory>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/FormatoNumeri.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

int CVantrelDoc::ProfiliDaSelezione(CArray<CProfilo*, CProfilo*>& profili, double tolleranza, bool soloChiusi)
{
    int aggiunti = 0;
    for (CEnte* e = EnteSelezionato(true, TUTTI_I_TIPI, true, -1); e; e = EnteSelezionato(false, 0, false, 0)) {
        auto profilo = std::make_unique<CProfilo>();
        if (!CostruisciProfilo(e, nullptr, nullptr, *profilo, tolleranza, -1, false, false, 0, true, true)) {
            e->Evidenzia(false);
            continue;
        }
        // Taken members leave the selection, so the walk does not offer them again.
        profilo->Evidenzia(false);
        profilo->Ricalcola(tolleranza);
        e->Evidenzia(false);
        if (soloChiusi && !profilo->Chiuso) continue;
        profili.Add(profilo.release());
        ++aggiunti;
    }
    AggiornaSelezione(false);
    return aggiunti;
}

bool CVantrelDoc::CreaQuadrotto(CEnte* ente, CPuntoXYZ punto, double margine, double tolleranza, bool soloSelezionati,
                                bool comeCampo)
{
    CQuadrotto r;
    if (ente) {
        CProfilo profilo;
        if (CostruisciProfilo(ente, &punto, nullptr, profilo, tolleranza, -1, false, false, 0, false, true) &&
            profilo.GetSize() > 0) {
            profilo.Ricalcola(tolleranza);
            r = profilo.Ingombro;
        } else {
            r = ente->Estensione();
        }
    } else {
        CalcolaIngombro(r, soloSelezionati, false, false);
    }
    if (!(r.xmax - r.xmin > 0) || !(r.ymax - r.ymin > 0)) return false;
    r.xmin -= margine / 2;
    r.ymin -= margine / 2;
    r.xmax += margine / 2;
    r.ymax += margine / 2;
    if (comeCampo) {
        CIngombro campo;
        campo.rettangolo = r;
        campo.nome = "Max";
        campo.flag = 3;
        campo.stile = 1;
        campo.spessore = 1;
        campo.colore = 65535;
        campo.coloreSfondo = 0xFFFFFF;
        INT_PTR indice = -1;
        for (INT_PTR i = 0; i < ingombri.GetSize(); ++i)
            if (ingombri[i].nome == "Max") indice = i;
        if (indice >= 0) ingombri[indice] = campo;
        else indice = ingombri.Add(campo);
        ingombroCorrente = static_cast<int>(indice);
        UpdateAllViews(nullptr, 0);
        return true;
    }
    const double larghezza = r.xmax - r.xmin, altezza = r.ymax - r.ymin;
    CProfiloApplicazione* profiloApp = ProfiloApplicazione();
    const int decimali = profiloApp ? profiloApp->GetProfileInt("", "NumDecimali", 4) : 4;
    CString nome;
    nome.Format("%s x %s (%s)", static_cast<const char*>(FormattaNumeroDecimali(larghezza, decimali, true, false)),
                static_cast<const char*>(FormattaNumeroDecimali(altezza, decimali, true, false)),
                static_cast<const char*>(FormattaNumeroDecimali(larghezza * altezza / 1000000, decimali, true, false)));
    auto blocco = std::make_unique<CBlocco>(nome, r.xmin, r.ymin);
    const double x[5] = {r.xmin, r.xmax, r.xmax, r.xmin, r.xmin};
    const double y[5] = {r.ymin, r.ymin, r.ymax, r.ymax, r.ymin};
    for (int i = 0; i < 4; ++i) blocco->AggiungiEnte(new CSegmento(x[i], y[i], 0, x[i + 1], y[i + 1], 0));
    blocco->Ricalcola();
    return AggiungiEMostra(blocco.release()) != nullptr;
}
