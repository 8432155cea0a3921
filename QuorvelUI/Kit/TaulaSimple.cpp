#include "Kit/TaulaSimple.h"

#include "Kit/PaletaWidgets.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using ReglesTaula::Clic;
using ReglesTaula::OrdreLocal;

bool enllacSegur(const QUrl &url)
{
    const QUrl u(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    return u.isValid() && (esquema == QLatin1String("http") || esquema == QLatin1String("https"))
        && !u.host().isEmpty();
}

bool obreEnllacSegur(const QUrl &url)
{
    if (!enllacSegur(url))
        return false;
    return QDesktopServices::openUrl(url);
}

// ---- model: rows and columns only; cells are drawn by the delegate ----

class ModelTaulaSimple : public QAbstractTableModel {
public:
    explicit ModelTaulaSimple(TaulaSimple *t)
        : QAbstractTableModel(t)
        , m_t(t)
    {
    }
    int rowCount(const QModelIndex &pare = {}) const override
    {
        return pare.isValid() ? 0 : int(m_t->m_caps.isEmpty() ? m_t->m_vistes.size() : m_t->m_mapa.size());
    }
    int columnCount(const QModelIndex &pare = {}) const override
    {
        return pare.isValid() ? 0 : int(m_t->m_columnes.size());
    }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || rol != Qt::DisplayRole || !m_t->m_cel)
            return {};
        if (const qsizetype k = m_t->capDeFila(i.row()); k >= 0)
            return i.column() == 0 ? m_t->m_caps.at(k).text : QVariant();
        const qsizetype f = m_t->filaDeVista(i.row());
        return f < 0 ? QVariant() : m_t->m_cel(f, i.column()).text;
    }
    QVariant headerData(int secc, Qt::Orientation o, int rol) const override
    {
        if (o == Qt::Horizontal && rol == Qt::DisplayRole)
            return m_t->textCapcalera(secc);
        return {};
    }
    void reinicia()
    {
        beginResetModel();
        endResetModel();
    }
    void canviCapcalera() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

private:
    TaulaSimple *m_t;
};

// ---- delegate: one cell ----

class DelegatTaula : public QStyledItemDelegate {
public:
    explicit DelegatTaula(TaulaSimple *t)
        : QStyledItemDelegate(t)
        , m_t(t)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &i) const override
    {
        const Paleta &pal = m_t->paleta();
        const int col = i.column();
        const int n = int(m_t->m_columnes.size());
        p->save();
        if (const qsizetype k = m_t->capDeFila(i.row()); k >= 0) {
            // The caption runs across the whole row from the view's left edge;
            // each cell draws its share, so that a cell repainted alone
            // (hover) shows the same.
            p->setClipRect(opt.rect);
            const QRect fila(0, opt.rect.top(), m_t->m_vista->viewport()->width(), opt.rect.height());
            const QRectF r = QRectF(fila).adjusted(0, fila.height() - m_t->m_alturaCap, 0, 0);
            p->setPen(pal.tinta);
            EstilKit::textAjustat(
                *p, r, m_t->m_caps.at(k).text, m_t->m_lletraCap, 1.0, Qt::AlignLeft | Qt::AlignVCenter);
            p->restore();
            return;
        }
        p->setPen(EstilKit::ambOpacitat(pal.vora, 0.6));
        p->drawLine(opt.rect.topLeft(), opt.rect.topRight());
        const qsizetype fila = m_t->filaDeVista(i.row());
        if (!m_t->m_cel || fila < 0) {
            p->restore();
            return;
        }
        const Cela c = m_t->m_cel(fila, col);
        QRectF r = opt.rect;
        if (col < n - 1)
            r.setRight(r.right() - ReglesTaula::espaiColumnes);
        r.adjust(0, 1 + m_t->m_pad, 0, -m_t->m_pad);
        const Columna &co = m_t->m_columnes.at(col);
        Qt::Alignment al = Qt::AlignVCenter;
        if (co.numerica || co.alineacio == Alineacio::final)
            al |= Qt::AlignRight;
        else if (co.alineacio == Alineacio::centre)
            al |= Qt::AlignHCenter;
        else
            al |= Qt::AlignLeft;
        if (c.fons.isValid() && c.fons.alpha() > 0) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(c.fons);
            p->drawRoundedRect(r.adjusted(0, -2, 0, 2), 4, 4);
            r.adjust(6, 0, -6, 0);
        }
        QColor color = c.enllac.isValid() ? EstilKit::accent()
            : c.color.isValid()           ? c.color
            : c.tenue                     ? pal.tenue
                                          : pal.tinta;
        p->setPen(color);
        QFont f = m_t->lletraCela(c.pes);
        if (c.enllac.isValid())
            f.setUnderline(true);
        EstilKit::textAjustat(*p, r, c.text, f, co.numerica ? 0.8 : 1.0, al);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(80, m_t->alturaFila());
    }

private:
    TaulaSimple *m_t;
};

// ---- header: titles with arrows; only the title text reacts ----

class CapcaleraTaula : public QHeaderView {
public:
    explicit CapcaleraTaula(TaulaSimple *t)
        : QHeaderView(Qt::Horizontal, t)
        , m_t(t)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumSectionSize(0);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setFrameShape(QFrame::NoFrame);
    }
    QSize sizeHint() const override
    {
        return QSize(
            QHeaderView::sizeHint().width(), QFontMetrics(m_t->lletraCela(QFont::Normal)).height() + 6);
    }
    // The rectangle of the title text of a section.
    QRect rectTitol(int secc) const
    {
        const int n = int(m_t->m_columnes.size());
        QRect r(sectionViewportPosition(secc), 0, sectionSize(secc), height() - 4);
        if (secc < n - 1)
            r.setRight(r.right() - int(ReglesTaula::espaiColumnes));
        const QFontMetrics fm(m_t->lletraCela(QFont::Normal));
        const int w = std::min(r.width(), fm.horizontalAdvance(m_t->textCapcalera(secc)) + 2);
        const Columna &c = m_t->m_columnes.at(secc);
        if (c.numerica || c.alineacio == Alineacio::final)
            return QRect(r.right() - w, r.top(), w, r.height());
        if (c.alineacio == Alineacio::centre)
            return QRect(r.center().x() - w / 2, r.top(), w, r.height());
        return QRect(r.left(), r.top(), w, r.height());
    }

protected:
    // The header lies on the table's own background: only the titles are drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        for (int i = 0; i < count(); ++i) {
            const int x = sectionViewportPosition(i);
            const QRect r(x, 0, sectionSize(i), height());
            if (r.right() >= 0 && r.left() <= width())
                paintSection(&p, r, i);
        }
    }
    void paintSection(QPainter *p, const QRect &rect, int secc) const override
    {
        if (secc < 0 || secc >= m_t->m_columnes.size())
            return;
        const Paleta &pal = m_t->paleta();
        p->save();
        p->setPen(m_t->direccio(secc) ? pal.tinta : pal.tenue);
        QRectF r = rect;
        r.setBottom(r.bottom() - 4);
        if (secc < m_t->m_columnes.size() - 1)
            r.setRight(r.right() - ReglesTaula::espaiColumnes);
        const Columna &c = m_t->m_columnes.at(secc);
        Qt::Alignment al = Qt::AlignVCenter;
        al |= (c.numerica || c.alineacio == Alineacio::final) ? Qt::AlignRight
            : c.alineacio == Alineacio::centre                ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
        EstilKit::textAjustat(*p, r, m_t->textCapcalera(secc), m_t->lletraCela(QFont::Normal), 0.7, al);
        p->restore();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const int s = logicalIndexAt(e->position().toPoint());
        const bool sobre
            = s >= 0 && OrdreLocal::clicable(m_t->config()) && rectTitol(s).contains(e->position().toPoint());
        setCursor(sobre ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QHeaderView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const QPoint pt = e->position().toPoint();
        const int s = logicalIndexAt(pt);
        if (e->button() == Qt::LeftButton && s >= 0 && rectTitol(s).contains(pt))
            m_t->clicaCapcalera(s);
        QHeaderView::mouseReleaseEvent(e);
    }

private:
    TaulaSimple *m_t;
};

// ---- the table ----

TaulaSimple::TaulaSimple(const Entorn *entorn, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_vista(new QTableView(this))
    , m_model(new ModelTaulaSimple(this))
    , m_capcalera(new CapcaleraTaula(this))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_vista);
    m_vista->setModel(m_model);
    m_vista->setHorizontalHeader(m_capcalera);
    m_vista->setItemDelegate(new DelegatTaula(this));
    m_vista->verticalHeader()->hide();
    m_vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_vista->setShowGrid(false);
    m_vista->setFrameShape(QFrame::NoFrame);
    m_vista->setSelectionMode(QAbstractItemView::NoSelection);
    m_vista->setFocusPolicy(Qt::NoFocus);
    m_vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vista->setWordWrap(false);
    m_vista->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_vista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vista->viewport()->setAutoFillBackground(false);
    m_vista->setAutoFillBackground(false);
    m_vista->setMouseTracking(true);
    // The widths follow the width the rows really get (less a scroll bar).
    m_vista->viewport()->installEventFilter(this);
    connect(m_vista, &QTableView::clicked, this, [this](const QModelIndex &i) {
        const qsizetype fila = i.isValid() ? filaDeVista(i.row()) : -1;
        if (fila < 0)
            return;
        if (m_cel) {
            const Cela c = m_cel(fila, i.column());
            if (c.enllac.isValid()) {
                obreEnllacSegur(c.enllac);
                return;
            }
        }
        if (m_alClicar)
            m_alClicar(fila);
    });
    entornCanviat();
}

TaulaSimple::~TaulaSimple()
{
    // The view and its header read this table's rows and columns: they go
    // before the members they read.
    m_vista->viewport()->removeEventFilter(this);
    delete m_vista;
    m_vista = nullptr;
}

OrdreLocal::Config TaulaSimple::config() const
{
    OrdreLocal::Config c;
    c.alClicarCapcalera = bool(m_alClicarCapcalera);
    c.ordreDe = m_ordreDe;
    c.valor = bool(m_valor);
    c.servidor = m_servidor ? &*m_servidor : nullptr;
    return c;
}

void TaulaSimple::setColumnes(const QList<Columna> &columnes)
{
    m_columnes = columnes;
    reordena();
}

void TaulaSimple::setFiles(qsizetype n, CelFn cel)
{
    m_n = n;
    m_cel = std::move(cel);
    reordena();
}

void TaulaSimple::setValor(ValorFn valor)
{
    m_valor = std::move(valor);
    reordena();
}

void TaulaSimple::setServidor(std::optional<OrdreServidor> servidor)
{
    m_servidor = std::move(servidor);
    m_model->canviCapcalera();
}

void TaulaSimple::setAlClicarCapcalera(std::function<void(int)> f)
{
    m_alClicarCapcalera = std::move(f);
    reordena();
}

void TaulaSimple::setOrdreDe(std::function<std::optional<int>(int)> f)
{
    m_ordreDe = std::move(f);
    m_model->canviCapcalera();
    m_capcalera->viewport()->update();
}

void TaulaSimple::setAlClicar(std::function<void(qsizetype)> f)
{
    m_alClicar = std::move(f);
    m_vista->viewport()->setCursor(m_alClicar ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TaulaSimple::setPadVertical(double pad)
{
    if (pad == m_pad)
        return;
    m_pad = pad;
    entornCanviat();
}

void TaulaSimple::setCapsGrup(QList<CapGrupTaula> caps)
{
    if (caps == m_caps)
        return;
    m_caps = std::move(caps);
    reordena();
}

qsizetype TaulaSimple::capDeFila(int filaVista) const
{
    if (m_caps.isEmpty() || filaVista < 0 || filaVista >= m_mapa.size())
        return -1;
    const qsizetype v = m_mapa.at(filaVista);
    return v < 0 ? -1 - v : -1;
}

qsizetype TaulaSimple::filaDeVista(int filaVista) const
{
    if (m_caps.isEmpty())
        return filaVista >= 0 && filaVista < m_vistes.size() ? m_vistes.at(filaVista) : -1;
    if (filaVista < 0 || filaVista >= m_mapa.size())
        return -1;
    const qsizetype v = m_mapa.at(filaVista);
    return v < 0 ? -1 : m_vistes.at(v);
}

void TaulaSimple::setAlCompletAlContingut(bool b)
{
    m_completa = b;
    m_vista->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    ajustaAltura();
}

std::optional<int> TaulaSimple::direccio(int i) const
{
    return m_ordre.direccio(i, config());
}

void TaulaSimple::clicaCapcalera(int i)
{
    const auto c = config();
    if (!OrdreLocal::clicable(c))
        return;
    const Clic r = m_ordre.clica(i, c);
    switch (r.accio) {
    case Clic::Accio::fora:
        m_alClicarCapcalera(i);
        break;
    case Clic::Accio::servidor:
        reordena();
        if (m_servidor && m_servidor->ordena)
            m_servidor->ordena(r.clau);
        break;
    case Clic::Accio::local:
        reordena();
        break;
    case Clic::Accio::cap:
        break;
    }
    m_capcalera->viewport()->update();
}

QString TaulaSimple::textCapcalera(int i) const
{
    if (i < 0 || i >= m_columnes.size())
        return {};
    QString t = m_columnes.at(i).titol.toUpper();
    if (const auto d = direccio(i))
        t += *d < 0 ? QStringLiteral(" ▾") : QStringLiteral(" ▴");
    return t;
}

bool TaulaSimple::ambCapcalera() const
{
    for (const auto &c : m_columnes)
        if (!c.titol.isEmpty())
            return true;
    return false;
}

int TaulaSimple::alturaFila() const
{
    return m_alturaLletra + int(std::ceil(2 * m_pad)) + 1;
}

void TaulaSimple::reordena()
{
    QList<qsizetype> r;
    if (!m_alClicarCapcalera && m_valor && m_ordre.col() && *m_ordre.col() < m_columnes.size()) {
        const int col = *m_ordre.col();
        QList<ValorOrdre> claus;
        claus.reserve(m_n);
        for (qsizetype i = 0; i < m_n; ++i)
            claus.append(m_valor(i, col));
        r = ordenaPosicionsFiles(claus, m_ordre.desc());
    } else {
        r.reserve(m_n);
        for (qsizetype i = 0; i < m_n; ++i)
            r.append(i);
    }
    m_vistes = std::move(r);
    // Each caption before its first row; captions past the end close the list.
    m_mapa.clear();
    if (!m_caps.isEmpty()) {
        m_mapa.reserve(m_vistes.size() + m_caps.size());
        qsizetype k = 0;
        for (qsizetype i = 0; i < m_vistes.size(); ++i) {
            for (; k < m_caps.size() && m_caps.at(k).inici <= i; ++k)
                m_mapa.append(-1 - k);
            m_mapa.append(i);
        }
        for (; k < m_caps.size(); ++k)
            m_mapa.append(-1 - k);
    }
    m_model->reinicia();
    ajustaCaps();
    m_capcalera->setVisible(ambCapcalera());
    ajustaAmples();
    ajustaAltura();
}

void TaulaSimple::ajustaAmples()
{
    // Until the first measure the offered width counts as unlimited.
    const double ofert = m_mesurat ? double(m_vista->viewport()->width()) : qInf();
    const auto a = ReglesTaula::amplades(m_columnes, ofert);
    m_desplaca = a.desplaca;
    for (int i = 0; i < a.amples.size(); ++i) {
        const double gap = i < a.amples.size() - 1 ? ReglesTaula::espaiColumnes : 0;
        m_vista->setColumnWidth(i, int(std::floor(a.amples.at(i) + gap)));
    }
}

void TaulaSimple::ajustaAltura()
{
    if (!m_completa) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        updateGeometry();
        return;
    }
    const int cap = m_capcalera->isHidden() ? 0 : m_capcalera->sizeHint().height();
    int caps = 0;
    for (qsizetype k = 0; k < m_caps.size(); ++k)
        caps += alturaCap(k);
    setFixedHeight(cap + int(m_vistes.size()) * alturaFila() + caps + 2);
}

void TaulaSimple::ajustaCaps()
{
    // One resize per caption row; with the header's updates off each resize
    // costs a constant, not a walk over every row.
    QHeaderView *h = m_vista->verticalHeader();
    const bool actives = h->updatesEnabled();
    h->setUpdatesEnabled(false);
    for (qsizetype r = 0; r < m_mapa.size(); ++r)
        if (const qsizetype v = m_mapa.at(r); v < 0)
            h->resizeSection(int(r), alturaCap(-1 - v));
    h->setUpdatesEnabled(actives);
}

QFont TaulaSimple::lletraCap() const
{
    return m_lletraCap;
}

int TaulaSimple::alturaCap(qsizetype k) const
{
    return m_alturaCap + (k > 0 ? 10 : 0);
}

QSize TaulaSimple::sizeHint() const
{
    const int cap = ambCapcalera() ? m_capcalera->sizeHint().height() : 0;
    const qsizetype files = m_completa ? m_vistes.size() : std::min<qsizetype>(m_vistes.size(), 12);
    return QSize(int(ReglesTaula::ampleMinim(m_columnes)), cap + int(files) * alturaFila() + 2);
}

bool TaulaSimple::eventFilter(QObject *o, QEvent *e)
{
    if (m_vista && o == m_vista->viewport() && e->type() == QEvent::Resize) {
        m_mesurat = true;
        ajustaAmples();
    }
    return WidgetKit::eventFilter(o, e);
}

void TaulaSimple::resizeEvent(QResizeEvent *e)
{
    WidgetKit::resizeEvent(e);
    m_mesurat = true;
    ajustaAmples();
}

QFont TaulaSimple::lletraCela(QFont::Weight pes) const
{
    auto it = m_lletres.constFind(int(pes));
    if (it == m_lletres.constEnd())
        it = m_lletres.insert(int(pes), lletra(13, pes));
    return it.value();
}

void TaulaSimple::entornCanviat()
{
    m_lletres.clear();
    m_alturaLletra = QFontMetrics(lletraCela(QFont::Normal)).height();
    m_lletraCap = lletra(14, QFont::DemiBold);
    m_alturaCap = QFontMetrics(m_lletraCap).height();
    // The rows lie on the surface around the table.
    QPalette q = paletaQt(paleta());
    q.setColor(QPalette::Base, Qt::transparent);
    setPalette(q);
    m_vista->verticalHeader()->setDefaultSectionSize(alturaFila());
    ajustaCaps();
    m_capcalera->setFixedHeight(m_capcalera->sizeHint().height());
    ajustaAmples();
    ajustaAltura();
    WidgetKit::entornCanviat();
    m_vista->viewport()->update();
}
