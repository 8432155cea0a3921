#pragma once

// The state of the three portfolio forms without their widgets: the review
// of an import proposal (rows as the user edits them, which can be saved and
// what is sent), the position form (when "Desa" may run and the request it
// sends) and the ledger's add form (the effective type, currency and date,
// its validity and the operation it sends). Views bind their fields to these
// and keep nothing of their own.

#include "Pantalles/Carteres.h"
#include "Pantalles/Idoneitat.h"
#include "Pantalles/Moviments.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Carteres {

// One proposed row as the review sheet edits it.
struct FilaEditable {
    FilaProposada f;
    bool triada = true;
    QString quantitat; // as typed
    QString preu; // as typed
    // The platform or type read from the source when the sheet replaced it
    // with an entry of its lists; the row is then marked for review.
    std::optional<QString> plataformaLlegida;
    std::optional<QString> tipusLlegit;
    bool operator==(const FilaEditable &) const = default;

    // A chosen row cannot be saved with an unreadable or empty quantity, or
    // an unreadable price (an empty price is 0).
    bool quantitatDolenta() const;
    bool preuDolent() const;
    bool revisa() const { return f.proposat || plataformaLlegida || tipusLlegit; }
};

class RevisioImport {
public:
    RevisioImport(const PropostaImport &proposta, const QStringList &platforms, const QStringList &assetTypes);

    const PropostaImport &proposta() const { return m_proposta; }
    const QList<FilaEditable> &files() const { return m_files; }
    // The row whose proposed row has this id (the first), or none.
    FilaEditable *fila(qint64 id);
    const FilaEditable *fila(qint64 id) const;

    qsizetype nombreTriades() const;
    bool potDesar() const; // some row chosen and every chosen row readable
    // The source as the title shows it: "la captura" (translated) for an
    // empty or "captura" source, else as received.
    QString fontVisible() const;
    // The source as sent: lowercased, "captura" when empty.
    QString fontEnviada() const;
    // The chosen rows to send, in the proposal's order.
    PeticioImporta peticio() const;

    void setTriada(qint64 id, bool si);
    void setNom(qint64 id, const QString &nom);
    void setPlataforma(qint64 id, const QString &p);
    void setTicker(qint64 id, const QString &text); // stored in upper case
    void triaSuggeriment(qint64 id, const Suggeriment &s); // stored as received
    void setQuantitat(qint64 id, const QString &text);
    void setPreu(qint64 id, const QString &text);
    void setDivisa(qint64 id, const QString &text);
    void setTipus(qint64 id, const QString &codi);
    void setTokenitzat(qint64 id, bool si);

    // The text of a suggestion's menu entry: ticker, name and type, the empty
    // ones left out, joined by " · ".
    static QString textSuggeriment(const Suggeriment &s);

private:
    PropostaImport m_proposta;
    QList<FilaEditable> m_files;
};

// The position form.
struct EstatPosicio {
    PeticioPosicio p;
    QString quantitat;
    QString preu;
    bool ocupat = false;

    // The texts of an existing position's numbers, which read back the same.
    static QString textDe(double x);
    bool potDesar() const;
    // The request to send: `p` with the two numbers read; none when either
    // does not read. Everything else goes as typed.
    std::optional<PeticioPosicio> peticio() const;
};

// The ledger's add form.
struct FormulariMoviment {
    std::optional<QDate> data;
    QString tipus = QStringLiteral("compra");
    QString quantitat;
    QString preu;
    std::optional<QString> divisa; // none: the position's
    QString canvi;
    QString comissio;
    QString nota;

    QString tipusEfectiu(const PantallaMoviments &r) const;
    // What the currency field shows: `divisa`, else the position's, else EUR.
    QString divisaMostrada(const PantallaMoviments &r) const;
    // Trimmed and upper case.
    QString divisaEfectiva(const PantallaMoviments &r) const;
    // `data`, else the record's day, else `avui`.
    QDate dataEfectiva(const PantallaMoviments &r, const QDate &avui) const;
    bool valid(const PantallaMoviments &r) const;
    // None when the quantity does not read or the form is not valid.
    std::optional<PeticioMoviment> peticio(const PantallaMoviments &r, const QDate &avui) const;
    // After a successful add: the typed numbers and the note go; the date,
    // the type and the currency stay.
    void buidaDespres();
};

// The default start day of a ledger opened from a balance: the position's
// creation day, else the record's day, else `avui`.
QDate diaObertura(const PantallaMoviments &r, const QDate &avui);

// A year-month-day read from the first ten characters of a text.
std::optional<QDate> diaDeText(const std::optional<QString> &text);

} // namespace Carteres
