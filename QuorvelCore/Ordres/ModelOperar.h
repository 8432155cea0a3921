#pragma once

// The order-entry panel's state and steps: the form, the backend's
// confirmation and the result. One backend call at a time; a failed send is
// never retried; what goes out is what the backend confirmed.

#include "Ordres/Ordres.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QuorvelAPI;

class ModelOperar : public QObject {
    Q_OBJECT
public:
    enum class Pas { formulari, confirmacio, resultat };

    explicit ModelOperar(QuorvelAPI *api, QObject *parent = nullptr);

    // Inputs from the parent.
    void setInfo(const std::optional<OperarInfo> &info);
    const std::optional<OperarInfo> &info() const { return m_info; }
    void setSimbolActiu(const QString &s);
    QString simbolActiu() const { return m_simbolActiu; }
    // The panel comes on screen, blank or from an order to prefill.
    void mostra(const std::optional<PeticioOrdre> &inicial);
    // Called after every send, whether it went out or not.
    std::function<void()> onFet;

    // The form.
    Pas pas() const { return m_pas; }
    QString ident() const { return m_ident; }
    QString simbol() const { return m_simbol; }
    bool simbolTocat() const { return m_simbolTocat; }
    QString costat() const { return m_costat; }
    QString quantitatText() const { return m_quantitatText; }
    QString tipus() const { return m_tipus; }
    QString preuText() const { return m_preuText; }
    bool prova() const { return m_prova; }
    std::optional<QString> error() const { return m_error; }
    bool enviant() const { return m_enviant; }
    void setIdent(const QString &v);
    void setSimbol(const QString &v);
    void setCostat(const QString &v);
    void setQuantitatText(const QString &v);
    void setTipus(const QString &v);
    void setPreuText(const QString &v);
    void setProva(bool v);

    // The held replies of the two other steps.
    const std::optional<Preparacio> &preparacio() const { return m_preparacio; }
    const std::optional<Enviament> &enviament() const { return m_enviament; }

    // The request built from the form, or nothing while it is incomplete.
    std::optional<PeticioOrdre> peticio() const;
    void triaIdent();
    // Prepares the form's order on the backend.
    void revisa();
    // Sends the confirmed order, built from the backend's summary.
    void envia(const ResumOrdre &resum);
    // "cancel·la" and "Una altra ordre": back to the form, error cleared.
    void tornaAlFormulari();

    // The line shown for a failed call.
    static QString descriu(std::exception_ptr e);
    // Whether the backend's summary is the order asked for: same account,
    // side, type and dry run, and no more than the quantity asked.
    static bool resumCoincideix(const PeticioOrdre &p, const ResumOrdre &r);

Q_SIGNALS:
    void canviat();

private:
    QCoro::Task<void> fesRevisa(PeticioOrdre p);
    QCoro::Task<void> fesEnvia(ResumOrdre resum, PeticioOrdre p, QString clau);
    void posa(QString &camp, const QString &v);

    QuorvelAPI *m_api;
    std::optional<OperarInfo> m_info;
    QString m_simbolActiu;

    Pas m_pas = Pas::formulari;
    QString m_ident;
    QString m_simbol;
    bool m_simbolTocat = false;
    QString m_costat = QStringLiteral("buy");
    QString m_quantitatText;
    QString m_tipus = QStringLiteral("market");
    QString m_preuText;
    bool m_prova = true;
    std::optional<QString> m_error;
    bool m_enviant = false;
    std::optional<Preparacio> m_preparacio;
    std::optional<Enviament> m_enviament;

    // The idempotency key of the confirmation shown; and the order whose
    // send got no answer, with its key, so that sending the same order
    // again lets the backend recognise it.
    QString m_clauConfirmacio;
    std::optional<std::pair<PeticioOrdre, QString>> m_senseResposta;
};
