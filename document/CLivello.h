// A layer of the drawing: a numbered group of entities with its own attributes and rules.
#pragma once

#include "entities/CEnte.h"

// Flag bits of a layer.
constexpr WORD LIVELLO_SELEZIONABILE = 0x0001;
constexpr WORD LIVELLO_VISIBILE = 0x0002;
constexpr WORD LIVELLO_SOSPESO = 0x0004;
constexpr WORD LIVELLO_MODIFICABILE = 0x0008;
constexpr WORD LIVELLO_DEFINITO_DA_FILE = 0x0020;
constexpr WORD LIVELLO_STAMPATO = 0x0080;
constexpr WORD LIVELLO_SOLO_CORRENTE = 0x0200;
constexpr WORD LIVELLO_NON_SCRITTO = 0x0400;
constexpr WORD LIVELLO_BLOCCHI_NASCOSTI = 0x0800;

class CLivello : public CObject
{
    DECLARE_SERIAL(CLivello)

public:
    CLivello();
    CLivello(int numero, const char* nome, COLORREF colore, int spessore, int stile, WORD flag);
    ~CLivello() override;
    CLivello(const CLivello&) = delete;
    CLivello& operator=(const CLivello&) = delete;

    // Adds an entity; an entity of invalid geometry is deleted and refused.
    bool Aggiungi(CEnte* ente, bool tieniAttributi);
    bool Visibile(const CLivello* corrente) const;
    bool Selezionabile(const CLivello* corrente) const;
    bool Modificabile(const CLivello* corrente) const;
    bool Sospeso() const { return (flag & LIVELLO_SOSPESO) != 0; }
    void Sospendi(bool sospendi);
    void AggiornaNumeroEnti();
    // The layer's entity records: every entity not erased (only the highlighted ones when asked);
    // group −1 is the full form, any other value the reduced form (points, segments, arcs, circles).
    void ScriviEnti(CScrittoreTesto* file, bool soloSelezionati, int gruppo);

    CArrayEnti enti;
    int numero = 1;
    CString nome;
    CQuadrotto ingombro;
    WORD flag = 0x8B;
    int stile = 0;
    int spessore = 1;
    COLORREF colore = 0;
    double posizione[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool possiedeEnti = true;
};

using CArrayLivelli = CTypedPtrArray<CObArray, CLivello*>;
