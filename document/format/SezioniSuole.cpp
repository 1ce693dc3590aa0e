// The [SUOLE] section: the soles data as "key = value" lines, the three profiles as entity
// records and the grading table; and the staircase section, which holds nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "document/format/Sezioni.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
constexpr int LUNGHEZZA_RIGA_SEZIONE = 1024;

// CR and LF count as blanks too, so a line ending still in the buffer drops out of both keys and
// values.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Trims the half-open range [inizio, fine) by moving its two ends; the source buffer is not
// changed. " 12 \n" gives "12". A range of blanks alone shrinks to inizio == fine and gives an
// empty string, and since the ends are compared before fine[-1] is read, the scan cannot step back
// past the start.
CString Rifilato(const char* inizio, const char* fine)
{
    while (inizio < fine && Blank(*inizio)) ++inizio;
    while (fine > inizio && Blank(fine[-1])) --fine;
    return CString(inizio, static_cast<int>(fine - inizio));
}

void MostraErrore(const CString& testo) { AfxMessageBox(testo, MB_OK | MB_ICONSTOP); }

// The members are the soles data's own copies: written on no layer, so that the file never
// shows them as a second copy of the user's layer they were taken from (the layer is a key).
void ScriviProfilo(CScrittoreTesto* file, const char* chiave, const CArrayEnti& enti)
{
    // The count goes in the header line ahead of the records, and LeggiProfilo reads as many
    // records as it says. Null slots must therefore be left out of both loops alike: five slots
    // with one null announce 4 and write 4.
    int n = 0;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (enti.GetAt(i)) ++n;
    file->Scrivi("%s = %i\n", chiave, n);
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CEnte* e = enti.GetAt(i)) e->ScriviRecord(file, -1, -1);
}

// n records into the profile. A record in error ends this profile's reading; the lines after
// it are then read as keys.
void LeggiProfilo(CVantrelDoc& doc, CLettoreTesto* file, int& contatore, int n, CArrayEnti& enti)
{
    char riga[LUNGHEZZA_RIGA_SEZIONE];
    for (int i = 0; i < n; ++i) {
        // Running out of lines ends the profile without a message; the entities read so far stay
        // in enti.
        if (!file->LeggiRiga(riga, sizeof riga)) return;
        ++contatore;
        char* fine = nullptr;
        // The leading integer is the record's code and fine stops right behind it: for "12,3,4"
        // codice is 12 and, once the comma is skipped, the entity reader gets "3,4".
        const long codice = std::strtol(riga, &fine, 10);
        // fine == riga means that the line has no leading number. The bounds make the casts to int
        // below lossless. The refused line is already consumed and counted, so the caller goes on
        // with the one after it.
        if (fine == riga || codice < -2147483647L || codice > 2147483647L) return;
        if (*fine == ',') ++fine;
        doc.AvanzaLettura(file);
        // Document and layer records have no place inside a profile.
        if (CodiceRecordDocumento(static_cast<int>(codice))) return;
        // An entity may come back together with the error flag. It is not in the array yet, so it
        // has to be deleted here; deleting a null pointer does nothing.
        bool errore = false;
        CEnte* e = doc.LeggiRecordDisegno(file, static_cast<int>(codice), fine, contatore, errore, false, false,
                                          false);
        if (errore) {
            delete e;
            return;
        }
        // A record can give no entity without being in error. It still uses up one of the n turns,
        // so the array may grow by fewer than n.
        if (e) enti.Add(e);
    }
}

// Recomputes what the members keep about themselves; the profile values are derived by
// whoever builds a profile from the members.
void RicalcolaProfilo(CArrayEnti& enti)
{
    for (INT_PTR i = 0; i < enti.GetSize(); ++i)
        if (CEnte* e = enti.GetAt(i); e && e->Tipo() == ENTE_BLOCCO) e->Ricalcola();
}

// The first line of a grading row; false when it does not hold five integers.
bool LeggiPrimaRigaScalata(const char* riga, RigaScalata& r)
{
    // Nothing is stored until the five fields are there, so a refused line leaves the row as it
    // was.
    const CampiRecord campi(riga, 5, "iiiii");
    if (campi.numero != 5) return false;
    int v[5];
    for (int k = 0; k < 5; ++k) v[k] = campi.Intero(k);
    r.selezionata = v[0] != 0;
    r.livelloLato = v[1];
    r.livelloGrezzo = v[2];
    r.valoreIntero = v[3];
    // A type outside [0, NUMERO_TIPI_SCALATA) is passed over: the row keeps the type it had and
    // still counts as read.
    if (v[4] >= 0 && v[4] < NUMERO_TIPI_SCALATA) r.tipo = v[4];
    return true;
}

// The second line is "value,inches,name". Unlike the first it reports nothing: without its two
// numbers the value, the unit and the name all stay as they were, and the caller carries on with
// the next row.
void LeggiSecondaRigaScalata(const char* riga, RigaScalata& r)
{
    const CampiRecord campi(riga, 2, "fi");
    if (campi.numero != 2) return;
    r.valore = campi.Reale(0);
    r.pollici = campi.Intero(1) != 0;
    // The name is cut from the raw text behind the second comma and not taken as a field, so it
    // may hold commas itself: "12.5,1,Left, wide" gives "Left, wide". Without a second comma the
    // old name stays.
    const char* p = std::strchr(riga, ',');
    p = p ? std::strchr(p + 1, ',') : nullptr;
    if (!p) return;
    ++p;
    size_t n = std::strcspn(p, "\r\n");
    // A name longer than the array is cut to leave room for the terminator.
    if (n >= sizeof r.nome) n = sizeof r.nome - 1;
    std::memcpy(r.nome, p, n);
    r.nome[n] = '\0';
}
} // namespace

// The texts are put on one line because LeggiSezioneSuole takes one key per line: a line break
// inside a customer's name would start a new line, which would be read as an unknown key and stop
// the section. With no profile layer (livelloProfilo below 0) nothing is written, not even the
// header.
void CVantrelDoc::ScriviSezioneSuole(CScrittoreTesto* file)
{
    const CDatiSuole& s = datiSuole;
    if (!file || s.livelloProfilo < 0) return;
    file->Scrivi("[SUOLE]\n");
    file->Scrivi("LivelloProfilo = %i\n", s.livelloProfilo);
    // A negative layer leaves the key out, and on reading the value already held then stays.
    if (s.livelloProfiloY >= 0) file->Scrivi("LivelloProfiloY = %i\n", s.livelloProfiloY);
    file->Scrivi("LivelloGrezzo = %i\n", s.livelloGrezzo);
    file->Scrivi("LivelloScalate = %i\n", s.livelloScalate);
    // Fifteen significant digits keep a typed decimal as typed: 0.1 is written as 0.1, where
    // seventeen would give 0.10000000000000001.
    file->Scrivi("AltezzaGrezzo = %.15g\n", s.altezzaGrezzo);
    file->Scrivi("LarghezzaGrezzo = %.15g\n", s.larghezza);
    file->Scrivi("ProfiloGrezzo = %i\n", s.profiloGrezzo ? 1 : 0);
    file->Scrivi("ScalaGrezzo = %i\n", s.scalaGrezzo ? 1 : 0);
    file->Scrivi("Cliente = %s\n", TestoSuUnaRiga(s.cliente).GetString());
    file->Scrivi("Descrizione = %s\n", TestoSuUnaRiga(s.descrizione).GetString());
    file->Scrivi("Prodotto = %s\n", TestoSuUnaRiga(s.prodotto).GetString());
    file->Scrivi("Riferimento = %i\n", s.riferimento);
    file->Scrivi("Tolleranza = %.15g\n", s.tolleranza);
    file->Scrivi("Sovramateriale = %.15g\n", s.sovra);
    file->Scrivi("LunghezzaAttacco = %.15g\n", s.distanzaAttacco);
    file->Scrivi("AttaccoSuPezzo = %d\n", s.attaccoSuPezzo ? 1 : 0);
    file->Scrivi("Sovramateriale = %.15g\n", s.sovra);
    file->Scrivi("Svuotatura = %.15g\n", s.svuota);
    file->Scrivi("AvanzamentoYmax = %.15g\n", s.aYmax);
    file->Scrivi("AvanzamentoYmin = %.15g\n", s.aYmin);
    file->Scrivi("DistSicurezzaX = %.15g\n", s.distX);
    file->Scrivi("DistSicurezzaY = %.15g\n", s.distY);
    file->Scrivi("Lavorazione = %i\n", s.lavorazione);
    file->Scrivi("NomeMisura = %s\n", TestoSuUnaRiga(s.nomeMisura.Left(LUNGHEZZA_NOME_MISURA)).GetString());
    // Each of these headers must be followed at once by its records, since the reader consumes
    // them as soon as it meets the key. Another line in between would be taken for a record.
    ScriviProfilo(file, "Profilo", s.profili->profilo);
    ScriviProfilo(file, "ProfiloY", s.profili->profiloY);
    ScriviProfilo(file, "Grezzo", s.profili->grezzo);
    // Two lines per row follow: five integers, then the value, the unit and the name.
    file->Scrivi("Scalate = %i\n", NUMERO_SCALATE);
    for (const RigaScalata& r : s.scalate) {
        file->Scrivi("%i,%i,%i,%i,%i\n", r.selezionata ? 1 : 0, r.livelloLato, r.livelloGrezzo, r.valoreIntero,
                     r.tipo);
        // Copied so that a terminator can be forced in: a name that fills its array without one
        // would otherwise be read past its end.
        char nome[sizeof r.nome];
        std::memcpy(nome, r.nome, sizeof nome);
        nome[sizeof nome - 1] = '\0';
        file->Scrivi("%.15g,%i,%s\n", r.valore, r.pollici ? 1 : 0, TestoSuUnaRiga(nome).GetString());
    }
    // The closing line is needed: the reader returns true only when it meets it.
    file->Scrivi("[FINE]\n");
}

// Expects the "[SUOLE]" line to be consumed already; here it would be an unknown key. Values go
// straight into datiSuole as their keys come, so when the method returns false the ones read
// before the stop are in place. contatore goes up with each line read, which gives the message
// about a bad row its line number.
bool CVantrelDoc::LeggiSezioneSuole(CLettoreTesto* file, int& contatore)
{
    if (!file) return false;
    CDatiSuole& s = datiSuole;
    char riga[LUNGHEZZA_RIGA_SEZIONE];
    while (file->LeggiRiga(riga, sizeof riga)) {
        ++contatore;
        const char* fine = riga + std::strlen(riga);
        const char* uguale = std::strchr(riga, '=');
        // The split is at the first '=', so "Cliente = A=B" gives the value "A=B". A line without
        // '=' is all key with an empty value, which is how "[FINE]" is matched below.
        const CString chiave = Rifilato(riga, uguale ? uguale : fine);
        const CString valore = uguale ? Rifilato(uguale + 1, fine) : CString();
        const char* v = valore.GetString();

        if (chiave == "[FINE]") return true;
        // Passes over blank lines, and also lines that begin with '='.
        if (chiave.IsEmpty()) continue;
        if (chiave == "LivelloProfilo") s.livelloProfilo = std::atoi(v);
        else if (chiave == "LivelloProfiloY") s.livelloProfiloY = std::atoi(v);
        else if (chiave == "LivelloGrezzo") s.livelloGrezzo = std::atoi(v);
        else if (chiave == "LivelloScalate") s.livelloScalate = std::atoi(v);
        else if (chiave == "AltezzaGrezzo") s.altezzaGrezzo = LeggiNumeroC(v);
        else if (chiave == "LarghezzaGrezzo") s.larghezza = LeggiNumeroC(v);
        else if (chiave == "ProfiloGrezzo") s.profiloGrezzo = std::atoi(v) != 0;
        else if (chiave == "ScalaGrezzo") s.scalaGrezzo = std::atoi(v) != 0;
        else if (chiave == "Cliente") s.cliente = valore;
        else if (chiave == "Descrizione") s.descrizione = valore;
        else if (chiave == "Prodotto") s.prodotto = valore;
        else if (chiave == "Riferimento") s.riferimento = std::atoi(v);
        else if (chiave == "Tolleranza") s.tolleranza = LeggiNumeroC(v);
        else if (chiave == "Sovramateriale") s.sovra = LeggiNumeroC(v);
        else if (chiave == "LunghezzaAttacco") s.distanzaAttacco = LeggiNumeroC(v);
        else if (chiave == "AttaccoSuPezzo") s.attaccoSuPezzo = std::atoi(v) == 1;
        else if (chiave == "Svuotatura") s.svuota = LeggiNumeroC(v);
        else if (chiave == "AvanzamentoYmax") s.aYmax = LeggiNumeroC(v);
        else if (chiave == "AvanzamentoYmin") s.aYmin = LeggiNumeroC(v);
        else if (chiave == "DistSicurezzaX") s.distX = LeggiNumeroC(v);
        else if (chiave == "DistSicurezzaY") s.distY = LeggiNumeroC(v);
        else if (chiave == "Lavorazione") s.lavorazione = std::atoi(v);
        else if (chiave == "NomeMisura") s.nomeMisura = valore.Left(LUNGHEZZA_NOME_MISURA);
        else if (chiave == "Profilo" || chiave == "ProfiloY" || chiave == "Grezzo") {
            // LeggiProfilo appends to the chosen array: members already in it stay ahead of the
            // new ones.
            CArrayEnti& enti = chiave == "Profilo"    ? s.profili->profilo
                               : chiave == "ProfiloY" ? s.profili->profiloY
                                                      : s.profili->grezzo;
            LeggiProfilo(*this, file, contatore, std::atoi(v), enti);
            // Also runs when the reading stopped early, on the members that were read.
            RicalcolaProfilo(enti);
        } else if (chiave == "Scalate") {
            int n = std::atoi(v);
            // Keeps the index below inside the table. A count of zero, a negative one or a text
            // that is not a number reads no row.
            if (n > NUMERO_SCALATE) n = NUMERO_SCALATE;
            for (int i = 0; i < n; ++i) {
                RigaScalata& r = s.scalate[i];
                const bool letta = file->LeggiRiga(riga, sizeof riga) != nullptr;
                if (letta) ++contatore;
                // letta is tested first because without a new line riga still holds the previous
                // one, which must be neither parsed nor shown in the message.
                if (!letta || !LeggiPrimaRigaScalata(riga, r)) {
                    CString testo;
                    testo.Format("Error reading [SUOLE], bad line %i %s", contatore, letta ? riga : "");
                    MostraErrore(testo);
                    return false;
                }
                // A file that ends between the two lines of a row fails without a message; the row
                // already has its five integers.
                if (!file->LeggiRiga(riga, sizeof riga)) return false;
                ++contatore;
                LeggiSecondaRigaScalata(riga, r);
            }
        } else {
            // A key that is not in the chain stops the section, so a key added to the writer needs
            // its branch here too.
            CString testo;
            testo.Format("Error reading [SUOLE], unknow %s", chiave.GetString());
            MostraErrore(testo);
            return false;
        }
    }
    // The lines ran out before "[FINE]": the section counts as not read.
    return false;
}

void CVantrelDoc::ScriviSezioneScalinata(CScrittoreTesto*) {}

// Consumes no line and leaves the counter alone; false tells the caller that no section was read.
bool CVantrelDoc::LeggiSezioneScalinata(CLettoreTesto*, int&) { return false; }

bool LeggiSezioneSuoleFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    return documento.LeggiSezioneSuole(file, contatore);
}

// ScriviSezioneSuole gives no result, so true is returned also when there was no profile layer and
// nothing was written.
bool ScriviSezioneSuoleFile(CVantrelDoc& documento, CScrittoreTesto* file)
{
    documento.ScriviSezioneSuole(file);
    return true;
}

bool LeggiSezioneScalinataFile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore)
{
    return documento.LeggiSezioneScalinata(file, contatore);
}

bool ScriviSezioneScalinataFile(CVantrelDoc& documento, CScrittoreTesto* file)
{
    documento.ScriviSezioneScalinata(file);
    return true;
}
