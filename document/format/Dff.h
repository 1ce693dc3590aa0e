// DFF exchange files of the slab-cutting tables: the text part that holds the drawing, and the
// outside table library fendra32 that keeps the rest of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

struct Trasformazione;

// Copies the text part of the DFF file into a new file; true when more than 10 bytes were copied.
bool DividiDff(const char* percorsoDff, const char* percorsoDestinazione);
// Writes the lines of the text file into the DFF file as its text part; the file ends after them.
bool UnisciDff(const char* percorsoDff, const char* percorsoTesto);

// The 172-byte entity record the library fills; fields are read little-endian from the bytes.
struct RecordEntitaDff
{
    static constexpr int DIMENSIONE = 172;
    static constexpr int ENTE_SEGMENTO = 2, ENTE_ARCO = 3, ENTE_CERCHIO = 4;
    unsigned char dati[DIMENSIONE] = {};

    short Tipo() const;
    // Segment: start x, start y, end x, end y (0..3); arc: centre x, centre y, radius, start angle,
    // end angle (0..4); circle: the first three.
    double Segmento(int indice) const;
    double Arco(int indice) const;
    int Livello() const;
    int Penna() const;
    DWORD Colore() const;
    void ImpostaColore(DWORD colore);
};

using CArrayRecordDff = std::vector<RecordEntitaDff>;

class CTabelleDff
{
public:
    CTabelleDff();
    virtual ~CTabelleDff();
    CTabelleDff(const CTabelleDff&) = delete;
    CTabelleDff& operator=(const CTabelleDff&) = delete;

    void ChiudiTabelle();
    bool ApriTabelle(const char* percorso);
    bool CreaDff(const char* percorso, double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                 const char* testo, double d8, double d9);
    int CaricaFile(const char* fileDff, const char* nome, Trasformazione* trasformazione, int livello);
    int EliminaElemento(LONG id);
    bool LeggiLastra(CArrayRecordDff& record, std::vector<CString>& nomi, std::vector<double>& valoriA,
                     std::vector<double>& valoriB, std::vector<double>& valoriC, double& p, double& q,
                     CString& immagine);
    int ScriviImmagineSfondo(const char* immagine);
    int LeggiEntita(const char* percorso, CArrayRecordDff& record);

    bool Aperte() const { return aperte; }
    const CString& NomeFile() const { return nomeFile; }

    // Where the library's exports come from: when set, this answers the address of an export by
    // name (a stand-in library); otherwise the library is loaded by name.
    static std::function<void*(const char* nome)> sostitutoLibreria;
    // The number after the last comma of the library's version; the file's version when unset.
    static std::function<int()> versioneLibreria;

private:
    void* Esportazione(const char* nome) const;

    void* modulo = nullptr;
    LONG icone = 0, profili = 0, enti = 0, penne = 0;
    bool aperte = false;
    CString nomeFile;
};
