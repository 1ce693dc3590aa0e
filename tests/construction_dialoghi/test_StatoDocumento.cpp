// Closing an unnamed modified drawing: the question, then a save dialog offering the native
// drawing first; saving with options never writes onto a folder and gives the options back.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "../construction/SupportoCostruzioni.h"
#include "../support/Messaggi.h"
#include "document/StatoDocumento.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/filedialogs/DialogoFile.h"

namespace {

struct DisegnoStato
{
    CVantrelDoc doc{false, true, true, false, false, false};
    DisegnoStato()
    {
        doc.OnNewDocument();
        doc.AggiungiEnte(new CSegmento(CPuntoXYZ(0, 0), CPuntoXYZ(10, 0)));
        doc.SetModifiedFlag(TRUE);
    }
};

bool EsisteFileStato(const CString& p)
{
    struct stat s{};
    return ::stat(p, &s) == 0 && S_ISREG(s.st_mode);
}

} // namespace

TEST(StatoDocumento, ChiusuraDiUnDisegnoSenzaNome)
{
    const CString cartella = CartellaTest() + "/stato";
    std::filesystem::create_directories(static_cast<const char*>(cartella));
    struct Caso
    {
        const char* nome;
        int risposta;
        int dialogo; // 0 none, IDCANCEL, IDOK
        BOOL chiude;
    };
    for (const Caso& c : {Caso{"no", IDNO, 0, TRUE}, Caso{"annulla", IDCANCEL, 0, FALSE},
                          Caso{"si poi annulla", IDYES, IDCANCEL, FALSE}, Caso{"si e salva", IDYES, IDOK, TRUE}}) {
        SCOPED_TRACE(c.nome);
        DisegnoStato d;
        MessaggiRegistrati messaggi;
        messaggi.Rispondi(c.risposta);
        DWORD indiceAperto = 0;
        CString filtroAperto;
        DialoghiRegistrati dialoghi;
        if (c.dialogo)
            dialoghi.Registra(IDD_DIALOGO_FILE, [&](CWnd& w) {
                auto& f = dynamic_cast<CDialogoFile&>(w);
                indiceAperto = f.m_ofn.nFilterIndex;
                filtroAperto = f.m_ofn.lpstrFilter ? f.m_ofn.lpstrFilter : "";
                if (c.dialogo == IDCANCEL) {
                    dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
                    return;
                }
                f.ScegliFiltro(1);
                f.ScegliFile(cartella + "/pezzo");
                EXPECT_TRUE(f.Conferma());
            });
        EXPECT_EQ(d.doc.SaveModified(), c.chiude);
        EXPECT_EQ(messaggi.Mostrati().size(), 1u);
        if (c.dialogo) {
            // The native drawing is the first entry offered (the filter's text up to its first entry).
            EXPECT_LE(indiceAperto, 1u);
            EXPECT_GE(filtroAperto.Find("qdx"), 0);
        }
        if (c.dialogo == IDOK) {
            EXPECT_TRUE(EsisteFileStato(cartella + "/pezzo.qdx"));
            EXPECT_STREQ(d.doc.GetPathName(), cartella + "/pezzo.qdx");
            EXPECT_FALSE(d.doc.IsModified());
            EXPECT_EQ(d.doc.indiceTipoFile, 1);
        }
    }
    // While the hide is being traced, closing is saving the traced points: no question.
    {
        DisegnoStato d;
        MessaggiRegistrati messaggi;
        bool chiesto = false;
        ServiziStato().modoPelle = [](CVantrelDoc&) { return true; };
        ServiziStato().salvaPuntiPelle = [&](CVantrelDoc&, bool) {
            chiesto = true;
            return false;
        };
        EXPECT_FALSE(d.doc.SaveModified());
        ServiziStato() = {};
        EXPECT_TRUE(chiesto);
        EXPECT_TRUE(messaggi.Mostrati().empty());
    }
    // A named or unmodified drawing is not asked about here.
    DisegnoStato pulito;
    pulito.doc.SetModifiedFlag(FALSE);
    MessaggiRegistrati messaggi;
    EXPECT_TRUE(pulito.doc.SaveModified());
    EXPECT_TRUE(messaggi.Mostrati().empty());
}

TEST(StatoDocumento, SalvaConOpzioniMaiSuUnaCartella)
{
    const CString cartella = CartellaTest() + "/opzioni";
    std::filesystem::create_directories(static_cast<const char*>(cartella));
    DisegnoStato d;
    d.doc.copiaDiSicurezza = true;
    d.doc.controllaFiloSalvando = false;
    MessaggiRegistrati messaggi;
    // A folder: the person is asked for a name (none given here), nothing is written.
    {
        DialoghiRegistrati dialoghi;
        dialoghi.RegistraProssimo([](CWnd& w) { dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL); });
        EXPECT_FALSE(d.doc.SalvaConOpzioni(cartella, true, false));
        EXPECT_FALSE(d.doc.SalvaConOpzioni(cartella + "/", true, false));
    }
    EXPECT_TRUE(std::filesystem::is_directory(static_cast<const char*>(cartella)));
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_TRUE(d.doc.copiaDiSicurezza);
    EXPECT_FALSE(d.doc.controllaFiloSalvando);
    // A file: written, the wire data checked once on the way, the flag cleared, the options
    // given back; a save without the check leaves the wire data alone.
    int controlli = 0;
    ServiziStato().controllaDatiFilo = [&](CVantrelDoc& c) {
        EXPECT_EQ(&c, &d.doc);
        ++controlli;
    };
    const CString file = cartella + "/pezzo.qdx";
    EXPECT_TRUE(d.doc.SalvaConOpzioni(file, true, false));
    EXPECT_EQ(controlli, 1);
    EXPECT_TRUE(EsisteFileStato(file));
    EXPECT_FALSE(d.doc.IsModified());
    EXPECT_TRUE(d.doc.copiaDiSicurezza);
    EXPECT_FALSE(d.doc.controllaFiloSalvando);
    EXPECT_TRUE(d.doc.SalvaConOpzioni(file, false, false));
    EXPECT_EQ(controlli, 1);
    ServiziStato() = {};
}

TEST(StatoDocumento, AcquisizioneChiusaConIlDocumentoEMenuProprio)
{
    int chiuse = 0;
    ServiziStato().acquisizioneDaChiudere = [](CVantrelDoc&) { return true; };
    ServiziStato().chiudiAcquisizione = [&](CVantrelDoc&) { ++chiuse; };
    ServiziStato().statoAcquisizione = [](CVantrelDoc&) { return 2; };
    {
        auto* d = new CVantrelDoc(false, true, true, false, false, false);
        EXPECT_TRUE(d->AcquisizioneAttiva());
        EXPECT_EQ(d->GetDefaultMenu(), nullptr);
        HMENU m = CreateMenu();
        d->ImpostaMenu(m);
        EXPECT_EQ(d->GetDefaultMenu(), m);
        d->OnCloseDocument();
    }
    ServiziStato() = {};
    EXPECT_EQ(chiuse, 1);
}
