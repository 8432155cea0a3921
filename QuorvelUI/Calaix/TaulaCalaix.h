#pragma once

// One table of the positions drawer: small upper-case headings that sort, a
// rule, then rows of fixed-width cells, all painted by the table itself (no
// widget per cell), only the rows inside the exposed area. A table wider
// than its room scrolls sideways with a bar shown only then. A row may be
// marked with an amber bar at its leading edge and may take clicks.
//
// Rows are handed in whole and compared with the rows shown: equal rows
// change nothing, so a refresh with the same data repaints nothing.

#include "Calaix/PaletaCalaix.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollBar;

// One cell: a line (`cel`), two lines (`dues`), a chip or a text button,
// optionally after a coin logo (`ambLogo`).
struct CelCalaix {
    enum class Tipus { cel, dues, xip, boto };
    Tipus tipus = Tipus::cel;
    QString dalt; // the text, or the upper line
    QString sota; // the lower line of `dues`
    QColor colorDalt; // invalid: ink (a chip: ink, or warn when `avis`)
    QColor colorSota; // invalid: muted
    bool negreta = false;
    bool avis = false; // a chip in the warning colour
    QString logo; // a coin code: the cell starts with its logo
    QString ajuda; // hover text (the button's)

    bool operator==(const CelCalaix &) const = default;

    static CelCalaix cel(QString t, QColor c = {}, bool negreta = false)
    {
        CelCalaix x;
        x.dalt = std::move(t);
        x.colorDalt = c;
        x.negreta = negreta;
        return x;
    }
    static CelCalaix dues(QString a, QString b, QColor ca = {}, QColor cb = {})
    {
        CelCalaix x;
        x.tipus = Tipus::dues;
        x.dalt = std::move(a);
        x.sota = std::move(b);
        x.colorDalt = ca;
        x.colorSota = cb;
        return x;
    }
    CelCalaix ambLogo(QString codi) &&
    {
        logo = std::move(codi);
        return std::move(*this);
    }
};

struct FilaCalaix {
    QList<CelCalaix> cels;
    bool marcada = false;
    bool clicable = false;
    bool operator==(const FilaCalaix &) const = default;
};

struct ColCalaix {
    QString titol; // Catalan source text; empty: no heading, no click
    double ample = 80;
    bool operator==(const ColCalaix &) const = default;
};

class TaulaCalaix : public QWidget {
    Q_OBJECT
public:
    static constexpr int altCapcalera = 26;

    explicit TaulaCalaix(QWidget *parent = nullptr);

    // Columns, the text columns (first click ascending) and whether the
    // headings sort.
    void setColumnes(QList<ColCalaix> cols, QSet<int> textos, bool ordenable = true);
    // The table's sort text ("3:d"); an unreadable one shows no arrow.
    void setOrdre(const QString &text);
    const QString &ordre() const { return m_ordre; }
    // Rows in the order shown; returns whether anything changed.
    bool setFiles(QList<FilaCalaix> files);
    const QList<FilaCalaix> &files() const { return m_files; }
    void setPaleta(const PaletaCalaix &p);
    // The least width (the drawer body less 20).
    void setAmpleMinim(double a);
    // The logo of a coin code: an image (null while none), and its initial.
    using FontLogo = std::function<std::pair<QImage, QString>(const QString &codi)>;
    void setFontLogo(FontLogo f) { m_fontLogo = std::move(f); }

    // The heading's text of a column ("CONTRACTE ▾").
    QString textCapcalera(int col) const;
    // Where things are, in the table's coordinates (scroll included).
    QRect rectCapcalera(int col) const;
    QRect rectFila(int fila) const;
    QRect rectCela(int fila, int col) const;
    int altFila() const { return m_altFila; }
    double ampleContingut() const;
    // How many times the rows were replaced (equal rows do not count).
    int canvisFiles() const { return m_canvis; }
    QScrollBar *barra() const { return m_barra; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

Q_SIGNALS:
    // A heading click asks for this new sort text.
    void ordreDemanat(const QString &text);
    void filaClicada(int fila);
    // The button cell of a row.
    void botoClicat(int fila);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool event(QEvent *e) override;

private:
    void recalcula();
    int desp() const;
    std::optional<std::pair<int, int>> celaA(QPoint p) const;
    void pintaCela(QPainter &p, const CelCalaix &c, const QRect &r) const;
    // One line at the left of `r`, vertically centred, cut at its right
    // edge; shaped once per text and font and kept, so that repaints and
    // scrolling draw without laying the text out again.
    void text(QPainter &p, const QRect &r, const QString &t, int lletra) const;

    QList<ColCalaix> m_cols;
    QList<double> m_x; // leading edge of each column
    QSet<int> m_textos;
    bool m_ordenable = true;
    QString m_ordre;
    QList<FilaCalaix> m_files;
    PaletaCalaix m_paleta = PaletaCalaix::de(false, Qt::white, Qt::white);
    double m_ampleMinim = 0;
    int m_altFila = 26;
    int m_canvis = 0;
    FontLogo m_fontLogo;
    QFont m_lletra, m_negreta, m_petita, m_capcalera;
    mutable QHash<QString, QStaticText> m_formes[4];
    QScrollBar *m_barra;
};

// The one-line empty state of a table.
class QLabel;
QLabel *buitCalaix(const QString &text, const PaletaCalaix &p, QWidget *parent = nullptr);
