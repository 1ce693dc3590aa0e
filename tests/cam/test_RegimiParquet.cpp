// The parquet tooling: button captions, single-precision feeds, and the dialog's copy.
#include <gtest/gtest.h>

#include <string>

#include "SupportoCam.h"
#include "cam/RegimiParquet.h"
#include "geometry/FormatoNumeri.h"
#include "platform/ui/ProvaDialoghi.h"
#include "ui/ModelliDialoghiCondivisi.h"

namespace {

// Supplies one set of tooling values that the tests turn into button captions, edit through the
// forms and pass to the dialog. Edits go by control id: ModificaRegimiParquet opens the form for
// an id and changes the values on OK, and DidascaliaRegimiParquet formats the caption for the same
// id. Forms are modal, so their answers must be registered before the call that opens them.
ValoriRegimiParquet ValoriProvaParquet()
{
    ValoriRegimiParquet v;
    // The order is D, Z, F, S, as the caption of button 1021 shows.
    v.forme[0] = {10, -2.5, 1500, 18000};
    v.forme[1] = {12, 0, 1200.5f, 16000};
    v.forme[2] = {8.25, 3, 900, 20000};
    // The caption of 1363 takes 20, -4.5 and 800 from here, and that of 1029 takes 6 and 150.
    // Button 1022, also captioned "Piatto", shows forme[1] instead.
    v.piatto = {1, 2, 3, 20, -4.5, 800, 6, 150};
    v.distanzaEntrata = 5;
    v.distanzaUscita = 7.5;
    v.angoloAttacco = 30;
    v.sovramateriale = 0.2;
    v.zLavoro = -18;
    v.zSicurezza = 50;
    v.incastro = 0.1;
    v.inclinazioneMassima = 45;
    v.spessore = 20;
    return v;
}

TEST(RegimiParquet, DidascalieDeiPulsanti)
{
    const ValoriRegimiParquet v = ValoriProvaParquet();
    const struct
    {
        int id;
        const char* attesa;
    } casi[] = {
        {1021, "Maschio\nD:10   Z:-2.5   F:1500   S:18000"},
        {1022, "Piatto\nD:12   Z:0   F:1200.5   S:16000"},
        {1023, "Femmina\nD:8.25   Z:3   F:900   S:20000"},
        {1024, "Sovramateriale\n0.2"},
        {1025, "Attacco\nin:5   out:7.5   A:30\xB0"},
        {1026, "Z di lavoro\n-18"},
        {1027, "Z di sicurezza\n50"},
        {1028, "Incastro\n0.1"},
        {1362, "Inclinazione Massima\n45"},
        {1363, "Utensile piatto\nD:20   Z:-4.5   F:800"},
        {1029, "Ripresa\nD:6   L:150"},
        {1000, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(std::string(DidascaliaRegimiParquet(v, c.id).GetString()), c.attesa);
    }
}

// The form of a shaped tool answered with these texts.
void RispondiFormaParquet(DialoghiRegistrati& dialoghi, const char* d, const char* f)
{
    // The handler runs later, when the form opens, and holds only the two pointers, so the texts
    // must still exist then. Z and S are not touched and keep their values.
    dialoghi.RegistraProssimo([d, f](CWnd& w) {
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[0].formula, d);
        ImpostaTestoControllo(w, kRigheDescrizioneFinestra[2].formula, f);
        CliccaControllo(w, IDOK);
    });
}

TEST(RegimiParquet, AvanzamentoInPrecisioneSingola)
{
    ValoriRegimiParquet v = ValoriProvaParquet();
    DialoghiRegistrati dialoghi;
    RispondiFormaParquet(dialoghi, "11", "1234.5678");
    ASSERT_TRUE(ModificaRegimiParquet(v, 1021));
    EXPECT_EQ(v.forme[0].D, 11);
    EXPECT_EQ(v.forme[0].F, 1234.5678f);
    // Guards against F becoming a double: 1234.5678 has no exact float value, so the two must
    // differ.
    EXPECT_NE(static_cast<double>(v.forme[0].F), 1234.5678);
    // The caption shows the float's value, not what was typed.
    const std::string f = "F:" + std::string(FormattaNumero(static_cast<double>(v.forme[0].F), true).GetString()) + " ";
    EXPECT_NE(std::string(DidascaliaRegimiParquet(v, 1021).GetString()).find(f), std::string::npos);
    // A cancelled form changes nothing.
    const ValoriRegimiParquet prima = v;
    dialoghi.RegistraProssimo([](CWnd& w) { CliccaControllo(w, IDCANCEL); });
    EXPECT_FALSE(ModificaRegimiParquet(v, 1363));
    EXPECT_EQ(v.piatto.D, prima.piatto.D);
}

TEST(RegimiParquet, IlDialogoModificaSoloLaSuaCopia)
{
    const ValoriRegimiParquet documento = ValoriProvaParquet();
    CDialogoRegimiParquet dialogo;
    dialogo.valori = documento;
    DialoghiRegistrati dialoghi;
    std::string didascalia, intestazione;
    // Answers are used in the order registered: this one serves the dialog, and the form answer
    // registered after it serves the form that the click on 1022 opens inside it.
    dialoghi.RegistraProssimo([&](CWnd& w) {
        intestazione = TestoControllo(w, 1339).GetString();
        CliccaControllo(w, 1022);
        // The click returns once the nested form has closed, so the caption read here is already
        // the new one.
        didascalia = TestoControllo(w, 1022).GetString();
        SalvaImmagineFinestra(w, ImmagineCam("regimi_parquet.png"));
        CliccaControllo(w, IDCANCEL);
    });
    RispondiFormaParquet(dialoghi, "14", "999");
    EXPECT_EQ(dialogo.DoModal(), IDCANCEL);
    EXPECT_EQ(intestazione, "(Spessore 20 )");
    EXPECT_EQ(didascalia, "Piatto\nD:14   Z:0   F:999   S:16000");
    // The dialog's copy changed; the opener takes it over only on OK.
    EXPECT_EQ(dialogo.valori.forme[1].D, 14);
    EXPECT_EQ(documento.forme[1].D, 12);
}

} // namespace
