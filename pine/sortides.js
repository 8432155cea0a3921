// @function-body: declares nothing at the top level (globals go through globalThis)
// Script outputs: declarations (indicator, strategy), plots, shapes, levels,
// backgrounds and the drawing objects (line, label, box, table), gathered
// into the result the host reads.
(function (g) {
    'use strict';
    var M = g.PineMotor, Reg = M.Reg, fn = Reg.fn, S = g.PineStd;
    var esNa = S.esNa, err = S.err, def = S.def;

    // Output calls get a fixed index in source order, so plots keep their order
    // whatever bar first reaches them.
    function ambIndex(e, amb, d) {
        var k = this.sortides++;
        var ord = this.ordena(e.args, d.p, d.nom, e, amb, 0);
        var as = this.args(ord, amb);
        return this.builtin(d.nom) + '($R, ' + this.slot(amb) + ', ' + k + (as.length ? ', ' : '') + as.join(', ') + ')';
    }
    function sortida(nom, params, f) { fn(nom, params, f, { st: true, c: ambIndex, metode: false }); }

    var colorsBons = {};
    function colorText(c) {
        if (typeof c === 'string' && colorsBons[c] === 1) return c;
        if (esNa(c)) return null;
        if (typeof c !== 'string' || !S.llegeixColor(c)) err('Invalid colour: ' + S.descriu(c));
        colorsBons[c] = 1;
        return c;
    }
    // Shown on the chart only with display.all or display.pane (alone or
    // added to other places); data window, status line or none: not drawn.
    function ocult(d) {
        if (d === undefined || d === null || d !== d) return false;
        var t = String(d);
        return t.indexOf('display.all') < 0 && t.indexOf('display.pane') < 0;
    }
    function text(v) { return esNa(v) ? null : String(v); }

    // ---- declarations ----
    function declara(R, st, titol, curt, overlay, maxL, maxE, maxC) {
        if (st.fet) return;
        st.fet = true;
        R.titol = text(def(curt, titol)) || text(titol);
        R.sobrePreu = !!overlay;
        if (!esNa(maxL)) R.maxLinies = Math.max(1, Math.min(500, maxL));
        if (!esNa(maxE)) R.maxEtiquetes = Math.max(1, Math.min(500, maxE));
        if (!esNa(maxC)) R.maxCaixes = Math.max(1, Math.min(500, maxC));
    }
    fn('indicator', 'title,shorttitle,overlay,format,precision,scale,max_bars_back,timeframe,timeframe_gaps,explicit_plot_zorder,max_lines_count,max_labels_count,max_boxes_count,calc_bars_count,max_polylines_count,dynamic_requests,behind_chart',
        function (R, st, t, c, o, f, p, sc, mbb, tf, tfg, z, ml, me, mc) { declara(R, st, t, c, o, ml, me, mc); }, { st: true });
    fn('study', 'title,shorttitle,overlay', function (R, st, t, c, o) { declara(R, st, t, c, o); }, { st: true });
    fn('library', 'title,overlay,dynamic_requests', function () { err('Library scripts cannot be run on a chart'); });

    // ---- plots ----
    function plotDe(R, k, senseValors) {
        var p = R.plots[k];
        if (!p) {
            // per-bar colours are kept only once they differ from the first one
            // values in a plain array: the result is written as JSON, which takes no typed array
            p = R.plots[k] = { valors: senseValors ? null : S.ple(R.n, NaN), colors: null, colorFix: undefined, varia: false, ultim: undefined };
        }
        return p;
    }
    function desaPlot(p, R, v, color) {
        var i = R.i;
        p.valors[i] = typeof v === 'boolean' ? (v ? 1 : 0) : v;
        // a colour is checked only when it changes
        var c = color === p.ultim ? p.ultimC : (p.ultimC = colorText(color));
        p.ultim = color;
        if (p.colorFix === undefined) p.colorFix = c;
        else if (!p.varia && p.colorFix !== c) {
            p.varia = true;
            p.colors = S.ple(R.n, null);
            for (var j = 0; j < i; j++) p.colors[j] = p.colorFix;
        }
        if (p.varia) p.colors[i] = c;
    }
    function configura(p, titol, estil, gruix, display, offset, showLast, esquema) {
        if (p.fet) return;
        p.fet = true;
        p.titol = text(titol);
        p.estil = esquema || def(estil, 'plot.style_line');
        p.gruix = esNa(gruix) ? 1 : gruix;
        p.amagat = ocult(display);
        p.offset = esNa(offset) ? 0 : Math.trunc(offset);
        p.showLast = esNa(showLast) ? null : showLast;
    }
    // (linestyle, of version 6, is accepted: plotted lines are drawn solid)
    sortida('plot', 'series,title,color,linewidth,style,trackprice,histbase,offset,join,editable,show_last,display,format,precision,force_overlay,linestyle',
        function (R, st, k, v, t, c, w, s, tp, hb, off, j, ed, sl, di) {
            var p = st.p;
            if (p === undefined) {
                p = st.p = plotDe(R, k);
                configura(p, t, s, w, di, off, sl);
                p.id = { $k: 'plot', k: k };
            }
            if (c === undefined) c = '#2962ffff';
            // the usual bar: a number and the same colour as before
            if (typeof v === 'number' && c === p.ultim && !p.varia) { p.valors[R.i] = v; return p.id; }
            desaPlot(p, R, S.nombre(v, 'plot', 'series'), c);
            return p.id;
        });
    sortida('plotcandle', 'open,high,low,close,title,color,wickcolor,editable,show_last,bordercolor,display,format,precision,force_overlay',
        function (R, st, k, o, h, l, c, t, col, wc, ed, sl, bc, di) { return ohlc(R, k, [o, h, l, c], t, col, sl, di, 'plotcandle'); });
    sortida('plotbar', 'open,high,low,close,title,color,editable,show_last,display,format,precision,force_overlay',
        function (R, st, k, o, h, l, c, t, col, ed, sl, di) { return ohlc(R, k, [o, h, l, c], t, col, sl, di, 'plotbar'); });
    // A candle or bar plot becomes four series, one per price, sharing the colour.
    function ohlc(R, k, vals, t, col, sl, di, tipus) {
        var noms = ['open', 'high', 'low', 'close'];
        for (var j = 0; j < 4; j++) {
            var p = plotDe(R, k + '.' + j);
            configura(p, (esNa(t) ? tipus : t) + ' ' + noms[j], null, 1, di, 0, sl, tipus + '.' + noms[j]);
            desaPlot(p, R, S.nombre(vals[j], tipus, noms[j]), col === undefined ? '#2962ffff' : col);
        }
        return { $k: 'plot', k: k };
    }
    function forma(R, k, cfg) {
        var f = R.formes[k];
        if (!f) {
            f = R.formes[k] = cfg;
            f.punts = [];
        }
        return f;
    }
    function puntForma(R, f, loc, v, color, amunt) {
        var p = { temps: R.T[R.i] / 1000 };
        if (loc === 'location.absolute') p.preu = v;
        var c = colorText(color);
        if (c) p.color = c;
        if (amunt !== undefined) p.amunt = amunt;
        f.punts.push(p);
    }
    function actiu(v) { return typeof v === 'boolean' ? v : !esNa(v) && v !== 0; }
    sortida('plotshape', 'series,title,style,location,color,offset,text,textcolor,editable,size,show_last,display,format,precision,force_overlay',
        function (R, st, k, v, t, s, loc, c, off, tx, tc, ed, sz, sl, di) {
            var f = forma(R, k, { titol: text(t), estil: def(s, 'shape.xcross'), posicio: def(loc, 'location.abovebar'), mida: def(sz, 'size.auto'), text: text(tx), colorText: colorText(tc), amagat: ocult(di) });
            if (actiu(v)) puntForma(R, f, f.posicio, v, c === undefined ? '#2962ffff' : c);
        });
    sortida('plotchar', 'series,title,char,location,color,offset,text,textcolor,editable,size,show_last,display,format,precision,force_overlay',
        function (R, st, k, v, t, ch, loc, c, off, tx, tc, ed, sz, sl, di) {
            var f = forma(R, k, { titol: text(t), estil: 'shape.char', car: esNa(ch) ? '★' : String(ch), posicio: def(loc, 'location.abovebar'), mida: def(sz, 'size.auto'), text: text(tx), colorText: colorText(tc), amagat: ocult(di) });
            if (actiu(v)) puntForma(R, f, f.posicio, v, c === undefined ? '#2962ffff' : c);
        });
    sortida('plotarrow', 'series,title,colorup,colordown,offset,minheight,maxheight,editable,show_last,display,format,precision,force_overlay',
        function (R, st, k, v, t, cu, cd, off, mn, mx, ed, sl, di) {
            var f = forma(R, k, { titol: text(t), estil: 'shape.arrow', posicio: 'location.absolute', mida: 'size.auto', amagat: ocult(di) });
            if (!esNa(v) && v !== 0) {
                var p = { temps: R.T[R.i] / 1000, preu: v > 0 ? R.L[R.i] : R.H[R.i], amunt: v > 0 };
                var c = colorText(v > 0 ? def(cu, '#4caf50ff') : def(cd, '#f23645ff'));
                if (c) p.color = c;
                f.punts.push(p);
            }
        });
    sortida('hline', 'price,title,color,linestyle,linewidth,editable,display',
        function (R, st, k, p, t, c, s, w, ed, di) {
            if (!R.hlines[k]) R.hlines[k] = { preu: esNa(p) ? null : p, color: colorText(def(c, '#787b86ff')), estil: def(s, 'hline.style_dashed'), amagat: ocult(di) };
            return { $k: 'hline', k: k };
        });
    sortida('fill', 'hline1,hline2,color,title,editable,fillgaps,display,top_value,bottom_value,top_color,bottom_color',
        function (R, st, k, a, b) {
            // fills are checked but not drawn: the result has no place for them
            if (!a || !b || (a.$k !== 'plot' && a.$k !== 'hline') || a.$k !== b.$k) err("'fill' needs two plots or two hlines");
        });
    sortida('bgcolor', 'color,offset,editable,show_last,title,display,force_overlay',
        function (R, st, k, c, off, ed, sl, t, di) {
            if (ocult(di)) return;
            var col = colorText(c);
            if (col === null) return;
            var i = R.i + (esNa(off) ? 0 : Math.trunc(off));
            if (i >= 0 && i < R.n) { (R.fons || (R.fons = S.ple(R.n, null)))[i] = col; R.teFons = true; }
        });
    sortida('barcolor', 'color,offset,editable,show_last,title,display', function (R, st, k, c) { colorText(c); });
    fn('alertcondition', 'condition,title,message', function () {}, { metode: false });
    fn('alert', 'message,freq', function () {}, { metode: false });
    fn('runtime.error', 'message', function (R, m) { err(String(m)); });
    ['log.info', 'log.warning', 'log.error'].forEach(function (n) { fn(n, 'message,a0,a1,a2,a3,a4,a5', function () {}); });
    fn('max_bars_back', 'var,num', function () {});

    // ---- drawing objects ----
    function tempsDeX(R, x, xloc) {
        if (esNa(x)) return null;
        if (xloc === 'xloc.bar_time') return x / 1000;
        var i = Math.round(x), n = R.n;
        if (i >= 0 && i < n) return R.T[i] / 1000;
        if (n === 0) return null;
        var pas = n > 1 ? (R.T[n - 1] - R.T[0]) / (n - 1) : 60000;
        return (i < 0 ? R.T[0] + i * pas : R.T[n - 1] + (i - n + 1) * pas) / 1000;
    }
    function viu(o, tipus, f) {
        if (esNa(o)) err("Cannot call '" + f + "' on an na " + tipus);
        if (!o || o.$k !== tipus) err("Cannot call '" + f + "' with " + S.descriu(o) + ': a ' + tipus + ' was expected');
        return o;
    }
    // Adds a drawing; past the maximum the oldest one still shown is deleted.
    // The list keeps its count of shown drawings and where the oldest may be,
    // so that a script adding one on every bar costs no scan of the list.
    function afegeix(R, llista, o, max) {
        if (llista.vius === undefined) { llista.vius = 0; llista.cap = 0; }
        llista.push(o);
        llista.vius++;
        while (llista.vius > max) {
            while (llista[llista.cap].esborrat) llista.cap++;
            llista[llista.cap].esborrat = true;
            llista.vius--;
        }
        if (llista.length > 4 * max + 64) {
            var r = [];
            for (var j = 0; j < llista.length; j++) if (!llista[j].esborrat) r.push(llista[j]);
            llista.length = 0;
            Array.prototype.push.apply(llista, r);
            llista.cap = 0;
        }
        return o;
    }
    // Deletes one drawing, once.
    function esborra(R, llista, o) {
        if (o.esborrat) return;
        o.esborrat = true;
        if (llista.vius !== undefined) llista.vius--;
    }
    function punt(p) { return p && p.$t === 'chart.point' ? p : null; }
    fn('chart.point.new', 'time,index,price', function (R, t, i, p) { return { $t: 'chart.point', time: t, index: i, price: p }; });
    fn('chart.point.from_index', 'index,price', function (R, i, p) { return { $t: 'chart.point', time: esNa(i) ? NaN : R.T[Math.max(0, Math.min(R.n - 1, i))], index: i, price: p }; });
    fn('chart.point.from_time', 'time,price', function (R, t, p) { return { $t: 'chart.point', time: t, index: NaN, price: p }; });
    fn('chart.point.now', 'price', function (R, p) { return { $t: 'chart.point', time: R.T[R.i], index: R.i, price: p }; });
    fn('chart.point.copy', 'id', function (R, p) { return { $t: 'chart.point', time: p.time, index: p.index, price: p.price }; });

    fn('line.new', 'x1,y1,x2,y2,xloc,extend,color,style,width,force_overlay', function (R, x1, y1, x2, y2, xl, ex, c, s, w) {
        var p1 = punt(x1), p2 = punt(y1);
        if (p1 && p2) {
            // line.new(first_point, second_point, ...): later arguments are taken by name
            if (typeof x2 === 'string' && x2.indexOf('xloc.') === 0) xl = x2;
            if (typeof y2 === 'string' && y2.indexOf('extend.') === 0) ex = y2;
            var bt = xl === 'xloc.bar_time';
            x1 = bt ? p1.time : p1.index; y1 = p1.price; x2 = bt ? p2.time : p2.index; y2 = p2.price;
        }
        return afegeix(R, R.linies, { $k: 'line', x1: x1, y1: y1, x2: x2, y2: y2, xloc: def(xl, 'xloc.bar_index'), esten: def(ex, 'extend.none'), color: colorText(def(c, '#2962ffff')), estil: def(s, 'line.style_solid'), gruix: def(w, 1) }, R.maxLinies);
    });
    function setter(tipus, camp, f) {
        fn(tipus + '.set_' + camp, 'id,' + (f ? f.p : camp), function (R, o, v, v2) {
            o = viu(o, tipus, tipus + '.set_' + camp);
            if (f) f.f(o, v, v2, R); else o[camp] = v;
        });
    }
    setter('line', 'x1'); setter('line', 'x2'); setter('line', 'y1'); setter('line', 'y2');
    setter('line', 'xy1', { p: 'x,y', f: function (o, x, y) { o.x1 = x; o.y1 = y; } });
    setter('line', 'xy2', { p: 'x,y', f: function (o, x, y) { o.x2 = x; o.y2 = y; } });
    setter('line', 'first_point', { p: 'point', f: function (o, p) { o.x1 = o.xloc === 'xloc.bar_time' ? p.time : p.index; o.y1 = p.price; } });
    setter('line', 'second_point', { p: 'point', f: function (o, p) { o.x2 = o.xloc === 'xloc.bar_time' ? p.time : p.index; o.y2 = p.price; } });
    setter('line', 'color', { p: 'color', f: function (o, c) { o.color = colorText(c); } });
    setter('line', 'width', { p: 'width', f: function (o, w) { o.gruix = w; } });
    setter('line', 'style', { p: 'style', f: function (o, s) { o.estil = s; } });
    setter('line', 'extend', { p: 'extend', f: function (o, s) { o.esten = s; } });
    setter('line', 'xloc', { p: 'x1,x2,xloc', f: function (o, a, b, R) { o.x1 = a; o.x2 = b; } });
    ['x1', 'x2', 'y1', 'y2'].forEach(function (c) { fn('line.get_' + c, 'id', function (R, o) { return viu(o, 'line', 'line.get_' + c)[c]; }); });
    fn('line.get_price', 'id,x', function (R, o, x) {
        o = viu(o, 'line', 'line.get_price');
        if (o.x2 === o.x1) return o.y1;
        return o.y1 + (o.y2 - o.y1) * (x - o.x1) / (o.x2 - o.x1);
    });
    fn('line.delete', 'id', function (R, o) { if (!esNa(o)) esborra(R, R.linies, viu(o, 'line', 'line.delete')); });
    fn('line.copy', 'id', function (R, o) { var c = S.tipusDe(o) === 'line' ? JSON.parse(JSON.stringify(o)) : err("'line.copy' needs a line"); c.esborrat = false; return afegeix(R, R.linies, c, R.maxLinies); });
    Reg.vars['line.all'] = '$R.vius($R.linies)';
    Reg.vars['label.all'] = '$R.vius($R.etiquetes)';
    Reg.vars['box.all'] = '$R.vius($R.caixes)';
    Reg.vars['table.all'] = '$R.vius($R.taules)';

    fn('linefill.new', 'line1,line2,color', function (R, a, b, c) { return { $k: 'linefill', a: a, b: b, color: c }; });
    fn('linefill.delete', 'id', function () {});
    fn('linefill.set_color', 'id,color', function (R, o, c) { if (o) o.color = c; });

    fn('label.new', 'x,y,text,xloc,yloc,color,style,textcolor,size,textalign,tooltip,text_font_family,force_overlay,text_formatting', function (R, x, y, t, xl, yl, c, s, tc, sz) {
        var p = punt(x);
        if (p) {
            // label.new(point, text, ...): later arguments are taken by name
            if (typeof y === 'string') t = y;
            x = xl === 'xloc.bar_time' ? p.time : p.index; y = p.price;
        }
        return afegeix(R, R.etiquetes, { $k: 'label', x: x, y: y, text: esNa(t) ? '' : String(t), xloc: def(xl, 'xloc.bar_index'), yloc: def(yl, 'yloc.price'),
            color: colorText(def(c, '#2962ffff')), estil: def(s, 'label.style_label_down'), colorText: colorText(def(tc, '#ffffffff')), mida: def(sz, 'size.normal') }, R.maxEtiquetes);
    });
    setter('label', 'x'); setter('label', 'y'); setter('label', 'xloc', { p: 'x,xloc', f: function (o, x, l) { o.x = x; o.xloc = l; } });
    setter('label', 'xy', { p: 'x,y', f: function (o, x, y) { o.x = x; o.y = y; } });
    setter('label', 'point', { p: 'point', f: function (o, p) { o.x = o.xloc === 'xloc.bar_time' ? p.time : p.index; o.y = p.price; } });
    setter('label', 'text', { p: 'text', f: function (o, t) { o.text = esNa(t) ? '' : String(t); } });
    setter('label', 'color', { p: 'color', f: function (o, c) { o.color = colorText(c); } });
    setter('label', 'textcolor', { p: 'textcolor', f: function (o, c) { o.colorText = colorText(c); } });
    setter('label', 'style', { p: 'style', f: function (o, s) { o.estil = s; } });
    setter('label', 'size', { p: 'size', f: function (o, s) { o.mida = s; } });
    setter('label', 'yloc', { p: 'yloc', f: function (o, s) { o.yloc = s; } });
    setter('label', 'tooltip', { p: 'tooltip', f: function () {} });
    setter('label', 'textalign', { p: 'textalign', f: function () {} });
    fn('label.get_x', 'id', function (R, o) { return viu(o, 'label', 'label.get_x').x; });
    fn('label.get_y', 'id', function (R, o) { return viu(o, 'label', 'label.get_y').y; });
    fn('label.get_text', 'id', function (R, o) { return viu(o, 'label', 'label.get_text').text; });
    fn('label.delete', 'id', function (R, o) { if (!esNa(o)) esborra(R, R.etiquetes, viu(o, 'label', 'label.delete')); });
    fn('label.copy', 'id', function (R, o) { var c = JSON.parse(JSON.stringify(viu(o, 'label', 'label.copy'))); c.esborrat = false; return afegeix(R, R.etiquetes, c, R.maxEtiquetes); });

    fn('box.new', 'left,top,right,bottom,border_color,border_width,border_style,extend,xloc,bgcolor,text,text_size,text_color,text_halign,text_valign,text_wrap,text_font_family,force_overlay,text_formatting', function (R, l, t, r, b, bc, bw, bs, ex, xl, bg, tx, ts, tc) {
        var p1 = punt(l), p2 = punt(t);
        if (p1 && p2) {
            var bt = xl === 'xloc.bar_time';
            l = bt ? p1.time : p1.index; t = p1.price; r = bt ? p2.time : p2.index; b = p2.price;
        }
        return afegeix(R, R.caixes, { $k: 'box', esquerra: l, dalt: t, dreta: r, baix: b, vora: colorText(def(bc, '#2962ffff')), gruix: def(bw, 1), estil: def(bs, 'line.style_solid'),
            esten: def(ex, 'extend.none'), xloc: def(xl, 'xloc.bar_index'), fons: colorText(def(bg, '#2962ff33')), text: esNa(tx) ? '' : String(tx), midaText: def(ts, 'size.auto'), colorText: colorText(def(tc, '#000000ff')) }, R.maxCaixes);
    });
    setter('box', 'left', { p: 'left', f: function (o, v) { o.esquerra = v; } });
    setter('box', 'right', { p: 'right', f: function (o, v) { o.dreta = v; } });
    setter('box', 'top', { p: 'top', f: function (o, v) { o.dalt = v; } });
    setter('box', 'bottom', { p: 'bottom', f: function (o, v) { o.baix = v; } });
    setter('box', 'lefttop', { p: 'left,top', f: function (o, a, b) { o.esquerra = a; o.dalt = b; } });
    setter('box', 'rightbottom', { p: 'right,bottom', f: function (o, a, b) { o.dreta = a; o.baix = b; } });
    setter('box', 'bgcolor', { p: 'color', f: function (o, c) { o.fons = colorText(c); } });
    setter('box', 'border_color', { p: 'color', f: function (o, c) { o.vora = colorText(c); } });
    setter('box', 'border_width', { p: 'width', f: function (o, w) { o.gruix = w; } });
    setter('box', 'border_style', { p: 'style', f: function (o, s) { o.estil = s; } });
    setter('box', 'extend', { p: 'extend', f: function (o, s) { o.esten = s; } });
    setter('box', 'text', { p: 'text', f: function (o, t) { o.text = esNa(t) ? '' : String(t); } });
    setter('box', 'text_color', { p: 'text_color', f: function (o, c) { o.colorText = colorText(c); } });
    setter('box', 'text_size', { p: 'text_size', f: function (o, s) { o.midaText = s; } });
    fn('box.get_left', 'id', function (R, o) { return viu(o, 'box', 'box.get_left').esquerra; });
    fn('box.get_right', 'id', function (R, o) { return viu(o, 'box', 'box.get_right').dreta; });
    fn('box.get_top', 'id', function (R, o) { return viu(o, 'box', 'box.get_top').dalt; });
    fn('box.get_bottom', 'id', function (R, o) { return viu(o, 'box', 'box.get_bottom').baix; });
    fn('box.delete', 'id', function (R, o) { if (!esNa(o)) esborra(R, R.caixes, viu(o, 'box', 'box.delete')); });
    fn('box.copy', 'id', function (R, o) { var c = JSON.parse(JSON.stringify(viu(o, 'box', 'box.copy'))); c.esborrat = false; return afegeix(R, R.caixes, c, R.maxCaixes); });

    fn('table.new', 'position,columns,rows,bgcolor,frame_color,frame_width,border_color,border_width,force_overlay', function (R, pos, cols, files, bg, fc, fw, bc, bw) {
        cols = Math.trunc(cols);
        files = Math.trunc(files);
        if (!(cols > 0) || !(files > 0)) err("'table.new' needs at least one column and one row");
        var t = { $k: 'table', posicio: pos, cols: cols, files: files, fons: colorText(bg), marc: colorText(fc), gruixMarc: esNa(fw) ? null : fw, vora: colorText(bc), gruixVora: esNa(bw) ? null : bw, celles: {} };
        // one table per position: a new one replaces the one shown there
        for (var i = 0; i < R.taules.length; i++) if (R.taules[i].posicio === t.posicio) R.taules[i].esborrat = true;
        R.taules = R.taules.filter(function (x) { return !x.esborrat; });
        R.taules.push(t);
        return t;
    });
    function cella(t, c, f, nom) {
        t = viu(t, 'table', nom);
        // cells are whole positions: a fractional argument is truncated as Pine's int does
        c = Math.trunc(c);
        f = Math.trunc(f);
        if (!(c >= 0 && c < t.cols && f >= 0 && f < t.files)) err("Cell (" + c + ', ' + f + ") is outside the table in '" + nom + "'");
        var k = c + ',' + f;
        return t.celles[k] || (t.celles[k] = { col: c, fila: f });
    }
    fn('table.cell', 'table_id,column,row,text,width,height,text_color,text_halign,text_valign,text_size,bgcolor,tooltip,text_font_family,text_formatting', function (R, t, c, f, tx, w, h, tc, ha, va, ts, bg) {
        var ce = cella(t, c, f, 'table.cell');
        ce.text = esNa(tx) ? '' : String(tx);
        ce.color = colorText(def(tc, '#000000ff'));
        ce.alineaH = def(ha, 'text.align_center');
        ce.mida = def(ts, 'size.normal');
        ce.fons = colorText(bg);
    });
    function setCella(nom, f) { fn('table.cell_set_' + nom, 'table_id,column,row,' + nom, function (R, t, c, fi, v) { f(cella(t, c, fi, 'table.cell_set_' + nom), v); }); }
    setCella('text', function (c, v) { c.text = esNa(v) ? '' : String(v); });
    setCella('text_color', function (c, v) { c.color = colorText(v); });
    setCella('bgcolor', function (c, v) { c.fons = colorText(v); });
    setCella('text_size', function (c, v) { c.mida = v; });
    setCella('text_halign', function (c, v) { c.alineaH = v; });
    setCella('text_valign', function () {});
    setCella('tooltip', function () {});
    setCella('width', function () {});
    setCella('height', function () {});
    fn('table.clear', 'table_id,start_column,start_row,end_column,end_row', function (R, t) { viu(t, 'table', 'table.clear').celles = {}; });
    fn('table.delete', 'table_id', function (R, t) { if (!esNa(t)) viu(t, 'table', 'table.delete').esborrat = true; });
    fn('table.merge_cells', 'table_id,start_column,start_row,end_column,end_row', function () {});
    fn('table.set_bgcolor', 'table_id,bgcolor', function (R, t, c) { viu(t, 'table', 'table.set_bgcolor').fons = colorText(c); });
    fn('table.set_position', 'table_id,position', function (R, t, p) { viu(t, 'table', 'table.set_position').posicio = p; });
    fn('table.set_frame_color', 'table_id,frame_color', function (R, t, c) { viu(t, 'table', 'table.set_frame_color').marc = colorText(c); });
    fn('table.set_border_color', 'table_id,border_color', function (R, t, c) { viu(t, 'table', 'table.set_border_color').vora = colorText(c); });

    // Whole-run forms of plot and bgcolor, for arguments known ahead.
    var Fs = {};
    Reg.vecSortida.plot = { series: [0, 2] };
    Reg.vecSortida.bgcolor = { series: [0] };
    function nomesNombres(a, n) {
        var bo = true;
        // (x === +x holds for every number but na, without a call)
        S.trossos(n, function (i, j) { for (; i < j && bo; i++) { var x = a[i]; if (x !== +x && x === x) bo = false; } });
        return bo;
    }
    Fs.plot = function (R, k, vals, t, cols, w, s, tp, hb, off, j, ed, sl, di) {
        var p = plotDe(R, k, true);
        configura(p, t, s, w, di, off, sl);
        var n = R.n, v;
        if (vals instanceof Float64Array) p.valors = S.aLlista(vals);
        else if (p.showLast === null && nomesNombres(vals, n)) {
            // the series itself goes out: nothing changes it after the run
            p.valors = vals;
        } else {
            v = p.valors = S.ple(n, NaN);
            S.trossos(n, function (a, b) {
                for (var i = a; i < b; i++) {
                    var x = vals[i];
                    v[i] = typeof x === 'number' ? x : typeof x === 'boolean' ? (x ? 1 : 0) : S.nombre(x, 'plot', 'series');
                }
            });
        }
        if (cols === undefined) cols = '#2962ffff';
        if (!Array.isArray(cols)) p.colorFix = colorText(cols);
        else {
            var vist = {}, cs = S.ple(n, null), varia = false, primer = n ? cols[0] : null;
            // a colour is looked at only where it changes (`== null` and the
            // object as a first "previous" value: no call out of the engine)
            var ant = vist, antC = null;
            S.trossos(n, function (a, b) {
                for (var i = a; i < b; i++) {
                    var c = cols[i];
                    if (c === ant) c = antC;
                    else {
                        ant = c;
                        if (c !== c || c == null) c = null;
                        else if (!vist[c]) { colorText(c); vist[c] = 1; }
                        antC = c;
                    }
                    if (c !== primer) varia = true;
                    cs[i] = c;
                }
            });
            p.colorFix = n ? cs[0] : null;
            p.varia = varia;
            p.colors = varia ? cs : null;
        }
        p.vectorial = true;
        return { $k: 'plot', k: k };
    };
    Reg.vecSortida.plotshape = { series: [0, 4] };
    Reg.vecSortida.plotchar = { series: [0, 4] };
    function formaVec(R, k, vals, cfg, cols) {
        var f = forma(R, k, cfg);
        var n = R.n, fixa = Array.isArray(cols) ? null : colorText(cols === undefined ? '#2962ffff' : cols);
        var abs = f.posicio === 'location.absolute', punts = f.punts, temps = R.temps;
        S.trossos(n, function (a, b) {
            for (var i = a; i < b; i++) {
                var v = vals[i];
                if (!(typeof v === 'boolean' ? v : v === v && v !== 0 && v !== undefined && v !== null)) continue;
                var p = { temps: temps[i] };
                if (abs) p.preu = v;
                var c = fixa !== null ? fixa : cols[i];
                if (c === c && c !== null && c !== undefined) p.color = fixa !== null ? c : colorText(c);
                punts.push(p);
            }
        });
        return true;
    }
    Fs.plotshape = function (R, k, v, t, s, loc, c, off, tx, tc, ed, sz, sl, di) {
        return formaVec(R, k, v, { titol: text(t), estil: def(s, 'shape.xcross'), posicio: def(loc, 'location.abovebar'), mida: def(sz, 'size.auto'), text: text(tx), colorText: colorText(tc), amagat: ocult(di) }, c);
    };
    Fs.plotchar = function (R, k, v, t, ch, loc, c, off, tx, tc, ed, sz, sl, di) {
        return formaVec(R, k, v, { titol: text(t), estil: 'shape.char', car: esNa(ch) ? '★' : String(ch), posicio: def(loc, 'location.abovebar'), mida: def(sz, 'size.auto'), text: text(tx), colorText: colorText(tc), amagat: ocult(di) }, c);
    };
    Fs.bgcolor = function (R, k, cols, off, ed, sl, t, di) {
        if (ocult(di)) return true;
        var d = esNa(off) ? 0 : Math.trunc(off), n = R.n, fons = R.fons, algun = false, ant = null;
        S.trossos(n, function (a, b) {
            for (var i = a; i < b; i++) {
                var c = cols[i];
                if (c !== c || c == null) continue;
                if (c !== ant) { colorText(c); ant = c; }
                var j = i + d;
                if (j >= 0 && j < n) {
                    if (fons === null) fons = R.fons = S.ple(n, null);
                    fons[j] = c;
                    algun = true;
                }
            }
        });
        if (algun) R.teFons = true;
        return true;
    };

    // ---- the result ----
    function netejaNuls(o) {
        for (var k in o) if (o[k] === null || o[k] === undefined) delete o[k];
        return o;
    }
    function resultat(R) {
        var r = {};
        if (R.titol) r.titol = R.titol;
        r.sobrePreu = R.sobrePreu;
        var n = R.n;
        r.temps = S.aLlista(R.temps);
        var claus = Object.keys(R.plots).sort(function (a, b) { return parseFloat(a) - parseFloat(b); });
        r.plots = claus.map(function (k) {
            var p = R.plots[k];
            var vals = p.valors, cols = p.varia ? p.colors : null;
            if (R.barraError !== undefined && p.vectorial) {
                // a run that stopped shows nothing past the bar where it stopped
                vals = new Float64Array(vals);
                for (var q = R.barraError + 1; q < n; q++) vals[q] = NaN;
            }
            // show_last counts the plot's own last values; the offset then moves them
            if (p.showLast != null) S.trossos(Math.max(0, n - p.showLast), function (i, fi) { for (; i < fi; i++) vals[i] = NaN; });
            if (p.offset) {
                var nv = S.f64(n, 0), nc = cols ? new Array(n) : null, off = p.offset;
                S.trossos(n, function (i, fi) {
                    for (; i < fi; i++) { var j = i - off; nv[i] = j >= 0 && j < n ? vals[j] : NaN; if (nc) nc[i] = j >= 0 && j < n ? cols[j] : null; }
                });
                vals = nv; cols = nc;
            }
            return netejaNuls({ titol: p.titol, estil: p.estil, color: p.colorFix || null, gruix: p.gruix, amagat: p.amagat || null, valors: S.aLlista(vals), colors: cols });
        });
        r.hlines = Object.keys(R.hlines).sort(function (a, b) { return a - b; }).map(function (k) {
            var h = R.hlines[k];
            return netejaNuls({ preu: h.preu, color: h.amagat ? null : h.color, estil: h.estil });
        }).filter(function (h, i) { return !R.hlines[Object.keys(R.hlines).sort(function (a, b) { return a - b; })[i]].amagat; });
        var tall = R.barraError !== undefined && R.barraError + 1 < n ? R.barraError + 1 : n;
        if (tall < n) {
            // written ahead for the whole run: nothing past the bar where the run stopped
            if (R.fons) for (var q = tall; q < n; q++) R.fons[q] = null;
            var limit = R.temps[tall];
            for (var fk in R.formes) R.formes[fk].punts = R.formes[fk].punts.filter(function (pt) { return pt.temps < limit; });
        }
        if (R.teFons) r.fons = R.fons;
        r.formes = Object.keys(R.formes).sort(function (a, b) { return a - b; }).map(function (k) {
            var f = R.formes[k];
            return netejaNuls({ estil: f.estil, car: f.car, posicio: f.posicio, mida: f.mida, text: f.text, colorText: f.colorText, punts: f.amagat ? [] : f.punts });
        });
        r.linies = R.linies.filter(function (o) { return !o.esborrat; }).map(function (o) {
            return netejaNuls({ x1: tempsDeX(R, o.x1, o.xloc), y1: esNa(o.y1) ? null : o.y1, x2: tempsDeX(R, o.x2, o.xloc), y2: esNa(o.y2) ? null : o.y2, color: o.color, gruix: o.gruix, estil: o.estil, esten: o.esten });
        });
        r.caixes = R.caixes.filter(function (o) { return !o.esborrat; }).map(function (o) {
            return netejaNuls({ esquerra: tempsDeX(R, o.esquerra, o.xloc), dreta: tempsDeX(R, o.dreta, o.xloc), dalt: esNa(o.dalt) ? null : o.dalt, baix: esNa(o.baix) ? null : o.baix,
                vora: o.vora, gruix: o.gruix, estil: o.estil, fons: o.fons, esten: o.esten, text: o.text || null, colorText: o.colorText, midaText: o.midaText });
        });
        r.etiquetes = R.etiquetes.filter(function (o) { return !o.esborrat; }).map(function (o) {
            var y = o.y;
            var bi = o.xloc === 'xloc.bar_time' ? -1 : Math.round(o.x);
            if (o.yloc === 'yloc.abovebar' && bi >= 0 && bi < n) y = R.H[bi];
            if (o.yloc === 'yloc.belowbar' && bi >= 0 && bi < n) y = R.L[bi];
            return netejaNuls({ x: tempsDeX(R, o.x, o.xloc), y: esNa(y) ? null : y, text: o.text, estil: o.estil, color: o.color, colorText: o.colorText, mida: o.mida });
        });
        r.taules = R.taules.filter(function (o) { return !o.esborrat; }).map(function (t) {
            var celles = Object.keys(t.celles).map(function (k) { return netejaNuls(t.celles[k]); });
            celles.sort(function (a, b) { return a.fila - b.fila || a.col - b.col; });
            return netejaNuls({ posicio: t.posicio, fons: t.fons, vora: t.vora, gruixVora: t.gruixVora, marc: t.marc, gruixMarc: t.gruixMarc, celles: celles });
        });
        r.inputs = R.inputs.map(function (x) {
            var o = {};
            for (var k in x) if (x[k] !== null && x[k] !== undefined && !(typeof x[k] === 'number' && !isFinite(x[k]))) o[k] = x[k];
            return o;
        });
        return r;
    }

    g.PineSortides = { resultat: resultat, tempsDeX: tempsDeX, Fs: Fs };
})(globalThis);
