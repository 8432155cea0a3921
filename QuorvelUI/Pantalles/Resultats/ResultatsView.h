#pragma once

// The earnings screen ("resultats"): the companies of US markets presenting
// results today, this week or the coming days, with three summary cards,
// the tab and filter bar, a company search, one table per day, a help
// section and the source. The tab and filters are query keys of the record:
// changing one reloads it. The search filters the loaded rows; when none
// matches, after 0.3 s without typing, the backend's symbol search offers
// up to six companies. Every way out opens the security sheet of a ticker.
//
// A new record is shown in the widgets that exist: the search field keeps
// its text, cursor and focus, the help its open state.

#include "Kit/PantallaBase.h"
#include "Llistes/ResultatCerca.h"
#include "Pantalles/Resultats.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class Entorn;
class NavegacioClosa;
class QuorvelAPI;
class QTimer;
class ContingutResultats;
class BlocDiaResultats;
class GrupPlegable;
class Pista;
class PrimeraQueCap;
class QLineEdit;
class SelectorSegmentat;
class TargetaKPI;
class Xip;

class ResultatsView : public QWidget {
    Q_OBJECT
public:
    ResultatsView(
        QuorvelAPI &api, NavegacioClosa &navegacio, const Entorn *entorn, QWidget *parent = nullptr);
    ~ResultatsView() override;

    PantallaBase<PantallaResultats> *carregador() const { return m_carregador; }
    ContingutResultats *contingut() const;
    const Entorn *entorn() const { return m_entorn; }

    // The view state, as the next load and the drawing read it.
    const QString &pestanya() const { return m_pestanya; }
    qint64 minim() const { return m_minim; }
    bool meves() const { return m_meves; }
    const QString &cerca() const { return m_cerca; }
    const QList<ResultatCerca> &candidats() const { return m_candidats; }
    bool cap() const { return m_cap; }
    bool ajuda() const { return m_ajuda; }
    void setAjuda(bool obert) { m_ajuda = obert; }
    // The query of the next load.
    QMap<QString, QString> consulta() const;

    // The bar's actions: each changes the state, then reloads.
    void triaPestanya(const QString &pestanya);
    void triaMinim(qint64 minim);
    void commutaMeves();
    // The search field's text changed.
    void setCerca(const QString &text);
    // Return in the search field: the first matching row, else the first
    // candidate, else nothing.
    void obrePrimera();
    // Opens the security sheet of a ticker.
    void obre(const QString &simbol);

    // The first loaded row that the search matches.
    std::optional<ResultatDelDia> primeraFila() const;

Q_SIGNALS:
    // The candidates or the not-found flag changed.
    void cercaCanviada();

private:
    friend class ContingutResultats;
    // A record arrived or the text changed: a new search when the text or
    // the row it finds changed.
    void revisaCerca();
    void busca();
    QCoro::Task<void> cercaRemota(quint64 generacio, QString q);
    void refresca();

    QuorvelAPI &m_api;
    QPointer<NavegacioClosa> m_navegacio;
    const Entorn *m_entorn;
    PantallaBase<PantallaResultats> *m_carregador = nullptr;

    QString m_pestanya = QStringLiteral("avui");
    qint64 m_minim = 0;
    bool m_meves = false;
    QString m_cerca;
    QList<ResultatCerca> m_candidats;
    bool m_cap = false;
    bool m_ajuda = false;

    // What the running search is for: the trimmed text and the loaded row
    // it found (empty when none).
    std::optional<std::pair<QString, QString>> m_clauCerca;
    quint64 m_generacio = 0;
    QTimer *m_pausa;
};

// The page of one record. The bar, the search field and the help are built
// once; the cards, the search output and the days follow the record and
// the search.
class ContingutResultats : public QWidget, public ContingutPantalla<PantallaResultats> {
    Q_OBJECT
public:
    ContingutResultats(ResultatsView &vista, const PantallaResultats &r, QWidget *parent = nullptr);
    bool actualitza(const PantallaResultats &r) override;
    const PantallaResultats &registre() const { return m_r; }

    // Builds again what the record and the search decide.
    void refresca();
    // The text changed: each day's table takes its matching rows in place
    // and keeps the user's sort; days without a match hide.
    void refrescaCerca();
    void refrescaSortida();
    void refrescaXips();

    SelectorSegmentat *pestanyes() const { return m_pestanyes; }
    QLineEdit *campCerca() const { return m_camp; }
    PrimeraQueCap *barra() const { return m_barra; }
    // The chips in order, as shown.
    QList<Xip *> xips() const;
    // The summary cards' lines (title, value), or none.
    QList<QStringList> targetes() const;
    // The day blocks shown, in order.
    QList<BlocDiaResultats *> dies() const;
    // The output under the bar: the link to a loaded row, the candidates'
    // panel or the not-found hint; null while none shows.
    QWidget *sortida() const { return m_sortida; }
    QWidget *buit() const { return m_buit; }
    GrupPlegable *ajuda() const { return m_ajuda; }

private:
    ResultatsView &m_vista;
    PantallaResultats m_r;
    QWidget *m_targetes = nullptr;
    PrimeraQueCap *m_barra = nullptr;
    SelectorSegmentat *m_pestanyes = nullptr;
    QLineEdit *m_camp = nullptr;
    QWidget *m_caixaXips = nullptr;
    QWidget *m_caixaSortida = nullptr;
    QWidget *m_sortida = nullptr;
    QWidget *m_caixaDies = nullptr;
    QWidget *m_buit = nullptr;
    // One block per day of the record, in its order; hidden when the
    // search finds nothing in it.
    QList<BlocDiaResultats *> m_blocs;
    GrupPlegable *m_ajuda = nullptr;
    Pista *m_font = nullptr;
};
