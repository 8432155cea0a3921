/*
 * Shows the positions proposed by an import in an editable table and saves the ticked ones when
 * the user confirms. The editable rows live in m_revisio: cel turns them into cells, valor into
 * sort values, and edita writes each change back by row id and then has actualitza recompute the
 * save button. desa sends the request built by m_revisio in a coroutine that may outlive the
 * dialog; on success it calls the opener's callback and closes the sheet, on failure it shows the
 * error and allows another try. With no rows there is neither a table nor a save button, which is
 * why m_desa is tested for null.
 */
#include "Pantalles/Carteres/ImportaView.h"

#include "Carteres/LectorNombres.h"
#include "Client/APIError.h"
#include "Client/FallsXarxa.h"
#include "Client/QuorvelAPI.h"
#include "Fonaments/Formatadors.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/Entorn.h"
#include "Kit/EstilKit.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Kit/TaulaSimple.h"
#include "Pantalles/NomTipus.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

#include <cmath>

namespace {

// Takes the literal marked with perTraduir and translates it here, when the sheet is built. An
// empty title skips the translation. The pointer must not be null, since its first character is
// read.
Columna columna(const char *titol, std::optional<double> ample)
{
    return Columna{titol[0] ? ::tr(titol) : QString(), ample, Alineacio::inici, false, {}};
}

// The hover text of a row's "revisa" chip: why it is marked, with the
// values read from the source that the sheet replaced.
QString ajudaRevisa(const Carteres::FilaEditable &e)
{
    // One line per reason that applies, joined without a trailing break: a proposed ticker whose
    // type was also replaced gives two lines. The result is empty when none applies.
    QStringList r;
    if (e.f.proposat)
        r << ::tr("El ticker és una proposta: comprova'l.");
    if (e.plataformaLlegida)
        r << ::tr("Plataforma llegida: %@", *e.plataformaLlegida);
    if (e.tipusLlegit)
        r << ::tr("Tipus llegit: %@", *e.tipusLlegit);
    return r.join(QLatin1Char('\n'));
}

} // namespace

ImportaView::ImportaView(QuorvelAPI &api, const PropostaImport &proposta, const QStringList &platforms,
    const QStringList &assetTypes, std::function<void(qint64)> onFet, const Entorn *entorn, QWidget *parent)
    : QDialog(parent)
    , m_api(api)
    , m_platforms(platforms)
    , m_assetTypes(assetTypes)
    , m_onFet(std::move(onFet))
    , m_revisio(proposta, platforms, assetTypes)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(::tr("Revisa la importació"));
    setPalette(paletaQt(Entorn::paletaDe(entorn)));
    // Runs parallel to m_assetTypes: the type editor lists these names but reports an index, which
    // edita looks up in m_assetTypes. Both lists must keep the same order and length.
    for (const QString &codi : m_assetTypes)
        m_nomsTipus.append(nomTipus(codi));

    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(12);
    setMinimumWidth(1000);
    // An error does not replace the rows: both are shown when the proposal brings both.
    if (proposta.error) {
        auto *e = new TextKit(entorn, *proposta.error, 13, QFont::Normal, this);
        e->setObjectName(QStringLiteral("errorProposta"));
        e->setColor(Color::baixa());
        c->addWidget(e);
    }
    // Decides twice: here between the table and the empty notice, and further down whether there
    // is a save button.
    const qsizetype n = m_revisio.files().size();
    if (n > 0) {
        setMinimumHeight(420);
        auto *titol = new TextKit(entorn,
            n == 1 ? ::tr("1 posició llegida de %@", m_revisio.fontVisible())
                   : ::tr("%d posicions llegides de %@", n, m_revisio.fontVisible()),
            16, QFont::DemiBold, this);
        titol->setObjectName(QStringLiteral("titol"));
        c->addWidget(titol);
        c->addWidget(new Pista(entorn,
            ::tr("Res no s'ha desat encara. El ticker ha de ser el de Yahoo i el preu mitjà, el de compra."),
            this));
        if (proposta.petits >= 1) {
            // A missing threshold counts as 0. One that is not finite cannot be formatted as a
            // price, so the sentence shows a dot in its place.
            const double llindar = proposta.llindarPols.value_or(0);
            const QString text = std::isfinite(llindar)
                ? formataPreu(llindar, decimalsDeLlista(llindar), QLocale())
                : QStringLiteral("·");
            auto *p = new Pista(entorn,
                proposta.petits == 1
                    ? ::tr("1 saldo petit (menys de %@ €) no es proposa; els que ja tens a la cartera no es "
                           "toquen. El llindar es canvia a Configuració.",
                        text)
                    : ::tr(
                        "%d saldos petits (menys de %@ €) no es proposen; els que ja tens a la cartera no es "
                        "toquen. El "
                        "llindar es canvia a Configuració.",
                        proposta.petits, text),
                this);
            p->setObjectName(QStringLiteral("petits"));
            c->addWidget(p);
        }
        m_taula = new TaulaSimple(entorn, this);
        m_taula->setObjectName(QStringLiteral("taula"));
        m_taula->setPadVertical(5);
        // The order must match the col… constants that cel, valor and edita switch on. The first
        // column, the tick box, has no title.
        m_taula->setColumnes({columna("", 20.0), columna(perTraduir("Títol"), std::nullopt),
            columna(perTraduir("Plataforma"), 120.0), columna(perTraduir("Ticker Yahoo"), 130.0),
            columna(perTraduir("ISIN"), 110.0), columna(perTraduir("Quantitat"), 80.0),
            columna(perTraduir("Preu mitjà"), 80.0), columna(perTraduir("Divisa"), 50.0),
            columna(perTraduir("Tipus"), 120.0), columna(perTraduir("Tok."), 30.0)});
        m_taula->setValor([this](qsizetype f, int col) { return valor(f, col); });
        m_taula->setFiles(n, [this](qsizetype f, int col) { return cel(f, col); });
        connect(m_taula, &TaulaSimple::editaCela, this, &ImportaView::edita);
        // The index is that of the menu cel filled from the same suggestions in the same order.
        // Row and index are both checked before use.
        connect(m_taula, &TaulaSimple::menuEditorCela, this, [this](qsizetype f, int, int i) {
            if (f < 0 || f >= m_revisio.files().size())
                return;
            const FilaProposada &p = m_revisio.files().at(f).f;
            if (i >= 0 && i < p.suggeriments.size())
                m_revisio.triaSuggeriment(p.id, p.suggeriments.at(i));
        });
        c->addWidget(m_taula, 1);
    } else {
        auto *b = new Buit(entorn, ::tr("No s'ha trobat cap posició."), this);
        b->setObjectName(QStringLiteral("buit"));
        c->addWidget(b);
    }
    m_error = new TextKit(entorn, QString(), 13, QFont::Normal, this);
    // Starts hidden, and error() relies on that to tell "no error" from a message.
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setColor(Color::baixa());
    m_error->hide();
    c->addWidget(m_error);

    auto *botons = new QHBoxLayout;
    botons->addStretch(1);
    m_cancella = new QPushButton(::tr("Cancel·la"), this);
    m_cancella->setObjectName(QStringLiteral("cancella"));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Return. This leaves Return to the save button.
    m_cancella->setAutoDefault(false);
    botons->addWidget(m_cancella);
    connect(m_cancella, &QPushButton::clicked, this, &QDialog::reject);
    if (n > 0) {
        m_desa = new QPushButton(this);
        m_desa->setObjectName(QStringLiteral("desa"));
        m_desa->setDefault(true);
        botons->addWidget(m_desa);
        connect(m_desa, &QPushButton::clicked, this, &ImportaView::desa);
    }
    c->addLayout(botons);
    // The save button was created without text; this gives it its first label and enabled state.
    actualitza();
}

QString ImportaView::error() const
{
    // isHidden reflects the label's own hide and show. isVisible would also be false while the
    // dialog itself is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Builds one cell from the current state of the row. The editor is assembled in ed and copied into
// the cell at the end of each case, so nothing set on ed after that copy reaches the table.
Cela ImportaView::cel(qsizetype fila, int col) const
{
    if (fila < 0 || fila >= m_revisio.files().size())
        return {};
    // The row is found again by its id, as every edit is.
    const Carteres::FilaEditable *e = m_revisio.fila(m_revisio.files().at(fila).f.id);
    if (!e)
        return {};
    const FilaProposada &f = e->f;
    Cela c;
    // Rows that are not ticked are dimmed but keep their editors, so they can still be corrected.
    c.opacitat = e->triada ? 1 : 0.55;
    EditorCela ed;
    // Must come last in its case, because it copies ed into the cell: the menu and the invalid
    // mark are set before the call. The placeholder doubles as the accessible name.
    auto linia = [&](const QString &text, const QString &placeholder, bool dreta) {
        ed.mena = EditorCela::Mena::linia;
        ed.text = text;
        ed.placeholder = placeholder;
        ed.accessible = placeholder;
        ed.dreta = dreta;
        c.text = text;
        c.editor = ed;
    };
    switch (col) {
    case colTriada:
        ed.mena = EditorCela::Mena::casella;
        ed.marcada = e->triada;
        ed.accessible = ::tr("Triada");
        c.editor = ed;
        break;
    case colTitol:
        if (e->revisa())
            c.xips.append(
                XipCela{::tr("revisa"), EstilKit::taronja(), ajudaRevisa(*e), false, QFont::Normal});
        linia(f.name, ::tr("Títol"), false);
        break;
    case colPlataforma:
        ed.mena = EditorCela::Mena::llista;
        ed.opcions = m_platforms;
        // Gives -1 when the row's platform is not among the choices, so nothing is preselected;
        // the cell text still shows the value.
        ed.actual = int(m_platforms.indexOf(f.platform));
        ed.accessible = ::tr("Plataforma");
        c.text = f.platform;
        c.editor = ed;
        break;
    case colTicker:
        for (const Suggeriment &s : f.suggeriments)
            ed.menu.append(Carteres::RevisioImport::textSuggeriment(s));
        ed.ajudaMenu = ::tr("Substitueix per…");
        linia(f.ticker, ::tr("Ticker"), false);
        break;
    case colIsin:
        // Shown without an editor, and edita has no case for it: the ISIN is read-only here.
        c.text = f.isin;
        c.monospai = true;
        break;
    case colQuantitat:
        // An unreadable number is marked only on a ticked row.
        ed.dolenta = e->triada && e->quantitatDolenta();
        linia(e->quantitat, ::tr("Quantitat"), true);
        break;
    case colPreu:
        ed.dolenta = e->triada && e->preuDolent();
        linia(e->preu, ::tr("Preu mitjà"), true);
        break;
    case colDivisa:
        linia(f.currency, ::tr("Divisa"), false);
        break;
    case colTipus:
        ed.mena = EditorCela::Mena::llista;
        ed.opcions = m_nomsTipus;
        ed.actual = int(m_assetTypes.indexOf(f.assetType));
        ed.accessible = ::tr("Tipus");
        c.text = nomTipus(f.assetType);
        c.editor = ed;
        break;
    case colTokenitzat:
        ed.mena = EditorCela::Mena::casella;
        ed.marcada = f.tokenized;
        ed.accessible = ::tr("Tok.");
        c.editor = ed;
        break;
    default:
        break;
    }
    return c;
}

// Sort value of a cell. The row index is not checked, unlike in cel, so it must be within the
// review's rows.
ValorOrdre ImportaView::valor(qsizetype fila, int col) const
{
    const Carteres::FilaEditable &e = m_revisio.files().at(fila);
    const FilaProposada &f = e.f;
    switch (col) {
    case colTriada:
        return ValorOrdre::n(e.triada ? 1.0 : 0.0);
    case colTitol:
        return ValorOrdre::t(f.name);
    case colPlataforma:
        return ValorOrdre::t(f.platform);
    case colTicker:
        return ValorOrdre::t(f.ticker);
    case colIsin:
        return ValorOrdre::t(f.isin);
    case colQuantitat:
        // Sorted by the number read from the typed text, not by the text, which would put "10"
        // before "9".
        return ValorOrdre::n(Carteres::llegeixNombre(e.quantitat));
    case colPreu:
        return ValorOrdre::n(Carteres::llegeixNombre(e.preu));
    case colDivisa:
        return ValorOrdre::t(f.currency);
    case colTipus:
        // Sorted by the name the user sees rather than by the type's code.
        return ValorOrdre::t(nomTipus(f.assetType));
    case colTokenitzat:
        return ValorOrdre::n(f.tokenized ? 1.0 : 0.0);
    default:
        return ValorOrdre::cap();
    }
}

// What v holds depends on the editor: a bool for tick boxes, an index for lists, the typed text
// for the rest. Quantity and price are passed on as text, unparsed.
void ImportaView::edita(qsizetype fila, int col, const QVariant &v)
{
    if (fila < 0 || fila >= m_revisio.files().size())
        return;
    // The index is turned into the row's id at once, and each setter works by id.
    const qint64 id = m_revisio.files().at(fila).f.id;
    switch (col) {
    case colTriada:
        m_revisio.setTriada(id, v.toBool());
        break;
    case colTitol:
        m_revisio.setNom(id, v.toString());
        break;
    case colPlataforma:
        // An index outside the choices, such as -1 for no selection, leaves the row's platform as
        // it was.
        if (const int i = v.toInt(); i >= 0 && i < m_platforms.size())
            m_revisio.setPlataforma(id, m_platforms.at(i));
        break;
    case colTicker:
        m_revisio.setTicker(id, v.toString());
        break;
    case colQuantitat:
        m_revisio.setQuantitat(id, v.toString());
        break;
    case colPreu:
        m_revisio.setPreu(id, v.toString());
        break;
    case colDivisa:
        m_revisio.setDivisa(id, v.toString());
        break;
    case colTipus:
        if (const int i = v.toInt(); i >= 0 && i < m_assetTypes.size())
            m_revisio.setTipus(id, m_assetTypes.at(i));
        break;
    case colTokenitzat:
        m_revisio.setTokenitzat(id, v.toBool());
        break;
    default:
        break;
    }
    // Ticking a row or changing a number can alter both the count on the button and whether saving
    // is allowed.
    actualitza();
}

// Brings the save button in line with the review and the busy flag. Call it after changing either.
void ImportaView::actualitza()
{
    if (!m_desa)
        return;
    m_desa->setText(::tr("Desa les %d triades", m_revisio.nombreTriades()));
    // A chosen row whose quantity or price does not read keeps the save
    // back: it would be stored as 0.
    habilitaSenseSaltFocus(m_desa, !m_ocupat && m_revisio.potDesar());
}

void ImportaView::desa()
{
    // Checked again here, so a second call while a save is running sends nothing.
    if (m_ocupat || !m_revisio.potDesar())
        return;
    PeticioImporta peticio = m_revisio.peticio();
    // One key per set of rows the user saves, reused when the same rows are
    // sent again after a failure whose outcome is unknown.
    if (m_clau.isEmpty() || peticio != m_peticioClau) {
        // Saving fails and the user presses again: the request is equal and the key is kept. If a
        // quantity was changed in between, the request differs and gets a new key.
        m_clau = QuorvelAPI::novaClauIdempotencia();
        m_peticioClau = peticio;
    }
    // Set before the coroutine is started, because its body runs at once up to the first
    // suspension.
    m_ocupat = true;
    actualitza();
    // Everything is passed as a parameter and nothing captured: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement. The QPointer turns null if the dialog is destroyed meanwhile. The api pointer has
    // no such guard, so the object must outlive the request.
    [](QPointer<ImportaView> jo, QuorvelAPI *api, PeticioImporta p, QByteArray clau,
        std::function<void(qint64)> onFet) -> QCoro::Task<void> {
        std::optional<qint64> desades;
        QString error;
        bool caducada = false;
        try {
            desades = co_await api->importaCartera(std::move(p), clau);
        } catch (const APIError &e) {
            // A server error shows the server's own text, an expired session a fixed message, and
            // other failures go through textAmable.
            caducada = e.cas() == APIError::Cas::notAuthenticated;
            error = e.cas() == APIError::Cas::server ? e.text()
                : caducada                           ? ::tr("Sessió caducada")
                                                     : textAmable(e);
        } catch (const std::exception &e) {
            error = textAmable(e);
        }
        if (desades) {
            // Through the opener's callback even when the sheet has closed:
            // its reload must still run.
            if (onFet)
                onFet(*desades);
            // Tested after the callback, not before, since the callback may itself destroy the
            // dialog.
            if (jo) {
                jo->m_ocupat = false;
                jo->accept();
            }
            co_return;
        }
        // The save failed and the dialog is gone, so there is nowhere to show the error.
        if (!jo)
            co_return;
        // Cleared before actualitza, which would otherwise keep the button disabled and prevent a
        // retry.
        jo->m_ocupat = false;
        jo->m_error->setText(error);
        jo->m_error->show();
        jo->actualitza();
        // Runs last, with the error already shown, and nothing touches the dialog afterwards, so
        // the handler is free to close it.
        if (caducada && jo->m_sessioCaducada)
            jo->m_sessioCaducada();
    }(this, &m_api, std::move(peticio), m_clau, m_onFet);
}

#include "moc_ImportaView.cpp"
