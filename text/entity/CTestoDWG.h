// The formatted, multi-line text entity: one coded string with inline codes (font, height,
// colour, effects, paragraphs, width factor, stacking), parsed into formatted characters and laid
// out from stroke fonts or TrueType outlines.
#pragma once

#include <vector>

#include "entities/CEnte.h"
#include "platform/ui/CRichEditCtrl.h"

class CDC;

// One formatted character.
struct CCarattereTesto
{
    unsigned char carattere = 0;
    double altezza = 1.0;
    double fattoreLarghezza = 1.0;
    double scalaOrizzontale = 1.0;
    double scalaVerticale = 1.0;
    double fattoreAvanzamento = 1.0;
    int riga = 0;
    double x = 0, y = 0;
    double chiaveAngolo = 0;
    double realeRiportato = 0;
    bool grassetto = false, corsivo = false, sottolineato = false, sopralineato = false;
    COLORREF colore = 0;
    CString nomeFont;
    int indiceGlifo = -1;
    bool font3D = false;
    // Alignment code 2 was in force: the character is raised.
    bool rialzato = false;
    // The text's direction sign: mirrored glyphs are other glyphs.
    int segno = 1;
    // Where the character came from in the coded text (its first byte and how many).
    int posizioneCodice = -1;
    int lunghezzaCodice = 0;

    // The style comparison of the process-wide style list.
    bool StessoStile(const CCarattereTesto& a) const;
};

// One character of the rich-edit form, paragraph breaks included.
struct CCarattereEdit
{
    unsigned char carattere = 0;
    double altezza = 1.0;
    double x = 0, y = 0;
    int formato = 0;
};

class CTestoDWG : public CEnte
{
    DECLARE_SERIAL(CTestoDWG)

public:
    CTestoDWG();
    explicit CTestoDWG(const char* testoCodificato);
    CTestoDWG(const CPuntoXYZ& angolo1, const CPuntoXYZ& angolo2);
    CTestoDWG(const CTestoDWG&) = delete;
    CTestoDWG& operator=(const CTestoDWG&) = delete;
    ~CTestoDWG() override;

    void Ricalcola() override;
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) override;
    void Disegna(CDC* pDC, const CScala& scala) override;
    bool HaPuntoMedio() override { return true; }
    bool PuntoMedio(CPuntoXYZ& p) override;
    bool HaCentro() override { return true; }
    bool Centro(CPuntoXYZ& p) override;
    CEnte* Clona() override;
    bool DividiInSegmentiPasso(CArrayEnti& enti, double passo) override;
    bool Trasforma(Trasformazione t) override;
    COLORREF Colore() override { return colore; }
    COLORREF ImpostaColoreRGB(int rosso, int verde, int blu) override;
    COLORREF ImpostaColore(COLORREF c) override;
    double DistanzaDaEnte(CEnte* altro, CEnte** vicino = nullptr) override;
    bool Interseca(double* x, double* y, CEnte* altro, int flag) override;

    void LeggiCodici();
    void ComponiCodici();
    int SostituisciTesto(const char* vecchio, const char* nuovo);
    void GeneraGeometria();

    // Glyph builders: with scala −1 they measure the letter "i" and cache nothing; with a positive
    // scale they build the character's glyph into the cache and answer its height.
    double GeometriaDaFontF3D(const char* nomeFont, int indice, double scala, double* misura);
    double GeometriaDaFontSHX(const char* nomeFont, int indice, double scala, double* misura);
    double GeometriaDaTrueType(int indice, CDC* dc, double scala, double* misura);

    // The insertion point and rotation in degrees, kept in the geometry record.
    double InserimentoX() const { return geometria.xc; }
    double InserimentoY() const { return geometria.yc; }
    double AngoloGradi() const { return geometria.angolo1; }
    void ImpostaInserimento(double x, double y)
    {
        geometria.xc = x;
        geometria.yc = y;
    }
    void ImpostaAngoloGradi(double a) { geometria.angolo1 = a; }

    CString testoSemplice;
    CString nomeFont = "Arial";
    int riportatoA = 0, riportatoB = 0;
    int allineamento = 1;
    double altezzaTesto = 1.0;
    double passoContorno = 0.1;
    double realeRiportato = 0.0;
    double larghezza = 1.0;
    double scalaOrizzontale = 1.0;
    double scalaVerticale = 1.0;
    int segnoDirezione = 1;
    int riportatoC = 0, riportatoD = 0;
    bool preferisci3D = false;
    std::vector<CHARFORMAT> formati;
    std::vector<CCarattereEdit> caratteriEdit;
    CString testoCodificato;
    std::vector<CCarattereTesto> caratteri;
    double altezzaTotale = 0;
    double rotazione = 0;
    double interlinea = 1.6;
    bool geometriaValida = false;

private:
    void CopiaDa(const CTestoDWG& altro);
    void DisegnaSegnoInserimento(CDC* pDC, const CScala& scala) const;
};

// The coded-text parser's starting values of a text and its format record of one character.
CHARFORMAT FormatoCarattere(const CCarattereTesto& c, double altezzaTesto);

// The strokes of a one-line label in the stroke font "Romans" (the fonts it falls back on when
// missing), one unit high: what the view draws for its live labels. The caller owns them; false
// with none.
bool TrattiEtichetta(const char* testo, CArrayEnti& tratti);
