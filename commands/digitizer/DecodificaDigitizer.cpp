/*
 * Turns the byte streams of six tablet models into events, and filters raw points. Each decoder
 * keeps its unfinished record in the state it is given, so a record cut between two reads is
 * completed by the next call. Three decoders collect text up to a record end; the other three
 * advance byte by byte. Points are emitted either finished or raw, and the caller must pass the
 * raw ones through FiltraPunto, which applies scale and origin. Nothing here is locked, so one
 * state must not be used by two threads at once.
 */
#include "commands/digitizer/DecodificaDigitizer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/core/CString.h"

namespace digitizer {
namespace {

// atof of a bounded field, in the C locale; false for a field longer than any number the tablets send.
bool Numero(std::string_view campo, double& valore)
{
    // The field is a view with no terminating zero, so it is copied to a buffer with room for one;
    // the length check keeps the copy inside it.
    if (campo.size() > kMassimoCampo) return false;
    char testo[kMassimoCampo + 1];
    std::memcpy(testo, campo.data(), campo.size());
    testo[campo.size()] = 0;
    valore = LeggiDoubleC(testo);
    return true;
}

// Only what was added past the last complete record is bounded: a stream is read the same
// however it is cut into reads.
void LimitaAccumulo(std::string& accumulo)
{
    if (accumulo.size() > kMassimoAccumulo) accumulo.clear();
}

// End of the first record: a carriage return, or a line feed when none is held.
std::size_t FineRecord(const std::string& accumulo)
{
    // After a CR LF pair the leftover line feed either forms an empty record, which has no commas
    // and is skipped, or leads the next record.
    const std::size_t cr = accumulo.find('\r');
    return cr != std::string::npos ? cr : accumulo.find('\n');
}

void AggiungiPunto(EventiDigitizer& eventi, char tasto, double x, double y, bool ancheInTest)
{
    // Stops infinite and NaN coordinates before they reach the program; decoders rely on this
    // instead of checking their own arithmetic.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    EventoDigitizer e;
    e.tipo = EventoDigitizer::Punto;
    e.tasto = tasto;
    e.x = x;
    e.y = y;
    e.comandoAncheInTest = ancheInTest;
    eventi.push_back(std::move(e));
}

void AggiungiRiga(EventiDigitizer& eventi, std::string riga)
{
    EventoDigitizer e;
    e.tipo = EventoDigitizer::Riga;
    e.riga = std::move(riga);
    eventi.push_back(std::move(e));
}

void AggiungiGrezzo(EventiDigitizer& eventi, char tasto, double x, double y)
{
    EventoDigitizer e;
    e.tipo = EventoDigitizer::Grezzo;
    e.tasto = tasto;
    e.x = x;
    e.y = y;
    eventi.push_back(std::move(e));
}

// X, Y and the status after the first two commas; false for a record without them or with a field too long.
bool CampiConVirgole(std::string_view record, double& x, double& y, char& stato)
{
    // For "120,45,9" x is 120, y is 45 and the status is '9'. Only the first character after the
    // second comma counts as status.
    const std::size_t v1 = record.find(',');
    if (v1 == std::string_view::npos) return false;
    const std::size_t v2 = record.find(',', v1 + 1);
    if (v2 == std::string_view::npos || v2 + 1 >= record.size()) return false;
    stato = record[v2 + 1];
    return Numero(record.substr(0, v1), x) && Numero(record.substr(v1 + 1, v2 - v1 - 1), y);
}

} // namespace

// A record is 19 characters ended by a carriage return: nine for X, nine for Y and one for the
// status. The erase stands in the loop header so that a skipped record is removed too; without it
// the loop would find the same record for ever. The view into accumulo is valid only until that
// erase.
void DecodificaNeolt(StatoNeolt& stato, const char* byte, std::size_t n, EventiDigitizer& eventi)
{
    stato.accumulo.append(byte, n);
    for (std::size_t fine; (fine = stato.accumulo.find('\r')) != std::string::npos; stato.accumulo.erase(0, fine + 1)) {
        const std::string_view record(stato.accumulo.data(), fine);
        if (record.size() != 19) {
            // Forgets the last status, so the next good record with a status other than '0' counts
            // as a change.
            stato.statoPrecedente = -1;
            continue;
        }
        AggiungiRiga(eventi, std::string(record));
        const char s = record[18];
        // Status '4' gives a point with button '1' on each record. Another status gives one with
        // button '0' only when it changes: the run 0, 2, 2, 0, 2 yields two points.
        if (s == '4' || (s != '0' && s != stato.statoPrecedente)) {
            double x = 0, y = 0;
            Numero(record.substr(0, 9), x);
            Numero(record.substr(9, 9), y);
            AggiungiPunto(eventi, s == '4' ? '1' : '0', x, y, false);
        }
        stato.statoPrecedente = static_cast<unsigned char>(s);
    }
    LimitaAccumulo(stato.accumulo);
}

void DecodificaWintrax(StatoWintrax& stato, const char* byte, std::size_t n, EventiDigitizer& eventi)
{
    stato.accumulo.append(byte, n);
    for (std::size_t fine; (fine = FineRecord(stato.accumulo)) != std::string::npos; stato.accumulo.erase(0, fine + 1)) {
        double x = 0, y = 0;
        char s = 0;
        if (!CampiConVirgole(std::string_view(stato.accumulo.data(), fine), x, y, s)) continue;
        // Coordinates arrive in tenths: "120,45,9" gives 12 and 4.5 with button '1'. A blank
        // status gives button '0', and records with another status are dropped.
        if (s == '9' || s == ' ') AggiungiPunto(eventi, s == '9' ? '1' : '0', x / 10, y / 10, true);
    }
    LimitaAccumulo(stato.accumulo);
}

// The stream has no record end; signs and digit counts mark the fields. X is a sign and five
// digits, Y the same plus one digit for the button. With scales of 0.1 and no offset,
// "+01234-005673" gives 123.4, -56.7 and a final '3', sent as button '1'.
void DecodificaCoopmes(StatoCoopmes& stato, const ScalaDigitizer& scala, const char* byte, std::size_t n,
                       EventiDigitizer& eventi)
{
    auto ricomincia = [&stato] {
        stato.campo.clear();
        stato.leggeY = false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char c = byte[i];
        if (c == '+' || c == '-') {
            // A sign inside an unfinished field means digits were lost: what was read is discarded
            // and this sign starts a new X. Right after a complete X the field is empty, so the
            // sign starts Y.
            if (!stato.campo.empty()) ricomincia();
            stato.campo = c;
            continue;
        }
        if (c < '0' || c > '9') continue;
        // A digit with no sign before it belongs to no field, so reading waits for the next sign,
        // as X.
        if (stato.campo.empty() || stato.campo.size() >= 7) {
            ricomincia();
            continue;
        }
        stato.campo += c;
        if (!stato.leggeY && stato.campo.size() == 6) {
            stato.testoX = stato.campo;
            stato.campo.clear();
            stato.leggeY = true;
        } else if (stato.leggeY && stato.campo.size() == 7) {
            double x = 0, y = 0;
            Numero(stato.testoX, x);
            Numero(std::string_view(stato.campo).substr(0, 6), y);
            x = x * scala.scalaX - stato.offsetX;
            y = y * scala.scalaY - stato.offsetY;
            // Digits without a case below, such as '2', go out as the button unchanged.
            char tasto = c;
            if (c == '0') {
                tasto = '0';
            } else if (c == '1') {
                if (std::isfinite(x) && std::isfinite(y)) {
                    stato.offsetX = x;
                    stato.offsetY = y;
                }
                tasto = '0';
            } else if (c == '3') {
                tasto = '1';
            }
            AggiungiPunto(eventi, tasto, x, y, true);
            ricomincia();
        }
    }
}

// A set top bit marks the first byte of a packet. The packet held is decoded only when the next
// one starts, so the last one sent waits in the state until another byte with that bit comes.
void DecodificaWacom(StatoWacom& stato, const char* byte, std::size_t n, EventiDigitizer& eventi)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(byte[i]);
        auto& p = stato.pacchetto;
        if (b & 0x80) {
            if (p.size() == 7 && (p[0] & 0x40)) {
                // Two, seven and seven bits make the magnitude, and bit 0x04 of the first byte the
                // sign: low bits 1, then 2 and 3, give 16384 + 256 + 3 = 16643.
                int x = ((p[0] & 0x03) << 14) | ((p[1] & 0x7F) << 7) | (p[2] & 0x7F);
                if (p[0] & 0x04) x = -x;
                int y = ((p[3] & 0x03) << 14) | ((p[4] & 0x7F) << 7) | (p[5] & 0x7F);
                if (p[3] & 0x04) y = -y;
                // Keeps bit 0x20 and the low three bits. 0x21 to 0x24 become '1' to '4', so 0x23
                // gives '3'; other values give '0'.
                const int t = p[6] & 0x27;
                const char tasto = (t >= 0x21 && t <= 0x24) ? static_cast<char>('1' + (t - 0x21)) : '0';
                char riga[96];
                std::snprintf(riga, sizeof riga, "%x%x%x%x%x%x%x (%i %d %d)", p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                              tasto, x, y);
                AggiungiRiga(eventi, riga);
                AggiungiGrezzo(eventi, tasto, x, y);
            }
            p.assign(1, b);
        } else if (p.size() >= 7) {
            // Keeps the packet from growing past seven bytes when no start byte comes.
            p.assign(1, b);
        } else {
            p.push_back(b);
        }
    }
}

void DecodificaSummaBinario(StatoSummaBinario& stato, const char* byte, std::size_t n, EventiDigitizer& eventi)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(byte[i]);
        // A byte from 0x80 to 0xBF starts a packet at any moment, so a packet cut short is dropped
        // and reading falls back into step.
        if (b >= 0x80 && b <= 0xBF) {
            stato.statoLetto = true;
            stato.byteStato = b;
            stato.contati = 0;
            continue;
        }
        // Skips data that comes before the first status byte or after the four bytes of a packet.
        if (!stato.statoLetto || stato.contati >= 4) continue;
        stato.dati[stato.contati++] = b;
        if (stato.contati < 4) continue;
        auto valore = [&](std::uint8_t basso, std::uint8_t alto, std::uint8_t bit) {
            // Both bytes are taken as signed. Low 0x10 and high 0x02 give 16 + 256 = 272, or 16656
            // when the axis bit in the status byte is clear.
            int v = static_cast<std::int8_t>(basso) + 128 * static_cast<std::int8_t>(alto);
            if (!(stato.byteStato & bit)) v += 16384;
            return v;
        };
        const int x = valore(stato.dati[0], stato.dati[1], 0x10);
        const int y = valore(stato.dati[2], stato.dati[3], 0x08);
        const int t = stato.byteStato & 0x07;
        // The low three bits of the status give the button: 1 to 4 become '1' to '4', and the rest
        // '0'.
        const char tasto = (t >= 1 && t <= 4) ? static_cast<char>('0' + t) : '0';
        char riga[96];
        std::snprintf(riga, sizeof riga, "%2x%2x%2x%2x%2x (%i %d %d)", stato.byteStato, stato.dati[0], stato.dati[1],
                      stato.dati[2], stato.dati[3], tasto, x, y);
        AggiungiRiga(eventi, riga);
        AggiungiGrezzo(eventi, tasto, x, y);
    }
}

void DecodificaSummaAscii(StatoSummaAscii& stato, const ScalaDigitizer& scala, const char* byte, std::size_t n,
                          EventiDigitizer& eventi)
{
    stato.accumulo.append(byte, n);
    for (std::size_t fine; (fine = FineRecord(stato.accumulo)) != std::string::npos; stato.accumulo.erase(0, fine + 1)) {
        AggiungiRiga(eventi, stato.accumulo.substr(fine));
        double x = 0, y = 0;
        char s = 0;
        if (!CampiConVirgole(std::string_view(stato.accumulo.data(), fine), x, y, s)) continue;
        // With scales of 10 and origins of 5, "500,200,1" gives 55 and 25 with button '1'.
        if (s != '0' && s != '1') continue;
        // A scale of 0 gives no finite reading, and nothing is passed on.
        AggiungiPunto(eventi, s, x / scala.scalaX + scala.origineX, y / scala.scalaY + scala.origineY, true);
    }
    LimitaAccumulo(stato.accumulo);
}

bool FiltraPunto(FiltroPunti& filtro, const ScalaDigitizer& scala, char tasto, double& x, double& y)
{
    const double X = x * scala.scalaX - scala.origineX;
    const double Y = y * scala.scalaY - scala.origineY;
    // Leaves the filter untouched, so a bad scale cannot put a NaN in the reference and block
    // later readings.
    if (!std::isfinite(X) || !std::isfinite(Y)) return false;
    const double dx = std::fabs(X - filtro.xPrecedente);
    const double dy = std::fabs(Y - filtro.yPrecedente);
    // A held button other than '0' passes once, until the button changes. Button '0' passes again
    // after a move of 0.001 on either axis. The reference is not moved here, so slow drift adds up
    // until it counts.
    if (tasto == filtro.tastoPrecedente && (tasto != '0' || (dx < 0.001 && dy < 0.001))) return false;
    // From a reference of 0, a reading at 25 is refused but moves the reference, and the next at
    // 25.4 passes. The button is recorded only on a pass, so a press lost in a jump is still new
    // on the next reading.
    const bool passa = dx < 10 && dy < 10;
    if (passa) filtro.tastoPrecedente = tasto;
    filtro.xPrecedente = X;
    filtro.yPrecedente = Y;
    x = X;
    y = Y;
    return passa;
}

} // namespace digitizer
