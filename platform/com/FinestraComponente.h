// The program's view of a component's modal window: what the dialog test hook gets for it. Every
// operation goes back to the component's own window layer.
#pragma once

#include "platform/com/ServiziOspite.h"
#include "platform/ui/CWnd.h"

class CFinestraComponente : public CWnd
{
public:
    explicit CFinestraComponente(const FinestraComponente& f) : m_f(f) {}

    UINT IdModello() const { return m_f.idModello; }
    CString Titolo() const { return m_f.titolo ? CString(m_f.titolo) : CString(); }
    void Clicca(int id) const { m_f.Clicca(m_f.finestra, id); }
    bool Premi(int virtualKey, bool shift = false, bool ctrl = false, bool alt = false) const
    {
        return m_f.PremiTasto(m_f.finestra, virtualKey, shift, ctrl, alt) != FALSE;
    }
    CString Testo(int id) const;
    void ImpostaTesto(int id, const char* testo) const { m_f.ScriviTesto(m_f.finestra, id, testo); }
    bool Scegli(int id, int indice) const { return m_f.ScegliVoce(m_f.finestra, id, indice) != FALSE; }
    bool SalvaImmagine(const char* percorso) const { return m_f.SalvaImmagine(m_f.finestra, percorso) != FALSE; }
    void Termina(INT_PTR risultato) const { m_f.Termina(m_f.finestra, risultato); }
    bool Terminata() const { return m_f.Terminata(m_f.finestra) != FALSE; }
    bool Selezionato(int id) const { return m_f.PulsanteSelezionato(m_f.finestra, id) != FALSE; }
    bool Abilitato(int id) const { return m_f.Abilitato(m_f.finestra, id) != FALSE; }

private:
    FinestraComponente m_f;
};

// The program's side of the modal-window entry, for ServiziOspite.
BOOL FinestraModaleOspite(const FinestraComponente* finestra);
void FinestraModaleOspiteChiusa(UINT idModello, INT_PTR risultato);
// The component's side: once a program has connected, its modal windows go to the program.
void CollegaFinestreModali(BOOL (*apri)(const FinestraComponente*), void (*chiudi)(UINT, INT_PTR));
