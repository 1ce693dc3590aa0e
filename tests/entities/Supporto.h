// Helpers of the entity tests: archive round trips and native records through the real writer and reader.
#pragma once

#include <cstdio>
#include <vector>

#include "document/CVantrelDoc.h"
#include "platform/core/CArchive.h"
#include "platform/core/CMemFile.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "support/File.h"
#include "support/Messaggi.h"

// The bytes of an object's archive form (Serialize only, no object header).
inline std::vector<BYTE> ByteArchivio(CObject& o)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        o.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> b(static_cast<size_t>(f.GetLength()));
    f.SeekToBegin();
    if (!b.empty()) f.Read(b.data(), static_cast<UINT>(b.size()));
    return b;
}

inline void CaricaDaByte(CObject& o, const std::vector<BYTE>& b)
{
    CMemFile f;
    if (!b.empty()) f.Write(b.data(), static_cast<UINT>(b.size()));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    o.Serialize(ar);
    ar.Close();
}

// What ScriviRecord writes, as the bytes of the file.
template <class F>
CString ScriviInFile(F scrivi, const char* nome = "record.qdx")
{
    CString percorso = PercorsoTest(nome);
    CScrittoreTesto w;
    w.Apri(percorso);
    scrivi(&w);
    w.Chiudi();
    std::FILE* f = std::fopen(percorso, "rb");
    CString testo;
    int c;
    while (f && (c = std::fgetc(f)) != EOF) testo += static_cast<char>(c);
    if (f) std::fclose(f);
    return testo;
}

// A document with layers 0 to 16 (and -2), as a reset drawing has.
inline void PreparaLivelli(CVantrelDoc& doc)
{
    for (int n = -2; n <= 16; ++n) {
        CString nome;
        nome.Format("L%d", n);
        doc.livelli.Add(new CLivello(n, nome, RGB(1, 2, 3), 1, 0, 0x8B));
    }
}

// Reads every record of a file through the dispatcher, as the file reader's loop does.
struct RisultatoLettura
{
    int record = 0;
    int errori = 0;
    std::vector<CEnte*> enti;
};

inline RisultatoLettura LeggiTuttiIRecord(CVantrelDoc& doc, const char* percorso, bool aggiungi = true)
{
    RisultatoLettura r;
    CLettoreTesto file;
    if (!file.Apri(percorso)) return r;
    int contatore = 0;
    char riga[512];
    while (file.LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        char* fine = nullptr;
        long codice = std::strtol(riga, &fine, 10);
        while (*fine == ' ') ++fine;
        if (fine == riga || *fine != ',') break;
        if (codice == 0) break;
        bool errore = false;
        CEnte* e = doc.LeggiRecord(&file, static_cast<int>(codice), fine + 1, contatore, errore, false, aggiungi, false);
        ++r.record;
        if (errore) ++r.errori;
        if (e) r.enti.push_back(e);
    }
    return r;
}
