/*
 * Builds the input controls of a figure editor, each bound to a value kept elsewhere through a
 * read and a write function, so none of them holds its own copy. User input goes straight to the
 * write function, and most controls then call refresca to read the value back and show what was
 * really stored. refresca is also the way to show a change made elsewhere. It must not write, so
 * signals are blocked around widgets whose change signal does. Constructors call it last, once the
 * child widgets it touches exist. Two free functions lay out the titled sections and labelled
 * rows.
 */
#include "Figures/ControlsEditor.h"

#include "Figures/EditorFigura.h"
#include "Fonaments/Idioma.h"
#include "Temes/SelectorColor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel *titolSeccio(const QString &text, QWidget *pare)
{
    // Starts from the label's own font, so only the weight changes and family and size stay
    // inherited.
    auto *l = new QLabel(text, pare);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// A chip: its drawing across the face, outlined, tinted while checked.
class XipEditor : public QAbstractButton {
public:
    // The drawing function must be callable: paintEvent runs it without a test, and an empty
    // std::function would throw there.
    XipEditor(XipsEditor::Dibuix dibuix, QWidget *parent)
        : QAbstractButton(parent)
        , m_dibuix(std::move(dibuix))
    {
        setCheckable(true);
        setMinimumHeight(26);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {40, 26}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor primari = palette().color(QPalette::WindowText);
        // Half a pixel inwards on each side puts the 1-pixel outline on whole pixels. For a
        // 40-wide chip it runs from 0.5 to 39.5, so the pen covers 0–1 and 39–40 and isn't cut off
        // at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            QColor fons = primari;
            fons.setAlphaF(0.08);
            p.setBrush(fons);
        } else {
            p.setBrush(Qt::NoBrush);
        }
        QColor vora = primari;
        if (!isChecked())
            vora.setAlphaF(0.35);
        p.setPen(QPen(vora, 1));
        p.drawRoundedRect(r, 6, 6);
        // One palette colour serves three strengths: checked gives an 8 % fill with full outline
        // and ink, unchecked gives no fill, a 35 % outline and 60 % ink. Taking it from the
        // palette lets the chip follow a palette change.
        QColor tinta = primari;
        if (!isChecked())
            tinta.setAlphaF(0.6);
        // Pen and brush are both set to the ink before the callback runs, so a drawing can stroke
        // or fill without knowing the checked state.
        p.setPen(QPen(tinta, 1));
        p.setBrush(tinta);
        // The drawing gets 6 pixels less on the left and right but the full height: a 40 by 26
        // chip leaves a face 28 wide starting at x = 6. The clip keeps a drawing that overshoots
        // off the rounded outline.
        const QRectF cara = QRectF(rect()).adjusted(6, 0, -6, 0);
        p.save();
        p.setClipRect(cara);
        m_dibuix(p, cara);
        p.restore();
    }

private:
    XipsEditor::Dibuix m_dibuix;
};

// Checkable so that the chosen segment can look pressed; which one is pressed is decided by
// SegmentsEditor::refresca, not by the click.
QToolButton *segment(const QString &text, QWidget *pare)
{
    auto *b = new QToolButton(pare);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Returns the inner layout, to which the caller adds the section's rows. The box is created
// without a parent and gets one through the layout it's added to. `titol` is translated here, so
// it's passed as source text.
QVBoxLayout *seccioEditor(QVBoxLayout *columna, const QString &titol)
{
    auto *caixa = new QWidget;
    auto *l = new QVBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 6);
    l->setSpacing(8);
    l->addWidget(titolSeccio(::tr(titol), caixa));
    columna->addWidget(caixa);
    return l;
}

// The returned row has no parent until the caller puts it in a layout, and it takes `contingut` as
// its child.
QWidget *filaEditor(const QString &titol, QWidget *contingut)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto *etiqueta = new QLabel(::tr(titol), w);
    // A fixed width makes the contents of stacked rows start at the same x. Plain text keeps a
    // title containing markup characters from being rendered as rich text.
    etiqueta->setFixedWidth(100);
    etiqueta->setTextFormat(Qt::PlainText);
    // A long title shrinks down to 80 % of the font to fit its column.
    const int ample = etiqueta->fontMetrics().horizontalAdvance(etiqueta->text());
    if (ample > 100) {
        QFont f = etiqueta->font();
        // A title 110 wide is scaled by 100/110, about 0.91, and fits. One 150 wide would need
        // 0.67 but stops at 0.8, so it still measures about 120 and is cut at the column's edge.
        f.setPointSizeF(f.pointSizeF() * std::max(0.8, 100.0 / ample));
        etiqueta->setFont(f);
    }
    l->addWidget(etiqueta);
    l->addWidget(contingut);
    l->addStretch(0);
    return w;
}

// ---------------------------------------------------------------- slider

ReguladorEditor::ReguladorEditor(const QString &titol, Vincle<double> valor, double minim, double maxim,
    double pas, const QString &unitat, QWidget *parent)
    : ControlEditor(parent)
    , m_valor(std::move(valor))
    , m_min(minim)
    , m_max(maxim)
    , m_pas(pas > 0 ? pas : 1)
{
    auto *contingut = new QWidget;
    auto *l = new QHBoxLayout(contingut);
    l->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, contingut);
    // The slider counts whole steps from the minimum, not values. The 1e-9 absorbs rounding in the
    // division: 0 to 0.3 by 0.1 gives 2.9999999999999996, which floor alone would turn into 2
    // steps instead of 3. The divisor can't be zero, since a step of zero or less was replaced by
    // 1.
    m_slider->setRange(0, static_cast<int>(std::floor((m_max - m_min) / m_pas + 1e-9)));
    m_slider->setAccessibleName(::tr(titol));
    m_camp = new QLineEdit(contingut);
    m_camp->setFixedWidth(52);
    m_camp->setAlignment(Qt::AlignRight);
    m_camp->setAccessibleName(::tr(titol));
    auto *u = new QLabel(unitat, contingut);
    u->setEnabled(false);
    l->addWidget(m_slider, 1);
    l->addWidget(m_camp);
    l->addWidget(u);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(filaEditor(titol, contingut));
    connect(m_slider, &QSlider::valueChanged, this, [this](int pos) {
        // Capping at the maximum removes rounding overshoot: position 3 with step 0.1 computes
        // 0.30000000000000004 and is stored as 0.3.
        m_valor.escriu(std::min(m_max, m_min + pos * m_pas));
        const QSignalBlocker b(m_camp);
        // The text comes from the value read back, not from `pos`, so the field shows what the
        // binding accepted.
        m_camp->setText(QLocale().toString(EditorFigura::arrodonitRegulador(m_valor.llegeix())));
    });
    connect(m_camp, &QLineEdit::editingFinished, this, &ReguladorEditor::commit);
    refresca();
}

void ReguladorEditor::commit()
{
    // Text that gives no number writes nothing, and the refresh below puts the stored value back
    // in the field.
    if (const auto n = EditorFigura::enterDeText(m_camp->text(), QLocale()))
        m_valor.escriu(EditorFigura::limitaRegulador(double(*n), m_min, m_max));
    // Must come before refresca, which leaves a focused, modified field alone. Enter commits
    // without losing focus, so the typed text would otherwise stay.
    m_camp->setModified(false);
    refresca();
}

void ReguladorEditor::refresca()
{
    const double v = m_valor.llegeix();
    {
        // Without the blocker, moving the slider here would run its valueChanged handler and write
        // the value snapped to a step. With range 0 to 10 and step 1, merely showing 2.4 would
        // store 2.
        const QSignalBlocker b(m_slider);
        // Only the slider position is clamped; the field below is filled from `v` itself. With
        // range 1 to 50 and step 1, a stored 60 puts the slider at 49, its last position.
        m_slider->setValue(static_cast<int>(std::lround((std::clamp(v, m_min, m_max) - m_min) / m_pas)));
    }
    // A refresh from elsewhere must not wipe out a number the user is still typing.
    if (!(m_camp->hasFocus() && m_camp->isModified())) {
        const QSignalBlocker b(m_camp);
        m_camp->setText(QLocale().toString(EditorFigura::arrodonitRegulador(v)));
    }
}

// ---------------------------------------------------------------- optional number

CampNumericEditor::CampNumericEditor(const QString &titol, Vincle<std::optional<double>> valor,
    std::optional<double> defecte, double minim, double maxim, const QString &placeholder,
    std::optional<int> decimals, bool compacte, QWidget *parent)
    : ControlEditor(parent)
    , m_valor(std::move(valor))
    , m_defecte(defecte)
    , m_min(minim)
    , m_max(maxim)
    , m_decimals(decimals)
{
    m_camp = new QLineEdit;
    m_camp->setFixedWidth(110);
    m_camp->setAlignment(Qt::AlignRight);
    m_camp->setAccessibleName(::tr(titol));
    if (!placeholder.isEmpty())
        m_camp->setPlaceholderText(::tr(placeholder));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (compacte) {
        l->setSpacing(6);
        auto *t = new QLabel(::tr(titol), this);
        t->setTextFormat(Qt::PlainText);
        l->addWidget(t);
        l->addWidget(m_camp);
    } else {
        l->addWidget(filaEditor(titol, m_camp));
    }
    connect(m_camp, &QLineEdit::editingFinished, this, &CampNumericEditor::commit);
    refresca();
}

// Does nothing unless the user edited the text. The field may be showing the default for an unset
// value, and just tabbing through it must not store that default.
void CampNumericEditor::commit()
{
    if (!m_camp->isModified())
        return;
    // Three outcomes: remove the value, set it, or neither, in which case the stored value stays
    // and refresca restores its text.
    const auto c = EditorFigura::compromisCamp(m_camp->text(), m_min, m_max, QLocale());
    if (c.efecte == EditorFigura::CompromisCamp::Efecte::treu)
        m_valor.escriu(std::nullopt);
    else if (c.efecte == EditorFigura::CompromisCamp::Efecte::posa)
        m_valor.escriu(c.valor);
    m_camp->setModified(false);
    refresca();
}

void CampNumericEditor::refresca()
{
    if (m_camp->hasFocus() && m_camp->isModified())
        return;
    // An unset value shows the default, and with no default either the field is empty, which lets
    // the placeholder appear.
    const std::optional<double> v = m_valor.llegeix() ? m_valor.llegeix() : m_defecte;
    const QSignalBlocker b(m_camp);
    m_camp->setText(v ? EditorFigura::textCamp(*v, m_decimals, QLocale()) : QString());
    m_camp->setModified(false);
}

// ---------------------------------------------------------------- palette

PaletaEditor::PaletaEditor(Vincle<std::optional<QString>> camp,
    std::function<std::optional<QString>()> recanvi, const QString &titol, bool fonsClar, bool ambNom,
    QWidget *parent)
    : ControlEditor(parent)
    , m_camp(std::move(camp))
    , m_recanvi(std::move(recanvi))
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    if (ambNom) {
        auto *t = new QLabel(::tr(titol), this);
        t->setEnabled(false);
        columna->addWidget(t);
    }
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    for (const QString &c : EditorFigura::paletaFig()) {
        auto *m = new MostraColor(QSize(26, 26), 5, this);
        // The swatch is painted in the colour worked out for the background, but a click stores
        // the palette code `c` itself.
        m->setColor(colorFigureHex(c, fonsClar));
        m->setToolTip(c);
        m->setAccessibleName(c);
        m->setCursor(Qt::PointingHandCursor);
        connect(m, &QAbstractButton::clicked, this, [this, c] {
            m_camp.escriu(c);
            refresca();
        });
        m_mostres << m;
        fila->addWidget(m);
    }
    // `m_recanvi` has to be callable, here and in refresca; it may return nothing, in which case
    // the picker's binding falls back to white.
    m_selector = new SelectorColor(
        ::tr(titol), bindingColor(m_camp, m_recanvi().value_or(QStringLiteral("#ffffff")), fonsClar), this);
    m_selector->setEtiquetaVisible(false);
    m_selector->setToolTip(::tr("Un altre color"));
    connect(m_selector, &SelectorColor::triat, this, [this] { refresca(); });
    fila->addWidget(m_selector);
    fila->addStretch(1);
    columna->addLayout(fila);
    refresca();
}

bool PaletaEditor::personalitzatMarcat() const
{
    return m_selector->mostra()->marcat();
}

void PaletaEditor::refresca()
{
    // The current code is resolved from the field and its fallback, so an unset field can still
    // mark a swatch.
    const QString actual = EditorFigura::codiPaleta(m_camp.llegeix(), m_recanvi());
    // Swatches and palette are matched by index, which relies on the constructor having added one
    // swatch per palette entry in the same order.
    for (qsizetype i = 0; i < m_mostres.size(); ++i)
        m_mostres[i]->setMarcat(EditorFigura::paletaFig().at(i) == actual);
    m_selector->refresca();
    // A colour outside the palette marks the picker's own swatch instead, which is what
    // personalitzatMarcat reports.
    m_selector->mostra()->setMarcat(!EditorFigura::esDePaleta(actual));
}

// ---------------------------------------------------------------- chips

XipsEditor::XipsEditor(QList<QVariant> opcions, std::function<QVariant()> actual,
    std::function<void(const QVariant &)> posa, std::function<QString(const QVariant &)> nom,
    std::function<Dibuix(const QVariant &)> dibuix, QWidget *parent)
    : ControlEditor(parent)
    , m_opcions(std::move(opcions))
    , m_actual(std::move(actual))
    , m_grup(new QButtonGroup(this))
{
    // Not exclusive, because refresca must be able to leave every chip unchecked when the current
    // value matches no option; an exclusive group refuses to uncheck its last checked button.
    m_grup->setExclusive(false);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    for (qsizetype i = 0; i < m_opcions.size(); ++i) {
        auto *x = new XipEditor(dibuix(m_opcions[i]), this);
        x->setToolTip(nom(m_opcions[i]));
        x->setAccessibleName(nom(m_opcions[i]));
        // The button id is the index in `m_opcions`, and both the click handler and refresca
        // depend on that.
        m_grup->addButton(x, int(i));
        l->addWidget(x);
    }
    connect(m_grup, &QButtonGroup::idClicked, this, [this, posa](int id) {
        posa(m_opcions.at(id));
        // The click has already toggled the chip, so clicking the chosen one unchecks it; the
        // refresh checks it again from the current value.
        refresca();
    });
    refresca();
}

QList<QAbstractButton *> XipsEditor::botons() const
{
    return m_grup->buttons();
}

void XipsEditor::refresca()
{
    const QVariant v = m_actual();
    for (qsizetype i = 0; i < m_opcions.size(); ++i) {
        QAbstractButton *b = m_grup->button(int(i));
        const QSignalBlocker bl(b);
        b->setChecked(m_opcions[i] == v);
    }
}

// ---------------------------------------------------------------- toggle

InterruptorEditor::InterruptorEditor(
    const QString &titol, Vincle<std::optional<bool>> camp, bool defecte, QWidget *parent)
    : ControlEditor(parent)
    , m_camp(std::move(camp))
    , m_defecte(defecte)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_caixa = new QCheckBox(::tr(titol), this);
    l->addWidget(m_caixa);
    // Once toggled, the field holds an explicit true or false; this control never sets it back to
    // unset.
    connect(m_caixa, &QCheckBox::toggled, this, [this](bool on) { m_camp.escriu(on); });
    refresca();
}

void InterruptorEditor::refresca()
{
    // Keeps display from becoming a write: with an unset field and a default of true, checking the
    // box here would otherwise store true as if the user had chosen it.
    const QSignalBlocker b(m_caixa);
    m_caixa->setChecked(m_camp.llegeix().value_or(m_defecte));
}

// ---------------------------------------------------------------- segmented

SegmentsEditor::SegmentsEditor(
    QList<std::pair<QString, QString>> items, Vincle<QString> valor, QWidget *parent)
    : ControlEditor(parent)
    , m_items(std::move(items))
    , m_valor(std::move(valor))
    , m_grup(new QButtonGroup(this))
{
    // Works as in XipsEditor: no segment is pressed for an unknown value, and refresca, not the
    // group, keeps the choice single.
    m_grup->setExclusive(false);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *b = segment(::tr(m_items[i].first), this);
        m_grup->addButton(b, int(i));
        l->addWidget(b);
    }
    l->addStretch(1);
    connect(m_grup, &QButtonGroup::idClicked, this, [this](int id) {
        m_valor.escriu(m_items.at(id).second);
        refresca();
    });
    refresca();
}

QList<QAbstractButton *> SegmentsEditor::botons() const
{
    return m_grup->buttons();
}

void SegmentsEditor::refresca()
{
    const QString v = m_valor.llegeix();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QAbstractButton *b = m_grup->button(int(i));
        const QSignalBlocker bl(b);
        // Compares stored values, not labels, so two items sharing a value would both appear
        // pressed.
        b->setChecked(m_items[i].second == v);
    }
}

// ---------------------------------------------------------------- pop-up

DesplegableEditor::DesplegableEditor(QList<std::pair<QString, QString>> items, Vincle<QString> valor,
    const QString &nomAccessible, QWidget *parent)
    : ControlEditor(parent)
    , m_items(std::move(items))
    , m_valor(std::move(valor))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_combo = new QComboBox(this);
    m_combo->setAccessibleName(nomAccessible);
    // Item text goes in as given, without translation here, unlike the segment labels.
    for (const auto &[text, valorItem] : m_items)
        m_combo->addItem(text, valorItem);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    l->addWidget(m_combo);
    // `activated` fires only for a user's choice, not for setCurrentIndex, so refresca can't cause
    // a write through it.
    connect(m_combo, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_items.size())
            m_valor.escriu(m_items.at(i).second);
    });
    refresca();
}

void DesplegableEditor::refresca()
{
    const QString v = m_valor.llegeix();
    // Stays -1 when no item has the value, which leaves the combo box with nothing selected. The
    // loop runs to the end, so among items with equal values the last one is shown.
    int k = -1;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].second == v)
            k = int(i);
    const QSignalBlocker b(m_combo);
    m_combo->setCurrentIndex(k);
}

#include "moc_ControlsEditor.cpp"
