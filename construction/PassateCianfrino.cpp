// The cutting passes of a bevelled edge: offset copies of a profile carrying the bevel angle of
// each pass, with corner loops when asked.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/FlagCianfrino.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int ATTRIBUTO_ANGOLO_PARTENZA = -58, ATTRIBUTO_ANGOLO_ARRIVO = -59, ATTRIBUTO_OFFSET_PASSATA = -61;
constexpr int ATTRIBUTO_GIA_TAGLIATO = 14;
constexpr double TOLLERANZA_CIANFRINO = 0.0002;

double LeggiCianfrino(const char* chiave, const char* predefinito)
{
    return LeggiNumeroC(LeggiProfiloStringa("Attacchi", chiave, predefinito));
}

double TangenteGradi(double gradi) { return std::tan(gradi * PI_GRECO / 180); }

// A bevel angle square to the sheet has no finite offset.
bool AngoloCianfrinoValido(double gradi)
{
    return std::isfinite(gradi) && std::fabs(std::cos(gradi * PI_GRECO / 180)) > 1e-9;
}

struct PassataCianfrino
{
    double offset = 0;
    double angolo = 0;
    bool invertita = false;
    double laccio = 0;
    bool abilitata = true;
};

double LunghezzaMembro(CEnte* e)
{
    e->geometria.Modifica([&](auto& el) { return RicalcolaElemento(&el); });
    return e->geometria.lunghezza;
}

} // namespace

int CVantrelDoc::AngoliPartenzaArrivo(CProfilo& profilo, CArray<CProfilo*, CProfilo*>& lista, int lato)
{
    const int tipo = static_cast<int>(LeggiCianfrino("Cianfrino", "1"));
    const unsigned F = static_cast<unsigned>(std::strtoul(LeggiProfiloStringa("Attacchi", "CianfrinoPar", "2048"),
                                                          nullptr, 10));
    const double A1 = LeggiCianfrino("Angolo1", "0"), A2 = LeggiCianfrino("Angolo2", "0"),
                 A3 = LeggiCianfrino("Angolo3", "0");
    const double T1 = LeggiCianfrino("Tallone1", "0"), T2 = LeggiCianfrino("Tallone2", "0");
    const int modoLaccio = static_cast<int>(LeggiCianfrino("Laccio", "0"));
    double r = LeggiCianfrino("RaggioMinimo", "1");
    const double LA = LeggiCianfrino("LaccioA", "0"), LB = LeggiCianfrino("LaccioB", "0");
    if (std::fabs(r) < TOLLERANZA_CIANFRINO) r = Segno(r) * TOLLERANZA_CIANFRINO;
    if (!TrovaLivello(LIVELLO_ATTACCHI)) return 0;

    int sigma = lato >= 0 ? 1 : -1;
    if (profilo.GetSize() == 1 && profilo[0]->Tipo() == ENTE_CERCHIO && profilo[0]->geometria.raggio > 0)
        sigma = -sigma;
    for (INT_PTR i = 0; i < profilo.GetSize(); ++i) {
        int valore = 0;
        if (profilo[i]->LeggiAttributoIntero(ATTRIBUTO_GIA_TAGLIATO, valore) >= 0) {
            AfxMessageBox(TraduciTesto("ATTENZIONE: questo profilo {e} gi{a} stato tagliato"), MB_OK | MB_ICONEXCLAMATION);
            break;
        }
    }

    const double S = spessoreMateriale;
    if (tipo == 13) {
        std::unique_ptr<CProfilo> copia(profilo.Clona());
        if (!copia) return static_cast<int>(lista.GetSize());
        double L = 0;
        for (INT_PTR i = 0; i < copia->GetSize(); ++i) L += LunghezzaMembro((*copia)[i]);
        const CString partenza = TraduciTesto("Angolo partenza"), arrivo = TraduciTesto("Angolo arrivo");
        double c = 0;
        for (INT_PTR i = 0; i < copia->GetSize(); ++i) {
            CEnte* e = (*copia)[i];
            const double l = LunghezzaMembro(e);
            const double f0 = L > 0 ? c / L : 0, f1 = L > 0 ? (c + l) / L : 0;
            e->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_PARTENZA, sigma * (A1 + (A3 - A1) * f0), partenza);
            e->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_ARRIVO, sigma * (A1 + (A3 - A1) * f1), arrivo);
            c += l;
        }
        copia->Ricalcola(0.001);
        lista.Add(copia.release());
        return 1;
    }

    // The angles whose tangent a type's offsets use.
    const bool usaA1 = (tipo >= 1 && tipo <= 2) || (tipo >= 5 && tipo <= 12);
    const bool usaA2 = (tipo >= 3 && tipo <= 4) || (tipo >= 7 && tipo <= 12);
    if ((usaA1 && !AngoloCianfrinoValido(A1)) || (usaA2 && !AngoloCianfrinoValido(A2))) {
        AfxMessageBox(TraduciTesto("Angolo di cianfrino non valido: un angolo di 90 gradi non ha offset"),
                      MB_OK | MB_ICONEXCLAMATION);
        return static_cast<int>(lista.GetSize());
    }

    const double s = sigma, t1 = TangenteGradi(A1), t2 = TangenteGradi(A2);
    const bool conT1 = std::fabs(T1) > TOLLERANZA_CIANFRINO, conT2 = std::fabs(T2) > TOLLERANZA_CIANFRINO;
    std::vector<PassataCianfrino> P;
    auto passata = [&](double O, double W, double H = 0, bool abilitata = true) {
        PassataCianfrino p;
        p.offset = O;
        p.angolo = W;
        p.laccio = H;
        p.abilitata = abilitata;
        P.push_back(p);
    };
    switch (tipo) {
    case 1: passata(0, s * A1, t1 * S); break;
    case 2: passata(-s * t1 * S, s * A1, t1 * S); break;
    case 3: passata(0, -s * A2); break;
    case 4: passata(s * t2 * S, -s * A2); break;
    case 5:
        passata(s * t1 * (S - T1), 0);
        passata(0, s * A1, t1 * S, conT1);
        break;
    case 6:
        passata(0, 0, 0, conT1);
        passata(-s * t1 * (S - T1), s * A1, t1 * (S - T1));
        break;
    case 7:
        passata(s * (t1 + t2) * T1, -s * A2);
        passata(0, s * A1);
        break;
    case 8:
        passata(s * t2 * T1, -s * A2);
        passata(-s * t1 * T1, s * A1);
        break;
    case 9:
        passata(s * t2 * S, -s * A2);
        passata(s * (t2 * (S - T1) - t1 * T1), s * A1);
        break;
    case 10:
        passata(s * (t1 * T1 + t2 * (T1 + T2)), -s * A2);
        passata(s * t1 * T1, 0, 0, conT2);
        passata(0, s * A1, 0, conT1);
        break;
    case 11:
        passata(s * t2 * (T1 + T2), -s * A2);
        passata(0, 0, 0, conT2);
        passata(-s * t1 * T1, s * A1, 0, conT1);
        break;
    case 12: {
        passata(s * t2 * S, -s * A2);
        const double O2 = s * t2 * (S - T1 - T2);
        passata(O2, 0, 0, conT2);
        passata(O2 - s * t1 * T1, s * A1, 0, conT1);
        break;
    }
    default: return 0;
    }
    if (F & 0x40) {
        if (tipo >= 5 && tipo <= 9) {
            P[1].angolo = -P[1].angolo;
            P[1].invertita = true;
        } else if (tipo >= 10 && tipo <= 12) {
            P[1].invertita = true;
            P[2].angolo = -P[2].angolo;
            P[2].invertita = true;
        }
    }

    std::vector<int> ordine;
    if (P.size() == 1) {
        ordine = {0};
    } else if (P.size() == 2) {
        ordine = FlagCianfrino::SequenzaYX(F) == 1 ? std::vector<int>{1, 0} : std::vector<int>{0, 1};
    } else {
        // The places of P1, P2 and P3 in the cutting order.
        static const int posti[6][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
        unsigned v = FlagCianfrino::SequenzaK(F);
        if (v > 5) v = 0;
        ordine.assign(3, 0);
        for (int k = 0; k < 3; ++k) ordine[posti[v][k] - 1] = k;
    }

    const double alfaMin = LeggiNumeroC(LeggiProfiloStringa("Tolleranze", "AlfaMin", "0.001")) * PI_GRECO / 180;
    CQuadrotto lastra;
    const bool conLastra = RettangoloLastra(lastra);
    const CString nomeAngolo = TraduciTesto("Angolo"), nomeOffset = TraduciTesto("Offset");
    for (int indice : ordine) {
        const PassataCianfrino& p = P[indice];
        if (!p.abilitata) continue;
        std::unique_ptr<CProfilo> fatto(std::fabs(p.offset) > TOLLERANZA_CIANFRINO && !(F & 1)
                                            ? profilo.Offset(p.offset, 0, false, false, false)
                                            : profilo.Clona());
        if (!fatto || fatto->GetSize() == 0) {
            if (fatto) fatto->EliminaEnti();
            continue;
        }
        double rho = r;
        if (modoLaccio == 1 && rho > 0) rho = r + std::fabs(p.laccio);
        if (modoLaccio != 0 && std::fabs(rho) > TOLLERANZA_CIANFRINO && (std::fabs(p.angolo) > 0.00001 || (F & 0x200)))
            fatto->AggiungiLacci(modoLaccio, rho, LA, LB, sigma, alfaMin, conLastra ? &lastra : nullptr);
        for (INT_PTR i = 0; i < fatto->GetSize(); ++i) {
            CEnte* e = (*fatto)[i];
            e->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_PARTENZA, p.angolo, nomeAngolo);
            e->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_ARRIVO, p.angolo, nomeAngolo);
            e->ImpostaAttributoReale(ATTRIBUTO_OFFSET_PASSATA, p.offset, nomeOffset);
        }
        if (p.invertita) {
            fatto->Inverti(false);
            if (!fatto->Chiuso) fatto->Verso = -1;
        } else if (!fatto->Chiuso) {
            fatto->Verso = 1;
        }
        lista.Add(fatto.release());
    }
    return static_cast<int>(lista.GetSize());
}
