// The size table of the sole grading and the stretch of a side profile.
#include "cam/MisureSuole.h"

#include <algorithm>
#include <cmath>

#include "geometry/ProfiloApplicazione.h"
#include "integration/ServiziSistema.h"
#include "integration/Traduzione.h"
#include "platform/core/Programmi.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// Reads the shoe size table into styles, works out the stretch between two sizes and applies it to
// profile members, and finds, copies or opens the table's file. Reading fills the last style in
// the list and stops at the first fatal fault, with everything read before it left in the caller's
// list. The stretch has a fixed order: FattoreScalatura gives g, ScalaMembri moves the side
// profile, and ScalaMembriComeLato then needs that profile both before and after the move. The
// data folder's copy of the table is preferred to the shipped one, and editing goes through that
// copy.
CString RifilaMisure(CString riga)
{
    riga.Trim(" \b\r\n\t");
    return riga;
}

// fatale only picks the word and the flag; stopping is left to the caller. Callers whose format
// has no %i pass 0 for massimo.
void ErroreFileMisure(std::vector<ErroreMisure>& errori, const char* percorso, int riga, const char* formato,
                      int massimo, bool fatale)
{
    ErroreMisure e;
    e.riga = riga;
    e.fatale = fatale;
    CString dettaglio;
    dettaglio.Format(formato, massimo);
    e.testo.Format("%s reading file\n%s\nin line %i: %s", fatale ? "Error" : "Warning", percorso, riga,
                   dettaglio.GetString());
    errori.push_back(e);
}

} // namespace

bool LeggiFileMisure(const char* percorso, std::vector<StileMisure>& stili, std::vector<ErroreMisure>& errori)
{
    CLettoreTesto file;
    if (!percorso || !file.Apri(percorso)) return false;
    CString letta;
    int numero = 0;
    while (file.LeggiRiga(letta)) {
        ++numero;
        const CString riga = RifilaMisure(letta);
        if (riga.IsEmpty()) continue;
        const bool apre = riga[0] == '[', chiude = riga[riga.GetLength() - 1] == ']';
        if (apre && chiude && riga.GetLength() > 1) {
            // Tested before the push, so the 100th style fits and the 101st header is fatal. stili
            // is not cleared here: styles the caller passes in count too.
            if (static_cast<int>(stili.size()) >= MASSIMO_STILI_MISURE) {
                ErroreFileMisure(errori, percorso, numero, "too many STYLES (Max. is %i)!!!", MASSIMO_STILI_MISURE,
                                 true);
                // True only says that the file was opened; the caller learns of the early stop
                // from fatale in the last fault.
                return true;
            }
            StileMisure s;
            s.nome = RifilaMisure(riga.Mid(1, riga.GetLength() - 2)).Left(254);
            stili.push_back(s);
            continue;
        }
        // A bracket at one end only is fatal, also on a size line whose last character is "]".
        if (apre || chiude) {
            ErroreFileMisure(errori, percorso, numero, "bad format for new STYLE!!!", 0, true);
            return true;
        }
        if (stili.empty()) {
            ErroreFileMisure(errori, percorso, numero, "missing main STYLE definition!!!", 0, true);
            return true;
        }
        StileMisure& s = stili.back();
        if (s.conta >= StileMisure::MASSIMO_MISURE) {
            ErroreFileMisure(errori, percorso, numero, "too many SIZES for this STLYE (Max. is %i)!!!",
                             StileMisure::MASSIMO_MISURE, true);
            return true;
        }
        // The row 9.5, in, "9 1/2" splits at its first two commas: value field 9.5, unit IN, name
        // 9 1/2. Later commas stay in the name, and a row with fewer than two leaves the name
        // empty, which is fatal below.
        const int virgola1 = riga.Find(',');
        const CString campoValore = virgola1 >= 0 ? riga.Left(virgola1) : riga;
        const double valore = LeggiNumeroC(RifilaMisure(campoValore));
        CString unita, nome;
        if (virgola1 >= 0) {
            const int virgola2 = riga.Find(',', virgola1 + 1);
            unita = RifilaMisure(virgola2 >= 0 ? riga.Mid(virgola1 + 1, virgola2 - virgola1 - 1) : riga.Mid(virgola1 + 1));
            if (virgola2 >= 0) nome = RifilaMisure(riga.Mid(virgola2 + 1));
        }
        unita.MakeUpper();
        if (!nome.IsEmpty() && nome[0] == '"') nome = nome.Mid(1);
        // Tested for empty again, since a name that was a lone quote has just lost its only
        // character.
        if (!nome.IsEmpty() && nome[nome.GetLength() - 1] == '"') nome = nome.Left(nome.GetLength() - 1);
        // Blanks inside the quotes go as well, so a quoted blank counts as a missing name.
        nome = RifilaMisure(nome);
        if (valore < 0 || std::isnan(valore)) {
            ErroreFileMisure(errori, percorso, numero, "bad SIZE value (<= 0)!!!", 0, true);
            return true;
        }
        if (nome.IsEmpty()) {
            ErroreFileMisure(errori, percorso, numero, "missing SIZE name!!!", 0, true);
            return true;
        }
        if (nome.GetLength() > 8) {
            // The one fault passed as not fatal: the shortened name is stored and reading goes on.
            ErroreFileMisure(errori, percorso, numero, "SIZE name too long (Max. is %i)!!!", 9, false);
            nome = nome.Left(8);
        }
        // The three arrays run in parallel, and conta moves on only once all of them are filled,
        // so a rejected row leaves no trace.
        s.valori[s.conta] = valore;
        s.nomi[s.conta] = nome;
        // Any unit other than IN, an empty one included, makes the value millimetres.
        s.pollici[s.conta] = unita == "IN";
        ++s.conta;
    }
    return true;
}

namespace {
// The copy shipped with the program: beside it (build tree) or in the installation's data folder.
CString FileMisureDistribuito()
{
    const CString accanto = PercorsoProgramma() + "VantrelSize.txt";
    if (FileLeggibile(accanto)) return accanto;
    const CString installato = PercorsoProgramma() + "../share/vantrel/VantrelSize.txt";
    // With neither copy readable the path beside the program is returned, so callers get a name
    // and find out when they open it.
    return FileLeggibile(installato) ? installato : accanto;
}
} // namespace

CString PercorsoFileMisure()
{
    const CString dati = CartellaDiSistema(CartellaSistema::Dati) + "VantrelSize.txt";
    if (FileLeggibile(dati)) return dati;
    return FileMisureDistribuito();
}

CString PercorsoFileMisureModificabile()
{
    const CString dati = CartellaDiSistema(CartellaSistema::Dati) + "VantrelSize.txt";
    if (FileLeggibile(dati)) return dati;
    // The shipped copy is copied first: the program folder is not the user's to change.
    CLettoreTesto origine;
    CScrittoreTesto copia;
    if (!copia.Apri(dati)) return CString();
    if (origine.Apri(FileMisureDistribuito())) {
        CString riga;
        while (origine.LeggiRiga(riga)) copia.Scrivi("%s\n", riga.GetString());
    }
    // A failed close gives the empty path too, which ModificaFileMisure reports as a file that
    // cannot be written.
    return copia.Chiudi() ? dati : CString();
}

// The index is not checked: it must lie from 0 to conta - 1. An inch size of 10 gives 254.
double MisuraInMillimetri(const StileMisure& stile, int i)
{
    return stile.pollici[i] ? stile.valori[i] * MILLIMETRI_PER_POLLICE : stile.valori[i];
}

bool FattoreScalatura(double larghezza, double differenza, double fissa, double& fattore)
{
    const double variabile = larghezza - fissa;
    // Written as a negated comparison so that a NaN width is refused along with a width equal to
    // the fixed length. fattore is left untouched on every false.
    if (!(std::fabs(variabile) > 1e-9)) return false;
    // With width 100, fixed 20 and difference 8, g = 88 / 80 = 1.1: the 80 that can stretch become
    // 88, and 88 + 20 = 108.
    const double g = (larghezza + differenza - fissa) / variabile;
    if (!(g >= 0) || !std::isfinite(g)) return false;
    fattore = g;
    return true;
}

void ScalaMembri(std::vector<MembroScalatura>& membri, double g)
{
    // k is the fixed length passed so far, so the members must come in order along x. With g =
    // 1.1, thin 0-40, thick 40-60, thin 60-100 become 0-44, 44-64 and 64-108: after the thick
    // member k is 20 and each later point shifts by 20 * (1 - 1.1) = -2.
    double k = 0;
    for (MembroScalatura& m : membri) {
        if (!m.spesso) {
            m.x1 = g * m.x1 + k * (1 - g);
            m.x2 = g * m.x2 + k * (1 - g);
        } else {
            // Placed where a thin member ending at its start would end, also as the first member
            // of a profile that starts away from x = 0.
            const double e = m.x2 - m.x1;
            m.x1 = g * m.x1 + k * (1 - g);
            m.x2 = m.x1 + e;
            k += e;
        }
    }
}

void ScalaMembriComeLato(std::vector<MembroScalatura>& membri, const std::vector<MembroScalatura>& latoPrima,
                         const std::vector<MembroScalatura>& latoDopo, double g)
{
    double xmin = 1e300, xmax = -1e300, fissa = 0;
    for (const MembroScalatura& m : latoPrima) {
        xmin = std::min({xmin, m.x1, m.x2});
        xmax = std::max({xmax, m.x1, m.x2});
        if (m.spesso) fissa += m.x2 - m.x1;
    }
    auto mappa = [&](double x) {
        for (size_t i = 0; i < latoPrima.size() && i < latoDopo.size(); ++i) {
            const MembroScalatura& a = latoPrima[i];
            // Members with no x extent are passed over, as the division below would be by zero.
            // Where two members share an end, the earlier one answers.
            if (a.x1 == a.x2 || x < std::min(a.x1, a.x2) || x > std::max(a.x1, a.x2)) continue;
            // The share of the way along the old member is kept on the new one: x = 50 on a thick
            // 40-60 moved to 44-64 has t = 0.5 and lands on 54.
            const double t = (x - a.x1) / (a.x2 - a.x1);
            return latoDopo[i].x1 + t * (latoDopo[i].x2 - latoDopo[i].x1);
        }
        // Left of the side no fixed length has been passed; elsewhere all of it is taken as
        // passed. With g = 1.1 and 20 fixed, 110 goes to 121 - 2 = 119. An empty side profile
        // leaves xmin at 1e300, so points simply scale by g.
        return x < xmin ? g * x : g * x + fissa * (1 - g);
    };
    for (MembroScalatura& m : membri) {
        m.x1 = mappa(m.x1);
        m.x2 = mappa(m.x2);
    }
}

bool ModificaFileMisure(CString& messaggio)
{
    messaggio.Empty();
    const CString percorso = PercorsoFileMisureModificabile();
    if (percorso.IsEmpty()) {
        messaggio.Format("%s\n%s", TraduciTesto("Impossibile scrivere il file").GetString(),
                         (CartellaDiSistema(CartellaSistema::Dati) + "VantrelSize.txt").GetString());
        return false;
    }
    // The only reader of this key.
    const CString editor = LeggiProfiloStringa("Suole", "EditorMisure", "");
    if (!editor.IsEmpty()) {
        // Only -1 counts as a failure to start; any other result of the editor leads to a reread.
        if (EseguiEAttendi(editor, {percorso}) == -1) {
            messaggio.Format("%s\n%s", TraduciTesto("Impossibile avviare il programma").GetString(), editor.GetString());
            return false;
        }
        return true;
    }
    if (!AvviaProgramma("xdg-open", {percorso}))
        messaggio.Format("%s\n%s", TraduciTesto("Nessun programma per modificare il file").GetString(),
                         percorso.GetString());
    // False with an empty message means that the desktop's handler was started and the table may
    // still be changing.
    return false;
}
