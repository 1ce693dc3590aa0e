#include "entities/CTesto.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "entities/CSegmento.h"
#include "entities/detail/Disegno.h"
#include "platform/core/CArchive.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

IMPLEMENT_SERIAL(CTesto, CEnte, 2)

namespace {
bool MisuraSuSchermo(const char* font, int stileFont, const char* testo, int* larghezza, int* discesa, int* cella)
{
    const LOGFONT lf = disegno::FontDiTesto(-96, stileFont, font);
    // What a new screen-compatible DC measures, without making one and a font for each text.
    MisuraTestoSenzaDC(lf, testo, larghezza, discesa, cella);
    return true;
}

FunzioneMisuraTesto Misura = MisuraSuSchermo;
bool misureRicordate = true;

// A screen measure makes a device context and a font for each text: the same face, style and
// string always measure the same, so each thread keeps what it measured (fonts belong to their
// thread), a bounded number of strings, emptied when full.
bool MisuraRicordata(const char* font, int stileFont, const char* testo, int* larghezza, int* discesa, int* cella)
{
    struct Misure
    {
        int larghezza, discesa, cella;
    };
    constexpr size_t MASSIMO = 1u << 16;
    thread_local std::unordered_map<std::string, Misure> misure;
    thread_local std::string chiave;
    chiave.assign(font ? font : "");
    chiave.push_back('\0');
    chiave.append(reinterpret_cast<const char*>(&stileFont), sizeof stileFont);
    chiave.append(testo ? testo : "");
    if (const auto trovata = misure.find(chiave); trovata != misure.end()) {
        *larghezza = trovata->second.larghezza;
        *discesa = trovata->second.discesa;
        *cella = trovata->second.cella;
        return true;
    }
    int l = 0, d = 0, c = 0;
    if (!MisuraSuSchermo(font, stileFont, testo, &l, &d, &c)) return false;
    if (misure.size() >= MASSIMO) misure.clear();
    misure.emplace(chiave, Misure{l, d, c});
    *larghezza = l;
    *discesa = d;
    *cella = c;
    return true;
}
// The face names' table. Never destroyed: texts may go during exit.
struct TabellaNomiFont
{
    std::mutex chiave;
    std::deque<CString> nomi;
    std::unordered_map<std::string, const CString*> indice;
};

TabellaNomiFont& NomiFont()
{
    static TabellaNomiFont* const tabella = new TabellaNomiFont;
    return *tabella;
}

// Made on first use: texts may be made while the program's statics are.
const CString* NomeFontVuoto()
{
    static const CString* const vuoto = new CString;
    return vuoto;
}
} // namespace

NomeFontCondiviso::NomeFontCondiviso() : nome(NomeFontVuoto()) {}

const CString* NomeFontCondiviso::Condiviso(const char* n)
{
    if (!n || !*n) return NomeFontVuoto();
    // The last name each thread used: the texts of a file mostly repeat one face.
    thread_local const CString* ultimo = nullptr;
    if (ultimo && std::strcmp(ultimo->GetString(), n) == 0) return ultimo;
    TabellaNomiFont& t = NomiFont();
    std::lock_guard<std::mutex> blocco(t.chiave);
    std::string chiave(n);
    auto trovato = t.indice.find(chiave);
    if (trovato == t.indice.end()) {
        t.nomi.emplace_back(n);
        try {
            trovato = t.indice.emplace(std::move(chiave), &t.nomi.back()).first;
        } catch (...) {
            t.nomi.pop_back();
            throw;
        }
    }
    ultimo = trovato->second;
    return ultimo;
}

void ImpostaMisuraTesto(FunzioneMisuraTesto f)
{
    Misura = f ? f : MisuraSuSchermo;
}

void ImpostaMisureTestoRicordate(bool ricorda)
{
    misureRicordate = ricorda;
}

CTesto::CTesto(double x, double y, const char* t, const char* font, int p, int s, double h)
    : peso(p), testo(t ? t : ""), nomeFont(font ? font : ""), stileFont(s), allineamento(8), altezza(h)
{
    geometria.xc = x;
    geometria.yc = y;
    Ricalcola();
}

void CTesto::Serialize(CArchive& ar)
{
    CEnte::Serialize(ar);
    GeometriaEnte& g = geometria;
    if (ar.IsStoring()) {
        ar << g.xc << g.yc << g.angolo1 << g.angolo2 << altezza;
        ar << nomeFont;
        ar << peso << stileFont << allineamento;
    } else {
        ar >> g.xc >> g.yc >> g.angolo1 >> g.angolo2 >> altezza;
        CString font;
        ar >> font;
        nomeFont = font;
        ar >> peso >> stileFont >> allineamento;
        Ricalcola();
    }
}

void CTesto::Ricalcola()
{
    GeometriaEnte& g = geometria;
    int cx = 0, discesa = 0, cella = 0;
    if (Misura == MisuraSuSchermo && misureRicordate)
        MisuraRicordata(nomeFont.GetString(), stileFont, testo, &cx, &discesa, &cella);
    else
        Misura(nomeFont.GetString(), stileFont, testo, &cx, &discesa, &cella);
    this->discesa = cella > 0 ? discesa * altezza / cella : 0;
    g.xmin = g.xc;
    g.xmax = g.xc + cx * altezza / 96;
    g.ymin = g.yc;
    g.ymax = g.yc + altezza;
    if (!(std::fabs(g.xc) <= 1e9 && std::fabs(g.yc) <= 1e9)) {
        g.tipo = 0;
        return;
    }
    ImpostaTipo(ENTE_TESTO);
    ingombro.Imposta(g.xmin, g.ymin, g.xmax, g.ymax);
    g.lunghezza = Minimo(ingombro.Larghezza(), ingombro.Altezza());
}

void CTesto::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    ScriviIntestazioneAttributi(file, -1);
    double h = altezza * 3 / 4;
    int c = CodiceColore16(colore);
    // The text is one line of the file: a line end inside it would start a record.
    CString riga = testo;
    for (int i = 0; i < riga.GetLength(); ++i)
        if (riga[i] == '\n' || riga[i] == '\r') riga.SetAt(i, ' ');
    file->ScriviRecordNumeri(14, {geometria.xc, geometria.yc + h / 10, h}, {0, 0, 1, 7, c, c, livello, riga.GetLength()});
    file->Scrivi("%s\n", static_cast<const char*>(riga));
    ScriviAttributi(file, -1);
}

CEnte* CTesto::Clona()
{
    CTesto* t = new (std::nothrow) CTesto(*this);
    if (t) t->Ricalcola();
    return t;
}

bool CTesto::Trasforma(Trasformazione t)
{
    geometria.tipo = ELEMENTO_PUNTO;
    altezza *= t.scalaX;
    geometria.Modifica([&](ElementoGeometrico& g) { return ApplicaTrasformazione(t, &g); });
    Ricalcola();
    return true;
}

double CTesto::DistanzaDaEnte(CEnte* altro, CEnte** vicino)
{
    if (vicino) *vicino = nullptr;
    if (ingombro.ContieneQuadrotto(altro->ingombro, 0)) return 0;
    const CQuadrotto& q = ingombro;
    CSegmento lati[4] = {CSegmento(q.xmin, q.ymax, 0, q.xmax, q.ymax, 0), CSegmento(q.xmin, q.ymin, 0, q.xmax, q.ymin, 0),
                         CSegmento(q.xmin, q.ymin, 0, q.xmin, q.ymax, 0), CSegmento(q.xmax, q.ymin, 0, q.xmax, q.ymax, 0)};
    double migliore = 1e300;
    for (CSegmento& s : lati) {
        double d = std::fabs(s.DistanzaDaEnte(altro));
        if (d < migliore) migliore = d;
    }
    return migliore;
}
static_assert(sizeof(void*) != 8 || sizeof(CTesto) == 224, "CTesto layout grew");
