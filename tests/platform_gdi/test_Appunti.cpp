#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

#include "platform/gdi/Appunti.h"

namespace {

HGLOBAL Blocco(const void* dati, SIZE_T n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), dati, n);
    GlobalUnlock(h);
    return h;
}

QByteArray Bytes(HANDLE h)
{
    const QByteArray b(static_cast<const char*>(GlobalLock(h)), static_cast<qsizetype>(GlobalSize(h)));
    GlobalUnlock(h);
    return b;
}

} // namespace

TEST(Appunti, OwnFormatsTravelBesideTheText)
{
    const UINT formato = RegisterClipboardFormat("Vantrel Entita");
    ASSERT_GE(formato, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("VANTREL ENTITA"), formato);
    EXPECT_NE(RegisterClipboardFormat("Altro"), formato);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);

    const char binario[] = {'\x01', '\0', '\xFF', 'z'};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, Blocco("testo", 6)), nullptr);
    ASSERT_NE(SetClipboardData(formato, Blocco(binario, sizeof binario)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // Setting the second format kept the first, and the bytes come back whole, zeros included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("testo"));
    EXPECT_TRUE(IsClipboardFormatAvailable(formato));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("Altro")));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(formato);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Bytes(h), QByteArray(binario, sizeof binario));
    ASSERT_TRUE(CloseClipboard());

    // What another instance of the program put there reads as a block of its own.
    auto* mime = new QMimeData;
    const QStringList tipi = QGuiApplication::clipboard()->mimeData()->formats();
    QString tipo;
    for (const QString& t : tipi)
        if (t.startsWith(QStringLiteral("application/x-vantrel-"))) tipo = t;
    ASSERT_FALSE(tipo.isEmpty());
    mime->setData(tipo, QByteArray("altro"));
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(OpenClipboard(nullptr));
    h = GetClipboardData(formato);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Bytes(h), QByteArray("altro"));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(formato));
    ASSERT_TRUE(CloseClipboard());
}
