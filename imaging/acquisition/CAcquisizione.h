// The one object through which pictures come from outside: cameras, the scanner, an image file
// chosen by the user, or the outside capture program. Each drawing's background owns one; the
// frame makes a short-lived one to list the devices when no drawing is open.
#pragma once

#include <memory>
#include <vector>

#include "imaging/acquisition/ProgrammaCattura.h"
#include "platform/core/CString.h"

class CCamera;
class CComboBox;
class CScannerTwain;
class CWnd;
class CxImageZev;

class CAcquisizione
{
public:
    CAcquisizione();
    virtual ~CAcquisizione();
    CAcquisizione(const CAcquisizione&) = delete;
    CAcquisizione& operator=(const CAcquisizione&) = delete;

    // The device list: the cameras, "Twain", "File Image", "ZevCapture". Entries whose
    // "WebCam\<name>" "Abilita" is 0 are left out unless tutti. Into the combo box and the array
    // (each may be null); the number of entries.
    int CercaDispositivi(CComboBox* combo, std::vector<CString>* elenco, bool tutti);
    int ElencoDispositivi(std::vector<CString>& elenco, bool tutti) { return CercaDispositivi(nullptr, &elenco, tutti); }
    int ElencoDispositiviCombo(CComboBox* combo, bool tutti) { return CercaDispositivi(combo, nullptr, tutti); }
    // The position of the name in the full list, -1 when absent (exact, case-sensitive).
    int IndiceDispositivo(const CString& nome);
    // A camera's sizes as "%i x %i," each, sorted; empty for the fixed entries (last list).
    CString TestoDimensioni(int posizione) const;
    const std::vector<CString>& Dispositivi() const { return m_nomi; }

    // Grabs from the device at that position of the last list: 1 or more for success, negative
    // for failure. A camera starts running (its frames go to Immagine); the scanner starts reading
    // and delivers later through the frame's command 1029.
    int Acquisisci(int posizione, CWnd* finestra, int larghezza, int altezza);
    int Avvia();
    int Pausa();
    // The current picture (owned here), null when none: the camera's frame, the scanner's page
    // received, or the file's or capture program's picture.
    CxImageZev* Immagine();
    // The device's own settings (capture program dialog 977, a camera's settings); true when shown
    // and accepted.
    bool Configura(CWnd* genitore, const CString& nome);
    void Chiudi();
    // 0 stopped, 1 paused, 2 running (cameras only).
    int StatoGrafo() const { return m_stato; }
    bool TwainScelto() const { return m_posizione >= 0 && m_posizione == m_posTwain; }
    bool FileImmagineScelto() const { return m_posizione >= 0 && m_posizione == m_posFile; }
    bool ProgrammaCatturaScelto() const { return m_posizione >= 0 && m_posizione == m_posCattura; }
    bool CameraAperta() const { return m_camera != nullptr; }
    int LarghezzaImmagine() const { return m_larghezza; }
    int AltezzaImmagine() const { return m_altezza; }
    int Posizione() const { return m_posizione; }

    CString FileImmagine;                  // the "File Image" entry's file
    CScannerTwain* Twain = nullptr;         // the frame's scanner connection, not owned
    ImpostazioniCattura Cattura;            // the capture program's nine settings
    OpzioniCattura OpzioniProgrammaCattura; // where the capture program and its files are

private:
    void RilasciaImmagine();

    int m_posizione = -1;
    int m_stato = 0;
    int m_posTwain = -1, m_posFile = -1, m_posCattura = -1;
    int m_larghezza = 0, m_altezza = 0;
    std::vector<CString> m_nomi;
    std::vector<CString> m_dimensioni;
    std::unique_ptr<CxImageZev> m_immagine;
    std::unique_ptr<CCamera> m_camera;
};
