// Tools component: machine and material, tool and sequence choices, tool speeds,
// material-thickness rows and material acquisition.
#include <cmath>

#include "geometry/Testi.h"
#include "integration/outside/ChiamataDiretta.h"
#include "integration/outside/Strumenti.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/ui/CWinApp.h"

namespace {

// Runs the choices and table reads of the tools component and copies the outcome into the caller's
// records. The component keeps a current machine, material, tool and row: methods here first set
// key properties, then call a member that loads or chooses, and then read the properties it
// filled, so this order must be kept. Records are filled as the reads proceed, so a false result
// can leave one partly updated. The two tool choices also share a stored setting that says which
// look of the form to open.
constexpr const char* SEZIONE_TAGLIO = "TaglioLastra";
constexpr const char* VOCE_FORMA_GRAFICA = "FormSequenzeUtensileGrafico";

// -1 the graphic form of the tool-sequence choice, 0 the plain one.
int FormaGrafica()
{
    // Without a profile, or without the entry in it, the graphic form is used.
    CProfiloApplicazione* profilo = ProfiloApplicazione();
    return profilo ? static_cast<int>(profilo->GetProfileInt(SEZIONE_TAGLIO, VOCE_FORMA_GRAFICA, -1)) : -1;
}

// Turns 0 into -1 and any other value into 0. The result is written to the profile, so it holds
// for the next round of the choice loop and for later choices too.
void ScambiaFormaGrafica()
{
    if (CProfiloApplicazione* profilo = ProfiloApplicazione())
        profilo->WriteProfileInt(SEZIONE_TAGLIO, VOCE_FORMA_GRAFICA, FormaGrafica() == 0 ? -1 : 0);
}

// Gives the array position for a letter, or -1 for an axis that has no place in the record. The
// comparison is exact, so the caller trims and upper-cases the name first.
int IndiceAsse(const CString& nome)
{
    if (nome == "X") return ASSE_X;
    if (nome == "Y") return ASSE_Y;
    if (nome == "C") return ASSE_C;
    if (nome == "A") return ASSE_A;
    return -1;
}

// Outcomes are reported as "TOOLS-" plus the member name unless the call brings its own label.
CChiamante ChiamanteStrumenti(CComponentiEsterni& c, AvvisoMancante avviso)
{
    return CChiamante(c, c.m_pDispStrumenti, avviso, "ZevTools", "TOOLS-");
}

} // namespace

// Chooses a machine and material, or rereads a given machine, then loads both in full. The input
// codes, thickness and material text are overwritten with what the component finally holds.
bool CComponentiEsterni::SceltaMacchinaMateriale(MacchinaMateriale* d)
{
    if (!d || !VerificaStrumenti()) return false;
    CWaitCursor attesa;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Nome);
    // Widened before the sign is changed, because the lowest LONG has no positive counterpart in
    // 32 bits. The range check below then refuses it.
    const long long macchina = d->codiceMacchina;
    const long long macchinaAssoluta = macchina < 0 ? -macchina : macchina;
    // Both codes are checked before the first write, so a value that does not fit leaves the
    // component as it was.
    if (!ControllaIntero16(d->codiceMateriale, "P_Mat_CodiceMateriale")) return false;
    if (!ControllaIntero16(macchinaAssoluta, "P_Mac_CodiceMacchina")) return false;

    // Stops here only for a missing member: trovato says nothing about whether the write itself
    // succeeded.
    if (!chiamante.Scrivi("P_SpessoreMateriale", CVariant::Doppio(d->spessoreMateriale)).trovato) return false;
    if (!chiamante.Scrivi("P_Mat_CodiceMateriale", CVariant::Intero(static_cast<SHORT>(d->codiceMateriale))).trovato)
        return false;
    // Without a code the material can only be identified by its text, so the description is taken
    // out of that and passed on.
    if (d->codiceMateriale == 0 && !d->testoMateriale.IsEmpty()) {
        CString terza, descrizione, chiave;
        ScomponiNomeChiaveTesto(d->testoMateriale, terza, descrizione, chiave);
        ScriviProprieta(m_pDispStrumenti, "P_Mat_Descrizione", CVariant::Testo(descrizione));
    }
    if (!chiamante.Scrivi("P_Mac_CodiceMacchina", CVariant::Intero(static_cast<SHORT>(macchinaAssoluta))).trovato)
        return false;
    // A negative code reads that machine without asking.
    if (macchina >= 0 && !chiamante.Metodo("Scelta_Macchina_Materiale", {}, nullptr, {.sospendi = true}).trovato)
        return false;

    LONG codice = 0;
    // Code 0 after the form means there is no machine to load, and the record keeps its old code.
    if (!LeggiProprietaIntera("TOOLS", "P_Mac_CodiceMacchina", &codice, true) || codice == 0) return false;
    d->codiceMacchina = codice;

    // The first material read passes 0 and then asks which code the component holds. A positive
    // one replaces the caller's code; otherwise the caller's is kept and used for the full read
    // further down.
    if (!chiamante.Metodo("Leggi_Materiale", {CVariant::Intero(0)}).Riuscita()) return false;
    if (!LeggiProprietaIntera("TOOLS", "P_Mat_CodiceMateriale", &codice, true)) return false;
    if (codice > 0) d->codiceMateriale = codice;

    // Checked again because the code now comes from the component as a 32-bit value, and the
    // argument below is cut to 16 bits.
    if (!ControllaIntero16(d->codiceMacchina, "Leggi_Macchina")) return false;
    if (!chiamante.Metodo("Leggi_Macchina", {CVariant::Intero(static_cast<SHORT>(d->codiceMacchina))}).Riuscita())
        return false;
    // The code is read back after loading; 0 means that the machine was not loaded.
    if (!LeggiProprietaIntera("TOOLS", "P_Mac_CodiceMacchina", &codice, true) || codice == 0) return false;

    if (!ControllaIntero16(d->codiceMateriale, "Leggi_Materiale")) return false;
    if (!chiamante.Metodo("Leggi_Materiale", {CVariant::Intero(static_cast<SHORT>(d->codiceMateriale))}).Riuscita())
        return false;
    // As above, only a positive answer replaces the code, so a material without one does not wipe
    // the caller's value.
    if (!LeggiProprietaIntera("TOOLS", "P_Mat_CodiceMateriale", &codice, true)) return false;
    if (codice > 0) d->codiceMateriale = codice;

    LONG assi = 0;
    if (!LeggiProprietaIntera("TOOLS", "P_Mac_NumeroAssi", &assi, true)) return false;
    // The limit also keeps the loop counter well inside the 16-bit argument. A count of 0 or less
    // is let through and simply skips the loop.
    if (assi > MAX_ASSI_MACCHINA) return false;
    bool presente[4] = {false, false, false, false};
    // The component numbers its axes from 1. Each call loads one axis, and the P_Mac_A_ properties
    // read below then belong to it.
    for (LONG asse = 1; asse <= assi; ++asse) {
        if (!chiamante.Metodo("Leggi_Assi_Macchine", {CVariant::Intero(static_cast<SHORT>(asse))}).Riuscita())
            return false;
        CString nome;
        if (!LeggiProprietaTesto("TOOLS", "P_Mac_A_NomeAsse", &nome, true)) return false;
        // The name may come padded or in lower case: "x " must match "X".
        nome.TrimRight();
        nome.MakeUpper();
        const int i = IndiceAsse(nome);
        // Other axes are skipped without failing the whole read.
        if (i < 0) continue;
        // Read into a local first because the value is kept only for the first axis of its letter.
        // With two C axes whose minimums are -180 and 0, -180 stays, while maximum, angle and
        // direction come from the second.
        double valore = 0.0;
        if (!LeggiProprietaReale("TOOLS", "P_Mac_A_Minimo", &valore, true)) return false;
        // The first axis of a letter gives its minimum; a later one only its other values.
        if (!presente[i]) d->minimoAsse[i] = valore;
        presente[i] = true;
        if (!LeggiProprietaReale("TOOLS", "P_Mac_A_Massimo", &d->massimoAsse[i], true)) return false;
        LONG intero = 0;
        if (!LeggiProprietaIntera("TOOLS", "P_Mac_A_Angolo", &intero, true)) return false;
        d->angoloAsse[i] = intero;
        if (!LeggiProprietaIntera("TOOLS", "P_Mac_A_Rotazione", &intero, true)) return false;
        // Any non-zero answer means +1, so the record never holds a direction of 0.
        d->direzioneAsse[i] = intero != 0 ? 1 : -1;
        // The head-or-table answer is stored for the C and A axes alone, and only the value 1 sets
        // the flag.
        if (i == ASSE_C || i == ASSE_A) {
            if (!LeggiProprietaIntera("TOOLS", "P_Mac_A_MovTestaTavola", &intero, true)) return false;
            (i == ASSE_C ? d->testaTavolaC : d->testaTavolaA) = intero == 1;
        }
        if (i == ASSE_C && !LeggiProprietaBooleana("TOOLS", "P_Mac_A_RollOver", &d->rollOverC, true)) return false;
    }
    // The mask is rebuilt from the axes found: X, Y and C give 1 + 2 + 4 = 7. When the machine
    // reports no axes, the caller's mask is left as it was.
    if (assi >= 1) {
        const LONG bit[4] = {MASCHERA_ASSE_X, MASCHERA_ASSE_Y, MASCHERA_ASSE_C, MASCHERA_ASSE_A};
        d->mascheraAssi = 0;
        for (int i = 0; i < 4; ++i)
            if (presente[i]) d->mascheraAssi |= bit[i];
    }

    if (!LeggiProprietaBooleana("TOOLS", "P_Mac_TCP", &d->tcp, true)) return false;
    if (!LeggiProprietaBooleana("TOOLS", "P_Mac_AbilitaStop", &d->abilitaStop, true)) return false;
    if (!LeggiProprietaReale("TOOLS", "P_Mac_StopFineLavoroX", &d->stopFineLavoroX, true)) return false;
    if (!LeggiProprietaReale("TOOLS", "P_Mac_StopFineLavoroY", &d->stopFineLavoroY, true)) return false;
    // Read back because the choice form may have changed the thickness written at the start.
    if (!LeggiProprietaReale("TOOLS", "P_SpessoreMateriale", &d->spessoreMateriale, true)) return false;

    CString descrizione, disegno;
    if (!LeggiProprietaTesto("TOOLS", "P_Mat_Descrizione", &descrizione, true)) return false;
    if (!LeggiProprietaTesto("TOOLS", "P_Mat_FileDisegno", &disegno, true)) return false;
    descrizione.TrimRight();
    disegno.TrimRight();
    // Rebuilt from the loaded material, so the text agrees with the code even when the caller came
    // in with another one.
    d->testoMateriale = ComponiNomeChiaveIndice(d->codiceMateriale, descrizione, disegno);

    if (!LeggiProprietaTesto("TOOLS", "P_Mac_Descrizione", &d->descrizioneMacchina, true)) return false;
    d->descrizioneMacchina.TrimRight();
    if (!LeggiProprietaTesto("TOOLS", "P_Mac_NomePostprocessor", &d->nomePostprocessor, true)) return false;
    d->nomePostprocessor.TrimRight();

    float singolo = 0.0f;
    if (!LeggiProprietaSingola("TOOLS", "P_Mac_DisassamentoD", &singolo, true)) return false;
    // The D offset is stored without its sign, -12.5 as 12.5, whereas the L and lateral offsets
    // keep theirs.
    d->disassamentoD = std::fabs(singolo);
    if (!LeggiProprietaSingola("TOOLS", "P_Mac_DisassamentoL", &singolo, true)) return false;
    d->disassamentoL = singolo;
    if (!LeggiProprietaSingola("TOOLS", "P_Mac_DisassamentoLaterale", &singolo, true)) return false;
    d->disassamentoLaterale = singolo;
    // Older components lack the E offset: it stays 0, without a message.
    d->disassamentoE = 0.0;
    if (LeggiProprietaSingola("TOOLS", "P_Mac_DisassamentoE", &singolo, false)) d->disassamentoE = singolo;

    if (!LeggiProprietaTesto("TOOLS", "P_Mac_FileTavola", &d->fileTavola, true)) return false;
    d->fileTavola.TrimRight();
    return true;
}

// classe goes in as the class to propose and comes back as the class of the chosen tool. True
// requires a class other than 0.
bool CComponentiEsterni::SceltaUtensile(LONG valore, LONG* classe, CString* codiceUtensile)
{
    if (!classe || !codiceUtensile || !VerificaStrumenti()) return false;
    CWaitCursor attesa;
    if (!ControllaIntero16(valore, "Scelta_Sequenze_Utensile")) return false;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Nome);
    // 999 asks for the choice in its other form; a component that keeps asking is not followed forever.
    for (int volta = 0; volta <= MAX_RIPETIZIONI_SCELTA; ++volta) {
        // Written again in every round. classe still holds the caller's value then, since it is
        // read back only after an answer other than 999.
        if (!chiamante.Scrivi("P_Cla_CodiceClasse", CVariant::Lungo(*classe)).trovato) return false;
        if (!chiamante
                 .Metodo("Scelta_Sequenze_Utensile",
                         {CVariant::Intero(3), CVariant::Intero(static_cast<SHORT>(valore)),
                          CVariant::Booleano(FormaGrafica() != 0)},
                         nullptr, {.sospendi = true})
                 .trovato)
            return false;
        LONG scelta = 0;
        if (!LeggiProprietaIntera("TOOLS", "P_Classe_Sequenza", &scelta, true)) return false;
        // The stored look is swapped and the form opened again. With a limit of 10 repeats, the
        // form opens at most 11 times before the method gives up with false.
        if (scelta == 999) {
            ScambiaFormaGrafica();
            continue;
        }
        // Two classes are read in turn: a 0 in the first ends the method, and the second
        // overwrites it and is the one the caller receives.
        if (!LeggiProprietaIntera("TOOLS", "P_Cla_CodiceClasse", classe, true) || *classe == 0) return false;
        if (!LeggiProprietaIntera("TOOLS", "P_Uti_CodiceClasse", classe, true)) return false;
        if (!LeggiProprietaTesto("TOOLS", "P_Uti_CodiceUtensile", codiceUtensile, true)) return false;
        return *classe != 0;
    }
    return false;
}

// Fills the caller's parallel arrays with the tools of a sequence, or with a single tool.
// numeroUtensili is the number of filled elements; after a failure part-way, the last one counted
// may be incomplete.
bool CComponentiEsterni::SceltaSequenzaUtensili(SequenzaUtensili* d, int capacita)
{
    // A capacity of 0 is accepted with null arrays, but then the first tool to store makes the
    // method fail.
    if (!d || capacita < 0) return false;
    if (capacita > 0 &&
        (!d->codiciUtensile || !d->diametro || !d->giriMinuto || !d->mmMinuto || !d->percentualeFeed ||
         !d->sovrametalloRaggio || !d->sovrametalloZ || !d->raggioIngresso || !d->raggioUscita ||
         !d->avanzamentoRaggioIngresso || !d->avanzamentoRaggioUscita || !d->numeroPassate ||
         !d->percentualeFSuArchiInterni))
        return false;
    if (!VerificaStrumenti()) return false;
    CWaitCursor attesa;
    if (!ControllaIntero16(d->modoScelta, "Scelta_Sequenze_Utensile")) return false;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Generico);

    bool sceltaFatta = false;
    for (int volta = 0; volta <= MAX_RIPETIZIONI_SCELTA && !sceltaFatta; ++volta) {
        if (!chiamante.Scrivi("P_Seq_Forma", CVariant::Lungo(1)).trovato) return false;
        // Without a choice mode no form is opened, and the method reads whatever selection the
        // component already holds.
        if (d->modoScelta <= 0) {
            sceltaFatta = true;
            break;
        }
        if (!chiamante
                 .Metodo("Scelta_Sequenze_Utensile",
                         {CVariant::Intero(4), CVariant::Intero(static_cast<SHORT>(d->modoScelta)),
                          CVariant::Booleano(FormaGrafica() != 0)},
                         nullptr, {.sospendi = true})
                 .trovato)
            return false;
        LONG scelta = 0;
        if (!LeggiProprietaIntera("TOOLS", "P_Classe_Sequenza", &scelta, true)) return false;
        if (scelta == 999)
            ScambiaFormaGrafica();
        else
            sceltaFatta = true;
    }
    // Reached when each round answered 999: there is no choice to read.
    if (!sceltaFatta) return false;

    LONG scelta = 0;
    // Read here again because the path without a form has not read it yet.
    if (!LeggiProprietaIntera("TOOLS", "P_Classe_Sequenza", &scelta, true)) return false;
    // The answer 2 marks a whole sequence. Any other is handled as a single tool, and the stored
    // sequence code is then emptied so that an old one does not remain.
    const bool sequenza = scelta == 2;
    if (sequenza) {
        if (!LeggiProprietaTesto("TOOLS", "P_Seq_CodiceSequenza", &d->codiceSequenza, true)) return false;
    } else {
        d->codiceSequenza.Empty();
    }
    LONG classe = 0;
    if (!LeggiProprietaIntera("TOOLS", "P_Uti_CodiceClasse", &classe, true)) return false;
    // A single tool needs a class. A sequence does not, since its tools are read step by step
    // below.
    if (!sequenza && classe == 0) return false;
    LONG totale = 0;
    if (!LeggiProprietaIntera("TOOLS", "P_NumeroUtensileTot", &totale, true) || totale < 1) return false;
    // The limit of 10000 is below 32767, so the step number passed below fits its 16-bit argument.
    if (totale > MAX_PASSI_SEQUENZA) return false;
    // Reset before the loop, because it serves both as the fill position and as the final count.
    d->numeroUtensili = 0;

    for (LONG passo = 1; passo <= totale; ++passo) {
        if (sequenza) {
            if (!chiamante.Metodo("Leggi_Sequenza_Utensile", {CVariant::Intero(static_cast<SHORT>(passo))}).Riuscita())
                return false;
            bool abilitato = false;
            if (!LeggiProprietaBooleana("TOOLS", "P_UtensileAbilitato", &abilitato, true)) return false;
            // Disabled steps take up no element, so an index is not a step number: with steps 2
            // and 4 of 5 disabled, steps 1, 3 and 5 land in elements 0, 1 and 2.
            if (!abilitato) continue;
        }
        // The caller's arrays end here: more tools than they hold is a failure, not an overrun.
        if (d->numeroUtensili >= capacita) return false;
        // The count goes up as soon as the element is taken, before its values have been read.
        const int i = static_cast<int>(d->numeroUtensili++);
        // The code starts as "0" and keeps that value if the read fails.
        d->codiciUtensile[i] = "0";
        if (!LeggiProprietaTesto("TOOLS", "P_Uti_CodiceUtensile", &d->codiciUtensile[i], true)) return false;
        if (sequenza) {
            const struct
            {
                // Pairs each property with the element it fills, so that one loop does the reads
                // and stops at the first failure.
                const char* membro;
                double* valore;
            } reali[] = {
                {"P_Seq_D_Diametro", &d->diametro[i]},
                {"P_Seq_D_GiriMinuto", &d->giriMinuto[i]},
                {"P_Seq_D_MMMinuto", &d->mmMinuto[i]},
                {"P_Seq_D_RaggioIngresso", &d->raggioIngresso[i]},
                {"P_Seq_D_RaggioUscita", &d->raggioUscita[i]},
                {"P_Seq_D_RaggioIngressoAvanzamento", &d->avanzamentoRaggioIngresso[i]},
                {"P_Seq_D_RaggioUscitaAvanzamento", &d->avanzamentoRaggioUscita[i]},
            };
            for (const auto& r : reali)
                if (!LeggiProprietaReale("TOOLS", r.membro, r.valore, true)) return false;
            // The two percentages are read in single precision and widened on storing.
            float singolo = 0.0f;
            if (!LeggiProprietaSingola("TOOLS", "P_Seq_D_PercentualeFeed", &singolo, true)) return false;
            d->percentualeFeed[i] = singolo;
            if (!LeggiProprietaReale("TOOLS", "P_Seq_D_SovrametalloRaggio", &d->sovrametalloRaggio[i], true)) return false;
            if (!LeggiProprietaReale("TOOLS", "P_Seq_D_SovrametalloZ", &d->sovrametalloZ[i], true)) return false;
            if (!LeggiProprietaIntera("TOOLS", "P_Seq_D_NumeroPassate", &d->numeroPassate[i], true)) return false;
            if (!LeggiProprietaSingola("TOOLS", "P_Seq_D_PercentualeFSuArchiInterni", &singolo, true)) return false;
            d->percentualeFSuArchiInterni[i] = singolo;
        } else if (!LeggiProprietaReale("TOOLS", "P_Uti_Diametro", &d->diametro[i], true)) {
            return false;
        }
        CString tipo;
        if (!LeggiProprietaTesto("TOOLS", "P_Uti_TipoUtensile", &tipo, true)) return false;
    }
    return true;
}

// Loads a tool and its speed table, and returns the tool diameter with a sign that carries a
// message. A null diametro skips both the read and the comparison.
bool CComponentiEsterni::LeggiUtensileVelocita(const char* codiceUtensile, double* diametro, bool giaUsato)
{
    if (!VerificaStrumenti()) return false;
    CWaitCursor attesa;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Generico);
    const char* codice = codiceUtensile ? codiceUtensile : "";
    // The code goes in twice, as a property here and as the argument of Leggi_Utensile below.
    ScriviProprieta(m_pDispStrumenti, "P_Uti_CodiceUtensile", CVariant::Testo(codice));
    if (!chiamante.Scrivi("P_St_Uti_GiaUsato", CVariant::Lungo(giaUsato ? 1 : 0)).trovato) return false;
    if (!chiamante.Metodo("Leggi_Utensile", {CVariant::Testo(codice)}).trovato) return false;
    LONG classe = 0;
    // A class of 0 after the read means that no such tool was loaded.
    if (!LeggiProprietaIntera("TOOLS", "P_Uti_CodiceClasse", &classe, true) || classe == 0) return false;
    if (!chiamante.Metodo("Leggi_Velocita").trovato) return false;
    if (diametro && !LeggiProprietaReale("TOOLS", "P_Uti_Diametro", diametro, true)) return false;
    // The comparison belongs to the first use of a tool; with giaUsato set, the diameter comes
    // back with its sign unchanged.
    if (!giaUsato) {
        if (diametro) {
            double diametroVelocita = 0.0;
            if (!LeggiProprietaReale("TOOLS", "P_Vel_Diametro", &diametroVelocita, true)) return false;
            // A negative diameter tells the caller that the speed table is for another diameter.
            if (std::fabs(diametroVelocita - *diametro) > 0.0002) *diametro = -*diametro;
        }
        // Marks the tool as used in the component once the first-use check is done.
        if (!chiamante.Scrivi("P_St_Uti_GiaUsato", CVariant::Lungo(1)).trovato) return false;
    }
    return true;
}

namespace {

using Riga = RigaMaterialeSpessore;

// One value of the material-thickness row beyond its key, in the order the row is written and read.
struct CampoRiga
{
    // The write and read names are kept apart because they are not the same for every value.
    const char* scritto;
    const char* letto;
    // Applies when reading back: the sign of the answer is dropped. Writing sends the value as it
    // is.
    bool assoluto;
    // Exactly one of the three member pointers is set in each entry. The loops test reale, then
    // intero, and otherwise use booleano, so an entry with none set would go through a null member
    // pointer.
    double Riga::*reale;
    LONG Riga::*intero;
    bool Riga::*booleano;
};

// Drives both directions of TabellaMaterialeSpessore, so a new field of the row needs one entry
// here and no change in the loops.
constexpr CampoRiga CAMPI_RIGA[] = {
    {"P_MatSp_ProfonditaLavoro", "P_MatSp_ProfonditaLavoro", true, &Riga::profonditaLavoro, nullptr, nullptr},
    {"P_MatSP_PercAvanzamentoIngresso", "P_MatSP_PercAvanzamentoIngresso", true, &Riga::percAvanzamentoIngresso,
     nullptr, nullptr},
    // The component answers the end-pass reduction under the tool's name.
    {"P_MatSp_PercRiduzioneFinePassata", "P_Uti_PercRiduzioneFinePassata", true, &Riga::percRiduzioneFinePassata,
     nullptr, nullptr},
    {"P_MatSp_RaggioMinimoInterno", "P_MatSp_RaggioMinimoInterno", true, &Riga::raggioMinimoInterno, nullptr, nullptr},
    {"P_MatSp_RaggioMinimoEsterno", "P_MatSp_RaggioMinimoEsterno", true, &Riga::raggioMinimoEsterno, nullptr, nullptr},
    {"P_MatSP_DaZ", "P_MatSP_DaZ", false, &Riga::daZ, nullptr, nullptr},
    {"P_MatSp_NumeroPassate", "P_MatSp_NumeroPassate", false, nullptr, &Riga::numeroPassate, nullptr},
    {"P_MatSp_StepZ", "P_MatSp_StepZ", false, &Riga::stepZ, nullptr, nullptr},
    {"P_MatSp_ZSicurezza", "P_MatSp_ZSicurezza", false, &Riga::zSicurezza, nullptr, nullptr},
    {"P_MatSp_ZAccostamento", "P_MatSp_ZAccostamento", false, &Riga::zAccostamento, nullptr, nullptr},
    {"P_MatSp_RotazioneTesta", "P_MatSp_RotazioneTesta", false, nullptr, nullptr, &Riga::rotazioneTesta},
    {"P_MatSp_ZigZag", "P_MatSp_ZigZag", false, nullptr, nullptr, &Riga::zigZag},
    {"P_MatSp_Ravvivatura", "P_MatSp_Ravvivatura", false, nullptr, nullptr, &Riga::ravvivatura},
    {"P_MatSp_ProfonditaRitorno", "P_MatSp_ProfonditaRitorno", false, &Riga::profonditaRitorno, nullptr, nullptr},
    {"P_MatSp_VelocitaRitorno", "P_MatSp_VelocitaRitorno", true, &Riga::velocitaRitorno, nullptr, nullptr},
    {"P_MatSp_DistanzaSicurezzaP", "P_MatSp_DistanzaSicurezzaP", false, &Riga::distanzaSicurezzaP, nullptr, nullptr},
    {"P_MatSp_MaterialeDistaccoA", "P_MatSp_MaterialeDistaccoA", false, &Riga::materialeDistaccoA, nullptr, nullptr},
    {"P_MatSp_Orientabile", "P_MatSp_Orientabile", false, nullptr, nullptr, &Riga::orientabile},
    {"P_MatSp_VelocitaRotazioneMandrino", "P_MatSp_VelocitaRotazioneMandrino", true, &Riga::velocitaRotazioneMandrino,
     nullptr, nullptr},
    {"P_MatSp_AvanzamentoLavoro", "P_MatSp_AvanzamentoLavoro", true, &Riga::avanzamentoLavoro, nullptr, nullptr},
    {"P_MatSp_StepZArchi", "P_MatSp_StepZArchi", false, &Riga::stepZArchi, nullptr, nullptr},
};

} // namespace

// Writes, reads or just addresses one row, keyed by material and thickness. Unlike the choice
// methods, it returns false without a message when the component is not bound.
bool CComponentiEsterni::TabellaMaterialeSpessore(RigaMaterialeSpessore* riga)
{
    if (!riga || !m_bStrumenti || !m_pDispStrumenti) return false;
    CWaitCursor attesa;
    // The mode is passed as a 16-bit argument below, so it is checked before any property is
    // written.
    if (!ControllaIntero16(riga->modo, "Leggi_MaterialeSpessore")) return false;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Generico);
    // The key is written in every mode, because the call below works on the row it names.
    if (!chiamante.Scrivi("P_MatSp_Materiale", CVariant::Lungo(riga->materiale)).trovato) return false;
    if (!chiamante.Scrivi("P_MatSp_Spessore", CVariant::Doppio(riga->spessore)).trovato) return false;
    // The values must be in the component before the call, which is what hands over the mode. In
    // the other modes they are not sent.
    if (riga->modo == 1) {
        for (const CampoRiga& campo : CAMPI_RIGA) {
            CVariant valore;
            if (campo.reale)
                valore = CVariant::Doppio(riga->*campo.reale);
            else if (campo.intero)
                valore = CVariant::Lungo(riga->*campo.intero);
            else
                valore = CVariant::Booleano(riga->*campo.booleano); // automation true, -1
            if (!chiamante.Scrivi(campo.scritto, valore).trovato) return false;
        }
    }
    if (!chiamante.Metodo("Leggi_MaterialeSpessore", {CVariant::Intero(static_cast<SHORT>(riga->modo))}).Riuscita())
        return false;
    // Only mode 0 copies values back, so after a write the caller's row stays exactly as it was
    // given.
    if (riga->modo != 0) return true;

    // The key is read back as well, so the row shows the material and thickness the component
    // actually answered with.
    if (!LeggiProprietaIntera("TOOLS", "P_MatSp_Materiale", &riga->materiale, true)) return false;
    if (!LeggiProprietaReale("TOOLS", "P_MatSp_Spessore", &riga->spessore, true)) return false;
    riga->spessore = std::fabs(riga->spessore);
    for (const CampoRiga& campo : CAMPI_RIGA) {
        if (campo.reale) {
            if (!LeggiProprietaReale("TOOLS", campo.letto, &(riga->*campo.reale), true)) return false;
            // An answer of -3.5 is stored as 3.5 for the entries marked assoluto; the others, such
            // as daZ, keep their sign.
            if (campo.assoluto) riga->*campo.reale = std::fabs(riga->*campo.reale);
        } else if (campo.intero) {
            if (!LeggiProprietaIntera("TOOLS", campo.letto, &(riga->*campo.intero), true)) return false;
        } else if (!LeggiProprietaBooleana("TOOLS", campo.letto, &(riga->*campo.booleano), true)) {
            return false;
        }
    }
    return true;
}

// Runs the acquisition and copies its result into the record. A missing component or member and a
// failed call give false without a message, but later property reads do report their errors.
bool CComponentiEsterni::AcquisisciMateriale(const char* testo, MaterialeAcquisito* d)
{
    if (!d || !m_bStrumenti || !m_pDispStrumenti) return false;
    const CChiamante chiamante = ChiamanteStrumenti(*this, AvvisoMancante::Niente);
    if (!chiamante.Metodo("Gestione_AcquisizioneMateriali", {CVariant::Testo(testo ? testo : "")}, nullptr,
                          {.riporta = false})
             .Riuscita())
        return false;
    if (!LeggiProprietaTesto("TOOLS", "P_Vantrel_FileAcquisizione", &d->fileAcquisizione, true)) return false;
    // Trimmed so that a name made of blanks counts as empty in the final test.
    d->fileAcquisizione.Trim();
    if (!LeggiProprietaIntera("TOOLS", "P_Mat_Settore", &d->settore, true)) return false;
    if (!LeggiProprietaReale("TOOLS", "P_MatSp_Spessore", &d->spessore, true)) return false;
    if (!LeggiProprietaIntera("TOOLS", "P_Mat_CodiceMateriale", &d->codiceMateriale, true)) return false;
    if (!LeggiProprietaTesto("TOOLS", "P_Mat_Descrizione", &d->descrizione, true)) return false;
    if (!LeggiProprietaTesto("TOOLS", "P_Par_CodiceParametro", &d->codiceParametro, true)) return false;
    // Without a file the acquisition counts as not done, even though the other fields have been
    // filled by then.
    return !d->fileAcquisizione.IsEmpty();
}
