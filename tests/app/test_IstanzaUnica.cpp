// One program per user: the request a second start sends, read strictly (fuzzed), and a real
// second start handing its drawing to the running program over the local socket.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <QThread>

#include <atomic>
#include <random>
#include <thread>

#include "app/CMainFrame.h"
#include "app/CVantrelApp.h"
#include "app/IstanzaUnica.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CDocTemplate.h"

// Checks the text form of the open request on its own first, then the whole handoff between two
// processes. RichiestaIstanza builds the request and LeggiRichiestaIstanza parses it back, filling
// the caller's vector or leaving it empty. The handoff test runs the application inside the test
// process and starts the built program as a child, so the test must keep pumping messages for the
// first instance to answer. The runtime directory has to be set before either one starts.
CString CartellaTest();

TEST(IstanzaUnica, RichiestaLettaSoloSeBenFatta)
{
    std::vector<CString> p;
    ASSERT_TRUE(LeggiRichiestaIstanza(RichiestaIstanza({"/home/a/uno.qdx", "/tmp/due tre.qdx"}), p));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1], CString("/tmp/due tre.qdx"));
    EXPECT_TRUE(LeggiRichiestaIstanza(RichiestaIstanza({}), p));
    EXPECT_TRUE(p.empty());
    // Each entry is refused on its own; the last one is a path of 4096 characters, the slash plus
    // 4095 letters.
    const std::string righe[] = {
        "",
        "VANTREL-APRI 2\n/a.qdx\n",
        "VANTREL-APRI 1\nrelativo.qdx\n",
        "VANTREL-APRI 1\n/a.qdx",               // no final line feed
        "VANTREL-APRI 1\n/a.qdx@FULLEDIT\n",    // markers run other requests
        "VANTREL-APRI 1\n/a\x01.qdx\n",
        "VANTREL-APRI 1\n\n",
        std::string("VANTREL-APRI 1\n/a") + '\0' + ".qdx\n",
        "VANTREL-APRI 1\n/" + std::string(4095, 'a') + "\n",
    };
    for (const std::string& r : righe) {
        // The vector starts with a stale entry, so the empty check below proves that a refusal
        // clears it.
        p.assign(1, "x");
        EXPECT_FALSE(LeggiRichiestaIstanza(r, p)) << r.substr(0, 40);
        EXPECT_TRUE(p.empty());
    }
    // The limit on paths is inclusive: 65 are refused, and the same list cut to 64 is accepted.
    std::vector<CString> tanti(65, "/a.qdx");
    EXPECT_FALSE(LeggiRichiestaIstanza(RichiestaIstanza(tanti), p));
    tanti.pop_back();
    EXPECT_TRUE(LeggiRichiestaIstanza(RichiestaIstanza(tanti), p));

    // Fuzz: mutated requests either give paths that keep every rule or nothing.
    std::mt19937 caso(4242);
    const std::string base = RichiestaIstanza({"/home/a/uno.qdx", "/tmp/due.qdx", "/x"});
    for (int n = 0; n < 20000; ++n) {
        std::string r = base;
        const int mutazioni = 1 + static_cast<int>(caso() % 6);
        for (int k = 0; k < mutazioni; ++k) {
            // The position may equal the length, which is valid only for an insertion at the end;
            // erasing and overwriting therefore check it first.
            const std::size_t i = caso() % (r.size() + 1);
            switch (caso() % 3) {
            case 0: r.insert(i, 1, static_cast<char>(caso() % 256)); break;
            case 1: if (i < r.size()) r.erase(i, 1); break;
            default: if (i < r.size()) r[i] = static_cast<char>(caso() % 256); break;
            }
        }
        if (LeggiRichiestaIstanza(r, p)) {
            EXPECT_LE(p.size(), kMassimoPercorsiIstanza);
            for (const CString& x : p) {
                ASSERT_FALSE(x.IsEmpty());
                EXPECT_EQ(x[0], '/');
                EXPECT_EQ(x.Find('@'), -1);
                // Without the unsigned cast, bytes from 0x80 up would be negative where char is
                // signed and fail the comparison.
                for (int c = 0; c < x.GetLength(); ++c) EXPECT_GE(static_cast<unsigned char>(x[c]), 0x20);
            }
        } else {
            EXPECT_TRUE(p.empty());
        }
    }
}

TEST(IstanzaUnica, UnSecondoAvvioPassaIlDisegnoAlPrimo)
{
    const CString run = CartellaTest() + "run";
    ::mkdir(run.GetString(), 0700);
    // Set before the child's environment is copied below, so both processes see the same
    // directory.
    setenv("XDG_RUNTIME_DIR", run.GetString(), 1);
    const CString disegno = CartellaTest() + "passato.qdx";
    {
        CVantrelDoc d;
        d.OnNewDocument();
        d.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(5, 5)));
        ASSERT_TRUE(d.OnSaveDocument(disegno));
    }
    auto app = std::make_unique<CVantrelApp>();
    app->ImpostaArgomenti({});
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(app->canale.InAscolto());
    const int prima = app->GetOpenDocumentCount();

    QProcess secondo;
    secondo.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    secondo.start(VANTREL_CARTELLA_BUILD "/bin/Vantrel", {QString::fromLocal8Bit(disegno.GetString())});
    ASSERT_TRUE(secondo.waitForStarted(20000));
    bool aperto = false;
    // Short waits alternate with message pumping, because one long wait would keep the first
    // instance from taking the request.
    for (int i = 0; i < 600 && !aperto; ++i) {
        ElaboraMessaggiInCoda();
        secondo.waitForFinished(50);
        aperto = app->GetOpenDocumentCount() == prima + 1;
    }
    EXPECT_TRUE(aperto);
    // The state is tested first because waitForFinished returns false for a process that has
    // already ended.
    ASSERT_TRUE(secondo.state() == QProcess::NotRunning || secondo.waitForFinished(60000));
    EXPECT_EQ(secondo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(secondo.exitCode(), 0);

    // A full-edit start never forwards: it would run on its own (not started here). A malformed
    // request opens nothing.
    std::atomic<int> inviato{-1};
    const CString nome = NomeCanaleIstanza();
    // Sent from another thread while this one pumps messages; -1 means no result yet.
    std::thread mittente([&] { inviato = InviaAIstanza(nome, "VANTREL-APRI 1\nrelativo.qdx\n") ? 1 : 0; });
    for (int i = 0; i < 400 && inviato < 0; ++i) {
        ElaboraMessaggiInCoda();
        QThread::msleep(5);
    }
    mittente.join();
    // Extra rounds let a wrongly accepted request open its drawing before the count is compared.
    for (int i = 0; i < 20; ++i) ElaboraMessaggiInCoda();
    // The send reports success although the content is refused, so 1 means delivered, not opened.
    EXPECT_EQ(inviato.load(), 1);
    EXPECT_EQ(app->GetOpenDocumentCount(), prima + 1);

    // Clearing the modified flags keeps the close from asking about unsaved drawings.
    for (CDocTemplate* t : app->Modelli())
        for (POSITION p = t->GetFirstDocPosition(); p;) t->GetNextDoc(p)->SetModifiedFlag(FALSE);
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    ElaboraMessaggiInCoda();
    app->ExitInstance();
    unsetenv("XDG_RUNTIME_DIR");
}
