// One printed page: the printer's pens, fonts, marker and margin for its time, its box and its
// header; everything put back when it goes.
#pragma once

#include "commands/view/CVantrelView.h"
#include "entities/ImpostazioniEnti.h"
#include "platform/gdi/CFont.h"

struct CVantrelView::PaginaStampata
{
    PaginaStampata(CVantrelView& vista, CVantrelDoc& doc, CDC* dc, const CRect& foglio);
    ~PaginaStampata();
    PaginaStampata(const PaginaStampata&) = delete;
    PaginaStampata& operator=(const PaginaStampata&) = delete;

    // The widest line the page may draw, in the drawing's thickness units: shown entities and areas.
    static int PennaPiuLarga(const CVantrelDoc& doc);

    CVantrelView& v;
    CRect areaDisegno;
    bool biancoNero = false;
    CFont font;
    CFont* fontEtichette = nullptr;
    CString nomeFont;
    int dimensioneFont = 0;
    int marcatore = 0;
    double margine = 0;
    ImpostazioniPenna verifiche{}, composti{};
};
