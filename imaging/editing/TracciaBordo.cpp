// The slab's edges traced from the background picture into profiles of the drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "imaging/raster/CZevBitmap.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DescrizioneFinestra.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// Room for the pixel indexes of all chains plus their separators; a picture needing more is
// refused with a message, not traced in part.
constexpr int CAPACITA_CATENE_BORDO = 200000;
const char* const SEZIONE_TRACCIA = "Trace";

// Drops the profiles of the list with their members.
void EliminaProfiliBordo(std::vector<CProfilo*>& profili)
{
    // Null entries are expected: the tracing clears each place whose profile it has already
    // disposed of or handed on.
    for (CProfilo* p : profili) {
        if (!p) continue;
        p->EliminaEnti();
        delete p;
    }
    profili.clear();
}

// A set region reaching the picture's border and lying along it for more than twice its width is
// the ground an object lies on (a photographed slab's table), not a drawn line: thinned, it would
// become a line midway between the object and the picture's edge. Such a region keeps only its
// pixels beside a clear one, its edge against the object; the picture's edge is not an edge of
// it. Lines, those leaving the picture too, stay whole for the thinning.
void ContornaFondo(CZevBitmap& b)
{
    const int w = b.Larghezza(), h = b.Altezza();
    if (w < 1 || h < 1) return;
    // Row pointers are fetched one by one, so nothing here depends on how the bitmap pads or
    // orders its rows.
    std::vector<BYTE*> righe(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) righe[static_cast<std::size_t>(y)] = b.PuntatorePixel(0, y);
    const auto indice = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); };

    // Chessboard distance of every set pixel from the nearest clear pixel or the picture's outside.
    std::vector<std::uint16_t> distanza(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // Outside the picture the distance is 0, so a set pixel on the border has distance 1 and
    // callers need no bounds checks of their own.
    const auto d = [&](int x, int y) -> int { return x < 0 || y < 0 || x >= w || y >= h ? 0 : distanza[indice(x, y)]; };
    // The first sweep sees the neighbours already visited, to the left and in the previous row;
    // the second runs backwards over the other four. Both are needed: a band five pixels wide ends
    // up as 1 2 3 2 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (righe[static_cast<std::size_t>(y)][x])
                distanza[indice(x, y)] = static_cast<std::uint16_t>(
                    std::min({d(x - 1, y), d(x - 1, y - 1), d(x, y - 1), d(x + 1, y - 1)}) + 1);
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (distanza[indice(x, y)])
                distanza[indice(x, y)] = static_cast<std::uint16_t>(std::min<int>(
                    distanza[indice(x, y)], std::min({d(x + 1, y), d(x + 1, y + 1), d(x, y + 1), d(x - 1, y + 1)}) + 1));

    // The regions reaching the border, 8-connected as the chains are: their contact with the border
    // and their width; a ground region is then walked again, keeping its edge.
    std::vector<BYTE> visto(distanza.size(), 0);
    // An explicit stack is used because a region may hold a large part of the picture, too deep
    // for recursion.
    std::vector<std::pair<int, int>> pila;
    // Walks one region from a seed. Mark 1 measures it; mark 2 walks the same pixels again and
    // rewrites them, which works because the test is for a different mark, not for an unvisited
    // pixel.
    const auto visita = [&](int x0, int y0, BYTE marca, bool contorna, int& contatto, int& spessore) {
        visto[indice(x0, y0)] = marca;
        pila.assign(1, {x0, y0});
        while (!pila.empty()) {
            const auto [x, y] = pila.back();
            pila.pop_back();
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) ++contatto;
            // The greatest distance gives the width: 3 in a band five pixels wide, and 2 * 3 - 1 =
            // 5.
            spessore = std::max(spessore, 2 * d(x, y) - 1);
            if (contorna) {
                // Neighbours are looked up in the distances and not in the pixels, since the
                // pixels are being rewritten during this walk. The bounds tests keep the outside
                // of the picture from counting as clear.
                const bool bordo = (x > 0 && !d(x - 1, y)) || (x < w - 1 && !d(x + 1, y)) || (y > 0 && !d(x, y - 1)) ||
                                   (y < h - 1 && !d(x, y + 1));
                righe[static_cast<std::size_t>(y)][x] = bordo ? 255 : 0;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (d(nx, ny) && visto[indice(nx, ny)] != marca) {
                        // Marked when pushed, not when popped, so no pixel enters the stack twice
                        // in one walk.
                        visto[indice(nx, ny)] = marca;
                        pila.push_back({nx, ny});
                    }
                }
        }
    };
    const auto esamina = [&](int x, int y) {
        if (!d(x, y) || visto[indice(x, y)]) return;
        int contatto = 0, spessore = 0;
        visita(x, y, 1, false, contatto, spessore);
        if (contatto > 2 * spessore) visita(x, y, 2, true, contatto, spessore);
    };
    // The seeds are border pixels alone, so regions lying wholly inside the picture are not
    // examined and keep all their pixels.
    for (int x = 0; x < w; ++x) {
        esamina(x, 0);
        esamina(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        esamina(0, y);
        esamina(w - 1, y);
    }
}

} // namespace

void CVantrelDoc::Vettorializza(CView* vista, bool modoLinee, bool modoBlocchi)
{
    CWinApp* app = AfxGetApp();
    double valori[3] = {180, 1.0, 20.0};
    if (app) {
        valori[0] = app->GetProfileInt(SEZIONE_TRACCIA, "Binary", 180);
        valori[1] = std::atof(app->GetProfileString(SEZIONE_TRACCIA, "Tollerance", "1.0"));
        valori[2] = std::atof(app->GetProfileString(SEZIONE_TRACCIA, "Min", "20.0"));
    }
    const CString etichette[3] = {TraduciTesto("Soglia (0\xf7" "255)"), TraduciTesto("Tolleranza"),
                                  TraduciTesto("Quadrotto minimo")};
    CDescrizioneFinestra modulo;
    if (!modulo.Chiedi(TraduciTesto("Vettorializzatore"), 0, 0, etichette, valori, 3)) return;
    // The threshold is rounded and limited before it is stored, so the next dialog shows the value
    // really used.
    const int soglia = std::clamp(Arrotonda(valori[0]), 0, 255);
    if (app) {
        // Written only after the dialog is confirmed; a cancelled one leaves the earlier settings.
        app->WriteProfileInt(SEZIONE_TRACCIA, "Binary", soglia);
        CString t;
        t.Format("%f", valori[1]);
        app->WriteProfileString(SEZIONE_TRACCIA, "Tollerance", t);
        t.Format("%f", valori[2]);
        app->WriteProfileString(SEZIONE_TRACCIA, "Min", t);
    }
    TracciaBordoLastra(vista, soglia, valori[1], valori[2], modoLinee, modoBlocchi);
}

int CVantrelDoc::TracciaBordoLastra(CView*, int soglia, double tolleranza, double minimo, bool modoLinee,
                                    bool modoBlocchi)
{
    const CxImageZev& sorgente = sfondo.Immagine;
    const CQuadrotto& r = sorgente.Posizionamento;
    // Without a picture and a placement there is nothing to map into the drawing.
    if (!sorgente.IsValid() || !(r.xmax - r.xmin > 0) || !(r.ymax - r.ymin > 0)) {
        AfxMessageBox(TraduciTesto("Nessuna immagine di sfondo da tracciare"), MB_ICONEXCLAMATION);
        return 0;
    }
    const int w = static_cast<int>(sorgente.GetWidth()), h = static_cast<int>(sorgente.GetHeight());
    const double pw = (r.xmax - r.xmin) / w, ph = (r.ymax - r.ymin) / h;
    // Two pixels in a chain are at most a diagonal apart, so that length plus a margin is the
    // joining distance: 0.6 for pixels of 0.3 by 0.4.
    const double unione = std::sqrt(pw * pw + ph * ph) + 0.1;
    soglia = std::clamp(soglia, 0, 255);

    // An ESC pressed before (closing a dialog) is not this tracing's: only a press from now on stops it.
    GetAsyncKeyState(VK_ESCAPE);
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(5, TraduciTesto("Tracciamento dei profili"));
    const auto interrotto = [&] { return CDialogoAvanzamento::EscPremuto(); };
    // Closes the progress window before the message and returns 0, so that a failure can be
    // written as a single return. It frees no profiles; once some exist they must be dropped
    // first.
    const auto fallito = [&](const char* testo) {
        avanzamento.Chiudi();
        AfxMessageBox(TraduciTesto(testo), MB_ICONEXCLAMATION);
        return 0;
    };

    // Blur and grey conversion work on a copy; the document's background stays as it is.
    CxImageZev copia(sorgente);
    copia.GaussianBlur(1.0f);
    copia.GrayScale();
    avanzamento.Avanza(1);
    CZevBitmap bitmap;
    // The bitmap is loaded from raw bytes, one per pixel, so anything other than 8 bits after the
    // grey conversion is refused.
    if (!copia.IsValid() || copia.GetBpp() != 8 || !bitmap.CaricaDaMemoria(w, h, copia.GetBits()))
        return fallito("Immagine non tracciabile");
    bitmap.Binarizza(static_cast<BYTE>(soglia), 255);
    avanzamento.Avanza(2);
    if (interrotto()) return fallito("Tracciamento interrotto");
    // Line mode thins the strokes to their middle, after ContornaFondo has dealt with the ground;
    // the other mode extracts the borders of regions. Both clear a frame along the picture's edge,
    // so that the edge itself does not come out as a profile.
    if (modoLinee) {
        bitmap.Inverti();
        ContornaFondo(bitmap);
        avanzamento.Avanza(3);
        bitmap.RiempiCornice(2, 2, 2, 2, 0);
        bitmap.Assottiglia();
    } else {
        bitmap.Dilata();
        bitmap.Dilata();
        avanzamento.Avanza(3);
        bitmap.EstraiBordi();
        bitmap.RiempiCornice(3, 3, 3, 3, 0);
        bitmap.PotaEstremi(500);
        bitmap.TogliPuntiDoppi();
        bitmap.TogliPuntiMediani();
        bitmap.TogliSpigoli();
    }
    if (interrotto()) return fallito("Tracciamento interrotto");
    std::vector<int> indici;
    try {
        indici.assign(CAPACITA_CATENE_BORDO, 0);
    } catch (const std::bad_alloc&) {
        return fallito("ERROR: out of memory, cannot calculate");
    }
    avanzamento.Avanza(4);
    // Goes in as the capacity and comes back as the lowest index in use, since the chains fill the
    // array from its end. Still equal to the capacity, it means nothing was found.
    int contatore = CAPACITA_CATENE_BORDO;
    if (!bitmap.EstraiCatene(indici.data(), contatore)) return fallito("Troppi punti da tracciare");
    if (contatore == CAPACITA_CATENE_BORDO) return fallito("Nessun profilo tracciato");

    // From the top of the array down: a chain's pixels joined by segments at their centres.
    std::vector<CProfilo*> profili;
    // Owns the chain being built until it is released into the list, so an unfinished one is not
    // lost.
    std::unique_ptr<CProfilo> corrente;
    bool haPrecedente = false;
    CPuntoXYZ precedente;
    const auto chiudiCatena = [&] {
        // A chain of a single pixel has no segment and is dropped here.
        if (corrente && corrente->GetSize() > 0) profili.push_back(corrente.release());
        corrente.reset();
        haPrecedente = false;
    };
    for (int i = CAPACITA_CATENE_BORDO - 1; i >= contatore; --i) {
        const int indice = indici[static_cast<std::size_t>(i)];
        // A 0 separates chains: the next pixel starts a new profile and is not joined to the last
        // one.
        if (indice == 0) {
            chiudiCatena();
            continue;
        }
        int x = 0, y = 0;
        bitmap.CoordinateDaIndice(indice, x, y);
        // The half pixel puts the point at the centre: with xmin 100, pw 0.5 and x 10 it lies at
        // 105.25.
        const CPuntoXYZ p(r.xmin + (x + 0.5) * pw, r.ymin + (y + 0.5) * ph);
        if (!corrente) corrente = std::make_unique<CProfilo>();
        if (haPrecedente) corrente->Add(new CSegmento(precedente, p));
        precedente = p;
        haPrecedente = true;
    }
    // The last chain may have no separator after it, so it is closed explicitly.
    chiudiCatena();
    // The last place where ESC is heeded; after it the profiles start to enter the document.
    if (interrotto()) {
        EliminaProfiliBordo(profili);
        return fallito("Tracciamento interrotto");
    }

    CArray<CProfilo*, CProfilo*> lista;
    for (CProfilo* p : profili) lista.Add(p);
    profili.clear();
    // The list is read back after the joining because it may have changed. The first conta entries
    // are the result, and the loop below disposes of whatever lies beyond them.
    const int conta = UnisciProfiliAperti(lista, true, unione, -1, -1);
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) profili.push_back(lista[i]);

    int aggiunti = 0;
    bool avvisatoLivello = false;
    const bool passo = !annulla.IsOpen() && annulla.New(this, nullptr);
    for (int i = 0; i < static_cast<int>(profili.size()); ++i) {
        CProfilo* p = profili[static_cast<std::size_t>(i)];
        if (!p) continue;
        p->Ricalcola(unione);
        const double lato = std::max(p->Ingombro.xmax - p->Ingombro.xmin, p->Ingombro.ymax - p->Ingombro.ymin);
        // Open profiles are kept in line mode only. The larger side of the box decides the size:
        // with a minimum of 20 a profile of 15 by 30 stays and one of 15 by 18 goes. A minimum of
        // 0 turns the test off.
        const bool tiene = i < conta && (modoLinee || p->Chiuso) && (minimo < 0.0001 || lato > minimo);
        if (!tiene) {
            p->EliminaEnti();
            delete p;
            profili[static_cast<std::size_t>(i)] = nullptr;
            continue;
        }
        CPuntoXYZ inizio, fine;
        if (p->PuntoIniziale(inizio) && p->PuntoFinale(fine)) {
            const double distanza = fine.DistanzaPiana(inizio);
            // A gap shorter than the joining distance is bridged by a segment. Up to 0.0002 the
            // ends count as already meeting, and a segment there would have practically no length.
            if (distanza < unione && distanza > 0.0002) {
                p->Add(new CSegmento(fine, inizio));
                p->Ricalcola(unione);
            }
        }
        // Simplified after the size test and the closing, so the tolerance cannot influence which
        // profiles are kept.
        if (tolleranza > 0.0001) p->Semplifica(tolleranza);
        if (modoBlocchi) {
            LeggiStileLivelloLastra("TaglioLastra", 0);
            auto* blocco = new CBlocco("Max", (p->Ingombro.xmin + p->Ingombro.xmax) / 2,
                                       (p->Ingombro.ymin + p->Ingombro.ymax) / 2);
            // The block receives clones, so the profile still owns its originals and must delete
            // them itself once the block is finished.
            for (INT_PTR k = 0; k < p->GetSize(); ++k)
                if (CEnte* c = (*p)[k] ? (*p)[k]->Clona() : nullptr) blocco->AggiungiEnte(c);
            blocco->modoProfilo = true;
            blocco->Ricalcola();
            bool aggiunto = false;
            // Layer 0 is preferred; without it the block goes into the current layer after the
            // warning.
            if (TrovaLivello(0)) {
                aggiunto = AggiungiEnteAlNumero(blocco, 0, false);
            } else {
                // Said once, not once a profile.
                if (!avvisatoLivello)
                    AfxMessageBox("WARNING : missing layer 0. The edge will be created in current layer.", MB_ICONINFORMATION);
                avvisatoLivello = true;
                aggiunto = AggiungiEnte(blocco);
            }
            if (aggiunto) {
                ++aggiunti;
                UpdateAllViews(nullptr, -1, blocco);
            }
            p->EliminaEnti();
        } else {
            for (INT_PTR k = 0; k < p->GetSize(); ++k)
                if ((*p)[k] && !AggiungiEnte((*p)[k])) {
                    // A refused entity is deleted by the document.
                }
            ++aggiunti;
            // The entities now belong to the document. The list is emptied without deleting them,
            // so that deleting the profile cannot reach them.
            p->RemoveAll();
        }
        delete p;
        // Cleared so that the final EliminaProfiliBordo does not delete the profile a second time.
        profili[static_cast<std::size_t>(i)] = nullptr;
    }
    // Closes just the step opened here, so all the profiles are undone together; a step held by
    // the caller stays open.
    if (passo) annulla.Close();
    UpdateAllViews(nullptr, 0);
    EliminaProfiliBordo(profili);
    MarcaEnti(0);
    avanzamento.Chiudi();
    if (aggiunti == 0) AfxMessageBox(TraduciTesto("Nessun profilo tracciato"), MB_ICONINFORMATION);
    return aggiunti;
}
