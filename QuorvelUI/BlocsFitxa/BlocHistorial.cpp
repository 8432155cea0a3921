/*
 * Shows a symbol's price history in a daily, weekly or monthly frame, with a summary, a sortable
 * table and a CSV export. The first showing, a change of frame and a retry all lead to one load,
 * which numbers itself so that only the newest reply is used. The reply sets the data, the failure
 * text and the state, and then the content is rebuilt from that state alone. Export works on the
 * history held at that moment and reports a failed save in a line above the content.
 */
#include "BlocsFitxa/BlocHistorial.h"

#include "BlocsFitxa/BlocsFitxa.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/Blocs.h"
#include "Kit/Disposicions.h"
#include "Kit/FormatsKit.h"
#include "Kit/SelectorSegmentat.h"
#include "Kit/TaulaSimple.h"
#include "Kit/Taules.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

// Takes the first ten characters, so a time after the day is ignored: "2024-03-05T00:00" gives
// "05/03/2024". Text that does not split into three parts, an empty one included, is returned
// unchanged.
QString dataCurtaHistorial(const QString &dia)
{
    const QStringList peces = dia.left(10).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (peces.size() != 3)
        return dia;
    return peces.at(2) + QLatin1Char('/') + peces.at(1) + QLatin1Char('/') + dia.left(4);
}

namespace {

Columna col(const QString &titol, std::optional<double> ample, bool numerica)
{
    return Columna{titol, ample, Alineacio::inici, numerica, std::nullopt};
}

// A change of zero or a missing one leaves the cell's colour as it was.
void colorPerSigne(Cela &c, std::optional<double> x)
{
    if (x && *x > 0)
        c.color = Color::puja();
    else if (x && *x < 0)
        c.color = Color::baixa();
}

} // namespace

// The button, the error line and the content layout must exist before the closing call of mostra,
// which enables or disables the first and fills the last. No data is requested here; that waits
// for the first showing.
BlocHistorial::BlocHistorial(QuorvelAPI &api, const Entorn *entorn, const QString &t, QWidget *parent)
    : WidgetKit(entorn, parent)
    , m_api(api)
    , m_t(t)
{
    setObjectName(QStringLiteral("blocHistorial"));
    // The question for a path is kept in a member and exporta reaches the dialog only through it.
    // It must return an empty text when the user cancels, as the Qt dialog does.
    m_demana = [](QWidget *pare, const QString &proposat) {
        return QFileDialog::getSaveFileName(pare, ::tr("Descarrega CSV"), proposat, ::tr("Text CSV (*.csv)"));
    };
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new Seccio(entorn, ::tr("Historial")));
    auto *cap = new QHBoxLayout;
    cap->setContentsMargins(0, 0, 0, 0);
    m_selector = new SelectorSegmentat(entorn,
        {{::tr("Diari"), QStringLiteral("1D")}, {::tr("Setmanal"), QStringLiteral("1W")},
            {::tr("Mensual"), QStringLiteral("1M")}},
        m_marc);
    m_selector->setMaximumWidth(320);
    m_selector->setAccessibleName(::tr("Marc"));
    connect(m_selector, &SelectorSegmentat::triatCanviat, this, &BlocHistorial::setMarc);
    cap->addWidget(m_selector, 0, Qt::AlignVCenter);
    cap->addStretch(1);
    m_csv = new QPushButton(::tr("Descarrega CSV"));
    m_csv->setObjectName(QStringLiteral("csv"));
    m_csv->setAutoDefault(false);
    m_csv->setEnabled(false);
    connect(m_csv, &QPushButton::clicked, this, [this] { exporta(); });
    cap->addWidget(m_csv, 0, Qt::AlignVCenter);
    l->addLayout(cap);
    m_error = new TextKit(entorn, QString(), 13);
    m_error->setColor(Color::baixa());
    m_error->setMultilinia(true);
    m_error->hide();
    l->addWidget(m_error);
    m_cos = new QVBoxLayout;
    m_cos->setContentsMargins(0, 0, 0, 0);
    l->addLayout(m_cos);
    l->addStretch(1);
    mostra();
}

void BlocHistorial::setMarc(const QString &marc)
{
    if (marc == m_marc)
        return;
    // The new frame is stored before the selector is told. Should the selector announce the change
    // in turn, the call comes back with an equal frame and ends at the test above.
    m_marc = marc;
    m_selector->setTriat(marc);
    // Before the first showing the choice is only remembered, and showEvent then loads the right
    // frame at once. Later the present content stays until the reply replaces it.
    if (m_mostrat)
        carrega();
}

// A symbol ABC in the weekly frame gives "ABC-1W.csv".
QString BlocHistorial::nomProposat() const
{
    return m_t + QLatin1Char('-') + m_marc + QStringLiteral(".csv");
}

QString BlocHistorial::errorDesat() const
{
    // isHidden looks at the line's own state. isVisible would also be false while a parent is not
    // shown, and would lose an error that is really there.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Returns true only when the file has been fully written. False covers having no rows, a cancelled
// dialog and a failed save, but only the last puts up a message.
bool BlocHistorial::exporta()
{
    if (!m_h || m_h->files.isEmpty())
        return false;
    // The text of the history on screen, taken before the dialog runs its
    // own event loop (a reply may arrive meanwhile).
    const QByteArray bytes = m_h->csvUtf8();
    QPointer<BlocHistorial> jo(this);
    const QString cami = m_demana(this, nomProposat());
    // The dialog's event loop may also have destroyed this block, so the pointer is tested before
    // any member is used again.
    if (!jo || cami.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or partial
    // write leaves an existing file as it was. Fewer bytes written than expected count as a
    // failure.
    QSaveFile f(cami);
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    // A save that fails is said: the user would otherwise believe the file is there.
    m_error->setText(ok ? QString() : ::tr("No s'ha pogut desar el fitxer: %@", f.errorString()));
    m_error->setVisible(!ok);
    return ok;
}

void BlocHistorial::showEvent(QShowEvent *e)
{
    WidgetKit::showEvent(e);
    if (!m_mostrat) {
        m_mostrat = true;
        carrega();
    }
}

QCoro::Task<void> BlocHistorial::carrega()
{
    // Each load takes the next number. If the weekly load is 2 and the monthly one 3, a weekly
    // reply that comes late finds 3 in the member and is dropped, so it cannot overwrite the newer
    // frame.
    const quint64 generacio = ++m_generacio;
    QPointer<BlocHistorial> jo(this);
    QString motiu; // why the load failed
    std::optional<HistorialPreus> h;
    try {
        h = co_await m_api.carregaHistorial(m_t, m_marc);
    } catch (const std::exception &e) {
        motiu = textAmable(e);
    } catch (...) {
        // Something thrown that is not a standard exception has no text of its own; a plain one
        // stands in so that the user still gets a message.
        motiu = textAmable(std::exception());
    }
    if (!jo || jo->m_generacio != generacio)
        co_return;
    m_h = std::move(h);
    m_motiu = motiu;
    // No result at all means failure, a result without rows means no data. The history state
    // therefore guarantees that m_h holds rows, on which mostra relies when it dereferences it.
    m_estat = !m_h ? Estat::fallat : m_h->files.isEmpty() ? Estat::senseDades : Estat::historial;
    mostra();
    // Sent after success and failure alike, once the new content stands. A superseded load sends
    // nothing.
    Q_EMIT carregat();
}

// Every state must give a widget, because it is added to the layout without a test.
void BlocHistorial::mostra()
{
    m_csv->setEnabled(m_h && !m_h->files.isEmpty());
    QWidget *nou = nullptr;
    switch (m_estat) {
    case Estat::carregant: {
        auto *roda = new QProgressBar;
        roda->setObjectName(QStringLiteral("carregant"));
        // An equal minimum and maximum of zero makes the bar a busy indicator without a
        // percentage.
        roda->setRange(0, 0);
        roda->setTextVisible(false);
        roda->setFixedSize(80, 6);
        nou = roda;
        break;
    }
    case Estat::fallat: {
        QPointer<BlocHistorial> jo(this);
        // Retrying first shows the waiting state, as the load itself changes the content only when
        // it ends. The pointer guards against a press that arrives after the block is gone.
        nou = falladaBlocFitxa(entorn(), m_motiu, [jo] {
            if (!jo)
                return;
            jo->m_estat = Estat::carregant;
            jo->mostra();
            jo->carrega();
        });
        break;
    }
    case Estat::senseDades: {
        // A reason sent along with the empty history is preferred to the general sentence.
        const QString error = m_h ? m_h->error : QString();
        auto *p = new Pista(entorn(), !error.isEmpty() ? error : ::tr("No hi ha dades d'aquest símbol."));
        p->setObjectName(QStringLiteral("buit"));
        p->setMultilinia(true);
        nou = p;
        break;
    }
    case Estat::historial:
        nou = cos(*m_h);
        break;
    }
    if (m_contingut)
        m_contingut->deleteLater();
    m_contingut = nou;
    // The waiting bar has a fixed size and sits at the left; other content takes the full width.
    m_cos->addWidget(nou, 0, m_estat == Estat::carregant ? Qt::AlignLeft : Qt::Alignment());
}

// The summary cards appear only if the history brings a summary; the table does not depend on it.
// The table callbacks keep a copy of the rows, so they do not refer to the argument.
QWidget *BlocHistorial::cos(const HistorialPreus &h)
{
    const Entorn *e = entorn();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("historial"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    if (h.resum) {
        const ResumHistorial &r = *h.resum;
        auto *kpis = new FilaKPI(10);
        kpis->setObjectName(QStringLiteral("resum"));
        auto targeta = [&](const char *titol, const QString &valor, std::optional<QString> detall, QColor color) {
            TargetaKPI::Dades d;
            d.titol = ::tr(titol);
            d.valor = valor;
            d.detall = std::move(detall);
            d.color = color;
            kpis->afegeix(new TargetaKPI(e, d), 1);
        };
        targeta(perTraduir("Màxim"), formataFix(r.maxim, 2), std::nullopt, {});
        targeta(perTraduir("Mínim"), formataFix(r.minim, 2), std::nullopt, {});
        targeta(perTraduir("Diferència"), formataFix(r.diferencia, 2), std::nullopt, {});
        targeta(perTraduir("Mitjana"), formataFix(r.mitjana, 2), std::nullopt, {});
        QColor c;
        if (r.canvi && *r.canvi > 0)
            c = Color::puja();
        else if (r.canvi && *r.canvi < 0)
            c = Color::baixa();
        // Only the change card has a detail line, the dates between which the change is measured.
        targeta(perTraduir("Canvi"), formataPct(r.canvi, 1, true, QLocale()),
            dataCurtaHistorial(r.desDe) + QStringLiteral(" → ") + dataCurtaHistorial(r.fins), c);
        l->addWidget(kpis);
    }

    auto *t = new TaulaSimple(e);
    t->setObjectName(QStringLiteral("taula"));
    t->setPadVertical(5);
    t->setMaximumHeight(460);
    const auto files = h.files;
    const bool tancament = h.nomesTancament;
    if (tancament)
        t->setColumnes({col(::tr("Data"), 110, false), col(::tr("Tancament"), std::nullopt, true),
            col(::tr("Canvi"), 90, true)});
    else
        t->setColumnes({col(::tr("Data"), 110, false), col(::tr("Tancament"), 90, true), col(::tr("Obertura"), 90, true),
            col(::tr("Màxim"), 90, true), col(::tr("Mínim"), 90, true), col(::tr("Volum"), 90, true),
            col(::tr("Canvi"), 80, true)});
    // The change is the last column in both layouts: 2 after date and close, 6 in the full one. It
    // must be tested before the switch in the callbacks, where 2 means the opening price. Column 1
    // is the close in both layouts.
    const int ultima = tancament ? 2 : 6;
    t->setFiles(files.size(), [files, ultima](qsizetype i, int c) {
        const FilaHistorial &f = files.at(i);
        Cela cela;
        if (c == 0) {
            cela.text = dataCurtaHistorial(f.dia);
        } else if (c == ultima) {
            cela.text = formataPct(f.canvi, 1, true, QLocale());
            colorPerSigne(cela, f.canvi);
        } else {
            switch (c) {
            case 1:
                cela.text = formataFix(f.close, 2);
                break;
            case 2:
                cela.text = formataFix(f.open, 2);
                break;
            case 3:
                cela.text = formataFix(f.high, 2);
                break;
            case 4:
                cela.text = formataFix(f.low, 2);
                break;
            default:
                // A missing or non-finite volume is shown as a dash.
                cela.text = f.volume && std::isfinite(*f.volume) ? formataVolum(*f.volume) : QStringLiteral("—");
            }
        }
        return cela;
    });
    // Follows the same column numbers as the cell text above and gives the raw figures, so that
    // sorting does not depend on rounding or formatting.
    t->setValor([files, ultima](qsizetype i, int c) {
        const FilaHistorial &f = files.at(i);
        if (c == 0)
            return ValorOrdre::d(f.dia);
        if (c == ultima)
            return ValorOrdre::n(f.canvi);
        switch (c) {
        case 1:
            return ValorOrdre::n(f.close);
        case 2:
            return ValorOrdre::n(f.open);
        case 3:
            return ValorOrdre::n(f.high);
        case 4:
            return ValorOrdre::n(f.low);
        default:
            return ValorOrdre::n(f.volume);
        }
    });
    // Reserves the height of one line more than there are rows, up to twelve: 3 rows reserve 4
    // lines, 250 rows reserve 12. The cap of 460 equals the maximum height set above, so the
    // minimum can never exceed it; longer histories scroll inside the table.
    t->setMinimumHeight(std::min(460, t->alturaFila() * int(std::min<qsizetype>(files.size() + 1, 12))));
    l->addWidget(t);
    return w;
}

#include "moc_BlocHistorial.cpp"
