// @function-body: declares nothing at the top level (globals go through globalThis)
// Pine lexer: turns script text into tokens with line and column (1-based),
// resolving the indentation of blocks into INDENT / DEDENT tokens and joining
// continuation lines (deeper by a non-multiple of four spaces, or inside
// brackets) to the line they continue.
(function (g) {
    'use strict';

    function ErrorPine(text, linia, columna) {
        this.text = text;
        this.linia = linia == null ? null : linia;
        this.columna = columna == null ? null : columna;
    }
    ErrorPine.prototype.toString = function () {
        return this.linia ? 'Line ' + this.linia + ': ' + this.text : this.text;
    };

    // `type`, `method` and `enum` are keywords only where a declaration starts
    // (the parser decides), so that scripts can still use them as names.
    var PARAULES = Object.assign(Object.create(null), {
        'if': 1, 'else': 1, 'for': 1, 'to': 1, 'by': 1, 'in': 1, 'while': 1, 'switch': 1,
        'var': 1, 'varip': 1, 'and': 1, 'or': 1, 'not': 1, 'true': 1, 'false': 1,
        'break': 1, 'continue': 1, 'import': 1, 'export': 1
    });
    // Operators, longest first.
    var OPS = [':=', '+=', '-=', '*=', '/=', '%=', '==', '!=', '<=', '>=', '=>',
        '+', '-', '*', '/', '%', '<', '>', '=', '?', ':', ',', '(', ')', '[', ']', '.'];
    // A line ending with one of these continues on the next, deeper line.
    var CONTINUA = Object.assign(Object.create(null), { ',': 1, '+': 1, '-': 1, '*': 1, '/': 1, '%': 1, '?': 1, ':': 1, 'and': 1, 'or': 1,
        'not': 1, '==': 1, '!=': 1, '<': 1, '>': 1, '<=': 1, '>=': 1, ':=': 1, '(': 1, '[': 1 });

    function amplada(s) {
        var n = 0;
        for (var i = 0; i < s.length; i++) n += s[i] === '\t' ? 4 : 1;
        return n;
    }

    function tokenitza(codi) {
        var linies = String(codi).replace(/\r\n?/g, '\n').split('\n');
        var toks = [];
        var pila = [0];
        var profunditat = 0; // open brackets
        var versio = 5;
        var previ = null; // last significant token
        // The end of a line sits just after its last token.
        function fiLinia() {
            var p = previ;
            afegeix('nl', null, p ? p.l : 1, p ? p.c + (p.n || 1) : 1);
        }
        function afegeix(t, v, l, c) {
            var tk = { t: t, v: v, l: l, c: c };
            toks.push(tk);
            if (t !== 'nl' && t !== 'indent' && t !== 'dedent') previ = tk;
            return tk;
        }
        for (var li = 0; li < linies.length; li++) {
            var text = linies[li];
            var nl = li + 1;
            var m = /^\s*\/\/\s*@version\s*=\s*(\d+)/.exec(text);
            if (m) versio = parseInt(m[1], 10);
            var sagnat = /^[ \t]*/.exec(text)[0];
            var resta = text.substring(sagnat.length);
            if (resta === '' || resta.substring(0, 2) === '//') continue; // blank or comment line
            var ind = amplada(sagnat);
            var continuacio = false;
            if (toks.length && previ) {
                var actual = pila[pila.length - 1];
                if (profunditat > 0) continuacio = true;
                else if (ind > actual && ind % 4 !== 0) continuacio = true;
                else if (ind > actual && (previ.t === 'op' || previ.t === 'kw') && CONTINUA[previ.v]) continuacio = true;
            }
            if (!continuacio) {
                if (toks.length && toks[toks.length - 1].t !== 'nl') fiLinia();
                var cim = pila[pila.length - 1];
                if (ind > cim) {
                    pila.push(ind);
                    afegeix('indent', null, nl, 1);
                } else if (ind < cim) {
                    while (ind < pila[pila.length - 1]) {
                        pila.pop();
                        afegeix('dedent', null, nl, 1);
                    }
                    if (ind !== pila[pila.length - 1]) throw new ErrorPine('Inconsistent indentation', nl, 1);
                }
            }
            var i = sagnat.length;
            while (i < text.length) {
                var ch = text[i];
                var col = i + 1;
                if (ch === ' ' || ch === '\t') { i++; continue; }
                if (ch === '/' && text[i + 1] === '/') break;
                if (/[0-9]/.test(ch) || (ch === '.' && /[0-9]/.test(text[i + 1] || ''))) {
                    var mn = /^(\d+\.?\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)/.exec(text.substring(i));
                    var s = mn[0];
                    var esEnter = /^\d+$/.test(s);
                    var tn = afegeix('num', parseFloat(s), nl, col);
                    tn.enter = esEnter;
                    tn.n = s.length;
                    i += s.length;
                    continue;
                }
                if (/[A-Za-z_]/.test(ch)) {
                    var mi = /^[A-Za-z_][A-Za-z_0-9]*/.exec(text.substring(i))[0];
                    afegeix(PARAULES[mi] ? 'kw' : 'id', mi, nl, col).n = mi.length;
                    i += mi.length;
                    continue;
                }
                if (ch === '"' || ch === "'") {
                    var j = i + 1, out = '';
                    while (j < text.length && text[j] !== ch) {
                        if (text[j] === '\\' && j + 1 < text.length) {
                            var e = text[j + 1];
                            out += e === 'n' ? '\n' : e === 't' ? '\t' : e;
                            j += 2;
                        } else out += text[j++];
                    }
                    if (j >= text.length) throw new ErrorPine('Unterminated string', nl, col);
                    afegeix('str', out, nl, col).n = j + 1 - i;
                    i = j + 1;
                    continue;
                }
                if (ch === '#') {
                    var mc = /^#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})(?![0-9a-fA-F])/.exec(text.substring(i));
                    if (!mc) throw new ErrorPine('Invalid colour literal', nl, col);
                    var hex = mc[1].toLowerCase();
                    afegeix('color', '#' + (hex.length === 6 ? hex + 'ff' : hex), nl, col).n = mc[0].length;
                    i += mc[0].length;
                    continue;
                }
                var op = null;
                for (var k = 0; k < OPS.length; k++) {
                    if (text.substr(i, OPS[k].length) === OPS[k]) { op = OPS[k]; break; }
                }
                if (!op) throw new ErrorPine("Unexpected character '" + ch + "'", nl, col);
                if (op === '(' || op === '[') profunditat++;
                if (op === ')' || op === ']') profunditat = Math.max(0, profunditat - 1);
                afegeix('op', op, nl, col).n = op.length;
                i += op.length;
            }
        }
        var ultima = linies.length;
        if (toks.length && toks[toks.length - 1].t !== 'nl') fiLinia();
        while (pila.length > 1) { pila.pop(); afegeix('dedent', null, ultima, 1); }
        afegeix('eof', null, ultima, 1);
        return { toks: toks, versio: versio };
    }

    g.PineLexer = { tokenitza: tokenitza, ErrorPine: ErrorPine };
})(globalThis);
