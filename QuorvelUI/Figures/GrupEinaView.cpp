/*
 * Keeps one rail button in step with the group's tool in the shared preferences and the active
 * tool behind `m_activeTool`. The list and the context menu both end in `tria`, which writes the
 * two values; a plain click writes only the active tool. `refresca` then compares a snapshot of
 * the state with the last one shown and updates the button and the rows only when they differ.
 */
#include "Figures/GrupEinaView.h"

#include "Figures/Favorits.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Rendiment.h"
#include "Kit/EstilKit.h"

#include <QFrame>
#include <QMenu>
#include <QVBoxLayout>

GrupEinaView::GrupEinaView(
    const GrupCarril &grup, EnllacEina activeTool, const TemaAplicada &tema, QWidget *pare)
    : BotoDesplegable(tema, pare)
    , m_grup(grup)
    , m_activeTool(std::move(activeTool))
{
    setObjectName(QStringLiteral("grup_") + grup.id);
    auto *boto = new BotoEina(
        glifEina(eina().codi), eina().nom, false, tema, [this] { setDesplegat(true); },
        EtiquetaRapida::Costat::dreta,
        [this] {
            // The tool is looked up at each click, so the button activates whatever the group
            // holds then, not what it held when built.
            m_activeTool.posa(eina().codi);
            refresca();
        },
        this);
    boto->setMenu([this](QMenu &menu) {
        // The tools of every section one after another, no separators.
        for (const EinaCarril &e : m_grup.eines()) {
            QAction *a = menu.addAction(EstilKit::textLiteral(::tr(e.nom)));
            // The lambda copies `e`, because the loop's reference does not outlast the filling of
            // the menu.
            QPointer<GrupEinaView> v(this);
            connect(a, &QAction::triggered, this, [v, e] {
                if (v)
                    v->tria(e);
            });
        }
    });
    // Matches exactly the preference keys that `estat` reads. If the state comes to depend on
    // another key, it has to be added here too.
    posaBoto(boto, [this](const QString &clau) {
        return clau == PreferenciesCarril::clauGrup(m_grup.id) || clau == PreferenciesCarril::clauFavorits;
    });
}

EinaCarril GrupEinaView::eina() const
{
    const QList<EinaCarril> totes = m_grup.eines();
    const QString desat = PreferenciesCarril::compartides()->einaDeGrup(m_grup.id);
    for (const EinaCarril &e : totes)
        if (e.codi == desat)
            return e;
    // The catalogue gives every group a tool; a stored code that left the
    // group shows the first without rewriting the key.
    return totes.isEmpty() ? EinaCarril{} : totes.first();
}

void GrupEinaView::tria(const EinaCarril &e)
{
    PreferenciesCarril::compartides()->setEinaDeGrup(m_grup.id, e.codi);
    m_activeTool.posa(e.codi);
    // `e` can belong to the callback of a row in the list being closed, so it is not read after
    // this line.
    setDesplegat(false);
    // Comes after both writes, since it reads the two values back.
    refresca();
}

void GrupEinaView::alternaFavorit(const QString &codi)
{
    PreferenciesCarril *p = PreferenciesCarril::compartides();
    p->setFavorits(Favorits::escriu(Favorits::alterna(codi, Favorits::llegeixValids(p->favorits()))));
}

GrupEinaView::Estat GrupEinaView::estat() const
{
    Estat e;
    e.codi = eina().codi;
    // An empty optional equals no string, so with no active tool this is false whatever the code.
    e.actiu = m_activeTool.valor() == e.codi;
    e.favorits = Favorits::llegeixValids(PreferenciesCarril::compartides()->favorits());
    return e;
}

void GrupEinaView::refresca()
{
    const Estat e = estat();
    // `m_mostrat` starts out empty, so the first call always goes through to the button.
    if (m_mostrat == e)
        return;
    m_mostrat = e;
    if (Rendiment::actiu())
        Rendiment::registra(QStringLiteral("grupeina.body"), 0);
    const EinaCarril actual = eina();
    m_boto->setGlif(glifEina(actual.codi));
    m_boto->setAjuda(actual.nom);
    m_boto->setActiu(e.actiu);
    const std::optional<QString> activa = m_activeTool.valor();
    for (FilaEina *f : files()) {
        f->setActiu(activa == f->eina().codi);
        f->setFavorita(e.favorits.contains(f->eina().codi));
    }
}

QWidget *GrupEinaView::llista()
{
    // The rows take their active and favourite marks here, as they are built: opening the list
    // changes nothing in `Estat`, so `refresca` could return early and leave them unset.
    const ColorsCarril colors = ColorsCarril::de(m_tema);
    const std::optional<QString> activa = m_activeTool.valor();
    const QStringList favorits = Favorits::llegeixValids(PreferenciesCarril::compartides()->favorits());
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("llistaGrup"));
    w->setFixedWidth(ampleLlista);
    auto *capsa = new QVBoxLayout(w);
    capsa->setContentsMargins(0, 0, 0, 6);
    capsa->setSpacing(0);
    for (qsizetype i = 0; i < m_grup.seccions.size(); ++i) {
        const SeccioCarril &s = m_grup.seccions.at(i);
        // A line goes between sections only: three sections get two.
        if (i >= 1) {
            auto *divisor = new QFrame(w);
            divisor->setObjectName(QStringLiteral("divisor"));
            divisor->setFixedHeight(1);
            // Without this the palette's window colour set below would not be painted, and the
            // line would not show.
            divisor->setAutoFillBackground(true);
            QPalette pal = divisor->palette();
            pal.setColor(QPalette::Window, colors.linia);
            divisor->setPalette(pal);
            capsa->addWidget(divisor);
        }
        capsa->addWidget(new CapcaleraDesplegable(s.titol, m_tema, w));
        QPointer<GrupEinaView> v(this);
        for (const EinaCarril &e : s.eines) {
            capsa->addWidget(new FilaEina(
                e, activa == e.codi, favorits.contains(e.codi), m_tema,
                [v, e] {
                    if (v)
                        v->tria(e);
                },
                [v, e] {
                    if (v)
                        v->alternaFavorit(e.codi);
                },
                w));
        }
    }
    return w;
}

#include "moc_GrupEinaView.cpp"
