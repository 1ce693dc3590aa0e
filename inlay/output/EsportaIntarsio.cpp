// The inlay export's drawings of the pieces.
#include "inlay/output/EsportaIntarsio.h"
#include "inlay/workbench/AiutiUscite.h"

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
#include "inlay/output/ProgrammaPiastrelle.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FileTemporanei.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "platform/ui/CWinApp.h"
#include "profiles/CProfilo.h"
#include "ui/DialogoAvanzamento.h"

namespace {

constexpr COLORREF MAGENTA_ESPORTA = 0xFF00FF;

void SegmentoEsporta(CScrittoreTesto& file, double x1, double y1, double x2, double y2, COLORREF colore, int spessore,
                     int livello)
{
    CSegmento s(CPuntoXYZ(x1, y1, 0), CPuntoXYZ(x2, y2, 0));
    s.ImpostaColore(colore);
    s.ImpostaStile(0);
    s.ImpostaSpessore(spessore);
    s.numeroLivello = livello;
    s.ScriviRecord(&file, livello, -1);
}

// The member's record, in strip mode in the marking colour.
void MembroEsporta(CScrittoreTesto& file, CEnte* e, bool listelli)
{
    const COLORREF colore = e->Colore();
    if (listelli) e->ImpostaColore(Visualizzazione().coloriAttacchi[3]);
    e->ScriviRecord(&file, e->numeroLivello, -1);
    if (listelli) e->ImpostaColore(colore);
}

bool HaIsoleEsporta(const CProfilo& pezzo, const std::vector<CProfilo*>& isole)
{
    for (CProfilo* c : isole)
        if (c && c->Contenitore == &pezzo) return true;
    return false;
}

} // namespace

CListaFileTemporanei::~CListaFileTemporanei()
{
    for (const CString& f : m_file) ::DeleteFile(f);
}

bool ScriviDisegnoPezzoIntarsio(CScrittoreTesto& file, const CDatiIntarsio& d, CProfilo& pezzo, CProfilo& q,
                                const Trasformazione& giro, const std::vector<CProfilo*>& isole)
{
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    q.Ricalcola(t);
    const int livello = q.Livello();
    file.Scrivi("*** MIRKOL v 2.0/1998 ***\n");
    const CQuadrotto b = q.Ingombro;
    const bool intera =
        (d.Parametri & INTARSIO_PIASTRELLE) && q.GetSize() == 4 &&
        std::fabs(b.LatoMinore() - std::min(d.PiastrellaX, d.PiastrellaY)) <= d.FugaPiastrella + d.Tolleranza &&
        std::fabs(b.LatoMaggiore() - std::max(d.PiastrellaX, d.PiastrellaY)) <= d.FugaPiastrella + d.Tolleranza &&
        !HaIsoleEsporta(pezzo, isole);
    if (intera) {
        CQuadrotto r = b;
        r.Allarga(-d.FugaPiastrella, -d.FugaPiastrella);
        const COLORREF c = static_cast<COLORREF>(d.ColorePiastrella);
        SegmentoEsporta(file, r.xmin, r.ymax, r.xmin, r.ymin, c, 1, livello);
        SegmentoEsporta(file, r.xmin, r.ymin, r.xmax, r.ymin, c, 1, livello);
        SegmentoEsporta(file, r.xmax, r.ymin, r.xmax, r.ymax, c, 1, livello);
        SegmentoEsporta(file, r.xmax, r.ymax, r.xmin, r.ymax, c, 1, livello);
    } else {
        const bool listelli = (d.Parametri & INTARSIO_MASCHIO_FEMMINA) && d.LarghezzaListelli > TOLLERANZA_GEOMETRICA;
        if (listelli) {
            const CQuadrotto x = q.TrapezioDiIngombro(d.Inclinazione);
            // Bottom edge A to C, top edge B to D.
            const double a = x.xmin, bb = x.ymin, c = x.xmax, dd = x.ymax;
            SegmentoEsporta(file, a, b.ymin, c, b.ymin, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, c, b.ymin, dd, b.ymax, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, dd, b.ymax, bb, b.ymax, MAGENTA_ESPORTA, 3, livello);
            SegmentoEsporta(file, bb, b.ymax, a, b.ymin, MAGENTA_ESPORTA, 3, livello);
        }
        for (INT_PTR i = 0; i < q.GetSize(); ++i)
            if (CEnte* e = q[i]) MembroEsporta(file, e, listelli);
        for (CProfilo* c : isole) {
            if (!c || c->Contenitore != &pezzo) continue;
            for (INT_PTR i = 0; i < c->GetSize(); ++i) {
                CEnte* m = c->GetAt(i);
                if (!m) continue;
                std::unique_ptr<CEnte> copia(m->Clona());
                if (!copia) continue;
                copia->Trasforma(giro);
                MembroEsporta(file, copia.get(), listelli);
            }
        }
    }
    file.Scrivi("0\n");
    return !file.Fallito();
}

CString NomeFileDisegnoPezzo(const CString& etichetta) { return NomeFileSicuro(etichetta) + ".qdx"; }

EsitoEsportaPezzi EsportaDisegniPezzi(CDatiIntarsio& d, const std::vector<CProfilo*>& pezzi,
                                      const std::vector<CProfilo*>& isole, const char* cartella,
                                      CListaFileTemporanei& temporanei, CDialogoAvanzamento* avanzamento)
{
    EsitoEsportaPezzi esito;
    const CString destinazione = CartellaConSeparatoreUscita(cartella);
    ::CreateDirectory(destinazione, nullptr);
    const CString temporanea = CartellaTemporaneaPrivata();
    const double t = d.Tolleranza > 0 ? d.Tolleranza : TOLLERANZA_GEOMETRICA;
    int gestiti = 0;
    for (CProfilo* p : pezzi) {
        if (!p) continue;
        if (!ElaboraMessaggiUscita() || ChiediAbbandonoUscita()) {
            esito.fermato = true;
            break;
        }
        CString etichetta;
        etichetta.Format("%s (%i)", p->NomeProfilo.GetString(), p->NumeroProfilo);
        Trasformazione giro;
        InizializzaTrasformazione(&giro);
        std::unique_ptr<CProfilo, void (*)(CProfilo*)> q(nullptr, [](CProfilo* x) {
            if (!x) return;
            x->EliminaEnti();
            delete x;
        });
        if (d.Parametri & INTARSIO_MASCHIO_FEMMINA) {
            q.reset(p->AllineaLatoLungo(&giro));
            if (q) p->AngoloModello = -q->ParametriFigura[5];
        } else {
            q.reset(p->Clona());
        }
        if (!q) continue;
        q->CopiaCampi(*p);
        q->Ricalcola(t);
        if (avanzamento) avanzamento->Avanza(gestiti, etichetta);
        ++gestiti;
        if (RifiutaEntiBianchi(*q)) {
            esito.fermato = true;
            break;
        }
        const CString nome = NomeFileDisegnoPezzo(etichetta);
        const CString provvisorio = temporanea + nome;
        temporanei.Aggiungi(provvisorio);
        bool scritto = false;
        {
            CScrittoreTesto file;
            scritto =
                file.Apri(provvisorio) && ScriviDisegnoPezzoIntarsio(file, d, *p, *q, giro, isole) && file.Chiudi();
        }
        if (!scritto) {
            MostraScritturaImpossibile(provvisorio, MB_ICONSTOP, false);
            esito.fermato = true;
            break;
        }
        if (cartella && *cartella) {
            // Written again in place rather than copied: whole or not at all.
            CScrittoreTesto file;
            if (!file.Apri(destinazione + nome) || !ScriviDisegnoPezzoIntarsio(file, d, *p, *q, giro, isole) ||
                !file.Chiudi()) {
                MostraScritturaImpossibile(destinazione + nome, MB_ICONSTOP, false);
                esito.fermato = true;
                break;
            }
        }
        ++esito.scritti;
    }
    return esito;
}

CLivello* CopiaIntarsioNelDisegno(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi)
{
    CWaitCursor attesa;
    int numero = -1;
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (!doc.livelli[i]->Sospeso() && doc.livelli[i]->numero > numero) numero = doc.livelli[i]->numero;
    numero = numero + 1 < 0 ? 0 : numero + 1;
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
        const int punto = p->TestoEtichetta.Find('.');
        if (punto > 0) b->ImpostaAttributoIntero(ATTRIBUTO_NUMERO_RIPETIZIONI, atoi(p->TestoEtichetta.Mid(punto + 1)));
        b->Ricalcola();
        b->ImpostaInserimento(p->Ingombro.CentroX(), p->Ingombro.CentroY());
        livello->Aggiungi(b, true);
        // Selected so that the overlap search below sees these blocks only.
        b->Evidenzia(true);
    }
    doc.livelli.Add(livello);
    if (doc.annulla.Abilitato()) doc.annulla.InsertNew(livello);
    doc.EliminaSovrapposizioni(nullptr, false, true, false, TOLLERANZA_GEOMETRICA, false, false);
    for (INT_PTR k = 0; k < livello->enti.GetSize(); ++k)
        if (CEnte* e = livello->enti[k]) e->Evidenzia(false);
    if (passo) doc.annulla.Close();
    doc.SetModifiedFlag(TRUE);
    doc.AggiornaSelezione(false);
    doc.UpdateAllViews(nullptr, 0, static_cast<CObject*>(nullptr));
    AfxMessageBox(TraduciTesto("Operazione completata"), MB_OK | MB_ICONINFORMATION);
    return livello;
}

bool EsportaPiastrelle(CVantrelDoc& doc, const std::vector<CProfilo*>& pezzi, const std::vector<CProfilo*>& isole,
                       const VistaProgrammaPiastrelle* vista)
{
    if (!ScriviCLFIntarsio(doc, pezzi, isole, nullptr, vista)) return false;
    const CString clf = LeggiPercorsoCLF();
    if (!clf.IsEmpty() && ::GetFileAttributes(clf + "procqdxw.mac") != INVALID_FILE_ATTRIBUTES) LanciaPostProcessor();
    return true;
}
