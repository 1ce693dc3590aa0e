// The workbench window driven as the user drives it: one workbench at a time, the settings kept,
// ticks in the tree, a click in the drawing area, the brush and its undo, the picture.
#include <cstdio>
#include <functional>

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include "imaging/image/CxImageZev.h"
#include "inlay/AmbienteIntarsio.h"
#include "inlay/output/DialogoParametriExport.h"
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/render/DialogoImpostazioniRender.h"
#include "platform/core/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/ui/DimensioneFinestra.h"
#include "platform/ui/MetricheSistema.h"
#include "platform/ui/DialoghiComuni.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/resources/LettoreRisorse.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/ImmaginiBitmap.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {
class BancoFinestra : public AmbienteIntarsio
{
protected:
    void SetUp() override
    {
        AmbienteIntarsio::SetUp();
        ProfiloIntarsio().WriteProfileString("Intarsio", nullptr, nullptr);
        NuovoDocumentoIntarsio(doc);
        // Four squares in a row, the second and third repetitions of the first; one with a hole.
        AggiungiRettangolo(doc, 1, 0, 0, 100, 100);
        AggiungiRettangolo(doc, 1, 110, 0, 210, 100);
        AggiungiRettangolo(doc, 1, 220, 0, 320, 100);
        AggiungiRettangolo(doc, 1, 330, 0, 430, 100);
        AggiungiRettangolo(doc, 1, 360, 30, 400, 70);
        ASSERT_GT(doc.TrovaProfiliChiusi(INTARSIO_ORDINA | INTARSIO_RIPETIZIONI, nullptr, 0.001, 0.0015, false, false,
                                         false, -1),
                  0);
    }
    CVantrelDoc doc;
    DialoghiRegistrati dialoghi;
};

bool EsisteFileUscitaBanco(const CString& percorso) { return GetFileAttributes(percorso) != INVALID_FILE_ATTRIBUTES; }

// The area point of a world point.
CPoint PuntoArea(CDialogoIntarsio& d, double x, double y)
{
    int sx = 0, sy = 0;
    d.vista.MondoASchermoIntero(x, y, &sx, &sy);
    return CPoint(sx, sy);
}
} // namespace

TEST_F(BancoFinestra, ImpostazioniLetteESecondoBancoRifiutato)
{
    struct Caso
    {
        int contrasto, mouse;
        int contrastoLetto, modo, precedente;
    };
    for (const Caso& c : {Caso{2, 0, 6, MOUSE_SELEZIONA, MOUSE_SELEZIONA}, Caso{12, 1, 12, MOUSE_ZOOM, MOUSE_SELEZIONA},
                          Caso{5, 9, 5, MOUSE_SELEZIONA, MOUSE_SELEZIONA}, Caso{7, 6, 7, MOUSE_INVERTI, MOUSE_SELEZIONA}}) {
        ProfiloIntarsio().WriteProfileInt("Intarsio", "Contrasto", c.contrasto);
        ProfiloIntarsio().WriteProfileInt("Intarsio", "Mouse", c.mouse);
        dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
            auto& d = static_cast<CDialogoIntarsio&>(w);
            EXPECT_EQ(d.Contrasto, c.contrastoLetto);
            EXPECT_EQ(d.Mouse, c.modo) << c.mouse;
            EXPECT_EQ(d.modoPrecedente, c.precedente);
            // Without the male/female bit "Inverti" is hidden.
            EXPECT_FALSE(d.GetDlgItem(IDC_INT_INVERTI)->IsWindowVisible());
            // A second workbench is refused at once.
            CDialogoIntarsio altro(doc.datiIntarsio, &doc);
            EXPECT_EQ(altro.DoModal(), IDCANCEL);
            CliccaControllo(w, IDCANCEL);
        });
        CDialogoIntarsio d(doc.datiIntarsio, &doc);
        d.DoModal();
    }
    EXPECT_EQ(dialoghi.Aperti().size(), 4u);
}

TEST_F(BancoFinestra, SpuntaPennelloEAnnulla)
{
    ProfiloIntarsio().WriteProfileString("Intarsio", "Materiale0", "Noce<RGB(150,100,50)>");
    ProfiloIntarsio().WriteProfileString("Intarsio", "Materiale1", "Acero<RGB(240,220,170)>");
    CDatiIntarsio& dati = doc.datiIntarsio;
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        // The preview is built by the 300 ms timer; here at once.
        d.SendMessage(WM_TIMER, 3);
        ASSERT_TRUE(d.renderPronto);
        // Each square is a group of its own, so a level each: all listed, the hole's piece under its square.
        ASSERT_EQ(d.banco.voci.size(), 5u);
        // A click in the first square ticks it and its repetitions.
        CProfilo* primo = d.banco.PezzoNelPunto(CPuntoXYZ(50, 50, 0));
        ASSERT_NE(primo, nullptr);
        // Through the mouse, as the user clicks.
        const CPoint p = PuntoArea(d, 50, 50);
        ASSERT_TRUE(ClicMouse(*d.GetDlgItem(IDC_INT_AREA), p));
        EXPECT_TRUE(CBancoIntarsio::PezzoEvidenziato(primo));
        EXPECT_EQ(d.banco.ContaPezziEvidenziati(), 3);
        // Choosing "Noce" gives it to the ticked pieces.
        ASSERT_TRUE(ScegliVoce(d, IDC_INT_MATERIALI, "Noce"));
        EXPECT_EQ(primo->TestoAggiuntivo, "Noce<RGB(150,100,50)>");
        // The brush on the holed square with "Acero".
        CliccaControllo(d, IDC_INT_PENNELLO);
        EXPECT_EQ(d.Mouse, MOUSE_PENNELLO);
        ASSERT_TRUE(ScegliVoce(d, IDC_INT_MATERIALI, "Acero"));
        const CPoint q = PuntoArea(d, 340, 50);
        d.GestoSinistro(q, q);
        CProfilo* forato = d.banco.PezzoNelPunto(CPuntoXYZ(340, 50, 0));
        ASSERT_NE(forato, nullptr);
        EXPECT_EQ(forato->TestoAggiuntivo, "Acero<RGB(240,220,170)>");
        SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_banco.png");
        // Undo gives the hole's piece its empty material back.
        CliccaControllo(d, IDC_INT_UNDO);
        EXPECT_EQ(forato->TestoAggiuntivo, "");
        EXPECT_TRUE(d.banco.modificato);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(dati, &doc);
    d.DoModal();
    ASSERT_EQ(dialoghi.Aperti().size(), 1u);
    EXPECT_TRUE(d.banco.modificato);
    // The library is written back in the list's order, without the transparent entry.
    EXPECT_EQ(ProfiloIntarsio().GetProfileString("Intarsio", "Materiale0", ""), "Acero<RGB(240,220,170)>");
    EXPECT_EQ(ProfiloIntarsio().GetProfileString("Intarsio", "Materiale1", ""), "Noce<RGB(150,100,50)>");
    EXPECT_EQ(ProfiloIntarsio().GetProfileString("Intarsio", "Materiale2", "x"), "");
}

TEST_F(BancoFinestra, RenderSuFileConColoriTextureEEtichette)
{
    // A 2 x 2 texture for one piece, colours for the others.
    CxImageZev t;
    t.Create(2, 2, 24, CXIMAGE_FORMAT_BMP);
    t.SetPixelColor(0, 0, RGB(200, 200, 255));
    t.SetPixelColor(1, 1, RGB(200, 200, 255));
    t.SetPixelColor(1, 0, RGB(60, 60, 160));
    t.SetPixelColor(0, 1, RGB(60, 60, 160));
    const CString texture = CartellaTest() + "/marmo.bmp";
    ASSERT_TRUE(t.Save(texture, CXIMAGE_FORMAT_BMP));
    CDatiIntarsio& dati = doc.datiIntarsio;
    for (INT_PTR i = 0; i < dati.Pezzi.GetSize(); ++i) {
        CProfilo* p = dati.Pezzi[i];
        const double x = p->Ingombro.xmin;
        p->TestoAggiuntivo = x < 50 ? "Noce<RGB(150,100,50)>" : x < 150 ? "Acero<RGB(240,220,170)>" : x < 250 ? "Marmo<" + texture + ">" : "Ebano<RGB(40,30,20)>";
    }
    NumeraPezzi(dati, true, false);
    const CString uscita = CString(VANTREL_CARTELLA_BUILD) + "/inlay_render_banco.png";
    ServiziDelBancoIntarsio().scegliFileImmagine = [&](CString& percorso, bool salva) {
        EXPECT_TRUE(salva);
        percorso = uscita;
        return true;
    };
    ProfiloIntarsio().WriteProfileString("Render", nullptr, nullptr);
    ProfiloIntarsio().WriteProfileInt("Render", "TextMateriale", 1);
    ProfiloIntarsio().WriteProfileInt("Render", "TextNome", 1);
    ProfiloIntarsio().WriteProfileInt("Render", "Bordo", 1);
    ProfiloIntarsio().WriteProfileString("Render", "TextSize", "16");
    std::remove(uscita);
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        CliccaControllo(w, IDC_INT_RENDER);
        CliccaControllo(w, IDCANCEL);
    });
    dialoghi.Registra(IDD_IMPOSTAZIONI_RENDER, [&](CWnd& w) { CliccaControllo(w, IDC_IR_FILE); });
    CDialogoIntarsio d(dati, &doc);
    d.DoModal();
    ServiziDelBancoIntarsio().scegliFileImmagine = nullptr;
    ASSERT_EQ(dialoghi.Aperti().size(), 2u);
    CxImageZev letta;
    ASSERT_NE(letta.Carica(uscita), 0u);
    EXPECT_EQ(letta.GetWidth(), 802u);
    // The first square is walnut away from its label.
    const RGBQUAD c = letta.GetPixelColor(20, static_cast<long>(letta.GetHeight()) / 2);
    EXPECT_EQ(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue), RGB(150, 100, 50));
}

TEST_F(BancoFinestra, AnteprimaBitmapTastiEDividi)
{
    CDatiIntarsio& dati = doc.datiIntarsio;
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        // "Bassa": the preview is 1.1 times the fitted view's pixels, plus a pixel of margin a side.
        const CQuadrotto& e = d.banco.ingombroPezzi;
        EXPECT_EQ(d.render.Dimensioni().cx, std::lround((e.xmax - e.xmin) * d.vistaAdattata.Scala() * 1.1) + 2);
        EXPECT_NEAR(d.scalaPixelRender, d.vistaAdattata.Scala() * 1.1, 1e-9);
        // The bitmap command on a drawing without a background asks nothing.
        messaggi.Svuota();
        CliccaControllo(w, IDC_INT_BITMAP);
        EXPECT_TRUE(messaggi.Mostrati().empty());
        EXPECT_TRUE(SfondoPresente(doc.sfondo));
        EXPECT_NEAR(doc.sfondo.DimensionePixelX, (e.xmax - e.xmin) / (doc.sfondo.Immagine.GetWidth() - 1), 1e-9);
        // A second time it asks; No keeps the picture.
        const DWORD larghezza = doc.sfondo.Immagine.GetWidth();
        messaggi.Rispondi(IDNO);
        CliccaControllo(w, IDC_INT_BITMAP);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        EXPECT_EQ(doc.sfondo.Immagine.GetWidth(), larghezza);
        // N toggles the labels; ESC clears the selection and leaves the workbench open.
        const int marca = d.VisualizzaMarca;
        PremiTasto(w, 'N');
        EXPECT_NE(d.VisualizzaMarca, marca);
        d.banco.SelezionaRamo();
        EXPECT_GT(d.banco.ContaPezziEvidenziati(), 1);
        PremiTasto(w, VK_ESCAPE);
        EXPECT_EQ(d.banco.ContaPezziEvidenziati(), 0);
        EXPECT_TRUE(w.IsWindowVisible());
        // "Dividi" with two ticked pieces asks, and Yes makes them unique.
        dati.Pezzi[0]->Evidenzia(true);
        dati.Pezzi[1]->Evidenzia(true);
        messaggi.Rispondi(IDYES);
        CliccaControllo(w, IDC_INT_DIVIDI);
        EXPECT_EQ(dati.Pezzi[0]->NumeroCopie, -1);
        EXPECT_EQ(d.Mouse, MOUSE_DIVIDI);
        EXPECT_EQ(d.banco.ContaPezziEvidenziati(), 0);
        // ESC in a mode whose previous mode is select goes back to select.
        PremiTasto(w, VK_ESCAPE);
        EXPECT_EQ(d.Mouse, MOUSE_SELEZIONA);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(dati, &doc);
    d.DoModal();
    EXPECT_TRUE(d.banco.modificato);
}

TEST_F(BancoFinestra, TastoCentraleCentraIlPunto)
{
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        const CPoint p = PuntoArea(d, 50, 50);
        ASSERT_TRUE(ClicMouse(*d.GetDlgItem(IDC_INT_AREA), p, MK_MBUTTON));
        const CPoint c = PuntoArea(d, 50, 50);
        EXPECT_NEAR(c.x, d.RettangoloArea().CenterPoint().x, 1);
        EXPECT_NEAR(c.y, d.RettangoloArea().CenterPoint().y, 1);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
}

TEST_F(BancoFinestra, CursoreDelModoSoloSopraLArea)
{
    // Cursor pictures for zoom (150) and brush (668); the others missing fall back to the arrow.
    static QByteArray png;
    png.clear();
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::black);
    img.save(&b, "PNG");
    const TabellaRisorse prima = RisorseProgramma();
    TabellaRisorse t = prima;
    for (UINT id : {150u, 668u}) {
        ImmagineRisorsa r;
        r.id.numero = id;
        r.tipo = TipoImmagine::Cursore;
        r.percorso = "immagini/prova.png";
        r.dati = std::string_view(png.constData(), static_cast<size_t>(png.size()));
        t.AggiungiImmagine(r);
    }
    ImpostaRisorseProgramma(std::move(t));
    ProfiloIntarsio().WriteProfileString("Intarsio", "Materiale0", "Noce<RGB(150,100,50)>");
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        CWnd& area = *d.GetDlgItem(IDC_INT_AREA);
        const CPoint p = PuntoArea(d, 50, 50);
        struct Caso
        {
            int pulsante;
            int modo;
            Qt::CursorShape forma;
        };
        for (const Caso& c : {Caso{IDC_INT_ZOOM, MOUSE_ZOOM, Qt::BitmapCursor}, Caso{IDC_INT_SELEZIONA, MOUSE_SELEZIONA, Qt::ArrowCursor},
                              Caso{IDC_INT_PENNELLO, MOUSE_PENNELLO, Qt::BitmapCursor}}) {
            CliccaControllo(d, c.pulsante);
            ASSERT_EQ(d.Mouse, c.modo);
            MuoviMouse(area, p);
            EXPECT_EQ(area.Widget()->cursor().shape(), c.forma) << c.modo;
        }
        // Still over the area, the mode's cursor follows the mode (ESC back to select).
        PremiTasto(w, VK_ESCAPE);
        EXPECT_EQ(d.Mouse, MOUSE_SELEZIONA);
        EXPECT_EQ(area.Widget()->cursor().shape(), Qt::ArrowCursor);
        // Elsewhere in the window, the arrow.
        CliccaControllo(d, IDC_INT_ZOOM);
        CWnd& esci = *d.GetDlgItem(IDCANCEL);
        MuoviMouse(esci, CPoint(3, 3));
        EXPECT_EQ(esci.Widget()->cursor().shape(), Qt::ArrowCursor);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    ImpostaRisorseProgramma(TabellaRisorse(prima));
}

// With the program's own resources every picture button of the workbench shows its icon alone
// (32 x 32 on the top row, 16 x 16 in the column), its caption kept as its text and tip; the
// export options' buttons have theirs. Pictures of both windows kept in the build folder.
TEST_F(BancoFinestra, PulsantiConLeIcone)
{
    TabellaRisorse programma;
    ErroreRisorse errore;
    ASSERT_TRUE(LeggiFileRisorse(VANTREL_CARTELLA_SORGENTI "/app/resources/Vantrel.rc", programma, &errore))
        << errore.messaggio.GetString();
    const TabellaRisorse prima = RisorseProgramma();
    ImpostaRisorseProgramma(std::move(programma));
    // Each of the export options' icons and the print settings' one, at 16 x 16 with its double size.
    for (UINT id : {129u, 1045u, 808u, 1020u, 643u, 962u, 683u}) {
        auto icona = static_cast<HICON>(::LoadImage(nullptr, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(icona, nullptr) << id;
        EXPECT_EQ(DimensioniIcona(icona), CSize(16, 16)) << id;
        ::DestroyIcon(icona);
    }
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        for (const auto* elenco : {&PulsantiGrandiBanco(), &PulsantiPiccoliBanco()}) {
            const int lato = elenco == &PulsantiGrandiBanco() ? 32 : 16;
            for (const PulsanteBancoIntarsio& p : *elenco) {
                CWnd* b = d.GetDlgItem(p.id);
                ASSERT_NE(b, nullptr) << p.id;
                auto icona = reinterpret_cast<HICON>(b->SendMessage(BM_GETIMAGE, IMAGE_ICON));
                ASSERT_NE(icona, nullptr) << p.testo;
                EXPECT_EQ(DimensioniIcona(icona), CSize(lato, lato)) << p.testo;
                auto* q = qobject_cast<QAbstractButton*>(b->Widget());
                ASSERT_NE(q, nullptr);
                EXPECT_TRUE(q->text().isEmpty()) << p.testo;
                EXPECT_FALSE(q->icon().isNull()) << p.testo;
                CString testo;
                b->GetWindowText(testo);
                EXPECT_EQ(testo, p.testo);
            }
        }
        SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_banco_icone.png");
        dialoghi.Registra(IDD_PARAMETRI_EXPORT, [&](CWnd& e) {
            SalvaImmagineFinestra(e, CString(VANTREL_CARTELLA_BUILD) + "/inlay_parametri_export_icone.png");
            CliccaControllo(e, IDCANCEL);
        });
        CliccaControllo(d, IDC_INT_ESPORTA);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    ImpostaRisorseProgramma(TabellaRisorse(prima));
}

// "Esporta": the options dialog offers what the inlay allows; the drawings go into the chosen
// folder, equal pieces once; "Riporta l'intarsio nel documento corrente" puts every piece back
// into the drawing on a new layer; "Esci" does nothing.
TEST_F(BancoFinestra, EsportaDisegniEDocumento)
{
    const CString cartella = CartellaTest() + "/esporta_banco";
    size_t teste = 0, voci = 0;
    const INT_PTR livelli = doc.livelli.GetSize();
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        dialoghi.Registra(IDD_PARAMETRI_EXPORT, [&](CWnd& e) {
            // No components, no tiles, no parquet: only the drawings and the copy; nothing ticked.
            for (const auto& [id, abilitato] : std::vector<std::pair<int, bool>>{
                     {IDC_PE_DISEGNI, true}, {IDC_PE_DFF, false}, {IDC_PE_COMMESSA, false}, {IDC_PE_PARQUET, false},
                     {IDC_PE_DOCUMENTO, true}, {IDC_PE_PIASTRELLE, false}, {IDC_PE_SOLO_SELEZIONATI, false}})
                EXPECT_EQ(e.GetDlgItem(id)->IsWindowEnabled() != FALSE, abilitato) << id;
            SalvaImmagineFinestra(e, CString(VANTREL_CARTELLA_BUILD) + "/inlay_parametri_export.png");
            CliccaControllo(e, IDC_PE_DISEGNI);
        });
        dialoghi.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& c) {
            static_cast<CDialogoCartella&>(c).ScegliCartella(cartella);
            static_cast<CDialog&>(c).EndDialog(IDOK);
        });
        CliccaControllo(d, IDC_INT_ESPORTA);
        voci = d.banco.voci.size();
        teste = TesteDaEsportare(d, false).size();
        EXPECT_FALSE(d.esportazioneInCorso);
        dialoghi.Registra(IDD_PARAMETRI_EXPORT, [&](CWnd& e) { CliccaControllo(e, IDC_PE_DOCUMENTO); });
        CliccaControllo(d, IDC_INT_ESPORTA);
        dialoghi.Registra(IDD_PARAMETRI_EXPORT, [&](CWnd& e) { CliccaControllo(e, IDCANCEL); });
        CliccaControllo(d, IDC_INT_ESPORTA);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    // The three repetitions of the first square give one drawing.
    EXPECT_EQ(voci, 5u);
    EXPECT_EQ(teste, 3u);
    int disegni = 0;
    WIN32_FIND_DATA trovato{};
    HANDLE h = FindFirstFile(cartella + "/*.qdx", &trovato);
    for (bool altro = h != INVALID_HANDLE_VALUE; altro; altro = FindNextFile(h, &trovato) != FALSE) ++disegni;
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    EXPECT_EQ(disegni, 3);
    ASSERT_EQ(doc.livelli.GetSize(), livelli + 1);
    EXPECT_EQ(doc.livelli[livelli]->nome, "Intarsio");
    EXPECT_EQ(doc.livelli[livelli]->enti.GetSize(), doc.datiIntarsio.Pezzi.GetSize());
    EXPECT_EQ(messaggi.Testi().back(), "Operazione completata");
}

// "Parquet" of the export options: the tooling dialog's heading shows the drawing's material
// thickness (it showed 0 whatever the drawing's was).
TEST_F(BancoFinestra, ParquetMostraLoSpessoreDelDisegno)
{
    doc.spessoreMateriale = 18;
    doc.datiIntarsio.Parametri |= INTARSIO_MASCHIO_FEMMINA;
    CString intestazione;
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        dialoghi.Registra(IDD_PARAMETRI_EXPORT, [&](CWnd& e) {
            EXPECT_TRUE(e.GetDlgItem(IDC_PE_PARQUET)->IsWindowEnabled());
            CliccaControllo(e, IDC_PE_PARQUET);
            CliccaControllo(e, IDCANCEL);
        });
        dialoghi.Registra(1003, [&](CWnd& r) {
            intestazione = TestoControllo(r, 1339);
            CliccaControllo(r, IDCANCEL);
        });
        CliccaControllo(d, IDC_INT_ESPORTA);
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    EXPECT_EQ(intestazione, "(Spessore 18 )");
}

// "Scala", "Spessore" and the parquet tooling change values the drawing keeps: the workbench
// reports a change, so the drawing asks to be saved (they were lost when it was closed). A value
// confirmed unchanged is no change. "Scala" shows the pieces' sizes (it showed 0 x 0).
TEST_F(BancoFinestra, ScalaSpessoreEParquetSegnanoLaModifica)
{
    doc.datiIntarsio.Parametri |= INTARSIO_MASCHIO_FEMMINA;
    doc.spessoreMateriale = 18;
    struct Caso
    {
        const char* nome;
        std::function<void(CDialogoIntarsio&)> azione;
        bool modificato;
    };
    auto valore = [&](const char* testo) {
        dialoghi.Registra(IDD_DESCRIZIONE_VALORE, [testo](CWnd& v) {
            ImpostaTestoControllo(v, IDC_FORMULA, testo);
            CliccaControllo(v, IDOK);
        });
    };
    const std::vector<Caso> casi = {
        {"same thickness", [&](CDialogoIntarsio& d) { valore("18"); CliccaControllo(d, IDC_INT_SPESSORE); }, false},
        {"thickness", [&](CDialogoIntarsio& d) { valore("12"); CliccaControllo(d, IDC_INT_SPESSORE); }, true},
        {"scale",
         [&](CDialogoIntarsio& d) {
             // The pieces' extents (430 x 100) shown; the width typed gives the factor.
             dialoghi.Registra(IDD_CALCOLATRICE, [](CWnd& c) {
                 EXPECT_EQ(TestoControllo(c, IDC_LARGHEZZA), "430");
                 EXPECT_EQ(TestoControllo(c, IDC_ALTEZZA), "100");
                 ImpostaTestoControllo(c, IDC_LARGHEZZA, "860");
                 CliccaControllo(c, IDOK);
             });
             CliccaControllo(d, IDC_INT_SCALA);
         },
         true},
        {"parquet cancelled",
         [&](CDialogoIntarsio& d) {
             dialoghi.Registra(IDD_PARAMETRI_EXPORT, [](CWnd& e) {
                 CliccaControllo(e, IDC_PE_PARQUET);
                 CliccaControllo(e, IDCANCEL);
             });
             dialoghi.Registra(1003, [&](CWnd& r) {
                 valore("3");
                 CliccaControllo(r, 1028);
                 CliccaControllo(r, IDCANCEL);
             });
             CliccaControllo(d, IDC_INT_ESPORTA);
         },
         false},
        {"parquet joint",
         [&](CDialogoIntarsio& d) {
             dialoghi.Registra(IDD_PARAMETRI_EXPORT, [](CWnd& e) { CliccaControllo(e, IDC_PE_PARQUET); });
             dialoghi.Registra(1003, [&](CWnd& r) {
                 valore("3");
                 CliccaControllo(r, 1028);
                 CliccaControllo(r, IDOK);
             });
             CliccaControllo(d, IDC_INT_ESPORTA);
         },
         true},
    };
    for (const Caso& c : casi) {
        bool modificato = false;
        dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
            auto& d = static_cast<CDialogoIntarsio&>(w);
            d.SendMessage(WM_TIMER, 3);
            c.azione(d);
            modificato = d.banco.modificato;
            CliccaControllo(w, IDCANCEL);
        });
        CDialogoIntarsio d(doc.datiIntarsio, &doc);
        d.DoModal();
        EXPECT_EQ(modificato, c.modificato) << c.nome;
    }
    EXPECT_EQ(doc.spessoreMateriale, 12);
    EXPECT_EQ(doc.datiIntarsio.ScalaX, 2);
    EXPECT_EQ(doc.datiIntarsio.Incastro, 3);
}

// Resizing: with full-window dragging (the user's "DragFullWindows") the surface is rebuilt once,
// 500 ms after the last size; without it at once. The size grip sits in the lower right corner.
TEST_F(BancoFinestra, RidimensionaConESenzaTrascinamentoPieno)
{
    for (const char* pieno : {"1", "0"}) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Control Panel\\Desktop", &h), ERROR_SUCCESS);
        RegSetValueEx(h, "DragFullWindows", 0, REG_SZ, reinterpret_cast<const BYTE*>(pieno), 2);
        RegCloseKey(h);
        dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
            auto& d = static_cast<CDialogoIntarsio&>(w);
            EXPECT_EQ(d.trascinamentoPieno, pieno[0] == '1');
            CRect prima = d.RettangoloArea(), finestra;
            w.GetWindowRect(&finestra);
            ImpostaRettangoloFinestra(&w, CRect(finestra.left, finestra.top, finestra.left + 1100, finestra.top + 800));
            if (d.trascinamentoPieno) {
                EXPECT_EQ(d.RettangoloArea(), prima);
                d.SendMessage(WM_TIMER, 1);
            }
            CRect area;
            d.GetDlgItem(IDC_INT_AREA)->GetClientRect(&area);
            EXPECT_GT(area.Width(), prima.Width());
            EXPECT_EQ(d.RettangoloArea(), area);
            CRect client;
            w.GetClientRect(&client);
            EXPECT_TRUE(d.gripVisibile);
            EXPECT_EQ(d.rettangoloGrip, CRect(client.right - GetSystemMetrics(SM_CXHSCROLL),
                                              client.bottom - GetSystemMetrics(SM_CYVSCROLL), client.right, client.bottom));
            // The end of a label's editing is only kept.
            NMTVDISPINFO info{};
            info.hdr.idFrom = IDC_INT_ALBERO;
            info.hdr.code = TVN_ENDLABELEDIT;
            info.item.hItem = d.VoceAlbero(0);
            d.SendMessage(WM_NOTIFY, IDC_INT_ALBERO, reinterpret_cast<LPARAM>(&info));
            EXPECT_EQ(d.voceEtichettaModificata, d.VoceAlbero(0));
            if (pieno[0] == '0') SalvaImmagineFinestra(w, CString(VANTREL_CARTELLA_BUILD) + "/inlay_banco_grande.png");
            CliccaControllo(w, IDCANCEL);
        });
        CDialogoIntarsio d(doc.datiIntarsio, &doc);
        d.DoModal();
    }
}

// Made larger and closed, the workbench opens again at the size it remembers: its surface is the
// size of its drawing area once the area is painted (it stayed the template's size, the rest of
// the area unpainted, until the window was resized).
TEST_F(BancoFinestra, RiapertoAllaMisuraRicordataSuperficieIntera)
{
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        CRect finestra;
        w.GetWindowRect(&finestra);
        ImpostaRettangoloFinestra(&w, CRect(finestra.left, finestra.top, finestra.left + 1100, finestra.top + 800));
        w.SendMessage(WM_TIMER, 1);
        CliccaControllo(w, IDCANCEL);
    });
    {
        CDialogoIntarsio d(doc.datiIntarsio, &doc);
        d.DoModal();
    }
    CRect area, superficie;
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        CWnd* a = d.GetDlgItem(IDC_INT_AREA);
        a->GetClientRect(&area);
        a->SendMessage(WM_PAINT);
        superficie = d.RettangoloArea();
        if (CDC* s = d.Superficie())
            if (CBitmap* b = s->GetCurrentBitmap()) {
                BITMAP info{};
                b->GetBitmap(&info);
                superficie = CRect(0, 0, info.bmWidth, info.bmHeight);
            }
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    EXPECT_GT(area.Height(), 500);
    EXPECT_EQ(superficie.Size(), area.Size());
}

// "Percorso": a new folder is asked about; Yes keeps it in the settings, No and the same folder
// change nothing.
TEST_F(BancoFinestra, CartellaDellaLibreria)
{
    ProfiloIntarsio().WriteProfileString("Intarsio", "Libreria", "/libreria/vecchia/");
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        auto& d = static_cast<CDialogoIntarsio&>(w);
        d.SendMessage(WM_TIMER, 3);
        struct Caso
        {
            const char* scelta;
            int risposta;
            const char* libreria;
            size_t domande;
        };
        for (const Caso& c : {Caso{"/libreria/nuova", IDNO, "/libreria/vecchia/", 1}, Caso{"/libreria/nuova", IDYES, "/libreria/nuova/", 1},
                              Caso{"/LIBRERIA/NUOVA/", IDYES, "/libreria/nuova/", 0}}) {
            messaggi.Svuota();
            dialoghi.Registra(IDD_DIALOGO_CARTELLA, [&](CWnd& f) {
                EXPECT_EQ(static_cast<CDialogoCartella&>(f).GetPath(), d.Libreria);
                static_cast<CDialogoCartella&>(f).ScegliCartella(c.scelta);
                static_cast<CDialog&>(f).EndDialog(IDOK);
            });
            messaggi.Rispondi(c.risposta);
            CliccaControllo(d, IDC_INT_PERCORSO);
            EXPECT_EQ(d.Libreria, c.libreria) << c.scelta;
            EXPECT_EQ(messaggi.Mostrati().size(), c.domande) << c.scelta;
        }
        EXPECT_EQ(ProfiloIntarsio().GetProfileString("Intarsio", "Libreria", ""), "/libreria/nuova/");
        // Without the components object "Materiale" adds nothing.
        messaggi.Svuota();
        CliccaControllo(d, IDC_INT_MATERIALE_DB);
        EXPECT_TRUE(messaggi.Mostrati().empty());
        CliccaControllo(w, IDCANCEL);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
}

// The render printed: the print dialog's printer (a PDF here), the question when the area lies
// the other way from the page, Yes turning the printer; the job prints one page.
TEST_F(BancoFinestra, RenderStampatoConLOrientamentoChiesto)
{
    const CString pdf = CartellaTest() + "/render_stampa.pdf";
    std::remove(pdf);
    ProfiloIntarsio().WriteProfileString("Render", nullptr, nullptr);
    dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
        static_cast<CDialogoIntarsio&>(w).SendMessage(WM_TIMER, 3);
        messaggi.Svuota();
        messaggi.Rispondi(IDYES);
        CliccaControllo(w, IDC_INT_RENDER);
        CliccaControllo(w, IDCANCEL);
    });
    dialoghi.Registra(IDD_IMPOSTAZIONI_RENDER, [&](CWnd& w) { CliccaControllo(w, IDC_IR_STAMPA); });
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        static_cast<CPrintDialog&>(w).StampaSuPdf(pdf);
        static_cast<CDialog&>(w).EndDialog(IDOK);
    });
    CDialogoIntarsio d(doc.datiIntarsio, &doc);
    d.DoModal();
    // The four squares in a row are wider than tall, the page upright: asked once.
    EXPECT_EQ(messaggi.Mostrati().size(), 1u);
    ASSERT_TRUE(EsisteFileUscitaBanco(pdf));
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo missing";
    QProcess p;
    p.start(pdfinfo, {QString::fromLocal8Bit(pdf.GetString())});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(uscita.contains(QRegularExpression("Pages:\\s+1\\b"))) << uscita.toStdString();
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(uscita);
    ASSERT_TRUE(m.hasMatch()) << uscita.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << uscita.toStdString();
}

// OK in the render settings saves to a file: with none chosen the image file dialog asks for one,
// and without one the settings stay open; a save that fails names its file and brings the
// settings back.
TEST_F(BancoFinestra, RenderConOkChiedeIlFileENominaQuelloNonScritto)
{
    const CString buono = CString(VANTREL_CARTELLA_BUILD) + "/inlay_render_ok.png";
    const CString cattivo = CartellaTest() + "/non/esiste/render.png";
    struct Caso
    {
        const char* nome;
        std::vector<CString> scelte; // what the file dialog gives at each run; empty: cancelled
        int aperture;                // how often the settings dialog was shown
        bool scritto;
        bool errore;
    };
    const Caso casi[] = {
        {"cancelled", {""}, 1, false, false},
        {"unwritable", {cattivo}, 2, false, true},
        {"written", {buono}, 1, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::remove(buono);
        size_t scelta = 0;
        ServiziDelBancoIntarsio().scegliFileImmagine = [&](CString& percorso, bool salva) {
            EXPECT_TRUE(salva);
            // The picture's name in the last folder is offered.
            EXPECT_NE(percorso.Find(".jpg"), -1) << percorso.GetString();
            const CString dato = scelta < c.scelte.size() ? c.scelte[scelta] : CString();
            ++scelta;
            if (dato.IsEmpty()) return false;
            percorso = dato;
            return true;
        };
        messaggi.Svuota();
        int aperture = 0;
        bool apertaDopoOk = false;
        dialoghi.Registra(IDD_INTARSIO, [&](CWnd& w) {
            CliccaControllo(w, IDC_INT_RENDER);
            CliccaControllo(w, IDCANCEL);
        });
        // One answer per showing expected: a failed save brings the settings back once more.
        for (int volta = 0; volta < c.aperture; ++volta) dialoghi.Registra(IDD_IMPOSTAZIONI_RENDER, [&](CWnd& w) {
            ++aperture;
            auto& d = static_cast<CDialogoImpostazioniRender&>(w);
            d.s.percorsoUscita.Empty();
            if (aperture > 1) {
                CliccaControllo(w, IDCANCEL);
                return;
            }
            CliccaControllo(w, IDOK);
            // A cancelled file choice leaves the settings open.
            apertaDopoOk = !d.Terminato();
            if (apertaDopoOk) CliccaControllo(w, IDCANCEL);
        });
        CDialogoIntarsio d(doc.datiIntarsio, &doc);
        d.DoModal();
        ServiziDelBancoIntarsio().scegliFileImmagine = nullptr;
        EXPECT_EQ(aperture, c.aperture);
        EXPECT_EQ(apertaDopoOk, c.scelte[0].IsEmpty());
        EXPECT_EQ(EsisteFileUscitaBanco(buono), c.scritto);
        std::vector<CString> errori;
        for (const CString& t : messaggi.Testi())
            if (t.Find("Impossibile scrivere il file") != -1) errori.push_back(t);
        if (c.errore) {
            ASSERT_EQ(errori.size(), 1u);
            EXPECT_EQ(errori[0], "Impossibile scrivere il file\n" + cattivo);
        } else {
            EXPECT_TRUE(errori.empty());
        }
    }
}
