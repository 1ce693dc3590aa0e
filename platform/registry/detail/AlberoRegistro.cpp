#include "platform/registry/detail/AlberoRegistro.h"

#include <algorithm>
#include <cstring>

#include "platform/core/detail/QtTesto.h"

namespace registro {

std::u16string PiegaNome(const char* nome, size_t lunghezza)
{
    std::u16string r;
    r.reserve(lunghezza);
    for (size_t i = 0; i < lunghezza; ++i)
        r += UnicodeDaCP1252(static_cast<unsigned char>(MaiuscolaCP1252(nome[i])));
    return r;
}

namespace {
auto PosizioneFiglio(const std::vector<std::shared_ptr<Chiave>>& figli, const std::u16string& piegato)
{
    return std::lower_bound(figli.begin(), figli.end(), piegato,
                            [](const std::shared_ptr<Chiave>& c, const std::u16string& p) { return c->piegato < p; });
}
} // namespace

const std::shared_ptr<Chiave>* Chiave::TrovaFiglio(const std::u16string& piegatoFiglio) const
{
    const auto it = PosizioneFiglio(figli, piegatoFiglio);
    return it != figli.end() && (*it)->piegato == piegatoFiglio ? &*it : nullptr;
}

const std::shared_ptr<Chiave>& Chiave::AggiungiFiglio(const CString& nomeFiglio, std::u16string piegatoFiglio)
{
    auto nuova = std::make_shared<Chiave>();
    nuova->nome = nomeFiglio;
    nuova->piegato = std::move(piegatoFiglio);
    nuova->padre = this;
    nuova->livello = livello + 1;
    nuova->temporanea = temporanea;
    const auto it = PosizioneFiglio(figli, nuova->piegato);
    return *figli.insert(it, std::move(nuova));
}

void SegnaEliminata(const std::shared_ptr<Chiave>& radice)
{
    std::vector<std::shared_ptr<Chiave>> daFare{radice};
    while (!daFare.empty()) {
        auto c = std::move(daFare.back());
        daFare.pop_back();
        c->eliminata = true;
        c->padre = nullptr;
        for (auto& f : c->figli) daFare.push_back(std::move(f));
        c->figli.clear();
        c->valori.clear();
        c->indiceValori.clear();
    }
}

void Chiave::EliminaFiglio(const Chiave* figlio)
{
    const auto it = PosizioneFiglio(figli, figlio->piegato);
    if (it == figli.end() || it->get() != figlio) return;
    auto staccata = std::move(*it);
    figli.erase(it);
    SegnaEliminata(staccata);
}

void Chiave::Svuota()
{
    auto vecchi = std::move(figli);
    figli.clear();
    for (auto& f : vecchi) SegnaEliminata(f);
    valori.clear();
    indiceValori.clear();
}

const Valore* Chiave::TrovaValore(const std::u16string& piegatoValore) const
{
    const auto it = indiceValori.find(piegatoValore);
    return it == indiceValori.end() ? nullptr : &valori[it->second];
}

bool Chiave::ImpostaValore(const CString& nomeValore, std::u16string piegatoValore, DWORD tipo, const BYTE* dati, size_t n)
{
    const auto it = indiceValori.find(piegatoValore);
    if (it != indiceValori.end()) {
        Valore& v = valori[it->second];
        if (v.tipo == tipo && v.dati.size() == n && (n == 0 || std::memcmp(v.dati.data(), dati, n) == 0)) return false;
        v.tipo = tipo;
        v.dati.assign(dati, dati + n);
        return true;
    }
    Valore v;
    v.nome = nomeValore;
    v.tipo = tipo;
    v.dati.assign(dati, dati + n);
    indiceValori.emplace(std::move(piegatoValore), valori.size());
    valori.push_back(std::move(v));
    return true;
}

bool Chiave::EliminaValore(const std::u16string& piegatoValore)
{
    const auto it = indiceValori.find(piegatoValore);
    if (it == indiceValori.end()) return false;
    const size_t posizione = it->second;
    indiceValori.erase(it);
    valori.erase(valori.begin() + static_cast<std::ptrdiff_t>(posizione));
    for (auto& [nome, indice] : indiceValori)
        if (indice > posizione) --indice;
    return true;
}

} // namespace registro
