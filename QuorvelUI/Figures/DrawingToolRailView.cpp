/*
 * Lays out the vertical column of tool buttons and keeps them in step with the terminal. State
 * comes from the optional callbacks in m_accions and from the shared PreferenciesCarril; estat()
 * gathers both into one snapshot, and refresca() redraws the rail's own buttons when it differs
 * from m_mostrat, then refreshes the cursor menu, the groups and the hide button. Presses that run
 * a callback go through fesIRefresca(), which reads the state back at once, while the lock button
 * relies on the preferences' canviat signal. refresca() finds buttons by name, so the constructor
 * must create them before its first call.
 */
#include "Figures/DrawingToolRailView.h"

#include "Figures/Favorits.h"
#include "Figures/GrupEinaView.h"
#include "Figures/GrupsEines.h"
#include "Figures/PeuCarril.h"
#include "Figures/PreferenciesCarril.h"
#include "Fonaments/Idioma.h"
#include "Grafic/Rendiment.h"
#include "Kit/FocusSegur.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A 34 × 1 line with 5 points above and below.
class SeparadorCarril : public QWidget {
public:
    SeparadorCarril(const TemaAplicada &tema, QWidget *pare)
        : QWidget(pare)
        , m_tema(tema)
    {
        // 5 points above, the line at y = 5 and 5 points below make 11; paintEvent() uses the same
        // numbers.
        setFixedSize(34, 11);
    }
    void setTema(const TemaAplicada &tema)
    {
        m_tema = tema;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 5, 34, 1), ColorsCarril::de(m_tema).linia);
    }

private:
    TemaAplicada m_tema;
};

} // namespace

DrawingToolRailView::DrawingToolRailView(AccionsCarril accions, const TemaAplicada &tema, QWidget *pare)
    : QWidget(pare)
    , m_accions(std::move(accions))
    , m_tema(tema)
{
    setObjectName(QStringLiteral("carril"));
    setFixedWidth(ample);
    // The rail never makes the window taller: in a very short window its
    // last buttons are cut off at the bottom.
    setMinimumHeight(1);
    auto *capsa = new QVBoxLayout(this);
    capsa->setContentsMargins(0, 4, 0, 6);
    capsa->setSpacing(2);
    capsa->setAlignment(Qt::AlignHCenter);
    const auto afegeix = [capsa](QWidget *w) { capsa->addWidget(w, 0, Qt::AlignHCenter); };
    const auto separador = [this, &afegeix] {
        // Stored as plain QWidget pointers because this class is local to the source and the
        // header cannot name it.
        auto *s = new SeparadorCarril(m_tema, this);
        m_separadors.append(s);
        afegeix(s);
    };

    // The rail's own buttons write the tool directly and redraw at once;
    // the terminal's notice of the same change then finds nothing new.
    EnllacEina eina{m_accions.activeTool, [this](const std::optional<QString> &e) {
                        // With setActiveTool unset nothing is written, but the refresh still shows
                        // the tool as it really is.
                        fesIRefresca([this, e] {
                            if (m_accions.setActiveTool)
                                m_accions.setActiveTool(e);
                        });
                    }};

    m_cursors = new BotoCursors(eina, tema, this);
    afegeix(m_cursors);
    separador();
    for (const GrupCarril &g : grupsCarril()) {
        auto *v = new GrupEinaView(g, eina, tema, this);
        m_grups.append(v);
        afegeix(v);
    }
    separador();
    afegeix(nouBoto(QStringLiteral("regle"), glifEina(QStringLiteral("mesura")),
        QString::fromUtf8(perTraduir("Regle: mesura el % i la distància")),
        [eina] { eina.posa(QStringLiteral("mesura")); }));
    afegeix(nouBoto(QStringLiteral("lupa"), glifEina(QStringLiteral("lupa")),
        QString::fromUtf8(perTraduir("Zoom de rang")), [eina] {
            // A toggle: a second press returns to the plain cursor.
            eina.posa(eina.valor() == QStringLiteral("lupa")
                    ? std::nullopt
                    : std::optional<QString>(QStringLiteral("lupa")));
        }));
    separador();
    // The tooltip starts empty because it names the magnet mode; refresca() writes it.
    afegeix(nouBoto(QStringLiteral("imant"), glifImant(), QString(), [this] {
        fesIRefresca([this] {
            if (m_accions.onImant)
                m_accions.onImant();
        });
    }));
    afegeix(nouBoto(QStringLiteral("mantenir"), glifEina(QStringLiteral("mantenir")),
        QString::fromUtf8(perTraduir("Mantenir l'eina de dibuix")), [this] {
            fesIRefresca([this] {
                if (m_accions.onMantenir)
                    m_accions.onMantenir();
            });
        }));
    afegeix(nouBoto(QStringLiteral("bloqueja"), glifEina(QStringLiteral("bloqueja_tot")),
        QString::fromUtf8(perTraduir("Bloqueja tots els dibuixos")), [] {
            // No refresh here: the redraw relies on the canviat connection made at the end of the
            // constructor.
            PreferenciesCarril *p = PreferenciesCarril::compartides();
            p->setBloquejat(!p->bloquejat());
        }));
    m_amaga = new BotoAmagaTot(tema,
        {ModeAmagat{ModeAmagat::dibuixos}, ModeAmagat{ModeAmagat::indicadors}, ModeAmagat{ModeAmagat::tot}},
        this);
    afegeix(m_amaga);
    separador();
    afegeix(nouBoto(QStringLiteral("esborra"), glifEina(QStringLiteral("paperera")),
        QString::fromUtf8(perTraduir("Esborra els dibuixos")), [this] { demanaEsborrar(); }));
    afegeix(nouBoto(QStringLiteral("arbre"), glifEina(QStringLiteral("arbre")),
        QString::fromUtf8(perTraduir("Arbre d'objectes")), [this] {
            fesIRefresca([this] {
                if (m_accions.onArbre)
                    m_accions.onArbre();
            });
        }));
    // The stretch takes the spare height, so the favourites button sits at the bottom.
    capsa->addStretch(1);
    afegeix(nouBoto(QStringLiteral("favorits"), glifSimbol(QStringLiteral("star"), 16),
        QString::fromUtf8(perTraduir("Mostra o amaga les eines preferides")), [this] {
            fesIRefresca([this] {
                if (m_accions.onFavorits) {
                    m_accions.onFavorits();
                } else {
                    // Without a terminal callback the stored preference is flipped instead;
                    // estat() falls back to the same preference when favoritsVisibles is unset.
                    PreferenciesCarril *p = PreferenciesCarril::compartides();
                    p->setFavoritsVisibles(!p->favoritsVisibles());
                }
            });
        }));

    // With the rail as context object, the connection ends when the rail is destroyed, even if the
    // shared preferences live on.
    connect(PreferenciesCarril::compartides(), &PreferenciesCarril::canviat, this, [this] { refresca(); });
    // m_mostrat is still empty and so differs from any snapshot: this first call sets up every
    // button.
    refresca();
}

// Creates a button owned by the rail and records it for boto() and setTema(); placing it in the
// layout is left to the caller.
BotoEina *DrawingToolRailView::nouBoto(
    const QString &nom, GlifEina glif, const QString &ajuda, std::function<void()> accio)
{
    auto *b = new BotoEina(
        std::move(glif), ajuda, false, m_tema, {}, EtiquetaRapida::Costat::dreta, std::move(accio), this);
    b->setObjectName(QStringLiteral("boto_") + nom);
    m_botons.append(b);
    return b;
}

// Returns null for an unknown name. refresca() uses the result unchecked, so a renamed button must
// be renamed there too.
BotoEina *DrawingToolRailView::boto(const QString &nom) const
{
    for (BotoEina *b : m_botons)
        if (b->objectName() == QStringLiteral("boto_") + nom)
            return b;
    return nullptr;
}

void DrawingToolRailView::fesIRefresca(const std::function<void()> &accio)
{
    // The action may destroy the rail; the QPointer then turns null and the refresh is skipped.
    QPointer<DrawingToolRailView> v(this);
    accio();
    if (v)
        v->refresca();
}

// A callback that is not set counts as its neutral value: no tool, magnet off, false.
DrawingToolRailView::Estat DrawingToolRailView::estat() const
{
    PreferenciesCarril *p = PreferenciesCarril::compartides();
    Estat e;
    e.eina = m_accions.activeTool ? m_accions.activeTool() : std::nullopt;
    e.imant = m_accions.modeImant ? m_accions.modeImant() : ModeImant::apagat;
    e.mantenir = m_accions.mantenir && m_accions.mantenir();
    e.hiHaFigures = m_accions.hiHaFigures && m_accions.hiHaFigures();
    e.bloquejat = p->bloquejat();
    e.favorits = Favorits::llegeixValids(p->favorits());
    e.favoritsVisibles = m_accions.favoritsVisibles ? m_accions.favoritsVisibles() : p->favoritsVisibles();
    e.arbreObert = m_accions.arbreObert && m_accions.arbreObert();
    return e;
}

void DrawingToolRailView::refresca()
{
    const Estat e = estat();
    if (m_mostrat != e) {
        m_mostrat = e;
        if (Rendiment::actiu())
            Rendiment::registra(QStringLiteral("carril.body"), 0);
        // An empty tool equals no string, so the plain cursor switches both the ruler and the zoom
        // off.
        boto(QStringLiteral("regle"))->setActiu(e.eina == QStringLiteral("mesura"));
        boto(QStringLiteral("lupa"))->setActiu(e.eina == QStringLiteral("lupa"));
        BotoEina *imant = boto(QStringLiteral("imant"));
        imant->setActiu(e.imant != ModeImant::apagat);
        imant->setAjuda(::tr("Imant: %@", nom(e.imant)));
        boto(QStringLiteral("mantenir"))->setActiu(e.mantenir);
        boto(QStringLiteral("bloqueja"))->setActiu(e.bloquejat);
        BotoEina *esborra = boto(QStringLiteral("esborra"));
        // Disabling the focused widget makes Qt move the focus on, which could happen here once
        // the drawings are deleted; hence the helper instead of setEnabled().
        habilitaSenseSaltFocus(esborra, e.hiHaFigures);
        // onArbre is fixed at construction, so it needs no place in the snapshot.
        BotoEina *arbre = boto(QStringLiteral("arbre"));
        arbre->setActiu(e.arbreObert);
        // Until the terminal offers the tree, its button does nothing.
        arbre->setEnabled(bool(m_accions.onArbre));
        BotoEina *favorits = boto(QStringLiteral("favorits"));
        favorits->setGlif(
            glifSimbol(e.favoritsVisibles ? QStringLiteral("star.fill") : QStringLiteral("star"), 16));
        // With the bar switched on but no favourites stored, the button is neither lit nor
        // enabled.
        favorits->setActiu(e.favoritsVisibles && !e.favorits.isEmpty());
        favorits->setEnabled(!e.favorits.isEmpty());
    }
    // These run even when the snapshot is unchanged, since they show state that it does not hold.
    m_cursors->refresca();
    for (GrupEinaView *g : m_grups)
        g->refresca();
    m_amaga->refresca();
}

void DrawingToolRailView::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    m_cursors->setTema(tema);
    for (GrupEinaView *g : m_grups)
        g->setTema(tema);
    m_amaga->setTema(tema);
    for (BotoEina *b : m_botons)
        b->setTema(tema);
    // The cast holds because only the constructor's separador lambda appends to this list.
    for (QWidget *s : m_separadors)
        static_cast<SeparadorCarril *>(s)->setTema(tema);
    update();
}

QMessageBox *DrawingToolRailView::confirmacio() const
{
    return m_confirmacio;
}

void DrawingToolRailView::demanaEsborrar()
{
    // A second press while the question is open is ignored, and the drawings are asked about again
    // in case the button's state is out of date.
    if (m_confirmacio || !(m_accions.hiHaFigures && m_accions.hiHaFigures()))
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("confirmaEsborrar"));
    // Closing deletes the box, which empties the QPointer m_confirmacio and so allows the next
    // question.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(::tr("Segur que vols esborrar tots els dibuixos d'aquest símbol?"));
    QPushButton *esborra = box->addButton(::tr("Esborra-ho tot"), QMessageBox::DestructiveRole);
    esborra->setObjectName(QStringLiteral("esborraTot"));
    QPushButton *cancel = box->addButton(::tr("Cancel·la"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Return must not delete every drawing.
    esborra->setAutoDefault(false);
    esborra->setDefault(false);
    box->setDefaultButton(cancel);
    // Escape and closing the window count as "Cancel·la".
    box->setEscapeButton(cancel);
    QPointer<DrawingToolRailView> v(this);
    connect(box, &QMessageBox::buttonClicked, this, [v, esborra](QAbstractButton *b) {
        if (v && b == esborra && v->m_accions.onEsborraTot)
            v->fesIRefresca(v->m_accions.onEsborraTot);
    });
    // Stored before opening so confirmacio() reports it; open() returns at once and the answer
    // arrives through buttonClicked.
    m_confirmacio = box;
    box->open();
}

void DrawingToolRailView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background covers the full width, so the border has to be painted after it.
    p.fillRect(rect(), m_tema.fons);
    // The rail's right border.
    p.fillRect(QRect(width() - 1, 0, 1, height()), ColorsCarril::de(m_tema).linia);
}

#include "moc_DrawingToolRailView.cpp"
