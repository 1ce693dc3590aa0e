// The acquisition object over fake cameras, the file entry and the capture program's presence:
// the device lists, grabs bound by name, the camera's states, and the drawing's camera commands.
#include <QApplication>

#include "SupportoAcquisizione.h"
#include "document/CVantrelDoc.h"
#include "document/ImmagineSfondo.h"
#include "imaging/acquisition/DialogoConfigurazioneWebCam.h"
#include "imaging/acquisition/DialogoZevCapture.h"
#include "imaging/acquisition/Registra.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

void* CreaApplicazioneTest(int& argc, char** argv) { return new QApplication(argc, argv); }
void DistruggiApplicazioneTest(void* a) { delete static_cast<QApplication*>(a); }

namespace {

std::vector<CString> Elenco(CAcquisizione& acq, bool tutti)
{
    std::vector<CString> e;
    acq.ElencoDispositivi(e, tutti);
    return e;
}

COLORREF PixelSfondo(CVantrelDoc& d)
{
    return RGBQuadInColorref(d.sfondo.Immagine.GetPixelColor(1, 1, false));
}

} // namespace

TEST_F(ConAcquisizione, ElenchiDeiDispositivi)
{
    CAcquisizione acq;
    acq.OpzioniProgrammaCattura.cartellaProgramma = CARTELLA_ZEVCAP;
    struct Caso
    {
        const char* disabilitato; // "WebCam\<name>" "Abilita" 0
        bool tutti;
        std::vector<CString> atteso;
        int twain, file, cattura;
    };
    const Caso casi[] = {
        // CamB is disabled, uEye never listed, a camera without sizes neither.
        {nullptr, false, {"CamA", "Twain", "File Image", "ZevCapture"}, 1, 2, 3},
        {nullptr, true, {"CamB", "CamA", "Twain", "File Image", "ZevCapture"}, 2, 3, 4},
        {"Twain", false, {"CamA", "File Image", "ZevCapture"}, -1, 1, 2},
        {"Twain", true, {"CamB", "CamA", "Twain", "File Image", "ZevCapture"}, 2, 3, 4},
        {"ZevCapture", false, {"CamA", "Twain", "File Image"}, 1, 2, -1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.disabilitato ? c.disabilitato : "-");
        if (c.disabilitato) ScriviIntero(CString("WebCam\\") + c.disabilitato, "Abilita", 0);
        EXPECT_EQ(Elenco(acq, c.tutti), c.atteso);
        if (c.disabilitato) ScriviIntero(CString("WebCam\\") + c.disabilitato, "Abilita", 1);
    }
    // A camera's sizes: sorted by width then height, once each, each with its comma.
    Elenco(acq, true);
    EXPECT_EQ(acq.TestoDimensioni(1), "320 x 240,640 x 480,1280 x 720,");
    EXPECT_EQ(acq.TestoDimensioni(2), "");
    // Looked up in the full list, exactly.
    ScriviIntero("WebCam\\Twain", "Abilita", 0);
    EXPECT_EQ(acq.IndiceDispositivo("Twain"), 2);
    EXPECT_EQ(acq.IndiceDispositivo("twain"), -1);
    // Without the capture program in its folder, no "ZevCapture".
    acq.OpzioniProgrammaCattura.cartellaProgramma = CartellaTest();
    EXPECT_EQ(Elenco(acq, true).back(), "File Image");
    // No camera backend: only the fixed entries.
    EnumeratoreCamere() = nullptr;
    EXPECT_EQ(Elenco(acq, true), (std::vector<CString>{"Twain", "File Image"}));
}

TEST_F(ConAcquisizione, LaCameraSiApreDalNomeEPassaPerISuoiStati)
{
    CAcquisizione acq;
    // In the list for use CamA is first, while the system lists CamB before it: the grab opens
    // the camera named, never the one at that count among the system's devices.
    ASSERT_EQ(Elenco(acq, false).front(), "CamA");
    EXPECT_EQ(acq.Avvia(), 0);
    EXPECT_EQ(acq.Pausa(), 0);
    ASSERT_EQ(acq.Acquisisci(0, nullptr, 1280, 720), 1);
    EXPECT_EQ(acq.StatoGrafo(), 2);
    EXPECT_EQ(acq.LarghezzaImmagine(), 1280);
    EXPECT_EQ(acq.AltezzaImmagine(), 720);
    EXPECT_EQ(acq.Avvia(), 1);
    EXPECT_EQ(acq.StatoGrafo(), 2);
    EXPECT_EQ(acq.Pausa(), 1);
    EXPECT_EQ(acq.StatoGrafo(), 1);
    EXPECT_EQ(acq.Pausa(), 1);
    EXPECT_EQ(acq.StatoGrafo(), 1);
    CxImageZev* im = acq.Immagine();
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(RGBQuadInColorref(im->GetPixelColor(3, 3, false)), RGB(255, 0, 0));
    EXPECT_EQ(acq.Avvia(), 1);
    EXPECT_EQ(acq.StatoGrafo(), 2);
    // A size it does not offer leaves the camera's own.
    ASSERT_EQ(acq.Acquisisci(0, nullptr, 800, 600), 1);
    EXPECT_EQ(acq.LarghezzaImmagine(), 64);
    EXPECT_EQ(camere->Aperture(), 2);
    acq.Chiudi();
    EXPECT_EQ(acq.StatoGrafo(), 0);
    EXPECT_FALSE(acq.CameraAperta());
    EXPECT_EQ(acq.Immagine(), nullptr);
    // Out of the list: refused.
    EXPECT_LT(acq.Acquisisci(9, nullptr, 0, 0), 0);
    // No scanner connection: refused.
    Elenco(acq, false);
    EXPECT_LT(acq.Acquisisci(1, nullptr, 0, 0), 0);
}

TEST_F(ConAcquisizione, IlFileImmagineSceltoERicordato)
{
    const CString file = FileTinta("scelto.bmp", 20, 10, RGB(0, 200, 0));
    CString proposto;
    bool risposta = false;
    CVantrelDoc::Apertura().scegliFileImmagine = [&](CString& percorso) {
        proposto = percorso;
        if (risposta) percorso = file;
        return risposta;
    };
    Scrivi("WebCam\\File Image", "File", "/ultimo.bmp");
    CAcquisizione acq;
    const std::vector<CString> e = Elenco(acq, true);
    const int posizione = acq.IndiceDispositivo("File Image");
    EXPECT_EQ(acq.Acquisisci(posizione, nullptr, 0, 0), -1);
    EXPECT_EQ(proposto, "/ultimo.bmp");
    EXPECT_TRUE(messaggi.Testi().empty()) << "a cancelled choice is not a failure";
    // A chosen file that is no picture is said, with its name.
    const CString finto = CString(CartellaTest()) + "/finto.png";
    {
        FILE* f = std::fopen(finto, "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    CVantrelDoc::Apertura().scegliFileImmagine = [&](CString& percorso) {
        percorso = risposta ? file : finto;
        return true;
    };
    EXPECT_EQ(acq.Acquisisci(posizione, nullptr, 0, 0), -1);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("finto.png"), -1) << static_cast<const char*>(messaggi.Testi()[0]);
    risposta = true;
    ASSERT_EQ(acq.Acquisisci(posizione, nullptr, 0, 0), 1);
    EXPECT_TRUE(acq.FileImmagineScelto());
    EXPECT_EQ(acq.StatoGrafo(), 0);
    EXPECT_EQ(Testo("WebCam\\File Image", "File"), file);
    ASSERT_NE(acq.Immagine(), nullptr);
    EXPECT_EQ(acq.LarghezzaImmagine(), 20);
    // Closing after a file grab only lets the picture go.
    acq.Chiudi();
    EXPECT_EQ(acq.Immagine(), nullptr);
}

TEST_F(ConAcquisizione, ComandiDellaCamera)
{
    auto comandi = std::make_unique<std::map<UINT, std::function<void()>>>();
    RegistraComandiAcquisizione(*comandi, [this] { return doc; }, [this] { return static_cast<CWnd*>(v); });
    int rilegati = 0;
    RilegaDopoAcquisizione() = [&](CVantrelDoc*) { ++rilegati; };
    // A stored camera with its size and scales: it runs live, the background bound to it.
    Scrivi("WebCam", "Device", "CamA");
    ScriviIntero("WebCam\\CamA", "RisoluzioneX", 640);
    ScriviIntero("WebCam\\CamA", "RisoluzioneY", 480);
    Scrivi("WebCam\\CamA", "Scala", "0.5");
    Scrivi("WebCam\\CamA", "OrigineX", "");
    Scrivi("WebCam\\CamA", "OrigineY", "7");
    (*comandi)[33846]();
    EXPECT_EQ(StatoAcquisizione(*doc), 2);
    EXPECT_TRUE(doc->sfondo.DaDispositivo);
    EXPECT_FALSE(doc->sfondo.Presente);
    EXPECT_EQ(doc->sfondo.NomeDispositivo, "CamA");
    EXPECT_DOUBLE_EQ(doc->sfondo.DimensionePixelX, 0.5);
    const CQuadrotto& q = doc->sfondo.Immagine.Posizionamento;
    EXPECT_DOUBLE_EQ(q.xmin, 0);
    EXPECT_DOUBLE_EQ(q.ymin, 7);
    EXPECT_DOUBLE_EQ(q.xmax, 320);
    EXPECT_DOUBLE_EQ(q.ymax, 247);
    EXPECT_EQ(rilegati, 1);
    // The view shows the running camera's frame in the placement.
    ASSERT_TRUE(FotogrammaDalVivo());
    const CxImageZev* dalVivo = FotogrammaDalVivo()(*doc);
    ASSERT_NE(dalVivo, nullptr);
    EXPECT_EQ(RGBQuadInColorref(dalVivo->GetPixelColor(2, 2, false)), RGB(255, 0, 0));
    // Again: stopped. Paused: resumed without asking.
    (*comandi)[33846]();
    EXPECT_EQ(StatoAcquisizione(*doc), 0);
    (*comandi)[33846]();
    AcquisizioneDocumento(*doc).Pausa();
    (*comandi)[33846]();
    EXPECT_EQ(StatoAcquisizione(*doc), 2);
    // "Foto": the frame becomes the picture, rectified with the device's settings, and the camera stops.
    Scrivi("WebCam\\CamA", "ScalaX", "0.25");
    Scrivi("WebCam\\CamA", "ScalaY", "0.25");
    doc->SetModifiedFlag(FALSE);
    (*comandi)[33851]();
    EXPECT_EQ(StatoAcquisizione(*doc), 0);
    EXPECT_TRUE(doc->sfondo.HaImmagine());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(PixelSfondo(*doc), RGB(255, 0, 0));
    EXPECT_EQ(doc->sfondo.Immagine.GetWidth(), 640u);
    EXPECT_DOUBLE_EQ(doc->sfondo.Immagine.Posizionamento.xmax - doc->sfondo.Immagine.Posizionamento.xmin, 160);
    // A second "Foto" with the camera closed has no frame: nothing changes; no live frame either.
    EXPECT_FALSE(doc->AcquisisciSfondo());
    EXPECT_EQ(FotogrammaDalVivo()(*doc), nullptr);
    FotogrammaDalVivo() = nullptr;
    RilegaDopoAcquisizione() = nullptr;
}

TEST_F(ConAcquisizione, SceltaDelDispositivoEConfigurazioneMancante)
{
    // Nothing enabled: said, nothing started.
    for (const char* n : {"Twain", "File Image", "ZevCapture"}) ScriviIntero(CString("WebCam\\") + n, "Abilita", 0);
    EnumeratoreCamere() = nullptr;
    EXPECT_FALSE(doc->ElencoDispositivi(v));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "No camera found!");
    // One device: taken without asking, stored; its missing size opens dialog 891 first.
    ScriviIntero("WebCam\\File Image", "Abilita", 1);
    const CString file = FileTinta("foto.bmp", 30, 20, RGB(10, 20, 30));
    CVantrelDoc::Apertura().scegliFileImmagine = [&](CString& percorso) {
        percorso = file;
        return true;
    };
    Scrivi("WebCam\\File Image", "ScalaX", "2");
    Scrivi("WebCam\\File Image", "ScalaY", "2");
    Scrivi("WebCam\\File Image", "OrigineX", "100");
    Scrivi("WebCam\\File Image", "OrigineY", "0");
    {
        DialoghiRegistrati dialoghi;
        int aperti = 0;
        dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
            ++aperti;
            CString scelto;
            static_cast<CComboBox*>(w.GetDlgItem(IDC_WEBCAM_DISPOSITIVO))->GetLBText(
                static_cast<CComboBox*>(w.GetDlgItem(IDC_WEBCAM_DISPOSITIVO))->GetCurSel(), scelto);
            EXPECT_EQ(scelto, "File Image");
            EXPECT_FALSE(w.GetDlgItem(IDC_WEBCAM_RISOLUZIONE)->IsWindowEnabled());
            CliccaControllo(w, IDOK);
        });
        EXPECT_TRUE(doc->ElencoDispositivi(v));
        EXPECT_EQ(aperti, 1);
    }
    EXPECT_EQ(Testo("WebCam", "Device"), "File Image");
    EXPECT_EQ(Intero("WebCam\\File Image", "RisoluzioneX", -1), 0);
    // The file's picture is the background at once, placed by the device's scales and origin.
    EXPECT_TRUE(doc->sfondo.HaImmagine());
    EXPECT_EQ(PixelSfondo(*doc), RGB(10, 20, 30));
    EXPECT_DOUBLE_EQ(doc->sfondo.Immagine.Posizionamento.xmin, 100);
    EXPECT_DOUBLE_EQ(doc->sfondo.Immagine.Posizionamento.xmax, 160);
    EXPECT_EQ(StatoAcquisizione(*doc), 0);

    // A stored name no longer listed is asked again among several: cancelled, nothing changes.
    Scrivi("WebCam", "Device", "Sparita");
    EnumeratoreCamere() = camere;
    DialoghiRegistrati dialoghi;
    EXPECT_FALSE(doc->ElencoDispositivi(v));
    EXPECT_EQ(Testo("WebCam", "Device"), "Sparita");
    EXPECT_TRUE(doc->sfondo.HaImmagine());
}

TEST_F(ConAcquisizione, DialogoConfigurazione)
{
    CAcquisizione acq;
    ScriviIntero("WebCam\\CamA", "Risoluzione", 1);
    Scrivi("WebCam\\CamA", "ScalaX", "0.3");
    Scrivi("WebCam\\CamA", "Angolo", "1.5");
    ScriviIntero("WebCam\\CamA", "X3", 77);
    Scrivi("WebCam", "Device", "CamA");
    DialoghiRegistrati dialoghi;
    // Opened on the stored device: its sizes and values; a formula evaluated and saved; its
    // settings copied to another device, scales missing at the source left as they were.
    dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[0]), "0.3");
        auto* dimensioni = static_cast<CComboBox*>(w.GetDlgItem(IDC_WEBCAM_RISOLUZIONE));
        EXPECT_EQ(dimensioni->GetCount(), 3);
        EXPECT_EQ(dimensioni->GetCurSel(), 1);
        ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[2], "25.4/100");
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[3]), "0.254");
        CliccaControllo(w, IDC_WEBCAM_COPIA);
        EXPECT_FALSE(w.GetDlgItem(IDC_WEBCAM_INCOLLA)->IsWindowEnabled());
        ASSERT_TRUE(ScegliVoce(w, IDC_WEBCAM_DISPOSITIVO, "File Image"));
        EXPECT_TRUE(w.GetDlgItem(IDC_WEBCAM_INCOLLA)->IsWindowEnabled());
        Scrivi("WebCam\\File Image", "ScalaY", "4");
        CliccaControllo(w, IDC_WEBCAM_INCOLLA);
        CliccaControllo(w, IDOK);
    });
    CDialogoConfigurazioneWebCam d;
    d.Acquisizione = &acq;
    ASSERT_EQ(d.DoModal(), IDOK);
    // Leaving CamA saved its choices.
    EXPECT_EQ(Testo("WebCam\\CamA", "ScalaY"), "0.254");
    EXPECT_EQ(Intero("WebCam\\CamA", "RisoluzioneX", 0), 640);
    EXPECT_EQ(Intero("WebCam\\CamA", "RisoluzioneY", 0), 480);
    EXPECT_EQ(Testo("WebCam\\File Image", "Angolo"), "1.5");
    EXPECT_EQ(Intero("WebCam\\File Image", "X3", 0), 77);
    EXPECT_EQ(Testo("WebCam\\File Image", "ScalaX"), "0.3");
    EXPECT_EQ(Testo("WebCam\\File Image", "ScalaY"), "0.254");
    EXPECT_EQ(Testo("WebCam", "Device"), "File Image");
    EXPECT_EQ(d.NomeDispositivo, "File Image");

    // Opened by name with given values: shown, the size list empty; OK keeps the stored size.
    ScriviIntero("WebCam\\CamA", "RisoluzioneX", 1280);
    d.NomeDispositivo = "CamA";
    d.ScalaX = 0.125;
    d.ScalaY = 0.125;
    d.OrigineX = 3;
    d.OrigineY = 4;
    dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[0]), "0.125");
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[6]), "4");
        EXPECT_EQ(static_cast<CComboBox*>(w.GetDlgItem(IDC_WEBCAM_RISOLUZIONE))->GetCount(), 0);
        SalvaImmagineFinestra(w, VANTREL_CARTELLA_BUILD "/configurazione_webcam.png");
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(Intero("WebCam\\CamA", "RisoluzioneX", 0), 1280);
    EXPECT_EQ(Testo("WebCam\\CamA", "ScalaX"), "0.125");
    EXPECT_EQ(Testo("WebCam\\CamA", "OrigineY"), "4");

    // A scale that does not evaluate writes neither scales nor origins.
    dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
        ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[0], "2/(");
        EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[1]), "???");
        ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[4], "50");
        CliccaControllo(w, IDOK);
    });
    d.NomeDispositivo.Empty();
    Scrivi("WebCam", "Device", "CamA");
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(Testo("WebCam\\CamA", "ScalaX"), "0.125");
    EXPECT_EQ(Testo("WebCam\\CamA", "OrigineX"), "3");
}

TEST_F(ConAcquisizione, DialogoZevCaptureControllaGliIntervalli)
{
    struct Caso
    {
        int controllo;
        const char* testo;
        bool accettato;
    };
    const Caso casi[] = {{IDC_CATTURA_ESPOSIZIONE, "10000", true}, {IDC_CATTURA_ESPOSIZIONE, "10001", false},
                         {IDC_CATTURA_CANALI[0], "1000", true},    {IDC_CATTURA_CANALI[3], "-1", false},
                         {IDC_CATTURA_FREQUENZA, "-5000", true},   {IDC_CATTURA_CORREZIONE, "123456", true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        DialoghiRegistrati dialoghi;
        bool aperto = true;
        dialoghi.Registra(IDD_ZEVCAPTURE, [&](CWnd& w) {
            CString unita;
            w.GetDlgItem(IDC_CATTURA_UNITA)->GetWindowText(unita);
            EXPECT_EQ(unita, "\xb5s (0\xf7" "10000)");
            ImpostaTestoControllo(w, c.controllo, c.testo);
            CliccaControllo(w, IDOK);
            aperto = w.GetSafeHwnd() && w.IsWindowVisible();
            if (aperto) CliccaControllo(w, IDCANCEL);
        });
        CDialogoZevCapture d;
        const INT_PTR esito = d.DoModal();
        EXPECT_EQ(esito == IDOK, c.accettato);
    }
    // Configura for the capture program: the nine keys read, shown and written back on OK.
    ScriviIntero("WebCam\\ZevCapture", "Esposizione", 1234);
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_ZEVCAPTURE, [&](CWnd& w) {
        EXPECT_STREQ(TestoControllo(w, IDC_CATTURA_ESPOSIZIONE), "1234");
        ImpostaTestoControllo(w, IDC_CATTURA_CANALI[1], "77");
        CliccaControllo(w, IDOK);
    });
    CAcquisizione acq;
    EXPECT_TRUE(acq.Configura(nullptr, "ZevCapture"));
    EXPECT_EQ(acq.Cattura.guadagno[1], 77);
    EXPECT_EQ(Intero("WebCam\\ZevCapture", "GuadagnoG", 0), 77);
    EXPECT_EQ(Intero("WebCam\\ZevCapture", "Frequenza", 0), 500);
    // A camera name without an open camera has no settings window.
    EXPECT_FALSE(acq.Configura(nullptr, "CamA"));
}

// "Parametri" (33940): dialog 891 on the picture's device with its scale and origin; OK with a new
// scale and origin scales the picture about its origin and moves it there, in one undo step;
// Cancel, another device or the same values leave it; without a picture nothing moves.
TEST_F(ConAcquisizione, ParametriDellaCameraSpostanoEScalanoLImmagine)
{
    auto comandi = std::make_unique<std::map<UINT, std::function<void()>>>();
    RegistraComandiAcquisizione(*comandi, [this] { return doc; }, [this] { return static_cast<CWnd*>(v); });
    ASSERT_TRUE(comandi->count(33940));
    const auto posa = [&] {
        CxImageZev& im = doc->sfondo.Immagine;
        im.Create(100, 50, 24);
        im.Posizionamento.Imposta(10, 20, 60, 45);
        doc->sfondo.DimensionePixelX = doc->sfondo.DimensionePixelY = 0.5;
        doc->sfondo.NomeDispositivo = "CamA";
        doc->sfondo.DaDispositivo = true;
        doc->sfondo.Presente = true;
        doc->sfondo.Visibile = true;
    };
    struct Caso
    {
        const char* nome;
        const char* scala;  // typed in scale X and Y, nullptr: kept
        const char* origine; // typed in origin X, nullptr: kept
        const char* altro;  // device chosen instead
        bool annulla;
        CQuadrotto atteso;
        int passi;
    };
    const Caso casi[] = {
        {"scala e origine", "0.25", "100", nullptr, false, CQuadrotto(100, 20, 125, 32.5), 1},
        {"solo origine", nullptr, "0", nullptr, false, CQuadrotto(0, 20, 50, 45), 1},
        {"stessi valori", nullptr, nullptr, nullptr, false, CQuadrotto(10, 20, 60, 45), 0},
        {"annullato", "0.25", "100", nullptr, true, CQuadrotto(10, 20, 60, 45), 0},
        {"altro dispositivo", "0.25", "100", "File Image", false, CQuadrotto(10, 20, 60, 45), 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        posa();
        const int passi = doc->annulla.IndiceAnnulla();
        DialoghiRegistrati dialoghi;
        int aperti = 0;
        dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
            ++aperti;
            // Opened on the picture's own device with its values.
            EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[0]), "0.5");
            EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[4]), "10");
            EXPECT_STREQ(TestoControllo(w, IDC_WEBCAM_TESTI[6]), "20");
            if (c.altro) ASSERT_TRUE(ScegliVoce(w, IDC_WEBCAM_DISPOSITIVO, c.altro));
            if (c.scala) {
                ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[0], c.scala);
                ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[2], c.scala);
            }
            if (c.origine) ImpostaTestoControllo(w, IDC_WEBCAM_TESTI[4], c.origine);
            CliccaControllo(w, c.annulla ? IDCANCEL : IDOK);
        });
        (*comandi)[33940]();
        EXPECT_EQ(aperti, 1);
        const CQuadrotto& q = doc->sfondo.Immagine.Posizionamento;
        EXPECT_NEAR(q.xmin, c.atteso.xmin, 1e-9);
        EXPECT_NEAR(q.ymin, c.atteso.ymin, 1e-9);
        EXPECT_NEAR(q.xmax, c.atteso.xmax, 1e-9);
        EXPECT_NEAR(q.ymax, c.atteso.ymax, 1e-9);
        EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi + c.passi);
        if (c.passi) {
            if (c.scala) EXPECT_DOUBLE_EQ(doc->sfondo.DimensionePixelX, 0.25);
            ASSERT_TRUE(doc->Annulla());
            EXPECT_DOUBLE_EQ(doc->sfondo.Immagine.Posizionamento.xmin, 10);
            EXPECT_DOUBLE_EQ(doc->sfondo.Immagine.Posizionamento.xmax, 60);
        }
    }
    // No picture: the dialog opens on the stored device; OK moves nothing.
    doc->EliminaSfondo();
    Scrivi("WebCam", "Device", "File Image");
    DialoghiRegistrati dialoghi;
    dialoghi.Registra(IDD_CONFIGURAZIONE_WEBCAM, [&](CWnd& w) {
        CString scelto;
        auto* combo = static_cast<CComboBox*>(w.GetDlgItem(IDC_WEBCAM_DISPOSITIVO));
        combo->GetLBText(combo->GetCurSel(), scelto);
        EXPECT_EQ(scelto, "File Image");
        CliccaControllo(w, IDOK);
    });
    const int passi = doc->annulla.IndiceAnnulla();
    (*comandi)[33940]();
    EXPECT_EQ(doc->annulla.IndiceAnnulla(), passi);
    EXPECT_FALSE(doc->sfondo.HaImmagine());
}

// The system's cameras through Qt Multimedia where none is attached: none listed, none opened by
// any name, the device list only the fixed entries.
TEST_F(ConAcquisizione, TelecamereDiSistemaSenzaTelecamere)
{
    const auto sistema = EnumeratoreCamereSistema();
    ASSERT_TRUE(sistema);
    EXPECT_TRUE(sistema->Camere().empty());
    EXPECT_EQ(sistema->Apri("CamA", 640, 480), nullptr);
    EnumeratoreCamere() = sistema;
    CAcquisizione acq;
    EXPECT_EQ(Elenco(acq, true), (std::vector<CString>{"Twain", "File Image"}));
    EXPECT_LT(acq.IndiceDispositivo("CamA"), 0);
    EXPECT_FALSE(acq.Configura(nullptr, "CamA"));
}

// A camera's settings in the value form: labels with their ranges, values clamped on OK, 0 keeps
// an automatic setting whose range starts above it, Cancel changes nothing.
TEST_F(ConAcquisizione, ImpostazioniDellaCameraNelModulo)
{
    std::vector<ImpostazioneCamera> v = {{0, "Compensazione esposizione (EV)", -4, 4, 0},
                                         {1, "Tempo di esposizione (s)", 0.001, 1, 0},
                                         {4, "Zoom", 1, 8, 1}};
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) {
            EXPECT_STREQ(TestoControllo(w, kRigheDescrizioneFinestra[0].gruppo), "Compensazione esposizione (EV) (-4\xf7" "4)");
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, "9");
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[1].formula, "0");
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "2.5");
            CliccaControllo(w, IDOK);
        });
        ASSERT_TRUE(ModificaImpostazioniCamera("CamA", v));
    }
    EXPECT_DOUBLE_EQ(v[0].valore, 4);
    EXPECT_DOUBLE_EQ(v[1].valore, 0);
    EXPECT_DOUBLE_EQ(v[2].valore, 2.5);
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) {
            ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, "7");
            CliccaControllo(w, IDCANCEL);
        });
        EXPECT_FALSE(ModificaImpostazioniCamera("CamA", v));
    }
    EXPECT_DOUBLE_EQ(v[2].valore, 2.5);
    std::vector<ImpostazioneCamera> nessuna;
    EXPECT_FALSE(ModificaImpostazioniCamera("CamA", nessuna));
}
