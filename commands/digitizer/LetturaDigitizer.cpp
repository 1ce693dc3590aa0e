/*
 * Passes readings between two threads under one mutex: clicks queue in order, while a move
 * replaces the one before it.
 */
#include "commands/digitizer/LetturaDigitizer.h"

void RecordDigitizer::Scrivi(const LetturaDigitizer& l)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_ultima = l;
    if (l.TastoDigitizer != '0') {
        // With 64 clicks waiting a further one is not queued, though Ultima still returns it.
        if (m_clic.size() < kMassimoClic) m_clic.push_back(l);
    } else {
        m_movimento = l;
        m_movimentoNuovo = true;
    }
}

bool RecordDigitizer::Prendi(LetturaDigitizer& l)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_clic.empty()) {
        l = m_clic.front();
        m_clic.pop_front();
        return true;
    }
    if (!m_movimentoNuovo) return false;
    l = m_movimento;
    m_movimentoNuovo = false;
    return true;
}

LetturaDigitizer RecordDigitizer::Ultima() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_ultima;
}

void RecordDigitizer::Svuota()
{
    std::lock_guard<std::mutex> g(m_lock);
    // m_ultima is left alone, so Ultima answers even after this.
    m_clic.clear();
    m_movimentoNuovo = false;
}

RecordDigitizer& RecordDigitizerApplicazione()
{
    static RecordDigitizer record;
    return record;
}
