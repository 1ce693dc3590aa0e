// Stage 3 of the hide elaboration: the defect signs the operator drew on the hide, traced from
// "SLDifetti.bmp", each a block on the layer of its quality (closed ones hatched, straight
// strokes as slots).
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "imaging/raster/CTracciatore.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

constexpr double CHIUSURA_SEGNO_PELLE = 0.001;
constexpr int SEGNO_CHIUSO = -1, SEGNO_APERTO = -2, SEGNO_ASOLE = 0;

double LunghezzaMembriPelle(const CArrayEnti& membri)
{
    double l = 0;
    for (INT_PTR i = 0; i < membri.GetSize(); ++i) l += membri[i]->geometria.lunghezza;
    return l;
}

// A straight stroke covered by slots of width 6: each slot as long as the stretch whose inner
// points stay within 2 of the line between its ends.
void AsoleDaTrattoPelle(CVantrelDoc& doc, const std::vector<CPuntoXYZ>& p)
{
    size_t i = 0;
    while (i + 1 < p.size()) {
        size_t fine = i + 1;
        bool fatto = false;
        for (size_t j = i + 1; j < p.size() && !fatto; ++j) {
            bool deviazione = false;
            const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y, l = std::hypot(dx, dy);
            for (size_t k = i + 1; k < j && !deviazione && l > 0; ++k)
                deviazione = std::fabs((p[k].x - p[i].x) * dy - (p[k].y - p[i].y) * dx) / l > 2;
            if (j + 1 == p.size() || deviazione) {
                fine = deviazione && j > i + 1 ? j - 1 : j;
                fatto = AsolaPelle(doc, p[i], p[fine], 6.0, 5);
            }
        }
        i = fine;
    }
}

} // namespace

bool ElaboraSegniPelle(CVantrelDoc& doc, const CString& T, double altezzaPelle)
{
    doc.avanzamento.Avanza(3);
    const CString testo = T + "SLDifetti.txt";
    {
        CTracciatore tracciatore;
        tracciatore.LunghezzaMinimaSegno = doc.MinSignLength;
        tracciatore.LunghezzaMinimaRamo = doc.MinBranchLength;
        tracciatore.RapportoChiusura = doc.ClosedRatio;
        tracciatore.TracciaProfiliFile(T + "SLDifetti.bmp", testo, 500000, doc.TollLinkGlifo, "TraceSign");
    }
    doc.avanzamento.Avanza(4);
    const bool continua = LeggiSegniPelle(doc, testo, altezzaPelle);
    if (continua) doc.avanzamento.Avanza(15);
    return continua;
}

bool LeggiSegniPelle(CVantrelDoc& doc, const CString& testo, double altezzaPelle)
{
    std::FILE* f = std::fopen(testo, "r");
    if (!f) {
        MostraFileIlleggibilePelle(testo);
        return true;
    }
    struct stat st{};
    const long dimensione = ::stat(testo, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    const bool prima = doc.annulla.Suspend();
    int mostrato = 4;
    char riga[1024];
    while (dimensione > 0 && std::fgets(riga, sizeof riga, f)) {
        const int passo = static_cast<int>(4 + std::ftell(f) * 10 / dimensione);
        if (passo > mostrato) doc.avanzamento.Avanza(mostrato = passo);
        int ignorato = 0, Q = 0, K = 0, n = 0, fine = 0;
        if (std::sscanf(riga, "%i,%i,%i,%i,%i", &ignorato, &Q, &K, &n, &fine) != 5) break;
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
            if (AfxMessageBox("Interruzione forzata?", MB_YESNO) == IDYES) {
                std::fclose(f);
                doc.annulla.SetEnabled(prima);
                return false;
            }
        }
        if (n <= 0) continue;
        std::vector<CPuntoXYZ> punti;
        for (int k = 0; k < n && std::fgets(riga, sizeof riga, f); ++k) {
            int x = 0, y = 0;
            if (std::sscanf(riga, "%i,%i", &x, &y) == 2) punti.emplace_back(x, y, 0);
        }
        // The quality comes from outside and picks the layer: outside 2..6 it is an error sign.
        if (Q < 2 || Q > 6) Q = 6;
        CProfilo p;
        for (size_t k = 1; k < punti.size(); ++k)
            if (punti[k].x != punti[k - 1].x || punti[k].y != punti[k - 1].y) p.Add(new CSegmento(punti[k - 1], punti[k]));
        if (punti.size() < 3 || p.GetSize() == 0) {
            p.EliminaEnti();
            continue;
        }
        if (K == SEGNO_CHIUSO && (punti.back().x != punti.front().x || punti.back().y != punti.front().y))
            p.Add(new CSegmento(punti.back(), punti.front()));
        p.Ricalcola(CHIUSURA_SEGNO_PELLE);
        p.MakeUp(false, true, false, 1.0, false, 2e-6, true);
        p.Ricalcola(CHIUSURA_SEGNO_PELLE);
        if (K == SEGNO_APERTO) {
            CPuntoXYZ meta;
            const double lunghezza = LunghezzaMembriPelle(p);
            p.PuntoAdAscissa(lunghezza / 2, &meta, nullptr);
            const CPuntoXYZ centro((p.Ingombro.xmin + p.Ingombro.xmax) / 2, (p.Ingombro.ymin + p.Ingombro.ymax) / 2, 0);
            const double d = std::hypot(centro.x - meta.x, centro.y - meta.y);
            if (d < 5 || (lunghezza > altezzaPelle / 2 && d < altezzaPelle / 10)) K = SEGNO_ASOLE;
        }
        auto* b = new CBlocco;
        for (INT_PTR i = 0; i < p.GetSize(); ++i) {
            p[i]->geometria.x1 += 0.5;
            p[i]->geometria.y1 += 0.5;
            p[i]->geometria.x2 += 0.5;
            p[i]->geometria.y2 += 0.5;
            p[i]->Ricalcola();
            b->AggiungiEnte(p[i]);
        }
        p.RemoveAll();
        CArrayEnti& m = b->enti;
        // A long open sign that reaches no outline: closed by its chord when its ends are near.
        if (K == SEGNO_APERTO && LunghezzaMembriPelle(m) > doc.TollOnEdge && Q != 6) {
            if (m.GetSize() <= 3) {
                Q = 4;
                K = SEGNO_ASOLE;
            } else {
                CPuntoXYZ O, P;
                m[0]->PuntoIniziale(O);
                m[m.GetSize() - 1]->PuntoFinale(P);
                CProfilo contorno;
                for (INT_PTR i = 0; i < m.GetSize(); ++i) contorno.Add(m[i]);
                contorno.Ricalcola(CHIUSURA_SEGNO_PELLE);
                const double corda = Distanza3D(P, O);
                if (doc.ClosedRatio * contorno.Perimetro / 100.0 > corda && corda > 0.0002) {
                    auto* chiusura = new CSegmento(P, O);
                    b->AggiungiEnte(chiusura);
                    contorno.Add(chiusura);
                    contorno.Ricalcola(CHIUSURA_SEGNO_PELLE);
                    K = SEGNO_CHIUSO;
                    b->ImpostaAttributoReale(-24, contorno.Area);
                }
                contorno.RemoveAll();
            }
        }
        b->Ricalcola();
        const CQuadrotto q = b->Estensione();
        b->ImpostaInserimento((q.xmin + q.xmax) / 2, (q.ymin + q.ymax) / 2);
        b->ImpostaSpessore(2);
        if (K == SEGNO_CHIUSO) {
            auto* contorno = new CProfilo;
            for (INT_PTR i = 0; i < m.GetSize(); ++i)
                if (CEnte* c = m[i]->Clona()) contorno->Add(c);
            CampituraPelle(*b, contorno, false);
        } else if (K == SEGNO_ASOLE) {
            std::vector<CPuntoXYZ> tratto;
            CPuntoXYZ a;
            if (m.GetSize() > 0 && m[0]->PuntoIniziale(a)) tratto.push_back(a);
            for (INT_PTR i = 0; i < m.GetSize(); ++i)
                if (m[i]->PuntoFinale(a)) tratto.push_back(a);
            delete b;
            AsoleDaTrattoPelle(doc, tratto);
            continue;
        }
        if (Q == 2 && !doc.QualitaB) Q = 5;
        if (Q == 3 && !doc.QualitaC) Q = 4;
        if (Q == 4 && !doc.QualitaD) Q = 5;
        b->ImpostaAttributoIntero(-21, K);
        b->ImpostaAttributoIntero(-22, Q);
        if (Q < 6) {
            if (CLivello* l = doc.TrovaLivello(Q)) b->ImpostaColore(l->colore);
            doc.AggiungiEnteAlLivello(b, Q);
        } else {
            doc.AggiungiEnteAlNumero(b, Q, true);
        }
    }
    std::fclose(f);
    doc.annulla.SetEnabled(prima);
    ::unlink(testo);
    return true;
}
