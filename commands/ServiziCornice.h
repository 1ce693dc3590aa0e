// What the command engine asks of the main frame; the frame fills these when it creates the
// engine. An empty member does nothing (or answers none).
#pragma once

#include <functional>

class CVistaComandi;
class CProgressCtrl;

struct ServiziCornice
{
    // The key-hint bar for the current command.
    std::function<void(int)> aggiornaBarraTasti;
    // The lead-in switches of the toolbar.
    std::function<void()> aggiornaPulsantiAttacchi;
    // Pane 0 of the status bar.
    std::function<void(const char*)> testoStato;
    // The progress control 33023 of the status bar, or none.
    std::function<CProgressCtrl*()> barraAvanzamento;
    // The main frame window takes the keyboard focus.
    std::function<void()> daiFuoco;
    // The active view of the active child frame, or none.
    std::function<CVistaComandi*()> vistaAttiva;
};

ServiziCornice& CorniceComandi();
