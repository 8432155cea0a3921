/*
 * Builds a suitability report as one tall column of widgets and cuts that column into A4 pages.
 * InformeImprimible lays the sections out from a PantallaInforme, rebuilds them when the data
 * changes, and tells through caixesSenceres which vertical spans a page break must not cut.
 * DocumentInforme keeps its own off-screen copy in black on white, settles its height in the
 * constructor, and derives the page starts from those spans. Printer and image output both go
 * through pinta, which takes one slice of the body and scales it to the target area. The free
 * function imprimeix asks for a printer first and builds the document once the dialog is accepted.
 */
#include "Pantalles/Idoneitat/InformeImprimible.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/LletraXifres.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/Idoneitat/PecesIdoneitat.h"
#include "Pantalles/NomTipus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using namespace PecesIdoneitat;
using namespace ReglesIdoneitat;

namespace {

// Shown in the answers table where a question has no answer, so the row does not look cut off.
const QString guio = QStringLiteral("—");

// The profile number in a ring.
class InsigniaPerfil : public WidgetKit {
public:
    InsigniaPerfil(const Entorn *e, const QString &numero, QWidget *pare)
        : WidgetKit(e, pare)
        , m_numero(numero)
    {
        setObjectName(QStringLiteral("insigniaPerfil"));
        setFixedSize(58, 58);
        // The number is painted rather than held in a label, so assistive tools get it from here.
        setAccessibleName(numero);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(EstilKit::ambOpacitat(paleta().tenue, 0.35), 2));
        // Drawn one pixel inside the widget: the pen is 2 wide and straddles the line, so on the
        // bare edge half of the ring would be clipped.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(paleta().tinta);
        p.setFont(lletraXifres(entorn(), 30, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, m_numero);
    }

private:
    QString m_numero;
};

// A block's score as a bar on 7.
class BarraPuntuacio : public WidgetKit {
public:
    BarraPuntuacio(const Entorn *e, double puntuacio, QWidget *pare)
        : WidgetKit(e, pare)
        , m_puntuacio(puntuacio)
    {
        setFixedHeight(6);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r(rect());
        p.setBrush(EstilKit::ambOpacitat(paleta().tenue, 0.15));
        p.drawRoundedRect(r, 3, 3);
        // The filled share of the width: a score of 3.5 gives 0.5, and 8 is held at 1. At zero or
        // below nothing is filled and the pale track stands alone.
        const double f = std::clamp(m_puntuacio / 7, 0.0, 1.0);
        if (f > 0) {
            // The fill comes from Qt's palette(), unlike the track, which uses the kit's paleta().
            // Whoever owns the bars must therefore set Highlight, as InformeImprimible and
            // DocumentInforme do.
            p.setBrush(EstilKit::ambOpacitat(palette().color(QPalette::Highlight), 0.8));
            p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * f, r.height()), 3, 3);
        }
    }

private:
    double m_puntuacio;
};

// A text label switched to the figures' font. Wrapping is off so that a figure stays on one line,
// which also makes caixesSenceres treat the label as one box.
QLabel *numeros(const Entorn *e, const QString &t, double punts, QFont::Weight pes, QWidget *pare)
{
    auto *l = text(e, t, punts, pes, false, pare);
    l->setFont(lletraXifres(e, punts, pes));
    l->setWordWrap(false);
    return l;
}

Columna columna(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, {}};
}

// Empties a layout and the layouts nested in it. takeAt hands over the item but not its widget, so
// both are disposed of here. The guarda widget loses its layout item but is neither hidden nor
// deleted, so it can be placed again. Widgets inside a container widget go with that container.
void buida(QLayout *l, QWidget *guarda)
{
    while (QLayoutItem *i = l->takeAt(0)) {
        if (QWidget *w = i->widget(); w && w != guarda) {
            // Deletion waits for the event loop. Hiding now takes the old widget off the screen at
            // once and makes caixesSenceres skip it in the meantime.
            w->hide();
            w->deleteLater();
        }
        // A nested layout is its own item, so it has to be emptied before the delete below
        // destroys it.
        if (QLayout *f = i->layout())
            buida(f, guarda);
        delete i;
    }
}

} // namespace

InformeImprimible::InformeImprimible(
    const Entorn *e, const PantallaInforme &d, QWidget *editor, bool ambTitol, QWidget *parent)
    : WidgetKit(e, parent)
    , m_d(d)
    , m_editor(editor)
    , m_ambTitol(ambTitol)
{
    setObjectName(QStringLiteral("informeImprimible"));
    QPalette p = palette();
    // Must be in place for the score bars, which inherit this palette and paint their fill with
    // Highlight.
    p.setColor(QPalette::Highlight, EstilKit::accent());
    setPalette(p);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    m_col->setAlignment(Qt::AlignTop);
    construeix();
}

// Equal data returns early and keeps the present widgets. Otherwise the whole column is rebuilt,
// with the same editor put back in it.
void InformeImprimible::mostra(const PantallaInforme &d)
{
    if (d == m_d)
        return;
    m_d = d;
    construeix();
}

// Fills the empty column from m_d, top to bottom. It serves both the constructor and mostra, so it
// starts by clearing whatever an earlier run left.
void InformeImprimible::construeix()
{
    buida(m_col, m_editor);
    // The old tables are now waiting for deletion; dropping the pointers keeps the members from
    // referring to them.
    m_posicions = nullptr;
    m_respostes.clear();
    const Entorn *e = entorn();
    // Figures in the interface language's locale: the paper speaks one
    // language, whatever the system's.
    const QLocale locale = Idioma::locale();
    const auto &v = m_d.vigent();

    if (m_ambTitol)
        m_col->addWidget(text(e, ::tr("Informe d'idoneïtat"), 18, QFont::DemiBold, false, this));
    m_col->addSpacing(4);
    auto *dades = text(e, liniaDades(m_d), 13, QFont::Normal, true, this);
    dades->setObjectName(QStringLiteral("liniaDades"));
    m_col->addWidget(dades);

    // 1. The resulting profile.
    m_col->addWidget(new Seccio(e, ::tr("1. Perfil resultant"), this));
    m_col->addSpacing(4);
    auto *insignia = new QWidget(this);
    auto *fi = new QHBoxLayout(insignia);
    fi->setContentsMargins(0, 0, 0, 0);
    fi->setSpacing(14);
    fi->addWidget(new InsigniaPerfil(e, numeroPerfil(m_d), insignia), 0, Qt::AlignVCenter);
    auto *noms = new QVBoxLayout;
    noms->setSpacing(2);
    noms->addWidget(text(e, ::tr("Perfil %@ de 7", numeroPerfil(m_d)), 13, QFont::Normal, true, insignia));
    auto *nom = text(e, nomPerfilInforme(m_d), 18, QFont::DemiBold, false, insignia);
    nom->setObjectName(QStringLiteral("nomPerfil"));
    noms->addWidget(nom);
    fi->addLayout(noms, 1);
    m_col->addWidget(insignia);

    // Without a current result there are no block scores to draw; the badge and the name above are
    // still shown.
    if (v) {
        auto *blocs = new QWidget(this);
        // caixesSenceres looks for this name to keep the whole group of bars on one page. Renaming
        // it would let a break fall between the bars.
        blocs->setObjectName(QStringLiteral("puntuacions"));
        auto *fb = new QVBoxLayout(blocs);
        fb->setContentsMargins(0, 12, 0, 0);
        fb->setSpacing(8);
        int n = 0;
        // The order comes from the questionnaire's rules rather than from the score map, and a
        // block without a score gets no bar.
        for (const QString &b : m_d.idoneitat.ordreBlocs()) {
            const auto it = v->blocs.constFind(b);
            if (it == v->blocs.cend())
                continue;
            ++n;
            auto *entrada = new QWidget(blocs);
            auto *fe = new QVBoxLayout(entrada);
            fe->setContentsMargins(0, 0, 0, 0);
            fe->setSpacing(0);
            auto *fila = new QWidget(entrada);
            auto *ff = new QHBoxLayout(fila);
            ff->setContentsMargins(0, 0, 0, 0);
            ff->setSpacing(12);
            auto *nomBloc = text(e, ::tr(m_d.t(m_d.idoneitat.nomBloc(b))), 13, QFont::Normal, false, fila);
            // Every row has a layout of its own, so fixed widths here and on the figure are what
            // line the bars up.
            nomBloc->setFixedWidth(230);
            ff->addWidget(nomBloc);
            ff->addWidget(new BarraPuntuacio(e, *it, fila), 1, Qt::AlignVCenter);
            auto *xifra = numeros(e, ReglesIdoneitat::textNotaBloc(*it), 13, QFont::DemiBold, fila);
            xifra->setFixedWidth(36);
            xifra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ff->addWidget(xifra);
            fe->addWidget(fila);
            if (v->limitant == b) {
                // Under the bar, tucked up against it.
                auto *sagnat = new QHBoxLayout;
                sagnat->setContentsMargins(0, 0, 0, 0);
                // 230 for the name plus 12 of spacing in the row above. A change to either number
                // has to be made here too.
                sagnat->addSpacing(242); // where the bar starts
                auto *limita
                    = text(e, ::tr("És el bloc que limita el perfil."), 13, QFont::Normal, true, entrada);
                limita->setObjectName(QStringLiteral("limita"));
                sagnat->addWidget(limita, 1);
                fe->addLayout(sagnat);
            }
            fb->addWidget(entrada);
        }
        if (n > 0)
            m_col->addWidget(blocs);
        else
            delete blocs;
    }

    // 2. The client's answers, block by block.
    m_col->addWidget(new Seccio(e, ::tr("2. Respostes del client"), this));
    for (const QString &b : m_d.idoneitat.ordreBlocs()) {
        m_col->addSpacing(12);
        auto *cap = text(e, ::tr(m_d.t(m_d.idoneitat.nomBloc(b))), 13, QFont::DemiBold, true, this);
        QFont f = cap->font();
        // The capitals belong to the font; the label's text keeps its own case.
        f.setCapitalization(QFont::AllUppercase);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        cap->setFont(f);
        m_col->addWidget(cap);
        QList<Pregunta> qs;
        // The block's questions in questionnaire order. The callbacks below copy this list,
        // because they outlive this turn of the loop.
        for (const Pregunta &q : m_d.idoneitat.preguntes)
            if (q.bloc == b)
                qs.append(q);
        auto *t = new TaulaSimple(e, this);
        t->setObjectName(QStringLiteral("respostes_") + b);
        t->setAlCompletAlContingut(true);
        t->setPadVertical(5);
        t->setColumnes({columna({}, 360, false), columna({}, std::nullopt, false)});
        // The cell's bare value, next to the displayed cell given to setFiles. An unanswered
        // question has no value here, while the cell shows a dash.
        t->setValor([this, qs](qsizetype f, int c) -> ValorOrdre {
            if (f < 0 || f >= qs.size())
                return ValorOrdre::cap();
            if (c == 0)
                return ValorOrdre::t(::tr(m_d.t(qs.at(f).enunciat)));
            const QString r = m_d.respostesText.value(qs.at(f).clau);
            return ValorOrdre::t(r.isEmpty() ? std::nullopt : std::optional<QString>(r));
        });
        t->setFiles(qs.size(), [this, qs](qsizetype f, int c) {
            Cela x;
            x.ajusta = true;
            if (f < 0 || f >= qs.size())
                return x;
            if (c == 0) {
                x.text = ::tr(m_d.t(qs.at(f).enunciat));
                x.tenue = true;
            } else {
                const QString r = m_d.respostesText.value(qs.at(f).clau);
                x.text = r.isEmpty() ? guio : r;
                x.pes = QFont::DemiBold;
            }
            return x;
        });
        m_col->addWidget(t);
        m_respostes.append(t);
    }

    // 3. The portfolio as it stands.
    m_col->addWidget(new Seccio(e, ::tr("3. Composició actual de la cartera"), this));
    m_posicions = new TaulaSimple(e, this);
    m_posicions->setObjectName(QStringLiteral("posicions"));
    m_posicions->setAlCompletAlContingut(true);
    m_posicions->setPadVertical(5);
    m_posicions->setColumnes(
        {columna(::tr("Posició"), std::nullopt, false), columna(::tr("Tipus"), 110, false),
            columna(::tr("Valor"), 100, true), columna(::tr("Pes"), 60, true)});
    // Unformatted values: the amount and the weight go out as numbers, where the cells below carry
    // them as text with currency or percent.
    m_posicions->setValor([this](qsizetype f, int c) -> ValorOrdre {
        // The rows are read from m_d at the time of the call. After mostra swaps the data, the
        // previous table lives on until its deferred deletion, perhaps with more rows than m_d now
        // has; the check keeps at() in range.
        if (f < 0 || f >= m_d.rows.size())
            return ValorOrdre::cap();
        const FilaCartera &r = m_d.rows.at(f);
        switch (c) {
        case 0:
            return ValorOrdre::t(nomPosicio(r, false));
        case 1:
            return ValorOrdre::t(nomTipus(r.assetType.value_or(QString())));
        case 2:
            return ValorOrdre::n(r.value);
        default:
            return ValorOrdre::n(r.weight);
        }
    });
    // The locale is captured by value because the cells are produced after this method's local
    // variables are gone.
    m_posicions->setFiles(m_d.rows.size(), [this, locale](qsizetype f, int c) {
        Cela x;
        if (f < 0 || f >= m_d.rows.size())
            return x;
        const FilaCartera &r = m_d.rows.at(f);
        switch (c) {
        case 0:
            x.text = nomPosicio(r, true);
            break;
        case 1:
            x.text = capitalitza(nomTipus(r.assetType.value_or(QString())));
            x.tenue = true;
            break;
        case 2:
            x.text = formataDiners(r.value, m_d.moneda, 2, locale);
            break;
        default:
            x.text = formataPct(r.weight, 1, false, locale);
            break;
        }
        return x;
    });
    // The figures' columns as wide as their widest figure or title (with
    // the sort mark): an amount on paper is never cut.
    {
        // Runs after setFiles because it measures the texts the cells return. Take the amount
        // column, declared at 100: a widest text of 118.3 rounds up to 119 and, with 2 to spare,
        // gives 121, while one of 70.2 gives 73 and the column stays at 100. The declared widths
        // are thus minimums.
        QList<Columna> cols = m_posicions->columnes();
        const QFontMetricsF xifres(m_posicions->lletraCela(QFont::Normal, true), m_posicions);
        const QFontMetricsF titols(m_posicions->lletraCela(QFont::Normal), m_posicions);
        for (int c : {2, 3}) {
            double w = titols.horizontalAdvance(cols.at(c).titol.toUpper() + QStringLiteral(" ▾"));
            for (qsizetype f = 0; f < m_d.rows.size(); ++f)
                w = std::max(w, xifres.horizontalAdvance(m_posicions->celes()(f, c).text));
            cols[c].ample = std::max(cols.at(c).ample.value_or(0), std::ceil(w) + 2);
        }
        m_posicions->setColumnes(cols);
    }
    m_col->addWidget(m_posicions);
    m_col->addSpacing(4);
    auto *total = new QWidget(this);
    // Another name that caixesSenceres checks: it keeps the word and the amount together as one
    // box.
    total->setObjectName(QStringLiteral("filaTotal"));
    auto *ft = new QHBoxLayout(total);
    ft->setContentsMargins(0, 0, 0, 0);
    ft->addWidget(text(e, ::tr("Total"), 13, QFont::DemiBold, false, total));
    ft->addStretch(1);
    auto *xTotal = numeros(e, formataDiners(m_d.total, m_d.moneda, 2, locale), 13, QFont::DemiBold, total);
    xTotal->setObjectName(QStringLiteral("total"));
    ft->addWidget(xTotal);
    m_col->addWidget(total);

    // 4. The fit with the profile.
    m_col->addWidget(new Seccio(e, ::tr("4. Encaix amb el perfil"), this));
    const QString nomPerfil = ::tr(m_d.t(v && v->nom ? *v->nom : QString()));
    // With no deviations a single sentence says so. Otherwise they are counted, listed one label
    // each, and followed by the note on what the limits mean.
    if (m_d.desviacionsText.isEmpty()) {
        m_col->addWidget(text(e,
            ::tr("La composició actual no supera cap dels límits de referència del perfil %@.", nomPerfil),
            13, QFont::DemiBold, false, this));
    } else {
        m_col->addWidget(text(e,
            ::tr("S'han detectat %d punts on la cartera supera els límits de referència del perfil %@:",
                qint64(m_d.desviacionsText.size()), nomPerfil),
            13, QFont::Normal, false, this));
        for (const QString &dv : m_d.desviacionsText) {
            m_col->addSpacing(3);
            auto *l = text(e, QStringLiteral("• ") + dv, 13, QFont::Normal, false, this);
            l->setObjectName(QStringLiteral("desviacio"));
            m_col->addWidget(l);
        }
        m_col->addSpacing(6);
        m_col->addWidget(new Pista(e,
            ::tr("Els límits de referència no són una prohibició: l'assessor se'n pot apartar, però ha de "
                 "deixar "
                 "escrit per què, i el client ho ha de saber."),
            this));
    }

    // 5. The advisor's justification.
    m_col->addWidget(new Seccio(e, ::tr("5. Justificació de l'assessor"), this));
    // A supplied editor takes the place of the stored text, even when m_d carries one. With
    // neither, the heading stands alone.
    if (m_editor) {
        // The report becomes the editor's parent and so destroys it along with itself. A change of
        // parent hides a widget, hence the show() once it is in the column.
        m_editor->setParent(this);
        m_col->addWidget(m_editor);
        m_editor->show();
    } else if (!m_d.justificacio.isEmpty()) {
        auto *j = text(e, m_d.justificacio, 13, QFont::Normal, false, this);
        j->setObjectName(QStringLiteral("justificacio"));
        m_col->addWidget(j);
    }

    m_col->addSpacing(24);
    auto *tancament = new QWidget(this);
    tancament->setObjectName(QStringLiteral("tancament"));
    auto *fc = new QVBoxLayout(tancament);
    fc->setContentsMargins(0, 0, 0, 0);
    fc->setSpacing(4);
    fc->addWidget(text(e,
        ::tr("Quorvel organitza, calcula, documenta i mostra riscos segons els límits configurats per "
             "l'assessor. "
             "No emet recomanacions d'inversió."),
        13, QFont::DemiBold, false, tancament));
    fc->addWidget(text(e,
        ::tr("Document preparat amb dades de mercat de Yahoo Finance, indicatives i amb retard. No és "
             "assessorament en matèria d'inversió per si sol: requereix la revisió i la signatura d'un "
             "assessor."),
        13, QFont::Normal, false, tancament));
    // The layout's own spacing of 4 is added to these 10, which makes the gap 14.
    fc->addSpacing(14 - 4);
    fc->addWidget(text(e, ::tr("Signatura de l'assessor: ______________________    Data: ____________"), 13,
        QFont::Normal, false, tancament));
    m_col->addWidget(tancament);
}

// Vertical spans, top and bottom in the report's own coordinates, that have to stay whole on a
// page. They are read from the current geometry, so the layout must have settled before the call.
QList<CaixaSencera> InformeImprimible::caixesSenceres() const
{
    QList<CaixaSencera> r;
    const auto afegeix = [&](const QWidget *w) {
        const QPoint o = w->mapTo(this, QPoint(0, 0));
        r.append({double(o.y()), double(o.y() + w->height())});
    };
    const std::function<void(const QWidget *)> recorre = [&](const QWidget *w) {
        for (QObject *o : w->children()) {
            auto *f = qobject_cast<QWidget *>(o);
            // isHidden tells whether the widget itself was hidden, whatever the state of its
            // parents. This leaves out the old widgets that buida hid and that still await
            // deletion.
            if (!f || f->isHidden())
                continue;
            if (auto *t = qobject_cast<TaulaSimple *>(f)) {
                // Each row whole, and the header with the first row.
                QTableView *v = t->vista();
                // Row positions are relative to the viewport, which begins below the header, so
                // they need this offset to become report coordinates.
                const int y0 = v->viewport()->mapTo(this, QPoint(0, 0)).y();
                const int cap = t->mapTo(this, QPoint(0, 0)).y();
                const int n = v->model() ? v->model()->rowCount() : 0;
                for (int k = 0; k < n; ++k) {
                    const int dalt = y0 + v->rowViewportPosition(k);
                    // With the table at 300, its viewport at 324 and rows 22 high, the first box
                    // runs from 300 to 346, header included, and the second from 346 to 368. A
                    // heading is thus not left at the foot of a page without a row. A table
                    // without rows adds no box.
                    r.append({double(k == 0 ? cap : dalt), double(dalt + v->rowHeight(k))});
                }
                continue;
            }
            // A label showing a pixmap is excluded even if it wraps, since an image has no lines
            // to break between.
            if (auto *l = qobject_cast<QLabel *>(f); l && l->wordWrap() && l->pixmap().isNull()) {
                // A wrapped text may break between its lines.
                const int linia = std::max(1, QFontMetrics(l->font()).lineSpacing());
                const QPoint o = l->mapTo(this, QPoint(0, 0));
                const QRect c = l->contentsRect();
                // Whole lines that fit the contents, at least one. For a label at 100 with
                // contents 50 high and lines of 16 this gives 3: boxes 100 to 116, 116 to 132 and
                // 132 to 150. The last one reaches the label's bottom, so the remainder is not
                // lost.
                const int n = std::max(1, c.height() / linia);
                for (int k = 0; k < n; ++k)
                    r.append({double(o.y() + c.top() + k * linia),
                        double(k == n - 1 ? o.y() + l->height() : o.y() + c.top() + (k + 1) * linia)});
                continue;
            }
            // Plain containers are opened so that a break can fall between their children. Kit
            // widgets, the two named groups and widgets without a layout are kept whole.
            if (f->layout() && !qobject_cast<const WidgetKit *>(f)
                && f->objectName() != QLatin1String("puntuacions")
                && f->objectName() != QLatin1String("filaTotal")) {
                recorre(f);
                continue;
            }
            afegeix(f);
        }
    };
    recorre(this);
    return r;
}

// ---- paper ----

QPageLayout DocumentInforme::disposicioA4()
{
    // Margins in points: 17 at the sides and 36 above and below. A page of 595 by 842 leaves 561
    // by 770 for the body. Printing and images share this layout, so they break in the same places
    // when the printer's page is left as set.
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(17, 36, 17, 36), QPageLayout::Point);
}

DocumentInforme::DocumentInforme(const PantallaInforme &d)
    : m_entorn(std::make_unique<Entorn>())
{
    // Black on white whatever the screen's theme.
    Paleta p;
    p.fons = Qt::white;
    p.panell = Qt::white;
    p.tinta = Qt::black;
    p.tenue = QColor(0x5f, 0x5f, 0x66);
    p.vora = QColor(0xd4, 0xd4, 0xd8);
    p.clar = true;
    m_entorn->setPaleta(p);
    // No editor on paper, so the justification comes from the data. The body reads its colours and
    // fonts through this Entorn, which therefore has to outlive it.
    m_cos = std::make_unique<InformeImprimible>(m_entorn.get(), d, nullptr, true);
    // Set before show(): the widgets then get polished and laid out as if visible, with no window
    // appearing.
    m_cos->setAttribute(Qt::WA_DontShowOnScreen);
    aplicaPaleta(m_cos.get(), p);
    QPalette q = m_cos->palette();
    // The constructor's accent was set before aplicaPaleta ran, so it is set again for the score
    // bars.
    q.setColor(QPalette::Highlight, EstilKit::accent());
    m_cos->setPalette(q);
    m_cos->setFixedWidth(int(ampleCos));
    m_cos->show();
    // The tables settle their rows' heights once they know their width: lay
    // out until the height stops changing.
    int abans = -1;
    // Starting from -1 forces at least two passes. Heights of 1400, 1460 and 1460 stop at the
    // third; six is the ceiling if they keep changing.
    for (int k = 0; k < 6; ++k) {
        m_cos->layout()->activate();
        const int h = m_cos->layout()->hasHeightForWidth() ? m_cos->layout()->heightForWidth(int(ampleCos))
                                                           : m_cos->sizeHint().height();
        m_cos->resize(int(ampleCos), h);
        // No event loop runs between passes, so the layout requests raised by the resize are
        // delivered by hand for the next pass to see.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (h == abans)
            break;
        abans = h;
    }
}

DocumentInforme::~DocumentInforme() = default;

double DocumentInforme::altura() const
{
    return m_cos->height();
}

// Where each page begins, in body units. The width fixes the scale: on an area twice as wide as
// the body and 1540 high, one page holds 770 units of it.
QList<double> DocumentInforme::inicis(const QSizeF &area) const
{
    const double escala = area.width() / ampleCos;
    return iniciPagines(m_cos->caixesSenceres(), altura(), area.height() / escala);
}

// Paints page k of the body into the given area, and nothing when k is out of range. The starts
// are worked out from the area's size on each call, so pages of one document must be painted with
// the same size.
void DocumentInforme::pinta(QPainter &p, const QRectF &area, int k) const
{
    const QList<double> is = inicis(area.size());
    if (k < 0 || k >= is.size())
        return;
    const double escala = area.width() / ampleCos;
    const double inici = is.at(k);
    // A page ends where the next one starts, which may be short of the full height when a box was
    // moved on; the last page ends with the body.
    const double fi = k + 1 < is.size() ? is.at(k + 1) : altura();
    const QRect font(0, int(std::floor(inici)), int(ampleCos), int(std::ceil(fi - inici)));
    // Recorded first, then played on the target: a widget rendered straight
    // onto a printer goes through a bitmap at the printer's resolution
    // (hundreds of megabytes a page at 1200 dpi); the recording keeps the
    // page as vectors and text.
    QPicture pagina;
    {
        QPainter r(&pagina);
        // The region's top left corner lands on the picture's origin, so the slice is recorded
        // from zero whatever page it is. DrawChildren alone leaves out the window background. The
        // recording painter must finish before the picture is played, hence the inner block.
        m_cos->render(&r, QPoint(0, 0), QRegion(font), QWidget::DrawChildren);
    }
    p.save();
    p.translate(area.topLeft());
    // Translation comes first, so the offset stays in the target's units and only the body is
    // scaled. The clip that follows is then in body units.
    p.scale(escala, escala);
    p.setClipRect(QRect(0, 0, font.width(), font.height()));
    p.drawPicture(QPoint(0, 0), pagina);
    p.restore();
}

// Returns false when the printer cannot be opened for painting, and otherwise what ending the job
// reports.
bool DocumentInforme::imprimeix(QPrinter &printer) const
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF local(QPointF(0, 0), area.size()); // the painter starts at the printable area
    const int n = pagines(local.size());
    for (int k = 0; k < n; ++k) {
        // Asked for before each page but the first, so the job does not finish on an empty sheet.
        if (k > 0)
            printer.newPage();
        pinta(p, local, k);
    }
    return p.end();
}

// Vertical logical dots per inch of the primary screen, or 96 when there is none.
int DocumentInforme::resolucio()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

// One page as an image, margins included; ppp is pixels per point. At 2, the 595 by 842 page
// becomes 1190 by 1684 pixels and the body area starts at 34, 72. An out of range k gives a blank
// white page.
QImage DocumentInforme::imatge(int k, double ppp) const
{
    const QPageLayout l = disposicioA4();
    const QSizeF full = l.fullRect(QPageLayout::Point).size() * ppp;
    QImage img(full.toSize(), QImage::Format_ARGB32_Premultiplied);
    // Metres, hence the division: 96 per inch becomes 3780. The image declares the screen's
    // resolution and not the one ppp implies, because the recorded texts size their fonts by it
    // and pinta already applies the enlargement.
    img.setDotsPerMeterX(qRound(resolucio() / 0.0254));
    img.setDotsPerMeterY(qRound(resolucio() / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    const QRectF area(
        l.paintRect(QPageLayout::Point).topLeft() * ppp, l.paintRect(QPageLayout::Point).size() * ppp);
    pinta(p, area, k);
    p.end();
    return img;
}

// With a window the dialog opens modal to it and this returns at once, the printing following when
// the user accepts. Without one it blocks until the dialog is answered.
void imprimeix(const PantallaInforme &d, QWidget *finestra)
{
    // The screen's resolution: the body's texts were measured at it, and a
    // recorded page converts their point sizes with the device's own dots
    // per inch. The page stays vectors and text at any resolution.
    auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
    printer->setPageLayout(DocumentInforme::disposicioA4());
    printer->setDocName(::tr("Informe d'idoneïtat"));
    auto *dialeg = new QPrintDialog(printer.get(), finestra);
    dialeg->setAttribute(Qt::WA_DeleteOnClose);
    dialeg->setObjectName(QStringLiteral("dialegImpressio"));
    // Holds a share of the printer and a copy of the data, because both must last until the dialog
    // closes, after this function may have returned. The dialog itself has just a plain pointer to
    // the printer.
    const auto fet = [printer, d](int resultat) {
        if (resultat != QDialog::Accepted)
            return;
        DocumentInforme doc(d);
        doc.imprimeix(*printer);
    };
    if (finestra) {
        dialeg->setWindowModality(Qt::WindowModal);
        QObject::connect(dialeg, &QDialog::finished, dialeg, fet);
        dialeg->open();
    } else {
        // The dialog deletes itself on closing, so from here on its result is used and the pointer
        // is not.
        fet(dialeg->exec());
    }
}

#include "moc_InformeImprimible.cpp"
