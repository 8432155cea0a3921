/*
 * Builds a modal sheet that asks for a connector's keys and sends them to the backend, and a small
 * painted pill that shows the state of a connection test. The sheet has one masked field for each
 * field the connector declares; every edit goes through actualitzaBotons, which enables Save when
 * valors has something to send and no request is running. desa sends the values in a coroutine
 * that may outlive the sheet, then closes it or shows the error. The fields are emptied on closing
 * and on destruction.
 */
#include "Pantalles/Configuracio/ClausConnectorView.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Configuracio/ReglesConfiguracio.h"
#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/Xips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Plain text is forced because a QLabel otherwise guesses the format and would render a
// connector's text that looks like HTML as markup. `pare` may be null when a Caixa adopts the
// label afterwards.
QLabel *etiqueta(const Entorn *entorn, const QString &text, double punts, QFont::Weight pes, QWidget *pare)
{
    auto *l = new QLabel(text, pare);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(EstilKit::lletra(entorn, punts, pes));
    return l;
}

// A QLabel paints its text with the WindowText role, so giving that role the placeholder colour is
// enough to dim it.
void secundari(QLabel *l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
    l->setPalette(p);
}

void color(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// A titled box on a faint tint.
class Caixa : public WidgetKit {
public:
    Caixa(const Entorn *entorn, const QString &titol, QWidget *contingut, QWidget *pare)
        : WidgetKit(entorn, pare)
    {
        auto *c = new QVBoxLayout(this);
        c->setContentsMargins(10, 10, 10, 10);
        c->setSpacing(4);
        c->addWidget(etiqueta(entorn, titol, 13, QFont::DemiBold, this));
        // The box becomes the owner of the content, which callers create without a parent.
        contingut->setParent(this);
        c->addWidget(contingut);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The palette is read on each paint, so the tint follows a change of colours without being
        // stored.
        p.setBrush(EstilKit::ambOpacitat(paleta().tenue, 0.1));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

PastillaEstat::PastillaEstat(const Entorn *entorn, Connector::EstatProva prova, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_prova(prova)
{
    // The text is painted by hand, not held by a label, so this name is what a screen reader gets.
    setAccessibleName(text(prova));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The leading :: is needed for the application's own translation function: inside a QObject class
// a plain tr would find QObject::tr.
QString PastillaEstat::text(Connector::EstatProva prova)
{
    switch (prova) {
    case Connector::EstatProva::be:
        return ::tr("Connectat");
    case Connector::EstatProva::error:
        return ::tr("Error");
    case Connector::EstatProva::cap:
        break;
    }
    return ::tr("Sense provar");
}

QColor PastillaEstat::color() const
{
    switch (m_prova) {
    case Connector::EstatProva::be:
        return Color::puja();
    case Connector::EstatProva::error:
        return Color::baixa();
    case Connector::EstatProva::cap:
        break;
    }
    return paleta().tenue;
}

QSize PastillaEstat::sizeHint() const
{
    const QFontMetrics m(lletra(13, QFont::DemiBold));
    // Left margin 10, dot 7, gap 6, the text, right margin 10: a text 60 wide gives 93. paintEvent
    // uses the same numbers and font, so change both together or the text will be cut.
    return QSize(10 + 7 + 6 + m.horizontalAdvance(text(m_prova)) + 10, m.height() + 4);
}

void PastillaEstat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(EstilKit::ambOpacitat(c, 0.14));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setBrush(c);
    // The dot is 7 across, so it starts 3.5 above the middle: in a pill 20 high, from 6.5 to 13.5.
    p.drawEllipse(QRectF(10, r.center().y() - 3.5, 7, 7));
    p.setPen(c);
    p.setFont(lletra(13, QFont::DemiBold));
    // 23 is the 10 + 7 + 6 that sizeHint reserves before the text.
    p.drawText(r.adjusted(23, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text(m_prova));
}

// Of the wallet only the id is kept, and without one the save is sent with none. `desat` runs
// after a save that succeeds and may be empty.
ClausConnectorView::ClausConnectorView(QuorvelAPI &api, const Connector &connector,
    std::optional<CarteraBreu> cartera, std::optional<QString> ip, std::function<void()> desat,
    const Entorn *entorn, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_ident(connector.id)
    , m_cartera(cartera ? std::optional<qint64>(cartera->id) : std::nullopt)
    , m_desat(std::move(desat))
{
    // The sheet deletes itself once closed, so it must be created with new, and a pointer kept
    // elsewhere should be a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(::tr("Claus de %@", connector.nom));
    setMinimumSize(480, 360);
    resize(480, 520);
    segueixPaleta(this, entorn);

    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto *desplaca = new QScrollArea(this);
    desplaca->setWidgetResizable(true);
    desplaca->setFrameShape(QFrame::NoFrame);
    exterior->addWidget(desplaca);
    auto *cos = new QWidget(desplaca);
    desplaca->setWidget(cos);
    auto *col = new QVBoxLayout(cos);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(new Logo(entorn, connector.logo.value_or(QString()), connector.nom.left(1), 28, cos));
    cap->addWidget(etiqueta(entorn, ::tr("Claus de %@", connector.nom), 18, QFont::DemiBold, cos), 1);
    col->addLayout(cap);

    if (cartera) {
        auto *l = etiqueta(entorn, ::tr("Per a la cartera «%@»: només aquesta les farà servir.", cartera->nom), 14,
            QFont::Normal, cos);
        secundari(l);
        col->addWidget(l);
    }
    if (connector.ajuda && !connector.ajuda->isEmpty()) {
        // No parent yet: the Caixa below takes the label over.
        auto *ajuda = etiqueta(entorn, ::tr(*connector.ajuda), 14, QFont::Normal, nullptr);
        ajuda->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Only an explicit false puts the help in the colour used for errors.
        if (connector.oficial == false)
            color(ajuda, Color::baixa());
        col->addWidget(new Caixa(entorn, ::tr("Com es crea la clau"), ajuda, cos));
    }
    if (ip && !ip->isEmpty()) {
        auto *contingut = new QWidget;
        auto *c = new QVBoxLayout(contingut);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        auto *adreca = etiqueta(entorn, *ip, 16, QFont::DemiBold, contingut);
        // Replaces the font set by etiqueta with a fixed-width one, so the digits of the address
        // line up.
        adreca->setFont(EstilKit::lletra(entorn, 16, QFont::DemiBold, DissenyLletra::monospai));
        adreca->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        adreca->setObjectName(QStringLiteral("ip"));
        c->addWidget(adreca);
        auto *nota = etiqueta(entorn,
            ::tr("Si no hi és, la clau es rebutja amb un «la teva IP no hi és» que sembla que la clau estigui malament."),
            13, QFont::Normal, contingut);
        secundari(nota);
        c->addWidget(nota);
        col->addWidget(new Caixa(entorn, ::tr("IP per a la llista blanca"), contingut, cos));
    }

    auto *camps = new QVBoxLayout;
    camps->setSpacing(10);
    for (const auto &camp : connector.camps) {
        auto *l = etiqueta(entorn, camp.etiqueta, 13, QFont::Normal, cos);
        auto *e = new QLineEdit(cos);
        // Masked: Qt then offers no copy, no drag and no selection to other
        // programs.
        e->setEchoMode(QLineEdit::Password);
        e->setPlaceholderText(camp.etiqueta);
        e->setAccessibleName(camp.etiqueta);
        e->setProperty("camp", camp.camp);
        l->setBuddy(e);
        camps->addWidget(l);
        camps->addWidget(e);
        // m_camps and m_claus grow together: the field at index i holds the value for the key at
        // index i, which valors relies on.
        m_camps.append(e);
        m_claus.append(camp.camp);
        connect(e, &QLineEdit::textChanged, this, [this] { actualitzaBotons(); });
    }
    col->addLayout(camps);

    if (connector.configurat) {
        auto *l = etiqueta(entorn, ::tr("Ja hi ha claus desades: deixa en blanc el que no vulguis canviar."), 13,
            QFont::Normal, cos);
        secundari(l);
        col->addWidget(l);
    }
    m_error = etiqueta(entorn, QString(), 13, QFont::Normal, cos);
    color(m_error, Color::baixa());
    m_error->hide();
    col->addWidget(m_error);

    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"), cos);
    // Push buttons in a QDialog are auto-default, so Enter could press Cancel when it has the
    // focus. Turning that off leaves Enter to Save.
    m_cancella->setAutoDefault(false);
    m_desa = new QPushButton(::tr("Desa"), cos);
    m_desa->setDefault(true);
    botons->addWidget(m_cancella);
    botons->addWidget(m_desa);
    col->addLayout(botons);
    col->addStretch(1);

    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_desa, &QPushButton::clicked, this, &ClausConnectorView::desa);
    // The fields start empty, so Save starts disabled.
    actualitzaBotons();
}

ClausConnectorView::~ClausConnectorView()
{
    // The child widgets are still alive here, as ~QWidget deletes them later. That matters because
    // emptying a field emits textChanged, which reaches actualitzaBotons and the Save button.
    buida();
}

QString ClausConnectorView::error() const
{
    // isVisible is false for a label whose window is not on screen, so the text is checked as
    // well.
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

QMap<QString, QString> ClausConnectorView::valors() const
{
    QMap<QString, QString> v;
    for (qsizetype i = 0; i < m_camps.size(); ++i)
        v.insert(m_claus.at(i), m_camps.at(i)->text());
    return ReglesConfiguracio::plens(v);
}

void ClausConnectorView::actualitzaBotons()
{
    // Same test as in desa, so the button is enabled just when pressing it would send something.
    // Disabling a focused widget directly would make Qt move the focus elsewhere.
    habilitaSenseSaltFocus(m_desa, !m_ocupat && !valors().isEmpty());
}

void ClausConnectorView::buida()
{
    // setText also clears the field's undo history, so undo does not bring the key back.
    for (auto *e : std::as_const(m_camps))
        e->setText({});
}

// accept() and reject() both end here, and QDialog turns Escape and the window's close button into
// reject().
void ClausConnectorView::done(int r)
{
    // Whatever closes the sheet, no key stays in a field that lingers.
    buida();
    QDialog::done(r);
}

void ClausConnectorView::desa()
{
    // Keeps a second save from starting while the first one waits for its answer.
    if (m_ocupat)
        return;
    // Taken once, before the request: what is typed while it runs is not part of it.
    const QMap<QString, QString> camps = valors();
    if (camps.isEmpty())
        return;
    m_ocupat = true;
    actualitzaBotons();
    // The request runs on its own: closing the sheet does not stop it, and a
    // success still reloads the screen.
    [](QPointer<ClausConnectorView> viu, QuorvelAPI *api, QString ident, QMap<QString, QString> camps,
        std::optional<qint64> cartera, std::function<void()> desat) -> QCoro::Task<void> {
        QString error;
        try {
            co_await api->desaClausConnector(ident, std::move(camps), cartera);
        } catch (const std::exception &e) {
            error = textAmable(e);
        } catch (...) {
            // An empty `error` means success from here on, so each handler has to leave a text in
            // it.
            error = ::tr("Resposta inesperada del servidor");
        }
        // Runs before the sheet is looked at, from a copy of the callback, so the caller hears of
        // the save even when the sheet has gone.
        if (error.isEmpty() && desat)
            desat();
        // Checked after both the wait and the callback, since either may see the sheet deleted.
        // Nothing above this line touches it; the lambda captures nothing and gets its data as
        // parameters, which live in the coroutine's frame.
        if (!viu)
            co_return;
        viu->m_ocupat = false;
        if (error.isEmpty()) {
            viu->buida();
            viu->accept();
            co_return;
        }
        // On failure the typed values stay in the fields, so the user can correct one and press
        // Save again.
        viu->m_error->setText(error);
        viu->m_error->show();
        viu->actualitzaBotons();
    }(this, &m_api, m_ident, camps, m_cartera, m_desat);
}

#include "moc_ClausConnectorView.cpp"
