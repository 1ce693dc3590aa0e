/*
 * Shows the keys useful in the current mode as a row of buttons, and turns a click on one into
 * that key or command. ImpostaModo stores the mode, its steps and its flag, and Riempi has
 * CelleDelModo work out the cells from them before labelling the buttons. The cells in m_celle are
 * the shared state: TastoAttivo and PremiTasto look a button up there by its distance from
 * ID_PRIMO_TASTO. A cell with neither key nor command is only a hint.
 */
#include "app/bars/BarraTasti.h"

#include <initializer_list>

#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/resources/Risorse.h"
#include "platform/resources/TabellaRisorse.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/VirtualKeys.h"

namespace {

using Cella = CBarraTasti::Cella;

bool Tra(int modo, std::initializer_list<int> modi)
{
    for (int m : modi)
        if (m == modo) return true;
    return false;
}

CString Parola(const char* testo) { return TraduciTesto(testo); }

// A key word over its description.
Cella Tasto(const char* tasto, const char* descrizione, BYTE vk = 0, UINT comando = 0)
{
    Cella c;
    c.testo.Format("%s\n%s", Parola(tasto).GetString(), Parola(descrizione).GetString());
    c.tasto = vk;
    c.comando = comando;
    return c;
}

// "FINE" (the word "fine" translated and upper-cased) over the description.
Cella Fine(const char* descrizione, BYTE vk)
{
    // Upper-cased after the translation, so the capitals are those of the translated word.
    CString fine = Parola("fine");
    fine.MakeUpper();
    Cella c;
    c.testo.Format("%s\n%s", fine.GetString(), Parola(descrizione).GetString());
    c.tasto = vk;
    return c;
}

// A format with the key in it, filled with the translated words.
Cella Formato(const char* formato, std::initializer_list<const char*> parole, BYTE vk = 0, UINT comando = 0)
{
    Cella c;
    CString testo;
    const char* p = formato;
    auto parola = parole.begin();
    for (; *p; ++p) {
        // Each %s takes the next word, and everything else is copied as it stands. "%s/%s\n%s"
        // with Su, Giu and Ente gives "Su/Giu" over "Ente", each word translated; a %s left
        // without a word stays in the text.
        if (p[0] == '%' && p[1] == 's' && parola != parole.end()) {
            testo += Parola(*parola++);
            ++p;
        } else {
            testo += *p;
        }
    }
    c.testo = testo;
    c.tasto = vk;
    c.comando = comando;
    return c;
}

// The main frame's accelerator table (IDR_MAINFRAME).
constexpr UINT kAcceleratoriPrincipali = 128;

// The keys that run the command in the main frame's accelerator table, as the bar writes them
// ("CTRL+O", "W"); empty when no key runs it.
CString TastoDelComando(UINT comando)
{
    const TabellaAcceleratori* t = RisorseProgramma().TrovaAcceleratori(kAcceleratoriPrincipali);
    if (!t) return CString();
    for (const ACCEL& a : t->voci) {
        if (a.cmd != comando) continue;
        CString tasto;
        // Without FVIRTKEY the key is a character code, and 0x70 would be the letter p instead of
        // VK_F1; hence the flag test. VK_F5 is 0x74, so 0x74 - 0x70 + 1 writes "F5".
        if ((a.fVirt & FVIRTKEY) && a.key >= VK_F1 && a.key <= VK_F24) tasto.Format("F%d", a.key - VK_F1 + 1);
        else if ((a.key >= '0' && a.key <= '9') || (a.key >= 'A' && a.key <= 'Z')) tasto = static_cast<char>(a.key);
        else continue; // a key the bar has no word for: another entry may have one
        CString testo;
        // The modifiers are written in a fixed order: control and shift with S give "CTRL+", the
        // translated MAIUSC, "+" and "S". The first entry with a key that can be written wins.
        if (a.fVirt & FCONTROL) testo += "CTRL+";
        if (a.fVirt & FALT) testo += "ALT+";
        if (a.fVirt & FSHIFT) testo += Parola("MAIUSC") + "+";
        return testo + tasto;
    }
    return CString();
}

// A command's cell: the key that runs it over its description; no cell when no key runs it, so a
// hint never names a key that does something else.
Cella Comando(const char* descrizione, UINT comando)
{
    const CString tasto = TastoDelComando(comando);
    if (tasto.IsEmpty()) return Cella{};
    Cella c;
    c.testo.Format("%s\n%s", tasto.GetString(), Parola(descrizione).GetString());
    // The cell gets the command and no key, so PremiTasto posts the command instead of imitating
    // the keystroke.
    c.comando = comando;
    return c;
}

} // namespace

CBarraTasti::CBarraTasti() = default;
CBarraTasti::~CBarraTasti() = default;

// The first matching branch wins, so the narrower tests must stay ahead: 33391 to 33394 with the
// flag before the same range without it, and 32915 with rotazione before plain 32915. Cells left
// unset stay empty and Riempi hides their buttons.
CBarraTasti::Celle CBarraTasti::CelleDelModo(int modo, int passi, bool flag, bool rotazione)
{
    Celle c;
    if (Tra(modo, {32860, 32861, 32870, 32995, 33009, 33010, 33011})) {
        c[0] = Tasto("INS", "Distanza", VK_INSERT);
    } else if (modo == 32911) {
        c[0] = Fine("Angolo", VK_END);
    } else if (Tra(modo, {32867, 32868, 32869})) {
        c[0] = Tasto("INS", "Angolo", VK_INSERT);
    } else if (Tra(modo, {32919, 32920, 32921, 32925, 32926})) {
        c[0] = Tasto("INS", "Angoli", VK_INSERT);
    } else if (Tra(modo, {32822, 32908, 32931})) {
        c[0] = Tasto("INS", "Tolleranza", VK_INSERT);
    } else if (Tra(modo, {32823, 32909, 32932, 32975})) {
        c[0] = Tasto("INS", "Quantit{a}", VK_INSERT);
    } else if (modo == 32813) {
        c[0] = Tasto("INS", "Diametro", VK_INSERT);
    } else if (Tra(modo, {32963, 32964, 32996, 32997, 32998, 33000, 33001, 33003, 33004, 33567})) {
        c[0] = Tasto("INS", "Parametri", VK_INSERT);
    } else if (modo == 33740) {
        c[0] = passi > 1 ? Fine("Crea", VK_END) : Tasto("INS", "Parametri", VK_INSERT);
    } else if (modo == 32970 || modo == 32971) {
        // With one step or none no cell is set, so the whole row is hidden.
        if (passi > 1) c[0] = Fine("Crea", VK_END);
    } else if (modo == 32912 || modo == 32983) {
        c[0] = Fine("Parametri", VK_END);
    } else if (modo == 32974) {
        c[0] = Tasto("INS", "Distanze", VK_INSERT);
    } else if (Tra(modo, {32814, 32816, 32819, 32820, 32960, 32961, 32962, 32966, 32994, 34038})) {
        c[0] = Tasto("INS", "Raggio", VK_INSERT);
    } else if (modo == 32965) {
        c[0] = Tasto("INS", "Lunghezza", VK_INSERT);
    } else if (modo == 33506) {
        c[0] = Formato("1..9\n%s", {"Origine"});
        c[1] = Tasto("ESC", "Fine", VK_ESCAPE);
    } else if (modo >= 33391 && modo <= 33394 && flag) {
        c[0] = Formato("TAB\n%s", {"Profilo"}, VK_TAB);
        // A click can send one key only, so a cell that names a pair sends one of the two: here
        // down, not up.
        c[1] = Formato("%s/%s\n%s", {"Su", "Giu", "Ente"}, VK_DOWN);
        c[2] = Formato("%s/%s\n%s", {"Sinistra", "Destra", "Posizione"}, VK_RIGHT);
        c[3] = Formato("I\n%s", {"Lato"}, 'I');
        c[4] = Formato("O\n%s", {"Direzione"}, 'O');
        c[5] = Fine("Taglia", VK_END);
        c[6] = Tasto("ESC", "Fine", VK_ESCAPE);
    } else if (modo >= 33391 && modo <= 33394) {
        if (passi > 0) {
            c[0] = Tasto("MAIUSC", "Spigolo");
            c[1] = Tasto("INS", "Parametri", VK_INSERT);
        } else {
            c[0] = Tasto("ESC", "Fine", VK_ESCAPE);
        }
    } else if (modo == 33400) {
        c[0] = Formato("+/-\n%s", {"Velocit{a}"});
        c[1] = Formato("P\n%s", {"Pausa"}, 'P');
        c[2] = Tasto("ESC", "Fine", VK_ESCAPE);
    } else if (modo >= 33072 && modo <= 33075) {
        c[0] = Formato("CTRL\n%s", {"Complementare"});
        c[1] = Tasto("MAIUSC", "Inverti frecce");
    } else if (modo == 33060 || modo == 33061) {
        c[0] = Formato("+ - \n%s", {"Raggio"});
        c[1] = Formato(".\n%s", {"Passo"});
    } else if (modo == 32915 && rotazione) {
        c[0] = Formato("1..9\n%s", {"Origine"});
        // These pairs send their second key: a click on F3-F4 sends F4. The F11-F12 cell has no
        // key and cannot be pressed.
        c[1] = Formato("F3-F4\n+-1\xB0", {}, VK_F4);
        c[2] = Formato("F5-F6\n+-5\xB0", {}, VK_F6);
        c[3] = Formato("F7-F8\n+-10\xB0", {}, VK_F8);
        c[4] = Formato("F9-F10\n+-45\xB0", {}, VK_F10);
        c[5] = Formato("F11-F12\n%s X/Y", {"Specchio"});
        c[6] = Tasto("INVIO", "Coordinate", VK_RETURN);
        c[7] = Tasto("ESC", "Annulla", VK_ESCAPE);
    } else if (modo == 32915) {
        c[0] = Tasto("INS", "Angolo", VK_INSERT);
    } else {
        // The keys of the commands as the accelerator table has them.
        c[0] = Comando("Apri", 57601);
        c[1] = Comando("Salva", 57603);
        c[2] = Comando("Parametriche", 32955);
        c[3] = Comando("Stampa", 57607);
        c[4] = Comando("Zoom", 32840);
        c[5] = Formato("A\n%s", {"Autoscala"}, 'A');
        c[6] = Formato("R\n%s", {"Refresh"}, 'R');
        c[7] = Tasto("Tasto centrale", "PAN");
    }
    return c;
}

int CBarraTasti::Crea(CWnd* genitore, UINT idControllo, UINT idTitolo)
{
    m_idControllo = idControllo;
    m_idTitolo = idTitolo;
    m_dimensione.cy = 64;
    // On failure it returns before the title and the cells are touched.
    if (!Create(genitore, IDD_BARRA_TASTI, 0x822C, idControllo)) return 0;
    m_titolo = TraduciStringa(idTitolo);
    SetWindowText(m_titolo);
    Riempi();
    return 1;
}

void CBarraTasti::ImpostaModo(int modo, int valore, BYTE flag)
{
    // A repeated mode still refills when the steps or the flag changed: some rows depend on them.
    if (modo == m_nModo && valore == m_nValore && flag == m_flag) return;
    // Stored before Riempi, which takes its input from these members.
    m_nModo = modo;
    m_nValore = valore;
    m_flag = flag;
    Riempi();
}

void CBarraTasti::Riempi()
{
    CWinApp* app = AfxGetApp();
    // The rotation keys need both the setting and Caps Lock; GetKeyState is nonzero when the key
    // is toggled on or held down. Without an application object the answer is false.
    const bool rotazione = app && app->GetProfileInt("", "TastiComeLarkwheel", 0) != 0 && GetKeyState(VK_CAPITAL) != 0;
    m_celle = CelleDelModo(m_nModo, m_nValore, m_flag != 0, rotazione);
    // The cells are already renewed at this point, so TastoAttivo follows the mode even when the
    // bar is hidden; only the labelling is skipped.
    if (!m_hWnd || !IsWindowVisible()) return;
    for (int i = 0; i < kCelle; ++i) {
        // Cell i belongs to the button ID_PRIMO_TASTO + i, so the buttons' ids must stay
        // consecutive and in the order of the cells.
        CWnd* pulsante = GetDlgItem(static_cast<int>(ID_PRIMO_TASTO) + i);
        if (!pulsante) continue;
        const Cella& c = m_celle[static_cast<size_t>(i)];
        if (c.testo.IsEmpty()) {
            pulsante->ShowWindow(SW_HIDE);
        } else {
            pulsante->SetWindowText(c.testo);
            pulsante->ShowWindow(SW_SHOW);
        }
    }
}

bool CBarraTasti::TastoAttivo(UINT id) const
{
    // The range test guards the index below: an id under the first would wrap around, being
    // unsigned.
    if (id < ID_PRIMO_TASTO || id > ID_ULTIMO_TASTO) return false;
    const Cella& c = m_celle[id - ID_PRIMO_TASTO];
    return c.tasto != 0 || c.comando != 0;
}

void CBarraTasti::PremiTasto(UINT id, CWnd* destinazione)
{
    if (id < ID_PRIMO_TASTO || id > ID_ULTIMO_TASTO || !m_hWnd) return;
    CWnd* pulsante = GetDlgItem(static_cast<int>(id));
    if (!pulsante) return;
    const UINT stato = static_cast<UINT>(pulsante->SendMessage(BM_GETSTATE));
    // 0x0C covers the pushed bit 0x04 and the focus bit 0x08: a state of 0x0C becomes 0, which
    // draws the button released.
    pulsante->SendMessage(BM_SETSTATE, stato & ~0x0Cu);
    const Cella& c = m_celle[id - ID_PRIMO_TASTO];
    if (c.tasto) {
        if (!destinazione || !destinazione->m_hWnd) return;
        // Sent straight to the window, so the key passes neither the accelerator table nor the
        // translation into WM_CHAR, and it has been handled when the call returns. The 1 is the
        // repeat count.
        destinazione->SendMessage(WM_KEYDOWN, c.tasto, 1);
        destinazione->SendMessage(WM_KEYUP, c.tasto, static_cast<LPARAM>(0xC0000001u));
        destinazione->SetFocus();
    } else if (c.comando) {
        // Posted, not sent: the command runs after this method has returned, with the focus
        // already given back to destinazione.
        if (CWnd* principale = AfxGetMainWnd()) principale->PostMessage(WM_COMMAND, c.comando, 0);
        if (destinazione && destinazione->m_hWnd) destinazione->SetFocus();
    }
}
