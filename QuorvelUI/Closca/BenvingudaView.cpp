#include "Closca/BenvingudaView.h"

#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/EtiquetaAjustada.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The circular badge with a step number.
class Numero : public QWidget {
public:
    Numero(int n, QWidget *pare)
        : QWidget(pare)
        , m_n(n)
    {
        setFixedSize(24, 24);
        setFont(lletra(13, QFont::DemiBold));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = palette().color(QPalette::PlaceholderText);
        QColor fons = c;
        fons.setAlphaF(0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(fons);
        p.drawEllipse(rect());
        p.setPen(c);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_n));
    }

private:
    int m_n;
};

// Every text wraps in the column's width and keeps all its lines.
QLabel *etiqueta(const QString &t, const QFont &f, QWidget *pare, bool pista = false)
{
    auto *l = new EtiquetaAjustada(t, pare);
    l->setFont(f);
    // A hint takes the secondary colour; the sheet repaints it with the theme.
    l->setProperty("pistaBenvinguda", pista);
    return l;
}

QColor tintaBenvinguda(bool clar)
{
    return QColor(clar ? 0x1f2430 : 0xd6dae2);
}
QColor secundariBenvinguda(bool clar)
{
    return QColor(clar ? 0x6b7280 : 0x7b8494);
}

} // namespace

BenvingudaView::BenvingudaView(const TemaAplicada &tema, std::function<void(const QString &)> onTria,
    std::function<void()> onSalta, QWidget *parent)
    : QDialog(parent)
    , m_onTria(std::move(onTria))
    , m_onSalta(std::move(onSalta))
{
    setObjectName(QStringLiteral("benvinguda"));
    setWindowTitle(::tr("Benvingut a Quorvel"));
    setFixedSize(560, 520);
    setAutoFillBackground(true);

    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    exterior->addWidget(scroll);
    // The column may be 520 wide at most; inside the 560-wide sheet with
    // its padding it is narrower than that. No maximum width on the
    // scrolled widget itself: a scroll area narrower than its widget's
    // limit shows a needless scroll bar.
    auto *contingut = new QWidget;
    auto *columna = new QVBoxLayout(contingut);
    columna->setContentsMargins(24, 24, 24, 24);
    columna->setSpacing(26);
    scroll->setWidget(contingut);

    columna->addWidget(etiqueta(::tr("Benvingut a Quorvel"), lletra(22, QFont::DemiBold), contingut));

    const auto boto = [this, contingut](const char *text, const char *id, bool principal) {
        auto *b = new QPushButton(::tr(text), contingut);
        b->setObjectName(QStringLiteral("pas:") + QString::fromLatin1(id));
        b->setAutoDefault(false);
        // Each step's own action is the prominent one, filled in the accent.
        if (principal)
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 5px; padding: 5px 12px; }")
                                 .arg(EstilKit::accent().name()));
        const QString desti = QString::fromLatin1(id);
        connect(b, &QPushButton::clicked, this, [this, desti] {
            if (m_onTria)
                m_onTria(desti);
        });
        return b;
    };
    const auto pas = [&](int n, const QList<QWidget *> &elements) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        fila->addWidget(new Numero(n, contingut), 0, Qt::AlignTop);
        auto *c = new QVBoxLayout;
        c->setSpacing(6);
        for (QWidget *w : elements)
            c->addWidget(w, 0, Qt::AlignLeft);
        fila->addLayout(c, 1);
        columna->addLayout(fila);
    };

    auto *botons = new QWidget(contingut);
    auto *filaBotons = new QHBoxLayout(botons);
    filaBotons->setContentsMargins(0, 4, 0, 0);
    filaBotons->setSpacing(10);
    filaBotons->addWidget(boto(perTraduir("Afegeix posicions"), "cartera", true));
    filaBotons->addWidget(boto(perTraduir("Connecta un exchange"), "configuracio", false));
    pas(1,
        {etiqueta(::tr("Posa-hi la cartera"), lletra(16, QFont::DemiBold), contingut),
            etiqueta(::tr("A mà, amb el fitxer del teu bròquer o connectant un exchange amb una clau de només lectura."),
                lletra(12), contingut, true),
            botons});
    pas(2,
        {boto(perTraduir("Fes el test d'idoneïtat"), "perfil", true),
            etiqueta(::tr("Tretze preguntes, uns quatre minuts: en surt el teu perfil i els límits de risc."), lletra(12),
                contingut, true)});
    pas(3,
        {boto(perTraduir("Obre el terminal"), "terminal", true),
            etiqueta(::tr("Gràfics, dibuix, indicadors i alarmes de preu."), lletra(12), contingut, true)});

    auto *salta = new QPushButton(::tr("Ara no"), contingut);
    salta->setObjectName(QStringLiteral("salta"));
    salta->setFlat(true);
    m_salta = salta;
    salta->setAutoDefault(false);
    connect(salta, &QPushButton::clicked, this, &BenvingudaView::reject);
    auto *filaSalta = new QHBoxLayout;
    filaSalta->setContentsMargins(0, 6, 0, 0);
    filaSalta->addWidget(salta, 0, Qt::AlignHCenter);
    columna->addLayout(filaSalta);
    columna->addStretch(1);
    setTema(tema);
}

void BenvingudaView::setTema(const TemaAplicada &tema)
{
    // The sheet is a window of its own: it takes the theme's inks with its
    // background, whatever the application's palette, and follows the
    // theme while it is open.
    const QColor secundari = secundariBenvinguda(tema.fonsClar);
    QPalette p = palette();
    p.setColor(QPalette::Window, tema.fons);
    p.setColor(QPalette::WindowText, tintaBenvinguda(tema.fonsClar));
    p.setColor(QPalette::PlaceholderText, secundari);
    setPalette(p);
    for (QLabel *l : findChildren<QLabel *>()) {
        QPalette pl = l->palette();
        pl.setColor(QPalette::WindowText,
            l->property("pistaBenvinguda").toBool() ? secundari : tintaBenvinguda(tema.fonsClar));
        l->setPalette(pl);
    }
    // The skip button: plain, in the secondary colour.
    QPalette ps = m_salta->palette();
    ps.setColor(QPalette::ButtonText, secundari);
    m_salta->setPalette(ps);
    update();
}

QPushButton *BenvingudaView::boto(const QString &id) const
{
    return findChild<QPushButton *>(id.isEmpty() ? QStringLiteral("salta") : QStringLiteral("pas:") + id);
}

void BenvingudaView::reject()
{
    if (m_onSalta)
        m_onSalta();
}

#include "moc_BenvingudaView.cpp"
