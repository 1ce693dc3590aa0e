/*
 * Builds the tab list of a mode and keeps its flags and the bar's settings in step with the
 * registry. AggiungiScheda fills voci one family at a time from stored flags; Applica and
 * Ripristina then change the whole set and write it back through ScriviVoci and
 * ScriviImpostazioni. An item is known by its index in voci, hidden ones included, so the order of
 * registration decides what corrente and the stored LastItem refer to. CambiaScheda moves corrente
 * and may replace a family's default command, in memory only.
 */
#include "app/bars/ModelloSchede.h"

#include "platform/ui/CWinApp.h"

namespace {

// Normal mode, in tab order.
const FamigliaScheda kNormali[] = {
    {258, 133, 61566, 0, 32857},  {249, 184, 62879, 1, 32919}, {253, 135, 62878, 2, 32813},
    {259, 218, 62876, 4, 32992},  {264, 214, 62875, 3, 32970}, {257, 180, 62871, 8, 0},
    {261, 131, 62872, 9, 32895},  {263, 211, 62874, 10, 0},    {267, 145, 61562, 11, 0},
    {262, 170, 61567, 19, 0},     {260, 205, 62873, 12, 33014}, {266, 231, 62877, 13, 0},
    {289, 286, 61617, 5, 0},      {363, 361, 61692, 6, 0},     {485, 483, 62738, 7, 33512},
    {513, 511, 62743, 18, 33403},
};
const FamigliaScheda kPazza = {1036, 1034, 33032, 25, 0};
// The slab cutting bar, after "Pazza" so that the tabs before keep their places (and the tab
// index kept in the registry its tab).
const FamigliaScheda kLastra = {918, 911, 62953, 28, 0};

CWinApp* App() { return AfxGetApp(); }

// Without an application object the answer is the default, and Scrivi does nothing, so the model
// also works with no registry behind it.
int Leggi(const CString& sezione, const char* voce, int predefinito)
{
    return App() ? static_cast<int>(App()->GetProfileInt(sezione, voce, predefinito)) : predefinito;
}

void Scrivi(const CString& sezione, const char* voce, int valore)
{
    if (App()) App()->WriteProfileInt(sezione, voce, valore);
}

} // namespace

std::vector<FamigliaScheda> FamiglieDelModo(int modoFullEdit)
{
    std::vector<FamigliaScheda> f;
    if (modoFullEdit == 1) {
        f.push_back({1048, 1049, 62949, 26, 0});
    } else if (modoFullEdit == 2) {
        // Positions counted from 1: the fifth family goes before the fourth, and the sixteenth
        // comes sixth. With the two families added below the list has 13 entries, and an index
        // here need not name the same family as in mode 0.
        for (int n : {1, 2, 3, 5, 4, 16, 6, 7, 8, 10, 11}) f.push_back(kNormali[n - 1]);
        f.push_back({1050, 1052, 62952, 27, 0});
    } else {
        f.assign(std::begin(kNormali), std::end(kNormali));
    }
    f.push_back(kPazza);
    // Needs exactly 0: a value other than 0, 1 and 2 gets the normal families without this one, 17
    // instead of 18.
    if (modoFullEdit == 0) f.push_back(kLastra);
    return f;
}

ModelloSchede::ModelloSchede(UINT idControllo) { m_sezione.Format("TabToolbar-%i", idControllo); }

CString ModelloSchede::SezionePulsanti(const VoceScheda& v) const
{
    CString s;
    s.Format("%s\\TabToolbar%i-Buttons", m_sezione.GetString(), v.famiglia.piccola);
    return s;
}

void ModelloSchede::LeggiImpostazioni()
{
    ImpostazioniSchede& i = impostazioni;
    // Goes to ultimaVoce and leaves corrente alone, so reading does not select the tab.
    // ScriviImpostazioni stores corrente under the same name.
    ultimaVoce = Leggi(m_sezione, "LastItem", ultimaVoce);
    i.LargeIcon = Leggi(m_sezione, "LargeIcon", i.LargeIcon);
    i.MultiLine = Leggi(m_sezione, "MultiLine", i.MultiLine);
    i.Buttons = Leggi(m_sezione, "Buttons", i.Buttons);
    i.Wipe = Leggi(m_sezione, "Wipe", i.Wipe);
    i.DefaultButton = Leggi(m_sezione, "DefaultButton", i.DefaultButton);
    i.ShowText = Leggi(m_sezione, "ShowText", i.ShowText);
    i.ShowIcon = Leggi(m_sezione, "ShowIcon", i.ShowIcon);
}

void ModelloSchede::ScriviImpostazioni() const
{
    const ImpostazioniSchede& i = impostazioni;
    Scrivi(m_sezione, "LastItem", corrente);
    Scrivi(m_sezione, "LargeIcon", i.LargeIcon);
    Scrivi(m_sezione, "MultiLine", i.MultiLine);
    Scrivi(m_sezione, "Buttons", i.Buttons);
    Scrivi(m_sezione, "Wipe", i.Wipe);
    Scrivi(m_sezione, "DefaultButton", i.DefaultButton);
    Scrivi(m_sezione, "ShowText", i.ShowText);
    Scrivi(m_sezione, "ShowIcon", i.ShowIcon);
}

bool ModelloSchede::AggiungiScheda(const FamigliaScheda& f, int pulsanti)
{
    // Tested before anything is read, so a refused family leaves the model as it was.
    if (static_cast<int>(voci.size()) >= kMassimoVoci) return false;
    // Once families are registered, only 1 means large.
    impostazioni.LargeIcon = Leggi(m_sezione, "LargeIcon", 1) == 1 ? 1 : 0;
    VoceScheda v;
    v.famiglia = f;
    CString chiave;
    chiave.Format("TabToolbar%i", f.piccola);
    // A missing value counts as 1, so a new family starts visible; a stored value other than 1
    // hides it.
    v.visibile = Leggi(m_sezione, chiave, 1) == 1;
    const CString sezionePulsanti = SezionePulsanti(v);
    // Both lists grow together, so index i means the same button in each. A count of zero leaves
    // them empty.
    for (int i = 0; i < pulsanti; ++i) {
        CString nome;
        nome.Format("Button%i", i);
        v.pulsantiPredefiniti.push_back(true);
        v.pulsanti.push_back(Leggi(sezionePulsanti, nome, 1) == 1);
    }
    voci.push_back(std::move(v));
    return true;
}

// Gives indices into voci, not tab positions: with three items and item 1 hidden the result is {0,
// 2}, and the second tab is item 2.
std::vector<int> ModelloSchede::Schede() const
{
    std::vector<int> s;
    for (size_t i = 0; i < voci.size(); ++i)
        if (voci[i].visibile) s.push_back(static_cast<int>(i));
    return s;
}

int ModelloSchede::AltezzaConRighe(int righe) const
{
    // Large icons, Buttons on and three rows give 68 + 2 × 27 - 3 = 119; small icons, Buttons off
    // and two rows give 54 + 21 = 75.
    int altezza = AltezzaPreferita();
    if (righe > 1) altezza += (righe - 1) * (impostazioni.Buttons ? 27 : 21);
    if (impostazioni.Buttons) altezza -= 3;
    return altezza;
}

void ModelloSchede::ScriviVoci() const
{
    // ScriviImpostazioni writes this too; here it lets a call to ScriviVoci alone save the icon
    // size.
    Scrivi(m_sezione, "LargeIcon", impostazioni.LargeIcon);
    for (const VoceScheda& v : voci) {
        CString chiave;
        chiave.Format("TabToolbar%i", v.famiglia.piccola);
        Scrivi(m_sezione, chiave, v.visibile ? 1 : 0);
        const CString sezionePulsanti = SezionePulsanti(v);
        for (size_t i = 0; i < v.pulsanti.size(); ++i) {
            CString nome;
            nome.Format("Button%i", static_cast<int>(i));
            Scrivi(sezionePulsanti, nome, v.pulsanti[i] ? 1 : 0);
        }
    }
}

// Leaves corrente and the default commands learned by CambiaScheda as they are, so LastItem is
// written with the present tab.
void ModelloSchede::Ripristina()
{
    for (VoceScheda& v : voci) {
        v.visibile = v.visibilePredefinito;
        v.pulsanti = v.pulsantiPredefiniti;
    }
    impostazioni = ImpostazioniSchede{};
    ScriviVoci();
    ScriviImpostazioni();
}

bool ModelloSchede::Applica(const std::vector<VoceScheda>& nuove, const ImpostazioniSchede& scelte)
{
    bool qualcuna = false;
    for (const VoceScheda& v : nuove) qualcuna = qualcuna || v.visibile;
    // The sizes must match because corrente and the results of Schede are indices into voci.
    if (!qualcuna || nuove.size() != voci.size()) return false;
    // Replaces whole entries, family and default command included, so nuove must be built from
    // copies of voci in the same order.
    voci = nuove;
    impostazioni = scelte;
    ScriviVoci();
    ScriviImpostazioni();
    return true;
}

UINT ModelloSchede::CambiaScheda(int nuova, UINT comandoMotore,
                                 const std::function<bool(int voce, UINT comando)>& pulsanteDi)
{
    const auto valida = [this](int i) { return i >= 0 && i < static_cast<int>(voci.size()); };
    // A family whose command is 0 never learns one. If tab 0 holds 32857 and the engine runs
    // another of its buttons, say 32900, leaving the tab stores 32900 for the next return.
    if (impostazioni.DefaultButton && valida(corrente) && voci[static_cast<size_t>(corrente)].famiglia.comando &&
        comandoMotore && pulsanteDi && pulsanteDi(corrente, comandoMotore))
        voci[static_cast<size_t>(corrente)].famiglia.comando = comandoMotore;
    // Comes after the learning step, so an invalid index still lets the old item remember its
    // command, while corrente stays put.
    if (!valida(nuova)) return 0;
    corrente = nuova;
    const UINT predefinito = voci[static_cast<size_t>(nuova)].famiglia.comando;
    if (!impostazioni.DefaultButton || !predefinito) return 0;
    // The running command already belongs to the new tab, so nothing has to be started in its
    // place.
    if (comandoMotore && pulsanteDi && pulsanteDi(nuova, comandoMotore)) return 0;
    return predefinito;
}
