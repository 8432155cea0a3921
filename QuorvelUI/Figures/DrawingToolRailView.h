#pragma once

// The narrow rail at the left edge of the chart terminal: the cursor menu,
// one button per tool group, the ruler and the range zoom, the magnet,
// keep-tool, lock-all and hide switches, delete-all, the object tree and
// the favourites-bar switch. The terminal hands it its actions; the rail
// keeps only its own view state and the stored preferences it owns.

#include "Figures/BotoEina.h"
#include "Figures/Imant.h"
#include "Temes/TemaAplicada.h"
#include "Terminal/OrdresBarra.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BotoAmagaTot;
class BotoCursors;
class GrupEinaView;
class QMessageBox;

class DrawingToolRailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ample = 52;

    DrawingToolRailView(AccionsCarril accions, const TemaAplicada &tema, QWidget *pare = nullptr);

    // Reads the actions' state and the stored preferences again; redraws
    // only what changed. The terminal calls it when its tool, drawings or
    // keyboard-driven switches change.
    void refresca();
    void setTema(const TemaAplicada &tema);

    // The delete-all confirmation while it shows.
    QMessageBox *confirmacio() const;
    bool confirmaEsborrar() const { return confirmacio() != nullptr; }

    BotoCursors *botoCursors() const { return m_cursors; }
    BotoAmagaTot *botoAmaga() const { return m_amaga; }
    const QList<GrupEinaView *> &grups() const { return m_grups; }
    // A rail button by its name: "regle", "lupa", "imant", "mantenir",
    // "bloqueja", "esborra", "arbre", "favorits".
    BotoEina *boto(const QString &nom) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Estat {
        std::optional<QString> eina;
        ModeImant imant = ModeImant::apagat;
        bool mantenir = false;
        bool hiHaFigures = false;
        bool bloquejat = false;
        QStringList favorits;
        bool favoritsVisibles = true;
        bool arbreObert = false;
        bool operator==(const Estat &) const = default;
    };
    Estat estat() const;
    BotoEina *nouBoto(const QString &nom, GlifEina glif, const QString &ajuda, std::function<void()> accio);
    void demanaEsborrar();
    void fesIRefresca(const std::function<void()> &accio);

    AccionsCarril m_accions;
    TemaAplicada m_tema;
    BotoCursors *m_cursors = nullptr;
    BotoAmagaTot *m_amaga = nullptr;
    QList<GrupEinaView *> m_grups;
    QList<BotoEina *> m_botons;
    QList<QWidget *> m_separadors;
    QPointer<QMessageBox> m_confirmacio;
    std::optional<Estat> m_mostrat;
};
