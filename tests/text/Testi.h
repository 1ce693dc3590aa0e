// The text tests' drawings and stroke-font folder.
#pragma once

#include <string>
#include <sys/stat.h>

#include "FontProva.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/GlifiTesto.h"
#include "text/entity/RecordTesto.h"

// A fonts folder with "Quote.f2d" and "dwgdxf/txt.f2d" (strokes of height 1) and
// "dwgdxf/ROMANS.f2d" (strokes of height 2), made once for the test program.
inline CString CartellaFontProva()
{
    // One variable for the whole program, as the function is inline: the first call makes the
    // folder and selects it with ImpostaCartellaFont, later calls just return the path.
    static CString cartella;
    if (cartella.IsEmpty()) {
        cartella = PercorsoTest("fonts");
        mkdir(cartella, 0700);
        mkdir(cartella + "/dwgdxf", 0700);
        ScriviFontProva(cartella + "/Quote.f2d", 1.0, 0.8);
        ScriviFontProva(cartella + "/dwgdxf/txt.f2d", 1.0, 0.8);
        ScriviFontProva(cartella + "/dwgdxf/ROMANS.f2d", 2.0, 1.0);
        // Twice the height and a wider advance than the other two, so a text's measured size tells
        // which file was used.
        ImpostaCartellaFont(cartella);
    }
    return cartella;
}

struct DisegnoTesti
{
    DisegnoTesti()
    {
        doc.disegnoModello = false;
        doc.OnNewDocument();
        // OnNewDocument may already have made layer 1 or 2, so a number is added only when it is
        // missing.
        for (int n : {1, 2})
            if (!doc.TrovaLivello(n)) doc.livelli.Add(new CLivello(n, "Livello", 0, 1, 0, LIVELLO_STANDARD));
        for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) doc.livelli[i]->flag |= LIVELLO_DEFINITO_DA_FILE;
    }
    CVantrelDoc doc;
};

inline std::string ScriviDisegnoTesti(CVantrelDoc& doc, const char* nome)
{
    const CString p = PercorsoTest(nome);
    if (!doc.ScriviDisegno(p, 0, false)) return "";
    return LeggiFile(p);
}

// The pointers still belong to the document. They come in layer order, then in entity order within
// the layer, without the cancelled ones.
inline std::vector<CTestoDWG*> TestiDi(CVantrelDoc& doc)
{
    std::vector<CTestoDWG*> v;
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l)
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i)
            if (auto* t = dynamic_cast<CTestoDWG*>(doc.livelli[l]->enti[i]))
                if (!t->Cancellato()) v.push_back(t);
    return v;
}
