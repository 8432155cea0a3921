// @function-body: declares nothing at the top level (globals go through globalThis)
// Pine standard library: runtime helpers, math, str, color, time, inputs,
// arrays, maps, matrices and the ta.* series functions. Series functions keep
// their state in the call site's slot (`st`) and advance once per call.
(function (g) {
    'use strict';
    var M = g.PineMotor, Reg = M.Reg, fn = Reg.fn;
    var ErrorPine = g.PineLexer.ErrorPine;
    // Read once: the engine looks a global name up on every use.
    var esArray = Array.isArray;

    ['ta', 'math', 'str', 'color', 'array', 'map', 'matrix', 'input', 'request', 'timeframe', 'syminfo', 'barstate',
        'strategy', 'line', 'label', 'box', 'table', 'linefill', 'polyline', 'chart', 'shape', 'location', 'size',
        'plot', 'hline', 'display', 'extend', 'xloc', 'yloc', 'position', 'text', 'font', 'format', 'order', 'currency',
        'session', 'barmerge', 'dayofweek', 'alert', 'adjustment', 'backadjustment', 'earnings', 'dividends', 'splits',
        'scale', 'runtime', 'log', 'ticker', 'time', 'settlement_as_close'].forEach(function (n) { Reg.espais[n] = 1; });

    function err(text) { throw new ErrorPine(text); }

    // Runs f(from, to) over [0, n) in slices. The engine compiles a function
    // to machine code only after a few calls and cannot switch a running loop
    // over, so a long loop in a function called once stays interpreted; in
    // slices the same work is compiled after the third one.
    function trossos(n, f) {
        for (var a = 0; a < n; a += 256) f(a, a + 256 < n ? a + 256 : n);
    }
    // Numbers of every bar, in a typed array: the engine writes these much
    // faster than plain arrays. Those as long as the run are kept from one run
    // to the next (the engine takes ten times longer to make one than to fill
    // it, and the chart runs its scripts again over the same candles): a run
    // hands them all back when it ends, as none goes out in its result.
    var reserva = { n: -1, lliures: [], donades: [] };
    var MAX_RESERVA = 128;
    function f64(n, v) {
        var a;
        if (n === reserva.n && n > 0 && reserva.donades.length < MAX_RESERVA) {
            if (reserva.lliures.length) {
                a = reserva.lliures.pop();
                a.fill(v);
            } else {
                a = new Float64Array(n);
                if (v !== 0) a.fill(v);
            }
            reserva.donades.push(a);
            return a;
        }
        a = new Float64Array(n);
        if (v !== 0) a.fill(v);
        return a;
    }
    function comencaRun(n) {
        if (n !== reserva.n) { reserva.n = n; reserva.lliures = []; }
        reserva.donades = [];
    }
    function acabaRun() {
        var d = reserva.donades;
        for (var i = 0; i < d.length; i++) reserva.lliures.push(d[i]);
        reserva.donades = [];
    }
    // A plain array of n copies of v. The engine writes each element of a
    // new array along a slow path (and grows it step by step), but copies a
    // whole array at once: an array of a simple value asked for a second
    // time with the same length is a copy of a kept model. (A model cut to
    // length would cost the engine a second allocation.) Models and the
    // lengths asked for are forgotten past a bound.
    var models = Object.create(null), nClaus = 0, elementsModels = 0;
    var MAX_CLAUS = 4096, MAX_ELEMENTS_MODELS = 1 << 20;
    function clauModel(v) {
        switch (typeof v) {
        case 'number': return v !== v ? 'n' : v === 0 && 1 / v < 0 ? '-0' : 'n' + v;
        case 'boolean': return v ? 't' : 'f';
        case 'string': return v.length <= 32 ? 's' + v : null;
        case 'object': return v === null ? 'z' : null;
        }
        return null;
    }
    function omple(n, v) {
        var b = new Array(n);
        trossos(n, function (i, j) { for (; i < j; i++) b[i] = v; });
        return b;
    }
    function ple(n, v) {
        var clau = n < 64 ? null : clauModel(v);
        if (clau === null) return omple(n, v);
        clau += '@' + n;
        var m = models[clau];
        if (!m) {
            if (nClaus >= MAX_CLAUS || elementsModels + n > MAX_ELEMENTS_MODELS) {
                models = Object.create(null);
                nClaus = 0;
                elementsModels = 0;
            }
            if (m === undefined) {
                // the first time, only the length is remembered
                models[clau] = null;
                nClaus++;
                return omple(n, v);
            }
            m = omple(n, v);
            models[clau] = m;
            elementsModels += n;
        }
        return m.concat();
    }
    // A plain array with the same elements, for JSON.
    function aLlista(a) {
        if (Array.isArray(a)) return a;
        var n = a.length, r = ple(n, NaN);
        trossos(n, function (i, j) { for (; i < j; i++) r[i] = a[i]; });
        return r;
    }
    function esNa(x) { return x === undefined || x === null || x !== x; }
    function nombre(v, f, p) {
        if (typeof v === 'number') return v;
        if (v === undefined || v === null) return NaN;
        if (typeof v === 'boolean') return v ? 1 : 0;
        err("Cannot call '" + f + "' with argument '" + p + "'=" + descriu(v) + ': a number was expected');
    }
    function descriu(v) {
        if (typeof v === 'string') return '"' + v + '"';
        if (Array.isArray(v)) return 'an array';
        if (v && typeof v === 'object') return 'an object';
        return String(v);
    }
    function enter(v, def) { return esNa(v) ? def : Math.trunc(v); }
    function def(v, d) { return v === undefined ? d : v; }

    // ---- runtime helpers used by compiled code ----
    var Helpers = {
        hv: function (h, n, cur) {
            if (n === 0) return cur;
            if (!(n >= 0)) err('Invalid history reference: ' + n);
            var k = (h.length - Math.floor(n)) | 0;
            return k >= 0 && k < h.length ? h[k] : NaN;
        },
        hx: function (h, v, n) {
            h.push(v);
            if (!(n >= 0)) err('Invalid history reference: ' + n);
            var k = (h.length - 1 - Math.floor(n)) | 0;
            return k >= 0 ? h[k] : NaN;
        },
        na: esNa,
        div: function (a, b) { return b === 0 ? NaN : a / b; },
        // "a != b" as the language means it: never true when a number is na
        // (NaN differs from everything, itself included, in JavaScript).
        ne: function (a, b) { return a !== b && a === a && b === b; },
        aEnter: function (v) { return typeof v === 'number' ? (v === v ? (Math.abs(v) < 2147483648 ? v | 0 : Math.trunc(v)) : v) : v; },
        aBool: function (v) { return esNa(v) ? false : !!v; },
        igual: function (a, b) { return a === b || (a && b && a.$e && a === b); },
        copia: function (o) {
            if (Array.isArray(o)) return o.slice();
            if (o && typeof o === 'object') {
                var r = {};
                for (var k in o) r[k] = o[k];
                return r;
            }
            return o;
        },
        error: err
    };

    function prepara(R) {
        R.hv = Helpers.hv; R.hx = Helpers.hx; R.na = esNa; R.div = Helpers.div; R.ne = Helpers.ne;
        R.aEnter = Helpers.aEnter; R.aBool = Helpers.aBool; R.igual = Helpers.igual; R.copia = Helpers.copia;
        R.error = err;
        R.hb = function (a, k) {
            if (k > R.i) err('Invalid history reference: negative offsets are not allowed');
            return k >= 0 ? a[Math.floor(k) | 0] : NaN;
        };
        R.hbFora = function (k) {
            if (k > R.i) err('Invalid history reference: negative offsets are not allowed');
            return NaN;
        };
        // and/or of version 5: both sides already evaluated
        R.iTots = function (a, b) { return a && b; };
        R.oTots = function (a, b) { return a || b; };
        // history of an expression in a loop: one value a bar, the last run's
        R.hxb = function (h, v, n, i) {
            if (h.b !== i) { h.b = i; h.push(v); } else h[h.length - 1] = v;
            if (!(n >= 0)) err('Invalid history reference: ' + n);
            var k = (h.length - 1 - Math.floor(n)) | 0;
            return k >= 0 ? h[k] : NaN;
        };
        // state of a call site inside a loop: one per run of it within the bar
        R.sb = function (S, k, i, llista) {
            var c = S[k];
            if (c === undefined) c = S[k] = { b: -1, n: 0, s: [] };
            if (c.b !== i) { c.b = i; c.n = 0; }
            var st = c.s[c.n];
            if (st === undefined) st = c.s[c.n] = llista ? [] : {};
            c.n++;
            return st;
        };
        R.obj = function (o, camp) {
            if (esNa(o)) err("Cannot access field '" + camp + "' of an na object");
            return o;
        };
        R.iter = function (c) {
            if (Array.isArray(c)) return { v: c, k: null };
            if (c instanceof Map) {
                var ks = [], vs = [];
                c.forEach(function (v, k) { ks.push(k); vs.push(v); });
                return { v: vs, k: ks };
            }
            if (c && c.$k === 'matrix') return { v: c.d.map(function (r) { return r.slice(); }), k: null };
            if (esNa(c)) err('Cannot iterate over an na collection');
            err('Cannot iterate over ' + descriu(c));
        };
        R.met = function (o, nom, usr, args) {
            var tipus = tipusDe(o);
            if (usr) for (var i = 0; i < usr.length; i++) if (usr[i].t === tipus || usr[i].t === null) return usr[i].f(o, args);
            // every object of a user-defined type has copy()
            if (nom === 'copy' && o && o.$t && args.length === 0) return Helpers.copia(o);
            var bi = Reg.metodes[nom];
            var ns = tipus;
            if (bi && bi[ns]) {
                var d = Reg.funcs[bi[ns]];
                var as = [R];
                if (d.st) err("Method '" + nom + "' cannot be called as a method");
                as.push(o);
                for (var j = 0; j < args.length; j++) as.push(args[j]);
                return d.f.apply(null, as);
            }
            if (esNa(o)) err("Cannot call method '" + nom + "' on an na value");
            err("Unknown method '" + nom + "' for " + (tipus || 'this value'));
        };
        R.vigila = function () {
            // called from loops every few thousand iterations
            // eslint-disable-next-line no-use-before-define
            if (Date.now() > R.limit) { R.tempsEsgotat = true; err('The script ran longer than the time limit of ' + R.tempsMaxim + ' ms'); }
        };
    }

    function tipusDe(o) {
        if (Array.isArray(o)) return 'array';
        if (o instanceof Map) return 'map';
        if (typeof o === 'string') return 'str';
        if (o && typeof o === 'object') {
            if (o.$k) return o.$k;
            if (o.$t) return o.$t;
        }
        return null;
    }

    // ---- bar variables and constants ----
    var V = Reg.vars;
    V.open = 'O[$i]'; V.high = 'H[$i]'; V.low = 'L[$i]'; V.close = 'C[$i]'; V.volume = 'V[$i]';
    V.hl2 = '$R.hl2[$i]'; V.hlc3 = '$R.hlc3[$i]'; V.ohlc4 = '$R.ohlc4[$i]'; V.hlcc4 = '$R.hlcc4[$i]';
    V.time = 'T[$i]'; V.time_close = '$R.TC[$i]'; V.time_tradingday = '$R.dia(T[$i])';
    V.bar_index = '$i'; V.last_bar_index = '($R.n - 1)'; V.last_bar_time = 'T[$R.n - 1]';
    V.timenow = 'Date.now()';
    V.year = '$R.dt(T[$i]).getUTCFullYear()'; V.month = '($R.dt(T[$i]).getUTCMonth() + 1)';
    V.dayofmonth = '$R.dt(T[$i]).getUTCDate()'; V.dayofweek = '($R.dt(T[$i]).getUTCDay() + 1)';
    V.hour = '$R.dt(T[$i]).getUTCHours()'; V.minute = '$R.dt(T[$i]).getUTCMinutes()'; V.second = '$R.dt(T[$i]).getUTCSeconds()';
    V.weekofyear = '$R.setmana(T[$i])';
    V['barstate.isfirst'] = '($i === 0)'; V['barstate.islast'] = '($i === $R.n - 1)';
    V['barstate.ishistory'] = '($i < $R.n - 1 || !$R.enCurs)'; V['barstate.isrealtime'] = '($i === $R.n - 1 && $R.enCurs)';
    V['barstate.isconfirmed'] = '($i < $R.n - 1 || !$R.enCurs)'; V['barstate.isnew'] = 'true';
    // sessions are whole UTC days (the engine knows no trading hours)
    V['session.isfirstbar'] = '($i === 0 || $R.dia(T[$i]) !== $R.dia(T[$i - 1]))'; V['session.isfirstbar_regular'] = V['session.isfirstbar'];
    V['session.islastbar'] = '($R.dia($R.TC[$i]) !== $R.dia(T[$i]))'; V['session.islastbar_regular'] = V['session.islastbar'];
    V['session.ismarket'] = 'true'; V['session.ispremarket'] = 'false'; V['session.ispostmarket'] = 'false';
    V['barstate.islastconfirmedhistory'] = '($R.enCurs ? $i === $R.n - 2 : $i === $R.n - 1)';
    V['syminfo.tickerid'] = '$R.simbol'; V['syminfo.ticker'] = '$R.ticker'; V['syminfo.prefix'] = '$R.prefix';
    V['syminfo.root'] = '$R.ticker'; V['syminfo.description'] = '$R.ticker';
    V['syminfo.mintick'] = '$R.mintick'; V['syminfo.pointvalue'] = '1'; V['syminfo.currency'] = '$R.moneda';
    V['syminfo.basecurrency'] = '$R.base'; V['syminfo.type'] = '$R.tipusSimbol'; V['syminfo.timezone'] = '"Etc/UTC"';
    V['syminfo.session'] = '"24x7"'; V['syminfo.volumetype'] = '"base"'; V['syminfo.minmove'] = '1';
    V['syminfo.pricescale'] = 'Math.round(1 / $R.mintick)';
    V['timeframe.period'] = '$R.marc'; V['timeframe.main_period'] = '$R.marc'; V['timeframe.multiplier'] = '$R.tf.mult';
    V['timeframe.isintraday'] = '$R.tf.intradia'; V['timeframe.isdaily'] = '($R.tf.u === "D")';
    V['timeframe.isweekly'] = '($R.tf.u === "W")'; V['timeframe.ismonthly'] = '($R.tf.u === "M")';
    V['timeframe.isdwm'] = '!$R.tf.intradia'; V['timeframe.isminutes'] = '($R.tf.u === "")';
    V['timeframe.isseconds'] = '($R.tf.u === "S")'; V['timeframe.isticks'] = 'false';
    V['ta.tr'] = '$R.trVar()'; V['ta.obv'] = '$R.serieCum("obv")'; V['ta.accdist'] = '$R.serieCum("accdist")';
    V['ta.vwap'] = '$R.vwapVar()'; V['ta.nvi'] = '$R.serieCum("nvi")'; V['ta.pvi'] = '$R.serieCum("pvi")';
    V['ta.pvt'] = '$R.serieCum("pvt")'; V['ta.wad'] = '$R.serieCum("wad")'; V['ta.wvad'] = '$R.serieCum("wvad")';
    V['ta.iii'] = '$R.serieCum("iii")';
    V['chart.bg_color'] = '"#ffffffff"'; V['chart.fg_color'] = '"#131722ff"';
    V['chart.left_visible_bar_time'] = 'T[0]'; V['chart.right_visible_bar_time'] = 'T[$R.n - 1]';
    V['math.pi'] = 'Math.PI'; V['math.e'] = 'Math.E'; V['math.phi'] = '1.618033988749895'; V['math.rphi'] = '0.618033988749895';
    Reg.arrays = Object.assign(Object.create(null), { open: 'O', high: 'H', low: 'L', close: 'C', volume: 'V', time: 'T', time_close: '$R.TC',
        hl2: '$R.hl2', hlc3: '$R.hlc3', ohlc4: '$R.ohlc4', hlcc4: '$R.hlcc4' });

    var K = Reg.consts;
    function consts(pref, noms) { noms.split(' ').forEach(function (n) { K[pref + '.' + n] = pref + '.' + n; }); }
    consts('shape', 'xcross cross triangleup triangledown flag circle arrowup arrowdown labelup labeldown square diamond');
    consts('location', 'abovebar belowbar top bottom absolute');
    consts('size', 'auto tiny small normal large huge');
    consts('plot', 'style_line style_linebr style_stepline style_stepline_diamond style_steplinebr style_histogram style_cross style_area style_areabr style_columns style_circles linestyle_solid linestyle_dashed linestyle_dotted');
    consts('hline', 'style_solid style_dotted style_dashed');
    consts('line', 'style_solid style_dotted style_dashed style_arrow_left style_arrow_right style_arrow_both');
    consts('label', 'style_none style_xcross style_cross style_triangleup style_triangledown style_flag style_circle style_arrowup style_arrowdown style_label_up style_label_down style_label_left style_label_right style_label_lower_left style_label_lower_right style_label_upper_left style_label_upper_right style_label_center style_square style_diamond style_text_outline');
    consts('extend', 'none left right both');
    consts('xloc', 'bar_index bar_time');
    consts('yloc', 'price abovebar belowbar');
    consts('position', 'top_left top_center top_right middle_left middle_center middle_right bottom_left bottom_center bottom_right');
    consts('text', 'align_left align_center align_right align_top align_bottom wrap_auto wrap_none format_bold format_italic format_none');
    consts('font', 'family_default family_monospace');
    consts('display', 'none all pane data_window price_scale status_line pine_screener');
    consts('format', 'inherit price volume percent mintick');
    consts('order', 'ascending descending');
    consts('barmerge', 'gaps_on gaps_off lookahead_on lookahead_off');
    consts('alert', 'freq_all freq_once_per_bar freq_once_per_bar_close');
    consts('scale', 'left right none');
    consts('currency', 'USD EUR GBP JPY CHF CAD AUD BTC ETH USDT NONE');
    consts('session', 'regular extended');
    consts('adjustment', 'none splits dividends');
    K['dayofweek.sunday'] = 1; K['dayofweek.monday'] = 2; K['dayofweek.tuesday'] = 3; K['dayofweek.wednesday'] = 4;
    K['dayofweek.thursday'] = 5; K['dayofweek.friday'] = 6; K['dayofweek.saturday'] = 7;
    K['true'] = true; K['false'] = false;

    // ---- colours ----
    var COLORS = { aqua: '#00bcd4', black: '#363a45', blue: '#2196f3', fuchsia: '#e040fb', gray: '#787b86',
        green: '#4caf50', lime: '#00e676', maroon: '#880e4f', navy: '#311b92', olive: '#808000', orange: '#ff9800',
        purple: '#9c27b0', red: '#f23645', silver: '#b2b5be', teal: '#089981', white: '#ffffff', yellow: '#fdd835' };
    Object.keys(COLORS).forEach(function (n) { K['color.' + n] = COLORS[n] + 'ff'; });
    function llegeixColor(c) {
        if (typeof c !== 'string' || c.charAt(0) !== '#') return null;
        var h = c.substring(1);
        if (h.length === 6) h += 'ff';
        if (h.length !== 8) return null;
        var n = parseInt(h, 16);
        if (!(n >= 0)) return null;
        return [parseInt(h.substr(0, 2), 16), parseInt(h.substr(2, 2), 16), parseInt(h.substr(4, 2), 16), parseInt(h.substr(6, 2), 16)];
    }
    function hex2(v) { v = Math.max(0, Math.min(255, Math.round(v))); return (v < 16 ? '0' : '') + v.toString(16); }
    function fesColor(r, gg, b, a) { return '#' + hex2(r) + hex2(gg) + hex2(b) + hex2(a); }
    function alfaDeTransp(t) { return esNa(t) ? 255 : (100 - Math.max(0, Math.min(100, t))) / 100 * 255; }
    function colorArg(c, f) {
        if (esNa(c)) return null;
        var p = llegeixColor(c);
        if (!p) err("Cannot call '" + f + "' with " + descriu(c) + ': a colour was expected');
        return p;
    }
    // Scripts build the same few colours on every bar: they are remembered.
    var cauColors = {}, midaCau = 0;
    function recorda(clau, f) {
        var v = cauColors[clau];
        if (v !== undefined) return v;
        v = f();
        if (++midaCau > 4096) { cauColors = {}; midaCau = 0; }
        cauColors[clau] = v;
        return v;
    }
    fn('color.new', 'color,transp', function (R, c, t) {
        if (esNa(c)) return NaN;
        if (t === undefined) t = 0;
        return recorda(c + '|' + t, function () {
            var p = colorArg(c, 'color.new');
            return fesColor(p[0], p[1], p[2], alfaDeTransp(t));
        });
    });
    fn('color.rgb', 'red,green,blue,transp', function (R, r, gg, b, t) {
        if (esNa(r) || esNa(gg) || esNa(b)) return NaN;
        if (t === undefined) t = 0;
        return recorda(r + ',' + gg + ',' + b + ',' + t, function () { return fesColor(r, gg, b, alfaDeTransp(t)); });
    });
    fn('color.r', 'color', function (R, c) { var p = colorArg(c, 'color.r'); return p ? p[0] : NaN; });
    fn('color.g', 'color', function (R, c) { var p = colorArg(c, 'color.g'); return p ? p[1] : NaN; });
    fn('color.b', 'color', function (R, c) { var p = colorArg(c, 'color.b'); return p ? p[2] : NaN; });
    fn('color.t', 'color', function (R, c) { var p = colorArg(c, 'color.t'); return p ? Math.round((1 - p[3] / 255) * 100) : NaN; });
    fn('color.from_gradient', 'value,bottom_value,top_value,bottom_color,top_color', function (R, v, lo, hi, cb, ct) {
        if (esNa(v) || esNa(lo) || esNa(hi)) return NaN;
        var a = colorArg(cb, 'color.from_gradient'), b = colorArg(ct, 'color.from_gradient');
        if (!a || !b) return NaN;
        var k = hi === lo ? 0 : Math.max(0, Math.min(1, (v - lo) / (hi - lo)));
        return fesColor(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k, a[2] + (b[2] - a[2]) * k, a[3] + (b[3] - a[3]) * k);
    });

    // ---- math ----
    function m1(nom, f) { fn('math.' + nom, 'number', function (R, x) { return f(nombre(x, 'math.' + nom, 'number')); }); }
    m1('abs', Math.abs); m1('ceil', Math.ceil); m1('floor', Math.floor); m1('sqrt', Math.sqrt); m1('exp', Math.exp);
    m1('log', Math.log); m1('log10', Math.log10 || function (x) { return Math.log(x) / Math.LN10; });
    m1('sin', Math.sin); m1('cos', Math.cos); m1('tan', Math.tan); m1('asin', Math.asin); m1('acos', Math.acos); m1('atan', Math.atan);
    m1('sign', function (x) { return x > 0 ? 1 : x < 0 ? -1 : x === 0 ? 0 : NaN; });
    m1('todegrees', function (x) { return x * 180 / Math.PI; });
    m1('toradians', function (x) { return x * Math.PI / 180; });
    fn('math.round', 'number,precision', function (R, x, p) {
        x = nombre(x, 'math.round', 'number');
        if (esNa(p) || p === 0) return x < 0 ? -Math.round(-x) : Math.round(x);
        var f = Math.pow(10, p);
        return (x < 0 ? -Math.round(-x * f) : Math.round(x * f)) / f;
    });
    fn('math.pow', 'base,exponent', function (R, a, b) { return Math.pow(nombre(a, 'math.pow', 'base'), nombre(b, 'math.pow', 'exponent')); });
    function variadic(nom, f) {
        fn('math.' + nom, 'a,b,c,d,e,f,g,h,i,j', function (R) {
            var xs = [];
            for (var i = 1; i < arguments.length; i++) if (arguments[i] !== undefined) xs.push(nombre(arguments[i], 'math.' + nom, 'number'));
            return f(xs);
        });
    }
    // two arguments, the usual case, without building a list
    var maxN = null, minN = null;
    function max2(R, a, b, c) {
        if (c === undefined && typeof a === 'number' && typeof b === 'number') return a !== a || b !== b ? NaN : a > b ? a : b;
        return maxN.apply(null, arguments);
    }
    function min2(R, a, b, c) {
        if (c === undefined && typeof a === 'number' && typeof b === 'number') return a !== a || b !== b ? NaN : a < b ? a : b;
        return minN.apply(null, arguments);
    }
    variadic('max', function (xs) { var m = -Infinity; for (var i = 0; i < xs.length; i++) { if (xs[i] !== xs[i]) return NaN; if (xs[i] > m) m = xs[i]; } return m; });
    variadic('min', function (xs) { var m = Infinity; for (var i = 0; i < xs.length; i++) { if (xs[i] !== xs[i]) return NaN; if (xs[i] < m) m = xs[i]; } return m; });
    maxN = Reg.funcs['math.max'].f;
    minN = Reg.funcs['math.min'].f;
    Reg.funcs['math.max'].f = max2;
    Reg.funcs['math.min'].f = min2;
    variadic('avg', function (xs) { var s = 0; for (var i = 0; i < xs.length; i++) s += xs[i]; return s / xs.length; });
    fn('math.random', 'min,max,seed', function (R, a, b, seed) {
        a = def(a, 0); b = def(b, 1);
        if (!R.llavor) R.llavor = esNa(seed) ? 12345 : seed;
        R.llavor = (R.llavor * 1103515245 + 12345) % 2147483648;
        return a + (b - a) * (R.llavor / 2147483648);
    });
    fn('math.round_to_mintick', 'number', function (R, x) { return Math.round(x / R.mintick) * R.mintick; });
    fn('nz', 'source,replacement', function (R, x, r) {
        if (esNa(x)) return r === undefined ? (typeof x === 'number' || x === undefined ? 0 : x) : r;
        return x;
    });
    fn('na', 'x', function (R, x) { return esNa(x); });
    fn('fixnan', 'source', function (R, st, x) { if (esNa(x)) return st.v === undefined ? NaN : st.v; st.v = x; return x; }, { st: true });

    // ---- time ----
    // Minutes east of UTC of a zone at a moment (ms): fixed offsets ("UTC",
    // "GMT+3", "UTC-05:30") are read here; a named zone ("America/New_York")
    // is resolved by the host's `PineAmfitrio.zona(nom, ms)`, which gives
    // [minutes, from, to] (the span over which that offset holds) or null for
    // a name it does not know. A zone that cannot be resolved is an error:
    // reading it as UTC would give a wrong hour without a word.
    var fixes = Object.create(null), trams = Object.create(null);
    function despl(tz, t) {
        if (tz === undefined || tz === null || tz === '' || tz !== tz) return 0;
        tz = String(tz);
        // null: a name, not a fixed offset
        var f = fixes[tz];
        if (f === undefined) {
            var m = /^\s*(?:UTC|GMT)\s*(?:([+-])\s*(\d{1,2})(?::?(\d{2}))?)?\s*$/.exec(tz);
            f = m ? (m[1] ? (m[1] === '-' ? -1 : 1) * (parseInt(m[2], 10) * 60 + (m[3] ? parseInt(m[3], 10) : 0)) : 0) : null;
            fixes[tz] = f;
        }
        if (f !== null) return f;
        var tr = trams[tz];
        if (tr && t >= tr[1] && t < tr[2]) return tr[0];
        // no moment (an na time): no offset, and the time stays na
        if (t !== t || t === undefined) return NaN;
        var host = g.PineAmfitrio;
        tr = host && typeof host.zona === 'function' ? host.zona(tz, t) : null;
        if (!tr || typeof tr[0] !== 'number' || tr[0] !== tr[0]) err('Unknown time zone: "' + tz + '"');
        trams[tz] = [tr[0], +tr[1], +tr[2]];
        return tr[0];
    }
    function dataTz(t, tz) { return new Date(t + despl(tz, t) * 60000); }
    // The moment (ms) at which a zone's clock shows the given local time, read
    // as UTC ms; of two moments (a clock set back) the earlier.
    function desDeLocal(local, tz) {
        var o = despl(tz, local);
        var t = local - o * 60000;
        var o2 = despl(tz, t);
        if (o2 !== o) {
            var t2 = local - o2 * 60000;
            if (despl(tz, t2) === o2) t = t2;
        }
        return t;
    }
    function fnTemps(nom, f) {
        fn(nom, 'time,timezone', function (R, t, tz) {
            if (esNa(t)) return NaN;
            return f(dataTz(nombre(t, nom, 'time'), tz));
        }, { metode: false });
    }
    fnTemps('year', function (d) { return d.getUTCFullYear(); });
    fnTemps('month', function (d) { return d.getUTCMonth() + 1; });
    fnTemps('dayofmonth', function (d) { return d.getUTCDate(); });
    fnTemps('dayofweek', function (d) { return d.getUTCDay() + 1; });
    fnTemps('hour', function (d) { return d.getUTCHours(); });
    fnTemps('minute', function (d) { return d.getUTCMinutes(); });
    fnTemps('second', function (d) { return d.getUTCSeconds(); });
    fnTemps('weekofyear', function (d) { return setmana(d.getTime()); });
    function setmana(t) {
        var d = new Date(t);
        var dia = (d.getUTCDay() + 6) % 7;
        var dijous = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate() - dia + 3));
        var gener = new Date(Date.UTC(dijous.getUTCFullYear(), 0, 4));
        return 1 + Math.round(((dijous - gener) / 86400000 - 3 + ((gener.getUTCDay() + 6) % 7)) / 7);
    }
    fn('timestamp', 'timezone,year,month,day,hour,minute,second', function (R, tz, y, mo, d, h, mi, s) {
        if (typeof tz === 'string' && y === undefined) {
            var t = Date.parse(tz);
            if (t !== t) err('timestamp: cannot read the date "' + tz + '"');
            return t;
        }
        if (typeof tz !== 'string') { s = mi; mi = h; h = d; d = mo; mo = y; y = tz; tz = null; }
        if (esNa(y) || esNa(mo) || esNa(d)) return NaN;
        return desDeLocal(Date.UTC(y, mo - 1, d, def(h, 0), def(mi, 0), def(s, 0)), tz);
    });

    // Timeframes: "1", "60" (minutes), "30S", "D", "3D", "W", "M", "12M".
    function llegeixMarc(tf) {
        var m = /^(\d*)([SDWMH]?)$/.exec(String(tf));
        if (!m || (m[1] === '' && m[2] === '')) return null;
        var mult = m[1] === '' ? 1 : parseInt(m[1], 10);
        var u = m[2];
        if (u === 'H') { mult *= 60; u = ''; }
        var seg = u === 'S' ? mult : u === '' ? mult * 60 : u === 'D' ? mult * 86400 : u === 'W' ? mult * 604800 : mult * 2592000;
        return { mult: mult, u: u, seg: seg, intradia: u === '' || u === 'S' };
    }
    function periode(tf, t) {
        switch (tf.u) {
            case 'S': return Math.floor(t / 1000 / tf.mult);
            case '': return Math.floor(t / 60000 / tf.mult);
            case 'D': return Math.floor(t / 86400000 / tf.mult);
            case 'W': return Math.floor((Math.floor(t / 86400000) + 3) / 7 / tf.mult);
            default: {
                var d = new Date(t);
                return Math.floor((d.getUTCFullYear() * 12 + d.getUTCMonth()) / tf.mult);
            }
        }
    }
    fn('timeframe.in_seconds', 'timeframe', function (R, tf) {
        var m = llegeixMarc(esNa(tf) || tf === '' ? R.marc : tf);
        return m ? m.seg : NaN;
    });
    fn('timeframe.from_seconds', 'seconds', function (R, s) {
        if (s % 2592000 === 0) return (s / 2592000) + 'M';
        if (s % 604800 === 0) return (s / 604800) + 'W';
        if (s % 86400 === 0) return (s / 86400) + 'D';
        if (s % 60 === 0) return String(s / 60);
        return s + 'S';
    });
    // time(timeframe, session): the opening time of the bar of that timeframe
    // that holds the current bar, or na outside the session ("0930-1600",
    // optionally followed by ":1234567" for the days, 1 being Sunday).
    var sessions = {};
    function llegeixSessio(ses) {
        var r = sessions[ses];
        if (r) return r;
        var parts = String(ses).split(':');
        r = { dies: parts[1] || null, trams: [], sempre: false };
        parts[0].split(',').forEach(function (tr) {
            var m = /^(\d{2})(\d{2})-(\d{2})(\d{2})$/.exec(tr.trim());
            if (m) r.trams.push([+m[1] * 60 + +m[2], +m[3] * 60 + +m[4]]);
            else if (tr.trim() === '24x7') r.sempre = true;
        });
        sessions[ses] = r;
        return r;
    }
    function dinsSessio(t, ses, tz) {
        if (esNa(ses) || ses === '') return true;
        var s = llegeixSessio(ses);
        var tl = t + despl(tz, t) * 60000;
        var min = Math.floor(tl / 60000) % 1440, dia = (Math.floor(tl / 86400000) + 4) % 7 + 1;
        if (s.dies && s.dies.indexOf(String(dia)) < 0) return false;
        if (s.sempre) return true;
        for (var i = 0; i < s.trams.length; i++) {
            var a = s.trams[i][0], b = s.trams[i][1];
            if (a < b ? min >= a && min < b : min >= a || min < b) return true;
        }
        return false;
    }
    function iniciPeriode(R, tf, t) {
        var m = R.marcDe(tf);
        if (m.seg <= R.tf.seg) return t;
        var p = periode(m, t), i = R.i;
        while (i > 0 && periode(m, R.T[i - 1]) === p) i--;
        return R.T[i];
    }
    fn('time', 'timeframe,session,timezone,bars_back', function (R, tf, ses, tz) {
        var t = R.T[R.i];
        return dinsSessio(t, ses, tz) ? iniciPeriode(R, tf, t) : NaN;
    }, { metode: false });
    fn('time_close', 'timeframe,session,timezone,bars_back', function (R, tf, ses, tz) {
        var t = R.T[R.i];
        if (!dinsSessio(t, ses, tz)) return NaN;
        var m = R.marcDe(tf);
        if (m.seg <= R.tf.seg) return R.TC[R.i];
        // a higher timeframe's bar closes when its next one opens, even when the chart's candles stop earlier
        return obrePeriode(m, periode(m, t) + 1);
    }, { metode: false });
    // The opening time of period p of a timeframe (the inverse of periode).
    function obrePeriode(tf, p) {
        switch (tf.u) {
            case 'S': return p * tf.mult * 1000;
            case '': return p * tf.mult * 60000;
            case 'D': return p * tf.mult * 86400000;
            case 'W': return (p * tf.mult * 7 - 3) * 86400000;
            default: { var mes = p * tf.mult; return Date.UTC(Math.floor(mes / 12), mes % 12, 1); }
        }
    }
    fn('timeframe.change', 'timeframe', function (R, st, tf) {
        var m = R.marcDe(tf);
        var p = periode(m, R.T[R.i]);
        var r = st.p !== undefined && p !== st.p;
        st.p = p;
        return r;
    }, { st: true });

    // ---- strings ----
    // Thousands separators by hand: the program's engine doubles the commas
    // of a zero-width global replace (/\B(?=(\d{3})+(?!\d))/g).
    function agrupa(ent) {
        var k = 0;
        while (k < ent.length && (ent.charAt(k) < '0' || ent.charAt(k) > '9')) k++;
        var r = '', xifres = ent.substring(k);
        for (var i = 0; i < xifres.length; i++) {
            if (i > 0 && (xifres.length - i) % 3 === 0) r += ',';
            r += xifres.charAt(i);
        }
        return ent.substring(0, k) + r;
    }
    function decimals(n) { return n >= 1 ? 0 : Math.max(0, Math.round(-Math.log10(n))); }
    function formataNum(v, patro, R) {
        if (esNa(v)) return 'NaN';
        if (typeof v !== 'number') return String(v);
        if (patro === 'format.mintick') return v.toFixed(decimals(R.mintick));
        if (patro === 'format.percent') return formataNum(v, '#.##', R) + '%';
        if (patro === 'format.volume') {
            var a = Math.abs(v);
            if (a >= 1e9) return formataNum(v / 1e9, '#.###', R) + 'B';
            if (a >= 1e6) return formataNum(v / 1e6, '#.###', R) + 'M';
            if (a >= 1e3) return formataNum(v / 1e3, '#.###', R) + 'K';
            return formataNum(v, '#.##', R);
        }
        if (patro && patro !== 'format.inherit' && patro !== 'format.price') {
            // "pos;neg": the second pattern writes negative numbers, sign included
            var sc = String(patro).indexOf(';');
            if (sc >= 0) return v < 0 ? formataNum(-v, patro.substring(sc + 1), R) : formataNum(v, patro.substring(0, sc), R);
            var m = /^([^#0.,]*)([#0,]*)(?:\.([#0]*))?(.*)$/.exec(patro);
            if (m) {
                // a percent sign in the pattern shows hundredths
                if ((m[1] + m[4]).indexOf('%') >= 0) v *= 100;
                var min = (m[3] || '').replace(/#/g, '').length, max = (m[3] || '').length;
                var s = v.toFixed(max);
                if (max > min) {
                    var pt = s.indexOf('.');
                    var fin = s.length;
                    while (fin > pt + 1 + min && s.charAt(fin - 1) === '0') fin--;
                    if (fin === pt + 1) fin = pt;
                    s = s.substring(0, fin);
                }
                if (m[2].indexOf(',') >= 0) {
                    var parts = s.split('.');
                    parts[0] = agrupa(parts[0]);
                    s = parts.join('.');
                }
                return m[1] + s + m[4];
            }
        }
        if (Number.isInteger(v) || Math.abs(v) >= 1e21) return String(v);
        // up to eight decimals, never in exponent form
        var r = v.toFixed(8).replace(/0+$/, '');
        if (r.charAt(r.length - 1) === '.') r = r.substring(0, r.length - 1);
        return r === '-0' ? '0' : r;
    }
    function aText(v, R) {
        if (typeof v === 'string') return v;
        if (typeof v === 'boolean') return v ? 'true' : 'false';
        if (v && v.$e) return v.t;
        if (Array.isArray(v)) return '[' + v.map(function (x) { return aText(x, R); }).join(', ') + ']';
        // a matrix: one bracketed row a line
        if (v && v.$k === 'matrix') return v.d.map(function (fila) { return aText(fila, R); }).join('\n');
        return formataNum(v, null, R);
    }
    fn('str.tostring', 'value,format', function (R, v, f) {
        if (typeof v === 'number') return formataNum(v, f, R);
        return aText(v, R);
    }, { metode: false });
    fn('str.tonumber', 'string', function (R, s) { var v = parseFloat(s); return isFinite(v) && /^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/.test(s) ? v : NaN; });
    fn('str.format', 'formatString,a0,a1,a2,a3,a4,a5,a6,a7,a8,a9', function (R, f) {
        var args = Array.prototype.slice.call(arguments, 2);
        return String(f).replace(/\{(\d+)(?:,\s*(number|date|time)\s*(?:,\s*([^}]*))?)?\}/g, function (tot, k, tipus, patro) {
            var v = args[parseInt(k, 10)];
            if (tipus === 'number') {
                if (patro === 'integer') return formataNum(Math.round(v), null, R);
                if (patro === 'percent') return formataNum(v * 100, '#.##', R) + '%';
                if (patro === 'currency') return formataNum(v, '#.00', R);
                return formataNum(v, patro || '#.###', R);
            }
            if (tipus === 'date' || tipus === 'time') {
                if (esNa(v)) return 'NaN';
                // the named styles (short, medium, long, full) and no pattern: one plain form
                var estil = !patro || /^(short|medium|long|full)$/.test(patro.trim());
                return formataTemps(v, estil ? (tipus === 'date' ? 'yyyy-MM-dd' : 'HH:mm:ss') : patro.trim(), 'UTC');
            }
            return aText(v, R);
        });
    });
    var MESOS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'];
    var DIES = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
    // A time as text with a date pattern (yyyy, MMM, dd, EEE, HH, hh, a, mm, ss, SSS, Z, 'text').
    function formataTemps(t, f, tz) {
        var d = dataTz(t, tz);
        function z(n, k) { n = String(n); while (n.length < k) n = '0' + n; return n; }
        return String(f).replace(/yyyy|yy|MMMM|MMM|MM|M|dd|d|EEEE|EEE|E|HH|H|hh|h|mm|m|ss|s|SSS|a|'([^']*)'|Z/g, function (x, lit) {
            if (lit !== undefined) return lit;
            var h12 = d.getUTCHours() % 12 || 12;
            switch (x) {
                case 'yyyy': return z(d.getUTCFullYear(), 4);
                case 'yy': return z(d.getUTCFullYear() % 100, 2);
                case 'MMMM': return MESOS[d.getUTCMonth()];
                case 'MMM': return MESOS[d.getUTCMonth()].substring(0, 3);
                case 'MM': return z(d.getUTCMonth() + 1, 2);
                case 'M': return String(d.getUTCMonth() + 1);
                case 'dd': return z(d.getUTCDate(), 2);
                case 'd': return String(d.getUTCDate());
                case 'EEEE': return DIES[d.getUTCDay()];
                case 'EEE': case 'E': return DIES[d.getUTCDay()].substring(0, 3);
                case 'HH': return z(d.getUTCHours(), 2);
                case 'H': return String(d.getUTCHours());
                case 'hh': return z(h12, 2);
                case 'h': return String(h12);
                case 'mm': return z(d.getUTCMinutes(), 2);
                case 'm': return String(d.getUTCMinutes());
                case 'ss': return z(d.getUTCSeconds(), 2);
                case 's': return String(d.getUTCSeconds());
                case 'SSS': return z(d.getUTCMilliseconds(), 3);
                case 'a': return d.getUTCHours() < 12 ? 'AM' : 'PM';
                case 'Z': { var o = despl(tz, t); return (o < 0 ? '-' : '+') + z(Math.floor(Math.abs(o) / 60), 2) + z(Math.abs(o) % 60, 2); }
            }
            return x;
        });
    }
    fn('str.format_time', 'time,format,timezone', function (R, t, f, tz) {
        if (esNa(t)) return '';
        return formataTemps(t, esNa(f) ? "yyyy-MM-dd'T'HH:mm:ssZ" : f, tz);
    });
    function sfn(nom, params, f) { fn('str.' + nom, params, function (R) {
        if (esNa(arguments[1])) return NaN;
        return f.apply(null, Array.prototype.slice.call(arguments, 1));
    }); }
    sfn('length', 'string', function (s) { return String(s).length; });
    sfn('contains', 'source,str', function (s, x) { return String(s).indexOf(x) >= 0; });
    sfn('startswith', 'source,str', function (s, x) { return String(s).indexOf(x) === 0; });
    sfn('endswith', 'source,str', function (s, x) { s = String(s); return s.length >= x.length && s.substring(s.length - x.length) === x; });
    sfn('pos', 'source,str', function (s, x) { var k = String(s).indexOf(x); return k < 0 ? NaN : k; });
    sfn('substring', 'source,begin_pos,end_pos', function (s, a, b) { return String(s).substring(a, b === undefined ? undefined : b); });
    sfn('replace', 'source,target,replacement,occurrence', function (s, a, b, n) {
        s = String(s); n = def(n, 0);
        var k = -1;
        for (var i = 0; i <= n; i++) { k = s.indexOf(a, k + 1); if (k < 0) return s; }
        return s.substring(0, k) + b + s.substring(k + a.length);
    });
    sfn('replace_all', 'source,target,replacement', function (s, a, b) { return String(s).split(a).join(b); });
    sfn('lower', 'source', function (s) { return String(s).toLowerCase(); });
    sfn('upper', 'source', function (s) { return String(s).toUpperCase(); });
    sfn('trim', 'source', function (s) { return String(s).trim(); });
    sfn('split', 'string,separator', function (s, x) { return String(s).split(x); });
    sfn('repeat', 'source,repeat,separator', function (s, n, sep) {
        // a script cannot make text without bounds
        if (!(n >= 0) || n * (String(s).length + String(def(sep, '')).length) > 1000000) err("'str.repeat': the text would be too long");
        var r = [];
        for (var i = 0; i < n; i++) r.push(s);
        return r.join(def(sep, ''));
    });
    sfn('match', 'source,regex', function (s, re) {
        var x;
        try { x = new RegExp(re); } catch (ex) { err("Invalid regular expression in 'str.match': " + re); }
        var m = x.exec(String(s));
        return m ? m[0] : '';
    });

    // ---- inputs ----
    var FONTS = ['open', 'high', 'low', 'close', 'volume', 'hl2', 'hlc3', 'ohlc4', 'hlcc4'];
    function input(R, st, tipus, defval, titol, extra) {
        if (st.fet) return st.v;
        var clau = titol && !R.clausInput[titol] ? titol : 'in_' + R.inputs.length;
        R.clausInput[clau] = 1;
        var rec = { clau: clau, tipus: tipus, titol: esNa(titol) ? null : titol, defecte: defval };
        extra = extra || {};
        if (!esNa(extra.min)) rec.min = extra.min;
        if (!esNa(extra.max)) rec.max = extra.max;
        if (!esNa(extra.pas)) rec.pas = extra.pas;
        if (extra.opcions) rec.opcions = extra.opcions;
        if (!esNa(extra.grup)) rec.grup = extra.grup;
        if (!esNa(extra.ajuda)) rec.ajuda = extra.ajuda;
        R.inputs.push(rec);
        var v = defval;
        if (R.valors && Object.prototype.hasOwnProperty.call(R.valors, clau)) v = converteix(R.valors[clau], extra.base || tipus, defval, extra);
        st.fet = true;
        st.v = v;
        return v;
    }
    function converteix(v, tipus, defval, extra) {
        switch (tipus) {
            case 'int': case 'float': case 'price': case 'time': {
                var n = typeof v === 'number' ? v : typeof v === 'string' ? parseFloat(v) : NaN;
                if (!isFinite(n)) return defval;
                return tipus === 'int' ? Math.round(n) | 0 : n;
            }
            case 'bool': return typeof v === 'boolean' ? v : v === 'true' ? true : v === 'false' ? false : defval;
            case 'color': return typeof v === 'string' && llegeixColor(v.toLowerCase()) ? (v.length === 7 ? v.toLowerCase() + 'ff' : v.toLowerCase()) : defval;
            case 'source': return typeof v === 'string' && FONTS.indexOf(v) >= 0 ? v : defval;
            case 'enum': {
                if (extra.enumVals) for (var i = 0; i < extra.enumVals.length; i++) if (extra.enumVals[i].t === v || extra.enumVals[i].n === v) return extra.enumVals[i];
                return defval;
            }
            default:
                if (extra.opcions && extra.opcions.indexOf(v) < 0) return defval;
                return typeof v === 'string' ? v : typeof v === 'number' ? String(v) : defval;
        }
    }
    function opcions(o) { return Array.isArray(o) ? o : null; }
    fn('input.int', 'defval,title,minval,maxval,step,tooltip,inline,group,confirm,display,options,active', function (R, st, d, t, min, max, pas, aj, inl, gr, cf, di, op) {
        return input(R, st, op ? 'llista' : 'int', d, t, { min: min, max: max, pas: pas, ajuda: aj, grup: gr, opcions: opcions(op), base: 'int' });
    }, { st: true });
    fn('input.float', 'defval,title,minval,maxval,step,tooltip,inline,group,confirm,display,options,active', function (R, st, d, t, min, max, pas, aj, inl, gr, cf, di, op) {
        return input(R, st, op ? 'llista' : 'float', d, t, { min: min, max: max, pas: pas, ajuda: aj, grup: gr, opcions: opcions(op), base: 'float' });
    }, { st: true });
    fn('input.bool', 'defval,title,tooltip,inline,group,confirm,display,active', function (R, st, d, t, aj, inl, gr) {
        return input(R, st, 'bool', d, t, { ajuda: aj, grup: gr });
    }, { st: true });
    fn('input.string', 'defval,title,options,tooltip,inline,group,confirm,display,active', function (R, st, d, t, op, aj, inl, gr) {
        return input(R, st, op ? 'llista' : 'string', d, t, { opcions: opcions(op), ajuda: aj, grup: gr, base: 'string' });
    }, { st: true });
    fn('input.text_area', 'defval,title,tooltip,group,confirm,display,active', function (R, st, d, t, aj, gr) {
        return input(R, st, 'text_area', d, t, { ajuda: aj, grup: gr, base: 'string' });
    }, { st: true });
    fn('input.color', 'defval,title,tooltip,inline,group,confirm,display,active', function (R, st, d, t, aj, inl, gr) {
        return input(R, st, 'color', d, t, { ajuda: aj, grup: gr });
    }, { st: true });
    fn('input.price', 'defval,title,tooltip,inline,group,confirm,display,active', function (R, st, d, t, aj, inl, gr) {
        return input(R, st, 'price', d, t, { ajuda: aj, grup: gr });
    }, { st: true });
    fn('input.time', 'defval,title,tooltip,inline,group,confirm,display,active', function (R, st, d, t, aj, inl, gr) {
        return input(R, st, 'time', d, t, { ajuda: aj, grup: gr });
    }, { st: true });
    fn('input.timeframe', 'defval,title,options,tooltip,inline,group,confirm,display,active', function (R, st, d, t, op, aj, inl, gr) {
        return input(R, st, op ? 'llista' : 'timeframe', d, t, { opcions: opcions(op), ajuda: aj, grup: gr, base: 'string' });
    }, { st: true });
    fn('input.session', 'defval,title,options,tooltip,inline,group,confirm,display,active', function (R, st, d, t, op, aj, inl, gr) {
        return input(R, st, op ? 'llista' : 'session', d, t, { opcions: opcions(op), ajuda: aj, grup: gr, base: 'string' });
    }, { st: true });
    fn('input.symbol', 'defval,title,tooltip,inline,group,confirm,display,active', function (R, st, d, t, aj, inl, gr) {
        return input(R, st, 'symbol', d, t, { ajuda: aj, grup: gr, base: 'string' });
    }, { st: true });
    fn('input.enum', 'defval,title,options,tooltip,inline,group,confirm,display,active', function (R, st, d, t, op, aj, inl, gr) {
        if (st.fet) return st.v;
        var vals = R.enumVals(d);
        var r = input(R, st, 'llista', d ? d.t : d, t, { opcions: (op || vals).map(function (e) { return e.t; }), ajuda: aj, grup: gr, base: 'enum', enumVals: vals });
        st.v = typeof r === 'string' ? d : r;
        if (typeof r === 'object') st.v = r;
        if (typeof r === 'string') { for (var i = 0; i < vals.length; i++) if (vals[i].t === r) st.v = vals[i]; }
        return st.v;
    }, { st: true });
    // input.source: the default is named by the series it reads, so its name is passed instead of a value
    function fontHook(e, amb, d) {
        var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
        var nom = ord[0] ? M.nomBuiltin(ord[0]) : 'close';
        if (FONTS.indexOf(nom) < 0) {
            // not a built-in series: the argument itself is the value, with no choice for the user
            return this.expr(ord[0], amb);
        }
        var as = this.args(ord.slice(1), amb);
        this.ultimaFont = amb.fun.top ? amb.fun.slots : null;
        var crida = this.builtin('input.source') + '($R, ' + this.slot(amb) + ', ' + M.lit(nom) + (as.length ? ', ' : '') + as.join(', ') + ')';
        if (!amb.fun.top) return crida;
        // the chosen series does not change during the run: after the first
        // call, each bar reads it straight from the series
        var k = this.nou('FONT');
        this.top.decl.push('var ' + k + ' = null;');
        return '(' + k + ' !== null ? ' + k + '[$i] : (' + crida + ', ' + k + ' = $R.fonts[$S[' + this.ultimaFont + '].v])[$i])';
    }
    fn('input.source', 'defval,title,tooltip,inline,group,display,confirm,active', function (R, st, d, t, aj, inl, gr) {
        var nom = st.fet ? st.v : input(R, st, 'llista', d, t, { opcions: FONTS.slice(), ajuda: aj, grup: gr, base: 'source' });
        return R.fonts[nom][R.i];
    }, { st: true, c: fontHook });
    fn('input', 'defval,title,tooltip,inline,group,confirm,display,options,minval,maxval,step', function (R, st, d, t, aj, inl, gr, cf, di, op, min, max, pas) {
        var tipus = typeof d === 'boolean' ? 'bool' : typeof d === 'number' ? (Number.isInteger(d) ? 'int' : 'float') : (typeof d === 'string' && llegeixColor(d) && d.length === 9) ? 'color' : 'string';
        if (op) tipus = 'llista';
        return input(R, st, tipus, d, t, { ajuda: aj, grup: gr, opcions: opcions(op), min: min, max: max, pas: pas, base: typeof d === 'number' ? (Number.isInteger(d) ? 'int' : 'float') : undefined });
    }, { st: true, c: function (e, amb, d) {
        var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
        var nom = ord[0] ? M.nomBuiltin(ord[0]) : null;
        if (nom && FONTS.indexOf(nom) >= 0) return fontHook.call(this, e, amb, Reg.funcs['input.source']);
        var as = this.args(ord, amb);
        return this.builtin('input') + '($R, ' + this.slot(amb) + (as.length ? ', ' : '') + as.join(', ') + ')';
    } });

    // ---- arrays ----
    function arr(a, f) {
        if (esArray(a)) return a;
        if (esNa(a)) err("Cannot call '" + f + "' on an na array");
        err("Cannot call '" + f + "' with " + descriu(a) + ': an array was expected');
    }
    function idx(a, i, f) {
        if (esNa(i)) err("Cannot call '" + f + "' with an na index");
        i = i | 0;
        var k = i < 0 ? a.length + i : i;
        if (k < 0 || k >= a.length) err('Index ' + i + ' is out of bounds. Array size is ' + a.length + " (in '" + f + "')");
        return k;
    }
    function nouArray(R, n, v) {
        n = esNa(n) ? 0 : Math.trunc(n);
        if (n < 0 || n > 100000) err('Invalid array size: ' + n);
        return ple(n, v === undefined ? NaN : v);
    }
    fn('array.new', 'size,initial_value', nouArray);
    ['float', 'int', 'bool', 'string', 'color', 'line', 'label', 'box', 'table', 'linefill'].forEach(function (t) {
        fn('array.new_' + t, 'size,initial_value', function (R, n, v) { return nouArray(R, n, v === undefined && t === 'bool' ? false : v); });
    });
    fn('array.from', 'a0,a1,a2,a3,a4,a5,a6,a7,a8,a9,a10,a11,a12,a13,a14,a15,a16,a17,a18,a19', function (R) {
        var r = [];
        for (var i = 1; i < arguments.length; i++) if (arguments[i] !== undefined) r.push(arguments[i]);
        return r;
    });
    // get and set run inside the innermost loops of scripts: a whole index
    // inside the array is served at once, anything else takes the checked path.
    fn('array.get', 'id,index', function (R, a, i) {
        if (i >= 0 && (i | 0) === i && esArray(a) && i < a.length) return a[i];
        a = arr(a, 'array.get');
        return a[idx(a, i, 'array.get')];
    });
    fn('array.set', 'id,index,value', function (R, a, i, v) {
        if (i >= 0 && (i | 0) === i && esArray(a) && i < a.length) { a[i] = v; return; }
        a = arr(a, 'array.set');
        a[idx(a, i, 'array.set')] = v;
    });
    // Pine's limit on the size of an array
    function creix(a, f, n) {
        if (a.length + (n || 1) > 100000) err("'" + f + "': an array cannot hold more than 100000 elements");
        return a;
    }
    fn('array.push', 'id,value', function (R, a, v) {
        if (esArray(a) && a.length < 100000) a.push(v);
        else creix(arr(a, 'array.push'), 'array.push').push(v);
    });
    fn('array.unshift', 'id,value', function (R, a, v) {
        if (esArray(a) && a.length < 100000) a.unshift(v);
        else creix(arr(a, 'array.unshift'), 'array.unshift').unshift(v);
    });
    fn('array.pop', 'id', function (R, a) {
        if (esArray(a) && a.length > 0) return a.pop();
        a = arr(a, 'array.pop'); err("Cannot call 'array.pop' on an empty array");
    });
    fn('array.shift', 'id', function (R, a) {
        if (esArray(a) && a.length > 0) return a.shift();
        a = arr(a, 'array.shift'); err("Cannot call 'array.shift' on an empty array");
    });
    fn('array.insert', 'id,index,value', function (R, a, i, v) { a = creix(arr(a, 'array.insert'), 'array.insert'); if (i < 0 || i > a.length) err('Index ' + i + ' is out of bounds. Array size is ' + a.length); a.splice(i, 0, v); });
    fn('array.remove', 'id,index', function (R, a, i) { a = arr(a, 'array.remove'); return a.splice(idx(a, i, 'array.remove'), 1)[0]; });
    fn('array.size', 'id', function (R, a) { return esArray(a) ? a.length : arr(a, 'array.size').length; });
    fn('array.clear', 'id', function (R, a) { arr(a, 'array.clear').length = 0; });
    fn('array.first', 'id', function (R, a) { a = arr(a, 'array.first'); if (!a.length) err("Cannot call 'array.first' on an empty array"); return a[0]; });
    fn('array.last', 'id', function (R, a) { a = arr(a, 'array.last'); if (!a.length) err("Cannot call 'array.last' on an empty array"); return a[a.length - 1]; });
    // (an array concatenated with itself is read up to its length before)
    fn('array.concat', 'id1,id2', function (R, a, b) { a = arr(a, 'array.concat'); b = arr(b, 'array.concat'); var n = b.length; creix(a, 'array.concat', n); for (var i = 0; i < n; i++) a.push(b[i]); return a; });
    fn('array.copy', 'id', function (R, a) { return arr(a, 'array.copy').slice(); });
    fn('array.slice', 'id,index_from,index_to', function (R, a, i, j) { return arr(a, 'array.slice').slice(i, j); });
    fn('array.includes', 'id,value', function (R, a, v) { return arr(a, 'array.includes').indexOf(v) >= 0; });
    fn('array.indexof', 'id,value', function (R, a, v) { return arr(a, 'array.indexof').indexOf(v); });
    fn('array.lastindexof', 'id,value', function (R, a, v) { return arr(a, 'array.lastindexof').lastIndexOf(v); });
    fn('array.reverse', 'id', function (R, a) { arr(a, 'array.reverse').reverse(); });
    fn('array.fill', 'id,value,index_from,index_to', function (R, a, v, i, j) { a = arr(a, 'array.fill'); i = def(i, 0); j = def(j, a.length); for (var k = i; k < j; k++) a[k] = v; });
    fn('array.join', 'id,separator', function (R, a, s) { return arr(a, 'array.join').map(function (x) { return aText(x, R); }).join(def(s, ',')); });
    function nums(a) { var r = []; for (var i = 0; i < a.length; i++) if (!esNa(a[i])) r.push(a[i]); return r; }
    function sumaArray(a, mitjana) {
        // (the length read once and `!= null`: the engine calls out for
        // a.length in the loop test and for a comparison with undefined)
        var s = 0, k = 0, n = a.length;
        for (var i = 0; i < n; i++) { var v = a[i]; if (v === v && v != null) { s += v; k++; } }
        return k ? (mitjana ? s / k : s) : NaN;
    }
    fn('array.sum', 'id', function (R, a) { return sumaArray(arr(a, 'array.sum'), false); });
    fn('array.avg', 'id', function (R, a) { return sumaArray(arr(a, 'array.avg'), true); });
    fn('array.min', 'id,nth', function (R, a, n) { var x = nums(arr(a, 'array.min')).sort(function (p, q) { return p - q; }); return x.length ? x[def(n, 0)] : NaN; });
    fn('array.max', 'id,nth', function (R, a, n) { var x = nums(arr(a, 'array.max')).sort(function (p, q) { return q - p; }); return x.length ? x[def(n, 0)] : NaN; });
    fn('array.range', 'id', function (R, a) { var x = nums(arr(a, 'array.range')); return x.length ? Math.max.apply(null, x) - Math.min.apply(null, x) : NaN; });
    function mediana(x) {
        if (!x.length) return NaN;
        x = x.slice().sort(function (p, q) { return p - q; });
        var m = x.length >> 1;
        return x.length % 2 ? x[m] : (x[m - 1] + x[m]) / 2;
    }
    function moda(x) {
        if (!x.length) return NaN;
        var c = new Map(), best = NaN, bc = 0;
        for (var i = 0; i < x.length; i++) c.set(x[i], (c.get(x[i]) || 0) + 1);
        c.forEach(function (n, v) { if (n > bc || (n === bc && v < best)) { bc = n; best = v; } });
        return best;
    }
    function variancia(x, biaix) {
        if (!x.length) return NaN;
        var m = 0, s = 0;
        for (var i = 0; i < x.length; i++) m += x[i];
        m /= x.length;
        for (var j = 0; j < x.length; j++) s += (x[j] - m) * (x[j] - m);
        return s / (biaix === false ? x.length - 1 : x.length);
    }
    fn('array.median', 'id', function (R, a) { return mediana(nums(arr(a, 'array.median'))); });
    fn('array.mode', 'id', function (R, a) { return moda(nums(arr(a, 'array.mode'))); });
    fn('array.variance', 'id,biased', function (R, a, b) { return variancia(nums(arr(a, 'array.variance')), b); });
    fn('array.stdev', 'id,biased', function (R, a, b) { return Math.sqrt(variancia(nums(arr(a, 'array.stdev')), b)); });
    fn('array.sort', 'id,order', function (R, a, o) {
        a = arr(a, 'array.sort');
        var desc = o === 'order.descending';
        a.sort(function (p, q) { var r = typeof p === 'string' ? (p < q ? -1 : p > q ? 1 : 0) : p - q; return desc ? -r : r; });
    });
    fn('array.sort_indices', 'id,order', function (R, a, o) {
        a = arr(a, 'array.sort_indices');
        var desc = o === 'order.descending';
        return a.map(function (v, i) { return i; }).sort(function (p, q) { var r = a[p] - a[q]; return desc ? -r : r; });
    });
    fn('array.abs', 'id', function (R, a) { return arr(a, 'array.abs').map(Math.abs); });
    fn('array.every', 'id', function (R, a) { return arr(a, 'array.every').every(function (x) { return !!x; }); });
    fn('array.some', 'id', function (R, a) { return arr(a, 'array.some').some(function (x) { return !!x; }); });
    fn('array.binary_search', 'id,val', function (R, a, v) { var lo = 0, hi = arr(a, 'array.binary_search').length - 1; while (lo <= hi) { var m = (lo + hi) >> 1; if (a[m] === v) return m; if (a[m] < v) lo = m + 1; else hi = m - 1; } return -1; });
    // leftmost: the value's first index, or the index of the last element below it;
    // rightmost: the value's last index, or the index of the first element above it
    function cercaBinaria(a, v, dreta) {
        var lo = 0, hi = a.length;
        while (lo < hi) { var m = (lo + hi) >> 1; if (dreta ? a[m] <= v : a[m] < v) lo = m + 1; else hi = m; }
        if (dreta) return lo > 0 && a[lo - 1] === v ? lo - 1 : lo;
        return lo < a.length && a[lo] === v ? lo : lo - 1;
    }
    fn('array.binary_search_leftmost', 'id,val', function (R, a, v) { return cercaBinaria(arr(a, 'array.binary_search_leftmost'), v, false); });
    fn('array.binary_search_rightmost', 'id,val', function (R, a, v) { return cercaBinaria(arr(a, 'array.binary_search_rightmost'), v, true); });
    function percentilDe(x, p, interp) {
        var n = x.length;
        if (!n || esNa(p)) return NaN;
        var s = x.slice().sort(function (a, b) { return a - b; });
        if (!interp) return s[Math.min(n - 1, Math.max(0, Math.ceil(p / 100 * n) - 1))];
        var pos = p / 100 * (n - 1), lo = Math.max(0, Math.min(n - 1, Math.floor(pos)));
        return lo + 1 < n ? s[lo] + (s[lo + 1] - s[lo]) * (pos - lo) : s[lo];
    }
    fn('array.percentile_linear_interpolation', 'id,percentage', function (R, a, p) { return percentilDe(nums(arr(a, 'array.percentile_linear_interpolation')), p, true); });
    fn('array.percentile_nearest_rank', 'id,percentage', function (R, a, p) { return percentilDe(nums(arr(a, 'array.percentile_nearest_rank')), p, false); });
    fn('array.covariance', 'id1,id2,biased', function (R, a, b, bi) {
        a = arr(a, 'array.covariance'); b = arr(b, 'array.covariance');
        var n = Math.min(a.length, b.length);
        if (n === 0 || (bi === false && n < 2)) return NaN;
        var ma = 0, mb = 0, sab = 0;
        for (var i = 0; i < n; i++) { ma += a[i]; mb += b[i]; }
        ma /= n; mb /= n;
        for (var j = 0; j < n; j++) sab += (a[j] - ma) * (b[j] - mb);
        return sab / (bi === false ? n - 1 : n);
    });
    fn('array.percentrank', 'id,index', function (R, a, i) { a = arr(a, 'array.percentrank'); var v = a[idx(a, i, 'array.percentrank')], c = 0; for (var k = 0; k < a.length; k++) if (k !== i && a[k] <= v) c++; return c / (a.length - 1) * 100; });
    fn('array.standardize', 'id', function (R, a) { a = arr(a, 'array.standardize'); var m = 0; for (var i = 0; i < a.length; i++) m += a[i]; m /= a.length; var s = Math.sqrt(variancia(a, true)); return a.map(function (x) { return (x - m) / s; }); });

    // ---- maps ----
    function mapa(m, f) {
        if (m instanceof Map) return m;
        if (esNa(m)) err("Cannot call '" + f + "' on an na map");
        err("Cannot call '" + f + "' with " + descriu(m) + ': a map was expected');
    }
    fn('map.new', '', function () { return new Map(); });
    fn('map.put', 'id,key,value', function (R, m, k, v) {
        m = mapa(m, 'map.put');
        var a = m.get(k);
        if (a === undefined && m.size >= 50000) err("'map.put': a map cannot hold more than 50000 pairs");
        m.set(k, v);
        return a === undefined ? NaN : a;
    });
    fn('map.get', 'id,key', function (R, m, k) { var v = mapa(m, 'map.get').get(k); return v === undefined ? NaN : v; });
    fn('map.contains', 'id,key', function (R, m, k) { return mapa(m, 'map.contains').has(k); });
    fn('map.remove', 'id,key', function (R, m, k) { m = mapa(m, 'map.remove'); var v = m.get(k); m.delete(k); return v === undefined ? NaN : v; });
    fn('map.size', 'id', function (R, m) { return mapa(m, 'map.size').size; });
    fn('map.clear', 'id', function (R, m) { mapa(m, 'map.clear').clear(); });
    fn('map.keys', 'id', function (R, m) { var r = []; mapa(m, 'map.keys').forEach(function (v, k) { r.push(k); }); return r; });
    fn('map.values', 'id', function (R, m) { var r = []; mapa(m, 'map.values').forEach(function (v) { r.push(v); }); return r; });
    fn('map.copy', 'id', function (R, m) { return new Map(mapa(m, 'map.copy')); });
    fn('map.put_all', 'id,id2', function (R, m, b) { m = mapa(m, 'map.put_all'); mapa(b, 'map.put_all').forEach(function (v, k) { m.set(k, v); }); });

    // ---- matrices ----
    function mat(m, f) {
        if (m && m.$k === 'matrix') return m;
        if (esNa(m)) err("Cannot call '" + f + "' on an na matrix");
        err("Cannot call '" + f + "' with " + descriu(m) + ': a matrix was expected');
    }
    function midaMat(files, cols) { if (!(files >= 0 && cols >= 0) || files * cols > 1000000) err('Invalid matrix size: ' + files + ' x ' + cols); }
    function nouMat(files, cols, v) {
        midaMat(files, cols);
        var d = [];
        for (var i = 0; i < files; i++) { var r = []; for (var j = 0; j < cols; j++) r.push(v === undefined ? NaN : v); d.push(r); }
        return { $k: 'matrix', d: d, c: cols };
    }
    // The product of two matrices whose sizes match.
    function producteMat(a, b) {
        var r = nouMat(a.d.length, b.c, 0);
        for (var i = 0; i < a.d.length; i++) for (var j = 0; j < b.c; j++) { var s = 0; for (var k = 0; k < a.c; k++) s += a.d[i][k] * b.d[k][j]; r.d[i][j] = s; }
        return r;
    }
    function celMat(m, i, j, f) {
        if (!(i >= 0 && i < m.d.length && j >= 0 && j < m.c)) err('Matrix index (' + i + ', ' + j + ') is out of bounds in ' + "'" + f + "'");
    }
    fn('matrix.new', 'rows,columns,initial_value', function (R, r, c, v) { return nouMat(def(r, 0), def(c, 0), v); });
    fn('matrix.get', 'id,row,column', function (R, m, i, j) { m = mat(m, 'matrix.get'); celMat(m, i, j, 'matrix.get'); return m.d[i][j]; });
    fn('matrix.set', 'id,row,column,value', function (R, m, i, j, v) { m = mat(m, 'matrix.set'); celMat(m, i, j, 'matrix.set'); m.d[i][j] = v; });
    fn('matrix.rows', 'id', function (R, m) { return mat(m, 'matrix.rows').d.length; });
    fn('matrix.columns', 'id', function (R, m) { return mat(m, 'matrix.columns').c; });
    fn('matrix.elements_count', 'id', function (R, m) { m = mat(m, 'matrix.elements_count'); return m.d.length * m.c; });
    fn('matrix.row', 'id,row', function (R, m, i) { m = mat(m, 'matrix.row'); celMat(m, i, 0, 'matrix.row'); return m.d[i].slice(); });
    fn('matrix.col', 'id,column', function (R, m, j) { m = mat(m, 'matrix.col'); return m.d.map(function (r) { return r[j]; }); });
    fn('matrix.add_row', 'id,row,array_id', function (R, m, i, a) {
        m = mat(m, 'matrix.add_row');
        var r = a ? arr(a, 'matrix.add_row').slice() : nouArray(R, m.c);
        if (!m.d.length && !m.c) m.c = r.length;
        if (r.length !== m.c) err("'matrix.add_row': the array size does not match the number of columns");
        midaMat(m.d.length + 1, m.c);
        m.d.splice(def(i, m.d.length), 0, r);
    });
    fn('matrix.add_col', 'id,column,array_id', function (R, m, j, a) {
        m = mat(m, 'matrix.add_col');
        if (!m.d.length && a) { for (var k = 0; k < a.length; k++) m.d.push([]); }
        if (a && a.length !== m.d.length) err("'matrix.add_col': the array size does not match the number of rows");
        midaMat(m.d.length, m.c + 1);
        j = def(j, m.c);
        for (var i = 0; i < m.d.length; i++) m.d[i].splice(j, 0, a ? a[i] : NaN);
        m.c++;
    });
    fn('matrix.remove_row', 'id,row', function (R, m, i) { m = mat(m, 'matrix.remove_row'); return m.d.splice(def(i, m.d.length - 1), 1)[0]; });
    fn('matrix.remove_col', 'id,column', function (R, m, j) { m = mat(m, 'matrix.remove_col'); j = def(j, m.c - 1); m.c--; return m.d.map(function (r) { return r.splice(j, 1)[0]; }); });
    fn('matrix.fill', 'id,value', function (R, m, v) { m = mat(m, 'matrix.fill'); m.d.forEach(function (r) { for (var j = 0; j < r.length; j++) r[j] = v; }); });
    fn('matrix.copy', 'id', function (R, m) { m = mat(m, 'matrix.copy'); return { $k: 'matrix', d: m.d.map(function (r) { return r.slice(); }), c: m.c }; });
    fn('matrix.transpose', 'id', function (R, m) {
        m = mat(m, 'matrix.transpose');
        var t = nouMat(m.c, m.d.length);
        for (var i = 0; i < m.d.length; i++) for (var j = 0; j < m.c; j++) t.d[j][i] = m.d[i][j];
        return t;
    });
    fn('matrix.mult', 'id1,id2', function (R, a, b) {
        a = mat(a, 'matrix.mult');
        if (typeof b === 'number') return { $k: 'matrix', d: a.d.map(function (r) { return r.map(function (x) { return x * b; }); }), c: a.c };
        if (Array.isArray(b)) {
            if (b.length !== a.c) err("'matrix.mult': sizes do not match");
            return a.d.map(function (r) { var s = 0; for (var j = 0; j < a.c; j++) s += r[j] * b[j]; return s; });
        }
        b = mat(b, 'matrix.mult');
        if (a.c !== b.d.length) err("'matrix.mult': sizes do not match");
        return producteMat(a, b);
    });
    fn('matrix.sum', 'id1,id2', function (R, a, b) {
        a = mat(a, 'matrix.sum');
        return { $k: 'matrix', c: a.c, d: a.d.map(function (r, i) { return r.map(function (x, j) { return x + (typeof b === 'number' ? b : mat(b, 'matrix.sum').d[i][j]); }); }) };
    });
    fn('matrix.diff', 'id1,id2', function (R, a, b) {
        a = mat(a, 'matrix.diff');
        var bm = typeof b === 'number' ? null : mat(b, 'matrix.diff');
        if (bm && (bm.d.length !== a.d.length || bm.c !== a.c)) err("'matrix.diff': sizes do not match");
        return { $k: 'matrix', c: a.c, d: a.d.map(function (r, i) { return r.map(function (x, j) { return x - (bm ? bm.d[i][j] : b); }); }) };
    });
    function quadrada(m, f) { m = mat(m, f); if (m.d.length !== m.c) err("'" + f + "' needs a square matrix"); return m; }
    fn('matrix.is_square', 'id', function (R, m) { m = mat(m, 'matrix.is_square'); return m.d.length === m.c; });
    fn('matrix.trace', 'id', function (R, m) { m = quadrada(m, 'matrix.trace'); var s = 0; for (var i = 0; i < m.c; i++) s += m.d[i][i]; return s; });
    fn('matrix.inv', 'id', function (R, m) {
        // Gauss-Jordan with partial pivoting; a singular matrix gives na cells
        m = quadrada(m, 'matrix.inv');
        var n = m.c, a = m.d.map(function (r, i) { var e = r.slice(); for (var j = 0; j < n; j++) e.push(i === j ? 1 : 0); return e; });
        // singular: a pivot lost in rounding against the matrix's own scale
        var escala = 0;
        m.d.forEach(function (r) { r.forEach(function (x) { if (Math.abs(x) > escala) escala = Math.abs(x); }); });
        for (var c = 0; c < n; c++) {
            var p = c;
            for (var k = c + 1; k < n; k++) if (Math.abs(a[k][c]) > Math.abs(a[p][c])) p = k;
            if (!(Math.abs(a[p][c]) > escala * 1e-14)) return nouMat(n, n, NaN);
            var t = a[p]; a[p] = a[c]; a[c] = t;
            var piv = a[c][c];
            for (var j = 0; j < 2 * n; j++) a[c][j] /= piv;
            for (var q = 0; q < n; q++) {
                if (q === c || a[q][c] === 0) continue;
                var f = a[q][c];
                for (var j2 = 0; j2 < 2 * n; j2++) a[q][j2] -= f * a[c][j2];
            }
        }
        return { $k: 'matrix', c: n, d: a.map(function (r) { return r.slice(n); }) };
    });
    fn('matrix.pow', 'id,power', function (R, m, k) {
        m = quadrada(m, 'matrix.pow');
        var n = m.c, r = nouMat(n, n, 0), b = { $k: 'matrix', c: n, d: m.d.map(function (x) { return x.slice(); }) };
        for (var i = 0; i < n; i++) r.d[i][i] = 1;
        // a large matrix costs seconds a product: the time limit is checked between them
        for (k = Math.max(0, Math.trunc(k)); k > 0; k = Math.floor(k / 2)) {
            if (k % 2 === 1) r = producteMat(r, b);
            if (k > 1) b = producteMat(b, b);
            R.vigila();
        }
        return r;
    });
    fn('matrix.swap_rows', 'id,row1,row2', function (R, m, a, b) {
        m = mat(m, 'matrix.swap_rows'); celMat(m, a, 0, 'matrix.swap_rows'); celMat(m, b, 0, 'matrix.swap_rows');
        var t = m.d[a]; m.d[a] = m.d[b]; m.d[b] = t;
    });
    fn('matrix.swap_columns', 'id,column1,column2', function (R, m, a, b) {
        m = mat(m, 'matrix.swap_columns'); celMat(m, 0, a, 'matrix.swap_columns'); celMat(m, 0, b, 'matrix.swap_columns');
        m.d.forEach(function (r) { var t = r[a]; r[a] = r[b]; r[b] = t; });
    });
    fn('matrix.reverse', 'id', function (R, m) { m = mat(m, 'matrix.reverse'); m.d.reverse(); m.d.forEach(function (r) { r.reverse(); }); });
    fn('matrix.reshape', 'id,rows,columns', function (R, m, f, c) {
        m = mat(m, 'matrix.reshape');
        var tots = []; m.d.forEach(function (r) { tots = tots.concat(r); });
        if (f * c !== tots.length) err("'matrix.reshape': " + f + ' x ' + c + ' does not hold ' + tots.length + ' elements');
        m.d = []; for (var i = 0; i < f; i++) m.d.push(tots.slice(i * c, (i + 1) * c));
        m.c = c;
    });
    fn('matrix.submatrix', 'id,from_row,to_row,from_column,to_column', function (R, m, f0, f1, c0, c1) {
        m = mat(m, 'matrix.submatrix');
        f0 = def(f0, 0); f1 = def(f1, m.d.length); c0 = def(c0, 0); c1 = def(c1, m.c);
        if (!(f0 >= 0 && f0 < f1 && f1 <= m.d.length && c0 >= 0 && c0 < c1 && c1 <= m.c)) err("'matrix.submatrix': the rows or columns are out of bounds");
        return { $k: 'matrix', c: c1 - c0, d: m.d.slice(f0, f1).map(function (r) { return r.slice(c0, c1); }) };
    });
    fn('matrix.concat', 'id1,id2', function (R, a, b) {
        a = mat(a, 'matrix.concat'); b = mat(b, 'matrix.concat');
        if (a.c !== b.c) err("'matrix.concat': the matrices have different numbers of columns");
        midaMat(a.d.length + b.d.length, a.c);
        b.d.forEach(function (r) { a.d.push(r.slice()); });
        return a;
    });
    function totsMat(m) { var r = []; m.d.forEach(function (f) { f.forEach(function (x) { if (!esNa(x)) r.push(x); }); }); return r; }
    fn('matrix.avg', 'id', function (R, m) { var x = totsMat(mat(m, 'matrix.avg')); var s = 0; x.forEach(function (v) { s += v; }); return x.length ? s / x.length : NaN; });
    fn('matrix.max', 'id', function (R, m) { var x = totsMat(mat(m, 'matrix.max')); return x.length ? Math.max.apply(null, x) : NaN; });
    fn('matrix.min', 'id', function (R, m) { var x = totsMat(mat(m, 'matrix.min')); return x.length ? Math.min.apply(null, x) : NaN; });
    fn('matrix.median', 'id', function (R, m) { return mediana(totsMat(mat(m, 'matrix.median'))); });
    fn('matrix.det', 'id', function (R, m) {
        m = mat(m, 'matrix.det');
        var n = m.d.length;
        if (n !== m.c) err("'matrix.det' needs a square matrix");
        var a = m.d.map(function (r) { return r.slice(); }), d = 1;
        for (var i = 0; i < n; i++) {
            var p = i;
            for (var k = i + 1; k < n; k++) if (Math.abs(a[k][i]) > Math.abs(a[p][i])) p = k;
            if (a[p][i] === 0) return 0;
            if (p !== i) { var t = a[p]; a[p] = a[i]; a[i] = t; d = -d; }
            d *= a[i][i];
            for (var k2 = i + 1; k2 < n; k2++) { var f = a[k2][i] / a[i][i]; for (var j = i; j < n; j++) a[k2][j] -= f * a[i][j]; }
        }
        return d;
    });

    // ---- ta.* ----
    // Every windowed function keeps the history of its own inputs in st.h.
    function empeny(st, x) { var h = st.h || (st.h = []); h.push(x); return h; }
    function sub(st, k) { return st[k] || (st[k] = {}); }
    function llarg(n, f) {
        if (esNa(n)) return NaN;
        if (typeof n !== 'number') err("Cannot call '" + f + "' with argument 'length'=" + descriu(n) + ': a number was expected');
        // integer representation: the engine indexes arrays far faster with it
        return n | 0;
    }
    function sma(st, x, n) {
        var h = st.h;
        if (h === undefined) h = st.h = [];
        h.push(x);
        var ps = st.ps || (st.ps = [0]), pn = st.pn || (st.pn = [0]);
        var k = h.length;
        if (x === x) { ps.push(ps[k - 1] + x); pn.push(pn[k - 1]); } else { ps.push(ps[k - 1]); pn.push(pn[k - 1] + 1); }
        if (!(n > 0) || k < n || pn[k] - pn[k - n] > 0) return NaN;
        return (ps[k] - ps[k - n]) / n;
    }
    function suma(st, x, n) {
        var r = sma(st, x, n);
        return r * n;
    }
    function finestraNeta(h, n) {
        var k = h.length;
        if (!(n > 0) || k < n) return false;
        for (var i = k - n; i < k; i++) if (h[i] !== h[i]) return false;
        return true;
    }
    function emaGen(st, x, n, alfa) {
        var h = empeny(st, x);
        var p = st.p;
        if (p === undefined || p !== p) {
            if (!finestraNeta(h, n)) { st.p = NaN; return NaN; }
            var s = 0;
            for (var i = h.length - n; i < h.length; i++) s += h[i];
            st.p = s / n;
        } else st.p = alfa * x + (1 - alfa) * p;
        if (h.length > 4 * n + 64) h.splice(0, h.length - n);
        return st.p;
    }
    function ema(st, x, n) { return emaGen(st, x, n, 2 / (n + 1)); }
    function rma(st, x, n) { return emaGen(st, x, n, 1 / n); }
    function wma(st, x, n) {
        var h = empeny(st, x);
        if (!finestraNeta(h, n)) return NaN;
        var s = 0, k = h.length;
        for (var i = 0; i < n; i++) s += h[k - 1 - i] * (n - i);
        return s / (n * (n + 1) / 2);
    }
    function finestra(st, x, n) {
        var h = empeny(st, x);
        if (!(n > 0) || h.length < n) return null;
        return h;
    }
    // The extreme of the last n values (na skipped) as the index of its bar
    // in st.h, -1 when all are na or the window is not full yet. It is kept
    // with its bar and searched again only when it leaves the window or the
    // length changes; of equal values the newest is kept (it stays longest,
    // and it is the one highestbars/lowestbars report).
    function extremBar(st, x, n, major) {
        var h = empeny(st, x), k = h.length - 1;
        if (!(n > 0) || k + 1 < n) { st.bn = -1; return -1; }
        var ini = k + 1 - n, bi = st.bi, bv = st.bv;
        if (st.bn !== n || bi < ini) {
            bi = -1;
            for (var i = k; i >= ini; i--) {
                var w = h[i];
                if (w === w && (bi < 0 || (major ? w > bv : w < bv))) { bi = i; bv = w; }
            }
            st.bn = n;
        } else if (x === x && (bi < 0 || (major ? x >= bv : x <= bv))) { bi = k; bv = x; }
        st.bi = bi; st.bv = bv;
        return bi;
    }
    function highest(st, x, n) { return extremBar(st, x, n, true) < 0 ? NaN : st.bv; }
    function lowest(st, x, n) { return extremBar(st, x, n, false) < 0 ? NaN : st.bv; }
    function stdev(st, x, n, biaix) {
        var mitja = sma(st, x, n);
        if (mitja !== mitja) return NaN;
        var h = st.h, s = 0;
        for (var i = h.length - n; i < h.length; i++) { var d = h[i] - mitja; s += d * d; }
        return Math.sqrt(s / (biaix === false ? n - 1 : n));
    }
    function canvi(st, x, n) {
        var h = empeny(st, x);
        n = n === undefined ? 1 : n;
        var k = h.length - 1 - n;
        if (typeof x === 'boolean') return k >= 0 ? x !== h[k] : false;
        return k >= 0 ? x - h[k] : NaN;
    }
    function tr(R, handle) {
        var i = R.i;
        var h = R.H[i], l = R.L[i];
        if (i === 0 || R.C[i - 1] !== R.C[i - 1]) return handle ? h - l : NaN;
        var c = R.C[i - 1];
        return Math.max(h - l, Math.abs(h - c), Math.abs(l - c));
    }
    function num(x, f) { return typeof x === 'number' ? x : nombre(x, f, 'source'); }
    function ta(nom, params, f) { fn('ta.' + nom, params, f, { st: true }); }

    // the checks are written in place: each call costs more than the check
    ta('sma', 'source,length', function (R, st, x, n) { return sma(st, typeof x === 'number' ? x : num(x, 'ta.sma'), typeof n === 'number' && n === n ? n | 0 : llarg(n, 'ta.sma')); });
    ta('ema', 'source,length', function (R, st, x, n) { return ema(st, typeof x === 'number' ? x : num(x, 'ta.ema'), typeof n === 'number' && n === n ? n | 0 : llarg(n, 'ta.ema')); });
    ta('rma', 'source,length', function (R, st, x, n) { return rma(st, typeof x === 'number' ? x : num(x, 'ta.rma'), typeof n === 'number' && n === n ? n | 0 : llarg(n, 'ta.rma')); });
    ta('wma', 'source,length', function (R, st, x, n) { return wma(st, num(x, 'ta.wma'), llarg(n, 'ta.wma')); });
    ta('vwma', 'source,length', function (R, st, x, n) {
        var v = R.V[R.i];
        return sma(sub(st, 'a'), num(x, 'ta.vwma') * v, n) / sma(sub(st, 'b'), v, n);
    });
    ta('hma', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.hma');
        x = num(x, 'ta.hma');
        var a = wma(sub(st, 'a'), x, Math.floor(n / 2)), b = wma(sub(st, 'b'), x, n);
        return wma(sub(st, 'c'), 2 * a - b, Math.floor(Math.sqrt(n)));
    });
    ta('alma', 'series,length,offset,sigma,floor', function (R, st, x, n, off, sig, fl) {
        var h = empeny(st, num(x, 'ta.alma'));
        n = llarg(n, 'ta.alma');
        if (!finestraNeta(h, n)) return NaN;
        var m = def(off, 0.85) * (n - 1);
        if (fl) m = Math.floor(m);
        var s = n / def(sig, 6), norm = 0, sum = 0, k = h.length;
        for (var i = 0; i < n; i++) {
            var w = Math.exp(-((i - m) * (i - m)) / (2 * s * s));
            norm += w;
            sum += h[k - n + i] * w;
        }
        return sum / norm;
    });
    ta('swma', 'source', function (R, st, x) {
        var h = empeny(st, num(x, 'ta.swma')), k = h.length;
        if (k < 4) return NaN;
        return h[k - 4] / 6 + h[k - 3] * 2 / 6 + h[k - 2] * 2 / 6 + h[k - 1] / 6;
    });
    ta('linreg', 'source,length,offset', function (R, st, x, n, off) {
        var h = empeny(st, num(x, 'ta.linreg'));
        n = llarg(n, 'ta.linreg');
        if (!finestraNeta(h, n)) return NaN;
        var sx = 0, sy = 0, sxx = 0, sxy = 0, k = h.length;
        for (var i = 0; i < n; i++) { var y = h[k - n + i]; sx += i; sy += y; sxx += i * i; sxy += i * y; }
        var d = n * sxx - sx * sx;
        var pend = d === 0 ? 0 : (n * sxy - sx * sy) / d;
        var inter = (sy - pend * sx) / n;
        return inter + pend * (n - 1 - def(off, 0));
    });
    ta('stdev', 'source,length,biased', function (R, st, x, n, b) { return stdev(st, num(x, 'ta.stdev'), llarg(n, 'ta.stdev'), b); });
    ta('variance', 'source,length,biased', function (R, st, x, n, b) { var s = stdev(st, num(x, 'ta.variance'), llarg(n, 'ta.variance'), b); return s * s; });
    ta('dev', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.dev');
        var m = sma(st, num(x, 'ta.dev'), n);
        if (m !== m) return NaN;
        var h = st.h, s = 0;
        for (var i = h.length - n; i < h.length; i++) s += Math.abs(h[i] - m);
        return s / n;
    });
    ta('median', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.median');
        var h = empeny(st, num(x, 'ta.median'));
        if (!finestraNeta(h, n)) return NaN;
        return mediana(h.slice(h.length - n));
    });
    ta('mode', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.mode');
        var h = empeny(st, num(x, 'ta.mode'));
        if (!(n > 0) || h.length < n) return NaN;
        return moda(nums(h.slice(h.length - n)));
    });
    ta('percentrank', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.percentrank');
        var h = empeny(st, num(x, 'ta.percentrank')), k = h.length;
        if (k < n + 1 || x !== x) return NaN;
        var c = 0;
        for (var i = k - 1 - n; i < k - 1; i++) if (h[i] <= x) c++;
        return c / n * 100;
    });
    function percentil(st, x, n, p, interp) {
        var h = empeny(st, x);
        if (!finestraNeta(h, n)) return NaN;
        var s = h.slice(h.length - n).sort(function (a, b) { return a - b; });
        if (!interp) return s[Math.max(0, Math.ceil(p / 100 * n) - 1)];
        var pos = p / 100 * (n - 1), lo = Math.floor(pos);
        return lo + 1 < n ? s[lo] + (s[lo + 1] - s[lo]) * (pos - lo) : s[lo];
    }
    ta('percentile_linear_interpolation', 'source,length,percentage', function (R, st, x, n, p) { return percentil(st, num(x, 'ta.percentile_linear_interpolation'), llarg(n), p, true); });
    ta('percentile_nearest_rank', 'source,length,percentage', function (R, st, x, n, p) { return percentil(st, num(x, 'ta.percentile_nearest_rank'), llarg(n), p, false); });
    // Pivot levels [P, R1, S1, R2, S2, R3, S3, R4, S4, R5, S5] from the high,
    // low, close (and open) of the previous period, or of the current one when developing.
    function nivellsPivot(t, o, h, l, c, oAra) {
        var r = h - l, P = (h + l + c) / 3, N = NaN;
        switch (t) {
            case 'Traditional': return [P, 2 * P - l, 2 * P - h, P + r, P - r, 2 * P + (h - 2 * l), 2 * P - (2 * h - l), 3 * P + (h - 3 * l), 3 * P - (3 * h - l), 4 * P + (h - 4 * l), 4 * P - (4 * h - l)];
            case 'Fibonacci': return [P, P + 0.382 * r, P - 0.382 * r, P + 0.618 * r, P - 0.618 * r, P + r, P - r, N, N, N, N];
            case 'Woodie': {
                var W = (h + l + 2 * oAra) / 4, r3 = h + 2 * (W - l), s3 = l - 2 * (h - W);
                return [W, 2 * W - l, 2 * W - h, W + r, W - r, r3, s3, r3 + r, s3 - r, N, N];
            }
            case 'Classic': return [P, 2 * P - l, 2 * P - h, P + r, P - r, P + 2 * r, P - 2 * r, P + 3 * r, P - 3 * r, N, N];
            case 'DM': {
                var x = c > o ? 2 * h + l + c : c < o ? h + 2 * l + c : h + l + 2 * c;
                return [x / 4, x / 2 - l, x / 2 - h, N, N, N, N, N, N, N, N];
            }
            case 'Camarilla': {
                var k = 1.1 * r, r4 = c + k / 2, s4 = c - k / 2, r5 = l !== 0 ? h / l * c : N;
                return [P, c + k / 12, c - k / 12, c + k / 6, c - k / 6, c + k / 4, c - k / 4, r4, s4, r5, c - (r5 - c)];
            }
        }
        err("ta.pivot_point_levels: unknown type '" + t + "' (Traditional, Fibonacci, Woodie, Classic, DM or Camarilla)");
    }
    fn('ta.pivot_point_levels', 'type,anchor,developing', function (R, st, t, ancora, dev) {
        var i = R.i, o = R.O[i], h = R.H[i], l = R.L[i], c = R.C[i];
        if (st.ara === undefined || ancora === true) {
            st.abans = st.ara || null;
            st.ara = { o: o, h: h, l: l, c: c };
        } else {
            var a = st.ara;
            if (h > a.h) a.h = h;
            if (l < a.l) a.l = l;
            a.c = c;
        }
        var p = dev === true ? st.ara : st.abans;
        if (!p) return [NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN];
        return nivellsPivot(String(t), p.o, p.h, p.l, p.c, st.ara.o);
    }, { st: true });
    // Rank correlation index: Spearman's correlation of the window's prices with
    // time, times 100 (equal prices share their mean rank).
    ta('rci', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.rci');
        var h = empeny(st, num(x, 'ta.rci'));
        if (!finestraNeta(h, n) || n < 2) return NaN;
        var w = h.slice(h.length - n), ordre = w.map(function (v, j) { return j; }).sort(function (a, b) { return w[a] - w[b]; });
        var rang = new Array(n);
        for (var k = 0; k < n;) {
            var f = k;
            while (f + 1 < n && w[ordre[f + 1]] === w[ordre[k]]) f++;
            for (var q = k; q <= f; q++) rang[ordre[q]] = (k + f) / 2 + 1;
            k = f + 1;
        }
        var d2 = 0;
        for (var j = 0; j < n; j++) d2 += (j + 1 - rang[j]) * (j + 1 - rang[j]);
        if (h.length > 4 * n + 64) h.splice(0, h.length - n);
        return (1 - 6 * d2 / (n * (n * n - 1))) * 100;
    });
    ta('correlation', 'source1,source2,length', function (R, st, a, b, n) {
        n = llarg(n, 'ta.correlation');
        var ha = empeny(sub(st, 'a'), num(a, 'ta.correlation')), hb = empeny(sub(st, 'b'), num(b, 'ta.correlation'));
        if (!finestraNeta(ha, n) || !finestraNeta(hb, n)) return NaN;
        var k = ha.length, ma = 0, mb = 0;
        for (var i = k - n; i < k; i++) { ma += ha[i]; mb += hb[i]; }
        ma /= n; mb /= n;
        var sab = 0, saa = 0, sbb = 0;
        for (var j = k - n; j < k; j++) { var da = ha[j] - ma, db = hb[j] - mb; sab += da * db; saa += da * da; sbb += db * db; }
        return saa === 0 || sbb === 0 ? NaN : sab / Math.sqrt(saa * sbb);
    });
    function rsi(st, x, n) {
        var d = canvi(sub(st, 'c'), x, 1);
        var u = d !== d ? NaN : Math.max(d, 0), dn = d !== d ? NaN : Math.max(-d, 0);
        var ru = rma(sub(st, 'u'), u, n), rd = rma(sub(st, 'd'), dn, n);
        if (ru !== ru || rd !== rd) return NaN;
        if (rd === 0) return 100;
        if (ru === 0) return 0;
        return 100 - 100 / (1 + ru / rd);
    }
    ta('rsi', 'source,length', function (R, st, x, n) { return rsi(st, num(x, 'ta.rsi'), llarg(n, 'ta.rsi')); });
    ta('macd', 'source,fastlen,slowlen,siglen', function (R, st, x, f, s, sg) {
        x = num(x, 'ta.macd');
        var m = ema(sub(st, 'f'), x, llarg(f)) - ema(sub(st, 's'), x, llarg(s));
        var sig = ema(sub(st, 'g'), m, llarg(sg));
        return [m, sig, m - sig];
    });
    ta('stoch', 'source,high,low,length', function (R, st, x, hi, lo, n) {
        n = llarg(n, 'ta.stoch');
        var a = highest(sub(st, 'h'), hi, n), b = lowest(sub(st, 'l'), lo, n);
        return a === b ? NaN : 100 * (num(x, 'ta.stoch') - b) / (a - b);
    });
    ta('cci', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.cci');
        x = num(x, 'ta.cci');
        var m = sma(st, x, n);
        if (m !== m) return NaN;
        var h = st.h, s = 0;
        for (var i = h.length - n; i < h.length; i++) s += Math.abs(h[i] - m);
        var d = s / n;
        return d === 0 ? 0 : (x - m) / (0.015 * d);
    });
    ta('mfi', 'series,length', function (R, st, x, n) {
        n = llarg(n, 'ta.mfi');
        x = num(x, 'ta.mfi');
        var v = R.V[R.i];
        var ch = canvi(sub(st, 'c'), x, 1);
        var up = suma(sub(st, 'u'), ch !== ch ? NaN : v * (ch <= 0 ? 0 : x), n);
        var dn = suma(sub(st, 'd'), ch !== ch ? NaN : v * (ch >= 0 ? 0 : x), n);
        if (up !== up || dn !== dn) return NaN;
        if (dn === 0) return 100;
        return 100 - 100 / (1 + up / dn);
    });
    ta('mom', 'source,length', function (R, st, x, n) { return canvi(st, num(x, 'ta.mom'), llarg(n, 'ta.mom')); });
    ta('change', 'source,length', function (R, st, x, n) { return canvi(st, x, n === undefined ? 1 : llarg(n, 'ta.change')); });
    ta('roc', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.roc');
        var h = empeny(st, num(x, 'ta.roc')), k = h.length - 1 - n;
        return k >= 0 ? 100 * (x - h[k]) / h[k] : NaN;
    });
    fn('ta.tr', 'handle_na', function (R, h) { return tr(R, !!h); }, { metode: false });
    Reg.funcs['ta.tr'].sensePar = false;
    ta('atr', 'length', function (R, st, n) { return rma(st, tr(R, true), llarg(n, 'ta.atr')); });
    ta('bb', 'series,length,mult', function (R, st, x, n, k) {
        n = llarg(n, 'ta.bb');
        var m = sma(st, num(x, 'ta.bb'), n);
        var d = stdevDeSma(st, m, n) * k;
        return [m, m + d, m - d];
    });
    function stdevDeSma(st, m, n) {
        if (m !== m) return NaN;
        var h = st.h, s = 0;
        for (var i = h.length - n; i < h.length; i++) { var d = h[i] - m; s += d * d; }
        return Math.sqrt(s / n);
    }
    ta('bbw', 'series,length,mult', function (R, st, x, n, k) {
        n = llarg(n, 'ta.bbw');
        var m = sma(st, num(x, 'ta.bbw'), n);
        var d = stdevDeSma(st, m, n) * k;
        return m === 0 ? NaN : 2 * d / m;
    });
    function kc(R, st, x, n, k, useTr) {
        var base = ema(sub(st, 'b'), x, n);
        var span = useTr === false ? R.H[R.i] - R.L[R.i] : tr(R, true);
        var r = ema(sub(st, 'r'), span, n);
        return [base, base + r * k, base - r * k];
    }
    ta('kc', 'series,length,mult,useTrueRange', function (R, st, x, n, k, u) { return kc(R, st, num(x, 'ta.kc'), llarg(n, 'ta.kc'), k, u); });
    ta('kcw', 'series,length,mult,useTrueRange', function (R, st, x, n, k, u) {
        var r = kc(R, st, num(x, 'ta.kcw'), llarg(n, 'ta.kcw'), k, u);
        return r[0] === 0 ? NaN : (r[1] - r[2]) / r[0];
    });
    ta('dmi', 'diLength,adxSmoothing', function (R, st, n, sm) {
        n = llarg(n, 'ta.dmi'); sm = llarg(sm, 'ta.dmi');
        var up = canvi(sub(st, 'h'), R.H[R.i], 1), dn = -canvi(sub(st, 'l'), R.L[R.i], 1);
        var pdm = up !== up ? NaN : (up > dn && up > 0 ? up : 0);
        var mdm = dn !== dn ? NaN : (dn > up && dn > 0 ? dn : 0);
        var trur = rma(sub(st, 't'), tr(R, false), n);
        var plus = 100 * rma(sub(st, 'p'), pdm, n) / trur;
        var minus = 100 * rma(sub(st, 'm'), mdm, n) / trur;
        if (plus !== plus) plus = st.fp === undefined ? NaN : st.fp; else st.fp = plus;
        if (minus !== minus) minus = st.fm === undefined ? NaN : st.fm; else st.fm = minus;
        var s = plus + minus;
        var adx = 100 * rma(sub(st, 'a'), Math.abs(plus - minus) / (s === 0 ? 1 : s), sm);
        return [plus, minus, adx];
    });
    ta('supertrend', 'factor,atrPeriod', function (R, st, f, n) {
        var i = R.i;
        var atr = rma(sub(st, 'a'), tr(R, true), llarg(n, 'ta.supertrend'));
        var src = (R.H[i] + R.L[i]) / 2;
        var up = src + f * atr, lo = src - f * atr;
        var pl = st.lo === undefined || st.lo !== st.lo ? 0 : st.lo, pu = st.up === undefined || st.up !== st.up ? 0 : st.up;
        var c1 = i > 0 ? R.C[i - 1] : NaN;
        lo = lo > pl || c1 < pl ? lo : pl;
        up = up < pu || c1 > pu ? up : pu;
        var dir;
        if (st.atr1 === undefined || st.atr1 !== st.atr1) dir = 1;
        else if (st.st === st.up) dir = R.C[i] > up ? -1 : 1;
        else dir = R.C[i] < lo ? 1 : -1;
        var s = dir === -1 ? lo : up;
        st.lo = lo; st.up = up; st.st = s; st.atr1 = atr;
        return [s, dir];
    });
    ta('sar', 'start,inc,max', function (R, st, ini, inc, max) {
        var i = R.i, H = R.H, L = R.L, C = R.C;
        var primera = false;
        if (i === 0) { st.r = NaN; return NaN; }
        if (st.b === undefined) {
            if (C[i] > C[i - 1]) { st.b = true; st.mm = H[i]; st.r = L[i - 1]; } else { st.b = false; st.mm = L[i]; st.r = H[i - 1]; }
            primera = true;
            st.a = ini;
        }
        var r = st.r + st.a * (st.mm - st.r);
        if (st.b) {
            if (r > L[i]) { primera = true; st.b = false; r = Math.max(H[i], st.mm); st.mm = L[i]; st.a = ini; }
        } else if (r < H[i]) { primera = true; st.b = true; r = Math.min(L[i], st.mm); st.mm = H[i]; st.a = ini; }
        if (!primera) {
            if (st.b) { if (H[i] > st.mm) { st.mm = H[i]; st.a = Math.min(st.a + inc, max); } }
            else if (L[i] < st.mm) { st.mm = L[i]; st.a = Math.min(st.a + inc, max); }
        }
        if (st.b) { r = Math.min(r, L[i - 1]); if (i > 1) r = Math.min(r, L[i - 2]); }
        else { r = Math.max(r, H[i - 1]); if (i > 1) r = Math.max(r, H[i - 2]); }
        st.r = r;
        return r;
    });
    ta('cum', 'source', function (R, st, x) { st.s = (st.s || 0) + (esNa(x) ? 0 : num(x, 'ta.cum')); return st.s; });
    ta('highest', 'source,length', function (R, st, x, n) {
        if (n === undefined) { n = x; x = R.H[R.i]; }
        return highest(st, num(x, 'ta.highest'), llarg(n, 'ta.highest'));
    });
    ta('lowest', 'source,length', function (R, st, x, n) {
        if (n === undefined) { n = x; x = R.L[R.i]; }
        return lowest(st, num(x, 'ta.lowest'), llarg(n, 'ta.lowest'));
    });
    function barresExtrem(st, x, n, major) {
        var bi = extremBar(st, x, n, major);
        return bi < 0 ? NaN : -(st.h.length - 1 - bi);
    }
    ta('highestbars', 'source,length', function (R, st, x, n) {
        if (n === undefined) { n = x; x = R.H[R.i]; }
        return barresExtrem(st, num(x, 'ta.highestbars'), llarg(n, 'ta.highestbars'), true);
    });
    ta('lowestbars', 'source,length', function (R, st, x, n) {
        if (n === undefined) { n = x; x = R.L[R.i]; }
        return barresExtrem(st, num(x, 'ta.lowestbars'), llarg(n, 'ta.lowestbars'), false);
    });
    function pivot(st, x, e, d, alt) {
        var h = empeny(st, x), k = h.length;
        if (k < e + d + 1) return NaN;
        var c = k - 1 - d, v = h[c];
        if (v !== v) return NaN;
        for (var i = c - e; i <= c + d; i++) {
            if (i === c) continue;
            if (h[i] !== h[i]) return NaN;
            if (alt ? h[i] >= v : h[i] <= v) return NaN;
        }
        return v;
    }
    ta('pivothigh', 'source,leftbars,rightbars', function (R, st, x, e, d) {
        if (d === undefined) { d = e; e = x; x = R.H[R.i]; }
        return pivot(st, num(x, 'ta.pivothigh'), llarg(e), llarg(d), true);
    });
    ta('pivotlow', 'source,leftbars,rightbars', function (R, st, x, e, d) {
        if (d === undefined) { d = e; e = x; x = R.L[R.i]; }
        return pivot(st, num(x, 'ta.pivotlow'), llarg(e), llarg(d), false);
    });
    function creua(st, a, b) {
        var pa = st.a, pb = st.b;
        st.a = a; st.b = b;
        return [pa, pb];
    }
    ta('crossover', 'source1,source2', function (R, st, a, b) { var p = creua(st, a, b); return a > b && p[0] <= p[1]; });
    ta('crossunder', 'source1,source2', function (R, st, a, b) { var p = creua(st, a, b); return a < b && p[0] >= p[1]; });
    ta('cross', 'source1,source2', function (R, st, a, b) { var p = creua(st, a, b); return (a > b && p[0] <= p[1]) || (a < b && p[0] >= p[1]); });
    ta('rising', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.rising');
        var h = empeny(st, num(x, 'ta.rising')), k = h.length;
        if (k < n + 1) return false;
        for (var i = k - 1 - n; i < k - 1; i++) if (!(x > h[i])) return false;
        return true;
    });
    ta('falling', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.falling');
        var h = empeny(st, num(x, 'ta.falling')), k = h.length;
        if (k < n + 1) return false;
        for (var i = k - 1 - n; i < k - 1; i++) if (!(x < h[i])) return false;
        return true;
    });
    ta('barssince', 'condition', function (R, st, c) {
        st.n = st.n === undefined ? 0 : st.n + 1;
        if (c && c === c) st.u = st.n;
        return st.u === undefined ? NaN : st.n - st.u;
    });
    ta('valuewhen', 'condition,source,occurrence', function (R, st, c, x, n) {
        var v = st.v || (st.v = []);
        if (c && c === c) v.push(x);
        n = def(n, 0);
        var k = v.length - 1 - n;
        return k >= 0 ? v[k] : NaN;
    });
    ta('tsi', 'source,short_length,long_length', function (R, st, x, s, l) {
        var ch = canvi(sub(st, 'c'), num(x, 'ta.tsi'), 1);
        var a = ema(sub(st, 'a2'), ema(sub(st, 'a1'), ch, llarg(l)), llarg(s));
        var b = ema(sub(st, 'b2'), ema(sub(st, 'b1'), Math.abs(ch), llarg(l)), llarg(s));
        return b === 0 ? NaN : a / b;
    });
    ta('wpr', 'length', function (R, st, n) {
        n = llarg(n, 'ta.wpr');
        var hh = highest(sub(st, 'h'), R.H[R.i], n), ll = lowest(sub(st, 'l'), R.L[R.i], n);
        return hh === ll ? NaN : 100 * (R.C[R.i] - hh) / (hh - ll);
    });
    ta('cmo', 'series,length', function (R, st, x, n) {
        n = llarg(n, 'ta.cmo');
        var m = canvi(sub(st, 'c'), num(x, 'ta.cmo'), 1);
        var a = suma(sub(st, 'a'), m !== m ? NaN : (m >= 0 ? m : 0), n), b = suma(sub(st, 'b'), m !== m ? NaN : (m >= 0 ? 0 : -m), n);
        return a + b === 0 ? 0 : 100 * (a - b) / (a + b);
    });
    ta('cog', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.cog');
        var h = empeny(st, num(x, 'ta.cog'));
        if (!finestraNeta(h, n)) return NaN;
        var s = 0, nm = 0, k = h.length;
        for (var i = 0; i < n; i++) { s += h[k - 1 - i]; nm += h[k - 1 - i] * (i + 1); }
        return s === 0 ? NaN : -nm / s;
    });
    ta('range', 'source,length', function (R, st, x, n) {
        n = llarg(n, 'ta.range');
        x = num(x, 'ta.range');
        return highest(sub(st, 'h'), x, n) - lowest(sub(st, 'l'), x, n);
    });
    ta('max', 'source', function (R, st, x) { if (x === x && (st.m === undefined || x > st.m)) st.m = x; return st.m === undefined ? NaN : st.m; });
    ta('min', 'source', function (R, st, x) { if (x === x && (st.m === undefined || x < st.m)) st.m = x; return st.m === undefined ? NaN : st.m; });
    fn('math.sum', 'source,length', function (R, st, x, n) { return suma(st, num(x, 'math.sum'), llarg(n, 'math.sum')); }, { st: true });
    ta('vwap', 'source,anchor,stdev_mult', function (R, st, x, anc, k) {
        x = num(x === undefined ? R.hlc3[R.i] : x, 'ta.vwap');
        var nou;
        if (anc === undefined) {
            var p = periode(R.marcDe('D'), R.T[R.i]);
            nou = st.p === undefined || p !== st.p;
            st.p = p;
        } else nou = !!anc || st.s === undefined;
        var v = R.V[R.i];
        if (nou) { st.s = 0; st.v = 0; st.q = 0; }
        st.s += x * v; st.v += v; st.q += x * x * v;
        var w = st.v === 0 ? NaN : st.s / st.v;
        if (k === undefined) return w;
        var d = Math.sqrt(Math.max(0, st.q / st.v - w * w)) * k;
        return [w, w + d, w - d];
    });

    // Series that are variables (ta.obv, ta.accdist...): computed once per bar for the whole run.
    function seriesCum(R) {
        var n = R.n, C = R.C, H = R.H, L = R.L, V = R.V;
        var obv = f64(n, 0), ad = f64(n, 0), pvt = f64(n, 0), nvi = f64(n, 0), pvi = f64(n, 0), wad = f64(n, 0), wvad = f64(n, 0), iii = f64(n, 0);
        var so = 0, sa = 0, sp = 0, sw = 0, sv = 0, ni = 1, pi = 1;
        trossos(n, function (i0, i1) { for (var i = i0; i < i1; i++) {
            var ch = i ? C[i] - C[i - 1] : NaN;
            so += ch > 0 ? V[i] : ch < 0 ? -V[i] : 0;
            obv[i] = i ? so : 0;
            sa += H[i] === L[i] ? 0 : ((C[i] - L[i]) - (H[i] - C[i])) / (H[i] - L[i]) * V[i];
            ad[i] = sa;
            if (i) sp += ch / C[i - 1] * V[i];
            pvt[i] = sp;
            if (i && V[i] < V[i - 1]) ni += ni * ch / C[i - 1];
            if (i && V[i] > V[i - 1]) pi += pi * ch / C[i - 1];
            nvi[i] = ni; pvi[i] = pi;
            if (i) {
                var trh = Math.max(H[i], C[i - 1]), trl = Math.min(L[i], C[i - 1]);
                sw += ch > 0 ? C[i] - trl : ch < 0 ? C[i] - trh : 0;
            }
            wad[i] = sw;
            sv += H[i] === L[i] ? 0 : (C[i] - R.O[i]) / (H[i] - L[i]) * V[i];
            wvad[i] = sv;
            iii[i] = H[i] === L[i] || V[i] === 0 ? NaN : (2 * C[i] - H[i] - L[i]) / ((H[i] - L[i]) * V[i]);
        } });
        return { obv: obv, accdist: ad, pvt: pvt, nvi: nvi, pvi: pvi, wad: wad, wvad: wvad, iii: iii };
    }

    g.PineStd = {
        prepara: prepara, trossos: trossos, ple: ple, f64: f64, comencaRun: comencaRun, acabaRun: acabaRun, aLlista: aLlista, esNa: esNa, err: err, llegeixColor: llegeixColor, fesColor: fesColor,
        llegeixMarc: llegeixMarc, periode: periode, seriesCum: seriesCum, tr: tr, aText: aText, formataNum: formataNum,
        nombre: nombre, descriu: descriu, enter: enter, def: def, tipusDe: tipusDe, setmana: setmana
    };
})(globalThis);

// Whole-series forms of the most used ta.* functions. A call at the top of
// the script, run on every bar, whose sources are price series or other such
// calls and whose other arguments do not change during the run, is computed
// once over all bars in tight loops and then read bar by bar: the engine
// pays for a function call far more than for a loop iteration.
(function (g) {
    'use strict';
    var S = g.PineStd, Reg = g.PineMotor.Reg;
    var trossos = S.trossos;
    var V = Reg.vec;
    // param indices that are series (arrays); the others must stay constant
    var SER = Reg.vecSeries;
    ['input.int', 'input.float', 'input.bool', 'input.string', 'input.color', 'input.timeframe', 'input.price', 'input.session',
        'input.symbol', 'input.text_area', 'input.time', 'input.enum', 'indicator', 'strategy', 'hline',
        // checked once, drawn never: no need to call them on every bar
        'fill', 'alertcondition'].forEach(function (n) { Reg.unCop[n] = true; });
    Object.keys(Reg.funcs).forEach(function (n) {
        if (/^(math\.|color\.|str\.)/.test(n) && !Reg.funcs[n].st && n !== 'math.random') Reg.purs[n] = true;
    });
    Reg.purs['nz'] = true; Reg.purs['timeframe.in_seconds'] = true;
    function def(nom, series, f) { V[nom] = f; SER[nom] = series; }
    // Typed arrays: a plain array this long costs the engine several times
    // more to make (a plot copies the few it hands out).
    function nou(n) { return S.f64(n, 0); }
    function len(n) { return n === n && n > 0 ? n | 0 : 0; }

    function sma(N, x, n) {
        n = len(n);
        var out = nou(N), s = 0, nn = 0;
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = x[i];
                if (v === v) s += v; else nn++;
                if (i >= n) { var w = x[i - n]; if (w === w) s -= w; else nn--; }
                out[i] = n > 0 && i >= n - 1 && nn === 0 ? s / n : NaN;
            }
        });
        return out;
    }
    function suavitza(N, x, n, alfa) {
        n = len(n);
        // (each element read once, 1 - alfa worked out once: every read and
        // every operation on a fraction is a call out of the engine's code)
        var out = nou(N), p = NaN, nn = 0, beta = 1 - alfa;
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = x[i];
                if (v !== v) nn++;
                if (i >= n) { var w = x[i - n]; if (w !== w) nn--; }
                if (p !== p) {
                    if (n > 0 && i >= n - 1 && nn === 0) {
                        var s = 0;
                        for (var k = i - n + 1; k <= i; k++) s += x[k];
                        p = s / n;
                    }
                } else p = alfa * v + beta * p;
                out[i] = p;
            }
        });
        return out;
    }
    function ema(N, x, n) { return suavitza(N, x, n, 2 / (len(n) + 1)); }
    function rma(N, x, n) { return suavitza(N, x, n, 1 / len(n)); }
    function wma(N, x, n) {
        n = len(n);
        // numerator and plain sum of the window, updated as it slides; rebuilt
        // after a gap of na values
        var out = nou(N), den = n * (n + 1) / 2, num = 0, sum = 0, net = 0;
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = x[i];
                if (v !== v) { net = 0; out[i] = NaN; continue; }
                net++;
                if (n <= 0 || net < n) { out[i] = NaN; continue; }
                if (net === n) {
                    num = 0; sum = 0;
                    for (var k = 0; k < n; k++) { num += x[i - k] * (n - k); sum += x[i - k]; }
                } else {
                    num += n * v - sum;
                    sum += v - x[i - n];
                }
                out[i] = num / den;
            }
        });
        return out;
    }
    function canvi(N, x, n) {
        var out = nou(N);
        trossos(N, function (a, b) { for (var i = a; i < b; i++) out[i] = i >= n ? x[i] - x[i - n] : NaN; });
        return out;
    }
    function resta(N, a0, b0, k) {
        // a0 - k * b0, element by element
        var out = nou(N);
        trossos(N, function (a, b) { for (var i = a; i < b; i++) out[i] = a0[i] - k * b0[i]; });
        return out;
    }
    function map2(N, a0, b0, f) {
        var out = nou(N);
        trossos(N, function (a, b) { for (var i = a; i < b; i++) out[i] = f(a0[i], b0[i]); });
        return out;
    }
    // The extreme is kept with its bar and searched again only when it leaves
    // the window; of equal values the newest is kept, as it stays longest.
    function extrem(N, x, n, major) {
        n = len(n);
        var out = nou(N), bi = -1, bv = NaN;
        if (major) trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                if (n <= 0 || i < n - 1) { out[i] = NaN; continue; }
                var ini = i - n + 1, v = x[i];
                if (bi < ini) {
                    bi = -1;
                    for (var k = ini; k <= i; k++) { var w = x[k]; if (w === w && (bi < 0 || w >= bv)) { bi = k; bv = w; } }
                } else if (v >= bv) { bi = i; bv = v; }
                out[i] = bi < 0 ? NaN : bv;
            }
        });
        else trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                if (n <= 0 || i < n - 1) { out[i] = NaN; continue; }
                var ini = i - n + 1, v = x[i];
                if (bi < ini) {
                    bi = -1;
                    for (var k = ini; k <= i; k++) { var w = x[k]; if (w === w && (bi < 0 || w <= bv)) { bi = k; bv = w; } }
                } else if (v <= bv) { bi = i; bv = v; }
                out[i] = bi < 0 ? NaN : bv;
            }
        });
        return out;
    }
    // Mean absolute deviation over a sliding window: every bar reads its whole
    // window, so the source is read from a plain array, which the engine
    // reads about twice as fast as a typed one.
    function desv(N, x, n, mitja) {
        n = len(n);
        var out = nou(N), xs = x;
        if (n > 4 && !Array.isArray(x)) xs = S.aLlista(x);
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var m = mitja[i];
                if (m !== m) { out[i] = NaN; continue; }
                var s = 0;
                for (var k = i - n + 1; k <= i; k++) { var d = xs[k] - m; s += d < 0 ? -d : d; }
                out[i] = s / n;
            }
        });
        return out;
    }
    function tr(R, handle) {
        var N = R.n, H = R.H, L = R.L, C = R.C, out = nou(N);
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var h = H[i], l = L[i];
                if (i === 0 || C[i - 1] !== C[i - 1]) { out[i] = handle ? h - l : NaN; continue; }
                var c = C[i - 1], r = h - l, u = h - c, d = l - c;
                if (u < 0) u = -u;
                if (d < 0) d = -d;
                out[i] = r > u ? (r > d ? r : d) : (u > d ? u : d);
            }
        });
        return out;
    }
    // RSI in one pass: the change, its two smoothed sides (each seeded with
    // the mean of its first n values, as rma does) and the ratio.
    function rsi(N, x, n) {
        var out = nou(N), a = 1 / n, pu = NaN, pd = NaN, su = 0, sd = 0, k = 0;
        trossos(N, function (i0, i1) {
            for (var i = i0; i < i1; i++) {
                var d = i > 0 ? x[i] - x[i - 1] : NaN;
                if (d !== d) { k = 0; su = 0; sd = 0; pu = NaN; pd = NaN; out[i] = NaN; continue; }
                var u = d > 0 ? d : 0, dn = d < 0 ? -d : 0;
                if (pu !== pu) {
                    // seeding: the last n changes must all exist
                    k++; su += u; sd += dn;
                    if (k > n) {
                        var dv = x[i - n] - x[i - n - 1];
                        su -= dv > 0 ? dv : 0; sd -= dv < 0 ? -dv : 0; k = n;
                    }
                    if (k === n) { pu = su / n; pd = sd / n; }
                } else { pu = a * u + (1 - a) * pu; pd = a * dn + (1 - a) * pd; }
                out[i] = pu !== pu ? NaN : pd === 0 ? 100 : pu === 0 ? 0 : 100 - 100 / (1 + pu / pd);
            }
        });
        return out;
    }

    def('ta.sma', [0], function (R, x, n) { return sma(R.n, x, n); });
    def('ta.ema', [0], function (R, x, n) { return ema(R.n, x, n); });
    def('ta.rma', [0], function (R, x, n) { return rma(R.n, x, n); });
    def('ta.wma', [0], function (R, x, n) { return wma(R.n, x, n); });
    def('ta.hma', [0], function (R, x, n) {
        n = len(n);
        var a = wma(R.n, x, Math.floor(n / 2)), b = wma(R.n, x, n);
        var d = nou(R.n);
        trossos(R.n, function (p, q) { for (var i = p; i < q; i++) d[i] = 2 * a[i] - b[i]; });
        return wma(R.n, d, Math.floor(Math.sqrt(n)));
    });
    def('ta.vwma', [0], function (R, x, n) {
        var xv = map2(R.n, x, R.V, function (p, q) { return p * q; });
        return map2(R.n, sma(R.n, xv, n), sma(R.n, R.V, n), function (p, q) { return p / q; });
    });
    def('ta.rsi', [0], function (R, x, n) { return rsi(R.n, x, len(n)); });
    def('ta.change', [0], function (R, x, n) {
        n = n === undefined ? 1 : len(n);
        if (Array.isArray(x) && typeof x[0] === 'boolean') {
            // of a condition: whether it differs from n bars before
            var out = S.ple(R.n, null);
            for (var i = 0; i < R.n; i++) out[i] = i >= n ? x[i] !== x[i - n] : false;
            return out;
        }
        return canvi(R.n, x, n);
    });
    def('ta.mom', [0], function (R, x, n) { return canvi(R.n, x, len(n)); });
    def('ta.roc', [0], function (R, x, n) {
        n = len(n);
        var out = nou(R.n);
        trossos(R.n, function (a, b) { for (var i = a; i < b; i++) out[i] = i >= n ? 100 * (x[i] - x[i - n]) / x[i - n] : NaN; });
        return out;
    });
    def('ta.cum', [0], function (R, x) {
        var out = nou(R.n), acc = 0;
        trossos(R.n, function (a, b) { for (var i = a; i < b; i++) { var v = x[i]; if (v === v) acc += v; out[i] = acc; } });
        return out;
    });
    def('ta.atr', [], function (R, n) { return rma(R.n, tr(R, true), n); });
    def('ta.tr', [], function (R, h) { return tr(R, !!h); });
    // Population variance over a sliding window, from running sums of the
    // values shifted by the first one (which keeps the sums small).
    function variancia(N, x, n) {
        n = len(n);
        var out = nou(N), s = 0, q = 0, nn = 0, ref = NaN;
        for (var r = 0; r < N; r++) if (x[r] === x[r]) { ref = x[r]; break; }
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = x[i] - ref;
                if (v === v) { s += v; q += v * v; } else nn++;
                if (i >= n) { var w = x[i - n] - ref; if (w === w) { s -= w; q -= w * w; } else nn--; }
                if (n > 0 && i >= n - 1 && nn === 0) { var m = s / n, d = q / n - m * m; out[i] = d > 0 ? d : 0; } else out[i] = NaN;
            }
        });
        return out;
    }
    def('ta.stdev', [0], function (R, x, n, biaix) {
        n = len(n);
        var v = variancia(R.n, x, n), k = biaix === false ? n / (n - 1) : 1, out = nou(R.n);
        trossos(R.n, function (a, b) { for (var i = a; i < b; i++) out[i] = Math.sqrt(v[i] * k); });
        return out;
    });
    def('ta.highest', [0], function (R, x, n) { if (n === undefined) { n = x; x = R.H; } return extrem(R.n, x, n, true); });
    def('ta.lowest', [0], function (R, x, n) { if (n === undefined) { n = x; x = R.L; } return extrem(R.n, x, n, false); });
    def('ta.macd', [0], function (R, x, f, s, sg) {
        var m = resta(R.n, ema(R.n, x, f), ema(R.n, x, s), 1);
        var sig = ema(R.n, m, sg);
        return [m, sig, resta(R.n, m, sig, 1)];
    });
    // Bollinger bands in one pass: the mean from the plain running sum, as
    // sma does, the variance from sums of the values shifted by the first
    // one, as variancia does (each with its own count of na values).
    def('ta.bb', [0], function (R, x, n, k) {
        n = len(n);
        var N = R.n, m = nou(N), u = nou(N), l = nou(N);
        var s = 0, nn = 0, s2 = 0, q = 0, nv = 0, ref = NaN;
        for (var r = 0; r < N; r++) if (x[r] === x[r]) { ref = x[r]; break; }
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = x[i], e = v - ref;
                if (v === v) s += v; else nn++;
                if (e === e) { s2 += e; q += e * e; } else nv++;
                if (i >= n) {
                    var w = x[i - n], f = w - ref;
                    if (w === w) s -= w; else nn--;
                    if (f === f) { s2 -= f; q -= f * f; } else nv--;
                }
                var ok = n > 0 && i >= n - 1;
                var mi = ok && nn === 0 ? s / n : NaN, d = NaN;
                if (ok && nv === 0) { var mm = s2 / n; d = q / n - mm * mm; if (!(d > 0)) d = 0; }
                var dv = Math.sqrt(d) * k;
                m[i] = mi; u[i] = mi + dv; l[i] = mi - dv;
            }
        });
        return [m, u, l];
    });
    // %K in one pass: the highest high and lowest low kept as extrem keeps
    // them, each value read once.
    def('ta.stoch', [0, 1, 2], function (R, x, h, l, n) {
        n = len(n);
        var N = R.n, out = nou(N), hi = -1, hv = NaN, li = -1, lv = NaN;
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                if (n <= 0 || i < n - 1) { out[i] = NaN; continue; }
                var ini = i - n + 1, k, w;
                if (hi < ini) {
                    hi = -1;
                    for (k = ini; k <= i; k++) { w = h[k]; if (w === w && (hi < 0 || w >= hv)) { hi = k; hv = w; } }
                } else { w = h[i]; if (w >= hv) { hi = i; hv = w; } }
                if (li < ini) {
                    li = -1;
                    for (k = ini; k <= i; k++) { w = l[k]; if (w === w && (li < 0 || w <= lv)) { li = k; lv = w; } }
                } else { w = l[i]; if (w <= lv) { li = i; lv = w; } }
                var hh = hi < 0 ? NaN : hv, ll = li < 0 ? NaN : lv;
                out[i] = hh === ll ? NaN : 100 * (x[i] - ll) / (hh - ll);
            }
        });
        return out;
    });
    // CCI in one pass: the mean from the running sum, as sma does, then the
    // mean absolute deviation from it, which must read its whole window (from
    // a plain array, which the engine reads about twice as fast as a typed one).
    def('ta.cci', [0], function (R, x, n) {
        n = len(n);
        var N = R.n, out = nou(N), s = 0, nn = 0, xs = x;
        if (n > 4 && !Array.isArray(x)) xs = S.aLlista(x);
        trossos(N, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = xs[i];
                if (v === v) s += v; else nn++;
                if (i >= n) { var w = xs[i - n]; if (w === w) s -= w; else nn--; }
                if (!(n > 0 && i >= n - 1 && nn === 0)) { out[i] = NaN; continue; }
                var m = s / n, t = 0;
                for (var k = i - n + 1; k <= i; k++) { var dd = xs[k] - m; t += dd < 0 ? -dd : dd; }
                var d = t / n;
                out[i] = d === 0 ? 0 : (v - m) / (0.015 * d);
            }
        });
        return out;
    });
    // DMI in one pass: directional moves, true range and their three rma,
    // then +DI and -DI (the last known value when na), then ADX.
    def('ta.dmi', [], function (R, n, sm) {
        n = len(n); sm = len(sm);
        var N = R.n, H = R.H, L = R.L, C = R.C, a = 1 / n;
        var plus = nou(N), minus = nou(N), dx = nou(N);
        var pt = NaN, pp = NaN, pm = NaN, st = 0, sp = 0, sm2 = 0, k = 0, fp = NaN, fm = NaN;
        trossos(N, function (i0, i1) {
            for (var i = i0; i < i1; i++) {
                var t = NaN, up = NaN, dn = NaN;
                if (i > 0) {
                    var h = H[i], l = L[i], c = C[i - 1];
                    var r = h - l, u1 = h - c, d1 = l - c;
                    if (u1 < 0) u1 = -u1;
                    if (d1 < 0) d1 = -d1;
                    t = r > u1 ? (r > d1 ? r : d1) : (u1 > d1 ? u1 : d1);
                    var mu = h - H[i - 1], md = L[i - 1] - l;
                    up = mu > md && mu > 0 ? mu : 0;
                    dn = md > mu && md > 0 ? md : 0;
                }
                if (t !== t || up !== up) { k = 0; st = 0; sp = 0; sm2 = 0; pt = NaN; pp = NaN; pm = NaN; }
                else if (pt !== pt) {
                    k++; st += t; sp += up; sm2 += dn;
                    if (k === n) { pt = st / n; pp = sp / n; pm = sm2 / n; }
                } else { pt = a * t + (1 - a) * pt; pp = a * up + (1 - a) * pp; pm = a * dn + (1 - a) * pm; }
                var p = 100 * pp / pt, m = 100 * pm / pt;
                if (p !== p) p = fp; else fp = p;
                if (m !== m) m = fm; else fm = m;
                plus[i] = p; minus[i] = m;
                var s2 = p + m, df = p - m;
                dx[i] = (df < 0 ? -df : df) / (s2 === 0 ? 1 : s2);
            }
        });
        var adx = rma(N, dx, sm);
        trossos(N, function (i0, i1) { for (var q = i0; q < i1; q++) adx[q] = 100 * adx[q]; });
        return [plus, minus, adx];
    });
    Reg.vecTupla['ta.dmi'] = true;
    def('ta.supertrend', [], function (R, f, n) {
        var N = R.n, H = R.H, L = R.L, C = R.C;
        var atr = rma(N, tr(R, true), n);
        var sto = nou(N), dir = nou(N);
        var up = NaN, lo = NaN, st = NaN;
        trossos(N, function (i0, i1) { for (var i = i0; i < i1; i++) {
            var src = (H[i] + L[i]) / 2, a = atr[i];
            var u = src + f * a, l = src - f * a;
            var pl = lo !== lo ? 0 : lo, pu = up !== up ? 0 : up;
            var c1 = i > 0 ? C[i - 1] : NaN;
            l = l > pl || c1 < pl ? l : pl;
            u = u < pu || c1 > pu ? u : pu;
            var d;
            if (i === 0 || atr[i - 1] !== atr[i - 1]) d = 1;
            else if (st === up) d = C[i] > u ? -1 : 1;
            else d = C[i] < l ? 1 : -1;
            st = d === -1 ? l : u;
            lo = l; up = u;
            sto[i] = st; dir[i] = d;
        } });
        return [sto, dir];
    });
    Reg.vecTupla['ta.supertrend'] = true;
    function creua(sentit) {
        return function (R, x, y) {
            var out = S.ple(R.n, null), xp = NaN, yp = NaN;
            // each value read once: the previous bar's are kept
            trossos(R.n, function (a, b) {
                for (var i = a; i < b; i++) {
                    var xa = x[i], ya = y[i];
                    var ov = i > 0 && xa > ya && xp <= yp, un = i > 0 && xa < ya && xp >= yp;
                    out[i] = sentit > 0 ? ov : sentit < 0 ? un : ov || un;
                    xp = xa; yp = ya;
                }
            });
            return out;
        };
    }
    def('ta.crossover', [0, 1], creua(1));
    def('ta.crossunder', [0, 1], creua(-1));
    def('ta.cross', [0, 1], creua(0));
})(globalThis);
