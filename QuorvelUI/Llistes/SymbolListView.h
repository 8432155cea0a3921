#pragma once

// The watch list beside the chart: the picker of named lists, the column
// captions, one list view over a flat model (top zone, group headers, rows)
// painted by one delegate, a message line and the new-section footer. Rows
// show live and polled prices; own sections are edited by menu, by the
// header buttons and by drag and drop, each change saved at once through
// the terminal's save gate.

#include "Directe/ConfigDirecte.h"
#include "Llistes/Llistes.h"
#include "Llistes/PortaSeccions.h"
#include "Temes/TemaAplicada.h"

#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class BucleLlista;
class ModelLlista;
class PreusViusLlista;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QuorvelAPI;
class Rellotge;
class SymbolListView;

namespace LlistaPanell {
class Caps;
class Vista;
class Nansa;
} // namespace LlistaPanell

enum class QuadreLlista { nova, reanomena };

class SymbolListView : public QWidget {
    Q_OBJECT
public:
    static inline const QString clauAmple = QStringLiteral("llista.ample");
    static inline const QString clauColUltim = QStringLiteral("llista.colUltim");
    static inline const QString clauColDia = QStringLiteral("llista.colDia");
    static inline const QString clauGrupsTancats = QStringLiteral("llista.grupsTancats");

    struct Entrades {
        QuorvelAPI *api = nullptr;
        PortaSeccions *porta = nullptr;
        Rellotge *rellotge = nullptr;
        std::function<QList<GrupSimbols>()> grups;
        QString simbolActiu;
        std::function<void(const QString &)> onSelect;
        std::function<void()> onCerca;
        bool actiu = false;
        TemaAplicada tema;
        ConfigDirecte directe = ConfigDirecte::perDefecte();
    };

    explicit SymbolListView(Entrades e, QWidget *parent = nullptr);
    ~SymbolListView() override;

    // --- What the terminal drives ---
    void setGrups(const QList<GrupSimbols> &g);
    void setSimbolActiu(const QString &s);
    void setActiu(bool a);
    void setTema(const TemaAplicada &t);
    void usaConfigDirecte(const ConfigDirecte &c);

    // --- State, for the terminal and for tests ---
    ModelLlista *model() const { return m_model; }
    BucleLlista *bucle() const { return m_bucle; }
    QListView *vista() const;
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<EstatLlistes> &llistes() const { return m_llistes; }
    double ample() const { return m_ample; }
    double ampleMostrat() const;
    double colUltim() const { return m_colUltim; }
    double colDia() const { return m_colDia; }
    const QSet<QString> &grupsTancats() const { return m_tancats; }
    const std::optional<QString> &acabatDAfegir() const { return m_acabatDAfegir; }
    const std::optional<QString> &destiArrossegament() const { return m_desti; }
    const std::optional<QString> &arrossegada() const { return m_arrossegada; }
    const std::optional<QString> &filaSotaElCursor() const { return m_filaSota; }
    const std::optional<QString> &grupSotaElCursor() const { return m_grupSota; }
    const std::optional<QString> &seccioEnEdicio() const { return m_seccioEnEdicio; }
    const QString &simbolActiu() const { return m_simbolActiu; }
    const TemaAplicada &tema() const { return m_tema; }
    QLineEdit *campNovaSeccio() const { return m_novaSeccio; }
    QPushButton *botoNovaSeccio() const { return m_botoNova; }
    QLineEdit *campReanomena() const { return m_campReanomena; }
    QToolButton *selector() const { return m_selector; }
    QPushButton *botoCerca() const { return m_botoCerca; }
    QWidget *caps() const;
    QWidget *nansaAmple() const;
    QLabel *liniaMissatge() const { return m_missatge; }
    // The picker's menu as it would open now.
    QMenu *menuLlistes();

    // --- The operations of the panel ---
    void plega(const QString &titol);
    void posaAmple(double ample, bool desa);
    void posaCap(bool ultim, double valor);
    Seccions seccionsActuals() const;
    bool mou(const QString &arrossegat, const QString &desti);
    void creaSeccioIDesa(const QString &nom);
    void comencaReanomenar(const QString &titol);
    void confirmaReanomenar(const QString &titol);
    void cancel·laReanomenar();
    void esborraSeccioIDesa(const QString &nom);
    void treuSimbolIDesa(const QString &simbol);
    void mouASeccioIDesa(const QString &simbol, const QString &a);
    void fesALlista(const QString &accio, const QString &id, const QString &nom, const QString &text);
    void importaDeFitxer(const QString &cami);
    // The row's context menu, as it would open for the row at `index`.
    QMenu *menuFila(int index);
    void carregaLlistes();

    // Drag state (kept by the list view).
    void setDesti(const std::optional<QString> &d);
    void setArrossegada(const std::optional<QString> &a) { m_arrossegada = a; }
    void setFilaSota(const std::optional<QString> &s);
    void setGrupSota(const std::optional<QString> &t);
    // The image of a row while it is dragged.
    QPixmap imatgeArrossegada(int index) const;
    // The logo of a row, or a null image (asked for once).
    QImage logo(const FilaSimbol &f);

Q_SIGNALS:
    void errorCanviat();
    void llistesCanviades();

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void desa(EdicioSeccions e);
    void posaError(const std::optional<QString> &e);
    void revela();
    void refesEstil();
    void refesReanomena();
    void refesSelector();
    void obreQuadre(QuadreLlista q);
    void obreConfirmacio(const QString &accio);

    Entrades m_e;
    QPointer<PortaSeccions> m_porta;
    ModelLlista *m_model;
    PreusViusLlista *m_viu;
    BucleLlista *m_bucle;
    LlistaPanell::Vista *m_vista;
    LlistaPanell::Caps *m_caps;
    LlistaPanell::Nansa *m_nansa;
    QToolButton *m_selector;
    QPushButton *m_botoCerca;
    QLabel *m_missatge;
    QLineEdit *m_novaSeccio;
    QPushButton *m_botoNova;
    QWidget *m_reanomena;
    QLineEdit *m_campReanomena;
    QWidget *m_peu;
    QWidget *m_capcalera;

    QString m_simbolActiu;
    TemaAplicada m_tema;
    bool m_actiu = false;
    std::optional<QString> m_error;
    std::optional<EstatLlistes> m_llistes;
    double m_ample = 310;
    std::optional<double> m_ampleArrossegant;
    double m_colUltim = 92;
    double m_colDia = 66;
    QSet<QString> m_tancats;
    QSet<QString> m_clausVistes;
    std::optional<QString> m_acabatDAfegir;
    std::optional<QString> m_desti;
    std::optional<QString> m_arrossegada;
    std::optional<QString> m_filaSota;
    std::optional<QString> m_grupSota;
    std::optional<QString> m_seccioEnEdicio;
    QHash<QString, QImage> m_logos;
    QSet<QString> m_logosDemanats;
    int m_generacioLlistes = 0;

    friend class LlistaPanell::Vista;
    friend class LlistaPanell::Nansa;
};
