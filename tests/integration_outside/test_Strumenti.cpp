/*
 * Tests the methods of `componenti` that drive a tools automation object, with a scripted fake,
 * `strumenti`, in its place. Each test first gives the fake its properties and method handlers,
 * then calls one method and checks the result, the output fields, the messages and the exact log
 * of puts, gets and calls. Handlers work by rewriting the fake's properties, so what the code
 * reads after a call depends on that call having run. The call log and the message list grow
 * through a test, and a test that checks a second step in isolation empties them first with
 * `chiamate.clear()` or `messaggi.Svuota()`.
 */
#include <algorithm>
#include <vector>

#include "Ambiente.h"
#include "integration/outside/Strumenti.h"

namespace {

// One row of the machine's axis table. `PreparaMacchina` keeps the rows in order and the fake
// serves them by a number that starts at 1.
struct Asse
{
    const char* nome;
    double minimo, massimo;
    // Narrowed to SHORT when handed out, so test values have to fit 16 bits.
    LONG angolo, rotazione, testaTavola;
    bool rollOver;
};

class Strumenti : public AmbienteComponenti
{
protected:
    // A machine with the given axes; Leggi_Materiale(0) answers material 12 "Granito".
    void PreparaMacchina(std::vector<Asse> assi, LONG macchinaScelta)
    {
        // Several texts end in spaces on purpose: the test that reads them expects "Fresa 5 assi"
        // and "post1", which shows that the reader trims. The per-axis members start without a
        // value because `Leggi_Assi_Macchine` fills them one row at a time. There is deliberately
        // no member for the E offset.
        strumenti.Proprieta("P_SpessoreMateriale", CVariant::Doppio(0))
            .Proprieta("P_Mat_CodiceMateriale", CVariant::Intero(0))
            .Proprieta("P_Mat_Descrizione", CVariant::Testo(""))
            .Proprieta("P_Mat_FileDisegno", CVariant::Testo(""))
            .Proprieta("P_Mac_CodiceMacchina", CVariant::Intero(0))
            .Proprieta("P_Mac_NumeroAssi", CVariant::Intero(static_cast<SHORT>(assi.size())))
            .Proprieta("P_Mac_A_NomeAsse")
            .Proprieta("P_Mac_A_Minimo")
            .Proprieta("P_Mac_A_Massimo")
            .Proprieta("P_Mac_A_Angolo")
            .Proprieta("P_Mac_A_Rotazione")
            .Proprieta("P_Mac_A_MovTestaTavola")
            .Proprieta("P_Mac_A_RollOver")
            .Proprieta("P_Mac_TCP", CVariant::Booleano(true))
            .Proprieta("P_Mac_AbilitaStop", CVariant::Booleano(false))
            .Proprieta("P_Mac_StopFineLavoroX", CVariant::Doppio(100))
            .Proprieta("P_Mac_StopFineLavoroY", CVariant::Doppio(200))
            .Proprieta("P_Mac_Descrizione", CVariant::Testo("Fresa 5 assi   "))
            .Proprieta("P_Mac_NomePostprocessor", CVariant::Testo("post1 "))
            .Proprieta("P_Mac_DisassamentoD", CVariant::Singolo(-1.5f))
            .Proprieta("P_Mac_DisassamentoL", CVariant::Singolo(-2.5f))
            .Proprieta("P_Mac_DisassamentoLaterale", CVariant::Singolo(0.25f))
            .Proprieta("P_Mac_FileTavola", CVariant::Testo("tavola.txt "));
        // Plays the user's choice in the form: the code left in `P_Mac_CodiceMacchina` is what the
        // caller reads next. With `macchinaScelta` 0 the selection ends as not made.
        strumenti.Metodo("Scelta_Macchina_Materiale", [this, macchinaScelta](auto&, VARIANT*) {
            strumenti.Proprieta("P_Mac_CodiceMacchina", CVariant::Intero(static_cast<SHORT>(macchinaScelta)));
            return S_OK;
        });
        // Needs no handler, since the machine's properties are already in place; only the call
        // itself matters to the log.
        strumenti.Metodo("Leggi_Macchina");
        // Only code 0 changes the material. After it has answered 12, a second call with 12 leaves
        // the properties as they are, so both calls can occur in one selection.
        strumenti.Metodo("Leggi_Materiale", [this](const std::vector<CVariant>& a, VARIANT*) {
            if (a.at(0).iVal == 0) {
                strumenti.Proprieta("P_Mat_CodiceMateriale", CVariant::Intero(12));
                strumenti.Proprieta("P_Mat_Descrizione", CVariant::Testo("Granito  "));
                strumenti.Proprieta("P_Mat_FileDisegno", CVariant::Testo("g.dxf "));
            }
            return S_OK;
        });
        // `assi` is captured by copy because the handler runs after `PreparaMacchina` has
        // returned. Number 1 maps to index 0; a number outside the table makes `at` throw instead
        // of reading past the rows.
        strumenti.Metodo("Leggi_Assi_Macchine", [this, assi](const std::vector<CVariant>& a, VARIANT*) {
            const Asse& x = assi.at(static_cast<size_t>(a.at(0).iVal - 1));
            strumenti.Proprieta("P_Mac_A_NomeAsse", CVariant::Testo(x.nome))
                .Proprieta("P_Mac_A_Minimo", CVariant::Doppio(x.minimo))
                .Proprieta("P_Mac_A_Massimo", CVariant::Doppio(x.massimo))
                .Proprieta("P_Mac_A_Angolo", CVariant::Intero(static_cast<SHORT>(x.angolo)))
                .Proprieta("P_Mac_A_Rotazione", CVariant::Intero(static_cast<SHORT>(x.rotazione)))
                .Proprieta("P_Mac_A_MovTestaTavola", CVariant::Intero(static_cast<SHORT>(x.testaTavola)))
                .Proprieta("P_Mac_A_RollOver", CVariant::Booleano(x.rollOver));
            return S_OK;
        });
    }

    // Counts log lines that match in full, arguments included, so "call X()" does not count a call
    // of X that had arguments.
    size_t Conta(const char* riga) const
    {
        const std::vector<CString> r = strumenti.Registro();
        return static_cast<size_t>(std::count(r.begin(), r.end(), CString(riga)));
    }

    // Sets the remembered form for tool selection: -1 makes the next run pass BOOL:-1, and 0 makes
    // it pass BOOL:0. A test that checks which form opens first sets it beforehand.
    static void ImpostaFormaGrafica(int valore)
    {
        ProfiloApplicazione()->WriteProfileInt("TaglioLastra", "FormSequenzeUtensileGrafico", valore);
    }
    // The cast brings a stored -1 back as -1 where the profile returns it unsigned, as MFC's
    // `GetProfileInt` does. A missing entry also reads as -1.
    static int FormaGrafica()
    {
        return static_cast<int>(ProfiloApplicazione()->GetProfileInt("TaglioLastra", "FormSequenzeUtensileGrafico", -1));
    }
};

// A negative machine code means "read this machine without the form": -7 is written as 7, and 7 is
// also what the caller gets back.
TEST_F(Strumenti, MacchinaNegativaLettaSenzaSceltaConAssiEMaschera)
{
    // The rows cover the name matching: "x " with its space and lower case still counts as X, B is
    // passed over, and X occurs twice. Rotation 0 must come out as direction -1 and rotation 1 as
    // 1, so the second X, with rotation 0, turns the first one's 1 into -1.
    PreparaMacchina({{"x ", 1, 10, 0, 1, 0, false},
                     {"Y", 2, 20, 0, 0, 0, false},
                     {"B", 3, 30, 90, 1, 1, true},
                     {"C", 4, 40, 180, 1, 1, true},
                     {"X", 5, 50, 45, 0, 0, false}},
                     0);
    MacchinaMateriale d;
    d.codiceMacchina = -7;
    // The material code is left at its default, and the log shows 0 being sent for it: the "<5>"
    // inside the text is not used as a code. Only "Marmo", the part before the first "<", goes out
    // as the description.
    d.spessoreMateriale = 30;
    d.testoMateriale = "Marmo<dis.dxf><5>";
    // Starts with extra bits set so that the check below proves the mask is rebuilt from the axes
    // found, not merely added to.
    d.mascheraAssi = 0xFF;
    ASSERT_TRUE(componenti->SceltaMacchinaMateriale(&d));

    const std::vector<CString> r = strumenti.Registro();
    // The order matters up to the first axis. Material 0 is resolved to 12 before the machine is
    // read, and the material is then read again with 12, after `Leggi_Macchina`. Comparing the
    // first 13 entries leaves the later reads to the checks on the fields.
    const std::vector<CString> inizio(r.begin(), r.begin() + 13);
    EXPECT_EQ(inizio, Righe({"put P_SpessoreMateriale=R8:30", "put P_Mat_CodiceMateriale=I2:0",
                             "put P_Mat_Descrizione=BSTR:\"Marmo\"", "put P_Mac_CodiceMacchina=I2:7",
                             "get P_Mac_CodiceMacchina", "call Leggi_Materiale(I2:0)", "get P_Mat_CodiceMateriale",
                             "call Leggi_Macchina(I2:7)", "get P_Mac_CodiceMacchina", "call Leggi_Materiale(I2:12)",
                             "get P_Mat_CodiceMateriale", "get P_Mac_NumeroAssi", "call Leggi_Assi_Macchine(I2:1)"}));
    EXPECT_EQ(Conta("call Scelta_Macchina_Materiale()"), 0u);
    EXPECT_EQ(Conta("get P_Mac_A_Minimo"), 4u); // B is skipped
    EXPECT_EQ(d.codiceMacchina, 7);
    EXPECT_EQ(d.codiceMateriale, 12);
    // B leaves no bit of its own, and the two X rows share one.
    EXPECT_EQ(d.mascheraAssi, MASCHERA_ASSE_X | MASCHERA_ASSE_Y | MASCHERA_ASSE_C);
    // The second X keeps the first one's minimum and overwrites the rest.
    EXPECT_EQ(d.minimoAsse[ASSE_X], 1);
    EXPECT_EQ(d.massimoAsse[ASSE_X], 50);
    EXPECT_EQ(d.angoloAsse[ASSE_X], 45);
    EXPECT_EQ(d.direzioneAsse[ASSE_X], -1);
    EXPECT_EQ(d.direzioneAsse[ASSE_Y], -1);
    EXPECT_EQ(d.minimoAsse[ASSE_C], 4);
    EXPECT_EQ(d.angoloAsse[ASSE_C], 180);
    EXPECT_EQ(d.direzioneAsse[ASSE_C], 1);
    // The head/table and roll-over flags come from the C row, where both are set; A has no row, so
    // its flag stays false.
    EXPECT_TRUE(d.testaTavolaC);
    EXPECT_TRUE(d.rollOverC);
    EXPECT_FALSE(d.testaTavolaA);
    EXPECT_TRUE(d.tcp);
    EXPECT_FALSE(d.abilitaStop);
    EXPECT_EQ(d.stopFineLavoroY, 200);
    // The text is rebuilt from the trimmed answers as description, drawing file in brackets, then
    // code in brackets.
    EXPECT_EQ(d.testoMateriale, "Granito<g.dxf><12>");
    EXPECT_EQ(d.descrizioneMacchina, "Fresa 5 assi");
    EXPECT_EQ(d.nomePostprocessor, "post1");
    // Only this offset loses its sign: -1.5 becomes 1.5, while the L offset stays at -2.5.
    EXPECT_EQ(d.disassamentoD, 1.5);
    EXPECT_EQ(d.disassamentoL, -2.5);
    EXPECT_EQ(d.disassamentoLaterale, 0.25);
    // A component without the E offset: 0 and no message.
    EXPECT_EQ(d.disassamentoE, 0);
    EXPECT_EQ(d.fileTavola, "tavola.txt");
    EXPECT_TRUE(messaggi.Testi().empty());
}

// A positive machine code goes through the form. When the form leaves code 0 the selection returns
// false right after reading that code, before the machine or its axes are read.
TEST_F(Strumenti, MacchinaSceltaNelModuloEMacchinaZero)
{
    PreparaMacchina({}, 0);
    MacchinaMateriale d;
    d.codiceMacchina = 3;
    d.codiceMateriale = 4;
    d.testoMateriale = "Marmo";
    d.mascheraAssi = 5;
    EXPECT_FALSE(componenti->SceltaMacchinaMateriale(&d));
    // A material code other than 0 writes no description; the form runs with redrawing suspended.
    EXPECT_EQ(strumenti.Registro(), Righe({"put P_SpessoreMateriale=R8:0", "put P_Mat_CodiceMateriale=I2:4",
                                           "put P_Mac_CodiceMacchina=I2:3", "call Scelta_Macchina_Materiale()",
                                           "get P_Mac_CodiceMacchina"}));
    // Entry 3 is the form call, the fourth line of the log above. `sospeso` holds the redraw state
    // at the moment of the call, so it can be true here although redrawing is back on once the
    // method has returned.
    EXPECT_TRUE(strumenti.chiamate[3].sospeso);
    EXPECT_FALSE(AggiornamentiSospesi());

    strumenti.chiamate.clear();
    // Replaces the form handler with one that chooses 9, so the result must be 9 and not the 3
    // that was passed in.
    PreparaMacchina({}, 9);
    d.codiceMacchina = 3;
    ASSERT_TRUE(componenti->SceltaMacchinaMateriale(&d));
    EXPECT_EQ(d.codiceMacchina, 9);
    EXPECT_EQ(d.mascheraAssi, 5); // no axes: the caller's mask stays
}

// Machine and material codes travel as 16-bit integers, so one that does not fit must be refused
// before anything is sent. The empty log at the end covers all four attempts.
TEST_F(Strumenti, CodiciOltreSediciBitRifiutati)
{
    PreparaMacchina({}, 1);
    // -32768 fits a SHORT, but its sign is dropped before use and 32768 is over the limit of
    // 32767. The other two are outside the range as they stand.
    for (LONG macchina : {-40000, 40000, -32768}) {
        MacchinaMateriale d;
        d.codiceMacchina = macchina;
        messaggi.Svuota();
        EXPECT_FALSE(componenti->SceltaMacchinaMateriale(&d)) << macchina;
        ASSERT_EQ(messaggi.Testi().size(), 1u);
    }
    MacchinaMateriale d;
    d.codiceMateriale = 70000;
    EXPECT_FALSE(componenti->SceltaMacchinaMateriale(&d));
    // The message has to name the rejected code, so that the user can tell which value was wrong.
    EXPECT_NE(messaggi.Testi().back().Find("70000"), -1);
    EXPECT_TRUE(strumenti.chiamate.empty());
}

// One failed property read must end the whole selection. `P_Mac_AbilitaStop` would be read after
// `P_Mac_TCP`, so no get of it may appear, and the single message carries the component and member
// that failed.
TEST_F(Strumenti, LetturaFallitaFermaLaScelta)
{
    PreparaMacchina({}, 1);
    strumenti.Fallisci("P_Mac_TCP", DISP_E_EXCEPTION);
    MacchinaMateriale d;
    d.codiceMacchina = -1;
    EXPECT_FALSE(componenti->SceltaMacchinaMateriale(&d));
    EXPECT_EQ(Conta("get P_Mac_AbilitaStop"), 0u);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0].Left(15), "TOOLS-P_Mac_TCP");
}

// Each reader converts whatever type the component answers to the type asked for, and returns
// success separately from the value. That is why the Boolean checks test both the return value and
// `b`.
TEST_F(Strumenti, LettoriTipizzati)
{
    // The stored types differ from the requested ones on purpose: a 16-bit and a 32-bit integer
    // for the integer reader, a single for the double reader, an integer for the single reader.
    strumenti.Proprieta("I2", CVariant::Intero(-5))
        .Proprieta("I4", CVariant::Lungo(70000))
        .Proprieta("R4", CVariant::Singolo(2.5f))
        .Proprieta("Testo", CVariant::Testo("abc"))
        .Proprieta("Vero", CVariant::Booleano(true))
        .Proprieta("Uno", CVariant::Lungo(1))
        .Proprieta("MenoUnoI2", CVariant::Intero(-1))
        .Proprieta("Guasto")
        .Fallisci("Guasto", DISP_E_EXCEPTION);
    LONG intero = 0;
    EXPECT_TRUE(componenti->LeggiProprietaIntera("TOOLS", "I2", &intero, true));
    EXPECT_EQ(intero, -5);
    EXPECT_TRUE(componenti->LeggiProprietaIntera("TOOLS", "I4", &intero, true));
    EXPECT_EQ(intero, 70000);
    double reale = 0;
    EXPECT_TRUE(componenti->LeggiProprietaReale("TOOLS", "R4", &reale, true)); // converted, not reinterpreted
    EXPECT_EQ(reale, 2.5);
    float singolo = 0;
    EXPECT_TRUE(componenti->LeggiProprietaSingola("TOOLS", "I2", &singolo, true));
    EXPECT_EQ(singolo, -5.0f);
    CString testo;
    EXPECT_TRUE(componenti->LeggiProprietaTesto("TOOLS", "Testo", &testo, true));
    EXPECT_EQ(testo, "abc");
    bool b = false;
    EXPECT_TRUE(componenti->LeggiProprietaBooleana("TOOLS", "Vero", &b, true));
    EXPECT_TRUE(b);
    // The read must change `b` only to the value found: -1 in an integer is true here, and the
    // next read, of 1, succeeds but turns `b` to false.
    EXPECT_TRUE(componenti->LeggiProprietaBooleana("TOOLS", "MenoUnoI2", &b, true) && b);
    EXPECT_TRUE(componenti->LeggiProprietaBooleana("TOOLS", "Uno", &b, true));
    EXPECT_FALSE(b); // true is -1 only
    EXPECT_TRUE(messaggi.Testi().empty());

    // Wrong component name: false without a call.
    const size_t chiamate = strumenti.nomiCercati.size();
    // The component name is compared with case, so "tools" is not "TOOLS". The count of looked-up
    // names stays the same, which proves that the fake was not even asked for the member.
    EXPECT_FALSE(componenti->LeggiProprietaIntera("tools", "I2", &intero, true));
    EXPECT_EQ(strumenti.nomiCercati.size(), chiamate);

    // A failed read is a failure and leaves the value.
    intero = 42;
    EXPECT_FALSE(componenti->LeggiProprietaIntera("TOOLS", "Guasto", &intero, true));
    EXPECT_EQ(intero, 42);
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    // A failed read is reported as component, dash and member, then a blank line, then the error
    // source and its description as the fake supplies them.
    EXPECT_EQ(messaggi.Testi()[0], "TOOLS-Guasto\n\nFinto:\nerrore scritto");
    // The Boolean reader reports only when asked to.
    messaggi.Svuota();
    EXPECT_FALSE(componenti->LeggiProprietaBooleana("TOOLS", "Guasto", &b, false));
    EXPECT_TRUE(messaggi.Testi().empty());
    // A missing member: a message only with the flag.
    EXPECT_FALSE(componenti->LeggiProprietaReale("TOOLS", "Nessuno", &reale, false));
    EXPECT_TRUE(messaggi.Testi().empty());
    EXPECT_FALSE(componenti->LeggiProprietaReale("TOOLS", "Nessuno", &reale, true));
    EXPECT_EQ(messaggi.Testi(), Righe({"TOOLS: cannot get ids of names 'Nessuno'"}));
}

// An answer of 999 in `P_Classe_Sequenza` asks for the other form. Starting from -1, the first run
// passes BOOL:-1 and gets 999, the second passes BOOL:0 and gets 1, which ends the loop; the
// profile then holds 0, the form used last.
TEST_F(Strumenti, SceltaUtensileRiapreNellAltraFormaPerPocheVolte)
{
    ImpostaFormaGrafica(-1);
    strumenti.Proprieta("P_Cla_CodiceClasse", CVariant::Lungo(0))
        .Risposte("P_Classe_Sequenza", {CVariant::Lungo(999), CVariant::Lungo(1)})
        .Proprieta("P_Uti_CodiceClasse", CVariant::Lungo(33))
        .Proprieta("P_Uti_CodiceUtensile", CVariant::Testo("DISCO350"))
        .Metodo("Scelta_Sequenze_Utensile", [this](auto&, VARIANT*) {
            // Differs from both the class sent in, 2, and the class returned, 33, so the test can
            // tell that the result is taken from `P_Uti_CodiceClasse`.
            strumenti.Proprieta("P_Cla_CodiceClasse", CVariant::Lungo(5));
            return S_OK;
        });
    LONG classe = 2;
    CString codice;
    ASSERT_TRUE(componenti->SceltaUtensile(6, &classe, &codice));
    EXPECT_EQ(classe, 33);
    EXPECT_EQ(codice, "DISCO350");
    EXPECT_EQ(strumenti.Registro("Scelta_Sequenze_Utensile"),
              Righe({"call Scelta_Sequenze_Utensile(I2:3,I2:6,BOOL:-1)", "call Scelta_Sequenze_Utensile(I2:3,I2:6,BOOL:0)"}));
    EXPECT_EQ(strumenti.Registro("P_Cla_CodiceClasse").front(), "put P_Cla_CodiceClasse=I4:2");
    EXPECT_EQ(FormaGrafica(), 0);

    // A component that always asks for the other form is followed a bounded number of times.
    strumenti.chiamate.clear();
    // With a single answer listed, every read gets 999 again, so the limit is the only thing that
    // can end the loop.
    strumenti.Risposte("P_Classe_Sequenza", {CVariant::Lungo(999)});
    EXPECT_FALSE(componenti->SceltaUtensile(6, &classe, &codice));
    // The first run is not a repetition, hence the extra one.
    EXPECT_EQ(strumenti.Registro("Scelta_Sequenze_Utensile").size(), static_cast<size_t>(MAX_RIPETIZIONI_SCELTA + 1));
}

// Adds a scripted tool sequence and the arrays that receive it. A test calls `PreparaSequenza` for
// what the component answers and `Collega` for where the results go, before it calls
// `SceltaSequenzaUtensili`.
class SequenzaFinta : public Strumenti
{
protected:
    // What differs from step to step; the other sequence values are the same for each step.
    struct Passo
    {
        bool abilitato;
        const char* codice;
        double diametro;
    };
    // The class answered is 2, not 999, so by default the form runs once. The number of steps
    // comes from `passi`, disabled ones included, as the component would count them before any
    // filtering.
    void PreparaSequenza(std::vector<Passo> passi)
    {
        strumenti.Proprieta("P_Seq_Forma")
            .Proprieta("P_Classe_Sequenza", CVariant::Lungo(2))
            .Proprieta("P_Seq_CodiceSequenza", CVariant::Testo("SEQ1"))
            .Proprieta("P_Uti_CodiceClasse", CVariant::Lungo(0))
            .Proprieta("P_NumeroUtensileTot", CVariant::Lungo(static_cast<LONG>(passi.size())))
            .Proprieta("P_UtensileAbilitato")
            .Proprieta("P_Uti_CodiceUtensile")
            .Proprieta("P_Uti_TipoUtensile", CVariant::Testo("D"))
            .Metodo("Scelta_Sequenze_Utensile");
        for (const char* m : {"P_Seq_D_Diametro", "P_Seq_D_GiriMinuto", "P_Seq_D_MMMinuto", "P_Seq_D_RaggioIngresso",
                              "P_Seq_D_RaggioUscita", "P_Seq_D_RaggioIngressoAvanzamento",
                              "P_Seq_D_RaggioUscitaAvanzamento", "P_Seq_D_SovrametalloRaggio", "P_Seq_D_SovrametalloZ"})
            strumenti.Proprieta(m, CVariant::Doppio(1));
        strumenti.Proprieta("P_Seq_D_PercentualeFeed", CVariant::Singolo(50))
            .Proprieta("P_Seq_D_NumeroPassate", CVariant::Intero(3))
            .Proprieta("P_Seq_D_PercentualeFSuArchiInterni", CVariant::Singolo(80));
        // Loads one step, numbered from 1, into the shared properties. The enabled flag and the
        // values of a step can therefore be read only after the call for that step.
        strumenti.Metodo("Leggi_Sequenza_Utensile", [this, passi](const std::vector<CVariant>& a, VARIANT*) {
            const Passo& p = passi.at(static_cast<size_t>(a.at(0).iVal - 1));
            strumenti.Proprieta("P_UtensileAbilitato", CVariant::Booleano(p.abilitato))
                .Proprieta("P_Uti_CodiceUtensile", CVariant::Testo(p.codice))
                .Proprieta("P_Seq_D_Diametro", CVariant::Doppio(p.diametro));
            return S_OK;
        });
    }
    // Points `d` at vectors owned by the fixture, so `d` owns nothing. The pointers are taken
    // after `assign`, which may move the storage; calling `Collega` again can invalidate those of
    // an earlier `d`. `n` must be the capacity that is then passed to `SceltaSequenzaUtensili`.
    void Collega(SequenzaUtensili& d, size_t n)
    {
        codici.assign(n, CString());
        // -9 marks an element as not written, since no scripted value equals it.
        for (auto* v : {&diametro, &giri, &mm, &feed, &sovR, &sovZ, &rIn, &rOut, &avIn, &avOut, &archi}) v->assign(n, -9);
        passate.assign(n, -9);
        d.codiciUtensile = codici.data();
        d.diametro = diametro.data();
        d.giriMinuto = giri.data();
        d.mmMinuto = mm.data();
        d.percentualeFeed = feed.data();
        d.sovrametalloRaggio = sovR.data();
        d.sovrametalloZ = sovZ.data();
        d.raggioIngresso = rIn.data();
        d.raggioUscita = rOut.data();
        d.avanzamentoRaggioIngresso = avIn.data();
        d.avanzamentoRaggioUscita = avOut.data();
        d.numeroPassate = passate.data();
        d.percentualeFSuArchiInterni = archi.data();
    }
    std::vector<CString> codici;
    std::vector<double> diametro, giri, mm, feed, sovR, sovZ, rIn, rOut, avIn, avOut, archi;
    std::vector<LONG> passate;
};

// Enabled steps are packed together: U1 goes to index 0, U2 is dropped and U3 moves from step 3 to
// index 1. Index 2 must still hold -9, and the count is 2, not 3.
TEST_F(SequenzaFinta, PassoDisabilitatoNonLasciaBuchi)
{
    PreparaSequenza({{true, "U1", 10}, {false, "U2", 20}, {true, "U3", 30}});
    SequenzaUtensili d;
    d.modoScelta = 1;
    Collega(d, 3);
    ASSERT_TRUE(componenti->SceltaSequenzaUtensili(&d, 3));
    EXPECT_EQ(d.numeroUtensili, 2);
    EXPECT_EQ(d.codiceSequenza, "SEQ1");
    EXPECT_EQ(codici[0], "U1");
    EXPECT_EQ(codici[1], "U3");
    EXPECT_EQ(diametro[0], 10);
    EXPECT_EQ(diametro[1], 30);
    EXPECT_EQ(diametro[2], -9);
    EXPECT_EQ(feed[1], 50);
    EXPECT_EQ(passate[1], 3);
    EXPECT_EQ(archi[0], 80);
    // `modoScelta` 1 is both the second argument of the form and the value of `P_Seq_Forma`.
    EXPECT_EQ(strumenti.Registro("Scelta_Sequenze_Utensile"), Righe({"call Scelta_Sequenze_Utensile(I2:4,I2:1,BOOL:-1)"}));
    EXPECT_EQ(strumenti.Registro("P_Seq_Forma"), Righe({"put P_Seq_Forma=I4:1"}));
}

// The sequence selection has the same limit on switching forms as the single tool one. Each run
// flips the form, BOOL:-1 then BOOL:0, and when the limit is reached the method fails without
// reading a step.
TEST_F(SequenzaFinta, AltraFormaChiestaPerSempreSiFerma)
{
    ImpostaFormaGrafica(-1);
    PreparaSequenza({{true, "U1", 10}});
    strumenti.Proprieta("P_Classe_Sequenza", CVariant::Lungo(999));
    SequenzaUtensili d;
    d.modoScelta = 2;
    Collega(d, 1);
    EXPECT_FALSE(componenti->SceltaSequenzaUtensili(&d, 1));
    const std::vector<CString> forme = strumenti.Registro("Scelta_Sequenze_Utensile");
    ASSERT_EQ(forme.size(), static_cast<size_t>(MAX_RIPETIZIONI_SCELTA + 1));
    EXPECT_EQ(forme[0], "call Scelta_Sequenze_Utensile(I2:4,I2:2,BOOL:-1)");
    EXPECT_EQ(forme[1], "call Scelta_Sequenze_Utensile(I2:4,I2:2,BOOL:0)");
    EXPECT_EQ(strumenti.Registro("P_Seq_Forma").size(), forme.size()); // each run starts again
    EXPECT_TRUE(strumenti.Registro("Leggi_Sequenza_Utensile").empty());
}

// Three enabled steps meet a capacity of 2. The first two are stored and counted, and the third
// makes the method return false instead of being written past the arrays, so a caller can find
// valid entries even after a failure.
TEST_F(SequenzaFinta, PiuUtensiliDellaCapacitaFallisceSenzaSforare)
{
    PreparaSequenza({{true, "U1", 10}, {true, "U2", 20}, {true, "U3", 30}});
    SequenzaUtensili d;
    d.modoScelta = 0; // what the component holds, without a form
    Collega(d, 2);
    EXPECT_FALSE(componenti->SceltaSequenzaUtensili(&d, 2));
    EXPECT_EQ(d.numeroUtensili, 2);
    EXPECT_EQ(codici[1], "U2");
    EXPECT_EQ(strumenti.Registro("Scelta_Sequenze_Utensile").size(), 0u);
    // Arrays missing: nothing is asked.
    SequenzaUtensili vuota;
    EXPECT_FALSE(componenti->SceltaSequenzaUtensili(&vuota, 4));
}

// The sign of the diameter carries the outcome of comparing the tool with the speed table:
// negative when they differ. The size is always the tool's own 10.0, never the value from the
// speed table.
TEST_F(Strumenti, DiametroDellaTabellaVelocita)
{
    // The cases close in on the tolerance from both sides: a difference of 0.0002 still counts as
    // equal, while 0.0003 does not, whether above or below.
    const struct
    {
        double velocita;
        double atteso;
    } casi[] = {{10.0003, -10.0}, {10.0002, 10.0}, {9.9997, -10.0}};
    for (const auto& c : casi) {
        strumenti.chiamate.clear();
        strumenti.Proprieta("P_Uti_CodiceUtensile")
            .Proprieta("P_St_Uti_GiaUsato")
            .Proprieta("P_Uti_CodiceClasse", CVariant::Lungo(4))
            .Proprieta("P_Uti_Diametro", CVariant::Doppio(10.0))
            .Proprieta("P_Vel_Diametro", CVariant::Doppio(c.velocita))
            .Metodo("Leggi_Utensile")
            .Metodo("Leggi_Velocita");
        double diametro = 0;
        ASSERT_TRUE(componenti->LeggiUtensileVelocita("FR10", &diametro, false));
        EXPECT_EQ(diametro, c.atteso) << c.velocita;
        // The flag is cleared and then set again within one call, so the component is left marked
        // as used.
        EXPECT_EQ(strumenti.Registro("P_St_Uti_GiaUsato"),
                  Righe({"put P_St_Uti_GiaUsato=I4:0", "put P_St_Uti_GiaUsato=I4:1"}));
    }
    // Already used: the speed table is not compared.
    strumenti.chiamate.clear();
    double diametro = 0;
    // The last case left 9.9997 in the speed table, which would give -10 if it were compared; a
    // positive 10 proves that it was not.
    ASSERT_TRUE(componenti->LeggiUtensileVelocita("FR10", &diametro, true));
    EXPECT_EQ(diametro, 10.0);
    EXPECT_TRUE(strumenti.Registro("P_Vel_Diametro").empty());
}

TEST_F(Strumenti, RigaMaterialeSpessoreScrittaRilettaESoloChiave)
{
    // Holds both names of the fine-pass reduction: it is written through
    // `P_MatSp_PercRiduzioneFinePassata` but read back through `P_Uti_PercRiduzioneFinePassata`.
    // The spelling "MatSP" in two of the names is part of the interface and has to match the
    // expected log.
    const char* membri[] = {"P_MatSp_Materiale", "P_MatSp_Spessore", "P_MatSp_ProfonditaLavoro",
                            "P_MatSP_PercAvanzamentoIngresso", "P_MatSp_PercRiduzioneFinePassata",
                            "P_Uti_PercRiduzioneFinePassata", "P_MatSp_RaggioMinimoInterno",
                            "P_MatSp_RaggioMinimoEsterno", "P_MatSP_DaZ", "P_MatSp_NumeroPassate", "P_MatSp_StepZ",
                            "P_MatSp_ZSicurezza", "P_MatSp_ZAccostamento", "P_MatSp_RotazioneTesta", "P_MatSp_ZigZag",
                            "P_MatSp_Ravvivatura", "P_MatSp_ProfonditaRitorno", "P_MatSp_VelocitaRitorno",
                            "P_MatSp_DistanzaSicurezzaP", "P_MatSp_MaterialeDistaccoA", "P_MatSp_Orientabile",
                            "P_MatSp_VelocitaRotazioneMandrino", "P_MatSp_AvanzamentoLavoro", "P_MatSp_StepZArchi"};
    for (const char* m : membri) strumenti.Proprieta(m, CVariant::Doppio(-2));
    strumenti.Metodo("Leggi_MaterialeSpessore");

    RigaMaterialeSpessore riga;
    riga.modo = 1;
    // Too large for a signed 16-bit integer, so it shows that this key is sent as I4, unlike the
    // material code in the machine selection.
    riga.materiale = 40000; // 32-bit here
    riga.spessore = 20;
    riga.profonditaLavoro = 1;
    riga.numeroPassate = 3;
    riga.zigZag = true;
    riga.percRiduzioneFinePassata = 7;
    ASSERT_TRUE(componenti->TabellaMaterialeSpessore(&riga));
    // Mode 1 writes the whole row, key first, and calls the method last, so that the component
    // finds every value in place when it runs.
    EXPECT_EQ(strumenti.Registro(),
              Righe({"put P_MatSp_Materiale=I4:40000", "put P_MatSp_Spessore=R8:20", "put P_MatSp_ProfonditaLavoro=R8:1",
                     "put P_MatSP_PercAvanzamentoIngresso=R8:0", "put P_MatSp_PercRiduzioneFinePassata=R8:7",
                     "put P_MatSp_RaggioMinimoInterno=R8:0", "put P_MatSp_RaggioMinimoEsterno=R8:0",
                     "put P_MatSP_DaZ=R8:0", "put P_MatSp_NumeroPassate=I4:3", "put P_MatSp_StepZ=R8:0",
                     "put P_MatSp_ZSicurezza=R8:0", "put P_MatSp_ZAccostamento=R8:0", "put P_MatSp_RotazioneTesta=BOOL:0",
                     "put P_MatSp_ZigZag=BOOL:-1", "put P_MatSp_Ravvivatura=BOOL:0", "put P_MatSp_ProfonditaRitorno=R8:0",
                     "put P_MatSp_VelocitaRitorno=R8:0", "put P_MatSp_DistanzaSicurezzaP=R8:0",
                     "put P_MatSp_MaterialeDistaccoA=R8:0", "put P_MatSp_Orientabile=BOOL:0",
                     "put P_MatSp_VelocitaRotazioneMandrino=R8:0", "put P_MatSp_AvanzamentoLavoro=R8:0",
                     "put P_MatSp_StepZArchi=R8:0", "call Leggi_MaterialeSpessore(I2:1)"}));

    // Mode 0 reads back, with the absolute values where the row keeps them.
    for (const char* m : membri) strumenti.Proprieta(m, CVariant::Doppio(-2));
    strumenti.Proprieta("P_MatSp_ZigZag", CVariant::Booleano(true));
    strumenti.chiamate.clear();
    riga = RigaMaterialeSpessore();
    riga.materiale = 8; // the key, answered back as written
    riga.spessore = -2;
    ASSERT_TRUE(componenti->TabellaMaterialeSpessore(&riga));
    // Two puts for the key, one call and 23 gets. The gets cover the 24 listed members less
    // `P_MatSp_PercRiduzioneFinePassata`, which is not read.
    EXPECT_EQ(strumenti.Registro().size(), 2u + 1u + 23u);
    EXPECT_EQ(riga.materiale, 8);
    EXPECT_EQ(riga.spessore, 2);
    EXPECT_EQ(riga.profonditaLavoro, 2);
    EXPECT_EQ(riga.daZ, -2);
    EXPECT_EQ(riga.numeroPassate, -2);
    EXPECT_EQ(riga.velocitaRitorno, 2);
    EXPECT_EQ(riga.stepZArchi, -2);
    EXPECT_EQ(riga.percRiduzioneFinePassata, 2);
    EXPECT_TRUE(riga.zigZag);
    EXPECT_EQ(strumenti.Registro("P_Uti_PercRiduzioneFinePassata"), Righe({"get P_Uti_PercRiduzioneFinePassata"}));

    // Another mode sets only the key.
    strumenti.chiamate.clear();
    // The row still holds the key as read back, so the thickness goes out as 2 and no longer as
    // -2.
    riga.modo = 2;
    ASSERT_TRUE(componenti->TabellaMaterialeSpessore(&riga));
    EXPECT_EQ(strumenti.Registro(), Righe({"put P_MatSp_Materiale=I4:8", "put P_MatSp_Spessore=R8:2",
                                           "call Leggi_MaterialeSpessore(I2:2)"}));
    EXPECT_TRUE(messaggi.Testi().empty());

    // A missing member: the plain notice, and false.
    RigaMaterialeSpessore altra;
    altra.modo = 1;
    // Knows only the two key members, so the first write after the key fails. This notice does not
    // name the member, unlike the one from the typed readers.
    CDispatchFinto povero;
    componenti->m_pDispStrumenti = &povero;
    povero.Proprieta("P_MatSp_Materiale").Proprieta("P_MatSp_Spessore");
    EXPECT_FALSE(componenti->TabellaMaterialeSpessore(&altra));
    EXPECT_EQ(messaggi.Testi(), Righe({"TOOLS: cannot get ids of names !!!"}));
    // `povero` is destroyed at the end of this test, so the pointer must go back to the fixture's
    // fake before teardown. The checks before it are EXPECT and not ASSERT, which would return
    // early and skip this line.
    componenti->m_pDispStrumenti = &strumenti;
}

// The argument goes to the component unchanged, and the answers are read from its properties after
// the call. The file name comes back without the spaces around it.
TEST_F(Strumenti, AcquisizioneMateriale)
{
    strumenti.Proprieta("P_Vantrel_FileAcquisizione", CVariant::Testo("  acq.qdx "))
        .Proprieta("P_Mat_Settore", CVariant::Intero(3))
        .Proprieta("P_MatSp_Spessore", CVariant::Doppio(30))
        .Proprieta("P_Mat_CodiceMateriale", CVariant::Lungo(12))
        .Proprieta("P_Mat_Descrizione", CVariant::Testo("Granito"))
        .Proprieta("P_Par_CodiceParametro", CVariant::Testo("PAR"))
        .Metodo("Gestione_AcquisizioneMateriali");
    MaterialeAcquisito d;
    ASSERT_TRUE(componenti->AcquisisciMateriale("lastra", &d));
    EXPECT_EQ(d.fileAcquisizione, "acq.qdx");
    EXPECT_EQ(d.settore, 3);
    EXPECT_EQ(d.codiceParametro, "PAR");
    EXPECT_EQ(strumenti.Registro().front(), "call Gestione_AcquisizioneMateriali(BSTR:\"lastra\")");

    // A failed call answers false without a message.
    strumenti.Fallisci("Gestione_AcquisizioneMateriali", E_FAIL);
    EXPECT_FALSE(componenti->AcquisisciMateriale("lastra", &d));
    EXPECT_TRUE(messaggi.Testi().empty());
}

// Without the component, opening the tables returns 0 and warns the user, while the table and
// acquisition methods just answer false. A caller of those two has to report the failure itself if
// it matters.
TEST_F(Strumenti, ComponenteAssente)
{
    TogliStrumenti();
    EXPECT_EQ(componenti->GestioneTabelle(), 0);
    EXPECT_EQ(messaggi.Testi(), Righe({"ATTENZIONE! Manca programma -> Brolvik"}));
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONEXCLAMATION);
    messaggi.Svuota();
    RigaMaterialeSpessore riga;
    MaterialeAcquisito materiale;
    EXPECT_FALSE(componenti->TabellaMaterialeSpessore(&riga));
    EXPECT_FALSE(componenti->AcquisisciMateriale("x", &materiale));
    EXPECT_TRUE(messaggi.Testi().empty());
    LONG valore = 0;
    EXPECT_FALSE(componenti->LeggiProprietaIntera("TOOLS", "P_X", &valore, true));
}

// Redrawing is suspended around each form and must resume even when the call fails, as
// `Gestione_Utensili` does here. A failed call is labelled with the method in parentheses, where a
// failed read uses a dash.
TEST_F(Strumenti, ModuliConRidisegnoSospesoEdEtichette)
{
    strumenti.Metodo("Gestione_Sequenze").Metodo("Gestione_Utensili").Fallisci("Gestione_Utensili", DISP_E_BADPARAMCOUNT);
    componenti->GestioneSequenze("S");
    componenti->GestioneUtensili("");
    EXPECT_EQ(strumenti.Registro(), Righe({"call Gestione_Sequenze(BSTR:\"\",BSTR:\"S\")", "call Gestione_Utensili(BSTR:\"\")"}));
    EXPECT_TRUE(strumenti.chiamate[0].sospeso);
    EXPECT_TRUE(strumenti.chiamate[1].sospeso);
    EXPECT_FALSE(AggiornamentiSospesi());
    ASSERT_EQ(messaggi.Testi().size(), 1u);
    EXPECT_EQ(messaggi.Testi()[0].Left(26), "TOOLS(Gestione_Utensili)\n\n");
    // The main form missing: the tools component's notice.
    messaggi.Svuota();
    // The fake has no `Apri_Form1`, so the lookup of its name fails. This is shown with the error
    // icon, while a component that is absent altogether gets the exclamation icon.
    componenti->GestioneTabelle();
    EXPECT_EQ(messaggi.Testi(), Righe({"ZevTools: cannot get ids of names 'Apri_Form1'"}));
    EXPECT_EQ(messaggi.Mostrati()[0].tipo & MB_ICONMASK, MB_ICONERROR);
}

} // namespace
