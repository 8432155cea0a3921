#pragma once

// The floating bar of the user's favourite drawing tools, over the chart.
// A click on a tool makes it active; dragging one tool onto another
// reorders them; the handle moves the bar, the last button turns it. The
// favourites, their order, the bar's side, orientation and offset are the
// rail's stored preferences, read again on every change of them.
//
// The terminal makes the bar a child laid over its main row (rail, chart,
// symbol list) and hands it, on every change of geometry, that row's
// rectangle and the chart area's rectangle inside it; the bar sizes and
// places itself from them.
//
// Reordering follows only drags that started on this bar: each carries a
// private type with a token of that one drag, and the dragged code is
// forgotten as soon as the drag ends, dropped or not, so a later text
// dragged in from elsewhere reorders nothing.

#include "Figures/PlacaFavorits.h"
#include "Temes/TemaAplicada.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PreferenciesCarril;
class QBoxLayout;
class QDrag;
class QMimeData;

namespace BarraFavoritsDetall {
class BotoFavorit;
class AnsaFavorits;
class BotoGira;
} // namespace BarraFavoritsDetall

class BarraFavoritsView : public QWidget {
    Q_OBJECT
public:
    static inline const QString tipusMime = QStringLiteral("application/x-quorvel-favorit");

    BarraFavoritsView(PreferenciesCarril *prefs, const TemaAplicada &tema, QWidget *parent = nullptr);

    // The overlay's rectangle in the parent's coordinates and the chart
    // area's in the overlay's.
    void setMarcs(const QRectF &overlay, const QRectF &grafic);
    void setTema(const TemaAplicada &tema);
    // The tool the chart has active, drawn as the active button.
    void setEinaActiva(const std::optional<QString> &codi);
    // Makes a tool active: the terminal's way, so that the tool's group
    // remembers it too.
    std::function<void(const QString &)> onActiva;

    // What is shown and where, for the terminal and tests.
    QStringList codis() const { return m_codis; }
    bool verticalAra() const { return m_vertical; }
    bool mostrada() const { return m_mostrada; }
    QRectF marcGrafic() const { return m_grafic; }
    QWidget *boto(const QString &codi) const;
    QWidget *ansa() const;
    QWidget *botoGira() const;
    std::optional<QString> arrossegat() const { return m_arrossegat; }

    // How a drag of a tool runs; the platform's own by default. Tests put
    // their own here to drive the drag events.
    std::function<Qt::DropAction(QDrag *)> executaArrossegament;

    // --- Called by the bar's own items ---
    void activa(const QString &codi);
    void giraOrientacio();
    void arrossegaAnsa(QPointF translacio);
    void acabaAnsa(QPointF translacio);
    void cancelaAnsa();
    void iniciaArrossegament(const QString &codi, QWidget *font);
    bool acceptaArrossegament(const QMimeData *mime) const;
    void entraArrossegament(const QString &desti);
    void deixaArrossegament();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void llegeix();
    void refesBotons();
    void reordena();
    void situa();
    QPointF desplaçament() const;

    PreferenciesCarril *m_prefs;
    TemaAplicada m_tema;
    QRectF m_overlay;
    QRectF m_grafic;
    std::optional<QString> m_einaActiva;

    QStringList m_codis;
    LlocFavorits m_lloc;
    QString m_llocCru;
    bool m_vertical = true;
    bool m_mostrada = false;
    PlacaFavorits::Estat m_estat;
    QPointF m_arrossegant;

    std::optional<QString> m_arrossegat;
    QByteArray m_testimoni;

    QBoxLayout *m_capa;
    BarraFavoritsDetall::AnsaFavorits *m_ansa;
    BarraFavoritsDetall::BotoGira *m_gira;
    QHash<QString, BarraFavoritsDetall::BotoFavorit *> m_botons;
};
