// Drawings and files of the native-format tests, made by the program's own writer.
#pragma once

#include <cstring>
#include <string>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CRetta.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "support/File.h"

// Stands in for the text measurer: each byte of the text counts 48 wide and the font is ignored,
// so "T12" gives 144 on any machine.
inline bool MisuraFissa(const char*, int, const char* testo, int* larghezza, int* discesa, int* cella)
{
    *larghezza = 48 * static_cast<int>(std::strlen(testo));
    *discesa = 20;
    *cella = 110;
    return true;
}

// A temporary document as previews and imports make them: no model drawing, no questions.
inline void Azzera(CVantrelDoc& doc)
{
    // Set before OnNewDocument so that the new document is built with the flag already off.
    doc.disegnoModello = false;
    doc.OnNewDocument();
}

// The document the reader fills: empty, as the opener leaves it.
struct DocumentoLettura
{
    DocumentoLettura() { doc.avvisaErroriLettura = true; }
    CVantrelDoc doc;
};

// Every layer kind and flag, extents, settings, a background picture and every simple entity.
inline void CreaDisegnoCompleto(CVantrelDoc& d)
{
    Azzera(d);
    // Colour and the two numbers after it follow from the layer's number, so records can be
    // checked by hand: 20 gives 0x204074, 1 and 0, written as "1,0,2113652".
    auto aggiungiLivello = [&](int numero, const char* nome, WORD flag) {
        CLivello* l = new CLivello(numero, nome, 0x204060 + numero, 1 + numero % 5, numero % 5, flag);
        d.livelli.Add(l);
        return l;
    };
    // The space in the name is written as an underscore and comes back as a space.
    aggiungiLivello(20, "Due parole", LIVELLO_SELEZIONABILE | LIVELLO_VISIBILE | LIVELLO_MODIFICABILE |
                                           LIVELLO_STAMPATO | LIVELLO_SOLO_CORRENTE | LIVELLO_BLOCCHI_NASCOSTI);
    aggiungiLivello(21, "Nascosto", LIVELLO_SELEZIONABILE);
    aggiungiLivello(22, "Non_selezionabile", LIVELLO_VISIBILE);
    aggiungiLivello(23, "Sospeso", LIVELLO_STANDARD | LIVELLO_SOSPESO);
    aggiungiLivello(24, "Senza enti scritti", LIVELLO_STANDARD | LIVELLO_NON_SCRITTO);
    CLivello* posto = aggiungiLivello(25, "Posto", LIVELLO_STANDARD);
    // Four triples, origin first, then the three axes: a quarter turn about Z. They go out as
    // records 1000 to 1003.
    const double posizione[12] = {10, 20, 0.5, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 12; ++i) posto->posizione[i] = posizione[i];
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) d.livelli[i]->flag |= LIVELLO_DEFINITO_DA_FILE;

    // The layer number must already be in the list, since the layer found is used without a check.
    // Returning the entity lets its colour and style be set after it is added.
    auto metti = [&](CEnte* e, int livello) {
        CLivello* l = nullptr;
        for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i)
            if (d.livelli[i]->numero == livello) l = d.livelli[i];
        l->Aggiungi(e, true);
        return e;
    };
    // Must stay the first entity of layer 3: the round trip reads attribute 4 back from enti[0].
    CEnte* p = metti(new CPunto(1, 2), 3);
    p->colore = 0x000080;
    p->ImpostaAttributoReale(4, 2.5, "peso \"netto\"");
    p->ImpostaAttributoStringa(5, "testo, con virgola");
    CEnte* p3 = metti(new CPunto(1, 2, 0.5), 20);
    p3->colore = 0x123456;
    metti(new CSegmento(0, 0, 0, 10, 5, 0), 3)->stile = 2;
    CEnte* s3 = metti(new CSegmento(0, 0, 0.25, 10, 5, -0.5), 20);
    s3->colore = 255;
    s3->stile = 4;
    s3->spessore = 3;
    // The negative radius is deliberate: the reduced form writes it as 3, with the 1.5 radians as
    // 85.94 degrees.
    metti(new CArco(1, 2, 0, -3, 0, 1.5), 25)->colore = 0x0000FF;
    metti(new CArco(1, 2, 0.5, 0.25, 3, 0.1, 2.5), 22)->colore = 0x00FF00;
    metti(new CCerchio(5, 5, 0, 2.5), 21);
    metti(new CRetta(CPuntoXYZ(0, 0), CPuntoXYZ(3, 4)), 20)->colore = 99;
    metti(new CSemiRetta(CPuntoXYZ(1, 2), 0.75), 20)->stile = 3;
    metti(new CTesto(4, 5, "Testo, di prova", "Arial", 400, 0, 8), 13)->colore = 0xFFFFFF;
    metti(new CPunto(7, 7), 24);
    // Erased, so layer 3 holds three entities but only two are read back.
    metti(new CPunto(8, 8), 3)->Cancella(true);

    CIngombro a;
    a.rettangolo.Imposta(0, 0, 100, 50);
    d.ingombri.Add(a);
    CIngombro b;
    b.rettangolo.Imposta(-5, -5, 5, 5);
    b.nome = "Lastra \"A\", 3";
    b.flag = INGOMBRO_VISIBILE | INGOMBRO_BLOCCATO;
    b.stile = 0;
    b.spessore = 2;
    b.colore = 0x0000FF;
    b.coloreSfondo = 0x00FF00;
    d.ingombri.Add(b);
    // Zero-based: 1 selects the second extents, so record 1101 holds -5 to 5.
    d.ingombroCorrente = 1;
    // The line break must fit in a one-line record, where it becomes _CR__LF_.
    d.nota = "prima riga\r\nseconda riga";
    d.testiDocumento[0] = "cliente";
    // Record 1110 keeps inner quotes single, while the name in record 1106 doubles them.
    d.testiDocumento[15] = "  con \"virgolette\", e spazi ";
    d.valore1108 = 7;
    d.pesoSpecifico = 2.7;
    d.spessoreMateriale = 20;
    d.griglia.aggancia = true;
    d.griglia.passo1 = 2.5;
    d.griglia.colore2 = 0x445566;
    d.coloriSfondo.sfumato = false;
    d.coloriSfondo.sfondo0 = 0x102030;

    CSfondo& s = d.sfondo;
    s.Presente = true;
    s.StampaBitmap = true;
    s.ColoreChiaveAttivo = false;
    s.DimensionePixelX = 0.5;
    s.DimensionePixelY = 0.25;
    s.Percorso = "sfondo.png";
    s.NomeDispositivo = "Pelle";
    CxImageZev& im = s.Immagine;
    im.Create(8, 6, 24);
    for (long x = 0; x < 8; ++x)
        for (long y = 0; y < 6; ++y) {
            RGBQUAD c;
            // The largest values are 210 and 200, so nothing wraps in a BYTE and each pixel has
            // its own colour.
            c.rgbRed = static_cast<BYTE>(x * 30);
            c.rgbGreen = static_cast<BYTE>(y * 40);
            c.rgbBlue = 77;
            im.SetPixelColor(x, y, c);
        }
    // Pixels times pixel size: 8 * 0.5 = 4 and 6 * 0.25 = 1.5. The corners below repeat these
    // figures, so change them together.
    im.Posizionamento.Imposta(0, 0, 4, 1.5);
    im.Vertici[1].x = 4;
    im.Vertici[2].x = 4;
    im.Vertici[2].y = 1.5;
    im.Vertici[3].y = 1.5;
    d.OrdinaLivelli();
}
