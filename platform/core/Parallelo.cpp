#include "platform/core/Parallelo.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/PoolOggetti.h"

namespace parallelo {
namespace {

constexpr int FILI_TETTO = 8;

std::atomic<int>& FiliImpostati()
{
    // VANTREL_FILI in the environment sets the starting count (1 turns the threads off).
    static std::atomic<int> fili{[] {
        const char* v = std::getenv("VANTREL_FILI");
        const int n = v ? std::atoi(v) : 0;
        return n > 0 ? std::min(n, 64) : std::clamp(ProcessoriDisponibili(), 1, FILI_TETTO);
    }()};
    return fili;
}

// A worker thread's own mark: a call from inside a block runs alone.
thread_local bool dentroBlocco = false;

// Threads started at the first call that needs them and kept: a call costs a wake-up, not a
// thread's start. One call at a time uses them; the others run on their own thread.
class Squadra
{
public:
    static Squadra& Una()
    {
        // Never destroyed: workers may still be waiting at exit.
        static Squadra* s = new Squadra;
        return *s;
    }

    bool Prova() { return !occupata.exchange(true, std::memory_order_acquire); }

    void Esegui(int blocchi, int fili, const std::function<void(int, int)>& corpo)
    {
        {
            std::unique_lock<std::mutex> l(m);
            while (static_cast<int>(lavoratori.size()) < fili - 1) {
                const int indice = static_cast<int>(lavoratori.size()) + 1;
                partenze.push_back(std::make_unique<std::condition_variable>());
                lavoratori.emplace_back([this, indice] { Lavora(indice); });
                lavoratori.back().detach();
            }
            lavoro = &corpo;
            totale = blocchi;
            prossimo.store(0, std::memory_order_relaxed);
            chiamati = fili - 1;
            inCorso = fili - 1;
            errore = nullptr;
            ++generazione;
        }
        // Only the workers asked for are woken (the others would wake to find nothing).
        for (int k = 0; k < fili - 1; ++k) partenze[static_cast<size_t>(k)]->notify_one();
        Svolgi(0);
        std::exception_ptr e;
        {
            std::unique_lock<std::mutex> l(m);
            fine.wait(l, [&] { return inCorso == 0; });
            lavoro = nullptr;
            e = errore;
            errore = nullptr;
        }
        occupata.store(false, std::memory_order_release);
        if (e) std::rethrow_exception(e);
    }

private:
    void Svolgi(int filo)
    {
        const bool prima = dentroBlocco;
        dentroBlocco = true;
        // Blocks that make many entities take them from the thread's own stock.
        if (!prima) pool::ScortaDelFilo(true);
        for (;;) {
            const int b = prossimo.fetch_add(1, std::memory_order_relaxed);
            if (b >= totale) break;
            try {
                (*lavoro)(b, filo);
            } catch (...) {
                std::lock_guard<std::mutex> l(m);
                if (!errore) errore = std::current_exception();
                // The blocks not yet started are left.
                prossimo.store(totale, std::memory_order_relaxed);
            }
        }
        if (!prima) pool::ScortaDelFilo(false);
        dentroBlocco = prima;
    }

    void Lavora(int indice)
    {
        unsigned long vista = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> l(m);
                // Only the workers a call asked for take part in it.
                partenze[static_cast<size_t>(indice) - 1]->wait(l, [&] { return generazione != vista && indice <= chiamati; });
                vista = generazione;
            }
            Svolgi(indice);
            std::lock_guard<std::mutex> l(m);
            if (--inCorso == 0) fine.notify_one();
        }
    }

    std::mutex m;
    // Each worker's own wake-up (worker k + 1 waits on the k-th).
    std::vector<std::unique_ptr<std::condition_variable>> partenze;
    std::condition_variable fine;
    std::vector<std::thread> lavoratori;
    const std::function<void(int, int)>* lavoro = nullptr;
    int totale = 0;
    std::atomic<int> prossimo{0};
    int chiamati = 0;
    int inCorso = 0;
    unsigned long generazione = 0;
    std::exception_ptr errore;
    std::atomic<bool> occupata{false};
};

} // namespace

int ProcessoriDisponibili()
{
    cpu_set_t insieme;
    CPU_ZERO(&insieme);
    if (sched_getaffinity(0, sizeof insieme, &insieme) == 0) return std::max(1, CPU_COUNT(&insieme));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int FiliMassimi() { return FiliImpostati().load(std::memory_order_relaxed); }

void ImpostaFiliMassimi(int fili) { FiliImpostati().store(std::clamp(fili, 1, 64), std::memory_order_relaxed); }

void PerBlocchi(int blocchi, int fili, const std::function<void(int blocco, int filo)>& corpo)
{
    if (blocchi <= 0) return;
    fili = std::min({fili, FiliMassimi(), blocchi});
    if (fili <= 1 || dentroBlocco || !Squadra::Una().Prova()) {
        for (int b = 0; b < blocchi; ++b) corpo(b, 0);
        return;
    }
    Squadra::Una().Esegui(blocchi, fili, corpo);
}

} // namespace parallelo
