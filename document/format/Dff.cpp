// The DFF text part is read and written here; the tables go through the outside library, whose
// exports are looked up by name at each call. A missing library or export makes the operation
// fail instead of calling through a null address.
#include "document/format/Dff.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>

#include "integration/ServiziSistema.h"
#include "platform/core/InfoFile.h"
#include "platform/core/Librerie.h"

namespace {

constexpr int POSIZIONE_INIZIO_V4 = 434;
constexpr int POSIZIONE_INIZIO_V5 = 438;
// Bounds the library's iterations: a library that never ends a list must not hang the program.
constexpr long MASSIMO_ELEMENTI = 50'000'000;

struct ChiudiFile
{
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};

// Builds the number byte by byte, lowest first, so neither the machine's byte order nor the
// alignment of p matters: 01 02 00 00 gives 513.
uint32_t LeggiU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double LeggiDouble(const unsigned char* p)
{
    const uint64_t bit = uint64_t(LeggiU32(p)) | uint64_t(LeggiU32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bit, sizeof d);
    return d;
}

// The 0-based position of the text part, or -1 when the header is not a DFF one or the start is
// outside the file.
long TrovaInizioTesto(FILE* f)
{
    char intestazione[8] = {};
    if (!std::fgets(intestazione, sizeof intestazione, f)) return -1;
    long posizione;
    if (std::strncmp(intestazione, "DFF4.0", 6) == 0)
        posizione = POSIZIONE_INIZIO_V4;
    else if (std::strncmp(intestazione, "DFF5.0", 6) == 0 || std::strncmp(intestazione, "DFF6.0", 6) == 0)
        posizione = POSIZIONE_INIZIO_V5;
    else
        return -1;
    unsigned char campo[4];
    if (std::fseek(f, posizione, SEEK_SET) != 0 || std::fread(campo, 1, 4, f) != 4) return -1;
    // Read as signed, a value with the top bit set turns negative and falls to the check below
    // instead of becoming a huge offset.
    const long inizio = long(int32_t(LeggiU32(campo)));
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long dimensione = std::ftell(f);
    // The start is 1-based; a text part that would begin beyond the end of the file is no text part.
    if (inizio < 1 || inizio - 1 > dimensione) return -1;
    // Both callers rely on the file standing here on return: a stored 1001 leaves it at offset
    // 1000. The seek is also what the C library requires between reading and writing on one
    // stream.
    if (std::fseek(f, inizio - 1, SEEK_SET) != 0) return -1;
    return inizio - 1;
}

} // namespace

// The header is checked before the destination is opened, so a file that is not a DFF does not
// empty an existing destination.
bool DividiDff(const char* percorsoDff, const char* percorsoDestinazione)
{
    std::unique_ptr<FILE, ChiudiFile> dff(std::fopen(NomeNelFileSystem(percorsoDff).c_str(), "rb"));
    if (!dff || TrovaInizioTesto(dff.get()) < 0) return false;
    std::unique_ptr<FILE, ChiudiFile> destinazione(std::fopen(NomeNelFileSystem(percorsoDestinazione).c_str(), "wb"));
    if (!destinazione) return false;
    char pezzo[1024];
    long copiati = 0;
    size_t letti;
    while ((letti = std::fread(pezzo, 1, sizeof pezzo - 1, dff.get())) > 0) {
        if (std::fwrite(pezzo, 1, letti, destinazione.get()) != letti) return false;
        copiati += long(letti);
    }
    // Closed by hand because the last buffered bytes go out here and a full disk may show only
    // now; release() keeps the unique_ptr from closing the file again.
    if (std::fclose(destinazione.release()) != 0) return false;
    return copiati > 10;
}

bool UnisciDff(const char* percorsoDff, const char* percorsoTesto)
{
    std::unique_ptr<FILE, ChiudiFile> dff(std::fopen(NomeNelFileSystem(percorsoDff).c_str(), "r+b"));
    if (!dff) return false;
    const long inizio = TrovaInizioTesto(dff.get());
    if (inizio < 0) return false;
    std::unique_ptr<FILE, ChiudiFile> testo(std::fopen(NomeNelFileSystem(percorsoTesto).c_str(), "r"));
    if (!testo) return false;
    char riga[1024];
    while (std::fgets(riga, sizeof riga, testo.get()))
        std::fputs(riga, dff.get());
    // ftruncate works on the descriptor, beneath the stream's buffer, so pending text must go out
    // first. A new text of 3000 bytes from offset 1000 cuts the file at 4000.
    std::fflush(dff.get());
    // A shorter new text must not leave the old text's tail behind it.
    const long fine = std::ftell(dff.get());
    if (fine >= inizio) (void)ftruncate(fileno(dff.get()), fine);
    return true;
}

// RecordEntitaDff

short RecordEntitaDff::Tipo() const { return short(uint16_t(dati[12] | dati[13] << 8)); }
double RecordEntitaDff::Segmento(int indice) const
{
    return indice >= 0 && indice < 4 ? LeggiDouble(dati + 16 + 8 * indice) : 0;
}
double RecordEntitaDff::Arco(int indice) const
{
    return indice >= 0 && indice < 5 ? LeggiDouble(dati + 48 + 8 * indice) : 0;
}
int RecordEntitaDff::Livello() const { return int32_t(LeggiU32(dati + 112)); }
int RecordEntitaDff::Penna() const { return int32_t(LeggiU32(dati + 116)); }
DWORD RecordEntitaDff::Colore() const { return LeggiU32(dati + 168); }
void RecordEntitaDff::ImpostaColore(DWORD colore)
{
    for (int i = 0; i < 4; ++i) dati[168 + i] = static_cast<unsigned char>(colore >> (8 * i));
}

// CTabelleDff

std::function<void*(const char*)> CTabelleDff::sostitutoLibreria;
std::function<int()> CTabelleDff::versioneLibreria;

namespace {
constexpr const char* NOME_LIBRERIA = "fendra32";

using FnPercorso = int (*)(const char*);
using FnNuovaTabella = LONG (*)(const char*);
using FnChiudiTabella = void (*)(LONG);
using FnCreaLastra = void (*)(LONG, LONG, LONG, double, double, double, double, double, double, double);
using FnScriviParametri = void (*)(const char*, int, const char*, const char*, double, double, double, double);
using FnLeggiParametri = void (*)(const char*, int, char*, char*, int*, double*, double*, char*);
using FnCaricaEnteLivello = int (*)(int, LONG, LONG, unsigned char*, int);
using FnCaricaIcona = int (*)(int, LONG, char*, double*, double*, double*);
using FnImmagineSfondo = int (*)(const char*, char*, int);
using FnCaricaDFF = int (*)(const char*, const char*, Trasformazione*, LONG, LONG, LONG, LONG, int, int, int, int,
                            int, int);
using FnEliminaElementi = int (*)(int, LONG*, LONG, LONG, LONG);
using FnCaricaEnteDFF = int (*)(unsigned char*);
using FnSenzaArgomenti = void (*)();
using FnColori = void (*)(DWORD*, int);

// Text buffers handed to the library: its texts are at most 260 characters.
constexpr int LUNGHEZZA_TESTO = 260;
constexpr int SPAZIO_TESTO = 1024;
} // namespace

CTabelleDff::CTabelleDff()
{
    if (sostitutoLibreria) return;
    modulo = CaricaLibreria(NOME_LIBRERIA);
}

CTabelleDff::~CTabelleDff()
{
    // The tables go first: closing them calls an export, which must still be loaded.
    ChiudiTabelle();
    LiberaLibreria(modulo);
}

void* CTabelleDff::Esportazione(const char* nome) const
{
    if (sostitutoLibreria) return sostitutoLibreria(nome);
    if (!modulo) return nullptr;
    return SimboloLibreria(modulo, nome);
}

// Nothing checks that F matches the export behind the address, so each alias must follow the
// library's signature exactly. A null address stays null, which the callers test.
template <typename F>
static F Funzione(void* indirizzo)
{
    return reinterpret_cast<F>(indirizzo);
}

// A handle of 0 means not open, so this also serves a partly opened set and may be called again.
// The handles are zeroed even when the closing export is missing; nomeFile is kept.
void CTabelleDff::ChiudiTabelle()
{
    auto chiudi = Funzione<FnChiudiTabella>(Esportazione("ChiudiTabellaAperta"));
    for (LONG* tabella : {&icone, &profili, &enti, &penne}) {
        if (*tabella != 0 && chiudi) chiudi(*tabella);
        *tabella = 0;
    }
    aperte = false;
}

bool CTabelleDff::ApriTabelle(const char* percorso)
{
    ChiudiTabelle();
    const char* nomi[] = {"NuovaTabellaIcone", "NuovaTabellaProfili", "NuovaTabellaEnti", "NuovaTabellaPenne"};
    LONG* tabelle[] = {&icone, &profili, &enti, &penne};
    // All four or none: names and handles are paired by index, and the first 0 closes those
    // already open, so aperte is true only with a full set.
    for (int i = 0; i < 4; ++i) {
        auto nuova = Funzione<FnNuovaTabella>(Esportazione(nomi[i]));
        *tabelle[i] = nuova ? nuova(percorso) : 0;
        if (*tabelle[i] == 0) {
            ChiudiTabelle();
            return false;
        }
    }
    nomeFile = percorso;
    aperte = true;
    return true;
}

// On success the tables of the new file stay open for the caller; each failure removes the file
// again.
bool CTabelleDff::CreaDff(const char* percorso, double d1, double d2, double d3, double d4, double d5, double d6,
                          double d7, const char* /*testo*/, double d8, double d9)
{
    std::remove(percorso);
    for (const char* nome : {"CreaDataBase", "CreaTabellaIcone", "CreaTabellaProfili", "CreaTabellaEnti",
                             "CreaTabellaPenne", "CreaTabellaLastra"}) {
        auto crea = Funzione<FnPercorso>(Esportazione(nome));
        // These exports answer 0 for success, while the ones that open a table answer 0 for
        // failure.
        if (!crea || crea(percorso) != 0) {
            std::remove(percorso);
            return false;
        }
    }
    if (!ApriTabelle(percorso)) {
        std::remove(percorso);
        return false;
    }
    auto creaLastra = Funzione<FnCreaLastra>(Esportazione("CreaLastra"));
    auto scrivi = Funzione<FnScriviParametri>(Esportazione("ScriviParametriLastra"));
    if (!creaLastra || !scrivi) {
        ChiudiTabelle();
        std::remove(percorso);
        return false;
    }
    // The slab is created only when both d1 and d2 exceed 0.0002 in size; with d1 = 0 it is left
    // out, but the parameter rows are still written.
    if (std::fabs(d1) > 0.0002 && std::fabs(d2) > 0.0002) creaLastra(icone, profili, enti, d1, d2, d3, d4, d5, d6, d7);
    // LeggiLastra reads rows 0 and 3 back by these numbers, so the two methods must change
    // together.
    scrivi(percorso, 0, "VANTREL", "", d7, d9, 0, 0);
    scrivi(percorso, 2, "", " 10450", 0, 0, 0, 0);
    scrivi(percorso, 3, "", "", 0, 0, d8, 0);
    return true;
}

int CTabelleDff::CaricaFile(const char* fileDff, const char* nome, Trasformazione* trasformazione, int livello)
{
    auto carica = Funzione<FnCaricaDFF>(Esportazione("CaricaDFF"));
    if (!carica) return 0;
    // The table handles are 0 until ApriTabelle or CreaDff has succeeded, so one of them has to
    // come first.
    return carica(fileDff, nome, trasformazione, icone, profili, enti, penne, livello, 0, 0, 0, 0, 0);
}

int CTabelleDff::EliminaElemento(LONG id)
{
    auto elimina = Funzione<FnEliminaElementi>(Esportazione("EliminaElementi"));
    if (!elimina) return 0;
    return elimina(1, &id, icone, profili, enti);
}

// Appends to the arrays without emptying them. The exports are all looked up before anything is
// written, so a false leaves the outputs as they were.
bool CTabelleDff::LeggiLastra(CArrayRecordDff& record, std::vector<CString>& nomi, std::vector<double>& valoriA,
                              std::vector<double>& valoriB, std::vector<double>& valoriC, double& p, double& q,
                              CString& immagine)
{
    auto leggiParametri = Funzione<FnLeggiParametri>(Esportazione("LeggiParametriLastra"));
    auto caricaEnte = Funzione<FnCaricaEnteLivello>(Esportazione("CaricaEnteLivello"));
    auto caricaIcona = Funzione<FnCaricaIcona>(Esportazione("CaricaIcona"));
    auto sfondo = Funzione<FnImmagineSfondo>(Esportazione("ImmagineSfondo"));
    if (!leggiParametri || !caricaEnte || !caricaIcona || !sfondo) return false;

    char testo1[SPAZIO_TESTO], testo2[SPAZIO_TESTO], testo3[SPAZIO_TESTO];
    int intero = 0;
    double a = 0, b = 0;
    leggiParametri(nomeFile, 3, testo1, testo2, &intero, &a, &b, testo3);
    p = b;
    a = b = 0;
    leggiParametri(nomeFile, 0, testo1, testo2, &intero, &a, &b, testo3);
    q = a;

    // A list starts at -1; each answer is the position for the next call, and a negative one ends
    // the list without a record.
    int posizione = -1;
    for (int livello = 1; livello <= 2; ++livello) {
        // A normal end already left a negative position; this resets it when the bound stopped
        // level 1 midway, so that level 2 still begins at its start.
        if (livello == 2 && posizione >= 0) posizione = -1;
        for (long conta = 0; conta < MASSIMO_ELEMENTI; ++conta) {
            RecordEntitaDff r;
            posizione = caricaEnte(posizione, enti, penne, r.dati, livello);
            if (posizione < 0) break;
            record.push_back(r);
        }
    }

    posizione = -1;
    for (long conta = 0; conta < MASSIMO_ELEMENTI; ++conta) {
        char nome[SPAZIO_TESTO] = {};
        double va = 0, vb = 0, vc = 0;
        posizione = caricaIcona(posizione, icone, nome, &va, &vb, &vc);
        if (posizione < 0) break;
        nome[LUNGHEZZA_TESTO] = '\0';
        CString testo(nome);
        testo.TrimRight(' ');
        // A blank name drops its three values too, so the four arrays keep the same index for the
        // same icon.
        if (testo.IsEmpty()) continue;
        nomi.push_back(testo);
        valoriA.push_back(va);
        valoriB.push_back(vb);
        valoriC.push_back(vc);
    }

    char buffer[SPAZIO_TESTO] = {};
    if (sfondo(nomeFile, buffer, 0) != -1) {
        buffer[SPAZIO_TESTO - 1] = '\0';
        immagine = buffer;
    }
    return true;
}

// Writing is tried only from version 66 on; below it, or without the export, the answer is 0 and
// nothing is written. A null name is passed as an empty one.
int CTabelleDff::ScriviImmagineSfondo(const char* immagine)
{
    const int versione = versioneLibreria ? versioneLibreria() : VersioneFileNumero(NOME_LIBRERIA);
    if (versione < 66) return 0;
    auto sfondo = Funzione<FnImmagineSfondo>(Esportazione("ImmagineSfondo"));
    if (!sfondo) return 0;
    // The library takes the name in a buffer it may also write.
    char buffer[SPAZIO_TESTO] = {};
    std::strncpy(buffer, immagine ? immagine : "", SPAZIO_TESTO - 1);
    return sfondo(nomeFile, buffer, 1);
}

// Appends to record and answers its whole size, counting what it held before; that size also comes
// back when an export is missing or the file does not open.
int CTabelleDff::LeggiEntita(const char* percorso, CArrayRecordDff& record)
{
    auto apri = Funzione<FnPercorso>(Esportazione("ApriDFF"));
    auto carica = Funzione<FnCaricaEnteDFF>(Esportazione("CaricaEnteDFF"));
    auto successivo = Funzione<FnSenzaArgomenti>(Esportazione("EnteSuccessivoDFF"));
    auto colori = Funzione<FnColori>(Esportazione("ColoriDFF2"));
    auto chiudi = Funzione<FnSenzaArgomenti>(Esportazione("ChiudiDFF"));
    if (!apri || !carica || !successivo || !colori || !chiudi) return int(record.size());
    // Unlike the creating exports of the same function type, ApriDFF answers 0 for failure.
    if (apri(percorso) == 0) return int(record.size());

    RecordEntitaDff r;
    // The library's answer is compared with a running count, and a repeat marks the end: answers
    // 1, 2, 3, 3 store three records and stop at the second 3. A first answer of 0 or less stores
    // none.
    int n = carica(r.dati);
    for (long conta = 0; n > 0 && conta < MASSIMO_ELEMENTI; ++conta) {
        record.push_back(r);
        successivo();
        const int m = carica(r.dati);
        if (m == n) break;
        n = n + 1;
    }

    // One colour per pen: pens beyond the table get colour 0 instead of a read past its end.
    constexpr size_t MINIMO_PENNE = 4096;
    // ColoriDFF2 gets a bare pointer and a 0, not the table's length, so the room for what it
    // writes must be there beforehand.
    std::vector<DWORD> tabella(std::max(record.size(), MINIMO_PENNE), 0);
    colori(tabella.data(), 0);
    for (RecordEntitaDff& e : record) {
        // Pens count from 1: pen 1 takes entry 0, while pen 0 or a negative one falls to colour 0.
        const long indice = long(e.Penna()) - 1;
        e.ImpostaColore(indice >= 0 && size_t(indice) < tabella.size() ? tabella[size_t(indice)] : 0);
    }
    chiudi();
    return int(record.size());
}
