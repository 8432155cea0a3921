// @function-body: declares nothing at the top level (globals go through globalThis)
// Strategy simulation: orders placed by the script on one bar are filled on
// later bars from their prices (market orders at the next open, or at the
// close with process_orders_on_close; stop and limit orders when the bar's
// range reaches them), trades are closed first in, first out, and the report
// is built from the closed and open trades and the equity of each bar.
(function (g) {
    'use strict';
    var M = g.PineMotor, Reg = M.Reg, fn = Reg.fn, S = g.PineStd;
    var esNa = S.esNa, err = S.err, def = S.def;
    var K = Reg.consts, V = Reg.vars;

    K['strategy.long'] = 'long'; K['strategy.short'] = 'short';
    K['strategy.fixed'] = 'fixed'; K['strategy.cash'] = 'cash'; K['strategy.percent_of_equity'] = 'percent_of_equity';
    K['strategy.commission.percent'] = 'percent'; K['strategy.commission.cash_per_contract'] = 'cash_per_contract';
    K['strategy.commission.cash_per_order'] = 'cash_per_order';
    K['strategy.oca.none'] = 'none'; K['strategy.oca.cancel'] = 'cancel'; K['strategy.oca.reduce'] = 'reduce';
    K['strategy.direction.all'] = 'all'; K['strategy.direction.long'] = 'long'; K['strategy.direction.short'] = 'short';

    function E(R) {
        if (!R.estr) err('strategy.* functions need a strategy() declaration');
        return R.estr;
    }
    // settings given as na count as not given: an na slippage would make every fill price na
    function nz(v, d) { return esNa(v) ? d : v; }
    function nou(R, o) {
        return {
            capital: nz(o.capital, 1000000), qtyTipus: def(o.qtyTipus, 'fixed'), qtyValor: nz(o.qtyValor, 1),
            comTipus: def(o.comTipus, 'percent'), comValor: nz(o.comValor, 0), piramide: nz(o.piramide, 0),
            alTancament: !!o.alTancament, slippage: nz(o.slippage, 0),
            ordres: [], obertes: [], tancades: [], marques: [], net: 0, comissions: 0, guanys: 0, perdues: 0,
            equity: S.ple(R.n, NaN), num: 0, maxDD: 0, maxDDPct: 0, pic: nz(o.capital, 1000000)
        };
    }
    fn('strategy', 'title,shorttitle,overlay,format,precision,scale,pyramiding,calc_on_order_fills,calc_on_every_tick,max_bars_back,backtest_fill_limits_assumption,default_qty_type,default_qty_value,initial_capital,currency,slippage,commission_type,commission_value,process_orders_on_close,close_entries_rule,margin_long,margin_short,explicit_plot_zorder,max_lines_count,max_labels_count,max_boxes_count,calc_bars_count,risk_free_rate,use_bar_magnifier,fill_orders_on_standard_ohlc,max_polylines_count,dynamic_requests,behind_chart',
        function (R, st, t, c, o, f, p, sc, pyr, cof, coet, mbb, bfla, qt, qv, cap, cur, slip, ct, cv, poc, cer, ml, ms, z, mlc, mec, mbc) {
            if (st.fet) return;
            st.fet = true;
            R.titol = (esNa(c) ? null : String(c)) || (esNa(t) ? null : String(t));
            R.sobrePreu = !!o;
            if (!esNa(mlc)) R.maxLinies = mlc;
            if (!esNa(mec)) R.maxEtiquetes = mec;
            if (!esNa(mbc)) R.maxCaixes = mbc;
            R.estr = nou(R, { capital: cap, qtyTipus: qt, qtyValor: qv, comTipus: ct, comValor: cv, piramide: pyr, alTancament: poc, slippage: slip });
        }, { st: true });

    function posicio(e) {
        var q = 0;
        for (var i = 0; i < e.obertes.length; i++) q += e.obertes[i].dir * e.obertes[i].qty;
        return q;
    }
    function preuMig(e) {
        var q = 0, s = 0;
        for (var i = 0; i < e.obertes.length; i++) { q += e.obertes[i].qty; s += e.obertes[i].qty * e.obertes[i].preu; }
        return q ? s / q : NaN;
    }
    function beneficiObert(e, preu) {
        var s = 0;
        for (var i = 0; i < e.obertes.length; i++) { var t = e.obertes[i]; s += (preu - t.preu) * t.dir * t.qty; }
        return s;
    }
    function comissio(e, qty, preu) {
        switch (e.comTipus) {
            case 'cash_per_contract': return qty * e.comValor;
            case 'cash_per_order': return e.comValor;
            default: return qty * preu * e.comValor / 100;
        }
    }
    function equityActual(R, e) { return e.capital + e.net + beneficiObert(e, R.C[R.i]); }
    function quantitat(R, e, qty, preu) {
        if (!esNa(qty)) return qty;
        switch (e.qtyTipus) {
            case 'cash': return e.qtyValor / preu;
            case 'percent_of_equity': return equityActual(R, e) * e.qtyValor / 100 / preu;
            default: return e.qtyValor;
        }
    }
    function marca(R, e, preu, dir, text, qty, entrada) {
        e.marques.push({ temps: R.T[R.i] / 1000, preu: preu, dir: dir, text: text, qty: qty, entrada: entrada });
    }
    function obre(R, e, id, dir, qty, preu, comentari) {
        if (!(qty > 0)) return;
        var com = comissio(e, qty, preu);
        e.comissions += com;
        e.obertes.push({ id: id, dir: dir, qty: qty, preu: preu, temps: R.T[R.i], barra: R.i, com: com, num: e.num++,
            comEntrada: esNa(comentari) ? '' : String(comentari), alt: preu, baix: preu });
        marca(R, e, preu, dir, esNa(comentari) ? id : String(comentari), qty, true);
    }
    // Closes up to qty of the open trades that match (all when id is null), oldest first.
    function tanca(R, e, filtre, qty, preu, idSortida, comentari) {
        var resta = qty, tancat = 0;
        for (var i = 0; i < e.obertes.length && resta > 1e-12;) {
            var t = e.obertes[i];
            // the filter is an entry id, or one trade
            if (filtre && (typeof filtre === 'object' ? t !== filtre : t.id !== filtre)) { i++; continue; }
            var q = Math.min(t.qty, resta);
            var frac = q / t.qty;
            var comE = t.com * frac, comS = comissio(e, q, preu);
            var pnl = (preu - t.preu) * t.dir * q - comE - comS;
            var alt = Math.max(t.alt, preu), baix = Math.min(t.baix, preu);
            e.comissions += comS;
            e.net += pnl;
            if (pnl > 0) e.guanys += pnl; else e.perdues -= pnl;
            e.tancades.push({ num: t.num, costat: t.dir > 0 ? 'llarg' : 'curt', idEntrada: t.id, tempsEntrada: t.temps, preuEntrada: t.preu,
                idSortida: idSortida, comentariSortida: esNa(comentari) ? null : String(comentari), tempsSortida: R.T[R.i], preuSortida: preu, qty: q,
                pnl: pnl, pnlPct: pnl / (t.preu * q) * 100, barraEntrada: t.barra, barraSortida: R.i, com: comE + comS,
                comEntrada: t.comEntrada, pujada: (t.dir > 0 ? alt - t.preu : t.preu - baix) * q, baixada: (t.dir > 0 ? t.preu - baix : alt - t.preu) * q });
            t.qty -= q;
            t.com -= comE;
            resta -= q;
            tancat += q;
            if (t.qty <= 1e-12) e.obertes.splice(i, 1); else i++;
        }
        if (tancat > 0) marca(R, e, preu, tancatDir(e, R, filtre), esNa(comentari) ? idSortida : String(comentari), tancat, false);
        return tancat;
    }
    function tancatDir(e) { return e.dirTancada || -1; }
    function tancaTot(R, e, preu, id, comentari) {
        var p = posicio(e);
        e.dirTancada = p > 0 ? -1 : 1;
        return tanca(R, e, null, Math.abs(p), preu, id, comentari);
    }
    function tancaId(R, e, id, qty, preu, idSortida, comentari) {
        var dir = 0;
        for (var i = 0; i < e.obertes.length; i++) if (id === null || e.obertes[i].id === id) { dir = e.obertes[i].dir; break; }
        if (!dir) return 0;
        e.dirTancada = -dir;
        return tanca(R, e, id, qty, preu, idSortida, comentari);
    }
    function quantesDe(e, id) { var q = 0; for (var i = 0; i < e.obertes.length; i++) if (id === null || e.obertes[i].id === id) q += e.obertes[i].qty; return q; }

    // Fills one entry or order at a price.
    // Slippage moves market and stop fills against the order; limit fills keep their price.
    function omple(R, e, o, preu, perLimit) {
        var p = posicio(e);
        if (!perLimit) preu += (o.dir || (p > 0 ? -1 : p < 0 ? 1 : 0)) * e.slippage * R.mintick;
        if (o.tipus === 'entry') {
            if (e.nomesDir && o.dir !== e.nomesDir) {
                if (p !== 0 && (p > 0) !== (o.dir > 0)) tancaTot(R, e, preu, o.id, o.comentari);
                return;
            }
            if (p !== 0 && (p > 0) === (o.dir > 0)) {
                var mateixes = 0;
                for (var i = 0; i < e.obertes.length; i++) if (e.obertes[i].dir === o.dir) mateixes++;
                if (mateixes >= Math.max(1, e.piramide)) return;
                obre(R, e, o.id, o.dir, quantitat(R, e, o.qty, preu), preu, o.comentari);
                return;
            }
            if (p !== 0) tancaTot(R, e, preu, o.id, o.comentari);
            obre(R, e, o.id, o.dir, quantitat(R, e, o.qty, preu), preu, o.comentari);
            return;
        }
        if (o.tipus === 'order') {
            var q = quantitat(R, e, o.qty, preu);
            if (p !== 0 && (p > 0) !== (o.dir > 0)) {
                e.dirTancada = o.dir;
                var t = tanca(R, e, null, Math.min(q, Math.abs(p)), preu, o.id, o.comentari);
                q -= t;
            }
            if (q > 1e-12) obre(R, e, o.id, o.dir, q, preu, o.comentari);
            return;
        }
        if (o.tipus === 'close') {
            var qt = o.qtyTancar(quantesDe(e, o.id));
            tancaId(R, e, o.id, qt, preu, o.idSortida || o.id, o.comentari);
            return;
        }
        if (o.tipus === 'close_all') tancaTot(R, e, preu, o.idSortida || 'Close position', o.comentari);
    }

    // Price at which a stop or limit order fills on the current bar, or NaN.
    function preuTocat(R, dir, limit, stop) {
        var i = R.i, o = R.O[i], h = R.H[i], l = R.L[i];
        if (!esNa(stop)) {
            if (dir > 0 && h >= stop) return Math.max(o, stop);
            if (dir < 0 && l <= stop) return Math.min(o, stop);
            return NaN;
        }
        if (!esNa(limit)) {
            if (dir > 0 && l <= limit) return Math.min(o, limit);
            if (dir < 0 && h >= limit) return Math.max(o, limit);
        }
        return NaN;
    }

    // Orders waiting at the start of a bar: market orders at its open, then stops and limits, then exits.
    function processa(R, e, nomesMercat, preuMercat) {
        var nomesSortides = true;
        for (var z = 0; z < e.ordres.length; z++) if (e.ordres[z].tipus !== 'exit') { nomesSortides = false; break; }
        if (nomesSortides) {
            if (!nomesMercat) sortides(R, e);
            return;
        }
        var pendents = e.ordres;
        e.ordres = [];
        var queden = [], anullats = null;
        for (var i = 0; i < pendents.length; i++) {
            var o = pendents[i];
            if (o.tipus === 'exit') { queden.push(o); continue; }
            if (anullats && o.oca && anullats[o.oca]) continue;
            var mercat = esNa(o.limit) && esNa(o.stop);
            var p = mercat ? preuMercat : nomesMercat ? NaN : preuTocat(R, o.dir, o.limit, o.stop);
            if (p !== p) { queden.push(o); continue; }
            omple(R, e, o, p, !mercat && esNa(o.stop));
            // a filled order of a one-cancels-all group cancels the others of the group
            if (o.oca && o.ocaTipus === 'cancel') (anullats || (anullats = {}))[o.oca] = true;
        }
        if (anullats) queden = queden.filter(function (q) { return !(q.oca && anullats[q.oca]); });
        e.ordres = queden.concat(e.ordres);
        if (!nomesMercat) sortides(R, e);
    }
    function sortides(R, e) {
        var i = R.i, o = R.O[i], h = R.H[i], l = R.L[i];
        if (e.obertes.length === 0) {
            // nothing to close: exits wait for their entry or are dropped, without further work
            var queden = null;
            for (var z = 0; z < e.ordres.length; z++) {
                var oz = e.ordres[z];
                if (oz.tipus !== 'exit' || oz.barra >= i - 1 || esperaEntrada(e, oz)) { if (queden) queden.push(oz); continue; }
                if (!queden) queden = e.ordres.slice(0, z);
            }
            if (queden) e.ordres = queden;
            return;
        }
        // runs on every bar while a trade is open: nothing is allocated unless an exit goes
        var resta = null;
        for (var k = 0; k < e.ordres.length; k++) {
            var x = e.ordres[k];
            if (x.tipus !== 'exit' || sortida(R, e, x, i, o, h, l)) { if (resta) resta.push(x); }
            else if (!resta) resta = e.ordres.slice(0, k);
        }
        if (resta) e.ordres = resta;
    }
    // Whether exit x closes open trade t: an exit leaves a trade only once, so
    // a partial exit placed again on every bar does not fire again.
    function deLaSortida(x, t) { return (x.de === null || t.id === x.de) && !(t.sortides && t.sortides[x.id]); }
    // Checks one exit against the bar; gives whether it stays.
    function sortida(R, e, x, i, o, h, l) {
        // levels in ticks count from each trade's own entry price: then each trade is exited on its own
        var perTrade = (!esNa(x.profit) && esNa(x.limit)) || (!esNa(x.loss) && esNa(x.stop)) || (!esNa(x.trailPunts) && esNa(x.trailPreu));
        // the open trades it closes: how many, their side and their mean price
        var nt = 0, dir = 0, sq = 0, sp = 0, omplert = false;
        for (var j = 0; j < e.obertes.length;) {
            var tj = e.obertes[j];
            if (!deLaSortida(x, tj)) { j++; continue; }
            if (nt === 0) dir = tj.dir;
            nt++;
            if (perTrade) {
                var est = tj.trails || (tj.trails = {});
                if (prova(R, e, x, tj.dir, tj.preu, tj.qty, est[x.id] || (est[x.id] = {}), tj, o, h, l)) omplert = true;
                if (e.obertes[j] === tj) j++;
                continue;
            }
            sq += tj.qty;
            sp += tj.qty * tj.preu;
            j++;
        }
        // an exit waits for its entry while that entry is pending; otherwise it is dropped
        if (nt === 0) return esperaEntrada(e, x) || x.barra === i || x.barra === i - 1;
        if (!perTrade) omplert = prova(R, e, x, dir, sq ? sp / sq : NaN, sq, x, x.de, o, h, l);
        return !omplert || quantesDe(e, x.de) > 1e-12;
    }
    // Tries exit x on trades of side `dir`, mean entry price `entrada` and
    // quantity `tot` (one trade, or all of an entry id: `filtre`); `est` keeps
    // the trailing stop's state. Gives whether it filled.
    function prova(R, e, x, dir, entrada, tot, est, filtre, o, h, l) {
        var lim = !esNa(x.limit) ? x.limit : !esNa(x.profit) ? entrada + dir * x.profit * R.mintick : NaN;
        var stp = !esNa(x.stop) ? x.stop : !esNa(x.loss) ? entrada - dir * x.loss * R.mintick : NaN;
        // a trailing stop follows the best price of the bars before this one:
        // it is checked against this bar first, then moved by it
        var trail = !esNa(x.trailPunts) || !esNa(x.trailPreu);
        var perTrail = false; // the stop in force is the trailing one
        if (trail && est.trailActiu) {
            var ts = est.extrem - dir * def(x.trailOffset, 0) * R.mintick;
            perTrail = esNa(stp) || (dir > 0 ? ts > stp : ts < stp);
            if (perTrail) stp = ts;
        }
        // the side of the bar nearer the open is reached first
        var altPrimer = Math.abs(h - o) < Math.abs(o - l);
        var pStop = NaN, pLim = NaN;
        if (!esNa(stp)) pStop = dir > 0 ? (l <= stp ? Math.min(o, stp) : NaN) : (h >= stp ? Math.max(o, stp) : NaN);
        if (!esNa(lim)) pLim = dir > 0 ? (h >= lim ? Math.max(o, lim) : NaN) : (l <= lim ? Math.min(o, lim) : NaN);
        if (pStop === pStop && pLim === pLim && (dir > 0 ? altPrimer : !altPrimer)) pStop = NaN;
        var preu = NaN, com = x.comentari;
        // slippage moves a stop fill against the trade; a limit fill keeps its price
        if (pStop === pStop) { preu = pStop - dir * e.slippage * R.mintick; com = perTrail ? def(x.comTrail, com) : def(x.comLoss, com); }
        else if (pLim === pLim) { preu = pLim; com = def(x.comProfit, com); }
        if (preu === preu) {
            var q = !esNa(x.qty) ? Math.min(x.qty, tot) : tot * def(x.qtyPct, 100) / 100;
            e.dirTancada = -dir;
            tanca(R, e, filtre, q, preu, x.id, com);
            if (filtre !== null && typeof filtre === 'object') marcaSortida(filtre, x);
            else for (var k = 0; k < e.obertes.length; k++) if (deLaSortida(x, e.obertes[k])) marcaSortida(e.obertes[k], x);
            return true;
        }
        if (trail) {
            var act = !esNa(x.trailPreu) ? x.trailPreu : entrada + dir * x.trailPunts * R.mintick;
            if (!est.trailActiu && (dir > 0 ? h >= act : l <= act)) { est.trailActiu = true; est.extrem = dir > 0 ? h : l; }
            if (est.trailActiu) est.extrem = dir > 0 ? Math.max(est.extrem, h) : Math.min(est.extrem, l);
        }
        return false;
    }
    function marcaSortida(t, x) { if (t.qty > 1e-12) (t.sortides || (t.sortides = {}))[x.id] = true; }
    function esperaEntrada(e, x) {
        for (var k = 0; k < e.ordres.length; k++) {
            var y = e.ordres[k];
            if (y.tipus === 'entry' && (x.de === null || y.id === x.de)) return true;
        }
        return false;
    }
    function posa(e, o) {
        for (var i = 0; i < e.ordres.length; i++) if (e.ordres[i].id === o.id && e.ordres[i].tipus === o.tipus) { e.ordres[i] = o; return; }
        e.ordres.push(o);
    }
    function dirDe(d, f) {
        if (d === 'long' || d === true) return 1;
        if (d === 'short' || d === false) return -1;
        err("Cannot call '" + f + "' without a direction (strategy.long or strategy.short)");
    }
    // `when` (older scripts) places the order only when it holds
    fn('strategy.entry', 'id,direction,qty,limit,stop,oca_name,oca_type,comment,alert_message,disable_alert,when', function (R, id, d, q, lim, stp, on, ot, com, am, da, quan) {
        var e = E(R);
        if (quan !== undefined && !quan) return;
        posa(e, { tipus: 'entry', id: String(id), dir: dirDe(d, 'strategy.entry'), qty: q, limit: lim, stop: stp, comentari: com, barra: R.i,
            oca: esNa(on) || on === '' ? null : String(on), ocaTipus: ot });
    });
    fn('strategy.order', 'id,direction,qty,limit,stop,oca_name,oca_type,comment,alert_message,disable_alert,when', function (R, id, d, q, lim, stp, on, ot, com, am, da, quan) {
        var e = E(R);
        if (quan !== undefined && !quan) return;
        posa(e, { tipus: 'order', id: String(id), dir: dirDe(d, 'strategy.order'), qty: q, limit: lim, stop: stp, comentari: com, barra: R.i,
            oca: esNa(on) || on === '' ? null : String(on), ocaTipus: ot });
    });
    function qtyTancar(q, pct) {
        return function (tot) { return !esNa(q) ? Math.min(q, tot) : tot * def(pct, 100) / 100; };
    }
    fn('strategy.close', 'id,comment,qty,qty_percent,alert_message,immediately,disable_alert,when', function (R, id, com, q, pct, am, ara, da, quan) {
        var e = E(R);
        if (quan !== undefined && !quan) return;
        var o = { tipus: 'close', id: String(id), dir: 0, comentari: com, qtyTancar: qtyTancar(q, pct), barra: R.i, idSortida: null };
        if (ara) omple(R, e, o, R.C[R.i]); else posa(e, o);
    });
    fn('strategy.close_all', 'comment,alert_message,immediately,disable_alert,when', function (R, com, am, ara, da, quan) {
        var e = E(R);
        if (quan !== undefined && !quan) return;
        var o = { tipus: 'close_all', id: '$all', dir: 0, comentari: com, barra: R.i };
        if (ara) omple(R, e, o, R.C[R.i]); else posa(e, o);
    });
    fn('strategy.exit', 'id,from_entry,qty,qty_percent,profit,limit,loss,stop,trail_price,trail_points,trail_offset,oca_name,comment,comment_profit,comment_loss,comment_trailing,alert_message,alert_profit,alert_loss,alert_trailing,disable_alert,when',
        function (R, id, de, q, pct, pr, lim, ls, stp, tp, tpt, tof, on, com, cp, cl, ct, am, ap, al, at, da, quan) {
            var e = E(R);
            if (quan !== undefined && !quan) return;
            id = String(id);
            de = esNa(de) || de === '' ? null : String(de);
            // the same exit placed again on every bar: only its bar changes
            for (var k = 0; k < e.ordres.length; k++) {
                var x = e.ordres[k];
                if (x.tipus === 'exit' && x.id === id && x.de === de && x.qty === q && x.qtyPct === pct && x.profit === pr && x.limit === lim &&
                    x.loss === ls && x.stop === stp && x.trailPreu === tp && x.trailPunts === tpt && x.trailOffset === tof &&
                    x.comentari === com && x.comProfit === cp && x.comLoss === cl && x.comTrail === ct) { x.barra = R.i; return; }
            }
            var o = { tipus: 'exit', id: String(id), de: esNa(de) || de === '' ? null : String(de), qty: q, qtyPct: pct, profit: pr, limit: lim, loss: ls, stop: stp,
                trailPreu: tp, trailPunts: tpt, trailOffset: tof, comentari: com, comProfit: cp, comLoss: cl, comTrail: ct, barra: R.i };
            for (var i = 0; i < e.ordres.length; i++) if (e.ordres[i].tipus === 'exit' && e.ordres[i].id === o.id && e.ordres[i].de === o.de) {
                o.trailActiu = e.ordres[i].trailActiu; o.extrem = e.ordres[i].extrem;
                e.ordres[i] = o;
                return;
            }
            e.ordres.push(o);
        });
    fn('strategy.cancel', 'id,when', function (R, id, quan) { if (quan !== undefined && !quan) return; var e = E(R); e.ordres = e.ordres.filter(function (o) { return o.id !== String(id) || o.tipus === 'close'; }); });
    fn('strategy.cancel_all', 'when', function (R, quan) { if (quan !== undefined && !quan) return; var e = E(R); e.ordres = e.ordres.filter(function (o) { return o.tipus === 'close' || o.tipus === 'close_all'; }); });
    // entries in the other direction only close the position
    fn('strategy.risk.allow_entry_in', 'value', function (R, v) { E(R).nomesDir = v === 'long' ? 1 : v === 'short' ? -1 : 0; });
    fn('strategy.risk.max_drawdown', 'value,type,alert_message', function () {});
    fn('strategy.risk.max_position_size', 'contracts', function () {});
    fn('strategy.risk.max_intraday_filled_orders', 'count,alert_message', function () {});
    fn('strategy.risk.max_intraday_loss', 'value,type,alert_message', function () {});
    fn('strategy.risk.max_cons_loss_days', 'count,alert_message', function () {});

    V['strategy.position_size'] = '$R.estrPos()';
    V['strategy.position_avg_price'] = '$R.estrMig()';
    V['strategy.equity'] = '$R.estrVal("equity")';
    V['strategy.netprofit'] = '$R.estrVal("net")';
    V['strategy.openprofit'] = '$R.estrVal("obert")';
    V['strategy.grossprofit'] = '$R.estrVal("guanys")';
    V['strategy.grossloss'] = '$R.estrVal("perdues")';
    V['strategy.closedtrades'] = '$R.estrVal("tancades")';
    V['strategy.opentrades'] = '$R.estrVal("obertes")';
    V['strategy.wintrades'] = '$R.estrVal("guanyadores")';
    V['strategy.losstrades'] = '$R.estrVal("perdedores")';
    V['strategy.eventrades'] = '$R.estrVal("empats")';
    V['strategy.initial_capital'] = '$R.estrVal("capital")';
    V['strategy.max_drawdown'] = '$R.estrVal("maxdd")';
    V['strategy.position_entry_name'] = '$R.estrVal("nomEntrada")';
    ['netprofit_percent', 'openprofit_percent', 'grossprofit_percent', 'grossloss_percent', 'max_drawdown_percent', 'max_runup', 'max_runup_percent',
        'avg_trade', 'avg_trade_percent', 'avg_winning_trade', 'avg_winning_trade_percent', 'avg_losing_trade', 'avg_losing_trade_percent'].forEach(function (k) {
        V['strategy.' + k] = '$R.estrVal(' + M.lit(k) + ')';
    });
    V['strategy.account_currency'] = '$R.moneda';
    V['strategy.closedtrades.first_index'] = '0';
    function mitjana(ll, f) { if (!ll.length) return NaN; var s = 0; for (var i = 0; i < ll.length; i++) s += f(ll[i]); return s / ll.length; }
    function guanyadores(e) { return e.tancades.filter(function (t) { return t.pnl > 0; }); }
    function perdedores(e) { return e.tancades.filter(function (t) { return t.pnl < 0; }); }
    function valor(R, k) {
        var e = E(R);
        switch (k) {
            case 'equity': return equityActual(R, e);
            case 'net': return e.net;
            case 'obert': return beneficiObert(e, R.C[R.i]);
            case 'guanys': return e.guanys;
            case 'perdues': return e.perdues;
            case 'tancades': return e.tancades.length;
            case 'obertes': return e.obertes.length;
            case 'guanyadores': return e.tancades.filter(function (t) { return t.pnl > 0; }).length;
            case 'perdedores': return e.tancades.filter(function (t) { return t.pnl < 0; }).length;
            case 'empats': return e.tancades.filter(function (t) { return t.pnl === 0; }).length;
            case 'capital': return e.capital;
            case 'maxdd': return e.maxDD;
            case 'nomEntrada': return e.obertes.length ? e.obertes[0].id : '';
            case 'netprofit_percent': return e.net / e.capital * 100;
            case 'openprofit_percent': return beneficiObert(e, R.C[R.i]) / (e.capital + e.net) * 100;
            case 'grossprofit_percent': return e.guanys / e.capital * 100;
            case 'grossloss_percent': return e.perdues / e.capital * 100;
            case 'max_drawdown_percent': return e.maxDDPct;
            case 'max_runup': return e.maxRunup || 0;
            case 'max_runup_percent': return e.maxRunupPct || 0;
            case 'avg_trade': return mitjana(e.tancades, function (t) { return t.pnl; });
            case 'avg_trade_percent': return mitjana(e.tancades, function (t) { return t.pnlPct; });
            case 'avg_winning_trade': return mitjana(guanyadores(e), function (t) { return t.pnl; });
            case 'avg_winning_trade_percent': return mitjana(guanyadores(e), function (t) { return t.pnlPct; });
            case 'avg_losing_trade': return -mitjana(perdedores(e), function (t) { return t.pnl; });
            case 'avg_losing_trade_percent': return -mitjana(perdedores(e), function (t) { return t.pnlPct; });
        }
        return NaN;
    }
    function operacio(llista, n, f) {
        if (!(n >= 0 && n < llista.length)) err("Trade number " + n + " does not exist in '" + f + "'");
        return llista[n];
    }
    function accessor(ns, nom, f) {
        fn('strategy.' + ns + '.' + nom, 'trade_num', function (R, n) {
            var e = E(R);
            var t = operacio(ns === 'closedtrades' ? e.tancades : e.obertes, n, 'strategy.' + ns + '.' + nom);
            return f(t, R, e);
        }, { metode: false });
    }
    ['closedtrades', 'opentrades'].forEach(function (ns) {
        var tancada = ns === 'closedtrades';
        accessor(ns, 'entry_price', function (t) { return tancada ? t.preuEntrada : t.preu; });
        accessor(ns, 'entry_bar_index', function (t) { return tancada ? t.barraEntrada : t.barra; });
        accessor(ns, 'entry_time', function (t) { return tancada ? t.tempsEntrada : t.temps; });
        accessor(ns, 'entry_id', function (t) { return tancada ? t.idEntrada : t.id; });
        accessor(ns, 'size', function (t) { return tancada ? (t.costat === 'llarg' ? t.qty : -t.qty) : t.dir * t.qty; });
        accessor(ns, 'profit', function (t, R) { return tancada ? t.pnl : (R.C[R.i] - t.preu) * t.dir * t.qty - t.com; });
        accessor(ns, 'commission', function (t) { return t.com; });
        accessor(ns, 'entry_comment', function (t) { return t.comEntrada; });
        accessor(ns, 'profit_percent', function (t, R) { return tancada ? t.pnlPct : ((R.C[R.i] - t.preu) * t.dir * t.qty - t.com) / (t.preu * t.qty) * 100; });
        accessor(ns, 'max_runup', function (t) { return tancada ? t.pujada : (t.dir > 0 ? t.alt - t.preu : t.preu - t.baix) * t.qty; });
        accessor(ns, 'max_drawdown', function (t) { return tancada ? t.baixada : (t.dir > 0 ? t.preu - t.baix : t.alt - t.preu) * t.qty; });
        accessor(ns, 'max_runup_percent', function (t) {
            return (tancada ? t.pujada / (t.preuEntrada * t.qty) : (t.dir > 0 ? t.alt - t.preu : t.preu - t.baix) / t.preu) * 100;
        });
        accessor(ns, 'max_drawdown_percent', function (t) {
            return (tancada ? t.baixada / (t.preuEntrada * t.qty) : (t.dir > 0 ? t.preu - t.baix : t.alt - t.preu) / t.preu) * 100;
        });
        if (tancada) {
            accessor(ns, 'exit_price', function (t) { return t.preuSortida; });
            accessor(ns, 'exit_bar_index', function (t) { return t.barraSortida; });
            accessor(ns, 'exit_time', function (t) { return t.tempsSortida; });
            accessor(ns, 'exit_id', function (t) { return t.idSortida; });
            accessor(ns, 'exit_comment', function (t) { return t.comentariSortida === null ? '' : t.comentariSortida; });
        }
    });

    // Hooks for the bar loop.
    function abansDeBarra(R) {
        var e = R.estr;
        if (!e || R.i === 0 || e.ordres.length === 0) return;
        processa(R, e, false, R.O[R.i]);
    }
    function despresDeBarra(R) {
        var e = R.estr;
        if (!e) return;
        if (e.alTancament && e.ordres.length) processa(R, e, true, R.C[R.i]);
        // the best and worst prices each open trade has seen, for its run-up and drawdown
        for (var k = 0; k < e.obertes.length; k++) {
            var t = e.obertes[k];
            if (R.H[R.i] > t.alt) t.alt = R.H[R.i];
            if (R.L[R.i] < t.baix) t.baix = R.L[R.i];
        }
        var eq = equityActual(R, e);
        e.equity[R.i] = eq;
        // run-up: the largest rise of equity above its lowest point so far
        if (!(eq >= e.fons)) e.fons = eq;
        if (eq - e.fons > (e.maxRunup || 0)) { e.maxRunup = eq - e.fons; e.maxRunupPct = e.fons > 0 ? e.maxRunup / e.fons * 100 : 0; }
        if (eq > e.pic) e.pic = eq;
        var dd = e.pic - eq;
        if (dd > e.maxDD) e.maxDD = dd;
        var pct = e.pic > 0 ? dd / e.pic * 100 : 0;
        if (pct > e.maxDDPct) e.maxDDPct = pct;
    }
    function finit(x) { return typeof x === 'number' && isFinite(x) ? x : 0; }
    function informe(R) {
        var e = R.estr;
        if (!e) return null;
        var n = R.n;
        var tancades = e.tancades, guany = 0, perdua = 0, gs = [], ps = [], barres = 0;
        for (var i = 0; i < tancades.length; i++) {
            var t = tancades[i];
            if (t.pnl > 0) { guany += t.pnl; gs.push(t.pnl); } else if (t.pnl < 0) { perdua -= t.pnl; ps.push(t.pnl); }
            barres += t.barraSortida - t.barraEntrada;
        }
        var ult = n ? R.C[n - 1] : NaN;
        function op(t, oberta) {
            // trades are numbered for people, from 1
            var o = oberta ? {
                num: t.num + 1, costat: t.dir > 0 ? 'llarg' : 'curt', idEntrada: t.id, tempsEntrada: t.temps / 1000, preuEntrada: t.preu, qty: t.qty,
                pnl: (ult - t.preu) * t.dir * t.qty - t.com, oberta: true
            } : {
                num: t.num + 1, costat: t.costat, idEntrada: t.idEntrada, tempsEntrada: t.tempsEntrada / 1000, preuEntrada: t.preuEntrada, idSortida: t.idSortida,
                tempsSortida: t.tempsSortida / 1000, preuSortida: t.preuSortida, qty: t.qty, pnl: t.pnl, pnlPct: t.pnlPct, oberta: false
            };
            if (oberta) o.pnlPct = o.pnl / (t.preu * t.qty) * 100;
            // required figures stay numbers: a zero cost or capital gives 0, not NaN
            ['tempsEntrada', 'preuEntrada', 'qty', 'pnl', 'pnlPct'].forEach(function (k) { o[k] = finit(o[k]); });
            if (t.comentariSortida) o.comentariSortida = t.comentariSortida;
            return o;
        }
        var nt = tancades.length;
        var mitjG = gs.length ? guany / gs.length : NaN, mitjP = ps.length ? perdua / ps.length : NaN;
        var r = {
            capitalInicial: e.capital, beneficiNet: e.net, beneficiNetPct: e.net / e.capital * 100,
            guanysBruts: guany, perduesBrutes: perdua, factorBenefici: perdua > 0 ? guany / perdua : null,
            operacions: nt, guanyadores: gs.length, perdedores: ps.length,
            pctGuanyadores: nt ? gs.length / nt * 100 : null, mitjanaOperacio: nt ? e.net / nt : null,
            raoGuanyPerdua: gs.length && ps.length ? mitjG / mitjP : null,
            majorGuany: gs.length ? Math.max.apply(null, gs) : null, majorPerdua: ps.length ? Math.min.apply(null, ps) : null,
            barresMitjanes: nt ? barres / nt : null, maxCaiguda: e.maxDD, maxCaigudaPct: e.maxDDPct, comissions: e.comissions,
            beneficiObert: n ? beneficiObert(e, ult) : 0,
            compraIMante: n && R.C[0] ? (ult / R.C[0] - 1) * 100 : null,
            equity: S.aLlista(e.equity),
            tancades: tancades.map(function (t) { return op(t, false); }),
            obertes: e.obertes.map(function (t) { return op(t, true); }),
            marques: e.marques.map(function (m) { var o = { temps: m.temps, preu: m.preu, dir: m.dir, qty: m.qty, entrada: m.entrada }; if (m.text) o.text = m.text; return o; })
        };
        var requerits = ['capitalInicial', 'beneficiNet', 'beneficiNetPct', 'guanysBruts', 'perduesBrutes', 'maxCaiguda', 'maxCaigudaPct', 'comissions', 'beneficiObert'];
        for (var q = 0; q < requerits.length; q++) r[requerits[q]] = finit(r[requerits[q]]);
        for (var k in r) if (r[k] === null || (typeof r[k] === 'number' && !isFinite(r[k]))) delete r[k];
        return r;
    }
    function prepara(R) {
        R.estrPos = function () { return R.estr ? posicio(R.estr) : 0; };
        R.estrMig = function () { return R.estr ? preuMig(R.estr) : NaN; };
        R.estrVal = function (k) { return valor(R, k); };
    }

    g.PineEstrategia = { abansDeBarra: abansDeBarra, despresDeBarra: despresDeBarra, informe: informe, prepara: prepara };
})(globalThis);
