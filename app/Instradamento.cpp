/*
 * Decides, by numeric id, who handles a command, what its menu item looks like and which engine
 * setting it changes. ClassificaComando sorts an id into a kind of action; the Applica functions
 * change fields of CGestoreComandi, and the Stato functions read the same fields back as enabled
 * and ticked states. A setting therefore has to be kept in step in both halves. The remaining
 * functions hold handler slots for other owners, check bevel values, compare codes and read
 * defaults from the ini file.
 */
#include "app/Instradamento.h"

#include <cmath>
#include <cstdio>

#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"
#include "commands/catalogue/Catalogo.h"
#include "platform/core/Hooks.h"

#include <algorithm>

namespace {

// Both ends belong to the interval; a single id is written with the two ends equal.
struct IntervalloId
{
    UINT da, a;
};

// An id outside these intervals is Fuori whatever the other tables say. The dimension modes 33082,
// 33083 and 33090 to 33092 and the ids 33171 to 33186 lie outside; they have their own functions
// further down.
constexpr IntervalloId kRangeRouter[] = {
    {32812, 32933}, {32960, 33006}, {33009, 33011}, {33012, 33022}, {33026, 33026}, {33060, 33063},
    {33066, 33071}, {33072, 33081}, {33100, 33108}, {33200, 33201}, {33295, 33297}, {33304, 33305},
    {33391, 33401}, {33403, 33406}, {33506, 33506}, {33512, 33522}, {33534, 33535}, {33567, 33567},
    {33631, 33636}, {33650, 33665}, {33727, 33727}, {33729, 33740}, {33755, 33755}, {33778, 33795},
    {33841, 33982}, {34017, 34020}, {34021, 34038}, {34061, 34062}};

// Each id listed here has its branch in ApplicaImpostazione. One added to the table alone would be
// classified as a setting and then answered with false.
constexpr IntervalloId kImpostazioni[] = {
    {32824, 32838}, {32874, 32878}, {32880, 32885}, {32887, 32888}, {32891, 32892}, {32918, 32918},
    {32968, 32969}, {32976, 32976}, {32984, 32987}, {33515, 33515}, {33732, 33737}, {33778, 33778},
    {33955, 33955}, {34018, 34018}};
// 33867 and 33868 open a dialog to enter their mode, but ApplicaImpostazione switches the mode off
// when it is already on.
constexpr IntervalloId kDialoghi[] = {{32893, 32893}, {33026, 33026}, {33779, 33779}, {33867, 33868}};
constexpr IntervalloId kVista[] = {{32842, 32842}, {32844, 32845}, {32847, 32856}, {32916, 32917},
                                   {33938, 33938}, {33964, 33964}};
constexpr IntervalloId kDisegno[] = {{32933, 32933}, {33295, 33296}, {33650, 33665}, {33727, 33727},
                                     {33755, 33755}, {33853, 33853}, {33962, 33962}};
// Bevel technology and table, sole grading, images and camera: each has its owner's handler slot.
// 34034 and 34037 run the sole 3D generator and import, whose owner fills their slots.
constexpr IntervalloId kMancanti[] = {{33636, 33636}, {33846, 33846}, {33851, 33851}, {33869, 33870},
                                      {33939, 33944}, {33949, 33951}, {33953, 33953},
                                      {34034, 34034}, {34037, 34037}, {34061, 34062}};
// These ids lie inside the router's intervals; without this list they would fall through to the
// engine as ordinary commands.
constexpr UINT kNulla[] = {33634, 33847, 34025};

template <size_t N>
bool In(const IntervalloId (&t)[N], UINT id)
{
    for (const IntervalloId& i : t)
        if (id >= i.da && id <= i.a) return true;
    return false;
}

// The bevel forms by type (id − 33853).
const ModuloCianfrino& ModuloPerTipo(int tipo)
{
    static const ModuloCianfrino v1{2, {"Angolo (A1)", "Spessore (S)"}, 923};
    static const ModuloCianfrino v2{2, {"Angolo (A2)", "Spessore (S)"}, 924};
    static const ModuloCianfrino y{3, {"Angolo (A1)", "Spessore (S)", "Tallone (T)"}, 925};
    static const ModuloCianfrino x{4, {"Angolo (A1)", "Angolo (A2)", "Spessore (S)", "Tallone (T)"}, 926};
    static const ModuloCianfrino k{
        5, {"Angolo (A1)", "Angolo (A2)", "Spessore (S)", "Tallone (T1)", "Tallone (T2)"}, 927};
    static const ModuloCianfrino ev{
        3, {"Angolo di partenza (A1)", "Angolo di arrivo (A1)", "Spessore (S)"}, 928};
    static const ModuloCianfrino nessuno{};
    // Types 1-2 use v1, 3-4 v2, 5-6 y, 7-9 x, 10-12 k and 13 ev; others get the empty form. Id
    // 33860 is type 7, so it asks for two angles, a thickness and one "Tallone".
    if (tipo <= 2) return tipo >= 1 ? v1 : nessuno;
    if (tipo <= 4) return v2;
    if (tipo <= 6) return y;
    if (tipo <= 9) return x;
    if (tipo <= 12) return k;
    return tipo == 13 ? ev : nessuno;
}

} // namespace

bool NelRouter(UINT id) { return In(kRangeRouter, id); }

// The first matching table decides, and an id no table names goes to the engine: 32840 lies in the
// first router interval and in no other list, so it is Motore. A new special id must be listed
// before that last line is reached.
AzioneComando ClassificaComando(UINT id)
{
    if (!NelRouter(id)) return AzioneComando::Fuori;
    for (UINT n : kNulla)
        if (n == id) return AzioneComando::Nulla;
    if (In(kDialoghi, id)) return AzioneComando::Dialogo;
    if (In(kImpostazioni, id)) return AzioneComando::Impostazione;
    if (id >= 33854 && id <= 33866) return AzioneComando::Cianfrino;
    if (In(kVista, id)) return AzioneComando::Vista;
    if (In(kDisegno, id)) return AzioneComando::Disegno;
    if (In(kMancanti, id)) return AzioneComando::Mancante;
    // The frame's own: tablet, colours bar, file preview, sole machines, drawing repair and the
    // outside components' forms.
    if (id == 32839 || id == 33297 || id == 33738 || id == 33635 || id == 33920 || (id >= 33927 && id <= 33929) ||
        id == 33936)
        return AzioneComando::Cornice;
    if (id == 34021 || id == 34022) return AzioneComando::FullEdit;
    return AzioneComando::Motore;
}

// Returns false, with nothing changed, for an id that is no setting; this includes 33867 and 33868
// while their mode is off. riavvia becomes true just for 32968 and 32976, telling the caller to
// restart the running command. The ids 33732 to 33737 each flip one bit of TesteAbilitate: 33734
// flips bit 2, value 4.
bool ApplicaImpostazione(CGestoreComandi& m, UINT id, int selezionati, bool& riavvia)
{
    riavvia = false;
    const int i = static_cast<int>(id);
    if (id >= 32824 && id <= 32834) m.ImpostaBasePunto(i);
    else if (id == 32835 || id == 32836) m.ImpostaCoordinate(i);
    else if (id == 32837) {
        // The two axis locks exclude each other: switching one clears the other, and pressing the
        // same one twice leaves both off.
        m.SoloX = !m.SoloX;
        m.SoloY = false;
    } else if (id == 32838) {
        m.SoloY = !m.SoloY;
        m.SoloX = false;
    } else if ((id >= 32874 && id <= 32878) || (id >= 32880 && id <= 32885) || id == 32887 || id == 32888)
        m.FiltroSelezione(i);
    else if (id == 32891) m.SoloLivelloCorrente = !m.SoloLivelloCorrente;
    else if (id == 32892) m.FiltroColore = !m.FiltroColore;
    else if (id == 32918) m.CopiaAbilitata = !m.CopiaAbilitata;
    else if (id == 32968) {
        m.SpigoloAutomatico = !m.SpigoloAutomatico;
        riavvia = true;
    } else if (id == 32969) m.TrimEnti = !m.TrimEnti;
    else if (id == 32976) {
        m.SplineAutomatica = !m.SplineAutomatica;
        riavvia = true;
    } else if (id >= 32984 && id <= 32987) {
        // With a selection the id converts the selected curve: the engine's command.
        if (selezionati > 0) m.AvviaComando(i);
        else m.TipoSpline = i - 32984;
    } else if (id == 33515) m.CampituraIntersezioni = !m.CampituraIntersezioni;
    else if (id >= 33732 && id <= 33737) m.TesteAbilitate ^= 1 << (i - 33732);
    else if (id == 33778) m.DuplicaLivelli = !m.DuplicaLivelli;
    else if (id == 33955) m.CambiaAttributi = !m.CambiaAttributi;
    else if (id == 34018) m.ImpostaBasePunto(m.BasePunto == BP_COORDINATE_DIFETTO ? BP_CURSORE : BP_COORDINATE_DIFETTO);
    else if ((id == 33867 && m.ModoLaccio == 1) || (id == 33868 && m.ModoLaccio == 2)) m.ModoLaccio = 0;
    else return false;
    return true;
}

ModuloCianfrino ModuloDelCianfrino(UINT id)
{
    if (id < 33854 || id > 33866) return {};
    return ModuloPerTipo(static_cast<int>(id) - 33853);
}

// Returns the index of the first value to correct, or -1 when the whole form is valid. It also
// returns 0 for an unknown id or a null array, so 0 alone does not prove that the first value is
// wrong. v must hold as many numbers as the form has labels.
int VerificaCianfrino(UINT id, const double* v, bool& spessoreNullo)
{
    spessoreNullo = false;
    const ModuloCianfrino m = ModuloDelCianfrino(id);
    if (m.valori == 0 || !v) return 0;
    // Positions are found from the label texts, so renaming "Spessore", "Tallone" or "Angolo" in
    // the forms would break the checks. In the x form they come out as 2 and 3.
    int spessore = -1, tallone = -1;
    for (int i = 0; i < m.valori; ++i) {
        const CString e(m.etichette[i]);
        if (e.Find("Spessore") == 0) spessore = i;
        if (tallone < 0 && e.Find("Tallone") == 0) tallone = i;
    }
    // A value that is not a number is never valid.
    for (int i = 0; i < m.valori; ++i)
        if (!std::isfinite(v[i])) return i;
    // Each of the six forms has a "Spessore" label, so the index is valid here. The negated
    // comparison rejects zero, negative and tiny values alike, and the flag lets the caller tell
    // this case from the others.
    if (!(v[spessore] > 0.0002)) {
        spessoreNullo = true;
        return spessore;
    }
    // The land must be strictly smaller than the thickness: 10 against 10 is refused, 9.9 against
    // 10 passes.
    if (tallone >= 0 && !(v[tallone] < v[spessore])) return tallone;
    // These ids are types 5 to 9, the y and x forms, where an angle of zero is refused. With 0,
    // 10, 2 id 33858 returns 0, while id 33854 accepts 0, 10.
    const bool nonZero = id >= 33858 && id <= 33862;
    for (int i = 0; i < m.valori; ++i) {
        if (CString(m.etichette[i]).Find("Angolo") != 0) continue;
        // The sign is ignored, so -45 passes as 45 does; 90 itself is out of range.
        const double a = std::fabs(v[i]);
        if (!(a < 90) || (nonZero && !(a > 0))) return i;
    }
    return -1;
}

namespace {

CString NumeroSenzaZeri(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.6f", v);
    CString s(b);
    // Zeros go before the point, so trimming stops at the point: "10.000000" becomes "10." and
    // then "10", and "12.500000" becomes "12.5".
    s.TrimRight('0');
    s.TrimRight('.');
    return s;
}

} // namespace

// A chain of tests in which the first match returns; what reaches the end gets the default rule,
// enabled with a drawing and ticked while its command runs. An id with a special state must be
// tested above that rule. The engine is only read here.
StatoVoce StatoComando(const ContestoStato& c, UINT id)
{
    StatoVoce s;
    static const CGestoreComandi vuoto_;
    // Without an engine a default-built one stands in, so the fields below can be read without a
    // null test at each use.
    const CGestoreComandi& m = c.motore ? *c.motore : vuoto_;
    const int i = static_cast<int>(id);
    const bool attivo = m.Comando == i;
    // Fills s and returns a copy of it. Flags set on s beforehand travel with that copy, while
    // text added afterwards needs its own return of s. A tick of -1 means that the item has none,
    // as opposed to 0 for unticked.
    auto abilita = [&](bool a, int spunta = -1) {
        s.abilitato = a;
        s.spunta = spunta;
        return s;
    };
    auto spento = [&] { return abilita(false, 0); };
    const bool pendente = m.IndicePasso >= 0 && m.IndicePasso < MAX_PASSI;
    // The bounds test in pendente comes first, since IndicePasso may lie outside the array when no
    // step is waiting.
    const bool passoAgganciato = c.passoAgganciato || (pendente && (m.Passi[m.IndicePasso] & PASSO_PUNTO));

    if ((id >= 32824 && id <= 32828) || id == 32832)
        return passoAgganciato ? abilita(c.vista, m.BasePunto == i) : spento();
    if (id == 32829 || id == 32830) {
        if (!passoAgganciato) return spento();
        // Those snaps do not serve that command's point: the mode falls back (done by the frame).
        if (m.Comando == 32819 && m.BasePunto == i) return spento();
        return abilita(c.vista, m.BasePunto == i);
    }
    if (id == 32831) return passoAgganciato && c.selezionati > 0 ? abilita(true, m.BasePunto == i) : spento();
    if (id == 32833 || id == 32834) {
        // Command 32915 skips the test for an earlier point. For the others, with PassoIniziale 3,
        // the item is off at index 3 and can be on at index 2 if steps 2 and 3 both take a point.
        if (m.Comando != 32915) {
            // Steps are filled from the last index down: the point given before this one is
            // the step above it, and the first point has none to start from.
            const bool due = pendente && m.IndicePasso < m.PassoIniziale && (m.Passi[m.IndicePasso] & PASSO_PUNTO) &&
                             (m.Passi[m.IndicePasso + 1] & PASSO_PUNTO);
            if (!due) return spento();
        }
        return abilita(c.vista, m.BasePunto == i);
    }
    if (id == 32835 || id == 32836) return passoAgganciato ? abilita(c.vista, m.ModoCoordinate == i) : spento();
    if (id == 32837) return abilita(c.vista, m.SoloX);
    if (id == 32838) return abilita(c.vista, m.SoloY);
    if (id == 32839) {
        s.lasciaAllaLibreria = true;
        return abilita(true, c.digitizerAttivo);
    }
    if (id == 34018)
        return abilita(m.Comando != 34017 && m.Comando != 34019 && m.Comando != 34020,
                       m.BasePunto == BP_COORDINATE_DIFETTO);

    // The two tables are read in parallel: id 32877 is third in one, so it shows bit 0x10, third
    // in the other. Entries must be added to both at the same place.
    static const int kBitFiltro[] = {0x1, 0x2, 0x10, 0x4, 0x8, 0x20, 0x100, 0x200, 0x400};
    static const UINT kIdFiltro[] = {32875, 32876, 32877, 32878, 32880, 32881, 32882, 32883, 32884};
    for (int k = 0; k < 9; ++k)
        if (kIdFiltro[k] == id) return abilita(c.vista, (m.FiltroTipi & kBitFiltro[k]) != 0);
    // One item stands for two filter bits and is ticked when at least one of them is set.
    if (id == 32885) return abilita(c.vista, (m.FiltroTipi & (0x40 | 0x800)) != 0);
    if (id == 32891) return abilita(c.vista, m.SoloLivelloCorrente != 0);
    if (id == 32892) return abilita(c.vista, m.FiltroColore != 0);
    if (id == 32893) {
        abilita(c.vista, m.FiltroRaggio != 0);
        s.conTesto = true;
        // The byte F7 is the division sign in the Western code page; a range from 2 to 10.5 reads
        // "Seleziona raggio: 2÷10.5".
        s.testo.Format("%s %s\xF7%s", "Seleziona raggio:", NumeroSenzaZeri(m.RaggioMinimoFiltro).GetString(),
                       NumeroSenzaZeri(m.RaggioMassimoFiltro).GetString());
        return s;
    }
    if (id == 33295 || id == 33296) return abilita(c.disegno && c.selezionati != 0);
    if (id == 33727 || id == 33755) return abilita(c.disegno && c.selezionati == 1);

    if (id == 32910 || id == 32911) return c.disegno && (c.selezionati > 0 || c.immagine) ? abilita(true, attivo) : spento();
    if (id >= 32912 && id <= 32915) return c.selezionati > 0 ? abilita(true, attivo) : spento();
    if (id == 32916 || id == 32917) return abilita(c.selezionati > 0);
    if (id == 32918) {
        s.lasciaAllaLibreria = true;
        return abilita(true, m.CopiaAbilitata);
    }
    if (id == 33026 || id == 33779) {
        abilita(id == 33026 ? c.vista && m.CopiaAbilitata : m.CopiaAbilitata);
        s.conTesto = true;
        s.testo.Format("# %i", m.Ripetizioni);
        return s;
    }
    if (id == 33778) return abilita(m.CopiaAbilitata, m.DuplicaLivelli);
    if (id == 33955) {
        s.lasciaAllaLibreria = true;
        return abilita(true, m.CambiaAttributi);
    }
    if (id == 33780)
        return c.selezionati > 0 && !m.FinestraStira.Vuoto() ? abilita(true, attivo) : spento();
    if (id == 32968) return abilita(c.vista, m.SpigoloAutomatico);
    if (id == 32969) return abilita(c.vista, m.TrimEnti);
    if (id == 32976) return abilita(c.vista, m.SplineAutomatica);
    if (id >= 32984 && id <= 32987) {
        // With a curve selected the four items describe that curve, and the tick needs it to be
        // the sole selection. Otherwise they show the type for the next curve, and just while
        // commands 32970 to 32972 run.
        if (c.curvaSelezionata)
            return abilita(true, c.selezionati == 1 && c.tipoCurvaSelezionata == i - 32984);
        return abilita(m.Comando >= 32970 && m.Comando <= 32972, m.TipoSpline == i - 32984);
    }
    if (id == 33201 || id == 32933 || id == 33631) return abilita(c.vista);
    if (id == 33632 || id == 33633) return abilita(c.vista && c.intarsio);

    if ((id >= 33072 && id <= 33081) || id == 33110) return c.stileQuota ? abilita(c.vista, attivo) : abilita(false);
    if ((id >= 33512 && id <= 33514) || id == 33532)
        return c.stileCampitura ? abilita(c.vista, attivo) : abilita(false);
    if (id == 33515) return abilita(c.figlioAttivo, m.CampituraIntersezioni);

    if (id >= 33732 && id <= 33737) {
        const int bit = i - 33732;
        // Items beyond the number of heads are off: with two heads, 33732 and 33733 are enabled
        // and 33734, bit 2, is not.
        return c.disegno && bit < m.NumeroTeste ? abilita(true, (m.TesteAbilitate >> bit) & 1) : spento();
    }
    if (id == 33853) return abilita(c.disegno);
    if (id >= 33854 && id <= 33866) return abilita(c.disegno, m.CianfrinoAttivo && i == m.TipoCianfrino + 33853);
    if (id == 33867) return abilita(c.disegno, m.ModoLaccio == 1);
    if (id == 33868) return abilita(c.disegno, m.ModoLaccio == 2);
    if (id == 33634) return abilita(true);
    if (id == 33635) return abilita(c.disegno);
    // Another pair of parallel tables: 33785 is ticked when the level number is 4, and 33794 when
    // it is 0.
    static const UINT kIdLivelli[] = {33783, 33784, 33785, 33786, 33794};
    static const int kNumeri[] = {2, 3, 4, 5, 0};
    for (int k = 0; k < 5; ++k)
        if (kIdLivelli[k] == id) return abilita(c.disegno, c.disegno && c.numeroLivello == kNumeri[k]);

    if (id == 33911 || (id >= 33924 && id <= 33926) || (id >= 33941 && id <= 33943) || (id >= 33949 && id <= 33951) ||
        id == 33953 || id == 34061 || id == 34062)
        return abilita(c.immagine);
    // The camera: its button ticked while the drawing's picture runs live, the photo only then.
    if (id == 33846) return c.disegno ? abilita(true, c.acquisizioneAttiva) : abilita(false);
    if (id == 33851) return abilita(c.acquisizioneAttiva);
    if ((id >= 33945 && id <= 33948) || id == 33954) return abilita(c.immagine, c.disegno && c.immagine && attivo);
    if (id == 33938) return c.vista ? abilita(true, c.scrollBar) : abilita(false);

    // The outside components' items: the management and tools components bound, the drawing not
    // opened from the management program.
    if (id == 33847 || id == 33874 || id == 33875 || id == 33927 || id == 33932 || id == 33935) {
        // All of these need both components and a drawing that was not opened from the management
        // program; 33874 also needs an open drawing.
        const bool gestione = c.gestionale && c.strumenti && !c.apertoDaGestionale;
        return abilita(id == 33874 ? gestione && c.disegno : gestione, 0);
    }
    if (id == 33928 || id == 33929 || id == 33936) return abilita(c.strumenti, 0);
    if (id == 34021) return abilita(c.modoFullEdit == 2 || c.disegno);
    if (id == 34022) return abilita(c.modoFullEdit == 2 && c.selezionati > 0);
    if (id == 33738 || id == 33763) return abilita(true);
    if (id == 33297) {
        s.lasciaAllaLibreria = true;
        return abilita(true, c.barraColoriVisibile);
    }
    if (id == 33809) {
        // The item stays enabled either way; what changes is whether its display is left to the
        // library.
        if (!c.percorso) s.lasciaAllaLibreria = true;
        return abilita(true);
    }
    if ((id >= 33841 && id <= 33843) || id == 33906 || id == 33930) {
        s.lasciaAllaLibreria = true;
        return abilita(true);
    }
    // Default rule.
    return abilita(c.disegno, attivo);
}

// Returns false for an id other than these five and leaves the engine as it was. After the shared
// setting, 33091 also clears the entities from the waiting step down to step 1, so from index 2 it
// clears 2 and 1 and keeps 0. Commands 33075 and 33104 keep theirs.
bool ApplicaModoQuota(CGestoreComandi& m, UINT id, bool& riavvia)
{
    riavvia = false;
    if (id != 33082 && id != 33083 && id != 33090 && id != 33091 && id != 33092) return false;
    // The dimension commands read these settings and their pending steps from the engine.
    catalogo::ImpostazioneQuota(m, static_cast<int>(id));
    // Points only: the entities picked at the pending element steps are forgotten.
    if (id == 33091 && m.Comando != 33075 && m.Comando != 33104)
        for (int i = m.IndicePasso; i >= 1 && i < MAX_PASSI; --i) m.EntiPasso[i] = nullptr;
    // Of the five modes, just this one asks the caller to restart the running command.
    riavvia = id == 33090;
    return true;
}

StatoVoce StatoModoQuota(const CGestoreComandi& m, UINT id)
{
    StatoVoce s;
    const int i = static_cast<int>(id);
    const int c = m.Comando;
    // Step indices count down from PassoIniziale, so equality means that no step has been given
    // yet.
    const bool nessunPasso = m.PassoIniziale == m.IndicePasso;
    if (id == 33090) {
        s.abilitato = (c == 33072 || c == 33075) && nessunPasso;
        s.spunta = s.abilitato ? m.PiuElementiQuota : 0;
        return s;
    }
    if (id == 33091 || id == 33092) {
        // The number of steps already given: from 3 down to 1 makes 2.
        const int passo = m.PassoIniziale - m.IndicePasso;
        if (c == 33075 && m.PiuElementiQuota) s.abilitato = nessunPasso;
        else if (c == 33104) s.abilitato = m.IndicePasso == 0;
        else if (c == 33079 || c == 33078 || (m.PiuElementiQuota && (c == 33072 || c == 33077))) s.abilitato = passo >= 1;
        if (!s.abilitato) {
            s.spunta = 0;
            return s;
        }
        const bool punto = m.IndicePasso >= 0 && m.IndicePasso < MAX_PASSI && (m.Passi[m.IndicePasso] & PASSO_PUNTO);
        // The two modes are opposites: 33091 is ticked when the waiting step takes a point, 33092
        // when it does not, so exactly one shows a tick.
        s.spunta = (id == 33091) == punto;
        return s;
    }
    // Placement modes and the commands of the range.
    if (id == 33083 && (c == 33079 || c == 33078)) {
        s.abilitato = false;
        s.spunta = 0;
        return s;
    }
    // What remains is enabled for its own command, for 33076 at every step, and for the listed
    // commands when they have come down to step 0.
    s.abilitato = c == i || c == 33076 ||
                  ((c == 33077 || c == 33072 || c == 33073 || c == 33074 || c == 33079 || c == 33078) && m.IndicePasso == 0);
    s.spunta = c == i || m.ComandoAllineamentoQuota == i;
    return s;
}

std::function<void(CVantrelDoc&, bool)>& DialogoMacchineSuole()
{
    // A function-local static is built at the first call, so its owner can fill the slot at any
    // moment of start-up. Until then the function is empty and must be tested before it is called.
    static std::function<void(CVantrelDoc&, bool)> dialogo;
    return dialogo;
}

bool CodiceUguale(const CString& digitato, const CString& atteso)
{
    // An empty expected code matches nothing, not even an empty entry.
    if (atteso.IsEmpty()) return false;
    const int n = std::max(digitato.GetLength(), atteso.GetLength());
    // Starts from the difference in length, because the loop reads missing characters as 0 and an
    // entry with trailing zero bytes would otherwise compare equal.
    unsigned diversi = static_cast<unsigned>(digitato.GetLength() ^ atteso.GetLength());
    for (int i = 0; i < n; ++i) {
        const unsigned char a = i < digitato.GetLength() ? static_cast<unsigned char>(digitato[i]) : 0;
        const unsigned char b = i < atteso.GetLength() ? static_cast<unsigned char>(atteso[i]) : 0;
        // Differences are gathered without leaving the loop, so the number of passes depends on
        // the lengths and not on where the first mismatch lies.
        diversi |= static_cast<unsigned>(a ^ b);
    }
    return diversi == 0;
}

// Looks the key up in each file in turn and returns the first value found. A file that is absent
// or lacks the key passes the search on to the next; an empty string comes back when none has it.
CString ValorePredefinito(const char* sezione, const char* chiave)
{
    // Beside the program (build tree) or in the installation's data folder.
    const CString programma = CartellaDiSistema(CartellaSistema::Programma);
    const CString file[] = {programma + "Vantrel.ini", programma + "../share/vantrel/Vantrel.ini"};
    for (const CString& f : file) {
        FILE* in = std::fopen(f.GetString(), "r");
        if (!in) continue;
        char riga[512];
        bool dentro = false;
        CString valore;
        bool trovato = false;
        while (!trovato && std::fgets(riga, sizeof riga, in)) {
            CString r(riga);
            r.Trim();
            if (r.IsEmpty() || r[0] == ';') continue;
            if (r[0] == '[') {
                // Each header switches the flag on or off, ignoring case, so keys above the first
                // header or in other sections are skipped.
                dentro = r.CompareNoCase(CString("[") + sezione + "]") == 0;
                continue;
            }
            const int uguale = r.Find('=');
            // The line is split at its first equals sign, so "Chiave = a=b" gives "a=b"; a line
            // that begins with the sign has no key and is passed over.
            if (dentro && uguale > 0 && r.Left(uguale).Trim().CompareNoCase(chiave) == 0) {
                valore = r.Mid(uguale + 1).Trim();
                trovato = true;
            }
        }
        std::fclose(in);
        // Tests the flag and not the text: a key present with an empty value still ends the search
        // and hides the one in the second file.
        if (trovato) return valore;
    }
    return CString();
}

// One table for the whole program, returned by reference so that callers can add handlers to it.
std::map<UINT, std::function<void()>>& ComandiEsterni()
{
    static std::map<UINT, std::function<void()>> tabella;
    return tabella;
}

bool InstradaAlMotore(CGestoreComandi& motore, UINT id)
{
    // An id missing from the command registry is refused here, before the engine is touched, so
    // the caller can offer it elsewhere.
    if (id == 0 || !TrovaComando(static_cast<int>(id))) return false;
    motore.AvviaComando(static_cast<int>(id));
    return true;
}

StatoVoce StatoComandoFilo(const ContestoFilo& c, UINT id)
{
    StatoVoce s;
    // Outside the range, or without an active child window or an engine, the item keeps the state
    // a new StatoVoce has.
    if (!c.figlioAttivo || !c.motore || id < 33171 || id > 33186) return s;
    const CGestoreComandi& m = *c.motore;
    const bool libero = m.IndicePasso == m.PassoIniziale;
    const bool corrente = m.Comando == static_cast<int>(id);
    switch (id) {
    case 33171:
    case 33172:
        s.abilitato = libero;
        // Two ids share one flag: 33171 is ticked while FiloConico is true and 33172 while it is
        // false.
        s.spunta = (id == 33171) == m.FiloConico ? 1 : 0;
        break;
    case 33173:
    case 33174:
    case 33175:
        s.abilitato = libero && m.FiloConico;
        s.spunta = corrente ? 1 : 0;
        break;
    case 33176:
        s.abilitato = libero && m.FiloConico;
        s.spunta = m.Proporzionale ? 1 : 0;
        break;
    case 33177:
    case 33178:
    case 33181:
        // Also allowed in the middle of command 33066, but exactly when two of its steps have been
        // given.
        s.abilitato = libero || (m.Comando == 33066 && m.PassoIniziale - m.IndicePasso == 2);
        s.spunta = id == 33177 ? !m.VelocitaRapidi : id == 33178 ? m.VelocitaRapidi : m.RitornoAutomatico;
        break;
    case 33179:
    case 33180:
        s.abilitato = c.sequenza;
        s.spunta = corrente ? 1 : 0;
        break;
    case 33182:
        s.abilitato = libero;
        s.spunta = m.StartAutomatico ? 1 : 0;
        break;
    case 33183:
    case 33184: s.abilitato = c.passi; break;
    case 33185:
        s.abilitato = c.sequenza;
        s.spunta = c.finestraVisibile ? 1 : 0;
        break;
    default: s.abilitato = true; break;
    }
    return s;
}

// Changes just the settings of this family; ids such as 33173 return false with riavvia false and
// are left to the caller. A true riavvia, set for 33171, 33172, 33176 and 33182, asks for the
// running command to be restarted.
bool ApplicaComandoFilo(CGestoreComandi& m, UINT id, bool& riavvia)
{
    riavvia = false;
    switch (id) {
    case 33171: m.FiloConico = true, riavvia = true; return true;
    case 33172: m.FiloConico = false, riavvia = true; return true;
    case 33176: m.Proporzionale = !m.Proporzionale, riavvia = true; return true;
    case 33177: m.VelocitaRapidi = false; return true;
    case 33178: m.VelocitaRapidi = true; return true;
    case 33181:
        m.RitornoAutomatico = !m.RitornoAutomatico;
        // Switching the automatic return on also selects VelocitaRapidi; switching it off leaves
        // that choice as it stands.
        if (m.RitornoAutomatico) m.VelocitaRapidi = true;
        return true;
    case 33182: m.StartAutomatico = !m.StartAutomatico, riavvia = true; return true;
    default: return false;
    }
}
