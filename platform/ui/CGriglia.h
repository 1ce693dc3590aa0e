// A grid of text cells ("VantrelGriglia", over Qt's table widget): rows and columns, fixed rows
// at the top, cell texts, column widths in twips and alignments, the current row, the row under
// the mouse, and row removal. The parent hears GRN_CAMBIORIGA and GRN_CLIC as WM_COMMAND codes.
#pragma once

#include "platform/ui/CWnd.h"

constexpr UINT GRM_SETRIGHE = WM_USER + 600, GRM_GETRIGHE = WM_USER + 601, GRM_SETCOLONNE = WM_USER + 602,
               GRM_GETCOLONNE = WM_USER + 603, GRM_SETFISSE = WM_USER + 604, GRM_SETTESTO = WM_USER + 605,
               GRM_GETTESTO = WM_USER + 606, GRM_SETLARGHEZZA = WM_USER + 607, GRM_GETLARGHEZZA = WM_USER + 608,
               GRM_SETALLINEAMENTO = WM_USER + 609, GRM_SETRIGA = WM_USER + 610, GRM_GETRIGA = WM_USER + 611,
               GRM_RIGAMOUSE = WM_USER + 612, GRM_RIMUOVIRIGA = WM_USER + 613, GRM_CLIC = WM_USER + 614;
constexpr UINT GRN_CAMBIORIGA = 1, GRN_CLIC = 2;
// Column alignments (DT_ bits of the cell text).
constexpr int GRIGLIA_SINISTRA = 0, GRIGLIA_CENTRO = 1, GRIGLIA_DESTRA = 2;

class CGrigliaCtrl : public CWnd
{
    DECLARE_DYNAMIC(CGrigliaCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRighe(int n) { SendMessage(GRM_SETRIGHE, static_cast<WPARAM>(n)); }
    int GetRighe() const { return static_cast<int>(SendMessage(GRM_GETRIGHE)); }
    void SetColonne(int n) { SendMessage(GRM_SETCOLONNE, static_cast<WPARAM>(n)); }
    int GetColonne() const { return static_cast<int>(SendMessage(GRM_GETCOLONNE)); }
    void SetRigheFisse(int n) { SendMessage(GRM_SETFISSE, static_cast<WPARAM>(n)); }
    void SetTesto(int riga, int colonna, const char* testo)
    {
        SendMessage(GRM_SETTESTO, MAKEWPARAM(riga, colonna), reinterpret_cast<LPARAM>(testo));
    }
    CString GetTesto(int riga, int colonna) const;
    void SetLarghezzaColonna(int colonna, int twips) { SendMessage(GRM_SETLARGHEZZA, static_cast<WPARAM>(colonna), twips); }
    int GetLarghezzaColonna(int colonna) const { return static_cast<int>(SendMessage(GRM_GETLARGHEZZA, static_cast<WPARAM>(colonna))); }
    void SetAllineamento(int colonna, int allineamento) { SendMessage(GRM_SETALLINEAMENTO, static_cast<WPARAM>(colonna), allineamento); }
    // The current row; setting it selects the row and tells the parent as a user's change would.
    void SetRiga(int riga) { SendMessage(GRM_SETRIGA, static_cast<WPARAM>(riga)); }
    int GetRiga() const { return static_cast<int>(SendMessage(GRM_GETRIGA)); }
    // The row under the mouse pointer, -1 when none.
    int RigaSottoMouse() const { return static_cast<int>(SendMessage(GRM_RIGAMOUSE)); }
    void RimuoviRiga(int riga) { SendMessage(GRM_RIMUOVIRIGA, static_cast<WPARAM>(riga)); }
};
