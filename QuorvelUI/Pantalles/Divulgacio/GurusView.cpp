/*
 * Shows the managers' record and runs its actions. The loader asks the API with a query read from
 * navigation, so changing section or manager means writing navigation first and reloading after. A
 * record gets a ContingutGurus page; later records are written into that page while their shape
 * key stays the same, and a new key builds another. Following, removing and downloading go through
 * executa() and corre(), which hold one busy flag and one error, shared with the widgets through
 * estatCanviat. The manager search runs beside them, held back by a timer and checked by a
 * generation number.
 */
#include "Pantalles/Divulgacio/GurusView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Advertiment.h"
#include "Kit/Blocs.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/GrupPlegable.h"
#include "Kit/Numerats.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Xips.h"
#include "Pantalles/Divulgacio/ContacteEdgar.h"
#include "Pantalles/Divulgacio/GurusTaules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The CIK is taken by value: a coroutine keeps its by-value parameters in its own frame, while a
// reference would dangle if the caller's string went away during the wait.
QCoro::Task<void> treuGuru(QuorvelAPI *api, QString cik)
{
    co_await api->treuGuru(cik);
}

// The result leaves through the shared optional because the task itself returns nothing. It is
// written after the wait, so a call that throws leaves it empty and the exception goes on to
// corre().
QCoro::Task<void> afegeixGuru(QuorvelAPI *api, QString cik, QString name, std::shared_ptr<std::optional<QString>> cikDesat)
{
    const RespostaGurus r = co_await api->afegeixGuru(cik, name);
    *cikDesat = r.cik;
}

QCoro::Task<void> refrescaGurus(QuorvelAPI *api, QString que)
{
    co_await api->refrescaGurus(que);
}

struct Xip1 {
    const char *clau;
    const char *text;
};
// posa() pairs the chips with this table by index, so the header must make one chip per entry, in
// this order. The %d of the last label takes the number of managers.
const Xip1 xipsGurus[] = {{"junta", perTraduir("Cartera conjunta")}, {"conviccio", perTraduir("Convicció")},
    {"activitat", perTraduir("Activitat")}, {"participacions", perTraduir("Participacions >5%")},
    {"insiders", perTraduir("Directius")}, {"gestors", perTraduir("Gestors (%d)")}};

// The section a record shows: "gestor" for an open manager, else its view
// when known, the joint portfolio otherwise.
QString seccio(const PantallaGurus &r)
{
    if (!r.cik.isEmpty())
        return QStringLiteral("gestor");
    for (const auto &x : xipsGurus)
        if (r.vista == QLatin1String(x.clau))
            return r.vista;
    return QStringLiteral("junta");
}

QString textXip(const Xip1 &x, const PantallaGurus &r)
{
    if (QLatin1String(x.clau) == QLatin1String("gestors"))
        return ::tr(x.text, r.people.size());
    return ::tr(x.text);
}

// What the page's widgets hang on: a record of another shape builds the
// page anew, one of the same shape is shown in place.
QString forma(const PantallaGurus &r)
{
    // These three parts are common to every section. A joint portfolio with a contact and an
    // aggregate but no old portfolios gives "junta||c|agg"; losing the contact changes the third
    // part, because the contact form is then laid out differently.
    QStringList k{seccio(r), r.cik, r.teContacte ? QStringLiteral("c") : QString()};
    const QString s = seccio(r);
    if (s == QLatin1String("gestor")) {
        k << (r.data ? (r.data->error ? QStringLiteral("error") : QStringLiteral("dades")) : QStringLiteral("res"));
        k << (r.data && r.data->stale ? QStringLiteral("vella") : QString());
    } else if (s == QLatin1String("junta") || s == QLatin1String("conviccio") || s == QLatin1String("activitat")) {
        // Without an aggregate the number of managers stands in its place, so going from 2 to 3
        // managers rebuilds the page; with one, the count has no effect on the key.
        k << (r.agg ? QStringLiteral("agg") : QString::number(r.people.size()));
        if (r.agg && s == QLatin1String("junta"))
            for (const CarteraVella &v : r.agg->velles)
                k << v.cik + v.name + v.period;
    } else if (s == QLatin1String("participacions")) {
        k << (r.stakes.isEmpty() ? QStringLiteral("buit") : QString());
    } else if (s == QLatin1String("insiders")) {
        k << (r.insiders && !r.insiders->rows.isEmpty() ? QStringLiteral("files") : QString());
    }
    return k.join(QLatin1Char('|'));
}

// The add-a-manager group's content: the field, the add-by-CIK link and
// one link per search hit.
class AfegeixGestor : public QWidget {
public:
    // The typed text and the hits live in the view, not here, so a page built anew shows them
    // again. The field gets its text before textChanged is connected, which keeps the restoring
    // from counting as typing.
    AfegeixGestor(GurusView *vista)
        : m_vista(vista)
    {
        const Entorn *e = vista->entorn();
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        col->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_camp = new QLineEdit(vista->cercaGestor(), this);
        m_camp->setObjectName(QStringLiteral("cercaGestor"));
        m_camp->setAccessibleName(::tr("Nom o CIK"));
        m_camp->setPlaceholderText(QStringLiteral("Pershing Square"));
        m_camp->setFixedWidth(300);
        col->addWidget(m_camp);
        m_perCik = ContacteKit::enllac(e, {}, this);
        m_perCik->setObjectName(QStringLiteral("afegeixCik"));
        col->addWidget(m_perCik, 0, Qt::AlignLeft);
        m_llista = new QWidget(this);
        m_files = new QVBoxLayout(m_llista);
        m_files->setContentsMargins(0, 0, 0, 0);
        m_files->setSpacing(6);
        col->addWidget(m_llista);
        connect(m_camp, &QLineEdit::textChanged, this, [this](const QString &t) {
            m_vista->setCercaGestor(t);
            refresca();
        });
        connect(m_perCik, &QPushButton::clicked, this, [this] {
            const QString q = Divulgacio::retallaBlancs(m_vista->cercaGestor());
            m_vista->segueix(q, q);
        });
        connect(vista, &GurusView::trobatsCanviats, this, [this] { posaTrobats(); });
        connect(vista, &GurusView::estatCanviat, this, [this] { refresca(); });
        posaTrobats();
        refresca();
    }

    // Brings the field in line when the view changes the text itself, as after a manager is added.
    // setText() moves the cursor, hence the comparison first; the blocker stops textChanged from
    // sending the text back.
    void sincronitza()
    {
        if (m_camp->text() != m_vista->cercaGestor()) {
            const QSignalBlocker b(m_camp);
            m_camp->setText(m_vista->cercaGestor());
        }
        refresca();
    }

private:
    void refresca()
    {
        const QString q = Divulgacio::retallaBlancs(m_vista->cercaGestor());
        m_perCik->setVisible(Divulgacio::esCik(q));
        m_perCik->setText(::tr("Afegeix el CIK %@", q));
        habilitaSenseSaltFocus(m_perCik, !m_vista->ocupat());
        for (QPushButton *b : m_botons)
            habilitaSenseSaltFocus(b, !m_vista->ocupat());
    }

    void posaTrobats()
    {
        qDeleteAll(m_botons);
        m_botons.clear();
        const Entorn *e = m_vista->entorn();
        for (const ResultatCercaGuru &r : m_vista->trobats()) {
            auto *b = ContacteKit::enllac(e, {}, m_llista);
            b->setObjectName(QStringLiteral("trobat:") + r.cik);
            auto *fila = new QHBoxLayout(b);
            fila->setContentsMargins(0, 0, 0, 0);
            fila->setSpacing(6);
            auto *nom = new QLabel(r.name, b);
            nom->setTextFormat(Qt::PlainText);
            nom->setFont(EstilKit::lletra(e, 13, QFont::DemiBold));
            QPalette p = nom->palette();
            p.setColor(QPalette::WindowText, EstilKit::accent());
            nom->setPalette(p);
            auto *detall = new QLabel(Divulgacio::detallCerca(r), b);
            detall->setTextFormat(Qt::PlainText);
            detall->setFont(EstilKit::lletra(e, 13));
            p.setColor(QPalette::WindowText, Entorn::paletaDe(e).tenue);
            detall->setPalette(p);
            for (QLabel *l : {nom, detall})
                l->setAttribute(Qt::WA_TransparentForMouseEvents);
            fila->addWidget(nom);
            fila->addWidget(detall);
            fila->addStretch(1);
            // A push button works out its size from its own text, which is empty here, so the
            // row's size is set as its minimum; otherwise the labels could be cut.
            b->setMinimumSize(fila->sizeHint());
            b->setAccessibleName(r.name + QLatin1Char(' ') + Divulgacio::detallCerca(r));
            connect(b, &QPushButton::clicked, this, [this, cik = r.cik, name = r.name] { m_vista->segueix(cik, name); });
            m_files->addWidget(b, 0, Qt::AlignLeft);
            m_botons.append(b);
        }
        refresca();
    }

    GurusView *m_vista;
    QLineEdit *m_camp;
    QPushButton *m_perCik;
    QWidget *m_llista;
    QVBoxLayout *m_files;
    QList<QPushButton *> m_botons;
};

// The page: progress line, header, error line, section, contact form and
// the add-a-manager group.
class ContingutGurus : public QWidget, public ContingutPantalla<PantallaGurus> {
public:
    ContingutGurus(GurusView *vista, QuorvelAPI &api, const PantallaGurus &r)
        : m_vista(vista)
        , m_forma(forma(r))
    {
        const Entorn *e = vista->entorn();
        setObjectName(QStringLiteral("gurus"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->setAlignment(Qt::AlignTop);

        m_progres = new Advertiment(e, {}, this);
        m_progres->setObjectName(QStringLiteral("progres"));
        col->addWidget(m_progres);
        m_espaiProgres = new QWidget(this);
        m_espaiProgres->setFixedHeight(10);
        col->addWidget(m_espaiProgres);

        // The header.
        auto *cap = new QHBoxLayout;
        cap->setSpacing(8);
        for (const auto &x : xipsGurus) {
            const QString clau = QLatin1String(x.clau);
            // No chip is lit while a manager is open. The flag is set once, since another section
            // or CIK means another shape and so new chips.
            const bool actiu = r.cik.isEmpty() && r.vista == clau;
            auto *xip = new Xip(e, textXip(x, r), actiu, [vista, clau] { vista->triaVista(clau); }, this);
            xip->setObjectName(QStringLiteral("xip:") + clau);
            m_xips.append(xip);
            cap->addWidget(xip);
        }
        cap->addStretch(1);
        m_refresca = new QPushButton(this);
        m_refresca->setObjectName(QStringLiteral("refresca"));
        m_refresca->setAutoDefault(false);
        connect(m_refresca, &QPushButton::clicked, this, [this] { m_vista->refresca(Divulgacio::que(m_r)); });
        cap->addWidget(m_refresca);
        col->addLayout(cap);

        m_error = ContacteKit::liniaError(e, this);
        m_error->setObjectName(QStringLiteral("error"));
        m_error->setContentsMargins(0, 8, 0, 0);
        col->addWidget(m_error);

        // The part brings its widget and two callbacks, posa for new records and estat for busy or
        // error changes; either may be empty and is tested before use.
        m_seccio = GurusTaules::seccio(vista, r);
        col->addWidget(m_seccio.widget);

        m_contacte = new ContacteEdgar(api, r.contact, [vista] { vista->recarrega(); }, vista->navegacio(), e, this);
        col->addSpacing(18);
        if (r.teContacte) {
            auto *grup = new GrupPlegable(e, ::tr("Correu de contacte per a la SEC"), m_contacte, false, 8, this);
            grup->setObjectName(QStringLiteral("grupContacte"));
            col->addWidget(grup);
        } else {
            col->addWidget(new Seccio(e, ::tr("Correu de contacte per a la SEC · cal configurar-lo"), this));
            col->addWidget(m_contacte);
        }

        m_afegeix = new AfegeixGestor(vista);
        auto *grup = new GrupPlegable(e, ::tr("Afegeix un gestor"), m_afegeix, false, 8, this);
        grup->setObjectName(QStringLiteral("grupAfegeix"));
        connect(grup, &GrupPlegable::obertCanviat, vista, [vista](bool obert) {
            if (obert)
                vista->cercaMostrada();
        });
        col->addSpacing(18);
        col->addWidget(grup);
        col->addStretch(1);

        connect(vista, &GurusView::estatCanviat, this, [this] { refrescaEstat(); });
        posa(r);
    }

    bool actualitza(const PantallaGurus &r) override
    {
        if (forma(r) != m_forma)
            return false;
        posa(r);
        return true;
    }

private:
    void posa(const PantallaGurus &r)
    {
        m_r = r;
        m_progres->setVisible(r.refresh.has_value());
        m_espaiProgres->setVisible(r.refresh.has_value());
        if (r.refresh)
            m_progres->setText(Divulgacio::textRefresc(*r.refresh));
        for (qsizetype i = 0; i < m_xips.size(); ++i)
            m_xips.at(i)->setText(textXip(xipsGurus[i], r));
        m_refresca->setText(r.refresh ? ::tr("Baixant…") : ::tr("Actualitza d'EDGAR"));
        m_contacte->setContact(r.contact);
        if (m_seccio.posa)
            m_seccio.posa(r);
        refrescaEstat();
    }

    void refrescaEstat()
    {
        // Downloading needs a contact, no download under way in the record and no action running
        // here. When a later record comes without refresh, posa() ends here and can enable the
        // button again.
        habilitaSenseSaltFocus(m_refresca, m_r.teContacte && !m_r.refresh && !m_vista->ocupat());
        m_error->setVisible(m_vista->error().has_value());
        m_error->setText(m_vista->error().value_or(QString()));
        if (m_seccio.estat)
            m_seccio.estat();
    }

    GurusView *m_vista;
    QString m_forma;
    PantallaGurus m_r;
    Advertiment *m_progres;
    QWidget *m_espaiProgres;
    QList<Xip *> m_xips;
    QPushButton *m_refresca;
    QLabel *m_error;
    GurusTaules::Part m_seccio;
    ContacteEdgar *m_contacte;
    AfegeixGestor *m_afegeix;
};

} // namespace

GurusView::GurusView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
    , m_api(&api)
    , m_navegacio(&navegacio)
    , m_entorn(entorn)
{
    setObjectName(QStringLiteral("gurus"));
    m_pausa = new QTimer(this);
    m_pausa->setSingleShot(true);
    m_pausa->setInterval(400);
    // The generation is read when the timer fires, so the search carries the latest one. Keys at
    // 0, 150 and 300 ms restart the pause each time and give one search at 700 ms.
    connect(m_pausa, &QTimer::timeout, this, [this] { cerca(m_generacioCerca); });

    QuorvelAPI *a = m_api;
    QPointer<NavegacioClosa> nav(&navegacio);
    // The fetcher holds the API pointer and a guarded navigation pointer rather than the view;
    // with navigation gone the query is empty. A record with a refresh under way gives an interval
    // of 5 seconds for polling, and one without gives none.
    m_carregador = new PantallaBase<PantallaGurus>(
        [a, nav](CauPantalles::Politica politica) {
            // The section and the open manager as they stand now.
            const auto q = nav ? Divulgacio::consultaGurus(*nav) : QMap<QString, QString>{};
            return a->carregaPantalla<PantallaGurus>(QStringLiteral("gurus"), q, politica);
        },
        PantallaBase<PantallaGurus>::segons(
            [](const PantallaGurus &r) -> std::optional<double> { return r.refresh ? std::optional(5.0) : std::nullopt; }),
        [this](const PantallaGurus &r, std::function<void()>) -> QWidget * { return pagina(r); }, &navegacio, this);
    auto *caixa = new QVBoxLayout(this);
    caixa->setContentsMargins(0, 0, 0, 0);
    caixa->addWidget(m_carregador);
}

QWidget *GurusView::pagina(const PantallaGurus &r)
{
    return new ContingutGurus(this, *m_api, r);
}

void GurusView::recarrega()
{
    m_carregador->recarrega();
}

// The CIK has to be cleared too, or the open manager would go on winning over the chosen view.
// Both are set before the reload, which reads them for its query.
void GurusView::triaVista(const QString &vista)
{
    if (!m_navegacio)
        return;
    m_navegacio->setGurusVista(vista);
    m_navegacio->setGurusCik(QString());
    recarrega();
}

void GurusView::obreGestor(const QString &cik)
{
    if (!m_navegacio)
        return;
    m_navegacio->setGurusCik(cik);
    recarrega();
}

// Asks first and removes on a yes. A second request is dropped while an action runs or a dialog is
// up; m_confirmacio clears itself when the dialog is destroyed, which lets the next request in.
void GurusView::demanaTreure(const Guru &g)
{
    if (m_ocupat || m_confirmacio)
        return;
    m_perTreure = g;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    box->setText(::tr("Vols deixar de seguir %@?", g.name));
    QPushButton *treu = box->addButton(::tr("Treu"), QMessageBox::DestructiveRole);
    treu->setObjectName(QStringLiteral("treu"));
    treu->setAutoDefault(false);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    // Enter and Escape both fall on Cancel, so neither key removes the manager by accident.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    habilitaSenseSaltFocus(treu, !m_ocupat);
    connect(this, &GurusView::estatCanviat, treu, [this, treu] { habilitaSenseSaltFocus(treu, !m_ocupat); });
    connect(box, &QMessageBox::finished, this, [this, box, treu] {
        const bool confirma = box->clickedButton() == treu && treu->isEnabled();
        const std::optional<Guru> g = m_perTreure;
        // Any way out of the dialog drops the pending removal.
        m_perTreure.reset();
        if (!confirma || !g)
            return;
        QuorvelAPI *a = m_api;
        const QString cik = g->cik;
        executa([a, cik] { return treuGuru(a, cik); },
            [this, cik] {
                // Runs after the backend call has succeeded: removing 111 while 222 is open leaves
                // 222 open, and removing the open one falls back to the view kept in navigation.
                if (m_navegacio && m_navegacio->gurusCik() == cik)
                    m_navegacio->setGurusCik(QString());
            });
    });
    m_confirmacio = box;
    box->open();
}

void GurusView::segueix(const QString &cik, const QString &name)
{
    QuorvelAPI *a = m_api;
    // The task and its success step share this optional: the first puts the saved CIK in it, the
    // second reads it. If it is empty, the CIK passed in is opened instead.
    auto desat = std::make_shared<std::optional<QString>>();
    executa([a, cik, name, desat] { return afegeixGuru(a, cik, name, desat); },
        [this, cik, desat] {
            if (m_navegacio)
                m_navegacio->setGurusCik(desat->value_or(cik));
            m_trobats.clear();
            Q_EMIT trobatsCanviats();
            setCercaGestor(QString());
        });
}

void GurusView::refresca(const QString &que)
{
    QuorvelAPI *a = m_api;
    executa([a, que] { return refrescaGurus(a, que); });
}

void GurusView::setCercaGestor(const QString &text)
{
    if (text == m_cercaGestor)
        return;
    m_cercaGestor = text;
    // Each change cancels the search before it and waits for a pause.
    ++m_generacioCerca;
    m_pausa->start();
    // AfegeixGestor has no Q_OBJECT, so findChildren() cannot look for it by type; the page's
    // widgets are listed and each one is cast. With no page loaded the outer cast gives null and
    // nothing happens.
    if (auto *c = dynamic_cast<ContingutGurus *>(m_carregador->contingut()))
        for (auto *a : c->findChildren<QWidget *>())
            if (auto *ag = dynamic_cast<AfegeixGestor *>(a))
                ag->sincronitza();
}

// Acts once in the view's life: the flag is kept here and not in the page, so a page built anew
// does not search again on opening. Later searches come from changes of the text.
void GurusView::cercaMostrada()
{
    if (m_cercaVista)
        return;
    m_cercaVista = true;
    ++m_generacioCerca;
    m_pausa->start();
}

// Runs one search and publishes its hits, unless the text has changed or the group was first
// opened since. A search of generation 4 that answers when m_generacioCerca is 5 is dropped.
QCoro::Task<void> GurusView::cerca(quint64 generacio)
{
    QPointer<GurusView> viu(this);
    const QString q = Divulgacio::retallaBlancs(m_cercaGestor);
    // Two characters or fewer clear the hits without asking the backend; a text like "abc" is the
    // shortest one sent. The signal goes out only when there was something to clear.
    if (q.size() <= 2) {
        if (!m_trobats.isEmpty()) {
            m_trobats.clear();
            Q_EMIT trobatsCanviats();
        }
        co_return;
    }
    QList<ResultatCercaGuru> r;
    try {
        r = co_await m_api->cercaGuru(q);
    } catch (...) {
        // A failed search shows no message: the list is simply empty.
        r.clear();
    }
    // The view may be destroyed during the wait, so viu is tested before the member is read.
    if (!viu || generacio != m_generacioCerca)
        co_return;
    m_trobats = r;
    Q_EMIT trobatsCanviats();
}

void GurusView::setOcupat(bool si)
{
    m_ocupat = si;
    Q_EMIT estatCanviat();
}

void GurusView::executa(std::function<QCoro::Task<void>()> accio, std::function<void()> enExit)
{
    // One action at a time: the buttons are disabled while one runs; a
    // click that slips through is dropped, so the first to end cannot
    // clear the flag under the other.
    if (m_ocupat)
        return;
    setOcupat(true);
    corre(std::move(accio), std::move(enExit));
}

// Runs the action, then settles the error, updates the screen and frees the flag. A failure skips
// enExit and the reload, so navigation and the search text stand as they were and the user can try
// again.
QCoro::Task<void> GurusView::corre(std::function<QCoro::Task<void>()> accio, std::function<void()> enExit)
{
    QPointer<GurusView> viu(this);
    std::exception_ptr error;
    try {
        co_await accio();
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        // The text is stored first because setOcupat() emits the signal that makes the page show
        // it.
        m_error = ContacteKit::textError(error);
        setOcupat(false);
        ContacteKit::avisaSessio(error, m_navegacio);
        co_return;
    }
    m_error.reset();
    // enExit may change navigation, so it has to run before recarrega() builds its query.
    if (enExit)
        enExit();
    recarrega();
    setOcupat(false);
}

#include "moc_GurusView.cpp"
