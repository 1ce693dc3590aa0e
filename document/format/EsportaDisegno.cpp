// Exporting the drawing: the export command, the numbered default names, the point list, and the
// saves that write a copy without taking the document to the new path.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/MessaggiDocumento.h"
#include "document/detail/PartiPercorso.h"
#include "entities/CCurva.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "ui/filedialogs/DialogoFile.h"

namespace {

constexpr UINT IDS_SCRITTURA_DI_ESPORTA = 61634;
constexpr UINT IDS_PREPARAZIONE_EXPORT_ESPORTA = 61641;
constexpr UINT IDS_IMPOSSIBILE_SCRIVERE_ESPORTA = 62815;
// The entries of the export list (CComponentiEsterni::FiltroEsporta).
constexpr int VERSIONI_DXF = 6;

// Cuts after the last separator, a drive's colon included, and at the last dot of what remains:
// lavori/top.v2.qdx gives the name top.v2 and the folder lavori/. The folder keeps its separator,
// so a name can be joined straight to it.
CString NomeSenzaCartella(const CString& percorso, CString* cartella = nullptr)
{
    int taglio = -1;
    for (int i = percorso.GetLength() - 1; i >= 0 && taglio < 0; --i)
        if (percorso[i] == '\\' || percorso[i] == '/' || percorso[i] == ':') taglio = i;
    if (cartella) *cartella = percorso.Left(taglio + 1);
    CString nome = percorso.Mid(taglio + 1);
    const int punto = nome.ReverseFind('.');
    return punto >= 0 ? nome.Left(punto) : nome;
}

// The last dot counts only when it comes after the last separator, so disegni.pnt/top has no
// extension. The upper case lets .pnt match the .PNT that EsportaDisegno compares with.
CString Estensione(const CString& percorso)
{
    const int punto = percorso.ReverseFind('.');
    int taglio = -1;
    for (int i = percorso.GetLength() - 1; i >= 0 && taglio < 0; --i)
        if (percorso[i] == '\\' || percorso[i] == '/') taglio = i;
    CString e = punto > taglio ? percorso.Mid(punto) : CString();
    e.MakeUpper();
    return e;
}

bool Uguali(const CPuntoXYZ& a, const CPuntoXYZ& b)
{
    return std::fabs(a.x - b.x) <= 0.0001 && std::fabs(a.y - b.y) <= 0.0001 && std::fabs(a.z - b.z) <= 0.0001;
}

} // namespace

BOOL CVantrelDoc::SalvaSenzaDialogo(const char* percorso, bool copiaBak)
{
    const bool copiaPrima = copiaDiSicurezza;
    copiaDiSicurezza = copiaBak && copiaDiSicurezza;
    const BOOL fatto = DoSave(percorso, TRUE);
    // With copiaBak false the earlier setting returns, otherwise one export would end the backups
    // of later saves; with true, a change made during DoSave stands.
    copiaDiSicurezza = copiaBak ? copiaDiSicurezza : copiaPrima;
    if (fatto) UpdateAllViews(nullptr, 0, nullptr);
    return fatto;
}

// Raises the number in the last brackets and keeps what follows them: top (4) bis becomes top (5)
// bis. Without usable brackets a (0) is added first, so top gives top (1); bracketed text that is
// no number counts as 0.
CString CVantrelDoc::ProssimoNomeEsportazione() const
{
    CString base = ultimoNomeEsportazione;
    if (base.IsEmpty()) base = NomeSenzaCartella(GetTitle());
    int o = base.ReverseFind('(');
    int c = base.ReverseFind(')');
    if (o < 0 || c < o) {
        base += " (0)";
        o = base.ReverseFind('(');
        c = base.ReverseFind(')');
    }
    const int n = std::atoi(base.Mid(o + 1, c - o - 1)) + 1;
    CString risultato;
    risultato.Format("%s%i%s", static_cast<const char*>(base.Left(o + 1)), n, static_cast<const char*>(base.Mid(c)));
    return risultato;
}

bool CVantrelDoc::EsportaDFF(const char* percorso, bool tieniIntermedi)
{
    return EntiComposti().esportaDFF && EntiComposti().esportaDFF(this, percorso, tieniIntermedi);
}

void CVantrelDoc::EsportaDisegno()
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    const int scelta = profilo ? static_cast<int>(profilo->GetProfileInt("", "FileExportExt", 0)) : 0;
    CDialogoFile dialogo(FALSE, "qdx", ProssimoNomeEsportazione(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         CComponentiEsterni::FiltroEsporta(), nullptr);
    // The drawings folder once one was chosen; before that the parameters component answers its
    // own library folder, no place for drawings: a drawing read from a file starts in its folder.
    CString cartella = profilo ? profilo->GetProfileString("Percorsi", "Disegni", "") : CString();
    cartella = cartella.IsEmpty() && !GetPathName().IsEmpty() ? DividiPercorso(GetPathName()).cartella
                                                                : LeggiPercorso("Disegni");
    // m_ofn keeps only the pointer, so cartella must stay alive and unchanged until DoModal
    // returns.
    dialogo.m_ofn.lpstrInitialDir = cartella;
    // An entry kept from a longer list (the DWG types once offered) starts at the first.
    dialogo.m_ofn.nFilterIndex = static_cast<DWORD>(scelta > 0 && scelta <= VERSIONI_DXF ? scelta : 1);
    if (dialogo.DoModal() != IDOK) return;

    // Set only once the dialog is confirmed; the three branches below all come down to the two
    // resets at the end, so an early return added between them must restore both itself.
    esportazione = true;
    const int tipoPrima = indiceTipoFile;
    // The filter index counts from 1, so the list's first entry becomes type 2 and its sixth type
    // 7.
    indiceTipoFile = static_cast<int>(dialogo.m_ofn.nFilterIndex) + 1;
    if (profilo) profilo->WriteProfileInt("", "FileExportExt", static_cast<int>(dialogo.m_ofn.nFilterIndex));
    const CString percorso = dialogo.GetPathName();
    const CString estensione = Estensione(percorso);
    // The extension of the chosen path decides these two, whatever filter entry was picked.
    if (estensione == ".PNT") EsportaPunti(percorso);
    else if (estensione == ".SHT") EsportaDFF(percorso, false);
    else {
        bool selezione = false;
        for (INT_PTR i = 0; i < livelli.GetSize() && !selezione; ++i)
            selezione = livelli[i]->HaEnti(true);
        // With something selected only that is written, otherwise the whole drawing. The flag must
        // drop again after the save, or later saves would be limited to the selection too.
        scriviSoloSelezionati = selezione;
        // An export does not save the drawing: its modified flag stays as it was.
        const BOOL modificato = m_bModified;
        SalvaSenzaDialogo(percorso, false);
        m_bModified = modificato;
        scriviSoloSelezionati = false;
        SalvaPercorso("Disegni", percorso);
        ImpostaNomeEsportazione(NomeSenzaCartella(percorso));
    }
    indiceTipoFile = tipoPrima;
    esportazione = false;
}

bool CVantrelDoc::EsportaPunti(const char* percorso)
{
    std::vector<CEnte*> scelti;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli[i];
        if (l->Sospeso()) continue;
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e && e->Evidenziato()) scelti.push_back(e);
        }
    }
    avanzamento.Apri(static_cast<int>(scelti.size()) * 2 + 1,
                     TestoDaId(IDS_PREPARAZIONE_EXPORT_ESPORTA, "Preparazione del file per l'export in corso..."));
    std::vector<CPuntoXYZ> punti;
    try {
        punti.reserve(scelti.size() * 2);
    } catch (const std::bad_alloc&) {
        avanzamento.Chiudi();
        MessaggioDaIdPredefinito(IDS_MEMORIA_INSUFFICIENTE, "ERRORE DI SISTEMA: memoria insufficiente!",
                                 MB_OK | MB_ICONERROR);
        return false;
    }
    // Takes the start of the first piece and then the end of each, so a joint is not taken twice:
    // three pieces give four points. It also deletes the pieces, which the array must not be used
    // to reach afterwards.
    auto prendiPezzi = [&punti](CArrayEnti& pezzi) {
        CPuntoXYZ p;
        if (pezzi.GetSize() > 0 && pezzi[0]->PuntoIniziale(p)) punti.push_back(p);
        for (INT_PTR k = 0; k < pezzi.GetSize(); ++k) {
            if (pezzi[k]->PuntoFinale(p)) punti.push_back(p);
            delete pezzi[k];
        }
    };
    int passo = 0;
    for (CEnte* e : scelti) {
        CPuntoXYZ p;
        CArrayEnti pezzi;
        if (e->Tipo() == ENTE_CURVA) {
            static_cast<CCurva*>(e)->EsplodiInEnti(pezzi);
            prendiPezzi(pezzi);
        } else if (e->Tipo() == ENTE_ARCO) {
            e->DividiInSegmentiPasso(pezzi, 0.0002);
            prendiPezzi(pezzi);
        } else if (e->Tipo() == ENTE_PUNTO) {
            if (e->PuntoIniziale(p)) punti.push_back(p);
        } else {
            if (e->PuntoIniziale(p)) punti.push_back(p);
            if (e->PuntoFinale(p)) punti.push_back(p);
        }
        avanzamento.Avanza(++passo);
    }
    // Sorted by x, then each point compared only with those within the tolerance in x: equal points
    // go once, each keeping its own z.
    std::stable_sort(punti.begin(), punti.end(), [](const CPuntoXYZ& a, const CPuntoXYZ& b) { return a.x < b.x; });
    std::vector<CPuntoXYZ> unici;
    unici.reserve(punti.size());
    for (const CPuntoXYZ& p : punti) {
        bool doppio = false;
        // unici is in ascending x, so the walk back from its end stops at the first kept point
        // more than 0.0001 away. Only kept points count: with equal y and z, x = 0, 0.00006 and
        // 0.00012 keeps the first and the third.
        for (auto it = unici.rbegin(); it != unici.rend() && p.x - it->x <= 0.0001 && !doppio; ++it)
            doppio = Uguali(p, *it);
        if (!doppio) unici.push_back(p);
    }
    const CString nome = NomeSenzaCartella(percorso ? percorso : "");
    avanzamento.Apri(static_cast<int>(unici.size()), TestoDaId(IDS_SCRITTURA_DI_ESPORTA, "Scrittura di") + " " + nome);
    // Closes the progress before showing the message and answers false, so both failure exits can
    // return its result directly.
    auto nonScritto = [&] {
        avanzamento.Chiudi();
        AfxMessageBox(TestoDaId(IDS_IMPOSSIBILE_SCRIVERE_ESPORTA, "Impossibile scrivere il file") + "\n" + (percorso ? percorso : ""),
                      MB_OK | MB_ICONERROR);
        return false;
    };
    FILE* f = std::fopen(NomeNelFileSystem(percorso).c_str(), "w");
    if (!f) return nonScritto();
    bool scritto = true;
    for (size_t i = 0; i < unici.size(); ++i) {
        CString riga;
        riga.Format("%.8f,%.8f\n", unici[i].x, unici[i].y);
        // fputs stands before the && so that later lines are still tried after a failure, while
        // scritto, once false, stays false.
        scritto = std::fputs(riga, f) >= 0 && scritto;
        avanzamento.Avanza(static_cast<int>(i));
    }
    // A full disk shows only when the last points go out: a list cut short is told, not passed off.
    scritto = std::fclose(f) == 0 && scritto;
    if (!scritto) return nonScritto();
    avanzamento.Chiudi();
    return true;
}

// Answers the path written, or an empty string on failure. After the save the document's path,
// title, modified flag and image path are put back whether it succeeded or not.
CString CVantrelDoc::SalvaCopiaConSfondo(const char* percorso, CString* percorsoImmagine)
{
    CString destinazione = percorso ? percorso : "";
    if (destinazione.IsEmpty()) {
        char nome[MAX_PATH] = {};
        CString cartella = CartellaDiSistema(CartellaSistema::Temporanea);
        if (!GetTempFileName(cartella, "qdx", 0, nome)) return CString();
        // GetTempFileName with 0 also creates the file; it is removed because the copy takes the
        // same name with another extension: /tmp/qdx1A.tmp becomes /tmp/qdx1A.qdx.
        std::remove(nome);
        destinazione = nome;
        const int punto = destinazione.ReverseFind('.');
        // The dot must follow the last slash, or a dot in a folder's name would cut the path
        // there.
        if (punto > destinazione.ReverseFind('/')) destinazione = destinazione.Left(punto);
        destinazione += ".qdx";
    }
    const CString percorsoPrima = GetPathName();
    const CString titoloPrima = GetTitle();
    const BOOL modificatoPrima = m_bModified;
    const CString immaginePrima = sfondo.Percorso;
    noRecenti = 1;
    // An image from a device is named after the copy for this save: for /tmp/qdx1A.qdx the
    // document holds qdx1A.jpg and the caller gets /tmp/qdx1A.jpg. In other cases percorsoImmagine
    // is not written.
    if (sfondo.HaImmagine() && sfondo.DaDispositivo) {
        CString cartella;
        sfondo.Percorso = NomeSenzaCartella(destinazione, &cartella) + ".jpg";
        if (percorsoImmagine) *percorsoImmagine = cartella + sfondo.Percorso;
    }
    const BOOL fatto = SalvaSenzaDialogo(destinazione, false);
    // The member is set directly: in MFC, SetPathName would also change the title and could add
    // the path to the recent files.
    m_strPathName = percorsoPrima;
    SetTitle(titoloPrima);
    SetModifiedFlag(modificatoPrima);
    sfondo.Percorso = immaginePrima;
    noRecenti = 0;
    return fatto ? destinazione : CString();
}
