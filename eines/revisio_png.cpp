// The import review sheet (with a row to check, a quantity that does not
// read and the replace menu open) and the ledger overlay (a statement, and
// a balance without a ledger offering to open one), light and dark, over
// the local stand-in, saved as PNGs:
//   quorvel-revisio-png <folder>

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Kit/Entorn.h"
#include "Kit/PantallaBase.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Carteres/ImportaView.h"
#include "Pantalles/Carteres/MovimentsView.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/Moviments.h"

#include "ComuPng.h"

#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

#include <optional>

using namespace ComuPng;

namespace {

FilaProposada fila(qint64 id, const char *nom, const char *ticker, const char *isin, std::optional<double> q,
    std::optional<double> preu, const char *moneda, const char *plataforma, const char *tipus)
{
    FilaProposada f;
    f.id = id;
    f.name = QString::fromUtf8(nom);
    f.ticker = QString::fromUtf8(ticker);
    f.isin = QString::fromUtf8(isin);
    f.quantity = q;
    f.avgPrice = preu;
    f.currency = QString::fromUtf8(moneda);
    f.platform = QString::fromUtf8(plataforma);
    f.assetType = QString::fromUtf8(tipus);
    return f;
}

// Ids equal the row index. Row 0 is the one to check and row 3 has no quantity; main opens the
// editors of rows 0 and 5 by index, so a row inserted above them would move the captures to
// another value.
PropostaImport proposta()
{
    PropostaImport p;
    p.font = QStringLiteral("MyInvestor");
    p.petits = 2;
    p.llindarPols = 1;
    p.files = {fila(0, "Iberdrola", "IBE", "ES0144580Y14", 300, 11.2, "EUR", "myinvestor", "accio"),
        fila(1, "Banco Santander", "SAN.MC", "ES0113900J37", 1200, 3.41, "EUR", "MyInvestor", "accio"),
        fila(
            2, "Vanguard Global Stock", "0P0000YXJO.F", "IE00B03HCZ61", 84.512, 41.87, "EUR", "Fons", "fons"),
        fila(3, "iShares Core MSCI World", "IWDA.AS", "IE00B4L5Y983", std::nullopt, 78.1, "EUR", "MyInvestor",
            "etf"),
        fila(4, "Apple", "AAPL", "US0378331005", 15, 142.3, "USD", "Interactive", "accio"),
        fila(5, "Inditex", "ITX.MC", "ES0148396007", 60, 28.9, "EUR", "MyInvestor", "accio"),
        fila(6, "Bitcoin", "BTC-EUR", "", 0.0421, 38210, "EUR", "Kraken", "cripto"),
        fila(7, "Repsol", "REP.MC", "ES0173516115", 250, 13.05, "EUR", "MyInvestor", "accio")};
    p.files[0].proposat = true;
    // The replace menu is captured on this row. The second suggestion carries no type, so both
    // forms are present.
    p.files[0].suggeriments
        = {Suggeriment{QStringLiteral("IBE.MC"), QStringLiteral("Iberdrola"), QStringLiteral("accio")},
            Suggeriment{QStringLiteral("IBDRY"), QStringLiteral("Iberdrola ADR"), std::nullopt}};
    return p;
}

// Runs the asynchronous save to its end and hands back the id. An exception is swallowed and
// leaves the id empty, which main turns into exit code 3.
std::optional<qint64> posicio(QuorvelAPI &api, const char *plataforma, const char *ticker, const char *nom,
    double q, double preu, const char *moneda)
{
    PeticioPosicio p;
    p.platform = QString::fromUtf8(plataforma);
    p.ticker = QString::fromUtf8(ticker);
    p.label = QString::fromUtf8(nom);
    p.quantity = q;
    p.avgPrice = preu;
    p.currency = QString::fromUtf8(moneda);
    p.assetType = QStringLiteral("accio");
    std::optional<qint64> id;
    bool fet = false;
    // The lambda takes parameters instead of captures: parameters are copied into the coroutine
    // frame, while captures would die with the temporary lambda after the first suspension. The
    // flag is set after the catch, so a failed save ends the wait too.
    [](QuorvelAPI *api, PeticioPosicio p, std::optional<qint64> *id, bool *fet) -> QCoro::Task<void> {
        try {
            *id = co_await api->desaPosicio(p);
        } catch (...) {
        }
        *fet = true;
    }(&api, p, &id, &fet);
    fins([&] { return fet; }, 15000);
    return id;
}

// Same pattern as posicio; ok is set only once the co_await has returned without throwing, so a
// refused movement gives false.
bool afegeix(QuorvelAPI &api, PeticioMoviment m)
{
    bool fet = false, ok = false;
    [](QuorvelAPI *api, PeticioMoviment m, bool *ok, bool *fet) -> QCoro::Task<void> {
        try {
            co_await api->afegeixMoviment(m);
            *ok = true;
        } catch (...) {
        }
        *fet = true;
    }(&api, std::move(m), &ok, &fet);
    fins([&] { return fet; }, 15000);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString carpeta = preparaCarpeta(argc, argv, QStringLiteral("QuorvelRevisioPng"));
    SessioDemo sessio;
    if (const int e = sessio.inicia(false))
        return e;
    QuorvelAPI &api = *sessio.api;
    NavegacioClosa nav;

    // The hand-worked year of the tax report, entered as a user would.
    const auto ibe = posicio(api, "MyInvestor", "IBE.MC", "Iberdrola", 0, 0, "EUR");
    // ibe starts with zero quantity and price because the movements below build it up; vod keeps
    // its 300 and gets no movements, which makes it the balance without a ledger.
    const auto vod = posicio(api, "Interactive", "VOD.L", "Vodafone", 300, 1.12, "GBP");
    if (!ibe || !vod)
        return 3;
    struct Op {
        const char *data, *tipus;
        double q;
        std::optional<double> preu, comissio;
    };
    // The order matters: the quantity held runs 10, 20, 5, 0, 5, so both sales find enough shares
    // and the dividend falls on the 5 left. An empty last field means no commission given, kept
    // apart from 0.
    for (const Op &o : {Op{"2023-01-10", "compra", 10, 100, 5}, Op{"2023-06-01", "compra", 10, 120, 5},
             Op{"2024-03-01", "venda", 15, 130, 5}, Op{"2024-09-02", "venda", 5, 90, {}},
             Op{"2024-10-15", "compra", 5, 92, {}}, Op{"2024-12-10", "dividend", 5, 2.5, {}}})
        if (!afegeix(api,
                PeticioMoviment{*ibe, QString::fromLatin1(o.data), QString::fromLatin1(o.tipus), o.q, o.preu,
                    QStringLiteral("EUR"), {}, o.comissio, {}}))
            return 4;

    for (const bool fosc : {false, true}) {
        // Declared ahead of the views that get its address, so it is destroyed after them.
        Entorn entorn;
        aplicaTema(entorn, fosc);

        ImportaView v(api, proposta(),
            {QStringLiteral("MyInvestor"), QStringLiteral("Interactive"), QStringLiteral("Kraken")},
            {QStringLiteral("accio"), QStringLiteral("etf"), QStringLiteral("fons"),
                QStringLiteral("cripto")},
            {}, &entorn);
        v.resize(1240, 560);
        v.show();
        espera(300);
        // A quantity typed with a thousands separator does not read.
        if (auto *e = v.taula()->editorA(5, ImportaView::colQuantitat)) {
            auto *l = e->findChild<QLineEdit *>();
            l->setText(QStringLiteral("1.000,5"));
            // setText does not emit textEdited, which Qt keeps for typing by the user, so the
            // signal is sent by hand.
            Q_EMIT l->textEdited(l->text());
        }
        espera(200);
        // Saved first without the menu; the same pixmap is painted over later for the second
        // picture.
        QPixmap full = v.grab();
        full.save(QStringLiteral("%1/revisio-%2.png").arg(carpeta, sufix(fosc)));
        // The replace menu of the row to check, drawn where it opens.
        if (auto *e = v.taula()->editorA(0, ImportaView::colTicker)) {
            auto *b = e->findChild<QToolButton *>();
            QMenu *m = b ? b->menu() : nullptr;
            if (m) {
                // popup returns at once, whereas exec would hold the program here until the menu
                // closed.
                m->popup(b->mapToGlobal(QPoint(0, b->height())));
                espera(200);
                const QPixmap pm = m->grab();
                QPainter p(&full);
                // An open menu is a window of its own and is missing from v.grab(), so its picture
                // is painted below the button, now in the coordinates of v instead of the
                // screen's.
                p.drawPixmap(b->mapTo(&v, QPoint(0, b->height())), pm);
                p.end();
                m->hide();
                full.save(QStringLiteral("%1/revisio-menu-%2.png").arg(carpeta, sufix(fosc)));
            }
        }
        v.close();

        for (const auto &[id, nom] : {std::pair{*ibe, "moviments"}, std::pair{*vod, "moviments-obre"}}) {
            MovimentsView m(api, id, nav, &entorn);
            m.resize(1200, 860);
            m.show();
            // Having data is not enough: the refresh must be over as well, or the picture could
            // show rows about to change. Running out of time gives exit code 5.
            if (!fins([&] { return m.carregador()->estat().esDades() && !m.carregador()->refrescant(); },
                    15000))
                return 5;
            espera(400);
            m.grab().save(QStringLiteral("%1/%2-%3.png").arg(carpeta, QString::fromLatin1(nom), sufix(fosc)));
        }
    }
    return 0;
}
