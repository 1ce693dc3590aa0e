// Picking and selection over the document's layers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"

namespace {
// Filter colour used while no layer is current. It is one step above pure black in each channel,
// so it does not compare equal to 0.
constexpr COLORREF COLORE_SENZA_LIVELLO = 0x010101;

// The selection filter, its colour taken from the current layer.
FiltroSelezione CreaFiltro(int mascheraTipi, bool filtroColore, const CLivello* corrente, bool filtroRaggio,
                           double raggioMinimo, double raggioMassimo)
{
    FiltroSelezione filtro;
    filtro.mascheraTipi = mascheraTipi;
    filtro.filtroColore = filtroColore;
    // The filter always carries a colour, even with filtroColore false, so a null corrente needs a
    // value here as well.
    filtro.colore = corrente ? corrente->colore : COLORE_SENZA_LIVELLO;
    filtro.filtroRaggio = filtroRaggio;
    filtro.raggioMinimo = raggioMinimo;
    filtro.raggioMassimo = raggioMassimo;
    return filtro;
}

// A selection changes the modifiable layers only, and only the current one when asked; the
// layers' counts summed.
template <class Azione>
int SelezionaNeiLivelli(CArrayLivelli& livelli, CLivello* corrente, bool soloCorrente, Azione azione)
{
    int cambiati = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l->Modificabile(corrente)) continue;
        if (soloCorrente && l != corrente) continue;
        cambiati += azione(l);
    }
    return cambiati;
}
} // namespace

// Tries the admitted layers in turn with one shared best candidate, then deals with a hit that
// came through a block. punto is both input and output: it is overwritten only when an entity is
// returned. livelloTrovato may be null; otherwise it ends as the last layer whose search returned
// true, or null.
CEnte* CVantrelDoc::CercaEnte(CPuntoXYZ& punto, const CQuadrotto* finestra, int mascheraTipi, int flagRicerca,
                              bool soloModificabili, int soloLivello, bool filtroColore, bool filtroRaggio,
                              double raggioMinimo, double raggioMassimo, int livelloEscluso, CLivello** livelloTrovato)
{
    if (livelloTrovato) *livelloTrovato = nullptr;
    CEnte* migliore = nullptr;
    double distanza = -1, aggancio = -1;
    CPuntoXYZ scelto = punto;
    // With the filter off or no current layer this is 0, not the constant that CreaFiltro uses.
    const COLORREF colore = filtroColore && livelloCorrente ? livelloCorrente->colore : 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        const bool ammesso = soloModificabili ? l->Modificabile(livelloCorrente) : l->Selezionabile(livelloCorrente);
        if (!ammesso) continue;
        // With soloLivello 3 and livelloEscluso -1 only layer 3 is searched; with -1 and 3, each
        // layer but 3; with -1 and -1, all of them. If both are given, say 3 and 5, the second
        // test admits each layer except 5.
        const bool cerca = (soloLivello >= 0 && l->numero == soloLivello) ||
                           (livelloEscluso >= 0 && l->numero != livelloEscluso) ||
                           (soloLivello == -1 && livelloEscluso == -1);
        if (!cerca) continue;
        if (l->CercaEnte(migliore, punto, scelto, finestra, mascheraTipi, flagRicerca, distanza, aggancio, filtroColore,
                         colore, filtroRaggio, raggioMinimo, raggioMassimo) &&
            livelloTrovato)
            *livelloTrovato = l;
    }
    // A member picked through its block comes back with the block as its owner.
    if (migliore && migliore->marca != 0) {
        // Cleared before the question is asked, so the mark is gone on the paths that return
        // nullptr too.
        migliore->marca = 0;
        CEnte* blocco = migliore->proprietario;
        ServiziEntiComposti& servizi = EntiComposti();
        const int comando = servizi.comandoCorrente ? servizi.comandoCorrente() : 0;
        // The question needs the caller's flag, a block as owner, and either a type of 0 or more
        // for that block or the automatic edge cut as running command. Failing that, the member
        // itself is returned and its block stays whole.
        if ((flagRicerca & CERCA_ESPLODI_BLOCCO) && blocco && blocco->Tipo() == ENTE_BLOCCO &&
            ((servizi.tipoBlocco && servizi.tipoBlocco(blocco) >= 0) || comando == ID_TAGLIA_SPIGOLO_AUTOMATICO)) {
            if (servizi.evidenziaInVista) servizi.evidenziaInVista(blocco);
            const int risposta = MessaggioDaIdPredefinito(
                IDS_DIVIDO_BLOCCO, "L'ente selezionato appartiene ad un blocco.\nDivido il blocco?", MB_YESNO | MB_ICONQUESTION);
            if (servizi.evidenziaInVista) servizi.evidenziaInVista(blocco);
            // A refusal, or no function to explode with, counts as nothing found, and punto keeps
            // the caller's value.
            if (risposta != IDYES || !servizi.esplodiBlocco) return nullptr;
            // The explosion goes into an undo step, and Close is called only when New returned
            // true.
            const bool passo = annulla.New(this, nullptr);
            // The block's explosion decides which entity stands for the picked one. If it gives
            // null, punto is left alone below.
            migliore = servizi.esplodiBlocco(this, blocco, migliore);
            if (passo) annulla.Close();
            if (comando == ID_SELEZIONA_AREA_PROFILO && servizi.ripetiClicVista) servizi.ripetiClicVista();
        }
    }
    if (migliore) punto = scelto;
    return migliore;
}

// Applies one filter to the modifiable layers and returns the sum of what they report. It also
// resets bloccoSelezioneProfili, which the window and polygon selections leave as it is.
int CVantrelDoc::SelezionaEnti(bool selezionaTutti, bool soloLivelloCorrente, bool inverti, int mascheraTipi,
                               bool filtroColore, bool filtroRaggio, double raggioMinimo, double raggioMassimo)
{
    bloccoSelezioneProfili = false;
    const FiltroSelezione filtro =
        CreaFiltro(mascheraTipi, filtroColore, livelloCorrente, filtroRaggio, raggioMinimo, raggioMassimo);
    return SelezionaNeiLivelli(livelli, livelloCorrente, soloLivelloCorrente, [&](CLivello* l) {
        return l->Seleziona(selezionaTutti, inverti, filtro, contaSelezionati);
    });
}

int CVantrelDoc::SelezionaFinestra(const FinestraSelezione& f)
{
    const FiltroSelezione filtro = CreaFiltro(f.mascheraTipi, f.filtroColore != 0, livelloCorrente, f.filtroRaggio != 0,
                                              f.raggioMinimo, f.raggioMassimo);
    return SelezionaNeiLivelli(livelli, livelloCorrente, f.soloLivelloCorrente, [&](CLivello* l) {
        return l->SelezionaFinestra(f.finestra, f.attraversa, filtro, contaSelezionati);
    });
}

// Selects by polygon after dropping repeated vertices. Null input, or fewer than three distinct
// points, returns 0 before a layer is touched.
int CVantrelDoc::SelezionaFinestre(const CPuntoXYZ* vertici, int numeroVertici, int mascheraTipi,
                                   bool soloLivelloCorrente, bool filtroColore, bool filtroRaggio, double raggioMinimo,
                                   double raggioMassimo)
{
    if (!vertici || numeroVertici <= 0) return 0;
    std::vector<CPuntoXYZ> poligono;
    poligono.reserve(static_cast<size_t>(numeroVertici));
    for (int i = 0; i < numeroVertici; ++i) {
        bool ripetuto = false;
        // Each vertex is compared with all those kept, not just the previous one. A square given
        // as five points, the last equal to the first, is reduced to four. The order of first
        // appearance is kept, since it defines the outline.
        for (const CPuntoXYZ& p : poligono)
            if (std::fabs(p.x - vertici[i].x) <= TOLLERANZA_PUNTI && std::fabs(p.y - vertici[i].y) <= TOLLERANZA_PUNTI &&
                std::fabs(p.z - vertici[i].z) <= TOLLERANZA_PUNTI) {
                ripetuto = true;
                break;
            }
        if (!ripetuto) poligono.push_back(vertici[i]);
    }
    // Counts distinct points only; three points on one line still pass.
    if (poligono.size() < 3) return 0;
    // By hand: a box at the origin counts as empty and would drop that vertex.
    CQuadrotto limiti(poligono[0], poligono[0]);
    // Vertices (0,0), (10,0) and (10,5) give x from 0 to 10 and y from 0 to 5. The z values take
    // no part in the box.
    for (const CPuntoXYZ& p : poligono) {
        limiti.xmin = std::min(limiti.xmin, p.x);
        limiti.xmax = std::max(limiti.xmax, p.x);
        limiti.ymin = std::min(limiti.ymin, p.y);
        limiti.ymax = std::max(limiti.ymax, p.y);
    }

    const FiltroSelezione filtro =
        CreaFiltro(mascheraTipi, filtroColore, livelloCorrente, filtroRaggio, raggioMinimo, raggioMassimo);
    return SelezionaNeiLivelli(livelli, livelloCorrente, soloLivelloCorrente, [&](CLivello* l) {
        return l->SelezionaPoligono(limiti, poligono.data(), static_cast<int>(poligono.size()), filtro,
                                    contaSelezionati);
    });
}
