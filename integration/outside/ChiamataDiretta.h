// Calls of an outside component's members by name, with the outcome reported under a label.
// Shared by the tools and management services; not part of the integration object's interface.
#pragma once

#include <initializer_list>

#include "integration/ComponentiEsterni.h"

// What the user sees when a member is missing.
enum class AvvisoMancante
{
    Niente,    // silent
    Nome,      // "<component>: cannot get ids of names '<member>'", error icon
    Generico,  // "TOOLS: cannot get ids of names !!!"
};

struct OpzioniChiamata
{
    const char* etichetta = nullptr; // nullptr: the caller's prefix followed by the member name
    bool riporta = true;             // hand the outcome to MostraErroreCOM
    bool sospendi = false;           // suspend view redrawing around the call (forms)
};

struct EsitoChiamata
{
    bool trovato = false;
    HRESULT hr = E_FAIL;
    bool Riuscita() const { return trovato && SUCCEEDED(hr); }
};

class CChiamante
{
public:
    CChiamante(CComponentiEsterni& componenti, IDispatch* dispatch, AvvisoMancante avviso, const char* componente,
               const char* prefisso)
        : m_componenti(componenti), m_dispatch(dispatch), m_avviso(avviso), m_componente(componente),
          m_prefisso(prefisso) {}

    // Whether the member exists; shows the missing-member notice when it does not.
    bool Esiste(const char* nome) const;
    // Whether the member exists, without any notice.
    bool EsisteMuto(const char* nome) const;
    // Arguments in the member's own order, first parameter first.
    EsitoChiamata Metodo(const char* nome, std::initializer_list<VARIANT> argomenti = {}, VARIANT* risultato = nullptr,
                         OpzioniChiamata opzioni = {}) const;
    EsitoChiamata Scrivi(const char* nome, const VARIANT& valore, OpzioniChiamata opzioni = {}) const;
    // Property get without arguments; the caller clears the answer.
    EsitoChiamata Leggi(const char* nome, VARIANT* risultato, OpzioniChiamata opzioni = {}) const;
    void MostraMancante(const char* nome) const;

private:
    EsitoChiamata Invoca(const char* nome, WORD flags, const VARIANT* argomenti, UINT conteggio, VARIANT* risultato,
                         const OpzioniChiamata& opzioni) const;

    CComponentiEsterni& m_componenti;
    IDispatch* m_dispatch;
    AvvisoMancante m_avviso;
    const char* m_componente;
    const char* m_prefisso;
};

// The value fits a 16-bit argument; otherwise the user is told which value and member, and false.
bool ControllaIntero16(long long valore, const char* membro);
// The variant as text (empty when it does not convert).
CString TestoVariant(const VARIANT& valore);
