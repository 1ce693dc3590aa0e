// The command cycle through the view's messages: steps, repetition, right click, Esc, nesting,
// the grid, and what stays on screen.
#include <QApplication>

#include <gtest/gtest.h>

#include "ComandiProva.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

class Ciclo : public ConUnDisegno
{
};

} // namespace

TEST_F(Ciclo, UnComandoDiDuePuntiRiempieIPassiDallAltoEdEsegueInUnPassoDiAnnulla)
{
    CGestoreComandi& g = a.G();
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(g.PassoIniziale, 0);
    g.AvviaComando(ID_LINEA);
    EXPECT_EQ(g.PassoIniziale, 1);
    EXPECT_EQ(g.IndicePasso, 1);
    a.Clic(v, CPuntoXYZ(10, 20));
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, 10);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].y, 20);
    a.Muovi(v, CPuntoXYZ(50, 60));
    a.Clic(v, CPuntoXYZ(50, 60));
    EXPECT_DOUBLE_EQ(g.PuntiPasso[0].x, 50);
    EXPECT_EQ(EntiVivi(doc), 1);
    EXPECT_EQ(doc->annulla.NumeroPassi(), 1);
    EXPECT_FALSE(doc->annulla.IsOpen());
    // It asks for a first point again.
    EXPECT_EQ(g.IndicePasso, 1);
    ASSERT_TRUE(doc->Annulla());
    EXPECT_EQ(EntiVivi(doc), 0);
}

TEST_F(Ciclo, LoStessoPuntoDueVolteSuonaEAttende)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 20));
    a.Clic(v, CPuntoXYZ(10, 20));
    EXPECT_EQ(Beep500(a.suoni), 1);
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_EQ(EntiVivi(doc), 0);
}

TEST_F(Ciclo, TastoDestroEdEscComeTabella)
{
    struct Caso
    {
        const char* nome;
        int clic;         // points given before
        bool esc;         // Esc rather than a right click
        int comando;      // after
        int indice;       // IndicePasso after
        int precedente;   // ComandoPrecedente after
    };
    const Caso casi[] = {
        {"destro dopo un punto riprende il punto", 1, false, ID_LINEA, 1, ID_SELEZIONE_SINGOLA},
        {"destro senza punti lascia il comando", 0, false, ID_SELEZIONE_SINGOLA, 0, ID_LINEA},
        {"esc dopo un punto torna al primo passo", 1, true, ID_LINEA, 1, ID_SELEZIONE_SINGOLA},
        {"esc senza punti va al comando inattivo", 0, true, ID_SELEZIONE_SINGOLA, 0, ID_SELEZIONE_SINGOLA},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        CGestoreComandi& g = a.G();
        g.ComandoPrecedente = ID_SELEZIONE_SINGOLA;
        g.AvviaComando(ID_LINEA);
        if (c.clic) a.Clic(v, CPuntoXYZ(30, 30));
        if (c.esc) a.Tasto(v, VK_ESCAPE);
        else a.Destro(v);
        EXPECT_EQ(g.Comando, c.comando);
        EXPECT_EQ(g.IndicePasso, c.indice);
        EXPECT_EQ(g.ComandoPrecedente, c.precedente);
        g.AvviaComando(ID_SELEZIONE_SINGOLA);
    }
}

TEST_F(Ciclo, IlDestroNelComandoInattivoDeselezionaOppureRiprendeIlPrecedente)
{
    CGestoreComandi& g = a.G();
    auto* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0));
    ASSERT_TRUE(doc->AggiungiEnte(s));
    s->Evidenzia(true);
    doc->contaSelezionati = 1;
    g.ComandoPrecedente = ID_LINEA;
    v->tastoDestro = 1;
    a.Destro(v);
    EXPECT_FALSE(s->Evidenziato());
    EXPECT_EQ(doc->contaSelezionati, 0);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_LINEA);
    // Without the option a right click with nothing selected stays idle.
    g.AvviaComando(ID_SELEZIONE_SINGOLA);
    g.ComandoPrecedente = ID_LINEA;
    v->tastoDestro = 0;
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
}

TEST_F(Ciclo, ZoomEPanAnnidatiRestituisconoLaLineaConISuoiPunti)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 10));
    g.AvviaComando(ID_ZOOM_AVANTI);
    EXPECT_EQ(g.Comando, ID_ZOOM_AVANTI);
    EXPECT_FALSE(g.Salvataggi[0].Libero);
    g.AvviaComando(ID_PAN);
    EXPECT_EQ(g.Comando, ID_PAN);
    EXPECT_EQ(g.Salvataggi[0].Comando, ID_LINEA); // not saved again
    a.Destro(v);
    EXPECT_EQ(g.Comando, ID_LINEA);
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, 10);
    EXPECT_TRUE(g.Salvataggi[0].Libero);
    // A completed zoom gives it back too; the line then completes from its first point.
    g.AvviaComando(ID_ZOOM_AVANTI);
    a.Trascina(v, CPuntoXYZ(100, 100), CPuntoXYZ(150, 150));
    EXPECT_EQ(g.Comando, ID_LINEA);
    a.Clic(v, CPuntoXYZ(40, 10));
    EXPECT_EQ(EntiVivi(doc), 1);
    EXPECT_EQ(v->SulloSchermo(), 1); // the cross of the cursor point
}

TEST_F(Ciclo, LaGrigliaArrotondaSoloIPuntiAgganciati)
{
    CGestoreComandi& g = a.G();
    doc->griglia.aggancia = true;
    doc->griglia.passo1 = 5;
    g.AvviaComando(ID_LINEA);
    g.ClicSinistro(v, CPuntoXYZ(12.4, 7.6));
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, 10);
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].y, 10);
    // A free point is taken as it is.
    g.AvviaComando(ID_SELEZIONE_POLIGONO);
    g.ClicSinistro(v, CPuntoXYZ(12.4, 7.6));
    EXPECT_DOUBLE_EQ(g.PuntiPasso[MAX_PASSI - 1].x, 12.4);
    // Not in another snap mode.
    g.AvviaComando(ID_LINEA);
    g.BasePunto = BP_GRAVITATO;
    g.ClicSinistro(v, CPuntoXYZ(12.4, 7.6));
    EXPECT_DOUBLE_EQ(g.PuntiPasso[1].x, 12.4);
}

TEST_F(Ciclo, LaListaDeiPassiRifiutaOltreIlLimite)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_SELEZIONE_POLIGONO);
    EXPECT_EQ(g.PassoIniziale, MAX_PASSI - 1);
    g.AggiungiPasso(PASSO_PUNTO);
    EXPECT_EQ(g.PassoIniziale, MAX_PASSI - 1);
    EXPECT_EQ(g.Passi[0], PASSO_PUNTO_LIBERO);
}

TEST_F(Ciclo, LAnteprimaSiCancellaConLaStessaFiguraEUnRidisegnoLaDimentica)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    for (int i = 0; i < 5; ++i) a.Muovi(v, CPuntoXYZ(10 + i, 20));
    EXPECT_EQ(v->SulloSchermo(), 1); // the cursor cross
    a.Clic(v, CPuntoXYZ(10, 20));
    const size_t primaDelleMosse = v->registro.size();
    const int ridisegni = v->ridisegni;
    for (int i = 0; i < 5; ++i) a.Muovi(v, CPuntoXYZ(50 + i, 60 - i));
    // First-point cross, cursor cross, rubber line.
    EXPECT_EQ(v->SulloSchermo(), 3);
    // A move erases and draws the small pictures only (at most three each way): no entity, no
    // repaint.
    EXPECT_LE(v->registro.size() - primaDelleMosse, 5u * 6u);
    for (size_t i = primaDelleMosse; i < v->registro.size(); ++i) EXPECT_NE(v->registro[i].rfind("ente", 0), 0u);
    EXPECT_EQ(v->ridisegni, ridisegni);
    const int disegni = static_cast<int>(v->registro.size());
    v->Ridisegna();
    a.Muovi(v, CPuntoXYZ(70, 70));
    // Nothing erased after the repaint: only the new picture drawn.
    EXPECT_EQ(static_cast<int>(v->registro.size()), disegni + 3);
    EXPECT_EQ(v->SulloSchermo(), 3);
    a.Tasto(v, VK_ESCAPE);
    a.Tasto(v, VK_ESCAPE);
    EXPECT_EQ(v->SulloSchermo(), 0);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
}

TEST_F(Ciclo, UnRidisegnoChiedeLaPassataCheRimetteLAnteprima)
{
    // The loop runs idle work only after input: a repaint without it (a window uncovering the view)
    // asks for the pass that draws the lost preview again; with no preview shown it asks nothing.
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 20));
    a.Muovi(v, CPuntoXYZ(50, 60));
    g.ValoriCorrenti();
    EXPECT_EQ(v->SulloSchermo(), 3);
    int richieste = a.app->inattivitaRichieste;
    v->Ridisegna();
    EXPECT_EQ(v->SulloSchermo(), 0);
    EXPECT_EQ(a.app->inattivitaRichieste, richieste + 1);
    g.ValoriCorrenti();
    EXPECT_EQ(v->SulloSchermo(), 3);
    a.Tasto(v, VK_ESCAPE);
    a.Tasto(v, VK_ESCAPE);
    richieste = a.app->inattivitaRichieste;
    v->Ridisegna();
    EXPECT_EQ(a.app->inattivitaRichieste, richieste);
}

TEST_F(Ciclo, LAnteprimaSegueIlCursoreTraLeVisteDelloStessoDisegno)
{
    CGestoreComandi& g = a.G();
    VistaComandiProva* w = a.AltraVista(doc);
    ASSERT_NE(w, nullptr);
    g.AvviaComando(ID_LINEA);
    a.Muovi(v, CPuntoXYZ(10, 10));
    EXPECT_EQ(v->SulloSchermo(), 1);
    a.Muovi(w, CPuntoXYZ(20, 20));
    EXPECT_EQ(v->SulloSchermo(), 0);
    EXPECT_EQ(w->SulloSchermo(), 1);
    // After a point the command stays in its document but follows its views.
    a.Clic(w, CPuntoXYZ(20, 20));
    a.Muovi(v, CPuntoXYZ(30, 30));
    EXPECT_EQ(w->SulloSchermo(), 0);
    EXPECT_EQ(v->SulloSchermo(), 3);
}

TEST_F(Ciclo, UnAltroDisegnoNonRiceveIlComandoInCorso)
{
    CGestoreComandi& g = a.G();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 10));
    VistaComandiProva* w = a.NuovoDisegno();
    ASSERT_NE(w, nullptr);
    Disegno(w);
    a.Muovi(w, CPuntoXYZ(20, 20));
    a.Clic(w, CPuntoXYZ(20, 20));
    EXPECT_EQ(g.IndicePasso, 0);
    EXPECT_EQ(g.Documento, doc);
    EXPECT_EQ(Beep500(a.suoni), 0);
    EXPECT_EQ(w->SulloSchermo(), 0);
}

TEST_F(Ciclo, IlDisegnoChiusoDuranteUnComandoNonLasciaNullaNelMotore)
{
    CGestoreComandi& g = a.G();
    VistaComandiProva* w = a.NuovoDisegno();
    Disegno(w);
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(10, 10));
    g.AvviaComando(ID_ZOOM_AVANTI);
    a.Chiudi(v);
    EXPECT_EQ(g.Documento, nullptr);
    EXPECT_EQ(g.Vista, nullptr);
    EXPECT_EQ(g.VistaAnteprima, nullptr);
    EXPECT_EQ(g.VistaEvidenziata, nullptr);
    // The suspended line is gone with its drawing: a right click ends the zoom idle.
    a.Destro(w);
    EXPECT_EQ(g.Comando, ID_SELEZIONE_SINGOLA);
    EXPECT_EQ(g.Documento, w->GetDocument());
    g.AvviaComando(ID_LINEA);
    a.Clic(w, CPuntoXYZ(10, 10));
    a.Clic(w, CPuntoXYZ(20, 10));
    EXPECT_EQ(EntiVivi(w->GetDocument()), 1);
}

TEST_F(Ciclo, ImmagineDellaVistaConElasticoCroceEAssi)
{
    CGestoreComandi& g = a.G();
    ASSERT_TRUE(doc->AggiungiEnte(new CSegmento(CPuntoXYZ(20, 20), CPuntoXYZ(380, 20))));
    v->Ridisegna();
    g.AvviaComando(ID_LINEA);
    a.Clic(v, CPuntoXYZ(60, 80));
    a.Muovi(v, CPuntoXYZ(300, 220));
    a.Tasto(v, 'K');
    EXPECT_TRUE(g.MostraAssi);
    // First-point cross, the rubber line and the two axis lines through the cursor point.
    EXPECT_EQ(v->SulloSchermo(), 4);
    const std::string percorso = std::string(VANTREL_CARTELLA_BUILD) + "/comandi_elastico.png";
    EXPECT_TRUE(v->immagine.save(QString::fromStdString(percorso), "PNG"));
    // The pixels under the rubber line are no longer white; XOR twice gives the background back.
    const CPoint m = v->Dispositivo(CPuntoXYZ(180, 150));
    EXPECT_NE(v->immagine.pixel(m.x, m.y), qRgb(255, 255, 255));
    a.Tasto(v, VK_ESCAPE);
    a.Tasto(v, VK_ESCAPE);
    EXPECT_EQ(v->immagine.pixel(m.x, m.y), qRgb(255, 255, 255));
}
