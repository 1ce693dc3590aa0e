// Reading text files written on Windows or Linux line by line into fixed buffers,
// as code written for Windows text mode expects: "\r\n" arrives as "\n".
#pragma once

#include <cstdio>

#include "platform/core/CString.h"

// fgets that turns "\r\n" into "\n": at most dimensione-1 characters, the newline kept,
// a longer line continued by the next call, a last line without newline returned as it is.
// nullptr at the end of the file with nothing read.
char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file);
// The same, and lunghezza the characters placed before the terminator, NULs in the line counted
// (-1 when nothing was read): where a line holding a NUL really ends.
char* LeggiRigaTesto(char* buffer, int dimensione, std::FILE* file, int& lunghezza);
// Whether a whole line already in the stream's buffer is taken from there (the default); false
// reads every line through fgets, for tests that compare the two.
void ImpostaRigheDalBuffer(bool dalBuffer);

class CLettoreTesto
{
public:
    CLettoreTesto() = default;
    ~CLettoreTesto() { Chiudi(); }
    CLettoreTesto(const CLettoreTesto&) = delete;
    CLettoreTesto& operator=(const CLettoreTesto&) = delete;

    bool Apri(const char* percorso);
    bool Aperto() const { return m_file != nullptr; }
    // As LeggiRigaTesto, but a line holding a NUL is damaged: it is given up to its first NUL
    // and a '\n', the rest of it dropped, and counted; lunghezza is always the line's strlen.
    char* LeggiRiga(char* buffer, int dimensione);
    char* LeggiRiga(char* buffer, int dimensione, int& lunghezza);
    // The whole line without its ending; false at the end of the file.
    bool LeggiRiga(CString& riga);
    // The damaged lines read so far.
    unsigned RigheDanneggiate() const { return m_righeDanneggiate; }
    // The last damaged line (from the piece the NUL was met in) with its NULs taken out, without
    // its ending, at most LUNGHEZZA_TESTO_DANNEGGIATO characters: what can still be told of it.
    static constexpr int LUNGHEZZA_TESTO_DANNEGGIATO = 2048;
    const CString& TestoDanneggiato() const { return m_testoDanneggiato; }
    // The count of lines the caller keeps, raised after each line it reads: the number of the last
    // damaged line is taken from it (0 when no count is given).
    void ContaRigheIn(const int* contatore) { m_contatore = contatore; }
    int LineaDanneggiata() const { return m_lineaDanneggiata; }
    void Chiudi();
    std::FILE* File() const { return m_file; }

private:
    std::FILE* m_file = nullptr;
    unsigned m_righeDanneggiate = 0;
    CString m_testoDanneggiato;
    const int* m_contatore = nullptr;
    int m_lineaDanneggiata = 0;
};
