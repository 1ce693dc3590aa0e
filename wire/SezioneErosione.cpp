// The [EROSIONE] section: the sequence-wide settings, the window's placement and every step with
// its entities, sub-steps and machining.
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "geometry/CampiRecord.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"

namespace {
// Attribute under which an entity keeps the group number read from its Ente line.
constexpr int ATTRIBUTO_GRUPPO_FILO = -17;

bool BiancoSezione(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A line's values split at commas, read as the C locale reads them.
class CampiSezione
{
public:
    // Keeps the pointer, not a copy, so the string must outlive this object. For "5,1,2.5" the
    // starts are 0, 2 and 4; an empty string still counts as one field.
    explicit CampiSezione(const char* valore) : m_testo(valore)
    {
        m_inizi.push_back(0);
        for (size_t i = 0; valore[i]; ++i)
            if (valore[i] == ',') m_inizi.push_back(i + 1);
    }
    size_t Numero() const { return m_inizi.size(); }
    // A missing or unreadable field gives 0, so a line with fewer values than expected is still
    // accepted.
    int Intero(size_t i) const
    {
        double v = 0;
        if (i >= m_inizi.size() || LeggiCampiRecord(m_testo + m_inizi[i], &v, 1, nullptr, "i") != 1) return 0;
        return InteroCampo(v);
    }
    double Reale(size_t i) const
    {
        double v = 0;
        if (i >= m_inizi.size() || LeggiCampiRecord(m_testo + m_inizi[i], &v, 1, nullptr, "f") != 1) return 0;
        return v;
    }
    // The rest of the line from field i, commas included.
    CString Resto(size_t i) const { return i < m_inizi.size() ? CString(m_testo + m_inizi[i]) : CString(); }

private:
    const char* m_testo;
    std::vector<size_t> m_inizi;
};

// The format is read line by line: a line break inside a name would split its record, so each such
// character becomes a space.
CString SenzaFineRiga(const CString& s)
{
    CString r = s;
    r.Replace('\r', ' ');
    r.Replace('\n', ' ');
    return r;
}

// Reads the Step/SubStep fields after the type and speed flag.
void LeggiCampiPasso(const CampiSezione& c, RecordSezioneFilo& r, bool sottoPasso)
{
    size_t k = 2;
    switch (r.tipo) {
    case RECORD_CONICO:
        // A contour type used as a sub-step carries no offset or side values; its name follows the
        // flag directly.
        if (sottoPasso) break;
        for (int i = 0; i < 3; ++i) r.reali[i] = c.Reale(k++);
        break;
    case RECORD_CILINDRICO:
        if (sottoPasso) break;
        for (int i = 0; i < 2; ++i) r.reali[i] = c.Reale(k++);
        break;
    case RECORD_PAUSA:
        r.intero = c.Intero(k++);
        [[fallthrough]];
    case RECORD_STOP:
    case RECORD_STUB:
    case RECORD_SINCRONISMO:
        r.x = c.Reale(k++);
        r.y = c.Reale(k++);
        break;
    default: break;
    }
    // The name comes last so that it may contain commas.
    r.nome = c.Resto(k);
}
} // namespace

// Writes the settings first, then the steps in list order, in the form LeggiSezione reads back. An
// empty sequence leaves no section in the file and still counts as success.
bool CDialogoSequenzaFilo::ScriviSezione(CScrittoreTesto& file)
{
    if (passi.GetSize() == 0) return true;
    file.Scrivi("\n[EROSIONE]\n");
    file.Scrivi("Layer=%i,", livelliDefiniti);
    if (livelliDefiniti)
        file.Scrivi("%i,%i", numeroSuperiore, numeroInferiore);
    file.Scrivi("\nData=%.15g,%i,%.15g,%i", spessore, offsetAbilitato ? 1 : 0, distanzaOffset, opzioneOffset ? 1 : 0);
    // The machine name is quoted and closes the line; the reader takes everything from field 4 and
    // strips the quotes.
    file.Scrivi("\nGenerali=%i,%i,%.15g,%i,\"%s\"\n", divisioneProporzionale, attacchiOffset, lunghezzaAttacco,
                strategia, SenzaFineRiga(macchina.nome).GetString());
    ScriviPosizioneFinestra(file);
    const int livello = documento ? documento->numeroLivelloFilo : -2;
    for (INT_PTR i = 0; i < passi.GetSize(); ++i) passi[i]->ScriviStep(file, livello, static_cast<int>(i));
    // The end line is a whole line, and the section ends where every section does.
    file.Scrivi("Step%i=-1\n[FINE]\n", static_cast<int>(passi.GetSize()));
    // Write errors are not checked one by one; the writer is asked once at the end.
    return !file.Fallito();
}

// A window that was never created writes no line. If it exists now its placement is refreshed
// first; if it has been closed, the last stored one is written.
void CDialogoSequenzaFilo::ScriviPosizioneFinestra(CScrittoreTesto& file)
{
    if (!finestraCreata) return;
    if (m_hWnd) {
        ::GetWindowPlacement(m_hWnd, &posizioneFinestra);
        finestraVisibile = IsWindowVisible() != FALSE;
    }
    const WINDOWPLACEMENT& p = posizioneFinestra;
    // The rectangle goes out as bottom, left, right, top, and the Window branch of LeggiSezione
    // depends on this order.
    file.Scrivi("Window=%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i\n", static_cast<int>(p.flags), static_cast<int>(p.showCmd),
                static_cast<int>(p.ptMinPosition.x), static_cast<int>(p.ptMinPosition.y),
                static_cast<int>(p.ptMaxPosition.x), static_cast<int>(p.ptMaxPosition.y),
                static_cast<int>(p.rcNormalPosition.bottom), static_cast<int>(p.rcNormalPosition.left),
                static_cast<int>(p.rcNormalPosition.right), static_cast<int>(p.rcNormalPosition.top),
                finestraVisibile ? 1 : 0);
}

// True means go on reading. Without a document, or with reading warnings turned off, the answer is
// true with no question asked.
bool CDialogoSequenzaFilo::Chiedi(CString citato, int contatore)
{
    if (!documento || !documento->avvisaErroriLettura) return true;
    citato.TrimRight();
    return ChiediErroreLetturaTesto(*documento, citato, contatore, nullptr);
}

// Turns a complete record into a step, or returns null if its type is unknown or its entities are
// insufficient. The step refers to entities already in the document, so nothing here deletes them
// on failure.
CFiloStep* CDialogoSequenzaFilo::CostruisciPasso(RecordSezioneFilo& r)
{
    r.nome.TrimRight();
    // The end of a copy holds nothing, and a stub placed on an entity has no point entities.
    if (r.entiXY.GetSize() == 0 && r.entiUV.GetSize() == 0 && r.tipo != RECORD_FINE_COPIA && r.tipo != RECORD_STUB)
        return nullptr;
    // A point step uses only the first entity of each list; the contour and copy steps take the
    // whole list.
    CEnte* xy = r.entiXY.GetSize() > 0 ? r.entiXY[0] : nullptr;
    CEnte* uv = r.entiUV.GetSize() > 0 ? r.entiUV[0] : nullptr;
    CFiloStep* passo = nullptr;
    CFiloStepPunto* punto = nullptr;
    switch (r.tipo) {
    case RECORD_CONICO: {
        auto* c = new CFiloStepConico(r.flagVelocita, r.nome);
        c->offset = r.reali[0];
        c->lato = r.reali[1];
        c->latoUV = r.reali[2];
        for (INT_PTR i = 0; i < r.entiXY.GetSize(); ++i) c->contorno.Add(r.entiXY[i]);
        for (INT_PTR i = 0; i < r.entiUV.GetSize(); ++i) c->contornoUV.Add(r.entiUV[i]);
        passo = c;
        break;
    }
    case RECORD_CILINDRICO: {
        // A cylindrical step has one contour: a record without XY members makes none.
        if (!xy) return nullptr;
        auto* c = new CFiloStepCilindrico(r.flagVelocita, r.nome);
        c->offset = r.reali[0];
        c->lato = r.reali[1];
        for (INT_PTR i = 0; i < r.entiXY.GetSize(); ++i) c->contorno.Add(r.entiXY[i]);
        passo = c;
        break;
    }
    case RECORD_VAI: passo = punto = new CFiloStepVai(r.flagVelocita, r.nome); break;
    case RECORD_STOP: passo = punto = new CFiloStepStop(r.flagVelocita, r.nome); break;
    case RECORD_PAUSA: {
        auto* p = new CFiloStepPausa(r.flagVelocita, r.nome);
        p->numero = r.intero;
        passo = punto = p;
        break;
    }
    case RECORD_STUB: passo = punto = new CFiloStepStub(r.flagVelocita, r.nome); break;
    case RECORD_SINCRONISMO: passo = punto = new CFiloStepSincronismo(r.flagVelocita, r.nome); break;
    case RECORD_COPIA: {
        auto* c = new CFiloStepCopia(true, &r.entiXY);
        passo = c;
        break;
    }
    case RECORD_FINE_COPIA: passo = new CFiloStepCopia(false); break;
    default: return nullptr;
    }
    if (punto) {
        // A point step stands on its XY point; only a stub may have none.
        if (!xy && r.tipo != RECORD_STUB) {
            // punto and passo are the same object here, so one delete is enough.
            delete punto;
            return nullptr;
        }
        punto->puntoXY = xy;
        punto->puntoUV = uv;
        punto->haUV = uv != nullptr;
        punto->punto.x = r.x;
        punto->punto.y = r.y;
        // A go-to line carries no coordinates, so the point comes from the entity; the other point
        // steps use the x and y read from their line.
        if (r.tipo == RECORD_VAI && xy) xy->Centro(punto->punto);
    }
    // Comes last because the recalculation needs the entities and values assigned above.
    passo->Ricalcola();
    return passo;
}

// A Step or SubStep line only opens a record; the entity lines after it fill it, and the step is
// built when the next Step, SubStep or Lavorazione line, or the section's end, closes it. Entity
// lines must therefore precede the step's sub-steps and machining. False means no document or a
// reading stopped by the user.
bool CDialogoSequenzaFilo::LeggiSezione(CLettoreTesto& file, int& contatore)
{
    if (!documento) return false;
    CVantrelDoc& doc = *documento;
    // The wire layer must exist before the first entity is read, since every entity of the section
    // is put on it.
    if (!doc.livelloFilo) doc.CreaLivelliSistema();
    RecordSezioneFilo passo, sotto;
    // The last step built, to which sub-steps, their entity indices and machining refer.
    CFiloStep* ultimo = nullptr;
    bool annullato = false;

    // The pending step, then the pending sub-step, built; false when the user cancels. A step
    // that cannot be made is questioned only when a Step line closes it (chiedi).
    const auto costruisci = [&](bool chiedi) {
        if (passo.tipo >= 0) {
            CFiloStep* s = CostruisciPasso(passo);
            if (s) {
                // The position comes from the list and not from the key's number: if Step1 cannot
                // be built, Step2 takes position 1 and no gap remains.
                s->posizione = static_cast<int>(passi.GetSize());
                AggiungiPasso(s);
                prossimaPosizione = s->posizione + 1;
                ultimo = s;
            } else {
                // Without this, the sub-steps and machining of a failed step would be attached to
                // the one before it.
                ultimo = nullptr;
                if (chiedi && !Chiedi(passo.nome, contatore)) return false;
            }
            passo.Svuota();
        }
        if (sotto.tipo >= 0) {
            CFiloStep* s = CostruisciPasso(sotto);
            // Only a contour step accepts sub-steps; in any other case the one just built is
            // discarded, and deleting a null is harmless.
            if (s && ultimo && dynamic_cast<CFiloStepContorno*>(ultimo)) {
                ultimo->AggiungiSottoPasso(s);
                s->ImpostaProprietario(ultimo);
            } else {
                delete s;
            }
            sotto.Svuota();
        }
        return true;
    };

    CString riga;
    std::FILE* f = file.File();
    while (!annullato) {
        // The start of each line is remembered so that a header belonging to another section can
        // be given back.
        const long inizio = f ? std::ftell(f) : -1;
        if (!file.LeggiRiga(riga)) break;
        ++contatore;
        doc.AvanzaLettura(&file);
        const char* p = riga;
        while (*p == ' ' || *p == '\t') ++p;
        const char* fine = p + std::strlen(p);
        while (fine > p && BiancoSezione(fine[-1])) --fine;
        CString linea(p, static_cast<int>(fine - p));
        if (linea.GetLength() <= 1) continue;
        if (linea[0] == '[') {
            // The end of the section; another section's header is left to the section loop.
            if (linea.CompareNoCase("[FINE]") != 0 && inizio >= 0) {
                std::fseek(f, inizio, SEEK_SET);
                // The line will be read and counted again by the section loop, so it must not be
                // counted twice.
                --contatore;
            }
            break;
        }
        const int uguale = linea.Find('=');
        if (uguale < 0) continue;
        CString chiave = linea.Left(uguale);
        // Keys are matched without regard to case and by their prefix, so the number after Step is
        // ignored and the order of the lines decides.
        chiave.MakeUpper();
        const CString valore = linea.Mid(uguale + 1);
        const CampiSezione campi(valore);
        if (chiave.Left(7) == "SUBSTEP") {
            // Builds the owner before its first sub-step, or the previous sub-step before the next
            // one. A step that cannot be made raises no question here.
            if (!costruisci(false)) return false;
            sotto.Svuota();
            sotto.tipo = campi.Intero(0);
            if (sotto.tipo < 0) sotto.tipo = -1;
            sotto.flagVelocita = campi.Intero(1);
            LeggiCampiPasso(campi, sotto, true);
            // A negative type leaves no sub-step pending, so the SubEnte lines that follow are
            // skipped.
            if (sotto.tipo < 0) sotto.Svuota();
        } else if (chiave.Left(4) == "STEP") {
            if (!costruisci(true)) return false;
            const int tipo = campi.Intero(0);
            // The pending step has already been built above, so the reading can end here; the
            // [FINE] line is left unread.
            if (tipo < 0) return true;
            passo.tipo = tipo;
            passo.flagVelocita = campi.Intero(1);
            LeggiCampiPasso(campi, passo, false);
        } else if (chiave.Left(7) == "SUBENTE") {
            if (chiave.GetLength() < 8 || sotto.tipo < 0) continue;
            // The character after the prefix chooses the list: X for the XY contour, U for the UV
            // one.
            const bool xy = chiave[7] == 'X';
            if (!xy && chiave[7] != 'U') continue;
            // The index points into the step's list; the step was built when its SubStep came.
            const CArrayEnti* lista = nullptr;
            if (auto* c = dynamic_cast<CFiloStepContorno*>(ultimo)) {
                if (xy) lista = &c->contorno;
                else if (CProfilo* u = c->ContornoUV()) lista = u;
            }
            const int i = campi.Intero(0);
            // Valid indices run from 0 to the list's size less one. A wrong index, or a contour
            // that does not exist, loses only this reference if the user chooses to continue; a
            // valid one shares the owner's entity without copying it.
            if (!lista || i < 0 || i >= lista->GetSize()) {
                if (!Chiedi(sotto.nome, contatore)) return false;
                continue;
            }
            (xy ? sotto.entiXY : sotto.entiUV).Add(lista->GetAt(i));
        } else if (chiave.Left(4) == "ENTE") {
            if (chiave.GetLength() < 5 || (chiave[4] != 'X' && chiave[4] != 'U')) continue;
            CArrayEnti& lista = chiave[4] == 'X' ? passo.entiXY : passo.entiUV;
            const char* v = valore;
            int gruppo = -1;
            // An optional group number may come before the record: from "(3)," followed by the
            // record, the group is 3 and v moves past the comma. The parenthesis is sought only
            // before the first comma, so one further along in the entity's data is not mistaken
            // for a group.
            if (const char* virgola = std::strchr(v, ','); virgola && std::memchr(v, '(', static_cast<size_t>(virgola - v))) {
                const char* aperta = static_cast<const char*>(std::memchr(v, '(', static_cast<size_t>(virgola - v)));
                double g = 0;
                if (LeggiCampiRecord(aperta + 1, &g, 1, nullptr, "i") == 1) gruppo = InteroCampo(g);
                v = virgola + 1;
            }
            int codice = 0;
            // A line without a code, or with one that CodiceRecordDocumento recognises, is passed
            // over, since only drawing records can become entities of a step.
            if (!LeggiCodiceRiga(v, codice) || CodiceRecordDocumento(codice)) continue;
            bool errore = false;
            CEnte* e = doc.LeggiRecordDisegno(&file, codice, v, contatore, errore, false, false, false);
            if (errore || !e) {
                delete e;
                continue;
            }
            // The membership flag is cleared and the group survives only as the attribute set
            // below, when a number was given.
            e->geometria.flag &= ~FLAG_GRUPPO;
            if (gruppo >= 0) e->ImpostaAttributoIntero(ATTRIBUTO_GRUPPO_FILO, gruppo);
            // The step's entities live on the wire layer, which owns them as it owns every entity
            // the wire commands make.
            e->numeroLivello = doc.numeroLivelloFilo;
            // Only an entity accepted by its layer enters the list, so the step never points to
            // one that no layer holds.
            if (!doc.AggiungiEnteNelSuoLivello(e)) continue;
            lista.Add(e);
        } else if (chiave.Left(4) == "DATA") {
            spessore = campi.Reale(0);
            offsetAbilitato = campi.Intero(1) > 0;
            distanzaOffset = campi.Reale(2);
            opzioneOffset = campi.Intero(3) > 0;
        } else if (chiave == "GENERALI") {
            divisioneProporzionale = campi.Intero(0);
            attacchiOffset = campi.Intero(1);
            lunghezzaAttacco = campi.Reale(2);
            strategia = campi.Intero(3);
            CString nomeMacchina = campi.Resto(4);
            // The quotes are removed only when both are present. Resto has kept the commas, so
            // "A,B" in quotes yields the whole name A,B.
            if (nomeMacchina.GetLength() >= 2 && nomeMacchina[0] == '"' &&
                nomeMacchina[nomeMacchina.GetLength() - 1] == '"')
                nomeMacchina = nomeMacchina.Mid(1, nomeMacchina.GetLength() - 2);
            CopiaMacchinaCorrente(nomeMacchina, macchina);
        } else if (chiave.Left(6) == "WINDOW") {
            WINDOWPLACEMENT& w = posizioneFinestra;
            w.flags = static_cast<UINT>(campi.Intero(0));
            w.showCmd = static_cast<UINT>(campi.Intero(1));
            w.ptMinPosition.x = campi.Intero(2);
            w.ptMinPosition.y = campi.Intero(3);
            w.ptMaxPosition.x = campi.Intero(4);
            w.ptMaxPosition.y = campi.Intero(5);
            w.rcNormalPosition.bottom = campi.Intero(6);
            w.rcNormalPosition.left = campi.Intero(7);
            w.rcNormalPosition.right = campi.Intero(8);
            w.rcNormalPosition.top = campi.Intero(9);
            finestraVisibile = campi.Intero(10) != 0;
            // Records that the placement came from the file.
            posizioneLetta = true;
        } else if (chiave.Left(5) == "LAYER") {
            livelliDefiniti = campi.Intero(0);
            // With the flag at zero the line has no layer numbers, and the current ones stay as
            // they are.
            if (livelliDefiniti) {
                numeroSuperiore = campi.Intero(1);
                numeroInferiore = campi.Intero(2);
            }
        } else if (chiave.Left(11) == "LAVORAZIONE") {
            // The pending step must be built first, or the machining would go to the previous one.
            // After sub-steps it still goes to their owner, because ultimo never points to a
            // sub-step.
            if (!costruisci(false)) return false;
            if (ultimo) {
                if (auto l = LeggiRigaLavorazione(file, &contatore)) ultimo->lavorazione.Copia(*l);
            }
        }
    }
    // A section cut short keeps the step it was reading.
    return costruisci(true);
}
