// Selection over one layer (by kind, window, polygon) and the transform of its selection.
#include <vector>

#include "document/CAnnullaRipeti.h"
#include "document/CLivello.h"
#include "document/EntiComposti.h"
#include "document/IndiceEnti.h"
#include "integration/Traduzione.h"
#include "document/MessaggiDocumento.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/IntersecaElementi.h"
#include "platform/core/Hooks.h"

// selezionaTutti takes precedence over inverti. With neither set, the accepted entities that are
// highlighted are toggled off and the others are left alone; inverti alone toggles every accepted
// entity.
int CLivello::Seleziona(bool selezionaTutti, bool inverti, const FiltroSelezione& filtro, int& contaSelezionati)
{
    int cambiati = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!filtro.Accetta(e)) continue;
        if (selezionaTutti) {
            e->Evidenzia(true);
            ++cambiati;
        } else if (e->Evidenziato() || inverti) {
            InvertiSelezione(e, contaSelezionati);
            ++cambiati;
        }
    }
    return cambiati;
}

int CLivello::SelezionaFinestra(const CQuadrotto& finestra, bool attraversa, const FiltroSelezione& filtro,
                                int& contaSelezionati)
{
    CSegmento lati[4] = {
        CSegmento(finestra.AltoSinistra(), finestra.AltoDestra()),
        CSegmento(finestra.BassoSinistra(), finestra.AltoSinistra()),
        CSegmento(finestra.BassoDestra(), finestra.AltoDestra()),
        CSegmento(finestra.BassoSinistra(), finestra.BassoDestra()),
    };
    int cambiati = 0;
    // Only entities meeting the window can be taken: those, in array order, on a large layer.
    std::vector<INT_PTR> candidati;
    // Widened by twice the tolerance, because the crossing test below accepts extents that miss
    // the window by up to one tolerance. A box of the bare window could leave such entities out of
    // the candidates.
    const CQuadrotto f(finestra.xmin - 2 * TOLLERANZA_GEOMETRICA, finestra.ymin - 2 * TOLLERANZA_GEOMETRICA,
                       finestra.xmax + 2 * TOLLERANZA_GEOMETRICA, finestra.ymax + 2 * TOLLERANZA_GEOMETRICA);
    // The index is used only when the estimate is below a quarter of the layer. With 4000
    // entities, if that reaches the threshold, an estimate of 999 goes through the index and one
    // of 1000 scans the whole array. The result is the same either way.
    const bool indicizzato = enti.GetSize() >= SogliaIndiceEnti() && Indice().Stima(f) < static_cast<double>(enti.GetSize()) / 4;
    if (indicizzato) Indice().Cerca(enti, f, 0, candidati);
    const INT_PTR n = indicizzato ? static_cast<INT_PTR>(candidati.size()) : enti.GetSize();
    for (INT_PTR k = 0; k < n; ++k) {
        CEnte* e = enti[indicizzato ? candidati[static_cast<size_t>(k)] : k];
        if (!filtro.Accetta(e)) continue;
        // Extents wholly inside the window are enough in both modes. With attraversa, an entity
        // that one of the four sides intersects is taken too.
        bool preso = finestra.ContieneQuadrotto(e->ingombro, 0);
        if (!preso && attraversa && e->ingombro.Interseca(finestra, TOLLERANZA_GEOMETRICA)) {
            for (CSegmento& lato : lati) {
                if (lato.Tipo() == 0) continue;
                double x = 0, y = 0;
                if (e->Interseca(&x, &y, &lato, 1)) {
                    preso = true;
                    break;
                }
            }
        }
        // Toggled once per entity, however many sides it crosses. An entity already highlighted is
        // therefore deselected, and the return value counts toggles, not selected entities.
        if (preso) {
            InvertiSelezione(e, contaSelezionati);
            ++cambiati;
        }
    }
    return cambiati;
}

// Takes the entities lying wholly inside the polygon. limiti must enclose the polygon, since an
// entity whose extents leave limiti is rejected before the polygon is looked at.
int CLivello::SelezionaPoligono(const CQuadrotto& limiti, const CPuntoXYZ* vertici, int numeroVertici,
                                const FiltroSelezione& filtro, int& contaSelezionati)
{
    if (!vertici || numeroVertici < 3) return 0;
    // Every side, the closing one too: the polygon is closed for the inside test as well.
    std::vector<ElementoGeometrico> lati;
    lati.reserve(static_cast<size_t>(numeroVertici));
    for (int i = 0; i < numeroVertici; ++i) {
        // Side 0 joins the last vertex to the first, so four vertices give the sides 3-0, 0-1, 1-2
        // and 2-3.
        const CPuntoXYZ& a = vertici[i == 0 ? numeroVertici - 1 : i - 1];
        const CPuntoXYZ& b = vertici[i];
        lati.push_back(ElementoSegmento(a.x, a.y, b.x, b.y));
    }
    int cambiati = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!filtro.Accetta(e)) continue;
        CPuntoXYZ p;
        if (!e->PuntoSuEnte(p)) continue;
        if (!limiti.ContieneQuadrotto(e->ingombro, 0)) continue;
        // One point of the entity inside (-1), together with no contact with any side, proves that
        // the whole entity is inside: it could not get out without meeting a side. An entity that
        // merely touches the outline is left out.
        if (PuntoInPoligono(vertici, numeroVertici, p) != -1) continue;
        bool tocca = false;
        for (const ElementoGeometrico& lato : lati) {
            if (lato.tipo == 0) continue;
            double x = 0, y = 0;
            if (IntersecaElementi(&x, &y, lato, e->geometria, 1, TOLLERANZA_GEOMETRICA) != INTERSEZIONE_NESSUNA) {
                tocca = true;
                break;
            }
        }
        if (tocca) continue;
        InvertiSelezione(e, contaSelezionati);
        ++cambiati;
    }
    return cambiati;
}

// With an undo list or kept sources, each repetition clones the previous result and transforms the
// clone, so a shift of 10 repeated three times leaves copies at 10, 20 and 30. With neither, the
// entity itself is transformed three times and ends at 30.
int CLivello::Ripeti(int ripetizioni, CAnnullaRipeti* annulla, const Trasformazione& trasformazione,
                     bool tieniSorgenti, CLivello* destinazione, bool registraCopie, bool scalaQuote,
                     bool* giaAvvisato)
{
    GeometriaEntiCambiata();
    if (!destinazione) destinazione = this;
    int conta = 0;
    bool avvisoLocale = false;
    bool& avvisato = giaAvvisato ? *giaAvvisato : avvisoLocale;
    // Fixed before the loop: copies may be appended to this same array, and must not be taken as
    // sources in their turn.
    const INT_PTR ultimo = enti.GetSize();
    for (INT_PTR i = 0; i < ultimo; ++i) {
        CEnte* sorgente = enti[i];
        if (sorgente->Cancellato() || !sorgente->Evidenziato()) continue;
        CEnte* e = sorgente;
        for (int r = 0; r < ripetizioni; ++r) {
            if (annulla || tieniSorgenti) {
                CEnte* copia = e->Clona();
                if (!copia) {
                    MessaggioMemoriaInsufficiente();
                    return conta;
                }
                // The source is altered only once its first clone exists, so a failed clone leaves
                // it as it was. A move with undo keeps the source in the array, marked erased and
                // recorded as deleted, while the copy takes its place.
                if (r == 0) {
                    if (ripetizioni > 1 || tieniSorgenti || !annulla) sorgente->Evidenzia(false);
                    if (annulla && !tieniSorgenti) {
                        sorgente->Cancella(true);
                        annulla->InsertDeleted(sorgente);
                    }
                }
                if (annulla && scalaQuote && copia->Tipo() == ENTE_QUOTA && EntiComposti().scalaStileQuota) {
                    EntiComposti().scalaStileQuota(copia, trasformazione.scalaX);
                    copia->CopiaAttributi(e);
                }
                // On failure the copy has already been deleted, so it must not be touched; what
                // was done before stays in place.
                if (!destinazione->Aggiungi(copia, true)) return conta;
                e = copia;
                if (annulla && tieniSorgenti && EntiComposti().tipoBlocco) {
                    const int tipo = EntiComposti().tipoBlocco(copia);
                    if (tipo == -1 || tipo == -7)
                        copia->ImpostaAttributoInteroStringa(ATTRIBUTO_NUMERO_RIPETIZIONI, 0,
                                                             TraduciTesto(CString("Numero ripetizioni")));
                }
                if (annulla && registraCopie) annulla->InsertNew(copia);
            }
            // An entity that the transform makes null is marked erased, not removed, so array
            // positions stay valid. It still counts in the result: two entities repeated three
            // times give 6.
            if (!e->Trasforma(trasformazione)) {
                e->Cancella(true);
                if (annulla) annulla->InsertDeleted(e);
                if (!avvisato) {
                    avvisato = true;
                    MessaggioDaIdPredefinito(IDS_ENTI_NULLI,
                                  "Applicando questa modifica alcuni degli enti selezionati sono stati cancellati\n"
                                  "in quanto sono diventati nulli (lunghezza zero) ...",
                                  MB_ICONEXCLAMATION);
                }
            }
            ++conta;
        }
    }
    return conta;
}
