#include "platform/core/CMutex.h"

#include <chrono>

CMutex::CMutex(BOOL initiallyOwn, const char*, void*)
{
    if (initiallyOwn) m_mutex.lock();
}

BOOL CMutex::Lock(DWORD timeout)
{
    if (timeout == 0xFFFFFFFFu) {
        m_mutex.lock();
        return TRUE;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? TRUE : FALSE;
}

BOOL CMutex::Unlock()
{
    m_mutex.unlock();
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* oggetto, BOOL initialLock) : m_oggetto(oggetto)
{
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_oggetto || m_preso) return m_preso ? TRUE : FALSE;
    m_preso = m_oggetto->Lock(timeout) != FALSE;
    return m_preso ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock()
{
    if (!m_preso) return FALSE;
    m_preso = false;
    return m_oggetto->Unlock();
}
