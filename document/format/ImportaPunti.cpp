// Point and contour files of scanners, digitisers, surveying tools and the vision product, read
// into drawing entities. Lines are read in bounded pieces and every count is bounded by the
// lines the file really holds, so a damaged file can only give fewer entities.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "geometry/Testi.h"
#include "platform/core/InfoFile.h"

namespace {

struct ChiudiFilePunti
{
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<FILE, ChiudiFilePunti>;

constexpr int LUNGHEZZA_RIGA_PUNTI = 1024;

// A decimal number with a point and an optional exponent at the start of the text (blanks before
// it skipped); 0 when the text does not begin with one. No hexadecimal, infinities or NaN.
double LeggiNumero(const char* testo)
{
    const char* p = testo;
    while (*p == ' ' || *p == '\t') ++p;
    const char* inizio = p;
    if (*p == '+' || *p == '-') ++p;
    bool cifre = false;
    while (*p >= '0' && *p <= '9') { ++p; cifre = true; }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') { ++p; cifre = true; }
    }
    if (!cifre) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    const std::string numero(inizio, p);
    const double valore = LeggiDoubleC(numero.c_str());
    return std::isfinite(valore) ? valore : 0;
}

// A signed whole number at *p (blanks before it skipped), within int; advances p past it.
bool LeggiIntero(const char*& p, int& valore)
{
    while (*p == ' ' || *p == '\t') ++p;
    if (!((*p >= '0' && *p <= '9') || ((*p == '+' || *p == '-') && p[1] >= '0' && p[1] <= '9'))) return false;
    char* fine = nullptr;
    errno = 0;
    const long v = std::strtol(p, &fine, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    valore = int(v);
    p = fine;
    return true;
}

// count whole numbers separated by blanks at the start of the line.
bool LeggiInteri(const char* riga, int* valori, int conta)
{
    const char* p = riga;
    for (int i = 0; i < conta; ++i)
        if (!LeggiIntero(p, valori[i])) return false;
    return true;
}

// The first blank, else the first ';', else the first ','; -1 when none.
int TrovaSeparatore(const CString& riga)
{
    int separatore = riga.Find(' ');
    if (separatore < 0) separatore = riga.Find(';');
    if (separatore < 0) separatore = riga.Find(',');
    return separatore;
}

// The point of a line "x<separator>y", or false when the line has no separator.
bool LeggiPunto(const CString& riga, double& x, double& y)
{
    const int separatore = TrovaSeparatore(riga);
    if (separatore < 0) return false;
    x = LeggiNumero(riga);
    CString resto = riga.Mid(separatore + 1);
    TogliSpazi(resto);
    y = LeggiNumero(resto);
    return true;
}

CString NomeSenzaCartellaPunti(const char* percorso)
{
    CString nome(percorso);
    const int barra = std::max(nome.ReverseFind('/'), nome.ReverseFind('\\'));
    if (barra >= 0) nome = nome.Mid(barra + 1);
    const int punto = nome.ReverseFind('.');
    if (punto > 0) nome = nome.Left(punto);
    return nome;
}

float FloatLE(const unsigned char* p)
{
    const uint32_t bit = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bit, sizeof f);
    return f;
}

} // namespace

void CVantrelDoc::IniziaImportazione()
{
    annulla.Suspend();
}

void CVantrelDoc::FinisciImportazione(const char* percorso)
{
    SetTitle(NomeSenzaCartellaPunti(percorso));
    annulla.SetEnabled(true);
}

bool CVantrelDoc::AggiungiPuntoImportato(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return AggiungiEnte(new CPunto(x, y));
}

BOOL CVantrelDoc::ImportaDAT(const char* percorso)
{
    if (!OnNewDocument()) return FALSE;
    IniziaImportazione();
    if (File f{std::fopen(NomeNelFileSystem(percorso).c_str(), "rb")}) {
        char riga[80] = {};
        const bool testo = std::fgets(riga, sizeof riga, f.get()) && std::strncmp(riga, "MD VARIABLES", 12) == 0;
        if (testo) {
            double x = 0;
            bool conX = false;
            while (std::fgets(riga, sizeof riga, f.get())) {
                // The value begins at the fifth character; shorter lines and lines without a code
                // carry nothing.
                size_t lunghezza = std::strcspn(riga, "\r\n");
                const char* p = riga;
                int codice = 0;
                if (lunghezza < 5 || !LeggiIntero(p, codice)) continue;
                const double valore = LeggiNumero(riga + 4);
                if (codice % 2 == 0) {
                    x = valore;
                    conX = true;
                } else if (conX) {
                    AggiungiPuntoImportato(x, valore);
                    conX = false;
                }
            }
        } else {
            std::rewind(f.get());
            unsigned char record[16];
            while (std::fread(record, 1, sizeof record, f.get()) == sizeof record) {
                AggiungiPuntoImportato(FloatLE(record + 8), FloatLE(record + 12));
                AggiungiPuntoImportato(FloatLE(record), FloatLE(record + 4));
            }
        }
    }
    FinisciImportazione(percorso);
    return TRUE;
}

BOOL CVantrelDoc::ImportaPuntiSHP(const char* percorso)
{
    if (!OnNewDocument()) return FALSE;
    IniziaImportazione();
    if (File f{std::fopen(NomeNelFileSystem(percorso).c_str(), "r")}) {
        char buffer[LUNGHEZZA_RIGA_PUNTI];
        while (std::fgets(buffer, sizeof buffer, f.get())) {
            CString riga(buffer);
            TogliSpazi(riga);
            double x = 0, y = 0;
            if (LeggiPunto(riga, x, y))
                AggiungiPuntoImportato(x, y);
            else
                altezzaBaseSezione = LeggiNumero(riga);
        }
    }
    FinisciImportazione(percorso);
    return TRUE;
}

BOOL CVantrelDoc::ImportaPNT(const char* percorso)
{
    if (!OnNewDocument()) return FALSE;
    IniziaImportazione();
    if (File f{std::fopen(NomeNelFileSystem(percorso).c_str(), "r")}) {
        int livelloDestinazione = 0;
        double a = 0, b = 0;
        // An "R" line before any centre has no circle to draw.
        bool conCentro = false;
        char buffer[LUNGHEZZA_RIGA_PUNTI];
        while (std::fgets(buffer, sizeof buffer, f.get())) {
            CString riga(buffer);
            TogliSpazi(riga);
            riga.MakeUpper();
            const char primo = riga.IsEmpty() ? '\0' : riga[0];
            const char* testo = riga;
            if (primo == 'X') {
                const int y = riga.Find('Y');
                if (y < 0) continue;
                a = LeggiNumero(testo + 1);
                conCentro = true;
                if (a >= 9999) continue;
                b = LeggiNumero(testo + y + 1);
                AggiungiEnteAlNumero(new CPunto(a, b), 15, true);
            } else if (primo == 'B' || primo == 'V') {
                const int secondo = riga.Find(primo, 1);
                if (secondo < 0) continue;
                a = LeggiNumero(testo + 1);
                b = LeggiNumero(testo + secondo + 1);
                conCentro = true;
                livelloDestinazione = primo == 'B' ? 12 : 10;
            } else if (primo == 'R') {
                const double r = LeggiNumero(testo + 1);
                if (!conCentro || !(r > 0)) continue;
                AggiungiEnteAlNumero(new CCerchio(a, b, 0, r), livelloDestinazione, true);
            } else {
                double x = 0, y = 0;
                if (LeggiPunto(riga, x, y)) AggiungiPuntoImportato(x, y);
            }
        }
    }
    FinisciImportazione(percorso);
    return TRUE;
}

BOOL CVantrelDoc::ImportaContorni(const char* percorso)
{
    IniziaImportazione();
    if (File f{std::fopen(NomeNelFileSystem(percorso).c_str(), "r")}) {
        char riga[LUNGHEZZA_RIGA_PUNTI];
        bool fineFile = false;
        auto leggiRiga = [&]() {
            if (fineFile || !std::fgets(riga, sizeof riga, f.get())) {
                fineFile = true;
                return false;
            }
            return true;
        };
        for (int sezione = 0; sezione < 2 && !fineFile; ++sezione) {
            if (!leggiRiga()) break;
            const char* p = riga;
            int conta = 0;
            if (!LeggiIntero(p, conta)) conta = 0;
            // Each contour needs at least its header line: the count can never run past the file.
            for (int c = 0; c < conta && !fineFile; ++c) {
                if (!leggiRiga()) break;
                int intestazione[5] = {};
                const bool letta = LeggiInteri(riga, intestazione, sezione == 0 ? 3 : 5);
                if (!letta) continue;
                const int punti = sezione == 0 ? intestazione[0] : intestazione[3];
                const bool chiuso = sezione == 0 || intestazione[2] != 0;
                std::vector<CEnte*> membri;
                double primoX = 0, primoY = 0, ultimoX = 0, ultimoY = 0;
                int letti = 0;
                for (int k = 0; k < punti && leggiRiga(); ++k) {
                    int xy[2];
                    if (!LeggiInteri(riga, xy, 2)) continue;
                    if (letti++ == 0) {
                        primoX = xy[0];
                        primoY = xy[1];
                    } else {
                        membri.push_back(new CSegmento(ultimoX, ultimoY, 0, xy[0], xy[1], 0));
                    }
                    ultimoX = xy[0];
                    ultimoY = xy[1];
                }
                // A contour of one point or none has nothing to draw.
                if (letti < 2) continue;
                if (chiuso) membri.push_back(new CSegmento(ultimoX, ultimoY, 0, primoX, primoY, 0));
                CEnte* blocco = EntiComposti().creaBlocco ? EntiComposti().creaBlocco(membri, true) : nullptr;
                if (blocco)
                    AggiungiEnte(blocco);
                else
                    // Without blocks in this program run the outline comes in as loose segments.
                    for (CEnte* e : membri) AggiungiEnte(e);
            }
        }
    }
    FinisciImportazione(percorso);
    return TRUE;
}
