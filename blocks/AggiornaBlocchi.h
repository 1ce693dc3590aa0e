// Refreshing blocks from their library drawings, and the chooser of a block name.
#pragma once

#include <memory>
#include <vector>

#include "geometry/CQuadrotto.h"
#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/ui/CTreeCtrl.h"
#include "ui/DialogoBase.h"

class CBlocco;
class CVantrelDoc;

// Answers of CBlocco::AggiornaDaLibreria as the update shows them.
constexpr int STATO_SENZA_FILE = 0;
constexpr int STATO_AGGIORNATO = 1;
constexpr int STATO_DA_AGGIORNARE = 2;
constexpr int STATO_FILE_ILLEGGIBILE = 3;
constexpr int STATO_BLOCCO_MANCANTE = 4;

// Blocks of one name and library file, each with its refreshed copy while it waits.
struct GruppoAggiornamento
{
    std::vector<CBlocco*> blocchi;
    std::vector<std::unique_ptr<CBlocco>> aggiornati;
    int stato = STATO_SENZA_FILE;
    bool spuntato = false;
};

// The update's work, apart from its window. The refreshed copies are kept here rather than in
// the blocks' own links, which piece blocks use for their definition.
class CAggiornamentoBlocchi
{
public:
    explicit CAggiornamentoBlocchi(CVantrelDoc& documento) : documento(documento) {}

    // The selected blocks, or every block not erased with mark 0 of the editable layers.
    void ElencaBlocchi(bool soloSelezionati);
    // One block: refreshed into a copy; up-to-date blocks are not listed.
    void ElencaBlocco(CBlocco* blocco);
    // Replaces the blocks of the checked groups waiting for update; their status becomes 1.
    // The caller holds the undo step open.
    int Aggiorna();
    // The first block of the group forgets its library file.
    void RimuoviRiferimento(size_t gruppo);
    CString TestoStato(size_t gruppo) const;
    bool RestaDaAggiornare() const { return restaDaAggiornare; }

    CVantrelDoc& documento;
    std::vector<GruppoAggiornamento> gruppi;
    CQuadrotto areaCambiata;
    bool restaDaAggiornare = false;
};

// Status text of the table by status (empty for 0).
CString TestoStatoAggiornamento(int stato);

// The update dialog (template 516), modal.
class CDialogoAggiornaBlocchi : public CDialogoBase
{
public:
    CDialogoAggiornaBlocchi(CVantrelDoc& documento, CWnd* pParent = nullptr);
    ~CDialogoAggiornaBlocchi() override;
    BOOL OnInitDialog() override;

    bool m_bAvvisa = true;
    CAggiornamentoBlocchi m_Lavoro;
    CTreeCtrl m_Albero;
    std::vector<HTREEITEM> m_Voci;
    CBlocco* m_pCorrente = nullptr;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void MostraGruppo();
    int GruppoSelezionato() const;
    void EseguiAggiorna();
    void EseguiRimuoviRiferimento();
    void EseguiApri();
};

// Runs the update for the document inside an undo step; false when nothing changed.
bool EseguiAggiornaBlocchi(CVantrelDoc& documento, bool avvisa, CQuadrotto& areaCambiata);

// The chooser's list: names with a flag "known" (from the drawing's definitions or the global list).
class CElencoNomiBlocco
{
public:
    // A name already there (ignoring case) is replaced as typed now; it becomes the chosen one.
    void AggiungiNome(const char* nome, bool noto);
    CStringArray nomi;
    std::vector<bool> noti;
    CString nomeScelto;
    bool notoScelto = false;
};

// The block name chooser (template 528), modal and draggable.
class CDialogoNomeBlocco : public CDialogoBase
{
public:
    explicit CDialogoNomeBlocco(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void AggiungiNome(const char* nome, bool noto) { m_Elenco.AggiungiNome(nome, noto); }
    INT_PTR DoModal() override;

    CElencoNomiBlocco m_Elenco;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CPoint m_OrigineFinestra;
    CPoint m_InizioCursore;
    bool m_bTrascina = false;
};
