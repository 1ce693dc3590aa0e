/*
 * Takes apart filter texts and path patterns, and finds the files for a gallery. The filter
 * functions count fields between bars, where names and pattern lists alternate. CercaFileGalleria
 * splits its pattern with SeparaModelli and collects the matches, and OrdinaComeElenco then puts
 * such results into the order of a displayed list. Nothing is kept between calls.
 */
#include "ui/filedialogs/FiltriApertura.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/InfoFile.h"

namespace {

// Empty fields are kept, so positions stay reliable: "a|*.a||" gives "a", "*.a", "" and "".
std::vector<CString> Campi(const CString& filtro)
{
    std::vector<CString> campi;
    int inizio = 0;
    for (int i = 0; i < filtro.GetLength(); ++i)
        if (filtro[i] == '|') {
            campi.push_back(filtro.Mid(inizio, i - inizio));
            inizio = i + 1;
        }
    campi.push_back(filtro.Mid(inizio));
    return campi;
}

} // namespace

int IndiceFiltroIniziale(const CString& filtro, const CString& estensione)
{
    CString cercata = estensione;
    cercata.Trim();
    cercata.MakeUpper();
    const std::vector<CString> campi = Campi(filtro);
    int liste = 0;
    // Pattern lists stand at the odd positions. For "Testo|*.txt|Tutti|*.*||", the extension "txt"
    // returns 1 at the first list, while "doc" passes both lists and returns 2.
    for (size_t i = 1; i < campi.size(); i += 2) {
        // The pattern list of a pair whose name is empty ends the filter ("||").
        if (campi[i - 1].IsEmpty()) break;
        ++liste;
        CString lista = campi[i];
        lista.MakeUpper();
        // An empty extension would be found in any list, so it is excluded and leads to the last
        // filter.
        if (!cercata.IsEmpty() && lista.Find(cercata) >= 0) return liste;
    }
    return liste;
}

CString RestoDopoNomeFiltro(const CString& filtro, int indice1)
{
    if (indice1 < 1) return CString();
    // Filter 1 skips one bar and filter 2 skips three: name, patterns, name. Running out of bars
    // means there is no such filter.
    int pos = 0;
    // Two fields for every filter before, then the name.
    for (int saltati = 0; saltati < 2 * (indice1 - 1) + 1; ++saltati) {
        const int barra = filtro.Find('|', pos);
        if (barra < 0) return CString();
        pos = barra + 1;
    }
    return filtro.Mid(pos);
}

CString PrimoModelloFiltro(const CString& filtro, int indice1)
{
    const CString resto = RestoDopoNomeFiltro(filtro, indice1);
    // The first pattern ends at the nearer of ';' and '|'. The positions must be compared, because
    // a ';' after the bar belongs to a later filter.
    const int barra = resto.Find('|'), puntoVirgola = resto.Find(';');
    CString modello;
    if (puntoVirgola >= 0 && (barra < 0 || puntoVirgola < barra))
        modello = resto.Left(puntoVirgola);
    else if (barra >= 0)
        modello = resto.Left(barra);
    else
        modello = resto;
    return modello.IsEmpty() ? resto : modello;
}

CString ListaModelliFiltro(const CString& filtro, int indice1)
{
    const CString resto = RestoDopoNomeFiltro(filtro, indice1);
    const int barra = resto.Find('|');
    return barra >= 0 ? resto.Left(barra) : resto;
}

CString UnisciCartellaModello(const CString& cartella, const CString& modello)
{
    // Without a folder no separator is added, since that would turn a relative name into a path
    // from the root. An empty pattern gives the folder with its closing separator, which
    // CGalleria::Esegui uses.
    if (cartella.IsEmpty()) return modello;
    const char ultimo = cartella[cartella.GetLength() - 1];
    return cartella + (ultimo == '/' || ultimo == '\\' ? "" : "/") + modello;
}

CString ModelloRicercaGalleria(const CString& percorso)
{
    if (percorso.IsEmpty()) return CString();
    // Both kinds of separator count. With neither, the result is -1, so the folder is empty and
    // the whole path is the name.
    const int separatore = std::max(percorso.ReverseFind('/'), percorso.ReverseFind('\\'));
    const CString cartella = percorso.Left(separatore + 1);
    const CString nome = percorso.Mid(separatore + 1);
    if (nome.FindOneOf("?*") >= 0) return percorso;
    const int punto = nome.ReverseFind('.');
    return cartella + "*" + (punto >= 0 ? nome.Mid(punto) : CString());
}

std::vector<CString> SeparaModelli(const CString& modello)
{
    std::vector<CString> modelli;
    const int stella = modello.Find('*');
    // The folder part ends before the first wildcard, at its last separator.
    const CString prima = stella >= 0 ? modello.Left(stella) : modello;
    const CString cartella = prima.Left(std::max(prima.ReverseFind('/'), prima.ReverseFind('\\')) + 1);
    int inizio = 0;
    // The loop goes one step past the last character so that the final part, which no ';' closes,
    // is stored too.
    for (int i = 0; i <= modello.GetLength(); ++i)
        if (i == modello.GetLength() || modello[i] == ';') {
            CString parte = modello.Mid(inizio, i - inizio);
            parte.Trim();
            // The first part already carries the folder; the later ones get it put in front. Blank
            // parts are dropped.
            if (!parte.IsEmpty()) modelli.push_back(modelli.empty() ? parte : cartella + parte);
            inizio = i + 1;
        }
    return modelli;
}

std::vector<FileGalleria> CercaFileGalleria(const CString& modello)
{
    std::vector<FileGalleria> trovati;
    std::unordered_set<std::string> visti;
    for (const CString& m : SeparaModelli(modello)) {
        const int separatore = std::max(m.ReverseFind('/'), m.ReverseFind('\\'));
        const CString cartella = separatore >= 0 ? m.Left(separatore + 1) : CString("./");
        const CString nome = m.Mid(separatore + 1);
        if (nome.IsEmpty()) continue;
        for (const FileTrovato& f : FileDellaCartella(cartella, nome)) {
            // A file may match several patterns, as with "*.jpg;*.j*". The first match keeps its
            // place and later ones are skipped.
            if (!visti.insert(f.nome.GetString()).second) continue;
            trovati.push_back(FileGalleria{f.senzaEstensione, f.nome});
        }
    }
    return trovati;
}

std::vector<CString> OrdinaComeElenco(const std::vector<CString>& visualizzati, const std::vector<FileGalleria>& trovati)
{
    // One look-up per shown item; a full name wins over a title.
    std::unordered_map<std::string, std::vector<size_t>> perNome, perTitolo;
    for (size_t i = 0; i < trovati.size(); ++i) {
        perNome[trovati[i].nome.GetString()].push_back(i);
        perTitolo[trovati[i].titolo.GetString()].push_back(i);
    }
    // Shared by both look-ups, so a file taken by its full name cannot be taken again by its
    // title.
    std::vector<bool> usato(trovati.size(), false);
    std::vector<CString> ordine;
    auto Prendi = [&](const std::unordered_map<std::string, std::vector<size_t>>& mappa, const CString& testo) {
        auto it = mappa.find(testo.GetString());
        if (it == mappa.end()) return false;
        // Two files of one title shown without extensions: each item takes the next unused one.
        for (size_t i : it->second)
            if (!usato[i]) {
                usato[i] = true;
                ordine.push_back(trovati[i].nome);
                return true;
            }
        return false;
    };
    // Shown items without a match, such as folders, add nothing, so the result can be shorter than
    // the list.
    for (const CString& v : visualizzati)
        if (!Prendi(perNome, v)) Prendi(perTitolo, v);
    return ordine;
}
