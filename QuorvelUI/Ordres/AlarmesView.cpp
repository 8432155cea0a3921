/*
 * Shows the live alerts as a table above a form for an indicator alert and a webhook field, and
 * sends the user's changes to the backend. Requests run as coroutines on the UI side: a public
 * method sets a busy flag and starts its private coroutine, which stores the outcome in members
 * and then calls refes or refesForm to bring the widgets in line. refes rebuilds the table and
 * ends with refesForm, so a change that touches only the form calls refesForm alone. The view can
 * be destroyed while a request is pending, so its coroutines hold a QPointer and test it after
 * awaiting, before touching members.
 */
#include "Ordres/AlarmesView.h"

#include "Calaix/CalculadoraRiscView.h"
#include "Calaix/TaulaCalaix.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Idioma.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sets both roles because labels draw with WindowText and input widgets with Text. The palette is
// a copy, so it has to be set back on the widget.
void pinta(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// Plain text is forced because these lines also show messages received at run time, and QLabel
// would otherwise guess at rich text and interpret markup in them.
QLabel *linia(const QColor &c, int px, QWidget *pare)
{
    auto *l = new QLabel(pare);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    pinta(l, c);
    return l;
}

// Strips only spaces and tabs from both ends, not line breaks. For "  1h " a stops at 2 and b at
// 4, so mid(2, 2) gives "1h"; text made only of blanks ends with a equal to b and gives an empty
// string.
QString retallat(const QString &s)
{
    qsizetype a = 0, b = s.size();
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(s.at(a)))
        ++a;
    while (b > a && blanc(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// Catches inside the coroutine so that awaiting it cannot throw: carregaAlarmes can then await it
// outside its try block, and a failure arrives as nullopt.
QCoro::Task<std::optional<CondicionsAvis>> condicionsSenseError(QuorvelAPI *api)
{
    try {
        co_return co_await api->carregaCondicionsAvis(QString());
    } catch (...) {
        // A failed conditions request only leaves the last conditions.
        co_return std::nullopt;
    }
}

// Auto-default is off so that, inside a dialog, pressing Enter in a field does not also click one
// of these buttons.
QPushButton *boto(const QString &t, QWidget *pare)
{
    auto *b = new QPushButton(t, pare);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The palette is built from m_e and not from e, which has already been moved from. That relies on
// m_e being declared before m_p in the class, since members are initialised in declaration order.
AlarmesView::AlarmesView(Entrades e, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(e))
    , m_p(PaletaCalaix::de(m_e.tema.fonsClar, m_e.tema.panell(), m_e.tema.fons))
    , m_bucle(new QTimer(this))
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    c->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_error = linia(m_p.loss, 11, this);
    c->addWidget(m_error);
    m_buit = buitCalaix(QString(), m_p, this);
    c->addWidget(m_buit);
    m_taula = new TaulaCalaix(this);
    m_taula->setPaleta(m_p);
    m_taula->setColumnes(
        {{QStringLiteral("Símbol"), 170}, {QStringLiteral("Preu"), 110}, {QStringLiteral("Salta"), 80},
            {QStringLiteral("Nota"), 240}, {QStringLiteral("Creada"), 100}, {QString(), 30}},
        {}, false);
    c->addWidget(m_taula);
    // Row numbers from the table are indexes into m_llistades, which refes fills in the same order
    // as the rows. The bounds test covers a number that no longer matches the list.
    connect(m_taula, &TaulaCalaix::filaClicada, this, [this](int i) {
        if (i >= 0 && i < m_llistades.size() && m_e.onSelect)
            m_e.onSelect(m_llistades.at(i).simbol);
    });
    connect(m_taula, &TaulaCalaix::botoClicat, this, [this](int i) {
        if (i >= 0 && i < m_llistades.size())
            treuAlarma(m_llistades.at(i));
    });

    // The indicator-alert form.
    c->addSpacing(8);
    m_titolIndicador = titolSeccio(QStringLiteral("Avís d'indicador"), m_p, this);
    c->addWidget(m_titolIndicador);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    m_ind = new QComboBox(this);
    m_ind->addItem(QStringLiteral("RSI"), QStringLiteral("rsi"));
    m_ind->addItem(QStringLiteral("SMA"), QStringLiteral("sma"));
    m_ind->addItem(QStringLiteral("EMA"), QStringLiteral("ema"));
    fila->addWidget(m_ind);
    // Builds a label and field pair in its own container, stores the field through camp and
    // returns the container, so that the level's label and field can be hidden together.
    auto grup = [&](const char *etiqueta, QLineEdit **camp) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        auto *l = new QLabel(::tr(etiqueta), w);
        pinta(l, m_p.muted);
        h->addWidget(l);
        *camp = new QLineEdit(w);
        (*camp)->setFixedWidth(50);
        h->addWidget(*camp);
        fila->addWidget(w);
        return w;
    };
    grup("Període", &m_periode);
    grup("Marc", &m_marc);
    m_grupNivell = grup("Nivell", &m_nivell);
    m_direccio = new QComboBox(this);
    m_direccio->addItem(::tr("creua per sobre"), true);
    m_direccio->addItem(::tr("creua per sota"), false);
    fila->addWidget(m_direccio);
    m_posa = boto(::tr("Posa l'avís"), this);
    fila->addWidget(m_posa);
    fila->addStretch(1);
    c->addLayout(fila);
    m_previa = linia(m_p.muted, 11, this);
    c->addWidget(m_previa);

    // Channels.
    c->addSpacing(8);
    c->addWidget(titolSeccio(QStringLiteral("On t'arriben"), m_p, this));
    m_webhook = new QLineEdit(this);
    m_webhook->setMaximumWidth(420);
    c->addWidget(m_webhook);
    auto *botons = new QHBoxLayout;
    botons->setSpacing(8);
    m_desa = boto(::tr("Desa"), this);
    m_prova = boto(::tr("Prova l'avís"), this);
    botons->addWidget(m_desa);
    botons->addWidget(m_prova);
    botons->addStretch(1);
    c->addLayout(botons);
    m_textCanals = linia(m_p.muted, 11, this);
    c->addWidget(m_textCanals);
    auto *peu = linia(m_p.muted, 11, this);
    peu->setText(::tr(
        "Salten un sol cop, es miren cada minut al servidor (també amb l'app tancada) i no caduquen mai."));
    c->addWidget(peu);

    // Copies the form into an AvisIndicador and hands it to setAvisIndicador. A number that does
    // not parse leaves the previous one in place: emptying the period field while periode is 14
    // keeps 14, so the preview stays complete during typing.
    auto canviForm = [this] {
        AvisIndicador a = m_avisIndicador;
        a.ind = m_ind->currentData().toString();
        a.amunt = m_direccio->currentData().toBool();
        QLocale l;
        bool ok = false;
        const int periode = l.toInt(m_periode->text(), &ok);
        if (ok)
            a.periode = periode;
        const double nivell = l.toDouble(m_nivell->text(), &ok);
        if (ok)
            a.nivell = nivell;
        setAvisIndicador(a);
    };
    // activated and textEdited fire only on user input, so the setCurrentIndex calls in refesForm
    // and the setText calls below do not come back through canviForm.
    connect(m_ind, &QComboBox::activated, this, canviForm);
    connect(m_direccio, &QComboBox::activated, this, canviForm);
    connect(m_periode, &QLineEdit::textEdited, this, canviForm);
    connect(m_nivell, &QLineEdit::textEdited, this, canviForm);
    // The timeframe is not copied into m_avisIndicador; indicadorComplet reads it from the field,
    // so refreshing the form is enough to update the preview.
    connect(m_marc, &QLineEdit::textEdited, this, [this] { refesForm(); });
    connect(m_posa, &QPushButton::clicked, this, &AlarmesView::posaAvisIndicador);
    connect(m_desa, &QPushButton::clicked, this, &AlarmesView::desaWebhook);
    connect(m_webhook, &QLineEdit::returnPressed, this, &AlarmesView::desaWebhook);
    connect(m_prova, &QPushButton::clicked, this, &AlarmesView::provaAvis);

    m_bucle->setInterval(periodeMs);
    connect(m_bucle, &QTimer::timeout, this, [this] { carregaAlarmes(); });
    {
        // Numbers are written with the default locale because canviForm parses them with it. Group
        // separators are left out, so 1000 shows as "1000", and the shortest form writes a level
        // of 70.0 as "70".
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        m_periode->setText(l.toString(m_avisIndicador.periode));
        m_nivell->setText(l.toString(m_avisIndicador.nivell, 'g', QLocale::FloatingPointShortest));
    }
    // Nothing is loaded yet, so this first pass shows the loading text; the first request waits
    // for showEvent.
    refes();
}

void AlarmesView::setTema(const TemaAplicada &t)
{
    m_e.tema = t;
    m_p = PaletaCalaix::de(t.fonsClar, t.panell(), t.fons);
    m_taula->setPaleta(m_p);
    // The cells carry colours taken from m_p when they were built, so a new palette needs the rows
    // built again and not just a repaint.
    refes();
}

// Needs the full refes, not only refesForm, because the marked rows depend on the active symbol as
// well as the form's title and button.
void AlarmesView::setSimbolActiu(const QString &s)
{
    if (s == m_e.simbolActiu)
        return;
    m_e.simbolActiu = s;
    refes();
}

void AlarmesView::setMarc(const QString &m)
{
    if (m == m_e.marc)
        return;
    m_e.marc = m;
    refesForm();
}

void AlarmesView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The loop runs only while the tab's content is on screen.
    carregaAlarmes();
    // The first tick comes a whole periodeMs after starting, which is why the list is also loaded
    // directly above.
    m_bucle->start();
}

void AlarmesView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_bucle->stop();
}

// Returns the last non-empty piece between colons: "A:B" gives "B", "A:" gives "A", and an empty
// string or a lone ":" gives an empty string.
QString AlarmesView::simbolCurt(const QString &s)
{
    const QStringList peces = s.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return peces.isEmpty() ? QString() : peces.last();
}

QString AlarmesView::creatCurt(const std::optional<QString> &creat)
{
    if (!creat)
        return QStringLiteral("\u2014");
    QDateTime t = QDateTime::fromString(*creat, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text in another format is shown as it came instead of being dropped.
    if (!t.isValid())
        return *creat;
    // setTimeZone keeps the clock reading and only declares it to be UTC; the conversion happens
    // in toLocalTime. In a zone two hours ahead, "2024-05-03 22:30:00" becomes "04/05 00:30".
    t.setTimeZone(QTimeZone::utc());
    return t.toLocalTime().toString(QStringLiteral("dd/MM HH:mm"));
}

// Storing a different value also drops the result of the last attempt, so the line under the form
// goes back to previewing the new alert. An equal value returns early and leaves that result
// visible.
void AlarmesView::setAvisIndicador(const AvisIndicador &a)
{
    if (a == m_avisIndicador)
        return;
    m_avisIndicador = a;
    m_estatIndicador.reset();
    refesForm();
}

// Fills in the timeframe at the moment of use: the typed one, or the chart's when the field is
// blank. With the chart on "1h" and only spaces typed, marc is "1h". The preview and the request
// both come from here, so they agree.
AvisIndicador AlarmesView::indicadorComplet() const
{
    AvisIndicador a = m_avisIndicador;
    const QString marc = retallat(m_marc->text());
    a.marc = marc.isEmpty() ? m_e.marc : marc;
    return a;
}

QString AlarmesView::textEstatIndicador() const
{
    return m_previa->text();
}

// QCoro tasks start running when called, so both requests are under way before the first await.
// The outcome is compared with what is stored, and widgets are rebuilt only on a difference. A
// failed price request keeps the previous list and discards the conditions that came with it.
QCoro::Task<void> AlarmesView::carregaAlarmes()
{
    if (!m_e.api)
        co_return;
    QPointer<AlarmesView> viu(this);
    QuorvelAPI *api = m_e.api;
    // Both at once; the price alerts are awaited first.
    QCoro::Task<QList<AvisPreu>> preus = api->carregaAvisosPreu(QString());
    QCoro::Task<std::optional<CondicionsAvis>> condicions = condicionsSenseError(api);
    // Kept optional so that a failed request differs from an empty list: nullopt means failure,
    // while an empty list is a valid answer.
    std::optional<QList<AvisPreu>> r;
    std::optional<QString> error;
    try {
        r = co_await std::move(preus);
    } catch (const std::exception &e) {
        error = textAmable(e);
    } catch (...) {
        error = textAmable(std::runtime_error("?"));
    }
    // Awaited even when the prices failed, so both requests have finished before any state
    // changes.
    const std::optional<CondicionsAvis> c = co_await std::move(condicions);
    // No member is used between the first await and this point, so a single test covers both
    // awaits.
    if (!viu)
        co_return;
    if (!r) {
        m_errorAlarmes = error;
        refes();
        co_return;
    }
    // Unchanged lists are not written: the minute's reload redraws nothing.
    bool canvi = false;
    // Before the first success m_alarmes is nullopt, which differs even from an empty list, so the
    // first load always redraws and emits the signal.
    const bool novaLlista = m_alarmes != r;
    if (novaLlista) {
        m_alarmes = r;
        canvi = true;
    }
    if (c && m_condicions != c) {
        m_condicions = c;
        canvi = true;
    }
    if (m_errorAlarmes) {
        m_errorAlarmes.reset();
        canvi = true;
    }
    if (canvi)
        refes();
    // Emitted after refes, so a slot that reads llistades() finds the new rows.
    if (novaLlista)
        Q_EMIT alarmesCarregades();
}

void AlarmesView::treuAlarma(const AvisPreu &a)
{
    // One removal at a time: a second press while one runs does nothing.
    if (!m_treient.isEmpty())
        return;
    m_treient.insert(a.id);
    fesTreu(a);
}

// The alert is taken by value because the caller passes an element of m_llistades, and a periodic
// reload can rebuild that list while the request is pending.
QCoro::Task<void> AlarmesView::fesTreu(AvisPreu a)
{
    QPointer<AlarmesView> viu(this);
    std::optional<QString> error;
    try {
        co_await m_e.api->treuAvisPreu(a.id, a.simbol);
    } catch (const std::exception &e) {
        error = textAmable(e);
    }
    if (!viu)
        co_return;
    // Released before the reload, so another alert can be removed while the list is being fetched.
    m_treient.clear();
    if (error) {
        m_errorAlarmes = error;
        refes();
        co_return;
    }
    co_await carregaAlarmes();
    // The view may also have gone during the reload, hence the second test.
    if (viu && m_e.onAlarmesCanviades)
        m_e.onAlarmesCanviades();
}

// The flag is set before refesForm, which reads it to disable the button. The alert and symbol are
// passed as copies, so editing the form or switching symbol during the request does not alter what
// is sent.
void AlarmesView::posaAvisIndicador()
{
    if (m_posant || m_e.simbolActiu.isEmpty())
        return;
    m_posant = true;
    refesForm();
    fesPosa(indicadorComplet(), m_e.simbolActiu);
}

QCoro::Task<void> AlarmesView::fesPosa(AvisIndicador ind, QString simbol)
{
    QPointer<AlarmesView> viu(this);
    QString estat;
    bool ok = false;
    try {
        co_await m_e.api->posaCondicioAvis(
            simbol, QStringLiteral("indicador"), ind.def(), ind.direccio(), ind.nota());
        estat = ::tr("Avís posat ✓");
        ok = true;
    } catch (const APIError &e) {
        // Only a server error whose text is exactly "massa" gets the message about too many
        // alerts; other failures share the general one.
        estat = e.cas() == APIError::Cas::server && e.text() == QLatin1String("massa")
            ? ::tr("Massa avisos d'indicador o de línia")
            : ::tr("No s'ha pogut posar");
    } catch (...) {
        estat = ::tr("No s'ha pogut posar");
    }
    if (!viu)
        co_return;
    m_posant = false;
    // textEstatIndicador returns this in place of the preview until setAvisIndicador stores a
    // different alert.
    m_estatIndicador = estat;
    refesForm();
    if (ok)
        co_await carregaAlarmes();
}

// Blank text is sent too, since the field's placeholder offers saving it empty as the way to
// remove the stored webhook.
void AlarmesView::desaWebhook()
{
    if (m_desant)
        return;
    m_desant = true;
    refesForm();
    fesDesa(retallat(m_webhook->text()));
}

QCoro::Task<void> AlarmesView::fesDesa(QString url)
{
    QPointer<AlarmesView> viu(this);
    QString estat;
    bool ok = false;
    try {
        co_await m_e.api->desaWebhookAvisos(url);
        estat = ::tr("Desat");
        ok = true;
    } catch (const APIError &e) {
        // The backend's own text, translated when the tables know it.
        estat = e.cas() == APIError::Cas::server ? ::tr(e.text()) : ::tr("No s'ha pogut desar");
    } catch (...) {
        estat = ::tr("No s'ha pogut desar");
    }
    if (!viu)
        co_return;
    m_desant = false;
    m_estatCanals = estat;
    // Cleared only on success, so after a failure the typed address is still there to try again.
    // The reload below then updates m_condicions, from which the placeholder tells whether a
    // webhook is stored.
    if (ok)
        m_webhook->clear();
    refesForm();
    if (ok)
        co_await carregaAlarmes();
}

void AlarmesView::provaAvis()
{
    if (m_provant)
        return;
    m_provant = true;
    // An ellipsis stands in for the result until fesProva overwrites it, replacing the outcome of
    // an earlier save or test, which share this line.
    m_estatCanals = QStringLiteral("\u2026");
    refesForm();
    fesProva();
}

QCoro::Task<void> AlarmesView::fesProva()
{
    QPointer<AlarmesView> viu(this);
    QString estat;
    try {
        estat = textCanalsProva(co_await m_e.api->provaAvis());
    } catch (...) {
        estat = ::tr("No s'ha pogut enviar");
    }
    if (!viu)
        co_return;
    m_provant = false;
    m_estatCanals = estat;
    refesForm();
}

// Rebuilds m_llistades and the table from the stored state without making requests. The error line
// is used only when a list has already loaded; before that, the empty-list label carries the error
// instead, so it is not shown twice.
void AlarmesView::refes()
{
    m_error->setText(m_errorAlarmes.value_or(QString()));
    m_error->setVisible(m_alarmes && m_errorAlarmes);
    m_llistades.clear();
    if (m_alarmes) {
        // A backend that lists condition alerts among the price alerts too
        // would show them twice: they are listed once, with the conditions.
        QSet<qint64> condicions;
        if (m_condicions)
            for (const AvisPreu &a : m_condicions->avisos)
                condicions.insert(a.id);
        // With price ids 1 and 2 and condition ids 2 and 3, only 1 is kept here; 2 and 3 then come
        // from the conditions, giving the order 1, 2, 3.
        for (const AvisPreu &a : *m_alarmes)
            if (!condicions.contains(a.id))
                m_llistades << a;
        if (m_condicions)
            m_llistades += m_condicions->avisos;
    }
    QString buit;
    if (m_alarmes && m_llistades.isEmpty())
        buit = ::tr("Cap alarma viva. Posa'n una des del gràfic: botó dret, o el «+» de l'eix de preus.");
    else if (!m_alarmes && m_errorAlarmes)
        buit = ::tr("No s'han pogut carregar les alarmes: %@", *m_errorAlarmes);
    else if (!m_alarmes)
        buit = ::tr("Carregant…");
    m_buit->setText(buit);
    m_buit->setVisible(!buit.isEmpty());
    m_taula->setVisible(!m_llistades.isEmpty());
    QList<FilaCalaix> files;
    // Each row gets six cells in the order of the columns set in the constructor, the last being
    // the removal button under the untitled column.
    for (const AvisPreu &a : m_llistades) {
        FilaCalaix f;
        f.marcada = a.simbol == m_e.simbolActiu;
        f.clicable = true;
        // Alerts of another kind show a dash for the price, and their note takes the main ink
        // colour because it is what describes them.
        const bool preu = a.mena == QLatin1String("preu");
        f.cels << CelCalaix::cel(a.simbol, m_p.ink, true)
               << CelCalaix::cel(preu ? textNumero(a.preu) : QStringLiteral("\u2014"), m_p.ink)
               << (a.direccio == QLatin1String("amunt") ? CelCalaix::cel(::tr("▲ amunt"), m_p.gain)
                                                        : CelCalaix::cel(::tr("▼ avall"), m_p.loss))
               << CelCalaix::cel(
                      a.nota.isEmpty() ? QStringLiteral("\u2014") : a.nota, preu ? m_p.muted : m_p.ink)
               << CelCalaix::cel(creatCurt(a.creat), m_p.muted);
        CelCalaix treu;
        treu.tipus = CelCalaix::Tipus::boto;
        treu.dalt = QStringLiteral("\u2715");
        treu.ajuda = ::tr("Treu l'alarma");
        f.cels << treu;
        files << f;
    }
    m_taula->setFiles(files);
    refesForm();
}

// Brings the form and the channel lines in line with the members. It leaves the period and level
// texts alone, so a half-typed number is not overwritten while canviForm runs on each keystroke.
void AlarmesView::refesForm()
{
    QString titol = ::tr("Avís d'indicador").toUpper();
    if (!m_e.simbolActiu.isEmpty())
        titol += QStringLiteral(" \u00B7 ") + simbolCurt(m_e.simbolActiu);
    m_titolIndicador->setText(titol);
    // findData gives -1 for an unknown indicator, which max turns into 0, the RSI entry.
    m_ind->setCurrentIndex(std::max(0, m_ind->findData(m_avisIndicador.ind)));
    // The indexes follow the order in which the constructor added the items: 0 is crossing above,
    // 1 crossing below.
    m_direccio->setCurrentIndex(m_avisIndicador.amunt ? 0 : 1);
    // Only the RSI alert uses a level; the field keeps its value while hidden.
    m_grupNivell->setVisible(m_avisIndicador.ind == QLatin1String("rsi"));
    m_marc->setPlaceholderText(m_e.marc);
    habilitaSenseSaltFocus(m_posa, !m_e.simbolActiu.isEmpty() && !m_posant);
    m_previa->setText(m_estatIndicador.value_or(indicadorComplet().nota()));
    m_webhook->setPlaceholderText(m_condicions && m_condicions->webhook
            ? ::tr("Desada (escriu-ne una altra per canviar-la, o desa buit per treure-la)")
            : QStringLiteral("Webhook https://\u2026 (") + ::tr("opcional") + QLatin1Char(')'));
    habilitaSenseSaltFocus(m_desa, !m_desant);
    habilitaSenseSaltFocus(m_prova, !m_provant);
    m_textCanals->setText(m_estatCanals.value_or(QString()));
    m_textCanals->setVisible(m_estatCanals.has_value());
}

#include "moc_AlarmesView.cpp"
