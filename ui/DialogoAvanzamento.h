// The modeless progress window of long operations: a message, a bar, an optional activity
// animation and the hint that Esc interrupts. It needs no main window. The window never reads the
// keyboard itself: the operation polls EscPremuto.
#pragma once

#include "ui/DialogoBase.h"

class CAnimateCtrl;
class CProgressCtrl;

class CDialogoAvanzamento : public CDialogoBase
{
public:
    explicit CDialogoAvanzamento(CWnd* pParent = nullptr);
    ~CDialogoAvanzamento() override;

    // A negative range: no Esc hint and a shorter window; its magnitude is the bar's range; 0
    // leaves the bar alone. Animation 0: none.
    void Apri(int range, const char* messaggio, int animazione = 0);
    void ApriConId(int range, UINT idMessaggio, int animazione = 0);
    // Stores the position; when open, moves the bar and replaces the message (when given).
    // Cheap when called often: the window is repainted at most every kIntervalloRidisegno ms.
    void Avanza(int posizione, const char* messaggio = nullptr);
    void Chiudi();
    // Once opened before long work that pumps seldom: waits (input dropped) until the window is on
    // the screen and paints it, with the area a menu just closed left, so that the work runs under
    // the window's text and bar, not an empty frame over a stale menu.
    void MostraPrimaDelLavoro();
    // Opens again as it was (range, message, animation, position) after another window took the screen.
    void Riapri();
    void AggiornaAnimazione();

    BOOL Aperto() const { return m_bAperto; }

    // While it lives the window (which stays above every other) is put aside, so a question or
    // message is seen; it comes back as it was. A null window: nothing to do.
    class DaParte
    {
    public:
        explicit DaParte(CDialogoAvanzamento* finestra) : m_finestra(finestra && finestra->Aperto() ? finestra : nullptr)
        {
            if (m_finestra) m_finestra->Chiudi();
        }
        ~DaParte()
        {
            if (m_finestra) m_finestra->Riapri();
        }
        DaParte(const DaParte&) = delete;
        DaParte& operator=(const DaParte&) = delete;

    private:
        CDialogoAvanzamento* m_finestra;
    };
    int Posizione() const { return m_nPosizione; }
    int Range() const { return m_nRange; }
    const CString& Messaggio() const { return m_strMessaggio; }

    // Whether Esc was pressed since the last question; pending window events are handled first,
    // at most every kIntervalloRidisegno ms, so calling it in a tight loop stays cheap.
    static bool EscPremuto();
    // Forgets an ESC pressed before a long operation starts, so that only a press during it counts.
    static void DimenticaEsc();
    static constexpr DWORD kIntervalloRidisegno = 50;
    // The longest wait for the window manager to put a new window on the screen.
    static constexpr DWORD kAttesaSulloSchermo = 1000;

protected:
    void OnOK() override {}
    void OnCancel() override {}

private:
    void Ridisegna(bool subito);

    CAnimateCtrl* m_pAnimazione = nullptr;
    CProgressCtrl* m_pBarra = nullptr;
    BOOL m_bAperto = FALSE;
    CString m_strMessaggio;
    int m_nPosizione = 0;
    int m_nAnimazione = 0;
    int m_nRange = 0;
    DWORD m_nUltimoRidisegno = 0;
    bool m_bRidisegnato = false;
};
