/*
 * Holds records and points under one mutex until the window's thread takes them, with a single
 * posted message announcing each batch.
 */
#include "commands/digitizer/CodaTestDigitizer.h"

namespace {
constexpr std::size_t kMassimoInCoda = 4096;
}

void CodaTestDigitizer::ImpostaFinestra(HWND finestra)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_finestra = finestra;
    // A new window has not had the earlier message, so it needs its own.
    m_avvisato = false;
    if (m_finestra && (!m_righe.empty() || !m_punti.empty())) Avvisa();
}

// The caller must hold m_lock. A failed post leaves m_avvisato false, so the next item tries
// again.
void CodaTestDigitizer::Avvisa()
{
    // One message stands for everything queued until it is handled.
    if (m_finestra && !m_avvisato) m_avvisato = ::PostMessage(m_finestra, WM_TEST_DIGITIZER, 0, 0) != FALSE;
}

void CodaTestDigitizer::AggiungiRiga(const std::string& riga)
{
    std::lock_guard<std::mutex> g(m_lock);
    // When full, new records are dropped and the waiting ones kept.
    if (m_righe.size() < kMassimoInCoda) m_righe.push_back(riga);
    Avvisa();
}

void CodaTestDigitizer::MostraPunto(int tasto, double x, double y)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_punti.size() < kMassimoInCoda) m_punti.push_back({tasto, x, y});
    Avvisa();
}

void CodaTestDigitizer::Prendi(std::vector<std::string>& righe, std::vector<Punto>& punti)
{
    std::lock_guard<std::mutex> g(m_lock);
    righe.swap(m_righe);
    punti.swap(m_punti);
    m_righe.clear();
    m_punti.clear();
    m_avvisato = false;
}
