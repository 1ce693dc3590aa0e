// The machine table "iconf.mac": one machine a line, fields separated by commas, texts in double
// quotes, an apostrophe starting a comment.
#include "engraving/MacchineIncisione.h"

#include <cstdlib>

#include "geometry/Testi.h"
#include "integration/ServiziParametri.h"
#include "integration/ServiziSistema.h"
#include "platform/core/LettoreTesto.h"

namespace {
// The fields of a line split at the commas outside double quotes.
std::vector<CString> CampiIconf(const CString& riga)
{
    // Starts with one empty field, so the list is never empty. The quotes stay in the field
    // because TestoIconf looks for them: 1,"A,B",2 gives three fields, the second still quoted,
    // with its comma inside.
    std::vector<CString> campi(1);
    bool virgolette = false;
    for (int i = 0; i < riga.GetLength(); ++i) {
        const char c = riga[i];
        if (c == '"') virgolette = !virgolette;
        if (c == ',' && !virgolette) campi.emplace_back();
        else campi.back() += c;
    }
    for (CString& c : campi) TogliSpazi(c);
    return campi;
}

// Reports through the count given back by LeggiNumeroC whether a number was read at all; valore is
// overwritten even when the answer is false.
bool NumeroIconf(const CString& campo, double& valore)
{
    int usati = 0;
    valore = LeggiNumeroC(campo, &usati);
    return usati > 0;
}

// The range is checked on the double first, as atoi has no defined result beyond an int. A
// fraction is cut: 2.7 gives 2.
bool InteroIconf(const CString& campo, int& valore)
{
    double v = 0;
    if (!NumeroIconf(campo, v) || v < -2147483647.0 || v > 2147483647.0) return false;
    valore = std::atoi(campo);
    return true;
}

// Both quotes are required and removed, so "" is a valid empty text. The length test keeps a lone
// quote from counting as both the opening and the closing one.
bool TestoIconf(const CString& campo, CString& valore)
{
    if (campo.GetLength() < 2 || campo[0] != '"' || campo[campo.GetLength() - 1] != '"') return false;
    valore = campo.Mid(1, campo.GetLength() - 2);
    return true;
}

// The lambdas take the fields left to right through the shared i, so the order of the || chain is
// the file's column order. On failure r stays half filled and the caller drops it.
bool RigaIconf(const CString& riga, RigaMacchinaIncisione& r)
{
    const std::vector<CString> f = CampiIconf(riga);
    const size_t virgole = f.size() - 1;
    size_t i = 0;
    auto intero = [&](int& v) { return i < f.size() && InteroIconf(f[i++], v); };
    auto numero = [&](double& v) { return i < f.size() && NumeroIconf(f[i++], v); };
    auto testo = [&](CString& v) { return i < f.size() && TestoIconf(f[i++], v); };
    if (!intero(r.Codice) || !testo(r.Nome) || !testo(r.PostEXE) || !testo(r.Descrizione) || !intero(r.AsseAtipo) ||
        !numero(r.AsseAmin) || !numero(r.AsseAmax) || !numero(r.AsseAstart) || !intero(r.AsseCtipo) ||
        !numero(r.AsseCmin) || !numero(r.AsseCmax) || !numero(r.AsseCstart))
        return false;
    // Twelve fields have eleven commas. One comma more announces the A axis offsets, and then all
    // four must be present: a row has 12 fields, or at least 16.
    if (virgole > 11 && (!numero(r.AsseA_DisassamentoX) || !numero(r.AsseA_DisassamentoY) ||
                         !numero(r.AsseA_DisassamentoZ) || !numero(r.AsseA_Lunghezza)))
        return false;
    // The optional last field is read leniently: missing or not numeric, it gives 0 and the row is
    // kept.
    r.CSParametri = i < f.size() ? std::atoi(f[i]) : 0;
    return true;
}
} // namespace

bool LeggiIconfDa(const char* percorso, TabellaMacchineIncisione& tabella)
{
    tabella.righe.clear();
    tabella.rigaDocumento = -1;
    tabella.rigaErrata = 0;
    CLettoreTesto file;
    if (!percorso || !file.Apri(percorso)) return false;
    CString riga;
    // Counts blank and comment lines too, so rigaErrata matches the line number in the file.
    int numero = 0;
    // Whole lines: a row cut at a buffer's end would read as another row.
    while (static_cast<int>(tabella.righe.size()) < RIGHE_MACCHINE_INCISIONE - 1 && file.LeggiRiga(riga)) {
        ++numero;
        // The cut comes before the quotes are looked at, so a text field cannot hold an
        // apostrophe.
        const int apostrofo = riga.Find('\'');
        if (apostrofo >= 0) riga = riga.Left(apostrofo);
        TogliSpazi(riga);
        if (riga.IsEmpty()) continue;
        RigaMacchinaIncisione r;
        if (!RigaIconf(riga, r)) {
            tabella.rigaErrata = numero;
            break;
        }
        tabella.righe.push_back(r);
    }
    return true;
}

// Falls back to the program's folder only when the first file cannot be opened; one that opens but
// stops at a malformed line still counts as read.
bool LeggiIconf(TabellaMacchineIncisione& tabella)
{
    CString cartella = CartellaDBTornex();
    if (!cartella.IsEmpty() && LeggiIconfDa(cartella + "iconf.mac", tabella)) return true;
    CString programma = PercorsoProgramma();
    if (!programma.IsEmpty() && programma[programma.GetLength() - 1] != '/') programma += "/";
    return LeggiIconfDa(programma + "iconf.mac", tabella);
}

// The mirror of MacchinaDaRiga: a machine field added to one must be added to the other, or it is
// lost on the way back.
RigaMacchinaIncisione RigaDaParametri(const CParametriIncisione& p)
{
    RigaMacchinaIncisione r;
    r.Codice = p.Codice;
    r.Nome = p.Nome;
    r.PostEXE = p.PostEXE;
    r.AsseAtipo = p.AsseAtipo;
    r.AsseAmin = p.AsseAmin;
    r.AsseAmax = p.AsseAmax;
    r.AsseAstart = p.AsseAstart;
    r.AsseA_DisassamentoX = p.AsseA_DisassamentoX;
    r.AsseA_DisassamentoY = p.AsseA_DisassamentoY;
    r.AsseA_DisassamentoZ = p.AsseA_DisassamentoZ;
    r.AsseA_Lunghezza = p.AsseA_Lunghezza;
    r.AsseCtipo = p.AsseCtipo;
    r.AsseCmin = p.AsseCmin;
    r.AsseCmax = p.AsseCmax;
    r.AsseCstart = p.AsseCstart;
    r.CSParametri = p.CSParametri;
    r.CSLunghezza = p.CSLunghezza;
    return r;
}

// Call it after the table is read, since reading empties the rows. The reader's stop at 127 leaves
// room for this one.
void AggiungiRigaDocumento(TabellaMacchineIncisione& tabella, const CParametriIncisione& p)
{
    tabella.righe.push_back(RigaDaParametri(p));
    tabella.rigaDocumento = static_cast<int>(tabella.righe.size()) - 1;
}

void MacchinaDaRiga(const RigaMacchinaIncisione& r, CParametriIncisione& p)
{
    p.Codice = r.Codice;
    p.Nome = r.Nome;
    p.PostEXE = r.PostEXE;
    p.AsseAtipo = r.AsseAtipo;
    p.AsseAmin = r.AsseAmin;
    p.AsseAmax = r.AsseAmax;
    p.AsseAstart = r.AsseAstart;
    p.AsseA_DisassamentoX = r.AsseA_DisassamentoX;
    p.AsseA_DisassamentoY = r.AsseA_DisassamentoY;
    p.AsseA_DisassamentoZ = r.AsseA_DisassamentoZ;
    p.AsseA_Lunghezza = r.AsseA_Lunghezza;
    p.AsseCtipo = r.AsseCtipo;
    p.AsseCmin = r.AsseCmin;
    p.AsseCmax = r.AsseCmax;
    p.AsseCstart = r.AsseCstart;
    p.CSParametri = r.CSParametri;
    // RigaIconf has no column for this length, so a row read from the file writes 0 here.
    p.CSLunghezza = r.CSLunghezza;
}

// Takes the last row without looking at rigaDocumento, so nothing may be appended after
// AggiungiRigaDocumento. An empty table leaves p as it was.
void MacchinaDaTabella(const TabellaMacchineIncisione& tabella, CParametriIncisione& p)
{
    if (!tabella.righe.empty()) MacchinaDaRiga(tabella.righe.back(), p);
}

bool MacchinaOffertaIncisione(const RigaMacchinaIncisione& riga, int modo, int faccia)
{
    if (modo == 2 && (riga.AsseCtipo == 0 || (faccia == 1 && riga.AsseAtipo == 0))) return false;
    if (faccia == 1) return true;
    const bool testa = (riga.CSParametri & 3) != 0;
    if (riga.AsseAtipo == 0 && !testa) return false;
    // Bits 3 to 6 list the faces the head reaches; with none set there is no restriction. For
    // example 9 (bits 0 and 3) admits face 4 and refuses face 2, which needs bit 5.
    if (testa && (riga.CSParametri & 0x78) != 0) {
        int bit = 0;
        switch (faccia) {
        case 4: bit = 3; break;
        case 5: bit = 4; break;
        case 2: bit = 5; break;
        case 3: bit = 6; break;
        default: return true;
        }
        return (riga.CSParametri & (1 << bit)) != 0;
    }
    return true;
}

// The order of the tests picks the message: in mode 2 on face 1 with both axes missing, the C axis
// is reported first. On the other faces aggregato makes up for a missing A axis.
unsigned ControlloMacchinaIncisione(int modo, int faccia, int asseAtipo, int asseCtipo, bool aggregato)
{
    if (modo == 2 && asseCtipo == 0) return 62931;
    if (modo == 2 && faccia == 1 && asseAtipo == 0) return 62932;
    if (faccia != 1 && asseAtipo == 0 && !aggregato) return 62933;
    return 0;
}

double OffsetPianoIncisione(double offset, int faccia)
{
    switch (faccia) {
    case 1:
    case 2:
    case 4: return offset;
    case 3:
    case 5: return -offset;
    default: return 0;
    }
}
