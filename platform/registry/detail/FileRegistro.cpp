#include "platform/registry/detail/FileRegistro.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/detail/QtTesto.h"

namespace registro {

namespace {

constexpr const char* Intestazione = "VANTREL REGISTRY 1";
constexpr DWORD TipoSz = 1, TipoExpand = 2, TipoBinario = 3, TipoDword = 4, TipoMulti = 7;

const char* Cifre = "0123456789abcdef";

// A byte Windows-1252 maps to a character and back unchanged can be written as that character.
bool CarattereSicuro(unsigned char b)
{
    if (b < 0x20 || b == 0x7F) return false;
    const char16_t u = UnicodeDaCP1252(b);
    // The five bytes without a character would come out as invisible control characters.
    return (u < 0x80 || u > 0x9F) && CP1252DaUnicode(u) == b;
}

void AggiungiUtf8(QByteArray& uscita, unsigned char b)
{
    if (b < 0x80) {
        uscita += static_cast<char>(b);
        return;
    }
    uscita += QString(QChar(UnicodeDaCP1252(b))).toUtf8();
}

void ScriviTesto(QByteArray& uscita, const BYTE* dati, size_t n)
{
    uscita += '"';
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = dati[i];
        switch (b) {
        case '"': uscita += "\\\""; continue;
        case '\\': uscita += "\\\\"; continue;
        case 0: uscita += "\\0"; continue;
        case '\n': uscita += "\\n"; continue;
        case '\r': uscita += "\\r"; continue;
        case '\t': uscita += "\\t"; continue;
        default: break;
        }
        if (CarattereSicuro(b)) {
            AggiungiUtf8(uscita, b);
        } else {
            uscita += "\\x";
            uscita += Cifre[b >> 4];
            uscita += Cifre[b & 15];
        }
    }
    uscita += '"';
}

void ScriviNomeChiave(QByteArray& uscita, const CString& nome)
{
    for (int i = 0; i < nome.GetLength(); ++i) {
        const auto b = static_cast<unsigned char>(nome.GetAt(i));
        if (b == '%' || !CarattereSicuro(b)) {
            uscita += '%';
            uscita += Cifre[b >> 4];
            uscita += Cifre[b & 15];
        } else {
            AggiungiUtf8(uscita, b);
        }
    }
}

void ScriviEsadecimale(QByteArray& uscita, const std::vector<BYTE>& dati)
{
    for (size_t i = 0; i < dati.size(); ++i) {
        if (i) uscita += ',';
        uscita += Cifre[dati[i] >> 4];
        uscita += Cifre[dati[i] & 15];
    }
}

void ScriviValore(QByteArray& uscita, const Valore& v)
{
    if (v.nome.IsEmpty()) {
        uscita += '@';
    } else {
        ScriviTesto(uscita, reinterpret_cast<const BYTE*>(v.nome.GetString()), static_cast<size_t>(v.nome.GetLength()));
    }
    uscita += '=';
    const size_t n = v.dati.size();
    const bool conNul = n > 0 && v.dati[n - 1] == 0;
    switch (v.tipo) {
    case TipoSz:
    case TipoExpand:
    case TipoMulti: {
        if (v.tipo == TipoExpand) uscita += conNul ? "expand:" : "expand-nonul:";
        else if (v.tipo == TipoMulti) uscita += conNul ? "multi:" : "multi-nonul:";
        else if (!conNul) uscita += "sz-nonul:";
        ScriviTesto(uscita, v.dati.data(), conNul ? n - 1 : n);
        break;
    }
    case TipoDword:
        if (n == 4) {
            const DWORD d = static_cast<DWORD>(v.dati[0]) | (static_cast<DWORD>(v.dati[1]) << 8) |
                            (static_cast<DWORD>(v.dati[2]) << 16) | (static_cast<DWORD>(v.dati[3]) << 24);
            uscita += FormattaC("dword:%08x", d).c_str();
            break;
        }
        [[fallthrough]];
    default:
        if (v.tipo == TipoBinario) uscita += "hex:";
        else uscita += FormattaC("hex(%x):", v.tipo).c_str();
        ScriviEsadecimale(uscita, v.dati);
        break;
    }
    uscita += '\n';
}

} // namespace

QByteArray ScriviTestoAlveare(const Chiave& radice, const char* nomeAlveare)
{
    QByteArray uscita;
    uscita += Intestazione;
    uscita += '\n';
    struct Passo
    {
        const Chiave* chiave;
        QByteArray percorso;
    };
    std::vector<Passo> daFare{{&radice, QByteArray(nomeAlveare)}};
    while (!daFare.empty()) {
        Passo p = std::move(daFare.back());
        daFare.pop_back();
        bool figliDaScrivere = false;
        for (const auto& f : p.chiave->figli) figliDaScrivere |= !f->temporanea;
        // A key shows as a section when it holds values or nothing below it would recreate it.
        if (!p.chiave->valori.empty() || (p.chiave != &radice && !figliDaScrivere)) {
            uscita += "\n[";
            uscita += p.percorso;
            uscita += "]\n";
            for (const Valore& v : p.chiave->valori) ScriviValore(uscita, v);
        }
        for (auto it = p.chiave->figli.rbegin(); it != p.chiave->figli.rend(); ++it) {
            if ((*it)->temporanea) continue;
            QByteArray percorso = p.percorso;
            percorso += '\\';
            ScriviNomeChiave(percorso, (*it)->nome);
            daFare.push_back({it->get(), std::move(percorso)});
        }
    }
    return uscita;
}

namespace {

int ValoreCifra(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class LettoreRiga
{
public:
    explicit LettoreRiga(const QString& riga) : m_riga(riga) {}

    bool Fine() const { return m_i >= m_riga.size(); }
    char16_t Corrente() const { return Fine() ? u'\0' : m_riga.at(m_i).unicode(); }
    bool Prendi(char16_t c)
    {
        if (Corrente() != c || Fine()) return false;
        ++m_i;
        return true;
    }
    bool PrendiParola(const char* parola)
    {
        qsizetype j = m_i;
        for (const char* p = parola; *p; ++p, ++j)
            if (j >= m_riga.size() || m_riga.at(j).unicode() != static_cast<char16_t>(*p)) return false;
        m_i = j;
        return true;
    }

    // One character of the file as a Windows-1252 byte; characters it cannot hold become '?'.
    bool PrendiCarattere(std::string& uscita)
    {
        const char16_t u = m_riga.at(m_i++).unicode();
        if (u == 0) return false;
        if (QChar::isHighSurrogate(u) && !Fine() && QChar::isLowSurrogate(Corrente())) {
            ++m_i;
            uscita += '?';
            return true;
        }
        const unsigned char b = CP1252DaUnicode(u);
        uscita += b ? static_cast<char>(b) : '?';
        return true;
    }

    bool LeggiTesto(std::string& uscita, CString& motivo)
    {
        if (!Prendi('"')) {
            motivo = "virgolette attese";
            return false;
        }
        while (!Fine()) {
            const char16_t c = Corrente();
            if (c == '"') {
                ++m_i;
                return true;
            }
            if (c != '\\') {
                if (!PrendiCarattere(uscita)) {
                    motivo = "carattere nullo";
                    return false;
                }
                continue;
            }
            ++m_i;
            const char16_t e = Corrente();
            ++m_i;
            switch (e) {
            case '"': uscita += '"'; break;
            case '\\': uscita += '\\'; break;
            case '0': uscita += '\0'; break;
            case 'n': uscita += '\n'; break;
            case 'r': uscita += '\r'; break;
            case 't': uscita += '\t'; break;
            case 'x': {
                const int alta = ValoreCifra(Corrente());
                ++m_i;
                const int bassa = ValoreCifra(Corrente());
                ++m_i;
                if (alta < 0 || bassa < 0 || m_i > m_riga.size()) {
                    motivo = "sequenza \\x non valida";
                    return false;
                }
                uscita += static_cast<char>(alta * 16 + bassa);
                break;
            }
            default:
                motivo = "sequenza di escape non valida";
                return false;
            }
        }
        motivo = "testo non chiuso";
        return false;
    }

    bool LeggiEsadecimale(std::vector<BYTE>& uscita, CString& motivo)
    {
        if (Fine()) return true;
        for (;;) {
            const int alta = ValoreCifra(Corrente());
            if (alta < 0) break;
            ++m_i;
            const int bassa = ValoreCifra(Corrente());
            if (bassa < 0) break;
            ++m_i;
            uscita.push_back(static_cast<BYTE>(alta * 16 + bassa));
            if (Fine()) return true;
            if (!Prendi(',')) break;
        }
        motivo = "dati esadecimali non validi";
        return false;
    }

    bool LeggiNumeroEsadecimale(DWORD& numero, int cifreMassime)
    {
        int cifre = 0;
        numero = 0;
        for (int v; (v = ValoreCifra(Corrente())) >= 0; ++m_i) {
            if (++cifre > cifreMassime) return false;
            numero = numero * 16 + static_cast<DWORD>(v);
        }
        return cifre > 0;
    }

private:
    const QString& m_riga;
    qsizetype m_i = 0;
};

bool LeggiValore(const QString& riga, Chiave& chiave, CString& motivo)
{
    LettoreRiga l(riga);
    std::string nome;
    if (!l.Prendi('@') && !l.LeggiTesto(nome, motivo)) return false;
    if (nome.size() > static_cast<size_t>(LunghezzaMassimaValore) || nome.find('\0') != std::string::npos) {
        motivo = "nome di valore non valido";
        return false;
    }
    if (!l.Prendi('=')) {
        motivo = "'=' atteso";
        return false;
    }
    DWORD tipo = TipoSz;
    std::vector<BYTE> dati;
    bool testo = false, conNul = true;
    if (l.Corrente() == '"') {
        testo = true;
    } else if (l.PrendiParola("sz-nonul:")) {
        testo = true, conNul = false;
    } else if (l.PrendiParola("expand-nonul:")) {
        testo = true, conNul = false, tipo = TipoExpand;
    } else if (l.PrendiParola("expand:")) {
        testo = true, tipo = TipoExpand;
    } else if (l.PrendiParola("multi-nonul:")) {
        testo = true, conNul = false, tipo = TipoMulti;
    } else if (l.PrendiParola("multi:")) {
        testo = true, tipo = TipoMulti;
    } else if (l.PrendiParola("dword:")) {
        DWORD d = 0;
        if (!l.LeggiNumeroEsadecimale(d, 8)) {
            motivo = "numero dword non valido";
            return false;
        }
        tipo = TipoDword;
        dati = {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
    } else if (l.PrendiParola("hex:")) {
        tipo = TipoBinario;
        if (!l.LeggiEsadecimale(dati, motivo)) return false;
    } else if (l.PrendiParola("hex(")) {
        if (!l.LeggiNumeroEsadecimale(tipo, 8) || !l.Prendi(')') || !l.Prendi(':')) {
            motivo = "tipo hex(n) non valido";
            return false;
        }
        if (!l.LeggiEsadecimale(dati, motivo)) return false;
    } else {
        motivo = "tipo di valore sconosciuto";
        return false;
    }
    if (testo) {
        std::string s;
        if (!l.LeggiTesto(s, motivo)) return false;
        if (conNul) s += '\0';
        dati.assign(s.begin(), s.end());
    }
    if (!l.Fine()) {
        motivo = "testo in eccesso dopo il valore";
        return false;
    }
    const CString nomeValore(nome.c_str(), static_cast<int>(nome.size()));
    chiave.ImpostaValore(nomeValore, PiegaNome(nomeValore), tipo, dati.data(), dati.size());
    return true;
}

Chiave* LeggiSezione(const QString& percorso, const char* nomeAlveare, Chiave& radice, CString& motivo)
{
    const QString alveare = QString::fromLatin1(nomeAlveare);
    if (!percorso.startsWith(alveare, Qt::CaseInsensitive) ||
        (percorso.size() > alveare.size() && percorso.at(alveare.size()) != '\\')) {
        motivo = "sezione di un altro ramo del registro";
        return nullptr;
    }
    Chiave* chiave = &radice;
    qsizetype i = alveare.size();
    while (i < percorso.size()) {
        ++i; // the backslash
        std::string nome;
        while (i < percorso.size() && percorso.at(i) != '\\') {
            const char16_t u = percorso.at(i).unicode();
            if (u == '%') {
                const int alta = i + 2 < percorso.size() ? ValoreCifra(percorso.at(i + 1).unicode()) : -1;
                const int bassa = alta >= 0 ? ValoreCifra(percorso.at(i + 2).unicode()) : -1;
                const int b = alta * 16 + bassa;
                if (alta < 0 || bassa < 0 || b == 0 || b == '\\') {
                    motivo = "nome di chiave non valido";
                    return nullptr;
                }
                nome += static_cast<char>(b);
                i += 3;
                continue;
            }
            if (u == 0) {
                motivo = "carattere nullo";
                return nullptr;
            }
            const unsigned char b = CP1252DaUnicode(u);
            nome += b ? static_cast<char>(b) : '?';
            ++i;
        }
        if (nome.empty()) continue;
        if (nome.size() > static_cast<size_t>(LunghezzaMassimaChiave) || chiave->livello >= ProfonditaMassima) {
            motivo = "nome di chiave troppo lungo o troppo profondo";
            return nullptr;
        }
        const CString nomeChiave(nome.c_str(), static_cast<int>(nome.size()));
        std::u16string piegato = PiegaNome(nomeChiave);
        const auto* esistente = chiave->TrovaFiglio(piegato);
        chiave = esistente ? esistente->get() : chiave->AggiungiFiglio(nomeChiave, std::move(piegato)).get();
    }
    return chiave;
}

} // namespace

EsitoLettura LeggiTestoAlveare(const QByteArray& testo, const char* nomeAlveare, Chiave& radice)
{
    EsitoLettura esito;
    auto Errore = [&esito](int riga, const char* motivo) {
        esito.riuscita = false;
        esito.riga = riga;
        esito.motivo = motivo;
        return esito;
    };
    QStringDecoder decodifica(QStringDecoder::Utf8);
    QString tutto = decodifica.decode(testo);
    if (decodifica.hasError()) return Errore(0, "testo non UTF-8");
    if (tutto.startsWith(QChar(0xFEFF))) tutto.remove(0, 1);
    if (tutto.trimmed().isEmpty()) return esito;

    const QStringList righe = tutto.split('\n');
    bool intestazioneLetta = false;
    Chiave* corrente = nullptr;
    for (qsizetype n = 0; n < righe.size(); ++n) {
        const int numero = static_cast<int>(n + 1);
        QString riga = righe[n].trimmed();
        // A hex list may go on over the next lines after a trailing backslash, as exported by hand.
        while (riga.endsWith('\\') && riga.contains("=hex") && n + 1 < righe.size()) {
            riga.chop(1);
            riga += righe[++n].trimmed();
        }
        if (riga.isEmpty() || riga.startsWith(';')) continue;
        if (!intestazioneLetta) {
            if (riga != QLatin1String(Intestazione)) return Errore(numero, "intestazione mancante");
            intestazioneLetta = true;
            continue;
        }
        if (riga.startsWith('[')) {
            if (!riga.endsWith(']')) return Errore(numero, "sezione non chiusa");
            CString motivo;
            corrente = LeggiSezione(riga.mid(1, riga.size() - 2), nomeAlveare, radice, motivo);
            if (!corrente) return Errore(numero, motivo);
            continue;
        }
        if (!corrente) return Errore(numero, "valore fuori da una sezione");
        CString motivo;
        if (!LeggiValore(riga, *corrente, motivo)) return Errore(numero, motivo);
    }
    if (!intestazioneLetta) return Errore(1, "intestazione mancante");
    return esito;
}

} // namespace registro
