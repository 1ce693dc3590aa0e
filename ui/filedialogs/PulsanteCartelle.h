// The open dialog's shortcut button: a push button with a menu of folders. A click opens the
// menu; the entry chosen becomes the current one and the parent gets the button's command.
#pragma once

#include <vector>

#include "platform/ui/CButton.h"

// Menu entries carry this command id plus their index.
constexpr UINT ID_PRIMA_VOCE_CARTELLE = 9216;

class CPulsanteCartelle : public CButton
{
public:
    BOOL Crea(DWORD stile, const RECT& rettangolo, CWnd* genitore, UINT id);
    // Answers the new entry's index; the first entry also becomes the button's text.
    int AggiungiVoce(const char* testo);
    int VoceCorrente() const { return m_nCorrente; }
    int ContaVoci() const { return static_cast<int>(m_voci.size()); }
    // Nothing changes for an index that names no entry.
    void SelezionaVoce(int indice);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<CString> m_voci;
    int m_nCorrente = -1;
};
