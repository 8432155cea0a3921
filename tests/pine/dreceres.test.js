// Forms that public scripts use a lot: several statements on one line,
// comparisons with na, and show_last together with a negative offset.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { executa, comprova, espelmes, valors } = require('./motor.js');

const E = espelmes(30, 4242);
const C = E.map((c) => c.close);
const N = E.length;
const iguals = (a, b) => (Number.isNaN(b) ? Number.isNaN(a) : Math.abs(a - b) < 1e-9 * Math.max(1, Math.abs(b)));

// [name, script after the declaration, expected values of plot 0 (function of the bar)]
const CASOS = [
    ['two typed declarations', 'float a = 1.0, float b = 2.0\nplot(a * 10 + b)', () => 12],
    ['three plain declarations', 'a = 1, b = 2, c = a + b\nplot(c)', () => 3],
    ['two reassignments', 'x = 0\ny = 0\nx := 1, y := 2\nplot(x * 10 + y)', () => 12],
    ['compound assignments', 'var s = 0.0\nvar n = 0\ns += close, n += 1\nplot(s / n)', (i) => C.slice(0, i + 1).reduce((a, b) => a + b, 0) / (i + 1)],
    ['var declarations', 'var int a = 0, var int b = 100\na += 1, b -= 1\nplot(a * 1000 + b)', (i) => (i + 1) * 1000 + 99 - i],
    ['inside a block', 's = 0\nif close > 0\n    a = 2, b = 3\n    s := a * b\nplot(s)', () => 6],
    ['calls as statements', 'a = array.new_float()\na.push(1), a.push(2), a.push(3)\nplot(a.size())', () => 3],
    ['one-line function body', 'f(x) => y = x * 2, y + 1\nplot(f(4))', () => 9],
    ['one-line switch arms', 'p = 0, q = 0\nswitch bar_index % 2\n    0 => p := 1, q := 2\n    => p := 3, q := 4\nplot(p * 10 + q)', (i) => (i % 2 === 0 ? 12 : 34)],
    // A comparison involving na is never true, so na never enters var state.
    ['na != 0', 'x = close[1000]\nplot(x != 0 ? 1 : 0)', () => 0],
    ['0 != na', 'plot(0 != na ? 1 : 0)', () => 0],
    ['na == na', 'plot(na == na ? 1 : 0)', () => 0],
    ['na < and >', 'x = close[1000]\nplot((x < 1 ? 1 : 0) + (x > 1 ? 10 : 0) + (x >= 1 ? 100 : 0) + (x <= 1 ? 1000 : 0))', () => 0],
    ['a number != another one', 'plot(close != close[1] ? 1 : 0)', (i) => (i > 0 && C[i] !== C[i - 1] ? 1 : 0)],
    ['texts and booleans still compare', 'plot((syminfo.ticker != "X" ? 1 : 0) + (true != false ? 10 : 0) + ("a" != "a" ? 100 : 0))', () => 11],
    ['na kept out of var state', 'var float ult = 0.0\nx = bar_index % 3 == 0 ? na : close\nif x != 0\n    ult := x\nplot(ult)', (i) => {
        let u = 0;
        for (let k = 0; k <= i; k++) if (k % 3 !== 0) u = C[k];
        return u;
    }],
    ['!= over whole series', 'a = close[2]\nplot(a != close ? 1 : 0)', (i) => (i >= 2 && C[i - 2] !== C[i] ? 1 : 0)],
];

for (const [nom, codi, esperat] of CASOS) {
    test('statements and comparisons: ' + nom, () => {
        for (const versio of [5, 6]) {
            const v = valors(executa('//@version=' + versio + '\nindicator("t")\n' + codi, E));
            for (let i = 0; i < N; i++)
                assert.ok(iguals(v[i], esperat(i)), `v${versio} bar ${i}: got ${v[i]}, expected ${esperat(i)}`);
        }
    });
}

test('a comma that ends nothing is still a syntax error', () => {
    for (const codi of ['a = 1,, b = 2', 'a = (1, 2)']) {
        const r = comprova('//@version=5\nindicator("t")\n' + codi + '\nplot(close)');
        assert.ok(Array.isArray(r) && r.length > 0, codi + ': ' + JSON.stringify(r));
    }
});

// [name, plot arguments, expected visible values (function of the bar)]
const VISIBLES = [
    ['show_last alone', 'show_last=5', (i) => (i >= N - 5 ? C[i] : NaN)],
    ['negative offset', 'offset=-2', (i) => (i < N - 2 ? C[i + 2] : NaN)],
    ['show_last with a negative offset', 'show_last=5, offset=-2', (i) => (i >= N - 7 && i < N - 2 ? C[i + 2] : NaN)],
    ['show_last with a positive offset', 'show_last=5, offset=2', (i) => (i >= N - 3 ? C[i - 2] : NaN)],
    ['show_last longer than the plot', 'show_last=100, offset=-3', (i) => (i < N - 3 ? C[i + 3] : NaN)],
];

for (const [nom, args, esperat] of VISIBLES) {
    test('plots: ' + nom, () => {
        const v = valors(executa('//@version=5\nindicator("t")\nplot(close, ' + args + ')', E));
        for (let i = 0; i < N; i++) assert.ok(iguals(v[i], esperat(i)), `bar ${i}: got ${v[i]}, expected ${esperat(i)}`);
    });
}
