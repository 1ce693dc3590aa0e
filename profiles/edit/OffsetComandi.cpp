// Offset commands: the offset of a picked profile and of every profile of the selection.
#include <cmath>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/RegoleNumeriche.h"
#include "profiles/CProfilo.h"
#include "profiles/edit/AgganciModifica.h"

namespace {

// The result's members into the drawing; the result object is deleted, its members kept there.
void AggiungiRisultatoOffset(CVantrelDoc& doc, CProfilo* risultato, bool attributiCorrenti, bool evidenzia,
                             CQuadrotto& area)
{
    area.Unisci(risultato->Ingombro, false);
    risultato->MarcaEnti(0);
    for (INT_PTR i = 0; i < risultato->GetSize(); ++i) {
        CEnte* e = risultato->GetAt(i);
        const bool aggiunto = attributiCorrenti ? doc.AggiungiEnte(e) : doc.AggiungiEnteNelSuoLivello(e);
        if (aggiunto && evidenzia) e->Evidenzia(true);
    }
    risultato->RemoveAll();
    delete risultato;
}

} // namespace

void CVantrelDoc::OffsetProfilo(CEnte* scelto, CPuntoXYZ puntoScelto, CEnte* fine, double distanza,
                                double tolleranza, int ripetizioni, bool copia, BYTE modoRaccordo,
                                bool soloLivelloCorrente, bool stessoColore, bool attributiCorrenti)
{
    if (!copia) ripetizioni = 1;
    TolleranzaCatena = std::fabs(tolleranza);
    CProfilo profilo;
    CQuadrotto area;
    const int filtroLivello = soloLivelloCorrente && livelloCorrente ? livelloCorrente->numero : -1;
    if (!scelto || !CostruisciProfilo(scelto, &puntoScelto, fine, profilo, TolleranzaCatena, filtroLivello,
                                      stessoColore, false, 0, false, false)) {
        MessaggioDaIdPredefinito(61647, "Il profilo non {e} chiuso...", MB_ICONEXCLAMATION);
    } else {
        area = profilo.Ingombro;
        if (!profilo.Chiuso || scelto == fine) {
            ElementoGeometrico v1, v2;
            double d = DistanzaElementi(scelto->geometria, ElementoPunto(puntoScelto.x, puntoScelto.y), &v1, &v2, 0,
                                        TOLLERANZA_GEOMETRICA);
            // A lone circle: the side picked decides in both senses (a clockwise circle went the
            // other way when its sign was kept).
            if (scelto == fine && scelto->Tipo() == ENTE_CERCHIO) d = -d;
            distanza = d > 0 ? std::fabs(distanza) : -std::fabs(distanza);
        }
        bool fatto = false;
        for (int k = 1; k <= ripetizioni; ++k) {
            CProfilo* risultato = profilo.Offset(k * distanza * profilo.Verso, modoRaccordo, true, false, false);
            if (risultato) AggiungiRisultatoOffset(*this, risultato, attributiCorrenti, false, area);
            fatto = fatto || risultato;
        }
        // The offset takes the profile's place: with no offset made (an inner one the profile is
        // too small for) the profile stays.
        if (!copia && fatto)
            for (INT_PTR i = 0; i < profilo.GetSize(); ++i) EliminaEnte(profilo[i]);
    }
    // The members belong to the drawing.
    profilo.RemoveAll();
    UpdateAllViews(nullptr, 1, area);
    AggiornaSelezione(false);
}

int CVantrelDoc::OffsetSelezione(double distanza, double tolleranza, int ripetizioni, bool copia, BYTE modoRaccordo,
                                 bool attributiCorrenti)
{
    if (!copia) ripetizioni = 1;
    const bool passoProprio = !annulla.IsOpen() && annulla.New(this, nullptr);
    CArrayProfili profili;
    if (AgganciModifica().profiliDaSelezione && contaSelezionati > 0)
        AgganciModifica().profiliDaSelezione(this, profili, tolleranza, true);
    CQuadrotto area;
    CalcolaIngombro(area, false, false, false);
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        bool fatto = false;
        for (int k = 1; k <= ripetizioni; ++k) {
            CProfilo* risultato = p->Offset(k * p->Verso * distanza, modoRaccordo, true, false, false);
            if (risultato) AggiungiRisultatoOffset(*this, risultato, attributiCorrenti, true, area);
            fatto = fatto || risultato;
        }
        if (!copia && fatto)
            for (INT_PTR j = 0; j < p->GetSize(); ++j) EliminaEnte(p->GetAt(j));
        p->RemoveAll();
        delete p;
    }
    UpdateAllViews(nullptr, 1, area);
    AggiornaSelezione(false);
    if (passoProprio) annulla.Close();
    return static_cast<int>(profili.GetSize());
}
