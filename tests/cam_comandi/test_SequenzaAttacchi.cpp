// The lead-in sequence (Ctrl+1..3, or End after the menu's entry) over whole drawings: what it
// offers, what it refuses and how it says so, and how long it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DisegnoAttacchi.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "platform/ui/ProvaDialoghi.h"
#include "profiles/CProfilo.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

class SequenzaAttacchi : public DisegnoAttacchi
{
protected:
    void SetUp() override
    {
        DisegnoAttacchi::SetUp();
        if (HasFatalFailure()) return;
        ProgrammiIn("CLF-sequenza");
        v->scala = CScala(20, ALTEZZA_VISTA - 20, 0.6);
    }
    void Segmento(double x1, double y1, double x2, double y2, COLORREF c = COLORE_TAGLIO, int livello = 0)
    {
        Aggiungi(new CSegmento(x1, y1, 0, x2, y2, 0), c, livello);
    }
    void Rettangolo(double x1, double y1, double x2, double y2)
    {
        Segmento(x1, y1, x2, y1);
        Segmento(x2, y1, x2, y2);
        Segmento(x2, y2, x1, y2);
        Segmento(x1, y2, x1, y1);
    }
    // The command started with Ctrl and its form taken as offered; every other window confirmed
    // and counted.
    void AvviaConCtrl(int comando)
    {
        dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        for (int i = 0; i < 50; ++i) dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
        ImpostaStatoTasto(VK_CONTROL, true);
        a.G().AvviaComando(comando);
        ImpostaStatoTasto(VK_CONTROL, false);
    }
    // End until the sequence is over (at most `volte` presses).
    void Fine(int volte = 100)
    {
        for (int k = 0; k < volte && a.G().SequenzaProfili && !a.G().ProfiliSequenza.empty(); ++k) a.Tasto(v, 35);
    }
    // The windows opened after the lead-in form: the notices.
    size_t Avvisi() const { return dialoghi.Aperti().size() > 0 ? dialoghi.Aperti().size() - 1 : 0; }

    DialoghiRegistrati dialoghi;
};

// A second Ctrl sequence offers only the profiles still without a lead-in: the hole led in the
// first time is not led (and cut) twice.
TEST_F(SequenzaAttacchi, UnaSecondaSequenzaSaltaIProfiliGiaAttaccati)
{
    for (int comando : {33391, 33392, 33393}) {
        SCOPED_TRACE(comando);
        PreparaLivelli(*doc, 2);
        Rettangolo(0, 0, 200, 120);
        Rettangolo(80, 40, 120, 80);
        AvviaConCtrl(comando);
        ASSERT_TRUE(a.G().SequenzaProfili);
        ASSERT_EQ(a.G().ProfiliSequenza.size(), 2u);
        a.Tasto(v, 35); // the hole only
        const size_t entrate = DiColore(COLORE_ENTRATA).size();
        ASSERT_GT(entrate, 0u);
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
        AvviaConCtrl(comando);
        ASSERT_EQ(a.G().ProfiliSequenza.size(), 1u);
        Fine();
        EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), 2 * entrate);
        // A third one finds nothing to lead in.
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
        AvviaConCtrl(comando);
        EXPECT_TRUE(a.G().ProfiliSequenza.empty());
        EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), 2 * entrate);
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    }
}

// Marking strokes across the part are not offered: only the plate and its hole get leads, and
// the program is written without a refusal.
TEST_F(SequenzaAttacchi, LeMarcatureNonSonoOfferte)
{
    Rettangolo(0, 0, 200, 120);
    Rettangolo(80, 40, 120, 80);
    Segmento(20, 20, 60, 100, COLORE_MARCATURA);
    Segmento(140, 20, 180, 20, COLORE_MARCATURA);
    Segmento(180, 20, 180, 100, COLORE_MARCATURA);
    AvviaConCtrl(33393);
    ASSERT_TRUE(a.G().SequenzaProfili);
    EXPECT_EQ(a.G().ProfiliSequenza.size(), 2u);
    Fine();
    EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), 2u);
    MessaggiRegistrati messaggi;
    a.G().AvviaComando(33399);
    EXPECT_TRUE(messaggi.Testi().empty()) << messaggi.Testi()[0].GetString();
    EXPECT_EQ(postProcessor, 1);
}

// A cutting program written after a refusal ("Manca l'uscita dal profilo.") starts the
// post-processor only when the user says so.
TEST_F(SequenzaAttacchi, DopoUnRifiutoIlPostProcessorSoloSeConfermato)
{
    // A plate led in and, on another layer, a square with a lead-in and no lead-out.
    Rettangolo(0, 0, 200, 120);
    AvviaConCtrl(33393);
    Fine();
    a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    Segmento(297, 305, 300, 305, COLORE_ENTRATA, 1);
    Segmento(300, 305, 300, 310, COLORE_TAGLIO, 1);
    Segmento(300, 310, 310, 310, COLORE_TAGLIO, 1);
    Segmento(310, 310, 310, 300, COLORE_TAGLIO, 1);
    Segmento(310, 300, 300, 300, COLORE_TAGLIO, 1);
    for (int risposta : {IDNO, IDYES}) {
        SCOPED_TRACE(risposta);
        MessaggiRegistrati messaggi;
        for (int i = 0; i < 5; ++i) messaggi.Rispondi(risposta);
        postProcessor = 0;
        a.G().AvviaComando(33399);
        std::string detti;
        for (const CString& t : messaggi.Testi()) detti += std::string("[") + t.GetString() + "]";
        EXPECT_NE(detti.find("Manca l'uscita dal profilo."), std::string::npos) << detti;
        EXPECT_NE(detti.find("post-processor"), std::string::npos) << detti;
        EXPECT_EQ(postProcessor, risposta == IDYES ? 1 : 0) << detti;
    }
}

// The menu's entry (no Ctrl) and End: End starts the sequence as Ctrl+3 does and leads the
// profiles in; picks still work before it.
TEST_F(SequenzaAttacchi, DalMenuIlTastoFineAvviaLaSequenza)
{
    Rettangolo(0, 0, 200, 120);
    Rettangolo(80, 40, 120, 80);
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
    a.G().AvviaComando(33393);
    ASSERT_EQ(a.G().Comando, 33393);
    ASSERT_FALSE(a.G().SequenzaProfili);
    a.Tasto(v, 35);
    EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), 1u);
    Fine();
    EXPECT_EQ(DiColore(COLORE_ENTRATA).size(), 2u);
    CRapidiAutomatici r;
    EXPECT_TRUE(r.Esegui(doc, a.G().DistMin, nullptr));
    EXPECT_EQ(r.profili.GetSize(), 2);
}

// A sheet of plates 8 apart, each with a round hole: the straight leads of 10 fit no gap between
// outlines (the inner plates have no other), the holes split their circles. One box for the
// refusals with their count, one circle-split notice, the refused outlines highlighted.
TEST_F(SequenzaAttacchi, UnaCausaUnaFinestra)
{
    constexpr int lato = 4;
    for (int i = 0; i < lato; ++i)
        for (int j = 0; j < lato; ++j) {
            const double x = i * 48.0, y = j * 38.0;
            Rettangolo(x, y, x + 40, y + 30);
            Aggiungi(new CCerchio(x + 20, y + 15, 0, 8));
        }
    MessaggiRegistrati messaggi;
    AvviaConCtrl(33393);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 2u * lato * lato);
    Fine();
    EXPECT_TRUE(a.G().ProfiliSequenza.empty());
    // The holes are led in; the inner outlines have no room outside.
    const size_t entrate = DiColore(COLORE_ENTRATA).size();
    EXPECT_GE(entrate, static_cast<size_t>(lato * lato));
    EXPECT_LE(entrate, static_cast<size_t>(2 * lato * lato - 4));
    std::string detti;
    for (const CString& t : messaggi.Testi()) detti += std::string("[") + t.GetString() + "]";
    ASSERT_EQ(messaggi.Testi().size(), 1u) << detti;
    const std::string conta = std::to_string(2 * lato * lato - entrate) + " profili evidenziati restano senza attacco";
    EXPECT_NE(detti.find(conta), std::string::npos) << detti;
    EXPECT_EQ(Avvisi(), 1u);
    int evidenziati = 0;
    for (CEnte* e : DiColore(COLORE_TAGLIO)) evidenziati += e->Evidenziato() ? 1 : 0;
    EXPECT_GE(evidenziati, 4 * 4);
}

// A hole inside a disc inside a hole of the plate: the leads of the hole and of the disc share
// the gap between them; the disc's may not meet the hole's (one chain would run through both).
// What is led in is cut as its own profile, whatever is refused is said.
TEST_F(SequenzaAttacchi, IsolaNelForoAttacchiCheNonSiToccano)
{
    for (int comando : {33391, 33392, 33393})
        for (double foro : {40.0, 35.0}) {
            SCOPED_TRACE(testing::Message() << comando << " hole " << foro);
            PreparaLivelli(*doc, 2);
            Rettangolo(0, 0, 200, 160);
            Aggiungi(new CCerchio(100, 80, 0, foro));
            Aggiungi(new CCerchio(100, 80, 0, 20));
            Aggiungi(new CCerchio(100, 80, 0, 8));
            MessaggiRegistrati messaggi;
            AvviaConCtrl(comando);
            ASSERT_EQ(a.G().ProfiliSequenza.size(), 4u);
            Fine();
            // No lead touches another profile's lead.
            std::vector<CEnte*> attacchi = DiColore(COLORE_ENTRATA);
            for (CEnte* e : DiColore(COLORE_USCITA)) attacchi.push_back(e);
            const size_t entrate = DiColore(COLORE_ENTRATA).size();
            CRapidiAutomatici r;
            messaggi.Svuota();
            ASSERT_TRUE(r.Esegui(doc, a.G().DistMin, nullptr));
            // Each chain holds one lead-in run and one lead-out run: none ran into another's.
            for (INT_PTR i = 0; i < r.profili.GetSize(); ++i) {
                int cambi = 0;
                for (INT_PTR m = 1; m < r.profili[i]->GetSize(); ++m)
                    cambi += r.profili[i]->GetAt(m)->colore != r.profili[i]->GetAt(m - 1)->colore ? 1 : 0;
                EXPECT_LE(cambi, 2) << "chain " << i;
            }
            EXPECT_TRUE(r.contorniSenzaAttacco.empty() || !messaggi.Testi().empty() || entrate < 4 * (comando == 33391 ? 3u : 1u));
        }
}

// An outline open by 0.05 holds two holes: they cannot be led in (which side is scrap is not
// known), and the box says why, where the outline is open and where to look for the gap.
TEST_F(SequenzaAttacchi, ContornoApertoNominatoConLaContinuita)
{
    Segmento(0, 0, 200, 0);
    Segmento(200, 0, 200, 120);
    Segmento(200, 120, 0, 120);
    Segmento(0, 120, 0, 0.05);
    Rettangolo(40, 40, 80, 80);
    Rettangolo(120, 40, 160, 80);
    MessaggiRegistrati messaggi;
    AvviaConCtrl(33393);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 3u);
    Fine();
    std::string detti;
    for (const CString& t : messaggi.Testi()) detti += std::string("[") + t.GetString() + "]";
    EXPECT_EQ(detti.find("ridurre L1 e L2"), std::string::npos) << detti;
    EXPECT_NE(detti.find("Continuit"), std::string::npos) << detti;
    EXPECT_NE(detti.find("aperto"), std::string::npos) << detti;
    EXPECT_NE(detti.find("Y 0.05"), std::string::npos) << detti;
}

// Every side drawn twice, as other programs' files have it: no copy is led in (which side is
// scrap cannot be told, and the outline would be cut twice); one box names the first copy and the
// one under it and points to the corrector, by Ctrl and by a pick alike.
TEST_F(SequenzaAttacchi, UnProfiloDisegnatoDueVolteNonHaAttacchi)
{
    for (bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl ? "Ctrl" : "pick");
        PreparaLivelli(*doc, 2);
        for (int volta = 0; volta < 2; ++volta) {
            Rettangolo(0, 0, 100, 60);
            Rettangolo(40, 20, 60, 40);
        }
        MessaggiRegistrati messaggi;
        if (ctrl) {
            AvviaConCtrl(33393);
            ASSERT_EQ(a.G().ProfiliSequenza.size(), 4u);
            Fine();
        } else {
            dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
            a.G().AvviaComando(33393);
            a.Clic(v, CPuntoXYZ(50, 0));
        }
        EXPECT_TRUE(DiColore(COLORE_ENTRATA).empty());
        std::string detti;
        for (const CString& t : messaggi.Testi()) detti += std::string("[") + t.GetString() + "]";
        ASSERT_EQ(messaggi.Testi().size(), 1u) << detti;
        EXPECT_NE(detti.find(ctrl ? "4 profili evidenziati" : "Il profilo evidenziato (X "), std::string::npos) << detti;
        EXPECT_NE(detti.find("altro profilo"), std::string::npos) << detti;
        EXPECT_NE(detti.find("Corregge le discontinuit"), std::string::npos) << detti;
        int evidenziati = 0;
        for (CEnte* e : DiColore(COLORE_TAGLIO)) evidenziati += e->Evidenziato() ? 1 : 0;
        if (ctrl) EXPECT_EQ(evidenziati, 16);
        else EXPECT_GE(evidenziati, 8);
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    }
}

// A drawing that goes takes the sequence with it: nothing of it is kept to be used after.
TEST_F(SequenzaAttacchi, LaSequenzaFinisceColSuoDisegno)
{
    Rettangolo(0, 0, 200, 120);
    Rettangolo(80, 40, 120, 80);
    AvviaConCtrl(33393);
    a.Tasto(v, 35);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 1u);
    ASSERT_TRUE(a.G().DatiSequenza);
    a.G().DocumentoDistrutto(doc);
    EXPECT_TRUE(a.G().ProfiliSequenza.empty());
    EXPECT_TRUE(a.G().OriginaliSequenza.empty());
    EXPECT_FALSE(a.G().DatiSequenza);
    EXPECT_FALSE(a.G().SequenzaProfili);
}

} // namespace
