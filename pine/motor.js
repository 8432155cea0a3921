// @function-body: declares nothing at the top level (globals go through globalThis)
// Pine compiler: turns the syntax tree into JavaScript source, built once with
// new Function and then run bar by bar. Series built-ins keep their state in
// per-call-site slots, so a bar costs only the script's own arithmetic.
(function (g) {
    'use strict';
    var ErrorPine = g.PineLexer.ErrorPine;

    // Built-in registry, filled by std.js, sortides.js and estrategia.js.
    //   funcs[name] = { p: [param names], f: function (R, [st,] ...args), st: bool, c: compile hook }
    //   vars[name]  = JS expression text (may use $i, $R and the bar arrays)
    //   consts[name] = a plain value
    // Registries without a prototype: a script name such as `constructor`
    // must find nothing here.
    function buit() { return Object.create(null); }
    var Reg = { funcs: buit(), vars: buit(), consts: buit(), metodes: buit() };
    var METODE_NS = { 'array': 1, 'map': 1, 'matrix': 1, 'line': 1, 'label': 1, 'box': 1, 'table': 1, 'linefill': 1, 'polyline': 1, 'chart.point': 1, 'str': 1 };
    function fn(nom, params, f, opts) {
        opts = opts || {};
        Reg.funcs[nom] = { nom: nom, p: params ? params.split(',') : [], f: f, st: !!opts.st, c: opts.c || null, tipus: opts.tipus };
        var pt = nom.lastIndexOf('.');
        if (opts.metode !== false && pt > 0) {
            var ns = nom.substring(0, pt), m = nom.substring(pt + 1);
            if (METODE_NS[ns]) (Reg.metodes[m] || (Reg.metodes[m] = buit()))[ns] = nom;
        }
    }

    // A value as a literal of the generated code. JSON text may hold U+2028
    // and U+2029 as they are, which the program's engine refuses inside a
    // string literal ("Parse error", no line): they are escaped.
    function lit(v) {
        var t = JSON.stringify(v);
        if (typeof t === 'string' && (t.indexOf('\u2028') >= 0 || t.indexOf('\u2029') >= 0))
            t = t.split('\u2028').join('\\u2028').split('\u2029').join('\\u2029');
        return t;
    }

    var CASTS = Object.assign(Object.create(null), { 'int': 1, 'float': 1, 'bool': 1, 'string': 1, 'color': 1, 'line': 1, 'label': 1, 'box': 1, 'table': 1, 'linefill': 1 });
    function error(msg, n) { throw new ErrorPine(msg, n ? n.l : null, n ? n.c : null); }

    // Names read through history ([]) anywhere in the script: those variables keep a history.
    function nomsAmbHistoria(node, out) {
        if (!node || typeof node !== 'object') return out;
        if (Array.isArray(node)) { for (var i = 0; i < node.length; i++) nomsAmbHistoria(node[i], out); return out; }
        if (node.k === 'idx' && node.o.k === 'id') out[node.o.n] = 1;
        for (var k in node) if (k !== 'l' && k !== 'c' && node[k] && typeof node[k] === 'object') nomsAmbHistoria(node[k], out);
        return out;
    }

    // Names assigned with := (or a tuple reassignment) anywhere in the script.
    function nomsReassignats(node, out) {
        if (!node || typeof node !== 'object') return out;
        if (Array.isArray(node)) { for (var i = 0; i < node.length; i++) nomsReassignats(node[i], out); return out; }
        if (node.k === 'assign' && node.t.k === 'id') out[node.t.n] = 1;
        if (node.k === 'tdecl' && node.reasigna) node.noms.forEach(function (n) { out[n] = 1; });
        for (var k in node) if (k !== 'l' && k !== 'c' && node[k] && typeof node[k] === 'object') nomsReassignats(node[k], out);
        return out;
    }

    function nomBuiltin(e) {
        // dotted name of a member chain whose root is a plain identifier
        if (e.k === 'id') return e.n;
        if (e.k === 'mem') { var b = nomBuiltin(e.o); return b == null ? null : b + '.' + e.n; }
        return null;
    }
    function arrel(e) { while (e.k === 'mem') e = e.o; return e.k === 'id' ? e.n : null; }

    function Compilador(arbre, versio) {
        this.arbre = arbre;
        this.versio = versio;
        this.hist = nomsAmbHistoria(arbre, buit());
        this.reassignats = nomsReassignats(arbre, buit());
        this.cond = 0; // > 0 while compiling code that not every bar runs
        this.bucle = 0; // > 0 while compiling the body of a loop
        this.n = 0;
        this.pos = [];
        this.usats = buit(); // builtin name -> local JS name
        this.prelude = [];
        this.funcions = buit(); // user functions: name -> [{js, params}]
        this.metodes = buit(); // user methods: name -> [{js, tipus}]
        this.tipus = buit(); // user types: name -> {js, camps}
        this.enums = buit();
        this.sortides = 0; // output slots (plots...)
        this.extres = {}; // data handed to the runtime (inputs source names...)
        this.sec = 0;
        this.ultimaFont = null;
    }
    var C = Compilador.prototype;

    C.nou = function (pref) { return (pref || '$t') + (this.n++); };
    C.builtin = function (nom) {
        if (!this.usats[nom]) {
            var js = '$b' + (this.n++);
            this.usats[nom] = js;
            this.prelude.push('var ' + js + ' = $F[' + lit(nom) + '].f;');
        }
        return this.usats[nom];
    };
    C.posicio = function (n) {
        this.pos.push([n.l, n.c]);
        return '$p = ' + (this.pos.length - 1) + ';';
    };

    function Ambit(pare, fun) {
        this.pare = pare;
        this.fun = fun || pare.fun;
        this.noms = buit(); // no inherited names: "constructor" is a free variable name
    }
    Ambit.prototype.busca = function (n) {
        for (var a = this; a; a = a.pare) if (Object.prototype.hasOwnProperty.call(a.noms, n)) return a.noms[n];
        return null;
    };

    // Slot of a call site in the current function's state array.
    C.slot = function (amb, init, perExecucio) {
        var f = amb.fun;
        var k = f.slots++;
        // a call site inside a loop runs several times a bar: each run of it
        // in the bar has its own state, so that every run advances once a bar
        if (perExecucio && this.bucle > 0) return '$R.sb(S, ' + k + ', $i, ' + (init === '[]' ? 1 : 0) + ')';
        return '(S[' + k + '] || (S[' + k + '] = ' + (init || '{}') + '))';
    };

    // Whether a user function keeps var variables, itself or through the functions it calls.
    C.teVar = function (info, vistos) {
        if (info.teVar !== undefined) return info.teVar;
        vistos = vistos || [];
        if (vistos.indexOf(info) >= 0) return false;
        vistos.push(info);
        var self = this, r = false;
        (function mira(n) {
            if (r || !n || typeof n !== 'object') return;
            if (Array.isArray(n)) { for (var i = 0; i < n.length; i++) mira(n[i]); return; }
            if (n.k === 'decl' && n.mode) { r = true; return; }
            if (n.k === 'call' && n.f.k === 'id' && self.funcions[n.f.n])
                self.funcions[n.f.n].forEach(function (g) { if (self.teVar(g, vistos)) r = true; });
            if (n.k === 'call' && n.f.k === 'mem' && self.metodes[n.f.n])
                self.metodes[n.f.n].forEach(function (g) { if (self.teVar(g, vistos)) r = true; });
            for (var k in n) if (k !== 'l' && k !== 'c' && n[k] && typeof n[k] === 'object') mira(n[k]);
        })(info.cos);
        info.teVar = r;
        return r;
    };

    C.compila = function () {
        var top = { top: true, slots: 0, hist: [], decl: [], locals: [] };
        var amb = new Ambit(null, top);
        amb.arrel = true;
        this.top = top;
        var cos = this.bloc(this.arbre, amb, null);
        var src = [];
        src.push('"use strict";');
        src.push('var $F = $R.F;');
        src.push('var $i = 0, $p = 0, $lc = 0, $k = 0, $S = [];');
        src.push('var $hv = $R.hv, $hb = $R.hb, $hx = $R.hx, $na = $R.na, $div = $R.div, $ne = $R.ne, $esA = Array.isArray, $vig = $R.vigila, $met = $R.met, $iter = $R.iter;');
        src = src.concat(this.prelude);
        src = src.concat(top.decl);
        src = src.concat(this.defs || []);
        src.push('function $bar(i) {');
        src.push('$i = i; var S = $S;');
        // the scratch names of the bar's expressions are its own locals, which
        // the engine reads and writes faster than the factory's variables
        src.push('var $k = 0' + (top.locals.length ? ', ' + top.locals.join(', ') : '') + ';');
        src.push(cos);
        for (var h = 0; h < top.hist.length; h++) src.push(top.hist[h][0] + '.push(' + top.hist[h][1] + ');');
        src.push('}');
        var enums = [];
        for (var en in this.enums) enums.push(lit(en) + ': ' + this.enums[en].js);
        src.push('return { bar: $bar, pos: function () { return $p; }, enums: { ' + enums.join(', ') + ' } };');
        // only the price series the code names are taken: each is read from the candles on first use
        // (after the "use strict" line, which must come first)
        var text = src.join('\n'), series = [];
        ['O', 'H', 'L', 'C', 'V', 'T'].forEach(function (k) { if (new RegExp('\\b' + k + '\\b').test(text)) series.push(k + ' = $R.' + k); });
        if (series.length) src.splice(1, 0, 'var ' + series.join(', ') + ';');
        return src.join('\n');
    };

    // Declares a variable in the scope; gives its record.
    C.declara = function (amb, nom, mode, node) {
        var f = amb.fun;
        var js = 'v' + (this.n++) + '_' + nom;
        var rec = { js: js, hist: null, mode: mode };
        if (f.top) {
            f.decl.push('var ' + js + ' = NaN;');
            if (this.hist[nom]) {
                rec.hist = 'h' + (this.n++);
                f.decl.push('var ' + rec.hist + ' = [];');
                f.hist.push([rec.hist, js]);
            }
            if (mode) {
                rec.init = 'i' + (this.n++);
                f.decl.push('var ' + rec.init + ' = false;');
            }
        } else {
            if (mode) {
                // persistent local of a function: lives in the call site's state
                var k = f.slots++;
                rec.js = '$V' + k + '.v';
                rec.init = '$V' + k + '.i';
                f.decl.push('var $V' + k + ' = S[' + k + '] || (S[' + k + '] = { v: NaN, i: false });');
            } else f.decl.push('var ' + js + ' = NaN;');
            if (this.hist[nom]) {
                var kh = f.slots++;
                rec.hist = 'h' + (this.n++);
                f.decl.push('var ' + rec.hist + ' = S[' + kh + '] || (S[' + kh + '] = []);');
                f.hist.push([rec.hist, rec.js]);
            }
        }
        amb.noms[nom] = rec;
        return rec;
    };

    // Compiles a block; when `dest` is given, the value of the last statement is stored there.
    C.bloc = function (sents, amb, dest) {
        var out = [];
        for (var i = 0; i < sents.length; i++) {
            var s = sents[i];
            var ultim = i === sents.length - 1;
            out.push(this.sentencia(s, amb, ultim ? dest : null));
        }
        if (dest && sents.length === 0) out.push(dest + ' = NaN;');
        return out.join('\n');
    };

    function esEstructura(e) { return e && (e.k === 'if' || e.k === 'switch' || e.k === 'for' || e.k === 'forin' || e.k === 'while'); }

    C.sentencia = function (s, amb, dest) {
        var out = [this.posicio(s)];
        switch (s.k) {
            case 'expr':
                if (esEstructura(s.e)) out.push(this.estructura(s.e, amb, dest));
                else if (dest) out.push(dest + ' = ' + this.expr(s.e, amb) + ';');
                else out.push(this.expr(s.e, amb) + ';');
                break;
            case 'decl': {
                if (amb.noms[s.n] && !amb.fun.top) error("Variable '" + s.n + "' is already declared", s);
                var rec;
                var previ = amb.noms[s.n];
                if (previ && amb.fun.top && amb.pare === null) error("Variable '" + s.n + "' is already declared", s);
                // the value is compiled before the name exists (x = x + 1 reads an outer x)
                var tmp = null, val = null;
                var vd = !s.mode && this.arrel(amb) && !this.reassignats[s.n] && !esEstructura(s.v) ? this.vec(s.v, amb) : null;
                if (vd && !vd.esc && vd.ta) {
                    // computed once over all bars, then read bar by bar
                    rec = this.declara(amb, s.n, null, s);
                    rec.vec = vd;
                    out.push(rec.js + ' = ' + this.arrayDe(vd) + '[$i];');
                    if (dest) out.push(dest + ' = ' + rec.js + ';');
                    break;
                }
                if (esEstructura(s.v)) {
                    tmp = this.nou();
                    val = 'var ' + tmp + ' = NaN;\n' + this.estructura(s.v, amb, tmp);
                } else val = this.expr(s.v, amb);
                rec = this.declara(amb, s.n, s.mode, s);
                rec.tipus = s.tipus;
                // what kind of value it holds, when plain and never reassigned otherwise
                rec.menaValor = menaDeTipus(s.tipus) || (!this.reassignats[s.n] ? this.tipusDe(s.v, amb) : null);
                if (vd && !vd.esc) rec.vec = vd;
                else if (vd && vd.esc) rec.constant = true;
                else if (!s.mode && this.arrel(amb) && !this.reassignats[s.n]) rec.constant = this.esConstant(s.v, amb);
                if (this.ultimaFont !== null && s.v.k === 'call' && this.arrel(amb) && !this.reassignats[s.n]) rec.font = this.ultimaFont;
                this.ultimaFont = null;
                var v = tmp ? tmp : val;
                var conv = this.conversio(s.tipus, v);
                if (s.mode) {
                    out.push('if (!' + rec.init + ') { ' + rec.init + ' = true;');
                    if (tmp) out.push(val);
                    out.push(rec.js + ' = ' + conv + '; }');
                } else {
                    if (tmp) out.push(val);
                    out.push(rec.js + ' = ' + conv + ';');
                }
                if (dest) out.push(dest + ' = ' + rec.js + ';');
                break;
            }
            case 'tdecl': {
                var t = this.nou();
                var vt = !s.reasigna && this.arrel(amb) && s.v.k === 'call' ? this.vecCrida(s.v, amb) : null;
                if (vt && vt.tupla) {
                    for (var q = 0; q < s.noms.length; q++) {
                        if (s.noms[q] === '_') continue;
                        var rq = this.declara(amb, s.noms[q], null, s);
                        var arrq = '(' + vt.arr + ')[' + q + ']';
                        if (!this.reassignats[s.noms[q]]) rq.vec = { el: arrq + '[$j]', arr: arrq, ta: true };
                        out.push(rq.js + ' = ' + arrq + '[$i];');
                    }
                    if (dest) out.push(dest + ' = NaN;');
                    break;
                }
                if (esEstructura(s.v)) out.push('var ' + t + ' = NaN;\n' + this.estructura(s.v, amb, t));
                else out.push('var ' + t + ' = ' + this.expr(s.v, amb) + ';');
                out.push('if (!Array.isArray(' + t + ')) $R.error("The right side of a tuple declaration must return a tuple");');
                for (var j = 0; j < s.noms.length; j++) {
                    if (s.noms[j] === '_') continue;
                    var r = s.reasigna ? amb.busca(s.noms[j]) : this.declara(amb, s.noms[j], null, s);
                    if (!r) error("Undeclared identifier '" + s.noms[j] + "'", s);
                    out.push(r.js + ' = ' + t + '[' + j + '];');
                }
                if (dest) out.push(dest + ' = ' + t + ';');
                break;
            }
            case 'assign': {
                var valor;
                var pre = '';
                if (esEstructura(s.v)) {
                    var t2 = this.nou();
                    pre = 'var ' + t2 + ' = NaN;\n' + this.estructura(s.v, amb, t2) + '\n';
                    valor = t2;
                } else valor = this.expr(s.v, amb);
                var lv = this.lvalue(s.t, amb);
                out.push(pre);
                if (s.op === ':=') out.push(lv + ' = ' + valor + ';');
                else if (s.op === '/=') out.push(lv + ' = $div(' + lv + ', ' + valor + ');');
                else out.push(lv + ' = ' + lv + ' ' + s.op.charAt(0) + ' ' + valor + ';');
                if (dest) out.push(dest + ' = ' + lv + ';');
                break;
            }
            case 'fn': this.funcio(s, amb); if (dest) out.push(dest + ' = NaN;'); break;
            case 'type': this.defTipus(s, amb); break;
            case 'enum': this.defEnum(s, amb); break;
            case 'break': out.push('break;'); break;
            case 'continue': out.push('continue;'); break;
            default: error('Unsupported statement', s);
        }
        return out.join('\n');
    };

    C.conversio = function (tipus, v) {
        if (tipus && tipus.n === 'int' && !tipus.args) return '$R.aEnter(' + v + ')';
        return v;
    };

    C.lvalue = function (t, amb) {
        if (t.k === 'id') {
            var r = amb.busca(t.n);
            if (!r) error("Undeclared identifier '" + t.n + "'", t);
            return r.js;
        }
        if (t.k === 'mem') {
            return '$R.obj(' + this.expr(t.o, amb) + ', ' + lit(t.n) + ').' + t.n;
        }
        error('Cannot assign to this expression', t);
    };

    C.estructura = function (e, amb, dest) {
        var out = [];
        switch (e.k) {
            case 'if': {
                out.push('if (' + this.expr(e.cond, amb) + ') {');
                out.push(this.bloc(e.llavors, new Ambit(amb), dest));
                out.push('} else {');
                if (e.altre) out.push(this.bloc(e.altre, new Ambit(amb), dest));
                else if (dest) out.push(dest + ' = NaN;');
                out.push('}');
                break;
            }
            case 'switch': {
                var t = null;
                if (e.e) { t = this.nou(); out.push('var ' + t + ' = ' + this.expr(e.e, amb) + ';'); }
                for (var i = 0; i < e.casos.length; i++) {
                    var cas = e.casos[i];
                    if (i === 1) this.cond++;
                    var literal = cas.v.k === 'num' || cas.v.k === 'str' || cas.v.k === 'bool' || cas.v.k === 'color';
                    var cond = t ? (literal ? '(' + t + ' === ' + this.expr(cas.v, amb) + ')' : '$R.igual(' + t + ', ' + this.expr(cas.v, amb) + ')') : this.expr(cas.v, amb);
                    out.push((i ? '} else if (' : 'if (') + cond + ') {');
                    out.push(this.bloc(cas.cos, new Ambit(amb), dest));
                }
                if (e.casos.length > 1) this.cond--;
                if (e.casos.length) out.push('} else {');
                else out.push('{');
                if (e.defecte) out.push(this.bloc(e.defecte, new Ambit(amb), dest));
                else if (dest) out.push(dest + ' = NaN;');
                out.push('}');
                break;
            }
            case 'for': {
                var a2 = new Ambit(amb);
                var de = this.nou(), fi = this.nou(), pas = this.nou();
                out.push('var ' + de + ' = ' + this.expr(e.des, amb) + ', ' + fi + ' = ' + this.expr(e.fins, amb) + ', ' + pas + ' = ' + (e.pas ? 'Math.abs(' + this.expr(e.pas, amb) + ')' : '1') + ';');
                out.push('if (' + de + ' > ' + fi + ') ' + pas + ' = -' + pas + ';');
                // whole numbers kept as integers: array indexing is much faster with them
                out.push('if (' + de + ' === (' + de + ' | 0) && ' + pas + ' === (' + pas + ' | 0)) { ' + de + ' = ' + de + ' | 0; ' + pas + ' = ' + pas + ' | 0; }');
                var rec = this.declara(a2, e.n, null, e);
                if (dest) out.push(dest + ' = NaN;');
                out.push('if (' + pas + ' !== 0) for (' + rec.js + ' = ' + de + '; ' + pas + ' > 0 ? ' + rec.js + ' <= ' + fi + ' : ' + rec.js + ' >= ' + fi + '; ' + rec.js + ' += ' + pas + ') {');
                out.push('if (++$lc > 4096) { $lc = 0; $vig(); }');
                out.push(this.bloc(e.cos, a2, dest));
                out.push('}');
                break;
            }
            case 'forin': {
                var a3 = new Ambit(amb);
                var col = this.nou(), k = this.nou();
                out.push('var ' + col + ' = $iter(' + this.expr(e.col, amb) + ');');
                var rv = this.declara(a3, e.n, null, e);
                var ri = e.idx ? this.declara(a3, e.idx, null, e) : null;
                if (dest) out.push(dest + ' = NaN;');
                out.push('for (var ' + k + ' = 0; ' + k + ' < ' + col + '.v.length; ' + k + '++) {');
                out.push('if (++$lc > 4096) { $lc = 0; $vig(); }');
                out.push(rv.js + ' = ' + col + '.v[' + k + '];');
                if (ri) out.push(ri.js + ' = ' + col + '.k ? ' + col + '.k[' + k + '] : ' + k + ';');
                out.push(this.bloc(e.cos, a3, dest));
                out.push('}');
                break;
            }
            case 'while': {
                if (dest) out.push(dest + ' = NaN;');
                this.cond++;
                out.push('while (' + this.expr(e.cond, amb) + ') {');
                this.cond--;
                out.push('if (++$lc > 4096) { $lc = 0; $vig(); }');
                out.push(this.bloc(e.cos, new Ambit(amb), dest));
                out.push('}');
                break;
            }
            default: error('Unsupported structure', e);
        }
        return out.join('\n');
    };

    // A loop's calls are compiled knowing they may run several times a bar
    // (its bounds and condition too: run once a bar, they behave the same).
    var estructuraSola = C.estructura;
    C.estructura = function (e, amb, dest) {
        var bucle = e.k === 'for' || e.k === 'forin' || e.k === 'while';
        if (bucle) this.bucle++;
        try { return estructuraSola.call(this, e, amb, dest); } finally { if (bucle) this.bucle--; }
    };

    C.funcio = function (s, amb) {
        if (!amb.fun.top || amb.pare !== null) error('Functions can only be declared in the global scope', s);
        var f = { top: false, slots: 0, hist: [], decl: [] };
        var a = new Ambit(amb, f);
        var js = 'u' + (this.n++) + '_' + s.n;
        var params = [];
        var cap = [];
        var defs = [];
        for (var i = 0; i < s.params.length; i++) {
            var p = s.params[i];
            var rec = { js: 'p' + i + '_' + p.n, hist: null };
            if (this.hist[p.n]) {
                var kh = f.slots++;
                rec.hist = 'h' + (this.n++);
                f.decl.push('var ' + rec.hist + ' = S[' + kh + '] || (S[' + kh + '] = []);');
                f.hist.push([rec.hist, rec.js]);
            }
            rec.tipus = p.tipus;
            a.noms[p.n] = rec;
            params.push(rec.js);
            if (p.def) defs.push('if (' + rec.js + ' === undefined) ' + rec.js + ' = ' + this.expr(p.def, amb) + ';');
        }
        var info = { js: js, params: s.params, nom: s.n, cos: s.cos };
        // registered before the body so that it can call itself... which Pine forbids, but names resolve
        if (s.metode) {
            var tp = s.params.length && s.params[0].tipus ? s.params[0].tipus.n : null;
            info.tipus = tp;
            (this.metodes[s.n] || (this.metodes[s.n] = [])).push(info);
        } else (this.funcions[s.n] || (this.funcions[s.n] = [])).push(info);
        var r = '$r';
        this.compilant = s.n;
        var cos;
        try { cos = this.bloc(s.cos, a, r); } finally { this.compilant = null; }
        cap.push('function ' + js + '(S, ' + params.join(', ') + ') {');
        cap.push('var $r = NaN, $k = 0;');
        cap = cap.concat(defs).concat(f.decl);
        cap.push(cos);
        for (var h = 0; h < f.hist.length; h++) cap.push(f.hist[h][0] + '.push(' + f.hist[h][1] + ');');
        cap.push('return $r;');
        cap.push('}');
        (this.defs || (this.defs = [])).push(cap.join('\n'));
    };

    C.defTipus = function (s, amb) {
        var js = 'T' + (this.n++) + '_' + s.n;
        var camps = s.camps;
        var args = [], cos = [];
        for (var i = 0; i < camps.length; i++) {
            // the one name an object cannot hold as its own field
            if (camps[i].n === '__proto__') error("'__proto__' cannot be the name of a field", s);
            args.push('a' + i);
            var def = camps[i].def ? this.expr(camps[i].def, amb) : 'NaN';
            cos.push(lit(camps[i].n) + ': a' + i + ' === undefined ? ' + def + ' : a' + i);
        }
        this.tipus[s.n] = { js: js, camps: camps };
        (this.defs || (this.defs = [])).push('function ' + js + '(' + args.join(', ') + ') { return { $t: ' + lit(s.n) + (cos.length ? ', ' : '') + cos.join(', ') + ' }; }');
    };

    C.defEnum = function (s) {
        var js = 'E' + (this.n++) + '_' + s.n;
        var membres = {};
        var parts = [];
        for (var i = 0; i < s.camps.length; i++) {
            membres[s.camps[i].n] = js + '.' + s.camps[i].n;
            parts.push(s.camps[i].n + ': { $e: ' + lit(s.n) + ', n: ' + lit(s.camps[i].n) + ', t: ' + lit(s.camps[i].titol) + ' }');
        }
        this.enums[s.n] = { js: js, membres: membres };
        this.top.decl.push('var ' + js + ' = { ' + parts.join(', ') + ' };');
    };

    // ---- expressions ----

    C.expr = function (e, amb) {
        switch (e.k) {
            case 'num': return e.v < 0 ? '(' + String(e.v) + ')' : String(e.v);
            case 'str': return lit(e.v);
            case 'bool': return e.v ? 'true' : 'false';
            case 'color': return lit(e.v);
            case 'id': return this.ident(e, amb);
            case 'mem': return this.membre(e, amb);
            case 'call': return this.crida(e, amb);
            case 'idx': return this.historia(e, amb);
            case 'tuple': {
                var els = [];
                for (var i = 0; i < e.els.length; i++) els.push(this.expr(e.els[i], amb));
                return '[' + els.join(', ') + ']';
            }
            case 'tern': {
                var cnd = this.expr(e.cond, amb);
                // a condition that does not change during the run (an input) picks
                // the same branch on every bar: that branch runs on every bar
                var fixa = this.arrel(amb) && this.esConstant(e.cond, amb);
                if (!fixa) this.cond++;
                var ta = this.expr(e.a, amb), tb = this.expr(e.b, amb);
                if (!fixa) this.cond--;
                return '(' + cnd + ' ? ' + ta + ' : ' + tb + ')';
            }
            case 'un': {
                var a = this.expr(e.a, amb);
                if (e.op === 'not') return '(!' + a + ')';
                if (e.op === '-') return '(-' + a + ')';
                return '(+' + a + ')';
            }
            case 'bin': return this.binaria(e, amb);
            case 'if': case 'switch': case 'for': case 'forin': case 'while': {
                // a block structure nested inside an expression: run it in a closure
                var t = this.nou();
                return '(function () { var ' + t + ' = NaN;\n' + this.estructura(e, amb, t) + '\nreturn ' + t + '; })()';
            }
        }
        error('Unsupported expression', e);
    };

    C.binaria = function (e, amb) {
        var a = this.expr(e.a, amb);
        // version 6 evaluates the right side of and/or only when needed;
        // version 5 always evaluates both, so series functions there advance on every bar
        var logica = e.op === 'and' || e.op === 'or', mandra = logica && this.versio >= 6;
        if (mandra) this.cond++;
        var slots = amb.fun.slots, sec = this.sec;
        var b = this.expr(e.b, amb);
        if (mandra) this.cond--;
        var tots = logica && !mandra && (amb.fun.slots !== slots || this.sec !== sec);
        switch (e.op) {
            case 'and': return tots ? '$R.iTots(' + a + ', ' + b + ')' : '(' + a + ' && ' + b + ')';
            case 'or': return tots ? '$R.oTots(' + a + ', ' + b + ')' : '(' + a + ' || ' + b + ')';
            case '==': return '(' + a + ' === ' + b + ')';
            case '!=': return '$ne(' + a + ', ' + b + ')';
            case '/':
                if (this.versio < 6 && e.a.k === 'num' && e.a.enter && e.b.k === 'num' && e.b.enter && e.b.v !== 0)
                    return String(Math.trunc(e.a.v / e.b.v));
                if (e.b.k === 'num' && e.b.v !== 0) return '(' + a + ' / ' + b + ')';
                return '$div(' + a + ', ' + b + ')';
            default: return '(' + a + ' ' + e.op + ' ' + b + ')';
        }
    };

    C.ident = function (e, amb) {
        var r = amb.busca(e.n);
        if (r) return r.js;
        if (e.n === 'na') return 'NaN';
        if ((e.n in Reg.vars)) return Reg.vars[e.n];
        if ((e.n in Reg.consts)) return lit(Reg.consts[e.n]);
        if ((e.n in Reg.funcs) && Reg.funcs[e.n].p.length === 0) return this.crida({ k: 'call', f: e, args: [], l: e.l, c: e.c }, amb);
        if (this.funcions[e.n]) error("Function '" + e.n + "' used without a call", e);
        error("Undeclared identifier '" + e.n + "'", e);
    };

    C.membre = function (e, amb) {
        var root = arrel(e);
        if (root && !amb.busca(root)) {
            var nom = nomBuiltin(e);
            if (this.enums[e.o.k === 'id' ? e.o.n : '']) {
                var en = this.enums[e.o.n];
                if (!en.membres[e.n]) error("Enum '" + e.o.n + "' has no member '" + e.n + "'", e);
                return en.membres[e.n];
            }
            if ((nom in Reg.vars)) return Reg.vars[nom];
            if ((nom in Reg.consts)) return lit(Reg.consts[nom]);
            if ((nom in Reg.funcs) && Reg.funcs[nom].p.length === 0 || ((nom in Reg.funcs) && Reg.funcs[nom].sensePar))
                return this.crida({ k: 'call', f: e, args: [], l: e.l, c: e.c }, amb);
            if (e.o.k === 'id' && !Reg.espais[root] && !this.tipus[root])
                error("Undeclared identifier '" + root + "'", e.o);
            if (Reg.espais[root] || nom.indexOf('.') > 0 && Reg.espais[nom.substring(0, nom.lastIndexOf('.'))])
                error("'" + nom + "' is not supported", e);
        }
        return '$R.obj(' + this.expr(e.o, amb) + ', ' + lit(e.n) + ').' + e.n;
    };

    C.historia = function (e, amb) {
        var o = e.o;
        var n = this.expr(e.i, amb);
        var cte = e.i.k === 'num';
        if (o.k === 'id' || o.k === 'mem') {
            var root = arrel(o);
            var r = o.k === 'id' ? amb.busca(o.n) : null;
            if (r && r.hist) {
                if (cte && e.i.v === 0) return r.js;
                // a fixed whole offset is read in place: calls cost more than the reading
                if (cte && e.i.v > 0 && e.i.v === Math.floor(e.i.v))
                    return '(' + r.hist + '.length >= ' + e.i.v + ' ? ' + r.hist + '[' + r.hist + '.length - ' + e.i.v + '] : NaN)';
                return '$hv(' + r.hist + ', ' + n + ', ' + r.js + ')';
            }
            if (!r && root && !amb.busca(root)) {
                var nom = nomBuiltin(o);
                var arr = Reg.arrays[nom];
                if (arr) return '((($k = ($i - (' + n + ')) | 0) >= 0 && $k <= $i) ? ' + arr + '[$k] : $R.hbFora($k))';
            }
        }
        // history of any other expression: its values are kept by the call site;
        // in a loop, as for a variable, a bar keeps the value of its last run
        if (this.bucle > 0) return '$R.hxb(' + this.slot(amb, '[]') + ', ' + this.expr(o, amb) + ', ' + n + ', $i)';
        return '$hx(' + this.slot(amb, '[]') + ', ' + this.expr(o, amb) + ', ' + n + ')';
    };

    // Orders the arguments of a call by the parameter list.
    C.ordena = function (args, params, nom, node, amb, desde) {
        var out = [];
        desde = desde || 0;
        var nomes = [];
        for (var i = 0; i < args.length; i++) {
            var a = args[i];
            var k;
            if (a.n) {
                k = params.indexOf(a.n);
                if (k < 0) error("'" + nom + "' has no argument named '" + a.n + "'", node);
            } else {
                k = i + desde;
                if (k >= params.length) error("Too many arguments in the call to '" + nom + "'", node);
            }
            nomes[k] = a.v;
        }
        for (var j = desde; j < params.length; j++) out.push(nomes[j]);
        while (out.length && out[out.length - 1] === undefined) out.pop();
        return out;
    };

    C.args = function (llista, amb) {
        var r = [];
        for (var i = 0; i < llista.length; i++) r.push(llista[i] === undefined ? 'undefined' : this.expr(llista[i], amb));
        return r;
    };

    C.crida = function (e, amb) {
        var f = e.f;
        if (f.k === 'id') {
            if (this.compilant === f.n) error("A function cannot call itself ('" + f.n + "')", e);
            if (this.funcions[f.n]) return this.cridaUsuari(this.triaSobrecarrega(this.funcions[f.n], e.args.length), e, amb, null);
            // a user method called as a function: its first argument is the object
            if (this.metodes[f.n] && !Reg.funcs[f.n] && e.args.length && !e.args[0].n && !amb.busca(f.n))
                return this.crida({ k: 'call', f: { k: 'mem', o: e.args[0].v, n: f.n, l: f.l, c: f.c }, args: e.args.slice(1), l: e.l, c: e.c }, amb);
            var casts = CASTS;
            if (casts[f.n] && !Reg.funcs[f.n]) {
                if (e.args.length !== 1) error("'" + f.n + "' takes one argument", e);
                var v = this.expr(e.args[0].v, amb);
                if (f.n === 'int') return '$R.aEnter(' + v + ')';
                if (f.n === 'bool') return '$R.aBool(' + v + ')';
                return v;
            }
            if (Reg.funcs[f.n]) return this.cridaBuiltin(Reg.funcs[f.n], e, amb, null);
            if (amb.busca(f.n)) error("'" + f.n + "' is not a function", e);
            error("Unknown function '" + f.n + "'", e);
        }
        if (f.k === 'mem') {
            var root = arrel(f);
            var nom = nomBuiltin(f);
            if (root && !amb.busca(root)) {
                if (this.tipus[root] && f.o.k === 'id') {
                    if (f.n === 'new') return this.constructor(this.tipus[root], e, amb);
                    // Type.copy(obj): a shallow copy, as obj.copy()
                    if (f.n === 'copy' && e.args.length === 1) return '$R.copia(' + this.expr(e.args[0].v, amb) + ')';
                    error("Unknown function '" + nom + "'", e);
                }
                if (Reg.funcs[nom]) return this.cridaBuiltin(Reg.funcs[nom], e, amb, null);
                var nomO = nomBuiltin(f.o);
                if (Reg.espais[root] && (f.o.k === 'id' || Reg.espais[nomO] || !(nomO in Reg.vars || nomO in Reg.consts)))
                    error("Unknown or unsupported function '" + nom + "'", e);
                if (f.o.k === 'id' && !Reg.vars[root] && !Reg.consts[root] && !this.enums[root])
                    error("Undeclared identifier '" + root + "'", f.o);
            }
            // a method call on a value
            var obj = this.expr(f.o, amb);
            var usr = this.metodes[f.n];
            var bi = Reg.metodes[f.n];
            // a built-in method on a value whose kind is known when compiling: called directly
            var tp = !usr && bi ? this.tipusDe(f.o, amb) : null;
            if (tp && bi[tp]) {
                var dd = Reg.funcs[bi[tp]];
                var ordd = this.ordena(e.args, dd.p, dd.nom, e, amb, 1);
                var asd = this.args(ordd, amb);
                if (dd.nom === 'array.get' && asd.length === 1) return this.lecturaArray(obj, asd[0], true, amb);
                return this.builtin(dd.nom) + '($R, ' + obj + (asd.length ? ', ' : '') + asd.join(', ') + ')';
            }
            if (usr && !bi && usr.length === 1) return this.cridaUsuari(usr[0], e, amb, obj);
            var cands = [];
            if (usr) for (var u = 0; u < usr.length; u++) {
                var t = this.nou('$m');
                this.prelude.push('var ' + t + ' = null;');
                cands.push('{ t: ' + lit(usr[u].tipus) + ', f: function (o, a) { return ' + this.cridaUsuariText(usr[u], e, amb, 'o', true) + '; } }');
            }
            if (!usr && !bi) {
                if (e.args.length === 0 && f.n === 'copy') return '$R.copia(' + obj + ')';
                error("Unknown method '" + f.n + "'", e);
            }
            // built-in method: names of the arguments resolved against the first namespace that has it
            var params = null;
            if (bi) for (var ns in bi) {
                var pp = Reg.funcs[bi[ns]].p;
                var teNoms = e.args.every(function (a) { return !a.n || pp.indexOf(a.n) >= 0; });
                if (teNoms && (!params || pp.length > params.length)) params = pp;
            }
            var ord = params ? this.ordena(e.args, params, f.n, e, amb, 1) : e.args.map(function (x) { return x.v; });
            var as = this.args(ord, amb);
            var md = cands.length ? '[' + cands.join(', ') + ']' : 'null';
            return '$met(' + obj + ', ' + lit(f.n) + ', ' + md + ', [' + as.join(', ') + '])';
        }
        error('This expression cannot be called', e);
    };

    // The kind (array, map, matrix, line...) of an expression when it is plain
    // from its declaration; null otherwise.
    var TIPUS_DE_CRIDA = /^(array|map|matrix|line|label|box|table)\.(new|from|copy|slice|concat)/;
    C.tipusDe = function (e, amb) {
        if (e.k === 'id') {
            var r = amb.busca(e.n);
            return r && r.menaValor ? r.menaValor : null;
        }
        if (e.k === 'call' && (e.f.k === 'mem')) {
            var n = nomBuiltin(e.f);
            var m = n && TIPUS_DE_CRIDA.exec(n);
            if (m && !amb.busca(arrel(e.f))) return m[1];
        }
        return null;
    };
    function menaDeTipus(t) {
        if (!t) return null;
        if (t.n === 'array' || t.n === 'map' || t.n === 'matrix' || t.n === 'line' || t.n === 'label' || t.n === 'box' || t.n === 'table') return t.n;
        return null;
    }

    C.triaSobrecarrega = function (llista, n) {
        for (var i = llista.length - 1; i >= 0; i--) {
            var ps = llista[i].params, min = 0;
            for (var j = 0; j < ps.length; j++) if (!ps[j].def) min = j + 1;
            if (n >= min && n <= ps.length) return llista[i];
        }
        return llista[llista.length - 1];
    };

    C.cridaUsuariText = function (info, e, amb, obj) {
        var noms = info.params.map(function (p) { return p.n; });
        var ord = this.ordena(e.args, noms, info.nom, e, amb, obj ? 1 : 0);
        var as = this.args(ord, amb);
        if (obj) as.unshift(obj);
        // a function with var variables keeps one state per call site, as in Pine, even in a loop
        return info.js + '(' + this.slot(amb, '[]', !this.teVar(info)) + (as.length ? ', ' : '') + as.join(', ') + ')';
    };
    C.cridaUsuari = function (info, e, amb, obj) { return this.cridaUsuariText(info, e, amb, obj); };

    C.constructor = function (tp, e, amb) {
        var noms = tp.camps.map(function (c) { return c.n; });
        var ord = this.ordena(e.args, noms, 'new', e, amb, 0);
        return tp.js + '(' + this.args(ord, amb).join(', ') + ')';
    };

    C.cridaBuiltin = function (def, e, amb) {
        if (Reg.vec[def.nom] && this.arrel(amb)) {
            var v = this.vecCrida(e, amb);
            if (v) return v.tupla ? '$R.fila(' + v.arr + ', $i)' : v.arr + '[$i]';
        }
        if ((Reg.unCop[def.nom] || (def.nom === 'input' && !this.esInputFont(e, amb))) && this.arrel(amb)) {
            // declarations and inputs give the same value on every bar: evaluated once
            var k = this.nou('K'), fet = k + 'f';
            this.top.decl.push('var ' + k + ', ' + fet + ' = false;');
            this.ultimaFont = null;
            var codi = this.cridaNormal(def, e, amb);
            return '(' + fet + ' ? ' + k + ' : (' + fet + ' = true, ' + k + ' = ' + codi + '))';
        }
        if (Reg.vecSortida[def.nom] && this.arrel(amb)) {
            var vs = this.vecSortida(def, e, amb);
            if (vs) return vs;
        }
        return this.cridaNormal(def, e, amb);
    };
    // array.get read in place (it runs inside the innermost loops): a whole
    // index within the array is served here, anything else (na, an index out
    // of range or not whole, a value that is no array) goes to the checked
    // function and its error. `esArray`: the value is known to be an array or na.
    // The two scratch names are locals of the function the read lands in,
    // and also the factory's, for reads compiled into code outside any.
    C.lecturaArray = function (arr, idx, esArray, amb) {
        var ta = this.nou('GA'), ti = this.nou('GI');
        this.top.decl.push('var ' + ta + ', ' + ti + ';');
        if (amb.fun.top) this.top.locals.push(ta, ti);
        else amb.fun.decl.push('var ' + ta + ', ' + ti + ';');
        var tipus = esArray ? ta + ' != null' : '$esA(' + ta + ')';
        return '((' + ta + ' = ' + arr + ', ' + ti + ' = ' + idx + '), ' + tipus + ' && ' + ti + ' >= 0 && (' + ti + ' | 0) === ' +
            ti + ' && ' + ti + ' < ' + ta + '.length ? ' + ta + '[' + ti + '] : ' + this.builtin('array.get') + '($R, ' + ta + ', ' + ti + '))';
    };

    C.cridaNormal = function (def, e, amb) {
        if (def.c) return def.c.call(this, e, amb, def);
        var ord = this.ordena(e.args, def.p, def.nom, e, amb, 0);
        var as = this.args(ord, amb);
        if (def.nom === 'array.get' && as.length === 2) return this.lecturaArray(as[0], as[1], false, amb);
        var js = this.builtin(def.nom);
        if (def.st) as.unshift(this.slot(amb, null, true));
        as.unshift('$R');
        return js + '(' + as.join(', ') + ')';
    };

    // ---- whole-series evaluation ----
    // vec(e) describes an expression that can be computed for all bars at
    // once: `el` is its value at bar $j, `arr` (when known) an array of all
    // its values, `esc` marks a value that does not change during the run,
    // `ta` that it holds a series function worth computing ahead.

    // input(close, ...) is a source input; input(12, ...) a plain value.
    C.esInputFont = function (e, amb) {
        var d = Reg.funcs.input;
        var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
        var nom = ord[0] ? nomBuiltin(ord[0]) : null;
        return !!(nom && Reg.fonts[nom] && !amb.busca(nom));
    };

    C.arrel = function (amb) { return amb.arrel === true && this.cond === 0; };

    C.esConstant = function (e, amb) {
        var v = this.vec(e, amb);
        return !!(v && v.esc);
    };

    // math functions that JavaScript's Math computes the same way (na in, na out)
    var MATH_VEC = Object.assign(Object.create(null), { 'math.max': ['Math.max', 2], 'math.min': ['Math.min', 2], 'math.abs': ['Math.abs', 1], 'math.sqrt': ['Math.sqrt', 1],
        'math.log': ['Math.log', 1], 'math.exp': ['Math.exp', 1], 'math.pow': ['Math.pow', 2] });
    var SERIES_ACUM = Object.assign(Object.create(null), { 'ta.obv': 1, 'ta.accdist': 1, 'ta.pvt': 1, 'ta.nvi': 1, 'ta.pvi': 1, 'ta.wad': 1, 'ta.wvad': 1, 'ta.iii': 1, 'ta.vwap': 1 });
    var OPS_VEC = { '+': '+', '-': '-', '*': '*', '%': '%', '>': '>', '<': '<', '>=': '>=', '<=': '<=', '==': '===', '!=': '!==', 'and': '&&', 'or': '||' };

    C.vec = function (e, amb) {
        switch (e.k) {
            case 'num': return { el: e.v < 0 ? '(' + e.v + ')' : String(e.v), esc: true };
            case 'str': case 'color': return { el: lit(e.v), esc: true };
            case 'bool': return { el: e.v ? 'true' : 'false', esc: true };
            case 'id': {
                var r = amb.busca(e.n);
                if (r) {
                    // a read of a precomputed variable: no call of its own here
                    if (r.vec) return { el: r.vec.el, arr: r.vec.arr, ta: r.vec.ta, vegeu: r.vec };
                    if (r.constant) return { el: r.js, esc: true };
                    if (r.font !== undefined && r.font !== null) { var fa = '$R.fonts[$S[' + r.font + '].v]'; return { el: fa + '[$j]', arr: fa }; }
                    return null;
                }
                if (e.n === 'na') return { el: 'NaN', esc: true };
                if (e.n === 'bar_index') return { el: '$j' };
                if (Reg.arrays[e.n]) return { el: Reg.arrays[e.n] + '[$j]', arr: Reg.arrays[e.n] };
                if ((e.n in Reg.consts)) return { el: lit(Reg.consts[e.n]), esc: true };
                return null;
            }
            case 'mem': {
                var root = arrel(e);
                if (!root || amb.busca(root)) return null;
                var nom = nomBuiltin(e);
                if ((nom in Reg.consts)) return { el: lit(Reg.consts[nom]), esc: true };
                if (nom === 'ta.tr') return this.vecCrida({ k: 'call', f: e, args: [], l: e.l, c: e.c }, amb);
                if (SERIES_ACUM[nom]) {
                    var ac = '$R.serieCumArr(' + lit(nom.substring(3)) + ')';
                    return { el: ac + '[$j]', arr: ac, ta: true };
                }
                if (nom === 'syminfo.mintick' || nom === 'timeframe.period' || nom === 'syminfo.tickerid' || nom === 'math.pi')
                    return { el: Reg.vars[nom], esc: true };
                return null;
            }
            case 'un': {
                var a = this.vec(e.a, amb);
                if (!a) return null;
                return { el: '(' + (e.op === 'not' ? '!' : e.op) + a.el + ')', esc: a.esc, ta: a.ta, crida: a.crida };
            }
            case 'bin': {
                var x = this.vec(e.a, amb), y = x && this.vec(e.b, amb);
                if (!x || !y) return null;
                // in version 6 the right side of and/or is not always evaluated: no series function there
                if ((e.op === 'and' || e.op === 'or') && y.crida && this.versio >= 6) return null;
                var el = e.op === '/' ? '$div(' + x.el + ', ' + y.el + ')'
                    : e.op === '!=' ? '$ne(' + x.el + ', ' + y.el + ')'
                        : '(' + x.el + ' ' + OPS_VEC[e.op] + ' ' + y.el + ')';
                if (e.op === '/' && this.versio < 6 && e.a.k === 'num' && e.a.enter && e.b.k === 'num' && e.b.enter && e.b.v !== 0)
                    el = String(Math.trunc(e.a.v / e.b.v));
                return { el: el, esc: x.esc && y.esc, ta: x.ta || y.ta, crida: x.crida || y.crida };
            }
            case 'tern': {
                var c = this.vec(e.cond, amb), p = c && this.vec(e.a, amb), q = p && this.vec(e.b, amb);
                if (!c || !p || !q || (!c.esc && (p.crida || q.crida))) return null;
                return { el: '(' + c.el + ' ? ' + p.el + ' : ' + q.el + ')', esc: c.esc && p.esc && q.esc, ta: c.ta || p.ta || q.ta, crida: c.crida };
            }
            case 'call': {
                if (e.f.k === 'id' && this.funcions[e.f.n] && !amb.busca(e.f.n)) return this.vecUsuari(e, amb);
                var nomc = e.f.k === 'id' || e.f.k === 'mem' ? nomBuiltin(e.f) : null;
                var rootc = arrel(e.f);
                if (!nomc || amb.busca(rootc) || this.funcions[nomc]) return null;
                if (Reg.vec[nomc]) return this.vecCrida(e, amb);
                if ((Reg.unCop[nomc] && nomc.indexOf('input.') === 0) || (nomc === 'input' && !this.esInputFont(e, amb)))
                    return { el: this.cridaBuiltin(Reg.funcs[nomc], e, amb), esc: true };
                if (MATH_VEC[nomc]) {
                    // element by element: written in place
                    var dm = Reg.funcs[nomc], om = this.ordena(e.args, dm.p, dm.nom, e, amb, 0), els = [], esc = true, ta = false, cr = false;
                    if (om.length !== MATH_VEC[nomc][1]) return null;
                    for (var q = 0; q < om.length; q++) {
                        var vq = om[q] && this.vec(om[q], amb);
                        if (!vq) return null;
                        els.push(vq.el); esc = esc && vq.esc; ta = ta || vq.ta; cr = cr || vq.crida;
                    }
                    if (!esc) return { el: MATH_VEC[nomc][0] + '(' + els.join(', ') + ')', ta: ta, crida: cr };
                }
                if (Reg.purs[nomc]) {
                    // a pure function of values that do not change: evaluated once
                    var d = Reg.funcs[nomc];
                    var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
                    var as = [];
                    for (var i = 0; i < ord.length; i++) {
                        if (ord[i] === undefined) { as.push('undefined'); continue; }
                        var va = this.vec(ord[i], amb);
                        if (!va || !va.esc) return null;
                        as.push(va.el);
                    }
                    var k = this.nou('K');
                    this.top.decl.push('var ' + k + ';');
                    return { el: '(' + k + ' !== undefined ? ' + k + ' : (' + k + ' = ' + this.builtin(nomc) + '($R' + (as.length ? ', ' : '') + as.join(', ') + ')))', esc: true };
                }
                return null;
            }
        }
        return null;
    };

    // A user function called on every bar, whose body is made of plain
    // declarations and a last expression (or a switch over a value fixed for
    // the run), is expanded in place over whole series, its parameters
    // standing for the call's arguments.
    C.vecUsuari = function (e, amb) {
        if ((this.profunditatVec || 0) > 8) return null;
        var info = this.triaSobrecarrega(this.funcions[e.f.n], e.args.length);
        var noms = info.params.map(function (p) { return p.n; });
        var ord;
        try { ord = this.ordena(e.args, noms, info.nom, e, amb, 0); } catch (ex) { return null; }
        var a2 = new Ambit(amb, amb.fun);
        a2.arrel = true;
        this.profunditatVec = (this.profunditatVec || 0) + 1;
        try {
            for (var i = 0; i < noms.length; i++) {
                var arg = ord[i] || info.params[i].def;
                if (!arg) return null;
                var v = this.vec(arg, amb);
                if (!v) return null;
                a2.noms[noms[i]] = v.esc ? { js: v.el, constant: true } : { js: '$no', vec: v };
            }
            var cos = info.cos;
            for (var k = 0; k < cos.length - 1; k++) {
                var st = cos[k];
                if (st.k !== 'decl' || st.mode || this.reassignats[st.n]) return null;
                var vd = this.vec(st.v, a2);
                if (!vd) return null;
                a2.noms[st.n] = vd.esc ? { js: vd.el, constant: true } : { js: '$no', vec: vd };
            }
            var ult = cos[cos.length - 1];
            if (ult.k !== 'expr') return null;
            if (ult.e.k === 'switch') return this.vecSwitch(ult.e, a2);
            var r = this.vec(ult.e, a2);
            return r && r.el.indexOf('$no') < 0 ? r : null;
        } finally {
            this.profunditatVec--;
        }
    };
    C.vecSwitch = function (e, amb) {
        var subj = e.e ? this.vec(e.e, amb) : null;
        if (!subj || !subj.esc) return null;
        var parts = [], ta = false, esc = true;
        for (var i = 0; i < e.casos.length; i++) {
            var cas = e.casos[i];
            var cv = this.vec(cas.v, amb);
            if (!cv || !cv.esc || cas.cos.length !== 1 || cas.cos[0].k !== 'expr') return null;
            var bv = this.vec(cas.cos[0].e, amb);
            if (!bv) return null;
            parts.push([cv.el, bv.el]);
            ta = ta || bv.ta; esc = esc && bv.esc;
        }
        var def = 'NaN';
        if (e.defecte) {
            if (e.defecte.length !== 1 || e.defecte[0].k !== 'expr') return null;
            var dv = this.vec(e.defecte[0].e, amb);
            if (!dv) return null;
            def = dv.el; ta = ta || dv.ta; esc = esc && dv.esc;
        }
        var el = def;
        for (var j = parts.length - 1; j >= 0; j--) el = '(' + subj.el + ' === ' + parts[j][0] + ' ? ' + parts[j][1] + ' : ' + el + ')';
        if (el.indexOf('$no') >= 0) return null;
        return { el: el, esc: esc, ta: ta };
    };

    // The array of all values of a vector expression (computed once, on first use).
    C.arrayDe = function (v) {
        if (v.arr) return v.arr;
        if (v.vegeu) { v.arr = this.arrayDe(v.vegeu); return v.arr; }
        var k = this.nou('VEC');
        this.top.decl.push('var ' + k + ' = null;');
        v.arr = '(' + k + ' || (' + k + ' = $R.materialitza(function ($a, $b, $o) { for (var $j = $a; $j < $b; $j++) $o[$j] = ' + v.el + '; })))';
        return v.arr;
    };

    C.vecCrida = function (e, amb) {
        var nom = nomBuiltin(e.f);
        var def = Reg.funcs[nom], vf = Reg.vec[nom];
        if (!def || !vf || !this.arrel(amb)) return null;
        var ord = this.ordena(e.args, def.p, def.nom, e, amb, 0);
        var ser = Reg.vecSeries[nom];
        var as = [];
        for (var i = 0; i < ord.length; i++) {
            if (ord[i] === undefined) { as.push('undefined'); continue; }
            var v = this.vec(ord[i], amb);
            if (!v) return null;
            if (ser.indexOf(i) >= 0) {
                if (v.esc) {
                    // ta.highest(10): the only argument is the length
                    if ((nom === 'ta.highest' || nom === 'ta.lowest') && ord.length === 1) { as.push(v.el); continue; }
                    as.push('$R.constant(' + v.el + ')');
                    continue;
                }
                as.push(this.arrayDe(v));
            } else {
                if (!v.esc) return null;
                as.push(v.el);
            }
        }
        var k = this.nou('VEC');
        this.top.decl.push('var ' + k + ' = null;');
        var arr = '(' + k + ' || (' + k + ' = $R.Fv[' + lit(nom) + ']($R' + (as.length ? ', ' : '') + as.join(', ') + ')))';
        return { el: arr + '[$j]', arr: arr, ta: true, crida: true, tupla: Reg.vecTupla[nom] === true };
    };

    // Outputs whose arguments are all known ahead are written once for the whole run.
    C.vecSortida = function (def, e, amb) {
        var forma = Reg.vecSortida[def.nom];
        var ord = this.ordena(e.args, def.p, def.nom, e, amb, 0);
        var as = [];
        for (var i = 0; i < ord.length; i++) {
            if (ord[i] === undefined) { as.push('undefined'); continue; }
            var v = this.vec(ord[i], amb);
            if (!v) return null;
            if (forma.series.indexOf(i) >= 0) as.push(v.esc ? '$R.constant(' + v.el + ')' : this.arrayDe(v));
            else if (v.esc) as.push(v.el);
            else return null;
        }
        var k = this.sortides++;
        var kv = this.nou('OUT');
        this.top.decl.push('var ' + kv + ' = null;');
        return '(' + kv + ' || (' + kv + ' = $R.Fs[' + lit(def.nom) + ']($R, ' + k + (as.length ? ', ' : '') + as.join(', ') + ')))';
    };

    // Compiles a script into a factory: function ($R) -> { bar, pos }.
    function compila(codi) {
        var an = g.PineParser.analitza(codi);
        var c = new Compilador(an.cos, an.versio);
        var src = c.compila();
        var fabrica;
        try {
            fabrica = new Function('$R', src);
        } catch (ex) {
            throw new ErrorPine('Internal compiler error: ' + ex.message);
        }
        return { fabrica: fabrica, pos: c.pos, versio: an.versio, sortides: c.sortides, font: src, extres: c.extres, sec: c.sec };
    }

    Reg.fn = fn;
    Reg.vec = buit(); Reg.vecSeries = buit(); Reg.vecTupla = buit();
    Reg.vecTupla['ta.macd'] = true; Reg.vecTupla['ta.bb'] = true;
    Reg.unCop = buit(); Reg.purs = buit(); Reg.vecSortida = buit();
    Reg.fonts = Object.assign(buit(), { open: 1, high: 1, low: 1, close: 1, volume: 1, hl2: 1, hlc3: 1, ohlc4: 1, hlcc4: 1 });
    Reg.arrays = buit();
    Reg.espais = buit();
    g.PineMotor = { Reg: Reg, lit: lit, compila: compila, error: error, nomBuiltin: nomBuiltin, Compilador: Compilador };
})(globalThis);
