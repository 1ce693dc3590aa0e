/*
 * Checks the dimension style record: defaults, merging, copying, its file format and the search
 * for the files it names. Byte and FileStile spell out a style file by hand, which gives the
 * expected content for SalvaStileQuota, the input for CaricaStileQuota and a quick way to compare
 * two styles over the stored fields. Styles are kept as .lqt files in the styles folder that the
 * fixture declares before a test starts. The current style outlives a test, so the fixture
 * releases it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "AmbienteQuote.h"
#include "dimensions/CStileQuota.h"
#include "entities/CSegmento.h"

namespace {

// Little-endian archive bytes written by hand, independent of the archive class.
struct Byte
{
    std::string s;
    // Low byte first. Like the other writers it returns the object, so that a record can be
    // written as one chain.
    Byte& w(unsigned v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); return *this; }
    Byte& i(int v)
    {
        // The cast makes the shifts well defined for negative numbers: -3 is written as FD FF FF
        // FF.
        for (int k = 0; k < 4; ++k) s += char((static_cast<unsigned>(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    Byte& b(unsigned v) { s += char(v); return *this; }
    Byte& d(double v)
    {
        char c[8];
        // Copies the eight bytes as memory holds them, which gives little-endian data on a
        // little-endian machine.
        std::memcpy(c, &v, 8);
        s.append(c, 8);
        return *this;
    }
    Byte& t(const std::string& v)
    {
        // One byte holds a length up to 254. From 255 on, FF acts as a marker and a 16-bit length
        // follows: 300 is written as FF 2C 01.
        if (v.size() < 255)
            b(static_cast<unsigned>(v.size()));
        else {
            b(0xFF);
            w(static_cast<unsigned>(v.size()));
        }
        s += v;
        return *this;
    }
};

// Items 1 to 18 of a style file, every value given.
std::string FileStile(const CStileQuota& st, int schema = 1)
{
    Byte x;
    // Class header: a marker, the schema and the length of the name, 2 bytes each, then the 11
    // letters. The fields therefore start at byte 17, on which the damaged-file test relies.
    x.w(0xFFFF).w(static_cast<unsigned>(schema)).w(11);
    x.s += "CStileQuota";
    // The groups are stored in this order and not by index; the level numbers further down follow
    // the same order.
    for (int k : {2, 4, 0, 3, 1}) x.i(st.usaLivello[k]);
    x.i(st.usaDiametro).i(st.usaGradi).i(st.primiSecondi).i(st.accorciaLinee).i(st.allineamentoVerticale);
    x.d(st.altezzaCaratteri).d(st.altezzaFreccia).i(st.opzioneCaratteri).d(st.distanzaTesto);
    x.t(st.fileFreccia.GetString()).t(st.fileSimboli.GetString()).t(st.fileFont.GetString());
    for (int k : {2, 4, 0, 3, 1}) x.i(st.livello[k]);
    x.i(st.livelloUnico).t(st.nome.GetString()).d(st.scalaMisure);
    x.b(st.codiceDiametro).b(st.codiceGradi).b(st.codicePrimi).b(st.codiceSecondi);
    x.d(st.distanzaAccorcia).i(st.decimali);
    // The last field exists from schema 1 on; a schema 0 file ends before it.
    if (schema == 1) x.i(st.raddrizza);
    return x.s;
}

class StileQuota : public ::testing::Test
{
protected:
    void SetUp() override { ImpostaCartelleQuote(); }
    // StileQuotaCorrente keeps its style between calls; without this release a later test would
    // get the one loaded here.
    void TearDown() override { LiberaStileQuotaCorrente(); }
    MessaggiRegistrati messaggi;
};

} // namespace

TEST_F(StileQuota, NuovoStileHaIDefault)
{
    CStileQuota s;
    EXPECT_EQ(s.nome, "[blank]");
    EXPECT_EQ(s.altezzaCaratteri, 5.0);
    EXPECT_EQ(s.decimali, 3);
    EXPECT_EQ(s.scalaMisure, 1.0);
    EXPECT_EQ(s.altezzaFreccia, 5.0);
    EXPECT_EQ(s.distanzaAccorcia, 5.0);
    EXPECT_EQ(s.codiceGradi, 34);
    EXPECT_EQ(s.codiceDiametro, 33);
    // Character codes have their own unset mark, distinct from the one used for integers such as
    // the level numbers.
    EXPECT_EQ(s.codicePrimi, STILE_FLAG_NON_DEFINITO);
    EXPECT_EQ(s.codiceSecondi, STILE_FLAG_NON_DEFINITO);
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        EXPECT_EQ(s.usaLivello[k], 0);
        EXPECT_EQ(s.livello[k], STILE_INTERO_NON_DEFINITO);
        EXPECT_EQ(s.puntatoreLivello[k], nullptr);
    }
    // The default paths are built from the folders declared in SetUp, so they change with the
    // registry values.
    EXPECT_EQ(s.fileFont, CartellaQuote("font") + "Quote.f2d");
    EXPECT_EQ(s.fileSimboli, CartellaQuote("font") + "Simboli.f2d");
    EXPECT_EQ(s.fileFreccia, CartellaQuote("immagini") + "Freccia Stretta.qdx");
    EXPECT_EQ(CStileQuota("Mio").nome, "Mio");
}

TEST_F(StileQuota, ApplicaCopiaSoloICampiDefiniti)
{
    CStileQuota destinazione;
    destinazione.livello[1] = 7;
    destinazione.raddrizza = 0;
    CStileQuota parziale;
    // Everything is unset first; the three fields assigned next are then the ones that Applica may
    // carry over.
    parziale.AnnullaTutti();
    parziale.decimali = 0;
    parziale.altezzaCaratteri = 2.5;
    parziale.codiceGradi = 40;
    destinazione.Applica(parziale);
    EXPECT_EQ(destinazione.livello[1], 7);
    EXPECT_EQ(destinazione.raddrizza, 0);
    // Zero is a real value here and not the unset mark, so it replaces the default 3.
    EXPECT_EQ(destinazione.decimali, 0);
    EXPECT_EQ(destinazione.altezzaCaratteri, 2.5);
    EXPECT_EQ(destinazione.codiceGradi, 40);
    EXPECT_EQ(destinazione.nome, "[blank]");
    EXPECT_EQ(destinazione.scalaMisure, 1.0);

    // A style with every field unset changes nothing but modificato.
    CStileQuota prima;
    CStileQuota dopo;
    CStileQuota vuoto;
    vuoto.AnnullaTutti();
    dopo.Applica(vuoto);
    // Comparing the file images covers every stored field in one check.
    EXPECT_EQ(FileStile(dopo), FileStile(prima));
}

// Values 0.0001 apart count as equal and the first style keeps its own 5.0; at 0.001 apart the
// field becomes unset.
TEST_F(StileQuota, AnnullaDiversiConfrontaConTolleranza)
{
    struct Caso
    {
        double altro;
        double atteso;
    } casi[] = {{5.0, 5.0}, {5.0001, 5.0}, {5.001, STILE_REALE_NON_DEFINITO}};
    for (const Caso& c : casi) {
        CStileQuota a;
        CStileQuota b;
        b.altezzaCaratteri = c.altro;
        a.AnnullaDiversi(b);
        EXPECT_EQ(a.altezzaCaratteri, c.atteso) << c.altro;
    }
    CStileQuota a;
    CStileQuota b;
    a.bloccoFreccia.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0)));
    // When the arrow files differ, the path is cleared and the arrow block with it, so the record
    // does not keep a drawing that no longer has a file.
    b.fileFreccia = "altra.qdx";
    b.decimali = 2;
    b.codicePrimi = 39;
    a.AnnullaDiversi(b);
    EXPECT_TRUE(a.fileFreccia.IsEmpty());
    EXPECT_EQ(a.bloccoFreccia.SottoEnti()->GetSize(), 0);
    EXPECT_EQ(a.decimali, STILE_INTERO_NON_DEFINITO);
    EXPECT_EQ(a.codicePrimi, STILE_FLAG_NON_DEFINITO);
    EXPECT_EQ(a.nome, "[blank]");
}

TEST_F(StileQuota, CopiaDuplicaIlBloccoFreccia)
{
    CStileQuota a;
    a.bloccoFreccia.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0)));
    a.decimali = 1;
    CStileQuota b(a);
    ASSERT_EQ(b.bloccoFreccia.SottoEnti()->GetSize(), 1);
    EXPECT_NE(b.bloccoFreccia.SottoEnti()->GetAt(0), a.bloccoFreccia.SottoEnti()->GetAt(0));
    EXPECT_EQ(b.decimali, 1);
    b = a;
    // Still one entity: assignment replaces the block already in b and does not append to it.
    EXPECT_EQ(b.bloccoFreccia.SottoEnti()->GetSize(), 1);
}

// Turns level numbers into pointers. A number without a level, here 7, is unset and its pointer
// stays null; when two levels share number 3, the later one in the array wins.
TEST_F(StileQuota, CollegaLivelliTogliIlivelliMancanti)
{
    CLivello uno(1, "Uno", 0, 1, 0, 0);
    CLivello tre(3, "Tre", 0, 1, 0, 0);
    CLivello treBis(3, "Tre bis", 0, 1, 0, 0);
    CArrayLivelli livelli;
    livelli.Add(&uno);
    livelli.Add(&tre);
    livelli.Add(&treBis);
    CStileQuota s;
    s.livello[0] = 1;
    s.livello[1] = 7;
    s.livello[2] = 3;
    s.CollegaLivelli(livelli);
    EXPECT_EQ(s.puntatoreLivello[0], &uno);
    EXPECT_EQ(s.puntatoreLivello[1], nullptr);
    EXPECT_EQ(s.livello[1], STILE_INTERO_NON_DEFINITO);
    EXPECT_EQ(s.puntatoreLivello[2], &treBis);
    EXPECT_EQ(s.livello[2], 3);
}

TEST_F(StileQuota, FileDelloStileByteEsattiEAndataRitorno)
{
    CStileQuota s("Officina");
    s.usaLivello[0] = 1;
    s.livello[0] = 12;
    s.livello[4] = -3;
    s.decimali = 2;
    s.raddrizza = 0;
    // Long enough to need the three-byte length form, while the other strings use the short one.
    s.fileFont = CString(std::string(300, 'f').c_str());
    ASSERT_TRUE(SalvaStileQuota(s));
    const CString percorso = CartellaQuote("stili") + "Officina.lqt";
    const std::string scritto = LeggiFile(percorso);
    EXPECT_EQ(scritto, FileStile(s));

    // The name must match before loading, because the file path is made from it.
    CStileQuota letto("Officina");
    ASSERT_TRUE(CaricaStileQuota(letto));
    EXPECT_EQ(letto.caricato, 1);
    EXPECT_EQ(FileStile(letto), FileStile(s));
    // The name is part of the stored data as well as of the path, so the second file differs from
    // the first in that field.
    letto.nome = "Copia";
    ASSERT_TRUE(SalvaStileQuota(letto));
    EXPECT_EQ(LeggiFile(CartellaQuote("stili") + "Copia.lqt"), FileStile(letto));
}

TEST_F(StileQuota, FileSchemaZeroTieneRaddrizza)
{
    CStileQuota origine("Vecchio");
    origine.raddrizza = 1;
    origine.decimali = 1;
    ScriviFile(CartellaQuote("stili") + "Vecchio.lqt", FileStile(origine, 0));
    CStileQuota s("Vecchio");
    // Set opposite to the source style. The file has no such field, so 0 must survive the load.
    s.raddrizza = 0;
    ASSERT_TRUE(CaricaStileQuota(s));
    EXPECT_EQ(s.raddrizza, 0);
    EXPECT_EQ(s.decimali, 1);
}

// A load either succeeds completely or changes nothing, even when the bad value comes after many
// good ones.
TEST_F(StileQuota, FileDanneggiatoLasciaLoStileComEra)
{
    CStileQuota base("Guasto");
    const std::string buono = FileStile(base);
    CStileQuota troppiDecimali("Guasto");
    troppiDecimali.decimali = 1000000;
    CStileQuota allineamento("Guasto");
    allineamento.allineamentoVerticale = 9;
    CStileQuota lungo("Guasto");
    lungo.fileSimboli = CString(std::string(MAX_TESTO_STILE_QUOTA + 1, 's').c_str());
    std::string altraClasse = buono;
    // Byte 6 follows the three 16-bit header words; a replacement of equal length leaves the rest
    // of the file aligned.
    altraClasse.replace(6, 11, "CStileXuota");
    std::string infinito = buono;
    const double inf = HUGE_VAL;
    // After the 17 header bytes come ten integers, 40 bytes, so this overwrites the character
    // height with infinity.
    std::memcpy(&infinito[17 + 40], &inf, 8);
    // The first cut falls inside the last integer, the second after four letters of the class
    // name.
    const std::string casi[] = {buono.substr(0, buono.size() - 3), buono.substr(0, 10), FileStile(troppiDecimali),
                                FileStile(allineamento), FileStile(lungo), altraClasse, infinito, ""};
    for (const std::string& dati : casi) {
        ScriviFile(CartellaQuote("stili") + "Guasto.lqt", dati);
        CStileQuota s("Guasto");
        // The good image holds 3 decimals, so a field copied before the error was found would
        // show.
        s.decimali = 4;
        s.allineamentoVerticale = 2;
        EXPECT_FALSE(CaricaStileQuota(s)) << dati.size();
        EXPECT_EQ(s.decimali, 4);
        EXPECT_EQ(s.allineamentoVerticale, 2);
        EXPECT_EQ(s.altezzaCaratteri, 5.0);
        EXPECT_EQ(s.caricato, 0);
    }
    EXPECT_TRUE(messaggi.Testi().empty());
}

TEST_F(StileQuota, NomiCheEsconoDallaCartellaStiliRifiutati)
{
    for (const char* nome : {"", "../fuori", "a/b", "c:\\x", "..", "sotto\\stile"}) {
        CStileQuota s(nome);
        EXPECT_TRUE(FileStileQuota(s).IsEmpty()) << nome;
        EXPECT_FALSE(SalvaStileQuota(s)) << nome;
        EXPECT_FALSE(CaricaStileQuota(s)) << nome;
    }
    // From the styles folder, "../fuori" would end up one level higher, which is the place checked
    // here.
    EXPECT_FALSE(std::filesystem::exists(std::string(CartellaQuote("").GetString()) + "fuori.lqt"));
    CStileQuota mancante("Nessuno");
    EXPECT_FALSE(CaricaStileQuota(mancante));
}

TEST_F(StileQuota, CercaFileSostituisceConLoStessoNomeNelleCartelle)
{
    ScriviFile(CartellaQuote("font") + "Quote.f2d", "font");
    CStileQuota s;
    // The last part of the name has to be found across backslashes as well as slashes.
    s.fileFont = "C:\\Vecchi\\Font\\Quote.f2d";
    s.fileSimboli = "/non/esiste/Simboli.f2d"; // not in the fonts folder either
    const CString esistente = CartellaQuote("altro") + "Mio.f2d";
    ScriviFile(esistente, "x");
    s.fileFreccia = esistente;
    s.CercaFile();
    EXPECT_EQ(s.fileFont, CartellaQuote("font") + "Quote.f2d");
    EXPECT_EQ(s.fileSimboli, "/non/esiste/Simboli.f2d");
    EXPECT_EQ(s.fileFreccia, esistente);

    // A missing arrow file found in the images folder replaces the path and empties the block.
    ScriviFile(CartellaQuote("immagini") + "Punta.qdx", "");
    s.fileFreccia = "D:\\Altrove\\Punta.qdx";
    s.bloccoFreccia.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(1, 0)));
    s.CercaFile();
    EXPECT_EQ(s.fileFreccia, CartellaQuote("immagini") + "Punta.qdx");
    EXPECT_EQ(s.bloccoFreccia.SottoEnti()->GetSize(), 0);
}

TEST_F(StileQuota, StileCorrenteLettoUnaVoltaERegolatoSuiLivelli)
{
    // Saved under the default name, since that is the file from which the current style is read.
    CStileQuota file("[blank]");
    file.usaLivello[0] = 1;
    file.livello[0] = 5;
    file.usaLivello[2] = 1;
    file.livello[2] = 6;
    file.decimali = 1;
    ASSERT_TRUE(SalvaStileQuota(file));
    CLivello cinque(5, "Cinque", 0, 1, 0, 139);
    CArrayLivelli livelli;
    livelli.Add(&cinque);
    CStileQuota* corrente = StileQuotaCorrente(&livelli);
    ASSERT_NE(corrente, nullptr);
    EXPECT_EQ(corrente->caricato, 1);
    EXPECT_EQ(corrente->decimali, 1);
    EXPECT_EQ(corrente->usaLivello[0], 1);
    // Level 6 is not in the array, so its use is switched off; level 5 exists and keeps its
    // setting.
    EXPECT_EQ(corrente->usaLivello[2], 0);
    corrente->decimali = 2;
    // The file still says 1 decimal. Getting 2 shows that the second call returns the same object
    // and does not read the file again.
    EXPECT_EQ(StileQuotaCorrente()->decimali, 2);
}
