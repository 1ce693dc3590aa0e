#include "platform/core/CWinThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_fallisce{false};

// The nice value closest to a Win32 priority; raising above normal needs rights we do not ask for.
int NiceDaPriorita(int p)
{
    if (p <= THREAD_PRIORITY_IDLE) return 19;
    if (p <= THREAD_PRIORITY_LOWEST) return 10;
    if (p < THREAD_PRIORITY_NORMAL) return 5;
    return 0;
}

} // namespace

void ImpostaCreazioneThreadFallisce(bool fallisce) { g_fallisce = fallisce; }

CWinThread::CWinThread(AFX_THREADPROC funzione, void* parametro) : m_funzione(funzione), m_parametro(parametro) {}

CWinThread::~CWinThread() = default;

void CWinThread::Esegui(CWinThread* t)
{
    t->m_tid = static_cast<int>(::syscall(SYS_gettid));
    t->SetThreadPriority(t->m_priorita);
    t->m_funzione(t->m_parametro);
    if (t->m_bAutoDelete) delete t;
}

BOOL CWinThread::CreateThread(DWORD flags, UINT)
{
    if (g_fallisce) return FALSE;
    try {
        std::thread(&CWinThread::Esegui, this).detach();
    } catch (const std::system_error&) {
        return FALSE;
    }
    m_sospeso = (flags & CREATE_SUSPENDED) != 0;
    return TRUE;
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    m_priorita = priority;
    const int tid = m_tid;
    if (tid == 0) return TRUE; // applied when the thread starts
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceDaPriorita(priority)) == 0 || priority >= 0;
}

DWORD CWinThread::ResumeThread() { return 0; }

CWinThread* AfxBeginThread(AFX_THREADPROC funzione, void* parametro, int priority, UINT stackSize, DWORD flags, void*)
{
    auto* t = new CWinThread(funzione, parametro);
    t->SetThreadPriority(priority);
    // The object must not delete itself before the caller has it: the thread starts last.
    if (!t->CreateThread(flags & ~CREATE_SUSPENDED, stackSize)) {
        delete t;
        return nullptr;
    }
    return t;
}
