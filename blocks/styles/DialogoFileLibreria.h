// The dialog that manages a style library: a folder of files of one extension, one style a
// file named after the style. Editing and drawing an entry are the caller's callbacks.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "ui/DialogoBase.h"

class CDC;
class CListBox;

constexpr UINT IDD_GESTIONE_LIBRERIE = 488;
constexpr int IDC_LIB_NOME = 1271, IDC_LIB_LISTA = 1268, IDC_LIB_AGGIUNGI = 1165, IDC_LIB_COPIA = 1166,
              IDC_LIB_ELIMINA = 1167, IDC_LIB_RINOMINA = 1168, IDC_LIB_PROPRIETA = 1169,
              IDC_LIB_CAMPIONE = 1049, IDC_LIB_CARTELLA = 1189, IDC_LIB_SFOGLIA = 1270;
constexpr UINT IDS_SCEGLI_CARTELLA_STILI = 62744, IDS_STILI_CAMPITURE = 62745, IDS_NON_AGGIUNGO = 62746,
               IDS_NON_COPIO = 62747, IDS_NON_CANCELLO = 62748, IDS_CONFERMA_ELIMINA = 62749,
               IDS_NON_RINOMINO = 62750, IDS_NON_PROPRIETA = 62751, IDS_STILI_QUOTE = 61688;

// The entry of a library that is its template for new entries, never listed.
constexpr const char* NOME_MODELLO_LIBRERIA = "[blank]";

// ---- the rules, apart from the window ----

// An entry name that names a file inside the library folder: not empty, no separators, no
// drive colon, no wildcards, not "." or "..".
bool NomeVoceLibreriaValido(const char* nome);
// The entry's file: folder, separator, name, point, extension.
CString PercorsoVoceLibreria(const char* cartella, const char* nome, const char* estensione);
// The entry names of the folder, sorted as the list shows them, the template left out.
std::vector<CString> ElencaVociLibreria(const char* cartella, const char* estensione);
// The name a copy of the item gets when none is typed: "base (n)", n above the item's own number
// and above every later item of the same base; raised further while the name is already listed.
CString NomeCopiaNumerato(const std::vector<CString>& voci, int selezionato);
// The buttons a typed name enables: a new name (not empty, not listed ignoring case) may be added,
// and with a selection copied to or renamed to.
struct PulsantiLibreria
{
    bool aggiungi = false;
    bool copia = false;
    bool rinomina = false;
};
PulsantiLibreria PulsantiPerNome(const CString& digitato, const std::vector<CString>& voci, bool selezione);

ModelloDialogo ModelloGestioneLibrerie();

class CDialogoGestioneLibrerie : public CDialogoBase
{
public:
    using FunzioneModifica = std::function<bool(const CString& nome)>;
    using FunzioneCampione = std::function<void(const CString& nome, CDC* pDC, const CRect& rettangolo)>;

    explicit CDialogoGestioneLibrerie(CWnd* pParent = nullptr);
    ~CDialogoGestioneLibrerie() override;

    // Set by the caller before DoModal; m_strNomeCorrente is read back after it.
    CString m_strFileModello;
    CString m_strNomeCorrente;
    CString m_strTitolo;
    CString m_strEstensione = "*";
    CString m_strTipo = "Campiture";
    CString m_strCartellaPredefinita;
    FunzioneModifica m_pModifica;
    FunzioneCampione m_pCampione;

    // The folder shown, without its trailing separator.
    const CString& Cartella() const { return m_strCartella; }
    // Makes the folder current, fills the list again and keeps the choice in the profile.
    void CambiaCartella(const CString& cartella);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void RiempiLista();
    void ImpostaPulsanti();
    void Seleziona(int indice);
    void DisegnaCampione();
    std::vector<CString> Voci() const;
    CString TestoVoce(int indice) const;
    CString Percorso(const char* nome) const;
    bool ModelloLeggibile(bool avvisa) const;
    void Abilita(int id, BOOL si);

    afx_msg void OnSelezione();
    afx_msg void OnCambioNome();
    afx_msg void OnAggiungi();
    afx_msg void OnCopia();
    afx_msg void OnElimina();
    afx_msg void OnRinomina();
    afx_msg void OnProprieta();
    afx_msg void OnSfoglia();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CListBox* m_pLista = nullptr;
    CString m_strCartella;
};
