// Language features, inputs, built-in variables, request.security and errors.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { executa, comprova, espelmes, valors } = require('./motor.js');

const E = espelmes(40, 777);
const C = E.map((c) => c.close), O = E.map((c) => c.open);
const quasi = (a, b) => (Number.isNaN(b) ? Number.isNaN(a) : Math.abs(a - b) < 1e-9 * Math.max(1, Math.abs(b)));
const cum = (f) => { let s = 0; return C.map((_, i) => (s += f(i))); };
const HAC = E.map((c) => (c.open + c.high + c.low + c.close) / 4);
const HAO = [];
E.forEach((c, i) => HAO.push(i ? (HAO[i - 1] + HAC[i - 1]) / 2 : (c.open + c.close) / 2));

// [name, script after the declaration, expected values of plot 0 (array or function of the bar)]
const CASOS = [
    ['var keeps its value', 'var float s = 0\ns += close\nplot(s)', cum((i) => C[i])],
    ['varip', 'varip int n = 0\nn += 1\nplot(n)', C.map((_, i) => i + 1)],
    ['history of a variable', 'x = close * 2\nplot(x[2])', C.map((c, i) => (i >= 2 ? 2 * C[i - 2] : NaN))],
    ['history of an expression', 'plot((close - open)[1])', C.map((c, i) => (i ? C[i - 1] - O[i - 1] : NaN))],
    ['history with a series offset', 'n = bar_index % 3\nplot(close[n])', C.map((c, i) => C[i - (i % 3)])],
    ['na propagates', 'plot(close[100] + 1)', C.map(() => NaN)],
    ['nz and na()', 'plot(nz(close[1], -1) + (na(close[1]) ? 1000 : 0))', C.map((c, i) => (i ? C[i - 1] : 999))],
    ['if as a value', 'x = if close > open\n    1\nelse if close < open\n    -1\nelse\n    0\nplot(x)', C.map((c, i) => Math.sign(c - O[i]))],
    ['if without else gives na', 'x = if close > open\n    1\nplot(x)', C.map((c, i) => (c > O[i] ? 1 : NaN))],
    ['switch on a value', 'k = bar_index % 3\nx = switch k\n    0 => 10\n    1 => 20\n    => 30\nplot(x)', C.map((_, i) => [10, 20, 30][i % 3])],
    ['switch of conditions', 'x = switch\n    close > open => 1\n    => 2\nplot(x)', C.map((c, i) => (c > O[i] ? 1 : 2))],
    ['for to', 's = 0\nfor i = 1 to 10\n    s += i\nplot(s)', C.map(() => 55)],
    ['for counting down by 2', 's = 0\nfor i = 10 to 0 by 2\n    s += i\nplot(s)', C.map(() => 30)],
    ['for with break and continue', 's = 0\nfor i = 0 to 100\n    if i % 2 == 0\n        continue\n    if i > 9\n        break\n    s += i\nplot(s)', C.map(() => 25)],
    ['for in an array', 'a = array.from(1, 2, 3)\ns = 0.0\nfor x in a\n    s += x\nplot(s)', C.map(() => 6)],
    ['for [i, x] in', 'a = array.from(5, 6)\ns = 0.0\nfor [i, x] in a\n    s += i * x\nplot(s)', C.map(() => 6)],
    ['while', 'n = 0\nwhile n < 7\n    n += 2\nplot(n)', C.map(() => 8)],
    ['function with default and tuple', 'f(a, b = 2) =>\n    [a + b, a * b]\n[p, q] = f(3)\nplot(p * 10 + q)', C.map(() => 56)],
    ['named arguments', 'f(a, b = 2) => a - b\nplot(f(b = 1, a = 10))', C.map(() => 9)],
    ['history inside a function', 'g(x) => x - x[1]\nplot(g(close))', C.map((c, i) => (i ? c - C[i - 1] : NaN))],
    ['each call has its own state', 'cnt() =>\n    var n = 0\n    n += 1\nplot(cnt() + cnt() * 100)', C.map((_, i) => 101 * (i + 1))],
    ['series functions in a loop: each run keeps its own state', 's = 0.0\nfor i = 1 to 3\n    s += ta.sma(close, i * 2)\nplot(s - ta.sma(close, 2) - ta.sma(close, 4) - ta.sma(close, 6))', C.map((_, i) => (i < 5 ? NaN : 0))],
    ['a user function in a loop: each run keeps its own state', 'f(x, n) => ta.ema(x, n)\nt = 0.0\nk = 0\nwhile k < 2\n    k += 1\n    t += f(close, k * 3)\nplot(t - ta.ema(close, 3) - ta.ema(close, 6))', C.map((_, i) => (i < 5 ? NaN : 0))],
    ['history of an expression inside a loop', 's = 0.0\nfor i = 0 to 2\n    s += (close - open)[i]\nplot(s)', C.map((c, i) => (i < 2 ? NaN : [0, 1, 2].reduce((a, k) => a + C[i - k] - O[i - k], 0)))],
    ['history in a loop whose runs vary by bar: the last run of the bar before', 's = 0.0\nfor i = 0 to bar_index % 3\n    s += (close - open)[1]\nplot(s)', C.map((c, i) => (i ? (i % 3 + 1) * (C[i - 1] - O[i - 1]) : NaN))],
    ['a function with var called in a loop shares its var', 'cnt() =>\n    var n = 0\n    n += 1\nt = 0\nfor i = 1 to 3\n    t := cnt()\nplot(t)', C.map((_, i) => 3 * (i + 1))],
    ['type, fields and method', 'type P\n    float x = 1\n    int y = 2\nmethod tot(P p) => p.x + p.y\np = P.new(y = 5)\np.x := 10\nplot(p.tot())', C.map(() => 15)],
    ['copies of an object, as a method and from its type', 'type P\n    float x = 1\np = P.new()\nq = p.copy()\nr = P.copy(p)\nq.x := 5\nr.x := 7\nplot(p.x * 100 + q.x * 10 + r.x)', C.map(() => 157)],
    ['a method called as a function', 'type P\n    float x = 1\nmethod bump(P self, float d = 1) =>\n    self.x += d\n    self.x\np = P.new()\nplot(bump(p, 2) * 10 + bump(p))', C.map(() => 34)],
    ['arrays', 'a = array.new_float(0)\na.push(3)\na.push(1)\narray.push(a, 2)\na.sort()\nplot(a.get(0) * 100 + a.get(2) * 10 + a.size())', C.map(() => 133)],
    ['array sum, avg, min, max', 'a = array.from(4, 8, 6)\nplot(a.sum() + a.avg() * 10 + a.min() * 100 + a.max() * 1000)', C.map(() => 18 + 60 + 400 + 8000)],
    ['array binary searches', 'a = array.from(1, 3, 3, 5, 7)\nplot(a.binary_search_leftmost(3) * 1000 + a.binary_search_rightmost(3) * 100 + a.binary_search_leftmost(4) * 10 + array.binary_search_rightmost(a, 4))', C.map(() => 1223)],
    ['array percentiles and covariance', 'p = array.from(15, 20, 35, 40, 50)\nplot(p.percentile_nearest_rank(40) * 100 + array.percentile_linear_interpolation(p, 40) + array.covariance(array.from(1, 2, 3), array.from(2, 4, 6), false) / 100)', C.map(() => 2029.02)],
    ['maps', 'm = map.new<string, float>()\nm.put("a", 1)\nm.put("b", 2)\nm.put("a", 5)\nplot(m.get("a") * 10 + m.size())', C.map(() => 52)],
    ['matrices', 'm = matrix.new<float>(2, 2, 0)\nm.set(0, 0, 2)\nm.set(1, 1, 3)\nm.set(0, 1, 1)\np = m.mult(m)\nplot(p.get(0, 1) * 100 + m.det())', C.map(() => 506)],
    ['matrix inverse of small numbers, singular inverse, power above 2^31', 'm = matrix.new<float>(2, 2, 0)\nm.set(0, 0, 1e-15)\nm.set(1, 1, 4e-15)\np = matrix.new<float>(3, 3, 0)\np.set(0, 1, 1)\np.set(1, 2, 1)\np.set(2, 0, 1)\nplot(m.inv().get(1, 1) / 1e14 + (na(matrix.new<float>(2, 2, 1).inv().get(0, 0)) ? 10 : 0) + p.pow(4294967296).get(0, 1) * 100)', C.map(() => 2.5 + 10 + 100)],
    ['matrix inverse, trace, power and difference', 'm = matrix.new<float>(2, 2, 0)\nm.set(0, 0, 4)\nm.set(0, 1, 7)\nm.set(1, 0, 2)\nm.set(1, 1, 6)\nplot(m.inv().get(0, 1) + m.trace() * 10 + m.pow(2).get(0, 0) * 100 + matrix.diff(m, 1).get(1, 0) * 1000 + (m.is_square() ? 10000 : 0))', C.map(() => 14099.3)],
    ['matrix reshape, submatrix and row swap', 'm = matrix.new<float>(2, 3, 0)\nfor i = 0 to 1\n    for j = 0 to 2\n        m.set(i, j, i * 3 + j)\nm.reshape(3, 2)\ns = m.submatrix(1, 3, 0, 2)\ns.swap_rows(0, 1)\nplot(s.get(0, 0) * 10 + s.get(1, 1))', C.map(() => 43)],
    ['math', 'plot(math.max(1, 5, 3) + math.min(2, -1) + math.round(2.5) + math.pow(2, 3) + math.abs(-4) + math.sign(-2) + math.sqrt(16))', C.map(() => 5 - 1 + 3 + 8 + 4 - 1 + 4)],
    ['math.round with precision', 'plot(math.round(1.23456, 2))', C.map(() => 1.23)],
    ['colour parts', 'c = color.new(color.rgb(10, 20, 30), 50)\nplot(color.r(c) * 10000 + color.g(c) * 100 + color.b(c) + color.t(c) / 1000)', C.map(() => 100000 + 2000 + 30 + 0.05)],
    ['strings', 'plot(str.length(str.format("{0}-{1}", 12, "ab")) * 10 + str.length(str.replace_all("a.b.c", ".", "")))', C.map(() => 53)],
    ['str.tostring and tonumber', 'plot(str.tonumber(str.tostring(12.5)) + str.length(str.tostring(3.14159, "#.##")))', C.map(() => 12.5 + 4)],
    ['version 5 evaluates both sides of and', 'c = close > open and ta.rising(close, 2)\nplot(c ? 1 : 0)', C.map((c, i) => (c > O[i] && i >= 2 && c > C[i - 1] && c > C[i - 2] ? 1 : 0))],
    ['version 5 evaluates both sides of or, in a function too', 'f() => close <= open or ta.falling(close, 2)\nplot(f() ? 0 : 1)', C.map((c, i) => (c <= O[i] || (i >= 2 && c < C[i - 1] && c < C[i - 2]) ? 0 : 1))],
    ['and, or, not', 'plot((close > open and not (close < 0)) or false ? 1 : 0)', C.map((c, i) => (c > O[i] ? 1 : 0))],
    ['integer division in version 5', 'plot(7 / 2)', C.map(() => 3)],
    ['bar_index and last_bar_index', 'plot(bar_index * 1000 + last_bar_index)', C.map((_, i) => i * 1000 + 39)],
    ['barstate', 'plot(barstate.isfirst ? 1 : barstate.islast ? 2 : 0)', C.map((_, i) => (i === 0 ? 1 : i === 39 ? 2 : 0))],
    ['time built-ins', 'plot(year * 100000000 + month * 1000000 + dayofmonth * 10000 + hour * 100 + minute)', E.map((c) => { const d = new Date(c.time * 1000); return d.getUTCFullYear() * 1e8 + (d.getUTCMonth() + 1) * 1e6 + d.getUTCDate() * 1e4 + d.getUTCHours() * 100 + d.getUTCMinutes(); })],
    ['dayofweek and time', 'plot(dayofweek + (time == time_close[1] ? 10 : 0))', E.map((c, i) => new Date(c.time * 1000).getUTCDay() + 1 + (i ? 10 : 0))],
    ['timestamp', 'plot(timestamp(2023, 11, 14, 22, 13) / 1000)', C.map(() => Date.UTC(2023, 10, 14, 22, 13) / 1000)],
    ['sessions are whole days', 'plot((session.isfirstbar ? 1 : 0) + (session.islastbar ? 10 : 0) + (session.ismarket ? 100 : 0))', E.map((c, i) => {
        const dia = (k) => Math.floor(E[k].time / 86400);
        return 100 + (i === 0 || dia(i) !== dia(i - 1) ? 1 : 0) + (i + 1 < E.length && dia(i + 1) !== dia(i) ? 10 : 0);
    })],
    ['syminfo and timeframe', 'plot((syminfo.ticker == "BTCUSDT" ? 1 : 0) + (syminfo.prefix == "BINANCE" ? 10 : 0) + (timeframe.period == "60" ? 100 : 0) + (timeframe.isintraday ? 1000 : 0) + timeframe.multiplier * 10000)', C.map(() => 601111)],
    ['Heikin Ashi candles through request.security', 'h = ticker.heikinashi(syminfo.tickerid)\nplot(request.security(h, timeframe.period, open) * 1000 + request.security(h, "", close))', HAO.map((o, i) => o * 1000 + HAC[i])],
    ['ticker.new and ticker.modify name the chart symbol', 'plot(request.security(ticker.new(syminfo.prefix, syminfo.ticker), "", close) * 1000 + request.security(ticker.modify(syminfo.tickerid, session.extended), "", open))', C.map((c, i) => c * 1000 + O[i])],
    ['a function over a switch on an input', 'ma(src, len, kind) =>\n    switch kind\n        "S" => ta.sma(src, len)\n        "E" => ta.ema(src, len)\nk = input.string("E", "Kind")\nplot(ma(close, 5, k) - ta.ema(close, 5) + (bar_index >= 0 ? ma(close, 5, k) - ta.ema(close, 5) : 0))', C.map((_, i) => (i < 4 ? NaN : 0))],
    ['a function with local declarations', 'z(x, n) =>\n    m = ta.sma(x, n)\n    d = x - m\n    d * 2\nplot(z(close, 3) - (bar_index >= 0 ? z(close, 3) : 0))', C.map((_, i) => (i < 2 ? NaN : 0))],
    ['type and method as plain names', 'f(x, type) => type == "a" ? x : -x\nmethod = 2\nplot(f(1, "a") + method)', C.map(() => 3)],
    ['time of a higher timeframe, and sessions', 'plot(time("D") / 1000 + (na(time("60", "0000-1200")) ? 0 : 0.5))', E.map((c) => {
        const dia = Math.floor(c.time / 86400);
        const primer = Math.min(...E.filter((x) => Math.floor(x.time / 86400) === dia).map((x) => x.time));
        return primer + (new Date(c.time * 1000).getUTCHours() < 12 ? 0.5 : 0);
    })],
    ['closing time of a higher timeframe', 'plot(time_close("D") / 1000 + dayofmonth(time_close("M")) / 100 + dayofweek(time_close("W")) / 1000)', E.map((c) => (Math.floor(c.time / 86400) + 1) * 86400 + 0.01 + 0.002)],
    ['hl2, hlc3, ohlc4', 'plot(hl2 + hlc3 + ohlc4)', E.map((c) => (c.high + c.low) / 2 + (c.high + c.low + c.close) / 3 + (c.open + c.high + c.low + c.close) / 4)],
];

for (const [nom, codi, esperat] of CASOS) {
    test('language: ' + nom, () => {
        const r = executa('//@version=5\nindicator("t")\n' + codi, E);
        const v = valors(r);
        esperat.forEach((e, i) => assert.ok(quasi(v[i], e), `bar ${i}: got ${v[i]}, expected ${e}`));
    });
}

test('version 6 evaluates the right side of and/or only when needed', () => {
    const codi = 'indicator("t")\nvar a = array.new_float()\nf() =>\n    a.push(1)\n    true\nc = close < 0 and f()\nd = close > 0 or f()\nplot(a.size())';
    assert.strictEqual(valors(executa('//@version=6\n' + codi, E))[39], 0);
    assert.strictEqual(valors(executa('//@version=5\n' + codi, E))[39], 80);
});

test('version 6 divides integers exactly', () => {
    assert.strictEqual(valors(executa('//@version=6\nindicator("t")\nplot(7 / 2)', E))[0], 3.5);
});

test('inputs: kinds, defaults and values given by the user', () => {
    const codi = [
        'indicator("In")',
        'a = input.int(14, "Length", minval=1, maxval=100, step=1, group="G", tooltip="help")',
        'b = input.float(2.5, "Mult")',
        'c = input.bool(true, "Show")',
        'd = input.string("EMA", "Kind", options=["SMA", "EMA"])',
        'e = input.color(color.red, "Colour")',
        'f = input.source(close, "Source")',
        'g = input.timeframe("D", "TF")',
        'h = input.price(100.5, "Level")',
        'i = input.session("0930-1600", "Session")',
        'j = input.symbol("X:Y", "Other")',
        'k = input.text_area("hi", "Notes")',
        'l = input(5, "Generic")',
        'plot(a + b + (c ? 1000 : 0) + (d == "SMA" ? 10000 : 0) + f + h + l)',
    ].join('\n');
    const r = executa(codi, E);
    // (no Object.fromEntries: the suite also runs in the program's engine, which lacks it)
    const tipus = {};
    r.inputs.forEach((x) => { tipus[x.clau] = x.tipus; });
    assert.deepStrictEqual(tipus, { Length: 'int', Mult: 'float', Show: 'bool', Kind: 'llista', Colour: 'color', Source: 'llista', TF: 'timeframe', Level: 'price', Session: 'session', Other: 'symbol', Notes: 'text_area', Generic: 'int' });
    const len = r.inputs.find((x) => x.clau === 'Length');
    assert.deepStrictEqual([len.defecte, len.min, len.max, len.pas, len.grup, len.ajuda], [14, 1, 100, 1, 'G', 'help']);
    assert.deepStrictEqual(r.inputs.find((x) => x.clau === 'Kind').opcions, ['SMA', 'EMA']);
    assert.strictEqual(valors(r)[3], 14 + 2.5 + 1000 + C[3] + 100.5 + 5);
    const r2 = executa(codi, E, { valors: { Length: 20, Show: false, Kind: 'SMA', Source: 'open', Mult: 'x' } });
    assert.strictEqual(valors(r2)[3], 20 + 2.5 + 10000 + O[3] + 100.5 + 5);
});

test('request.security on a higher timeframe does not look ahead', () => {
    const dies = espelmes(72, 99); // three days of hourly bars, starting 22:13 UTC
    const codi = 'indicator("s")\nplot(request.security(syminfo.tickerid, "D", close))\nplot(request.security(syminfo.tickerid, "D", close, lookahead = barmerge.lookahead_on))';
    const r = executa(codi, dies);
    const dia = dies.map((c) => Math.floor(c.time / 86400));
    const tancaDia = {};
    dies.forEach((c, i) => { tancaDia[dia[i]] = c.close; });
    const ultim = (i) => i === dies.length - 1 || dia[i + 1] !== dia[i];
    const v = valors(r, 0), w = valors(r, 1);
    dies.forEach((c, i) => {
        const esperat = ultim(i) ? tancaDia[dia[i]] : (tancaDia[dia[i] - 1] !== undefined ? tancaDia[dia[i] - 1] : NaN);
        assert.ok(quasi(v[i], esperat), `bar ${i}: ${v[i]} vs ${esperat}`);
        assert.strictEqual(w[i], tancaDia[dia[i]]);
    });
});

test('request.security of another symbol fails and names the call', () => {
    const r = executa('indicator("s")\nplot(request.security("NASDAQ:AAPL", "D", close))', E);
    assert.match(r.errors[0].text, /request\.security/);
    assert.strictEqual(r.errors[0].linia, 2);
});

// ---- errors ----

const ERRORS = [
    ['unbalanced parenthesis', 'indicator("t")\nx = (1 +\nplot(x)', 3, /Syntax error|unexpected/],
    ['unknown function', 'indicator("t")\nx = 1\ny = foo(x)', 3, /foo/],
    ['unsupported built-in is named', 'indicator("t")\nplot(ta.frobnicate(close))', 2, /ta\.frobnicate/],
    ['unsupported built-in in a nested namespace is named', 'strategy("t")\nstrategy.risk.frobnicate(3)', 2, /strategy\.risk\.frobnicate/],
    ['undeclared variable', 'indicator("t")\nplot(zz + 1)', 2, /zz/],
    ['names of the host language are unknown names', 'indicator("t")\nx = 1\ny = constructor(x) + toString', 3, /constructor/],
    ['assignment to an undeclared variable', 'indicator("t")\nq := 1', 2, /q/],
    ['= instead of :=', 'indicator("t")\nx = 1\nx = 2', 3, /already declared/],
    ['recursion', 'indicator("t")\nf(x) => x > 0 ? f(x - 1) : 0\nplot(f(3))', 2, /itself/],
    ['version 4 scripts', 'indicator("t")\n//@version=4\nplot(sma(close, 3))', 2, /version 4/],
    ['a field that objects cannot hold', 'indicator("t")\ntype P\n    float __proto__ = 1', 2, /__proto__/],
    ['bad indentation', 'indicator("t")\nif close > open\n   x = 1', 3, /./],
];
for (const [nom, codi, linia, re] of ERRORS) {
    test('check: ' + nom, () => {
        const e = comprova(codi);
        assert.strictEqual(e.length, 1);
        assert.strictEqual(e[0].linia, linia);
        assert.ok(e[0].columna >= 1);
        assert.match(e[0].text, re);
        const r = executa(codi, E);
        assert.deepStrictEqual(r.errors, e);
    });
}

test('check: a valid script has no errors', () => {
    assert.deepStrictEqual(comprova('//@version=6\nindicator("ok")\nplot(ta.sma(close, 3))'), []);
});

const EXECUCIO = [
    ['index out of bounds', 'a = array.new_float(3)\nplot(close)\nif bar_index == 10\n    x = array.get(a, 7)', 4, /out of bounds/],
    ['wrong argument type', 'plot(close)\nif bar_index == 10\n    x = ta.sma("abc", 3)', 3, /ta\.sma/],
    ['a matrix too large', 'plot(close)\nif bar_index == 10\n    m = matrix.new<float>(100000, 100000)', 3, /matrix size/],
    ['an array concatenated with itself past the size limit', 'plot(close)\nif bar_index == 10\n    a = array.from(1.0)\n    for i = 0 to 30\n        a.concat(a)', 5, /100000 elements/],
    ['a matrix concatenated with itself past the size limit', 'plot(close)\nif bar_index == 10\n    m = matrix.new<float>(1, 1, 1)\n    for i = 0 to 30\n        m.concat(m)', 5, /matrix size/],
    ['a matrix grown by rows past the size limit', 'plot(close)\nif bar_index == 10\n    m = matrix.new<float>(1, 1000, 1)\n    for i = 0 to 1000\n        m.add_row(0)', 5, /matrix size/],
    ['a text too long', 'plot(close)\nif bar_index == 10\n    s = str.repeat("abc", 100000000)', 3, /too long/],
    ['an invalid regular expression', 'plot(close)\nif bar_index == 10\n    s = str.match("abc", "[z-a]")', 3, /str\.match/],
    ['user error', 'plot(close)\nif bar_index == 10\n    runtime.error("stop here")', 3, /stop here/],
];
for (const [nom, codi, linia, re] of EXECUCIO) {
    test('run-time error: ' + nom, () => {
        const r = executa('indicator("t")\n' + codi, E);
        assert.strictEqual(r.errors.length, 1);
        assert.strictEqual(r.errors[0].linia, linia + 1);
        assert.match(r.errors[0].text, re);
        // what was computed before the failing bar is kept
        assert.strictEqual(r.plots[0].valors[9], C[9]);
        assert.strictEqual(r.plots[0].valors[11], null);
        assert.strictEqual(r.temps.length, E.length);
    });
}

test('run-time error: outputs written ahead stop at the failing bar', () => {
    const r = executa('indicator("t")\nbgcolor(color.red)\nplotshape(true)\nif bar_index == 10\n    runtime.error("x")', E);
    assert.strictEqual(r.fons[10], '#f23645ff');
    assert.strictEqual(r.fons[11], null);
    assert.strictEqual(r.formes[0].punts.length, 11);
});

test('a script running past the time limit stops with an error', () => {
    const t0 = Date.now();
    const r = executa('indicator("t")\nplot(close)\nn = 0\nwhile true\n    n += 1', E, { tempsMaxim: 50 });
    assert.ok(Date.now() - t0 < 5000);
    assert.match(r.errors[0].text, /time limit/);
});

test('a large matrix power stops at the time limit', () => {
    const t0 = Date.now();
    const r = executa('indicator("t")\nplot(close)\nm = matrix.new<float>(300, 300, 0.001)\np = m.pow(1000000000)', E, { tempsMaxim: 50 });
    assert.ok(Date.now() - t0 < 5000);
    assert.match(r.errors[0].text, /time limit/);
});

test('an unsupported request names the function', () => {
    const r = executa('indicator("t")\nplot(request.financial("X", "Y", "FQ"))', E);
    assert.match(r.errors[0].text, /request\.financial/);
});

test('enums, input.enum and switch over an enum', () => {
    const codi = 'indicator("e")\nenum Modo\n    rapid = "Ràpid"\n    lent = "Lent"\nm = input.enum(Modo.lent, "Mode")\n' +
        'x = switch m\n    Modo.rapid => 1\n    Modo.lent => 2\nplot(x + (str.tostring(m) == "Lent" ? 10 : 0))';
    const r = executa(codi, E);
    assert.deepStrictEqual(r.inputs[0], { clau: 'Mode', tipus: 'llista', titol: 'Mode', defecte: 'Lent', opcions: ['Ràpid', 'Lent'] });
    assert.strictEqual(valors(r)[0], 12);
    assert.strictEqual(valors(executa(codi, E, { valors: { Mode: 'Ràpid' } }))[0], 1);
});

test('request.security runs series functions on the higher timeframe bars', () => {
    const dies = espelmes(96, 5);
    const r = executa('indicator("s")\nplot(request.security(syminfo.tickerid, "D", ta.sma(close, 2), lookahead = barmerge.lookahead_on))\nf() => request.security(syminfo.tickerid, "D", ta.sma(close, 2), lookahead = barmerge.lookahead_on)\nplot(f())', dies);
    const dia = dies.map((c) => Math.floor(c.time / 86400));
    const tanca = {};
    dies.forEach((c, i) => { tanca[dia[i]] = c.close; });
    dies.forEach((c, i) => {
        const d = dia[i];
        const esperat = tanca[d - 1] === undefined ? NaN : (tanca[d] + tanca[d - 1]) / 2;
        assert.ok(quasi(valors(r, 0)[i], esperat), `bar ${i}`);
        assert.ok(quasi(valors(r, 1)[i], esperat), `bar ${i} (bar by bar)`);
    });
});

test('Heikin Ashi candles of a higher timeframe are built from its own candles', () => {
    const dies = espelmes(96, 5);
    const r = executa('indicator("s")\nh = ticker.heikinashi(syminfo.tickerid)\nplot(request.security(h, "D", close, lookahead = barmerge.lookahead_on))\n' +
        'plot(request.security(h, "D", bar_index == 0 ? 0 : open - (open[1] + close[1]) / 2, lookahead = barmerge.lookahead_on))', dies);
    const dia = dies.map((c) => Math.floor(c.time / 86400));
    dies.forEach((c, i) => {
        const del = dies.filter((x, j) => dia[j] === dia[i]);
        const ohlc4 = (del[0].open + Math.max(...del.map((x) => x.high)) + Math.min(...del.map((x) => x.low)) + del[del.length - 1].close) / 4;
        assert.ok(quasi(valors(r, 0)[i], ohlc4), `bar ${i}`);
        assert.ok(Math.abs(valors(r, 1)[i]) < 1e-9, `bar ${i}: open`);
    });
});

test('dates in text: str.format_time patterns and dates in str.format', () => {
    // 2023-11-14 22:13:20 UTC, a Tuesday
    const r = executa('indicator("t")\nt = 1700000000000\nif barstate.islast\n    label.new(bar_index, 0, str.format_time(t, "EEE, d MMM yyyy hh:mm a", "UTC+2") + "|" + str.format_time(t, "dd/MM/yy HH:mm:ss") + "|" + ' +
        'str.format("{0,date,yyyy-MM-dd} {0,time,HH:mm} {0,date,short} {1,number,percent}", t, 0.25) + "|" + str.format_time(t, na))', E);
    // an na pattern is the default one
    assert.strictEqual(r.etiquetes[0].text, 'Wed, 15 Nov 2023 12:13 AM|14/11/23 22:13:20|2023-11-14 22:13 2023-11-14 25%|2023-11-14T22:13:20+0000');
});

test('numbers in text: str.tostring patterns', () => {
    const casos = [['1234567.891, "#,###.##"', '1,234,567.89'], ['0.1234, "#.##%"', '12.34%'], ['3.14159, "0.0000"', '3.1416'],
        ['-0.5, "+#.#;-#.#"', '-0.5'], ['0.5, "+#.#;-#.#"', '+0.5'], ['0.0000001', '0.0000001'], ['1.0 / 3.0', '0.33333333'], ['-2.5', '-2.5'], ['1234567, format.volume', '1.235M'],
        ['1003040344, "#,###"', '1,003,040,344'], ['-1234567, "#,###"', '-1,234,567'], ['123, "#,###"', '123'], ['1234, "#,##0.00"', '1,234.00'],
        ['matrix.new<float>(2, 3, 1.5)', '[1.5, 1.5, 1.5]\n[1.5, 1.5, 1.5]']];
    const r = executa('indicator("t")\nif barstate.islast\n' + casos.map(([a]) => '    label.new(bar_index, 0, str.tostring(' + a + '))').join('\n'), E);
    assert.deepStrictEqual(r.etiquetes.map((l) => l.text), casos.map((c) => c[1]));
    const f = executa('indicator("t")\nif barstate.islast\n    label.new(bar_index, 0, str.format("{0,number,#,###.00} {1,number,#,###}", 98765.4321, 1234567))', E);
    assert.strictEqual(f.etiquetes[0].text, '98,765.43 1,234,567');
});

test('named time zones: hours, dates, timestamps and sessions follow the zone, summer time included', () => {
    // 2023-11-14 22:13:20 UTC (New York on standard time) and 2023-07-01 12:00 UTC (on summer time)
    const inv = 1700000000000, est = Date.UTC(2023, 6, 1, 12);
    const r = executa('indicator("t")\nif barstate.islast\n' +
        `    label.new(bar_index, 0, str.tostring(hour(${inv}, "America/New_York")) + " " + str.tostring(hour(${est}, "America/New_York")) + " " + str.tostring(dayofmonth(${inv}, "Asia/Tokyo")))\n` +
        `    label.new(bar_index, 0, str.format_time(${inv}, "yyyy-MM-dd HH:mm Z", "Europe/Madrid") + "|" + str.format_time(${est}, "HH:mm Z", "America/New_York"))\n` +
        '    label.new(bar_index, 0, str.tostring(timestamp("America/New_York", 2023, 7, 1, 8, 0)) + " " + str.tostring(timestamp("Europe/Madrid", 2023, 11, 14, 23, 13, 20)))\n' +
        '    label.new(bar_index, 0, na(timestamp("America/New_York", 2023, 7, 1, na, 0)) ? "na" : "?")', E);
    assert.deepStrictEqual(r.etiquetes.map((l) => l.text), ['17 8 15', '2023-11-14 23:13 +0100|08:00 -0400', est + ' ' + inv, 'na']);
    // a session read on New York's clock (five hours behind UTC in November)
    const s = valors(executa('//@version=5\nindicator("t")\nplot(time("60", "0930-1600", "America/New_York"))', E));
    E.forEach((c, i) => {
        const min = ((Math.floor(c.time / 60) - 300) % 1440 + 1440) % 1440;
        assert.ok(quasi(s[i], min >= 570 && min < 960 ? c.time * 1000 : NaN), `bar ${i}`);
    });
});

test('a time zone the system does not know is an error that names it', () => {
    for (const nom of ['Mars/Olympus_Mons', 'constructor']) {
        const r = executa('indicator("t")\nplot(hour(time, "' + nom + '"))', E);
        assert.strictEqual(r.errors.length, 1, nom);
        assert.ok(r.errors[0].text.includes('time zone: "' + nom + '"'), r.errors[0].text);
    }
});

test('line and paragraph separators inside a string literal', () => {
    const codi = 'indicator("t")\nif barstate.islast\n    label.new(bar_index, 0, "a\u2028b\u2029c")\nplot(close, "x\u2028y")';
    assert.deepStrictEqual(comprova(codi), []);
    const r = executa(codi, E);
    assert.strictEqual(r.errors, undefined, JSON.stringify(r.errors));
    assert.strictEqual(r.etiquetes[0].text, 'a\u2028b\u2029c');
    assert.strictEqual(r.plots[0].titol, 'x\u2028y');
});

test('no candles give an empty run', () => {
    const r = executa('indicator("t")\nplot(ta.sma(close, 3))', []);
    assert.deepStrictEqual([r.errors, r.temps], [undefined, []]);
});
