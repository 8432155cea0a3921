/*
 * Shows a written reading of a security's figures, or an introduction with a button that requests
 * one, above a fixed notice. The constructor builds the frame once; omple() rebuilds just the
 * inner body from mostrada(), m_llegint and m_error. llegeix() drives the cycle: it sets
 * m_llegint, redraws, awaits the API in a detached coroutine, then stores the outcome and redraws.
 * Code that changes one of those members has to call omple() afterwards, or the screen keeps the
 * earlier state.
 */
#include "BlocsFitxa/BlocLectura.h"

#include "Client/APIError.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/RodaProgres.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The notice on an orange tint.
class AvisLectura : public WidgetKit {
public:
    AvisLectura(const Entorn *e, QWidget *parent = nullptr)
        : WidgetKit(e, parent)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 6, 10, 6);
        auto *t = new TextKit(e, ::tr("Lectura automàtica de les dades, no és consell ni recomanació d'inversió."), 14);
        t->setMultilinia(true);
        l->addWidget(t);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::ambOpacitat(EstilKit::taronja(), 0.12));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

BlocLectura::BlocLectura(QuorvelAPI &api, const QString &t, const std::optional<LecturaValor> &inicial,
    const Entorn *e, std::function<void()> sessioCaducada, QWidget *parent)
    : WidgetKit(e, parent)
    , m_api(api)
    , m_t(t)
    , m_inicial(inicial)
    , m_sessioCaducada(std::move(sessioCaducada))
{
    setObjectName(QStringLiteral("blocLectura"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(new Seccio(e, ::tr("Lectura de les dades")));
    m_cos = new QWidget(this);
    auto *c = new QVBoxLayout(m_cos);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(10);
    v->addWidget(m_cos);
    v->addWidget(new AvisLectura(e, this));
    omple();
}

// The flag is shared with a coroutine still waiting in llegeix(), which holds its own reference
// and so can read it after this object is gone.
BlocLectura::~BlocLectura()
{
    *m_viu = false;
}

void BlocLectura::omple()
{
    // The part that changes is built again: it is a few lines of text.
    QLayout *c = m_cos->layout();
    // takeAt() gives up the layout item but leaves its widget alive under the parent, so both are
    // deleted; it returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *i = c->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    const Entorn *e = entorn();
    if (const auto &l = mostrada()) {
        for (const QString &p : l->paragrafs) {
            auto *t = new TextKit(e, p, 16);
            t->setObjectName(QStringLiteral("paragraf"));
            t->setMultilinia(true);
            c->addWidget(t);
        }
        if (const QString fet = fetLlegible(*l); !fet.isEmpty()) {
            auto *t = new TextKit(e, ::tr("Feta el %@", fet), 14);
            t->setObjectName(QStringLiteral("feta"));
            t->setTo(TextKit::To::tenue);
            c->addWidget(t);
        }
    } else {
        auto *intro = new TextKit(e,
            ::tr("Claude, d'Anthropic, llegeix les xifres d'aquesta fitxa i, si en tens, la teva posició, i en fa un "
               "resum: fortaleses, febleses, què sembla car o barat i què vigilar. Només amb aquestes dades."),
            14);
        intro->setTo(TextKit::To::tenue);
        intro->setMultilinia(true);
        c->addWidget(intro);
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto *b = new QPushButton(::tr("Llegeix les dades"));
        b->setObjectName(QStringLiteral("llegeix"));
        b->setAutoDefault(false);
        b->setDefault(false);
        habilitaSenseSaltFocus(b, !m_llegint);
        connect(b, &QPushButton::clicked, this, &BlocLectura::llegeix);
        h->addWidget(b);
        if (m_llegint) {
            auto *roda = new RodaProgres(16);
            roda->setActiva(true);
            h->addWidget(roda);
            auto *t = new TextKit(e, ::tr("Llegint les dades. Sol trigar uns 20 segons."), 14);
            t->setTo(TextKit::To::tenue);
            h->addWidget(t);
        }
        h->addStretch(1);
        c->addWidget(fila);
    }
    // Outside the branch above, so a failed request shows its message under the introduction or
    // under a reading already on display.
    if (m_error) {
        auto *t = new TextKit(e, *m_error, 14);
        t->setObjectName(QStringLiteral("error"));
        t->setColor(Color::baixa());
        t->setMultilinia(true);
        c->addWidget(t);
    }
    // The constructor's own omple() emits this too, before anyone can have connected; a listener
    // has to take the first state from the accessors.
    Q_EMIT canviat();
}

void BlocLectura::llegeix()
{
    // One request at a time: a second call before the first ends does nothing.
    if (m_llegint)
        return;
    m_llegint = true;
    m_error.reset();
    omple();
    // The lambda captures nothing: its arguments are copied into the coroutine's frame, which
    // outlives this call, whereas captures would vanish with the temporary lambda.
    [](QPointer<BlocLectura> jo, std::shared_ptr<bool> viu, QuorvelAPI *api, QString t,
        std::function<void()> sessio) -> QCoro::Task<void> {
        std::optional<LecturaValor> feta;
        std::optional<QString> error;
        try {
            feta = co_await api->lecturaValor(t);
        } catch (const APIError &e) {
            if (e.cas() == APIError::Cas::notAuthenticated && sessio)
                sessio();
            // A server error shows its own text; the other cases, notAuthenticated included, end
            // with the general message.
            error = e.cas() == APIError::Cas::server
                ? e.text()
                : ::tr("No s'ha pogut fer la lectura ara mateix. Torna-ho a provar d'aquí a una estona.");
        } catch (...) {
            error = ::tr("No s'ha pogut fer la lectura ara mateix. Torna-ho a provar d'aquí a una estona.");
        }
        if (!*viu || !jo)
            co_return;
        // A failure leaves m_feta alone, so an earlier reading stays; m_error is written either
        // way and is empty after a success.
        if (feta)
            jo->m_feta = feta;
        jo->m_error = error;
        jo->m_llegint = false;
        jo->omple();
    }(this, m_viu, &m_api, m_t, m_sessioCaducada);
}

#include "moc_BlocLectura.cpp"
