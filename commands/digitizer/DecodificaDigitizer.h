// What each tablet model makes of the bytes it sends: bytes in, readings out, with the state each
// model carries from one read to the next. No port, thread or window here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace digitizer {

struct EventoDigitizer
{
    enum Tipo
    {
        Punto,  // a reading in drawing units: stored and passed on as it stands
        Grezzo, // a raw reading that goes through the point filter (FiltroPunti)
        Riga,   // a raw record for the test list
    };
    Tipo tipo = Punto;
    char tasto = '0';
    double x = 0.0, y = 0.0;
    // The reading goes to the main window even while the test dialog runs.
    bool comandoAncheInTest = false;
    std::string riga;
};
using EventiDigitizer = std::vector<EventoDigitizer>;

// The scales and origins the user sets for a tablet.
struct ScalaDigitizer
{
    double scalaX = 1.0, scalaY = 1.0;
    double origineX = 0.0, origineY = 0.0;
};

// Longest text accumulation kept without a record end.
constexpr std::size_t kMassimoAccumulo = 32767;
// Longest number field of the comma-separated records.
constexpr std::size_t kMassimoCampo = 19;

struct StatoNeolt
{
    std::string accumulo;
    int statoPrecedente = -1; // none
};
void DecodificaNeolt(StatoNeolt& stato, const char* byte, std::size_t n, EventiDigitizer& eventi);

struct StatoWintrax
{
    std::string accumulo;
};
void DecodificaWintrax(StatoWintrax& stato, const char* byte, std::size_t n, EventiDigitizer& eventi);

struct StatoCoopmes
{
    std::string campo;
    std::string testoX;
    bool leggeY = false;
    double offsetX = 0.0, offsetY = 0.0;
};
void DecodificaCoopmes(StatoCoopmes& stato, const ScalaDigitizer& scala, const char* byte, std::size_t n,
                       EventiDigitizer& eventi);

struct StatoWacom
{
    std::vector<std::uint8_t> pacchetto;
};
void DecodificaWacom(StatoWacom& stato, const char* byte, std::size_t n, EventiDigitizer& eventi);

struct StatoSummaBinario
{
    bool statoLetto = false;
    std::uint8_t byteStato = 0;
    std::uint8_t dati[4] = {};
    int contati = 0;
};
void DecodificaSummaBinario(StatoSummaBinario& stato, const char* byte, std::size_t n, EventiDigitizer& eventi);

struct StatoSummaAscii
{
    std::string accumulo;
};
void DecodificaSummaAscii(StatoSummaAscii& stato, const ScalaDigitizer& scala, const char* byte, std::size_t n,
                          EventiDigitizer& eventi);

// The filter every raw reading passes: the same button is not repeated, a still puck is quiet,
// and a jump of 10 units or more is not passed on but becomes the reference.
struct FiltroPunti
{
    char tastoPrecedente = '1';
    double xPrecedente = 0.0, yPrecedente = 0.0;
};
// True when the scaled reading (x, y set) is to be passed on.
bool FiltraPunto(FiltroPunti& filtro, const ScalaDigitizer& scala, char tasto, double& x, double& y);

} // namespace digitizer
