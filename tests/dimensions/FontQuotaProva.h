// A stroke font of fixed glyphs and a dimension style that uses it, for the tests that build and
// edit dimensions.
#pragma once

#include <memory>

#include "support/File.h"
#include "support/Messaggi.h"
#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "entities/CSegmento.h"

// Every glyph is one stroke from (0, 0) to (0.5, 1) with advance 1: a text of n characters is
// n - 0.5 glyph units wide and 1 high.
class FontQuotaProva : public CFontQuota
{
public:
    bool LeggiCarattere(int codice, double& avanzamento, CArrayEnti& enti) override
    {
        avanzamento = 1.0;
        if (codice != ' ') enti.Add(new CSegmento(0, 0, 0, 0.5, 1, 0));
        return true;
    }
    static std::unique_ptr<CFontQuota> Apri(const CString&) { return std::make_unique<FontQuotaProva>(); }
};

// The test font installed for the dimensions while it lives, and a style with it: character
// height 2 (a text of n characters is 2n - 1 wide), an arrow block of one unit stroke drawn at
// the given height, no shortening of the extension lines.
struct AmbienteFontQuota
{
    explicit AmbienteFontQuota(double altezzaFreccia)
    {
        const CString testo = PercorsoTest("Quote.f2d");
        const CString simboli = PercorsoTest("Simboli.f2d");
        for (const CString& f : {testo, simboli}) ScriviFile(f, "");
        ImpostaApriFontQuota(&FontQuotaProva::Apri);
        stile.fileFont = testo;
        stile.fileSimboli = simboli;
        stile.altezzaCaratteri = 2.0;
        stile.distanzaTesto = 1.0;
        stile.allineamentoVerticale = 1;
        stile.decimali = 3;
        stile.scalaMisure = 1.0;
        stile.bloccoFreccia.AggiungiEnte(new CSegmento(0, 0, 0, -1, 0, 0));
        stile.altezzaFreccia = altezzaFreccia;
        stile.accorciaLinee = 0;
    }
    ~AmbienteFontQuota() { ImpostaApriFontQuota(nullptr); }
    AmbienteFontQuota(const AmbienteFontQuota&) = delete;
    AmbienteFontQuota& operator=(const AmbienteFontQuota&) = delete;

    CStileQuota stile;
};
