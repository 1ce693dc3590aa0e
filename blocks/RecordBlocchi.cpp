// The native records of blocks (7 with 70, 71, 8; 15; 50), their readers, and the other outputs
// of a block: punching lines of cutting programs and the DFF export.
#include "blocks/RecordBlocchi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/CordeEllisse.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "entities/CCerchio.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/Percorsi.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ComponentiEsterni.h"
#include "integration/Traduzione.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/RecordTaglio.h"

namespace {
constexpr int LUNGHEZZA_RIGA = 512;
constexpr double GRADI_PER_RADIANTE = 57.29577951308232;
constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;
constexpr double VICINO_ORIGINE = 0.0002;
const char SUFFISSO_PROFILO[] = "{++P}";

// ---------------------------------------------------------------------------------------------
// Fields of a record line.

// "%i," at p; p moves past the comma.
bool LeggiCodiceVirgola(const char*& p, int& codice)
{
    double v = 0;
    const char* q = p;
    if (LeggiCampiRecord(q, &v, 1, &q) != 1 || *q != ',') return false;
    codice = InteroCampo(v);
    p = q + 1;
    return true;
}

// The k-th comma met walking left from just before posizione; -1 when there are fewer.
int VirgolaASinistra(const CString& s, int posizione, int k)
{
    for (int i = std::min(posizione, s.GetLength()) - 1; i >= 0; --i)
        if (s[i] == ',' && --k == 0) return i;
    return -1;
}

// A line cut at the buffer's size: its rest is read and dropped; true when there was one.
bool ScartaRestoRiga(CLettoreTesto& file, const char* riga)
{
    const size_t n = std::strlen(riga);
    if (n + 1 < LUNGHEZZA_RIGA || riga[n - 1] == '\n') return false;
    char resto[LUNGHEZZA_RIGA];
    while (file.LeggiRiga(resto, sizeof resto)) {
        const size_t m = std::strlen(resto);
        if (m > 0 && resto[m - 1] == '\n') break;
    }
    return true;
}

COLORREF ColoreDaValore(int valore)
{
    // A value outside the table counts as its first entry.
    if (valore < 1 || valore > 16) valore = 1;
    return TabellaColori16[16 - valore];
}

// ---------------------------------------------------------------------------------------------
// The definitions of the block-definition layer, looked up by name while a file is read. A
// drawing may place a million references: each lookup must not walk the layer.

struct IndiceDefinizioni
{
    const CVantrelDoc* documento = nullptr;
    const CLivello* livello = nullptr;
    const CLettoreTesto* file = nullptr;
    const CEnte* primo = nullptr;
    const CEnte* ultimo = nullptr;
    int contatore = 0;
    INT_PTR contati = 0;
    std::unordered_map<std::string, INT_PTR> perNome;
    std::unordered_map<std::string, INT_PTR> pezziPerNome;

    void Azzera(const CVantrelDoc* d, const CLivello* l, const CLettoreTesto* f)
    {
        documento = d;
        livello = l;
        file = f;
        primo = ultimo = nullptr;
        contatore = 0;
        contati = 0;
        perNome.clear();
        pezziPerNome.clear();
    }
};

IndiceDefinizioni& Indice()
{
    static IndiceDefinizioni indice;
    return indice;
}

std::string Minuscolo(const CString& s)
{
    CString m = s;
    m.MakeLower();
    return std::string(m.GetString(), static_cast<size_t>(m.GetLength()));
}

CLivello* LivelloDefinizioni(CVantrelDoc& doc) { return doc.TrovaLivello(LIVELLO_BLOCCHI); }

bool Corrisponde(CEnte* e, const CString& nome, bool pezzo)
{
    CBlocco* b = dynamic_cast<CBlocco*>(e);
    if (!b) return false;
    if (pezzo) return b->tipoBlocco == BLOCCO_PEZZO && b->nome.CompareNoCase(nome) == 0;
    return b->nome == nome;
}

CBlocco* CercaLineare(CLivello& l, const CString& nome, bool pezzo)
{
    for (INT_PTR i = 0; i < l.enti.GetSize(); ++i)
        if (Corrisponde(l.enti[i], nome, pezzo)) return static_cast<CBlocco*>(l.enti[i]);
    return nullptr;
}

// The first block of the block-definition layer whose name equals nome exactly, or, with
// pezzo, the first of type -1 whose name equals it ignoring case.
CBlocco* CercaDefinizione(CVantrelDoc& doc, const CLettoreTesto* file, int contatore, const CString& nome, bool pezzo)
{
    CLivello* l = LivelloDefinizioni(doc);
    if (!l) return nullptr;
    IndiceDefinizioni& x = Indice();
    const INT_PTR n = l->enti.GetSize();
    // A new read, another document or a layer that lost entities starts the index again.
    if (x.documento != &doc || x.livello != l || x.file != file || contatore < x.contatore || n < x.contati ||
        (x.contati > 0 && (l->enti[0] != x.primo || l->enti[x.contati - 1] != x.ultimo)))
        x.Azzera(&doc, l, file);
    x.contatore = contatore;
    for (INT_PTR i = x.contati; i < n; ++i) {
        CBlocco* b = dynamic_cast<CBlocco*>(l->enti[i]);
        if (!b) continue;
        x.perNome.emplace(std::string(b->nome.GetString(), static_cast<size_t>(b->nome.GetLength())), i);
        if (b->tipoBlocco == BLOCCO_PEZZO) x.pezziPerNome.emplace(Minuscolo(b->nome), i);
    }
    x.contati = n;
    if (n > 0) x.primo = l->enti[0], x.ultimo = l->enti[n - 1];
    const auto& mappa = pezzo ? x.pezziPerNome : x.perNome;
    const auto it = mappa.find(pezzo ? Minuscolo(nome) : std::string(nome.GetString(), static_cast<size_t>(nome.GetLength())));
    if (it != mappa.end() && it->second < n && Corrisponde(l->enti[it->second], nome, pezzo))
        return static_cast<CBlocco*>(l->enti[it->second]);
    // A name changed behind the index: the layer itself answers.
    if (it != mappa.end()) return CercaLineare(*l, nome, pezzo);
    return nullptr;
}

// Nesting of block groups being read: a file cannot make the reader recurse without end.
int& ProfonditaLettura()
{
    static int profondita = 0;
    return profondita;
}

struct GuardiaProfondita
{
    GuardiaProfondita() { ++ProfonditaLettura(); }
    ~GuardiaProfondita() { --ProfonditaLettura(); }
    bool Troppo() const { return ProfonditaLettura() > MAX_ANNIDAMENTO_FILE; }
};

// Adds the composite entity as the reader's rule says, or only sets its layer number. false
// when the add failed (the entity is then gone).
bool AggiungiComposto(ContestoRecord& c, CEnte* ente, int livello)
{
    if (!c.aggiungi) {
        ente->numeroLivello = livello;
        return true;
    }
    return c.documento.AggiungiEnteAlLivello(ente, livello);
}

// ---------------------------------------------------------------------------------------------
// Record 7: the block group.

CEnte* Errore(ContestoRecord& c, CEnte* daEliminare)
{
    delete daEliminare;
    c.errore = true;
    return nullptr;
}

CEnte* LeggiBlocco(ContestoRecord& c)
{
    GuardiaProfondita guardia;
    if (guardia.Troppo() || !c.file) return Errore(c, nullptr);
    const CString riga = c.riga;
    const int lunghezza = riga.GetLength();

    // The name may hold commas: its end is found counting the fields from the right.
    int fineNome = -1, apertura = -1;
    const bool conFile = lunghezza >= 2 && riga[lunghezza - 1] == '"';
    if (conFile) {
        apertura = riga.Left(lunghezza - 1).ReverseFind('"');
        if (apertura >= 0) fineNome = VirgolaASinistra(riga, apertura, 8);
    } else {
        fineNome = VirgolaASinistra(riga, lunghezza, 6);
        // The older form: layer, x, y and angle only.
        if (fineNome < 0) fineNome = VirgolaASinistra(riga, lunghezza, 4);
    }
    double v[7] = {};
    const int campi = fineNome < 0 ? 0 : LeggiCampiRecord(riga.GetString() + fineNome + 1, v, 7);
    // A bad header spoils the block, but its group is still read to its end line below.
    bool guasto = !(conFile ? campi == 7 : campi == 6 || campi == 4);

    CBlocco* blocco = new (std::nothrow) CBlocco;
    if (!blocco) return Errore(c, nullptr);
    const int livello = InteroCampo(v[0]);
    if (!guasto) {
        CString nome = riga.Left(fineNome);
        if (nome.Find(SUFFISSO_PROFILO) >= 0) {
            nome.Replace(SUFFISSO_PROFILO, "");
            nome.TrimRight();
            blocco->modoProfilo = true;
        }
        blocco->nome = nome;
        blocco->numeroLivello = livello;
        blocco->ImpostaInserimento(v[1], v[2]);
        blocco->ImpostaAngolo(v[3]);
        if (campi >= 6) blocco->ImpostaScala(v[4], v[5]);
        if (campi == 7) {
            blocco->tempoLibreria = CTime(static_cast<std::time_t>(std::clamp(v[6], -9.2e18, 9.2e18)));
            CString file = riga.Mid(apertura + 1, lunghezza - apertura - 2);
            file.TrimRight();
            blocco->fileLibreria = file;
        }
    }

    // The group: 70, 71, members, up to the 8 line. A damaged 70 line spoils the block, but its
    // group is still read to its end, so that its members do not land on the layer one by one. A
    // damaged member is dropped alone: the block keeps the others and the reader asks about the
    // first one dropped (a value out of range in one member used to lose the whole block).
    bool chiuso = false, scartato = false;
    CString rigaFine;
    char linea[LUNGHEZZA_RIGA];
    const auto scarta = [&](const char* citato, int contatore) {
        if (!scartato) SegnalaRecordScartato(c.documento, citato, contatore);
        scartato = true;
    };
    while (c.file->LeggiRiga(linea, sizeof linea)) {
        ++c.contatore;
        c.documento.AvanzaLettura(c.file);
        if (ScartaRestoRiga(*c.file, linea)) {
            scarta(linea, c.contatore);
            continue;
        }
        const char* p = linea;
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
        if (!*p) continue;
        int prefisso = 0, codice = 0;
        if ((c.prefissato && !LeggiCodiceVirgola(p, prefisso)) || !LeggiCodiceVirgola(p, codice)) {
            scarta(linea, c.contatore);
            continue;
        }
        if (codice == 8) {
            rigaFine = p;
            chiuso = true;
            break;
        }
        if (codice == 70) {
            double f[10] = {};
            const int n = LeggiCampiRecord(p, f, 10);
            if (n < 5) {
                guasto = true;
                continue;
            }
            CProfilo& pr = blocco->enti;
            pr.Profondita = InteroCampo(f[0]);
            pr.Verso = InteroCampo(f[1]);
            pr.Chiuso = InteroCampo(f[2]) != 0;
            pr.Area = f[3];
            pr.Perimetro = f[4];
            if (n > 5) pr.Ausiliari[0] = f[5];
            if (n > 6) pr.NumeroProfilo = InteroCampo(f[6]);
            if (n > 7) blocco->geometria.raggio = f[7];
            if (n > 8) pr.AngoloIngombroMinimo = f[8];
            continue;
        }
        if (codice == 71) {
            double t = 0;
            if (LeggiCampiRecord(p, &t, 1) == 1) blocco->tipoBlocco = InteroCampo(t);
            continue;
        }
        bool errore = false;
        const int lineaMembro = c.contatore;
        CEnte* membro = c.documento.LeggiRecordDisegno(c.file, codice, p, c.contatore, errore, false, false, false);
        if (errore) {
            delete membro;
            scarta(linea, lineaMembro);
            continue;
        }
        if (guasto) {
            delete membro;
            continue;
        }
        if (!membro) continue;
        if (membro->Tipo() == 0) {
            delete membro;
            continue;
        }
        if (CBlocco* b = dynamic_cast<CBlocco*>(membro); b && b->tipoBlocco == BLOCCO_RIFERIMENTO)
            b->tipoBlocco = BLOCCO_SEMPLICE;
        blocco->AggiungiEnte(membro);
    }
    // A group cut before its end line is as damaged as one with a bad line.
    if (!chiuso) guasto = true;
    if (guasto) return Errore(c, blocco);

    TogliFineRiga(rigaFine);
    const int fine = rigaFine.GetLength();
    if (fine >= 2 && rigaFine[fine - 1] == '"') {
        const int aperta = rigaFine.Left(fine - 1).ReverseFind('"');
        const int virgola = aperta > 0 && rigaFine[aperta - 1] == ',' ? aperta - 1 : -1;
        const int primaTipo = virgola > 0 ? VirgolaASinistra(rigaFine, virgola, 1) : -1;
        double t = 0;
        if (primaTipo >= 0 && LeggiCampiRecord(rigaFine.GetString() + primaTipo + 1, &t, 1) == 1) {
            blocco->tipoBlocco = InteroCampo(t);
            CString tipo = rigaFine.Mid(aperta + 1, fine - aperta - 2);
            tipo.Trim();
            blocco->nomeTipo = tipo;
        }
    }
    if (c.numeroAttributi > 0 &&
        blocco->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi))
        return Errore(c, blocco);

    // The block table: a definition with a quantity points to itself, a piece elsewhere to its
    // definition.
    int quantita = 0;
    if (livello == LIVELLO_BLOCCHI) {
        if (blocco->tipoBlocco == BLOCCO_SEMPLICE && blocco->LeggiAttributoIntero(ATTRIBUTO_QUANTITA, quantita) >= 0)
            blocco->tipoBlocco = quantita == 0 ? BLOCCO_PEZZO : BLOCCO_PEZZO_QUANTITA;
        if (blocco->tipoBlocco == BLOCCO_PEZZO)
            blocco->ImpostaAttributoIntero(ATTRIBUTO_QUANTITA, 0, TraduciTesto("Quantit{a}"));
    } else if (blocco->tipoBlocco == BLOCCO_PEZZO) {
        blocco->proprietario = CercaDefinizione(c.documento, c.file, c.contatore, blocco->nome, true);
    }

    int valore = -1;
    if (blocco->LeggiAttributoIntero(ATTRIBUTO_COLORE_DA_BLOCCO, valore) >= 0 && valore != -1)
        blocco->ImpostaColoreDaBlocco(ColoreDaValore(valore));
    valore = -1;
    if (blocco->LeggiAttributoIntero(ATTRIBUTO_INDICE_COLORE, valore) >= 0 && valore != -1)
        blocco->ImpostaColoreDaBlocco(COLORE_INVARIATO);

    if (blocco->enti.GetSize() == 0) {
        delete blocco;
        return nullptr;
    }
    CString testo;
    const CPuntoXYZ inserimento = blocco->Inserimento();
    if (blocco->LeggiAttributoStringa(ATTRIBUTO_CENTRA_INSERIMENTO, testo) >= 0 &&
        std::fabs(inserimento.x) < VICINO_ORIGINE && std::fabs(inserimento.y) < VICINO_ORIGINE) {
        CQuadrotto q;
        for (INT_PTR i = 0; i < blocco->enti.GetSize(); ++i)
            if (CEnte* e = blocco->enti[i]) q.Unisci(e->ingombro);
        blocco->ImpostaInserimento(q.CentroX(), q.CentroY());
    }
    blocco->Ricalcola();
    blocco->CalcolaIngombroInserito();
    if (blocco->tipoBlocco == BLOCCO_PEZZO_QUANTITA) blocco->proprietario = blocco;
    if (!AggiungiComposto(c, blocco, livello)) return Errore(c, nullptr);
    return blocco;
}

// ---------------------------------------------------------------------------------------------
// Record 50: a placed copy of a definition of the block table.

// From the right: layer, thickness, style, colour, mirror y, mirror x, scale y, scale x, angle,
// y, x; what remains is the code, which may hold commas. false when a field is missing or is
// not a number.
bool DividiRiferimento(CString riga, CString& codice, double* v)
{
    for (int k = 10; k >= 0; --k) {
        const int virgola = riga.ReverseFind(',');
        if (virgola < 0) return false;
        const char* dopo = riga.GetString() + virgola + 1;
        if (LeggiCampiRecord(dopo, &v[k], 1, &dopo) != 1) return false;
        while (*dopo == ' ' || *dopo == '\t') ++dopo;
        if (*dopo) return false;
        riga = riga.Left(virgola);
    }
    codice = riga;
    return true;
}

CEnte* LeggiRiferimento(ContestoRecord& c)
{
    CLivello* definizioni = LivelloDefinizioni(c.documento);
    if (!definizioni) return Errore(c, nullptr);
    // The instance name is the quoted text at the end; it may hold quotes and commas itself, so
    // its opening quote is the first one before which the line parses as a reference.
    const CString& riga = c.riga;
    const int n = riga.GetLength();
    double v[11] = {};
    CString codice, nomeInserimento;
    bool letto = false;
    if (n >= 2 && riga[n - 1] == '"') {
        for (int q = 1; q < n - 1 && !letto; ++q) {
            if (riga[q] != '"' || riga[q - 1] != ',') continue;
            letto = DividiRiferimento(riga.Left(q - 1), codice, v);
            if (letto) nomeInserimento = riga.Mid(q + 1, n - q - 2);
        }
    } else {
        letto = DividiRiferimento(riga, codice, v);
    }
    if (!letto) return Errore(c, nullptr);
    CBlocco* definizione = CercaDefinizione(c.documento, c.file, c.contatore, codice, false);
    if (!definizione) {
        if (c.documento.avvisaErroriLettura) {
            CString testo;
            testo.Format("%s : %s\n\n%s", TraduciTesto("Blocco").GetString(), codice.GetString(),
                         TraduciTesto("ATTENZIONE! Non esiste nessun blocco con questo codice nel file originale").GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONQUESTION);
        }
        return Errore(c, nullptr);
    }
    CBlocco* copia = dynamic_cast<CBlocco*>(definizione->Clona());
    if (!copia) return Errore(c, nullptr);
    double sx = v[3], sy = v[4];
    int mx = InteroCampo(v[5]) != 0 ? -1 : 1, my = InteroCampo(v[6]) != 0 ? -1 : 1;
    if (sx < 0) sx = -sx, mx = -mx;
    if (sy < 0) sy = -sy, my = -my;
    const double angolo = v[2] * RADIANTI_PER_GRADO;
    const CPuntoXYZ origine = definizione->Inserimento();
    // Mirrored and scaled about the definition's insertion point, then turned about it and moved
    // onto the recorded point, so that the copy lands where the record says.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, origine.x, origine.y);
    ImpostaDestinazioneTrasformazione(&t, origine.x, origine.y);
    ImpostaScalaTrasformazione(&t, sx, sy);
    ImpostaSpecchioTrasformazione(&t, static_cast<short>(mx), static_cast<short>(my));
    copia->Trasforma(t);
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, origine.x, origine.y);
    ImpostaDestinazioneTrasformazione(&t, v[0], v[1]);
    ImpostaAngoloTrasformazione(&t, angolo);
    copia->Trasforma(t);
    // The record's placement is kept as written, so that writing it again gives the same line.
    copia->ImpostaInserimento(v[0], v[1]);
    copia->ImpostaAngolo(angolo);
    copia->ImpostaScala(mx * sx, my * sy);
    copia->nome = nomeInserimento.IsEmpty() ? codice : nomeInserimento;
    copia->codice = codice;
    copia->annidato = false;
    copia->scriviComeRiferimento = true;
    copia->proprietario = nullptr;
    copia->Ricalcola();
    const int livello = InteroCampo(v[10]);
    if (!AggiungiComposto(c, copia, livello)) return Errore(c, nullptr);
    if (c.numeroAttributi > 0 &&
        copia->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi)) {
        if (!c.aggiungi) delete copia;
        return Errore(c, nullptr);
    }
    copia->ImpostaColoreDaBlocco(ColoreDaValore(InteroCampo(v[7])));
    // The style as held, unlike the simple entities' style + 1.
    copia->ImpostaStile(InteroCampo(v[8]));
    copia->ImpostaSpessore(InteroCampo(v[9]));
    copia->tipoBlocco = BLOCCO_RIFERIMENTO;
    return copia;
}

// ---------------------------------------------------------------------------------------------
// Record 15: an ellipse, kept as a block of its pieces.

CEnte* LeggiEllisse(ContestoRecord& c)
{
    double v[11] = {};
    const char* dopo = nullptr;
    if (LeggiCampiRecord(c.riga, v, 11, &dopo) != 11 || *dopo) return Errore(c, nullptr);
    const CPuntoXYZ centro(v[0], v[1], 0);
    CArrayEnti pezzi;
    const bool fatta = CostruisciEllisse(centro, v[2], v[3], v[4] * RADIANTI_PER_GRADO, v[5] * RADIANTI_PER_GRADO,
                                         v[6] * RADIANTI_PER_GRADO, pezzi);
    // The attribute lines belong to the record whatever becomes of it.
    CEnte scarto;
    if (c.numeroAttributi > 0 &&
        scarto.LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato) != static_cast<int>(c.numeroAttributi)) {
        EliminaTuttiEnti(pezzi);
        return Errore(c, nullptr);
    }
    if (!fatta) {
        EliminaTuttiEnti(pezzi);
        return Errore(c, nullptr);
    }
    const COLORREF colore = ColoreDaValore(InteroCampo(v[7]));
    const int stile = InteroCampo(v[8]), spessore = InteroCampo(v[9]), livello = InteroCampo(v[10]);
    if (LeggiProfiloIntero("", "EspBlocchiDWGDXF", 0) != 0 && c.aggiungi) {
        for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
            CEnte* e = pezzi[i];
            pezzi[i] = nullptr;
            if (!c.documento.AggiungiEnteAlNumero(e, livello, true)) {
                EliminaTuttiEnti(pezzi);
                return Errore(c, nullptr);
            }
            e->CopiaTabellaAttributi(&scarto, false);
            e->ImpostaColore(colore);
            e->ImpostaStile(stile);
            e->ImpostaSpessore(spessore);
        }
        return nullptr;
    }
    CBlocco* ellisse = new (std::nothrow) CBlocco(TraduciTesto("Ellisse"), v[0], v[1]);
    if (!ellisse) {
        EliminaTuttiEnti(pezzi);
        return Errore(c, nullptr);
    }
    for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) ellisse->AggiungiEnte(pezzi[i]);
    pezzi.RemoveAll();
    ellisse->CopiaTabellaAttributi(&scarto, false);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X, v[2]);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ASSE_Y, v[3]);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_ROTAZIONE, v[4]);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_INIZIO, v[5]);
    ellisse->ImpostaAttributoReale(ATTRIBUTO_ELLISSE_FINE, v[6]);
    ellisse->Ricalcola();
    if (!AggiungiComposto(c, ellisse, livello)) return Errore(c, nullptr);
    ellisse->ImpostaColore(colore);
    ellisse->ImpostaStile(stile);
    ellisse->ImpostaSpessore(spessore);
    return ellisse;
}

// ---------------------------------------------------------------------------------------------
// Writing.

void ScriviPrefisso(CScrittoreTesto* file, int gruppo)
{
    if (gruppo >= 0) file->Scrivi("%i,", gruppo);
}

// The mirror flag of a scale factor: 1 when its sign, with a dead band, is 0 or negative.
int FlagSpecchio(double scala) { return scala > 1e-8 ? 0 : 1; }

} // namespace

void RegistraRecordBlocchi()
{
    RegistraLettoreRecord(7, LeggiBlocco);
    RegistraLettoreRecord(15, LeggiEllisse);
    RegistraLettoreRecord(50, LeggiRiferimento);
}

void CBlocco::ScriviRecordGruppo(CScrittoreTesto* file, int livello, int segnoRaggio, int gruppo)
{
    if (!file) return;
    const CPuntoXYZ p = Inserimento();
    const int coloreFile = CodiceColore16(colore);
    ScriviPrefisso(file, gruppo);
    if (BloccoEllisse()) {
        double a[5] = {};
        for (int i = 0; i < 5; ++i) LeggiAttributoReale(ATTRIBUTO_ELLISSE_ASSE_X - i, a[i]);
        file->Scrivi("15,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%i,%i,%i,%i\n", p.x, p.y, a[0], a[1], a[2], a[3],
                     a[4], coloreFile, static_cast<int>(stile), static_cast<int>(spessore),
                     static_cast<int>(numeroLivello));
        return;
    }
    if (gruppo < 0) ScriviIntestazioneAttributi(file, -1);
    const bool riferimento =
        !codice.IsEmpty() && (annidato || scriviComeRiferimento || livello != LIVELLO_BLOCCHI);
    if (riferimento) {
        file->Scrivi("50,%s,%.15g,%.15g,%.15g,%.15g,%.15g,%d,%d,%d,%d,%d,%d,\"%s\"\n", codice.GetString(), p.x, p.y,
                     Angolo() * GRADI_PER_RADIANTE, std::fabs(ScalaX()), std::fabs(ScalaY()), FlagSpecchio(ScalaX()),
                     FlagSpecchio(ScalaY()), coloreFile, static_cast<int>(stile), static_cast<int>(spessore),
                     static_cast<int>(numeroLivello), nome.GetString());
    } else {
        file->Scrivi("7,%s%s,%i,%.15g,%.15g,%.15g,%.15g,%.15g", nome.GetString(), modoProfilo ? " {++P}" : "",
                     static_cast<int>(numeroLivello), p.x, p.y, Angolo(), ScalaX(), ScalaY());
        // The time in full: a 32-bit field would wrap in 2038.
        if (!fileLibreria.IsEmpty())
            file->Scrivi(",%lld,\"%s\"", static_cast<long long>(tempoLibreria.GetTime()), fileLibreria.GetString());
        file->Scrivi("\n");
        CPuntoXYZ inizio(0, 0, 0), fine(0, 0, 0);
        if (!enti.PuntoIniziale(inizio)) inizio = CPuntoXYZ(0, 0, 0);
        if (!enti.PuntoFinale(fine)) fine = CPuntoXYZ(0, 0, 0);
        ScriviPrefisso(file, gruppo);
        file->Scrivi("70,%i,%i,%i,%.15g,%.15g,%.15g,%i,%.15g,%.15g,%i,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,"
                     "%.15g,%.15g\n",
                     enti.Profondita, enti.Verso, enti.Chiuso ? 1 : 0, enti.Area, enti.Perimetro, enti.Ausiliari[0],
                     enti.NumeroProfilo, geometria.raggio, enti.AngoloIngombroMinimo,
                     static_cast<int>(enti.GetSize()), ingombro.Larghezza(), ingombro.Altezza(), inizio.x, inizio.y,
                     fine.x, fine.y, ingombro.xmin, ingombro.ymin, ingombro.xmax, ingombro.ymax);
        if (tipoBlocco != 0) {
            ScriviPrefisso(file, gruppo);
            file->Scrivi("71,%d,\"%s\"\n", tipoBlocco, nomeTipo.GetString());
        }
        CEnte salvati;
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CEnte* e = enti[i];
            if (!e) continue;
            if (gruppo < 0) {
                e->ScriviRecord(file, numeroLivello, segnoRaggio);
                continue;
            }
            // A prefixed member writes no attribute lines; its table is only set aside meanwhile.
            ScriviPrefisso(file, gruppo);
            const bool conAttributi = e->NumeroAttributi() > 0;
            if (conAttributi) {
                salvati.CopiaTabellaAttributi(e, false);
                e->SvuotaAttributi(false);
            }
            e->ScriviRecord(file, numeroLivello, segnoRaggio);
            if (conAttributi) e->CopiaTabellaAttributi(&salvati, false);
        }
        ScriviPrefisso(file, gruppo);
        file->Scrivi("8,%s", nome.GetString());
        if (tipoBlocco != 0) file->Scrivi(",%d,\"%s\"", tipoBlocco, nomeTipo.GetString());
        file->Scrivi("\n");
    }
    if (gruppo < 0) ScriviAttributi(file, -1);
}

bool CBlocco::ScriviPunzonatura(CScrittoreTesto* file, bool soloMarcatura, const char* richiesta)
{
    if (!file) return false;
    // Marking blocks are punched only when markings are asked for, and only they are then.
    if (soloMarcatura != (tipoBlocco == BLOCCO_MARCATURA)) return false;
    // The attributes in table order, up to the first free slot.
    int numero = 0;
    while (numero < static_cast<int>(NumeroAttributi()) && Slot(numero) && Slot(numero)->id != 0) ++numero;
    const CPuntoXYZ p = Inserimento();
    // The tool turns with the block's own x axis, which a mirror across the vertical turns round.
    const double gradi = DirezioneAsseX() * GRADI_PER_RADIANTE;
    if (tipoBlocco == BLOCCO_MARCATURA) {
        file->Scrivi("1,GOTO RAP,%.15g,%.15g\n", p.x, p.y);
        if (richiesta && *richiesta) file->Scrivi("105,DRAW\n");
        file->Scrivi("106,MACRO,%s,%i,%i", CampoCLF(nome).GetString(), Arrotonda(gradi), numero);
    } else {
        file->Scrivi("21,PUNCH,%i,%.15g,%.15g,%.15g,%i", tipoBlocco, p.x, p.y, gradi, numero);
    }
    for (int i = 0; i < numero; ++i) {
        const SlotAttributo* s = Slot(i);
        if (!soloMarcatura) file->Scrivi(",%i", s->id);
        switch (s->tipo) {
        case ATTRIBUTO_INTERO: file->Scrivi(",%i", s->intero); break;
        case ATTRIBUTO_REALE: file->Scrivi(",%f", s->reale); break;
        case ATTRIBUTO_TESTO: file->Scrivi(",\"%s\"", CampoCitatoCLF(s->testo).GetString()); break;
        default: break;
        }
    }
    file->Scrivi("\n");
    return true;
}

int CBlocco::EsportaDff(const char* percorso)
{
    CVantrelDoc temporaneo(false, false, false, false, false, false);
    temporaneo.annulla.Suspend();
    CLivello* livello = new (std::nothrow) CLivello(1, "", 0xFFFFFF, 1, 0, 0x8B);
    if (!livello) return 0;
    temporaneo.livelli.Add(livello);
    temporaneo.livelloCorrente = livello;
    int numero = 0;
    auto nomeProfilo = [&numero] {
        CString n;
        n.Format("Prof%i", ++numero);
        return n;
    };
    // The block's own lines and arcs make the first profile; each nested block one more.
    CBlocco* propri = new (std::nothrow) CBlocco(nomeProfilo(), 0, 0);
    if (!propri) return 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        const int tipo = e ? e->Tipo() : 0;
        if (tipo != ENTE_SEGMENTO && tipo != ENTE_ARCO && tipo != ENTE_CERCHIO) continue;
        if (CEnte* copia = e->Clona()) propri->AggiungiEnte(copia);
    }
    propri->modoProfilo = true;
    propri->Ricalcola();
    temporaneo.AggiungiEnteAlLivello(propri, 1);
    CArrayBlocchi annidati;
    RaccogliBlocchiAnnidati(annidati);
    for (INT_PTR i = 0; i < annidati.GetSize(); ++i) {
        CBlocco* copia = dynamic_cast<CBlocco*>(annidati[i]->Clona());
        if (!copia) continue;
        for (INT_PTR j = copia->enti.GetSize() - 1; j >= 0; --j) {
            if (!dynamic_cast<CBlocco*>(copia->enti[j])) continue;
            delete copia->enti[j];
            copia->enti.RemoveAt(j);
        }
        copia->nome = nomeProfilo();
        copia->modoProfilo = true;
        copia->codice.Empty();
        if (copia->enti.GetSize() > 0 && copia->enti[0] && copia->enti[0]->Tipo() == ENTE_CERCHIO) {
            // A circle alone makes no path: four arcs do.
            CEnte* cerchio = copia->enti[0];
            CArrayEnti archi;
            if (cerchio->DividiInParti(archi, 4, 0)) {
                for (INT_PTR j = 1; j < copia->enti.GetSize(); ++j) delete copia->enti[j];
                copia->enti.RemoveAll();
                delete cerchio;
                for (INT_PTR j = 0; j < archi.GetSize(); ++j) copia->AggiungiEnte(archi[j]);
            }
        }
        copia->Ricalcola();
        temporaneo.AggiungiEnteAlLivello(copia, 1);
    }
    const CString file = CreaFileTemporaneo("QDX", "qdx");
    int esito = 0;
    if (temporaneo.ScriviDisegno(file, 0, false) && g_pComponentiEsterni)
        esito = g_pComponentiEsterni->EsportaDff(file, percorso) ? 1 : 0;
    std::remove(file);
    return esito;
}

namespace {
// The members that are not blocks, at any depth, cloned into the layer: a piece is rebuilt from
// its lines, whatever groups they were in.
void CopiaMembriEsplosi(CBlocco& blocco, CLivello& livello, bool senzaCampiture)
{
    for (INT_PTR i = 0; i < blocco.enti.GetSize(); ++i) {
        CEnte* e = blocco.enti[i];
        if (!e) continue;
        const int tipo = e->Tipo();
        if (tipo == ENTE_TESTO || tipo == ENTE_TESTODWG) continue;
        if (tipo == ENTE_CAMPITURA && senzaCampiture) continue;
        if (CBlocco* b = dynamic_cast<CBlocco*>(e)) {
            CopiaMembriEsplosi(*b, livello, senzaCampiture);
            continue;
        }
        CEnte* copia = e->Clona();
        if (!copia) continue;
        copia->proprietario = nullptr;
        copia->marca = 0;
        livello.Aggiungi(copia, true);
    }
}

CString TestoDi(CEnte* e)
{
    CString t;
    if (CTesto* testo = dynamic_cast<CTesto*>(e)) t = testo->testo;
    return t;
}
} // namespace

bool CBlocco::RicostruisciPezzo(double distanzaOffset, const char* nuovoNome, const char* nuovoNomeTipo, bool cercaChiusi,
                                bool makeUp, double tolleranzaMakeUp, double offsetMinimo, bool avvisa,
                                int opzioneOffset)
{
    const CString nomeTipoPezzi = nuovoNomeTipo ? CString(nuovoNomeTipo) : nomeTipo;
    // The pieces are built from copies: the block keeps its members until they are all there.
    CVantrelDoc temporaneo(false, false, false, false, false, false);
    temporaneo.annulla.Suspend();
    CLivello* livello = new (std::nothrow) CLivello(1, "", 0xFFFFFF, 1, 0, LIVELLO_STANDARD);
    if (!livello) return false;
    temporaneo.livelli.Add(livello);
    temporaneo.livelloCorrente = livello;
    CopiaMembriEsplosi(*this, *livello, nomeTipoPezzi == TraduciTesto("Pezzo"));

    CArrayProfili profili;
    const double tolleranza = TOLLERANZA_BLOCCO;
    // The finder's profiles hold clones of their own, the chains the drawing's entities.
    const bool membriPropri = cercaChiusi && CVantrelDoc::trovaProfiliChiusi;
    if (membriPropri) {
        // The regions' outlines (the contours, depth 0, islands included); the pieces repeat them.
        CArrayProfili trovati;
        CVantrelDoc::trovaProfiliChiusi(&temporaneo, 0x540, trovati, tolleranza, 0);
        for (INT_PTR i = 0; i < trovati.GetSize(); ++i) {
            if (trovati[i]->Profondita == 0) {
                trovati[i]->Contenitore = nullptr;
                profili.Add(trovati[i]);
                continue;
            }
            trovati[i]->EliminaEnti();
            delete trovati[i];
        }
    } else {
        temporaneo.OrdinaProfili(profili, false, livello, &tolleranza, false);
    }
    AnnidaProfili(profili);
    auto liberaProfili = [&profili, membriPropri] {
        for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
            if (membriPropri) profili[i]->EliminaEnti();
            delete profili[i];
        }
        profili.RemoveAll();
    };
    if (profili.GetSize() == 0) {
        if (avvisa) AfxMessageBox(TraduciTesto("Nessun profilo"), MB_OK | MB_ICONSTOP);
        return false;
    }

    std::unordered_map<const CProfilo*, INT_PTR> indice;
    std::vector<CBlocco*> pezzi(static_cast<size_t>(profili.GetSize()), nullptr);
    bool tutti = true;
    for (INT_PTR i = 0; i < profili.GetSize() && tutti; ++i) {
        CProfilo* p = profili[i];
        indice.emplace(p, i);
        CBlocco* nuovo = new (std::nothrow) CBlocco;
        if (!nuovo) {
            tutti = false;
            break;
        }
        CProfilo* spostato = nullptr;
        if (p->Chiuso && std::fabs(distanzaOffset) > offsetMinimo) {
            // Holes go the other way, so that every piece grows or shrinks alike.
            const double d = p->Profondita % 2 ? -distanzaOffset : distanzaOffset;
            spostato = p->Offset(d, opzioneOffset, true, false, false);
            if (spostato) {
                spostato->Ricalcola(0.001);
                spostato->Profondita = p->Profondita;
            }
        }
        if (spostato) {
            for (INT_PTR j = 0; j < spostato->GetSize(); ++j) nuovo->AggiungiEnte(spostato->GetAt(j));
            nuovo->enti.CopiaCampi(*spostato);
            spostato->RemoveAll();
            delete spostato;
        } else {
            for (INT_PTR j = 0; j < p->GetSize(); ++j)
                if (CEnte* copia = p->GetAt(j)->Clona()) nuovo->AggiungiEnte(copia);
            nuovo->enti.CopiaCampi(*p);
        }
        nuovo->enti.Contenitore = nullptr;
        if (nuovoNome) nuovo->nome = nuovoNome;
        if (nuovoNomeTipo) nuovo->nomeTipo = nuovoNomeTipo;
        if (makeUp) nuovo->enti.MakeUp(false, true, false, tolleranzaMakeUp, true, 2e-6, false);
        nuovo->modoProfilo = true;
        nuovo->enti.NumeroProfilo = enti.NumeroProfilo;
        nuovo->Ricalcola();
        nuovo->ImpostaInserimento(nuovo->ingombro.CentroX(), nuovo->ingombro.CentroY());
        nuovo->Ricalcola();
        pezzi[static_cast<size_t>(i)] = nuovo;
    }
    if (!tutti) {
        for (CBlocco* b : pezzi) delete b;
        liberaProfili();
        return false;
    }

    // Every profile gave its piece: the block's members give way to them.
    CArrayEnti testi;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        CEnte* e = enti[i];
        if (e && (e->Tipo() == ENTE_TESTO || e->Tipo() == ENTE_TESTODWG))
            testi.Add(e);
        else
            delete e;
    }
    enti.RemoveAll();
    ingombro.Azzera();
    ingombroEnti.Azzera();
    modoProfilo = false;
    if (nuovoNome) nome = nuovoNome;
    if (nuovoNomeTipo) nomeTipo = nuovoNomeTipo;
    for (INT_PTR i = 0; i < profili.GetSize(); ++i) {
        CBlocco* b = pezzi[static_cast<size_t>(i)];
        // An outermost profile is its own container.
        const CProfilo* c = profili[i]->Contenitore;
        const auto contenitore = c && c != profili[i] ? indice.find(c) : indice.end();
        if (contenitore != indice.end())
            pezzi[static_cast<size_t>(contenitore->second)]->AggiungiEnte(b);
        else
            AggiungiEnte(b);
    }
    // A text inside a piece names it.
    for (INT_PTR t = 0; t < testi.GetSize(); ++t) {
        CEnte* testo = testi[t];
        const CPuntoXYZ centro(testo->ingombro.CentroX(), testo->ingombro.CentroY(), 0);
        for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
            CBlocco* b = dynamic_cast<CBlocco*>(enti[i]);
            if (!b || !b->enti.Chiuso || !b->enti.ContienePunto(centro)) continue;
            if (!b->codice.IsEmpty()) b->codice += ",";
            b->codice += TestoDi(testo);
        }
        delete testo;
    }
    liberaProfili();
    Ricalcola();
    CProfilo* membri = &enti;
    if (enti.GetSize() > 0)
        if (CBlocco* primo = dynamic_cast<CBlocco*>(enti[0])) membri = &primo->enti;
    membri->Ricalcola(0.001);
    membri->Ingombro = ingombro;
    return true;
}
