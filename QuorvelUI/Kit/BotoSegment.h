#pragma once

// One segment of a two- or three-way choice made of buttons (an order's
// side and type, the editor's tabs): the chosen one is filled with its
// colour and written in bold, so that it reads as chosen at a glance on any
// background; the others are outlined only.
//
// Colours come from the button's palette when it paints: Window is what
// lies behind it, WindowText its text, Mid its outline, and the fill of the
// chosen segment is the colour given, else Highlight. A fill too close to
// the background (under 3:1) gives way to the text colour, in inverse.

#include <QPushButton>

#include <optional>

class BotoSegment : public QPushButton {
    Q_OBJECT
public:
    explicit BotoSegment(const QString &text, QWidget *parent = nullptr);

    void setColorTriat(std::optional<QColor> color);
    // The fill and the text of the chosen state, as painted.
    QColor fonsTriat() const;
    QColor textTriat() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<QColor> m_colorTriat;
};
