// The hatch's native records: 11 (header, style, boundaries, sub-programs), 12 (their members),
// the fill entities' own records, and 13 (end).
#include <cstdlib>
#include <cstring>
#include <memory>

#include "blocks/hatch/CCampitura.h"
#include "document/CVantrelDoc.h"
#include "document/format/RecordDocumento.h"
#include "document/format/RegistroFormato.h"
#include "entities/CPunto.h"
#include "geometry/FormatoNumeri.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

// Longest line a hatch record may hold; longer ones are not hatch lines.
constexpr int LUNGHEZZA_MASSIMA_RIGA = 65536;
// Only this prefix of a sub-program's line is compared, so the number the writer puts after it
// plays no part in reading.
constexpr char SOTTOPROGRAMMA[] = "Sottoprogramma";
// Hatches inside blocks inside hatches ...: a file cannot nest them deeper than this.
constexpr int ANNIDAMENTO_MASSIMO = 8;
// Depth of the running LeggiRecordCampitura calls, shared by all of them. Its guard object raises
// and lowers it, so early returns keep it balanced.
int annidamento = 0;

// Writes the member's record without its attribute lines, leaving the member as it was.
void ScriviSenzaAttributiCampitura(CEnte* ente, CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (ente->NumeroAttributi() == 0) {
        ente->ScriviRecord(file, livello, segnoRaggio);
        return;
    }
    // The attributes are emptied on a clone because the member stays in use by the hatch after
    // saving.
    std::unique_ptr<CEnte> copia(ente->Clona());
    if (!copia) return;
    copia->SvuotaAttributi(false);
    copia->ScriviRecord(file, livello, segnoRaggio);
}

void ScriviMembri(CProfilo* profilo, CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (!profilo) return;
    for (INT_PTR j = 0; j < profilo->GetSize(); ++j) {
        CEnte* m = profilo->GetAt(j);
        if (!m) continue;
        // No line break here: the member's own record continues the line, so the reader takes two
        // codes from it, first 12 and then the member's.
        file->Scrivi("12,");
        ScriviSenzaAttributiCampitura(m, file, livello, segnoRaggio);
    }
}

// "code," at the start of a line: the code and the text after the comma.
bool CodiceRiga(const char* riga, int& codice, const char*& resto)
{
    while (*riga == ' ' || *riga == '\t') ++riga;
    char* fine = nullptr;
    const long v = std::strtol(riga, &fine, 10);
    // Text without leading digits leaves fine at the start and is refused. The limits keep the
    // cast to int in range where long is wider.
    if (fine == riga || v < -2147483647L || v > 2147483647L) return false;
    codice = static_cast<int>(v);
    while (*fine == ' ' || *fine == '\t') ++fine;
    // The comma is optional: a bare "13" gives code 13 and an empty rest.
    if (*fine == ',') ++fine;
    resto = fine;
    return true;
}

bool LeggiRigaCampitura(CLettoreTesto* file, CString& riga, int& contatore)
{
    if (!file || !file->LeggiRiga(riga)) return false;
    // Counted before the length check, so the caller's line number also covers a line that is then
    // refused.
    ++contatore;
    int n = riga.GetLength();
    while (n > 0 && riga[n - 1] == '\r') --n;
    if (n != riga.GetLength()) riga = riga.Left(n);
    return riga.GetLength() <= LUNGHEZZA_MASSIMA_RIGA;
}

// After a refusal the rest of the record would otherwise be read as entities of the drawing.
void SaltaFinoAllaFine(CLettoreTesto* file, int& contatore)
{
    CString riga;
    while (file && file->LeggiRiga(riga)) {
        ++contatore;
        int codice = 0;
        const char* resto = nullptr;
        // The end line itself is consumed, so the next read starts after the hatch. The end of the
        // file stops the loop too.
        if (CodiceRiga(riga, codice, resto) && codice == 13) return;
    }
}

// Reads one hatch and is used once. It owns the hatch and the profile being filled until Leggi
// releases the hatch or ChiudiProfilo hands the profile over.
class LettoreCampitura
{
public:
    explicit LettoreCampitura(ContestoRecord& c) : m_c(c), m_campitura(new CCampitura) {}
    ~LettoreCampitura() { ChiudiProfilo(); }

    CEnte* Leggi();

private:
    bool LeggiIntestazione(int& livello, COLORREF& colore);
    bool LeggiCorpo();
    void ChiudiProfilo();
    // Returns null so that a caller can refuse and leave in one statement.
    CEnte* Rifiuta(bool saltaResto)
    {
        m_c.errore = true;
        if (saltaResto) SaltaFinoAllaFine(m_c.file, m_c.contatore);
        return nullptr;
    }

    ContestoRecord& m_c;
    std::unique_ptr<CCampitura> m_campitura;
    std::unique_ptr<CProfilo> m_aperto;
    bool m_apertoSottoprogramma = false;
};

// Ends the open profile, if there is one. While the hatch exists the profile is recalculated and
// given to it; once the hatch has been dropped, the profile is deleted with its members.
void LettoreCampitura::ChiudiProfilo()
{
    if (!m_aperto) return;
    if (!m_campitura) {
        m_aperto->EliminaEnti();
        m_aperto.reset();
        return;
    }
    m_aperto->Ricalcola(m_campitura->tolleranzaChiusura);
    if (m_apertoSottoprogramma)
        m_campitura->profiliSottoprogrammi.Add(m_aperto.release());
    else
        m_campitura->contorni.Add(m_aperto.release());
}

bool LettoreCampitura::LeggiIntestazione(int& livello, COLORREF& colore)
{
    // The text after the code holds 5, 7 or 8 fields, so 4, 6 or 7 commas. ScriviRecord writes the
    // 8-field form; 5 commas would mean a row maximum without its column maximum.
    const int virgole = ContaVirgole(m_c.riga);
    if (virgole != 4 && virgole != 6 && virgole != 7) return false;
    const CampiRecord campi(m_c.riga);
    if (campi.numero < virgole + 1) return false;
    CCampitura& h = *m_campitura;
    livello = campi.Intero(0);
    // The colour is written as a signed integer, so a value with the top bit set comes back
    // negative. The cast through unsigned restores the same bits.
    colore = static_cast<COLORREF>(static_cast<unsigned>(campi.Intero(1)));
    h.ImpostaStile(campi.Intero(2));
    h.ImpostaSpessore(campi.Intero(3));
    h.tolleranzaChiusura = campi.Reale(4);
    if (virgole >= 6) {
        h.rigaMassima = campi.Intero(5);
        h.colonnaMassima = campi.Intero(6);
    }
    // The flag exists only in the longest form; shorter headers mean no sub-programs.
    h.conSottoprogrammi = virgole == 7 && campi.Intero(7) == 1;
    return true;
}

bool LettoreCampitura::LeggiCorpo()
{
    CCampitura& h = *m_campitura;
    CString riga;
    while (true) {
        if (!LeggiRigaCampitura(m_c.file, riga, m_c.contatore)) return false; // no end line: a cut file
        int codice = 0;
        const char* resto = nullptr;
        if (!CodiceRiga(riga, codice, resto)) return false;
        switch (codice) {
        case 11: {
            // A profile has no end line of its own: the next 11, or the end of the body, closes
            // it.
            ChiudiProfilo();
            m_aperto.reset(new CProfilo);
            m_apertoSottoprogramma = std::strncmp(resto, SOTTOPROGRAMMA, sizeof SOTTOPROGRAMMA - 1) == 0;
            // Added when the sub-program opens, while its profile is added when it closes. Since
            // one closes before the next opens, both arrays end up with matching indices.
            if (m_apertoSottoprogramma) h.posizioniSottoprogrammi.Add(new CArrayPuntiCampitura);
            break;
        }
        case 12: {
            if (!m_aperto) return false;
            int interno = 0;
            const char* record = nullptr;
            // For "12,5,..." the outer code is already gone; this takes 5 and leaves record at the
            // member's own fields.
            if (!CodiceRiga(resto, interno, record)) return false;
            bool errore = false;
            CEnte* e = m_c.documento.LeggiRecord(m_c.file, interno, record, m_c.contatore, errore, false, false, false);
            if (!e || errore) {
                delete e;
                return false;
            }
            // A point inside a sub-program is not part of its shape but a place where it is
            // repeated. It goes to the last positions array, the one added with the open profile.
            if (m_apertoSottoprogramma && e->Tipo() == ENTE_PUNTO) {
                const CPuntoXYZ p(e->geometria.xc, e->geometria.yc, e->geometria.Zc());
                delete e;
                INT_PTR ultima = h.posizioniSottoprogrammi.GetSize() - 1;
                h.posizioniSottoprogrammi[ultima]->Add(new CPuntoXYZ(p));
            } else {
                m_aperto->Add(e);
            }
            break;
        }
        case 13: {
            // "Fine Campitura" and the Z of the fill, when there is one.
            const char* virgola = std::strchr(resto, ',');
            // "Fine Campitura,2.5" sets the height to 2.5; without a comma the value already in
            // the style stays.
            if (virgola) h.stileCampitura.quotaZ = LeggiNumeroC(virgola + 1);
            return true;
        }
        default: {
            bool errore = false;
            // A line without the 12 prefix belongs to the fill, and its first code is already the
            // entity's own.
            CEnte* e = m_c.documento.LeggiRecord(m_c.file, codice, resto, m_c.contatore, errore, false, false, false);
            if (!e || errore) {
                delete e;
                return false;
            }
            h.riempimento.Add(e);
            break;
        }
        }
    }
}

CEnte* LettoreCampitura::Leggi()
{
    CCampitura& h = *m_campitura;
    h.ImpostaInInserimento(true);
    int livello = 0;
    COLORREF colore = 0;
    if (!LeggiIntestazione(livello, colore)) return Rifiuta(true);
    // A style the reader has to drop is a damaged record as well: it is reported, not skipped.
    if (h.stileCampitura.LeggiRecordStile(m_c.documento, m_c.file, m_c.contatore) != EsitoRecordStile::Letto)
        return Rifiuta(true);
    if (!LeggiCorpo()) {
        // The hatch goes first, so that ChiudiProfilo deletes the unfinished profile instead of
        // adding it to a damaged hatch.
        m_campitura.reset();
        ChiudiProfilo();
        return Rifiuta(true);
    }
    // The last profile has no following 11 line to close it, and the nesting below needs every
    // boundary in place.
    ChiudiProfilo();
    h.AnnidaProfili();
    h.Calcola();
    h.Ricalcola();

    // Released before the add: a unique_ptr still holding it would delete it a second time after a
    // failure.
    CCampitura* campitura = m_campitura.release();
    if (m_c.aggiungi) {
        // A failed add has deleted the hatch already.
        if (!m_c.documento.AggiungiEnteAlLivello(campitura, livello)) {
            m_c.errore = true;
            return nullptr;
        }
    } else {
        campitura->numeroLivello = livello;
    }
    // The attribute lines follow the end line, so they can be read only now. A count that differs
    // from the announced one marks the record as damaged.
    if (m_c.numeroAttributi > 0 &&
        campitura->LeggiAttributi(m_c.file, m_c.contatore, m_c.numeroAttributi, m_c.prefissato) !=
            static_cast<int>(m_c.numeroAttributi))
        m_c.errore = true;
    campitura->ImpostaColore(colore);
    campitura->ImpostaInInserimento(false);
    // Outside the drawing nobody else holds it: a damaged one is dropped here, as the other
    // composite readers drop theirs.
    if (m_c.errore && !m_c.aggiungi) {
        delete campitura;
        return nullptr;
    }
    return campitura;
}

} // namespace

void CCampitura::ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio)
{
    if (!file) return;
    ScriviIntestazioneAttributi(file, -1);
    file->Scrivi("11,%i,%i,%i,%i,%.15g,%i,%i,%i\n", livello, static_cast<int>(colore), static_cast<int>(stile),
                 static_cast<int>(spessore),
                 tolleranzaChiusura, rigaMassima, colonnaMassima, conSottoprogrammi ? 1 : 0);
    // The style comes straight after the header, where Leggi expects it before any profile.
    stileCampitura.ScriviRecord(file, livello, segnoRaggio);
    for (INT_PTR i = 0; i < contorni.GetSize(); ++i) {
        file->Scrivi("11,Profilo %i\n", static_cast<int>(i + 1));
        ScriviMembri(contorni[i], file, livello, segnoRaggio);
    }
    if (conSottoprogrammi) {
        for (INT_PTR k = 0; k < profiliSottoprogrammi.GetSize(); ++k) {
            file->Scrivi("11,Sottoprogramma %i\n", static_cast<int>(k + 1));
            ScriviMembri(profiliSottoprogrammi[k], file, livello, segnoRaggio);
            if (k >= posizioniSottoprogrammi.GetSize() || !posizioniSottoprogrammi[k]) continue;
            const CArrayPuntiCampitura& posti = *posizioniSottoprogrammi[k];
            for (INT_PTR j = 0; j < posti.GetSize(); ++j) {
                if (!posti[j]) continue;
                // Each placement is saved as a temporary point entity after the sub-program's
                // members; LeggiCorpo turns it back into coordinates.
                CPunto punto(posti[j]->x, posti[j]->y, posti[j]->z);
                file->Scrivi("12,");
                punto.ScriviRecord(file, livello, segnoRaggio);
            }
        }
    }
    for (INT_PTR i = 0; i < riempimento.GetSize(); ++i)
        if (riempimento[i]) ScriviSenzaAttributiCampitura(riempimento[i], file, livello, segnoRaggio);
    file->Scrivi("13,Fine Campitura,%.15g\n", stileCampitura.quotaZ);
    ScriviAttributi(file, -1);
}

CEnte* LeggiRecordCampitura(ContestoRecord& contesto)
{
    // Tested before the guard raises the depth: depths 0 to 7 go on, and a ninth call inside the
    // other eight is refused.
    if (annidamento >= ANNIDAMENTO_MASSIMO) {
        contesto.errore = true;
        return nullptr;
    }
    struct Livello
    {
        Livello() { ++annidamento; }
        ~Livello() { --annidamento; }
    } livello;
    LettoreCampitura lettore(contesto);
    return lettore.Leggi();
}
