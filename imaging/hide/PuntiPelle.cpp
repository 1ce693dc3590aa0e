// Handing a confirmed hide back to the vision product as the point file "SLPelle.kvr", and the
// archive of a bad shot's exchange files.
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "geometry/RegoleNumeriche.h"
#include "imaging/hide/ElaborazionePelle.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CWinApp.h"

namespace {

constexpr UINT IDS_IMPOSSIBILE_SCRIVERE_PELLE = 62815;
constexpr int LIVELLO_ERRORI_PELLE = 6;
// A -22 attribute with this value keeps a block out of the outline list, even when it carries -20
// and enough members.
constexpr int TIPO_AREA_PELLE = 99;
constexpr int TIPO_SIMMETRIA_PELLE = 98;
// Compared with the code after CodiceSegnoPelle, which passes 80 through unchanged.
constexpr int TIPO_DIREZIONE_PELLE = 80;
constexpr int TIPO_PUNTO_PELLE = 1;

// The attribute readers answer the slot's index, -1 when the entity has none.
bool InteroPelle(const CEnte* e, int id, int& valore) { return e->LeggiAttributoIntero(id, valore) >= 0; }

bool DecoroPelle(CEnte* e) { return (e->geometria.flag & FLAG_DECORO_PELLE) != 0; }

// The vision product counts pixels from their corner: a drawing coordinate half a pixel less, rounded.
int CoordinataKvr(double c) { return Arrotonda(c - 0.5); }

// An outline needs attribute -20 and at least three members, and a missing -22 does not exclude
// it. The member list is tested for null before GetSize is reached, and ScriviContornoPelle relies
// on that test when it dereferences the list.
bool RecordContornoPelle(CEnte* b)
{
    int tipo = 0, segno = 0;
    CArrayEnti* membri = b->SottoEnti();
    if (!membri || !InteroPelle(b, -20, tipo) || membri->GetSize() <= 2) return false;
    return !(InteroPelle(b, -22, segno) && segno == TIPO_AREA_PELLE);
}

// The value read into v is thrown away: what counts is that both -21 and -22 are present.
// LeggiSegniPelle sets the two on the blocks it stores, and puts its error signs on layer 6, which
// is refused here.
bool RecordSegnoPelle(CEnte* b)
{
    int v = 0;
    return b->SottoEnti() && InteroPelle(b, -21, v) && InteroPelle(b, -22, v) &&
           b->numeroLivello != LIVELLO_ERRORI_PELLE;
}

// The three changed codes form a cycle (3 to 5, 5 to 4, 4 to 3), so two different qualities never
// end up with the same code. Other values, 80 and 98 among them, go out as they are.
int CodiceSegnoPelle(int tipo)
{
    switch (tipo) {
    case 3: return 5;
    case 4: return 3;
    case 5: return 4;
    default: return tipo;
    }
}

void ScriviContornoPelle(CScrittoreTesto& f, CEnte* b)
{
    CArrayEnti& m = *b->SottoEnti();
    int area = 0, tipo = 0;
    // A block without an area (never written by the hide's own operations) hands back 0.
    b->LeggiAttributoIntero(-24, area);
    b->LeggiAttributoIntero(-20, tipo);
    // The count is one more than the members because the first point is repeated at the end: four
    // members announce 5 and are followed by five point lines.
    f.Scrivi("%i  %i  %i\n", static_cast<int>(m.GetSize()) + 1, area, tipo);
    CPuntoXYZ p, primo;
    for (INT_PTR i = 0; i < m.GetSize(); ++i) {
        // A member that gives no start point still writes a line, so the number of points keeps
        // matching the header.
        if (!m[i]->PuntoIniziale(p)) p = CPuntoXYZ();
        if (i == 0) primo = p;
        f.Scrivi("%i  %i\n", CoordinataKvr(p.x), CoordinataKvr(p.y));
    }
    f.Scrivi("%i  %i\n", CoordinataKvr(primo.x), CoordinataKvr(primo.y));
}

void ScriviSegnoPelle(CScrittoreTesto& f, CEnte* b)
{
    CArrayEnti& m = *b->SottoEnti();
    double direzioneReale = 0;
    // The direction stays -1 when the block has no -23 attribute.
    int direzione = -1, tipo = 0, chiuso = 0;
    if (b->LeggiAttributoReale(-23, direzioneReale) >= 0) direzione = Arrotonda(direzioneReale);
    b->LeggiAttributoIntero(-22, tipo);
    b->LeggiAttributoIntero(-21, chiuso);
    const int codice = CodiceSegnoPelle(tipo);
    int reali = 0;
    // Decorated members are left out of the count by the same test that skips them in the loop
    // below. The two must change together, or the header would announce a wrong number of points.
    for (INT_PTR i = 0; i < m.GetSize(); ++i)
        if (!DecoroPelle(m[i])) ++reali;
    f.Scrivi("%i  %i  %i  %i  %i\n", direzione, codice, chiuso, reali + 1, tipo == TIPO_SIMMETRIA_PELLE ? 10 : 0);
    CPuntoXYZ corrente, p;
    for (INT_PTR i = 0; i < m.GetSize(); ++i) {
        CEnte* e = m[i];
        if (!DecoroPelle(e)) {
            if (!e->PuntoIniziale(p)) p = CPuntoXYZ();
            f.Scrivi("%i  %i\n", CoordinataKvr(p.x), CoordinataKvr(p.y));
            if (e->PuntoFinale(p)) corrente = p;
        }
        // This stands outside the decoration test, so a decorated point entity can also supply the
        // last point of a direction sign. A later undecorated member with an end point replaces it
        // again.
        if (codice == TIPO_DIREZIONE_PELLE && e->Tipo() == TIPO_PUNTO_PELLE && e->Centro(p)) corrente = p;
    }
    // Written even when no member gave a start point: it is the extra one in reali + 1. For a
    // plain stroke it is the end of the last undecorated member.
    f.Scrivi("%i  %i\n", CoordinataKvr(corrente.x), CoordinataKvr(corrente.y));
}

// Whatever stat can find under the name counts as taken, a folder as well as a file.
bool EsisteFilePelle(const CString& percorso)
{
    struct stat s{};
    return ::stat(percorso, &s) == 0;
}

// A file from the temporary folder added under its own name; false when it is missing or the
// archive refused it.
bool AggiungiAZipPelle(zipFile zip, const CString& cartella, const char* nome)
{
    std::ifstream in(std::string(cartella + nome), std::ios::binary);
    if (!in) return false;
    std::vector<char> dati((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zip_fileinfo info{};
    const std::time_t adesso = std::time(nullptr);
    std::tm t{};
    localtime_r(&adesso, &t);
    info.tmz_date.tm_sec = static_cast<unsigned>(t.tm_sec);
    info.tmz_date.tm_min = static_cast<unsigned>(t.tm_min);
    info.tmz_date.tm_hour = static_cast<unsigned>(t.tm_hour);
    info.tmz_date.tm_mday = static_cast<unsigned>(t.tm_mday);
    info.tmz_date.tm_mon = static_cast<unsigned>(t.tm_mon);
    // The C library counts years from 1900 while minizip takes the full year, so 124 becomes 2024.
    // The month is copied as it is because both count it from 0.
    info.tmz_date.tm_year = static_cast<unsigned>(t.tm_year + 1900);
    if (zipOpenNewFileInZip64(zip, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              dati.size() >= 0xFFFFFFFFu) != ZIP_OK)
        return false;
    // An empty file has nothing to write but still gets its entry in the archive.
    const bool scritto =
        dati.empty() || zipWriteInFileInZip(zip, dati.data(), static_cast<unsigned>(dati.size())) == ZIP_OK;
    // The close stands first in the condition so that the entry is closed even when the write
    // failed. With the operands swapped, a failed write would leave it open in the archive.
    return zipCloseFileInZip(zip) == ZIP_OK && scritto;
}

} // namespace

// Returns 1 when the points were written or the operator answered No, and 0 when there is no hide,
// the question was cancelled or the file could not be written.
int CVantrelDoc::SalvaPuntiPelle(bool chiedi)
{
    if (!documentoPelle) return 0;
    const CString cartella = LeggiPercorsoTemporaneo();
    const CString punti = cartella + "SLPelle.kvr", bordo = cartella + "SLBordo.kvr";
    PreparaCartella(cartella);
    if (chiedi) {
        const int risposta = AfxMessageBox("Confermate questa elaborazione?", MB_YESNOCANCEL | MB_ICONQUESTION);
        // No discards a point file left from before and still counts as handled, without touching
        // the modified flag. Cancel, below, leaves the files as they are.
        if (risposta == IDNO) {
            ::unlink(punti);
            return 1;
        }
        if (risposta != IDYES) return 0;
    }
    // The blocks are gathered before writing because each list goes out behind its own count. The
    // two tests are independent, so a block that passes both is written in both lists.
    std::vector<CEnte*> contorni, segni;
    for (CEnte* b = EnteSelezionato(true, ENTE_BLOCCO, false, -1); b; b = EnteSelezionato(false, 0, false, 0)) {
        if (RecordContornoPelle(b)) contorni.push_back(b);
        if (RecordSegnoPelle(b)) segni.push_back(b);
    }
    // Written aside and put in place whole: a failure leaves no half file for the vision product.
    CScrittoreTesto f;
    bool fatto = f.Apri(punti);
    if (fatto) {
        f.Scrivi("%i\n", static_cast<int>(contorni.size()));
        for (CEnte* b : contorni) ScriviContornoPelle(f, b);
        f.Scrivi("%i\n", static_cast<int>(segni.size()));
        for (CEnte* b : segni) ScriviSegnoPelle(f, b);
        fatto = f.Chiudi();
    }
    if (!fatto) {
        AfxMessageBox(TraduciStringa(IDS_IMPOSSIBILE_SCRIVERE_PELLE) + "\n" + punti, MB_ICONHAND);
        return 0;
    }
    // Reached only once Chiudi has succeeded, so a failed write keeps the document marked as
    // modified and leaves SLBordo.kvr in place.
    SetModifiedFlag(FALSE);
    ::unlink(bordo);
    return 1;
}

void CVantrelDoc::ArchiviaPelle()
{
    if (AfxMessageBox("Archivio questa pelle?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CWaitCursor attesa;
    const CString cartella = LeggiPercorsoTemporaneo();
    const CString fileTolleranze = cartella + "Tolleranze.txt";
    PreparaCartella(cartella);
    {
        CScrittoreTesto f;
        bool scritto = f.Apri(fileTolleranze);
        const TolleranzaPelle* t = TolleranzePelle();
        // The table pairs a key with a pointer to a document member, so one loop writes the lot, a
        // "key value" line for each entry. It stops at the first line that fails.
        for (int i = 0; scritto && i < NUMERO_TOLLERANZE_PELLE; ++i) scritto = f.Scrivi("%s %i\n", t[i].chiave, this->*t[i].membro);
        if (!scritto || !f.Chiudi()) {
            attesa.Restore();
            CString testo;
            testo.Format("ATTENZIONE! Impossibile creare il file\n%s", fileTolleranze.GetString());
            AfxMessageBox(testo, MB_ICONHAND);
            return;
        }
    }
    CString archivio;
    bool libero = false;
    // Takes the lowest free number from Hide0.zip to Hide999.zip, so the gap left by a deleted
    // archive is filled first.
    for (int n = 0; n < 1000 && !libero; ++n) {
        archivio.Format("%sHide%i.zip", cartella.GetString(), n);
        libero = !EsisteFilePelle(archivio);
    }
    CString testo;
    if (!libero) {
        attesa.Restore();
        testo.Format("Ci sono 1000 pelli memorizzate in: %s\nDovete cancellare quelle vecchie!", cartella.GetString());
        AfxMessageBox(testo, MB_ICONHAND);
        return;
    }
    zipFile zip = zipOpen64(archivio, APPEND_STATUS_CREATE);
    if (!zip) {
        attesa.Restore();
        testo.Format("ATTENZIONE! Non \xe8 stato possibile creare il file\n%s", archivio.GetString());
        AfxMessageBox(testo, MB_ICONHAND);
        return;
    }
    CString mancanti;
    // A file that cannot be added does not stop the others; its name is kept for the final
    // message. SLBordo.kvr is among the missing if SalvaPuntiPelle has removed it and nothing has
    // written it since.
    for (const char* nome : {"SLPelle.bmp", "SLBordo.bmp", "SLDifetti.bmp", "SLBordo.kvr", "Tolleranze.txt"})
        if (!AggiungiAZipPelle(zip, cartella, nome)) mancanti += CString("\n") + nome;
    // A close that fails leaves no archive that looks complete.
    if (zipClose(zip, nullptr) != ZIP_OK) {
        ::unlink(archivio);
        attesa.Restore();
        testo.Format("ATTENZIONE! Non \xe8 stato possibile creare il file\n%s", archivio.GetString());
        AfxMessageBox(testo, MB_ICONHAND);
        return;
    }
    attesa.Restore();
    testo.Format("Memorizzata in %s", archivio.GetString());
    if (mancanti.IsEmpty()) {
        AfxMessageBox(testo, MB_ICONINFORMATION);
    } else {
        // Said rather than hidden: the archive lacks these exchange files.
        AfxMessageBox(testo + "\nATTENZIONE! Mancano:" + mancanti, MB_ICONEXCLAMATION);
    }
}
