#include "platform/resources/detail/Lessico.h"

namespace risorse {

namespace {

constexpr int MAX_PROFONDITA = 200;

class Valutatore
{
public:
    Valutatore(const std::vector<Token>& t, size_t& pos, const RisolutoreNomi& r, bool confronti)
        : m_t(t), m_pos(pos), m_risolutore(r), m_confronti(confronti)
    {
    }

    ValoreStile Condizionale()
    {
        Entra();
        ValoreStile c = LogicoOr();
        if (m_confronti && Attuale().E("?")) {
            ++m_pos;
            const ValoreStile a = Condizionale();
            if (!Attuale().E(":")) Errore("expected ':'");
            ++m_pos;
            const ValoreStile b = Condizionale();
            c = c.Valore() ? a : b;
        }
        --m_profondita;
        return c;
    }

private:
    const Token& Attuale() const
    {
        static const Token fine;
        return m_pos < m_t.size() ? m_t[m_pos] : fine;
    }
    [[noreturn]] void Errore(const std::string& messaggio) const
    {
        const Token& t = m_pos < m_t.size() ? m_t[m_pos] : (m_t.empty() ? Attuale() : m_t.back());
        throw ErroreSintassi(t.file, t.riga, messaggio);
    }
    void Entra()
    {
        if (++m_profondita > MAX_PROFONDITA) Errore("expression nested too deeply");
    }
    static ValoreStile Semplice(std::uint32_t v) { return ValoreStile{v, 0}; }

    ValoreStile LogicoOr()
    {
        ValoreStile a = LogicoAnd();
        while (m_confronti && Attuale().E("||")) {
            ++m_pos;
            const ValoreStile b = LogicoAnd();
            a = Semplice((a.Valore() || b.Valore()) ? 1 : 0);
        }
        return a;
    }
    ValoreStile LogicoAnd()
    {
        ValoreStile a = Or();
        while (m_confronti && Attuale().E("&&")) {
            ++m_pos;
            const ValoreStile b = Or();
            a = Semplice((a.Valore() && b.Valore()) ? 1 : 0);
        }
        return a;
    }
    // "|" keeps the NOT of style expressions: later terms win over earlier ones.
    ValoreStile Or()
    {
        ValoreStile a = Xor();
        while (Attuale().E("|")) {
            ++m_pos;
            const ValoreStile b = Xor();
            a = ValoreStile{(a.imposta & ~b.togli) | b.imposta, (a.togli & ~b.imposta) | b.togli};
        }
        return a;
    }
    ValoreStile Xor()
    {
        ValoreStile a = And();
        while (Attuale().E("^")) {
            ++m_pos;
            a = Semplice(a.Valore() ^ And().Valore());
        }
        return a;
    }
    ValoreStile And()
    {
        ValoreStile a = Uguaglianza();
        while (Attuale().E("&")) {
            ++m_pos;
            a = Semplice(a.Valore() & Uguaglianza().Valore());
        }
        return a;
    }
    ValoreStile Uguaglianza()
    {
        ValoreStile a = Relazione();
        while (m_confronti && (Attuale().E("==") || Attuale().E("!="))) {
            const bool uguale = Attuale().E("==");
            ++m_pos;
            const bool esito = a.Valore() == Relazione().Valore();
            a = Semplice(esito == uguale ? 1 : 0);
        }
        return a;
    }
    ValoreStile Relazione()
    {
        ValoreStile a = Scorrimento();
        while (m_confronti && (Attuale().E("<") || Attuale().E(">") || Attuale().E("<=") || Attuale().E(">="))) {
            const std::string op = Attuale().testo;
            ++m_pos;
            const auto x = static_cast<std::int32_t>(a.Valore());
            const auto y = static_cast<std::int32_t>(Scorrimento().Valore());
            const bool esito = op == "<" ? x < y : op == ">" ? x > y : op == "<=" ? x <= y : x >= y;
            a = Semplice(esito ? 1 : 0);
        }
        return a;
    }
    ValoreStile Scorrimento()
    {
        ValoreStile a = Somma();
        while (Attuale().E("<<") || Attuale().E(">>")) {
            const bool sinistra = Attuale().E("<<");
            ++m_pos;
            const std::uint32_t n = Somma().Valore();
            const std::uint32_t x = a.Valore();
            a = Semplice(n >= 32 ? 0 : (sinistra ? x << n : x >> n));
        }
        return a;
    }
    ValoreStile Somma()
    {
        ValoreStile a = Prodotto();
        while (Attuale().E("+") || Attuale().E("-")) {
            const bool piu = Attuale().E("+");
            ++m_pos;
            const std::uint32_t b = Prodotto().Valore();
            a = Semplice(piu ? a.Valore() + b : a.Valore() - b);
        }
        return a;
    }
    ValoreStile Prodotto()
    {
        ValoreStile a = Unario();
        while (Attuale().E("*") || Attuale().E("/") || Attuale().E("%")) {
            const char op = Attuale().testo[0];
            ++m_pos;
            const std::uint32_t b = Unario().Valore();
            if (op == '*') {
                a = Semplice(a.Valore() * b);
                continue;
            }
            if (b == 0) Errore("division by zero");
            const auto x = static_cast<std::int64_t>(static_cast<std::int32_t>(a.Valore()));
            const auto y = static_cast<std::int64_t>(static_cast<std::int32_t>(b));
            a = Semplice(static_cast<std::uint32_t>(op == '/' ? x / y : x % y));
        }
        return a;
    }
    ValoreStile Unario()
    {
        const Token& t = Attuale();
        if (t.E("-") || t.E("+") || t.E("~") || t.E("!") || t.Parola("NOT")) {
            Entra();
            ++m_pos;
            const ValoreStile v = Unario();
            --m_profondita;
            if (t.E("-")) return Semplice(0u - v.Valore());
            if (t.E("+")) return v;
            if (t.E("~")) return Semplice(~v.Valore());
            if (t.E("!")) return Semplice(v.Valore() ? 0 : 1);
            return ValoreStile{0, v.Valore()};
        }
        return Primario();
    }
    ValoreStile Primario()
    {
        const Token& t = Attuale();
        if (t.tipo == Token::Tipo::Numero) {
            ++m_pos;
            return Semplice(t.valore);
        }
        if (t.E("(")) {
            ++m_pos;
            const ValoreStile v = Condizionale();
            if (!Attuale().E(")")) Errore("expected ')', found " + Attuale().Descrizione());
            ++m_pos;
            return v;
        }
        if (t.tipo == Token::Tipo::Identificatore) {
            std::uint32_t v = 0;
            if (!m_risolutore(t, v)) Errore("undefined identifier " + t.Descrizione());
            ++m_pos;
            return Semplice(v);
        }
        Errore("expected a number, found " + t.Descrizione());
    }

    const std::vector<Token>& m_t;
    size_t& m_pos;
    const RisolutoreNomi& m_risolutore;
    bool m_confronti;
    int m_profondita = 0;
};

} // namespace

ValoreStile ValutaEspressione(const std::vector<Token>& token, size_t& pos, const RisolutoreNomi& risolutore,
                              bool conConfronti)
{
    return Valutatore(token, pos, risolutore, conConfronti).Condizionale();
}

} // namespace risorse
