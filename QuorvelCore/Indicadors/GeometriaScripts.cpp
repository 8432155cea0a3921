/*
 * Turns the names and loose values that a script supplies into colours, sizes, lines and boxes
 * ready to draw. The functions keep no state between calls beyond constant name tables, and only
 * the shape size builds on another of them, the text size. Text measurements come from the caller,
 * as a size or as a callback, so no font is handled here. Unrecognised names mostly fall back to a
 * default, while an empty optional means there is nothing usable to draw.
 */
#include "Indicadors/GeometriaScripts.h"

#include <QMap>

#include <algorithm>

std::optional<QColor> colorDeScript(const std::optional<QString> &text)
{
    // Accepts # followed by 6 or 8 hex digits, in either case; every other form, three-digit
    // shorthand included, gives nullopt.
    if (!text || !text->startsWith(QLatin1Char('#')))
        return std::nullopt;
    const qsizetype n = text->size() - 1;
    if (n != 6 && n != 8)
        return std::nullopt;
    quint32 v = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        const char16_t u = text->at(i).unicode();
        int d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + quint32(d);
    }
    // Alpha is the lowest byte, so six digits are shifted up and made opaque: #FF8000 becomes
    // 0xFF8000FF. Eight digits fill the 32 bits exactly.
    if (n == 6)
        v = v * 256 + 255;
    return QColor::fromRgb(int((v >> 24) & 0xff), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

double midaTextScript(const std::optional<QString> &nom)
{
    static const QHash<QString, double> mides{{QStringLiteral("size.tiny"), 8},
        {QStringLiteral("size.small"), 10}, {QStringLiteral("size.normal"), 12},
        {QStringLiteral("size.large"), 15}, {QStringLiteral("size.huge"), 20},
        {QStringLiteral("size.auto"), 11}};
    return nom ? mides.value(*nom, 11) : 11;
}

double midaFormaScript(const std::optional<QString> &nom)
{
    const double m = midaTextScript(nom);
    // A name missing from the table gives 6, not 0.6 × 11.
    static const QStringList coneguts{QStringLiteral("size.tiny"), QStringLiteral("size.small"),
        QStringLiteral("size.normal"), QStringLiteral("size.large"), QStringLiteral("size.huge"),
        QStringLiteral("size.auto")};
    if (!nom || !coneguts.contains(*nom))
        return 6;
    // size.auto is a listed name, so it gives 11 × 0.6 = 6.6.
    return m * 0.6;
}

QLineF liniaEstesa(QPointF p1, QPointF p2, const std::optional<QString> &esten, double ample)
{
    // A vertical line has no finite slope, so it is returned unextended.
    if (!esten || p1.x() == p2.x())
        return {p1, p2};
    const double m = (p2.y() - p1.y()) / (p2.x() - p1.x());
    const bool dreta = *esten == QLatin1String("extend.right") || *esten == QLatin1String("extend.both");
    const bool esquerra = *esten == QLatin1String("extend.left") || *esten == QLatin1String("extend.both");
    // Right and left follow the drawing direction: when p2 lies left of p1, extend.right runs
    // through p2 to x = 0.
    const bool endavant = p1.x() <= p2.x();
    QPointF a = p1, b = p2;
    if (dreta) {
        const double x = endavant ? ample : 0;
        // From (10, 20) to (30, 40) with ample 100 the slope is 1, so b becomes (100, 110).
        b = {x, p1.y() + (x - p1.x()) * m};
    }
    if (esquerra) {
        const double x = endavant ? 0 : ample;
        a = {x, p1.y() + (x - p1.x()) * m};
    }
    return {a, b};
}

std::optional<CaixaEtiqueta> caixaEtiqueta(const QString &s, QPointF p, QSizeF text)
{
    if (!s.startsWith(QLatin1String("label_")))
        return std::nullopt;
    // The padding is added after the minimum, so even an empty text gets a box 14 wide.
    const double w = std::max(4.0, text.width()) + 10, h = text.height() + 6;
    CaixaEtiqueta c;
    // The name gives the way the pointer faces, not the side the box is on: label_up puts the box
    // below the point.
    if (s == QLatin1String("label_up")) {
        c.caixa = QRectF(p.x() - w / 2, p.y() + 5, w, h);
        c.punter = CaixaEtiqueta::Punter::amunt;
    } else if (s == QLatin1String("label_down")) {
        c.caixa = QRectF(p.x() - w / 2, p.y() - h - 5, w, h);
        c.punter = CaixaEtiqueta::Punter::avall;
    } else if (s == QLatin1String("label_left"))
        c.caixa = QRectF(p.x() + 5, p.y() - h / 2, w, h);
    else if (s == QLatin1String("label_right"))
        c.caixa = QRectF(p.x() - w - 5, p.y() - h / 2, w, h);
    else if (s == QLatin1String("label_center"))
        c.caixa = QRectF(p.x() - w / 2, p.y() - h / 2, w, h);
    else
        c.caixa = QRectF(p.x() - w / 2, p.y() - h - 5, w, h);
    return c;
}

std::optional<DisposicioTaula> disposaTaula(const ResultatPine::Taula &taula,
    const std::function<QSizeF(const ResultatPine::Cella &)> &mesura, QSizeF pane)
{
    // The used indices only: a script may place a cell at (1e6, 1e6), and
    // a grid walked position by position would never end. Empty columns
    // and rows are 0 wide or high, so leaving them out changes no pixel.
    QMap<qint64, double> amples, alts;
    for (const ResultatPine::Cella &c : taula.celles) {
        if (c.col < 0 || c.fila < 0)
            continue;
        amples.insert(c.col, 0);
        alts.insert(c.fila, 0);
    }
    // QMap is sorted by key, so the highest indices are dropped first.
    while (amples.size() > DisposicioTaula::maximFiles)
        amples.erase(std::prev(amples.end()));
    while (alts.size() > DisposicioTaula::maximFiles)
        alts.erase(std::prev(alts.end()));
    if (amples.isEmpty() || alts.isEmpty())
        return std::nullopt;
    DisposicioTaula d;
    // Maps sparse indices to consecutive slots: columns 0, 5 and 1000000 become 0, 1 and 2.
    QHash<qint64, qsizetype> slotCol, slotFila;
    for (auto it = amples.cbegin(); it != amples.cend(); ++it)
        slotCol.insert(it.key(), slotCol.size());
    for (auto it = alts.cbegin(); it != alts.cend(); ++it)
        slotFila.insert(it.key(), slotFila.size());
    // Row-major grid of positions in taula.celles, with -1 for an empty slot; the positions hold
    // only while that list keeps its order.
    d.celles = QList<qsizetype>(amples.size() * alts.size(), -1);
    for (qsizetype i = 0; i < taula.celles.size(); ++i) {
        const ResultatPine::Cella &c = taula.celles[i];
        const auto sc = slotCol.constFind(c.col), sf = slotFila.constFind(c.fila);
        if (c.col < 0 || c.fila < 0 || sc == slotCol.cend() || sf == slotFila.cend())
            continue;
        const QSizeF m = mesura(c);
        // Both keys already exist, so these writes add no entry and the row stride amples.size()
        // stays fixed.
        amples[c.col] = std::max(amples[c.col], m.width() + 12);
        alts[c.fila] = std::max(alts[c.fila], m.height() + 6);
        // When two cells share a slot the later one wins, though the earlier one still counts
        // towards the column width and row height.
        d.celles[*sf * amples.size() + *sc] = i;
    }
    double x = 0;
    for (auto it = amples.cbegin(); it != amples.cend(); ++it) {
        d.columnes.append({it.key(), x, it.value()});
        x += it.value();
    }
    double y = 0;
    for (auto it = alts.cbegin(); it != alts.cend(); ++it) {
        d.files.append({it.key(), y, it.value()});
        y += it.value();
    }
    d.mida = QSizeF(x, y);
    QString p = taula.posicio.value_or(QStringLiteral("position.top_right"));
    if (p.startsWith(QLatin1String("position.")))
        p = p.mid(9);
    double esquerra;
    // The ending sets the horizontal place and the beginning the vertical one; an unknown name
    // lands at the bottom right.
    if (p.endsWith(QLatin1String("left")))
        esquerra = 8;
    else if (p.endsWith(QLatin1String("center")))
        esquerra = (pane.width() - x) / 2;
    else
        esquerra = pane.width() - x - 8;
    double dalt;
    if (p.startsWith(QLatin1String("top")))
        dalt = 72;
    else if (p.startsWith(QLatin1String("middle")))
        dalt = (pane.height() - y) / 2;
    else
        dalt = pane.height() - y - 8;
    d.origen = QPointF(esquerra, dalt);
    return d;
}
