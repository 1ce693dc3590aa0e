// Picking and selection over the document's layers.
#include <cmath>
#include <vector>

#include "document/CVantrelDoc.h"

namespace {
constexpr COLORREF COLORE_SENZA_LIVELLO = 0x010101;
}

CEnte* CVantrelDoc::CercaEnte(CPuntoXYZ& punto, const CQuadrotto* finestra, int mascheraTipi, int flagRicerca,
                              bool soloModificabili, int soloLivello, bool filtroColore, bool filtroRaggio,
                              double raggioMinimo, double raggioMassimo, int livelloEscluso, CLivello** livelloTrovato)
{
    if (livelloTrovato) *livelloTrovato = nullptr;
    CEnte* migliore = nullptr;
    double distanza = -1, aggancio = -1;
    CPuntoXYZ scelto = punto;
    const COLORREF colore = filtroColore && livelloCorrente ? livelloCorrente->colore : 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        const bool ammesso = soloModificabili ? l->Modificabile(livelloCorrente) : l->Selezionabile(livelloCorrente);
        if (!ammesso) continue;
        const bool cerca = (soloLivello >= 0 && l->numero == soloLivello) ||
                           (livelloEscluso >= 0 && l->numero != livelloEscluso) ||
                           (soloLivello == -1 && livelloEscluso == -1);
        if (!cerca) continue;
        if (l->CercaEnte(migliore, punto, scelto, finestra, mascheraTipi, flagRicerca, distanza, aggancio, filtroColore,
                         colore, filtroRaggio, raggioMinimo, raggioMassimo) &&
            livelloTrovato)
            *livelloTrovato = l;
    }
    // A member picked through its block comes back with the block as its owner; exploding the
    // block on request belongs to the block operations.
    if (migliore && migliore->marca != 0) migliore->marca = 0;
    if (migliore) punto = scelto;
    return migliore;
}

int CVantrelDoc::SelezionaEnti(bool selezionaTutti, bool soloLivelloCorrente, bool inverti, int mascheraTipi,
                               bool filtroColore, bool filtroRaggio, double raggioMinimo, double raggioMassimo)
{
    bloccoSelezioneProfili = false;
    FiltroSelezione filtro;
    filtro.mascheraTipi = mascheraTipi;
    filtro.filtroColore = filtroColore;
    filtro.colore = livelloCorrente ? livelloCorrente->colore : COLORE_SENZA_LIVELLO;
    filtro.filtroRaggio = filtroRaggio;
    filtro.raggioMinimo = raggioMinimo;
    filtro.raggioMassimo = raggioMassimo;
    int cambiati = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l->Modificabile(livelloCorrente)) continue;
        if (soloLivelloCorrente && l != livelloCorrente) continue;
        cambiati += l->Seleziona(selezionaTutti, inverti, filtro, contaSelezionati);
    }
    return cambiati;
}

int CVantrelDoc::SelezionaFinestra(const FinestraSelezione& f)
{
    FiltroSelezione filtro;
    filtro.mascheraTipi = f.mascheraTipi;
    filtro.filtroColore = f.filtroColore != 0;
    filtro.colore = livelloCorrente ? livelloCorrente->colore : COLORE_SENZA_LIVELLO;
    filtro.filtroRaggio = f.filtroRaggio != 0;
    filtro.raggioMinimo = f.raggioMinimo;
    filtro.raggioMassimo = f.raggioMassimo;
    int cambiati = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l->Modificabile(livelloCorrente)) continue;
        if (f.soloLivelloCorrente && l != livelloCorrente) continue;
        cambiati += l->SelezionaFinestra(f.finestra, f.attraversa, filtro, contaSelezionati);
    }
    return cambiati;
}

int CVantrelDoc::SelezionaFinestre(const CPuntoXYZ* vertici, int numeroVertici, int mascheraTipi,
                                   bool soloLivelloCorrente, bool filtroColore, bool filtroRaggio, double raggioMinimo,
                                   double raggioMassimo)
{
    if (!vertici || numeroVertici <= 0) return 0;
    std::vector<CPuntoXYZ> poligono;
    poligono.reserve(static_cast<size_t>(numeroVertici));
    for (int i = 0; i < numeroVertici; ++i) {
        bool ripetuto = false;
        for (const CPuntoXYZ& p : poligono)
            if (std::fabs(p.x - vertici[i].x) <= TOLLERANZA_PUNTI && std::fabs(p.y - vertici[i].y) <= TOLLERANZA_PUNTI &&
                std::fabs(p.z - vertici[i].z) <= TOLLERANZA_PUNTI) {
                ripetuto = true;
                break;
            }
        if (!ripetuto) poligono.push_back(vertici[i]);
    }
    if (poligono.size() < 3) return 0;
    CQuadrotto limiti(poligono[0], poligono[0]);
    for (const CPuntoXYZ& p : poligono) limiti.EstendiPunto(p);

    FiltroSelezione filtro;
    filtro.mascheraTipi = mascheraTipi;
    filtro.filtroColore = filtroColore;
    filtro.colore = livelloCorrente ? livelloCorrente->colore : COLORE_SENZA_LIVELLO;
    filtro.filtroRaggio = filtroRaggio;
    filtro.raggioMinimo = raggioMinimo;
    filtro.raggioMassimo = raggioMassimo;
    int cambiati = 0;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (!l->Modificabile(livelloCorrente)) continue;
        if (soloLivelloCorrente && l != livelloCorrente) continue;
        cambiati += l->SelezionaPoligono(limiti, poligono.data(), static_cast<int>(poligono.size()), filtro,
                                         contaSelezionati);
    }
    return cambiati;
}
