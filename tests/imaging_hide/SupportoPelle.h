// A hide drawing made by hand for the hide's tests: its layers, blocks with the hide attributes,
// the temporary folder's files.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/CBlocco.h"
#include "blocks/Registra.h"
#include "document/CVantrelDoc.h"
#include "entities/CCerchio.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "integration/ServiziParametri.h"

namespace supporto_pelle {

inline std::string Leggi(const CString& percorso)
{
    std::ifstream in(std::string(percorso), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void Scrivi(const CString& percorso, const std::string& testo)
{
    std::ofstream out(std::string(percorso), std::ios::binary);
    out << testo;
}

inline bool Esiste(const CString& percorso) { return std::filesystem::exists(std::string(percorso)); }

// The temporary folder emptied of the exchange files of an earlier case.
inline CString CartellaPelle()
{
    const CString t = LeggiPercorsoTemporaneo();
    std::error_code ec;
    for (const auto& voce : std::filesystem::directory_iterator(std::string(t), ec)) std::filesystem::remove_all(voce.path(), ec);
    return t;
}

// The hide layers as the elaboration makes them.
inline void LivelliPelle(CVantrelDoc& doc)
{
    doc.DeleteContents();
    for (int n : {0, 1, 2, 3, 4, 5, 6, 98, 99}) {
        CString nome;
        nome.Format("L%i", n);
        doc.livelli.Add(new CLivello(n, nome, 0xFF00FF, 2, 0, LIVELLO_STANDARD));
    }
    doc.livelloCorrente = doc.TrovaLivello(0);
    doc.documentoPelle = true;
}

// A block of segments through the points (closed: back to the first), on the layer.
inline CBlocco* Poligono(CVantrelDoc& doc, int livello, std::initializer_list<CPuntoXYZ> punti, bool chiuso,
                         std::initializer_list<std::pair<int, int>> attributi)
{
    std::vector<CPuntoXYZ> v(punti);
    auto* b = new CBlocco("Prova", v.front());
    const size_t n = chiuso ? v.size() : v.size() - 1;
    for (size_t i = 0; i < n; ++i) b->AggiungiEnte(new CSegmento(v[i], v[(i + 1) % v.size()]));
    b->Ricalcola();
    for (auto [id, valore] : attributi) b->ImpostaAttributoIntero(id, valore);
    doc.AggiungiEnteAlNumero(b, livello, false);
    return b;
}

inline std::vector<CEnte*> Enti(CVantrelDoc& doc, int numero)
{
    std::vector<CEnte*> r;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == numero)
            for (INT_PTR j = 0; j < doc.livelli[i]->enti.GetSize(); ++j)
                if (!doc.livelli[i]->enti[j]->Cancellato()) r.push_back(doc.livelli[i]->enti[j]);
    return r;
}

inline int Attributo(CEnte* e, int id)
{
    int v = -999;
    e->LeggiAttributoIntero(id, v);
    return v;
}

} // namespace supporto_pelle
