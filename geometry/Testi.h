// Short texts of the program's files and settings: trimming, tokens, quoted fields, keyed names,
// hexadecimal and key=value lines.
#pragma once

#include <cstdio>

#include "platform/core/CString.h"

CString& TogliSpazi(CString& testo);
int ContaCaratteri(const char* testo, char c);
CString& SostituisciCarattere(CString& testo, char c, char d);
CString& MaiuscoleIniziali(CString& testo);
CString DopoUltimoACapo(const CString& testo);
CString PrimaDelACapo(const CString& testo);
// The name part of a material key ("Name<RGB(r,g,b)>", "Name<texture>"): the text before the first "<".
CString NomeDaChiave(const char* chiave);

// Takes the next field into token; answers where the next call starts, or nullptr after the last delimiter.
// With no delimiter left the token is unchanged and the input itself is answered.
const char* ProssimoToken(CString& token, const char* input, const char* delimitatori);
const char* ProssimoTokenDouble(double& valore, const char* input, const char* delimitatori);
const char* ProssimoTokenIntero(int& valore, const char* input, const char* delimitatori);
const char* ProssimoTokenBool(bool& valore, const char* input, const char* delimitatori);
CString EstraiTestoTraVirgolette(CString& riga);
CString RaddoppiaVirgolette(const CString& testo);

CString ComponiNomeChiaveIndice(int indice, const char* nome, const char* chiave);
CString ComponiNomeChiave(const char* terza, const char* nome, const char* chiave);
bool ScomponiNomeChiaveIndice(const char* testo, int& indice, CString& nome, CString& chiave);
bool ScomponiNomeChiaveTesto(const char* testo, CString& terza, CString& nome, CString& chiave);

int BinarioInEsadecimale(const unsigned char* byte, int conta, char* buffer, int lunghezza);
// −1 for an odd count, a short buffer or a character that is not a hexadecimal digit.
int EsadecimaleInBinario(const char* testo, int conta, unsigned char* buffer, int lunghezza);
int CifraEsadecimale(char c);
char CifraInEsadecimale(int valore);
int EsadecimaleInIntero(CString& testo);

// Plain text (CF_TEXT) on the clipboard; false when the clipboard cannot be had.
bool CopiaTestoNegliAppunti(const char* testo);
bool CopiaNegliAppunti(const CString& testo);
// The value as "%f".
bool CopiaNumeroNegliAppunti(double valore);

bool ScriviChiaveTesto(FILE* file, const char* chiave, const char* valore);
bool ScriviChiaveDouble(FILE* file, const char* chiave, double valore);
bool ScriviChiaveIntero(FILE* file, const char* chiave, int valore);
bool ScriviChiaveLong(FILE* file, const char* chiave, long valore);
// The line matches when the key stands as a whole word right before an "=".
bool LeggiChiaveTesto(const char* riga, const char* chiave, CString& valore);
bool LeggiChiaveDouble(const char* riga, const char* chiave, double& valore);
bool LeggiChiaveIntero(const char* riga, const char* chiave, int& valore);
bool LeggiChiaveLong(const char* riga, const char* chiave, long& valore);
