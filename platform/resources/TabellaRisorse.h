// Every resource read from the program's scripts, found by id or by name.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/resources/ModelliRisorse.h"

class TabellaRisorse
{
public:
    // Text of a string-table entry; false when the id has none.
    bool TrovaStringa(UINT id, CString& testo) const;
    const ModelloDialogo* TrovaDialogo(UINT id) const { return m_dialoghi.Trova(id); }
    const ModelloDialogo* TrovaDialogo(const char* nome) const { return m_dialoghi.Trova(nome); }
    const ModelloMenu* TrovaMenu(UINT id) const { return m_menu.Trova(id); }
    const ModelloMenu* TrovaMenu(const char* nome) const { return m_menu.Trova(nome); }
    const TabellaAcceleratori* TrovaAcceleratori(UINT id) const { return m_acceleratori.Trova(id); }
    const TabellaAcceleratori* TrovaAcceleratori(const char* nome) const { return m_acceleratori.Trova(nome); }
    const ModelloToolbar* TrovaToolbar(UINT id) const { return m_toolbar.Trova(id); }
    const ModelloToolbar* TrovaToolbar(const char* nome) const { return m_toolbar.Trova(nome); }
    const ImmagineRisorsa* TrovaImmagine(TipoImmagine tipo, UINT id) const { return Immagini(tipo).Trova(id); }
    const ImmagineRisorsa* TrovaImmagine(TipoImmagine tipo, const char* nome) const { return Immagini(tipo).Trova(nome); }
    // The first VERSIONINFO, or null.
    const InformazioniVersione* Versione() const { return m_haVersione ? &m_versione : nullptr; }

    const std::vector<ModelloDialogo>& Dialoghi() const { return m_dialoghi.elementi; }
    const std::vector<ModelloMenu>& Menu() const { return m_menu.elementi; }
    size_t NumeroStringhe() const { return m_stringhe.size(); }
    bool Vuota() const;

    // Filled by the script reader. False when the same id and language is already there;
    // another language of a resource already present is set aside.
    bool AggiungiStringa(UINT id, WORD lingua, CString testo);
    bool AggiungiDialogo(ModelloDialogo d) { return m_dialoghi.Aggiungi(std::move(d)); }
    bool AggiungiMenu(ModelloMenu m) { return m_menu.Aggiungi(std::move(m)); }
    bool AggiungiAcceleratori(TabellaAcceleratori a) { return m_acceleratori.Aggiungi(std::move(a)); }
    bool AggiungiToolbar(ModelloToolbar t) { return m_toolbar.Aggiungi(std::move(t)); }
    bool AggiungiImmagine(ImmagineRisorsa i) { return Immagini(i.tipo).Aggiungi(std::move(i)); }
    void ImpostaVersione(InformazioniVersione v);

private:
    template <class T>
    struct Raccolta
    {
        std::vector<T> elementi;
        std::unordered_map<UINT, size_t> perNumero;
        std::unordered_map<std::string, size_t> perNome;

        bool Aggiungi(T elemento);
        const T* Trova(UINT id) const;
        const T* Trova(const char* nomeOId) const;
    };

    Raccolta<ImmagineRisorsa>& Immagini(TipoImmagine t) { return m_immagini[static_cast<int>(t)]; }
    const Raccolta<ImmagineRisorsa>& Immagini(TipoImmagine t) const { return m_immagini[static_cast<int>(t)]; }

    struct Stringa
    {
        CString testo;
        WORD lingua = 0;
    };
    std::unordered_map<UINT, Stringa> m_stringhe;
    Raccolta<ModelloDialogo> m_dialoghi;
    Raccolta<ModelloMenu> m_menu;
    Raccolta<TabellaAcceleratori> m_acceleratori;
    Raccolta<ModelloToolbar> m_toolbar;
    Raccolta<ImmagineRisorsa> m_immagini[3];
    InformazioniVersione m_versione;
    bool m_haVersione = false;
};
