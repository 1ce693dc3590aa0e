// The text editor window through the dialog test hook, on a texts database in the component's folder.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "PostaFinta.h"
#include "paramset/Parametri.h"
#include "paramset/windows/FormTesto.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"
#include "platform/core/Hooks.h"
#include "platform/core/Utf8.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

// Every test gets the component in language 2, a fixed clock and a path where no texts database
// exists yet. Tests that need one call CreaDatabase before opening the window.
class TestoFinestra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SvuotaRegistroSoftware();
        ASSERT_EQ(Parametri::Crea(IID__Parametri, reinterpret_cast<void**>(&m_interfaccia)), S_OK);
        m_p = static_cast<Parametri*>(m_interfaccia);
        m_p->Lingua(2);
        // Despite its extension the file is an SQLite database, as the helpers below open it.
        m_percorso = m_p->Percorso("Testi") + "ZevTradU.mdb";
        std::filesystem::create_directories(std::string(m_p->Percorso("Testi")));
        std::remove(m_percorso);
        // Noon of 14 December 2026, local time.
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. With
        // tm_isdst at -1 mktime decides about daylight saving itself, and noon keeps the date
        // clear of midnight.
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 14;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        const std::time_t ora = std::mktime(&t);
        // The time is captured by value because the handler outlives this function. The previous
        // handler is kept so that TearDown can put it back.
        m_ora = ImpostaGestoreOra([ora] { return ora; });
        // Without a declaration file beside the test the texts folder is the module's own, as said.
        m_messaggi.Svuota();
    }
    void TearDown() override
    {
        ImpostaGestoreOra(m_ora);
        // The recipient is held outside the fixture, so a value set by one test would otherwise
        // reach the next.
        Stato().destinatarioMail.Empty();
        if (m_interfaccia) m_interfaccia->Release();
        std::remove(m_percorso);
    }

    void CreaDatabase()
    {
        sqlite3* db = nullptr;
        // SQLite expects file names in UTF-8, while the component's strings are in code page 1252.
        ASSERT_EQ(sqlite3_open(Utf8DaCP1252(m_percorso).c_str(), &db), SQLITE_OK);
        // Testo_01 is the Italian text and Testo_02 the translation for language 2. Two programs
        // share the same Italian text, so that a correction can be seen to reach both rows.
        const char* sql =
            "CREATE TABLE Testi (Programma TEXT, Progressivo TEXT, Testo_01 TEXT, Testo_02 TEXT,"
            " ModificatoDalCliente INTEGER, DataModifica TEXT);"
            "INSERT INTO Testi VALUES ('A','1','l''angolo','the corner',0,'');"
            "INSERT INTO Testi VALUES ('B','1','l''angolo','the corner',0,'');"
            "INSERT INTO Testi VALUES ('A','2','linea','line',0,'');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Reads the table through a connection of its own, so it sees what was really written. Each
    // row becomes translation/changed flag/date in order of insertion: "line/0/" is untouched,
    // "the angle/1/20261214" corrected.
    std::vector<std::string> Righe()
    {
        std::vector<std::string> r;
        sqlite3* db = nullptr;
        sqlite3_open(Utf8DaCP1252(m_percorso).c_str(), &db);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT Testo_02||'/'||ModificatoDalCliente||'/'||DataModifica FROM Testi ORDER BY rowid", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) r.push_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
        sqlite3_close(db);
        return r;
    }

    // CambiaTesto by its interface, the window answered by the actions.
    bool Apri(std::function<void(CWnd&)> azioni, size_t aperte = 1)
    {
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(IDD_FORM_TESTO, std::move(azioni));
        BSTR testo = nullptr;
        VARIANT_BOOL risultato = VARIANT_FALSE;
        EXPECT_EQ(m_interfaccia->CambiaTesto(&testo, &risultato), S_OK);
        EXPECT_EQ(dialoghi.Aperti().size(), aperte);
        // How the window closed is copied into members because the recorder ends with this
        // function.
        m_chiusura = dialoghi.Aperti().empty() ? 0 : dialoghi.Aperti().back().risultato;
        m_lasciataAperta = !dialoghi.Aperti().empty() && dialoghi.Aperti().back().lasciatoAperto;
        return risultato != VARIANT_FALSE;
    }

    static std::vector<CString> Lista(CWnd& w)
    {
        auto* l = static_cast<CListBox*>(w.GetDlgItem(ID_LIST1));
        std::vector<CString> v(l->GetCount());
        for (int i = 0; i < l->GetCount(); ++i) l->GetText(i, v[i]);
        return v;
    }

    MessaggiRegistrati m_messaggi;
    _Parametri* m_interfaccia = nullptr;
    Parametri* m_p = nullptr;
    CString m_percorso;
    GestoreOra m_ora;
    INT_PTR m_chiusura = 0;
    bool m_lasciataAperta = false;
};

} // namespace

// In language 1, the Italian itself, there is nothing to translate: the call succeeds, returns
// false and opens no window.
TEST_F(TestoFinestra, LinguaUnoNonApreNiente)
{
    CreaDatabase();
    m_p->Lingua(1);
    EXPECT_FALSE(Apri([](CWnd&) { ADD_FAILURE() << "opened"; }, 0));
}

TEST_F(TestoFinestra, CercaCorreggiEDataDiOggi)
{
    CreaDatabase();
    const bool cambiato = Apri([&](CWnd& w) {
        EXPECT_FALSE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled());
        ImpostaTestoControllo(w, ID_TESTO1, "angolo");
        CliccaControllo(w, ID_CERCA1);
        // The search finds the word inside the text and lists one entry for each row, even when
        // the texts are equal.
        EXPECT_EQ(Lista(w), (std::vector<CString>{"l'angolo", "l'angolo"}));
        ASSERT_TRUE(ScegliVoce(w, ID_LIST1, 1));
        EXPECT_EQ(TestoControllo(w, ID_TESTO1), CString("l'angolo"));
        EXPECT_EQ(TestoControllo(w, ID_TESTO2), CString("the corner"));
        EXPECT_FALSE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled()) << "a click leaves update off";
        ImpostaTestoControllo(w, ID_TESTO2, "");
        EXPECT_FALSE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled()) << "an empty translation is not written";
        ImpostaTestoControllo(w, ID_TESTO2, "the corner");
        // Any edit of the translation enables the button, even back to the stored text; whether
        // there is something to write is decided on the click.
        EXPECT_TRUE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled());
        ImpostaTestoControllo(w, ID_TESTO1, "l'angolo ");
        EXPECT_FALSE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled()) << "a change of the Italian text turns it off";
        // The same text again writes nothing.
        ImpostaTestoControllo(w, ID_TESTO2, "the corner");
        CliccaControllo(w, ID_AGGIORNA);
        // Writing the same text sets neither the flag nor the date, so the row does not count as
        // corrected.
        EXPECT_EQ(Righe(), (std::vector<std::string>{"the corner/0/", "the corner/0/", "line/0/"}));
        ImpostaTestoControllo(w, ID_TESTO2, "the angle");
        SalvaImmagineFinestra(w, "form_testo.png");
        // The boxes keep their colours; the list takes the colour of the box searched.
        const struct
        {
            int id;
            COLORREF colore;
        } fondi[] = {{ID_TESTO1, kColoreItaliano}, {ID_TESTO2, kColoreTraduzione}, {ID_LIST1, kColoreItaliano}};
        for (const auto& f : fondi) {
            CClientDC dc(w.GetDlgItem(f.id));
            // The colour message is sent by hand with a real DC and control handle. The window
            // answers with a brush, from which the background colour is read.
            const HBRUSH b = reinterpret_cast<HBRUSH>(
                w.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(w.GetDlgItem(f.id)->m_hWnd)));
            LOGBRUSH lb{};
            ASSERT_EQ(::GetObject(b, sizeof lb, &lb), static_cast<int>(sizeof lb)) << f.id;
            EXPECT_EQ(lb.lbColor, f.colore) << f.id;
        }
        CliccaControllo(w, ID_AGGIORNA);
        EXPECT_FALSE(w.GetDlgItem(ID_AGGIORNA)->IsWindowEnabled());
        // Enter in the translation searches it.
        ImpostaTestoControllo(w, ID_TESTO2, "angle");
        PremiTasto(*w.GetDlgItem(ID_TESTO2), VK_RETURN);
        EXPECT_EQ(Lista(w), (std::vector<CString>{"the angle", "the angle"}));
        EXPECT_EQ(TestoControllo(w, ID_TESTO2), CString("angle")) << "Enter never reaches the box";
        PremiTasto(w, VK_ESCAPE);
    });
    EXPECT_FALSE(m_lasciataAperta) << "Esc closes";
    EXPECT_EQ(m_chiusura, IDCANCEL);
    EXPECT_TRUE(cambiato);
    // One entry was chosen, but both rows with that Italian text were corrected and carry the date
    // of the fixed clock.
    EXPECT_EQ(Righe(), (std::vector<std::string>{"the angle/1/20261214", "the angle/1/20261214", "line/0/"}));
    // Opened and closed without a correction: false.
    EXPECT_FALSE(Apri([](CWnd& w) { CliccaControllo(w, IDCANCEL); }));
}

// Tips on the mail and update buttons; over the list, the entry under the pointer, the last one
// below the entries.
TEST_F(TestoFinestra, SuggerimentiDeiPulsantiEDellaLista)
{
    CreaDatabase();
    Apri([&](CWnd& w) {
        const auto& f = dynamic_cast<FormTesto&>(w);
        auto muovi = [&](int id, int y) {
            // The mouse move is passed to PreTranslateMessage, where the window handles its tips,
            // so the real pointer does not matter.
            MSG m{w.GetDlgItem(id)->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, y), 0, {0, 0}};
            w.PreTranslateMessage(&m);
            return f.Suggerimenti().TestoMostrato();
        };
        EXPECT_EQ(muovi(ID_MAIL, 3), "Invio alla FENDRA le mie traduzioni e correzioni");
        EXPECT_EQ(muovi(ID_AGGIORNA, 3), "Aggiorno il testo che ho corretto");
        EXPECT_EQ(muovi(ID_CERCA1, 3), "");
        EXPECT_EQ(muovi(ID_LIST1, 3), "");
        // "l" occurs in all three Italian texts, which fills the list with three entries.
        ImpostaTestoControllo(w, ID_TESTO1, "l");
        CliccaControllo(w, ID_CERCA1);
        const std::vector<CString> voci = Lista(w);
        ASSERT_EQ(voci.size(), 3u);
        const int alto = static_cast<CListBox*>(w.GetDlgItem(ID_LIST1))->GetItemHeight(0);
        EXPECT_EQ(muovi(ID_LIST1, 1), voci[0]);
        // One pixel past the height of an entry falls on the second one; twenty heights down is
        // below the last, and the tip stays on the third.
        EXPECT_EQ(muovi(ID_LIST1, alto + 1), voci[1]);
        EXPECT_EQ(muovi(ID_LIST1, 20 * alto), voci[2]);
        SalvaImmagineFinestra(w, "form_testo_immagini.png");
        PremiTasto(w, VK_ESCAPE);
    });
}

TEST_F(TestoFinestra, MailDeiTestiCorretti)
{
    CreaDatabase();
    // Stands in for the mail client and records the arguments of each start.
    PostaFinta posta("posta-finestra");
    Stato().destinatarioMail = "traduzioni@example.com";
    Apri([&](CWnd& w) {
        CliccaControllo(w, ID_MAIL);
        ASSERT_EQ(m_messaggi.Testi().size(), 1u);
        EXPECT_EQ(m_messaggi.Testi()[0], CString("Non ci sono testi tradotti da inviare"));
        ImpostaTestoControllo(w, ID_TESTO1, "linea");
        CliccaControllo(w, ID_CERCA1);
        ScegliVoce(w, ID_LIST1, 0);
        ImpostaTestoControllo(w, ID_TESTO2, "row");
        CliccaControllo(w, ID_AGGIORNA);
        CliccaControllo(w, ID_MAIL);
        // After sending, the list shows the translations that were mailed.
        EXPECT_EQ(Lista(w), (std::vector<CString>{"row"}));
        // With the client gone, the next attempt ends in a message and records no call.
        posta.Togli();
        CliccaControllo(w, ID_MAIL);
        EXPECT_EQ(m_messaggi.Testi().size(), 2u) << "a client that cannot start is shown";
        CliccaControllo(w, IDCANCEL);
    });
    const auto chiamate = posta.Chiamate(1);
    ASSERT_EQ(chiamate.size(), 1u);
    // Each corrected text gives its Italian on the line "1:" and its translation on the line "2:",
    // and the recipient is the last argument.
    EXPECT_EQ(*chiamate.begin(), (PostaFinta::Chiamata{"--subject", "[ZEVTRAD] Lang=2 (Mail 1/1)", "--body",
                                                       "1:linea \n2:row \n \n", "traduzioni@example.com"}));
}

// The recipient is the component's setting "DestinatarioMail" when it has one.
TEST_F(TestoFinestra, DestinatarioDalleImpostazioni)
{
    CreaDatabase();
    PostaFinta posta("posta-impostazione");
    Stato().destinatarioMail.Empty();
    EXPECT_EQ(m_p->DestinatarioMail(), "");
    // Push and Pop enclose the change of selection, so the setting is written for the user with no
    // program and no section while the object afterwards has its earlier selection again.
    m_p->Push();
    m_p->CurrentUser(nullptr);
    m_p->Programma("");
    m_p->Sezione("");
    m_p->ScriviValore("DestinatarioMail", CVariant::Testo("correzioni@example.com"));
    m_p->Pop();
    EXPECT_EQ(m_p->DestinatarioMail(), "correzioni@example.com");
    Apri([&](CWnd& w) {
        ImpostaTestoControllo(w, ID_TESTO1, "linea");
        CliccaControllo(w, ID_CERCA1);
        ScegliVoce(w, ID_LIST1, 0);
        ImpostaTestoControllo(w, ID_TESTO2, "row");
        CliccaControllo(w, ID_AGGIORNA);
        CliccaControllo(w, ID_MAIL);
        CliccaControllo(w, IDCANCEL);
    });
    const auto chiamate = posta.Chiamate(1);
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate.begin()->back(), "correzioni@example.com");
}

TEST_F(TestoFinestra, SenzaDatabaseLoDiceEApreComunque)
{
    const bool cambiato = Apri([&](CWnd& w) {
        // The message has already been shown when the window opens. It names the expected file,
        // and a search then simply finds nothing.
        ASSERT_EQ(m_messaggi.Testi().size(), 1u);
        EXPECT_EQ(m_messaggi.Testi()[0], "Missing " + m_percorso);
        CliccaControllo(w, ID_CERCA1);
        EXPECT_TRUE(Lista(w).empty());
        CliccaControllo(w, IDCANCEL);
    });
    EXPECT_FALSE(cambiato);
}
