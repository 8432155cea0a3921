#pragma once

// The order-entry panel: a form, the backend's confirmation of exactly
// what will be done (with its effect on the portfolio) and the result. The
// dry run is on by default. No button of the panel is a default button, so
// Return never sends, also inside a dialog; the confirmation opens with the
// focus on "cancel·la".

#include "Calaix/PaletaCalaix.h"
#include "Ordres/ModelOperar.h"
#include "Temes/TemaAplicada.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class QuorvelAPI;

class OperarView : public QWidget {
    Q_OBJECT
public:
    struct Entrades {
        QuorvelAPI *api = nullptr;
        TemaAplicada tema;
        QString simbolActiu;
        std::optional<OperarInfo> info;
        std::function<void()> onFet;
        std::optional<PeticioOrdre> inicial; // a prefilled order, or a blank form
    };

    explicit OperarView(Entrades e, QWidget *parent = nullptr);

    ModelOperar *model() const { return m_model; }
    void setTema(const TemaAplicada &t);
    void setSimbolActiu(const QString &s) { m_model->setSimbolActiu(s); }
    void setInfo(const std::optional<OperarInfo> &info) { m_model->setInfo(info); }

    // Parts, for tests and screenshots.
    QComboBox *campExchange() const { return m_exchange; }
    QLineEdit *campSimbol() const { return m_simbol; }
    QLineEdit *campQuantitat() const { return m_quantitat; }
    QLineEdit *campPreu() const { return m_preu; }
    QPushButton *botoCostat(bool compra) const { return compra ? m_compra : m_venda; }
    QPushButton *botoTipus(bool limit) const { return limit ? m_limitada : m_mercat; }
    QCheckBox *casellaProva() const { return m_prova; }
    QPushButton *botoRevisa() const { return m_revisa; }
    // The confirmation's send button and cancel link; the result's button.
    QPushButton *botoEnvia() const { return m_envia; }
    QPushButton *botoCancella() const { return m_cancella; }
    QPushButton *botoUnaAltra() const { return m_unaAltra; }
    // Every text shown by the current step, in order (tests).
    QStringList textos() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void refes();
    void refesFormulari();
    void refesPas();
    void treuPas();
    void pintaSegments();
    QWidget *confirmacio(const Preparacio &prep);
    QWidget *resultat(const Enviament &env);
    QWidget *preTrade(const PreTrade &pre, QWidget *pare);
    QWidget *taulaOrdre(const QString &ident, const QString &simbol, bool esCompra, const QString &tipus,
        std::optional<double> preu, double quantitat, double euros, bool negreta,
        const std::optional<QString> &cartera, QWidget *pare);
    QWidget *baner(const QString &titol, const QString &text, const QColor &c, QWidget *pare);
    QLabel *nota(const QString &text, QWidget *pare);
    QPushButton *boto(const QString &text, QWidget *pare);

    Entrades m_e;
    ModelOperar *m_model;
    PaletaCalaix m_p;
    QVBoxLayout *m_capsa;

    // The form, kept for the panel's life.
    QWidget *m_formulari;
    QLabel *m_linia; // instead of the form: no state, switched off, no exchange
    QWidget *m_camps;
    QLabel *m_cartera, *m_maxim;
    QComboBox *m_exchange;
    QLineEdit *m_simbol, *m_quantitat, *m_preu;
    QWidget *m_filaPreu;
    QPushButton *m_compra, *m_venda, *m_mercat, *m_limitada;
    QCheckBox *m_prova;
    QPushButton *m_revisa;
    QLabel *m_errorFormulari;
    QList<QLabel *> m_etiquetes;

    // The confirmation or the result, rebuilt for each reply.
    QPointer<QWidget> m_pas;
    ModelOperar::Pas m_pasMostrat = ModelOperar::Pas::formulari;
    QPointer<QPushButton> m_envia, m_cancella, m_unaAltra;
    QPointer<QLabel> m_errorConfirmacio;
    QString m_firmaExchanges;
};
