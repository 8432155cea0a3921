#pragma once

// The configurable table of the screens: over the simple table, the user
// hides columns, picks a row density, filters by text, sorts by one or
// several columns (Shift adds a column), groups by a column with a count and
// an optional sum, and keeps arrangements as named views on the backend.
// Without grouping at most 100 rows are drawn until the user asks for all.

#include "Kit/ModelVistes.h"
#include "Kit/TaulaSimple.h"

#include <QPushButton>

#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QuorvelAPI;

class TaulaParam : public WidgetKit {
    Q_OBJECT
public:
    using CelFn = TaulaSimple::CelFn;

    // `api` may be null: the table then keeps its arrangement locally only.
    TaulaParam(const Entorn *entorn, QuorvelAPI *api, const QString &id, QWidget *parent = nullptr);
    ~TaulaParam() override;

    // A new key loads that table's saved views.
    void setId(const QString &id);
    void setColumnes(const QList<Columna> &columnes);
    void setFiles(qsizetype n, ReglesTaula::ValorFn valor, ReglesTaula::TextFn text, CelFn cel);
    void setAgrupables(const QList<int> &agrupables);
    void setSuma(std::optional<int> suma);
    void setAlClicar(std::function<void(qsizetype)> f);

    const EstatTaula &estat() const { return m_estat; }
    void setEstat(const EstatTaula &estat);
    const QString &filtre() const { return m_filtre; }
    void setFiltre(const QString &filtre);
    const VistesTaula &vistes() const;
    // The label of the views menu.
    QString textMenuVistes() const;
    const ReglesTaula::Processades &processades() const { return m_proc; }

    // The table on screen (grouped or not, one).
    QList<TaulaSimple *> taules() const { return m_taules; }
    // The "show all" button, when it shows.
    QPushButton *botoTotes() const { return m_totes && !m_totes->isHidden() ? m_totes : nullptr; }
    QToolButton *menuVistes() const { return m_botoVistes; }
    QToolButton *menuColumnes() const { return m_botoColumnes; }

    // Loads the saved views of the current key (also done when first shown).
    QCoro::Task<void> carregaVistes();

protected:
    void showEvent(QShowEvent *e) override;
    void entornCanviat() override;

private:
    void refresca();
    void construeixMenus();
    void ompleMenuColumnes();
    void ompleMenuVistes();
    void triaVista(const QString &nom);
    void configura(TaulaSimple *t, const QList<qsizetype> &files, bool ambTitols);

    QuorvelAPI *m_api;
    QString m_id;
    QList<Columna> m_columnes;
    qsizetype m_n = 0;
    ReglesTaula::ValorFn m_valor;
    ReglesTaula::TextFn m_text;
    CelFn m_cel;
    QList<int> m_agrupables;
    std::optional<int> m_suma;
    std::function<void(qsizetype)> m_alClicar;

    EstatTaula m_estat;
    QString m_filtre;
    bool m_totesFiles = false;
    bool m_mostrat = false;
    std::unique_ptr<ModelVistes> m_model;
    VistesTaula m_vistesLocals;
    ReglesTaula::Processades m_proc;

    QToolButton *m_botoColumnes;
    QList<QToolButton *> m_densitats;
    QComboBox *m_grup;
    QLineEdit *m_camp;
    QToolButton *m_botoVistes;
    QVBoxLayout *m_cos;
    QWidget *m_contingut = nullptr;
    QList<TaulaSimple *> m_taules;
    TaulaSimple *m_unica = nullptr;
    QPushButton *m_totes = nullptr;
};
