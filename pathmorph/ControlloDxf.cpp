// The DXF file before dxflib reads it: a DWG or a binary DXF is refused, the version and the
// pairs of lines are checked, and the text normalised as dxflib's reading needs it.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pathmorph/Pathmorph.h"
#include "pathmorph/detail/Importazione.h"

namespace pathmorph {
namespace {

constexpr std::size_t kDimensioneMassimaFile = std::size_t(1) << 31;

bool CodiceConteggio(long codice)
{
    return (codice >= 71 && codice <= 76) || (codice >= 90 && codice <= 99);
}

// Codes whose values dxflib reads as reals. It reads them through a stream, which leaves the
// number unset when the value holds nothing but blanks (any other unreadable one gives 0).
bool CodiceReale(long codice)
{
    return (codice >= 10 && codice <= 59) || (codice >= 110 && codice <= 149) || (codice >= 210 && codice <= 239) ||
           (codice >= 460 && codice <= 469) || (codice >= 1010 && codice <= 1059);
}

bool Vuoto(std::string_view v)
{
    return std::all_of(v.begin(), v.end(), [](char c) { return c == '\0' || std::isspace(static_cast<unsigned char>(c)); });
}

// An LWPOLYLINE being checked: where its vertex count's digits lie in the text, and its vertices.
// dxflib sizes the vertex list by the count, padding it with vertices at the origin or writing the
// vertices past it over the last one.
struct ConteggioPolilinea
{
    bool attiva = false;
    std::size_t posizione = std::string::npos, lunghezza = 0;
    long conteggio = 0, vertici = 0;

    // At the polyline's end: a count that is not its vertices' is made theirs.
    void Correggi(Controllo& r)
    {
        if (attiva && posizione != std::string::npos && vertici != conteggio) {
            r.testo.replace(posizione, lunghezza, std::to_string(vertici));
            ++r.polilineeCorrette;
        }
        *this = ConteggioPolilinea{};
    }
};

// dxflib keeps the lists of a polyline, a spline, a leader and a hatch from one entity to the next
// and sizes them by their counts: data before its count would use the lists of an entity read
// before. Such a file is read in one go, so that it reads as it always did.
struct StatoEnteConteggi
{
    int tipo = 0; // 1 LWPOLYLINE, 2 SPLINE, 3 LEADER, 4 HATCH
    bool visti[8] = {};
    bool spigoloSpline = false;

    bool Segue(long codice, std::string_view valore)
    {
        switch (tipo) {
        case 1:
            if (codice == 90) visti[0] = true;
            return codice != 10 || visti[0];
        case 2:
            if (codice == 72) visti[0] = true;
            if (codice == 73) visti[1] = true;
            if (codice == 74) visti[2] = true;
            return !(codice == 40 && !visti[0]) && !(codice == 10 && !visti[1]) && !(codice == 11 && !visti[2]);
        case 3:
            if (codice == 76) visti[0] = true;
            return codice != 10 || visti[0];
        case 4:
            if (codice == 91) visti[0] = true;
            if (codice == 92) {
                if (!visti[0]) return false;
                visti[1] = true;  // in a loop
                visti[2] = false; // its count not yet
                spigoloSpline = false;
            }
            if (codice == 93) visti[2] = true;
            if (codice == 72) {
                spigoloSpline = SpuntaTutto(valore) == "4";
                visti[3] = visti[4] = false;
            }
            if (codice == 95) visti[3] = true;
            if (codice == 96) visti[4] = true;
            if (codice == 10 && visti[1] && !visti[2]) return false;
            if (spigoloSpline && ((codice == 40 && !visti[3]) || (codice == 10 && !visti[4]))) return false;
            return true;
        default: return true;
        }
    }

    // At the entity's end: each list it uses had its count.
    bool Completo() const
    {
        switch (tipo) {
        case 2: return visti[0] && visti[1] && visti[2];
        case 1:
        case 3:
        case 4: return visti[0];
        default: return true;
        }
    }
};

// The line ends of the text, counted in blocks of at most 255 bytes with a byte-wide count each
// (the compiler turns a block into byte compares; a wider count unpacks every byte).
std::size_t ContaFineRiga(const std::string& testo)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(testo.data());
    std::size_t resto = testo.size(), n = 0;
    while (resto > 0) {
        const std::size_t blocco = std::min<std::size_t>(resto, 255);
        unsigned char nelBlocco = 0;
        for (std::size_t i = 0; i < blocco; ++i) nelBlocco += p[i] == '\n';
        n += nelBlocco;
        p += blocco;
        resto -= blocco;
    }
    return n;
}

} // namespace

bool FiniscePerDwg(const char* percorso)
{
    const std::size_t n = std::strlen(percorso);
    return n >= 4 && strncasecmp(percorso + n - 4, ".dwg", 4) == 0;
}

// The file as pairs of lines: a group code and its value. Codes must be numbers; counts that
// no file of this size could hold are cut down, over-long values shortened, NULs blanked.
Controllo ControllaFile(const std::string& dati)
{
    Controllo r;
    if (dati.empty()) {
        r.esito = PATHMORPH_FORMATO_SBAGLIATO;
        return r;
    }
    if (dati.compare(0, 4, "AC10") == 0 || dati.compare(0, 4, "AC1.") == 0 || dati.compare(0, 4, "AC2.") == 0) {
        r.esito = PATHMORPH_INGRESSO_ILLEGGIBILE; // a DWG file under another name
        return r;
    }
    if (dati.compare(0, 18, "AutoCAD Binary DXF") == 0) {
        r.esito = PATHMORPH_FORMATO_SBAGLIATO;
        return r;
    }
    const std::size_t righe = 1 + ContaFineRiga(dati);
    const long limiteConteggio = static_cast<long>(righe);
    r.testo.reserve(dati.size() + dati.size() / 8 + 16);

    std::size_t pos = 0;
    bool primaSezione = false, inizio = true, versioneAttesa = false;
    bool sezioneAperta = false, inEntita = false, indivisibile = false;
    StatoEnteConteggi stato;
    std::string versione, commenti;
    long coppie = 0;
    std::string_view codiceLetto;
    const char* const base = dati.data();
    const std::size_t totale = dati.size();
    auto prossimaRiga = [&](std::string_view& riga) {
        if (pos >= totale) return false;
        const void* a = std::memchr(base + pos, '\n', totale - pos);
        const std::size_t fine = a ? static_cast<std::size_t>(static_cast<const char*>(a) - base) : totale;
        riga = std::string_view(base + pos, fine - pos);
        pos = fine + 1;
        return true;
    };
    std::string_view rigaCodice, rigaValore;
    ConteggioPolilinea polilinea;
    // A pair as it is added: the code, a count or the value (at most kLunghezzaMassimaValore),
    // two line ends.
    char coppia[24 + 24 + kLunghezzaMassimaValore + 2];
    while (prossimaRiga(rigaCodice)) {
        rigaCodice = SpuntaTutto(rigaCodice);
        if (rigaCodice.empty() && pos >= dati.size()) break;
        if (!prossimaRiga(rigaValore)) {
            r.fineFile = false;
            break;
        }
        long codice = 0;
        bool numero = false;
        {
            // Plain digits are read at once; anything else as the C library reads it.
            const char* inizioCodice = rigaCodice.data();
            const char* fineCodice = inizioCodice + rigaCodice.size();
            if (!rigaCodice.empty() && rigaCodice.front() != '+') {
                const auto [dove, errore] = std::from_chars(inizioCodice, fineCodice, codice);
                numero = errore == std::errc() && dove == fineCodice;
            }
            if (!numero && !rigaCodice.empty()) {
                char* fine = nullptr;
                const std::string codiceTesto(rigaCodice);
                errno = 0;
                codice = std::strtol(codiceTesto.c_str(), &fine, 10);
                numero = *fine == '\0' && errno == 0;
            }
        }
        if (!numero || codice < -5 || codice > 1071) {
            // Not even the first pair: this is no DXF file.
            r.esito = coppie == 0 ? PATHMORPH_FORMATO_SBAGLIATO : PATHMORPH_FILE_CORROTTO;
            return r;
        }
        std::string_view valore = Spunta(rigaValore);
        if (valore.size() > kLunghezzaMassimaValore) valore = valore.substr(0, kLunghezzaMassimaValore);
        if (inizio && codice != 999) {
            inizio = false;
            primaSezione = codice == 0 && Uguale(SpuntaTutto(valore), "SECTION");
            if (!primaSezione) {
                r.esito = PATHMORPH_FORMATO_SBAGLIATO;
                return r;
            }
        }
        ++coppie;
        if (codice == 0) {
            ++r.entiStimati;
            if (Uguale(SpuntaTutto(valore), "EOF")) r.fineFile = true;
        }
        if (versioneAttesa && codice == 1) {
            static const char* const kVersioni[] = {"AC1006", "AC1009", "AC1012", "AC1014", "AC1015",
                                                    "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};
            bool nota = false;
            for (const char* v : kVersioni) nota = nota || Uguale(SpuntaTutto(valore), v);
            if (!nota) {
                r.esito = PATHMORPH_VERSIONE_NON_GESTITA;
                return r;
            }
        }
        if (codice == 0) {
            // Before this pair's place is taken: the correction may change the text's length.
            polilinea.Correggi(r);
            polilinea.attiva = Uguale(SpuntaTutto(valore), "LWPOLYLINE");
        } else if (polilinea.attiva && codice == 10) {
            ++polilinea.vertici;
        }
        const std::size_t inizioCoppia = r.testo.size();
        if (versioneAttesa && codice == 1 && !inEntita && r.dopoApertura == std::string::npos)
            versione = std::string(SpuntaTutto(valore));
        versioneAttesa = codice == 9 && Uguale(SpuntaTutto(valore), "$ACADVER");
        if (codice == 999 && r.dopoApertura == std::string::npos && commenti.size() < 64 * 1024) {
            commenti.append("999\n").append(Spunta(valore)).append("\n");
            ++r.commentiPremessa;
        }
        // A comment or a header variable among the entities changes how dxflib reads what follows.
        if ((codice == 999 || codice == 9) && inEntita) indivisibile = true;
        if (codice == 0) {
            const std::string_view v = SpuntaTutto(valore);
            if (inEntita) {
                if (!stato.Completo()) indivisibile = true;
                if (Uguale(v, "ENDSEC") || Uguale(v, "EOF")) {
                    r.chiusura = inizioCoppia;
                    inEntita = false;
                } else if (Uguale(v, "SECTION") || Uguale(v, "BLOCK") || Uguale(v, "ENDBLK") || Uguale(v, "TABLE") ||
                           Uguale(v, "ENDTAB")) {
                    indivisibile = true;
                } else if (!Uguale(v, "VERTEX") && !Uguale(v, "SEQEND") && !Uguale(v, "ATTRIB")) {
                    r.inizi.push_back(inizioCoppia);
                }
                stato = StatoEnteConteggi{};
                stato.tipo = Uguale(v, "LWPOLYLINE") ? 1 : Uguale(v, "SPLINE") ? 2 : Uguale(v, "LEADER") ? 3 : Uguale(v, "HATCH") ? 4 : 0;
            }
        } else if (inEntita && stato.tipo != 0 && !stato.Segue(codice, valore)) {
            indivisibile = true;
        }
        const bool nomeEntita = sezioneAperta && codice == 2 && Uguale(SpuntaTutto(valore), "ENTITIES") &&
                                r.dopoApertura == std::string::npos;
        sezioneAperta = codice == 0 && Uguale(SpuntaTutto(valore), "SECTION");
        {
            // The pair is composed here and added in one append: the code, its value and their
            // line ends.
            char* fatto = std::to_chars(coppia, coppia + 24, codice).ptr;
            *fatto++ = '\n';
            if (CodiceConteggio(codice)) {
                const std::string v(SpuntaTutto(valore));
                long n = std::strtol(v.c_str(), nullptr, 10);
                if (n < 0) n = 0;
                if (n > limiteConteggio) n = limiteConteggio;
                char* const cifre = fatto;
                fatto = std::to_chars(fatto, fatto + 24, n).ptr;
                if (polilinea.attiva && codice == 90) {
                    // dxflib starts the vertex list afresh at its count: vertices before it are lost.
                    polilinea.posizione = r.testo.size() + static_cast<std::size_t>(cifre - coppia);
                    polilinea.lunghezza = static_cast<std::size_t>(fatto - cifre);
                    polilinea.conteggio = n;
                    polilinea.vertici = 0;
                }
            } else if (CodiceReale(codice) && Vuoto(valore)) {
                // Read as 0, as an unreadable number is, instead of whatever the reader's memory held.
                *fatto++ = '0';
            } else {
                // Copied in one pass with NULs and carriage returns blanked (values are short).
                for (const char c : valore) *fatto++ = c == '\0' || c == '\r' ? ' ' : c;
            }
            *fatto++ = '\n';
            r.testo.append(coppia, static_cast<std::size_t>(fatto - coppia));
        }
        // dxflib keeps a hatch's loops until the next hatch's first loop, so a hatch with none
        // took the last one's. A boundary flag of 0 first clears them and adds no loop.
        if (codice == 0 && Uguale(SpuntaTutto(valore), "HATCH")) r.testo.append("92\n0\n");
        if (nomeEntita) {
            r.dopoApertura = r.testo.size();
            inEntita = true;
        }
    }
    polilinea.Correggi(r);
    if (!primaSezione) r.esito = PATHMORPH_FORMATO_SBAGLIATO;
    // Pieces are read only where the section is whole and starts with an entity.
    if (indivisibile || r.dopoApertura == std::string::npos || r.chiusura == std::string::npos || r.inizi.empty() ||
        r.inizi.front() != r.dopoApertura) {
        r.inizi.clear();
        r.inizi.shrink_to_fit();
    } else {
        r.premessa = commenti;
        if (!versione.empty()) r.premessa += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + versione + "\n0\nENDSEC\n";
        r.premessa += "0\nSECTION\n2\nENTITIES\n";
    }
    return r;
}

bool LeggiTutto(const char* percorso, std::string& dati)
{
    std::ifstream f(percorso, std::ios::binary);
    if (!f) return false;
    f.seekg(0, std::ios::end);
    const std::streamoff n = f.tellg();
    if (n < 0 || static_cast<std::size_t>(n) > kDimensioneMassimaFile) return false;
    f.seekg(0);
    dati.resize(static_cast<std::size_t>(n));
    f.read(dati.data(), n);
    return static_cast<std::streamoff>(f.gcount()) == n;
}

} // namespace pathmorph
