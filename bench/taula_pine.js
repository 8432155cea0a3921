// The engine's speed in the program's engine against Node, in one run: the
// scripts of pine_casos.js over its 20,000 candles, timed by bench_pine's
// BM_motor (QJSEngine, three repetitions) and here under Node (two sittings),
// printed as a table with the ratio of the two. Pin it to one core, and the
// program's engine with it:
//   taskset -c 2 node bench/taula_pine.js build/bench/bench_pine
'use strict';
const vm = require('vm');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const ARREL = path.join(__dirname, '..');
const { PineBench } = require('./pine_casos.js');
const FITXERS = ['lexer', 'parser', 'motor', 'std', 'sortides', 'estrategia', 'pine'];
const SEGONS = 2;

// The candles as the host hands them over: six columns of one buffer.
function columnes() {
    const e = PineBench.candles(PineBench.espelmes);
    const camps = ['time', 'open', 'high', 'low', 'close', 'volume'];
    const n = e.time.length;
    const buf = new ArrayBuffer(n * camps.length * 8);
    const r = {};
    camps.forEach((k, i) => {
        r[k] = new Float64Array(buf, i * n * 8, n);
        r[k].set(e[k]);
    });
    return r;
}

// One sitting of one script, as BM_motor does it: a fresh context, then runs
// for SEGONS seconds; the mean of a run, in ms.
function sessio(codi, c) {
    const ctx = vm.createContext({});
    for (const f of FITXERS)
        vm.runInContext(fs.readFileSync(path.join(ARREL, 'pine', f + '.js'), 'utf8'), ctx, { filename: f + '.js' });
    ctx.__codi = codi;
    ctx.__c = c;
    ctx.__o = { valors: {}, marc: '60', simbol: 'BINANCE:BTCUSDT', enCurs: false, tempsMaxim: 20000 };
    const corre = vm.runInContext('(function () { var r = Pine.executa(__codi, __c, __o); return r.errors ? JSON.stringify(r.errors) : ""; })', ctx);
    let n = 0;
    const t0 = process.hrtime.bigint();
    let t = t0;
    while (t - t0 < BigInt(SEGONS * 1e9)) {
        const err = corre();
        if (err) throw new Error(err);
        n++;
        t = process.hrtime.bigint();
    }
    return Number(t - t0) / 1e6 / n;
}

function qjs(programa) {
    const sortida = execFileSync(programa, ['--benchmark_filter=^BM_motor/', '--benchmark_repetitions=3',
        '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'inherit'] });
    const r = {};
    for (const b of JSON.parse(sortida).benchmarks) {
        if (b.run_type !== 'iteration') continue;
        const ms = b.time_unit === 'ms' ? b.real_time : b.real_time / (b.time_unit === 'us' ? 1e3 : 1e6);
        (r[b.label] || (r[b.label] = [])).push(ms);
    }
    return r;
}

const programa = process.argv[2] || path.join(ARREL, 'build', 'bench', 'bench_pine');
const q = qjs(programa);
const c = columnes();
const nodeMs = {};
for (let sit = 0; sit < 2; sit++)
    PineBench.noms.forEach((nom, k) => {
        if (!q[nom]) return;
        (nodeMs[nom] || (nodeMs[nom] = [])).push(sessio(PineBench.scripts[k], c));
    });

const f = (x) => (x >= 100 ? x.toFixed(0) : x.toFixed(1));
const rang = (v) => (v.length ? f(Math.min(...v)) + '–' + f(Math.max(...v)) : '—');
console.log('| script | QJSEngine (ms) | Node (ms) | × | within 2× |');
console.log('|---|---:|---:|---:|:---:|');
for (const nom of PineBench.noms) {
    if (!q[nom]) continue;
    const a = q[nom], b = nodeMs[nom];
    const lo = Math.min(...a) / Math.max(...b), hi = Math.max(...a) / Math.min(...b);
    console.log(`| ${nom} | ${rang(a)} | ${rang(b)} | ${lo.toFixed(1)}–${hi.toFixed(1)} | ${hi <= 2 ? 'yes' : 'no'} |`);
}
