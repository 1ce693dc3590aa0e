// Saving a drawing: the save-as dialog, the save sequence, the ".bak" copy and the conversion of
// a native file into DXF or DWG by the outside converter.
#include <sys/stat.h>

#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "ui/filedialogs/DialogoFile.h"

std::function<int(const char*, const char*, int, int, int)> CVantrelDoc::convertiQDX_DWGDXF;

namespace {

constexpr UINT IDS_SCRITTURA_DI = 61634;
constexpr UINT IDS_PREPARAZIONE_EXPORT = 61641;
constexpr UINT IDS_IMPOSSIBILE_ESPORTARE = 61656;
constexpr UINT IDS_IMPOSSIBILE_SCRIVERE = 62815;
constexpr UINT IDS_SOLO_LIVELLI_ATTIVI = 62897;

int LeggiIntero(const char* sezione, const char* chiave, int predefinito)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    return p ? static_cast<int>(p->GetProfileInt(sezione, chiave, predefinito)) : predefinito;
}

// Version codes of the converter by file type index 2-13.
constexpr int kCodiciVersione[12] = {5, 7, 8, 9, 10, 11, 5, 7, 8, 9, 10, 11};

struct PartiPercorso
{
    CString cartella; // drive and folder, with the trailing separator
    CString nome;
    CString estensione; // with the dot
};

PartiPercorso Dividi(const CString& percorso)
{
    PartiPercorso p;
    int taglio = -1;
    for (int i = percorso.GetLength() - 1; i >= 0; --i)
        if (percorso[i] == '\\' || percorso[i] == '/' || percorso[i] == ':') {
            taglio = i;
            break;
        }
    p.cartella = percorso.Left(taglio + 1);
    const CString resto = percorso.Mid(taglio + 1);
    const int punto = resto.ReverseFind('.');
    p.nome = punto >= 0 ? resto.Left(punto) : resto;
    p.estensione = punto >= 0 ? resto.Mid(punto) : CString();
    return p;
}

// The save-as list: the native type, then the twelve DXF and DWG versions, so that the chosen
// entry is the file type index.
CString FiltroSalvaConNome()
{
    CString nativo = CComponentiEsterni::FiltroApri(true);
    nativo.Delete(nativo.GetLength() - 1);
    return nativo + CComponentiEsterni::FiltroSalvaDXFDWG(true);
}

} // namespace

void CVantrelDoc::MostraStato(const char* testo) const
{
    if (!stato) return;
    if (auto* cornice = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) cornice->SetMessageText(testo);
}

BOOL CVantrelDoc::SalvaConNome(const char* percorso)
{
    const CString dato = percorso ? percorso : "";
    CString cartella = LeggiPercorso("Disegni");
    CString nome;
    if (!dato.IsEmpty()) {
        const PartiPercorso p = Dividi(dato);
        cartella = p.cartella;
        if (!scritturaProtetta) nome = p.nome;
    }
    CDialogoFile dialogo(FALSE, nullptr, nome, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FiltroSalvaConNome(), nullptr);
    dialogo.m_ofn.lpstrInitialDir = cartella;
    if (dialogo.DoModal() != IDOK) return FALSE;

    const CString scelto = dialogo.GetPathName();
    indiceTipoFile = static_cast<int>(dialogo.m_ofn.nFilterIndex);
    SalvaPercorso("Disegni", scelto);
    SetPathName(scelto, noRecenti == 0);
    copiaDiSicurezza = scelto.CompareNoCase(dato) == 0;
    sfondo.nomeFile.Empty();
    percorsoGestionale.Empty();
    return OnSaveDocument(scelto);
}

BOOL CVantrelDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString nuovo = lpszPathName ? lpszPathName : "";
    const bool senzaNome = nuovo.IsEmpty();
    if (senzaNome) {
        nuovo = GetPathName();
        if (bReplace && nuovo.IsEmpty()) {
            nuovo = GetTitle();
            const int taglio = nuovo.FindOneOf(" #%;/\\");
            if (taglio >= 0) nuovo = nuovo.Left(taglio);
            CString estensione;
            if (GetDocTemplate() && GetDocTemplate()->GetDocString(estensione, CDocTemplate::filterExt) &&
                !estensione.IsEmpty()) {
                const int punto = estensione.Find(';');
                nuovo += punto >= 0 ? estensione.Left(punto) : estensione;
            }
        }
        CWinApp* app = AfxGetApp();
        if (!app || !app->DoPromptFileName(nuovo, bReplace ? 61441 : 61444, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                           FALSE, GetDocTemplate()))
            return FALSE;
    }
    ImpostaCursoreAttesa(true);
    const BOOL fatto = OnSaveDocument(nuovo);
    ImpostaCursoreAttesa(false);
    if (!fatto) {
        // A file named here for the first time is not left half-made.
        if (senzaNome) std::remove(nuovo);
        return FALSE;
    }
    return TRUE;
}

BOOL CVantrelDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    CString percorso = lpszPathName ? lpszPathName : "";
    PartiPercorso parti = Dividi(percorso);
    CString estensione = parti.estensione;
    estensione.MakeUpper();
    CString daScrivere = percorso;
    bool soloAttivi = false;

    int preselezione = 0;
    if (estensione == ".DXF" && indiceTipoFile < 2) preselezione = 2;
    else if (estensione == ".DWG" && indiceTipoFile < 2) preselezione = 5;
    else if (estensione != ".QDX" && estensione != ".DXF" && estensione != ".DWG") preselezione = 1;
    if (preselezione) {
        CDialogoFile dialogo(FALSE, "qdx", parti.nome, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             CComponentiEsterni::FiltroSalvaDXFDWG(true),
                             nullptr);
        const CString cartella = percorso.IsEmpty() ? LeggiPercorso("Disegni") : parti.cartella;
        dialogo.m_ofn.lpstrInitialDir = cartella;
        dialogo.m_ofn.nFilterIndex = static_cast<DWORD>(preselezione);
        if (dialogo.DoModal() != IDOK) return FALSE;
        indiceTipoFile = static_cast<int>(dialogo.m_ofn.nFilterIndex) + 1;
        percorso = dialogo.GetPathName();
        parti = Dividi(percorso);
        SalvaPercorso("Disegni", percorso);
        daScrivere = percorso;
    }

    const bool converte = indiceTipoFile >= 2 && indiceTipoFile <= 13;
    if (converte) {
        CString temporaneo = CartellaDiSistema(CartellaSistema::Temporanea);
        if (!temporaneo.IsEmpty() && temporaneo[temporaneo.GetLength() - 1] != '/' &&
            temporaneo[temporaneo.GetLength() - 1] != '\\')
            temporaneo += '/';
        daScrivere.Format("%s%s.qdx", static_cast<const char*>(temporaneo), static_cast<const char*>(parti.nome));
        if (LeggiIntero("", "EsportaAttivi", 0) == 1) {
            bool inattivi = false;
            for (INT_PTR i = 0; i < livelli.GetSize() && !inattivi; ++i) {
                const CLivello* l = livelli[i];
                inattivi = l->numero >= 0 && !l->Sospeso() && !(l->flag & 0x1);
            }
            if (inattivi) {
                const int risposta = MessaggioDaIdPredefinito(IDS_SOLO_LIVELLI_ATTIVI, "Esporto solamente i livelli attivi?", MB_YESNOCANCEL | MB_ICONQUESTION);
                if (risposta == IDCANCEL) return FALSE;
                soloAttivi = risposta == IDYES;
            }
        }
    }

    if (converte) MostraStato(TestoDaId(IDS_PREPARAZIONE_EXPORT, "Preparazione del file per l'export in corso..."));
    else MostraStato(TestoDaId(IDS_SCRITTURA_DI, "Scrittura di") + " " + daScrivere);
    ImpostaCursoreAttesa(true);

    if (copiaDiSicurezza && LeggiIntero("Backup", "Copia", 0) == 1) {
        CString copia;
        copia.Format("%s%s.bak", static_cast<const char*>(Dividi(lpszPathName ? lpszPathName : "").cartella),
                     static_cast<const char*>(Dividi(lpszPathName ? lpszPathName : "").nome));
        // A missing file simply gives no copy.
        if (CopyFile(percorso, copia, FALSE)) copiaDiSicurezza = false;
    }

    bool riuscito = true;
    if (!ScriviDisegno(daScrivere, soloAttivi ? 0x1 : 0, !converte)) {
        AfxMessageBox(TestoDaId(IDS_IMPOSSIBILE_SCRIVERE, "Impossibile scrivere il file") + "\n" + daScrivere,
                      MB_OK | MB_ICONERROR);
        riuscito = false;
    } else if (converte) {
        const int codice = kCodiciVersione[indiceTipoFile - 2];
        int esito = -1;
        try {
            if (convertiQDX_DWGDXF) esito = convertiQDX_DWGDXF(daScrivere, percorso, codice, 0, 0);
        } catch (...) {
            CString testo;
            testo.Format("ConvertiQDX_DWGDXF (%i) :\n%s\n%s", codice, static_cast<const char*>(daScrivere),
                         static_cast<const char*>(percorso));
            AfxMessageBox(testo, MB_OK | MB_ICONERROR);
            esito = -2;
        }
        if (esito == -1 || esito > 0 || esito < -2) MessaggioDaIdPredefinito(IDS_IMPOSSIBILE_ESPORTARE, "impossibile esportare il file", MB_OK);
        if (esito != 0) riuscito = false;
        else if (!scriviSoloSelezionati) {
            SetPathName(percorso, noRecenti == 0);
            SetModifiedFlag(FALSE);
            struct stat st{};
            percorsoFile = ::stat(lpszPathName, &st) == 0 ? CString(lpszPathName) : CString();
        }
        std::remove(daScrivere);
    } else if (!esportazione && !scriviSoloSelezionati) {
        SetPathName(percorso, noRecenti == 0);
        struct stat st{};
        percorsoFile = ::stat(lpszPathName, &st) == 0 ? CString(lpszPathName) : CString();
        SetModifiedFlag(FALSE);
    }
    MostraStato("Ok.");
    scritturaProtetta = false;
    ImpostaCursoreAttesa(false);
    return riuscito ? TRUE : FALSE;
}
