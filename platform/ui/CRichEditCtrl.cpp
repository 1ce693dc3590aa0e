// The rich edit class over QTextEdit. Each character keeps its format in the Qt document; what Qt
// has no field for (face as given, offset, character set, pitch, protection) rides in user
// properties. Positions are document positions: a paragraph end is one position, as "\r" is.
#include "platform/ui/CRichEditCtrl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "platform/core/detail/QtTesto.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/detail/Controlli.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace ui {
namespace {

constexpr int kFaccia = QTextFormat::UserProperty + 1;
constexpr int kOffset = QTextFormat::UserProperty + 2;
constexpr int kCharset = QTextFormat::UserProperty + 3;
constexpr int kPitch = QTextFormat::UserProperty + 4;
constexpr int kProtetto = QTextFormat::UserProperty + 5;
constexpr int kCollegamento = QTextFormat::UserProperty + 6;

constexpr LONG kLimitePredefinito = 32767;
constexpr LONG kLimiteVuoto = 65536;      // EM_EXLIMITTEXT with 0
constexpr LONG kAltezzaMassima = 1638 * 20;

// A character format as the control hands it out.
struct Formato
{
    DWORD effetti = CFE_AUTOCOLOR;
    LONG altezza = 200;
    LONG offset = 0;
    COLORREF colore = 0;
    BYTE charset = DEFAULT_CHARSET;
    BYTE pitch = 0;
    CString faccia = "Arial";
};

struct StatoRicco
{
    Formato predefinito;
    DWORD eventi = ENM_NONE;
    LONG limite = kLimitePredefinito;
    bool modificato = false;
    CHARRANGE ultima{-1, -1};
    QString testo;                 // to tell text changes from format changes
    COLORREF sfondo = 0xFFFFFFFF;  // system colour
};

QTextEdit* Editor(HWND h) { return qobject_cast<QTextEdit*>(WidgetDi(h)); }

LONG Lunghezza(const QTextDocument* d) { return static_cast<LONG>(std::max(0, d->characterCount() - 1)); }

void ImpostaBit(DWORD& v, DWORD bit, bool acceso) { v = acceso ? (v | bit) : (v & ~bit); }

Formato DaFormatoQt(const QTextCharFormat& f, const Formato& base)
{
    Formato r = base;
    if (f.hasProperty(QTextFormat::FontWeight)) ImpostaBit(r.effetti, CFE_BOLD, f.fontWeight() >= QFont::DemiBold);
    if (f.hasProperty(QTextFormat::FontItalic)) ImpostaBit(r.effetti, CFE_ITALIC, f.fontItalic());
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline))
        ImpostaBit(r.effetti, CFE_UNDERLINE, f.fontUnderline());
    if (f.hasProperty(QTextFormat::FontStrikeOut)) ImpostaBit(r.effetti, CFE_STRIKEOUT, f.fontStrikeOut());
    if (f.hasProperty(kProtetto)) ImpostaBit(r.effetti, CFE_PROTECTED, f.boolProperty(kProtetto));
    if (f.hasProperty(kCollegamento)) ImpostaBit(r.effetti, CFE_LINK, f.boolProperty(kCollegamento));
    if (f.hasProperty(QTextFormat::FontPointSize)) r.altezza = static_cast<LONG>(qRound(f.fontPointSize() * 20.0));
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush b = f.foreground();
        ImpostaBit(r.effetti, CFE_AUTOCOLOR, b.style() == Qt::NoBrush);
        if (b.style() != Qt::NoBrush) {
            const QColor c = b.color();
            r.colore = RGB(c.red(), c.green(), c.blue());
        }
    }
    if (f.hasProperty(kFaccia)) r.faccia = DaQString(f.stringProperty(kFaccia));
    if (f.hasProperty(kOffset)) r.offset = f.intProperty(kOffset);
    if (f.hasProperty(kCharset)) r.charset = static_cast<BYTE>(f.intProperty(kCharset));
    if (f.hasProperty(kPitch)) r.pitch = static_cast<BYTE>(f.intProperty(kPitch));
    return r;
}

CString Faccia(const CHARFORMAT& cf) { return CString(cf.szFaceName, static_cast<int>(strnlen(cf.szFaceName, LF_FACESIZE))); }

// The fields the mask names, as Qt properties to merge.
QTextCharFormat FormatoQt(const CHARFORMAT& cf)
{
    QTextCharFormat f;
    const DWORD m = cf.dwMask, e = cf.dwEffects;
    if (m & CFM_BOLD) f.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (m & CFM_ITALIC) f.setFontItalic((e & CFE_ITALIC) != 0);
    if (m & CFM_UNDERLINE) f.setFontUnderline((e & CFE_UNDERLINE) != 0);
    if (m & CFM_STRIKEOUT) f.setFontStrikeOut((e & CFE_STRIKEOUT) != 0);
    if (m & CFM_PROTECTED) f.setProperty(kProtetto, (e & CFE_PROTECTED) != 0);
    if (m & CFM_LINK) f.setProperty(kCollegamento, (e & CFE_LINK) != 0);
    if ((m & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(std::min(cf.yHeight, kAltezzaMassima) / 20.0);
    if (m & CFM_COLOR) {
        if (e & CFE_AUTOCOLOR)
            f.setForeground(QBrush());
        else
            f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
    }
    if (m & CFM_FACE) {
        const QString faccia = InQString(Faccia(cf));
        f.setProperty(kFaccia, faccia);
        f.setFontFamilies(QStringList{faccia});
        f.setProperty(kPitch, static_cast<int>(cf.bPitchAndFamily));
    }
    if (m & CFM_OFFSET) f.setProperty(kOffset, static_cast<int>(cf.yOffset));
    if (m & CFM_CHARSET) f.setProperty(kCharset, static_cast<int>(cf.bCharSet));
    return f;
}

QTextCharFormat FormatoQtCompleto(const Formato& v)
{
    CHARFORMAT cf{};
    cf.dwMask = CFM_ALL;
    cf.dwEffects = v.effetti;
    cf.yHeight = v.altezza;
    cf.yOffset = v.offset;
    cf.crTextColor = v.colore;
    cf.bCharSet = v.charset;
    cf.bPitchAndFamily = v.pitch;
    std::strncpy(cf.szFaceName, v.faccia.GetString(), LF_FACESIZE - 1);
    return FormatoQt(cf);
}

void Applica(Formato& v, const CHARFORMAT& cf)
{
    const DWORD m = cf.dwMask;
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK})
        if (m & bit) ImpostaBit(v.effetti, bit, (cf.dwEffects & bit) != 0);
    if ((m & CFM_SIZE) && cf.yHeight > 0) v.altezza = std::min(cf.yHeight, kAltezzaMassima);
    if (m & CFM_COLOR) {
        ImpostaBit(v.effetti, CFE_AUTOCOLOR, (cf.dwEffects & CFE_AUTOCOLOR) != 0);
        v.colore = cf.crTextColor;
    }
    if (m & CFM_FACE) {
        v.faccia = Faccia(cf);
        v.pitch = cf.bPitchAndFamily;
    }
    if (m & CFM_OFFSET) v.offset = cf.yOffset;
    if (m & CFM_CHARSET) v.charset = cf.bCharSet;
}

// Writes the format with every byte defined, padding included: callers compare formats whole.
void Riempi(CHARFORMAT& cf, const Formato& v, DWORD maschera)
{
    cf.cbSize = sizeof(CHARFORMAT);
    cf.dwMask = maschera;
    cf.dwEffects = v.effetti;
    cf.yHeight = v.altezza;
    cf.yOffset = v.offset;
    cf.crTextColor = (v.effetti & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT) : v.colore;
    cf.bCharSet = v.charset;
    cf.bPitchAndFamily = v.pitch;
    std::memset(cf.szFaceName, 0, LF_FACESIZE);
    std::memcpy(cf.szFaceName, v.faccia.GetString(), std::min<size_t>(LF_FACESIZE - 1, static_cast<size_t>(v.faccia.GetLength())));
    constexpr size_t fine = offsetof(CHARFORMAT, szFaceName) + LF_FACESIZE;
    std::memset(reinterpret_cast<unsigned char*>(&cf) + fine, 0, sizeof(CHARFORMAT) - fine);
}

// The bits of the mask on which two formats agree.
DWORD Accordo(const Formato& a, const Formato& b)
{
    DWORD m = CFM_ALL;
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK})
        if ((a.effetti & bit) != (b.effetti & bit)) m &= ~bit;
    if (a.altezza != b.altezza) m &= ~CFM_SIZE;
    if ((a.effetti & CFE_AUTOCOLOR) != (b.effetti & CFE_AUTOCOLOR) ||
        (!(a.effetti & CFE_AUTOCOLOR) && a.colore != b.colore))
        m &= ~CFM_COLOR;
    if (a.faccia != b.faccia) m &= ~CFM_FACE;
    if (a.offset != b.offset) m &= ~CFM_OFFSET;
    if (a.charset != b.charset) m &= ~CFM_CHARSET;
    return m;
}

// Text between two positions with paragraph ends as "\r".
CString TestoTra(const QTextDocument* d, LONG da, LONG a)
{
    if (a <= da) return CString();
    QTextCursor c(const_cast<QTextDocument*>(d));
    c.setPosition(da);
    c.setPosition(a, QTextCursor::KeepAnchor);
    QString t = c.selectedText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    t.replace(QChar::LineSeparator, QLatin1Char('\v'));
    return DaQString(t);
}

QString PerQt(const CString& t)
{
    CString s(t);
    s.Replace("\r\n", "\n");
    s.Replace("\r", "\n");
    return InQString(s);
}

CHARRANGE Selezione(QTextEdit* e)
{
    const QTextCursor c = e->textCursor();
    return CHARRANGE{static_cast<LONG>(c.selectionStart()), static_cast<LONG>(c.selectionEnd())};
}

// Lines as laid out: a paragraph wraps into several when the control wraps.
struct Riga
{
    LONG inizio;
    LONG lunghezza;
    bool fineParagrafo;
};

std::vector<Riga> Righe(QTextEdit* e)
{
    std::vector<Riga> righe;
    QTextDocument* d = e->document();
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        d->documentLayout()->blockBoundingRect(b); // lays the block out
        const bool fine = b.next().isValid();
        QTextLayout* l = b.layout();
        const int n = l ? l->lineCount() : 0;
        if (n == 0) {
            righe.push_back({static_cast<LONG>(b.position()), static_cast<LONG>(b.length() - 1), fine});
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const QTextLine riga = l->lineAt(i);
            righe.push_back({static_cast<LONG>(b.position() + riga.textStart()), static_cast<LONG>(riga.textLength()),
                             fine && i == n - 1});
        }
    }
    if (righe.empty()) righe.push_back({0, 0, false});
    return righe;
}

int RigaDi(const std::vector<Riga>& righe, LONG pos)
{
    auto it = std::upper_bound(righe.begin(), righe.end(), pos, [](LONG p, const Riga& r) { return p < r.inizio; });
    return it == righe.begin() ? 0 : static_cast<int>(it - righe.begin()) - 1;
}

class EditorRicco : public QTextEdit
{
public:
    EditorRicco(HWND h, QWidget* genitore) : QTextEdit(genitore), m_h(h) {}

protected:
    // What the user types stops at the limit, as the control's own input does.
    void keyPressEvent(QKeyEvent* ev) override
    {
        if (Valida(m_h)) {
            const bool invio = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
            if (invio && !(m_h->stile & ES_MULTILINE)) {
                ev->ignore();
                return;
            }
            const QString t = ev->text();
            if (!t.isEmpty() && (t.at(0).isPrint() || invio) && !(ev->modifiers() & Qt::ControlModifier) &&
                !Spazio(static_cast<LONG>(t.size()))) {
                Rifiuta();
                return;
            }
        }
        QTextEdit::keyPressEvent(ev);
    }

    void insertFromMimeData(const QMimeData* dati) override
    {
        if (!dati || !dati->hasText() || !Valida(m_h)) return;
        QString t = dati->text();
        const LONG libero = Libero();
        if (static_cast<LONG>(t.size()) > libero) {
            t.truncate(std::max<LONG>(libero, 0));
            Rifiuta();
        }
        if (!t.isEmpty()) textCursor().insertText(t);
    }

private:
    LONG Libero() const
    {
        const CHARRANGE s = Selezione(const_cast<EditorRicco*>(this));
        return Dati<StatoRicco>(m_h).limite - (Lunghezza(document()) - (s.cpMax - s.cpMin));
    }
    bool Spazio(LONG n) const { return n <= Libero(); }
    void Rifiuta()
    {
        MessageBeep(0);
        NotificaComando(m_h, EN_MAXTEXT);
    }

    HWND m_h;
};

class ClasseRicco : public ClasseFinestra
{
public:
    QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs) override
    {
        StatoRicco& s = Dati<StatoRicco>(h);
        auto* e = new EditorRicco(h, genitore);
        e->setAcceptRichText(false);
        e->setTabChangesFocus(true);
        e->setReadOnly(cs.style & ES_READONLY);
        e->setLineWrapMode((cs.style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        e->setVerticalScrollBarPolicy((cs.style & WS_VSCROLL) ? ((cs.style & ES_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                                                              : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy((cs.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!(cs.style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE)) e->setFrameStyle(QFrame::NoFrame);
        MostraPredefinito(e, s.predefinito);
        QObject::connect(e->document(), &QTextDocument::contentsChange, e, [h](int, int, int) { Cambiato(h); });
        QObject::connect(e, &QTextEdit::cursorPositionChanged, e, [h] { SelezioneCambiata(h); });
        QObject::connect(e, &QTextEdit::selectionChanged, e, [h] { SelezioneCambiata(h); });
        AggiungiAlias(e->viewport(), h);
        return e;
    }

    CWnd* CreaOggetto() override { return new CRichEditCtrl; }

    void ImpostaTesto(HWND h, const CString& testo) override
    {
        QTextEdit* e = Editor(h);
        if (!e) return;
        QTextDocument* d = e->document();
        const Formato& v = Dati<StatoRicco>(h).predefinito;
        QTextCursor c(d);
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        c.setBlockFormat(QTextBlockFormat());
        c.setCharFormat(FormatoQtCompleto(v));
        c.insertText(PerQt(testo));
        c.endEditBlock();
        QTextCursor inizio(d);
        inizio.setCharFormat(FormatoQtCompleto(v));
        e->setTextCursor(inizio);
    }

    CString LeggiTesto(HWND h) override
    {
        QTextEdit* e = Editor(h);
        if (!e) return CString();
        CString t = TestoTra(e->document(), 0, Lunghezza(e->document()));
        t.Replace("\r", "\r\n");
        return t;
    }

    UINT CodiceDialogo(HWND h) override
    {
        UINT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (h->stile & ES_MULTILINE) c |= DLGC_WANTALLKEYS;
        return c;
    }

    static void MostraPredefinito(QTextEdit* e, const Formato& v)
    {
        QFont f = e->document()->defaultFont();
        f.setFamilies(QStringList{InQString(v.faccia)});
        f.setPointSizeF(v.altezza / 20.0);
        f.setBold(v.effetti & CFE_BOLD);
        f.setItalic(v.effetti & CFE_ITALIC);
        e->document()->setDefaultFont(f);
    }

    static void Cambiato(HWND h)
    {
        QTextEdit* e = Editor(h);
        if (!Valida(h) || !e) return;
        StatoRicco& s = Dati<StatoRicco>(h);
        QString ora = e->document()->toRawText();
        if (ora == s.testo) return; // a format change only
        s.testo = std::move(ora);
        if (!Silenzioso(h)) s.modificato = true;
        if (s.eventi & ENM_CHANGE) NotificaComando(h, EN_CHANGE);
    }

    static void SelezioneCambiata(HWND h)
    {
        QTextEdit* e = Editor(h);
        if (!Valida(h) || !e || h->distruzione) return;
        StatoRicco& s = Dati<StatoRicco>(h);
        const CHARRANGE r = Selezione(e);
        if (r.cpMin == s.ultima.cpMin && r.cpMax == s.ultima.cpMax) return;
        s.ultima = r;
        if (!(s.eventi & ENM_SELCHANGE)) return;
        SELCHANGE sc{};
        sc.nmhdr.code = EN_SELCHANGE;
        sc.chrg = r;
        const LONG n = r.cpMax - r.cpMin;
        sc.seltyp = n == 0 ? SEL_EMPTY : static_cast<WORD>(SEL_TEXT | (n > 1 ? SEL_MULTICHAR : 0));
        NotificaGenitore(h, sc.nmhdr);
    }

    static void ImpostaSelezione(QTextEdit* e, LONG da, LONG a)
    {
        const LONG n = Lunghezza(e->document());
        QTextCursor c = e->textCursor();
        if (da < 0) {
            // Only the selection goes; the caret stays at its end.
            c.clearSelection();
        } else {
            if (a < 0 || a > n) a = n;
            da = std::min(da, n);
            c.setPosition(da);
            c.setPosition(a, QTextCursor::KeepAnchor);
        }
        e->setTextCursor(c);
    }

    // The format of the character at a position; a paragraph end takes its paragraph's last character's.
    static Formato FormatoA(QTextDocument* d, LONG pos, const Formato& base)
    {
        const QTextBlock b = d->findBlock(pos);
        if (!b.isValid()) return base;
        QTextCharFormat trovato = b.charFormat();
        const LONG fineTesto = static_cast<LONG>(b.position() + b.length() - 1);
        const LONG cercato = pos < fineTesto ? pos : fineTesto - 1;
        for (auto it = b.begin(); !it.atEnd() && cercato >= b.position(); ++it) {
            const QTextFragment f = it.fragment();
            if (cercato >= f.position() && cercato < f.position() + f.length()) {
                trovato = f.charFormat();
                break;
            }
        }
        return DaFormatoQt(trovato, base);
    }

    static DWORD LeggiFormato(HWND h, QTextEdit* e, WPARAM dove, CHARFORMAT* cf)
    {
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return 0;
        const StatoRicco& s = Dati<StatoRicco>(h);
        if (!(dove & (SCF_SELECTION | SCF_ALL))) {
            Riempi(*cf, s.predefinito, CFM_ALL);
            return CFM_ALL;
        }
        QTextDocument* d = e->document();
        CHARRANGE r = Selezione(e);
        if (dove & SCF_ALL) r = CHARRANGE{0, Lunghezza(d)};
        if (r.cpMin == r.cpMax) {
            Riempi(*cf, DaFormatoQt(e->textCursor().charFormat(), s.predefinito), CFM_ALL);
            return CFM_ALL;
        }
        const Formato primo = FormatoA(d, r.cpMin, s.predefinito);
        DWORD maschera = CFM_ALL;
        // Walk the fragments the range touches, not every character.
        for (QTextBlock b = d->findBlock(r.cpMin); b.isValid() && b.position() < r.cpMax && maschera; b = b.next()) {
            if (b.length() <= 1) maschera &= Accordo(primo, DaFormatoQt(b.charFormat(), s.predefinito));
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() + f.length() <= r.cpMin || f.position() >= r.cpMax) continue;
                maschera &= Accordo(primo, DaFormatoQt(f.charFormat(), s.predefinito));
            }
        }
        Riempi(*cf, primo, maschera);
        return maschera;
    }

    static BOOL ScriviFormato(HWND h, QTextEdit* e, WPARAM dove, const CHARFORMAT* cf)
    {
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return FALSE;
        StatoRicco& s = Dati<StatoRicco>(h);
        QTextDocument* d = e->document();
        const QTextCharFormat f = FormatoQt(*cf);
        if (!(dove & (SCF_SELECTION | SCF_ALL))) {
            Applica(s.predefinito, *cf);
            MostraPredefinito(e, s.predefinito);
            if (Lunghezza(d) == 0) e->mergeCurrentCharFormat(f);
            return TRUE;
        }
        if (dove & SCF_ALL) {
            QTextCursor c(d);
            c.select(QTextCursor::Document);
            c.mergeCharFormat(f);
            e->mergeCurrentCharFormat(f);
            return TRUE;
        }
        QTextCursor c = e->textCursor();
        if (!c.hasSelection() && (dove & SCF_WORD)) {
            c.select(QTextCursor::WordUnderCursor);
            if (c.hasSelection()) {
                c.mergeCharFormat(f);
                return TRUE;
            }
        }
        // Without a selection the format is the one the next typed characters take.
        e->mergeCurrentCharFormat(f);
        return TRUE;
    }

    static WORD Allineamento(Qt::Alignment a)
    {
        if (a & Qt::AlignHCenter) return PFA_CENTER;
        if (a & Qt::AlignJustify) return PFA_JUSTIFY;
        if (a & Qt::AlignRight) return PFA_RIGHT;
        return PFA_LEFT;
    }

    static DWORD LeggiParagrafo(QTextEdit* e, PARAFORMAT* pf)
    {
        if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
        const CHARRANGE r = Selezione(e);
        QTextDocument* d = e->document();
        const QTextBlock primo = d->findBlock(r.cpMin);
        const WORD a = Allineamento(primo.blockFormat().alignment());
        DWORD maschera = PFM_ALIGNMENT;
        for (QTextBlock b = primo.next(); b.isValid() && b.position() < r.cpMax; b = b.next())
            if (Allineamento(b.blockFormat().alignment()) != a) maschera &= ~PFM_ALIGNMENT;
        const UINT dimensione = pf->cbSize;
        std::memset(pf, 0, sizeof(PARAFORMAT));
        pf->cbSize = dimensione;
        pf->dwMask = maschera;
        pf->wAlignment = a;
        return maschera;
    }

    static BOOL ScriviParagrafo(QTextEdit* e, const PARAFORMAT* pf)
    {
        if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return FALSE;
        if (!(pf->dwMask & PFM_ALIGNMENT)) return TRUE;
        Qt::Alignment a;
        switch (pf->wAlignment) {
        case PFA_LEFT: a = Qt::AlignLeft; break;
        case PFA_RIGHT: a = Qt::AlignRight; break;
        case PFA_CENTER: a = Qt::AlignHCenter; break;
        case PFA_JUSTIFY: a = Qt::AlignJustify; break;
        default: return FALSE;
        }
        QTextBlockFormat f;
        f.setAlignment(a);
        e->textCursor().mergeBlockFormat(f);
        return TRUE;
    }

    static LRESULT Copia(const CString& t, char* buffer)
    {
        if (!buffer) return 0;
        std::memcpy(buffer, t.GetString(), static_cast<size_t>(t.GetLength()));
        buffer[t.GetLength()] = '\0';
        return t.GetLength();
    }

    LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QTextEdit* e = Editor(h);
        if (!e) return ClasseFinestra::Procedura(h, message, wParam, lParam);
        StatoRicco& s = Dati<StatoRicco>(h);
        QTextDocument* d = e->document();
        const LONG n = Lunghezza(d);
        switch (message) {
        case WM_SETTEXT: {
            const LRESULT r = ClasseFinestra::Procedura(h, message, wParam, lParam);
            s.modificato = false;
            return r;
        }
        case WM_SETFOCUS: NotificaComando(h, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotificaComando(h, EN_KILLFOCUS); return 0;
        case EM_SETEVENTMASK: {
            const DWORD prima = s.eventi;
            s.eventi = static_cast<DWORD>(lParam);
            s.ultima = Selezione(e);
            s.testo = d->toRawText();
            return prima;
        }
        case EM_GETEVENTMASK: return s.eventi;
        case EM_LIMITTEXT: s.limite = wParam == 0 ? kLimiteVuoto : static_cast<LONG>(std::min<WPARAM>(wParam, 0x7FFFFFFE)); return 0;
        case EM_EXLIMITTEXT: s.limite = lParam <= 0 ? kLimiteVuoto : static_cast<LONG>(std::min<LPARAM>(lParam, 0x7FFFFFFE)); return 0;
        case EM_GETLIMITTEXT: return s.limite;
        case EM_SETREADONLY:
            e->setReadOnly(wParam != 0);
            h->stile = wParam ? (h->stile | ES_READONLY) : (h->stile & ~ES_READONLY);
            return TRUE;
        case EM_GETMODIFY: return s.modificato ? TRUE : FALSE;
        case EM_SETMODIFY: s.modificato = wParam != 0; return 0;
        case EM_CANUNDO: return d->isUndoAvailable() ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO: e->undo(); return TRUE;
        case EM_EMPTYUNDOBUFFER: d->clearUndoRedoStacks(); return 0;
        case WM_CUT: e->cut(); return 0;
        case WM_COPY: e->copy(); return 0;
        case WM_PASTE: e->paste(); return 0;
        case WM_CLEAR: {
            QTextCursor c = e->textCursor();
            c.removeSelectedText();
            e->setTextCursor(c);
            return 0;
        }
        case EM_EXGETSEL: {
            if (auto* r = reinterpret_cast<CHARRANGE*>(lParam)) *r = Selezione(e);
            return 0;
        }
        case EM_GETSEL: {
            const CHARRANGE r = Selezione(e);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r.cpMin);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r.cpMax);
            return r.cpMax > 0xFFFF ? -1 : MAKELONG(static_cast<WORD>(r.cpMin), static_cast<WORD>(r.cpMax));
        }
        case EM_EXSETSEL: {
            const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
            if (!r) return Selezione(e).cpMax;
            ImpostaSelezione(e, r->cpMin, r->cpMax);
            return Selezione(e).cpMax;
        }
        case EM_SETSEL:
            ImpostaSelezione(e, static_cast<LONG>(static_cast<INT_PTR>(wParam)), static_cast<LONG>(lParam));
            return 0;
        case EM_SELECTIONTYPE: {
            const CHARRANGE r = Selezione(e);
            const LONG k = r.cpMax - r.cpMin;
            return k == 0 ? SEL_EMPTY : (SEL_TEXT | (k > 1 ? SEL_MULTICHAR : 0));
        }
        case EM_GETSELTEXT: {
            const CHARRANGE r = Selezione(e);
            return Copia(TestoTra(d, r.cpMin, r.cpMax), reinterpret_cast<char*>(lParam));
        }
        case EM_GETTEXTRANGE: {
            auto* tr = reinterpret_cast<TEXTRANGE*>(lParam);
            if (!tr || !tr->lpstrText) return 0;
            const LONG da = std::clamp<LONG>(tr->chrg.cpMin, 0, n);
            const LONG a = tr->chrg.cpMax < 0 ? n : std::clamp<LONG>(tr->chrg.cpMax, da, n);
            return Copia(TestoTra(d, da, a), tr->lpstrText);
        }
        case EM_REPLACESEL: {
            QString t = PerQt(CString(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            QTextCursor c = e->textCursor();
            const LONG libero = s.limite - (n - (c.selectionEnd() - c.selectionStart()));
            if (static_cast<LONG>(t.size()) > libero) t.truncate(std::max<LONG>(libero, 0));
            c.insertText(t);
            e->setTextCursor(c);
            return 0;
        }
        case EM_GETCHARFORMAT: return LeggiFormato(h, e, wParam, reinterpret_cast<CHARFORMAT*>(lParam));
        case EM_SETCHARFORMAT: return ScriviFormato(h, e, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
        case EM_GETPARAFORMAT: return LeggiParagrafo(e, reinterpret_cast<PARAFORMAT*>(lParam));
        case EM_SETPARAFORMAT: return ScriviParagrafo(e, reinterpret_cast<const PARAFORMAT*>(lParam));
        case EM_SETBKGNDCOLOR: {
            const COLORREF prima = s.sfondo == 0xFFFFFFFF ? GetSysColor(COLOR_WINDOW) : s.sfondo;
            s.sfondo = wParam ? 0xFFFFFFFF : static_cast<COLORREF>(lParam);
            const COLORREF c = wParam ? GetSysColor(COLOR_WINDOW) : s.sfondo;
            QPalette p = e->palette();
            p.setColor(QPalette::Base, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
            e->setPalette(p);
            return prima;
        }
        case EM_HIDESELECTION: return 0;
        case EM_SCROLLCARET: e->ensureCursorVisible(); return 0;
        case EM_GETLINECOUNT: return static_cast<LRESULT>(Righe(e).size());
        case EM_LINEINDEX: {
            const auto righe = Righe(e);
            const INT_PTR k = static_cast<INT_PTR>(wParam);
            const int riga = k < 0 ? RigaDi(righe, e->textCursor().position()) : static_cast<int>(std::min<INT_PTR>(k, 0x7FFFFFFF));
            return riga < static_cast<int>(righe.size()) ? righe[static_cast<size_t>(riga)].inizio : -1;
        }
        case EM_LINELENGTH: {
            const auto righe = Righe(e);
            const INT_PTR k = static_cast<INT_PTR>(wParam);
            const LONG pos = k < 0 ? static_cast<LONG>(e->textCursor().position()) : static_cast<LONG>(std::min<INT_PTR>(k, n));
            return righe[static_cast<size_t>(RigaDi(righe, pos))].lunghezza;
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR: {
            const INT_PTR k = static_cast<INT_PTR>(message == EM_LINEFROMCHAR ? static_cast<INT_PTR>(wParam) : lParam);
            const LONG pos = k < 0 ? static_cast<LONG>(e->textCursor().position()) : static_cast<LONG>(std::min<INT_PTR>(k, n));
            return RigaDi(Righe(e), pos);
        }
        case EM_GETLINE: {
            // The buffer's first word holds its size.
            char* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer) return 0;
            WORD max = 0;
            std::memcpy(&max, buffer, sizeof(max));
            const auto righe = Righe(e);
            if (wParam >= righe.size()) return 0;
            const Riga& r = righe[wParam];
            const CString t = TestoTra(d, r.inizio, r.inizio + r.lunghezza + (r.fineParagrafo ? 1 : 0));
            const size_t k = std::min<size_t>(max, static_cast<size_t>(t.GetLength()));
            std::memcpy(buffer, t.GetString(), k);
            return static_cast<LRESULT>(k);
        }
        case EM_GETFIRSTVISIBLELINE: return RigaDi(Righe(e), static_cast<LONG>(e->cursorForPosition(QPoint(0, 0)).position()));
        case EM_POSFROMCHAR: {
            // Two forms: (POINTL*, index) as rich edit 1.0 had, or (index) answering x and y in one value.
            const bool puntatore = wParam > 0xFFFF;
            const INT_PTR k = puntatore ? static_cast<INT_PTR>(lParam) : static_cast<INT_PTR>(wParam);
            QTextCursor c(d);
            c.setPosition(static_cast<int>(std::clamp<INT_PTR>(k, 0, n)));
            const QPoint p = e->viewport()->mapTo(e, e->cursorRect(c).topLeft());
            if (puntatore) {
                auto* pt = reinterpret_cast<POINTL*>(wParam);
                pt->x = p.x();
                pt->y = p.y();
                return 0;
            }
            return MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
        }
        case EM_CHARFROMPOS: {
            const auto* pt = reinterpret_cast<const POINTL*>(lParam);
            if (!pt) return -1;
            return e->cursorForPosition(e->viewport()->mapFrom(e, QPoint(pt->x, pt->y))).position();
        }
        default: return ClasseFinestra::Procedura(h, message, wParam, lParam);
        }
    }
};

} // namespace

void RegistraClassiTestoRicco()
{
    static ClasseRicco ricco;
    for (const char* nome : {"RichEdit20A", "RichEdit20W", "RICHEDIT", "RichEdit50W"}) RegistraClasse(nome, &ricco);
}

} // namespace ui

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("RichEdit20A", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD))) return 0;
    const WORD max = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &max, sizeof(max));
    return GetLine(nIndex, lpszBuffer);
}

CPoint CRichEditCtrl::GetCharPos(long lChar) const
{
    POINTL p{0, 0};
    SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), lChar);
    return CPoint(p.x, p.y);
}

int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    POINTL p{pt.x, pt.y};
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&p)));
}

int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
    const long n = GetTextLength();
    if (nLast < 0 || nLast > n) nLast = static_cast<int>(n);
    nFirst = std::clamp(nFirst, 0, nLast);
    std::string buffer(static_cast<size_t>(nLast - nFirst) + 1, '\0');
    TEXTRANGE tr{{nFirst, nLast}, buffer.data()};
    const int k = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
    refString = CString(buffer.data(), k);
    return k;
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE r{0, 0};
    GetSel(r);
    nStartChar = r.cpMin;
    nEndChar = r.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE r{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SetSel(r);
}

CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE r{0, 0};
    GetSel(r);
    std::string buffer(static_cast<size_t>(std::max<LONG>(r.cpMax - r.cpMin, 0)) + 1, '\0');
    const long n = GetSelText(buffer.data());
    return CString(buffer.data(), static_cast<int>(n));
}
