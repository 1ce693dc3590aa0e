// Controls on a tool bar's wide separators.
#include <algorithm>

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/ui/CToolBar.h"

namespace {

// Keeps a control on its separator's room: the room is laid out by the bar, the control follows.
class SeguiSpazio : public QObject
{
public:
    SeguiSpazio(QWidget* spazio, QWidget* controllo) : QObject(spazio), m_spazio(spazio), m_controllo(controllo)
    {
        spazio->installEventFilter(this);
        Allinea();
    }

    void Allinea()
    {
        if (!m_spazio || !m_controllo) return;
        QWidget* genitore = m_controllo->parentWidget();
        QPoint origine = m_spazio->pos();
        if (genitore && genitore != m_spazio->parentWidget())
            origine = genitore->mapFromGlobal(m_spazio->mapToGlobal(QPoint(0, 0)));
        m_controllo->setGeometry(origine.x(), origine.y(), m_spazio->width(), m_spazio->height());
        m_controllo->raise();
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show: Allinea(); break;
        default: break;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    QPointer<QWidget> m_spazio;
    QPointer<QWidget> m_controllo;
};

} // namespace

BOOL CToolBar::OspitaControllo(int nIndex, CWnd* pControllo)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_pulsanti.size() || !pControllo || !pControllo->m_hWnd) return FALSE;
    const Pulsante& p = m_pulsanti[static_cast<size_t>(nIndex)];
    if (!(p.stile & TBBS_SEPARATOR) || !p.spazio) return FALSE;
    if (pControllo->GetParent() != this) return FALSE;
    auto gia = std::find_if(m_ospiti.begin(), m_ospiti.end(), [&](const auto& o) { return o.first == nIndex; });
    if (gia != m_ospiti.end())
        gia->second = pControllo->m_hWnd;
    else
        m_ospiti.emplace_back(nIndex, pControllo->m_hWnd);
    AllineaOspiti();
    return TRUE;
}

void CToolBar::AllineaOspiti()
{
    // Windows destroyed meanwhile are forgotten.
    m_ospiti.erase(std::remove_if(m_ospiti.begin(), m_ospiti.end(), [](const auto& o) { return !::IsWindow(o.second); }),
                   m_ospiti.end());
    for (const auto& [indice, finestra] : m_ospiti) {
        if (static_cast<size_t>(indice) >= m_pulsanti.size()) continue;
        QWidget* spazio = m_pulsanti[static_cast<size_t>(indice)].spazio;
        CWnd* controllo = CWnd::FromHandle(finestra);
        QWidget* w = controllo ? controllo->Widget() : nullptr;
        if (!spazio || !w) continue;
        // One follower per room; a rebuilt bar has new rooms.
        for (QObject* figlio : spazio->children())
            if (auto* s = dynamic_cast<SeguiSpazio*>(figlio)) delete s;
        new SeguiSpazio(spazio, w);
    }
}
