/*
 * Shows the profile test, keeps the answers picked and saves them. PerfilView hosts a loader whose
 * factory builds a ContingutPerfil; later records reach that same widget through actualitza, which
 * rebuilds only what changed. Picks live in m_respostes and the saved answers they started from in
 * m_base, and comparing the two tells whether the user has edited anything. A pick goes through
 * tria, a save through desa and then the coroutine corre, and each ends in mostraEstat, which
 * copies the state to the widgets and emits estatCanviat. The form must be built before
 * mostraEstat runs, since new option buttons start unchecked.
 */
#include "Pantalles/Idoneitat/PerfilView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Idoneitat/ReglesIdoneitat.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/IconesSimbol.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Idoneitat/PecesIdoneitat.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace PecesIdoneitat;

namespace {

const QString guio = QStringLiteral("—");

// A key-figure card of title, value, detail and colour (the rest at its defaults).
TargetaKPI::Dades kpi(
    const QString &titol, const QString &valor, std::optional<QString> detall, const QColor &color)
{
    TargetaKPI::Dades d;
    d.titol = titol;
    d.valor = valor;
    d.detall = std::move(detall);
    d.color = color;
    return d;
}

// One option of a question: full width, its label wrapping, a check mark and
// the accent when chosen.
class BotoOpcio : public QAbstractButton {
public:
    BotoOpcio(const Entorn *e, const QString &etiqueta, QWidget *pare)
        : QAbstractButton(pare)
        , m_e(e)
    {
        setText(etiqueta);
        setCheckable(true);
        setAccessibleName(etiqueta);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The two-argument setSizePolicy above leaves the height-for-width flag off, so the policy
        // is read back, flagged and set again.
        QSizePolicy sp = sizePolicy();
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Measures with the font that paintEvent draws with, so the reserved height fits the
        // wrapped label. The 20 is the 10 px inset on both sides and the 26 the room for the check
        // mark: a width of 200 leaves 154 for text. Below a width of 56 the floor of 10 keeps the
        // wrapping width positive.
        const QFontMetricsF fm(lletra());
        const double ampleText = std::max(10.0, w - 20.0 - 26);
        const double alt = fm.boundingRect(QRectF(0, 0, ampleText, 1e6), Qt::TextWordWrap, text()).height();
        // The 12 is the 6 px inset above and below the text in paintEvent. A text 34 px high gives
        // 46, while one of 17 px gives 29 and is raised to 30, the height minimumSizeHint
        // promises.
        return std::max(30, int(std::ceil(alt + 12)));
    }
    QSize sizeHint() const override { return QSize(200, heightForWidth(200)); }
    QSize minimumSizeHint() const override { return QSize(80, 30); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Paleta &pal = Entorn::paletaDe(m_e);
        // ContingutPerfil sets Highlight on its own palette, and the buttons inherit it from
        // there.
        const QColor accent = palette().color(QPalette::Highlight);
        // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the antialiased
        // border sharp and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(isChecked() ? accent : pal.vora, 1));
        p.setBrush(isChecked() ? EstilKit::ambOpacitat(accent, 0.14) : pal.fons);
        p.drawRoundedRect(r, 8, 8);
        QRectF t = QRectF(rect()).adjusted(10, 6, -10, -6);
        if (isChecked()) {
            const QRectF icona(t.right() - 18, rect().center().y() - 9, 18, 18);
            iconaSimbol(QStringLiteral("checkmark.circle.fill"), accent, 18).paint(&p, icona.toAlignedRect());
        }
        // Taken off whether or not the option is chosen, so the wrapping width stays the same when
        // the mark appears. The 18 px icon leaves a gap of 8 px. The sum must stay in step with
        // heightForWidth.
        t.setRight(t.right() - 26);
        p.setFont(lletra());
        p.setPen(pal.tinta);
        p.drawText(t, int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter), text());
        if (hasFocus()) {
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::NoBrush);
            // One pixel further in than the border, so the 2 px ring covers 0.5 to 2.5 px from the
            // edge and is not clipped. The radius drops to 7 to stay parallel with the outer
            // corner.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
        }
    }

private:
    // Depends on the checked state, so measuring and painting must both come through here: the
    // demi-bold of a chosen option runs wider than the normal weight.
    QFont lletra() const { return EstilKit::lletra(m_e, 14, isChecked() ? QFont::DemiBold : QFont::Normal); }
    const Entorn *m_e;
};

// Builds the key of m_opcions. mostraEstat splits it at the first line feed, so a question key
// must not contain one, whereas an option value may.
QString clauOpcio(const QString &clau, const QString &valor)
{
    return clau + QLatin1Char('\n') + valor;
}

// Empties a layout for a rebuild. Deleting a layout item does not delete its widget, so widgets
// are handled apart: hidden at once, because deleteLater leaves them alive until control returns
// to the event loop. Nested layouts are emptied first, and since a layout is its own item, the
// final delete frees them too.
void buida(QLayout *l)
{
    while (QLayoutItem *i = l->takeAt(0)) {
        if (QWidget *w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout *f = i->layout())
            buida(f);
        delete i;
    }
}

// What the form is built from: a new record that differs only in the
// history or the summary keeps the form's widgets.
bool mateixFormulari(const PantallaPerfil &a, const PantallaPerfil &b)
{
    // The block scores and the limiting block are the only parts of the evaluation that the form's
    // headings show. A record without an evaluation compares as one with no scores and no limiting
    // block.
    const auto puntuacio = [](const PantallaPerfil &p) {
        return p.vigent ? std::make_pair(p.vigent->blocs, p.vigent->limitant)
                        : std::make_pair(QMap<QString, double>{}, std::optional<QString>{});
    };
    return a.preguntes == b.preguntes && a.blocs == b.blocs && a.textos == b.textos
        && puntuacio(a) == puntuacio(b);
}

} // namespace

PerfilView::PerfilView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("perfil"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The callbacks outlive this constructor, so they hold pointers to the two services, which
    // must outlive the view.
    QuorvelAPI *a = &api;
    NavegacioClosa *n = &navegacio;
    m_carregador = new PantallaBase<PantallaPerfil>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaPerfil>(QStringLiteral("perfil"), {}, politica);
        },
        PantallaBase<PantallaPerfil>::cada(std::nullopt),
        [a, n, entorn](const PantallaPerfil &d, std::function<void()> recarrega) -> QWidget * {
            return new ContingutPerfil(*a, *n, entorn, d, std::move(recarrega));
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

// Lays out the fixed parts once and leaves two empty slots, m_resum and m_llocFormulari, for the
// parts that later records rebuild. m_base is copied from m_respostes, which works only while the
// header declares m_respostes first, since members are initialised in declaration order.
ContingutPerfil::ContingutPerfil(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
    const PantallaPerfil &d, std::function<void()> recarrega, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_d(d)
    , m_recarrega(std::move(recarrega))
    , m_respostes(ReglesIdoneitat::respostesInicials(d))
    , m_base(m_respostes)
{
    EnunciatPregunta::registra();
    setObjectName(QStringLiteral("contingutPerfil"));
    {
        // The accent of the chosen options follows the palette's highlight.
        QPalette p = palette();
        p.setColor(QPalette::Highlight, EstilKit::accent());
        setPalette(p);
    }
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);

    auto *titol = new QHBoxLayout;
    titol->setSpacing(10);
    titol->addWidget(
        text(entorn, ::tr("Test d'idoneïtat"), 22, QFont::DemiBold, false, this), 0, Qt::AlignBottom);
    m_cartera = text(entorn, {}, 13, QFont::Normal, true, this);
    m_cartera->setObjectName(QStringLiteral("carteraNom"));
    m_cartera->setWordWrap(false);
    titol->addWidget(m_cartera, 0, Qt::AlignBottom);
    titol->addStretch(1);
    m_enllacInforme = new QPushButton(::tr("Informe d'idoneïtat →"), this);
    m_enllacInforme->setObjectName(QStringLiteral("enllacInforme"));
    m_enllacInforme->setFlat(true);
    m_enllacInforme->setAutoDefault(false);
    m_enllacInforme->setCursor(Qt::PointingHandCursor);
    pintaText(m_enllacInforme, EstilKit::accent());
    // A push button takes its label colour from the ButtonText role, so the accent is set on that
    // role explicitly.
    QPalette pb = m_enllacInforme->palette();
    pb.setColor(QPalette::ButtonText, EstilKit::accent());
    m_enllacInforme->setPalette(pb);
    connect(m_enllacInforme, &QPushButton::clicked, this, &ContingutPerfil::obreInforme);
    titol->addWidget(m_enllacInforme, 0, Qt::AlignBottom);
    col->addLayout(titol);

    m_resum = new QVBoxLayout;
    m_resum->setSpacing(0);
    col->addLayout(m_resum);

    m_llocFormulari = new QVBoxLayout;
    m_llocFormulari->setSpacing(0);
    col->addLayout(m_llocFormulari);

    col->addSpacing(24);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    // Sits outside m_formulari and is filled only here, so neither a rebuilt form nor a newer
    // record overwrites the name being typed.
    m_autor = new QLineEdit(this);
    m_autor->setObjectName(QStringLiteral("autor"));
    m_autor->setPlaceholderText(::tr("el teu nom"));
    m_autor->setAccessibleName(::tr("Qui l'ha fet"));
    m_autor->setFixedWidth(220);
    m_autor->setText(d.autor.value_or(QString()));
    fila->addWidget(m_autor);
    m_desa = new QPushButton(::tr("Desa l'avaluació"), this);
    m_desa->setObjectName(QStringLiteral("desaAvaluacio"));
    m_desa->setDefault(true);
    connect(m_desa, &QPushButton::clicked, this, &ContingutPerfil::desa);
    fila->addWidget(m_desa);
    m_veureInforme = new QPushButton(::tr("Veure l'informe"), this);
    m_veureInforme->setObjectName(QStringLiteral("veureInforme"));
    m_veureInforme->setAutoDefault(false);
    connect(m_veureInforme, &QPushButton::clicked, this, &ContingutPerfil::obreInforme);
    fila->addWidget(m_veureInforme);
    fila->addStretch(1);
    col->addLayout(fila);
    m_textError = text(entorn, {}, 13, QFont::Normal, false, this);
    m_textError->setObjectName(QStringLiteral("errorDesa"));
    pintaText(m_textError, Color::baixa());
    col->addSpacing(4);
    col->addWidget(m_textError);
    m_textCanvi = text(entorn, {}, 13, QFont::Normal, false, this);
    m_textCanvi->setObjectName(QStringLiteral("canviatFora"));
    pintaText(m_textCanvi, EstilKit::taronja());
    col->addWidget(m_textCanvi);

    // Heading and table share one parent widget, so mostraHistorial can show or hide both with a
    // single call.
    m_seccioHistorial = new QWidget(this);
    auto *sh = new QVBoxLayout(m_seccioHistorial);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    sh->addWidget(new Seccio(entorn, ::tr("Avaluacions anteriors"), m_seccioHistorial));
    m_historial = new TaulaSimple(entorn, m_seccioHistorial);
    m_historial->setObjectName(QStringLiteral("historial"));
    m_historial->setAlCompletAlContingut(true);
    m_historial->setPadVertical(5);
    m_historial->setColumnes({Columna{::tr("Quan"), 160, Alineacio::inici, false, {}},
        Columna{::tr("Perfil"), 60, Alineacio::inici, true, {}},
        Columna{::tr("Classificació"), std::nullopt, Alineacio::inici, false, {}},
        Columna{::tr("Qui l'ha fet"), 180, Alineacio::inici, false, {}}});
    // Supplies typed values by column, while mostraHistorial supplies the display text, so the
    // column numbers must agree in both. It reads m_d when called, which is why a new record does
    // not need it set again, and a row beyond the current list yields an empty value.
    m_historial->setValor([this](qsizetype f, int c) -> ValorOrdre {
        if (f < 0 || f >= m_d.historial.size())
            return ValorOrdre::cap();
        const AvaluacioBreu &a = m_d.historial.at(f);
        switch (c) {
        case 0:
            return ValorOrdre::d(a.quan);
        case 1:
            return ValorOrdre::n(a.perfil);
        case 2:
            return ValorOrdre::t(a.nom ? std::optional<QString>(::tr(m_d.t(*a.nom))) : std::nullopt);
        default:
            return ValorOrdre::t(a.autor);
        }
    });
    sh->addWidget(m_historial);
    col->addWidget(m_seccioHistorial);

    // mostraEstat comes last because it checks the buttons that construeixFormulari has put in
    // m_opcions.
    construeixResum();
    construeixFormulari();
    mostraHistorial();
    mostraEstat();
}

// Takes a newer record into the existing widgets. The summary holds no input and is rebuilt each
// time; the form is replaced only if something it displays has changed.
bool ContingutPerfil::actualitza(const PantallaPerfil &d)
{
    // Has to be worked out before m_d is overwritten, as it compares the old record with the new
    // one.
    const bool formulari = !mateixFormulari(m_d, d);
    m_d = d;
    // A save under way is followed by its own reload.
    const QMap<QString, QString> noves = ReglesIdoneitat::respostesInicials(d);
    // Compares three sets of answers: the starting ones, the picks and the incoming ones. If a
    // question started at A and the user picked B, an incoming C raises the notice and keeps B,
    // while an incoming B is simply adopted. With the pick still at A, C replaces it.
    if (!m_ocupat && noves != m_base) {
        if (m_respostes == m_base || m_respostes == noves) {
            // Untouched (or already the same): the newer answers show.
            m_respostes = m_base = noves;
            m_canviatFora = m_avisat = false;
        } else {
            // The user's picks stay; a save first tells them.
            m_canviatFora = true;
            // A fresh outside change needs a fresh warning, so an earlier one no longer lets a
            // save through. m_base stays as it was, still holding the answers the user began from.
            m_avisat = false;
        }
    }
    construeixResum();
    if (formulari)
        construeixFormulari();
    mostraHistorial();
    mostraEstat();
    return true;
}

QString ContingutPerfil::autor() const
{
    return m_autor->text();
}

// Rebuilds the result area from m_d, with three outcomes: nothing without an evaluation, only a
// hint while answers are missing, and the cards with their note once it is complete.
void ContingutPerfil::construeixResum()
{
    buida(m_resum);
    m_cartera->setText(m_d.carteraNom.value_or(QString()));
    m_cartera->setVisible(m_d.carteraNom.has_value());
    if (!m_d.vigent)
        return;
    const Avaluacio &v = *m_d.vigent;
    if (!v.complet) {
        m_resum->addSpacing(10);
        auto *pista = new Pista(m_entorn,
            v.falten.size() == 1
                ? ::tr("L'última avaluació és a mitges: en falta 1 resposta.")
                : ::tr("L'última avaluació és a mitges: en falten %d respostes.", qint64(v.falten.size())),
            this);
        pista->setObjectName(QStringLiteral("pistaMitges"));
        m_resum->addWidget(pista);
        return;
    }
    m_resum->addSpacing(14);
    auto *cards = new FilaKPI(10, this);
    cards->setObjectName(QStringLiteral("resum"));
    // Number and name fall back to the dash separately: a profile 3 without a name reads "3 · —".
    const QString perfil = (v.perfil ? QString::number(*v.perfil) : guio) + QStringLiteral(" · ")
        + (v.nom ? ::tr(m_d.t(*v.nom)) : guio);
    cards->afegeix(new TargetaKPI(m_entorn, kpi(::tr("Perfil"), perfil, std::nullopt, QColor()), cards));
    for (const QString &b : m_d.ordreBlocs()) {
        // A block without a score gets no card.
        const auto it = v.blocs.constFind(b);
        if (it == v.blocs.cend())
            continue;
        // Comparing an empty optional with a value gives false, so without a limiting block no
        // card is marked.
        const bool limita = v.limitant == b;
        auto *k = new TargetaKPI(m_entorn,
            kpi(::tr(m_d.t(m_d.nomBloc(b))), ReglesIdoneitat::textNotaBloc(*it),
                limita ? std::optional<QString>(::tr("limita el perfil")) : std::nullopt,
                limita ? EstilKit::taronja() : QColor()),
            cards);
        k->setObjectName(QStringLiteral("kpi_") + b);
        cards->afegeix(k);
    }
    m_resum->addWidget(cards);

    m_resum->addSpacing(10);
    auto *nota = new MarcIdoneitat(m_entorn, MarcIdoneitat::Estil::vora, 8, this);
    nota->setObjectName(QStringLiteral("notaResum"));
    auto *fn = new QHBoxLayout(nota);
    fn->setContentsMargins(12, 10, 12, 10);
    fn->setSpacing(8);
    auto *icona = new QLabel(nota);
    icona->setPixmap(
        iconaSimbol(QStringLiteral("info.circle"), Entorn::paletaDe(m_entorn).tenue, 16).pixmap(16, 16));
    fn->addWidget(icona, 0, Qt::AlignTop);
    auto *linies = new QVBoxLayout;
    linies->setSpacing(4);
    if (v.limitant)
        linies->addWidget(text(m_entorn,
            ::tr("El perfil és el bloc més baix, no la mitjana: aquí el limita «%@».",
                ::tr(m_d.t(m_d.nomBloc(*v.limitant)))),
            13, QFont::Normal, true, nota));
    if (v.sostenibilitat)
        linies->addWidget(text(m_entorn,
            ::tr("Sostenibilitat: %@.",
                ::tr(m_d.t(ReglesIdoneitat::etiquetaSostenibilitat(m_d, *v.sostenibilitat)))),
            13, QFont::Normal, true, nota));
    // The full stop is added after the optional author, so the sentence closes properly with or
    // without one. An empty author counts as none.
    QString avaluat = ::tr("Avaluat el %@", v.quan.value_or(guio));
    if (v.autor && !v.autor->isEmpty())
        avaluat += ::tr(" per %@", *v.autor);
    linies->addWidget(text(m_entorn, avaluat + QLatin1Char('.'), 13, QFont::Normal, true, nota));
    fn->addLayout(linies, 1);
    m_resum->addWidget(nota);
}

// Replaces the whole form widget. The picks survive because they are kept in m_respostes and not
// in the buttons, but the new buttons come up unchecked, so the caller has to run mostraEstat
// afterwards.
void ContingutPerfil::construeixFormulari()
{
    if (m_formulari) {
        m_llocFormulari->removeWidget(m_formulari);
        // The old form lives on until the event loop deletes it, so it is hidden now to keep it
        // from showing alongside the new one.
        m_formulari->hide();
        m_formulari->deleteLater();
    }
    // These pointers belong to the form being dropped and would dangle once it is deleted.
    m_opcions.clear();
    m_formulari = new QWidget(this);
    m_formulari->setObjectName(QStringLiteral("formulari"));
    auto *col = new QVBoxLayout(m_formulari);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const std::optional<Avaluacio> &v = m_d.vigent;
    for (const QString &b : m_d.ordreBlocs()) {
        col->addSpacing(28);
        auto *cap = new QHBoxLayout;
        cap->setSpacing(8);
        auto *nom = text(m_entorn, ::tr(m_d.t(m_d.nomBloc(b))), 16, QFont::DemiBold, false, m_formulari);
        nom->setObjectName(QStringLiteral("bloc_") + b);
        nom->setWordWrap(false);
        cap->addWidget(nom, 0, Qt::AlignVCenter);
        if (v) {
            const bool limita = v->limitant == b;
            if (const auto it = v->blocs.constFind(b); it != v->blocs.cend())
                cap->addWidget(
                    new Etiqueta(m_entorn, ReglesIdoneitat::textNotaBloc(*it), limita, m_formulari));
            if (limita)
                cap->addWidget(new Etiqueta(m_entorn, ::tr("limita el perfil"), true, m_formulari));
        }
        cap->addStretch(1);
        col->addLayout(cap);
        col->addSpacing(10);

        auto *graella = new QGridLayout;
        graella->setHorizontalSpacing(12);
        graella->setVerticalSpacing(12);
        graella->setColumnStretch(0, 1);
        graella->setColumnStretch(1, 1);
        int k = 0;
        // Goes through all the questions for each block, keeping the record's order within it. A
        // question whose block is not in ordreBlocs gets no card.
        for (const Pregunta &q : m_d.preguntes) {
            if (q.bloc != b)
                continue;
            auto *targeta = new MarcIdoneitat(m_entorn, MarcIdoneitat::Estil::panell, 8, m_formulari);
            targeta->setObjectName(QStringLiteral("pregunta_") + q.clau);
            auto *tc = new QVBoxLayout(targeta);
            tc->setContentsMargins(12, 12, 12, 12);
            tc->setSpacing(8);
            auto *enunciat = new EnunciatPregunta(::tr(m_d.t(q.enunciat)), targeta);
            enunciat->setTextFormat(Qt::PlainText);
            enunciat->setWordWrap(true);
            enunciat->setFont(EstilKit::lletra(m_entorn, 16, QFont::DemiBold));
            tc->addWidget(enunciat);
            for (const Opcio &o : q.opcions) {
                auto *boto = new BotoOpcio(m_entorn, ::tr(m_d.t(o.text)), targeta);
                boto->setObjectName(QStringLiteral("opcio_") + q.clau + QLatin1Char('_') + o.valor);
                // Copied because the click handler outlives this loop and the references point
                // into m_d, which actualitza replaces.
                const QString clau = q.clau, valor = o.valor;
                connect(boto, &QAbstractButton::clicked, this, [this, clau, valor] { tria(clau, valor); });
                tc->addWidget(boto);
                m_opcions.insert(clauOpcio(q.clau, o.valor), boto);
            }
            // Takes up the spare height when the neighbouring card is taller, so the options stay
            // together at the top.
            tc->addStretch(1);
            // Fills two columns row by row: the third question of a block, k = 2, lands in row 1,
            // column 0.
            graella->addWidget(targeta, k / 2, k % 2);
            ++k;
        }
        col->addLayout(graella);
    }
    m_llocFormulari->addWidget(m_formulari);
}

// The section appears from two evaluations on; with none or one it stays hidden, though its rows
// are still set.
void ContingutPerfil::mostraHistorial()
{
    m_seccioHistorial->setVisible(m_d.historial.size() >= 2);
    // The table asks for cells through this callback, which reads m_d at that moment. A row
    // outside the current list gives a blank cell.
    m_historial->setFiles(m_d.historial.size(), [this](qsizetype f, int c) {
        Cela x;
        if (f < 0 || f >= m_d.historial.size())
            return x;
        const AvaluacioBreu &a = m_d.historial.at(f);
        switch (c) {
        case 0:
            x.text = a.quan.value_or(guio);
            break;
        case 1:
            x.text = a.perfil ? QString::number(*a.perfil) : guio;
            break;
        case 2:
            x.text = a.nom ? ::tr(m_d.t(*a.nom)) : guio;
            break;
        default:
            x.text = a.autor.value_or(guio);
            x.tenue = true;
            break;
        }
        return x;
    });
}

// Copies the state fields to the widgets, so whatever changes one of them must call this
// afterwards. The signal goes out last, when widgets and getters already agree.
void ContingutPerfil::mostraEstat()
{
    const bool complet = m_d.vigent && m_d.vigent->complet;
    m_enllacInforme->setVisible(complet);
    for (auto it = m_opcions.begin(); it != m_opcions.end(); ++it) {
        // Undoes clauOpcio: the first section is the question key, and everything after the first
        // line feed is the value.
        const QString clau = it.key().section(QLatin1Char('\n'), 0, 0);
        const QString valor = it.key().section(QLatin1Char('\n'), 1);
        const auto r = m_respostes.constFind(clau);
        const bool triada = r != m_respostes.cend() && *r == valor;
        // The buttons are checkable but in no exclusive group, so this is what leaves one checked
        // per question. A click on the chosen option has just toggled it off, and this turns it
        // back on. setChecked does not emit clicked, so tria is not entered again.
        it.value()->setChecked(triada);
        it.value()->update();
    }
    habilitaSenseSaltFocus(m_desa, !m_ocupat);
    // m_desat is never set back to false, so after the first successful save the button stays for
    // the life of the widget.
    m_veureInforme->setVisible(m_desat);
    // A new attempt does not clear m_error; the earlier failure stays visible until a save
    // succeeds or fails with another text.
    m_textError->setText(m_error.value_or(QString()));
    m_textError->setVisible(m_error.has_value());
    if (m_canviatFora)
        m_textCanvi->setText(m_avisat
                ? ::tr("Les respostes desades han canviat mentre les editaves. Prem «Desa "
                       "l'avaluació» un altre cop per substituir-les per les teves.")
                : ::tr("Les respostes desades han canviat mentre les editaves."));
    m_textCanvi->setVisible(m_canviatFora);
    Q_EMIT estatCanviat();
}

// Gives null for an unknown pair. The pointer is good only until the form is next rebuilt.
QAbstractButton *ContingutPerfil::opcio(const QString &clau, const QString &valor) const
{
    return m_opcions.value(clauOpcio(clau, valor));
}

// Replaces any earlier answer to the same question. Nothing is sent until desa runs.
void ContingutPerfil::tria(const QString &clau, const QString &valor)
{
    m_respostes.insert(clau, valor);
    mostraEstat();
}

void ContingutPerfil::desa()
{
    // The method is public, so the disabled button alone would not stop a second save from
    // starting during the first.
    if (m_ocupat)
        return;
    // The saved answers changed since the user began: this press tells
    // them and writes nothing; the next one replaces them.
    if (m_canviatFora && !m_avisat) {
        m_avisat = true;
        mostraEstat();
        return;
    }
    m_ocupat = true;
    mostraEstat();
    // The arguments are copies, so picks or typing during the save do not alter what is sent. The
    // returned task is dropped: the coroutine carries on by itself and deals with a failed save
    // inside.
    corre(m_respostes, m_autor->text());
}

// Sends the answers and brings the outcome back into the state. Everything after the co_await may
// run much later, when the widget could already be gone.
QCoro::Task<void> ContingutPerfil::corre(QMap<QString, QString> respostes, QString autor)
{
    QPointer<ContingutPerfil> viu(this);
    std::exception_ptr error;
    try {
        // respostes is not moved because it becomes m_base below; autor is not needed again.
        co_await m_api.desaPerfil(respostes, std::move(autor));
    } catch (...) {
        // Kept for later, so that on failure as on success the check on viu comes before any
        // member is touched.
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (error) {
        m_error = textError(error);
    } else {
        m_error.reset();
        m_desat = true;
        // The answers sent, not m_respostes: a pick changed during the wait still counts as an
        // unsaved edit, and a reload bringing back these same answers leaves it alone.
        m_base = respostes;
        m_canviatFora = m_avisat = false;
        // Calling an empty std::function would throw, hence the test.
        if (m_recarrega)
            m_recarrega();
    }
    // Reached after success and failure alike, so the save can be pressed again.
    m_ocupat = false;
    mostraEstat();
}

void ContingutPerfil::obreInforme()
{
    m_navegacio.setSeleccio(QStringLiteral("informe"));
}

#include "moc_PerfilView.cpp"
