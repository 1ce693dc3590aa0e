// Two of dxflib's reading steps, done here in its place. dxflib calls both by their exported names,
// so the definitions below take the place of its own in every program that links the converter
// (the executable's or the component's definition comes first in the dynamic lookup):
// - DL_Dxf::getStrippedLine: dxflib allocates a 1 KB line, reads it from the stream and strips it
//   for every line. Lines of the text the converter hands it are taken from the text itself;
//   every other stream goes through the same steps as dxflib's.
// - DL_Dxf::getRealValue: dxflib reads each real through a string stream of its own (a copy of
//   the value, a locale, a facet search, then strtod). Plain decimals are read with from_chars,
//   which gives the value strtod gives; every other value still goes through dxflib's toReal.
// - DL_Dxf::handleLWPolylineData, addLine, addArc, addCircle: dxflib reads most of their reals
//   through its inline toReal, out of reach of the replacement above; the same steps are taken
//   here with the reals read as above. Anything else a polyline's data holds goes to dxflib's own.
// - DL_Dxf::readDxfGroups: its group code is read by strtol; plain digits are read here.
// Nothing in this file may call DL_Dxf::getRealValue (the compiler would emit a second definition
// under the same name).
#include "pathmorph/detail/LetturaDxflib.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <map>
#include <streambuf>

#include <dl_creationinterface.h>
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

// Set by the tests: the handlers below hand every call to dxflib's own.
thread_local bool t_gestoriOriginali = false;

// dxflib's own definition of a function replaced here (the next one past this program's).
template<typename F>
F OriginaleDxflib(const char* nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

// The text being read on this thread: its lines are taken from it.
thread_local TestoDxflib* t_testoDxflib = nullptr;

// The stripping of SpuntaRigaDxflib below, for a line already cut at its first NUL.
void SpuntaFineRigaDxflib(const char*& p, std::size_t& n, bool spazi)
{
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

// The line as dxflib strips it: up to its first NUL, line ends (and blanks and tabs, if asked)
// dropped at the end, blanks and tabs (if asked) at the start.
void SpuntaRigaDxflib(const char*& p, std::size_t& n, bool spazi)
{
    if (const void* nul = std::memchr(p, '\0', n)) n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
    SpuntaFineRigaDxflib(p, n, spazi);
}

// The decimals nearly every file holds: an optional minus, digits, and a point followed by
// digits, short enough that no value overflows or underflows. Where the digits make an integer
// below 2^53 and there are at most 22 decimals, the value is that integer divided by a power of
// ten, both exact, in one correctly rounded division: the value strtod gives. Longer ones are
// read by from_chars.
bool RealeSempliceDxf(const std::string& testo, double& valore)
{
    static constexpr double kPotenze10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kLimiteEsatto = std::uint64_t(1) << 53;
    const std::size_t n = testo.size();
    if (n == 0 || n > 64) return false;
    const char* const inizio = testo.data();
    const char* const fine = inizio + n;
    const bool negativo = *inizio == '-';
    const char* c = inizio + (negativo ? 1 : 0);
    const char* const cifre = c;
    std::uint64_t intero = 0;
    bool esatto = true;
    auto cifra = [&](unsigned d) {
        if (!esatto) return;
        intero = intero * 10 + d;
        if (intero >= kLimiteEsatto) esatto = false;
    };
    unsigned d;
    while (c < fine && (d = static_cast<unsigned>(*c - '0')) < 10u) cifra(d), ++c;
    if (c == cifre) return false;
    std::size_t decimali = 0;
    if (c < fine) {
        if (*c != '.') return false;
        const char* const primo = ++c;
        while (c < fine && (d = static_cast<unsigned>(*c - '0')) < 10u) cifra(d), ++c;
        if (c == primo || c != fine) return false;
        decimali = static_cast<std::size_t>(c - primo);
    }
    if (esatto && decimali < std::size(kPotenze10)) {
        const double v = static_cast<double>(intero) / kPotenze10[decimali];
        valore = negativo ? -v : v;
        return true;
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

void GestoriDxflibOriginali(bool originali) { t_gestoriOriginali = originali; }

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
        const char* const limite = p + std::min<std::size_t>(resto, size - 2);
        const char* const fine = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limite - p)));
        if (fine) {
            testo->Avanza(static_cast<std::size_t>(fine - p) + 1);
            const char* const nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(fine - p)));
            std::size_t n = static_cast<std::size_t>((nul ? nul : fine) - p);
            SpuntaFineRigaDxflib(p, n, stripSpace);
            // Emptied and appended to: the same text as an assign, by a shorter way (the line
            // never lies in the string).
            s.clear();
            s.append(p, n);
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

namespace pathmorph {
namespace {
// A group code as dxflib's toInt reads it (strtol cut to an int): up to nine digits after an
// optional minus straight, any other spelling by strtol itself.
int CodiceGruppoDxflib(const std::string& testo)
{
    const char* const p = testo.data();
    const std::size_t n = testo.size();
    std::size_t i = n > 0 && p[0] == '-' ? 1 : 0;
    if (n > i && n - i <= 9) {
        const bool negativo = i == 1;
        int valore = 0;
        for (; i < n; ++i) {
            const unsigned cifra = static_cast<unsigned>(p[i] - '0');
            if (cifra >= 10u) break;
            valore = valore * 10 + static_cast<int>(cifra);
        }
        if (i == n) return negativo ? -valore : valore;
    }
    char* fine;
    return static_cast<int>(std::strtol(testo.c_str(), &fine, 10));
}
} // namespace
} // namespace pathmorph

// dxflib's own steps (two lines, the code through toInt, the group handled, false at the end of
// the stream) with the code read without strtol for plain digits.
bool DL_Dxf::readDxfGroups(std::istream& stream, DL_CreationInterface* lettore)
{
    using Originale = bool (*)(DL_Dxf*, std::istream&, DL_CreationInterface*);
    static const Originale originale =
        pathmorph::OriginaleDxflib<Originale>("_ZN6DL_Dxf13readDxfGroupsERSiP20DL_CreationInterface");
    if (pathmorph::t_gestoriOriginali) return originale(this, stream, lettore);
    pathmorph::TestoDxflib* testo = pathmorph::t_testoDxflib;
    if (testo && stream.rdbuf() == testo && stream.rdstate() == std::ios_base::goodbit) {
        // Both lines within the text and within the size dxflib reads: taken at once, as the
        // line reading below takes each (its checks made once for the pair).
        const char* const p = testo->Corrente();
        const char* const fineTesto = testo->Fine();
        constexpr std::size_t kMassimo = DL_DXF_MAXLINE - 2;
        const char* const a =
            static_cast<const char*>(std::memchr(p, '\n', std::min<std::size_t>(static_cast<std::size_t>(fineTesto - p), kMassimo)));
        const char* const q = a ? a + 1 : nullptr;
        const char* const b =
            a ? static_cast<const char*>(std::memchr(q, '\n', std::min<std::size_t>(static_cast<std::size_t>(fineTesto - q), kMassimo)))
              : nullptr;
        if (b) {
            pathmorph::SegnaLetturaDxflib(pathmorph::g_righeLetteQui);
            testo->Avanza(static_cast<std::size_t>(b - p) + 1);
            const char* inizioCodice = p;
            std::size_t nCodice = static_cast<std::size_t>(a - p);
            const char* inizioValore = q;
            std::size_t nValore = static_cast<std::size_t>(b - q);
            if (std::memchr(p, '\0', static_cast<std::size_t>(b - p))) {
                if (const void* nul = std::memchr(p, '\0', nCodice)) nCodice = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
                if (const void* nul = std::memchr(q, '\0', nValore)) nValore = static_cast<std::size_t>(static_cast<const char*>(nul) - q);
            }
            pathmorph::SpuntaFineRigaDxflib(inizioCodice, nCodice, true);
            pathmorph::SpuntaFineRigaDxflib(inizioValore, nValore, false);
            groupCodeTmp.clear();
            groupCodeTmp.append(inizioCodice, nCodice);
            groupValue.clear();
            groupValue.append(inizioValore, nValore);
            groupCode = static_cast<unsigned int>(pathmorph::CodiceGruppoDxflib(groupCodeTmp));
            processDXFGroup(lettore, static_cast<int>(groupCode), groupValue);
            return !stream.eof();
        }
    }
    if (getStrippedLine(groupCodeTmp, DL_DXF_MAXLINE, stream) && getStrippedLine(groupValue, DL_DXF_MAXLINE, stream, false)) {
        groupCode = static_cast<unsigned int>(pathmorph::CodiceGruppoDxflib(groupCodeTmp));
        processDXFGroup(lettore, static_cast<int>(groupCode), groupValue);
    }
    return !stream.eof();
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

namespace {

// A value's real as dxflib's toReal reads it.
double RealeValoreDxflib(DL_Dxf* dxf, const std::string& valore)
{
    double reale;
    if (pathmorph::RealeSempliceDxf(valore, reale)) return reale;
    return dxf->toReal(valore);
}

// The real of a code the entity holds, or the default, as dxflib's getRealValue gives it.
double RealeCodiceDxflib(DL_Dxf* dxf, const std::map<int, std::string>& valori, int codice, double predefinito)
{
    const auto trovato = valori.find(codice);
    return trovato == valori.end() ? predefinito : RealeValoreDxflib(dxf, trovato->second);
}

using GestoreDxflibPathmorph = void (*)(DL_Dxf*, DL_CreationInterface*);

} // namespace

bool DL_Dxf::handleLWPolylineData(DL_CreationInterface* lettore)
{
    using Originale = bool (*)(DL_Dxf*, DL_CreationInterface*);
    static const Originale originale =
        pathmorph::OriginaleDxflib<Originale>("_ZN6DL_Dxf20handleLWPolylineDataEP20DL_CreationInterface");
    double reale;
    if (!pathmorph::t_gestoriOriginali && (groupCode == 10 || groupCode == 20 || groupCode == 30 || groupCode == 42) &&
        pathmorph::RealeSempliceDxf(groupValue, reale)) {
        // A vertex's coordinate or bulge: a 10 starts the next vertex while the count allows.
        if (vertexIndex < maxVertices - 1 && groupCode == 10) ++vertexIndex;
        if (vertexIndex >= 0 && vertexIndex < maxVertices)
            vertices[4 * vertexIndex + (groupCode == 42 ? 3 : static_cast<int>(groupCode) / 10 - 1)] = reale;
        return true;
    }
    return originale(this, lettore);
}

void DL_Dxf::addLine(DL_CreationInterface* lettore)
{
    static const GestoreDxflibPathmorph originale =
        pathmorph::OriginaleDxflib<GestoreDxflibPathmorph>("_ZN6DL_Dxf7addLineEP20DL_CreationInterface");
    if (pathmorph::t_gestoriOriginali) return originale(this, lettore);
    const DL_LineData d(RealeCodiceDxflib(this, values, 10, 0.0), RealeCodiceDxflib(this, values, 20, 0.0),
                        RealeCodiceDxflib(this, values, 30, 0.0), RealeCodiceDxflib(this, values, 11, 0.0),
                        RealeCodiceDxflib(this, values, 21, 0.0), RealeCodiceDxflib(this, values, 31, 0.0));
    lettore->addLine(d);
}

void DL_Dxf::addArc(DL_CreationInterface* lettore)
{
    static const GestoreDxflibPathmorph originale =
        pathmorph::OriginaleDxflib<GestoreDxflibPathmorph>("_ZN6DL_Dxf6addArcEP20DL_CreationInterface");
    if (pathmorph::t_gestoriOriginali) return originale(this, lettore);
    const DL_ArcData d(RealeCodiceDxflib(this, values, 10, 0.0), RealeCodiceDxflib(this, values, 20, 0.0),
                       RealeCodiceDxflib(this, values, 30, 0.0), RealeCodiceDxflib(this, values, 40, 0.0),
                       RealeCodiceDxflib(this, values, 50, 0.0), RealeCodiceDxflib(this, values, 51, 0.0));
    lettore->addArc(d);
}

void DL_Dxf::addCircle(DL_CreationInterface* lettore)
{
    static const GestoreDxflibPathmorph originale =
        pathmorph::OriginaleDxflib<GestoreDxflibPathmorph>("_ZN6DL_Dxf9addCircleEP20DL_CreationInterface");
    if (pathmorph::t_gestoriOriginali) return originale(this, lettore);
    const DL_CircleData d(RealeCodiceDxflib(this, values, 10, 0.0), RealeCodiceDxflib(this, values, 20, 0.0),
                          RealeCodiceDxflib(this, values, 30, 0.0), RealeCodiceDxflib(this, values, 40, 0.0));
    lettore->addCircle(d);
}
