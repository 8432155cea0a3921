// Strategy fills and the report, on small hand-checked cases.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { executa } = require('./motor.js');

// open, high, low, close of seven hourly bars
const BARRES = [
    [10, 11, 9, 10],
    [10, 12, 9.5, 11],
    [11, 13, 10.5, 12],
    [12, 12.5, 10, 10.5],
    [10.5, 11, 9, 9.5],
    [9.5, 10, 8, 8.5],
    [8.5, 9, 7.5, 8],
];
const E = BARRES.map(([o, h, l, c], i) => ({ time: 1700006400 + i * 3600, open: o, high: h, low: l, close: c, volume: 100 }));
const T = (i) => E[i].time;

function estr(cap, cos) {
    const r = executa('strategy("s", ' + cap + ')\n' + cos, E);
    if (r.errors) throw new Error(JSON.stringify(r.errors));
    return r.estrategia;
}
const op = (t) => [t.costat, t.idEntrada, t.tempsEntrada, t.preuEntrada, t.idSortida, t.tempsSortida, t.preuSortida, t.qty, Math.round(t.pnl * 1e9) / 1e9];

// [name, strategy() arguments, script, expected closed trades, expected net profit]
const CASOS = [
    ['market orders fill at the next open', 'initial_capital=1000',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, qty=2)\nif bar_index == 3\n    strategy.close("L")',
        [['llarg', 'L', T(2), 11, 'L', T(4), 10.5, 2, -1]], -1],
    ['settings given as na count as not given', 'initial_capital=na, slippage=na, commission_value=na, pyramiding=na',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, qty=2)\nif bar_index == 3\n    strategy.close("L")',
        [['llarg', 'L', T(2), 11, 'L', T(4), 10.5, 2, -1]], -1],
    ['process_orders_on_close fills at the close', 'initial_capital=1000, process_orders_on_close=true',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, qty=2)\nif bar_index == 3\n    strategy.close("L")',
        [['llarg', 'L', T(1), 11, 'L', T(3), 10.5, 2, -1]], -1],
    ['a buy limit fills when the low reaches it', '',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, limit=9.2)\nif bar_index == 5\n    strategy.close_all()',
        [['llarg', 'L', T(4), 9.2, 'Close position', T(6), 8.5, 1, -0.7]], -0.7],
    ['a buy stop fills when the high reaches it', '',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, stop=12.2)\nif bar_index == 2\n    strategy.close("L")',
        [['llarg', 'L', T(2), 12.2, 'L', T(3), 12, 1, -0.2]], -0.2],
    ['exit by profit in ticks', '',
        'if bar_index == 0\n    strategy.entry("L", strategy.long)\nstrategy.exit("X", "L", profit=20, loss=10)',
        [['llarg', 'L', T(1), 10, 'X', T(1), 12, 1, 2]], 2],
    ['exit by stop price', '',
        'if bar_index == 2\n    strategy.entry("L", strategy.long)\nstrategy.exit("X", "L", stop=10.2, limit=20)',
        [['llarg', 'L', T(3), 12, 'X', T(3), 10.2, 1, -1.8]], -1.8],
    ['orders with when= are placed only when it holds', '',
        'strategy.entry("L", strategy.long, when = bar_index == 1)\nstrategy.close("L", when = bar_index == 3)',
        [['llarg', 'L', T(2), 11, 'L', T(4), 10.5, 1, -0.5]], -0.5],
    ['a trailing stop follows the best price of earlier bars', '',
        'if bar_index == 0\n    strategy.entry("L", strategy.long)\nstrategy.exit("T", "L", trail_points=10, trail_offset=5)',
        [['llarg', 'L', T(1), 10, 'T', T(2), 11, 1, 1]], 1],
    ['a partial exit placed on every bar leaves a trade once', '',
        'if bar_index == 0\n    strategy.entry("L", strategy.long, qty=2)\nstrategy.exit("P", "L", qty_percent=50, limit=10.5)\nstrategy.exit("F", "L", limit=12.2)',
        [['llarg', 'L', T(1), 10, 'P', T(1), 10.5, 1, 0.5], ['llarg', 'L', T(1), 10, 'F', T(2), 12.2, 1, 2.2]], 2.7],
    ['entries allowed in one direction only: the other one closes', '',
        'strategy.risk.allow_entry_in(strategy.direction.long)\nif bar_index == 0\n    strategy.entry("L", strategy.long)\nif bar_index == 2 or bar_index == 3\n    strategy.entry("S", strategy.short)\nif bar_index == 5\n    strategy.close_all()',
        [['llarg', 'L', T(1), 10, 'S', T(3), 12, 1, 2]], 2],
    ['exits in ticks count from each entry\'s own price', 'pyramiding=2',
        'if bar_index <= 1\n    strategy.entry("L", strategy.long)\nstrategy.exit("X", "L", profit=25, loss=15)',
        [['llarg', 'L', T(1), 10, 'X', T(2), 12.5, 1, 2.5], ['llarg', 'L', T(2), 11, 'X', T(4), 9.5, 1, -1.5]], 1],
    ['slippage moves market and stop fills, not limit fills', 'slippage=5',
        'if bar_index == 0\n    strategy.entry("A", strategy.long)\nif bar_index == 2\n    strategy.close("A")\nif bar_index == 3\n    strategy.entry("B", strategy.long, limit=9.2)\nstrategy.exit("X", "B", stop=8.5)',
        [['llarg', 'A', T(1), 10.5, 'A', T(3), 11.5, 1, 1], ['llarg', 'B', T(4), 9.2, 'X', T(5), 8, 1, -1.2]], -0.2],
    ['a filled order of a one-cancels-all group cancels the other', '',
        'if bar_index == 1\n    strategy.entry("Up", strategy.long, stop=12.5, oca_name="b", oca_type=strategy.oca.cancel)\n    strategy.entry("Dn", strategy.short, stop=9.8, oca_name="b", oca_type=strategy.oca.cancel)\nif bar_index == 5\n    strategy.close_all()',
        [['llarg', 'Up', T(2), 12.5, 'Close position', T(6), 8.5, 1, -4]], -4],
    ['a short entry reverses a long position', '',
        'if bar_index == 0\n    strategy.entry("L", strategy.long)\nif bar_index == 2\n    strategy.entry("S", strategy.short)',
        [['llarg', 'L', T(1), 10, 'S', T(3), 12, 1, 2]], 2],
    ['pyramiding limits entries in one direction', 'pyramiding=2',
        'if bar_index <= 2\n    strategy.entry("L", strategy.long)\nif bar_index == 4\n    strategy.close("L")',
        [['llarg', 'L', T(1), 10, 'L', T(5), 9.5, 1, -0.5], ['llarg', 'L', T(2), 11, 'L', T(5), 9.5, 1, -1.5]], -2],
    ['commission in percent of the traded value', 'commission_type=strategy.commission.percent, commission_value=1',
        'if bar_index == 1\n    strategy.entry("L", strategy.long, qty=2)\nif bar_index == 3\n    strategy.close("L")',
        [['llarg', 'L', T(2), 11, 'L', T(4), 10.5, 2, -1 - 0.22 - 0.21]], -1.43],
    ['quantity from a percent of equity', 'initial_capital=1100, default_qty_type=strategy.percent_of_equity, default_qty_value=50',
        'if bar_index == 1\n    strategy.entry("L", strategy.long)\nif bar_index == 3\n    strategy.close("L")',
        [['llarg', 'L', T(2), 11, 'L', T(4), 10.5, 50, -25]], -25],
];

for (const [nom, cap, cos, ops, net] of CASOS) {
    test('strategy: ' + nom, () => {
        const e = estr(cap, cos);
        assert.deepStrictEqual(e.tancades.map((t) => op(t)), ops.map((o) => o.map((x) => (typeof x === 'number' ? Math.round(x * 1e9) / 1e9 : x))));
        assert.ok(Math.abs(e.beneficiNet - net) < 1e-9, `net ${e.beneficiNet}`);
    });
}

// [name, exit arguments, expected exit comment]: the comment names how the trade left
const COMENTARIS = [
    ['profit', 'profit=20, loss=10, comment="C", comment_profit="TP", comment_loss="SL"', 'TP'],
    ['loss', 'stop=10.2, limit=20, comment="C", comment_profit="TP", comment_loss="SL"', 'SL'],
    ['trailing stop', 'trail_points=10, trail_offset=5, stop=5, comment_loss="SL", comment_trailing="TR"', 'TR'],
    ['trailing stop without its own comment', 'trail_points=10, trail_offset=5, comment="C", comment_loss="SL"', 'C'],
    ['fixed stop above the trailing one', 'trail_points=10, trail_offset=300, stop=10.2, comment_loss="SL", comment_trailing="TR"', 'SL'],
];
for (const [nom, args, com] of COMENTARIS) {
    test('strategy: exit comment by ' + nom, () => {
        const e = estr('', 'if bar_index == 0 or bar_index == 2\n    strategy.entry("L", strategy.long)\nstrategy.exit("X", "L", ' + args + ')');
        assert.strictEqual(e.tancades[0].comentariSortida, com);
    });
}

test('strategy: the report of a winning and a losing trade', () => {
    const e = estr('initial_capital=1000',
        'if bar_index == 0\n    strategy.entry("A", strategy.long, qty=10)\nif bar_index == 1\n    strategy.close("A")\n' +
        'if bar_index == 2\n    strategy.entry("B", strategy.long, qty=10)\nif bar_index == 4\n    strategy.close("B")');
    // A: 10 -> 11 (+10); B: 12 -> 9.5 (-25)
    assert.deepStrictEqual([e.operacions, e.guanyadores, e.perdedores], [2, 1, 1]);
    // the report numbers the trades from 1
    assert.deepStrictEqual(e.tancades.map((t) => t.num), [1, 2]);
    assert.deepStrictEqual([e.guanysBruts, e.perduesBrutes, e.factorBenefici], [10, 25, 0.4]);
    assert.deepStrictEqual([e.beneficiNet, e.beneficiNetPct, e.pctGuanyadores, e.mitjanaOperacio], [-15, -1.5, 50, -7.5]);
    assert.deepStrictEqual([e.majorGuany, e.majorPerdua, e.raoGuanyPerdua, e.barresMitjanes], [10, -25, 0.4, 1.5]);
    // equity: 1000, 1000+(11-10)*10, 1010, 1010+(10.5-12)*10, 1010+(9.5-12)*10 ...
    assert.deepStrictEqual(e.equity, [1000, 1010, 1010, 995, 985, 985, 985]);
    assert.strictEqual(e.maxCaiguda, 25);
    assert.ok(Math.abs(e.maxCaigudaPct - 25 / 1010 * 100) < 1e-9);
    assert.strictEqual(e.compraIMante, (8 / 10 - 1) * 100);
    assert.deepStrictEqual(e.marques.map((m) => [m.temps, m.preu, m.dir, m.entrada]), [
        [T(1), 10, 1, true], [T(2), 11, -1, false], [T(3), 12, 1, true], [T(5), 9.5, -1, false]]);
});

test('strategy: performance variables and trade accessors', () => {
    const sortides = [
        'strategy.netprofit_percent', 'strategy.grossprofit_percent', 'strategy.grossloss_percent', 'strategy.max_drawdown_percent',
        'strategy.avg_trade', 'strategy.avg_trade_percent', 'strategy.avg_winning_trade', 'strategy.avg_losing_trade',
        'strategy.closedtrades.max_runup(0)', 'strategy.closedtrades.max_drawdown(0)', 'strategy.closedtrades.max_runup(1)', 'strategy.closedtrades.max_drawdown(1)',
        'strategy.closedtrades.profit_percent(1)',
        'strategy.closedtrades.entry_comment(0) == "a" and strategy.closedtrades.exit_comment(1) == "z" and strategy.closedtrades.exit_comment(0) == "" ? 1 : 0'];
    const r = executa('strategy("s", initial_capital=1000)\n' +
        'if bar_index == 0\n    strategy.entry("A", strategy.long, qty=10, comment="a")\nif bar_index == 1\n    strategy.close("A")\n' +
        'if bar_index == 2\n    strategy.entry("B", strategy.long, qty=10)\nif bar_index == 4\n    strategy.close("B", comment="z")\n' +
        'if barstate.islast\n' + sortides.map((x) => '    label.new(bar_index, 0, str.tostring(' + x + '))').join('\n'), E);
    assert.strictEqual(r.errors, undefined, JSON.stringify(r.errors));
    // A: 10 -> 11 on 10 (high 12, low 9.5 while open); B: 12 -> 9.5 on 10 (high 12.5, low 9)
    const esperat = [-1.5, 1, 2.5, 25 / 1010 * 100, -7.5, (10 - 25 / 1.2) / 2, 10, 25, 20, 5, 5, 30, -25 / 1.2, 1];
    r.etiquetes.forEach((l, k) => assert.ok(Math.abs(Number(l.text) - esperat[k]) < 1e-3, sortides[k] + ': ' + l.text));
});

test('strategy: open trades, open profit and the position variables', () => {
    const r = executa('strategy("s")\nif bar_index == 0\n    strategy.entry("S", strategy.short, qty=3)\nplot(strategy.position_size)\nplot(strategy.position_avg_price)\nplot(strategy.opentrades)', E);
    const e = r.estrategia;
    assert.strictEqual(e.obertes.length, 1);
    assert.strictEqual(e.obertes[0].num, 1);
    assert.deepStrictEqual([e.obertes[0].costat, e.obertes[0].oberta, e.obertes[0].preuEntrada], ['curt', true, 10]);
    assert.strictEqual(e.beneficiObert, (10 - 8) * 3);
    assert.strictEqual(e.obertes[0].pnl, 6);
    assert.deepStrictEqual(r.plots[0].valors, [0, -3, -3, -3, -3, -3, -3]);
    assert.deepStrictEqual(r.plots[1].valors.slice(0, 2), [null, 10]);
    assert.deepStrictEqual(r.plots[2].valors.slice(0, 2), [0, 1]);
});

test('strategy: closed trade accessors', () => {
    const r = executa('strategy("s")\nif bar_index == 0\n    strategy.entry("L", strategy.long)\nif bar_index == 1\n    strategy.close("L")\n' +
        'plot(strategy.closedtrades > 0 ? strategy.closedtrades.profit(0) * 100 + strategy.closedtrades.entry_bar_index(0) * 10 + strategy.closedtrades.exit_bar_index(0) : na)', E);
    assert.strictEqual(r.plots[0].valors[6], 100 + 10 + 2);
});
