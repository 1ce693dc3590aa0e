// The in-memory tree of one registry hive: keys holding subkeys and values.
// Names compare as the registry compares them: Windows-1252 upper case, ordered by UTF-16 code.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"

namespace registro {

// Longest key name and value name the registry accepts, in characters.
constexpr int LunghezzaMassimaChiave = 255;
constexpr int LunghezzaMassimaValore = 16383;
// Deepest key below a hive root; keeps every walk over the tree bounded.
constexpr int ProfonditaMassima = 512;

std::u16string PiegaNome(const char* nome, size_t lunghezza);
inline std::u16string PiegaNome(const CString& nome) { return PiegaNome(nome.GetString(), static_cast<size_t>(nome.GetLength())); }

struct Valore
{
    CString nome;
    DWORD tipo = 0;
    std::vector<BYTE> dati;
};

struct Chiave
{
    CString nome;
    std::u16string piegato;
    Chiave* padre = nullptr;
    int livello = 0;
    bool eliminata = false;
    bool temporanea = false; // REG_OPTION_VOLATILE: never written to the file
    // Subkeys sorted by folded name (the order enumeration gives); values in creation order.
    std::vector<std::shared_ptr<Chiave>> figli;
    std::vector<Valore> valori;
    std::unordered_map<std::u16string, size_t> indiceValori;

    const std::shared_ptr<Chiave>* TrovaFiglio(const std::u16string& piegatoFiglio) const;
    // The name must not be there yet.
    const std::shared_ptr<Chiave>& AggiungiFiglio(const CString& nomeFiglio, std::u16string piegatoFiglio);
    // Removes the subkey and marks it and everything below it deleted, so open handles see it gone.
    void EliminaFiglio(const Chiave* figlio);
    // Deletes every subkey and value.
    void Svuota();

    const Valore* TrovaValore(const std::u16string& piegatoValore) const;
    // False when the value already held exactly this.
    bool ImpostaValore(const CString& nomeValore, std::u16string piegatoValore, DWORD tipo, const BYTE* dati, size_t n);
    bool EliminaValore(const std::u16string& piegatoValore);
};

// Marks a detached subtree deleted and releases what it holds.
void SegnaEliminata(const std::shared_ptr<Chiave>& radice);

} // namespace registro
