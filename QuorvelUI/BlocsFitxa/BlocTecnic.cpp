/*
 * Shows a ticker's technical reading for a chosen timeframe. The first show or a change in the
 * picker starts carrega(), which awaits the reply, stores it with a state and calls mostra(); that
 * swaps the one content widget for a spinner, a failure line, a notice or the tables built by
 * lectura(). A counter raised by each load decides which reply may write. The constructor draws
 * the spinner but requests nothing, so a block that is never shown costs no request.
 */
#include "BlocsFitxa/BlocTecnic.h"

#include "BlocsFitxa/BlocsFitxa.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"

#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

// The search is for a case-sensitive substring, so a longer reading such as "molt alcista" still
// matches. "baixista" does not contain "alcista", so the order of the tests matters only for a
// text with both. Callers must pass the untranslated word.
std::optional<QColor> colorLectura(const std::optional<QString> &lectura)
{
    if (!lectura)
        return std::nullopt;
    if (lectura->contains(QLatin1String("alcista")))
        return Color::puja();
    if (lectura->contains(QLatin1String("baixista")))
        return Color::baixa();
    return std::nullopt;
}

QString textEspelmesFa(qint64 fa)
{
    return fa == 1 ? ::tr("1 espelma") : ::tr("%@ espelmes", QString::number(fa));
}

namespace {

// Serves the constructor, and mostra() whenever no reply has named its own timeframes. It holds
// "1D", the block's starting choice, so the picker opens with a valid selection.
const QStringList &marcsPerDefecte()
{
    static const QStringList m{"1h", "4h", "1D", "1W", "1M"};
    return m;
}

void pintaLectura(Cela &c, const QString &lectura)
{
    if (const auto color = colorLectura(lectura))
        c.color = *color;
    else
        c.tenue = true;
}

// A small table's title: upper case, 13 points, spaced, secondary.
TextKit *subtitol(const Entorn *entorn, const QString &text)
{
    auto *t = new TextKit(entorn, text, 13);
    t->setMajuscules(true, 0.6);
    t->setTo(TextKit::To::tenue);
    return t;
}

QWidget *apartat(const Entorn *entorn, QWidget *titol, TaulaSimple *taula)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(titol);
    taula->setPadVertical(5);
    taula->setAlCompletAlContingut(true);
    l->addWidget(taula);
    Q_UNUSED(entorn);
    return w;
}

Columna col(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

} // namespace

BlocTecnic::BlocTecnic(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_api(api)
    , m_t(t)
{
    setObjectName(QStringLiteral("blocTecnic"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new Seccio(entorn, ::tr("Tècnic")));
    QList<SelectorSegmentat::Segment> segments;
    for (const QString &m : marcsPerDefecte())
        segments.append({m, m});
    m_selector = new SelectorSegmentat(entorn, segments, m_marc);
    m_selector->setMaximumWidth(320);
    m_selector->setAccessibleName(::tr("Marc"));
    l->addWidget(m_selector, 0, Qt::AlignLeft);
    connect(m_selector, &SelectorSegmentat::triatCanviat, this, &BlocTecnic::setMarc);
    m_cos = new QVBoxLayout;
    m_cos->setContentsMargins(0, 0, 0, 0);
    l->addLayout(m_cos);
    l->addStretch(1);
    // Has to come last: mostra() reads m_selector and adds to m_cos, and both are null until the
    // lines above. m_estat is still carregant, so this draws the spinner.
    mostra();
}

void BlocTecnic::setMarc(const QString &marc)
{
    if (marc == m_marc)
        return;
    m_marc = marc;
    m_selector->setTriat(marc);
    // Before the first show the choice is just kept, and showEvent() loads it. Afterwards the load
    // starts at once, with the current content left in place until the reply, since m_estat isn't
    // touched here.
    if (m_mostrat)
        carrega();
}

void BlocTecnic::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Set before the load and never cleared, so hiding and showing the block again doesn't repeat
    // the request.
    if (!m_mostrat) {
        m_mostrat = true;
        carrega();
    }
}

// Callers ignore the returned task: a QCoro task starts running at the call and goes on after the
// task object is gone. Past the co_await the block may have been destroyed, so nothing of it is
// touched until jo has been checked.
QCoro::Task<void> BlocTecnic::carrega()
{
    // Example: a load for 1D takes 1, then a switch to 1W takes 2. When the 1D reply arrives, 1
    // differs from m_generacio, now 2, and it is dropped whichever reply came first.
    const quint64 generacio = ++m_generacio;
    QPointer<BlocTecnic> jo(this);
    QString motiu; // why the load failed
    std::optional<ResumTecnic> r;
    try {
        r = co_await m_api.carregaTecnic(m_t, m_marc);
    } catch (const std::exception &e) {
        motiu = textAmable(e);
    } catch (...) {
        // Something thrown that isn't a std::exception gets the text of a bare one. Both handlers
        // leave r empty, which is what marks the failure below.
        motiu = textAmable(std::exception());
    }
    // A newer timeframe (or the block's end) supersedes this load.
    if (!jo || jo->m_generacio != generacio)
        co_return;
    m_r = std::move(r);
    m_motiu = motiu;
    // m_r is tested before it is read. A failed load also clears the previous reading, so the
    // lectura state always comes with a filled m_r, which mostra() relies on when it dereferences
    // it.
    m_estat = !m_r ? Estat::fallat : m_r->buit ? Estat::buit : Estat::lectura;
    mostra();
    // Sent after failures too, and after mostra(), so a listener finds the state, the data and the
    // widgets already updated.
    Q_EMIT carregat();
}

void BlocTecnic::mostra()
{
    QStringList marcs = m_r && !m_r->marcs.isEmpty() ? m_r->marcs : marcsPerDefecte();
    QList<SelectorSegmentat::Segment> segments;
    for (const QString &m : marcs)
        segments.append({m, m}); // codes, untranslated
    if (segments != m_selector->segments())
        m_selector->setSegments(segments);

    QWidget *nou = nullptr;
    switch (m_estat) {
    case Estat::carregant: {
        auto *roda = new QProgressBar;
        roda->setObjectName(QStringLiteral("carregant"));
        roda->setRange(0, 0);
        roda->setTextVisible(false);
        roda->setFixedSize(80, 6);
        nou = roda;
        break;
    }
    case Estat::fallat: {
        QPointer<BlocTecnic> jo(this);
        // The retry draws the spinner before loading, since carrega() doesn't change the state
        // until the reply. The guard covers a handler that outlives the block.
        nou = falladaBlocFitxa(entorn(), m_motiu, [jo] {
            if (!jo)
                return;
            jo->m_estat = Estat::carregant;
            jo->mostra();
            jo->carrega();
        });
        break;
    }
    case Estat::buit: {
        const QString error = m_r ? m_r->error : QString();
        auto *p = new Pista(entorn(),
            !error.isEmpty() ? error : ::tr("No hi ha prou espelmes d'aquest marc per calcular-ho."));
        p->setObjectName(QStringLiteral("buit"));
        p->setMultilinia(true);
        nou = p;
        break;
    }
    case Estat::lectura:
        nou = lectura(*m_r);
        break;
    }
    // Deferred because a retry reaches this point from inside the old widget's button click;
    // deleting it at once would destroy the button while it is still signalling.
    if (m_contingut)
        m_contingut->deleteLater();
    m_contingut = nou;
    m_cos->addWidget(nou, 0, m_estat == Estat::carregant ? Qt::AlignLeft : Qt::Alignment());
}

QWidget *BlocTecnic::lectura(const ResumTecnic &r)
{
    const Entorn *e = entorn();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("lectura"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(14);

    auto *kpis = new FilaKPI(10);
    kpis->setObjectName(QStringLiteral("recompte"));
    const std::pair<const char *, const char *> targetes[] = {
        {"total", perTraduir("Resum")}, {"mitjanes", perTraduir("Mitjanes mòbils")}, {"indicadors", perTraduir("Indicadors")}};
    for (const auto &[clau, titol] : targetes) {
        TargetaKPI::Dades d;
        d.titol = ::tr(titol);
        // A tally absent from the reply shows a faint dash rather than zeros, which would read as
        // a real count.
        const auto it = r.recompte.constFind(QLatin1String(clau));
        if (it == r.recompte.constEnd()) {
            d.valor = QStringLiteral("—");
            d.color = paleta().tenue;
        } else {
            d.valor = ::tr(it->to);
            d.detall = ::tr("alcistes %@ · baixistes %@ · neutrals %@", QString::number(it->alcista),
                QString::number(it->baixista), QString::number(it->neutral));
            // The untranslated word picks the colour, so it doesn't depend on the interface
            // language; a neutral one falls back to the faint colour.
            d.color = colorLectura(it->to).value_or(paleta().tenue);
        }
        auto *k = new TargetaKPI(e, d);
        k->setObjectName(QLatin1String(clau));
        kpis->afegeix(k, 1);
    }
    l->addWidget(kpis);

    // Moving averages and indicators side by side.
    auto *columnes = new DuesColumnes(28);
    {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("mitjanes"));
        // The lambdas below keep their own copy of the rows. r belongs to m_r, which the next load
        // overwrites while the old table is still waiting for its deferred deletion.
        const auto files = r.mitjanes;
        t->setColumnes({col({}, 70, false), col(::tr("Simple"), std::nullopt, true), col(::tr("Exponencial"), std::nullopt, true)});
        t->setFiles(files.size(), [files](qsizetype f, int c) {
            const MitjanaTecnica &m = files.at(f);
            Cela cela;
            if (c == 0) {
                cela.text = QStringLiteral("MA") + QString::number(m.n);
            } else {
                cela.text = formataFix(c == 1 ? m.simple : m.exp, 2);
                pintaLectura(cela, c == 1 ? m.lecturaS : m.lecturaE);
            }
            return cela;
        });
        t->setValor([files](qsizetype f, int c) {
            const MitjanaTecnica &m = files.at(f);
            // Gives the number and not the text: as text, "MA100" would come before "MA20".
            return c == 0 ? ValorOrdre::n(double(m.n)) : ValorOrdre::n(c == 1 ? m.simple : m.exp);
        });
        columnes->afegeix(apartat(e, subtitol(e, ::tr("Mitjanes mòbils")), t), 1);
    }
    {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("indicadors"));
        const auto files = r.indicadors;
        t->setColumnes({col({}, std::nullopt, false), col({}, 80, true), col({}, 130, false)});
        t->setFiles(files.size(), [files](qsizetype f, int c) {
            const IndicadorTecnic &i = files.at(f);
            Cela cela;
            if (c == 0) {
                cela.text = i.nom; // the backend's own name, as written
            } else if (c == 1) {
                cela.text = formataFix(i.valor, 2);
            } else {
                cela.text = ::tr(i.lectura);
                pintaLectura(cela, i.lectura);
            }
            return cela;
        });
        t->setValor([files](qsizetype f, int c) {
            const IndicadorTecnic &i = files.at(f);
            return c == 0 ? ValorOrdre::t(i.nom) : c == 1 ? ValorOrdre::n(i.valor) : ValorOrdre::t(::tr(i.lectura));
        });
        columnes->afegeix(apartat(e, subtitol(e, ::tr("Indicadors")), t), 1);
    }
    l->addWidget(columnes);

    {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("pivots"));
        const auto files = r.pivots;
        QList<Columna> cols{col({}, 110, false)};
        // One column per level, in the sequence of ordre(). Column 0 is the method, hence
        // ordre()[c - 1] below: column 1 reads entry 0. A column added before the levels would
        // change that offset.
        for (const QString &nivell : PivotTecnic::ordre())
            cols.append(col(nivell, 80, true));
        t->setColumnes(cols);
        t->setFiles(files.size(), [files](qsizetype f, int c) {
            const PivotTecnic &p = files.at(f);
            Cela cela;
            if (c == 0)
                cela.text = ::tr(p.metode);
            else if (const auto it = p.nivells.constFind(PivotTecnic::ordre()[c - 1]); it != p.nivells.constEnd())
                cela.text = formataFix(*it, 2);
            else
                cela.text = QStringLiteral("—");
            return cela;
        });
        t->setValor([files](qsizetype f, int c) {
            const PivotTecnic &p = files.at(f);
            if (c == 0)
                return ValorOrdre::t(::tr(p.metode));
            const auto it = p.nivells.constFind(PivotTecnic::ordre()[c - 1]);
            // A missing level gives cap(), not 0, so that a dash is not ordered as a price of
            // zero.
            return it != p.nivells.constEnd() ? ValorOrdre::n(*it) : ValorOrdre::cap();
        });
        // Only the first half of the title is upper case.
        auto *titol = new QWidget;
        auto *tl = new QHBoxLayout(titol);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(0);
        tl->addWidget(subtitol(e, ::tr("Punts pivot")));
        auto *resta = new TextKit(e, QStringLiteral(" · ") + ::tr("de l'espelma anterior"), 13);
        resta->setTo(TextKit::To::tenue);
        tl->addWidget(resta);
        tl->addStretch(1);
        l->addWidget(apartat(e, titol, t));
    }

    if (!r.patrons.isEmpty()) {
        auto *t = new TaulaSimple(e);
        t->setObjectName(QStringLiteral("patrons"));
        const auto files = r.patrons;
        t->setColumnes({col(::tr("Patró"), std::nullopt, false), col(::tr("Cap a"), 100, false),
            col(::tr("Fiabilitat"), 90, false), col(::tr("Fa"), 80, true)});
        t->setFiles(files.size(), [files](qsizetype f, int c) {
            const PatroTecnic &p = files.at(f);
            Cela cela;
            if (c == 0) {
                cela.text = ::tr(p.nom);
            } else if (c == 1) {
                cela.text = ::tr(p.sentit);
                pintaLectura(cela, p.sentit);
            } else if (c == 2) {
                // A negative grade draws as none: three faint dots.
                const qint64 n = std::clamp<qint64>(p.fiabilitat, 0, 20);
                // A grade of 2 gives two full dots and one faint; 3 gives three and none; 5 gives
                // five, with the faint count held at 0. Above 20 the row stops at 20 dots, while
                // the accessible text keeps the real number.
                cela.text = QString(qsizetype(n), QChar(0x25CF));
                cela.nota = QString(qsizetype(std::max<qint64>(3 - n, 0)), QChar(0x25CF));
                cela.accessible = QString::number(p.fiabilitat);
            } else {
                cela.text = textEspelmesFa(p.fa);
            }
            return cela;
        });
        t->setValor([files](qsizetype f, int c) {
            const PatroTecnic &p = files.at(f);
            switch (c) {
            case 0:
                return ValorOrdre::t(::tr(p.nom));
            case 1:
                return ValorOrdre::t(::tr(p.sentit));
            case 2:
                return ValorOrdre::n(double(p.fiabilitat));
            default:
                return ValorOrdre::n(double(p.fa));
            }
        });
        l->addWidget(apartat(e, subtitol(e, ::tr("Patrons d'espelmes")), t));
    }

    auto *pista = new Pista(e,
        ::tr("Lectures calculades amb les espelmes del gràfic. Descriuen on és el preu; no són senyals de compra ni de "
             "venda."));
    pista->setMultilinia(true);
    l->addWidget(pista);
    return w;
}

#include "moc_BlocTecnic.cpp"
