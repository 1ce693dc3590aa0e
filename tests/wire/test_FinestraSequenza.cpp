// The wire sequence window driven as the user does: its tree and details, the tool bar's
// enabling, swaps and deletions as undo steps; a picture of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "SequenzaProva.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"

#include <QImage>

#include "platform/gdi/CDC.h"
#include "wire/DatiFilo.h"
#include "wire/DisegnoFilo.h"

namespace {
struct FinestraFilo
{
    FinestraFilo()
    {
        RiempiSequenza(d);
        s.prossimaPosizione = static_cast<int>(s.passi.GetSize());
        s.MostraONascondi();
    }
    ~FinestraFilo()
    {
        if (s.m_hWnd) s.DestroyWindow();
    }
    void Seleziona(INT_PTR indice) { s.albero.SelectItem(s.passi[indice]->elemento); }
    bool Abilitato(UINT id)
    {
        s.barra.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        return s.barra.IsButtonEnabled(static_cast<int>(id)) != FALSE;
    }
    void Comando(UINT id) { s.SendMessage(WM_COMMAND, id, 0); }
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
};
} // namespace

TEST(FinestraSequenza, AlberoDettagliEImmagine)
{
    FinestraFilo f;
    ASSERT_TRUE(f.s.m_hWnd);
    EXPECT_TRUE(f.s.IsWindowVisible());
    // A step an item; the taper step also its two contours.
    EXPECT_EQ(f.s.albero.GetCount(), static_cast<UINT>(f.s.passi.GetSize() + 2));
    f.Seleziona(0);
    int immagine = -1;
    EXPECT_EQ(f.s.PassoSelezionato(&immagine), f.s.passi[0]);
    f.Comando(33199);
    EXPECT_TRUE(f.s.dettagliVisibili);
    EXPECT_TRUE(f.s.elenco.IsWindowVisible());
    // Both contours of the taper step: three members each.
    ASSERT_EQ(f.s.elenco.GetItemCount(), 6);
    EXPECT_EQ(f.s.elenco.GetItemText(0, 0), "0) 10.000 ; 0.000");
    EXPECT_EQ(f.s.elenco.GetItemText(1, 0), "1) 10.000 ; 0.000");
    EXPECT_EQ(f.s.elenco.GetItemText(2, 0), "2) 10.000 ; 10.000 ; R5.000");
    // The UV item lists only the upper contour.
    f.s.albero.SelectItem(f.s.albero.GetNextSiblingItem(f.s.albero.GetChildItem(f.s.passi[0]->elemento)));
    EXPECT_EQ(f.s.elenco.GetItemCount(), 3);
    f.s.SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
    f.Seleziona(0);
    EXPECT_TRUE(SalvaImmagineFinestra(f.s, VANTREL_CARTELLA_BUILD "/filo_sequenza.png"));
    // The command shows and hides.
    f.s.MostraONascondi();
    EXPECT_FALSE(f.s.IsWindowVisible());
}

TEST(FinestraSequenza, AbilitazioniDellaBarra)
{
    FinestraFilo f;
    const INT_PTR ultimo = f.s.passi.GetSize() - 1;
    const struct
    {
        INT_PTR passo;
        UINT comando;
        bool abilitato;
    } casi[] = {
        {0, 33187, true},   {0, 33188, false}, // the first moves forward only
        {0, 33189, true},   {0, 33190, true},  {0, 33193, true}, {0, 33195, true},
        {0, 33196, false},  // no machining name
        {1, 33196, true},   {1, 33198, true},  {1, 33197, false}, // nothing copied yet
        {3, 33190, false},  {3, 33195, false}, // a stop
        {ultimo, 33187, false}, {ultimo, 33188, false}, // a copy-end right after its copy-start
        {ultimo - 1, 33187, false}, // a copy-start before its copy-end
        {0, 33194, true},   {0, 33199, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::Message() << c.passo << " " << c.comando);
        f.Seleziona(c.passo);
        EXPECT_EQ(f.Abilitato(c.comando), c.abilitato);
    }
    // Copy and paste of the technology.
    f.Seleziona(1);
    f.Comando(33196);
    f.Seleziona(0);
    EXPECT_TRUE(f.Abilitato(33197));
    f.Comando(33197);
    EXPECT_EQ(f.s.passi[0]->lavorazione.nome, "Pezzo");
    EXPECT_EQ(f.s.passi[0]->lavorazione.passate.size(), 1u);
    f.Comando(33198);
    EXPECT_TRUE(f.s.passi[0]->lavorazione.nome.IsEmpty());
}

TEST(FinestraSequenza, ScambioEVelocitaComePassiAnnullabili)
{
    FinestraFilo f;
    CFiloStep* primo = f.s.passi[0];
    CFiloStep* secondo = f.s.passi[1];
    f.Seleziona(0);
    f.Comando(33187);
    const INT_PTR n = f.s.passi.GetSize();
    ASSERT_GE(n, 2);
    // Copies in each other's place; the selection follows the moved step.
    EXPECT_EQ(f.s.passi[1]->nome, primo->nome);
    EXPECT_EQ(f.s.passi[0]->lavorazione.nome, "Pezzo");
    EXPECT_EQ(f.s.PassoSelezionato(), f.s.passi[1]);
    ASSERT_TRUE(f.d.doc.Annulla());
    EXPECT_EQ(f.s.passi[0], primo);
    EXPECT_EQ(f.s.passi[1], secondo);

    // The speed of the cylindrical step, as a replacing copy.
    f.s.RiempiAlbero();
    f.Seleziona(1);
    const int velocita = secondo->velocita;
    f.Comando(33189);
    EXPECT_NE(f.s.passi[1], secondo);
    EXPECT_NE(f.s.passi[1]->velocita, velocita);
    EXPECT_EQ(secondo->velocita, velocita);
    ASSERT_TRUE(f.d.doc.Annulla());
    EXPECT_EQ(f.s.passi[1], secondo);

    // The reversed profile is a deep copy: the old members leave the drawing, undo brings them back.
    f.s.RiempiAlbero();
    f.Seleziona(1);
    auto* cilindrico = dynamic_cast<CFiloStepCilindrico*>(secondo);
    ASSERT_NE(cilindrico, nullptr);
    CEnte* membro = cilindrico->contorno[0];
    f.Comando(33190);
    auto* invertito = dynamic_cast<CFiloStepCilindrico*>(f.s.passi[1]);
    ASSERT_NE(invertito, nullptr);
    EXPECT_NE(invertito, secondo);
    EXPECT_EQ(invertito->lato, -cilindrico->lato);
    EXPECT_TRUE(membro->Cancellato());
    for (INT_PTR i = 0; i < invertito->contorno.GetSize(); ++i) EXPECT_FALSE(invertito->contorno[i]->Cancellato());
    ASSERT_TRUE(f.d.doc.Annulla());
    EXPECT_EQ(f.s.passi[1], secondo);
    EXPECT_FALSE(membro->Cancellato());
}

TEST(FinestraSequenza, CancellazioniDiPassiEBlocchi)
{
    FinestraFilo f;
    MessaggiRegistrati messaggi;
    const INT_PTR n = f.s.passi.GetSize();
    // The copy-end takes its copy-start with it; the step before takes the selection.
    f.Seleziona(n - 1);
    f.Comando(33193);
    ASSERT_EQ(f.s.passi.GetSize(), n - 2);
    EXPECT_EQ(f.s.PassoSelezionato(), f.s.passi[n - 3]);
    ASSERT_TRUE(f.d.doc.Annulla());
    EXPECT_EQ(f.s.passi.GetSize(), n);

    // The whole sequence, after the question; No keeps it.
    messaggi.Rispondi(IDNO);
    f.Comando(33194);
    EXPECT_EQ(f.s.passi.GetSize(), n);
    messaggi.Rispondi(IDYES);
    f.Comando(33194);
    EXPECT_EQ(f.s.passi.GetSize(), 0);
    EXPECT_EQ(f.s.albero.GetCount(), 0u);
    ASSERT_TRUE(f.d.doc.Annulla());
    EXPECT_EQ(f.s.passi.GetSize(), n);
}

TEST(FinestraSequenza, RotazioneDelContornoChiuso)
{
    DocumentoFilo d;
    CDialogoSequenzaFilo& s = d.Sequenza();
    CArrayEnti c;
    CPunto* vai = d.Punto(0, 0, RUOLO_VAI);
    c.Add(vai);
    const double q[][4] = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
    for (const auto& v : q) c.Add(d.Ente(new CSegmento(v[0], v[1], 0, v[2], v[3], 0)));
    auto* cil = new CFiloStepCilindrico(CPuntoXYZ(5, 5, 0), c, 1);
    cil->posizione = 0;
    s.AggiungiPasso(cil);
    s.MostraONascondi();
    s.albero.SelectItem(cil->elemento);
    s.SendMessage(WM_COMMAND, 33199, 0);
    CEnte* secondo = cil->contorno[1];
    for (int k = 0; k < 4; ++k) {
        s.elenco.SetFocus();
        s.elenco.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.SendMessage(WM_COMMAND, 33187, 0);
        if (k == 0) {
            // The go-to point follows the new first member.
            CPuntoXYZ p;
            vai->Centro(p);
            EXPECT_NEAR(p.x, 10, 1e-9);
            EXPECT_NEAR(p.y, 0, 1e-9);
        }
    }
    EXPECT_EQ(cil->contorno[0], vai);
    EXPECT_EQ(cil->contorno[1], secondo);
    s.DestroyWindow();
}

TEST(FinestraSequenza, PassiDisegnatiConAngoli)
{
    // The view beside the window: the taper step with its wire lines and angles, the others.
    DocumentoFilo d;
    RiempiSequenza(d);
    CDialogoSequenzaFilo& s = d.Sequenza();
    s.visualizzaAngoli = true;
    QImage figura(520, 300, QImage::Format_RGB32);
    int colorati = 0;
    for (bool angoli : {false, true}) {
        figura.fill(0x808080);
        CDC dc;
        ASSERT_TRUE(dc.CreaSuImmagine(&figura));
        s.visualizzaAngoli = angoli;
        const CScala scala(60, 220, 12);
        // The contours as the view draws the wire layer, then the steps' wire over them.
        const CQuadrotto tutto(-1e6, -1e6, 1e6, 1e6);
        if (d.doc.livelloFilo) d.doc.livelloFilo->Disegna(&dc, scala, nullptr, 0xFFF, &tutto);
        s.DisegnaPassi(&dc, scala);
        dc.DeleteDC();
        int n = 0;
        for (int y = 0; y < figura.height(); ++y)
            for (int x = 0; x < figura.width(); ++x) n += (figura.pixel(x, y) & 0xFFFFFF) != 0x808080;
        // The angles' labels add to the picture.
        if (angoli) EXPECT_GT(n, colorati);
        colorati = n;
    }
    EXPECT_GT(colorati, 500);
    EXPECT_TRUE(figura.save(VANTREL_CARTELLA_BUILD "/filo_passi_vista.png"));
}

TEST(FinestraSequenza, AvvicinamentoMaiDallOrigine)
{
    // Everything the steps draw lies on the wire's real path: the contours, and the move from a
    // go-to point to the contour. Nothing comes from the drawing's origin, whichever corner the
    // contour starts at and whichever step comes first. With no go-to point before it and a lead
    // length, the move is drawn from where the job threads the wire, in the scrap: nothing drawn
    // lies on the part (a die's plate, a punch's inside).
    struct Caso
    {
        const char* nome;
        bool vaiPrima, vaiDopo, conico;
        int lato = 0;
        double attaccoSequenza = 0, attaccoLavorazione = 0;
        bool orario = false;
    };
    const Caso casi[] = {
        {"contour alone", false, false, false},
        {"contour, then a go-to at its start", false, true, false},
        {"go-to outside, then the contour", true, false, false},
        {"taper contours alone", false, false, true},
        {"die, the sequence's lead", false, false, false, 0, 15, 0},
        {"punch, the machining's lead", false, false, false, 1, 0, 15},
        {"clockwise punch, then a go-to", false, true, false, 1, 15, 0, true},
        {"clockwise die, the machining's lead", false, false, false, 0, 0, 15, true},
        {"taper die", false, false, true, 0, 15, 0},
        {"taper punch, clockwise", false, false, true, 1, 0, 15, true},
        {"go-to outside a punch, then the contour with a lead", true, false, false, 1, 15, 0},
    };
    const double angoli[4][2] = {{300, 200}, {100, 200}, {100, 50}, {300, 50}};
    const CScala scala(20, 280, 1);
    for (const Caso& c : casi)
        for (int partenza = 0; partenza < 4; ++partenza) {
            SCOPED_TRACE(testing::Message() << c.nome << ", start corner " << partenza);
            DocumentoFilo d;
            CDialogoSequenzaFilo& s = d.Sequenza();
            s.lunghezzaAttacco = c.attaccoSequenza;
            // The segments the wire follows, in world units.
            std::vector<std::array<double, 4>> percorso;
            std::vector<CEnte*> contorni;
            auto rettangolo = [&](double rientro, double z) {
                CArrayEnti enti;
                for (int k = 0; k < 4; ++k) {
                    const double* a = angoli[c.orario ? (partenza + 4 - k) % 4 : (partenza + k) % 4];
                    const double* b = angoli[c.orario ? (partenza + 3 - k) % 4 : (partenza + k + 1) % 4];
                    auto spinto = [rientro](double v, double min, double max) { return v == min ? v + rientro : (v == max ? v - rientro : v); };
                    const double x1 = spinto(a[0], 100, 300), y1 = spinto(a[1], 50, 200);
                    const double x2 = spinto(b[0], 100, 300), y2 = spinto(b[1], 50, 200);
                    enti.Add(d.Ente(new CSegmento(x1, y1, z, x2, y2, z)));
                    contorni.push_back(enti[enti.GetSize() - 1]);
                    percorso.push_back({x1, y1, x2, y2});
                }
                return enti;
            };
            const double* inizio = angoli[partenza];
            const double fuoriX = inizio[0] == 300 ? 320 : 80, fuoriY = inizio[1] == 200 ? 220 : 30;
            if (c.vaiPrima) {
                s.AggiungiPasso(new CFiloStepVai(d.Punto(fuoriX, fuoriY, RUOLO_VAI), nullptr, 1));
                percorso.push_back({fuoriX, fuoriY, inizio[0], inizio[1]});
            }
            const size_t primoPasso = percorso.size();
            CFiloStepContorno* passo = nullptr;
            if (c.conico) {
                CArrayEnti xy = rettangolo(0, 0), uv = rettangolo(10, -12);
                // The wire between the two contours at each corner.
                for (size_t k = primoPasso; k < primoPasso + 4; ++k)
                    percorso.push_back({percorso[k][0], percorso[k][1], percorso[4 + k][0], percorso[4 + k][1]});
                passo = new CFiloStepConico(CPuntoXYZ(200, 0, 0), CPuntoXYZ(200, 0, 0), xy, uv, 2);
            } else {
                passo = new CFiloStepCilindrico(CPuntoXYZ(200, 0, 0), rettangolo(0, 0), 2);
            }
            passo->lavorazione.nome = "Pezzo";
            passo->lavorazione.lato = c.lato;
            passo->lavorazione.lunghezzaAttacco = c.attaccoLavorazione;
            s.AggiungiPasso(passo);
            if (c.vaiDopo) s.AggiungiPasso(new CFiloStepVai(d.Punto(inizio[0], inizio[1], RUOLO_VAI), nullptr, 2));
            // Where the job threads the wire: the move to each face's start runs from there.
            const bool infilato = !c.vaiPrima && c.attaccoSequenza + c.attaccoLavorazione > 0;
            CPuntoXYZ foro;
            std::vector<std::array<double, 4>> avvicinamenti;
            if (infilato) {
                MessaggiRegistrati messaggi;
                std::vector<std::unique_ptr<CLavorazioneFilo>> lavorazioni;
                ASSERT_TRUE(s.PreparaLavorazioni(lavorazioni));
                ASSERT_FALSE(lavorazioni.empty());
                ASSERT_FALSE(lavorazioni[0]->marcaVai);
                ASSERT_EQ(lavorazioni[0]->puntiPartenza.size(), 1u);
                foro = *lavorazioni[0]->puntiPartenza[0];
                avvicinamenti.push_back({foro.x, foro.y, percorso[primoPasso][0], percorso[primoPasso][1]});
                if (c.conico) avvicinamenti.push_back({foro.x, foro.y, percorso[primoPasso + 4][0], percorso[primoPasso + 4][1]});
                for (const auto& t : avvicinamenti) percorso.push_back(t);
            }
            QImage figura(400, 300, QImage::Format_RGB32);
            figura.fill(0x808080);
            CDC dc;
            ASSERT_TRUE(dc.CreaSuImmagine(&figura));
            // The contours in white, then the steps' wire over them.
            {
                PennaFilo bianca(&dc, 0, 1, RGB(255, 255, 255));
                for (CEnte* e : contorni) LineaFilo(&dc, scala, InizioEnte(e), FineEnte(e));
            }
            s.DisegnaPassi(&dc, scala);
            dc.DeleteDC();
            if (c.vaiPrima) {
                // The move from the go-to point to the contour is drawn.
                int mx, my;
                scala.MondoASchermoIntero((fuoriX + inizio[0]) / 2, (fuoriY + inizio[1]) / 2, &mx, &my);
                int vicini = 0;
                for (int y = my - 3; y <= my + 3; ++y)
                    for (int x = mx - 3; x <= mx + 3; ++x) vicini += (figura.pixel(x, y) & 0xFFFFFF) != 0x808080;
                EXPECT_GT(vicini, 0);
            }
            if (infilato) {
                // The hole is in the scrap, and the move from it to the contour is drawn.
                const double r = c.conico ? 10 : 0;
                const bool dentro = foro.x > 100 + r && foro.x < 300 - r && foro.y > 50 + r && foro.y < 200 - r;
                const bool fuori = foro.x < 100 || foro.x > 300 || foro.y < 50 || foro.y > 200;
                EXPECT_TRUE(c.lato == 0 ? dentro : fuori) << foro.x << " " << foro.y;
                for (const auto& t : avvicinamenti)
                    for (double u : {0.0, 0.5}) {
                        int mx, my;
                        scala.MondoASchermoIntero(t[0] + u * (t[2] - t[0]), t[1] + u * (t[3] - t[1]), &mx, &my);
                        int vicini = 0;
                        for (int y = my - 2; y <= my + 2; ++y)
                            for (int x = mx - 2; x <= mx + 2; ++x) vicini += (figura.pixel(x, y) & 0xFFFFFF) != 0x808080;
                        EXPECT_GT(vicini, 0) << "no move drawn at " << u << " of the approach";
                    }
            }
            // The part in screen units: inside the tighter face of a punch, outside the wider face
            // of a die.
            double pa[2], pb[2];
            const double rientro = c.conico && c.lato == 1 ? 10 : 0;
            scala.MondoASchermo(100 + rientro, 50 + rientro, &pa[0], &pa[1]);
            scala.MondoASchermo(300 - rientro, 200 - rientro, &pb[0], &pb[1]);
            const double px0 = std::min(pa[0], pb[0]), px1 = std::max(pa[0], pb[0]);
            const double py0 = std::min(pa[1], pb[1]), py1 = std::max(pa[1], pb[1]);
            int sulPezzo = 0;
            int disegnati = 0, fuoriPercorso = 0;
            for (int y = 0; y < figura.height(); ++y)
                for (int x = 0; x < figura.width(); ++x) {
                    if ((figura.pixel(x, y) & 0xFFFFFF) == 0x808080) continue;
                    ++disegnati;
                    if (infilato) {
                        const bool nelPunzone = x > px0 + 4 && x < px1 - 4 && y > py0 + 4 && y < py1 - 4;
                        const bool fuoriMatrice = x < px0 - 4 || x > px1 + 4 || y < py0 - 4 || y > py1 + 4;
                        sulPezzo += c.lato == 1 ? nelPunzone : fuoriMatrice;
                    }
                    double vicino = 1e9;
                    for (const auto& t : percorso) {
                        double ax, ay, bx, by;
                        scala.MondoASchermo(t[0], t[1], &ax, &ay);
                        scala.MondoASchermo(t[2], t[3], &bx, &by);
                        const double lx = bx - ax, ly = by - ay, l2 = lx * lx + ly * ly;
                        const double u = l2 > 0 ? std::clamp(((x - ax) * lx + (y - ay) * ly) / l2, 0.0, 1.0) : 0;
                        vicino = std::min(vicino, std::hypot(x - ax - u * lx, y - ay - u * ly));
                    }
                    if (vicino > 4) ++fuoriPercorso;
                }
            EXPECT_GT(disegnati, 500);
            EXPECT_EQ(fuoriPercorso, 0);
            EXPECT_EQ(sulPezzo, 0);
            if (partenza == 0 && !c.conico && c.attaccoSequenza + c.attaccoLavorazione == 0)
                EXPECT_TRUE(figura.save(QString(VANTREL_CARTELLA_BUILD "/filo_avvicinamento_%1.png").arg(c.vaiPrima ? "vai" : c.vaiDopo ? "vai_dopo" : "contorno")));
            if (partenza == 1 && infilato) {
                EXPECT_TRUE(figura.save(QString(VANTREL_CARTELLA_BUILD "/filo_infilaggio_%1%2.png").arg(c.lato).arg(c.conico ? "_conico" : "")));
            }
        }
}

TEST(FinestraSequenza, VisualizzaOffsetComePassoAnnullabile)
{
    FinestraFilo f;
    for (INT_PTR k : {INT_PTR{1}, INT_PTR{0}}) {
        SCOPED_TRACE(k);
        MessaggiRegistrati messaggi;
        f.s.RiempiAlbero();
        f.Seleziona(k);
        CFiloStep* vecchio = f.s.passi[k];
        auto* contorno = dynamic_cast<CFiloStepContorno*>(vecchio);
        ASSERT_NE(contorno, nullptr);
        CEnte* membro = contorno->contorno[0];
        ASSERT_TRUE(f.Abilitato(33191));
        f.Comando(33191);
        EXPECT_TRUE(messaggi.Testi().empty());
        auto* copia = dynamic_cast<CFiloStepContorno*>(f.s.passi[k]);
        ASSERT_NE(copia, nullptr);
        EXPECT_NE(copia, vecchio);
        EXPECT_EQ(copia->tipo, vecchio->tipo);
        EXPECT_TRUE(copia->Compensato());
        EXPECT_TRUE(copia->Concorde());
        EXPECT_NEAR(copia->offset, f.s.distanzaOffset, 1e-12);
        EXPECT_EQ(copia->lavorazione.nome, vecchio->lavorazione.nome);
        // The point step is the copy's, on the copy's own points.
        ASSERT_EQ(copia->sottoPassi.GetSize(), 1);
        EXPECT_NE(copia->sottoPassi[0], contorno->sottoPassi[0]);
        CArrayEnti enti;
        copia->sottoPassi[0]->RaccogliEnti(enti, nullptr);
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) EXPECT_FALSE(enti[i]->Cancellato());
        // The old members leave the drawing; a compensated copy is not offset again.
        EXPECT_TRUE(membro->Cancellato());
        for (INT_PTR i = 0; i < copia->contorno.GetSize(); ++i) EXPECT_FALSE(copia->contorno[i]->Cancellato());
        EXPECT_EQ(f.s.PassoSelezionato(), copia);
        EXPECT_FALSE(f.Abilitato(33191));
        EXPECT_FALSE(f.Abilitato(33192));
        ASSERT_TRUE(f.d.doc.Annulla());
        EXPECT_EQ(f.s.passi[k], vecchio);
        EXPECT_FALSE(membro->Cancellato());
    }
}

TEST(FinestraSequenza, PassoPiuVecchioScartatoNonLiberaIPassiAncoraRegistrati)
{
    // Each speed toggle replaces the step by a copy: the copy made in the oldest journal step is
    // replaced in the next one. Dropping the oldest at the limit must leave it to that next step,
    // which an undo replays (the sanitizers see a step freed too early).
    FinestraFilo f;
    f.Seleziona(1);
    const int velocita = f.s.passi[1]->velocita;
    const int giri = CAnnullaRipeti::LIMITE_PASSI + 3;
    for (int i = 0; i < giri; ++i) {
        ASSERT_EQ(f.s.PassoSelezionato(), f.s.passi[1]) << i;
        f.Comando(33189);
    }
    ASSERT_LE(f.d.doc.annulla.NumeroPassi(), CAnnullaRipeti::LIMITE_PASSI + 2);
    int annullati = 0;
    while (f.d.doc.Annulla()) ++annullati;
    ASSERT_GT(annullati, CAnnullaRipeti::LIMITE_PASSI - 1);
    ASSERT_LT(annullati, giri);
    // Back at the oldest state kept: toggled as often as the steps dropped.
    EXPECT_EQ(f.s.passi[1]->velocita == velocita, (giri - annullati) % 2 == 0);
    EXPECT_EQ(f.s.passi[1]->lavorazione.nome, "Pezzo");
    while (f.d.doc.Ripristina()) {
    }
    EXPECT_EQ(f.s.passi[1]->velocita == velocita, giri % 2 == 0);
}

#include "platform/ui/Cursori.h"
#include "platform/ui/MetricheSistema.h"

// Over the splitter between the tree and the details the cursor is the west-east sizing one, and
// stays so while the splitter is dragged; elsewhere the window does not answer.
TEST(FinestraSequenza, CursoreDiDimensioneSulDivisore)
{
    FinestraFilo f;
    f.s.SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
    f.Comando(33199);
    ASSERT_TRUE(f.s.dettagliVisibili);
    CRect r;
    f.s.albero.GetWindowRect(&r);
    f.s.ScreenToClient(&r);
    CPoint mouse;
    const FornitoreCursore prima = ImpostaFornitoreCursore([&] {
        CPoint p = mouse;
        f.s.ClientToScreen(&p);
        return p;
    });
    const HCURSOR dimensione = LoadCursor(nullptr, IDC_SIZEWE);
    auto chiedi = [&](CPoint p) {
        mouse = p;
        SetCursor(nullptr);
        return f.s.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(f.s.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    const struct
    {
        CPoint punto;
        bool divisore;
    } casi[] = {
        {CPoint(r.right, r.CenterPoint().y), true},
        {CPoint(r.right + 3, r.top + 2), true},
        {CPoint(r.right + 4, r.CenterPoint().y), false},
        {CPoint(r.right - 1, r.CenterPoint().y), false},
    };
    for (const auto& c : casi) {
        const LRESULT risposta = chiedi(c.punto);
        EXPECT_EQ(risposta != 0, c.divisore) << c.punto.x;
        EXPECT_EQ(GetCursor() == dimensione, c.divisore) << c.punto.x;
    }
    // Dragged: the sizing cursor follows away from the splitter, and the tree takes the new width.
    f.s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right + 1, r.CenterPoint().y));
    EXPECT_TRUE(chiedi(CPoint(r.right + 60, r.CenterPoint().y)));
    EXPECT_EQ(GetCursor(), dimensione);
    f.s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.right + 61, r.CenterPoint().y));
    CRect dopo;
    f.s.albero.GetWindowRect(&dopo);
    f.s.ScreenToClient(&dopo);
    EXPECT_EQ(dopo.right, r.right + 60);
    EXPECT_FALSE(chiedi(CPoint(r.right + 1, r.CenterPoint().y)));
    ImpostaFornitoreCursore(prima);
}

#include <QWidget>

namespace {
QImage ImmagineSequenzaFilo(CWnd& w) { return w.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
// The pixel shows the inverse of what it showed before.
bool InvertitoFilo(const QImage& prima, const QImage& ora, int x, int y)
{
    return (ora.pixel(x, y) & 0xFFFFFF) == (~prima.pixel(x, y) & 0xFFFFFF);
}
} // namespace

// Dragging the splitter draws an inverted 4-pixel line over the tree and the list, kept inside the
// window; the panes keep their size until the release, and a drag whose mouse another window
// takes leaves them as they were.
TEST(FinestraSequenza, DivisoreTrascinatoConLineaInvertita)
{
    FinestraFilo f;
    f.s.SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER);
    f.Comando(33199);
    ASSERT_TRUE(f.s.dettagliVisibili);
    CRect client, r;
    f.s.GetClientRect(&client);
    f.s.albero.GetWindowRect(&r);
    f.s.ScreenToClient(&r);
    const auto albero = [&] {
        CRect a;
        f.s.albero.GetWindowRect(&a);
        f.s.ScreenToClient(&a);
        return a;
    };
    const int y = r.top + 30;
    const QImage prima = ImmagineSequenzaFilo(f.s);
    const auto muovi = [&](UINT messaggio, int x) { f.s.SendMessage(messaggio, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), y)); };
    // Taken 2 pixels right of the splitter's edge: the line starts at that edge.
    muovi(WM_LBUTTONDOWN, r.right + 2);
    const struct
    {
        int mouse, linea; // the mouse's x, where the line's left edge goes
    } casi[] = {
        {r.right + 2, r.right},
        {r.right - 78, r.right - 80},                                                 // over the tree
        {r.right + 52, r.right + 50},                                                 // over the list
        {-300, 0},                                                                    // kept in the window
        {client.right + 500, client.right - 4},
        {r.right - 38, r.right - 40},
    };
    for (const auto& c : casi) {
        muovi(WM_MOUSEMOVE, c.mouse);
        const QImage ora = ImmagineSequenzaFilo(f.s);
        for (int dx = 0; dx < 4; ++dx) EXPECT_TRUE(InvertitoFilo(prima, ora, c.linea + dx, y)) << c.mouse << " " << dx;
        if (c.linea > 0) EXPECT_FALSE(InvertitoFilo(prima, ora, c.linea - 1, y)) << c.mouse;
        if (c.linea + 4 < client.right) EXPECT_FALSE(InvertitoFilo(prima, ora, c.linea + 4, y)) << c.mouse;
        EXPECT_EQ(albero(), r) << c.mouse; // the panes wait for the release
        if (c.mouse == r.right - 78) ImmagineSequenzaFilo(f.s).save(VANTREL_CARTELLA_BUILD "/filo_divisore_trascinato.png");
    }
    muovi(WM_LBUTTONUP, r.right - 38);
    EXPECT_EQ(albero().right, r.right - 40);
    EXPECT_EQ(albero().left, r.left);
    CRect elenco;
    f.s.elenco.GetWindowRect(&elenco);
    f.s.ScreenToClient(&elenco);
    EXPECT_EQ(elenco.left, r.right - 40 + 4);
    EXPECT_EQ(elenco.right, client.right);
    // No line is left: the window shows as a fresh picture of it does after repainting.
    const QImage rilasciato = ImmagineSequenzaFilo(f.s);
    f.s.Invalidate();
    f.s.albero.Invalidate();
    f.s.elenco.Invalidate();
    EXPECT_EQ(rilasciato, ImmagineSequenzaFilo(f.s));

    // The mouse taken away mid-drag: the line goes, the width stays.
    const QImage primaDellaPresa = ImmagineSequenzaFilo(f.s);
    muovi(WM_LBUTTONDOWN, r.right - 40 + 1);
    muovi(WM_MOUSEMOVE, r.right + 31);
    EXPECT_TRUE(InvertitoFilo(primaDellaPresa, ImmagineSequenzaFilo(f.s), r.right + 30, y));
    ReleaseCapture();
    EXPECT_EQ(ImmagineSequenzaFilo(f.s), primaDellaPresa);
    muovi(WM_MOUSEMOVE, r.right + 61);
    muovi(WM_LBUTTONUP, r.right + 61);
    EXPECT_EQ(albero().right, r.right - 40);
}
