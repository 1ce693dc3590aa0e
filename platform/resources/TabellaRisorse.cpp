#include "platform/resources/TabellaRisorse.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Names compare without case, as Win32 resource names do.
std::string NomeNormalizzato(const char* nome)
{
    CString n(nome);
    n.MakeUpper();
    return n.str();
}

const VoceMenu* CercaComando(const std::vector<VoceMenu>& voci, UINT id)
{
    for (const VoceMenu& v : voci) {
        if (v.Popup()) {
            if (const VoceMenu* trovata = CercaComando(v.voci, id)) return trovata;
        } else if (!v.Separatore() && v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace

ModelloControllo ModelloControllo::Crea(const char* classe, const char* testo, int id, int x, int y, int cx, int cy,
                                        DWORD stile, DWORD stileEsteso)
{
    constexpr DWORD kFiglio = 0x40000000; // WS_CHILD
    ModelloControllo c;
    c.classe = classe;
    c.testo = testo ? testo : "";
    c.id = id;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.stile = stile | kFiglio;
    c.stileEsteso = stileEsteso;
    return c;
}

ModelloControllo& ModelloDialogo::AggiungiControllo(const char* classe, const char* testo, int id, int x, int y,
                                                    int cx, int cy, DWORD stile, DWORD stileEsteso)
{
    controlli.push_back(ModelloControllo::Crea(classe, testo, id, x, y, cx, cy, stile, stileEsteso));
    return controlli.back();
}

const ModelloControllo* ModelloDialogo::TrovaControllo(int idControllo) const noexcept
{
    for (const ModelloControllo& c : controlli)
        if (c.id == idControllo) return &c;
    return nullptr;
}

const VoceMenu* ModelloMenu::TrovaComando(UINT idComando) const noexcept
{
    return CercaComando(voci, idComando);
}

CString InformazioniVersione::Valore(const char* nome) const
{
    for (const TabellaStringhe& t : tabelle)
        for (const auto& [chiave, valore] : t.valori)
            if (chiave.CompareNoCase(nome) == 0) return valore;
    return CString();
}

template <class T>
bool TabellaRisorse::Raccolta<T>::Aggiungi(T elemento)
{
    const IdRisorsa& id = elemento.id;
    size_t* esistente = nullptr;
    if (id.PerNumero()) {
        auto it = perNumero.find(id.numero);
        if (it != perNumero.end()) esistente = &it->second;
    } else {
        auto it = perNome.find(id.nome.str());
        if (it != perNome.end()) esistente = &it->second;
    }
    if (esistente) return elementi[*esistente].lingua != elemento.lingua;
    const size_t indice = elementi.size();
    if (id.PerNumero())
        perNumero.emplace(id.numero, indice);
    else
        perNome.emplace(id.nome.str(), indice);
    elementi.push_back(std::move(elemento));
    return true;
}

template <class T>
const T* TabellaRisorse::Raccolta<T>::Trova(UINT id) const
{
    auto it = perNumero.find(id);
    return it == perNumero.end() ? nullptr : &elementi[it->second];
}

template <class T>
const T* TabellaRisorse::Raccolta<T>::Trova(const char* nomeOId) const
{
    // MAKEINTRESOURCE: an id in the low word of a pointer value.
    const auto valore = reinterpret_cast<std::uintptr_t>(nomeOId);
    if ((valore >> 16) == 0) return Trova(static_cast<UINT>(valore));
    if (nomeOId[0] == '#') return Trova(static_cast<UINT>(std::strtoul(nomeOId + 1, nullptr, 10)));
    auto it = perNome.find(NomeNormalizzato(nomeOId));
    return it == perNome.end() ? nullptr : &elementi[it->second];
}

bool TabellaRisorse::TrovaStringa(UINT id, CString& testo) const
{
    auto it = m_stringhe.find(id);
    if (it == m_stringhe.end()) return false;
    testo = it->second.testo;
    return true;
}

bool TabellaRisorse::Vuota() const
{
    bool immagini = false;
    for (const auto& r : m_immagini) immagini = immagini || !r.elementi.empty();
    return m_stringhe.empty() && m_dialoghi.elementi.empty() && m_menu.elementi.empty() &&
           m_acceleratori.elementi.empty() && m_toolbar.elementi.empty() && !immagini && !m_haVersione;
}

bool TabellaRisorse::AggiungiStringa(UINT id, WORD lingua, CString testo)
{
    auto [it, nuova] = m_stringhe.try_emplace(id, Stringa{std::move(testo), lingua});
    return nuova || it->second.lingua != lingua;
}

void TabellaRisorse::ImpostaVersione(InformazioniVersione v)
{
    if (m_haVersione) return;
    m_versione = std::move(v);
    m_haVersione = true;
}

template struct TabellaRisorse::Raccolta<ModelloDialogo>;
template struct TabellaRisorse::Raccolta<ModelloMenu>;
template struct TabellaRisorse::Raccolta<TabellaAcceleratori>;
template struct TabellaRisorse::Raccolta<ModelloToolbar>;
template struct TabellaRisorse::Raccolta<ImmagineRisorsa>;
