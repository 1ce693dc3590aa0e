// The view's key table as (key, state) → effect, the lead-in placement arrows and the points of
// "Sposta origine".
#include <gtest/gtest.h>

#include "commands/view/LogicaVista.h"
#include "geometry/CQuadrotto.h"

namespace {
using E = EffettoTasto;

StatoTasti Stato(int comando, bool layout = false, bool caps = false, bool shift = false, bool ctrl = false,
                 bool attacco = false)
{
    StatoTasti s;
    s.comando = comando;
    s.layout = layout;
    s.caps = caps;
    s.shift = shift;
    s.ctrl = ctrl;
    s.posaAttacco = attacco;
    return s;
}
} // namespace

TEST(Tasti, TabellaDeiTasti)
{
    struct Caso
    {
        UINT tasto;
        StatoTasti stato;
        AzioneTasto atteso;
    };
    const StatoTasti selezione = Stato(32886);
    const StatoTasti centra = Stato(32915);
    const StatoTasti centraLayout = Stato(32915, true, true);
    const StatoTasti attacco = Stato(33392, false, false, false, false, true);
    const Caso casi[] = {
        // Layout keys only with the option, "Centra" and Caps Lock together.
        {120, centraLayout, {E::Ruota, 0, 45, 0, true}},
        {120, Stato(32915, true, false), {E::Aggancio, 32835}},
        {120, Stato(32886, true, true), {E::Aggancio, 32835}},
        {114, centra, {E::Aggancio, 32825}},
        {115, centraLayout, {E::Ruota, 0, -1, 0, true}},
        {118, centraLayout, {E::Ruota, 0, 10, 0, true}},
        {'X', centraLayout, {E::Specchio, 0, -1, 1, true}},
        {'X', centra, {E::MarcaEstremi, 0}},
        {'Y', centraLayout, {E::Specchio, 0, 1, -1, true}},
        {'Y', centra, {}},
        {122, centraLayout, {E::Specchio, 0, -1, 1, true}},
        {122, selezione, {}},
        {123, centraLayout, {E::Specchio, 0, 1, -1, true}},
        {123, selezione, {E::BarraTasti}},
        {9, Stato(32915, true, false), {E::RiferimentoSuccessivo, 1, 0, 0, true}},
        {9, Stato(32915, true, false, true), {E::RiferimentoSuccessivo, -1, 0, 0, true}},
        {9, centra, {}},
        {9, attacco, {E::ProfiloSuccessivo, 1}},
        // Caps Lock warns only without the option during "Centra" and without Ctrl.
        {20, centra, {E::AvvisoCaps}},
        {20, Stato(32915, false, false, false, true), {}},
        {20, Stato(32915, true), {}},
        {20, selezione, {}},
        // Lead-in placement: arrows move the placement unless Ctrl; else they pan by a third.
        {37, attacco, {E::PosizioneAttacco, -1, 0, 0, true}},
        {39, attacco, {E::PosizioneAttacco, 1, 0, 0, true}},
        {38, attacco, {E::EnteAttacco, 1, 0, 0, true}},
        {40, attacco, {E::EnteAttacco, -1, 0, 0, true}},
        {37, Stato(33392, false, false, false, true, true), {E::Sposta, 0, 1, 0}},
        {37, Stato(33392), {E::Sposta, 0, 1, 0}},
        {38, selezione, {E::Sposta, 0, 0, 1}},
        {39, selezione, {E::Sposta, 0, -1, 0}},
        {40, selezione, {E::Sposta, 0, 0, -1}},
        {'I', attacco, {E::InvertiLato, 0, 0, 0, true}},
        {'I', selezione, {E::DivideIntersezioni}},
        {'O', attacco, {E::InvertiProfilo, 0, 0, 0, true}},
        {'O', centra, {}},
        // Digits by command.
        {'1', Stato(32912), {E::TastoMotore, 0, 0, 0, true}},
        {'2', Stato(32912), {}},
        {'3', centra, {E::PuntoRiferimento, 3, 1, 0, true}},
        {'3', Stato(33403), {E::PuntoRiferimento, 3, 0, 0, true}},
        {'0', Stato(33506), {E::SpostaOrigine, 0}},
        {'7', selezione, {}},
        // Plain keys.
        {13, selezione, {E::Invio, 0, 0, 0, true}},
        {27, selezione, {E::Esc}},
        {32, Stato(32910), {E::ComandoPrecedente, 32886}},
        {32, selezione, {}},
        // Backspace undoes the last lead-in group whatever runs, the placement included.
        {8, selezione, {E::Comando, 33729}},
        {8, attacco, {E::Comando, 33729}},
        {8, Stato(32915, true, true, true, true), {E::Comando, 33729}},
        {35, selezione, {E::TastoMotore, 0, 0, 0, true}},
        {'E', selezione, {E::TastoMotore, 0, 0, 0, true}},
        {45, selezione, {E::ChiediValori, 0, 0, 0, true}},
        {'A', selezione, {E::Autoscala, 0}},
        {'F', selezione, {E::Autoscala, 1}},
        {'R', selezione, {E::RimuoviMarcatori}},
        {'Z', selezione, {E::MarcaEstremi, 1}},
        {110, selezione, {E::CambiaPasso}},
        {190, selezione, {E::CambiaPasso}},
        {'W', selezione, {}},
        {112, selezione, {}},
    };
    for (const Caso& c : casi) {
        const AzioneTasto a = AzioneDelTasto(c.tasto, c.stato);
        EXPECT_EQ(static_cast<int>(a.effetto), static_cast<int>(c.atteso.effetto)) << c.tasto << " " << c.stato.comando;
        EXPECT_TRUE(a == c.atteso) << c.tasto << " " << c.stato.comando;
    }
}

TEST(Tasti, SpessoreSoloInModificaCompletaDelTaglio)
{
    for (int comando : {34017, 34019, 34020, 32873, 32886})
        for (int modo : {0, 1}) {
            StatoTasti s = Stato(comando);
            s.modoModifica = modo;
            const bool spessore = modo == 1 && comando != 32886;
            EXPECT_EQ(AzioneDelTasto(107, s).effetto, spessore ? E::Spessore : E::AumentaPasso);
            EXPECT_EQ(AzioneDelTasto(189, s).effetto, spessore ? E::Spessore : E::RiduciPasso);
            EXPECT_EQ(AzioneDelTasto(189, s).valore, spessore ? -1 : 0);
        }
}

TEST(Tasti, FrecceDellAttaccoAvvolgono)
{
    // Three entities, positions 0..4 on each.
    struct Caso
    {
        PostoAttacco da;
        int passo;
        PostoAttacco atteso;
    };
    const Caso casi[] = {
        {{2, 4}, 1, {0, 1}}, // past the last position of the last entity: the first at 1
        {{0, 0}, -1, {2, 3}}, // before 0 on the first: the last entity, last position but one
        {{1, 2}, 1, {1, 3}},
        {{1, 4}, 1, {2, 1}},
        {{1, 0}, -1, {0, 3}},
        {{1, 1}, -1, {1, 0}},
    };
    for (const Caso& c : casi) EXPECT_EQ(MuoviAttacco(c.da, 3, 4, c.passo), c.atteso) << c.da.ente << "," << c.da.posizione;
    // Forward steps come round to where they started: 3 entities × 4 steps each.
    PostoAttacco p{0, 1};
    for (int i = 0; i < 12; ++i) p = MuoviAttacco(p, 3, 4, 1);
    EXPECT_EQ(p, (PostoAttacco{0, 1}));
}

TEST(Tasti, PuntiDiSpostaOrigine)
{
    const CQuadrotto box(0, 0, 10, 20);
    struct Caso
    {
        int cifra;
        double x, y;
    };
    const Caso casi[] = {{1, 0, 0}, {2, 0, 10}, {3, 0, 20}, {4, 5, 0}, {5, 5, 10}, {0, 5, 10},
                         {6, 5, 20}, {7, 10, 0}, {8, 10, 10}, {9, 10, 20}};
    for (const Caso& c : casi) {
        double x = -1, y = -1;
        ASSERT_TRUE(PuntoSpostaOrigine(box, c.cifra, &x, &y)) << c.cifra;
        EXPECT_DOUBLE_EQ(x, c.x) << c.cifra;
        EXPECT_DOUBLE_EQ(y, c.y) << c.cifra;
    }
    double x, y;
    EXPECT_FALSE(PuntoSpostaOrigine(CQuadrotto(), 5, &x, &y));
}

// ---------------------------------------------------------------- the keys on a view

#include "AmbienteVista.h"
#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "entities/CSegmento.h"
#include "geometry/Trasformazione.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/ProvaDialoghi.h"

namespace {

struct TastiSullaVista : ::testing::Test
{
    void SetUp() override
    {
        v = a.NuovoDisegno();
        ASSERT_NE(v, nullptr);
        doc = v->GetDocument();
        motore.Vista = v;
        motore.Documento = doc;
        messaggi = ImpostaGestoreMessaggi([this](const RichiestaMessaggio& r) {
            testi.push_back(r.testo);
            return risposta;
        });
    }
    void TearDown() override
    {
        ImpostaGestoreMessaggi(messaggi);
        ServiziDellaVista().spostaOrigine = nullptr;
        ServiziDellaVista().modoModifica = nullptr;
        AzzeraStatoTasti();
    }
    void Premi(int tasto) { PremiTasto(*v, tasto); }

    AmbienteVista a;
    CGestoreComandi motore;
    CVantrelView* v = nullptr;
    CVantrelDoc* doc = nullptr;
    GestoreMessaggi messaggi;
    std::vector<CString> testi;
    int risposta = IDOK;
};

} // namespace

TEST_F(TastiSullaVista, SpostaOrigineSiAnnullaInUnPasso)
{
    // The document operation stands in: every entity moved so the point goes to the origin.
    ServiziDellaVista().spostaOrigine = [](CVantrelDoc& d, double x, double y) {
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            for (INT_PTR j = 0; j < d.livelli[i]->enti.GetSize(); ++j) d.livelli[i]->enti[j]->Evidenzia(true);
        d.AggiornaSelezione(false);
        Trasformazione t;
        InizializzaTrasformazione(&t);
        ImpostaDestinazioneTrasformazione(&t, -x, -y);
        d.TrasformaSelezione(1, t, false, false, false, nullptr, false);
        d.SelezionaEnti(false, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    };
    CEnte* s = new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 20));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(s, 1));
    motore.ImpostaComando(33506);
    // The segment present on the drawing layer.
    auto presente = [&]() -> CEnte* {
        CLivello* l = doc->TrovaLivello(1);
        for (INT_PTR i = 0; i < l->enti.GetSize(); ++i)
            if (!l->enti[i]->Cancellato()) return l->enti[i];
        return nullptr;
    };
    Premi('5');
    ASSERT_NE(presente(), nullptr);
    EXPECT_DOUBLE_EQ(presente()->geometria.x1, -5);
    EXPECT_DOUBLE_EQ(presente()->geometria.y2, 10);
    ASSERT_TRUE(doc->annulla.CanUndo());
    EXPECT_TRUE(v->Annulla(1));
    ASSERT_EQ(presente(), s);
    EXPECT_DOUBLE_EQ(s->geometria.x1, 0);
    EXPECT_DOUBLE_EQ(s->geometria.y2, 20);
    EXPECT_FALSE(doc->annulla.CanUndo());
}

TEST_F(TastiSullaVista, EscConLaCatturaNonFaNulla)
{
    motore.AvviaComando(32910);
    ASSERT_EQ(motore.Comando, 32910);
    v->SetCapture();
    Premi(VK_ESCAPE);
    EXPECT_EQ(motore.Comando, 32910);
    ReleaseCapture();
    Premi(VK_ESCAPE);
    EXPECT_NE(motore.Comando, 32910);
}

TEST_F(TastiSullaVista, MarcatoriFrecceEModiDeiBlocchi)
{
    v->AggiungiMarcatore(CPuntoXYZ(1, 1));
    v->AggiungiMarcatore(CPuntoXYZ(2, 2));
    ASSERT_EQ(doc->livelloVerifiche->enti.GetSize(), 2);
    Premi('R');
    EXPECT_EQ(doc->livelloVerifiche->enti.GetSize(), 0);
    if (doc->livelloAttacchi) {
        EXPECT_TRUE(doc->livelloAttacchi->flag & 0x0800);
    }

    // Arrows move the picture by a third of the visible area.
    const CQuadrotto prima = v->m_Scala.AreaVisibile();
    Premi(VK_LEFT);
    Dipingi(*v);
    const CQuadrotto dopo = v->m_Scala.AreaVisibile();
    EXPECT_NEAR(dopo.xmin, prima.xmin - prima.Larghezza() / 3, 1e-6 * prima.Larghezza());
    EXPECT_NEAR(dopo.ymin, prima.ymin, 1e-6 * prima.Altezza());

    // N goes round its four modes; J flips the block filling.
    CProfiloApplicazione* p = ProfiloApplicazione();
    ASSERT_NE(p, nullptr);
    p->WriteProfileInt("Verifiche", "NomeBlocco", 0);
    const int attesi[] = {1, 2, 3, 0};
    for (int atteso : attesi) {
        Premi('N');
        EXPECT_EQ(static_cast<int>(p->GetProfileInt("Verifiche", "NomeBlocco", -1)), atteso);
    }
    p->WriteProfileInt("Verifiche", "RiempimentoBlocco", 1);
    Premi('J');
    EXPECT_EQ(static_cast<int>(p->GetProfileInt("Verifiche", "RiempimentoBlocco", -1)), 0);
    Premi('J');
    EXPECT_EQ(static_cast<int>(p->GetProfileInt("Verifiche", "RiempimentoBlocco", -1)), 1);
}

TEST_F(TastiSullaVista, SpessoreDelLivelloUnoEAvvisoCaps)
{
    ServiziDellaVista().modoModifica = [] { return 1; };
    CLivello* uno = doc->TrovaLivello(1);
    ASSERT_NE(uno, nullptr);
    uno->spessore = 2;
    motore.ImpostaComando(34017);
    Premi(VK_OEM_MINUS);
    EXPECT_EQ(uno->spessore, 1);
    Premi(VK_SUBTRACT);
    EXPECT_EQ(uno->spessore, 1); // never below 1
    Premi(VK_OEM_PLUS);
    EXPECT_EQ(uno->spessore, 2);
    // Stored for the slab cutting, and the key is not taken back by reading it.
    EXPECT_EQ(static_cast<int>(ProfiloApplicazione()->GetProfileInt("TaglioLastra", "LayerWidth1", -1)), 2);

    // Caps Lock during "Centra" without the option warns.
    motore.ImpostaComando(32915);
    ProfiloApplicazione()->WriteProfileInt("", "TastiComeLarkwheel", 0);
    Premi(VK_CAPITAL);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_NE(testi[0].Find("CAPS LOCK"), -1);
}

// ---------------------------------------------------------------- the right button

#include "blocks/CBlocco.h"
#include "platform/ui/CMenu.h"

TEST_F(TastiSullaVista, MenuDelTastoDestro)
{
    // The menu shown: whether "Esplode" was enabled; nothing is chosen.
    int mostrati = 0;
    bool esplode = false;
    ImpostaGestoreMenuContestuali([&](HMENU menu, HWND) -> UINT {
        ++mostrati;
        esplode = (::GetMenuState(menu, 33321, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
        return 0;
    });
    motore.ImpostaComando(32886);
    CEnte* s = new CSegmento(CPuntoXYZ(-200, 100), CPuntoXYZ(-100, 100));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(s, 1));
    CEnte* altro = new CSegmento(CPuntoXYZ(-200, -100), CPuntoXYZ(-100, -100));
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(altro, 1));
    auto* b = new CBlocco("Blocco", 0, 0);
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(150, 100), CPuntoXYZ(250, 100)));
    b->Ricalcola();
    ASSERT_TRUE(doc->AggiungiEnteAlLivello(b, 1));
    auto clic = [&](double x, double y, UINT flags = 0) {
        int sx, sy;
        v->m_Scala.MondoASchermoIntero(x, y, &sx, &sy);
        ClicMouse(*v, CPoint(sx, sy), MK_RBUTTON | flags);
    };
    altro->Evidenzia(true);
    doc->AggiornaSelezione(false);
    // On a segment: it alone becomes selected, "Esplode" greyed.
    clic(-150, 100);
    EXPECT_EQ(mostrati, 1);
    EXPECT_FALSE(esplode);
    EXPECT_TRUE(s->Evidenziato());
    EXPECT_FALSE(altro->Evidenziato());
    EXPECT_EQ(doc->contaSelezionati, 1);
    // On a selected entity the selection stays.
    altro->Evidenzia(true);
    doc->AggiornaSelezione(false);
    clic(-150, 100);
    EXPECT_TRUE(altro->Evidenziato());
    // On a block, "Esplode" enabled.
    clic(200, 100);
    EXPECT_EQ(mostrati, 3);
    EXPECT_TRUE(esplode);
    EXPECT_TRUE(b->Evidenziato());
    // After a pan drag with the right button nothing happens.
    int sx, sy;
    v->m_Scala.MondoASchermoIntero(-150, 100, &sx, &sy);
    TrascinaMouse(*v, CPoint(sx, sy), CPoint(sx + 20, sy + 20), MK_RBUTTON | MK_SHIFT, 2);
    EXPECT_EQ(mostrati, 3);
    // Far from everything: the engine's right click, no menu.
    clic(-400, -300);
    EXPECT_EQ(mostrati, 3);
    ImpostaGestoreMenuContestuali(nullptr);
}

TEST(Cursori, TabellaDeiCursori)
{
    struct Caso
    {
        StatoCursore stato;
        int atteso;
    };
    auto S = [](int comando, bool punto = false, int aggancio = 0, int automatico = 0, bool intersezione = false,
                bool immagine = false) { return StatoCursore{comando, punto, aggancio, automatico, intersezione, immagine}; };
    const Caso casi[] = {
        {S(0), CURSORE_FRECCIA},
        {S(32840), 150},
        {S(32841), 151},
        {S(32843), 152},
        {S(32846), 155},
        {S(32886, true, 32825), 177},
        {S(32888), 177},
        {S(33945, false, 0, 0, false, true), 688},
        {S(33946), CURSORE_FRECCIA},
        {S(32857, true, 32825), 682},
        {S(32857, true, 32826), 683},
        {S(32857, true, 32827), 684},
        {S(32857, true, 32828), 166},
        {S(32857, true, 32828, 0, true), 167},
        {S(32857, true, 32829), 685},
        {S(32857, true, 32830, 32830), 686},
        {S(32857, true, 32830, 32826), 683},
        {S(32857, true, 32830, 687), 687},
        {S(32857, true, 32824), CURSORE_FRECCIA},
        {S(32873), CURSORE_MANO},
        {S(33793), CURSORE_MANO},
        {S(32873, true, 32825), 682},
        {S(32910), CURSORE_FRECCIA},
    };
    for (const Caso& c : casi) EXPECT_EQ(CursoreDelComando(c.stato), c.atteso) << c.stato.comando << " " << c.stato.aggancio;
}

TEST_F(TastiSullaVista, ManoLiberaEAree)
{
    doc->livelli.Add(new CLivello(99, "Aree", RGB(0, 0, 255), 1, 0, LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE | LIVELLO_MODIFICABILE));
    doc->livelloCorrente = doc->TrovaLivello(1);
    auto conta = [&](int numero) {
        CLivello* l = doc->TrovaLivello(numero);
        return l ? static_cast<int>(l->enti.GetSize()) : -1;
    };
    auto trascina = [&](std::initializer_list<CPoint> punti) {
        auto it = punti.begin();
        v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(it->x, it->y));
        for (++it; it != punti.end(); ++it) v->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(it->x, it->y));
        ReleaseCapture();
    };
    motore.ImpostaComando(32873);
    const int primi = conta(1);
    // A one-pixel move adds nothing; two moves of ten pixels add two segments to the current layer.
    trascina({CPoint(100, 100), CPoint(101, 100), CPoint(110, 100), CPoint(120, 105)});
    EXPECT_EQ(conta(1), primi + 2);
    EXPECT_EQ(motore.ListaTrascinamento.GetSize(), 2);
    motore.SvuotaTrascinamento();
    // "Aree" draws on layer 99 whatever the current layer; Solo X keeps the segments horizontal.
    motore.ImpostaComando(33793);
    motore.SoloX = true;
    trascina({CPoint(50, 50), CPoint(60, 70), CPoint(80, 40)});
    motore.SoloX = false;
    ASSERT_EQ(conta(99), 2);
    CLivello* aree = doc->TrovaLivello(99);
    for (INT_PTR i = 0; i < aree->enti.GetSize(); ++i)
        EXPECT_DOUBLE_EQ(aree->enti[i]->geometria.y1, aree->enti[i]->geometria.y2);
    EXPECT_EQ(conta(1), primi + 2);
    motore.SvuotaTrascinamento();
    // The user's drag: four steps of ten pixels, four segments; the release lets the mouse go.
    motore.ImpostaComando(32873);
    TrascinaMouse(*v, CPoint(100, 200), CPoint(140, 200), MK_LBUTTON, 4);
    EXPECT_EQ(conta(1), primi + 6);
    EXPECT_EQ(GetCapture(), nullptr);
    motore.SvuotaTrascinamento();
}

TEST_F(TastiSullaVista, BackspaceAnnullaGliAttacchiSenzaToccareIlComando)
{
    // A stand-in for "Annulla" of the lead-ins: it acts at once and leaves the running command.
    int annullati = 0;
    ComportamentoComando c;
    c.avvia = [&annullati](CGestoreComandi&) { ++annullati; };
    c.immediato = true;
    RegistraComando(33729, c);
    motore.AvviaComando(32910);
    ASSERT_EQ(motore.Comando, 32910);
    Premi(VK_BACK);
    Premi(VK_BACK);
    EXPECT_EQ(annullati, 2);
    EXPECT_EQ(motore.Comando, 32910);
    TogliComando(33729);
}

TEST_F(TastiSullaVista, IlDoppioClicChiudeIComandiAPiuPunti)
{
    // A stand-in for the polylines, curves and polygons that collect points until a double click:
    // the double click reaches their release action as "not released", the releases as released.
    std::vector<bool> rilasci;
    ComportamentoComando c;
    c.avvia = [](CGestoreComandi& g) {
        for (int i = 0; i < 10; ++i) g.AggiungiPasso(PASSO_PUNTO);
    };
    c.rilascio = [&rilasci](CGestoreComandi&, CVistaComandi*, CPuntoXYZ, bool, bool rilasciato) {
        rilasci.push_back(rilasciato);
    };
    RegistraComando(33788, c);
    motore.AvviaComando(33788);
    ASSERT_EQ(motore.Comando, 33788);
    const LPARAM punto = MAKELPARAM(120, 110);
    v->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, punto);
    v->SendMessage(WM_LBUTTONUP, 0, punto);
    v->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, punto);
    v->SendMessage(WM_LBUTTONUP, 0, punto);
    EXPECT_EQ(rilasci, (std::vector<bool>{true, false, true}));
    TogliComando(33788);
}

#include "integration/ServiziSistema.h"
#include "platform/ui/Cursori.h"

// The view answers the platform's cursor question with the cursor of the current command, drawn
// among the program's resources (a missing picture would fall back to the arrow).
TEST_F(TastiSullaVista, LaVistaMostraIlCursoreDelComando)
{
    const HCURSOR freccia = LoadCursor(nullptr, IDC_ARROW);
    struct Caso
    {
        int comando;
        int aggancio;   // with a snapped-point step
        int risorsa;    // 0: the arrow, -1: the hand
    };
    const Caso casi[] = {
        {0, 0, 0},          {32840, 0, 150},     {32841, 0, 151},     {32843, 0, 152},     {32846, 0, 155},
        {32886, 0, 177},    {32873, 0, -1},      {32910, 0, 0},       {32857, 32825, 682}, {32857, 32826, 683},
        {32857, 32827, 684}, {32857, 32828, 166}, {32857, 32829, 685}, {32857, 32830, 686},
    };
    for (const Caso& c : casi) {
        motore.ImpostaComando(c.comando);
        motore.BasePunto = c.aggancio;
        if (c.aggancio) motore.AggiungiPasso(PASSO_PUNTO);
        SetCursor(nullptr);
        EXPECT_TRUE(v->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(v->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        HCURSOR atteso = c.risorsa == 0    ? freccia
                         : c.risorsa == -1 ? LoadCursor(nullptr, IDC_HAND)
                                           : LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(c.risorsa));
        ASSERT_NE(atteso, nullptr) << c.risorsa;
        if (c.risorsa > 0) {
            EXPECT_NE(atteso, freccia) << c.risorsa;
        }
        EXPECT_EQ(GetCursor(), atteso) << c.comando << " " << c.aggancio;
    }
    // The intersection's open state and automatic snapping's own mark.
    for (int id : {167, 687, 688})
        EXPECT_NE(CaricaCursore(static_cast<UINT>(id)), freccia) << id;
}

// Pan and zoom drags show their own cursors while the mouse moves.
TEST_F(TastiSullaVista, TrascinamentiMostranoIlLoroCursore)
{
    const struct
    {
        UINT tasti;
        int dy;
        UINT risorsa;
    } casi[] = {
        {MK_RBUTTON | MK_SHIFT, 30, 680},
        {MK_RBUTTON | MK_CONTROL, -30, 150},
        {MK_RBUTTON | MK_CONTROL, 30, 151},
    };
    for (const auto& c : casi) {
        v->SendMessage(WM_RBUTTONDOWN, c.tasti, MAKELPARAM(200, 150));
        SetCursor(nullptr);
        v->SendMessage(WM_MOUSEMOVE, c.tasti, MAKELPARAM(200, 150 + c.dy));
        EXPECT_EQ(GetCursor(), CaricaCursore(c.risorsa)) << c.risorsa;
        EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << c.risorsa;
    }
}
