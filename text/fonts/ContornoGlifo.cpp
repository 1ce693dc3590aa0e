/*
 * Takes a native glyph outline apart into flagged points, then turns those points into straight
 * pieces and tabulated curves. LeggiContornoNativo checks every length before reading and sets the
 * flags PercorriContorno relies on: a contour starts on the outline and its last point carries 3.
 * The walk stores no result and only calls back, so its caller decides whether a run of control
 * points goes on to TabulaTratto.
 */
#include "text/fonts/ContornoGlifo.h"

#include <cstring>

#include "arcweave/Arcweave.h"

namespace {
constexpr int PUNTI_BUFFER_TABULAZIONE = 2500;

// The low half is an unsigned fraction and the high half a signed whole part, so -1.25 is held as
// -2 and 49152: -2 + 49152 / 65536 = -1.25.
double DaFisso(const unsigned char* p)
{
    uint16_t frazione;
    int16_t intero;
    std::memcpy(&frazione, p, 2);
    std::memcpy(&intero, p + 2, 2);
    return intero + frazione / 65536.0;
}
} // namespace

// Appends to punti without emptying it; after a false return the points read so far are still in
// it.
bool LeggiContornoNativo(const void* buffer, DWORD dimensione, std::vector<PuntoGlifo>& punti)
{
    const unsigned char* b = static_cast<const unsigned char*>(buffer);
    size_t pos = 0;
    while (pos < dimensione) {
        if (dimensione - pos < 16) return false;
        uint32_t cb;
        std::memcpy(&cb, b + pos, 4);
        if (cb < 16 || cb > dimensione - pos) return false;
        const size_t fine = pos + cb;
        punti.push_back(PuntoGlifo{DaFisso(b + pos + 8), DaFisso(b + pos + 12), 1});
        size_t q = pos + 16;
        while (q < fine) {
            if (fine - q < 4) return false;
            uint16_t tipo, conta;
            std::memcpy(&tipo, b + q, 2);
            std::memcpy(&conta, b + q + 2, 2);
            q += 4;
            if (conta == 0 || (fine - q) / 8 < conta) return false;
            for (unsigned k = 0; k < conta; ++k, q += 8) {
                // In a curve record only the last point lies on the outline, while a polyline
                // record (tipo 1) has all its points on it.
                const int flag = tipo == 1 || k + 1 == conta ? 1 : 0;
                punti.push_back(PuntoGlifo{DaFisso(b + q), DaFisso(b + q + 4), flag});
            }
        }
        punti.back().flag += 2;
        pos = fine;
    }
    return true;
}

void PercorriContorno(const std::vector<PuntoGlifo>& p,
                      const std::function<void(double, double, double, double)>& segmento,
                      const std::function<void(const std::vector<double>&)>& tratto)
{
    const size_t n = p.size();
    if (n == 0) return;
    size_t inizio = 0;
    bool inTratto = false;
    std::vector<double> controllo;
    for (size_t i = 0; i + 1 < n;) {
        // For points on, off, on, the first turn stores the start, the second stores the control
        // point and the end and sends the run out.
        if ((p[i + 1].flag & 1) == 0) {
            inTratto = true;
            controllo.push_back(p[i].x);
            controllo.push_back(p[i].y);
        } else if (!inTratto) {
            if (p[i].flag == 3) {
                // Closed in the contour's own direction, so that the walk stays one chain.
                segmento(p[i].x, p[i].y, p[inizio].x, p[inizio].y);
                inizio = i + 1;
            } else {
                segmento(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
            }
        } else {
            controllo.push_back(p[i].x);
            controllo.push_back(p[i].y);
            controllo.push_back(p[i + 1].x);
            controllo.push_back(p[i + 1].y);
            tratto(controllo);
            controllo.clear();
            inTratto = false;
        }
        ++i;
    }
    // No point follows the last contour to trigger its closing inside the loop, so it is closed
    // here.
    segmento(p[n - 1].x, p[n - 1].y, p[inizio].x, p[inizio].y);
}

bool TabulaTratto(const std::vector<double>& controllo, double tolleranza, std::vector<double>& uscita)
{
    uscita.clear();
    const size_t n = controllo.size() / 2;
    // The library takes the number of points as a short, hence the upper bound.
    if (n < 2 || n > 32767) return false;
    std::vector<double> buffer(2 * PUNTI_BUFFER_TABULAZIONE);
    int conta = 0;
    const short esito = TabulaArcweave(static_cast<short>(n), controllo.data(), tolleranza, &conta, buffer.data());
    if (esito != 0) return false;
    if (conta < 0) conta = 0;
    if (conta > PUNTI_BUFFER_TABULAZIONE) conta = PUNTI_BUFFER_TABULAZIONE;
    uscita.assign(buffer.begin(), buffer.begin() + 2 * conta);
    return true;
}
