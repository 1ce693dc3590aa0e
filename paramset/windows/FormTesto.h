// The text editor: finds texts by their Italian wording or their translation, writes a corrected
// translation into every row with that Italian text and mails the corrected rows.
#pragma once

#include <vector>

#include "paramset/DatabaseTesti.h"
#include "paramset/windows/CercaTesti.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ControlliComuni.h"

class Parametri;

constexpr UINT IDD_FORM_TESTO = 30102;
// The backgrounds of the Italian text box and of the translation box; the list takes the one searched.
constexpr COLORREF kColoreItaliano = RGB(192, 255, 255), kColoreTraduzione = RGB(192, 255, 192);
constexpr int ID_LABEL2 = 1200, ID_CERCA1 = 1201, ID_TESTO1 = 1202, ID_MAIL = 1203, ID_LABEL1 = 1204,
              ID_CERCA2 = 1205, ID_TESTO2 = 1206, ID_AGGIORNA = 1207, ID_LIST1 = 1208;

class FormTesto : public CDialog
{
public:
    explicit FormTesto(Parametri& parametri, CWnd* pParent = nullptr);
    // True once a correction was written.
    bool Cambiato() const { return m_cambiato; }
    // The date stamped on a correction: "YYYYMMDD" of the clock's today.
    static CString DataOggi();

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCerca1();
    void OnCerca2();
    void OnSelezione();
    void OnCambioTesto1();
    void OnCambioTesto2();
    void OnFuocoTesto1();
    void OnFuocoTesto2();
    void OnAggiorna();
    void OnMail();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Cerca(int idTesto, const CString& colonna);
    void MostraVoci();
    void AbilitaAggiorna(bool abilita);
    Parametri& m_parametri;
    bool m_cambiato = false;
    CDatabaseTesti m_db;
    CString m_colonnaLingua;
    std::vector<VoceTesto> m_voci;
    CBrush m_fondoItaliano{kColoreItaliano};
    CBrush m_fondoTraduzione{kColoreTraduzione};
    int m_coloreLista = 0; // the box whose colour the list has, 0: its own
    CBitmap m_immagini[4]; // Cerca1, Cerca2, Mail, Aggiorna
    CToolTipCtrl m_suggerimenti;

public:
    const CToolTipCtrl& Suggerimenti() const { return m_suggerimenti; }
    // The list entry a pointer at this height (list client coordinates) shows: the nearest one
    // below the last; -1 for an empty list.
    int VoceSotto(int y) const;
};
