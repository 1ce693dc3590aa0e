// The inlay export's drawings of the pieces.
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/workbench/AiutiUscite.h"

#include <algorithm>

#include <cmath>
#include <memory>

#include "blocks/CBlocco.h"
#include "cam/PostProcessor.h"
#include "blocks/ElencoBlocchiRegole.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/EntiComposti.h"
#include "document/ImpostazioniGriglia.h"
#include "entities/CEnte.h"
#include "entities/CSegmento.h"
#include "geometry/RegoleNumeriche.h"
#include "inlay/output/UsciteIntarsio.h"
#include "integration/ServiziParametri.h"
#include "integration/Traduzione.h"
#include "imaging/image/CxImageZev.h"
#include "inlay/output/CommessaIntarsio.h"
#include "inlay/output/DialogoParametriExport.h"
#include "inlay/output/DialogoSimulazione.h"
#include "inlay/output/ProgrammaPiastrelle.h"
#include "inlay/output/ProgrammiISO.h"
#include "inlay/workbench/DialogoIntarsio.h"
#include "platform/gdi/CBitmap.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DialogoAvanzamento.h"

namespace {

// Red and blue are equal here, so the value reads the same in COLORREF order as in RGB order.
constexpr COLORREF MAGENTA_ESPORTA = 0xFF00FF;

// The segment's record written; the segment itself for the piece block.
std::unique_ptr<CSegmento> SegmentoEsporta(CScrittoreTesto& file, double x1, double y1, double x2, double y2,
                                           COLORREF colore, int spessore, int livello)
{
    // Colour, style, width and layer must be set before ScriviRecord, which writes the segment as
    // it stands. The caller may drop the returned segment: its record is already in the file.
    auto s = std::make_unique<CSegmento>(CPuntoXYZ(x1, y1, 0), CPuntoXYZ(x2, y2, 0));
    s->ImpostaColore(colore);
    s->ImpostaStile(0);
    s->ImpostaSpessore(spessore);
    s->numeroLivello = livello;
    s->ScriviRecord(&file, livello, -1);
    return s;
}

// The piece blocks "Prof%i" of the piece block: one with members is recomputed, marked as a
// piece (an island by 1 in the first field of its record 70) and added; an empty one dropped.
class FigliBloccoEsporta
{
public:
    // With a null block every method does nothing, so the same drawing code can write a file
    // alone.
    explicit FigliBloccoEsporta(CBlocco* blocco) : m_blocco(blocco) {}
    void Apri()
    {
        if (!m_blocco) return;
        CString nome;
        nome.Format("Prof%i", m_contatore);
        m_figlio = std::make_unique<CBlocco>(nome, 0, 0);
    }
    // Stores a clone, so the entity stays with the caller and may change or go away afterwards.
    void Aggiungi(CEnte& e)
    {
        if (m_figlio)
            if (CEnte* c = e.Clona()) m_figlio->AggiungiEnte(c);
    }
    void Chiudi(bool isola)
    {
        if (!m_figlio) return;
        // Moving the child out leaves m_figlio empty, ready for the next Apri. An empty child
        // returns before the counter moves, so its number is used again and the names have no
        // gaps.
        std::unique_ptr<CBlocco> f = std::move(m_figlio);
        if (f->enti.GetSize() == 0) return;
        f->modoProfilo = true;
        f->tipoBlocco = BLOCCO_PEZZO;
        f->Ricalcola();
        if (isola) f->enti.Profondita = 1;
        // The piece block takes the child over here.
        m_blocco->AggiungiEnte(f.release());
        ++m_contatore;
    }

private:
    CBlocco* m_blocco;
    std::unique_ptr<CBlocco> m_figlio;
    int m_contatore = 1;
};

// The member's record, in strip mode in the marking colour, and its copy for the piece block.
void MembroEsporta(CScrittoreTesto& file, CEnte* e, bool listelli, FigliBloccoEsporta& figli)
{
    // The marking colour must be on the entity both when the record is written and when the copy
    // is made. It is then put back because the same entities can be written again, as happens when
    // the drawing also goes to the destination folder.
    const COLORREF colore = e->Colore();
    if (listelli) e->ImpostaColore(Visualizzazione().coloriAttacchi[3]);
    e->ScriviRecord(&file, e->numeroLivello, -1);
    figli.Aggiungi(*e);
    if (listelli) e->ImpostaColore(colore);
}

// Islands are tied to their piece by address, so the original piece has to be passed, not its
// aligned or cloned copy.
bool HaIsoleEsporta(const CProfilo& pezzo, const std::vector<CProfilo*>& isole)
{
    for (CProfilo* c : isole)
        if (c && c->Contenitore == &pezzo) return true;
    return false;
}

} // namespace

// Paths are listed before their files are written; for one that was never created DeleteFile
// simply fails.
CListaFileTemporanei::~CListaFileTemporanei()
{
    for (const CString& f : m_file) ::DeleteFile(f);
}

// Writes one piece's drawing: q is the prepared copy that gets drawn, pezzo the original its
// islands point to, and giro the transformation that brings those islands onto q. A whole tile
// becomes a plain rectangle; any other piece gets its own entities followed by its islands. With a
// block the same shapes are gathered there too. The caller opens and closes the file.
bool ScriviDisegnoPezzoIntarsio(CScrittoreTesto& file, const CDatiIntarsio& d, CProfilo& pezzo, CProfilo& q,
                                const Trasformazione& giro, const std::vector<CProfilo*>& isole, CBlocco* blocco,
                                bool* interaUscita)
{
    FigliBloccoEsporta figli(blocco);
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    q.Ricalcola(t);
    const int livello = q.Livello();
    file.Scrivi("*** MIRKOL v 2.0/1998 ***\n");
    const CQuadrotto b = q.Ingombro;
    // A whole tile has four entities, no islands and a box within joint plus tolerance of the
    // tile's size. For a 300 by 600 tile, joint 3 and tolerance 0.01, a box of 298 by 598 passes
    // and one of 290 by 600 does not. Shorter side is compared with shorter and longer with
    // longer, so a tile turned by 90 degrees passes as well.
    const bool intera =
        (d.Parametri & INTARSIO_PIASTRELLE) && q.GetSize() == 4 &&
        std::fabs(b.LatoMinore() - std::min(d.PiastrellaX, d.PiastrellaY)) <= d.FugaPiastrella + d.Tolleranza &&
        std::fabs(b.LatoMaggiore() - std::max(d.PiastrellaX, d.PiastrellaY)) <= d.FugaPiastrella + d.Tolleranza &&
        !HaIsoleEsporta(pezzo, isole);
    if (interaUscita) *interaUscita = intera;
    if (intera) {
        CQuadrotto r = b;
        r.Allarga(-d.FugaPiastrella, -d.FugaPiastrella);
        const COLORREF c = static_cast<COLORREF>(d.ColorePiastrella);
        figli.Apri();
        // The sides run head to tail, down the left, along the bottom, up the right and back along
        // the top, so that the contour closes. They take the tile colour, not the colours of q's
        // entities.
        figli.Aggiungi(*SegmentoEsporta(file, r.xmin, r.ymax, r.xmin, r.ymin, c, 1, livello));
        figli.Aggiungi(*SegmentoEsporta(file, r.xmin, r.ymin, r.xmax, r.ymin, c, 1, livello));
        figli.Aggiungi(*SegmentoEsporta(file, r.xmax, r.ymin, r.xmax, r.ymax, c, 1, livello));
        figli.Aggiungi(*SegmentoEsporta(file, r.xmax, r.ymax, r.xmin, r.ymax, c, 1, livello));
        figli.Chiudi(false);
    } else {
        const bool listelli = (d.Parametri & INTARSIO_MASCHIO_FEMMINA) && d.LarghezzaListelli > TOLLERANZA_GEOMETRICA;
        if (listelli) {
            // The result is not a box: its four fields hold the x of the corners A, B, C and D,
            // and the y values come from b. With 0, 20, 600 and 580 and b from 0 to 100 high, the
            // outline goes (0,0), (600,0), (580,100), (20,100) and back.
            const CQuadrotto x = q.TrapezioDiIngombro(d.Inclinazione);
            // Bottom edge A to C, top edge B to D.
            const double a = x.xmin, bb = x.ymin, c = x.xmax, dd = x.ymax;
            // These four go to the file alone: the returned segments are dropped, so the piece
            // block does not get the trapezium.
            SegmentoEsporta(file, a, b.ymin, c, b.ymin, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, c, b.ymin, dd, b.ymax, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, dd, b.ymax, bb, b.ymax, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, bb, b.ymax, a, b.ymin, MAGENTA_ESPORTA, 3, livello);
        }
        // The outline comes before the islands, so it takes the first number among the piece
        // block's children.
        figli.Apri();
        for (INT_PTR i = 0; i < q.GetSize(); ++i)
            if (CEnte* e = q[i]) MembroEsporta(file, e, listelli, figli);
        figli.Chiudi(false);
        for (CProfilo* c : isole) {
            if (!c || c->Contenitore != &pezzo) continue;
            figli.Apri();
            for (INT_PTR i = 0; i < c->GetSize(); ++i) {
                CEnte* m = c->GetAt(i);
                if (!m) continue;
                // A copy is transformed, so the island itself stays in place for the other pieces
                // and for a second writing.
                std::unique_ptr<CEnte> copia(m->Clona());
                if (!copia) continue;
                copia->Trasforma(giro);
                MembroEsporta(file, copia.get(), listelli, figli);
            }
            figli.Chiudi(true);
        }
    }
    file.Scrivi("0\n");
    // The answer rests on the writer's own failure state, since the single writes above are not
    // tested.
    return !file.Fallito();
}

CString NomeFileDisegnoPezzo(const CString& etichetta) { return NomeFileSicuro(etichetta) + ".qdx"; }

namespace {

// The file names given in one export: a name another piece already took (the two tiles of a pair
// share their mark) gets "_2", "_3"... before the extension; the same piece met again keeps its own.
class NomiDisegniPezzi
{
public:
    // For base "P1" the first piece gets "P1.qdx", a second one "P1_2.qdx", a third "P1_3.qdx".
    // Each candidate is checked against all names given so far, suffixed ones included, and
    // without regard to case, as Windows file names are.
    CString Nome(const CProfilo& pezzo, const CString& etichetta)
    {
        const CString base = NomeFileSicuro(etichetta);
        CString nome = base + ".qdx";
        for (int n = 2;; ++n) {
            const auto preso = std::find_if(m_dati.begin(), m_dati.end(),
                                            [&](const auto& d) { return d.first.CompareNoCase(nome) == 0; });
            if (preso == m_dati.end()) break;
            if (preso->second == &pezzo) return nome;
            nome.Format("%s_%i.qdx", base.GetString(), n);
        }
        m_dati.emplace_back(nome, &pezzo);
        return nome;
    }

private:
    std::vector<std::pair<CString, const CProfilo*>> m_dati;
};

} // namespace

// Takes the pieces one at a time: prepares a copy, writes its drawing to the temporary folder,
// writes it again to the destination if one is given, then hands the result to the action. The
// first failure or refusal sets fermato and ends the loop; files already written to the
// destination stay there.
EsitoEsportaPezzi EsportaDisegniPezzi(CDatiIntarsio& d, const std::vector<CProfilo*>& pezzi,
                                      const std::vector<CProfilo*>& isole, const char* cartella,
                                      CListaFileTemporanei& temporanei, CDialogoAvanzamento* avanzamento,
                                      const std::function<bool(PezzoEsportato&)>& azione)
{
    EsitoEsportaPezzi esito;
    const CString destinazione = CartellaConSeparatoreUscita(cartella);
    if (!destinazione.IsEmpty()) PreparaCartella(destinazione);
    const CString temporanea = CartellaTemporaneaPrivata();
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    DimenticaEscUscita();
    NomiDisegniPezzi nomi;
    int gestiti = 0;
    for (CProfilo* p : pezzi) {
        if (!p) continue;
        // Asked between pieces, so a stop never leaves a drawing half written.
        if (!ElaboraMessaggiUscita() || ChiediAbbandonoUscita()) {
            esito.fermato = true;
            break;
        }
        CString etichetta;
        // NomeProfilo "A" with NumeroProfilo 3 gives "A (3)", used for the progress window as well
        // as the file name.
        etichetta.Format("%s (%i)", p->NomeProfilo.GetString(), p->NumeroProfilo);
        Trasformazione giro;
        InizializzaTrasformazione(&giro);
        // The deleter frees the copy's entities before the profile, and being in a unique_ptr it
        // runs on every continue and break below.
        std::unique_ptr<CProfilo, void (*)(CProfilo*)> q(nullptr, [](CProfilo* x) {
            if (!x) return;
            x->EliminaEnti();
            delete x;
        });
        if (d.Parametri & INTARSIO_MASCHIO_FEMMINA) {
            // AllineaLatoLungo also fills giro, which later moves the islands along with the
            // piece; in the other branch giro stays as it was initialised.
            q.reset(p->AllineaLatoLungo(&giro));
            // This changes the original piece, not just the copy, and the angle is taken from q
            // before CopiaCampi runs on it.
            if (q) p->AngoloModello = -q->ParametriFigura[5];
        } else {
            q.reset(p->Clona());
        }
        if (!q) continue;
        q->CopiaCampi(*p);
        q->Ricalcola(t);
        if (avanzamento) avanzamento->Avanza(gestiti, etichetta);
        ++gestiti;
        // Tested before anything of this piece is written; a refusal ends the whole export, not
        // just this piece.
        if (RifiutaEntiBianchi(*q)) {
            esito.fermato = true;
            break;
        }
        const CString nome = nomi.Nome(*p, etichetta);
        const CString provvisorio = temporanea + nome;
        // Listed before the file is opened, so that even a partial one is deleted in the end.
        temporanei.Aggiungi(provvisorio);
        bool scritto = false;
        // A fresh block for each piece. Like q it ends with this turn of the loop, so an action
        // that needs either for longer has to copy it.
        CBlocco blocco;
        bool intera = false;
        {
            // The chain closes the file only after a full write, and the inner block ends the
            // writer before the action can read the file.
            CScrittoreTesto file;
            scritto = file.Apri(provvisorio) && ScriviDisegnoPezzoIntarsio(file, d, *p, *q, giro, isole, &blocco, &intera) &&
                      file.Chiudi();
        }
        if (!scritto) {
            MostraScritturaImpossibile(provvisorio, MB_ICONSTOP, false);
            esito.fermato = true;
            break;
        }
        if (cartella && *cartella) {
            // Written again in place rather than copied: whole or not at all.
            CScrittoreTesto file;
            // No block is passed this time: the one for the action is already filled, and a second
            // pass would double its children.
            if (!file.Apri(destinazione + nome) || !ScriviDisegnoPezzoIntarsio(file, d, *p, *q, giro, isole) ||
                !file.Chiudi()) {
                MostraScritturaImpossibile(destinazione + nome, MB_ICONSTOP, false);
                esito.fermato = true;
                break;
            }
        }
        if (azione) {
            // The last value is true until one piece has gone through completely, action included.
            PezzoEsportato pezzo{*p, *q, blocco, provvisorio, etichetta, intera, esito.scritti == 0};
            if (!azione(pezzo)) {
                esito.fermato = true;
                break;
            }
        }
        // A piece whose action refused is not counted, although its drawing was written.
        ++esito.scritti;
    }
    return esito;
}

// Adds the pieces to the drawing as blocks on a layer of their own, then removes overlaps among
// them. The selection steers that search, so the user's own selection is cleared first and is not
// restored.
CLivello* CopiaIntarsioNelDisegno(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi)
{
    CWaitCursor attesa;
    // One above the highest number among the layers not suspended: 0, 1 and 4 give 5, and no
    // layers give 0.
    int numero = -1;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (!doc.livelli[i]->Sospeso() && doc.livelli[i]->numero > numero) numero = doc.livelli[i]->numero;
    numero = numero + 1 < 0 ? 0 : numero + 1;
    // A step is opened only if undo is on and none is open; the flag makes sure that a step opened
    // by the caller is not closed here.
    const bool passo = doc.annulla.Abilitato() && !doc.annulla.IsOpen();
    if (passo) doc.annulla.New(&doc, nullptr);
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        for (INT_PTR k = 0; k < doc.livelli[i]->enti.GetSize(); ++k)
            if (CEnte* e = doc.livelli[i]->enti[k]; e && e->Evidenziato()) e->Evidenzia(false);

    auto* livello = new CLivello(numero, TraduciTesto("Intarsio"), 0, 1, 0, 0x8B);
    for (CProfilo* p : pezzi) {
        if (!p) continue;
        auto* b = new CBlocco;
        for (INT_PTR i = 0; i < p->GetSize(); ++i)
            if (CEnte* e = p->GetAt(i))
                if (CEnte* c = e->Clona()) b->AggiungiEnte(c);
        b->nome = p->NomeProfilo;
        b->enti.PuntoRiferimento = p->PuntoRiferimento;
        b->enti.NumeroProfilo = p->NumeroProfilo;
        b->tipoBlocco = BLOCCO_PEZZO;
        // A TestoEtichetta of "A.3" stores 3. Without a dot, or with the dot as first character,
        // the attribute is not set.
        const int punto = p->TestoEtichetta.Find('.');
        if (punto > 0) b->ImpostaAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, atoi(p->TestoEtichetta.Mid(punto + 1)));
        b->Ricalcola();
        // The insertion point is the centre of the original piece's box.
        b->ImpostaInserimento(p->Ingombro.CentroX(), p->Ingombro.CentroY());
        livello->Aggiungi(b, true);
        // Selected so that the overlap search below sees these blocks only.
        b->Evidenzia(true);
    }
    doc.livelli.Add(livello);
    // Recorded before the overlaps are removed, so that both changes fall in the same undo step.
    if (doc.annulla.Abilitato()) doc.annulla.InsertNew(livello);
    doc.EliminaSovrapposizioni(nullptr, false, true, false, TOLLERANZA_GEOMETRICA, false, false);
    // Goes by the layer's present contents and not by pezzi, as the search may have changed them.
    for (INT_PTR k = 0; k < livello->enti.GetSize(); ++k)
        if (CEnte* e = livello->enti[k]) e->Evidenzia(false);
    if (passo) doc.annulla.Close();
    doc.SetModifiedFlag(TRUE);
    doc.AggiornaSelezione(false);
    doc.UpdateAllViews(nullptr, 0, static_cast<CObject*>(nullptr));
    AfxMessageBox(TraduciTesto("Operazione completata"), MB_OK | MB_ICONINFORMATION);
    return livello;
}

// True means that the program was written. The post processor starts only if its macro file is in
// the folder, and how it fares does not alter the answer. The folder is joined to the file name as
// it is, so it has to end with a separator.
bool EsportaPiastrelle(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi, const std::vector<CProfilo*>& isole,
                       const VistaProgrammaPiastrelle* vista)
{
    if (!ScriviCLFIntarsio(doc, pezzi, isole, nullptr, vista)) return false;
    const CString clf = LeggiPercorsoCLF();
    if (!clf.IsEmpty() && ::GetFileAttributes(clf + "procqdxw.mac") != INVALID_FILE_ATTRIBUTES) LanciaPostProcessor();
    return true;
}

// Walks the tree in its order and turns each item into the representative of its scaled copy, so
// that the pieces come out in the order the user sees.
std::vector<CProfilo*> TesteDaEsportare(CDialogoIntarsio& banco, bool soloSpuntati)
{
    const CCopieScalate& copie = banco.CopieScalate();
    const bool uguali = (banco.dati.Parametri & INTARSIO_RIPETIZIONI) != 0;
    std::vector<CProfilo*> teste;
    for (const VoceAlberoIntarsio& v : banco.banco.voci) {
        // An index outside the copies is skipped; this also keeps the cast below from turning a
        // negative into a huge position.
        if (v.indice < 0 || v.indice >= static_cast<int>(copie.pezzi.size())) continue;
        CProfilo* p = copie.Rappresentante(copie.pezzi[static_cast<size_t>(v.indice)]);
        if (!p) continue;
        // One of each set of equal pieces, wherever in the tree they are.
        if (uguali && std::any_of(teste.begin(), teste.end(),
                                  [&](CProfilo* a) { return banco.banco.PezziEquivalenti(a, p, true, false); }))
            continue;
        if (soloSpuntati && !v.spuntata) continue;
        teste.push_back(p);
    }
    return teste;
}

namespace {

// The job bitmap: the workbench's surface drawn with the preview, the render and the highlight on,
// fitted to all pieces and without a selected piece, 256 pixels wide; the workbench as it was after.
void DisegnaBitmapCommessa(CDialogoIntarsio& banco, const CString& percorso)
{
    const int anteprima = banco.Anteprima, autoscala = banco.Autoscala, evidenzia = banco.Evidenzia, render = banco.Render;
    CProfilo* selezionato = banco.banco.pezzoSelezionato;
    const int indice = banco.banco.indiceSelezionato;
    // A copy by value: Adatta changes the workbench's view, and this one is put back before the
    // last redraw.
    const CScala vista = banco.vista;
    banco.Anteprima = 1;
    banco.Autoscala = 0;
    banco.Evidenzia = 1;
    banco.Render = 1;
    banco.banco.pezzoSelezionato = nullptr;
    banco.banco.indiceSelezionato = -1;
    banco.Adatta(false);
    banco.Ridisegna(true);
    if (CDC* superficie = banco.Superficie())
        if (CBitmap* bitmap = superficie->GetCurrentBitmap()) {
            CxImageZev img;
            // The width is tested before it becomes the divisor below.
            if (img.CreateFromHBITMAP(static_cast<HBITMAP>(bitmap->GetSafeHandle())) && img.GetWidth() > 0) {
                // Keeps the proportions: 1024 by 768 becomes 256 by 192. A very flat surface, say
                // 1024 by 3, would come to 0, so the height is at least 1.
                const long alto = static_cast<long>(img.GetHeight()) * 256 / static_cast<long>(img.GetWidth());
                img.Resample(256, std::max(alto, 1L), 2);
                img.Save(percorso, CXIMAGE_FORMAT_BMP);
            }
        }
    // Restored whether or not an image was saved, and followed by a redraw because the surface
    // still holds the job picture.
    banco.Anteprima = anteprima;
    banco.Autoscala = autoscala;
    banco.Evidenzia = evidenzia;
    banco.Render = render;
    banco.banco.pezzoSelezionato = selezionato;
    banco.banco.indiceSelezionato = indice;
    banco.vista = vista;
    banco.Ridisegna(true);
}

// Remembers the folder chosen last until the program ends.
CString& CartellaDisegniEsporta()
{
    static CString cartella;
    return cartella;
}

} // namespace

// Asks for the options, then takes one of four ways: tile program, ISO programs, copy into the
// drawing, or piece by piece for drawings, icons and the job order. The first three are tested in
// that order and return, so the earlier choice wins if more than one is set.
void EsportaIntarsio(CDialogoIntarsio& banco)
{
    // Declared first and so destroyed last, on every return: the temporary files outlive the job
    // object and the progress window that are made later.
    CListaFileTemporanei temporanei;
    CDatiIntarsio& d = banco.dati;
    banco.AggiornaAlbero();
    banco.Ridisegna(true);
    banco.AggiornaStati();
    CCopieScalate& copie = banco.CopieScalate();
    copie.Crea(d);
    CDialogoParametriExport dlg(d, &banco);
    dlg.cartella = CartellaDisegniEsporta();
    dlg.spessore = banco.documento ? banco.documento->spessoreMateriale : 0;
    // The dialog works on d directly. The old values are compared before the answer is looked at,
    // so a change made in the dialog marks the inlay as modified even when the user then cancels.
    const double incastro = d.Incastro, inclinazione = d.Inclinazione;
    const INT_PTR scelta = dlg.Esegui(banco.banco.EsistonoPezziSpuntati());
    // The parquet tooling keeps the joint and the inclination with the inlay.
    if (d.Incastro != incastro || d.Inclinazione != inclinazione) banco.banco.modificato = true;
    if (scelta != IDOK) return;
    if (!dlg.cartella.IsEmpty()) CartellaDisegniEsporta() = dlg.cartella;
    const bool soloSpuntati = dlg.soloSelezionati != 0;
    const std::vector<CProfilo*> teste = TesteDaEsportare(banco, soloSpuntati);
    if (dlg.piastrelle) {
        if (!banco.documento) return;
        // The progress window shows each tile path, drawn or simulated, while the program is written.
        CDialogoSimulazione finestra(&banco);
        VistaProgrammaPiastrelle vista = finestra.VistaPiastrelle(d);
        // The window opens when the writer calls inizia, not before.
        vista.inizia = [&](int pezzi) { finestra.Apri(d.NomeProgetto, pezzi); };
        vista.chiudi = [&] { finestra.Chiudi(); };
        EsportaPiastrelle(*banco.documento, teste, copie.isole, &vista);
        return;
    }
    if (dlg.parquet) {
        CDialogoSimulazione::ScriviISOConFinestra(d, teste, &banco);
        return;
    }
    if (dlg.documento) {
        // Gets all the scaled copies, not teste: neither the ticks nor the equality filter apply
        // here.
        if (banco.documento) CopiaIntarsioNelDisegno(*banco.documento, copie.pezzi);
        return;
    }

    // The pieces one by one: drawings, DFF icons or the job order.
    banco.esportazioneInCorso = true;
    CDialogoAvanzamento avanzamento;
    avanzamento.Apri(static_cast<int>(banco.banco.voci.size()), TraduciTesto("Export Dati"));
    const CString temporanea = CartellaTemporaneaPrivata();
    const double spessoreMateriale = banco.documento ? banco.documento->spessoreMateriale : 0;
    // Uses the same equality test, with the same flags, as TesteDaEsportare, so the poses are
    // found by the rule that left equal pieces out of the list.
    auto pose = [&](CProfilo& p) {
        return PoseDffIntarsio(p, copie.pezzi, [&](CProfilo& g, CProfilo& t) {
            return banco.banco.PezziEquivalenti(&g, &t, true, false);
        });
    };
    std::unique_ptr<CCommessaIntarsio> commessa;
    if (dlg.commessa) {
        commessa = std::make_unique<CCommessaIntarsio>(d, temporanei, temporanea);
        bool bitmapTemporanea = true;
        const CString bitmap = PercorsoBitmapCommessa(
            d, banco.documento ? banco.documento->GetPathName().GetString() : "", temporanea,
            [](const CString& f) { return ::GetFileAttributes(f) != INVALID_FILE_ATTRIBUTES; }, bitmapTemporanea);
        // When the flag comes back true the bitmap is drawn here and listed for deletion;
        // otherwise the path received is used as it is and its file is left alone.
        if (bitmapTemporanea) {
            DisegnaBitmapCommessa(banco, bitmap);
            temporanei.Aggiungi(bitmap);
        }
        // Every tree item's material once, in tree order, without the equality filter.
        std::vector<CString> materiali;
        for (const VoceAlberoIntarsio& v : banco.banco.voci) {
            if (soloSpuntati && !v.spuntata) continue;
            if (v.indice < 0 || v.indice >= static_cast<int>(copie.pezzi.size())) continue;
            if (CProfilo* p = copie.Rappresentante(copie.pezzi[static_cast<size_t>(v.indice)])) materiali.push_back(p->TestoAggiuntivo);
        }
        commessa->Inizia(bitmap, materiali);
    }
    // Without the drawings option the folder is null, so the drawings exist just as temporary
    // files for the icon or the job.
    const EsitoEsportaPezzi esito = EsportaDisegniPezzi(
        d, teste, copie.isole, dlg.disegni ? dlg.cartella.GetString() : nullptr, temporanei, &avanzamento,
        [&](PezzoEsportato& e) {
            const double spessore = SpessorePezzo(e.pezzo, spessoreMateriale);
            // The icon option comes first: with it set the job gets no pieces. The icon's result
            // can stop the export, while a job piece lets it go on.
            if (dlg.dff) return IconaDffPezzo(e.pezzo, spessore, e.disegno, e.etichetta, e.primo, pose(e.pezzo));
            if (commessa) commessa->Pezzo(e, spessore, pose(e.pezzo), copie.isole);
            return true;
        });
    if (commessa) {
        // The job is told whether the export was stopped. An empty name leaves project, caption
        // and modified flag untouched and skips the ISO programs.
        const CString lavoro = commessa->Fine(esito.fermato);
        if (!lavoro.IsEmpty()) {
            d.NomeProgetto = lavoro;
            banco.SetWindowText(lavoro);
            banco.banco.modificato = true;
            // Comes after the new name is stored, since the simulation window takes NomeProgetto
            // as its caption.
            if (d.Parametri & INTARSIO_MASCHIO_FEMMINA)
                CDialogoSimulazione::ScriviISOConFinestra(d, TesteDaEsportare(banco, soloSpuntati), &banco);
        }
    }
    banco.esportazioneInCorso = false;
    avanzamento.Chiudi();
}
