// The scripts of tests/data/script/ copied into a folder of their own with the drawings they
// name, and a dump of what a run leaves in the interpreter: records, entities, layers, texts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CSegmento.h"
#include "entities/CCerchio.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "script/CFiguraParametrica.h"
#include "support/File.h"
#include "support/Messaggi.h"

// Source folder of the scripts, with a closing slash so a file name can be appended. Tests run on
// the copy PreparaCartellaScript makes, which leaves these files untouched.
inline std::string CartellaDatiScript()
{
    return CartellaDatiTest() + "/script/";
}

// Binary mode keeps CR LF and lone CR as they stand in the file, which checks on line ends rely
// on. A file that doesn't open gives an empty string, not an error.
inline std::string LeggiFileScript(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces the content of a file already there. Binary mode writes the bytes as given, so a script
// ended by "\r" or "\r\n" reaches the interpreter unchanged.
inline void ScriviFileScript(const std::string& percorso, const std::string& testo)
{
    std::ofstream f(percorso, std::ios::binary);
    f << testo;
}

// A drawing with a segment on layer 1 and a circle on layer 2 ("pezzo.qdx"), or the blocks VITE
// and DADO on layer 0 ("LIBRERIA.QDX"), or the template of a figure: a text on layer 0 ("modello.qdx").
inline bool ScriviDisegnoScript(const std::string& percorso, int tipo)
{
    CVantrelDoc doc;
    doc.disegnoModello = false;
    doc.OnNewDocument();
    if (tipo == 0) {
        // Set before each entity, because the current layer decides where AggiungiEnte puts it.
        doc.ImpostaLivelloCorrente(1);
        doc.AggiungiEnte(new CSegmento(0, 0, 0, 10, 0, 0));
        doc.ImpostaLivelloCorrente(2);
        doc.AggiungiEnte(new CCerchio(5, 5, 0, 2));
    } else if (tipo == 1) {
        doc.ImpostaLivelloCorrente(0);
        for (const char* nome : {"DADO", "VITE"}) {
            auto* b = new CBlocco(nome, 1, 1);
            b->AggiungiEnte(new CSegmento(1, 1, 0, 3, 1, 0));
            // Radius 1 for VITE and 2 for DADO is the one difference in their contents, so the
            // geometry tells which block was taken.
            b->AggiungiEnte(new CCerchio(1, 1, 0, nome[0] == 'V' ? 1 : 2));
            b->Ricalcola();
            doc.AggiungiEnteConAttributi(b);
        }
    } else {
        doc.ImpostaLivelloCorrente(0);
        doc.AggiungiEnte(new CSegmento(0, 0, 0, 100, 0, 0));
    }
    return doc.ScriviDisegno(percorso.c_str(), 0xFFFF, true);
}

// A fresh folder with every script of the data folder and the drawings they name.
inline std::string PreparaCartellaScript(const std::string& nome)
{
    namespace fs = std::filesystem;
    const std::string cartella = std::string(static_cast<const char*>(CartellaTest())) + nome + "/";
    // Emptied first: copy_file throws on a file already there, and an INPUT.DAT left by an earlier
    // run would break the test that expects none.
    fs::remove_all(cartella);
    fs::create_directories(cartella);
    // The comparison is case-sensitive: a script must end in ".PAR" to be copied.
    for (const auto& f : fs::directory_iterator(CartellaDatiScript()))
        if (f.path().extension() == ".PAR") fs::copy_file(f.path(), cartella + f.path().filename().string());
    // EXPECT rather than ASSERT, which returns without a value and so doesn't compile in a
    // function returning a string.
    EXPECT_TRUE(ScriviDisegnoScript(cartella + "pezzo.qdx", 0));
    EXPECT_TRUE(ScriviDisegnoScript(cartella + "LIBRERIA.QDX", 1));
    EXPECT_TRUE(ScriviDisegnoScript(cartella + "modello.qdx", 2));
    return cartella;
}

// Both off by default: a dump then holds entities, texts and pivot, and a case isn't compared on
// records or layers it doesn't list.
struct OpzioniDumpScript
{
    bool record = false;
    bool livelli = false;
};

// Writes one line per item, led by R, L, E, V or P, in a fixed order so that two dumps compare as
// plain strings. Entities follow their layer in list order; deleted ones are left out, as are
// layers that are suspended or have a negative number, with all they hold.
inline std::string DumpFigura(CFiguraParametrica& f, const OpzioniDumpScript& o)
{
    std::string s;
    // snprintf cuts a line longer than this instead of overrunning it.
    char riga[600];
    if (o.record)
        for (int i = 0; i < f.numeroRecord; ++i) {
            const RecordFigura& r = f.record[i];
            std::snprintf(riga, sizeof riga, "R %s %s [%s] [%s] t%d [%s]\n", static_cast<const char*>(r.nome),
                          static_cast<const char*>(FormattaFigura(r.valore)), static_cast<const char*>(r.etichetta),
                          static_cast<const char*>(r.descrizione), r.testo ? 1 : 0,
                          static_cast<const char*>(r.valoreTesto));
            s += riga;
        }
    CVantrelDoc& d = *f.Disegno();
    for (INT_PTR i = 0; i < d.livelli.GetSize(); ++i) {
        CLivello* l = d.livelli[i];
        if (l->numero < 0 || l->Sospeso()) continue;
        if (o.livelli) {
            std::snprintf(riga, sizeof riga, "L %d [%s] f%04x c%06x t%d%s\n", l->numero,
                          static_cast<const char*>(l->nome), l->flag, static_cast<unsigned>(l->colore), l->spessore,
                          l == d.livelloCorrente ? " corrente" : "");
            s += riga;
        }
        for (INT_PTR j = 0; j < l->enti.GetSize(); ++j) {
            CEnte* e = l->enti[j];
            if (e->Cancellato()) continue;
            const GeometriaEnte& g = e->geometria;
            // Three numbers stay far below the buffer's size, so n is the true length and the
            // coordinates are written over the terminator at p.
            const int n = std::snprintf(riga, sizeof riga, "E %d L%d c%06x", e->Tipo(), l->numero,
                                        static_cast<unsigned>(e->colore));
            char* p = riga + n;
            const size_t resto = sizeof riga - n;
            switch (e->Tipo()) {
            case ENTE_PUNTO: std::snprintf(p, resto, " %.3f %.3f", g.x1, g.y1); break;
            case ENTE_SEGMENTO: std::snprintf(p, resto, " %.3f %.3f %.3f %.3f", g.x1, g.y1, g.x2, g.y2); break;
            case ENTE_ARCO:
                // Radians to degrees, 180 / pi: 1.5708 prints as 90.000.
                std::snprintf(p, resto, " %.3f %.3f r%.3f a%.3f %.3f", g.xc, g.yc, g.raggio, g.angolo1 * 57.29577951308232,
                              g.angolo2 * 57.29577951308232);
                break;
            case ENTE_CERCHIO: std::snprintf(p, resto, " %.3f %.3f r%.3f", g.xc, g.yc, g.raggio); break;
            case ENTE_BLOCCO: {
                auto* b = static_cast<CBlocco*>(e);
                std::snprintf(p, resto, " %s n%d %.3f %.3f", static_cast<const char*>(b->nome),
                              static_cast<int>(b->enti.GetSize()), b->Inserimento().x, b->Inserimento().y);
                break;
            }
            // Other types keep the bare prefix, so their number, layer and colour are still
            // compared.
            default: break;
            }
            s += riga;
            s += e->Evidenziato() ? " *\n" : "\n";
        }
    }
    // Empty slots are skipped but the index is printed, so a text in the wrong slot shows.
    for (int i = 0; i < 16; ++i)
        if (!d.testiDocumento[i].IsEmpty()) {
            std::snprintf(riga, sizeof riga, "V %d %s\n", i, static_cast<const char*>(d.testiDocumento[i]));
            s += riga;
        }
    if (f.pivotImpostato) {
        std::snprintf(riga, sizeof riga, "P %.3f %.3f\n", f.pivot.x, f.pivot.y);
        s += riga;
    }
    return s;
}
