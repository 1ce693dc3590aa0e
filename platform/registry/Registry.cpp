/*
 * Serves the Win32 registry calls from key trees held in memory, one per predefined root, each
 * read from a text file and written back to it. A Reg* call runs its body through Esegui, directly
 * or through another Reg* call, and so under the one lock that guards all shared state. The body
 * turns the handle into a key with Risolvi, which loads the tree on first use, then follows the
 * subkey path and reads or changes what it finds. A change bumps the generation number first and
 * is then saved, unless it concerns volatile keys or a write group postpones it. Messages for the
 * user wait until the lock is free.
 */
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/core/Hooks.h"
#include "platform/core/detail/QtTesto.h"
#include "platform/registry/detail/AlberoRegistro.h"
#include "platform/registry/detail/FileRegistro.h"

using registro::Chiave;
using registro::PiegaNome;
using registro::Valore;

namespace {

// Files larger than this are not settings written by the program.
constexpr qint64 DimensioneMassimaFile = 64 * 1024 * 1024;

// The same value as KEY_ALL_ACCESS; handles to predefined keys carry it.
constexpr DWORD DirittiTutti = 0xF003F;
constexpr DWORD DirittoCancella = 0x00010000;
// These bits lie above the low 24 that AccessoEffettivo keeps, so a stored mask never holds them:
// they are turned into specific rights first.
constexpr DWORD DirittiGenericiLettura = 0x80000000, DirittiGenericiScrittura = 0x40000000,
                DirittiGenericiEsecuzione = 0x20000000, DirittiGenericiTutti = 0x10000000, DirittiMassimi = 0x02000000;

// One root key with its file. radice is null until Carica runs and again after RicaricaRegistro,
// so code must reach it through Risolvi or test caricato.
struct Alveare
{
    const char* nome;
    bool caricato = false;
    std::shared_ptr<Chiave> radice;
    QString percorso;
    bool protetto = false;        // its file could not be read or set aside: never overwrite it
    bool erroreSegnalato = false; // a failed save is told once until a save succeeds again
    // Set by Salva before it tries to write and cleared only by a successful commit or a fresh
    // load. A change postponed by a group or lost to a failed save therefore stays marked for
    // RegFlushKey or the end of the next group.
    bool sporco = false;
};

// What an ordinary handle stands for. The shared pointer keeps a deleted key alive while a handle
// is open, so that Risolvi can still look at it and answer ERROR_KEY_DELETED.
struct Apertura
{
    size_t alveare;
    std::shared_ptr<Chiave> chiave;
    // Already expanded by AccessoEffettivo, so Puo can compare bits directly.
    REGSAM accesso;
};

// Everything here is read and written with mutex held.
struct Stato
{
    std::mutex mutex;
    // The order matters: the first four positions equal the last digit of the predefined handle,
    // and the fifth is reached from 0x80000005 by a special case in Risolvi.
    std::array<Alveare, 5> alveari{{{"HKEY_CLASSES_ROOT"},
                                     {"HKEY_CURRENT_USER"},
                                     {"HKEY_LOCAL_MACHINE"},
                                     {"HKEY_USERS"},
                                     {"HKEY_CURRENT_CONFIG"}}};
    std::unordered_map<ULONG_PTR, Apertura> aperture;
    // Goes up by 4 and is not reset by RicaricaRegistro, so a closed or forgotten handle is not
    // given out again for another key. The values start far below the predefined handles at
    // 0x80000000.
    ULONG_PTR prossimaManiglia = 0x1000;
    // Number of CGruppoScrittureRegistro objects alive in the whole process; above zero, Salva
    // only marks the hive.
    int gruppi = 0;
    bool guastoSimulato = false;
    std::vector<CString> avvisi; // shown once the lock is released
};

// Never destroyed: an application object's destructor may still write settings at exit.
Stato& S()
{
    static Stato* stato = new Stato;
    return *stato;
}

// Positions in Stato::alveari; they must follow the order of that array.
constexpr size_t Classi = 0, Utente = 1, Macchina = 2, Utenti = 3;

// Atomic and outside Stato, so GenerazioneRegistro can read it without taking the lock.
std::atomic<unsigned long long> g_generazione{1};

// Called under the lock once the change is made, before anyone can read it.
void Cambiato() { g_generazione.fetch_add(1); }

// Only queues the text. Esegui shows it later, because a message box opened under the lock could
// lead back into a registry call and block on the same mutex.
void Avvisa(const CString& testo) { S().avvisi.push_back(testo); }

// Asked again at each load, which is how RicaricaRegistro picks up a changed folder. Carica
// appends the file name directly, so the path has to end with a separator.
QString Cartella() { return InQString(CartellaDiSistema(CartellaSistema::Impostazioni)); }

// Runs after the file has been read, so a key found there is kept and only a missing one is added.
// For HKEY_LOCAL_MACHINE this is the only way SOFTWARE can appear without being in the file, since
// CreaChiave refuses new keys under that root. The addition alone does not cause a save.
void PreparaRadice(size_t indice, Alveare& a)
{
    // Windows always has these keys; the class library opens HKCU\Software without creating it.
    const char* base = indice == Utente ? "Software" : indice == Macchina ? "SOFTWARE" : nullptr;
    if (!base) return;
    const CString nome(base);
    std::u16string piegato = PiegaNome(nome);
    if (!a.radice->TrovaFiglio(piegato)) a.radice->AggiungiFiglio(nome, std::move(piegato));
}

CString PercorsoPerMessaggio(const QString& percorso) { return DaQString(QDir::toNativeSeparators(percorso)); }

// Moves a damaged file out of the way so that the next save cannot overwrite it. If the move
// fails, the hive becomes protected and the file stays as it is.
void MettiDaParte(Alveare& a, const registro::EsitoLettura& esito)
{
    QString destinazione = a.percorso + ".bad";
    // Looks for the first free name: with .bad and .bad2 present it stops at .bad3. The last one
    // tried is .bad999; if that exists too, the test below sends the hive to the protected branch.
    for (int n = 2; QFileInfo::exists(destinazione) && n < 1000; ++n) destinazione = a.percorso + ".bad" + QString::number(n);
    CString testo;
    if (!QFileInfo::exists(destinazione) && QFile::rename(a.percorso, destinazione)) {
        testo.Format("Il file delle impostazioni \"%s\" \xE8 danneggiato (riga %d: %s).\n"
                     "\xC8 stato conservato come \"%s\" e le impostazioni ripartono dai valori iniziali.",
                     PercorsoPerMessaggio(a.percorso).GetString(), esito.riga, esito.motivo.GetString(),
                     PercorsoPerMessaggio(destinazione).GetString());
    } else {
        a.protetto = true;
        testo.Format("Il file delle impostazioni \"%s\" \xE8 danneggiato (riga %d: %s) e non pu\xF2 essere messo da parte.\n"
                     "Le impostazioni ripartono dai valori iniziali e le modifiche non saranno salvate.",
                     PercorsoPerMessaggio(a.percorso).GetString(), esito.riga, esito.motivo.GetString());
    }
    Avvisa(testo);
}

// Needs the lock; Risolvi calls it when a hive is first used. Whatever happens to the file, it
// ends with a usable tree, empty in the worst case, so callers need no error path.
void Carica(size_t indice)
{
    Alveare& a = S().alveari[indice];
    Cambiato();
    // Set before the file is touched, so a file that cannot be read is tried and reported once and
    // not at every call.
    a.caricato = true;
    a.protetto = a.erroreSegnalato = a.sporco = false;
    a.radice = std::make_shared<Chiave>();
    a.percorso = Cartella() + QString::fromLatin1(a.nome) + ".reg";
    const QFileInfo info(a.percorso);
    if (info.exists()) {
        QFile file(a.percorso);
        QByteArray testo;
        bool letto = info.isFile() && file.open(QIODevice::ReadOnly);
        // A file over the limit is left unread while letto stays true, which is how the branches
        // below tell "too large" from "unreadable".
        if (letto && file.size() <= DimensioneMassimaFile) {
            testo = file.readAll();
            letto = file.error() == QFileDevice::NoError;
        }
        if (!letto) {
            a.protetto = true;
            CString messaggio;
            messaggio.Format("Il file delle impostazioni \"%s\" non pu\xF2 essere letto (%s).\n"
                             "Le modifiche alle impostazioni non saranno salvate.",
                             PercorsoPerMessaggio(a.percorso).GetString(), DaQString(file.errorString()).GetString());
            Avvisa(messaggio);
        } else if (file.size() > DimensioneMassimaFile) {
            registro::EsitoLettura troppoGrande;
            troppoGrande.riuscita = false;
            troppoGrande.motivo = "file troppo grande";
            // Closed before MettiDaParte renames it, since some platforms refuse to rename an open
            // file.
            file.close();
            MettiDaParte(a, troppoGrande);
        } else {
            const registro::EsitoLettura esito = registro::LeggiTestoAlveare(testo, a.nome, *a.radice);
            if (!esito.riuscita) {
                // The reader was given the tree to fill, so after an error it is replaced by an
                // empty one and nothing from a damaged file is used.
                a.radice = std::make_shared<Chiave>();
                file.close();
                MettiDaParte(a, esito);
            }
        }
    }
    PreparaRadice(indice, a);
}

// Writes the whole hive, not just the changed key. The outcome is left in sporco, not returned: a
// failed save keeps the change in memory and queues a message, and the calls that change keys
// still report success.
void Salva(Alveare& a, bool subito = false)
{
    a.sporco = true;
    // subito gets past an open group but not past protetto, so even RegFlushKey leaves a protected
    // file alone.
    if ((S().gruppi > 0 && !subito) || a.protetto) return;
    const QByteArray testo = registro::ScriviTestoAlveare(*a.radice, a.nome);
    QDir().mkpath(QFileInfo(a.percorso).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failure
    // midway leaves the previous settings intact.
    QSaveFile file(a.percorso);
    bool riuscito = file.open(QIODevice::WriteOnly);
    if (riuscito) {
        if (S().guastoSimulato) {
            file.write(testo.left(testo.size() / 2));
            // After cancelWriting, commit returns false, so the simulated fault follows the same
            // path as a real one.
            file.cancelWriting();
        } else {
            riuscito = file.write(testo) == testo.size();
        }
        // commit stands first so that it runs even after a short write; the other way round, &&
        // would skip it.
        riuscito = file.commit() && riuscito;
    }
    if (riuscito) {
        a.sporco = false;
        a.erroreSegnalato = false;
        return;
    }
    // While saves keep failing only the first is reported; a successful save or a reload allows
    // the message again.
    if (a.erroreSegnalato) return;
    a.erroreSegnalato = true;
    CString messaggio;
    messaggio.Format("Impossibile salvare le impostazioni nel file \"%s\" (%s).\n"
                     "Le modifiche restano valide fino alla chiusura del programma.",
                     PercorsoPerMessaggio(a.percorso).GetString(),
                     S().guastoSimulato ? "scrittura interrotta" : DaQString(file.errorString()).GetString());
    Avvisa(messaggio);
}

// Runs f under the lock, takes the queued messages out with it still held, and shows them after
// releasing it. f must not call a Reg* function or Esegui itself: std::mutex is not recursive, and
// the thread would wait for itself.
template <class F>
LSTATUS Esegui(F&& f)
{
    std::vector<CString> avvisi;
    LSTATUS r;
    {
        std::lock_guard lock(S().mutex);
        r = f();
        avvisi.swap(S().avvisi);
    }
    for (const CString& a : avvisi) AfxMessageBox(a, MB_OK | MB_ICONEXCLAMATION);
    return r;
}

// A handle once resolved, for use while the lock is held. Its shared pointer keeps the key alive
// even if the call removes it from the tree.
struct Riferimento
{
    size_t alveare = 0;
    std::shared_ptr<Chiave> chiave;
    REGSAM accesso = 0;
    bool predefinita = false;

    Alveare& Ramo() const { return S().alveari[alveare]; }
    // All the bits asked must be present, not just one of them.
    bool Puo(REGSAM diritti) const { return (accesso & diritti) == diritti; }
};

// Turns a requested mask into the specific rights that Puo tests. For example 0x80000002 (generic
// read plus KEY_SET_VALUE) keeps 0x2 and gains 0x20019, giving 0x2001B; a generic-all or
// maximum-allowed request gives 0xF003F whatever else it holds.
REGSAM AccessoEffettivo(REGSAM richiesto)
{
    if (richiesto & (DirittiGenericiTutti | DirittiMassimi)) return DirittiTutti;
    REGSAM a = richiesto & 0x00FFFFFF;
    if (richiesto & DirittiGenericiLettura) a |= KEY_READ;
    if (richiesto & DirittiGenericiEsecuzione) a |= KEY_EXECUTE;
    if (richiesto & DirittiGenericiScrittura) a |= KEY_WRITE;
    return a;
}

// Finds the key behind a handle and loads its hive if needed. A null, unknown or closed handle
// gives ERROR_INVALID_HANDLE. For a deleted key r is filled in before the error is returned, but
// only RegCloseKey goes on after that result.
LSTATUS Risolvi(HKEY h, Riferimento& r)
{
    const auto valore = reinterpret_cast<ULONG_PTR>(h);
    const auto basso = static_cast<std::uint32_t>(valore);
    const auto alto = static_cast<std::uint64_t>(valore) >> 32;
    // The upper half may be zero or all ones, because the HKEY_ macros sign-extend:
    // HKEY_CURRENT_USER is 0xFFFFFFFF80000001 in 64 bits, while a zero-extended copy is
    // 0x80000001. 0x80000004 has no hive here and falls through to the handle table.
    if ((alto == 0 || alto == 0xFFFFFFFFu) && basso >= 0x80000000u && basso <= 0x80000005u && basso != 0x80000004u) {
        r.alveare = basso == 0x80000005u ? 4 : basso - 0x80000000u;
        if (!r.Ramo().caricato) Carica(r.alveare);
        r.chiave = r.Ramo().radice;
        r.accesso = DirittiTutti;
        r.predefinita = true;
        return ERROR_SUCCESS;
    }
    const auto it = S().aperture.find(valore);
    if (it == S().aperture.end()) return ERROR_INVALID_HANDLE;
    r.alveare = it->second.alveare;
    r.chiave = it->second.chiave;
    r.accesso = it->second.accesso;
    if (r.chiave->eliminata) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

// Each call makes a separate handle with its own rights, even for a key already open, and each
// must be closed on its own.
HKEY NuovaManiglia(const Riferimento& r, const std::shared_ptr<Chiave>& chiave, REGSAM accesso)
{
    const ULONG_PTR valore = S().prossimaManiglia;
    S().prossimaManiglia += 4;
    S().aperture.emplace(valore, Apertura{r.alveare, chiave, AccessoEffettivo(accesso)});
    return reinterpret_cast<HKEY>(valore);
}

// The name as written is used to create a key, the folded one to look it up.
struct Parte
{
    CString nome;
    std::u16string piegato;
};

// Doubled and trailing backslashes are skipped; a leading one is refused, as Windows does.
LSTATUS Scomponi(LPCSTR percorso, std::vector<Parte>& parti)
{
    // No path means no parts, so the search ends on the starting key itself.
    if (!percorso) return ERROR_SUCCESS;
    if (*percorso == '\\') return ERROR_BAD_PATHNAME;
    const char* p = percorso;
    // A path such as A\\B gives the pieces A, an empty one and B, and the empty one is dropped.
    // The length is checked before the name is built, so the conversion to int cannot overflow.
    while (*p) {
        const char* fine = std::strchr(p, '\\');
        const size_t n = fine ? static_cast<size_t>(fine - p) : std::strlen(p);
        if (n > static_cast<size_t>(registro::LunghezzaMassimaChiave)) return ERROR_INVALID_PARAMETER;
        if (n > 0) {
            CString nome(p, static_cast<int>(n));
            parti.push_back({nome, PiegaNome(nome)});
        }
        p += n;
        if (*p) ++p;
    }
    return ERROR_SUCCESS;
}

// Follows the path without creating anything. An empty path yields the base key; on failure
// trovata is left untouched.
LSTATUS Trova(const Riferimento& base, LPCSTR percorso, std::shared_ptr<Chiave>& trovata)
{
    std::vector<Parte> parti;
    if (const LSTATUS e = Scomponi(percorso, parti)) return e;
    std::shared_ptr<Chiave> c = base.chiave;
    for (const Parte& p : parti) {
        const auto* figlio = c->TrovaFiglio(p.piegato);
        if (!figlio) return ERROR_FILE_NOT_FOUND;
        c = *figlio;
    }
    trovata = std::move(c);
    return ERROR_SUCCESS;
}

// The result is cleared first, so a failed open leaves NULL. hKey was passed by value, so this is
// harmless even when phkResult points to the variable it came from. With stessaSeVuota, a
// predefined key and an empty name give back the same handle, which RegCloseKey accepts without
// effect.
LSTATUS ApriChiave(HKEY hKey, LPCSTR lpSubKey, REGSAM sam, PHKEY phkResult, bool stessaSeVuota)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    Riferimento r;
    if (const LSTATUS e = Risolvi(hKey, r)) return e;
    std::shared_ptr<Chiave> c;
    if (const LSTATUS e = Trova(r, lpSubKey, c)) return e;
    if (stessaSeVuota && r.predefinita && c == r.chiave && (!lpSubKey || !*lpSubKey)) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    *phkResult = NuovaManiglia(r, c, sam);
    return ERROR_SUCCESS;
}

// Walks the path, opening the parts that exist and creating the rest. The options apply only to
// the parts created here: an existing key keeps its own volatile state.
LSTATUS CreaChiave(HKEY hKey, LPCSTR lpSubKey, DWORD opzioni, REGSAM sam, PHKEY phkResult, LPDWORD disposizione,
                   bool stessaSeVuota)
{
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    Riferimento r;
    if (const LSTATUS e = Risolvi(hKey, r)) return e;
    std::vector<Parte> parti;
    if (const LSTATUS e = Scomponi(lpSubKey, parti)) return e;
    const bool temporanea = (opzioni & REG_OPTION_VOLATILE) != 0;
    std::shared_ptr<Chiave> c = r.chiave;
    bool creata = false;
    for (const Parte& p : parti) {
        if (const auto* figlio = c->TrovaFiglio(p.piegato)) {
            c = *figlio;
            continue;
        }
        // Hives that hold machines and users take no new keys directly under their root.
        LSTATUS rifiuto = ERROR_SUCCESS;
        // Only missing parts get here, so HKEY_LOCAL_MACHINE\SOFTWARE\X can be created because
        // SOFTWARE already exists. The other two refusals keep a lasting key from hanging under a
        // volatile one and limit the depth of the tree.
        if (c == r.Ramo().radice && (r.alveare == Macchina || r.alveare == Utenti)) rifiuto = ERROR_ACCESS_DENIED;
        else if (c->temporanea && !temporanea) rifiuto = ERROR_CHILD_MUST_BE_VOLATILE;
        else if (c->livello >= registro::ProfonditaMassima) rifiuto = ERROR_INVALID_PARAMETER;
        if (rifiuto) {
            // The parts created before the refusal are not undone. If the third of three new keys
            // is too deep, the first two remain, so they must be announced and saved like any
            // other change.
            if (creata) Cambiato();
            if (creata && !temporanea) Salva(r.Ramo());
            return rifiuto;
        }
        c = c->AggiungiFiglio(p.nome, p.piegato);
        c->temporanea = temporanea;
        creata = true;
    }
    // One new part is enough to report the key as created.
    if (disposizione) *disposizione = creata ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    if (creata) Cambiato();
    if (creata && !temporanea) Salva(r.Ramo());
    if (stessaSeVuota && r.predefinita && c == r.chiave) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    *phkResult = NuovaManiglia(r, c, sam);
    return ERROR_SUCCESS;
}

// Win32 rules for a caller's buffer: no buffer asks the size; a short one gets ERROR_MORE_DATA and the size.
LSTATUS CopiaDati(const std::vector<BYTE>& dati, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    if (!lpcbData) return ERROR_SUCCESS;
    const auto n = static_cast<DWORD>(dati.size());
    if (lpData && *lpcbData < n) {
        *lpcbData = n;
        return ERROR_MORE_DATA;
    }
    // The copy is skipped for an empty value, since data() of an empty vector may be null.
    if (lpData && n) std::memcpy(lpData, dati.data(), n);
    *lpcbData = n;
    return ERROR_SUCCESS;
}

// The count includes the terminator on the way in and excludes it on the way out: "Software" needs
// room for 9 and comes back as 8. Unlike CopiaDati, a short buffer leaves the count unchanged, so
// the caller does not learn the size from it.
LSTATUS CopiaNome(const CString& nome, LPSTR lpName, LPDWORD lpcchName)
{
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    const auto n = static_cast<DWORD>(nome.GetLength());
    if (*lpcchName < n + 1) return ERROR_MORE_DATA;
    std::memcpy(lpName, nome.GetString(), n + 1);
    *lpcchName = n;
    return ERROR_SUCCESS;
}

void AzzeraOra(PFILETIME ora)
{
    if (ora) *ora = FILETIME{0, 0};
}

// Changes to a volatile key raise the generation but do not start a save.
bool Persistente(const Chiave& c) { return !c.temporanea; }

} // namespace

// Passes false for stessaSeVuota, so even an empty name on a predefined key gives a new handle
// that has to be closed.
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired, void*,
                       PHKEY phkResult, LPDWORD lpdwDisposition)
{
    return Esegui([&] { return CreaChiave(hKey, lpSubKey, dwOptions, samDesired, phkResult, lpdwDisposition, false); });
}

// A null name counts as empty here, where CreaChiave would refuse it; on a predefined key the same
// handle then comes back.
LSTATUS RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return Esegui([&] {
        return CreaChiave(hKey, lpSubKey ? lpSubKey : "", REG_OPTION_NON_VOLATILE, DirittiTutti, phkResult, nullptr, true);
    });
}

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    return Esegui([&] { return ApriChiave(hKey, lpSubKey, samDesired, phkResult, true); });
}

// For an empty name even an ordinary handle is returned as it is, without a second entry in the
// table. Both variables then share one handle, and a single RegCloseKey ends it for both.
LSTATUS RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult)
{
    return Esegui([&] {
        if (phkResult && (!lpSubKey || !*lpSubKey)) {
            // The same handle comes back for an empty name, once it is known to be valid.
            Riferimento r;
            if (const LSTATUS e = Risolvi(hKey, r)) return e;
            *phkResult = hKey;
            return ERROR_SUCCESS;
        }
        return ApriChiave(hKey, lpSubKey, DirittiTutti, phkResult, true);
    });
}

// Predefined keys are never closed, and asking for it succeeds. A handle whose key was deleted is
// still removed from the table, which is why ERROR_KEY_DELETED does not stop the call.
LSTATUS RegCloseKey(HKEY hKey)
{
    return Esegui([&] {
        Riferimento r;
        const LSTATUS e = Risolvi(hKey, r);
        if (e == ERROR_INVALID_HANDLE || r.predefinita) return e;
        S().aperture.erase(reinterpret_cast<ULONG_PTR>(hKey));
        return ERROR_SUCCESS;
    });
}

// Writes the whole hive of the key at once, even inside a group. Salva returns nothing, so success
// is read from sporco: if it is still set, the write failed or the hive is protected.
LSTATUS RegFlushKey(HKEY hKey)
{
    return Esegui([&] {
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        Alveare& a = r.Ramo();
        if (!a.sporco) return ERROR_SUCCESS;
        Salva(a, true);
        return a.sporco ? ERROR_CANTWRITE : ERROR_SUCCESS;
    });
}

// A null name asks for the default value. The type is given even when the buffer is too short, so
// one call can learn both type and size.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return Esegui([&] {
        if (lpReserved) return ERROR_INVALID_PARAMETER;
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        const char* nome = lpValueName ? lpValueName : "";
        const Valore* v = r.chiave->TrovaValore(PiegaNome(nome, std::strlen(nome)));
        if (!v) return ERROR_FILE_NOT_FOUND;
        if (lpType) *lpType = v->tipo;
        return CopiaDati(v->dati, lpData, lpcbData);
    });
}

// When ImpostaValore reports no change, the generation stays the same and no file is written.
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    return Esegui([&] {
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
        if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
        const CString nome(lpValueName ? lpValueName : "");
        if (nome.GetLength() > registro::LunghezzaMassimaValore) return ERROR_INVALID_PARAMETER;
        // As for keys, the roots of machines and users take no values of their own.
        if (r.chiave == r.Ramo().radice && (r.alveare == Macchina || r.alveare == Utenti)) return ERROR_ACCESS_DENIED;
        const bool cambiato = r.chiave->ImpostaValore(nome, PiegaNome(nome), dwType, lpData, cbData);
        if (cambiato) Cambiato();
        if (cambiato && Persistente(*r.chiave)) Salva(r.Ramo());
        return ERROR_SUCCESS;
    });
}

// Reads the default value of hKey or of a subkey without opening a handle for it.
LSTATUS RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData)
{
    return Esegui([&] {
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        std::shared_ptr<Chiave> c;
        if (const LSTATUS e = Trova(r, lpSubKey, c)) return e;
        // The rights belong to the handle, so they are tested only when the path leads back to its
        // own key; a subkey is read without this check.
        if (c == r.chiave && !r.Puo(KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        // A key without a default value reads as empty text.
        static const std::vector<BYTE> vuoto{0};
        // The default value is stored under the empty name. If it is missing, the single zero byte
        // above is copied instead, and the size reported is 1.
        const Valore* v = c->TrovaValore(std::u16string());
        if (v && v->tipo != REG_SZ && v->tipo != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
        if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
        // Refused before the conversion to DWORD, where -1 would become 4294967295 and pass for a
        // huge buffer.
        if (lpcbData && *lpcbData < 0) return ERROR_INVALID_PARAMETER;
        DWORD dimensione = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
        const LSTATUS e = CopiaDati(v ? v->dati : vuoto, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &dimensione : nullptr);
        if (lpcbData) *lpcbData = static_cast<LONG>(dimensione);
        return e;
    });
}

// Made of three separate calls, each taking the lock by itself, so it must not run inside Esegui
// and other threads may act between the steps. The length argument is ignored: the text is
// measured up to its terminator, which is stored too.
LSTATUS RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD)
{
    if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
    HKEY chiave = nullptr;
    LSTATUS e = RegCreateKeyEx(hKey, lpSubKey ? lpSubKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                               nullptr, &chiave, nullptr);
    if (e != ERROR_SUCCESS) return e;
    e = RegSetValueEx(chiave, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                      static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(chiave);
    return e;
}

// A missing value gives ERROR_FILE_NOT_FOUND and changes neither the generation nor the file.
LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    return Esegui([&] {
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
        const char* nome = lpValueName ? lpValueName : "";
        if (!r.chiave->EliminaValore(PiegaNome(nome, std::strlen(nome)))) return ERROR_FILE_NOT_FOUND;
        Cambiato();
        if (Persistente(*r.chiave)) Salva(r.Ramo());
        return ERROR_SUCCESS;
    });
}

// An empty name, unlike a null one, is accepted and deletes the key of hKey itself. Handles still
// open on the deleted key stay in the table until they are closed.
LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    return Esegui([&] {
        if (!lpSubKey) return ERROR_INVALID_PARAMETER;
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        std::shared_ptr<Chiave> c;
        if (const LSTATUS e = Trova(r, lpSubKey, c)) return e;
        // A key without a parent is a hive root, which cannot be deleted.
        if (!c->padre || !c->figli.empty()) return ERROR_ACCESS_DENIED;
        const bool persistente = Persistente(*c);
        // The local pointer c keeps the key alive while its parent lets go of it.
        c->padre->EliminaFiglio(c.get());
        Cambiato();
        if (persistente) Salva(r.Ramo());
        return ERROR_SUCCESS;
    });
}

// With a name, the key goes together with all it holds; with a null or empty one, hKey is emptied
// and stays usable. A hive root cannot be emptied. Unlike RegDeleteKey, it saves whether or not
// the key is volatile.
LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return Esegui([&] {
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        std::shared_ptr<Chiave> c;
        if (const LSTATUS e = Trova(r, lpSubKey, c)) return e;
        if (lpSubKey && *lpSubKey && c->padre) {
            c->padre->EliminaFiglio(c.get());
        } else {
            if (c == r.Ramo().radice) return ERROR_ACCESS_DENIED;
            c->Svuota();
        }
        Cambiato();
        Salva(r.Ramo());
        return ERROR_SUCCESS;
    });
}

// dwIndex is the position at the moment of the call, so keys created or deleted between calls move
// the others: after deleting number 0, the former number 1 is found at 0.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                     LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    return Esegui([&] {
        if (lpReserved) return ERROR_INVALID_PARAMETER;
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
        if (dwIndex >= r.chiave->figli.size()) return ERROR_NO_MORE_ITEMS;
        if (const LSTATUS e = CopiaNome(r.chiave->figli[dwIndex]->nome, lpName, lpcchName)) return e;
        // The store keeps no class names, so the class comes back as empty text.
        if (lpClass && lpcchClass && *lpcchClass > 0) *lpClass = '\0';
        if (lpcchClass) *lpcchClass = 0;
        AzzeraOra(lpftLastWriteTime);
        return ERROR_SUCCESS;
    });
}

// The size is passed by value here, so the length of the name goes into a local copy and is
// dropped.
LSTATUS RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName)
{
    DWORD n = cchName;
    return RegEnumKeyEx(hKey, dwIndex, lpName, &n, nullptr, nullptr, nullptr, nullptr);
}

// Name and type are delivered before the data, so with ERROR_MORE_DATA they may already be filled
// in. lpcchValueName then holds the length without terminator, and the caller must set it to the
// buffer size again before the next call.
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                     LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    return Esegui([&] {
        if (lpReserved) return ERROR_INVALID_PARAMETER;
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        if (dwIndex >= r.chiave->valori.size()) return ERROR_NO_MORE_ITEMS;
        const Valore& v = r.chiave->valori[dwIndex];
        if (const LSTATUS e = CopiaNome(v.nome, lpValueName, lpcchValueName)) return e;
        if (lpType) *lpType = v.tipo;
        return CopiaDati(v.dati, lpData, lpcbData);
    });
}

// The longest name lengths leave out the terminator: if the longest subkey name has 8 characters,
// RegEnumKeyEx needs a buffer of 9. Data sizes are in bytes, and an empty key reports zeros.
LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime)
{
    return Esegui([&] {
        if (lpReserved) return ERROR_INVALID_PARAMETER;
        Riferimento r;
        if (const LSTATUS e = Risolvi(hKey, r)) return e;
        if (!r.Puo(KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        const Chiave& c = *r.chiave;
        DWORD nomeChiave = 0, nomeValore = 0, dati = 0;
        for (const auto& f : c.figli) nomeChiave = std::max(nomeChiave, static_cast<DWORD>(f->nome.GetLength()));
        for (const Valore& v : c.valori) {
            nomeValore = std::max(nomeValore, static_cast<DWORD>(v.nome.GetLength()));
            dati = std::max(dati, static_cast<DWORD>(v.dati.size()));
        }
        if (lpClass && lpcchClass && *lpcchClass > 0) *lpClass = '\0';
        if (lpcchClass) *lpcchClass = 0;
        if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(c.figli.size());
        if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = nomeChiave;
        if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
        if (lpcValues) *lpcValues = static_cast<DWORD>(c.valori.size());
        if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = nomeValore;
        if (lpcbMaxValueLen) *lpcbMaxValueLen = dati;
        if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
        AzzeraOra(lpftLastWriteTime);
        return ERROR_SUCCESS;
    });
}

void RicaricaRegistro()
{
    std::lock_guard lock(S().mutex);
    for (Alveare& a : S().alveari) {
        // Marked before the pointer is dropped, so anything still holding one of these keys can
        // see that it no longer belongs to a tree.
        if (a.radice) registro::SegnaEliminata(a.radice);
        a.radice.reset();
        a.caricato = false;
    }
    // With the table empty, old handles give ERROR_INVALID_HANDLE, while predefined keys go on
    // working and load their hive again. Open write groups are still counted.
    S().aperture.clear();
    Cambiato();
}

unsigned long long GenerazioneRegistro() { return g_generazione.load(); }

// Groups nest by counting, and the count is shared by all threads, so a group opened in one
// postpones saves in the others too.
CGruppoScrittureRegistro::CGruppoScrittureRegistro()
{
    std::lock_guard lock(S().mutex);
    ++S().gruppi;
}

// Only the group that brings the count to zero saves: with two nested, the inner end goes from 2
// to 1 and writes nothing. Going through Esegui lets a failed save show its message, so this
// destructor can open a message box.
CGruppoScrittureRegistro::~CGruppoScrittureRegistro()
{
    Esegui([] {
        if (--S().gruppi == 0)
            for (Alveare& a : S().alveari)
                if (a.caricato && a.sporco) Salva(a);
        return ERROR_SUCCESS;
    });
}

// Takes effect from the next save and lasts until it is turned off; files already written are not
// touched.
void SimulaGuastoScritturaRegistro(bool attivo)
{
    std::lock_guard lock(S().mutex);
    S().guastoSimulato = attivo;
}
