// Property sheets: the order of OK, Apply and Cancel over the pages, refusals, and the wizard buttons.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QToolButton>

#include "platform/ui/CPropertySheet.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ScriptProva.h"

namespace {

std::vector<CString> g_registro;

class CPaginaProva : public CPropertyPage
{
public:
    CPaginaProva(UINT id, const char* nome) : CPropertyPage(id), m_nome(nome) {}
    CString m_nome;
    int m_valore = 5;
    LRESULT m_prossima = 0;
    DWORD m_pulsanti = PSWIZB_BACK | PSWIZB_NEXT;

    void Scrivi(const char* cosa) { g_registro.push_back(m_nome + ":" + cosa); }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (IdModello() == IDD_PAGINA3) return;
        DDX_Text(pDX, 1001, m_valore);
        DDV_MinMaxInt(pDX, m_valore, 0, 10);
    }
    BOOL OnInitDialog() override
    {
        Scrivi("init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        Scrivi("setactive");
        if (Foglio()->IsWizard()) Foglio()->SetWizardButtons(m_pulsanti);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        Scrivi("killactive");
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        Scrivi("apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { Scrivi("reset"); }
    LRESULT OnWizardNext() override
    {
        Scrivi("next");
        return m_prossima;
    }
    LRESULT OnWizardBack() override
    {
        Scrivi("back");
        return 0;
    }
    BOOL OnWizardFinish() override
    {
        Scrivi("finish");
        return TRUE;
    }
};

class Fogli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CaricaScriptProva();
        g_registro.clear();
    }
    DialoghiRegistrati dialoghi;
    MessaggiRegistrati messaggi;
};

bool Abilitato(CWnd& f, int id) { return f.GetDlgItem(id) && f.GetDlgItem(id)->IsWindowEnabled(); }
bool Visibile(CWnd& f, int id) { return f.GetDlgItem(id) && f.GetDlgItem(id)->IsWindowVisible(); }

} // namespace

TEST_F(Fogli, ApplicaOkEAnnullaNellOrdine)
{
    CPaginaProva p1(IDD_PAGINA1, "A"), p2(IDD_PAGINA2, "B");
    CPropertySheet foglio("Parametri");
    foglio.AddPage(&p1);
    foglio.AddPage(&p2);
    dialoghi.RegistraProssimo([&](CWnd& w) {
        auto& f = static_cast<CPropertySheet&>(w);
        EXPECT_EQ(f.GetPageCount(), 2);
        EXPECT_EQ(f.GetActivePage(), &p1);
        EXPECT_EQ(f.GetTabControl()->GetItemCount(), 2);
        EXPECT_FALSE(Abilitato(f, ID_APPLY_NOW));
        p1.SetModified();
        EXPECT_TRUE(Abilitato(f, ID_APPLY_NOW));
        EXPECT_TRUE(f.SetActivePage(1));
        EXPECT_EQ(f.GetActiveIndex(), 1);
        g_registro.clear();
        CliccaControllo(f, ID_APPLY_NOW);
        EXPECT_FALSE(Abilitato(f, ID_APPLY_NOW));
        EXPECT_EQ(g_registro, (std::vector<CString>{"B:killactive", "A:apply", "B:apply"}));
        g_registro.clear();
        // A refused value keeps the page and the sheet.
        ImpostaTestoControllo(p2, 1001, "11");
        CliccaControllo(f, IDOK);
        EXPECT_FALSE(f.Terminato());
        EXPECT_EQ(g_registro, std::vector<CString>{"B:killactive"});
        ImpostaTestoControllo(p2, 1001, "9");
        g_registro.clear();
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(foglio.DoModal(), IDOK);
    EXPECT_EQ(g_registro, (std::vector<CString>{"B:killactive", "A:apply", "B:apply"}));
    EXPECT_EQ(p2.m_valore, 9);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Please enter an integer between 0 and 10.");

    // Cancel resets the pages that were made, and only those.
    g_registro.clear();
    dialoghi.RegistraProssimo([](CWnd& f) { CliccaControllo(f, IDCANCEL); });
    EXPECT_EQ(foglio.DoModal(), IDCANCEL);
    EXPECT_EQ(g_registro, (std::vector<CString>{"A:init", "A:setactive", "A:reset"}));
}

// The user's click on a tab shows its page; a value the page shown refuses keeps that page and
// its tab, with the refusal's message (a click on a tab changed the tab alone, never the page).
TEST_F(Fogli, IlClicSuUnaSchedaCambiaPaginaSeIValoriReggono)
{
    CPaginaProva p1(IDD_PAGINA1, "A"), p2(IDD_PAGINA2, "B");
    CPropertySheet foglio("Parametri");
    foglio.AddPage(&p1);
    foglio.AddPage(&p2);
    dialoghi.RegistraProssimo([&](CWnd& w) {
        auto& f = static_cast<CPropertySheet&>(w);
        CTabCtrl* schede = f.GetTabControl();
        auto* barra = qobject_cast<QTabBar*>(schede->Widget());
        ASSERT_NE(barra, nullptr);
        const auto clic = [&](int scheda) { ClicMouse(*schede, CPoint(barra->tabRect(scheda).center().x(), barra->tabRect(scheda).center().y())); };
        const struct
        {
            const char* valore; // typed in the page shown
            int scheda;         // the tab clicked
            int attesa;         // the page shown after
            size_t messaggi;
        } passi[] = {{"11", 1, 0, 1}, {"7", 1, 1, 1}, {"3", 0, 0, 1}};
        for (const auto& passo : passi) {
            SCOPED_TRACE(passo.valore);
            CPropertyPage* prima = f.GetActivePage();
            ImpostaTestoControllo(*prima, 1001, passo.valore);
            clic(passo.scheda);
            EXPECT_EQ(f.GetActiveIndex(), passo.attesa);
            EXPECT_EQ(schede->GetCurSel(), passo.attesa);
            EXPECT_EQ(barra->currentIndex(), passo.attesa);
            EXPECT_TRUE(f.GetPage(passo.attesa)->IsWindowVisible());
            EXPECT_EQ(messaggi.Testi().size(), passo.messaggi);
        }
        EXPECT_FALSE(p2.IsWindowVisible());
        CliccaControllo(f, IDOK);
    });
    EXPECT_EQ(foglio.DoModal(), IDOK);
    EXPECT_EQ(p1.m_valore, 7);
    EXPECT_EQ(p2.m_valore, 3);
    ASSERT_FALSE(messaggi.Testi().empty());
    EXPECT_EQ(messaggi.Testi()[0], "Please enter an integer between 0 and 10.");
}

TEST_F(Fogli, PulsantiDellaProceduraGuidata)
{
    CPaginaProva p1(IDD_PAGINA1, "A"), p2(IDD_PAGINA2, "B"), p3(IDD_PAGINA3, "C");
    p1.m_pulsanti = PSWIZB_NEXT;
    p3.m_pulsanti = PSWIZB_BACK | PSWIZB_FINISH;
    p1.m_prossima = IDD_PAGINA3; // skips the second page
    CPropertySheet foglio("Procedura");
    foglio.AddPage(&p1);
    foglio.AddPage(&p2);
    foglio.AddPage(&p3);
    foglio.SetWizardMode();
    dialoghi.RegistraProssimo([&](CWnd& w) {
        auto& f = static_cast<CPropertySheet&>(w);
        EXPECT_EQ(f.GetTabControl(), nullptr);
        EXPECT_FALSE(Abilitato(f, ID_WIZBACK));
        EXPECT_TRUE(Visibile(f, ID_WIZNEXT));
        EXPECT_TRUE(Abilitato(f, ID_WIZNEXT));
        EXPECT_FALSE(Visibile(f, ID_WIZFINISH));
        g_registro.clear();
        CliccaControllo(f, ID_WIZNEXT);
        EXPECT_EQ(f.GetActivePage(), &p3);
        EXPECT_EQ(g_registro, (std::vector<CString>{"A:killactive", "A:next", "C:init", "C:setactive"}));
        EXPECT_TRUE(Abilitato(f, ID_WIZBACK));
        EXPECT_FALSE(Visibile(f, ID_WIZNEXT));
        EXPECT_TRUE(Visibile(f, ID_WIZFINISH));
        EXPECT_TRUE(Abilitato(f, ID_WIZFINISH));
        f.SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        EXPECT_TRUE(Visibile(f, ID_WIZFINISH));
        EXPECT_FALSE(Abilitato(f, ID_WIZFINISH));
        CliccaControllo(f, ID_WIZBACK);
        EXPECT_EQ(f.GetActivePage(), &p2);
        EXPECT_TRUE(Visibile(f, ID_WIZNEXT));
        f.SetActivePage(&p3);
        g_registro.clear();
        EXPECT_TRUE(PremiTasto(*p3.GetDlgItem(1010), VK_RETURN));
    });
    EXPECT_EQ(foglio.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(g_registro, std::vector<CString>{"C:finish"});
}

TEST_F(Fogli, UnFoglioApertoDaUnDialogoPrendeInput)
{
    // The owner takes no input while the sheet runs; the sheet and its buttons do (a sheet opened
    // from the main window took no click at all, not even Cancel).
    CDialog esterno(IDD_PROVA);
    dialoghi.Registra(IDD_PROVA, [&](CWnd& e) {
        CPaginaProva p1(IDD_PAGINA1, "A");
        CPropertySheet foglio("Parametri", &e);
        foglio.AddPage(&p1);
        dialoghi.RegistraProssimo([&](CWnd& f) {
            EXPECT_FALSE(e.IsWindowEnabled());
            EXPECT_TRUE(f.Widget()->isEnabled());
            ASSERT_NE(f.GetDlgItem(IDCANCEL), nullptr);
            EXPECT_TRUE(f.GetDlgItem(IDCANCEL)->Widget()->isEnabled());
            CliccaControllo(f, IDCANCEL);
        });
        EXPECT_EQ(foglio.DoModal(), IDCANCEL);
        EXPECT_TRUE(e.IsWindowEnabled());
        static_cast<CDialog&>(e).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(esterno.DoModal(), IDCANCEL);
}

// More tabs than the sheet is wide: every text whole, the arrows only as high as the row and the
// pane framed under it (a picture in the build folder).
TEST_F(Fogli, SchedeCheNonStannoInUnaRiga)
{
    std::vector<std::unique_ptr<CPaginaProva>> pagine;
    CPropertySheet foglio("Opzioni");
    for (const char* titolo : {"Generali", "Tolleranze", "Sfondo", "Salvataggio", "Colori e Livelli", "Griglia",
                               "Geometria", "Quote", "Stampa"}) {
        pagine.push_back(std::make_unique<CPaginaProva>(IDD_PAGINA1, titolo));
        pagine.back()->m_strCaption = titolo;
        foglio.AddPage(pagine.back().get());
    }
    dialoghi.RegistraProssimo([&](CWnd& w) {
        auto& f = static_cast<CPropertySheet&>(w);
        auto* barra = qobject_cast<QTabBar*>(f.GetTabControl()->Widget());
        ASSERT_NE(barra, nullptr);
        EXPECT_EQ(barra->count(), 9);
        EXPECT_EQ(barra->elideMode(), Qt::ElideNone);
        const int riga = barra->tabRect(0).height();
        EXPECT_GT(barra->height(), 3 * riga);
        int frecce = 0;
        for (QToolButton* b : barra->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!b->isVisible()) continue;
            ++frecce;
            EXPECT_LE(b->geometry().bottom(), riga) << b->geometry().height();
        }
        EXPECT_EQ(frecce, 2); // the tabs do not fit: the arrows are there
        for (int i = 0; i < barra->count(); ++i)
            EXPECT_GE(barra->tabRect(i).width(), barra->fontMetrics().horizontalAdvance(barra->tabText(i))) << i;
        f.Widget()->grab().save(VANTREL_CARTELLA_BUILD "/foglio_molte_schede.png");
        CliccaControllo(f, IDCANCEL);
    });
    EXPECT_EQ(foglio.DoModal(), IDCANCEL);
}

// A sheet is centred over its owner with its whole frame on the screen's free area, also when the
// owner lies partly off the screen (the sheet's title bar above the screen could not be dragged).
TEST_F(Fogli, FoglioCentratoSulProprietarioEDentroLoSchermo)
{
    const CRect area(0, 0, 1600, 1200);
    const FornitoreSchermi prima = ImpostaFornitoreSchermi([area] { return std::vector<CRect>{area}; });
    ModelloDialogo m;
    m.stile = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_ABSALIGN;
    m.cx = 500;
    m.cy = 350;
    const struct Caso {
        int x, y;      // the owner's corner (pixels)
        bool centrato; // the owner lies wholly on the screen
    } casi[] = {{200, 150, true}, {-700, -500, false}, {1400, 1100, false}};
    for (const Caso& c : casi) {
        CDialog proprietario;
        ASSERT_TRUE(proprietario.CreateIndirect(m));
        // The owner goes where the case puts it, on the screen or not.
        proprietario.Widget()->move(c.x, c.y);
        // Shown, it tells the frame the window manager puts round the sheet not shown yet.
        proprietario.ShowWindow(SW_SHOWNA);
        CRect rp;
        proprietario.GetWindowRect(&rp);
        for (const bool modale : {false, true}) {
            CPaginaProva p1(IDD_PAGINA1, "A");
            CPropertySheet foglio("Parametri", &proprietario);
            foglio.AddPage(&p1);
            CRect rf;
            const auto controlla = [&](CWnd& f) {
                f.GetWindowRect(&rf);
                EXPECT_GE(rf.left, area.left) << c.x << (modale ? " modal" : "");
                EXPECT_GE(rf.top, area.top) << c.x;
                EXPECT_LE(rf.right, area.right) << c.x;
                EXPECT_LE(rf.bottom, area.bottom) << c.x;
                if (c.centrato) {
                    EXPECT_NEAR(rf.CenterPoint().x, rp.CenterPoint().x, 8) << c.x;
                    EXPECT_NEAR(rf.CenterPoint().y, rp.CenterPoint().y, 30) << c.x;
                }
            };
            if (modale) {
                dialoghi.RegistraProssimo([&](CWnd& f) {
                    controlla(f);
                    CliccaControllo(f, IDCANCEL);
                });
                EXPECT_EQ(foglio.DoModal(), IDCANCEL);
            } else {
                ASSERT_TRUE(foglio.Create(&proprietario));
                controlla(foglio);
                EXPECT_TRUE(foglio.DestroyWindow());
            }
        }
        EXPECT_TRUE(proprietario.DestroyWindow());
    }
    ImpostaFornitoreSchermi(prima);
}
