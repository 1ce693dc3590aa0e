/*
 * Asks for an image file and remembers where it was found. ScegliFileImmagine splits the starting
 * path into folder, name and extension, maps the extension to a filter index, and passes the
 * pieces to the function held by ChiediFileImmagine. That slot holds the real dialogs until
 * something else is assigned to it. The path and the profile entries are written only after a file
 * was chosen.
 */
#include "app/FileImmagine.h"

#include "integration/ComponentiEsterni.h"
#include "integration/DisegnoImmagini.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/CWinApp.h"
#include "ui/filedialogs/DialogoFile.h"
#include "ui/filedialogs/ZevOpenDialog.h"

namespace {

constexpr UINT IDS_FILE_BITMAP = 62803;

void AnteprimaFileImmagine(CDC* dc, LPCTSTR percorso, const CRect& r, CDC* info, const CRect& ri)
{
    AnteprimaImmagine(dc, percorso, r, info, ri);
}

bool SceltaConIDialoghi(bool salva, const CString& titolo, const CString& cartella, const CString& filtro, int indice,
                        const CString& estensione, const CString& nome, CString& scelto)
{
    if (salva) {
        // The dialogs want the default extension without its dot, so ".JPG" is passed as "JPG".
        CDialogoFile d(FALSE, estensione.Mid(1), nome.IsEmpty() ? nullptr : nome.GetString(), 0, filtro, AfxGetMainWnd());
        d.m_ofn.nFilterIndex = static_cast<DWORD>(indice);
        // The dialog structure holds bare pointers into these strings, which must therefore live
        // until DoModal returns.
        d.m_ofn.lpstrInitialDir = cartella.GetString();
        d.m_ofn.lpstrTitle = titolo.GetString();
        if (d.DoModal() != IDOK) return false;
        scelto = d.GetPathName();
        return true;
    }
    CZevOpenDialog d(TRUE, estensione.Mid(1), nome.IsEmpty() ? nullptr : nome.GetString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro);
    d.m_ofn.nFilterIndex = static_cast<DWORD>(indice);
    return d.Esegui(titolo, cartella, filtro, estensione, AnteprimaFileImmagine, scelto);
}

} // namespace

SceltaImmagine& ChiediFileImmagine()
{
    static SceltaImmagine scelta = SceltaConIDialoghi;
    return scelta;
}

// Also rewrites its argument: the extension comes back in upper case, or as ".JPG" when it is not
// in the list. ".png" becomes ".PNG" at position 3, hence index 5.
int IndiceFiltroImmagine(CString& estensione)
{
    static const char* const estensioni[] = {".BMP", ".JPG", ".TIF", ".PNG", ".TGA", ".GIF", ".PCX", ".MNG", ".WMF"};
    estensione.MakeUpper();
    for (int i = 0; i < 9; ++i)
        if (estensione == estensioni[i]) return i + 2;
    estensione = ".JPG";
    return 3;
}

bool ScegliFileImmagine(CString& percorso, bool salva)
{
    CWinApp* app = AfxGetApp();
    const CString filtro = CComponentiEsterni::FiltroImmagini(salva);
    CString partenza = percorso;
    // An empty path starts from the remembered folder, or from the user's pictures folder if none
    // is stored.
    if (partenza.IsEmpty())
        partenza = app ? app->GetProfileString("OpenSaveBitmap", "Default", CartellaImmaginiUtente()) : CartellaImmaginiUtente();
    char unita[16] = {}, cartella[4096] = {}, nome[1024] = {}, estensione[256] = {};
    _splitpath(partenza, unita, cartella, nome, estensione);
    CString est(estensione);
    const int indice = IndiceFiltroImmagine(est);
    CString iniziale;
    iniziale.Format("%s%s", unita, cartella);
    CString scelto;
    // The proposed name takes the normalised extension: "foto.xyz" is offered as "foto.JPG" with
    // index 3. A path without a name proposes no name at all. An empty result counts as a
    // cancelled choice.
    if (!ChiediFileImmagine()(salva, TraduciStringa(IDS_FILE_BITMAP), iniziale, filtro, indice, est,
                              CString(nome).IsEmpty() ? CString() : CString(nome) + est, scelto) ||
        scelto.IsEmpty())
        return false;
    percorso = scelto;
    if (app) {
        _splitpath(scelto, unita, cartella, nome, estensione);
        CString fatta(estensione);
        fatta.MakeUpper();
        app->WriteProfileString("OpenSaveBitmap", "Estensione", fatta);
        CString c;
        c.Format("%s%s", unita, cartella);
        // The folder keeps the trailing separator that _splitpath leaves on it, so next time it
        // splits into a folder and an empty name.
        app->WriteProfileString("OpenSaveBitmap", "Default", c);
    }
    return true;
}
