#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/CException.h"
#include "platform/core/CObject.h"

namespace {

class CAnimale : public CObject
{
    DECLARE_DYNAMIC(CAnimale)
};
IMPLEMENT_DYNAMIC(CAnimale, CObject)

class CGatto : public CAnimale
{
    DECLARE_SERIAL(CGatto)
};
IMPLEMENT_SERIAL(CGatto, CAnimale, 4)

class CCane : public CAnimale
{
    DECLARE_DYNCREATE(CCane)
};
IMPLEMENT_DYNCREATE(CCane, CAnimale)

int g_distrutte = 0;

class CEccezioneContata : public CException
{
public:
    ~CEccezioneContata() override { ++g_distrutte; }
};

} // namespace

TEST(CObject, RunTimeClassesByNameAndKind)
{
    const CRuntimeClass* gatto = RUNTIME_CLASS(CGatto);
    EXPECT_STREQ(gatto->m_lpszClassName, "CGatto");
    EXPECT_EQ(gatto->m_wSchema, 4u);
    EXPECT_EQ(gatto->m_nObjectSize, static_cast<int>(sizeof(CGatto)));
    EXPECT_EQ(gatto->m_pBaseClass, RUNTIME_CLASS(CAnimale));
    EXPECT_EQ(CRuntimeClass::FromName("CGatto"), gatto);
    EXPECT_EQ(CRuntimeClass::FromName("CPesce"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CAnimale)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CAnimale)->CreateObject(), nullptr);

    std::unique_ptr<CObject> g(CRuntimeClass::CreateObject("CGatto"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsKindOf(RUNTIME_CLASS(CAnimale)));
    EXPECT_TRUE(g->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(g->IsKindOf(RUNTIME_CLASS(CCane)));
    EXPECT_TRUE(g->IsSerializable());
    EXPECT_EQ(g->GetRuntimeClass(), gatto);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCane, g.get()), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CAnimale, g.get()), g.get());
    std::unique_ptr<CObject> c(RUNTIME_CLASS(CCane)->CreateObject());
    EXPECT_FALSE(c->IsSerializable());
    EXPECT_TRUE(RUNTIME_CLASS(CGatto)->IsDerivedFrom(RUNTIME_CLASS(CAnimale)));
    EXPECT_FALSE(RUNTIME_CLASS(CAnimale)->IsDerivedFrom(RUNTIME_CLASS(CGatto)));
}

TEST(CException, CatchBlocksFreeTheExceptionUnlessPassedOn)
{
    g_distrutte = 0;
    TRY
    {
        throw new CEccezioneContata;
    }
    CATCH(CEccezioneContata, e)
    {
        e->Delete(); // deleting inside the block too is harmless
    }
    END_CATCH
    EXPECT_EQ(g_distrutte, 1);

    bool fuori = false;
    try {
        TRY
        {
            throw new CEccezioneContata;
        }
        CATCH(CFileException, e)
        {
            ADD_FAILURE();
        }
        AND_CATCH_ALL(e)
        {
            THROW_LAST();
        }
        END_CATCH_ALL
    } catch (CException* e) {
        fuori = true;
        EXPECT_EQ(g_distrutte, 1); // still alive after the rethrow
        e->Delete();
    }
    EXPECT_TRUE(fuori);
    EXPECT_EQ(g_distrutte, 2);
}

TEST(CException, MessagesAndTheSharedMemoryException)
{
    CFileException f(CFileException::diskFull, ERROR_DISK_FULL, "/tmp/pieno.qdx");
    char testo[128];
    EXPECT_TRUE(f.GetErrorMessage(testo, sizeof testo));
    EXPECT_NE(std::string(testo).find("/tmp/pieno.qdx"), std::string::npos);
    char corto[5];
    EXPECT_TRUE(f.GetErrorMessage(corto, sizeof corto));
    EXPECT_EQ(std::strlen(corto), 4u);
    EXPECT_EQ(CFileException::OsErrorToException(ERROR_PATH_NOT_FOUND), CFileException::badPath);
    EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);

    CMemoryException* primo = nullptr;
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CMemoryException* e) {
            if (!primo) primo = e;
            EXPECT_EQ(e, primo);
            e->Delete(); // shared: stays alive
        }
    }
    EXPECT_TRUE(primo->IsKindOf(RUNTIME_CLASS(CException)));
}
