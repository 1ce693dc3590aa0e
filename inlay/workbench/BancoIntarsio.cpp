/*
 * Keeps the tree items, the highlight of the pieces and their materials in step for one inlay.
 * RiempiAlbero turns the nesting of pieces and contours into a flat list, and the selection
 * actions change an item's tick together with the highlight of its piece and, mostly, of its
 * equals. Splits, joins, joint changes and material assignments set modificato and end in
 * Rinumera, which fills the list again, so item positions must not be kept across them. The
 * highlight lives in the pieces themselves, and the new ticks are read back from it. Material
 * changes are also recorded beforehand as steps that Annulla can give back.
 */
#include "inlay/workbench/BancoIntarsio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/FormatoNumeri.h"
#include "inlay/Intarsio.h"
#include "inlay/Riconoscimento.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

namespace {
// The array holds the same profiles, not copies: what is written through it changes the inlay.
CArray<CProfilo*, CProfilo*> ArrayBanco(const CListaProfiliIntarsio& lista)
{
    CArray<CProfilo*, CProfilo*> a;
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) a.Add(lista[i]);
    return a;
}

// The pieces inside the islands of p.
std::vector<CProfilo*> PezziInterniBanco(const CDatiIntarsio& d, const CProfilo* p)
{
    std::vector<CProfilo*> interni;
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) {
        CProfilo* q = d.Pezzi[i];
        // The nesting alternates, so two steps up are needed: the piece's container is an island
        // contour, and that contour's container is the outer piece.
        if (q->Contenitore && q->Contenitore->Contenitore == p) interni.push_back(q);
    }
    return interni;
}
} // namespace

// Identity is tested before the count, so a unique piece still equals itself but nothing else. Two
// pieces that share model A are equal although neither is the other's model.
bool CBancoIntarsio::PezziEquivalenti(CProfilo* p, CProfilo* q, bool testMateriale, bool profondo) const
{
    if (!p || !q) return false;
    if (p == q) return true;
    if (testMateriale && p->TestoAggiuntivo != q->TestoAggiuntivo) return false;
    if (p->NumeroCopie < 0 || q->NumeroCopie < 0) return false;
    if (!(q == p->Modello || p == q->Modello || (p->Modello && p->Modello == q->Modello))) return false;
    if (profondo) {
        // Both ways: a piece with islands the other lacks is not its equal.
        auto interni = [&](const CProfilo* x) {
            // The index exists only while RiempiAlbero runs; at other times the inner pieces are
            // found by a scan.
            if (!m_indici) return PezziInterniBanco(dati, x);
            auto it = m_indici->interni.find(x);
            return it != m_indici->interni.end() ? it->second : std::vector<CProfilo*>();
        };
        const std::vector<CProfilo*> dentroP = interni(p), dentroQ = interni(q);
        if (dentroP.size() != dentroQ.size()) return false;
        // One direction is not enough: {A, A2} against {A, B} passes the first way when A2 equals
        // A, but B then finds no equal the other way. The comparison goes down through the inner
        // pieces until a level has none.
        auto coperti = [&](const std::vector<CProfilo*>& a, const std::vector<CProfilo*>& b) {
            for (CProfilo* x : a)
                if (std::none_of(b.begin(), b.end(), [&](CProfilo* y) { return PezziEquivalenti(x, y, testMateriale, true); }))
                    return false;
            return true;
        };
        if (!coperti(dentroP, dentroQ) || !coperti(dentroQ, dentroP)) return false;
    }
    return true;
}

// The first member stands for the whole piece; a null piece or one without members counts as not
// highlighted.
bool CBancoIntarsio::PezzoEvidenziato(const CProfilo* p)
{
    return p && p->GetSize() > 0 && const_cast<CProfilo*>(p)->GetAt(0)->Evidenziato();
}

void CBancoIntarsio::EvidenziaPezzo(CProfilo* p, bool stato)
{
    if (p) p->Evidenzia(stato);
}

// An index out of range, -1 included, gives null, so the index of an item can be passed in
// unchecked.
CProfilo* CBancoIntarsio::Pezzo(int indice) const
{
    return indice >= 0 && indice < dati.Pezzi.GetSize() ? dati.Pezzi[indice] : nullptr;
}

int CBancoIntarsio::IndiceDi(const CProfilo* p) const
{
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i)
        if (dati.Pezzi[i] == p) return static_cast<int>(i);
    return -1;
}

// Drops the selected item, since its position may no longer mean the same piece. The selected
// index, the selected piece and their texts keep their last values until SelezionaVoce sets them.
void CBancoIntarsio::RiempiAlbero()
{
    voci.clear();
    voceSelezionata = -1;
    ingombroValido = false;
    const bool abilitato = (dati.Parametri & INTARSIO_RIPETIZIONI) != 0;
    // Each level and each deep comparison would scan every piece and contour: one pass instead.
    IndiciAlbero indici;
    // The pass runs in the order of Pezzi, so sibling items appear in that order too.
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* q = dati.Pezzi[i];
        indici.pezzi[q->Contenitore].push_back(i);
        if (q->Contenitore && q->Contenitore->Contenitore) indici.interni[q->Contenitore->Contenitore].push_back(q);
    }
    for (INT_PTR k = 0; k < dati.Contorni.GetSize(); ++k)
        indici.contorni[dati.Contorni[k]->Contenitore].push_back(dati.Contorni[k]);
    m_indici = &indici;
    // Contours without a container are the outermost ones; their pieces become level 0 with parent
    // -1.
    for (CProfilo* c : indici.contorni[nullptr]) AggiungiLivello(c, -1, 0, abilitato);
    // The index is a local of this function, so the pointer must not outlive it; null also sends
    // later comparisons back to the scan.
    m_indici = nullptr;
}

void CBancoIntarsio::AggiungiLivello(CProfilo* contorno, int padre, int livello, bool abilitato)
{
    // A contour that has a model is left out together with everything inside it.
    if (contorno->Modello) return;
    // The accepted pieces under their own address and their model's: an equal one is among the
    // candidates that share a model link with the piece.
    std::unordered_map<const CProfilo*, std::vector<CProfilo*>> accettati;
    // Looks only among pieces accepted under this same contour, so equal pieces in two different
    // contours each get an item.
    auto uguale = [&](CProfilo* q) {
        for (const CProfilo* chiave : {static_cast<const CProfilo*>(q), static_cast<const CProfilo*>(q->Modello)}) {
            if (!chiave) continue;
            auto it = accettati.find(chiave);
            if (it == accettati.end()) continue;
            for (CProfilo* a : it->second)
                if (PezziEquivalenti(a, q, true, true)) return true;
        }
        return false;
    };
    static const std::vector<INT_PTR> nessuno;
    auto trovati = m_indici->pezzi.find(contorno);
    for (INT_PTR i : trovati != m_indici->pezzi.end() ? trovati->second : nessuno) {
        CProfilo* q = dati.Pezzi[i];
        if (!q->Chiuso) continue;
        // Done before the check for equals, so the extents also cover repetitions that get no
        // item. The first box is assigned rather than united, to keep a stale or empty box out of
        // the union.
        if (ingombroValido) ingombroPezzi.Unisci(q->Ingombro);
        else ingombroPezzi = q->Ingombro;
        ingombroValido = true;
        if (abilitato) {
            if (uguale(q)) continue;
            accettati[q].push_back(q);
            if (q->Modello) accettati[q->Modello].push_back(q);
        }
        VoceAlberoIntarsio v;
        v.indice = static_cast<int>(i);
        v.padre = padre;
        v.livello = livello;
        v.spuntata = PezzoEvidenziato(q);
        v.testo.Format("%s (%i)", q->NomeProfilo.GetString(), q->NumeroProfilo);
        voci.push_back(v);
        // A position, not a reference, since the recursion adds to voci and may move its elements.
        // If piece 0 has an island holding piece 3, the list gets index 0 with parent -1, then
        // index 3 whose parent is the position of the first.
        const int questa = static_cast<int>(voci.size()) - 1;
        auto isole = m_indici->contorni.find(q);
        if (isole == m_indici->contorni.end()) continue;
        // A copy: the recursion may add keys to the map.
        const std::vector<CProfilo*> sotto = isole->second;
        for (CProfilo* c : sotto) AggiungiLivello(c, questa, livello + 1, abilitato);
    }
}

// The comparison is shallow: pieces linked by model and of the same material follow each other
// even when their inner pieces differ and the tree lists them apart.
void CBancoIntarsio::EvidenziaUguali(CProfilo* p, bool stato)
{
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i)
        if (PezziEquivalenti(dati.Pezzi[i], p, true, false)) EvidenziaPezzo(dati.Pezzi[i], stato);
}

// The piece need not have an item of its own: a repetition left out of the tree is matched to the
// listed item through the model link.
void CBancoIntarsio::InvertiOSeleziona(CProfilo* p, bool seleziona, bool inverti)
{
    for (size_t v = 0; v < voci.size(); ++v) {
        if (!PezziEquivalenti(p, Pezzo(voci[v].indice), true, false)) continue;
        if (inverti) {
            voci[v].spuntata = !voci[v].spuntata;
            EvidenziaPezzo(p, voci[v].spuntata);
            if (seleziona) EvidenziaUguali(p, voci[v].spuntata);
        }
        if (seleziona) SelezionaVoce(static_cast<int>(v));
    }
}

bool CBancoIntarsio::AnnullaSelezione()
{
    bool tolta = false;
    for (VoceAlberoIntarsio& v : voci)
        if (v.spuntata) {
            v.spuntata = false;
            tolta = true;
        }
    // Covers all the pieces, not just those with an item, because repetitions may be highlighted
    // without being listed.
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) EvidenziaPezzo(dati.Pezzi[i], false);
    return tolta;
}

bool CBancoIntarsio::MaterialeComune(CString& materiale) const
{
    bool primo = true;
    materiale.Empty();
    for (const VoceAlberoIntarsio& v : voci) {
        if (!v.spuntata) continue;
        CProfilo* p = Pezzo(v.indice);
        if (!p) continue;
        // Once two materials differ the text stays empty: a later piece either matches the empty
        // text or empties it again.
        if (primo) materiale = p->TestoAggiuntivo;
        else if (p->TestoAggiuntivo != materiale) materiale.Empty();
        primo = false;
    }
    // True with an empty text means differing materials or pieces without one; only false means
    // that nothing was ticked.
    return !primo;
}

bool CBancoIntarsio::EsistonoPezziSpuntati() const
{
    return std::any_of(voci.begin(), voci.end(), [](const VoceAlberoIntarsio& v) { return v.spuntata; });
}

bool CBancoIntarsio::SelezionaLivello()
{
    if (voceSelezionata < 0) return false;
    bool cambiato = false;
    // A level is the set of items with the same parent, not the same depth: children of another
    // parent are left alone. At the top the parent is -1, so the whole top level is taken.
    const int padre = voci[static_cast<size_t>(voceSelezionata)].padre;
    for (VoceAlberoIntarsio& v : voci)
        if (v.padre == padre && !v.spuntata) {
            v.spuntata = true;
            EvidenziaPezzo(Pezzo(v.indice), true);
            // Repetitions without an item are reached only here. They matter because
            // ApplicaAiSpuntati and ContaPezziEvidenziati read the highlight, not the ticks.
            EvidenziaUguali(Pezzo(v.indice), true);
            cambiato = true;
        }
    return cambiato;
}

bool CBancoIntarsio::SelezionaRamo()
{
    bool cambiato = false;
    // Without a selected item the range stays the whole tree.
    size_t inizio = 0, fine = voci.size();
    if (voceSelezionata >= 0) {
        // The subtree follows its root in pre-order until an item of the same or a higher level.
        inizio = static_cast<size_t>(voceSelezionata);
        // With levels 0, 1, 2, 1, 0 and the second item selected, the range is positions 1 and 2:
        // the item at position 3 is back at level 1 and ends it.
        fine = inizio + 1;
        while (fine < voci.size() && voci[fine].livello > voci[inizio].livello) ++fine;
    }
    for (size_t k = inizio; k < fine; ++k) {
        VoceAlberoIntarsio& v = voci[k];
        if (v.spuntata) continue;
        v.spuntata = true;
        EvidenziaPezzo(Pezzo(v.indice), true);
        EvidenziaUguali(Pezzo(v.indice), true);
        cambiato = true;
    }
    return cambiato;
}

// Replaces the ticks rather than adding to them: items of another material are unticked and their
// pieces lose the highlight.
bool CBancoIntarsio::SelezionaStessoMateriale()
{
    if (voceSelezionata < 0) return false;
    CProfilo* scelto = Pezzo(voci[static_cast<size_t>(voceSelezionata)].indice);
    if (!scelto) return false;
    const CString m = scelto->TestoAggiuntivo;
    bool cambiato = false;
    for (VoceAlberoIntarsio& v : voci) {
        CProfilo* p = Pezzo(v.indice);
        if (!p) continue;
        const bool voluto = p->TestoAggiuntivo == m;
        if (v.spuntata == voluto) continue;
        v.spuntata = voluto;
        EvidenziaPezzo(p, voluto);
        EvidenziaUguali(p, voluto);
        cambiato = true;
    }
    return cambiato;
}

// An invalid item clears only the selection and the repetitions text; the index, piece and size
// text keep their last values.
void CBancoIntarsio::SelezionaVoce(int voce)
{
    voceSelezionata = voce >= 0 && voce < static_cast<int>(voci.size()) ? voce : -1;
    if (voceSelezionata < 0) {
        testoRipetizioni.Empty();
        return;
    }
    indiceSelezionato = voci[static_cast<size_t>(voceSelezionata)].indice;
    // The count and the size are those of the representative, which may be another piece than the
    // one at indiceSelezionato.
    pezzoSelezionato = RappresentantePezzo(dati, Pezzo(indiceSelezionato));
    if (!pezzoSelezionato) return;
    testoRipetizioni.Format("%i", pezzoSelezionato->NumeroCopie);
    const CQuadrotto& q = pezzoSelezionato->Ingombro;
    testoDimensioni.Format("(%s x %s)", FormattaNumero(q.xmax - q.xmin, true).GetString(),
                           FormattaNumero(q.ymax - q.ymin, true).GetString());
}

// Gives -1 for a piece that has no item, such as an open one or an unlisted repetition;
// SelezionaVoce takes that as no selection.
int CBancoIntarsio::VoceDiIndice(int indice) const
{
    for (size_t v = 0; v < voci.size(); ++v)
        if (voci[v].indice == indice) return static_cast<int>(v);
    return -1;
}

void CBancoIntarsio::ClicCasella(int voce)
{
    if (voce < 0 || voce >= static_cast<int>(voci.size())) return;
    // The control inverted the check; the toggle below inverts it again with the equals.
    VoceAlberoIntarsio& v = voci[static_cast<size_t>(voce)];
    // Example: an unticked item arrives ticked by the control, is unticked here, and the toggle
    // ticks it for good with the highlight set to match.
    v.spuntata = !v.spuntata;
    InvertiOSeleziona(Pezzo(v.indice), true, true);
    // The toggle leaves the last equal item selected, so the selection is put back on the one
    // clicked.
    SelezionaVoce(voce);
}

CProfilo* CBancoIntarsio::PezzoNelPunto(const CPuntoXYZ& punto) const
{
    CProfilo* scelto = nullptr;
    double area = 1e300;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        // The box test, with a slack of 0.0002, comes first to spare the full contour test for
        // pieces far from the point.
        if (!p->Chiuso || !p->Ingombro.ContienePunto(punto, 0.0002) || !p->ContienePunto(punto)) continue;
        // The area may carry a sign, so magnitudes are compared. If pieces of area 500 and 20 both
        // contain the point, the one of 20 is chosen; an area of 0.0002 or less never replaces an
        // earlier hit.
        const double a = std::fabs(p->Area);
        if (!scelto) {
            scelto = p;
            area = a;
        } else if (a > 0.0002 && a < area) {
            scelto = p;
            area = a;
        }
    }
    return scelto;
}

// The limit is exclusive: (5, -5) is a click, (6, 0) is a drag.
bool CBancoIntarsio::EClic(int dx, int dy) { return std::abs(dx) < 6 && std::abs(dy) < 6; }

bool CBancoIntarsio::SelezionaRettangolo(const CQuadrotto& r)
{
    bool cambiato = false;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        const CQuadrotto& q = p->Ingombro;
        // Boxes that touch the edge count as inside. The rectangle needs its minimum and maximum
        // in order: with them swapped no piece could pass.
        if (q.xmin < r.xmin || q.xmax > r.xmax || q.ymin < r.ymin || q.ymax > r.ymax) continue;
        InvertiOSeleziona(p, false, true);
        cambiato = true;
    }
    return cambiato;
}

unsigned CBancoIntarsio::CursoreModo(int modo, bool panCentrale)
{
    // Panning with the middle button overrides the mode's own cursor.
    if (panCentrale) return 680;
    switch (modo) {
    case MOUSE_PAN: return 152;
    case MOUSE_ZOOM: return 150;
    case MOUSE_PENNELLO: return 668;
    case MOUSE_DIVIDI: return 689;
    case MOUSE_UNISCI: return 691;
    case MOUSE_INVERTI: return 0;
    default: return 177;
    }
}

double CBancoIntarsio::PassoCentratura(double d, int k)
{
    const double t = k / 20.0;
    if (t <= 0.5) return 2 * d * t * t;
    const double e = 1.5 - t;
    return d / 2 + 2 * d * e - 2 * d * e * e;
}

int CBancoIntarsio::ContaPezziEvidenziati() const
{
    int n = 0;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i)
        if (dati.Pezzi[i]->TuttiEvidenziati(true)) ++n;
    return n;
}

// The item texts contain the piece numbers, so the tree can be filled only after the numbering.
// The selected item is lost, and a caller that needs it must select it again.
void CBancoIntarsio::Rinumera()
{
    NumeraPezzi(dati, true, false);
    RiempiAlbero();
}

void CBancoIntarsio::RendiUniciEvidenziati()
{
    // The count -1 marks a unique piece, which PezziEquivalenti then refuses to match with any
    // other.
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i)
        if (dati.Pezzi[i]->TuttiEvidenziati(true)) dati.Pezzi[i]->NumeroCopie = -1;
    modificato = true;
    Rinumera();
}

bool CBancoIntarsio::ClicDividi(CProfilo* p)
{
    if (!p || p->NumeroCopie == -1) return false;
    p->NumeroCopie = -1;
    modificato = true;
    Rinumera();
    return true;
}

bool CBancoIntarsio::ClicUnisci(CProfilo* p)
{
    if (!p || p->NumeroCopie != -1) return false;
    // A count that is not negative lets PezziEquivalenti match the piece again through its model
    // link, which ClicDividi itself does not touch.
    p->NumeroCopie = 1;
    modificato = true;
    Rinumera();
    return true;
}

bool CBancoIntarsio::InvertiIncastro(CProfilo* p, int membro)
{
    if (!p || membro < 0 || membro >= p->GetSize()) return false;
    CArray<CProfilo*, CProfilo*> pezzi = ArrayBanco(dati.Pezzi);
    // The flipped colours can change which pieces repeat, so the old links and counts go first.
    // This also clears the -1 of pieces made unique.
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
        pezzi[i]->Modello = nullptr;
        pezzi[i]->NumeroCopie = 0;
    }
    // A tolerance of zero or less falls back to 0.0002.
    const double t = dati.Tolleranza > 0 ? dati.Tolleranza : 0.0002;
    InvertiColoreIncastro(pezzi, dati.LarghezzaListelli, p, p->GetAt(membro), t);
    if (dati.Parametri & INTARSIO_RIPETIZIONI) {
        CArray<CProfilo*, CProfilo*> contorni = ArrayBanco(dati.Contorni);
        // The extra flag applies to this search only; dati.Parametri is not changed.
        CercaRipetizioni(pezzi, contorni, dati.Parametri | INTARSIO_MASCHIO_FEMMINA, t, 0.0015);
    }
    modificato = true;
    Rinumera();
    return true;
}

void CBancoIntarsio::InizioPassoAnnulla()
{
    if (!registra) return;
    // An empty last step is used again, so calls that record nothing do not pile up steps.
    if (!passiAnnulla.empty() && passiAnnulla.back().empty()) return;
    // The oldest step goes once there are more than 100: with 101 held, one is erased and the new
    // one makes 101 again.
    if (passiAnnulla.size() > 100) passiAnnulla.erase(passiAnnulla.begin());
    passiAnnulla.emplace_back();
}

// Must be called before the new material is written, since it stores the piece's current text, and
// after InizioPassoAnnulla, since it adds to the last step.
void CBancoIntarsio::RegistraPezzo(CProfilo* p)
{
    if (!registra || passiAnnulla.empty() || !p) return;
    passiAnnulla.back().push_back({p, p->TestoAggiuntivo});
}

bool CBancoIntarsio::ApplicaAiSpuntati(const CString& materiale)
{
    bool cambiato = false;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        // Goes by the highlight, so repetitions without an item of their own get the material too.
        if (!PezzoEvidenziato(p) || p->TestoAggiuntivo == materiale) continue;
        // The step is opened at the first real change, so a call that changes nothing leaves the
        // undo list as it was.
        if (!cambiato) InizioPassoAnnulla();
        cambiato = true;
        modificato = true;
        RegistraPezzo(p);
        p->TestoAggiuntivo = materiale;
        if (dipingi) dipingi(p);
    }
    if (!cambiato) return false;
    // Called once after all the pieces are painted, not once per piece.
    if (fineDipinto) fineDipinto(materiale);
    Rinumera();
    return true;
}

bool CBancoIntarsio::Pennello(CProfilo* p, const CString& materiale)
{
    if (!p || p->TestoAggiuntivo == materiale) return false;
    modificato = true;
    InizioPassoAnnulla();
    RegistraPezzo(p);
    p->TestoAggiuntivo = materiale;
    if (dipingi) dipingi(p);
    if (fineDipinto) fineDipinto(materiale);
    Rinumera();
    // Rinumera has dropped the selection, so it is set again from the piece; a piece without an
    // item leaves nothing selected.
    SelezionaVoce(VoceDiIndice(IndiceDi(p)));
    return true;
}

bool CBancoIntarsio::CancellaTuttiIMateriali()
{
    InizioPassoAnnulla();
    bool cambiato = false;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        if (p->TestoAggiuntivo.IsEmpty()) continue;
        RegistraPezzo(p);
        // Unlike ApplicaAiSpuntati this calls neither dipingi nor Rinumera, so the tree stays as
        // it was filled.
        p->TestoAggiuntivo.Empty();
        cambiato = true;
    }
    if (cambiato) modificato = true;
    return cambiato;
}

bool CBancoIntarsio::Annulla()
{
    if (!PuoAnnullare()) return false;
    // While this is false nothing is recorded, and a nested Annulla started from a callback
    // returns at once.
    registra = false;
    std::vector<RecordAnnulla> passo = std::move(passiAnnulla.back());
    passiAnnulla.pop_back();
    std::vector<bool> fatto(passo.size(), false);
    // For P1 Acero, P2 Noce, P3 Acero the first round gives back P1 and P3 and ends with one
    // fineDipinto for Acero; the second does P2.
    for (size_t primo = 0; primo < passo.size(); ++primo) {
        if (fatto[primo]) continue;
        // One pass a material: the pieces that had it get it back together.
        const CString m = passo[primo].materiale;
        bool ridato = false;
        for (size_t k = primo; k < passo.size(); ++k) {
            if (fatto[k] || passo[k].materiale != m) continue;
            fatto[k] = true;
            // Only pieces still in the inlay: the record holds the piece itself, never its text.
            if (IndiceDi(passo[k].pezzo) < 0) continue;
            passo[k].pezzo->TestoAggiuntivo = m;
            if (dipingi) dipingi(passo[k].pezzo);
            ridato = true;
        }
        // Pieces that had no material get their empty text back, but the painting run is ended
        // with the transparent material's name. No call is made when none of the group's pieces is
        // left.
        if (ridato && fineDipinto) fineDipinto(m.IsEmpty() ? trasparente : m);
    }
    modificato = true;
    Rinumera();
    registra = true;
    return true;
}

std::vector<CString> CBancoIntarsio::MaterialiDistinti(bool combinazioni) const
{
    std::vector<CString> chiavi;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        const CProfilo* p = dati.Pezzi[i];
        if (p->TestoAggiuntivo.IsEmpty() || p->TestoAggiuntivo == trasparente) continue;
        CString k = p->TestoAggiuntivo;
        // The names are put in order, so "Acero & Noce" is one key whichever piece carries which
        // material.
        if (combinazioni && p->Modello && p->Modello->TestoAggiuntivo != p->TestoAggiuntivo && p->NumeroCopie == 0) {
            const CString& a = p->TestoAggiuntivo;
            const CString& b = p->Modello->TestoAggiuntivo;
            k = a < b ? a + " & " + b : b + " & " + a;
        }
        // The search gives both the duplicate check and the insertion place, which keeps the list
        // ascending without a final sort.
        auto it = std::lower_bound(chiavi.begin(), chiavi.end(), k);
        if (it == chiavi.end() || *it != k) chiavi.insert(it, k);
    }
    return chiavi;
}

std::vector<CString> LeggiLibreriaMateriali()
{
    std::vector<CString> chiavi;
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return chiavi;
    for (int i = 0; i < 1000; ++i) {
        CString nome;
        nome.Format("Materiale%i", i);
        const CString k = profilo->GetProfileString("Intarsio", nome, "");
        // The first empty entry ends the list, so entries after a gap are not read.
        if (k.IsEmpty()) break;
        chiavi.push_back(k);
    }
    return chiavi;
}

void ScriviLibreriaMateriali(const std::vector<CString>& chiavi, const CString& trasparente)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    int i = 0;
    CString nome;
    for (const CString& k : chiavi) {
        if (k == trasparente || k.IsEmpty()) continue;
        // The number advances only for keys that are written, so there are no gaps: "Acero", "",
        // "Noce" become Materiale0 and Materiale1, and Materiale2 is the empty end.
        nome.Format("Materiale%i", i++);
        profilo->WriteProfileString("Intarsio", nome, k);
    }
    nome.Format("Materiale%i", i);
    // Without this end mark, the leftover entries of a longer list stored before would be read as
    // part of this one.
    profilo->WriteProfileString("Intarsio", nome, "");
}

// The name and the colour are written only when the key has the tag and both commas; on false they
// keep the caller's values.
bool ColoreDaChiave(const CString& chiave, CString& nome, unsigned long& colore)
{
    const int rgb = chiave.Find("<RGB(");
    if (rgb < 0) return false;
    const int virgola1 = chiave.Find(',', rgb);
    const int virgola2 = virgola1 < 0 ? -1 : chiave.Find(',', virgola1 + 1);
    if (virgola2 < 0) return false;
    nome = chiave.Left(rgb);
    // The 5 skips "<RGB(", and atoi stops at the first character that is not a digit.
    // "Noce<RGB(10,20,30)>" gives the name "Noce" and 10, 20, 30, packed with red lowest as
    // 0x1E140A.
    const int r = std::atoi(chiave.GetString() + rgb + 5);
    const int g = std::atoi(chiave.GetString() + virgola1 + 1);
    const int b = std::atoi(chiave.GetString() + virgola2 + 1);
    // Each component keeps its low byte only, so 300 becomes 44 instead of spilling into the next
    // colour.
    colore = static_cast<unsigned long>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
    return true;
}
