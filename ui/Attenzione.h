// The "Attenzione" message box for a message of the string table, with OK or Yes/No, an optional
// picture and "do not show this message again". A suppressed message is answered at once.
#pragma once

#include <map>

#include "platform/gdi/CBitmap.h"
#include "ui/DialogoBase.h"

class CAttenzione : public CDialogoBase
{
public:
    explicit CAttenzione(CWnd* pParent = nullptr);

    // The button pressed: IDYES, IDNO, IDOK, or IDCANCEL for Esc. Style 4 asks Yes/No.
    int Mostra(UINT idMessaggio, const char* testo, int stile, UINT idImmagine = 0);
    int Mostra(UINT idMessaggio, int stile, UINT idImmagine = 0) { return Mostra(idMessaggio, nullptr, stile, idImmagine); }

    // The profile key of a message's suppression ("OnlyOne"/"ID_<id>").
    static CString ChiaveMessaggio(UINT idMessaggio);
    static bool MessaggioSoppresso(UINT idMessaggio);
    // What a suppressed message answers for this style.
    static int RispostaSoppressa(int stile) { return (stile & MB_YESNO) == MB_YESNO ? IDYES : IDOK; }

    // While a group is open, a message already shown in it is not shown again: it answers as it
    // was answered the first time (one notice for a run of like cases).
    class Gruppo
    {
    public:
        explicit Gruppo(std::map<UINT, int>& risposte);
        ~Gruppo();
        Gruppo(const Gruppo&) = delete;
        Gruppo& operator=(const Gruppo&) = delete;
        std::map<UINT, int>& risposte;

    private:
        Gruppo* prima;
    };

    int m_nNonVisualizzare = 0;
    int m_nStile = 0;
    UINT m_nImmagine = 0;
    CString m_strMessaggio;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSi();
    afx_msg void OnNo();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_immagine; // the picture set into 1338
};
