#pragma once

// Small pieces the suitability and risk views share: plain-text labels in the
// kit's fonts, the framed note, the error text of a failed save and the
// "Desa"-style runner state.

#include "Kit/EstilKit.h"

#include <QLabel>

#include <exception>

namespace PecesIdoneitat {

// A plain label (texts from the backend are never read as rich text).
QLabel *text(const Entorn *e, const QString &t, double punts, QFont::Weight pes = QFont::Normal,
    bool secundari = false, QWidget *pare = nullptr);
void pintaText(QWidget *w, const QColor &c);
// The line shown for a failed save: the backend's own text for a refusal,
// the generic description of the failure otherwise.
QString textError(const std::exception_ptr &e);

} // namespace PecesIdoneitat

// A rounded frame: a fill and/or a 1 pt border of the palette.
class MarcIdoneitat : public WidgetKit {
    Q_OBJECT
public:
    enum class Estil { panell, vora };
    MarcIdoneitat(const Entorn *e, Estil estil, double radi, QWidget *pare = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Estil m_estil;
    double m_radi;
};

// A question's statement: a heading for assistive technology.
class EnunciatPregunta : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Registers the accessibility factory (once per process).
    static void registra();
};
