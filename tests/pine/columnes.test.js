// The host hands the candles over as columns (views of one binary buffer):
// every script must give exactly what it gives over candle objects.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { executa, espelmes } = require('./motor.js');

const CAMPS = ['time', 'open', 'high', 'low', 'close', 'volume'];

// The columns as the host builds them: one buffer, one field after another.
function columnes(e) {
    const n = e.length;
    const buf = new ArrayBuffer(n * CAMPS.length * 8);
    const r = {};
    CAMPS.forEach((camp, k) => {
        const a = new Float64Array(buf, k * n * 8, n);
        for (let i = 0; i < n; i++) a[i] = e[i][camp];
        r[camp] = a;
    });
    return r;
}

const llegeix = (n) => fs.readFileSync(path.join(__dirname, 'scripts', n + '.pine'), 'utf8');

const CASOS = [
    ['every field and its history', 'indicator("t")\nplot(open[1] + high[2] - low + close[3] * volume / 1e3)\nplot(time - time[1])'],
    ['derived prices', 'indicator("t")\nplot(hl2)\nplot(hlc3[1])\nplot(ohlc4)\nplot(hlcc4)\nplot(time_close)'],
    ['close plotted as it is, twice, once moved', 'indicator("t")\nplot(close)\nplot(close, offset=-2)\nplot(close, show_last=3)'],
    ['series functions', 'indicator("t")\nplot(ta.sma(close, 5))\nplot(ta.atr(3))\nplot(ta.vwap)\nplot(ta.highest(high, 4)[1])'],
    ['loops over arrays and history',
        'indicator("t")\nvar h = array.new_float(0)\nh.unshift(close)\nif h.size() > 5\n    h.pop()\n'
        + 's = 0.0\nfor i = 0 to h.size() - 1\n    for j = 0 to 4\n        s += h.get(i) * close[j] - high[j] / 1e6\nplot(s)'],
    ['a higher timeframe', 'indicator("t")\nplot(request.security(syminfo.tickerid, "D", close))\nplot(request.security(syminfo.tickerid, "240", ta.sma(high, 2)))'],
    ['a strategy', 'strategy("s")\nif ta.crossover(ta.ema(close, 3), ta.ema(close, 8))\n    strategy.entry("L", strategy.long)\n'
        + 'if ta.crossunder(ta.ema(close, 3), ta.ema(close, 8))\n    strategy.close("L")\nplot(strategy.equity)'],
    ['a shared script', llegeix('supertrend')],
    ['a failing script', 'indicator("t")\nplot(close)\nif bar_index == 5\n    runtime.error("stop")'],
];

test('scripts give the same result over columns as over candle objects', () => {
    for (const n of [0, 1, 300]) {
        const e = espelmes(n, 7);
        for (const [nom, codi] of CASOS)
            assert.deepStrictEqual(executa(codi, columnes(e)), executa(codi, e), nom + ' over ' + n + ' candles');
    }
});

test('columns of unequal lengths or of the wrong kind are no candles', () => {
    const codi = 'indicator("t")\nplot(close)';
    const buits = executa(codi, []);
    const e = columnes(espelmes(5, 7));
    const casos = [
        ['a short column', Object.assign({}, e, { close: e.close.subarray(0, 4) })],
        ['a missing column', Object.assign({}, e, { volume: undefined })],
        ['times that are not a list', Object.assign({}, e, { time: 5 })],
        ['null', null],
        ['a number', 42],
    ];
    for (const [nom, c] of casos) assert.deepStrictEqual(executa(codi, c), buits, nom);
});
