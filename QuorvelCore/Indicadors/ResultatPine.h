#pragma once

// What one run of a user's Pine script yields, as the engine writes it in
// JSON: plots, levels, backgrounds, shapes, lines, boxes, labels, tables,
// the declared inputs, the bar times, the errors and a strategy's report.
// Decoded strictly: a required key that is missing or null, or any value of
// the wrong JSON type, fails the whole result.

#include "Fonaments/AnyCodableValue.h"
#include "Fonaments/Descodifica.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct ResultatPine {
    struct Plot {
        std::optional<QString> titol;
        std::optional<QString> estil;
        std::optional<QString> color;
        std::optional<double> gruix;
        std::optional<bool> amagat;
        QList<std::optional<double>> valors;
        std::optional<QList<std::optional<QString>>> colors;
        bool operator==(const Plot &) const = default;
        static Plot descodifica(const Lector &l);
    };
    struct HLine {
        std::optional<double> preu;
        std::optional<QString> color;
        std::optional<QString> estil;
        bool operator==(const HLine &) const = default;
        static HLine descodifica(const Lector &l);
    };
    struct Punt {
        double temps = 0;
        std::optional<double> preu;
        std::optional<QString> color;
        std::optional<bool> amunt;
        bool operator==(const Punt &) const = default;
        static Punt descodifica(const Lector &l);
    };
    struct Forma {
        std::optional<QString> estil;
        std::optional<QString> car;
        std::optional<QString> posicio;
        std::optional<QString> mida;
        std::optional<QString> text;
        std::optional<QString> colorText;
        QList<Punt> punts;
        bool operator==(const Forma &) const = default;
        static Forma descodifica(const Lector &l);
    };
    struct Linia {
        std::optional<double> x1, y1, x2, y2;
        std::optional<QString> color;
        std::optional<double> gruix;
        std::optional<QString> estil;
        std::optional<QString> esten;
        bool operator==(const Linia &) const = default;
        static Linia descodifica(const Lector &l);
    };
    struct Caixa {
        std::optional<double> esquerra, dreta, dalt, baix;
        std::optional<QString> vora;
        std::optional<double> gruix;
        std::optional<QString> estil, fons, esten, text, colorText, midaText;
        bool operator==(const Caixa &) const = default;
        static Caixa descodifica(const Lector &l);
    };
    struct Etiqueta {
        std::optional<double> x, y;
        std::optional<QString> text, estil, color, colorText, mida;
        bool operator==(const Etiqueta &) const = default;
        static Etiqueta descodifica(const Lector &l);
    };
    struct Cella {
        qint64 col = 0;
        qint64 fila = 0;
        std::optional<QString> text, color, fons, mida, alineaH;
        bool operator==(const Cella &) const = default;
        static Cella descodifica(const Lector &l);
    };
    struct Taula {
        std::optional<QString> posicio, fons, vora;
        std::optional<double> gruixVora;
        std::optional<QString> marc;
        std::optional<double> gruixMarc;
        QList<Cella> celles;
        bool operator==(const Taula &) const = default;
        static Taula descodifica(const Lector &l);
    };
    // An input that the script declares; its identity is `clau`.
    struct Input {
        QString clau;
        QString tipus;
        std::optional<QString> titol;
        std::optional<AnyCodableValue> defecte;
        std::optional<double> min, max, pas;
        std::optional<QList<AnyCodableValue>> opcions;
        std::optional<QString> grup;
        std::optional<QString> ajuda;
        bool operator==(const Input &) const = default;
        static Input descodifica(const Lector &l);
    };
    struct ErrorScript {
        std::optional<qint64> linia;
        std::optional<qint64> columna;
        QString text;
        bool operator==(const ErrorScript &) const = default;
        static ErrorScript descodifica(const Lector &l);
        // The text shown for the error: "Línia N: text" when the line is known.
        QString descripcio() const;
    };
    struct Estrategia {
        struct Operacio {
            std::optional<qint64> num;
            QString costat;
            std::optional<QString> idEntrada;
            double tempsEntrada = 0;
            double preuEntrada = 0;
            std::optional<QString> idSortida;
            std::optional<QString> comentariSortida;
            std::optional<double> tempsSortida;
            std::optional<double> preuSortida;
            double qty = 0;
            double pnl = 0;
            double pnlPct = 0;
            std::optional<bool> oberta;
            bool operator==(const Operacio &) const = default;
            static Operacio descodifica(const Lector &l);
            // Identity in lists: number|entry time|entry id|open.
            QString id() const;
        };
        struct Marca {
            double temps = 0;
            double preu = 0;
            qint64 dir = 0;
            std::optional<QString> text;
            std::optional<double> qty;
            std::optional<bool> entrada;
            Marca() = default;
            Marca(double temps, double preu, qint64 dir, std::optional<QString> text = std::nullopt,
                std::optional<double> qty = std::nullopt, std::optional<bool> entrada = std::nullopt);
            bool operator==(const Marca &) const = default;
            static Marca descodifica(const Lector &l);
        };

        double capitalInicial = 0;
        double beneficiNet = 0;
        double beneficiNetPct = 0;
        double guanysBruts = 0;
        double perduesBrutes = 0;
        std::optional<double> factorBenefici;
        qint64 operacions = 0;
        qint64 guanyadores = 0;
        qint64 perdedores = 0;
        std::optional<double> pctGuanyadores;
        std::optional<double> mitjanaOperacio;
        std::optional<double> raoGuanyPerdua;
        std::optional<double> majorGuany;
        std::optional<double> majorPerdua;
        std::optional<double> barresMitjanes;
        double maxCaiguda = 0;
        double maxCaigudaPct = 0;
        double comissions = 0;
        double beneficiObert = 0;
        std::optional<double> compraIMante;
        QList<std::optional<double>> equity;
        QList<Operacio> tancades;
        QList<Operacio> obertes;
        QList<Marca> marques;
        bool operator==(const Estrategia &) const = default;
        static Estrategia descodifica(const Lector &l);
    };

    std::optional<QString> titol;
    std::optional<bool> sobrePreu;
    std::optional<QList<Plot>> plots;
    std::optional<QList<HLine>> hlines;
    std::optional<QList<std::optional<QString>>> fons;
    std::optional<QList<Forma>> formes;
    std::optional<QList<Linia>> linies;
    std::optional<QList<Caixa>> caixes;
    std::optional<QList<Etiqueta>> etiquetes;
    std::optional<QList<Taula>> taules;
    std::optional<QList<Input>> inputs;
    std::optional<QList<double>> temps;
    std::optional<QList<ErrorScript>> errors;
    std::optional<Estrategia> estrategia;

    bool operator==(const ResultatPine &) const = default;
    static ResultatPine descodifica(const Lector &l);

    // A result whose only content is one error without position.
    static ResultatPine nomesError(const QString &text);
    std::optional<ErrorScript> primerError() const;
};

size_t qHash(const ResultatPine::ErrorScript &e, size_t seed = 0);
