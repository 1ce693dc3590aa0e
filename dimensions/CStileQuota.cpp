/*
 * Fills, combines and stores dimension styles whose fields may each hold a "not set" marker, so
 * that one style can be laid over another or reduced to what several have in common. A style is
 * found by its name: the name gives a file path, the archive is read into a separate object, and
 * the fields set there are then applied to the caller's style. The archive holds file names and
 * level numbers, not the arrow block or level pointers, so these are rebuilt by CaricaFreccia,
 * CercaFile and CollegaLivelli. One current style is shared by the whole process, created and read
 * on demand and kept until it is released.
 */
#include "dimensions/CStileQuota.h"

#include <cmath>
#include <memory>

#include "dimensions/detail/FileArchivio.h"
#include "integration/ServiziParametri.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/FileSystem.h"

// VERSIONABLE_SCHEMA lets objects stored under another schema number reach Serialize, which then
// branches on the number. Raising the 1 here also means changing the schema == 1 test there, or
// newly written files would be read as having no raddrizza.
IMPLEMENT_SERIAL(CStileQuota, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Largest difference at which AnnullaDiversi still takes two reals as equal: 5.0 and 5.0001 count
// as the same, 5.0 and 5.001 do not.
constexpr double TOLLERANZA_STILE = 0.0002;
// Most decimals a number text may ask for.
constexpr int MAX_DECIMALI_QUOTA = 15;
constexpr int MASCHERA_TUTTI_ENTI = 0xfff;

bool Esiste(const CString& percorso)
{
    // Mode 0 asks only whether the path exists, so a folder passes too and read permission is not
    // tested.
    return !percorso.IsEmpty() && _access(percorso, 0) == 0;
}

CString UnisciPercorso(const CString& cartella, const CString& nomeFile)
{
    // Must come before the last character is looked at, since an empty folder would give index -1.
    if (cartella.IsEmpty()) return nomeFile;
    const char ultimo = cartella[cartella.GetLength() - 1];
    if (ultimo == '/' || ultimo == '\\') return cartella + nomeFile;
    return cartella + "/" + nomeFile;
}

// Name and extension of a stored path, whichever separator it was written with.
CString NomeEstensione(const CString& percorso)
{
    // ReverseFind gives -1 for a separator that is absent, so the larger result is the last
    // separator of either kind. For "D:\lib\Freccia.qdx" the results are -1 and 6, and the name
    // starts at 7.
    const int barra = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    return barra < 0 ? percorso : percorso.Mid(barra + 1);
}

// The stored file when it exists, else the file of that name in the folder when that exists;
// true when replaced.
bool Ricolloca(CString& percorso, const CString& cartella)
{
    // A stored path that still works is left alone, even when the folder holds a file of the same
    // name.
    if (percorso.IsEmpty() || Esiste(percorso)) return false;
    const CString nomeFile = NomeEstensione(percorso);
    if (nomeFile.IsEmpty()) return false;
    const CString candidato = UnisciPercorso(cartella, nomeFile);
    if (!Esiste(candidato)) return false;
    percorso = candidato;
    return true;
}

// Content outside the accepted ranges is reported with the same exception cause as an unknown
// schema, together with the archive's file name.
[[noreturn]] void Danneggiato(CArchive& ar) { AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName); }

void LeggiTesto(CArchive& ar, CString& s)
{
    ar >> s;
    if (s.GetLength() > MAX_TESTO_STILE_QUOTA) Danneggiato(ar);
}

void LeggiReale(CArchive& ar, double& d)
{
    ar >> d;
    // A NaN would make the tolerance test in AnnullaDiversi false and so pass as equal to
    // anything, and an infinity would count as a set value in Applica.
    if (!std::isfinite(d)) Danneggiato(ar);
}

// The order of the five values in the archive differs from the array order: the first number
// stored belongs to v[2], the second to v[4], the third to v[0]. Reading and writing share this
// table, so changing it makes existing files load into the wrong groups.
void ArchiviaCinque(CArchive& ar, int* v)
{
    static const int kOrdine[GRUPPI_QUOTA] = {2, 4, 0, 3, 1};
    for (int k : kOrdine) {
        if (ar.IsStoring())
            ar << v[k];
        else
            ar >> v[k];
    }
}

// The owner of the current style sits in a function static, so it is built on first use and
// StileQuotaCorrente and LiberaStileQuotaCorrente work on the same pointer.
std::unique_ptr<CStileQuota>& Corrente()
{
    static std::unique_ptr<CStileQuota> stile;
    return stile;
}

} // namespace

CStileQuota::CStileQuota() : nome("[blank]") { ImpostaDefault(); }

CStileQuota::CStileQuota(const char* nomeStile)
{
    ImpostaDefault();
    // A null name becomes an empty one, for which FileStileQuota gives no path, so loading and
    // saving such a style return false.
    nome = nomeStile ? nomeStile : "";
}

CStileQuota::CStileQuota(const CStileQuota& altro) : CObject() { CopiaCampi(altro); }

CStileQuota& CStileQuota::operator=(const CStileQuota& altro)
{
    if (this != &altro) CopiaCampi(altro);
    return *this;
}

// Both the copy constructor and assignment go through this list, so a field left out here is
// silently lost in copies. A new field usually also needs a line in ImpostaDefault, AnnullaTutti,
// Applica, AnnullaDiversi and Serialize. The level pointers are not copied; CollegaLivelli sets
// them from the level numbers.
void CStileQuota::CopiaCampi(const CStileQuota& a)
{
    modificato = a.modificato;
    caricato = a.caricato;
    nome = a.nome;
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        usaLivello[k] = a.usaLivello[k];
        livello[k] = a.livello[k];
    }
    livelloUnico = a.livelloUnico;
    fileFont = a.fileFont;
    fileSimboli = a.fileSimboli;
    altezzaCaratteri = a.altezzaCaratteri;
    opzioneCaratteri = a.opzioneCaratteri;
    scalaMisure = a.scalaMisure;
    decimali = a.decimali;
    allineamentoVerticale = a.allineamentoVerticale;
    distanzaTesto = a.distanzaTesto;
    raddrizza = a.raddrizza;
    fileFreccia = a.fileFreccia;
    bloccoFreccia.Copia(a.bloccoFreccia);
    altezzaFreccia = a.altezzaFreccia;
    accorciaLinee = a.accorciaLinee;
    distanzaAccorcia = a.distanzaAccorcia;
    usaDiametro = a.usaDiametro;
    codiceDiametro = a.codiceDiametro;
    usaGradi = a.usaGradi;
    codiceGradi = a.codiceGradi;
    primiSecondi = a.primiSecondi;
    codicePrimi = a.codicePrimi;
    codiceSecondi = a.codiceSecondi;
}

// Leaves the name, modificato and caricato as they are. The arrow is given by file name alone: its
// block is not loaded here, that takes a call to CaricaFreccia.
void CStileQuota::ImpostaDefault()
{
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        usaLivello[k] = 0;
        livello[k] = STILE_INTERO_NON_DEFINITO;
    }
    livelloUnico = 1;
    fileFont = UnisciPercorso(CartellaFontQuote(), "Quote.f2d");
    fileSimboli = UnisciPercorso(CartellaFontQuote(), "Simboli.f2d");
    altezzaCaratteri = 5.0;
    opzioneCaratteri = 1;
    scalaMisure = 1.0;
    decimali = 3;
    allineamentoVerticale = 1;
    distanzaTesto = 1.0;
    raddrizza = 1;
    fileFreccia = UnisciPercorso(CartellaImmaginiQuote(), "Freccia Stretta.qdx");
    altezzaFreccia = 5.0;
    accorciaLinee = 1;
    distanzaAccorcia = 5.0;
    usaDiametro = 1;
    codiceDiametro = 33;
    usaGradi = 1;
    codiceGradi = 34;
    primiSecondi = 0;
    codicePrimi = STILE_FLAG_NON_DEFINITO;
    codiceSecondi = STILE_FLAG_NON_DEFINITO;
}

// Gives a style that, when applied to another, changes nothing there but modificato, because
// Applica skips empty texts and markers.
void CStileQuota::AnnullaTutti()
{
    nome.Empty();
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        usaLivello[k] = STILE_FLAG_NON_DEFINITO;
        livello[k] = STILE_INTERO_NON_DEFINITO;
    }
    livelloUnico = STILE_FLAG_NON_DEFINITO;
    fileFont.Empty();
    fileSimboli.Empty();
    altezzaCaratteri = STILE_REALE_NON_DEFINITO;
    opzioneCaratteri = STILE_INTERO_NON_DEFINITO;
    scalaMisure = STILE_REALE_NON_DEFINITO;
    decimali = STILE_INTERO_NON_DEFINITO;
    allineamentoVerticale = STILE_INTERO_NON_DEFINITO;
    distanzaTesto = STILE_REALE_NON_DEFINITO;
    raddrizza = STILE_FLAG_NON_DEFINITO;
    fileFreccia.Empty();
    bloccoFreccia.SvuotaEnti();
    altezzaFreccia = STILE_REALE_NON_DEFINITO;
    accorciaLinee = STILE_FLAG_NON_DEFINITO;
    distanzaAccorcia = STILE_REALE_NON_DEFINITO;
    usaDiametro = STILE_FLAG_NON_DEFINITO;
    codiceDiametro = STILE_FLAG_NON_DEFINITO;
    usaGradi = STILE_FLAG_NON_DEFINITO;
    codiceGradi = STILE_FLAG_NON_DEFINITO;
    primiSecondi = STILE_FLAG_NON_DEFINITO;
    codicePrimi = STILE_FLAG_NON_DEFINITO;
    codiceSecondi = STILE_FLAG_NON_DEFINITO;
}

// Lays the set fields of s over this style: a text height of 5.0 replaces 3.0, while an unset one
// leaves 3.0. modificato is taken over unconditionally and caricato is not touched, so a caller
// that loads a style sets caricato itself.
void CStileQuota::Applica(const CStileQuota& s)
{
    if (&s == this) return;
    auto flag = [](int& a, int b) {
        if (b != STILE_FLAG_NON_DEFINITO) a = b;
    };
    auto codice = [](BYTE& a, BYTE b) {
        if (b != STILE_FLAG_NON_DEFINITO) a = b;
    };
    auto intero = [](int& a, int b) {
        // The test is "greater than", not "different from": numbers below the marker count as not
        // set too. The reals follow the same rule.
        if (b > STILE_INTERO_NON_DEFINITO) a = b;
    };
    auto reale = [](double& a, double b) {
        if (b > STILE_REALE_NON_DEFINITO) a = b;
    };
    auto testo = [](CString& a, const CString& b) {
        if (!b.IsEmpty()) a = b;
    };
    modificato = s.modificato;
    testo(nome, s.nome);
    testo(fileFont, s.fileFont);
    testo(fileSimboli, s.fileSimboli);
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        flag(usaLivello[k], s.usaLivello[k]);
        intero(livello[k], s.livello[k]);
    }
    flag(livelloUnico, s.livelloUnico);
    flag(accorciaLinee, s.accorciaLinee);
    flag(usaDiametro, s.usaDiametro);
    flag(usaGradi, s.usaGradi);
    flag(primiSecondi, s.primiSecondi);
    flag(raddrizza, s.raddrizza);
    codice(codiceDiametro, s.codiceDiametro);
    codice(codiceGradi, s.codiceGradi);
    codice(codicePrimi, s.codicePrimi);
    codice(codiceSecondi, s.codiceSecondi);
    intero(opzioneCaratteri, s.opzioneCaratteri);
    intero(decimali, s.decimali);
    intero(allineamentoVerticale, s.allineamentoVerticale);
    reale(altezzaCaratteri, s.altezzaCaratteri);
    reale(scalaMisure, s.scalaMisure);
    reale(distanzaTesto, s.distanzaTesto);
    reale(altezzaFreccia, s.altezzaFreccia);
    reale(distanzaAccorcia, s.distanzaAccorcia);
    // File name and block travel together. Without this condition a style with no arrow set would
    // empty the target's block while its file name stayed.
    if (!s.fileFreccia.IsEmpty()) {
        fileFreccia = s.fileFreccia;
        bloccoFreccia.Copia(s.bloccoFreccia);
    }
}

// Can be called for one style after another to find what they all share: a field that has become a
// marker differs from the next real value and is simply marked again. Texts are compared exactly,
// so two spellings of the same path count as different.
void CStileQuota::AnnullaDiversi(const CStileQuota& a)
{
    auto flag = [](int& v, int w) {
        if (v != w) v = STILE_FLAG_NON_DEFINITO;
    };
    auto codice = [](BYTE& v, BYTE w) {
        if (v != w) v = STILE_FLAG_NON_DEFINITO;
    };
    auto intero = [](int& v, int w) {
        if (v != w) v = STILE_INTERO_NON_DEFINITO;
    };
    auto reale = [](double& v, double w) {
        if (std::fabs(v - w) > TOLLERANZA_STILE) v = STILE_REALE_NON_DEFINITO;
    };
    auto testo = [](CString& v, const CString& w) {
        if (v != w) v.Empty();
    };
    testo(nome, a.nome);
    for (int k = 0; k < GRUPPI_QUOTA; ++k) {
        flag(usaLivello[k], a.usaLivello[k]);
        intero(livello[k], a.livello[k]);
    }
    flag(livelloUnico, a.livelloUnico);
    testo(fileFont, a.fileFont);
    testo(fileSimboli, a.fileSimboli);
    reale(altezzaCaratteri, a.altezzaCaratteri);
    intero(opzioneCaratteri, a.opzioneCaratteri);
    reale(scalaMisure, a.scalaMisure);
    intero(decimali, a.decimali);
    intero(allineamentoVerticale, a.allineamentoVerticale);
    reale(distanzaTesto, a.distanzaTesto);
    flag(raddrizza, a.raddrizza);
    if (fileFreccia != a.fileFreccia) {
        fileFreccia.Empty();
        bloccoFreccia.SvuotaEnti();
    }
    reale(altezzaFreccia, a.altezzaFreccia);
    flag(accorciaLinee, a.accorciaLinee);
    reale(distanzaAccorcia, a.distanzaAccorcia);
    flag(usaDiametro, a.usaDiametro);
    codice(codiceDiametro, a.codiceDiametro);
    flag(usaGradi, a.usaGradi);
    codice(codiceGradi, a.codiceGradi);
    flag(primiSecondi, a.primiSecondi);
    codice(codicePrimi, a.codicePrimi);
    codice(codiceSecondi, a.codiceSecondi);
}

// Turns the level numbers into pointers to the list's own objects, which this style does not own.
// If two levels have the same number, the later one wins. Call it with the complete list, because
// numbers not found in it are erased.
void CStileQuota::CollegaLivelli(const CArrayLivelli& livelli)
{
    // Cleared first, so that no pointer to a level from an earlier list survives and the final
    // loop can tell which groups found nothing.
    for (CLivello*& p : puntatoreLivello) p = nullptr;
    for (INT_PTR i = 0; i < livelli.GetSize(); ++i) {
        CLivello* l = livelli.GetAt(i);
        if (!l) continue;
        for (int k = 0; k < GRUPPI_QUOTA; ++k)
            if (livello[k] == l->numero) puntatoreLivello[k] = l;
    }
    for (int k = 0; k < GRUPPI_QUOTA; ++k)
        if (!puntatoreLivello[k]) livello[k] = STILE_INTERO_NON_DEFINITO;
}

void CStileQuota::CercaFile()
{
    const CString font = CartellaFontQuote();
    Ricolloca(fileFont, font);
    Ricolloca(fileSimboli, font);
    // The block is reloaded only when the path was replaced; an arrow whose stored path still
    // exists, or that was not found, keeps the block it has.
    if (Ricolloca(fileFreccia, CartellaImmaginiQuote())) CaricaFreccia();
}

bool CStileQuota::CaricaFreccia()
{
    // Emptied before anything can fail, so a false result leaves an empty block and not the shapes
    // of a previous arrow.
    bloccoFreccia.SvuotaEnti();
    if (fileFreccia.IsEmpty()) return false;
    return bloccoFreccia.CaricaDaFile(fileFreccia, MASCHERA_TUTTI_ENTI) > 0;
}

// The sequence of fields is the file format, and the two halves must match item by item. Reading
// can throw midway and leave the object partly filled, which is why CaricaStileQuota reads into an
// object of its own.
void CStileQuota::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ArchiviaCinque(ar, usaLivello);
        ar << usaDiametro << usaGradi << primiSecondi << accorciaLinee << allineamentoVerticale;
        ar << altezzaCaratteri << altezzaFreccia;
        ar << opzioneCaratteri;
        ar << distanzaTesto;
        ar << fileFreccia << fileSimboli << fileFont;
        ArchiviaCinque(ar, livello);
        ar << livelloUnico;
        ar << nome;
        ar << scalaMisure;
        ar << codiceDiametro << codiceGradi << codicePrimi << codiceSecondi;
        ar << distanzaAccorcia;
        ar << decimali;
        ar << raddrizza;
        return;
    }
    // Taken once and kept, since in MFC a second call during the same read returns -1.
    const UINT schema = ar.GetObjectSchema();
    ArchiviaCinque(ar, usaLivello);
    ar >> usaDiametro >> usaGradi >> primiSecondi >> accorciaLinee >> allineamentoVerticale;
    LeggiReale(ar, altezzaCaratteri);
    LeggiReale(ar, altezzaFreccia);
    ar >> opzioneCaratteri;
    LeggiReale(ar, distanzaTesto);
    LeggiTesto(ar, fileFreccia);
    LeggiTesto(ar, fileSimboli);
    LeggiTesto(ar, fileFont);
    ArchiviaCinque(ar, livello);
    ar >> livelloUnico;
    LeggiTesto(ar, nome);
    LeggiReale(ar, scalaMisure);
    ar >> codiceDiametro >> codiceGradi >> codicePrimi >> codiceSecondi;
    LeggiReale(ar, distanzaAccorcia);
    ar >> decimali;
    // Older files have no raddrizza: applying the style read then keeps the target's.
    if (schema == 1)
        ar >> raddrizza;
    else
        raddrizza = STILE_FLAG_NON_DEFINITO;
    // A number text with more decimals than a double holds would only be noise (and a huge one).
    if (decimali != STILE_INTERO_NON_DEFINITO && (decimali < 0 || decimali > MAX_DECIMALI_QUOTA)) Danneggiato(ar);
    // Accepts 1, 2, 3 or the marker.
    if (allineamentoVerticale != STILE_INTERO_NON_DEFINITO && (allineamentoVerticale < 1 || allineamentoVerticale > 3))
        Danneggiato(ar);
    // The result is ignored on purpose of the format: a missing arrow file leaves an empty block
    // but the style still counts as read, and CercaFile can find the arrow later.
    CaricaFreccia();
    caricato = 1;
}

CString PercorsoStiliQuote()
{
    // Styles are written here from the first run on: a fresh profile's folder is made.
    const CString cartella = LeggiPercorso("Stili");
    PreparaCartella(cartella);
    return cartella;
}
CString CartellaFontQuote() { return LeggiPercorso("Font"); }
CString CartellaImmaginiQuote() { return CartellaImmagini(); }


// Gives an empty string for a name that cannot be used, and callers test for that. Separators and
// colons are refused so that the file stays in the styles folder: "Quota 1" gives "Quota 1.lqt"
// there, "a/b" gives nothing.
CString FileStileQuota(const CStileQuota& stile)
{
    const CString& n = stile.nome;
    if (n.IsEmpty() || n.GetLength() > 255) return CString();
    if (n.Find('/') >= 0 || n.Find('\\') >= 0 || n.Find(':') >= 0 || n == "." || n == "..") return CString();
    return UnisciPercorso(PercorsoStiliQuote(), n + ".lqt");
}

bool CaricaStileQuota(CStileQuota& stile)
{
    const CString percorso = FileStileQuota(stile);
    if (percorso.IsEmpty()) return false;
    bool aperto = false;
    const std::unique_ptr<CObject> letto = LeggiOggettoArchiviato(percorso, RUNTIME_CLASS(CStileQuota), aperto);
    // The cast gives null both when nothing was read and when the object is of another class, and
    // in either case the caller's style is still unchanged.
    auto* s = dynamic_cast<CStileQuota*>(letto.get());
    if (!s) return false;
    // Applica also takes the name stored in the file, which may differ from the file's own name
    // after a copy or rename. Restoring it keeps the style tied to the file it was loaded from.
    const CString nomeProprio = stile.nome;
    stile.Applica(*s);
    stile.nome = nomeProprio;
    stile.caricato = 1;
    return true;
}

bool SalvaStileQuota(const CStileQuota& stile)
{
    const CString percorso = FileStileQuota(stile);
    return !percorso.IsEmpty() && ScriviOggettoArchiviato(percorso, stile);
}

// The pointer returned belongs to the shared owner and is valid until LiberaStileQuotaCorrente.
// While loading fails, caricato stays unset, so each call tries the file again and meanwhile gives
// the defaults.
CStileQuota* StileQuotaCorrente(const CArrayLivelli* livelli)
{
    std::unique_ptr<CStileQuota>& corrente = Corrente();
    if (!corrente) corrente = std::make_unique<CStileQuota>();
    if (!corrente->caricato) CaricaStileQuota(*corrente);
    if (livelli) {
        for (int k = 0; k < GRUPPI_QUOTA; ++k) {
            if (corrente->usaLivello[k] == 0) continue;
            bool trovato = false;
            for (INT_PTR i = 0; i < livelli->GetSize() && !trovato; ++i) {
                const CLivello* l = livelli->GetAt(i);
                trovato = l && l->numero == corrente->livello[k] && l->Selezionabile(nullptr);
            }
            // Switches off a group whose level is absent or not selectable. This changes the
            // shared style itself, so later calls see it as well, even those without a level list.
            if (!trovato) corrente->usaLivello[k] = 0;
        }
    }
    return corrente.get();
}

// Pointers obtained earlier become invalid. The next StileQuotaCorrente builds a new style and
// reads its file again.
void LiberaStileQuotaCorrente() { Corrente().reset(); }
