// Stage 2 of the hide elaboration: the marks the operator put along the second-quality boundary
// become one curve through their centres, extended at both ends onto the hide outline, and the
// side of the hide it cuts off becomes the second-quality zone.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CCurva.h"
#include "entities/CSegmento.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "imaging/raster/CTracciatore.h"
#include "profiles/CProfilo.h"

namespace {

constexpr int LIVELLO_SECONDA_QUALITA = 2;

double Distanza2Pelle(const CPuntoXYZ& a, const CPuntoXYZ& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// From both ends: each step either puts the point nearest the first one in front, or the point
// nearest the last one chained after it (equal distances extend the tail).
void ConcatenaPuntiPelle(std::vector<CPuntoXYZ>& p)
{
    const size_t n = p.size();
    for (size_t v = 0; v + 1 < n; ++v) {
        size_t iPrimo = v + 1, iUltimo = v + 1;
        double dPrimo = Distanza2Pelle(p[v + 1], p[0]), dUltimo = Distanza2Pelle(p[v + 1], p[v]);
        for (size_t k = v + 2; k < n; ++k) {
            const double a = Distanza2Pelle(p[k], p[0]), b = Distanza2Pelle(p[k], p[v]);
            if (a < dPrimo) {
                dPrimo = a;
                iPrimo = k;
            }
            if (b < dUltimo) {
                dUltimo = b;
                iUltimo = k;
            }
        }
        if (dPrimo < dUltimo) {
            const CPuntoXYZ q = p[iPrimo];
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(iPrimo));
            p.insert(p.begin(), q);
        } else {
            const CPuntoXYZ q = p[iUltimo];
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(iUltimo));
            p.insert(p.begin() + static_cast<std::ptrdiff_t>(v + 1), q);
        }
    }
}

} // namespace

void LeggiSecondaQualitaPelle(CVantrelDoc& doc, const CString& percorso)
{
    std::FILE* f = std::fopen(percorso, "r");
    if (!f) return;
    std::vector<CPuntoXYZ> centri;
    {
        const bool prima = doc.annulla.Suspend();
        char riga[1024];
        while (std::fgets(riga, sizeof riga, f)) {
            int ignorato = 0, q = 0, k = 0, n = 0, fine = 0;
            if (std::sscanf(riga, "%i,%i,%i,%i,%i", &ignorato, &q, &k, &n, &fine) != 5) break;
            double sx = 0, sy = 0;
            int letti = 0;
            for (int i = 0; i < n && std::fgets(riga, sizeof riga, f); ++i) {
                int x = 0, y = 0;
                if (std::sscanf(riga, "%i,%i", &x, &y) != 2) continue;
                sx += x;
                sy += y;
                ++letti;
            }
            if (letti > 2) centri.emplace_back(sx / letti, sy / letti, 0);
        }
        std::fclose(f);
        doc.annulla.SetEnabled(prima);
    }
    ::unlink(percorso);
    if (centri.size() < 2) return;
    ConcatenaPuntiPelle(centri);
    std::unique_ptr<CCurva> curva(
        new CCurva(centri.data(), static_cast<int>(centri.size()), 0, false, 1.0, 1.0, 10, true));
    // Too many points (or none usable) make no curve: nothing is marked.
    if (curva->Tipo() != ENTE_CURVA) return;
    CArrayEnti linea;
    if (!curva->DividiInSegmentiPasso(linea, 1.0) || linea.GetSize() == 0) {
        for (INT_PTR i = 0; i < linea.GetSize(); ++i) delete linea[i];
        return;
    }
    double lunghezza = 0;
    for (INT_PTR i = 0; i < linea.GetSize(); ++i) lunghezza += linea[i]->geometria.lunghezza;
    const double e = std::max(doc.TollCloseOnEdge * lunghezza / 100.0, 100.0);
    CPuntoXYZ inizio, fine;
    linea[0]->PuntoIniziale(inizio);
    linea[linea.GetSize() - 1]->PuntoFinale(fine);
    double angoloInizio = 0, angoloFine = 0;
    if (!curva->AngoloTangente(0, angoloInizio))
        angoloInizio = std::atan2(linea[0]->geometria.y2 - inizio.y, linea[0]->geometria.x2 - inizio.x);
    if (!curva->AngoloTangente(1.0, angoloFine)) {
        const GeometriaEnte& g = linea[linea.GetSize() - 1]->geometria;
        angoloFine = std::atan2(fine.y - g.y1, fine.x - g.x1);
    }
    const CPuntoXYZ prima(inizio.x + e * std::cos(angoloInizio + M_PI), inizio.y + e * std::sin(angoloInizio + M_PI), 0);
    const CPuntoXYZ dopo(fine.x + e * std::cos(angoloFine), fine.y + e * std::sin(angoloFine), 0);
    linea.InsertAt(0, new CSegmento(prima, inizio));
    linea.Add(new CSegmento(fine, dopo));
    CLivello* corrente = doc.livelloCorrente;
    doc.ImpostaLivelloCorrente(LIVELLO_SECONDA_QUALITA);
    // The mark copies what it keeps: the line is ours to free either way.
    doc.SegnaDifetto(linea, false, true);
    for (INT_PTR i = 0; i < linea.GetSize(); ++i) delete linea[i];
    if (doc.livelli.GetSize() >= 2) doc.livelloCorrente = doc.livelli[doc.livelli.GetSize() - 2];
    else doc.livelloCorrente = corrente;
}

void ElaboraSecondaQualitaPelle(CVantrelDoc& doc, const CString& T)
{
    const CString bmp = T + "SLDifetti2aQ.bmp";
    if (::access(bmp, R_OK) != 0) return;
    const CString testo = T + "SLDifetti2aQ.txt";
    {
        CTracciatore tracciatore;
        tracciatore.LunghezzaMinimaSegno = doc.MinSignLength;
        tracciatore.LunghezzaMinimaRamo = doc.MinBranchLength;
        tracciatore.RapportoChiusura = doc.ClosedRatio;
        tracciatore.TracciaProfiliFile(bmp, testo, 500000, doc.TollLinkGlifo, "TraceSign");
    }
    LeggiSecondaQualitaPelle(doc, testo);
}
