// The funds that fit the investor profile: the banner, the profile with
// its criteria, one card per fund with its figures, a sparkline and the
// automatic explanation, which may come later through a request of its own.

#include "Pantalles/Fons/FonsView.h"
#include "Pantalles/Fons/PecesFons.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/GraellaAdaptable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The banner: an orange tint with a bar along its leading edge.
class BandaEncaix : public WidgetKit {
public:
    // Lays the title over the text in one column. Both wrap, so the banner grows in height with
    // them, and the accessible name joins the two so that a screen reader gets them as a single
    // phrase.
    BandaEncaix(const Entorn *entorn, const TextosEncaix &t, QWidget *parent = nullptr)
        : WidgetKit(entorn, parent)
    {
        setObjectName(QStringLiteral("banda"));
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(16, 10, 12, 10);
        // Two weights in one wrapped text: the title as a line of its own
        // weight, the text after it.
        auto *titol = new TextKit(entorn, t.daltTitol, 16, QFont::DemiBold);
        titol->setMultilinia(true);
        auto *dalt = new TextKit(entorn, t.dalt, 16);
        dalt->setMultilinia(true);
        l->setSpacing(2);
        l->addWidget(titol);
        l->addWidget(dalt);
        setAccessibleName(t.daltTitol + QLatin1Char(' ') + t.dalt);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(forma, EstilKit::ambOpacitat(EstilKit::taronja(), 0.12));
        // The bar is drawn after the tint, so it lies over it at full strength: 4 pixels wide
        // along x = 0, as tall as the widget, with a radius of 2 that rounds its ends completely.
        QPainterPath barra;
        barra.addRoundedRect(QRectF(0, 0, 4, height()), 2, 2);
        p.fillPath(barra, EstilKit::taronja());
    }
};

// A capsule chip with a faint fill behind it.
class XipCapsula : public TextKit {
public:
    XipCapsula(const Entorn *entorn, const QString &t, double punts, QFont::Weight pes, double marge)
        : TextKit(entorn, t, punts, pes)
        , m_marge(marge)
    {
        setAlineacio(Qt::AlignCenter);
        setContentsMargins(int(marge), 3, int(marge), 3);
    }
    // Adds to the text's own size the room the capsule needs: the margin on both sides and 3
    // pixels above and below. With a margin of 8, a text hint of 30 by 17 gives 46 by 23. The
    // margin is cut to a whole number here just as in the constructor, so the two must change
    // together.
    QSize sizeHint() const override
    {
        const QSize s = TextKit::sizeHint();
        return {s.width() + 2 * int(m_marge), s.height() + 6};
    }
    // The minimum equals the preferred size, so a layout that honours it doesn't squeeze the chip
    // below its text and padding.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        {
            // This painter lives in a block of its own because it must end before the base class
            // paints: Qt allows one active painter per widget at a time. The fill also has to come
            // first, or it would cover the text.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(EstilKit::ambOpacitat(paleta().tenue, 0.15));
            // A radius of half the height turns the short sides into semicircles, whatever height
            // the layout gives.
            const double r = height() / 2.0;
            p.drawRoundedRect(QRectF(rect()), r, r);
        }
        TextKit::paintEvent(e);
    }

private:
    double m_marge;
};

// One figure of a card: its title in capitals over the value.
QWidget *xifraEncaix(const Entorn *entorn, const QString &titol, const QString &valor, const QColor &color)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto *t = new TextKit(entorn, titol, 13);
    t->setMajuscules(true, 0.5);
    t->setTo(TextKit::To::tenue);
    auto *v = new TextKit(entorn, valor, 16, QFont::DemiBold);
    v->setDisseny(DissenyLletra::monospai);
    if (color.isValid())
        v->setColor(color);
    l->addWidget(t);
    l->addWidget(v);
    w->setAccessibleName(titol + QStringLiteral(": ") + valor);
    return w;
}

// The card of one fund: a surface that opens the fund sheet.
class TargetaEncaix : public WidgetKit {
public:
    // Builds the whole card once from the row. The explanation starts out empty: posaIa must run
    // after construction to fill it and to settle whether it and the note are visible.
    TargetaEncaix(const Entorn *entorn, const FilaEncaix &f, const std::optional<TextosEncaix> &textos,
        std::function<void()> obre)
        : WidgetKit(entorn)
        , m_obre(std::move(obre))
    {
        setObjectName(QStringLiteral("targeta-") + f.ticker);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(12, 12, 12, 12);
        l->setSpacing(6);

        auto *cap = new QHBoxLayout;
        cap->setSpacing(6);
        auto *nom = new TextKit(entorn, f.label, 16, QFont::DemiBold);
        nom->setMultilinia(true);
        cap->addWidget(nom, 1);
        // The score chip appears only when the row has a score. It is aligned to the top so that
        // it stays level with the first line of a name that wraps.
        if (f.puntuacio) {
            auto *xip = new XipCapsula(entorn, QString::number(*f.puntuacio), 13, QFont::DemiBold, 8);
            xip->setTo(TextKit::To::tenue);
            xip->setToolTip(::tr("Puntuació del filtre (0-100)"));
            xip->setAccessibleName(::tr("Puntuació del filtre (0-100)") + QLatin1Char(' ') + QString::number(*f.puntuacio));
            cap->addWidget(xip, 0, Qt::AlignTop);
        }
        l->addLayout(cap);

        QStringList id;
        // The identity line drops what is missing: without an ISIN it starts at the ticker, and
        // with one it reads ISIN · ticker · category, followed by the active management mark when
        // that applies.
        id << (f.isin.isEmpty() ? f.ticker : f.isin + QStringLiteral(" · ") + f.ticker) << ::tr(f.category);
        if (f.actiu)
            id << ::tr("gestió activa");
        auto *identitat = new TextKit(entorn, id.join(QStringLiteral(" · ")), 13);
        identitat->setTo(TextKit::To::tenue);
        identitat->setMultilinia(true);
        l->addWidget(identitat);

        auto *xifres = new QWidget;
        auto *flux = new FluxLayout(16, true, xifres);
        const QLocale loc;
        // Risk, cost, assets and the one-year return are always placed, so cards keep the same
        // first four figures. The first three show a dash when their value is missing.
        flux->addWidget(xifraEncaix(entorn, ::tr("Risc"),
            f.risc ? QString::number(*f.risc) + QStringLiteral("/7") : QStringLiteral("—"), {}));
        flux->addWidget(xifraEncaix(entorn, ::tr("Cost anual"),
            f.cost ? formataFix(f.cost, 2) + QStringLiteral(" %") : QStringLiteral("—"), {}));
        // Assets are scaled to millions without decimals: 250000000 / 1e6 is 250, shown as 250 M€.
        flux->addWidget(xifraEncaix(entorn, ::tr("Patrimoni"),
            f.patrimoni ? formataFix(*f.patrimoni / 1e6, 0) + QStringLiteral(" M€") : QStringLiteral("—"), {}));
        flux->addWidget(xifraEncaix(entorn, ::tr("1 any"), formataPct(f.ret1y, 1, true, loc),
            CelesFons::color(Fons::perSigne(f.ret1y), paleta())));
        // The three-year figure is left out altogether when missing, unlike the one-year one.
        if (f.ret3y)
            flux->addWidget(xifraEncaix(entorn, ::tr("3 anys (anual)"), formataPct(f.ret3y, 1, true, loc),
                CelesFons::color(Fons::perSigne(f.ret3y), paleta())));
        l->addWidget(xifres);

        const QList<double> punts = f.punts.value_or(QList<double>{});
        // The trend compares only the last point with the first: 10, 12, 9 is a fall, and equal
        // ends count as a rise. With fewer than two points there is no trend, and puja stays
        // empty.
        std::optional<bool> puja;
        if (punts.size() >= 2)
            puja = punts.last() >= punts.first();
        m_espurna = new Espurna(entorn, punts, puja, 260, 30);
        m_espurna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        l->addWidget(m_espurna);

        m_ia = new TextKit(entorn, {}, 14);
        m_ia->setObjectName(QStringLiteral("ia"));
        m_ia->setMultilinia(true);
        l->addWidget(m_ia);
        // The note exists only when the screen has texts, so m_nota may be null and must be
        // checked before use.
        if (textos) {
            m_nota = new TextKit(entorn, textos->targeta, 13);
            m_nota->setCursiva(true);
            m_nota->setTo(TextKit::To::tenue);
            m_nota->setMultilinia(true);
            l->addWidget(m_nota);
        }
        auto *font = new TextKit(
            entorn, ::tr("Risc: per volatilitat · cost i patrimoni: %@", f.font.isEmpty() ? QStringLiteral("—") : f.font), 13);
        font->setTo(TextKit::To::tenue);
        font->setMultilinia(true);
        l->addWidget(font);
        l->addStretch(1);
        // Copied because posaIa runs again long after the constructor, when the row passed by
        // reference may be gone.
        m_iaFila = f.ia;
        m_ticker = f.ticker;
    }

    // The explanation: the request's when it has any, else the row's.
    void posaIa(const QMap<QString, QString> &iaAra)
    {
        // An entry in the map wins even when its text is empty, and then the explanation is hidden
        // rather than taken from the row. The row's text is used when the map is empty or has no
        // entry for this ticker.
        const std::optional<QString> t = !iaAra.isEmpty() && iaAra.contains(m_ticker)
            ? std::optional<QString>(iaAra.value(m_ticker))
            : m_iaFila;
        const bool hi = t && !t->isEmpty();
        m_ia->setText(hi ? *t : QString());
        m_ia->setVisible(hi);
        // The note goes with the explanation, so it never stands on the card by itself.
        if (m_nota)
            m_nota->setVisible(hi);
    }
    // Asks for visibility relative to the card, so the answer is right even while the card or its
    // window is not on screen; isVisible would be false then.
    QString ia() const { return m_ia->isVisibleTo(this) ? m_ia->text() : QString(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(forma, paleta().panell);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Acts on release and only inside the card, so dragging out before letting go cancels the
        // click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_obre)
            m_obre();
    }

private:
    std::function<void()> m_obre;
    Espurna *m_espurna = nullptr;
    TextKit *m_ia = nullptr;
    TextKit *m_nota = nullptr;
    std::optional<QString> m_iaFila;
    QString m_ticker;
};

// The explanations, asked once each time the grid is built. A later run
// (another record) supersedes this one; only a real failure empties them.
QCoro::Task<void> demanaIa(QuorvelAPI *api, QPointer<EstatFons> estat, quint64 generacio)
{
    QMap<QString, QString> ia;
    bool fallat = false;
    try {
        ia = co_await api->explicacionsFonsPerfil();
    } catch (...) {
        fallat = true;
    }
    // First checks that the state still exists, then that this is the latest run: a reply for
    // generation 4 is dropped once the counter stands at 5, so it can't overwrite newer texts.
    if (!estat || estat->generacioIa != generacio)
        co_return;
    // The map must be stored before the signal, as the listeners read it from the state. A failure
    // signals too, with an empty map, which sends the cards back to their rows' own texts.
    estat->iaAra = fallat ? QMap<QString, QString>{} : ia;
    Q_EMIT estat->iaCanviada();
}

} // namespace

// Returns a tree with no parent, which the caller must take over. The error, when there is one, is
// shown above the rest and doesn't replace it.
QWidget *vistaEncaixen(FonsView *vista, EstatFons *estat, NavegacioClosa *navegacio, const Entorn *entorn,
    const PantallaFons &d)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("vistaEncaixen"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 6, 0, 0);
    l->setSpacing(10);
    QPointer<NavegacioClosa> nav(navegacio);
    l->addWidget(new Seccio(entorn, ::tr("Fons que encaixen amb el teu perfil")));
    if (d.textos)
        l->addWidget(new BandaEncaix(entorn, *d.textos));
    if (d.error) {
        auto *e = new TextKit(entorn, *d.error, 14);
        e->setColor(Color::baixa());
        e->setMultilinia(true);
        l->addWidget(e);
    }
    // Both the profile and its matches are needed; with either missing the user is offered the
    // test instead.
    if (d.perfil && d.encaix) {
        const EncaixPerfil &e = *d.encaix;
        l->addWidget(new TextKit(entorn, ::tr("El teu perfil: %d de 7 · %@", *d.perfil, d.nomPerfil), 18, QFont::DemiBold));
        auto *criteris = new QWidget;
        auto *flux = new FluxLayout(6, false, criteris);
        for (const QString &c : e.criteris) {
            auto *x = new XipCapsula(entorn, c, 14, QFont::Normal, 11);
            x->setDisseny(DissenyLletra::perDefecte);
            flux->addWidget(x);
        }
        l->addWidget(criteris);
        // Captures by reference, which holds because it is only called within this block.
        auto pista = [&](const QString &t) {
            auto *p = new Pista(entorn, t);
            p->setMultilinia(true);
            l->addWidget(p);
            return p;
        };
        pista(e.resum + QLatin1Char(' ') + e.fontRisc);
        pista(e.ordre);
        if (!e.senseClau.isEmpty())
            pista(e.senseClau);
        if (e.files.isEmpty()) {
            auto *buit = new Buit(entorn, ::tr("Ara mateix cap fons del catàleg compleix tots els criteris."));
            buit->setMultilinia(true);
            auto *c = new QWidget;
            auto *cl = new QVBoxLayout(c);
            cl->setContentsMargins(0, 6, 0, 0);
            cl->addWidget(buit);
            l->addWidget(c);
        } else {
            auto *preparant = new Pista(entorn, ::tr("Preparant les explicacions automàtiques…"));
            preparant->setObjectName(QStringLiteral("preparant"));
            l->addWidget(preparant);
            auto *graella = new QWidget;
            graella->setObjectName(QStringLiteral("graella"));
            auto *g = new GraellaAdaptable(300, 10, 10, Qt::AlignLeft | Qt::AlignTop, graella);
            QList<TargetaEncaix *> targetes;
            for (const FilaEncaix &f : e.files) {
                const QString t = f.ticker;
                const std::optional<QString> isin = f.isin.isEmpty() ? std::nullopt : std::optional<QString>(f.isin);
                // The click handler keeps copies of the ticker and ISIN, not the row, which
                // belongs to the record. The guarded pointer makes a click do nothing once the
                // navigation is gone.
                auto *targeta = new TargetaEncaix(entorn, f, d.textos, [nav, t, isin] {
                    if (nav)
                        nav->obreFons(t, isin);
                });
                g->addWidget(targeta);
                targetes.append(targeta);
            }
            l->addWidget(graella);
            const bool pendent = e.iaPendent;
            // The raw card pointers are valid as long as w lives, since the cards sit inside it.
            // The connection below uses w as its context, so Qt drops it when w is destroyed and
            // no late signal reaches deleted cards.
            auto mostra = [estat, targetes, preparant, pendent] {
                preparant->setVisible(pendent && estat->iaAra.isEmpty());
                for (TargetaEncaix *t : targetes)
                    t->posaIa(estat->iaAra);
            };
            // Run once by hand so that the rows' texts, or explanations already in the state, show
            // at once without waiting for a signal.
            mostra();
            QObject::connect(estat, &EstatFons::iaCanviada, w, mostra);
            // A new grid supersedes any run still going.
            const quint64 generacio = ++estat->generacioIa;
            if (pendent)
                demanaIa(vista->api(), estat, generacio);
        }
    } else {
        auto *buit = new Buit(entorn,
            ::tr("Per filtrar els fons cal saber el teu perfil de risc, de l'1 al 7, i el dona el test d'idoneïtat. "
               "Fes-lo i torna."));
        buit->setMultilinia(true);
        l->addWidget(buit);
        auto *boto = new QPushButton(::tr("Fes el test"));
        boto->setObjectName(QStringLiteral("fesTest"));
        // Keeps the button from becoming the one that Enter presses inside a dialog.
        boto->setAutoDefault(false);
        QObject::connect(boto, &QPushButton::clicked, boto, [nav] {
            if (nav)
                nav->setRutaWeb(QStringLiteral("perfil"));
        });
        auto *fila = new QHBoxLayout;
        fila->addWidget(boto);
        // The stretch takes the spare width, so the button keeps its natural size at the start of
        // the row.
        fila->addStretch(1);
        l->addLayout(fila);
    }
    // The footer follows both the grid and the offer of the test; it depends only on the texts
    // being there.
    if (d.textos) {
        auto *linia = new QFrame;
        linia->setFrameShape(QFrame::HLine);
        linia->setFrameShadow(QFrame::Plain);
        auto *c = new QWidget;
        auto *cl = new QVBoxLayout(c);
        cl->setContentsMargins(0, 8, 0, 0);
        cl->addWidget(linia);
        l->addWidget(c);
        auto *peu = new TextKit(entorn, d.textos->peu, 14);
        peu->setMultilinia(true);
        l->addWidget(peu);
    }
    return w;
}
