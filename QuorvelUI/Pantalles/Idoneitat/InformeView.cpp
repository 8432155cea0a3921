/*
 * Loads the report record of the active portfolio and keeps one content widget in step with it:
 * the printable report with an editor inside while the evaluation is complete, otherwise an
 * invitation to take the test. Records enter through actualitza(), which settles whether the
 * editor's text may be replaced and then calls mostra() to build, refresh or swap the two states.
 * Saving runs from desa() into the coroutine corre(), whose success asks for a reload, so the
 * stored text comes back as a new record. The text of the record, the base the editing started
 * from and the editor's own text are held apart, and comparing them decides the button, the
 * messages and what gets overwritten.
 */
#include "Pantalles/Idoneitat/InformeView.h"

#include "Client/QuorvelAPI.h"
#include "Closca/NavegacioClosa.h"
#include "Fonaments/Idioma.h"
#include "Kit/Blocs.h"
#include "Kit/FocusSegur.h"
#include "Kit/FormatsKit.h"
#include "Kit/PaletaWidgets.h"
#include "Pantalles/Idoneitat/InformeImprimible.h"
#include "Pantalles/Idoneitat/PecesIdoneitat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PecesIdoneitat;

namespace {

// The justification's editor, outlined in the secondary colour.
class EditorJustificacio : public QPlainTextEdit {
public:
    EditorJustificacio(const Entorn *e, QWidget *pare)
        : QPlainTextEdit(pare)
        , m_e(e)
    {
        // The frame is dropped because paintEvent() draws its own outline, and Tab leaves the
        // field for the next control instead of typing a tab character.
        setFont(EstilKit::lletra(e, 14));
        setMinimumHeight(120);
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        setAccessibleName(::tr("5. Justificació de l'assessor"));
    }

protected:
    // The base class paints first so that the outline lies over the text area. The painter opens
    // on the viewport because a scroll area's paint events belong to it. With a pen 1 wide, the
    // half-unit inset keeps the line whole: in a viewport 300 wide the left edge runs at 0.5 and
    // covers 0 to 1, and the right one covers 299 to 300.
    void paintEvent(QPaintEvent *e) override
    {
        QPlainTextEdit::paintEvent(e);
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(EstilKit::ambOpacitat(Entorn::paletaDe(m_e).tenue, 0.3), 1));
        p.drawRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    const Entorn *m_e;
};

// A flat button that looks like a link. Auto-default is off so that Enter in a dialog does not
// press it.
QPushButton *enllac(const QString &t, QWidget *pare)
{
    auto *b = new QPushButton(t, pare);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, EstilKit::accent());
    b->setPalette(p);
    return b;
}

} // namespace

InformeView::InformeView(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("informe"));
    segueixPaleta(this, entorn);
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    // The lambdas outlive this constructor, so they capture pointers to the two services, not the
    // reference parameters. Both services must outlive the view.
    QuorvelAPI *a = &api;
    NavegacioClosa *n = &navegacio;
    m_carregador = new PantallaBase<PantallaInforme>(
        [a](CauPantalles::Politica politica) {
            return a->carregaPantalla<PantallaInforme>(QStringLiteral("informe"), {}, politica);
        },
        PantallaBase<PantallaInforme>::cada(std::nullopt),
        [a, n, entorn](const PantallaInforme &d, std::function<void()> recarrega) -> QWidget * {
            return new ContingutInforme(*a, *n, entorn, d, std::move(recarrega));
        },
        &navegacio, this);
    c->addWidget(m_carregador);
}

ContingutInforme::ContingutInforme(QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn,
    const PantallaInforme &d, std::function<void()> recarrega, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_navegacio(navegacio)
    , m_entorn(entorn)
    , m_d(d)
    , m_recarrega(std::move(recarrega))
{
    setObjectName(QStringLiteral("contingutInforme"));
    // The default destination of the print button. window() is asked at each press, so the dialog
    // attaches to whatever window holds the content by then.
    alImprimir = [this](const PantallaInforme &r) { ::imprimeix(r, window()); };
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->setAlignment(Qt::AlignTop);

    auto *cap = new QHBoxLayout;
    cap->setSpacing(10);
    cap->addWidget(
        PecesIdoneitat::text(entorn, ::tr("Informe d'idoneïtat"), 22, QFont::DemiBold, false, this), 0,
        Qt::AlignBottom);
    m_cartera = PecesIdoneitat::text(entorn, {}, 13, QFont::Normal, true, this);
    m_cartera->setObjectName(QStringLiteral("carteraNom"));
    m_cartera->setWordWrap(false);
    cap->addWidget(m_cartera, 0, Qt::AlignBottom);
    cap->addStretch(1);
    auto *test = enllac(::tr("← Test d'idoneïtat"), this);
    test->setObjectName(QStringLiteral("enllacTest"));
    connect(test, &QPushButton::clicked, this, [this] { m_navegacio.setSeleccio(QStringLiteral("perfil")); });
    cap->addWidget(test, 0, Qt::AlignBottom);
    m_imprimeix = new QPushButton(::tr("Imprimeix o desa en PDF"), this);
    m_imprimeix->setObjectName(QStringLiteral("imprimeix"));
    m_imprimeix->setAutoDefault(false);
    // The record in hand: its saved justification, never the editor's text.
    connect(m_imprimeix, &QPushButton::clicked, this, [this] {
        if (alImprimir)
            alImprimir(m_d);
    });
    cap->addWidget(m_imprimeix, 0, Qt::AlignBottom);
    col->addLayout(cap);

    // A slot of its own for the panel or the call, so mostra() can swap them without touching the
    // header row above.
    m_lloc = new QVBoxLayout;
    m_lloc->setSpacing(0);
    col->addLayout(m_lloc);

    // The editor lives as long as the content, whatever the records do.
    m_caixaEditor = new QWidget(this);
    m_caixaEditor->setObjectName(QStringLiteral("caixaEditor"));
    auto *ce = new QVBoxLayout(m_caixaEditor);
    ce->setContentsMargins(0, 0, 0, 0);
    ce->setSpacing(6);
    m_editor = new EditorJustificacio(entorn, m_caixaEditor);
    m_editor->setObjectName(QStringLiteral("justificacio"));
    // The text goes in before textChanged is connected: mostraEditor() uses the button and the
    // labels created further down, which are still null here.
    m_editor->setPlainText(d.justificacio);
    m_base = d.justificacio;
    connect(m_editor, &QPlainTextEdit::textChanged, this, &ContingutInforme::mostraEditor);
    ce->addWidget(m_editor);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(10);
    m_desa = new QPushButton(::tr("Desa"), m_caixaEditor);
    m_desa->setObjectName(QStringLiteral("desa"));
    m_desa->setAutoDefault(false);
    connect(m_desa, &QPushButton::clicked, this, &ContingutInforme::desa);
    fila->addWidget(m_desa);
    m_desadaText = new Pista(entorn, ::tr("Desada."), m_caixaEditor);
    m_desadaText->setObjectName(QStringLiteral("desada"));
    fila->addWidget(m_desadaText);
    fila->addStretch(1);
    ce->addLayout(fila);
    m_textError = PecesIdoneitat::text(entorn, {}, 13, QFont::Normal, false, m_caixaEditor);
    m_textError->setObjectName(QStringLiteral("errorDesa"));
    pintaText(m_textError, Color::baixa());
    ce->addWidget(m_textError);
    m_textCanvi = PecesIdoneitat::text(entorn, {}, 13, QFont::Normal, false, m_caixaEditor);
    m_textCanvi->setObjectName(QStringLiteral("canviadaFora"));
    pintaText(m_textCanvi, EstilKit::taronja());
    ce->addWidget(m_textCanvi);
    // The box is in no layout until a report body takes it, and left visible it would float over
    // the header.
    m_caixaEditor->hide();

    mostra();
}

// Takes a newer record in place. With base "A" and the editor still at "A", a record with "B"
// moves both to "B". With the editor at "A2", the same record leaves the editor and the base alone
// and raises the notice. m_d is assigned first because setPlainText() fires mostraEditor() at
// once, and that compares the text with the record.
bool ContingutInforme::actualitza(const PantallaInforme &d)
{
    m_d = d;
    // A save under way sets the editor from its own reply.
    if (!m_ocupat && d.justificacio != m_base) {
        if (text() == m_base || text() == d.justificacio) {
            // Untouched (or already the same): the newer text is shown.
            m_base = d.justificacio;
            m_canviadaFora = m_avisat = false;
            // Setting equal text would still reset the cursor and the undo history.
            if (text() != d.justificacio)
                m_editor->setPlainText(d.justificacio);
        } else {
            // The user's edits stay; a save first tells them.
            m_canviadaFora = true;
            m_avisat = false;
        }
    }
    mostra();
    return true;
}

// False also when the record has no current evaluation at all.
bool ContingutInforme::complet() const
{
    return m_d.vigent() && m_d.vigent()->complet;
}

QString ContingutInforme::text() const
{
    return m_editor->toPlainText();
}

// Brings the widgets in line with m_d, and can be called again with any record. The panel is built
// once and then refreshed, while the call is rebuilt each time because its hint depends on the
// record.
void ContingutInforme::mostra()
{
    m_cartera->setText(m_d.carteraNom().value_or(QString()));
    m_cartera->setVisible(m_d.carteraNom().has_value());
    m_imprimeix->setVisible(complet());
    if (complet()) {
        if (m_crida) {
            m_lloc->removeWidget(m_crida);
            m_crida->deleteLater();
            // deleteLater() leaves the widget alive until the event loop runs, so the QPointer is
            // cleared by hand; otherwise a later pass would take the dying widget for a live one.
            m_crida = nullptr;
        }
        m_lloc->setContentsMargins(0, 14, 0, 0);
        if (!m_panell) {
            m_panell = new MarcIdoneitat(m_entorn, MarcIdoneitat::Estil::panell, 10, this);
            m_panell->setObjectName(QStringLiteral("panellInforme"));
            m_panell->setMaximumWidth(880);
            auto *pc = new QVBoxLayout(m_panell);
            pc->setContentsMargins(28, 22, 28, 28);
            // The body is asked for no title of its own, as the header row already shows one.
            m_cos = new InformeImprimible(m_entorn, m_d, m_caixaEditor, false, m_panell);
            pc->addWidget(m_cos);
            // No alignment: an aligned item is sized to its content (a
            // report without positions came out narrow); unaligned it takes
            // the width up to its 880 and stays at the leading edge.
            m_lloc->addWidget(m_panell);
        } else {
            m_cos->mostra(m_d);
        }
    } else {
        m_lloc->setContentsMargins(0, 0, 0, 0);
        if (m_panell) {
            // The editor outlives the body it sat in.
            m_caixaEditor->hide();
            // Moving the box back under this widget must come before the panel's deletion, which
            // would destroy the editor along with its other children. The next panel receives the
            // same box, text included.
            m_caixaEditor->setParent(this);
            m_lloc->removeWidget(m_panell);
            m_panell->deleteLater();
            m_panell = nullptr;
            m_cos = nullptr;
        }
        if (m_crida) {
            m_lloc->removeWidget(m_crida);
            m_crida->deleteLater();
        }
        m_crida = new QWidget(this);
        m_crida->setObjectName(QStringLiteral("crida"));
        auto *cc = new QVBoxLayout(m_crida);
        cc->setContentsMargins(0, 0, 0, 0);
        cc->setSpacing(8);
        cc->addWidget(
            new Seccio(m_entorn, ::tr("Encara no saps si el risc que portes és el que vols"), m_crida));
        cc->addWidget(PecesIdoneitat::text(m_entorn,
            ::tr("El test són tretze preguntes, uns quatre minuts. En surt un perfil de l'1 al 7 i la "
                 "comparació "
                 "amb el que tens ara."),
            14, QFont::Normal, false, m_crida));
        auto *fila = new QHBoxLayout;
        fila->setSpacing(10);
        auto *fes = new QPushButton(::tr("Fes el test"), m_crida);
        fes->setObjectName(QStringLiteral("fesElTest"));
        fes->setDefault(true);
        connect(
            fes, &QPushButton::clicked, this, [this] { m_navegacio.setSeleccio(QStringLiteral("perfil")); });
        fila->addWidget(fes);
        // In this branch the evaluation is missing or incomplete, so a date here belongs to a test
        // that was begun and not finished.
        if (m_d.vigent() && m_d.vigent()->quan) {
            auto *pista = new Pista(m_entorn,
                ::tr("En tens un a mitges, del %@: es continua on el vas deixar.", *m_d.vigent()->quan),
                m_crida);
            pista->setObjectName(QStringLiteral("pistaMitges"));
            fila->addWidget(pista);
        }
        fila->addStretch(1);
        cc->addLayout(fila);
        m_lloc->addWidget(m_crida);
    }
    mostraEditor();
}

// Derives the whole editing state from the fields; it runs on each keystroke, record and save
// step. Equality is measured against the record in hand, not m_base, so after a save that changed
// the text "Desada." appears once a record with that text arrives. Typing hides it, and undoing
// the edit brings it back.
void ContingutInforme::mostraEditor()
{
    const bool igual = text() == m_d.justificacio;
    habilitaSenseSaltFocus(m_desa, !m_ocupat && !igual);
    m_desadaText->setVisible(m_desada && igual);
    m_textError->setText(m_error.value_or(QString()));
    m_textError->setVisible(m_error.has_value());
    if (m_canviadaFora)
        m_textCanvi->setText(
            m_avisat ? ::tr(
                "El text desat ha canviat mentre l'editaves. Prem «Desa» un altre cop per substituir-lo pel "
                "teu.")
                     : ::tr("El text desat ha canviat mentre l'editaves."));
    m_textCanvi->setVisible(m_canviadaFora);
    Q_EMIT estatCanviat();
}

// The busy flag is raised before the request starts, which disables the button, bars a second save
// and keeps actualitza() from touching the editor meanwhile.
void ContingutInforme::desa()
{
    if (m_ocupat)
        return;
    // The saved text changed since the editing began: this press tells the
    // user and writes nothing; the next one replaces it.
    if (m_canviadaFora && !m_avisat) {
        m_avisat = true;
        mostraEditor();
        return;
    }
    m_ocupat = true;
    mostraEditor();
    corre(text());
}

// The text is taken by value because the coroutine goes on after desa() has returned. The returned
// task is not kept; a QCoro task starts at once and runs on without its handle.
QCoro::Task<void> ContingutInforme::corre(QString t)
{
    // The content may be destroyed while the reply is pending. No member may be touched after the
    // await until this pointer has been checked.
    QPointer<ContingutInforme> viu(this);
    std::optional<RespostaJustificacio> r;
    std::exception_ptr error;
    try {
        r = co_await m_api.desaJustificacio(std::move(t));
    } catch (...) {
        error = std::current_exception();
    }
    if (!viu)
        co_return;
    if (r) {
        // The text as the backend stored it (trimmed, say).
        m_base = r->justificacio;
        m_canviadaFora = m_avisat = false;
        if (m_editor->toPlainText() != r->justificacio)
            m_editor->setPlainText(r->justificacio);
        m_error.reset();
        m_desada = true;
        // The busy flag is still up here, so a record delivered during this very call would leave
        // the editor as the reply set it.
        if (m_recarrega)
            m_recarrega();
    } else {
        // The result is empty only when the call threw, so there is an exception to rethrow, as
        // textError() needs. The editor keeps the user's text for another try, and the message
        // stays until a save succeeds.
        m_error = textError(error);
    }
    m_ocupat = false;
    mostraEditor();
}

#include "moc_InformeView.cpp"
