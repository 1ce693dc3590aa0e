/*
 * Builds the options dialog as a property sheet of ten pages, each described by a table of fields
 * handed to the base page, which reads, shows and writes them. Page methods add what a table
 * cannot express: DopoLettura brings stored values into the form the page holds, Regole enables
 * and shows controls by the held values, and PrimaDiScrivere limits, packs or refuses values
 * before they reach the profile. Extra buttons go into the template copy during construction and
 * are answered in Pulsante. The sheet owns the pages, remembers the last active one and, after OK
 * or Apply, passes on that stored keys changed.
 */
#include "options/Parametri.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/DialogoImportaDWGDXF.h"
#include "geometry/CPenna.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "geometry/DisegnoClippato.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CEdit.h"
#include "integration/ServiziParametri.h"
#include "integration/Sfondo.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/IdStandard.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Icone.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/ControlliComuni.h"
#include "ui/controls/ComboFont.h"
#include "ui/filedialogs/ZevOpenDialog.h"

IMPLEMENT_DYNAMIC(CParametri, CPropertySheet)

namespace {

using T = TipoCampoOpzione;
using namespace ChiaviOpzioni;

// The position in the list is the stored colour index, so the order must not change: the axis
// default "15" selects Bianco and the wire-cut default "11" selects Azzurro.
constexpr const char* kColori16 = "Nero|Blu scuro|Verde scuro|Verde acqua scuro|Marrone|Viola|Oliva|Grigio chiaro|"
                                  "Grigio|Blu|Verde|Azzurro|Rosso|Magenta|Giallo|Bianco";
// Same order as the GDI pen styles PS_SOLID (0) to PS_DASHDOTDOT (4), and stored without an
// offset: the axis default "3" is Tratto punto. The stored number goes straight to the pen when
// the sample lines are drawn.
constexpr const char* kStili = "Continua|Tratteggiata|Punteggiata|Tratto punto|Tratto punto punto";
// Fields using this list have scarto 1, so the stored number is the thickness itself and not the
// item index: a stored "2" selects item 1, which reads "2".
constexpr const char* kSpessori = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20";

// The background formats: the names of the image filter's short list without its first entry
// ("Tutti i file"), each the text before " (".
const char* FormatiImmagineSfondo()
{
    // Static because the field table keeps a bare const char* to this text (voci); a local string
    // would leave the page with a dangling pointer.
    static CString voci;
    // An empty text means not built yet. If the filter yields no names, the text stays empty and
    // the next call goes through the filter again.
    if (!voci.IsEmpty()) return voci;
    const CString filtro = CComponentiEsterni::FiltroImmagini(true);
    int inizio = 0, parte = 0;
    // For a filter such as "Tutti i file (*.*)|*.*|Bitmap (*.bmp)|*.bmp||" the parts are numbered
    // from 0: part 0 is skipped as the first name, odd parts are patterns, part 2 gives "Bitmap",
    // and the empty part made by the closing double bar is dropped.
    while (inizio < filtro.GetLength()) {
        int fine = filtro.Find('|', inizio);
        // The last part may have no bar after it; it then runs to the end of the text.
        if (fine < 0) fine = filtro.GetLength();
        CString nome = filtro.Mid(inizio, fine - inizio);
        // Names and patterns alternate; the first name is "all files".
        if (parte % 2 == 0 && parte > 0 && !nome.IsEmpty()) {
            const int aperta = nome.Find(" (");
            if (aperta >= 0) nome = nome.Left(aperta);
            nome.Trim();
            if (!voci.IsEmpty()) voci += '|';
            voci += nome;
        }
        ++parte;
        // Steps over the bar. After a last part without a bar this goes one past the length, which
        // also ends the loop.
        inizio = fine + 1;
    }
    return voci;
}

// The labels of the background swatches, shown and hidden with them.
constexpr int ID_ETICHETTA_TINTA = 1993, ID_ETICHETTA_ALTO = 1994, ID_ETICHETTA_BASSO = 1995;
// The touch pad's opacity label, shown with its slider.
constexpr int ID_ETICHETTA_OPACITA = 1996;
// CampoDa has no parameter for the label's id, so this sets it on a copy of the finished entry.
// Without an id of its own the label would be IDC_STATIC and a page could not show, hide or enable
// it separately.
CampoOpzione ConEtichettaOpzione(CampoOpzione c, int id)
{
    c.idEtichetta = id;
    return c;
}

// A hidden edit holding a packed key the page shows through other controls.
constexpr int ID_TIPO_FILE_SFONDO = 1990;

// The leading decimal number of a stored text ("12.5%" reads 12.5), 0 when there is none.
double NumeroIniziale(const CString& testo)
{
    // Spaces and a plus sign are skipped by hand because std::from_chars accepts neither in front
    // of a number.
    const char* s = testo;
    while (*s == ' ') ++s;
    const char* fine = testo.GetString() + testo.GetLength();
    double v = 0;
    if (*s == '+') ++s;
    // from_chars ignores the locale and takes "." as the separator, so the text must be in the
    // profile's form: "12,5" would read 12. Text with no number, or one out of range for a double,
    // gives 0.
    const auto r = std::from_chars(s, fine, v);
    return r.ec == std::errc() ? v : 0;
}

// The text passed in is the Italian source text; it is translated here, so callers must not
// translate it first.
void MostraErroreOpzioni(const char* testo) { AfxMessageBox(TraduciTesto(testo), MB_OK | MB_ICONEXCLAMATION); }

// The lower limit must not exceed the upper one, or std::clamp has undefined behaviour.
int Limitato(int v, int minimo, int massimo) { return std::clamp(v, minimo, massimo); }

// Layout entries of the page tables: a group box (its title coloured when its id is one of the
// coloured ones), the end of a group, room for a page's own control, an explanatory text.
CampoOpzione GruppoOpzioni(int id, const char* titolo) { return CampoOpzione{T::Gruppo, id, titolo, "", "", "", nullptr}; }
// The null title is what sets this apart from GruppoOpzioni(0, ""), which opens an untitled box
// instead of ending the current one.
CampoOpzione FineGruppoOpzioni() { return CampoOpzione{T::Gruppo, 0, nullptr, "", "", "", nullptr}; }
CampoOpzione PostoOpzioni(int id, int righe, const char* etichetta = "")
{
    // The number of rows travels in minimo, the first optional member of the entry, which has no
    // use as a range here.
    return CampoOpzione{T::Posto, id, etichetta, "", "", "", nullptr, righe};
}
CampoOpzione NotaOpzioni(const char* testo, int righe, int id = 0, int icona = 0)
{
    // The members are filled by position: righe lands in minimo, and icona, after massimo and
    // voci, lands in scarto. Reordering the members of CampoOpzione would silently break these
    // helpers and the page tables.
    return CampoOpzione{T::Nota, id, testo, "", "", "", nullptr, righe, 0, nullptr, icona};
}
// The rectangle of a place the layout left, as the template's origin and size.
void AggiungiAlPosto(ModelloDialogo& m, const CRect& r, const char* classe, const char* testo, int id, DWORD stile,
                     int larghezza = 0, int altezza = 0)
{
    // A width or height of 0 takes that of the place; other values keep the place's origin but fix
    // the size, as for a 60 × 14 button in a row that is wider.
    AggiungiVisibile(m, classe, testo, id, r.left, r.top, larghezza ? larghezza : r.Width(),
                     altezza ? altezza : r.Height(), stile);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Generali

CPaginaGenerali::CPaginaGenerali()
    : CPaginaOpzioni(114, "Generali",
                     {
                         GruppoOpzioni(1338, "Blocchi"),
                         {T::Casella, 1101, "Aggiorna automaticamente i blocchi.", "", "AggiornaBlocchi", "0", "0"},
                         {T::Casella, 1109, "Importa i DFF/DEF come blocchi.", "", "IconeComeBlocchi", "1", "1"},
                         GruppoOpzioni(1339, "Stampa"),
                         {T::Intero, 1008, "Spessore linee in stampa: (0\xF7" "10)", "", "ScalaStampa", "2", "2", 0, 10},
                         {T::Casella, 1103, "Stampa tutti i colori come nero", "", "StampaBW", "0", "0"},
                         {T::Casella, 1105, "Nome del file", "", "StampaNome", "0", "0"},
                         {T::Casella, 1106, "Data/Ora attuale", "", "StampaData", "0", "0"},
                         {T::Casella, 1107, "Stampa riempimento", "", "StampaRiempimento", "0", "0"},
                         {T::Casella, 1108, "Stampa la scala", "", "StampaScala", "0", "0"},
                         GruppoOpzioni(1031, "Scala"),
                         {T::Casella, 1102, "Visualizza la scala sul video", "", "VisualizzaScala", "1", "1"},
                         {T::Testo, 1012, "Dimensioni del monitor:", "", "MonitorDimensioni", "15", "15\""},
                         {T::Decimale, 1013, "Rapporto larghezza / altezza:", "", "MonitorRapportoLati", "1.33", "1.33"},
                         {T::Decimale, 1007, "% del bordo in autoscala: (0\xF7" "50%)", "", "BordoAutoscala", "10%", "10%"},
                         {T::Intero, 1014, "Dimensioni dei punti (0\xF7" "20)", "", "DimensioniPunto", "0", "0"},
                         GruppoOpzioni(1342, "Menu"),
                         {T::Naturale, 1009, "Numero file recenti (0\xF7" "20)", "", "FileRecenti", "4", "4", 0, 20},
                     })
{
}

namespace {
// "BordoAutoscala": a leading number below 0 or above 50 becomes "0%" or "50%".
CString LimitaBordoAutoscala(const CString& t)
{
    // The text is returned as it stands when in range, so the percent sign and the user's digits
    // survive: "12.5%" stays "12.5%", while "80%" becomes "50%". Text without a number counts as 0
    // and is left alone too.
    const double v = NumeroIniziale(t);
    if (v < 0) return "0%";
    if (v > 50) return "50%";
    return t;
}
} // namespace

void CPaginaGenerali::DopoLettura()
{
    // The monitor size is a plain text field, so the base does no decimal conversion for it and
    // the page does its own. The stored "15" is held as 15" with the user's decimal separator; a
    // mark already there is not doubled.
    CString monitor = Valore(1012);
    if (monitor.Find('"') < 0) monitor += '"';
    ImpostaValore(1012, DecimaleInMostra(monitor));
    ImpostaValore(1007, LimitaBordoAutoscala(Valore(1007)));
}

bool CPaginaGenerali::PrimaDiScrivere()
{
    ImpostaValore(1014, Limitato(ValoreIntero(1014), -20, 20));
    ImpostaValore(1009, std::min(ValoreIntero(1009), 10));
    ImpostaValore(1007, LimitaBordoAutoscala(Valore(1007)));
    // Undoes what DopoLettura did: separator back to ".", the inch mark replaced by a space, then
    // trailing spaces cut, so 15" is stored as "15". Leaving the mark in would change the stored
    // form of the key.
    CString monitor = DecimaleInProfilo(Valore(1012));
    monitor.Replace('"', ' ');
    monitor.TrimRight();
    ImpostaValore(1012, monitor);
    return true;
}

// PrimaDiScrivere left the monitor size in its stored form, without the inch mark. Reading the
// rules again brings the held value back to the form the page shows, as the page can stay open
// after Apply.
void CPaginaGenerali::DopoScrittura() { DopoLettura(); }

// ---------------------------------------------------------------------------------------------
// Tolleranze: the absent-defaults are the ones the profile checks use.

CPaginaTolleranze::CPaginaTolleranze()
    : CPaginaOpzioni(576, "Tolleranze",
                     {
                         GruppoOpzioni(1338, "Continuit{a}"),
                         NotaOpzioni("Intervallo di distanza tra due enti utilizzato dal controllo di continuit{a} "
                                     "(tasto C) per segnalare che un profilo {e} interrotto :", 3, 0, 581),
                         CampoDa(T::Decimale, 1047, "Minimo", ChiaviOpzioni::DistMin, "0.01"),
                         CampoDa(T::Decimale, 1004, "\xF7 Massimo", ChiaviOpzioni::DistMax, "10000"),
                         GruppoOpzioni(1339, "Tangenza"),
                         NotaOpzioni("Intervallo angolare dello spigolo formato da due enti utilizzato dal controllo di "
                                     "tangenza (tasto T) per segnalare che un profilo non {e} tangente :", 3, 0, 580),
                         CampoDa(T::Decimale, 1048, "Minimo", ChiaviOpzioni::AlfaMin, "0.01"),
                         CampoDa(T::Decimale, 1005, "\xF7 Massimo", ChiaviOpzioni::AlfaMax, "45"),
                         GruppoOpzioni(1031, "Piccoli"),
                         NotaOpzioni("Intervallo di misura della lunghezza di un ente utilizzato dal controllo enti "
                                     "piccoli (tasto P) per segnalare enti di una certa lunghezza:", 3, 0, 582),
                         CampoDa(T::Decimale, 1049, "Minimo", ChiaviOpzioni::LenMin, "0"),
                         CampoDa(T::Decimale, 1006, "\xF7 Massimo", ChiaviOpzioni::LenMax, "0.1"),
                     })
{
}

namespace {
// Pictures of the three checks, 16 × 16: a gap between two lines (continuity), a line running
// into an arc at an angle (tangency), a short piece between two ticks (small entities).
std::vector<std::string> RigheIconaTolleranza(UINT id)
{
    // Sixteen rows of sixteen characters, '.' for background and '#' for ink; the caller turns the
    // same rows into both the colour picture and the mask.
    std::vector<std::string> r(16, std::string(16, '.'));
    auto punto = [&](int x, int y) {
        // Points outside the 16 × 16 square are dropped, which lets the strokes below run over the
        // edge: the last step of the slanted line (k = 8) asks for columns 15 and 16, and only 15
        // is drawn.
        if (x >= 0 && x < 16 && y >= 0 && y < 16) r[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    };
    if (id == 581) {
        for (int x = 0; x < 6; ++x) punto(x, 8), punto(x, 9);
        // The two strokes cover columns 0 to 5 and 10 to 15, so the gap is the four columns 6 to
        // 9.
        for (int x = 10; x < 16; ++x) punto(x, 8), punto(x, 9);
    } else if (id == 580) {
        for (int x = 0; x < 8; ++x) punto(x, 12), punto(x, 13);
        for (int k = 0; k <= 8; ++k) punto(7 + k, 12 - k), punto(8 + k, 12 - k);
    } else {
        // The piece fills columns 5 to 10 and the ticks stand right beside it in columns 4 and 11.
        // This branch also serves an id other than 581 and 580.
        for (int x = 5; x < 11; ++x) punto(x, 8), punto(x, 9);
        for (int y = 5; y < 13; ++y) punto(4, y), punto(11, y);
    }
    return r;
}
} // namespace

HICON CPaginaTolleranze::IconaNota(UINT idIcona)
{
    // The program's resource comes first; the drawn picture is the fallback when the base finds
    // none. In both cases the icon returned belongs to the page, which destroys it.
    if (HICON risorsa = CPaginaOpzioni::IconaNota(idIcona)) return risorsa;
    const std::vector<std::string> righe = RigheIconaTolleranza(idIcona);
    std::vector<std::string> righeMaschera = righe;
    // In an icon mask white lets the background through and black covers it, so ink becomes 'n'
    // (black) and the rest 'b' (white).
    for (std::string& riga : righeMaschera)
        for (char& c : riga) c = c == '#' ? 'n' : 'b';
    // These vectors hold pointers into righe and righeMaschera, so those strings must stay alive
    // and unchanged until both bitmaps have been made.
    std::vector<const char*> colore, maschera;
    for (const std::string& riga : righe) colore.push_back(riga.c_str());
    for (const std::string& riga : righeMaschera) maschera.push_back(riga.c_str());
    // The background must be black in the colour picture: where the mask is white the colour is
    // combined with the screen by XOR, and a colour other than black would show as inverted
    // pixels.
    const ColorePixel tinta[] = {{'.', RGB(0, 0, 0)}, {'#', RGB(0, 0, 160)}};
    const ColorePixel tintaMaschera[] = {{'b', RGB(255, 255, 255)}, {'n', RGB(0, 0, 0)}};
    // TRUE asks for an icon and not a cursor, so the two hot spot values are ignored. The mask
    // comes before the colour bitmap in the structure.
    ICONINFO info{TRUE, 0, 0, CreaBitmapDaRighe(maschera.data(), 16, tintaMaschera, 2), CreaBitmapDaRighe(colore.data(), 16, tinta, 2)};
    HICON icona = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are still ours to delete, whether the icon
    // was made or not.
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return icona;
}

// Refuses the whole page before anything is written if a limit is not a number, is negative, or a
// minimum is above its maximum. It stops at the first problem and puts the focus on the field
// concerned, so one message appears at a time.
bool CPaginaTolleranze::PrimaDiScrivere()
{
    // Minimum and maximum control of each check: distance, angle, length. The order inside a pair
    // matters, since index 0 is read as the minimum.
    const int coppie[3][2] = {{1047, 1004}, {1048, 1005}, {1049, 1006}};
    for (const auto& c : coppie) {
        double minimo = 0, massimo = 0;
        for (int k = 0; k < 2; ++k) {
            double v = 0;
            // The held text uses "." while DecimaleValido expects the user's separator, hence the
            // conversion first; without it a valid "0.01" could be refused where the separator is
            // a comma.
            if (!DecimaleValido(DecimaleInMostra(Valore(c[k])), &v) || v < 0) {
                MostraErroreOpzioni("Inserire un numero non negativo.");
                if (CWnd* w = GetDlgItem(c[k])) w->SetFocus();
                return false;
            }
            (k == 0 ? minimo : massimo) = v;
        }
        // Equal limits are accepted. With 50 in 1048 and 45 in 1005 the angle pair is refused and
        // the focus goes to the minimum, 1048.
        if (minimo > massimo) {
            MostraErroreOpzioni("Il valore minimo supera il massimo.");
            if (CWnd* w = GetDlgItem(c[0])) w->SetFocus();
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sfondo

CPaginaSfondo::CPaginaSfondo()
    : CPaginaOpzioni(577, "Sfondo",
                     {
                         GruppoOpzioni(1338, "Colore"),
                         CampoOpzione{T::Radio, 1297, "", SfondoSfumato.sezione, SfondoSfumato.chiave, "1", "0", 0, 0,
                                      "Tinta unita=0|Sfumato=1"},
                         ConEtichettaOpzione(CampoDa(T::Colore, 1139, "Colore", Sfondo0, "0"), ID_ETICHETTA_TINTA),
                         ConEtichettaOpzione(CampoDa(T::Colore, 1138, "Colore alto", Sfondo1, "0"), ID_ETICHETTA_ALTO),
                         ConEtichettaOpzione(CampoDa(T::Colore, 1140, "Colore basso", Sfondo2, "8388608"),
                                             ID_ETICHETTA_BASSO),
                         GruppoOpzioni(1339, "Bitmap"),
                         {T::Casella, 1101, "Stampa", "Sfondo", "StampaBitmap", "1", "1"},
                         {T::Casella, 1102, "Modifica con il disegno", "Sfondo", "ModificaBitmap", "0", "0"},
                         {T::Casella, 1103, "Salvataggio interno", "Sfondo", "SalvaBitmap", "1", "1"},
                         {T::Combo, 1137, "Formato", "", "", "1", "1", 0, 0, FormatiImmagineSfondo(), 0, OPZ_SENZA_CHIAVE, 1342},
                         {T::Cursore, 1315, "Qualit{a}", "", "", "75", "75", 0, 100, nullptr, 0, OPZ_SENZA_CHIAVE, 1031},
                         {T::Intero, ID_TIPO_FILE_SFONDO, "", "Sfondo", "TipoFile", "1", "1201", 0, 0, nullptr, 0,
                          OPZ_NASCOSTO},
                         {T::Casella, 1104, "Qualit{a}", "Sfondo", "QualitaBitmap", "0", "0"},
                         GruppoOpzioni(1034, "Modello"),
                         {T::Casella, 1110, "Modello", "Sfondo", "ModelEnable", "0", "0"},
                         {T::Percorso, 1006, "File modello", "Sfondo", "ModelFile", "", ""},
                     })
{
    // The "..." button is no field of the table: it is added to the template copy, in the room
    // left beside the path field, so it is created together with the page's window. Its clicks
    // arrive in Pulsante.
    AggiungiAlPosto(m_copiaModello, Posto(1006), "Button", "...", 1084, WS_TABSTOP | BS_PUSHBUTTON);
}

// The tooltip is set up after the base has run, because it needs the slider control and the
// quality read from the profile.
BOOL CPaginaSfondo::OnInitDialog()
{
    const BOOL r = CPaginaOpzioni::OnInitDialog();
    // The tooltip window is created only if it does not exist yet. Without the slider, or if
    // creation fails, the page works without a tip, and CursoreMosso checks for that.
    if (CWnd* cursore = GetDlgItem(1315); cursore && (m_ToolTip.m_hWnd || m_ToolTip.Create(this))) {
        CString t;
        t.Format("%i%%", ValoreIntero(1315));
        m_ToolTip.AddTool(cursore, t);
        m_ToolTip.Activate(TRUE);
    }
    return r;
}

// Keeps the slider's tip in step while dragging. The position is asked of the control itself with
// TBM_GETPOS, so the text does not depend on when the held value is updated.
void CPaginaSfondo::CursoreMosso(int id, UINT codice)
{
    CWnd* cursore = GetDlgItem(1315);
    if (id != 1315 || !cursore || !m_ToolTip.m_hWnd) return;
    CString t;
    t.Format("%i%%", static_cast<int>(cursore->SendMessage(TBM_GETPOS)));
    m_ToolTip.UpdateTipText(t, cursore);
    // Hides the tip when the movement ends. The two names come from the slider and scroll bar
    // notices and have the same value in the Windows headers.
    if (codice == TB_ENDTRACK || codice == SB_ENDSCROLL) m_ToolTip.Pop();
}

// Spreads the packed format and quality over their two controls and makes the held values agree
// with the open document.
void CPaginaSfondo::DopoLettura()
{
    // Any non-zero value means a gradient.
    ImpostaValore(1297, ValoreIntero(1297) != 0 ? 1 : 0);
    // The key packs both choices: the low four bits are the format index, the rest the quality.
    // The default 1201 is 75 × 16 + 1, so format 1 and quality 75.
    const int tipo = ValoreIntero(ID_TIPO_FILE_SFONDO);
    ImpostaValore(1137, tipo & 15);
    const int qualita = tipo / 16;
    // A quality of 0 is taken as not set and shown as 75. That is the case when the key is absent:
    // its value "1" gives format 1 and quality 0.
    ImpostaValore(1315, qualita == 0 ? 75 : qualita);
    // With a document open its own two flags replace the ones read from the profile; with none the
    // profile values stay.
    if (auto* doc = static_cast<CVantrelDoc*>(m_pDocumento)) {
        ImpostaValore(1101, doc->sfondo.StampaBitmap ? 1 : 0);
        ImpostaValore(1102, doc->sfondo.ModificaBitmap ? 1 : 0);
    }
}

bool CPaginaSfondo::PrimaDiScrivere()
{
    // Packs the two controls back the way DopoLettura unpacks them: format 1 with quality 80 gives
    // 1 + 16 × 80 = 1281. The format index must stay below 16, or it would run into the quality
    // bits.
    ImpostaValore(ID_TIPO_FILE_SFONDO, ValoreIntero(1137) + 16 * ValoreIntero(1315));
    // The document receives the same two flags DopoLettura takes from it. Here they change as soon
    // as the page is confirmed, besides being written as profile keys.
    if (auto* doc = static_cast<CVantrelDoc*>(m_pDocumento)) {
        doc->sfondo.StampaBitmap = ValoreIntero(1101) != 0;
        doc->sfondo.ModificaBitmap = ValoreIntero(1102) != 0;
    }
    return true;
}

// A plain background shows one swatch and a gradient two, with the labels hidden along with them
// through their own ids.
void CPaginaSfondo::Regole()
{
    const bool sfumato = ValoreIntero(1297) == 1;
    Mostra(1139, !sfumato);
    Mostra(ID_ETICHETTA_TINTA, !sfumato);
    Mostra(1138, sfumato);
    Mostra(ID_ETICHETTA_ALTO, sfumato);
    Mostra(1140, sfumato);
    Mostra(ID_ETICHETTA_BASSO, sfumato);
    // The quality slider and its label (1031) are usable only with the second format of the list,
    // index 1.
    Abilita(1315, ValoreIntero(1137) == 1);
    Abilita(1031, ValoreIntero(1137) == 1);
    // The path and its "..." button follow the Modello check box together.
    Abilita(1006, ValoreIntero(1110) == 1);
    Abilita(1084, ValoreIntero(1110) == 1);
    Invalidate();
}

// Returns true for the button it handles even when the dialog is cancelled; false tells the base
// that the id is not one of this page's.
bool CPaginaSfondo::Pulsante(int id)
{
    if (id != 1084) return false;
    const CString titolo = TraduciTesto("Apri file");
    const CString filtro = "Vantrel (*.qdx)|*.qdx||";
    CZevOpenDialog dlg(TRUE, "qdx", nullptr, FLAG_ZEVOPENDIALOG, filtro, this);
    CString scelto;
    if (dlg.Esegui(titolo, LeggiProfiloStringa("Percorsi", "Disegni", ""), filtro, "qdx", nullptr, scelto)) {
        // Both the held value and the visible text are set; the profile changes only when the page
        // is confirmed.
        ImpostaValore(1006, scelto);
        SetDlgItemText(1006, scelto);
        ImpostaModificato();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Salvataggio: a zero or out-of-range timer is refused, as the hints beside the fields say.

CPaginaBackup::CPaginaBackup()
    : CPaginaOpzioni(578, "Salvataggio",
                     {
                         GruppoOpzioni(0, "Backup"),
                         {T::Casella, 1101, "Genera file .BAK quando salva un disegno per preservare il disegno originale.",
                          "Backup", "Copia", "1", "1"},
                         GruppoOpzioni(0, "Automatico"),
                         NotaOpzioni("Salvataggio automatico dei disegni modificati in file temporanei. Il recupero di "
                                     "questi file avviene in modo automatico nel caso di interruzioni impreviste.", 2),
                         {T::Radio, 1297, "", "Backup", "Automatico", "0", "0", 0, 0,
                          "Nessun salvataggio automatico.=0|Salva il disegno ogni intervallo di tempo prestabilito.=1|"
                          "Salva il disegno dopo un certo tempo di inattivit{a} dell'utente.=2"},
                         {T::Naturale, 1003, "Minuti: (1\xF7" "60)", "Backup", "Minuti", "10", "10", 1, 60},
                         {T::Naturale, 1006, "Secondi: (1\xF7" "300)", "Backup", "Secondi", "5", "5", 1, 300},
                         GruppoOpzioni(0, ""),
                         {T::Casella, 1102, "Chiede se esportare solo i livelli attivi.", "", "EsportaAttivi", "0", "0"},
                         {T::Casella, 1104, "Si accorge se sono stati cambiati i documenti esternamente.", "",
                          "FileCambiati", "0", "1"},
                         {T::Casella, 1105, "Crea automaticamente il file DFF salvando il disegno", "",
                          "CreaDffAutomatico", "0", "0"},
                     })
{
}

// Each timer is usable only with its own mode: 1 enables the minutes, 2 the seconds, and 0 (no
// automatic saving) disables both.
void CPaginaBackup::Regole()
{
    const int modo = ValoreIntero(1297);
    Abilita(1003, modo == 1);
    Abilita(1006, modo == 2);
}

// ---------------------------------------------------------------------------------------------
// Colori e Livelli

namespace {
// Frame, first colour, second colour, style and thickness of each pen row.
constexpr int kRighePenna[3][5] = {{1049, 1302, 1303, 1268, 1138}, {1050, 1273, 1265, 1272, 1142}, {1051, 1271, 1264, 1270, 1141}};
} // namespace

// The page is 250 units high instead of the usual 215 to fit its rows. The colour defaults are
// COLORREF values in decimal, with red in the low byte: 16777215 is white, 255 red, 65280 green,
// 65535 yellow and 16711680 (0xFF0000) blue. The places 1049, 1050 and 1051 each follow the four
// fields of a pen and receive its sample line.
CPaginaColoriLivelli::CPaginaColoriLivelli()
    : CPaginaOpzioni(579, "Colori e Livelli",
                     {
                         GruppoOpzioni(0, "Colori"),
                         CampoDa(T::Colore, 1143, "Principale", SfondoPrincipale, "16777215"),
                         {T::Colore, 1302, "Enti selezionati", "Selezione", "Colore1", "16777215", "16777215"},
                         {T::Colore, 1303, "sfondo", "Selezione", "Colore2", "16711680", "16711680"},
                         {T::Combo, 1268, "stile", "Selezione", "Stile", "2", "2", 0, 0, kStili, 0, OPZ_STILE},
                         {T::Combo, 1138, "spessore", "Selezione", "Spessore", "2", "2", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         PostoOpzioni(1049, 1),
                         {T::Colore, 1273, "Enti composti", "Composti", "Colore1", "16777215", "16777215"},
                         {T::Colore, 1265, "sfondo", "Composti", "Colore2", "255", "255"},
                         {T::Combo, 1272, "stile", "Composti", "Stile", "2", "2", 0, 0, kStili, 0, OPZ_STILE},
                         {T::Combo, 1142, "spessore", "Composti", "Spessore", "2", "2", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         PostoOpzioni(1050, 1),
                         {T::Colore, 1271, "Verifiche", "Verifiche", "Colore1", "65535", "65535"},
                         {T::Colore, 1264, "sfondo", "Verifiche", "Colore2", "65535", "65280"},
                         {T::Combo, 1270, "stile", "Verifiche", "Stile", "0", "0", 0, 0, kStili, 0, OPZ_STILE},
                         {T::Combo, 1141, "spessore", "Verifiche", "Spessore", "2", "2", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         PostoOpzioni(1051, 1),
                         GruppoOpzioni(0, "Attributi prestabiliti per il livello degli assi."),
                         {T::Combo, 1140, "Colore", "Assi", "Colore", "15", "15", 0, 0, kColori16, 0, OPZ_COLORE16},
                         {T::Combo, 1267, "Stile", "Assi", "Stile", "3", "3", 0, 0, kStili, 0, OPZ_STILE},
                         {T::Combo, 1137, "Spessore", "Assi", "Spessore", "1", "1", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         {T::Casella, 1103, "Visibile", "Assi", "Visibile", "1", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         {T::Casella, 1104, "Attivo", "Assi", "Attivo", "1", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         {T::Casella, 1105, "Stampa", "Assi", "Stampa", "1", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         GruppoOpzioni(0, "Attributi prestabiliti per il livello del taglio a filo."),
                         {T::Combo, 1139, "Colore", "Filo", "Colore", "11", "11", 0, 0, kColori16, 0, OPZ_COLORE16},
                         {T::Combo, 1266, "Stile", "Filo", "Stile", "0", "0", 0, 0, kStili, 0, OPZ_STILE},
                         {T::Combo, 1136, "Spessore", "Filo", "Spessore", "3", "3", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         {T::Casella, 1101, "Visibile", "Filo", "Visibile", "1", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         {T::Casella, 1102, "Attivo", "Filo", "Attivo", "0", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         {T::Casella, 1107, "Stampa", "Filo", "Stampa", "0", "1", 0, 0, nullptr, 0, OPZ_SOLO_UNO},
                         GruppoOpzioni(0, "Livelli"),
                         {T::Casella, 1106, "N\xB0 livello preferenziale", "Livelli", "LivelloPreferenziale", "1", "1", 0,
                          0, nullptr, 0, OPZ_SOLO_UNO},
                         {T::Intero, 1003, "(0\xF7" "65535)", "Livelli", "Livello", "13", "13"},
                         {T::Casella, 1108, "Attiva TAB", "Livelli", "AttivaTabLivelli", "1", "1", 0, 0, nullptr, 0,
                          OPZ_SOLO_UNO | OPZ_NASCOSTO},
                         {T::Casella, 1109, "Solo livelli usati", "Livelli", "SoloLivelliUsati", "0", "0", 0, 0, nullptr,
                          0, OPZ_SOLO_UNO | OPZ_NASCOSTO},
                     },
                     380, 250)
{
    // The sample lines of the selected, compound and check pens, each under its row.
    for (const auto& riga : kRighePenna)
        AggiungiAlPosto(m_copiaModello, Posto(riga[0]), "Static", "", riga[0], WS_BORDER);
}

// Draws a sample line in each of the three frames from the held values, so a choice is visible
// before it is confirmed. The columns of kRighePenna tell which field gives colours, style and
// thickness.
void CPaginaColoriLivelli::DisegnaPagina(CDC& dc)
{
    for (const auto& riga : kRighePenna) {
        CWnd* cornice = GetDlgItem(riga[0]);
        if (!cornice) continue;
        CRect r;
        // The frame's rectangle comes in screen coordinates and must be brought to the page's own
        // before drawing with the page's device context.
        cornice->GetWindowRect(&r);
        ScreenToClient(&r);
        dc.FillSolidRect(&r, 0x000000);
        // The state is saved before the pen is selected and restored while penna still exists.
        // Otherwise the pen object would be destroyed at the end of the pass while selected in the
        // device context.
        const int salvato = dc.SaveDC();
        CPenna penna;
        penna.CreaESelezionaConSfondo(&dc, ValoreIntero(riga[3]), ValoreIntero(riga[4]),
                                      static_cast<COLORREF>(ValoreIntero(riga[1])), static_cast<COLORREF>(ValoreIntero(riga[2])));
        // Halfway down the frame, kept as a double so that an odd height is not cut to a whole
        // pixel here; the line stops 2 pixels short of either side.
        const double y = (r.top + r.bottom) / 2.0;
        DisegnaLineaClippata(r.left + 2, y, r.right - 2, y, &r, &dc);
        dc.RestoreDC(salvato);
    }
}

// A level outside 0..65535 in the profile is brought to the nearest limit before it is shown.
void CPaginaColoriLivelli::DopoLettura() { ImpostaValore(1003, Limitato(ValoreIntero(1003), 0, 65535)); }

bool CPaginaColoriLivelli::PrimaDiScrivere()
{
    // The same limit again for what the user typed: the edit takes five characters, so 99999 can
    // be entered and is written as 65535.
    DopoLettura();
    return true;
}

void CPaginaColoriLivelli::Regole()
{
    // The sample lines are painted by the page and not by controls, so a changed colour, style or
    // thickness shows only after a repaint.
    Invalidate();
    Abilita(1003, ValoreIntero(1106) == 1);
    Abilita(1109, ValoreIntero(1108) == 1);
    // Five characters are enough for the largest level, 65535; the range itself is enforced when
    // the page is read and written.
    if (CWnd* e = GetDlgItem(1003)) e->SendMessage(EM_LIMITTEXT, 5, 0);
}

// ---------------------------------------------------------------------------------------------
// Griglia

CPaginaGriglia::CPaginaGriglia()
    : CPaginaOpzioni(583, "Griglia",
                     {
                         GruppoOpzioni(0, "Griglia"),
                         CampoDa(T::Casella, 1102, "Visualizza", GrigliaVisualizza, "0"),
                         CampoDa(T::Casella, 1103, "Aggancia", GrigliaAggancia, "0"),
                         CampoDa(T::Casella, 1105, "Stampa", GrigliaStampa, "0"),
                         CampoDa(T::Decimale, 1039, "Origine (X)", GrigliaOrigineX, "0"),
                         CampoDa(T::Decimale, 1041, "Origine (Y)", GrigliaOrigineY, "0"),
                         GruppoOpzioni(0, ""),
                         CampoOpzione{T::Radio, 1297, "", GrigliaTipo1.sezione, GrigliaTipo1.chiave, "0", "0", 0, 0,
                                      "Punti=1|Linee=0"},
                         CampoDa(T::Casella, 1029, "Testo", GrigliaTesto1, "0"),
                         CampoDa(T::Decimale, 1260, "passo", GrigliaPasso1, "10"),
                         CampoOpzione{T::Combo, 1266, "Stile", GrigliaStile1.sezione, GrigliaStile1.chiave, "0", "0", 0,
                                      0, kStili, 0, OPZ_STILE},
                         CampoDa(T::Colore, 1139, "Colore", GrigliaColore1, "7500402"),
                         CampoOpzione{T::Combo, 1136, "Spessore", GrigliaSpessore1.sezione, GrigliaSpessore1.chiave, "1",
                                      "1", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         GruppoOpzioni(0, ""),
                         CampoDa(T::Casella, 1104, "Abilita", GrigliaAbilita, "1"),
                         CampoOpzione{T::Radio, 1299, "", GrigliaTipo2.sezione, GrigliaTipo2.chiave, "0", "0", 0, 0,
                                      "Punti=1|Linee=0"},
                         CampoDa(T::Casella, 1030, "Testo", GrigliaTesto2, "0"),
                         CampoDa(T::Decimale, 1009, "passo", GrigliaPasso2, "100"),
                         CampoOpzione{T::Combo, 1263, "Stile", GrigliaStile2.sezione, GrigliaStile2.chiave, "0", "0", 0,
                                      0, kStili, 0, OPZ_STILE},
                         CampoDa(T::Colore, 1138, "Colore", GrigliaColore2, "9474192"),
                         CampoOpzione{T::Combo, 1274, "Spessore", GrigliaSpessore2.sezione, GrigliaSpessore2.chiave, "1",
                                      "1", 0, 0, kSpessori, 1, OPZ_SPESSORE},
                         GruppoOpzioni(0, "Video"),
                         {T::Casella, 1106, "Legenda", "", "VisualizzaLegenda", "1", "1"},
                         {T::Casella, 1101, "Video Buffer", "", "", "0", nullptr, 0, 0, nullptr, 0, OPZ_SENZA_CHIAVE},
                     })
{
}

// The check box 1104 governs the second grid's controls; the thicknesses have a further condition
// of their own.
void CPaginaGriglia::Regole()
{
    const bool abilita = ValoreIntero(1104) != 0;
    // A radio group has one id per button, so both must be listed: 1299 is Punti and 1300 is Linee
    // of the second grid.
    for (int id : {1009, 1299, 1300, 1263, 1138, 1030}) Abilita(id, abilita);
    // Thickness applies to lines, and the value 1 stands for Punti, so it is disabled for dots.
    // The same rule holds for the first grid below, which has no enabling check box.
    Abilita(1274, abilita && ValoreIntero(1299) != 1);
    Abilita(1136, ValoreIntero(1297) != 1);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Geometria

CPaginaGeometria::CPaginaGeometria()
    : CPaginaOpzioni(586, "Geometria",
                     {
                         GruppoOpzioni(0, "Enti"),
                         {T::Casella, 1101, "Linee infinite", "", "LineeInfinite", "0", "0"},
                         {T::Combo, 1137, "Tipo di ellisse:", "", "TipoEllisse", "0", "0", 0, 0,
                          "Ottimizzato|Preciso|Standard"},
                         CampoDa(T::Naturale, 1009, "N\xB0 di archi per quadrante dell'ellisse ottimizzato (3\xF7" "32)", ChiaviOpzioni::ArchiEllisse, "4"),
                         {T::Naturale, 1003, "N\xB0 di poli per la spline conica e per l'ellisse standard (1\xF7" "1000)", "", "PoliConica", "100", "100"},
                         CampoDa(T::Naturale, 1008, "N\xB0 divisioni per le curve (2\xF7" "100)", ChiaviOpzioni::NumDivisioni, "5"),
                         GruppoOpzioni(0, "Misure"),
                         {T::Naturale, 1006, "N\xB0 decimali nelle misure lineari: (0\xF7" "8)", "", "NumDecimali", "3", "3"},
                         {T::Naturale, 1005, "N\xB0 decimali nelle misure angolari: (0\xF7" "8)", "", "NumDecimaliAngoli", "2", "2"},
                         {T::Naturale, 1007, "N\xB0 decimali nelle propriet{a}: (0\xF7" "8)", "", "NumDecimaliProprieta", "4", "4"},
                         GruppoOpzioni(0, "Import (DWG/DXF)"),
                         {T::Casella, 1102, "Richiesta parametri per l'import", "", "RichiediParametriDWGDXF", "1", "1"},
                         PostoOpzioni(1021, 1),
                     })
{
    // The place is a whole row; the button takes its origin but a fixed size of 60 × 14 dialog
    // units.
    AggiungiAlPosto(m_copiaModello, Posto(1021), "Button", "Impostazioni", 1021, WS_TABSTOP | BS_PUSHBUTTON, 60, 14);
}

// Brings the six whole numbers of the page into the ranges named in their labels, writing them
// back as plain digits. It works on the held values, so the table's own range members can stay at
// 0.
void CPaginaGeometria::LimitaValori()
{
    auto limita = [this](int id, unsigned minimo, unsigned massimo) {
        // Text without digits reads 0 and so ends at the lower limit: an empty ellipse field
        // becomes 3. A minus sign wraps round to a huge unsigned number and ends at the upper
        // limit, so "-1" poles become 1000.
        const unsigned v = static_cast<unsigned>(std::strtoul(Valore(id), nullptr, 10));
        CString t;
        t.Format("%u", std::clamp(v, minimo, massimo));
        ImpostaValore(id, t);
    };
    limita(1003, 1, 1000);
    limita(1008, 2, 100);
    limita(1009, 3, 32);
    for (int id : {1006, 1005, 1007}) limita(id, 0, 8);
}

bool CPaginaGeometria::PrimaDiScrivere()
{
    // Out-of-range numbers are corrected without a message, and the page is never refused for
    // them.
    LimitaValori();
    return true;
}

// Opens the import settings in their own dialog. Confirming that dialog marks this page as
// modified; cancelling leaves it as it was.
bool CPaginaGeometria::Pulsante(int id)
{
    if (id != 1021) return false;
    CDialogoImportaDWGDXF dlg(this);
    if (dlg.DoModal() == IDOK) ImpostaModificato();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tecnologia

CPaginaTecnologia::CPaginaTecnologia()
    : CPaginaOpzioni(587, "Tecnologia",
                     {
                         GruppoOpzioni(0, "Erosione"),
                         {T::Casella, 1102, "Scrive il file .ERO anzich{E} il .CLF in EROSIONE.", "", "ClfEro", "0", "0"},
                         {T::Decimale, 1009, "Tolleranza scrittura (.ERO):", "Filo", "TolleranzaERO", "0.1", "0.1", 0, 0,
                          nullptr, 0, 0, 1035},
                         {T::Decimale, 1010, "Tolleranza scrittura (.CLF):", "Filo", "TolleranzaCLF", "0", "0", 0, 0,
                          nullptr, 0, 0, 1036},
                         GruppoOpzioni(0, "Esporta DFF"),
                         {T::Radio, 1297, "", "", "GeneraDFFVetro", "0", "0", 0, 0, "Metallo=0|Vetro=1"},
                         NotaOpzioni("Raccordi automatici", 1),
                         {T::Decimale, 1003, "Raggio", "", "DFFraggio", "0", "0"},
                         {T::Decimale, 1006, "Angolo", "", "DFFangolo", "0", "0"},
                         GruppoOpzioni(0, "Scrittura ISO"),
                         CampoDa(T::Casella, 1103, "Abilita i sottoprogrammi nelle campiture", ChiaviOpzioni::SottoprogrammiCampiture, "0"),
                         CampoDa(T::Casella, 1104, "Abilita i sottoprogrammi con i blocchi", ChiaviOpzioni::SottoprogrammiBlocchi, "0"),
                         CampoDa(T::Casella, 1105, "Scelta del percorso e del nome per T2.CLF", ChiaviOpzioni::SceltaPercorsoT2, "0"),
                         CampoDa(T::Casella, 1108, "QDX2.CLF", ChiaviOpzioni::SceltaPercorsoQDX2, "0"),
                         CampoDa(T::Casella, 1110, "Abilita la scrittura avvolta ad un cilindro", ChiaviOpzioni::ScritturaCilindro, "0"),
                         {T::Casella, 1111, "Imposta il livello del profilo uguale al taglio inserito", "", "AttaccoProfilo",
                          "0", "0"},
                         CampoOpzione{T::Casella, 1112, "Esegue il taglio sul livello della tecnologia",
                                      ChiaviOpzioni::LivelloAttacchi.sezione, ChiaviOpzioni::LivelloAttacchi.chiave,
                                      ChiaviOpzioni::LivelloAttacchi.assente, "1", 0, 0, nullptr, 0, OPZ_TESTO_UNO_ZERO},
                         GruppoOpzioni(0, "Testa waterjet"),
                         {T::Radio, 1299, "", "", "TestaJOB", "0", nullptr, 0, 0, "Normale=0|Job=1"},
                         FineGruppoOpzioni(),
                         PostoOpzioni(1021, 1),
                     })
{
    // Two buttons share one place. The first is 90 units wide and the second starts at 97, which
    // leaves a gap of 7; the rectangle for the second gives only its origin, as its size is passed
    // explicitly. The group is ended just before the place in the table, so the buttons stand
    // outside the last box.
    const CRect pulsanti = Posto(1021);
    AggiungiAlPosto(m_copiaModello, pulsanti, "Button", "Tabella colori / valori", 1021, WS_TABSTOP | BS_PUSHBUTTON, 90, 14);
    AggiungiAlPosto(m_copiaModello, CRect(pulsanti.left + 97, pulsanti.top, pulsanti.right, pulsanti.bottom), "Button",
                    "Colori Taglio", 1022, WS_TABSTOP | BS_PUSHBUTTON, 70, 14);
}

// Serves for values read from the profile and, through PrimaDiScrivere, for typed ones, so both
// end up in the same form. Text without a number becomes a formatted 0.
void CPaginaTecnologia::DopoLettura()
{
    // The fillet radius in the program's number format, the angle brought into 0..360.
    ImpostaValore(1003, DecimaleInProfilo(FormattaNumero(NumeroIniziale(Valore(1003)), true)));
    // std::fmod keeps the sign of the angle, hence the addition after it: 725 gives 5, 360 gives
    // 0, and -30 stays -30 and then becomes 330.
    double angolo = std::fmod(NumeroIniziale(Valore(1006)), 360.0);
    if (angolo < 0) angolo += 360.0;
    // The formatted text goes back to "." as separator, because held decimals are kept in the
    // profile's form.
    ImpostaValore(1006, DecimaleInProfilo(FormattaAngolo(angolo, false)));
}

// Typed values pass through the same normalising before they are written; nothing is refused here.
bool CPaginaTecnologia::PrimaDiScrivere()
{
    DopoLettura();
    return true;
}

void CPaginaTecnologia::DopoScrittura()
{
    // Written under the spelling the cutting output reads; value names ignore case.
    if (CProfiloApplicazione* app = ProfiloApplicazione()) app->WriteProfileString("", "DFFAngolo", Valore(1006));
}

// The check box decides which output format is used, so one tolerance is usable at a time. The
// labels have ids of their own, 1035 and 1036, so that they are greyed along with their edits.
void CPaginaTecnologia::Regole()
{
    const bool ero = ValoreIntero(1102) == 1;
    Abilita(1009, ero);
    Abilita(1035, ero);
    Abilita(1010, !ero);
    Abilita(1036, !ero);
}

// The two tables belong to the main window: the page only posts the matching command. Posting and
// not sending lets this handler return before the command runs. The button counts as handled even
// without a main window.
bool CPaginaTecnologia::Pulsante(int id)
{
    if (id != 1021 && id != 1022) return false;
    if (CWnd* principale = AfxGetMainWnd())
        principale->PostMessage(WM_COMMAND, id == 1021 ? ID_VALORI_COLORI : ID_COLORI_ATTACCHI, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Varie

CPaginaVarie::CPaginaVarie()
    : CPaginaOpzioni(754, "Varie",
                     {
                         GruppoOpzioni(0, "Windows"),
                         {T::Casella, 1102, "Visualizza il programma sempre in primo piano.", "", "SemprePrimoPiano", "0", "0"},
                         CampoDa(T::Intero, 1003, "Max enti tracciati in Edit:", ChiaviOpzioni::MaxEntiTracciati, nullptr),
                         GruppoOpzioni(0, "Offset"),
                         {T::Casella, 1103, "Rimuove la parte di profilo in eccesso sui profili aperti.", "",
                          "OffsetTagliato", "1", "1"},
                         {T::Casella, 1104, "Aggiunge un punto per segnalare dove il profilo {e} stato troncato.", "",
                          "SegnalaOffsetTagliato", "0", "0"},
                         GruppoOpzioni(0, "Testi"),
                         {T::Combo, 1281, "Carattere", "", "", "-1", nullptr, 0, 0, nullptr, 0, OPZ_SENZA_CHIAVE | OPZ_FONT},
                         {T::Testo, 1992, "", "Verifiche", "FontName", "Microsoft Sans Serif", "MS Sans Serif", 0, 0, nullptr, 0,
                          OPZ_NASCOSTO},
                         {T::Combo, 1138, "Dimensione", "Verifiche", "FontSize", "18", "14", 0, 0,
                          "8|9|10|11|12|14|16|18|20|22|24|26|28|36|48|72", 0, OPZ_SENZA_CHIAVE},
                         {T::Intero, 1991, "", "Verifiche", "FontSize", "18", "14", 0, 0, nullptr, 0, OPZ_NASCOSTO},
                         PostoOpzioni(1338, 3),
                         GruppoOpzioni(0, "Taglio lastra"),
                         {T::Casella, 1101, "Acquisizione materiali", "TaglioLastra", "AcquisizioneMateriali", "0", "0"},
                         {T::Casella, 1105, "Mantenere bordo lastra e difetti", "TaglioLastra", "MantieniLastraDifetti", "0",
                          "0"},
                     })
{
    // The sample text is a static control in a place three rows high, so that larger sizes find
    // room. AggiornaEsempio gives it the chosen font.
    AggiungiAlPosto(m_copiaModello, Posto(1338), "Static", "Abc123", 1338, 0);
}

namespace {
// Must match the items of combo 1138 entry by entry, as the combo's index is used directly in this
// table: a stored size of 18 is item 7, and the default 14 is item 5. Adding a size means changing
// both lists and the limit 16 in the code below.
constexpr int kDimensioniFont[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
} // namespace

// The font name and size are stored through the hidden fields 1992 and 1991, while the two combos
// have no key. Here the stored name and size are turned into combo indexes; PrimaDiScrivere goes
// the other way.
void CPaginaVarie::DopoLettura()
{
    // The family of the stored name; a name not installed selects nothing and stays stored.
    if (auto* font = static_cast<CComboFont*>(GetDlgItem(1281)); font && font->GetCount() > 0) {
        int voce = -1;
        CString cercato = Valore(1992);
        // Takes the first family whose name begins with the stored one, ignoring case, and stops
        // there. An exact match further down the list does not override an earlier longer name.
        for (int i = 0; i < font->GetCount() && voce < 0; ++i) {
            CString t;
            font->GetLBText(i, t);
            if (t.Left(cercato.GetLength()).CompareNoCase(cercato) == 0) voce = i;
        }
        ImpostaValore(1281, voce);
    }
    if (GetDlgItem(1338)) {
        const int dimensione = ValoreIntero(1991);
        // A size that is not in the list, such as 13, leaves the combo without a selection, while
        // 1991 still holds 13.
        int voce = -1;
        for (int i = 0; i < 16; ++i)
            if (kDimensioniFont[i] == dimensione) voce = i;
        // The index must be set before the sample is refreshed, because AggiornaEsempio takes the
        // size from 1138 first.
        ImpostaValore(1138, voce);
        AggiornaEsempio();
    }
    ImpostaValore(1003, Limitato(ValoreIntero(1003), 0, 99999));
    // Done outside the test for the sample control, so the index of the size is set even when that
    // control does not exist.
    const int dimensione = ValoreIntero(1991);
    int voce = -1;
    for (int i = 0; i < 16; ++i)
        if (kDimensioniFont[i] == dimensione) voce = i;
    ImpostaValore(1138, voce);
}

bool CPaginaVarie::PrimaDiScrivere()
{
    // The name is replaced only when a valid item is selected. With -1, as for a stored font that
    // is not installed, the old name is written back unchanged.
    if (auto* font = static_cast<CComboBox*>(GetDlgItem(1281)); font && ValoreIntero(1281) >= 0 &&
                                                              ValoreIntero(1281) < font->GetCount()) {
        CString nome;
        font->GetLBText(ValoreIntero(1281), nome);
        ImpostaValore(1992, nome);
    }
    // The edit accepts six characters, so 999999 can be typed; it is stored as 99999.
    ImpostaValore(1003, Limitato(ValoreIntero(1003), 0, 99999));
    const int voce = ValoreIntero(1138);
    // The same care for the size: without a selection the stored number is kept, so opening and
    // confirming the page does not lose a size the list lacks.
    if (voce >= 0 && voce < 16) ImpostaValore(1991, kDimensioniFont[voce]);
    return true;
}

// Shows the sample text in the chosen font and size. It does nothing until both the font combo and
// the sample control exist.
void CPaginaVarie::AggiornaEsempio()
{
    auto* font = static_cast<CComboBox*>(GetDlgItem(1281));
    CWnd* esempio = GetDlgItem(1338);
    if (!font || !esempio) return;
    CString nome = Valore(1992);
    // The list's current selection wins over the stored name, so the sample follows the user
    // before anything is saved.
    if (font->GetCurSel() >= 0) font->GetLBText(font->GetCurSel(), nome);
    const int voce = ValoreIntero(1138);
    const int altezza = voce >= 0 && voce < 16 ? kDimensioniFont[voce] : ValoreIntero(1991);
    // The old font is released first so that the member can take the new one. It is a member and
    // not a local because a control does not copy the font given to it: the object must live as
    // long as the control uses it.
    m_fontEsempio.DeleteObject();
    // A positive height asks Windows for a cell of that many logical units, not for a size in
    // points.
    m_fontEsempio.CreateFont(altezza, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY, 0, nome);
    esempio->SetFont(&m_fontEsempio, TRUE);
}

void CPaginaVarie::Cambiato(int id)
{
    // The two combos are the fields the sample depends on.
    if (id == 1281 || id == 1138) AggiornaEsempio();
}

void CPaginaVarie::Regole()
{
    // Marking where a profile was cut makes sense only when the excess is cut, so 1104 follows
    // 1103.
    Abilita(1104, ValoreIntero(1103) != 0);
    if (CWnd* e = GetDlgItem(1003)) e->SendMessage(EM_LIMITTEXT, 6, 0);
}

// ---------------------------------------------------------------------------------------------
// Input

CPaginaInput::CPaginaInput()
    : CPaginaOpzioni(928, "Input",
                     {
                         GruppoOpzioni(0, "Tastiera"),
                         {T::Casella, 1101, "Tasti per ruotare e mirrorare durante l'import (BLOC MAIUSC)", "",
                          "TastiComeLarkwheel", "0", "0"},
                         CampoDa(T::Casella, 1105, "Tasto TAB per i punti di pivot", ChiaviOpzioni::AbilitaPuntiImp, "0"),
                         GruppoOpzioni(0, "Mouse"),
                         {T::Casella, 1106, "Tasto destro : annulla o ripete l'ultimo comando", "", "TastoDestro", "0", "1"},
                         {T::Casella, 1107, "Tasto centrale : pan", "", "TastoCentro", "1", "1"},
                         {T::Casella, 1108, "Pick automatico anche per le intersezioni", "", "PickIntersezioni", "1", "1"},
                         {T::Casella, 1109, "Tooltip con le misure degli enti selezionati", "", "ToolTip", "0", "0"},
                         GruppoOpzioni(0, "Touchscreen"),
                         {T::Casella, 1102, "Abilita", "", "EnableTouchPad", "0", "0"},
                         {T::Percorso, 1086, "Tastiera", "", "TouchPadProfile", "", ""},
                         {T::Casella, 1104, "Beep", "", "BeepTouchPad", "0", "0"},
                         {T::Casella, 1103, "Trasparente", "", "TouchPadTransparent", "0", "0"},
                         {T::Cursore, 1315, "Opacit{a}", "", "AlphaTouchPad", "128", "128", 25, 255, nullptr, 0, 0,
                          ID_ETICHETTA_OPACITA},
                         {T::Casella, 1110, "Allineamento", "", "ArrangeTouchPad", "0", "0"},
                         PostoOpzioni(1049, 5),
                     })
{
    AggiungiAlPosto(m_copiaModello, Posto(1086), "Button", "...", 1084, WS_TABSTOP | BS_PUSHBUTTON);
    // SS_NOTIFY makes the static frame report clicks, which a plain static does not; that is how a
    // click on the preview reaches Pulsante with id 1049.
    m_copiaModello.AggiungiControllo("Static", "", 1049, Posto(1049).left, Posto(1049).top, Posto(1049).Width(),
                                     Posto(1049).Height(), SS_BLACKFRAME | SS_NOTIFY);
}

CPaginaInput::~CPaginaInput() = default;

BOOL CPaginaInput::OnInitDialog()
{
    // Set before the base runs, so that the first paint after the path is read loads its picture
    // even if one from an earlier window is still held.
    m_ricaricaAnteprima = true;
    return CPaginaOpzioni::OnInitDialog();
}

// Loads the picture of the keyboard named by the path field. A valid picture is kept unless a
// reload is asked for, so ordinary repaints do not read files. While there is none, each call
// tries again.
void CPaginaInput::CaricaAnteprima(bool ricarica)
{
    const CString percorso = Valore(1086);
    if ((m_immagineTastiera.IsValid() && !ricarica) || percorso.IsEmpty()) return;
    // The old picture goes before the new layout is tried, so a failure leaves none behind and the
    // caller draws its cross instead of a stale keyboard.
    m_immagineTastiera.Destroy();
    if (!m_padPagina.CaricaLayout(percorso)) return;
    // The picture's name is part of the layout and is known only after CaricaLayout has read it.
    const CString figura = m_padPagina.m_Layout.immagineNumerica;
    if (figura.IsEmpty() || m_immagineTastiera.Carica(figura) == 0 || !m_immagineTastiera.IsValid()) {
        // A picture that failed half way is thrown out, so that IsValid alone tells the caller
        // whether there is something to draw.
        m_immagineTastiera.Destroy();
        return;
    }
    m_immagineTastiera.SetTransIndex(0);
    m_immagineTastiera.SetTransColor(RGBQUAD{255, 255, 255, 0});
}

void CPaginaInput::DisegnaPagina(CDC& dc)
{
    CWnd* cornice = GetDlgItem(1049);
    if (!cornice || !cornice->IsWindowVisible()) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    // Leaves the one-pixel black border of the frame visible.
    r.DeflateRect(1, 1);
    if (ValoreIntero(1102) == 0) {
        dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    // The reload request is used up by this paint; later ones reuse the loaded picture until the
    // path changes or the window is made again.
    CaricaAnteprima(m_ricaricaAnteprima);
    m_ricaricaAnteprima = false;
    if (m_immagineTastiera.IsValid()) {
        const bool trasparente = ValoreIntero(1103) != 0;
        // The backdrop must be painted before the picture, since a transparent keyboard lets it
        // show through; otherwise the area is white and the picture fully opaque.
        if (trasparente) DisegnaSfondo(&dc, r, FALSE);
        else dc.FillSolidRect(&r, 0xFFFFFF);
        // The alpha channel is created first and then filled with one level for the whole picture.
        // The default opacity 128 out of 255 is about half; the clamp keeps the value inside a
        // byte before the cast.
        m_immagineTastiera.AlphaCreate();
        m_immagineTastiera.AlphaSet(static_cast<BYTE>(trasparente ? std::clamp(ValoreIntero(1315), 0, 255) : 255));
        m_immagineTastiera.Draw(dc.GetSafeHdc(), r.left, r.top, r.Width(), r.Height(), nullptr, true);
        return;
    }
    // Reached when there is no usable picture: a white area with a red diagonal cross.
    dc.FillSolidRect(&r, 0xFFFFFF);
    CPen rosso;
    rosso.CreatePen(static_cast<int>(PS_SOLID), 3, static_cast<COLORREF>(0x0000FF));
    CPen* prima = dc.SelectObject(&rosso);
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.MoveTo(r.right, r.top);
    dc.LineTo(r.left, r.bottom);
    // The former pen is put back before rosso is destroyed at the end of the method; a pen still
    // selected in a device context cannot be deleted properly.
    dc.SelectObject(prima);
}

// Two levels of dependence: Abilita (1102) governs the preview and the pad's controls, and the
// opacity slider needs Trasparente (1103) as well. The slider and its label are hidden, not just
// greyed, when opacity has no effect.
void CPaginaInput::Regole()
{
    Mostra(1049, ValoreIntero(1102) != 0);
    Invalidate();
    const bool attivo = ValoreIntero(1102) != 0;
    for (int id : {1103, 1104, 1110, 1084, 1086}) Abilita(id, attivo);
    const bool alfa = attivo && ValoreIntero(1103) != 0;
    Abilita(1315, alfa);
    Mostra(1315, alfa);
    Mostra(ID_ETICHETTA_OPACITA, alfa);
}

bool CPaginaInput::Pulsante(int id)
{
    // A click on the preview opens the pad with the values the page holds, so settings can be
    // tried before they are saved. With the touch pad switched off the click is swallowed.
    if (id == 1049) {
        // A trial of the pad with the page's settings, for no control of the page.
        if (ValoreIntero(1102) == 0) return true;
        m_padPagina.m_bBeep = ValoreIntero(1104) == 1;
        m_padPagina.m_bTrasparente = ValoreIntero(1103) == 1;
        m_padPagina.m_nOpacita = std::clamp(ValoreIntero(1315), 0, 255);
        m_padPagina.Collega(this);
        m_padPagina.Apri(TOUCHPAD_ANTEPRIMA);
        return true;
    }
    if (id != 1084) return false;
    // The controls are read into the fields first, so the path used below as the starting point is
    // the one on show.
    LeggiControlli();
    const CString tastiera = TraduciTesto("Tastiera");
    CString filtro;
    filtro.Format("%s|*.KeyPad||", tastiera.GetString());
    CZevOpenDialog dlg(TRUE, "KeyPad", nullptr, FLAG_ZEVOPENDIALOG, filtro, this);
    CString scelto;
    // Starts from the current layout, or from the pictures folder when none has been chosen yet.
    const CString inizio = Valore(1086).IsEmpty() ? CartellaImmagini() : Valore(1086);
    if (!dlg.Esegui(TraduciTesto("Apri"), inizio, filtro, "KeyPad", nullptr, scelto)) return true;
    // A layout the pad cannot read is not taken: the path and the preview stay.
    if (!m_padPagina.CaricaLayout(scelto)) return true;
    ImpostaValore(1086, scelto);
    SetDlgItemText(1086, scelto);
    // The caret goes to the end so that the file name, the telling part of a long path, is in
    // view.
    if (auto* campo = static_cast<CEdit*>(GetDlgItem(1086))) campo->SetSel(scelto.GetLength(), scelto.GetLength());
    ImpostaModificato();
    // Needed because a valid picture would otherwise be kept: the path has changed, but
    // CaricaAnteprima does not compare paths.
    m_ricaricaAnteprima = true;
    Invalidate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// The sheet

BEGIN_MESSAGE_MAP(CParametri, CPropertySheet)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CParametri::CParametri(CWnd* pParent) : CPropertySheet("Opzioni", pParent, 0)
{
    // Asks for the Help button, which the sheet uses as "Predefinito". The flag must be set before
    // the sheet's window is created; the caption is changed in OnInitDialog.
    m_psh.dwFlags |= PSH_HASHELP;
    // The order is that of the tabs and also the index kept in "LastPage" and used by
    // OnPredefinito. Inserting a page in the middle shifts the meaning of a remembered index.
    m_pagineOpzioni[0] = std::make_unique<CPaginaGenerali>();
    m_pagineOpzioni[1] = std::make_unique<CPaginaTolleranze>();
    m_pagineOpzioni[2] = std::make_unique<CPaginaSfondo>();
    m_pagineOpzioni[3] = std::make_unique<CPaginaBackup>();
    m_pagineOpzioni[4] = std::make_unique<CPaginaColoriLivelli>();
    m_pagineOpzioni[5] = std::make_unique<CPaginaGriglia>();
    m_pagineOpzioni[6] = std::make_unique<CPaginaGeometria>();
    m_pagineOpzioni[7] = std::make_unique<CPaginaTecnologia>();
    m_pagineOpzioni[8] = std::make_unique<CPaginaVarie>();
    m_pagineOpzioni[9] = std::make_unique<CPaginaInput>();
    // The sheet gets plain pointers; ownership stays with m_pagineOpzioni, which is why the
    // destructor has to take the pages out again.
    for (auto& p : m_pagineOpzioni) AddPage(p.get());
}

CParametri::~CParametri()
{
    // A window still open goes first, while the pages it shows exist. The members are destroyed
    // after this body but before the base class, so pages left in the sheet would be dangling
    // pointers there.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    // The pages go before the sheet's own destructor would look at them.
    while (GetPageCount() > 0) RemovePage(0);
}

INT_PTR CParametri::DoModal()
{
    // The remembered page is the first one made, so pages never shown are never written.
    int ultima = 1;
    if (CProfiloApplicazione* app = ProfiloApplicazione())
        ultima = static_cast<int>(app->GetProfileInt("ParametriWindow", "LastPage", 1));
    // An index outside the present pages, such as 12 with ten pages, falls back to 1, the
    // tolerances page; so does a missing key or a missing application profile.
    if (ultima < 0 || ultima >= GetPageCount()) ultima = 1;
    m_iniziale = static_cast<UINT>(ultima);
    // Before any page is made: the first one may be the background page.
    for (auto& p : m_pagineOpzioni) p->m_pDocumento = m_pDocumento;
    return CPropertySheet::DoModal();
}

BOOL CParametri::OnInitDialog()
{
    const BOOL r = CPropertySheet::OnInitDialog();
    if (CWnd* pulsante = GetDlgItem(IDHELP)) pulsante->SetWindowText(TraduciTesto("Predefinito"));
    TraduciFoglioProprieta(this);
    return r;
}

BOOL CParametri::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The Help command is consumed here and not passed on, so the base sheet does not treat it as
    // a request for help.
    if (id == IDHELP) {
        OnPredefinito();
        return TRUE;
    }
    if (id == IDOK || id == ID_APPLY_NOW) {
        // The base must run first: during this call the pages write their keys and set the changed
        // flag that the notice below tests.
        const BOOL r = CPropertySheet::OnCommand(wParam, lParam);
        // Once for the whole confirmation, whichever pages wrote a changed key.
        NotificaOpzioniCambiate();
        return r;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

// Restores the defaults of the active page only, after a question that names it. The values go
// into the fields and controls; the profile is not touched until OK or Apply.
void CParametri::OnPredefinito()
{
    const int attiva = GetActiveIndex();
    if (attiva < 0 || attiva >= 10) return;
    CString titoloPagina;
    if (CPropertyPage* p = GetPage(attiva)) titoloPagina = static_cast<CPaginaOpzioni*>(p)->m_strCaption;
    // Without a caption in the page object the title is taken from its window, if that has been
    // made.
    if (titoloPagina.IsEmpty() && GetPage(attiva)->m_hWnd) GetPage(attiva)->GetWindowText(titoloPagina);
    CString domanda = TraduciTesto("Ripristino tutti i valori predefiniti per \"%1\"?");
    // The name is put in after translation, so the translated sentence must keep the "%1" mark,
    // wherever it places it.
    domanda.Replace("%1", titoloPagina);
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) == IDYES) m_pagineOpzioni[attiva]->ImpostaPredefiniti();
}

// The active index is read and saved before the base handler runs, while the sheet's tabs still
// exist.
void CParametri::OnDestroy()
{
    // Kept whichever button closed the sheet.
    if (CProfiloApplicazione* app = ProfiloApplicazione()) app->WriteProfileInt("ParametriWindow", "LastPage", GetActiveIndex());
    CPropertySheet::OnDestroy();
}
