// A recording stroke font and a hand-built linear dimension for the text and operation tests.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "support/File.h"
#include "support/Messaggi.h"
#include "dimensions/CQuota.h"
#include "dimensions/TestiQuota.h"
#include "entities/CSegmento.h"

// Every glyph is one stroke from (0, 0) to (0.5, 1) with advance 1; a blank has no stroke.
// Each read is logged as (symbol font, code).
struct FontDiProva
{
    static std::vector<std::pair<bool, int>>& Letti()
    {
        static std::vector<std::pair<bool, int>> letti;
        return letti;
    }

    class Font : public CFontQuota
    {
    public:
        explicit Font(bool s) : simboli(s) {}
        bool LeggiCarattere(int codice, double& avanzamento, CArrayEnti& enti) override
        {
            Letti().push_back({simboli, codice});
            avanzamento = 1.0;
            if (codice != ' ') enti.Add(new CSegmento(0, 0, 0, 0.5, 1, 0));
            return true;
        }
        bool simboli;
    };

    static std::unique_ptr<CFontQuota> Apri(const CString& percorso)
    {
        return std::make_unique<Font>(percorso.Find("Simboli") >= 0);
    }

    FontDiProva()
    {
        Letti().clear();
        testo = PercorsoTest("Quote.f2d");
        simboli = PercorsoTest("Simboli.f2d");
        for (const CString& f : {testo, simboli}) ScriviFile(f, "");
        ImpostaApriFontQuota(&Apri);
    }
    ~FontDiProva() { ImpostaApriFontQuota(nullptr); }

    CString testo, simboli;
};

inline void PreparaStile(CStileQuota& s, const FontDiProva& f)
{
    s.fileFont = f.testo;
    s.fileSimboli = f.simboli;
    s.altezzaCaratteri = 2.0;
    s.distanzaTesto = 1.0;
    s.allineamentoVerticale = 1;
    s.bloccoFreccia.AggiungiEnte(new CSegmento(0, 0, 0, -1, 0, 0));
    s.altezzaFreccia = 5.0;
}

// A horizontal linear dimension from (0, 0) to (L, 0) with its line at y = 20, extension lines
// shortened by the style's gap, arrows at both ends and the text laid out and recorded.
inline CQuota* QuotaLineare(const FontDiProva& f, double L = 12.3456, int allineamento = 0)
{
    CQuota* q = new CQuota;
    PreparaStile(q->stile, f);
    q->tipo = QUOTA_LINEARE | QUOTA_ALLINEATA;
    q->ImpostaPunto1(0, 0);
    q->ImpostaPunto2(L, 0);
    q->ImpostaPosizione(L / 2, 20);
    q->allineamento = static_cast<BYTE>(allineamento);
    q->misura = L;
    q->AggiungiMembro(new CSegmento(0, 20, 0, L, 20, 0), MEMBRO_PRINCIPALE);
    q->AggiungiMembro(new CSegmento(0, 5, 0, 0, 22, 0), MEMBRO_LINEA);
    q->AggiungiMembro(new CSegmento(L, 5, 0, L, 22, 0), MEMBRO_LINEA);
    q->punti.Aggiungi(0, 20, 0);
    q->punti.Aggiungi(L, 20, PI_GRECO);
    q->testo = TestoMisuraQuota(q->tipo, L, q->stile);
    q->ImpaginaTesti(IMPAGINA_REGISTRA);
    q->PosizionaFrecce();
    q->Ricalcola();
    return q;
}

// Extremes of the boxes of a list of entities.
inline CQuadrotto Estremi(CArrayEnti& enti)
{
    CQuadrotto q;
    bool primo = true;
    for (INT_PTR i = 0; i < enti.GetSize(); ++i) {
        const CQuadrotto& b = enti[i]->ingombro;
        if (primo) {
            q.xmin = b.xmin, q.ymin = b.ymin, q.xmax = b.xmax, q.ymax = b.ymax;
            primo = false;
        } else {
            q.xmin = std::min(q.xmin, b.xmin), q.ymin = std::min(q.ymin, b.ymin);
            q.xmax = std::max(q.xmax, b.xmax), q.ymax = std::max(q.ymax, b.ymax);
        }
    }
    return q;
}
