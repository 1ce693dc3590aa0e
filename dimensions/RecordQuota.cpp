// The dimension's native records, written and read, and its archive form.
#include "dimensions/RecordQuota.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "blocks/CBlocco.h"
#include "dimensions/CQuota.h"
#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "geometry/Testi.h"
#include "platform/core/CArchive.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
const char* const NOMI_GRUPPI[] = {"", "Enti principale", "Enti base", "Enti linea", "Enti freccia", "Enti raccordo"};
constexpr int MASCHERA_FRECCIA = 0xfff;
// Arrow files read while reading an arrow file: a file naming itself, or a chain of them, stops here.
constexpr size_t MAX_FRECCE_ANNIDATE = 4;
constexpr size_t MAX_FRECCE_RICORDATE = 64;
constexpr int MAX_STILE_LINEA = 5;

// ---- Writing ----

// A text between quotes on one record line: quotes doubled, line ends made blanks, so that the
// line reads back whole.
CString TestoRecord(const CString& testo)
{
    CString t = RaddoppiaVirgolette(testo);
    t.Replace('\r', ' ');
    t.Replace('\n', ' ');
    return t;
}

int NumeroGenereRecord(int tipo)
{
    const int n = (tipo & 0xF0) >> 4;
    return n >= 1 && n <= 9 ? n : 0;
}

// The member as the file wants it: the dimension's pen, flags word 0, no attributes. The member
// itself is left as it is; only one that differs is written through a scratch copy.
void ScriviMembro(CEnte* membro, CScrittoreTesto* file, int livello, int flag, COLORREF colore, int stile,
                  int spessore)
{
    const bool semplice = membro->SottoEnti() == nullptr;
    if (semplice && membro->Colore() == colore && membro->Stile() == stile && membro->Spessore() == spessore &&
        membro->NumeroAttributi() == 0) {
        const int vecchio = membro->geometria.flag;
        membro->geometria.flag = 0;
        membro->ScriviRecord(file, livello, flag);
        membro->geometria.flag = vecchio;
        return;
    }
    std::unique_ptr<CEnte> copia(membro->Clona());
    if (!copia) return;
    copia->ImpostaColore(colore);
    copia->ImpostaStile(stile);
    copia->ImpostaSpessore(spessore);
    copia->geometria.flag = 0;
    copia->SvuotaAttributi(false);
    copia->ScriviRecord(file, livello, flag);
}

// ---- Reading ----

enum class Lettura { Letta, FineFile, Errore };

// One line of the dimension's records, whole and without its line end. A line longer than the
// bound is taken off the file and refused.
Lettura LeggiRiga(ContestoRecord& c, CString& riga)
{
    riga.Empty();
    if (!c.file) return Lettura::FineFile;
    char pezzo[512];
    std::string linea;
    bool letta = false;
    while (c.file->LeggiRiga(pezzo, sizeof pezzo)) {
        letta = true;
        const size_t n = std::strlen(pezzo);
        if (linea.size() <= static_cast<size_t>(MAX_RIGA_QUOTA)) linea.append(pezzo, n);
        if (n > 0 && pezzo[n - 1] == '\n') break;
    }
    if (!letta) return Lettura::FineFile;
    ++c.contatore;
    while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r')) linea.pop_back();
    if (linea.size() > static_cast<size_t>(MAX_RIGA_QUOTA)) return Lettura::Errore;
    const char* p = linea.c_str();
    if (c.prefissato) {
        // The group prefix of a line inside a prefixed record.
        char* fine = nullptr;
        std::strtol(p, &fine, 10);
        if (fine == p || *fine != ',') return Lettura::Errore;
        p = fine + 1;
    }
    riga = p;
    return Lettura::Letta;
}

// "%i," at the head of the line, taken off it.
bool TogliCodice(CString& riga, int& codice)
{
    const char* p = riga;
    while (*p == ' ' || *p == '\t') ++p;
    char* fine = nullptr;
    errno = 0;
    const long v = std::strtol(p, &fine, 10);
    if (fine == p || *fine != ',' || errno == ERANGE || v > 2147483647L || v < -2147483647L) return false;
    codice = static_cast<int>(v);
    riga = fine + 1;
    return true;
}

// Style files: font files are looked for by name, and the arrow block is read from its file.
// Blocks read from one file are remembered by the file's time and size, so that a drawing of
// many dimensions reads its arrow file once.
struct FrecciaRicordata
{
    long long secondi = 0;
    long nanosecondi = 0;
    long long dimensione = 0;
    CBlocco* blocco = nullptr;
};

std::map<std::string, FrecciaRicordata>& FrecceRicordate()
{
    // Never destroyed: the blocks may outlive the registries their destructors reach.
    static auto* tabella = new std::map<std::string, FrecciaRicordata>;
    return *tabella;
}

std::vector<std::string>& FrecceInLettura()
{
    thread_local std::vector<std::string> pila;
    return pila;
}

void CaricaFilesStile(CStileQuota& s)
{
    std::vector<std::string>& pila = FrecceInLettura();
    if (pila.size() >= MAX_FRECCE_ANNIDATE) return;
    std::string percorso = static_cast<const char*>(s.fileFreccia);
    if (std::find(pila.begin(), pila.end(), percorso) != pila.end()) return;
    pila.push_back(percorso);
    s.CercaFile();
    pila.pop_back();
    if (s.fileFreccia.IsEmpty()) return;
    percorso = static_cast<const char*>(s.fileFreccia);
    if (std::find(pila.begin(), pila.end(), percorso) != pila.end()) return;

    struct stat stato{};
    const bool esiste = ::stat(percorso.c_str(), &stato) == 0 && S_ISREG(stato.st_mode);
    auto& ricordate = FrecceRicordate();
    if (esiste) {
        auto it = ricordate.find(percorso);
        if (it != ricordate.end() && it->second.secondi == static_cast<long long>(stato.st_mtim.tv_sec) &&
            it->second.nanosecondi == stato.st_mtim.tv_nsec &&
            it->second.dimensione == static_cast<long long>(stato.st_size)) {
            s.bloccoFreccia.Copia(*it->second.blocco);
            return;
        }
    }
    pila.push_back(percorso);
    s.bloccoFreccia.CaricaDaFile(percorso.c_str(), MASCHERA_FRECCIA);
    pila.pop_back();
    if (!esiste) return;
    if (ricordate.size() >= MAX_FRECCE_RICORDATE) {
        for (auto& voce : ricordate) delete voce.second.blocco;
        ricordate.clear();
    }
    FrecciaRicordata& voce = ricordate[percorso];
    delete voce.blocco;
    voce.blocco = new CBlocco;
    voce.blocco->Copia(s.bloccoFreccia);
    voce.secondi = static_cast<long long>(stato.st_mtim.tv_sec);
    voce.nanosecondi = stato.st_mtim.tv_nsec;
    voce.dimensione = static_cast<long long>(stato.st_size);
}

int& ProfonditaQuote()
{
    thread_local int profondita = 0;
    return profondita;
}

struct Annidamento
{
    Annidamento() { ++ProfonditaQuote(); }
    ~Annidamento() { --ProfonditaQuote(); }
    Annidamento(const Annidamento&) = delete;
    Annidamento& operator=(const Annidamento&) = delete;
};

// Announced attribute lines of a record that failed, taken off the file so that they are not
// read as records of their own.
void ScartaAttributi(ContestoRecord& c)
{
    if (c.numeroAttributi == 0 || !c.file) return;
    CEnte scarto;
    scarto.LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato);
}

CEnte* Rifiuta(ContestoRecord& c)
{
    c.errore = true;
    return nullptr;
}
} // namespace

void CQuota::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (!file) return;
    // The flags word is variante here, never a group mark: the header goes without a prefix.
    const bool righe = ScriviIntestazioneAttributi(file, -1);
    const GeometriaEnte& g = geometria;
    file->Scrivi("19,INIZIO QUOTA\n");
    file->Scrivi("20,%i,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%i\n", NumeroGenereRecord(tipo), g.x1, g.y1, g.x2, g.y2,
                 g.xc, g.yc, g.flag);
    file->Scrivi("20,\"%s\",%i,%i,%.15g,%.15g,%.15g,%.15g\n", static_cast<const char*>(TestoRecord(testo)), tipo,
                 static_cast<int>(allineamento), angoloTesto, altezzaTesto, larghezzaTesto, misura);
    const COLORREF penna = CEnte::colore;
    const int stileLinea = CEnte::stile;
    const int spessoreLinea = CEnte::spessore;
    file->Scrivi("20,%i,%i,%i,%i,%i,%i\n", frecceInvertite ? 1 : 0, testoCentrato ? 1 : 0, static_cast<int>(penna),
                 stileLinea, spessoreLinea, livello);
    file->Scrivi("20,%i,%.15g,%.15g,%.15g,%i\n", stile.allineamentoVerticale, stile.altezzaCaratteri,
                 stile.altezzaFreccia, stile.distanzaTesto, stile.raddrizza);
    file->Scrivi("20,\"%s\"\n", static_cast<const char*>(TestoRecord(stile.fileFreccia)));
    file->Scrivi("20,\"%s\"\n", static_cast<const char*>(TestoRecord(stile.fileSimboli)));
    file->Scrivi("20,\"%s\"\n", static_cast<const char*>(TestoRecord(stile.fileFont)));

    // The lists' cursors are where their users left them.
    const int cursoreTesti = testi.Cursore();
    for (int i = 0; testi.Carica(i); ++i) {
        const ValoriTestoQuota& v = testi.corrente;
        file->Scrivi("21,\"%s\",\"%s\",%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g\n",
                     static_cast<const char*>(TestoRecord(testi.automaticoCorrente)),
                     static_cast<const char*>(TestoRecord(testi.visibileCorrente)), v.x, v.y, v.x1, v.y1, v.x2, v.y2,
                     v.larghezza, v.altezza, v.valore);
    }
    if (cursoreTesti < 0 || !testi.Carica(cursoreTesti)) testi.AzzeraCursore();
    const int cursorePunti = punti.Cursore();
    for (int i = 0; punti.Carica(i); ++i) file->Scrivi("22,%.15g,%.15g,%.15g\n", punti.x, punti.y, punti.angolo);
    if (cursorePunti < 0 || !punti.Carica(cursorePunti)) punti.AzzeraCursore();

    // Members by group, the principal first; equal groups keep their order.
    const INT_PTR n = membri.GetSize();
    std::vector<INT_PTR> ordine(static_cast<size_t>(n));
    std::iota(ordine.begin(), ordine.end(), 0);
    std::stable_sort(ordine.begin(), ordine.end(), [this](INT_PTR a, INT_PTR b) {
        return membri[a]->geometria.flag < membri[b]->geometria.flag;
    });
    for (size_t k = 0; k < ordine.size(); ++k) {
        CEnte* m = membri[ordine[k]];
        const int gruppo = m->geometria.flag;
        if ((k == 0 || gruppo != membri[ordine[k - 1]]->geometria.flag) && gruppo >= 1 && gruppo <= 5)
            file->Scrivi("23,%i,%s\n", gruppo, NOMI_GRUPPI[gruppo]);
        ScriviMembro(m, file, livello, segnoRaggio, penna, stileLinea, spessoreLinea);
    }
    file->Scrivi("23,9,Enti Etichetta\n");
    for (INT_PTR i = 0; i < etichetta.GetSize(); ++i)
        ScriviMembro(etichetta[i], file, livello, segnoRaggio, penna, stileLinea, spessoreLinea);
    file->Scrivi("29,FINE QUOTA\n");
    if (righe) ScriviAttributi(file, -1);
}

void CQuota::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.x1 << g.y1 << g.x2 << g.y2 << g.xc << g.yc << static_cast<int>(g.flag);
    } else {
        int variante = 0;
        ar >> g.x1 >> g.y1 >> g.x2 >> g.y2 >> g.xc >> g.yc >> variante;
        g.ImpostaZ(0, 0, 0);
        g.flag = variante;
        Ricalcola();
    }
}

CEnte* LeggiRecordQuota(ContestoRecord& c)
{
    c.errore = false;
    // Dimensions nested in the members of dimensions: the writer makes none, a damaged file could
    // make them deep enough to exhaust the stack.
    if (ProfonditaQuote() >= MAX_ANNIDAMENTO_QUOTE) {
        ScartaAttributi(c);
        return Rifiuta(c);
    }
    Annidamento annidamento;

    CString riga;
    int codice = 0;
    if (c.codice == 19) {
        if (LeggiRiga(c, riga) != Lettura::Letta || !TogliCodice(riga, codice)) return Rifiuta(c);
    } else {
        riga = c.riga;
    }

    auto quota = std::make_unique<CQuota>();
    GeometriaEnte& g = quota->geometria;
    {
        const CampiRecord s(riga, CampiRecord::MASSIMO, "iffffffi");
        if (s.numero < 8) return Rifiuta(c);
        quota->ImpostaPunto1(s.Reale(1), s.Reale(2));
        quota->ImpostaPunto2(s.Reale(3), s.Reale(4));
        quota->ImpostaPosizione(s.Reale(5), s.Reale(6));
        g.flag = s.Intero(7);
    }
    if (LeggiRiga(c, riga) != Lettura::Letta) return Rifiuta(c);
    {
        quota->testo = EstraiTestoTraVirgolette(riga);
        const CampiRecord s(riga, CampiRecord::MASSIMO, "iiiffff");
        if (s.numero < 7) return Rifiuta(c);
        quota->tipo = s.Intero(1);
        quota->allineamento = static_cast<BYTE>(s.Intero(2) & 0xFF);
        quota->angoloTesto = s.Reale(3);
        quota->altezzaTesto = s.Reale(4);
        quota->larghezzaTesto = s.Reale(5);
        quota->misura = s.Reale(6);
    }
    COLORREF colore = 0;
    int livello = 0;
    if (LeggiRiga(c, riga) != Lettura::Letta) return Rifiuta(c);
    {
        const CampiRecord s(riga, CampiRecord::MASSIMO, "iiiiiii");
        // Line styles are 0 to 4, and 5 for three-dimensional elements; others are damage.
        if (s.numero < 7 || s.Intero(4) < 0 || s.Intero(4) > MAX_STILE_LINEA) return Rifiuta(c);
        quota->frecceInvertite = s.Intero(1) == 1;
        quota->testoCentrato = s.Intero(2) == 1;
        colore = static_cast<COLORREF>(s.Intero(3));
        quota->ImpostaStile(s.Intero(4));
        quota->ImpostaSpessore(s.Intero(5));
        livello = s.Intero(6);
    }
    CStileQuota& stile = quota->stile;
    if (LeggiRiga(c, riga) != Lettura::Letta) return Rifiuta(c);
    {
        const CampiRecord s(riga, CampiRecord::MASSIMO, "iifffi");
        if (s.numero < 5) return Rifiuta(c);
        stile.allineamentoVerticale = s.Intero(1);
        stile.altezzaCaratteri = s.Reale(2);
        stile.altezzaFreccia = s.Reale(3);
        stile.distanzaTesto = s.Reale(4);
        stile.raddrizza = s.numero == 5 ? 1 : s.Intero(5);
    }
    CString* files[3] = {&stile.fileFreccia, &stile.fileSimboli, &stile.fileFont};
    for (CString* f : files) {
        if (LeggiRiga(c, riga) != Lettura::Letta) return Rifiuta(c);
        *f = EstraiTestoTraVirgolette(riga);
    }
    CaricaFilesStile(stile);

    int gruppo = MEMBRO_LINEA;
    bool chiusa = false;
    while (true) {
        const Lettura l = LeggiRiga(c, riga);
        if (l == Lettura::FineFile) break;
        if (l == Lettura::Errore || !TogliCodice(riga, codice)) return Rifiuta(c);
        if (codice == 29) {
            chiusa = true;
            break;
        }
        switch (codice) {
        case 21: {
            const CString automatico = EstraiTestoTraVirgolette(riga);
            const CString visibile = EstraiTestoTraVirgolette(riga);
            const CampiRecord s(riga, CampiRecord::MASSIMO, "fffffffff");
            if (s.numero < 9) return Rifiuta(c);
            const double* r = s.valori;
            quota->testi.Aggiungi(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], automatico, visibile);
            break;
        }
        case 22: {
            const CampiRecord s(riga, CampiRecord::MASSIMO, "fff");
            if (s.numero < 3) return Rifiuta(c);
            quota->punti.Aggiungi(s.Reale(0), s.Reale(1), s.Reale(2));
            break;
        }
        case 23: {
            const CampiRecord s(riga, CampiRecord::MASSIMO, "i");
            if (s.numero == 1) gruppo = s.Intero(0);
            break;
        }
        default: {
            c.documento.AvanzaLettura(c.file);
            bool erroreMembro = false;
            CEnte* membro = c.documento.LeggiRecordDisegno(c.file, codice, riga, c.contatore, erroreMembro, false,
                                                           false, c.prefissato);
            if (!membro) break;
            if (gruppo == MEMBRO_ETICHETTA) {
                membro->geometria.flag = 0;
                quota->etichetta.Add(membro);
            } else {
                membro->geometria.flag = gruppo;
                quota->membri.Add(membro);
            }
            break;
        }
        }
    }
    // Members by group, as the writer orders them: whatever the file's order, the principal
    // member comes first.
    {
        const INT_PTR n = quota->membri.GetSize();
        std::vector<CEnte*> ordinati(static_cast<size_t>(n));
        for (INT_PTR i = 0; i < n; ++i) ordinati[static_cast<size_t>(i)] = quota->membri[i];
        std::stable_sort(ordinati.begin(), ordinati.end(),
                         [](const CEnte* a, const CEnte* b) { return a->geometria.flag < b->geometria.flag; });
        for (INT_PTR i = 0; i < n; ++i) quota->membri[i] = ordinati[static_cast<size_t>(i)];
    }
    quota->Ricalcola();

    CQuota* letta = quota.release();
    if (c.aggiungi) {
        // The layer deletes what it refuses.
        if (!c.documento.AggiungiEnteAlLivello(letta, livello)) {
            ScartaAttributi(c);
            return Rifiuta(c);
        }
    } else {
        letta->numeroLivello = livello;
    }
    if (c.numeroAttributi > 0) {
        const int numero = letta->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato);
        if (numero < 0 || static_cast<unsigned>(numero) != c.numeroAttributi) c.errore = true;
    }
    letta->ImpostaColore(colore);
    // A group cut short by the end of the file is kept as read, and reported as damage.
    if (!chiusa) c.errore = true;
    if (c.errore) {
        if (!c.aggiungi) delete letta;
        return nullptr;
    }
    return letta;
}

void RegistraRecordQuote()
{
    RegistraLettoreRecord(19, LeggiRecordQuota);
    RegistraLettoreRecord(20, LeggiRecordQuota);
}
