#include "imaging/acquisition/Camere.h"

#include "imaging/image/CxImageZev.h"

std::shared_ptr<CEnumeratoreCamere>& EnumeratoreCamere()
{
    static std::shared_ptr<CEnumeratoreCamere> enumeratore;
    return enumeratore;
}

namespace {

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

} // namespace

std::vector<CameraElencata> CEnumeratoreCamereFile::Camere()
{
    std::vector<CameraElencata> camere;
    for (const Voce& v : m_voci) camere.push_back(v.camera);
    return camere;
}

std::unique_ptr<CCamera> CEnumeratoreCamereFile::Apri(const CString& nome, int larghezza, int altezza)
{
    for (const Voce& v : m_voci) {
        if (v.camera.nome != nome) continue;
        CxImageZev immagine;
        if (!immagine.Carica(v.file)) return nullptr;
        for (const auto& [w, h] : v.camera.dimensioni)
            if (w == larghezza && h == altezza && (static_cast<int>(immagine.GetWidth()) != w || static_cast<int>(immagine.GetHeight()) != h))
                immagine.Resample(w, h);
        ++m_aperture;
        return std::make_unique<CCameraFile>(immagine);
    }
    return nullptr;
}
