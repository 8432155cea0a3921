// @function-body: declares nothing at the top level (globals go through globalThis)
// Entry points: Pine.executa runs a script over candles and returns the result
// object; Pine.comprova checks a script and returns its errors. Compiled
// scripts are cached by their text, so a script edited and run again compiles
// once.
(function (g) {
    'use strict';
    var ErrorPine = g.PineLexer.ErrorPine, M = g.PineMotor, S = g.PineStd, Sort = g.PineSortides, Est = g.PineEstrategia;
    // The chart runs several scripts one after another: the last few compiled
    // ones are kept, by their text.
    var cau = [];
    var MIDA_CAU = 16;

    function compila(codi) {
        for (var i = 0; i < cau.length; i++) {
            if (cau[i].codi === codi) {
                var c0 = cau[i];
                cau.splice(i, 1);
                cau.push(c0);
                return c0.comp;
            }
        }
        var linies = String(codi).split('\n');
        for (var l = 0; l < linies.length; l++) {
            var m = /^\s*\/\/\s*@version\s*=\s*(\d+)/.exec(linies[l]);
            if (m && +m[1] < 5) throw new ErrorPine('Pine version ' + m[1] + ' scripts are not supported: only versions 5 and 6 are', l + 1, 1);
        }
        var c = M.compila(codi);
        cau.push({ codi: codi, comp: c });
        if (cau.length > MIDA_CAU) cau.shift();
        return c;
    }

    function errorDe(ex, pos) {
        if (ex instanceof ErrorPine) {
            var e = { text: ex.text };
            var l = ex.linia, c = ex.columna;
            if (l == null && pos) { l = pos[0]; c = pos[1]; }
            if (l != null) e.linia = l;
            if (c != null) e.columna = c;
            return e;
        }
        var t = ex && ex.message ? ex.message : String(ex);
        var r = { text: (ex instanceof RangeError ? 'Run-time error: ' : 'Internal error: ') + t };
        if (pos) { r.linia = pos[0]; r.columna = pos[1]; }
        return r;
    }

    function nombre(v) { return typeof v === 'number' ? v : NaN; }

    // Builds the run's state over a set of candles (the chart's, or a higher timeframe built from them).
    function runtime(comp, dades, opcions, principal) {
        var R = {};
        S.prepara(R);
        Est.prepara(R);
        R.F = M.Reg.funcs;
        R.Fv = M.Reg.vec;
        R.Fs = Sort.Fs;
        R.materialitza = function (f) { var o = S.ple(R.n, null); S.trossos(R.n, function (a, b) { f(a, b, o); }); return o; };
        R.constant = function (v) { return typeof v === 'number' ? S.f64(R.n, v) : S.ple(R.n, v); };
        R.fila = function (arrs, i) { var r = new Array(arrs.length); for (var k = 0; k < arrs.length; k++) r[k] = arrs[k][i]; return r; };
        var n = dades.T.length;
        R.n = n;
        R.temps = dades.temps;
        // the price series, the derived prices and the bar closing times are
        // made on first use: most scripts read only a few of them
        ['O', 'H', 'L', 'C', 'V', 'T'].forEach(function (k) {
            alPrimerAcces(R, k, function () { return dades[k]; });
        });
        var derivades = {
            hl2: function (a, i, j) { var H = R.H, L = R.L; for (; i < j; i++) a[i] = (H[i] + L[i]) / 2; },
            hlc3: function (a, i, j) { var H = R.H, L = R.L, C = R.C; for (; i < j; i++) a[i] = (H[i] + L[i] + C[i]) / 3; },
            ohlc4: function (a, i, j) { var O = R.O, H = R.H, L = R.L, C = R.C; for (; i < j; i++) a[i] = (O[i] + H[i] + L[i] + C[i]) / 4; },
            hlcc4: function (a, i, j) { var H = R.H, L = R.L, C = R.C; for (; i < j; i++) a[i] = (H[i] + L[i] + 2 * C[i]) / 4; },
            TC: function (a, i, j) {
                var T = R.T, pas = n > 1 ? T[n - 1] - T[n - 2] : 60000;
                for (; i < j; i++) a[i] = i + 1 < n ? T[i + 1] : T[i] + pas;
            }
        };
        R.fonts = {};
        var noms = { open: 'O', high: 'H', low: 'L', close: 'C', volume: 'V', hl2: 'hl2', hlc3: 'hlc3', ohlc4: 'ohlc4', hlcc4: 'hlcc4' };
        Object.keys(derivades).forEach(function (nom) { alPrimerUs(R, nom, n, derivades[nom]); });
        Object.keys(noms).forEach(function (nom) {
            alPrimerAcces(R.fonts, nom, function () { return R[noms[nom]]; });
        });
        R.valors = opcions.valors || {};
        R.simbol = opcions.simbol;
        var pt = R.simbol.indexOf(':');
        R.ticker = pt >= 0 ? R.simbol.substring(pt + 1) : R.simbol;
        R.prefix = pt >= 0 ? R.simbol.substring(0, pt) : '';
        var q = /^(.*?)(USDT|USDC|USD|EUR|BTC|ETH|BUSD)$/.exec(R.ticker);
        R.moneda = q ? q[2] : 'USD';
        R.base = q ? q[1] : R.ticker;
        R.tipusSimbol = q ? 'crypto' : 'stock';
        R.marc = dades.marc;
        R.tf = S.llegeixMarc(R.marc) || S.llegeixMarc('D');
        R.enCurs = !!opcions.enCurs;
        R.mintick = dades.mintick;
        R.i = 0;
        R.inputs = []; R.clausInput = {};
        R.plots = {}; R.formes = {}; R.hlines = {}; R.linies = []; R.etiquetes = []; R.caixes = []; R.taules = [];
        R.fons = null; // made on the first background colour
        R.maxLinies = 50; R.maxEtiquetes = 50; R.maxCaixes = 50;
        R.sobrePreu = false;
        R.limit = opcions.limit;
        R.tempsMaxim = opcions.tempsMaxim;
        R.principal = principal;
        R.secMarc = null;
        R.secValors = {};
        R.secCau = {};
        R.comp = comp;
        R.opcions = opcions;
        R.dades = dades;
        R.dt = function (t) { return new Date(t); };
        R.setmana = S.setmana;
        R.dia = function (t) { return Math.floor(t / 86400000) * 86400000; };
        var marcs = {};
        R.marcDe = function (tf) {
            if (S.esNa(tf) || tf === '') return R.tf;
            var m = marcs[tf];
            if (m) return m;
            m = S.llegeixMarc(tf);
            if (!m) S.err('Invalid timeframe: "' + tf + '"');
            marcs[tf] = m;
            return m;
        };
        R.trVar = function () { return S.tr(R, false); };
        R.serieCum = function (k) { return (R.cum || (R.cum = S.seriesCum(R)))[k][R.i]; };
        R.serieCumArr = function (k) {
            if (k === 'vwap') { R.vwapVar(); return R.vwap; }
            return (R.cum || (R.cum = S.seriesCum(R)))[k];
        };
        R.vwapVar = function () {
            if (!R.vwap) {
                var a = S.f64(n, 0), sv = 0, sp = 0, prev;
                var T = R.T, V = R.V, hlc3 = R.hlc3;
                S.trossos(n, function (k0, k1) {
                    for (var k = k0; k < k1; k++) {
                        var p = Math.floor(T[k] / 86400000);
                        if (p !== prev) { sv = 0; sp = 0; prev = p; }
                        sp += hlc3[k] * V[k]; sv += V[k];
                        a[k] = sv ? sp / sv : NaN;
                    }
                });
                R.vwap = a;
            }
            return R.vwap[R.i];
        };
        R.vius = function (ll) { return ll.filter(function (o) { return !o.esborrat; }); };
        R.enumVals = function (d) { return d && d.$e ? enumsDe(R, d) : []; };
        R.sec = function (k, sym, tf, f, gaps, look) { return seguretat(R, k, sym, tf, f, gaps, look); };
        return R;
    }
    function enumsDe(R, d) {
        // the members of an enum value's type, in declaration order
        var out = [];
        var taula = R.enumTaules && R.enumTaules[d.$e];
        if (taula) for (var k in taula) out.push(taula[k]);
        return out.length ? out : [d];
    }

    // The candles come either as a list of candle objects or as columns: an
    // object holding the six fields, each a list of numbers of one length.
    // The host hands them over as columns, views of one binary buffer, which
    // cost nothing to read in where text has to be parsed.
    var CAMPS = ['time', 'open', 'high', 'low', 'close', 'volume'];
    function esColumnes(e) {
        if (!e || typeof e !== 'object' || Array.isArray(e) || !e.time || typeof e.time.length !== 'number') return false;
        for (var k = 1; k < CAMPS.length; k++) {
            var c = e[CAMPS[k]];
            if (!c || c.length !== e.time.length) return false;
        }
        return true;
    }
    function nombreDe(espelmes) { return esColumnes(espelmes) ? espelmes.time.length : espelmes.length; }

    // The candles' fields as series. Each price series is read from the candles
    // on its first use: a script that never reads the open or the volume does
    // not pay for them. They are plain arrays: the engine reads an element of
    // a plain array several times faster than one of a typed array, and
    // scripts read the prices in their loops.
    function dadesDe(espelmes, marc) {
        var col = esColumnes(espelmes) ? espelmes : null;
        var n = nombreDe(espelmes);
        // the times in seconds go out as they are in the result: a plain array
        var temps = S.ple(n, NaN);
        // (v === +v holds for every number but na, without a call)
        if (col) {
            var ct = col.time;
            S.trossos(n, function (i, j) {
                for (; i < j; i++) { var v = ct[i]; temps[i] = v === +v ? v : nombre(v); }
            });
        } else {
            S.trossos(n, function (i, j) {
                for (; i < j; i++) { var v = espelmes[i].time; temps[i] = v === +v ? v : nombre(v); }
            });
        }
        var d = { temps: temps, marc: marc };
        var lectors = col ? {
            O: columna(col.open), H: columna(col.high), L: columna(col.low), C: columna(col.close), V: columna(col.volume)
        } : {
            O: function (a, i, j) { for (; i < j; i++) { var v = espelmes[i].open; a[i] = v === +v ? v : nombre(v); } },
            H: function (a, i, j) { for (; i < j; i++) { var v = espelmes[i].high; a[i] = v === +v ? v : nombre(v); } },
            L: function (a, i, j) { for (; i < j; i++) { var v = espelmes[i].low; a[i] = v === +v ? v : nombre(v); } },
            C: function (a, i, j) { for (; i < j; i++) { var v = espelmes[i].close; a[i] = v === +v ? v : nombre(v); } },
            V: function (a, i, j) { for (; i < j; i++) { var v = espelmes[i].volume; a[i] = v === +v ? v : nombre(v); } }
        };
        lectors.T = function (a, i, j) { for (; i < j; i++) a[i] = temps[i] * 1000; };
        Object.keys(lectors).forEach(function (k) {
            alPrimerAcces(d, k, function () {
                var a = S.ple(n, NaN);
                S.trossos(n, function (i, j) { lectors[k](a, i, j); });
                return a;
            });
        });
        d.mintick = mintickDe(d.C);
        return d;
    }
    function columna(c) {
        return function (a, i, j) { for (; i < j; i++) { var v = c[i]; a[i] = v === +v ? v : nombre(v); } };
    }
    // Gives obj[nom] the value fer() makes when it is first read; from then on
    // it is a plain property, since a getter is a call on every read.
    function alPrimerAcces(obj, nom, fer) {
        Object.defineProperty(obj, nom, {
            get: function () {
                var v = fer();
                Object.defineProperty(obj, nom, { value: v, writable: true, enumerable: true, configurable: true });
                return v;
            },
            enumerable: true, configurable: true
        });
    }
    // Gives obj[nom] a series of n numbers made by f(array, from, to) when first read.
    function alPrimerUs(obj, nom, n, f) {
        alPrimerAcces(obj, nom, function () {
            var a = S.f64(n, 0);
            S.trossos(n, function (i, j) { f(a, i, j); });
            return a;
        });
    }
    function mintickDe(C) {
        var dec = 0;
        for (var i = Math.max(0, C.length - 200); i < C.length; i++) {
            var v = C[i];
            if (!(v === v)) continue;
            for (var k = 0; k < 10 && Math.abs(v * Math.pow(10, k) - Math.round(v * Math.pow(10, k))) > 1e-7; k++);
            if (k > dec) dec = k;
        }
        return Math.pow(10, -dec);
    }

    // Candles of a higher timeframe built from the chart's.
    function agrega(d, marc) {
        var tf = S.llegeixMarc(marc);
        var O = [], H = [], L = [], C = [], V = [], T = [], temps = [], index = new Array(d.T.length), ultim = new Array(d.T.length);
        var prev = null;
        for (var i = 0; i < d.T.length; i++) {
            var p = S.periode(tf, d.T[i]);
            if (p !== prev) {
                O.push(d.O[i]); H.push(d.H[i]); L.push(d.L[i]); C.push(d.C[i]); V.push(d.V[i]); T.push(d.T[i]); temps.push(d.temps[i]);
                prev = p;
            } else {
                var k = O.length - 1;
                if (d.H[i] > H[k]) H[k] = d.H[i];
                if (d.L[i] < L[k]) L[k] = d.L[i];
                C[k] = d.C[i];
                V[k] += d.V[i];
            }
            index[i] = O.length - 1;
        }
        for (var j = 0; j < index.length; j++) ultim[j] = j === index.length - 1 || index[j + 1] !== index[j];
        return { O: O, H: H, L: L, C: C, V: V, T: T, temps: temps, marc: marc, mintick: d.mintick, index: index, ultim: ultim };
    }

    // Heikin Ashi candles of a candle set, with the same bars.
    function heikinAshi(d) {
        var n = d.T.length, O = new Array(n), H = new Array(n), L = new Array(n), C = new Array(n), index = new Array(n), ultim = new Array(n);
        for (var i = 0; i < n; i++) {
            C[i] = (d.O[i] + d.H[i] + d.L[i] + d.C[i]) / 4;
            O[i] = i === 0 ? (d.O[i] + d.C[i]) / 2 : (O[i - 1] + C[i - 1]) / 2;
            H[i] = Math.max(d.H[i], O[i], C[i]);
            L[i] = Math.min(d.L[i], O[i], C[i]);
            index[i] = d.index ? d.index[i] : i;
            ultim[i] = d.ultim ? d.ultim[i] : true;
        }
        return { O: O, H: H, L: L, C: C, V: d.V, T: d.T, temps: d.temps, marc: d.marc, mintick: d.mintick, index: d.index || index, ultim: d.ultim || ultim };
    }
    var HA = 'heikinashi=';

    function seguretat(R, k, sym, tf, f, gaps, look) {
        var ha = typeof sym === 'string' && sym.indexOf(HA) === 0;
        if (ha) sym = sym.substring(HA.length);
        if (!S.esNa(sym) && sym !== R.simbol && sym !== R.ticker && sym !== '') {
            S.err("request.security: only the chart's own symbol can be requested, not '" + sym + "'");
        }
        var clau = (ha ? HA : '') + (S.esNa(tf) ? '' : tf);
        if (R.secMarc !== null) {
            // inside a higher-timeframe pass: record the value of this call for its bar
            var v = f();
            if (clau === R.secMarc) (R.secValors[k] || (R.secValors[k] = []))[R.i] = v;
            return v;
        }
        var m = S.esNa(tf) || tf === '' ? R.tf : S.llegeixMarc(tf);
        if (!m) S.err('request.security: invalid timeframe "' + tf + '"');
        if (m.seg <= R.tf.seg && !ha) return f();
        var c = R.secCau[clau];
        if (!c) {
            // Heikin Ashi candles are built from the candles of the requested timeframe
            var dh = m.seg <= R.tf.seg ? heikinAshi(R.dades) : ha ? heikinAshi(agrega(R.dades, tf)) : agrega(R.dades, tf);
            var RH = runtime(R.comp, dh, R.opcions, false);
            RH.secMarc = clau;
            RH.enumTaules = R.enumTaules;
            var prog = R.comp.fabrica(RH);
            S.trossos(RH.n, function (i, j) { barres(RH, prog.bar, i, j); });
            c = R.secCau[clau] = { d: dh, v: RH.secValors };
        }
        var vals = c.v[k] || [];
        var j = c.d.index[R.i];
        var ultim = c.d.ultim[R.i];
        var primer = R.i === 0 || c.d.index[R.i - 1] !== j;
        if (look === 'barmerge.lookahead_on' || look === true) {
            if (gaps === 'barmerge.gaps_on' && !primer) return buit(vals[j]);
            return vals[j];
        }
        if (gaps === 'barmerge.gaps_on') return ultim ? vals[j] : buit(vals[j]);
        return ultim ? vals[j] : (j > 0 ? vals[j - 1] : buit(vals[j]));
    }
    function buit(v) {
        if (Array.isArray(v)) return v.map(function () { return NaN; });
        return NaN;
    }
    M.Reg.fn('request.security', 'symbol,timeframe,expression,gaps,lookahead,ignore_invalid_symbol,currency,calc_bars_count', null, {
        c: function (e, amb, d) {
            var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
            if (!ord[2]) M.error("'request.security' needs an expression", e);
            var k = this.sec++;
            var as = this.args([ord[0], ord[1]], amb);
            var gaps = ord[3] ? this.expr(ord[3], amb) : 'undefined', look = ord[4] ? this.expr(ord[4], amb) : 'undefined';
            return '$R.sec(' + k + ', ' + as[0] + ', ' + as[1] + ', function () { return ' + this.expr(ord[2], amb) + '; }, ' + gaps + ', ' + look + ')';
        }
    });
    // Tickers: the chart's own symbol, or its Heikin Ashi candles.
    M.Reg.fn('ticker.heikinashi', 'symbol', function (R, sym) { return HA + (S.esNa(sym) ? R.simbol : String(sym)); });
    M.Reg.fn('ticker.new', 'prefix,ticker,session,adjustment,backadjustment,settlement_as_close', function (R, p, t) {
        return S.esNa(p) || p === '' ? String(t) : p + ':' + t;
    });
    M.Reg.fn('ticker.modify', 'tickerid,session,adjustment,backadjustment,settlement_as_close', function (R, t) { return t; });
    M.Reg.fn('ticker.standard', 'symbol', function (R, t) {
        if (S.esNa(t)) return R.simbol;
        t = String(t);
        return t.indexOf(HA) === 0 ? t.substring(HA.length) : t;
    });
    M.Reg.fn('ticker.inherit', 'from_tickerid,symbol', function (R, de, t) { return t; });
    ['request.financial', 'request.dividends', 'request.earnings', 'request.splits', 'request.quandl', 'request.economic', 'request.seed', 'request.currency_rate', 'request.security_lower_tf'].forEach(function (n) {
        M.Reg.fn(n, 'a,b,c,d,e,f,g,h', function () { S.err("'" + n + "' is not supported: only request.security on the chart's own symbol is available"); });
    });

    // One slice of the bar loop.
    function barres(R, bar, i, j) {
        for (; i < j; i++) {
            R.i = i;
            if (R.estr) Est.abansDeBarra(R);
            bar(i);
            if (R.estr) Est.despresDeBarra(R);
        }
        if (Date.now() > R.limit) S.err('The script ran longer than the time limit of ' + R.tempsMaxim + ' ms');
    }

    function executa(codi, espelmes, opcions) {
        opcions = opcions || {};
        if (!esColumnes(espelmes) && !Array.isArray(espelmes)) espelmes = [];
        var inici = Date.now();
        var tempsMaxim = typeof opcions.tempsMaxim === 'number' && opcions.tempsMaxim > 0 ? opcions.tempsMaxim : 20000;
        var comp;
        try {
            comp = compila(String(codi));
        } catch (ex) {
            return { errors: [errorDe(ex, null)] };
        }
        S.comencaRun(nombreDe(espelmes));
        try {
            return executaRun(comp, espelmes, opcions, inici, tempsMaxim);
        } finally {
            S.acabaRun();
        }
    }
    function executaRun(comp, espelmes, opcions, inici, tempsMaxim) {
        var dades = dadesDe(espelmes, typeof opcions.marc === 'string' && opcions.marc ? opcions.marc : '1D');
        var R = runtime(comp, dades, {
            valors: opcions.valors && typeof opcions.valors === 'object' ? opcions.valors : {},
            simbol: typeof opcions.simbol === 'string' ? opcions.simbol : '',
            enCurs: !!opcions.enCurs, limit: inici + tempsMaxim, tempsMaxim: tempsMaxim
        }, true);
        var errors = [];
        var prog = null;
        try {
            prog = comp.fabrica(R);
            R.enumTaules = prog.enums;
            S.trossos(R.n, function (i, j) { barres(R, prog.bar, i, j); });
        } catch (ex) {
            var p = prog ? comp.pos[prog.pos()] : null;
            var e = errorDe(ex, p);
            if (R.n) e.text = e.text + ' (bar ' + R.i + ')';
            R.barraError = R.i;
            errors.push(e);
        }
        var r;
        try {
            r = Sort.resultat(R);
            if (R.estr) r.estrategia = Est.informe(R);
        } catch (ex2) {
            r = {};
            errors.push(errorDe(ex2, null));
        }
        if (errors.length) r.errors = errors;
        return r;
    }

    function comprova(codi) {
        try {
            compila(String(codi));
            return [];
        } catch (ex) {
            return [errorDe(ex, null)];
        }
    }

    g.Pine = { executa: executa, comprova: comprova, versio: 1 };
})(globalThis);
