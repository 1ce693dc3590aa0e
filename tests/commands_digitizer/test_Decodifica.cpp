// The six tablets' record decoders and the point filter, without port, thread or window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

#include "commands/digitizer/DecodificaDigitizer.h"
#include "support/File.h"

using namespace digitizer;

namespace {

// Feeds byte streams, recorded or made up, to the tablet decoders and compares the events they
// append with an expected text. Modelli supplies one factory per tablet, Decodifica builds a fresh
// decoder from it and hands over the stream in one or more reads, and Testo turns the resulting
// events into a string. Decoder state lives across reads, so the same bytes must give the same
// text however they are split. The point filter is tested apart, as a sequence of calls on one
// shared state.
std::string LeggiDati(const char* nome)
{
    // Binary mode keeps \r, \n and NUL bytes as recorded. A file that cannot be opened gives an
    // empty string, which the recorded streams test rejects.
    std::ifstream f(CartellaDatiTest() + "/digitizer/" + nome, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A decoder with fresh state, fed read after read.
using Decodificatore = std::function<void(const char*, std::size_t, EventiDigitizer&)>;
using Fabbrica = std::function<Decodificatore()>;

// One tablet under test: its name is the key into the expected texts and the factory map, so a
// change here must be made there too.
struct Modello
{
    const char* nome;
    const char* file;
    // Each call gives a decoder with its own new state, so one run cannot leave pending bytes to
    // the next.
    Fabbrica crea;
    bool righeDipendonoDalleLetture; // the ASCII test line shows what followed the record in that read
};

// Scale X and Y, then origin X and Y: with 0.1 the raw +12345 reads as 1234.5.
const ScalaDigitizer kScalaCoopmes{0.1, 0.1, 0, 0};

// The state is held by a shared_ptr inside the lambda because std::function copies its target:
// copies of one decoder go on sharing one state, while a new call of the factory makes another.
std::vector<Modello> Modelli()
{
    return {
        {"Neolt", "neolt.txt", [] { auto s = std::make_shared<StatoNeolt>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaNeolt(*s, b, n, e); }); }, false},
        {"Wintrax", "wintrax.txt", [] { auto s = std::make_shared<StatoWintrax>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaWintrax(*s, b, n, e); }); }, false},
        {"Coopmes", "coopmes.txt", [] { auto s = std::make_shared<StatoCoopmes>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaCoopmes(*s, kScalaCoopmes, b, n, e); }); }, false},
        {"Wacom", "wacom.bin", [] { auto s = std::make_shared<StatoWacom>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaWacom(*s, b, n, e); }); }, false},
        {"SummaBinario", "summabinario.bin", [] { auto s = std::make_shared<StatoSummaBinario>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaSummaBinario(*s, b, n, e); }); }, false},
        {"SummaAscii", "summaascii.txt", [] { auto s = std::make_shared<StatoSummaAscii>(); return Decodificatore([s](const char* b, std::size_t n, EventiDigitizer& e) { DecodificaSummaAscii(*s, ScalaDigitizer{}, b, n, e); }); }, true},
    };
}

// The cuts are offsets into the stream and must be ascending and not beyond its end, since t - da
// is unsigned and would wrap. For 10 bytes and cuts {3, 7} the reads are 3, 4 and 3 bytes long;
// with no cuts the whole stream is one read.
EventiDigitizer Decodifica(const Fabbrica& crea, const std::string& flusso, const std::vector<std::size_t>& tagli = {})
{
    Decodificatore d = crea();
    EventiDigitizer e;
    std::size_t da = 0;
    for (std::size_t t : tagli) {
        d(flusso.data() + da, t - da, e);
        da = t;
    }
    // The rest after the last cut, or the whole stream when there are none.
    d(flusso.data() + da, flusso.size() - da, e);
    return e;
}

// Points and raw readings are written in order of arrival; the raw lines of the test window are
// left out when conRighe is false, for the cases where they depend on the reads or do not matter.
std::string Testo(const EventiDigitizer& eventi, bool conRighe)
{
    std::ostringstream s;
    // Enough digits to tell large values apart; the default of 6 would shorten 1234.567 to
    // 1234.57.
    s.precision(15);
    for (const auto& e : eventi) {
        if (e.tipo == EventoDigitizer::Riga) {
            if (conRighe) s << "riga[" << e.riga << "] ";
            continue;
        }
        // Three decimals hide binary noise from the scaling. Values from 1e12 up are left as they
        // are, so huge and non-finite ones reach the text unchanged.
        auto arrotonda = [](double v) { return std::fabs(v) < 1e12 ? std::round(v * 1000) / 1000 : v; };
        s << (e.tipo == EventoDigitizer::Punto ? "punto " : "grezzo ") << e.tasto << ' ' << arrotonda(e.x) << ' '
          << arrotonda(e.y) << (e.comandoAncheInTest ? " sempre" : "") << "; ";
    }
    return s.str();
}

} // namespace

TEST(Decodifica, RecordedStreamsGiveTheExpectedReadings)
{
    // In the Neolt record +1234.567-0012.3404 the last digit is the status: y is -12.340 and
    // status 4 gives button 1. The third record repeats the second in full and gives its raw line
    // but no point; the one with status 0 gives no point either.
    const std::map<std::string, std::string> attesi = {
        {"Neolt", "riga[+1234.567-0012.3404] punto 1 1234.567 -12.34; riga[+0001.000+0002.0001] punto 0 1 2; "
                  "riga[+0001.000+0002.0001] riga[+0003.000+0004.0001] punto 0 3 4; riga[+0003.000+0004.0000] "
                  "riga[+0005.000+0006.0002] punto 0 5 6; "},
        {"Wintrax", "punto 1 12.3 45.6 sempre; punto 0 10 20 sempre; punto 1 5 6 sempre; "},
        {"Coopmes", "punto 0 1234.5 5432.1 sempre; punto 0 1234.5 5432.1 sempre; punto 0 0 0 sempre; "
                    "punto 1 -1233.5 -5430.1 sempre; punto 4 -1224.5 -5412.1 sempre; "},
        {"Wacom", "riga[c0064014821 (49 100 200)] grezzo 1 100 200; riga[c11c20022c24 (52 20000 300)] grezzo 4 20000 300; "
                  "riga[c006601490 (48 102 201)] grezzo 0 102 201; "},
        {"SummaBinario", "riga[9964 048 1 (49 100 200)] grezzo 1 100 200; riga[9865 049 1 (48 101 201)] grezzo 0 101 201; "
                         "riga[82 5 0 6 0 (50 16389 16390)] grezzo 2 16389 16390; riga[98 0 0 0 0 (48 0 0)] grezzo 0 0 0; "},
        {"SummaAscii", "punto 1 10 20 sempre; punto 0 30 40 sempre; punto 1 70 80 sempre; "},
    };
    for (const Modello& m : Modelli()) {
        const std::string flusso = LeggiDati(m.file);
        ASSERT_FALSE(flusso.empty()) << m.file;
        // SummaAscii is compared without its raw lines. The std::string makes this a comparison of
        // text; two const char* would compare addresses.
        EXPECT_EQ(Testo(Decodifica(m.crea, flusso), m.nome != std::string("SummaAscii")), attesi.at(m.nome)) << m.nome;
    }
}

TEST(Decodifica, HoweverTheStreamIsCutIntoReads)
{
    // The fixed seed gives the same cuts in each run, so a failing round can be repeated.
    std::mt19937 caso(28);
    for (const Modello& m : Modelli()) {
        const std::string flusso = LeggiDati(m.file);
        const bool righe = !m.righeDipendonoDalleLetture;
        const std::string intero = Testo(Decodifica(m.crea, flusso), righe);
        for (std::size_t t = 1; t < flusso.size(); ++t)
            EXPECT_EQ(Testo(Decodifica(m.crea, flusso, {t}), righe), intero) << m.nome << " cut at " << t;
        // One read per byte: a decoder must be able to stop and resume at any place in a record.
        std::vector<std::size_t> byteAByte;
        for (std::size_t t = 1; t < flusso.size(); ++t) byteAByte.push_back(t);
        EXPECT_EQ(Testo(Decodifica(m.crea, flusso, byteAByte), righe), intero) << m.nome;
        for (int giro = 0; giro < 50; ++giro) {
            std::vector<std::size_t> tagli;
            for (std::size_t t = 0;;) {
                // Pieces of 1 to 9 bytes; a step of at least 1 makes the loop end and never gives
                // an empty read.
                t += 1 + caso() % 9;
                if (t >= flusso.size()) break;
                tagli.push_back(t);
            }
            EXPECT_EQ(Testo(Decodifica(m.crea, flusso, tagli), righe), intero) << m.nome << " round " << giro;
        }
    }
}

TEST(Decodifica, EdgeCasesOfEachModel)
{
    // The bytes are a std::string built with an explicit length where they hold \x00, because a
    // plain literal would end at the first NUL.
    struct Caso
    {
        const char* modello;
        std::string byte;
        const char* atteso;
    };
    const std::string lungo(20, '1');
    // Numbers of 20 digits are refused, while 19 pass: nineteen 2s times 0.1 print as
    // 2.22222222222222e+17. In the Coopmes case 12345+543210+1+2345+54321+5432109 the leading
    // digits have no sign, +54321 is taken as X and its extra 0 is skipped; +1 and +2345 are too
    // short, so the sign after each restarts at X. Then +54321 is X, +54321 is Y, 0 is the button,
    // and the final 9 is skipped. A Coopmes point with button 1 becomes the new zero, so the same
    // position then reads 0 0.
    const Caso casi[] = {
        // Neolt: status 4 always passes; the same non-zero status passes once.
        {"Neolt", "+1234.567-0012.3404\r+1234.567-0012.3404\r", "punto 1 1234.567 -12.34; punto 1 1234.567 -12.34; "},
        {"Neolt", "+0000.001+0000.0021\r+0000.001+0000.0021\r+0000.001+0000.0022\r", "punto 0 0.001 0.002; punto 0 0.001 0.002; "},
        {"Neolt", "+0001.000+0002.0000\r", ""},
        {"Neolt", "+0001.000+0002.00001\r", ""},
        {"Wintrax", "123,456,9\r", "punto 1 12.3 45.6 sempre; "},
        {"Wintrax", "123,456,0\r123,456,\r123\r", ""},
        {"Wintrax", "1,2,9\n", "punto 1 0.1 0.2 sempre; "},
        {"Wintrax", lungo + ",1,9\r1," + lungo + ",9\r" + std::string(19, '2') + ",1,9\r", "punto 1 2.22222222222222e+17 0.1 sempre; "},
        {"Coopmes", "+12345+543210", "punto 0 1234.5 5432.1 sempre; "},
        {"Coopmes", "+12345+543211+12345+543210", "punto 0 1234.5 5432.1 sempre; punto 0 0 0 sempre; "},
        // Digits without a sign are skipped; a sign with characters pending restarts at X.
        {"Coopmes", "12345+543210+1+2345+54321+5432109", "punto 0 5432.1 5432.1 sempre; "},
        {"Coopmes", "+12345+54+12345+543210", "punto 0 1234.5 5432.1 sempre; "},
        {"Coopmes", "+12345+543217", "punto 7 1234.5 5432.1 sempre; "},
        {"SummaAscii", "1.5,2.5,1\r3,4,5\r", "punto 1 1.5 2.5 sempre; "},
        {"SummaAscii", lungo + ",1,1\r", ""},
        {"SummaBinario", std::string("\x80\x01\x02\x03\x04", 5), "grezzo 0 16641 16899; "},
        {"SummaBinario", std::string("\x98\xff\xff\x7f\x7f", 5), "grezzo 0 -129 16383; "},
        {"Wacom", std::string("\x80\x00\x01\x00\x00\x02\x21\x80", 8), ""}, // not in proximity
        {"Wacom", std::string("\xc0\x00\x01\x00\x00\x02\x21", 7), ""},     // waits for the next packet
        {"Wacom", std::string("\xc4\x00\x01\x04\x00\x02\x22\x01\x02\x03\x04\x05\x06\x07\x08\x80", 16), ""}, // data restarted the packet
        {"Wacom", std::string("\xc4\x00\x01\x04\x00\x02\x22\x80", 8), "grezzo 2 -1 -2; "},
    };
    std::map<std::string, Fabbrica> fabbriche;
    for (const Modello& m : Modelli()) fabbriche[m.nome] = m.crea;
    for (const Caso& c : casi)
        EXPECT_EQ(Testo(Decodifica(fabbriche.at(c.modello), c.byte), false), c.atteso) << c.modello << " " << c.byte;
}

TEST(Decodifica, ScaleZeroIsNeverPassedOn)
{
    StatoSummaAscii s;
    EventiDigitizer e;
    const std::string r = "1,2,1\r0,0,1\r";
    // Scale X is 0 and scale Y is valid: one zero is enough to hold back both records, even the
    // one at 0,0.
    DecodificaSummaAscii(s, ScalaDigitizer{0.0, 1.0, 0, 0}, r.data(), r.size(), e);
    EXPECT_EQ(Testo(e, false), "");
    StatoCoopmes c;
    const std::string r2 = "+99999+999991+00001+000010";
    // 99999 times 1e308 overflows to infinity, so the first record is dropped. Its button 1 must
    // not move the zero either, otherwise the second record could not read 1e308. The events go on
    // in the same list, which was just shown to hold no points.
    DecodificaCoopmes(c, ScalaDigitizer{1e308, 1e308, 0, 0}, r2.data(), r2.size(), e);
    EXPECT_EQ(Testo(e, false), "punto 0 1e+308 1e+308 sempre; ");
}

TEST(Decodifica, AccumulationWithoutEndIsEmptied)
{
    StatoNeolt neolt;
    StatoWintrax wintrax;
    StatoSummaAscii ascii;
    EventiDigitizer e;
    // Digits only, with no \r or \n, so no record ever ends: four blocks make 32768 bytes of
    // pending text.
    const std::string blocco(8192, '5');
    for (int i = 0; i < 4; ++i) {
        DecodificaNeolt(neolt, blocco.data(), blocco.size(), e);
        DecodificaWintrax(wintrax, blocco.data(), blocco.size(), e);
        DecodificaSummaAscii(ascii, ScalaDigitizer{}, blocco.data(), blocco.size(), e);
    }
    EXPECT_TRUE(neolt.accumulo.empty());
    EXPECT_TRUE(wintrax.accumulo.empty());
    EXPECT_TRUE(ascii.accumulo.empty());
    // What follows is read as if the stream had just started.
    const std::string r = "+0001.000+0002.0004\r";
    DecodificaNeolt(neolt, r.data(), r.size(), e);
    EXPECT_EQ(Testo(e, false), "punto 1 1 2; ");
}

TEST(FiltraPunto, SameButtonStillPuckAndJumps)
{
    // Raw input, whether it passes, and the reference position the filter must hold after the
    // call.
    struct Caso
    {
        char tasto;
        double x, y;
        bool passa;
        double xRif, yRif;
    };
    // Scale 2, origin (1, 1): a raw (1, 1) is (1, 1) in drawing units.
    const Caso casi[] = {
        {'1', 1, 1, false, 0, 0},          // same button as the initial '1': dropped, nothing changes
        {'0', 1, 1, true, 1, 1},           // a move
        {'0', 1.0004, 1.0004, false, 1, 1},// under 0.001 in both: still
        {'0', 1.0004, 2, true, 1.0008, 3}, // moves in Y
        {'0', 6.1, 2, false, 11.2, 3},     // a jump of 10 or more: not passed on, but the reference
        {'0', 6.5, 2, true, 12, 3},
        {'1', 6.5, 2, true, 12, 3},        // a click at the same place
        {'1', 6.6, 2, false, 12, 3},       // the same button again: dropped
        {'2', 1, 2, false, 1, 3},          // jump with a new button: the button is not taken
        {'2', 1, 2, true, 1, 3},
    };
    // One filter for all the rows, so their order matters: each starts from the button and
    // reference left by the one before.
    FiltroPunti f;
    // A raw value becomes origin + (raw - origin) * scale. Raw 6.1 gives 1 + 5.1 * 2 = 11.2, which
    // is 10.2 from the reference 1.0008 and is held back; 6.5 then gives 12, only 0.8 from the
    // stored 11.2, and passes.
    const ScalaDigitizer scala{2, 2, 1, 1};
    for (const Caso& c : casi) {
        double x = c.x, y = c.y;
        EXPECT_EQ(FiltraPunto(f, scala, c.tasto, x, y), c.passa) << c.tasto << " " << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(f.xPrecedente, c.xRif) << c.x;
        EXPECT_DOUBLE_EQ(f.yPrecedente, c.yRif) << c.y;
    }
    // Infinity times zero is NaN, which must be refused even with a button that differs from the
    // last one.
    double x = 1.0 / 0.0 * 0.0, y = 0;
    EXPECT_FALSE(FiltraPunto(f, scala, '0', x, y));
}

TEST(Decodifica, FuzzedBytesNeverBreakTheDecoders)
{
    std::mt19937 caso(241);
    const std::string alfabeto = "+-0123456789,.\r\n 9e";
    for (const Modello& m : Modelli()) {
        // One decoder for all the rounds, so what a round leaves pending meets the bytes of the
        // next.
        Decodificatore d = m.crea();
        for (int giro = 0; giro < 3000; ++giro) {
            // From 0 to 63 bytes, empty reads included.
            std::string byte(caso() % 64, '\0');
            // Two bytes in three come from the characters of real records, which gets the input
            // past the first checks; the others take any value.
            for (char& c : byte)
                c = (caso() % 3) ? alfabeto[caso() % alfabeto.size()] : static_cast<char>(caso() & 0xFF);
            EventiDigitizer e;
            d(byte.data(), byte.size(), e);
            for (const auto& ev : e) {
                if (ev.tipo == EventoDigitizer::Riga) {
                    // A raw line can carry the whole accumulation plus some text around it, but
                    // must not grow beyond that.
                    EXPECT_LE(ev.riga.size(), kMassimoAccumulo + 64);
                    continue;
                }
                EXPECT_TRUE(ev.tasto >= '0' && ev.tasto <= '9') << m.nome;
                EXPECT_TRUE(std::isfinite(ev.x) && std::isfinite(ev.y)) << m.nome;
            }
        }
    }
}
