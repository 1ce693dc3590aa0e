/*
 * Checks the helpers that read a filter string of label and pattern pairs separated by '|', and
 * those that turn a path or pattern into the gallery's list of files. The filter tests work on
 * plain strings. The last test creates real files, searches them by pattern and then puts the
 * result in the order of the names a list shows.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/core/detail/QtTesto.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/FiltriApertura.h"

namespace {

// Filters are counted from 1 here: 2 is "*.dxf;*.dwg", the only entry where the first pattern and
// the whole list differ.
const CString kFiltro = "Disegni|*.qdx|Interscambio|*.dxf;*.dwg|Tutti|*.*||";

TEST(FiltriApertura, InitialFilterFollowsTheDefaultExtension)
{
    struct Caso
    {
        const char* filtro;
        const char* estensione;
        int atteso;
    };
    // The extension is compared without surrounding blanks and whatever its case, so " DXF " finds
    // filter 2. An empty filter string gives 0, and a missing final "||" does no harm.
    const Caso casi[] = {
        {"A|*.qdx|B|*.dxf||", "qdx", 1},
        {"A|*.qdx|B|*.dxf||", "dxf", 2},
        {"A|*.qdx|B|*.dxf||", "dwg", 2}, // in none: the last filter
        {"A|*.qdx|B|*.dxf||", " DXF ", 2},
        {"Disegni|*.QDX;*.qdz||", "qdz", 1},
        {"", "qdx", 0},
        {"A|*.qdx", "qdx", 1},
    };
    for (const Caso& c : casi) EXPECT_EQ(IndiceFiltroIniziale(c.filtro, c.estensione), c.atteso) << c.filtro << " " << c.estensione;
}

TEST(FiltriApertura, PatternAfterFolderAndTypeChanges)
{
    EXPECT_EQ(PrimoModelloFiltro(kFiltro, 1), CString("*.qdx"));
    EXPECT_EQ(PrimoModelloFiltro(kFiltro, 2), CString("*.dxf"));
    EXPECT_EQ(ListaModelliFiltro(kFiltro, 2), CString("*.dxf;*.dwg"));
    EXPECT_EQ(ListaModelliFiltro(kFiltro, 3), CString("*.*"));
    // No '|' after the list: the rest.
    EXPECT_EQ(PrimoModelloFiltro("A|*.a", 1), CString("*.a"));
    EXPECT_EQ(ListaModelliFiltro("A|*.a;*.b", 1), CString("*.a;*.b"));
    // Past the end: nothing.
    EXPECT_EQ(PrimoModelloFiltro(kFiltro, 9), CString());
    // Index 0 lies before the first filter and gives an empty string, just like an index past the
    // end.
    EXPECT_EQ(ListaModelliFiltro(kFiltro, 0), CString());
    EXPECT_EQ(UnisciCartellaModello("/d", "*.qdx"), CString("/d/*.qdx"));
    // The separator is added only when the folder lacks one, so both spellings give the same path.
    EXPECT_EQ(UnisciCartellaModello("/d/", "*.qdx"), CString("/d/*.qdx"));
}

TEST(FiltriApertura, GallerySearchPatterns)
{
    // A file name is replaced by '*' plus its extension, a name without extension by a bare '*',
    // and an existing pattern list is kept as it is.
    EXPECT_EQ(ModelloRicercaGalleria("/d/uno.qdx"), CString("/d/*.qdx"));
    EXPECT_EQ(ModelloRicercaGalleria("/d/*.dxf;*.dwg"), CString("/d/*.dxf;*.dwg"));
    EXPECT_EQ(ModelloRicercaGalleria("/d/senza"), CString("/d/*"));
    EXPECT_EQ(ModelloRicercaGalleria(""), CString());
    // The folder stands only before the first pattern, so it is repeated for each one; otherwise
    // "*.dwg" would be searched without a folder.
    EXPECT_EQ(SeparaModelli("/d/*.dxf;*.dwg"), (std::vector<CString>{"/d/*.dxf", "/d/*.dwg"}));
    EXPECT_EQ(SeparaModelli("/d/*.qdx"), (std::vector<CString>{"/d/*.qdx"}));
}

TEST(FiltriApertura, GalleryShowsTheListsFilesInItsOrder)
{
    const QString d = QDir::cleanPath(InQString(CartellaTest() + "/galleria"));
    // A folder whose name matches "*.dxf", to prove that the search returns files only.
    QDir().mkpath(d + "/cartella.dxf");
    for (const char* n : {"b.dxf", "a.DWG", "c.qdx", "z.dxf"}) {
        QFile f(d + "/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The three matches are b.dxf, z.dxf and a.DWG, the last one found by "*.dwg" in spite of its
    // capitals.
    const std::vector<FileGalleria> trovati = CercaFileGalleria(DaQString(d) + "/*.dxf;*.dwg");
    ASSERT_EQ(trovati.size(), 3u); // the folder and the .qdx are not files of the pattern
    // The list shows names: its order wins; a file it hides (z.dxf) is not shown.
    EXPECT_EQ(OrdinaComeElenco({"a.DWG", "b.dxf", "c.qdx"}, trovati), (std::vector<CString>{"a.DWG", "b.dxf"}));
    // Extensions hidden: matched by title.
    EXPECT_EQ(OrdinaComeElenco({"b", "z", "a"}, trovati), (std::vector<CString>{"b.dxf", "z.dxf", "a.DWG"}));
    // Two files of one title shown twice without extensions: each once.
    const std::vector<FileGalleria> stessi = {{"x", "x.dxf"}, {"x", "x.dwg"}};
    EXPECT_EQ(OrdinaComeElenco({"x", "x"}, stessi), (std::vector<CString>{"x.dxf", "x.dwg"}));
    EXPECT_TRUE(CercaFileGalleria("").empty());
}

} // namespace
