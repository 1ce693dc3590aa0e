// The drawing to engrave and the working profile: gathered from the document's layers (the other
// layers hidden while one is chained, and shown again on every way out) or read from a ".res" file.
#include "engraving/DisegnoIncisione.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CEnte.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/LettoreTesto.h"

namespace {
constexpr int LIVELLO_ATTACCHI_DISEGNO_INCISIONE = -5;
constexpr int CODICE_POLILINEA_RES = -1002;
constexpr double TOLLERANZA_PROFILI_INCISIONE = 0.001;
constexpr UINT IDS_LIVELLI_UGUALI_INCISIONE = 62868;
constexpr UINT IDS_NESSUN_PROFILO_INCISIONE = 62866;
constexpr UINT IDS_MANCA_PUNTO_LAVORO = 62788;
constexpr UINT IDS_TROPPI_PROFILI_LAVORO = 62904;
constexpr UINT IDS_MANCA_PROFILO_LAVORO = 62905;
constexpr UINT IDS_PROFILO_CHIUSO_LAVORO = 62902;
constexpr UINT IDS_PROFILO_APERTO_LAVORO = 62903;
constexpr UINT IDS_DISEGNO_ESTERNO_LAVORO = 62900;

// The vector owns its profiles. It is emptied along with them so that no pointer to a deleted
// profile is left behind.
void EliminaProfiliIncisione(std::vector<CProfilo*>& v)
{
    for (CProfilo* p : v) delete p;
    v.clear();
}

// True for a profile whose single member is a point. Among the candidates this tells a work point
// from a work profile. Null and empty profiles give false.
bool SoloPunto(const CProfilo* p)
{
    return p && p->GetSize() == 1 && p->GetAt(0) && p->GetAt(0)->Tipo() == ENTE_PUNTO;
}

// One highlighted member is enough for the whole profile to count as selected.
bool HaSelezionati(const CProfilo& p)
{
    for (INT_PTR i = 0; i < p.GetSize(); ++i)
        if (p.GetAt(i) && p.GetAt(i)->Evidenziato()) return true;
    return false;
}

// The first box is copied, not merged: merging it into a default rectangle would stretch the
// result to that rectangle's own coordinates. iniziato has to be false before the first call.
void UnisciIngombro(CQuadrotto& r, bool& iniziato, const CQuadrotto& q)
{
    if (!iniziato) {
        r = q;
        iniziato = true;
        return;
    }
    r.xmin = std::min(r.xmin, q.xmin);
    r.ymin = std::min(r.ymin, q.ymin);
    r.xmax = std::max(r.xmax, q.xmax);
    r.ymax = std::max(r.ymax, q.ymax);
}

// The other layers hidden while one layer is chained; their flags come back when it goes.
class NascondiAltriLivelliIncisione
{
public:
    NascondiAltriLivelliIncisione(CVantrelDoc& doc, const CLivello* tenuto)
    {
        for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
            CLivello* altro = doc.livelli[l];
            // A layer whose flags are all 0 has nothing to hide and nothing to restore.
            if (altro == tenuto || altro->flag == 0) continue;
            // The whole flag word is saved before two of its bits are cleared, so the other bits
            // also return to what they were.
            m_salvati.push_back({altro, altro->flag});
            altro->flag &= static_cast<WORD>(~(LIVELLO_VISIBILE | LIVELLO_SELEZIONABILE));
        }
    }
    ~NascondiAltriLivelliIncisione()
    {
        for (const auto& s : m_salvati) s.livello->flag = s.flag;
    }
    // A copy would restore the flags a second time, perhaps after they had been changed again.
    NascondiAltriLivelliIncisione(const NascondiAltriLivelliIncisione&) = delete;
    NascondiAltriLivelliIncisione& operator=(const NascondiAltriLivelliIncisione&) = delete;

private:
    struct Salvato
    {
        CLivello* livello;
        WORD flag;
    };
    std::vector<Salvato> m_salvati;
};

// Needs three reals and an integer, as in "1.5 2 0 -1002". A line with fewer fields or with words
// gives false and leaves p and codice untouched.
bool LeggiRigaRes(const CString& riga, CPuntoXYZ& p, int& codice)
{
    double x = 0, y = 0, z = 0;
    int c = 0;
    if (std::sscanf(riga.GetString(), "%lf %lf %lf %i", &x, &y, &z, &c) != 4) return false;
    p = CPuntoXYZ(x, y, z);
    codice = c;
    return true;
}
} // namespace

int LeggiFileRes(const char* percorso, std::vector<PolilineaRes>& polilinee,
                 const std::function<bool(int percento)>& avanzamento)
{
    polilinee.clear();
    CLettoreTesto file;
    if (!percorso || !file.Apri(percorso)) return 0;
    // The reader's own stream is measured, so it has to be rewound before the first line is read;
    // otherwise reading would begin at the end of the file.
    std::FILE* f = file.File();
    long lunghezza = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) lunghezza = std::ftell(f);
    std::rewind(f);
    int percento = 0;
    bool inPolilinea = false;
    CString riga;
    while (file.LeggiRiga(riga)) {
        CPuntoXYZ p;
        int codice = 0;
        if (LeggiRigaRes(riga, p, codice)) {
            // Consecutive points with this code form one polyline. Another code closes it and its
            // point is not kept: the codes -1002, -1002, 5, -1002 give polylines of two points and
            // one. A line that does not parse changes nothing, so the polyline goes on after it.
            if (codice == CODICE_POLILINEA_RES) {
                if (!inPolilinea) polilinee.emplace_back();
                inPolilinea = true;
                polilinee.back().push_back(p);
            } else {
                inPolilinea = false;
            }
        }
        if (avanzamento && lunghezza > 0) {
            const long pos = std::ftell(f);
            // The 1 added to the length avoids a division by a tiny number and keeps the figure
            // just short of the end: 25600 bytes are 100 units, and the last line gives 100 * 100
            // / 101, rounded to 99. The callback is called only when the whole percentage grows.
            const int ora = static_cast<int>(std::lround((pos / 256.0) * 100.0 / (lunghezza / 256.0 + 1)));
            if (ora > percento) {
                percento = ora;
                // The callback asked to stop. The polylines read so far stay in the vector, and
                // the caller has to discard them. The other results are 0 for a file that could
                // not be opened and 1 for one read to its end.
                if (!avanzamento(percento)) return -2;
            }
        }
    }
    return 1;
}

// The profiles go first and m_propri after them, because the profiles hold pointers to the
// entities kept there. profiloLavoro points at a profile owned by candidati, so it is only set to
// null: deleting it too would free it twice.
void CDisegnoIncisione::Libera()
{
    EliminaProfiliIncisione(disegno);
    EliminaProfiliIncisione(accantonati);
    EliminaProfiliIncisione(candidati);
    profiloLavoro = nullptr;
    m_propri.clear();
    puntiLavoro.clear();
    ingombroDisegno = CQuadrotto();
    ingombroLavoro = CQuadrotto();
    foriTrovati = false;
    ultimoErrore.Empty();
    idErrore = 0;
}

void CDisegnoIncisione::Errore(UINT id)
{
    idErrore = id;
    ultimoErrore = TraduciStringa(id);
}

// Puts the entity in m_propri, which keeps it until Libera, and returns it so that it can go into
// a profile in the same expression.
CEnte* CDisegnoIncisione::Proprio(CEnte* e)
{
    m_propri.emplace_back(e);
    return e;
}

void CDisegnoIncisione::MembriPropri(CProfilo& p)
{
    // Turned, chained and closed for the wizard: the drawing's own entities stay as drawn.
    std::unordered_map<CEnte*, CEnte*> cloni;
    // The map gives one clone per entity: a member that appears twice in the profile appears twice
    // as the same clone.
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CEnte* e = p.GetAt(i);
        if (!e) continue;
        CEnte*& c = cloni[e];
        if (!c) c = e->Clona();
        if (c) p.SetAt(i, Proprio(c));
    }
}

// A horizontal segment at y = 0 stands in for a chosen work profile. It overhangs the drawing at
// both ends by a tenth of the larger side: for x from 0 to 200 and y from 0 to 50 the margin is 20
// and the segment runs from -20 to 220. An empty drawing or an inverted box gives no profile.
bool CDisegnoIncisione::CreaProfiloRettilineo()
{
    const CQuadrotto& q = ingombroDisegno;
    if (!(q.xmax >= q.xmin) || !(q.ymax >= q.ymin) || disegno.empty()) return false;
    const double margine = std::max(q.xmax - q.xmin, q.ymax - q.ymin) / 10;
    CEnte* s = Proprio(new CSegmento(CPuntoXYZ(q.xmin - margine, 0, 0), CPuntoXYZ(q.xmax + margine, 0, 0)));
    s->ImpostaColore(static_cast<COLORREF>(LeggiProfiloIntero("Composti", "Colore2", 255)));
    auto* p = new CProfilo;
    p->Add(s);
    p->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
    // candidati owns the new profile, so Libera deletes it with the others; profiloLavoro only
    // points at it.
    candidati.push_back(p);
    profiloLavoro = p;
    ingombroLavoro = p->Ingombro;
    return true;
}

// A hole is a profile of one member: a point, or a circle no larger than RaggioFori. fabs makes
// the radius count by size alone: with a limit of 5, radii 4 and -4 are holes and 6 is not.
bool CDisegnoIncisione::EForo(const CProfilo& p) const
{
    if (p.GetSize() != 1 || !p.GetAt(0)) return false;
    CEnte* e = p.GetAt(0);
    if (e->Tipo() == ENTE_PUNTO) return true;
    return e->Tipo() == ENTE_CERCHIO && std::fabs(e->geometria.raggio) <= scelta.RaggioFori;
}

// Starts from nothing with Libera, so profiles obtained from an earlier call are no longer valid.
// On false, a step that failed has left its reason in idErrore and ultimoErrore.
bool CDisegnoIncisione::CalcolaDisegnoEProfilo(CVantrelDoc* doc, const SceltaDisegnoIncisione& s)
{
    Libera();
    m_doc = doc;
    scelta = s;
    switch (scelta.modo) {
    case 0:
        // Mode 0 puts no profile among the candidates, and RaccogliProfili reports success only
        // when there are some. Its result is therefore ignored here, and the last line decides by
        // whether there is anything to engrave.
        RaccogliProfili();
        break;
    case 1:
        if (!ControllaLivelli() || !RaccogliProfili() || !ScegliProfiloDiLavoro()) return false;
        break;
    case 2:
        // The points have to be gathered before the profile is chosen, because
        // ScegliProfiloDiLavoro chains the profile from the first of them.
        if (!ControllaLivelli() || !RaccogliProfili() || !RaccogliPuntiDiLavoro()) return false;
        if (!ScegliProfiloDiLavoro()) return false;
        break;
    default:
        break;
    }
    foriTrovati = SeparaFori();
    // Comes last because a named file takes the place of the drawing gathered above.
    if (!LeggiFile3D()) return false;
    return !disegno.empty();
}

bool CDisegnoIncisione::ControllaLivelli()
{
    // The layers clash only when both the drawing and the profile are picked by layer: one layer
    // cannot be engraved and be the path as well. With no layer given the test passes.
    if (scelta.TipoDisegno == 2 && scelta.TipoProfilo == 2 && scelta.livelloDisegno &&
        scelta.livelloDisegno == scelta.livelloProfilo) {
        Errore(IDS_LIVELLI_UGUALI_INCISIONE);
        return false;
    }
    return true;
}

bool CDisegnoIncisione::RaccogliProfili()
{
    if (!m_doc) {
        Errore(IDS_NESSUN_PROFILO_INCISIONE);
        return false;
    }
    CVantrelDoc& doc = *m_doc;
    doc.MarcaEnti(0);
    const CLivello* corrente = doc.livelloCorrente;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (livello->enti.GetSize() == 0) continue;
        const bool attacchi = livello->numero == LIVELLO_ATTACCHI_DISEGNO_INCISIONE;
        // Ordinary layers must be selectable and have a number from 0 up; the layer of the
        // attacks, which has a negative number, is taken in either case.
        if (!attacchi && !(livello->Selezionabile(corrente) && livello->numero >= 0)) continue;
        if (attacchi) {
            // The runs between rapids, the rapids left out.
            const int indiceRapidi = LeggiProfiloIntero("Attacchi", "iColoreRapidi", 1);
            CProfilo* aperto = nullptr;
            int precedente = -1;
            bool precedenteRapido = true;
            for (INT_PTR k = 0; k < livello->enti.GetSize(); ++k) {
                CEnte* e = livello->enti[k];
                if (!e || e->Cancellato()) continue;
                const int indice = IndiceColore16(e->Colore());
                const bool rapido = indice == indiceRapidi;
                // A run opens when the colour changes right after a rapid; a change inside a run
                // does not split it. With R for the rapids' colour, the sequence R 3 3 4 R 3 gives
                // an empty run, then 3 3 4, then 3. precedenteRapido starts as true so that the
                // first entity opens a run.
                if (indice != precedente && precedenteRapido) {
                    if (aperto) aperto->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
                    aperto = new CProfilo;
                    disegno.push_back(aperto);
                }
                if (!rapido && aperto) aperto->Add(e);
                precedente = indice;
                precedenteRapido = rapido;
            }
            if (aperto) aperto->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
            // A run of rapids alone leaves an empty profile: nothing to engrave there.
            disegno.erase(std::remove_if(disegno.begin(), disegno.end(),
                                         [](CProfilo* p) {
                                             if (p->GetSize() > 0) return false;
                                             delete p;
                                             return true;
                                         }),
                          disegno.end());
        } else {
            CArrayProfili profili;
            {
                // The inner block limits the hiding to the chaining: the flags are back before the
                // next layer's own flags are tested.
                NascondiAltriLivelliIncisione nascosti(doc, livello);
                doc.OrdinaProfili(profili, false, livello, nullptr, false);
            }
            for (INT_PTR i = 0; i < profili.GetSize(); ++i) disegno.push_back(profili[i]);
        }
    }
    // Members already in a profile, so that the auxiliary segments below are not taken a second
    // time.
    std::unordered_set<const CEnte*> membri;
    for (CProfilo* p : disegno)
        for (INT_PTR i = 0; i < p->GetSize(); ++i) membri.insert(p->GetAt(i));
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        CLivello* livello = doc.livelli[l];
        if (!livello->Selezionabile(corrente)) continue;
        for (INT_PTR k = 0; k < livello->enti.GetSize(); ++k) {
            CEnte* e = livello->enti[k];
            if (!e || e->Cancellato()) continue;
            // Each point gets a profile of its own, the form that SoloPunto and EForo recognise.
            if (e->Tipo() == ENTE_PUNTO) {
                auto* p = new CProfilo;
                p->Add(e);
                p->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
                disegno.push_back(p);
            } else if (e->Tipo() == ENTE_CAMPITURA && e->SottoEnti() && e->SottoEnti()->GetSize() > 0) {
                auto* p = new CProfilo;
                CArrayEnti* sotto = e->SottoEnti();
                for (INT_PTR i = 0; i < sotto->GetSize(); ++i) {
                    CEnte* m = sotto->GetAt(i);
                    if (!m) continue;
                    // The parts take the hatch's layer because the filter below goes by the
                    // profile's layer; otherwise the hatch could be missed when its layer is
                    // chosen.
                    m->numeroLivello = e->numeroLivello;
                    p->Add(m);
                }
                p->OrdinaLinee(0);
                p->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
                p->CodiceFigura = FIGURA_NON_INVERTIRE;
                disegno.push_back(p);
            } else if (e->Tipo() == ENTE_SEGMENTO && (e->geometria.flag & FLAG_AUSILIARIO) && !membri.count(e)) {
                auto* p = new CProfilo;
                p->Add(e);
                p->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
                disegno.push_back(p);
            }
        }
    }
    if (disegno.empty()) {
        Errore(IDS_NESSUN_PROFILO_INCISIONE);
        return false;
    }
    // Selecting by highlight would otherwise take whole profiles, since one highlighted member is
    // enough for HaSelezionati. Splitting first lets a highlighted stretch be engraved without the
    // rest of its profile.
    if (scelta.TipoDisegno == 1) {
        std::vector<CProfilo*> divisi;
        for (CProfilo* p : disegno) {
            CArrayProfili parti;
            p->DividiPerEvidenza(parti, true, false);
            // Not divided: the profile itself goes on and must not be deleted. When there are
            // parts they take its place and the original is deleted.
            if (parti.GetSize() == 0) {
                divisi.push_back(p);
                continue;
            }
            // The parts hold clones: they are ours.
            for (INT_PTR i = 0; i < parti.GetSize(); ++i) {
                for (INT_PTR k = 0; k < parti[i]->GetSize(); ++k)
                    if (parti[i]->GetAt(k)) Proprio(parti[i]->GetAt(k));
                divisi.push_back(parti[i]);
            }
            delete p;
        }
        disegno.swap(divisi);
    }
    // The 0 used when no layer is given cannot match layer 0 by mistake, because the tests below
    // also check the pointer.
    const int numeroDisegno = scelta.livelloDisegno ? scelta.livelloDisegno->numero : 0;
    const int numeroProfilo = scelta.livelloProfilo ? scelta.livelloProfilo->numero : 0;
    std::vector<CProfilo*> tenuti;
    bool lavoroIniziato = false, disegnoIniziato = false;
    // Each profile ends in exactly one place: among the candidates, among the kept ones, or
    // deleted. The swap after the loop therefore loses none.
    for (CProfilo* p : disegno) {
        const bool selezionato = HaSelezionati(*p);
        // The work profile is tested before the drawing, so a profile that meets both conditions
        // becomes a candidate and is not engraved.
        if (scelta.modo == 1 || scelta.modo == 2) {
            if ((scelta.TipoProfilo == 1 && selezionato) ||
                (scelta.TipoProfilo == 2 && scelta.livelloProfilo && p->Livello() == numeroProfilo)) {
                candidati.push_back(p);
                UnisciIngombro(ingombroLavoro, lavoroIniziato, p->Ingombro);
                continue;
            }
        }
        const bool tieni = scelta.TipoDisegno == 0 || (scelta.TipoDisegno == 1 && selezionato) ||
                           (scelta.TipoDisegno == 2 && scelta.livelloDisegno && p->Livello() == numeroDisegno);
        if (!tieni) {
            delete p;
            continue;
        }
        tenuti.push_back(p);
        UnisciIngombro(ingombroDisegno, disegnoIniziato, p->Ingombro);
    }
    disegno.swap(tenuti);
    // Success means that there is a candidate for the work profile, not that there is something to
    // engrave; CalcolaDisegnoEProfilo looks at that at the end.
    if (!candidati.empty()) return true;
    Errore(IDS_NESSUN_PROFILO_INCISIONE);
    return false;
}

// Takes the centres of the candidates that are lone points, in the order they were gathered. Those
// candidates stay in the list, and ScegliProfiloDiLavoro skips them in mode 2.
bool CDisegnoIncisione::RaccogliPuntiDiLavoro()
{
    for (CProfilo* p : candidati) {
        CPuntoXYZ c;
        if (SoloPunto(p) && p->GetAt(0)->Centro(c)) puntiLavoro.push_back(c);
    }
    if (!puntiLavoro.empty()) return true;
    Errore(IDS_MANCA_PUNTO_LAVORO);
    return false;
}

bool CDisegnoIncisione::ScegliProfiloDiLavoro()
{
    if (scelta.modo == 1) {
        // Mode 1 works along a profile without work points, so lone points are deleted here before
        // the count; otherwise a point next to the profile would make it look like two.
        candidati.erase(std::remove_if(candidati.begin(), candidati.end(),
                                       [](CProfilo* p) {
                                           if (!SoloPunto(p)) return false;
                                           delete p;
                                           return true;
                                       }),
                        candidati.end());
        if (candidati.size() >= 2) {
            Errore(IDS_TROPPI_PROFILI_LAVORO);
            return false;
        }
        if (candidati.empty()) {
            Errore(IDS_MANCA_PROFILO_LAVORO);
            return false;
        }
        // Mode 1 needs a profile with a beginning and an end, so a closed one is refused.
        if (candidati[0]->Chiuso) {
            Errore(IDS_PROFILO_CHIUSO_LAVORO);
            return false;
        }
        profiloLavoro = candidati[0];
        // Must come before the inversion below, which would otherwise turn the user's own
        // entities.
        MembriPropri(*profiloLavoro);
        CPuntoXYZ a, b;
        // The profile is made to run from left to right: one that starts at x = 100 and ends at x
        // = 0 is turned round.
        if (profiloLavoro->PuntoIniziale(a) && profiloLavoro->PuntoFinale(b) && a.x > b.x) {
            profiloLavoro->Inverti(false);
            profiloLavoro->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
        }
        // Only the extent in X is compared. Over a profile from 0 to 100, a drawing that begins at
        // -5 is refused, while its height does not matter.
        if (ingombroDisegno.xmin < profiloLavoro->Ingombro.xmin || ingombroDisegno.xmax > profiloLavoro->Ingombro.xmax) {
            Errore(IDS_DISEGNO_ESTERNO_LAVORO);
            return false;
        }
        return true;
    }
    if (scelta.modo != 2) return true;
    // profiloLavoro is set to the latest profile that is not a lone point, so it is meaningful
    // only if the count ends at 1; with more than one it goes back to null.
    int altri = 0;
    for (CProfilo* p : candidati) {
        if (SoloPunto(p)) continue;
        ++altri;
        profiloLavoro = p;
        p->MarcaEnti(0);
    }
    if (altri > 1) {
        Errore(IDS_TROPPI_PROFILI_LAVORO);
        profiloLavoro = nullptr;
        return false;
    }
    if (altri == 0) {
        Errore(IDS_MANCA_PROFILO_LAVORO);
        return false;
    }
    CProfilo& p = *profiloLavoro;
    MembriPropri(p);
    if (!p.Chiuso) {
        // An open profile can be completed for face 1 only; with another face it is an error.
        if (scelta.faccia != 1) {
            Errore(IDS_PROFILO_APERTO_LAVORO);
            return false;
        }
        // Closed below the profile: down, across and up again.
        CPuntoXYZ inizio, fine;
        p.PuntoIniziale(inizio);
        p.PuntoFinale(fine);
        // The closing line runs below the profile by its own height plus 10: with y from 0 to 20
        // it lies at -30. The 10 keeps it clear of the profile even when that is flat.
        const double basso = p.Ingombro.ymin - (p.Ingombro.ymax - p.Ingombro.ymin) - 10;
        const CPuntoXYZ a(fine.x, basso, fine.z), b(inizio.x, basso, inizio.z);
        const CPuntoXYZ tratti[3][2] = {{fine, a}, {a, b}, {b, inizio}};
        for (const auto& t : tratti) {
            CEnte* s = Proprio(new CSegmento(t[0], t[1]));
            // The added segments carry marca 1, while the marks of the profile's own members were
            // set to 0 above.
            s->marca = 1;
            if (scelta.livelloProfilo) s->colore = scelta.livelloProfilo->colore;
            p.Add(s);
        }
        p.Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
        ingombroLavoro = p.Ingombro;
    } else if (p.GetSize() == 1 && p.GetAt(0) && p.GetAt(0)->Tipo() == ENTE_CERCHIO) {
        // A lone circle is replaced by four arcs, so that the loop has more than one member. The
        // circle's clone leaves the profile but is still held in m_propri. If the division gives
        // nothing the circle stays.
        CArrayEnti archi;
        if (p.GetAt(0)->DividiInParti(archi, 4, 0) && archi.GetSize() > 0) {
            p.RemoveAll();
            for (INT_PTR i = 0; i < archi.GetSize(); ++i) {
                CEnte* arco = Proprio(archi[i]);
                arco->marca = 1;
                p.Add(arco);
            }
            p.Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
        }
    }
    // The order matters: the profile is chained from the first point, then oriented, and only
    // after that are lengths measured along it, since both steps change where and which way the
    // length is counted.
    if (!puntiLavoro.empty()) {
        p.Concatena(&puntiLavoro[0], TOLLERANZA_PROFILI_INCISIONE);
        p.Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
    }
    ApplicaOrientamento(scelta.ProfiloOrario);
    // Sorted along the profile by a selection sort, as the points were given.
    std::vector<double> ascisse(puntiLavoro.size(), 0);
    for (size_t i = 0; i < puntiLavoro.size(); ++i) {
        double lunghezza = 0, direzione = 0;
        p.ProiettaPunto(puntiLavoro[i], &lunghezza, &direzione);
        ascisse[i] = lunghezza;
    }
    for (size_t i = 0; i + 1 < puntiLavoro.size(); ++i)
        for (size_t j = i + 1; j < puntiLavoro.size(); ++j)
            if (ascisse[j] < ascisse[i]) {
                std::swap(ascisse[i], ascisse[j]);
                std::swap(puntiLavoro[i], puntiLavoro[j]);
            }
    // The size stands for "not found". If several points lie within 0.0002 of the chosen one, the
    // last of them wins.
    size_t primo = puntiLavoro.size();
    for (size_t i = 0; i < puntiLavoro.size(); ++i)
        if (puntiLavoro[i].DistanzaPiana(scelta.PrimoPunto) < 0.0002) primo = i;
    // Brings the chosen first point to the front and keeps the order round the loop: A B C D with
    // C chosen becomes C D A B.
    if (primo < puntiLavoro.size() && primo > 0)
        std::rotate(puntiLavoro.begin(), puntiLavoro.begin() + static_cast<long>(primo), puntiLavoro.end());
    return true;
}

// Turns the work profile only if it runs the other way, so repeating the call changes nothing. The
// choice is recorded even when there is no profile yet.
void CDisegnoIncisione::ApplicaOrientamento(bool orario)
{
    scelta.ProfiloOrario = orario;
    if (!profiloLavoro) return;
    const int voluto = orario ? VERSO_ORARIO : VERSO_ANTIORARIO;
    if (profiloLavoro->Verso == voluto) return;
    profiloLavoro->Inverti(true);
    profiloLavoro->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
    // The first point stays first and the rest follow in the new direction: A B C D becomes A D C
    // B. With two points the order is the same either way.
    if (puntiLavoro.size() > 2) std::reverse(puntiLavoro.begin() + 1, puntiLavoro.end());
}

// Moves the start one point on or back round the loop: A B C becomes B C A forwards and C A B
// backwards. PrimoPunto follows, so choosing the profile again with this choice starts from the
// same point. Without points the stored one is returned.
CPuntoXYZ CDisegnoIncisione::RuotaPunti(bool avanti)
{
    if (puntiLavoro.empty()) return scelta.PrimoPunto;
    if (avanti) std::rotate(puntiLavoro.begin(), puntiLavoro.begin() + 1, puntiLavoro.end());
    else std::rotate(puntiLavoro.rbegin(), puntiLavoro.rbegin() + 1, puntiLavoro.rend());
    scelta.PrimoPunto = puntiLavoro[0];
    return scelta.PrimoPunto;
}

// Can be called again after SoloFori or RaggioFori has changed: the profiles set aside last time
// first go back into the drawing, so the division is made on the whole of it. They come back at
// the end, so the order may differ.
bool CDisegnoIncisione::SeparaFori()
{
    for (CProfilo* p : accantonati) disegno.push_back(p);
    accantonati.clear();
    bool fori = false;
    for (CProfilo* p : disegno)
        if (EForo(*p)) fori = true;
    // With no holes at all nothing is set aside, even if only holes were asked for; the drawing
    // would otherwise be left empty.
    if (fori && scelta.SoloFori) {
        std::vector<CProfilo*> tenuti;
        for (CProfilo* p : disegno) (EForo(*p) ? tenuti : accantonati).push_back(p);
        disegno.swap(tenuti);
    }
    foriTrovati = fori;
    return fori;
}

bool CDisegnoIncisione::LeggiFile3D()
{
    profonditaDiretta = false;
    // No file named: the drawing gathered from the layers stays and counts as success.
    if (scelta.NomeFile3D.IsEmpty()) return true;
    EliminaProfiliIncisione(disegno);
    ingombroDisegno = CQuadrotto();
    std::vector<PolilineaRes> polilinee;
    const int letto = LeggiFileRes(scelta.NomeFile3D.GetString(), polilinee, avanzamento);
    bool iniziato = false;
    if (letto == 1) {
        const COLORREF colore = ColorePrincipale();
        for (const PolilineaRes& linea : polilinee) {
            auto* p = new CProfilo;
            // A polyline of one point (or of repeated points) has no segment: nothing to walk.
            for (size_t i = 1; i < linea.size(); ++i) {
                // An exact comparison: only a point repeated in all three coordinates is skipped,
                // and two that differ in Z alone still make a segment.
                if (linea[i - 1].x == linea[i].x && linea[i - 1].y == linea[i].y && linea[i - 1].z == linea[i].z)
                    continue;
                // These segments belong to no layer of the document, so this object has to keep
                // them itself.
                CEnte* s = Proprio(new CSegmento(linea[i - 1], linea[i]));
                s->colore = colore;
                p->Add(s);
            }
            if (p->GetSize() == 0) {
                delete p;
                continue;
            }
            p->Ricalcola(TOLLERANZA_PROFILI_INCISIONE);
            disegno.push_back(p);
            UnisciIngombro(ingombroDisegno, iniziato, p->Ingombro);
        }
    }
    // The same error covers a file that did not open, a stop by the user and a file without a
    // usable polyline.
    if (letto != 1 || disegno.empty()) {
        // A stop (ESC) keeps what was read out of the drawing: nothing to engrave.
        EliminaProfiliIncisione(disegno);
        Errore(IDS_NESSUN_PROFILO_INCISIONE);
        return false;
    }
    // Set only once the file has given a drawing; Ingresso passes it on.
    profonditaDiretta = true;
    return true;
}

// The profiles handed over are still owned by this object: the result must not be used after the
// next Libera, which also runs at the start of CalcolaDisegnoEProfilo.
IngressoIncisione CDisegnoIncisione::Ingresso(double offsetPiano, bool tastatura)
{
    IngressoIncisione in;
    in.disegno = disegno;
    // The profiles that were set aside are passed as a second group only when the work is on the
    // holes alone.
    if (LavoraSoloFori()) in.secondi = accantonati;
    in.profiloLavoro = profiloLavoro;
    in.puntiLavoro = puntiLavoro;
    in.rettangoloTastatura = ingombroDisegno;
    in.tastatura = tastatura;
    in.profonditaDiretta = profonditaDiretta;
    in.offsetPiano = offsetPiano;
    return in;
}
