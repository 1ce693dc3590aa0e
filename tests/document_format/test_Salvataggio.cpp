// Saving a drawing: the save-as dialog, the ".bak" copy, DXF/DWG through the outside converter,
// failed writes; and the progress window of a read.
#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "entities/CArco.h"
#include "entities/CTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "entities/CSegmento.h"
#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/ProvaDialoghi.h"
#include "support/Messaggi.h"
#include "ui/filedialogs/DialogoFile.h"

namespace {

CString Cartella(const char* nome)
{
    CString c = CartellaTest() + "/" + nome;
    QDir().mkpath(InQString(c));
    return c;
}

QByteArray Contenuto(const CString& percorso)
{
    QFile f(InQString(percorso));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Esiste(const CString& percorso) { return QFile::exists(InQString(percorso)); }

// A document of one segment on layer 0, not taken from the user's profile.
struct Disegno
{
    CVantrelDoc doc{false, true, true, false, false, false};
    explicit Disegno(double x = 10)
    {
        doc.OnNewDocument();
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(x, 0)));
    }
};

// The save dialog's next run: checks what it was opened with, then chooses the file and entry.
void ScegliNelDialogo(DialoghiRegistrati& dialoghi, const CString& percorso, int filtro, DWORD* indiceAperto = nullptr,
                      CString* cartellaAperta = nullptr)
{
    dialoghi.Registra(IDD_DIALOGO_FILE, [=](CWnd& w) {
        auto& d = dynamic_cast<CDialogoFile&>(w);
        if (indiceAperto) *indiceAperto = d.m_ofn.nFilterIndex;
        if (cartellaAperta) *cartellaAperta = d.m_ofn.lpstrInitialDir ? d.m_ofn.lpstrInitialDir : "";
        d.ScegliFiltro(filtro);
        d.ScegliFile(percorso);
        EXPECT_TRUE(d.Conferma());
    });
}

} // namespace

TEST(Salvataggio, SalvaConNomeScriveIlFileSceltoEDiventaIlSuoPercorso)
{
    const CString cartella = Cartella("salvaconnome");
    const CString scelto = cartella + "/pezzo.qdx";
    Disegno d;
    MessaggiRegistrati messaggi;
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL); });
        EXPECT_FALSE(d.doc.SalvaConNome(cartella + "/vecchio.qdx"));
        EXPECT_FALSE(Esiste(scelto));
    }
    DialoghiRegistrati dialoghi;
    CString cartellaAperta;
    ScegliNelDialogo(dialoghi, scelto, 1, nullptr, &cartellaAperta);
    ASSERT_TRUE(d.doc.SalvaConNome(cartella + "/vecchio.qdx"));
    EXPECT_EQ(QDir::cleanPath(InQString(cartellaAperta)), QDir::cleanPath(InQString(cartella)));
    EXPECT_TRUE(Esiste(scelto));
    EXPECT_EQ(d.doc.indiceTipoFile, 1);
    EXPECT_EQ(QDir::cleanPath(InQString(d.doc.GetPathName())), QDir::cleanPath(InQString(scelto)));
    EXPECT_FALSE(d.doc.IsModified());
    // Another path: the next save makes no ".bak" of it.
    EXPECT_FALSE(d.doc.copiaDiSicurezza);
    EXPECT_TRUE(messaggi.Testi().empty());

    // The file reads back as the same drawing.
    CVantrelDoc letto(false, true, false, false, false, false);
    ASSERT_TRUE(letto.LeggiDisegno(scelto));
    EXPECT_EQ(letto.TrovaLivello(d.doc.livelloCorrente->numero)->enti.GetSize(), 1);
}

// A save-as that cannot write (its folder is a file) says so and leaves the drawing as it was:
// the same name and title, still modified, its background's and management links kept.
TEST(Salvataggio, SalvaConNomeFallitoLasciaIlDisegnoComEra)
{
    const CString cartella = Cartella("salvaconnome_fallito");
    const CString vecchio = cartella + "/vecchio.qdx";
    QFile bloccante(InQString(cartella + "/cartella"));
    ASSERT_TRUE(bloccante.open(QIODevice::WriteOnly));
    bloccante.close();
    const CString impossibile = cartella + "/cartella/pezzo.qdx";
    for (const bool conNome : {true, false}) {
        SCOPED_TRACE(conNome ? "named" : "untitled");
        Disegno d;
        if (conNome) {
            ASSERT_TRUE(d.doc.OnSaveDocument(vecchio));
            d.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(5, 5)));
        } else {
            d.doc.SetTitle("Disegno1");
        }
        d.doc.SetModifiedFlag(TRUE);
        d.doc.sfondo.Percorso = "sfondo.png";
        d.doc.percorsoGestionale = "lastre/12";
        d.doc.indiceTipoFile = 0;
        const CString percorso = d.doc.GetPathName(), titolo = d.doc.GetTitle();
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        ScegliNelDialogo(dialoghi, impossibile, 1);
        EXPECT_FALSE(d.doc.SalvaConNome(percorso));
        EXPECT_EQ(d.doc.GetPathName(), percorso);
        EXPECT_EQ(d.doc.GetTitle(), titolo);
        EXPECT_TRUE(d.doc.IsModified());
        EXPECT_EQ(d.doc.sfondo.Percorso, CString("sfondo.png"));
        EXPECT_EQ(d.doc.percorsoGestionale, CString("lastre/12"));
        EXPECT_EQ(d.doc.indiceTipoFile, 0);
        ASSERT_EQ(messaggi.Testi().size(), 1u);
        EXPECT_NE(messaggi.Testi()[0].Find("pezzo.qdx"), -1) << messaggi.Testi()[0].GetString();
        EXPECT_FALSE(Esiste(impossibile));
    }
}

TEST(Salvataggio, LaCopiaBakSiFaUnaVoltaPerDocumento)
{
    CProfiloApplicazione profilo{"Vantrel"};
    profilo.SetRegistryKey("ProvaSalvataggio");
    profilo.WriteProfileInt("Backup", "Copia", 1);
    const CString cartella = Cartella("bak");
    const CString percorso = cartella + "/lastra.qdx";
    {
        Disegno primo(10);
        ASSERT_TRUE(primo.doc.OnSaveDocument(percorso));
    }
    const QByteArray vecchio = Contenuto(percorso);
    Disegno secondo(20);
    ASSERT_TRUE(secondo.doc.OnSaveDocument(percorso));
    EXPECT_EQ(Contenuto(cartella + "/lastra.bak"), vecchio);
    EXPECT_NE(Contenuto(percorso), vecchio);
    // The second save of the same document leaves the copy alone.
    secondo.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(5, 5)));
    ASSERT_TRUE(secondo.doc.OnSaveDocument(percorso));
    EXPECT_EQ(Contenuto(cartella + "/lastra.bak"), vecchio);
    profilo.WriteProfileInt("Backup", "Copia", 0);
}

// Under a file-size limit smaller than the drawing, Salva is a write error as on a full disk: the
// message, the drawing still open and changed, the file on disk and the previous ".bak" whole (the
// copy of a file past the limit is not made). Run in a child process that starts with the signal
// as a program does: before, SIGXFSZ ended it, and the copy cut the previous ".bak" and removed it.
TEST(Salvataggio, UnLimiteDiDimensioneEUnErroreDiScrittura)
{
    CProfiloApplicazione profilo{"Vantrel"};
    profilo.SetRegistryKey("ProvaSalvataggio");
    profilo.WriteProfileInt("Backup", "Copia", 1);
    const CString cartella = Cartella("limite");
    const CString percorso = cartella + "/lastra.qdx", copia = cartella + "/lastra.bak";
    {
        Disegno grande;
        for (int i = 0; i < 1000; ++i) grande.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(i, 0), CPuntoXYZ(i, 7)));
        ASSERT_TRUE(grande.doc.OnSaveDocument(percorso));
    }
    QFile f(InQString(copia));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("la copia di prima\n");
    f.close();
    const QByteArray vecchio = Contenuto(percorso), vecchiaCopia = Contenuto(copia);
    constexpr rlim_t kLimite = 8192;
    ASSERT_GT(vecchio.size(), static_cast<qsizetype>(2 * kLimite));
    std::fflush(nullptr);
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limite{kLimite, kLimite};
        setrlimit(RLIMIT_FSIZE, &limite);
        int esito = 0;
        {
            MessaggiRegistrati messaggi;
            Disegno d;
            for (int i = 0; i < 1000; ++i) d.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(i, 1), CPuntoXYZ(i, 9)));
            if (d.doc.OnSaveDocument(percorso)) esito |= 2;
            if (messaggi.Testi().size() != 1 || messaggi.Testi()[0] != "Impossibile scrivere il file\n" + percorso)
                esito |= 4;
            if (!d.doc.IsModified()) esito |= 8;
        }
        _exit(esito);
    }
    int stato = 0;
    ASSERT_EQ(waitpid(figlio, &stato, 0), figlio);
    ASSERT_TRUE(WIFEXITED(stato)) << "ended by signal " << (WIFSIGNALED(stato) ? WTERMSIG(stato) : 0);
    // 2: reported saved; 4: not the write error's message; 8: the drawing no longer changed.
    EXPECT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(Contenuto(percorso), vecchio);
    EXPECT_EQ(Contenuto(copia), vecchiaCopia);
    profilo.WriteProfileInt("Backup", "Copia", 0);
}

TEST(Salvataggio, DxfEDwgPassanoPerIlConvertitoreConUnFileTemporaneo)
{
    const CString cartella = Cartella("dxf");
    const CString dxf = cartella + "/pezzo.dxf";
    struct Chiamata
    {
        CString origine, destinazione;
        int versione;
        bool origineEsisteva;
    };
    std::vector<Chiamata> chiamate;
    int esito = 0;
    CVantrelDoc::convertiQDX_DWGDXF = [&](const char* o, const char* dst, int v, int, int) {
        chiamate.push_back({o, dst, v, Esiste(o)});
        return esito;
    };
    Disegno d;
    MessaggiRegistrati messaggi;
    DialoghiRegistrati dialoghi;
    DWORD preselezionato = 0;
    // First DXF save: the dialog offers entry 2; "Autocad 2004 (R) (*.dxf)" is entry 4.
    ScegliNelDialogo(dialoghi, dxf, 4, &preselezionato);
    ASSERT_TRUE(d.doc.OnSaveDocument(dxf));
    EXPECT_EQ(preselezionato, 2u);
    EXPECT_EQ(d.doc.indiceTipoFile, 5);
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].versione, 9);
    EXPECT_TRUE(chiamate[0].origineEsisteva);
    EXPECT_TRUE(chiamate[0].origine.Right(10) == "/pezzo.qdx") << chiamate[0].origine.GetString();
    EXPECT_FALSE(Esiste(chiamate[0].origine));
    EXPECT_EQ(QDir::cleanPath(InQString(d.doc.GetPathName())), QDir::cleanPath(InQString(dxf)));
    EXPECT_FALSE(d.doc.IsModified());

    // The next save converts again without asking; a failed conversion fails the save.
    esito = 3;
    d.doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(d.doc.OnSaveDocument(dxf));
    ASSERT_EQ(chiamate.size(), 2u);
    EXPECT_EQ(chiamate[1].versione, 9);
    EXPECT_FALSE(Esiste(chiamate[1].origine));
    EXPECT_TRUE(d.doc.IsModified());
    // The failure names the file and says why.
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], CString("impossibile esportare il file\n") + dxf + "\n\nConversione interrotta.");
    EXPECT_EQ(messaggi.Mostrati()[0].tipo, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(dialoghi.Aperti().size(), 1u);

    // A DWG name: the converter refuses the format, and the message says to choose a DXF type.
    esito = 4;
    messaggi.Svuota();
    const CString dwg = cartella + "/pezzo.dwg";
    EXPECT_FALSE(d.doc.OnSaveDocument(dwg));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find(dwg), -1);
    EXPECT_NE(messaggi.Testi()[0].Find("scegliere un tipo DXF"), -1) << messaggi.Testi()[0].GetString();

    // No converter installed: the same message, nothing left behind.
    CVantrelDoc::convertiQDX_DWGDXF = nullptr;
    messaggi.Svuota();
    EXPECT_FALSE(d.doc.OnSaveDocument(dxf));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_NE(messaggi.Testi()[0].Find("non \xE8 installato"), -1) << messaggi.Testi()[0].GetString();
}

// A drawing read from a DXF: Save offers the DXF types, but the name typed decides. A ".qdx" is
// written as a drawing, now and at the next saves; a DXF entry with a ".qdx" in Save As too.
TEST(Salvataggio, UnNomeQdxScriveUnDisegnoQualunqueTipoMostrasseLaLista)
{
    const CString cartella = Cartella("qdx_da_dxf");
    const CString dxf = cartella + "/Vantrel plan.dxf", qdx = cartella + "/plan.qdx", altro = cartella + "/altro.qdx";
    int conversioni = 0;
    CVantrelDoc::convertiQDX_DWGDXF = [&](const char*, const char* dst, int, int, int) {
        ++conversioni;
        QFile f(InQString(dst));
        return f.open(QIODevice::WriteOnly) && f.write("  0\nSECTION\n") > 0 ? 0 : 1;
    };
    struct Caso
    {
        const char* come;
        CString percorso;
        int voce;
    };
    for (const Caso& c : {Caso{"Save", qdx, 3}, Caso{"Save As", altro, 4}}) {
        SCOPED_TRACE(c.come);
        Disegno d;
        d.doc.SetPathName(dxf, FALSE);
        MessaggiRegistrati messaggi;
        DialoghiRegistrati dialoghi;
        ScegliNelDialogo(dialoghi, c.percorso, c.voce);
        ASSERT_TRUE(c.percorso == qdx ? d.doc.DoSave(dxf, TRUE) : d.doc.SalvaConNome(dxf));
        EXPECT_EQ(conversioni, 0);
        EXPECT_TRUE(Contenuto(c.percorso).startsWith("*** MIRKOL v 2.0/1998 ***")) << Contenuto(c.percorso).left(40).data();
        EXPECT_EQ(d.doc.indiceTipoFile, 1);
        EXPECT_EQ(QDir::cleanPath(InQString(d.doc.GetPathName())), QDir::cleanPath(InQString(c.percorso)));
        // The next save writes the drawing again, asking nothing.
        d.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5)));
        ASSERT_TRUE(d.doc.DoSave(d.doc.GetPathName(), TRUE));
        EXPECT_EQ(conversioni, 0);
        EXPECT_TRUE(Contenuto(c.percorso).startsWith("*** MIRKOL v 2.0/1998 ***"));
        EXPECT_EQ(dialoghi.Aperti().size(), 1u);
        EXPECT_TRUE(messaggi.Testi().empty());
    }
    CVantrelDoc::convertiQDX_DWGDXF = nullptr;
}

TEST(Salvataggio, UnaScritturaFallitaLoDiceENonCambiaIlDocumento)
{
    Disegno d;
    const CString percorso = CartellaTest() + "/non/esiste/pezzo.qdx";
    MessaggiRegistrati messaggi;
    EXPECT_FALSE(d.doc.OnSaveDocument(percorso));
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0], "Impossibile scrivere il file\n" + percorso);
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_TRUE(d.doc.GetPathName().IsEmpty());
}

TEST(Salvataggio, LaLetturaMuoveLaFinestraDiAvanzamentoELaRiapreDopoLaDomanda)
{
    const CString percorso = Cartella("avanzamento") + "/grande.qdx";
    {
        Disegno d;
        for (int i = 0; i < 2000; ++i) d.doc.AggiungiEnte(new CSegmento(CPuntoXYZ(i, 0), CPuntoXYZ(i, 5)));
        ASSERT_TRUE(d.doc.OnSaveDocument(percorso));
    }
    // A damaged record in the middle of the file.
    QByteArray testo = Contenuto(percorso);
    const int meta = testo.indexOf("\n2,", testo.size() / 2);
    ASSERT_GT(meta, 0);
    testo.insert(meta + 1, "2,x,y\r\n");
    {
        QFile f(InQString(percorso));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    CVantrelDoc doc(false, true, true, false, false, false);
    doc.dimensioneBlocchi = static_cast<int>(testo.size() / 256) + 1;
    doc.avanzamento.Apri(200, "Lettura");
    int domande = 0;
    bool apertoDuranteDomanda = true;
    GestoreMessaggi prima = ImpostaGestoreMessaggi([&](const RichiestaMessaggio&) {
        ++domande;
        apertoDuranteDomanda = doc.avanzamento.Aperto();
        return IDNO;
    });
    EXPECT_TRUE(doc.LeggiDisegno(percorso));
    ImpostaGestoreMessaggi(prima);
    EXPECT_EQ(domande, 1);
    EXPECT_FALSE(apertoDuranteDomanda);
    EXPECT_TRUE(doc.avanzamento.Aperto());
    EXPECT_GE(doc.avanzamento.Posizione(), 195);
    doc.avanzamento.Chiudi();
}

TEST(Salvataggio, LAnteprimaDelFileMostraIlDisegno)
{
    const CString percorso = Cartella("anteprima") + "/pezzo.qdx";
    {
        Disegno d;
        // A thick red square across the middle of the drawing, selected: the picture shows it as drawn.
        auto* s = new CSegmento(CPuntoXYZ(0, 5), CPuntoXYZ(10, 5));
        d.doc.AggiungiEnte(s);
        s->ImpostaColore(RGB(255, 0, 0));
        s->ImpostaSpessore(20);
        s->Evidenzia(true);
        ASSERT_TRUE(d.doc.ScriviDisegno(percorso, 0, true));
        EXPECT_TRUE(s->Evidenziato());
    }
    CVantrelDoc anteprima(false, false, false, false, false, false);
    anteprima.anteprimaGrafica = true;
    ASSERT_TRUE(anteprima.LeggiDisegno(percorso));
    const CxImageZev& im = anteprima.sfondo.Immagine;
    ASSERT_TRUE(im.IsValid());
    EXPECT_EQ(im.GetWidth(), 373u);
    EXPECT_EQ(im.GetHeight(), 280u);
    int rossi = 0;
    for (unsigned y = 0; y < im.GetHeight(); ++y)
        for (unsigned x = 0; x < im.GetWidth(); ++x) {
            const RGBQUAD c = im.GetPixelColor(static_cast<long>(x), static_cast<long>(y));
            if (c.rgbRed > 200 && c.rgbGreen < 60 && c.rgbBlue < 60) ++rossi;
        }
    EXPECT_GT(rossi, 300);
}

// Once the work field has its size, the picture is drawn after the layers are written, from the
// extents gathered while writing them: it must be the picture drawn on its own, at its place.
TEST(Salvataggio, LAnteprimaRinviataEQuellaDelDisegno)
{
    const CString percorso = Cartella("rinviata") + "/pezzo.qdx";
    const CString sola = Cartella("rinviata") + "/sola.txt";
    Disegno d(40);
    d.doc.AggiungiEnte(new CArco(20, 5, 0, 8, 0.2, 2.8));
    d.doc.AggiungiEnte(new CTesto(5, 12, "Pezzo", "Arial", 400, 0, 3));
    auto* selezionato = new CSegmento(CPuntoXYZ(-5, -5), CPuntoXYZ(0, 30));
    d.doc.AggiungiEnte(selezionato);
    selezionato->Evidenzia(true);
    d.doc.larghezzaLavoro = 100;
    d.doc.altezzaLavoro = 50;
    ASSERT_TRUE(d.doc.ScriviDisegno(percorso, 0, true));
    EXPECT_TRUE(selezionato->Evidenziato());
    {
        CScrittoreTesto w;
        ASSERT_TRUE(w.Apri(sola));
        ASSERT_TRUE(ScriviAnteprimaFile(&d.doc, &w));
        ASSERT_TRUE(w.Chiudi());
    }
    const QByteArray file = Contenuto(percorso), picture = Contenuto(sola);
    ASSERT_GT(picture.size(), 100);
    const qsizetype dove = file.indexOf(picture);
    ASSERT_GE(dove, 0) << "the picture written at save differs from the one drawn on its own";
    // Extents, then the extent list, then the picture, then the settings and the layers.
    EXPECT_LT(file.indexOf("\r\n1100,"), file.indexOf("\r\n1103,"));
    EXPECT_LT(file.indexOf("\r\n1103,"), dove);
    EXPECT_LT(dove + picture.size(), file.indexOf("\r\n2,"));
}

// A save never replaces, without asking, a file the program did not read as a drawing.
TEST(Salvataggio, UnFileCheNonEUnDisegnoNonSiSovrascriveSenzaChiedere)
{
    const CString cartella = Cartella("nondisegno");
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QByteArray senzaIntestazione("200,1,43,1,0,0,Uno\n2,0,0,5,0,16,1,1,1\n");
    struct Caso
    {
        const char* nome;
        QByteArray prima;      // the file there before the save; empty: none
        bool lettoDalDisegno;  // the drawing read that file
        int risposta;          // the answer given, 0: no question expected
        bool scritto;
    };
    const Caso casi[] = {
        {"png, no", png, false, IDNO, false},
        {"png, si", png, false, IDYES, true},
        {"nessun file", QByteArray(), false, 0, true},
        {"un disegno", QByteArray("*** MIRKOL v 2.0/1998 ***\n0\n"), false, 0, true},
        {"letto senza intestazione", senzaIntestazione, true, 0, true},
        {"non letto senza intestazione", senzaIntestazione, false, IDNO, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CString percorso = cartella + "/bersaglio.qdx";
        QFile::remove(InQString(percorso));
        if (!c.prima.isEmpty()) {
            QFile f(InQString(percorso));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.prima);
        }
        Disegno d;
        if (c.lettoDalDisegno) {
            d.doc.DeleteContents();
            ASSERT_TRUE(d.doc.LeggiDisegno(percorso));
        }
        MessaggiRegistrati messaggi;
        if (c.risposta) messaggi.Rispondi(c.risposta);
        EXPECT_EQ(d.doc.OnSaveDocument(percorso) != FALSE, c.scritto);
        const bool chiesto = !messaggi.Mostrati().empty() &&
                             messaggi.Mostrati()[0].testo.Find("non \xE8 un disegno letto dal programma") != -1;
        EXPECT_EQ(chiesto, c.risposta != 0);
        if (chiesto) {
            EXPECT_EQ(messaggi.Mostrati()[0].testo.Find(percorso), 0);
            // No is the default: Enter keeps the file.
            EXPECT_EQ(messaggi.Mostrati()[0].tipo, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
        }
        const QByteArray dopo = Contenuto(percorso);
        if (c.scritto) {
            EXPECT_TRUE(dopo.startsWith("*** MIRKOL v 2.0/1998 ***"));
        } else {
            EXPECT_EQ(dopo, c.prima);
        }
    }
    // The file read, replaced by another program with a picture: asked again.
    const CString percorso = cartella + "/cambiato.qdx";
    {
        QFile f(InQString(percorso));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(senzaIntestazione);
    }
    Disegno d;
    d.doc.DeleteContents();
    ASSERT_TRUE(d.doc.LeggiDisegno(percorso));
    {
        QFile f(InQString(percorso));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(png + png);
    }
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    EXPECT_FALSE(d.doc.OnSaveDocument(percorso));
    EXPECT_EQ(Contenuto(percorso), png + png);
}

// A drawing read with errors, or whose records ended before its file did, never replaces the file
// it came from without a question (No the default); a save elsewhere makes it a drawing like any.
TEST(Salvataggio, UnDisegnoLettoConErroriNonSovrascriveLaSuaFonte)
{
    const CString cartella = Cartella("lettoconerrori");
    const QByteArray testa("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,0,Uno\n");
    const QByteArray coda = QByteArray("\x8f\x01") + QByteArray(20000, '\x17') + "\n1,5,6,16,1\n";
    struct Caso
    {
        const char* nome;
        QByteArray file;
        int rispostaLettura;  // the read's question; 0: none expected
    };
    const Caso casi[] = {
        {"record guasto, Si", testa + "8,\n" + coda, IDYES},
        {"record guasto, No", testa + "8,\n1,1,1,16,1\n", IDNO},
        {"righe che non sono record", testa + "1,1,1,16,1\n" + coda, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const CString percorso = cartella + "/guasto.qdx";
        {
            QFile f(InQString(percorso));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        Disegno d;
        d.doc.DeleteContents();
        {
            MessaggiRegistrati lettura;
            if (c.rispostaLettura) lettura.Rispondi(c.rispostaLettura);
            ASSERT_TRUE(d.doc.LeggiDisegno(percorso));
            EXPECT_EQ(lettura.Mostrati().size(), c.rispostaLettura ? 1u : 0u);
        }
        for (int risposta : {IDNO, IDNO, IDYES}) {
            MessaggiRegistrati messaggi;
            messaggi.Rispondi(risposta);
            // The plain save and the save routine both ask; only Yes writes.
            const bool scritto = risposta == IDYES ? d.doc.OnSaveDocument(percorso) != FALSE
                                                   : d.doc.DoSave(percorso, TRUE) != FALSE;
            ASSERT_EQ(messaggi.Mostrati().size(), 1u);
            const RichiestaMessaggio& m = messaggi.Mostrati()[0];
            EXPECT_NE(m.testo.Find("letto con errori"), -1) << m.testo.GetString();
            EXPECT_NE(m.testo.Find("Salva con nome"), -1) << m.testo.GetString();
            EXPECT_EQ(m.testo.Find(percorso), 0);
            EXPECT_EQ(m.tipo, MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION);
            EXPECT_EQ(scritto, risposta == IDYES);
            if (risposta == IDNO) {
                EXPECT_EQ(Contenuto(percorso), c.file);
            }
        }
        EXPECT_TRUE(Contenuto(percorso).startsWith("*** MIRKOL v 2.0/1998 ***"));
        EXPECT_NE(Contenuto(percorso), c.file);
        // Written once, the file is the drawing: later saves ask nothing.
        MessaggiRegistrati dopo;
        EXPECT_TRUE(d.doc.OnSaveDocument(percorso));
        EXPECT_TRUE(dopo.Mostrati().empty());
    }
    // Saved under another name first, the drawing no longer asks about its source either.
    const CString fonte = cartella + "/fonte.qdx", altro = cartella + "/altro.qdx";
    {
        QFile f(InQString(fonte));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testa + "8,\n1,1,1,16,1\n");
    }
    Disegno d;
    d.doc.DeleteContents();
    MessaggiRegistrati messaggi;
    messaggi.Rispondi(IDNO);
    ASSERT_TRUE(d.doc.LeggiDisegno(fonte));
    messaggi.Svuota();
    EXPECT_TRUE(d.doc.OnSaveDocument(altro));
    EXPECT_TRUE(d.doc.OnSaveDocument(fonte));
    EXPECT_TRUE(messaggi.Mostrati().empty());
}
