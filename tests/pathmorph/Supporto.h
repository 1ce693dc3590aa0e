// DXF files written by dxflib's own writer, the native file read back by the program's reader,
// and the entities of a drawing listed for comparison.
#pragma once

#include <gtest/gtest.h>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocks/Registra.h"
#include "dimensions/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CCerchio.h"
#include "entities/CCurva.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "entities/CTesto.h"
#include "pathmorph/Pathmorph.h"
#include "text/entity/CTestoDWG.h"
#include "text/entity/RecordTesto.h"
#include "support/File.h"

// A DXF file of the given version: the tables with these layers (name, ACI colour), the blocks
// the first function writes, the entities the second writes.
inline void ScriviDxf(const char* percorso, DL_Codes::version versione,
                      const std::vector<std::pair<std::string, int>>& livelli,
                      const std::function<void(DL_Dxf&, DL_WriterA&)>& blocchi,
                      const std::function<void(DL_Dxf&, DL_WriterA&)>& enti,
                      const std::vector<std::string>& nomiBlocchi = {}, int unita = -1)
{
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(percorso, versione));
    ASSERT_TRUE(dw);
    dxf.writeHeader(*dw);
    if (unita >= 0) {
        dw->dxfString(9, "$INSUNITS");
        dw->dxfInt(70, unita);
    }
    dw->sectionEnd();
    dw->sectionTables();
    dxf.writeVPort(*dw);
    dw->tableLinetypes(3);
    dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "", 0, 0, 0.0));
    dw->tableEnd();
    dw->tableLayers(static_cast<int>(livelli.size()) + 1);
    dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, -1, "CONTINUOUS", 1.0));
    for (const auto& [nome, aci] : livelli)
        dxf.writeLayer(*dw, DL_LayerData(nome, 0), DL_Attributes("", aci, -1, "CONTINUOUS", 1.0));
    dw->tableEnd();
    dw->tableStyle(1);
    dxf.writeStyle(*dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw->tableEnd();
    dxf.writeView(*dw);
    dxf.writeUcs(*dw);
    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();
    dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
    if (versione != DL_Codes::AC1009) {
        dxf.writeBlockRecord(*dw);
        for (const std::string& b : nomiBlocchi) dxf.writeBlockRecord(*dw, b);
        dw->tableEnd();
    }
    dw->sectionEnd();
    dw->sectionBlocks();
    dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Model_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space");
    if (blocchi) blocchi(dxf, *dw);
    dw->sectionEnd();
    dw->sectionEntities();
    if (enti) enti(dxf, *dw);
    dw->sectionEnd();
    if (versione != DL_Codes::AC1009) {
        dxf.writeObjects(*dw);
        dxf.writeObjectsEnd(*dw);
    }
    dw->dxfEOF();
    dw->close();
}

inline DL_Attributes Attributi(const char* livello, int colore = 256)
{
    return DL_Attributes(livello, colore, -1, "BYLAYER", 1.0);
}

// The native file read by the program's reader into a document as the opener makes it.
inline std::unique_ptr<CVantrelDoc> LeggiNativo(const char* percorso)
{
    // The program reads block records once the blocks library has registered them.
    static const bool registrati = (RegistraBlocchi(), RegistraTesti(), RegistraQuote(), true);
    (void)registrati;
    auto doc = std::make_unique<CVantrelDoc>(false, false, false, false, true, false);
    doc->creaSistema = false;
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(doc->LeggiDisegno(percorso)) << percorso;
    return doc;
}

struct EnteLetto
{
    CString livello;
    CEnte* ente;
};

inline void AggiungiConMembri(std::vector<EnteLetto>& r, const CString& livello, CEnte* e)
{
    if (CArrayEnti* membri = e->Tipo() == ENTE_BLOCCO ? e->SottoEnti() : nullptr) {
        for (INT_PTR i = 0; i < membri->GetSize(); ++i) AggiungiConMembri(r, livello, membri->GetAt(i));
        return;
    }
    r.push_back({livello, e});
}

// The entities of the drawing's own layers, in layer order; blocks as their members.
inline std::vector<EnteLetto> Enti(CVantrelDoc& doc, bool membri = true)
{
    std::vector<EnteLetto> r;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i) {
        CLivello* l = doc.livelli[i];
        if (l->numero < 0) continue;
        for (INT_PTR k = 0; k < l->enti.GetSize(); ++k) {
            if (l->enti[k]->cancellato) continue;
            if (membri) AggiungiConMembri(r, l->nome, l->enti[k]);
            else r.push_back({l->nome, l->enti[k]});
        }
    }
    return r;
}

inline std::vector<EnteLetto> DiTipo(const std::vector<EnteLetto>& enti, int tipo)
{
    std::vector<EnteLetto> r;
    for (const EnteLetto& e : enti)
        if (e.ente->Tipo() == tipo) r.push_back(e);
    return r;
}

inline CLivello* LivelloDiNome(CVantrelDoc& doc, const char* nome)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->nome == nome) return doc.livelli[i];
    return nullptr;
}

// Converted with the options given; the native file read back (null when none was written).
struct Conversione
{
    int codice = -1;
    std::unique_ptr<CVantrelDoc> doc;
};

inline Conversione ConvertiDxf(const CString& dxf, int opzioni = 0)
{
    Conversione c;
    const CString qdx = dxf + ".qdx";
    std::remove(qdx);
    c.codice = ImportaDXF(dxf, qdx, opzioni, nullptr, nullptr);
    FILE* f = std::fopen(qdx, "rb");
    if (f) {
        std::fclose(f);
        c.doc = LeggiNativo(qdx);
    }
    return c;
}

inline bool Vicino(double a, double b, double tolleranza = 1e-9)
{
    return std::fabs(a - b) <= tolleranza * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Angles compared round the circle.
inline bool AngoloVicino(double a, double b, double tolleranza = 1e-9)
{
    double d = std::fmod(std::fabs(a - b), 2 * M_PI);
    return std::min(d, 2 * M_PI - d) <= tolleranza;
}

// A drawing of the program with every kind the DXF writer carries, segments in each of the
// sixteen colours, on one layer; written as a native file.
inline bool ScriviDisegnoProgramma(const CString& percorso, const char* livello, const char* testo, bool curvaChiusa)
{
    CVantrelDoc doc(false, false, false, false, false, false);
    if (!doc.OnNewDocument()) return false;
    CLivello* l = new CLivello(40, livello, RGB(255, 0, 0), 1, 0, LIVELLO_STANDARD);
    doc.livelli.Add(l);
    for (int i = 0; i < 16; ++i) {
        CEnte* e = new CSegmento(i, 0, 0, i + 0.5, 1.25, 0);
        e->colore = TabellaColori16[i];
        l->Aggiungi(e, true);
    }
    l->Aggiungi(new CPunto(-1.5, 2.5), true);
    l->Aggiungi(new CCerchio(3, 4, 0, 1.75), true);
    l->Aggiungi(new CArco(5, 5, 0, 2, 0.25, 2.5), true);
    l->Aggiungi(new CTesto(1, 2, testo, "Arial", 400, 0, 4), true);
    const CPuntoXYZ nodi[] = {CPuntoXYZ(0, 0), CPuntoXYZ(10, 5), CPuntoXYZ(20, 0), CPuntoXYZ(30, 8)};
    l->Aggiungi(new CCurva(nodi, 4, CURVA_ARCHI, curvaChiusa, 0.01, 0.01, 5, true), true);
    return doc.ScriviDisegno(percorso, 0, true);
}
