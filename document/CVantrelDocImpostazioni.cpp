// The document's settings loader, the preferred layer, the model drawing, new documents and the
// system layers.
#include <cstdlib>

#include "document/CVantrelDoc.h"
#include "document/ChiaviOpzioni.h"
#include "document/MessaggiDocumento.h"
#include "entities/CRetta.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/FileSystem.h"
#include "platform/gdi/CFont.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
// Values kept as strings: atoi and a C-locale atof.
int LeggiInteroTesto(const char* sezione, const char* chiave, const char* predefinito)
{
    // atoi stops at the first character it cannot use, so a stored "12.7" gives 12 and a text with
    // no leading number gives 0 instead of predefinito.
    return std::atoi(LeggiProfiloStringa(sezione, chiave, predefinito));
}

// An empty text gives 0 without going through the parser. Anything else is read with the C decimal
// point, so the same profile reads alike under any regional setting.
double LeggiRealeTesto(const char* sezione, const char* chiave, const char* predefinito)
{
    CString t = LeggiProfiloStringa(sezione, chiave, predefinito);
    return t.IsEmpty() ? 0 : LeggiNumeroC(t);
}

// Each field falls back on its own counterpart in predefinita: a section that holds only "Stile"
// changes the style and keeps the default colours and thickness. Colours cross the profile as int
// and are cast back to COLORREF.
void LeggiPenna(const char* sezione, ImpostazioniPenna& penna, ImpostazioniPenna predefinita)
{
    penna.colore1 =
        static_cast<COLORREF>(LeggiProfiloIntero(sezione, "Colore1", static_cast<int>(predefinita.colore1)));
    penna.colore2 =
        static_cast<COLORREF>(LeggiProfiloIntero(sezione, "Colore2", static_cast<int>(predefinita.colore2)));
    penna.stile = LeggiProfiloIntero(sezione, "Stile", predefinita.stile);
    penna.spessore = LeggiProfiloIntero(sezione, "Spessore", predefinita.spessore);
}

void LeggiImpostazioniEnti()
{
    ImpostazioniEnti& s = Impostazioni();
    // A COLORREF keeps red in the low byte and blue in the high one, so 0xFF0000 is blue, 0x0000FF
    // is red and 0x00FFFF is yellow, the reverse of the HTML order.
    LeggiPenna("Selezione", s.selezione, {0xFFFFFF, 0xFF0000, 2, 2});
    LeggiPenna("Composti", s.composti, {0xFFFFFF, 0x0000FF, 2, 2});
    LeggiPenna("Verifiche", s.verifiche, {0x00FFFF, 0x00FFFF, 0, 2});
    s.dimensioneFont = LeggiProfiloIntero("Verifiche", "FontSize", 18);
    s.nomeFont = LeggiProfiloStringa("Verifiche", "FontName", "Microsoft Sans Serif");
    s.dimensioniPunto = LeggiProfiloIntero("", "DimensioniPunto", 0);
    // The settings own this font. The old one goes before its replacement is made, because the
    // loader runs again for each new document; a pointer to the font kept elsewhere is stale after
    // this call.
    delete s.fontEtichette;
    s.fontEtichette = new CFont;
    // The braces zero every field that is not set below, so no stray stack value reaches
    // CreateFontIndirect.
    LOGFONT lf{};
    lf.lfHeight = s.dimensioneFont;
    lf.lfWeight = 400;
    lf.lfCharSet = DEFAULT_CHARSET;
    CopiaTestoLimitato(lf.lfFaceName, s.nomeFont, LF_FACESIZE);
    s.fontEtichette->CreateFontIndirect(&lf);
}

void LeggiSuole(CDatiSuole& s)
{
    const char* z = "Suole";
    s.livelloScalate = LeggiInteroTesto(z, "LivelloScalate", "100");
    s.livelloGrezzo = LeggiInteroTesto(z, "LivelloGrezzo", "-1");
    s.distanzaAttacco = LeggiRealeTesto(z, "DistanzaAttacco", "1");
    // Only an exact 1 turns this on; a stored 2 reads as false.
    s.attaccoSuPezzo = LeggiProfiloIntero(z, "AttaccoSuPezzo", 0) == 1;
    s.aYmax = LeggiRealeTesto(z, "aYmax", "2000");
    s.aYmin = LeggiRealeTesto(z, "aYmin", "1000");
    s.sovra = LeggiRealeTesto(z, "Sovra", "5");
    s.svuota = LeggiRealeTesto(z, "Svuota", "3");
    s.distX = LeggiRealeTesto(z, "DistX", "100");
    s.distY = LeggiRealeTesto(z, "DistY", "10");
    s.larghezza = LeggiRealeTesto(z, "Larghezza", "140");
    // The stored number is not the one the program works with: LavorazioneSuole translates it, so
    // a stored 2 becomes 4 here.
    s.lavorazione = LavorazioneSuole(LeggiProfiloIntero(z, "Lavorazione", 0));
    // The index is also the number that picks the machine's profile section, so reordering the
    // array would attach settings to the wrong machine.
    for (int i = 0; i < 2; ++i) LeggiMacchinaSuole(i, s.macchine[i]);
}

void LeggiFresatureIntarsio(CDatiIntarsio& d)
{
    const char* z = "Intarsio";
    auto reale = [z](const char* chiave) { return LeggiRealeTesto(z, chiave, ""); };
    // Feeds and speeds are reals (an integer text reads the same).
    auto singolo = [z](const char* chiave) { return static_cast<float>(LeggiRealeTesto(z, chiave, "")); };
    d.fresD = reale("FresD");
    d.fresDX = reale("FresDX");
    d.fresDY = reale("FresDY");
    d.fresDZ = reale("FresDZ");
    d.fresZLavoro = reale("FresZLavoro");
    d.fresAvanzamento = singolo("FresAvanzamento");
    d.fresDistanzaAttacco = reale("FresDistanzaAttacco");
    d.fresLunghezzaLavoro = reale("FresLunghezzaLavoro");
    // Key names count from 1 and the arrays from 0: t = 0 reads DT1, ZT1, FT1 and ST1, and t = 2
    // reads the keys ending in 3.
    for (int t = 0; t < 3; ++t) {
        CString dt, zt, ft, st;
        dt.Format("DT%i", t + 1);
        zt.Format("ZT%i", t + 1);
        ft.Format("FT%i", t + 1);
        st.Format("ST%i", t + 1);
        d.dt[t] = reale(dt);
        d.zt[t] = reale(zt);
        d.ft[t] = singolo(ft);
        d.st[t] = singolo(st);
    }
    d.distanzaEntrata = reale("DistanzaEntrata");
    d.distanzaUscita = reale("DistanzaUscita");
    d.angoloAttacco = reale("AngoloAttacco");
    d.sovramateriale = reale("Sovramateriale");
    d.zLavoro = reale("ZLavoro");
    d.zSicurezza = reale("ZSicurezza");
}

// A colour index of the settings; outside the table the default index.
COLORREF ColoreIndice(const char* sezione, int predefinito)
{
    int i = LeggiProfiloIntero(sezione, "Colore", predefinito);
    // The default itself is not checked, so a caller must pass 0 to 15. A stored 16 with default
    // 11 gives TabellaColori16[11].
    if (i < 0 || i > 15) i = predefinito;
    return TabellaColori16[i];
}

// A thickness of the settings, kept within 1 to 20.
int SpessoreLivello(const char* sezione, int predefinito)
{
    const int t = LeggiProfiloIntero(sezione, "Spessore", predefinito);
    // A value out of range is replaced by the default, not clamped to the nearest limit: 25 with
    // default 3 gives 3, not 20.
    return t >= 1 && t <= 20 ? t : predefinito;
}

int StileLivello(const char* sezione, int predefinito)
{
    const int s = LeggiProfiloIntero(sezione, "Stile", predefinito);
    // Only negative values are replaced; there is no upper limit here.
    return s >= 0 ? s : predefinito;
}

// Builds the layer's flag word. The bits in fissi are the starting point and the profile cannot
// clear them; the other three are added when their key, or its default, is exactly 1.
WORD FlagLivello(const char* sezione, int visibile, int attivo, int stampa, WORD fissi)
{
    WORD f = fissi;
    if (LeggiProfiloIntero(sezione, "Visibile", visibile) == 1) f |= LIVELLO_VISIBILE;
    if (LeggiProfiloIntero(sezione, "Attivo", attivo) == 1) f |= LIVELLO_SELEZIONABILE;
    if (LeggiProfiloIntero(sezione, "Stampa", stampa) == 1) f |= LIVELLO_STAMPATO;
    return f;
}
} // namespace

// Maps a position in the machine key table to the real member it stands for, so that reading and
// writing share one mapping. It returns nullptr for the positions that hold a text, an integer or
// the enabled flag, which callers must treat themselves. The case numbers follow the order of the
// table: moving a key there means changing them here.
double* RealeMacchinaSuole(MacchinaSuole& m, int chiave)
{
    switch (chiave) {
    case 2: return &m.diametro;
    case 3: return &m.diametroSfera;
    case 4: return &m.raggioSfera;
    case 14: return &m.minX;
    case 15: return &m.maxX;
    case 16: return &m.minY;
    case 17: return &m.maxY;
    case 18: return &m.minZ;
    case 19: return &m.maxZ;
    case 20: return &m.minV;
    case 21: return &m.maxV;
    case 22: return &m.dmb;
    // Positions 6 to 13 fill the array l in order: 6 gives l[0], 9 gives l[3] and 13 gives l[7].
    default: return chiave >= 6 && chiave <= 13 ? &m.l[chiave - 6] : nullptr;
    }
}

namespace {
CString SezioneMacchinaSuole(int numero)
{
    CString sezione;
    // The section counts machines from 0, while the default code built in LeggiMacchinaSuole
    // counts from 1: machine 0 lives in Macchina0 and is called CN1 by default.
    sezione.Format("Suole\\Macchina%i", numero);
    return sezione;
}
} // namespace

void LeggiMacchinaSuole(int numero, MacchinaSuole& m)
{
    const CString sezione = SezioneMacchinaSuole(numero);
    const auto& chiavi = ChiaviOpzioni::ChiaviMacchinaSuole;
    CString codice;
    codice.Format("CN%i", numero + 1);
    // The code is cut to 8 characters first, then the copy is bounded by the size of the member.
    CopiaTestoLimitato(m.codice, LeggiProfiloStringa(sezione, chiavi[0].chiave, codice).Left(8), sizeof m.codice);
    m.fileISO = LeggiProfiloStringa(sezione, chiavi[1].chiave, chiavi[1].assente).Left(255);
    m.fm = LeggiInteroTesto(sezione, chiavi[5].chiave, chiavi[5].assente);
    // With no stored value only machine 0 is enabled. Any nonzero number counts as enabled.
    m.abilitata = LeggiInteroTesto(sezione, chiavi[23].chiave, numero == 0 ? "1" : "0") != 0;
    // The positions read one by one above come back as nullptr and are skipped, so this loop
    // touches the reals alone.
    for (int k = 0; k < ChiaviOpzioni::NUMERO_CHIAVI_MACCHINA_SUOLE; ++k)
        if (double* v = RealeMacchinaSuole(m, k)) *v = LeggiRealeTesto(sezione, chiavi[k].chiave, chiavi[k].assente);
}

// Writes every key of the table back as text, the form LeggiMacchinaSuole expects. Without an
// application profile it does nothing.
void ScriviMacchinaSuole(int numero, const MacchinaSuole& m)
{
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    if (!profilo) return;
    const CString sezione = SezioneMacchinaSuole(numero);
    // RealeMacchinaSuole hands out a writable pointer and so needs a non-const machine; the copy
    // keeps m untouched.
    MacchinaSuole copia = m;
    for (int k = 0; k < ChiaviOpzioni::NUMERO_CHIAVI_MACCHINA_SUOLE; ++k) {
        CString valore;
        // The real members are tried first, then positions 0, 1 and 5. Whatever is left is written
        // as the enabled flag, so a new key that is not a real needs its own branch before the
        // last one.
        if (const double* v = RealeMacchinaSuole(copia, k))
            valore = FormattaC("%f", *v).c_str();
        else if (k == 0)
            valore = m.codice;
        else if (k == 1)
            valore = m.fileISO;
        else if (k == 5)
            valore.Format("%i", m.fm);
        else
            valore = m.abilitata ? "1" : "0";
        profilo->WriteProfileString(sezione, ChiaviOpzioni::ChiaviMacchinaSuole[k].chiave, valore);
    }
}

// Translates the stored choice to the internal number. The two orders differ in the middle: 2
// becomes 4, 3 becomes 2 and 4 becomes 3, while 1 and 5 stay as they are. Anything else gives 0.
// The function is not its own inverse, so it cannot be used to turn an internal number back into a
// stored one.
int LavorazioneSuole(int valore)
{
    switch (valore) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 4: return 3;
    case 5: return 5;
    default: return 0;
    }
}

// Brings the document's working state back to its start and then loads the profile over it. The
// layer pointers are only cleared, not deleted, since the layers belong to the list livelli. It
// has to run before CreaLivelliSistema, which sets livelloAssi again.
void CVantrelDoc::LeggiImpostazioni()
{
    for (IteratoreSelezione& it : iteratori) it = IteratoreSelezione();
    livelloCorrente = nullptr;
    livelloAssi = nullptr;
    contaSelezionati = 0;
    scriviSoloSelezionati = false;
    scritturaProtetta = false;
    valore1108 = 0;
    // Defaults come before the readers, so a member that no reader fills still starts from a known
    // value and nothing survives from the previous drawing.
    datiSuole = CDatiSuole();
    datiIntarsio.ValoriIniziali();
    LeggiSuole(datiSuole);
    LeggiFresatureIntarsio(datiIntarsio);
    incisioneEseguita = false;
    parametriIncisione = CParametriIncisione();
    LeggiParametriIncisione(parametriIncisione);
    LeggiImpostazioniEnti();
    LeggiImpostazioniColori();
    LeggiImpostazioniGriglia();
}

// Gives the number, not the position, of the layer a new drawing starts on. With
// "LivelloPreferenziale" at 1, also its default, the fixed choice under "Livelli" wins; otherwise
// the result is the number last stored by MemorizzaLivelloCorrente. With nothing stored the answer
// is 13.
int CVantrelDoc::LivelloPreferito() const
{
    if (!ProfiloApplicazione()) return 13;
    if (LeggiProfiloIntero("Livelli", "LivelloPreferenziale", 1) == 1)
        return LeggiProfiloIntero("Livelli", "Livello", 13);
    return LeggiProfiloIntero("", "Livello", 13);
}

void CVantrelDoc::MemorizzaLivelloCorrente(int numero)
{
    CProfiloApplicazione* p = ProfiloApplicazione();
    // The number is remembered only when the fixed preferred layer is switched off.
    if (p && LeggiProfiloIntero("Livelli", "LivelloPreferenziale", 1) == 0) p->WriteProfileInt("", "Livello", numero);
}

// Finds or creates the five system layers and points the matching members at them. Layers already
// in the list are reused, so a second call adds no duplicates. The result is true only when the
// axes or the blocks layer was created; the other three do not count towards it.
bool CVantrelDoc::CreaLivelliSistema()
{
    auto cerca = [this](int numero) -> CLivello* {
        for (INT_PTR i = 0; i < livelli.GetSize(); ++i)
            if (livelli[i]->numero == numero) return livelli[i];
        return nullptr;
    };
    auto inserisci = [this](CLivello* l) {
        try {
            // Each new layer goes to the front, so positions of the layers already in the list
            // shift by one. When all five are created, the blocks layer ends up first and the axes
            // layer fifth.
            livelli.InsertAt(0, l);
        } catch (CMemoryException* e) {
            e->Delete();
            // The list did not take the layer, so it is still owned here and must be freed.
            // Callers get nullptr and have to test for it.
            delete l;
            MessaggioMemoriaInsufficiente();
            return static_cast<CLivello*>(nullptr);
        }
        return l;
    };
    bool creati = false;

    livelloAssi = cerca(LIVELLO_ASSI);
    if (!livelloAssi) {
        CLivello* l = new CLivello(LIVELLO_ASSI, TestoDaId(IDS_ASSI, "Assi"), ColoreIndice("Assi", 15),
                                   SpessoreLivello("Assi", 1), StileLivello("Assi", 3), FlagLivello("Assi", 1, 1, 1, 0));
        // The axes are two lines of length 200 crossing at the origin, one along X and one along
        // Y.
        l->Aggiungi(new CRetta(-100, 0, 0, 100, 0, 0), false);
        l->Aggiungi(new CRetta(0, -100, 0, 0, 100, 0), false);
        livelloAssi = inserisci(l);
        creati = livelloAssi != nullptr;
    }

    livelloFilo = cerca(LIVELLO_FILO);
    // By default this layer is visible but neither selectable nor printed. LIVELLO_NON_SCRITTO is
    // passed as a fixed bit, so no setting can remove it.
    if (!livelloFilo)
        livelloFilo = inserisci(new CLivello(LIVELLO_FILO, TestoDaId(IDS_TAGLIO_FILO, "Taglio filo"),
                                             ColoreIndice("Filo", 11), SpessoreLivello("Filo", 3),
                                             StileLivello("Filo", 0), FlagLivello("Filo", 1, 0, 0, LIVELLO_NON_SCRITTO)));
    if (livelloFilo) numeroLivelloFilo = LIVELLO_FILO;

    livelloVerifiche = cerca(LIVELLO_VERIFICHE);
    // The colour comes from the same key and default as the first colour of the "Verifiche" pen in
    // LeggiImpostazioniEnti. It is a full COLORREF, not an index into the table of 16.
    if (!livelloVerifiche)
        livelloVerifiche = inserisci(new CLivello(
            LIVELLO_VERIFICHE, TestoDaId(0, "Verifiche"),
            static_cast<COLORREF>(LeggiProfiloIntero("Verifiche", "Colore1", 0x00FFFF)),
            SpessoreLivello("Verifiche", 2), StileLivello("Verifiche", 0),
            FlagLivello("Verifiche", 1, 0, 0, LIVELLO_NON_SCRITTO)));

    livelloAttacchi = cerca(LIVELLO_ATTACCHI);
    if (!livelloAttacchi)
        livelloAttacchi = inserisci(new CLivello(LIVELLO_ATTACCHI, TestoDaId(0, "Tecnologia"),
                                                 ColoreIndice("Attacchi", 13), SpessoreLivello("Attacchi", 4),
                                                 StileLivello("Attacchi", 0), FlagLivello("Attacchi", 1, 0, 0, 0)));
    if (livelloAttacchi) numeroLivelloAttacchi = LIVELLO_ATTACCHI;

    livelloBlocchi = cerca(LIVELLO_BLOCCHI);
    if (!livelloBlocchi) {
        livelloBlocchi = inserisci(new CLivello(LIVELLO_BLOCCHI, TestoDaId(IDS_BLOCCHI, "Blocchi"), 0, 1, 0, 0));
        if (livelloBlocchi) creati = true;
    }
    if (livelloBlocchi) numeroLivelloBlocchi = LIVELLO_BLOCCHI;
    return creati;
}

// Loads the model drawing into a new document, if one is enabled and readable. Otherwise it
// returns quietly and the document stays as it was.
void CVantrelDoc::LeggiDisegnoModello()
{
    if (LeggiProfiloIntero("Sfondo", "ModelEnable", 0) == 0) return;
    CString file = LeggiProfiloStringa("Sfondo", "ModelFile", "");
    // A model only needs to be readable: a write-protected template still serves.
    if (file.IsEmpty() || _access(file, 4) != 0) return;
    // Loading the model must not become something the user can undo, so recording is suspended and
    // its earlier state put back at the end.
    const bool prima = annulla.Suspend();
    LeggiDisegno(file);
    // The content came from the model, not from the user: the new drawing starts as unmodified.
    SetModifiedFlag(false);
    annulla.SetEnabled(prima);
}

// Prepares a new drawing in a fixed order: settings, system layers if wanted, the sixteen standard
// layers, then the model on top of them.
BOOL CVantrelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument()) return FALSE;
    LeggiImpostazioni();
    if (creaSistema) CreaLivelliSistema();
    const int preferito = LivelloPreferito();
    // Cleared so that the test after the loop can tell whether a standard layer matched the
    // preferred number.
    livelloCorrente = nullptr;
    const CString parola = TestoDaId(IDS_LIVELLO, "Livello");
    for (int i = 0; i < 16; ++i) {
        CString nomeLivello;
        nomeLivello.Format("%s %i", static_cast<const char*>(parola), i);
        CLivello* l = new CLivello(i, nomeLivello, TabellaColori16[i], 1, 0, LIVELLO_STANDARD);
        try {
            livelli.Add(l);
        } catch (CMemoryException* e) {
            e->Delete();
            delete l;
            MessaggioMemoriaInsufficiente();
            return false;
        }
        if (i == preferito) livelloCorrente = l;
    }
    // A preferred number outside 0 to 15 matches none of the layers just made. The size test
    // guards the index.
    if (!livelloCorrente && livelli.GetSize() > 13) livelloCorrente = livelli[13];
    if (disegnoModello) LeggiDisegnoModello();
    return true;
}
