// The system's video cameras through Qt Multimedia: their names and frame sizes, and one opened
// camera whose newest frame is kept as it arrives. No camera, or no multimedia backend, lists none.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/CString.h"

class CxImage;

struct TelecameraSistema
{
    CString nome;
    std::vector<std::pair<int, int>> dimensioni; // (width, height) of each format, as offered
};

// The cameras in the system's order.
std::vector<TelecameraSistema> ElencaTelecamereSistema();

// A setting of an opened camera that the user may change: its label, range and value.
struct ControlloTelecamera
{
    enum Tipo
    {
        CompensazioneEsposizione, // EV
        TempoEsposizione,         // seconds, 0 automatic
        SensibilitaIso,           // 0 automatic
        TemperaturaColore,        // kelvin, 0 automatic
        Zoom,
    };
    Tipo tipo;
    const char* etichetta;
    double minimo, massimo, valore;
};

class CTelecameraSistema
{
public:
    // The camera of that name asking for a frame size (kept when not offered); null when there
    // is no such camera.
    static std::unique_ptr<CTelecameraSistema> Apri(const CString& nome, int larghezza, int altezza);
    ~CTelecameraSistema();
    CTelecameraSistema(const CTelecameraSistema&) = delete;
    CTelecameraSistema& operator=(const CTelecameraSistema&) = delete;

    // Running, frames arrive; paused, the last one stands (the camera is stopped meanwhile).
    bool Avvia();
    bool Pausa();
    void Ferma();
    // The newest frame as a 24-bit picture; false when none arrived yet.
    bool UltimoFotogramma(CxImage& immagine) const;
    int Larghezza() const;
    int Altezza() const;
    std::vector<ControlloTelecamera> Controlli() const;
    void Imposta(ControlloTelecamera::Tipo tipo, double valore);

    struct Dati;

private:
    explicit CTelecameraSistema(std::unique_ptr<Dati> dati);
    std::unique_ptr<Dati> d;
};
