/*
 * Lists the style names found in a folder and applies a style to the selected hatches or
 * dimensions. Both kinds go through one template, which gathers the selection, replaces each
 * entity with a changed clone and repaints the area that old and new cover together. The caller's
 * function decides whether a clone is kept.
 */
#include "app/Stili.h"

#include "blocks/hatch/CCampitura.h"
#include "dimensions/CQuota.h"
#include "dimensions/CStileQuota.h"
#include "document/CVantrelDoc.h"
#include "platform/core/FileSystem.h"

ElencoStili ElencaStili(const CString& cartella, const char* estensione, const CString& corrente)
{
    ElencoStili e;
    CString c = cartella;
    // Without the separator, folder "stili" would search for "stili*.ext" beside the folder
    // instead of inside it.
    if (!c.IsEmpty() && c.Right(1) != "/" && c.Right(1) != "\\") c += "/";
    WIN32_FIND_DATA dati{};
    HANDLE h = FindFirstFile(c + "*." + estensione, &dati);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            CString nome(dati.cFileName);
            const int punto = nome.ReverseFind('.');
            if (punto >= 0) nome = nome.Left(punto);
            // In a do-while, continue still evaluates the condition, so the search moves on to the
            // next file.
            if (nome == "[blank]" || nome.IsEmpty()) continue;
            // Read before the push: the current size is the index this name is about to get.
            if (e.scelto < 0 && nome == corrente) e.scelto = static_cast<int>(e.nomi.size());
            e.nomi.push_back(nome);
        } while (FindNextFile(h, &dati));
        FindClose(h);
    }
    if (e.scelto < 0 && !e.nomi.empty()) e.scelto = 0;
    if (e.scelto >= 0) e.corrente = e.nomi[static_cast<size_t>(e.scelto)];
    return e;
}

int ContaSelezionatiDelTipo(CVantrelDoc& d, int tipo)
{
    int n = 0;
    for (CEnte* e = d.EnteSelezionato(true, tipo, true, -1); e; e = d.EnteSelezionato(false, tipo, true, -1)) ++n;
    return n;
}

namespace {

template <class Modifica>
int ApplicaAiSelezionati(CVantrelDoc& d, int tipo, Modifica modifica)
{
    // The walk over the selection ends before the first replacement, so deleting and adding
    // entities cannot disturb it.
    std::vector<CEnte*> scelti;
    for (CEnte* e = d.EnteSelezionato(true, tipo, true, -1); e; e = d.EnteSelezionato(false, tipo, true, -1))
        scelti.push_back(e);
    if (scelti.empty()) return 0;
    // A step that is already open belongs to the caller: the changes join it and it stays open.
    // Otherwise one is opened here and closed after the loop.
    const bool aperto = d.annulla.IsOpen();
    if (!aperto) d.annulla.New(&d, &d);
    CQuadrotto area;
    int cambiati = 0;
    for (CEnte* vecchio : scelti) {
        CEnte* nuovo = vecchio->Clona();
        if (!nuovo) continue;
        // The change is tried on the clone, so a refusal discards only the clone; the original
        // stays in the drawing and is not counted.
        if (!modifica(nuovo)) {
            delete nuovo;
            continue;
        }
        area.Unisci(vecchio->Estensione());
        d.EliminaEnte(vecchio);
        if (auto* c = dynamic_cast<CCampitura*>(nuovo)) c->ImpostaInInserimento(true);
        d.AggiungiEnteNelSuoLivello(nuovo);
        if (auto* c = dynamic_cast<CCampitura*>(nuovo)) c->ImpostaInInserimento(false);
        area.Unisci(nuovo->Estensione());
        ++cambiati;
    }
    if (!aperto) d.annulla.Close();
    d.UpdateAllViews(nullptr, 1, area);
    return cambiati;
}

} // namespace

int ApplicaStileCampiture(CVantrelDoc& d, const CStileCampitura& stile)
{
    return ApplicaAiSelezionati(d, 1024, [&](CEnte* e) {
        auto* c = dynamic_cast<CCampitura*>(e);
        if (!c) return false;
        c->stileCampitura.Applica(stile);
        c->Calcola();
        return true;
    });
}

int ApplicaStileQuote(CVantrelDoc& d, CStileQuota& stile)
{
    // Linked once to this drawing's levels, before any dimension receives the style.
    stile.CollegaLivelli(d.livelli);
    return ApplicaAiSelezionati(d, 256, [&](CEnte* e) {
        auto* q = dynamic_cast<CQuota*>(e);
        return q && q->ApplicaStile(stile);
    });
}
