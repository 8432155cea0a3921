/*
 * Draws one sample figure on a real chart canvas, opens its editor on a chosen tab and saves the
 * canvas with the open panel as a PNG. Each row names a figure, a tab, a theme and a file name.
 * The figure lives in a store, an adapter shows that store to the canvas, and a callback builds
 * the editor when an index is set for editing. The order matters: the canvas must be exposed
 * before its transform is read, because the figure is placed from that transform, and the store
 * must hold the figure before the editor opens.
 */
#include "Comu/IdiomaProva.h"
#include "Figures/EditorFiguraView.h"
#include "Figures/FigureStore.h"
#include "Figures/MostresFigures.h"
#include "Figures/PanellEditor.h"
#include "Grafic/DrawingCanvasView.h"
#include "Grafic/TemaLlenc.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

// The drawing editor over a chart, as the documentation shows it: a trend
// line's style tab, a retracement's levels and a long position's trade
// planner, in the light and the dark theme. Grabbed to PNG files when
// QUORVEL_CAPTURES names a folder.
namespace {

class FiguresDeStore final : public FiguresLlenc {
public:
    explicit FiguresDeStore(FigureStore *s)
        : m_store(s)
    {
        // The version goes up before the callback runs, so a listener that asks for versio() while
        // handling the change already sees the new number. The callback may still be unset, hence
        // the test.
        QObject::connect(s, &FigureStore::figuresChanged, &m_context, [this] {
            ++m_versio;
            if (m_enCanviar)
                m_enCanviar();
        });
    }
    const QList<Figure> &figures() const override { return m_store->figures(); }
    qsizetype count() const override { return m_store->figures().size(); }
    std::optional<int> seleccionada() const override { return m_store->selected(); }
    void setSeleccionada(std::optional<int> i) override { m_store->setSelected(i); }
    quint64 versio() const override { return m_versio; }
    void enCanviar(std::function<void()> f) override { m_enCanviar = std::move(f); }

private:
    FigureStore *m_store;
    quint64 m_versio = 0;
    std::function<void()> m_enCanviar;
    // Context object of the connection made in the constructor. Declared last, it is destroyed
    // first, which cuts the connection before the callback it would run is gone.
    QObject m_context;
};

QPalette paletaFosca()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x1b, 0x1e, 0x24));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe8, 0xec));
    p.setColor(QPalette::Base, QColor(0x24, 0x28, 0x30));
    p.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2e, 0x36));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe8, 0xec));
    p.setColor(QPalette::Button, QColor(0x2c, 0x31, 0x3a));
    p.setColor(QPalette::ButtonText, QColor(0xe6, 0xe8, 0xec));
    p.setColor(QPalette::Highlight, QColor(0x4c, 0x8d, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x90, 0x9c));
    // setColor without a group writes the active, inactive and disabled colours together, so these
    // two disabled overrides have to come after the general WindowText and Text lines or they
    // would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x90, 0x9c));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x90, 0x9c));
    return p;
}

} // namespace

class TestCapturaEditor : public QObject {
    Q_OBJECT
    IdiomaDeProva m_idioma;
private Q_SLOTS:
    void captura_data()
    {
        QTest::addColumn<QString>("mena");
        QTest::addColumn<int>("pestanya");
        QTest::addColumn<bool>("fosc");
        QTest::addColumn<QString>("fitxer");
        for (const bool fosc : {false, true}) {
            const QString tema = fosc ? QStringLiteral("fosc") : QStringLiteral("clar");
            QTest::addRow("tendencia %s", qPrintable(tema))
                << "tendencia" << int(EditorFigura::Pestanya::estil) << fosc << "editor-tendencia-" + tema;
            QTest::addRow("fib %s", qPrintable(tema))
                << "fib" << int(EditorFigura::Pestanya::estil) << fosc << "editor-fib-" + tema;
            QTest::addRow("llarg %s", qPrintable(tema))
                << "llarg" << int(EditorFigura::Pestanya::coordenades) << fosc << "editor-llarg-" + tema;
        }
    }
    void captura()
    {
        QFETCH(QString, mena);
        QFETCH(int, pestanya);
        QFETCH(bool, fosc);
        QFETCH(QString, fitxer);
        const QString carpeta = qEnvironmentVariable("QUORVEL_CAPTURES");
        if (carpeta.isEmpty())
            QSKIP("QUORVEL_CAPTURES not set");
        m_idioma.posa(QStringLiteral("en"));
        const QPalette original = QApplication::palette();
        if (fosc)
            QApplication::setPalette(paletaFosca());

        FigureStore store;
        FiguresDeStore llenc(&store);
        DrawingCanvasView canvas;
        canvas.resize(1100, 700);
        canvas.setTema(fosc ? TemaLlenc::fosc() : TemaLlenc::clar());
        canvas.setSimbolIMarc(QStringLiteral("BINANCEF:BTCUSDT"), QStringLiteral("1h"));
        canvas.setSerie(espelmesMostra(400, 20261217));
        canvas.setFigures(&llenc);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        const ChartTransform t = canvas.transformActual();
        const QSizeF s = t.size();
        // The rectangle is a share of the plot: on one of 1000 by 600 it starts at (120, 150) and
        // measures 400 by 300.
        Figure f = figuraMostra(
            mena, t, QRectF(s.width() * 0.12, s.height() * 0.25, s.width() * 0.4, s.height() * 0.5));
        // The list is made present but empty before a partial target is asked for. If it comes
        // back still empty it is reset, so the figure has no list at all instead of an empty one.
        if (mena == QLatin1String("llarg")) {
            f.compte = 10000;
            f.tps = QList<TPParcial>{};
            f = EditorFigura::ambParcialNou(f);
            if (f.tps && f.tps->isEmpty())
                f.tps.reset();
        }
        store.carrega({f});
        store.setSelected(0);
        // The lambda refers to this function's locals, so they must live for as long as the canvas
        // can open an editor. It hands the editor the figure's id, looked up from the index at
        // that moment.
        canvas.setConstructorEditor([&](int i, std::function<void()> tanca) -> QWidget * {
            EntradesEditor e;
            e.store = &store;
            e.id = store.figures().at(i).id;
            e.fonsClar = !fosc;
            e.onTanca = std::move(tanca);
            e.simbol = QStringLiteral("BINANCEF:BTCUSDT");
            auto *ed = new EditorFiguraView(std::move(e));
            ed->setPestanya(EditorFigura::Pestanya(pestanya));
            return ed;
        });
        canvas.setEditingIndex(0);
        // Checked without waiting: the panel has to be open as soon as setEditingIndex returns.
        QVERIFY(canvas.panellEditor() && canvas.panellEditor()->obert());
        QTest::qWait(200);
        QVERIFY(canvas.grab().save(carpeta + QLatin1Char('/') + fitxer + QStringLiteral(".png")));
        canvas.setEditingIndex(std::nullopt);
        QApplication::setPalette(original);
    }
};

QTEST_MAIN(TestCapturaEditor)
#include "tst_capturaeditor.moc"
