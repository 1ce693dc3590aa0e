/*
 * Works out the gallery window's bounds and then keeps its scroll position. CalcolaImpaginazione
 * turns a file count and a column count into a cell size, row counts and a centred window.
 * CScorrimentoGalleria needs Imposta first, for the cells, and Dimensiona after it, for the client
 * height; until then its moves have no range. A move that shifts the position also replaces the
 * redraw flags, so they describe the last move and do not add up.
 */
#include "ui/filedialogs/GeometriaGalleria.h"

#include <algorithm>

#include "geometry/RegoleNumeriche.h"

ImpaginazioneGalleria CalcolaImpaginazione(int conteggio, int colonne, const MetricheGalleria& m)
{
    ImpaginazioneGalleria g;
    colonne = std::max(colonne, 1);
    conteggio = std::max(conteggio, 0);
    int larghezza = Arrotonda(m.schermoLarghezza * 0.78125);
    int altezza = Arrotonda(m.schermoAltezza * 0.78125);
    g.cella = std::max(larghezza / colonne, 1);
    larghezza = g.cella * colonne + 2 * m.corniceY + 3;
    g.righe = conteggio / colonne + (conteggio % colonne ? 1 : 0);
    const int bordo = m.didascaliaPiccola + 2 * m.corniceX;
    const int utile = std::max(altezza - bordo - 3, 0);
    // A partly visible row counts as a whole one, and is taken back below if the window would pass
    // 96% of the screen height. On 1024x768 with the default metrics, 3 columns give cells of 266:
    // 573 / 266 leaves a rest, so 3 rows and 826 pixels; that is over 737, so 2 rows and 560.
    g.righeVisibili = utile / g.cella + (utile % g.cella ? 1 : 0);
    altezza = g.cella * g.righeVisibili + bordo + 4;
    if (altezza > 0.96 * m.schermoAltezza && g.righeVisibili > 1) {
        --g.righeVisibili;
        altezza = g.cella * g.righeVisibili + bordo + 4;
    }
    g.righeVisibili = std::max(g.righeVisibili, 1);
    if (g.righeVisibili < g.righe)
        larghezza += m.barraVerticale;
    else
        altezza = g.cella * g.righe + bordo + 4;
    g.larghezza = larghezza;
    g.altezza = altezza;
    g.x = (m.schermoLarghezza - larghezza) / 2;
    g.y = (m.schermoAltezza - altezza) / 2;
    return g;
}

void CScorrimentoGalleria::Imposta(int cella, int righe, int righeVisibili)
{
    m_cella = std::max(cella, 1);
    m_righe = std::max(righe, 0);
    m_righeVisibili = std::max(righeVisibili, 1);
    m_posizione = 0;
    m_ridisegna.assign(static_cast<size_t>(m_righeVisibili), true);
}

void CScorrimentoGalleria::RidisegnaTutte() { std::fill(m_ridisegna.begin(), m_ridisegna.end(), true); }

void CScorrimentoGalleria::Dimensiona(int altezzaClient)
{
    const int contenuto = AltezzaContenuto();
    if (altezzaClient < contenuto) {
        m_pagina = std::max(altezzaClient - 1, 0);
        // The page must be set before this line: a taller client area lowers the limit, and the
        // old position may lie past it.
        m_posizione = std::min(m_posizione, contenuto - m_pagina);
        m_intervallo = contenuto + 1;
    } else {
        m_pagina = 0;
        m_posizione = 0;
        m_intervallo = 0;
    }
}

void CScorrimentoGalleria::Marca(int righe, bool inBasso)
{
    const int n = static_cast<int>(m_ridisegna.size());
    for (int i = 0; i < n; ++i) m_ridisegna[static_cast<size_t>(i)] = inBasso ? i >= n - righe : i < righe;
}

int CScorrimentoGalleria::RigaSu()
{
    const int passo = std::min(m_cella, m_posizione);
    if (passo > 0) {
        m_posizione -= passo;
        Marca(1, false);
    }
    return m_posizione;
}

int CScorrimentoGalleria::RigaGiu()
{
    if (m_posizione < Limite()) {
        // The last step may be short and end one past Limite(): 5 rows of 200 in a client area of
        // 604 give page 603 and limit 397, so 200 moves to 398.
        m_posizione += std::min(m_cella, Limite() + 1 - m_posizione);
        Marca(1, true);
    }
    return m_posizione;
}

int CScorrimentoGalleria::PaginaGiu()
{
    RidisegnaTutte();
    return RigaGiu();
}

int CScorrimentoGalleria::PaginaSu()
{
    if (m_posizione <= 0) return m_posizione;
    RidisegnaTutte();
    return Rilascia(0);
}

int CScorrimentoGalleria::Rilascia(int posizione)
{
    posizione = std::clamp(posizione, 0, Limite() + 1);
    const int sotto = posizione / m_cella * m_cella, sopra = sotto + m_cella;
    // The nearest row start wins and a tie goes down the list: with cells of 200, 90 returns to 0
    // and 100 goes on to 200.
    int nuova = posizione - sotto < sopra - posizione ? sotto : sopra;
    // Within the last row the position stands as asked.
    if (nuova > Limite()) nuova = posizione;
    const int righe = std::abs(nuova - m_posizione) / m_cella + (std::abs(nuova - m_posizione) % m_cella ? 1 : 0);
    if (righe > 0) Marca(std::min(righe, static_cast<int>(m_ridisegna.size())), nuova > m_posizione);
    m_posizione = nuova;
    return m_posizione;
}

CString AccorciaNome(const CString& nome, int larghezzaCella, int larghezzaMedia,
                     const std::function<int(const CString&)>& misura)
{
    if (misura(nome) <= larghezzaCella) return nome;
    // At 6 pixels a character and a cell of 60, 12 characters are cut to 10, then to 8 to leave
    // room for the dots. When no character fits, the answer is ".." alone.
    CString t = nome;
    while (!t.IsEmpty() && misura(t) > larghezzaCella) t = t.Left(t.GetLength() - 1);
    while (!t.IsEmpty() && misura(t) + 2 * larghezzaMedia > larghezzaCella) t = t.Left(t.GetLength() - 1);
    return t + "..";
}
