// The ".int" job file and the inlay block of the DFF files.
#include "inlay/output/CommessaIntarsio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/ElencoBlocchiRegole.h"
#include "document/MessaggiDocumento.h"
#include "entities/CEnte.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/RegoleNumeriche.h"
#include "integration/ComponentiEsterni.h"
#include "integration/ServiziParametri.h"
#include "geometry/Testi.h"
#include "integration/Traduzione.h"
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/output/UsciteIntarsio.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/CWinApp.h"
#include "platform/core/ScrittoreBinario.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/core/Hooks.h"
#include "profiles/CProfilo.h"

namespace {

// Builds the job order of an inlay: a text file of numbered records, plus DFF files that get a
// binary block with the quantity and the placement of equal pieces. CCommessaIntarsio runs it in
// the order Inizia, Pezzo for each piece, Fine. An open m_file marks a job that has its text file;
// without it the DFF files are still made, but no piece record is written and nothing is handed
// over. IconaDffPezzo is a separate path for icons that shares the material split and the block
// append.
constexpr UINT IDS_TRASPARENTE_COMMESSA = 62740;
// Byte positions in the head of the DFF: at 442 a 4-byte integer with the offset of the inlay
// block, 0 when there is none, and at 474 the area as an 8-byte double.
constexpr long OFFSET_BLOCCO_DFF = 442;
constexpr long OFFSET_AREA_DFF = 474;

// Quoted fields of the job file keep their quotes.
CString CampoCommessa(const CString& testo)
{
    // A quote or line break inside a text would end the field or the record early, so quotes
    // become apostrophes and breaks become spaces: 5"x7 is written 5'x7.
    CString t = testo;
    t.Replace('"', '\'');
    t.Replace('\r', ' ');
    t.Replace('\n', ' ');
    return t;
}

// Stores the value lowest byte first whatever the machine's own order: 258 becomes 02 01 00 00.
// The caller must make sure that four bytes exist from a onwards.
void PonsI32Dff(std::vector<unsigned char>& b, size_t a, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[a + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

int32_t LeggiI32Dff(const std::vector<unsigned char>& b, size_t a)
{
    // The bytes are gathered in an unsigned value, so shifting a high byte into the sign bit is
    // well defined.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b[a + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void PonsF64Dff(std::vector<unsigned char>& b, size_t a, double d)
{
    uint64_t v;
    // The bits of the double are copied as they are, then stored lowest byte first like the
    // integers.
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) b[a + i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

MaterialeCommessa ScomponiMaterialeCommessa(const CString& materiale)
{
    MaterialeCommessa m;
    ScomponiNomeChiaveTesto(materiale, m.testo, m.nome, m.chiave);
    // Only the name has a fallback; key and text may stay empty, and ScriviTestaCommessa picks its
    // record form by the text.
    if (m.nome.IsEmpty()) m.nome = TestoDaId(IDS_TRASPARENTE_COMMESSA, "(Trasparente)");
    return m;
}

CString PercorsoBitmapCommessa(const CDatiIntarsio& d, const char* percorsoDisegno, const char* cartellaTemporanea,
                               const std::function<bool(const CString&)>& esiste, bool& temporanea)
{
    // The extension of the file name only: a dot in a folder name is not one.
    CString accanto = percorsoDisegno ? percorsoDisegno : "";
    // Either separator may occur, and the later one starts the file name; with neither this is -1.
    const int barra = std::max(accanto.ReverseFind('/'), accanto.ReverseFind('\\'));
    const int punto = accanto.ReverseFind('.');
    // In "C:/a.b/disegno" the last dot is at 4 and the last separator at 6, so the name has no
    // extension and the temporary bitmap is used.
    if (punto > barra && punto >= 0) {
        accanto = accanto.Left(punto + 1) + "bmp";
        if ((d.Parametri & INTARSIO_TIENI_BITMAP) && esiste && esiste(accanto)) {
            temporanea = false;
            return accanto;
        }
    }
    temporanea = true;
    CString cartella = cartellaTemporanea ? cartellaTemporanea : "";
    // An empty folder stays empty, which leaves a bare file name instead of one at the root.
    if (!cartella.IsEmpty() && cartella.Right(1) != "/" && cartella.Right(1) != "\\") cartella += "/";
    const CString nome = d.NomeProgetto.IsEmpty() ? TraduciTesto("Intarsio") : d.NomeProgetto;
    return cartella + NomeFileSicuro(nome) + ".bmp";
}

void ScriviTestaCommessa(CScrittoreTesto& file, const CDatiIntarsio& d, const char* percorsoBitmap,
                         const std::vector<CString>& materiali)
{
    // The bitmap record is written even without a path, as "1," with nothing after it.
    file.Scrivi("1,%s\n", percorsoBitmap ? percorsoBitmap : "");
    std::vector<CString> visti;
    for (const CString& k : materiali) {
        bool gia = false;
        // Materials are compared by their whole key, so two that share a name but differ in key or
        // text each get a record.
        for (const CString& v : visti) gia = gia || v == k;
        if (gia) continue;
        visti.push_back(k);
        const MaterialeCommessa m = ScomponiMaterialeCommessa(k);
        // A text is added to the key in angle brackets: name Rovere, key R1 and text T give
        // 2,"Rovere","R1<T>".
        if (m.testo.IsEmpty())
            file.Scrivi("2,\"%s\",\"%s\"\n", CampoCommessa(m.nome).GetString(), CampoCommessa(m.chiave).GetString());
        else
            file.Scrivi("2,\"%s\",\"%s<%s>\"\n", CampoCommessa(m.nome).GetString(), CampoCommessa(m.chiave).GetString(),
                        CampoCommessa(m.testo).GetString());
    }
    file.Scrivi("3,%f\n", d.FugaPiastrella);
    if (d.Parametri & INTARSIO_MASCHIO_FEMMINA) file.Scrivi("5,%f,%f\n", d.Incastro, d.Inclinazione);
}

int ClasseFormaCommessa(int codice, bool isole, bool intera)
{
    // Islands matter for codes 3 and 7, and a whole tile just for code 3 without islands: code 3
    // gives 2 with islands, 3 when whole and 0 otherwise.
    switch (codice) {
    case 3: return isole ? 2 : (intera ? 3 : 0);
    case 4: return 2;
    case 7: return isole ? 2 : 4;
    default: return 1;
    }
}

void ScriviRecordPezzoCommessa(CScrittoreTesto& file, CProfilo& p, CProfilo& q, double spessore, double larghezzaBlocco,
                               double altezzaBlocco, const std::vector<CProfilo*>& isole, bool intera,
                               const char* nomeDff)
{
    // Cut lengths summed by colour, one slot for each of the 16 indexes. Blocks and colours
    // outside the range add nothing.
    double tagli[16] = {};
    bool conIsole = false;
    auto somma = [&](CEnte* e) {
        if (!e || e->Tipo() == ENTE_BLOCCO) return;
        const int i = IndiceColore16(e->Colore());
        if (i >= 0 && i < 16) tagli[i] += e->geometria.lunghezza;
    };
    for (INT_PTR i = 0; i < p.GetSize(); ++i) somma(p[i]);
    for (CProfilo* c : isole) {
        // The list may hold islands of other pieces, so only those whose container is this piece
        // count, both for the lengths and for the shape class.
        if (!c || c->Contenitore != &p) continue;
        conIsole = true;
        for (INT_PTR i = 0; i < c->GetSize(); ++i) somma(c->GetAt(i));
    }
    const MaterialeCommessa m = ScomponiMaterialeCommessa(p.TestoAggiuntivo);
    CString nome;
    if (nomeDff && *nomeDff) nome = nomeDff;
    else nome.Format("%i", p.NumeroProfilo);
    // The areas, number and copies come from the head p; the figure code, width, height and
    // centroid come from its working copy q.
    file.Scrivi("4,\"%s\",%i,%i,%.15g,\"%s\",%i,%i,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g", nome.GetString(),
                p.NumeroProfilo, p.NumeroCopie, spessore, CampoCommessa(m.nome).GetString(), 1,
                ClasseFormaCommessa(q.CodiceFigura, conIsole, intera), p.Area, p.Ingombro.Area(), q.Ingombro.Larghezza(),
                q.Ingombro.Altezza(), larghezzaBlocco, altezzaBlocco, q.Baricentro.x, q.Baricentro.y);
    // All 16 lengths are written, zeros included, so each record has 32 fields: 16 before them and
    // these 16.
    for (double t : tagli) file.Scrivi(",%.15g", t);
    file.Scrivi("\n");
}

std::vector<PosaDffIntarsio> PoseDffIntarsio(CProfilo& testa, const std::vector<CProfilo*>& pezzi,
                                             const std::function<bool(CProfilo&, CProfilo&)>& uguali)
{
    std::vector<PosaDffIntarsio> pose;
    for (CProfilo* g : pezzi) {
        // The head is accepted without being compared, so it gets its placement even when no
        // comparison is given.
        if (!g || !(g == &testa || (uguali && uguali(*g, testa)))) continue;
        PosaDffIntarsio p;
        p.x = g->Ingombro.CentroX();
        p.y = g->Ingombro.CentroY();
        // The stored angles are in radians and each is relative to the shared model, so their
        // difference is the turn from the head: pi/2 becomes 90 degrees.
        p.angoloGradi = g == &testa ? 0 : NormalizzaAngolo(g->AngoloModello - testa.AngoloModello) * 57.29577951308232;
        pose.push_back(p);
    }
    return pose;
}

EsitoBloccoDff AggiungiBloccoIntarsioDff(const char* percorso, int quantita, const std::vector<PosaDffIntarsio>& pose,
                                         const double* area)
{
    std::vector<unsigned char> b;
    {
        // The inner scope closes the file before the same path is opened again for writing.
        std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(percorso, "rb"), std::fclose);
        if (!f) return EsitoBloccoDff::Fallito;
        unsigned char pezzo[4096];
        size_t n;
        while ((n = std::fread(pezzo, 1, sizeof pezzo, f.get())) > 0) b.insert(b.end(), pezzo, pezzo + n);
        // A read error ends the loop just as the end of the file does; without this test a cut-off
        // copy would be written back over the file.
        if (std::ferror(f.get())) return EsitoBloccoDff::Fallito;
    }
    // The field at 442 must lie inside the file: a shorter one is no DFF of ours.
    if (b.size() < OFFSET_BLOCCO_DFF + 4 || std::memcmp(b.data(), "DFF6.0", 6) != 0) return EsitoBloccoDff::NonDff;
    // The size before anything is appended is also the offset of the new block, and the area check
    // below relies on it.
    const size_t dimensione = b.size();
    const bool nuovo = LeggiI32Dff(b, OFFSET_BLOCCO_DFF) == 0;
    if (nuovo) {
        PonsI32Dff(b, OFFSET_BLOCCO_DFF, static_cast<int32_t>(dimensione));
        // The block is 4 bytes of quantity and 24 for each placement: a file of 1000 bytes with
        // two placements gets 1000 at offset 442 and grows to 1052.
        b.resize(dimensione + 4 + 24 * pose.size());
        PonsI32Dff(b, dimensione, quantita);
        for (size_t i = 0; i < pose.size(); ++i) {
            // Each placement is x, y and angle in that order: the first starts 4 bytes into the
            // block, the second 28.
            PonsF64Dff(b, dimensione + 4 + 24 * i, pose[i].x);
            PonsF64Dff(b, dimensione + 12 + 24 * i, pose[i].y);
            PonsF64Dff(b, dimensione + 20 + 24 * i, pose[i].angoloGradi);
        }
    }
    // The area goes into the file's own head only, never into the block just appended.
    if (area && dimensione >= OFFSET_AREA_DFF + 8) PonsF64Dff(b, OFFSET_AREA_DFF, *area);
    // With a block already there and no area given, nothing has changed and the file is left
    // unwritten.
    if (!nuovo && !area) return EsitoBloccoDff::GiaPresente;
    CScrittoreBinario w;
    // Closing counts as part of the write, since buffered data can still fail to reach the disk at
    // that point.
    if (!w.Apri(percorso) || !w.Scrivi(b.data(), b.size()) || !w.Chiudi()) return EsitoBloccoDff::Fallito;
    return nuovo ? EsitoBloccoDff::Aggiunto : EsitoBloccoDff::GiaPresente;
}

bool IconaDffPezzo(CProfilo& p, double spessore, const char* disegno, const CString& etichetta, bool primo,
                   const std::vector<PosaDffIntarsio>& pose, const ServiziIconeDff& servizi)
{
    CComponentiEsterni* c = g_pComponentiEsterni;
    // A function set in servizi goes first, then the outside component; with neither, the value is
    // not stored.
    auto scrivi = [&](const char* valore, const char* nome, const char* sottochiave) {
        if (servizi.scriviRegistro) servizi.scriviRegistro(valore, nome, sottochiave);
        else if (c) c->ScriviRegistro(valore, nome, sottochiave);
    };
    const MaterialeCommessa m = ScomponiMaterialeCommessa(p.TestoAggiuntivo);
    const CString descrizione = m.nome.Left(30);
    scrivi(descrizione, "Descrizione", "File2QDX\\1.0");
    // Without a text the material falls back to the description, which is already cut to 30
    // characters.
    scrivi(m.testo.IsEmpty() ? descrizione : m.testo, "Materiale", "File2QDX");
    scrivi(FormattaNumero(spessore, true), "Spessore", "File2QDX");
    // With no function and no component this is 0, the same as a failed icon, so the message is
    // shown and the export of this icon ends.
    const int icona = servizi.generaIcona ? servizi.generaIcona(disegno, primo, true)
                                          : (c ? c->GeneraIcona(disegno, primo, true) : 0);
    if (icona == 0) {
        AfxMessageBox(TraduciTesto(TestoDaId(61656, "impossibile esportare il file")), MB_OK | MB_ICONSTOP);
        return false;
    }
    // The label serves as the default, so it also names the file when no code has been stored.
    const CString codice = servizi.leggiRegistro ? servizi.leggiRegistro(etichetta, "Codice", "File2QDX\\1.0")
                                                 : (c ? c->LeggiRegistro(etichetta, "Codice", "File2QDX\\1.0", true, false)
                                                      : etichetta);
    const CString cartella = CartellaConSeparatoreUscita(servizi.cartellaDff ? servizi.cartellaDff() : LeggiPercorsoDFF());
    // The code comes from the component: one file name inside the folder.
    const CString file = cartella + NomeFileSicuro(codice.IsEmpty() ? etichetta : codice) + ".dff";
    PreparaCartella(cartella);
    // The null area leaves the one in the icon file as it is. The method's result tells whether
    // the icon was made, not how the append went.
    AggiungiBloccoIntarsioDff(file, p.NumeroCopie, pose, nullptr);
    return true;
}

// The inlay data and the temporary list are held by reference and must outlive this object.
CCommessaIntarsio::CCommessaIntarsio(CDatiIntarsio& dati, CListaFileTemporanei& temporanei, const char* cartella)
    : m_dati(dati), m_temporanei(temporanei), m_cartella(CartellaConSeparatoreUscita(cartella))
{
}

// Defined here because destroying m_file needs the full CScrittoreTesto type, which the header
// only declares.
CCommessaIntarsio::~CCommessaIntarsio() = default;

bool CCommessaIntarsio::FileAperto() const { return m_file != nullptr; }

void CCommessaIntarsio::Inizia(const char* percorsoBitmap, const std::vector<CString>& materiali)
{
    const CString nome = m_dati.NomeProgetto.IsEmpty() ? TraduciTesto("Intarsio") : m_dati.NomeProgetto;
    m_percorsoInt = m_cartella + NomeFileSicuro(nome) + ".int";
    // Listed before the opening is tried, so a file left half made is in the temporary list too.
    m_temporanei.Aggiungi(m_percorsoInt);
    PreparaCartella(m_cartella);
    auto file = std::make_unique<CScrittoreTesto>();
    if (!file->Apri(m_percorsoInt)) {
        MostraScritturaImpossibile(m_percorsoInt, MB_ICONSTOP, false);
        return;
    }
    ScriviTestaCommessa(*file, m_dati, percorsoBitmap, materiali);
    // The member is set once the head is written, so Pezzo cannot add a record ahead of it.
    m_file = std::move(file);
}

void CCommessaIntarsio::Pezzo(PezzoEsportato& pezzo, double spessore, const std::vector<PosaDffIntarsio>& pose,
                              const std::vector<CProfilo*>& isole)
{
    CProfilo& p = pezzo.pezzo;
    CBlocco& b = pezzo.blocco;
    // One file a piece: a mark already taken by another piece gets "_2", "_3"...
    CString nome;
    nome.Format("%i", p.NumeroProfilo);
    // With mark 7 the first piece takes "7", another piece with the same mark "7_2" and a third
    // "7_3". A piece that comes again finds its own entry and keeps its name. Case is ignored in
    // the comparison.
    for (int n = 2;; ++n) {
        const auto preso = std::find_if(m_nomiDff.begin(), m_nomiDff.end(),
                                        [&](const auto& d) { return d.first.CompareNoCase(nome) == 0; });
        if (preso == m_nomiDff.end()) {
            m_nomiDff.emplace_back(nome, &p);
            break;
        }
        if (preso->second == &p) break;
        nome.Format("%i_%i", p.NumeroProfilo, n);
    }
    const CString dff = m_cartella + nome + ".DFF";
    // The block centred on the origin, inserted there.
    b.Ricalcola();
    Trasformazione t;
    InizializzaTrasformazione(&t);
    // Moves the centre of the extents to the origin: a centre at 20, 50 shifts the block by -20,
    // -50. The extents are recalculated first because the centre is taken from them.
    ImpostaPernoTrasformazione(&t, b.ingombro.CentroX(), b.ingombro.CentroY());
    ImpostaDestinazioneTrasformazione(&t, 0, 0);
    b.TrasformaBlocco(t, false);
    b.ImpostaInserimento(0, 0);
    b.CalcolaIngombroInserito();
    // The component's own scratch database, left over by an earlier export.
    const CString mdb = m_cartella + "Temporary.MDB";
    // Up to 20 attempts with no pause; if the file is still there afterwards, the export goes on
    // regardless.
    for (int i = 0; i < 20 && ::GetFileAttributes(mdb) != INVALID_FILE_ATTRIBUTES; ++i) ::DeleteFile(mdb);
    auto esporta = [&] { return esportaDff ? esportaDff(b, dff) : b.EsportaDff(dff); };
    // Repeats until the export returns non-zero or the user declines. Declining gives up this DFF,
    // not the job: the piece record is still written below.
    while (esporta() == 0) {
        CString domanda;
        domanda.Format(TraduciTesto("File DFF non generato\n\"%s\"\nRiprovare?").GetString(), dff.GetString());
        if (AfxMessageBox(domanda, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) break;
    }
    // The presence of the file decides whether there is something to list as temporary and to
    // complete with the block.
    if (::GetFileAttributes(dff) != INVALID_FILE_ATTRIBUTES) {
        m_temporanei.Aggiungi(dff);
        // The area is recomputed on a copy, so the values of the piece itself stay as they are.
        // The deleter removes the copy's entities before the copy.
        std::unique_ptr<CProfilo, void (*)(CProfilo*)> area(p.Clona(), [](CProfilo* x) {
            if (!x) return;
            x->EliminaEnti();
            delete x;
        });
        // The sign is dropped, so -12.5 is stored as 12.5; the piece's own area serves when no
        // copy could be made.
        double a = std::fabs(p.Area);
        if (area) {
            area->Ricalcola(0.001);
            a = std::fabs(area->Area);
        }
        AggiungiBloccoIntarsioDff(dff, p.NumeroCopie, pose, &a);
    }
    if (m_file) {
        // Read after the block has been moved and its inserted extents recalculated above.
        const CQuadrotto& posto = b.enti.IngombroAusiliario;
        ScriviRecordPezzoCommessa(*m_file, p, pezzo.copia, spessore, posto.Larghezza(), posto.Altezza(), isole,
                                  pezzo.intera, nome);
    }
}

CString CCommessaIntarsio::Fine(bool fermato)
{
    // Inizia has already shown the failure in this case, so no second message appears.
    if (!m_file) return CString();
    // Closed before the hand-over so that the component finds a complete file; a failed close
    // cancels the job just as a stop does.
    const bool scritto = m_file->Chiudi();
    m_file.reset();
    if (fermato || !scritto) {
        if (!scritto) MostraScritturaImpossibile(m_percorsoInt, MB_ICONSTOP, false);
        AfxMessageBox(TraduciTesto("Intarsio non esportato"), MB_OK | MB_ICONEXCLAMATION);
        return CString();
    }
    if (aggiornaAssiemi) return aggiornaAssiemi(m_percorsoInt);
    // An empty result means no job name, also when there is no component to ask.
    return g_pComponentiEsterni ? g_pComponentiEsterni->AggiornaAssiemi(m_percorsoInt) : CString();
}
