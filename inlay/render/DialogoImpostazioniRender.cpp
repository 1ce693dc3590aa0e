/*
 * Builds the render settings dialog in code, keeps its choices in s while the user edits and saves
 * them on OK. The caller fills aree, selezione and nome first; OnInitDialog then loads s into the
 * controls and creates a preview that draws from s. OnCommand and WindowProc copy edits back into
 * s. Width, height, dpi and dpmm depend on each other through the chosen area, so MostraDimensioni
 * recomputes them under m_aggiornando, which keeps its own writes from being taken for typing.
 * OnOK collects the remaining fields, makes sure there is a destination and writes s.
 */
#include "inlay/render/DialogoImpostazioniRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "entities/CEnte.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/gdi/CDC.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DialoghiComuni.h"
#include "ui/finestre/EtichettaForma.h"

namespace {
// WS_GROUP on the first radio button of a set starts a new group, so area, border and background
// exclude choices within their own set only. The ids of a set must stay consecutive:
// CheckRadioButton and the range tests in OnCommand work from the distance to the first id.
ModelloDialogo ModelloImpostazioniRender()
{
    ModelloDialogo m =
        CreaModelloDialogo(IDD_IMPOSTAZIONI_RENDER, "Impostazioni render", 330, 250, STILE_DIALOGO_MODALE);
    const DWORD edit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    AggiungiVisibile(m, "Button", "Area", IDC_STATIC, 7, 4, 150, 48, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Tutti i pezzi", IDC_IR_AREA_0, 13, 14, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Vista", IDC_IR_AREA_0 + 1, 13, 26, 80, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Selezione", IDC_IR_AREA_2, 13, 38, 80, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Static", "", IDC_IR_LARGHEZZA_AREA, 96, 14, 58, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_IR_ALTEZZA_AREA, 96, 26, 58, 8, 0);
    AggiungiVisibile(m, "Button", "Immagine", IDC_STATIC, 7, 54, 150, 74, BS_GROUPBOX);
    AggiungiVisibile(m, "Static", "Pixel", IDC_STATIC, 13, 66, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IR_LARGHEZZA, 45, 64, 45, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_IR_ALTEZZA, 95, 64, 45, 12, edit);
    AggiungiVisibile(m, "Static", "dpi / dpmm", IDC_STATIC, 13, 81, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IR_DPI, 45, 79, 45, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_IR_DPMM, 95, 79, 45, 12, edit);
    AggiungiVisibile(m, "Static", "Margini", IDC_STATIC, 13, 96, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IR_MARGINE_X, 45, 94, 45, 12, edit);
    AggiungiVisibile(m, "Edit", "", IDC_IR_MARGINE_Y, 95, 94, 45, 12, edit);
    AggiungiVisibile(m, "Static", "Scala", IDC_STATIC, 13, 111, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_IR_SCALA, 45, 109, 45, 12, edit);
    AggiungiVisibile(m, "Static", "", IDC_IR_MEMORIA, 95, 111, 58, 8, 0);
    AggiungiVisibile(m, "Button", "Bordi", IDC_STATIC, 7, 130, 150, 50, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Nessuno", IDC_IR_BORDO_0, 13, 140, 45, 10, BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Enti", IDC_IR_BORDO_0 + 1, 60, 140, 40, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "Button", "Penna", IDC_IR_BORDO_2, 102, 140, 45, 10, BS_AUTORADIOBUTTON);
    AggiungiVisibile(m, "ComboBox", "", IDC_IR_COLORE, 13, 154, 45, 100,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "ComboBox", "", IDC_IR_STILE, 60, 154, 45, 100,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "ComboBox", "", IDC_IR_SPESSORE, 107, 154, 45, 100,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Sfondo", IDC_STATIC, 7, 182, 150, 30, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Piano", IDC_IR_PIANO, 13, 194, 35, 10, BS_AUTORADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "Sfumato", IDC_IR_SFUMATO, 50, 194, 40, 10, BS_AUTORADIOBUTTON);
    // SFONDO0 belongs to the plain background, SFONDO1 and SFONDO2 to the gradient; OnInitDialog
    // and OnCommand show one or the others.
    AggiungiVisibile(m, "Button", "", IDC_IR_SFONDO0, 95, 192, 16, 14, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "", IDC_IR_SFONDO1, 115, 192, 16, 14, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "", IDC_IR_SFONDO2, 135, 192, 16, 14, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "Texture continua", IDC_IR_IN_VENA, 7, 216, 75, 10, check);
    AggiungiVisibile(m, "Button", "Con materiale", IDC_IR_CON_MATERIALE, 7, 228, 75, 10, check);
    AggiungiVisibile(m, "Button", "Solo selezione", IDC_IR_SOLO_SELEZIONE, 84, 216, 75, 10, check);
    AggiungiVisibile(m, "Button", "Esclusione", IDC_IR_ESCLUSIONE, 84, 228, 75, 10, check);
    AggiungiVisibile(m, "Button", "Etichette", IDC_STATIC, 163, 4, 160, 160, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Marca", IDC_IR_TEXT_MARCA, 169, 14, 70, 10, check);
    AggiungiVisibile(m, "Button", "Materiale", IDC_IR_TEXT_MATERIALE, 169, 26, 70, 10, check);
    AggiungiVisibile(m, "Button", "Nome", IDC_IR_TEXT_NOME, 245, 14, 70, 10, check);
    AggiungiVisibile(m, "Button", "Ottimizzato", IDC_IR_OTTIMIZZATO, 245, 26, 70, 10, check);
    AggiungiVisibile(m, "ComboBox", "", IDC_IR_TEXT_FONT, 169, 40, 100, 100,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "ComboBox", "", IDC_IR_TEXT_SIZE, 273, 40, 45, 100, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "", IDC_IR_TEXT_COLOR, 169, 56, 16, 14, BS_OWNERDRAW);
    AggiungiVisibile(m, "Button", "", IDC_IR_TEXT_BACK, 189, 56, 16, 14, BS_OWNERDRAW);
    AggiungiVisibile(m, "msctls_trackbar32", "", IDC_IR_ALFA, 210, 56, 108, 14, WS_TABSTOP);
    // Only holds the place: OnInitDialog takes its rectangle, destroys it and creates the preview
    // there under the same id.
    AggiungiVisibile(m, "Static", "", IDC_IR_ANTEPRIMA, 169, 74, 149, 84, SS_BLACKFRAME | SS_NOTIFY);
    AggiungiVisibile(m, "Button", "Schermo", IDC_IR_SCHERMO, 163, 172, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Stampa", IDC_IR_STAMPA, 218, 172, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "File", IDC_IR_FILE, 273, 172, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 218, 229, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 273, 229, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// The preview of the label: paints itself through its owner.
class CAnteprimaEtichetta : public CWnd
{
public:
    // Either callback may be empty. Those set in OnInitDialog capture the dialog, so this window
    // must not outlive it; the dialog's member m_anteprima owns it.
    std::function<void(CDC&, const CRect&)> dipingi;
    std::function<void()> clic;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            // Needed even with no callback set: CPaintDC validates the dirty region, and without
            // that Windows would go on sending WM_PAINT.
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            if (dipingi) dipingi(dc, r);
            return 0;
        }
        if (message == WM_LBUTTONDOWN) {
            if (clic) clic();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// The ratio is width over height: 800 pixels at 1.5 give 533.33, rounded to 533. A ratio of zero
// or less gives 1, and the result is never below 1, since a bitmap cannot have an empty side.
int MisureRender::AltezzaDaLarghezza(int larghezza, double rapporto)
{
    return rapporto > 0 ? std::max(1, static_cast<int>(std::lround(larghezza / rapporto))) : 1;
}

// The product is cut, not rounded: a height of 533 at 1.5 gives 799.5 and so 799.
int MisureRender::LarghezzaDaAltezza(int altezza, double rapporto) { return std::max(1, static_cast<int>(altezza * rapporto)); }

// The area is in millimetres: 800 pixels over 250 mm are 3.2, so 3. Anything under half a pixel
// per millimetre is still reported as 1.
int MisureRender::PuntiPerMillimetro(int larghezza, double larghezzaArea)
{
    return larghezzaArea > 0 ? std::max(1, static_cast<int>(std::lround(larghezza / larghezzaArea))) : 1;
}

// An inch is 25.4 mm: 800 pixels over 250 mm are 81.28 dpi, shown as 81. It is worked out from the
// width and not from the rounded dpmm, which would give 3 x 25.4 = 76.
int MisureRender::PuntiPerPollice(int larghezza, double larghezzaArea)
{
    return larghezzaArea > 0 ? std::max(1, static_cast<int>(std::lround(larghezza * 25.4 / larghezzaArea))) : 1;
}

CString MisureRender::TestoMemoria(int larghezza, int altezza)
{
    // Computed as double because the product can pass the range of int: 30000 x 30000 x 3 is 2.7
    // billion.
    const double byte = static_cast<double>(larghezza) * altezza * 3;
    CString t;
    // 800 x 600 x 3 = 1440000 bytes, shown as 1.37 MB; 100 x 100 x 3 = 30000 bytes, shown as 29
    // KB. The tests are strict, so exactly 1048576 bytes still reads "1024 KB".
    if (byte > 1024.0 * 1024) {
        t.Format("%.2f MB", byte / (1024.0 * 1024));
        t.Replace('.', SeparatoreDecimale());
    } else if (byte > 1024) {
        t.Format("%i KB", static_cast<int>(std::lround(byte / 1024)));
    } else {
        t.Format("%i byte", static_cast<int>(byte));
    }
    return t;
}

CDialogoImpostazioniRender::CDialogoImpostazioniRender(CWnd* pParent) : CDialogoBase(IDD_IMPOSTAZIONI_RENDER, pParent)
{
    InitModalIndirect(ModelloImpostazioniRender(), pParent);
}

// Loads the settings before any control is filled, and subclasses the combos and the slider before
// using them. The sizes come last, through ScegliArea, because they need both the saved pixel
// width and the areas given by the caller.
BOOL CDialogoImpostazioniRender::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // SetDlgItemText on an edit field sends EN_CHANGE at once; with the flag up OnCommand ignores
    // it, so half-filled fields cannot overwrite s.
    m_aggiornando = true;
    s.Leggi();
    // The destination belongs to a single run: a screen or print choice left from before would
    // make OnOK skip the question about the file.
    s.schermo = s.stampa = false;
    m_colore.SubclassDlgItem(IDC_IR_COLORE, this);
    m_stile.SubclassDlgItem(IDC_IR_STILE, this);
    m_spessore.SubclassDlgItem(IDC_IR_SPESSORE, this);
    m_font.SubclassDlgItem(IDC_IR_TEXT_FONT, this);
    m_alfa.SubclassDlgItem(IDC_IR_ALFA, this);
    m_colore.Riempi();
    m_stile.Riempi();
    m_spessore.Riempi();
    m_font.Riempi();
    m_alfa.SetRange(0, 15);
    // Saved values are brought into range before they select an entry; 0 to 15 are also the valid
    // indexes of TabellaColori16, used in OnOK.
    m_colore.SetCurSel(std::clamp(s.colore, 0, 15));
    m_stile.SetCurSel(std::max(s.stile, 0));
    // Thickness counts from 1 and the list from 0: thickness 3 selects entry 2. OnOK adds the 1
    // back.
    m_spessore.SetCurSel(std::max(s.spessore - 1, 0));
    // This order must match the colour array in DipingiPulsanti, which pairs buttons and colours
    // by index.
    const int colori[5] = {IDC_IR_SFONDO0, IDC_IR_SFONDO1, IDC_IR_SFONDO2, IDC_IR_TEXT_COLOR, IDC_IR_TEXT_BACK};
    for (int i = 0; i < 5; ++i) m_pulsantiColore[i].SubclassDlgItem(colori[i], this);
    // The preview paints itself.
    auto* anteprima = new CAnteprimaEtichetta;
    m_anteprima.reset(anteprima);
    CRect posto(0, 0, 10, 10);
    if (CWnd* c = GetDlgItem(IDC_IR_ANTEPRIMA)) {
        c->GetWindowRect(&posto);
        ScreenToClient(&posto);
        // Destroyed only after its rectangle has been read; from then on the id belongs to the new
        // window alone.
        c->DestroyWindow();
    }
    anteprima->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, posto, this, IDC_IR_ANTEPRIMA);
    anteprima->dipingi = [this](CDC& dc, const CRect& r) {
        CRect g = r;
        g.InflateRect(1, 1);
        RiempiSfumato(&dc, g, s.sfumato ? TRUE : FALSE, s.sfondo0, s.sfondo1, s.sfondo2, TRUE);
        if (!(s.textMarca || s.textMateriale)) return;
        // The sample follows the label options: brand alone gives "999", material alone "AB",
        // material with name "Abcdefg", and all of them together "Abcdefg999".
        CString campione = s.textMateriale ? (s.textNome ? "Abcdefg" : "AB") : "";
        if (s.textMarca) campione += "999";
        CFont font;
        font.CreateFont(std::atoi(s.textSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
                        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, s.textFont);
        CFont* vecchio = dc.SelectObject(&font);
        CPen penna(PS_SOLID, 1, s.textColor);
        CPen* vp = dc.SelectObject(&penna);
        for (int x = r.left; x < r.right; x += 10) {
            dc.MoveTo(x, r.top);
            dc.LineTo(x, r.bottom);
        }
        for (int y = r.top; y < r.bottom; y += 10) {
            dc.MoveTo(r.left, y);
            dc.LineTo(r.right, y);
        }
        dc.SetTextColor(s.textColor);
        dc.SetBkColor(s.textBack);
        const CSize dim = dc.GetTextExtent(campione);
        // Half the measured text size is taken off the centre to place the label's corner. Alpha
        // is cut to a multiple of 16 as in CDialogoRender::Prepara, so preview and render use the
        // same value.
        ScriviEtichettaForma(&dc, r.CenterPoint().x - dim.cx / 2, r.CenterPoint().y - dim.cy / 2, campione,
                             (s.textAlfa / 16) * 16, s.textBordo);
        // Pen and font go back out of the DC before the local objects are destroyed, because GDI
        // does not delete an object that is still selected.
        dc.SelectObject(vp);
        dc.SelectObject(vecchio);
    };
    anteprima->clic = [this] {
        // Each click moves to the next label shape, 0 to 5 and then 0 again.
        s.textBordo = (s.textBordo + 1) % 6;
        DipingiAnteprima();
    };

    SetDlgItemText(IDC_IR_MARGINE_X, s.margineX);
    SetDlgItemText(IDC_IR_MARGINE_Y, s.margineY);
    CString scala = s.scala;
    // The scale is stored with a point and shown with the user's separator; OnOK makes the
    // opposite change.
    scala.Replace('.', SeparatoreDecimale());
    SetDlgItemText(IDC_IR_SCALA, scala);
    CheckRadioButton(IDC_IR_PIANO, IDC_IR_SFUMATO, s.sfumato ? IDC_IR_SFUMATO : IDC_IR_PIANO);
    GetDlgItem(IDC_IR_SFONDO0)->ShowWindow(s.sfumato ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_IR_SFONDO1)->ShowWindow(s.sfumato ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_IR_SFONDO2)->ShowWindow(s.sfumato ? SW_SHOW : SW_HIDE);
    CheckDlgButton(IDC_IR_IN_VENA, s.inVena);
    CheckDlgButton(IDC_IR_CON_MATERIALE, s.conMateriale);
    CheckDlgButton(IDC_IR_SOLO_SELEZIONE, s.soloSelezione);
    CheckDlgButton(IDC_IR_ESCLUSIONE, s.esclusione);
    CheckDlgButton(IDC_IR_TEXT_MARCA, s.textMarca);
    CheckDlgButton(IDC_IR_TEXT_MATERIALE, s.textMateriale);
    CheckDlgButton(IDC_IR_TEXT_NOME, s.textNome);
    CheckDlgButton(IDC_IR_OTTIMIZZATO, s.textOttimizzato);
    m_font.Seleziona(s.textFont);
    if (CComboBox* dim = static_cast<CComboBox*>(GetDlgItem(IDC_IR_TEXT_SIZE))) {
        for (const char* t : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
            dim->AddString(t);
        dim->SetWindowText(s.textSize);
    }
    // Sixteen slider steps stand for alpha 0 to 240: a saved 192 puts the slider at 12, and 12 x
    // 16 gives 192 back.
    m_alfa.SetPos(s.textAlfa / 16);
    CheckRadioButton(IDC_IR_BORDO_0, IDC_IR_BORDO_2, s.bordo == 1 ? IDC_IR_BORDO_0 + 1 : s.bordo == 2 ? IDC_IR_BORDO_2 : IDC_IR_BORDO_0);
    // A saved choice of the ticked pieces cannot hold when none is ticked, so it falls back to all
    // the pieces; that button is disabled below as well.
    if (s.dimensioni == 2 && !selezione) s.dimensioni = 0;
    // ScegliArea uses this value as an index into aree, so a saved number out of range must not
    // get through.
    s.dimensioni = std::clamp(s.dimensioni, 0, 2);
    CheckRadioButton(IDC_IR_AREA_0, IDC_IR_AREA_2, IDC_IR_AREA_0 + s.dimensioni);
    GetDlgItem(IDC_IR_AREA_2)->EnableWindow(selezione);
    // The picture's name: file name without folder and extension.
    const int barra = std::max(nome.ReverseFind('\\'), nome.ReverseFind('/'));
    nome = nome.Mid(barra + 1);
    // Only the last extension goes: "scala.prova.dis" becomes "scala.prova". A name whose only
    // point comes first, such as ".scala", is kept whole.
    if (const int punto = nome.ReverseFind('.'); punto > 0) nome = nome.Left(punto);
    CString larghezza;
    larghezza.Format("%i", s.larghezzaPixel);
    SetDlgItemText(IDC_IR_LARGHEZZA, larghezza);
    // Lowered before ScegliArea, which passes through MostraDimensioni; that method raises the
    // flag for its own writes and leaves it down.
    m_aggiornando = false;
    ScegliArea(s.dimensioni);
    AbilitaControlli();
    DipingiPulsanti();
    TraduciDialogo(this);
    return TRUE;
}

// Changing the area keeps the pixel width and adapts the height and the resolutions. An area of
// 300 x 200 has ratio 1.5, so 900 pixels of width give 600 of height. The index must be 0, 1 or 2.
void CDialogoImpostazioniRender::ScegliArea(int area)
{
    s.dimensioni = area;
    const double w = aree[area][0], h = aree[area][1];
    auto testo = [](double v) {
        CString t;
        // Rounded to thousandths first, so 1234.56789 appears as 1234.568; %g then drops trailing
        // zeros.
        t.Format("%.8g", std::round(v * 1000) / 1000);
        t.Replace('.', SeparatoreDecimale());
        return t;
    };
    SetDlgItemText(IDC_IR_LARGHEZZA_AREA, testo(w));
    SetDlgItemText(IDC_IR_ALTEZZA_AREA, testo(h));
    // An area without height has no ratio; 1 stands in, which makes the picture square.
    m_rapporto = h > 0 ? w / h : 1;
    m_larghezzaArea = w;
    s.altezzaPixel = MisureRender::AltezzaDaLarghezza(s.larghezzaPixel, m_rapporto);
    MostraDimensioni(false);
}

// With daRisoluzione the resolution rules: m_dpmm and the area give the width, the ratio gives the
// height, and both resolution fields stay as typed. Otherwise the width rules and both resolutions
// are recomputed and shown. m_rapporto and m_larghezzaArea must already belong to the chosen area.
void CDialogoImpostazioniRender::MostraDimensioni(bool daRisoluzione)
{
    m_aggiornando = true;
    if (daRisoluzione) {
        // 4 pixels per millimetre over 300 mm make 1200 pixels, and ratio 1.5 then makes the
        // height 800.
        s.larghezzaPixel = std::max(1, static_cast<int>(std::lround(m_dpmm * m_larghezzaArea)));
        s.altezzaPixel = MisureRender::AltezzaDaLarghezza(s.larghezzaPixel, m_rapporto);
    } else {
        m_dpmm = MisureRender::PuntiPerMillimetro(s.larghezzaPixel, m_larghezzaArea);
        m_dpi = MisureRender::PuntiPerPollice(s.larghezzaPixel, m_larghezzaArea);
        CString t;
        t.Format("%i", m_dpi);
        SetDlgItemText(IDC_IR_DPI, t);
        t.Format("%i", m_dpmm);
        SetDlgItemText(IDC_IR_DPMM, t);
    }
    CString t;
    t.Format("%i", s.larghezzaPixel);
    SetDlgItemText(IDC_IR_LARGHEZZA, t);
    t.Format("%i", s.altezzaPixel);
    SetDlgItemText(IDC_IR_ALTEZZA, t);
    SetDlgItemText(IDC_IR_MEMORIA, MisureRender::TestoMemoria(s.larghezzaPixel, s.altezzaPixel));
    // The flag is a plain bool and not a counter: a caller that raised it finds it lowered after
    // this call.
    m_aggiornando = false;
}

// Only greys controls out. The values in s and the check marks stay as they are, so a disabled
// option is still saved and comes back when its condition holds again.
void CDialogoImpostazioniRender::AbilitaControlli()
{
    auto abilita = [&](int id, bool si) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(si);
    };
    abilita(IDC_IR_COLORE, s.bordo == 2);
    abilita(IDC_IR_STILE, s.bordo == 2);
    abilita(IDC_IR_SPESSORE, s.bordo == 2);
    abilita(IDC_IR_SOLO_SELEZIONE, selezione && s.conMateriale);
    // Exclusion needs ticked pieces and some border, and cannot go with material on all the
    // pieces: with material drawn, it also asks for the selection-only option.
    abilita(IDC_IR_ESCLUSIONE, selezione && (!s.conMateriale || s.soloSelezione) && s.bordo != 0);
    const bool etichette = s.textMarca || s.textMateriale;
    for (int id : {IDC_IR_TEXT_COLOR, IDC_IR_TEXT_BACK, IDC_IR_ALFA, IDC_IR_TEXT_FONT, IDC_IR_TEXT_SIZE}) abilita(id, etichette);
    abilita(IDC_IR_OTTIMIZZATO, s.textMateriale && !s.textMarca);
    abilita(IDC_IR_TEXT_NOME, s.textMateriale != 0);
}

void CDialogoImpostazioniRender::DipingiPulsanti()
{
    const COLORREF colori[5] = {s.sfondo0, s.sfondo1, s.sfondo2, s.textColor, s.textBack};
    for (int i = 0; i < 5; ++i)
        if (m_pulsantiColore[i].m_hWnd) m_pulsantiColore[i].ImpostaColoreSfondo(colori[i]);
    DipingiAnteprima();
}

void CDialogoImpostazioniRender::DipingiAnteprima()
{
    // No erase is asked for, because the background painted by the preview covers its whole
    // rectangle.
    if (m_anteprima && m_anteprima->m_hWnd) m_anteprima->Invalidate(FALSE);
}

// The reference points at a field of s, which changes only when the colour dialog is confirmed;
// Cancel leaves it untouched.
void CDialogoImpostazioniRender::ScegliColore(int id, COLORREF& colore)
{
    CColorDialog dlg(colore, CC_FULLOPEN, this);
    if (dlg.DoModal() != IDOK) return;
    colore = dlg.GetColor();
    (void)id;
    DipingiPulsanti();
}

// The low word of wParam is the control and the high word its notification. Handled cases return
// TRUE; the rest, OK and Cancel included, goes to the base class.
BOOL CDialogoImpostazioniRender::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int codice = HIWORD(wParam);
    if (codice == EN_CHANGE && !m_aggiornando) {
        CString t;
        GetDlgItemText(id, t);
        // Text that does not start with a number gives 0, which the limits below turn into 1, so
        // neither a size nor a resolution reaches zero.
        const int v = std::atoi(t);
        switch (id) {
        case IDC_IR_LARGHEZZA:
            s.larghezzaPixel = std::max(1, v);
            s.altezzaPixel = MisureRender::AltezzaDaLarghezza(s.larghezzaPixel, m_rapporto);
            m_aggiornando = true;
            t.Format("%i", s.altezzaPixel);
            SetDlgItemText(IDC_IR_ALTEZZA, t);
            m_aggiornando = false;
            MostraDimensioni(false);
            return TRUE;
        case IDC_IR_ALTEZZA:
            s.altezzaPixel = std::max(1, v);
            // The typed height stays and the width follows it; MostraDimensioni then derives the
            // resolutions from that width.
            s.larghezzaPixel = MisureRender::LarghezzaDaAltezza(s.altezzaPixel, m_rapporto);
            MostraDimensioni(false);
            return TRUE;
        case IDC_IR_DPI:
            m_dpi = std::max(1, v);
            // The width is computed from whole pixels per millimetre, so close dpi values give the
            // same picture: 96 and 100 both become 4 per mm.
            m_dpmm = std::max(1, static_cast<int>(std::lround(m_dpi / 25.4)));
            MostraDimensioni(true);
            return TRUE;
        case IDC_IR_DPMM:
            m_dpmm = std::max(1, v);
            m_dpi = std::max(1, static_cast<int>(std::lround(m_dpmm * 25.4)));
            MostraDimensioni(true);
            return TRUE;
        case IDC_IR_SCALA:
            s.scalaTexture = TestoInNumero(t);
            return TRUE;
        case IDC_IR_TEXT_SIZE:
            s.textSize = t;
            DipingiAnteprima();
            return TRUE;
        default: break;
        }
    }
    if (codice == CBN_SELCHANGE) {
        if (id == IDC_IR_TEXT_FONT && m_font.GetCurSel() >= 0) {
            m_font.GetLBText(m_font.GetCurSel(), s.textFont);
            DipingiAnteprima();
            return TRUE;
        }
        if (id == IDC_IR_TEXT_SIZE) {
            CComboBox* c = static_cast<CComboBox*>(GetDlgItem(id));
            // The entry is read from the list because, when CBN_SELCHANGE arrives, the edit part
            // of the combo still holds the previous text.
            if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), s.textSize);
            DipingiAnteprima();
            return TRUE;
        }
    }
    if (codice == BN_CLICKED) {
        if (id >= IDC_IR_AREA_0 && id <= IDC_IR_AREA_2) {
            // The distance from the first id is the area's index in aree; the border set below
            // uses the same scheme for 0 to 2.
            ScegliArea(id - IDC_IR_AREA_0);
            return TRUE;
        }
        if (id >= IDC_IR_BORDO_0 && id <= IDC_IR_BORDO_2) {
            s.bordo = id - IDC_IR_BORDO_0;
            AbilitaControlli();
            return TRUE;
        }
        switch (id) {
        case IDC_IR_PIANO:
        case IDC_IR_SFUMATO:
            s.sfumato = id == IDC_IR_SFUMATO;
            GetDlgItem(IDC_IR_SFONDO0)->ShowWindow(s.sfumato ? SW_HIDE : SW_SHOW);
            GetDlgItem(IDC_IR_SFONDO1)->ShowWindow(s.sfumato ? SW_SHOW : SW_HIDE);
            GetDlgItem(IDC_IR_SFONDO2)->ShowWindow(s.sfumato ? SW_SHOW : SW_HIDE);
            DipingiAnteprima();
            return TRUE;
        case IDC_IR_SFONDO0: ScegliColore(id, s.sfondo0); return TRUE;
        case IDC_IR_SFONDO1: ScegliColore(id, s.sfondo1); return TRUE;
        case IDC_IR_SFONDO2: ScegliColore(id, s.sfondo2); return TRUE;
        case IDC_IR_TEXT_COLOR: ScegliColore(id, s.textColor); return TRUE;
        case IDC_IR_TEXT_BACK: ScegliColore(id, s.textBack); return TRUE;
        case IDC_IR_CON_MATERIALE:
        case IDC_IR_SOLO_SELEZIONE:
        case IDC_IR_ESCLUSIONE:
        case IDC_IR_TEXT_MARCA:
        case IDC_IR_TEXT_MATERIALE:
        case IDC_IR_TEXT_NOME:
        case IDC_IR_OTTIMIZZATO:
        case IDC_IR_IN_VENA:
            // Whichever box was clicked, all are read again: automatic check boxes have already
            // changed state when BN_CLICKED arrives. The enabling rules and the preview then see a
            // consistent s.
            s.conMateriale = IsDlgButtonChecked(IDC_IR_CON_MATERIALE) == BST_CHECKED;
            s.soloSelezione = IsDlgButtonChecked(IDC_IR_SOLO_SELEZIONE) == BST_CHECKED;
            s.esclusione = IsDlgButtonChecked(IDC_IR_ESCLUSIONE) == BST_CHECKED;
            s.textMarca = IsDlgButtonChecked(IDC_IR_TEXT_MARCA) == BST_CHECKED;
            s.textMateriale = IsDlgButtonChecked(IDC_IR_TEXT_MATERIALE) == BST_CHECKED;
            s.textNome = IsDlgButtonChecked(IDC_IR_TEXT_NOME) == BST_CHECKED;
            s.textOttimizzato = IsDlgButtonChecked(IDC_IR_OTTIMIZZATO) == BST_CHECKED;
            s.inVena = IsDlgButtonChecked(IDC_IR_IN_VENA) == BST_CHECKED;
            AbilitaControlli();
            DipingiAnteprima();
            return TRUE;
        case IDC_IR_SCHERMO:
            // Set before OnOK, which asks for a file only when neither screen nor print has been
            // chosen.
            s.schermo = true;
            OnOK();
            return TRUE;
        case IDC_IR_STAMPA:
            s.stampa = true;
            OnOK();
            return TRUE;
        case IDC_IR_FILE:
            // If the choice is cancelled the dialog stays open with its settings unchanged.
            if (ScegliFileUscita()) OnOK();
            return TRUE;
        default: break;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

LRESULT CDialogoImpostazioniRender::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The slider reports through WM_HSCROLL with its own handle in lParam; comparing it keeps
    // other senders out.
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == m_alfa.m_hWnd) {
        s.textAlfa = m_alfa.GetPos() * 16;
        DipingiAnteprima();
        return 0;
    }
    // Only the window goes here; the C++ object stays in m_anteprima until the next OnInitDialog
    // replaces it or the dialog object is destroyed.
    if (message == WM_DESTROY && m_anteprima && m_anteprima->m_hWnd) m_anteprima->DestroyWindow();
    return CDialogoBase::WindowProc(message, wParam, lParam);
}

bool CDialogoImpostazioniRender::ScegliFileUscita()
{
    // Folder "C:/render" and name "scala" propose "C:/render/scala.jpg". s.percorsoUscita is
    // written only after a confirmed choice, so a cancelled one leaves any earlier path in place.
    CString percorso = s.path;
    if (!percorso.IsEmpty() && percorso[percorso.GetLength() - 1] != '\\' && percorso[percorso.GetLength() - 1] != '/')
        percorso += '/';
    percorso += nome + ".jpg";
    auto& scegli = ServiziDelBancoIntarsio().scegliFileImmagine;
    if (!scegli || !scegli(percorso, true)) return false;
    s.percorsoUscita = percorso;
    return true;
}

void CDialogoImpostazioniRender::OnOK()
{
    // OK alone saves to a file: without one chosen yet it is asked for, and the dialog stays
    // open when none is given.
    if (!s.schermo && !s.stampa && s.percorsoUscita.IsEmpty() && !ScegliFileUscita()) return;
    GetDlgItemText(IDC_IR_MARGINE_X, s.margineX);
    GetDlgItemText(IDC_IR_MARGINE_Y, s.margineY);
    GetDlgItemText(IDC_IR_SCALA, s.scala);
    // The number is taken from the text as typed; only afterwards is the separator turned into the
    // point that OnInitDialog expects in the saved text.
    s.scalaTexture = TestoInNumero(s.scala);
    s.scala.Replace(SeparatoreDecimale(), '.');
    // GetCurSel gives -1 with nothing selected; that becomes the first entry here and for style
    // and thickness.
    s.colore = std::max(m_colore.GetCurSel(), 0);
    s.stile = std::max(m_stile.GetCurSel(), 0);
    s.spessore = std::max(m_spessore.GetCurSel(), 0) + 1;
    s.coloreBordo = TabellaColori16[std::clamp(s.colore, 0, 15)];
    s.textAlfa = m_alfa.GetPos() * 16;
    if (!s.percorsoUscita.IsEmpty()) {
        const int barra = std::max(s.percorsoUscita.ReverseFind('\\'), s.percorsoUscita.ReverseFind('/'));
        // The folder is remembered with its separator, as the starting place for ScegliFileUscita;
        // a path without one leaves the previous folder.
        if (barra >= 0) s.path = s.percorsoUscita.Left(barra + 1);
    }
    // Must follow all the assignments above, or the settings saved would be older than those on
    // screen.
    s.Scrivi();
    CDialogoBase::OnOK();
}
