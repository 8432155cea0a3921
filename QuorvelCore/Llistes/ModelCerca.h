#pragma once

// The symbol search sheet without its widgets: the pause before a search,
// the generation that drops overtaken replies, the default hits built from
// the symbol list and the suggestions, the sections shown, the keyboard
// selection, the footer's section and the add of a hit to it. It runs on a
// Rellotge, so that tests move time by hand.
//
// The search state (`EstatCerca`) belongs to the terminal and outlives the
// sheet; everything else here starts afresh with each sheet. An add goes
// through the terminal's save gate and runs to its end even when the sheet
// is closed meanwhile.

#include "Llistes/GrupSimbols.h"
#include "Llistes/ResultatCerca.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class PortaSeccions;
class Rellotge;

// One shown hit with its place in the flat list the keyboard walks.
struct FilaPintada {
    int index = 0;
    ResultatCerca resultat;
    // "3|BINANCE:ETHUSDT": the row's identity, also for scrolling.
    QString id() const { return QString::number(index) + QLatin1Char('|') + resultat.simbol; }
    bool operator==(const FilaPintada &) const = default;
};

struct SeccioResultats {
    QString titol;
    QList<FilaPintada> files;
    bool operator==(const SeccioResultats &) const = default;
};

// One item of the list as the sheet draws it, top to bottom.
struct ElementCerca {
    enum class Tipus { capcalera, fila, botoTot };
    Tipus tipus = Tipus::capcalera;
    QString text; // a header's title, or the button's label
    int index = -1; // a row's place in the flat list
    ResultatCerca resultat;
};

class ModelCerca : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 pausaMs = 250;
    static constexpr qint64 focusMs = 150;
    static constexpr qint64 seleccionaTotMs = 180;

    using Cercador = std::function<QCoro::Task<ResultatsCerca>(QString)>;
    struct Entrades {
        Cercador cerca;
        PortaSeccions *porta = nullptr;
        std::function<QList<GrupSimbols>()> grups;
        EstatCerca *estat = nullptr; // the terminal's
        std::function<void(const QString &)> onSelect;
        std::function<void()> onTanca;
        Rellotge *rellotge = nullptr;
        // A failed search, to the error reporter (screen "cercador").
        std::function<void(std::exception_ptr)> informa;
        // Every failure, so that an expired log-in ends the session.
        std::function<void(std::exception_ptr)> anota;
    };

    explicit ModelCerca(Entrades e, QObject *parent = nullptr);
    ~ModelCerca() override;

    // --- State ---
    const EstatCerca &estat() const { return *m_e.estat; }
    const QString &destiSeccio() const { return m_desti; }
    const std::optional<int> &seleccio() const { return m_seleccio; }
    const std::optional<QString> &errorCerca() const { return m_errorCerca; }
    const std::optional<QString> &errorAfegeix() const { return m_errorAfegeix; }
    bool cercant() const { return m_cercant; }
    bool enviant() const { return m_enviant; }
    quint64 generacio() const { return m_generacio; }

    // --- Derived ---
    QList<SeccioResultats> seccionsPintades() const;
    QList<SeccioResultats> seccionsPerDefecte() const;
    const QList<ResultatCerca> &plana() const;
    // What the list shows, headers and rows, in order.
    const QList<ElementCerca> &elements() const;
    ResultatsCerca resultatsPerDefecte() const;
    QList<ResultatCerca> suggeritsActuals() const;
    QString nomMenaActiva() const; // the Catalan source text
    QStringList opcionsSeccio() const;
    static ResultatCerca resultatDeFila(const FilaSimbol &f);
    static bool esCasaCripto(const QString &prefix);

    // --- Operations ---
    void enObrir();
    // The query field changed.
    void setText(const QString &text);
    // A chip.
    void triaMena(const QString &codi);
    // The button that shows every kind.
    void mostraTot();
    void setDestiSeccio(const QString &s);
    // The terminal's list changed.
    void grupsCanviats();
    void revalidaSeccio();
    // A click on a hit (or Return): open it and close the sheet.
    void obre(const QString &simbol);
    // "+" of a hit: into the footer's section, then open it.
    void afegeix(const QString &simbol);
    // Qt key codes; true consumes the key.
    bool tecla(int key);

Q_SIGNALS:
    void canviat();
    void seleccioCanviada(std::optional<int> index);
    // The query field should take the focus / select its whole text.
    void demanaFocus();
    void seleccionaTot();

private:
    void reprogramaCerca(const QString &text);
    QCoro::Task<void> fesCerca(QString q, quint64 g);
    void afegeixASeccio(const QString &simbol, const QString &aSeccio);
    void posaSeleccio(std::optional<int> s);
    void avisa();
    QList<GrupSimbols> grups() const;

    Entrades m_e;
    QPointer<PortaSeccions> m_porta;
    QString m_desti;
    std::optional<int> m_seleccio;
    std::optional<QString> m_errorCerca;
    std::optional<QString> m_errorAfegeix;
    bool m_cercant = false;
    bool m_enviant = false;
    quint64 m_generacio = 0;

    // The default hits and sections, by list version and kind.
    quint64 m_versioGrups = 0;
    struct PerDefecte {
        quint64 versio = 0;
        QString mena;
        ResultatsCerca resultats;
        QList<SeccioResultats> seccions;
    };
    mutable std::optional<PerDefecte> m_perDefecte;
    const PerDefecte &perDefecte() const;
    // What the list draws, rebuilt after each change.
    mutable std::optional<QList<ElementCerca>> m_elements;
    mutable std::optional<QList<ResultatCerca>> m_plana;
};
