// The gallery: square thumbnails of a folder's files in a grid of columns, scrolled by rows.
// A click picks a file, a double click picks it and closes with OK.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/DialogoBase.h"
#include "ui/filedialogs/FunzioneAnteprima.h"
#include "ui/filedialogs/GeometriaGalleria.h"

constexpr UINT IDD_GALLERIA = 131, IDR_GALLERIA = 132;
constexpr int IDC_GALLERIA_ELENCO = 1006, IDC_GALLERIA_SCORRIMENTO = 1007;
constexpr UINT ID_GALLERIA_PIU = 32772, ID_GALLERIA_MENO = 32773, ID_GALLERIA_PAGINA_SU = 33312,
               ID_GALLERIA_PAGINA_GIU = 33313, ID_GALLERIA_RIGA_SU = 33314, ID_GALLERIA_RIGA_GIU = 33315;
constexpr UINT IDS_GALLERIA_VUOTA = 61654;

// The gallery's window (template 131), built in code.
ModelloDialogo ModelloGalleria();

class CGalleria : public CDialogoBase
{
    DECLARE_DYNAMIC(CGalleria)
public:
    explicit CGalleria(CWnd* pParent = nullptr);
    ~CGalleria() override;

    // The buffer holds the folder on entry and the chosen name on return (empty: none).
    bool Esegui(const CString& titolo, CString& buffer, int minimo, int massimo, int& colonne,
                FunzioneAnteprima anteprima, bool& scelto);
    void Impagina();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The names to show, in order; none: the files matching the buffer as a pattern.
    std::vector<CString> m_aNomi;
    // The screen it lays out on; read from the system when the window opens unless set.
    MetricheGalleria m_metriche;
    bool m_bMetricheImpostate = false;

    // State, readable by tests.
    const ImpaginazioneGalleria& Impaginazione() const { return m_impaginazione; }
    const CScorrimentoGalleria& Scorrimento() const { return m_scorrimento; }
    int Colonne() const { return m_nColonne; }
    int Conteggio() const { return static_cast<int>(m_nomi.size()); }
    int Selezionato() const { return m_nSelezionato; }
    // The cell at a client point, -1 for none (first pixel row or column, beyond the grid, empty).
    int CellaNelPunto(CPoint punto) const;
    // The text shown under a selected thumbnail.
    CString NomeMostrato() const { return m_strNomeMostrato; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void Scorri(int nuovaPosizione);
    void AggiornaBarra();
    void DisegnaCella(CDC& dc, int indice, const CRect& cella);
    void LiberaCache();
    int LarghezzaTesto(const CString& testo);

    CString m_strTitolo;
    CString* m_pBuffer = nullptr;
    CString m_strCartella;
    bool* m_pScelto = nullptr;
    FunzioneAnteprima m_pAnteprima = nullptr;
    int m_nMinimo = 2;
    int m_nMassimo = 16;
    int m_nColonne = 4;
    int m_nSelezionato = -1;
    int m_nLarghezzaMedia = 6;
    CString m_strNomeMostrato;
    std::vector<CString> m_nomi;
    ImpaginazioneGalleria m_impaginazione;
    CScorrimentoGalleria m_scorrimento;
    CFont m_font;
    CListBox m_Elenco;
    CScrollBar m_Barra;
    std::vector<std::unique_ptr<CDC>> m_dcCache;
    std::vector<std::unique_ptr<CBitmap>> m_bmpCache;
    std::vector<CBitmap*> m_bmpPrima;
};
