#include "Terminal/AjustosGraficView.h"

#include "Fonaments/Idioma.h"
#include "Kit/EstilKit.h"
#include "Temes/SelectorColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *nota(const QString &text, QWidget *pare)
{
    auto *l = new QLabel(text, pare);
    l->setWordWrap(true);
    l->setFont(lletra(11));
    l->setForegroundRole(QPalette::PlaceholderText);
    return l;
}

} // namespace

AjustosGraficView::AjustosGraficView(AjustosGrafic::Vincles vincles, QWidget *parent)
    : QDialog(parent)
    , m_v(std::move(vincles))
{
    setObjectName(QStringLiteral("ajustosGrafic"));
    setWindowTitle(::tr("Ajustos del gràfic"));
    setMinimumSize(420, 560);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *cos = new QWidget;
    auto *seccions = new QVBoxLayout(cos);
    seccions->setContentsMargins(16, 16, 16, 8);
    seccions->setSpacing(12);
    scroll->setWidget(cos);
    columna->addWidget(scroll, 1);

    const auto seccio = [&](const char *titol) {
        auto *g = new QGroupBox(::tr(titol), cos);
        auto *f = new QFormLayout(g);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        seccions->addWidget(g);
        return f;
    };
    const auto interruptor
        = [&](QFormLayout *f, const char *etiqueta, bool OpcionsGrafic::*camp, const char *clau) {
              auto *c = new QCheckBox(f->parentWidget());
              c->setObjectName(QLatin1String(clau));
              const Vincle<bool> b = m_v.bindingBool(camp, QLatin1String(clau));
              c->setChecked(b.llegeix());
              connect(c, &QCheckBox::toggled, this, [this, b](bool on) {
                  if (!m_refrescant && on != b.llegeix())
                      b.escriu(on);
              });
              m_interruptors.insert(QLatin1String(clau), c);
              m_llegeixBool.insert(QLatin1String(clau), b.llegeix);
              f->addRow(::tr(etiqueta), c);
          };
    const auto selector = [&](QWidget *pare, const QString &titol, Vincle<QColor> v, const QString &nom) {
        auto *s = new SelectorColor(titol, std::move(v), pare);
        s->setObjectName(nom);
        m_selectors.insert(nom, s);
        // A body colour also changes what wick and border selectors show.
        connect(s, &SelectorColor::triat, this, [this] { refresca(); });
        return s;
    };
    const auto parella = [&](QFormLayout *f, const char *etiqueta, QString OpcionsGrafic::*puja,
                             const char *clauPuja, QString OpcionsGrafic::*baixa, const char *clauBaixa,
                             const char *grup) {
        auto *fila = new QWidget(f->parentWidget());
        auto *capsa = new QHBoxLayout(fila);
        capsa->setContentsMargins(0, 0, 0, 0);
        capsa->setSpacing(12);
        SelectorColor *a = selector(fila, ::tr("quan puja"),
            m_v.bindingVoraMetxa(puja, QLatin1String(clauPuja), QLatin1String(grup), &TemaColors::puja),
            QLatin1String(clauPuja));
        SelectorColor *b = selector(fila, ::tr("quan baixa"),
            m_v.bindingVoraMetxa(baixa, QLatin1String(clauBaixa), QLatin1String(grup), &TemaColors::baixa),
            QLatin1String(clauBaixa));
        for (SelectorColor *s : {a, b}) {
            s->setEtiquetaVisible(false);
            capsa->addWidget(s);
        }
        a->setToolTip(::tr("quan puja"));
        b->setToolTip(::tr("quan baixa"));
        capsa->addStretch(1);
        f->addRow(::tr(etiqueta), fila);
    };
    const auto tria
        = [&](QFormLayout *f, const char *etiqueta, const QList<std::pair<QString, QString>> &entrades,
              Vincle<QString> v, const char *nom) {
              auto *c = new QComboBox(f->parentWidget());
              c->setObjectName(QLatin1String(nom));
              for (const auto &[text, valor] : entrades)
                  c->addItem(text, valor);
              c->setCurrentIndex(c->findData(v.llegeix()));
              connect(c, &QComboBox::activated, this, [this, c, v](int i) {
                  if (!m_refrescant && i >= 0)
                      v.escriu(c->itemData(i).toString());
              });
              f->addRow(::tr(etiqueta), c);
              return c;
          };

    QFormLayout *simbol = seccio("Símbol");
    simbol->addRow(
        selector(cos, ::tr("Puja"), m_v.bindingColorCamp(&TemaColors::puja), QStringLiteral("puja")));
    simbol->addRow(
        selector(cos, ::tr("Baixa"), m_v.bindingColorCamp(&TemaColors::baixa), QStringLiteral("baixa")));
    parella(simbol, "Metxes", &OpcionsGrafic::metxaPuja, "metxa_puja", &OpcionsGrafic::metxaBaixa,
        "metxa_baixa", "metxes");
    parella(simbol, "Vores", &OpcionsGrafic::voraPuja, "vora_puja", &OpcionsGrafic::voraBaixa, "vora_baixa",
        "vores");

    QFormLayout *escales = seccio("Escales i línies");
    m_escala = tria(escales, "Escala",
        {{::tr("Normal"), QStringLiteral("normal")}, {::tr("Logarítmica"), QStringLiteral("log")},
            {::tr("Percentual"), QStringLiteral("pct")}},
        m_v.bindingEscala(), "escala");
    m_liniaPreu = tria(escales, "Línia de preu",
        {{::tr("Valor"), QStringLiteral("valor")}, {::tr("Només la línia"), QStringLiteral("nomes")},
            {::tr("Cap"), QStringLiteral("cap")}},
        m_v.bindingLiniaPreu(), "linia_preu");
    interruptor(escales, "Compte enrere", &OpcionsGrafic::compteEnrere, "compte_enrere");
    interruptor(escales, "Màxim i mínim", &OpcionsGrafic::liniaMaxMin, "linia_max_min");
    interruptor(escales, "Tancament anterior", &OpcionsGrafic::liniaTancament, "linia_tancament");

    QFormLayout *llenc = seccio("Llenç");
    llenc->addRow(selector(
        cos, ::tr("Color de fons"), m_v.bindingColorCamp(&TemaColors::fons), QStringLiteral("fons")));
    llenc->addRow(selector(
        cos, ::tr("Color de la reixa"), m_v.bindingColorCamp(&TemaColors::reixa), QStringLiteral("reixa")));
    llenc->addRow(selector(cos, ::tr("Marcador creuat"), m_v.bindingCreuat(), QStringLiteral("creuat")));
    interruptor(llenc, "Quadrícula vertical", &OpcionsGrafic::reixaV, "reixa_v");
    interruptor(llenc, "Quadrícula horitzontal", &OpcionsGrafic::reixaH, "reixa_h");

    QFormLayout *zona = seccio("Zona horària");
    QList<std::pair<QString, QString>> zones{{::tr("La del dispositiu"), QString()}};
    for (const QString &z : AjustosGrafic::zones())
        zones.append({z, z});
    m_zona = tria(zona, "Zona horària", zones, m_v.bindingZona(), "zona");

    QFormLayout *estat = seccio("Línia d'estat");
    interruptor(estat, "Obertura, màxim, mínim i tancament", &OpcionsGrafic::eOhlc, "e_ohlc");
    interruptor(estat, "Variació de l'espelma", &OpcionsGrafic::eCanvi, "e_canvi");
    interruptor(estat, "Volum", &OpcionsGrafic::eVolum, "e_volum");
    interruptor(estat, "Variació del dia", &OpcionsGrafic::eDia, "e_dia");
    estat->addRow(
        nota(::tr("Els números de colors del costat del nom. Per amagar-los de cop: clic dret al nom › "
                  "«Amaga els números»."),
            estat->parentWidget()));
    seccions->addWidget(nota(::tr("Es desen sols, al servidor."), cos));
    seccions->addStretch(1);

    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(16, 4, 16, 16);
    fila->addStretch(1);
    auto *fet = new QPushButton(::tr("Fet"), this);
    fet->setObjectName(QStringLiteral("fet"));
    fet->setDefault(true);
    connect(fet, &QPushButton::clicked, this, &QDialog::accept);
    fila->addWidget(fet);
    columna->addLayout(fila);
}

QCheckBox *AjustosGraficView::interruptor(const QString &clau) const
{
    return m_interruptors.value(clau);
}

SelectorColor *AjustosGraficView::selector(const QString &nom) const
{
    return m_selectors.value(nom);
}

void AjustosGraficView::refresca()
{
    m_refrescant = true;
    for (SelectorColor *s : std::as_const(m_selectors))
        s->refresca();
    const OpcionsGrafic o = m_v.opcions.llegeix();
    for (auto it = m_llegeixBool.cbegin(); it != m_llegeixBool.cend(); ++it)
        m_interruptors.value(it.key())->setChecked(it.value()());
    m_escala->setCurrentIndex(m_escala->findData(rawValue(o.escala)));
    m_liniaPreu->setCurrentIndex(m_liniaPreu->findData(rawValue(o.liniaPreu)));
    // A zone stored elsewhere that is not listed selects no entry.
    m_zona->setCurrentIndex(m_zona->findData(o.zona));
    m_refrescant = false;
}

#include "moc_AjustosGraficView.cpp"
