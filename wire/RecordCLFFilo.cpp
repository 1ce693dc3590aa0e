/*
 * Turns wire cutting records into fixed 224-byte images and back, and writes them at numbered
 * positions of a binary file. The small helpers convert field by field, so the file's layout
 * depends neither on the padding of the class nor on the byte order of the machine. The builders
 * further down fill in the code, label and values of a record, and RecordEnte picks one by the
 * entity's type. ScriviRecordCLFFilo then seeks, lets InByte lay out the bytes and writes them.
 */
#include "wire/RecordCLFFilo.h"

#include <cmath>
#include <cstring>

#include "entities/CEnte.h"
#include "platform/core/ScrittoreBinario.h"
#include "wire/CFiloStep.h"

namespace {
void CopiaTestoClf(char* campo, const char* testo)
{
    // Clearing the whole field first keeps its last byte 0, since at most 29 characters are copied
    // after it.
    std::memset(campo, 0, TESTO_RECORD_CLF_FILO);
    if (!testo) return;
    std::strncpy(campo, testo, TESTO_RECORD_CLF_FILO - 1);
}

void ScriviCampoClf(uint8_t* p, const char* campo)
{
    // Up to the end of the text, then blanks; never more than 29 characters of text.
    size_t n = 0;
    while (n < TESTO_RECORD_CLF_FILO - 1 && campo[n]) ++n;
    std::memcpy(p, campo, n);
    std::memset(p + n, ' ', TESTO_RECORD_CLF_FILO - n);
}

void ScriviI16Clf(uint8_t* p, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void ScriviF64Clf(uint8_t* p, double v)
{
    uint64_t u = 0;
    // The bits are copied rather than the pointer cast, which would break the aliasing rules.
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The cast brings the sign back: bytes FF FF make 65535 as an int and -1 as int16_t.
int16_t LeggiI16Clf(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

double LeggiF64Clf(const uint8_t* p)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
} // namespace

RecordCLFFilo::RecordCLFFilo(int c, const char* n, std::initializer_list<double> v, const char* t)
    : codice(static_cast<int16_t>(c))
{
    ImpostaNome(n);
    ImpostaTesto(t);
    // Values past the twentieth are dropped and the count is that of the values stored, so it
    // cannot exceed the array.
    int i = 0;
    for (double x : v)
        if (i < VALORI_RECORD_CLF_FILO) valori[i++] = x;
    numeroValori = static_cast<int16_t>(i);
}

// Offsets: code 0, name 2, count 32, twenty doubles from 34 to 193, text 194. Blank-padded texts
// come back with their blanks and no closing zero, so they are fields of 30 bytes rather than C
// strings.
RecordCLFFilo::RecordCLFFilo(const uint8_t* b)
{
    codice = LeggiI16Clf(b);
    std::memcpy(nome, b + 2, TESTO_RECORD_CLF_FILO);
    numeroValori = LeggiI16Clf(b + 32);
    for (int i = 0; i < VALORI_RECORD_CLF_FILO; ++i) valori[i] = LeggiF64Clf(b + 34 + 8 * i);
    std::memcpy(testo, b + 194, TESTO_RECORD_CLF_FILO);
}

void RecordCLFFilo::ImpostaNome(const char* t) { CopiaTestoClf(nome, t); }
void RecordCLFFilo::ImpostaTesto(const char* t) { CopiaTestoClf(testo, t); }

void RecordCLFFilo::InByte(uint8_t* b) const
{
    ScriviI16Clf(b, codice);
    ScriviCampoClf(b + 2, nome);
    // The limit protects the reading of the array, as a count taken from a file can be any 16-bit
    // number; the count field itself is written unchanged.
    const int n = numeroValori < 0 ? 0 : (numeroValori > VALORI_RECORD_CLF_FILO ? VALORI_RECORD_CLF_FILO : numeroValori);
    ScriviI16Clf(b + 32, numeroValori);
    for (int i = 0; i < VALORI_RECORD_CLF_FILO; ++i) ScriviF64Clf(b + 34 + 8 * i, i < n ? valori[i] : 0.0);
    ScriviCampoClf(b + 194, testo);
}

int ScriviRecordCLFFilo(const RecordCLFFilo& record, CScrittoreBinario& file, int n)
{
    if (n < 1) return -2;
    const uint64_t posizione = static_cast<uint64_t>(n - 1) * DIMENSIONE_RECORD_CLF_FILO;
    // Positions skipped before hold records of 224 zero bytes.
    if (posizione > file.Lunghezza()) {
        if (!file.VaiA(file.Lunghezza())) return -2;
        static const uint8_t zeri[DIMENSIONE_RECORD_CLF_FILO] = {};
        // The gap is measured once, before the writes lengthen the file. With 224 bytes in the
        // file and n = 4 it is 672 - 224 = 448, two blocks of zeros.
        for (uint64_t resto = posizione - file.Lunghezza(); resto > 0;) {
            const size_t k = resto < sizeof zeri ? static_cast<size_t>(resto) : sizeof zeri;
            if (!file.Scrivi(zeri, k)) return -2;
            resto -= k;
        }
    }
    if (!file.VaiA(posizione)) return -2;
    uint8_t byte[DIMENSIONE_RECORD_CLF_FILO];
    record.InByte(byte);
    return file.Scrivi(byte, sizeof byte) ? 0 : -1;
}

RecordCLFFilo RecordInfilaFilo() { return RecordCLFFilo(4, "Infila Filo", {0}); }
RecordCLFFilo RecordTagliaFilo() { return RecordCLFFilo(5, "Taglia Filo", {0}); }
RecordCLFFilo RecordRapido(double x, double y) { return RecordCLFFilo(3, "Goto RAPIDO", {x, y}); }
RecordCLFFilo RecordRapidoQuattroAssi(double x1, double y1, double x2, double y2)
{
    // The second point goes first in the record, the reverse of the parameters.
    return RecordCLFFilo(3, "Goto RAPIDO", {x2, y2, x1, y1});
}
RecordCLFFilo RecordLavoro(double x, double y) { return RecordCLFFilo(40, "Goto LAVORO", {x, y}); }
RecordCLFFilo RecordStop(double n) { return RecordCLFFilo(6, "Stop", {n}); }
RecordCLFFilo RecordCambioOrigine(double x, double y) { return RecordCLFFilo(45, "Cambio Origine", {x, y, 0}); }
RecordCLFFilo RecordMessaggioPassata(const char* messaggio)
{
    return RecordCLFFilo(19, "Messaggio su Passata", {0}, messaggio);
}
RecordCLFFilo RecordFineErosione() { return RecordCLFFilo(8, "Fine Erosione", {0}); }

bool RecordEnte(CEnte* e, RecordCLFFilo& r)
{
    if (!e) return false;
    const GeometriaEnte& g = e->geometria;
    switch (e->Tipo()) {
    case ENTE_PUNTO:
        // Tested before the role, because the low bits of a negative flag could match one. A flag
        // of -5 gives a pause with the value 5.
        if (g.flag < 0) {
            r = RecordCLFFilo(24, "Pausa", {std::fabs(static_cast<double>(g.flag))});
            return true;
        }
        if ((g.flag & MASCHERA_RUOLO) == RUOLO_STOP) {
            r = RecordStop(0);
            return true;
        }
        return false;
    case ENTE_SEGMENTO: r = RecordCLFFilo(20, "Segmento Profilo", {g.x1, g.y1, g.x2, g.y2}); return true;
    case ENTE_ARCO:
        r = RecordCLFFilo(22, "Arco Profilo", {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x2, g.y2, g.angolo1, g.angolo2});
        return true;
    case ENTE_CERCHIO:
        // A circle shares code 22 with the arc: its start point is also its end point, and both
        // angles are 0.
        r = RecordCLFFilo(22, "Cerchio Profilo", {g.xc, g.yc, g.raggio, g.x1, g.y1, g.x1, g.y1, 0, 0});
        return true;
    default: return false;
    }
}
