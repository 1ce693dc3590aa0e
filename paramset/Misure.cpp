#include "paramset/Misure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "paramset/Parametri.h"
#include "platform/core/Hooks.h"

namespace {

CString Quattro(CString simbolo)
{
    simbolo.Trim();
    if (simbolo.GetLength() > 4) return simbolo.Left(4);
    while (simbolo.GetLength() < 4) simbolo += ' ';
    return simbolo;
}

CString Oggi()
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    CString r;
    r.Format("%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
    return r;
}

const SistemaUnita kSistemi[3] = {
    {{"m", "m\xB2", "kg"}, {"1000", "1000000", "1000000"}, "\x80   = EURO", "\x80"},
    {{"ft", "ft\xB2", "lb"}, {"12", "144", "1728"}, "\xA3   = POUND", "\xA3"},
    {{"ft", "ft\xB2", "lb"}, {"12", "144", "1728"}, "$   = USD", "$"},
};

} // namespace

ValoreUnita LeggiValoreUnita(const CString& valore)
{
    ValoreUnita v;
    v.simbolo = valore.Left(4);
    v.simbolo.Trim();
    v.resto = valore.Mid(4);
    v.resto.Trim();
    return v;
}

CString ComponiValoreUnita(const CString& simbolo, const CString& fattore)
{
    CString f = fattore;
    f.Trim();
    return Quattro(simbolo) + f;
}

const SistemaUnita& SistemaPredefinito(int indice)
{
    return kSistemi[indice == 0 ? 0 : indice == 1 ? 1 : 2];
}

CString VoceValuta(const CString& simbolo, const CString& descrizione)
{
    CString d = descrizione;
    d.Trim();
    CString r = Quattro(simbolo) + "= " + d;
    return r.MakeUpper();
}

CString ValoreDaVoceValuta(const CString& voce) { return voce.Left(4) + voce.Mid(6); }

void CaricaValuta(const std::vector<const CString*>& valori, std::vector<CString>& voci, std::vector<CString>& valutePerLingua)
{
    valutePerLingua.assign(16, CString());
    for (size_t l = 0; l < valori.size() && l < 15; ++l) {
        if (!valori[l]) continue;
        CString voce = *valori[l];
        voce.Trim();
        voce.MakeUpper();
        valutePerLingua[l] = voce;
        bool presente = false;
        for (const CString& v : voci)
            if (ValoreDaVoceValuta(v) == voce) presente = true;
        if (!presente) voci.push_back(voce.Left(4) + "= " + voce.Mid(4));
    }
}

double LeggiFattoreZero(const CString& testo)
{
    CString t = testo;
    t.Remove(' ');
    char* fine = nullptr;
    const double d = LeggiDoubleC(t, &fine);
    if (fine == t.GetString() || !std::isfinite(d)) return 0;
    return d;
}

int SistemaDaTesto(const CString& testo)
{
    const double d = std::nearbyint(LeggiFattoreZero(testo));
    return d < 0 || d > 1000 ? 0 : static_cast<int>(d);
}

CString ControllaDati(const CString simboli[3], const CString fattori[3], const CString& valuta, const Traduttore& t)
{
    for (int i = 0; i < 3; ++i)
        if (LeggiFattoreZero(fattori[i]) == 0) return t("Inserire") + "  ==>  " + t("Fattore di Conversione") + "!!";
    for (int i = 0; i < 3; ++i) {
        CString s = simboli[i];
        if (s.Trim().IsEmpty()) return t("Inserire") + "  ==>  " + t("Simbolo") + "!!";
    }
    CString v = valuta;
    if (v.Trim().IsEmpty()) return t("Inserire") + "  ==>  " + t("Valuta") + "!!";
    return CString();
}

CString FormattaMaschera(double valore, const CString& specifica, const CString* riempimento)
{
    int parti[3] = {0, 0, 0};
    int indice = 0;
    for (int i = 0; i < specifica.GetLength() && indice < 3; ++i) {
        const char c = specifica[i];
        if (c == '.') ++indice;
        else if (c >= '0' && c <= '9' && parti[indice] < 1000) parti[indice] = parti[indice] * 10 + (c - '0');
    }
    const int w = std::min(parti[0], 255);
    const int d = std::min(parti[1], std::max(w - 1, 0));
    int z = std::max(parti[2], d);
    if (valore == 0) {
        if (!riempimento) return CString(' ', w);
        if (riempimento->GetLength() < w) return CString(' ', w - riempimento->GetLength()) + *riempimento;
        return riempimento->Left(w);
    }
    // The picture, as "12.3.4" gives ####,##0.000: what it holds decides the grouping and the
    // forced integer digits, so a picture too narrow for a comma groups nothing.
    std::string figura(static_cast<size_t>(w), '#');
    const int p = d > 0 ? w - d : w + 1;
    if (d > 0) figura[static_cast<size_t>(p - 1)] = '.';
    for (int i = p - 4; i >= 1; i -= 4) figura[static_cast<size_t>(i - 1)] = ',';
    for (int i = w; i >= 1 && z > 0; --i)
        if (figura[static_cast<size_t>(i - 1)] == '#') {
            figura[static_cast<size_t>(i - 1)] = '0';
            --z;
        }
    if (w > 0) figura[0] = '#';
    const size_t finePartiIntere = d > 0 ? static_cast<size_t>(p - 1) : figura.size();
    const int interiForzati = static_cast<int>(std::count(figura.begin(), figura.begin() + finePartiIntere, '0'));
    const bool raggruppa = figura.find(',') != std::string::npos;
    const CString decimale = [] {
        char s[4] = {};
        return GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, s, sizeof s) > 0 ? CString(s) : CString(".");
    }();
    const CString migliaia = [] {
        char s[4] = {};
        return GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, s, sizeof s) > 0 ? CString(s) : CString(",");
    }();
    const std::string testo = FormattaC("%.*f", d, std::fabs(valore));
    const size_t punto = testo.find('.');
    std::string intera = testo.substr(0, punto);
    const std::string frazione = punto == std::string::npos ? std::string() : testo.substr(punto + 1);
    if (intera == "0") intera.clear();
    while (static_cast<int>(intera.size()) < interiForzati) intera.insert(intera.begin(), '0');
    CString raggruppata;
    for (size_t i = 0; i < intera.size(); ++i) {
        if (raggruppa && i > 0 && (intera.size() - i) % 3 == 0) raggruppata += migliaia;
        raggruppata += intera[i];
    }
    CString r = (valore < 0 ? "-" : "") + raggruppata;
    if (d > 0) r += decimale + CString(frazione.c_str());
    r.TrimRight(' ');
    r = CString(' ', w) + r;
    return r.Right(w);
}

std::vector<CString> LeggiRigheUnita(CDatabaseTesti& db, int lingua)
{
    std::vector<CString> r;
    const CString colonna = db.ColonnaLingua(lingua);
    CIstruzione q(db.Handle(), "SELECT " + (colonna.IsEmpty() ? CString("NULL") : "\"" + colonna + "\"")
                                   + " FROM Testi WHERE Programma = ?1 ORDER BY Progressivo");
    q.Testo(1, "PARAM");
    while (q.Passo()) r.push_back(q.Nulla(0) ? CString() : q.Colonna(0));
    return r;
}

void ScriviRigheUnita(CDatabaseTesti& db, const std::vector<CString>& valori)
{
    std::vector<long long> righe;
    {
        CIstruzione q(db.Handle(), "SELECT rowid FROM Testi WHERE Programma = ?1 ORDER BY Progressivo");
        q.Testo(1, "PARAM");
        while (q.Passo()) righe.push_back(q.ColonnaIntera(0));
    }
    CString set;
    std::vector<CString> lingue;
    for (int l = 1; l <= 15; ++l) {
        const CString c = db.ColonnaLingua(l);
        if (!c.IsEmpty()) lingue.push_back(c);
    }
    for (size_t i = 0; i < lingue.size(); ++i) set += "\"" + lingue[i] + "\"=?1,";
    set += "DataModifica=?2,Commento=' ',ChiaviRicerca=' '";
    const CString oggi = Oggi();
    db.Esegui("BEGIN");
    try {
        CIstruzione aggiorna(db.Handle(), "UPDATE Testi SET " + set + " WHERE rowid=?3");
        for (size_t p = 0; p < righe.size() && p < valori.size(); ++p) {
            aggiorna.Reimposta();
            aggiorna.Testo(1, valori[p]).Testo(2, oggi).Intero(3, righe[p]).Esegui();
        }
        db.Esegui("COMMIT");
    } catch (...) {
        try { db.Esegui("ROLLBACK"); } catch (...) {}
        throw;
    }
}

void ScriviValuta(CDatabaseTesti& db, int lingua, const CString& simbolo, const CString& descrizione)
{
    const CString colonna = db.ColonnaLingua(lingua);
    if (colonna.IsEmpty()) return;
    CIstruzione q(db.Handle(), "UPDATE Testi SET \"" + colonna
                                   + "\"=?1,DataModifica=?2,Commento=' ',ChiaviRicerca=' ' WHERE rowid = (SELECT rowid FROM Testi "
                                     "WHERE Programma = ?3 AND Progressivo = ?4 ORDER BY rowid LIMIT 1)");
    q.Testo(1, Quattro(simbolo) + descrizione).Testo(2, Oggi()).Testo(3, "PARAM").Testo(4, "02_VAL").Esegui();
}

int SelezionaValutaPredefinita(int indice, std::vector<CString>& voci)
{
    const SistemaUnita& sistema = SistemaPredefinito(indice);
    for (size_t i = 0; i < voci.size(); ++i) {
        CString simbolo = voci[i].Left(4);
        if (simbolo.Trim() == sistema.simboloValuta) return static_cast<int>(i);
    }
    voci.insert(voci.begin(), CString(sistema.voceValuta));
    return 0;
}

std::array<CString, 4> EsempiPredefiniti(int indice, const Traduttore& t)
{
    if (indice == 0) {
        return {t("Digitazione misure") + "  --> " + t("millimetri"),
                "    3.200 mm  ==>     3.200/1.000     = 3,20 m  ",
                "6.500.000 mm\xB2 ==> 6.500.000/1.000.000 = 6,50 m\xB2 ",
                "2.000.000 mm\xB3 ==> 2.000.000/1.000.000 = 2,00 dm\xB3 * " + t("Peso Specifico") + " = " + t("kg")};
    }
    const SistemaUnita& sistema = SistemaPredefinito(indice);
    const CString pollici = t("pollici");
    return {t("Digitazione misure") + "  --> " + pollici,
            "   180 " + pollici + "   ==>      180/12      = 15  " + sistema.simboli[0],
            " 1,440 " + pollici + "\xB2  ==>    1,440/144     = 10  " + sistema.simboli[1],
            " 9,504 " + pollici + "\xB3  ==>    9,504/1,728   = 5.5 " + t("piedi") + "\xB3 * " + t("Peso Specifico") + " = "
                + t("peso")};
}

bool LeggiNumeroRegionale(const CString& testo, double& valore)
{
    CString t = testo;
    t.Trim();
    const CString decimale = Rifilato(InfoLocale(LOCALE_SDECIMAL));
    const char separatore = decimale.GetLength() == 1 ? decimale[0] : '.';
    std::string numero;
    int cifre = 0;
    bool virgola = false;
    for (int i = 0; i < t.GetLength(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            numero += c;
            ++cifre;
        } else if (c == separatore && !virgola) {
            numero += '.';
            virgola = true;
        } else if ((c == '-' || c == '+') && i == 0) {
            numero += c;
        } else {
            return false;
        }
    }
    if (cifre == 0) return false;
    const double d = LeggiDoubleC(numero.c_str());
    if (!std::isfinite(d)) return false;
    valore = d;
    return true;
}

bool Ricalcola(int sistema, const CString simboli[3], const CString fattori[3], const Traduttore& t,
               std::array<CString, 4>& righe)
{
    CString s[3], f[3];
    double v[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = Rifilato(simboli[i]);
        f[i] = Rifilato(fattori[i]);
        // A factor the regional reading does not take, or one of 0, would show a wrong quotient.
        if (!LeggiNumeroRegionale(f[i], v[i]) || v[i] == 0) return false;
    }
    auto q = [](double x) { return Rifilato(FormattaMaschera(x, "12.3.4")); };
    const CString volume = " (" + t("volume") + ") * " + t("Peso Specifico") + "= ";
    if (sistema == 0) {
        righe[1] = "    3.200 mm  ==>     3.200/" + f[0] + "    = " + q(3200 / v[0]) + " " + s[0];
        righe[2] = "6.500.000 mm\xB2 ==> 6.500.000/" + f[1] + " = " + q(6500000 / v[1]) + " " + s[1];
        righe[3] = "2.000.000 mm\xB3 ==> 2.000.000/" + f[2] + " = " + q(2000000 / v[2]) + volume + s[2];
    } else {
        const CString pollici = t("pollici");
        righe[1] = "   180 " + pollici + "   ==>       180/" + f[0] + "     = " + q(180 / v[0]) + " " + s[0];
        righe[2] = " 1,440 " + pollici + "\xB2  ==>     1,440/" + f[1] + "    = " + q(1440 / v[1]) + " " + s[1];
        righe[3] = " 9,504 " + pollici + "\xB3  ==>     9,504/" + f[2] + "   = " + q(9504 / v[2]) + volume + s[2];
    }
    return true;
}
