/*
 * Builds a dialog whose controls read and write one indicator through the two callbacks of its
 * binding. The constructor lays out the fixed closing row, and refes() builds the body above it
 * from the current indicator, its catalogue definition and the latest script result. Each edit
 * handler reads the indicator again, derives a changed copy and passes that to escriu(), so the
 * dialog holds no edited copy of its own. A theme change or a reset throws the body away and
 * builds a new one, while ordinary edits leave the widgets in place.
 */
#include "Scripts/AjustosIndicadorView.h"

#include "Fonaments/Idioma.h"
#include "Indicadors/CatalegIndicadors.h"
#include "Indicadors/EdicioIndicador.h"
#include "Kit/Paleta.h"
#include "Scripts/PecesScripts.h"
#include "Temes/SelectorColor.h"
#include "Terminal/EstatScripts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFont lletraDe(double punts, QFont::Weight pes = QFont::Normal)
{
    QFont f;
    f.setPointSizeF(punts);
    f.setWeight(pes);
    return f;
}

// Numbers as the user reads and types them: the current locale, no
// grouping, as many digits as the value needs.
QLocale localeNumeros()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

QString textNumero(double v)
{
    return localeNumeros().toString(v, 'g', 12);
}

// Text that does not parse in the locale, an empty field included, gives nullopt and not zero, so
// callers can tell a typed 0 from no number at all.
std::optional<double> llegeixNumero(const QString &text)
{
    bool ok = false;
    const double v = localeNumeros().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A number field that hands its value over when the edit is committed.
QLineEdit *campNumero(int ample, QWidget *pare)
{
    auto *c = new QLineEdit(pare);
    c->setFixedWidth(ample);
    c->setAlignment(Qt::AlignRight);
    return c;
}

} // namespace

AjustosIndicadorView::AjustosIndicadorView(Vincle<Indicador> indicador, TemaAplicada tema,
    PaletaIndicadors paleta, Resultat resultat, std::function<void()> onTreu, QWidget *parent)
    : QDialog(parent)
    , m_indicador(std::move(indicador))
    , m_tema(std::move(tema))
    , m_paleta(std::move(paleta))
    , m_resultat(std::move(resultat))
    , m_onTreu(std::move(onTreu))
{
    setObjectName(QStringLiteral("ajustosIndicador"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(360);
    setAutoFillBackground(true);

    auto *arrel = new QVBoxLayout(this);
    arrel->setContentsMargins(20, 20, 20, 20);
    arrel->setSpacing(12);
    // Kept so that refes() can insert each new body at index 0, above the button row.
    m_columna = arrel;

    // The closing row stays; the body above it is rebuilt after a reset.
    auto *botons = new QHBoxLayout;
    m_treu = new QPushButton(::tr("Treu-lo"), this);
    m_treu->setObjectName(QStringLiteral("treu"));
    // Removal must never be what Return does.
    m_treu->setAutoDefault(false);
    // The owner's callback runs before the dialog closes. Both buttons end in accept(), so the
    // result code does not tell removal from a plain close.
    connect(m_treu, &QPushButton::clicked, this, [this] {
        if (m_onTreu)
            m_onTreu();
        accept();
    });
    m_fet = new QPushButton(::tr("Fet"), this);
    m_fet->setObjectName(QStringLiteral("fet"));
    // Return in a number field reaches this button and closes the sheet. The field emits
    // editingFinished first, so the typed value is committed before that.
    m_fet->setDefault(true);
    connect(m_fet, &QPushButton::clicked, this, &QDialog::accept);
    botons->addWidget(m_treu);
    botons->addStretch(1);
    botons->addWidget(m_fet);
    arrel->addLayout(botons);
    // These come last: pintaColors() needs m_treu, and refes() needs m_columna.
    pintaColors();
    refes();
}

void AjustosIndicadorView::setTema(TemaAplicada tema, PaletaIndicadors paleta)
{
    m_tema = std::move(tema);
    m_paleta = std::move(paleta);
    pintaColors();
    // The body's captions and swatches take their colours when built.
    refes();
}

// Sets the palette on the dialog, from where the child widgets inherit it, then gives the removal
// button its own text colour.
void AjustosIndicadorView::pintaColors()
{
    const bool clar = m_tema.fonsClar;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorsCrom::fonsPopover(m_tema));
    pal.setColor(QPalette::WindowText, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::Text, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::ButtonText, ColorsCrom::tinta(clar));
    pal.setColor(QPalette::Base, clar ? QColor(255, 255, 255) : QColor(0x16, 0x1a, 0x22));
    pal.setColor(QPalette::Button, clar ? QColor(0xf3, 0xf4, 0xf6) : QColor(0x1c, 0x21, 0x2b));
    setPalette(pal);
    // Copied after setPalette() so that the button takes the new theme's other colours and differs
    // only in its text.
    QPalette vermell = m_treu->palette();
    vermell.setColor(QPalette::ButtonText, clar ? QColor(0xc6, 0x28, 0x28) : QColor(0xef, 0x53, 0x50));
    m_treu->setPalette(vermell);
}

// Asks the binding on every call, so two calls can give different values if something else has
// written in between. Without a reader it returns a default-constructed indicator.
Indicador AjustosIndicadorView::indicador() const
{
    return m_indicador.llegeix ? m_indicador.llegeix() : Indicador();
}

// Takes a whole indicator, not one field. Callers must start from a fresh indicador(), or they
// would write back old values of the settings they did not mean to touch. Without a writer the
// edit is dropped.
void AjustosIndicadorView::escriu(const Indicador &nou)
{
    if (m_indicador.escriu)
        m_indicador.escriu(nou);
}

// The label has no parent yet; the layout it is added to gives it one. Its object name is what
// capcaleres() searches for, so renaming it here would empty that list.
QLabel *AjustosIndicadorView::caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(QStringLiteral("capcalera"));
    l->setTextFormat(Qt::PlainText);
    l->setFont(lletraDe(11));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ColorsCrom::tenue(m_tema.fonsClar));
    l->setPalette(p);
    return l;
}

// Searches only below the current body, so captions of an old body still waiting for deletion are
// not reported.
QStringList AjustosIndicadorView::capcaleres() const
{
    QStringList r;
    if (!m_cos)
        return r;
    for (QLabel *l : m_cos->findChildren<QLabel *>(QStringLiteral("capcalera")))
        r.append(l->text());
    return r;
}

void AjustosIndicadorView::refes()
{
    // The reset button lives in this body and calls refes() from its own click handler. Deleting
    // the body at once would destroy the button in the middle of its signal, so it is hidden now
    // and deleted from the event loop.
    if (m_cos) {
        m_cos->hide();
        m_cos->deleteLater();
    }
    m_cos = new QWidget(this);
    m_cos->setObjectName(QStringLiteral("cos"));
    m_columna->insertWidget(0, m_cos);
    auto *col = new QVBoxLayout(m_cos);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    // This copy supplies starting values for the rows below. The handlers call indicador() again,
    // because the copy is out of date after the first edit.
    const Indicador ind = indicador();
    const std::optional<DefinicioIndicador> def = definicio(ind.clau);
    // An indicator without a catalogue definition is titled with its key, and also gets no
    // built-in parameter, colour or width rows further down.
    m_titol = new QLabel(::tr(def ? def->nom : ind.clau), m_cos);
    m_titol->setObjectName(QStringLiteral("titol"));
    m_titol->setTextFormat(Qt::PlainText);
    m_titol->setFont(lletraDe(15, QFont::DemiBold));
    col->addWidget(m_titol);
    setWindowTitle(m_titol->text());

    // The script's inputs, as its latest run declared them.
    const std::optional<ResultatPine> res = m_resultat ? m_resultat() : std::nullopt;
    if (res && res->inputs && !res->inputs->isEmpty()) {
        col->addWidget(caption(::tr("Paràmetres")));
        auto *scroll = new QScrollArea(m_cos);
        scroll->setObjectName(QStringLiteral("inputs"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setWidgetResizable(true);
        scroll->setMaximumHeight(320);
        auto *llista = new QWidget;
        auto *cl = new QVBoxLayout(llista);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(6);
        const QList<ResultatPine::Input> &inputs = *res->inputs;
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            // A heading goes before input i only when capcaleraGrup() yields one for that
            // position. It is made with caption(), so capcaleres() lists it too, with a smaller
            // and bolder font.
            if (const auto g = EdicioIndicador::capcaleraGrup(inputs, i)) {
                auto *h = caption(*g);
                h->setFont(lletraDe(10, QFont::DemiBold));
                h->setContentsMargins(0, 4, 0, 0);
                cl->addWidget(h);
            }
            cl->addWidget(filaInput(inputs.at(i)));
        }
        cl->addStretch(1);
        scroll->setWidget(llista);
        // Measured after the rows are in place. The area fits its content up to a limit: a list
        // 150 high gives 152, one 500 high gives 320 and scrolls.
        scroll->setFixedHeight(std::min(320, llista->sizeHint().height() + 2));
        col->addWidget(scroll);
    }

    if (def) {
        if (!def->params.isEmpty()) {
            col->addWidget(caption(::tr("Paràmetres")));
            for (const ParamIndicador &par : def->params) {
                auto *fila = new QHBoxLayout;
                auto *nom = new QLabel(::tr(par.nom), m_cos);
                nom->setTextFormat(Qt::PlainText);
                fila->addWidget(nom);
                fila->addStretch(1);
                auto *camp = campNumero(80, m_cos);
                camp->setObjectName(QStringLiteral("param:") + par.nom);
                camp->setText(textNumero(EdicioIndicador::valorParam(ind, par)));
                // The signal also comes when focus leaves an untouched field, so a result equal to
                // the current indicator is not written. Text that is no number, or a value
                // ambParam() turns down, writes nothing either. The field is then refilled from
                // the stored value: with 20 stored, typing "abc" brings 20 back. The parameter is
                // captured by value because the handler outlives the loop.
                connect(camp, &QLineEdit::editingFinished, this, [this, camp, par] {
                    const Indicador actual = indicador();
                    const auto v = llegeixNumero(camp->text());
                    const auto nou = v ? EdicioIndicador::ambParam(actual, par.nom, *v) : std::nullopt;
                    if (nou && *nou != actual)
                        escriu(*nou);
                    camp->setText(textNumero(EdicioIndicador::valorParam(indicador(), par)));
                });
                fila->addWidget(camp);
                col->addLayout(fila);
            }
        }
        col->addWidget(caption(::tr("Colors")));
        for (const LiniaIndicador &l : def->linies) {
            // Candle lines get no colour row.
            if (l.mena == MenaLinia::espelma)
                continue;
            Vincle<QColor> v;
            // Resolves the colour at each read from the current indicator and palette, with gray
            // standing in when the result is not a valid colour.
            v.llegeix = [this, l] {
                const QColor c(colorLinia(indicador(), l, m_paleta));
                return c.isValid() ? c : QColor(Qt::gray);
            };
            v.escriu = [this, l](const QColor &c) {
                Indicador nou = indicador();
                nou.colors.insert(l.clau, toHex(c));
                escriu(nou);
            };
            auto *sel = new SelectorColor(::tr(l.nom), v, m_cos);
            sel->setObjectName(QStringLiteral("color:") + l.clau);
            col->addWidget(sel);
        }
        auto *fila = new QHBoxLayout;
        auto *etiq = new QLabel(::tr("Gruix"), m_cos);
        etiq->setTextFormat(Qt::PlainText);
        fila->addWidget(etiq);
        fila->addStretch(1);
        // Owned by the body, so it goes away together with its buttons when refes() replaces them.
        m_gruix = new QButtonGroup(m_cos);
        m_gruix->setExclusive(true);
        // A segmented look: the chosen width sits on the divider colour.
        const QString vora = ColorsCrom::vora(m_tema.fonsClar).name();
        const QString segment
            = QStringLiteral("QPushButton{border:1px solid %1;border-radius:4px;padding:2px 0;"
                             "background:transparent;color:%2;}QPushButton:checked{background:%1;}")
                  .arg(vora, ColorsCrom::tinta(m_tema.fonsClar).name());
        // The button ids are the widths themselves, so clicking "3" delivers 3 to the handler
        // below, which stores it unchanged. A stored width outside 1 to 4 leaves all four buttons
        // unchecked.
        for (int g = 1; g <= 4; ++g) {
            auto *b = new QPushButton(QString::number(g), m_cos);
            b->setObjectName(QStringLiteral("gruix:") + QString::number(g));
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->setFixedWidth(36);
            b->setChecked(ind.gruix == g);
            b->setStyleSheet(segment);
            m_gruix->addButton(b, g);
            fila->addWidget(b);
        }
        // Clicking the button that is already checked emits this signal as well; the comparison
        // avoids a write that would change nothing.
        connect(m_gruix, &QButtonGroup::idClicked, this, [this](int g) {
            Indicador nou = indicador();
            if (nou.gruix == g)
                return;
            nou.gruix = g;
            escriu(nou);
        });
        col->addLayout(fila);
        m_restableix = new QPushButton(::tr("Torna als del tema"), m_cos);
        m_restableix->setObjectName(QStringLiteral("restableix"));
        m_restableix->setAutoDefault(false);
        connect(m_restableix, &QPushButton::clicked, this, [this] {
            escriu(EdicioIndicador::restableix(indicador(), definicio(indicador().clau)));
            // Every control shows the defaults again.
            refes();
        });
        col->addWidget(m_restableix, 0, Qt::AlignLeft);
    } else {
        // These would otherwise keep pointing at widgets of the previous body, which is about to
        // be deleted.
        m_gruix = nullptr;
        m_restableix = nullptr;
    }
    // The width is fixed, so this fits the height to the new body.
    adjustSize();
}

// Builds one row, choosing the control by the declared type; a type not named in the branches gets
// a plain text field. The row is returned without a parent, and the caller's layout takes it over.
QWidget *AjustosIndicadorView::filaInput(const ResultatPine::Input &input)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("input:") + input.clau);
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    const QString etiqueta = input.titol && !input.titol->isEmpty() ? *input.titol : input.clau;
    const QString ajuda = PecesScripts::ajudaPlana(input.ajuda.value_or(QString()));
    const QString clau = input.clau;
    // Both helpers capture by value, since the list the input comes from is local to refes() and
    // is gone by the time the user edits anything.
    const auto actual = [this, input] { return EdicioIndicador::valorInput(indicador(), input); };
    const auto posa = [this, clau](const AnyCodableValue &v) {
        escriu(EdicioIndicador::posaInput(indicador(), clau, v));
    };
    // Captures by reference, which holds only because it is called before this method returns.
    const auto nomDe = [&] {
        auto *l = new QLabel(etiqueta, w);
        l->setTextFormat(Qt::PlainText);
        l->setToolTip(ajuda);
        return l;
    };

    if (input.tipus == QLatin1String("bool")) {
        auto *c = new QCheckBox(etiqueta, w);
        c->setObjectName(QStringLiteral("control"));
        c->setToolTip(ajuda);
        const auto v = actual();
        // A missing or non-boolean value shows as unchecked. The state is set before the signal is
        // connected, so showing it does not write it back.
        c->setChecked(v && v->boolean() && *v->boolean());
        connect(c, &QCheckBox::toggled, this, [posa](bool b) { posa(AnyCodableValue(b)); });
        fila->addWidget(c);
        fila->addStretch(1);
    } else if (input.tipus == QLatin1String("llista")) {
        fila->addWidget(nomDe());
        fila->addStretch(1);
        auto *c = new QComboBox(w);
        c->setObjectName(QStringLiteral("control"));
        c->setToolTip(ajuda);
        const QString ara = EdicioIndicador::textDeValor(actual());
        if (input.opcions)
            for (const AnyCodableValue &o : *input.opcions) {
                const QString t = EdicioIndicador::textDeValor(o);
                // The visible label can differ from the value's text, so the text is kept as item
                // data; both the lookup of the current entry and the choice handler work from it.
                c->addItem(EdicioIndicador::etiquetaOpcio(t), t);
            }
        // A current value that is not among the options gives index -1, and the box shows no
        // selection.
        c->setCurrentIndex(c->findData(ara));
        // This signal comes from the user's choice only, not from the setCurrentIndex() above.
        connect(c, &QComboBox::activated, this, [this, c, input, posa](int i) {
            if (const auto o = EdicioIndicador::opcioTriada(input, c->itemData(i).toString()))
                posa(*o);
        });
        fila->addWidget(c);
    } else if (input.tipus == QLatin1String("color")) {
        Vincle<QColor> v;
        v.llegeix = [actual] {
            const auto c = colorPine(EdicioIndicador::textDeValor(actual()));
            return c ? *c : QColor(Qt::blue);
        };
        v.escriu = [actual, posa](
                       const QColor &c) { posa(AnyCodableValue(EdicioIndicador::colorInput(c, actual()))); };
        auto *sel = new SelectorColor(etiqueta, v, w);
        sel->setObjectName(QStringLiteral("control"));
        fila->addWidget(sel);
        fila->addStretch(1);
    } else if (input.tipus == QLatin1String("int") || input.tipus == QLatin1String("float")
        || input.tipus == QLatin1String("price")) {
        fila->addWidget(nomDe());
        fila->addStretch(1);
        auto *c = campNumero(90, w);
        c->setObjectName(QStringLiteral("control"));
        // Shows the stored number, or 0 when there is none.
        const auto mostra = [c, actual] {
            const auto v = actual();
            c->setText(textNumero(v && v->number() ? *v->number() : 0));
        };
        mostra();
        // Writes only if the text parses, numeroInput() accepts it and the result differs from the
        // stored number. With nothing stored the comparison fails, so committing the displayed 0
        // can still write it. Refilling at the end replaces refused text with the stored value.
        connect(c, &QLineEdit::editingFinished, this, [c, input, actual, posa, mostra] {
            const auto v = llegeixNumero(c->text());
            if (v)
                if (const auto n = EdicioIndicador::numeroInput(input, *v)) {
                    const double nou = *n;
                    const auto ara = actual();
                    if (!(ara && ara->number() && *ara->number() == nou))
                        posa(AnyCodableValue(nou));
                }
            mostra();
        });
        fila->addWidget(c);
    } else {
        fila->addWidget(nomDe());
        fila->addStretch(1);
        auto *c = new QLineEdit(w);
        c->setObjectName(QStringLiteral("control"));
        c->setFixedWidth(160);
        c->setMaxLength(120);
        c->setText(EdicioIndicador::textDeValor(actual()));
        // Writes at each keystroke, unlike the number fields, which wait for the commit. Setting
        // text from code does not emit this signal, so the initial fill writes nothing.
        connect(c, &QLineEdit::textEdited, this,
            [posa](const QString &t) { posa(AnyCodableValue(EdicioIndicador::textInput(t))); });
        fila->addWidget(c);
    }
    return w;
}

#include "moc_AjustosIndicadorView.cpp"
