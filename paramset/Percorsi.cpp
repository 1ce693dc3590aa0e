// The folder declaration file "Kelpmont.txt" and the folder resolver.
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>

#include "paramset/windows/FormInformazioniSu.h"
#include "paramset/Parametri.h"
#include "platform/com/ServerCom.h"
#include "platform/core/Hooks.h"
#include "platform/core/InfoFile.h"

namespace {

// Folders kept under the local machine; the others belong to the current user. The names must be
// written in capitals, because they are compared with a capitalised name.
constexpr const char* kMacchina[] = {"CONI", "IMMAGINI", "REPORT", "IMMAGINIBROLVIK", "TESTI", "UTENSILI", "PELLOR"};

bool NomeDiMacchina(const CString& nome)
{
    const CString n = Maiuscolo(Rifilato(nome));
    for (const char* m : kMacchina)
        if (n == m) return true;
    return false;
}

bool Esiste(const CString& percorso)
{
    struct stat info{};
    // Files and folders both count, and a failure of stat for any reason, a denied access
    // included, reads as missing.
    return stat(percorso, &info) == 0;
}

bool CartellaEsistente(const CString& percorso)
{
    struct stat info{};
    return stat(percorso, &info) == 0 && S_ISDIR(info.st_mode);
}

// A number as the declaration file writes it; unreadable text reads as 0.
double LeggiNumero(const CString& testo)
{
    const CString t = Rifilato(testo);
    char* fine = nullptr;
    const double d = LeggiDoubleC(t, &fine);
    // When fine has not moved, no number was read. Turning that and NaN into 0 lets the callers
    // work with range checks alone; what follows the number is not examined here.
    if (fine == t.GetString() || std::isnan(d)) return 0;
    return d;
}

} // namespace

CString CartellaDocumentiDichiarazioni()
{
    CString cartella = PercorsoCartellaUtente(CartellaUtente::Documenti);
    NormalizzaCartella(cartella);
    return cartella;
}

CString CartellaPellorPredefinita() { return CartellaDiSistema(CartellaSistema::Dati); }

void NormalizzaCartella(CString& cartella)
{
    // Done first, so that pairs of backslashes and mixed pairs are also seen as doubled
    // separators.
    cartella.Replace('\\', '/');
    for (;;) {
        const int doppio = cartella.Find("//");
        // Position 0 is left alone, which keeps the leading pair of a network path such as
        // "//server/dati"; -1 means that no pair is left.
        if (doppio < 1) break;
        // One character goes at a time and the search restarts, so longer runs shrink too: "a///b"
        // becomes "a//b", then "a/b".
        cartella.Delete(doppio);
    }
    // Empty text becomes "/", so callers that want another meaning for an empty folder must test
    // it before calling.
    if (cartella.IsEmpty() || cartella[cartella.GetLength() - 1] != '/') cartella += '/';
}

// AnalizzaRiga stores the root with a leading backslash and none at the end, so plain joining
// works: "\Prova" gives "SOFTWARE\Prova", and no root gives "SOFTWARE".
CString Parametri::RadReg() const { return "SOFTWARE" + Stato().radice; }
CString Parametri::CodCli() const { return Stato().codiceCliente; }

CString Parametri::PercorsoPrincipale() const
{
    // The address of an object inside the component is what PercorsoModulo receives to identify
    // the module.
    static const int segnaposto = 0;
    CString percorso = PercorsoModulo(&segnaposto);
    const int barra = percorso.ReverseFind('/');
    // The separator is kept, so a file name can be appended directly: "/opt/zev/param.so" gives
    // "/opt/zev/".
    return barra >= 0 ? percorso.Left(barra + 1) : CString("./");
}

bool Parametri::ImpostaPercorsoTemp()
{
    CString t = CartellaDiSistema(CartellaSistema::Temporanea);
    // On failure m_percorsoTemp keeps its old value. The test for empty text also makes the look
    // at the last character below valid.
    if (t.IsEmpty() || t.GetLength() > 255) {
        MostraMessaggio("Cannot query TempDirectory", kNomeComponente, MB_ICONERROR);
        return false;
    }
    if (t[t.GetLength() - 1] != '/') t += '/';
    m_percorsoTemp = t;
    return true;
}

// Takes in one line of the file. True means accepted or blank; false means that the user has seen
// a message and that CaricaPercorsi must stop. The table must already have entry 0.
bool Parametri::AnalizzaRiga(const CString& riga, int numero)
{
    CString pulita = riga;
    // The first apostrophe starts a comment wherever it stands, so neither names nor paths can
    // contain one.
    const int apostrofo = pulita.Find('\'');
    if (apostrofo >= 0) pulita = pulita.Left(apostrofo);
    // Tabs become spaces first because the trim that follows removes only spaces.
    pulita.Replace('\t', ' ');
    pulita.Trim(' ');
    if (pulita.IsEmpty()) return true;

    auto errore = [&](const CString& testo) {
        CString m;
        m.Format("%s%d\n%s", testo.GetString(), numero, pulita.GetString());
        MostraMessaggio(m, kTitoloKelpmont, MB_ICONERROR);
        return false;
    };

    // Only the first '=' separates; later ones belong to the value.
    const int uguale = pulita.Find('=');
    if (uguale < 0) return errore("Missing '=' in line ");
    const CString chiave = Maiuscolo(Rifilato(pulita.Left(uguale)));
    if (chiave.IsEmpty()) return errore("Missing variable name before '=' in line ");
    const CString valore = Rifilato(pulita.Mid(uguale + 1));
    StatoComponente& s = Stato();

    if (chiave == "REGISTRYROOT") {
        // The root is in the shared state and CaricaPercorsi does not reset it, so a value left by
        // an earlier load also counts as a first definition.
        if (!s.radice.IsEmpty()) {
            CString m;
            m.Format("Double RegistryRoot definition in line %d", numero);
            MostraMessaggio(m, kTitoloKelpmont, MB_ICONINFORMATION);
            return false;
        }
        // An empty value is accepted and leaves the root undefined, so a later line may still set
        // it.
        if (!valore.IsEmpty()) {
            CString r = valore;
            // Brings the root to the form RadReg needs: "Prova\" is stored as "\Prova".
            if (r[0] != '\\') r = "\\" + r;
            r.TrimRight('\\');
            s.radice = r;
        }
        return true;
    }
    if (chiave == "CUSTOMERCODE") {
        // "0" is the initial value and stands for not yet defined, so a line that sets "0" can be
        // followed by another one.
        if (!(s.codiceCliente == "0" || s.codiceCliente.IsEmpty())) {
            CString m;
            m.Format("Double CustomerCode definition in line %d", numero);
            MostraMessaggio(m, kTitoloKelpmont, MB_ICONINFORMATION);
            return false;
        }
        s.codiceCliente = valore;
        return true;
    }
    // This test must stay ahead of the one for "FOLDER": that prefix fits "FOLDERS" too, and the
    // count would be taken as a folder number.
    if (chiave == "FOLDERS") {
        const double n = LeggiNumero(valore);
        // Unreadable text arrives as 0 and is refused here as well. The upper limit keeps the
        // final highest index, 1009 at most, well inside the SHORT used for indices.
        if (!(n >= 1 && n <= 1000)) return errore("Too many CustomPath in line ");
        if (m_totale > 0) return errore("Double CustomPath definition in line ");
        m_totale = static_cast<int>(std::nearbyint(n));
        // Room for entry 0, the declared folders and nine free ones: 5 folders give 15 entries.
        // Resizing keeps a FOLDER0 line that was read earlier.
        m_percorsi.resize(static_cast<size_t>(m_totale) + 10);
        return true;
    }
    if (chiave.Left(6) == "FOLDER") {
        // A name without a readable number after "FOLDER" gives 0 and so addresses entry 0.
        const double k = std::nearbyint(LeggiNumero(chiave.Mid(6)));
        // Until the FOLDERS line is read m_totale is 0, so the count must come before every folder
        // except number 0.
        if (k < 0 || k > m_totale) {
            CString m;
            m.Format("Wrong folder number %.0f in line %d\n%s", k, numero, pulita.GetString());
            MostraMessaggio(m, kTitoloKelpmont, MB_ICONERROR);
            return false;
        }
        const int indice = static_cast<int>(k);
        TipoPercorsi& voce = m_percorsi[static_cast<size_t>(indice)];
        // Entry 0 may be declared again, since CaricaPercorsi replaces its name and default anyway
        // and keeps only the filter.
        if (!voce.Nome.IsEmpty() && indice != 0) {
            CString m;
            m.Format("Folder %d double definition in line %d\n%s", indice, numero, pulita.GetString());
            MostraMessaggio(m, kTitoloKelpmont, MB_ICONERROR);
            return false;
        }
        // The value is name, default and an optional filter. "Disegni, <PROGRAM>Dis, cad" gives
        // the name "Disegni", the default "<PROGRAM>Dis" and the filter "CAD"; commas after the
        // second stay in the filter.
        const int virgola = valore.Find(',');
        if (virgola < 0) return errore("Expected ',' separator in line ");
        // The entry is filled before the checks: a rejected line leaves what it declared.
        voce.Nome = Rifilato(valore.Left(virgola));
        const CString resto = valore.Mid(virgola + 1);
        const int seconda = resto.Find(',');
        if (seconda >= 0) {
            voce.Default = Rifilato(resto.Left(seconda));
            voce.Filtro = Maiuscolo(Rifilato(resto.Mid(seconda + 1)));
        } else {
            voce.Default = Rifilato(resto);
            voce.Filtro.Empty();
        }
        // Starts as a copy of the default; CaricaPercorsi replaces the macro in it later, while
        // Default keeps the text as declared.
        voce.DefaultV = voce.Default;
        if (voce.Nome.IsEmpty()) return errore("Missing folder name in line ");
        if (voce.Default.IsEmpty()) return errore("Missing default folder in line ");
        // Only the shape of the macro is checked, over the whole value. Whether its name exists
        // can be told only when all the folders have been read.
        const int aperta = valore.Find('<');
        if (aperta >= 0) {
            if (valore.Find('<', aperta + 1) >= 0) return errore("More then one <> in line ");
            if (valore.Find('>', aperta + 1) < 0) return errore("Expected '>' in line ");
        }
        return true;
    }
    CString m;
    m.Format("Unknow variable name %s in line %d\n%s", chiave.GetString(), numero, pulita.GetString());
    MostraMessaggio(m, kTitoloKelpmont, MB_ICONERROR);
    return false;
}

// Works in passes that depend on their order: read the lines, settle entry 0, link each default to
// the folder its macro names, refuse missing entries and circles, expand, refuse leftover macros,
// add the free entries. The first error stops it with a message.
bool Parametri::CaricaPercorsi()
{
    m_totale = 0;
    // Emptied before the file is looked for, so a missing file leaves the empty table that
    // TabellaPercorsi recognises.
    m_percorsi.clear();
    const CString file = PercorsoPrincipale() + "Kelpmont.txt";
    if (!Esiste(file)) {
        MostraMessaggio("ERROR: missing file " + file, kTitoloKelpmont, MB_ICONERROR);
        return false;
    }
    // Entry 0 must exist before the first line is parsed. Without a FOLDERS line these 11 entries
    // also hold the nine free ones.
    m_percorsi.resize(11);
    {
        std::ifstream in(file.GetString(), std::ios::binary);
        std::string riga;
        int numero = 0;
        while (std::getline(in, riga)) {
            ++numero;
            // The file is opened in binary mode, so the carriage return of Windows line ends is
            // still there and is removed by hand.
            if (!riga.empty() && riga.back() == '\r') riga.pop_back();
            if (!AnalizzaRiga(CString(riga), numero)) return false;
        }
    }
    const int n = m_totale;
    // The two indices after the last folder serve as reference codes: with 5 folders, 6 is the
    // program folder and 7 the documents folder. The table entries with those numbers are free
    // ones, filled only at the end.
    const int p = n + 1;
    m_programma = p;
    auto errore = [](const CString& testo) {
        MostraMessaggio(testo, kTitoloKelpmont, MB_ICONERROR);
        return false;
    };

    // The built-in folder; its filter, if a FOLDER0 line gave one, stays.
    TipoPercorsi& pellor = m_percorsi[0];
    pellor.Nome = "Pellor";
    pellor.Default.Empty();
    pellor.DefaultV.Empty();
    pellor.Rif = -1;
    // The name is set and the default emptied first, so that Percorso finds the entry and uses its
    // built-in folder unless another is stored. It runs before the macros are expanded, so
    // "<PELLOR>" stands for the folder really in use.
    const CString valorePellor = Percorso("Pellor");
    pellor.Default = valorePellor;
    pellor.DefaultV = valorePellor;

    // Past the table stand the program folder and the user's documents folder.
    const int documenti = p + 1;
    auto macro = [&](int j) {
        if (j == p) return CString("<PROGRAM>");
        if (j == documenti) return CString("<DOCUMENTI>");
        return "<" + Maiuscolo(m_percorsi[static_cast<size_t>(j)].Nome) + ">";
    };

    for (int i = 1; i <= n; ++i) {
        TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        voce.Rif = -1;
        const CString predefinito = Maiuscolo(voce.Default);
        for (int j = 0; j <= documenti; ++j) {
            if (predefinito.Find(macro(j)) < 0) continue;
            if (j == i) return errore("Circular reference in default value for folder " + voce.Nome + "\n" + voce.Default);
            // AnalizzaRiga already refuses a second '<', so a second match can come from two
            // entries with the same name, or from a folder named like a built-in macro.
            if (voce.Rif >= 0) return errore("More then one <> in default value for folder " + voce.Nome + "\n" + voce.Default);
            voce.Rif = static_cast<SHORT>(j);
        }
    }
    for (int i = 1; i <= n; ++i) {
        const TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        if (voce.Nome.IsEmpty()) {
            CString m;
            m.Format("Missing declaration for folder %d", i);
            return errore(m);
        }
        // Bounded walk: a loop elsewhere ends it and is reported at its own folders.
        int r = voce.Rif;
        // Follows the references until a default without macro (-1), a built-in folder (p or
        // above) or the starting folder. If 1 refers to 2 and 2 to 1, the walk from 1 goes 2, then
        // 1, and is refused.
        for (int passi = 0; r != -1 && r < p && r != i && passi <= n; ++passi) r = m_percorsi[static_cast<size_t>(r)].Rif;
        if (r == i) return errore("Circular reference in default value for folder " + voce.Nome + "\n" + voce.Default);
    }
    // One pass in index order, inserting the other folder's DefaultV as it is at that moment. A
    // folder that contains a macro must therefore have a lower number than those that refer to it;
    // otherwise its macro is copied along and refused below.
    for (int i = 1; i <= n; ++i) {
        TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        const int r = voce.Rif;
        if (r < 0) continue;
        const CString m = macro(r);
        const CString valore = r == p           ? PercorsoPrincipale()
                               : r == documenti ? CartellaDocumentiDichiarazioni()
                                                : m_percorsi[static_cast<size_t>(r)].DefaultV;
        // The position found in the capitalised copy is used on the original text, so Maiuscolo
        // must not change the length.
        const int dove = Maiuscolo(voce.DefaultV).Find(m);
        if (dove >= 0) voce.DefaultV = voce.DefaultV.Left(dove) + valore + voce.DefaultV.Mid(dove + m.GetLength());
    }
    for (int i = 1; i <= n; ++i) {
        const TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        // A '<' still present is a macro that matches no folder, or one copied in from a folder
        // not yet expanded.
        const int aperta = voce.DefaultV.Find('<');
        if (aperta < 0) continue;
        const int chiusa = voce.DefaultV.Find('>', aperta);
        const CString pezzo = chiusa >= 0 ? voce.DefaultV.Mid(aperta, chiusa - aperta + 1) : voce.DefaultV.Mid(aperta);
        return errore("Missing macro " + pezzo + " in default folder \n" + voce.Default);
    }
    for (int k = 1; k <= 9; ++k) {
        TipoPercorsi& libera = m_percorsi[static_cast<size_t>(n + k)];
        libera = TipoPercorsi{};
        libera.Nome.Format("Custom%d", k);
    }
    // Raised only now, because the passes above, and the call to Percorso for entry 0, work on the
    // declared folders alone.
    m_totale = n + 9;
    return true;
}

// Finds the value's name and default in the table, then reads the folder stored in the registry,
// with the default as fallback. The current hive, program and section are put aside for the read
// and restored after it.
CString Parametri::Percorso(const CString& nomePercorso)
{
    const CString nomeRifilato = Rifilato(nomePercorso);
    const CString maiuscolo = Maiuscolo(nomeRifilato);
    if (maiuscolo.Left(14) == "INFORMAZIONISU") {
        ApriInformazioniSu(*this, nomeRifilato);
        return CString();
    }
    if (maiuscolo == "WINDOWS") return "C:\\WINDOWS\\";
    CString chiave = maiuscolo;
    // The prefix is optional, so "PercorsoDXF" and "dxf" reach the same entry; the prefix alone
    // names nothing and gives empty text.
    if (chiave.Left(8) == "PERCORSO") {
        if (chiave.GetLength() <= 8) {
            MostraMessaggio("Wrong folder name '" + nomePercorso + "'", "ZEVparamset DEBUG", MB_ICONINFORMATION);
            return CString();
        }
        chiave = chiave.Mid(8);
    }
    CString nomeValore;
    CString predefinito;
    bool trovato = false;
    // Without a declaration file the table is empty and every name is undeclared.
    const int ultimo = m_percorsi.empty() ? -1 : std::min<int>(m_totale, static_cast<int>(m_percorsi.size()) - 1);
    for (int i = 0; i <= ultimo; ++i) {
        const TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        // The first entry with the name wins, and the value's name takes the table's spelling,
        // whatever capitals the caller used.
        if (Maiuscolo(voce.Nome) == chiave && !voce.Nome.IsEmpty()) {
            nomeValore = "Percorso" + voce.Nome;
            predefinito = voce.DefaultV;
            trovato = true;
            break;
        }
    }
    StatoComponente& s = Stato();
    // Empty for an undeclared name, for the free Custom entries and for Pellor while
    // CaricaPercorsi is settling it; only the last has a folder of its own to fall back on.
    if (predefinito.IsEmpty()) {
        if (trovato && nomeValore == "PercorsoPellor") {
            // The user's own data folder: an installed program folder is not the user's to write.
            predefinito = CartellaPellorPredefinita();
        } else {
            if (m_debugPercorsi) MostraMessaggio("Missing folder \n" + nomePercorso, kNomeComponente, MB_ICONERROR);
            // The caller's own name is used, without doubling the prefix: "Foo" and "PercorsoFoo"
            // both read "PercorsoFoo".
            nomeValore = maiuscolo.Left(8) == "PERCORSO" ? nomeRifilato : "Percorso" + nomeRifilato;
            predefinito = PercorsoPrincipale();
            s.nonScrivereDefault = true;
        }
    }
    NormalizzaCartella(predefinito);
    // Everything up to Pop changes the shared hive, program or section, so no return may be added
    // in between.
    Push();
    // ScriviPercorso makes the same choice; the two must stay alike, or a folder written there
    // would not be found here.
    if (NomeDiMacchina(nomePercorso)) {
        CVariant no = CVariant::Booleano(false);
        LocalMachine(&no);
    } else {
        CurrentUser(nullptr);
        Programma("");
        Sezione("");
    }
    CVariant def = CVariant::Testo(predefinito);
    CString valore = LeggiParametroStringa(nomeValore, &def);
    // For a name without a default, nothing stored means the program folder. The flag is shared by
    // all objects, so it is lowered at once and does not affect later reads.
    if (s.nonScrivereDefault && valore.IsEmpty()) valore = PercorsoPrincipale();
    s.nonScrivereDefault = false;
    Pop();
    NormalizzaCartella(valore);
    // Only a warning for debugging: a folder that does not exist is still returned, and it is not
    // created.
    if (m_debugPercorsi && !CartellaEsistente(valore))
        MostraMessaggio("Cannot open folder \n" + valore, kNomeComponente, MB_ICONINFORMATION);
    return valore;
}

void Parametri::ScriviPercorso(const CString& nomePercorso, const CString& percorso)
{
    const CString nomeRifilato = Rifilato(nomePercorso);
    CString chiave = Maiuscolo(nomeRifilato);
    if (chiave.Left(8) == "PERCORSO") {
        if (chiave.GetLength() <= 8) {
            MostraMessaggio("Wrong folder name '" + nomePercorso + "'", "ZEVparamset DEBUG", MB_ICONINFORMATION);
            return;
        }
        chiave = chiave.Mid(8);
    }
    // An undeclared name is stored where Percorso reads it.
    CString nomeValore = chiave.GetLength() == Maiuscolo(nomeRifilato).GetLength() ? "Percorso" + nomeRifilato : nomeRifilato;
    // The table is searched only for the declared spelling of the name: "dxf" is stored as
    // "PercorsoDXF" when the table says "DXF". The bound covers both an empty table and one longer
    // than m_totale.
    const int ultimo = m_percorsi.empty() ? -1 : std::min<int>(m_totale, static_cast<int>(m_percorsi.size()) - 1);
    for (int i = 0; i <= ultimo; ++i) {
        const TipoPercorsi& voce = m_percorsi[static_cast<size_t>(i)];
        if (!voce.Nome.IsEmpty() && Maiuscolo(voce.Nome) == chiave) {
            nomeValore = "Percorso" + voce.Nome;
            break;
        }
    }
    Push();
    if (NomeDiMacchina(nomePercorso)) {
        CVariant no = CVariant::Booleano(false);
        LocalMachine(&no);
    } else {
        CurrentUser(nullptr);
        Programma("");
        Sezione("");
    }
    // The path is stored exactly as given; Percorso puts its separators in order when it reads it.
    ScriviParametroStringa(nomeValore, percorso);
    Stato().nonScrivereDefault = false;
    Pop();
}

void Parametri::DebugPercorsi(bool valore)
{
    // Leaving early on an unchanged value keeps the warning from appearing again at each repeated
    // call.
    if (valore == m_debugPercorsi) return;
    if (valore) MostraMessaggio("WARNING! Folder debug enabled !!!!", kNomeComponente, MB_ICONEXCLAMATION);
    m_debugPercorsi = valore;
}

bool Parametri::DatiPercorso(SHORT indice, CString& nome, CString& predefinito, CString& valore, CString& filtro)
{
    // The index is signed and comes from the caller, so both ends are checked; the size matters
    // when the table is empty.
    if (indice < 0 || indice > m_totale || indice >= static_cast<int>(m_percorsi.size())) return false;
    const TipoPercorsi voce = m_percorsi[static_cast<size_t>(indice)];
    nome = voce.Nome;
    // This is the default as declared, macro included; PredefinitoEspanso gives the expanded one.
    predefinito = voce.Default;
    filtro = voce.Filtro;
    // The folder in use now, read from the registry, so it can differ from the default.
    valore = Percorso(voce.Nome);
    return true;
}

CString Parametri::PredefinitoEspanso(SHORT indice) const
{
    if (indice < 0 || indice > m_totale || indice >= static_cast<int>(m_percorsi.size())) return CString();
    // The expansion dates from loading and builds on the other folders' defaults, not on paths the
    // user stored later. A bad index gives empty text instead of an error.
    return m_percorsi[static_cast<size_t>(indice)].DefaultV;
}
