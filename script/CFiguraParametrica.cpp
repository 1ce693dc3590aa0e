// The script language: the label pass, the statements, symbols, formulas, jumps and the values file.
#include "script/CFiguraParametrica.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <string>
#include <system_error>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/MessaggiDocumento.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/ValutaEspressione.h"
#include "integration/ServiziSistema.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// A script larger than this is no figure: refused like an unreadable one.
constexpr long long MASSIMO_FILE_FIGURA = 16LL * 1024 * 1024;
// How often a run looks at ESC and at pending window events.
constexpr long long PASSO_ESC_FIGURA = 256;

// Number of runs in progress, shared by all figures: Esegui refuses to start while it is not zero,
// so a script cannot start another.
int g_esecuzioniFigura = 0;

locale_t LocaleCFigura()
{
    // Created once and kept for the whole process. The "C" locale fixes the decimal point whatever
    // language the user has set.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Positions count from 0; a position beyond the end is empty.
CString ColonneFigura(const CString& testo, int da, int a)
{
    if (da >= testo.GetLength()) return CString();
    // Both ends are inclusive: 6 to 15 takes ten characters, or fewer when the line is shorter.
    return testo.Mid(da, a - da + 1);
}

CString TroncaRigaFigura(const CString& riga)
{
    return riga.GetLength() > 80 ? riga.Left(80) + "..." : riga;
}

// Counts a run down on whichever return leaves Esegui. Copying is forbidden because a copy would
// count the same run down twice.
class GuardiaEsecuzioneFigura
{
public:
    GuardiaEsecuzioneFigura() { ++g_esecuzioniFigura; }
    ~GuardiaEsecuzioneFigura() { --g_esecuzioniFigura; }
    GuardiaEsecuzioneFigura(const GuardiaEsecuzioneFigura&) = delete;
    GuardiaEsecuzioneFigura& operator=(const GuardiaEsecuzioneFigura&) = delete;
};

} // namespace

// The format must take exactly one double. uselocale changes the calling thread alone and is put
// back at once; text beyond 399 characters is cut.
CString FormattaFigura(double valore, const char* formato)
{
    char buffer[400];
    const locale_t prima = uselocale(LocaleCFigura());
    std::snprintf(buffer, sizeof buffer, formato, valore);
    uselocale(prima);
    return CString(buffer);
}

// Reading stops at the first character that is no part of a number: "12.5 MM" gives 12.5, "3,5"
// gives 3, and text without a number gives 0. Callers that accept a decimal comma must replace it
// first.
double LeggiNumeroFigura(const char* testo)
{
    return testo ? strtod_l(testo, nullptr, LocaleCFigura()) : 0.0;
}

COLORREF ColoreStandardFigura(int indice)
{
    static constexpr COLORREF colori[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return indice >= 0 && indice < 16 ? colori[indice] : colori[0];
}

// Answers the path of an existing drawing file, or an empty string for a name that is refused, not
// found or of another type.
CString DisegnoDaScript(const CString& cartellaScript, const CString& nome)
{
    namespace fs = std::filesystem;
    CString n = nome;
    n.Trim();
    // Backslashes become slashes, so that the path library splits folders from the file name.
    n.Replace('\\', '/');
    if (n.IsEmpty() || n.Find('@') >= 0 || n.Find('<') >= 0) return CString();
    fs::path p(static_cast<const char*>(n));
    if (p.is_relative()) p = fs::path(static_cast<const char*>(cartellaScript)) / p;
    std::error_code ec;
    // Scripts are upper case throughout: the file is looked for without regard to case.
    if (!fs::is_regular_file(p, ec)) {
        const fs::path cartella = p.parent_path();
        const std::string cercato = p.filename().string();
        fs::path trovato;
        // Only the file name is compared without case; the folders must exist as written. The
        // error code overloads turn an unreadable folder into "not found" instead of an exception.
        for (fs::directory_iterator it(cartella.empty() ? fs::path(".") : cartella, ec), fine; !ec && it != fine;
             it.increment(ec)) {
            const std::string candidato = it->path().filename().string();
            if (candidato.size() == cercato.size() &&
                CString(candidato.c_str()).CompareNoCase(cercato.c_str()) == 0) {
                trovato = it->path();
                break;
            }
        }
        if (trovato.empty() || !fs::is_regular_file(trovato, ec)) return CString();
        p = trovato;
    }
    // Taken from the file actually found, whose spelling may differ from the script's.
    CString estensione(p.extension().string().c_str());
    estensione.MakeUpper();
    if (estensione != ".QDX" && estensione != ".DXF" && estensione != ".DWG") return CString();
    return CString(p.string().c_str());
}

CFiguraParametrica::CFiguraParametrica() : m_disegno(std::make_unique<CVantrelDoc>())
{
    // The figure's own drawing starts empty: no layers, no axes, nothing the user's drawing would
    // take over with the figure. No model drawing, no undo.
    m_disegno->disegnoModello = false;
    m_disegno->annulla.Suspend();
}

CFiguraParametrica::~CFiguraParametrica()
{
    LiberaMemoria();
    m_disegno->DeleteContents();
    m_debug.Mostra(0);
}

bool CFiguraParametrica::EsecuzioneInCorso()
{
    return g_esecuzioniFigura > 0;
}

// Reports why a run ends and tidies up, but does not end it: the caller still has to return. With
// pulisci the figure, the labels and the kept input values all go; without it the values typed by
// the user survive for another attempt.
void CFiguraParametrica::Ferma(UINT id, const char* testo, const char* coda, bool pulisci, bool chiudiAvanzamento)
{
    m_ultimoMessaggio = id;
    // Larger ids are passed on as 0 with the given text, while m_ultimoMessaggio keeps the real
    // id.
    const UINT idTabella = id > 0xFFFF ? 0 : id;
    if (coda) AfxMessageBox(TestoDaId(idTabella, testo) + coda, MB_ICONSTOP);
    else MessaggioDaIdPredefinito(idTabella, testo, MB_ICONSTOP);
    if (pulisci) {
        LiberaMemoria();
        SvuotaDisegno();
    }
    ImpostaCursoreAttesa(false);
    if (chiudiAvanzamento) m_avanzamento.Chiudi();
}

// Restores the cursor and closes the progress window, leaving drawing and values as they are.
void CFiguraParametrica::FineEsecuzione()
{
    ImpostaCursoreAttesa(false);
    m_avanzamento.Chiudi();
}

// First pass over the script, before anything runs, so that a jump can go forwards as well as
// back. Blanks are dropped, so "$LABEL : A" counts too. A last line without a line end is not
// recorded and is left to the forward search.
bool CFiguraParametrica::PassoEtichette(const std::string& testo)
{
    std::string riga;
    long long letti = 0;
    for (char c : testo) {
        // Counts the line end as well, so a label's position is where the next line begins: in
        // "$LABEL:A" plus a newline it is 9. With CR LF it points at the LF, which the run reads
        // as an empty line.
        ++letti;
        if (c == ' ' || c == '\t') continue;
        if (c != '\r' && c != '\n') {
            riga += c;
            continue;
        }
        if (riga.size() >= 7 && CString(riga.substr(0, 6).c_str()).CompareNoCase("$LABEL") == 0 && riga[6] == ':') {
            // Kept as written: a jump (upper case, without comments) reaches a label written
            // otherwise only by searching forward for it.
            CString nome(riga.substr(7).c_str());
            // The limit measures the name up to the comment mark, not the comment after it.
            const int apice = nome.Find('\'');
            if ((apice >= 0 ? apice : nome.GetLength()) > MAX_NOME_ETICHETTA) {
                Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :",
                      TroncaRigaFigura(CString(riga.c_str())), true, true);
                return false;
            }
            bool presente = false;
            // Of two labels with the same name the first keeps the position.
            for (const Etichetta& e : m_etichette) presente = presente || e.nome == nome;
            if (!presente) m_etichette.push_back({nome, letti});
        }
        riga.clear();
    }
    return true;
}

// Runs a script in two passes and answers in two ways. False means the run was refused or stopped.
// True with *ok FALSE means a math error or a refused fillet or lead: the figure is not to be
// used, but the input values remain for correction. A refused nested call leaves *ok untouched.
bool CFiguraParametrica::Esegui(const char* percorso, BOOL* ok)
{
    // Must come before the guard, which would otherwise make the run see itself.
    if (EsecuzioneInCorso()) return false;
    GuardiaEsecuzioneFigura guardia;
    BOOL okLocale = TRUE;
    if (!ok) ok = &okLocale;
    *ok = TRUE;
    m_ultimoMessaggio = 0;
    m_interrotta = false;
    m_istruzioni = 0;
    // Only an ESC pressed during this run stops it.
    CDialogoAvanzamento::DimenticaEsc();
    ImpostaCursoreAttesa(true);
    LiberaEtichette();

    std::string testo;
    {
        std::error_code ec;
        // The size is tested before anything is read. A null path, a missing file and one too
        // large all leave the stream closed and share one message.
        const auto dimensione = percorso ? std::filesystem::file_size(percorso, ec) : 0;
        std::ifstream file;
        if (percorso && !ec && dimensione <= static_cast<std::uintmax_t>(MASSIMO_FILE_FIGURA))
            file.open(percorso, std::ios::binary);
        if (!file.is_open()) {
            Ferma(IDS_FIGURA_NON_LEGGIBILE, "Impossibile aprire il file in lettura!", nullptr, true, false);
            return false;
        }
        testo.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            Ferma(IDS_FIGURA_NON_LEGGIBILE, "Impossibile aprire il file in lettura!", nullptr, true, false);
            return false;
        }
    }
    percorsoScript = percorso;
    if (!PassoEtichette(testo)) return false;
    // Offsets of the line starts, used to turn a position into a line number for messages. CR LF
    // counts as one line end: "A", CR, LF, "B" gives starts 0 and 3.
    m_inizioRighe.assign(1, 0);
    for (size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
        if (testo[i] == '\r' || testo[i] == '\n') m_inizioRighe.push_back(static_cast<long long>(i) + 1);
    }
    m_inizioRiga = 0;
    m_rigaInputFuoriColonna = 0;
    m_inputFuoriColonna.Empty();

    pivotImpostato = FALSE;
    coloreCorrente = ColorePrincipale();
    numeroRecord = 0;
    for (RecordFigura& r : record) r = RecordFigura();
    LiberaListaNodi();
    m_blocco.reset();
    m_haRiferimento = false;
    titolo.Empty();
    m_cerca = false;
    m_etichettaCercata.Empty();
    Stato stato = Stato::NonIniziato;
    ScegliLivelloCorrente();
    // Jumps can form endless loops, so the number of executed lines is bounded; the setting
    // overrides the default.
    const long long limite = LeggiProfiloIntero("", "LimiteIstruzioniParametriche", LIMITE_ISTRUZIONI_PREDEFINITO);

    const long long lunghezza = static_cast<long long>(testo.size());
    long long posizione = 0;
    while (posizione < lunghezza) {
        long long fine = posizione;
        while (fine < lunghezza && testo[fine] != '\r' && testo[fine] != '\n') ++fine;
        const long long inizio = posizione;
        m_inizioRiga = inizio;
        // Moves on before the line is handled, so that a jump can overwrite it afterwards. A CR LF
        // pair yields an extra empty line, which is skipped before it is counted.
        posizione = fine < lunghezza ? fine + 1 : fine;
        if (fine - inizio > MAX_RIGA_FIGURA) {
            Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :",
                  TroncaRigaFigura(CString(testo.substr(inizio, 100).c_str())), true, true);
            return false;
        }
        CString riga(testo.substr(inizio, fine - inizio).c_str());
        riga.Replace('\t', ' ');
        riga.Trim();
        // The whole line turns upper case, texts and label names included, so the comparisons
        // below need just one spelling.
        riga.MakeUpper();
        // The first apostrophe starts a comment wherever it stands, even within a text.
        const int apice = riga.Find('\'');
        if (apice >= 0) riga = riga.Left(apice);
        riga.TrimRight();
        if (riga.IsEmpty()) continue;

        // Lines passed over while searching for a label count as well.
        if (++m_istruzioni > limite) {
            CString coda;
            coda.Format(" (%lld)", limite);
            Ferma(IDS_FIGURA_LIMITE,
                  "Esecuzione della figura parametrica interrotta: superato il numero massimo di istruzioni", coda,
                  false, true);
            // A figure cut short is no figure: nothing of it is left to insert. The values the
            // user typed stay for the next run.
            LiberaListaNodi();
            SvuotaDisegno();
            return false;
        }
        if (m_istruzioni % PASSO_ESC_FIGURA == 0 && CDialogoAvanzamento::EscPremuto()) {
            m_interrotta = true;
            Ferma(IDS_FIGURA_INTERROTTA, "Esecuzione della figura parametrica interrotta.", nullptr, false, true);
            LiberaListaNodi();
            SvuotaDisegno();
            return false;
        }

        m_debug.AggiungiRiga(riga);
        // The first colon divides keyword and text, so the text may hold further colons.
        const int duePunti = riga.Find(':');
        if (duePunti < 0) {
            Ferma(IDS_FIGURA_SENZA_DUE_PUNTI, "Errore sintattico: manca il carattere ':' su riga :", riga, true, true);
            return false;
        }
        CString chiave = riga.Left(duePunti);
        chiave.TrimRight();
        CString resto = riga.Mid(duePunti + 1);
        resto.TrimLeft();
        if (chiave.GetLength() > MAX_CHIAVE_FIGURA || resto.GetLength() > MAX_TESTO_FIGURA) {
            Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :",
                  TroncaRigaFigura(riga), true, true);
            return false;
        }
        m_riga = riga;

        // While a label is sought, lines still have to pass the syntax checks above but are not
        // executed. The comparison uses the upper-case form without comments, which is how it
        // finds labels the first pass stored differently. Execution resumes on the line after the
        // label.
        if (m_cerca) {
            if (chiave == "$LABEL" && resto == m_etichettaCercata) m_cerca = false;
            continue;
        }
        // Stands before the state test because it is the directive that starts the figure; any
        // other one met earlier is an error.
        if (chiave == "$IMAGE") {
            stato = Stato::InCorso;
            if (!DirettivaImage(resto)) return false;
            continue;
        }
        if (stato == Stato::NonIniziato) {
            m_ultimoMessaggio = IDS_FIGURA_SENZA_IMAGE;
            MessaggioDaIdPredefinito(IDS_FIGURA_SENZA_IMAGE,
                                     "Errore sintattico: il costrutto $IMAGE non {e} presente o non si trova in "
                                     "testa al file.",
                                     MB_ICONSTOP);
            ImpostaCursoreAttesa(false);
            return false;
        }
        bool finito = false, esito = true;
        // A false return means the message has been given and the run is over. With finito set the
        // run also ends, and esito becomes its answer.
        if (!Direttiva(riga, chiave, resto, ok, finito, esito)) return false;
        if (finito) return esito;
        // A jump found in the list moves the reading there.
        if (m_salto >= 0) {
            posizione = m_salto;
            m_salto = -1;
        }
    }

    // The search goes from the jump to the end of the script, so a label found neither in the list
    // nor below the jump ends here.
    if (m_cerca) {
        Ferma(IDS_FIGURA_LABEL_MANCANTE,
              "Errore sintattico: uno dei costrutti $IF o $JUMP rimanda a label non definita da alcun costrutto "
              "$LABEL.",
              "\n" + m_etichettaCercata, true, true);
        return false;
    }
    // Reached when the script holds nothing but blank lines and comments.
    if (stato == Stato::NonIniziato) {
        Ferma(IDS_FIGURA_VUOTA, "Il file della figura parametrica non contiene alcuna istruzione.", nullptr, false,
              true);
        return false;
    }
    for (INT_PTR i = 0; i < m_disegno->livelli.GetSize(); ++i)
        m_disegno->livelli[i]->flag |= LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE;
    FineEsecuzione();
    return true;
}

void CFiguraParametrica::ScegliLivelloCorrente(bool crea)
{
    // A template read from a file may name no current layer: the commands need one.
    CVantrelDoc& d = *m_disegno;
    if (d.livelloCorrente) return;
    const int preferito = d.LivelloPreferito();
    // The first round accepts only the preferred number, the second any layer that is not
    // suspended and has no negative number. The inner break leaves the layer loop, and the outer
    // condition then ends the rounds.
    for (int giro = 0; giro < 2 && !d.livelloCorrente; ++giro)
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) {
            CLivello* l = d.livelli[i];
            if (l->Sospeso() || l->numero < 0 || (giro == 0 && l->numero != preferito)) continue;
            d.livelloCorrente = l;
            break;
        }
    // The empty drawing gets the preferred layer as "LAYER" would make it.
    if (!d.livelloCorrente && crea) {
        auto* l = new CLivello(preferito, "", ColoreDaIndice(13), 1, 0, LIVELLO_STANDARD);
        d.livelli.Add(l);
        d.livelloCorrente = l;
    }
}

// Loads the template drawing if modello asks for one. A template that cannot be found or opened
// does not stop the run: it leaves a note in the debug window, clears modello and goes on with an
// empty drawing.
bool CFiguraParametrica::DirettivaImage(const CString& resto)
{
    // Remembered because modello may be FALSE by the end, and undo has to be suspended again after
    // a failed attempt as well.
    const BOOL eraModello = modello;
    if (modello) {
        const int barra = percorsoScript.ReverseFind('/');
        const CString cartella = barra >= 0 ? percorsoScript.Left(barra + 1) : CString();
        const CString file = resto.IsEmpty() ? CString() : DisegnoDaScript(cartella, resto);
        if (resto.IsEmpty()) {
            modello = FALSE;
        } else {
            m_disegno->DeleteContents();
            m_disegno->avvisaErroriLettura = false;
            m_disegno->stato = false;
            if (file.IsEmpty() || !m_disegno->OnOpenDocument(file)) {
                m_debug.AggiungiRiga("$IMAGE ? " + resto);
                // Back to the empty drawing the figure starts from.
                m_disegno->DeleteContents();
                modello = FALSE;
            }
        }
    }
    if (eraModello) m_disegno->annulla.Suspend();
    return true;
}

// Builds one record from fixed columns. In "WIDTH 12,5      LABEL" the name is WIDTH, the value
// 12.5 and the label, starting at position 16, LABEL. Kept values from an earlier dialogue then
// replace the one in the script.
bool CFiguraParametrica::DirettivaInput(const CString& resto)
{
    // The record table has a fixed size shared with $VARIABLE; one entry more would write past it.
    if (numeroRecord >= MAX_RECORD_FIGURA) {
        Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :", TroncaRigaFigura(m_riga),
              true, true);
        return false;
    }
    RecordFigura& r = record[numeroRecord];
    r = RecordFigura();
    r.nome = ColonneFigura(resto, 0, 5);
    r.nome.TrimRight();
    const char c6 = resto.GetLength() > 6 ? resto[6] : '\0';
    // A leading '@' marks a text input: the value columns are not read, but the label keeps its
    // usual place.
    if (!r.nome.IsEmpty() && r.nome[0] == '@') {
        r.testo = true;
        r.etichetta = ColonneFigura(resto, 16, 25);
    } else if ((c6 >= '0' && c6 <= '9') || c6 == '.' || c6 == '+' || c6 == '-') {
        CString numero = ColonneFigura(resto, 6, 15);
        const int virgola = numero.Find(',');
        // LeggiNumeroFigura knows only the point and would stop at the comma, reading "12,5" as
        // 12.
        if (virgola >= 0) numero.SetAt(virgola, '.');
        r.valore = LeggiNumeroFigura(numero);
        r.etichetta = ColonneFigura(resto, 16, 25);
    } else {
        // Without a number at position 6 the label itself begins there, in the value's columns.
        r.etichetta = ColonneFigura(resto, 6, 15);
    }
    r.etichetta.TrimRight();
    if (resto.GetLength() > 26) r.descrizione = TraduciTesto(resto.Mid(26));
    r.livelloModello = -1;
    r.enteModello = -1;
    ++numeroRecord;
    // Remembers the first badly aligned line without stopping; it is shown only if a calculation
    // or command fails later.
    if (m_rigaInputFuoriColonna == 0 && InputFuoriColonna(resto)) {
        m_rigaInputFuoriColonna = NumeroRiga(m_inizioRiga);
        m_inputFuoriColonna = TroncaRigaFigura(m_riga);
    }
    // Kept values mean that the user has already answered the inputs, so each input must be found
    // among them. RipristinaInput reports a missing one and clears the figure; the cursor and
    // progress window are left to this method.
    if (!valoriConservati.empty()) {
        r.valore = 0;
        if (!RipristinaInput(numeroRecord - 1)) {
            ImpostaCursoreAttesa(false);
            m_avanzamento.Chiudi();
            return false;
        }
    }
    return true;
}

// Guesses from the layout whether an $INPUT line misses its columns. "W 10" has its value inside
// the name's columns, "WIDTH  12" starts the value one column late, and "WIDTH 12 LABEL" starts
// the label too early; all three answer true.
bool CFiguraParametrica::InputFuoriColonna(const CString& resto)
{
    CString nome = ColonneFigura(resto, 0, 5);
    nome.TrimRight();
    // A blank inside the name's columns: what follows the name was written into them.
    if (nome.Find(' ') >= 0) return true;
    // A text input has no value, so its value columns say nothing.
    if (nome.IsEmpty() || nome[0] == '@') return false;
    const char c6 = resto.GetLength() > 6 ? resto[6] : '\0';
    CString campo = ColonneFigura(resto, 6, 15);
    // The value's first column left blank with something after it: the value starts too late.
    if (c6 == ' ') {
        campo.Trim();
        return !campo.IsEmpty();
    }
    if ((c6 >= '0' && c6 <= '9') || c6 == '.' || c6 == '+' || c6 == '-') {
        // The label begun inside the value's columns.
        campo.TrimRight();
        return campo.Find(' ') >= 0;
    }
    return false;
}

int CFiguraParametrica::NumeroRiga(long long posizione) const
{
    const auto dopo = std::upper_bound(m_inizioRighe.begin(), m_inizioRighe.end(), posizione);
    return static_cast<int>(dopo - m_inizioRighe.begin());
}

// Adds the file and line to an error text. A misaligned $INPUT is quoted too, because a value read
// wrongly there may surface only in a later formula.
CString CFiguraParametrica::DoveErroreMatematico() const
{
    CString file = percorsoScript;
    const int barra = std::max(file.ReverseFind('/'), file.ReverseFind('\\'));
    if (barra >= 0) file = file.Mid(barra + 1);
    CString numero;
    numero.Format("%d", NumeroRiga(m_inizioRiga));
    CString dove = TraduciTesto("Errore nel file %1 alla riga %2.");
    dove.Replace("%1", file);
    dove.Replace("%2", numero);
    CString testo = "\n\n" + dove;
    if (m_rigaInputFuoriColonna > 0) {
        CString colonne = TraduciTesto("Le righe $INPUT si leggono a colonne fisse, contate dal primo carattere dopo "
                                       "i due punti: nome nelle colonne 1-6, valore nelle colonne 7-16, etichetta "
                                       "nelle colonne 17-26, descrizione dalla colonna 27. La riga %1 non le "
                                       "rispetta:");
        numero.Format("%d", m_rigaInputFuoriColonna);
        colonne.Replace("%1", numero);
        testo += "\n" + colonne + "\n" + m_inputFuoriColonna;
    }
    return testo;
}

// A listed label sets m_salto, which Esegui applies after the directive. An unlisted one starts
// the forward search, so an undefined label is noticed only at the end of the script.
bool CFiguraParametrica::Salta(const CString& etichetta)
{
    for (const Etichetta& e : m_etichette)
        if (e.nome == etichetta) {
            m_salto = e.posizione;
            return true;
        }
    m_cerca = true;
    m_etichettaCercata = etichetta;
    return true;
}

// Executes one directive. False means that Ferma has already reported the error; fine ends the run
// with esito as its answer. Keywords not listed here, $LABEL among them, do nothing and let the
// run continue.
bool CFiguraParametrica::Direttiva(const CString& riga, const CString& chiave, const CString& resto, BOOL* ok,
                                   bool& fine, bool& esito)
{
    if (chiave == "$CAPTION") {
        titolo = resto;
    } else if (chiave == "$DEBUG") {
        if (!modello) m_debug.Mostra(1);
    } else if (chiave == "$INPUT") {
        return DirettivaInput(resto);
    } else if (chiave == "$VARIABLE") {
        if (numeroRecord >= MAX_RECORD_FIGURA) {
            Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :",
                  TroncaRigaFigura(riga), true, true);
            return false;
        }
        // Takes a record like an input, but its value comes from the formulas that name it.
        RecordFigura& r = record[numeroRecord++];
        r = RecordFigura();
        r.nome = ColonneFigura(resto, 0, 5);
        r.nome.TrimRight();
        r.livelloModello = r.enteModello = 0;
    } else if (chiave == "$FORMULA") {
        const int uguale = resto.Find('=');
        if (uguale < 0) {
            Ferma(IDS_FIGURA_FORMULA_SENZA_UGUALE,
                  "Errore sintattico: costrutto $FORMULA senza il carattere '=' su riga :", riga, true, false);
            return false;
        }
        m_nome = resto.Left(uguale);
        m_nome.TrimRight();
        m_espressione = resto.Mid(uguale + 1);
        m_espressione.TrimLeft();
        if (!SostituisciSimboli()) return false;
        m_debug.AggiungiRiga(m_espressione);
        // With modello set, a formula that cannot be evaluated is passed over without a message
        // and the records keep their former values.
        if (ValutaFormula(m_espressione, &risultato)) {
            m_debug.AggiungiValore(risultato);
            // Every record with this name takes the result; when none has it, the result stays in
            // risultato alone.
            for (int i = 0; i < numeroRecord; ++i)
                if (record[i].nome == m_nome) record[i].valore = risultato;
        } else if (!modello) {
            m_ultimoMessaggio = IDS_FIGURA_ERRORE_MATEMATICO;
            AfxMessageBox("MATH ERROR : " + riga + "\n" + m_nome + " = " + m_espressione + DoveErroreMatematico(),
                          MB_ICONEXCLAMATION);
            *ok = FALSE;
            FineEsecuzione();
            fine = true;
            esito = true;
        }
    } else if (chiave == "$TRACE") {
        // Commands are not drawn while modello is set, because the loaded template already
        // supplies the drawing.
        if (modello) return true;
        const int uguale = resto.Find('=');
        if (uguale < 0) {
            Ferma(IDS_FIGURA_TRACE_SENZA_UGUALE, "Errore sintattico: costrutto $TRACE senza il carattere '=' su riga :",
                  riga, true, true);
            return false;
        }
        m_nome = resto.Left(uguale);
        m_nome.TrimRight();
        m_espressione = resto.Mid(uguale + 1);
        m_espressione.TrimLeft();
        if (!SostituisciSimboli()) return false;
        m_debug.AggiungiRiga(m_espressione);
        // A failed command ends the run as unsuccessful. The two refusals tested next end it like
        // a math error instead, with *ok FALSE but the values kept.
        if (!EseguiComando()) {
            FineEsecuzione();
            fine = true;
            esito = false;
        } else if (m_raccordoRifiutato) {
            m_ultimoMessaggio = IDS_FIGURA_RACCORDO_NON_ENTRA;
            CString testo = TraduciTesto("Il raccordo di raggio %1 non entra nello spigolo: supera la fine di un lato.");
            testo.Replace("%1", FormattaNumero(m_raggioRifiutato, true));
            AfxMessageBox("MATH ERROR : " + riga + "\n" + testo + DoveErroreMatematico(), MB_ICONEXCLAMATION);
            *ok = FALSE;
            FineEsecuzione();
            fine = true;
            esito = true;
        } else if (m_attaccoRifiutato) {
            // Said where it was refused; like a math error, the figure is not drawn and its values
            // stay to be corrected.
            *ok = FALSE;
            FineEsecuzione();
            fine = true;
            esito = true;
        }
    } else if (chiave == "$IF") {
        const int vai = resto.Find("GOTO");
        if (vai < 0) {
            Ferma(IDS_FIGURA_IF_SENZA_GOTO, "Errore sintattico: costrutto $IF senza parola chiave GOTO su riga :", riga,
                  true, true);
            return false;
        }
        CString etichetta = resto.Mid(vai + 4);
        etichetta.Trim();
        // The condition is everything before GOTO, the label everything after it.
        m_espressione = resto.Left(vai);
        if (!SostituisciSimboli()) return false;
        m_debug.AggiungiRiga(m_espressione);
        if (ValutaFormula(m_espressione, &risultato)) {
            m_debug.AggiungiValore(risultato);
            // Only a result of exactly -1 counts as true; 1 or any other number does not jump.
            if (risultato == -1.0) Salta(etichetta);
        } else if (!modello) {
            m_ultimoMessaggio = IDS_FIGURA_ERRORE_MATEMATICO;
            AfxMessageBox("MATH ERROR : " + riga + "\nIF ( " + m_espressione + " ) " + DoveErroreMatematico(),
                          MB_ICONEXCLAMATION);
            *ok = FALSE;
            FineEsecuzione();
            fine = true;
            esito = true;
        }
    } else if (chiave == "$JUMP") {
        CString etichetta = resto;
        etichetta.Trim();
        Salta(etichetta);
    }
    return true;
}

// Replaces symbols in m_espressione by their values, in place. A symbol is recognised only between
// blanks, so "A * 2" takes the value of A but "A*2" does not. A result that grows too long stops
// the run.
bool CFiguraParametrica::SostituisciSimboli()
{
    // The added blanks let a symbol at either end of the text match; they are taken off again at
    // the end.
    CString lavoro = " " + m_espressione + " ";
    auto sostituisci = [&](const CString& simbolo, const CString& valore) {
        int da = 0;
        for (;;) {
            const int trovato = lavoro.Find(simbolo, da);
            if (trovato < 0) return true;
            CString prima = lavoro.Left(trovato);
            prima.TrimLeft();
            CString dopo = lavoro.Mid(trovato + simbolo.GetLength());
            dopo.TrimRight();
            // The blanks around the symbol go with it: with A as 5, " A * 2 " becomes " 5* 2 ".
            lavoro = " " + prima + valore + dopo + " ";
            if (lavoro.GetLength() > MAX_TESTO_FIGURA + 2) return false;
            // On after the value put in: a value holding a symbol is not taken again.
            const int inizioValore = 1 + prima.GetLength();
            da = valore.IsEmpty() ? (inizioValore > 0 ? inizioValore - 1 : 0) : inizioValore + valore.GetLength() - 1;
        }
    };
    bool dentro = true;
    for (int i = 0; dentro && i < numeroRecord; ++i) {
        const RecordFigura& r = record[i];
        dentro = sostituisci(" " + r.nome + " ", r.testo ? r.valoreTesto : FormattaFigura(r.valore));
    }
    static const char* const speciali[6] = {" #XC ", " #YC ", " #X1 ", " #Y1 ", " #X2 ", " #Y2 "};
    for (int i = 0; dentro && i < 6; ++i)
        dentro = sostituisci(speciali[i], m_haRiferimento ? FormattaFigura(m_riferimento[i]) : CString("0"));
    // Constants come after the records, so a record named #PI takes precedence over the built-in
    // value.
    if (dentro) dentro = sostituisci(" #PI ", FormattaFigura(3.14159265358979323846));
    if (!dentro) {
        Ferma(IDS_FIGURA_TROPPO_LUNGA, "Errore sintattico: riga o nome troppo lungo su riga :", TroncaRigaFigura(m_riga),
              true, true);
        return false;
    }
    m_espressione = lavoro.Mid(1, lavoro.GetLength() - 2);
    return true;
}

// Blanks matter only for finding symbols; here all of them are removed before the evaluation,
// which expects a decimal point.
bool CFiguraParametrica::ValutaFormula(const char* testo, double* valore)
{
    CString t = testo ? testo : "";
    t.MakeUpper();
    t.Remove(' ');
    t.Remove('\t');
    return ValutaEspressione(t, valore, false, '.');
}

// Cuts the next piece up to a comma and moves m_cursore past it. From "LINE,10,20" it gives LINE,
// 10 and 20 with the cursor at 5, 8 and 10. Past the end it gives an empty text, and a piece
// longer than massimo is cut while the cursor still passes all of it.
CString CFiguraParametrica::ProssimoArgomento(int massimo)
{
    CString argomento;
    const int virgola = m_espressione.Find(',', m_cursore);
    if (virgola < 0) {
        argomento = m_espressione.Mid(m_cursore);
        m_cursore = m_espressione.GetLength();
    } else {
        argomento = m_espressione.Mid(m_cursore, virgola - m_cursore);
        m_cursore = virgola + 1;
    }
    if (argomento.GetLength() > massimo) argomento.Truncate(massimo);
    return argomento;
}

// An argument left out reads as 0.
double CFiguraParametrica::ProssimoNumero() { return LeggiNumeroFigura(ProssimoArgomento(MAX_ARGOMENTO_NUMERO)); }

CString CFiguraParametrica::ProssimoTesto() { return ProssimoArgomento(MAX_ARGOMENTO_TESTO); }

void CFiguraParametrica::SvuotaDisegno()
{
    m_disegno->SelezionaEnti(true, false, false, TUTTI_I_TIPI, false, false, 0, 0);
    m_disegno->EliminaSelezione(false);
}

// Fills one record from the kept values, matched by name, the first match winning.
bool CFiguraParametrica::RipristinaInput(int indice)
{
    if (indice < 0 || indice >= numeroRecord) return false;
    RecordFigura& r = record[indice];
    for (const ValoreConservato& v : valoriConservati) {
        if (v.nome != r.nome) continue;
        r.valore = v.valore;
        // Both texts empty mark a plain number.
        if (v.testo1.IsEmpty() && v.testo2.IsEmpty()) return true;
        r.testo = true;
        r.valoreTesto = "0";
        // The parts are joined in reverse, so testo1 "B" and testo2 "A" give "AB". If just one is
        // filled, the text stays "0".
        if (!v.testo1.IsEmpty() && !v.testo2.IsEmpty()) r.valoreTesto = v.testo2 + v.testo1;
        return true;
    }
    // An input without a kept value means that the script and the answered inputs no longer agree,
    // so the values are discarded with the figure.
    m_ultimoMessaggio = IDS_FIGURA_INCONSISTENTE;
    MessaggioDaIdPredefinito(IDS_FIGURA_INCONSISTENTE,
                             "Errore logico: la Tabella Identificatori o la Lista dei Dati di Input risulta "
                             "inconsistente.",
                             MB_ICONSTOP);
    LiberaMemoria();
    SvuotaDisegno();
    return false;
}

bool CFiguraParametrica::LiberaValoriConservati()
{
    valoriConservati.clear();
    valoriConservati.shrink_to_fit();
    return true;
}

bool CFiguraParametrica::LiberaEtichette()
{
    m_etichette.clear();
    return true;
}

bool CFiguraParametrica::LiberaListaNodi()
{
    // No command is kept past its own execution.
    m_nome.Empty();
    m_cursore = 0;
    return true;
}

bool CFiguraParametrica::LiberaMemoria()
{
    // The three steps all answer true, so the chain runs to its end; one that answered false would
    // keep the following ones from running.
    return LiberaValoriConservati() && LiberaEtichette() && LiberaListaNodi();
}

// Writes one number per line in record order, without names, so the file fits only the same
// sequence of records. CaricaValori sets the path, and nothing is saved while that is empty.
bool CFiguraParametrica::SalvaValori()
{
    if (percorsoDat.IsEmpty()) return false;
    CScrittoreTesto file;
    if (!file.Apri(percorsoDat)) return false;
    for (int i = 0; i < numeroRecord; ++i) file.Scrivi("%s\n", static_cast<const char*>(FormattaFigura(record[i].valore)));
    return file.Chiudi();
}

bool CFiguraParametrica::CaricaValori(const char* percorsoScript)
{
    // The parameter hides the member of the same name: the path passed in is the one used.
    CString p = percorsoScript ? percorsoScript : "";
    const int barra = p.ReverseFind('/');
    const int punto = p.ReverseFind('.');
    // A dot counts only after the last slash, so "/figs.v2/ARCH" becomes "/figs.v2/ARCH.DAT" and
    // the folder name stays whole.
    if (punto > barra) p = p.Left(punto);
    // Set before the file is opened, so that SalvaValori can create it when it does not exist yet.
    percorsoDat = p + ".DAT";
    CLettoreTesto file;
    if (!file.Apri(percorsoDat)) return false;
    CString riga;
    for (int i = 0; file.LeggiRiga(riga); ++i)
        if (i < numeroRecord) record[i].valore = LeggiNumeroFigura(riga);
    return true;
}

// Stores in the block what is needed to recognise the figure and its inputs again: the script path
// and the kept values. It has to run before LiberaMemoria, which empties those values.
void CFiguraParametrica::MarcaBlocco(CBlocco* blocco) const
{
    if (!blocco) return;
    CString nome = percorsoScript;
    const int barra = nome.ReverseFind('/');
    if (barra >= 0) nome = nome.Mid(barra + 1);
    const int punto = nome.ReverseFind('.');
    if (punto >= 0) nome = nome.Left(punto);
    blocco->nome = nome;
    blocco->ImpostaAttributoStringa(-1000, percorsoScript, "");
    blocco->tipoBlocco = -6;
    blocco->nomeTipo = TraduciTesto("Figura parametrica");
    // The ids run downwards, so three values get -1001, -1002 and -1003, just below the -1000 of
    // the path. Only the numbers and their names are stored here.
    int id = -1001;
    for (const ValoreConservato& v : valoriConservati) blocco->ImpostaAttributoReale(id--, v.valore, v.nome);
}
