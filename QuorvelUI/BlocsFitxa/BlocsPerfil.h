#pragma once

// The security sheet's blocks about the security beyond its fundamentals:
// its return profile and the funds that hold it (fed by the sheet's record),
// and its peers (loaded when first shown).

#include "Kit/EstilKit.h"
#include "Pantalles/PantallaValor.h"

#include <QPointer>

#include <memory>
#include <optional>

class NavegacioClosa;
class QuorvelAPI;
class QVBoxLayout;

namespace BlocsPerfil {
// The rows of the return profile's two tables and its hint line.
QList<std::pair<QString, QString>> filesAnys(const PerfilValor::Anys &a);
QList<std::pair<QString, QString>> filesCaigudes(const PerfilValor::Caigudes &c);
QString pistaPerfil(const PerfilValor &p);
// "YYYY-MM-DD" as "DD/MM/YYYY".
QString dataPerfil(const QString &text);
// The funds block's sentence, "Cartera" cell and currency sign.
QString pistaFons(const FonsQueLaTenen &f);
QString carteraFons(const QString &periode);
QString signeDivisa(const QString &codi);
} // namespace BlocsPerfil

class BlocPerfil : public WidgetKit {
    Q_OBJECT
public:
    BlocPerfil(const PerfilValor &p, const Entorn *entorn, QWidget *parent = nullptr);
};

class BlocFonsQueLaTenen : public WidgetKit {
    Q_OBJECT
public:
    BlocFonsQueLaTenen(const FonsQueLaTenen &f, NavegacioClosa *navegacio, const Entorn *entorn,
        QWidget *parent = nullptr);
    // A row's click: the fund's sheet in place of this one.
    void obre(qsizetype fila);

private:
    FonsQueLaTenen m_f;
    QPointer<NavegacioClosa> m_navegacio;
};

// Draws nothing until peers arrive; a failed or empty load leaves it empty.
class BlocComparables : public WidgetKit {
    Q_OBJECT
public:
    BlocComparables(QuorvelAPI &api, const QString &t, NavegacioClosa *navegacio, const Entorn *entorn,
        QWidget *parent = nullptr);
    ~BlocComparables() override;

    const std::optional<Comparables> &comparables() const { return m_c; }
    // Another ticker: a new load, the one running dropped.
    void setTicker(const QString &t);
    // A row's click: the peer's sheet, unless it is this company or has no ticker.
    void obre(qsizetype fila);

Q_SIGNALS:
    void carregat();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carrega();
    void omple();

    QuorvelAPI &m_api;
    QString m_t;
    QPointer<NavegacioClosa> m_navegacio;
    std::optional<Comparables> m_c;
    bool m_carregat = false;
    quint64 m_generacio = 0;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
    QVBoxLayout *m_columna;
};
