// The "[INTARSIO]" section of the native file (also read under "[MOSAICO]"): the block's values as
// "Key=value" lines, then one profile record a piece and a contour, then "[FINE]".
#include <cmath>
#include <cstring>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "geometry/CampiRecord.h"
#include "inlay/Intarsio.h"
#include "inlay/Riconoscimento.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/CProfilo.h"

namespace {
// Saves the inlay of a document as text and rebuilds it from that text. Writing first renumbers
// pieces and contours by their place in the lists, so a link can be stored as a plain number.
// Reading goes line by line: a known key sets a value, a line with four quotes starts a profile,
// and the members it announces are read right after it. Links stay numbers until the last profile
// is in, since a record may name a later one; then they become pointers, and figures and piece
// numbers follow. A bad member empties the whole inlay.
constexpr int LUNGHEZZA_RIGA_INTARSIO = 512;

bool SpazioIntarsio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the line when it begins with the key and "=": a key inside a profile's texts is
// never taken for one.
const char* ValoreChiaveIntarsio(const char* riga, const char* chiave)
{
    while (SpazioIntarsio(*riga)) ++riga;
    // The key must be followed at once by "=", so a longer key that starts the same way does not
    // match and the order of the tests in LeggiChiaveIntarsio does not matter.
    const size_t n = std::strlen(chiave);
    if (std::strncmp(riga, chiave, n) != 0 || riga[n] != '=') return nullptr;
    return riga + n + 1;
}

CString TestoValoreIntarsio(const char* v)
{
    CString t(v);
    t.Trim(" \t\r\n");
    return t;
}

int InteroValoreIntarsio(const char* v)
{
    double x = 0;
    // Anything but one readable field gives 0, so a key with an empty value sets 0 instead of
    // keeping the earlier value.
    return LeggiCampiRecord(v, &x, 1, nullptr, "i") == 1 ? InteroCampo(x) : 0;
}

double RealeValoreIntarsio(const char* v)
{
    double x = 0;
    return LeggiCampiRecord(v, &x, 1, nullptr, "f") == 1 ? x : 0;
}

// The profile a link number names, or none.
CProfilo* ProfiloDaNumeroIntarsio(CDatiIntarsio& d, int numero)
{
    // Contours count from 0 above INTARSIO_PRIMO_CONTORNO and pieces count from 1: number 3 is
    // Pezzi[2], while INTARSIO_PRIMO_CONTORNO + 2 is Contorni[2]. Zero, negative numbers and those
    // past the end of a list give null. The search goes by position, not by CodiceProfilo, so list
    // order must match the numbering made in ScriviIntarsio.
    if (numero >= INTARSIO_PRIMO_CONTORNO) {
        const long i = static_cast<long>(numero) - INTARSIO_PRIMO_CONTORNO;
        return i < d.Contorni.GetSize() ? d.Contorni[i] : nullptr;
    }
    if (numero >= 1 && numero <= d.Pezzi.GetSize()) return d.Pezzi[numero - 1];
    return nullptr;
}

// The container and model numbers of one profile, kept until both lists are full and
// ProfiloDaNumeroIntarsio can resolve them.
struct LegamiIntarsio
{
    CProfilo* profilo;
    int contenitore;
    int modello;
};

// One key line; false when the line holds none of the keys.
bool LeggiChiaveIntarsio(CDatiIntarsio& d, const char* riga, int& versione)
{
    // Each branch assigns v and tests it at once, so the first key that matches ends the chain.
    // The version goes to the caller's variable because it steers the reading and is not part of
    // the inlay data.
    const char* v = nullptr;
    if ((v = ValoreChiaveIntarsio(riga, "NomeProgetto"))) d.NomeProgetto = TestoValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "Parametri"))) d.Parametri = InteroValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "ColorePiastrella"))) d.ColorePiastrella = InteroValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "OriginePiastrella"))) d.OriginePiastrella = InteroValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "FugaPiastrella"))) d.FugaPiastrella = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "BiselloPiastrella"))) d.BiselloPiastrella = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "Incastro"))) d.Incastro = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "Inclinazione"))) d.Inclinazione = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "LarghezzaListelli"))) d.LarghezzaListelli = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "PiastrellaX"))) d.PiastrellaX = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "PiastrellaY"))) d.PiastrellaY = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "ProfiliPiastrella"))) d.ProfiliPiastrella = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "AngoloPiastrella"))) d.AngoloPiastrella = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "Tolleranza"))) d.Tolleranza = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "VersioneIntarsio"))) versione = InteroValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "ScalaX"))) d.ScalaX = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "ScalaY"))) d.ScalaY = RealeValoreIntarsio(v);
    else if ((v = ValoreChiaveIntarsio(riga, "LivelloDisegno"))) d.LivelloDisegno = InteroValoreIntarsio(v);
    else return false;
    return true;
}

// A profile header: its two texts and up to 13 numbers into the profile; how many numbers, -1
// when the line is no header (fewer than four quotes).
int LeggiTestataIntarsio(const char* riga, CProfilo& p, int& contenitore, int& modello)
{
    // The places of the four quotes around the two texts. All are found before the profile is
    // touched, so a line that is no header leaves it unchanged.
    const char* q[4];
    const char* c = riga;
    for (int i = 0; i < 4; ++i) {
        c = std::strchr(c, '"');
        if (!c) return -1;
        q[i] = c++;
    }
    // The length leaves out both quotes: with quotes at 0 and 5 the text is the 4 characters
    // between them, and two adjacent quotes give an empty text.
    p.NomeProfilo = CString(q[0] + 1, static_cast<int>(q[1] - q[0] - 1));
    p.TestoAggiuntivo = CString(q[2] + 1, static_cast<int>(q[3] - q[2] - 1));
    // The numbers begin after the quote and its comma.
    const char* numeri = q[3][1] ? q[3] + 2 : q[3] + 1;
    double v[13] = {};
    // Older headers have fewer numbers, so n decides which fields count. The fifth, v[4], is the
    // member count, which LeggiIntarsio reads again for itself.
    const int n = LeggiCampiRecord(numeri, v, 13, nullptr, "iiiiififfffff");
    p.CodiceProfilo = n > 0 ? InteroCampo(v[0]) : 0;
    contenitore = n > 1 ? InteroCampo(v[1]) : 0;
    modello = n > 2 ? InteroCampo(v[2]) : 0;
    p.NumeroCopie = n > 3 ? InteroCampo(v[3]) : 0;
    // From here on a missing number leaves the profile's own value, whereas the four fields above
    // fall back to 0.
    if (n > 5) p.AngoloModello = v[5];
    if (n > 6) p.CodiceFigura = InteroCampo(v[6]);
    // The parameters start at v[7]: with n = 9 the first two are set and the other four stay as
    // they were.
    for (int k = 0; k < 6; ++k)
        if (n > 7 + k) p.ParametriFigura[k] = v[7 + k];
    return n;
}

// Errato means the section still has lines to skip; FineSezione means "[FINE]" or the end of the
// file was already met, so nothing more may be skipped.
enum class EsitoMembro { Letto, Errato, FineSezione };

// One member record (after its design number line, when there is one) appended to the profile.
EsitoMembro LeggiMembroIntarsio(CVantrelDoc& doc, CLettoreTesto* file, int& contatore, CProfilo& p,
                                CString& citato)
{
    char riga[LUNGHEZZA_RIGA_INTARSIO];
    bool conDisegno = false;
    int disegno = 0;
    for (;;) {
        if (!file->LeggiRiga(riga, sizeof riga)) return EsitoMembro::FineSezione;
        ++contatore;
        doc.AvanzaLettura(file);
        // The caller quotes this line in the error message, so it is kept before any test can
        // fail.
        citato = riga;
        if (std::strstr(riga, "[FINE]")) return EsitoMembro::FineSezione;
        const char* resto = riga;
        int codice = 0;
        if (!LeggiCodiceRiga(resto, codice)) return EsitoMembro::Errato;
        // A 10200 line holds the design number for the member on the next line and is not a member
        // itself. It is taken once per member; a second one in a row goes through the ordinary
        // checks below.
        if (codice == 10200 && !conDisegno) {
            conDisegno = true;
            disegno = InteroValoreIntarsio(resto);
            continue;
        }
        // Document and layer records have no place inside a piece.
        if (CodiceRecordDocumento(codice)) return EsitoMembro::Errato;
        bool errore = false;
        CEnte* e = doc.LeggiRecordDisegno(file, codice, resto, contatore, errore, false, false, false);
        if (errore || !e) {
            // The entity has not joined the profile yet, so it is released here; deleting null
            // does nothing.
            delete e;
            return EsitoMembro::Errato;
        }
        if (conDisegno) e->ImpostaAttributoIntero(ATTRIBUTO_DISEGNO_INTARSIO, disegno, "");
        // Written as a group member only to leave out the attribute block: a piece's member is none.
        e->geometria.flag &= ~FLAG_GRUPPO;
        p.Add(e);
        return EsitoMembro::Letto;
    }
}

// After a bad member: the lines up to the section's end are passed over.
void SaltaAFineIntarsio(CVantrelDoc& doc, CLettoreTesto* file, int& contatore)
{
    // Eats the rest of the section including its "[FINE]", so that the next reader starts on the
    // line after it. Without that line it stops at the end of the file.
    char riga[LUNGHEZZA_RIGA_INTARSIO];
    while (file->LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        doc.AvanzaLettura(file);
        if (std::strstr(riga, "[FINE]")) return;
    }
}

// The figure codes and repetition angles of a file of the old format.
void RicalcolaFigureIntarsio(CDatiIntarsio& d)
{
    // The comparison tolerance is ten times the inlay's, and 1 when that falls outside 0.001 to 1:
    // 0.01 gives 0.1, while 0.5 gives 5 and so becomes 1, as does 0.
    double t = d.Tolleranza * 10;
    if (t > 1 || t < 0.001) t = 1;
    const int p = d.Parametri;
    auto ricalcola = [&](CListaProfiliIntarsio& lista) {
        for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
            CProfilo* profilo = lista[i];
            ClassificaFiguraIntarsio(*profilo, d, t);
            // The angle is measured against the model, so the links must be resolved before this
            // runs. A profile without a model, or one whose shape no longer matches it, keeps the
            // angle it has.
            if (!profilo->Modello) continue;
            double angolo = 0;
            if (profilo->Modello->StessaForma(*profilo, t, 0.015, (p & INTARSIO_SPECULARI) != 0,
                                              (p & INTARSIO_DISTINGUE_COLORE) != 0,
                                              (p & INTARSIO_DISTINGUE_LIVELLO) != 0, (p & INTARSIO_IN_VENA) != 0,
                                              false, &angolo))
                profilo->AngoloModello = angolo;
        }
    };
    ricalcola(d.Pezzi);
    ricalcola(d.Contorni);
}
} // namespace

// Changes the document as well as the file, since CodiceProfilo is renumbered. False also stands
// for an empty inlay, for which nothing is written.
bool CVantrelDoc::ScriviIntarsio(CScrittoreTesto* file)
{
    CDatiIntarsio& d = datiIntarsio;
    if (!file || d.Vuoto()) return false;
    // Links are written by the numbers the linked profiles have now.
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) d.Pezzi[i]->CodiceProfilo = static_cast<int>(i) + 1;
    for (INT_PTR i = 0; i < d.Contorni.GetSize(); ++i)
        d.Contorni[i]->CodiceProfilo = INTARSIO_PRIMO_CONTORNO + static_cast<int>(i);
    file->Scrivi("\n[INTARSIO]\n");
    // The reader takes one line per key, so a line break in the project name would cut the value
    // short.
    file->Scrivi("NomeProgetto=%s\n", TestoSuUnaRiga(d.NomeProgetto).GetString());
    file->Scrivi("Parametri=%i\n", d.Parametri);
    file->Scrivi("ColorePiastrella=%i\n", d.ColorePiastrella);
    file->Scrivi("OriginePiastrella=%i\n", d.OriginePiastrella);
    // Real values are saved with six decimals: a third comes back as 0.333333.
    file->Scrivi("FugaPiastrella=%f\n", d.FugaPiastrella);
    file->Scrivi("BiselloPiastrella=%f\n", d.BiselloPiastrella);
    file->Scrivi("PiastrellaX=%f\n", d.PiastrellaX);
    file->Scrivi("PiastrellaY=%f\n", d.PiastrellaY);
    file->Scrivi("ProfiliPiastrella=%f\n", d.ProfiliPiastrella);
    file->Scrivi("AngoloPiastrella=%f\n", d.AngoloPiastrella);
    file->Scrivi("Tolleranza=%f\n", d.Tolleranza);
    file->Scrivi("Incastro=%f\n", d.Incastro);
    file->Scrivi("Inclinazione=%f\n", d.Inclinazione);
    file->Scrivi("LarghezzaListelli=%f\n", d.LarghezzaListelli);
    file->Scrivi("ScalaX=%f\n", d.ScalaX);
    file->Scrivi("ScalaY=%f\n", d.ScalaY);
    file->Scrivi("LivelloDisegno=%i\n", d.LivelloDisegno);
    // The reader assumes version 1 when this key is missing and passes to NumeraPezzi whether the
    // version is at least 2.
    file->Scrivi("VersioneIntarsio=2\n");
    // Both lists are written in index order, because on reading a link number is resolved by
    // position.
    for (INT_PTR i = 0; i < d.Pezzi.GetSize(); ++i) d.Pezzi[i]->ScriviRecordProfilo(file);
    for (INT_PTR i = 0; i < d.Contorni.GetSize(); ++i) d.Contorni[i]->ScriviRecordProfilo(file);
    file->Scrivi("[FINE]\n");
    return !file->Fallito();
}

bool CVantrelDoc::LeggiIntarsio(CLettoreTesto* file, int& contatore)
{
    // Cleared before the file is checked, so a null file also leaves an empty inlay.
    AzzeraIntarsio();
    if (!file) return false;
    CDatiIntarsio& d = datiIntarsio;
    int versione = 1;
    bool vecchio = false;
    std::vector<LegamiIntarsio> legami;
    char riga[LUNGHEZZA_RIGA_INTARSIO];
    while (file->LeggiRiga(riga, sizeof riga)) {
        AvanzaLettura(file);
        ++contatore;
        if (std::strstr(riga, "[FINE]")) break;
        // Keys are accepted between profile records too, not just at the top of the section.
        if (LeggiChiaveIntarsio(d, riga, versione)) continue;
        auto* p = new CProfilo;
        int contenitore = 0, modello = 0;
        const int numeri = LeggiTestataIntarsio(riga, *p, contenitore, modello);
        if (numeri < 0) {
            delete p;
            continue;
        }
        double conta = 0;
        if (numeri > 4) {
            // Finds the fourth quote again to reach the member count. The count stays 0 unless all
            // five leading numbers can be read, and with 0 or less no member is read.
            const char* q = std::strchr(riga, '"');
            for (int k = 0; k < 3 && q; ++k) q = std::strchr(q + 1, '"');
            double v[5] = {};
            if (q && LeggiCampiRecord(q[1] ? q + 2 : q + 1, v, 5, nullptr, "iiiii") == 5) conta = v[4];
        }
        (p->CodiceProfilo >= INTARSIO_PRIMO_CONTORNO ? d.Contorni : d.Pezzi).Add(p);
        // The profile is already in its list, so on a bad member it goes with the rest of the
        // inlay, and the early return keeps these pointers from being used.
        legami.push_back({p, contenitore, modello});
        CString citato;
        EsitoMembro esito = EsitoMembro::Letto;
        for (double k = 0; k < conta && esito == EsitoMembro::Letto; ++k)
            esito = LeggiMembroIntarsio(*this, file, contatore, *p, citato);
        if (esito != EsitoMembro::Letto) {
            // The inlay is dropped, but the sections after it are read: a save would lose them.
            AzzeraIntarsio();
            // False, which stops the reading, comes back just when errors are to be shown and the
            // answer is not to go on.
            if (avvisaErroriLettura && !ChiediErroreLetturaTesto(*this, citato, contatore, GetPathName()))
                return false;
            if (esito == EsitoMembro::Errato) SaltaAFineIntarsio(*this, file, contatore);
            return true;
        }
        // Derived values are computed once the last member has been added.
        p->Ricalcola(0.001);
        // Fewer than seven numbers means no figure code. One such header is enough to have the
        // figures of the whole inlay computed again.
        if (numeri < 7) vecchio = true;
    }
    for (const LegamiIntarsio& l : legami) {
        CProfilo* c = ProfiloDaNumeroIntarsio(d, l.contenitore);
        CProfilo* m = ProfiloDaNumeroIntarsio(d, l.modello);
        // A profile that names itself gets no link: piece 2 with container 2 ends with a null
        // Contenitore.
        l.profilo->Contenitore = c != l.profilo ? c : nullptr;
        l.profilo->Modello = m != l.profilo ? m : nullptr;
    }
    // Runs after the links are set, since it compares each profile with its model, and before the
    // numbering.
    if (vecchio) RicalcolaFigureIntarsio(d);
    NumeraPezzi(d, versione >= 2, true);
    return true;
}

bool LeggiSezioneIntarsioFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    return documento.LeggiIntarsio(file, contatore);
}

bool ScriviSezioneIntarsioFile(CVantrelDoc& documento, CScrittoreTesto* file)
{
    return documento.ScriviIntarsio(file);
}
