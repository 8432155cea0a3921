/*
 * Draws a company's earnings as a one-sentence banner or as the full block, the mode being fixed
 * at construction. The first showEvent(), or setTicker() on a visible block, calls carrega(),
 * which awaits the reply and hands it to omple(); that empties the column and refills it through
 * franja() or bloc(). Both draw from m_r, so it is stored before omple() runs. With nothing to
 * show, the column stays empty and without margins. m_generacio numbers the loads, and m_viu tells
 * a waiting coroutine that the block is gone.
 */
#include "BlocsFitxa/BlocResultats.h"

#include "Client/QuorvelAPI_Resultats.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraficBarresAgrupades.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/TextosFitxaValor.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A missing, non-finite or zero figure gives an invalid QColor, meaning "no colour of its own";
// +0.3 gives the rising colour and -0.3 the falling one.
QColor colorSigne(std::optional<double> x)
{
    if (!x || !std::isfinite(*x) || *x == 0)
        return {};
    return *x > 0 ? Color::puja() : Color::baixa();
}

// An address from the backend only when it is absolute http(s) with a host.
std::optional<QUrl> adrecaSegura(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // StrictMode makes QUrl reject malformed text, where the default mode would try to repair it
    // into some other address.
    const QUrl url(*text, QUrl::StrictMode);
    if (!enllacSegur(url))
        return std::nullopt;
    return url;
}

// The banner's tinted panel with its bar along the leading edge.
class PanellFranja : public WidgetKit {
public:
    PanellFranja(const Entorn *e, QColor barra)
        : WidgetKit(e)
        , m_barra(barra)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(EstilKit::ambOpacitat(paleta().tenue, 0.08));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // Painted after the panel so that it lies on top, 4 pixels wide; an invalid colour, as for
        // a quarter with no surprise figure, falls back to the muted tone.
        p.setBrush(m_barra.isValid() ? m_barra : paleta().tenue);
        p.drawRoundedRect(QRectF(0, 0, 4, height()), 2, 2);
    }

private:
    QColor m_barra;
};

QPushButton *enllac(const QString &text, const QUrl &url, const Entorn *e)
{
    auto *b = new QPushButton(EstilKit::textLiteral(text));
    b->setObjectName(QStringLiteral("enllacSec"));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(EstilKit::lletra(e, 14));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(EstilKit::accent().name()));
    // The URL is captured by value because the click comes long after this function has returned;
    // with the button as context, the connection ends when the button does.
    QObject::connect(b, &QPushButton::clicked, b, [url] { obreEnllacSegur(url); });
    return b;
}

} // namespace

BlocResultats::BlocResultats(
    QuorvelAPI &api, const QString &t, const QString &nom, bool nomesFranja, const Entorn *e, QWidget *parent)
    : WidgetKit(e, parent)
    , m_api(api)
    , m_t(t)
    , m_nom(nom)
    , m_nomesFranja(nomesFranja)
{
    setObjectName(nomesFranja ? QStringLiteral("franjaResultats") : QStringLiteral("blocResultats"));
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(8);
}

BlocResultats::~BlocResultats()
{
    *m_viu = false;
}

void BlocResultats::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    // Showing the block again after hiding it loads nothing. The flag is set before the load
    // starts, so a second show during the wait does not start another.
    if (!m_carregat) {
        m_carregat = true;
        carrega();
    }
}

void BlocResultats::setTicker(const QString &t)
{
    if (t == m_t)
        return;
    m_t = t;
    // A visible block loads at once. A hidden one just clears the flag, which leaves the load to
    // the next showEvent(), so a ticker nobody looks at costs no request.
    m_carregat = isVisible();
    if (m_carregat)
        carrega();
}

// Each call takes the next number and passes it to its coroutine. If loads 1 and 2 overlap,
// m_generacio is 2, so the reply to load 1 is dropped whichever arrives first. The values go in as
// arguments, not captures, because the coroutine's frame outlives the lambda.
void BlocResultats::carrega()
{
    const quint64 generacio = ++m_generacio;
    [](QPointer<BlocResultats> jo, std::shared_ptr<bool> viu, QuorvelAPI *api, QString t,
        quint64 generacio) -> QCoro::Task<void> {
        std::optional<ResultatsValor> r;
        try {
            r = co_await carregaResultatsValor(*api, t);
        } catch (...) {
            // No earnings: the block disappears, silently.
        }
        // A superseded load writes nothing.
        if (!*viu || !jo || jo->m_generacio != generacio)
            co_return;
        // After a failed load r is empty, so this also clears the earnings of an earlier load.
        // carregat() is emitted in that case too, once the column has been rebuilt: it means the
        // load has ended, not that there is data.
        jo->m_r = std::move(r);
        jo->omple();
        Q_EMIT jo->carregat();
    }(this, m_viu, &m_api, m_t, generacio);
}

void BlocResultats::omple()
{
    while (QLayoutItem *i = m_columna->takeAt(0)) {
        delete i->widget();
        delete i;
    }
    // The margins go back to zero before the early returns below; otherwise a block that has
    // become empty would keep the 10 or 18 pixel gap of its previous content.
    m_columna->setContentsMargins(0, 0, 0, 0);
    if (!m_r)
        return;
    if (m_nomesFranja) {
        if (m_r->franja) {
            m_columna->setContentsMargins(0, 10, 0, 0);
            m_columna->addWidget(franja(*m_r->franja));
        }
        return;
    }
    // A next release alone is enough to draw the block, and so are past quarters alone; bloc()
    // handles either one being absent.
    if (m_r->files.isEmpty() && !m_r->propera)
        return;
    m_columna->setContentsMargins(0, 18, 0, 0);
    m_columna->addWidget(bloc(*m_r));
}

QWidget *BlocResultats::franja(const TrimestreResultats &q)
{
    const Entorn *e = entorn();
    // Three cases: no surprise figure leaves the colour invalid and the bar muted, zero or more is
    // the rising colour, less is the falling one. A surprise of exactly 0 therefore counts as met
    // here, while colorSigne() leaves it uncoloured.
    const QColor barra = !q.sorpresa ? QColor() : *q.sorpresa >= 0 ? Color::puja() : Color::baixa();
    auto *w = new PanellFranja(e, barra);
    w->setObjectName(QStringLiteral("franja"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(10);
    // The name in the reply wins; the one given to the constructor stands in when the reply has
    // none.
    auto *frase = new TextKit(e, TextosValor::fraseFranja(q, m_r->nom.isEmpty() ? m_nom : m_r->nom), 16);
    frase->setObjectName(QStringLiteral("fraseFranja"));
    frase->setMultilinia(true);
    h->addWidget(frase, 1);
    if (const auto url = adrecaSegura(q.sec))
        h->addWidget(enllac(::tr("Nota de premsa a la SEC") + QStringLiteral(" →"), *url, e), 0, Qt::AlignTop);
    return w;
}

// The day is always there and each other part is added just when its value is known, so the
// separators fall between parts and never trail. With a day and 12 analysts but no time or
// estimate, the line has two parts and one separator.
QString BlocResultats::textPropera(const ProperaPresentacio &p)
{
    QStringList parts{TextosValor::diaMes(p.dia)};
    if (p.moment && !p.moment->isEmpty())
        parts.append(::tr(*p.moment));
    if (p.previst)
        parts.append(::tr("s'esperen %@ per acció", formataFix(p.previst, 2)));
    if (p.analistes && *p.analistes > 0) {
        // The singular is chosen from the formatted text rather than the number, so the wording
        // agrees with the figure printed. Zero analysts never get this far.
        const QString n = formataFix(p.analistes, 0);
        parts.append(n == QLatin1String("1") ? ::tr("1 analista") : ::tr("%@ analistes", n));
    }
    // An unknown flag counts as not estimated, and nothing is added.
    if (p.estimada.value_or(false))
        parts.append(::tr("data estimada (Yahoo)"));
    return parts.join(QStringLiteral(" · "));
}

// Builds a new widget from top to bottom: heading, next release, then the tally, chart, table and
// notes when there are quarters, and last the source. The result has no parent yet; omple() gives
// it one by adding it to the column.
QWidget *BlocResultats::bloc(const ResultatsValor &r)
{
    const Entorn *e = entorn();
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(new Seccio(e, ::tr("Resultats")));
    if (r.propera) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("propera"));
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(new TextKit(e, ::tr("Propers resultats") + QStringLiteral(": "), 14, QFont::Bold));
        auto *resta = new TextKit(e, textPropera(*r.propera), 14);
        resta->setObjectName(QStringLiteral("textPropera"));
        h->addWidget(resta);
        h->addStretch(1);
        v->addWidget(fila);
    }
    if (!r.files.isEmpty()) {
        if (r.sorpreses) {
            const SorpresesResultats &s = *r.sorpreses;
            auto *cap = new TextKit(e,
                ::tr("%@ de %@ trimestres han superat el consens de BPA", QString::number(s.superats),
                    QString::number(s.n)),
                16, QFont::DemiBold);
            cap->setObjectName(QStringLiteral("sorpreses"));
            v->addWidget(cap);
            // The chips wrap instead of scrolling: no scroll bar to hide.
            auto *xips = new TaulaSimple(e);
            xips->setObjectName(QStringLiteral("xipsSorpresa"));
            xips->setAccessibleName(::tr("Sorpresa de BPA de cada trimestre"));
            xips->setAlCompletAlContingut(true);
            xips->setColumnes({Columna{QString(), std::nullopt, Alineacio::inici, false, std::nullopt}});
            // The cell function keeps its own copy of the list, because r refers to m_r, which a
            // later load replaces.
            const QList<XipSorpresa> llista = s.xips;
            // One row with one untitled column: all the chips go into a single cell, which is what
            // lets them wrap together.
            xips->setFiles(1, [llista](qsizetype, int) {
                Cela c;
                for (const XipSorpresa &x : llista) {
                    XipCela xc;
                    xc.text = x.etiqueta + QLatin1Char(' ') + formataPct(x.sorpresa, 1, true, QLocale());
                    xc.color = colorSigne(x.sorpresa);
                    xc.ajuda = TextosValor::diaMes(x.dia);
                    xc.capsula = true;
                    xc.pes = QFont::DemiBold;
                    c.xips.append(xc);
                }
                return c;
            });
            v->addWidget(xips);
        }
        QList<GrupBarres> grups;
        // Walked back to front, so the chart's groups run in the opposite order to the list that
        // feeds the table.
        for (auto it = r.files.crbegin(); it != r.files.crend(); ++it) {
            const TrimestreResultats &q = *it;
            // Just a negative surprise turns the actual bar to the falling colour; a quarter with
            // no surprise figure is drawn as rising, since a bar needs some colour.
            const QColor real = q.sorpresa && *q.sorpresa < 0 ? Color::baixa() : Color::puja();
            grups.append({TextosValor::etiquetaTrimestre(q), {q.previst, q.bpa},
                {EstilKit::ambOpacitat(Entorn::paletaDe(e).tenue, 0.5), real}});
        }
        auto *grafic = new GraficBarresAgrupades(e, grups);
        grafic->setObjectName(QStringLiteral("graficBpa"));
        grafic->setAccessibleName(::tr("BPA estimat i real dels últims trimestres"));
        v->addWidget(grafic);

        auto *taula = new TaulaSimple(e);
        taula->setObjectName(QStringLiteral("taulaResultats"));
        taula->setAlCompletAlContingut(true);
        taula->setPadVertical(5);
        // With the currency "USD" the Catalan heading reads "Ingressos (M USD)"; the cells below
        // divide by a million to match.
        const QString ingressos = r.divisa.isEmpty()
            ? ::tr("Ingressos")
            : ::tr("Ingressos") + QStringLiteral(" (") + ::tr("M %@", r.divisa) + QLatin1Char(')');
        const auto col = [](const QString &t, double ample, bool num) {
            return Columna{t, ample, Alineacio::inici, num, std::nullopt};
        };
        // The position in this list is the column number that both switches below use, 0 for the
        // date to 9 for the press release. Adding or moving a column means changing all three
        // together.
        taula->setColumnes({col(::tr("Data"), 100, false), col(::tr("Trimestre"), 80, false),
            col(::tr("Quan"), 130, false), col(::tr("BPA estimat"), 90, true),
            col(::tr("BPA real"), 80, true), col(::tr("Sorpresa"), 80, true), col(ingressos, 130, true),
            col(::tr("vs fa un any"), 90, true), col(::tr("Reacció del preu"), 110, true),
            col(::tr("Nota#premsa"), 60, false)});
        const QList<TrimestreResultats> files = r.files;
        // The raw values behind the cells, unformatted: the day as it came rather than as
        // displayed, and revenue in full rather than in millions. A missing number becomes cap(),
        // which keeps it distinct from a real 0.
        taula->setValor([files](qsizetype i, int c) {
            const TrimestreResultats &q = files.at(i);
            const auto n = [](std::optional<double> x) { return x ? ValorOrdre::n(*x) : ValorOrdre::cap(); };
            switch (c) {
            case 0: return ValorOrdre::t(q.dia);
            case 1: return ValorOrdre::t(q.trimestre);
            case 2: return ValorOrdre::t(q.moment);
            case 3: return n(q.previst);
            case 4: return n(q.bpa);
            case 5: return n(q.sorpresa);
            case 6: return n(q.ingressos);
            case 7: return n(q.ingressosAny);
            case 8: return n(q.reaccio ? std::optional<double>(q.reaccio->pct) : std::nullopt);
            default: return ValorOrdre::t(q.sec);
            }
        });
        taula->setFiles(files.size(), [files](qsizetype i, int c) {
            const TrimestreResultats &q = files.at(i);
            Cela cela;
            switch (c) {
            case 0: cela.text = TextosValor::diaMes(q.dia); break;
            case 1:
                cela.text = q.trimestre.value_or(QStringLiteral("—"));
                cela.tenue = true;
                break;
            case 2:
                cela.text = q.moment && !q.moment->isEmpty() ? ::tr(*q.moment) : QStringLiteral("—");
                cela.tenue = true;
                break;
            case 3:
                cela.text = formataFix(q.previst, 2);
                cela.tenue = true;
                break;
            case 4: cela.text = formataFix(q.bpa, 2); break;
            case 5:
                cela.text = formataPct(q.sorpresa, 1, true, QLocale());
                cela.color = colorSigne(q.sorpresa);
                break;
            // Revenue is shown in whole millions: 2 500 000 000 becomes 2500 before formatting.
            // The division needs a value, hence the test first.
            case 6: cela.text = q.ingressos ? formataFix(*q.ingressos / 1e6, 0) : QStringLiteral("—"); break;
            case 7:
                cela.text = formataPct(q.ingressosAny, 1, true, QLocale());
                cela.color = colorSigne(q.ingressosAny);
                break;
            case 8:
                if (!q.reaccio) {
                    cela.text = QStringLiteral("—");
                    cela.tenue = true;
                } else {
                    cela.text = formataPct(q.reaccio->pct, 1, true, QLocale());
                    cela.color = colorSigne(q.reaccio->pct);
                    // The percentage covers two sessions instead of one here, so the cell says so;
                    // the help text gives the two closing dates it was measured between.
                    if (q.reaccio->sessions == 2)
                        cela.text += QStringLiteral(" · ") + ::tr("2 sessions");
                    cela.ajuda = ::tr("Del tancament del %@ al del %@", TextosValor::diaMes(q.reaccio->des),
                        TextosValor::diaMes(q.reaccio->fins));
                }
                break;
            default:
                // A link only for an absolute web address with a host.
                if (const auto url = adrecaSegura(q.sec)) {
                    cela.text = QStringLiteral("SEC →");
                    cela.enllac = *url;
                }
                break;
            }
            return cela;
        });
        v->addWidget(taula);
        const auto pista = [&](const QString &text) { v->addWidget(new Pista(e, text)); };
        pista(::tr("BPA: benefici per acció, el que la font compara amb el consens dels analistes; sovint és "
                   "l'ajustat, no el comptable de la nota de premsa (l'enllaç «SEC» porta a la nota oficial). "
                   "Sorpresa: quant s'ha desviat el real de l'estimat. Reacció: del tancament d'abans de l'anunci al "
                   "primer tancament després; si no se sap l'hora, de la vigília a l'endemà (2 sessions)."));
        // Shown just when the reply reports adjusted quarters, as the note would puzzle a reader
        // otherwise.
        if (r.ambAjustats())
            pista(::tr("Els trimestres d'abans d'un desdoblament d'accions van ajustats, perquè es puguin comparar."));
        pista(::tr("Ingressos: els reals de cada trimestre a la SEC (surten quan l'empresa presenta el 10-Q); "
                   "estimats no n'hi ha, cap font oberta no els dona."));
    }
    // A partial failure still draws what did arrive, with this note. It stands outside the
    // quarters' branch, so it also appears when the next release is the sole content.
    if (!r.errors.isEmpty())
        v->addWidget(new Pista(e, ::tr("Una de les fonts no ha contestat; es mostra el que hi ha.")));
    v->addWidget(new Pista(e, ::tr("Font") + QStringLiteral(": ") + ::tr(r.font)));
    return w;
}

#include "moc_BlocResultats.cpp"
