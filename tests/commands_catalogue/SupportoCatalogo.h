// The catalogue through the engine's headless frame: a drawing and its view, every command
// registered, value dialogs answered from a list, clicks at world points, and what each
// execution added.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/SupportoComandi.h"
#include "commands/catalogue/Catalogo.h"
#include "platform/ui/ProvaDialoghi.h"

// The entities not erased of every layer, in order.
std::vector<CEnte*> Presenti(CVantrelDoc* d);

// Answers: each string fills the next value dialog ("" cancels it); a form takes its rows
// separated by '|'.
void RispondiDialoghi(DialoghiRegistrati& dialoghi, const std::vector<std::string>& risposte);

class ConCatalogo : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    CGestoreComandi& G() { return a.G(); }
    // Starts the command answering its dialogs.
    void Avvia(int id, const std::vector<std::string>& risposte = {});
    void Clic(CPuntoXYZ p) { a.Clic(v, p); }
    void Muovi(CPuntoXYZ p) { a.Muovi(v, p); }
    int Beep() const { return Beep500(a.suoni); }
    // The entities added since the list was taken.
    std::vector<CEnte*> Nuovi(const std::vector<CEnte*>& prima) const;
    template <class T> T* Aggiungi(T* e)
    {
        doc->AggiungiEnte(e);
        return e;
    }
    Ambiente a;
    VistaComandiProva* v = nullptr;
    CVantrelDoc* doc = nullptr;
};
