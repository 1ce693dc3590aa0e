/*
 * Turns a press on the button into a popup menu of the stored entries. WindowProc builds the menu
 * afresh at each press, SelezionaVoce records the choice and shows it as the button's text, and
 * the parent then receives a click and can read VoceCorrente. SelezionaVoce called directly tells
 * the parent nothing.
 */
#include "ui/filedialogs/PulsanteCartelle.h"

#include "platform/resources/CostantiRisorse.h"
#include "platform/ui/CMenu.h"

BOOL CPulsanteCartelle::Crea(DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id)
{
    return Create("", stile | BS_PUSHBUTTON, rettangolo, genitore, id);
}

int CPulsanteCartelle::AggiungiVoce(const char* testo)
{
    m_voci.emplace_back(testo ? testo : "");
    if (m_voci.size() == 1) {
        m_nCorrente = 0;
        SetWindowText(m_voci.front());
    }
    return static_cast<int>(m_voci.size()) - 1;
}

void CPulsanteCartelle::SelezionaVoce(int indice)
{
    if (indice < 0 || indice >= ContaVoci()) return;
    m_nCorrente = indice;
    SetWindowText(m_voci[static_cast<size_t>(indice)]);
}

LRESULT CPulsanteCartelle::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With no entries, or when disabled, the button behaves as an ordinary one.
    if (message == WM_LBUTTONDOWN && !m_voci.empty() && IsWindowEnabled()) {
        CMenu menu;
        if (menu.CreatePopupMenu()) {
            for (size_t i = 0; i < m_voci.size(); ++i)
                menu.AppendMenu(MF_STRING | (static_cast<int>(i) == m_nCorrente ? MF_CHECKED : 0),
                                ID_PRIMA_VOCE_CARTELLE + i, m_voci[i]);
            CRect r;
            GetWindowRect(&r);
            const UINT scelta = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, this));
            // TPM_RETURNCMD makes the call return the chosen id, 0 if the menu was dismissed; 9218
            // means index 2.
            if (scelta >= ID_PRIMA_VOCE_CARTELLE && scelta < ID_PRIMA_VOCE_CARTELLE + m_voci.size()) {
                SelezionaVoce(static_cast<int>(scelta - ID_PRIMA_VOCE_CARTELLE));
                if (CWnd* g = GetParent())
                    g->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
            }
        }
        // The press stops here, so the base button does not start a click of its own.
        return 0;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
