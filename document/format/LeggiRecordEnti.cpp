// The record dispatcher of the native file and the readers of the simple entity records.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "platform/core/LettoreTesto.h"

namespace {
constexpr int LUNGHEZZA_RIGA = 512;
constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;
constexpr double LIMITE_ANGOLO_GRADI = 31415.926535897932;

// A record line's fields and its commas, which choose between forms of some records.
struct Campi : CampiRecord
{
    Campi() = default;
    explicit Campi(const char* riga) : CampiRecord(riga, ConVirgole{}) {}
};

// CEnte's own setters done in place, for the classes LeggiRecord makes (none overrides them).
void ImpostaStileLetto(CEnte* e, int s)
{
    e->ImpostaStileSalvato(e->stile);
    e->stile = s;
}
void ImpostaSpessoreLetto(CEnte* e, int s)
{
    e->ImpostaSpessoreSalvato(e->spessore);
    e->spessore = s == 0 ? 1 : s;
}
void ImpostaColoreLetto(CEnte* e, COLORREF c)
{
    // Only an attribute can change the colour given.
    if (e->NumeroAttributi() != 0) {
        e->CEnte::ImpostaColore(c);
        return;
    }
    e->ImpostaColoreSalvato(e->colore);
    e->colore = c;
}

int StileMenoUno(int v)
{
    return v > 0 ? v - 1 : v;
}

// "%i," at the start of a line; false when missing.
bool LeggiCodice(const char*& p, int& codice)
{
    // Up to nine digits and the comma, as nearly every code is: what strtol reads, without its call.
    {
        const char* q = p;
        int v = 0;
        for (; q - p < 9 && *q >= '0' && *q <= '9'; ++q) v = v * 10 + (*q - '0');
        if (q > p && *q == ',') {
            codice = v;
            p = q + 1;
            return true;
        }
    }
    char* fine = nullptr;
    errno = 0;
    long v = std::strtol(p, &fine, 10);
    while (fine && (*fine == ' ' || *fine == '\t')) ++fine;
    if (fine == p || !fine || *fine != ',' || errno == ERANGE) return false;
    codice = static_cast<int>(v);
    p = fine + 1;
    return true;
}

// Direction terms from a file made a unit vector; false when they give no direction.
bool NormalizzaDirezione(double& coseno, double& menoSeno, double& costante)
{
    double l = std::hypot(coseno, menoSeno);
    if (!(l > 1e-12) || !std::isfinite(l)) return false;
    coseno /= l;
    menoSeno /= l;
    costante /= l;
    return true;
}

// The attribute lines of an entity that was not kept, taken off the file so that they are not
// read as records.
void ScartaAttributi(CLettoreTesto* file, int& contatore, bool conAttributi, int numero, bool prefissato)
{
    if (!conAttributi) return;
    CEnte scarto;
    scarto.LeggiAttributi(file, contatore, static_cast<unsigned>(numero), prefissato);
}

// A curve record's header: the values its nodes are built with.
struct IntestazioneCurva
{
    int numero = 0; // node lines less one
    int tipo = 1;
    bool chiusa = false;
    double tolleranza = 0.01;
    double tolleranzaAngolare = 0.01;
    int campioni = 5;
};

// The header of records 100, 110, 111 and 114; false when a required field is missing.
bool LeggiIntestazioneCurva(int codice, const Campi& c, IntestazioneCurva& h)
{
    if (const auto& motore = EntiComposti().tolleranzeCurve) motore(h.tolleranzaAngolare, h.campioni);
    switch (codice) {
    case 100:
        if (c.numero > 1) h.numero = c.Intero(1);
        if (c.numero > 2 && c.Intero(2) == 1) h.chiusa = true;
        return true;
    case 110:
        if (c.numero > 1) h.numero = c.Intero(1);
        if (c.numero > 2) h.tipo = c.Intero(2);
        if (c.numero > 3) h.tolleranza = c.Reale(3);
        if (c.virgole != 3 && c.numero > 4) h.campioni = c.Intero(4);
        // A closed kind here stands for an open curve of arcs.
        if (h.tipo & 4) h.tipo = 1;
        return true;
    default:
        if (c.numero < 5) return false;
        h.numero = c.Intero(4);
        if (c.numero > 5) h.tipo = c.Intero(5);
        if (c.numero > 6) h.tolleranza = c.Reale(6);
        if (c.numero > 7) h.tolleranzaAngolare = c.Reale(7);
        if (c.numero > 8) h.campioni = c.Intero(8);
        h.chiusa = (h.tipo & 4) != 0;
        if (codice == 114) {
            // The converter's curves are built as the import settings say.
            h.tipo = LeggiProfiloIntero("", "TipoCurva", 0);
            h.tolleranzaAngolare = LeggiNumeroC(LeggiProfiloStringa("Tolleranze", "AlfaMin", "0.001"));
            const double t = LeggiNumeroC(LeggiProfiloStringa("", "TolleranzaDWGDXF", "0.01"));
            if (t > 0) h.tolleranza = t;
            h.campioni = LeggiProfiloIntero("", "NumDivisioni", 5);
        }
        return true;
    }
}

// The curve through the points in their order (the constructor takes them from the last).
CCurva* NuovaCurva(const std::vector<CPuntoXYZ>& punti, const IntestazioneCurva& h, bool costruisci)
{
    std::vector<CPuntoXYZ> rovesciati(punti.rbegin(), punti.rend());
    return new CCurva(rovesciati.data(), static_cast<int>(rovesciati.size()), h.tipo & 3, h.chiusa, h.tolleranza,
                      h.tolleranzaAngolare, h.campioni, costruisci);
}

// The node lines and the closing line of a curve record; nullptr with errore set when a line is
// missing or malformed, nullptr without it when the curve has fewer than two nodes.
CCurva* LeggiCurva(CVantrelDoc& doc, CLettoreTesto* file, const IntestazioneCurva& h, int& contatore, bool& errore)
{
    errore = true;
    // The count bounds how many lines are taken from the file.
    if (!file || h.numero < 0 || h.numero >= MAX_NODI_FILE) return nullptr;
    struct NodoLetto
    {
        double x, y, coseno, seno, peso;
        int fissata;
    };
    std::vector<NodoLetto> letti;
    letti.reserve(static_cast<size_t>(h.numero) + 1);
    bool buoni = true;
    char riga[LUNGHEZZA_RIGA];
    for (int i = 0; i <= h.numero; ++i) {
        doc.AvanzaLettura(file);
        if (!file->LeggiRiga(riga, LUNGHEZZA_RIGA)) return nullptr;
        ++contatore;
        CString linea = riga;
        TogliFineRiga(linea);
        linea.Remove(' ');
        linea.Remove('\t');
        const char* p = linea;
        int codice = 0;
        if (!LeggiCodice(p, codice) || codice != 1) {
            buoni = false;
            continue;
        }
        Campi nodo{p};
        if (nodo.numero < 5) {
            buoni = false;
            continue;
        }
        letti.push_back({nodo.Reale(0), nodo.Reale(1), nodo.Reale(3), nodo.Reale(4),
                         nodo.virgole == 4 ? 100.0 : (nodo.numero > 5 ? nodo.Reale(5) : 100.0), nodo.Intero(2)});
    }
    if (!file->LeggiRiga(riga, LUNGHEZZA_RIGA)) return nullptr;
    ++contatore;
    if (!buoni) return nullptr;
    errore = false;
    int conta = static_cast<int>(letti.size());
    if (conta < 2) return nullptr;
    // The closing node of a closed curve repeats the first.
    if (h.chiusa) --conta;
    std::vector<CPuntoXYZ> punti;
    punti.reserve(static_cast<size_t>(conta));
    for (int i = 0; i < conta; ++i) punti.emplace_back(letti[static_cast<size_t>(i)].x, letti[static_cast<size_t>(i)].y, 0);
    CCurva* curva = NuovaCurva(punti, h, false);
    for (int i = 0; i < conta && i < curva->NumeroPoli(); ++i) {
        const NodoLetto& l = letti[static_cast<size_t>(i)];
        if (l.fissata == 1) curva->ImpostaPolo(i, NormalizzaAngolo(std::atan2(l.seno, l.coseno)), l.peso, false);
    }
    curva->Ricostruisci();
    return curva;
}

// A code-2 line of a DWG/DXF spline: the segment's plane ends and its colour, style, thickness, layer.
struct LatoSpline
{
    double x1, y1, x2, y2;
    int colore, stile, spessore, livello;
};

// Record 112: the segment lines up to the 113 line, as segments of their own when the import
// explodes curves, else one curve through their ends. Nothing is returned when the pieces went to
// the drawing one by one.
CEnte* LeggiSplineDWGDXF(CVantrelDoc& doc, CLettoreTesto* file, const char* riga, int& contatore, bool& errore,
                         bool aggiungi)
{
    const CampiRecord testa(riga, 2, "if");
    IntestazioneCurva h;
    h.chiusa = testa.numero > 0 && testa.Intero(0) == 1;
    if (testa.numero > 1) h.tolleranza = testa.Reale(1);
    std::vector<LatoSpline> lati;
    bool buoni = true;
    char linea[LUNGHEZZA_RIGA];
    while (file && file->LeggiRiga(linea, LUNGHEZZA_RIGA)) {
        ++contatore;
        doc.AvanzaLettura(file);
        CString testo = linea;
        NormalizzaRigaRecord(2, testo);
        const CampiRecord c(testo, 9, "iffffiiii");
        if (c.numero > 0 && c.Intero(0) == 113) break;
        // One bad line spoils the spline; the rest of it is still taken off the file.
        if (c.numero < 9 || c.Intero(0) != 2 || lati.size() >= static_cast<size_t>(MAX_NODI_CURVA)) {
            buoni = false;
            continue;
        }
        lati.push_back({c.Reale(1), c.Reale(2), c.Reale(3), c.Reale(4), c.Intero(5), c.Intero(6), c.Intero(7),
                        c.Intero(8)});
    }
    if (!buoni || lati.empty()) {
        errore = !buoni;
        return nullptr;
    }
    auto imposta = [](CEnte* e, const LatoSpline& l) {
        e->ImpostaColore(ColoreDaCodice(l.colore));
        e->ImpostaStile(StileMenoUno(l.stile));
        e->ImpostaSpessore(l.spessore);
    };
    if (LeggiProfiloIntero("", "EspCurveDWGDXF", 0) == 1) {
        for (const LatoSpline& l : lati) {
            if (!aggiungi) continue;
            CSegmento* s = new CSegmento(l.x1, l.y1, 0, l.x2, l.y2, 0);
            imposta(s, l);
            if (!doc.AggiungiEnteAlLivello(s, l.livello)) errore = true;
        }
        return nullptr;
    }
    h.tipo = LeggiProfiloIntero("", "TipoCurva", 0);
    if (h.tipo != 1 && h.tipo != 2) h.tipo = 0;
    h.tolleranzaAngolare = LeggiNumeroC(LeggiProfiloStringa("Tolleranze", "AlfaMin", "0.001"));
    const double t = LeggiNumeroC(LeggiProfiloStringa("", "TolleranzaDWGDXF", "0.01"));
    if (t > 0) h.tolleranza = t;
    h.campioni = LeggiProfiloIntero("", "NumDivisioni", 5);
    std::vector<CPuntoXYZ> punti;
    punti.reserve(lati.size() + 1);
    punti.emplace_back(lati.front().x1, lati.front().y1, 0);
    for (const LatoSpline& l : lati) punti.emplace_back(l.x2, l.y2, 0);
    // A closed polygon ends where it starts: the curve closes itself.
    if (h.chiusa && punti.size() > 2 && punti.back().x == punti.front().x && punti.back().y == punti.front().y)
        punti.pop_back();
    CCurva* curva = NuovaCurva(punti, h, true);
    const LatoSpline& ultimo = lati.back();
    imposta(curva, ultimo);
    if (!aggiungi) {
        curva->numeroLivello = ultimo.livello;
        return curva;
    }
    if (!doc.AggiungiEnteAlLivello(curva, ultimo.livello)) {
        errore = true;
        return nullptr;
    }
    return curva;
}
} // namespace

CEnte* CVantrelDoc::LeggiRecord(CLettoreTesto* file, int codice, const char* resto, int& contatore, bool& errore,
                                bool, bool aggiungi, bool prefissato, const char* rigaSeguente)
{
    errore = false;
    // Most lines differ from their normal form only by the line end, which ends the fields as the
    // end of the text would: they are read where they are, and copied only when the form differs
    // more or a reader takes the line as a CString.
    const char* campi = resto ? resto : "";
    CString copia;
    bool copiata = false;
    size_t lunghezza = 0;
    long numeroAttributi = 0;
    bool conAttributi = false;
    // The record line after an attribute block's line, read where it is like any other.
    char rigaRecord[LUNGHEZZA_RIGA];
    if (codice == 98) {
        numeroAttributi = std::atol(campi);
        if (rigaSeguente) {
            std::strncpy(rigaRecord, rigaSeguente, LUNGHEZZA_RIGA - 1);
            rigaRecord[LUNGHEZZA_RIGA - 1] = '\0';
        } else {
            const unsigned danni = file ? file->RigheDanneggiate() : 0;
            if (!file || !file->LeggiRiga(rigaRecord, LUNGHEZZA_RIGA)) {
                errore = true;
                return nullptr;
            }
            RigaRecordDopoNul(*file, danni, rigaRecord, LUNGHEZZA_RIGA);
        }
        ++contatore;
        const char* p = rigaRecord;
        int prefisso = 0;
        if ((prefissato && !LeggiCodice(p, prefisso)) || !LeggiCodice(p, codice)) {
            errore = true;
            return nullptr;
        }
        campi = p;
        // A count past the bound cannot be honoured: the record is refused.
        if (numeroAttributi < 0 || static_cast<unsigned long>(numeroAttributi) > MAX_ATTRIBUTI_FILE) {
            errore = true;
            return nullptr;
        }
        conAttributi = numeroAttributi > 0;
    }
    // A line of plain numbers is its own normal form: its fields are read in the same pass.
    const bool veloce = LetturaVeloce();
    Campi c;
    if (!veloce || !c.LeggiRigaNormale(campi, lunghezza)) {
        if (!RigaRecordNormale(codice, campi, lunghezza)) {
            copia = campi;
            copiata = true;
            NormalizzaRigaRecord(codice, copia);
            campi = copia;
        }
        c = Campi(campi);
    }
    CEnte* ente = nullptr;
    int livello = 0;
    // What each record sets after the entity has gone to its layer.
    bool impostaColore = false, impostaStile = false, impostaSpessore = false;
    COLORREF colore = 0;
    int stile = 0, spessore = 1, flagDopo = -1;
    int livelloAggiunta = 0;

    switch (codice) {
    case 1:
    case 10: {
        int richiesti = codice == 1 ? 4 : 6;
        if (c.numero < richiesti) break;
        double z = codice == 10 ? c.Reale(2) : 0;
        ente = new CPunto(c.Reale(0), c.Reale(1), z);
        impostaColore = true;
        // Record 1 holds a palette index, record 10 the colour itself.
        colore = codice == 1 ? ColoreDaCodice(c.Intero(2)) : static_cast<COLORREF>(c.Intero(4));
        livello = c.Intero(codice == 1 ? 3 : 5);
        if (codice == 10) flagDopo = c.Intero(3);
        break;
    }
    case 2: {
        bool corto = c.virgole == 7;
        if (c.numero < (corto ? 8 : 10)) break;
        double z1 = corto ? 0 : c.Reale(4), z2 = corto ? 0 : c.Reale(5);
        int k = corto ? 4 : 6;
        ente = new CSegmento(c.Reale(0), c.Reale(1), z1, c.Reale(2), c.Reale(3), z2);
        impostaColore = impostaSpessore = true;
        colore = ColoreDaCodice(c.Intero(k));
        int v = c.Intero(k + 1);
        if (v == CAMPO_STILE_AUSILIARIO && (std::fabs(z1) > 0.0002 || std::fabs(z2) > 0.0002))
            flagDopo = FLAG_AUSILIARIO;
        else if (v == CAMPO_STILE_NON_AUSILIARIO)
            impostaStile = true, stile = CAMPO_STILE_AUSILIARIO - 1;
        else
            impostaStile = true, stile = StileMenoUno(v);
        spessore = c.Intero(k + 2);
        livello = c.Intero(k + 3);
        break;
    }
    case 3: {
        if (c.numero < 9) break;
        if (std::fabs(c.Reale(3)) > LIMITE_ANGOLO_GRADI || std::fabs(c.Reale(4)) > LIMITE_ANGOLO_GRADI) break;
        ente = new CArco(c.Reale(0), c.Reale(1), 0, c.Reale(2), c.Reale(3) * RADIANTI_PER_GRADO,
                         c.Reale(4) * RADIANTI_PER_GRADO);
        int codiceColore = c.Intero(5);
        impostaColore = impostaStile = impostaSpessore = true;
        colore = ColoreDaCodice(codiceColore >= 1 && codiceColore <= 16 ? codiceColore : 16);
        stile = StileMenoUno(c.Intero(6));
        spessore = c.Intero(7);
        livello = c.Intero(8);
        if (livello == -2) ente->geometria.flag |= FLAG_GRUPPO;
        break;
    }
    case 5: {
        if (c.virgole != 10) return nullptr;
        if (c.numero < 11) break;
        if (std::fabs(c.Reale(3)) > LIMITE_ANGOLO_GRADI || std::fabs(c.Reale(4)) > LIMITE_ANGOLO_GRADI) break;
        ente = new CArco(c.Reale(0), c.Reale(1), c.Reale(5), c.Reale(6), c.Reale(2), c.Reale(3) * RADIANTI_PER_GRADO,
                         c.Reale(4) * RADIANTI_PER_GRADO);
        impostaColore = impostaSpessore = true;
        colore = static_cast<COLORREF>(c.Intero(7));
        int v = c.Intero(8);
        if (v == CAMPO_STILE_AUSILIARIO)
            flagDopo = FLAG_AUSILIARIO;
        else if (v == CAMPO_STILE_NON_AUSILIARIO)
            impostaStile = true, stile = CAMPO_STILE_AUSILIARIO;
        else
            impostaStile = true, stile = v;
        spessore = c.Intero(9);
        livello = c.Intero(10);
        break;
    }
    case 4: {
        if (c.numero < 7) break;
        ente = new CCerchio(c.Reale(0), c.Reale(1), 0, c.Reale(2));
        impostaColore = impostaStile = impostaSpessore = true;
        colore = ColoreDaCodice(c.Intero(3));
        stile = StileMenoUno(c.Intero(4));
        spessore = c.Intero(5);
        livello = c.Intero(6);
        break;
    }
    case 6: {
        if (c.numero < 7) break;
        double t1 = c.Reale(0), t2 = c.Reale(1), t3 = c.Reale(2);
        if (!NormalizzaDirezione(t2, t1, t3)) break;
        ente = new CRetta(t1, t2, t3);
        impostaColore = impostaStile = impostaSpessore = true;
        colore = static_cast<COLORREF>(c.Intero(3));
        stile = c.Intero(4);
        spessore = c.Intero(5);
        livello = c.Intero(6);
        break;
    }
    case 9: {
        if (c.numero < 9) break;
        double coseno = c.Reale(3), menoSeno = c.Reale(2), costante = c.Reale(4);
        if (!NormalizzaDirezione(coseno, menoSeno, costante)) break;
        ente = new CSemiRetta(c.Reale(0), c.Reale(1), 0, coseno, menoSeno, costante);
        impostaColore = impostaStile = impostaSpessore = true;
        colore = static_cast<COLORREF>(c.Intero(5));
        stile = c.Intero(6);
        spessore = c.Intero(7);
        livello = c.Intero(8);
        break;
    }
    case 14: {
        // The text line is taken before the fields are judged: a damaged record loses itself, not
        // the records after it.
        std::string testo;
        if (!LeggiRigaTestoRecord(file, LUNGHEZZA_RIGA - 1, testo)) break;
        ++contatore;
        if (c.numero < 11) {
            ScartaAttributi(file, contatore, conAttributi, numeroAttributi, prefissato);
            break;
        }
        // The text is cut at the record's length.
        const int n = c.Intero(10);
        if (n >= 0 && static_cast<size_t>(n) < testo.size()) testo.resize(static_cast<size_t>(n));
        double h = c.Reale(2);
        ente = new CTesto(c.Reale(0), c.Reale(1) - h / 10, testo.c_str(), "Arial", 400, 0, h * 4 / 3);
        impostaColore = true;
        colore = ColoreDaCodice(c.Intero(8));
        livello = c.Intero(9);
        livelloAggiunta = 13;
        break;
    }
    case 100:
    case 110:
    case 111:
    case 114: {
        IntestazioneCurva h;
        if (!LeggiIntestazioneCurva(codice, c, h)) break;
        bool sbagliato = false;
        CCurva* curva = LeggiCurva(*this, file, h, contatore, sbagliato);
        if (!curva) {
            if (sbagliato) break;
            // Too few nodes: skipped, but its attribute lines are still taken from the file.
            if (conAttributi) {
                CEnte scarto;
                scarto.LeggiAttributi(file, contatore, static_cast<unsigned>(numeroAttributi), prefissato);
            }
            return nullptr;
        }
        ente = curva;
        impostaColore = impostaStile = impostaSpessore = true;
        // A curve takes its attribute lines before it is added: a refused add leaves none unread.
        if (conAttributi) {
            if (curva->LeggiAttributi(file, contatore, static_cast<unsigned>(numeroAttributi), prefissato) !=
                numeroAttributi)
                errore = true;
            conAttributi = false;
        }
        if (codice == 100 || codice == 110) {
            colore = c.numero > 0 ? ColoreDaCodice(c.Intero(0)) : 0;
            stile = 0;
            livello = livelloAggiunta = 13;
            break;
        }
        colore = static_cast<COLORREF>(c.Intero(0));
        stile = c.Intero(1);
        spessore = c.Intero(2);
        livello = c.Intero(3);
        if (codice == 114 && LeggiProfiloIntero("", "EspCurveDWGDXF", 0) == 1) {
            // The pieces go to the layer one by one, with the layer's attributes; the curve goes.
            CArrayEnti pezzi;
            curva->EsplodiInEnti(pezzi);
            delete curva;
            for (INT_PTR i = 0; i < pezzi.GetSize(); ++i) {
                if (aggiungi) AggiungiEnteAlNumero(pezzi[i], livello, true);
                else delete pezzi[i];
            }
            return nullptr;
        }
        break;
    }
    case 112:
        if (!copiata) copia = CString(campi, static_cast<int>(lunghezza));
        return LeggiSplineDWGDXF(*this, file, copia, contatore, errore, aggiungi);
    case 113: return nullptr; // the end of a spline polygon met by itself
    default: {
        // Codes owned by other subsystems: their members and sections come through here too.
        LettoreRecord lettore = TrovaLettoreRecord(codice);
        if (!lettore) break;
        if (!copiata) copia = CString(campi, static_cast<int>(lunghezza));
        ContestoRecord contesto{*this, file, codice, copia, contatore, errore, aggiungi, prefissato,
                                static_cast<unsigned>(numeroAttributi)};
        CEnte* letto = lettore(contesto);
        return errore ? nullptr : letto;
    }
    }
    if (!ente) {
        errore = true;
        return nullptr;
    }

    // Every class made above keeps CEnte's setters: the quick way does them in place.
    if (aggiungi && veloce) {
        // AggiungiEnteAlNumero, with the layer's style, width and colour set as CLivello::Aggiungi
        // sets them.
        const int numero = livelloAggiunta ? livelloAggiunta : livello;
        CLivello* l = livelloCorrente && livelloCorrente->numero == numero ? livelloCorrente : TrovaLivello(numero);
        if (!l) delete ente;
        if (!l || !l->Aggiungi(ente, true)) {
            errore = true;
            ScartaAttributi(file, contatore, conAttributi, numeroAttributi, prefissato);
            return nullptr;
        }
        ImpostaStileLetto(ente, l->stile);
        ImpostaSpessoreLetto(ente, l->spessore);
        ImpostaColoreLetto(ente, l->colore);
        livelloCorrente = l;
        DopoAggiunta(ente, l);
    } else if (aggiungi) {
        if (!AggiungiEnteAlNumero(ente, livelloAggiunta ? livelloAggiunta : livello, true)) {
            errore = true;
            ScartaAttributi(file, contatore, conAttributi, numeroAttributi, prefissato);
            return nullptr;
        }
    } else {
        ente->numeroLivello = livello;
    }
    if (conAttributi) {
        int letti = ente->LeggiAttributi(file, contatore, static_cast<unsigned>(numeroAttributi), prefissato);
        if (letti != numeroAttributi) errore = true;
    }
    if (flagDopo >= 0) ente->geometria.flag = flagDopo;
    if (veloce) {
        if (impostaColore) ImpostaColoreLetto(ente, colore);
        if (impostaStile) ImpostaStileLetto(ente, stile);
        if (impostaSpessore) ImpostaSpessoreLetto(ente, spessore);
    } else {
        if (impostaColore) ente->ImpostaColore(colore);
        if (impostaStile) ente->ImpostaStile(stile);
        if (impostaSpessore) ente->ImpostaSpessore(spessore);
    }
    if (errore && !aggiungi) {
        delete ente;
        return nullptr;
    }
    return errore ? nullptr : ente;
}
