#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>

#include "geometry/Testi.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/Appunti.h"

namespace {

CString TestoNegliAppunti()
{
    CString testo;
    if (!OpenClipboard(nullptr)) return "(chiusi)";
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h) {
        const char* p = static_cast<const char*>(GlobalLock(h));
        testo = CString(p, static_cast<int>(strnlen(p, GlobalSize(h))));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return testo;
}

TEST(Appunti, TextGoesThroughTheClipboardAsWindows1252)
{
    ASSERT_TRUE(CopiaTestoNegliAppunti("Perch\xE9 1\xB0"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Perché 1°"));
    EXPECT_EQ(TestoNegliAppunti(), CString("Perch\xE9 1\xB0"));

    ASSERT_TRUE(CopiaNegliAppunti(CString("")));
    EXPECT_EQ(TestoNegliAppunti(), CString(""));
    ASSERT_TRUE(CopiaNumeroNegliAppunti(-2.5));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("-2.500000"));

    // Text another program put there comes back as a block of its own.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("città"));
    EXPECT_EQ(TestoNegliAppunti(), CString("citt\xE0"));
}

TEST(Appunti, OpenOnceAndBlocksOwnedByTheClipboard)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
    EXPECT_FALSE(CopiaTestoNegliAppunti("x")) << "cannot be opened while open";
    HGLOBAL blocco = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    ASSERT_NE(blocco, nullptr);
    EXPECT_EQ(GlobalSize(blocco), 4u);
    std::memcpy(GlobalLock(blocco), "abcd", 4);
    EXPECT_FALSE(GlobalUnlock(blocco));
    EXPECT_TRUE(EmptyClipboard());
    // No terminator inside the block: the text ends with it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, blocco), blocco);
    EXPECT_EQ(SetClipboardData(2, blocco), nullptr) << "only text formats";
    EXPECT_EQ(GetClipboardData(CF_TEXT), blocco);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("abcd"));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";

    // Handles that are not live blocks are refused, never touched.
    int falso = 0;
    EXPECT_EQ(GlobalLock(&falso), nullptr);
    EXPECT_EQ(GlobalFree(&falso), static_cast<HGLOBAL>(&falso));
    HGLOBAL libero = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(GlobalFree(libero), nullptr);
    EXPECT_EQ(GlobalLock(libero), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, ~SIZE_T(0)), nullptr);
}

} // namespace
