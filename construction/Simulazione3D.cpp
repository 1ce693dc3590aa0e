// The other face of bevelled cuts shown as temporary entities on the checks layer.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "geometry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int ATTRIBUTO_APRE_ENTRATA = -15, ATTRIBUTO_FACCIA = -50, ATTRIBUTO_FACCIA_TIPO = -54,
              ATTRIBUTO_FACCIA_B = -55, ATTRIBUTO_FACCIA_C = -56, ATTRIBUTO_ANGOLO_INIZIO = -58,
              ATTRIBUTO_ANGOLO_FINE = -59;

// A profile that owns its members.
struct ProfiloProprio3D
{
    // The destructor calls EliminaEnti before the pointer frees the profile, so the members go
    // with it.
    std::unique_ptr<CProfilo> p = std::make_unique<CProfilo>();
    bool entrata = false;
    ~ProfiloProprio3D()
    {
        if (p) p->EliminaEnti();
    }
    ProfiloProprio3D() = default;
    // Needed for the vector of groups to grow. A moved-from object holds a null p, which the
    // destructor skips, so members are deleted once.
    ProfiloProprio3D(ProfiloProprio3D&&) = default;
};

double Reale3D(const CEnte* e, int id)
{
    // Starts at 0 so that an attribute the call does not write counts as 0, that is, no bevel.
    double v = 0;
    e->LeggiAttributoReale(id, v);
    return v;
}

} // namespace

// Works on clones in three steps: the layer's entities are grouped into profiles, each entry group
// yields its inclined profile, and the members of that profile are copied flat into the document.
void CVantrelDoc::Simulazione3D(bool mostra)
{
    if (!livelloAttacchi) return;
    CQuadrotto E;
    for (INT_PTR i = 0; i < livelloAttacchi->enti.GetSize(); ++i) E.Unisci(livelloAttacchi->enti[i]->Estensione());
    // One 2000th of the larger side of the layer, but at least 0.001: a 4000 by 1000 layer is
    // divided in steps of 2.
    const double passo = std::max(0.001, std::max(E.Larghezza(), E.Altezza()) / 2000);
    const int indiceRapidi = LeggiProfiloIntero("Attacchi", "iColoreRapidi", 1);

    std::vector<ProfiloProprio3D> gruppi;
    for (INT_PTR i = 0; i < livelloAttacchi->enti.GetSize(); ++i) {
        CEnte* e = livelloAttacchi->enti[i];
        if (e->Cancellato()) continue;
        int valore = 0;
        // An entity with this attribute opens a new entry group, whatever came before it.
        if (e->LeggiAttributoIntero(ATTRIBUTO_APRE_ENTRATA, valore) >= 0) {
            gruppi.emplace_back();
            gruppi.back().entrata = true;
        } else if (gruppi.empty() || (gruppi.back().entrata && IndiceColore16(e->colore) == indiceRapidi)) {
            // The first rapid-coloured entity after an entry group closes it. What follows gathers
            // in this plain group until the next entry mark, and plain groups are not drawn.
            gruppi.emplace_back();
        }
        CProfilo& g = *gruppi.back().p;
        const double a1 = Reale3D(e, ATTRIBUTO_ANGOLO_INIZIO), a2 = Reale3D(e, ATTRIBUTO_ANGOLO_FINE);
        CArrayEnti pezzi;
        // Only curves and members whose bevel changes along their length are split. A straight
        // member of constant bevel, or one that gives no pieces, goes in as a single clone.
        if ((std::fabs(a1 - a2) > 0.0002 || e->Tipo() == ENTE_ARCO || e->Tipo() == ENTE_CERCHIO) &&
            e->DividiInSegmentiPasso(pezzi, passo) && pezzi.GetSize() > 0) {
            const INT_PTR n = pezzi.GetSize();
            // Each piece carries the share of the bevel that runs along it.
            for (INT_PTR k = 0; k < n; ++k) {
                CEnte* pezzo = pezzi[k];
                pezzo->CopiaTabellaAttributi(e, false);
                // Linear interpolation along the member: from 0 to 30 over 3 pieces gives 0 to 10,
                // 10 to 20 and 20 to 30, so neighbouring pieces share the angle where they meet.
                pezzo->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_INIZIO, a1 + (a2 - a1) * k / n);
                pezzo->ImpostaAttributoReale(ATTRIBUTO_ANGOLO_FINE, a1 + (a2 - a1) * (k + 1) / n);
                g.Add(pezzo);
            }
        } else if (CEnte* copia = e->Clona()) {
            g.Add(copia);
        }
    }

    for (ProfiloProprio3D& gruppo : gruppi) {
        CProfilo& g = *gruppo.p;
        if (g.GetSize() == 0) continue;
        g.Ricalcola(0.001);
        g.QuotaZ = spessoreMateriale;
        CEnte* primo = g[0];
        int tipo = 0;
        primo->LeggiAttributoIntero(ATTRIBUTO_FACCIA_TIPO, tipo);
        const double b = Reale3D(primo, ATTRIBUTO_FACCIA_B), c = Reale3D(primo, ATTRIBUTO_FACCIA_C);
        int valore = 0;
        const bool conFaccia = primo->LeggiAttributoIntero(ATTRIBUTO_FACCIA, valore) >= 0;
        ProfiloProprio3D faccia;
        // Drops the empty profile made by the default constructor, so that a null p means there is
        // no face to draw.
        faccia.p.reset();
        if (gruppo.entrata && conFaccia) {
            // With mostra set the search is skipped and the face is built even for an upright cut.
            // Otherwise one member with an angle above 1e-8 at either end is enough.
            bool inclinato = mostra;
            for (INT_PTR i = 0; i < g.GetSize() && !inclinato; ++i)
                inclinato = std::fabs(Reale3D(g[i], ATTRIBUTO_ANGOLO_INIZIO)) > 1e-8 ||
                            std::fabs(Reale3D(g[i], ATTRIBUTO_ANGOLO_FINE)) > 1e-8;
            if (inclinato) faccia.p.reset(g.ProfiloInclinato(-1, tipo, b, c));
        } else if (mostra) {
            faccia.p.reset(g.Clona());
        }
        if (!gruppo.entrata || !faccia.p) continue;
        for (INT_PTR i = 0; i < faccia.p->GetSize(); ++i) {
            // The face deletes its own members at the end of this turn, so the document must
            // receive separate clones.
            CEnte* copia = (*faccia.p)[i]->Clona();
            if (!copia) continue;
            if (copia->Tipo() == 0) {
                delete copia;
                continue;
            }
            copia->geometria.ImpostaZEstremi(0, 0);
            if (AggiungiProvvisorio(copia, nullptr)) {
                copia->spessore = 1;
                copia->stile = 2;
            }
        }
    }
    if (mostra) UpdateAllViews(nullptr, 0);
}
