// The frame's routers without windows: what each id of the menus and tool bars does, the engine
// settings they switch, the bevel form's checks, the state of items, the status bar's texts.
#include <gtest/gtest.h>

#include <set>

#include "app/Instradamento.h"
#include "app/CMainFrame.h"
#include "app/TestiCornice.h"
#include "commands/CGestoreComandi.h"

namespace {

// The ids the engine starts by default, as listed for the router.
std::set<UINT> DefaultMotore()
{
    const std::pair<UINT, UINT> t[] = {
        {32812, 32823}, {32840, 32841}, {32843, 32843}, {32846, 32846}, {32858, 32873}, {32879, 32879}, {32886, 32886},
        {32889, 32890}, {32894, 32915}, {32919, 32932}, {32960, 32967}, {32970, 32975}, {32977, 32983}, {32988, 33006},
        {33009, 33022}, {33060, 33063}, {33066, 33081}, {33100, 33108}, {33200, 33201}, {33304, 33305}, {33391, 33401},
        {33403, 33406}, {33506, 33506}, {33512, 33514}, {33516, 33522}, {33534, 33535}, {33567, 33567}, {33631, 33633},
        {33729, 33731}, {33739, 33740}, {33780, 33795}, {33841, 33844}, {33848, 33850}, {33852, 33852}, {33871, 33919},
        {33921, 33926}, {33930, 33935}, {33937, 33937}, {33945, 33948}, {33952, 33952}, {33954, 33954}, {33956, 33961},
        {33963, 33963}, {33965, 33982}, {34017, 34017}, {34019, 34020}, {34023, 34024}, {34026, 34033}, {34035, 34036},
        {34038, 34038}};
    std::set<UINT> s;
    for (auto [a, b] : t)
        for (UINT i = a; i <= b; ++i) s.insert(i);
    return s;
}

} // namespace

TEST(Router, OgniIdHaUnaSolaAzione)
{
    const std::set<UINT> predefiniti = DefaultMotore();
    EXPECT_EQ(predefiniti.size(), 329u);
    int nelRouter = 0;
    std::set<UINT> motore;
    for (UINT id = 32000; id < 35000; ++id) {
        if (!NelRouter(id)) {
            EXPECT_EQ(ClassificaComando(id), AzioneComando::Fuori) << id;
            continue;
        }
        ++nelRouter;
        if (ClassificaComando(id) == AzioneComando::Motore) motore.insert(id);
    }
    // 33845 sits in the ranges but an earlier entry of the frame answers it; 34061 and 34062 trace
    // the background picture.
    EXPECT_EQ(nelRouter, 467 + 1 + 2);
    // The listed defaults, 32857 through its own branch, and the key-hint cells (the bar's) go to the engine class.
    std::set<UINT> atteso = predefiniti;
    atteso.insert(32857);
    atteso.insert(33845);
    EXPECT_EQ(motore, atteso);
    for (UINT id : {33634u, 33847u, 34025u}) EXPECT_EQ(ClassificaComando(id), AzioneComando::Nulla) << id;
    // The sole 3D generator and import have slots of their owner.
    for (UINT id : {34034u, 34037u}) EXPECT_EQ(ClassificaComando(id), AzioneComando::Mancante) << id;
    // Table of the other classes.
    const std::pair<UINT, AzioneComando> righe[] = {
        {32824, AzioneComando::Impostazione}, {34018, AzioneComando::Impostazione}, {32893, AzioneComando::Dialogo},
        {33026, AzioneComando::Dialogo},      {33867, AzioneComando::Dialogo},      {33854, AzioneComando::Cianfrino},
        {33866, AzioneComando::Cianfrino},    {32844, AzioneComando::Vista},        {33938, AzioneComando::Vista},
        {33650, AzioneComando::Disegno},      {33962, AzioneComando::Disegno},      {32839, AzioneComando::Cornice},
        {33297, AzioneComando::Cornice},      {34021, AzioneComando::FullEdit},     {33920, AzioneComando::Cornice},
        {33635, AzioneComando::Cornice},      {33869, AzioneComando::Mancante},     {33936, AzioneComando::Cornice},
        {33927, AzioneComando::Cornice},      {33928, AzioneComando::Cornice},      {33929, AzioneComando::Cornice},
        {33853, AzioneComando::Disegno},      {33940, AzioneComando::Mancante},     {34061, AzioneComando::Mancante},
        {34062, AzioneComando::Mancante}};
    for (auto [id, azione] : righe) EXPECT_EQ(ClassificaComando(id), azione) << id;
    // 34004/34005 have their own handler.
    EXPECT_FALSE(NelRouter(34004));
}

TEST(Router, ImpostazioniDelMotore)
{
    CGestoreComandi m;
    CGestoreComandi& r = m;
    bool riavvia = false;
    m.ImpostaBasePunto(BP_CURSORE);
    ASSERT_TRUE(ApplicaImpostazione(m, 34018, 0, riavvia));
    EXPECT_EQ(m.BasePunto, BP_COORDINATE_DIFETTO);
    ApplicaImpostazione(m, 34018, 0, riavvia);
    EXPECT_EQ(m.BasePunto, BP_CURSORE);

    m.SoloY = true;
    ApplicaImpostazione(m, 32837, 0, riavvia);
    EXPECT_TRUE(m.SoloX);
    EXPECT_FALSE(m.SoloY);
    ApplicaImpostazione(m, 32838, 0, riavvia);
    EXPECT_FALSE(m.SoloX);
    EXPECT_TRUE(m.SoloY);

    // With nothing selected the curve ids only set the curve type the curve commands build.
    ApplicaImpostazione(m, 32986, 0, riavvia);
    EXPECT_EQ(m.TipoSpline, 2);
    EXPECT_NE(m.Comando, 32986);
    // "Profilo automatico" is the curve commands' whole-profile switch.
    const bool automatica = m.SplineAutomatica;
    ApplicaImpostazione(m, 32976, 0, riavvia);
    EXPECT_NE(m.SplineAutomatica, automatica);
    EXPECT_TRUE(riavvia);

    const bool spigolo = m.SpigoloAutomatico;
    ApplicaImpostazione(m, 32968, 0, riavvia);
    EXPECT_NE(m.SpigoloAutomatico, spigolo);
    EXPECT_TRUE(riavvia);

    ApplicaImpostazione(m, 33733, 0, riavvia);
    EXPECT_EQ(r.TesteAbilitate, 0x3F & ~0x2);
    // The lasso already on turns off without a form; another lasso is a form.
    r.ModoLaccio = 1;
    EXPECT_TRUE(ApplicaImpostazione(m, 33867, 0, riavvia));
    EXPECT_EQ(r.ModoLaccio, 0);
    EXPECT_FALSE(ApplicaImpostazione(m, 33868, 0, riavvia));
}

TEST(Router, ControlliDelCianfrino)
{
    struct Riga
    {
        UINT id;
        std::vector<double> valori;
        int errore;
        bool nullo;
    };
    const Riga righe[] = {
        {33854, {45, 10}, -1, false},            // V: A1, S
        {33854, {0, 10}, -1, false},             // an angle of 0 is accepted for V
        {33854, {45, 0.0002}, 1, true},          // null thickness first
        {33854, {90, 10}, 0, false},             // exactly 90 refused
        {33856, {-89.9, 10}, -1, false},
        {33858, {0, 10, 2}, 0, false},           // Y: 0 refused
        {33858, {30, 10, 10}, 2, false},         // heel not below the thickness
        {33860, {30, 0, 10, 2}, 1, false},       // X: A2 of 0 refused
        {33863, {30, 0, 10, 2, 50}, -1, false},  // K: 0 accepted, T2 free
        {33866, {10, 89, 5}, -1, false},         // evolving
        {33866, {10, 95, 5}, 1, false},
    };
    for (const Riga& r : righe) {
        bool nullo = false;
        EXPECT_EQ(VerificaCianfrino(r.id, r.valori.data(), nullo), r.errore) << r.id;
        EXPECT_EQ(nullo, r.nullo) << r.id;
    }
    EXPECT_EQ(ModuloDelCianfrino(33863).valori, 5);
    EXPECT_EQ(ModuloDelCianfrino(33866).aiuto, 928u);
}

TEST(Router, StatoDelleVoci)
{
    CGestoreComandi m;
    ContestoStato c;
    c.motore = &m;
    // No drawing: defaults and snaps disabled, 33763 enabled.
    EXPECT_FALSE(StatoComando(c, 32857).abilitato);
    EXPECT_FALSE(StatoComando(c, 32825).abilitato);
    EXPECT_TRUE(StatoComando(c, 33763).abilitato);

    c.vista = c.disegno = true;
    m.Comando = 32857;
    EXPECT_TRUE(StatoComando(c, 32857).abilitato);
    EXPECT_EQ(StatoComando(c, 32857).spunta, 1);
    EXPECT_EQ(StatoComando(c, 32858).spunta, 0);
    // The scroll bars' item is ticked by the view's flag.
    EXPECT_EQ(StatoComando(c, 33938).spunta, 0);
    c.scrollBar = true;
    EXPECT_TRUE(StatoComando(c, 33938).abilitato);
    EXPECT_EQ(StatoComando(c, 33938).spunta, 1);

    // A pending snapped point enables the snaps, ticking the current mode.
    m.IndicePasso = 0;
    m.Passi[0] = PASSO_PUNTO;
    m.BasePunto = BP_FINE_ENTE;
    EXPECT_TRUE(StatoComando(c, 32825).abilitato);
    EXPECT_EQ(StatoComando(c, 32825).spunta, 1);
    EXPECT_EQ(StatoComando(c, 32827).spunta, 0);
    // The tangent circle's point does not take "Gravitato".
    m.Comando = 32819;
    m.BasePunto = 32829;
    EXPECT_FALSE(StatoComando(c, 32829).abilitato);

    // Copies off: repetitions and layer copies disabled, no tick on "Abilita la copia".
    m.CopiaAbilitata = false;
    EXPECT_FALSE(StatoComando(c, 33026).abilitato);
    EXPECT_FALSE(StatoComando(c, 33778).abilitato);
    EXPECT_FALSE(StatoComando(c, 33779).abilitato);
    EXPECT_EQ(StatoComando(c, 32918).spunta, 0);
    m.CopiaAbilitata = true;
    m.Ripetizioni = 3;
    EXPECT_EQ(StatoComando(c, 33026).testo, CString("# 3"));

    m.FiltroRaggio = 1;
    m.RaggioMinimoFiltro = 1.5;
    m.RaggioMassimoFiltro = 20;
    EXPECT_EQ(StatoComando(c, 32893).testo, CString("Seleziona raggio: 1.5\xF7" "20"));

    // Two selected, one a curve: curve types enabled, none ticked.
    c.selezionati = 2;
    c.curvaSelezionata = true;
    c.tipoCurvaSelezionata = 1;
    for (UINT id = 32984; id <= 32987; ++id) {
        EXPECT_TRUE(StatoComando(c, id).abilitato);
        EXPECT_EQ(StatoComando(c, id).spunta, 0);
    }
    c.selezionati = 1;
    EXPECT_EQ(StatoComando(c, 32985).spunta, 1);

    // Full-edit exits.
    c.disegno = false;
    c.modoFullEdit = 2;
    EXPECT_TRUE(StatoComando(c, 34021).abilitato);
    EXPECT_TRUE(StatoComando(c, 34022).abilitato);
    c.modoFullEdit = 0;
    EXPECT_FALSE(StatoComando(c, 34022).abilitato);
}

// The camera buttons and the tracing of the picture: "Foto" only while the camera runs live, the
// camera button ticked then; tracing only with a picture.
TEST(Router, StatoTelecameraETracciamento)
{
    struct Caso
    {
        bool disegno, immagine, vivo;
        UINT id;
        bool abilitato;
        int spunta;
    };
    const Caso casi[] = {
        {false, false, false, 33846, false, -1}, {true, false, false, 33846, true, 0},
        {true, false, true, 33846, true, 1},     {true, true, false, 33851, false, -1},
        {true, false, true, 33851, true, -1},    {true, false, false, 34061, false, -1},
        {true, true, false, 34061, true, -1},    {true, true, false, 34062, true, -1},
        {false, false, false, 34062, false, -1},
    };
    for (const Caso& k : casi) {
        ContestoStato c;
        c.disegno = c.vista = k.disegno;
        c.immagine = k.immagine;
        c.acquisizioneAttiva = k.vivo;
        const StatoVoce s = StatoComando(c, k.id);
        EXPECT_EQ(s.abilitato, k.abilitato) << k.id << " " << k.disegno << k.immagine << k.vivo;
        EXPECT_EQ(s.spunta, k.spunta) << k.id << " " << k.disegno << k.immagine << k.vivo;
    }
}

// The outside components' items follow the components bound, never the drawing alone; the
// management ones not while the drawing came from the management program.
TEST(Router, StatoDeiComponentiEsterni)
{
    struct Caso
    {
        bool gestionale, strumenti, daGestionale, disegno;
        UINT id;
        bool abilitato;
    };
    const Caso casi[] = {
        {false, false, false, true, 33927, false}, {true, false, false, true, 33927, false},
        {true, true, false, false, 33927, true},   {true, true, true, true, 33927, false},
        {true, true, false, false, 33874, false},  {true, true, false, true, 33874, true},
        {true, true, false, true, 33935, true},    {false, true, false, true, 33935, false},
        {true, true, false, false, 33847, true},   {false, false, false, true, 33928, false},
        {false, true, false, false, 33928, true},  {false, true, true, false, 33929, true},
        {true, false, false, true, 33936, false},  {false, true, false, false, 33936, true},
    };
    for (const Caso& k : casi) {
        ContestoStato c;
        c.gestionale = k.gestionale;
        c.strumenti = k.strumenti;
        c.apertoDaGestionale = k.daGestionale;
        c.disegno = c.vista = k.disegno;
        const StatoVoce s = StatoComando(c, k.id);
        EXPECT_EQ(s.abilitato, k.abilitato) << k.id << " " << k.gestionale << k.strumenti << k.daGestionale << k.disegno;
        EXPECT_EQ(s.spunta, 0) << k.id;
    }
}

TEST(TestiCornice, IndirizzoDelFile)
{
    EXPECT_EQ(UriDelFile("/home/a/pezzo 1.qdx"), CString("file:///home/a/pezzo%201.qdx"));
    EXPECT_EQ(UriDelFile("/x/'],['y"), CString("file:///x/%27%5D%2C%5B%27y"));
}

TEST(TestiCornice, CoordinateEPrompt)
{
    struct Riga
    {
        double x, y;
        const char* atteso;
    };
    const Riga righe[] = {
        {123456.5, 0, "X 123456,500  Y 0,000 "},
        {-100000001, 2, "X -100000001  Y 2 "},
        {1.25, -3, "X 1,2500      Y -3,0000 "},
        {9999999.9999, 0, "X 10000000,0  Y 0,0 "},
        {1234567, 0, "X 1234567,00  Y 0,00 "},
    };
    for (const Riga& r : righe) EXPECT_EQ(TestoCoordinate(r.x, r.y, ','), CString(r.atteso)) << r.x;

    CString prompt, tip;
    DividiPromptSuggerimento("Creazione di segmenti e rette\nLinee", prompt, tip);
    EXPECT_EQ(prompt, CString("Creazione di segmenti e rette"));
    EXPECT_EQ(tip, CString("Linee"));
    DividiPromptSuggerimento("Senza riga", prompt, tip);
    EXPECT_EQ(prompt, CString("Senza riga"));
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_EQ(SuggerimentoTagliato(CString('a', 100)).GetLength(), 79);
}

TEST(Instradamento, ComandiFilo)
{
    CGestoreComandi m;
    bool riavvia = false;
    // Switching the automatic return on also selects the rapid speed; off leaves the speed.
    EXPECT_TRUE(ApplicaComandoFilo(m, 33181, riavvia));
    EXPECT_TRUE(m.RitornoAutomatico);
    EXPECT_TRUE(m.VelocitaRapidi);
    EXPECT_FALSE(riavvia);
    ApplicaComandoFilo(m, 33181, riavvia);
    EXPECT_FALSE(m.RitornoAutomatico);
    EXPECT_TRUE(m.VelocitaRapidi);
    EXPECT_TRUE(ApplicaComandoFilo(m, 33171, riavvia));
    EXPECT_TRUE(m.FiloConico);
    EXPECT_TRUE(riavvia);
    EXPECT_FALSE(ApplicaComandoFilo(m, 33183, riavvia));

    struct Caso
    {
        UINT id;
        bool sequenza, passi;
        bool abilitato;
        int spunta;
    };
    // Idle engine, a taper cut chosen.
    const Caso casi[] = {
        {33171, false, false, true, 1}, {33172, false, false, true, 0}, {33173, false, false, true, 0},
        {33176, false, false, true, 0}, {33178, false, false, true, 1}, {33179, false, false, false, 0},
        {33179, true, false, true, 0},  {33183, true, false, false, -1}, {33183, true, true, true, -1},
        {33185, false, false, false, 0}, {33186, false, false, true, -1},
    };
    m.IndicePasso = m.PassoIniziale;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.id);
        ContestoFilo k;
        k.motore = &m;
        k.figlioAttivo = true;
        k.sequenza = c.sequenza;
        k.passi = c.passi;
        const StatoVoce s = StatoComandoFilo(k, c.id);
        EXPECT_EQ(s.abilitato, c.abilitato);
        EXPECT_EQ(s.spunta, c.spunta);
    }
    // Without a child window nothing is enabled.
    ContestoFilo vuoto;
    vuoto.motore = &m;
    EXPECT_FALSE(StatoComandoFilo(vuoto, 33186).abilitato);
}

TEST(Router, ComandiDellIntarsioSoloConUnIntarsio)
{
    CGestoreComandi m;
    ContestoStato c;
    c.motore = &m;
    c.vista = c.disegno = true;
    EXPECT_TRUE(StatoComando(c, 33631).abilitato);
    EXPECT_FALSE(StatoComando(c, 33632).abilitato);
    EXPECT_FALSE(StatoComando(c, 33633).abilitato);
    c.intarsio = true;
    EXPECT_TRUE(StatoComando(c, 33632).abilitato);
    EXPECT_TRUE(StatoComando(c, 33633).abilitato);
    c.vista = false;
    EXPECT_FALSE(StatoComando(c, 33632).abilitato);
}

// "Polare" and "Incrementale" start from the point given before: on a line's second point they
// are offered, on its first (nothing given yet) or after a pick they are not.
TEST(Router, PolareEIncrementaleDalPuntoPrecedente)
{
    CGestoreComandi m;
    ContestoStato c;
    c.motore = &m;
    c.vista = c.disegno = true;
    m.Comando = 32857;
    m.PassoIniziale = 1;
    m.Passi[1] = m.Passi[0] = PASSO_PUNTO;
    const struct
    {
        int indice;
        int primo;
        bool offerto;
    } casi[] = {
        {1, PASSO_PUNTO, false}, // the first point
        {0, PASSO_PUNTO, true},  // the second, after a point
        {0, PASSO_ENTE, false},  // the second, after a pick
    };
    for (const auto& k : casi) {
        m.IndicePasso = k.indice;
        m.Passi[1] = k.primo;
        for (UINT id : {32833u, 32834u}) {
            SCOPED_TRACE(testing::Message() << id << " step " << k.indice);
            EXPECT_EQ(StatoComando(c, id).abilitato, k.offerto);
        }
    }
    m.IndicePasso = 0;
    m.Passi[1] = PASSO_PUNTO;
    m.BasePunto = 32833;
    EXPECT_EQ(StatoComando(c, 32833).spunta, 1);
    EXPECT_EQ(StatoComando(c, 32834).spunta, 0);
}
