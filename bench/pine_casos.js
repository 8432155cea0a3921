// The scripts and candles of the engine's benchmarks, shared by the
// program's engine (bench_pine, QJSEngine) and Node (taula_pine.js), so that
// both time the same work. Each script is its lines.
(function (g) {
    'use strict';
    var SCRIPTS = [
        // a typical oscillator
        ['rsi', [
            '//@version=5',
            "indicator('RSI', overlay=false)",
            "len = input.int(14, 'Length')",
            "src = input.source(close, 'Source')",
            'r = ta.rsi(src, len)',
            'ma = ta.sma(r, 14)',
            "plot(r, 'RSI', color = r > 70 ? color.red : r < 30 ? color.green : color.purple)",
            "plot(ma, 'MA', color=color.yellow)",
            'hline(70)',
            'hline(30)',
            'bgcolor(ta.crossover(r, ma) ? color.new(color.green, 85) : na)',
        ]],
        // trend indicators over the price
        ['trend', [
            '//@version=5',
            "indicator('Trend', overlay=true)",
            '[m, s, h] = ta.macd(close, 12, 26, 9)',
            '[b, u, l] = ta.bb(close, 20, 2)',
            'a = ta.atr(14)',
            'e = ta.ema(close, 50)',
            '[st, dir] = ta.supertrend(3, 10)',
            "plot(b, 'Basis')",
            "plot(u, 'Upper')",
            "plot(l, 'Lower')",
            "plot(e, 'EMA', color = close > e ? color.green : color.red)",
            "plot(st, 'Supertrend', color = dir < 0 ? color.green : color.red)",
            'plotshape(ta.crossover(m, s), style=shape.triangleup, location=location.belowbar)',
            'plotshape(ta.crossunder(m, s), style=shape.triangledown, location=location.abovebar)',
        ]],
        // a dozen and more series functions
        ['many', [
            '//@version=5',
            "indicator('Many', overlay=false)",
            "len = input.int(14, 'Length')",
            "src = input.source(close, 'Source')",
            'r = ta.rsi(src, len)',
            '[m, sg, h] = ta.macd(src, 12, 26, 9)',
            '[b, u, l] = ta.bb(src, 20, 2.0)',
            'a = ta.atr(14)',
            'e1 = ta.ema(src, 50)',
            'e2 = ta.sma(src, 200)',
            'st = ta.stoch(close, high, low, 14)',
            'c = ta.cci(hlc3, 20)',
            '[dp, dm, adx] = ta.dmi(14, 14)',
            'w = ta.wma(src, 30)',
            'hi = ta.highest(high, 20)',
            'lo = ta.lowest(low, 20)',
            'var int n = 0',
            'if ta.crossover(e1, e2)',
            '    n += 1',
            "plot(r, 'RSI', color = r > 70 ? color.red : r < 30 ? color.green : color.gray)",
            "plot(m, 'MACD')",
            "plot(h, 'Hist', style=plot.style_histogram)",
            "plot((u - l) / b * 100, 'BBW')",
            "plot(a, 'ATR')",
            "plot(st, 'Stoch')",
            "plot(c, 'CCI')",
            "plot(adx, 'ADX')",
            "plot(w - e1, 'Diff')",
            "plot(hi - lo, 'Range')",
            "plot(n, 'Crosses')",
            'hline(70)',
            'bgcolor(r > 70 ? color.new(color.red, 90) : na)',
        ]],
        // a strategy
        ['strategy', [
            '//@version=5',
            "strategy('Cross', overlay=true, initial_capital=10000, default_qty_type=strategy.percent_of_equity, default_qty_value=10, commission_value=0.05)",
            'f = ta.ema(close, 12)',
            's = ta.ema(close, 26)',
            'if ta.crossover(f, s)',
            "    strategy.entry('L', strategy.long)",
            'if ta.crossunder(f, s)',
            "    strategy.entry('S', strategy.short)",
            "strategy.exit('XL', 'L', profit=500, loss=300)",
            'plot(f)',
            'plot(s)',
        ]],
        // user functions and loops, run bar by bar
        ['loops', [
            '//@version=5',
            "indicator('Loops', overlay=false)",
            'zscore(x, n) =>',
            '    m = ta.sma(x, n)',
            '    (x - m) / ta.stdev(x, n)',
            'score = 0.0',
            'for i = 1 to 10',
            '    score += close > close[i] ? 1 : -1',
            'var a = array.new_float()',
            'a.push(close)',
            'if a.size() > 50',
            '    a.shift()',
            "plot(zscore(close, 20), 'Z')",
            "plot(score, 'Score')",
            "plot(a.avg(), 'Avg')",
        ]],
        // loop-heavy: nested loops over an array and over history, some 1,200
        // array and history reads per bar
        ['nested', [
            '//@version=5',
            "indicator('Nested', overlay=false)",
            'n = 20',
            'var h = array.new_float(0)',
            'h.unshift(close)',
            'if h.size() > n',
            '    h.pop()',
            's = 0.0',
            'for i = 0 to h.size() - 1',
            '    for j = 0 to n - 1',
            '        s += h.get(i) * close[j] - high[j] / 1e6',
            "plot(s, 'Sum')",
        ]],
        // a large array made on every bar
        ['alloc', [
            '//@version=5',
            "indicator('Alloc', overlay=false)",
            'b = array.new_float(1000, 0.0)',
            'b.set(0, close)',
            "plot(b.get(0), 'First')",
        ]],
        // the plainest script: one series back
        ['plot', [
            '//@version=5',
            "indicator('Close', overlay=true)",
            'plot(close)',
        ]],
    ];

    // 20,000 hourly candles of a random walk, as bench_pine has always made
    // them (the same 32-bit generator, the same arithmetic).
    function espelmes(n) {
        var r = { time: [], open: [], high: [], low: [], close: [], volume: [] };
        var p = 30000, s = 7;
        for (var i = 0; i < n; i++) {
            s = (Math.imul(s, 1103515245) + 12345) >>> 0;
            var o = p;
            p = Math.max(1, p * (1 + ((s % 10000) / 10000 - 0.5) * 0.02));
            var c = Math.round(p * 100) / 100;
            r.time.push(1600000000 + i * 3600);
            r.open.push(o);
            r.high.push(Math.max(o, c) + 12.5);
            r.low.push(Math.min(o, c) - 11.25);
            r.close.push(c);
            r.volume.push(100 + i % 50);
        }
        return r;
    }

    g.PineBench = {
        espelmes: 20000,
        noms: SCRIPTS.map(function (s) { return s[0]; }),
        scripts: SCRIPTS.map(function (s) { return s[1].join('\n') + '\n'; }),
        candles: espelmes
    };
})(typeof module !== 'undefined' ? module.exports : globalThis);
