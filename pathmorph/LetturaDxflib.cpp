// Two of dxflib's reading steps, done here in its place. dxflib calls both by their exported names,
// so the definitions below take the place of its own in every program that links the converter
// (the executable's or the component's definition comes first in the dynamic lookup):
// - DL_Dxf::getStrippedLine: dxflib allocates a 1 KB line, reads it from the stream and strips it
//   for every line. Lines of the text the converter hands it are taken from the text itself;
//   every other stream goes through the same steps as dxflib's.
// - DL_Dxf::getRealValue: dxflib reads each real through a string stream of its own (a copy of
//   the value, a locale, a facet search, then strtod). Plain decimals are read with from_chars,
//   which gives the value strtod gives; every other value still goes through dxflib's toReal.
// Nothing in this file may call DL_Dxf::getRealValue (the compiler would emit a second definition
// under the same name).
#include "pathmorph/detail/LetturaDxflib.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <istream>
#include <streambuf>

#include <dl_dxf.h>

namespace pathmorph {
namespace {

std::atomic<bool> g_righeLetteQui{false};
std::atomic<bool> g_realiLettiQui{false};

void SegnaLetturaDxflib(std::atomic<bool>& segno)
{
    if (!segno.load(std::memory_order_relaxed)) segno.store(true, std::memory_order_relaxed);
}

// The text as a stream buffer whose characters the line reading takes directly.
class TestoDxflib final : public std::streambuf
{
public:
    explicit TestoDxflib(std::string testo) : m_testo(std::move(testo))
    {
        char* p = m_testo.data();
        setg(p, p, p + m_testo.size());
    }
    const char* Corrente() const { return gptr(); }
    const char* Fine() const { return egptr(); }
    void Avanza(std::size_t n) { gbump(static_cast<int>(n)); }

private:
    std::string m_testo;
};

// The text being read on this thread: its lines are taken from it.
thread_local TestoDxflib* t_testoDxflib = nullptr;

// The line as dxflib strips it: up to its first NUL, line ends (and blanks and tabs, if asked)
// dropped at the end, blanks and tabs (if asked) at the start.
void SpuntaRigaDxflib(const char*& p, std::size_t& n, bool spazi)
{
    if (const void* nul = std::memchr(p, '\0', n)) n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
    while (n > 0) {
        const char c = p[n - 1];
        if (c == '\n' || c == '\r' || (spazi && (c == ' ' || c == '\t')))
            --n;
        else
            break;
    }
    if (spazi)
        while (n > 0 && (*p == ' ' || *p == '\t')) ++p, --n;
}

// The decimals nearly every file holds: an optional minus, digits, and a point followed by
// digits, short enough that no value overflows or underflows.
bool RealeSempliceDxf(const std::string& testo, double& valore)
{
    const std::size_t n = testo.size();
    if (n == 0 || n > 64) return false;
    const char* const inizio = testo.data();
    const char* const fine = inizio + n;
    const char* c = inizio + (*inizio == '-' ? 1 : 0);
    const char* const cifre = c;
    while (c < fine && static_cast<unsigned>(*c - '0') < 10u) ++c;
    if (c == cifre) return false;
    if (c < fine) {
        if (*c != '.') return false;
        const char* const decimali = ++c;
        while (c < fine && static_cast<unsigned>(*c - '0') < 10u) ++c;
        if (c == decimali || c != fine) return false;
    }
    const auto [dove, errore] = std::from_chars(inizio, fine, valore);
    return errore == std::errc() && dove == fine;
}

} // namespace

void LeggiConDxflib(DL_Dxf& dxf, std::string testo, DL_CreationInterface* lettore)
{
    TestoDxflib buffer(std::move(testo));
    std::istream flusso(&buffer);
    struct Rimetti
    {
        TestoDxflib* prima;
        ~Rimetti() { t_testoDxflib = prima; }
    } rimetti{t_testoDxflib};
    t_testoDxflib = &buffer;
    dxf.in(flusso, lettore);
}

bool RigheLetteQui() { return g_righeLetteQui.load(std::memory_order_relaxed); }
bool RealiLettiQui() { return g_realiLettiQui.load(std::memory_order_relaxed); }

} // namespace pathmorph

bool DL_Dxf::getStrippedLine(std::string& s, unsigned int size, std::istream& stream, bool stripSpace)
{
    using namespace pathmorph;
    SegnaLetturaDxflib(g_righeLetteQui);
    if (stream.eof()) {
        // What dxflib does at the end: the text's first character cleared, its length kept.
        s.data()[0] = '\0';
        return false;
    }
    TestoDxflib* testo = t_testoDxflib;
    if (testo && stream.rdbuf() == testo && stream.rdstate() == std::ios_base::goodbit && size > 1) {
        // A line that ends within the text and within the size dxflib reads (it would fail
        // past it): taken as it stands, the stream past its line end.
        const char* p = testo->Corrente();
        const std::size_t resto = static_cast<std::size_t>(testo->Fine() - p);
        const std::size_t massimo = std::min<std::size_t>(resto, size - 2);
        if (const void* fine = std::memchr(p, '\n', massimo)) {
            std::size_t n = static_cast<std::size_t>(static_cast<const char*>(fine) - p);
            testo->Avanza(n + 1);
            SpuntaRigaDxflib(p, n, stripSpace);
            s.assign(p, n);
            return true;
        }
    }
    // Any other stream or line: dxflib's own steps.
    std::string riga(size + 1, '\0');
    stream.getline(riga.data(), size);
    const char* p = riga.data();
    std::size_t n = std::strlen(p);
    SpuntaRigaDxflib(p, n, stripSpace);
    s.assign(p, n);
    return true;
}

double RealeDxflibPathmorph(DL_Dxf* dxf, int codice, double predefinito) __asm__("_ZN6DL_Dxf12getRealValueEid");
double RealeDxflibPathmorph(DL_Dxf* dxf, int codice, double predefinito)
{
    using namespace pathmorph;
    SegnaLetturaDxflib(g_realiLettiQui);
    // A value is one line of the file: a line end marks the code as absent.
    static const std::string kAssente("\n");
    const std::string valore = dxf->getStringValue(codice, kAssente);
    if (valore.size() == 1 && valore[0] == '\n') return predefinito;
    double reale;
    if (RealeSempliceDxf(valore, reale)) return reale;
    return dxf->toReal(valore);
}
