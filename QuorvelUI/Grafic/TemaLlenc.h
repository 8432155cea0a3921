#pragma once

// The colours the canvas draws with, taken from the applied chart theme.
// The one place the canvas reads theme colours from.

#include <QColor>
#include <QString>

struct TemaLlenc {
    QString fonsHex = QStringLiteral("#ffffff");
    QString reixaHex = QStringLiteral("#eef0f4");
    QString pujaHex = QStringLiteral("#26a69a");
    QString baixaHex = QStringLiteral("#ef5350");
    QString textHex = QStringLiteral("#434651");
    QString voraPujaHex = QStringLiteral("#26a69a");
    QString voraBaixaHex = QStringLiteral("#ef5350");
    QString metxaPujaHex = QStringLiteral("#26a69a");
    QString metxaBaixaHex = QStringLiteral("#ef5350");

    QColor fons, reixa, puja, baixa, text, voraPuja, voraBaixa, metxaPuja, metxaBaixa;
    bool fonsClar = true;

    // Colours parsed from the texts; a text that is no colour keeps the
    // light default of its field.
    void resol();

    static TemaLlenc clar();
    static TemaLlenc fosc();

    // Fill of a narrow body: the body colour when it reads on the
    // background, else the border or wick colour that reads better.
    QColor colorEstreta(bool puja) const;
    // The background moved towards a grey level by a weight.
    QColor barreja(int cap, double pes) const;
    // The ink of marks over the chart.
    QColor tinta() const;
    // Box of axis labels of the crosshair.
    QColor caixaCreuat() const;
};

// "#rrggbb" to a colour; invalid for any other text.
QColor colorHex(const QString &hex);
// The colour of a text, or the grey fallback of the light or dark theme.
QColor colorOGris(const QString &hex, bool fonsClar);
