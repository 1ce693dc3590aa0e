// Reader of resource scripts: a subset of the Win32 .rc language with its preprocessor.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/TabellaRisorse.h"

struct ErroreRisorse
{
    CString file;
    int riga = 0;
    CString messaggio;

    // "file:line: message"
    CString Testo() const;
};

// Where the reader finds the script, the files it includes and the images it names.
// Files are known by a key: their path relative to the main script's folder, with '/'.
class SorgenteRisorse
{
public:
    virtual ~SorgenteRisorse() = default;

    // Folders searched for #include after the including file's own, relative to the main script's folder.
    void AggiungiCartellaInclude(std::string cartella) { m_cartelle.push_back(std::move(cartella)); }
    const std::vector<std::string>& CartelleInclude() const { return m_cartelle; }

    // Resolves an #include written in the file "includente": false when no folder holds it.
    bool TrovaInclude(const std::string& includente, const std::string& nome, std::string& chiave, std::string_view& testo);
    // The text of a file by key.
    virtual bool LeggiTesto(const std::string& chiave, std::string_view& testo) = 0;
    // Fills the image's place (disk path or embedded bytes); false when the file is missing.
    virtual bool TrovaImmagine(const std::string& chiave, ImmagineRisorsa& immagine) = 0;
    // How messages name a file.
    virtual std::string NomeVisibile(const std::string& chiave) const { return chiave; }

    // "a/b/../c.h" -> "a/c.h"; backslashes become '/'.
    static std::string NormalizzaPercorso(std::string_view percorso);
    // The key of "nome" written in the file "includente".
    static std::string ChiaveRelativa(const std::string& includente, std::string_view nome);

private:
    std::vector<std::string> m_cartelle;
};

// Files on disk, below the folder of the main script.
class SorgenteDisco : public SorgenteRisorse
{
public:
    explicit SorgenteDisco(std::string cartellaBase) : m_base(std::move(cartellaBase)) {}

    bool LeggiTesto(const std::string& chiave, std::string_view& testo) override;
    bool TrovaImmagine(const std::string& chiave, ImmagineRisorsa& immagine) override;
    std::string NomeVisibile(const std::string& chiave) const override;

    std::string PercorsoDisco(const std::string& chiave) const;
    // Every file read or named, in the order met: what a build depends on.
    const std::vector<std::string>& FileLetti() const { return m_letti; }
    const std::vector<std::string>& ImmaginiTrovate() const { return m_immagini; }

private:
    std::string m_base;
    std::map<std::string, std::string> m_testi;
    std::vector<std::string> m_letti;
    std::vector<std::string> m_immagini;
};

// Files held in memory: the scripts embedded in the program, or texts a test writes.
class SorgenteMemoria : public SorgenteRisorse
{
public:
    // Keeps a view: the bytes must outlive the reading.
    void AggiungiVista(const std::string& chiave, std::string_view dati) { m_file[chiave] = dati; }
    void Aggiungi(const std::string& chiave, std::string dati);

    bool LeggiTesto(const std::string& chiave, std::string_view& testo) override;
    bool TrovaImmagine(const std::string& chiave, ImmagineRisorsa& immagine) override;

private:
    std::map<std::string, std::string_view> m_file;
    std::deque<std::string> m_copie;
};

// Reads the script with this key and everything it includes into the table.
// On the first error, false with the error's file, line and message; the table may hold a part.
bool LeggiRisorse(SorgenteRisorse& sorgente, const std::string& script, TabellaRisorse& tabella, ErroreRisorse* errore);
// A script on disk; include folders are absolute or relative to the working folder.
bool LeggiFileRisorse(const char* percorso, TabellaRisorse& tabella, ErroreRisorse* errore,
                      const std::vector<std::string>& cartelleInclude = {});
// A script given as text, named "nome" in messages, including nothing but what the reader knows.
bool LeggiTestoRisorse(const char* nome, std::string_view testo, TabellaRisorse& tabella, ErroreRisorse* errore);

// Windows-1252 bytes of a file: UTF-8 and UTF-16 texts with a byte-order mark are converted,
// characters without a Windows-1252 form become '?'; anything else is kept as it is.
std::string TestoCP1252(std::string_view dati);
