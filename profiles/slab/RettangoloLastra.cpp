// The largest axis-parallel rectangle inside a slab outline, added as the block "Min". The
// outline goes through an exchange file of integer vertices to the rectangle search.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "geometry/ClassificazionePunti.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "profiles/slab/QuadrottoMassimo.h"
#include "profiles/slab/ServiziLastra.h"

// The static is built at the first call, so blocks can register from any initialiser without
// depending on its order.
ServiziLastra& Lastra()
{
    static ServiziLastra servizi;
    return servizi;
}

int LeggiStileLastra(const char* chiave, int predefinito)
{
    if (AfxGetApp()) return LeggiProfiloIntero("TaglioLastra", chiave, predefinito);
    return int(LeggiRegistroIntero(RadiceRegistro() + "\\Vantrel", predefinito, chiave, "TaglioLastra", false));
}

namespace {

constexpr double TOLLERANZA_LASTRA = 0.001;
// A rectangle no wider than this after the shrink is none.
constexpr double TOLLERANZA_RESTO = 0.0002;
// The longer side of the outline spans this many grid units in the exchange file. That makes at
// most about 2000 x 2000 = 4 million cells, below MASSIMO_CELLE_GRIGLIA, unless the lower bound of
// the scale takes over.
constexpr double LATO_SCAMBIO = 2000;
constexpr double PASSO_CERCHIO_LASTRA = 0.1;
constexpr int TIPO_CERCHIO_LASTRA = 8;
constexpr int TIPO_BLOCCO_LASTRA = 0x200;
constexpr int COMANDO_LASTRA_MANUALE = 33913;
constexpr int COMANDO_LASTRA_OFFSET = 33915;
// Also the key by which a later run finds the extents and the block it replaces.
constexpr const char* NOME_RETTANGOLO = "Min";

struct ChiudiScambioLastra
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The vertices of the outline: member start points, a lone circle as its arcs of about 0.1.
std::vector<CPuntoXYZ> VerticiLastra(CProfilo& p)
{
    std::vector<CPuntoXYZ> vertici;
    // A lone circle has a single start point, which makes no polygon, so it is split first.
    if (p.GetSize() == 1 && p[0] && p[0]->Tipo() == TIPO_CERCHIO_LASTRA) {
        CArrayEnti archi;
        p[0]->DividiInPartiPasso(archi, PASSO_CERCHIO_LASTRA, 0);
        for (INT_PTR i = 0; i < archi.GetSize(); ++i) {
            CPuntoXYZ a;
            if (archi[i] && archi[i]->PuntoIniziale(a)) vertici.push_back(a);
            // The parts belong to this function; their start points have been copied by now.
            delete archi[i];
        }
        return vertici;
    }
    for (INT_PTR i = 0; i < p.GetSize(); ++i) {
        CPuntoXYZ a;
        if (p[i] && p[i]->PuntoIniziale(a)) vertici.push_back(a);
    }
    return vertici;
}

} // namespace

// False means no entity or no closed contour. Once the contour is accepted the answer is true,
// also when no rectangle was found or the file could not be written.
bool CVantrelDoc::RettangoloMassimoLastra(CEnte* ente, CPuntoXYZ punto, double margine, double tolleranzaCatena,
                                          int /*nonUsato*/, bool bilancia)
{
    if (!ente) return false;
    CProfilo contorno; // holds the drawing's members, never deletes them
    if (ente->Tipo() == TIPO_BLOCCO_LASTRA) {
        // Without the service, or for a block that is no piece, the contour stays empty and ends
        // in the message below.
        if (CProfilo* pezzo = Lastra().profiloPezzo ? Lastra().profiloPezzo(ente) : nullptr) {
            pezzo->Ricalcola(TOLLERANZA_LASTRA);
            contorno.Copy(*pezzo);
            contorno.CopiaCampi(*pezzo);
        }
    } else {
        // Kept in the document's own member, so the value outlasts this call; the sign is dropped.
        TolleranzaCatena = std::fabs(tolleranzaCatena);
        CProfilo catena;
        if (CostruisciProfilo(ente, &punto, nullptr, catena, TolleranzaCatena, -1, false, false, 0, false, false)) {
            contorno.Copy(catena);
            contorno.CopiaCampi(catena);
        }
    }
    if (contorno.GetSize() > 0) contorno.Ricalcola(TOLLERANZA_LASTRA);
    if (contorno.GetSize() == 0 || !contorno.Chiuso) {
        CString testo;
        testo.Format("%s:%s", static_cast<const char*>(TraduciTesto("Attenzione")),
                     static_cast<const char*>(TraduciTesto("Il profilo non {e} chiuso")));
        AfxMessageBox(testo, MB_OK);
        contorno.RemoveAll();
        return false;
    }

    ImpostaCursoreAttesa(true);
    const CQuadrotto ingombro = contorno.Ingombro;
    // A whole-number origin keeps the file's coordinates small and is added back to the answer.
    // Truncation goes towards zero, so a minimum of -3.7 gives -3 and slightly negative file
    // coordinates, which the reader accepts.
    const double x0 = std::trunc(ingombro.xmin), y0 = std::trunc(ingombro.ymin);
    // A longer side of 500 gives s = 4, so a point 10.3 from the origin is written as 41. The
    // lower bound that follows also replaces the 0 of an extent without size.
    double s = ingombro.LatoMaggiore() > 0 ? LATO_SCAMBIO / ingombro.LatoMaggiore() : 0;
    if (s < FattoreUnita() / 10) s = FattoreUnita() / 10;

    // A name of its own in the temporary folder: two runs never share the exchange file.
    std::string percorso = std::string(CartellaDiSistema(CartellaSistema::Temporanea)) + "LumagrapheXXXXXX";
    // mkstemp writes the final name over the X characters in place and creates the file, so the
    // string must be writable.
    const int descrittore = mkstemp(percorso.data());
    std::unique_ptr<std::FILE, ChiudiScambioLastra> file(descrittore >= 0 ? fdopen(descrittore, "w") : nullptr);
    // fdopen takes over the descriptor only when it succeeds; otherwise it is still to be closed
    // here.
    if (descrittore >= 0 && !file) close(descrittore);

    bool scritto = false;
    // Start inverted, so that the first vertex sets all four.
    int limiteX = INT_MIN, limiteY = INT_MIN, baseX = INT_MAX, baseY = INT_MAX;
    if (file) {
        const std::vector<CPuntoXYZ> vertici = VerticiLastra(contorno);
        // The count is one more than the vertices because the loop repeats the first at the end:
        // four corners give 5 lines. The area is scaled by s twice, as it is in square units.
        bool ok = !vertici.empty() && std::fprintf(file.get(), "1\n") > 0 &&
                  std::fprintf(file.get(), "%d %.15g 1\n", int(vertici.size()) + 1, contorno.Area * s * s) > 0;
        for (size_t i = 0; ok && i <= vertici.size(); ++i) {
            const CPuntoXYZ& v = vertici[i % vertici.size()];
            const int x = Arrotonda((v.x - x0) * s), y = Arrotonda((v.y - y0) * s);
            limiteX = std::max(limiteX, x);
            limiteY = std::max(limiteY, y);
            baseX = std::min(baseX, x);
            baseY = std::min(baseY, y);
            ok = std::fprintf(file.get(), "%i %i\n", x, y) > 0;
        }
        // Released first, so that the pointer does not close it again. The result of fclose
        // counts, because buffered lines may fail to reach the disk only then. After an earlier
        // write error the file stays open for the reset below.
        scritto = ok && std::fclose(file.release()) == 0;
    }
    file.reset();

    if (scritto) {
        // The answer starts invalid and is taken only when it lies on the file's grid.
        int xmin = 1, ymin = 1, xmax = 0, ymax = 0;
        if (sostitutoQuadrottoMassimo)
            sostitutoQuadrottoMassimo(percorso.c_str(), &xmin, &ymin, &xmax, &ymax);
        else
            QuadrottoMassimoInPoligono(percorso.c_str(), &xmin, &ymin, &xmax, &ymax);
        // Rejects an answer outside the bounds of the written vertices, whichever search gave it.
        const bool valido = xmin < xmax && ymin < ymax && xmin >= baseX && ymin >= baseY && xmax <= limiteX && ymax <= limiteY;
        CQuadrotto r(xmin / s, ymin / s, xmax / s, ymax / s);
        // The margin and one grid unit, so that the rounding of the outline never leaves it.
        const double riduzione = margine + 1 / s;
        const bool resta = valido && r.Larghezza() - riduzione > TOLLERANZA_RESTO && r.Altezza() - riduzione > TOLLERANZA_RESTO;
        if (resta) {
            r.Allarga(-riduzione, -riduzione);
            r.xmin += x0;
            r.xmax += x0;
            r.ymin += y0;
            r.ymax += y0;
            if (bilancia) {
                const double dx = std::max(r.xmin - ingombro.xmin, r.xmax - ingombro.xmax) / 2;
                if (dx > 0)
                    r.xmin -= dx;
                else
                    r.xmax -= dx;
                const double dy = std::max(r.ymin - ingombro.ymin, r.ymax - ingombro.ymax) / 2;
                if (dy > 0)
                    r.ymin -= dy;
                else
                    r.ymax -= dy;
            }
            // An undo step already open takes these changes in; only a step opened here is closed
            // here.
            const bool passoMio = !annulla.IsOpen();
            if (passoMio) annulla.New(this, this);
            // Backwards, so that a removal does not shift entries still to be visited. The current
            // index follows its entry down, and the clamp afterwards gives -1 for an empty list.
            for (INT_PTR i = ingombri.GetSize() - 1; i >= 0; --i) {
                if (ingombri[i].nome != NOME_RETTANGOLO) continue;
                ingombri.RemoveAt(i);
                if (ingombroCorrente > i) --ingombroCorrente;
            }
            if (ingombroCorrente >= ingombri.GetSize()) ingombroCorrente = int(ingombri.GetSize()) - 1;

            std::vector<CEnte*> lati;
            const double xs[] = {r.xmin, r.xmax, r.xmax, r.xmin};
            const double ys[] = {r.ymin, r.ymin, r.ymax, r.ymax};
            for (int i = 0; i < 4; ++i)
                lati.push_back(new CSegmento(xs[i], ys[i], 0, xs[(i + 1) % 4], ys[(i + 1) % 4], 0));
            CEnte* blocco = Lastra().creaBloccoNominato ? Lastra().creaBloccoNominato(lati, NOME_RETTANGOLO) : nullptr;
            // Without a block nobody has taken the four sides, so they are freed here.
            if (!blocco)
                for (CEnte* e : lati) delete e;
            if (blocco) {
                const auto& nome = EntiComposti().nomeBlocco;
                // The former block goes only once the new one exists, so a failed creation leaves
                // it in the drawing. The loop ends at the first match and does not continue from a
                // deleted entity.
                for (CEnte* e = EnteSelezionato(true, TIPO_BLOCCO_LASTRA, false, -1); e;
                     e = EnteSelezionato(false, TIPO_BLOCCO_LASTRA, false, -1)) {
                    if (nome && nome(e) == NOME_RETTANGOLO) {
                        EliminaEnte(e);
                        break;
                    }
                }
                const int comando = EntiComposti().comandoCorrente ? EntiComposti().comandoCorrente() : 0;
                // Within this command range the block goes to layer 0 with the slab's configured
                // style; from elsewhere it is added without either.
                if (comando >= COMANDO_LASTRA_MANUALE && comando <= COMANDO_LASTRA_OFFSET) {
                    blocco->ImpostaColore(COLORREF(LeggiStileLastra("LayerCol0", 0xFFFF)));
                    blocco->ImpostaSpessore(LeggiStileLastra("LayerWidth0", 1));
                    blocco->ImpostaStile(LeggiStileLastra("LayerStyle0", 0));
                    AggiungiEnteAlLivello(blocco, 0);
                } else {
                    AggiungiEnte(blocco);
                }
            }
            if (passoMio) annulla.Close();
            UpdateAllViews(nullptr, 0);
        }
    }
    // A valid descriptor shows that mkstemp created the file, so it is removed whether or not the
    // writing succeeded.
    if (descrittore >= 0) std::remove(percorso.c_str());
    ImpostaCursoreAttesa(false);
    contorno.RemoveAll();
    return true;
}
