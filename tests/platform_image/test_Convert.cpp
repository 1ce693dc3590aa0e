// Files written by an outside tool (ImageMagick's convert) read with the right size and pixels.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <set>
#include <string>

#include "platform/core/detail/QtTesto.h"
#include "platform/image/CxImage.h"
#include "platform_image/Campioni.h"
#include "support/Messaggi.h"

namespace {

constexpr long W = 24, H = 16;

// 32 colours: a pattern every lossless format keeps exactly, GIF included.
RGBQUAD Motivo(long x, long riga, bool secondo)
{
    const BYTE r = static_cast<BYTE>((x / 3) % 4 * 85), g = static_cast<BYTE>((riga / 2) % 4 * 85);
    const BYTE b = static_cast<BYTE>(((x + riga) % 2) * 255);
    return secondo ? RGBQuad(b, r, g) : RGBQuad(r, g, b);
}

QString Cartella() { return InQString(CartellaTest()); }

bool ScriviPpm(const QString& percorso, bool secondo)
{
    QByteArray dati = QByteArray("P6\n") + QByteArray::number(static_cast<int>(W)) + " " + QByteArray::number(static_cast<int>(H)) + "\n255\n";
    for (long riga = 0; riga < H; ++riga)
        for (long x = 0; x < W; ++x) {
            const RGBQUAD c = Motivo(x, riga, secondo);
            dati.append(static_cast<char>(c.rgbRed)).append(static_cast<char>(c.rgbGreen)).append(static_cast<char>(c.rgbBlue));
        }
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

bool Converti(const QStringList& argomenti)
{
    QProcess p;
    p.setWorkingDirectory(Cartella());
    p.start(QStringLiteral("convert"), argomenti);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ConvertPresente()
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) return false;
    QProcess p;
    p.start(QStringLiteral("convert"), {QStringLiteral("-version")});
    return p.waitForFinished(20000) && p.readAllStandardOutput().contains("ImageMagick");
}

// Mean difference from the pattern (rows counted from the top in the pattern, from the bottom in the image).
double Differenza(const CxImage& im, bool secondo = false)
{
    double somma = 0;
    for (long riga = 0; riga < H; ++riga)
        for (long x = 0; x < W; ++x) {
            const RGBQUAD a = Motivo(x, riga, secondo), b = im.GetPixelColor(x, H - 1 - riga);
            somma += std::abs(a.rgbRed - b.rgbRed) + std::abs(a.rgbGreen - b.rgbGreen) + std::abs(a.rgbBlue - b.rgbBlue);
        }
    return somma / (3.0 * W * H);
}

class Convert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ConvertPresente()) GTEST_SKIP() << "ImageMagick convert is not installed";
        ASSERT_TRUE(ScriviPpm(Cartella() + "/motivo.ppm", false));
        ASSERT_TRUE(ScriviPpm(Cartella() + "/motivo2.ppm", true));
    }
    CString Percorso(const char* nome) { return CartellaTest() + "/" + nome; }
};

} // namespace

// This convert writes TGA rows top row first whatever origin its header states, and reads them
// back the same way; its TGA files are made with the top-left origin stated, and ours are not
// handed to it.
TEST_F(Convert, OgniFormatoConIPixelGiusti)
{
    struct Caso { const char* uscita; QStringList opzioni; DWORD formato; double tolleranza; };
    const Caso casi[] = {
        {"a.bmp", {}, CXIMAGE_FORMAT_BMP, 0},        {"BMP3:a3.bmp", {}, CXIMAGE_FORMAT_BMP, 0},
        {"a.gif", {}, CXIMAGE_FORMAT_GIF, 0},        {"a.png", {}, CXIMAGE_FORMAT_PNG, 0},
        {"PNG8:a8.png", {}, CXIMAGE_FORMAT_PNG, 0},  {"a.tif", {"-compress", "lzw"}, CXIMAGE_FORMAT_TIF, 0},
        {"z.tif", {"-compress", "zip"}, CXIMAGE_FORMAT_TIF, 0}, {"j.tif", {"-compress", "jpeg"}, CXIMAGE_FORMAT_TIF, 20},
        {"a.tga", {"-orient", "TopLeft"}, CXIMAGE_FORMAT_TGA, 0},
        {"r.tga", {"-orient", "TopLeft", "-compress", "RLE"}, CXIMAGE_FORMAT_TGA, 0},
        {"a.pcx", {}, CXIMAGE_FORMAT_PCX, 0},        {"a.mng", {}, CXIMAGE_FORMAT_MNG, 0},
        {"a.jpg", {"-quality", "95"}, CXIMAGE_FORMAT_JPG, 20},
        {"a.jp2", {"-quality", "100"}, CXIMAGE_FORMAT_JP2, 1}, {"a.j2k", {"-quality", "100"}, CXIMAGE_FORMAT_JPC, 1},
    };
    for (const Caso& c : casi) {
        const QString uscita = QString::fromLatin1(c.uscita);
        ASSERT_TRUE(Converti(QStringList{"motivo.ppm"} + c.opzioni + QStringList{uscita})) << c.uscita;
        const QString file = uscita.contains(':') ? uscita.section(':', 1) : uscita;
        CxImage im;
        ASSERT_TRUE(im.Load(CartellaTest() + "/" + DaQString(file), c.formato)) << c.uscita << ": " << im.GetLastError();
        EXPECT_EQ(im.GetWidth(), static_cast<DWORD>(W)) << c.uscita;
        EXPECT_EQ(im.GetHeight(), static_cast<DWORD>(H)) << c.uscita;
        EXPECT_LE(Differenza(im), c.tolleranza) << c.uscita;
    }
}

TEST_F(Convert, GrigiMonocromaticheEAlfa)
{
    // Grey and two-level files: every pixel grey (or black or white); the grey formats give 8-bit grey images.
    auto livelli = [](const CxImage& im) {
        std::set<int> visti;
        for (long y = 0; y < H; ++y)
            for (long x = 0; x < W; ++x) {
                const RGBQUAD c = im.GetPixelColor(x, y);
                visti.insert(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue ? c.rgbRed : -1);
            }
        return visti;
    };
    for (const char* nome : {"g.png", "g.tif", "g.bmp", "g.jpg", "g.pcx"}) {
        ASSERT_TRUE(Converti({"motivo.ppm", "-colorspace", "Gray", "-type", "Grayscale", nome}));
        CxImage im;
        ASSERT_TRUE(im.Load(Percorso(nome))) << nome << ": " << im.GetLastError();
        EXPECT_EQ(livelli(im).count(-1), 0u) << nome;
        if (std::string(nome) != "g.bmp" && std::string(nome) != "g.pcx") {
            EXPECT_EQ(im.GetBpp(), 8) << nome;
            EXPECT_TRUE(im.IsGrayScale()) << nome;
        }
    }
    for (const char* nome : {"m.png", "m.tif", "m.bmp", "m.pcx", "m.gif"}) {
        ASSERT_TRUE(Converti({"motivo.ppm", "-monochrome", nome}));
        CxImage im;
        ASSERT_TRUE(im.Load(Percorso(nome))) << nome << ": " << im.GetLastError();
        EXPECT_EQ(livelli(im), (std::set<int>{0, 255})) << nome;
        if (std::string(nome) == "m.png" || std::string(nome) == "m.bmp") {
            EXPECT_EQ(im.GetBpp(), 1) << nome;
        }
    }
    for (const char* nome : {"t.png", "t.tif", "t.tga", "t.bmp"}) {
        ASSERT_TRUE(Converti({"motivo.ppm", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel", "-orient", "TopLeft", nome}));
        CxImage im;
        ASSERT_TRUE(im.Load(Percorso(nome))) << nome << ": " << im.GetLastError();
        ASSERT_TRUE(im.AlphaIsValid()) << nome;
        EXPECT_NEAR(im.AlphaGet(3, 4), 128, 1) << nome;
        EXPECT_LE(Differenza(im), 0) << nome;
    }
    // A GIF with a transparent colour keeps it as its transparent index.
    ASSERT_TRUE(Converti({"motivo.ppm", "-transparent", "black", "t.gif"}));
    CxImage gif;
    ASSERT_TRUE(gif.Load(Percorso("t.gif"), CXIMAGE_FORMAT_GIF));
    ASSERT_GE(gif.GetTransIndex(), 0);
    EXPECT_EQ(RGBQuadInColorref(gif.GetTransColor()), RGB(0, 0, 0));
}

TEST_F(Convert, TiffAPiuPagineEFileNostriLettiDaConvert)
{
    ASSERT_TRUE(Converti({"motivo.ppm", "motivo2.ppm", "-compress", "lzw", "pagine.tif"}));
    CxImage im;
    ASSERT_TRUE(im.Load(Percorso("pagine.tif"), CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(im.GetNumFrames(), 2);
    EXPECT_EQ(Differenza(im), 0);
    im.SetFrame(1);
    ASSERT_TRUE(im.Load(Percorso("pagine.tif"), CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(Differenza(im, true), 0);
    // And the other way: what we write, convert reads back into the same pixels.
    ASSERT_TRUE(Converti({"motivo.ppm", "sorgente.png"}));
    CxImage nostra;
    ASSERT_TRUE(nostra.Load(Percorso("sorgente.png")));
    struct Nostro { const char* nome; DWORD formato; };
    const Nostro nostri[] = {{"n.bmp", CXIMAGE_FORMAT_BMP}, {"n.tif", CXIMAGE_FORMAT_TIF},
                             {"n.pcx", CXIMAGE_FORMAT_PCX}, {"n.gif", CXIMAGE_FORMAT_GIF}, {"n.png", CXIMAGE_FORMAT_PNG},
                             {"n.jp2", CXIMAGE_FORMAT_JP2}, {"n.mng", CXIMAGE_FORMAT_MNG}};
    for (const auto& [nome, formato] : nostri) {
        ASSERT_TRUE(nostra.Save(Percorso(nome), formato)) << nome;
        const QString ppm = QString::fromLatin1(nome) + ".ppm";
        ASSERT_TRUE(Converti({QString::fromLatin1(nome), "-depth", "8", ppm})) << nome;
        QFile f(Cartella() + "/" + ppm);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray dati = f.readAll();
        QFile o(Cartella() + "/motivo.ppm");
        ASSERT_TRUE(o.open(QIODevice::ReadOnly));
        EXPECT_EQ(dati.right(W * H * 3), o.readAll().right(W * H * 3)) << nome;
    }
}
