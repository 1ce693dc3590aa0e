// A save's layer records written on helper threads, in parts that go into the file in their
// order, while the caller writes the records before them (the preview picture among them).
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/CQuadrotto.h"
#include "platform/core/WinTypes.h"

class CVantrelDoc;
class CScrittoreTesto;

// Saves of at least this many entities write their layers on helper threads (tests lower it).
INT_PTR& SogliaScritturaParallela();
// Helper threads of such a save; 0: as many as the processors allow.
int& ThreadScritturaParallela();

class ScritturaParallela
{
public:
    ScritturaParallela();
    ~ScritturaParallela(); // waits for the helpers
    ScritturaParallela(const ScritturaParallela&) = delete;
    ScritturaParallela& operator=(const ScritturaParallela&) = delete;

    // Starts the helpers on the layers a whole save writes (mask, selection only, layer position
    // records as given) and gathers the drawing's extents. false, with no helper left running, when
    // the drawing is small, the process has one processor, or it holds entities other than points,
    // segments, arcs, circles, lines, rays and plain texts: those are written the usual way,
    // since the picture drawn meanwhile might touch what their records read.
    bool Avvia(CVantrelDoc& doc, WORD maschera, bool soloSelezionati, bool posizione, bool conAnteprima);

    // After Avvia: CVantrelDoc::CalcolaIngombro without (disegno) and with (anteprima) system layers.
    CQuadrotto disegno, anteprima;

    // Waits for the parts and puts them into the file in order; a part that failed is written
    // again here. false when the file's write failed.
    bool Accoda(CScrittoreTesto& file);

private:
    struct Pezzo;
    struct Parte;
    bool Prepara(CVantrelDoc& doc, WORD maschera, bool soloSelezionati, bool posizione, bool conAnteprima);
    void Attendi();

    std::vector<std::unique_ptr<Parte>> parti;
    std::vector<std::thread> lavoratori;
    std::atomic<int> controllate{0}, finite{0}; // parts checked, parts done
    std::atomic<bool> insicuro{false};            // some part cannot be written beside the picture
    bool posizione = false, soloSelezionati = false;
};
