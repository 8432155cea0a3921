#include "Pantalles/Configuracio/ContingutConfiguracio.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Closca/RegistrePantalles.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"
#include "Kit/IconesSimbol.h"
#include "Kit/Xips.h"
#include "Pantalles/Configuracio/ClausConnectorView.h"
#include "Pantalles/Configuracio/ConfiguracioView.h"
#include "Pantalles/Configuracio/SeccioBetaIOS.h"
#include "Pantalles/Configuracio/SeccioCompte.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ReglesConfiguracio;

namespace {

// An action whose reply is not read: the reload brings what it changed.
template <typename T> QCoro::Task<void> sensResposta(QCoro::Task<T> t)
{
    co_await std::move(t);
}

QLabel *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal,
    bool secundari = false, QWidget *pare = nullptr)
{
    auto *l = new QLabel(t, pare);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(EstilKit::lletra(e, punts, pes));
    if (secundari) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Entorn::paletaDe(e).tenue);
        l->setPalette(p);
    }
    return l;
}

// A settings row: its title over a line of explanation on the left, taking
// the width; the row's controls go after them.
QHBoxLayout *filaTitulada(const Entorn *e, const QString &titol, const QString &descripcio, QWidget *pare)
{
    auto *f = new QHBoxLayout;
    f->setSpacing(24);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    textos->addWidget(text(e, titol, 16, QFont::DemiBold, false, pare));
    textos->addWidget(text(e, descripcio, 14, QFont::Normal, true, pare));
    f->addLayout(textos, 1);
    return f;
}

void pinta(QWidget *w, const QColor &c, QPalette::ColorRole rol = QPalette::WindowText)
{
    QPalette p = w->palette();
    p.setColor(rol, c);
    w->setPalette(p);
}

// A plain text as a tooltip: escaped, so that a tag in it stays text.
QString ajuda(const QString &t)
{
    return Qt::convertFromPlainText(t, Qt::WhiteSpaceNormal);
}

void buidaLayout(QLayout *l)
{
    while (QLayoutItem *i = l->takeAt(0)) {
        if (QWidget *w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
}

// A card: the panel colour, rounded 12, 16 inside.
class Targeta : public WidgetKit {
public:
    Targeta(const Entorn *e, QWidget *pare, double espai = 12)
        : WidgetKit(e, pare)
    {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(16, 16, 16, 16);
        m_col->setSpacing(int(espai));
    }
    QVBoxLayout *col() const { return m_col; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paleta().panell);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }

private:
    QVBoxLayout *m_col;
};

// The box in place of an empty list: a dashed outline.
class CaixaBuida : public WidgetKit {
public:
    CaixaBuida(const Entorn *e, QWidget *pare)
        : WidgetKit(e, pare)
    {
        auto *c = new QVBoxLayout(this);
        c->setContentsMargins(20, 20, 20, 20);
        c->setSpacing(6);
        primera = text(e, {}, 16, QFont::DemiBold, false, this);
        primera->setAlignment(Qt::AlignCenter);
        auto *segona = text(e,
            ::tr("Tria'n un a sota i enganxa-hi una clau de només lectura: Quorvel en llegirà els saldos i te'ls "
                 "proposarà per a la cartera."),
            14, QFont::Normal, true, this);
        segona->setAlignment(Qt::AlignCenter);
        c->addWidget(primera);
        c->addWidget(segona);
    }
    QLabel *primera;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen ploma(EstilKit::ambOpacitat(paleta().tenue, 0.35), 1.5);
        ploma.setDashPattern({6 / 1.5, 4 / 1.5});
        p.setPen(ploma);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }
};

// One item of the section menu: icon, title and, for connections, a count.
class ElementMenu : public QAbstractButton {
public:
    ElementMenu(const Entorn *e, SeccioConfig s, QWidget *pare)
        : QAbstractButton(pare)
        , m_entorn(e)
        , m_seccio(s)
    {
        setCheckable(true);
        setText(::tr(titol(s)));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setInsignia(int n)
    {
        m_insignia = n;
        update();
    }
    int insignia() const { return m_insignia; }
    QSize sizeHint() const override
    {
        const QFontMetrics m(EstilKit::lletra(m_entorn, 16));
        return QSize(220, m.height() + 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = Entorn::paletaDe(m_entorn);
        const bool actual = isChecked();
        const QColor tinta = actual ? QColor(Qt::white) : pal.tinta;
        if (actual) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette().color(QPalette::Highlight));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(pal.tenue, 0.1));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QRect r = rect().adjusted(12, 8, -12, -8);
        iconaSimbol(icona(m_seccio), tinta, 18).paint(&p, QRect(r.left(), r.center().y() - 9, 20, 18));
        QRect t = r.adjusted(30, 0, 0, 0);
        if (m_insignia > 0) {
            const QFont f = EstilKit::lletra(m_entorn, 13, QFont::DemiBold);
            const QString n = QString::number(m_insignia);
            const QFontMetrics m(f);
            const QRectF capsula(r.right() - m.horizontalAdvance(n) - 14, r.center().y() - m.height() / 2.0 - 1,
                m.horizontalAdvance(n) + 14, m.height() + 2);
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(actual ? QColor(Qt::white) : pal.tenue, 0.18));
            p.drawRoundedRect(capsula, capsula.height() / 2, capsula.height() / 2);
            p.setPen(tinta);
            p.setFont(f);
            p.drawText(capsula, Qt::AlignCenter, n);
            t.setRight(int(capsula.left()) - 4);
        }
        p.setPen(tinta);
        const QFont f = EstilKit::lletra(m_entorn, 16, actual ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(text(), Qt::ElideRight, t.width()));
    }
    void enterEvent(QEnterEvent *e) override
    {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent *e) override
    {
        QAbstractButton::leaveEvent(e);
        update();
    }

private:
    const Entorn *m_entorn;
    SeccioConfig m_seccio;
    int m_insignia = 0;
};

// A group that opens and closes with its arrow, with a chip beside its
// title.
class Plegable : public QWidget {
public:
    Plegable(const Entorn *e, const QString &titol, QWidget *contingut, QWidget *pare)
        : QWidget(pare)
        , m_contingut(contingut)
    {
        auto *c = new QVBoxLayout(this);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(8);
        auto *cap = new QHBoxLayout;
        cap->setSpacing(8);
        m_fletxa = new QToolButton(this);
        m_fletxa->setArrowType(Qt::RightArrow);
        m_fletxa->setAutoRaise(true);
        m_fletxa->setCheckable(true);
        m_fletxa->setAccessibleName(titol);
        cap->addWidget(m_fletxa);
        auto *t = text(e, titol, 16, QFont::DemiBold, false, this);
        t->setWordWrap(false);
        cap->addWidget(t);
        m_xip = new QWidget(this);
        m_xipLayout = new QHBoxLayout(m_xip);
        m_xipLayout->setContentsMargins(0, 0, 0, 0);
        cap->addWidget(m_xip);
        cap->addStretch(1);
        c->addLayout(cap);
        contingut->setParent(this);
        c->addWidget(contingut);
        contingut->hide();
        QObject::connect(m_fletxa, &QToolButton::toggled, this, [this](bool obert) {
            m_fletxa->setArrowType(obert ? Qt::DownArrow : Qt::RightArrow);
            m_contingut->setVisible(obert);
        });
    }
    void setXip(QWidget *xip)
    {
        buidaLayout(m_xipLayout);
        if (xip)
            m_xipLayout->addWidget(xip);
    }
    QToolButton *fletxa() const { return m_fletxa; }

private:
    QWidget *m_contingut;
    QToolButton *m_fletxa;
    QWidget *m_xip;
    QHBoxLayout *m_xipLayout;
};

QString etiquetaMoneda(const QString &codi)
{
    if (codi == QLatin1String("EUR"))
        return ::tr("Euro (€)");
    if (codi == QLatin1String("USD"))
        return ::tr("Dòlar ($)");
    return ::tr(codi);
}

QStringList rutesRegistre()
{
    QStringList r;
    for (const auto &g : grupsPantalles())
        for (const auto &p : g.pantalles)
            r.append(p.ruta);
    return r;
}

void triaDada(QComboBox *c, const QVariant &v)
{
    const QSignalBlocker b(c);
    c->setCurrentIndex(c->findData(v));
}

} // namespace

ContingutConfiguracio::ContingutConfiguracio(ConfiguracioView &vista, const PantallaConfiguracio &d)
    : QWidget(nullptr)
    , m_vista(vista)
    , m_d(d)
{
    const Entorn *e = vista.entorn();
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(28);
    auto *menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("menuSeccions"));
    menu->setFixedWidth(220);
    auto *cm = new QVBoxLayout(menu);
    cm->setContentsMargins(0, 0, 0, 0);
    cm->setSpacing(2);
    for (SeccioConfig s : visibles(ConfiguracioView::sensOperar())) {
        auto *b = new ElementMenu(e, s, menu);
        b->setObjectName(QStringLiteral("menu-") + valorCru(s));
        cm->addWidget(b);
        m_menu.insert(s, b);
        connect(b, &QAbstractButton::clicked, this, [this, s] { m_vista.triaSeccio(s); });
    }
    cm->addStretch(1);
    fila->addWidget(menu, 0, Qt::AlignTop);

    auto *cos = new QWidget(this);
    cos->setObjectName(QStringLiteral("cosSeccio"));
    cos->setMaximumWidth(1000);
    // Up to 1000 wide and at the leading edge: on a wider window the room
    // left over goes after the body, never between the menu and it.
    cos->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *cc = new QVBoxLayout(cos);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(16);
    auto *cap = new QWidget(cos);
    auto *capc = new QVBoxLayout(cap);
    capc->setContentsMargins(0, 0, 0, 0);
    capc->setSpacing(4);
    m_titol = text(e, {}, 22, QFont::DemiBold, false, cap);
    m_descripcio = text(e, {}, 14, QFont::Normal, true, cap);
    capc->addWidget(m_titol);
    capc->addWidget(m_descripcio);
    cc->addWidget(cap);
    m_pila = new QStackedWidget(cos);
    cc->addWidget(m_pila);
    cc->addStretch(1);
    // No alignment on the body: an aligned item is held to its size hint,
    // which depends on the texts of the interface language. The stretch
    // after it takes only what the body cannot.
    fila->addWidget(cos, 1);
    fila->addStretch(0);

    const auto afegeix = [this](SeccioConfig s, QWidget *w) {
        w->setObjectName(QStringLiteral("seccio-") + valorCru(s));
        // Each section at its own height, at the top.
        auto *pagina = new QWidget(m_pila);
        auto *c = new QVBoxLayout(pagina);
        c->setContentsMargins(0, 0, 0, 0);
        w->setParent(pagina);
        c->addWidget(w);
        c->addStretch(1);
        m_pila->addWidget(pagina);
        m_pagines.insert(s, pagina);
    };
    afegeix(SeccioConfig::aparenca, aparenca());
    afegeix(SeccioConfig::connexions, connexions());
    afegeix(SeccioConfig::automatismes, automatismes());
    if (!ConfiguracioView::sensOperar())
        afegeix(SeccioConfig::operar, operar());
    auto *iphone = new Targeta(e, m_pila);
    afegeix(SeccioConfig::iphone, iphone);
    afegeix(SeccioConfig::compte, compte());

    connect(&m_vista, &ConfiguracioView::seccioCanviada, this, &ContingutConfiguracio::mostraSeccio);
    connect(&m_vista, &ConfiguracioView::errorsCanviats, this, &ContingutConfiguracio::mostraErrors);
    connect(&m_vista, &ConfiguracioView::ocupatCanviat, this,
        [this](bool si) { habilitaSenseSaltFocus(this, !si); });
    habilitaSenseSaltFocus(this, !m_vista.ocupat());
    refresca();
    mostraSeccio();
}

bool ContingutConfiguracio::actualitza(const PantallaConfiguracio &d)
{
    m_d = d;
    refresca();
    return true;
}

QWidget *ContingutConfiguracio::paginaVisible() const
{
    return m_pila->currentWidget();
}

void ContingutConfiguracio::refresca()
{
    for (const auto &f : std::as_const(m_refrescos))
        f();
    int configurats = 0;
    for (const auto &c : m_d.connectors())
        configurats += c.configurat ? 1 : 0;
    if (auto *b = static_cast<ElementMenu *>(m_menu.value(SeccioConfig::connexions)))
        b->setInsignia(configurats);
    mostraErrors();
}

void ContingutConfiguracio::mostraSeccio()
{
    const SeccioConfig s = m_vista.seccio();
    for (auto it = m_menu.begin(); it != m_menu.end(); ++it)
        it.value()->setChecked(it.key() == s);
    m_titol->setText(::tr(titol(s)));
    m_descripcio->setText(::tr(descripcio(s)));
    m_titol->parentWidget()->setVisible(s != SeccioConfig::compte);
    if (s == SeccioConfig::iphone) {
        // Shown anew: the beta's state is asked for again.
        auto *t = static_cast<Targeta *>(m_pagines.value(SeccioConfig::iphone)->findChild<QWidget *>(
            QStringLiteral("seccio-iphone"), Qt::FindDirectChildrenOnly));
        if (m_beta)
            delete m_beta;
        m_beta = new SeccioBetaIOS(m_vista.api(), m_vista.entorn(), t);
        t->col()->addWidget(m_beta);
    }
    // Only the section shown asks for room: a long one does not leave a
    // short one with empty space to scroll.
    for (auto it = m_pagines.begin(); it != m_pagines.end(); ++it)
        it.value()->setSizePolicy(QSizePolicy::Preferred, it.key() == s ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_pila->setCurrentWidget(m_pagines.value(s));
    m_pila->updateGeometry();
}

QLabel *ContingutConfiguracio::liniaError(const QString &clau, QWidget *pare)
{
    auto *l = text(m_vista.entorn(), {}, 13, QFont::Normal, false, pare);
    pinta(l, Color::baixa());
    l->setObjectName(QStringLiteral("error-") + clau);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->hide();
    m_liniesError.append({clau, l});
    const QString t = m_vista.error(clau);
    l->setText(t);
    l->setVisible(!t.isEmpty());
    return l;
}

void ContingutConfiguracio::mostraErrors()
{
    m_liniesError.removeIf([](const QPair<QString, QPointer<QLabel>> &x) { return !x.second; });
    for (const auto &[clau, l] : std::as_const(m_liniesError)) {
        const QString t = m_vista.error(clau);
        l->setText(t);
        l->setVisible(!t.isEmpty());
    }
}

QLineEdit *ContingutConfiguracio::campNumero(const QString &nom, const char *titol, QWidget *pare)
{
    auto *e = new QLineEdit(pare);
    e->setObjectName(nom);
    e->setFixedWidth(70);
    e->setAccessibleName(::tr(titol));
    m_camps.insert(nom, Camp{e, false});
    // Only what the user types marks the field as edited; the record's
    // values are written with setText.
    connect(e, &QLineEdit::textEdited, this, [this, nom] { m_camps[nom].tocat = true; });
    return e;
}

QWidget *ContingutConfiguracio::camp(const QString &nom, const char *titol, QWidget *pare)
{
    auto *w = new QWidget(pare);
    auto *f = new QHBoxLayout(w);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(4);
    auto *l = new QLabel(::tr(titol), w);
    l->setTextFormat(Qt::PlainText);
    f->addWidget(l);
    auto *e = campNumero(nom, titol, w);
    l->setBuddy(e);
    f->addWidget(e);
    return w;
}

void ContingutConfiguracio::confirma(const QString &titol, const QString &boto, std::function<void()> accio)
{
    auto *m = new QMessageBox(window());
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->setObjectName(QStringLiteral("confirmacio"));
    m->setWindowModality(Qt::WindowModal);
    m->setTextFormat(Qt::PlainText);
    m->setIcon(QMessageBox::Warning);
    m->setText(titol);
    QPushButton *fes = m->addButton(boto, QMessageBox::DestructiveRole);
    QPushButton *cancella = m->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    m->setDefaultButton(cancella);
    m->setEscapeButton(cancella);
    pinta(fes, Color::baixa(), QPalette::ButtonText);
    connect(fes, &QPushButton::clicked, this, [accio = std::move(accio)] { accio(); });
    m->open();
}

// ---- section menu bodies ----

QWidget *ContingutConfiguracio::aparenca()
{
    const Entorn *e = m_vista.entorn();
    auto *t = new Targeta(e, m_pila);
    const auto fila = [&](const char *titol, const char *detall, QWidget *control) {
        auto *w = new QWidget(t);
        auto *f = new QHBoxLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        f->setSpacing(24);
        auto *col = new QVBoxLayout;
        col->setSpacing(3);
        col->addWidget(text(e, ::tr(titol), 16, QFont::DemiBold, false, w));
        col->addWidget(text(e, ::tr(detall), 14, QFont::Normal, true, w));
        f->addLayout(col, 1);
        control->setParent(w);
        f->addWidget(control, 0, Qt::AlignVCenter);
        t->col()->addWidget(w);
    };
    const auto divisor = [&] {
        auto *d = new QFrame(t);
        d->setFrameShape(QFrame::HLine);
        d->setFrameShadow(QFrame::Plain);
        pinta(d, Entorn::paletaDe(e).vora);
        t->col()->addWidget(d);
    };
    auto *idioma = new QComboBox;
    idioma->setObjectName(QStringLiteral("idioma"));
    idioma->setAccessibleName(::tr("Idioma"));
    idioma->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *moneda = new QComboBox;
    moneda->setObjectName(QStringLiteral("moneda"));
    moneda->setAccessibleName(::tr("Moneda"));
    moneda->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *inici = new QComboBox;
    inici->setObjectName(QStringLiteral("pwaInici"));
    inici->setAccessibleName(::tr("L'app web obre per"));
    inici->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fila(perTraduir("Idioma"),
        perTraduir("Canvia el rètol de tota l'aplicació. Els noms que has escrit tu —les seccions del terminal, les etiquetes "
        "de les posicions— no es toquen: són teus."),
        idioma);
    divisor();
    fila(perTraduir("Com s'ensenyen els imports"),
        perTraduir("Tot es calcula en euros i es passa a la moneda que triïs al canvi d'ara. No canvia cap número desat: el preu "
        "mitjà de cada posició es guarda en la seva moneda i no es toca."),
        moneda);
    divisor();
    fila(perTraduir("L'app web obre per"),
        perTraduir("Quan l'obres des de la icona de la pantalla d'inici del telèfon. Si el que vols és el gràfic, no cal passar "
        "per la portada cada cop. Al navegador no canvia res."),
        inici);
    t->col()->addWidget(liniaError(QStringLiteral("aparenca"), t));

    const auto mostra = [this, idioma, moneda, inici] {
        {
            const QSignalBlocker b(idioma);
            idioma->clear();
            for (const auto &[codi, nom] : ordreIdiomes(m_d.idiomes))
                idioma->addItem(EstilKit::textLiteral(nom), codi);
        }
        // An account that never chose a language runs in the one in use:
        // the picker says which.
        triaDada(idioma, m_d.idioma.isEmpty() ? Idioma::codi() : m_d.idioma);
        {
            const QSignalBlocker b(moneda);
            moneda->clear();
            for (const QString &codi : m_d.monedes)
                moneda->addItem(EstilKit::textLiteral(etiquetaMoneda(codi)), codi);
        }
        triaDada(moneda, m_d.monedaActual.codi);
        {
            const QSignalBlocker b(inici);
            inici->clear();
            inici->addItem(::tr("Avui"), QString());
            for (const QString &ruta : ordreRutes(m_d.pwaRutes.keys(), rutesRegistre()))
                inici->addItem(EstilKit::textLiteral(m_d.pwaRutes.value(ruta)), ruta);
        }
        triaDada(inici, valorInici(m_d.pwaRutes, m_d.pwaInici));
    };
    m_refrescos.append(mostra);

    QuorvelAPI *api = &m_vista.api();
    connect(idioma, &QComboBox::activated, this, [this, idioma, api, mostra](int i) {
        const QString codi = idioma->itemData(i).toString();
        mostra(); // the picker shows the record until the reload
        if (codi == m_d.idioma)
            return;
        QPointer<ConfiguracioView> vista(&m_vista);
        m_vista.executa(QStringLiteral("aparenca"), [api, codi] { return sensResposta(api->desaIdioma(codi)); },
            [vista, codi] {
                // The window is rebuilt in the new language: only once this
                // action has ended.
                if (vista)
                    QMetaObject::invokeMethod(
                        vista, [vista, codi] { Q_EMIT vista->idiomaDemanat(codi); }, Qt::QueuedConnection);
            });
    });
    connect(moneda, &QComboBox::activated, this, [this, moneda, api, mostra](int i) {
        const QString codi = moneda->itemData(i).toString();
        mostra();
        if (codi == m_d.monedaActual.codi)
            return;
        m_vista.executa(QStringLiteral("aparenca"), [api, codi] { return sensResposta(api->desaMoneda(codi)); });
    });
    connect(inici, &QComboBox::activated, this, [this, inici, api, mostra](int i) {
        const QString ruta = inici->itemData(i).toString();
        mostra();
        if (ruta == valorInici(m_d.pwaRutes, m_d.pwaInici))
            return;
        m_vista.executa(QStringLiteral("aparenca"), [api, ruta] { return sensResposta(api->desaPwaInici(ruta)); });
    });
    return t;
}

void ContingutConfiguracio::oblidaEdicionsOperar()
{
    m_tradeActiu.reset();
    m_perExchange.clear();
    m_camps[QStringLiteral("sostre")].tocat = false;
}

void ContingutConfiguracio::obreClaus(const Connector &c)
{
    if (m_claus)
        m_claus->reject();
    QPointer<ConfiguracioView> vista(&m_vista);
    m_claus = new ClausConnectorView(m_vista.api(), c, m_d.cartera, m_d.ipServidor,
        [vista] {
            if (vista)
                vista->carregador()->recarrega();
        },
        m_vista.entorn(), window());
    m_claus->setObjectName(QStringLiteral("claus-") + c.id);
    m_claus->open();
}

QWidget *ContingutConfiguracio::connexions()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *w = new QWidget(m_pila);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // The portfolio whose connections these are.
    auto *cartera = new Targeta(e, w);
    auto *filaCartera = new QHBoxLayout;
    filaCartera->addWidget(text(e, ::tr("Cartera"), 18, QFont::DemiBold, false, cartera));
    auto *selector = new QComboBox(cartera);
    selector->setObjectName(QStringLiteral("selectorCartera"));
    selector->setAccessibleName(::tr("Connexions de la cartera"));
    selector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *nomCartera = text(e, {}, 18, QFont::DemiBold, false, cartera);
    filaCartera->addWidget(selector);
    filaCartera->addWidget(nomCartera);
    filaCartera->addStretch(1);
    cartera->col()->addLayout(filaCartera);
    auto *notaCartera = text(e, {}, 14, QFont::Normal, true, cartera);
    cartera->col()->addWidget(notaCartera);
    cartera->col()->addWidget(liniaError(QStringLiteral("cartera"), cartera));
    col->addWidget(cartera);

    auto *titolConnectats = text(e, {}, 16, QFont::DemiBold, false, w);
    col->addWidget(titolConnectats);
    auto *graella = new QWidget(w);
    graella->setObjectName(QStringLiteral("connectats"));
    auto *gl = new GraellaAdaptable(300, 12, 12, Qt::AlignLeft | Qt::AlignTop, graella);
    col->addWidget(graella);
    auto *buida = new CaixaBuida(e, w);
    buida->setObjectName(QStringLiteral("capConnectat"));
    col->addWidget(buida);
    col->addWidget(liniaError(QStringLiteral("sincronitza"), w));

    auto *afegir = new QWidget(w);
    afegir->setObjectName(QStringLiteral("afegeixExchange"));
    auto *ac = new QVBoxLayout(afegir);
    ac->setContentsMargins(0, 0, 0, 0);
    ac->setSpacing(6);
    ac->addWidget(text(e, ::tr("Afegeix un exchange"), 16, QFont::DemiBold, false, afegir));
    ac->addWidget(text(e,
        ::tr("Clica'n un per posar-hi les claus. Et diem com crear-les i quina IP s'ha d'autoritzar."), 14,
        QFont::Normal, true, afegir));
    ac->addSpacing(6);
    auto *rajoles = new QWidget(afegir);
    auto *rl = new GraellaAdaptable(140, 10, 10, Qt::AlignLeft | Qt::AlignTop, rajoles);
    ac->addWidget(rajoles);
    col->addWidget(afegir);

    auto *monedersCard = new Targeta(e, w);
    auto *monedersGrup = new Plegable(e, ::tr("Moneders de cripto"), moneders(), monedersCard);
    monedersGrup->setObjectName(QStringLiteral("grupMoneders"));
    connect(monedersGrup->fletxa(), &QToolButton::toggled, this, [this](bool obert) {
        if (obert && m_omple)
            m_omple();
    });
    monedersCard->col()->addWidget(monedersGrup);
    col->addWidget(monedersCard);

    auto *importCard = new Targeta(e, w);
    auto *importContingut = new QWidget;
    auto *icol = new QVBoxLayout(importContingut);
    icol->setContentsMargins(0, 0, 0, 0);
    icol->setSpacing(12);
    icol->addWidget(captures());
    auto *div = new QFrame(importContingut);
    div->setFrameShape(QFrame::HLine);
    div->setFrameShadow(QFrame::Plain);
    pinta(div, Entorn::paletaDe(e).vora);
    icol->addWidget(div);
    icol->addWidget(pols());
    auto *importGrup = new Plegable(e, ::tr("Importació"), importContingut, importCard);
    importGrup->setObjectName(QStringLiteral("grupImportacio"));
    importCard->col()->addWidget(importGrup);
    col->addWidget(importCard);

    const auto targetaConnectat = [this, e, api](const Connector &c, QWidget *pare) {
        auto *t = new Targeta(e, pare);
        t->setObjectName(QStringLiteral("connector-") + c.id);
        auto *cap = new QHBoxLayout;
        cap->setSpacing(12);
        cap->addWidget(new Logo(e, c.logo.value_or(QString()), c.nom.left(1), 36, t));
        auto *noms = new QVBoxLayout;
        noms->setSpacing(2);
        noms->addWidget(text(e, c.nom, 18, QFont::DemiBold, false, t));
        auto *tipus = new QHBoxLayout;
        tipus->setSpacing(4);
        tipus->addWidget(text(e, ::tr(c.tipus), 14, QFont::Normal, true, t));
        if (c.oficial == false) {
            auto *no = text(e, QStringLiteral("· ") + ::tr("no oficial"), 14, QFont::Normal, false, t);
            pinta(no, Color::baixa());
            tipus->addWidget(no);
        }
        tipus->addStretch(1);
        noms->addLayout(tipus);
        cap->addLayout(noms, 1);
        t->col()->addLayout(cap);

        auto *filaEstat = new QWidget(t);
        auto *estat = new FluxLayout(8, false, filaEstat);
        estat->addWidget(new PastillaEstat(e, c.estatProva(), filaEstat));
        if (c.estatProva() == Connector::EstatProva::be && c.actius) {
            auto *n = text(e, ReglesConfiguracio::textActius(*c.actius), 14, QFont::Normal, false, t);
            n->setWordWrap(false);
            n->setObjectName(QStringLiteral("actius"));
            estat->addWidget(n);
        }
        if (const auto quan = c.dataProvat()) {
            const QDateTime local = quan->toLocalTime();
            const QLocale l;
            auto *p = text(e,
                ::tr("provat %@",
                    l.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                        + l.toString(local.time(), QLocale::ShortFormat)),
                14, QFont::Normal, true, t);
            p->setWordWrap(false);
            p->setObjectName(QStringLiteral("provat"));
            estat->addWidget(p);
        }
        t->col()->addWidget(filaEstat);
        if (c.estatProva() == Connector::EstatProva::error) {
            auto *d = text(e, c.detallError(), 14, QFont::Normal, false, t);
            d->setObjectName(QStringLiteral("detallError"));
            d->setTextInteractionFlags(Qt::TextSelectableByMouse);
            pinta(d, Color::baixa());
            t->col()->addWidget(d);
        }
        auto *botons = new QHBoxLayout;
        botons->setSpacing(8);
        auto *sincronitza = new QPushButton(::tr("Sincronitza"), t);
        sincronitza->setObjectName(QStringLiteral("sincronitza"));
        sincronitza->setToolTip(ajuda(::tr("Porta els saldos a la cartera (els revises abans de desar)")));
        sincronitza->setDefault(true);
        auto *prova = new QPushButton(::tr("Prova"), t);
        prova->setObjectName(QStringLiteral("prova"));
        auto *claus = new QPushButton(::tr("Claus"), t);
        claus->setObjectName(QStringLiteral("claus"));
        auto *esborra = new QPushButton(::tr("Esborra"), t);
        esborra->setObjectName(QStringLiteral("esborra"));
        esborra->setAccessibleName(::tr("Esborra les claus de %@", c.nom));
        pinta(esborra, Color::baixa(), QPalette::ButtonText);
        for (auto *b : {sincronitza, prova, claus, esborra}) {
            b->setAutoDefault(false);
            botons->addWidget(b);
        }
        botons->addStretch(1);
        t->col()->addLayout(botons);
        const QString clau = QStringLiteral("conn-") + c.id;
        t->col()->addWidget(liniaError(clau, t));

        const QString id = c.id;
        const std::optional<qint64> carteraId = m_d.cartera ? std::optional<qint64>(m_d.cartera->id) : std::nullopt;
        connect(sincronitza, &QPushButton::clicked, this,
            [this, api, id] { m_vista.proposa([api, id] { return api->sincronitzaConnector(id); }); });
        connect(prova, &QPushButton::clicked, this, [this, api, id, carteraId, clau] {
            m_vista.executa(clau, [api, id, carteraId] { return sensResposta(api->provaConnector(id, carteraId)); });
        });
        connect(claus, &QPushButton::clicked, this, [this, c] { obreClaus(c); });
        connect(esborra, &QPushButton::clicked, this, [this, api, c, carteraId, clau] {
            const QString titol = m_d.cartera
                ? ::tr("Esborrar les claus de %@ de la cartera «%@»?", c.nom, m_d.cartera->nom)
                : ::tr("Esborrar les claus de %@?", c.nom);
            const QString id = c.id;
            confirma(titol, ::tr("Esborra les claus"), [this, api, id, carteraId, clau] {
                m_vista.executa(
                    clau, [api, id, carteraId] { return sensResposta(api->esborraConnector(id, carteraId)); });
            });
        });
        return t;
    };

    const auto rajola = [this, e](const Connector &c, QWidget *pare) {
        auto *b = new QPushButton(pare);
        b->setObjectName(QStringLiteral("rajola-") + c.id);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setMinimumHeight(72);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        b->setAccessibleName(c.nom);
        b->setAutoFillBackground(true);
        pinta(b, Entorn::paletaDe(e).panell, QPalette::Button);
        pinta(b, Entorn::paletaDe(e).panell, QPalette::Window);
        auto *l = new QVBoxLayout(b);
        l->setContentsMargins(8, 12, 8, 12);
        l->setSpacing(8);
        auto *logo = new Logo(e, c.logo.value_or(QString()), c.nom.left(1), 28, b);
        logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(logo, 0, Qt::AlignHCenter);
        auto *nom = text(e, c.nom, 14, QFont::DemiBold, false, b);
        nom->setAlignment(Qt::AlignHCenter);
        nom->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(nom);
        if (c.oficial == false) {
            auto *no = text(e, ::tr("no oficial"), 13, QFont::Normal, false, b);
            no->setAlignment(Qt::AlignHCenter);
            pinta(no, Color::baixa());
            // Inside a button a label draws with the button's text role
            // unless told otherwise: the mark keeps the fall colour.
            no->setForegroundRole(QPalette::WindowText);
            no->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->addWidget(no);
        }
        connect(b, &QPushButton::clicked, this, [this, c] { obreClaus(c); });
        return b;
    };

    m_refrescos.append([=, this] {
        cartera->setVisible(m_d.cartera.has_value());
        const bool ambSelector = m_d.carteres && m_d.carteres->size() >= 2;
        selector->setVisible(ambSelector);
        nomCartera->setVisible(!ambSelector);
        if (m_d.cartera) {
            nomCartera->setText(m_d.cartera->nom);
            notaCartera->setText(::tr("Cada cartera té les seves claus: les d'aquí són només de «%@», i el que en "
                                      "llegeixis (saldos, futurs, ordres) hi va a parar.",
                m_d.cartera->nom));
        }
        {
            const QSignalBlocker b(selector);
            selector->clear();
            for (const auto &x : m_d.carteres.value_or(QList<CarteraBreu>{}))
                selector->addItem(EstilKit::textLiteral(x.nom), x.id);
        }
        triaDada(selector, m_d.cartera ? QVariant(m_d.cartera->id) : QVariant());
        titolConnectats->setText(m_d.cartera ? ::tr("Connectats a la cartera «%@»", m_d.cartera->nom)
                                             : ::tr("Connectats"));
        buidaLayout(gl);
        buidaLayout(rl);
        int connectats = 0, perAfegir = 0;
        for (const auto &c : m_d.connectors()) {
            if (c.configurat) {
                gl->addWidget(targetaConnectat(c, graella));
                ++connectats;
            } else {
                rl->addWidget(rajola(c, rajoles));
                ++perAfegir;
            }
        }
        graella->setVisible(connectats > 0);
        buida->setVisible(connectats == 0);
        buida->primera->setText(m_d.cartera ? ::tr("La cartera «%@» no té cap exchange connectat.", m_d.cartera->nom)
                                            : ::tr("Cap exchange connectat."));
        afegir->setVisible(perAfegir > 0);
        const qsizetype n = m_d.moneders().size();
        monedersGrup->setXip(n > 0 ? new Etiqueta(e, QString::number(n), false) : nullptr);
        importGrup->setXip(m_d.teClau ? new Etiqueta(e, ::tr("clau desada"), false) : nullptr);
    });

    connect(selector, &QComboBox::activated, this, [this, selector, api](int i) {
        const qint64 id = selector->itemData(i).toLongLong();
        triaDada(selector, m_d.cartera ? QVariant(m_d.cartera->id) : QVariant());
        if (m_d.cartera && id == m_d.cartera->id)
            return;
        if (m_vista.ocupat())
            return;
        // The trading edits belong to the portfolio being left.
        oblidaEdicionsOperar();
        m_vista.executa(QStringLiteral("cartera"), [api, id] { return api->triaCartera(id); });
        refresca();
    });
    return w;
}

QWidget *ContingutConfiguracio::moneders()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(text(e,
        ::tr("Adreces públiques de Bitcoin i Ethereum: se'n llegeix el saldo de la cadena, sense cap clau."), 14,
        QFont::Normal, true, w));
    auto *files = new QWidget(w);
    files->setObjectName(QStringLiteral("moneders"));
    auto *fl = new QVBoxLayout(files);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(8);
    col->addWidget(files);
    auto *afegeix = new QHBoxLayout;
    afegeix->setSpacing(8);
    auto *adreca = new QLineEdit(w);
    adreca->setObjectName(QStringLiteral("adreca"));
    adreca->setAccessibleName(::tr("Adreça pública"));
    adreca->setPlaceholderText(QStringLiteral("bc1… · 1… · 0x…"));
    adreca->setFixedWidth(320);
    auto *nom = new QLineEdit(w);
    nom->setObjectName(QStringLiteral("nomMoneder"));
    nom->setAccessibleName(::tr("Nom"));
    nom->setPlaceholderText(::tr("nom (opcional)"));
    nom->setFixedWidth(140);
    auto *boto = new QPushButton(::tr("Afegeix"), w);
    boto->setObjectName(QStringLiteral("afegeixMoneder"));
    boto->setAutoDefault(false);
    afegeix->addWidget(adreca);
    afegeix->addWidget(nom);
    afegeix->addWidget(boto);
    afegeix->addStretch(1);
    col->addLayout(afegeix);
    col->addWidget(liniaError(QStringLiteral("moneder"), w));

    const auto habilita = [adreca, boto] { boto->setEnabled(!retallaEspais(adreca->text()).isEmpty()); };
    connect(adreca, &QLineEdit::textChanged, this, habilita);
    habilita();
    connect(boto, &QPushButton::clicked, this, [this, api, adreca, nom] {
        const QString a = retallaEspais(adreca->text());
        const QString n = retallaEspais(nom->text());
        if (a.isEmpty())
            return;
        QPointer<QLineEdit> pa(adreca), pn(nom);
        m_vista.executa(QStringLiteral("moneder"), [api, a, n] { return sensResposta(api->afegeixMoneder(a, n)); },
            [pa, pn] {
                if (pa)
                    pa->setText({});
                if (pn)
                    pn->setText({});
            });
    });

    // The rows are built when the group is open: a closed group costs
    // nothing, however many wallets there are.
    auto pendent = std::make_shared<bool>(true);
    m_refrescos.append([this, files, pendent] {
        *pendent = true;
        if (files->isVisibleTo(this))
            m_omple();
    });
    m_omple = [this, e, api, files, fl, pendent] {
        if (!*pendent)
            return;
        *pendent = false;
        buidaLayout(fl);
        for (const Moneder &m : m_d.moneders()) {
            auto *f = new QWidget(files);
            f->setObjectName(QStringLiteral("moneder-%1").arg(m.id));
            auto *h = new QHBoxLayout(f);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            h->addWidget(text(e, m.xarxa, 14, QFont::Medium, false, f));
            auto *a = text(e, adrecaCurta(m.adreca), 13, QFont::Normal, false, f);
            a->setFont(EstilKit::lletra(e, 13, QFont::Normal, DissenyLletra::monospai));
            a->setWordWrap(false);
            a->setObjectName(QStringLiteral("adreca"));
            a->setToolTip(ajuda(m.adreca));
            h->addWidget(a);
            if (m.label && !m.label->isEmpty())
                h->addWidget(text(e, *m.label, 14, QFont::Normal, true, f));
            auto *treu = new QPushButton(QStringLiteral("✕"), f);
            treu->setObjectName(QStringLiteral("treu"));
            treu->setFlat(true);
            treu->setAutoDefault(false);
            treu->setToolTip(ajuda(::tr("Treu el moneder")));
            treu->setAccessibleName(::tr("Treu el moneder"));
            pinta(treu, Color::baixa(), QPalette::ButtonText);
            h->addWidget(treu);
            h->addStretch(1);
            fl->addWidget(f);
            const qint64 id = m.id;
            const QString label = m.label.value_or(QString());
            connect(treu, &QPushButton::clicked, this, [this, api, id, label] {
                confirma(::tr("Treure el moneder %@?", label), ::tr("Treu"), [this, api, id] {
                    m_vista.executa(QStringLiteral("moneder"), [api, id] { return sensResposta(api->esborraMoneder(id)); });
                });
            });
        }
    };
    return w;
}

QWidget *ContingutConfiguracio::captures()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *f = filaTitulada(e, ::tr("Clau per llegir captures"),
        ::tr("Una clau d'Anthropic per llegir les posicions d'una captura de pantalla del bròquer."), w);
    auto *clau = new QLineEdit(w);
    clau->setObjectName(QStringLiteral("clauAnthropic"));
    clau->setEchoMode(QLineEdit::Password);
    clau->setAccessibleName(::tr("Clau d'Anthropic"));
    clau->setFixedWidth(220);
    auto *desa = new QPushButton(::tr("Desa"), w);
    desa->setObjectName(QStringLiteral("desaAnthropic"));
    desa->setAutoDefault(false);
    f->addWidget(clau);
    f->addWidget(desa);
    col->addLayout(f);
    col->addWidget(liniaError(QStringLiteral("anthropic"), w));
    const auto habilita = [clau, desa] { desa->setEnabled(!clau->text().trimmed().isEmpty()); };
    connect(clau, &QLineEdit::textChanged, this, habilita);
    habilita();
    m_refrescos.append([this, clau] {
        clau->setPlaceholderText(m_d.teClau ? QStringLiteral("••••••") : QStringLiteral("sk-ant-…"));
    });
    connect(desa, &QPushButton::clicked, this, [this, api, clau] {
        const QString k = clau->text().trimmed();
        if (k.isEmpty())
            return;
        QPointer<QLineEdit> camp(clau);
        m_vista.executa(QStringLiteral("anthropic"), [api, k] { return sensResposta(api->desaClauAnthropic(k)); },
            [camp] {
                if (camp)
                    camp->setText({});
            });
    });
    return w;
}

QWidget *ContingutConfiguracio::pols()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *f = filaTitulada(e, ::tr("Amaga els saldos de menys de (€)"),
        ::tr("Per sota d'aquest valor, un saldo d'un exchange és pols: el calaix de posicions el plega i la "
             "sincronització no el proposa a la cartera. El que ja tens a la cartera no s'esborra."),
        w);
    auto *camp = campNumero(QStringLiteral("pols"), perTraduir("Amaga els saldos de menys de (€)"), w);
    auto *desa = new QPushButton(::tr("Desa"), w);
    desa->setObjectName(QStringLiteral("desaPols"));
    desa->setAutoDefault(false);
    f->addWidget(camp);
    f->addWidget(desa);
    col->addLayout(f);
    col->addWidget(liniaError(QStringLiteral("pols"), w));
    const auto habilita = [camp, desa] { desa->setEnabled(llegeixPols(camp->text()).has_value()); };
    connect(camp, &QLineEdit::textChanged, this, habilita);
    m_refrescos.append([this, camp, habilita] {
        if (!m_camps.value(QStringLiteral("pols")).tocat)
            camp->setText(textNumero(m_d.polsEur.value_or(5)));
        habilita();
    });
    connect(desa, &QPushButton::clicked, this, [this, api, camp] {
        const auto v = llegeixPols(camp->text());
        if (!v)
            return;
        QPointer<ContingutConfiguracio> viu(this);
        m_vista.executa(QStringLiteral("pols"), [api, v] { return sensResposta(api->desaPols(*v)); }, [viu] {
            if (viu)
                viu->m_camps[QStringLiteral("pols")].tocat = false;
        });
    });
    return w;
}

QWidget *ContingutConfiguracio::automatismes()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *w = new QWidget(m_pila);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto *telefon = new Targeta(e, w);
    telefon->col()->addWidget(text(e, ::tr("Notificacions al telèfon"), 16, QFont::DemiBold, false, telefon));
    telefon->col()->addWidget(text(e, ::tr("Es configuren al web."), 14, QFont::Normal, true, telefon));
    col->addWidget(telefon);

    auto *telegram = new Targeta(e, w, 8);
    telegram->setObjectName(QStringLiteral("telegram"));
    auto *cap = new QHBoxLayout;
    cap->setSpacing(8);
    cap->addWidget(text(e, ::tr("Avisos per Telegram"), 16, QFont::DemiBold, false, telegram));
    auto *xip = new QWidget(telegram);
    auto *xl = new QHBoxLayout(xip);
    xl->setContentsMargins(0, 0, 0, 0);
    cap->addWidget(xip);
    cap->addStretch(1);
    telegram->col()->addLayout(cap);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    auto *token = new QLineEdit(telegram);
    token->setObjectName(QStringLiteral("token"));
    token->setEchoMode(QLineEdit::Password);
    token->setAccessibleName(::tr("Token del bot"));
    token->setFixedWidth(260);
    auto *xat = new QLineEdit(telegram);
    xat->setObjectName(QStringLiteral("xat"));
    xat->setAccessibleName(::tr("Xat"));
    xat->setPlaceholderText(::tr("identificador del xat"));
    xat->setFixedWidth(160);
    m_camps.insert(QStringLiteral("xat"), Camp{xat, false});
    connect(xat, &QLineEdit::textEdited, this, [this] { m_camps[QStringLiteral("xat")].tocat = true; });
    auto *desa = new QPushButton(::tr("Desa"), telegram);
    desa->setObjectName(QStringLiteral("desaAvisos"));
    desa->setAutoDefault(false);
    auto *prova = new QPushButton(::tr("Envia'm una prova"), telegram);
    prova->setObjectName(QStringLiteral("provaAvisos"));
    prova->setAutoDefault(false);
    controls->addWidget(token);
    controls->addWidget(xat);
    controls->addWidget(desa);
    controls->addWidget(prova);
    controls->addStretch(1);
    telegram->col()->addLayout(controls);
    telegram->col()->addWidget(liniaError(QStringLiteral("avisos"), telegram));
    auto *estat = text(e, {}, 13, QFont::Normal, false, telegram);
    estat->setObjectName(QStringLiteral("avisosEstat"));
    telegram->col()->addWidget(estat);
    col->addWidget(telegram);

    auto *llindars = new Targeta(e, w, 8);
    llindars->setObjectName(QStringLiteral("llindars"));
    llindars->col()->addWidget(text(e, ::tr("Llindars d'alerta"), 16, QFont::DemiBold, false, llindars));
    llindars->col()->addWidget(text(e,
        ::tr("A partir d'aquí, la portada t'ho diu. No impedeixen res ni toquen cap posició: assenyalen."), 14,
        QFont::Normal, true, llindars));
    auto *fl = new QHBoxLayout;
    fl->setSpacing(14);
    fl->addWidget(camp(QStringLiteral("maxPosicio"), perTraduir("Màx. per posició %"), llindars));
    fl->addWidget(camp(QStringLiteral("maxPlataforma"), perTraduir("Màx. per plataforma %"), llindars));
    fl->addWidget(camp(QStringLiteral("maxTokenitzat"), perTraduir("Màx. tokenitzat %"), llindars));
    auto *desaLlindars = new QPushButton(::tr("Desa"), llindars);
    desaLlindars->setObjectName(QStringLiteral("desaLlindars"));
    desaLlindars->setAutoDefault(false);
    fl->addWidget(desaLlindars);
    fl->addStretch(1);
    llindars->col()->addLayout(fl);
    llindars->col()->addWidget(liniaError(QStringLiteral("llindars"), llindars));
    col->addWidget(llindars);

    const QStringList noms{QStringLiteral("maxPosicio"), QStringLiteral("maxPlataforma"), QStringLiteral("maxTokenitzat")};
    const auto valors = [this, noms] {
        QList<double> r;
        for (const QString &n : noms) {
            const auto v = llegeixNombre(m_camps.value(n).e->text());
            if (!v)
                return QList<double>{};
            r.append(*v);
        }
        return r;
    };
    const auto habilita = [desaLlindars, valors] { desaLlindars->setEnabled(valors().size() == 3); };
    for (const QString &n : noms)
        connect(m_camps.value(n).e, &QLineEdit::textChanged, this, habilita);

    m_refrescos.append([=, this] {
        buidaLayout(xl);
        xl->addWidget(new Etiqueta(e, m_d.avisosActius ? ::tr("actius") : ::tr("per muntar"), false, xip));
        token->setPlaceholderText(
            m_d.avisosActius ? QStringLiteral("••••••") : ::tr("token del bot (123456789:ABC…)"));
        if (!m_camps.value(QStringLiteral("xat")).tocat)
            xat->setText(m_d.avisosChat);
        prova->setVisible(m_d.avisosActius);
        estat->setText(m_d.avisosEstat);
        estat->setVisible(!m_d.avisosEstat.isEmpty());
        pinta(estat, m_d.avisosEstat.startsWith(QLatin1String("ERROR")) ? Color::baixa() : Entorn::paletaDe(e).tenue);
        const std::optional<LimitsCartera> l = m_d.limits;
        const std::optional<double> vs[] = {l ? l->maxPositionPct : std::nullopt, l ? l->maxPlatformPct : std::nullopt,
            l ? l->maxTokenizedPct : std::nullopt};
        for (qsizetype i = 0; i < noms.size(); ++i)
            if (!m_camps.value(noms.at(i)).tocat)
                m_camps.value(noms.at(i)).e->setText(textNumero(vs[i]));
        habilita();
    });

    connect(desa, &QPushButton::clicked, this, [this, api, token, xat] {
        const QString t = token->text().trimmed();
        const QString c = retallaEspais(xat->text());
        QPointer<QLineEdit> camp(token);
        m_vista.executa(QStringLiteral("avisos"), [api, t, c] { return sensResposta(api->desaAvisos(t, c)); },
            [camp] {
                if (camp)
                    camp->setText({});
            });
    });
    connect(prova, &QPushButton::clicked, this, [this, api] {
        m_vista.executa(QStringLiteral("avisos"), [api] { return sensResposta(api->provaAvisos()); });
    });
    connect(desaLlindars, &QPushButton::clicked, this, [this, api, valors] {
        const QList<double> v = valors();
        if (v.size() != 3)
            return;
        m_vista.executa(QStringLiteral("llindars"),
            [api, v] { return sensResposta(api->desaLlindars(v.at(0), v.at(1), v.at(2))); });
    });
    return w;
}

QWidget *ContingutConfiguracio::operar()
{
    const Entorn *e = m_vista.entorn();
    QuorvelAPI *api = &m_vista.api();
    auto *t = new Targeta(e, m_pila, 8);
    auto *cap = new QHBoxLayout;
    cap->setSpacing(8);
    cap->addWidget(text(e, ::tr("Permisos i límits"), 16, QFont::DemiBold, false, t));
    auto *xips = new QWidget(t);
    auto *xl = new QHBoxLayout(xips);
    xl->setContentsMargins(0, 0, 0, 0);
    xl->setSpacing(8);
    cap->addWidget(xips);
    cap->addStretch(1);
    t->col()->addLayout(cap);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(14);
    auto *permet = new QCheckBox(::tr("Permet operar"), t);
    permet->setObjectName(QStringLiteral("permetOperar"));
    fila->addWidget(permet);
    fila->addWidget(camp(QStringLiteral("sostre"), perTraduir("Màxim per ordre (€)"), t));
    fila->addStretch(1);
    t->col()->addLayout(fila);
    auto *exchanges = new QWidget(t);
    exchanges->setObjectName(QStringLiteral("exchangesOperables"));
    auto *el = new QHBoxLayout(exchanges);
    el->setContentsMargins(0, 0, 0, 0);
    el->setSpacing(14);
    t->col()->addWidget(exchanges);
    auto *desa = new QPushButton(::tr("Desa"), t);
    desa->setObjectName(QStringLiteral("desaOperar"));
    desa->setAutoDefault(false);
    auto *filaDesa = new QHBoxLayout;
    filaDesa->addWidget(desa);
    filaDesa->addStretch(1);
    t->col()->addLayout(filaDesa);
    t->col()->addWidget(new Pista(e,
        ::tr("Els permisos són de cada cartera, com les claus: una ordre surt sempre del compte de la cartera activa."),
        t));
    t->col()->addWidget(liniaError(QStringLiteral("operar"), t));

    QLineEdit *sostre = m_camps.value(QStringLiteral("sostre")).e;
    const auto habilita = [desa, sostre] { desa->setEnabled(llegeixNombre(sostre->text()).has_value()); };
    connect(sostre, &QLineEdit::textChanged, this, habilita);
    connect(permet, &QCheckBox::clicked, this, [this](bool si) { m_tradeActiu = si; });

    m_refrescos.append([=, this] {
        buidaLayout(xl);
        if (m_d.cartera)
            xl->addWidget(new Etiqueta(e, ::tr("cartera «%@»", m_d.cartera->nom), false, xips));
        xl->addWidget(m_d.tradeActiu ? new Etiqueta(e, ::tr("operar actiu"), true, xips)
                                     : new Etiqueta(e, ::tr("ara mateix desactivat"), false, xips));
        permet->setChecked(m_tradeActiu.value_or(m_d.tradeActiu));
        if (!m_camps.value(QStringLiteral("sostre")).tocat)
            sostre->setText(textSostre(m_d.sostre));
        buidaLayout(el);
        for (const Connector &c : exchangesOferts(m_d)) {
            auto *x = new QCheckBox(EstilKit::textLiteral(c.nom), exchanges);
            x->setObjectName(QStringLiteral("operar-") + c.id);
            x->setChecked(togglePerExchange(c, m_perExchange));
            const QString id = c.id;
            connect(x, &QCheckBox::clicked, this, [this, id](bool si) { m_perExchange.insert(id, si); });
            el->addWidget(x);
        }
        el->addStretch(1);
        habilita();
    });

    connect(desa, &QPushButton::clicked, this, [this, api, sostre] {
        const auto cap = llegeixNombre(sostre->text());
        if (!cap)
            return;
        const bool actiu = m_tradeActiu.value_or(m_d.tradeActiu);
        QMap<QString, bool> per;
        for (const Connector &c : exchangesOferts(m_d))
            per.insert(c.id, togglePerExchange(c, m_perExchange));
        const std::optional<qint64> cartera = m_d.cartera ? std::optional<qint64>(m_d.cartera->id) : std::nullopt;
        const double maxEur = *cap;
        m_vista.executa(QStringLiteral("operar"), [api, actiu, maxEur, per, cartera] {
            return sensResposta(api->desaTradeConfig(actiu, maxEur, per, cartera));
        });
    });
    return t;
}

QWidget *ContingutConfiguracio::compte()
{
    const Entorn *e = m_vista.entorn();
    auto *w = new QWidget(m_pila);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(text(e, ::tr("Compte"), 22, QFont::DemiBold, false, w));
    auto *t1 = new Targeta(e, w);
    auto *seccio = new SeccioCompte(m_vista.api(), m_vista.navegacio(), e, false, t1);
    seccio->setObjectName(QStringLiteral("seccioCompte"));
    t1->col()->addWidget(seccio);
    col->addWidget(t1);
    auto *t2 = new Targeta(e, w);
    auto *f = filaTitulada(e, ::tr("Diagnòstic"), ::tr("Errors i ús."), t2);
    auto *obre = new QPushButton(::tr("Errors i ús →"), t2);
    obre->setObjectName(QStringLiteral("obreDiagnostic"));
    obre->setAutoDefault(false);
    f->addWidget(obre);
    t2->col()->addLayout(f);
    col->addWidget(t2);
    QPointer<NavegacioClosa> nav(&m_vista.navegacio());
    connect(obre, &QPushButton::clicked, this, [nav] {
        if (nav)
            nav->setDiagnosticObert(true);
    });
    return w;
}

#include "moc_ContingutConfiguracio.cpp"
