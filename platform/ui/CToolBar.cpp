#include "platform/ui/CToolBar.h"
#include "platform/ui/TestiPulsanti.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/resources/Risorse.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/detail/Cornici.h"
#include "platform/gdi/detail/BitmapQt.h"

using namespace ui;

namespace {

// The buttons' pictures side by side, and the same at twice the size for dense screens (null
// when the resource has none).
struct StrisceToolBar
{
    QImage normale, doppia;
};
QImage& Striscia(void* p) { return static_cast<StrisceToolBar*>(p)->normale; }
QImage& StrisciaDoppia(void* p) { return static_cast<StrisceToolBar*>(p)->doppia; }

// Light grey is the transparent colour of tool bar pictures.
QImage StrisciaTrasparente(QImage img)
{
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb trasparente = qRgb(192, 192, 192);
    for (int y = 0; y < img.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((riga[x] & 0xFFFFFFu) == (trasparente & 0xFFFFFFu)) riga[x] = 0;
    }
    return img;
}

// A tool bar button's state as a command's interface.
class CCmdUIToolBar : public CCmdUI
{
public:
    CToolBar* barra = nullptr;
    void Enable(BOOL bOn) override
    {
        UINT s = barra->GetButtonStyle(static_cast<int>(m_nIndex));
        s = bOn ? (s & ~TBBS_DISABLED) : (s | TBBS_DISABLED);
        // A disabled button is never shown pressed.
        if (!bOn) s &= ~TBBS_PRESSED;
        barra->SetButtonStyle(static_cast<int>(m_nIndex), s);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        UINT s = barra->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) s |= TBBS_CHECKED;
        if (nCheck == 2) s |= TBBS_INDETERMINATE;
        barra->SetButtonStyle(static_cast<int>(m_nIndex), s | TBBS_CHECKBOX);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR) override {}
};

} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() : m_immagini(new StrisceToolBar) {}

CToolBar::~CToolBar() { delete static_cast<StrisceToolBar*>(m_immagini); }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    auto* f = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (!pParentWnd) return FALSE;
    RegistraClassiCornici();
    m_dwStyle = dwStyle & CBRS_ALL_FLAGS;
    if (!CWnd::CreateEx(0, kClasseBarraStrumenti, "", WS_CHILD | (dwStyle & WS_VISIBLE), 0, 0, 0, 0, pParentWnd->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr))
        return FALSE;
    if (auto* tb = qobject_cast<QToolBar*>(Widget())) {
        tb->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
        m_gruppo = new QActionGroup(tb);
        m_gruppo->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    }
    if (f) Aggancia(f);
    return TRUE;
}

void CToolBar::Aggancia(CFrameWnd* pFrame) { CControlBar::Aggancia(pFrame); }

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const ModelloToolbar* t = RisorseProgramma().TrovaToolbar(nIDResource);
    if (!t) return FALSE;
    // Sizes, buttons and pictures change together: the bar is rebuilt once, at the end.
    BOOL caricata = FALSE;
    {
        const bool rinviava = m_rinviaRicostruzione;
        m_rinviaRicostruzione = true;
        if (t->larghezza > 0 && t->altezza > 0)
            SetSizes(CSize(t->larghezza + 7, t->altezza + 7), CSize(t->larghezza, t->altezza));
        caricata = SetButtons(t->pulsanti.data(), static_cast<int>(t->pulsanti.size())) && LoadBitmap(nIDResource);
        m_rinviaRicostruzione = rinviava;
    }
    Ricostruisci();
    return caricata;
}

int CToolBar::ContaPulsanti(UINT nIDResource)
{
    const ModelloToolbar* t = RisorseProgramma().TrovaToolbar(nIDResource);
    if (!t || t->pulsanti.size() > kMassimoPulsanti) return 0;
    const ImmagineRisorsa* r = RisorseProgramma().TrovaImmagine(TipoImmagine::Bitmap, nIDResource);
    QImage img;
    return r && LeggiImmagineRisorsa(*r, img) ? static_cast<int>(t->pulsanti.size()) : 0;
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    if (IS_INTRESOURCE(lpszResourceName)) return LoadToolBar(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
    const ModelloToolbar* t = RisorseProgramma().TrovaToolbar(lpszResourceName);
    return t && t->id.PerNumero() ? LoadToolBar(t->id.numero) : FALSE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    const ImmagineRisorsa* r = RisorseProgramma().TrovaImmagine(TipoImmagine::Bitmap, nIDResource);
    QImage img;
    if (!r || !LeggiImmagineRisorsa(*r, img)) return FALSE;
    Striscia(m_immagini) = StrisciaTrasparente(img);
    QImage doppia;
    // Only a picture of exactly twice the size stands for the same buttons.
    StrisciaDoppia(m_immagini) = LeggiImmagineRisorsa2x(*r, doppia) && doppia.size() == img.size() * 2
                                     ? StrisciaTrasparente(doppia)
                                     : QImage();
    Ricostruisci();
    return TRUE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    const QImage img = ImmagineDaBitmap(hbmImageWell);
    if (img.isNull()) return FALSE;
    Striscia(m_immagini) = img.convertToFormat(QImage::Format_ARGB32);
    StrisciaDoppia(m_immagini) = QImage();
    Ricostruisci();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // Sizes from a resource or the program: kept within what a bar can show.
    m_sizeImage = CSize(std::clamp<int>(sizeImage.cx, 1, 256), std::clamp<int>(sizeImage.cy, 1, 256));
    m_sizeButton = CSize(std::clamp<int>(sizeButton.cx, 1, 300), std::clamp<int>(sizeButton.cy, 1, 300));
    if (auto* tb = qobject_cast<QToolBar*>(Widget())) tb->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    Ricostruisci();
}

void CToolBar::SetHeight(int cyHeight)
{
    if (QWidget* w = Widget()) w->setMinimumHeight(std::clamp(cyHeight, 0, 300));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0 || nIDCount > static_cast<int>(kMassimoPulsanti)) return FALSE;
    m_pulsanti.clear();
    int immagine = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Pulsante p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        if (lpIDArray && p.id == ID_SEPARATOR) {
            p.stile = TBBS_SEPARATOR;
            p.immagine = 6;
        } else {
            p.stile = TBBS_BUTTON;
            p.immagine = immagine++;
        }
        m_pulsanti.push_back(p);
    }
    Ricostruisci();
    return TRUE;
}

void CToolBar::Ricostruisci()
{
    auto* tb = qobject_cast<QToolBar*>(Widget());
    if (!tb || m_rinviaRicostruzione) return;
    for (Pulsante& p : m_pulsanti) {
        p.azione = nullptr;
        p.spazio = nullptr;
    }
    tb->clear();
    for (size_t i = 0; i < m_pulsanti.size(); ++i) {
        Pulsante& p = m_pulsanti[i];
        if (p.stile & TBBS_SEPARATOR) {
            if (p.immagine > 8) {
                // A wide separator keeps room for the control the program puts there.
                auto* spazio = new QWidget;
                spazio->setFixedSize(p.immagine, m_sizeButton.cy);
                p.azione = tb->addWidget(spazio);
                p.spazio = spazio;
            } else {
                p.azione = tb->addSeparator();
            }
            continue;
        }
        p.azione = tb->addAction(QString());
        const int indice = static_cast<int>(i);
        QObject::connect(p.azione, &QAction::triggered, p.azione, [this, indice] { Cliccato(indice); });
        AggiornaAzione(p);
    }
    AllineaOspiti();
}

void CToolBar::AggiornaAzione(Pulsante& p)
{
    if (!p.azione || (p.stile & TBBS_SEPARATOR)) return;
    QAction* a = p.azione;
    const QImage& s = Striscia(m_immagini);
    if (!s.isNull() && p.immagine >= 0 && (p.immagine + 1) * m_sizeImage.cx <= s.width()) {
        QIcon icona(QPixmap::fromImage(s.copy(p.immagine * m_sizeImage.cx, 0, m_sizeImage.cx,
                                              std::min<int>(m_sizeImage.cy, s.height()))));
        // Screens with a device pixel ratio above 1 take the double-size picture.
        const QImage& d = StrisciaDoppia(m_immagini);
        if (!d.isNull() && (p.immagine + 1) * 2 * m_sizeImage.cx <= d.width()) {
            QPixmap doppia = QPixmap::fromImage(d.copy(p.immagine * 2 * m_sizeImage.cx, 0, 2 * m_sizeImage.cx,
                                                       std::min<int>(2 * m_sizeImage.cy, d.height())));
            doppia.setDevicePixelRatio(2.0);
            icona.addPixmap(doppia);
        }
        a->setIcon(icona);
    }
    a->setText(InQString(p.testo));
    CString suggerimento;
    if (CString prompt, tip; TestiPulsanti() && TestiPulsanti()(p.id, prompt, tip)) {
        a->setToolTip(InQString(tip));
        a->setStatusTip(InQString(prompt));
    } else if (suggerimento.LoadString(p.id)) {
        // The string of the command: "prompt\ntool tip".
        const int a_capo = suggerimento.Find('\n');
        a->setToolTip(InQString(a_capo >= 0 ? suggerimento.Mid(a_capo + 1) : suggerimento));
        a->setStatusTip(InQString(a_capo >= 0 ? suggerimento.Left(a_capo) : suggerimento));
    }
    a->setCheckable((p.stile & TBBS_CHECKBOX) != 0);
    {
        QSignalBlocker blocco(a);
        a->setChecked((p.stile & TBBS_CHECKED) != 0);
    }
    a->setEnabled(!(p.stile & TBBS_DISABLED));
    a->setVisible(!(p.stile & TBBS_HIDDEN));
}

void CToolBar::Cliccato(int indice)
{
    if (indice < 0 || static_cast<size_t>(indice) >= m_pulsanti.size()) return;
    Pulsante& p = m_pulsanti[static_cast<size_t>(indice)];
    if (p.stile & TBBS_DISABLED) return;
    if (p.stile & TBBS_CHECKBOX) {
        if ((p.stile & TBBS_GROUP) == TBBS_GROUP) {
            // A group button checks itself and unchecks the others of its run.
            for (Pulsante& q : m_pulsanti)
                if ((q.stile & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) q.stile &= ~TBBS_CHECKED;
            p.stile |= TBBS_CHECKED;
        } else {
            p.stile ^= TBBS_CHECKED;
        }
        for (Pulsante& q : m_pulsanti) AggiornaAzione(q);
    }
    CWnd* destinatario = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
    if (destinatario) destinatario->SendMessage(WM_COMMAND, MAKEWPARAM(p.id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CToolBar::CliccaPulsante(UINT nID)
{
    const int i = CommandToIndex(nID);
    if (i < 0 || (m_pulsanti[static_cast<size_t>(i)].stile & TBBS_DISABLED)) return FALSE;
    Cliccato(i);
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_pulsanti.size(); ++i)
        if (m_pulsanti[i].id == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_pulsanti.size() ? m_pulsanti[static_cast<size_t>(nIndex)].id : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    auto* tb = qobject_cast<QToolBar*>(Widget());
    if (!tb || nIndex < 0 || static_cast<size_t>(nIndex) >= m_pulsanti.size()) return;
    const Pulsante& p = m_pulsanti[static_cast<size_t>(nIndex)];
    if (!p.azione) return;
    tb->adjustSize();
    QWidget* w = p.spazio ? p.spazio : tb->widgetForAction(p.azione);
    QRect r = w ? w->geometry() : tb->actionGeometry(p.azione);
    if (!r.isValid() && p.spazio) {
        // Not laid out yet: its place counted from the buttons before it.
        int x = 0;
        for (int i = 0; i < nIndex; ++i) {
            const Pulsante& q = m_pulsanti[static_cast<size_t>(i)];
            x += (q.stile & TBBS_SEPARATOR) ? std::max(q.immagine, 6) : m_sizeButton.cx;
        }
        r = QRect(x, 0, p.immagine, m_sizeButton.cy);
    }
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_pulsanti.size() ? m_pulsanti[static_cast<size_t>(nIndex)].stile : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_pulsanti.size()) return;
    Pulsante& p = m_pulsanti[static_cast<size_t>(nIndex)];
    if (p.stile == nStyle) return;
    const bool eraSeparatore = (p.stile & TBBS_SEPARATOR) != 0;
    p.stile = nStyle;
    if (eraSeparatore != ((nStyle & TBBS_SEPARATOR) != 0))
        Ricostruisci();
    else
        AggiornaAzione(p);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = nIndex >= 0 && static_cast<size_t>(nIndex) < m_pulsanti.size() ? m_pulsanti[static_cast<size_t>(nIndex)].immagine : 0;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_pulsanti.size()) return;
    Pulsante& p = m_pulsanti[static_cast<size_t>(nIndex)];
    p.id = nID;
    p.stile = nStyle;
    p.immagine = (nStyle & TBBS_SEPARATOR) ? std::clamp(iImage, 0, 2000) : iImage;
    Ricostruisci();
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_pulsanti.size()) return FALSE;
    m_pulsanti[static_cast<size_t>(nIndex)].testo = lpszText ? lpszText : "";
    AggiornaAzione(m_pulsanti[static_cast<size_t>(nIndex)]);
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_pulsanti.size() ? m_pulsanti[static_cast<size_t>(nIndex)].testo : CString();
}

BOOL CToolBar::IsButtonEnabled(UINT nID) const
{
    const int i = CommandToIndex(nID);
    if (i < 0) return FALSE;
    const Pulsante& p = m_pulsanti[static_cast<size_t>(i)];
    return p.azione && p.azione->isEnabled() && !(p.stile & TBBS_DISABLED);
}

BOOL CToolBar::IsButtonChecked(UINT nID) const
{
    const int i = CommandToIndex(nID);
    if (i < 0) return FALSE;
    const Pulsante& p = m_pulsanti[static_cast<size_t>(i)];
    return p.azione && p.azione->isChecked() && (p.stile & TBBS_CHECKED);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    AggiornaPulsanti(pTarget, bDisableIfNoHndler);
}

void CToolBar::AggiornaPulsanti(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUIToolBar stato;
    stato.barra = this;
    for (size_t i = 0; i < m_pulsanti.size(); ++i) {
        if (m_pulsanti[i].stile & TBBS_SEPARATOR) continue;
        stato.m_nID = m_pulsanti[i].id;
        stato.m_nIndex = static_cast<UINT>(i);
        stato.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return CControlBar::CalcFixedLayout(bStretch, bHorz); }
