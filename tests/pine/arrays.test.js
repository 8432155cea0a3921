// Array reads and writes are served in place inside loops: every case that
// is not a whole index within an array must still give the checked result
// or the same run-time error, both as a method and as a function.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { executa, espelmes, valors } = require('./motor.js');

const E = espelmes(20, 99);

// [name, script after the declaration, expected value of plot 0 on every bar]
const VALORS = [
    ['get, method', 'a = array.from(10.0, 20.0, 30.0)\nplot(a.get(1))', 20],
    ['get, function', 'a = array.from(10.0, 20.0, 30.0)\nplot(array.get(a, 2))', 30],
    ['get, negative index counts from the end', 'a = array.from(10.0, 20.0, 30.0)\nplot(a.get(-1) + array.get(a, -3))', 40],
    ['get, a fractional index is cut', 'a = array.from(10.0, 20.0, 30.0)\nplot(a.get(1.7) + array.get(a, 0.2))', 30],
    ['get of an array element of an array', 'a = array.new<float>(0)\na.push(5)\nb = array.from(0, 0)\nplot(a.get(b.get(1)))', 5],
    ['set then get', 'a = array.new_float(3, 0)\na.set(2, 7)\narray.set(a, -3, 1)\nplot(a.get(2) * 10 + a.get(0))', 71],
    ['size, push, pop, shift, unshift', 'a = array.new_float(0)\na.push(1)\na.push(2)\na.unshift(3)\nx = a.pop()\ny = a.shift()\nplot(a.size() * 100 + x * 10 + y)', 123],
    ['get in nested loops over history', 's = 0.0\na = array.from(1.0, 2.0)\nfor i = 0 to 1\n    for j = 0 to 1\n        s += a.get(i) * nz(close[j])\nplot(s - 3 * (close + nz(close[1])))', 0],
    // new arrays are copies of kept models: each must stand apart from the
    // model and from the others, for every size and value
    ['new arrays of one size and value stand apart', 'a = array.new_float(100, 0.0)\na.set(0, 5)\nb = array.new_float(100, 0.0)\nplot(b.get(0) * 10 + a.get(0) + b.size() / 100)', 6],
    ['writes into a new array reach no later one', 'a = array.new_float(100, 2.0)\nfor i = 0 to 99\n    a.set(i, a.get(i) + bar_index)\nplot(a.get(50) - bar_index)', 2],
    ['new arrays of many sizes', 's = 0.0\nfor n = 60 to 70\n    a = array.new_float(n, 1.0)\n    s += a.size() + a.get(n - 1)\nplot(s)', 726],
    ['new arrays of na by default', 'a = array.new_float(200)\nb = array.new_float(200, 3.0)\nplot((na(a.get(199)) ? 1 : 0) + b.get(199))', 4],
    ['new arrays of booleans and texts', 'a = array.new_bool(100, true)\nb = array.new_string(100, "x")\nplot((a.get(99) ? 1 : 0) + (b.get(99) == "x" ? 10 : 0) + (array.new_bool(100).get(0) ? 100 : 0))', 11],
];

for (const [nom, codi, esperat] of VALORS) {
    test('arrays: ' + nom, () => {
        const v = valors(executa('//@version=5\nindicator("t")\n' + codi, E));
        v.forEach((x, i) => assert.ok(Math.abs(x - esperat) < 1e-9, `bar ${i}: got ${x}, expected ${esperat}`));
    });
}

// [name, failing statement, error text]
const ERRORS = [
    ['get out of range, method', 'x = a.get(3)', /out of bounds/],
    ['get out of range, function', 'x = array.get(a, -4)', /out of bounds/],
    ['get with an na index', 'x = a.get(na)', /na index/],
    ['get of an na array', 'b = array.new_float(0)\n    b := na\n    x = b.get(0)', /on an na (array|value)/],
    ['get of an na array, function', 'array<float> b = na\n    x = array.get(b, 0)', /na array/],
    ['set out of range', 'a.set(5, 1)', /out of bounds/],
    ['pop of an empty array', 'b = array.new_float(0)\n    x = b.pop()', /empty array/],
    ['shift of an empty array', 'b = array.new_float(0)\n    x = b.shift()', /empty array/],
    ['size of an na array', 'array<float> b = na\n    x = array.size(b)', /na array/],
];

for (const [nom, sentencia, re] of ERRORS) {
    test('arrays, run-time error: ' + nom, () => {
        const codi = '//@version=5\nindicator("t")\na = array.from(1.0, 2.0, 3.0)\nplot(close)\nif bar_index == 10\n    ' + sentencia;
        const r = executa(codi, E);
        assert.ok(r.errors && r.errors.length === 1, JSON.stringify(r.errors));
        assert.match(r.errors[0].text, re);
        assert.strictEqual(r.plots[0].valors[9], E[9].close);
    });
}
