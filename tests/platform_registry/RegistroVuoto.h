// Every test starts from empty hives in a settings folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/registry/Registry.h"
#include "support/Messaggi.h"

class RegistroVuoto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_precedente = CartellaDiSistema(CartellaSistema::Impostazioni);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_cartella = CartellaTest() + info->test_suite_name() + "_" + info->name() + "/";
        QDir(InQString(m_cartella)).removeRecursively();
        QDir().mkpath(InQString(m_cartella));
        ImpostaCartellaSistema(CartellaSistema::Impostazioni, m_cartella);
        RicaricaRegistro();
    }
    void TearDown() override
    {
        SimulaGuastoScritturaRegistro(false);
        ImpostaCartellaSistema(CartellaSistema::Impostazioni, m_precedente);
        RicaricaRegistro();
    }

    QString FileAlveare(const char* nome = "HKEY_CURRENT_USER") const { return InQString(m_cartella) + nome + ".reg"; }
    QByteArray LeggiFile(const QString& percorso) const
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void ScriviFile(const QString& percorso, const QByteArray& testo) const
    {
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }

    CString m_cartella;
    CString m_precedente;
};

// Opens (creating) a key with all rights; fails the test when it cannot.
inline HKEY CreaPerTest(HKEY base, const char* percorso)
{
    HKEY h = nullptr;
    EXPECT_EQ(RegCreateKeyEx(base, percorso, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    return h;
}
