// The engraving settings: one table of fields drives the registry section and the drawing's
// "[INCISIONE]" section, so the two cannot drift apart.
#include "document/CParametriIncisione.h"

#include <cstdlib>
#include <cstring>

#include "geometry/Testi.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
// The kind decides which member pointer of a row is used. Punto uses none: a point takes two
// registry values and one "x,y" line, so each function handles it by name.
enum class TipoCampoIncisione { Intero, Reale, Booleano, Testo, Punto };

// One row for each saved setting. Except for Punto, exactly one of the four member pointers is
// set, the one that matches tipo, and the loops below use it without testing it. Build new rows
// with the helpers, which keep the pair in step; a row whose pointer and tipo disagree would go
// through a null member pointer.
struct CampoIncisione
{
    const char* chiave;    // the section's key
    const char* registro;  // the registry key; nullptr: not in the registry
    TipoCampoIncisione tipo;
    int CParametriIncisione::* intero;
    double CParametriIncisione::* reale;
    bool CParametriIncisione::* booleano;
    CString CParametriIncisione::* testo;
    const char* predefinito; // the registry default as text
};

using P = CParametriIncisione;
constexpr CampoIncisione Intero(const char* k, int P::* m, const char* d, const char* r = nullptr)
{
    return {k, r ? r : k, TipoCampoIncisione::Intero, m, nullptr, nullptr, nullptr, d};
}
constexpr CampoIncisione Reale(const char* k, double P::* m, const char* d)
{
    return {k, k, TipoCampoIncisione::Reale, nullptr, m, nullptr, nullptr, d};
}
// r renames the value in the registry only: Aggregato is "Aggregato" in the drawing's section but
// "UsaAggregato" in the registry.
constexpr CampoIncisione Booleano(const char* k, bool P::* m, const char* d, const char* r = nullptr)
{
    return {k, r ? r : k, TipoCampoIncisione::Booleano, nullptr, nullptr, m, nullptr, d};
}
// With registro false the registry name stays null. NomeFile3D is such a field: it travels with
// the drawing, while both registry functions skip it and a registry read leaves its value as it
// was.
constexpr CampoIncisione Testo(const char* k, CString P::* m, const char* d, bool registro = true)
{
    return {k, registro ? k : nullptr, TipoCampoIncisione::Testo, nullptr, nullptr, nullptr, m, d};
}

// In the section's order.
const CampoIncisione CAMPI_INCISIONE[] = {
    Intero("TipoIncisione", &P::TipoIncisione, "0"),
    Intero("NumeroPiano", &P::NumeroPiano, "1"),
    Testo("NomeFile3D", &P::NomeFile3D, "", false),
    Intero("LivelloDisegno", &P::LivelloDisegno, "13"),
    Intero("TipoDisegno", &P::TipoDisegno, "0"),
    Intero("TipoTastatura", &P::TipoTastatura, "0"),
    Reale("PassoX", &P::PassoX, "0"),
    Reale("PassoY", &P::PassoY, "0"),
    Reale("Velocita", &P::Velocita, "0"),
    Intero("LivelloProfilo", &P::LivelloProfilo, "10"),
    Intero("TipoProfilo", &P::TipoProfilo, "2"),
    Reale("Tolleranza", &P::Tolleranza, "0.01"),
    Reale("ErroreArco", &P::ErroreArco, "0.01"),
    Reale("Offset", &P::Offset, "0"),
    Reale("RaggioFori", &P::RaggioFori, "0"),
    Booleano("SoloFori", &P::SoloFori, "0"),
    Booleano("ProfiloOrario", &P::ProfiloOrario, "1"),
    Booleano("ProfiloEsterno", &P::ProfiloEsterno, "1"),
    {"PrimoPunto", nullptr, TipoCampoIncisione::Punto, nullptr, nullptr, nullptr, nullptr, "0"},
    Reale("ZRiferimento", &P::ZRiferimento, "0"),
    Reale("ZDisimpegno", &P::ZDisimpegno, "20"),
    Reale("ZAccostamento", &P::ZAccostamento, "10"),
    Intero("PercentualeZ", &P::PercentualeZ, "100"),
    Reale("Avanzamento", &P::Avanzamento, "1000"),
    Reale("Accostamento", &P::Accostamento, "200"),
    Reale("Disimpegno", &P::Disimpegno, "2500"),
    Testo("Utensile", &P::Utensile, "1"),
    Reale("AngoloPunta", &P::AngoloPunta, "90"),
    Reale("LunghezzaUtensile", &P::LunghezzaUtensile, "0"),
    Reale("Rotazione", &P::Rotazione, "10000"),
    Intero("SensoRotazione", &P::SensoRotazione, "2"),
    Intero("Macchina", &P::Macchina, "0"),
    Booleano("Aggregato", &P::Aggregato, "0", "UsaAggregato"),
    Reale("Lunghezza", &P::Lunghezza, "0"),
    Booleano("RefEsterno", &P::RefEsterno, "1"),
    Booleano("RefInterno", &P::RefInterno, "0"),
    Booleano("ZMax", &P::ZMax, "1"),
    Reale("RaggioUtensile", &P::RaggioUtensile, "10"),
    Booleano("SvincoloSpigoli", &P::SvincoloSpigoli, "1"),
    Reale("AngoloMinSvincolo", &P::AngoloMinSvincolo, "10"),
    Intero("Passate", &P::Passate, "1"),
    Intero("Riduzione", &P::Riduzione, "100"),
    Intero("Codice", &P::Codice, "0"),
    Testo("Nome", &P::Nome, "Custom"),
    Testo("PostEXE", &P::PostEXE, ""),
    Intero("AsseAtipo", &P::AsseAtipo, "1"),
    Reale("AsseAmax", &P::AsseAmax, "90"),
    Reale("AsseAmin", &P::AsseAmin, "-90"),
    Reale("AsseAstart", &P::AsseAstart, "0"),
    Reale("AsseA_DisassamentoX", &P::AsseA_DisassamentoX, "0"),
    Reale("AsseA_DisassamentoY", &P::AsseA_DisassamentoY, "0"),
    Reale("AsseA_DisassamentoZ", &P::AsseA_DisassamentoZ, "0"),
    Reale("AsseA_Lunghezza", &P::AsseA_Lunghezza, "0"),
    Intero("AsseCtipo", &P::AsseCtipo, "1"),
    Reale("AsseCmax", &P::AsseCmax, "360"),
    Reale("AsseCmin", &P::AsseCmin, "0"),
    Reale("AsseCstart", &P::AsseCstart, "0"),
    Intero("CSParametri", &P::CSParametri, "0"),
    Reale("CSLunghezza", &P::CSLunghezza, "0"),
};

const char* const SEZIONE_REGISTRO_INCISIONE = "Incisione";

// A value out of range falls back to the default, not to the nearest bound: NumeroPiano 9 becomes
// 1, not 6. The other fields are not checked here.
void CorreggiIncisione(CParametriIncisione& p)
{
    if (p.TipoIncisione < 0 || p.TipoIncisione > 2) p.TipoIncisione = 0;
    if (p.NumeroPiano < 1 || p.NumeroPiano > 6) p.NumeroPiano = 1;
}

// Reals are kept in the registry as text. The default is text too, so a stored value and a missing
// one pass through the same conversion.
double RealeRegistroIncisione(CProfiloApplicazione& r, const char* chiave, const char* predefinito)
{
    return LeggiNumeroC(r.GetProfileString(SEZIONE_REGISTRO_INCISIONE, chiave, predefinito));
}

// Eight significant digits are kept, so 1234.56789 is stored as 1234.5679 and comes back slightly
// different. The drawing's section keeps fifteen.
void ScriviRealeRegistroIncisione(CProfiloApplicazione& r, const char* chiave, double valore)
{
    r.WriteProfileString(SEZIONE_REGISTRO_INCISIONE, chiave, FormattaC("%.8g", valore).c_str());
}
} // namespace

void LeggiParametriIncisione(CParametriIncisione& p)
{
    CProfiloApplicazione* r = ProfiloApplicazione();
    if (!r) return;
    const char* s = SEZIONE_REGISTRO_INCISIONE;
    // A section without "Versione" reads as 0, so a first run takes this branch as well.
    if (static_cast<int>(r->GetProfileInt(s, "Versione", 0)) != 1) {
        // A null key name deletes the whole section, so the version has to be written after it.
        // All the fields read below then get the defaults of the table.
        r->WriteProfileString(s, nullptr, nullptr);
        r->WriteProfileInt(s, "Versione", 1);
    }
    for (const CampoIncisione& c : CAMPI_INCISIONE) {
        switch (c.tipo) {
        case TipoCampoIncisione::Intero:
            // The machine options are kept as text.
            if (c.intero == &P::CSParametri)
                p.*c.intero = std::atoi(r->GetProfileString(s, c.registro, c.predefinito));
            else
                p.*c.intero = static_cast<int>(r->GetProfileInt(s, c.registro, std::atoi(c.predefinito)));
            break;
        case TipoCampoIncisione::Reale: p.*c.reale = RealeRegistroIncisione(*r, c.registro, c.predefinito); break;
        case TipoCampoIncisione::Booleano:
            // Any number other than 0 counts as true; it goes back to the registry as 1.
            p.*c.booleano = static_cast<int>(r->GetProfileInt(s, c.registro, std::atoi(c.predefinito))) != 0;
            break;
        case TipoCampoIncisione::Testo:
            // A text without a registry name keeps the value the caller's record already had.
            if (c.registro) p.*c.testo = r->GetProfileString(s, c.registro, c.predefinito);
            break;
        // The row of the point has no registry name, and its default is not used here: the two
        // value names and their "0" are fixed in this case and must match those in
        // ScriviParametriIncisione. Z is left alone.
        case TipoCampoIncisione::Punto:
            p.PrimoPunto.x = RealeRegistroIncisione(*r, "PrimoPuntoX", "0");
            p.PrimoPunto.y = RealeRegistroIncisione(*r, "PrimoPuntoY", "0");
            break;
        }
    }
    // Done once after the loop, because the registry may hold any integer for the two checked
    // fields.
    CorreggiIncisione(p);
}

void ScriviParametriIncisione(const CParametriIncisione& p)
{
    CProfiloApplicazione* r = ProfiloApplicazione();
    if (!r) return;
    const char* s = SEZIONE_REGISTRO_INCISIONE;
    // Without this value the next LeggiParametriIncisione would find version 0 and wipe everything
    // saved below.
    r->WriteProfileInt(s, "Versione", 1);
    for (const CampoIncisione& c : CAMPI_INCISIONE) {
        switch (c.tipo) {
        case TipoCampoIncisione::Intero:
            // The same exception as in the reading: the two functions must agree on text or
            // integer for this value, or the setting would not come back.
            if (c.intero == &P::CSParametri)
                r->WriteProfileString(s, c.registro, FormattaC("%i", p.*c.intero).c_str());
            else
                r->WriteProfileInt(s, c.registro, p.*c.intero);
            break;
        case TipoCampoIncisione::Reale: ScriviRealeRegistroIncisione(*r, c.registro, p.*c.reale); break;
        case TipoCampoIncisione::Booleano: r->WriteProfileInt(s, c.registro, p.*c.booleano ? 1 : 0); break;
        case TipoCampoIncisione::Testo:
            if (c.registro) r->WriteProfileString(s, c.registro, p.*c.testo);
            break;
        case TipoCampoIncisione::Punto:
            ScriviRealeRegistroIncisione(*r, "PrimoPuntoX", p.PrimoPunto.x);
            ScriviRealeRegistroIncisione(*r, "PrimoPuntoY", p.PrimoPunto.y);
            break;
        }
    }
}

// The comparison runs over the same table as the writing, so a field added there is compared
// without further work. It stops at the first difference.
bool StessaSezioneIncisione(const CParametriIncisione& a, const CParametriIncisione& b)
{
    for (const CampoIncisione& c : CAMPI_INCISIONE) {
        bool uguale = true;
        switch (c.tipo) {
        case TipoCampoIncisione::Intero: uguale = a.*c.intero == b.*c.intero; break;
        // Exact equality without a tolerance: 0.01 and 0.010000001 count as different.
        case TipoCampoIncisione::Reale: uguale = a.*c.reale == b.*c.reale; break;
        case TipoCampoIncisione::Booleano: uguale = a.*c.booleano == b.*c.booleano; break;
        case TipoCampoIncisione::Testo: uguale = a.*c.testo == b.*c.testo; break;
        case TipoCampoIncisione::Punto: uguale = a.PrimoPunto.x == b.PrimoPunto.x && a.PrimoPunto.y == b.PrimoPunto.y; break;
        }
        if (!uguale) return false;
    }
    return true;
}

// Writes one "key = value" line per row, in the order of the table. The reader finds rows by key,
// so the order may change without harm to drawings already saved, but a renamed key would be
// refused as unknown.
bool ScriviSezioneIncisione(CScrittoreTesto* file, const CParametriIncisione& p)
{
    if (!file) return false;
    file->Scrivi("[INCISIONE]\n");
    for (const CampoIncisione& c : CAMPI_INCISIONE) {
        switch (c.tipo) {
        case TipoCampoIncisione::Intero: file->Scrivi("%s = %i\n", c.chiave, p.*c.intero); break;
        // Fifteen digits keep the text short as well as precise: 0.1 is written as 0.1, where
        // seventeen digits would give 0.10000000000000001.
        case TipoCampoIncisione::Reale: file->Scrivi("%s = %.15g\n", c.chiave, p.*c.reale); break;
        case TipoCampoIncisione::Booleano: file->Scrivi("%s = %i\n", c.chiave, p.*c.booleano ? 1 : 0); break;
        // A line break inside a text would end its line early and start a bogus key.
        case TipoCampoIncisione::Testo: {
            // The breaks are replaced in a copy, since the record is const and must keep its own
            // text.
            CString t = p.*c.testo;
            t.Replace('\r', ' ');
            t.Replace('\n', ' ');
            file->Scrivi("%s = %s\n", c.chiave, t.GetString());
            break;
        }
        case TipoCampoIncisione::Punto:
            // Both coordinates share one line under one key; the reader parts them again at the
            // comma.
            file->Scrivi("PrimoPunto = %.15g,%.15g\n", p.PrimoPunto.x, p.PrimoPunto.y);
            break;
        }
    }
    // The closing mark is what lets LeggiSezioneIncisione end with true; its write also gives the
    // result of the whole function.
    return file->Scrivi("[FINE]\n");
}

// Each line is applied to p as soon as it is read. Keys absent from the section therefore keep the
// value p had on entry, a repeated key leaves its last value, and a return of false does not undo
// the lines before it. A caller that needs all or nothing should read into a copy.
bool LeggiSezioneIncisione(CLettoreTesto* file, int& contatore, CParametriIncisione& p)
{
    if (!file) return false;
    CString riga;
    // Whole lines: a long PostEXE cut at a buffer's end would leave a bogus key behind.
    while (file->LeggiRiga(riga)) {
        ++contatore;
        // The line is split at its first '=', so a value may contain more of them: "PostEXE = a=b"
        // gives the key PostEXE and the value "a=b". A line without '=' is all key, which is how
        // "[FINE]" is recognised.
        const int uguale = riga.Find('=');
        CString chiave = uguale < 0 ? riga : riga.Left(uguale);
        CString valore = uguale < 0 ? CString() : riga.Mid(uguale + 1);
        TogliSpazi(chiave);
        TogliSpazi(valore);
        if (chiave == "[FINE]") return true;
        // Blank lines are passed over, though they have already been counted in contatore.
        if (chiave.IsEmpty()) continue;
        const char* v = valore.GetString();
        const CampoIncisione* trovato = nullptr;
        for (const CampoIncisione& c : CAMPI_INCISIONE)
            if (chiave == c.chiave) {
                trovato = &c;
                break;
            }
        // A second name accepted for CSParametri. It has no row in the table, so it is read but
        // not written: saving again produces "CSParametri".
        if (!trovato && chiave == "CSAggregato") {
            p.CSParametri = std::atoi(v);
            continue;
        }
        // The rest of the section stays unread in the file, and the fields set by earlier lines
        // remain in p.
        if (!trovato) {
            CString testo;
            testo.Format("Error reading [INCISIONE], unknow %s", chiave.GetString());
            AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
            return false;
        }
        const CampoIncisione& c = *trovato;
        switch (c.tipo) {
        // Text that is no number gives 0: "NumeroPiano = abc" sets 0, which CorreggiIncisione
        // below turns into 1.
        case TipoCampoIncisione::Intero: p.*c.intero = std::atoi(v); break;
        case TipoCampoIncisione::Reale: p.*c.reale = LeggiNumeroC(v); break;
        case TipoCampoIncisione::Booleano: p.*c.booleano = std::atoi(v) != 0; break;
        case TipoCampoIncisione::Testo: p.*c.testo = valore; break;
        case TipoCampoIncisione::Punto: {
            int usati = 0;
            p.PrimoPunto.x = LeggiNumeroC(v, &usati);
            // The comma is looked for after the characters the first number used up. For "12.5,-3"
            // usati is 4, the comma is found there and y is read from "-3". Without a comma y
            // becomes 0.
            const char* virgola = std::strchr(v + usati, ',');
            p.PrimoPunto.y = virgola ? LeggiNumeroC(virgola + 1) : 0;
            break;
        }
        }
        // Checked at each line rather than at "[FINE]", so the two fields are in range even when
        // the reading ends early.
        CorreggiIncisione(p);
    }
    // The lines ran out before "[FINE]": the section is reported as incomplete although its values
    // are already in p.
    return false;
}
