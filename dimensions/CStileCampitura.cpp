// The hatch style record: defaults, folding of several styles into one, the archive form and the
// style lines of the hatch record.
#include "dimensions/CStileCampitura.h"

#include <cmath>
#include <unordered_set>

#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "entities/CEnte.h"
#include "integration/Traduzione.h"
#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

// The number is the newest layout Serialize writes. Adding a field means raising it here, raising
// the limit in the reading branch and reading the field only from that schema on.
IMPLEMENT_SERIAL(CStileCampitura, CObject, VERSIONABLE_SCHEMA | 5)

namespace {

constexpr UINT IDS_FILE_CAMPITURA_INUTILIZZABILE = 62755;
constexpr const char* NOME_BLOCCO_MOTIVO = "Blocco Campitura";
// Largest differences at which AnnullaDiversi still takes two angles or two lengths as equal.
constexpr double TOLLERANZA_ANGOLI = 0.00001;
constexpr double TOLLERANZA_LUNGHEZZE = 0.0002;
constexpr COLORREF COLORE_NON_IMPOSTATO = static_cast<COLORREF>(STILE_CAMPITURA_SCELTA_NON_IMPOSTATA);
// The only entity kinds taken from a pattern file. LeggiRecordStile keeps the same three when it
// reads a block from records.
constexpr int MASCHERA_MOTIVO = ENTE_SEGMENTO | ENTE_ARCO | ENTE_CERCHIO;

// Exact comparison is right here: the marker is assigned as it is and never computed.
bool Impostato(double v) { return v != STILE_CAMPITURA_REALE_NON_IMPOSTATO; }
bool SceltaImpostata(int v) { return v != STILE_CAMPITURA_SCELTA_NON_IMPOSTATA; }
bool ColoreImpostato(COLORREF c) { return c != COLORE_NON_IMPOSTATO; }
bool FlagImpostato(int v) { return v != STILE_CAMPITURA_FLAG_NON_IMPOSTATO; }

template <class T>
void ApplicaSe(T& qui, const T& la, bool impostato)
{
    if (impostato) qui = la;
}

// Values within the tolerance keep this style's number: distances 5.0 and 5.0001 stay 5.0, while
// 5.0 and 5.001 become unset. A value already unset stays unset whichever way the comparison goes,
// so folding in further styles cannot bring it back.
void AnnullaReale(double& qui, double la, double tolleranza)
{
    if (std::fabs(qui - la) > tolleranza) qui = STILE_CAMPITURA_REALE_NON_IMPOSTATO;
}

template <class T>
void AnnullaValore(T& qui, const T& la, T marca)
{
    if (qui != la) qui = marca;
}

bool InIntervallo(int v, int minimo, int massimo) { return v >= minimo && v <= massimo; }
// An unset choice passes, because a partial style is also a legitimate one to archive.
bool SceltaValida(int v, int minimo, int massimo) { return !SceltaImpostata(v) || InIntervallo(v, minimo, massimo); }
bool FlagValido(int v) { return InIntervallo(v, 0, 2); }
bool RealeValido(double v) { return std::isfinite(v); }

// Records hold only 0 or 1 for a flag, so any other non-zero value is written as 1.
int ComeFlag(int v) { return v != 0 ? 1 : 0; }

// The text after the n-th comma (n from 1), or nullptr.
const char* DopoVirgola(const char* riga, int n)
{
    // The pointer returned lies inside riga and lives only as long as it does. For "11,abc,de" and
    // n = 1 the result is "abc,de", later commas included, which is what lets names and paths
    // contain them.
    const char* p = riga;
    for (int i = 0; i < n; ++i) {
        p = std::strchr(p, ',');
        if (!p) return nullptr;
        ++p;
    }
    return p;
}

CString SenzaFineRiga(const char* testo)
{
    CString t = testo ? testo : "";
    TogliFineRiga(t);
    return t;
}

bool IndiceColoreValido(int i) { return InIntervallo(i, 0, 15); }

} // namespace

CStileCampitura::CStileCampitura() : nomeStile("[blank]") { ImpostaDefault(); }

// A null name is stored as an empty one, which Applica and AnnullaDiversi treat as no name set.
CStileCampitura::CStileCampitura(const char* nome) : nomeStile(nome ? nome : "") { ImpostaDefault(); }

// Written out by hand because two members need more than a plain copy: the pattern block owns its
// entities, and the image name stands for a counted reference. A new field must be added to this
// list too, or copies will lose it.
CStileCampitura::CStileCampitura(const CStileCampitura& altro)
    : CObject(altro),
      caricato(altro.caricato),
      nomeStile(altro.nomeStile),
      tipoCampitura(altro.tipoCampitura),
      origineX(altro.origineX),
      origineY(altro.origineY),
      distanzaBordo(altro.distanzaBordo),
      quotaZ(altro.quotaZ),
      fileMotivo(altro.fileMotivo),
      scalaMotivo(altro.scalaMotivo),
      angoloMotivo(altro.angoloMotivo),
      spaziaturaX(altro.spaziaturaX),
      spaziaturaY(altro.spaziaturaY),
      coloriMotivo(altro.coloriMotivo),
      intera(altro.intera),
      centrata(altro.centrata),
      simmetriaOrizzontaleX(altro.simmetriaOrizzontaleX),
      simmetriaOrizzontaleY(altro.simmetriaOrizzontaleY),
      simmetriaVerticaleX(altro.simmetriaVerticaleX),
      simmetriaVerticaleY(altro.simmetriaVerticaleY),
      disposizione(altro.disposizione),
      colore1(altro.colore1),
      spessore1(altro.spessore1),
      stile1(altro.stile1),
      angolo1(altro.angolo1),
      distanza1(altro.distanza1),
      tipoLinea2(altro.tipoLinea2),
      copiaStileLinea1(altro.copiaStileLinea1),
      colore2(altro.colore2),
      spessore2(altro.spessore2),
      stile2(altro.stile2),
      angolo2(altro.angolo2),
      distanza2(altro.distanza2),
      coloreRiempimento(altro.coloreRiempimento),
      fileImmagine(altro.fileImmagine)
{
    bloccoMotivo.Copia(altro.bloccoMotivo);
    // The copy takes its own reference, since its destructor will release one for the same name.
    RiferisciImmagineCampitura(fileImmagine);
}

CStileCampitura::~CStileCampitura() { RilasciaImmagineCampitura(fileImmagine); }

// Gives every field except the style name and caricato a set value, so a fresh style is complete
// for a line fill. Used by both naming constructors.
void CStileCampitura::ImpostaDefault()
{
    tipoCampitura = CAMPITURA_LINEE;
    origineX = origineY = distanzaBordo = quotaZ = 0;
    fileMotivo.Empty();
    scalaMotivo = 1.0;
    angoloMotivo = spaziaturaX = spaziaturaY = 0;
    coloriMotivo = 1;
    intera = centrata = 0;
    simmetriaOrizzontaleX = simmetriaOrizzontaleY = simmetriaVerticaleX = simmetriaVerticaleY = 0;
    disposizione = 0;
    bloccoMotivo.SvuotaEnti();
    bloccoMotivo.nome = NOME_BLOCCO_MOTIVO;
    colore1 = colore2 = 0xFFFFFF;
    spessore1 = spessore2 = 1;
    stile1 = stile2 = 0;
    angolo1 = angolo2 = 45.0;
    distanza1 = distanza2 = 5.0;
    tipoLinea2 = 0;
    copiaStileLinea1 = 1;
    coloreRiempimento = 0xFFFFFF;
    // Goes through the setter so that a reference held for the previous image is released.
    ImpostaFileImmagine(CString());
}

// The only place where fileImmagine may change after construction. A direct assignment would leave
// the reference counts wrong, because the destructor releases whatever name is there at the end.
void CStileCampitura::ImpostaFileImmagine(const CString& nuovo)
{
    // The new name's reference goes first: the same entry under both names must not drop to zero.
    const CString vecchio = fileImmagine;
    RiferisciImmagineCampitura(nuovo);
    fileImmagine = nuovo;
    // Released through the saved copy, since the field already holds the new name.
    RilasciaImmagineCampitura(vecchio);
}

// Lays another, possibly partial, style over this one: only the fields set there are taken, the
// others keep their value here. With distanza1 at 5 here and unset there, it stays 5; with 8
// there, it becomes 8.
CStileCampitura& CStileCampitura::Applica(const CStileCampitura& altro)
{
    if (&altro == this) return *this;
    ApplicaSe(nomeStile, altro.nomeStile, !altro.nomeStile.IsEmpty());
    ApplicaSe(tipoCampitura, altro.tipoCampitura, altro.tipoCampitura != CAMPITURA_NON_IMPOSTATA);
    ApplicaSe(origineX, altro.origineX, Impostato(altro.origineX));
    ApplicaSe(origineY, altro.origineY, Impostato(altro.origineY));
    ApplicaSe(distanzaBordo, altro.distanzaBordo, Impostato(altro.distanzaBordo));
    ApplicaSe(quotaZ, altro.quotaZ, Impostato(altro.quotaZ));
    // File name and block travel together, so that the name always tells where the entities came
    // from. An empty name counts as unset and leaves both alone.
    if (!altro.fileMotivo.IsEmpty()) {
        fileMotivo = altro.fileMotivo;
        bloccoMotivo.Copia(altro.bloccoMotivo);
    }
    ApplicaSe(scalaMotivo, altro.scalaMotivo, Impostato(altro.scalaMotivo));
    ApplicaSe(angoloMotivo, altro.angoloMotivo, Impostato(altro.angoloMotivo));
    ApplicaSe(spaziaturaX, altro.spaziaturaX, Impostato(altro.spaziaturaX));
    ApplicaSe(spaziaturaY, altro.spaziaturaY, Impostato(altro.spaziaturaY));
    ApplicaSe(coloriMotivo, altro.coloriMotivo, FlagImpostato(altro.coloriMotivo));
    ApplicaSe(intera, altro.intera, FlagImpostato(altro.intera));
    ApplicaSe(centrata, altro.centrata, FlagImpostato(altro.centrata));
    ApplicaSe(simmetriaOrizzontaleX, altro.simmetriaOrizzontaleX, FlagImpostato(altro.simmetriaOrizzontaleX));
    ApplicaSe(simmetriaOrizzontaleY, altro.simmetriaOrizzontaleY, FlagImpostato(altro.simmetriaOrizzontaleY));
    ApplicaSe(simmetriaVerticaleX, altro.simmetriaVerticaleX, FlagImpostato(altro.simmetriaVerticaleX));
    ApplicaSe(simmetriaVerticaleY, altro.simmetriaVerticaleY, FlagImpostato(altro.simmetriaVerticaleY));
    ApplicaSe(disposizione, altro.disposizione, SceltaImpostata(altro.disposizione));
    ApplicaSe(colore1, altro.colore1, ColoreImpostato(altro.colore1));
    ApplicaSe(spessore1, altro.spessore1, SceltaImpostata(altro.spessore1));
    ApplicaSe(stile1, altro.stile1, SceltaImpostata(altro.stile1));
    ApplicaSe(angolo1, altro.angolo1, Impostato(altro.angolo1));
    ApplicaSe(distanza1, altro.distanza1, Impostato(altro.distanza1));
    ApplicaSe(tipoLinea2, altro.tipoLinea2, SceltaImpostata(altro.tipoLinea2));
    ApplicaSe(copiaStileLinea1, altro.copiaStileLinea1, FlagImpostato(altro.copiaStileLinea1));
    ApplicaSe(colore2, altro.colore2, ColoreImpostato(altro.colore2));
    ApplicaSe(spessore2, altro.spessore2, SceltaImpostata(altro.spessore2));
    ApplicaSe(stile2, altro.stile2, SceltaImpostata(altro.stile2));
    ApplicaSe(angolo2, altro.angolo2, Impostato(altro.angolo2));
    ApplicaSe(distanza2, altro.distanza2, Impostato(altro.distanza2));
    ApplicaSe(coloreRiempimento, altro.coloreRiempimento, ColoreImpostato(altro.coloreRiempimento));
    if (!altro.fileImmagine.IsEmpty()) ImpostaFileImmagine(altro.fileImmagine);
    return *this;
}

// Folds another style into this one, leaving set only what both agree on. Called over several
// styles in turn, it ends with their common values and the unset marker elsewhere. The result can
// be laid over each of them with Applica without disturbing the fields in which they differed.
void CStileCampitura::AnnullaDiversi(const CStileCampitura& altro)
{
    if (&altro == this) return;
    if (nomeStile != altro.nomeStile) nomeStile.Empty();
    // The type is given explicitly because the field is a short and the marker has to be converted
    // to match it.
    AnnullaValore<short>(tipoCampitura, altro.tipoCampitura, CAMPITURA_NON_IMPOSTATA);
    AnnullaReale(origineX, altro.origineX, TOLLERANZA_LUNGHEZZE);
    AnnullaReale(origineY, altro.origineY, TOLLERANZA_LUNGHEZZE);
    AnnullaReale(distanzaBordo, altro.distanzaBordo, TOLLERANZA_LUNGHEZZE);
    AnnullaReale(quotaZ, altro.quotaZ, TOLLERANZA_LUNGHEZZE);
    // The file name decides alone: with equal names this style's block is kept without comparing
    // entities, with different ones the block goes along with the name.
    if (fileMotivo != altro.fileMotivo) {
        fileMotivo.Empty();
        bloccoMotivo.SvuotaEnti();
    }
    AnnullaReale(scalaMotivo, altro.scalaMotivo, TOLLERANZA_LUNGHEZZE);
    AnnullaReale(angoloMotivo, altro.angoloMotivo, TOLLERANZA_ANGOLI);
    AnnullaReale(spaziaturaX, altro.spaziaturaX, TOLLERANZA_LUNGHEZZE);
    AnnullaReale(spaziaturaY, altro.spaziaturaY, TOLLERANZA_LUNGHEZZE);
    const int flag = STILE_CAMPITURA_FLAG_NON_IMPOSTATO;
    const int scelta = STILE_CAMPITURA_SCELTA_NON_IMPOSTATA;
    AnnullaValore(coloriMotivo, altro.coloriMotivo, flag);
    AnnullaValore(intera, altro.intera, flag);
    AnnullaValore(centrata, altro.centrata, flag);
    AnnullaValore(simmetriaOrizzontaleX, altro.simmetriaOrizzontaleX, flag);
    AnnullaValore(simmetriaOrizzontaleY, altro.simmetriaOrizzontaleY, flag);
    AnnullaValore(simmetriaVerticaleX, altro.simmetriaVerticaleX, flag);
    AnnullaValore(simmetriaVerticaleY, altro.simmetriaVerticaleY, flag);
    AnnullaValore(disposizione, altro.disposizione, scelta);
    AnnullaValore(colore1, altro.colore1, COLORE_NON_IMPOSTATO);
    AnnullaValore(spessore1, altro.spessore1, scelta);
    AnnullaValore(stile1, altro.stile1, scelta);
    AnnullaReale(angolo1, altro.angolo1, TOLLERANZA_ANGOLI);
    AnnullaReale(distanza1, altro.distanza1, TOLLERANZA_LUNGHEZZE);
    AnnullaValore(tipoLinea2, altro.tipoLinea2, scelta);
    AnnullaValore(copiaStileLinea1, altro.copiaStileLinea1, flag);
    AnnullaValore(colore2, altro.colore2, COLORE_NON_IMPOSTATO);
    AnnullaValore(spessore2, altro.spessore2, scelta);
    AnnullaValore(stile2, altro.stile2, scelta);
    AnnullaReale(angolo2, altro.angolo2, TOLLERANZA_ANGOLI);
    AnnullaReale(distanza2, altro.distanza2, TOLLERANZA_LUNGHEZZE);
    AnnullaValore(coloreRiempimento, altro.coloreRiempimento, COLORE_NON_IMPOSTATO);
    if (fileImmagine != altro.fileImmagine) ImpostaFileImmagine(CString());
}

// Tells whether every value the fill kind needs is set, looking only at the fields of that kind.
// The origin and the border distance are checked on request, so a caller that gets them elsewhere
// can leave them out. An unset kind is never complete.
bool CStileCampitura::Completo(bool conOrigine) const
{
    if (conOrigine && (!Impostato(origineX) || !Impostato(origineY) || !Impostato(distanzaBordo))) return false;
    switch (tipoCampitura) {
    case CAMPITURA_MOTIVO:
        return Impostato(angoloMotivo) && FlagImpostato(coloriMotivo) && !fileMotivo.IsEmpty() &&
               Impostato(scalaMotivo) && Impostato(spaziaturaX) && Impostato(spaziaturaY) && FlagImpostato(intera) &&
               FlagImpostato(centrata) && FlagImpostato(simmetriaOrizzontaleX) &&
               FlagImpostato(simmetriaOrizzontaleY) && FlagImpostato(simmetriaVerticaleX) &&
               FlagImpostato(simmetriaVerticaleY) && SceltaImpostata(disposizione);
    // The second line's fields are required whatever tipoLinea2 says, and even when it copies the
    // first line's style.
    case CAMPITURA_LINEE:
        return Impostato(angolo1) && ColoreImpostato(colore1) && Impostato(distanza1) && SceltaImpostata(spessore1) &&
               SceltaImpostata(stile1) && Impostato(angolo2) && ColoreImpostato(colore2) &&
               FlagImpostato(copiaStileLinea1) && Impostato(distanza2) && SceltaImpostata(spessore2) &&
               SceltaImpostata(stile2) && SceltaImpostata(tipoLinea2);
    case CAMPITURA_PIENA: return ColoreImpostato(coloreRiempimento);
    case CAMPITURA_IMMAGINE: return !fileImmagine.IsEmpty();
    default: return false;
    }
}

// Replaces the pattern block with the entities of a file and remembers the file name. When nothing
// usable is read the block is left empty and the user sees a message, but the name stays. A null
// or empty path skips the reading and ends the same way.
void CStileCampitura::CaricaBlocco(const char* percorso)
{
    bloccoMotivo.SvuotaEnti();
    const CString file = percorso ? percorso : "";
    const int letti = file.IsEmpty() ? 0 : bloccoMotivo.CaricaDaFile(file, MASCHERA_MOTIVO);
    fileMotivo = file;
    if (letti > 0) return;
    // A failed reading may have added something already, so the block is emptied again.
    bloccoMotivo.SvuotaEnti();
    CString testo;
    TraduciFormatta1(testo, IDS_FILE_CAMPITURA_INUTILIZZABILE, file);
    AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
}

// Checks the ranges of a style just read from an archive. Unset choices are accepted, but the fill
// kind must be a real one: an unset kind is accepted only if its marker falls between the first
// and last kinds.
bool CStileCampitura::ValoriAccettabili() const
{
    const double reali[] = {origineX, origineY, distanzaBordo, quotaZ, scalaMotivo, angoloMotivo, spaziaturaX,
                            spaziaturaY, angolo1, distanza1, angolo2, distanza2};
    // Infinities and NaN are refused here because they would get past AnnullaDiversi and spread
    // into the geometry.
    for (double r : reali)
        if (!RealeValido(r)) return false;
    const int flag[] = {coloriMotivo,          intera,           centrata, simmetriaOrizzontaleX,
                        simmetriaOrizzontaleY, simmetriaVerticaleX, simmetriaVerticaleY, copiaStileLinea1};
    for (int f : flag)
        if (!FlagValido(f)) return false;
    return InIntervallo(tipoCampitura, CAMPITURA_MOTIVO, CAMPITURA_IMMAGINE) && SceltaValida(disposizione, 0, 2) &&
           SceltaValida(tipoLinea2, 0, 3) && SceltaValida(spessore1, 1, 20) && SceltaValida(spessore2, 1, 20) &&
           SceltaValida(stile1, 0, 4) && SceltaValida(stile2, 0, 4);
}

// Both branches must go through the fields in the same order, as the archive carries no names or
// tags for them. Reading accepts schemas 0 to 5 and fills in what the older ones lack.
void CStileCampitura::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << angoloMotivo << coloriMotivo << fileMotivo;
        ar << angolo1 << static_cast<UINT>(colore1) << distanza1 << spessore1 << stile1;
        ar << angolo2 << static_cast<UINT>(colore2) << copiaStileLinea1 << distanza2 << spessore2 << stile2
           << tipoLinea2;
        ar << nomeStile << origineX << origineY << scalaMotivo << spaziaturaX << spaziaturaY;
        ar << tipoCampitura;
        ar << intera << centrata << simmetriaOrizzontaleX << simmetriaOrizzontaleY << simmetriaVerticaleX
           << simmetriaVerticaleY << disposizione;
        // The count comes before the members because the reader needs it to know where the objects
        // end.
        ar << static_cast<int>(bloccoMotivo.enti.GetSize());
        for (INT_PTR i = 0; i < bloccoMotivo.enti.GetSize(); ++i) ar.WriteObject(bloccoMotivo.enti[i]);
        ar << static_cast<UINT>(coloreRiempimento) << distanzaBordo << quotaZ << fileImmagine;
        return;
    }

    const UINT schema = ar.GetObjectSchema();
    if (schema > 5) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    UINT colore = 0;
    ar >> angoloMotivo >> coloriMotivo >> fileMotivo;
    ar >> angolo1 >> colore >> distanza1 >> spessore1 >> stile1;
    colore1 = colore;
    ar >> angolo2 >> colore >> copiaStileLinea1 >> distanza2 >> spessore2 >> stile2 >> tipoLinea2;
    colore2 = colore;
    ar >> nomeStile >> origineX >> origineY >> scalaMotivo >> spaziaturaX;
    // Schema 0 had one spacing for both directions, so a stored 3 gives 3 by 3.
    if (schema >= 1)
        ar >> spaziaturaY;
    else
        spaziaturaY = spaziaturaX;
    if (schema >= 2) {
        ar >> tipoCampitura;
    } else {
        // Before schema 2 the kind was an int holding a yes or no. It must be read as an int,
        // since reading a short would leave every later field out of step.
        int tipo = 0;
        ar >> tipo;
        tipoCampitura = tipo != 0 ? CAMPITURA_LINEE : CAMPITURA_MOTIVO;
    }
    if (schema >= 1) {
        ar >> intera >> centrata >> simmetriaOrizzontaleX >> simmetriaOrizzontaleY >> simmetriaVerticaleX >>
            simmetriaVerticaleY >> disposizione;
    } else {
        intera = centrata = simmetriaOrizzontaleX = simmetriaOrizzontaleY = 0;
        simmetriaVerticaleX = simmetriaVerticaleY = disposizione = 0;
    }
    int membri = 0;
    ar >> membri;
    // A negative count would skip the loop silently and let damaged data pass as an empty block.
    if (membri < 0) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    bloccoMotivo.SvuotaEnti();
    // Objects already taken into the block, by address: an archive can answer a repeated reference
    // with the same object.
    std::unordered_set<const CObject*> letti;
    for (int i = 0; i < membri; ++i) {
        CObject* oggetto = ar.ReadObject(RUNTIME_CLASS(CEnte));
        // A reference back to a member already read would be owned twice.
        if (!oggetto || !letti.insert(oggetto).second)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        bloccoMotivo.AggiungiEnte(static_cast<CEnte*>(oggetto));
    }
    if (schema >= 2) {
        ar >> colore;
        coloreRiempimento = colore;
    }
    // The tail grew out of numeric order: quotaZ is stored before the image name but came one
    // schema later. A schema 4 archive therefore has the image right after the border distance.
    // Fields absent from an old schema keep the value the object already had.
    if (schema >= 3) ar >> distanzaBordo;
    if (schema >= 5) ar >> quotaZ;
    if (schema >= 4) {
        // Read into a local first, so that the setter can swap the image references.
        CString immagine;
        ar >> immagine;
        ImpostaFileImmagine(immagine);
    }
    // Checked only now, when all fields of any schema have their final value.
    if (!ValoriAccettabili()) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    bloccoMotivo.Ricalcola();
    caricato = true;
}

// Writes the five style lines that LeggiRigaStile reads back, then the pattern block. The fields
// and their order must change in both methods together. Fifteen significant digits keep decimal
// values such as 0.1 readable and stable.
void CStileCampitura::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) const
{
    if (!file) return;
    // An image fill has no pattern file: its line carries the image file, which has no other place.
    const CString& testoRiga2 = tipoCampitura == CAMPITURA_IMMAGINE ? fileImmagine : fileMotivo;
    // The name goes last since it may contain commas, and is put on one line because a line break
    // would end the record early.
    file->Scrivi("11,%i,%.15g,%.15g,%.15g,%s\n", static_cast<int>(tipoCampitura), origineX, origineY, distanzaBordo,
                 static_cast<const char*>(TestoSuUnaRiga(nomeStile)));
    file->Scrivi("11,%s\n", static_cast<const char*>(TestoSuUnaRiga(testoRiga2)));
    // Twelve commas in all, the count by which the reader recognises the full form of this line.
    file->Scrivi("11,%.15g,%i,%.15g,%.15g,%.15g,%i,%i,%i,%i,%i,%i,%i\n", angoloMotivo, ComeFlag(coloriMotivo),
                 scalaMotivo, spaziaturaX, spaziaturaY, ComeFlag(intera), ComeFlag(centrata),
                 ComeFlag(simmetriaOrizzontaleX), ComeFlag(simmetriaOrizzontaleY), ComeFlag(simmetriaVerticaleX),
                 ComeFlag(simmetriaVerticaleY), disposizione);
    // Colours are written as an index into the sixteen-colour table, so reading back gives the
    // table's colour for that index.
    file->Scrivi("11,%.15g,%i,%.15g,%i,%i\n", angolo1, IndiceColore16(colore1), distanza1, spessore1, stile1);
    file->Scrivi("11,%.15g,%.15g,%i,%i,%i,%i,%i\n", angolo2, distanza2, ComeFlag(copiaStileLinea1),
                 IndiceColore16(colore2), spessore2, stile2, tipoLinea2);
    const_cast<CBlocco&>(bloccoMotivo).ScriviRecordGruppo(file, livello, segnoRaggio, GRUPPO_BLOCCO_CAMPITURA);
}

bool CStileCampitura::LeggiRigaStile(int numero, const char* riga)
{
    if (!riga) return false;
    const int virgole = ContaVirgole(riga);
    // Values are checked before any is stored, so that a refused line leaves the style as it was.
    switch (numero) {
    case 1: {
        // Four commas are the older form without a border distance: code, kind, x, y, name.
        if (virgole < 4) return false;
        CampiRecord c(riga, 5);
        if (c.numero < 4) return false;
        // A name with commas in the older form: the fifth field is then not a number.
        const bool conBordo = virgole >= 5 && c.numero >= 5;
        const int tipo = c.Intero(1);
        if (!InIntervallo(tipo, CAMPITURA_MOTIVO, CAMPITURA_IMMAGINE)) return false;
        tipoCampitura = static_cast<short>(tipo);
        origineX = c.Reale(2);
        origineY = c.Reale(3);
        distanzaBordo = conBordo ? c.Reale(4) : 0;
        // With "0,0,2.5,Brick" after the kind, the border is 2.5 and the name starts after the
        // fifth comma. With "0,0,Brick, red" the fifth field is no number, so the border is 0 and
        // the name, from the fourth comma on, is "Brick, red".
        nomeStile = SenzaFineRiga(DopoVirgola(riga, conBordo ? 5 : 4));
        return true;
    }
    case 2: {
        const char* testo = DopoVirgola(riga, 1);
        if (!testo) return false;
        // Mirrors ScriviRecord, which puts the image file on this line for an image fill. The
        // image goes through the setter for its reference count.
        if (tipoCampitura == CAMPITURA_IMMAGINE)
            ImpostaFileImmagine(SenzaFineRiga(testo));
        else
            fileMotivo = SenzaFineRiga(testo);
        return true;
    }
    case 3: {
        // Four commas: angle, colours, scale and a single spacing. Eleven add the second spacing
        // and the six flags, twelve also the layout.
        const bool vecchia = virgole == 4;
        if (!vecchia && virgole != 11 && virgole != 12) return false;
        CampiRecord c(riga, 13);
        // Every field here is numeric, so each must have been read: twelve commas need thirteen
        // numbers.
        if (c.numero < virgole + 1) return false;
        const int disposta = virgole == 12 ? c.Intero(12) : 0;
        if (!InIntervallo(disposta, 0, 2)) return false;
        angoloMotivo = c.Reale(1);
        coloriMotivo = c.Intero(2) == 1 ? 1 : 0;
        scalaMotivo = c.Reale(3);
        spaziaturaX = c.Reale(4);
        spaziaturaY = vecchia ? c.Reale(4) : c.Reale(5);
        // The pointers follow the order of the record: field 6 goes to intera, field 11 to
        // simmetriaVerticaleY. The old form has no such fields and clears all six.
        int* flag[] = {&intera, &centrata, &simmetriaOrizzontaleX, &simmetriaOrizzontaleY, &simmetriaVerticaleX,
                       &simmetriaVerticaleY};
        for (int i = 0; i < 6; ++i) *flag[i] = !vecchia && c.Intero(6 + i) == 1 ? 1 : 0;
        disposizione = disposta;
        return true;
    }
    case 4: {
        CampiRecord c(riga, 6);
        if (c.numero < 6) return false;
        const int indice = c.Intero(2), spessore = c.Intero(4), stile = c.Intero(5);
        // The index must be checked before it is used on the colour table below.
        if (!IndiceColoreValido(indice) || !InIntervallo(spessore, 1, 20) || !InIntervallo(stile, 0, 4)) return false;
        angolo1 = c.Reale(1);
        colore1 = TabellaColori16[indice];
        distanza1 = c.Reale(3);
        spessore1 = spessore;
        stile1 = stile;
        return true;
    }
    case 5: {
        CampiRecord c(riga, 8);
        if (c.numero < 8) return false;
        const int indice = c.Intero(4), spessore = c.Intero(5), stile = c.Intero(6), tipo = c.Intero(7);
        if (!IndiceColoreValido(indice) || !InIntervallo(spessore, 1, 20) || !InIntervallo(stile, 0, 4) ||
            !InIntervallo(tipo, 0, 3))
            return false;
        angolo2 = c.Reale(1);
        distanza2 = c.Reale(2);
        copiaStileLinea1 = c.Intero(3) == 1 ? 1 : 0;
        colore2 = TabellaColori16[indice];
        spessore2 = spessore;
        stile2 = stile;
        tipoLinea2 = tipo;
        return true;
    }
    default: return false;
    }
}

// Reads the five style lines and then, if the file goes on, the pattern block up to its closing
// record. contatore goes up by one for each line read here. A refusal at a later line leaves the
// earlier ones already stored in this style.
EsitoRecordStile CStileCampitura::LeggiRecordStile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    if (!file) return EsitoRecordStile::Rifiutato;
    CString riga;
    for (int numero = 1; numero <= 5; ++numero) {
        if (!file->LeggiRiga(riga)) return EsitoRecordStile::Rifiutato;
        ++contatore;
        if (!LeggiRigaStile(numero, riga)) return EsitoRecordStile::Rifiutato;
    }

    // The pattern block, unless the file ends here.
    std::FILE* f = file->File();
    // Looks one character ahead and puts it back, so the next LeggiRiga still gets the whole line.
    // A style that ends with the file is valid and keeps the block it had.
    const int c = f ? std::fgetc(f) : EOF;
    if (c == EOF) return EsitoRecordStile::Letto;
    std::ungetc(c, f);
    bloccoMotivo.SvuotaEnti();
    // Set by code 7, which opens the block. Profile and entity records before it are refused,
    // while code 8 ends the reading in either state.
    bool aperto = false;
    while (true) {
        if (!file->LeggiRiga(riga)) return EsitoRecordStile::Rifiutato;
        ++contatore;
        CampiRecord campi(riga, 2);
        if (campi.numero < 2 || campi.Intero(0) != GRUPPO_BLOCCO_CAMPITURA) return EsitoRecordStile::Rifiutato;
        const int codice = campi.Intero(1);
        if (codice == 8) break;
        if (codice == 7) {
            aperto = true;
            continue;
        }
        if (!aperto) return EsitoRecordStile::Rifiutato;
        // The profile's own values: closed flag, direction, depth, perimeter and area after the
        // two codes make seven fields. The eighth is optional, and without it Ausiliari[0] is left
        // alone.
        if (codice == 70) {
            CampiRecord v(riga, 8);
            if (v.numero < 7) return EsitoRecordStile::Scartato;
            CProfilo& p = bloccoMotivo.enti;
            p.Chiuso = v.Intero(2) != 0;
            p.Verso = v.Intero(3);
            p.Profondita = v.Intero(4);
            p.Perimetro = v.Reale(5);
            p.Area = v.Reale(6);
            if (v.numero > 7) p.Ausiliari[0] = v.Reale(7);
            continue;
        }
        // The entity reader gets only what follows the two codes: for "g,c,1,2" that is "1,2".
        const char* resto = DopoVirgola(riga, 2);
        bool errore = false;
        CEnte* ente =
            documento.LeggiRecordDisegno(file, codice, resto ? resto : "", contatore, errore, false, false, true);
        // An entity may come back even with the error set. It belongs to nobody yet, so it is
        // deleted here, and deleting null does nothing.
        if (errore || !ente) {
            delete ente;
            return EsitoRecordStile::Rifiutato;
        }
        const int tipo = ente->Tipo();
        if (tipo == ENTE_SEGMENTO || tipo == ENTE_ARCO || tipo == ENTE_CERCHIO)
            bloccoMotivo.AggiungiEnte(ente);
        else
            delete ente;
    }
    // Once, after the last member, so that the block's derived values take in all of them.
    bloccoMotivo.Ricalcola();
    return EsitoRecordStile::Letto;
}
