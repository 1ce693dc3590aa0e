// The 8-bit working bitmap of black-and-white processing: a DIB section whose pixel memory is
// worked on directly, one byte per pixel, rows bottom-up and padded to 4 bytes, with neighbour
// offsets precomputed so that every operation works on flat byte positions. A pixel is set when
// its byte is not 0.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinBitmap.h"
#include "platform/gdi/GdiTypes.h"

class CArchive;
class CDC;
class CxImage;

class CZevBitmap : public CObject
{
    DECLARE_DYNCREATE(CZevBitmap)

public:
    // Separator point between chains of a point list.
    static constexpr LONG Separatore = 0x8000;

    CZevBitmap();
    CZevBitmap(int larghezza, int altezza);
    ~CZevBitmap() override;
    CZevBitmap(const CZevBitmap&) = delete;
    CZevBitmap& operator=(const CZevBitmap&) = delete;

    // --- life ---
    bool Caricata() const;
    bool Crea(int larghezza, int altezza);
    void Rilascia();
    bool PreparaTabelle();
    // Takes the bitmap over. With controllo only 8-bit single-plane bitmaps are accepted; without it
    // other depths are turned into grey levels in a section of its own and the handle is deleted.
    // A refused handle stays the caller's.
    bool Assegna(HBITMAP bitmap, bool controllo);
    // Takes a picture of the kit; with controllo only 8-bit pictures are accepted, otherwise
    // other depths become grey levels.
    bool Assegna(const CxImage& immagine, bool controllo);
    // Packed device-independent bitmap (header, colour table, rows).
    bool AssegnaDaDib(const void* dib, std::size_t dimensione);
    CZevBitmap& Copia(const CZevBitmap& altra);
    bool CaricaDaMemoria(int larghezza, int altezza, const BYTE* dati);
    bool Carica(const char* percorso, bool controllo);
    bool Salva(const char* percorso);
    void Serialize(CArchive& ar) override;
    // Each pixel as one device pixel in green = its byte, at the largest whole scale that fits,
    // centred in the rectangle.
    bool Disegna(CDC* dc, int sinistra, int alto, int destra, int basso);
    HBITMAP Bitmap() const { return m_bitmap; }
    const BITMAP& RecordBitmap() const { return m_record; }

    // --- pixels ---
    int Larghezza() const { return m_larghezza; }
    int Altezza() const { return m_altezza; }
    int Riga() const { return m_riga; }
    int Dimensione() const { return m_dimensione; }
    BYTE* Lavoro() { return m_lavoro.empty() ? nullptr : m_lavoro.data(); }
    BYTE* PuntatorePixel(int x, int y);
    BYTE ValorePixel(int x, int y) const;
    // Outside the bitmap nothing is written.
    void ImpostaPixel(int x, int y, BYTE valore);
    void ImpostaByte(int posizione, BYTE valore);
    BYTE* Bits() { return m_pixel; }
    void CoordinateDaIndice(int posizione, int& x, int& y) const;

    // --- whole-picture operations ---
    bool RiempiCornice(int sopra, int sotto, int destra, int sinistra, BYTE valore);
    bool Inverti();
    bool Binarizza(BYTE soglia, BYTE valore);
    bool Vuota();
    bool Dilata();
    bool Erodi();
    bool EstraiBordi();
    bool TogliPuntiIsolati();
    int PixelPiuDenso();

    // --- chains: the index array is filled from its top down, each chain closed by a 0 ---
    bool SeguiCatena(int posizione, int* indici, int& contatore);
    bool EstraiCatene(int* indici, int& contatore);
    bool SeguiRamo(int posizione, int* indici, int& contatore, int capacita);
    bool EstraiCateneDaEstremi(int* indici, int& contatore);
    bool PotaEstremi(int passate);
    bool TogliPuntiMediani();
    bool TogliSpigoli();
    bool TogliPuntiDoppi();
    // Entries alto-1 down to basso+1 become points; -1 when more than capacita points would be needed.
    int CateneInPunti(const int* indici, int alto, int basso, POINT* punti, bool chiudi, int capacita);
    void DisegnaLinea(int x1, int y1, int x2, int y2, BYTE valore);
    // A 24-bit header for width × height; the caller deletes it.
    static BITMAPINFOHEADER* InfoBitmap24(int larghezza, int altezza);

    // --- thinning, fills and scan lines ---
    bool Assottiglia();
    bool AssottigliaIn(CZevBitmap& destinazione);
    bool RiempiTraBordi(int primo, int fine, BYTE valore);
    bool RiempiRighe(int passo, BYTE valore);
    bool RiempiInterno(BYTE valore);
    bool RiempiDaiBordi(int orizzontale, int verticale, bool meta);
    bool Ingrossa(bool righe, bool colonne, int n);
    bool RiempiRettangolo(int x1, int y1, int x2, int y2, bool complemento);
    bool RiempiCerchio(int cx, int cy, int raggio, bool complemento);
    bool RiempiRettangoloArrotondato(int x1, int y1, int x2, int y2, int raggio);
    int TratteggioOrizzontale(int passo, int capacita, POINT* punti);
    int TratteggioVerticale(int passo, int capacita, POINT* punti);
    int TratteggioInclinato(double spaziatura, double angolo, int capacita, POINT* punti);
    bool SegmentiLungoLinea(int x1, int y1, int x2, int y2, int& conta, int capacita, POINT* punti);
    static int SemplificaPunti(int n, POINT* punti);
    bool Unisci(const CZevBitmap& altra);
    int ContaDifferenze(const CZevBitmap& altra, int limite);
    void Riempi(BYTE valore);

private:
    bool Presente() const { return m_pixel != nullptr; }
    bool Acceso(long long posizione) const { return posizione >= 0 && posizione < m_dimensione && m_pixel[posizione]; }
    int ViciniAccesi(int posizione) const;
    bool RegistraCatena(int* indici, int& contatore, int valore) const;
    void RiempiRiga(int y, int xa, int xb, bool complemento);
    void CopiaInLavoro();
    void RecordSegmento(int primo, int ultimo, int& conta, POINT* punti) const;

    HBITMAP m_bitmap = nullptr;
    BITMAP m_record{};
    int m_anello[9] = {};
    int m_dirette[8] = {};
    int m_larghezza = 0;
    int m_altezza = 0;
    int m_riga = 0;
    int m_dimensione = 0;
    int m_primoInterno = 0;
    int m_fineInterno = 0;
    BYTE* m_pixel = nullptr;
    std::vector<BYTE> m_lavoro;
    std::vector<int> m_tabellaRighe;
};

// Whether a set pixel whose neighbourhood code is this (bit 0 lower-left, 1 below, 2 lower-right,
// 3 right, 4 upper-right, 5 above, 6 upper-left, 7 left) holds two groups of neighbours together.
bool PixelEssenziale(int codice);

// "ERROR: …" boxes of the working bitmap: no owner, error icon.
void MostraErroreBitmap(const char* testo, const char* didascalia);
