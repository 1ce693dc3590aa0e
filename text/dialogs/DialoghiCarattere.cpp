/*
 * Runs two modal dialogs that carry one glyph between a drawing and a font file, with window
 * templates built in code and a preview painted by a common helper. The writing dialog receives
 * entities and their bounding box from its caller, checks them on OK and stores them under the
 * chosen character code. The reading dialog loads the glyph again whenever the font or the
 * character changes, and keeps the loaded entities as its own. Its changes to the font go to the
 * file at once and are followed by a reload where the shown glyph may differ. In both, edit fields
 * set by the code raise the same change messages as typing, and the handlers either rely on this
 * or are told to ignore it.
 */
#include "text/dialogs/DialoghiCarattere.h"

#include <cmath>

#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/Messaggi.h"
#include "text/dialogs/DisposizioneTesto.h"
#include "text/dialogs/EditorGlifi.h"
#include "text/entity/GlifiTesto.h"
#include "text/fonts/CFileFont.h"
#include "ui/filedialogs/DialogoFile.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {
// Both dialogs use these controls with the same ids, which is why one drawing routine can serve
// the two. The block reaches down to y = 188 (88 + 100), so each template puts its own controls
// below that, or in the gaps at the right of the second and third rows.
void ControlliComuniCarattere(ModelloDialogo& m)
{
    AggiungiVisibile(m, "Static", "Font", IDC_STATIC, 7, 9, 24, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CAR_FONT, 32, 7, 170, 14, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "Button", "&Sfoglia", IDC_CAR_SFOGLIA, 206, 7, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Carattere", IDC_STATIC, 7, 29, 34, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CAR_CARATTERE, 44, 27, 20, 14, WS_BORDER | ES_CENTER | WS_TABSTOP);
    // The arrows have no buddy style, so they do not change the edit by themselves: the OnSu
    // handlers do it.
    AggiungiVisibile(m, "msctls_updown32", "", IDC_CAR_SU, 64, 27, 10, 14, 0);
    AggiungiVisibile(m, "Static", "", IDC_CAR_ASCII, 78, 29, 60, 8, 0);
    AggiungiVisibile(m, "Static", "Spazio tra i caratteri :", IDC_STATIC, 7, 49, 80, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CAR_SPAZIO, 90, 47, 50, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "Altezza", IDC_STATIC, 7, 69, 30, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CAR_ALTEZZA, 40, 67, 45, 14, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Larghezza", IDC_STATIC, 92, 69, 36, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_CAR_LARGHEZZA, 130, 67, 45, 14, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "", IDC_CAR_DISEGNO, 7, 88, 249, 100, SS_BLACKFRAME);
}

ModelloDialogo ModelloScrivi()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_SCRIVI_CARATTERE, "Scrivi un carattere", 263, 250, STILE_DIALOGO_MODALE);
    ControlliComuniCarattere(m);
    // These are plain radio buttons, not automatic ones: the mark moves only through
    // CheckRadioButton, so On2D and On3D can refuse a click by doing nothing.
    AggiungiVisibile(m, "Button", "2D", IDC_CAR_2D, 150, 29, 30, 10, BS_RADIOBUTTON | WS_GROUP);
    AggiungiVisibile(m, "Button", "3D", IDC_CAR_3D, 184, 29, 30, 10, BS_RADIOBUTTON);
    AggiungiVisibile(m, "Button", "Segnala sovrascrittura.", IDC_CAR_AVVISA, 7, 194, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Incrementa automaticamente il carattere.", IDC_CAR_INCREMENTA, 7, 208, 180, 10,
                     BS_AUTOCHECKBOX | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Scrivi", IDOK, 7, 229, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 206, 229, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

ModelloDialogo ModelloLeggi()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_LEGGI_CARATTERE, "Leggi un carattere", 263, 230, STILE_DIALOGO_MODALE);
    ControlliComuniCarattere(m);
    AggiungiVisibile(m, "Button", "Salva", IDC_CAR_SALVA, 146, 47, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Copia", IDC_CAR_COPIA, 7, 194, 45, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Scambia", IDC_CAR_SCAMBIA, 56, 194, 45, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Incolla", IDC_CAR_INCOLLA, 105, 194, 45, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Elimina", IDC_CAR_ELIMINA, 154, 194, 45, 14, BS_PUSHBUTTON | WS_TABSTOP);
    // The class has no OnOK of its own; the glyph handed back is what the last load left in
    // m_Primo and m_Secondo.
    AggiungiVisibile(m, "Button", "Leggi", IDOK, 7, 211, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 206, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

// CString::Find tells upper from lower case, so paths pass through here before the extension is
// looked for.
CString Maiuscole(CString s)
{
    s.MakeUpper();
    return s;
}

// Drive, folder and name of a path, without its extension.
CString TogliEstensioneFont(const CString& p)
{
    const int punto = p.ReverseFind('.');
    // A dot counts only after the last separator: "dir.old/abc" stays whole, "dir/abc.F3D" becomes
    // "dir/abc". With neither dot nor separator both sides are -1 and the path comes back
    // unchanged.
    return punto > std::max(p.ReverseFind('/'), p.ReverseFind('\\')) ? p.Left(punto) : p;
}

CString TreDecimali(double v)
{
    CString t;
    t.Format("%.3f", v);
    // Format gives a point in the C locale; the fields show the program's own decimal mark.
    t.Replace('.', SeparatoreDecimale());
    return t;
}

CString TestoAscii(const CString& carattere)
{
    CString t;
    // Through unsigned char a code above 127 stays positive: byte 0xE8 shows 232 and not -24.
    if (!carattere.IsEmpty()) t.Format("(ASCII %i)", static_cast<unsigned char>(carattere[0]));
    return t;
}

CQuadrotto Unione(const CArrayEnti& a, const CArrayEnti& b, bool& vuoto)
{
    CQuadrotto q;
    vuoto = true;
    for (const CArrayEnti* l : {&a, &b})
        for (INT_PTR i = 0; i < l->GetSize(); ++i) {
            const CQuadrotto r = (*l)[i]->Estensione();
            // The first entity sets the box instead of the default one, which could pull in a
            // point the glyph does not touch: boxes from 2 to 3 and from 5 to 6 must give 2 to 6.
            // If both lists are empty, vuoto stays true and q keeps its default.
            if (vuoto) q = r, vuoto = false;
            q.xmin = std::min(q.xmin, r.xmin), q.ymin = std::min(q.ymin, r.ymin);
            q.xmax = std::max(q.xmax, r.xmax), q.ymax = std::max(q.ymax, r.ymax);
        }
    return q;
}

// The glyph on grey with the green baseline and the upright where the next character begins.
void DisegnaGlifoEditor(CWnd& dialogo, const CArrayEnti& primo, const CArrayEnti& secondo, CQuadrotto vista,
                        double xFine, double alto, bool spegni)
{
    CWnd* cornice = dialogo.GetDlgItem(IDC_CAR_DISEGNO);
    // The frame control only marks the place. The glyph is painted on the dialog itself, 2 pixels
    // inside the frame so that its border survives.
    if (!cornice) return;
    CRect r;
    cornice->GetWindowRect(&r);
    dialogo.ScreenToClient(&r);
    r.DeflateRect(2, 2);
    // A client DC is not clipped to the update region, so the whole preview is redrawn even when
    // only a corner of the dialog was uncovered.
    CClientDC dc(&dialogo);
    dc.FillSolidRect(&r, RGB(128, 128, 128));
    // An empty glyph or a single point has no size to scale by, so the view becomes a 1 by 1
    // square around it. A flat line keeps its view, since one side is not zero.
    if (vista.Larghezza() == 0 && vista.Altezza() == 0) vista.Imposta(vista.xmin - 0.5, vista.ymin - 0.5, vista.xmax + 0.5, vista.ymax + 0.5);
    CScala scala;
    scala.ImpostaEstensione(vista);
    scala.ImpostaFinestra(r, TRUE);
    scala.CalcolaMarcatore(r);
    CPen verde(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* vecchia = dc.SelectObject(&verde);
    int x0, y0, x1, y1, x2, y2;
    // The three points are the left end of the baseline at y = 0, its right end at xFine, and the
    // top of the upright above that end.
    scala.MondoASchermoIntero(vista.xmin, 0, &x0, &y0);
    scala.MondoASchermoIntero(xFine, 0, &x1, &y1);
    scala.MondoASchermoIntero(xFine, alto, &x2, &y2);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    dc.LineTo(x2, y2);
    // The old pen goes back before verde is destroyed, because a GDI pen must not be deleted while
    // a DC still holds it.
    dc.SelectObject(vecchia);
    // m_Secondo is painted first, so that m_Primo lies on top where they cross.
    for (const CArrayEnti* l : {&secondo, &primo})
        for (INT_PTR i = 0; i < l->GetSize(); ++i) {
            // Only the writing dialog asks for this: its lists refer to the selected entities of
            // the drawing, which should appear here without their highlight.
            if (spegni) (*l)[i]->Evidenzia(false);
            (*l)[i]->Disegna(&dc, scala);
        }
}
} // namespace

// ----------------------------------------------------------------------------------------------
// 275

BEGIN_MESSAGE_MAP(CDialogoScriviCarattere, CDialogoBase)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CAR_2D, On2D)
    ON_BN_CLICKED(IDC_CAR_3D, On3D)
    ON_BN_CLICKED(IDC_CAR_SFOGLIA, OnSfoglia)
    ON_EN_CHANGE(IDC_CAR_CARATTERE, OnCambioCarattere)
    ON_NOTIFY(UDN_DELTAPOS, IDC_CAR_SU, OnSu)
END_MESSAGE_MAP()

CDialogoScriviCarattere::CDialogoScriviCarattere(CWnd* pParent) : CDialogoBase(IDD_SCRIVI_CARATTERE, pParent)
{
    InitModalIndirect(ModelloScrivi(), pParent);
}

BOOL CDialogoScriviCarattere::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // The kind follows the path alone: without ".F2D" in it, and so also with no font chosen, the
    // glyph counts as 3D.
    m_b2D = Maiuscole(m_strFont).Find(".F2D") >= 0;
    CheckRadioButton(IDC_CAR_2D, IDC_CAR_3D, m_b2D ? IDC_CAR_2D : IDC_CAR_3D);
    const double larghezza = m_bIngombroVuoto ? 0 : m_Ingombro.Larghezza();
    SetDlgItemText(IDC_CAR_LARGHEZZA, FormattaNumero(larghezza, true));
    SetDlgItemText(IDC_CAR_ALTEZZA, FormattaNumero(m_bIngombroVuoto ? 0 : m_Ingombro.Altezza(), true));
    // The proposed spacing is 8% of the width: a glyph 0.5 wide starts with 0.04. This replaces
    // the member's initial text.
    m_strSpazio = FormattaNumero(0.08 * larghezza, true);
    SetDlgItemText(IDC_CAR_SPAZIO, m_strSpazio);
    SetDlgItemText(IDC_CAR_FONT, m_strFont);
    // Setting the text raises EN_CHANGE, and OnCambioCarattere then fills the ASCII label.
    SetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    CheckDlgButton(IDC_CAR_AVVISA, m_bAvvisa ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CAR_INCREMENTA, m_bIncrementa ? BST_CHECKED : BST_UNCHECKED);
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoScriviCarattere::OnPaint()
{
    // Nothing is drawn on this DC, but it must exist: it validates the update region, and without
    // it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CString s;
    GetDlgItemText(IDC_CAR_SPAZIO, s);
    const double spazio = TestoInNumero(s);
    CQuadrotto vista = m_bIngombroVuoto ? CQuadrotto(0, 0, 0, 0) : m_Ingombro;
    // The next character begins after the spacing: with a right edge at 0.5 and a spacing of 0.04
    // the upright stands at 0.54.
    vista.xmax += spazio;
    DisegnaGlifoEditor(*this, m_Primo, m_Secondo, vista, vista.xmax, m_bIngombroVuoto ? 0 : m_Ingombro.ymax, true);
}

void CDialogoScriviCarattere::On2D()
{
    if (m_strFont.IsEmpty()) return;
    m_b2D = true;
    // Only the name changes, as from abc.F3D to abc.F2D; no file is touched until the glyph is
    // checked or written.
    m_strFont = TogliEstensioneFont(m_strFont) + ".F2D";
    SetDlgItemText(IDC_CAR_FONT, m_strFont);
    CheckRadioButton(IDC_CAR_2D, IDC_CAR_3D, IDC_CAR_2D);
}

void CDialogoScriviCarattere::On3D()
{
    if (m_strFont.IsEmpty()) return;
    m_b2D = false;
    m_strFont = TogliEstensioneFont(m_strFont) + ".F3D";
    SetDlgItemText(IDC_CAR_FONT, m_strFont);
    CheckRadioButton(IDC_CAR_2D, IDC_CAR_3D, IDC_CAR_3D);
}

bool CDialogoScriviCarattere::ScegliFont()
{
    CString filtro = TraduciTesto("File Font") + " (*.F2D)|*.F2D|" + TraduciTesto("File Font") + " (*.F3D)|*.F3D||";
    CDialogoFile dialogo(FALSE, ".F3D", m_strFont, OFN_HIDEREADONLY, filtro, this);
    if (dialogo.DoModal() != IDOK) return false;
    const CString scelto = dialogo.GetPathName();
    if (scelto != m_strFont) {
        m_strFont = scelto;
        // The object dies on the same line, so whatever it does to the file is done by its
        // constructor and destructor. It is made only for a newly chosen path, and with true where
        // the other uses in this dialog pass false.
        CFileFont crea(m_strFont, true);
    }
    m_b2D = Maiuscole(m_strFont).Find(".F2D") >= 0;
    // The method can be called before the window exists. Then only the members change, and
    // OnInitDialog shows them later.
    if (GetSafeHwnd()) {
        SetDlgItemText(IDC_CAR_FONT, m_strFont);
        CheckRadioButton(IDC_CAR_2D, IDC_CAR_3D, m_b2D ? IDC_CAR_2D : IDC_CAR_3D);
    }
    return true;
}

void CDialogoScriviCarattere::OnSfoglia() { ScegliFont(); }

void CDialogoScriviCarattere::OnCambioCarattere()
{
    GetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    SetDlgItemText(IDC_CAR_ASCII, TestoAscii(m_strCarattere));
}

void CDialogoScriviCarattere::OnSu(NMHDR* pNMHDR, LRESULT* pResult)
{
    int c = m_strCarattere.IsEmpty() ? 'A' : static_cast<unsigned char>(m_strCarattere[0]);
    // With an iDelta of -1 'A' (65) becomes 'B' (66); an empty field counts from 'A'. The clamp
    // keeps out 0, which stands for no character.
    c = std::clamp(c - reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta, 1, 255);
    m_strCarattere = CString(static_cast<char>(c));
    SetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    *pResult = 0;
}

// Any refusal returns before EndDialog, so the dialog stays open with what was typed. The
// questions and checks all come before the write, which is the only step that changes the font.
void CDialogoScriviCarattere::OnOK()
{
    GetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    GetDlgItemText(IDC_CAR_SPAZIO, m_strSpazio);
    m_bAvvisa = IsDlgButtonChecked(IDC_CAR_AVVISA) == BST_CHECKED;
    m_bIncrementa = IsDlgButtonChecked(IDC_CAR_INCREMENTA) == BST_CHECKED;
    // Glyphs are normally about 1 unit in size; a side of exactly 3 passes without a question, 3.1
    // asks.
    if (!m_bIngombroVuoto && (m_Ingombro.Larghezza() > 3 || m_Ingombro.Altezza() > 3) &&
        AfxMessageBox(TraduciTesto("Questo carattere {e} molto grande. Normalmente i caratteri\nsono compresi in un "
                                   "quadrotto di lato 1. Volete scriverlo ugualmente?"),
                      MB_OKCANCEL) != IDOK)
        return;
    int stato = VerificaGlifo(m_Primo, m_b2D, m_Ingombro, m_bIngombroVuoto);
    if (stato == GLIFO_NON_AMMESSO)
        AfxMessageBox(TraduciTesto("ERRORE GRAVE! Nei caratteri potete usare solo\nSEGMENTI, ARCHI, CERCHI e PUNTI..."));
    const int codice = m_strCarattere.IsEmpty() ? 0 : static_cast<unsigned char>(m_strCarattere[0]);
    // An empty field gives code 0 and replaces the result of the check, so the user hears about
    // the missing character and not about 2D or 3D.
    if (codice == 0) stato = GLIFO_NON_AMMESSO;
    if (stato == GLIFO_PROFONDO_IN_2D)
        return void(AfxMessageBox(TraduciTesto("Nei caratteri 2D non {e} possibile usare enti con la Z diversa da 0!")));
    if (stato == GLIFO_PIATTO_IN_3D)
        return void(AfxMessageBox(TraduciTesto("Questo carattere 3D non ha nessun ente con la Z diversa da 0!")));
    if (stato == GLIFO_NON_AMMESSO)
        return void(AfxMessageBox(TraduciTesto("Non potete definire la lettera che avete indicato\nma solo quelle con "
                                               "codice ASCII compreso tra 1 e 255.")));
    if (m_bAvvisa) {
        // The four null pointers ask only whether the glyph exists. The block ends the font object
        // before ScriviGlifoDisegnato works on the same path.
        CFileFont font(m_strFont, false);
        if (font.LeggiCarattere(codice, nullptr, nullptr, nullptr, nullptr) &&
            AfxMessageBox(TraduciTesto("Questo carattere {e} gi{a} stato definito.\nVolete sovrscriverlo?"), MB_OKCANCEL) != IDOK)
            return;
    }
    CQuadrotto ingombro = m_bIngombroVuoto ? CQuadrotto(0, 0, 0, 0) : m_Ingombro;
    // On failure the dialog stays open and the character does not advance.
    if (!ScriviGlifoDisegnato(m_strFont, codice, m_Primo, m_Secondo, ingombro, TestoInNumero(m_strSpazio))) return;
    if (m_bIncrementa) {
        // The next character goes into the member too, so it is ready if the same object is opened
        // again. A 0 means there is no next one and empties the field.
        const int prossimo = ProssimoCodiceGlifo(codice);
        m_strCarattere = prossimo ? CString(static_cast<char>(prossimo)) : CString();
        SetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    }
    EndDialog(IDOK);
}

// ----------------------------------------------------------------------------------------------
// 277

BEGIN_MESSAGE_MAP(CDialogoLeggiCarattere, CDialogoBase)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CAR_SFOGLIA, OnSfoglia)
    ON_EN_CHANGE(IDC_CAR_CARATTERE, OnCambioCarattere)
    ON_NOTIFY(UDN_DELTAPOS, IDC_CAR_SU, OnSu)
    ON_EN_CHANGE(IDC_CAR_SPAZIO, OnCambioSpazio)
    ON_BN_CLICKED(IDC_CAR_SALVA, OnSalva)
    ON_BN_CLICKED(IDC_CAR_COPIA, OnCopia)
    ON_BN_CLICKED(IDC_CAR_SCAMBIA, OnScambia)
    ON_BN_CLICKED(IDC_CAR_INCOLLA, OnIncolla)
    ON_BN_CLICKED(IDC_CAR_ELIMINA, OnElimina)
END_MESSAGE_MAP()

CDialogoLeggiCarattere::CDialogoLeggiCarattere(CWnd* pParent) : CDialogoBase(IDD_LEGGI_CARATTERE, pParent)
{
    InitModalIndirect(ModelloLeggi(), pParent);
}

CDialogoLeggiCarattere::~CDialogoLeggiCarattere()
{
    // Unlike the writing dialog, this one owns its entities. A caller that wants to keep them has
    // to take them out of the lists before the dialog is destroyed.
    EliminaTuttiEnti(m_Primo);
    EliminaTuttiEnti(m_Secondo);
}

BOOL CDialogoLeggiCarattere::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    SetDlgItemText(IDC_CAR_FONT, m_strFont);
    // Without the flag, setting the text would run OnCambioCarattere, which could load the glyph
    // once here and again in the explicit call below.
    m_bMostra = true;
    SetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    m_bMostra = false;
    CaricaCarattere();
    // The copied code lives in the member, so it is still there when the same object is opened
    // again.
    GetDlgItem(IDC_CAR_INCOLLA)->EnableWindow(m_nAppunti != 0);
    // The enabled state of this button doubles as the mark of an unsaved spacing, so it has to
    // start off.
    GetDlgItem(IDC_CAR_SALVA)->EnableWindow(FALSE);
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoLeggiCarattere::CaricaCarattere()
{
    m_b3D = Maiuscole(m_strFont).Find(".F3D") >= 0;
    // The old glyph is freed and its measures cleared before the read, so a missing character or
    // code 0 leaves an empty glyph and not the previous one.
    EliminaTuttiEnti(m_Primo);
    EliminaTuttiEnti(m_Secondo);
    m_Ingombro.Azzera();
    m_dAvanzamento = 0;
    bool trovato = false;
    if (const int c = Codice()) {
        CFileFont font(m_strFont, false);
        trovato = font.LeggiCarattere(c, &m_dAvanzamento, &m_Primo, &m_Secondo, nullptr);
    }
    bool vuoto = true;
    if (trovato) m_Ingombro = Unione(m_Primo, m_Secondo, vuoto);
    if (GetSafeHwnd()) {
        // These act on a glyph that exists. Incolla is left out, because an undefined character is
        // a fair target for a paste.
        for (int id : {IDC_CAR_COPIA, IDC_CAR_SCAMBIA, IDC_CAR_ELIMINA, IDC_CAR_SPAZIO})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(trovato);
        Mostra();
        Invalidate();
    }
}

void CDialogoLeggiCarattere::Mostra()
{
    // The fields show three decimals. Without the flag OnCambioSpazio would take the rounded text
    // back into m_dAvanzamento and enable Salva although the user changed nothing.
    m_bMostra = true;
    SetDlgItemText(IDC_CAR_ALTEZZA, TreDecimali(m_Ingombro.Altezza()));
    SetDlgItemText(IDC_CAR_LARGHEZZA, TreDecimali(m_Ingombro.Larghezza()));
    // The file holds the advance, the user sees the gap: advance 0.58 and width 0.5 show 0.080.
    SetDlgItemText(IDC_CAR_SPAZIO, TreDecimali(m_dAvanzamento - m_Ingombro.Larghezza()));
    SetDlgItemText(IDC_CAR_ASCII, TestoAscii(m_strCarattere));
    m_bMostra = false;
}

void CDialogoLeggiCarattere::OnPaint()
{
    CPaintDC dc(this);
    CQuadrotto vista = m_Ingombro;
    vista.xmin = std::min(vista.xmin, 0.0);
    vista.xmax = std::max(vista.xmax, m_dAvanzamento);
    // The gap is measured from the glyph's right edge: with xmin 0.1, xmax 0.6 and advance 0.58
    // the gap is 0.08 and the upright stands at 0.68.
    const double n = m_dAvanzamento - m_Ingombro.Larghezza() + m_Ingombro.xmax;
    DisegnaGlifoEditor(*this, m_Primo, m_Secondo, vista, n, m_Ingombro.ymax, false);
}

bool CDialogoLeggiCarattere::ScegliFont()
{
    const CString filtro = TraduciTesto("File Font") + " (*.F3D)|*.F3D|" + TraduciTesto("File Font") + " (*.F2D)|*.F2D||";
    CString scelto;
    CZevOpenDialog dialogo(TRUE, "F3D", nullptr, FLAG_ZEVOPENDIALOG, filtro);
    // The search starts from the current font, or from the remembered path when there is none.
    const CString cartella = m_strFont.IsEmpty() ? LeggiPercorsoFont() : m_strFont;
    if (!dialogo.Esegui(TraduciTesto("File Font"), cartella, filtro, "F3D",
                        [](CDC* pDC, LPCTSTR p, const CRect& r, CDC*, const CRect&) { AnteprimaFontTesto(pDC, p, r); },
                        scelto))
        return false;
    ScriviPercorsoFont(scelto);
    if (scelto != m_strFont) {
        m_strFont = scelto;
        CFileFont apri(m_strFont, true);
    }
    if (GetSafeHwnd()) SetDlgItemText(IDC_CAR_FONT, m_strFont);
    CaricaCarattere();
    return true;
}

void CDialogoLeggiCarattere::OnSfoglia() { ScegliFont(); }

void CDialogoLeggiCarattere::OnCambioCarattere()
{
    if (m_bMostra) return;
    // The field already shows the new character, while m_nCodiceModificato still names the one
    // whose spacing was edited. The question therefore has to come before the member and the glyph
    // are replaced.
    if (GetDlgItem(IDC_CAR_SALVA)->IsWindowEnabled()) {
        if (AfxMessageBox(TraduciTesto("Salvo modifiche"), MB_YESNO | MB_ICONQUESTION) == IDYES) SalvaSpaziatura();
        else GetDlgItem(IDC_CAR_SALVA)->EnableWindow(FALSE);
    }
    GetDlgItemText(IDC_CAR_CARATTERE, m_strCarattere);
    // The field is empty for a moment while a character is being replaced, so the last glyph stays
    // on view instead of being cleared.
    if (m_strCarattere.IsEmpty()) {
        SetDlgItemText(IDC_CAR_ASCII, "");
        return;
    }
    CaricaCarattere();
}

void CDialogoLeggiCarattere::OnSu(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int c = std::clamp(Codice() - reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta, 1, 255);
    // Only the field is set, not m_strCarattere: the change message leads to OnCambioCarattere,
    // which asks about an unsaved spacing and loads the glyph.
    SetDlgItemText(IDC_CAR_CARATTERE, CString(static_cast<char>(c)));
    *pResult = 0;
}

void CDialogoLeggiCarattere::OnCambioSpazio()
{
    if (m_bMostra) return;
    CString t;
    GetDlgItemText(IDC_CAR_SPAZIO, t);
    // The reverse of what Mostra shows: width 0.5 and a typed 0.1 give an advance of 0.6.
    m_dAvanzamento = m_Ingombro.Larghezza() + TestoInNumero(t);
    m_nCodiceModificato = Codice();
    GetDlgItem(IDC_CAR_SALVA)->EnableWindow(TRUE);
    Invalidate();
}

void CDialogoLeggiCarattere::SalvaSpaziatura()
{
    const int codice = m_nCodiceModificato ? m_nCodiceModificato : Codice();
    CString t;
    GetDlgItemText(IDC_CAR_SPAZIO, t);
    // The space is saved alone, without the question about all characters. Advance and plain gap
    // are both passed on, since one gap means a different advance for each width.
    const bool tutti = codice != ' ' && AfxMessageBox(TraduciTesto("Si, tutti"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    SalvaSpaziaturaGlifo(m_strFont, codice, m_dAvanzamento, tutti, TestoInNumero(t));
    GetDlgItem(IDC_CAR_SALVA)->EnableWindow(FALSE);
}

void CDialogoLeggiCarattere::OnSalva()
{
    m_nCodiceModificato = Codice();
    SalvaSpaziatura();
}

void CDialogoLeggiCarattere::OnCopia()
{
    // Only the code is kept, not the entities: OnIncolla hands it over together with the font
    // chosen at that time.
    m_nAppunti = Codice();
    m_bScambio = false;
    GetDlgItem(IDC_CAR_INCOLLA)->EnableWindow(m_nAppunti != 0);
}

void CDialogoLeggiCarattere::OnScambia()
{
    m_nAppunti = Codice();
    // Copy and swap share one slot, so the later of the two decides what Incolla does.
    m_bScambio = true;
    GetDlgItem(IDC_CAR_INCOLLA)->EnableWindow(m_nAppunti != 0);
}

void CDialogoLeggiCarattere::OnIncolla()
{
    if (!m_nAppunti || !Codice()) return;
    CString domanda;
    // A translation must keep the four placeholders in this order and of these kinds (%c, %i, %s,
    // %i), because Format reads its arguments by them.
    domanda.Format(m_bScambio ? static_cast<const char*>(TraduciTesto(
                                    "Confermate lo scambio tra la lettera \"%c\" (ASCII %i) e la lettera \"%s\" (ASCII %i)?"))
                              : static_cast<const char*>(TraduciTesto(
                                    "Confermate la copia della lettera \"%c\" (ASCII %i) sulla lettera \"%s\" (ASCII %i)?")),
                   m_nAppunti, m_nAppunti, static_cast<const char*>(m_strCarattere), Codice());
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    IncollaGlifo(m_strFont, m_nAppunti, Codice(), m_bScambio);
    // Pasting a swap twice would put the letters back, so it is used up at once. A copy stays
    // available for further characters.
    if (m_bScambio) {
        m_nAppunti = 0;
        GetDlgItem(IDC_CAR_INCOLLA)->EnableWindow(FALSE);
    }
    CaricaCarattere();
}

void CDialogoLeggiCarattere::OnElimina()
{
    CString domanda;
    domanda.Format(TraduciTesto("Confermate l'eliminazione della lettera \"%s\" (ASCII %i)?"),
                   static_cast<const char*>(m_strCarattere), Codice());
    if (AfxMessageBox(domanda, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    {
        // The block closes the font object before CaricaCarattere opens the same file again.
        CFileFont font(m_strFont, false);
        font.EliminaCarattere(Codice());
    }
    // A deleted glyph can no longer be the source of a paste.
    if (m_nAppunti == Codice()) {
        m_nAppunti = 0;
        GetDlgItem(IDC_CAR_INCOLLA)->EnableWindow(FALSE);
    }
    CaricaCarattere();
}
