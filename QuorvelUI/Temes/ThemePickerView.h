#pragma once

// The chart's theme picker: a top-bar button that opens a popover with every
// theme as a swatch, the backend's themes first, then the user's own. A
// click on a swatch applies that theme; own themes can also be edited,
// deleted and created in the theme editor. The picker keeps no copy of the
// themes and calls no backend: its owner hands in the lists and receives
// every decision through the callbacks, then hands in the new lists.

#include "Temes/EditorTemaView.h"
#include "Temes/Tema.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BotoBarra;
class QFrame;
class QGridLayout;
class QLabel;
class QToolButton;
class QScrollArea;

// A theme as a swatch: a strip of its up and down colours over its
// background, and its name.
class MostraTema : public QAbstractButton {
    Q_OBJECT
public:
    MostraTema(
        QString nom, QString fons, QString puja, QString baixa, QColor tinta, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {90, 24 + 4 + 18}; }
    QSize minimumSizeHint() const override { return {60, 24 + 4 + 18}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_fons, m_puja, m_baixa;
    QColor m_tinta;
};

class ThemePickerView : public QWidget {
    Q_OBJECT
public:
    using OnSelect = std::function<void(QString clau, std::optional<TemaColors> colors)>;
    using OnDesa = EditorTemaView::Desa;
    using OnEsborra = std::function<void(QString nom)>;

    // Without `onDesa` there is no own-themes section, no editing and no
    // creation. With `botoPropi` false the picker draws no button: its owner
    // opens it with setObert().
    ThemePickerView(OnSelect onSelect, OnDesa onDesa, OnEsborra onEsborra, bool botoPropi = true,
        QWidget *parent = nullptr);

    // What the owner hands in; the popover is rebuilt from it.
    void setDades(QMap<QString, Tema> temes, QMap<QString, TemaColors> propis, TemaAplicada tema,
        QList<PaletaTema> paletes, std::optional<TemaColors> actuals);

    bool obert() const;
    void setObert(bool obert);
    // The wait between closing the popover and opening the editor (0.35 s).
    void setRetardEditor(int ms) { m_retardEditor = ms; }

    // Parts, for the owner and the tests.
    BotoBarra *boto() const { return m_boto; }
    QFrame *popover() const { return m_popover; }
    EditorTemaView *editor() const { return m_editor; }
    QList<MostraTema *> mostres() const;
    QList<QToolButton *> llapis() const;
    QAbstractButton *rajolaNou() const { return m_rajolaNou; }
    QLabel *capcaleraPropis() const { return m_capcalera; }
    // Edits an own theme, or creates one with an empty previous name.
    void edita(EdicioTema edicio);
    void creaNou();

Q_SIGNALS:
    void obertCanviat(bool obert);

protected:
    bool eventFilter(QObject *objecte, QEvent *event) override;

private:
    void construeixPopover();
    void ompleFulla();
    void actualitzaBoto();
    void tria(const QString &clau, const std::optional<TemaColors> &colors);
    QWidget *propi(const QString &nom, const TemaColors &colors, QWidget *pare);

    OnSelect m_onSelect;
    OnDesa m_onDesa;
    OnEsborra m_onEsborra;
    QMap<QString, Tema> m_temes;
    QMap<QString, TemaColors> m_propis;
    TemaAplicada m_tema;
    QList<PaletaTema> m_paletes;
    std::optional<TemaColors> m_actuals;
    int m_retardEditor = 350;

    BotoBarra *m_boto = nullptr;
    QWidget *m_miniMostra = nullptr;
    QFrame *m_popover = nullptr;
    QScrollArea *m_fulla = nullptr;
    QWidget *m_contingut = nullptr;
    QLabel *m_capcalera = nullptr;
    QAbstractButton *m_rajolaNou = nullptr;
    QPointer<EditorTemaView> m_editor;
};
