#pragma once

// The chart terminal's top bar: the symbol, the pinned timeframes that fit
// and the timeframe catalogue, the drawing edits, then at the right end the
// chart type, replay, indicators, price alarm, themes, snapshot, settings
// and the panel toggles. It owns no data: everything it shows comes in
// through setDades() and every choice goes out through the actions. It keeps
// only what is on screen (open popovers, the code being typed, its width),
// and a new record rebuilds only the controls whose inputs changed.

#include "Grafic/Indicador.h"
#include "Grafic/TipusGrafic.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"
#include "Terminal/OrdresBarra.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class BotoBarra;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QMessageBox;
class QAbstractButton;
class QuadreNovaAlarma;
class ThemePickerView;

// What the terminal hands the bar.
struct DadesBarra {
    TemaAplicada tema = TemaAplicada::defecte();
    QString marc;
    QString simbol;
    QStringList barra;
    QStringList propis;
    QMap<QString, Tema> temes;
    QMap<QString, TemaColors> temesPropis;
    bool mostraLlista = true;
    bool calaixObert = true;
    QList<Indicador> indicadors;
    bool potDesfer = false;
    bool potRefer = false;
    bool hiHaFigures = false;
    int decimals = 2;
    bool replayActiu = false;
    bool compacte = false;
    TipusGrafic tipusGrafic = TipusGrafic::espelmes;
    QList<PaletaTema> paletesTema;
    std::optional<TemaColors> colorsTema;
};

class BarraView : public QWidget {
    Q_OBJECT
public:
    // The row's height: 30-point buttons between 4 points of padding.
    static constexpr int alcada = 38;

    // Actions left empty hide the controls that need them (menu, hide menu,
    // replay, snapshot); the others are always shown.
    explicit BarraView(AccionsBarra accions, QWidget *parent = nullptr);
    ~BarraView() override;

    void setDades(const DadesBarra &d);
    const DadesBarra &dades() const { return m_d; }

    // --- The rules of the timeframe buttons, as laid out now ---
    QStringList barraOrdenada() const;
    qsizetype quantsMarcsHiCaben() const;
    // The room the other controls take, as measured (at least the fixed
    // reserve of the fit rule).
    double reservaMesurada() const;
    QStringList marcsMostrats() const;
    double ampleBarra() const { return m_ample; }
    // The custom code being typed in the catalogue.
    const QString &nouMarc() const { return m_nouMarc; }
    void setNouMarc(const QString &t);
    bool nouMarcValid() const;
    // The catalogue's add action (the "+" button and Return).
    void afegeix();

    // --- Parts, for the terminal and the tests ---
    QAbstractButton *botoSimbol() const { return m_simbol; }
    QList<BotoBarra *> botonsMarc() const { return m_botonsMarc; }
    BotoBarra *botoCataleg() const { return m_cataleg; }
    BotoBarra *boto(const QString &nom) const;
    QWidget *ranuraIndicadors() const { return m_ranuraIndicadors; }
    ThemePickerView *temes() const { return m_temes; }
    // Open popovers and menus (none while closed).
    QFrame *cataleg() const;
    QFrame *popoverAlarma() const;
    QuadreNovaAlarma *quadreAlarma() const;
    QMessageBox *confirmacio() const;
    QMenu *menuTipus() const;
    QMenu *menuFoto() const;
    bool catalegObert() const;
    bool alarmaOberta() const;
    bool confirmaEsborrar() const;
    void obreCataleg();
    void obreAlarma();
    void tancaAlarma();
    void demanaEsborrarTot();
    void obreMenuTipus();
    void obreMenuFoto();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void construeix();
    void refesSimbol();
    void refesMarcs();
    void refesCataleg();
    void refesColors();
    void refesEines();
    double ampleCodi(const QString &codi) const;
    void colocaFila();
    QFrame *nouPopover(const QString &nom);
    void mostraPopover(QFrame *p, QWidget *ancora);
    QMenu *nouMenu(const QString &nom);

    AccionsBarra m_a;
    DadesBarra m_d;
    bool m_primera = true;
    double m_ample = 0;
    int m_desplacament = 0; // how far the row is scrolled when wider than the bar
    qsizetype m_quantsFets = -1;
    QString m_nouMarc;
    mutable QHash<QString, double> m_amples;

    QWidget *m_fila = nullptr;
    QHBoxLayout *m_capsa = nullptr;
    QWidget *m_scroll = nullptr;
    QAbstractButton *m_simbol = nullptr;
    QWidget *m_divisorSimbol = nullptr;
    BotoBarra *m_cercaCompacta = nullptr;
    QWidget *m_grupMarcs = nullptr;
    QHBoxLayout *m_capsaMarcs = nullptr;
    QList<BotoBarra *> m_botonsMarc;
    BotoBarra *m_cataleg = nullptr;
    QList<QWidget *> m_divisors;
    QHash<QString, BotoBarra *> m_botons;
    QWidget *m_ranuraIndicadors = nullptr;
    ThemePickerView *m_temes = nullptr;
    QPointer<QFrame> m_popCataleg;
    QPointer<QLineEdit> m_campNou;
    QPointer<QAbstractButton> m_botoMes;
    QPointer<QFrame> m_popAlarma;
    QPointer<QMessageBox> m_confirmacio;
    QPointer<QMenu> m_menuTipus;
    QPointer<QMenu> m_menuFoto;
};
