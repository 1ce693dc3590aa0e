// One 224-byte record of the binary wire cutting program "Vishel.clf" and its writer, with the
// builders of the records the wire job writes.
#pragma once

#include <cstdint>

#include "platform/core/CString.h"

class CScrittoreBinario;
class CEnte;

constexpr int DIMENSIONE_RECORD_CLF_FILO = 224;
constexpr int VALORI_RECORD_CLF_FILO = 20;
constexpr int TESTO_RECORD_CLF_FILO = 30;

class RecordCLFFilo
{
public:
    RecordCLFFilo() = default;
    RecordCLFFilo(int codice, const char* nome, std::initializer_list<double> valori, const char* testo = "");
    // From the file's 224 bytes.
    explicit RecordCLFFilo(const uint8_t* byte);
    virtual ~RecordCLFFilo() = default;

    // The 224 bytes as the file holds them: fields little-endian, texts padded with blanks, the
    // values past the count 0. A text of 30 characters or more keeps its first 29.
    void InByte(uint8_t* byte) const;
    void ImpostaNome(const char* testo);
    void ImpostaTesto(const char* testo);

    int16_t codice = 0;
    char nome[TESTO_RECORD_CLF_FILO] = {};
    int16_t numeroValori = 0;
    double valori[VALORI_RECORD_CLF_FILO] = {};
    char testo[TESTO_RECORD_CLF_FILO] = {};
};

// Writes the record at position n (from 1): 0, -2 when the position cannot be reached, -1 when
// the write fails.
int ScriviRecordCLFFilo(const RecordCLFFilo& record, CScrittoreBinario& file, int n);

RecordCLFFilo RecordInfilaFilo();
RecordCLFFilo RecordTagliaFilo();
RecordCLFFilo RecordRapido(double x, double y);
RecordCLFFilo RecordRapidoQuattroAssi(double x1, double y1, double x2, double y2);
RecordCLFFilo RecordLavoro(double x, double y);
RecordCLFFilo RecordStop(double n = 1);
RecordCLFFilo RecordCambioOrigine(double x, double y);
RecordCLFFilo RecordMessaggioPassata(const char* messaggio);
RecordCLFFilo RecordFineErosione();
// The record of a contour entity: segment, arc, circle, a pause point (negative flag word) or a
// stop point; false for any other entity, which writes nothing.
bool RecordEnte(CEnte* ente, RecordCLFFilo& record);
