// Tokens of a resource script after the preprocessor, and the expressions built of them.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SorgenteRisorse;

namespace risorse {

struct Token
{
    enum class Tipo : std::uint8_t { Fine, Identificatore, Numero, Stringa, Simbolo };
    Tipo tipo = Tipo::Fine;
    std::uint32_t valore = 0; // numbers
    int file = 0;
    int riga = 0;
    std::string testo;        // identifier, symbol, the bytes of a string, a number as written
    std::string origine;      // the macro it came from, for messages

    bool E(const char* simbolo) const { return tipo == Tipo::Simbolo && testo == simbolo; }
    // Identifier equal to a keyword, without regard to case.
    bool Parola(const char* parola) const;
    std::string Descrizione() const;
};

// The first error of a script; caught by the reader and turned into ErroreRisorse.
struct ErroreSintassi : std::runtime_error
{
    ErroreSintassi(int f, int r, const std::string& m) : std::runtime_error(m), file(f), riga(r) {}
    int file;
    int riga;
};

// Style bits set and cleared by an expression: "A | NOT B" sets A and clears B.
struct ValoreStile
{
    std::uint32_t imposta = 0;
    std::uint32_t togli = 0;

    std::uint32_t Applica(std::uint32_t base) const { return (base & ~togli) | imposta; }
    std::uint32_t Valore() const { return imposta; }
};

// Identifiers left after macro expansion: true with their value, or false when unknown.
using RisolutoreNomi = std::function<bool(const Token&, std::uint32_t&)>;

// Reads one expression starting at pos and leaves pos on the first token after it.
// conConfronti admits the comparisons and logic of #if.
ValoreStile ValutaEspressione(const std::vector<Token>& token, size_t& pos, const RisolutoreNomi& risolutore,
                              bool conConfronti);

// Preprocessor: includes, macros without parameters, conditionals. Produces the tokens of the script.
class Preprocessore
{
public:
    explicit Preprocessore(SorgenteRisorse& sorgente) : m_sorgente(sorgente) {}

    void Elabora(const std::string& chiaveScript);

    std::vector<Token> token;
    std::vector<std::string> chiaviFile; // by Token::file

private:
    struct Macro
    {
        std::vector<Token> corpo;
    };
    struct Condizione
    {
        bool attiva = false;      // this branch is read
        bool presa = false;       // some branch of the group was (or cannot be) taken
        bool elseVisto = false;
        int riga = 0;
    };

    void ElaboraFile(const std::string& chiave, std::string_view testo, int profondita);
    void Direttiva(int file, int riga, std::string_view linea, int profondita);
    void Emetti(const Token& t, std::vector<Token>& uscita, int profondita);
    bool Attivo() const { return m_condizioni.empty() || m_condizioni.back().attiva; }
    bool ValutaCondizione(int file, int riga, std::vector<Token> linea);

    SorgenteRisorse& m_sorgente;
    std::unordered_map<std::string, Macro> m_macro;
    std::vector<const std::string*> m_inEspansione;
    std::vector<Condizione> m_condizioni;
    size_t m_base = 0; // conditions opened before the current file
    size_t m_prodotti = 0; // tokens made by the macro being expanded
};

// Lexes one token of text from i (spaces and comments skipped on the same line). False at the line's end.
bool LeggiToken(std::string_view testo, size_t& i, int file, int& riga, Token& t);

} // namespace risorse
