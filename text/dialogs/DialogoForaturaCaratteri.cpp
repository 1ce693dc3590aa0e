/*
 * Runs an image workbench on three buffers: m_A is the working image, m_B the result on screen and
 * m_C a temporary store. Picking a file loads m_A and copies it to m_B. Binarising, calibrating,
 * trimming and combining leave their result in view until OnApplica copies m_B back into m_A,
 * while the negative, B/W and skeleton commands change m_A directly and refresh m_B from it. The
 * raster functions get their pixels through Pixel, whose views point into image memory and hold
 * only until that image is reloaded or converted. Folder, threshold, calibration and margins
 * persist in the application profile.
 */
#include "text/dialogs/DialogoForaturaCaratteri.h"

#include <cstdlib>

#include "imaging/raster/CZevBitmap.h"
#include "platform/core/FileSystem.h"
#include "text/dialogs/TracciaBordi.h"

#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/CFileFind.h"
#include "platform/core/Hooks.h"
#include "platform/gdi/CDC.h"
#include "platform/image/CxImage.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/DialoghiComuni.h"
#include "platform/ui/Messaggi.h"
#include "ui/filedialogs/DialogoFile.h"

namespace {
struct TipoImmagineForatura
{
    const char* estensione;
    DWORD tipo;
};
// RiempiLista compares these with the last four characters of the upper-cased file name, so an
// entry must be upper case and exactly four characters long. A name ending in ".jpeg" is not
// listed, because its last four characters are "JPEG".
constexpr TipoImmagineForatura TIPI_IMMAGINE[] = {{".BMP", 1}, {".GIF", 2}, {".JPG", 3}, {".PNG", 4}, {".TIF", 6},
                                          {".TGA", 7}, {".PCX", 8}, {".WMF", 10}, {".MNG", 17}};

ModelloDialogo ModelloForatura()
{
    ModelloDialogo m = CreaModelloDialogo(IDD_FORATURA_CARATTERI, "Foratura caratteri", 500, 330, STILE_DIALOGO_MODALE);
    AggiungiVisibile(m, "ListBox", "", IDC_FOR_LISTA, 7, 7, 100, 260, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP);
    AggiungiVisibile(m, "Static", "", IDC_FOR_IMMAGINE, 112, 7, 260, 260, SS_BLACKFRAME);
    AggiungiVisibile(m, "Button", "...", IDC_FOR_CARTELLA, 7, 272, 20, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_PERCORSO, 30, 272, 342, 14, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL);
    AggiungiVisibile(m, "msctls_trackbar32", "", IDC_FOR_CURSORE, 380, 7, 113, 16, WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Binarizza", IDC_FOR_BINARIZZA, 380, 26, 55, 14, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Calibrazione", IDC_FOR_CALIBRA, 380, 46, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_DA, 380, 62, 35, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_A, 418, 62, 35, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_K, 456, 62, 35, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "RESET", IDC_FOR_RESET, 380, 82, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "B/W", IDC_FOR_BN, 438, 82, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "SALVA", IDC_FOR_SALVA, 380, 100, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "APPLICA", IDC_FOR_APPLICA, 438, 100, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Negativo", IDC_FOR_NEGATIVO, 380, 118, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Skeletonize", IDC_FOR_SCHELETRO, 438, 118, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Edge", IDC_FOR_BORDI, 438, 182, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Buffer temporaneo", IDC_STATIC, 380, 136, 113, 40, BS_GROUPBOX);
    AggiungiVisibile(m, "Button", "Scrivi", IDC_FOR_SCRIVI, 384, 146, 50, 12, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Leggi", IDC_FOR_LEGGI, 438, 146, 50, 12, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Sottrai", IDC_FOR_SOTTRAI, 384, 160, 50, 12, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Somma", IDC_FOR_SOMMA, 438, 160, 50, 12, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Rifili", IDC_FOR_RIFILI, 380, 182, 55, 14, BS_PUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_N, 380, 198, 25, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_S, 408, 198, 25, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_E, 436, 198, 25, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Edit", "", IDC_FOR_O, 464, 198, 25, 14, WS_BORDER | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "OK", IDOK, 380, 309, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 443, 309, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return m;
}

CString TestoProfilo(const char* sezione, const char* chiave, const char* predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    // Without a profile the default is returned, so the dialog still opens with usable values;
    // ScriviTestoProfilo then drops its writes.
    return p ? p->GetProfileString(sezione, chiave, predefinito) : CString(predefinito);
}
void ScriviTestoProfilo(const char* sezione, const char* chiave, const CString& v)
{
    if (CProfiloApplicazione* p = ProfiloApplicazione()) p->WriteProfileString(sezione, chiave, v);
}
} // namespace

BEGIN_MESSAGE_MAP(CDialogoForaturaCaratteri, CDialogoBase)
    ON_WM_PAINT()
    ON_WM_HSCROLL()
    ON_LBN_SELCHANGE(IDC_FOR_LISTA, OnSelezione)
    ON_BN_CLICKED(IDC_FOR_CARTELLA, OnCartella)
    ON_BN_CLICKED(IDC_FOR_BINARIZZA, OnBinarizza)
    ON_BN_CLICKED(IDC_FOR_CALIBRA, OnCalibra)
    ON_BN_CLICKED(IDC_FOR_RESET, OnReset)
    ON_BN_CLICKED(IDC_FOR_BN, OnBN)
    ON_BN_CLICKED(IDC_FOR_SALVA, OnSalva)
    ON_BN_CLICKED(IDC_FOR_APPLICA, OnApplica)
    ON_BN_CLICKED(IDC_FOR_NEGATIVO, OnNegativo)
    ON_BN_CLICKED(IDC_FOR_SCRIVI, OnScrivi)
    ON_BN_CLICKED(IDC_FOR_LEGGI, OnLeggi)
    ON_BN_CLICKED(IDC_FOR_SOTTRAI, OnSottrai)
    ON_BN_CLICKED(IDC_FOR_SOMMA, OnSomma)
    ON_BN_CLICKED(IDC_FOR_RIFILI, OnRifili)
    ON_BN_CLICKED(IDC_FOR_SCHELETRO, OnScheletro)
    ON_BN_CLICKED(IDC_FOR_BORDI, OnBordi)
END_MESSAGE_MAP()

CDialogoForaturaCaratteri::CDialogoForaturaCaratteri(CWnd* pParent) : CDialogoBase(IDD_FORATURA_CARATTERI, pParent)
{
    InitModalIndirect(ModelloForatura(), pParent);
}

PixelGrigi CDialogoForaturaCaratteri::Pixel(CxImageZev& immagine)
{
    // An image that is invalid or not 8 bits deep yields an empty view. This is why the commands
    // that change depth convert back to grey before they show their result.
    if (!immagine.IsValid() || immagine.GetBpp() != 8) return PixelGrigi{};
    // Rows are stepped by GetEffWidth, the padded row length, not by the pixel width: bitmap rows
    // are aligned to 32 bits, so a row of 5 pixels takes 8 bytes.
    return PixelGrigi{immagine.GetBits(), static_cast<int>(immagine.GetWidth()), static_cast<int>(immagine.GetHeight()),
                      static_cast<int>(immagine.GetEffWidth())};
}

BOOL CDialogoForaturaCaratteri::OnInitDialog()
{
    CDialogoBase::OnInitDialog();
    // A folder set by the caller before the dialog runs wins over the stored one.
    if (m_strCartella.IsEmpty()) m_strCartella = TestoProfilo("CarattereFori", "Percorso", CartellaImmagini());
    SetDlgItemText(IDC_FOR_PERCORSO, m_strCartella);
    m_Cursore.SubclassDlgItem(IDC_FOR_CURSORE, this);
    // The range has to be set before the position: a trackbar limits the position to its current
    // range, and the default range ends at 100, below the default threshold of 127.
    m_Cursore.SetRange(0, 255);
    m_Cursore.SetPos(std::atoi(TestoProfilo("Dummy", "Binarizzazione", "127")));
    const struct
    {
        int id;
        const char* chiave;
        const char* predefinito;
    } campi[] = {{IDC_FOR_DA, "CalibraDa", "0"}, {IDC_FOR_A, "CalibraA", "400"}, {IDC_FOR_K, "CalibraK", "3"},
                 {IDC_FOR_N, "N", "2"},          {IDC_FOR_S, "S", "2"},          {IDC_FOR_E, "E", "2"},
                 {IDC_FOR_O, "O", "2"}};
    for (const auto& c : campi) SetDlgItemText(c.id, TestoProfilo("Dummy", c.chiave, c.predefinito));
    // The list has to be attached before RiempiLista, which works through m_Lista.
    m_Lista.SubclassDlgItem(IDC_FOR_LISTA, this);
    RiempiLista();
    TraduciDialogo(this);
    return TRUE;
}

void CDialogoForaturaCaratteri::RiempiLista()
{
    m_Lista.ResetContent();
    CString cartella = m_strCartella;
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    CFileFind ricerca;
    BOOL altro = ricerca.FindFile(cartella + "*");
    while (altro) {
        // The result tells whether another entry follows, not whether this one is valid. It is
        // therefore stored first and the current entry is still handled, and the continue below
        // cannot skip the advance.
        altro = ricerca.FindNextFile();
        if (ricerca.IsDirectory()) continue;
        CString nome = ricerca.GetFileName(), maiuscolo = nome;
        maiuscolo.MakeUpper();
        for (const TipoImmagineForatura& t : TIPI_IMMAGINE)
            if (maiuscolo.GetLength() > 4 && maiuscolo.Right(4) == t.estensione) {
                const int k = m_Lista.AddString(nome);
                m_Lista.SetItemData(k, t.tipo);
            }
    }
}

bool CDialogoForaturaCaratteri::CaricaImmagine(const CString& nome)
{
    CString cartella = m_strCartella;
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    // The name is stored before loading, so OnReset can try the same file again even after a
    // failure. A failed load returns before m_B is touched, and the picture on screen stays.
    m_strFile = nome;
    if (!m_A.Carica(cartella + nome)) return false;
    // The operations work on grey levels.
    if (m_A.GetBpp() != 8 || !m_A.IsGrayScale()) m_A.GrayScale();
    m_B.Copy(m_A);
    Mostra();
    return true;
}

void CDialogoForaturaCaratteri::Mostra()
{
    // OnPaint draws on the dialog's own surface inside the frame control's rectangle, so both
    // windows are invalidated.
    if (CWnd* w = GetDlgItem(IDC_FOR_IMMAGINE)) w->Invalidate();
    Invalidate();
}

void CDialogoForaturaCaratteri::OnPaint()
{
    CPaintDC dc(this);
    CWnd* area = GetDlgItem(IDC_FOR_IMMAGINE);
    if (!area || !m_B.IsValid()) return;
    CRect r;
    // GetWindowRect gives screen coordinates, while the paint context works in client coordinates
    // of the dialog.
    area->GetWindowRect(&r);
    ScreenToClient(&r);
    // Keeps the picture off the one-pixel black frame.
    r.DeflateRect(1, 1);
    // Each axis takes the smaller of image and frame on its own. With a free area of 300 by 300,
    // an image of 400 by 200 is drawn at 300 by 200, and one of 100 by 50 keeps its size.
    m_B.Draw(dc.GetSafeHdc(), r.left, r.top, std::min<long>(r.Width(), m_B.GetWidth()),
             std::min<long>(r.Height(), m_B.GetHeight()));
}

void CDialogoForaturaCaratteri::OnSelezione()
{
    const int sel = m_Lista.GetCurSel();
    if (sel < 0) return;
    CString nome;
    m_Lista.GetText(sel, nome);
    CaricaImmagine(nome);
}

void CDialogoForaturaCaratteri::OnCartella()
{
    CDialogoCartella dialogo(TraduciTesto("Seleziona la cartella dei disegni"), m_strCartella, this);
    if (dialogo.DoModal() != IDOK) return;
    m_strCartella = dialogo.GetPath();
    // The path is stored with its closing separator, though the readers of m_strCartella add one
    // when it is absent.
    if (!m_strCartella.IsEmpty() && m_strCartella.Right(1) != "/" && m_strCartella.Right(1) != "\\") m_strCartella += "/";
    ScriviTestoProfilo("CarattereFori", "Percorso", m_strCartella);
    SetDlgItemText(IDC_FOR_PERCORSO, m_strCartella);
    RiempiLista();
}

int CDialogoForaturaCaratteri::LeggiIntero(int id)
{
    CString t;
    GetDlgItemText(id, t);
    // An empty field or one that does not begin with a number counts as 0.
    return std::atoi(t);
}

void CDialogoForaturaCaratteri::OnBinarizza()
{
    // The views are taken afresh on each command, because loading or copying an image can move its
    // pixels.
    PixelGrigi a = Pixel(m_A), b = Pixel(m_B);
    // The push-like check box is passed on as a flag, so releasing it runs the operation again
    // with the other value.
    BinarizzaGrigi(a, b, m_Cursore.GetPos(), IsDlgButtonChecked(IDC_FOR_BINARIZZA) == BST_CHECKED);
    Mostra();
}

void CDialogoForaturaCaratteri::OnHScroll(UINT, UINT, CScrollBar*)
{
    CString t;
    t.Format("%d", m_Cursore.GetPos());
    // The position is saved on each scroll message, then the threshold is applied at once,
    // whatever the state of the button.
    ScriviTestoProfilo("Dummy", "Binarizzazione", t);
    OnBinarizza();
}

void CDialogoForaturaCaratteri::OnCalibra()
{
    const int da = LeggiIntero(IDC_FOR_DA), a = LeggiIntero(IDC_FOR_A), k = LeggiIntero(IDC_FOR_K);
    // The fields are stored as typed and before they are checked, so refused values also come back
    // the next time the dialog opens.
    for (const auto& [chiave, id] : {std::pair{"CalibraDa", IDC_FOR_DA}, {"CalibraA", IDC_FOR_A}, {"CalibraK", IDC_FOR_K}}) {
        CString t;
        GetDlgItemText(id, t);
        ScriviTestoProfilo("Dummy", chiave, t);
    }
    PixelGrigi pa = Pixel(m_A), pb = Pixel(m_B);
    if (!CalibraColonne(pa, pb, da, a, k)) {
        AfxMessageBox(TraduciTesto("Colonne di calibrazione non valide"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Mostra();
}

void CDialogoForaturaCaratteri::OnReset()
{
    // Reads the file again, which drops the changes applied to m_A; the temporary buffer m_C is
    // kept.
    if (!m_strFile.IsEmpty()) CaricaImmagine(m_strFile);
}

void CDialogoForaturaCaratteri::OnBN()
{
    // Reduces to two levels without error diffusion, then goes back to grey levels, because Pixel
    // gives no view of a 1-bit image.
    if (m_A.IsValid()) m_A.DecreaseBpp(1, false);
    if (m_A.IsValid()) m_A.GrayScale();
    m_B.Copy(m_A);
    Mostra();
}

void CDialogoForaturaCaratteri::OnSalva()
{
    CDialogoFile dialogo(FALSE, ".BMP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "File BITMAP (BMP)|*.bmp||", this);
    // The saved image is m_A: a result that is still only in m_B reaches the file after OnApplica.
    if (dialogo.DoModal() == IDOK) m_A.Save(dialogo.GetPathName(), CXIMAGE_FORMAT_BMP);
}

void CDialogoForaturaCaratteri::OnApplica()
{
    m_A.Copy(m_B);
    Mostra();
}

void CDialogoForaturaCaratteri::OnNegativo()
{
    m_A.Negative();
    // Replaces whatever result m_B held and had not been applied.
    m_B.Copy(m_A);
    Mostra();
}

void CDialogoForaturaCaratteri::OnScheletro()
{
    m_A.Scheletrizza();
    if (m_A.GetBpp() != 8) m_A.GrayScale();
    m_B.Copy(m_A);
    Mostra();
}

TracciatoreBordi& TracciatoreBordiRegistrato()
{
    // One shared holder, handed out by reference so that a tracer can be assigned through it.
    // OnBordi tests it before each use.
    static TracciatoreBordi tracciatore;
    return tracciatore;
}

void CDialogoForaturaCaratteri::OnBordi()
{
    if (!m_A.IsValid()) return;
    // The work is done on a copy, so m_A stays as it was and the command can be repeated.
    m_B.Copy(m_A);
    if (m_B.GetBpp() != 8) m_B.GrayScale();
    // This view is used again after the border extraction, so m_B must not be converted or
    // reassigned in between.
    PixelGrigi b = Pixel(m_B);
    if (!b.dati) return;
    // The threshold is strict: 128 becomes 0 and 129 becomes 255.
    for (int y = 0; y < b.altezza; ++y)
        for (int x = 0; x < b.larghezza; ++x) b.At(x, y) = b.At(x, y) > 128 ? 255 : 0;
    Mostra();
    CZevBitmap bordi;
    if (!bordi.Assegna(m_B, true) || !bordi.EstraiBordi()) return;
    // Spreads the border bits over the full grey range, so they show as black and white and the
    // other commands can work on them.
    for (int y = 0; y < b.altezza; ++y)
        for (int x = 0; x < b.larghezza; ++x) b.At(x, y) = bordi.ValorePixel(x, y) ? 255 : 0;
    Mostra();
    TracciatoreBordi& tracciatore = TracciatoreBordiRegistrato();
    // The borders are already on screen here; without a tracer only the trace file is not
    // produced.
    if (!tracciatore) {
        AfxMessageBox(TraduciTesto("Tracciatore non disponibile."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    char cartella[1024] = {}, nome[1100] = {};
    // With 0 as its number GetTempFileName creates the file as well as naming it, so the failure
    // branch below has to delete it.
    if (!GetTempPath(sizeof cartella, cartella) || !GetTempFileName(cartella, "trc", 0, nome)) return;
    RichiestaTracciaBordi richiesta;
    richiesta.file = nome;
    if (tracciatore(bordi, richiesta)) {
        m_strTraccia = nome;
    } else {
        ::DeleteFile(nome);
        m_strTraccia.Empty();
    }
    Mostra();
}

void CDialogoForaturaCaratteri::OnScrivi() { m_C.Copy(m_B); }

void CDialogoForaturaCaratteri::OnLeggi()
{
    // With nothing stored yet, m_B keeps its content.
    if (m_C.IsValid()) m_B.Copy(m_C);
    Mostra();
}

void CDialogoForaturaCaratteri::OnSottrai()
{
    PixelGrigi a = Pixel(m_A), c = Pixel(m_C), b = Pixel(m_B);
    // The stored image m_C is combined with the working image m_A, with m_B as the third view. The
    // last flag is what separates this command from OnSomma: false here, true there.
    if (!CombinaGrigi(a, c, b, false))
        AfxMessageBox(TraduciTesto("Le immagini hanno dimensioni diverse"), MB_OK | MB_ICONEXCLAMATION);
    Mostra();
}

void CDialogoForaturaCaratteri::OnSomma()
{
    PixelGrigi a = Pixel(m_A), c = Pixel(m_C), b = Pixel(m_B);
    if (!CombinaGrigi(a, c, b, true))
        AfxMessageBox(TraduciTesto("Le immagini hanno dimensioni diverse"), MB_OK | MB_ICONEXCLAMATION);
    Mostra();
}

void CDialogoForaturaCaratteri::OnRifili()
{
    // The margins are saved as typed, then read again from the same fields as integers.
    for (const auto& [chiave, id] : {std::pair{"N", IDC_FOR_N}, {"S", IDC_FOR_S}, {"E", IDC_FOR_E}, {"O", IDC_FOR_O}}) {
        CString t;
        GetDlgItemText(id, t);
        ScriviTestoProfilo("Dummy", chiave, t);
    }
    PixelGrigi a = Pixel(m_A), b = Pixel(m_B);
    RifilaBordi(a, b, LeggiIntero(IDC_FOR_N), LeggiIntero(IDC_FOR_S), LeggiIntero(IDC_FOR_E), LeggiIntero(IDC_FOR_O));
    Mostra();
}
