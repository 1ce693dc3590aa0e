/*
 * Provides cameras of two kinds through the same interfaces: the system's, forwarded to a platform
 * camera object, and ones that show a picture loaded from a file. An enumerator lists names and
 * sizes, and its Apri returns a camera owned by the caller. The enumerator in use is a shared slot
 * that starts out null and is filled from outside. System cameras show their settings through
 * ModificaImpostazioniCamera, which edits a list that is then written back to the device.
 */
#include "imaging/acquisition/Camere.h"

#include <algorithm>

#include "imaging/image/CxImageZev.h"
#include "integration/Traduzione.h"
#include "platform/camera/TelecamereSistema.h"
#include "ui/DescrizioneFinestra.h"

std::shared_ptr<CEnumeratoreCamere>& EnumeratoreCamere()
{
    static std::shared_ptr<CEnumeratoreCamere> enumeratore;
    return enumeratore;
}

namespace {

// Holds its own copy of the picture, so the frame is ready from the constructor on and stays the
// same.
class CCameraFile : public CCamera
{
public:
    explicit CCameraFile(const CxImageZev& immagine) { m_immagine.Copy(immagine); }
    bool Avvia() override
    {
        m_inCorsa = true;
        return true;
    }
    bool Pausa() override
    {
        m_inCorsa = false;
        return true;
    }
    void Ferma() override { m_inCorsa = false; }
    bool Fotogramma(CxImageZev& immagine) override
    {
        if (!m_immagine.IsValid()) return false;
        immagine.Copy(m_immagine);
        return true;
    }
    int Larghezza() const override { return static_cast<int>(m_immagine.GetWidth()); }
    int Altezza() const override { return static_cast<int>(m_immagine.GetHeight()); }

private:
    CxImageZev m_immagine;
    bool m_inCorsa = false;
};

// Sizes the arrays of the form and caps the rows shown, so the two cannot drift apart.
constexpr int RIGHE_FORM_CAMERA = 6;

// A system camera: frames as they arrive, its settings in the value form.
class CCameraSistema : public CCamera
{
public:
    // Takes over the device, which must not be null: the methods use it unchecked. Apri guarantees
    // this.
    CCameraSistema(std::unique_ptr<CTelecameraSistema> t, const CString& nome) : m_t(std::move(t)), m_nome(nome) {}
    bool Avvia() override { return m_t->Avvia(); }
    bool Pausa() override { return m_t->Pausa(); }
    void Ferma() override { m_t->Ferma(); }
    bool Fotogramma(CxImageZev& immagine) override { return m_t->UltimoFotogramma(immagine); }
    int Larghezza() const override { return m_t->Larghezza(); }
    int Altezza() const override { return m_t->Altezza(); }
    bool Proprieta(CWnd*) override
    {
        // The control type travels through the form as a plain int and is cast back when the value
        // is set. Nothing reaches the device unless the form is accepted.
        std::vector<ImpostazioneCamera> v;
        for (const ControlloTelecamera& c : m_t->Controlli())
            v.push_back({static_cast<int>(c.tipo), TraduciTesto(c.etichetta), c.minimo, c.massimo, c.valore});
        if (!ModificaImpostazioniCamera(m_nome, v)) return false;
        // Writes back all controls, including those past the sixth, which keep the value just
        // read.
        for (const ImpostazioneCamera& i : v) m_t->Imposta(static_cast<ControlloTelecamera::Tipo>(i.tipo), i.valore);
        return true;
    }

private:
    std::unique_ptr<CTelecameraSistema> m_t;
    CString m_nome;
};

class CEnumeratoreCamereDiSistema : public CEnumeratoreCamere
{
public:
    std::vector<CameraElencata> Camere() override
    {
        std::vector<CameraElencata> v;
        for (const TelecameraSistema& t : ElencaTelecamereSistema()) v.push_back({t.nome, t.dimensioni});
        return v;
    }
    std::unique_ptr<CCamera> Apri(const CString& nome, int larghezza, int altezza) override
    {
        auto t = CTelecameraSistema::Apri(nome, larghezza, altezza);
        // The failure is passed on as null here, before a camera is built around it.
        if (!t) return nullptr;
        return std::make_unique<CCameraSistema>(std::move(t), nome);
    }
};

} // namespace

std::shared_ptr<CEnumeratoreCamere> EnumeratoreCamereSistema() { return std::make_shared<CEnumeratoreCamereDiSistema>(); }

bool ModificaImpostazioniCamera(const CString& titolo, std::vector<ImpostazioneCamera>& impostazioni)
{
    const int n = std::min(static_cast<int>(impostazioni.size()), RIGHE_FORM_CAMERA);
    if (n == 0) return false;
    CString etichette[RIGHE_FORM_CAMERA];
    double valori[RIGHE_FORM_CAMERA] = {};
    for (int i = 0; i < n; ++i) {
        const ImpostazioneCamera& c = impostazioni[static_cast<size_t>(i)];
        // The hex escape ends at the percent sign; a hex digit put right after it would be read as
        // part of it.
        etichette[i].Format("%s (%g\xf7%g)", c.etichetta.GetString(), c.minimo, c.massimo);
        valori[i] = c.valore;
    }
    CDescrizioneFinestra modulo;
    // The form edits valori in place; on Cancel the caller's list is still untouched.
    if (!modulo.Chiedi(titolo, 0, 0, etichette, valori, n)) return false;
    // 0 leaves a setting automatic where its range starts above it.
    for (int i = 0; i < n; ++i) {
        ImpostazioneCamera& c = impostazioni[static_cast<size_t>(i)];
        // With a range of 3 to 2047, 0 stays 0, 2 becomes 3 and 5000 becomes 2047.
        c.valore = valori[i] == 0 && c.minimo > 0 ? 0 : std::clamp(valori[i], c.minimo, c.massimo);
    }
    return true;
}

std::vector<CameraElencata> CEnumeratoreCamereFile::Camere()
{
    std::vector<CameraElencata> camere;
    for (const Voce& v : m_voci) camere.push_back(v.camera);
    return camere;
}

std::unique_ptr<CCamera> CEnumeratoreCamereFile::Apri(const CString& nome, int larghezza, int altezza)
{
    for (const Voce& v : m_voci) {
        // The first entry with the name wins; later duplicates are never reached.
        if (v.camera.nome != nome) continue;
        CxImageZev immagine;
        if (!immagine.Carica(v.file)) return nullptr;
        // Only a listed size is honoured: an 800 x 600 file that offers 640 x 480 is scaled to
        // that when asked, but asked for 1000 x 1000 it stays 800 x 600.
        for (const auto& [w, h] : v.camera.dimensioni)
            if (w == larghezza && h == altezza && (static_cast<int>(immagine.GetWidth()) != w || static_cast<int>(immagine.GetHeight()) != h))
                immagine.Resample(w, h);
        // Counts successful openings only; an unreadable file has already returned.
        ++m_aperture;
        return std::make_unique<CCameraFile>(immagine);
    }
    return nullptr;
}
