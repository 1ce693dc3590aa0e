// The lines the operator draws over a hide drawing: the shared preparation (the loop of a line
// that crosses itself, the clipping at outlines, the two sides of a cut outline) and the outline
// operation, which reshapes a hide or a hole or adds a piece or hole.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "commands/view/CVantrelView.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/IntersecaElementi.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "integration/Traduzione.h"
#include "entities/EstremiEnte.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double TOLLERANZA_LINEA_PELLE = 0.0002;
constexpr double CHIUSURA_LINEA_PELLE = 0.001;
// A line is at most this many crossings of one outline: a guard, far above any drawn line.
constexpr int MASSIMO_INCROCI_PELLE = 100000;

bool ViciniPelle(double x, double y, double px, double py)
{
    return std::fabs(x - px) <= TOLLERANZA_LINEA_PELLE && std::fabs(y - py) <= TOLLERANZA_LINEA_PELLE;
}

bool EstremoPelle(const ElementoGeometrico& g, double x, double y)
{
    return ViciniPelle(x, y, g.x1, g.y1) || ViciniPelle(x, y, g.x2, g.y2);
}

} // namespace

// A common point on both elements and strictly inside at least one: touching end to end is none.
bool IncrocioPelle(CEnte* a, CEnte* b, CPuntoXYZ& punto)
{
    if (!a || !b) return false;
    const GeometriaEnte &ga = a->geometria, &gb = b->geometria;
    if (ga.xmax + TOLLERANZA_LINEA_PELLE < gb.xmin || gb.xmax + TOLLERANZA_LINEA_PELLE < ga.xmin ||
        ga.ymax + TOLLERANZA_LINEA_PELLE < gb.ymin || gb.ymax + TOLLERANZA_LINEA_PELLE < ga.ymin)
        return false;
    double x = 0, y = 0;
    if (IntersecaElementi(&x, &y, ga, gb, 1, TOLLERANZA_LINEA_PELLE) != INTERSEZIONE_TROVATA) return false;
    if (EstremoPelle(ga, x, y) && EstremoPelle(gb, x, y)) return false;
    punto = CPuntoXYZ(x, y, 0);
    return true;
}

bool SpostaEstremoPelle(CEnte* e, const CPuntoXYZ& p, int estremo)
{
    if (!e->geometria.Modifica([&](auto& el) { return ImpostaEstremoElemento(&el, p.x, p.y, estremo); })) return false;
    e->Ricalcola();
    return true;
}

// The block's members as a profile (not owned), recomputed.
void ProfiloDiBlocco(CEnte* blocco, CProfilo& p)
{
    p.RemoveAll();
    CArrayEnti& m = *blocco->SottoEnti();
    for (INT_PTR i = 0; i < m.GetSize(); ++i)
        if (!(m[i]->geometria.flag & FLAG_DECORO_PELLE)) p.Add(m[i]);
    p.Ricalcola(CHIUSURA_LINEA_PELLE);
}

// The profile's order (after a chaining or a reversal) becomes the block's member order; the
// decorating members follow.
void OrdineDaProfilo(CEnte* blocco, CProfilo& p)
{
    CArrayEnti& m = *blocco->SottoEnti();
    std::vector<CEnte*> decori;
    for (INT_PTR i = 0; i < m.GetSize(); ++i)
        if (m[i]->geometria.flag & FLAG_DECORO_PELLE) decori.push_back(m[i]);
    m.RemoveAll();
    for (INT_PTR i = 0; i < p.GetSize(); ++i) m.Add(p[i]);
    for (CEnte* d : decori) m.Add(d);
}

void CentraBloccoPelle(CBlocco* b)
{
    b->Ricalcola();
    const CQuadrotto q = b->Estensione();
    b->ImpostaInserimento((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
}

double LunghezzaLineaPelle(const CArrayEnti& linea)
{
    double l = 0;
    for (INT_PTR i = 0; i < linea.GetSize(); ++i) l += linea[i]->geometria.lunghezza;
    return l;
}

// The undo of the engine's step that drew the line, through the first view as the user's undo:
// the drawn stroke is wiped from the screen too, also where it ran beyond what the edit repaints.
void AnnullaPrimaPelle(CVantrelDoc& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    while (pos)
        if (auto* v = dynamic_cast<CVantrelView*>(doc.GetNextView(pos))) {
            v->Annulla(1);
            return;
        }
    doc.Annulla();
}

bool CVantrelDoc::CercaAnelloLinea(CArrayEnti& linea, int& primo, int& ultimo)
{
    int ki = -1, kj = -1;
    CPuntoXYZ x, tenuto;
    const int n = static_cast<int>(linea.GetSize());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            if (!IncrocioPelle(linea[i], linea[j], x)) continue;
            if (ki < 0 || (i >= ki && j < kj)) {
                ki = i;
                kj = j;
                tenuto = x;
            }
        }
    if (ki < 0) return false;
    // Written as they are: the loop runs from the crossing to the crossing.
    linea[kj]->geometria.x2 = tenuto.x;
    linea[kj]->geometria.y2 = tenuto.y;
    linea[ki]->geometria.x1 = tenuto.x;
    linea[ki]->geometria.y1 = tenuto.y;
    linea[kj]->Ricalcola();
    linea[ki]->Ricalcola();
    primo = ki;
    ultimo = kj;
    return true;
}

// Steps 2 to 5 on one block, repeated while the line crosses it.
void LimitaLineaAlBlocco(CArrayEnti& linea, CEnte* blocco, CVantrelDoc::IncrociLinea& r)
{
    CArrayEnti& m = *blocco->SottoEnti();
    for (int giro = 0; giro < MASSIMO_INCROCI_PELLE; ++giro) {
        const CQuadrotto qb = blocco->Estensione();
        double s1 = 0;
        int i = -1, k = -1;
        CPuntoXYZ x;
        for (INT_PTR e = 0; e < linea.GetSize() && i < 0; ++e) {
            s1 += linea[e]->geometria.lunghezza;
            if (!linea[e]->Estensione().Interseca(qb, TOLLERANZA_LINEA_PELLE)) continue;
            for (INT_PTR j = 0; j < m.GetSize(); ++j)
                if (!(m[j]->geometria.flag & FLAG_DECORO_PELLE) && IncrocioPelle(linea[e], m[j], x)) {
                    i = static_cast<int>(e);
                    k = static_cast<int>(j);
                    break;
                }
        }
        if (i < 0) return;
        double s2 = 0;
        for (INT_PTR e = i + 1; e < linea.GetSize(); ++e) s2 += linea[e]->geometria.lunghezza;
        const bool inizio = s1 < s2;
        // A line element that meets the outline with its own end is dropped whole rather than
        // kept unmoved (a move onto its other end is refused): the line then starts or ends there.
        const GeometriaEnte& gi = linea[i]->geometria;
        if (inizio) {
            const int via = ViciniPelle(x.x, x.y, gi.x2, gi.y2) && i + 1 < linea.GetSize() ? i + 1 : i;
            for (int e = 0; e < via; ++e) delete linea[e];
            linea.RemoveAt(0, via);
            SpostaEstremoPelle(linea[0], x, 1);
        } else {
            const int tieni = ViciniPelle(x.x, x.y, gi.x1, gi.y1) && i > 0 ? i : i + 1;
            for (INT_PTR e = tieni; e < linea.GetSize(); ++e) delete linea[e];
            linea.SetSize(tieni);
            SpostaEstremoPelle(linea[tieni - 1], x, 2);
        }
        // The crossed member split at the point; refused when the point is already one of its ends.
        bool inserito = false;
        if (CEnte* clone = m[k]->Clona()) {
            if (SpostaEstremoPelle(m[k], x, 2) && SpostaEstremoPelle(clone, x, 1)) {
                m.InsertAt(k + 1, clone);
                inserito = true;
            } else {
                delete clone;
            }
        }
        // The other crossing's member moves up when the half went in at or before it (the member
        // at k + 1 itself moves too).
        if (inizio) {
            if (inserito && r.bloccoFine == blocco && k + 1 <= r.membroFine) ++r.membroFine;
            r.bloccoInizio = blocco;
            r.membroInizio = k;
            r.puntoInizio = x;
        } else {
            if (inserito && r.bloccoInizio == blocco && k + 1 <= r.membroInizio) ++r.membroInizio;
            r.bloccoFine = blocco;
            r.membroFine = k;
            r.puntoFine = x;
        }
    }
}

void CVantrelDoc::LimitaLineaAiContorni(CArrayEnti& linea, int numeroLivello, IncrociLinea& incroci, bool)
{
    std::vector<CEnte*> blocchi;
    for (CEnte* b = EnteSelezionatoCursore(1, true, ENTE_BLOCCO, false, numeroLivello); b;
         b = EnteSelezionatoCursore(1, false, 0, false, 0))
        blocchi.push_back(b);
    for (CEnte* b : blocchi)
        if (linea.GetSize() > 0) LimitaLineaAlBlocco(linea, b, incroci);
}

void CVantrelDoc::CostruisciLati(const CArrayEnti& linea, const IncrociLinea& r, CEnte*& latoA, CEnte*& latoB)
{
    latoA = latoB = nullptr;
    if (linea.GetSize() == 0 || !r.bloccoInizio) return;
    CArrayEnti& m = *r.bloccoInizio->SottoEnti();
    const int n = static_cast<int>(m.GetSize());
    if (r.membroInizio < 0 || r.membroFine < 0 || r.membroInizio >= n || r.membroFine >= n) return;
    const CPuntoXYZ p0 = PuntoInizialeDi(linea[0]), p1 = PuntoFinaleDi(linea[linea.GetSize() - 1]);
    auto* a = new CBlocco;
    auto* b = new CBlocco;
    const bool avanti = p0.x < p1.x;
    for (INT_PTR i = 0; i < linea.GetSize(); ++i) {
        CEnte* e = linea[avanti ? i : linea.GetSize() - 1 - i];
        CEnte* copia = e->Clona();
        if (!avanti) copia->Inverti();
        a->AggiungiEnte(copia);
        b->AggiungiEnte(copia->Clona());
    }
    auto medio = [&](int i) {
        CPuntoXYZ p;
        m[i]->PuntoMedio(p);
        return p;
    };
    CPuntoXYZ ultimo = p1;
    for (int i = r.membroFine - 1;; --i) {
        if (i < 0) i = n - 1;
        if (i == r.membroInizio) break;
        const CPuntoXYZ q = medio(i);
        a->AggiungiEnte(new CSegmento(ultimo, q));
        ultimo = q;
    }
    a->AggiungiEnte(new CSegmento(ultimo, p0));
    ultimo = p1;
    for (int i = r.membroFine + 1;; ++i) {
        if (i >= n) i = 0;
        if (i == r.membroInizio) break;
        const CPuntoXYZ q = medio(i);
        b->AggiungiEnte(new CSegmento(ultimo, q));
        ultimo = q;
    }
    b->AggiungiEnte(new CSegmento(ultimo, p0));
    CProfilo pa;
    ProfiloDiBlocco(a, pa);
    pa.Concatena(nullptr, CHIUSURA_LINEA_PELLE);
    pa.Ricalcola(CHIUSURA_LINEA_PELLE);
    OrdineDaProfilo(a, pa);
    pa.RemoveAll();
    a->Ricalcola();
    b->Ricalcola();
    latoA = a;
    latoB = b;
}

namespace {
// One measure of the profile a block's members make; the members stay the block's.
template <typename T>
T MisuraProfiloPelle(CEnte* blocco, T CProfilo::*misura)
{
    CProfilo p;
    ProfiloDiBlocco(blocco, p);
    const T valore = p.*misura;
    p.RemoveAll();
    return valore;
}
} // namespace

double PerimetroPelle(CEnte* blocco) { return MisuraProfiloPelle(blocco, &CProfilo::Perimetro); }

int VersoPelle(CEnte* blocco) { return MisuraProfiloPelle(blocco, &CProfilo::Verso); }

double AreaPelle(CEnte* blocco) { return MisuraProfiloPelle(blocco, &CProfilo::Area); }

// A nearly closed line (its ends nearer than half its length) is closed by a segment; false for
// an open line.
bool ChiudiLineaPelle(CArrayEnti& linea)
{
    const CPuntoXYZ a = PuntoInizialeDi(linea[0]), z = PuntoFinaleDi(linea[linea.GetSize() - 1]);
    const double distanza = Distanza3D(a, z);
    if (LunghezzaLineaPelle(linea) / 2 <= distanza) return false;
    // Already closed: no segment of zero length.
    if (distanza > TOLLERANZA_LINEA_PELLE) {
        auto* s = new CSegmento(z, a);
        s->CopiaAttributi(linea[0]);
        linea.Add(s);
    }
    return true;
}

int CVantrelDoc::ModificaContornoPelle(CArrayEnti& linea, bool annullaPrima)
{
    // An empty line (a click without a move) leaves no step of its own: undoing first would take
    // the operator's previous edit.
    if (linea.GetSize() == 0) return 0;
    if (annullaPrima) AnnullaPrimaPelle(*this);
    CWaitCursor attesa;
    int primo = 0, ultimo = -1;
    bool pezzoChiuso = CercaAnelloLinea(linea, primo, ultimo);
    if (!pezzoChiuso) {
        IncrociLinea r;
        LimitaLineaAiContorni(linea, 0, r);
        if (r.bloccoInizio && r.bloccoInizio == r.bloccoFine && linea.GetSize() > 0) {
            CEnte *a = nullptr, *b = nullptr;
            CostruisciLati(linea, r, a, b);
            const bool tagliaA = a && b && PerimetroPelle(a) < PerimetroPelle(b);
            delete a;
            delete b;
            CEnte* bs = r.bloccoInizio;
            auto* c = dynamic_cast<CBlocco*>(bs->Clona());
            // A failed copy changes nothing and is no reshape.
            if (!c) return 0;
            CArrayEnti& m = c->enti;
            const int n = static_cast<int>(m.GetSize());
            std::vector<bool> via(static_cast<size_t>(n), false);
            if (tagliaA) {
                for (int i = r.membroFine;; --i) {
                    if (i < 0) i = n - 1;
                    if (i == r.membroInizio) break;
                    via[static_cast<size_t>(i)] = true;
                }
            } else {
                for (int i = r.membroFine + 1;; ++i) {
                    if (i >= n) i = 0;
                    via[static_cast<size_t>(i)] = true;
                    if (i == r.membroInizio) break;
                }
            }
            for (int i = n - 1; i >= 0; --i)
                if (via[static_cast<size_t>(i)]) {
                    delete m[i];
                    m.RemoveAt(i);
                }
            for (INT_PTR i = 0; i < linea.GetSize(); ++i) c->AggiungiEnte(linea[i]->Clona());
            CProfilo p;
            ProfiloDiBlocco(c, p);
            p.Concatena(nullptr, CHIUSURA_LINEA_PELLE);
            OrdineDaProfilo(c, p);
            CPuntoXYZ inizio, fine;
            if (p.PuntoIniziale(inizio) && p.PuntoFinale(fine) && Distanza3D(inizio, fine) > TOLLERANZA_LINEA_PELLE) {
                auto* chiusura = new CSegmento(fine, inizio);
                chiusura->CopiaAttributi(m[m.GetSize() - 1]);
                c->AggiungiEnte(chiusura);
            }
            p.RemoveAll();
            c->Ricalcola();
            c->ImpostaAttributoIntero(-24, static_cast<int>(AreaPelle(c)));
            CQuadrotto area = bs->Estensione();
            area.Unisci(c->Estensione());
            annulla.New(this, nullptr);
            EliminaEnte(bs);
            AggiungiEnteAlNumero(c, 0, true);
            UpdateAllViews(nullptr, 1, area);
            annulla.Close();
            return 1;
        }
        if (linea.GetSize() == 0 || !ChiudiLineaPelle(linea)) return 0;
        primo = 0;
        ultimo = static_cast<int>(linea.GetSize()) - 1;
        pezzoChiuso = true;
    }
    auto* d = new CBlocco;
    for (int i = primo; i <= ultimo; ++i) d->AggiungiEnte(linea[i]->Clona());
    CProfilo p;
    ProfiloDiBlocco(d, p);
    if (p.Verso > 0) {
        p.Inverti(false);
        p.Ricalcola(CHIUSURA_LINEA_PELLE);
        OrdineDaProfilo(d, p);
    }
    CentraBloccoPelle(d);
    CPuntoXYZ inizio;
    p.PuntoIniziale(inizio);
    const bool chiuso = p.Chiuso;
    const double areaD = p.Area;
    p.RemoveAll();
    CEnte* contenitore = nullptr;
    double areaContenitore = 0;
    int tipoContenitore = 0;
    for (CEnte* b = EnteSelezionatoCursore(1, true, ENTE_BLOCCO, false, 0); b; b = EnteSelezionatoCursore(1, false, 0, false, 0)) {
        int tipo = 0;
        if (b->LeggiAttributoIntero(-20, tipo) < 0 || (tipo != 1 && tipo != 2)) continue;
        if (!b->Estensione().Interseca(d->Estensione(), TOLLERANZA_LINEA_PELLE)) continue;
        CProfilo q;
        ProfiloDiBlocco(b, q);
        const bool dentro = q.ContienePunto(inizio);
        const double a = q.Area;
        q.RemoveAll();
        if (dentro && (!contenitore || a < areaContenitore)) {
            contenitore = b;
            areaContenitore = a;
            tipoContenitore = tipo;
        }
    }
    const int tipo = contenitore && tipoContenitore == 1 ? 2 : 1;
    d->ImpostaAttributoIntero(-20, tipo);
    d->ImpostaAttributoIntero(-21, chiuso ? -1 : 0);
    d->ImpostaAttributoIntero(-24, static_cast<int>(areaD));
    d->nome = TraduciTesto(tipo == 1 ? "Pelle" : "Buco");
    annulla.New(this, nullptr);
    if (AggiungiEnteAlNumero(d, 0, false)) UpdateAllViews(nullptr, 0, d);
    annulla.Close();
    return 0;
}
