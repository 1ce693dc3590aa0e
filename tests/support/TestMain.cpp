// Every test executable starts here: settings, data and temporary folders point into a
// fresh folder of its own, so no test reads or writes the user's.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/core/Hooks.h"
#include "support/Messaggi.h"

namespace {
QTemporaryDir* g_cartella = nullptr;
}

CString CartellaTest()
{
    return g_cartella ? CString(g_cartella->path().toLocal8Bit().constData()) + "/" : CString("/tmp/");
}

// A test executable that needs a Qt application object defines this.
__attribute__((weak)) void* CreaApplicazioneTest(int&, char**) { return nullptr; }
__attribute__((weak)) void DistruggiApplicazioneTest(void*) {}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir cartella(QDir::tempPath() + "/vantrel-test-XXXXXX");
    if (!cartella.isValid()) return 2;
    g_cartella = &cartella;
    const QByteArray base = cartella.path().toLocal8Bit();
    setenv("VANTREL_HOME", (base + "/settings").constData(), 1);
    QDir(cartella.path()).mkpath("settings");
    QDir(cartella.path()).mkpath("data");
    QDir(cartella.path()).mkpath("tmp");
    ImpostaCartellaSistema(CartellaSistema::Impostazioni, base + "/settings");
    ImpostaCartellaSistema(CartellaSistema::Dati, base + "/data");
    ImpostaCartellaSistema(CartellaSistema::Temporanea, base + "/tmp");

    void* app = CreaApplicazioneTest(argc, argv);
    // As the program does once its application object exists.
    std::setlocale(LC_NUMERIC, "C");
    const int risultato = RUN_ALL_TESTS();
    DistruggiApplicazioneTest(app);
    g_cartella = nullptr;
    return risultato;
}
