// Video cameras behind one interface: the system's enumerator when a camera backend is present,
// a synthetic camera (frames from files) in the tests. The acquisition object only sees this.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/CString.h"

class CxImageZev;
class CWnd;

// One camera as the system lists it: its name and the frame sizes it offers (width, height).
struct CameraElencata
{
    CString nome;
    std::vector<std::pair<int, int>> dimensioni;
};

// A camera opened for pictures: it runs (frames arrive), pauses (the last frame stands) or stops.
class CCamera
{
public:
    virtual ~CCamera() = default;
    virtual bool Avvia() = 0;
    virtual bool Pausa() = 0;
    virtual void Ferma() = 0;
    // The last frame; false when none arrived yet.
    virtual bool Fotogramma(CxImageZev& immagine) = 0;
    // The frame size in use (the asked one when the camera offers it).
    virtual int Larghezza() const = 0;
    virtual int Altezza() const = 0;
    // The camera's own settings window; false when it has none or it was not accepted.
    virtual bool Proprieta(CWnd* /*genitore*/) { return false; }
};

class CEnumeratoreCamere
{
public:
    virtual ~CEnumeratoreCamere() = default;
    virtual std::vector<CameraElencata> Camere() = 0;
    // Opens the named camera asking for a frame size; null when it cannot be opened.
    virtual std::unique_ptr<CCamera> Apri(const CString& nome, int larghezza, int altezza) = 0;
};

// The cameras the acquisition lists; null lists none. The program sets the system's
// (EnumeratoreCamereSistema), tests set their own.
std::shared_ptr<CEnumeratoreCamere>& EnumeratoreCamere();
// The system's cameras through the platform's multimedia layer; none listed without a camera.
std::shared_ptr<CEnumeratoreCamere> EnumeratoreCamereSistema();

// A camera's changeable settings shown in the value form (the camera's own settings window): each
// with its label and range; on OK the values typed, clamped into their ranges. False on Cancel,
// with no settings, or with more than the form holds (the first six are shown then).
struct ImpostazioneCamera
{
    int tipo;
    CString etichetta;
    double minimo, massimo, valore;
};
bool ModificaImpostazioniCamera(const CString& titolo, std::vector<ImpostazioneCamera>& impostazioni);

// Cameras whose frames are picture files: each named camera gives its file, scaled to the asked
// size when it offers it. For tests and for demonstrations without a camera.
class CEnumeratoreCamereFile : public CEnumeratoreCamere
{
public:
    struct Voce
    {
        CameraElencata camera;
        CString file;
    };
    explicit CEnumeratoreCamereFile(std::vector<Voce> voci) : m_voci(std::move(voci)) {}
    std::vector<CameraElencata> Camere() override;
    std::unique_ptr<CCamera> Apri(const CString& nome, int larghezza, int altezza) override;
    int Aperture() const { return m_aperture; }

private:
    std::vector<Voce> m_voci;
    int m_aperture = 0;
};
