// Subsystems plug their records and sections into the native file through the registry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Disegni.h"
#include "document/format/RegistroFormato.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
constexpr int CODICE_PROVA = 7701;
int membriLetti = 0;
int erroriMembri = 0;

// A composite record of the test: members up to a line "7702," read through the dispatcher.
CEnte* LeggiComposto(ContestoRecord& c)
{
    char riga[512];
    CPunto* punto = new CPunto(std::atof(c.riga), 0);
    while (c.file->LeggiRiga(riga, sizeof riga)) {
        ++c.contatore;
        const int codice = std::atoi(riga);
        if (codice == 7702) break;
        const char* resto = std::strchr(riga, ',');
        bool errore = false;
        CEnte* membro = c.documento.LeggiRecord(c.file, codice, resto ? resto + 1 : "", c.contatore, errore, false,
                                                false, false);
        if (errore) ++erroriMembri;
        if (membro) ++membriLetti;
        delete membro;
    }
    if (!c.aggiungi || !c.documento.AggiungiEnteAlLivello(punto, 1)) {
        c.errore = c.aggiungi;
        if (!c.aggiungi) return punto;
        return nullptr;
    }
    if (c.numeroAttributi > 0 &&
        punto->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi))
        c.errore = true;
    return punto;
}

// A simple record of another subsystem, met as a member of a composite record or in a section.
constexpr int CODICE_MEMBRO = 7703;
struct MembroLetto
{
    CString riga;
    unsigned attributi;
    bool aggiunto;
};
std::vector<MembroLetto> membri;

CEnte* LeggiMembro(ContestoRecord& c)
{
    membri.push_back({c.riga, c.numeroAttributi, c.aggiungi});
    CPunto* punto = new CPunto(std::atof(c.riga), 0);
    if (c.aggiungi && !c.documento.AggiungiEnteAlLivello(punto, 1)) {
        c.errore = true;
        return nullptr;
    }
    if (c.numeroAttributi > 0 &&
        punto->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi))
        c.errore = true;
    if (c.errore && !c.aggiungi) {
        delete punto;
        return nullptr;
    }
    return punto;
}

// A section whose lines are records, read through the dispatcher into the drawing.
bool LeggiSezioneRecord(CVantrelDoc& doc, CLettoreTesto* file, int& contatore)
{
    char riga[512];
    while (file->LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        if (std::strncmp(riga, "[FINE]", 6) == 0) return true;
        const char* resto = std::strchr(riga, ',');
        bool errore = false;
        doc.LeggiRecord(file, std::atoi(riga), resto ? resto + 1 : "", contatore, errore, false, true, false);
        if (errore) ++erroriMembri;
    }
    return false;
}

int sezioniLette = 0;
bool LeggiSezioneProva(CVantrelDoc&, CLettoreTesto* file, int& contatore)
{
    char riga[512];
    while (file->LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        if (std::strncmp(riga, "[FINE]", 6) == 0) {
            ++sezioniLette;
            return true;
        }
    }
    return false;
}
bool ScriviSezioneProva(CVantrelDoc&, CScrittoreTesto* file)
{
    return file->Scrivi("[Suole]\nchiave = 1\n[FINE]\n");
}
} // namespace

TEST(RegistroFormato, RecordRegistratoConAttributi)
{
    ASSERT_TRUE(RegistraLettoreRecord(CODICE_PROVA, LeggiComposto));
    EXPECT_FALSE(RegistraLettoreRecord(CODICE_PROVA, LeggiComposto));
    EXPECT_EQ(TrovaLettoreRecord(CODICE_PROVA), LeggiComposto);
    membriLetti = 0;
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("registro.qdx");
    ScriviFile(percorso, "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n"
                         "98,1\n7701, 2.5D+1\n1,1,1,16,1\n2,0,0,1,1,16,1,1,1\n7702,\n99,5,1,42\n"
                         "98,1\n1,3,3,16,1\n99,6,1,7\n"
                         "7701,4\n7702,\n");
    ASSERT_TRUE(doc.LeggiDisegno(percorso));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(membriLetti, 2);
    const CLivello* l = doc.TrovaLivello(1);
    ASSERT_EQ(l->enti.GetSize(), 3);
    EXPECT_DOUBLE_EQ(l->enti[0]->geometria.xc, 25);
    int valore = 0;
    EXPECT_GE(l->enti[0]->LeggiAttributoIntero(5, valore), 0);
    EXPECT_EQ(valore, 42);
    EXPECT_GE(l->enti[1]->LeggiAttributoIntero(6, valore), 0);
    EXPECT_EQ(valore, 7);
}

TEST(RegistroFormato, SezioniInCoda)
{
    const LettoreSezione lettore = TrovaLettoreSezione(SezioneFile::Suole);
    const ScrittoreSezione scrittore = TrovaScrittoreSezione(SezioneFile::Suole);
    RegistraSezione(SezioneFile::Suole, LeggiSezioneProva, ScriviSezioneProva);
    sezioniLette = 0;
    {
        CVantrelDoc a;
        a.livelli.Add(new CLivello(1, "Uno", 0, 1, 0, LIVELLO_STANDARD | LIVELLO_DEFINITO_DA_FILE));
        const CString percorso = PercorsoTest("sezioni.qdx");
        ASSERT_TRUE(a.ScriviDisegno(percorso, 0, false));
        const std::string testo = LeggiFile(percorso);
        EXPECT_NE(testo.find("\r\n0\r\n[Suole]\r\nchiave = 1\r\n[FINE]\r\n"), std::string::npos);
        CVantrelDoc b;
        ASSERT_TRUE(b.LeggiDisegno(percorso));
        EXPECT_EQ(sezioniLette, 1);
        // Not asked to read the sections: they are left alone.
        CVantrelDoc c;
        c.leggiSezioni = false;
        ASSERT_TRUE(c.LeggiDisegno(percorso));
        EXPECT_EQ(sezioniLette, 1);
    }
    {
        // [SCALINATA] ends the section reading; names are found in any case.
        sezioniLette = 0;
        CVantrelDoc doc;
        const CString percorso = PercorsoTest("scalinata.qdx");
        ScriviFile(percorso, "*** MIRKOL v 2.0/1998 ***\n0\n[suole]\n[FINE]\n[SCALINATA]\n[SUOLE]\n[FINE]\n");
        ASSERT_TRUE(doc.LeggiDisegno(percorso));
        EXPECT_EQ(sezioniLette, 1);
    }
    RegistraSezione(SezioneFile::Suole, lettore, scrittore);
}

// Members of composite records and records of sections go through the dispatcher, which hands
// the codes it does not know to the registered readers; a lone 113 is passed over.
TEST(RegistroFormato, MembriESezioniRaggiungonoILettoriRegistrati)
{
    RegistraLettoreRecord(CODICE_PROVA, LeggiComposto);
    ASSERT_TRUE(RegistraLettoreRecord(CODICE_MEMBRO, LeggiMembro));
    const LettoreSezione lettore = TrovaLettoreSezione(SezioneFile::Suole);
    const ScrittoreSezione scrittore = TrovaScrittoreSezione(SezioneFile::Suole);
    RegistraSezione(SezioneFile::Suole, LeggiSezioneRecord, scrittore);
    membri.clear();
    membriLetti = erroriMembri = 0;
    CVantrelDoc doc;
    MessaggiRegistrati messaggi;
    const CString percorso = PercorsoTest("membri.qdx");
    ScriviFile(percorso, "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n"
                         "7701,1\n7703, 1.5D+1 , 9\n98,1\n7703,2\n99,8,1,5\n113,\n113\n1,4,4,16,1\n7702,\n"
                         "113,\n0\n[SUOLE]\n7703,3\n98,1\n7703,4\n99,8,1,6\n113\n[FINE]\n");
    ASSERT_TRUE(doc.LeggiDisegno(percorso));
    EXPECT_TRUE(messaggi.Mostrati().empty());
    EXPECT_EQ(erroriMembri, 0);
    EXPECT_EQ(membriLetti, 3); // two of the registered reader, one point
    ASSERT_EQ(membri.size(), 4u);
    // The reader gets the line as the dispatcher made it, and the attribute count of its block.
    EXPECT_STREQ(membri[0].riga, "1.5E+1,9");
    EXPECT_EQ(membri[0].attributi, 0u);
    EXPECT_FALSE(membri[0].aggiunto);
    EXPECT_STREQ(membri[1].riga, "2");
    EXPECT_EQ(membri[1].attributi, 1u);
    EXPECT_TRUE(membri[2].aggiunto);
    EXPECT_EQ(membri[3].attributi, 1u);
    // The composite's own point and the two records of the section, with its attribute.
    const CLivello* l = doc.TrovaLivello(1);
    ASSERT_EQ(l->enti.GetSize(), 3);
    EXPECT_DOUBLE_EQ(l->enti[1]->geometria.xc, 3);
    EXPECT_DOUBLE_EQ(l->enti[2]->geometria.xc, 4);
    int valore = 0;
    EXPECT_GE(l->enti[2]->LeggiAttributoIntero(8, valore), 0);
    EXPECT_EQ(valore, 6);

    // A code nobody reads is still an error inside a composite record.
    membri.clear();
    erroriMembri = 0;
    CVantrelDoc altro;
    ScriviFile(percorso, "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n7701,1\n7799,1\n7702,\n0\n");
    ASSERT_TRUE(altro.LeggiDisegno(percorso));
    EXPECT_EQ(erroriMembri, 1);
    RegistraSezione(SezioneFile::Suole, lettore, scrittore);
}

namespace {
// The normalisation as it was written with the C library's strpbrk, for the comparison.
void NormalizzaRigaConStrpbrk(int codice, CString& riga)
{
    TogliFineRiga(riga);
    bool bianchi = false, esponenteD = false;
    if (std::strpbrk(riga, " \tD")) {
        bianchi = riga.FindOneOf(" \t") >= 0;
        esponenteD = riga.Find('D') >= 0;
    }
    if (bianchi && !CodiceConTesti(codice)) {
        riga.Remove(' ');
        riga.Remove('\t');
    }
    if (codice != 7 && !riga.IsEmpty() && riga[0] == ',') riga.Delete(0, 1);
    if (esponenteD) {
        riga.Replace("D+", "E+");
        riga.Replace("D-", "E-");
    }
}
} // namespace

// Record lines of every length up to 40 with blanks, tabs, 'D' exponents and line ends at every
// place (the line looked at eight characters at a time), and a NUL inside: the same text as the
// normalisation through strpbrk.
TEST(Registro, NormalizzaRigaComeStrpbrk)
{
    static const char alfabeto[] = {'1', '2', ',', '.', '-', '+', 'E', ' ', '\t', 'D', '\r', '\n', 'x', '\0'};
    uint32_t stato = 12345;
    const auto prossimo = [&] { return stato = stato * 1664525u + 1013904223u; };
    for (int prova = 0; prova < 60000; ++prova) {
        const int lunghezza = static_cast<int>(prossimo() % 41);
        std::string testo;
        for (int i = 0; i < lunghezza; ++i) {
            // Mostly number characters, as in a file, with a rare NUL.
            const uint32_t r = prossimo() >> 8;
            testo.push_back(r % 50 == 0 ? '\0' : alfabeto[r % 13]);
        }
        for (const int codice : {2, 7, 14}) {
            CString nuova(testo.data(), lunghezza), vecchia(testo.data(), lunghezza);
            NormalizzaRigaRecord(codice, nuova);
            NormalizzaRigaConStrpbrk(codice, vecchia);
            ASSERT_EQ(nuova.str(), vecchia.str()) << "code " << codice << " line of " << lunghezza;
        }
    }
}

// A line said to need only its end cut is left as that by the normalisation, for every code kind
// (blanks kept in texts, the block's leading comma kept), and its fields and commas are those of
// the normal line; lines with nothing else to change are said so, so the reader takes them
// without a copy.
TEST(Registro, RigaNormaleNonCambia)
{
    static const char alfabeto[] = {'1', '2', ',', '.', '-', '+', 'E', ' ', '\t', 'D', '\r', '\n', 'x'};
    uint32_t stato = 987654;
    const auto prossimo = [&] { return stato = stato * 1664525u + 1013904223u; };
    int normali = 0;
    for (int prova = 0; prova < 60000; ++prova) {
        const int lunghezza = static_cast<int>(prossimo() % 41);
        std::string testo;
        // Mostly digits, commas and points, as in a file, often with a line end.
        for (int i = 0; i < lunghezza; ++i) {
            const uint32_t r = prossimo() >> 8;
            testo.push_back(alfabeto[r % 4 != 0 ? r % 5 : r % 13]);
        }
        if (prossimo() % 2) testo += prossimo() % 3 ? "\r\n" : "\n";
        std::string senzaFine = testo;
        while (!senzaFine.empty() && (senzaFine.back() == '\r' || senzaFine.back() == '\n')) senzaFine.pop_back();
        for (const int codice : {2, 7, 14, 16}) {
            CString riga(testo.c_str());
            NormalizzaRigaRecord(codice, riga);
            size_t n = 0;
            const bool normale = RigaRecordNormale(codice, testo.c_str(), n);
            ASSERT_EQ(n, senzaFine.size());
            if (normale) {
                ++normali;
                ASSERT_EQ(riga.str(), senzaFine) << "code " << codice << " line \"" << testo << "\"";
                const CampiRecord comeE(testo.c_str(), CampiRecord::ConVirgole{});
                const CampiRecord normalizzata(riga, CampiRecord::ConVirgole{});
                ASSERT_EQ(comeE.numero, normalizzata.numero) << testo;
                ASSERT_EQ(comeE.virgole, normalizzata.virgole) << testo;
                ASSERT_EQ(std::memcmp(comeE.valori, normalizzata.valori, sizeof(double) * comeE.numero), 0) << testo;
            }
            const bool daCambiare = senzaFine.find_first_of(" \tD") != std::string::npos ||
                                    (codice != 7 && !senzaFine.empty() && senzaFine[0] == ',');
            EXPECT_EQ(normale, !daCambiare) << testo;
        }
    }
    EXPECT_GT(normali, 20000);
}

namespace {
// The record code as strtol read it before: blanks and line ends, "%i", the bounds of int, one comma.
bool CodiceComeStrtol(const char*& p, int& codice)
{
    const char* q = p;
    while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') ++q;
    char* fine = nullptr;
    const long v = std::strtol(q, &fine, 10);
    if (fine == q) return false;
    codice = v > 2147483647L ? 2147483647 : (v < -2147483647L ? -2147483647 : static_cast<int>(v));
    if (*fine == ',') ++fine;
    p = fine;
    return true;
}
} // namespace

// Record codes of every length up to past a long's digits, signed, after any blanks, with what
// follows them: the same answer, code and place as strtol's reading.
TEST(Registro, CodiceRigaComeStrtol)
{
    static const char alfabeto[] = {'0', '1', '9', '5', '-', '+', ' ', '\t', '\v', '\f', '\r', '\n', ',', 'x', '.'};
    uint32_t stato = 4242;
    const auto prossimo = [&] { return stato = stato * 1664525u + 1013904223u; };
    for (int prova = 0; prova < 100000; ++prova) {
        std::string testo;
        const int lunghezza = static_cast<int>(prossimo() % 30);
        for (int i = 0; i < lunghezza; ++i) {
            const uint32_t r = prossimo() >> 8;
            testo.push_back(alfabeto[r % 3 != 0 ? r % 4 : r % 15]);
        }
        const char* a = testo.c_str();
        const char* b = testo.c_str();
        int ca = -7, cb = -7;
        const bool ra = LeggiCodiceRiga(a, ca), rb = CodiceComeStrtol(b, cb);
        ASSERT_EQ(ra, rb) << testo;
        ASSERT_EQ(a, b) << testo;
        ASSERT_EQ(ca, cb) << testo;
    }
}
