/*
 * Shows release notes in a dialog with three stacked layers: a busy bar, a failure text with a
 * retry button, and the list of versions. The first show starts carrega, which hands each state to
 * posa. posa stores that state and is the one place that switches layers or builds rows. Given a
 * single version, carrega shows it without asking the backend. setTema recolours the open dialog
 * and passes the stored data through posa again, since the rows keep the colours they were built
 * with.
 */
#include "Closca/NovetatsView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// `clar` tells whether the background is light, so true gives the dark ink. apagat, for secondary
// text, follows the same sense.
QColor tinta(bool clar)
{
    return *colorHex(clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2"));
}
QColor apagat(bool clar)
{
    return *colorHex(clar ? QStringLiteral("#6b7280") : QStringLiteral("#7b8494"));
}

// The colour goes into the label's own palette, where it wins over the dialog's. A later change of
// the dialog's palette therefore does not reach it, which is why setTema treats each label itself.
QLabel *text(const QString &t, const QFont &f, const QColor &c, QWidget *pare)
{
    auto *l = new QLabel(t, pare);
    l->setTextFormat(Qt::PlainText); // backend text
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

// The 5-point bullet of a point.
class Punt : public QWidget {
public:
    Punt(QColor c, int baixa, QWidget *pare)
        : QWidget(pare)
        , m_c(std::move(c))
    {
        setFixedSize(5, baixa);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_c);
        // Drawn at the foot of the widget, which is as tall as `baixa`. With a height of 13 the
        // dot covers 8 to 13, level with the first line of text beside it.
        p.drawEllipse(QRectF(0, height() - 5, 5, 5));
    }

private:
    QColor m_c;
};

} // namespace

NovetatsView::NovetatsView(QuorvelAPI &api, const TemaAplicada &tema, FullNovetats full, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_tema(tema)
    , m_full(std::move(full))
{
    setObjectName(QStringLiteral("novetats"));
    // titol() reads m_full, which the initialiser list has already filled.
    setWindowTitle(titol());
    setFixedSize(560, 560);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, tema.fons);
    p.setColor(QPalette::WindowText, tinta(tema.fonsClar));
    setPalette(p);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto *cap = new QHBoxLayout;
    cap->setContentsMargins(24, 20, 24, 12);
    m_titol = text(titol(), lletra(20, QFont::DemiBold), tinta(tema.fonsClar), this);
    m_titol->setAccessibleDescription(QStringLiteral("heading"));
    cap->addWidget(m_titol);
    cap->addStretch(1);
    m_tanca = new QPushButton(::tr("Tanca"), this);
    m_tanca->setAutoDefault(false);
    connect(m_tanca, &QPushButton::clicked, this, &QDialog::reject);
    cap->addWidget(m_tanca);
    columna->addLayout(cap);

    auto *capes = new QWidget(this);
    m_capes = new QStackedLayout(capes);
    columna->addWidget(capes, 1);

    auto *carregant = new QWidget(capes);
    auto *c = new QVBoxLayout(carregant);
    m_roda = new QProgressBar(carregant);
    // An empty range makes the bar a busy indicator with no percentage.
    m_roda->setRange(0, 0);
    m_roda->setTextVisible(false);
    m_roda->setFixedWidth(120);
    c->addStretch(1);
    c->addWidget(m_roda, 0, Qt::AlignCenter);
    c->addStretch(1);
    // posa picks layers by number, so the order of these additions matters: 0 is loading, 1
    // failure, 2 the list. The first one added is also the one shown at the start, which matches
    // the initial state of m_estat.
    m_capes->addWidget(carregant);

    auto *fallada = new QWidget(capes);
    auto *f = new QVBoxLayout(fallada);
    f->setContentsMargins(24, 24, 24, 24);
    f->setSpacing(10);
    f->addStretch(1);
    m_error = text(QString(), lletra(13), apagat(tema.fonsClar), fallada);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    f->addWidget(m_error);
    m_torna = new QPushButton(::tr("Torna-ho a provar"), fallada);
    m_torna->setAutoDefault(false);
    // The retry goes through the same carrega. Its loading state hides this layer at once, so the
    // button cannot be pressed again during the fetch.
    connect(m_torna, &QPushButton::clicked, this, [this] { carrega(); });
    f->addWidget(m_torna, 0, Qt::AlignCenter);
    f->addStretch(1);
    m_capes->addWidget(fallada);

    auto *scroll = new QScrollArea(capes);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_llista = new QWidget;
    m_llista->setObjectName(QStringLiteral("versions"));
    m_llista->setMaximumWidth(620);
    // The layout is installed empty because posa takes it from the widget, casts it to this type
    // and fills it.
    new QVBoxLayout(m_llista);
    scroll->setWidget(m_llista);
    m_capes->addWidget(scroll);
}

void NovetatsView::setTema(const TemaAplicada &tema)
{
    // The sheet follows the applied theme while it is open: its background
    // and both inks, on what it shows now and on what it builds later.
    m_tema = tema;
    QPalette p = palette();
    p.setColor(QPalette::Window, tema.fons);
    p.setColor(QPalette::WindowText, tinta(tema.fonsClar));
    setPalette(p);
    // These two labels live as long as the dialog, so they are recoloured in place, and the
    // failure text is ready even while its layer is hidden.
    for (auto [l, c] :
        {std::pair{m_titol, tinta(tema.fonsClar)}, std::pair{m_error, apagat(tema.fonsClar)}}) {
        QPalette pl = l->palette();
        pl.setColor(QPalette::WindowText, c);
        l->setPalette(pl);
    }
    // Only loaded data has rows to rebuild. posa takes its argument by value, so passing m_estat
    // hands it a copy and the assignment inside is harmless.
    if (m_estat.valor())
        posa(m_estat);
    update();
}

QString NovetatsView::titol() const
{
    return m_full.nomes ? ::tr("Novetats de la %@", m_full.nomes->versio) : ::tr("Novetats");
}

void NovetatsView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_carregat) {
        // Hiding and showing the same dialog again does not fetch a second time.
        m_carregat = true;
        carrega();
    }
}

QCoro::Task<void> NovetatsView::carrega()
{
    if (m_full.nomes) {
        // A single version goes straight to the list, with no loading layer and no wait.
        posa(Carrega<QList<VersioNovetats>>::dades({*m_full.nomes}));
        co_return;
    }
    posa(Carrega<QList<VersioNovetats>>::carregant());
    QPointer<NovetatsView> viu(this);
    // Left without a value when the fetch fails, so an empty list from the backend still counts as
    // success.
    std::optional<QList<VersioNovetats>> r;
    bool caducada = false;
    try {
        r = co_await m_api.novetats();
    } catch (...) {
        // Any failure leads to the same message, and only an expired session is remembered for the
        // handler at the end.
        caducada = esSessioCaducada(std::current_exception());
    }
    // The dialog can be closed and destroyed during the fetch, and from here on its members are
    // used.
    if (!viu)
        co_return;
    if (r)
        posa(Carrega<QList<VersioNovetats>>::dades(std::move(*r)));
    else
        posa(Carrega<QList<VersioNovetats>>::error(::tr("No s'han pogut carregar les novetats.")));
    // The handler may close the window this sheet belongs to: last.
    if (caducada && m_onSessioCaducada)
        m_onSessioCaducada();
}

void NovetatsView::posa(Carrega<QList<VersioNovetats>> estat)
{
    m_estat = std::move(estat);
    if (m_estat.esCarregant()) {
        m_capes->setCurrentIndex(0);
        return;
    }
    if (const QString *t = m_estat.textError()) {
        m_error->setText(*t);
        m_capes->setCurrentIndex(1);
        return;
    }
    auto *columna = static_cast<QVBoxLayout *>(m_llista->layout());
    // Each call removes the first item until none is left. Deleting a version's widget takes its
    // labels and inner layouts with it. The final stretch has no widget, and deleting a null
    // pointer does nothing.
    while (QLayoutItem *item = columna->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    columna->setContentsMargins(24, 4, 24, 24);
    columna->setSpacing(26);
    const bool clar = m_tema.fonsClar;
    // Loading and failure have returned above, so the value is read here without a test. An empty
    // list gives an empty page.
    for (const auto &v : *m_estat.valor()) {
        auto *versio = new QWidget(m_llista);
        versio->setObjectName(QStringLiteral("versio:") + v.versio);
        auto *files = new QVBoxLayout(versio);
        files->setContentsMargins(0, 0, 0, 0);
        files->setSpacing(10);
        auto *cap = new QHBoxLayout;
        cap->setSpacing(10);
        auto *nom = text(::tr("Versió %@", v.versio), lletra(15, QFont::DemiBold), tinta(clar), versio);
        auto *data = text(v.dataText, lletra(12), apagat(clar), versio);
        // Aligned on the baseline because the two texts differ in size, 15 and 12 points.
        cap->addWidget(nom, 0, Qt::AlignBaseline);
        cap->addWidget(data, 0, Qt::AlignBaseline);
        cap->addStretch(1);
        // Name and date are joined so that a screen reader can announce the version as one item.
        versio->setAccessibleName(nom->text() + QLatin1Char(' ') + v.dataText);
        files->addLayout(cap);
        for (const auto &punt : v.punts) {
            auto *fila = new QHBoxLayout;
            fila->setSpacing(10);
            auto *t = text(punt, lletra(13), tinta(clar), versio);
            t->setWordWrap(true);
            t->setObjectName(QStringLiteral("punt"));
            // One more than the ascent puts the foot of the dot just under the first baseline. An
            // ascent of 12 gives 13. Top alignment keeps it on the first line when the text wraps.
            const int baixa = QFontMetrics(t->font()).ascent() + 1;
            fila->addWidget(new Punt(apagat(clar), baixa, versio), 0, Qt::AlignTop);
            fila->addWidget(t, 1);
            files->addLayout(fila);
        }
        columna->addWidget(versio);
    }
    // Takes up the spare height, so a short list stays at the top.
    columna->addStretch(1);
    m_capes->setCurrentIndex(2);
}

#include "moc_NovetatsView.cpp"
