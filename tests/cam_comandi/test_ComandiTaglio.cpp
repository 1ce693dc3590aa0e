// The "Attacchi" commands through the engine's headless frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DisegnoAttacchi.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "profiles/CProfilo.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

class ComandiTaglio : public DisegnoAttacchi
{
protected:
    void Segmento(double x1, double y1, double x2, double y2, COLORREF c, int livello = 0)
    {
        Aggiungi(new CSegmento(x1, y1, 0, x2, y2, 0), c, livello);
    }
    void Quadrato(double x, double y, double l, int livello = 0)
    {
        const double m = y + l / 2;
        Segmento(x - 3, m, x, m, COLORE_ENTRATA, livello);
        Segmento(x, m, x, y + l, COLORE_TAGLIO, livello);
        Segmento(x, y + l, x + l, y + l, COLORE_TAGLIO, livello);
        Segmento(x + l, y + l, x + l, y, COLORE_TAGLIO, livello);
        Segmento(x + l, y, x, y, COLORE_TAGLIO, livello);
        Segmento(x, y, x, m + 1, COLORE_TAGLIO, livello);
        Segmento(x, m + 1, x - 2, m + 3, COLORE_USCITA, livello);
    }
    int Rapidi(int livello = -99)
    {
        int n = 0;
        for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j) {
                CEnte* e = doc->livelli[i]->enti[j];
                if (!e->Cancellato() && e->colore == COLORE_RAPIDO && (livello == -99 || e->numeroLivello == livello)) ++n;
            }
        return n;
    }
    // A cut on the lead-in layer: lead-in from the left, the square 0..10, lead-out.
    void TaglioSulLivelloAttacchi()
    {
        auto* l = new CLivello(LIVELLO_ATTACCHI, "Tecnologia", 0, 1, 0, LIVELLO_STANDARD);
        doc->livelli.Add(l);
        doc->livelloAttacchi = l;
        auto seg = [&](double x1, double y1, double x2, double y2, COLORREF c) {
            auto* s = new CSegmento(x1, y1, 0, x2, y2, 0);
            EXPECT_TRUE(doc->AggiungiEnteAlNumero(s, LIVELLO_ATTACCHI, false));
            s->colore = c;
            return s;
        };
        seg(-3, 5, 0, 5, COLORE_ENTRATA)->ImpostaAttributoIntero(-15, 1);
        seg(0, 5, 0, 10, COLORE_TAGLIO);
        seg(0, 10, 10, 10, COLORE_TAGLIO);
        seg(10, 10, 10, 0, COLORE_TAGLIO);
        seg(10, 0, 0, 0, COLORE_TAGLIO);
        seg(0, 0, 0, 5, COLORE_TAGLIO);
        seg(0, 5, -2, 7, COLORE_USCITA)->ImpostaAttributoIntero(-16, 1);
    }
    int Vivi(CLivello* l)
    {
        int n = 0;
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i) n += l->enti[i]->Cancellato() ? 0 : 1;
        return n;
    }
};

TEST_F(ComandiTaglio, RapidiAutomaticiInUnPassoAnnullabile)
{
    Quadrato(0, 0, 10);
    Quadrato(20, 0, 10);
    Quadrato(0, 30, 10, 1);
    const int comando = a.G().Comando;
    a.G().AvviaComando(33397);
    EXPECT_EQ(Rapidi(), 2);
    EXPECT_EQ(a.G().Comando, comando);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Rapidi(), 0);
    // The current layer alone.
    a.G().AvviaComando(33398);
    EXPECT_EQ(Rapidi(), 1);
    EXPECT_EQ(Rapidi(0), 1);
}

TEST_F(ComandiTaglio, ValoriDegliAttacchi)
{
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "7");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "8");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "1");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[3].formula, "150");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33391);
    EXPECT_EQ(a.G().Attacchi.Entrata, 7);
    EXPECT_EQ(a.G().Attacchi.Uscita, 8);
    EXPECT_EQ(a.G().Attacchi.Sovra, 1);
    EXPECT_EQ(a.G().Attacchi.Percentuale, 100);
    EXPECT_EQ(a.G().Comando, 33391);
    // Cancel: nothing changes, the running command stays.
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    a.G().AvviaComando(33393);
    EXPECT_EQ(a.G().Attacchi.Entrata, 7);
    EXPECT_EQ(a.G().Comando, 33391);
}

TEST_F(ComandiTaglio, LimitiDeiValoriDegliAttacchi)
{
    struct Caso {
        int comando;
        bool livelloAttacchi;
        const char* valori[4];
        double entrata, uscita, sovra, quarta; // quarta: amplitude (33392) or percentage (33391)
    };
    const double m = a.G().DistMin;
    const Caso casi[] = {
        {33392, true, {"5", "6", "1", "200"}, 5, 6, 1, 180},
        {33392, true, {"5", "6", "1", "-10"}, 5, 6, 1, 0},
        {33391, true, {"5", "6", "1", "-3"}, 5, 6, 1, 0},
        // Lead-in layer flag off: lengths below the least distance get their least values.
        {33391, false, {"0", "-0.0000001", "0", "50"}, 4 * m, 4 * m, 2 * m, 50},
        {33393, false, {"7", "0", "-1", nullptr}, 7, 4 * m, 2 * m, -1},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.comando);
        a.G().LivelloAttacchi = caso.livelloAttacchi;
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            for (int i = 0; i < 4 && caso.valori[i]; ++i)
                ImpostaTestoControllo(w, kRigheDescrizioneFinestra[i].formula, caso.valori[i]);
            CliccaControllo(w, IDOK);
        });
        a.G().AvviaComando(caso.comando);
        const ImpostazioniAttacchi& v = a.G().Attacchi;
        EXPECT_DOUBLE_EQ(v.Entrata, caso.entrata);
        EXPECT_DOUBLE_EQ(v.Uscita, caso.uscita);
        EXPECT_DOUBLE_EQ(v.Sovra, caso.sovra);
        if (caso.comando == 33392) EXPECT_DOUBLE_EQ(v.Angolo4, caso.quarta);
        if (caso.comando == 33391) EXPECT_DOUBLE_EQ(v.Percentuale, caso.quarta);
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    }
    a.G().LivelloAttacchi = true;
    // "Multicannelli" below 0 stores 0.
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "-1");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33731);
    EXPECT_EQ(a.G().Attacchi.Multi, 0);
}

TEST_F(ComandiTaglio, EtichetteDeiModuliDegliAttacchi)
{
    // Every label of the four forms comes from the string table: none is left blank.
    struct Caso {
        int comando;
        const char* quarta;
    };
    for (const Caso& caso : {Caso{33391, "%"}, Caso{33392, "E - Ampiezza"}}) {
        SCOPED_TRACE(caso.comando);
        DialoghiRegistrati dialoghi;
        CString titolo, prima, quarta;
        dialoghi.RegistraProssimo([&](CWnd& w) {
            w.GetWindowText(titolo);
            w.GetDlgItemText(kRigheDescrizioneFinestra[0].gruppo, prima);
            w.GetDlgItemText(kRigheDescrizioneFinestra[3].gruppo, quarta);
            CliccaControllo(w, IDCANCEL);
        });
        a.G().AvviaComando(caso.comando);
        EXPECT_STREQ(titolo, "Parametri dell'attacco");
        EXPECT_STREQ(prima, "L1 - Lunghezza dell'entrata");
        EXPECT_STREQ(quarta, caso.quarta);
    }
}

TEST_F(ComandiTaglio, MulticannelliArrotondatiELimitati)
{
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "8.6");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "12.5");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "-3");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33731);
    EXPECT_EQ(a.G().Attacchi.Multi, 6);
    EXPECT_EQ(a.G().Attacchi.PassoX, 12.5);
    EXPECT_EQ(a.G().Attacchi.PassoY, -3);
}

TEST_F(ComandiTaglio, RapidoDallUltimoAttaccoEIndiceDelTaglio)
{
    TaglioSulLivelloAttacchi();
    Segmento(40, 30, 50, 30, COLORE_TAGLIO); // the next part's start, to snap to
    CLivello* l = doc->livelloAttacchi;
    a.G().AvviaComando(33401);
    ASSERT_EQ(a.G().Comando, 33401);
    // Only the end is asked: the start is where the lead-out ends.
    EXPECT_EQ(a.G().IndicePasso, 0);
    EXPECT_NEAR(a.G().PuntiPasso[1].x, -2, 1e-9);
    EXPECT_NEAR(a.G().PuntiPasso[1].y, 7, 1e-9);
    a.Clic(v, CPuntoXYZ(40, 30));
    ASSERT_EQ(Vivi(l), 8);
    CEnte* rapido = l->enti[l->enti.GetSize() - 1];
    CPuntoXYZ da, fino;
    ASSERT_TRUE(rapido->PuntoIniziale(da) && rapido->PuntoFinale(fino));
    EXPECT_NEAR(da.x, -2, 1e-9);
    EXPECT_NEAR(fino.x, 40, 1e-6);
    EXPECT_NEAR(fino.y, 30, 1e-6);
    EXPECT_EQ(IndiceColore16(rapido->colore), 1);
    // The rapid leads to the second cut; the command asks a whole rapid again.
    EXPECT_EQ(a.G().IndiceTaglio, 2);
    EXPECT_EQ(a.G().Comando, 33401);
    EXPECT_EQ(a.G().IndicePasso, a.G().PassoIniziale);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Vivi(l), 7);

    // Without the lead-in layer in use both points are asked.
    a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
    a.G().LivelloAttacchi = false;
    a.G().AvviaComando(33401);
    EXPECT_EQ(a.G().IndicePasso, a.G().PassoIniziale);
    a.G().LivelloAttacchi = true;
}

TEST_F(ComandiTaglio, MicrogiunzioneSpezzaIlTaglioConUscitaEdEntrata)
{
    TaglioSulLivelloAttacchi();
    CLivello* l = doc->livelloAttacchi;
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "2");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "1.5");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "2.5");
        CliccaControllo(w, IDOK);
    });
    a.G().AvviaComando(33937);
    ASSERT_EQ(a.G().Comando, 33937);
    EXPECT_EQ(a.G().Attacchi.Larghezza, 2);
    EXPECT_EQ(a.G().Attacchi.DisUscita, 1.5);
    EXPECT_EQ(a.G().Attacchi.DisAttacco, 2.5);
    const CPuntoXYZ sulTaglio(5, 10.0);
    CProfilo taglio;
    ASSERT_NE(doc->CercaAttaccoVicino(sulTaglio, taglio), nullptr);
    EXPECT_EQ(taglio.GetSize(), 5);
    a.Clic(v, sulTaglio);
    ASSERT_EQ(a.G().IndicePasso, 0) << "the pick found no cut";
    a.Clic(v, CPuntoXYZ(4, 12));
    // The top side 0..10 at y 10 became 0..3, lead-out, lead-in, 5..10, in the cutting order.
    ASSERT_EQ(Vivi(l), 10);
    std::vector<CEnte*> vivi;
    for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
        if (!l->enti[i]->Cancellato()) vivi.push_back(l->enti[i]);
    CPuntoXYZ p, q;
    ASSERT_TRUE(vivi[2]->PuntoFinale(p));
    EXPECT_NEAR(p.x, 3, 1e-6);
    EXPECT_NEAR(p.y, 10, 1e-6);
    int valore = 0;
    EXPECT_GE(vivi[3]->LeggiAttributoIntero(-16, valore), 0);
    ASSERT_TRUE(vivi[3]->PuntoFinale(q));
    // Outside, on the lead-in's side (left of the travel): above the top side.
    EXPECT_NEAR(q.x, 3, 1e-6);
    EXPECT_NEAR(q.y, 11.5, 1e-6);
    EXPECT_GE(vivi[4]->LeggiAttributoIntero(-15, valore), 0);
    ASSERT_TRUE(vivi[4]->PuntoIniziale(q) && vivi[4]->PuntoFinale(p));
    EXPECT_NEAR(q.y, 12.5, 1e-6);
    EXPECT_NEAR(p.x, 5, 1e-6);
    ASSERT_TRUE(vivi[5]->PuntoIniziale(p));
    EXPECT_NEAR(p.x, 5, 1e-6);
    // The cut picked now ends at the new lead-out; undo gives the whole side back.
    taglio.RemoveAll();
    EXPECT_EQ(doc->TrovaLavorazione(CPuntoXYZ(1, 10), nullptr, taglio, false), 2);
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Vivi(l), 7);
    taglio.RemoveAll();
    EXPECT_EQ(doc->TrovaLavorazione(CPuntoXYZ(5, 10), nullptr, taglio, false), 5);

    // A gap wider than the member, or a pick with no cut near: a beep, nothing changes.
    a.G().Attacchi.Larghezza = 20;
    const size_t suoni = a.suoni.size();
    a.Clic(v, sulTaglio);
    a.Clic(v, CPuntoXYZ(4, 12));
    EXPECT_EQ(Vivi(l), 7);
    EXPECT_GT(a.suoni.size(), suoni);
}

TEST_F(ComandiTaglio, AnteprimaMicrogiunzioneConICannelli)
{
    TaglioSulLivelloAttacchi();
    DialoghiRegistrati dialoghi;
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDOK); });
    ImpostazioniAttacchi& at = a.G().Attacchi;
    at.Larghezza = 2;
    at.DisUscita = 1.5;
    at.DisAttacco = 2.5;
    a.G().AvviaComando(33937);
    a.Clic(v, CPuntoXYZ(5, 10));
    ASSERT_EQ(a.G().IndicePasso, 0);
    auto enti = [&](const CPuntoXYZ& dove) {
        v->registro.clear();
        a.Muovi(v, dove);
        int n = 0;
        for (const std::string& r : v->registro) n += r.rfind("ente", 0) == 0;
        return n;
    };
    // Each move draws the old picture again (erasing it) and the new one, with the current values.
    // One torch: its lead-out and lead-in.
    at.Multi = 0;
    EXPECT_EQ(enti(CPuntoXYZ(4, 12)), 2 * 2);
    // Three grooves with the second torch off: the first and the third torch's pieces.
    at.Multi = 3;
    at.PassoX = 0;
    at.PassoY = 20;
    a.G().TesteAbilitate = 0x3F & ~0x2;
    EXPECT_EQ(enti(CPuntoXYZ(4.5, 12)), 2 * 4);
    a.G().TesteAbilitate = 0x3F;
    EXPECT_EQ(enti(CPuntoXYZ(4, 12)), 2 * 6);
    // The third torch's pieces lie 40 above the first's.
    bool spostato = false;
    for (const std::string& r : v->registro) spostato = spostato || (r.rfind("ente", 0) == 0 && r.find("52") != std::string::npos);
    EXPECT_TRUE(spostato);
}

// The lead-in values form of 33393 answered with L1 4, L2 3, S 0.
void RispondiAttacco33393(DialoghiRegistrati& dialoghi)
{
    dialoghi.RegistraProssimo([](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "4");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "3");
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "0");
        CliccaControllo(w, IDOK);
    });
}

int Colorati(CVantrelDoc* doc, COLORREF c)
{
    int n = 0;
    for (INT_PTR i = 0; i < doc->livelli.GetSize(); ++i)
        for (INT_PTR j = 0; j < doc->livelli[i]->enti.GetSize(); ++j)
            if (!doc->livelli[i]->enti[j]->Cancellato() && doc->livelli[i]->enti[j]->colore == c) ++n;
    return n;
}

TEST_F(ComandiTaglio, UnPickPosaLAttaccoCheIlProgrammaDiTaglioLegge)
{
    // A square 0..10 drawn counter-clockwise.
    Segmento(0, 0, 10, 0, COLORE_TAGLIO);
    Segmento(10, 0, 10, 10, COLORE_TAGLIO);
    Segmento(10, 10, 0, 10, COLORE_TAGLIO);
    Segmento(0, 10, 0, 0, COLORE_TAGLIO);
    DialoghiRegistrati dialoghi;
    RispondiAttacco33393(dialoghi);
    a.G().AvviaComando(33393);
    ASSERT_EQ(a.G().Comando, 33393);
    a.G().LatoAttacco = -1; // outside of a counter-clockwise travel
    a.Clic(v, CPuntoXYZ(5, 0));
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 1);
    EXPECT_EQ(Colorati(doc, COLORE_USCITA), 1);
    // The lead-out ends 3 below the bottom side's middle: the next rapid starts there.
    EXPECT_NEAR(a.G().PuntoPartenza.x, 5, 1e-6);
    EXPECT_NEAR(a.G().PuntoPartenza.y, -3, 1e-6);
    // The cut order of the job is the one the automatic rapids find: one profile, no rapid.
    CRapidiAutomatici r;
    EXPECT_TRUE(r.Esegui(doc, 0.001, nullptr));
    EXPECT_EQ(r.profili.GetSize(), 1);
    // One undo step takes the lead-in back.
    EXPECT_TRUE(doc->Annulla());
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 0);
    EXPECT_EQ(Colorati(doc, COLORE_TAGLIO), 4);
}

TEST_F(ComandiTaglio, ConCtrlLaSequenzaPosaUnAttaccoPerProfiloColTastoFine)
{
    // Two squares: the one nearer the origin comes first.
    for (double x : {30.0, 0.0}) {
        Segmento(x, 0, x + 10, 0, COLORE_TAGLIO);
        Segmento(x + 10, 0, x + 10, 10, COLORE_TAGLIO);
        Segmento(x + 10, 10, x, 10, COLORE_TAGLIO);
        Segmento(x, 10, x, 0, COLORE_TAGLIO);
    }
    DialoghiRegistrati dialoghi;
    RispondiAttacco33393(dialoghi);
    ImpostaStatoTasto(VK_CONTROL, true);
    a.G().AvviaComando(33393);
    ImpostaStatoTasto(VK_CONTROL, false);
    ASSERT_TRUE(a.G().SequenzaProfili);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 2u);
    a.Tasto(v, 35); // End
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 1);
    EXPECT_EQ(a.G().ProfiliSequenza.size(), 1u);
    // The first lead-in went on the square at the origin, outside it.
    const CPuntoXYZ primaUscita = a.G().PuntoPartenza;
    EXPECT_LT(primaUscita.x, 15);
    EXPECT_TRUE(primaUscita.x < -1e-6 || primaUscita.x > 10 + 1e-6 || primaUscita.y < -1e-6 ||
                primaUscita.y > 10 + 1e-6)
        << primaUscita.x << " " << primaUscita.y;
    a.Tasto(v, 35);
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 2);
    EXPECT_EQ(Colorati(doc, COLORE_USCITA), 2);
    EXPECT_GT(a.G().PuntoPartenza.x, 15);
    // Every profile led in: the sequence is done and the engine idle.
    EXPECT_TRUE(a.G().ProfiliSequenza.empty());
    CRapidiAutomatici r;
    EXPECT_TRUE(r.Esegui(doc, 0.001, nullptr));
    EXPECT_EQ(r.profili.GetSize(), 2);
}

// A round hole in the sequence: End puts the lead-in on it (the circle split in two arcs, its notice
// answered) and the sequence goes on with the outline; it beeped and did nothing, as the circle's
// copy has no start point to find the drawing's circle by.
TEST_F(ComandiTaglio, ConCtrlLaSequenzaPosaLAttaccoAncheSulForoTondo)
{
    Segmento(0, 0, 40, 0, COLORE_TAGLIO);
    Segmento(40, 0, 40, 30, COLORE_TAGLIO);
    Segmento(40, 30, 0, 30, COLORE_TAGLIO);
    Segmento(0, 30, 0, 0, COLORE_TAGLIO);
    auto* foro = new CCerchio(15, 15, 0, 5);
    ASSERT_TRUE(doc->AggiungiEnteNelSuoLivello(foro));
    foro->colore = COLORE_TAGLIO;
    DialoghiRegistrati dialoghi;
    RispondiAttacco33393(dialoghi);
    int avvisi = 0;
    dialoghi.RegistraProssimo([&avvisi](CWnd& w) {
        ++avvisi;
        CliccaControllo(w, IDOK);
    });
    ImpostaStatoTasto(VK_CONTROL, true);
    a.G().AvviaComando(33393);
    ImpostaStatoTasto(VK_CONTROL, false);
    ASSERT_TRUE(a.G().SequenzaProfili);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 2u);
    a.Tasto(v, 35); // End: the hole comes first
    EXPECT_EQ(avvisi, 1);
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 1);
    EXPECT_EQ(Colorati(doc, COLORE_USCITA), 1);
    EXPECT_TRUE(foro->Cancellato());
    int archi = 0;
    for (INT_PTR j = 0; j < doc->livelli[0]->enti.GetSize(); ++j) {
        CEnte* e = doc->livelli[0]->enti[j];
        if (!e->Cancellato() && e->Tipo() == ENTE_ARCO && e->colore == COLORE_TAGLIO) ++archi;
    }
    EXPECT_EQ(archi, 2);
    // The lead-out ends inside the hole, where the rapid to the outline starts.
    EXPECT_LT(std::hypot(a.G().PuntoPartenza.x - 15, a.G().PuntoPartenza.y - 15), 5);
    ASSERT_EQ(a.G().ProfiliSequenza.size(), 1u);
    a.Tasto(v, 35);
    EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 2);
    EXPECT_TRUE(a.G().ProfiliSequenza.empty());
}

TEST_F(ComandiTaglio, AnnullaTogliePureGliAttacchiSulLivelloCorrente)
{
    // The square 0..10 on the current layer, the lead-in layer holding one cut of its own.
    Segmento(0, 0, 10, 0, COLORE_TAGLIO);
    Segmento(10, 0, 10, 10, COLORE_TAGLIO);
    Segmento(10, 10, 0, 10, COLORE_TAGLIO);
    Segmento(0, 10, 0, 0, COLORE_TAGLIO);
    TaglioSulLivelloAttacchi();
    CLivello* tecnologia = doc->livelloAttacchi;
    ASSERT_EQ(doc->livelloCorrente->numero, 0);
    struct Caso {
        bool livelloAttacchi;
        int viviTecnologiaDopoPrimo;
    };
    // Flag off: the lead-in just made goes first. Flag on: the lead-in layer's cut goes first.
    for (const Caso& caso : {Caso{false, 7}, Caso{true, 0}}) {
        SCOPED_TRACE(caso.livelloAttacchi);
        a.G().LivelloAttacchi = caso.livelloAttacchi;
        DialoghiRegistrati dialoghi;
        RispondiAttacco33393(dialoghi);
        a.G().AvviaComando(33393);
        a.G().LatoAttacco = -1;
        a.Clic(v, CPuntoXYZ(5, 0));
        ASSERT_EQ(Colorati(doc, COLORE_ENTRATA), 2); // one on layer 0, one on the lead-in layer
        Segmento(50, 50, 60, 50, COLORE_RAPIDO + 1); // ordinary geometry drawn afterwards
        const int dopo = Colorati(doc, COLORE_RAPIDO + 1);
        a.G().AvviaComando(ID_SELEZIONE_SINGOLA);
        a.G().AvviaComando(33729);
        EXPECT_EQ(Vivi(tecnologia), caso.viviTecnologiaDopoPrimo);
        a.G().AvviaComando(33729);
        // Both groups gone; the contour (the bottom side now in two) and the later segment stay.
        EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 0);
        EXPECT_EQ(Colorati(doc, COLORE_USCITA), 0);
        EXPECT_EQ(Colorati(doc, COLORE_TAGLIO), 5);
        EXPECT_EQ(Colorati(doc, COLORE_RAPIDO + 1), dopo);
        EXPECT_EQ(Vivi(tecnologia), 0);
        // Nothing left: a further Annulla changes nothing; undo gives the last group back.
        a.G().AvviaComando(33729);
        EXPECT_EQ(Colorati(doc, COLORE_TAGLIO), 5);
        EXPECT_TRUE(doc->Annulla());
        EXPECT_EQ(Colorati(doc, COLORE_ENTRATA), 1);
        // Back to the drawing as it started for the next case.
        while (doc->Annulla()) {
        }
        ASSERT_EQ(Colorati(doc, COLORE_TAGLIO), 4 + 5);
        ASSERT_EQ(Vivi(tecnologia), 7);
    }
    a.G().LivelloAttacchi = true;
}

} // namespace
