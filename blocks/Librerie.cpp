/*
 * Finds library blocks and keeps the two lists that lead to them: a text file of "file#block"
 * entries shared by the whole program, and the open folders stored in the application profile. A
 * search by name asks the drawing's own definitions first, then the global entries, then the
 * drawings in the folders, and stops at the first hit. Drawings are read into temporary documents,
 * so a hit leaves only as a clone. File names found in a folder are joined to it through one
 * function that refuses names able to leave it.
 */
#include "blocks/Librerie.h"

#include <cstdlib>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "integration/ServiziSistema.h"
#include "platform/core/InfoFile.h"
#include "platform/core/CFile.h"
#include "platform/core/CFileFind.h"
#include "platform/core/CStdioFile.h"
#include "platform/core/Hooks.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {

const char* const kSezioneLibrerie = "LibrerieBlocchi";
constexpr int kLunghezzaRiga = 255;
constexpr UINT IDS_IMPOSSIBILE_APRIRE_FILE = 62805;

// Blanks, backspaces and line ends off both ends, as the list was always written.
CString Ripulita(CString riga)
{
    // The cut comes before the trim: a line of 300 characters first loses its last 45, and blanks
    // left at the new end still go.
    if (riga.GetLength() > kLunghezzaRiga) riga = riga.Left(kLunghezzaRiga);
    riga.Trim(" \t\b\r\n");
    return riga;
}

bool EUnSeparatore(char c) { return c == '\\' || c == '/'; }

CBlocco* BloccoDiLibrerie(CEnte* e) { return dynamic_cast<CBlocco*>(e); }

} // namespace

void ImpostaRiferimentoLibreria(CBlocco* b, const char* percorso, const CTime& ora, int marca)
{
    b->ImpostaFileLibreria(percorso);
    b->tempoLibreria = ora;
    b->marca = marca;
    CArrayBlocchi annidati;
    b->RaccogliBlocchiAnnidati(annidati);
    for (INT_PTR i = 0; i < annidati.GetSize(); ++i) annidati[i]->tempoLibreria = ora;
}

CString PercorsoLibrerieGlobali()
{
    CString percorso;
    percorso.Format("%sGloLib.txt", static_cast<const char*>(PercorsoProgramma()));
    return percorso;
}

bool LeggiLibrerieGlobali(CStringArray& lista) { return LeggiLibrerieGlobaliDa(PercorsoLibrerieGlobali(), lista); }

bool LeggiLibrerieGlobaliDa(const char* percorso, CStringArray& lista)
{
    lista.RemoveAll();
    CStdioFile file;
    if (!percorso || !file.Open(percorso, CFile::modeRead | CFile::typeText)) return true;
    CString riga;
    if (!file.ReadString(riga)) return true;
    riga = Ripulita(riga);
    // The count comes from outside: a huge or negative one must not build a huge list.
    long conta = std::strtol(riga, nullptr, 10);
    // Text that is no number reads as 0 and gives an empty list; a number too large for a long
    // comes back as the largest long and is then capped at 100000.
    if (conta < 0) conta = 0;
    if (conta > MASSIMO_VOCI_GLOBALI) conta = MASSIMO_VOCI_GLOBALI;
    bool fine = false;
    for (long i = 0; i < conta; ++i) {
        CString voce;
        if (!fine && !file.ReadString(voce)) fine = true;
        // The list gets as many entries as the count says: with a count of 3 and two lines left,
        // the third entry is empty. Once a read has failed no other is tried.
        lista.Add(fine ? CString() : Ripulita(voce));
    }
    return true;
}

bool ScriviLibrerieGlobali(const CStringArray& lista)
{
    const CString percorso = PercorsoLibrerieGlobali();
    if (ScriviLibrerieGlobaliIn(percorso, lista)) return true;
    CString testo = TestoDaId(IDS_IMPOSSIBILE_APRIRE_FILE, "Impossibile aprire il file '%1'");
    testo.Replace("%1", percorso);
    AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool ScriviLibrerieGlobaliIn(const char* percorso, const CStringArray& lista)
{
    if (!percorso || !*percorso) return false;
    CString nome(percorso);
    nome.Replace('\\', '/');
    // Written whole or not at all: a failed write keeps the previous list.
    CString testo;
    // The first line is the number of entries, and the reader takes that many lines after it: two
    // entries give "2", then one line each.
    testo.Format("%d\n", static_cast<int>(lista.GetSize()));
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
        testo += lista[i];
        testo += '\n';
    }
    return ScriviFileAtomico(nome, testo.GetString(), static_cast<std::size_t>(testo.GetLength()));
}

CString NomeVoceGlobale(const CString& voce)
{
    // The last "#" is the divider, so one in the folder name does no harm: "C:\a#1\x.qdx#VITE"
    // gives "VITE" here and "C:\a#1\x.qdx" in FileVoceGlobale. An entry without "#" is all name.
    const int cancelletto = voce.ReverseFind('#');
    return cancelletto < 0 ? voce : voce.Mid(cancelletto + 1);
}

CString FileVoceGlobale(const CString& voce)
{
    const int cancelletto = voce.ReverseFind('#');
    return cancelletto < 0 ? CString() : voce.Left(cancelletto);
}

INT_PTR TrovaVoceGlobale(const CStringArray& lista, const char* nomeBlocco)
{
    // The first match wins; a null name is compared as an empty one, and so can match an empty
    // entry added by the reader for a missing line.
    for (INT_PTR i = 0; i < lista.GetSize(); ++i)
        if (NomeVoceGlobale(lista[i]).CompareNoCase(nomeBlocco ? nomeBlocco : "") == 0) return i;
    return -1;
}

bool CercaBloccoInFile(const char* percorso, const char* nomeBlocco, CBlocco** copia)
{
    if (copia) *copia = nullptr;
    if (!percorso || !*percorso || !nomeBlocco || !*nomeBlocco) return false;
    CFileStatus stato;
    if (!CFile::GetStatus(percorso, stato)) return false;
    CVantrelDoc documento(false, false, false, false, false, false);
    if (!documento.LeggiDisegno(percorso)) return false;
    for (INT_PTR l = 0; l < documento.livelli.GetSize(); ++l) {
        CLivello* livello = documento.livelli[l];
        if (!livello || !livello->Modificabile(documento.livelloCorrente)) continue;
        for (INT_PTR i = 0; i < livello->enti.GetSize(); ++i) {
            CBlocco* b = BloccoDiLibrerie(livello->enti[i]);
            if (!b || b->Cancellato()) continue;
            CBlocco* trovato = b->CercaBlocco(nomeBlocco);
            if (!trovato) continue;
            // The reference goes on before the clone is made. The hit itself belongs to the local
            // document and dies with it on return; the clone is the caller's to delete.
            ImpostaRiferimentoLibreria(trovato, percorso, stato.m_mtime, 1);
            if (copia) *copia = static_cast<CBlocco*>(trovato->Clona());
            return true;
        }
    }
    return false;
}

bool NomeFileLibreriaValido(const char* nome)
{
    if (!nome || !*nome) return false;
    const CString testo(nome);
    // Without separators a name cannot climb out; only the dot names themselves can.
    if (testo == "." || testo == "..") return false;
    // Refusing the colon as well as both separators keeps out "C:x.qdx" along with "..\x.qdx",
    // while "..x.qdx" stays a valid name.
    for (const char* c = nome; *c; ++c)
        if (EUnSeparatore(*c) || *c == ':') return false;
    return true;
}

CString PercorsoInLibreria(const char* cartella, const char* nomeFile)
{
    if (!cartella || !*cartella || !NomeFileLibreriaValido(nomeFile)) return CString();
    CString percorso(cartella);
    while (!percorso.IsEmpty() && EUnSeparatore(percorso[percorso.GetLength() - 1])) percorso.Delete(percorso.GetLength() - 1);
    percorso += '\\';
    percorso += nomeFile;
    return percorso;
}

void ElencaDisegniLibreria(const char* cartella, CStringArray& file)
{
    file.RemoveAll();
    if (!cartella || !*cartella) return;
    CString filtro;
    filtro.Format("%s\\*.qdx", cartella);
    CFileFind cerca;
    BOOL altro = cerca.FindFile(filtro);
    while (altro) {
        // FindFile only starts the search: FindNextFile must run before the first name is read,
        // and its FALSE means that the file just fetched is the last one, still to be handled.
        altro = cerca.FindNextFile();
        if (cerca.IsDirectory() || cerca.IsDots()) continue;
        file.Add(cerca.GetFileName());
    }
}

CString TitoloDisegnoLibreria(const CString& nomeFile)
{
    // "staffa.v2.qdx" becomes "staffa", so the title cannot be turned back into the file name, and
    // two drawings can share one.
    const int punto = nomeFile.Find('.');
    return punto < 0 ? nomeFile : nomeFile.Left(punto);
}

bool CElencoLibrerie::AggiungiLibreria(const char* percorso, const char* nome)
{
    CString cartella(percorso ? percorso : "");
    while (!cartella.IsEmpty() && EUnSeparatore(cartella[cartella.GetLength() - 1]))
        cartella.Delete(cartella.GetLength() - 1);
    if (cartella.IsEmpty()) return false;
    const CString nomeLibreria(nome ? nome : "");
    // A closed library has an empty path and is passed over, so its name can be used again.
    for (INT_PTR i = 0; i < nomi.GetSize(); ++i)
        if (!percorsi[i].IsEmpty() && nomi[i].CompareNoCase(nomeLibreria) == 0) return false;
    percorsi.Add(cartella);
    nomi.Add(nomeLibreria);
    return true;
}

void CElencoLibrerie::ChiudiLibreria(INT_PTR indice)
{
    // Only the path goes: removing the slot would shift the later indices, which the import dialog
    // stores in its tree items.
    if (indice >= 0 && indice < percorsi.GetSize()) percorsi[indice].Empty();
}

void CElencoLibrerie::LeggiProfilo()
{
    percorsi.RemoveAll();
    nomi.RemoveAll();
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    for (int i = 1;; ++i) {
        CString chiave;
        chiave.Format("Lib%i", i);
        const CString percorso = profilo->GetProfileString(kSezioneLibrerie, chiave, "");
        // The first missing number ends the list, so entries after a gap are not read.
        if (percorso.IsEmpty()) break;
        chiave.Format("Nam%i", i);
        AggiungiLibreria(percorso, profilo->GetProfileString(kSezioneLibrerie, chiave, ""));
    }
    mantieniRiferimento = profilo->GetProfileInt(kSezioneLibrerie, "MantieniRiferimento", 1) != 0;
}

void CElencoLibrerie::SalvaProfilo() const
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    int n = 1;
    CString chiave;
    for (INT_PTR i = 0; i < percorsi.GetSize(); ++i) {
        if (percorsi[i].IsEmpty()) continue;
        // Closed libraries are skipped and the rest renumbered without gaps: with the second of
        // three closed, the third is written as Lib2.
        chiave.Format("Lib%i", n);
        profilo->WriteProfileString(kSezioneLibrerie, chiave, percorsi[i]);
        chiave.Format("Nam%i", n);
        profilo->WriteProfileString(kSezioneLibrerie, chiave, nomi[i]);
        ++n;
    }
    // The empty entry after the last one ends the list for LeggiProfilo; without it, entries left
    // from a longer list would come back.
    chiave.Format("Lib%i", n);
    profilo->WriteProfileString(kSezioneLibrerie, chiave, "");
    profilo->WriteProfileInt(kSezioneLibrerie, "MantieniRiferimento", mantieniRiferimento ? 1 : 0);
}

BloccoTrovato CercaBloccoPerNome(CVantrelDoc& documento, const char* nome, const CStringArray& globali,
                                 const CStringArray& cartelle)
{
    BloccoTrovato risultato;
    if (!nome || !*nome) return risultato;
    if (CLivello* definizioni = documento.TrovaLivello(-3)) {
        for (INT_PTR i = 0; i < definizioni->enti.GetSize(); ++i) {
            CBlocco* b = BloccoDiLibrerie(definizioni->enti[i]);
            if (b && !b->Cancellato() && b->nome.CompareNoCase(nome) == 0) {
                risultato.definizione = b;
                return risultato;
            }
        }
    }
    CBlocco* copia = nullptr;
    for (INT_PTR i = 0; i < globali.GetSize(); ++i) {
        if (NomeVoceGlobale(globali[i]).CompareNoCase(nome) != 0) continue;
        if (CercaBloccoInFile(FileVoceGlobale(globali[i]), nome, &copia)) {
            risultato.caricato.reset(copia);
            return risultato;
        }
    }
    for (INT_PTR c = 0; c < cartelle.GetSize(); ++c) {
        if (cartelle[c].IsEmpty()) continue;
        CStringArray file;
        ElencaDisegniLibreria(cartelle[c], file);
        for (INT_PTR f = 0; f < file.GetSize(); ++f) {
            const CString percorso = PercorsoInLibreria(cartelle[c], file[f]);
            // Drawings are read one after the other until one holds the block, so this is the slow
            // part and comes last.
            if (!percorso.IsEmpty() && CercaBloccoInFile(percorso, nome, &copia)) {
                risultato.caricato.reset(copia);
                return risultato;
            }
        }
    }
    return risultato;
}
