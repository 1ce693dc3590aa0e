// The document's own state around saving and closing: the question before closing an unnamed
// drawing, saving with temporary options, the own menu and the acquisition closed with it.
#include "document/StatoDocumento.h"

#include <sys/stat.h>

#include <algorithm>

#include "document/CVantrelDoc.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/ui/CMenu.h"
#include "ui/filedialogs/DialogoFile.h"

ServiziStatoDocumento& ServiziStato()
{
    static ServiziStatoDocumento servizi;
    return servizi;
}

namespace {

constexpr UINT IDS_SALVA_MODIFICHE = 61699;

// An empty path counts as a folder, as does one ending in a separator, even if nothing exists
// there; other paths are looked up on disk.
bool CartellaStato(const CString& percorso)
{
    if (percorso.IsEmpty()) return true;
    const char ultimo = percorso[percorso.GetLength() - 1];
    if (ultimo == '/' || ultimo == '\\') return true;
    struct stat s{};
    return ::stat(percorso, &s) == 0 && S_ISDIR(s.st_mode);
}

} // namespace

// The result decides whether closing goes on: FALSE keeps the document open. While the hide tracer
// runs, saving its points gives the answer and the usual question is skipped. Named or unmodified
// drawings go to the base class; the rest handles modified drawings without a path.
BOOL CVantrelDoc::SaveModified()
{
    ServiziStatoDocumento& s = ServiziStato();
    if (s.modoPelle && s.modoPelle(*this)) return s.salvaPuntiPelle && s.salvaPuntiPelle(*this, true);
    if (!GetPathName().IsEmpty() || !IsModified()) return CDocument::SaveModified();

    CString domanda = TraduciStringa(IDS_SALVA_MODIFICHE);
    if (domanda.IsEmpty()) domanda = "Salvare le modifiche a %1?";
    domanda.Replace("%1", GetTitle());
    const int risposta = AfxMessageBox(domanda, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (risposta == IDNO) return TRUE;
    if (risposta != IDYES) return FALSE;

    // The native format first, then the exchange formats.
    CString filtro = CComponentiEsterni::FiltroApri(true);
    // The last character goes before the save formats are appended, because a class library filter
    // ends in a double bar and an end mark in the middle would cut the list short.
    filtro.Delete(filtro.GetLength() - 1);
    filtro += CComponentiEsterni::FiltroSalvaDXFDWG(true);
    CDialogoFile dialogo(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, nullptr);
    // The title of an unnamed drawing can itself be a path: "C:\Lavori\pezzo" starts the dialog in
    // "C:\Lavori\". Without a separator the stored drawings folder is used. The dialog holds a
    // pointer into cartella, so the string must stay unchanged until DoModal returns.
    CString cartella = GetTitle();
    const int barra = std::max(cartella.ReverseFind('/'), cartella.ReverseFind('\\'));
    cartella = barra >= 0 ? cartella.Left(barra + 1) : LeggiPercorso("Disegni");
    dialogo.m_ofn.lpstrInitialDir = cartella;
    if (dialogo.DoModal() != IDOK) return FALSE;
    const int voce = static_cast<int>(dialogo.m_ofn.nFilterIndex);
    CString percorso = dialogo.GetPathName();
    // Entry 1 is the native drawing; entries 2 to 13 the twelve exchange versions.
    indiceTipoFile = voce >= 1 && voce <= 13 ? voce : 1;
    if (indiceTipoFile == 1) {
        // A dot counts as an extension only after the last separator: in "C:\v1.2\pezzo" the dot
        // is at 5 and the separator at 7, so ".qdx" is added. With neither present both are -1 and
        // it is added too.
        const int punto = percorso.ReverseFind('.');
        const int separatore = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
        if (punto <= separatore) percorso += ".qdx";
    }
    SalvaPercorso("Disegni", percorso);
    if (!SalvaConOpzioni(percorso, true, false)) return FALSE;
    SetPathName(percorso, FALSE);
    return TRUE;
}

// The two options are members, so they are set for this save and put back afterwards whether it
// succeeds or not. A null or empty path means the document's own path; if that is empty as well,
// the save asks for a name.
bool CVantrelDoc::SalvaConOpzioni(const char* percorso, bool controllaFilo, bool copiaBak)
{
    const bool filoPrima = controllaFiloSalvando, copiaPrima = copiaDiSicurezza;
    controllaFiloSalvando = controllaFilo;
    copiaDiSicurezza = copiaBak;
    CString destinazione = percorso ? percorso : "";
    if (destinazione.IsEmpty()) destinazione = GetPathName();
    // A folder is no file to write: the person names one (the drawings folder is where it starts).
    const bool cartella = CartellaStato(destinazione);
    const BOOL fatto = cartella ? DoSave(nullptr, TRUE) : DoSave(destinazione, TRUE);
    if (fatto) {
        SetModifiedFlag(FALSE);
        UpdateAllViews(nullptr, 0);
    }
    controllaFiloSalvando = filoPrima;
    copiaDiSicurezza = copiaPrima;
    return fatto != FALSE;
}

void CVantrelDoc::OnCloseDocument()
{
    ServiziStatoDocumento& s = ServiziStato();
    // The acquisition is closed first, because the base class normally deletes the document while
    // closing it.
    if (s.acquisizioneDaChiudere && s.chiudiAcquisizione && s.acquisizioneDaChiudere(*this)) s.chiudiAcquisizione(*this);
    CDocument::OnCloseDocument();
}

bool CVantrelDoc::AcquisizioneAttiva()
{
    return ServiziStato().statoAcquisizione && ServiziStato().statoAcquisizione(*this) == 2;
}

HMENU CVantrelDoc::GetDefaultMenu() { return menuProprio ? menuProprio : CDocument::GetDefaultMenu(); }

void CVantrelDoc::ImpostaMenu(HMENU menu)
{
    // The document owns its menu and destroys the old one on replacement. Setting the same handle
    // again must not destroy it, and setting null brings back the base class menu.
    if (menuProprio && menuProprio != menu) ::DestroyMenu(menuProprio);
    menuProprio = menu;
}
