// The tabbed bar's logic: families, registry, heights, reset, configuration and the tabs' memory.
#include <gtest/gtest.h>

#include <set>

#include "app/bars/ModelloSchede.h"
#include "platform/registry/Registry.h"
#include "platform/ui/CWinApp.h"

namespace {

class Schede : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.SetRegistryKey("Prove");
        // Each test starts from an empty section.
        HKEY chiave = app.GetAppRegistryKey();
        if (chiave) {
            RegDeleteTree(chiave, modello.Sezione());
            RegCloseKey(chiave);
        }
    }
    // Registers the families of a mode as the bar does, five buttons each.
    void Registra(int modo)
    {
        modello.LeggiImpostazioni();
        for (const FamigliaScheda& f : FamiglieDelModo(modo)) ASSERT_TRUE(modello.AggiungiScheda(f, 5));
    }
    int Profilo(const CString& sezione, const char* voce) { return static_cast<int>(app.GetProfileInt(sezione, voce, -99)); }

    CWinApp app{"ProvaSchede"};
    ModelloSchede modello{711};
};

std::vector<UINT> Piccole(const std::vector<FamigliaScheda>& f)
{
    std::vector<UINT> ids;
    for (const FamigliaScheda& x : f) ids.push_back(x.piccola);
    return ids;
}

} // namespace

TEST_F(Schede, AnEmptySectionShowsEighteenTabsWithTheDefaults)
{
    EXPECT_EQ(modello.Sezione(), CString("TabToolbar-711"));
    Registra(0);
    EXPECT_EQ(modello.Schede().size(), 18u);
    EXPECT_EQ(modello.voci[16].famiglia.piccola, 1034u); // "Pazza", then the slab bar
    EXPECT_EQ(modello.voci.back().famiglia.piccola, 911u);
    EXPECT_EQ(modello.voci.back().famiglia.grande, 918u);
    EXPECT_EQ(modello.voci.back().famiglia.didascalia, 62953u);
    EXPECT_EQ(modello.voci[14].famiglia.didascalia, 62738u); // "Campiture"
    EXPECT_EQ(modello.impostazioni, ImpostazioniSchede{});
    EXPECT_EQ(modello.corrente, 0);
    for (const VoceScheda& v : modello.voci) EXPECT_EQ(v.pulsanti, std::vector<bool>(5, true));
}

TEST_F(Schede, FamiliesOfTheFullEditModes)
{
    EXPECT_EQ(Piccole(FamiglieDelModo(1)), (std::vector<UINT>{1049, 1034}));
    EXPECT_EQ(Piccole(FamiglieDelModo(2)),
              (std::vector<UINT>{133, 184, 135, 214, 218, 511, 180, 131, 211, 170, 205, 1052, 1034}));
    EXPECT_EQ(FamiglieDelModo(1)[0].didascalia, 62949u);
    EXPECT_EQ(FamiglieDelModo(2)[11].immagine, 27);
    EXPECT_EQ(FamiglieDelModo(0).size(), 18u);
}

TEST_F(Schede, HeightsByIconsRowsAndLook)
{
    struct Caso
    {
        int grandi, pulsanti, righe, altezza;
    };
    const Caso casi[] = {{1, 1, 1, 65}, {0, 1, 1, 51}, {0, 1, 2, 54 + 27 - 3}, {0, 0, 2, 54 + 21},
                         {1, 0, 1, 68}, {1, 1, 3, 68 + 54 - 3}, {0, 0, 1, 54}};
    for (const Caso& c : casi) {
        modello.impostazioni.LargeIcon = c.grandi;
        modello.impostazioni.Buttons = c.pulsanti;
        EXPECT_EQ(modello.AltezzaPreferita(), c.grandi ? 68 : 54);
        EXPECT_EQ(modello.AltezzaConRighe(c.righe), c.altezza) << c.grandi << c.pulsanti << c.righe;
    }
}

TEST_F(Schede, RegistryFlagsCountOnlyWhenOne)
{
    app.WriteProfileInt(modello.Sezione(), "TabToolbar133", 0);
    app.WriteProfileInt(modello.Sezione(), "TabToolbar184", 2);
    app.WriteProfileInt(modello.Sezione(), "LargeIcon", 2);
    app.WriteProfileInt("TabToolbar-711\\TabToolbar135-Buttons", "Button3", 0);
    app.WriteProfileInt(modello.Sezione(), "ShowText", 2);
    Registra(0);
    EXPECT_FALSE(modello.voci[0].visibile);
    EXPECT_FALSE(modello.voci[1].visibile);
    EXPECT_TRUE(modello.voci[2].visibile);
    EXPECT_EQ(modello.voci[2].pulsanti, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(modello.impostazioni.LargeIcon, 0);
    EXPECT_EQ(modello.impostazioni.ShowText, 2); // the other settings: on when not 0
    EXPECT_EQ(modello.Schede().size(), 16u);
}

TEST_F(Schede, AHundredFamiliesAtMost)
{
    for (int i = 0; i < ModelloSchede::kMassimoVoci; ++i)
        ASSERT_TRUE(modello.AggiungiScheda(FamigliaScheda{static_cast<UINT>(2000 + i), static_cast<UINT>(3000 + i), 1, 0, 0}, 40 + i));
    EXPECT_FALSE(modello.AggiungiScheda(FamigliaScheda{9000, 9001, 1, 0, 0}, 3));
    EXPECT_EQ(modello.voci.size(), 100u);
    // More than fifty buttons keep a flag each.
    EXPECT_EQ(modello.voci.back().pulsanti.size(), 139u);
}

TEST_F(Schede, ConfigurationRefusesNoFamilyAndWritesWhatItTakes)
{
    Registra(0);
    std::vector<VoceScheda> nessuna = modello.voci;
    for (VoceScheda& v : nessuna) v.visibile = false;
    ImpostazioniSchede scelte;
    scelte.LargeIcon = 0;
    EXPECT_FALSE(modello.Applica(nessuna, scelte));
    EXPECT_EQ(modello.Schede().size(), 18u);
    EXPECT_EQ(Profilo(modello.Sezione(), "LargeIcon"), -99);

    std::vector<VoceScheda> alcune = modello.voci;
    alcune[0].visibile = false;
    alcune[2].pulsanti[1] = false;
    scelte.Wipe = 0;
    ASSERT_TRUE(modello.Applica(alcune, scelte));
    EXPECT_EQ(modello.Schede().size(), 17u);
    EXPECT_EQ(Profilo(modello.Sezione(), "TabToolbar133"), 0);
    EXPECT_EQ(Profilo(modello.Sezione(), "TabToolbar184"), 1);
    EXPECT_EQ(Profilo("TabToolbar-711\\TabToolbar135-Buttons", "Button1"), 0);
    EXPECT_EQ(Profilo("TabToolbar-711\\TabToolbar135-Buttons", "Button0"), 1);
    EXPECT_EQ(Profilo(modello.Sezione(), "LargeIcon"), 0);
    EXPECT_EQ(Profilo(modello.Sezione(), "Wipe"), 0);

    // A second registration reads back what was written.
    ModelloSchede riletto{711};
    riletto.LeggiImpostazioni();
    for (const FamigliaScheda& f : FamiglieDelModo(0)) riletto.AggiungiScheda(f, 5);
    EXPECT_EQ(riletto.Schede().size(), 17u);
    EXPECT_EQ(riletto.impostazioni, scelte);

    // Reset: the defaults, written without the dialog.
    modello.Ripristina();
    EXPECT_EQ(modello.Schede().size(), 18u);
    EXPECT_EQ(modello.impostazioni, ImpostazioniSchede{});
    EXPECT_EQ(Profilo(modello.Sezione(), "TabToolbar133"), 1);
    EXPECT_EQ(Profilo("TabToolbar-711\\TabToolbar135-Buttons", "Button1"), 1);
    EXPECT_EQ(Profilo(modello.Sezione(), "LargeIcon"), 1);
    EXPECT_EQ(Profilo(modello.Sezione(), "Wipe"), 1);
    EXPECT_EQ(Profilo(modello.Sezione(), "DefaultButton"), 0);
}

TEST_F(Schede, ATabRemembersTheLastCommandUsedInIt)
{
    Registra(0);
    modello.impostazioni.DefaultButton = 1;
    // The buttons of the "Linee" (item 0) and "Archi" (item 1) bars.
    const std::set<UINT> linee = {32857, 32858, 32859}, archi = {32919, 32920, 32921};
    auto pulsanteDi = [&](int voce, UINT c) {
        return voce == 0 ? linee.count(c) != 0 : voce == 1 ? archi.count(c) != 0 : false;
    };
    modello.corrente = 1;
    // Drawing with an arc command of "Archi", then "Linee": its default starts.
    EXPECT_EQ(modello.CambiaScheda(0, 32920, pulsanteDi), 32857u);
    // Back to "Archi": the arc command used last, not 32919.
    EXPECT_EQ(modello.CambiaScheda(1, 32857, pulsanteDi), 32920u);
    // A command of the new tab already running is not started again.
    EXPECT_EQ(modello.CambiaScheda(0, 32858, pulsanteDi), 0u);
    EXPECT_EQ(modello.voci[1].famiglia.comando, 32920u);
    // Off: nothing remembered, nothing started.
    modello.impostazioni.DefaultButton = 0;
    EXPECT_EQ(modello.CambiaScheda(1, 32859, pulsanteDi), 0u);
    EXPECT_EQ(modello.voci[0].famiglia.comando, 32857u);
}
