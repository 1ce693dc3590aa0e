/*
 * Runs a toolbar whose first four items are replaced by combo boxes for colour, style, thickness
 * and layer. Create reserves a separator for each box, makes the boxes and then places them. When
 * a list closes, the handlers give the keyboard focus back to the active view, and the layer one
 * first refreshes the document's views.
 */
#include "ui/barre/BarraProprieta.h"

#include "app/bars/VistaAttiva.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"

BEGIN_MESSAGE_MAP(CBarraProprieta, CBarraStrumenti)
    ON_CBN_CLOSEUP(ID_COMBO_COLORE, OnChiusuraAttributo)
    ON_CBN_CLOSEUP(ID_COMBO_STILE, OnChiusuraAttributo)
    ON_CBN_CLOSEUP(ID_COMBO_SPESSORE, OnChiusuraAttributo)
    ON_CBN_CLOSEUP(ID_COMBO_LIVELLO, OnChiusuraLivelli)
END_MESSAGE_MAP()

CBarraProprieta::CBarraProprieta()
{
    // The layer combo is handed the other three, so they must live as long as it does.
    m_comboLivelli.applicaAlDocumento = true;
    m_comboLivelli.aggiornaListe = true;
    m_comboLivelli.ImpostaListeAttributi(&m_comboColore, &m_comboStile, &m_comboSpessore);
}

CBarraProprieta::~CBarraProprieta()
{
    // The combos' windows go before the objects that receive their messages.
    for (CWnd* c : {static_cast<CWnd*>(&m_comboColore), static_cast<CWnd*>(&m_comboStile),
                    static_cast<CWnd*>(&m_comboSpessore), static_cast<CWnd*>(&m_comboLivelli)})
        if (c->m_hWnd) c->DestroyWindow();
}

BOOL CBarraProprieta::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!CToolBar::Create(pParentWnd, dwStyle, nID)) return FALSE;
    if (!CaricaBarra(IDR_BARRA_PROPRIETA)) return FALSE;
    // The loops below address items 0 to 3 by index.
    if (GetCount() < 4) return FALSE;

    // The order must match kPosti, which supplies id, width and drop height by the same index.
    CComboBox* combo[4] = {&m_comboColore, &m_comboStile, &m_comboSpessore, &m_comboLivelli};
    for (int i = 0; i < 4; ++i) {
        const PostoCombo& posto = kPosti[i];
        SetButtonInfo(i, static_cast<UINT>(posto.id), TBBS_SEPARATOR, posto.larghezza);
        CRect r;
        GetItemRect(i, &r);
        // For a drop-down combo the creation height includes the opened list.
        r.bottom = r.top + posto.discesa;
        if (!combo[i]->Create(kStileCombo, r, this, static_cast<UINT>(posto.id))) return FALSE;
    }
    // Placed once every separator has its width: each rebuild of the bar moves the rooms.
    for (int i = 0; i < 4; ++i)
        if (!OspitaControllo(i, combo[i])) return FALSE;
    return TRUE;
}

void CBarraProprieta::OnChiusuraAttributo()
{
    if (CView* v = VistaAttivaPrincipale()) v->SetFocus();
}

void CBarraProprieta::OnChiusuraLivelli()
{
    CView* v = VistaAttivaPrincipale();
    if (!v) return;
    // A null sender makes the update reach the active view too.
    if (CDocument* d = v->GetDocument()) d->UpdateAllViews(nullptr);
    v->SetFocus();
}
