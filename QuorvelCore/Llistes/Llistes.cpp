#include "Llistes/Llistes.h"

#include "Fonaments/Idioma.h"
#include "Llistes/SeccionsSimbols.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

QJsonObject EstatLlistes::json() const
{
    QJsonArray a;
    for (const auto &l : llistes)
        a.append(l.json());
    QJsonObject o{{QStringLiteral("activa"), activa}, {QStringLiteral("llistes"), a}};
    if (fora)
        o.insert(QStringLiteral("fora"), QJsonArray::fromStringList(*fora));
    return o;
}

QString EstatLlistes::nomActiva() const
{
    for (const auto &l : llistes)
        if (l.id == activa)
            return l.nom;
    return {};
}

QString nomDeLlista(const QString &fitxer)
{
    QString nom;
    if (!fitxer.startsWith(QLatin1Char('.'))) {
        const qsizetype punt = fitxer.lastIndexOf(QLatin1Char('.'));
        nom = punt < 0 ? fitxer : fitxer.left(punt);
    }
    static const QRegularExpression sufix(QStringLiteral("_[0-9a-f]{4,8}$"));
    const auto m = sufix.match(nom);
    if (m.hasMatch())
        nom.truncate(m.capturedStart());
    const auto net = netTruncat(nom, maxNomSeccio);
    return net ? *net : tr("Llista");
}

namespace {

// UTF-16 without a byte-order mark: NUL bytes only on one side of every
// pair, as ASCII text in UTF-16 has them. Gives the decoder to use.
std::optional<QStringConverter::Encoding> utf16SenseMarca(const QByteArray &b)
{
    if (b.size() < 2 || b.size() % 2 != 0)
        return std::nullopt;
    qsizetype parells = 0, senars = 0;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b.at(i) == '\0')
            ++(i % 2 == 0 ? parells : senars);
    if (parells > 0 && senars == 0)
        return QStringConverter::Utf16BE;
    if (senars > 0 && parells == 0)
        return QStringConverter::Utf16LE;
    return std::nullopt;
}

std::optional<QString> decodifica(const QByteArray &b, QStringConverter::Encoding e)
{
    QStringDecoder d(e, QStringConverter::Flag::Stateless);
    QString s = d(b);
    if (d.hasError())
        return std::nullopt;
    return s;
}

} // namespace

std::optional<QString> textDeFitxerDeLlista(const QByteArray &bytes)
{
    if (bytes.size() > midaMaximaFitxerLlista)
        return std::nullopt;
    std::optional<QString> text;
    const bool marca16 = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    const bool nuls = bytes.contains('\0');
    // Qt's UTF-16 decoder accepts almost any even run of bytes, Latin-1 ones
    // included: UTF-16 is taken only where its marks are plain.
    if (!nuls)
        text = decodifica(bytes, QStringConverter::Utf8);
    if (!text && (marca16 || nuls)) {
        if (marca16)
            text = decodifica(bytes, QStringConverter::Utf16);
        else if (const auto e = utf16SenseMarca(bytes))
            text = decodifica(bytes, *e);
        if (text && text->contains(QChar(0)))
            text.reset();
    }
    if (!text && !nuls)
        text = decodifica(bytes, QStringConverter::Latin1);
    if (!text)
        return std::nullopt;
    text->remove(QChar(0xFEFF));
    *text = text->trimmed();
    if (text->isEmpty())
        return std::nullopt;
    return text;
}

double ampleLlista(double ample)
{
    if (!std::isfinite(ample))
        return 310;
    return std::min(std::max(ample, 240.0), 640.0);
}

int longitudGrafemes(const QString &text)
{
    // Prices and changes are plain digits, signs and separators: one
    // character each, without asking the boundary finder.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; }))
        return int(text.size());
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() >= 0)
        ++n;
    return n;
}

double ampleDeLongitud(int longitud, double maxim)
{
    return std::min(std::max(6 + 7.8 * longitud, 44.0), maxim);
}

double ampleColumnaNumeros(const QStringList &textos, double maxim)
{
    int llarg = 0;
    for (const auto &t : textos)
        llarg = std::max(llarg, longitudGrafemes(t));
    return ampleDeLongitud(llarg, maxim);
}
