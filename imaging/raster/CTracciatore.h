// Turns the set pixels of a working bitmap into lists of pixel points written to a text file:
// the simple tracing (closed outlines of a hide) and the full tracing (one profile per group of
// chains linked at their ends or touching: signs drawn on a hide).
#pragma once

#include <vector>

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CZevBitmap;

// One chain of the index array; its points are the entries from posPrimo down to posUltimo.
struct CatenaTraccia
{
    int conta = 0;
    POINT primo{};
    POINT medio{};
    POINT ultimo{};
    int posPrimo = 0;
    int posUltimo = 0;
    // Chains linked at each end; kept symmetric (a lists b where b lists a), no fixed limit.
    std::vector<int> legamiPrimo;
    std::vector<int> legamiUltimo;
    int stato = 0;
    bool chiusa = false;
};

class CTracciatore
{
public:
    CTracciatore() = default;
    virtual ~CTracciatore() = default;

    // Preview: when set the bitmap (and in the full tracing the chains) is drawn while tracing.
    CDC* Anteprima = nullptr;
    int LarghezzaAnteprima = 0;
    int AltezzaAnteprima = 0;
    int LunghezzaMinimaSegno = 110;
    int LunghezzaMinimaRamo = 10;
    int RapportoChiusura = 20; // percent
    // Simple tracing: the lines inside the frame that is cleared are first moved onto its inner
    // edge, so that an outline running along the picture's edge is closed along it instead of
    // being cut open; ChiusoSulBordo tells afterwards whether any line was moved.
    bool ChiudiSulBordo = false;
    bool ChiusoSulBordo = false;

    // The bitmap's pixels are consumed.
    bool Traccia(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza, const CString& didascalia);
    bool TracciaFile(const CString& bmp, const CString& uscita, int massimoPunti, int tolleranza, const CString& didascalia);
    bool TracciaProfili(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza,
                        const CString& didascalia);
    bool TracciaProfiliFile(const CString& bmp, const CString& uscita, int massimoPunti, int tolleranza,
                            const CString& didascalia);

    // --- chain table of the last tracing (tests look at it) ---
    const std::vector<CatenaTraccia>& Catene() const { return m_catene; }
    void CollegaEstremi(int a, int b);
    // 1 when b is among a's first-end links, +2 when among its last-end links.
    int TipoCollegamento(int a, int b) const;
    void InvertiCatena(int c);
    void UnisciCatene(int a, int b);

private:
    bool Inizio(CZevBitmap& bitmap, const CString& uscita, int massimoPunti, int tolleranza, const CString& didascalia,
                bool semplice);
    bool Scrivi(const CString& uscita, const CString& didascalia, bool semplice);
    void Collega(int a, bool primoA, int b, bool primoB);
    POINT Punto(int posizione) const;
    void AggiungiPunti(int c, bool invertita, std::vector<POINT>& punti) const;
    // Depth-first walk of the component of a through both link lists (an explicit stack).
    template <typename F> void Visita(int a, F&& funzione) const;
    void ImpostaStato(int a, int valore);
    bool NonCollegati(int a, int b);
    int SommaPunti(int a);
    int ContaEstremiLiberi(int a, int minimo);
    int PercorsoPiuLungo(int a, std::vector<int>& sequenza);
    void CercaPercorso(int c, bool entrataPrimo, int lunghezza, int profondita);
    bool AnelloMassimo(int a, double& area, std::vector<int>& sequenza);
    bool CercaAnello(int c, int profondita);
    void DisegnaCatene();
    // For every chain the first chain of its group: chains linked, or with pixels side by side.
    std::vector<int> GruppiDiCatene() const;

    CZevBitmap* m_bitmap = nullptr;
    std::vector<int> m_indici;
    int m_contatore = 0;
    int m_tolleranza = 0;
    std::vector<CatenaTraccia> m_catene;
    // Searches' work: the sequence being walked and the best one found.
    std::vector<int> m_sequenza;
    std::vector<int> m_migliore;
    int m_lunghezzaMigliore = 0;
    double m_areaMigliore = 0;
    // The walks enumerate paths and cycles: a dense tangle of short chains would take forever,
    // so each search of a component stops after this many steps, keeping the best found so far.
    static constexpr long PassiRicerca = 2000000;
    long m_passi = 0;
};
