// The classes of the basic controls: Edit, Button, Static, ComboBox, ListBox, ScrollBar.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "platform/core/detail/QtTesto.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/ControlliComuni.h"
#include "platform/ui/detail/Controlli.h"
#include "platform/ui/detail/Pittura.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/Icone.h"

namespace ui {
namespace {

LRESULT CopiaTesto(const CString& t, char* buffer, size_t max = static_cast<size_t>(-1))
{
    if (!buffer) return -1;
    const size_t n = std::min(max, static_cast<size_t>(t.GetLength()));
    std::memcpy(buffer, t.GetString(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

const char* Testo(LPARAM l) { return l ? reinterpret_cast<const char*>(l) : ""; }

// Case-insensitive comparison of the list controls (sorting and searching).
int Confronta(const CString& a, const CString& b) { return a.CompareNoCase(b); }

bool IniziaCon(const CString& voce, const CString& prefisso)
{
    return voce.GetLength() >= prefisso.GetLength() && voce.Left(prefisso.GetLength()).CompareNoCase(prefisso) == 0;
}

// Win32 searches start after the given index and wrap round.
template <class Voce>
int Cerca(int n, int dopo, const CString& cercato, bool esatto, Voce voce)
{
    if (n <= 0) return -1;
    const int inizio = (dopo < 0 || dopo >= n) ? 0 : dopo + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (inizio + k) % n;
        const CString v = voce(i);
        if (esatto ? Confronta(v, cercato) == 0 : IniziaCon(v, cercato)) return i;
    }
    return -1;
}

CString SenzaPrefissi(const CString& t)
{
    CString r;
    for (int i = 0; i < t.GetLength(); ++i) {
        if (t[i] == '&') {
            if (i + 1 < t.GetLength() && t[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += t[i];
    }
    return r;
}

// Fixed owner-drawn items are measured once, when the control is made.
int MisuraFissa(HWND h, UINT tipo, int predefinita)
{
    MEASUREITEMSTRUCT mi{tipo, static_cast<UINT>(h->id), 0, 0, static_cast<UINT>(predefinita), 0};
    if (Valida(h->genitore)) ::SendMessage(h->genitore, WM_MEASUREITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&mi));
    return mi.itemHeight > 0 && mi.itemHeight < 0x8000 ? static_cast<int>(mi.itemHeight) : predefinita;
}

// ---------------- Edit ----------------

struct StatoEdit
{
    UINT limite = 30000;
    bool modificato = false;
};

// What the user may type: the text limit and ES_NUMBER. Text set by the program is not limited,
// as WM_SETTEXT is not.
class ValidatoreEdit : public QValidator
{
public:
    ValidatoreEdit(HWND h, QLineEdit* e) : QValidator(e), m_h(h), m_e(e) {}

    State validate(QString& testo, int&) const override
    {
        if (!Valida(m_h)) return Acceptable;
        if ((m_h->stile & ES_NUMBER))
            for (QChar c : testo)
                if (!c.isDigit()) return Invalid;
        const qsizetype limite = static_cast<qsizetype>(Dati<StatoEdit>(m_h).limite);
        if (testo.size() > limite && testo.size() > m_e->text().size()) return Invalid;
        return Acceptable;
    }

private:
    HWND m_h;
    QLineEdit* m_e;
};

class ClasseEdit : public ClasseFinestra
{
public:
    static QLineEdit* Linea(HWND h) { return qobject_cast<QLineEdit*>(WidgetDi(h)); }
    static QPlainTextEdit* Area(HWND h) { return qobject_cast<QPlainTextEdit*>(WidgetDi(h)); }

    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoEdit>(h);
        if (cs.style & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(genitore);
            e->setTabChangesFocus(true);
            e->setReadOnly(cs.style & ES_READONLY);
            e->setLineWrapMode((cs.style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            QObject::connect(e, &QPlainTextEdit::textChanged, [h] { Cambiato(h); });
            AggiungiAlias(e->viewport(), h);
            return e;
        }
        auto* e = new QLineEdit(genitore);
        e->setReadOnly(cs.style & ES_READONLY);
        if (cs.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        e->setValidator(new ValidatoreEdit(h, e));
        e->setAlignment((cs.style & ES_RIGHT) ? Qt::AlignRight : (cs.style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
        e->setFrame((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE));
        QObject::connect(e, &QLineEdit::textEdited, [h, e](const QString& t) {
            if (!Valida(h)) return;
            if (h->stile & (ES_UPPERCASE | ES_LOWERCASE)) {
                const QString c = (h->stile & ES_UPPERCASE) ? t.toUpper() : t.toLower();
                if (c != t) {
                    const int pos = e->cursorPosition();
                    e->setText(c);
                    e->setCursorPosition(pos);
                }
            }
        });
        QObject::connect(e, &QLineEdit::textChanged, [h] { Cambiato(h); });
        return e;
    }

    CWnd* CreaOggetto() override { return new CEdit; }

    static void Cambiato(HWND h)
    {
        if (!Valida(h)) return;
        if (!Silenzioso(h)) Dati<StatoEdit>(h).modificato = true;
        // Win32 tells the parent of every change, by the user or by WM_SETTEXT.
        if (Valida(h->genitore) && !h->distruzione)
            ::SendMessage(h->genitore, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(h->id), static_cast<WORD>(EN_CHANGE)),
                          reinterpret_cast<LPARAM>(h));
    }

    void ImpostaTesto(HWND h, const CString& testo) override
    {
        if (auto* e = Linea(h)) {
            e->setText(InQString(testo));
        } else if (auto* a = Area(h)) {
            CString t(testo);
            t.Replace("\r\n", "\n");
            a->setPlainText(InQString(t));
        }
    }

    CString LeggiTesto(HWND h) override
    {
        if (auto* e = Linea(h)) return DaQString(e->text());
        if (auto* a = Area(h)) {
            CString t = DaQString(a->toPlainText());
            t.Replace("\n", "\r\n");
            return t;
        }
        return CString();
    }

    UINT CodiceDialogo(HWND h) override
    {
        UINT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (h->stile & ES_MULTILINE) c |= DLGC_WANTALLKEYS;
        return c;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        StatoEdit& s = Dati<StatoEdit>(h);
        QLineEdit* e = Linea(h);
        QPlainTextEdit* a = Area(h);
        switch (message) {
        case WM_SETTEXT: {
            // Text set by the program is not cut to the limit, as in Win32.
            const CString t(Testo(lParam));
            h->testo = t;
            ImpostaTesto(h, t);
            s.modificato = false;
            return TRUE;
        }
        case WM_SETFOCUS:
            NotificaComando(h, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS: NotificaComando(h, EN_KILLFOCUS); return 0;
        case EM_LIMITTEXT:
            s.limite = wParam == 0 ? 0x7FFFFFFE : static_cast<UINT>(wParam);
            return 0;
        case EM_GETLIMITTEXT: return s.limite;
        case EM_SETREADONLY:
            if (e) e->setReadOnly(wParam != 0);
            if (a) a->setReadOnly(wParam != 0);
            h->stile = wParam ? (h->stile | ES_READONLY) : (h->stile & ~ES_READONLY);
            return TRUE;
        case EM_SETPASSWORDCHAR:
            if (e) e->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
            return 0;
        case EM_GETMODIFY: return s.modificato ? TRUE : FALSE;
        case EM_SETMODIFY: s.modificato = wParam != 0; return 0;
        case EM_GETSEL: {
            int inizio = 0, fine = 0;
            if (e) {
                inizio = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                fine = e->hasSelectedText() ? e->selectionEnd() : inizio;
            } else if (a) {
                inizio = a->textCursor().selectionStart();
                fine = a->textCursor().selectionEnd();
            }
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(inizio);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(fine);
            return MAKELONG(static_cast<WORD>(inizio), static_cast<WORD>(fine));
        }
        case EM_SETSEL: {
            const int n = LeggiTesto(h).GetLength();
            int inizio = static_cast<int>(static_cast<INT_PTR>(wParam));
            int fine = static_cast<int>(lParam);
            if (inizio < 0) {
                if (e) e->deselect();
                return 0;
            }
            if (fine < 0 || fine > n) fine = n;
            inizio = std::min(inizio, n);
            if (e) e->setSelection(inizio, fine - inizio);
            if (a) {
                QTextCursor c = a->textCursor();
                c.setPosition(inizio);
                c.setPosition(fine, QTextCursor::KeepAnchor);
                a->setTextCursor(c);
            }
            return 0;
        }
        case EM_REPLACESEL:
            if (e) e->insert(InQString(Testo(lParam)));
            if (a) a->insertPlainText(InQString(Testo(lParam)));
            return 0;
        case EM_GETLINECOUNT: return a ? a->document()->blockCount() : 1;
        case EM_GETLINE: {
            // The buffer's first word holds its size; the line is not terminated.
            char* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer) return 0;
            WORD max = 0;
            std::memcpy(&max, buffer, sizeof(max));
            CString riga = e ? LeggiTesto(h) : CString();
            if (a) {
                const QTextBlock b = a->document()->findBlockByNumber(static_cast<int>(wParam));
                if (!b.isValid()) return 0;
                riga = DaQString(b.text());
            }
            const size_t n = std::min<size_t>(max, static_cast<size_t>(riga.GetLength()));
            std::memcpy(buffer, riga.GetString(), n);
            return static_cast<LRESULT>(n);
        }
        case EM_CANUNDO: return e ? e->isUndoAvailable() : a ? a->document()->isUndoAvailable() : FALSE;
        case EM_UNDO:
        case WM_UNDO:
            if (e) e->undo();
            if (a) a->undo();
            return TRUE;
        case WM_CUT: if (e) e->cut(); if (a) a->cut(); return 0;
        case WM_COPY: if (e) e->copy(); if (a) a->copy(); return 0;
        case WM_PASTE: if (e) e->paste(); if (a) a->paste(); return 0;
        case WM_CLEAR: if (e) e->del(); if (a) a->textCursor().removeSelectedText(); return 0;
        case WM_STYLECHANGED: {
            const auto* ss = reinterpret_cast<const STYLESTRUCT*>(lParam);
            if (e) e->setReadOnly(ss->styleNew & ES_READONLY);
            if (a) a->setReadOnly(ss->styleNew & ES_READONLY);
            return 0;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Button ----------------

struct StatoPulsante
{
    int check = BST_UNCHECKED;
    bool premuto = false;
    HANDLE immagine = nullptr;
    HANDLE icona = nullptr;
};

UINT TipoPulsante(HWND h) { return h->stile & BS_TYPEMASK; }
bool Radio(HWND h)
{
    const UINT t = TipoPulsante(h);
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
bool Casella(HWND h)
{
    const UINT t = TipoPulsante(h);
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

// A check box or radio button of style BS_MULTILINE: its text wrapped at words to its width, again
// at every change of size (the window's own text stays whole).
template <class Base>
class PulsanteMultilinea : public Base
{
public:
    explicit PulsanteMultilinea(QWidget* genitore) : Base(genitore) {}

    void ImpostaTestoIntero(const QString& testo)
    {
        m_testo = testo;
        Avvolgi();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        Avvolgi();
    }

private:
    void Avvolgi()
    {
        const QStyle::PixelMetric indicatore =
            std::is_same_v<Base, QRadioButton> ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth;
        const QStyle::PixelMetric spazio =
            std::is_same_v<Base, QRadioButton> ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing;
        const int larghezza = this->width() - this->style()->pixelMetric(indicatore, nullptr, this) -
                              this->style()->pixelMetric(spazio, nullptr, this) - 4;
        const QFontMetrics fm(this->font());
        QString uscita, riga;
        for (const QString& parola : m_testo.split(' ', Qt::SkipEmptyParts)) {
            const QString prova = riga.isEmpty() ? parola : riga + ' ' + parola;
            if (!riga.isEmpty() && larghezza > 0 && fm.horizontalAdvance(QString(prova).remove('&')) > larghezza) {
                uscita += riga + '\n';
                riga = parola;
            } else {
                riga = prova;
            }
        }
        uscita += riga;
        if (uscita != this->text()) Base::setText(uscita);
    }

    QString m_testo;
};

class ClassePulsante : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoPulsante>(h);
        const UINT tipo = static_cast<UINT>(cs.style) & BS_TYPEMASK;
        QAbstractButton* b = nullptr;
        if (tipo == BS_GROUPBOX) {
            auto* g = new QGroupBox(genitore);
            // A frame behind its sibling controls, not their parent.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->lower();
            return g;
        }
        const bool apparePulsante = (cs.style & BS_PUSHLIKE) != 0;
        const bool multilinea = (cs.style & BS_MULTILINE) != 0;
        if ((tipo == BS_CHECKBOX || tipo == BS_AUTOCHECKBOX || tipo == BS_3STATE || tipo == BS_AUTO3STATE) && !apparePulsante) {
            auto* c = multilinea ? new PulsanteMultilinea<QCheckBox>(genitore) : new QCheckBox(genitore);
            c->setTristate(tipo == BS_3STATE || tipo == BS_AUTO3STATE);
            b = c;
        } else if ((tipo == BS_RADIOBUTTON || tipo == BS_AUTORADIOBUTTON) && !apparePulsante) {
            b = multilinea ? new PulsanteMultilinea<QRadioButton>(genitore) : new QRadioButton(genitore);
        } else if (tipo == BS_OWNERDRAW) {
            b = static_cast<QAbstractButton*>(CreaPulsanteDisegnato(h, genitore));
        } else {
            auto* p = new QPushButton(genitore);
            p->setDefault(tipo == BS_DEFPUSHBUTTON);
            p->setAutoDefault(false);
            p->setFlat(cs.style & BS_FLAT);
            if (apparePulsante) p->setCheckable(true);
            b = p;
        }
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, [h] { Clic(h); });
        return b;
    }

    CWnd* CreaOggetto() override { return new CButton; }

    // A picture button (BS_ICON, BS_BITMAP) shows its picture alone once it has one; its text
    // stays the window's text.
    static bool SoloImmagine(HWND h)
    {
        if (!(h->stile & (BS_ICON | BS_BITMAP))) return false;
        const StatoPulsante& s = Dati<StatoPulsante>(h);
        return (h->stile & BS_ICON) ? s.icona != nullptr : s.immagine != nullptr;
    }

    void ImpostaTesto(HWND h, const CString& testo) override
    {
        QWidget* w = WidgetDi(h);
        if (SoloImmagine(h)) {
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->setText(QString());
                return;
            }
        }
        if (auto* c = dynamic_cast<PulsanteMultilinea<QCheckBox>*>(w)) c->ImpostaTestoIntero(InQString(testo));
        else if (auto* r = dynamic_cast<PulsanteMultilinea<QRadioButton>*>(w)) r->ImpostaTestoIntero(InQString(testo));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(InQString(testo));
        if (auto* g = qobject_cast<QGroupBox*>(WidgetDi(h))) g->setTitle(InQString(SenzaPrefissi(testo)));
    }

    static void Mostra(HWND h)
    {
        auto* b = qobject_cast<QAbstractButton*>(WidgetDi(h));
        if (!b) return;
        Silenzia s(h);
        const int c = Dati<StatoPulsante>(h).check;
        if (auto* cb = qobject_cast<QCheckBox*>(b))
            cb->setCheckState(c == BST_CHECKED ? Qt::Checked : c == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (b->isCheckable())
            b->setChecked(c == BST_CHECKED);
    }

    // A click by the user or by BM_CLICK: the automatic kinds change state, then the parent hears.
    static void Clic(HWND h)
    {
        if (!Valida(h) || Silenzioso(h)) return;
        StatoPulsante& s = Dati<StatoPulsante>(h);
        switch (TipoPulsante(h)) {
        case BS_AUTOCHECKBOX: s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        case BS_AUTO3STATE: s.check = (s.check + 1) % 3; break;
        case BS_AUTORADIOBUTTON: {
            s.check = BST_CHECKED;
            // The other automatic radio buttons of its group go off.
            if (Valida(h->genitore)) {
                CWnd* genitore = CWnd::FromHandle(h->genitore);
                CWnd* questo = CWnd::FromHandle(h);
                for (CWnd* w = genitore->GetNextDlgGroupItem(questo); w && w != questo; w = genitore->GetNextDlgGroupItem(w)) {
                    if (NomeClasse(w->m_hWnd).CompareNoCase("Button") == 0 && TipoPulsante(w->m_hWnd) == BS_AUTORADIOBUTTON &&
                        Dati<StatoPulsante>(w->m_hWnd).check != BST_UNCHECKED) {
                        Dati<StatoPulsante>(w->m_hWnd).check = BST_UNCHECKED;
                        Mostra(w->m_hWnd);
                    }
                }
            }
            break;
        }
        default: break;
        }
        Mostra(h);
        NotificaComando(h, BN_CLICKED);
    }

    UINT CodiceDialogo(HWND h) override
    {
        const UINT t = TipoPulsante(h);
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (Radio(h)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (Casella(h)) return DLGC_BUTTON;
        return DLGC_BUTTON | (t == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        StatoPulsante& s = Dati<StatoPulsante>(h);
        switch (message) {
        case BM_GETCHECK: return (Radio(h) || Casella(h) || (h->stile & BS_PUSHLIKE)) ? s.check : BST_UNCHECKED;
        case BM_SETCHECK:
            s.check = static_cast<int>(wParam) == BST_INDETERMINATE && (TipoPulsante(h) == BS_3STATE || TipoPulsante(h) == BS_AUTO3STATE)
                          ? BST_INDETERMINATE
                          : (wParam ? BST_CHECKED : BST_UNCHECKED);
            Mostra(h);
            return 0;
        case BM_GETSTATE: return s.check | (s.premuto ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
        case BM_SETSTATE:
            s.premuto = wParam != 0;
            if (auto* b = qobject_cast<QAbstractButton*>(WidgetDi(h))) b->setDown(s.premuto);
            return 0;
        case BM_SETSTYLE: {
            h->stile = (h->stile & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
            if (auto* p = qobject_cast<QPushButton*>(WidgetDi(h))) p->setDefault(TipoPulsante(h) == BS_DEFPUSHBUTTON);
            return 0;
        }
        case BM_CLICK:
            if (IsWindowEnabled(h)) Clic(h);
            return 0;
        case BM_SETIMAGE: {
            HANDLE& dove = wParam == IMAGE_ICON ? s.icona : s.immagine;
            HANDLE prima = dove;
            dove = reinterpret_cast<HANDLE>(lParam);
            MostraImmagine(h, dove, static_cast<UINT>(wParam));
            if (h->stile & (BS_ICON | BS_BITMAP)) ImpostaTesto(h, h->testo);
            return reinterpret_cast<LRESULT>(prima);
        }
        case BM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? s.icona : s.immagine);
        case WM_SETFOCUS: if (h->stile & BS_NOTIFY) NotificaComando(h, BN_SETFOCUS); return 0;
        case WM_KILLFOCUS: if (h->stile & BS_NOTIFY) NotificaComando(h, BN_KILLFOCUS); return 0;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- Static ----------------

struct StatoStatico
{
    HANDLE icona = nullptr;
    HANDLE immagine = nullptr;
    bool immaginePropria = false; // loaded from the text at creation: freed with the control
};

class ClasseStatico : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoStatico>(h);
        auto* l = new QLabel(genitore);
        const DWORD tipo = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
        Qt::Alignment a = tipo == SS_CENTER ? Qt::AlignHCenter : tipo == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        a |= (cs.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        l->setAlignment(a);
        l->setWordWrap(tipo == SS_LEFT || tipo == SS_CENTER || tipo == SS_RIGHT);
        if (tipo == SS_BLACKFRAME || tipo == SS_GRAYFRAME || tipo == SS_WHITEFRAME || tipo == SS_ETCHEDFRAME)
            l->setFrameStyle(QFrame::Box | QFrame::Sunken);
        else if (tipo == SS_ETCHEDHORZ)
            l->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        else if (tipo == SS_ETCHEDVERT)
            l->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        if ((cs.style & SS_SUNKEN) || (cs.dwExStyle & WS_EX_STATICEDGE)) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    }

    CWnd* CreaOggetto() override { return new CStatic; }

    void ImpostaTesto(HWND h, const CString& testo) override
    {
        auto* l = qobject_cast<QLabel*>(WidgetDi(h));
        const DWORD tipo = h->stile & SS_TYPEMASK;
        if (!l || tipo == SS_ICON || tipo == SS_BITMAP) return;
        l->setText(InQString((h->stile & SS_NOPREFIX) ? testo : SenzaPrefissi(testo)));
    }

    UINT CodiceDialogo(HWND) override { return DLGC_STATIC; }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        StatoStatico& s = Dati<StatoStatico>(h);
        switch (message) {
        case WM_LBUTTONDOWN:
            if (h->stile & SS_NOTIFY) NotificaComando(h, STN_CLICKED);
            SegnaPredefinito(h, message);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (h->stile & SS_NOTIFY) NotificaComando(h, STN_DBLCLK);
            SegnaPredefinito(h, message);
            return 0;
        case STM_SETICON: {
            HANDLE prima = s.icona;
            s.icona = reinterpret_cast<HANDLE>(wParam);
            MostraImmagine(h, s.icona, IMAGE_ICON);
            return reinterpret_cast<LRESULT>(prima);
        }
        case STM_GETICON: return reinterpret_cast<LRESULT>(s.icona);
        case WM_CREATE:
            // A picture static's text names its bitmap resource ("#130" or a name).
            if ((h->stile & SS_TYPEMASK) == SS_BITMAP && !h->testo.IsEmpty()) {
                s.immagine = ::LoadImage(nullptr, h->testo, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
                s.immaginePropria = s.immagine != nullptr;
                MostraImmagine(h, s.immagine, IMAGE_BITMAP);
            }
            return 0;
        case WM_NCDESTROY:
            if (s.immaginePropria && s.immagine) ::DeleteObject(static_cast<HBITMAP>(s.immagine));
            s.immagine = nullptr;
            s.immaginePropria = false;
            return ClasseFinestra::Procedura(h, message, wParam, lParam);
        case STM_SETIMAGE: {
            HANDLE& dove = wParam == IMAGE_ICON ? s.icona : s.immagine;
            // The replaced picture goes back to the caller, who frees it.
            if (wParam != IMAGE_ICON) s.immaginePropria = false;
            HANDLE prima = dove;
            dove = reinterpret_cast<HANDLE>(lParam);
            MostraImmagine(h, dove, static_cast<UINT>(wParam));
            return reinterpret_cast<LRESULT>(prima);
        }
        case STM_GETIMAGE: return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? s.icona : s.immagine);
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- ComboBox ----------------

constexpr int kRuoloDatiControlli = Qt::UserRole;
constexpr int kRuoloAltezza = Qt::UserRole + 1;

struct StatoCombo
{
    bool aperto = false;
    bool chiusuraInAttesa = false;
    int altezzaVoce = 16;
};

class ComboQt : public QComboBox
{
public:
    ComboQt(HWND h, QWidget* genitore) : QComboBox(genitore), m_h(h) {}

    void showPopup() override
    {
        if (!Valida(m_h)) return;
        NotificaComando(m_h, CBN_DROPDOWN);
        Dati<StatoCombo>(m_h).aperto = true;
        QComboBox::showPopup();
    }

protected:
    // The closed box of an owner-drawn list combo shows the selected item as its owner draws it.
    void paintEvent(QPaintEvent* e) override
    {
        if (!Valida(m_h) || isEditable() || !(m_h->stile & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ||
            !DipingiCampoCombo(m_h, this))
            QComboBox::paintEvent(e);
    }

public:
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (!Valida(m_h)) return;
        StatoCombo& s = Dati<StatoCombo>(m_h);
        if (!s.aperto) return;
        s.aperto = false;
        s.chiusuraInAttesa = true;
        HWND h = m_h;
        // A choice made in the list arrives right after; without one the list was cancelled.
        QTimer::singleShot(0, [h, numero = h->numero] {
            if (!Valida(h, numero) || !Dati<StatoCombo>(h).chiusuraInAttesa) return;
            Dati<StatoCombo>(h).chiusuraInAttesa = false;
            NotificaComando(h, CBN_SELENDCANCEL);
            NotificaComando(h, CBN_CLOSEUP);
        });
    }

private:
    HWND m_h;
};

QComboBox* Combo(HWND h) { return qobject_cast<QComboBox*>(WidgetDi(h)); }

class ClasseCombo : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        Dati<StatoCombo>(h);
        auto* c = new ComboQt(h, genitore);
        const DWORD tipo = static_cast<DWORD>(cs.style) & 0x3;
        c->setEditable(tipo == CBS_SIMPLE || tipo == CBS_DROPDOWN);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(30);
        if (c->lineEdit()) {
            AggiungiAlias(c->lineEdit(), h);
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, [h] { NotificaComando(h, CBN_EDITCHANGE); });
        }
        QObject::connect(c, qOverload<int>(&QComboBox::activated), [h](int i) { SceltaUtente(h, i); });
        if (cs.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ImpostaDisegnoVoci(h, c);
        if (cs.style & CBS_OWNERDRAWFIXED) Dati<StatoCombo>(h).altezzaVoce = MisuraFissa(h, ODT_COMBOBOX, 16);
        return c;
    }

    CWnd* CreaOggetto() override { return new CComboBox; }

    void ImpostaTesto(HWND h, const CString& testo) override
    {
        QComboBox* c = Combo(h);
        if (c && c->isEditable()) c->setEditText(InQString(testo));
    }

    CString LeggiTesto(HWND h) override
    {
        QComboBox* c = Combo(h);
        if (!c) return CString();
        if (c->isEditable()) return DaQString(c->currentText());
        return c->currentIndex() >= 0 ? DaQString(c->itemText(c->currentIndex())) : CString();
    }

    UINT CodiceDialogo(HWND h) override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }

    static int Inserisci(HWND h, int indice, const CString& testo)
    {
        QComboBox* c = Combo(h);
        const int n = c->count();
        if (indice < 0 || indice > n) {
            indice = n;
            if (h->stile & CBS_SORT) {
                int lo = 0, hi = n;
                while (lo < hi) {
                    const int m = (lo + hi) / 2;
                    if (Confronta(DaQString(c->itemText(m)), testo) <= 0) lo = m + 1; else hi = m;
                }
                indice = lo;
            }
        }
        Silenzia s(h);
        c->insertItem(indice, InQString(testo), QVariant(static_cast<qulonglong>(0)));
        if (c->currentIndex() >= 0 && n == 0) c->setCurrentIndex(-1);
        if (h->stile & CBS_OWNERDRAWVARIABLE) {
            MEASUREITEMSTRUCT mi{ODT_COMBOBOX, static_cast<UINT>(h->id), static_cast<UINT>(indice), 0,
                                 static_cast<UINT>(Dati<StatoCombo>(h).altezzaVoce), 0};
            if (Valida(h->genitore)) ::SendMessage(h->genitore, WM_MEASUREITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&mi));
            c->setItemData(indice, QVariant(static_cast<int>(mi.itemHeight)), kRuoloAltezza);
        }
        return indice;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QComboBox* c = Combo(h);
        if (!c) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        const int n = c->count();
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto valido = [&](int k) { return k >= 0 && k < n; };
        switch (message) {
        case CB_ADDSTRING: return Inserisci(h, -1, Testo(lParam));
        case CB_INSERTSTRING: return i > n ? CB_ERR : Inserisci(h, i < 0 ? n : i, Testo(lParam));
        case CB_DELETESTRING: {
            if (!valido(i)) return CB_ERR;
            Silenzia s(h);
            c->removeItem(i);
            return c->count();
        }
        case CB_RESETCONTENT: {
            Silenzia s(h);
            c->clear();
            return CB_OKAY;
        }
        case CB_GETCOUNT: return n;
        case CB_GETCURSEL: return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
        case CB_SETCURSEL: {
            Silenzia s(h);
            c->setCurrentIndex(valido(i) ? i : -1);
            if (!valido(i) && c->isEditable()) c->setEditText(QString());
            return valido(i) ? i : CB_ERR;
        }
        case CB_GETLBTEXT: return valido(i) ? CopiaTesto(DaQString(c->itemText(i)), reinterpret_cast<char*>(lParam)) : CB_ERR;
        case CB_GETLBTEXTLEN: return valido(i) ? DaQString(c->itemText(i)).GetLength() : CB_ERR;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            const int k = Cerca(n, i, Testo(lParam), message == CB_FINDSTRINGEXACT,
                                [c](int j) { return DaQString(c->itemText(j)); });
            if (message == CB_SELECTSTRING && k >= 0) {
                Silenzia s(h);
                c->setCurrentIndex(k);
            }
            return k < 0 ? CB_ERR : k;
        }
        case CB_GETITEMDATA: return valido(i) ? static_cast<LRESULT>(c->itemData(i, kRuoloDatiControlli).toULongLong()) : CB_ERR;
        case CB_SETITEMDATA:
            if (!valido(i)) return CB_ERR;
            c->setItemData(i, QVariant(static_cast<qulonglong>(static_cast<ULONG_PTR>(lParam))), kRuoloDatiControlli);
            return CB_OKAY;
        case CB_GETDROPPEDSTATE: return Dati<StatoCombo>(h).aperto ? TRUE : FALSE;
        case CB_SHOWDROPDOWN:
            if (wParam && c->isVisible()) c->showPopup();
            else if (!wParam) c->hidePopup();
            return TRUE;
        case CB_LIMITTEXT:
            if (c->lineEdit()) c->lineEdit()->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, 32767)) : 32767);
            return TRUE;
        case CB_SETEDITSEL:
            if (c->lineEdit()) c->lineEdit()->setSelection(LOWORD(lParam), HIWORD(lParam) - LOWORD(lParam));
            return TRUE;
        case CB_GETEDITSEL: return 0;
        case CB_SETITEMHEIGHT:
            if (i < 0 || !(h->stile & CBS_OWNERDRAWVARIABLE)) Dati<StatoCombo>(h).altezzaVoce = static_cast<int>(lParam);
            else if (valido(i)) c->setItemData(i, QVariant(static_cast<int>(lParam)), kRuoloAltezza);
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            if (valido(i) && (h->stile & CBS_OWNERDRAWVARIABLE)) return c->itemData(i, kRuoloAltezza).toInt();
            return Dati<StatoCombo>(h).altezzaVoce;
        case CB_SETDROPPEDWIDTH:
            c->view()->setMinimumWidth(static_cast<int>(wParam));
            return static_cast<LRESULT>(wParam);
        case WM_SETFOCUS: NotificaComando(h, CBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotificaComando(h, CBN_KILLFOCUS); return 0;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- ListBox ----------------

QListWidget* Lista(HWND h) { return qobject_cast<QListWidget*>(WidgetDi(h)); }

class ClasseLista : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        auto* l = new QListWidget(genitore);
        if (cs.style & LBS_NOSEL)
            l->setSelectionMode(QAbstractItemView::NoSelection);
        else if (cs.style & LBS_EXTENDEDSEL)
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (cs.style & LBS_MULTIPLESEL)
            l->setSelectionMode(QAbstractItemView::MultiSelection);
        else
            l->setSelectionMode(QAbstractItemView::SingleSelection);
        AggiungiAlias(l->viewport(), h);
        if (cs.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) ImpostaDisegnoVoci(h, l);
        if (cs.style & LBS_OWNERDRAWFIXED) l->setProperty("altezzaVoce", MisuraFissa(h, ODT_LISTBOX, l->fontMetrics().height() + 2));
        QObject::connect(l, &QListWidget::itemSelectionChanged, [h] {
            if (Valida(h) && (h->stile & LBS_NOTIFY)) NotificaComando(h, LBN_SELCHANGE);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [h] {
            if (Valida(h) && (h->stile & LBS_NOTIFY)) NotificaComando(h, LBN_DBLCLK);
        });
        return l;
    }

    CWnd* CreaOggetto() override { return new CListBox; }
    UINT CodiceDialogo(HWND) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    static bool Multipla(HWND h) { return (h->stile & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    static int Inserisci(HWND h, int indice, const CString& testo)
    {
        QListWidget* l = Lista(h);
        const int n = l->count();
        if (indice < 0 || indice > n) {
            indice = n;
            if (h->stile & LBS_SORT) {
                int lo = 0, hi = n;
                while (lo < hi) {
                    const int m = (lo + hi) / 2;
                    if (Confronta(DaQString(l->item(m)->text()), testo) <= 0) lo = m + 1; else hi = m;
                }
                indice = lo;
            }
        }
        Silenzia s(h);
        auto* voce = new QListWidgetItem(InQString(testo));
        voce->setData(kRuoloDatiControlli, QVariant(static_cast<qulonglong>(0)));
        l->insertItem(indice, voce);
        if (h->stile & LBS_OWNERDRAWVARIABLE) {
            MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(h->id), static_cast<UINT>(indice), 0,
                                 static_cast<UINT>(l->fontMetrics().height() + 2), 0};
            if (Valida(h->genitore)) ::SendMessage(h->genitore, WM_MEASUREITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&mi));
            voce->setData(kRuoloAltezza, QVariant(static_cast<int>(mi.itemHeight)));
        }
        return indice;
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QListWidget* l = Lista(h);
        if (!l) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        const int n = l->count();
        const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto valido = [&](int k) { return k >= 0 && k < n; };
        switch (message) {
        case LB_ADDSTRING: return Inserisci(h, -1, Testo(lParam));
        case LB_INSERTSTRING: return i > n ? LB_ERR : Inserisci(h, i < 0 ? n : i, Testo(lParam));
        case LB_DELETESTRING: {
            if (!valido(i)) return LB_ERR;
            Silenzia s(h);
            delete l->takeItem(i);
            return l->count();
        }
        case LB_RESETCONTENT: {
            Silenzia s(h);
            l->clear();
            return 0;
        }
        case LB_GETCOUNT: return n;
        case LB_GETCURSEL:
            if (Multipla(h)) return l->currentRow();
            return l->selectedItems().isEmpty() ? LB_ERR : l->row(l->selectedItems().front());
        case LB_SETCURSEL: {
            if (Multipla(h)) return LB_ERR;
            Silenzia s(h);
            l->clearSelection();
            if (valido(i)) {
                l->setCurrentRow(i);
                l->item(i)->setSelected(true);
            }
            return valido(i) ? i : LB_ERR;
        }
        case LB_GETSEL: {
            const int k = i;
            return valido(k) ? (l->item(k)->isSelected() ? 1 : 0) : LB_ERR;
        }
        case LB_SETSEL: {
            if (!Multipla(h)) return LB_ERR;
            Silenzia s(h);
            const int k = static_cast<int>(lParam);
            if (k == -1) {
                for (int j = 0; j < n; ++j) l->item(j)->setSelected(wParam != 0);
            } else if (valido(k)) {
                l->item(k)->setSelected(wParam != 0);
            } else {
                return LB_ERR;
            }
            return 0;
        }
        case LB_GETSELCOUNT: return Multipla(h) ? static_cast<int>(l->selectedItems().size()) : LB_ERR;
        case LB_GETSELITEMS: {
            auto* dove = reinterpret_cast<int*>(lParam);
            if (!dove) return LB_ERR;
            int k = 0;
            for (int j = 0; j < n && k < i; ++j)
                if (l->item(j)->isSelected()) dove[k++] = j;
            return k;
        }
        case LB_GETTEXT: return valido(i) ? CopiaTesto(DaQString(l->item(i)->text()), reinterpret_cast<char*>(lParam)) : LB_ERR;
        case LB_GETTEXTLEN: return valido(i) ? DaQString(l->item(i)->text()).GetLength() : LB_ERR;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            const int k = Cerca(n, i, Testo(lParam), message == LB_FINDSTRINGEXACT,
                                [l](int j) { return DaQString(l->item(j)->text()); });
            if (message == LB_SELECTSTRING && k >= 0 && !Multipla(h)) {
                Silenzia s(h);
                l->clearSelection();
                l->setCurrentRow(k);
                l->item(k)->setSelected(true);
            }
            return k < 0 ? LB_ERR : k;
        }
        case LB_GETITEMDATA: return valido(i) ? static_cast<LRESULT>(l->item(i)->data(kRuoloDatiControlli).toULongLong()) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valido(i)) return LB_ERR;
            l->item(i)->setData(kRuoloDatiControlli, QVariant(static_cast<qulonglong>(static_cast<ULONG_PTR>(lParam))));
            return 0;
        case LB_GETTOPINDEX: {
            QListWidgetItem* t = l->itemAt(0, 0);
            return t ? l->row(t) : 0;
        }
        case LB_SETTOPINDEX:
            if (!valido(i)) return LB_ERR;
            l->scrollToItem(l->item(i), QAbstractItemView::PositionAtTop);
            return 0;
        case LB_SETITEMHEIGHT:
            if ((h->stile & LBS_OWNERDRAWVARIABLE) && valido(i))
                l->item(i)->setData(kRuoloAltezza, QVariant(static_cast<int>(lParam)));
            else
                l->setProperty("altezzaVoce", static_cast<int>(lParam));
            return 0;
        case LB_GETITEMHEIGHT:
            if ((h->stile & LBS_OWNERDRAWVARIABLE) && valido(i)) return l->item(i)->data(kRuoloAltezza).toInt();
            return l->property("altezzaVoce").isValid() ? l->property("altezzaVoce").toInt() : l->fontMetrics().height() + 2;
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

// ---------------- ScrollBar ----------------

class ClasseBarra : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        auto* b = new QScrollBar((cs.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, genitore);
        b->setRange(0, 100);
        QObject::connect(b, &QAbstractSlider::actionTriggered, [h, b](int azione) {
            UINT codice = SB_ENDSCROLL;
            switch (azione) {
            case QAbstractSlider::SliderSingleStepAdd: codice = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: codice = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: codice = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: codice = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: codice = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: codice = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: codice = SB_THUMBTRACK; break;
            default: return;
            }
            NotificaScorrimento(h, codice, b->sliderPosition());
        });
        QObject::connect(b, &QAbstractSlider::sliderReleased, [h, b] {
            NotificaScorrimento(h, SB_THUMBPOSITION, b->value());
            NotificaScorrimento(h, SB_ENDSCROLL, 0);
        });
        return b;
    }

    CWnd* CreaOggetto() override { return new CScrollBar; }

    static void NotificaScorrimento(HWND h, UINT codice, int pos)
    {
        if (!Valida(h) || Silenzioso(h) || !Valida(h->genitore)) return;
        ::SendMessage(h->genitore, (h->stile & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                      MAKEWPARAM(static_cast<WORD>(codice), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(h));
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* b = qobject_cast<QScrollBar*>(WidgetDi(h));
        if (!b) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        Silenzia s(h);
        switch (message) {
        case SBM_SETPOS: {
            const int prima = b->value();
            b->setValue(static_cast<int>(static_cast<INT_PTR>(wParam)));
            return prima;
        }
        case SBM_GETPOS: return b->value();
        case SBM_SETRANGE: b->setRange(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam)); return 0;
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = b->minimum();
            if (lParam) *reinterpret_cast<int*>(lParam) = b->maximum();
            return 0;
        case SBM_SETSCROLLINFO: {
            const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!si) return 0;
            if (si->fMask & SIF_PAGE) b->setPageStep(static_cast<int>(si->nPage));
            // Win32 ranges include the page: the last position is nMax - nPage + 1.
            if (si->fMask & SIF_RANGE)
                b->setRange(si->nMin, std::max(si->nMin, si->nMax - std::max(static_cast<int>(b->pageStep()) - 1, 0)));
            if (si->fMask & SIF_POS) b->setValue(si->nPos);
            return b->value();
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!si) return FALSE;
            if (si->fMask & SIF_RANGE) {
                si->nMin = b->minimum();
                si->nMax = b->maximum() + std::max(b->pageStep() - 1, 0);
            }
            if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(b->pageStep());
            if (si->fMask & SIF_POS) si->nPos = b->value();
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->sliderPosition();
            return TRUE;
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

} // namespace

void SceltaUtente(HWND h, int indice)
{
    QComboBox* c = Combo(h);
    if (!c || !Valida(h)) return;
    {
        Silenzia s(h);
        if (indice != c->currentIndex()) c->setCurrentIndex(indice);
    }
    NotificaComando(h, CBN_SELCHANGE);
    StatoCombo& st = Dati<StatoCombo>(h);
    if (st.chiusuraInAttesa || st.aperto) {
        st.chiusuraInAttesa = false;
        st.aperto = false;
        NotificaComando(h, CBN_SELENDOK);
        NotificaComando(h, CBN_CLOSEUP);
    }
}

void AperturaUtente(HWND h)
{
    if (!Combo(h) || (h->stile & 0x3) == CBS_SIMPLE) return;
    NotificaComando(h, CBN_DROPDOWN);
    if (Valida(h)) Dati<StatoCombo>(h).aperto = true;
}

void ClicPulsante(HWND h) { ClassePulsante::Clic(h); }

void DisegnaVoce(HWND h, UINT tipo, int indice, UINT stato, HDC dc, const RECT& rc)
{
    if (!Valida(h) || !Valida(h->genitore)) return;
    ULONG_PTR dati = 0;
    if (QComboBox* c = Combo(h); c && indice >= 0 && indice < c->count())
        dati = static_cast<ULONG_PTR>(c->itemData(indice, kRuoloDatiControlli).toULongLong());
    if (QListWidget* l = Lista(h); l && indice >= 0 && indice < l->count())
        dati = static_cast<ULONG_PTR>(l->item(indice)->data(kRuoloDatiControlli).toULongLong());
    DRAWITEMSTRUCT dis{tipo, static_cast<UINT>(h->id), static_cast<UINT>(indice), ODA_DRAWENTIRE, stato, h, dc, rc, dati};
    ::SendMessage(h->genitore, WM_DRAWITEM, static_cast<WPARAM>(h->id), reinterpret_cast<LPARAM>(&dis));
}

void RegistraClassiControlli()
{
    static ClasseEdit edit;
    static ClassePulsante pulsante;
    static ClasseStatico statico;
    static ClasseCombo combo;
    static ClasseLista lista;
    static ClasseBarra barra;
    RegistraClasse("Edit", &edit);
    RegistraClasse("Button", &pulsante);
    RegistraClasse("Static", &statico);
    RegistraClasse("ComboBox", &combo);
    RegistraClasse("ListBox", &lista);
    RegistraClasse("ScrollBar", &barra);
}

} // namespace ui

// ---- the control classes' own members ----

namespace {
// Owner-drawn items are drawn by the control itself; false for any other message.
template <class Controllo>
bool PassaDisegnoVoce(Controllo& controllo, UINT message, LPARAM lParam)
{
    if (message != WM_DRAWITEM) return false;
    controllo.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return true;
}

// The same for the lists, whose items are also measured by the control.
template <class Controllo>
bool PassaDisegnoMisuraVoce(Controllo& controllo, UINT message, LPARAM lParam)
{
    if (PassaDisegnoVoce(controllo, message, lParam)) return true;
    if (message != WM_MEASUREITEM) return false;
    controllo.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    return true;
}

// An item's text of length n (negative when there is no such item) read through leggi.
template <class Lettura>
void CopiaTestoVoce(int n, CString& rString, Lettura leggi)
{
    if (n < 0) {
        rString.Empty();
        return;
    }
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    leggi(buffer.data());
    rString = CString(buffer.data(), n);
}
} // namespace

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD a = 0, b = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    nStartChar = static_cast<int>(a);
    nEndChar = static_cast<int>(b);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD))) return 0;
    const WORD max = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &max, sizeof(max));
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (PassaDisegnoVoce(*this, message, lParam)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (PassaDisegnoVoce(*this, message, lParam)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    CopiaTestoVoce(GetLBTextLen(nIndex), rString, [&](LPTSTR testo) { GetLBText(nIndex, testo); });
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (PassaDisegnoMisuraVoce(*this, message, lParam)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    CopiaTestoVoce(GetTextLen(nIndex), rString, [&](LPTSTR testo) { GetText(nIndex, testo); });
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (PassaDisegnoMisuraVoce(*this, message, lParam)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
