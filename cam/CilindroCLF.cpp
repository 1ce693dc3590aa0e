// Paths of segments wrapped on a cylinder: three coordinates a point.
#include <cmath>

#include "cam/CRapidiAutomatici.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CSegmento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/RecordTaglio.h"

void CRapidiAutomatici::PuntoSuCilindro(double x, double y, double direzione, double d, double e, double& uscitaX,
                                        double& uscitaY, double& uscitaAngolo, bool disegna)
{
    const double l = lunghezzaSviluppo > 1e-12 ? lunghezzaSviluppo : 360;
    uscitaAngolo = x * 360 / l;
    const double c = std::cos(direzione - M_PI / 2), s = std::sin(direzione - M_PI / 2);
    uscitaX = c * (d - e);
    uscitaY = y + s * (d - e);
    const double vx = x + c * (d - e), vy = uscitaY;
    if (disegna && documentoVisualizzazione) {
        auto* segmento = new CSegmento(CPuntoXYZ(ultimoXVisualizzazione, ultimoYVisualizzazione), CPuntoXYZ(vx, vy));
        documentoVisualizzazione->AggiungiProvvisorio(segmento, nullptr);
    }
    ultimoXVisualizzazione = vx;
    ultimoYVisualizzazione = vy;
}

bool CRapidiAutomatici::ScriviCLFSegmenti(CScrittoreTesto* file, CVantrelDoc* documento, double z, double s,
                                          int passata, int passate, int contatore)
{
    if (!file || !documento) return false;
    const int* ruoli = Visualizzazione().indiciAttacchi;
    const int entrata = ruoli[RUOLO_ENTRATA], uscita = ruoli[RUOLO_USCITA], rapido = ruoli[RUOLO_RAPIDO],
              marcatura = ruoli[RUOLO_MARCATURA];
    auto valore = [&](int c) { return c >= 0 && c < 16 ? ValoreNumericoIniziale(documento->testiDocumento[c]) : 0.0; };
    auto ruolo = [&](CEnte* e) {
        int v = 0;
        if (e->LeggiAttributoIntero(-15, v) >= 0) return entrata;
        return IndiceColoreCLF(e);
    };
    bool taglio = false, cuttingPendente = true;
    int stato = 0;
    auto fine = [&] {
        if (!taglio) return;
        if (stato == 4) ScriviFineDefinizione(file);
        else ScriviFineLavorazione(file);
        taglio = false;
    };
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo* p = profili[i];
        for (INT_PTR m = 0; m < p->GetSize(); ++m) {
            if (p->GetAt(m)->Tipo() != ENTE_SEGMENTO) {
                AvanzamentoDaParte messaggio(documentoVisualizzazione);
                AfxMessageBox(TraduciTesto("Soltanto i SEGMENTI sono ammessi in questo tipo di lavorazione"),
                              MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        }
        // Every profile starts after its own rapid.
        fine();
        stato = 0;
        for (INT_PTR m = 0; m < p->GetSize(); ++m) {
            CEnte* e = p->GetAt(m);
            CEnte* prossimo = m + 1 < p->GetSize() ? p->GetAt(m + 1) : nullptr;
            const GeometriaEnte& g = e->geometria;
            double direzione = 0;
            if (!prossimo || !prossimo->AngoloTangente(0, direzione)) e->AngoloTangente(1, direzione);
            double x = 0, y = 0, a = 0;
            const int c = ruolo(e);
            if (c == marcatura) {
                if (stato != 4) {
                    fine();
                    stato = 4;
                    taglio = true;
                    PuntoSuCilindro(g.x1, g.y1, direzione, 0, z, x, y, a, false);
                    ScriviRapido3D(file, x, y, a);
                    ScriviInizioTracciatura(file, false);
                    cuttingPendente = true;
                }
            } else if (c == entrata) {
                if (stato != 1) {
                    fine();
                    stato = 1;
                    taglio = true;
                    PuntoSuCilindro(g.x1, g.y1, direzione, 0, 0, x, y, a, false);
                    ScriviRapido3D(file, x, y, a);
                    int attacchi = 0;
                    INT_PTR primoTaglio = m;
                    while (primoTaglio < p->GetSize() && ruolo(p->GetAt(primoTaglio)) == entrata) {
                        ++attacchi;
                        ++primoTaglio;
                    }
                    // Against the line through the first cut, not the segment itself.
                    int lato = -1;
                    double d = 0;
                    if (primoTaglio < p->GetSize() &&
                        DistanzaLatoTaglio(p->GetAt(primoTaglio)->geometria, g.x1, g.y1, d))
                        lato = d > 0.001 ? 1 : -1;
                    ScriviDefinizionePezzo3D(file, z, lato, attacchi, cuttingPendente, passata, passate, contatore, s, 0);
                    cuttingPendente = false;
                }
            } else if (c == uscita) {
                if (stato != 2) {
                    stato = 2;
                    int n = 0;
                    for (INT_PTR j = m; j < p->GetSize() && ruolo(p->GetAt(j)) == uscita; ++j) ++n;
                    ScriviAttaccoUscita(file, n);
                }
            } else if (c == rapido) {
                fine();
                PuntoSuCilindro(g.x2, g.y2, direzione, 0, z, x, y, a, false);
                ScriviRapido3D(file, x, y, a);
                stato = 3;
                continue;
            } else {
                stato = 0;
            }
            const int cp = prossimo ? ruolo(prossimo) : c;
            double d = 0;
            if (stato == 0) d = valore(c == 11 ? cp : c);
            else if (stato == 1) d = valore(cp);
            PuntoSuCilindro(g.x2, g.y2, direzione, d, z, x, y, a, documentoVisualizzazione != nullptr);
            const int cc = stato == 2 ? 14 : c;
            ScriviSegmento3D(file, x, y, a, CProfilo::PrimaClasseColore(cc), CProfilo::SecondaClasseColore(cc));
        }
        if (stato == 4) {
            ScriviFineDefinizione(file);
            taglio = false;
        }
    }
    fine();
    ScriviFineMacro(file);
    return !file->Fallito();
}
