// The sole grading dialog: reference mode and its prompt, a size chosen and graded on OK, Cancel
// leaving the drawing unmodified; the size file's editor; the shipped size table.
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SupportoCam.h"
#include "cam/DialogoScalaturaSuole.h"
#include "cam/ScalaturaSuole.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CComboBox.h"
#include "document/CLivello.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Livelli.h"
#include "support/Messaggi.h"
#include "support/Registro.h"

namespace {

class DialogoScalatura : public DisegnoCam
{
protected:
    void SetUp() override
    {
        DisegnoCam::SetUp();
        doc.annulla.Close();
        SvuotaRegistroSoftware();
        PreparaLivelli(doc, 16);
        doc.SetTitle("suola.qdx");
        doc.annulla.New(&doc, nullptr);
        Segmento(0, 0, 100, 20, 0xFF, 2);
        Segmento(100, 20, 200, 0, 0xFF, 2);
        doc.annulla.Close();
        doc.datiSuole.livelloProfilo = 2;
        doc.datiSuole.livelloScalate = 100;
        doc.datiSuole.prodotto = "Mocassino";
        doc.SetModifiedFlag(FALSE);
        dati = CartellaTest() + "/dati_scalatura/";
        QDir().mkpath(QString::fromLocal8Bit(dati.GetString()));
        ImpostaCartellaSistema(CartellaSistema::Dati, dati);
        QFile f(QString::fromLocal8Bit((dati + "VantrelSize.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Uomo]\r\n250,MM,\"38\"\r\n260,MM,\"39\"\r\n0,MM,\"40\"\r\n");
    }
    void TearDown() override
    {
        ImpostaCartellaSistema(CartellaSistema::Dati, "");
        SvuotaRegistroSoftware();
        DisegnoCam::TearDown();
    }
    CString dati;
};

TEST_F(DialogoScalatura, RiferimentoPoiUnaMisura)
{
    DialoghiRegistrati dialoghi;
    std::string avvisoPrima, avvisoDopo;
    bool okPrima = true, okDopo = false, misura40 = true;
    int stili = 0;
    dialoghi.Registra(829, [&](CWnd& w) {
        auto& d = static_cast<CDialogoScalaturaSuole&>(w);
        stili = static_cast<int>(w.GetDlgItem(1368)->SendMessage(CB_GETCOUNT));
        avvisoPrima = d.m_avviso.GetString();
        okPrima = w.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        misura40 = w.GetDlgItem(1103)->IsWindowEnabled() != FALSE;
        CliccaControllo(w, 1101); // the reference: 38
        avvisoDopo = d.m_avviso.GetString();
        okDopo = w.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        CliccaControllo(w, 1102); // 39 to grade
        SalvaImmagineFinestra(w, ImmagineCam("scalatura_suole.png"));
        CliccaControllo(w, IDOK);
    });
    CDialogoScalaturaSuole dialogo;
    ASSERT_EQ(dialogo.Esegui(doc), IDOK);
    EXPECT_EQ(stili, 1);
    EXPECT_EQ(avvisoPrima, "Selezionare la misura di riferimento");
    EXPECT_FALSE(okPrima);
    EXPECT_FALSE(misura40); // a size of value 0 is never graded
    EXPECT_EQ(avvisoDopo, "");
    EXPECT_TRUE(okDopo);
    EXPECT_EQ(doc.datiSuole.riferimento, 0);
    EXPECT_EQ(doc.datiSuole.nomeMisura, "Uomo");
    ASSERT_TRUE(doc.TrovaLivello(102));
    EXPECT_EQ(doc.TrovaLivello(102)->nome, "Mocassino [39] 210 mm");
    EXPECT_TRUE(doc.IsModified());
}

// The size file's faults are boxed under "ERROR": a fault that stops the reading, and a warning.
TEST_F(DialogoScalatura, GliErroriDellaTabellaMisureSonoIntitolatiError)
{
    {
        QFile f(QString::fromLocal8Bit((dati + "VantrelSize.txt").GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Uomo]\r\n250,MM,\"NOMELUNGO9\"\r\n-5,MM,\"39\"\r\n");
    }
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(829, [&](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    CDialogoScalaturaSuole dialogo;
    EXPECT_EQ(dialogo.Esegui(doc), IDCANCEL);
    ASSERT_EQ(messaggi.Mostrati().size(), 2u);
    const UINT icone[] = {MB_ICONEXCLAMATION, MB_ICONSTOP};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(messaggi.Mostrati()[i].titolo, CString("ERROR")) << i;
        EXPECT_EQ(messaggi.Mostrati()[i].tipo, MB_OK | icone[i]) << i;
    }
    EXPECT_NE(messaggi.Mostrati()[1].testo.Find("in line 3: bad SIZE value"), -1) << messaggi.Mostrati()[1].testo.GetString();
}

TEST_F(DialogoScalatura, AprireEAnnullareNonModifica)
{
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(829, [&](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    CDialogoScalaturaSuole dialogo;
    EXPECT_EQ(dialogo.Esegui(doc), IDCANCEL);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.TrovaLivello(100));
    // The computed raw rectangle follows the side profile.
    EXPECT_DOUBLE_EQ(doc.datiSuole.altezzaGrezzo, 21);
    EXPECT_EQ(doc.datiSuole.profili->grezzo.GetSize(), 4);
}

// Segment records per layer number in the whole saved file, the soles section included.
std::map<int, int> SegmentiPerLivello(const CString& percorso)
{
    std::map<int, int> conti;
    std::istringstream righe(LeggiTestoCam(percorso));
    for (std::string r; std::getline(righe, r);)
        if (r.rfind("2,", 0) == 0) ++conti[std::atoi(r.substr(r.rfind(',') + 1).c_str())];
    return conti;
}

// The side profile (layer 3), the raw outline (4) and the top profile (5) are the user's: opening
// the grading and cancelling, or grading, leaves those layers holding what the user drew, in the
// drawing and in its file; the sizes go to their own layers.
TEST_F(DialogoScalatura, ILivelliDellUtenteRestanoComeErano)
{
    doc.annulla.New(&doc, nullptr);
    for (int i = 0; i < 6; ++i) Segmento(i * 40.0, i % 2 * 5.0, (i + 1) * 40.0, (i + 1) % 2 * 5.0, 0xFF, 3);
    const double grezzo[5][2] = {{0, 0}, {240, 0}, {240, 30}, {0, 30}, {0, 0}};
    for (int i = 0; i < 4; ++i) Segmento(grezzo[i][0], grezzo[i][1], grezzo[i + 1][0], grezzo[i + 1][1], 0xFF00, 4);
    for (int i = 0; i < 3; ++i) Segmento(i * 80.0, 20, (i + 1) * 80.0, 20, 0xFF0000, 5);
    doc.annulla.Close();
    doc.datiSuole.livelloProfilo = 3;
    doc.datiSuole.livelloGrezzo = 4;
    doc.datiSuole.livelloProfiloY = 5;
    doc.datiSuole.profiloGrezzo = true;
    doc.datiSuole.riferimento = 0;
    doc.datiSuole.scalate[1].selezionata = true;
    const std::map<int, int> utente = {{2, 2}, {3, 6}, {4, 4}, {5, 3}};
    const CString percorso = CartellaTest() + "/suola_utente.qdx";
    for (const int pulsante : {IDCANCEL, IDCANCEL, IDOK}) {
        SCOPED_TRACE(pulsante);
        DialoghiRegistrati dialoghi;
        dialoghi.Registra(829, [&](CWnd& w) { CliccaControllo(w, pulsante); });
        CDialogoScalaturaSuole dialogo;
        ASSERT_EQ(dialogo.Esegui(doc), pulsante);
        for (const auto& [numero, conta] : utente) EXPECT_EQ(doc.TrovaLivello(numero)->enti.GetSize(), conta) << numero;
        ASSERT_TRUE(doc.ScriviDisegno(percorso, 0xFFFF, true));
        std::map<int, int> salvati = SegmentiPerLivello(percorso);
        for (const auto& [numero, conta] : utente) EXPECT_EQ(salvati[numero], conta) << numero;
        if (pulsante == IDOK) {
            // Size 39 graded on layers 102 (side and top, in pieces) and 103 (raw).
            EXPECT_GE(salvati[102], 9);
            EXPECT_EQ(salvati[103], 4);
        }
        CVantrelDoc letto;
        ASSERT_TRUE(letto.LeggiDisegno(percorso));
        for (const auto& [numero, conta] : utente) EXPECT_EQ(letto.TrovaLivello(numero)->enti.GetSize(), conta) << numero;
        EXPECT_EQ(letto.datiSuole.profili->profilo.GetSize(), doc.datiSuole.profili->profilo.GetSize());
        EXPECT_EQ(letto.datiSuole.profili->grezzo.GetSize(), 4);
    }
}

// The weight of the control's font (0 without one).
int PesoFontScalatura(CWnd& w, int id)
{
    CFont* f = w.GetDlgItem(id) ? w.GetDlgItem(id)->GetFont() : nullptr;
    LOGFONT lf = {};
    return f && f->GetLogFont(&lf) ? static_cast<int>(lf.lfWeight) : 0;
}

// The sizes and styles in the normal font, the reference's name and the prompt in bold; the
// prompt blue for the reference, green for a missing profile. ESC during the grading leaves the
// dialog open and the drawing as it was; the next OK grades.
TEST_F(DialogoScalatura, FontColoriEdEsc)
{
    DialoghiRegistrati dialoghi;
    COLORREF coloreRiferimento = 0, coloreProfilo = 0;
    int pesoMisura = 0, pesoStili = 0, pesoAvviso = 0, pesoNome = 0;
    bool apertoDopoEsc = false, livelloDopoEsc = true;
    int chiamate = 0;
    dialoghi.Registra(829, [&](CWnd& w) {
        auto& d = static_cast<CDialogoScalaturaSuole&>(w);
        pesoMisura = PesoFontScalatura(w, 1101);
        pesoStili = PesoFontScalatura(w, 1368);
        pesoAvviso = PesoFontScalatura(w, 1342);
        pesoNome = PesoFontScalatura(w, 1033);
        coloreRiferimento = d.m_coloreAvviso;
        SalvaImmagineFinestra(w, ImmagineCam("scalatura_suole_riferimento.png"));
        CliccaControllo(w, 1101);
        CliccaControllo(w, 1102);
        // No side layer: the green prompt.
        auto* lato = static_cast<CComboBox*>(w.GetDlgItem(1367));
        const int prima = lato->GetCurSel();
        lato->SetCurSel(0);
        w.SendMessage(WM_COMMAND, MAKEWPARAM(1367, CBN_SELCHANGE), reinterpret_cast<LPARAM>(lato->GetSafeHwnd()));
        coloreProfilo = d.m_coloreAvviso;
        lato->SetCurSel(prima);
        w.SendMessage(WM_COMMAND, MAKEWPARAM(1367, CBN_SELCHANGE), reinterpret_cast<LPARAM>(lato->GetSafeHwnd()));
        InterruzioneScalatura() = [&] { return ++chiamate == 1; };
        CliccaControllo(w, IDOK);
        apertoDopoEsc = w.IsWindowVisible() != FALSE;
        livelloDopoEsc = doc.TrovaLivello(100) != nullptr;
        CliccaControllo(w, IDOK);
    });
    CDialogoScalaturaSuole dialogo;
    const int esito = dialogo.Esegui(doc);
    InterruzioneScalatura() = nullptr;
    EXPECT_EQ(esito, IDOK);
    EXPECT_EQ(pesoMisura, 400);
    EXPECT_EQ(pesoStili, 400);
    EXPECT_EQ(pesoAvviso, 700);
    EXPECT_EQ(pesoNome, 700);
    EXPECT_EQ(coloreRiferimento, RGB(0, 0, 255));
    EXPECT_EQ(coloreProfilo, RGB(0, 128, 0));
    EXPECT_TRUE(apertoDopoEsc);
    EXPECT_FALSE(livelloDopoEsc);
    EXPECT_EQ(chiamate, 3);
    ASSERT_TRUE(doc.TrovaLivello(102));
    EXPECT_EQ(doc.TrovaLivello(102)->nome, "Mocassino [39] 210 mm");
}

TEST_F(DialogoScalatura, EditorDellaTabella)
{
    CString messaggio;
    // A named editor is waited for: the table is read again.
    profilo.WriteProfileString("Suole", "EditorMisure", "true");
    EXPECT_TRUE(ModificaFileMisure(messaggio));
    EXPECT_TRUE(messaggio.IsEmpty()) << messaggio.GetString();
    // One that cannot start is told.
    profilo.WriteProfileString("Suole", "EditorMisure", "/nessun/editor/qui");
    EXPECT_FALSE(ModificaFileMisure(messaggio));
    EXPECT_NE(messaggio.Find("/nessun/editor/qui"), -1);
}

TEST(TabellaMisureDistribuita, SiLeggeSenzaErrori)
{
    const char* datiTest = std::getenv("VANTREL_TEST_DATA");
    ASSERT_TRUE(datiTest);
    const CString percorso = CString(datiTest) + "/../../app/resources/predefiniti/VantrelSize.txt";
    std::vector<StileMisure> stili;
    std::vector<ErroreMisure> errori;
    ASSERT_TRUE(LeggiFileMisure(percorso, stili, errori));
    EXPECT_TRUE(errori.empty()) << (errori.empty() ? "" : errori[0].testo.GetString());
    EXPECT_GE(stili.size(), 3u);
    for (const StileMisure& s : stili) EXPECT_GT(s.conta, 0) << s.nome.GetString();
}

} // namespace
