/*
 * Checks font enumeration, the combo that lists TrueType families and the list that also marks
 * which styles already have stroke-font files. The list looks in a folder for files named from
 * family, style and extension and keeps the result as a bit set in the item data, which the
 * drawing turns into one icon column per bit. Tests make their own folders of empty files, since
 * just the names matter. The DejaVu Sans and DejaVu Serif families have to be installed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>

#include "Finestre.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/EnumerazioneFont.h"
#include "platform/gdi/GdiApi.h"
#include "support/Messaggi.h"
#include "ui/controls/ComboFont.h"
#include "ui/controls/ListaFont.h"

namespace {

// The string flags make the controls keep the family names although they are owner-drawn, which
// the lookups by name rely on.
constexpr DWORD kStileCombo = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr DWORD kStileLista = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;

// A fresh folder of stroke-font files inside the test's folder.
CString CartellaFont(const char* nome, std::initializer_list<const char*> file)
{
    const QString cartella = InQString(CartellaTest()) + "/" + nome;
    // Removes files left by an earlier run, which would otherwise count as converted styles.
    QDir(cartella).removeRecursively();
    QDir().mkpath(cartella);
    for (const char* f : file) {
        QFile q(cartella + "/" + f);
        // Opening for writing is enough to create the file; it stays empty and is closed when q
        // goes out of scope.
        q.open(QIODevice::WriteOnly);
    }
    return DaQString(cartella) + "/";
}

int Indice(const std::vector<CString>& v, const char* nome)
{
    auto i = std::find_if(v.begin(), v.end(), [&](const CString& s) { return s == nome; });
    return i == v.end() ? -1 : static_cast<int>(i - v.begin());
}

} // namespace

TEST(EnumerazioneFont, FamiglieEFacceTrueType)
{
    const std::vector<CString> famiglie = CComboFont::FamiglieTrueType();
    ASSERT_GE(Indice(famiglie, "DejaVu Sans"), 0);
    ASSERT_GE(Indice(famiglie, "DejaVu Serif"), 0);
    // LF_FACESIZE includes the terminating zero, so a name has at most 31 characters.
    for (const CString& f : famiglie) EXPECT_TRUE(f.GetLength() > 0 && f.GetLength() < LF_FACESIZE) << f.GetString();
    // One family per entry.
    std::vector<CString> ordinate = famiglie;
    std::sort(ordinate.begin(), ordinate.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    EXPECT_EQ(std::adjacent_find(ordinate.begin(), ordinate.end()), ordinate.end());

    // The faces of one family, named in any case; a callback's 0 stops the enumeration.
    struct Conta { int facce = 0; bool pesante = false; bool normale = false; };
    Conta c;
    // Without captures the lambda converts to the plain callback pointer, so its results travel
    // through the LPARAM.
    auto raccogli = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD tipo, LPARAM p) -> int {
        auto* c = reinterpret_cast<Conta*>(p);
        ++c->facce;
        EXPECT_EQ(tipo & TRUETYPE_FONTTYPE, TRUETYPE_FONTTYPE);
        EXPECT_STREQ(lf->lfFaceName, "DejaVu Sans");
        EXPECT_EQ(tm->tmWeight, lf->lfWeight);
        (lf->lfWeight > FW_NORMAL ? c->pesante : c->normale) = true;
        return 1;
    };
    // The enumeration returns the last value of the callback, 1 here; with the callback that
    // answers 0 it ends after one call and returns 0.
    EXPECT_EQ(::EnumFontFamilies(nullptr, "dejavu sans", raccogli, reinterpret_cast<LPARAM>(&c)), 1);
    EXPECT_GE(c.facce, 2);
    EXPECT_TRUE(c.pesante && c.normale);
    int chiamate = 0;
    auto ferma = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM p) -> int { return ++*reinterpret_cast<int*>(p), 0; };
    EXPECT_EQ(::EnumFontFamilies(nullptr, nullptr, ferma, reinterpret_cast<LPARAM>(&chiamate)), 0);
    EXPECT_EQ(chiamate, 1);
    // Neither an unknown family nor a name beyond the face-name limit reaches the callback, so the
    // counter checked at the end stays at 1.
    EXPECT_EQ(::EnumFontFamilies(nullptr, "Nessuna famiglia così", ferma, reinterpret_cast<LPARAM>(&chiamate)), 0);
    EXPECT_EQ(::EnumFontFamilies(nullptr, "Un nome troppo lungo per essere un nome di faccia", ferma,
                                 reinterpret_cast<LPARAM>(&chiamate)), 0);
    EXPECT_EQ(chiamate, 1);
}

TEST(ComboFont, SiRiempieAllaCreazioneEScegliePerNomeSenzaMaiuscole)
{
    FinestraProva f;
    CComboFont c;
    ASSERT_TRUE(c.Create(kStileCombo, CRect(0, 0, 200, 300), &f.cornice, 1001));
    const std::vector<CString> famiglie = CComboFont::FamiglieTrueType();
    ASSERT_EQ(c.GetCount(), static_cast<int>(famiglie.size()));
    // Nothing selected of its own.
    EXPECT_EQ(c.GetCurSel(), -1);
    const int serif = Indice(famiglie, "DejaVu Serif");
    EXPECT_EQ(c.Seleziona("dejavu SERIF"), serif);
    EXPECT_EQ(c.GetCurSel(), serif);
    CString scelto;
    c.GetLBText(c.GetCurSel(), scelto);
    EXPECT_STREQ(scelto, "DejaVu Serif");
    // A name not in the list, or only its beginning, clears the selection.
    for (const char* assente : {"Font che non c'è", "DejaVu", ""}) {
        // A valid selection comes first in each round, so the -1 proves that it was cleared.
        // "DejaVu" begins several family names and would match in a prefix search.
        c.Seleziona("DejaVu Sans");
        EXPECT_EQ(c.Seleziona(assente), -1) << assente;
        EXPECT_EQ(c.GetCurSel(), -1) << assente;
    }
    // Filling again empties first.
    c.Riempi();
    EXPECT_EQ(c.GetCount(), static_cast<int>(famiglie.size()));
}

TEST(ComboFont, VoceSceltaDisabilitataENormale)
{
    // A background of -1 means the DC's own colour: only the selected item brings its own.
    const struct { UINT stato; int sfondo; int testo; } casi[] = {
        {ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {ODS_DISABLED, -1, COLOR_GRAYTEXT},
        {0, -1, COLOR_WINDOWTEXT},
    };
    const COLORREF corrente = RGB(200, 220, 240);
    for (const auto& k : casi) {
        Tela t(200, 16);
        t.dc.SetBkColor(corrente);
        t.dc.SetTextColor(RGB(1, 2, 3));
        CComboFont::DisegnaVoce(&t.dc, t.Voce(ODT_COMBOBOX, 0, k.stato), "DejaVu Sans");
        const COLORREF sfondo = k.sfondo < 0 ? corrente : ColoreSistema(k.sfondo);
        EXPECT_EQ(t.Pixel(199, 0), sfondo) << k.stato;
        // The name is written in the text colour, and the DC's colours are given back.
        int testo = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 200; ++x) testo += t.Pixel(x, y) == ColoreSistema(k.testo) ? 1 : 0;
        EXPECT_GT(testo, 10) << k.stato;
        EXPECT_EQ(t.dc.GetBkColor(), corrente);
        EXPECT_EQ(t.dc.GetTextColor(), RGB(1, 2, 3));
    }
}

TEST(ListaFont, StiliConvertitiDaiFileDellaCartella)
{
    const CString tutti = CartellaFont("tutti", {"Arial.f2d", "Arial Bold.f2d", "Arial Italic.f2d", "Arial Bold Italic.f2d"});
    const CString grassetto = CartellaFont("grassetto", {"Arial Bold.f2d", "Arial Bold.shx", "Arial Italic.F2X"});
    const CString senzaBarra = grassetto.Left(grassetto.GetLength() - 1);
    // The result has one bit per style found, 15 when all four files are there. For "Arial Bold"
    // the file "Arial Bold.f2d" is the normal face and "Arial Bold Italic.f2d" the italic one.
    // Files must match the extension asked for: "Arial Italic.F2X" adds nothing to either search
    // in the second folder.
    const struct { CString cartella; const char* faccia; const char* estensione; DWORD attesi; } casi[] = {
        {tutti, "Arial", ".f2d", 15},
        {tutti, "Arial", ".shx", 0},
        // A family whose name ends like a style finds the longer names.
        {tutti, "Arial Bold", ".f2d", STILE_FONT_NORMALE | STILE_FONT_CORSIVO},
        {grassetto, "Arial", ".f2d", STILE_FONT_GRASSETTO},
        {grassetto, "Arial", ".shx", STILE_FONT_GRASSETTO},
        // The folder without its final separator still finds the files.
        {senzaBarra, "Arial", ".f2d", STILE_FONT_GRASSETTO},
        {grassetto, "Arial", "", 0},
        {grassetto, "", ".f2d", 0},
        {CString(), "Arial", ".f2d", 0},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CListaFont::StiliConvertiti(c.cartella, c.faccia, c.estensione), c.attesi)
            << c.cartella.GetString() << " " << c.faccia << c.estensione;
}

TEST(ListaFont, StiliDisponibiliAllaCreazione)
{
    using F = CListaFont::FaccePresenti;
    // In these rows bold is offered when the second and third values are both true, and bold-only
    // whenever the third is false. The first value changes nothing: italic is offered even where
    // it is false.
    const struct { F facce; bool grassetto; bool soloGrassetto; } casi[] = {
        {{false, false, true}, false, false},
        {{true, true, true}, true, false},
        {{false, true, true}, true, false},
        {{false, true, false}, false, true},
        {{true, false, false}, false, true},
    };
    for (const auto& c : casi) {
        const auto s = CListaFont::StiliAllaCreazione(c.facce);
        EXPECT_TRUE(s.corsivo);
        EXPECT_FALSE(s.riservato);
        EXPECT_EQ(s.grassetto, c.grassetto);
        EXPECT_EQ(s.soloGrassetto, c.soloGrassetto);
    }
}

TEST(ListaFont, SegnaIFileConvertitiETieneLaScelta)
{
    FinestraProva f;
    CListaFont l;
    // Extension and folder come before Create, because the list fills and looks for the files
    // while it is being created.
    l.ImpostaEstensione(".f2d");
    const CString cartella = CartellaFont("lista", {"DejaVu Sans Bold.f2d", "DejaVu Serif.f2d", "DejaVu Serif Italic.f2d"});
    l.ImpostaCartellaFont(cartella);
    ASSERT_TRUE(l.Create(kStileLista, CRect(0, 0, 200, 300), &f.cornice, 1002));
    const std::vector<CString> famiglie = CComboFont::FamiglieTrueType();
    ASSERT_EQ(l.GetCount(), static_cast<int>(famiglie.size()));
    EXPECT_EQ(l.GetCurSel(), 0);
    const int sans = l.FindStringExact(-1, "DejaVu Sans");
    const int serif = l.FindStringExact(-1, "DejaVu Serif");
    ASSERT_GE(sans, 0);
    ASSERT_GE(serif, 0);
    EXPECT_EQ(l.GetItemData(sans), STILE_FONT_GRASSETTO);
    EXPECT_EQ(l.GetItemData(serif), STILE_FONT_NORMALE | STILE_FONT_CORSIVO);
    // The files of "DejaVu Sans" and "DejaVu Serif" share only the beginning of this name, so they
    // must not mark it.
    EXPECT_EQ(l.GetItemData(l.FindStringExact(-1, "DejaVu Sans Mono")), 0u);

    // A file converted meanwhile shows after a refill, with the same family still selected.
    l.SetCurSel(serif);
    QFile q(InQString(cartella) + "DejaVu Sans Bold Italic.f2d");
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.close();
    // Refilling rereads the folder, so the new file adds its bit to the bold one already there.
    // The families are the same, so the selected index is too.
    l.Riempi();
    EXPECT_EQ(l.GetCurSel(), serif);
    EXPECT_EQ(l.GetItemData(sans), STILE_FONT_GRASSETTO | STILE_FONT_GRASSETTO_CORSIVO);

    // The selected family's faces: DejaVu Sans has a bold one.
    l.SetCurSel(sans);
    l.LeggiStiliFont();
    EXPECT_TRUE(l.Stili().grassetto);
    // The italic answer depends on the installed fonts, so it is compared with a direct reading of
    // the faces.
    EXPECT_EQ(l.Stili().corsivo, CListaFont::LeggiFacce("DejaVu Sans").corsivo);
}

TEST(ListaFont, LaVoceMostraGliStiliConvertitiPrimaDelNome)
{
    CListaFont l;
    ASSERT_GE(l.Immagini().GetImageCount(), 4);
    // Covers no style, each bit alone, the four together and a mix: 5 = 1 + 4 marks columns 0 and
    // 2.
    for (DWORD stili : {0u, 1u, 2u, 4u, 8u, 15u, 5u}) {
        Tela t(200, 16);
        l.DisegnaVoce(&t.dc, t.Voce(ODT_LISTBOX, 0, 0, ODA_DRAWENTIRE, stili), "DejaVu Sans");
        // Each style has its 8-pixel column from x = 1; the icon area is not filled otherwise.
        for (int k = 0; k < 4; ++k) {
            // Column k spans x from 1 + 8k to 9 + 8k, so the last one ends at 33.
            const int disegnati = t.DiversiIn(RECT{1 + 8 * k, 0, 9 + 8 * k, 16}, kSentinella);
            EXPECT_EQ(disegnati > 0, (stili & (1u << k)) != 0) << stili << " " << k;
        }
        // Two pixels between the last column and the name stay untouched.
        EXPECT_EQ(t.DiversiIn(RECT{33, 0, 35, 16}, kSentinella), 0);
        // From x = 35 the row is the item's background with the name on it.
        EXPECT_EQ(t.Pixel(35, 0), ColoreSistema(COLOR_WINDOW));
        EXPECT_EQ(t.Pixel(199, 15), ColoreSistema(COLOR_WINDOW));
        EXPECT_GT(t.DiversiIn(RECT{36, 0, 200, 16}, ColoreSistema(COLOR_WINDOW)), 0);
    }
}
