// @function-body: declares nothing at the top level (globals go through globalThis)
// Pine parser: tokens to a syntax tree. Every node keeps its line (l) and
// column (c) so that errors point at the user's text.
(function (g) {
    'use strict';
    var ErrorPine = g.PineLexer.ErrorPine;

    function mapa(o) { return Object.assign(Object.create(null), o); }
    var QUALIFICADORS = mapa({ 'const': 1, 'simple': 1, 'series': 1, 'input': 1 });
    var ASSIGNACIONS = mapa({ ':=': 1, '+=': 1, '-=': 1, '*=': 1, '/=': 1, '%=': 1 });
    var PRIORITAT = mapa({ 'or': 1, 'and': 2, '==': 3, '!=': 3, '<': 4, '>': 4, '<=': 4, '>=': 4,
        '+': 5, '-': 5, '*': 6, '/': 6, '%': 6 });

    function Parser(toks) {
        this.t = toks;
        this.p = 0;
        this.coma = false; // the last statement ended with a comma
    }
    var P = Parser.prototype;

    P.mira = function (d) { return this.t[this.p + (d || 0)]; };
    P.seg = function () { return this.t[this.p++]; };
    P.es = function (t, v, d) {
        var k = this.t[this.p + (d || 0)];
        return k && k.t === t && (v === undefined || k.v === v);
    };
    P.esOp = function (v, d) { return this.es('op', v, d); };
    P.esKw = function (v, d) { return this.es('kw', v, d); };
    P.error = function (msg, tk) {
        tk = tk || this.mira();
        throw new ErrorPine(msg, tk.l, tk.c);
    };
    P.descriu = function (tk) {
        if (tk.t === 'nl') return 'end of line';
        if (tk.t === 'eof') return 'end of script';
        if (tk.t === 'indent' || tk.t === 'dedent') return 'indentation';
        if (tk.t === 'str') return 'string';
        return "'" + tk.v + "'";
    };
    P.espera = function (t, v) {
        var k = this.mira();
        if (k.t !== t || (v !== undefined && k.v !== v))
            this.error('Syntax error: expected ' + (v !== undefined ? "'" + v + "'" : t) + ' but found ' + this.descriu(k), k);
        return this.seg();
    };
    // The end of a statement: the end of its line, or a comma that puts
    // another statement on the same line ("a = 1, b = 2").
    P.fiDeLinia = function () {
        var k = this.mira();
        if (k.t === 'nl') { this.p++; return; }
        if (k.t === 'op' && k.v === ',') { this.p++; this.coma = true; return; }
        if (k.t === 'eof' || k.t === 'dedent') return;
        this.error('Syntax error: unexpected ' + this.descriu(k), k);
    };
    P.saltaLinies = function () { while (this.es('nl')) this.p++; };

    P.programa = function () {
        var cos = [];
        this.saltaLinies();
        while (!this.es('eof')) {
            if (this.es('indent')) this.error('Syntax error: unexpected indentation');
            if (this.es('dedent')) { this.p++; continue; }
            cos.push(this.sentencia());
            this.saltaLinies();
        }
        return cos;
    };

    P.bloc = function () {
        this.espera('nl');
        this.saltaLinies();
        this.espera('indent');
        var cos = [];
        while (!this.es('dedent') && !this.es('eof')) {
            cos.push(this.sentencia());
            this.saltaLinies();
        }
        if (this.es('dedent')) this.p++;
        return cos;
    };

    // Reads a type name: int, float, array<float>, float[], map<string, int>, chart.point, MyType.
    P.tipus = function () {
        var tk = this.mira();
        if (tk.t !== 'id') return null;
        var n = this.seg().v;
        while (this.esOp('.') && this.es('id', undefined, 1)) { this.p++; n += '.' + this.seg().v; }
        var args = null;
        if (this.esOp('<')) {
            this.p++;
            args = [];
            for (;;) {
                var a = this.tipus();
                if (!a) return null;
                args.push(a);
                if (this.esOp(',')) { this.p++; continue; }
                break;
            }
            if (!this.esOp('>')) return null;
            this.p++;
        }
        var t = { n: n, args: args };
        if (this.esOp('[') && this.esOp(']', 1)) { this.p += 2; t = { n: 'array', args: [t] }; }
        return t;
    };

    // Tries "[var|varip] [qualifier] [type] name =". Gives the declaration head or null.
    P.capcalera = function () {
        var ini = this.p;
        var mode = null;
        if (this.esKw('var') || this.esKw('varip')) mode = this.seg().v;
        while (this.es('id') && QUALIFICADORS[this.mira().v] && this.es('id', undefined, 1)) this.p++;
        if (this.es('id') && this.esOp('=', 1)) {
            var nom = this.seg();
            this.p++;
            return { mode: mode, tipus: null, nom: nom };
        }
        var tp = this.tipus();
        if (tp && this.es('id') && this.esOp('=', 1)) {
            var nom2 = this.seg();
            this.p++;
            return { mode: mode, tipus: tp, nom: nom2 };
        }
        if (mode) this.error('Syntax error: expected a variable declaration after ' + mode, this.t[ini]);
        this.p = ini;
        return null;
    };

    P.esDefinicioFuncio = function () {
        // name ( ... ) =>
        if (!this.es('id') || !this.esOp('(', 1)) return false;
        var d = 0, i = this.p + 1;
        for (; i < this.t.length; i++) {
            var k = this.t[i];
            if (k.t === 'op' && (k.v === '(' || k.v === '[')) d++;
            else if (k.t === 'op' && (k.v === ')' || k.v === ']')) { d--; if (d === 0) break; }
            else if (k.t === 'nl' || k.t === 'eof') return false;
        }
        var s = this.t[i + 1];
        return !!(s && s.t === 'op' && s.v === '=>');
    };

    P.sentencia = function () {
        var tk = this.mira();
        if (tk.t === 'kw') {
            switch (tk.v) {
                case 'export': this.p++; return this.sentencia();
                case 'import': this.error('import is not supported: libraries cannot be loaded', tk); break;
                case 'break': this.p++; this.fiDeLinia(); return { k: 'break', l: tk.l, c: tk.c };
                case 'continue': this.p++; this.fiDeLinia(); return { k: 'continue', l: tk.l, c: tk.c };
                case 'if': case 'for': case 'while': case 'switch': {
                    var e = this.estructura();
                    return { k: 'expr', e: e, l: tk.l, c: tk.c };
                }
            }
        }
        if (tk.t === 'id' && this.es('id', undefined, 1)) {
            // contextual keywords: `method name(`, `type Name` and `enum Name` at the end of the line
            if (tk.v === 'method' && this.esOp('(', 2)) { this.p++; return this.funcio(true, tk); }
            if ((tk.v === 'type' || tk.v === 'enum') && this.es('nl', undefined, 2)) {
                this.p++;
                return tk.v === 'type' ? this.defTipus(tk) : this.defEnum(tk);
            }
        }
        if (this.esDefinicioFuncio()) return this.funcio(false, tk);
        // tuple declaration
        if (this.esOp('[')) {
            var ini = this.p, noms = [];
            this.p++;
            var ok = true;
            while (ok) {
                if (!this.es('id')) { ok = false; break; }
                noms.push(this.seg().v);
                if (this.esOp(',')) { this.p++; continue; }
                if (this.esOp(']')) { this.p++; break; }
                ok = false;
            }
            if (ok && (this.esOp('=') || this.esOp(':='))) {
                var opt = this.seg().v;
                var v = this.valorDeclaracio();
                return { k: 'tdecl', noms: noms, v: v, reasigna: opt === ':=', l: tk.l, c: tk.c };
            }
            this.p = ini;
        }
        var cap = this.capcalera();
        if (cap) {
            var val = this.valorDeclaracio();
            return { k: 'decl', mode: cap.mode, tipus: cap.tipus, n: cap.nom.v, v: val, l: cap.nom.l, c: cap.nom.c };
        }
        var ex = this.expressio();
        if (this.es('op') && ASSIGNACIONS[this.mira().v]) {
            var op = this.seg();
            if (ex.k !== 'id' && ex.k !== 'mem' && ex.k !== 'idx')
                this.error('Syntax error: cannot assign to this expression', op);
            var v2 = this.valorDeclaracio();
            return { k: 'assign', op: op.v, t: ex, v: v2, l: op.l, c: op.c };
        }
        if (this.esOp('=')) this.error("Syntax error: unexpected '='; use ':=' to assign to an existing variable");
        this.fiDeLinia();
        return { k: 'expr', e: ex, l: tk.l, c: tk.c };
    };

    // The value of a declaration: an expression, or a block structure (if, switch, for, while).
    P.valorDeclaracio = function () {
        var k = this.mira();
        if (k.t === 'kw' && (k.v === 'if' || k.v === 'switch' || k.v === 'for' || k.v === 'while'))
            return this.estructura();
        var e = this.expressio();
        this.fiDeLinia();
        return e;
    };

    P.funcio = function (metode, tk) {
        var nom = this.espera('id');
        this.espera('op', '(');
        var params = [];
        while (!this.esOp(')')) {
            while (this.es('id') && QUALIFICADORS[this.mira().v] && this.es('id', undefined, 1)) this.p++;
            var tp = null;
            if (this.es('id') && !(this.esOp(',', 1) || this.esOp(')', 1) || this.esOp('=', 1))) tp = this.tipus();
            var pn = this.espera('id');
            var def = null;
            if (this.esOp('=')) { this.p++; def = this.expressio(); }
            params.push({ n: pn.v, tipus: tp, def: def });
            if (this.esOp(',')) this.p++;
            else if (!this.esOp(')')) this.error('Syntax error: expected , or ) in the parameter list');
        }
        this.p++;
        this.espera('op', '=>');
        var cos;
        if (this.es('nl')) cos = this.bloc();
        else cos = this.sentenciaEnLinia();
        return { k: 'fn', n: nom.v, params: params, cos: cos, metode: metode, l: nom.l, c: nom.c };
    };

    // The statements on the rest of a line (function bodies, switch arms):
    // one, or several separated by commas.
    P.sentenciaEnLinia = function () {
        var cos = [];
        do {
            this.coma = false;
            cos.push(this.sentencia());
        } while (this.coma && !this.es('nl') && !this.es('eof') && !this.es('dedent'));
        this.coma = false;
        return cos;
    };

    P.defTipus = function (tk) {
        var nom = this.espera('id');
        this.espera('nl');
        this.saltaLinies();
        this.espera('indent');
        var camps = [];
        while (!this.es('dedent') && !this.es('eof')) {
            while (this.es('id') && QUALIFICADORS[this.mira().v] && this.es('id', undefined, 1)) this.p++;
            if (this.esKw('varip')) this.p++;
            var tp = this.tipus();
            var cn = this.espera('id');
            var def = null;
            if (this.esOp('=')) { this.p++; def = this.expressio(); }
            camps.push({ n: cn.v, tipus: tp, def: def });
            this.fiDeLinia();
            this.saltaLinies();
        }
        if (this.es('dedent')) this.p++;
        return { k: 'type', n: nom.v, camps: camps, l: tk.l, c: tk.c };
    };

    P.defEnum = function (tk) {
        var nom = this.espera('id');
        this.espera('nl');
        this.saltaLinies();
        this.espera('indent');
        var camps = [];
        while (!this.es('dedent') && !this.es('eof')) {
            var cn = this.espera('id');
            var titol = null;
            if (this.esOp('=')) { this.p++; titol = this.espera('str').v; }
            camps.push({ n: cn.v, titol: titol == null ? cn.v : titol });
            this.fiDeLinia();
            this.saltaLinies();
        }
        if (this.es('dedent')) this.p++;
        return { k: 'enum', n: nom.v, camps: camps, l: tk.l, c: tk.c };
    };

    // if / switch / for / while, used as a statement or as a value.
    P.estructura = function () {
        var tk = this.seg();
        switch (tk.v) {
            case 'if': {
                var cond = this.expressio();
                var llavors = this.bloc();
                var altre = null;
                this.saltaLinies();
                if (this.esKw('else')) {
                    this.p++;
                    if (this.esKw('if')) altre = [{ k: 'expr', e: this.estructura(), l: tk.l, c: tk.c }];
                    else altre = this.bloc();
                }
                return { k: 'if', cond: cond, llavors: llavors, altre: altre, l: tk.l, c: tk.c };
            }
            case 'while': {
                var c = this.expressio();
                return { k: 'while', cond: c, cos: this.bloc(), l: tk.l, c: tk.c };
            }
            case 'for': {
                if (this.esOp('[')) {
                    this.p++;
                    var a = this.espera('id').v;
                    this.espera('op', ',');
                    var b = this.espera('id').v;
                    this.espera('op', ']');
                    this.espera('kw', 'in');
                    var col = this.expressio();
                    return { k: 'forin', idx: a, n: b, col: col, cos: this.bloc(), l: tk.l, c: tk.c };
                }
                var nom = this.espera('id').v;
                if (this.esKw('in')) {
                    this.p++;
                    var col2 = this.expressio();
                    return { k: 'forin', idx: null, n: nom, col: col2, cos: this.bloc(), l: tk.l, c: tk.c };
                }
                this.espera('op', '=');
                var des = this.expressio();
                this.espera('kw', 'to');
                var fins = this.expressio();
                var pas = null;
                if (this.esKw('by')) { this.p++; pas = this.expressio(); }
                return { k: 'for', n: nom, des: des, fins: fins, pas: pas, cos: this.bloc(), l: tk.l, c: tk.c };
            }
            case 'switch': {
                var e = null;
                if (!this.es('nl')) e = this.expressio();
                this.espera('nl');
                this.saltaLinies();
                this.espera('indent');
                var casos = [], defecte = null;
                while (!this.es('dedent') && !this.es('eof')) {
                    var ct = this.mira();
                    var cv = null;
                    if (this.esOp('=>')) this.p++;
                    else { cv = this.expressio(); this.espera('op', '=>'); }
                    var cos = this.es('nl') ? this.bloc() : this.sentenciaEnLinia();
                    if (cv === null) defecte = cos;
                    else casos.push({ v: cv, cos: cos, l: ct.l, c: ct.c });
                    this.saltaLinies();
                }
                if (this.es('dedent')) this.p++;
                return { k: 'switch', e: e, casos: casos, defecte: defecte, l: tk.l, c: tk.c };
            }
        }
        this.error('Syntax error', tk);
    };

    P.expressio = function () {
        var c = this.binaria(1);
        if (this.esOp('?')) {
            var tk = this.seg();
            var a = this.expressio();
            this.espera('op', ':');
            var b = this.expressio();
            return { k: 'tern', cond: c, a: a, b: b, l: tk.l, c: tk.c };
        }
        return c;
    };

    P.binaria = function (min) {
        var e = this.unaria();
        for (;;) {
            var k = this.mira();
            var op = (k.t === 'op' || k.t === 'kw') ? k.v : null;
            var pr = op && PRIORITAT[op];
            if (!pr || pr < min) break;
            this.p++;
            var d = this.binaria(pr + 1);
            e = { k: 'bin', op: op, a: e, b: d, l: k.l, c: k.c };
        }
        return e;
    };

    P.unaria = function () {
        var k = this.mira();
        if ((k.t === 'op' && (k.v === '-' || k.v === '+')) || (k.t === 'kw' && k.v === 'not')) {
            this.p++;
            var a = this.unaria();
            if (k.v === '-' && a.k === 'num') return { k: 'num', v: -a.v, enter: a.enter, l: k.l, c: k.c };
            return { k: 'un', op: k.v, a: a, l: k.l, c: k.c };
        }
        return this.postfix(this.primaria());
    };

    // Generic type arguments before a call: name<type, ...>(
    P.provaGenerics = function () {
        var ini = this.p;
        if (!this.esOp('<')) return null;
        this.p++;
        var args = [];
        for (;;) {
            var t = this.tipus();
            if (!t) { this.p = ini; return null; }
            args.push(t);
            if (this.esOp(',')) { this.p++; continue; }
            break;
        }
        if (this.esOp('>') && this.esOp('(', 1)) { this.p++; return args; }
        this.p = ini;
        return null;
    };

    P.postfix = function (e) {
        for (;;) {
            var k = this.mira();
            if (k.t !== 'op') return e;
            if (k.v === '.') {
                this.p++;
                var n = this.mira();
                if (n.t !== 'id' && n.t !== 'kw') this.error('Syntax error: expected a name after .', n);
                this.p++;
                e = { k: 'mem', o: e, n: n.v, l: n.l, c: n.c };
                continue;
            }
            if (k.v === '<' && (e.k === 'id' || e.k === 'mem')) {
                var ga = this.provaGenerics();
                if (ga) { e.generics = ga; continue; }
                return e;
            }
            if (k.v === '(') {
                this.p++;
                var args = [];
                while (!this.esOp(')')) {
                    var nom = null;
                    if (this.es('id') && this.esOp('=', 1)) { nom = this.seg().v; this.p++; }
                    args.push({ n: nom, v: this.expressio() });
                    if (this.esOp(',')) this.p++;
                    else if (!this.esOp(')')) this.error('Syntax error: expected , or ) in the argument list');
                }
                this.p++;
                e = { k: 'call', f: e, args: args, l: e.l, c: e.c };
                continue;
            }
            if (k.v === '[') {
                this.p++;
                var i = this.expressio();
                this.espera('op', ']');
                e = { k: 'idx', o: e, i: i, l: k.l, c: k.c };
                continue;
            }
            return e;
        }
    };

    P.primaria = function () {
        var k = this.seg();
        switch (k.t) {
            case 'num': return { k: 'num', v: k.v, enter: k.enter, l: k.l, c: k.c };
            case 'str': return { k: 'str', v: k.v, l: k.l, c: k.c };
            case 'color': return { k: 'color', v: k.v, l: k.l, c: k.c };
            case 'id': return { k: 'id', n: k.v, l: k.l, c: k.c };
            case 'kw':
                if (k.v === 'true' || k.v === 'false') return { k: 'bool', v: k.v === 'true', l: k.l, c: k.c };
                if (k.v === 'if' || k.v === 'switch' || k.v === 'for' || k.v === 'while') {
                    this.p--;
                    return this.estructura();
                }
                break;
            case 'op':
                if (k.v === '(') {
                    var e = this.expressio();
                    this.espera('op', ')');
                    return e;
                }
                if (k.v === '[') {
                    var els = [];
                    while (!this.esOp(']')) {
                        els.push(this.expressio());
                        if (this.esOp(',')) this.p++;
                        else if (!this.esOp(']')) this.error('Syntax error: expected , or ]');
                    }
                    this.p++;
                    return { k: 'tuple', els: els, l: k.l, c: k.c };
                }
                break;
        }
        this.error('Syntax error: unexpected ' + this.descriu(k), k);
    };

    function analitza(codi) {
        var lx = g.PineLexer.tokenitza(codi);
        var p = new Parser(lx.toks);
        return { cos: p.programa(), versio: lx.versio };
    }

    g.PineParser = { analitza: analitza };
})(globalThis);
