// The start-up picture over the main frame: "Vantrel.bmp" of the program folder, centred, gone
// three seconds after it is shown, at the first key or mouse press (which it takes), or as soon as a
// dialog or message box opens.
#pragma once

#include "platform/gdi/CBitmap.h"
#include "platform/ui/CWnd.h"

class CFinestraAvvio : public CWnd
{
public:
    static void AbilitaSplash(bool abilita);
    static void MostraSplash(CWnd* genitore);
    // True when the message closed the picture (a press is consumed).
    static BOOL FiltroMessaggi(const MSG* msg);
    static CFinestraAvvio* Corrente();
    static void Nascondi();

    ~CFinestraAvvio() override;
    BOOL Crea(CWnd* genitore);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    CBitmap immagine;
    CSize dimensione;
};
