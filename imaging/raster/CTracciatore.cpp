// The contour tracer: chains of the working bitmap joined, linked and written as point lists.
#include "imaging/raster/CTracciatore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <unordered_map>

#include "imaging/raster/CZevBitmap.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/gdi/CDC.h"

namespace {

const char* const DidascaliaIntervalli = "SetScala_SLTrace";

double DistanzaTracciatore(POINT a, POINT b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

int DistanzaTroncata(POINT a, POINT b)
{
    return static_cast<int>(DistanzaTracciatore(a, b));
}

bool ViciniEntro(POINT a, POINT b, int d)
{
    return std::abs(a.x - b.x) <= d && std::abs(a.y - b.y) <= d;
}

void ErroreTracciatore(const CString& testo, const char* didascalia)
{
    MessageBox(nullptr, testo, didascalia, MB_OK | MB_ICONERROR);
}

bool Contiene(const std::vector<int>& v, int c)
{
    return std::find(v.begin(), v.end(), c) != v.end();
}

const COLORREF ColoriCatene[13] = {RGB(255, 128, 0),   RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 255, 255),
                                   RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),   RGB(255, 255, 128),
                                   RGB(255, 128, 255), RGB(0, 128, 128),   RGB(255, 128, 128), RGB(128, 255, 128),
                                   RGB(128, 128, 128)};

// The messages of an output path that cannot be opened or written.
void ErroreUscita(const CString& uscita, const CString& didascalia, bool scrittura)
{
    CString testo;
    const bool cattivo = uscita.IsEmpty() || uscita.GetLength() > 255;
    if (scrittura) {
        if (cattivo) testo = "ERROR: cannot write output file";
        else testo.Format("ERROR: writing\n%s", uscita.GetString());
    } else {
        if (cattivo) testo = "ERROR: bad output file name";
        else testo.Format("ERROR: cannot open\n%s\nfor writing.", uscita.GetString());
    }
    ErroreTracciatore(testo, didascalia);
}

// Twice the signed area of a closed point list.
double AreaDoppia(const std::vector<POINT>& p)
{
    double somma = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const POINT& a = p[i];
        const POINT& b = p[(i + 1) % p.size()];
        somma += double(a.x) * b.y - double(b.x) * a.y;
    }
    return somma;
}

// One profile ready to be written.
struct ProfiloTraccia
{
    int classe = 0, stato = 0;
    std::vector<POINT> punti;
};

// Of two profiles of one group the mark is the closed one enclosing more, else the longer.
bool Preferito(const ProfiloTraccia& a, const ProfiloTraccia& b)
{
    if ((a.stato == -1) != (b.stato == -1)) return a.stato == -1;
    if (a.stato == -1) return std::fabs(AreaDoppia(a.punti)) > std::fabs(AreaDoppia(b.punti));
    return a.punti.size() > b.punti.size();
}

// The lines that leave the picture cross the band's inner edge (the ring of pixels c from the
// border) in short runs: each pair of crossings, taken round the ring the way that draws less, is
// joined along it.
void UnisciLungoIlBordo(CZevBitmap& b, int c)
{
    const int w = b.Larghezza(), h = b.Altezza();
    std::vector<POINT> giro;
    for (int x = c; x < w - c; ++x) giro.push_back({x, c});
    for (int y = c + 1; y < h - c; ++y) giro.push_back({w - 1 - c, y});
    for (int x = w - 2 - c; x >= c; --x) giro.push_back({x, h - 1 - c});
    for (int y = h - 2 - c; y > c; --y) giro.push_back({c, y});
    const int n = static_cast<int>(giro.size());
    auto acceso = [&](int i) {
        const POINT& p = giro[static_cast<std::size_t>(((i % n) + n) % n)];
        return b.ValorePixel(p.x, p.y) != 0;
    };
    int inizio = 0;
    while (inizio < n && acceso(inizio)) ++inizio;
    if (inizio == n) return;
    // The crossings: runs of at most three pixels, by their middle.
    constexpr int corsaMassima = 3;
    std::vector<int> incroci;
    for (int i = inizio + 1; i <= inizio + n;) {
        if (!acceso(i)) {
            ++i;
            continue;
        }
        int fine = i;
        while (fine + 1 <= inizio + n && acceso(fine + 1)) ++fine;
        if (fine - i + 1 <= corsaMassima) incroci.push_back((i + fine) / 2);
        i = fine + 1;
    }
    const int m = static_cast<int>(incroci.size());
    if (m < 2 || m % 2 != 0) return;
    auto tratto = [&](int k) {
        const int da = incroci[static_cast<std::size_t>(k % m)];
        int a = incroci[static_cast<std::size_t>((k + 1) % m)];
        if (a < da) a += n;
        return std::pair<int, int>(da, a);
    };
    long lunghezza[2] = {0, 0};
    for (int scarto = 0; scarto < 2; ++scarto)
        for (int k = scarto; k < m; k += 2) lunghezza[scarto] += tratto(k).second - tratto(k).first;
    const int scelto = lunghezza[1] < lunghezza[0] ? 1 : 0;
    for (int k = scelto; k < m; k += 2) {
        const auto [da, a] = tratto(k);
        for (int i = da; i <= a; ++i) {
            const POINT& p = giro[static_cast<std::size_t>(i % n)];
            b.ImpostaPixel(p.x, p.y, 255);
        }
    }
}

// Every set pixel of the border band c pixels wide goes onto the band's inner edge, at its place,
// and the lines cut by the border are joined along it; true when either happened.
bool PortaDentroLaCornice(CZevBitmap& b, int c)
{
    const int w = b.Larghezza(), h = b.Altezza();
    if (w <= 2 * c + 2 || h <= 2 * c + 2) return false;
    bool spostati = false;
    for (int y = 0; y < h; ++y) {
        const bool rigaNellaCornice = y < c || y >= h - c;
        for (int x = 0; x < w; ++x) {
            if (!rigaNellaCornice && x == c) x = w - c;
            if (x >= w) break;
            const BYTE v = b.ValorePixel(x, y);
            if (!v) continue;
            b.ImpostaPixel(std::clamp(x, c, w - 1 - c), std::clamp(y, c, h - 1 - c), v);
            spostati = true;
        }
    }
    if (spostati) UnisciLungoIlBordo(b, c);
    return spostati;
}

// A sign drawn wider than a pixel is brought to its middle line where it is wide (near where its
// pixels fill a 2 x 2 square), so that its chains are one line and not a tangle of both its edges;
// the lines already one pixel wide keep every pixel, corners included.
bool AssottigliaTrattiLarghi(CZevBitmap& b)
{
    const int w = b.Larghezza(), h = b.Altezza();
    auto acceso = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && b.ValorePixel(x, y) != 0; };
    // Wide: within a pixel of a filled 2 x 2 square (so that a stroke's rim goes with it).
    auto largo = [&](int x, int y) {
        for (int dx = -2; dx <= 1; ++dx)
            for (int dy = -2; dy <= 1; ++dy)
                if (acceso(x + dx, y + dy) && acceso(x + dx + 1, y + dy) && acceso(x + dx, y + dy + 1) &&
                    acceso(x + dx + 1, y + dy + 1))
                    return true;
        return false;
    };
    CZevBitmap sottile;
    if (!b.AssottigliaIn(sottile)) return false;
    std::vector<POINT> tolti;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (acceso(x, y) && !sottile.ValorePixel(x, y) && largo(x, y)) tolti.push_back({x, y});
    for (const POINT& p : tolti) b.ImpostaPixel(p.x, p.y, 0);
    return true;
}

} // namespace

std::vector<int> CTracciatore::GruppiDiCatene() const
{
    const int n = static_cast<int>(m_catene.size());
    std::vector<int> padre(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) padre[static_cast<std::size_t>(i)] = i;
    auto radice = [&](int a) {
        while (padre[static_cast<std::size_t>(a)] != a) a = padre[static_cast<std::size_t>(a)] = padre[static_cast<std::size_t>(padre[static_cast<std::size_t>(a)])];
        return a;
    };
    auto unisci = [&](int a, int b) {
        a = radice(a);
        b = radice(b);
        // The first chain of a group stays its root, so that groups are written in chain order.
        if (a != b) padre[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    auto chiave = [](long x, long y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y); };
    std::unordered_map<long long, int> proprietario;
    for (int c = 0; c < n; ++c) {
        const CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        for (int d : k.legamiPrimo) unisci(c, d);
        for (int d : k.legamiUltimo) unisci(c, d);
        for (int i = k.posPrimo; i >= k.posUltimo; --i) {
            const POINT p = Punto(i);
            proprietario.emplace(chiave(p.x, p.y), c);
        }
    }
    // A line drawn more than one pixel wide gives chains side by side: one sign all the same.
    for (int c = 0; c < n; ++c) {
        const CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        for (int i = k.posPrimo; i >= k.posUltimo; --i) {
            const POINT p = Punto(i);
            for (long dx = -1; dx <= 1; ++dx)
                for (long dy = -1; dy <= 1; ++dy) {
                    const auto trovato = proprietario.find(chiave(p.x + dx, p.y + dy));
                    if (trovato != proprietario.end() && trovato->second != c) unisci(c, trovato->second);
                }
        }
    }
    for (int c = 0; c < n; ++c) padre[static_cast<std::size_t>(c)] = radice(c);
    return padre;
}

POINT CTracciatore::Punto(int posizione) const
{
    int x = 0, y = 0;
    m_bitmap->CoordinateDaIndice(m_indici[static_cast<std::size_t>(posizione)], x, y);
    return POINT{x, y};
}

bool CTracciatore::Inizio(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza,
                          const CString& didascalia, bool semplice)
{
    m_catene.clear();
    m_indici.clear();
    m_bitmap = &bitmap;
    // The path is tried once, and the old file goes.
    {
        std::FILE* prova = uscita.IsEmpty() || uscita.GetLength() > 255 ? nullptr : std::fopen(uscita, "wb");
        if (!prova) {
            ErroreUscita(uscita, didascalia, false);
            return false;
        }
        std::fclose(prova);
        std::remove(uscita);
    }
    CString testo;
    if (massimoPunti < 100 || massimoPunti > 10000000) {
        testo.Format("ERROR: max points (%i) is out of range (100 \xF7 10,000,000)", massimoPunti);
        ErroreTracciatore(testo, DidascaliaIntervalli);
        return false;
    }
    if (tolleranza < 0 || tolleranza > 100) {
        testo.Format("ERROR: link tollerance (%i) is out of range (0 \xF7 100)", tolleranza);
        ErroreTracciatore(testo, DidascaliaIntervalli);
        return false;
    }
    m_tolleranza = tolleranza;
    ChiusoSulBordo = semplice && ChiudiSulBordo && PortaDentroLaCornice(bitmap, 2);
    if (!bitmap.RiempiCornice(2, 2, 2, 2, 0)) return false;
    if (semplice) {
        if (Anteprima) bitmap.Disegna(Anteprima, 0, 0, LarghezzaAnteprima, AltezzaAnteprima);
        if (!bitmap.PotaEstremi(500) || !bitmap.TogliPuntiDoppi() || !bitmap.TogliPuntiMediani() || !bitmap.TogliSpigoli())
            return false;
        if (Anteprima) bitmap.Disegna(Anteprima, 0, 0, LarghezzaAnteprima, AltezzaAnteprima);
    } else if (!AssottigliaTrattiLarghi(bitmap) || !bitmap.TogliPuntiMediani()) {
        return false;
    }
    try {
        m_indici.assign(static_cast<std::size_t>(massimoPunti), 0);
    } catch (const std::bad_alloc&) {
        testo.Format("ERROR: out of memory (problably %i points are too much)", massimoPunti);
        ErroreTracciatore(testo, didascalia);
        return false;
    }
    m_contatore = massimoPunti;
    const bool estratte = semplice ? bitmap.EstraiCatene(m_indici.data(), m_contatore)
                                   : bitmap.EstraiCateneDaEstremi(m_indici.data(), m_contatore) &&
                                         bitmap.EstraiCatene(m_indici.data(), m_contatore);
    if (!estratte) {
        testo.Format("ERROR: too many points (more than %i)", massimoPunti);
        ErroreTracciatore(testo, didascalia);
        m_indici.clear();
        return false;
    }
    // Runs between separators; an empty run (two separators) is no chain.
    int numero = 0;
    {
        bool inCatena = false;
        for (int i = massimoPunti - 1; i >= m_contatore; --i) {
            const bool separatore = m_indici[static_cast<std::size_t>(i)] == 0;
            if (!separatore && !inCatena) ++numero;
            inCatena = !separatore;
        }
    }
    if (numero > 1000) {
        testo.Format("ERROR: probably image too dirty (%i profiles founded)\nContinue anyway?", numero);
        if (MessageBox(nullptr, testo, didascalia, MB_YESNO | MB_ICONQUESTION) == IDNO) {
            m_indici.clear();
            return false;
        }
    }
    try {
        m_catene.reserve(static_cast<std::size_t>(numero));
    } catch (const std::bad_alloc&) {
        ErroreTracciatore("ERROR: out of memory (too many profiles)", didascalia);
        m_indici.clear();
        return false;
    }
    CatenaTraccia* corrente = nullptr;
    auto chiudi = [&]() {
        if (corrente && !semplice) corrente->medio = Punto((corrente->posPrimo + corrente->posUltimo) / 2);
        corrente = nullptr;
    };
    for (int i = massimoPunti - 1; i >= m_contatore; --i) {
        if (m_indici[static_cast<std::size_t>(i)] == 0) {
            chiudi();
            continue;
        }
        const POINT p = Punto(i);
        if (!corrente) {
            m_catene.emplace_back();
            corrente = &m_catene.back();
            corrente->conta = 1;
            corrente->primo = corrente->ultimo = p;
            corrente->posPrimo = corrente->posUltimo = i;
        } else {
            ++corrente->conta;
            corrente->ultimo = p;
            corrente->posUltimo = i;
        }
    }
    chiudi();
    if (!semplice && Anteprima) DisegnaCatene();
    if (Anteprima) bitmap.Disegna(Anteprima, 0, 0, LarghezzaAnteprima, AltezzaAnteprima);
    if (static_cast<int>(m_catene.size()) != numero) {
        ErroreTracciatore("ERROR: interal error (iProfile <> nProfiles)", didascalia);
        return false;
    }
    return true;
}

void CTracciatore::DisegnaCatene()
{
    for (std::size_t c = 0; c < m_catene.size(); ++c)
        for (int i = m_catene[c].posPrimo; i >= m_catene[c].posUltimo; --i) {
            const POINT p = Punto(i);
            Anteprima->SetPixel(p.x, AltezzaAnteprima - p.y, ColoriCatene[c % 13]);
        }
}

void CTracciatore::InvertiCatena(int c)
{
    CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
    std::swap(k.primo, k.ultimo);
    std::reverse(m_indici.begin() + k.posUltimo, m_indici.begin() + k.posPrimo + 1);
}

void CTracciatore::UnisciCatene(int a, int b)
{
    CatenaTraccia& ka = m_catene[static_cast<std::size_t>(a)];
    const CatenaTraccia kb = m_catene[static_cast<std::size_t>(b)];
    const int lunA = ka.posPrimo - ka.posUltimo + 1, lunB = kb.posPrimo - kb.posUltimo + 1;
    auto sposta = [&](int basso, int alto, int delta) {
        for (std::size_t c = 0; c < m_catene.size(); ++c) {
            if (static_cast<int>(c) == a || static_cast<int>(c) == b) continue;
            CatenaTraccia& k = m_catene[c];
            if (k.posUltimo >= basso && k.posPrimo <= alto) {
                k.posPrimo += delta;
                k.posUltimo += delta;
            }
        }
    };
    const auto inizio = m_indici.begin();
    if (kb.posPrimo < ka.posUltimo) {
        // b below a: the stretch between moves under b.
        std::rotate(inizio + kb.posUltimo, inizio + kb.posPrimo + 1, inizio + ka.posUltimo);
        sposta(kb.posPrimo + 1, ka.posUltimo - 1, -lunB);
        ka.posUltimo -= lunB;
    } else {
        // b above a: a moves to the top of the stretch, b right under it.
        std::rotate(inizio + ka.posUltimo, inizio + ka.posPrimo + 1, inizio + kb.posPrimo + 1);
        sposta(ka.posPrimo + 1, kb.posPrimo, -lunA);
        ka.posPrimo = kb.posPrimo;
        ka.posUltimo = kb.posPrimo - lunA - lunB + 1;
    }
    ka.conta += kb.conta;
    ka.ultimo = kb.ultimo;
    m_catene.erase(m_catene.begin() + b);
}

bool CTracciatore::Scrivi(const CString& uscita, const CString& didascalia, bool semplice)
{
    CScrittoreTesto file;
    if (!file.Apri(uscita)) {
        ErroreUscita(uscita, didascalia, false);
        return false;
    }
    bool riuscito = true;
    auto punti = [&](const std::vector<POINT>& p) {
        for (const POINT& q : p) riuscito = file.Scrivi("%i,%i\n", int(q.x), int(q.y)) && riuscito;
    };
    if (semplice) {
        for (std::size_t c = 0; c < m_catene.size(); ++c) {
            const CatenaTraccia& k = m_catene[c];
            if (m_tolleranza > 0 && DistanzaTroncata(k.primo, k.ultimo) > m_tolleranza) continue;
            std::vector<POINT> p;
            AggiungiPunti(static_cast<int>(c), false, p);
            riuscito = file.Scrivi("%i,0,1\n", k.conta) && riuscito;
            punti(p);
        }
    } else {
        const int n = static_cast<int>(m_catene.size());
        const std::vector<int> gruppi = GruppiDiCatene();
        std::vector<ProfiloTraccia> scelti(static_cast<std::size_t>(n));
        std::vector<bool> presente(static_cast<std::size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            CatenaTraccia& ki = m_catene[static_cast<std::size_t>(i)];
            if (ki.stato != 0) continue;
            int classe = 6, stato = 0;
            if (ki.conta <= LunghezzaMinimaRamo && ki.legamiPrimo.empty() && ki.legamiUltimo.empty()) classe = 5;
            if (classe == 6) {
                ImpostaStato(i, 0);
                const int liberi = ContaEstremiLiberi(i, LunghezzaMinimaRamo);
                if (liberi == 0) {
                    classe = 5;
                    stato = -3;
                } else if (liberi == 2) {
                    classe = 2;
                } else if (liberi <= 4) {
                    classe = 3;
                } else {
                    classe = 4;
                }
            }
            ImpostaStato(i, 0);
            double area = 0;
            std::vector<int> anello;
            const bool trovato = AnelloMassimo(i, area, anello);
            ImpostaStato(i, 0);
            if (trovato) {
                int somma = 0;
                for (int c : anello) somma += m_catene[static_cast<std::size_t>(c)].conta;
                if (somma > SommaPunti(i) / 4) {
                    stato = -1;
                    classe = 5;
                }
                ImpostaStato(i, 0);
            }
            int lunghezza = 0;
            std::vector<int> sequenza;
            if (stato == -1) {
                sequenza = anello;
            } else {
                lunghezza = PercorsoPiuLungo(i, sequenza);
                ImpostaStato(i, 0);
                if (lunghezza < LunghezzaMinimaSegno) classe = 5;
                else stato = -2;
                // A chain closed on itself alone is a cycle of its own points.
                if (sequenza.empty() && TipoCollegamento(i, i) == 3) {
                    bool sola = true;
                    for (int c : ki.legamiPrimo) sola = sola && c == i;
                    for (int c : ki.legamiUltimo) sola = sola && c == i;
                    if (sola) {
                        sequenza.push_back(i);
                        stato = -1;
                        lunghezza = 0;
                    }
                }
            }
            std::vector<POINT> p;
            for (std::size_t s = 0; s < sequenza.size(); ++s) {
                const CatenaTraccia& k = m_catene[static_cast<std::size_t>(sequenza[s])];
                bool invertita = false;
                if (s == 0) {
                    if (stato == -1 && sequenza.size() > 1) {
                        const CatenaTraccia& kn = m_catene[static_cast<std::size_t>(sequenza[1])];
                        invertita = DistanzaTracciatore(k.ultimo, kn.primo) > 2.0 && DistanzaTracciatore(k.ultimo, kn.ultimo) > 2.0;
                    } else if (stato != -1) {
                        invertita = k.legamiUltimo.empty();
                    }
                } else {
                    invertita = DistanzaTracciatore(k.ultimo, p.back()) < DistanzaTracciatore(k.primo, p.back());
                }
                AggiungiPunti(sequenza[s], invertita, p);
            }
            if (!p.empty()) {
                const double g = DistanzaTracciatore(p.front(), p.back());
                if (RapportoChiusura * lunghezza / 100.0 > g) {
                    p.push_back(p.front());
                    stato = -1;
                    lunghezza += static_cast<int>(g);
                }
            }
            // One profile per group: the best of its linked parts.
            ProfiloTraccia profilo{classe, stato, std::move(p)};
            const std::size_t g = static_cast<std::size_t>(gruppi[static_cast<std::size_t>(i)]);
            if (!presente[g] || Preferito(profilo, scelti[g])) scelti[g] = std::move(profilo);
            presente[g] = true;
            ImpostaStato(i, 1);
        }
        for (std::size_t g = 0; g < scelti.size(); ++g) {
            if (!presente[g]) continue;
            const ProfiloTraccia& q = scelti[g];
            riuscito = file.Scrivi("0,%i,%i,%i,0\n", q.classe, q.stato, static_cast<int>(q.punti.size())) && riuscito;
            punti(q.punti);
        }
    }
    if (!riuscito || !file.Chiudi()) {
        ErroreUscita(uscita, didascalia, true);
        return false;
    }
    return true;
}

void CTracciatore::AggiungiPunti(int c, bool invertita, std::vector<POINT>& punti) const
{
    const CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
    if (invertita)
        for (int i = k.posUltimo; i <= k.posPrimo; ++i) punti.push_back(Punto(i));
    else
        for (int i = k.posPrimo; i >= k.posUltimo; --i) punti.push_back(Punto(i));
}

bool CTracciatore::Traccia(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza,
                           const CString& didascalia)
{
    if (!Inizio(bitmap, uscita, massimoPunti, tolleranza, didascalia, true)) return false;
    const int t = m_tolleranza;
    if (t > 0) {
        for (int i = 0; i < static_cast<int>(m_catene.size()) - 1; ++i) {
            if (DistanzaTroncata(m_catene[static_cast<std::size_t>(i)].primo, m_catene[static_cast<std::size_t>(i)].ultimo) <= t)
                continue;
            for (int j = i + 1; j < static_cast<int>(m_catene.size());) {
                const CatenaTraccia& ki = m_catene[static_cast<std::size_t>(i)];
                const CatenaTraccia& kj = m_catene[static_cast<std::size_t>(j)];
                if (DistanzaTroncata(kj.primo, kj.ultimo) <= t) {
                    ++j;
                    continue;
                }
                const int d[4] = {DistanzaTroncata(ki.primo, kj.primo), DistanzaTroncata(ki.primo, kj.ultimo),
                                  DistanzaTroncata(ki.ultimo, kj.primo), DistanzaTroncata(ki.ultimo, kj.ultimo)};
                int scelta = -1;
                for (int k = 0; k < 4; ++k)
                    if (d[k] <= t && (scelta < 0 || d[k] <= d[scelta])) scelta = k;
                if (scelta < 0) {
                    ++j;
                    continue;
                }
                if (scelta == 0 || scelta == 1) InvertiCatena(i);
                if (scelta == 1 || scelta == 3) InvertiCatena(j);
                UnisciCatene(i, j);
            }
        }
    }
    return Scrivi(uscita, didascalia, true);
}

bool CTracciatore::TracciaFile(const CString& bmp, const CString& uscita, int massimoPunti, int tolleranza,
                               const CString& didascalia)
{
    CZevBitmap bitmap;
    if (!bitmap.Carica(bmp, true)) return false;
    return Traccia(bitmap, uscita, massimoPunti, tolleranza, didascalia);
}

bool CTracciatore::TracciaProfiliFile(const CString& bmp, const CString& uscita, int massimoPunti, int tolleranza,
                                      const CString& didascalia)
{
    CZevBitmap bitmap;
    if (!bitmap.Carica(bmp, true)) return false;
    return TracciaProfili(bitmap, uscita, massimoPunti, tolleranza, didascalia);
}

void CTracciatore::Collega(int a, bool primoA, int b, bool primoB)
{
    CatenaTraccia& ka = m_catene[static_cast<std::size_t>(a)];
    CatenaTraccia& kb = m_catene[static_cast<std::size_t>(b)];
    (primoA ? ka.legamiPrimo : ka.legamiUltimo).push_back(b);
    (primoB ? kb.legamiPrimo : kb.legamiUltimo).push_back(a);
}

void CTracciatore::CollegaEstremi(int a, int b)
{
    const CatenaTraccia& ka = m_catene[static_cast<std::size_t>(a)];
    const CatenaTraccia& kb = m_catene[static_cast<std::size_t>(b)];
    const bool ff = ViciniEntro(ka.primo, kb.primo, 4), uu = ViciniEntro(ka.ultimo, kb.ultimo, 4);
    const bool fu = ViciniEntro(ka.primo, kb.ultimo, 4), uf = ViciniEntro(ka.ultimo, kb.primo, 4);
    if (ff) Collega(a, true, b, true);
    if (uu) Collega(a, false, b, false);
    if (fu) Collega(a, true, b, false);
    if (uf) Collega(a, false, b, true);
}

int CTracciatore::TipoCollegamento(int a, int b) const
{
    const CatenaTraccia& ka = m_catene[static_cast<std::size_t>(a)];
    return (Contiene(ka.legamiPrimo, b) ? 1 : 0) + (Contiene(ka.legamiUltimo, b) ? 2 : 0);
}

template <typename F> void CTracciatore::Visita(int a, F&& funzione) const
{
    std::vector<char> visto(m_catene.size(), 0);
    std::vector<int> pila{a};
    visto[static_cast<std::size_t>(a)] = 1;
    while (!pila.empty()) {
        const int c = pila.back();
        pila.pop_back();
        funzione(c);
        const CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        // Pushed in reverse so that first-end links are walked before last-end links.
        for (auto it = k.legamiUltimo.rbegin(); it != k.legamiUltimo.rend(); ++it)
            if (!visto[static_cast<std::size_t>(*it)]) {
                visto[static_cast<std::size_t>(*it)] = 1;
                pila.push_back(*it);
            }
        for (auto it = k.legamiPrimo.rbegin(); it != k.legamiPrimo.rend(); ++it)
            if (!visto[static_cast<std::size_t>(*it)]) {
                visto[static_cast<std::size_t>(*it)] = 1;
                pila.push_back(*it);
            }
    }
}

void CTracciatore::ImpostaStato(int a, int valore)
{
    Visita(a, [&](int c) { m_catene[static_cast<std::size_t>(c)].stato = valore; });
}

bool CTracciatore::NonCollegati(int a, int b)
{
    bool raggiunto = false;
    Visita(a, [&](int c) {
        m_catene[static_cast<std::size_t>(c)].stato |= 1;
        raggiunto = raggiunto || c == b;
    });
    return !raggiunto;
}

int CTracciatore::SommaPunti(int a)
{
    int somma = 0;
    Visita(a, [&](int c) {
        m_catene[static_cast<std::size_t>(c)].stato |= 1;
        somma += m_catene[static_cast<std::size_t>(c)].conta;
    });
    return somma;
}

int CTracciatore::ContaEstremiLiberi(int a, int minimo)
{
    int liberi = 0;
    auto libero = [&](const std::vector<int>& legami) {
        if (legami.empty()) return true;
        for (int d : legami) {
            const CatenaTraccia& kd = m_catene[static_cast<std::size_t>(d)];
            if (kd.conta > minimo || (!kd.legamiPrimo.empty() && !kd.legamiUltimo.empty())) return false;
        }
        return true;
    };
    Visita(a, [&](int c) {
        CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        k.stato |= 1;
        if (k.conta <= minimo) return;
        liberi += (libero(k.legamiPrimo) ? 1 : 0) + (libero(k.legamiUltimo) ? 1 : 0);
    });
    return liberi;
}

int CTracciatore::PercorsoPiuLungo(int a, std::vector<int>& sequenza)
{
    std::vector<int> componente;
    Visita(a, [&](int c) {
        m_catene[static_cast<std::size_t>(c)].stato |= 1;
        componente.push_back(c);
    });
    m_lunghezzaMigliore = 0;
    m_passi = 0;
    m_migliore.clear();
    m_sequenza.clear();
    for (int c : componente) {
        const CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        if (k.legamiPrimo.empty()) CercaPercorso(c, true, k.conta, 0);
        if (k.legamiUltimo.empty()) CercaPercorso(c, false, k.conta, 0);
    }
    sequenza = m_migliore;
    return m_lunghezzaMigliore;
}

void CTracciatore::CercaPercorso(int c, bool entrataPrimo, int lunghezza, int profondita)
{
    CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
    if (k.stato & 2 || ++m_passi > PassiRicerca) return;
    k.stato |= 2;
    m_sequenza.resize(static_cast<std::size_t>(profondita) + 1);
    m_sequenza[static_cast<std::size_t>(profondita)] = c;
    if (lunghezza > m_lunghezzaMigliore) {
        m_lunghezzaMigliore = lunghezza;
        m_migliore = m_sequenza;
    }
    const std::vector<int> uscita = entrataPrimo ? k.legamiUltimo : k.legamiPrimo;
    for (int d : uscita) {
        const CatenaTraccia& kd = m_catene[static_cast<std::size_t>(d)];
        const int conta = kd.conta;
        if (Contiene(kd.legamiPrimo, c)) CercaPercorso(d, true, lunghezza + conta, profondita + 1);
        if (Contiene(m_catene[static_cast<std::size_t>(d)].legamiUltimo, c)) CercaPercorso(d, false, lunghezza + conta, profondita + 1);
    }
    m_catene[static_cast<std::size_t>(c)].stato &= ~2;
}

bool CTracciatore::AnelloMassimo(int a, double& area, std::vector<int>& sequenza)
{
    std::vector<int> componente;
    Visita(a, [&](int c) { componente.push_back(c); });
    m_areaMigliore = area;
    m_passi = 0;
    m_migliore = sequenza;
    bool trovato = false;
    for (int c : componente) {
        CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        if (k.stato & 2) continue;
        k.stato = 2;
        if (k.legamiPrimo.empty() || k.legamiUltimo.empty() || k.conta <= m_tolleranza) continue;
        m_sequenza.assign(1, c);
        std::vector<int> legati = k.legamiPrimo;
        legati.insert(legati.end(), k.legamiUltimo.begin(), k.legamiUltimo.end());
        for (int d : legati) {
            const CatenaTraccia& kd = m_catene[static_cast<std::size_t>(d)];
            if (!kd.legamiPrimo.empty() && !kd.legamiUltimo.empty()) trovato = CercaAnello(d, 1) || trovato;
        }
    }
    area = m_areaMigliore;
    sequenza = m_migliore;
    return trovato;
}

bool CTracciatore::CercaAnello(int c, int profondita)
{
    if (m_catene[static_cast<std::size_t>(c)].stato & 1 || ++m_passi > PassiRicerca) return false;
    const auto pr = static_cast<std::size_t>(profondita);
    if (c != m_sequenza[0] || profondita < 2) {
        if (m_sequenza.size() <= pr) m_sequenza.resize(pr + 1, -1);
        m_sequenza[pr] = c;
        m_catene[static_cast<std::size_t>(c)].stato |= 1;
        std::vector<int> legati = m_catene[static_cast<std::size_t>(c)].legamiPrimo;
        const std::vector<int>& ultimi = m_catene[static_cast<std::size_t>(c)].legamiUltimo;
        legati.insert(legati.end(), ultimi.begin(), ultimi.end());
        bool qualcuno = false;
        for (int d : legati) {
            const CatenaTraccia& kd = m_catene[static_cast<std::size_t>(d)];
            if (!kd.legamiPrimo.empty() && !kd.legamiUltimo.empty()) qualcuno = CercaAnello(d, profondita + 1) || qualcuno;
        }
        m_sequenza[pr] = -1;
        m_sequenza.resize(pr);
        m_catene[static_cast<std::size_t>(c)].stato &= ~1;
        return qualcuno;
    }
    // The closed walk sequence[0 .. profondita - 1] as a coarse polygon.
    const double t = m_tolleranza;
    const CatenaTraccia& r0 = m_catene[static_cast<std::size_t>(m_sequenza[0])];
    const CatenaTraccia& r1 = m_catene[static_cast<std::size_t>(m_sequenza[1])];
    double d1 = DistanzaTracciatore(r0.ultimo, r1.primo), d2 = DistanzaTracciatore(r0.ultimo, r1.ultimo);
    if (d1 > t && d2 > t) return false;
    bool invertita = d1 > 2 && d2 > 2;
    POINT corrente = invertita ? r0.ultimo : r0.primo;
    const POINT partenza = corrente;
    double somma = 0;
    auto lato = [&](POINT q) {
        somma += double(corrente.x) * q.y - double(q.x) * corrente.y;
        corrente = q;
    };
    for (int s = 0; s < profondita; ++s) {
        const CatenaTraccia& k = m_catene[static_cast<std::size_t>(m_sequenza[static_cast<std::size_t>(s)])];
        if (s > 0) {
            d1 = DistanzaTracciatore(k.primo, corrente);
            d2 = DistanzaTracciatore(k.ultimo, corrente);
            if (d1 > t && d2 > t) return false;
            invertita = d2 < d1;
        }
        lato(k.medio);
        lato(invertita ? k.primo : k.ultimo);
    }
    if (DistanzaTracciatore(corrente, partenza) > t) return false;
    lato(partenza);
    const double area = std::fabs(somma) / 2;
    if (area > m_areaMigliore) {
        m_areaMigliore = area;
        m_migliore.assign(m_sequenza.begin(), m_sequenza.begin() + profondita);
    }
    return true;
}

bool CTracciatore::TracciaProfili(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza,
                                  const CString& didascalia)
{
    if (!Inizio(bitmap, uscita, massimoPunti, tolleranza, didascalia, false)) return false;
    const int n = static_cast<int>(m_catene.size());
    for (auto& k : m_catene)
        if (k.conta > 5 && ViciniEntro(k.primo, k.ultimo, 3)) {
            k.legamiPrimo.push_back(static_cast<int>(&k - m_catene.data()));
            k.legamiUltimo.push_back(static_cast<int>(&k - m_catene.data()));
            k.chiusa = true;
        }
    auto aperta = [&](int c) { return m_catene[static_cast<std::size_t>(c)].conta > 1 && !m_catene[static_cast<std::size_t>(c)].chiusa; };
    for (int i = 0; i < n; ++i)
        if (aperta(i))
            for (int j = i + 1; j < n; ++j)
                if (aperta(j)) CollegaEstremi(i, j);
    // Bridges between groups that no link joins.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            CatenaTraccia& ki = m_catene[static_cast<std::size_t>(i)];
            CatenaTraccia& kj = m_catene[static_cast<std::size_t>(j)];
            if (ki.conta <= LunghezzaMinimaRamo || kj.conta <= LunghezzaMinimaRamo || ki.chiusa || kj.chiusa) continue;
            const bool lp[2] = {ki.legamiPrimo.empty(), ki.legamiUltimo.empty()};
            const bool lq[2] = {kj.legamiPrimo.empty(), kj.legamiUltimo.empty()};
            // Pairings: first-first, first-last, last-first, last-last.
            const POINT pi[2] = {ki.primo, ki.ultimo}, pj[2] = {kj.primo, kj.ultimo};
            int scelta = -1, migliore = 0;
            for (int k = 0; k < 4; ++k) {
                const int ei = k / 2, ej = k % 2;
                if (!lp[ei] || !lq[ej]) continue;
                const int d = DistanzaTroncata(pi[ei], pj[ej]);
                if (d < m_tolleranza && (scelta < 0 || d < migliore)) {
                    scelta = k;
                    migliore = d;
                }
            }
            if (scelta < 0) continue;
            const bool separate = NonCollegati(i, j);
            ImpostaStato(i, 0);
            if (!separate) continue;
            if (lp[0]) ki.conta += migliore;
            else kj.conta += migliore;
            Collega(i, scelta / 2 == 0, j, scelta % 2 == 0);
        }
    }
    for (int c = 0; c < n; ++c) {
        CatenaTraccia& k = m_catene[static_cast<std::size_t>(c)];
        if (k.conta > 1 && k.legamiPrimo.empty() && k.legamiUltimo.empty() && ViciniEntro(k.primo, k.ultimo, 1)) {
            k.legamiPrimo.push_back(c);
            k.legamiUltimo.push_back(c);
        }
    }
    return Scrivi(uscita, didascalia, false);
}
