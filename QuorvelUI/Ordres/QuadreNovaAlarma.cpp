/*
 * Lays out a price field, a note field and two buttons, and sends both ways of submitting, a click
 * on the create button and Return, through crea(). preuDe() is the single rule for the price: it
 * runs on every edit to enable the button, and again in crea(), because Return does not go through
 * the button. The form does not close itself; it only calls the two callbacks it was given, and
 * either of them may be empty.
 */
#include "Ordres/QuadreNovaAlarma.h"

#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Kit/EstilKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

QuadreNovaAlarma::QuadreNovaAlarma(int decimals, QString simbol, std::optional<double> ara, OnCrea onCrea,
    std::function<void()> onTanca, const QString &preuInicial, const QString &notaInicial, QWidget *parent)
    : QWidget(parent)
    , m_onCrea(std::move(onCrea))
    , m_onTanca(std::move(onTanca))
{
    setObjectName(QStringLiteral("quadreNovaAlarma"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(14, 12, 14, 12);
    columna->setSpacing(8);
    auto *titol = new QLabel(::tr("Nova alarma"), this);
    titol->setFont(lletra(13, QFont::DemiBold));
    columna->addWidget(titol);
    if (!simbol.isEmpty()) {
        auto *s = new QLabel(simbol, this);
        s->setTextFormat(Qt::PlainText);
        columna->addWidget(s);
    }
    if (ara) {
        auto *l = new QLabel(::tr("Ara: %@", formataPreu(*ara, decimals, QLocale())), this);
        l->setObjectName(QStringLiteral("ara"));
        columna->addWidget(l);
    }
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_preu = new QLineEdit(preuInicial, this);
    m_preu->setObjectName(QStringLiteral("preu"));
    m_nota = new QLineEdit(notaInicial, this);
    m_nota->setObjectName(QStringLiteral("nota"));
    m_nota->setPlaceholderText(::tr("opcional"));
    form->addRow(::tr("Preu"), m_preu);
    form->addRow(::tr("Nota"), m_nota);
    columna->addLayout(form);
    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"), this);
    m_crea = new QPushButton(::tr("Crea"), this);
    // Return is handled by the form itself, once, whichever field has it.
    m_cancella->setAutoDefault(false);
    m_crea->setAutoDefault(false);
    botons->addWidget(m_cancella);
    botons->addWidget(m_crea);
    columna->addLayout(botons);

    // textChanged is not emitted for the text passed to the field's constructor, so valida also
    // runs once at the end; a prefilled valid price then enables the button at once.
    const auto valida = [this] { m_crea->setEnabled(preuDe(m_preu->text()).has_value()); };
    connect(m_preu, &QLineEdit::textChanged, this, valida);
    connect(m_crea, &QPushButton::clicked, this, &QuadreNovaAlarma::crea);
    connect(m_cancella, &QPushButton::clicked, this, [this] {
        if (m_onTanca)
            m_onTanca();
    });
    // Return in either field reaches keyPressEvent (the fields pass it on).
    valida();
}

std::optional<double> QuadreNovaAlarma::preuDe(const QString &text)
{
    QByteArray t = text.trimmed().toLatin1();
    // Only digits and one decimal point: no sign, exponent or words.
    t.replace(',', '.');
    if (t.isEmpty())
        return std::nullopt;
    for (char c : t)
        if (!(c >= '0' && c <= '9') && c != '.')
            return std::nullopt;
    double v = 0;
    // from_chars ignores the locale and stops at the first character it can't use, so the end must
    // be checked too: "12,5" becomes "12.5" and is accepted, while "1.234,5" becomes "1.234.5",
    // stops at the second point and is refused.
    const auto [fi, err] = std::from_chars(t.constData(), t.constData() + t.size(), v);
    if (err != std::errc() || fi != t.constData() + t.size() || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

void QuadreNovaAlarma::crea()
{
    const auto preu = preuDe(m_preu->text());
    if (!preu || !m_onCrea)
        return;
    m_onCrea(*preu, m_nota->text().trimmed());
}

void QuadreNovaAlarma::keyPressEvent(QKeyEvent *e)
{
    // Return is consumed even when crea() refuses the price, so it doesn't travel on to a parent
    // such as a dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        crea();
        return;
    }
    QWidget::keyPressEvent(e);
}

#include "moc_QuadreNovaAlarma.cpp"
