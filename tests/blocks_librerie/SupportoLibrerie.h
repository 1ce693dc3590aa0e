// Library drawings written into the test folder.
#pragma once

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/SupportoDocumento.h"
#include "entities/CSegmento.h"
#include "platform/core/CFile.h"
#include "support/Messaggi.h"

// Registers the blocks for the lifetime of one object and then puts an empty service table back,
// so one test's registration does not reach the next. Create it before reading or writing drawings
// that hold blocks, and let it outlive them.
struct RegistratiLibrerie
{
    RegistratiLibrerie() { RegistraBlocchi(); }
    ~RegistratiLibrerie() { EntiComposti() = ServiziEntiComposti(); }
};

// The insertion point is the segment's left end: BloccoSegmento("c", 50, 10) runs from x = 50 to x
// = 60. The caller owns the result until a document or another block takes it.
inline CBlocco* BloccoSegmento(const char* nome, double x, double lunghezza)
{
    auto* b = new CBlocco(nome, x, 0);
    b->AggiungiEnte(new CSegmento(CPuntoXYZ(x, 0), CPuntoXYZ(x + lunghezza, 0)));
    b->Ricalcola();
    return b;
}

// A drawing with the block "a" (holding the nested block "b") and the block "c".
inline CString ScriviDisegnoLibreria(const CString& percorso, double lunghezza = 10)
{
    CVantrelDoc doc;
    PreparaLivelli(doc, 1);
    CBlocco* a = BloccoSegmento("a", 0, lunghezza);
    a->AggiungiEnte(BloccoSegmento("b", 20, 3));
    // The nested block arrives after BloccoSegmento computed the extents, so "a" must be
    // recomputed to reach x = 23.
    a->Ricalcola();
    doc.AggiungiEnteAlLivello(a, 0);
    doc.AggiungiEnteAlLivello(BloccoSegmento("c", 50, lunghezza), 0);
    EXPECT_TRUE(doc.ScriviDisegno(percorso, 0xFFFF, true));
    return percorso;
}

inline CTime OraFileTest(const char* percorso)
{
    CFileStatus stato;
    EXPECT_TRUE(CFile::GetStatus(percorso, stato));
    return stato.m_mtime;
}
