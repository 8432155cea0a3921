/*
 * Builds the panel for entering a trading order and takes the user from form to confirmation to
 * result. ModelOperar holds the state: edits and clicks call it, its canviat signal runs refes,
 * and refes rewrites the widgets from the model. The form is built once and then shown or hidden,
 * while the other two steps are built on demand and dropped by treuPas. Pointers to a step's own
 * controls are null whenever that step does not have them, and refesPas relies on this. A theme
 * change that alters the palette drops the current step so that it is rebuilt in the new colours.
 */
#include "Ordres/OperarView.h"

#include "Kit/BotoSegment.h"
#include "Kit/FocusSegur.h"

#include "Calaix/CalculadoraRiscView.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor blau = QColor::fromRgbF(0.36f, 0.58f, 0.95f);

// Sets three text roles because widgets read different ones: labels use WindowText, buttons
// ButtonText and input fields Text. The rest of the widget's palette is kept.
void pinta(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// The plain text format matters: wallet names, labels and exchange replies pass through here, and
// a "<" in them must appear as typed instead of starting markup.
QLabel *text(const QString &t, const QColor &c, QWidget *pare, bool embolcalla = false)
{
    auto *l = new QLabel(t, pare);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(embolcalla);
    pinta(l, c);
    return l;
}

void negreta(QWidget *w, bool si = true)
{
    QFont f = w->font();
    f.setWeight(si ? QFont::DemiBold : QFont::Normal);
    w->setFont(f);
}

QString html(const QString &t)
{
    return t.toHtmlEscaped();
}

// Two to eight decimals, and exactly two, in the process's locale.
QString vuit(double x)
{
    return formataPreu(x, 8, QLocale());
}
QString dos(double x)
{
    return formataPreu(x, 2, QLocale());
}

// Without a widget the layout comes back with no owner, and the caller has to add it to another
// layout.
QHBoxLayout *fila(QWidget *pare = nullptr)
{
    auto *f = new QHBoxLayout;
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(0);
    if (pare)
        pare->setLayout(f);
    return f;
}

// The alignment holds the content at its preferred size in the top left corner, so spare room in a
// larger widget is not shared out between the rows.
QVBoxLayout *columna(QWidget *w, int espai)
{
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(espai);
    c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return c;
}

} // namespace

// The model and the palette are built from m_e, not from e, which has already been moved from; m_e
// therefore has to be initialised before both.
OperarView::OperarView(Entrades e, QWidget *parent)
    : QWidget(parent)
    , m_e(std::move(e))
    , m_model(new ModelOperar(m_e.api, this))
    , m_p(PaletaCalaix::de(m_e.tema.fonsClar, m_e.tema.panell(), m_e.tema.fons))
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setMaximumWidth(560);
    m_model->onFet = m_e.onFet;
    m_capsa = columna(this, 8);

    m_formulari = new QWidget(this);
    auto *cf = columna(m_formulari, 8);
    // Sits beside m_camps, not inside it, so refesFormulari can hide all the fields and still show
    // the reason.
    m_linia = text(QString(), m_p.loss, m_formulari, true);
    cf->addWidget(m_linia);
    m_camps = new QWidget(m_formulari);
    auto *cc = columna(m_camps, 8);
    m_cartera = text(QString(), m_p.ink, m_camps, true);
    negreta(m_cartera);
    cc->addWidget(m_cartera);
    m_maxim = text(QString(), m_p.muted, m_camps, true);
    cc->addWidget(m_maxim);

    // Puts a caption and a control on one row of the form. The whole row is returned so that a
    // caller can hide the caption together with its control, as is done for the price.
    auto etiquetat = [&](const char *etiqueta, QWidget *control) {
        auto *w = new QWidget(m_camps);
        auto *h = fila(w);
        auto *l = text(::tr(etiqueta), m_p.ink, w);
        if (!*etiqueta)
            l->setText(QString());
        // The fixed width lines up the controls of all the rows, including the one whose caption
        // is empty.
        l->setFixedWidth(102);
        // Remembered so that setTema can recolour the captions.
        m_etiquetes << l;
        h->addWidget(l, 0, Qt::AlignVCenter);
        control->setParent(w);
        control->setFixedWidth(220);
        h->addWidget(control, 0, Qt::AlignVCenter);
        h->addStretch(1);
        cc->addWidget(w);
        return w;
    };
    // Makes a two-way choice and hands both buttons back through pa and pb. A QButtonGroup is
    // exclusive by default, so checking one segment releases the other.
    auto segmentat = [&](const char *a, const char *b, QPushButton **pa, QPushButton **pb) {
        auto *w = new QWidget;
        auto *h = fila(w);
        auto *g = new QButtonGroup(w);
        h->setSpacing(4);
        for (auto [t, p] : {std::pair{a, pa}, std::pair{b, pb}}) {
            *p = new BotoSegment(::tr(t), w);
            g->addButton(*p);
            h->addWidget(*p, 1);
        }
        return w;
    };

    m_exchange = new QComboBox;
    etiquetat("Exchange", m_exchange);
    m_simbol = new QLineEdit;
    m_simbol->setPlaceholderText(QStringLiteral("BTCEUR"));
    etiquetat("Símbol", m_simbol);
    etiquetat("Costat", segmentat("compra", "venda", &m_compra, &m_venda));
    m_quantitat = new QLineEdit;
    m_quantitat->setAlignment(Qt::AlignRight);
    etiquetat("Quantitat", m_quantitat);
    etiquetat("Tipus", segmentat("a mercat", "limitada", &m_mercat, &m_limitada));
    m_preu = new QLineEdit;
    m_preu->setAlignment(Qt::AlignRight);
    m_filaPreu = etiquetat("Preu", m_preu);
    m_prova = new QCheckBox(::tr("Prova en sec"));
    etiquetat("", m_prova);

    auto *filaRevisa = new QWidget(m_camps);
    auto *hr = fila(filaRevisa);
    hr->setSpacing(10);
    hr->addSpacing(110);
    m_revisa = boto(QString(), filaRevisa);
    hr->addWidget(m_revisa);
    hr->addStretch(1);
    cc->addWidget(filaRevisa);
    auto *filaError = new QWidget(m_camps);
    auto *he = fila(filaError);
    he->addSpacing(110);
    m_errorFormulari = text(QString(), m_p.loss, filaError, true);
    he->addWidget(m_errorFormulari, 1);
    cc->addWidget(filaError);
    cc->addWidget(text(::tr("D'aquí no surt res: la pantalla següent t'ensenya exactament què es farà i ho "
                            "has de confirmar. Deixa marcada la prova en sec fins que hagis vist que "
                            "l'exchange la valida bé."),
        m_p.muted, m_camps, true));
    cf->addWidget(m_camps);
    m_capsa->addWidget(m_formulari);

    // Return in a field does nothing: no slot listens to it, and no button
    // of the panel is a default button.
    connect(m_exchange, &QComboBox::activated, this,
        [this](int i) { m_model->setIdent(m_exchange->itemData(i).toString()); });
    // textEdited fires for the user's typing but not for setText, so the values that
    // refesFormulari writes into these fields do not come back to the model as edits.
    connect(m_simbol, &QLineEdit::textEdited, m_model, &ModelOperar::setSimbol);
    connect(m_quantitat, &QLineEdit::textEdited, m_model, &ModelOperar::setQuantitatText);
    connect(m_preu, &QLineEdit::textEdited, m_model, &ModelOperar::setPreuText);
    connect(m_compra, &QPushButton::clicked, this, [this] { m_model->setCostat(QStringLiteral("buy")); });
    connect(m_venda, &QPushButton::clicked, this, [this] { m_model->setCostat(QStringLiteral("sell")); });
    connect(m_mercat, &QPushButton::clicked, this, [this] { m_model->setTipus(QStringLiteral("market")); });
    connect(m_limitada, &QPushButton::clicked, this, [this] { m_model->setTipus(QStringLiteral("limit")); });
    // Unlike clicked or textEdited, toggled also fires when code changes the box, which is why
    // refesFormulari blocks the signals around its own setChecked.
    connect(m_prova, &QCheckBox::toggled, m_model, &ModelOperar::setProva);
    connect(m_revisa, &QPushButton::clicked, m_model, &ModelOperar::revisa);
    connect(m_model, &ModelOperar::canviat, this, &OperarView::refes);

    pintaSegments();
    m_model->setInfo(m_e.info);
    m_model->setSimbolActiu(m_e.simbolActiu);
    // Called explicitly so that the first display does not depend on whether the two setters above
    // emitted canviat.
    refes();
}

void OperarView::pintaSegments()
{
    // The side chosen in its own colour, the type in the ink: neither can
    // be mistaken for the other segment on any background.
    for (QPushButton *b : {m_compra, m_venda, m_mercat, m_limitada}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Window, m_p.fonsTaula);
        p.setColor(QPalette::WindowText, m_p.ink);
        p.setColor(QPalette::Mid, m_p.muted);
        b->setPalette(p);
    }
    // The casts hold because segmentat creates all four buttons as BotoSegment, although the
    // members are plain QPushButton pointers.
    static_cast<BotoSegment *>(m_compra)->setColorTriat(m_p.gain);
    static_cast<BotoSegment *>(m_venda)->setColorTriat(m_p.loss);
    static_cast<BotoSegment *>(m_mercat)->setColorTriat(m_p.ink);
    static_cast<BotoSegment *>(m_limitada)->setColorTriat(m_p.ink);
}

QPushButton *OperarView::boto(const QString &t, QWidget *pare)
{
    auto *b = new QPushButton(t, pare);
    // Never the dialog's default: Return must not press it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The new theme is stored even if it yields the same palette, but in that case the step on screen
// and its focus are left alone.
void OperarView::setTema(const TemaAplicada &t)
{
    const PaletaCalaix p = PaletaCalaix::de(t.fonsClar, t.panell(), t.fons);
    m_e.tema = t;
    if (p == m_p)
        return;
    m_p = p;
    for (QLabel *l : m_etiquetes)
        pinta(l, m_p.ink);
    pinta(m_cartera, m_p.ink);
    pinta(m_maxim, m_p.muted);
    pinta(m_errorFormulari, m_p.loss);
    pintaSegments();
    // Pretending that the form was the last step shown makes refesPas see a difference and rebuild
    // a confirmation or result. m_linia is not repainted above because refesFormulari colours it
    // on each refresh.
    m_pasMostrat = ModelOperar::Pas::formulari;
    treuPas();
    refes();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and must not restart the model. The initial entry is taken out by the exchange, so the
// first real show passes it on and later ones pass nothing.
void OperarView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        m_model->mostra(std::exchange(m_e.inicial, std::nullopt));
}

void OperarView::refes()
{
    refesFormulari();
    refesPas();
}

// At most one blocking message is chosen, in this order: no state loaded, orders switched off, no
// usable exchange. With a message the fields are hidden and their refresh is skipped; without one
// they are all rewritten from the model.
void OperarView::refesFormulari()
{
    const auto &info = m_model->info();
    const bool formulari = m_model->pas() == ModelOperar::Pas::formulari;
    m_formulari->setVisible(formulari);
    QString linia;
    QColor color = m_p.loss;
    if (!info) {
        linia = ::tr("No s'ha pogut carregar l'estat d'operar.");
    } else if (!info->actiu) {
        linia = ::tr("Enviar ordres està desactivat. Activa-ho a Configuració (al web).");
        color = m_p.warn;
    } else if (info->operables.isEmpty()) {
        linia = ::tr("Cap exchange amb claus que admeti ordres (Binance, Kraken, OKX).");
        color = m_p.muted;
    }
    m_linia->setText(linia);
    pinta(m_linia, color);
    m_linia->setVisible(!linia.isEmpty());
    m_camps->setVisible(linia.isEmpty());
    // This return also protects the code below, which reads info without testing it: a missing
    // info has already produced a message.
    if (!linia.isEmpty())
        return;

    m_cartera->setVisible(info->cartera.has_value());
    if (info->cartera)
        m_cartera->setText(::tr("Des dels comptes de la cartera «%@».", info->cartera->nom));
    // The limit is shown in whole euros, rounded to the nearest: 249.6 reads as 250.
    m_maxim->setText(::tr("Màxim per ordre: %d €. Els permisos es canvien a Configuració (al web).",
        qint64(std::round(info->sostre))));

    // The picker: "—" first while nothing is chosen, then every exchange.
    QStringList firma{m_model->ident().isEmpty() ? QStringLiteral("-") : QString()};
    // The signature covers everything the picker displays. With an exchange chosen, an entry
    // "kraken", "Kraken" without permission adds the parts kraken, Kraken and 0; granting the
    // permission turns the 0 into 1. Choosing a first exchange changes the leading "-", which
    // removes the dash entry.
    for (const auto &o : info->operables)
        firma << o.id << o.nom << (o.permes ? QStringLiteral("1") : QStringLiteral("0"));
    // Refilling only on a different signature keeps an ordinary refresh from clearing the list
    // while the user may have it open.
    if (firma.join(QLatin1Char('\n')) != m_firmaExchanges) {
        m_firmaExchanges = firma.join(QLatin1Char('\n'));
        const QSignalBlocker b(m_exchange);
        m_exchange->clear();
        if (m_model->ident().isEmpty())
            m_exchange->addItem(QStringLiteral("\u2014"), QString());
        for (const auto &o : info->operables)
            m_exchange->addItem(o.permes ? o.nom : o.nom + QLatin1Char(' ') + ::tr("(sense permís)"), o.id);
    }
    {
        const QSignalBlocker b(m_exchange);
        // findData returns -1 for an ident that is not in the list; the max turns that into row 0,
        // so the box does not go blank.
        m_exchange->setCurrentIndex(std::max(0, m_exchange->findData(m_model->ident())));
    }
    // Writing only on a difference matters while the user types: setText moves the cursor to the
    // end, so an edit in the middle of the text would jump.
    auto posaText = [](QLineEdit *e, const QString &t) {
        if (e->text() != t)
            e->setText(t);
    };
    posaText(m_simbol, m_model->simbol());
    posaText(m_quantitat, m_model->quantitatText());
    posaText(m_preu, m_model->preuText());
    // A checked button in an exclusive group ignores setChecked(false); it is released when its
    // partner is checked. Going from buy to sell therefore takes effect on the m_venda line.
    const bool compra = m_model->costat() == QLatin1String("buy");
    m_compra->setChecked(compra);
    m_venda->setChecked(!compra && m_model->costat() == QLatin1String("sell"));
    const bool limit = m_model->tipus() == QLatin1String("limit");
    m_mercat->setChecked(m_model->tipus() == QLatin1String("market"));
    m_limitada->setChecked(limit);
    m_filaPreu->setVisible(limit);
    {
        // Without the blocker, setChecked would emit toggled and call setProva from inside a
        // refresh.
        const QSignalBlocker b(m_prova);
        m_prova->setChecked(m_model->prova());
    }
    m_revisa->setText(m_model->enviant() ? ::tr("Revisant…") : ::tr("Revisa-la"));
    // Needs a complete request and no call in progress, so a second click cannot start another
    // review while the first is pending.
    habilitaSenseSaltFocus(m_revisa, m_model->peticio().has_value() && !m_model->enviant());
    // The model has a single error for all steps. It is shown here only in the form step; during
    // confirmation refesPas puts it in m_errorConfirmacio.
    const auto error = formulari ? m_model->error() : std::nullopt;
    m_errorFormulari->setText(error.value_or(QString()));
    // Hides the whole row, not just the label, so the indent and spacing disappear too.
    m_errorFormulari->parentWidget()->setVisible(error.has_value());
}

// Replaces the step's widget when needed, then updates its buttons and error in place. While an
// order is being sent the step stays the same, so only the texts and enabled states change and the
// widget survives.
void OperarView::refesPas()
{
    const ModelOperar::Pas pas = m_model->pas();
    // The second condition covers a step that has no widget yet, because its data was absent at
    // the last refresh. Each later refresh tries again until the widget can be built.
    if (pas != m_pasMostrat || (pas != ModelOperar::Pas::formulari && !m_pas)) {
        m_pasMostrat = pas;
        treuPas();
        if (pas == ModelOperar::Pas::confirmacio && m_model->preparacio()) {
            m_pas = confirmacio(*m_model->preparacio());
        } else if (pas == ModelOperar::Pas::resultat && m_model->enviament()) {
            m_pas = resultat(*m_model->enviament());
        }
        if (m_pas) {
            m_capsa->addWidget(m_pas);
            // A child added to a parent that is already visible stays hidden until it is shown,
            // and it has to be visible to take the focus.
            m_pas->show();
            // The first key after the confirmation opens must not send.
            if (m_cancella)
                m_cancella->setFocus(Qt::OtherFocusReason);
            else if (m_unaAltra)
                m_unaAltra->setFocus(Qt::OtherFocusReason);
        }
    }
    const bool enviant = m_model->enviant();
    if (m_envia) {
        // Tested link by link because both preparacio and its confirma are optional. If either is
        // absent, the button gets the wording for a real order.
        const bool prova = m_model->preparacio() && m_model->preparacio()->confirma
            && m_model->preparacio()->confirma->prova;
        m_envia->setText(enviant ? ::tr("Enviant…")
                : prova          ? ::tr("Fes la prova en sec")
                                 : ::tr("Sí, envia-la de debò"));
        habilitaSenseSaltFocus(m_envia, !enviant);
    }
    // Cancelling is blocked during sending, so the user cannot go back to the form while the
    // outcome is still unknown.
    if (m_cancella)
        habilitaSenseSaltFocus(m_cancella, !enviant);
    if (m_errorConfirmacio) {
        const auto error = m_model->error();
        m_errorConfirmacio->setText(error.value_or(QString()));
        m_errorConfirmacio->setVisible(error.has_value());
    }
}

void OperarView::treuPas()
{
    // Later: the step may be going away from inside one of its own buttons.
    if (m_pas) {
        // deleteLater waits for the event loop, so the old step is hidden at once; otherwise it
        // would share the column with its successor.
        m_pas->hide();
        m_pas->deleteLater();
    }
    // These controls are children of the step and die with it. Clearing them here makes the null
    // tests in refesPas skip whatever the next step does not create.
    m_pas = nullptr;
    m_envia = nullptr;
    m_cancella = nullptr;
    m_unaAltra = nullptr;
    m_errorConfirmacio = nullptr;
}

// Takes untranslated source texts and looks them up itself, skipping empty ones. Callers whose
// text is already translated, or comes from the backend, pass empty strings and set the text
// afterwards. For that they cast the result to QLabel, so this must go on returning a QLabel, and
// they must escape the text themselves.
QWidget *OperarView::baner(const QString &titol, const QString &t, const QColor &c, QWidget *pare)
{
    auto *l = new QLabel(pare);
    QString h;
    const QString tt = titol.isEmpty() ? QString() : ::tr(titol);
    const QString tx = t.isEmpty() ? QString() : ::tr(t);
    if (!tt.isEmpty())
        h += QStringLiteral("<b>") + html(tt) + QStringLiteral("</b>");
    if (!tt.isEmpty() && !tx.isEmpty())
        h += QLatin1Char(' ');
    h += html(tx);
    // Escaped pieces: a backend text is never read as markup.
    l->setTextFormat(Qt::RichText);
    l->setText(h);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setAutoFillBackground(false);
    // The colour is used twice: solid for the text and at 12 % opacity for the background, so each
    // banner has a tint that matches its message.
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 0.12); border-radius: 5px; "
                       "padding: 6px 10px; }")
            .arg(c.name())
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue()));
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QLabel *OperarView::nota(const QString &t, QWidget *pare)
{
    auto *l = text(t, m_p.muted, pare, true);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    return l;
}

// Shared by the confirmation, in bold, and the result, in normal weight, so both describe an order
// in the same rows. The wallet row appears only when there is a wallet name, and ident may be a
// display name rather than an identifier.
QWidget *OperarView::taulaOrdre(const QString &ident, const QString &simbol, bool esCompra,
    const QString &tipus, std::optional<double> preu, double quantitat, double euros, bool ambNegreta,
    const std::optional<QString> &cartera, QWidget *pare)
{
    auto *w = new QWidget(pare);
    auto *c = columna(w, 4);
    auto filaTaula = [&](const QString &etiqueta, QList<QWidget *> valors) {
        auto *f = new QHBoxLayout;
        f->setSpacing(6);
        auto *l = text(etiqueta, m_p.muted, w);
        // confirmacio repeats this width and the spacing of 6 to place its limit note; change them
        // together.
        l->setFixedWidth(150);
        f->addWidget(l, 0, Qt::AlignBaseline);
        for (QWidget *v : valors)
            f->addWidget(v, 0, Qt::AlignBaseline);
        f->addStretch(1);
        c->addLayout(f);
    };
    auto valor = [&](const QString &t, bool xifres = false) {
        auto *l = text(t, m_p.ink, w);
        negreta(l, ambNegreta);
        if (xifres) {
            QFont f = l->font();
            f.setStyleHint(QFont::Monospace);
            f.setFamilies({QStringLiteral("monospace")});
            l->setFont(f);
        }
        return l;
    };
    if (cartera)
        filaTaula(::tr("Cartera"),
            {valor(*cartera), text(::tr("(surt amb les claus d'aquesta cartera)"), m_p.muted, w)});
    filaTaula(::tr("Exchange"), {valor(ident)});
    filaTaula(::tr("Símbol"), {valor(simbol)});
    // The side and type come first and the price is added only if there is one, so a market buy
    // without a price reads "COMPRA · a mercat".
    QString operacio = (esCompra ? ::tr("COMPRA") : ::tr("VENDA")) + QStringLiteral(" \u00B7 ")
        + (tipus == QLatin1String("limit") ? ::tr("limitada") : ::tr("a mercat"));
    if (preu)
        operacio += QLatin1Char(' ') + ::tr("a %@", vuit(*preu));
    auto *op = text(operacio, esCompra ? m_p.gain : m_p.loss, w);
    filaTaula(::tr("Operació#costat"), {op});
    filaTaula(::tr("Quantitat"), {valor(vuit(quantitat), true)});
    filaTaula(::tr("Valor estimat"), {valor(dos(euros) + QStringLiteral(" €"), true)});
    return w;
}

// Builds the step that shows what will be sent, or returns null when the preparation has no
// summary; refesPas then shows no step. A dry run gets a blue banner and an ordinary button, a
// real order a banner in the loss colour and a red button.
QWidget *OperarView::confirmacio(const Preparacio &prep)
{
    if (!prep.confirma)
        return nullptr;
    const ResumOrdre &r = *prep.confirma;
    auto *w = new QWidget(this);
    auto *c = columna(w, 8);
    c->addWidget(titolSeccio(QStringLiteral("Confirma l'ordre"), m_p, w));
    if (r.prova) {
        c->addWidget(baner(QString(),
            QStringLiteral("Això és una prova en sec: l'exchange la validarà i no l'executarà."), blau, w));
    } else {
        const QString frase = r.carteraNom
            ? ::tr("Això enviarà una ordre real al compte de %@ de la cartera «%@», amb els teus diners.",
                r.exchangeNom.value_or(r.ident), *r.carteraNom)
            : ::tr("Això enviarà una ordre real al teu compte de %@, amb els teus diners.", r.ident);
        // Already translated: the banner's own lookup finds nothing more.
        auto *b = baner(QString(), QString(), m_p.loss, w);
        // Set directly because baner would run the finished sentence through translation again.
        // The names in it are escaped here, since the label reads rich text.
        static_cast<QLabel *>(b)->setText(QStringLiteral("<b>") + html(frase) + QStringLiteral("</b>"));
        c->addWidget(b);
    }
    c->addWidget(titolSeccio(QStringLiteral("Es farà exactament això"), m_p, w));
    c->addWidget(taulaOrdre(r.exchangeNom.value_or(r.ident), r.simbol, r.esCompra(), r.tipus, r.preu,
        r.quantitat, r.euros, true, r.carteraNom, w));
    {
        auto *f = new QHBoxLayout;
        // The caption width of 150 plus the gap of 6 in taulaOrdre makes 156, which puts the note
        // under the values and not under the captions.
        f->addSpacing(150 + 6);
        f->addWidget(
            text(::tr("(el teu límit per ordre és %@)", dos(r.maxim) + QStringLiteral(" €")), m_p.muted, w));
        f->addStretch(1);
        c->addLayout(f);
    }
    if (prep.pre)
        c->addWidget(preTrade(*prep.pre, w));
    c->addSpacing(4);
    auto *botons = new QHBoxLayout;
    botons->setSpacing(14);
    // Created without text: refesPas labels it right after this step is built, and again whenever
    // sending starts or ends.
    m_envia = boto(QString(), w);
    if (!r.prova) {
        m_envia->setStyleSheet(
            QStringLiteral("QPushButton { background: #d32f2f; color: white; border-radius: 5px; "
                           "padding: 4px 12px; font-weight: 600; }"
                           "QPushButton:disabled { background: #e57373; }"));
    }
    m_cancella = boto(::tr("cancel·la"), w);
    m_cancella->setFlat(true);
    m_cancella->setCursor(Qt::PointingHandCursor);
    pinta(m_cancella, m_p.muted);
    botons->addWidget(m_envia, 0, Qt::AlignVCenter);
    botons->addWidget(m_cancella, 0, Qt::AlignVCenter);
    botons->addStretch(1);
    c->addLayout(botons);
    m_errorConfirmacio = text(QString(), m_p.loss, w, true);
    c->addWidget(m_errorConfirmacio);
    // r refers to data held by the model. The click handler keeps its own copy, so what is passed
    // to envia is the summary the user read, whatever the model holds by then.
    const ResumOrdre resum = r;
    connect(m_envia, &QPushButton::clicked, this, [this, resum] { m_model->envia(resum); });
    connect(m_cancella, &QPushButton::clicked, m_model, &ModelOperar::tornaAlFormulari);
    return w;
}

// Shows the weights before and after the order, then one of three verdicts, then the notes on
// outside money and fees.
QWidget *OperarView::preTrade(const PreTrade &pre, QWidget *pare)
{
    auto *w = new QWidget(pare);
    auto *c = columna(w, 8);
    c->addSpacing(4);
    c->addWidget(titolSeccio(QStringLiteral("Com queda la cartera"), m_p, w));
    auto *graella = new QWidget(w);
    auto *g = new QGridLayout(graella);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(16);
    g->setVerticalSpacing(3);
    const char *caps[] = {"Posició", "Pes ara", "Pes després", "Valor després"};
    for (int i = 0; i < 4; ++i)
        g->addWidget(text(::tr(caps[i]), m_p.muted, graella), 0, i, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    for (int r = 0; r < pre.files.size(); ++r) {
        const FilaPreTrade &f = pre.files.at(r);
        auto *nom = new QWidget(graella);
        auto *h = fila(nom);
        h->setSpacing(6);
        h->addWidget(text(f.label, m_p.ink, nom), 0, Qt::AlignVCenter);
        if (f.canvia) {
            auto *b = text(::tr("l'ordre la toca"), m_p.muted, nom);
            b->setStyleSheet(
                QStringLiteral("QLabel { border: 1px solid %1; border-radius: 4px; padding: 1px 5px; "
                               "font-size: 10px; }")
                    .arg(m_p.rule.name()));
            h->addWidget(b, 0, Qt::AlignVCenter);
        }
        // Row 0 holds the headings, so entry r goes to grid row r + 1.
        g->addWidget(nom, r + 1, 0, Qt::AlignLeft);
        g->addWidget(text(formataPreu(f.pesAbans, 1, QLocale()) + QStringLiteral(" %"), m_p.muted, graella),
            r + 1, 1, Qt::AlignRight);
        auto *despres
            = text(formataPreu(f.pesDespres, 1, QLocale()) + QStringLiteral(" %"), m_p.ink, graella);
        negreta(despres);
        g->addWidget(despres, r + 1, 2, Qt::AlignRight);
        g->addWidget(
            text(dos(f.valorDespres) + QStringLiteral(" €"), m_p.ink, graella), r + 1, 3, Qt::AlignRight);
    }
    c->addWidget(graella, 0, Qt::AlignLeft);
    // New or worsened warnings come first, even without a profile. With no warnings, a missing
    // profile is reported as nothing to compare against, and only an existing profile leads to the
    // message that no new limit is hit.
    if (!pre.avisosNous.isEmpty() || !pre.empitjorats.isEmpty()) {
        for (const QString &a : pre.avisosNous)
            c->addWidget(text(::tr("Nou: %@", a), m_p.loss, w, true));
        for (const Empitjorat &e : pre.empitjorats) {
            auto *l = new QLabel(w);
            l->setTextFormat(Qt::RichText);
            l->setWordWrap(true);
            // All four values go into a single arg call, which replaces them in one pass. Chained
            // calls would also replace a "%3" that happened to be inside the warning text.
            l->setText(QStringLiteral("<span style=\"color:%1\">%2 </span><span style=\"color:%3\">%4</span>")
                           .arg(m_p.loss.name(), html(::tr("Empitjora: %@", e.text)), m_p.muted.name(),
                               html(::tr("(abans era %@%%)", e.abans))));
            c->addWidget(l);
        }
    } else if (!pre.perfil) {
        c->addWidget(
            nota(::tr("Encara no hi ha cap perfil d'idoneïtat per a aquesta cartera, o sigui que no hi ha "
                      "límits amb què comparar-ho. El test es fa al web."),
                w));
    } else {
        auto *b = baner(QString(), QString(), blau, w);
        static_cast<QLabel *>(b)->setText(
            html(::tr("Aquesta ordre no fa saltar cap límit nou del perfil %@.", pre.nomPerfil)));
        c->addWidget(b);
    }
    if (pre.deFora)
        c->addWidget(
            nota(::tr("No hi ha efectiu en %@ a la cartera: aquesta ordre es compta com si els diners "
                      "vinguessin de fora, i per això el total creix.",
                     pre.quote),
                w));
    c->addWidget(
        nota(::tr("Comissió estimada: %@ (%@ de tarifa de taker publicada). Pot no ser la teva: depèn del "
                  "teu volum i del teu nivell.",
                 dos(pre.comissio) + QStringLiteral(" €"), pre.tarifa),
            w));
    return w;
}

// Counts as success only when there is a completed order and the error is empty; any other
// combination gives the "No s'ha enviat res." banner with the error, if there is one.
QWidget *OperarView::resultat(const Enviament &env)
{
    auto *w = new QWidget(this);
    auto *c = columna(w, 8);
    if (env.fet && env.error.isEmpty()) {
        const OrdreFeta &f = *env.fet;
        const ResumOrdre &r = f.resum;
        if (r.prova)
            c->addWidget(baner(QStringLiteral("Prova en sec correcta."),
                QStringLiteral("L'exchange ha validat l'ordre i no l'ha executat."), blau, w));
        else
            c->addWidget(baner(QStringLiteral("Ordre enviada."), QString(), m_p.loss, w));
        c->addWidget(titolSeccio(QStringLiteral("Què s'ha enviat"), m_p, w));
        c->addWidget(taulaOrdre(r.exchangeNom.value_or(r.ident), r.simbol, r.esCompra(), r.tipus, r.preu,
            r.quantitat, r.euros, false, r.carteraNom, w));
        auto *h = new QHBoxLayout;
        h->setSpacing(6);
        auto *l = text(::tr("Resposta de l'exchange"), m_p.muted, w);
        l->setFixedWidth(150);
        h->addWidget(l, 0, Qt::AlignTop);
        // The reply is not wrapped: long lines scroll sideways within at most 420 px. The
        // horizontal bar is always on so that its height can be counted below.
        auto *desplaca = new QScrollArea(w);
        desplaca->setMaximumWidth(420);
        desplaca->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        desplaca->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desplaca->setFrameShape(QFrame::NoFrame);
        auto *resposta = text(f.resposta, m_p.ink, desplaca);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        resposta->setFont(mono);
        resposta->setTextInteractionFlags(Qt::TextSelectableByMouse);
        resposta->setContentsMargins(0, 0, 0, 6);
        desplaca->setWidget(resposta);
        desplaca->setWidgetResizable(false);
        resposta->adjustSize();
        // The height is the full text plus the scroll bar, for example 60 + 14 = 74 px, so every
        // line fits even though vertical scrolling is off. It is measured after the font and
        // margins are set, because both affect the hint.
        desplaca->setFixedHeight(
            resposta->sizeHint().height() + desplaca->horizontalScrollBar()->sizeHint().height());
        h->addWidget(desplaca, 1);
        c->addLayout(h);
    } else {
        c->addWidget(baner(QStringLiteral("No s'ha enviat res."), QString(), m_p.loss, w));
        // The backend's text follows the title as it came.
        auto *b = static_cast<QLabel *>(c->itemAt(c->count() - 1)->widget());
        b->setText(QStringLiteral("<b>") + html(::tr("No s'ha enviat res.")) + QStringLiteral("</b>")
            + (env.error.isEmpty() ? QString() : QStringLiteral(" ") + html(env.error)));
    }
    c->addSpacing(4);
    // refesPas gives this button the focus once the step is visible.
    m_unaAltra = boto(::tr("Una altra ordre"), w);
    c->addWidget(m_unaAltra, 0, Qt::AlignLeft);
    connect(m_unaAltra, &QPushButton::clicked, m_model, &ModelOperar::tornaAlFormulari);
    return w;
}

// Lists the texts of the current step, labels first and then buttons, so the order is not that of
// the screen. Rich labels are reduced to plain text, and a step without a widget gives an empty
// list.
QStringList OperarView::textos() const
{
    QStringList t;
    const QWidget *arrel = m_model->pas() == ModelOperar::Pas::formulari ? m_formulari : m_pas.data();
    if (!arrel)
        return t;
    for (const QLabel *l : arrel->findChildren<QLabel *>())
        if (l->isVisibleTo(this) && !l->text().isEmpty())
            t << (l->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(l->text()).toPlainText()
                                                  : l->text());
    for (const QPushButton *b : arrel->findChildren<QPushButton *>())
        if (b->isVisibleTo(this))
            t << b->text();
    return t;
}

#include "moc_OperarView.cpp"
