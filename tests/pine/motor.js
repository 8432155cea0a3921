// Loads the seven engine files into one fresh context, in the host's order,
// and offers small helpers to run scripts over a fixed candle set. Under the
// program's own engine (the replay of this suite in QJSEngine) the host has
// already loaded the engine as the program does, and `vm` is not there.
'use strict';
const vm = require('vm');
const fs = require('fs');
const path = require('path');

const FITXERS = ['lexer', 'parser', 'motor', 'std', 'sortides', 'estrategia', 'pine'];
const enAmfitrio = typeof globalThis.__pineEnAmfitrio !== 'undefined';

// Named time zones as the program's host resolves them (offset in minutes
// east of UTC, and a span over which it holds), here through Intl.
const formats = new Map();
function zona(nom, ms) {
    let f = formats.get(nom);
    if (f === undefined) {
        try {
            f = new Intl.DateTimeFormat('en-US', { timeZone: nom, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
        } catch (e) {
            f = null;
        }
        formats.set(nom, f);
    }
    if (!f) return null;
    const p = {};
    for (const x of f.formatToParts(new Date(ms))) p[x.type] = x.value;
    const local = Date.UTC(+p.year, +p.month - 1, +p.day, +p.hour, +p.minute, +p.second);
    // offsets change on quarter hours: the span is the quarter that holds ms
    const des = Math.floor(ms / 900000) * 900000;
    return [(local - Math.floor(ms / 1000) * 1000) / 60000, des, des + 900000];
}

function carrega() {
    const ctx = vm.createContext({ PineAmfitrio: { zona } });
    for (const f of FITXERS) {
        const cami = path.join(__dirname, '..', '..', 'pine', f + '.js');
        vm.runInContext(fs.readFileSync(cami, 'utf8'), ctx, { filename: f + '.js' });
    }
    return ctx;
}

const ctx = enAmfitrio ? globalThis : carrega();
const corre = enAmfitrio ? (codi) => (0, eval)(codi) : (codi) => vm.runInContext(codi, ctx);

// The result as the host sees it: through JSON.
function executa(codi, espelmes, opcions) {
    ctx.__a = [codi, espelmes, Object.assign({ valors: {}, marc: '60', simbol: 'BINANCE:BTCUSDT', enCurs: false, tempsMaxim: 20000 }, opcions || {})];
    return JSON.parse(corre('JSON.stringify(Pine.executa(__a[0], __a[1], __a[2]))'));
}
function comprova(codi) {
    ctx.__c = codi;
    return JSON.parse(corre('JSON.stringify(Pine.comprova(__c))'));
}

// A deterministic random walk with two-decimal prices, hourly bars.
function espelmes(n, llavor) {
    let s = llavor || 12345;
    const rnd = () => { s = (s * 1103515245 + 12345) % 2147483648; return s / 2147483648; };
    const r = [];
    let p = 100;
    for (let i = 0; i < n; i++) {
        const o = Math.round(p * 100) / 100;
        p = Math.max(1, p * (1 + (rnd() - 0.5) * 0.04));
        const c = Math.round(p * 100) / 100;
        const h = Math.round((Math.max(o, c) + rnd() * 1.5) * 100) / 100;
        const l = Math.round((Math.min(o, c) - rnd() * 1.5) * 100) / 100;
        r.push({ time: 1700000000 + i * 3600, open: o, high: h, low: l, close: c, volume: Math.round(500 + rnd() * 1000) });
    }
    return r;
}

// Plot values (null read as NaN) of a script's plots.
function valors(r, k) {
    if (r.errors) throw new Error('script failed: ' + JSON.stringify(r.errors));
    return r.plots[k || 0].valors.map((v) => (v === null ? NaN : v));
}

module.exports = { carrega, executa, comprova, espelmes, valors, ctx };
