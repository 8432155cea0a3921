#include "Figures/ArbreObjectesView.h"

#include "Figures/FigureStore.h"
#include "Figures/IconaEina.h"
#include "Fonaments/Idioma.h"
#include "Kit/Entorn.h"
#include "Kit/IconesSimbol.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor forta(const TemaAplicada &t)
{
    return t.fonsClar ? QColor(0x1f, 0x24, 0x30) : QColor(0xd6, 0xda, 0xe2);
}

QColor suau(const TemaAplicada &t)
{
    return t.fonsClar ? QColor(0x6b, 0x72, 0x80) : QColor(0x7b, 0x84, 0x94);
}

QColor fonsPanell(const TemaAplicada &t)
{
    return t.fonsClar ? t.panell() : QColor(0x0c, 0x0f, 0x14);
}

QList<FilaArbreVista> filesDe(const QList<Figure> &figures)
{
    QList<FilaArbreVista> r;
    const QList<FilaArbre> files = filesArbre(figures);
    r.reserve(files.size());
    for (const FilaArbre &f : files) {
        const Figure &fig = figures.at(f.index);
        r << FilaArbreVista{
            fig.id, f, fig.mena, fig.nom, fig.amagada.value_or(false), fig.bloquejada.value_or(false)};
    }
    return r;
}

// The three buttons of a row, right to left from the row's trailing edge.
constexpr int costatBoto = 28;
constexpr int separacio = 8;
constexpr int margeFons = 6;
constexpr int margeContingut = 8;

struct BotoFila {
    QString simbol;
    QString ajuda;
    bool marcat;
};

BotoFila botoDe(DelegatArbreObjectes::Part part, const FilaArbreVista &f)
{
    switch (part) {
    case DelegatArbreObjectes::Part::amaga:
        return f.amagada ? BotoFila{QStringLiteral("eye.slash"), QStringLiteral("Mostra"), true}
                         : BotoFila{QStringLiteral("eye"), QStringLiteral("Amaga"), false};
    case DelegatArbreObjectes::Part::bloqueja:
        return f.bloquejada ? BotoFila{QStringLiteral("lock"), QStringLiteral("Desbloqueja"), true}
                            : BotoFila{QStringLiteral("lock.open"), QStringLiteral("Bloqueja"), false};
    case DelegatArbreObjectes::Part::esborra:
        return {QStringLiteral("trash"), QStringLiteral("Esborra#arbre"), false};
    default:
        return {};
    }
}

// The name field's editor remembers the drawing it was opened on.
const char *const propietatId = "quorvelIdFigura";

} // namespace

// --- Model ---

ModelArbreObjectes::ModelArbreObjectes(FigureStore *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_files(filesDe(store->figures()))
{
    m_seleccionada = filaSeleccionada();
    connect(store, &FigureStore::figuresChanged, this, &ModelArbreObjectes::refes);
    connect(store, &FigureStore::selectedChanged, this, &ModelArbreObjectes::seleccioCanviada);
}

int ModelArbreObjectes::rowCount(const QModelIndex &pare) const
{
    return pare.isValid() ? 0 : int(m_files.size());
}

QVariant ModelArbreObjectes::data(const QModelIndex &index, int rol) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const FilaArbreVista &f = m_files.at(index.row());
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return f.nomPropi.value_or(QString());
    case Qt::AccessibleTextRole:
        return f.fila.propi ? f.fila.nom : ::tr(f.fila.nom);
    case RolSeleccionada:
        return index.row() == m_seleccionada;
    default:
        return {};
    }
}

Qt::ItemFlags ModelArbreObjectes::flags(const QModelIndex &index) const
{
    // The name field is the one editable part; the list keeps no selection
    // of its own, the store's is drawn.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}

int ModelArbreObjectes::filaDe(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i)
        if (m_files.at(i).id == id)
            return int(i);
    return -1;
}

int ModelArbreObjectes::filaSeleccionada() const
{
    const auto s = m_store->selected();
    const qsizetype n = m_files.size();
    return s && *s >= 0 && *s < n ? int(n - 1 - *s) : -1;
}

void ModelArbreObjectes::refes()
{
    QList<FilaArbreVista> noves = filesDe(m_store->figures());
    const qsizetype nv = m_files.size(), nn = noves.size();
    // The rows both lists share at either end keep their place (an edit, a
    // rename or a hide changes no id); only the stretch between is replaced.
    qsizetype inici = 0;
    while (inici < nv && inici < nn && m_files.at(inici).id == noves.at(inici).id)
        ++inici;
    qsizetype fi = 0;
    while (fi < nv - inici && fi < nn - inici && m_files.at(nv - 1 - fi).id == noves.at(nn - 1 - fi).id)
        ++fi;
    const int antigaSeleccionada = m_seleccionada;
    if (nv - inici - fi > 0) {
        beginRemoveRows({}, int(inici), int(nv - fi - 1));
        m_files.remove(inici, nv - inici - fi);
        endRemoveRows();
    }
    if (nn - inici - fi > 0) {
        beginInsertRows({}, int(inici), int(nn - fi - 1));
        for (qsizetype i = inici; i < nn - fi; ++i)
            m_files.insert(i, noves.at(i));
        endInsertRows();
    }
    for (qsizetype i = 0; i < nn; ++i) {
        // The index of every row moves when a row below is added or
        // removed; that is no change of what the row shows.
        if (m_files.at(i) == noves.at(i))
            continue;
        const bool mostra = m_files.at(i).fila.nom != noves.at(i).fila.nom
            || m_files.at(i).fila.propi != noves.at(i).fila.propi || m_files.at(i).mena != noves.at(i).mena
            || m_files.at(i).nomPropi != noves.at(i).nomPropi || m_files.at(i).amagada != noves.at(i).amagada
            || m_files.at(i).bloquejada != noves.at(i).bloquejada;
        m_files[i] = noves.at(i);
        if (mostra)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    m_seleccionada = filaSeleccionada();
    if (m_seleccionada != antigaSeleccionada) {
        if (antigaSeleccionada >= 0 && antigaSeleccionada < nn)
            Q_EMIT dataChanged(index(antigaSeleccionada), index(antigaSeleccionada), {RolSeleccionada});
        if (m_seleccionada >= 0)
            Q_EMIT dataChanged(index(m_seleccionada), index(m_seleccionada), {RolSeleccionada});
    }
}

void ModelArbreObjectes::seleccioCanviada()
{
    const int abans = m_seleccionada;
    m_seleccionada = filaSeleccionada();
    if (abans == m_seleccionada)
        return;
    if (abans >= 0 && abans < m_files.size())
        Q_EMIT dataChanged(index(abans), index(abans), {RolSeleccionada});
    if (m_seleccionada >= 0)
        Q_EMIT dataChanged(index(m_seleccionada), index(m_seleccionada), {RolSeleccionada});
}

// --- Delegate ---

DelegatArbreObjectes::DelegatArbreObjectes(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QRect DelegatArbreObjectes::rectPart(const QRect &fila, Part part)
{
    const int esquerra = fila.left() + margeFons + margeContingut;
    const int dreta = fila.right() + 1 - margeFons - margeContingut;
    const int y = fila.top() + (fila.height() - costatBoto) / 2;
    const auto boto = [&](int desDeLaDreta) {
        return QRect(
            dreta - (desDeLaDreta + 1) * costatBoto - desDeLaDreta * separacio, y, costatBoto, costatBoto);
    };
    switch (part) {
    case Part::esborra:
        return boto(0);
    case Part::bloqueja:
        return boto(1);
    case Part::amaga:
        return boto(2);
    case Part::nom: {
        const int x = esquerra + 24 + separacio;
        return QRect(x, fila.top() + 4, boto(2).left() - separacio - x, fila.height() - 8);
    }
    case Part::fila:
        return fila.adjusted(margeFons, 0, -margeFons, 0);
    case Part::cap:
        break;
    }
    return {};
}

DelegatArbreObjectes::Part DelegatArbreObjectes::partA(const QRect &fila, QPoint punt)
{
    for (Part p : {Part::amaga, Part::bloqueja, Part::esborra, Part::nom})
        if (rectPart(fila, p).contains(punt))
            return p;
    return fila.contains(punt) ? Part::fila : Part::cap;
}

void DelegatArbreObjectes::paint(
    QPainter *p, const QStyleOptionViewItem &opcio, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ModelArbreObjectes *>(index.model());
    if (!model)
        return;
    const FilaArbreVista &f = model->fila(index.row());
    const QRect r = opcio.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (index.data(ModelArbreObjectes::RolSeleccionada).toBool()) {
        QPainterPath fons;
        fons.addRoundedRect(QRectF(rectPart(r, Part::fila)), 6, 6);
        p->fillPath(fons, m_tema.fonsClar ? QColor(0, 0, 0, 26) : QColor(255, 255, 255, 26));
    }
    if (f.amagada)
        p->setOpacity(0.5);
    const QColor tinta = forta(m_tema);
    const int x0 = r.left() + margeFons + margeContingut;
    pintaIconaEinaDeCau(*p, QRectF(x0, r.top() + (r.height() - 24) / 2, 24, 24), f.mena, tinta);

    // An open name field draws the name itself.
    if (m_editant != index) {
        const QRect rn = rectPart(r, Part::nom);
        const bool propi = f.nomPropi && !f.nomPropi->isEmpty();
        p->setFont(lletra(14));
        QColor c = tinta;
        if (!propi) {
            c = suau(m_tema);
            c.setAlphaF(0.8f);
        }
        p->setPen(c);
        const QString text = propi ? *f.nomPropi : (f.fila.propi ? QString() : ::tr(f.fila.nom));
        p->drawText(rn.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            p->fontMetrics().elidedText(text, Qt::ElideRight, rn.width() - 2));
    }
    for (Part part : {Part::amaga, Part::bloqueja, Part::esborra}) {
        const BotoFila b = botoDe(part, f);
        const QRect rb = rectPart(r, part);
        const QColor c = b.marcat ? tinta : suau(m_tema);
        const QString clau = b.simbol + c.name();
        auto it = m_icones.constFind(clau);
        if (it == m_icones.cend())
            it = m_icones.insert(clau, iconaSimbol(b.simbol, c, 13));
        it->paint(p,
            rb.adjusted((costatBoto - 13) / 2, (costatBoto - 13) / 2, -(costatBoto - 13) / 2,
                -(costatBoto - 13) / 2));
    }
    p->restore();
}

QSize DelegatArbreObjectes::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {ArbreObjectesView::ampleMinim, altFila};
}

QWidget *DelegatArbreObjectes::createEditor(
    QWidget *pare, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ModelArbreObjectes *>(index.model());
    if (!model)
        return nullptr;
    const FilaArbreVista &f = model->fila(index.row());
    auto *camp = new QLineEdit(pare);
    camp->setFrame(false);
    camp->setFont(lletra(14));
    camp->setProperty(propietatId, f.id);
    QPalette pal = camp->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, forta(m_tema));
    QColor placeholder = suau(m_tema);
    placeholder.setAlphaF(0.8f);
    pal.setColor(QPalette::PlaceholderText, placeholder);
    camp->setPalette(pal);
    camp->setAttribute(Qt::WA_TranslucentBackground);
    m_editant = index;
    connect(camp, &QObject::destroyed, this, [this, index = QPersistentModelIndex(index)] {
        if (m_editant == index)
            m_editant = QPersistentModelIndex();
    });
    connect(camp, &QLineEdit::textEdited, this, [this, camp](const QString &text) {
        if (onNom)
            onNom(camp->property(propietatId).toUuid(), text);
    });
    return camp;
}

void DelegatArbreObjectes::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *camp = qobject_cast<QLineEdit *>(editor);
    const auto *model = qobject_cast<const ModelArbreObjectes *>(index.model());
    if (!camp || !model)
        return;
    const FilaArbreVista &f = model->fila(index.row());
    const QString text = f.nomPropi.value_or(QString());
    // The field's own edits come back from the store unchanged: setting
    // them again would move the cursor under the typing.
    if (camp->text() != text)
        camp->setText(text);
    camp->setPlaceholderText(f.fila.propi ? QString() : ::tr(f.fila.nom));
}

void DelegatArbreObjectes::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // Every edit is written as it is typed.
}

void DelegatArbreObjectes::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &opcio, const QModelIndex &) const
{
    editor->setGeometry(rectPart(opcio.rect, Part::nom));
}

// --- View ---

ArbreObjectesView::ArbreObjectesView(FigureStore *store, const TemaAplicada &tema, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_tema(tema)
{
    setObjectName(QStringLiteral("arbreObjectes"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->setSizeConstraint(QLayout::SetFixedSize);

    m_titol = new QLabel(::tr("Arbre d'objectes"), this);
    m_titol->setFont(lletra(15, QFont::DemiBold));
    m_titol->setContentsMargins(14, 12, 14, 8);
    columna->addWidget(m_titol);

    m_buit = new QLabel(::tr("Cap dibuix"), this);
    m_buit->setFont(lletra(14));
    m_buit->setContentsMargins(14, 4, 14, 14);
    columna->addWidget(m_buit);

    m_model = new ModelArbreObjectes(store, this);
    m_delegat = new DelegatArbreObjectes(this);
    m_delegat->onNom = [this](const QUuid &id, const QString &text) { reanomena(id, text); };
    m_llista = new QListView(this);
    m_llista->setObjectName(QStringLiteral("filesArbre"));
    m_llista->setFrameShape(QFrame::NoFrame);
    m_llista->setUniformItemSizes(true);
    m_llista->setSelectionMode(QAbstractItemView::NoSelection);
    m_llista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_llista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_llista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_llista->setMouseTracking(true);
    m_llista->setModel(m_model);
    m_llista->setItemDelegate(m_delegat);
    m_llista->viewport()->installEventFilter(this);
    m_llista->setFixedWidth(ampleMinim);
    columna->addWidget(m_llista);

    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ArbreObjectesView::actualitzaBuit);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ArbreObjectesView::actualitzaBuit);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ArbreObjectesView::actualitzaBuit);
    aplicaTema();
    actualitzaBuit();
}

void ArbreObjectesView::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    aplicaTema();
}

void ArbreObjectesView::aplicaTema()
{
    m_delegat->setTema(m_tema);
    QPalette p = palette();
    p.setColor(QPalette::Window, fonsPanell(m_tema));
    p.setColor(QPalette::Base, fonsPanell(m_tema));
    p.setColor(QPalette::WindowText, forta(m_tema));
    p.setColor(QPalette::Text, forta(m_tema));
    setPalette(p);
    setAutoFillBackground(true);
    QPalette pb = m_buit->palette();
    pb.setColor(QPalette::WindowText, suau(m_tema));
    m_buit->setPalette(pb);
    // A thin scroll bar in the panel's colours, not the platform's light one.
    QColor mans = suau(m_tema);
    mans.setAlphaF(0.6f);
    m_llista->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(mans.name(QColor::HexArgb)));
    m_llista->viewport()->update();
}

void ArbreObjectesView::actualitzaBuit()
{
    const int n = m_model->rowCount();
    m_buit->setVisible(n == 0);
    m_llista->setVisible(n > 0);
    const int maxim = altMaxim - m_titol->sizeHint().height();
    m_llista->setFixedHeight(std::clamp(n * DelegatArbreObjectes::altFila + 6, 0, std::max(0, maxim)));
}

QSize ArbreObjectesView::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(ampleMinim, 0));
}

std::optional<int> ArbreObjectesView::indexDe(const QUuid &id) const
{
    const QList<Figure> &figs = m_store->figures();
    // Top-most first: the rows a user reaches most are near the end.
    for (qsizetype i = figs.size() - 1; i >= 0; --i)
        if (figs.at(i).id == id)
            return int(i);
    return std::nullopt;
}

void ArbreObjectesView::selecciona(const QUuid &id)
{
    const auto i = indexDe(id);
    if (!i || m_store->figures().at(*i).amagada.value_or(false))
        return;
    m_store->setSelected(*i);
}

void ArbreObjectesView::alternaAmagada(const QUuid &id)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    QList<Figure> figs = m_store->figures();
    Figure &f = figs[*i];
    const bool amagada = f.amagada.value_or(false);
    if (!amagada && m_store->selected() == *i)
        m_store->setSelected(std::nullopt);
    if (amagada)
        f.amagada.reset();
    else
        f.amagada = true;
    m_store->setFigures(figs);
}

void ArbreObjectesView::alternaBloquejada(const QUuid &id)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    QList<Figure> figs = m_store->figures();
    Figure &f = figs[*i];
    if (f.bloquejada.value_or(false))
        f.bloquejada.reset();
    else
        f.bloquejada = true;
    m_store->setFigures(figs);
}

void ArbreObjectesView::esborra(const QUuid &id)
{
    if (const auto i = indexDe(id))
        m_store->remove(*i);
}

void ArbreObjectesView::reanomena(const QUuid &id, const QString &text)
{
    const auto i = indexDe(id);
    if (!i)
        return;
    QList<Figure> figs = m_store->figures();
    Figure &f = figs[*i];
    if (text.isEmpty())
        f.nom.reset();
    else
        f.nom = text;
    m_store->setFigures(figs);
}

QLineEdit *ArbreObjectesView::editaNom(const QUuid &id)
{
    const int fila = m_model->filaDe(id);
    if (fila < 0)
        return nullptr;
    const QModelIndex index = m_model->index(fila);
    m_llista->scrollTo(index);
    m_llista->edit(index);
    return qobject_cast<QLineEdit *>(m_llista->indexWidget(index));
}

bool ArbreObjectesView::eventFilter(QObject *objecte, QEvent *event)
{
    if (objecte != m_llista->viewport())
        return QWidget::eventFilter(objecte, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return true;
        const QPoint punt = e->position().toPoint();
        const QModelIndex index = m_llista->indexAt(punt);
        if (!index.isValid())
            return true;
        const QRect r = m_llista->visualRect(index);
        const auto part = DelegatArbreObjectes::partA(r, punt);
        if (event->type() == QEvent::MouseButtonPress) {
            m_premut = index;
            m_partPremuda = int(part);
            if (part == DelegatArbreObjectes::Part::nom)
                m_llista->edit(index);
            return true;
        }
        // A button acts when released over the part it was pressed on.
        if (m_premut != index || m_partPremuda != int(part))
            return true;
        m_premut = QPersistentModelIndex();
        const QUuid id = m_model->fila(index.row()).id;
        switch (part) {
        case DelegatArbreObjectes::Part::amaga:
            alternaAmagada(id);
            break;
        case DelegatArbreObjectes::Part::bloqueja:
            alternaBloquejada(id);
            break;
        case DelegatArbreObjectes::Part::esborra:
            esborra(id);
            break;
        case DelegatArbreObjectes::Part::fila:
            selecciona(id);
            break;
        default:
            break;
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::ToolTip: {
        auto *e = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_llista->indexAt(e->pos());
        if (!index.isValid())
            break;
        const auto part = DelegatArbreObjectes::partA(m_llista->visualRect(index), e->pos());
        const BotoFila b = botoDe(part, m_model->fila(index.row()));
        if (b.ajuda.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(e->globalPos(), ::tr(b.ajuda), m_llista->viewport());
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(objecte, event);
}

// --- Popover ---

PopoverArbre::PopoverArbre(FigureStore *store, const TemaAplicada &tema, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("popoverArbre"));
    setAttribute(Qt::WA_NoMouseReplay);
    // A hairline in the rail's line colour marks the popover's edge.
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(1, 1, 1, 1);
    capa->setSizeConstraint(QLayout::SetFixedSize);
    m_arbre = new ArbreObjectesView(store, tema, this);
    capa->addWidget(m_arbre);
    setTema(tema);
}

void PopoverArbre::setTema(const TemaAplicada &tema)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, tema.fonsClar ? QColor(0xdc, 0xdf, 0xe6) : QColor(0x26, 0x2c, 0x38));
    setPalette(p);
    m_arbre->setTema(tema);
}

void PopoverArbre::obre(QPoint global)
{
    adjustSize();
    QPoint p = global;
    if (const QScreen *pantalla = QGuiApplication::screenAt(global)) {
        const QRect r = pantalla->availableGeometry();
        p.setX(std::clamp(p.x(), r.left(), std::max(r.left(), r.right() + 1 - width())));
        p.setY(std::clamp(p.y(), r.top(), std::max(r.top(), r.bottom() + 1 - height())));
    }
    move(p);
    show();
}

void PopoverArbre::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT tancat();
}

#include "moc_ArbreObjectesView.cpp"
