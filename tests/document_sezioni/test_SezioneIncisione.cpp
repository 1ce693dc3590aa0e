// The engraving settings: the [INCISIONE] section through the real reader and writer, and the
// registry section "Incisione".
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <random>
#include <string>

#include "document/CVantrelDoc.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "support/File.h"
#include "support/LocaleVirgola.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

namespace {
// Returns the text from the heading to the end of the file, not just to [FINE], so a section
// written after this one would show up in the comparisons. A file without the heading gives an
// empty string.
std::string SezioneIncisioneDi(const std::string& file)
{
    const size_t i = file.find("[INCISIONE]");
    return i == std::string::npos ? std::string() : SenzaCR(file.substr(i));
}

struct DocumentoIncisione
{
    DocumentoIncisione()
    {
        doc.disegnoModello = false;
        // A new document takes its engraving parameters from the registry, so they need not be the
        // defaults; the tests set the fields they rely on afterwards.
        doc.OnNewDocument();
        doc.avvisaErroriLettura = false;
    }
    CVantrelDoc doc;
};

// Every field away from its default; doubles of 15 digits, which "%.8g" would not keep.
void RiempiIncisione(CParametriIncisione& p)
{
    // Mode 2 and face 6 are the top of the ranges the reader accepts, 0 to 2 and 1 to 6, so they
    // must come back unchanged.
    p.TipoIncisione = 2;
    p.NumeroPiano = 6;
    p.NomeFile3D = "/lavori/vaso 3d.res";
    p.LivelloDisegno = 21;
    p.TipoDisegno = 1;
    p.TipoTastatura = 1;
    p.PassoX = 9.6;
    p.PassoY = 3;
    p.Velocita = 123.456789012345;
    p.LivelloProfilo = 22;
    p.TipoProfilo = 1;
    p.Tolleranza = 0.123456789012345;
    p.ErroreArco = 0.333333333333333;
    p.Offset = -2.5;
    p.RaggioFori = 1.25;
    p.SoloFori = true;
    p.ProfiloOrario = false;
    p.ProfiloEsterno = false;
    // The section writes x and y alone. The 99 in z must not reach the file, and y needs all 15
    // digits to differ from -3.
    p.PrimoPunto = CPuntoXYZ(12.5, -3.00000000000001, 99);
    p.ZRiferimento = 10;
    p.ZDisimpegno = 35;
    p.ZAccostamento = 12;
    p.PercentualeZ = 50;
    p.Avanzamento = 1500;
    p.Accostamento = 300;
    p.Disimpegno = 2000;
    p.Utensile = "7";
    p.AngoloPunta = 60;
    p.LunghezzaUtensile = 45.5;
    p.Rotazione = 18000;
    p.SensoRotazione = 1;
    p.Macchina = 3;
    p.Aggregato = true;
    p.Lunghezza = 35.5;
    p.RefEsterno = false;
    p.RefInterno = true;
    p.ZMax = false;
    p.RaggioUtensile = 4;
    p.SvincoloSpigoli = false;
    p.AngoloMinSvincolo = 15;
    p.Passate = 3;
    p.Riduzione = 80;
    p.Codice = 12;
    p.Nome = "Fresa 5 assi";
    p.PostEXE = "/opt/post/zev post";
    p.AsseAtipo = -1;
    p.AsseAmin = -110;
    p.AsseAmax = 100;
    p.AsseAstart = 5;
    p.AsseA_DisassamentoX = 1.5;
    p.AsseA_DisassamentoY = -2.5;
    p.AsseA_DisassamentoZ = 3.25;
    p.AsseA_Lunghezza = 150;
    p.AsseCtipo = 2;
    p.AsseCmin = -180;
    p.AsseCmax = 180;
    p.AsseCstart = 90;
    p.CSParametri = 19;
    p.CSLunghezza = 80.125;
}

// The section's text written by ScriviSezioneIncisione.
std::string TestoSezione(const CParametriIncisione& p)
{
    const CString percorso = PercorsoTest("sezione.txt");
    {
        // The inner block ends the writer, closed and checked, before the file is read again.
        CScrittoreTesto f;
        EXPECT_TRUE(f.Apri(percorso));
        ScriviSezioneIncisione(&f, p);
        EXPECT_TRUE(f.Chiudi());
    }
    return SenzaCR(LeggiFile(percorso));
}

// Reads the lines (after the heading) into p; answers the reader's result.
bool LeggiTestoSezione(const std::string& righe, CParametriIncisione& p, int* contatore = nullptr)
{
    const CString percorso = PercorsoTest("letta.txt");
    ScriviFile(percorso, righe);
    CLettoreTesto f;
    EXPECT_TRUE(f.Apri(percorso));
    // The reader advances this count for the lines it takes: three lines up to and including
    // [FINE] leave 3.
    int n = 0;
    const bool letta = LeggiSezioneIncisione(&f, n, p);
    if (contatore) *contatore = n;
    return letta;
}

// Gives the registry tests an application profile and an empty "Incisione" section.
// ScriviParametriIncisione and LeggiParametriIncisione take no profile argument, so the tests meet
// them through the registry entries that app reads and writes.
class RegistroIncisione : public ::testing::Test
{
protected:
    RegistroIncisione()
    {
        app.SetRegistryKey("Fendra");
        // A null entry name deletes the whole section, so values left by an earlier test cannot
        // reach this one.
        app.WriteProfileString("Incisione", nullptr, nullptr);
    }
    CProfiloApplicazione app{"Vantrel"};
    MessaggiRegistrati messaggi;
};
} // namespace

TEST(SezioneIncisione, TestoEsattoEGiroCompleto)
{
    CParametriIncisione p;
    RiempiIncisione(p);
    const std::string testo = TestoSezione(p);
    // The text pins the order of the lines as well as the values: AsseAmax comes before AsseAmin,
    // switches are written as 1 or 0, and [FINE] closes the section. A change in the writer's
    // order fails here even if the reader would accept it.
    const char* atteso =
        "[INCISIONE]\nTipoIncisione = 2\nNumeroPiano = 6\nNomeFile3D = /lavori/vaso 3d.res\nLivelloDisegno = 21\n"
        "TipoDisegno = 1\nTipoTastatura = 1\nPassoX = 9.6\nPassoY = 3\nVelocita = 123.456789012345\n"
        "LivelloProfilo = 22\nTipoProfilo = 1\nTolleranza = 0.123456789012345\nErroreArco = 0.333333333333333\nOffset = -2.5\n"
        "RaggioFori = 1.25\nSoloFori = 1\nProfiloOrario = 0\nProfiloEsterno = 0\nPrimoPunto = 12.5,-3.00000000000001\n"
        "ZRiferimento = 10\nZDisimpegno = 35\nZAccostamento = 12\nPercentualeZ = 50\nAvanzamento = 1500\n"
        "Accostamento = 300\nDisimpegno = 2000\nUtensile = 7\nAngoloPunta = 60\nLunghezzaUtensile = 45.5\n"
        "Rotazione = 18000\nSensoRotazione = 1\nMacchina = 3\nAggregato = 1\nLunghezza = 35.5\nRefEsterno = 0\n"
        "RefInterno = 1\nZMax = 0\nRaggioUtensile = 4\nSvincoloSpigoli = 0\nAngoloMinSvincolo = 15\nPassate = 3\n"
        "Riduzione = 80\nCodice = 12\nNome = Fresa 5 assi\nPostEXE = /opt/post/zev post\nAsseAtipo = -1\n"
        "AsseAmax = 100\nAsseAmin = -110\nAsseAstart = 5\nAsseA_DisassamentoX = 1.5\nAsseA_DisassamentoY = -2.5\n"
        "AsseA_DisassamentoZ = 3.25\nAsseA_Lunghezza = 150\nAsseCtipo = 2\nAsseCmax = 180\nAsseCmin = -180\n"
        "AsseCstart = 90\nCSParametri = 19\nCSLunghezza = 80.125\n[FINE]\n";
    EXPECT_EQ(testo, atteso);

    // Through a whole drawing: only an engraved drawing carries the section, and a drawing that
    // holds it comes back engraved with the same record; Z of the first point stays the reader's.
    for (bool virgola : {false, true}) {
        // The first pass runs with the decimal point, the second with the decimal comma. The
        // second is left out where no such locale can be set.
        LocaleVirgola locale;
        if (virgola && !locale.Attivo()) continue;
        // Creating the locale object above may already have switched to the comma, so the first
        // pass sets the numeric category back.
        if (!virgola) std::setlocale(LC_NUMERIC, "C");
        DocumentoIncisione a;
        RiempiIncisione(a.doc.parametriIncisione);
        const CString percorso = PercorsoTest("incisione.qdx");
        ASSERT_TRUE(a.doc.ScriviDisegno(percorso, 0, false));
        // The record is filled but incisioneEseguita is still false, so the file must not carry
        // the section.
        EXPECT_EQ(SezioneIncisioneDi(LeggiFile(percorso)), "");
        a.doc.incisioneEseguita = true;
        ASSERT_TRUE(a.doc.ScriviDisegno(percorso, 0, false));
        const std::string primo = LeggiFile(percorso);
        // SezioneIncisioneDi runs to the end of the file, so equality also shows that nothing
        // follows this section.
        EXPECT_EQ(SezioneIncisioneDi(primo), TestoSezione(a.doc.parametriIncisione).c_str());

        DocumentoIncisione b;
        EXPECT_FALSE(b.doc.incisioneEseguita);
        // The writer's z was 99 and is not in the file. Setting 7 here before the read shows that
        // the reader leaves z alone.
        b.doc.parametriIncisione.PrimoPunto.z = 7;
        ASSERT_TRUE(b.doc.LeggiDisegno(percorso));
        EXPECT_TRUE(b.doc.incisioneEseguita);
        const CParametriIncisione& r = b.doc.parametriIncisione;
        // Exact comparison is right here: a decimal of 15 digits written in full reads back as the
        // same double as the literal.
        EXPECT_EQ(r.Tolleranza, 0.123456789012345);
        EXPECT_EQ(r.ErroreArco, 0.333333333333333);
        EXPECT_EQ(r.Velocita, 123.456789012345);
        EXPECT_EQ(r.PrimoPunto.y, -3.00000000000001);
        EXPECT_EQ(r.PrimoPunto.z, 7);
        EXPECT_EQ(r.Lunghezza, 35.5);
        EXPECT_EQ(r.NomeFile3D, "/lavori/vaso 3d.res");
        const CString secondo = PercorsoTest("incisione2.qdx");
        ASSERT_TRUE(b.doc.ScriviDisegno(secondo, 0, false));
        // Writing the drawing that was read gives the same section again, so the round trip loses
        // no saved field.
        EXPECT_EQ(SezioneIncisioneDi(LeggiFile(secondo)), SezioneIncisioneDi(primo));
        // A reload clears the flag.
        b.doc.DeleteContents();
        EXPECT_FALSE(b.doc.incisioneEseguita);
    }
}

TEST(SezioneIncisione, CasiDiLettura)
{
    // Long enough to show that a line is not cut at a short fixed buffer.
    const std::string lungo(2000, 'p');
    struct Caso
    {
        const char* nome;
        std::string righe;
        bool letta;
        const char* messaggio; // the start of the error shown, or none
    } casi[] = {
        {"vuota", "[FINE]\n", true, nullptr},
        {"modo fuori campo", "TipoIncisione = 7\n[FINE]\n", true, nullptr},
        {"faccia 0", "NumeroPiano = 0\n[FINE]\n", true, nullptr},
        {"punto", "PrimoPunto = 12.5,-3\n[FINE]\n", true, nullptr},
        {"lunghezza", "Lunghezza = 35.5\n", false, nullptr},
        {"altro nome", "CSAggregato = 3\n\n   \n[FINE]\n", true, nullptr},
        {"chiave minuscola", "tipoincisione = 1\n[FINE]\n", false, "Error reading [INCISIONE], unknow tipoincisione"},
        {"senza uguale", "Nome\n[FINE]\n", true, nullptr},
        {"post lungo", "PostEXE = " + lungo + "\r\nNome = dopo\r\n[FINE]\r\n", true, nullptr},
        {"spazi e ritorni", " \bZMax=0 \r\n[FINE] \r\n", true, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        MessaggiRegistrati messaggi;
        CParametriIncisione p;
        // These starting values tell a field the text left alone from one it changed: Nome stays
        // "prima" unless a line sets it, and z keeps 4.
        p.PrimoPunto.z = 4;
        p.Nome = "prima";
        p.ZMax = true;
        int contatore = 0;
        // The missing [FINE] in "lunghezza" gives false, yet 35.5 is already in the record.
        // Keeping the old values after a failure is therefore up to the caller, as
        // SezioneInErroreNonCambiaIlDisegno checks for a drawing.
        EXPECT_EQ(LeggiTestoSezione(c.righe, p, &contatore), c.letta);
        if (c.messaggio) {
            ASSERT_EQ(messaggi.Testi().size(), 1u);
            EXPECT_EQ(messaggi.Testi()[0], c.messaggio);
            // Reading stops at the unknown key on the first line, so [FINE] is never counted.
            EXPECT_EQ(contatore, 1);
        } else {
            EXPECT_TRUE(messaggi.Testi().empty());
        }
        const std::string nome = c.nome;
        if (nome == "vuota") {
            CParametriIncisione prima;
            prima.Nome = "prima";
            // A section with nothing but [FINE] changes no saved field. Since ZMax was set to true
            // above and not here, this also holds the default of ZMax to true.
            EXPECT_EQ(TestoSezione(p), TestoSezione(prima));
        }
        if (nome == "modo fuori campo") {
            // A mode outside 0 to 2 becomes 0; it is not clamped, or 7 would have given 2.
            EXPECT_EQ(p.TipoIncisione, 0);
        }
        if (nome == "faccia 0") {
            // A face outside 1 to 6 goes back to 1 without an error.
            EXPECT_EQ(p.NumeroPiano, 1);
        }
        if (nome == "punto") {
            EXPECT_EQ(p.PrimoPunto.x, 12.5);
            EXPECT_EQ(p.PrimoPunto.y, -3);
            EXPECT_EQ(p.PrimoPunto.z, 4);
        }
        if (nome == "lunghezza") {
            EXPECT_EQ(p.Lunghezza, 35.5);
        }
        if (nome == "altro nome") {
            // CSAggregato is accepted as another name for CSParametri, though the writer uses the
            // latter. The empty line and the line of blanks after it are skipped.
            EXPECT_EQ(p.CSParametri, 3);
        }
        if (nome == "senza uguale") {
            // A key without an equals sign counts as a key with an empty value, so "prima" is
            // cleared.
            EXPECT_EQ(p.Nome, "");
        }
        if (nome == "post lungo") {
            // The long value arrives whole and the next line starts where it should: three lines
            // counted, and Nome is read after it.
            EXPECT_EQ(p.PostEXE, lungo.c_str());
            EXPECT_EQ(p.Nome, "dopo");
            EXPECT_EQ(contatore, 3);
        }
        if (nome == "spazi e ritorni") {
            // The leading space and backspace, the blank after the value, the missing blanks
            // around the equals sign and the one after [FINE] do not disturb the reading.
            EXPECT_FALSE(p.ZMax);
        }
    }
}

TEST(SezioneIncisione, SezioneInErroreNonCambiaIlDisegno)
{
    // A failing section leaves the record as it was and the drawing not engraved; the sections
    // after it are not read.
    MessaggiRegistrati messaggi;
    DocumentoIncisione d;
    d.doc.parametriIncisione.Passate = 4;
    const CString p = PercorsoTest("errata.qdx");
    // Passate = 9 is valid and comes before the unknown key, so a reader working straight on the
    // document's record would leave 9 instead of 4.
    ScriviFile(p, "*** MIRKOL v 2.0/1998 ***\n0\n[INCISIONE]\nPassate = 9\nignota = 1\n[FINE]\n");
    // An error inside the section does not make the reading of the drawing fail.
    EXPECT_TRUE(d.doc.LeggiDisegno(p));
    EXPECT_FALSE(d.doc.incisioneEseguita);
    EXPECT_EQ(d.doc.parametriIncisione.Passate, 4);
    // The same check for a section that ends with the file: without [FINE] its values are not
    // taken over either.
    ScriviFile(p, "*** MIRKOL v 2.0/1998 ***\n0\n[INCISIONE]\nPassate = 9\n");
    EXPECT_TRUE(d.doc.LeggiDisegno(p));
    EXPECT_FALSE(d.doc.incisioneEseguita);
    EXPECT_EQ(d.doc.parametriIncisione.Passate, 4);
}

TEST_F(RegistroIncisione, VersioneDiversaPortaAiPredefiniti)
{
    app.WriteProfileString("Incisione", "LivelloDisegno", nullptr);
    app.WriteProfileInt("Incisione", "LivelloDisegno", 99);
    app.WriteProfileString("Incisione", "Nome", "vecchio");
    // The version in use is 1. Here -1 means that no version entry is written, 0 is older and 2 is
    // newer; all three must lead to the defaults.
    for (int versione : {-1, 0, 2}) {
        SCOPED_TRACE(versione);
        if (versione >= 0) app.WriteProfileInt("Incisione", "Versione", versione);
        app.WriteProfileInt("Incisione", "LivelloDisegno", 99);
        CParametriIncisione p;
        // The record is filled with other values first, so a field the reader forgot to reset
        // would show in the comparison.
        RiempiIncisione(p);
        LeggiParametriIncisione(p);
        CParametriIncisione predefiniti;
        predefiniti.NomeFile3D = p.NomeFile3D; // not in the registry: the record's own stays
        predefiniti.PrimoPunto.z = p.PrimoPunto.z;
        EXPECT_EQ(TestoSezione(p), TestoSezione(predefiniti));
        // Reading an outdated section also rewrites the registry: the version becomes 1 and old
        // entries such as Nome are gone.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Incisione", "Versione", 0)), 1);
        EXPECT_EQ(app.GetProfileString("Incisione", "Nome", "assente"), "assente");
        // Each pass must start from an empty section; otherwise the version 1 just stored would
        // still be there.
        app.WriteProfileString("Incisione", nullptr, nullptr);
    }
}

TEST_F(RegistroIncisione, ScritturaELettura)
{
    CParametriIncisione p;
    RiempiIncisione(p);
    // The registry keeps 8 digits of a double, so the 15-digit values are replaced by short ones:
    // 0.333333333333333 would come back as 0.33333333 and the texts would differ.
    p.ErroreArco = 0.125;
    p.Tolleranza = 0.05;
    p.Velocita = 12.5;
    p.PrimoPunto.y = -3;
    p.Tolleranza = 0.05;
    ScriviParametriIncisione(p);
    // The point is stored as separate entries for its coordinates, unlike the single PrimoPunto
    // line of the file section.
    EXPECT_EQ(app.GetProfileString("Incisione", "PrimoPuntoX", ""), "12.5");
    EXPECT_EQ(app.GetProfileString("Incisione", "CSParametri", ""), "19");
    // The entry is called UsaAggregato here but Aggregato in the file; renaming one must not touch
    // the other.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Incisione", "UsaAggregato", 0)), 1);
    // The path of the 3-D file is not stored in the registry. It is copied into q below because
    // the compared texts contain it.
    EXPECT_EQ(app.GetProfileString("Incisione", "NomeFile3D", "assente"), "assente");
    CParametriIncisione q;
    q.NomeFile3D = p.NomeFile3D;
    q.PrimoPunto.z = p.PrimoPunto.z;
    LeggiParametriIncisione(q);
    EXPECT_EQ(TestoSezione(q), TestoSezione(p));

    // Out-of-range mode and face are corrected in the registry too; doubles keep 8 digits.
    app.WriteProfileInt("Incisione", "TipoIncisione", 5);
    app.WriteProfileInt("Incisione", "NumeroPiano", 9);
    app.WriteProfileString("Incisione", "ZRiferimento", "1.23456789012");
    LeggiParametriIncisione(q);
    // As in the file reader, bad values go to the first of their range: mode 5 to 0 and face 9 to
    // 1.
    EXPECT_EQ(q.TipoIncisione, 0);
    EXPECT_EQ(q.NumeroPiano, 1);
    ScriviParametriIncisione(q);
    // Eight significant digits of 1.23456789012, rounded, give 1.2345679.
    EXPECT_EQ(app.GetProfileString("Incisione", "ZRiferimento", ""), "1.2345679");

    // A new document starts from the registry, not engraved.
    DocumentoIncisione d;
    EXPECT_FALSE(d.doc.incisioneEseguita);
    // Passate 3 and the name come from RiempiIncisione and have passed through q and the registry
    // before OnNewDocument reads them.
    EXPECT_EQ(d.doc.parametriIncisione.Passate, 3);
    EXPECT_EQ(d.doc.parametriIncisione.Nome, "Fresa 5 assi");
}

TEST(SezioneIncisione, Mutazioni)
{
    CParametriIncisione p;
    RiempiIncisione(p);
    // The heading is cut off because LeggiSezioneIncisione starts on the line after it.
    const std::string base = TestoSezione(p).substr(std::strlen("[INCISIONE]\n"));
    RegoleMutazione regole;
    // Pieces that matter to the reader: line ends, separators, the closing mark, a number far
    // beyond the range of an integer, the second name of CSParametri and the blanks it strips.
    regole.pezzi = {"\n", "=", ",", "[FINE]", "-", "1e308", "CSAggregato", "\r", " ", "\b"};
    regole.massimaSequenza = 400;
    std::mt19937 caso(SemeFuzz(4821));
    MessaggiRegistrati messaggi;
    for (int giro = 0, giri = GiriFuzz(400); giro < giri; ++giro) {
        const std::string t = MutaTesto(base, caso, regole);
        CParametriIncisione q;
        // The answer is not checked, since damaged text may still be valid. The ranges below must
        // hold in both cases, because q keeps what was read before a failure.
        LeggiTestoSezione(t, q);
        EXPECT_GE(q.TipoIncisione, 0);
        EXPECT_LE(q.TipoIncisione, 2);
        EXPECT_GE(q.NumeroPiano, 1);
        EXPECT_LE(q.NumeroPiano, 6);
        // Drops the messages of this round so that they do not pile up over the run.
        messaggi.Svuota();
    }
}

TEST(SezioneIncisione, StessaSezioneSoloSuiCampiSalvati)
{
    // Each change a save would write makes the records differ; the point's Z is not saved.
    const struct
    {
        const char* caso;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*cambia)(CParametriIncisione&);
        bool stessa;
    } casi[] = {
        {"nothing", [](CParametriIncisione&) {}, true},
        {"point Z", [](CParametriIncisione& p) { p.PrimoPunto.z = 7; }, true},
        {"point X", [](CParametriIncisione& p) { p.PrimoPunto.x = 7; }, false},
        {"feed", [](CParametriIncisione& p) { p.Avanzamento = 1234; }, false},
        {"first field", [](CParametriIncisione& p) { p.TipoIncisione = 2; }, false},
        {"last field", [](CParametriIncisione& p) { p.CSLunghezza = 0.5; }, false},
        {"switch", [](CParametriIncisione& p) { p.RefInterno = !p.RefInterno; }, false},
        {"text", [](CParametriIncisione& p) { p.PostEXE = "post"; }, false},
        {"3-D file", [](CParametriIncisione& p) { p.NomeFile3D = "a.res"; }, false},
    };
    for (const auto& c : casi) {
        // Both records start from the same defaults, so the one change made to b is the only
        // difference. The first and last field of the section are among the cases, to catch a
        // comparison that stops short.
        CParametriIncisione a, b;
        c.cambia(b);
        // Compared both ways round, since the answer must not depend on which record comes first.
        EXPECT_EQ(StessaSezioneIncisione(a, b), c.stessa) << c.caso;
        EXPECT_EQ(StessaSezioneIncisione(b, a), c.stessa) << c.caso;
    }
}
