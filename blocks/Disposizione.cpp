// The arrangement block: copies, its native records 40 to 45 with their reader, and its lines of
// cutting programs.
#include "blocks/Disposizione.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/Traduzione.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
// Size of the line buffer with its closing zero, so at most 511 characters are read at once.
constexpr int LUNGHEZZA_RIGA = 512;
constexpr double GRADI_PER_RADIANTE = 57.29577951308232;
// Leading number on the lines of the contained block; the reader insists on it, as it does on 44
// for the path.
constexpr int GRUPPO_CONTENUTO = 42;
constexpr int GRUPPO_PERCORSO = 44;

// A negative group means that the record stands alone and takes no prefix.
void ScriviPrefisso(CScrittoreTesto* file, int gruppo)
{
    if (gruppo >= 0) file->Scrivi("%i,", gruppo);
}

// Writes the entity's record without its attribute lines, leaving its table as it was.
void ScriviSenzaAttributi(CScrittoreTesto* file, CEnte* e, int livello, int segnoRaggio)
{
    if (e->NumeroAttributi() == 0) {
        e->ScriviRecord(file, livello, segnoRaggio);
        return;
    }
    CEnte salvati;
    // A bare entity on the stack holds the attributes while the real table is empty, and they are
    // copied back after the record is written.
    salvati.CopiaTabellaAttributi(e, false);
    e->SvuotaAttributi(false);
    e->ScriviRecord(file, livello, segnoRaggio);
    e->CopiaTabellaAttributi(&salvati, false);
}
} // namespace

// Asks for both the class and the flag: an object of this class with the flag cleared counts as a
// plain block. Null gives null.
CDisposizione* ComeDisposizione(CEnte* ente)
{
    CDisposizione* d = dynamic_cast<CDisposizione*>(ente);
    return d && d->disposizione ? d : nullptr;
}

CDisposizione::CDisposizione()
{
    disposizione = true;
}

// The base is built empty because a block cannot be copy-constructed; Copia then does the whole
// copying.
CDisposizione::CDisposizione(const CDisposizione& altra) : CBlocco()
{
    disposizione = true;
    Copia(altra);
}

CDisposizione::~CDisposizione()
{
    Svuota();
}

// Three places own entities: the members, the path and the contained block. The parameters keep
// their values.
void CDisposizione::Svuota()
{
    SvuotaEnti();
    percorso.EliminaEnti();
    bloccoContenuto.SvuotaEnti();
}

void CDisposizione::Copia(const CDisposizione& altra)
{
    // Without this test, copying onto itself would delete the source in Svuota before it is read.
    if (&altra == this) return;
    Svuota();
    // The base copies the block's part only. A parameter added to this class needs its own line
    // below, or clones lose it.
    CBlocco::Copia(altra);
    percorso.Copia(altra.percorso);
    puntoScelta = altra.puntoScelta;
    offset = altra.offset;
    accorciaFine = altra.accorciaFine;
    accorciaInizio = altra.accorciaInizio;
    angoloIniziale = altra.angoloIniziale;
    bloccoContenuto.Copia(altra.bloccoContenuto);
    lato = altra.lato;
    direzione = altra.direzione;
    orientamentoFisso = altra.orientamentoFisso;
    salvaFine = altra.salvaFine;
    salvaInizio = altra.salvaInizio;
    modo = altra.modo;
    conteggio = altra.conteggio;
    sovrapposizione = altra.sovrapposizione;
    passo = altra.passo;
}

// The clone belongs to the caller; null when the object cannot be allocated.
CEnte* CDisposizione::Clona()
{
    CDisposizione* nuova = new (std::nothrow) CDisposizione;
    if (!nuova) return nullptr;
    nuova->Copia(*this);
    return nuova;
}

// The base moves the copies, then the parameters follow, so that path, side and contained block
// still match them. The result is that of the base alone.
bool CDisposizione::Trasforma(Trasformazione t)
{
    const bool fatto = CBlocco::Trasforma(t);
    TrasformaParametri(t);
    return fatto;
}

// Changes what the arrangement was built from, not its copies. It calls itself for
// sub-arrangements instead of Trasforma, which would move their copies a second time.
void CDisposizione::TrasformaParametri(const Trasformazione& t)
{
    percorso.Trasforma(t);
    TrasformaXY(t, &puntoScelta.x, &puntoScelta.y);
    // A mirror turns the path round: the copies keep their side of it, which for a closed path
    // follows its running direction and for an open one is the sign of the side itself.
    if ((t.specchioX < 0) != (t.specchioY < 0)) {
        // Reached when exactly one axis is mirrored. Two mirrors together equal a half turn, which
        // keeps the running direction, so nothing changes sign then.
        if (percorso.Chiuso)
            direzione = -direzione;
        else
            lato = -lato;
    }
    // The contained block keeps its place (copies are put by its insertion point); it takes the
    // turn only when the copies keep its orientation, and the mirror and scale always.
    if (bloccoContenuto.enti.GetSize() > 0) {
        const CPuntoXYZ p = bloccoContenuto.Inserimento();
        Trasformazione forma;
        InizializzaTrasformazione(&forma);
        // Pivot and destination are the same point, so the block changes shape about its insertion
        // point: one placed at (100, 50) is still at (100, 50) afterwards.
        ImpostaPernoTrasformazione(&forma, p.x, p.y);
        ImpostaDestinazioneTrasformazione(&forma, p.x, p.y);
        if (orientamentoFisso) ImpostaAngoloTrasformazione(&forma, t.angolo);
        ImpostaScalaTrasformazione(&forma, t.scalaX, t.scalaY);
        ImpostaSpecchioTrasformazione(&forma, static_cast<short>(t.specchioX), static_cast<short>(t.specchioY));
        bloccoContenuto.TrasformaBlocco(forma, false);
    }
    // The block's transform moves the sub-arrangements' copies only.
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CDisposizione* sotto = ComeDisposizione(enti[i])) sotto->TrasformaParametri(t);
}

void CDisposizione::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    ScriviRecordGruppo(file, livello, segnoRaggio, -1);
}

void CDisposizione::ScriviRecordGruppo(CScrittoreTesto* file, int livello, int segnoRaggio, int gruppo)
{
    if (!file) return;
    const CPuntoXYZ p = Inserimento();
    ScriviIntestazioneAttributi(file, -1);
    ScriviPrefisso(file, gruppo);
    // Six numbers follow the name. The library time makes a seventh, and the reader tells from
    // that count whether a quoted library path follows.
    file->Scrivi("40,%s,%i,%.15g,%.15g,%.15g,%.15g,%.15g", nome.GetString(), livello, p.x, p.y, Angolo(), ScalaX(),
                 ScalaY());
    // The time in full, as the block record writes it.
    if (!fileLibreria.IsEmpty())
        file->Scrivi(",%lld,\"%s\"", static_cast<long long>(tempoLibreria.GetTime()), fileLibreria.GetString());
    file->Scrivi("\n");
    // Thirteen values after the code. The values for the end stand before those for the start.
    file->Scrivi("41,%.15g,%i,%.15g,%.15g,%i,%.15g,%i,%i,%i,%i,%.15g,%.15g,%i\n", angoloIniziale,
                 orientamentoFisso ? 1 : 0, accorciaFine, accorciaInizio, lato, offset, salvaFine ? 1 : 0,
                 salvaInizio ? 1 : 0, modo, conteggio, sovrapposizione, passo, direzione);
    bloccoContenuto.ScriviIntestazioneAttributi(file, GRUPPO_CONTENUTO);
    bloccoContenuto.ScriviRecordGruppo(file, livello, segnoRaggio, GRUPPO_CONTENUTO);
    bloccoContenuto.ScriviAttributi(file, GRUPPO_CONTENUTO);
    file->Scrivi("43,%.15g,%.15g,%i\n", puntoScelta.x, puntoScelta.y, static_cast<int>(percorso.GetSize()));
    for (INT_PTR i = 0; i < percorso.GetSize(); ++i) {
        CEnte* e = percorso[i];
        if (!e) continue;
        // Path entities take 44 whatever group the arrangement itself is written in.
        file->Scrivi("%i,", GRUPPO_PERCORSO);
        ScriviSenzaAttributi(file, e, livello, segnoRaggio);
    }
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (!e) continue;
        if (CBlocco* b = dynamic_cast<CBlocco*>(e)) {
            // A block puts the prefix on its own lines, so it is passed the group; for other
            // members the prefix is written here.
            b->ScriviRecordGruppo(file, livello, segnoRaggio, gruppo);
            continue;
        }
        ScriviPrefisso(file, gruppo);
        e->ScriviRecord(file, livello, segnoRaggio);
    }
    ScriviPrefisso(file, gruppo);
    // Closes the member list. The type follows only when positive, that is a user type, as in
    // 45,Row,3,"Series".
    file->Scrivi("45,%s", nome.IsEmpty() ? TraduciTesto("Disposizione").GetString() : nome.GetString());
    if (tipoBlocco > 0) file->Scrivi(",%d,\"%s\"", tipoBlocco, nomeTipo.GetString());
    file->Scrivi("\n");
    ScriviAttributi(file, -1);
}

// A path of exactly one entity is written as a hatch. With none or several, the sub-arrangements
// are asked instead, and true is returned whatever they answer.
bool CDisposizione::ScriviCLF(CScrittoreTesto* file)
{
    if (!file) return false;
    if (percorso.GetSize() != 1) {
        for (INT_PTR i = 0; i < enti.GetSize(); ++i)
            if (CDisposizione* sotto = ComeDisposizione(enti[i])) sotto->ScriviCLF(file);
        return true;
    }
    CEnte* via = percorso[0];
    const char* testa = nullptr;
    // A null path entity takes the default branch too, and the refusal comes before a line is
    // written.
    switch (via ? via->Tipo() : 0) {
    case ENTE_SEGMENTO: testa = "22,HATCH_LINE"; break;
    case ENTE_ARCO: testa = "22,HATCH_ARC"; break;
    case ENTE_CERCHIO: testa = "22,HATCH_CIRCLE"; break;
    default: return false;
    }
    file->Scrivi("%s,%i,%i,%i,%.15g,%.15g,%.15g,%i,%i,%i,%.15g,%i,%i,%.15g,%.15g\n", testa,
                 static_cast<int>(enti.GetSize()), tipoBlocco, orientamentoFisso ? 1 : 0, angoloIniziale,
                 accorciaInizio, accorciaFine, salvaInizio ? 1 : 0, salvaFine ? 1 : 0, lato, offset, modo, conteggio,
                 passo, sovrapposizione);
    via->ScriviRecord(file, 0, 0);
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CBlocco* b = dynamic_cast<CBlocco*>(enti[i])) b->ScriviPunzonatura(file, false, nullptr);
    file->Scrivi("23,HATCH_END\n");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Record 40.

namespace {

// Reads a whole number followed by a comma and moves p past it. From "42,7,..." the first call
// gives 42 and the second 7. On failure p and codice stay as they were, since the work is done on
// a copy of the pointer.
bool LeggiCodiceVirgola(const char*& p, int& codice)
{
    double v = 0;
    const char* q = p;
    if (LeggiCampiRecord(q, &v, 1, &q) != 1 || *q != ',' || v != std::floor(v)) return false;
    codice = InteroCampo(v);
    p = q + 1;
    return true;
}

// The next line of the record: false at the end of the file or for a line longer than any
// record (its rest is dropped).
bool LeggiRigaRecord(ContestoRecord& c, char* linea)
{
    if (!c.file || !c.file->LeggiRiga(linea, LUNGHEZZA_RIGA)) return false;
    ++c.contatore;
    c.documento.AvanzaLettura(c.file);
    const size_t n = std::strlen(linea);
    // A full buffer without a line end means that the line goes on. The length is tested first, so
    // the index n - 1 is valid.
    if (n + 1 >= LUNGHEZZA_RIGA && linea[n - 1] != '\n') {
        char resto[LUNGHEZZA_RIGA];
        // Reads on to the line end, so the next read starts on a new line; the pieces dropped do
        // not raise the line counter.
        while (c.file->LeggiRiga(resto, sizeof resto)) {
            const size_t m = std::strlen(resto);
            if (m > 0 && resto[m - 1] == '\n') break;
        }
        return false;
    }
    // Line ends cut, as the dispatcher cuts them.
    size_t m = n;
    while (m > 0 && (linea[m - 1] == '\n' || linea[m - 1] == '\r')) linea[--m] = 0;
    return true;
}

const char* SaltaSpazi(const char* p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Lets each failure be a single return: the entity read so far is deleted with what it owns, the
// flag is set and null goes back. A null entity is allowed.
CEnte* Errore(ContestoRecord& c, CEnte* daEliminare)
{
    delete daEliminare;
    c.errore = true;
    return nullptr;
}

// One record read as a member (never added): the entity, or none with errore telling why.
CEnte* LeggiMembro(ContestoRecord& c, int codice, const char* resto, bool prefissato, bool& errore)
{
    errore = false;
    // Null without an error is a valid answer, a record that yields no entity; callers decide
    // whether they accept it.
    CEnte* e = c.documento.LeggiRecordDisegno(c.file, codice, resto, c.contatore, errore, false, false, prefissato);
    if (errore) {
        delete e;
        return nullptr;
    }
    return e;
}

// The type written after the name on line 45: ",%d,\"%s\"" at its end.
void LeggiTipo45(const CString& riga, CDisposizione& d)
{
    // Works back from the end because the name may hold commas itself. In Row A, north,3,"Series"
    // the last quotes give Series, the comma before them ends the 3, and the comma before that
    // starts it. A line that does not fit leaves the type unchanged.
    const int n = riga.GetLength();
    if (n < 2 || riga[n - 1] != '"') return;
    const int aperta = riga.Left(n - 1).ReverseFind('"');
    if (aperta < 1 || riga[aperta - 1] != ',') return;
    const int primaTipo = riga.Left(aperta - 1).ReverseFind(',');
    if (primaTipo < 0) return;
    double t = 0;
    const char* fine = nullptr;
    if (LeggiCampiRecord(riga.GetString() + primaTipo + 1, &t, 1, &fine) != 1 || *fine != ',' || t <= 0) return;
    d.tipoBlocco = InteroCampo(t);
    d.nomeTipo = riga.Mid(aperta + 1, n - aperta - 2);
}

CEnte* LeggiDisposizione(ContestoRecord& c)
{
    if (!c.file) return Errore(c, nullptr);
    const CString riga = c.riga;
    const int virgola = riga.Find(',');
    if (virgola < 0) return Errore(c, nullptr);
    double v[7] = {};
    // Counting the numbers tells the two forms apart: six without a library file, seven with its
    // time.
    const int campi = LeggiCampiRecord(riga.GetString() + virgola + 1, v, 7);
    if (campi != 6 && campi != 7) return Errore(c, nullptr);

    CDisposizione* d = new (std::nothrow) CDisposizione;
    if (!d) return Errore(c, nullptr);
    d->nome = riga.Left(virgola);
    const int livello = InteroCampo(v[0]);
    d->numeroLivello = livello;
    d->ImpostaInserimento(v[1], v[2]);
    d->ImpostaAngolo(v[3]);
    d->ImpostaScala(v[4], v[5]);
    if (campi == 7) {
        const int n = riga.GetLength();
        const int chiusa = riga.ReverseFind('"');
        const int aperta = chiusa > 0 ? riga.Left(chiusa).ReverseFind('"') : -1;
        // With a time, the line must end in a quoted path; the text between the last two quotes is
        // taken.
        if (aperta < 0 || chiusa != n - 1) return Errore(c, d);
        // Converting a floating value outside the range of the integer type is undefined, so it is
        // clamped to what 64 bits can hold.
        d->tempoLibreria = CTime(static_cast<std::time_t>(std::clamp(v[6], -9.2e18, 9.2e18)));
        d->fileLibreria = riga.Mid(aperta + 1, chiusa - aperta - 1);
    }

    // 41: the parameters.
    char linea[LUNGHEZZA_RIGA];
    if (!LeggiRigaRecord(c, linea)) return Errore(c, d);
    double p[14] = {};
    const char* fine = nullptr;
    // The code and its thirteen values must be there, with nothing but blanks after them.
    if (LeggiCampiRecord(linea, p, 14, &fine) != 14 || p[0] != 41 || *SaltaSpazi(fine) != 0) return Errore(c, d);
    d->angoloIniziale = p[1];
    d->orientamentoFisso = p[2] == 1;
    d->accorciaFine = p[3];
    d->accorciaInizio = p[4];
    // The side is kept to -1, 0 or 1, so a stored 5 becomes 1.
    d->lato = std::clamp(InteroCampo(p[5]), -1, 1);
    d->offset = p[6];
    d->salvaFine = p[7] == 1;
    d->salvaInizio = p[8] == 1;
    d->modo = InteroCampo(p[9]);
    d->conteggio = InteroCampo(p[10]);
    d->sovrapposizione = p[11];
    d->passo = p[12];
    // The direction is only a sign: zero and positive values become 1.
    d->direzione = InteroCampo(p[13]) < 0 ? -1 : 1;

    // 42: the contained block, every line of its group prefixed.
    if (!LeggiRigaRecord(c, linea)) return Errore(c, d);
    const char* q = linea;
    int gruppo = 0, codice = 0;
    // Takes the group and then the record code off the line, leaving q at the fields that
    // LeggiMembro needs.
    if (!LeggiCodiceVirgola(q, gruppo) || gruppo != GRUPPO_CONTENUTO || !LeggiCodiceVirgola(q, codice) ||
        (codice != 7 && codice != 98))
        return Errore(c, d);
    bool errore = false;
    CEnte* letto = LeggiMembro(c, codice, q, true, errore);
    if (errore) return Errore(c, d);
    if (letto) {
        CBlocco* b = dynamic_cast<CBlocco*>(letto);
        if (!b || b->Tipo() != ENTE_BLOCCO) {
            delete letto;
            return Errore(c, d);
        }
        // The contained block is a field, not a pointer, so the block read is copied into it and
        // then deleted.
        d->bloccoContenuto.Copia(*b);
        // Only the arrangement itself is one; a copy that took the flag is a plain block.
        d->bloccoContenuto.disposizione = false;
        delete b;
    }
    // A contained block without members comes back as nothing: the arrangement keeps it empty.

    // 43 and the path.
    if (!LeggiRigaRecord(c, linea)) return Errore(c, d);
    double r[4] = {};
    // The count is checked as whole, not negative and within the limit before it drives the loop.
    if (LeggiCampiRecord(linea, r, 4) != 4 || r[3] < 0 || r[3] > MAX_ENTI_PERCORSO_FILE || r[3] != std::floor(r[3]))
        return Errore(c, d);
    d->puntoScelta = CPuntoXYZ(r[1], r[2], 0);
    const int n = InteroCampo(r[3]);
    for (int i = 0; i < n; ++i) {
        if (!LeggiRigaRecord(c, linea)) return Errore(c, d);
        q = linea;
        if (!LeggiCodiceVirgola(q, gruppo) || gruppo != GRUPPO_PERCORSO || !LeggiCodiceVirgola(q, codice))
            return Errore(c, d);
        CEnte* e = LeggiMembro(c, codice, q, false, errore);
        // Each counted line must give an entity; unlike the members below, an empty result is an
        // error here.
        if (!e) return Errore(c, d);
        // The path owns the entity from here on, so a later failure frees it along with the
        // arrangement.
        d->percorso.Add(e);
    }
    d->percorso.Ricalcola(0.001);

    // The members, up to line 45.
    bool chiuso = false;
    while (LeggiRigaRecord(c, linea)) {
        q = SaltaSpazi(linea);
        if (!*q) continue;
        int prefisso = 0;
        if ((c.prefissato && !LeggiCodiceVirgola(q, prefisso)) || !LeggiCodiceVirgola(q, codice)) return Errore(c, d);
        if (codice == 45) {
            LeggiTipo45(q, *d);
            chiuso = true;
            break;
        }
        CEnte* e = LeggiMembro(c, codice, q, c.prefissato, errore);
        if (errore) return Errore(c, d);
        if (!e) continue;
        // An entity of type 0 has no geometry to keep; it is dropped and reading goes on.
        if (e->Tipo() == 0) {
            delete e;
            continue;
        }
        d->AggiungiEnte(e);
    }
    if (!chiuso) return Errore(c, d);
    // The stored copies as they were written: recomputing them would change the drawing.
    d->Ricalcola();
    if (c.numeroAttributi > 0 &&
        d->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi))
        return Errore(c, d);
    // The layer gets the arrangement only now, so a record that failed earlier leaves the drawing
    // untouched. Without this flag the caller just receives the entity, as when it is read as a
    // member.
    if (c.aggiungi) {
        if (!c.documento.AggiungiEnteAlLivello(d, livello)) return Errore(c, nullptr);
    }
    return d;
}
} // namespace

// Has to run before a drawing with record 40 is read, as it ties that code to the reader above.
void RegistraDisposizioni()
{
    RegistraLettoreRecord(40, LeggiDisposizione);
}
