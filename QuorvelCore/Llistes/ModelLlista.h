#pragma once

// The symbol list beside the chart as one flat list of elements: the empty
// top zone, group headers and symbol rows, in display order. Each row's
// price and change texts are kept per symbol and recomputed only for the
// symbols whose values changed, and the two numeric columns' widths are
// kept from counts of text lengths, so that a publication of live prices
// touches the rows it changed and nothing else.

#include "Fonaments/Tic.h"
#include "Llistes/GrupSimbols.h"

#include <QAbstractListModel>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <array>
#include <optional>

class PreusViusLlista;

class ModelLlista : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Tipus { zonaDalt, capcalera, fila };
    struct Element {
        Tipus tipus = Tipus::fila;
        int grup = -1; // index in grups()
        int fila = -1; // index of the row in its group
        QString clau; // row key, or the drop key of a header or the top zone
    };
    struct Textos {
        QString preu;
        QString canvi;
        std::optional<double> canviValor;
        std::optional<double> preuValor;
        int llargPreu = 0;
        int llargCanvi = 0;
        int vegades = 0; // rows of the list that show this symbol
    };

    explicit ModelLlista(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<GrupSimbols> &grups() const { return m_grups; }
    void setGrups(const QList<GrupSimbols> &g);
    const QSet<QString> &tancats() const { return m_tancats; }
    void setTancats(const QSet<QString> &t);

    const Element &element(int i) const { return m_elements.at(i); }
    const FilaSimbol *fila(int i) const;
    const GrupSimbols *grupDe(int i) const;
    const Textos &textos(const QString &simbol) const;
    // The flat index of a row key, a header's key or the top zone's, or -1.
    int indexDeClau(const QString &clau) const;

    // The quote sources.
    const QHash<QString, Cotitzacio> &cotitzacions() const { return m_cotitzacions; }
    void setCotitzacions(const QHash<QString, Cotitzacio> &c);
    void setViu(PreusViusLlista *viu);
    // A publication of live prices: the maps stay the caller's, `canviats`
    // names the symbols it brought (empty: every symbol may have changed).
    void publicacio(const QHash<QString, double> *preus, const QHash<QString, double> *canvis,
        const QList<QString> &canviats);
    void setLocale(const QLocale &l);

    // Every listed symbol once, sorted by code points.
    QStringList simbolsDeLaLlista() const;
    // The row keys of the own sections, in order.
    QStringList clausPropies() const;

    // The caps the user gave the two numeric columns, and their widths.
    void setCaps(double colUltim, double colDia);
    double ampleUltim() const { return m_ampleUltim; }
    double ampleDia() const { return m_ampleDia; }

    // How many rows the last publication touched (the benchmarks read it).
    int filesTocades() const { return m_tocades; }

Q_SIGNALS:
    void ampladesCanviades();
    void grupsCanviats();

private:
    void refesElements();
    void refesTextos();
    // Recomputes the texts of these symbols; signals the rows that changed.
    void actualitza(const QList<QString> &simbols);
    bool calcula(const QString &simbol, Textos &t) const;
    void compta(const Textos &t, int signe);
    void refesAmplades();

    QList<GrupSimbols> m_grups;
    QSet<QString> m_tancats;
    QList<Element> m_elements;
    QHash<QString, int> m_indexClau;
    QHash<QString, QList<int>> m_posicions; // symbol -> flat rows
    QHash<QString, Textos> m_textos;
    QHash<QString, Cotitzacio> m_cotitzacions;
    QPointer<PreusViusLlista> m_viu;
    const QHash<QString, double> *m_preusVius = nullptr;
    const QHash<QString, double> *m_canvisVius = nullptr;
    QLocale m_locale;
    std::array<int, 48> m_llargsPreu{};
    std::array<int, 48> m_llargsCanvi{};
    double m_colUltim = 92;
    double m_colDia = 66;
    double m_ampleUltim = 44;
    double m_ampleDia = 44;
    int m_tocades = 0;
};
