// The symbol search sheet over the chart: while `mostraCerca` is set the
// terminal lays a dimming layer over the chart area (a click on it closes
// the sheet), a soft shadow and, centred, a new SymbolSearchView over the
// terminal's list, save gate and search state.

#include "Fonaments/Rellotge.h"
#include "Llistes/PortaSeccions.h"
#include "Llistes/ResultatCerca.h"
#include "Llistes/SymbolSearchView.h"
#include "Terminal/TerminalView.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The layer: black at 45 %, the whole area takes clicks; it follows its
// parent's size and keeps the sheet centred.
class CapaCerca : public QWidget {
public:
    CapaCerca(QWidget *pare, std::function<void()> tanca)
        : QWidget(pare)
        , m_tanca(std::move(tanca))
    {
        setObjectName(QStringLiteral("capaCerca"));
        setAttribute(Qt::WA_NoSystemBackground);
        pare->installEventFilter(this);
        setGeometry(pare->rect());
        m_ombra = new QWidget(this);
        m_ombra->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *efecte = new QGraphicsDropShadowEffect(m_ombra);
        efecte->setColor(QColor(0, 0, 0, 128));
        efecte->setBlurRadius(30);
        efecte->setOffset(0, 0);
        m_ombra->setGraphicsEffect(efecte);
        m_ombra->setAutoFillBackground(false);
    }
    void posaFull(QWidget *full)
    {
        m_full = full;
        m_ombra->installEventFilter(this);
        coloca();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == parent() && e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            coloca();
        }
        if (o == m_ombra && e->type() == QEvent::Paint) {
            // The shadow's caster: the sheet's rounded shape, drawn behind it
            // so that the sheet itself repaints without the blur.
            QPainter p(m_ombra);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forma;
            forma.addRoundedRect(QRectF(m_ombra->rect()), 12, 12);
            p.fillPath(forma, Qt::black);
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 115));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        e->accept();
        if (m_full && m_full->geometry().contains(e->position().toPoint()))
            return;
        if (m_tanca)
            m_tanca();
    }

private:
    static constexpr int marge = 12;

    void coloca()
    {
        if (!m_full)
            return;
        // The sheet's own size where the area has room for it, narrower or
        // shorter where it has not (the sidebar and the list shown on a
        // small window): every control stays inside the area.
        const QSize m(std::clamp(width() - 2 * marge, 0, int(SymbolSearchView::ample)),
            std::clamp(height() - 2 * marge, 0, int(SymbolSearchView::alt)));
        if (m_full->size() != m)
            m_full->setFixedSize(m);
        const QPoint o(std::max(0, (width() - m.width()) / 2), std::max(0, (height() - m.height()) / 2));
        m_full->move(o);
        m_ombra->setGeometry(QRect(o, m));
        m_ombra->lower();
        m_full->raise();
    }

    std::function<void()> m_tanca;
    QWidget *m_ombra;
    QPointer<QWidget> m_full;
};

} // namespace

EstatCerca &TerminalView::estatCerca()
{
    if (!m_estatCerca)
        m_estatCerca = std::make_shared<EstatCerca>();
    return *m_estatCerca;
}

SymbolSearchView *TerminalView::fullCercaView() const
{
    return m_fullCercaView;
}

void TerminalView::obreCercaPropia()
{
    tancaCercaPropia();
    QPointer<TerminalView> viu(this);
    auto *capa = new CapaCerca(m_area, [viu] {
        if (viu)
            viu->setMostraCerca(false);
    });
    SymbolSearchView::Entrades e;
    e.api = &m_api;
    e.porta = m_portaSeccions;
    e.grups = [viu] { return viu ? viu->m_estat.grups() : QList<GrupSimbols>(); };
    e.cerca = &estatCerca();
    // An add outlives its sheet: both callbacks check the terminal first.
    e.onSelect = [viu](const QString &s) {
        if (viu)
            viu->seleccionaSimbol(s);
    };
    e.onTanca = [viu] {
        if (viu)
            viu->setMostraCerca(false);
    };
    e.tema = temaAplicada();
    e.rellotge = grafic()->rellotge();
    e.anota = [viu](std::exception_ptr x) {
        if (viu)
            viu->anota(x);
    };
    auto *full = new SymbolSearchView(std::move(e), capa);
    capa->posaFull(full);
    connect(&m_estat, &CarregaGrafic::grupsCanviats, full, &SymbolSearchView::grupsCanviats);
    connect(&m_estat, &CarregaGrafic::temaCanviat, full, [this, full] { full->setTema(temaAplicada()); });
    m_capaCerca = capa;
    m_fullCercaView = full;
    capa->show();
    capa->raise();
    full->camp()->setFocus(Qt::OtherFocusReason);
}

void TerminalView::tancaCercaPropia()
{
    if (!m_capaCerca)
        return;
    // Later: the sheet may be the one asking to close, from its own handler.
    m_capaCerca->hide();
    m_capaCerca->deleteLater();
    m_capaCerca = nullptr;
    m_fullCercaView = nullptr;
}
