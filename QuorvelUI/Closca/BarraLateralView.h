#pragma once

// The left column of the main window: the logo and the collapse button, the
// registry's screen groups in the user's order with the selected screen
// highlighted, the release-notes and suggestion buttons and the appearance
// buttons. A pure view: the shell hands it the selection, the collapsed flag
// and the theme, and receives every action through callbacks. Group headers
// and rows can be dragged to reorder the column.

#include "Closca/RegistrePantalles.h"
#include "Temes/TemaAplicada.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class OrdreMenu;
class QAbstractButton;
class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// Where the drop line shows: at the top (abans) or bottom edge of a piece.
struct LiniaMenu {
    PecaMenu peca;
    bool abans = false;
    bool operator==(const LiniaMenu &) const = default;
};

class BarraLateralView : public QWidget {
    Q_OBJECT
public:
    struct Accions {
        std::function<void()> onPlega;
        std::function<void(const QString &)> onTema; // "clar", "fosc" or "sepia"
        std::function<void()> onSuggeriment;
        std::function<void()> onNovetats;
        // A new user order; none: back to the default order.
        std::function<void(const std::optional<QList<OrdreGrup>> &)> onOrdre;
        std::function<void(const QString &)> onTria;
    };

    BarraLateralView(const TemaAplicada &tema, const QUrl &baseURL, const QString &seleccio, bool plegada,
        Accions accions, OrdreMenu &ordreMenu, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &tema);
    // Why the theme asked for through the appearance buttons was not
    // applied, shown under them; none clears it.
    void setAvisTema(const std::optional<QString> &avis);
    const std::optional<QString> &avisTema() const { return m_avisTema; }
    void setSeleccio(const QString &id);
    void setPlegada(bool plegada);
    const TemaAplicada &tema() const { return m_tema; }
    const QString &seleccio() const { return m_seleccio; }
    bool plegada() const { return m_plegada; }

    static QString urlLogo(const QUrl &base, bool fonsClar);
    // "clar", "fosc" or "sepia" for the three built-in backgrounds.
    static std::optional<QString> temaActual(const QString &fonsHex);
    // The drag payload that names a piece.
    static QString textPeca(const PecaMenu &peca);

    // The colours of the column's chrome.
    QColor tintaForta() const;
    QColor tintaApagada() const;
    QColor farciment() const;

    // The groups as shown: the registry in the user's order.
    QList<GrupPantalles> grups() const;

    // Reordering state, shared by every header and row.
    const std::optional<PecaMenu> &arrossegant() const { return m_arrossegant; }
    void setArrossegant(const std::optional<PecaMenu> &peca) { m_arrossegant = peca; }
    const std::optional<LiniaMenu> &linia() const { return m_linia; }
    void setLinia(const std::optional<LiniaMenu> &linia);
    // A drop was accepted: moves the piece and reports the new order when
    // it differs from the current one.
    void deixa(const PecaMenu &peca, const PecaMenu &sobre, bool abans);
    // The line for a pointer over `sobre`, `abans` by the half-height rule.
    LiniaMenu lloc(const PecaMenu &sobre, bool abans) const;
    // Each row's hover asked again from the pointer's real position, after
    // the list moved under a still pointer (a scroll, a drop, a rebuild).
    void refrescaSota();
    // The context menu of a draggable piece (reset of the order).
    QMenu *menuContext(QWidget *pare);
    bool restablible() const;

    // The widgets, for the shell's tests and screenshots.
    QWidget *fila(const QString &id) const;
    QWidget *capGrup(const QString &titol) const;
    QAbstractButton *botoPlega() const { return m_plega; }
    QAbstractButton *botoNovetats() const { return m_novetats; }
    QAbstractButton *botoSuggeriment() const { return m_suggeriment; }
    QAbstractButton *botoTema(const QString &clau) const;
    QLabel *logo() const { return m_logo; }

    const Accions &accions() const { return m_accions; }

    QScrollArea *llistaGrups() const { return m_scroll; }

private:
    void construeix();
    // Scrolls the list just enough for the selected row to show.
    void mostraSeleccio();
    void omplePeu();
    void carregaLogo();

    TemaAplicada m_tema;
    QUrl m_baseURL;
    QString m_seleccio;
    bool m_plegada;
    Accions m_accions;
    OrdreMenu &m_ordreMenu;
    std::optional<PecaMenu> m_arrossegant;
    std::optional<LiniaMenu> m_linia;

    QVBoxLayout *m_columna = nullptr;
    QWidget *m_capcalera = nullptr;
    QLabel *m_logo = nullptr;
    QAbstractButton *m_plega = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_peu = nullptr;
    std::optional<QString> m_avisTema;
    QLabel *m_etiquetaAvisTema = nullptr; // in the expanded footer only
    QAbstractButton *m_novetats = nullptr;
    QAbstractButton *m_suggeriment = nullptr;
    int m_generacioLogo = 0;
};
