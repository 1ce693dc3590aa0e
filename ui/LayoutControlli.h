// Controls of a resizable dialog that follow its right and bottom edges or stretch with its size.
#pragma once

#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/WinTypes.h"

class CWnd;

// Anchor flags of a control.
constexpr UINT LAYOUT_DESTRA = 0x1;    // moves with the right edge
constexpr UINT LAYOUT_BASSO = 0x2;     // moves with the bottom edge
constexpr UINT LAYOUT_LARGHEZZA = 0x4; // its width follows the dialog's width
constexpr UINT LAYOUT_ALTEZZA = 0x8;   // its height follows the dialog's height

// The change a size brings along one axis: size now, size at the last layout, size at start.
int VariazioneLayout(int attuale, int memorizzata, int minima, bool senzaMinimo);
// The rectangle of a control with these flags after the dialog changed by (dx, dy).
void ApplicaAncoraggio(CRect& r, UINT flag, int dx, int dy);

class CLayoutControlli
{
public:
    explicit CLayoutControlli(CWnd* pDialogo = nullptr);
    virtual ~CLayoutControlli();
    CLayoutControlli(const CLayoutControlli&) = delete;
    CLayoutControlli& operator=(const CLayoutControlli&) = delete;

    // Binds the dialog; its client size now is both the minimum and the last laid-out size.
    void Inizializza(CWnd* pDialogo);
    BOOL AggiungiControllo(int idControllo, UINT flag);
    BOOL AggiungiControllo(CWnd* pControllo, UINT flag);
    BOOL RimuoviControllo(int idControllo);
    BOOL RimuoviControllo(CWnd* pControllo);
    void SvuotaControlli();
    void ImpostaSenzaMinimo(BOOL senzaMinimo) { m_senzaMinimo = senzaMinimo; }
    BOOL SenzaMinimo() const { return m_senzaMinimo; }
    int NumeroControlli() const { return static_cast<int>(m_voci.size()); }

    // Lays the controls out for the current client size (from the dialog's WM_SIZE).
    virtual void Ridimensiona(BOOL ridisegna);
    virtual void MemorizzaDimensioni();

private:
    struct Voce
    {
        HWND controllo = nullptr;
        UINT flag = 0;
    };

    CWnd* m_pDialogo = nullptr;
    int m_larghezza = 0;
    int m_altezza = 0;
    int m_larghezzaMinima = 0;
    int m_altezzaMinima = 0;
    BOOL m_senzaMinimo = FALSE;
    std::vector<Voce> m_voci;
};
