// What the window layer keeps of each window behind its handle, and the window classes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CWnd.h"

class QTimer;

namespace ui {

class ClasseFinestra;
struct BarreFinestra;

inline uint64_t ProssimoNumeroFinestra()
{
    static std::atomic<uint64_t> numero{0};
    return ++numero;
}

}

struct HWND__
{
    // Never the same for two windows, though a freed window's address comes back for the next.
    const uint64_t numero = ui::ProssimoNumeroFinestra();
    QPointer<QWidget> widget;
    CWnd* oggetto = nullptr;             // the attached object
    std::unique_ptr<CWnd> predefinito;   // made on demand for windows nobody attached
    ui::ClasseFinestra* classe = nullptr;
    WNDPROC procedura = nullptr;         // what SendMessage calls
    CString nomeClasse;
    CString testo;
    int id = 0;
    DWORD stile = 0;
    DWORD stileEsteso = 0;
    HWND genitore = nullptr;             // parent for children, owner for pop-ups
    HWND proprietario = nullptr;         // a child's owner when not its parent (CWnd::SetOwner)
    uint64_t numeroProprietario = 0;     // that owner's number: a freed owner is no owner
    std::vector<HWND> figli;             // in creation (tab) order
    std::map<UINT_PTR, QTimer*> timer;
    LONG_PTR datiUtente = 0;
    bool ridisegno = true;
    int ultimaCx = -1, ultimaCy = -1;   // the size WM_SIZE last told
    bool invalidata = true;             // WM_PAINT due at the next paint
    std::shared_ptr<void> pittura;      // back-buffer
    bool distruzione = false;
    HICON icone[2] = {};                // ICON_SMALL, ICON_BIG (not owned)
    HFONT font = nullptr;               // WM_SETFONT's font (not owned)
    std::shared_ptr<ui::BarreFinestra> barre; // its own scroll bars, once asked for
    // Per-class state: each class keeps its own record here, tagged with its type; a window
    // that also gets another kind's messages (a combo's edit messages) keeps that one beside it.
    std::shared_ptr<void> dati;
    const std::type_info* tipoDati = nullptr;
    std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>> altriDati;
};

namespace ui {

// A Win32 window class: the Qt widget it builds, its default window procedure and the kind of
// object FromHandle gives for it.
class ClasseFinestra
{
public:
    virtual ~ClasseFinestra() = default;
    virtual QWidget* CreaWidget(HWND h, QWidget* genitore, const CREATESTRUCT& cs);
    virtual LRESULT Procedura(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
    virtual CWnd* CreaOggetto();
    // Text shown by the widget.
    virtual void ImpostaTesto(HWND h, const CString& testo);
    virtual CString LeggiTesto(HWND h);
    // What the dialog manager needs to know: DLGC_* bits.
    virtual UINT CodiceDialogo(HWND h) { return 0; }
    // A key the control handles itself before any window's accelerators see it (a tree's F2
    // that renames the selected item).
    virtual bool TastoProprio(HWND, const MSG&) { return false; }
};

// The class of that name (case-insensitive); the generic one when none is registered.
ClasseFinestra* TrovaClasse(const char* nome);
void RegistraClasse(const char* nome, ClasseFinestra* classe);
void RegistraClassiControlli();
void RegistraClassiComuni();
void RegistraClassiTestoRicco();

// Handle checks and lookups.
bool Valida(HWND h);
// For work put off (a widget's end, a timer with no window of its own): the handle is still the
// window numbered so, not a newer one that took the freed address.
bool Valida(HWND h, uint64_t numero);
void RegistraViva(HWND h);
HWND DaWidget(const QObject* w);
// Other Qt objects whose events belong to the window (viewports, inner line edits).
void AggiungiAlias(QObject* alias, HWND h);
void InstallaFiltro(QWidget* w, HWND h);

// Notifications to the parent.
void NotificaComando(HWND h, UINT codice);
LRESULT NotificaGenitore(HWND h, NMHDR& nm);
// True while a change is made by the program rather than by the user.
bool Silenzioso(HWND h);
struct Silenzia
{
    explicit Silenzia(HWND h);
    ~Silenzia();
    HWND h;
    bool prima;
};

// The procedure that hands messages to the attached object.
LRESULT ProceduraOggetto(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the input message being handled as passed on to the Qt widget.
void SegnaPredefinito(HWND h, UINT message);
// Input from Qt: PreTranslateMessage walk, then the window. True when the event was consumed.
bool ElaboraInput(MSG& msg);
CString NomeClasse(HWND h);
QWidget* WidgetDi(HWND h);
// Creation with the object that receives WM_CREATE already attached.
HWND CreaFinestra(CWnd* oggetto, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                  int cx, int cy, HWND parent, HMENU menu, LPVOID param);
HWND Cattura();
void ImpostaCattura(HWND h);
// The window the last mouse move went to, or none.
HWND SottoMouse();
// WM_SETCURSOR for a mouse move over the window; ricevente is the widget that got the move. The
// same move handed on to the parent (Qt's propagation) asks nobody again.
void ChiediCursore(HWND h, QWidget* ricevente, const class QMouseEvent& mossa);
UINT_PTR AvviaTimer(HWND h, UINT_PTR id, UINT ms);
BOOL FermaTimer(HWND h, UINT_PTR id);

// The window's own scroll bars (WS_HSCROLL, WS_VSCROLL) over the right and bottom edges of a
// generic window's widget: the client size they leave, their placement after a resize, the bars
// the style asks for, and the widget of one (tests drive it).
bool FinestraGenerica(HWND h);
QSize AreaClient(HWND h);
void DisponiBarre(HWND h);
void BarreDaStile(HWND h);
QWidget* WidgetBarra(HWND h, int barra);
bool AzioneUtenteBarra(HWND h, int barra, UINT codice, int posizione);

// A maximised top-level window on a screen that may have no window manager: wait while it is not
// on the screen yet, fill the screen's free area when it came there unframed and smaller, else
// leave it.
enum class RiempimentoSchermo { Attendi, Riempi, Lascia };
RiempimentoSchermo PassoRiempimentoSchermo(bool visibile, bool massimizzata, bool esposta, const QRect& cornice,
                                           const QRect& finestra, const QRect& area);

template <class T>
T& Dati(HWND h)
{
    if (!h->dati) {
        h->dati = std::make_shared<T>();
        h->tipoDati = &typeid(T);
    }
    if (*h->tipoDati == typeid(T)) return *static_cast<T*>(h->dati.get());
    // Never a record of another kind read as this one.
    for (auto& [tipo, dati] : h->altriDati)
        if (*tipo == typeid(T)) return *static_cast<T*>(dati.get());
    h->altriDati.emplace_back(&typeid(T), std::make_shared<T>());
    return *static_cast<T*>(h->altriDati.back().second.get());
}

} // namespace ui
