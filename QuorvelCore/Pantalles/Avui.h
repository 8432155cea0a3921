#pragma once

// Records of the today screen and the element rows other screens share with
// it: an economic release is also a row of the home screen and of the
// economic calendar's days.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"
#include "Fonaments/Moneda.h"
#include "Pantalles/FilaCartera.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One scheduled economic release.
struct Esdeveniment {
    QString quan; // when it happens
    std::optional<QString> pais;
    std::optional<QString> bandera; // flag of the country
    std::optional<QString> moneda;
    std::optional<QString> titol;
    std::optional<QString> periode; // period the figure refers to
    std::optional<QString> unitat;
    std::optional<double> real; // published figure
    std::optional<double> previst; // forecast
    std::optional<double> anterior; // previous figure
    std::optional<qint64> pes;
    std::optional<QString> importancia;
    std::optional<QString> font;
    std::optional<QString> desviacio; // of the published figure from the forecast
    std::optional<QString> hora;
    std::optional<QString> quanCurt;

    bool operator==(const Esdeveniment &) const = default;
    static Esdeveniment descodifica(const Lector &l);
};

// One day of the economic calendar with its releases; a release that cannot
// be read is an empty slot of `fetsLlista`.
// A treemap box without a ticker is the portfolio's cash.
inline bool esEfectiu(const PeçaMapaCartera &p)
{
    return !p.ticker.has_value();
}

struct DiaCalendari {
    QString dia;
    QList<Tolerant<Esdeveniment>> fetsLlista;

    bool operator==(const DiaCalendari &) const = default;
    static DiaCalendari descodifica(const Lector &l);
    QList<Esdeveniment> fets() const { return llegides(fetsLlista); }
};

// One agenda entry of a held company: an earnings date or a dividend.
struct FetAgenda {
    QString ticker;
    std::optional<QString> nom;
    std::optional<double> quantitat;
    std::optional<QString> divisa;
    QString mena;
    QString dia;
    std::optional<double> bpa;
    std::optional<double> bpaAlt;
    std::optional<double> bpaBaix;
    std::optional<bool> confirmada;
    std::optional<double> perAccio;
    std::optional<double> importe;

    bool operator==(const FetAgenda &) const = default;
    static FetAgenda descodifica(const Lector &l);
};

struct AgendaAvui {
    QList<Tolerant<FetAgenda>> fetsCrus;
    std::optional<double> cobrar; // to be collected over the agenda
    std::optional<bool> senseCanvi;

    bool operator==(const AgendaAvui &) const = default;
    static AgendaAvui descodifica(const Lector &l);
    QList<FetAgenda> fets() const { return llegides(fetsCrus); }
};

// One alert of the day.
struct Avis {
    QString mena; // "dada": a plain fact, shown without a direction
    std::optional<double> pes;
    QString frase; // Catalan, with "{}" placeholders
    QList<AnyCodableValue> valors;
    std::optional<QStringList> detall; // two lines: the risk detail it opens
    std::optional<bool> amunt;
    std::optional<QString> bandera;
    std::optional<QString> ticker;
    std::optional<QString> nom;
    std::optional<double> pct;
    std::optional<double> eur;

    bool operator==(const Avis &) const = default;
    static Avis descodifica(const Lector &l);
    QString text() const { return ompleFrase(frase, valors); }
};

// One thing coming in the next days.
struct CosaQueVe {
    QString data;
    QString hora;
    QString titol;
    QString mena;
    std::optional<QString> ticker;
    QString detall;
    std::optional<double> bpa;
    std::optional<QString> bandera;

    bool operator==(const CosaQueVe &) const = default;
    static CosaQueVe descodifica(const Lector &l);
    bool esResultat() const { return mena == QLatin1String("resultats"); }
};

// One expected dividend of a held position.
struct DividendPrevist {
    QString ticker;
    QString nom;
    std::optional<QString> ex; // shown as the last day to hold the shares
    std::optional<QString> pagament;
    std::optional<double> importTotal;
    QString moneda; // currency code
    std::optional<double> perAccio;
    std::optional<double> quantitat;

    bool operator==(const DividendPrevist &) const = default;
    static DividendPrevist descodifica(const Lector &l);
};

// The freshness of one data source. The reply sends the age as a sentence
// and its values; the record keeps the finished text.
struct FontFrescor {
    QString nom;
    QString estat; // "fresc", "vell", "ranci", or another word of the backend
    QString edat;

    bool operator==(const FontFrescor &) const = default;
    static FontFrescor descodifica(const Lector &l);
};

// The today screen (GET api/pantalla/avui). Strict: a fault in a required
// key fails the reply; the tolerant lists drop their bad rows, once, when
// the reply is read.
struct PantallaAvui {
    std::optional<QString> carteraNom;
    QList<FilaCartera> rows; // repriced live
    std::optional<double> total;
    std::optional<double> cost;
    std::optional<double> pnl;
    std::optional<double> pnlPct;
    std::optional<double> diaEur;
    QList<FilaCartera> mogudes;
    QList<Tolerant<Esdeveniment>> propersCrus;
    AgendaAvui agenda;
    QMap<QString, QString> menesAgenda;
    std::optional<Realitzat> realitzat;
    QList<FontFrescor> fonts;
    QMap<QString, QString> menes;
    QList<Tolerant<Avis>> avisosCrus;
    std::optional<bool> avisosActius;
    std::optional<QString> avisosChat;
    std::optional<QString> avisosEstat;
    Moneda moneda;
    std::optional<QHash<QString, QString>> directeCru; // ticker to stream symbol
    std::optional<QList<Tolerant<PeçaMapaCartera>>> mapaCru;
    std::optional<QList<Tolerant<CosaQueVe>>> queVeCru;
    std::optional<QList<Tolerant<DividendPrevist>>> dividendsCrus;

    bool operator==(const PantallaAvui &o) const;
    static PantallaAvui descodifica(const Lector &l);

    const QList<Esdeveniment> &propers() const { return m_propers; }
    const QList<Avis> &avisos() const { return m_avisos; }
    const QList<PeçaMapaCartera> &mapa() const { return m_mapa; }
    const QList<CosaQueVe> &queVe() const { return m_queVe; }
    const QList<DividendPrevist> &dividendsPrevistos() const { return m_dividends; }
    QHash<QString, QString> directe() const { return directeCru.value_or(QHash<QString, QString>{}); }

private:
    // The rows of the tolerant lists that decoded, read once.
    QList<Esdeveniment> m_propers;
    QList<Avis> m_avisos;
    QList<PeçaMapaCartera> m_mapa;
    QList<CosaQueVe> m_queVe;
    QList<DividendPrevist> m_dividends;
};
