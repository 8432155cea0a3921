/*
 * Holds three sample Pine scripts and copies them into an account's stored data a single time.
 * scriptsDemo wraps each text as an object with its name and code; sembraScriptsDemo reads the
 * account, appends those objects with new ids, and saves the list, the id counter and the
 * "mostres" mark together. The mark, not the list's content, decides whether the seeding has
 * already happened.
 */
#include "ScriptsDemo.h"

#include "Magatzem.h"

#include <QJsonObject>

namespace {

const char *const kBandes = R"PINE(//@version=6
indicator("Bandes i senyals", overlay=true)
longitud = input.int(20, "Longitud", minval=2, maxval=200)
mult = input.float(2.0, "Multiplicador", minval=0.5, maxval=5, step=0.5)
base = ta.sma(close, longitud)
desv = ta.stdev(close, longitud)
superior = base + mult * desv
inferior = base - mult * desv
plot(base, "Base", color.orange)
plot(superior, "Superior", color.teal)
plot(inferior, "Inferior", color.teal)
plotshape(ta.crossover(close, superior), "Trenca amunt", shape.triangleup, location.belowbar, color.green, size=size.small)
plotshape(ta.crossunder(close, inferior), "Trenca avall", shape.triangledown, location.abovebar, color.red, size=size.small)
bgcolor(close > superior ? color.new(color.green, 90) : close < inferior ? color.new(color.red, 90) : na)
)PINE";

// With the default period of 24 a box is drawn at bars 24, 48 and so on; bar 0 is left out because
// its left edge would be bar -24.
const char *const kZones = R"PINE(//@version=6
indicator("Zones i taula", overlay=true, max_boxes_count=50, max_labels_count=50)
periode = input.int(24, "Període", minval=5)
maxim = ta.highest(high, periode)
minim = ta.lowest(low, periode)
if bar_index % periode == 0 and bar_index > 0
    box.new(bar_index - periode, maxim, bar_index, minim, border_color=color.blue, bgcolor=color.new(color.blue, 90))
    label.new(bar_index, maxim, str.tostring(maxim, "#.##"), style=label.style_label_down, color=color.blue, textcolor=color.white)
var t = table.new(position.top_right, 2, 3, bgcolor=color.new(color.gray, 85), border_width=1, border_color=color.gray)
if barstate.islast
    table.cell(t, 0, 0, "Màxim")
    table.cell(t, 1, 0, str.tostring(maxim, "#.##"))
    table.cell(t, 0, 1, "Mínim")
    table.cell(t, 1, 1, str.tostring(minim, "#.##"))
    table.cell(t, 0, 2, "Rang %")
    table.cell(t, 1, 2, str.tostring((maxim - minim) / minim * 100, "#.#"))
)PINE";

// Long only: crossing up opens "Llarg" and crossing down closes it, so the id in entry and close
// must stay identical.
const char *const kCreuament = R"PINE(//@version=6
strategy("Creuament de mitjanes", overlay=true, initial_capital=10000, default_qty_type=strategy.percent_of_equity, default_qty_value=10)
rapida = ta.ema(close, input.int(9, "Ràpida", minval=1))
lenta = ta.ema(close, input.int(21, "Lenta", minval=2))
plot(rapida, "Ràpida", color.aqua)
plot(lenta, "Lenta", color.purple)
if ta.crossover(rapida, lenta)
    strategy.entry("Llarg", strategy.long)
if ta.crossunder(rapida, lenta)
    strategy.close("Llarg", comment="Surt")
)PINE";

} // namespace

QJsonArray scriptsDemo()
{
    // The literals hold accented text such as "Període", so they are read as UTF-8.
    const auto script = [](const char *nom, const char *codi) {
        return QJsonObject{{QStringLiteral("nom"), QString::fromUtf8(nom)},
            {QStringLiteral("codi"), QString::fromUtf8(codi)}};
    };
    return {script("Bandes i senyals", kBandes), script("Zones i taula", kZones),
        script("Creuament de mitjanes", kCreuament)};
}

bool sembraScriptsDemo(Magatzem &scripts, const QString &correu)
{
    QJsonObject c = scripts.compte(correu);
    if (c.value(QStringLiteral("mostres")).toBool())
        return false;
    QJsonArray llista = c.value(QStringLiteral("scripts")).toArray();
    // An account without a counter starts at 1. With a counter of 4 the samples become u4, u5 and
    // u6, and 7 is stored for the next script.
    qint64 seguent = c.value(QStringLiteral("seguent")).toInteger(1);
    for (const auto &v : scriptsDemo()) {
        QJsonObject s = v.toObject();
        s.insert(QStringLiteral("id"), QStringLiteral("u%1").arg(seguent++));
        llista.append(s);
    }
    // List, counter and mark go into one save; without the new counter, a later script could reuse
    // a sample's id.
    c.insert(QStringLiteral("scripts"), llista);
    c.insert(QStringLiteral("seguent"), seguent);
    c.insert(QStringLiteral("mostres"), true);
    scripts.desa(correu, c);
    return true;
}
