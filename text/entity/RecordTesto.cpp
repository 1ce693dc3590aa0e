/*
 * Saves a text entity as a type 16 record and builds it again on load. The writer puts out the
 * attribute header, a line of comma-separated fields, the text on a line of its own and then the
 * attributes; the reader consumes the text line and the attributes in that same order. Both sides
 * share the field positions, and the context's line counter and error flag carry the reader's
 * progress and failures back to its caller.
 */
#include "text/entity/RecordTesto.h"

#include <memory>
#include <new>
#include <string>

#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "geometry/CampiRecord.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "text/entity/CTestoDWG.h"

namespace {
// Counts the fields after the leading 16, which the writer puts out but the reader's line no
// longer holds.
constexpr int CAMPI_RECORD_TESTO = 18;

// An attribute block of a record that is not kept is taken off the file all the same.
void ScartaAttributiTesto(ContestoRecord& c)
{
    if (c.numeroAttributi == 0) return;
    CEnte scarto;
    // A throwaway entity takes the attributes, so the file and the counter still move past them.
    scarto.LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato);
}
} // namespace

void CTestoDWG::ScriviRecord(CScrittoreTesto* file, int livello, int)
{
    if (!file) return;
    ScriviIntestazioneAttributi(file, -1);
    const CString testo = TestoSuUnaRiga(testoCodificato);
    // The reader picks fields by position: the length, at index 16, is that of the flattened text,
    // and the 3-D flag comes last so that the older positions stay unchanged.
    file->Scrivi("16,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%.15g,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", InserimentoX(),
                 InserimentoY(), AngoloGradi(), realeRiportato, altezzaTesto, larghezza, scalaOrizzontale,
                 scalaVerticale, segnoDirezione, riportatoA, riportatoB, allineamento, riportatoC, riportatoD,
                 CodiceColore16(colore), livello, testo.GetLength(), preferisci3D ? 1 : 0);
    file->Scrivi("%s\n", static_cast<const char*>(testo));
    ScriviAttributi(file, -1);
}

// Returns null on every failure, with c.errore set.
CEnte* LeggiRecordTestoDWG(ContestoRecord& c)
{
    const CampiRecord s(c.riga, CampiRecord::MASSIMO, "fffffffiiiiiiiiiii");
    // 17 fields in older files (no 3-D flag), 18 now; anything else is damage.
    const int campi = ContaVirgole(c.riga) + 1;
    // Parsed and present fields must agree: if 17 parse but 17 commas show 18, the line is
    // refused, not taken for an older one.
    const bool campiBuoni = (s.numero == 17 || s.numero == CAMPI_RECORD_TESTO) && campi == s.numero;
    const int lunghezza = campiBuoni ? s.Intero(16) : 0;
    const bool buono = campiBuoni && lunghezza >= 0 && lunghezza <= MASSIMA_LUNGHEZZA_TESTO_DWG;
    // The text line is taken before the fields are judged: a damaged record loses itself, not the
    // records after it.
    std::string riga;
    try {
        if (!LeggiRigaTestoRecord(c.file, buono ? static_cast<size_t>(lunghezza) : 0, riga)) {
            c.errore = true;
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        c.errore = true;
        return nullptr;
    }
    ++c.contatore;
    if (!buono) {
        ScartaAttributiTesto(c);
        c.errore = true;
        return nullptr;
    }
    const CString testo(riga.c_str());
    std::unique_ptr<CTestoDWG> t(new (std::nothrow) CTestoDWG(testo));
    if (!t) {
        c.errore = true;
        return nullptr;
    }
    t->ImpostaInserimento(s.Reale(0), s.Reale(1));
    t->ImpostaAngoloGradi(s.Reale(2));
    t->realeRiportato = s.Reale(3);
    t->altezzaTesto = s.Reale(4);
    t->larghezza = s.Reale(5);
    t->scalaOrizzontale = s.Reale(6);
    t->scalaVerticale = s.Reale(7);
    // Only the sign counts: -5 gives -1, and 0 gives 1.
    t->segnoDirezione = s.Intero(8) < 0 ? -1 : 1;
    t->riportatoA = s.Intero(9);
    t->riportatoB = s.Intero(10);
    t->allineamento = s.Intero(11);
    t->riportatoC = s.Intero(12);
    t->riportatoD = s.Intero(13);
    const COLORREF colore = ColoreDaCodice(s.Intero(14));
    const int livello = s.Intero(15);
    t->preferisci3D = s.numero == CAMPI_RECORD_TESTO && s.Intero(17) != 0;
    t->nomeFont.Empty();
    t->colore = colore;
    t->Ricalcola();
    if (t->Tipo() == 0) {
        // Beyond the drawing's bounds: refused, its attribute lines still taken from the file.
        ScartaAttributiTesto(c);
        c.errore = true;
        return nullptr;
    }
    CTestoDWG* letto = t.release();
    if (c.aggiungi) {
        // A text keeps its entity whatever fonts this machine has.
        if (!c.documento.AggiungiEnteAlLivello(letto, livello)) {
            c.errore = true;
            return nullptr;
        }
    } else {
        letto->numeroLivello = livello;
    }
    if (c.numeroAttributi > 0) {
        const int numero = letto->LeggiAttributi(c.file, c.contatore, c.numeroAttributi, c.prefissato);
        if (numero < 0 || static_cast<unsigned>(numero) != c.numeroAttributi) c.errore = true;
        // Set again after the attributes, so the record's own colour has the last word.
        letto->ImpostaColore(colore);
    }
    if (c.errore) {
        // An entity added to the document stays there; only an unattached one is freed here.
        if (!c.aggiungi) delete letto;
        return nullptr;
    }
    return letto;
}

void RegistraTesti() { RegistraLettoreRecord(16, LeggiRecordTestoDWG); }
