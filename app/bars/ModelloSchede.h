// What the tabbed tool bar shows, apart from its windows: the command families (one tab each),
// which tabs and buttons are shown, the bar's settings as the registry keeps them, the heights,
// the reset and the configuration's rule, and the tab's memory of the last command used in it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// One family: its 24 × 24 and 16 × 16 tool bars, caption, tab image and default command.
struct FamigliaScheda
{
    UINT grande = 0;
    UINT piccola = 0;
    UINT didascalia = 0;
    int immagine = -1;
    UINT comando = 0;
};

// The families of the full-edit mode (0 normal, 1 defects, 2 restricted), "Pazza" last in each.
std::vector<FamigliaScheda> FamiglieDelModo(int modoFullEdit);

struct ImpostazioniSchede
{
    int LargeIcon = 1;
    int MultiLine = 1;
    int Buttons = 1;
    int Wipe = 1;
    int DefaultButton = 0;
    int ShowText = 1;
    int ShowIcon = 1;
    bool operator==(const ImpostazioniSchede&) const = default;
};

// A registered family with what is shown of it.
struct VoceScheda
{
    FamigliaScheda famiglia;
    bool visibile = true;
    bool visibilePredefinito = true;
    std::vector<bool> pulsanti;            // per button of the small tool bar
    std::vector<bool> pulsantiPredefiniti;
};

class ModelloSchede
{
public:
    static constexpr int kMassimoVoci = 100;
    static constexpr int kAltezzaGrande = 68, kAltezzaPiccola = 54, kLarghezzaPreferita = 1024;

    // The registry section is "TabToolbar-%i" with the bar's control id.
    explicit ModelloSchede(UINT idControllo);

    const CString& Sezione() const { return m_sezione; }
    CString SezionePulsanti(const VoceScheda& v) const;

    // The eight settings, each read with its current value as default.
    void LeggiImpostazioni();
    void ScriviImpostazioni() const;
    // Registers a family whose small tool bar has that many buttons: its tab and button flags
    // from the registry. False past the hundredth.
    bool AggiungiScheda(const FamigliaScheda& f, int pulsanti);

    // The items shown as tabs, in item order.
    std::vector<int> Schede() const;
    // The preferred height, and the bar's height with that many tab rows.
    int AltezzaPreferita() const { return impostazioni.LargeIcon ? kAltezzaGrande : kAltezzaPiccola; }
    int AltezzaConRighe(int righe) const;

    // The factory defaults of every item and of the settings, written at once.
    void Ripristina();
    // The configuration's choice: refused (false, nothing changed) without a shown family;
    // otherwise taken and written.
    bool Applica(const std::vector<VoceScheda>& nuove, const ImpostazioniSchede& scelte);
    // Flags of every item as the registry keeps them.
    void ScriviVoci() const;

    // A tab change: with DefaultButton on, the item left remembers the engine's command when it
    // is a button of its tool bar; answers the command to start for the new item (0: none).
    UINT CambiaScheda(int nuova, UINT comandoMotore, const std::function<bool(int voce, UINT comando)>& pulsanteDi);

    ImpostazioniSchede impostazioni;
    int ultimaVoce = 0;   // LastItem
    int corrente = 0;
    std::vector<VoceScheda> voci;

private:
    CString m_sezione;
};
