#pragma once

// The symbol search sheet over the chart: a title with its close button,
// the query field, the error lines, the kind chips, the hits (one list view
// painted by one delegate: section headers, hit rows with their "+", the
// button that shows every kind) and the footer with the section that "+"
// saves to. Its behaviour lives in ModelCerca; this is its look, its mouse
// and its keyboard.

#include "Llistes/ModelCerca.h"
#include "Temes/TemaAplicada.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

class MonitorTeclat;
class PortaSeccions;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QuorvelAPI;
class Rellotge;

namespace CercaFull {
class Llista;
class Model;
class Roda;
} // namespace CercaFull

// The pill of one search kind.
class XipFiltre : public QAbstractButton {
    Q_OBJECT
public:
    XipFiltre(const QString &nom, bool actiu, const TemaAplicada &tema, std::function<void()> accio,
        QWidget *parent = nullptr);
    bool actiu() const { return m_actiu; }
    void setActiu(bool a);
    void setTema(const TemaAplicada &t);
    QSize sizeHint() const override;
    // The colours of its text and fill.
    QColor colorText() const;
    QColor colorFons() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_actiu;
    TemaAplicada m_tema;
};

// One hit's row: its geometry, shared by the painting and the mouse.
namespace FilaResultat {
inline constexpr int alt = 36;
// The "+" button's rectangle in a row.
QRectF rectMes(const QRectF &fila, const QFont &lletraMes);
} // namespace FilaResultat

class SymbolSearchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ample = 760;
    static constexpr int alt = 560;

    struct Entrades {
        QuorvelAPI *api = nullptr;
        PortaSeccions *porta = nullptr;
        std::function<QList<GrupSimbols>()> grups;
        EstatCerca *cerca = nullptr;
        std::function<void(const QString &)> onSelect;
        std::function<void()> onTanca;
        TemaAplicada tema;
        Rellotge *rellotge = nullptr;
        std::function<void(std::exception_ptr)> anota;
        // Replaces the backend search (tests, benchmarks).
        ModelCerca::Cercador cercador;
    };

    explicit SymbolSearchView(Entrades e, QWidget *parent = nullptr);
    ~SymbolSearchView() override;

    ModelCerca *model() const { return m_model; }
    // The terminal's list changed.
    void grupsCanviats();
    void setTema(const TemaAplicada &t);
    const TemaAplicada &tema() const { return m_e.tema; }

    // --- For the terminal and for tests ---
    QLineEdit *camp() const { return m_camp; }
    QListView *llista() const;
    QComboBox *seccio() const { return m_seccio; }
    QPushButton *botoTanca() const { return m_tanca; }
    QLabel *textErrorCerca() const { return m_errorCerca; }
    QLabel *textErrorAfegeix() const { return m_errorAfegeix; }
    const QList<XipFiltre *> &xips() const { return m_xips; }
    bool rodaVisible() const;
    // The list row of a hit's running index, or -1.
    int filaDeIndex(int index) const;
    // Presses "+" of the list row / clicks the row (as the mouse does).
    void premMes(int filaLlista);
    void clicaFila(int filaLlista);
    // The logo of a hit, or a null image (asked for once).
    QImage logo(const ResultatCerca &r);
    // Colours of the sheet, by the theme's light flag.
    QColor tinta() const;
    QColor apagat() const;
    QColor colorLinia() const;
    QColor fons() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool tecla(QKeyEvent *e);
    void refresca();
    void refesEstil();
    void refesSeccions();
    void centra(std::optional<int> index);

    Entrades m_e;
    ModelCerca *m_model;
    MonitorTeclat *m_monitor;
    QLabel *m_titol;
    QPushButton *m_tanca;
    QWidget *m_marcCamp;
    QLineEdit *m_camp;
    CercaFull::Roda *m_roda;
    QLabel *m_errorCerca;
    QLabel *m_errorAfegeix;
    QScrollArea *m_zonaXips;
    QList<XipFiltre *> m_xips;
    CercaFull::Model *m_files;
    CercaFull::Llista *m_llista;
    QWidget *m_peu;
    QLabel *m_textPeu;
    QLabel *m_puntPeu;
    QComboBox *m_seccio;
    QHash<QString, QImage> m_logos;
    QSet<QString> m_logosDemanats;
    bool m_omplintSeccions = false;
    qsizetype m_nombreElements = -1;
    QString m_primerElement;

    friend class CercaFull::Llista;
};
