#pragma once

// The layer of the price pane that paints what the user's scripts return
// besides their plotted series: bar backgrounds, boxes, lines, shapes,
// the strategy's trade marks, labels and tables, then the replay's paper
// trades. It keeps no state but a cache of measured texts, which lives as
// long as the results it measured.

#include "Grafic/Candle.h"
#include "Grafic/ChartTransform.h"
#include "Grafic/Indicador.h"
#include "Indicadors/ResultatPine.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPen>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <optional>

class QPainter;

class CapaScripts {
public:
    using Marca = ResultatPine::Estrategia::Marca;

    // The results by indicator instance id and their version (a new
    // version drops the measured texts).
    void setResultats(const QMap<QString, ResultatPine> &resultats, qint64 versio);
    void setIndicadors(const QList<Indicador> &indicadors) { m_indicadors = indicadors; }
    void setFonsClar(bool clar)
    {
        if (clar != m_clar)
            m_taules.clear();
        m_clar = clar;
    }
    void setMarquesReplay(const QList<Marca> &m) { m_marquesReplay = m; }
    const QList<Marca> &marquesReplay() const { return m_marquesReplay; }
    bool buida() const;

    // Paints the selected results, then the replay marks, into a pane of
    // size `mida` mapped by `t`; `serie` is the chart's time-ordered list.
    void pinta(QPainter &p, const ChartTransform &t, const QList<Candle> &serie, QSizeF mida);

    // --- The shared routines, public for the tests ---
    void pintaResultat(
        QPainter &p, const ResultatPine &r, const ChartTransform &t, const QList<Candle> &serie, QSizeF mida);
    void marques(QPainter &p, const QList<Marca> &m, const ChartTransform &t, QSizeF mida);
    void etiqueta(QPainter &p, const ResultatPine::Etiqueta &e, const ChartTransform &t);
    void taula(QPainter &p, const ResultatPine::Taula &taula, QSizeF mida);
    // The stroke of a line-style name and a width.
    static QPen traç(const std::optional<QString> &estil, double gruix, const QColor &color);
    // The system font at the size of a size name.
    static QFont lletra(const std::optional<QString> &mida);
    QColor tinta() const;
    // A text's size within the 400 × 200 measuring box, measured once per
    // results version.
    QSizeF mesura(const QString &text, const std::optional<QString> &mida);
    qsizetype textosMesurats() const { return m_mesures.size(); }

private:
    void text(QPainter &p, const QString &text, const std::optional<QString> &mida, const QColor &color,
        QPointF centre);

    QMap<QString, ResultatPine> m_resultats;
    qint64 m_versio = -1;
    QList<Indicador> m_indicadors;
    bool m_clar = true;
    QList<Marca> m_marquesReplay;
    struct TextMesurat {
        QSizeF mida;
        // Drawn as a prepared text when it needs no wrapping.
        std::optional<QStaticText> estatic;
    };
    const TextMesurat &mesurat(const QString &text, const std::optional<QString> &mida);
    // Draws a measured text with its top-left corner at `origen`.
    void dibuixa(QPainter &p, const QString &text, const std::optional<QString> &mida, const QColor &color,
        QPointF origen);
    QHash<QString, TextMesurat> m_mesures;
    // Tables stay where they are while the chart pans: each is drawn once
    // into a picture per results, pane size and pixel ratio.
    struct TaulaEnCau {
        QSizeF pane;
        qreal dpr = 1;
        QPointF origen;
        QImage imatge;
    };
    void taulaEnCau(QPainter &p, const ResultatPine::Taula &taula, QSizeF mida);
    QHash<const ResultatPine::Taula *, TaulaEnCau> m_taules;
};
