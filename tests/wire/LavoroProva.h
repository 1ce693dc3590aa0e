// Drawings with a wire sequence ready for the job, and the wire cutting program read back.
#pragma once

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "SequenzaProva.h"
#include "wire/LavoroFilo.h"
#include "wire/RecordCLFFilo.h"

// Splits the bytes into whole records; the loop tests where each record ends, so an empty string
// gives no records and a shorter tail is left out.
inline std::vector<RecordCLFFilo> LeggiProgrammaFilo(const std::string& dati)
{
    std::vector<RecordCLFFilo> r;
    for (size_t i = 0; i + DIMENSIONE_RECORD_CLF_FILO <= dati.size(); i += DIMENSIONE_RECORD_CLF_FILO)
        r.emplace_back(reinterpret_cast<const uint8_t*>(dati.data()) + i);
    return r;
}

// The field is taken at its full width, with no need of a terminator, so c must point at
// TESTO_RECORD_CLF_FILO readable bytes. Only trailing blanks and NULs go; inner ones stay.
inline std::string CampoFilo(const char* c)
{
    std::string s(c, TESTO_RECORD_CLF_FILO);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// One line per record: position, code, name, values, text.
inline std::string RigaRecordFilo(size_t i, const RecordCLFFilo& r)
{
    std::ostringstream s;
    s.precision(15);
    s << "#" << i + 1 << " " << r.codice << " '" << CampoFilo(r.nome) << "' [" << r.numeroValori << "]";
    // Bounded by the array as well as by the count, since a count read from damaged bytes may
    // exceed the array; the brackets still show the raw count.
    for (int k = 0; k < VALORI_RECORD_CLF_FILO && k < r.numeroValori; ++k) s << " " << r.valori[k];
    const std::string t = CampoFilo(r.testo);
    if (!t.empty()) s << " '" << t << "'";
    return s.str();
}

inline std::string DumpProgrammaFilo(const std::string& dati)
{
    std::string s;
    const auto r = LeggiProgrammaFilo(dati);
    for (size_t i = 0; i < r.size(); ++i) s += RigaRecordFilo(i, r[i]) + "\n";
    return s;
}

// The records that differ, decoded field by field; empty when both are the same bytes.
inline std::string DifferenzeProgrammaFilo(const std::string& atteso, const std::string& scritto)
{
    if (atteso == scritto) return std::string();
    std::ostringstream s;
    const auto a = LeggiProgrammaFilo(atteso);
    const auto b = LeggiProgrammaFilo(scritto);
    if (a.size() != b.size()) s << "records: " << a.size() << " expected, " << b.size() << " written\n";
    // Runs to the longer program, so that a record present on one side only is listed against
    // "(none)".
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? RigaRecordFilo(i, a[i]) : "(none)";
        const std::string y = i < b.size() ? RigaRecordFilo(i, b[i]) : "(none)";
        // The bytes decide, not the text: values that differ beyond 15 digits print alike and are
        // still listed. Both size tests come first because compare throws when its start lies past
        // the string's end.
        const bool byteUguali = i < a.size() && i < b.size() &&
                                atteso.compare(i * DIMENSIONE_RECORD_CLF_FILO, DIMENSIONE_RECORD_CLF_FILO, scritto,
                                               i * DIMENSIONE_RECORD_CLF_FILO, DIMENSIONE_RECORD_CLF_FILO) == 0;
        if (!byteUguali) s << "- " << x << "\n+ " << y << "\n";
    }
    return s.str();
}

inline CString CartellaLavoroFilo(const char* nome)
{
    CString c = CartellaTest() + "/" + nome + "/";
    // The result is not read: a folder left by an earlier run is used again with its files. Only
    // the last level is made.
    mkdir(c, 0755);
    return c;
}

// Square of side l from (x, y), counter-clockwise.
inline void QuadratoFilo(DocumentoFilo& d, CArrayEnti& enti, double x, double y, double l)
{
    enti.Add(d.Ente(new CSegmento(x, y, 0, x + l, y, 0)));
    enti.Add(d.Ente(new CSegmento(x + l, y, 0, x + l, y + l, 0)));
    enti.Add(d.Ente(new CSegmento(x + l, y + l, 0, x, y + l, 0)));
    enti.Add(d.Ente(new CSegmento(x, y + l, 0, x, y, 0)));
}

// A circle in n counter-clockwise arcs from angle a0.
inline void CerchioFilo(DocumentoFilo& d, CArrayEnti& enti, double cx, double cy, double r, int n, double a0 = 0)
{
    const double passo = 2 * 3.14159265358979323846 / n;
    // Each arc ends with the expression the next one starts with, so neighbours share the same
    // angle. With n = 4 and a0 = 0 the first runs from 0 to pi/2 and the last ends at 2 pi, not 0.
    for (int i = 0; i < n; ++i) enti.Add(d.Ente(new CArco(cx, cy, 0, r, a0 + i * passo, a0 + (i + 1) * passo)));
}

inline std::unique_ptr<CDatiPassata> PassataFilo(const char* nome, int tipo, double valore, int impostazione = 0,
                                                 const char* messaggio = "")
{
    auto p = std::make_unique<CDatiPassata>();
    p->nome = nome;
    p->tipo = tipo;
    p->valore = valore;
    p->impostazione = impostazione;
    p->messaggio = messaggio;
    return p;
}

inline void MacchinaFilo(CDialogoSequenzaFilo& s, int formato)
{
    s.macchina.nome = "Agie";
    s.macchina.formato = formato;
    s.macchina.tolleranzaCorda = 0.05;
    s.macchina.lunghezzaMinima = 0.1;
}
