#pragma once

// What each drawer table shows: its columns, one row per record, the sort
// value of a cell, and a cache that rebuilds only the rows whose record
// changed since the last refresh.

#include "Calaix/Calaix.h"
#include "Calaix/FormatCalaix.h"
#include "Calaix/HistorialExchanges.h"
#include "Calaix/PaletaCalaix.h"
#include "Calaix/Targeta.h"
#include "Calaix/TaulaCalaix.h"
#include "Kit/Taules.h"

#include <QDateTime>
#include <QLocale>

#include <functional>

// What the rows read besides their record.
struct ContextFiles {
    PaletaCalaix p = PaletaCalaix::de(false, Qt::white, Qt::white);
    QLocale locale = QLocale();
    QString simbolActiu;
    double compte = 0; // "risc.compte"; 0 when not stored
    bool operator==(const ContextFiles &) const = default;
};

namespace FilesCalaix {

// A leverage: a whole number in plain digits, else a price text.
QString textPalanca(double x, const QLocale &locale);

const QList<ColCalaix> &colsFuturs();
FilaCalaix filaFutur(const PosicioCalaix &f, const ContextFiles &c);
ValorOrdre valorFutur(const PosicioCalaix &f, int col, double compte);
DadesTargeta dadesTargeta(const PosicioCalaix &f, const QLocale &locale, const QDateTime &ara);

const QList<ColCalaix> &colsSpotPla();
FilaCalaix filaSpotPla(const QString &codi, double quantitat, const ContextFiles &c);
const QList<ColCalaix> &colsSpot();
FilaCalaix filaSpot(const PosicioSpot &s, const ContextFiles &c);
ValorOrdre valorSpot(const PosicioSpot &s, int col);

const QList<ColCalaix> &colsOrdres();
FilaCalaix filaOrdre(const OrdrePendent &o, const ContextFiles &c);
ValorOrdre valorOrdre(const OrdrePendent &o, int col);

const QList<ColCalaix> &colsHistorial();
FilaCalaix filaHistorial(const OrdreHistorial &o, const ContextFiles &c);
ValorOrdre valorHistorial(const OrdreHistorial &o, int col);

const QList<ColCalaix> &colsExchanges();
FilaCalaix filaExchange(const HistorialExchanges::Fila &f, const ContextFiles &c);
ValorOrdre valorExchange(const HistorialExchanges::Fila &f, int col);
bool esCompraExchange(const QString &costat);

} // namespace FilesCalaix

// The rows of one table for a list of records: a record equal to the one at
// the same place last time keeps its built row; the order follows the sort
// text (none or unreadable: the reply's order; a column beyond the table:
// the reply's order too).
template <typename T> class CauFiles {
public:
    using Fila = std::function<FilaCalaix(const T &)>;
    using Valor = std::function<ValorOrdre(const T &, int)>;

    struct Resultat {
        QList<FilaCalaix> files;
        QList<qsizetype> ordre; // positions in the records' list, as shown
    };

    Resultat construeix(const QList<T> &registres, const QString &ordreText, int columnes,
        const ContextFiles &c, const Fila &fila, const Valor &valor)
    {
        if (!(c == m_context)) {
            m_registres.clear();
            m_files.clear();
            m_context = c;
        }
        QList<FilaCalaix> files;
        files.reserve(registres.size());
        m_construides = 0;
        for (qsizetype i = 0; i < registres.size(); ++i) {
            if (i < m_registres.size() && m_registres.at(i) == registres.at(i)) {
                files.append(m_files.at(i));
            } else {
                files.append(fila(registres.at(i)));
                ++m_construides;
            }
        }
        m_registres = registres;
        m_files = files;
        Resultat r;
        const auto o = OrdreTaula::llegeix(ordreText);
        if (o && o->col < columnes) {
            QList<ValorOrdre> claus;
            claus.reserve(registres.size());
            for (const auto &x : registres)
                claus.append(valor(x, o->col));
            r.ordre = ordenaPosicionsFiles(claus, o->desc);
        } else {
            r.ordre.reserve(registres.size());
            for (qsizetype i = 0; i < registres.size(); ++i)
                r.ordre.append(i);
        }
        r.files.reserve(files.size());
        for (qsizetype i : r.ordre)
            r.files.append(files.at(i));
        return r;
    }
    // Rows built (not taken from the cache) by the last call.
    qsizetype construides() const { return m_construides; }

private:
    QList<T> m_registres;
    QList<FilaCalaix> m_files;
    ContextFiles m_context;
    qsizetype m_construides = 0;
};
