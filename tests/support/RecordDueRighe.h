// Records of two lines (fields, then a text line) between points: a record damaged in its first
// line loses itself, never the records after it.
#pragma once

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/CVantrelDoc.h"
#include "entities/CEnte.h"
#include "support/File.h"
#include "support/Messaggi.h"
#include "support/Mutazioni.h"

struct LetturaDueRighe
{
    bool letto = false;
    int domande = 0;
    int puntiDopo = 0; // the two points written after the record
    int puntiPrima = 0;
    int altri = 0;     // entities that are not the points
    std::string domanda; // the first question asked
};

// Reads a drawing of layers 1 and 13, a point, the record's lines (with one attribute line after
// them when an attribute block opens the record) and two points, answering No to every question.
inline LetturaDueRighe LeggiRecordDueRighe(const std::string& prima, const std::string& seconda, bool conAttributi)
{
    const std::string testo = "*** MIRKOL v 2.0/1998 ***\n200,1,171,1,0,0,Uno\n200,13,171,1,0,0,Tredici\n1,1,1,16,1\n" +
                              std::string(conAttributi ? "98,1\n" : "") + prima + "\n" + seconda + "\n" +
                              std::string(conAttributi ? "97,5,1,\"peso\",7\n" : "") + "1,5,5,16,1\n1,6,6,16,1\n0\n";
    const CString p = PercorsoTest("duerighe.qdx");
    ScriviFile(p, testo);
    MessaggiRegistrati messaggi;
    for (int i = 0; i < 8; ++i) messaggi.Rispondi(IDNO);
    CVantrelDoc doc;
    doc.avvisaErroriLettura = true;
    LetturaDueRighe r;
    r.letto = doc.LeggiDisegno(p);
    r.domande = static_cast<int>(messaggi.Mostrati().size());
    if (r.domande > 0) r.domanda = messaggi.Mostrati()[0].testo.GetString();
    for (INT_PTR l = 0; l < doc.livelli.GetSize(); ++l) {
        if (doc.livelli[l]->numero < 0) continue;
        for (INT_PTR i = 0; i < doc.livelli[l]->enti.GetSize(); ++i) {
            const CEnte* e = doc.livelli[l]->enti[i];
            if (e->Tipo() != ENTE_PUNTO) {
                ++r.altri;
                continue;
            }
            const double x = e->geometria.xc;
            if (x == 1) ++r.puntiPrima;
            else if (x == 5 || x == 6) ++r.puntiDopo;
            else ++r.altri;
        }
    }
    return r;
}

// One field of the first line (never the code) replaced, removed or doubled, or a field added.
inline std::string DanneggiaCampo(const std::string& riga, std::mt19937& caso)
{
    static const char* const pezzi[] = {"", "x", "nan", "inf", "-1", "0", "99999999999", "1e308", "-2147483648",
                                        "2147483647", "1,2", ",", "1.5.5", "- 3", "0x1F", "1D+400"};
    std::vector<std::string> campi;
    size_t inizio = 0;
    for (;;) {
        const size_t virgola = riga.find(',', inizio);
        campi.push_back(riga.substr(inizio, virgola == std::string::npos ? std::string::npos : virgola - inizio));
        if (virgola == std::string::npos) break;
        inizio = virgola + 1;
    }
    const size_t k = 1 + caso() % (campi.size() - 1);
    switch (caso() % 4) {
    case 0: campi.erase(campi.begin() + static_cast<long>(k)); break;
    case 1: campi.insert(campi.begin() + static_cast<long>(k), campi[k]); break;
    case 2: campi.push_back(pezzi[caso() % std::size(pezzi)]); break;
    default: campi[k] = pezzi[caso() % std::size(pezzi)]; break;
    }
    std::string r = campi[0];
    for (size_t i = 1; i < campi.size(); ++i) r += "," + campi[i];
    return r;
}

// From a fixed seed, volte damaged copies of the record, with and without an attribute block: each
// is read to its end, keeps the points on both sides, asks at most one question and adds at most
// one entity.
inline void VerificaRecordDueRighe(const std::string& prima, const std::string& seconda, unsigned seme, int volte)
{
    std::mt19937 caso(SemeFuzz(seme));
    volte = GiriFuzz(volte);
    for (int i = 0; i < volte; ++i) {
        const std::string danneggiata = DanneggiaCampo(prima, caso);
        const bool conAttributi = i % 3 == 2;
        SCOPED_TRACE(danneggiata + (conAttributi ? " (with an attribute)" : ""));
        const LetturaDueRighe r = LeggiRecordDueRighe(danneggiata, seconda, conAttributi);
        EXPECT_TRUE(r.letto);
        EXPECT_EQ(r.puntiPrima, 1);
        EXPECT_EQ(r.puntiDopo, 2);
        EXPECT_LE(r.domande, 1);
        EXPECT_LE(r.altri, 1);
    }
}
