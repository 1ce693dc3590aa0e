// The option keys that the options pages write and the document and the command engine read,
// with the value that counts when a key is absent: one table for writer and readers.
#pragma once

struct ChiaveIntera
{
    const char* sezione; // "" for keys directly under the application's key
    const char* chiave;
    int assente;
};

struct ChiaveTesto
{
    const char* sezione;
    const char* chiave;
    const char* assente;
};

namespace ChiaviOpzioni {

// Section "Griglia".
inline constexpr ChiaveIntera GrigliaVisualizza{"Griglia", "Visualizza", 0};
inline constexpr ChiaveIntera GrigliaAggancia{"Griglia", "Aggancia", 0};
inline constexpr ChiaveIntera GrigliaStampa{"Griglia", "Stampa", 0};
inline constexpr ChiaveIntera GrigliaAbilita{"Griglia", "Abilita", 1};
inline constexpr ChiaveIntera GrigliaTipo1{"Griglia", "Tipo1", 0};
inline constexpr ChiaveIntera GrigliaTipo2{"Griglia", "Tipo2", 0};
inline constexpr ChiaveIntera GrigliaTesto1{"Griglia", "Testo1", 0};
inline constexpr ChiaveIntera GrigliaTesto2{"Griglia", "Testo2", 0};
inline constexpr ChiaveIntera GrigliaStile1{"Griglia", "Stile1", 0};
inline constexpr ChiaveIntera GrigliaStile2{"Griglia", "Stile2", 0};
inline constexpr ChiaveIntera GrigliaSpessore1{"Griglia", "Spessore1", 1};
inline constexpr ChiaveIntera GrigliaSpessore2{"Griglia", "Spessore2", 1};
inline constexpr ChiaveIntera GrigliaColore1{"Griglia", "Colore1", 0x727272};
inline constexpr ChiaveIntera GrigliaColore2{"Griglia", "Colore2", 0x909090};
inline constexpr ChiaveTesto GrigliaOrigineX{"Griglia", "OrigineX", "0"};
inline constexpr ChiaveTesto GrigliaOrigineY{"Griglia", "OrigineY", "0"};
inline constexpr ChiaveTesto GrigliaPasso1{"Griglia", "Passo1", "10"};
inline constexpr ChiaveTesto GrigliaPasso2{"Griglia", "Passo2", "100"};

// Section "Sfondo": the drawing background and the main drawing colour.
inline constexpr ChiaveIntera SfondoSfumato{"Sfondo", "Sfumato", 1};
inline constexpr ChiaveIntera Sfondo0{"Sfondo", "Sfondo0", 0x000000};
inline constexpr ChiaveIntera Sfondo1{"Sfondo", "Sfondo1", 0x000000};
inline constexpr ChiaveIntera Sfondo2{"Sfondo", "Sfondo2", 0x800000};
inline constexpr ChiaveIntera SfondoPrincipale{"Sfondo", "Principale", 0xFFFFFF};

// The cutting programs (Tecnologia page), root keys unless named.
inline constexpr ChiaveIntera SceltaPercorsoT2{"", "SceltaPercorsoT2", 0};
inline constexpr ChiaveIntera SceltaPercorsoQDX2{"", "SceltaPercorsoQDX2", 0};
inline constexpr ChiaveTesto PercorsoT2Scelto{"Percorsi", "PercorsoT2Scelto", ""};
inline constexpr ChiaveTesto PercorsoQDX2Scelto{"Percorsi", "PercorsoQDX2Scelto", ""};
inline constexpr ChiaveIntera ScritturaCilindro{"", "ScritturaCilindro", 0};
inline constexpr ChiaveIntera SottoprogrammiCampiture{"", "SottoprogrammiCampiture", 0};
inline constexpr ChiaveIntera SottoprogrammiBlocchi{"", "SottoprogrammiBlocchi", 0};

// Section "Attacchi": indexes into the sixteen standard colours.
inline constexpr ChiaveIntera ColoreEntrata{"Attacchi", "iColoreEntrata", 10};
inline constexpr ChiaveIntera ColoreUscita{"Attacchi", "iColoreUscita", 4};
inline constexpr ChiaveIntera ColoreRapidi{"Attacchi", "iColoreRapidi", 1};
inline constexpr ChiaveIntera ColoreMarcatura{"Attacchi", "iColoreMarcatura", 15};
inline constexpr ChiaveTesto LivelloAttacchi{"Attacchi", "LivelloAttacchi", "1"};

// Section "Tolleranze" as the profile checks use them.
inline constexpr ChiaveTesto AlfaMax{"Tolleranze", "AlfaMax", "180"};
inline constexpr ChiaveTesto AlfaMin{"Tolleranze", "AlfaMin", "0.001"};
inline constexpr ChiaveTesto DistMax{"Tolleranze", "DistMax", "10000"};
inline constexpr ChiaveTesto DistMin{"Tolleranze", "DistMin", "0.001"};
inline constexpr ChiaveTesto LenMax{"Tolleranze", "LenMax", "0.1"};
inline constexpr ChiaveTesto LenMin{"Tolleranze", "LenMin", "0"};
inline constexpr ChiaveIntera NumDivisioni{"", "NumDivisioni", 5};
inline constexpr ChiaveIntera ArchiEllisse{"", "ArchiEllisse", 4};
inline constexpr ChiaveIntera MaxEntiTracciati{"", "MaxEntiTracciati", 500};
inline constexpr ChiaveIntera AbilitaPuntiImp{"", "AbilitaPuntiImp", 0};

// Section "Suole\Macchina%i": one sole machine's keys in the order they are written. Two have a
// value by machine when absent (nullptr here): "Codice" CN1/CN2, "abilitata" 1 for machine 0 and
// 0 for machine 1.
struct ChiaveMacchinaSuole
{
    const char* chiave;
    const char* assente;
};
inline constexpr int NUMERO_CHIAVI_MACCHINA_SUOLE = 24;
inline constexpr ChiaveMacchinaSuole ChiaviMacchinaSuole[NUMERO_CHIAVI_MACCHINA_SUOLE] = {
    {"Codice", nullptr},  {"FileISO", "prog0.mpf"}, {"Diametro", "90"},  {"DiametroSfera", "60"},
    {"RaggioSfera", "60"}, {"FM", "3"},             {"L1", "134.55030434748"}, {"L2", "13"},
    {"L3", "165"},        {"L4", "387"},            {"L5", "261"},       {"L6", "10.5"},
    {"L7", "127"},        {"L8", "10"},             {"minX", "0"},       {"maxX", "800"},
    {"minY", "0"},        {"maxY", "200"},          {"minZ", "-200"},    {"maxZ", "200"},
    {"minV", "100"},      {"maxV", "7000"},         {"dmb", "0.1"},      {"abilitata", nullptr},
};

} // namespace ChiaviOpzioni
