// The little of Node that this suite uses, for its replay in the program's
// own engine (QJSEngine): require() of the suite's modules and of node:test,
// node:assert, fs, path and vm, with tests run as they are declared and
// their outcomes collected in __resultats. The host gives __llegeix(cami)
// (a file's text) and has loaded the engine as the program does.
(function (g) {
    'use strict';

    function text(v) {
        if (typeof v === 'string') return JSON.stringify(v);
        if (typeof v === 'number' || v === undefined || typeof v === 'function') return String(v);
        try {
            return JSON.stringify(v, function (k, x) {
                return typeof x === 'number' && !isFinite(x) ? String(x) : x === undefined ? '(undefined)' : x;
            });
        } catch (e) {
            return String(v);
        }
    }
    function falla(msg, defecte) {
        var e = new Error(msg !== undefined ? (msg instanceof Error ? msg.message : String(msg)) : defecte);
        e.name = 'AssertionError';
        throw e;
    }

    // As Node's deepStrictEqual: primitives by Object.is, the same prototype,
    // the same own keys, typed arrays, maps and sets by their contents.
    function igual(a, b) {
        if (Object.is(a, b)) return true;
        if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
        if (Object.getPrototypeOf(a) !== Object.getPrototypeOf(b)) return false;
        if (a instanceof Date) return a.getTime() === b.getTime();
        if (a instanceof RegExp) return String(a) === String(b);
        if (a instanceof Map) {
            if (a.size !== b.size) return false;
            var ok = true;
            a.forEach(function (v, k) { if (ok && (!b.has(k) || !igual(v, b.get(k)))) ok = false; });
            return ok;
        }
        if (a instanceof Set) {
            if (a.size !== b.size) return false;
            var tots = true;
            a.forEach(function (v) { if (tots && !b.has(v)) tots = false; });
            return tots;
        }
        if (ArrayBuffer.isView(a)) {
            if (a.length !== b.length) return false;
            for (var i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) return false;
            return true;
        }
        var ka = Object.keys(a), kb = Object.keys(b);
        if (ka.length !== kb.length) return false;
        for (var k = 0; k < ka.length; k++) {
            if (!Object.prototype.hasOwnProperty.call(b, ka[k]) || !igual(a[ka[k]], b[ka[k]])) return false;
        }
        return true;
    }

    var assert = function (v, msg) { assert.ok(v, msg); };
    assert.ok = function (v, msg) { if (!v) falla(msg, 'expected a true value, got ' + text(v)); };
    assert.strictEqual = function (a, b, msg) {
        if (!Object.is(a, b)) falla(msg, 'expected ' + text(b) + ', got ' + text(a));
    };
    assert.deepStrictEqual = function (a, b, msg) {
        if (!igual(a, b)) falla(msg, 'expected ' + text(b) + ', got ' + text(a));
    };
    assert.match = function (s, re, msg) {
        if (typeof s !== 'string' || !re.test(s)) falla(msg, text(s) + ' does not match ' + String(re));
    };
    assert.ifError = function (v) { if (v !== null && v !== undefined) throw v; };

    var resultats = [];
    g.__resultats = resultats;
    function test(nom, f) {
        try {
            f();
            resultats.push({ nom: nom, ok: true });
        } catch (e) {
            resultats.push({ nom: nom, ok: false, error: e && e.message !== undefined ? e.message : String(e) });
        }
    }

    var camins = {
        join: function () { return Array.prototype.slice.call(arguments).join('/').replace(/\/+/g, '/'); }
    };
    var fs = { readFileSync: function (cami) { return g.__llegeix(String(cami)); } };
    var moduls = Object.create(null);

    // A module of the suite's folder, run once as Node would: its own scope,
    // module.exports as its value.
    function carrega(carpeta, nom) {
        var cami = carpeta + '/' + nom.replace(/^\.\//, '');
        if (moduls[cami]) return moduls[cami].exports;
        var modul = { exports: {} };
        moduls[cami] = modul;
        var f = (0, eval)('(function (exports, require, module, __filename, __dirname) {\n' + fs.readFileSync(cami) + '\n})');
        f(modul.exports, requereix(carpeta), modul, cami, carpeta);
        return modul.exports;
    }
    function requereix(carpeta) {
        return function (nom) {
            switch (nom) {
                case 'node:test': return test;
                case 'node:assert': case 'assert': return assert;
                case 'fs': return fs;
                case 'path': return camins;
                case 'vm': return {};
            }
            if (nom.indexOf('./') === 0) return carrega(carpeta, nom);
            throw new Error('require: no module "' + nom + '" in the replay');
        };
    }
    g.__pineEnAmfitrio = true;
    g.__carregaProva = carrega;
})(globalThis);
