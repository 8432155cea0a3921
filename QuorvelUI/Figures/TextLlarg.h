#pragma once

// Long texts of drawings (a pasted document in a text box, a note of
// thousands of lines): laid out once, and drawn only where they meet the
// painted area. Qt's text calls lay the whole text out on every frame and
// draw every line, even those far outside the clip: a text of 300,000
// characters cost over 100 ms a frame. Shorter texts are left to those
// calls, as they always were.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <memory>

class QPainter;

namespace TextLlarg {

// A text longer than this, in characters, is drawn here.
inline constexpr qsizetype caractersLlarg = 2048;
// A line longer than this is cut into pieces of about this many
// characters, at spaces where it has them.
inline constexpr qsizetype caractersPerPeca = 256;

bool esLlarg(const QString &text);

struct Peca {
    qsizetype inici = 0;
    qsizetype llarg = 0;
    double x = 0; // from the line's start
    double ample = 0;
};

class Disposicio {
public:
    Disposicio(const QFont &lletra, const QString &text);
    qsizetype linies() const { return m_inicis.size(); }
    QStringView linia(qsizetype i) const;
    // The widest line, measured the first time it is asked for.
    double ample() const;
    const QFont &lletra() const { return m_lletra; }

    // Draws the lines `pas` apart, the first one's baseline at `origen`,
    // each from `origen.x()`, in the painter's pen and this face: only the
    // lines, and of a long line only the pieces, that can reach the
    // painted area.
    void dibuixa(QPainter &p, QPointF origen, double pas) const;

private:
    void mesuraPeces(qsizetype linia) const;

    QFont m_lletra;
    QString m_text; // keeps the buffer the cache knows the text by
    QList<qsizetype> m_inicis;
    // Per line, its pieces once measured (empty: not yet).
    mutable QList<QList<Peca>> m_peces;
    mutable double m_ample = -1;
};

// The layout of a long text in a face, kept across frames: the same
// drawing's text (the same string, not a copy of its characters) is laid
// out once.
std::shared_ptr<const Disposicio> disposicio(const QFont &lletra, const QString &text);

// The size Qt's text call with a rectangle gives the text, top-left
// aligned: the widest line, and the lines' height.
QSizeF mida(const Disposicio &d);

// Draws the text top-left aligned in a box whose top-left corner is
// `caixa`, where Qt's text call with a rectangle puts each line.
void dibuixaComQt(QPainter &p, const Disposicio &d, QPointF caixa);

} // namespace TextLlarg
