// What the reader thread shows in the test dialog, handed over to the user-interface thread:
// the reader queues and posts, the dialog takes when the message arrives. The reader never touches windows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/ui/CWnd.h"

constexpr UINT WM_TEST_DIGITIZER = WM_APP + 0x241;

class CodaTestDigitizer
{
public:
    struct Punto
    {
        int tasto;
        double x, y;
    };
    // The window that takes the queue; none stops the posts (what is queued meanwhile stays).
    void ImpostaFinestra(HWND finestra);
    void AggiungiRiga(const std::string& riga);
    void MostraPunto(int tasto, double x, double y);
    // Everything queued since the last call.
    void Prendi(std::vector<std::string>& righe, std::vector<Punto>& punti);

private:
    void Avvisa();
    std::mutex m_lock;
    HWND m_finestra = nullptr;
    bool m_avvisato = false;
    std::vector<std::string> m_righe;
    std::vector<Punto> m_punti;
};
