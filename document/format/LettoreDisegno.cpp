// The reader of the native drawing file: header, record loop, the top-level dispatcher,
// the version-2.0 layer rules and the trailing sections.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "platform/gdi/CDC.h"
#include "document/MessaggiDocumento.h"
#include "document/format/EntiDelRecord.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "integration/Traduzione.h"
#include "platform/core/InfoFile.h"
#include "platform/core/Hooks.h"
#include "platform/core/CFile.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/RegistriVettoriali.h"

namespace {
constexpr int LUNGHEZZA_RIGA_LETTORE = 512;
const char INTESTAZIONE_20[] = "*** MIRKOL v 2.0/1998 ***";
const char INTESTAZIONE_13[] = "*** MIRKOL v 1.3/1991 ***";


bool RigaVuota(const char* p)
{
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

// A line cut at the buffer's size: the rest is read and dropped.
bool ScartaRestoRiga(CLettoreTesto& file, const char* riga, int lunghezza = -1)
{
    const size_t n = lunghezza >= 0 ? static_cast<size_t>(lunghezza) : std::strlen(riga);
    if (n == 0 || riga[n - 1] == '\n') return false;
    char resto[LUNGHEZZA_RIGA_LETTORE];
    bool lunga = false;
    while (file.LeggiRiga(resto, sizeof resto)) {
        lunga = true;
        const size_t m = std::strlen(resto);
        if (m > 0 && resto[m - 1] == '\n') break;
    }
    return lunga;
}

// A line as the question quotes it: without its ending.
CString TestoRigaLetta(const char* riga)
{
    CString testo = riga;
    TogliFineRiga(testo);
    return testo;
}

bool ChiediErroreLettura(CVantrelDoc& doc, int codice, const char* resto, int contatore, const char* percorso)
{
    CString testo;
    testo.Format("%i, %s", codice, resto ? resto : "");
    if (!testo.IsEmpty() && testo[testo.GetLength() - 1] == '\n') testo = testo.Left(testo.GetLength() - 1);
    return ChiediErroreLetturaTesto(doc, testo, contatore, percorso);
}
} // namespace

namespace {
thread_local EntiDelRecord* raccoltaAttiva = nullptr;
} // namespace

EntiDelRecord::EntiDelRecord(const CVantrelDoc& documento) : m_documento(documento), m_prima(raccoltaAttiva)
{
    raccoltaAttiva = this;
}

EntiDelRecord::~EntiDelRecord() { raccoltaAttiva = m_prima; }

void EntiDelRecord::Annota(const CVantrelDoc& documento, CEnte* ente)
{
    // Another drawing read meanwhile (a block's own file) keeps its entities.
    if (raccoltaAttiva && &raccoltaAttiva->m_documento == &documento) raccoltaAttiva->m_enti.push_back(ente);
}

void EntiDelRecord::TogliTutti(CVantrelDoc& documento)
{
    // Only entities still found on a layer are deleted: one the record moved on (into a block)
    // or deleted itself is no longer the drawing's.
    for (auto e = m_enti.rbegin(); e != m_enti.rend(); ++e) {
        for (INT_PTR i = documento.livelli.GetSize() - 1; i >= 0; --i) {
            CArrayEnti& enti = documento.livelli[i]->enti;
            INT_PTR j = enti.GetSize() - 1;
            while (j >= 0 && enti[j] != *e) --j;
            if (j < 0) continue;
            enti.RemoveAt(j);
            delete *e;
            break;
        }
    }
    m_enti.clear();
}

bool ChiediErroreLetturaTesto(CVantrelDoc& doc, const CString& citato, int contatore, const char* percorso)
{
    const CString testo = "(" + citato.Left(40) + " ...)";
    CString messaggio;
    messaggio.Format(TestoDaId(61636, "Errore di lettura alla linea %i:\n\n%s\n\nIgnoro eventuali altri errori di lettura?"),
                     contatore, testo.GetString());
    if (percorso && *percorso) {
        messaggio += "\n\n";
        messaggio += percorso;
    }
    int risposta;
    {
        CDialogoAvanzamento::DaParte domanda(&doc.avanzamento);
        risposta = AfxMessageBox(messaggio, MB_YESNOCANCEL | MB_ICONSTOP);
    }
    if (risposta == IDCANCEL) return false;
    if (risposta == IDYES) doc.avvisaErroriLettura = false;
    return true;
}

namespace {

// The number of sections met; interrotta when a question about a damaged line was answered Annulla.
int LeggiSezioni(CVantrelDoc& doc, CLettoreTesto& file, int& contatore, const char* percorso, bool& interrotta)
{
    int sezioni = 0;
    char riga[LUNGHEZZA_RIGA_LETTORE];
    while (file.LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        // A line with a NUL in a section is damaged as a record line is: the section's reader has
        // taken what it could of it, the drawing counts as read with errors and the question
        // names it. The lines between sections (another program's trailer) are not the drawing's.
        const unsigned danni = file.RigheDanneggiate();
        for (char* c = riga; *c; ++c)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        for (SezioneFile s = SezioneNellaRiga(riga, SezioneFile::Erosione); s != SezioneFile::Numero;
             s = SezioneNellaRiga(riga, static_cast<SezioneFile>(static_cast<int>(s) + 1))) {
            LettoreSezione lettore = TrovaLettoreSezione(s);
            ++sezioni;
            const bool avanti = !lettore || lettore(doc, &file, contatore);
            if (file.RigheDanneggiate() != danni) {
                doc.lettoConErrori = true;
                interrotta = doc.avvisaErroriLettura &&
                             !ChiediErroreLetturaTesto(doc, file.TestoDanneggiato(), file.LineaDanneggiata(), percorso);
                if (interrotta) return sezioni;
            }
            if (!avanti) return sezioni;
        }
    }
    return sezioni;
}

void DopoLetturaVersione20(CVantrelDoc& doc)
{
    bool definitoSelezionabile = false;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        const CLivello* l = doc.livelli[i];
        if ((l->flag & LIVELLO_DEFINITO_DA_FILE) && l->Selezionabile(nullptr)) definitoSelezionabile = true;
    }
    if (definitoSelezionabile) {
        for (INT_PTR i = doc.livelli.GetSize() - 1; i >= 0; --i) {
            CLivello* l = doc.livelli[i];
            if ((l->flag & LIVELLO_DEFINITO_DA_FILE) || l->enti.GetSize() > 0) continue;
            if (doc.livelloCorrente == l) doc.livelloCorrente = nullptr;
            doc.livelli.RemoveAt(i);
            delete l;
        }
    }
    const int preferito = doc.LivelloPreferito();
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (l->numero == preferito || !doc.livelloCorrente) doc.livelloCorrente = l;
    }
}

} // namespace

void CVantrelDoc::AvanzaLettura(CLettoreTesto* file)
{
    if (!file || !file->File()) return;
    const long p = std::ftell(file->File());
    if (p < 0) return;
    const int s = dimensioneBlocchi > 0 ? dimensioneBlocchi : 1;
    const double blocchi = static_cast<double>(p / 256);
    const int valore = origineDWGDXF ? static_cast<int>(std::lround(blocchi * 100 / s)) + 100
                                     : static_cast<int>(std::lround(blocchi * 200 / s));
    if (valore <= ultimoAvanzamento) return;
    ultimoAvanzamento = valore;
    if (dcAnteprima) {
        // The file preview's own bar, drawn in its rectangle.
        const CRect& r = rettangoloAnteprima;
        const int cy = (r.top + r.bottom) / 2;
        CPen penna(PS_SOLID, 1, RGB(255, 255, 255));
        CBrush pennello(static_cast<COLORREF>(0x00FF8000));
        CPen* vecchiaPenna = dcAnteprima->SelectObject(&penna);
        CBrush* vecchioPennello = dcAnteprima->SelectObject(&pennello);
        dcAnteprima->Rectangle(r.left + 2, cy - 4, r.left + (r.Width() - 4) * valore / 200 + 2, cy + 4);
        dcAnteprima->SelectObject(vecchioPennello);
        dcAnteprima->SelectObject(vecchiaPenna);
    } else {
        avanzamento.Avanza(valore);
    }
}

CEnte* CVantrelDoc::LeggiRecordDisegno(CLettoreTesto* file, int codice, const char* resto, int& contatore,
                                       bool& errore, bool vecchiaVersione, bool aggiungi, bool prefissato)
{
    errore = false;
    // Most records are the entities LeggiRecord reads itself (codes below the attribute block's,
    // none of them a document record): passed on before anything is made here.
    if (codice < 98 && !TrovaLettoreRecord(codice))
        return LeggiRecord(file, codice, resto, contatore, errore, vecchiaVersione, aggiungi, prefissato);
    if (CodiceRecordDocumento(codice)) {
        CString riga = resto ? resto : "";
        // The free texts keep their blanks.
        NormalizzaRigaRecord(codice == 1110 ? 1109 : codice, riga);
        LeggiRecordDocumento(*this, file, codice, riga, contatore, errore);
        return nullptr;
    }
    if (codice == 113) return nullptr;
    unsigned numeroAttributi = 0;
    int codiceRecord = codice;
    LettoreRecord lettore = nullptr;
    CString riga;
    if (codice == 98 && file && file->File()) {
        // Which reader takes the record after the attribute block is known only from its line:
        // a registered one reads it here, any other goes back to LeggiRecord with the block.
        std::FILE* f = file->File();
        const long inizio = std::ftell(f);
        char linea[LUNGHEZZA_RIGA_LETTORE];
        const char* p = linea;
        int prefisso = 0, seguente = 0;
        const unsigned danni = file->RigheDanneggiate();
        const bool presa = inizio >= 0 && file->LeggiRiga(linea, sizeof linea);
        if (presa) RigaRecordDopoNul(*file, danni, linea, sizeof linea);
        const bool letta = presa && (!prefissato || LeggiCodiceRiga(p, prefisso)) && LeggiCodiceRiga(p, seguente);
        if (letta) lettore = TrovaLettoreRecord(seguente);
        if (lettore) {
            const long n = std::atol(resto ? resto : "");
            if (n < 0 || static_cast<unsigned long>(n) > MAX_ATTRIBUTI_FILE) {
                errore = true;
                return nullptr;
            }
            ++contatore;
            numeroAttributi = static_cast<unsigned>(n);
            codiceRecord = seguente;
            riga = p;
        } else {
            // The line taken goes along with the record instead of being read again.
            if (presa) return LeggiRecord(file, codice, resto, contatore, errore, vecchiaVersione, aggiungi, prefissato, linea);
            if (inizio >= 0) std::fseek(f, inizio, SEEK_SET);
            return LeggiRecord(file, codice, resto, contatore, errore, vecchiaVersione, aggiungi, prefissato);
        }
    } else if ((lettore = TrovaLettoreRecord(codice))) {
        riga = resto ? resto : "";
    } else {
        return LeggiRecord(file, codice, resto, contatore, errore, vecchiaVersione, aggiungi, prefissato);
    }
    NormalizzaRigaRecord(codiceRecord, riga);
    ContestoRecord contesto{*this, file, codiceRecord, riga, contatore, errore, aggiungi, prefissato, numeroAttributi};
    CEnte* ente = lettore(contesto);
    return errore ? nullptr : ente;
}

bool FileConIntestazioneDisegno(const char* percorso)
{
    CLettoreTesto file;
    if (!percorso || !file.Apri(percorso)) return false;
    char riga[LUNGHEZZA_RIGA_LETTORE];
    if (!file.LeggiRiga(riga, sizeof riga)) return false;
    return std::strncmp(riga, INTESTAZIONE_20, 25) == 0 || std::strncmp(riga, INTESTAZIONE_13, 25) == 0;
}

bool CVantrelDoc::LeggiDisegno(const char* percorso)
{
    CLettoreTesto file;
    int contatore = 0;
    file.ContaRigheIn(&contatore);
    if (!percorso || !file.Apri(percorso)) {
        if (avvisaErroriLettura) {
            CString testo = TestoDaId(61637, "Impossibile aprire il file in lettura!") + "\n\n";
            testo += percorso ? percorso : "";
            AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
        }
        return false;
    }
    char riga[LUNGHEZZA_RIGA_LETTORE];
    bool versione20 = false, vecchiaVersione = false;
    // A file without header starts with its first record: that line, read already, is the loop's first.
    bool primaRigaRecord = false;
    if (file.LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        versione20 = std::strncmp(riga, INTESTAZIONE_20, 25) == 0;
        vecchiaVersione = std::strncmp(riga, INTESTAZIONE_13, 25) == 0;
        const char* p = riga;
        int codice = 0;
        primaRigaRecord = !versione20 && !vecchiaVersione && LeggiCodiceRiga(p, codice);
        if (!primaRigaRecord) ScartaRestoRiga(file, riga);
    }
    versioneFile = 0;
    lettoConErrori = false;
    // Without a header only what reads as records makes a file a drawing.
    int recordLetti = 0;
    letturaInterrotta = false;
    CDialogoAvanzamento::DimenticaEsc();
    CString scartato;
    int lineaScartata = 0;
    PrendiRecordScartato(*this, scartato, lineaScartata);

    // A step of the bar is 1/200 of the file (1.28 × dimensioneBlocchi bytes): the progress and
    // ESC are looked at before every record of a small file, and about every kilobyte of short
    // records in a large one (once in dimensioneBlocchi / 800 + 1 records), not at every record.
    const int passo = (dimensioneBlocchi > 0 ? dimensioneBlocchi : 1) / 800 + 1;
    int recordSenzaAvanzamento = passo;
    // The line's length where the read saw it, so that its end need not be searched again.
    int lunghezzaRiga = -1;
    // The damaged lines already told: one more after a record's reading is in that record.
    unsigned danni = primaRigaRecord ? 0 : file.RigheDanneggiate();
    // The code of a picture record (1200, 1202) whose line was damaged, while its data lines follow.
    int immagineDanneggiata = 0;
    EntiDelRecord entiDelRecord(*this);
    while (true) {
        if (++recordSenzaAvanzamento >= passo) {
            recordSenzaAvanzamento = 0;
            AvanzaLettura(&file);
            if (CDialogoAvanzamento::EscPremuto()) {
                letturaInterrotta = true;
                return false;
            }
            // Arcs' sines and cosines and the fields' arithmetic run at their speed only with the
            // vector registers' upper halves clear, which the GUI library (the bar just drawn, a
            // text's measure) may leave in use: 40% of an open's time went waiting on them.
            PulisciRegistriVettoriali();
        }
        if (primaRigaRecord) {
            primaRigaRecord = false;
        } else {
            if (!file.LeggiRiga(riga, sizeof riga, lunghezzaRiga)) break;
            ++contatore;
        }
        // A line with a NUL is a damaged record, whatever it starts with.
        const bool rigaDanneggiata = file.RigheDanneggiate() != danni;
        if (rigaDanneggiata && RigaRecordDopoNul(file, danni, riga, sizeof riga)) lunghezzaRiga = -1;
        const char* resto = riga;
        int codice = 0;
        // A code of one or two digits and its comma, as nearly every line starts, taken here.
        const auto cifra = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; };
        const unsigned a = cifra(riga[0]);
        const unsigned b = a <= 9 ? cifra(riga[1]) : 10;
        if (a <= 9 && riga[1] == ',') {
            codice = static_cast<int>(a);
            resto = riga + 2;
        } else if (b <= 9 && riga[2] == ',') {
            codice = static_cast<int>(a * 10 + b);
            resto = riga + 3;
        } else {
            if (RigaVuota(riga) && !rigaDanneggiata) continue;
            // The records end at a line that holds no record, such as another program's trailer.
            if (!LeggiCodiceRiga(resto, codice) && !rigaDanneggiata) {
                // What follows was not read: a save over the file would lose it.
                lettoConErrori = true;
                break;
            }
        }
        if (codice == 0 && !rigaDanneggiata) break;
        // The data lines of a picture whose record line was damaged go with it, unread.
        if (immagineDanneggiata != 0 && (codice == 1201 || (codice == 1200 && immagineDanneggiata == 1202))) continue;
        immagineDanneggiata = rigaDanneggiata && (codice == 1200 || codice == 1202) ? codice : 0;
        bool errore = false;
        // The line stays as read while its record is taken: the question quotes it from there,
        // and names its line, wherever the record's reading stopped.
        const char* copia = resto;
        const int lineaRecord = contatore;
        entiDelRecord.Nuovo();
        if (ScartaRestoRiga(file, riga, lunghezzaRiga)) {
            // A line longer than any record: its pieces are not read as records of their own.
            errore = true;
        } else if (codice == 0 || (rigaDanneggiata && CodiceRecordDocumento(codice))) {
            // Nothing of the drawing's own settings is taken from a damaged line.
            errore = true;
        } else if (codice < 98 && !TrovaLettoreRecord(codice)) {
            // An entity record: straight to its reader, as LeggiRecordDisegno would send it.
            LeggiRecord(&file, codice, copia, contatore, errore, vecchiaVersione, true, false);
        } else {
            LeggiRecordDisegno(&file, codice, copia, contatore, errore, vecchiaVersione, true, false);
        }
        if (file.RigheDanneggiate() != danni) {
            // A record with a damaged line is read to its end, so that the records after it are
            // read as they stand, and then dropped.
            danni = file.RigheDanneggiate();
            errore = true;
            entiDelRecord.TogliTutti(*this);
        }
        if (!errore) ++recordLetti;
        else lettoConErrori = true;
        // A member dropped from a record that kept the others is asked about at its own line.
        const bool conScarto = PrendiRecordScartato(*this, scartato, lineaScartata);
        if (conScarto) lettoConErrori = true;
        if (errore && avvisaErroriLettura &&
            !(rigaDanneggiata ? ChiediErroreLetturaTesto(*this, TestoRigaLetta(riga), lineaRecord, percorso)
                              : ChiediErroreLettura(*this, codice, copia, lineaRecord, percorso)))
            return false;
        if (!errore && conScarto && avvisaErroriLettura &&
            !ChiediErroreLetturaTesto(*this, scartato, lineaScartata, percorso))
            return false;
    }
    // The bar shows where the records ended.
    AvanzaLettura(&file);
    if (leggiSezioni) {
        bool interrotta = false;
        recordLetti += LeggiSezioni(*this, file, contatore, percorso, interrotta);
        if (interrotta) return false;
    }
    file.Chiudi();
    if (!versione20 && !vecchiaVersione && recordLetti == 0) {
        // Another kind of file, or an empty one: opening it as an empty drawing would let a save
        // replace it.
        // A folder under the name is no file at all, as an unreadable one is read silently.
        if (avvisaErroriLettura && !EUnaCartella(percorso)) {
            CString testo = TraduciTesto("Il file non contiene un disegno.") + "\n\n";
            testo += percorso;
            AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
        }
        return false;
    }
    if (versione20) DopoLetturaVersione20(*this);
    CreaLivelliSistema();
    OrdinaLivelli();
    CFileStatus stato;
    if (CFile::GetStatus(percorso, stato)) {
        // The state read, so that only a later change counts as one made outside.
        percorsoFile = percorso;
        dimensioneCollegato = static_cast<long long>(stato.m_size);
        dataCollegato = static_cast<long long>(stato.m_mtime.GetTime());
    }
    return true;
}

bool LeggiCodiceRiga(const char*& p, int& codice)
{
    // The usual record line: a code of one or two digits and its comma at the very start, or
    // up to nine digits.
    {
        const auto cifra = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; };
        if (const unsigned a = cifra(p[0]); a <= 9) {
            if (p[1] == ',') {
                codice = static_cast<int>(a);
                p += 2;
                return true;
            }
            if (const unsigned b = cifra(p[1]); b <= 9 && p[2] == ',') {
                codice = static_cast<int>(a * 10 + b);
                p += 3;
                return true;
            }
        }
        const char* q = p;
        int v = 0;
        for (unsigned d; q - p < 9 && (d = static_cast<unsigned>(static_cast<unsigned char>(*q)) - unsigned{'0'}) <= 9; ++q)
            v = v * 10 + static_cast<int>(d);
        if (q > p && *q == ',') {
            codice = v;
            p = q + 1;
            return true;
        }
    }
    const char* q = p;
    while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') ++q;
    // A sign and up to 18 digits, as nearly every record code is, read here; strtol reads the
    // rest (other blanks, longer numbers and their bounds) as before.
    const char* c = q + (*q == '-' || *q == '+');
    const char* fine = c;
    long v = 0;
    while (*fine >= '0' && *fine <= '9' && fine - c < 18) v = v * 10 + (*fine++ - '0');
    if (fine > c && !(*fine >= '0' && *fine <= '9')) {
        if (*q == '-') v = -v;
    } else {
        char* f = nullptr;
        v = std::strtol(q, &f, 10);
        if (f == q) return false;
        fine = f;
    }
    codice = v > 2147483647L ? 2147483647 : (v < -2147483647L ? -2147483647 : static_cast<int>(v));
    if (*fine == ',') ++fine;
    p = fine;
    return true;
}

bool RigaRecordDopoNul(const CLettoreTesto& file, unsigned danniPrima, char* riga, int dimensione)
{
    if (file.RigheDanneggiate() == danniPrima || dimensione < 2) return false;
    // A code and its comma before the NUL: the line is read as it was cut.
    const char* p = riga;
    int codice = 0;
    if (LeggiCodiceRiga(p, codice) && p[-1] == ',') return false;
    const CString& intero = file.TestoDanneggiato();
    const char* q = intero.GetString();
    if (!LeggiCodiceRiga(q, codice) || codice == 0) return false;
    const int n = std::min(intero.GetLength(), dimensione - 2);
    std::memcpy(riga, intero.GetString(), static_cast<size_t>(n));
    riga[n] = '\n';
    riga[n + 1] = '\0';
    return true;
}
