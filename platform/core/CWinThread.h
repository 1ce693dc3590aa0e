// Worker threads as the class library makes them: a thread object that deletes itself
// when its function returns (m_bAutoDelete), started at a given priority.
#pragma once

#include <atomic>

#include "platform/core/WinTypes.h"

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

using AFX_THREADPROC = UINT (*)(void* parametro);

class CWinThread
{
public:
    CWinThread(AFX_THREADPROC funzione, void* parametro);
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0);
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_priorita; }
    DWORD ResumeThread();

    BOOL m_bAutoDelete = TRUE;
    DWORD m_nThreadID = 0;

private:
    static void Esegui(CWinThread* t);
    AFX_THREADPROC m_funzione;
    void* m_parametro;
    std::atomic<int> m_priorita{THREAD_PRIORITY_NORMAL};
    std::atomic<int> m_tid{0};
    bool m_sospeso = false;
};

// Null when the thread cannot be created (or the test hook refuses it).
CWinThread* AfxBeginThread(AFX_THREADPROC funzione, void* parametro, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, void* security = nullptr);

// Tests: make the next thread creations fail.
void ImpostaCreazioneThreadFallisce(bool fallisce);
