#pragma once

// The earnings records: the earnings screen (GET api/pantalla/resultats,
// keys "p" tab, "i" size filter, "meves" own companies only) and one
// company's earnings history (GET api/resultats-valor, key "t"), which the
// security sheet reads. A day, a company row or a quarter that cannot be
// read is left out alone; a summary, a next presentation or a tally that
// cannot be read becomes none.

#include "Fonaments/Descodifica.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The move of a share price around an earnings release.
struct ReaccioPreu {
    double pct = 0;
    QString des;
    QString fins;
    qint64 sessions = 0;

    bool operator==(const ReaccioPreu &) const = default;
    static ReaccioPreu descodifica(const Lector &l);
};

// One company presenting on one day.
struct ResultatDelDia {
    QString simbol;
    QString nom;
    QString moment;
    QString trimestre;
    std::optional<double> bpa;
    std::optional<double> previst;
    std::optional<double> sorpresa; // percent
    std::optional<double> capitalitzacio; // dollars
    std::optional<ReaccioPreu> reaccio;
    std::optional<QString> logo;
    std::optional<QString> inicial;
    std::optional<bool> meu;

    bool operator==(const ResultatDelDia &) const = default;
    static ResultatDelDia descodifica(const Lector &l);
};

struct DiaResultatsEmpreses {
    QString dia;
    QList<ResultatDelDia> files;
    qint64 amagats = 0; // left out by the size filter
    bool error = false; // the earnings calendar did not answer for the day

    bool operator==(const DiaResultatsEmpreses &) const = default;
    static DiaResultatsEmpreses descodifica(const Lector &l);
};

struct ResumResultats {
    qint64 n = 0;
    qint64 publicades = 0;
    qint64 baten = 0;
    qint64 meves = 0;

    bool operator==(const ResumResultats &) const = default;
    static ResumResultats descodifica(const Lector &l);
};

struct PantallaResultats {
    QString pestanya = QStringLiteral("avui");
    qint64 minim = 0;
    qint64 meves = 0;
    QString avui;
    QList<DiaResultatsEmpreses> dies;
    std::optional<ResumResultats> resum;
    QString font;

    bool operator==(const PantallaResultats &) const = default;
    static PantallaResultats descodifica(const Lector &l);
};

// One quarter of a company's results.
struct TrimestreResultats {
    QString dia;
    std::optional<QString> moment;
    std::optional<QString> trimestre;
    std::optional<double> bpa;
    std::optional<double> previst;
    std::optional<double> sorpresa;
    std::optional<ReaccioPreu> reaccio;
    std::optional<double> ingressos;
    std::optional<double> ingressosAny;
    std::optional<QString> sec; // the press release's address
    std::optional<QString> quan; // "ahir" for a release of yesterday
    std::optional<double> ajustat; // figures adjusted for a later split

    bool operator==(const TrimestreResultats &) const = default;
    static TrimestreResultats descodifica(const Lector &l);
};

struct ProperaPresentacio {
    QString dia;
    std::optional<QString> moment;
    std::optional<double> previst;
    std::optional<double> analistes;
    std::optional<bool> estimada;

    bool operator==(const ProperaPresentacio &) const = default;
    static ProperaPresentacio descodifica(const Lector &l);
};

struct XipSorpresa {
    QString dia;
    QString etiqueta;
    double sorpresa = 0;

    bool operator==(const XipSorpresa &) const = default;
    static XipSorpresa descodifica(const Lector &l);
};

struct SorpresesResultats {
    qint64 superats = 0;
    qint64 n = 0;
    QList<XipSorpresa> xips; // strict: one bad chip voids the tally

    bool operator==(const SorpresesResultats &) const = default;
    static SorpresesResultats descodifica(const Lector &l);
};

struct ResultatsValor {
    QString t;
    QString nom;
    QList<TrimestreResultats> files;
    std::optional<ProperaPresentacio> propera;
    std::optional<TrimestreResultats> franja; // presented today or yesterday
    QString divisa;
    QString font;
    QStringList errors; // the sources that did not answer
    std::optional<SorpresesResultats> sorpreses;

    bool operator==(const ResultatsValor &) const = default;
    static ResultatsValor descodifica(const Lector &l);

    // Some quarter's figures were adjusted for a share split.
    bool ambAjustats() const;
};
