// The record dispatcher of the native file and the readers of the simple entity records.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/CVantrelDoc.h"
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
#include "platform/core/LettoreTesto.h"

namespace {
constexpr int LUNGHEZZA_RIGA = 512;
constexpr double RADIANTI_PER_GRADO = 0.017453292519943295;
constexpr double LIMITE_ANGOLO_GRADI = 31415.926535897932;

// The fields of a record line read in order, as sscanf would: reading stops at the first field
// that is not a number. Every entity record has far fewer fields than there is room for.
struct Campi
{
    int virgole = 0;

    explicit Campi(const char* riga) : virgole(ContaVirgole(riga)), numero(LeggiCampiRecord(riga, valori, MASSIMO)) {}
    size_t Numero() const { return static_cast<size_t>(numero); }
    double Reale(size_t i) const { return valori[i]; }
    int Intero(size_t i) const { return InteroCampo(valori[i]); }

private:
    static constexpr int MASSIMO = 32;
    double valori[MASSIMO];
    int numero = 0;
};

int StileMenoUno(int v)
{
    return v > 0 ? v - 1 : v;
}

// "%i," at the start of a line; false when missing.
bool LeggiCodice(const char*& p, int& codice)
{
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

// The node lines and the closing line of a curve record; nullptr with errore set when a line is
// missing or malformed, nullptr without it when the curve has fewer than two nodes.
CCurva* LeggiCurva(CLettoreTesto* file, const Campi& c, int& contatore, bool& errore)
{
    errore = true;
    if (!file || c.Numero() < 5) return nullptr;
    int n = c.Intero(4);
    // The count bounds how many lines are taken from the file.
    if (n < 0 || n >= MAX_NODI_FILE) return nullptr;
    int tipo = c.Numero() > 5 ? c.Intero(5) : 1;
    double tolleranza = c.Numero() > 6 ? c.Reale(6) : 0.01;
    double tolleranzaAngolare = c.Numero() > 7 ? c.Reale(7) : 0.01;
    int campioni = c.Numero() > 8 ? c.Intero(8) : 5;
    struct NodoLetto
    {
        double x, y, coseno, seno, peso;
        int fissata;
    };
    std::vector<NodoLetto> letti;
    letti.reserve(static_cast<size_t>(n) + 1);
    bool buoni = true;
    char riga[LUNGHEZZA_RIGA];
    for (int i = 0; i <= n; ++i) {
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
        if (nodo.Numero() < 5) {
            buoni = false;
            continue;
        }
        letti.push_back({nodo.Reale(0), nodo.Reale(1), nodo.Reale(3), nodo.Reale(4),
                         nodo.virgole == 4 ? 100.0 : (nodo.Numero() > 5 ? nodo.Reale(5) : 100.0), nodo.Intero(2)});
    }
    if (!file->LeggiRiga(riga, LUNGHEZZA_RIGA)) return nullptr;
    ++contatore;
    if (!buoni) return nullptr;
    errore = false;
    int conta = static_cast<int>(letti.size());
    if (conta < 2) return nullptr;
    bool chiusa = (tipo & 4) != 0;
    if (chiusa) --conta;
    // The constructor takes the points from the last: they go in reversed so nodes keep the file's order.
    std::vector<CPuntoXYZ> punti(static_cast<size_t>(conta));
    for (int i = 0; i < conta; ++i) {
        const NodoLetto& l = letti[static_cast<size_t>(i)];
        punti[static_cast<size_t>(conta - 1 - i)] = CPuntoXYZ(l.x, l.y, 0);
    }
    CCurva* curva = new CCurva(punti.data(), conta, tipo & 3, chiusa, tolleranza, tolleranzaAngolare, campioni, false);
    for (int i = 0; i < conta && i < curva->NumeroPoli(); ++i) {
        const NodoLetto& l = letti[static_cast<size_t>(i)];
        if (l.fissata == 1) curva->ImpostaPolo(i, NormalizzaAngolo(std::atan2(l.seno, l.coseno)), l.peso, false);
    }
    curva->Ricostruisci();
    return curva;
}
} // namespace

CEnte* CVantrelDoc::LeggiRecord(CLettoreTesto* file, int codice, const char* resto, int& contatore, bool& errore,
                                bool, bool aggiungi, bool prefissato)
{
    errore = false;
    CString copia = resto ? resto : "";
    long numeroAttributi = 0;
    bool conAttributi = false;
    if (codice == 98) {
        numeroAttributi = std::atol(copia);
        char riga[LUNGHEZZA_RIGA];
        if (!file || !file->LeggiRiga(riga, LUNGHEZZA_RIGA)) {
            errore = true;
            return nullptr;
        }
        ++contatore;
        const char* p = riga;
        int prefisso = 0;
        if ((prefissato && !LeggiCodice(p, prefisso)) || !LeggiCodice(p, codice)) {
            errore = true;
            return nullptr;
        }
        copia = p;
        // A count past the bound cannot be honoured: the record is refused.
        if (numeroAttributi < 0 || static_cast<unsigned long>(numeroAttributi) > MAX_ATTRIBUTI_FILE) {
            errore = true;
            return nullptr;
        }
        conAttributi = numeroAttributi > 0;
    }
    NormalizzaRigaRecord(codice, copia);

    Campi c(copia);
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
        size_t richiesti = codice == 1 ? 4 : 6;
        if (c.Numero() < richiesti) break;
        double z = codice == 10 ? c.Reale(2) : 0;
        ente = new CPunto(c.Reale(0), c.Reale(1), z);
        impostaColore = true;
        colore = ColoreDaCodice(c.Intero(codice == 1 ? 2 : 4));
        livello = c.Intero(codice == 1 ? 3 : 5);
        if (codice == 10) flagDopo = c.Intero(3);
        break;
    }
    case 2: {
        bool corto = c.virgole == 7;
        if (c.Numero() < (corto ? 8u : 10u)) break;
        double z1 = corto ? 0 : c.Reale(4), z2 = corto ? 0 : c.Reale(5);
        size_t k = corto ? 4 : 6;
        ente = new CSegmento(c.Reale(0), c.Reale(1), z1, c.Reale(2), c.Reale(3), z2);
        impostaColore = impostaSpessore = true;
        colore = ColoreDaCodice(c.Intero(k));
        int v = c.Intero(k + 1);
        if (v == 5 && (std::fabs(z1) > 0.0002 || std::fabs(z2) > 0.0002))
            flagDopo = FLAG_AUSILIARIO;
        else
            impostaStile = true, stile = StileMenoUno(v);
        spessore = c.Intero(k + 2);
        livello = c.Intero(k + 3);
        break;
    }
    case 3: {
        if (c.Numero() < 9) break;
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
        if (c.Numero() < 11) break;
        if (std::fabs(c.Reale(3)) > LIMITE_ANGOLO_GRADI || std::fabs(c.Reale(4)) > LIMITE_ANGOLO_GRADI) break;
        ente = new CArco(c.Reale(0), c.Reale(1), c.Reale(5), c.Reale(6), c.Reale(2), c.Reale(3) * RADIANTI_PER_GRADO,
                         c.Reale(4) * RADIANTI_PER_GRADO);
        impostaColore = impostaSpessore = true;
        colore = static_cast<COLORREF>(c.Intero(7));
        int v = c.Intero(8);
        if (v == 5)
            flagDopo = FLAG_AUSILIARIO;
        else
            impostaStile = true, stile = v;
        spessore = c.Intero(9);
        livello = c.Intero(10);
        break;
    }
    case 4: {
        if (c.Numero() < 7) break;
        ente = new CCerchio(c.Reale(0), c.Reale(1), 0, c.Reale(2));
        impostaColore = impostaStile = impostaSpessore = true;
        colore = ColoreDaCodice(c.Intero(3));
        stile = StileMenoUno(c.Intero(4));
        spessore = c.Intero(5);
        livello = c.Intero(6);
        break;
    }
    case 6: {
        if (c.Numero() < 7) break;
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
        if (c.Numero() < 9) break;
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
        if (c.Numero() < 11) break;
        char riga[LUNGHEZZA_RIGA];
        if (!file || !file->LeggiRiga(riga, LUNGHEZZA_RIGA)) break;
        ++contatore;
        CString testo = riga;
        TogliFineRiga(testo);
        int n = c.Intero(10);
        if (n >= 0 && n < testo.GetLength()) testo = testo.Left(n);
        double h = c.Reale(2);
        ente = new CTesto(c.Reale(0), c.Reale(1) - h / 10, testo, "Arial", 400, 0, h * 4 / 3);
        impostaColore = true;
        colore = ColoreDaCodice(c.Intero(8));
        livello = c.Intero(9);
        livelloAggiunta = 13;
        break;
    }
    case 111: {
        bool sbagliato = false;
        CCurva* curva = LeggiCurva(file, c, contatore, sbagliato);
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
        colore = static_cast<COLORREF>(c.Intero(0));
        stile = c.Intero(1);
        spessore = c.Intero(2);
        livello = c.Intero(3);
        break;
    }
    case 113: return nullptr; // the end of a spline polygon met by itself
    default: {
        // Codes owned by other subsystems: their members and sections come through here too.
        LettoreRecord lettore = TrovaLettoreRecord(codice);
        if (!lettore) break;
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

    if (aggiungi) {
        if (!AggiungiEnteAlNumero(ente, livelloAggiunta ? livelloAggiunta : livello, true)) {
            errore = true;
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
    if (impostaColore) ente->ImpostaColore(colore);
    if (impostaStile) ente->ImpostaStile(stile);
    if (impostaSpessore) ente->ImpostaSpessore(spessore);
    if (errore && !aggiungi) {
        delete ente;
        return nullptr;
    }
    return errore ? nullptr : ente;
}
