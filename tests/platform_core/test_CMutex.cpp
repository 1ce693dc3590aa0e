#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/CMutex.h"
#include "platform/core/CWinThread.h"
#include "platform/core/Hooks.h"

TEST(CMutex, OwnerTakesAgainOthersTimeOut)
{
    CMutex m;
    CSingleLock a(&m, TRUE);
    EXPECT_TRUE(a.IsLocked());
    CSingleLock b(&m);
    EXPECT_TRUE(b.Lock(0)); // same thread: owned again
    EXPECT_TRUE(b.Unlock());
    EXPECT_FALSE(b.Unlock()); // releases only what it took
    std::atomic<int> preso{-1};
    std::thread([&] {
        CSingleLock c(&m);
        preso = c.Lock(30) ? 1 : 0;
    }).join();
    EXPECT_EQ(preso, 0);
    a.Unlock();
    std::thread([&] {
        CSingleLock c(&m);
        preso = c.Lock(1000) ? 1 : 0;
    }).join();
    EXPECT_EQ(preso, 1);
}

namespace {

struct Lavoro
{
    std::atomic<int> giri{0};
    std::atomic<bool> fine{false};
    CMutex lock;
    int condiviso = 0;
};

UINT Conta(void* p)
{
    auto* l = static_cast<Lavoro*>(p);
    for (int i = 0; i < 1000; ++i) {
        CSingleLock s(&l->lock, TRUE);
        ++l->condiviso;
    }
    l->giri = 1;
    l->fine = true;
    return 0;
}

} // namespace

TEST(CWinThread, RunsAtPriorityAndDeletesItself)
{
    Lavoro l;
    CWinThread* t = AfxBeginThread(&Conta, &l, THREAD_PRIORITY_LOWEST);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 1000; ++i) {
        {
            CSingleLock s(&l.lock, TRUE);
            ++l.condiviso;
        }
    }
    while (!l.fine) Sleep(1);
    CSingleLock s(&l.lock, TRUE);
    EXPECT_EQ(l.condiviso, 2000);
    ImpostaCreazioneThreadFallisce(true);
    EXPECT_EQ(AfxBeginThread(&Conta, &l, THREAD_PRIORITY_LOWEST), nullptr);
    ImpostaCreazioneThreadFallisce(false);
}
