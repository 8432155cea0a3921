/*
 * Works out a position size from what the user types and lists the result beside the fields.
 * Typing goes through llegeix(), which parses the five text fields, stores the account and the
 * risk in QSettings and keeps entry, stop and target as optionals. refes() then asks resultat()
 * for the figures and rebuilds the result lines. Account and risk have no member copy: compte()
 * and riscPct() read the settings each time. Code that fills a field with setText() must set the
 * matching value and call refes() itself, because textEdited reports user edits alone.
 */
#include "Calaix/CalculadoraRiscView.h"

#include "Calaix/FormatCalaix.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sets both text roles, so the same helper colours the labels and the price button. Working on a
// copy of the widget's palette leaves its other roles as they were.
void color(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// A number as the fields show it: the locale's marks, up to 8 decimals,
// no grouping.
QString textNumeroCamp(double x, const QLocale &l)
{
    if (!std::isfinite(x))
        return {};
    QLocale sense = l;
    sense.setNumberOptions(QLocale::OmitGroupSeparator);
    QString t = sense.toString(x, 'f', 8);
    const QChar punt = l.decimalPoint().at(0);
    // Zeros are cut only after a decimal mark, or 1000 would lose its own. With a point as the
    // mark, 1000 goes from 1000.00000000 to 1000. and then to 1000, while 0.25000000 ends as 0.25.
    if (t.contains(punt)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(punt))
            t.chop(1);
    }
    return t;
}

} // namespace

QLabel *titolSeccio(const QString &catala, const PaletaCalaix &p, QWidget *parent)
{
    auto *l = new QLabel(::tr(catala).toUpper(), parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    l->setFont(f);
    color(l, p.muted);
    return l;
}

CalculadoraRiscView::CalculadoraRiscView(
    const TemaAplicada &tema, std::optional<double> preuActual, QWidget *parent)
    : QWidget(parent)
    , m_tema(tema)
    , m_p(PaletaCalaix::de(tema.fonsClar, tema.panell(), tema.fons))
    , m_preuActual(preuActual)
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(24);
    auto *entrades = new QWidget(this);
    entrades->setFixedWidth(300);
    auto *ce = new QVBoxLayout(entrades);
    ce->setContentsMargins(0, 0, 0, 0);
    ce->setSpacing(8);
    m_titolEntrades = titolSeccio(QStringLiteral("Entrades"), m_p, entrades);
    ce->addWidget(m_titolEntrades);
    // Adds a labelled field row and hands the field back through on. A caller that passes fila
    // gets the row still open and must add the closing stretch itself, as the entry row does after
    // its price button.
    auto camp = [&](const char *etiqueta, QLineEdit **on, QHBoxLayout **fila = nullptr) {
        auto *f = new QHBoxLayout;
        auto *l = new QLabel(::tr(etiqueta), entrades);
        l->setFixedWidth(150);
        m_etiquetes.append(l);
        auto *e = new QLineEdit(entrades);
        e->setFixedWidth(120);
        e->setAlignment(Qt::AlignRight);
        f->addWidget(l);
        f->addWidget(e);
        f->setSpacing(6);
        if (fila)
            *fila = f;
        else
            f->addStretch(1);
        ce->addLayout(f);
        *on = e;
        // textEdited, unlike textChanged, stays quiet on setText(), so filling the fields from
        // code neither writes settings nor parses half-filled fields.
        connect(e, &QLineEdit::textEdited, this, [this] { llegeix(); });
    };
    camp("Compte (USDT)", &m_compte);
    camp("Risc per operació (%)", &m_risc);
    QHBoxLayout *filaEntrada = nullptr;
    camp("Entrada", &m_campEntrada, &filaEntrada);
    m_preu = new QToolButton(entrades);
    m_preu->setText(QStringLiteral("\u21BA"));
    m_preu->setAutoRaise(true);
    m_preu->setFixedSize(22, 22);
    m_preu->setToolTip(::tr("Preu actual"));
    m_preu->setAccessibleName(::tr("Preu actual"));
    connect(m_preu, &QToolButton::clicked, this, [this] {
        // The price of the moment of the click: the chart has moved on
        // since the tab opened.
        const std::optional<double> ara = m_fontPreu ? m_fontPreu() : m_preuActual;
        if (!ara)
            return;
        m_preuActual = ara;
        // The member gets the unrounded price and the field its text of up to 8 decimals.
        // setText() does not run llegeix(), so both are set here.
        m_entrada = ara;
        m_campEntrada->setText(textNumeroCamp(*ara, m_locale));
        refes();
    });
    filaEntrada->addWidget(m_preu);
    filaEntrada->addStretch(1);
    camp("Stop", &m_campStop);
    camp("Objectiu (opcional)", &m_campObjectiu);
    auto *fp = new QHBoxLayout;
    m_etPalanca = new QLabel(::tr("Palanca"), entrades);
    m_etPalanca->setFixedWidth(150);
    m_etiquetes.append(m_etPalanca);
    m_palanca = new QSpinBox(entrades);
    m_palanca->setRange(1, 125);
    m_palanca->setSingleStep(1);
    m_palanca->setSuffix(QStringLiteral("×"));
    m_palanca->setAlignment(Qt::AlignRight);
    connect(m_palanca, &QSpinBox::valueChanged, this, [this] { refes(); });
    fp->addWidget(m_etPalanca);
    fp->addWidget(m_palanca);
    fp->addStretch(1);
    ce->addLayout(fp);
    ce->addStretch(1);
    fila->addWidget(entrades, 0, Qt::AlignTop);

    auto *res = new QWidget(this);
    auto *cr = new QVBoxLayout(res);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->setSpacing(8);
    m_titolResultat = titolSeccio(QStringLiteral("Resultat"), m_p, res);
    cr->addWidget(m_titolResultat);
    m_resultats = new QGridLayout;
    m_resultats->setHorizontalSpacing(0);
    m_resultats->setVerticalSpacing(8);
    m_resultats->setColumnMinimumWidth(0, 170);
    cr->addLayout(m_resultats);
    cr->addStretch(1);
    fila->addWidget(res, 1);

    // The 1000 used here matches the default in compte(). The two must change together, or the
    // field would show another account than the one used in the sum.
    QSettings s;
    if (s.contains(clauCompte))
        m_compte->setText(textNumeroCamp(s.value(clauCompte).toDouble(), m_locale));
    else
        m_compte->setText(textNumeroCamp(1000, m_locale));
    m_risc->setText(textNumeroCamp(riscPct(), m_locale));
    // Comes after the widgets and the result grid exist, since setTema() and comenca() both end in
    // refes(), which uses them.
    setTema(tema);
    comenca(preuActual);
}

void CalculadoraRiscView::setTema(const TemaAplicada &t)
{
    m_tema = t;
    m_p = PaletaCalaix::de(t.fonsClar, t.panell(), t.fons);
    color(m_titolEntrades, m_p.muted);
    color(m_titolResultat, m_p.muted);
    for (auto *l : m_etiquetes)
        color(l, m_p.ink);
    color(m_preu, m_p.muted);
    refes();
}

void CalculadoraRiscView::setLocale(const QLocale &l)
{
    m_locale = l;
    // Written again from the stored values, so the text carries the decimal mark that numero() now
    // expects.
    m_compte->setText(textNumeroCamp(compte(), l));
    m_risc->setText(textNumeroCamp(riscPct(), l));
    refes();
}

void CalculadoraRiscView::comenca(std::optional<double> preuActual)
{
    m_preuActual = preuActual;
    m_preu->setVisible(preuActual.has_value());
    m_entrada = preuActual;
    m_stop.reset();
    m_objectiu.reset();
    m_campEntrada->setText(preuActual ? textNumeroCamp(*preuActual, m_locale) : QString());
    m_campStop->clear();
    m_campObjectiu->clear();
    m_palanca->setValue(1);
    refes();
}

double CalculadoraRiscView::compte() const
{
    return QSettings().value(clauCompte, 1000.0).toDouble();
}

double CalculadoraRiscView::riscPct() const
{
    return QSettings().value(clauPct, 1.0).toDouble();
}

double CalculadoraRiscView::palanca() const
{
    return m_palanca->value();
}

// Reads a field with the view's locale. Empty, unreadable and non-finite text give no value, so
// callers need not tell them apart.
std::optional<double> CalculadoraRiscView::numero(const QLineEdit *c) const
{
    const QString t = c->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double x = m_locale.toDouble(t, &ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

void CalculadoraRiscView::llegeix()
{
    // An emptied account or risk keeps the remembered value; every other
    // change is stored at once.
    if (const auto c = numero(m_compte); c && *c != compte())
        QSettings().setValue(clauCompte, *c);
    if (const auto r = numero(m_risc); r && *r != riscPct())
        QSettings().setValue(clauPct, *r);
    // These three have no remembered value: clearing or mistyping one drops it, and without an
    // entry or a stop the result gives way to the prompt.
    m_entrada = numero(m_campEntrada);
    m_stop = numero(m_campStop);
    m_objectiu = numero(m_campObjectiu);
    refes();
}

// Empty while entry or stop is missing; the target may be absent and is passed on as it is.
// Account, risk and leverage are read at call time.
std::optional<ResultatRisc> CalculadoraRiscView::resultat() const
{
    if (!m_entrada || !m_stop)
        return std::nullopt;
    return calculaRisc(compte(), riscPct(), *m_entrada, *m_stop, m_objectiu, palanca());
}

QString CalculadoraRiscView::textPreu(double x) const
{
    return textPreuCalaix(x, m_locale);
}

// Rebuilds the result from scratch: first the lines as data, kept for linies(), then the labels
// that show them.
void CalculadoraRiscView::refes()
{
    m_linies.clear();
    const auto r = resultat();
    if (!r) {
        m_linies.append({QString(),
            ::tr("Posa el compte, el risc, l'entrada i un stop diferent de l'entrada."), m_p.muted});
    } else {
        m_linies.append(
            {::tr("Direcció"), r->esLlarg ? ::tr("llarg") : ::tr("curt"), r->esLlarg ? m_p.gain : m_p.loss});
        m_linies.append({::tr("Risc en diners"),
            formataResultat(-r->riscDiners, QStringLiteral("$"), m_locale), m_p.loss});
        // distancia is a fraction: 0.02 is handed to the formatter as 2.
        m_linies.append({::tr("Distància a l'stop"), formataPercent(r->distancia * 100, m_locale), m_p.ink});
        m_linies.append(
            {::tr("Mida de la posició"), textPreu(r->nocional) + QStringLiteral(" USDT"), m_p.ink, true});
        m_linies.append(
            {::tr("Quantitat"), textPreu(r->quantitat) + QLatin1Char(' ') + ::tr("cont."), m_p.ink, true});
        m_linies.append({::tr("Marge amb %d×", qint64(palanca())),
            textPreu(r->marge) + QStringLiteral(" USDT"), r->margeInsuficient ? m_p.loss : m_p.ink});
        // Rounded up, since the spin box takes whole numbers and rounding down would fall short:
        // 2.3 becomes 3.
        const QString minima = textPreu(std::ceil(r->palancaMinima));
        if (r->margeInsuficient)
            m_linies.append(
                {QString(), ::tr("El marge passa del compte: cal almenys %@×.", minima), m_p.loss});
        else
            m_linies.append({::tr("Palanca mínima"), minima + QStringLiteral("×"), m_p.ink});
        m_linies.append({::tr("Liquidació aprox."), textPreu(r->liquidacio), m_p.warn});
        // The reward lines need both figures. If one is missing though a target was typed, the
        // hint about its side shows; with no target typed, neither does.
        if (r->benefici && r->ratio) {
            m_linies.append({::tr("Benefici a l'objectiu"),
                formataResultat(*r->benefici, QStringLiteral("$"), m_locale), m_p.gain});
            m_linies.append({::tr("Benefici / risc"), textPreu(*r->ratio), m_p.ink, true});
        } else if (m_objectiu) {
            m_linies.append(
                {QString(), ::tr("L'objectiu ha d'anar al costat contrari del stop."), m_p.muted});
        }
    }
    // takeAt() passes on ownership of the item, and deleting an item does not delete its widget,
    // so both go by hand. Without this, old labels would stay under the new ones.
    while (QLayoutItem *it = m_resultats->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    int fila = 0;
    for (const Linia &l : m_linies) {
        auto *v = new QLabel(l.valor);
        v->setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setWeight(l.negreta ? QFont::DemiBold : QFont::Normal);
        v->setFont(f);
        color(v, l.color);
        if (l.etiqueta.isEmpty()) {
            m_resultats->addWidget(v, fila, 0, 1, 2);
        } else {
            auto *e = new QLabel(l.etiqueta);
            e->setTextFormat(Qt::PlainText);
            color(e, m_p.muted);
            m_resultats->addWidget(e, fila, 0);
            m_resultats->addWidget(v, fila, 1);
        }
        ++fila;
    }
    // The unused third column takes the spare width, which keeps the values next to their labels.
    m_resultats->setColumnStretch(2, 1);
}

#include "moc_CalculadoraRiscView.cpp"
