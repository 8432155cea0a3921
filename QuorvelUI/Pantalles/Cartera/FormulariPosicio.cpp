#include "Pantalles/Cartera/FormulariPosicio.h"

#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The number's plain decimal text, as a new position's fields start empty.
QString textInicial(double x, bool nova)
{
    return nova ? QString() : QString::number(x, 'g', 15);
}

} // namespace

FormulariPosicio::FormulariPosicio(QuorvelAPI &api, const QStringList &platforms, const QStringList &assetTypes,
    const PeticioPosicio &inicial, std::function<void(bool)> tanca, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_inicial(inicial)
    , m_tanca(std::move(tanca))
{
    setObjectName(QStringLiteral("formulariPosicio"));
    setWindowTitle(inicial.id ? ::tr("Edita la posició") : ::tr("Posició nova"));
    auto *l = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    m_plataforma = new QComboBox(this);
    m_plataforma->setEditable(true);
    m_plataforma->addItems(platforms);
    m_plataforma->setCurrentText(inicial.platform);
    f->addRow(::tr("Plataforma"), m_plataforma);
    m_ticker = new QLineEdit(inicial.ticker, this);
    f->addRow(::tr("Tíquer"), m_ticker);
    m_label = new QLineEdit(inicial.label, this);
    f->addRow(::tr("Nom"), m_label);
    const bool nova = !inicial.id;
    m_quantitat = new QLineEdit(textInicial(inicial.quantity, nova), this);
    m_quantitat->setObjectName(QStringLiteral("quantitat"));
    f->addRow(::tr("Quantitat"), m_quantitat);
    m_preu = new QLineEdit(textInicial(inicial.avgPrice, nova), this);
    m_preu->setObjectName(QStringLiteral("preu"));
    f->addRow(::tr("Preu mitjà"), m_preu);
    m_moneda = new QLineEdit(inicial.currency, this);
    f->addRow(::tr("Moneda"), m_moneda);
    m_tipus = new QComboBox(this);
    m_tipus->addItems(assetTypes);
    if (!assetTypes.contains(inicial.assetType))
        m_tipus->addItem(inicial.assetType);
    m_tipus->setCurrentText(inicial.assetType);
    f->addRow(::tr("Tipus"), m_tipus);
    l->addLayout(f);
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(Color::baixa().name()));
    m_error->hide();
    l->addWidget(m_error);
    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    auto *cancel = new QPushButton(::tr("Cancel·la"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_tanca)
            m_tanca(false);
        reject();
    });
    botons->addWidget(cancel);
    m_desa = new QPushButton(::tr("Desa"), this);
    m_desa->setObjectName(QStringLiteral("desa"));
    m_desa->setAutoDefault(false);
    connect(m_desa, &QPushButton::clicked, this, [this] { desa(); });
    botons->addWidget(m_desa);
    l->addLayout(botons);
}

PeticioPosicio FormulariPosicio::peticio() const
{
    PeticioPosicio p = m_inicial;
    p.platform = m_plataforma->currentText().trimmed();
    p.ticker = m_ticker->text().trimmed();
    p.label = m_label->text().trimmed();
    // What the user types is read in their locale, then as plain digits.
    const auto nombre = [](const QString &t) {
        bool ok = false;
        double x = QLocale().toDouble(t.trimmed(), &ok);
        if (!ok)
            x = QLocale::c().toDouble(t.trimmed(), &ok);
        return ok ? x : 0.0;
    };
    p.quantity = nombre(m_quantitat->text());
    p.avgPrice = nombre(m_preu->text());
    p.currency = m_moneda->text().trimmed();
    p.assetType = m_tipus->currentText();
    return p;
}

QCoro::Task<void> FormulariPosicio::desa()
{
    if (m_ocupat)
        co_return;
    m_ocupat = true;
    m_desa->setEnabled(false);
    QPointer<FormulariPosicio> viu(this);
    QString error;
    try {
        co_await m_api.desaPosicio(peticio());
    } catch (const std::exception &e) {
        error = textAmable(e);
    }
    if (!viu)
        co_return;
    m_ocupat = false;
    m_desa->setEnabled(true);
    if (!error.isEmpty()) {
        m_error->setText(error);
        m_error->show();
        co_return;
    }
    if (m_tanca)
        m_tanca(true);
    accept();
}
