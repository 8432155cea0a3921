#pragma once

// A strict pull reader over the UTF-8 bytes of a JSON reply, for the few
// large replies whose decoding through QJsonDocument costs more than the
// screen can wait: it reads values straight into records without building a
// tree.
//
// It accepts only a plain subset of JSON, one whose values it reads exactly
// as QJsonDocument would. Anything else (a syntax error, a lone surrogate, a
// number form QJsonDocument reads its own way, a byte-order mark, nesting
// deeper than `profunditatMaxima`, …) throws `LectorJsonRapid::Abandona`:
// the caller then decodes the same bytes through the strict decoder, which
// gives the result or the error text it always gave. Never reads past the
// end of the bytes.
//
// Use:
//   LectorJsonRapid r(bytes);
//   r.obreObjecte();
//   if (!r.tancaObjecte())
//       do {
//           const QByteArrayView k = r.clau();
//           ... r.text(), r.nombre(), r.salta() ...
//       } while (r.seguentDeObjecte());
//   r.final();

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <array>

class LectorJsonRapid {
public:
    // The bytes leave the subset this reader takes: decode them the strict way.
    struct Abandona { };

    enum class Tipus : unsigned char { Objecte, Llista, Text, Nombre, Boolea, Nul };

    static constexpr int profunditatMaxima = 256;

    explicit LectorJsonRapid(QByteArrayView bytes);

    // The type of the next value (after blanks), without reading it.
    Tipus tipus();
    // Reads a null and says so; leaves any other value unread.
    bool nul();

    // '{' of an object.
    void obreObjecte();
    // Right after obreObjecte: reads '}' of an empty object and says so.
    bool tancaObjecte();
    // The next key with its ':'. Keys with escapes are given up (a key is
    // compared by its bytes).
    QByteArrayView clau();
    // After a member's value: ',' gives true, '}' false.
    bool seguentDeObjecte();
    // The next key as text, escapes decoded, with its ':' (for maps keyed by
    // data rather than by field names).
    QString clauText();

    void obreLlista();
    bool tancaLlista();
    bool seguentDeLlista();

    QString text();
    // A text that many values repeat (a currency, a kind): equal short
    // texts read one after another share one QString, an allocation saved
    // per value.
    QString textRepetit();
    bool boolea();
    // Any number, as QJsonValue::toDouble gives it.
    double nombre();
    // A number written as a whole number within ±(2^53 - 1), as the strict
    // decoder reads it for an integer; other forms are given up.
    qint64 enter();

    // Skips one value (checking it as strictly as it would be read) and
    // gives its bytes.
    QByteArrayView salta();

    // Only blanks may follow the top value.
    void final();

    // The value of a skipped span, read through QJsonDocument (for the small
    // parts of a reply that keep the strict decoder).
    static QJsonValue valorQt(QByteArrayView span);

    qsizetype posicio() const { return qsizetype(m_p - m_inici); }

private:
    [[noreturn]] static void abandona() { throw Abandona{}; }
    static bool esBlanc(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void blancs()
    {
        while (m_p < m_fi && esBlanc(*m_p))
            ++m_p;
    }
    // The next byte after blanks; abandons at the end. Compact replies have
    // no blanks: that case stays inline.
    char mira()
    {
        if (m_p < m_fi && !esBlanc(*m_p)) [[likely]]
            return *m_p;
        blancs();
        if (m_p >= m_fi)
            abandona();
        return *m_p;
    }
    void espera(char c);
    void entra();
    void llegeixLiteral(const char *lit, int n);
    // Scans a string from its opening quote; appends its decoded UTF-8 to
    // `sortida` when given. Returns whether it was plain ASCII without
    // escapes (then [inici, fi) holds it as is).
    bool escaneja(const char *&inici, const char *&fi, QByteArray *sortida);
    const char *numero(bool &enter, bool &nonzero);
    void saltaValor();

    const char *m_inici;
    const char *m_p;
    const char *m_fi;
    int m_profunditat = 0;
    QByteArray m_tmp;
    std::array<QString, 64> m_repetits;
};
