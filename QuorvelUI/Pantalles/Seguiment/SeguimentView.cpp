/*
 * Builds the tracking screen around one model that outside changes pass through. The view gives
 * the model its functions for fetching quotes, saving sections and reporting errors, and the
 * loader turns a record into a content widget. That content does not draw the record it gets: it
 * hands it to the model, whose canviat signal brings on refes, which fills or rebuilds the grids.
 * New quotes take a shorter path that only repaints the existing grids. The model must exist
 * before the loader builds a content, which connects to it in its constructor.
 */
#include "Pantalles/Seguiment/SeguimentView.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Rellotge.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Pantalles/Seguiment/GraellaSeguiment.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor colorBaixaSeguiment(QStringLiteral("#e5484d"));

// The quotes call returns the map alone: the pending count is not used here.
QCoro::Task<QHash<QString, Cotitzacio>> nomesPreus(QuorvelAPI *api, QStringList simbols)
{
    // The list was taken by value, so it lives in the coroutine's frame and can be moved into the
    // request. The API object is a bare pointer and has to last until the answer comes.
    const ResultatCotitzacions r = co_await api->cotitzacionsAmbPendents(std::move(simbols));
    co_return r.preus;
}

} // namespace

SeguimentView::SeguimentView(
    QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent, Rellotge *rellotge)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("mercat"));
    // A clock passed in stays the caller's; without one the view makes and owns a system clock.
    if (!rellotge) {
        m_rellotgePropi = std::make_unique<RellotgeSistema>();
        rellotge = m_rellotgePropi.get();
    }
    QuorvelAPI *a = &api;
    QPointer<NavegacioClosa> nav(&navegacio);
    ModelSeguiment::Entrades e;
    e.cotitzacions = [a](QStringList s) { return nomesPreus(a, std::move(s)); };
    e.desa = [a](Seccions s, OrdresGrups o) { return a->desaSeccions(std::move(s), std::move(o)); };
    e.rellotge = rellotge;
    // Errors other than an expired log-in have no effect here. The navigation is held weakly and
    // its callback may be unset, so both are tested before the call.
    e.anota = [nav](std::exception_ptr x) {
        // An expired log-in ends the session, wherever it is met.
        if (nav && esSessioCaducada(x) && nav->onSessioCaducada)
            nav->onSessioCaducada();
    };
    m_model = new ModelSeguiment(std::move(e), this);

    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    m_carregador = new PantallaBase<PantallaSeguiment>(
        // Always the backend: this record has no cached copy.
        [a](CauPantalles::Politica) { return a->carregaSeguiment(); },
        PantallaBase<PantallaSeguiment>::cada(Seguiment::refrescaSegons),
        [this](const PantallaSeguiment &d, std::function<void()> recarrega) -> QWidget * {
            // The reload function travels with the content, which passes it on to the model when a
            // card is removed.
            return new ContingutSeguiment(*this, d, std::move(recarrega));
        },
        &navegacio, this);
    // The model's stop and start follow the screen, so that quotes are not asked for while it is
    // out of sight.
    m_carregador->pausaAmbLaPantalla(
        this, [this] { m_model->atura(); }, [this] { m_model->arrenca(); });
    c->addWidget(m_carregador);
    m_model->arrenca();
}

// Defined here because the header only forward-declares Rellotge, and the unique_ptr needs the
// full type to delete it.
SeguimentView::~SeguimentView() = default;

// With no content of this class in the loader the cast gives null, and the list is empty. The two
// getters below return null in that case, so their callers must test for it.
QList<GraellaSeguiment *> SeguimentView::graelles() const
{
    auto *c = qobject_cast<ContingutSeguiment *>(m_carregador->contingut());
    return c ? c->graelles() : QList<GraellaSeguiment *>();
}

QLabel *SeguimentView::textError() const
{
    auto *c = qobject_cast<ContingutSeguiment *>(m_carregador->contingut());
    return c ? c->textError() : nullptr;
}

QPushButton *SeguimentView::botoTerminal() const
{
    auto *c = qobject_cast<ContingutSeguiment *>(m_carregador->contingut());
    return c ? c->botoTerminal() : nullptr;
}

ContingutSeguiment::ContingutSeguiment(
    SeguimentView &vista, const PantallaSeguiment &r, std::function<void()> recarrega)
    : m_vista(vista)
    , m_recarrega(std::move(recarrega))
{
    const Entorn *entorn = vista.entorn();
    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(0, 0, 0, 0);
    capsa->setSpacing(0);

    auto *cap = new FilaAdaptable(Qt::AlignBaseline, 10, this);
    auto *titol = new QLabel(::tr("Seguiment"), cap);
    titol->setFont(EstilKit::lletra(entorn, 19, QFont::DemiBold));
    cap->afegeix(titol);
    cap->afegeix(new Pista(entorn,
        ::tr("La mateixa llista que el terminal: s'hi afegeixen, es treuen i s'ordenen els símbols."), cap));
    // An empty widget that takes the spare width and pushes the button to the far end.
    auto *espai = new QWidget(cap);
    espai->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cap->afegeix(espai, 1);
    m_terminal = new QPushButton(::tr("Edita-la al terminal"), cap);
    m_terminal->setAutoDefault(false);
    QPointer<NavegacioClosa> nav(&vista.navegacio());
    connect(m_terminal, &QPushButton::clicked, this, [nav] {
        if (!nav)
            return;
        nav->buida();
        nav->setSeleccio(QStringLiteral("terminal"));
    });
    cap->afegeix(m_terminal);
    capsa->addWidget(cap);

    m_error = new QLabel(this);
    // Plain text keeps a message with angle brackets from being read as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(EstilKit::lletra(entorn, 14));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(colorBaixaSeguiment.name()));
    m_error->setContentsMargins(0, 8, 0, 0);
    m_error->hide();
    capsa->addWidget(m_error);

    // Groups go into this inner layout, above the stretch, so they stay packed at the top however
    // often they are rebuilt.
    m_grups = new QVBoxLayout;
    m_grups->setContentsMargins(0, 0, 0, 0);
    m_grups->setSpacing(0);
    capsa->addLayout(m_grups);
    capsa->addStretch(1);

    ModelSeguiment *model = vista.model();
    // Connected before posaRegistre below: its canviat makes the first call to refes, and in the
    // other order the page would stay without groups.
    connect(model, &ModelSeguiment::canviat, this, &ContingutSeguiment::refes);
    connect(model, &ModelSeguiment::cotitzacionsCanviades, this, [this] {
        for (GraellaSeguiment *g : m_graelles)
            g->cotitzacionsCanviades();
    });
    model->posaRegistre(r); // lays the groups out through canviat
}

bool ContingutSeguiment::actualitza(const PantallaSeguiment &r)
{
    m_vista.model()->posaRegistre(r);
    return true;
}

void ContingutSeguiment::refes()
{
    ModelSeguiment *model = m_vista.model();
    const Entorn *entorn = m_vista.entorn();
    const auto &error = model->error();
    // The error line comes before the test for a record, so a failure shows even when there is
    // nothing to lay out.
    m_error->setVisible(bool(error));
    if (error)
        m_error->setText(*error);
    if (!model->registre())
        return;
    // The key joins kind and title: an own section "Tech" gives "1|Tech", another group of that
    // title "0|Tech". The kind counts because only own sections get a remove function; a change of
    // order also forces a rebuild.
    const QList<GrupSimbols> visibles = model->visibles();
    QStringList titols;
    for (const auto &g : visibles)
        titols.append((g.propi ? QStringLiteral("1|") : QStringLiteral("0|")) + g.titol);
    // These are pointers into the model's data, not copies, so existing grids need them again
    // after each change of record.
    const GraellaSeguiment::Dades dades{&model->cotitzacions(), &model->registre()->metriques};
    // m_titols and m_graelles are filled together, one entry per visible group, so equal titles
    // also mean that the indexes match.
    if (titols == m_titols) {
        // Same groups: new rows into the grids that exist.
        for (qsizetype i = 0; i < visibles.size(); ++i) {
            m_graelles.at(i)->setDades(dades);
            m_graelles.at(i)->setGrup(visibles.at(i));
        }
        return;
    }
    // Deleting a widget also takes it out of its layout, so m_grups needs no emptying of its own.
    for (QWidget *w : m_capcaleres)
        delete w;
    for (GraellaSeguiment *g : m_graelles)
        delete g;
    m_capcaleres.clear();
    m_graelles.clear();
    m_titols = titols;
    QPointer<NavegacioClosa> nav(&m_vista.navegacio());
    for (const GrupSimbols &g : visibles) {
        auto *s = new Seccio(entorn, g.titolVisible(), this);
        auto *graella = new GraellaSeguiment(entorn, g, dades, this);
        graella->obre = [nav](const QString &simbol) {
            if (nav)
                nav->obreTerminal(simbol);
        };
        if (g.propi) {
            // The function holds a guarded model and a copy of the reload, and nothing of this
            // content, which may be replaced.
            QPointer<ModelSeguiment> m(model);
            auto recarrega = m_recarrega;
            graella->treu = [m, recarrega](const QString &simbol) {
                if (m)
                    m->treu(simbol, recarrega);
            };
        }
        m_capcaleres.append(s);
        m_graelles.append(graella);
        m_grups->addWidget(s);
        m_grups->addWidget(graella);
    }
}

#include "moc_SeguimentView.cpp"
