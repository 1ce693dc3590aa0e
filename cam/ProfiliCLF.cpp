// The cut sequence of the ordered profiles: rapids, definitions, leads, bevels, torches, kerf.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/TabellaCianfrini.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "document/FlagCianfrino.h"
#include "entities/CArco.h"
#include "entities/CSegmento.h"
#include "geometry/DistanzaElementi.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/Annidamento.h"
#include "profiles/RecordTaglio.h"
#include "ui/DescrizioneValore.h"
#include "ui/ListaPulsanti.h"

namespace {

constexpr int MARCA_RAPIDO = -99999;
constexpr int MARCA_MARCATURA = -1000;

bool HaIntero(const CEnte* e, int id, int* valore = nullptr)
{
    int v = 0;
    if (e->LeggiAttributoIntero(id, v) < 0) return false;
    if (valore) *valore = v;
    return true;
}

int IntOppure(const CEnte* e, int id, int predefinito)
{
    int v = predefinito;
    e->LeggiAttributoIntero(id, v);
    return v;
}

double RealeOppure(const CEnte* e, int id, double predefinito)
{
    double v = predefinito;
    e->LeggiAttributoReale(id, v);
    return v;
}

// The colour index of the member as the writer sees it first: its own colour's (0 outside the
// table), an explicit index attribute over it.
int ColoreMembroCLF(CEnte* e, bool* esplicito)
{
    int c = IndiceColore16(e->Colore());
    if (c < 0 || c > 15) c = 0;
    int x = 0;
    *esplicito = HaIntero(e, -17, &x) && x >= 0 && x < 16;
    if (*esplicito) c = x;
    return c;
}

bool Estremi(CEnte* e, CPuntoXYZ& a, CPuntoXYZ& b) { return e && e->PuntoIniziale(a) && e->PuntoFinale(b); }

// The lead-in members a piece starts with: the count the lead-in commands store, or, for a lead-in
// drawn by hand in the lead-in colour, the run of that colour.
int AttacchiPezzo(CProfilo* pezzo, INT_PTR da, int entrata)
{
    int n = 0;
    if (HaIntero(pezzo->GetAt(da), -15, &n)) return std::max(n, 0);
    bool esplicito = false;
    n = 0;
    while (da + n < pezzo->GetSize() && ColoreMembroCLF(pezzo->GetAt(da + n), &esplicito) == entrata &&
           !HaIntero(pezzo->GetAt(da + n), -16))
        ++n;
    return n;
}

// The length a path's members run, whatever their recomputed state.
double LunghezzaPercorso(CProfilo& p)
{
    double l = 0;
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e) continue;
        e->Ricalcola();
        if (e->Tipo() == ENTE_SEGMENTO || e->Tipo() == ENTE_ARCO) l += std::fabs(e->geometria.lunghezza);
    }
    return l;
}

// A pass's values for one bevel angle: offset, angle correction and definition value.
struct ValoriPassata
{
    double offset = 0, correzione = 0, definizione = 0;
    bool trovato = false;
};

ValoriPassata ValoriAngolo(const std::vector<const RigaCianfrino*>& passi, double angolo, double lato)
{
    ValoriPassata v;
    const double a = std::fabs(angolo);
    for (size_t p = 0; p < passi.size(); ++p) {
        const double basso = passi[p]->angolo - 0.01;
        const double alto = p + 1 < passi.size() ? passi[p + 1]->angolo - 0.01 : passi[p]->angolo + 0.01;
        if (a < basso || a >= alto) continue;
        v.trovato = true;
        const RigaCianfrino& r = *passi[p];
        if (p + 1 < passi.size() && a > basso + 0.01) {
            const RigaCianfrino& s = *passi[p + 1];
            const double k = (a - r.angolo) / (s.angolo - r.angolo);
            const bool positivo = lato * angolo >= -0.0002;
            const double o1 = positivo ? r.k2a1 : r.k2a2, o2 = positivo ? s.k2a1 : s.k2a2;
            const double c1 = positivo ? r.a1 : -r.a2, c2 = positivo ? s.a1 : -s.a2;
            v.offset = o1 + (o2 - o1) * k;
            v.correzione = c1 + (c2 - c1) * k;
            v.definizione = r.raggio + (s.raggio - r.raggio) * k;
        } else {
            const bool positivo = lato * angolo >= -0.01;
            v.offset = positivo ? r.k2a1 : r.k2a2;
            v.correzione = positivo ? r.a1 : -r.a2;
            v.definizione = r.raggio;
        }
        v.offset *= lato;
        v.correzione *= lato;
        return v;
    }
    return v;
}

} // namespace

bool SegnalaProfiliNonTagliati(CVantrelDoc* documento, const std::vector<CEnte*>& membri, const CString& motivo,
                               int quanti)
{
    if (documento) {
        for (CEnte* e : membri) {
            CEnte* copia = e && !e->Cancellato() ? e->Clona() : nullptr;
            if (!copia) continue;
            if (documento->AggiungiProvvisorio(copia, nullptr)) copia->Evidenzia(true);
        }
        // Seen over the drawing while the message is up.
        documento->UpdateAllViews(nullptr);
    }
    CString testo;
    testo.Format("%s\n\n%s", motivo.GetString(),
                 TraduciTesto(quanti == 1 ? "Il profilo evidenziato non sar{a} tagliato."
                                          : "I profili evidenziati non saranno tagliati.")
                     .GetString());
    CRapidiAutomatici::AvanzamentoDaParte domanda(documento);
    return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDCANCEL;
}

CRapidiAutomatici::AvanzamentoDaParte::AvanzamentoDaParte(CVantrelDoc* documento)
    : DaParte(documento ? &documento->avanzamento : nullptr)
{
}

bool CRapidiAutomatici::ScriviCLFProfili(CScrittoreTesto* file, CVantrelDoc* documento, bool icone)
{
    if (!file || !documento) return false;
    offsetAttivo = false;
    const int* ruoli = Visualizzazione().indiciAttacchi;
    const int entrata = ruoli[RUOLO_ENTRATA], uscita = ruoli[RUOLO_USCITA], rapido = ruoli[RUOLO_RAPIDO],
              marcatura = ruoli[RUOLO_MARCATURA];
    // The drawing's contours, indexed the first time a profile's side has to be read from them.
    std::unique_ptr<CIndiceContorni> contorni;

    // Split by marks, on copies: the drawing's entities are never touched. The first piece of each
    // profile is remembered, so that the torch never cuts from one profile into the next.
    CArrayProfili pezzi;
    std::vector<char> inizioProfilo;
    const std::unordered_set<const CEnte*> senzaUscita(finiSenzaUscita.begin(), finiSenzaUscita.end());
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CProfilo copia;
        for (INT_PTR m = 0; m < profili[i]->GetSize(); ++m) {
            CEnte* c = profili[i]->GetAt(m)->Clona();
            if (!c) continue;
            // The cut that closes on its lead-in without a lead-out ends with one of length 0.
            if (senzaUscita.count(profili[i]->GetAt(m))) c->ImpostaAttributoIntero(-16, 0);
            copia.Add(c);
        }
        int ultimoLato = 0;
        bool latoLetto = false;
        for (INT_PTR m = 0; m < copia.GetSize(); ++m) {
            CEnte* e = copia[m];
            int gruppo = 0;
            const bool conGruppo = HaIntero(e, -57, &gruppo);
            int v = 0;
            if (HaIntero(e, -14, &v)) {
                ultimoLato = v;
                latoLetto = true;
            } else if (!conGruppo && m > 0 && HaIntero(copia[m - 1], -57) && latoLetto) {
                e->ImpostaAttributoIntero(-14, ultimoLato);
            }
            bool esplicito = false;
            const int c = ColoreMembroCLF(e, &esplicito);
            e->marca = std::abs(gruppo);
            if (c == rapido) e->marca = MARCA_RAPIDO;
            else if (c == marcatura) {
                if (m == 0) e->marca = MARCA_MARCATURA;
                else {
                    CPuntoXYZ a, b, fine;
                    const bool staccati = !copia[m - 1]->PuntoFinale(fine) || !Estremi(e, a, b) ||
                                          std::hypot(a.x - fine.x, a.y - fine.y) > tolleranza;
                    e->marca = copia[m - 1]->marca + (staccati ? 1 : 0);
                }
            }
        }
        copia.Chiuso = false;
        const INT_PTR prima = pezzi.GetSize();
        copia.DividiPerMarca(pezzi, false);
        for (INT_PTR k = prima; k < pezzi.GetSize(); ++k) inizioProfilo.push_back(k == prima ? 1 : 0);
        copia.EliminaEnti();
    }
    EliminaProfili();
    for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) profili.Add(pezzi[k]);
    profiliPropri = true;

    // A bevel named anywhere loads the table; its kerf then comes from the table alone.
    for (INT_PTR k = 0; k < profili.GetSize() && !tabellaCianfrini; ++k) {
        CString chiave;
        CEnte* primo = profili[k]->PrimoEnte();
        if (primo && primo->LeggiAttributoStringa(-60, chiave) >= 0 && !chiave.IsEmpty()) {
            tabellaCianfrini = new CTabellaCianfrini;
            tabellaCianfrini->LeggiTabellaCianfrini(0);
            chiediKerfAncora = false;
            kerf = 0;
        }
    }

    if (profili.GetSize() > 0 && !icone && chiediKerfAncora) {
        double valore = kerf;
        bool ok;
        AvanzamentoDaParte domanda(documento);
        if (chiediKerf) ok = chiediKerf(valore);
        else {
            CString etichetta;
            etichetta.Format("%s %s", TraduciTesto("Kerf").GetString(), TraduciTesto("Raggio").GetString());
            CDescrizioneValore dialogo;
            ok = dialogo.ChiediReale(etichetta, 0, &valore, "Scrittura CLF");
        }
        if (!ok) return false;
        kerf = valore;
        chiediKerfAncora = false;
    }

    int stato = 0;
    bool taglioAttivo = false, primoRapido = false, cuttingPendente = true, drawPendente = false;
    bool kerfAvvisato = false;
    CString ultimoCianfrino;
    std::vector<const RigaCianfrino*> passi;
    int modoConnessione = 0;
    double raggioConnessione = 0;
    double correzioneAngolo = 0, offsetCianfrino = 0, definizione = 0;
    bool cianfrinoAttivo = false;

    // The rapid to a piece's start waits for its first element: a piece offset by the kerf or a
    // bevel starts where its offset path does, not where it was drawn.
    bool rapidoPendente = false;
    auto scriviRapidoPendente = [&](const CPuntoXYZ& verso) {
        if (!rapidoPendente) return;
        ScriviRapido(file, verso.x, verso.y);
        rapidoPendente = false;
    };

    auto fineTaglio = [&] {
        if (!taglioAttivo) return;
        if (stato == 4) ScriviFineDefinizione(file);
        else {
            ScriviFineLavorazione(file);
            correzioneAngolo = 0;
            offsetCianfrino = 0;
            cianfrinoAttivo = false;
        }
        taglioAttivo = false;
    };

    for (INT_PTR k = 0; k < profili.GetSize(); ++k) {
        CProfilo* pezzo = profili[k];
        if (pezzo->GetSize() == 0) continue;
        correzioneAngolo = 0;

        // A piece that starts away from where the last one ended is reached by a rapid, whatever
        // the drawing holds between them.
        {
            CPuntoXYZ a, b;
            CEnte* primo = pezzo->PrimoEnte();
            bool esplicito = false;
            const bool perRapido = ColoreMembroCLF(primo, &esplicito) == rapido;
            if (primoRapido && !perRapido && Estremi(primo, a, b) &&
                (inizioProfilo[static_cast<size_t>(k)] ||
                 std::hypot(a.x - ultimoX, a.y - ultimoY) > std::max(tolleranza, 1e-6))) {
                if (taglioAttivo) {
                    fineTaglio();
                    rapidoPendente = true;
                    stato = 3;
                } else if (std::hypot(a.x - ultimoX, a.y - ultimoY) > std::max(tolleranza, 1e-6)) {
                    rapidoPendente = true;
                    stato = 3;
                }
            }
        }

        if (tabellaCianfrini && pezzo->GetSize() == 1) {
            CEnte* e = pezzo->PrimoEnte();
            bool esplicito = false;
            if (ColoreMembroCLF(e, &esplicito) == rapido) {
                fineTaglio();
                primoRapido = false;
                rapidoPendente = false;
                continue;
            }
            int gruppo = 0;
            // A mark that is not cut: a rapid waiting goes on to the next piece's start.
            if (HaIntero(e, -57, &gruppo) && gruppo != 0) {
                modoConnessione = gruppo;
                if (gruppo == 1 || gruppo == -1) raggioConnessione = e->geometria.raggio;
                continue;
            }
        }

        for (INT_PTR m = 0; m < pezzo->GetSize(); ++m) {
            CEnte* e = pezzo->GetAt(m);
            CPuntoXYZ inizio, fine;
            if (!Estremi(e, inizio, fine)) {
                stato = stato == 3 ? 3 : stato;
                continue;
            }

            // Bevel lookup, once per bevel name.
            CString nomeCianfrino;
            if (tabellaCianfrini && e->LeggiAttributoStringa(-60, nomeCianfrino) >= 0 && !nomeCianfrino.IsEmpty() &&
                nomeCianfrino != ultimoCianfrino && documento->spessoreMateriale > 0.0002) {
                ultimoCianfrino = nomeCianfrino;
                if (!CercaPassiCianfrino(nomeCianfrino, documento->spessoreMateriale, passi)) return false;
            }

            bool esplicito = false;
            int c = ColoreMembroCLF(e, &esplicito);
            int tipoAttacco = esplicito ? 1 : 0;
            double lunghezzaAttacco = 0;
            bool uscitaPendente = false;
            int valoreUscita = 0;
            if (c != marcatura) {
                if (HaIntero(e, -15)) {
                    c = entrata;
                    tipoAttacco = IntOppure(e, -18, tipoAttacco);
                    lunghezzaAttacco = RealeOppure(e, -19, 0);
                } else if (HaIntero(e, -16, &valoreUscita)) {
                    uscitaPendente = true;
                    if (valoreUscita > 0) c = uscita;
                } else if (c == entrata) {
                    // Drawn by hand in the lead-in colour: a lead-in all the same, its side written.
                    tipoAttacco = 1;
                }
            }
            const int gruppo = IntOppure(e, -57, 0);
            const bool apreDefinizione =
                c != marcatura && (c == entrata || (m == 0 && c != rapido && gruppo == 0 && HaIntero(e, -14))) &&
                stato != 1;
            if (!apreDefinizione) scriviRapidoPendente(inizio);

            if (c == marcatura) {
                if (stato != 4) {
                    stato = 4;
                    taglioAttivo = true;
                    // The start away in either direction needs the move.
                    if (!primoRapido &&
                        (std::fabs(inizio.x - ultimoX) > 0.1 || std::fabs(inizio.y - ultimoY) > 0.001)) {
                        ScriviRapido(file, inizio.x, inizio.y);
                        primoRapido = true;
                    }
                    ScriviInizioTracciatura(file, drawPendente);
                    drawPendente = false;
                    cuttingPendente = true;
                }
            } else if (c == entrata || (m == 0 && c != rapido && gruppo == 0 && HaIntero(e, -14))) {
                // As they were, for a piece left out.
                const int statoPrima = stato;
                const bool taglioPrima = taglioAttivo, drawPrima = drawPendente;
                drawPendente = true;
                if (stato != 1) {
                    stato = 1;
                    taglioAttivo = true;
                    const bool conColoreEntrata = c == entrata;
                    // The torches as the drawn member names them; written once the start is known.
                    int torce = 0;
                    if (!HaIntero(e, -10, &torce)) torce = 0;
                    const int maschera = IntOppure(e, -11, 0);
                    const double passo1 = RealeOppure(e, -12, 0), passo2 = RealeOppure(e, -13, 0);
                    const int attacchi = AttacchiPezzo(pezzo, m, entrata);
                    int latoPezzo = 0;
                    const bool conLato = HaIntero(e, -14, &latoPezzo);
                    int latoCam = 0;
                    double angolo58 = 0, angolo59 = 0;
                    const INT_PTR primoTaglio = std::min<INT_PTR>(m + attacchi, pezzo->GetSize() - 1);
                    CEnte* taglio = pezzo->GetAt(primoTaglio);
                    cianfrinoAttivo = false;
                    definizione = 0;
                    if (conLato && tabellaCianfrini) {
                        latoCam = latoPezzo > 0 ? 1 : latoPezzo < 0 ? -1 : 0;
                        angolo58 = RealeOppure(taglio, -58, 0);
                        angolo59 = RealeOppure(taglio, -59, 0);
                        const ValoriPassata v1 = ValoriAngolo(passi, angolo58, latoPezzo);
                        const ValoriPassata v2 = ValoriAngolo(passi, angolo59, latoPezzo);
                        const bool manca1 = std::fabs(angolo58) > 0.0002 && !v1.trovato;
                        const bool manca2 = std::fabs(angolo59) > 0.0002 && !v2.trovato;
                        if (manca1 || manca2) {
                            CString righe;
                            CString r;
                            if (manca1) {
                                r.Format("--> %s = %s\xB0 <--\n", TraduciTesto("Angolo di partenza").GetString(),
                                         FormattaNumero(angolo58, true).GetString());
                                righe += r;
                            }
                            if (manca2) {
                                r.Format("--> %s = %s\xB0 <--\n", TraduciTesto("Angolo di arrivo").GetString(),
                                         FormattaNumero(angolo59, true).GetString());
                                righe += r;
                            }
                            CString testo;
                            testo.Format("%s\n\n%s = %s\n\n%s\n%s",
                                         TraduciTesto("Non trovata corrispondenza nella tabella Regimi/Spessori")
                                             .GetString(),
                                         TraduciTesto("Intensit{a}").GetString(), ultimoCianfrino.GetString(), "",
                                         righe.GetString());
                            AvanzamentoDaParte domanda(documentoVisualizzazione);
                            if (AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) == IDCANCEL) return false;
                        }
                        offsetCianfrino = (v1.offset + v2.offset) / 2;
                        correzioneAngolo = (v1.correzione + v2.correzione) / 2;
                        definizione = v1.definizione;
                        cianfrinoAttivo = !passi.empty();
                    } else {
                        // The side from the geometry: where the lead-in runs against the first cut.
                        CEnte* ultimoAttacco = pezzo->GetAt(std::max<INT_PTR>(primoTaglio - 1, m));
                        CPuntoXYZ p;
                        if (ultimoAttacco->PuntoAParametro(0.9, p) || ultimoAttacco->PuntoIniziale(p)) {
                            ElementoGeometrico vicino1, vicino2;
                            double d = 0;
                            if (taglio != ultimoAttacco && !DistanzaLatoTaglio(taglio->geometria, p.x, p.y, d))
                                d = DistanzaElementi(ElementoPunto(p.x, p.y), taglio->geometria, &vicino1, &vicino2, 0,
                                                     1e-9);
                            const double soglia = std::fabs(tolleranza) / 100;
                            latoCam = d >= soglia && d < 1e299 ? 1 : d <= -soglia ? -1 : 0;
                        }
                        // A lead-in along the cut's own line tells no side: the contour's scrap side.
                        CPuntoXYZ q;
                        if (latoCam == 0 && taglio != ultimoAttacco && taglio->PuntoAParametro(0.5, q))
                        {
                            if (!contorni) contorni = std::make_unique<CIndiceContorni>(*documento, ContornoTaglio);
                            latoCam = LatoScartoTaglio(*contorni, taglio, q, 0.01);
                        }
                        angolo58 = RealeOppure(taglio, -58, 0);
                        angolo59 = RealeOppure(taglio, -59, 0);
                    }
                    const double distanzaOffset = cianfrinoAttivo ? offsetCianfrino : latoCam * kerf;
                    int flag = IntOppure(e, -51, 0);
                    if (std::fabs(angolo58) > 0.01 || std::fabs(angolo59) > 0.01) flag ^= static_cast<int>(FlagCianfrino::TangenzialeVerticali);

                    // The path offset by the kerf; the size decides, whichever side.
                    if (std::fabs(distanzaOffset) > std::fabs(tolleranza)) {
                        int r = ApplicaOffsetPezzo(pezzo, m, distanzaOffset, (flag & static_cast<int>(FlagCianfrino::SenzaCompensazione)) != 0, kerfAvvisato);
                        if (r < 0) return false;
                        if (r == OFFSET_SVANITO) {
                            // The piece's path vanishes at the kerf (a hole smaller than it).
                            const std::vector<CEnte*> membri(pezzo->GetData(), pezzo->GetData() + pezzo->GetSize());
                            if (!SegnalaProfiliNonTagliati(
                                    documentoVisualizzazione ? documentoVisualizzazione : documento, membri,
                                    TraduciTesto("Il kerf \xE8 troppo grande per questo profilo."), 1))
                                return false;
                            // Never written on its drawn line as if compensated: nothing of it is cut.
                            stato = statoPrima;
                            taglioAttivo = taglioPrima;
                            drawPendente = drawPrima;
                            break;
                        }
                        e = pezzo->GetAt(m);
                        Estremi(e, inizio, fine);
                    }
                    scriviRapidoPendente(inizio);
                    if (torce > 0) {
                        if (!primoRapido) {
                            ScriviRapido(file, inizio.x, inizio.y);
                            primoRapido = true;
                        }
                        file->Scrivi("33,NPASSOCANNELLI,%i,%i\n", torce, maschera & 1);
                        for (int t = 1; t < torce && t < 31; ++t)
                            file->Scrivi("34,NPASSOCANNELLI,%g,%g,%g,%i\n", std::max(passo1, passo2), t * passo2,
                                         t * passo1, (maschera >> t) & 1);
                    }

                    if (!primoRapido) {
                        if (icone) ScriviIconaPezzo(file, documento, pezzo, inizio);
                        ScriviRapido(file, inizio.x, inizio.y);
                        primoRapido = true;
                    }
                    const double angoloScritto = angolo58 != 0 ? angolo58 + correzioneAngolo : angolo58;
                    // A rapid that has just reached the start leaves nothing to connect.
                    const bool daCollegare = std::hypot(inizio.x - ultimoX, inizio.y - ultimoY) > 1e-9;
                    if (daCollegare && modoConnessione == 2) {
                        ScriviSegmento(file, inizio.x, inizio.y, CProfilo::PrimaClasseColore(c),
                                       CProfilo::SecondaClasseColore(c), angoloScritto, 2);
                    } else if (daCollegare && (modoConnessione == 1 || modoConnessione == -1)) {
                        ScriviConnessioneArco(file, inizio, modoConnessione, raggioConnessione, c, angoloScritto);
                    }
                    const int tipoCianfrino = IntOppure(e, -50, 0);
                    const bool automatico = (flag & static_cast<int>(FlagCianfrino::AttaccoAutomatico)) && tipoAttacco == -3 && std::fabs(angolo58) > 0.001 &&
                                            (tipoCianfrino == 5 || tipoCianfrino == 6 || tipoCianfrino == 10 ||
                                             tipoCianfrino == 11 || tipoCianfrino == 12);
                    ScriviDefinizionePezzo(file, inizio.x, inizio.y, latoCam, attacchi, cuttingPendente,
                                           conLato ? latoPezzo : 0, flag, angoloScritto,
                                           conColoreEntrata ? tipoAttacco : 0, lunghezzaAttacco,
                                           conColoreEntrata && automatico ? 1 : 0, tipoCianfrino, IntOppure(e, -54, 0),
                                           RealeOppure(e, -61, 0), RealeOppure(e, -55, 0), RealeOppure(e, -56, 0),
                                           definizione);
                    cuttingPendente = false;
                }
            } else if (c == uscita) {
                if (stato != 2) {
                    stato = 2;
                    int n = 0;
                    for (INT_PTR j = m; j < pezzo->GetSize(); ++j) {
                        bool x = false;
                        CEnte* f = pezzo->GetAt(j);
                        int v = 0;
                        const bool uscitaJ = ColoreMembroCLF(f, &x) == uscita || (HaIntero(f, -16, &v) && v > 0);
                        if (!uscitaJ) break;
                        ++n;
                    }
                    ScriviAttaccoUscita(file, n);
                }
            } else if (c == rapido) {
                fineTaglio();
                ScriviRapido(file, fine.x, fine.y);
                stato = 3;
                continue;
            } else {
                stato = 0;
            }

            // Geometry.
            double valore = 0;
            if (e->LeggiAttributoReale(-59, valore) < 0) {
                valore = stato == 0 ? ValoreNumericoIniziale(documento->testiDocumento[c]) : 0;
            }
            if (cianfrinoAttivo && stato != 2) valore += correzioneAngolo;
            const int cc = stato == 2 ? 14 : c;
            const int c1 = CProfilo::PrimaClasseColore(cc), c2 = CProfilo::SecondaClasseColore(cc);
            const GeometriaEnte& g = e->geometria;
            if (e->Tipo() == ENTE_SEGMENTO) {
                ScriviSegmento(file, g.x2, g.y2, c1, c2, valore, gruppo);
            } else if (e->Tipo() == ENTE_ARCO) {
                if (std::fabs(g.angolo1 - g.angolo2) < 1e-12 ||
                    (std::hypot(g.x1 - g.x2, g.y1 - g.y2) < 1e-9 && std::fabs(g.lunghezza) > 1e-9)) {
                    // A full turn: two records, through the point opposite the start.
                    ScriviArco(file, 2 * g.xc - g.x1, 2 * g.yc - g.y1, g.xc, g.yc, g.raggio, c1, c2, valore, gruppo);
                }
                ScriviArco(file, g.x2, g.y2, g.xc, g.yc, g.raggio, c1, c2, valore, gruppo);
            }
            if (uscitaPendente && valoreUscita <= 0 && stato != 2) {
                ScriviAttaccoUscita(file, 0);
                stato = 2;
            }
            int rotazione = 0;
            if (HaIntero(e, -63, &rotazione)) file->Scrivi("50,ROTATION,%i\n", rotazione);
        }
    }
    fineTaglio();
    ScriviFineMacro(file);
    return !file->Fallito();
}

bool CRapidiAutomatici::CercaPassiCianfrino(const CString& chiave, double spessoreDocumento,
                                            std::vector<const RigaCianfrino*>& passi)
{
    passi.clear();
    const CTabellaCianfrini& t = *tabellaCianfrini;
    const CString nonTrovata = TraduciTesto("Non trovata corrispondenza nella tabella Regimi/Spessori");
    double cercato = spessoreDocumento;
    // An earlier answer for this thickness within the run.
    if (spessoreMancante >= 0 && std::fabs(spessoreMancante - spessoreDocumento) < 1e-9 && spessoreScelto >= 0)
        cercato = spessoreScelto;
    for (int giro = 0; giro < 2; ++giro) {
        bool conChiave = false;
        double sotto = -1, sopra = -1;
        for (int i = 1; i < t.Conta(); ++i) {
            // Keys are chosen case-blind in the dialog, so they are matched the same way here.
            if (t.ChiaveCianfrino(i).CompareNoCase(chiave) != 0) continue;
            conChiave = true;
            const double s = t.righe[static_cast<size_t>(i)].spessore;
            if (std::fabs(s - cercato) <= std::fabs(tolleranza)) passi.push_back(&t.righe[static_cast<size_t>(i)]);
            else if (s < cercato && (sotto < 0 || s > sotto)) sotto = s;
            else if (s > cercato && (sopra < 0 || s < sopra)) sopra = s;
        }
        if (!conChiave) {
            CString testo;
            testo.Format("%s\n\n--> %s = %s <--", nonTrovata.GetString(), TraduciTesto("Intensit{a}").GetString(),
                         chiave.GetString());
            AvanzamentoDaParte domanda(documentoVisualizzazione);
            return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) != IDCANCEL;
        }
        if (!passi.empty()) return true;
        if (giro == 1) break;
        std::vector<double> vicini;
        if (sotto >= 0) vicini.push_back(sotto);
        if (sopra >= 0) vicini.push_back(sopra);
        CString testo;
        testo.Format("%s\n%s = %s", nonTrovata.GetString(), TraduciTesto("spessore").GetString(),
                     FormattaNumero(cercato, true).GetString());
        double scelto = -1;
        AvanzamentoDaParte domanda(documentoVisualizzazione);
        if (chiediSpessore) scelto = chiediSpessore(testo, vicini);
        else {
            CListaPulsanti lista;
            lista.m_strTitolo = "Cianfrino";
            lista.m_strMessaggio = testo;
            for (double s : vicini) lista.AggiungiPulsante(FormattaNumero(s, true), 0);
            lista.AggiungiPulsante(TraduciTesto("Annulla"), 0);
            if (lista.DoModal() == IDOK && lista.m_nScelto >= 0 && lista.m_nScelto < static_cast<int>(vicini.size()))
                scelto = vicini[static_cast<size_t>(lista.m_nScelto)];
        }
        if (scelto < 0) return false;
        spessoreMancante = spessoreDocumento;
        spessoreScelto = scelto;
        cercato = scelto;
    }
    CString testo;
    testo.Format("%s\n\n%s = %s\n\n--> %s = %s <--", nonTrovata.GetString(), TraduciTesto("Spessore").GetString(),
                 FormattaNumero(cercato, true).GetString(), TraduciTesto("Intensit{a}").GetString(),
                 chiave.GetString());
    AvanzamentoDaParte domanda(documentoVisualizzazione);
    return AfxMessageBox(testo, MB_OKCANCEL | MB_ICONSTOP) != IDCANCEL;
}

int CRapidiAutomatici::ApplicaOffsetPezzo(CProfilo* pezzo, INT_PTR da, double distanza, bool soloCopia,
                                          bool& avvisato)
{
    const int uscita = Visualizzazione().indiciAttacchi[RUOLO_USCITA];
    // The cut members lie between the lead-in and the lead-out.
    const int attacchi = AttacchiPezzo(pezzo, da, Visualizzazione().indiciAttacchi[RUOLO_ENTRATA]);
    const INT_PTR inizioTaglio = std::min<INT_PTR>(da + attacchi, pezzo->GetSize());
    INT_PTR fineTaglio = inizioTaglio;
    while (fineTaglio < pezzo->GetSize()) {
        bool x = false;
        CEnte* e = pezzo->GetAt(fineTaglio);
        int v = 0;
        if (ColoreMembroCLF(e, &x) == uscita || (HaIntero(e, -16, &v) && v > 0)) break;
        ++fineTaglio;
    }
    if (fineTaglio <= inizioTaglio) return 0;
    CProfilo parte;
    for (INT_PTR j = inizioTaglio; j < fineTaglio; ++j) parte.Add(pezzo->GetAt(j));
    parte.Ricalcola(std::max(std::fabs(tolleranza), 1e-6));

    // An element shorter than the offset cannot keep its shape.
    if (!avvisato) {
        for (INT_PTR j = 0; j < parte.GetSize(); ++j) {
            CEnte* e = parte[j];
            if (e->geometria.lunghezza >= 0.9 * std::fabs(distanza)) continue;
            avvisato = true;
            if (documentoVisualizzazione) {
                const CQuadrotto q = e->Estensione();
                documentoVisualizzazione->AggiungiProvvisorio(
                    new CSegmento(q.CentroX(), q.CentroY(), 0, q.CentroX(), q.CentroY(), 0), nullptr);
            }
            AvanzamentoDaParte domanda(documentoVisualizzazione);
            if (AfxMessageBox(TraduciTesto("Il kerf \xE8 troppo grande per questo profilo."),
                              MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
                return -1;
            break;
        }
    }
    std::unique_ptr<CProfilo> nuovo(soloCopia ? parte.Clona() : parte.Offset(distanza, 0, true, false, false));
    // A cut that runs over its own start (a corner lead-in's overrun) crosses itself: the loop the
    // offset cuts away there is the piece itself, and what is left is the overrun alone.
    if (nuovo && !soloCopia && LunghezzaPercorso(*nuovo) < 0.5 * LunghezzaPercorso(parte)) {
        std::unique_ptr<CProfilo> intero(parte.Offset(distanza, 0, false, false, false));
        if (intero && LunghezzaPercorso(*intero) > LunghezzaPercorso(*nuovo)) std::swap(nuovo, intero);
        if (intero) intero->EliminaEnti();
    }
    if (!nuovo || nuovo->GetSize() == 0) {
        if (nuovo) nuovo->EliminaEnti();
        return soloCopia ? 0 : OFFSET_SVANITO;
    }
    CPuntoXYZ inizio, fine, inizioDisegnato, fineDisegnata;
    if (!nuovo->PuntoIniziale(inizio) || !nuovo->PuntoFinale(fine) || !parte.PuntoIniziale(inizioDisegnato) ||
        !parte.PuntoFinale(fineDisegnata)) {
        nuovo->EliminaEnti();
        return 0;
    }
    for (INT_PTR j = fineTaglio - 1; j >= inizioTaglio; --j) {
        delete pezzo->GetAt(j);
        pezzo->RemoveAt(j);
    }
    INT_PTR dove = inizioTaglio;
    for (INT_PTR j = 0; j < nuovo->GetSize(); ++j) pezzo->InsertAt(dove++, nuovo->GetAt(j));
    nuovo->RemoveAll();

    // The leads go with the path, each whole, so that it meets the offset path where the drawn
    // lead met the drawn contour: its shape and its tangency are kept, and it stays as far from
    // the contour as the path. Offset sideways and trimmed instead, a lead square to the contour
    // slides along it, and a lead-out after a closed cut can only be joined back across the part.
    const Trasformazione entrataSpostata =
        TraslazioneTrasformazione(inizioDisegnato.x, inizioDisegnato.y, inizio.x, inizio.y);
    for (INT_PTR j = da; j < inizioTaglio; ++j) pezzo->GetAt(j)->Trasforma(entrataSpostata);
    const Trasformazione uscitaSpostata = TraslazioneTrasformazione(fineDisegnata.x, fineDisegnata.y, fine.x, fine.y);
    for (INT_PTR j = dove; j < pezzo->GetSize(); ++j) {
        bool x = false;
        CEnte* e = pezzo->GetAt(j);
        int v = 0;
        if (ColoreMembroCLF(e, &x) != uscita && !(HaIntero(e, -16, &v) && v > 0)) break;
        e->Trasforma(uscitaSpostata);
    }
    return 1;
}

void CRapidiAutomatici::ScriviConnessioneArco(CScrittoreTesto* file, const CPuntoXYZ& verso, int modo, double raggio,
                                              int colore, double valore)
{
    const double r = std::fabs(raggio);
    const double dx = verso.x - ultimoX, dy = verso.y - ultimoY;
    const double corda = std::hypot(dx, dy);
    if (corda < 1e-12 || r < corda / 2) {
        ScriviSegmento(file, verso.x, verso.y, CProfilo::PrimaClasseColore(colore),
                       CProfilo::SecondaClasseColore(colore), valore, 2);
        return;
    }
    // The centre on the side the mode and the radius's sign choose; a negative radius runs clockwise.
    const double h = std::sqrt(std::max(r * r - corda * corda / 4, 0.0));
    const double mx = (ultimoX + verso.x) / 2, my = (ultimoY + verso.y) / 2;
    const double nx = -dy / corda, ny = dx / corda;
    const double segno = (modo > 0 ? 1 : -1) * (raggio < 0 ? -1 : 1);
    const double cx = mx + segno * h * nx, cy = my + segno * h * ny;
    ScriviArco(file, verso.x, verso.y, cx, cy, raggio < 0 ? -r : r, CProfilo::PrimaClasseColore(colore),
               CProfilo::SecondaClasseColore(colore), valore, modo);
}

void CRapidiAutomatici::ScriviIconaPezzo(CScrittoreTesto* file, CVantrelDoc* documento, CProfilo* pezzo,
                                         const CPuntoXYZ& inizio)
{
    CString nome = documento->GetPathName();
    const int barra = std::max(nome.ReverseFind('/'), nome.ReverseFind('\\'));
    CString conEstensione = barra >= 0 ? nome.Mid(barra + 1) : nome;
    if (conEstensione.IsEmpty()) conEstensione = documento->GetTitle();
    CString breve = conEstensione;
    const int punto = breve.ReverseFind('.');
    if (punto >= 0) breve = breve.Left(punto);
    if (breve.GetLength() > 8) breve = breve.Left(4) + breve.Right(4);
    const int* ruoli = Visualizzazione().indiciAttacchi;
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR j = 0; j < pezzo->GetSize(); ++j) {
        bool x = false;
        const int c = ColoreMembroCLF(pezzo->GetAt(j), &x);
        if (c == ruoli[RUOLO_ENTRATA] || c == ruoli[RUOLO_USCITA] || c == ruoli[RUOLO_MARCATURA]) continue;
        if (primo) q = pezzo->GetAt(j)->Estensione();
        else q.Unisci(pezzo->GetAt(j)->Estensione());
        primo = false;
    }
    const CQuadrotto tutto = documento->IngombroTotale(false);
    ScriviIcona(file, breve, conEstensione, conEstensione, contatoreSottoprogrammi + 1, tutto.CentroX(),
                tutto.CentroY(), inizio.x, inizio.y, q.Larghezza(), q.Altezza());
}
