// The settings of the running program reach the disk in bursts: nothing during start-up, one
// write at the first idle pass, a value set later at the next idle pass, and what the exit writes
// before the program ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "app/CVantrelApp.h"
#include "platform/core/Hooks.h"
#include "platform/registry/Registry.h"

CString CartellaTest();

namespace {

// The hive file's identity: every save replaces it with a new file.
struct FileImpostazioni
{
    CString percorso;
    ino_t inode = 0;
    bool esiste = false;
    static FileImpostazioni Di(const CString& p)
    {
        FileImpostazioni f{p};
        struct stat s {};
        f.esiste = ::stat(p, &s) == 0;
        f.inode = f.esiste ? s.st_ino : 0;
        return f;
    }
    bool operator==(const FileImpostazioni& o) const { return esiste == o.esiste && inode == o.inode; }
};

QByteArray ContenutoImpostazioni(const CString& percorso)
{
    QFile f(percorso.GetString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ImpostazioniRinviate, UnaScritturaPerRaffica)
{
    const CString prima = CartellaDiSistema(CartellaSistema::Impostazioni);
    const CString cartella = CartellaTest() + "impostazioni_rinviate/";
    QDir(cartella.GetString()).removeRecursively();
    ImpostaCartellaSistema(CartellaSistema::Impostazioni, cartella);
    RicaricaRegistro();
    setenv("XDG_STATE_HOME", (CartellaTest() + "stato").GetString(), 1);
    const GestoreMessaggi messaggi = ImpostaGestoreMessaggi([](const RichiestaMessaggio&) { return IDNO; });
    const CString hive = cartella + "HKEY_CURRENT_USER.reg";
    {
        auto app = std::make_unique<CVantrelApp>();
        app->ImpostaArgomenti({});
        ASSERT_TRUE(app->InitInstance());
        // A fresh start sets hundreds of values: none is on the disk before the first idle pass.
        EXPECT_FALSE(FileImpostazioni::Di(hive).esiste);
        app->EseguiInattivita();
        const FileImpostazioni dopoAvvio = FileImpostazioni::Di(hive);
        ASSERT_TRUE(dopoAvvio.esiste);
        app->EseguiInattivita();
        EXPECT_EQ(FileImpostazioni::Di(hive), dopoAvvio) << "an idle pass with nothing changed writes nothing";
        // A burst of changes: one write at the next idle pass.
        for (int i = 0; i < 50; ++i) app->WriteProfileInt("ProvaRaffica", "Valore", i);
        EXPECT_EQ(FileImpostazioni::Di(hive), dopoAvvio);
        EXPECT_FALSE(ContenutoImpostazioni(hive).contains("ProvaRaffica"));
        app->EseguiInattivita();
        EXPECT_FALSE(FileImpostazioni::Di(hive) == dopoAvvio);
        EXPECT_TRUE(ContenutoImpostazioni(hive).contains("ProvaRaffica"));
        // What is set last, and what the exit itself writes, is on the disk when the program ends.
        app->WriteProfileString("ProvaRaffica", "Ultimo", "uscita");
        if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
        ElaboraMessaggiInCoda();
        app->ExitInstance();
        EXPECT_TRUE(ContenutoImpostazioni(hive).contains("uscita"));
    }
    ImpostaGestoreMessaggi(messaggi);
    ImpostaCartellaSistema(CartellaSistema::Impostazioni, prima);
    RicaricaRegistro();
}
