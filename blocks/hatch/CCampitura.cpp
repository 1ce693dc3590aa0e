/*
 * Keeps the state of a hatch entity: the boundary profiles and style it is given, and the fill
 * derived from them. Changes of shape, angle or origin go through Calcola, which throws the old
 * fill away and makes a new one, while style, thickness and colour are pushed straight into the
 * existing fill entities. The hatch owns its boundaries, fill entities and sub-program lists, so
 * clearing deletes them and cloning copies them one by one. Picking works in two ways: solid and
 * image hatches test the boundaries, the others measure to the fill entities.
 */
#include "blocks/hatch/CCampitura.h"

#include <cmath>

#include "entities/CPunto.h"

namespace {
constexpr double TOLLERANZA_UGUALE = 0.0002;
// A filled hatch answers a pick inside it a little nearer than its own boundary members.
constexpr double VANTAGGIO_INTERNO = 0.001;

// Empties each profile of its entities before deleting it, then drops the pointers so that none is
// left dangling. Null entries are skipped.
void EliminaProfili(CArrayProfili& profili)
{
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        if (!profili[i]) continue;
        profili[i]->EliminaEnti();
        delete profili[i];
    }
    profili.RemoveAll();
}

CProfilo* CopiaProfilo(CProfilo* p) { return p ? p->Clona() : nullptr; }
} // namespace

CCampitura::CCampitura()
{
    geometria.tipo = ENTE_CAMPITURA;
    haSottoEnti = true;
}

CCampitura::~CCampitura() { SvuotaTutto(); }

// Drops only what a computation produces; boundaries and style stay, so Calcola can start from
// here. The sub-program profiles and position lists are freed only while their flag is set.
void CCampitura::SvuotaRiempimento()
{
    EliminaTuttiEnti(riempimento);
    if (conSottoprogrammi) {
        EliminaProfili(profiliSottoprogrammi);
        for (INT_PTR i = 0; i < posizioniSottoprogrammi.GetSize(); ++i) {
            CArrayPuntiCampitura* lista = posizioniSottoprogrammi[i];
            if (!lista) continue;
            for (INT_PTR j = 0; j < lista->GetSize(); ++j) delete (*lista)[j];
            delete lista;
        }
        posizioniSottoprogrammi.RemoveAll();
    }
}

void CCampitura::SvuotaTutto()
{
    // The sub-programs go even when the flag was lowered after they were made.
    const bool conSotto = conSottoprogrammi;
    conSottoprogrammi = true;
    SvuotaRiempimento();
    conSottoprogrammi = conSotto;
    EliminaProfili(contorni);
    verticiPoligoni.RemoveAll();
    contaVertici.RemoveAll();
    ingombro.Azzera();
}

// Takes the box from the boundaries, not from the fill, and relies on each profile's own box being
// up to date. The centre is the style's origin, which may lie outside the box.
void CCampitura::Ricalcola()
{
    ImpostaTipo(ENTE_CAMPITURA);
    haSottoEnti = true;
    ingombro.Azzera();
    ingombroContorni.Azzera();
    geometria.lunghezza = 0;
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        if (!contorni[i]) continue;
        ingombro.Unisci(contorni[i]->Ingombro);
        ingombroContorni.Unisci(contorni[i]->Ingombro);
    }
    geometria.xmin = ingombro.xmin;
    geometria.ymin = ingombro.ymin;
    geometria.xmax = ingombro.xmax;
    geometria.ymax = ingombro.ymax;
    geometria.xc = stileCampitura.origineX;
    geometria.yc = stileCampitura.origineY;
}

bool CCampitura::Centro(CPuntoXYZ& p)
{
    p = CPuntoXYZ(geometria.xc, geometria.yc, geometria.Zc());
    return true;
}

// Makes a deep copy: every fill entity, boundary and point is duplicated, so either hatch can be
// deleted without touching the other. The insertion flag is not carried over, so the copy starts
// outside insertion.
CEnte* CCampitura::Clona()
{
    auto* c = new CCampitura;
    static_cast<CEnte&>(*c) = static_cast<const CEnte&>(*this);
    for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
        if (CEnte* e = riempimento[i] ? riempimento[i]->Clona() : nullptr) c->riempimento.Add(e);
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i)
        if (CProfilo* p = CopiaProfilo(contorni[i])) c->contorni.Add(p);
    if (conSottoprogrammi) {
        for (INT_PTR i = 0; i < profiliSottoprogrammi.GetSize(); ++i)
            if (CProfilo* p = CopiaProfilo(profiliSottoprogrammi[i])) c->profiliSottoprogrammi.Add(p);
        for (INT_PTR i = 0; i < posizioniSottoprogrammi.GetSize(); ++i) {
            // A null list becomes an empty one instead of being skipped, so the positions in the
            // copy keep the same indices.
            auto* lista = new CArrayPuntiCampitura;
            if (CArrayPuntiCampitura* l = posizioniSottoprogrammi[i])
                for (INT_PTR j = 0; j < l->GetSize(); ++j) lista->Add(new CPuntoXYZ(*(*l)[j]));
            c->posizioniSottoprogrammi.Add(lista);
        }
    }
    c->conSottoprogrammi = conSottoprogrammi;
    c->rigaMassima = rigaMassima;
    c->colonnaMassima = colonnaMassima;
    c->stileCampitura.Applica(stileCampitura);
    c->tolleranzaChiusura = tolleranzaChiusura;
    c->colore = colore;
    c->ingombroContorni = ingombroContorni;
    // Only solid and image hatches draw on the polygon arrays, so the copy takes them for those
    // types alone.
    if (DistanzaConSegno()) {
        c->contaVertici.Copy(contaVertici);
        c->verticiPoligoni.Copy(verticiPoligoni);
    }
    return c;
}

// Each profile is transformed and recalculated before Calcola, which needs their new boxes. The
// answer is true even when the new fill comes out empty.
bool CCampitura::Trasforma(Trasformazione t)
{
    // The style's origin and angles stay: the fill keeps its anchor and is recomputed in place.
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        if (!contorni[i]) continue;
        contorni[i]->Trasforma(t);
        contorni[i]->Ricalcola(tolleranzaChiusura);
    }
    Calcola();
    return true;
}

// Outside insertion the pattern's own colours are switched off first, so the new line style always
// reaches the fill. During insertion a coloriMotivo of 1 leaves the fill entities as they are.
// Answers the previous style.
int CCampitura::ImpostaStile(int s)
{
    const int vecchio = stile;
    if (!inInserimento) stileCampitura.coloriMotivo = 0;
    stile = s;
    if (stileCampitura.coloriMotivo != 1)
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
            if (riempimento[i]) riempimento[i]->ImpostaStile(s);
    return vecchio;
}

int CCampitura::ImpostaSpessore(int s)
{
    // A thickness of 0 is raised to 1, for the hatch and for its fill entities alike.
    if (s == 0) s = 1;
    const int vecchio = spessore;
    if (!inInserimento) stileCampitura.coloriMotivo = 0;
    spessore = s;
    if (stileCampitura.coloriMotivo != 1)
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
            if (riempimento[i]) riempimento[i]->ImpostaSpessore(s);
    return vecchio;
}

// Stores the colour in the entity and in all the style's colours, so that a later Calcola builds
// its lines in the same colour. Answers the previous colour.
COLORREF CCampitura::ImpostaColore(COLORREF c)
{
    int indice = 0;
    // A colour index attribute takes precedence over the colour passed in, but only once, as it is
    // removed here. Index 3 picks the fourth table entry; index 20 leaves the given colour.
    if (LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, indice) >= 0) {
        // An index outside the sixteen colours keeps the colour given.
        if (indice >= 0 && indice < 16) c = TabellaColori16[indice];
        RimuoviAttributo(ATTRIBUTO_INDICE_COLORE);
    }
    const COLORREF vecchio = colore;
    colore = c;
    stileCampitura.colore1 = c;
    stileCampitura.colore2 = c;
    stileCampitura.coloreRiempimento = c;
    if (!inInserimento) stileCampitura.coloriMotivo = 0;
    if (stileCampitura.coloriMotivo != 1)
        for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
            if (riempimento[i]) riempimento[i]->ImpostaColore(c);
    return vecchio;
}

// No single entity is reported as the nearest: the out parameter is always set to null, and
// callers who want the index use DistanzaConIndice.
double CCampitura::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    int indice = 0;
    const double d = DistanzaConIndice(altro, &indice);
    if (vicino) *vicino = nullptr;
    return d;
}

// Answers -1 with index 0 when nothing could be measured. For solid and image hatches the index is
// a member's place within its own profile, without saying which profile; for the others it is a
// place in the fill.
double CCampitura::DistanzaConIndice(CEnte* altro, int* indice)
{
    double risultato = -1;
    if (indice) *indice = 0;
    if (!altro) return risultato;
    // Inside a filled hatch a distance may be just below zero: "none yet" is a flag of its own.
    bool trovato = false;
    // Strictly less keeps the first of two equally near candidates.
    auto candidato = [&](double valore, int i) {
        if (!trovato || valore < risultato) {
            trovato = true;
            risultato = valore;
            if (indice) *indice = i;
        }
    };
    if (DistanzaConSegno() && contorni.GetSize() > 0) {
        // Only the centre of the other entity is tested against the boundaries, so it plays the
        // part of the picked point.
        const CPuntoXYZ punto(altro->geometria.xc, altro->geometria.yc, 0);
        // The filled region is inside an odd number of boundaries: islands count, holes do not.
        int dentro = 0;
        bool nelPrimo = false;
        for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
            if (contorni[i] && contorni[i]->ContienePunto(punto)) {
                ++dentro;
                if (i == 0) nelPrimo = true;
            }
        }
        // Inside an outline and its hole the count is 2 and nothing is measured; inside an island
        // within that hole it is 3, and the point counts as filled. A member 0.3 away then gives
        // 0.299, and one touching the point gives -0.001.
        if (dentro & 1) {
            for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
                CProfilo* p = contorni[i];
                if (!p) continue;
                for (INT_PTR j = 0; j < p->GetSize(); ++j)
                    if (CEnte* m = p->GetAt(j))
                        candidato(std::fabs(m->DistanzaDaEnte(altro)) - VANTAGGIO_INTERNO, static_cast<int>(j));
            }
        } else if (!nelPrimo && dentro == 0) {
            // Outside every boundary only the first profile is measured. A point in a hole reaches
            // neither branch and gets -1.
            CProfilo* p = contorni[0];
            if (p)
                for (INT_PTR j = 0; j < p->GetSize(); ++j)
                    if (CEnte* m = p->GetAt(j)) candidato(std::fabs(m->DistanzaDaEnte(altro)), static_cast<int>(j));
        }
        return risultato;
    }
    for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
        if (CEnte* e = riempimento[i]) candidato(std::fabs(e->DistanzaDaEnte(altro)), static_cast<int>(i));
    return risultato;
}

// The leading :: is needed because the member of the same name hides the free function.
void CCampitura::AnnidaProfili() { ::AnnidaProfili(contorni); }

// Turns the pattern or the first line set; a second set with its own angle stays put. Solid and
// image hatches have no angle changed but are computed again all the same.
void CCampitura::ImpostaAngolo(double gradi)
{
    if (stileCampitura.tipoCampitura == CAMPITURA_MOTIVO)
        stileCampitura.angoloMotivo = gradi;
    else if (stileCampitura.tipoCampitura == CAMPITURA_LINEE)
        stileCampitura.angolo1 = gradi;
    Calcola();
}

void CCampitura::ImpostaOrigine(const CPuntoXYZ& punto)
{
    stileCampitura.origineX = punto.x;
    stileCampitura.origineY = punto.y;
    // The centre is set here too, because Calcola returns before Ricalcola when the style is
    // incomplete.
    geometria.xc = punto.x;
    geometria.yc = punto.y;
    Calcola();
}

// Answers the index of the nearest boundary, the first one on a tie, or -1 when there is none.
int CCampitura::ProfiloPiuVicino(CPuntoXYZ punto)
{
    int migliore = -1;
    double dMigliore = 0;
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        if (!contorni[i]) continue;
        const double d = contorni[i]->Distanza(punto);
        if (migliore < 0 || d < dMigliore) {
            migliore = static_cast<int>(i);
            dMigliore = d;
        }
    }
    return migliore;
}

// Compares style, anchor, size and shapes, with the cheap tests before the profile by profile
// comparison.
bool CCampitura::Uguale(CCampitura& altra)
{
    // AnnullaDiversi runs on a copy to leave this hatch's style alone; the two count as alike only
    // if that copy still passes Completo.
    CStileCampitura copia(stileCampitura);
    copia.AnnullaDiversi(altra.stileCampitura);
    if (!copia.Completo(false)) return false;
    // Origins are compared relative to the centre of each box, so a hatch moved together with its
    // origin still matches: origin 10 with centre 50 and origin 110 with centre 150 both give -40.
    const double ox1 = stileCampitura.origineX - ingombro.CentroX(), oy1 = stileCampitura.origineY - ingombro.CentroY();
    const double ox2 = altra.stileCampitura.origineX - altra.ingombro.CentroX(),
                 oy2 = altra.stileCampitura.origineY - altra.ingombro.CentroY();
    if (std::fabs(ox1 - ox2) > TOLLERANZA_UGUALE || std::fabs(oy1 - oy2) > TOLLERANZA_UGUALE) return false;
    if (std::fabs(ingombro.Altezza() - altra.ingombro.Altezza()) > TOLLERANZA_UGUALE ||
        std::fabs(ingombro.Larghezza() - altra.ingombro.Larghezza()) > TOLLERANZA_UGUALE)
        return false;
    if (contorni.GetSize() != altra.contorni.GetSize()) return false;
    // Boundaries are paired by index, so the same profiles stored in another order do not match.
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        if (!contorni[i] || !altra.contorni[i]) return false;
        if (!contorni[i]->StessaForma(*altra.contorni[i], 0.0002, 0.01, false, false, false, false, false, nullptr))
            return false;
    }
    return true;
}
