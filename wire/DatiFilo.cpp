/*
 * Turns machine, pass and machining records into comma-separated lines and back, and holds the
 * loaded ones in one shared set of tables. A line goes through a Leggi function, which takes the
 * quoted name first and then the numbers in fixed order; the matching Riga function must keep that
 * same order. CaricaTabelleFilo fills the tables and picks the current names, the search functions
 * then hand out copies, and ChiudiTabelleFilo stores the names before freeing everything. Saving
 * is separate: closing the tables writes no table file.
 */
#include "wire/DatiFilo.h"

#include <cstring>

#include "geometry/CampiRecord.h"
#include "geometry/Percorsi.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "profiles/CProfilo.h"

namespace {
// A quoted text kept on one line: its line ends become blanks.
CString SuUnaRigaFilo(const CString& testo)
{
    CString r = testo;
    r.Replace('\r', ' ');
    r.Replace('\n', ' ');
    return r;
}

CString RifilaFilo(const CString& testo)
{
    CString r = testo;
    r.Trim(" \t\b\r\n");
    return r;
}

// The text between the first two double quotes; dopo gets the place after the second.
bool NomeTraVirgolette(const char* riga, CString& nome, const char*& dopo)
{
    const char* a = std::strchr(riga, '"');
    // Both failures leave nome and dopo untouched. An empty pair of quotes is still a name, of
    // length zero, and succeeds.
    if (!a) return false;
    const char* b = std::strchr(a + 1, '"');
    if (!b) return false;
    nome = CString(a + 1, static_cast<int>(b - a - 1));
    dopo = b + 1;
    return true;
}

std::unique_ptr<CProfilo> ClonaProfiloFilo(const std::unique_ptr<CProfilo>& p)
{
    return p ? std::unique_ptr<CProfilo>(p->Clona()) : nullptr;
}

// EliminaEnti has to run while the profile still exists, so it comes before reset. A null pointer
// is accepted.
void EliminaProfiloFilo(std::unique_ptr<CProfilo>& p)
{
    if (p) p->EliminaEnti();
    p.reset();
}

void MessaggioScritturaFilo(const char* percorso)
{
    AfxMessageBox(TraduciTesto("Impossibile aprire il file in scrittura!") + "\n\n" + percorso, MB_OK | MB_ICONSTOP);
}

// Gives the next line that is not blank, untrimmed. contatore, when given, counts the skipped
// blank lines too, so it keeps step with the lines of the file.
bool LeggiRigaPienaFilo(CLettoreTesto& file, CString& riga, int* contatore)
{
    while (file.LeggiRiga(riga)) {
        if (contatore) ++*contatore;
        if (!RifilaFilo(riga).IsEmpty()) return true;
    }
    return false;
}

// The table is emptied before the file is opened, so a failed open leaves no old rows. Each row
// starts from a new record, which supplies the values of fields the line lacks. A line refused by
// leggi ends the loading, yet the answer is still true and the rows before it stay.
template <class Record, class Lettore>
bool CaricaTabellaFilo(const char* percorso, std::vector<std::unique_ptr<Record>>& tabella, Lettore leggi)
{
    tabella.clear();
    CLettoreTesto file;
    if (!percorso || !file.Apri(percorso)) return false;
    CString riga;
    while (LeggiRigaPienaFilo(file, riga, nullptr)) {
        auto r = std::make_unique<Record>();
        if (!leggi(riga, *r)) break;
        tabella.push_back(std::move(r));
    }
    return true;
}

// The callbacks drop the result of each write, so Fallito is asked once after the last row. Chiudi
// is reached only if no write failed; if either test fails, Annulla drops the output and the user
// gets the message.
template <class Scrivi>
bool SalvaTabellaFilo(const char* percorso, Scrivi scrivi)
{
    CScrittoreTesto file;
    if (percorso) PreparaCartella(CartellaDiPercorso(percorso));
    if (percorso && file.Apri(percorso)) {
        scrivi(file);
        if (!file.Fallito() && file.Chiudi()) return true;
        file.Annulla();
    }
    MessaggioScritturaFilo(percorso ? percorso : "");
    return false;
}

// The current name: the stored one when the table has it, else the first record's.
template <class Record>
CString NomeCorrenteFilo(const std::vector<std::unique_ptr<Record>>& tabella, const char* chiave)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    const CString memorizzato = profilo ? profilo->GetProfileString("Filo", chiave, "") : CString();
    CString corrente;
    // With rows A and B and B stored, corrente is first A, then B. With C stored nothing matches
    // and A stays. An empty table gives an empty name.
    for (const auto& r : tabella) {
        if (corrente.IsEmpty()) corrente = r->nome;
        if (r->nome == memorizzato) corrente = r->nome;
    }
    return corrente;
}
} // namespace

// The smart pointers alone would free the profiles without calling EliminaEnti; Svuota makes that
// call for each one.
CLavorazioneFilo::~CLavorazioneFilo() { Svuota(); }

void CLavorazioneFilo::Svuota()
{
    numero = 0;
    nome.Empty();
    marcaVai = false;
    EliminaProfiloFilo(contornoXY);
    EliminaProfiloFilo(contornoUV);
    for (auto& p : profili1) EliminaProfiloFilo(p);
    for (auto& p : profili2) EliminaProfiloFilo(p);
    profili1.clear();
    profili2.clear();
    EliminaPassate();
    EliminaPuntiPartenza();
}

// The source must be another object: Svuota runs first and would empty it, which is why operator=
// tests for self-assignment. Fields are copied one by one, so a field added to the class must be
// added here as well.
CLavorazioneFilo& CLavorazioneFilo::Copia(const CLavorazioneFilo& a)
{
    Svuota();
    numero = a.numero;
    nome = a.nome;
    spessore = a.spessore;
    lato = a.lato;
    tipoConicita = a.tipoConicita;
    angoloConicita = a.angoloConicita;
    interoRiserva = a.interoRiserva;
    flagLavoro = a.flagLavoro;
    rinfilaOgniFinitura = a.rinfilaOgniFinitura;
    sovrapposizione = a.sovrapposizione;
    booleanoRiserva = a.booleanoRiserva;
    lunghezzaAttacco = a.lunghezzaAttacco;
    lunghezzaStub = a.lunghezzaStub;
    ritornoAlForo = a.ritornoAlForo;
    valoreIntestazione = a.valoreIntestazione;
    ripetizioni = a.ripetizioni;
    copieX = a.copieX;
    copieY = a.copieY;
    passoX = a.passoX;
    passoY = a.passoY;
    marcaVai = a.marcaVai;
    contornoXY = ClonaProfiloFilo(a.contornoXY);
    contornoUV = ClonaProfiloFilo(a.contornoUV);
    for (const auto& p : a.profili1) profili1.push_back(ClonaProfiloFilo(p));
    for (const auto& p : a.profili2) profili2.push_back(ClonaProfiloFilo(p));
    // Clona is virtual, so a pass of a derived class keeps its type. Passes and start holes are
    // dereferenced without a test and must not be null, while a null profile is copied as null.
    for (const auto& p : a.passate) passate.emplace_back(p->Clona());
    for (const auto& p : a.puntiPartenza) puntiPartenza.push_back(std::make_unique<CPuntoXYZ>(*p));
    return *this;
}

// The readers end a name at the second quote, so A"B would come back as A. The writers blank out
// line ends but leave quotes alone, so a name has to be checked before it is stored. An empty name
// is valid here.
bool NomeFiloValido(const CString& nome)
{
    return nome.Find('"') < 0 && nome.Find('\n') < 0 && nome.Find('\r') < 0;
}

// The options and values are not in numerical order: opzione2, opzione3, valore2, valore3,
// opzione1, valore1. LeggiMacchina assigns them by position, so both must change together.
CString RigaMacchina(const CMacchinaFilo& m)
{
    CString r;
    r.Format("\"%s\",%i,%i,%.15g,%.15g,%i,%.15g,%i,%.15g,%.15g,\"%s\"\n", SuUnaRigaFilo(m.nome).GetString(),
             m.opzione2 ? 1 : 0, m.opzione3 ? 1 : 0, m.valore2, m.valore3, m.opzione1 ? 1 : 0, m.valore1, m.formato,
             m.tolleranzaCorda, m.lunghezzaMinima, SuUnaRigaFilo(m.programma).GetString());
    return r;
}

bool LeggiMacchina(const char* riga, CMacchinaFilo& m)
{
    const char* p = nullptr;
    if (!NomeTraVirgolette(riga, m.nome, p)) return false;
    if (*p == ',') ++p;
    double v[9];
    // Starts at the first field so that the search for the program has a valid place to begin.
    const char* fine = p;
    const int n = LeggiCampiRecord(p, v, 9, &fine, "iiffififf");
    // v is not initialised; the tests on n keep unread elements out of the record as well as
    // preserving its earlier values.
    if (n > 0) m.opzione2 = v[0] != 0;
    if (n > 1) m.opzione3 = v[1] != 0;
    if (n > 2) m.valore2 = v[2];
    if (n > 3) m.valore3 = v[3];
    if (n > 4) m.opzione1 = v[4] != 0;
    if (n > 5) m.valore1 = v[5];
    if (n > 6) m.formato = InteroCampo(v[6]);
    if (n > 7) m.tolleranzaCorda = v[7];
    if (n > 8) m.lunghezzaMinima = v[8];
    // The program: from the next quote to the last one of the line.
    const char* a = std::strchr(fine, '"');
    const char* b = std::strrchr(riga, '"');
    m.programma.Empty();
    // Taking the last quote of the line lets the program text contain quotes itself. If only one
    // quote follows the numbers, a and b are the same place and the program stays empty.
    if (a && b && b > a) m.programma = CString(a + 1, static_cast<int>(b - a - 1));
    return true;
}

// The message goes last and without quotes, so it may contain commas. The pass's numero has no
// place in the line.
CString RigaPassata(const CDatiPassata& p)
{
    CString r;
    r.Format("\"%s\",%i,%.15g,%i,%s\n", SuUnaRigaFilo(p.nome).GetString(), p.impostazione, p.valore, p.tipo,
             SuUnaRigaFilo(p.messaggio).GetString());
    return r;
}

bool LeggiPassata(const char* riga, CDatiPassata& p)
{
    const char* dopo = nullptr;
    if (!NomeTraVirgolette(riga, p.nome, dopo)) return false;
    const char* virgola = std::strchr(dopo, ',');
    // A name alone is a complete record; the other fields keep what p already held.
    if (!virgola) return true;
    double v[3];
    const int n = LeggiCampiRecord(virgola + 1, v, 3, nullptr, "ifi");
    if (n > 0) p.impostazione = InteroCampo(v[0]);
    if (n > 1) p.valore = v[1];
    if (n > 2) p.tipo = InteroCampo(v[2]);
    // The message is all after the fourth comma, commas included.
    const char* c = virgola;
    // For "P1",1,0.25,3,a,b the search starts at the comma after the name and moves three times,
    // reaching the one after 3. The message is then "a,b", with impostazione 1, valore 0.25 and
    // tipo 3.
    for (int k = 1; k < 4 && c; ++k) c = std::strchr(c + 1, ',');
    p.messaggio = c ? RifilaFilo(CString(c + 1)) : CString();
    return true;
}

// The eleventh number is the count of passes, which tells the reader how many of the following
// lines belong to this row. Contours, start holes, flagLavoro, ripetizioni and the copy counts and
// steps are not written, so they do not survive saving and loading.
CString RigaLavorazione(const CLavorazioneFilo& l)
{
    CString r;
    r.Format("\"%s\",%i,%.15g,%.15g,%i,%i,%.15g,%i,%i,%i,%i,%i,%.15g,%.15g,%.15g\n", SuUnaRigaFilo(l.nome).GetString(),
             l.numero, l.lunghezzaAttacco, l.lunghezzaStub, l.booleanoRiserva ? 1 : 0, l.lato, l.sovrapposizione,
             l.interoRiserva, l.tipoConicita, l.rinfilaOgniFinitura, l.ritornoAlForo,
             static_cast<int>(l.passate.size()), l.angoloConicita, l.spessore, l.valoreIntestazione);
    return r;
}

bool LeggiIntestazioneLavorazione(const char* riga, CLavorazioneFilo& l, int& numeroPassate)
{
    // Set before any return, so a row cut short before the count is read as having no passes.
    numeroPassate = 0;
    const char* dopo = nullptr;
    if (!NomeTraVirgolette(riga, l.nome, dopo)) return false;
    const char* virgola = std::strchr(dopo, ',');
    if (!virgola) return true;
    double v[14];
    const int n = LeggiCampiRecord(virgola + 1, v, 14, nullptr, "iffiifiiiiifff");
    if (n > 0) l.numero = InteroCampo(v[0]);
    if (n > 1) l.lunghezzaAttacco = v[1];
    if (n > 2) l.lunghezzaStub = v[2];
    if (n > 3) l.booleanoRiserva = v[3] != 0;
    if (n > 4) l.lato = InteroCampo(v[4]);
    if (n > 5) l.sovrapposizione = v[5];
    if (n > 6) l.interoRiserva = InteroCampo(v[6]);
    if (n > 7) l.tipoConicita = InteroCampo(v[7]);
    if (n > 8) l.rinfilaOgniFinitura = InteroCampo(v[8]);
    if (n > 9) l.ritornoAlForo = InteroCampo(v[9]);
    if (n > 10) numeroPassate = InteroCampo(v[10]);
    if (n > 11) l.angoloConicita = v[11];
    if (n > 12) l.spessore = v[12];
    if (n > 13) l.valoreIntestazione = v[13];
    return true;
}

// The count in the row is an upper limit: with 3 announced and two pass lines followed by a line
// without quotes, two passes are kept and that line is read again by the next reader. A count of
// zero or less reads none.
std::unique_ptr<CLavorazioneFilo> LeggiRigaLavorazione(CLettoreTesto& file, int* contatore)
{
    CString riga;
    if (!LeggiRigaPienaFilo(file, riga, contatore)) return nullptr;
    auto l = std::make_unique<CLavorazioneFilo>();
    int n = 0;
    if (!LeggiIntestazioneLavorazione(riga, *l, n)) return nullptr;
    for (int i = 0; i < n; ++i) {
        // A line that is no pass is left for whoever reads next.
        std::FILE* f = file.File();
        const long inizio = f ? std::ftell(f) : -1;
        // Blank lines are not skipped here: one among the passes has no quoted name, so it ends
        // them.
        if (!file.LeggiRiga(riga)) break;
        auto p = std::make_unique<CDatiPassata>();
        // A machining row also begins with a quoted name and would be accepted as a pass, so only
        // the count keeps the next row from being swallowed.
        if (!LeggiPassata(riga, *p)) {
            if (inizio >= 0) std::fseek(f, inizio, SEEK_SET);
            break;
        }
        // Counted only once accepted, so a line that was put back is not counted twice.
        if (contatore) ++*contatore;
        l->passate.push_back(std::move(p));
    }
    return l;
}

bool ScriviRigaLavorazione(CScrittoreTesto& file, const CLavorazioneFilo& l)
{
    bool ok = file.ScriviTesto(RigaLavorazione(l));
    // The write stands to the left of &&, so the remaining passes are still attempted after a
    // failure, and ok remembers it.
    for (const auto& p : l.passate) ok = file.ScriviTesto(RigaPassata(*p)) && ok;
    return ok;
}

// One instance for the whole program, built at the first call. Loading, saving and searching all
// work on it.
TabelleFilo& Tabelle()
{
    static TabelleFilo tabelle;
    return tabelle;
}

bool CaricaMacchineFilo(const char* percorso)
{
    TabelleFilo& t = Tabelle();
    const bool letto = CaricaTabellaFilo(percorso, t.macchine,
                                         [](const CString& riga, CMacchinaFilo& m) { return LeggiMacchina(riga, m); });
    // Chosen after loading, because the stored name counts only if a row has it. If the file did
    // not open, the table is empty and so is the name.
    t.macchinaCorrente = NomeCorrenteFilo(t.macchine, "Macchina");
    return letto;
}

bool CaricaTecnologieFilo(const char* percorso)
{
    return CaricaTabellaFilo(percorso, Tabelle().tecnologie,
                             [](const CString& riga, CDatiPassata& p) { return LeggiPassata(riga, p); });
}

// Has its own loop because a machining spans several lines, while CaricaTabellaFilo makes one
// record from each line.
bool CaricaLavorazioniFilo(const char* percorso)
{
    TabelleFilo& t = Tabelle();
    t.lavorazioni.clear();
    CLettoreTesto file;
    const bool letto = percorso && file.Apri(percorso);
    if (letto)
        while (auto l = LeggiRigaLavorazione(file)) t.lavorazioni.push_back(std::move(l));
    t.lavorazioneCorrente = NomeCorrenteFilo(t.lavorazioni, "Lavorazione");
    return letto;
}

bool SalvaMacchineFilo(const char* percorso)
{
    return SalvaTabellaFilo(percorso, [](CScrittoreTesto& f) {
        for (const auto& m : Tabelle().macchine) f.ScriviTesto(RigaMacchina(*m));
    });
}

bool SalvaTecnologieFilo(const char* percorso)
{
    return SalvaTabellaFilo(percorso, [](CScrittoreTesto& f) {
        for (const auto& p : Tabelle().tecnologie) f.ScriviTesto(RigaPassata(*p));
    });
}

// Each row is followed at once by its passes, the order LeggiRigaLavorazione depends on.
bool SalvaLavorazioniFilo(const char* percorso)
{
    return SalvaTabellaFilo(percorso, [](CScrittoreTesto& f) {
        for (const auto& l : Tabelle().lavorazioni) ScriviRigaLavorazione(f, *l);
    });
}

CString PercorsoTabellaFilo(const char* nome, bool scrittura) { return PercorsoFileDBTornex(nome, scrittura); }

void CaricaTabelleFilo()
{
    CaricaMacchineFilo(PercorsoTabellaFilo("VishelM.dat"));
    CaricaTecnologieFilo(PercorsoTabellaFilo("VishelP.dat"));
    CaricaLavorazioniFilo(PercorsoTabellaFilo("VishelL.dat"));
    // Set whatever the three loads answered, since a missing file counts as an empty table.
    Tabelle().caricate = true;
}

void ChiudiTabelleFilo()
{
    TabelleFilo& t = Tabelle();
    // Without this test, closing before any loading would overwrite the stored names with empty
    // ones. A second call also stops here.
    if (!t.caricate) return;
    if (CProfiloApplicazione* profilo = ProfiloApplicazione()) {
        profilo->WriteProfileString("Filo", "Macchina", t.macchinaCorrente);
        profilo->WriteProfileString("Filo", "Lavorazione", t.lavorazioneCorrente);
    }
    t.macchine.clear();
    t.tecnologie.clear();
    t.lavorazioni.clear();
    t.caricate = false;
}

// Searches by the name passed in and does not consult macchinaCorrente. The first match wins, and
// destinazione is unchanged when there is none.
bool CopiaMacchinaCorrente(const CString& nome, CMacchinaFilo& destinazione)
{
    for (const auto& m : Tabelle().macchine)
        if (m->nome == nome) {
            destinazione.Copia(*m);
            return true;
        }
    return false;
}

// Both values must match exactly, and the first such row is taken, so the order of the table
// decides which machining is the default.
bool ScegliLavorazionePredefinita(int tipoConicita, int lato, CLavorazioneFilo& destinazione)
{
    for (const auto& l : Tabelle().lavorazioni)
        if (l->tipoConicita == tipoConicita && l->lato == lato) {
            destinazione.Copia(*l);
            return true;
        }
    return false;
}

// destinazione receives a deep copy, so changing it does not affect the table. It must not be the
// table's own row, because Copia empties its target first.
bool TrovaLavorazionePerNome(const CString& nome, CLavorazioneFilo& destinazione)
{
    for (const auto& l : Tabelle().lavorazioni)
        if (l->nome == nome) {
            destinazione.Copia(*l);
            return true;
        }
    return false;
}
