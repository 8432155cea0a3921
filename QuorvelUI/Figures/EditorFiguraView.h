#pragma once

// The property editor of one drawing: its tool's name, four tabs (style,
// text, coordinates or trade planner, visibility), an optional button that
// turns the drawing into a price alert, and "Esborra", the template menu and
// "Fet". Every control writes straight into the drawing in the store; the
// editor follows the drawing by its identifier, so a drawing removed or
// moved elsewhere in the list never receives another drawing's edits, and
// the editor closes when its drawing is gone.

#include "Figures/EditorFigura.h"
#include "Figures/Figure.h"
#include "Fonaments/CodisColor.h"
#include "Ordres/EntradaDePosicio.h"
#include "Ordres/Ordres.h"

#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class ControlEditor;
class FigureStore;
class PlantillesStore;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QuorvelAPI;

struct EntradesEditor {
    FigureStore *store = nullptr;
    QUuid id;
    bool fonsClar = false;
    int decimals = 2;
    QStringList propisMarcs;
    QuorvelAPI *api = nullptr;
    QString simbol;
    PlantillesStore *plantilles = nullptr;
    // Removes the drawing; by default it goes from the store by identifier.
    std::function<void()> onEsborra;
    // Places a price alert on the drawing and answers whether it worked;
    // absent: no alert button.
    std::function<QCoro::Task<bool>()> onAvis;
    // Closes whatever shows the editor.
    std::function<void()> onTanca;
    // Opens order entry with the prepared entry order; absent: the trade
    // planner offers no sending.
    std::function<void(const PeticioOrdre &)> obreOperar;
};

class EditorFiguraView : public QWidget {
    Q_OBJECT
public:
    using Pestanya = EditorFigura::Pestanya;

    explicit EditorFiguraView(EntradesEditor entrades, QWidget *parent = nullptr);
    ~EditorFiguraView() override;

    // The drawing as last read from the store.
    const Figure &figura() const { return m_f; }
    Pestanya pestanya() const { return m_pestanya; }
    void setPestanya(Pestanya p);
    const std::optional<bool> &avisPosat() const { return m_avisPosat; }
    const std::optional<OperarInfo> &operarInfo() const { return m_operarInfo; }

    // Parts, for the panel and the tests.
    QList<QAbstractButton *> botonsPestanya() const;
    QPushButton *botoAvis() const { return m_avis; }
    QPushButton *botoEsborra() const { return m_esborra; }
    QPushButton *botoFet() const { return m_fet; }
    QToolButton *botoPlantilla() const { return m_plantilla; }
    QMenu *menuPlantilla() const { return m_menu; }
    QWidget *contingut() const { return m_contingut; }
    QScrollArea *desplacament() const { return m_scroll; }
    // The titles of the sections the current tab shows, translated.
    QStringList titolsSeccions() const;

    void tanca();
    // The style-save prompt and the rename prompt of the template menu.
    void demanaNomPlantilla();
    void demanaReanomena(const QString &vell);

Q_SIGNALS:
    void tancat();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void escriu(const Figure &f);
    void modifica(const std::function<void(Figure &)> &canvi);
    void storeCanviat();
    void reconstrueix();
    void refresca();
    void ajustaAlcada();
    QString clauEstructura() const;
    QCoro::Task<void> demanaAvis();
    QCoro::Task<void> carregaOperar();
    void actualitzaAvis();
    void ompleMenuPlantilla();

    template <typename T> Vincle<std::optional<T>> camp(std::optional<T> Figure::*membre);
    Vincle<double> ambDefecte(std::optional<double> Figure::*membre, double defecte);
    void afegeix(ControlEditor *c, QVBoxLayout *l);

    void pestanyaEstil(QVBoxLayout *l);
    void blocFib(QVBoxLayout *l);
    void colorsPosicio(QVBoxLayout *l);
    void pestanyaText(QVBoxLayout *l);
    void pestanyaCoordenades(QVBoxLayout *l);
    void coordenadesPunts(QVBoxLayout *l);
    void coordenadesPosicio(QVBoxLayout *l);
    void omplePlanificades();
    void pestanyaVisibilitat(QVBoxLayout *l);

    EntradesEditor m_e;
    Figure m_f;
    QString m_clau;
    Pestanya m_pestanya = Pestanya::estil;
    bool m_tancat = false;
    bool m_primerCop = true;
    bool m_ajustPendent = false;
    QWidget *m_enfocar = nullptr;

    std::optional<bool> m_avisPosat;
    bool m_avisPendent = false;
    std::optional<OperarInfo> m_operarInfo;
    bool m_operarCarregant = false;

    QLabel *m_titol = nullptr;
    QButtonGroup *m_pestanyes = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_contingut = nullptr;
    QPushButton *m_avis = nullptr;
    QPushButton *m_esborra = nullptr;
    QToolButton *m_plantilla = nullptr;
    QMenu *m_menu = nullptr;
    QPushButton *m_fet = nullptr;

    QList<std::function<void()>> m_refrescos;
    QStringList m_titolsSeccions;
    // The trade planner's live parts.
    QLabel *m_resum = nullptr;
    QWidget *m_ordres = nullptr;
    QLabel *m_pistaCompte = nullptr;
    QWidget *m_enviament = nullptr;
    QPushButton *m_afegeixTP = nullptr;
};
