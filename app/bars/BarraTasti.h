// The key-hint bar: eight flat buttons along the bottom of the main frame telling which keys act
// in the running command ("INS" over "Distanza", "ESC" over "Fine"), or general shortcuts.
#pragma once

#include <array>

#include "platform/core/CString.h"
#include "platform/ui/CDialogBar.h"

constexpr UINT IDD_BARRA_TASTI = 705;
constexpr UINT ID_BARRA_TASTI = 712;
constexpr UINT ID_PRIMO_TASTO = 33968, ID_ULTIMO_TASTO = 33975;

class CBarraTasti : public CDialogBar
{
public:
    static constexpr int kCelle = 8;
    struct Cella
    {
        CString testo;   // the key on the first line, what it does on the second; empty: no cell
        UINT comando = 0;
        BYTE tasto = 0;  // virtual key
        bool operator==(const Cella&) const = default;
    };
    using Celle = std::array<Cella, kCelle>;

    CBarraTasti();
    ~CBarraTasti() override;

    // Creates the bar from template 705 with the translated title and fills it; 0 on failure.
    int Crea(CWnd* genitore, UINT idControllo, UINT idTitolo);
    // The bar is refilled when the mode, the steps given or the flag change.
    void ImpostaModo(int modo, int valore, BYTE flag);
    void Riempi();
    bool TastoAttivo(UINT id) const;
    // The cell's key to the target window (the active view), else its command to the main window.
    void PremiTasto(UINT id, CWnd* destinazione);

    // The cells of a mode: steps given, the interactive lead-in flag, and whether the rotation
    // keys are laid out ("TastiComeLarkwheel" with Caps Lock).
    static Celle CelleDelModo(int modo, int passi, bool flag, bool rotazione);
    const Celle& CelleCorrenti() const { return m_celle; }
    int Modo() const { return m_nModo; }
    const CString& Titolo() const { return m_titolo; }

protected:
    Celle m_celle;

private:
    CString m_titolo;
    CSize m_dimensione{0, 0};
    UINT m_idControllo = 0;
    UINT m_idTitolo = 0;
    int m_nModo = 0;
    int m_nValore = 0;
    BYTE m_flag = 0;
};
