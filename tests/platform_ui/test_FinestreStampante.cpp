// The printer and page setup windows: the page preview's steps and rectangles offered to
// OnDrawPage, the choice of paper and orientation reaching the settings' blocks and the printer
// DC made from them, a PDF file as the printer, and every text of these windows (and of Qt's
// print dialog) in Italian.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/Stampante.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "platform/ui/Stampanti.h"
#include "platform/ui/TraduzioniQt.h"
#include "support/File.h"

namespace {

double MargineProvaInMm(const char* testo)
{
    std::string t = testo;
    for (char& ch : t)
        if (ch == ',') ch = '.';
    return std::atof(t.c_str());
}

bool NessunaStampanteProva() { return QPrinterInfo::availablePrinterNames().isEmpty(); }
bool StampanteProva(const QString& nome) { return QPrinterInfo::availablePrinterNames().contains(nome); }

CString TitoloProva(const CWnd& w)
{
    CString t;
    w.GetWindowText(t);
    return t;
}

struct PassoAnteprima
{
    UINT messaggio;
    CRect rettangolo;
};

// A page setup that records the preview's steps and can take some of them over.
class CImpostaPaginaProva : public CPageSetupDialog
{
public:
    using CPageSetupDialog::CPageSetupDialog;
    std::vector<PassoAnteprima> passi;
    std::vector<std::pair<WORD, WORD>> preparazioni;
    UINT rispostaPreparazione = 0;
    UINT messaggioPreso = 0; // this step draws a black box and answers 1
    UINT PreDrawPage(WORD carta, WORD opzioni, LPPAGESETUPDLG psd) override
    {
        EXPECT_EQ(psd, &m_psd);
        preparazioni.emplace_back(carta, opzioni);
        return rispostaPreparazione;
    }
    UINT OnDrawPage(CDC* dc, UINT messaggio, LPRECT r) override
    {
        passi.push_back({messaggio, CRect(*r)});
        if (messaggio != messaggioPreso) return 0;
        dc->FillSolidRect(r, RGB(0, 0, 0));
        return 1;
    }
};

struct PaginaDisegnata
{
    CDC dc;
    CBitmap figura;
    CBitmap* prima = nullptr;
    PaginaDisegnata(int l, int a)
    {
        dc.CreateCompatibleDC(nullptr);
        figura.CreateBitmap(l, a, 1, 32, nullptr);
        prima = dc.SelectObject(&figura);
        dc.FillSolidRect(0, 0, l, a, RGB(192, 192, 192));
    }
    ~PaginaDisegnata() { dc.SelectObject(prima); }
};

HANDLE DevModeProva(short orientamento, short carta)
{
    HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    auto* dm = static_cast<DEVMODE*>(GlobalLock(h));
    dm->dmSize = sizeof(DEVMODE);
    dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    dm->dmOrientation = orientamento;
    dm->dmPaperSize = carta;
    GlobalUnlock(h);
    return h;
}

DEVMODE LettoDevMode(HANDLE h)
{
    DEVMODE dm{};
    EXPECT_TRUE(LeggiDevMode(h, dm));
    return dm;
}

} // namespace

// The preview offers its steps in order, each with its rectangle: the page turned as chosen, the
// margins scaled inside it, the text area the margins' rectangle; the choice reaches the blocks.
TEST(FinestreStampante, AnteprimaPassiERettangoliPerOrientamentoECarta)
{
    struct Caso
    {
        int orientamento; // radio id clicked
        const char* carta; // combo item chosen
        const char* sinistro;
        const char* superiore;
        bool orizzontale;
        short codice;
        LONG larghezza, altezza; // ptPaperSize, hundredths of mm
    };
    const Caso casi[] = {
        {IDC_IMPOSTA_VERTICALE, "A4 (210 x 297 mm)", "20", "15", false, DMPAPER_A4, 21000, 29700},
        {IDC_IMPOSTA_ORIZZONTALE, "A4 (210 x 297 mm)", "20", "15", true, DMPAPER_A4, 29700, 21000},
        {IDC_IMPOSTA_ORIZZONTALE, "A3 (297 x 420 mm)", "12,5", "0", true, DMPAPER_A3, 42000, 29700},
        {IDC_IMPOSTA_VERTICALE, "Lettera (215.9 x 279.4 mm)", "25.4", "25.4", false, DMPAPER_LETTER, 21590, 27940},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.carta);
        CImpostaPaginaProva pagina(PSD_MARGINS);
        DialoghiRegistrati dialoghi;
        std::vector<PassoAnteprima> passi;
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_CARTA, c.carta));
            CliccaControllo(w, c.orientamento);
            ImpostaTestoControllo(w, IDC_IMPOSTA_SINISTRO, c.sinistro);
            ImpostaTestoControllo(w, IDC_IMPOSTA_SUPERIORE, c.superiore);
            PaginaDisegnata d(240, 160);
            pagina.passi.clear();
            pagina.DisegnaAnteprima(d.dc, CRect(0, 0, 240, 160));
            passi = pagina.passi;
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(pagina.DoModal(), IDOK);
        ASSERT_EQ(passi.size(), 4u);
        const UINT attesi[] = {WM_PSD_FULLPAGERECT, WM_PSD_MINMARGINRECT, WM_PSD_MARGINRECT, WM_PSD_GREEKTEXTRECT};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(passi[i].messaggio, attesi[i]);
        ASSERT_FALSE(pagina.preparazioni.empty());
        EXPECT_EQ(pagina.preparazioni.back().first, static_cast<WORD>(c.codice));
        EXPECT_EQ(pagina.preparazioni.back().second, c.orizzontale ? 1 : 0);
        const CRect foglio = passi[0].rettangolo;
        EXPECT_EQ(foglio.Width() > foglio.Height(), c.orizzontale);
        EXPECT_NEAR(static_cast<double>(foglio.Width()) / foglio.Height(), static_cast<double>(c.larghezza) / c.altezza, 0.02);
        EXPECT_TRUE(CRect(0, 0, 240, 160).PtInRect(foglio.TopLeft()) && foglio.right <= 240 && foglio.bottom <= 160);
        // The margins' rectangle: the page less the margins at the preview's scale.
        const double scala = static_cast<double>(foglio.Width()) / (c.larghezza / 100.0);
        const CRect testo = passi[2].rettangolo;
        EXPECT_NEAR(testo.left - foglio.left, MargineProvaInMm(c.sinistro) * scala, 1.0);
        EXPECT_NEAR(testo.top - foglio.top, MargineProvaInMm(c.superiore) * scala, 1.0);
        EXPECT_NEAR(foglio.right - testo.right, 10.0 * scala, 1.0);
        EXPECT_EQ(passi[3].rettangolo, testo);
        EXPECT_EQ(passi[1].rettangolo, foglio) << "no minimum margins";
        // The choice, as the caller reads it: paper as turned, margins, and a DEVMODE of its own.
        EXPECT_EQ(pagina.GetPaperSize(), CSize(c.larghezza, c.altezza));
        RECT m{}, minimi{};
        pagina.GetMargins(&m, &minimi);
        EXPECT_EQ(m.left, static_cast<LONG>(MargineProvaInMm(c.sinistro) * 100 + 0.5));
        EXPECT_EQ(m.right, 1000);
        const DEVMODE dm = LettoDevMode(pagina.m_psd.hDevMode);
        EXPECT_EQ(dm.dmOrientation, c.orizzontale ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(dm.dmPaperSize, c.codice);
        ASSERT_NE(pagina.GetDevMode(), nullptr);
        EXPECT_EQ(pagina.GetDevMode()->dmOrientation, dm.dmOrientation);
    }
}

// PreDrawPage answering nonzero skips the preview; a step taken over is not drawn by default,
// the others are (white page, dotted margins, grey text lines).
TEST(FinestreStampante, AnteprimaPassiPresiDallaClasseDerivata)
{
    {
        CImpostaPaginaProva pagina;
        pagina.rispostaPreparazione = 1;
        PaginaDisegnata d(200, 200);
        pagina.DisegnaAnteprima(d.dc, CRect(0, 0, 200, 200));
        EXPECT_TRUE(pagina.passi.empty());
        EXPECT_EQ(d.dc.GetPixel(100, 100), RGB(192, 192, 192)) << "nothing drawn";
    }
    for (UINT preso : {0u, static_cast<UINT>(WM_PSD_GREEKTEXTRECT), static_cast<UINT>(WM_PSD_FULLPAGERECT)}) {
        SCOPED_TRACE(preso);
        CImpostaPaginaProva pagina;
        pagina.messaggioPreso = preso;
        PaginaDisegnata d(200, 200);
        pagina.DisegnaAnteprima(d.dc, CRect(0, 0, 200, 200));
        ASSERT_EQ(pagina.passi.size(), 4u);
        const CRect testo = pagina.passi[3].rettangolo;
        const CRect foglio = pagina.passi[0].rettangolo;
        int grigi = 0, neri = 0;
        for (int y = testo.top + 1; y < testo.bottom - 1; ++y)
            for (int x = testo.left + 1; x < testo.right - 1; ++x) {
                const COLORREF p = d.dc.GetPixel(x, y);
                grigi += p == RGB(160, 160, 160);
                neri += p == RGB(0, 0, 0);
            }
        if (preso == WM_PSD_GREEKTEXTRECT) {
            EXPECT_EQ(grigi, 0) << "the text lines are the override's";
            EXPECT_GT(neri, testo.Width() * testo.Height() / 2);
        } else {
            EXPECT_GT(grigi, 50) << "the default text lines";
        }
        // Between the page's edge and the margins: white unless the page was taken over.
        const COLORREF bordo = d.dc.GetPixel(foglio.left + 2, foglio.top + 2);
        EXPECT_EQ(bordo, preso == WM_PSD_FULLPAGERECT ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
}

// The caller's DEVMODE starts the window and takes its choice in place; the window frees only the
// blocks it made. A printer DC made from the settings prints on paper turned as chosen.
TEST(FinestreStampante, DevModeDelChiamanteEDCDellaStampante)
{
    const CString pdf = PercorsoTest("pagina.pdf");
    HANDLE modo = DevModeProva(DMORIENT_LANDSCAPE, DMPAPER_A3);
    HANDLE nomi = CreaBloccoDevNames(STAMPANTE_PDF, STAMPANTE_PDF, pdf);
    {
        CPageSetupDialog pagina;
        pagina.m_psd.hDevMode = modo;
        pagina.m_psd.hDevNames = nomi;
        DialoghiRegistrati dialoghi;
        CString cartaVista;
        bool orizzontaleVisto = false;
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            cartaVista = TestoControllo(w, IDC_IMPOSTA_CARTA);
            orizzontaleVisto = w.IsDlgButtonChecked(IDC_IMPOSTA_ORIZZONTALE) == BST_CHECKED;
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(pagina.DoModal(), IDOK);
        EXPECT_EQ(cartaVista, "A3 (297 x 420 mm)");
        EXPECT_TRUE(orizzontaleVisto);
        EXPECT_EQ(pagina.m_psd.hDevMode, modo) << "the caller's block, changed in place";
        EXPECT_EQ(pagina.GetPaperSize(), CSize(42000, 29700));
        EXPECT_EQ(pagina.GetDeviceName(), STAMPANTE_PDF);
        EXPECT_EQ(pagina.GetPortName(), pdf);

        // Turned upright: the DC made after it prints upright, on A3.
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            CliccaControllo(w, IDC_IMPOSTA_VERTICALE);
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(pagina.DoModal(), IDOK);
        EXPECT_EQ(LettoDevMode(modo).dmOrientation, DMORIENT_PORTRAIT);
        for (bool orizzontale : {false, true}) {
            if (orizzontale) {
                dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
                    CliccaControllo(w, IDC_IMPOSTA_ORIZZONTALE);
                    CliccaControllo(w, IDOK);
                });
                ASSERT_EQ(pagina.DoModal(), IDOK);
            }
            HDC h = pagina.CreatePrinterDC();
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(::GetDeviceCaps(h, HORZRES) > ::GetDeviceCaps(h, VERTRES), orizzontale);
            EXPECT_NEAR(::GetDeviceCaps(h, HORZSIZE), orizzontale ? 420 : 297, 2);
            ::DeleteDC(h);
        }
    }
    EXPECT_GE(GlobalSize(modo), sizeof(DEVMODE)) << "the caller's blocks are left to the caller";
    EXPECT_GT(GlobalSize(nomi), 0u);
    GlobalFree(modo);
    GlobalFree(nomi);

    // No printer named, or a printer that is not there: no DC.
    CPageSetupDialog senza;
    EXPECT_EQ(senza.CreatePrinterDC(), nullptr);
    senza.m_psd.hDevNames = CreaBloccoDevNames("", "Stampante che non c'e", "");
    EXPECT_EQ(senza.CreatePrinterDC(), nullptr);
    GlobalFree(senza.m_psd.hDevNames);
    senza.m_psd.hDevNames = nullptr;
}

// Margins that are no numbers or leave no paper keep the window open.
TEST(FinestreStampante, MarginiSbagliatiLascianoLaFinestraAperta)
{
    const struct
    {
        const char* sinistro;
        const char* destro;
        bool accettati;
    } casi[] = {{"10", "10", true}, {"abc", "10", false}, {"-1", "10", false}, {"110", "100", false}, {"0", "0", true}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sinistro);
        CPageSetupDialog pagina;
        DialoghiRegistrati dialoghi;
        bool apertaDopoOk = false;
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            ImpostaTestoControllo(w, IDC_IMPOSTA_SINISTRO, c.sinistro);
            ImpostaTestoControllo(w, IDC_IMPOSTA_DESTRO, c.destro);
            CliccaControllo(w, IDOK);
            apertaDopoOk = !static_cast<CDialog&>(w).Terminato();
        });
        EXPECT_EQ(pagina.DoModal(), c.accettati ? IDOK : IDCANCEL);
        EXPECT_EQ(apertaDopoOk, !c.accettati);
        if (!c.accettati) EXPECT_EQ(pagina.m_psd.rtMargin.left, 1000) << "margins unchanged";
    }
}

// The printer setup offers a PDF file as the printer: chosen, its names say so with the file as
// the port, the next run starts from it, and the DC prints into that file on the paper chosen.
TEST(FinestreStampante, ImpostaStampanteSuFilePdf)
{
    const CString pdf = PercorsoTest("stampante.pdf");
    CPrintDialog dlg(TRUE);
    DialoghiRegistrati dialoghi;
    bool fileAttivoPrima = true, fileAttivoDopo = false;
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        EXPECT_EQ(TitoloProva(w), "Imposta stampante");
        fileAttivoPrima = w.GetDlgItem(IDC_IMPOSTA_FILE)->IsWindowEnabled();
        ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_STAMPANTE_NOME, "Stampa su file (PDF)"));
        fileAttivoDopo = w.GetDlgItem(IDC_IMPOSTA_FILE)->IsWindowEnabled();
        // No file: refused.
        CliccaControllo(w, IDOK);
        EXPECT_FALSE(static_cast<CDialog&>(w).Terminato());
        ImpostaTestoControllo(w, IDC_IMPOSTA_FILE, pdf.Left(pdf.GetLength() - 4));
        ASSERT_TRUE(ScegliVoce(w, IDC_IMPOSTA_CARTA, "A5 (148 x 210 mm)"));
        CliccaControllo(w, IDC_IMPOSTA_ORIZZONTALE);
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // With printers there the first is chosen and the file is off; with none the file is all there is.
    if (!NessunaStampanteProva()) EXPECT_FALSE(fileAttivoPrima);
    EXPECT_TRUE(fileAttivoDopo);
    EXPECT_EQ(dlg.GetDeviceName(), "PDF");
    EXPECT_EQ(dlg.GetPortName(), pdf) << "\".pdf\" added";
    const DEVMODE dm = LettoDevMode(dlg.m_pd.hDevMode);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_A5);
    {
        CDC dc;
        ASSERT_TRUE(dc.Attach(dlg.CreatePrinterDC()));
        EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), 210, 2);
        EXPECT_NEAR(dc.GetDeviceCaps(VERTSIZE), 148, 2);
        ASSERT_GT(dc.StartDoc("prova"), 0);
        dc.StartPage();
        dc.Rectangle(10, 10, 200, 100);
        dc.EndPage();
        dc.EndDoc();
        dc.DeleteDC();
    }
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(pdf.GetString())));

    // The next run on the same blocks starts on the file.
    CPrintDialog ancora(TRUE);
    ancora.m_pd.hDevMode = dlg.m_pd.hDevMode;
    ancora.m_pd.hDevNames = dlg.m_pd.hDevNames;
    CString fileVisto, stampanteVista;
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        fileVisto = TestoControllo(w, IDC_IMPOSTA_FILE);
        stampanteVista = TestoControllo(w, IDC_IMPOSTA_STAMPANTE_NOME);
        EXPECT_EQ(w.IsDlgButtonChecked(IDC_IMPOSTA_ORIZZONTALE), BST_CHECKED);
        CliccaControllo(w, IDOK);
    });
    ASSERT_EQ(ancora.DoModal(), IDOK);
    EXPECT_EQ(fileVisto, pdf);
    EXPECT_EQ(stampanteVista, "Stampa su file (PDF)");
    EXPECT_EQ(ancora.GetPortName(), pdf);
    GlobalFree(ancora.m_pd.hDevMode);
    GlobalFree(ancora.m_pd.hDevNames);
}

namespace {

// The words of these windows' English forms: none may show.
const std::set<std::string> kParoleInglesiStampa = {
    "Printer", "Paper", "Size", "Size:", "Source", "Source:", "Orientation", "Portrait", "Landscape", "Margins",
    "Left", "Left:", "Right", "Right:", "Top", "Top:", "Bottom", "Bottom:", "Cancel", "Print", "Name:", "Preview",
    "Properties", "Options", "Copies", "Pages", "Page", "Setup", "Sample", "Printer...", "Close", "Apply", "Help",
};

void RaccogliTestiFinestra(CWnd& w, std::vector<CString>& testi)
{
    testi.push_back(TitoloProva(w));
    for (CWnd* c = w.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        testi.push_back(TitoloProva(*c));
        if (auto* combo = dynamic_cast<CComboBox*>(c))
            for (int i = 0; i < combo->GetCount(); ++i) {
                CString v;
                combo->GetLBText(i, v);
                testi.push_back(v);
            }
    }
}

bool ParolaInglese(const CString& testo)
{
    std::string t = testo.GetString();
    size_t i = 0;
    while (i < t.size()) {
        size_t j = t.find_first_of(" ()&", i);
        if (j == std::string::npos) j = t.size();
        if (j > i && kParoleInglesiStampa.count(t.substr(i, j - i))) return true;
        i = j + 1;
    }
    return false;
}

// Every text a Qt widget shows: labels, buttons, group titles, tabs, combo items, placeholders.
std::vector<QString> TestiQt(QWidget& radice)
{
    std::vector<QString> testi{radice.windowTitle()};
    for (QWidget* w : radice.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) testi.push_back(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) testi.push_back(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) testi.push_back(g->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) testi.push_back(t->tabText(i));
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) testi.push_back(c->itemText(i));
        if (auto* e = qobject_cast<QLineEdit*>(w)) testi.push_back(e->placeholderText());
    }
    return testi;
}

} // namespace


// Our two windows show no English word; Qt's print dialog shows every text of its English form
// translated, but for names that are the same in both (printers, "PDF", numbers).
TEST(FinestreStampante, TestiInItaliano)
{
    DialoghiRegistrati dialoghi;
    std::vector<CString> testi;
    dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
        RaccogliTestiFinestra(w, testi);
        CliccaControllo(w, IDCANCEL);
    });
    dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& w) {
        RaccogliTestiFinestra(w, testi);
        CliccaControllo(w, IDCANCEL);
    });
    CPageSetupDialog pagina;
    pagina.DoModal();
    CPrintDialog stampante(TRUE);
    stampante.DoModal();
    ASSERT_GT(testi.size(), 20u);
    for (const CString& t : testi) EXPECT_FALSE(ParolaInglese(t)) << t.GetString();
    const std::set<std::string> tutti(testi.begin(), testi.end());
    for (const char* atteso : {"Imposta pagina", "Imposta stampante", "Orientamento", "Verticale", "Orizzontale",
                               "Margini (millimetri)", "Stampante...", "Annulla", "Carta", "Dimensioni:"})
        EXPECT_TRUE(tutti.count(atteso)) << atteso;

    // Qt's print dialog, first as Qt has it, then with the program's translation.
    std::vector<QString> inglese, italiano;
    {
        QPrinter p;
        QPrintDialog d(&p);
        inglese = TestiQt(d);
    }
    InstallaTraduzioniQt();
    ASSERT_TRUE(InstallaTraduzioniQt()) << "Qt's Italian catalogue (qt6-translations-l10n)";
    {
        QPrinter p;
        QPrintDialog d(&p);
        italiano = TestiQt(d);
    }
    ASSERT_EQ(inglese.size(), italiano.size());
    int tradotti = 0;
    for (size_t i = 0; i < inglese.size(); ++i) {
        const QString& e = inglese[i];
        bool lettere = false;
        for (QChar ch : e) lettere |= ch.isLetter();
        if (!lettere || e == QLatin1String("PDF") || StampanteProva(e)) continue;
        EXPECT_NE(e, italiano[i]) << "untranslated: " << e.toStdString();
        tradotti += e != italiano[i];
    }
    EXPECT_GT(tradotti, 20);
}

namespace {

// An owner that takes letter keys for itself, as the inlay workbench does.
class CProprietarioTastiProva : public CDialog
{
public:
    int presi = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == 'A' || pMsg->wParam == 'N')) {
            ++presi;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
};

} // namespace

// Keys typed into a dialog's edit reach the edit, never its owner's key handling (the printer
// setup's file name over the workbench lost its "a", "n" and "d").
TEST(FinestreStampante, TastiDelDialogoNonVannoAlProprietario)
{
    ModelloDialogo mp = CreaModelloDialogo(0x7E10, "Proprietario", 200, 100, STILE_DIALOGO_MODALE);
    CProprietarioTastiProva proprietario;
    ASSERT_TRUE(proprietario.CreateIndirect(mp, nullptr));
    ModelloDialogo m = CreaModelloDialogo(0x7E11, "Dialogo", 150, 60, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "Edit", "", 1000, 7, 7, 100, 12, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 7, 30, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    CDialog dialogo;
    dialogo.InitModalIndirect(m, &proprietario);
    DialoghiRegistrati dialoghi;
    CString scritto;
    dialoghi.RegistraProssimo([&](CWnd& w) {
        CWnd* e = w.GetDlgItem(1000);
        ASSERT_NE(e, nullptr);
        for (int vk : {'P', 'A', 'N', 'D', 'A'}) PremiTasto(*e, vk);
        scritto = TestoControllo(w, 1000);
        CliccaControllo(w, IDOK);
    });
    EXPECT_EQ(dialogo.DoModal(), IDOK);
    EXPECT_EQ(scritto, "panda");
    EXPECT_EQ(proprietario.presi, 0);
    // Keys of the owner's own windows still reach it.
    PremiTasto(proprietario, 'A');
    EXPECT_EQ(proprietario.presi, 1);
    proprietario.DestroyWindow();
}

// "Stampante..." of the page setup: the printer setup runs on copies of the settings; its choice
// (another file, the page turned) comes back into the page setup, the caller's blocks untouched.
TEST(FinestreStampante, StampanteDallImpostaPagina)
{
    const CString primo = PercorsoTest("primo.pdf"), secondo = PercorsoTest("secondo.pdf");
    HANDLE modo = DevModeProva(DMORIENT_PORTRAIT, DMPAPER_A4);
    HANDLE nomi = CreaBloccoDevNames(STAMPANTE_PDF, STAMPANTE_PDF, primo);
    {
        CPageSetupDialog pagina;
        pagina.m_psd.hDevMode = modo;
        pagina.m_psd.hDevNames = nomi;
        DialoghiRegistrati dialoghi;
        bool orizzontaleDopo = false;
        CString fileVisto;
        dialoghi.Registra(IDD_DIALOGO_PAGINA, [&](CWnd& w) {
            dialoghi.Registra(IDD_DIALOGO_STAMPA, [&](CWnd& s) {
                fileVisto = TestoControllo(s, IDC_IMPOSTA_FILE);
                ImpostaTestoControllo(s, IDC_IMPOSTA_FILE, secondo);
                CliccaControllo(s, IDC_IMPOSTA_ORIZZONTALE);
                CliccaControllo(s, IDOK);
            });
            CliccaControllo(w, IDC_IMPOSTA_STAMPANTE);
            orizzontaleDopo = w.IsDlgButtonChecked(IDC_IMPOSTA_ORIZZONTALE) == BST_CHECKED;
            CliccaControllo(w, IDOK);
        });
        ASSERT_EQ(pagina.DoModal(), IDOK);
        EXPECT_EQ(fileVisto, primo);
        EXPECT_TRUE(orizzontaleDopo);
        EXPECT_EQ(pagina.GetPortName(), secondo);
        EXPECT_NE(pagina.m_psd.hDevMode, modo);
        EXPECT_EQ(pagina.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
        HDC h = pagina.CreatePrinterDC();
        ASSERT_NE(h, nullptr);
        EXPECT_GT(::GetDeviceCaps(h, HORZRES), ::GetDeviceCaps(h, VERTRES));
        ::DeleteDC(h);
    }
    EXPECT_EQ(LettoDevMode(modo).dmOrientation, DMORIENT_PORTRAIT) << "the caller's block untouched";
    CString d, v, p;
    ASSERT_TRUE(LeggiDevNames(nomi, d, v, p));
    EXPECT_EQ(p, primo);
    GlobalFree(modo);
    GlobalFree(nomi);
}
