// The tablet's last reading, written by the reader thread and taken by the user-interface thread
// when it handles command 1025. It lives here until the application object holds it.
#pragma once

#include <deque>
#include <mutex>

struct LetturaDigitizer
{
    double PuntoDigitizerX = 0.0;
    double PuntoDigitizerY = 0.0;
    int TastoDigitizer = '0';
};

class RecordDigitizer
{
public:
    // A click ('1'..'4') waits until taken; moves coalesce to the newest.
    void Scrivi(const LetturaDigitizer& lettura);
    // The oldest click not yet taken, else the newest move; false when nothing new came.
    bool Prendi(LetturaDigitizer& lettura);
    // The last reading written, without taking it.
    LetturaDigitizer Ultima() const;
    void Svuota();

private:
    static constexpr std::size_t kMassimoClic = 64;
    mutable std::mutex m_lock;
    std::deque<LetturaDigitizer> m_clic;
    LetturaDigitizer m_movimento;
    bool m_movimentoNuovo = false;
    LetturaDigitizer m_ultima;
};

// The program's one record.
RecordDigitizer& RecordDigitizerApplicazione();

// The command the reader posts to the main window for each reading.
constexpr unsigned ID_PUNTO_DIGITIZER = 1025;
