// A page of the options sheet described by a table of fields: each field binds one control to one
// profile key, with the value used when the key is absent and the one "Predefinito" sets. The page
// reads its keys when its window is made and writes them on OK or Apply; pages add their own
// limits and enabling rules.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "document/ChiaviOpzioni.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/resources/ModelliRisorse.h"
#include "ui/DialogoBase.h"

class CDC;
class CComboBox;
class CScrollBar;

enum class TipoCampoOpzione
{
    Casella,  // check box, stored 0/1
    Intero,   // edit of a signed integer, range checked by the data exchange
    Naturale, // edit of an unsigned integer
    Testo,    // edit of a text stored as typed
    Decimale, // edit of a decimal text: "." stored, the user's separator shown
    Combo,    // drop-down list: item index (plus an offset) stored
    Radio,    // group of radio buttons with consecutive ids, each standing for a value
    Colore,   // swatch: a static that opens the colour dialog, COLORREF stored
    Percorso, // read-only edit of a path
    Cursore,  // slider between minimo and massimo
    Gruppo,   // a group box titled etichetta ("": untitled) around the rows after it; nullptr ends it
    Posto,    // room (minimo rows) for a page's own control with this id
    Nota,     // a static text of minimo rows (id 0: IDC_STATIC); scarto, when set, an icon on its left
};

// Casella: the flag counts as set only when the stored value is 1 (otherwise when non-zero).
constexpr unsigned OPZ_SOLO_UNO = 1;
// Casella: written as held (the check state) rather than as 0/1; the same value in practice.
constexpr unsigned OPZ_TESTO_UNO_ZERO = 2; // stored as the text "1" or "0"
// No key: a control that only marks the page modified.
constexpr unsigned OPZ_SENZA_CHIAVE = 4;
constexpr unsigned OPZ_NASCOSTO = 8;
// Combo: the line styles / the thicknesses drawn as samples.
constexpr unsigned OPZ_STILE = 16;
constexpr unsigned OPZ_SPESSORE = 32;
// Combo: the sixteen standard colours drawn as swatches.
constexpr unsigned OPZ_COLORE16 = 64;
// Combo: the installed font families.
constexpr unsigned OPZ_FONT = 128;

struct CampoOpzione
{
    TipoCampoOpzione tipo;
    int id;
    const char* etichetta;
    const char* sezione;
    const char* chiave;
    const char* assente;     // the value when the key is absent (texts of numbers for numbers)
    const char* predefinito; // what "Predefinito" sets; nullptr leaves the field unchanged
    int minimo = 0;          // Intero/Naturale: the field's range; both 0 for none
    int massimo = 0;
    const char* voci = nullptr; // Combo "a|b|c"; Radio "label=value|label=value"
    int scarto = 0;             // Combo: stored value = item index + scarto
    unsigned regole = 0;
    int idEtichetta = 0; // the label's id when a page enables or colours it (0: IDC_STATIC)
};

// A field bound to an entry of the shared key table.
CampoOpzione CampoDa(TipoCampoOpzione tipo, int id, const char* etichetta, const ChiaveIntera& k,
                     const char* predefinito);
CampoOpzione CampoDa(TipoCampoOpzione tipo, int id, const char* etichetta, const ChiaveTesto& k,
                     const char* predefinito);

// The process-wide flag that a confirmed page changed a stored key.
bool OpzioniCambiate();
void AzzeraOpzioniCambiate();
// Posts command 62802 to the main window when the flag is set and clears it; without a main
// window the flag stays set.
void NotificaOpzioniCambiate();
constexpr UINT ID_OPZIONI_CAMBIATE = 62802;

class CPaginaOpzioni : public CPaginaBase
{
    DECLARE_DYNAMIC(CPaginaOpzioni)
public:
    CPaginaOpzioni(UINT idModello, const char* titolo, std::vector<CampoOpzione> campi, int larghezza = 380,
                   int altezza = 215);
    ~CPaginaOpzioni() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    BOOL OnKillActive() override;
    // The defaults of "Predefinito" into the fields and controls; nothing is written.
    virtual void ImpostaPredefiniti();
    void ImpostaModificato();

    // The text or integer a field holds (as the profile stores it, "." in decimals).
    const CString& Valore(int id) const;
    int ValoreIntero(int id) const;
    void ImpostaValore(int id, const CString& valore);
    void ImpostaValore(int id, int valore);
    const std::vector<CampoOpzione>& Campi() const { return m_campi; }

    // The sheet's active document (only the background page uses it).
    void* m_pDocumento = nullptr;

protected:
    // After the keys were read, before the controls show them.
    virtual void DopoLettura() {}
    // Before the keys are written; false refuses the values and keeps the page (a message said why).
    virtual bool PrimaDiScrivere() { return true; }
    virtual void DopoScrittura() {}
    // Enabling and showing of controls by the held values.
    virtual void Regole() {}
    virtual void Cambiato(int /*id*/) {}
    // Every scroll notice of a slider field, dragging included, with its code.
    virtual void CursoreMosso(int /*id*/, UINT /*codice*/) {}
    // The icon of a note (the program's resource; none when missing). The page destroys it.
    virtual HICON IconaNota(UINT idIcona);
    // Controls that are no field of the table (buttons...).
    virtual void AggiungiControlliPropri(ModelloDialogo& /*m*/) {}
    virtual bool Pulsante(int /*id*/) { return false; }
    // What a page draws beside its swatches.
    virtual void DisegnaPagina(CDC& /*dc*/) {}

    // Where the layout left room for a page's own control (dialog units): a Posto entry, a group
    // box, or beside a path field its chooser button; under the fields when none.
    CRect Posto(int id) const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    // The titles of the group boxes 1031, 1033, 1034, 1338, 1339 and 1342 in COLORE_TITOLI_GRUPPO.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    void LeggiProfilo();
    void ScriviProfilo();
    void MostraValori();   // fields to controls, without marking the page modified
    void LeggiControlli(); // controls to fields
    const CampoOpzione* Campo(int id) const;
    int Indice(int id) const;
    void Abilita(int id, bool abilita);
    void Mostra(int id, bool mostra);
    bool Riempiendo() const { return m_riempiendo; }

    void AggiungiRigaOpzione(ModelloDialogo& m, const CampoOpzione& c, int x, int y, int colonna);
    std::vector<std::pair<int, CRect>> m_posti;
    std::vector<HICON> m_iconeNote;

    std::vector<CampoOpzione> m_campi;
    std::vector<CString> m_valori; // one per field
    ModelloDialogo m_copiaModello;
    std::vector<std::unique_ptr<CComboBox>> m_comboDisegnati;
    int m_yLibero = 0; // the first row under the fields, for a page's own buttons
    bool m_riempiendo = false;
};

constexpr COLORREF COLORE_TITOLI_GRUPPO = 0xC04000;
bool TitoloGruppoColorato(int id);

// The names of the sixteen standard colours, by index.
const char* NomeColore16(int indice);

// Decimal texts: "." from the profile to the user's separator and back.
CString DecimaleInMostra(const CString& testo);
CString DecimaleInProfilo(const CString& testo);
// The leading integer of a text (0 when there is none), as atoi reads it.
int InteroIniziale(const CString& testo);
// Whether a decimal text, in the user's form, is one number and nothing else.
bool DecimaleValido(const CString& testoMostrato, double* valore);
