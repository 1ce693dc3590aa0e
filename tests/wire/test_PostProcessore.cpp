// The post-processor started as an outside program: arguments, folder, a missing program, the exit code.
#include <gtest/gtest.h>

#include <QDir>

#include "integration/ServiziSistema.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "wire/PostProcessoreFilo.h"

TEST(PostProcessore, AvvioEdEsito)
{
    ImpostaPercorsoProgramma();
    MessaggiRegistrati messaggi;
    const CString cartella = PercorsoTest("clf");
    QDir().mkpath(QString::fromLocal8Bit(cartella.GetString()));
    // A name found only under the program folder; the path is argv[0], nothing else is passed.
    EXPECT_EQ(EseguiPostProcessoreFilo("aiuto_postprocessore_filo", cartella), 3);
    const std::string avvio = LeggiFile(cartella + "/avvio.txt");
    const std::string atteso = "1\n" + std::string(PercorsoProgramma().GetString()) + "aiuto_postprocessore_filo\n";
    EXPECT_EQ(avvio.substr(0, atteso.size()), atteso);
    EXPECT_NE(avvio.find("/clf\n"), std::string::npos) << avvio;
    // The exit code is reported.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(CString(messaggi.Testi()[0]).Find(": 3"), -1);

    messaggi.Svuota();
    EXPECT_EQ(EseguiPostProcessoreFilo("", cartella), 0);
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_EQ(EseguiPostProcessoreFilo("manca_questo_programma", cartella), -1);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(CString(messaggi.Testi()[0]).Find("manca_questo_programma"), -1);
}
