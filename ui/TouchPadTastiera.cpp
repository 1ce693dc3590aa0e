/*
 * Turns presses on a grid of keys into text or virtual keys for a display field, and turns the
 * field's text into the value handed back on confirmation. LeggiLayoutTouchPad fills the code and
 * caption tables from the built-in arrays and then from a text file. TastoSulPunto maps a client
 * point to a cell; PremiTasto takes the cell held in m_ptPremuto, looks up its code and caption,
 * and calls the virtual hooks. ValutaTesto has to run on the current text before
 * TestoDaConfermare, which relies on the m_bValido and m_dValore it leaves behind.
 */
#include "ui/TouchPadTastiera.h"

#include <cstring>

#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Testi.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Traduzione.h"
#include "platform/core/CStdioFile.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"

namespace {

// Longest line of a layout file; a longer one is a bad line.
constexpr int LUNGHEZZA_MASSIMA_RIGA = 1023;

// Rows top to bottom, columns left to right; nullptr is an empty caption.
const char* const NumericheRighe[TOUCHPAD_RIGHE][TOUCHPAD_COLONNE_NUM] = {
    {"ESC", "/", "*", "-", "C", nullptr, nullptr},
    {"7", "8", "9", "+", "(", nullptr, nullptr},
    {"4", "5", "6", "+", ")", nullptr, nullptr},
    {"1", "2", "3", nullptr, "^", nullptr, nullptr},
    {"0", "00", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// A cell with a null caption can still act: column 13, row 0 gets code 8 from CodiciAlfabetici.
// The space is repeated in columns 4 to 8 because a press reads the caption of the cell it lands
// in, not of the merged key.
const char* const AlfaNormali[TOUCHPAD_RIGHE][TOUCHPAD_COLONNE_ALFA] = {
    {"ESC", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "'", "\xEC", nullptr},
    {"\\", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "\xE8", "+", nullptr},
    {"{", "a", "s", "d", "f", "g", "h", "j", "k", "l", "\xF2", "\xE0", "\xF9", nullptr},
    {nullptr, "<", "z", "x", "c", "v", "b", "n", "m", ",", ".", "-", "fine", "canc"},
    {nullptr, nullptr, nullptr, nullptr, " ", " ", " ", " ", " ", nullptr, nullptr, nullptr, "Alt Gr", nullptr},
};

// Positions must match AlfaNormali cell by cell. ESC, fine, canc and Alt Gr are repeated so that
// TestoTastoAlfa finds the same caption at the three levels and draws it once.
const char* const AlfaShift[TOUCHPAD_RIGHE][TOUCHPAD_COLONNE_ALFA] = {
    {"ESC", "!", "\"", "\xA3", "$", "%", "&", "/", "(", ")", "=", "?", "^", nullptr},
    {"|", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "\xE9", "*", nullptr},
    {"}", "A", "S", "D", "F", "G", "H", "J", "K", "L", "\xE7", "\xB0", "\xA7", nullptr},
    {nullptr, ">", "Z", "X", "C", "V", "B", "N", "M", ";", ":", "_", "fine", "canc"},
    {nullptr, nullptr, nullptr, nullptr, " ", " ", " ", " ", " ", nullptr, nullptr, nullptr, "Alt Gr", nullptr},
};

struct CellaCodice
{
    // Column first, while the caption arrays above are indexed row first.
    int colonna, riga, codice;
};

// Cells not listed get code 0 and type their caption. Code 13 is listed for rows 3 and 4 of column
// 3 because the two cells form one key and either can be the one pressed.
const CellaCodice CodiciNumerici[] = {
    {0, 0, 27}, {4, 0, 8}, {3, 3, 13}, {3, 4, 13}, {2, 4, TASTO_SEPARATORE}, {4, 4, TASTO_CAMBIA},
};

// Code 13 appears twice for one key spanning two rows, 16 twice for two separate Shift keys. The
// codes hold at the normal, Shift and AltGr levels alike, since the alphabetic pad has a single
// code table.
const CellaCodice CodiciAlfabetici[] = {
    {0, 0, 27}, {13, 0, 8},  {13, 1, 13}, {13, 2, 13}, {0, 3, 20},  {12, 3, 35}, {13, 3, 46},
    {2, 4, 16}, {10, 4, 16}, {3, 4, 37},  {9, 4, 39},  {12, 4, 18}, {13, 4, TASTO_CAMBIA},
};

enum class TipoRiga { Vuota, ImmagineNum, ImmagineAlfa, MappaNum, MappaAlfa, MappaShift, MappaAltGr, Altro };

bool IniziaCon(const CString& maiuscola, const char* parola)
{
    return std::strncmp(maiuscola.GetString(), parola, std::strlen(parola)) == 0;
}

// Matches by prefix, ignoring case; what follows the keyword is not checked here. No keyword is a
// prefix of another, so the order of the tests is free.
TipoRiga TipoDellaRiga(const CString& riga)
{
    if (riga.IsEmpty()) return TipoRiga::Vuota;
    CString maiuscola = riga;
    maiuscola.MakeUpper();
    if (IniziaCon(maiuscola, "NUMPAD")) return TipoRiga::ImmagineNum;
    if (IniziaCon(maiuscola, "NUMMAP")) return TipoRiga::MappaNum;
    if (IniziaCon(maiuscola, "ALFAPAD")) return TipoRiga::ImmagineAlfa;
    if (IniziaCon(maiuscola, "ALFAMAP")) return TipoRiga::MappaAlfa;
    if (IniziaCon(maiuscola, "ALFASMAP")) return TipoRiga::MappaShift;
    if (IniziaCon(maiuscola, "ALFAGMAP")) return TipoRiga::MappaAltGr;
    return TipoRiga::Altro;
}

// Decimal integer as atoi reads it, without its overflow: digits beyond any index saturate.
int LeggiIntero(const char* testo)
{
    while (*testo == ' ' || *testo == '\t') ++testo;
    bool negativo = false;
    if (*testo == '+' || *testo == '-') negativo = *testo++ == '-';
    // Text without digits leaves 0, so an empty index such as [] means column or row 0.
    long long valore = 0;
    while (*testo >= '0' && *testo <= '9') {
        valore = valore * 10 + (*testo++ - '0');
        // Past the int range the value sticks at 0x80000000, which further digits cannot push to a
        // long long overflow. It is one above the largest int so that -2147483648 can still come
        // out; a positive value is cut to 2147483647 below.
        if (valore > 0x7FFFFFFFLL) valore = 0x80000000LL;
    }
    if (negativo) valore = -valore;
    if (valore > 0x7FFFFFFFLL) valore = 0x7FFFFFFFLL;
    return static_cast<int>(valore);
}

// An image named by the file lies in the layout's folder; a name that reaches elsewhere is refused.
bool NomeImmagineAccettabile(const CString& nome)
{
    const char* testo = nome.GetString();
    if (std::strchr(testo, '/') || std::strchr(testo, '\\') || std::strchr(testo, ':')) return false;
    if (std::strstr(testo, "..")) return false;
    CString senzaSpazi = nome;
    return !TogliSpazi(senzaSpazi).IsEmpty();
}

// Keeps the final separator so that a name can be appended directly: "pads/it.txt" gives "pads/".
// A bare file name gives an empty string.
CString CartellaDelFile(const char* percorso)
{
    const char* ultimo = nullptr;
    for (const char* p = percorso; *p; ++p)
        if (*p == '/' || *p == '\\') ultimo = p;
    return ultimo ? CString(percorso, static_cast<int>(ultimo - percorso + 1)) : CString();
}

void MostraRigaErrata(const char* formato, int numeroRiga, const CString& riga, const char* percorso)
{
    CString testo;
    testo.Format(formato, numeroRiga, riga.GetString(), percorso);
    AfxMessageBox(testo, MB_ICONEXCLAMATION);
}

} // namespace

// Overwrites every code and caption, so none of an earlier layout survives. The arrays are
// [row][column] and the layout is [column][row], hence the swapped indices.
void InstallaLayoutPredefinito(LayoutTouchPad& layout, char separatoreDecimale)
{
    for (int c = 0; c < TOUCHPAD_COLONNE_NUM; ++c)
        for (int r = 0; r < TOUCHPAD_RIGHE; ++r) {
            layout.codiciNum[c][r] = 0;
            layout.didascalieNum[c][r] = NumericheRighe[r][c] ? NumericheRighe[r][c] : "";
        }
    // The separator is known only at run time, so the array has no caption for this cell.
    layout.didascalieNum[2][4] = CString(separatoreDecimale);
    for (const CellaCodice& cella : CodiciNumerici) layout.codiciNum[cella.colonna][cella.riga] = cella.codice;

    for (int c = 0; c < TOUCHPAD_COLONNE_ALFA; ++c)
        for (int r = 0; r < TOUCHPAD_RIGHE; ++r) {
            layout.codiciAlfa[c][r] = 0;
            layout.didascalieAlfa[c][r] = AlfaNormali[r][c] ? AlfaNormali[r][c] : "";
            layout.didascalieShift[c][r] = AlfaShift[r][c] ? AlfaShift[r][c] : "";
            layout.didascalieAltGr[c][r].Empty();
        }
    for (const CellaCodice& cella : CodiciAlfabetici) layout.codiciAlfa[cella.colonna][cella.riga] = cella.codice;
    layout.didascalieAltGr[0][0] = "ESC";
    layout.didascalieAltGr[4][1] = "\x80";
    layout.didascalieAltGr[11][1] = "[";
    layout.didascalieAltGr[12][1] = "]";
    layout.didascalieAltGr[11][2] = "@";
    layout.didascalieAltGr[12][2] = "#";
    layout.didascalieAltGr[12][3] = "fine";
    layout.didascalieAltGr[13][3] = "canc";
    for (int c = 4; c <= 8; ++c) layout.didascalieAltGr[c][4] = " ";
    layout.didascalieAltGr[12][4] = "Alt Gr";
}

// Cells the file does not name keep their built-in code and caption. On the two early failures the
// built-in keys are already installed, while the image paths stay as they were.
EsitoLayout LeggiLayoutTouchPad(LayoutTouchPad& layout, const char* percorso, char separatoreDecimale)
{
    InstallaLayoutPredefinito(layout, separatoreDecimale);
    if (!percorso || !*percorso) return EsitoLayout::NonLeggibile;
    if (_access(percorso, 4) != 0) return EsitoLayout::NonLeggibile;
    const CString cartella = CartellaDelFile(percorso);

    CStdioFile file;
    // A folder opens for reading here but holds no lines.
    const DWORD attributi = GetFileAttributes(percorso);
    // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit included, so it must be
    // ruled out first.
    const bool cartellaDati = attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_DIRECTORY);
    if (cartellaDati || !file.Open(percorso, CFile::modeRead | CFile::typeText)) {
        AfxMessageBox(TraduciTesto("Impossibile aprire il file", "") + "\n" + percorso, MB_ICONSTOP);
        return EsitoLayout::NonApribile;
    }

    // The file is read into a copy: a bad line leaves nothing of it in force.
    LayoutTouchPad letto = layout;
    // Declared outside the loop, with the line counter, because the syntax error message after it
    // shows the line that stopped the reading.
    CString riga;
    int numeroRiga = 0;
    bool errore = false;
    // Room for the longest line, one character more to tell a longer one, and its line feed.
    char buffer[LUNGHEZZA_MASSIMA_RIGA + 3];
    while (!errore && file.ReadString(buffer, sizeof buffer)) {
        ++numeroRiga;
        size_t lunghezza = std::strlen(buffer);
        if (lunghezza > 0 && buffer[lunghezza - 1] == '\n') buffer[--lunghezza] = '\0';
        // A longer line is one bad line, not several pieces read as lines.
        const bool troppoLunga = lunghezza > static_cast<size_t>(LUNGHEZZA_MASSIMA_RIGA);
        if (troppoLunga) buffer[LUNGHEZZA_MASSIMA_RIGA] = '\0';
        riga = buffer;
        TogliSpazi(riga);
        // An overlong line becomes a syntax error even when it starts with a known keyword. A line
        // of 1024 characters still fits the buffer, is found too long and is cut to 1023 for the
        // message.
        const TipoRiga tipo = troppoLunga ? TipoRiga::Altro : TipoDellaRiga(riga);
        if (tipo == TipoRiga::Vuota) continue;
        const char* testo = riga.GetString();

        if (tipo == TipoRiga::ImmagineNum || tipo == TipoRiga::ImmagineAlfa) {
            const char* uguale = std::strchr(testo, '=');
            if (!uguale) {
                errore = true;
                break;
            }
            const CString nome(uguale + 1);
            // A refused name empties the image path and is not a syntax error; reading goes on.
            const CString immagine = NomeImmagineAccettabile(nome) ? cartella + nome : CString();
            (tipo == TipoRiga::ImmagineNum ? letto.immagineNumerica : letto.immagineAlfabetica) = immagine;
            continue;
        }
        if (tipo == TipoRiga::Altro) {
            errore = true;
            break;
        }

        // ALFAMAP[1][1]=0;q gives column 1, row 1 the code 0 and the caption q. Each search starts
        // after the previous match, so the parts must come in this order.
        const char* aperta1 = std::strchr(testo, '[');
        const char* aperta2 = aperta1 ? std::strchr(aperta1 + 1, '[') : nullptr;
        const char* uguale = aperta2 ? std::strchr(aperta2 + 1, '=') : nullptr;
        if (!uguale) {
            errore = true;
            break;
        }
        const int colonna = LeggiIntero(aperta1 + 1);
        const int rigaTasto = LeggiIntero(aperta2 + 1);
        const int colonne = tipo == TipoRiga::MappaNum ? TOUCHPAD_COLONNE_NUM : TOUCHPAD_COLONNE_ALFA;
        // A wrong index costs just this line: a message is shown, reading continues and the result
        // can still be Letto. The check must stay ahead of the writes below, which index the
        // tables directly.
        if (colonna < 0 || colonna >= colonne || rigaTasto < 0 || rigaTasto >= TOUCHPAD_RIGHE) {
            MostraRigaErrata("Invalid row/col index (line %i)\n%s\n\nReading from%s", numeroRiga, riga, percorso);
            continue;
        }
        const int codice = LeggiIntero(uguale + 1);
        const char* puntoVirgola = std::strchr(uguale + 1, ';');
        if (!puntoVirgola) {
            errore = true;
            break;
        }
        // The caption is everything after the first semicolon, so ALFASMAP[9][3]=0;; gives a
        // semicolon as caption.
        const CString didascalia(puntoVirgola + 1);
        switch (tipo) {
        case TipoRiga::MappaNum:
            letto.codiciNum[colonna][rigaTasto] = codice;
            letto.didascalieNum[colonna][rigaTasto] = didascalia;
            break;
        case TipoRiga::MappaAlfa:
            letto.codiciAlfa[colonna][rigaTasto] = codice;
            letto.didascalieAlfa[colonna][rigaTasto] = didascalia;
            break;
        // The Shift and AltGr maps need a code field to parse, but its value is dropped.
        case TipoRiga::MappaShift: letto.didascalieShift[colonna][rigaTasto] = didascalia; break;
        case TipoRiga::MappaAltGr: letto.didascalieAltGr[colonna][rigaTasto] = didascalia; break;
        default: break;
        }
    }
    file.Close();

    if (errore) {
        MostraRigaErrata("Syntax error (line %i)\n%s\n\nReading from%s", numeroRiga, riga, percorso);
        // The built-in keys and look, rather than a mix of the file and the defaults.
        layout.immagineNumerica.Empty();
        layout.immagineAlfabetica.Empty();
        return EsitoLayout::ErroreSintassi;
    }
    layout = letto;
    return EsitoLayout::Letto;
}

// ---------------------------------------------------------------------------------------------

CTastieraTouchPad::CTastieraTouchPad() { InstallaLayoutPredefinito(m_Layout, SeparatoreDecimale()); }

// Checks characters, not the form of the number: with ',' as separator "1,5" and "1-2" pass, "1.5"
// and "3+4" do not.
bool CTastieraTouchPad::TestoNumerico(const char* testo, char separatoreDecimale)
{
    if (!testo || !*testo) return false;
    for (const char* p = testo; *p; ++p) {
        const bool cifra = *p >= '0' && *p <= '9';
        if (!cifra && *p != '-' && *p != separatoreDecimale) return false;
    }
    return true;
}

// A syntax error counts as success because m_Layout then holds the complete built-in keys without
// images.
bool CTastieraTouchPad::CaricaLayout(const char* percorso)
{
    const EsitoLayout esito = LeggiLayoutTouchPad(m_Layout, percorso, SeparatoreDecimale());
    return esito == EsitoLayout::Letto || esito == EsitoLayout::ErroreSintassi;
}

// The cells of a merged key share one rectangle. With 64-pixel keys, column 3, rows 1 and 2 of the
// numeric pad both start from (192, 64, 256, 192). The window form becomes (192, 64, 251, 187)
// before the shift by m_rcTasti, the caption form (198, 68, 244, 180).
CRect CTastieraTouchPad::RettangoloTasto(bool suFinestra, int colonna, int riga) const
{
    const int W = m_nLarghezzaTasto, H = m_nAltezzaTasto;
    CRect r(colonna * W, riga * H, (colonna + 1) * W, (riga + 1) * H);
    if (m_bAlfabetico) {
        if (riga == 4 && colonna >= 4 && colonna <= 8) r.SetRect(3 * W, 4 * H, 9 * W, 5 * H);
        else if (colonna == 13 && (riga == 1 || riga == 2)) r.SetRect(13 * W, H, 14 * W, 3 * H);
    } else if (colonna == 3) {
        if (riga == 1 || riga == 2) r.SetRect(3 * W, H, 4 * W, 3 * H);
        else if (riga == 3 || riga == 4) r.SetRect(3 * W, 3 * H, 4 * W, 5 * H);
    }
    if (suFinestra) {
        r.right -= 5;
        r.bottom -= 5;
        r.OffsetRect(m_rcTasti.left, m_rcTasti.top);
    } else {
        r.left += 6;
        r.top += 4;
        r.right -= 12;
        r.bottom -= 12;
    }
    return r;
}

bool CTastieraTouchPad::InAreaTasti(CPoint punto) const { return m_rcTasti.PtInRect(punto) != FALSE; }

bool CTastieraTouchPad::TastoSulPunto(CPoint punto, int& colonna, int& riga) const
{
    // Being inside the area keeps both offsets from going negative, so the divisions below round
    // down to the right cell.
    if (!InAreaTasti(punto) || m_nLarghezzaTasto <= 0 || m_nAltezzaTasto <= 0) return false;
    const int c = (punto.x - m_rcTasti.left) / m_nLarghezzaTasto;
    const int r = (punto.y - m_rcTasti.top) / m_nAltezzaTasto;
    // The area may be a few pixels wider than the grid.
    if (c >= Colonne() || r >= TOUCHPAD_RIGHE) return false;
    // With m_rcTasti.left at 10 and 64-pixel keys, x = 70 falls in column 0, whose rectangle ends
    // at 69, so it lies in the gap. The outputs are written only on a hit.
    if (!RettangoloTasto(true, c, r).PtInRect(punto)) return false;
    colonna = c;
    riga = r;
    return true;
}

int CTastieraTouchPad::CodiceTasto(int colonna, int riga) const
{
    // 0 is also TASTO_DIGITA, so the code alone does not tell a cell outside the grid from a
    // typing key.
    if (colonna < 0 || riga < 0 || colonna >= Colonne() || riga >= TOUCHPAD_RIGHE) return 0;
    return m_bAlfabetico ? m_Layout.codiciAlfa[colonna][riga] : m_Layout.codiciNum[colonna][riga];
}

CString CTastieraTouchPad::DidascaliaTasto(int colonna, int riga) const
{
    if (colonna < 0 || riga < 0 || colonna >= Colonne() || riga >= TOUCHPAD_RIGHE) return CString();
    if (!m_bAlfabetico) return m_Layout.didascalieNum[colonna][riga];
    // Shift and caps lock select the same table and do not cancel each other; either one wins over
    // AltGr.
    if (m_bShift || m_bBloccaMaiuscole) return m_Layout.didascalieShift[colonna][riga];
    if (m_bAltGr) return m_Layout.didascalieAltGr[colonna][riga];
    return m_Layout.didascalieAlfa[colonna][riga];
}

// Leaves m_bCambio, m_bValido and m_dValore untouched.
void CTastieraTouchPad::AzzeraStato()
{
    m_ptPremuto = CPoint(-1, -1);
    m_ptAltGr = CPoint(-1, -1);
    m_bShift = m_bBloccaMaiuscole = m_bAltGr = false;
}

void CTastieraTouchPad::PremiTasto()
{
    const int colonna = m_ptPremuto.x, riga = m_ptPremuto.y;
    if (colonna < 0 || riga < 0 || colonna >= Colonne() || riga >= TOUCHPAD_RIGHE) return;
    int codice = CodiceTasto(colonna, riga);
    CString didascalia = DidascaliaTasto(colonna, riga);

    switch (codice) {
    case TASTO_CONFERMA: Conferma(); return;
    case TASTO_ANNULLA: Annulla(); return;
    case TASTO_SHIFT:
        m_bShift = !m_bShift;
        RidisegnaTasti();
        return;
    case TASTO_BLOCCAMAIUSCOLE:
        m_bBloccaMaiuscole = !m_bBloccaMaiuscole;
        RidisegnaTasti();
        return;
    case TASTO_ALTGR:
        m_bAltGr = !m_bAltGr;
        m_ptAltGr = m_bAltGr ? m_ptPremuto : CPoint(-1, -1);
        RidisegnaTasti();
        return;
    case TASTO_CAMBIA:
        m_bCambio = true;
        // Switching pads transfers the raw text, so even an unfinished formula such as "3+" must
        // get past the validity test in TestoDaConfermare.
        m_bValido = true;
        Conferma();
        return;
    case TASTO_SEPARATORE:
        // Types the current separator whatever caption a layout file gave the key, then goes on as
        // an ordinary typing key.
        didascalia = CString(SeparatoreDecimale());
        codice = TASTO_DIGITA;
        break;
    default: break;
    }

    if (codice != TASTO_DIGITA) {
        // Shift is released after the call, so an override can still read m_bShift while it
        // handles the key.
        InviaTastoCampo(codice);
        if (m_bShift) {
            m_bShift = false;
            m_ptAltGr = CPoint(-1, -1);
            RidisegnaTasti();
        }
        return;
    }
    // A key with no caption at this level types nothing and leaves Shift or AltGr latched for the
    // next press.
    if (didascalia.IsEmpty()) return;
    SostituisciSelezioneCampo(didascalia);
    // Shift and AltGr last for one typed key; caps lock stays on until its own key is pressed
    // again.
    if (m_bShift || m_bAltGr) {
        m_bShift = m_bAltGr = false;
        m_ptAltGr = CPoint(-1, -1);
        RidisegnaTasti();
    }
}

CString CTastieraTouchPad::TestoTastoAlfa(int colonna, int riga, bool anteprima) const
{
    if (colonna < 0 || riga < 0 || colonna >= TOUCHPAD_COLONNE_ALFA || riga >= TOUCHPAD_RIGHE) return CString();
    const CString& normale = m_Layout.didascalieAlfa[colonna][riga];
    const CString& shift = m_Layout.didascalieShift[colonna][riga];
    const CString& altGr = m_Layout.didascalieAltGr[colonna][riga];
    if (anteprima) return normale;
    if (normale == shift && shift == altGr) return normale;
    if (m_bShift || m_bBloccaMaiuscole) return shift;
    if (m_bAltGr) return "\n    " + altGr;
    CString testo;
    // The key with "+", "*" and "]" shows "*" above "+  ]". When the two levels differ only in
    // case, as q and Q do, the letter is shown once, in its normal form.
    if (normale.CompareNoCase(shift) != 0)
        testo.Format("%s\n%s  %s", shift.GetString(), normale.GetString(), altGr.GetString());
    else
        testo.Format("%s\n    %s", normale.GetString(), altGr.GetString());
    return testo;
}

CString CTastieraTouchPad::ValutaTesto(const CString& testo)
{
    if (m_bAlfabetico) {
        m_bValido = true;
        return CString();
    }
    double valore = 0;
    if (ValutaEspressione(testo.GetString(), &valore, false, SeparatoreDecimale())) {
        m_bValido = true;
        m_dValore = valore;
        return FormattaNumeroDecimali(valore, -1, true, false);
    }
    // m_dValore keeps the last good value here; the false flag is what stops TestoDaConfermare
    // from using it.
    m_bValido = false;
    return "???";
}

bool CTastieraTouchPad::TestoDaConfermare(const CString& testoCampo, CString& testo) const
{
    if (!m_bValido) return false;
    if (m_bAlfabetico || m_bCambio) {
        testo = testoCampo;
        return true;
    }
    // The value itself, not the six decimals the value box shows.
    testo = FormattaC("%.15g", m_dValore).c_str();
    const char separatore = SeparatoreDecimale();
    // Turns 2.5 into "2,5" when the separator is a comma, so that the text matches what
    // TestoNumerico accepts.
    if (separatore != '.') testo.Replace('.', separatore);
    return true;
}
