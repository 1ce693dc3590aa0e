#include "imaging/acquisition/CAcquisizione.h"

#include <algorithm>
#include <utility>

#include "document/CVantrelDoc.h"
#include "imaging/acquisition/CScannerTwain.h"
#include "imaging/acquisition/Camere.h"
#include "imaging/acquisition/DialogoZevCapture.h"
#include "imaging/image/CxImageZev.h"
#include "integration/Traduzione.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "ui/DialogoAvanzamento.h"

namespace {

constexpr const char* VOCE_TWAIN = "Twain";
constexpr const char* VOCE_FILE = "File Image";
constexpr const char* VOCE_CATTURA = "ZevCapture";
constexpr size_t MASSIMO_DIMENSIONI = 1024;

bool AbilitatoAcquisizione(const CString& nome)
{
    CWinApp* app = AfxGetApp();
    return !app || app->GetProfileInt("WebCam\\" + nome, "Abilita", 1) != 0;
}

CString TestoDimensioniCamera(std::vector<std::pair<int, int>> dimensioni)
{
    if (dimensioni.size() > MASSIMO_DIMENSIONI) dimensioni.resize(MASSIMO_DIMENSIONI);
    std::sort(dimensioni.begin(), dimensioni.end());
    dimensioni.erase(std::unique(dimensioni.begin(), dimensioni.end()), dimensioni.end());
    CString testo;
    for (const auto& [w, h] : dimensioni) {
        CString pezzo;
        pezzo.Format("%i x %i,", w, h);
        testo += pezzo;
    }
    return testo;
}

} // namespace

CAcquisizione::CAcquisizione() = default;

CAcquisizione::~CAcquisizione() { Chiudi(); }

int CAcquisizione::CercaDispositivi(CComboBox* combo, std::vector<CString>* elenco, bool tutti)
{
    m_posTwain = m_posFile = m_posCattura = -1;
    m_nomi.clear();
    m_dimensioni.clear();
    const auto aggiungi = [&](const CString& nome, const CString& dimensioni) {
        m_nomi.push_back(nome);
        m_dimensioni.push_back(dimensioni);
        if (combo) combo->AddString(nome);
        if (elenco) elenco->push_back(nome);
        return static_cast<int>(m_nomi.size()) - 1;
    };
    if (const auto& enumeratore = EnumeratoreCamere())
        for (const CameraElencata& c : enumeratore->Camere()) {
            if (c.nome.IsEmpty()) continue;
            if (!tutti && !AbilitatoAcquisizione(c.nome)) continue;
            if (c.nome.Find("uEye") >= 0 || c.dimensioni.empty()) continue;
            aggiungi(c.nome, TestoDimensioniCamera(c.dimensioni));
        }
    if (tutti || AbilitatoAcquisizione(VOCE_TWAIN)) m_posTwain = aggiungi(VOCE_TWAIN, CString());
    if (tutti || AbilitatoAcquisizione(VOCE_FILE)) m_posFile = aggiungi(VOCE_FILE, CString());
    if ((tutti || AbilitatoAcquisizione(VOCE_CATTURA)) && ProgrammaCatturaPresente(OpzioniProgrammaCattura.cartellaProgramma))
        m_posCattura = aggiungi(VOCE_CATTURA, CString());
    return static_cast<int>(m_nomi.size());
}

int CAcquisizione::IndiceDispositivo(const CString& nome)
{
    CercaDispositivi(nullptr, nullptr, true);
    for (size_t i = 0; i < m_nomi.size(); ++i)
        if (m_nomi[i] == nome) return static_cast<int>(i);
    return -1;
}

CString CAcquisizione::TestoDimensioni(int posizione) const
{
    return posizione >= 0 && posizione < static_cast<int>(m_dimensioni.size()) ? m_dimensioni[static_cast<size_t>(posizione)]
                                                                               : CString();
}

void CAcquisizione::RilasciaImmagine()
{
    m_immagine.reset();
}

int CAcquisizione::Acquisisci(int posizione, CWnd* /*finestra*/, int larghezza, int altezza)
{
    m_posizione = posizione;
    RilasciaImmagine();
    CWinApp* app = AfxGetApp();
    if (posizione < 0 || posizione >= static_cast<int>(m_nomi.size())) return -1;
    if (posizione == m_posFile) {
        if (FileImmagine.IsEmpty() && app) FileImmagine = app->GetProfileString("WebCam\\File Image", "File", "");
        CString scelto = FileImmagine;
        const auto& scegli = CVantrelDoc::Apertura().scegliFileImmagine;
        if (!scegli || !scegli(scelto)) return -1;
        FileImmagine = scelto;
        if (app) app->WriteProfileString("WebCam\\File Image", "File", scelto);
        auto immagine = std::make_unique<CxImageZev>();
        if (immagine->Carica(scelto) == 0 || !immagine->IsValid()) {
            // Said, not silently nothing: the user chose this file.
            CString testo;
            testo.Format("%s\n\n%s", TraduciTesto("Impossibile aprire il file").GetString(), scelto.GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
            return -1;
        }
        m_larghezza = static_cast<int>(immagine->GetWidth());
        m_altezza = static_cast<int>(immagine->GetHeight());
        m_immagine = std::move(immagine);
        return 1;
    }
    if (posizione == m_posTwain) {
        if (!Twain) return -1;
        // Opened again for the main window on every grab, as the source may have gone.
        const HWND genitore = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
        Twain->Rilascia();
        if (!Twain->Inizializza(genitore)) return -1;
        // The source chosen in the device's settings (33939) is taken without asking again.
        if (!Twain->SorgenteScelta()) Twain->SorgentePredefinita();
        if (!Twain->SorgenteScelta()) return -1;
        return Twain->Acquisisci(1) ? 1 : -1;
    }
    if (posizione == m_posCattura) {
        LeggiImpostazioniCattura(Cattura);
        auto immagine = std::make_unique<CxImageZev>();
        if (!AcquisisciDaProgrammaCattura(Cattura, *immagine, OpzioniProgrammaCattura)) return -1;
        m_larghezza = static_cast<int>(immagine->GetWidth());
        m_altezza = static_cast<int>(immagine->GetHeight());
        m_immagine = std::move(immagine);
        return 1;
    }
    // A camera, bound by its listed name (not by where it stands among the system's devices);
    // an earlier camera is closed first.
    FileImmagine.Empty();
    if (m_camera) {
        m_camera->Ferma();
        m_camera.reset();
        m_stato = 0;
    }
    const auto& enumeratore = EnumeratoreCamere();
    if (!enumeratore) return -1;
    // The camera may take a while to open: the progress shows it, closed on every way out.
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(8, TraduciTesto("Inizializzazione..."));
    std::unique_ptr<CCamera> camera = enumeratore->Apri(m_nomi[static_cast<size_t>(posizione)], larghezza, altezza);
    avanzamento.Avanza(3);
    if (!camera) return -1;
    m_larghezza = camera->Larghezza();
    m_altezza = camera->Altezza();
    avanzamento.Avanza(6);
    if (!camera->Avvia()) return -1;
    avanzamento.Avanza(8);
    m_camera = std::move(camera);
    m_stato = 2;
    return 1;
}

int CAcquisizione::Avvia()
{
    if (!m_camera) return 0;
    if (m_stato != 2 && m_camera->Avvia()) m_stato = 2;
    return 1;
}

int CAcquisizione::Pausa()
{
    if (!m_camera) return 0;
    if (m_stato == 2 && m_camera->Pausa()) m_stato = 1;
    return 1;
}

CxImageZev* CAcquisizione::Immagine()
{
    if (m_camera) {
        auto fotogramma = std::make_unique<CxImageZev>();
        if (m_camera->Fotogramma(*fotogramma) && fotogramma->IsValid()) m_immagine = std::move(fotogramma);
    } else if (TwainScelto() && Twain) {
        if (auto ricevuta = Twain->PrendiImmagine()) m_immagine = std::move(ricevuta);
    }
    if (m_immagine) {
        m_larghezza = static_cast<int>(m_immagine->GetWidth());
        m_altezza = static_cast<int>(m_immagine->GetHeight());
    }
    return m_immagine.get();
}

bool CAcquisizione::Configura(CWnd* genitore, const CString& nome)
{
    if (nome == VOCE_CATTURA) {
        LeggiImpostazioniCattura(Cattura);
        CDialogoZevCapture dialogo(genitore);
        dialogo.Impostazioni = Cattura;
        if (dialogo.DoModal() == IDOK) {
            Cattura = dialogo.Impostazioni;
            ScriviImpostazioniCattura(Cattura);
            return true;
        }
    }
    if (nome == VOCE_TWAIN && Twain) {
        const HWND finestra = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
        if (!Twain->Inizializza(finestra)) return false;
        return Twain->SelezionaSorgente();
    }
    return m_camera && m_camera->Proprieta(genitore);
}

void CAcquisizione::Chiudi()
{
    RilasciaImmagine();
    if (m_camera) {
        CDialogoAvanzamento avanzamento;
        avanzamento.Apri(6, TraduciTesto("Chiusura..."));
        m_camera->Ferma();
        avanzamento.Avanza(3);
        m_camera.reset();
        avanzamento.Avanza(6);
    }
    m_stato = 0;
}
