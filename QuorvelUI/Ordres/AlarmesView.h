#pragma once

// The drawer's alerts tab: every live alert of the user (price and
// condition, of every symbol) with the chart's symbol marked, removal, the
// indicator-alert form on the chart's symbol, the alerts webhook and a test
// alert. It reloads every 60 s while shown. Each action runs one request at
// a time, its button disabled meanwhile.

#include "Calaix/PaletaCalaix.h"
#include "Ordres/Avisos.h"
#include "Temes/TemaAplicada.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QuorvelAPI;
class TaulaCalaix;

class AlarmesView : public QWidget {
    Q_OBJECT
public:
    static constexpr int periodeMs = 60000;

    struct Entrades {
        QuorvelAPI *api = nullptr;
        TemaAplicada tema;
        QString simbolActiu;
        QString marc;
        std::function<void(const QString &)> onSelect;
        std::function<void()> onAlarmesCanviades;
    };
    explicit AlarmesView(Entrades e, QWidget *parent = nullptr);

    void setTema(const TemaAplicada &t);
    void setSimbolActiu(const QString &s);
    void setMarc(const QString &m);

    QCoro::Task<void> carregaAlarmes();
    void treuAlarma(const AvisPreu &a);
    void posaAvisIndicador();
    void desaWebhook();
    void provaAvis();

    // State and parts, for tests.
    const std::optional<QList<AvisPreu>> &alarmes() const { return m_alarmes; }
    const std::optional<QString> &errorAlarmes() const { return m_errorAlarmes; }
    const std::optional<CondicionsAvis> &condicions() const { return m_condicions; }
    AvisIndicador avisIndicador() const { return m_avisIndicador; }
    void setAvisIndicador(const AvisIndicador &a);
    AvisIndicador indicadorComplet() const;
    QString textEstatIndicador() const;
    std::optional<QString> estatCanals() const { return m_estatCanals; }
    TaulaCalaix *taula() const { return m_taula; }
    QLabel *textBuit() const { return m_buit; }
    QLabel *titolIndicador() const { return m_titolIndicador; }
    QLineEdit *campMarc() const { return m_marc; }
    QLineEdit *campPeriode() const { return m_periode; }
    QLineEdit *campNivell() const { return m_nivell; }
    QLineEdit *campWebhook() const { return m_webhook; }
    QPushButton *botoPosa() const { return m_posa; }
    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoProva() const { return m_prova; }
    // The alerts listed, in table order.
    const QList<AvisPreu> &llistades() const { return m_llistades; }

    // "—" for none; the UTC time text written in the local zone as "dd/MM HH:mm".
    static QString creatCurt(const std::optional<QString> &creat);
    static QString simbolCurt(const QString &s);

Q_SIGNALS:
    // The loaded list of price alerts changed (the tab's count follows it).
    void alarmesCarregades();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void refes();
    void refesForm();
    QCoro::Task<void> fesTreu(AvisPreu a);
    QCoro::Task<void> fesPosa(AvisIndicador ind, QString simbol);
    QCoro::Task<void> fesDesa(QString url);
    QCoro::Task<void> fesProva();

    Entrades m_e;
    PaletaCalaix m_p;
    std::optional<QList<AvisPreu>> m_alarmes;
    std::optional<QString> m_errorAlarmes;
    std::optional<CondicionsAvis> m_condicions;
    AvisIndicador m_avisIndicador;
    std::optional<QString> m_estatIndicador;
    std::optional<QString> m_estatCanals;
    QList<AvisPreu> m_llistades;
    qint64 m_tornTreu = 0;
    bool m_posant = false, m_desant = false, m_provant = false;
    QSet<qint64> m_treient;

    QTimer *m_bucle;
    QLabel *m_error, *m_buit, *m_titolIndicador, *m_previa, *m_textCanals;
    TaulaCalaix *m_taula;
    QComboBox *m_ind, *m_direccio;
    QLineEdit *m_periode, *m_marc, *m_nivell, *m_webhook;
    QWidget *m_grupNivell;
    QPushButton *m_posa, *m_desa, *m_prova;
};
