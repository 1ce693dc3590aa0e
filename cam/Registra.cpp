// The "Attacchi" commands: lead-in values, automatic rapids, the cutting program, undoing leads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "cam/CRapidiAutomatici.h"
#include "cam/Registra.h"
#include "commands/CGestoreComandi.h"
#include "commands/ServiziCornice.h"
#include "commands/RegistroComandi.h"
#include "commands/VistaComandi.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/ElementoGeometrico.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/IntersecaElementi.h"
#include "geometry/CQuadrotto.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "document/ImpostazioniGriglia.h"
#include "profiles/Annidamento.h"
#include "profiles/CProfilo.h"
#include "script/CFiguraParametrica.h"
#include "ui/DescrizioneFinestra.h"

// Leads, rapids and marking are not contours of a part.
bool ContornoTaglio(const CEnte* e)
{
    const int c = IndiceColoreCLF(e);
    const auto& indici = Visualizzazione().indiciAttacchi;
    return c != indici[RUOLO_ENTRATA] && c != indici[RUOLO_USCITA] && c != indici[RUOLO_RAPIDO] &&
           c != indici[RUOLO_MARCATURA];
}

// The side of the entity's own direction at the point (+1 left, -1 right) where the scrap lies:
// the side whose neighbourhood lies inside an even number of the drawing's contours (outside an
// outline, inside a hole); 0 when both sides are alike, as along an open contour.
int LatoScartoTaglio(CIndiceContorni& contorni, CEnte* e, const CPuntoXYZ& p, double distanza)
{
    double t = 0;
    if (!e->AngoloTangenteInPunto(p.x, p.y, t)) return 0;
    const double n = t + M_PI / 2;
    const CPuntoXYZ sinistra(p.x + distanza * std::cos(n), p.y + distanza * std::sin(n), p.z);
    const CPuntoXYZ destra(p.x - distanza * std::cos(n), p.y - distanza * std::sin(n), p.z);
    const bool materiaSinistra = contorni.Attraversamenti(sinistra) % 2 != 0;
    const bool materiaDestra = contorni.Attraversamenti(destra) % 2 != 0;
    if (materiaSinistra == materiaDestra) return 0;
    return materiaSinistra ? -1 : 1;
}

// The side as the lead-in construction takes it: it turns the side of a clockwise circle round.
int LatoCostruzioneTaglio(const CEnte* e, int lato)
{
    return e && e->Tipo() == ENTE_CERCHIO && e->geometria.raggio < 0 ? -lato : lato;
}

namespace {

CVantrelDoc* DocumentoTaglio(CGestoreComandi& g)
{
    CVistaComandi* v = g.Vista;
    if (!v && CorniceComandi().vistaAttiva) v = CorniceComandi().vistaAttiva();
    return v ? v->GetDocument() : g.Documento;
}

void RapidiTaglio(CGestoreComandi& g, bool soloCorrente)
{
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d) return;
    d->SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    const bool apri = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    {
        CRapidiAutomatici rapidi;
        if (!rapidi.Esegui(d, g.DistMin, soloCorrente ? d->livelloCorrente : nullptr) && rapidi.senzaAttacchi &&
            rapidi.profili.GetSize() == 0)
            AfxMessageBox(TraduciTesto("Nessun profilo da tagliare: ogni profilo comincia con un attacco e finisce "
                                       "con un'uscita."),
                          MB_OK | MB_ICONEXCLAMATION);
    }
    if (apri) d->annulla.Close();
    d->UpdateAllViews(nullptr);
}

// The last lead-in group that a lead-in command made on a drawing layer: its lead-in entities (the
// first carries the count, -15) and, right after them, its lead-out ones (the first carries the
// count, -16). Only those entities are taken away, never the contour; 0 when the layer has none.
int AnnullaAttacchiLivello(CVantrelDoc& d, CLivello* livello)
{
    if (!livello || livello == d.livelloAttacchi) return 0;
    CArrayEnti& enti = livello->enti;
    std::vector<INT_PTR> vivi;
    vivi.reserve(static_cast<size_t>(enti.GetSize()));
    INT_PTR marca = -1;
    int entrata = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        if (enti[i]->Cancellato()) continue;
        int valore = 0;
        if (enti[i]->LeggiAttributoIntero(-15, valore) >= 0 && valore > 0) {
            marca = static_cast<INT_PTR>(vivi.size());
            entrata = valore;
        }
        vivi.push_back(i);
    }
    if (marca < 0) return 0;
    const auto n = static_cast<INT_PTR>(vivi.size());
    INT_PTR fine = std::min(n, marca + entrata);
    int uscita = 0;
    if (fine < n && enti[vivi[static_cast<size_t>(fine)]]->LeggiAttributoIntero(-16, uscita) >= 0 && uscita > 0)
        fine = std::min(n, fine + uscita);
    const bool apri = !d.annulla.IsOpen() && d.annulla.New(&d, nullptr);
    CQuadrotto area;
    for (INT_PTR k = marca; k < fine; ++k) {
        CEnte* e = enti[vivi[static_cast<size_t>(k)]];
        if (k == marca) area = e->Estensione();
        else area.Unisci(e->Estensione());
        d.EliminaEnte(e);
    }
    if (apri) d.annulla.Close();
    d.UpdateAllViews(nullptr, 1, area);
    return static_cast<int>(fine - marca);
}

// "Annulla" (33729): the lead-in layer's last group as its own operation does; lead-ins made
// with the lead-in layer flag off lie on their profile's layer (that of the last lead placed, else
// the current one), so that layer is looked at first then, and also when the lead-in layer holds
// nothing to take away.
void AnnullaAttacchiTaglio(CGestoreComandi& g)
{
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d) return;
    // Leads lie on their profile's layer: the last one placed tells which.
    CLivello* livello = d->TrovaLivello(d->numeroLivelloUltimoAttacco);
    if (!livello) livello = d->livelloCorrente;
    if (!g.LivelloAttacchi && AnnullaAttacchiLivello(*d, livello) > 0) return;
    auto vivi = [d] {
        int n = 0;
        if (d->livelloAttacchi)
            for (INT_PTR i = 0; i < d->livelloAttacchi->enti.GetSize(); ++i)
                n += d->livelloAttacchi->enti[i]->Cancellato() ? 0 : 1;
        return n;
    };
    const int prima = vivi();
    d->AnnullaAttacchi(true);
    if (g.LivelloAttacchi && vivi() == prima) AnnullaAttacchiLivello(*d, livello);
}

// The lead-in values form of 33391-33394; false when cancelled.
bool ValoriAttacco(CGestoreComandi& g, int id)
{
    ImpostazioniAttacchi& a = g.Attacchi;
    double valori[4] = {a.Entrata, a.Uscita, a.Sovra, a.Percentuale};
    UINT etichette[4] = {61693, 61694, 61695, 62915};
    int conta = 4;
    UINT modulo = 369;
    if (id == 33392) {
        valori[3] = std::clamp(a.Angolo4, 0.0, 180.0);
        etichette[3] = 61639;
        modulo = 872;
    } else if (id == 33393) {
        conta = 3;
        modulo = 873;
    } else if (id == 33394) {
        valori[2] = a.Angolo;
        etichette[2] = 61544;
        conta = a.Laccio == 0 ? 3 : 2;
        modulo = a.Laccio == 0 ? 929 : 874;
    }
    CDescrizioneFinestra dialogo;
    if (!dialogo.ChiediConId(IDS_PARAMETRI_ATTACCO, static_cast<DWORD>(id), modulo, etichette, valori, conta))
        return false;
    a.Entrata = valori[0];
    a.Uscita = valori[1];
    if (id == 33394) {
        if (conta == 3) a.Angolo = valori[2];
    } else {
        a.Sovra = valori[2];
        if (id == 33392) a.Angolo4 = std::clamp(valori[3], 0.0, 180.0);
        else if (id == 33391) a.Percentuale = std::clamp(valori[3], 0.0, 100.0);
    }
    if (!g.LivelloAttacchi) {
        const double m = g.DistMin;
        if (std::fabs(a.Entrata) < m) a.Entrata = 4 * m;
        if (std::fabs(a.Uscita) < m) a.Uscita = 4 * m;
        if (id != 33394 && a.Sovra < m) a.Sovra = 2 * m;
    }
    return true;
}

// "Rapidi": with a lead-in layer in use, the rapid starts where its last entity ends.
void AvviaRapidiTaglio(CGestoreComandi& g)
{
    g.AggiungiPasso(PASSO_PUNTO).AggiungiPasso(PASSO_PUNTO);
    CVantrelDoc* d = DocumentoTaglio(g);
    if (!d || !d->livelloAttacchi || !g.LivelloAttacchi) return;
    const CArrayEnti& enti = d->livelloAttacchi->enti;
    for (INT_PTR i = enti.GetSize() - 1; i >= 0; --i) {
        CPuntoXYZ fine;
        if (enti[i]->Cancellato() || !enti[i]->PuntoFinale(fine)) continue;
        g.PuntiPasso[g.PassoIniziale] = fine;
        g.IndicePasso = g.PassoIniziale - 1;
        // A step counts as given: the clicks go to this drawing.
        g.Documento = d;
        return;
    }
}

// The rapid added on the lead-in layer; it leads to the cut after the lead-in groups drawn so far.
void EseguiRapidiTaglio(CGestoreComandi& g, CVistaComandi* v)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    if (d && d->CreaRapido(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[g.PassoIniziale - 1]))
        g.IndiceTaglio = d->AnnullaAttacchi(false) + 1;
    else
        Beep(500, 100);
    g.IndicePasso = g.PassoIniziale;
}

bool ValoriMicrogiunzione(CGestoreComandi& g)
{
    ImpostazioniAttacchi& a = g.Attacchi;
    double valori[3] = {a.Larghezza, a.DisUscita, a.DisAttacco};
    const CString etichette[3] = {TraduciTesto("Larghezza microgiunzione"), TraduciTesto("Distanza di uscita (L1)"),
                                  TraduciTesto("Distanza di attacco (L2)")};
    CDescrizioneFinestra dialogo;
    if (!dialogo.Chiedi(TraduciTesto("Microgiunzioni"), 33937, 983, etichette, valori, 3)) return false;
    a.Larghezza = valori[0];
    a.DisUscita = valori[1];
    a.DisAttacco = valori[2];
    return true;
}

// The pieces of the micro-joint at the free point; false when it does not fit there.
bool PezziMicrogiunzione(CGestoreComandi& g, CVantrelDoc* d, CArrayEnti* anteprima)
{
    const ImpostazioniAttacchi& a = g.Attacchi;
    return d && d->CreaMicrogiunzione(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[g.PassoIniziale - 1], a.Larghezza,
                                      a.DisUscita, a.DisAttacco, g.DistMin, anteprima);
}

// The drawing's entity of a sequence profile's copy, running the copy's way (replaced by a
// turned clone when it ran the other way); none when it is gone.
CEnte* OriginaleOrientatoTaglio(CGestoreComandi& g, CVantrelDoc* d, CEnte* copia)
{
    if (!copia || g.IndiceProfilo < 0 || g.IndiceProfilo >= static_cast<int>(g.OriginaliSequenza.size())) return nullptr;
    // A circle has no start to compare: it is the drawing's circle of the same centre and radius,
    // as it is (the lead-in splits it).
    if (copia->Tipo() == ENTE_CERCHIO) {
        const double tolleranza = 10 * g.DistMin + 1e-6;
        for (CEnte* e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)])
            if (!e->Cancellato() && e->Tipo() == ENTE_CERCHIO &&
                std::hypot(e->geometria.xc - copia->geometria.xc, e->geometria.yc - copia->geometria.yc) <= tolleranza &&
                std::fabs(std::fabs(e->geometria.raggio) - std::fabs(copia->geometria.raggio)) <= tolleranza)
                return e;
        return nullptr;
    }
    CPuntoXYZ inizio, medio;
    if (!copia->PuntoIniziale(inizio) || !copia->PuntoAParametro(0.5, medio)) return nullptr;
    CEnte* migliore = nullptr;
    double distanza = 0;
    for (CEnte* e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)]) {
        if (e->Cancellato() || e->Tipo() != copia->Tipo()) continue;
        CPuntoXYZ m;
        if (!e->PuntoAParametro(0.5, m)) continue;
        const double dd = m.DistanzaPiana(medio);
        if (!migliore || dd < distanza) {
            migliore = e;
            distanza = dd;
        }
    }
    if (!migliore || distanza > 10 * g.DistMin + 1e-6) return nullptr;
    CPuntoXYZ suo;
    if (!migliore->PuntoIniziale(suo) || suo.DistanzaPiana(inizio) <= 10 * g.DistMin + 1e-6 ||
        migliore->Tipo() == ENTE_CERCHIO)
        return migliore;
    CEnte* girato = migliore->Clona();
    if (!girato) return nullptr;
    girato->Inverti();
    CArrayEnti lista;
    lista.Add(girato);
    if (d->SostituisciConLista(&lista, migliore, true) != 1) return nullptr;
    for (CEnte*& e : g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)])
        if (e == migliore) e = girato;
    return girato;
}

// Whether the trial's leads lie in the scrap: they cross and touch no contour of the drawing but
// where they join the cut, and where they start and end is scrap (inside an even number of
// contours) when the contour has a scrap side at the point.
bool AttacchiNelloScartoTaglio(CIndiceContorni& contorni, const CArrayEnti& attacchi, const CPuntoXYZ giunti[2],
                               const CPuntoXYZ& inizio, const CPuntoXYZ& fine, bool latoScarto, double tolleranza)
{
    if (attacchi.GetSize() == 0) return true;
    CQuadrotto area = attacchi[0]->Estensione();
    for (INT_PTR i = 1; i < attacchi.GetSize(); ++i) area.Unisci(attacchi[i]->Estensione());
    auto giunto = [&](double x, double y) {
        return std::hypot(x - giunti[0].x, y - giunti[0].y) <= tolleranza ||
               std::hypot(x - giunti[1].x, y - giunti[1].y) <= tolleranza;
    };
    bool fuori = false;
    contorni.PerOgniVicino(area, tolleranza, [&](CEnte* e) {
        if (fuori || !e->Estensione().Interseca(area, tolleranza)) return;
        for (INT_PTR k = 0; k < attacchi.GetSize() && !fuori; ++k) {
            // Two crossings at most: asked from either end of the lead (no sweep passes half a
            // turn) the one that is not the join comes out.
            CPuntoXYZ estremi[3];
            if (!attacchi[k]->PuntoIniziale(estremi[0]) || !attacchi[k]->PuntoFinale(estremi[1]) ||
                !attacchi[k]->PuntoAParametro(0.5, estremi[2])) {
                fuori = true;
                return;
            }
            for (const CPuntoXYZ& r : estremi) {
                double x = r.x, y = r.y;
                if (x == 0 && y == 0) x = 1e-9; // (0, 0) would ask for no reference point
                if (IntersecaElementi(&x, &y, attacchi[k]->geometria, e->geometria, 1, TOLLERANZA_GEOMETRICA) !=
                        INTERSEZIONE_NESSUNA &&
                    !giunto(x, y)) {
                    fuori = true;
                    return;
                }
            }
        }
    });
    if (fuori) return false;
    if (!latoScarto) return true;
    // A lead of length 0 starts (or ends) on the cut: nothing of it lies off the contour.
    for (const CPuntoXYZ& p : {inizio, fine})
        if (!giunto(p.x, p.y) && contorni.Attraversamenti(p) % 2 != 0) return false;
    return true;
}

} // namespace

int PosaAttaccoNelloScarto(CIndiceContorni& contorni, CEnte* primo, CEnte* secondo, CPuntoXYZ punto, int id,
                           const ValoriAttaccoTaglio& a, int lato, double distanzaMinima,
                           const std::function<std::vector<CEnte*>()>& profilo, CPuntoXYZ* fineUscita)
{
    CVantrelDoc& d = contorni.Documento();
    CEnte* ente = secondo ? secondo : primo;
    CPuntoXYZ inizio, fine;
    {
        CArrayEnti prova;
        CPuntoXYZ giunti[2] = {punto, punto};
        const bool fatta = d.CreaAttacco(primo, secondo, punto, id, a.entrata, a.percentuale, a.uscita, a.sovra,
                                         a.torce, a.maschera, a.passoX, a.passoY, secondo != nullptr, lato, false,
                                         &inizio, &fine, &prova, giunti);
        // The side the contour has at the point: a scrap side, or none along an open contour.
        const bool dentro =
            fatta &&
            AttacchiNelloScartoTaglio(contorni, prova, giunti, inizio, fine,
                                      LatoScartoTaglio(contorni, ente, punto, std::max(0.01, 10 * distanzaMinima)) != 0,
                                      std::max(0.001, 10 * distanzaMinima));
        // The trial's pieces are the caller's to free, whether the trial was made or not.
        for (INT_PTR i = 0; i < prova.GetSize(); ++i) delete prova[i];
        if (!fatta) return 0;
        if (!dentro) {
            for (CEnte* e : profilo())
                if (!e->Cancellato()) e->Evidenzia(true);
            d.UpdateAllViews(nullptr);
            CString testo;
            testo.Format(TraduciTesto("L'attacco del profilo evidenziato (punto X %s Y %s) non sta nello sfrido: "
                                      "con L1 %s e L2 %s attraverserebbe il pezzo o uscirebbe dal foro. Il profilo "
                                      "resta senza attacco; ridurre L1 e L2 e riprovare.")
                             .GetString(),
                         FormattaNumero(punto.x, true).GetString(), FormattaNumero(punto.y, true).GetString(),
                         FormattaNumero(a.entrata, true).GetString(), FormattaNumero(a.uscita, true).GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
            return ATTACCO_FUORI_SCARTO;
        }
    }
    if (!d.CreaAttacco(primo, secondo, punto, id, a.entrata, a.percentuale, a.uscita, a.sovra, a.torce, a.maschera,
                       a.passoX, a.passoY, secondo != nullptr, lato, a.evidenzia, &inizio, &fine))
        return 0;
    if (fineUscita) *fineUscita = fine;
    return ATTACCO_POSATO;
}

std::vector<CEnte*> MembriProfiloTaglio(CVantrelDoc& d, CEnte* ente, const CPuntoXYZ& punto, double distanzaMinima)
{
    CProfilo catena;
    std::vector<CEnte*> membri;
    if (d.CostruisciProfilo(ente, &punto, nullptr, catena, distanzaMinima, -1, false, false, 0, false, true))
        for (INT_PTR i = 0; i < catena.GetSize(); ++i) membri.push_back(catena.GetAt(i));
    if (membri.empty()) membri.push_back(ente);
    return membri;
}

namespace {

// The lead-in and lead-out of the command at the point of the entity (or on the corner where the
// previous one ends), with the engine's values; the end of the lead-out starts the next rapid.
int PosaAttaccoTaglio(CGestoreComandi& g, CIndiceContorni& contorni, int id, CEnte* ente, CEnte* precedente,
                      CPuntoXYZ punto, int lato, const std::function<std::vector<CEnte*>()>& profilo)
{
    const ImpostazioniAttacchi& a = g.Attacchi;
    const ValoriAttaccoTaglio valori{a.Entrata, a.Percentuale, a.Uscita, a.Sovra, a.Multi, g.TesteAbilitate, a.PassoX,
                                     a.PassoY};
    CPuntoXYZ fine;
    const int esito = PosaAttaccoNelloScarto(contorni, precedente ? precedente : ente, precedente ? ente : nullptr,
                                             punto, id, valori, lato, g.DistMin, profilo, &fine);
    if (esito == ATTACCO_POSATO) g.PuntoPartenza = fine;
    return esito;
}

// The member, the point and the corner flag of the sequence's current position.
bool PosizioneSequenzaTaglio(CGestoreComandi& g, CProfilo*& profilo, int& membro, CPuntoXYZ& punto, bool& spigolo)
{
    if (!g.SequenzaProfili || g.ProfiliSequenza.empty() || g.IndiceProfilo < 0 ||
        g.IndiceProfilo >= static_cast<int>(g.ProfiliSequenza.size()))
        return false;
    profilo = g.ProfiliSequenza[static_cast<size_t>(g.IndiceProfilo)];
    const int n = static_cast<int>(profilo->GetSize());
    if (n == 0 || g.DivisioniAttacco <= 0) return false;
    membro = std::clamp(g.ElementoAttacco, 0, n - 1);
    int posizione = std::clamp(g.PosizioneAttacco, 0, g.DivisioniAttacco);
    spigolo = posizione == 0 || posizione == g.DivisioniAttacco;
    if (posizione == g.DivisioniAttacco) {
        membro = (membro + 1) % n;
        posizione = 0;
    }
    return profilo->GetAt(membro)->PuntoAParametro(static_cast<double>(posizione) / g.DivisioniAttacco, punto);
}

// The key action with the sequence: the lead-in at the current position, then the next profile.
void TastoAttaccoTaglio(CGestoreComandi& g, CVistaComandi* v, int id)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    CProfilo* profilo = nullptr;
    int membro = 0;
    CPuntoXYZ punto;
    bool spigolo = false;
    if (!d || !PosizioneSequenzaTaglio(g, profilo, membro, punto, spigolo)) return;
    g.AttaccoSuSpigolo = spigolo;
    g.DisegnaAnteprima(nullptr, true, true);
    const bool apri = !d->annulla.IsOpen() && d->annulla.New(d, nullptr);
    CEnte* ente = OriginaleOrientatoTaglio(g, d, profilo->GetAt(membro));
    CEnte* precedente = nullptr;
    const int n = static_cast<int>(profilo->GetSize());
    // A corner needs the member ending there: the previous one, round a closed profile.
    if (spigolo && ente && (membro > 0 || profilo->Chiuso) && n > 1)
        precedente = OriginaleOrientatoTaglio(g, d, profilo->GetAt((membro + n - 1) % n));
    // The engine's side runs against the profile's copy; a drawing's circle keeps its own way,
    // and the construction reads a circle's side against the counter-clockwise way.
    int lato = g.LatoAttacco;
    if (ente && ente->Tipo() == ENTE_CERCHIO && profilo->GetAt(membro)->geometria.raggio < 0) lato = -lato;
    int esito = 0;
    if (ente) {
        CIndiceContorni contorni(*d, ContornoTaglio);
        esito = PosaAttaccoTaglio(g, contorni, id, ente, precedente, punto, lato,
                                  [&g] { return g.OriginaliSequenza[static_cast<size_t>(g.IndiceProfilo)]; });
    }
    if (apri) d->annulla.Close();
    if (esito == 0) {
        Beep(500, 100);
        g.DisegnaAnteprima(v, true, true);
        return;
    }
    // The profile is done (led in, or its leads did not fit and that was said): out of the
    // sequence, the one now at its place becomes current.
    const size_t i = static_cast<size_t>(g.IndiceProfilo);
    for (INT_PTR j = 0; j < profilo->GetSize(); ++j) delete profilo->GetAt(j);
    delete profilo;
    g.ProfiliSequenza.erase(g.ProfiliSequenza.begin() + static_cast<std::ptrdiff_t>(i));
    g.OriginaliSequenza.erase(g.OriginaliSequenza.begin() + static_cast<std::ptrdiff_t>(i));
    if (g.ProfiloSuccessivo(0)) g.DisegnaAnteprima(v, true, true);
}

// A pick without the sequence: the lead-in where the entity was picked, on the engine's side.
void EseguiAttaccoTaglio(CGestoreComandi& g, CVistaComandi* v, int id)
{
    CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
    CEnte* ente = g.EntiPasso[g.PassoIniziale];
    g.IndicePasso = g.PassoIniziale;
    if (!d || !ente) return;
    ElementoGeometrico piede = ElementoPunto(g.PuntiPasso[g.PassoIniziale].x, g.PuntiPasso[g.PassoIniziale].y);
    ProiettaPuntoDentroElemento(&piede, ente->geometria);
    const CPuntoXYZ punto(piede.xc, piede.yc, 0);
    // The picked contour's scrap side, whatever way it was drawn; the engine's side on an open one.
    CIndiceContorni contorni(*d, ContornoTaglio);
    int lato = LatoScartoTaglio(contorni, ente, punto, std::max(0.01, 10 * g.DistMin));
    lato = lato != 0 ? LatoCostruzioneTaglio(ente, lato) : (g.LatoAttacco == 0 ? 1 : g.LatoAttacco);
    // The picked profile, highlighted when its leads do not fit (chaining may turn its members).
    auto profilo = [&] { return MembriProfiloTaglio(*d, ente, punto, g.DistMin); };
    if (PosaAttaccoTaglio(g, contorni, id, ente, nullptr, punto, lato, profilo) == 0) Beep(500, 100);
}

// A script's lead-in as the lead-in commands place it: on the scrap side of the contour (the
// script's own side along an open one), refused when it does not fit there.
bool PosaAttaccoFiguraTaglio(CVantrelDoc& d, CEnte* ente, const CPuntoXYZ& punto, int id, double entrata,
                             double percentuale, double uscita, double sovra, bool evidenzia)
{
    constexpr double distanzaMinima = 0.001;
    CIndiceContorni contorni(d, ContornoTaglio);
    const int scarto = LatoScartoTaglio(contorni, ente, punto, 0.01);
    const int lato = scarto != 0 ? LatoCostruzioneTaglio(ente, scarto) : 1;
    ValoriAttaccoTaglio valori{entrata, percentuale, uscita, sovra};
    valori.evidenzia = evidenzia;
    return PosaAttaccoNelloScarto(contorni, ente, nullptr, punto, id, valori, lato, distanzaMinima,
                                  [&] { return MembriProfiloTaglio(d, ente, punto, distanzaMinima); },
                                  nullptr) != ATTACCO_FUORI_SCARTO;
}

} // namespace

void RegistraTaglio()
{
    CFiguraParametrica::PosaAttacco() = PosaAttaccoFiguraTaglio;
    CVantrelDoc::profiliProgramma = ProfiliDelProgramma;

    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) { RapidiTaglio(g, false); };
    c.immediato = true;
    RegistraComando(33397, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) { RapidiTaglio(g, true); };
    c.immediato = true;
    RegistraComando(33398, c);

    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        CVantrelDoc* d = DocumentoTaglio(g);
        if (!d) return;
        {
            CRapidiAutomatici rapidi;
            rapidi.ScriviCLF(d, g.DistMin, 1, 0);
        }
        d->ImpostaModificaSistema(false);
    };
    c.immediato = true;
    RegistraComando(33399, c);

    c = ComportamentoComando();
    c.avvia = AnnullaAttacchiTaglio;
    c.immediato = true;
    RegistraComando(33729, c);

    // "Multicannelli": the grooves and their pitches; the frame shows that many lead-in buttons.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi& g) {
        ImpostazioniAttacchi& a = g.Attacchi;
        double valori[3] = {static_cast<double>(a.Multi), a.PassoX, a.PassoY};
        const CString etichette[3] = {TraduciTesto("Numero"), TraduciTesto("Passo (X)"), TraduciTesto("Passo (Y)")};
        CDescrizioneFinestra dialogo;
        if (!dialogo.Chiedi(TraduciTesto("Multicannelli"), 33731, 875, etichette, valori, 3)) return;
        a.Multi = std::clamp(Arrotonda(valori[0]), 0, 6);
        a.PassoX = valori[1];
        a.PassoY = valori[2];
        if (CorniceComandi().aggiornaPulsantiAttacchi) CorniceComandi().aggiornaPulsantiAttacchi();
    };
    c.immediato = true;
    RegistraComando(33731, c);

    // "Annulla tutti i tagli" does nothing in this program.
    c = ComportamentoComando();
    c.avvia = [](CGestoreComandi&) {};
    c.immediato = true;
    RegistraComando(33730, c);

    // "Rapidi": a rapid move between two points, added on the lead-in layer; the command repeats.
    c = ComportamentoComando();
    c.avvia = AvviaRapidiTaglio;
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i == g.PassoIniziale - 1 && disegna) v->DisegnaLineaXor(g.PuntiPasso[g.PassoIniziale], g.PuntiPasso[i], 0);
    };
    c.esegui = EseguiRapidiTaglio;
    RegistraComando(33401, c);

    // "Microgiunzione": the cut picked on the lead-in layer, then where its gap goes.
    c = ComportamentoComando();
    c.chiediValori = ValoriMicrogiunzione;
    c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | 0x6).AggiungiPasso(PASSO_PUNTO_LIBERO); };
    c.passoDato = [](CGestoreComandi& g, CVistaComandi* v) {
        CVantrelDoc* d = v ? v->GetDocument() : DocumentoTaglio(g);
        CProfilo taglio;
        if (d && d->CercaAttaccoVicino(g.PuntiPasso[g.PassoIniziale], taglio) && taglio.GetSize() > 0) return;
        Beep(500, 100);
        g.IndicePasso = g.PassoIniziale;
    };
    c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int i, bool disegna) {
        if (i != g.PassoIniziale - 1 || !disegna || !v) return;
        CArrayEnti pezzi;
        if (!PezziMicrogiunzione(g, v->GetDocument(), &pezzi)) return;
        v->EvidenziaEnte(pezzi[1], 0);
        v->EvidenziaEnte(pezzi[2], 0);
        // The other grooves' torches make the same gap at their pitch (those switched on).
        const ImpostazioniAttacchi& a = g.Attacchi;
        for (int t = 1; t < a.Multi && t < 31; ++t) {
            if (!((g.TesteAbilitate >> t) & 1)) continue;
            const Trasformazione sposta = TraslazioneTrasformazione(0, 0, t * a.PassoX, t * a.PassoY);
            for (int k = 1; k <= 2; ++k) {
                std::unique_ptr<CEnte> copia(pezzi[k]->Clona());
                if (!copia || !copia->Trasforma(sposta)) continue;
                v->EvidenziaEnte(copia.get(), 0);
            }
        }
        for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) delete pezzi[k];
    };
    c.esegui = [](CGestoreComandi& g, CVistaComandi* v) {
        if (!PezziMicrogiunzione(g, v ? v->GetDocument() : DocumentoTaglio(g), nullptr)) Beep(500, 100);
        g.IndicePasso = g.PassoIniziale;
    };
    RegistraComando(33937, c);

    // The lead-in values: after OK the command is current without steps of its own (the view's
    // lead-in placement and the profile sequence take the clicks); 33394 only stores them.
    c = ComportamentoComando();
    c.chiediValori = [](CGestoreComandi& g) { return ValoriAttacco(g, 33394); };
    c.avvia = [](CGestoreComandi&) {};
    RegistraComando(33394, c);
    // 33391-33393 then place lead-ins: a pick on a segment, arc or circle; with the profile
    // sequence (Ctrl) the key End places one at the position the arrows chose, Tab changes profile.
    for (int id : {33391, 33392, 33393}) {
        c = ComportamentoComando();
        c.chiediValori = [id](CGestoreComandi& g) { return ValoriAttacco(g, id); };
        c.avvia = [](CGestoreComandi& g) { g.AggiungiPasso(PASSO_ENTE | 0xE); };
        c.esegui = [id](CGestoreComandi& g, CVistaComandi* v) { EseguiAttaccoTaglio(g, v, id); };
        c.tasto = [id](CGestoreComandi& g, CVistaComandi* v) { TastoAttaccoTaglio(g, v, id); };
        c.anteprima = [](CGestoreComandi& g, CVistaComandi* v, int, bool disegna) {
            CProfilo* profilo = nullptr;
            int membro = 0;
            CPuntoXYZ punto;
            bool spigolo = false;
            if (!disegna || !v || !PosizioneSequenzaTaglio(g, profilo, membro, punto, spigolo)) return;
            v->EvidenziaEnte(profilo->GetAt(membro), 0);
            double direzione = 0;
            if (!profilo->GetAt(membro)->AngoloTangenteInPunto(punto.x, punto.y, direzione)) return;
            const double n = direzione + (g.LatoAttacco < 0 ? -1 : 1) * M_PI / 2;
            const double l = g.Attacchi.Entrata > 0 ? g.Attacchi.Entrata : 1;
            v->DisegnaFrecciaXor(CPuntoXYZ(punto.x + l * std::cos(n), punto.y + l * std::sin(n), punto.z), punto);
        };
        RegistraComando(id, c);
    }
}
