// The units and currency windows through the dialog test hook, on a texts database with fifteen
// language columns in the component's texts folder.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "paramset/Parametri.h"
#include "paramset/windows/FormLingua.h"
#include "paramset/windows/FormMisure.h"
#include "platform/core/Hooks.h"
#include "platform/core/Utf8.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

void ImpostaSeparatoriUtente(char decimale, char migliaia);

namespace {

class MisureFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        ASSERT_EQ(Parametri::Crea(IID__Parametri, reinterpret_cast<void**>(&m_interfaccia)), S_OK);
        m_p = static_cast<Parametri*>(m_interfaccia);
        m_p->Lingua(3);
        m_percorso = m_p->Percorso("Testi") + "ZevTradU.mdb";
        std::filesystem::create_directories(std::string(m_p->Percorso("Testi")));
        std::remove(m_percorso);
        ImpostaSeparatoriUtente(',', '.');
        CreaDatabase();
        m_messaggi.Svuota();
    }
    void TearDown() override
    {
        if (m_interfaccia) m_interfaccia->Release();
        std::remove(m_percorso);
    }

    // PARAM rows 01_SYS .. 05_VOL and eight more; language 2 on the Anglo-Saxon system with
    // dollars, language 1 in euro; one translation into language 2.
    void CreaDatabase()
    {
        std::string sql = "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT";
        for (int l = 1; l <= 15; ++l) sql += ", Testo_" + std::string(l < 10 ? "0" : "") + std::to_string(l) + " TEXT";
        sql += ", ModificatoDalCliente INTEGER, DataModifica TEXT, Commento TEXT, ChiaviRicerca TEXT);";
        auto riga = [&](const char* prog, const char* l1, const char* l2) {
            sql += std::string("INSERT INTO Testi (Programma, Progressivo, Testo_01, Testo_02) VALUES ('PARAM','") + prog + "','"
                   + l1 + "','" + l2 + "');";
        };
        riga("01_SYS", "0", "1");
        riga("02_VAL", "\xE2\x82\xAC   EURO", "$   usd");
        riga("03_LIN", "m   1000", "ft  12");
        riga("04_SUP", "m\xC2\xB2  1000000", "ft\xC2\xB2 144");
        riga("05_VOL", "kg  1000000", "lb  1728");
        for (int i = 6; i <= 13; ++i) {
            const std::string p = (i < 10 ? "0" : "") + std::to_string(i) + "_X";
            riga(p.c_str(), p.c_str(), p.c_str());
        }
        sql += "INSERT INTO Testi (Programma, Progressivo, Testo_01, Testo_02) VALUES ('A','1','Valuta','Currency');";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Utf8DaCP1252(m_percorso).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Every language column of the PARAM rows, row by row, joined by "|".
    std::vector<CString> RighePARAM()
    {
        std::vector<CString> r;
        sqlite3* db = nullptr;
        sqlite3_open(Utf8DaCP1252(m_percorso).c_str(), &db);
        std::string sql = "SELECT Testo_01";
        for (int l = 2; l <= 15; ++l) sql += "||'|'||IFNULL(Testo_" + std::string(l < 10 ? "0" : "") + std::to_string(l) + ",'~')";
        sql += " FROM Testi WHERE Programma='PARAM' ORDER BY Progressivo";
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            r.push_back(CP1252DaUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))));
        sqlite3_finalize(q);
        sqlite3_close(db);
        return r;
    }

    INT_PTR Apri(int lingua, std::function<void(CWnd&)> azioni)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_FORM_MISURE, std::move(azioni));
        FormMisure finestra(*m_p, lingua);
        return finestra.DoModal();
    }

    static std::vector<CString> Voci(CWnd& w)
    {
        std::vector<CString> r;
        auto* c = static_cast<CComboBox*>(w.GetDlgItem(ID_CBOVALUTA));
        for (int i = 0; i < c->GetCount(); ++i) {
            CString t;
            c->GetLBText(i, t);
            r.push_back(t);
        }
        return r;
    }
    static bool Abilitato(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    MessaggiRegistrati m_messaggi;
    _Parametri* m_interfaccia = nullptr;
    Parametri* m_p = nullptr;
    CString m_percorso;
};

TEST_F(MisureFinestra, ApreSulSistemaSalvatoSenzaToccareLaLinguaNeLaSelezione)
{
    m_p->Programma("Mio");
    m_p->Sezione("Sez");
    const std::vector<CString> prima = RighePARAM();
    const INT_PTR r = Apri(2, [&](CWnd& w) {
        EXPECT_TRUE(w.IsDlgButtonChecked(ID_OPTSISTEMA + 1));
        EXPECT_FALSE(w.IsDlgButtonChecked(ID_OPTSISTEMA));
        EXPECT_FALSE(Abilitato(w, ID_CMDDEFAULT));
        EXPECT_TRUE(Abilitato(w, ID_CMDDEFAULT + 1));
        EXPECT_FALSE(Abilitato(w, ID_CMDDEFAULT + 2));
        const std::vector<CString> voci = Voci(w);
        ASSERT_EQ(voci.size(), 3u);
        EXPECT_EQ(voci[0], "\xA3   = POUND");
        EXPECT_EQ(voci[1], "\x80   = EURO");
        EXPECT_EQ(voci[2], "$   = USD");
        // The stored currency of the edited language, found by its symbol.
        EXPECT_EQ(TestoControllo(w, ID_CBOVALUTA), "$   = USD");
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 1), "ft");
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 2), "12");
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 6), "1728");
        // Texts in the edited language, the stored one untouched.
        EXPECT_EQ(TestoControllo(w, ID_LBLMISURE), "Currency");
        EXPECT_EQ(m_p->Lingua(), 3);
        EXPECT_NE(TestoControllo(w, ID_LBLESEMPIO + 1).Find("180/12"), -1) << TestoControllo(w, ID_LBLESEMPIO + 1);
        EXPECT_TRUE(SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/paramset_form_misure.png"));
        // Nothing to confirm yet: Enter does nothing.
        EXPECT_FALSE(Abilitato(w, ID_CONFERMA_MISURE));
        PremiTasto(w, VK_RETURN);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_TRUE(m_messaggi.Testi().empty());
    EXPECT_EQ(RighePARAM(), prima);
    EXPECT_EQ(m_p->Lingua(), 3);
    EXPECT_EQ(m_p->Programma(), "Mio");
    EXPECT_EQ(m_p->Sezione(), "Sez");
}

TEST_F(MisureFinestra, ConfermaScriveICinqueValoriInTutteLeColonne)
{
    const INT_PTR r = Apri(2, [&](CWnd& w) {
        // Factor fields take digits, the regional separator and blanks only.
        ImpostaTestoControllo(w, ID_TXTMISURE + 2, "");
        DigitaTesto(*w.GetDlgItem(ID_TXTMISURE + 2), "1a2,5.'|");
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 2), "12,5");
        ImpostaTestoControllo(w, ID_TXTMISURE + 1, "");
        DigitaTesto(*w.GetDlgItem(ID_TXTMISURE + 1), "y'd|");
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 1), "yd");
        EXPECT_TRUE(Abilitato(w, ID_CONFERMA_MISURE));
        PremiTasto(w, VK_RETURN);
    });
    EXPECT_EQ(r, IDOK);
    ASSERT_EQ(m_messaggi.Testi().size(), 1u);
    EXPECT_EQ(m_messaggi.Testi()[0], "Applico valori impostati a tutte le lingue !!");
    const std::vector<CString> righe = RighePARAM();
    ASSERT_EQ(righe.size(), 13u);
    auto tutte = [](const char* v) {
        CString s = v;
        for (int l = 2; l <= 15; ++l) s += CString("|") + v;
        return s;
    };
    EXPECT_EQ(righe[0], tutte("1"));
    EXPECT_EQ(righe[1], tutte("$   USD"));
    EXPECT_EQ(righe[2], tutte("yd  12,5"));
    EXPECT_EQ(righe[3], tutte("ft\xB2 144"));
    EXPECT_EQ(righe[4], tutte("lb  1728"));
    // Rows beyond the five edited ones keep the edited language's value.
    EXPECT_EQ(righe[12], tutte("13_X"));
}

TEST_F(MisureFinestra, FattoreZeroRifiutatoEValutaAggiuntaResta)
{
    const INT_PTR r = Apri(2, [&](CWnd& w) {
        ImpostaTestoControllo(w, ID_TXTMISURE + 4, "0,5");
        CliccaControllo(w, ID_CONFERMA_MISURE);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        DialoghiRegistrati valuta;
        valuta.Registra(IDD_FORM_VALUTA, [&](CWnd& v) {
            EXPECT_FALSE(Abilitato(v, ID_CONFERMA_VALUTA));
            DigitaTesto(*v.GetDlgItem(ID_TXTDESC), "franco");
            EXPECT_FALSE(Abilitato(v, ID_CONFERMA_VALUTA));
            ImpostaTestoControllo(v, ID_TXTDESC, "");
            DigitaTesto(*v.GetDlgItem(ID_TXTSIMBOLO), "chf");
            EXPECT_TRUE(Abilitato(v, ID_CONFERMA_VALUTA));
            CliccaControllo(v, ID_CONFERMA_VALUTA);
            EXPECT_FALSE(static_cast<CDialog&>(v).Terminato());
            EXPECT_TRUE(SalvaImmagineFinestra(v, CString(VANTREL_CARTELLA_BUILD) + "/paramset_form_valuta.png"));
            DigitaTesto(*v.GetDlgItem(ID_TXTDESC), "franco");
            PremiTasto(v, VK_RETURN);
        });
        CliccaControllo(w, ID_CMDVALUTA);
        EXPECT_EQ(TestoControllo(w, ID_CBOVALUTA), "CHF = FRANCO");
        EXPECT_EQ(Voci(w).front(), "CHF = FRANCO");
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
    const std::vector<CString> testi = m_messaggi.Testi();
    ASSERT_EQ(testi.size(), 2u);
    EXPECT_EQ(testi[0], "Inserire  ==>  Fattore di Conversione!!");
    EXPECT_EQ(testi[1], "Attenzione. Inserire tutti i dati !!" + CString(' ', 15));
    const std::vector<CString> righe = RighePARAM();
    EXPECT_EQ(righe[1].Left(21), "\x80   EURO|CHF FRANCO|~");
    EXPECT_EQ(righe[2].Left(14), "m   1000|ft  1");
}

TEST_F(MisureFinestra, DefaultChiedeConfermaEPoiRipristina)
{
    Apri(1, [&](CWnd& w) {
        EXPECT_TRUE(w.IsDlgButtonChecked(ID_OPTSISTEMA));
        EXPECT_EQ(TestoControllo(w, ID_CBOVALUTA), "\x80   = EURO");
        CliccaControllo(w, ID_OPTSISTEMA + 2);
        EXPECT_EQ(TestoControllo(w, ID_CBOVALUTA), "$   = USD");
        EXPECT_TRUE(Abilitato(w, ID_CMDDEFAULT + 2));
        EXPECT_FALSE(Abilitato(w, ID_CMDDEFAULT));
        ImpostaTestoControllo(w, ID_TXTMISURE + 2, "3");
        m_messaggi.Rispondi(IDNO);
        CliccaControllo(w, ID_CMDDEFAULT + 2);
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 2), "3");
        m_messaggi.Rispondi(IDYES);
        CliccaControllo(w, ID_CMDDEFAULT + 2);
        EXPECT_EQ(TestoControllo(w, ID_TXTMISURE + 2), "12");
        PremiTasto(w, VK_ESCAPE);
    });
    ASSERT_EQ(m_messaggi.Testi().size(), 2u);
    EXPECT_EQ(m_messaggi.Testi()[0], "Ripristino dati originali?");
}

// The language window's units button opens the units window on the language clicked there.
TEST_F(MisureFinestra, DallaFinestraDellaLingua)
{
    DialoghiRegistrati dialoghi;
    CString valuta;
    dialoghi.Registra(IDD_FORM_MISURE, [&](CWnd& w) {
        valuta = TestoControllo(w, ID_CBOVALUTA);
        PremiTasto(w, VK_ESCAPE);
    });
    dialoghi.Registra(IDD_FORM_LINGUA, [&](CWnd& w) {
        CliccaControllo(w, ID_OPTION1 + 1);
        CliccaControllo(w, ID_CMDMISURE);
        CliccaControllo(w, IDCANCEL);
    });
    m_p->CambiaLingua();
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    EXPECT_EQ(dialoghi.Aperti()[1].idModello, IDD_FORM_MISURE);
    // Language 2 holds dollars.
    EXPECT_EQ(valuta, "$   = USD");
}

} // namespace
