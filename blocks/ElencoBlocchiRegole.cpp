/*
 * Supplies the block list's rules as free functions: pictures and root of a block, renaming,
 * export file names, the print grid and the saved settings. Renaming works on entries passed by
 * the caller and marks the changed ones, leaving the blocks themselves untouched. Printing first
 * merges blocks by name, then computes one layout from their number, which CellaStampa uses to
 * place each cell. Questions to the user and tests for existing files come in as callbacks.
 */
#include "blocks/ElencoBlocchiRegole.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <string>

#include "blocks/CBlocco.h"
#include "integration/ServiziParametri.h"
#include "platform/registry/ProfiloApplicazione.h"

namespace {
constexpr int kTentativiNomeFile = 100000;
const char* const kSezione = "ElencoBlocchi";
} // namespace

int ImmagineBlocco(const CBlocco& blocco)
{
    // Later tests override earlier ones: the local mark beats the global one, and either beats a
    // non-empty code.
    int immagine = 6;
    if (!blocco.codice.IsEmpty()) immagine = 16;
    if (blocco.marca & MARCA_ELENCO_GLOBALE) immagine = 12;
    if (blocco.marca & MARCA_ELENCO_LOCALE) immagine = 2;
    return immagine;
}

RadiceElenco RadiceBlocco(const CBlocco& blocco)
{
    // Tested before the marks, so a nested block gets no root even when it carries one.
    if (blocco.annidato) return RADICE_NESSUNA;
    if (blocco.marca & MARCA_ELENCO_GLOBALE) return RADICE_GLOBALE;
    if (blocco.marca & MARCA_ELENCO_LOCALE) return RADICE_LOCALE;
    return RADICE_NESSUNA;
}

void ImmaginiRadice(RadiceElenco radice, int& chiusa, int& aperta)
{
    switch (radice) {
    case RADICE_LOCALE: chiusa = 0; break;
    case RADICE_GLOBALE: chiusa = 10; break;
    default: chiusa = 4; break;
    }
    aperta = chiusa + 1;
}

CString NormalizzaNomeBlocco(const char* testo)
{
    CString t(testo ? testo : "");
    // Commas become spaces before trimming, so " ,Porta,1," gives "Porta 1" and a name of commas
    // alone ends up empty, which renaming treats as no change.
    t.Replace(',', ' ');
    t.Trim();
    return t;
}

EsitoRinomina RinominaVoceDisegno(std::vector<VoceDisegno>& voci, size_t indice, const char* testo,
                                  const std::function<bool()>& chiediTutti)
{
    if (indice >= voci.size()) return EsitoRinomina::Invariato;
    const CString nuovo = NormalizzaNomeBlocco(testo);
    if (nuovo.IsEmpty()) return EsitoRinomina::Invariato;
    VoceDisegno& voce = voci[indice];
    const CString vecchio = voce.blocco ? voce.blocco->nome : voce.testo;
    // A change of case alone updates the text but does not set rinominato.
    if (nuovo.CompareNoCase(vecchio) == 0) {
        voce.testo = nuovo;
        return EsitoRinomina::Invariato;
    }
    // Runs before anything is written, so a refused name leaves the whole list as it was.
    for (size_t j = 0; j < voci.size(); ++j)
        if (j != indice && voci[j].testo.CompareNoCase(nuovo) == 0) return EsitoRinomina::Rifiutato;
    voce.testo = nuovo;
    voce.rinominato = true;
    bool chiesto = false;
    for (size_t j = 0; j < voci.size(); ++j) {
        VoceDisegno& altra = voci[j];
        // Picks entries of other blocks that still show the old name, ignoring case. The question
        // comes at the first such entry and is asked once for all; a no, or a missing callback,
        // leaves them alone but keeps this entry's rename, and the result is still Accettato.
        if (j == indice || altra.blocco == voce.blocco || altra.testo.CompareNoCase(vecchio) != 0) continue;
        if (!chiesto) {
            chiesto = true;
            if (!chiediTutti || !chiediTutti()) break;
        }
        altra.testo = nuovo;
        altra.rinominato = true;
    }
    return EsitoRinomina::Accettato;
}

CString NomeFileSicuro(const char* nome)
{
    std::string s(nome ? nome : "");
    for (char& c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
    }
    // A name of dots, or starting with them, could climb out of the folder or hide the file.
    const size_t primo = s.find_first_not_of('.');
    // For example, "..\a/b. " has become ".._a_b. " by now, loses its leading dots here and its
    // trailing space and dot below, and ends as "_a_b".
    s = primo == std::string::npos ? std::string() : s.substr(primo);
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
    if (s.empty()) s = "_";
    return CString(s.c_str());
}

// The folder must already end with its separator, since the name is appended directly. A taken
// "Porta.qdx" leads to "Porta (1).qdx", then "(2)" and so on. An empty result means every attempt
// was taken; without a callback the first name is returned untested.
CString NomeFileEsportazione(const CString& cartella, const char* nomeBlocco,
                             const std::function<bool(const CString&)>& esiste)
{
    const CString nome = NomeFileSicuro(nomeBlocco);
    CString percorso;
    percorso.Format("%s%s.qdx", static_cast<const char*>(cartella), static_cast<const char*>(nome));
    for (int i = 1; esiste && esiste(percorso); ++i) {
        if (i > kTentativiNomeFile) return CString();
        percorso.Format("%s%s (%i).qdx", static_cast<const char*>(cartella), static_cast<const char*>(nome), i);
    }
    return percorso;
}

std::vector<BloccoStampa> RaccogliBlocchiStampa(const std::vector<CBlocco*>& inOrdine)
{
    std::vector<BloccoStampa> distinti;
    std::unordered_map<std::string, size_t> perNome;
    for (CBlocco* b : inOrdine) {
        if (!b) continue;
        const std::string nome(static_cast<const char*>(b->nome));
        // The map holds positions, not pointers, because the vector may move its elements as it
        // grows. Names differing in case count as distinct, and the first block met represents its
        // name.
        auto [it, nuovo] = perNome.emplace(nome, distinti.size());
        if (nuovo)
            distinti.push_back({b, 1});
        else
            ++distinti[it->second].conta;
    }
    return distinti;
}

ImpaginazioneElenco CalcolaImpaginazione(int blocchi, int larghezzaPagina, int altezzaPagina, double pixelPerMmX,
                                         double pixelPerMmY)
{
    ImpaginazioneElenco i;
    const double mm = std::max(pixelPerMmX, 0.0);
    const double mmY = std::max(pixelPerMmY, 0.0);
    // Rounds up, so one block beyond a full page opens another.
    i.pagine = blocchi > 0 ? (blocchi + CELLE_PAGINA - 1) / CELLE_PAGINA : 0;
    i.margine = static_cast<int>(5 * mm);
    i.altezzaTesto = std::max(1, static_cast<int>(3 * mmY));
    i.unitaLinea = std::max(1, static_cast<int>(0.2 * mm));
    i.larghezzaPagina = larghezzaPagina;
    // The 10 mm are the two 5 mm margins. At 10 pixels per mm a 2100-pixel page leaves 2000 to
    // share among the columns; truncation keeps the row within that width.
    i.larghezzaCella = std::max(0, static_cast<int>((larghezzaPagina - 10 * mm) / COLONNE_STAMPA));
    i.altezzaCella = std::max(0, static_cast<int>((altezzaPagina - 10 * mmY - 2 * i.altezzaTesto) / RIGHE_STAMPA));
    return i;
}

CRect CellaStampa(const ImpaginazioneElenco& i, int indice, int& pagina)
{
    const int n = std::max(indice, 0);
    // Pages count from 0 here, and cells fill a row from left to right before the next. A negative
    // index is taken as the first cell.
    pagina = n / CELLE_PAGINA;
    const int cella = n % CELLE_PAGINA;
    const int riga = cella / COLONNE_STAMPA;
    const int colonna = cella % COLONNE_STAMPA;
    const int x = i.margine + colonna * i.larghezzaCella;
    // Skips the two text lines that CalcolaImpaginazione subtracted from the page height.
    const int y = i.margine + 2 * i.altezzaTesto + riga * i.altezzaCella;
    return CRect(x, y, x + i.larghezzaCella, y + i.altezzaCella);
}

CString NumeroPaginaStampa(int pagina, int pagine)
{
    CString t;
    if (pagine > 1) t.Format("(%i/%i)", pagina, pagine);
    return t;
}

CString SuffissoOrigine(int marca)
{
    if (marca & MARCA_ELENCO_GLOBALE) return " (Globale)";
    if (marca & MARCA_ELENCO_LOCALE) return " (Locale)";
    return CString();
}

ImpostazioniElencoBlocchi LeggiImpostazioniElencoBlocchi()
{
    ImpostazioniElencoBlocchi s;
    CProfiloApplicazione* p = ProfiloApplicazione();
    if (!p) return s;
    s.anteprima = p->GetProfileInt(kSezione, "Anteprima", 1) != 0;
    s.autoscala = p->GetProfileInt(kSezione, "Autoscala", 0) != 0;
    s.evidenzia = p->GetProfileInt(kSezione, "Evidenzia", 1) != 0;
    const int contrasto = static_cast<int>(p->GetProfileInt(kSezione, "Contrasto", 6));
    // An out-of-range contrast returns to the default instead of the nearest limit: 13 gives 6,
    // not 12.
    s.contrasto = (contrasto >= 0 && contrasto <= 12) ? contrasto : 6;
    s.spessore = p->GetProfileInt(kSezione, "ESpessore", 0) == 1 ? 1 : 0;
    return s;
}

CString FormattaStringa(const char* testo)
{
    CString t(testo ? testo : "");
    // Cuts at the first '<', so "file<0,0,10,10>" yields "file"; text without one comes back
    // whole.
    const int minore = t.Find('<');
    return minore >= 0 ? t.Left(minore) : t;
}

CString LeggiPercorsoDisegni()
{
    return LeggiPercorso("Disegni");
}
