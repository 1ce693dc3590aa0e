// The folder editor and its dependants window.
#pragma once

#include <vector>

#include "paramset/windows/CartellePercorsi.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CDialog.h"

class Parametri;

constexpr UINT IDD_FORM_PERCORSI = 30106;
constexpr UINT IDD_FORM_DIPENDENZE = 30107;
constexpr int ID_PERCORSOCORRENTE = 1600, ID_CAMBIAPERCORSO = 1601, ID_LISTAPERCORSI = 1602, ID_OKBUTTON = 1603,
              ID_DEFAULTBUTTON = 1604, ID_DEPENDBUTTON = 1605, ID_CANCELBUTTON = 1606, ID_FRAME1_PERCORSI = 1607,
              ID_PICTURE1 = 1610, ID_LABEL1_PERCORSI = 1613, ID_LABEL2_PERCORSI = 1614, ID_LABEL3_PERCORSI = 1615;
constexpr int ID_LABEL1_DIPENDENZE = 1700, ID_LIST1_DIPENDENZE = 1701, ID_OK_DIPENDENZE = 1702, ID_ALL_DIPENDENZE = 1703,
              ID_CLEAR_DIPENDENZE = 1704, ID_INV_DIPENDENZE = 1705, ID_CANCEL_DIPENDENZE = 1706;

struct RigaPercorso
{
    CString nome, predefinito, valore;
    CString espanso; // the default as the loader expanded it over the whole folder table
    StatoCartella stato = StatoCartella::Manca;
    bool cambiata = false; // shown bold: changed and not yet applied
};

// The shell's folder browser from a start folder; empty when cancelled.
CString ScegliCartella(const CString& inizio, const CString& titolo, CWnd* proprietario);

class FormDipendenze : public CDialog
{
public:
    // voci: text and grid row of each dependant, shown sorted by text, all checked.
    FormDipendenze(Parametri& parametri, const CString& macro, std::vector<std::pair<CString, int>> voci, CWnd* pParent);
    bool risultato = false;
    std::vector<int> RigheScelte() const { return m_scelte; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void SelezionaTutto(int valore); // 1 check, 0 clear, -1 invert
    void OnTutto() { SelezionaTutto(1); }
    void OnAzzera() { SelezionaTutto(0); }
    void OnInverti() { SelezionaTutto(-1); }
    DECLARE_MESSAGE_MAP()

private:
    Parametri& m_parametri;
    CString m_macro;
    std::vector<std::pair<CString, int>> m_voci;
    std::vector<int> m_scelte;
};

// The legend's swatches Picture1(0), (1), (2).
constexpr COLORREF kColoriCampioni[3] = {RGB(192, 0, 192), RGB(0, 128, 0), RGB(192, 0, 0)};

class FormPercorsi : public CDialog
{
public:
    FormPercorsi(Parametri& parametri, const CString& filtro, CWnd* pParent = nullptr);
    bool Applicato() const { return m_applicato; }
    const std::vector<RigaPercorso>& Righe() const { return m_righe; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnApplica();
    void OnTestoPercorso();
    void OnDefault();
    void OnDipendenze();
    void OnCambiaPercorso();
    void OnSelezione(NMHDR* nm, LRESULT* risultato);
    void OnDoppioClic(NMHDR* nm, LRESULT* risultato);
    void OnColonna(NMHDR* nm, LRESULT* risultato);
    void OnDisegnoLista(NMHDR* nm, LRESULT* risultato);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void CaricaListaPercorsi();
    void MostraRiga(int riga);
    void AggiornaPercorsoCorrenteSelezionato();
    void NuovoPercorso();
    void CambiaValore(int riga, const CString& valore);
    int RigaScelta() const;

    Parametri& m_parametri;
    CString m_filtro;
    bool m_applicato = false;
    int m_colonnaOrdine = -1;
    int m_ordine = 8; // 8 descending, 7 ascending
    std::vector<RigaPercorso> m_righe;
    CFont m_fontLista, m_fontGrassetto; // the value cell is bold while changed
    CBrush m_campioni[3] = {CBrush(kColoriCampioni[0]), CBrush(kColoriCampioni[1]), CBrush(kColoriCampioni[2])};
};
