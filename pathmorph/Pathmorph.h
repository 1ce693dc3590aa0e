// The DXF converter behind the open, import and export of drawings: DXF in, the native file out,
// and back. DWG is not readable here and is answered as an unreadable input.
#pragma once

// The progress callback of the open: < 0 starts a phase of −value steps, > 0 is one step done,
// 0 only asks whether to go on; zero back stops the conversion.
using FunzioneProgressoPathmorph = int (*)(int valore, void* contesto);

// Result codes the caller relies on.
constexpr int PATHMORPH_OK = 0;
constexpr int PATHMORPH_INGRESSO_ILLEGGIBILE = 1;
constexpr int PATHMORPH_USCITA_NON_SCRITTA = 2;
constexpr int PATHMORPH_INTERROTTO = 3;
constexpr int PATHMORPH_FORMATO_SBAGLIATO = 4;
constexpr int PATHMORPH_INGRESSO_MANCANTE = 7;
constexpr int PATHMORPH_FILE_CORROTTO = 8;
constexpr int PATHMORPH_FILE_RECUPERATO = 10;
constexpr int PATHMORPH_VERSIONE_NON_GESTITA = 12;
constexpr int PATHMORPH_NESSUN_ENTE = 13;
constexpr int PATHMORPH_ENTI_3D_SCARTATI = 14;
// Texts are measured with the fonts of a graphical application, and none runs in this process:
// nothing is converted.
constexpr int PATHMORPH_SERVE_GRAFICA = 15;

// Option bits of the import.
constexpr int PATHMORPH_ESPLODI_BLOCCHI = 0x0002;
constexpr int PATHMORPH_NO_DEFINIZIONI_BLOCCHI = 0x0008;
constexpr int PATHMORPH_SOLO_MODELLO = 0x0010;
constexpr int PATHMORPH_SOLO_CARTA = 0x0020;
constexpr int PATHMORPH_NO_TESTI = 0x0040;
constexpr int PATHMORPH_NO_QUOTE = 0x0080;
constexpr int PATHMORPH_NO_CAMPITURE = 0x0100;
constexpr int PATHMORPH_NO_BLOCCHI = 0x0200;
constexpr int PATHMORPH_NO_SPLINE = 0x0800;

// Paths longer than this are refused, as the converter keeps them in fixed buffers.
constexpr int PATHMORPH_LUNGHEZZA_PERCORSO = 260;

// Whether a graphical application runs, asked of this function instead of the process (tests);
// null asks the process again.
void ImpostaVerificaGraficaPathmorph(bool (*verifica)());

// DXF (source) into a native drawing file (target).
int ImportaDXF(const char* sorgente, const char* destinazione, int opzioni, FunzioneProgressoPathmorph progresso,
               void* contesto);

// A native drawing file (source) into a DXF file (target) of the version the code names:
// 5 R12, 7 R14, 8 2000, 9 2004, 10 2007, 11 2010 (the later ones are written as 2000).
int EsportaDXF(const char* sorgente, const char* destinazione, int versione);
