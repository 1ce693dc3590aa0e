// The program's stroke-font files (".f2d" flat, ".f3d" with depths): one glyph of points,
// segments, arcs and circles per character code, with its advance and an optional pair-advance
// table. Reads the current indexed format and the older record format; writes only the current one.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "entities/CEnte.h"
#include "platform/core/CFile.h"

constexpr int FONT_CODICI = 256;
constexpr int FONT_DIMENSIONE_INDICE = FONT_CODICI * 6;
constexpr int FONT_LUNGHEZZA_MAGIA = 7;
// Bytes of an old-format record.
constexpr int FONT_RECORD_VECCHIO = 29;

// The glyphs of one font file kept by the process (text/fonts/CFileFont.cpp).
struct FontGlifiLetti;
struct GlifoLettoFont;

class CFileFont : public CFile
{
public:
    CFileFont(const char* percorso, bool chiediConversione);
    // Fixed pitch when |passo| > 0.0002, for a file created here; an existing file keeps its own.
    CFileFont(const char* percorso, double passo);
    ~CFileFont() override;
    CFileFont(const CFileFont&) = delete;
    CFileFont& operator=(const CFileFont&) = delete;

    bool Apri(const char* percorso, bool chiediConversione);
    bool Aperto() const { return IsOpen(); }
    bool PassoFisso() const { return m_passoFisso; }
    double Passo() const { return m_passo; }
    bool VecchioFormato() const { return m_vecchioFormato; }
    bool SolaLettura() const { return m_solaLettura; }
    bool DaRiscrivere() const { return m_daRiscrivere; }

    // Reads the glyph of a code into the lists given (the caller owns the entities); the table,
    // when asked, gets 256 doubles. False when the code has no glyph or the file is bad.
    bool LeggiCarattere(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo, double* tabella);
    // Appends a glyph; x values are stored relative to origineX.
    bool ScriviCarattere(int codice, double avanzamento, const CArrayEnti* primo, const CArrayEnti* secondo,
                         const double* tabella, double origineX);
    bool EliminaCarattere(int codice);
    // Rewrites the live glyphs compactly in the current format, through a temporary file.
    bool Riscrivi(bool tieniCopia);
    // Copies every glyph to another file with depths under the threshold dropped, the others flattened.
    bool ConvertiInF2D(const char* destinazione, double soglia);

    // The backup name of a font: ".bk2" for ".f2d", ".bk3" for ".f3d", else ".bak".
    static CString NomeCopia(const char* percorso);

    // Glyph geometry built once is kept for the whole process, with the glyph's bytes it came from:
    // a read whose bytes match copies it instead of building it again. Off, every read builds.
    static void UsaGlifiLetti(bool usa);
    static void DimenticaGlifiLetti();
    // Items whose entity came from kept geometry, since the process began.
    static unsigned long long EntiDaGlifiLetti();

private:
    // Whatever a write does, the index and length read before and the glyphs kept for the file
    // no longer hold.
    struct DimenticaDopoScrittura
    {
        CFileFont* font;
        ~DimenticaDopoScrittura();
    };
    ULONGLONG Base() const { return m_passoFisso ? 15 : 7; }
    bool LeggiIndice(int codice, uint32_t& offset, uint16_t& conta);
    const uint8_t* BytesGlifo(ULONGLONG offset, size_t quanti, ULONGLONG lunghezza);
    bool LeggiNuovo(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo, double* tabella);
    bool LeggiVecchio(int codice, double* avanzamento, CArrayEnti* primo, CArrayEnti* secondo);
    void Chiudi();
    bool ApriFile(const char* percorso, bool creare);
    void DimenticaGlifiDelFile();
    std::shared_ptr<const GlifoLettoFont> GlifoLetto(int codice);
    void ConservaGlifo(int codice, const GlifoLettoFont* noto, size_t usabili, const uint8_t* dati, size_t fine);

    bool m_vecchioFormato = false;
    bool m_daRiscrivere = false;
    bool m_passoFisso = false;
    bool m_solaLettura = false;
    double m_passo = 0.0;
    // The bytes of the file from m_inizioFinestra read by this opening (like the index: forgotten
    // by every write and reopening); glyphs lying inside are taken from them without a read.
    std::vector<uint8_t> m_finestra;
    ULONGLONG m_inizioFinestra = 0;
    size_t m_bytesFinestra = 0;
    // The index and the file's length as last read; forgotten by every write and reopening.
    std::vector<uint8_t> m_indice;
    ULONGLONG m_lunghezza = 0;
    // This file's kept glyphs, found on the first read of an opening.
    std::shared_ptr<FontGlifiLetti> m_glifiLetti;
    bool m_glifiCercati = false;
    // Geometry built by the current read past what was kept, and kept items rebuilt.
    std::vector<ElementoGeometrico> m_geometrieNuove;
    std::vector<std::pair<unsigned, ElementoGeometrico>> m_geometrieRifatte;
    // The entities a read gathers for one list, kept between reads.
    std::vector<CEnte*> m_entiGlifo;
    void DimenticaIndice()
    {
        m_indice.clear();
        m_lunghezza = 0;
        m_bytesFinestra = 0;
        m_glifiLetti.reset();
        m_glifiCercati = false;
    }
};

// The messages of the font files.
extern const char* const TESTO_FORMATO_ERRATO;
extern const char* const TESTO_VECCHIO_FORMATO;
extern const char* const TESTO_CONVERTI_FORMATO;
