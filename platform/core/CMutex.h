// The class library's mutex and single lock. A mutex is owned by a thread and may be taken again
// by its owner; a single lock releases only what it took.
#pragma once

#include <mutex>

#include "platform/core/WinTypes.h"

class CSyncObject
{
public:
    virtual ~CSyncObject() = default;
    virtual BOOL Lock(DWORD timeout = 0xFFFFFFFFu) = 0;
    virtual BOOL Unlock() = 0;
};

class CMutex : public CSyncObject
{
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, const char* name = nullptr, void* security = nullptr);
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    // INFINITE waits without limit; false when the time-out passed first.
    BOOL Lock(DWORD timeout = 0xFFFFFFFFu) override;
    BOOL Unlock() override;

private:
    std::recursive_timed_mutex m_mutex;
};

class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* oggetto, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    BOOL Lock(DWORD timeout = 0xFFFFFFFFu);
    // Releases only a lock this object holds; false otherwise.
    BOOL Unlock();
    BOOL IsLocked() const { return m_preso ? TRUE : FALSE; }

private:
    CSyncObject* m_oggetto;
    bool m_preso = false;
};
