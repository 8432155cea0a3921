#pragma once

// The small interactive and live items of the screens: filter chips,
// warning chips and the chip for the hidden ones, the ticker link, the round
// logo badges, the pre/post-market badge and the live-prices status line.

#include "Fonaments/Tic.h"
#include "Kit/EstilKit.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPushButton>

#include <functional>
#include <optional>

class NavegacioClosa;
class CarregadorLogos;

// A filter chip, on or off; the caller changes `actiu` in its action.
class Xip : public QPushButton {
    Q_OBJECT
public:
    Xip(const Entorn *entorn, const QString &nom, bool actiu, std::function<void()> accio, QWidget *parent = nullptr);
    bool actiu() const { return m_actiu; }
    // On or off as the filter now in force says (a screen that shows a new
    // record in the chips it has).
    void setActiu(bool actiu);

private:
    void estil();
    const Entorn *m_entorn;
    bool m_actiu;
};

// A warning chip: a tinted capsule with hover help and an optional action.
class XipAvis : public WidgetKit {
    Q_OBJECT
public:
    XipAvis(const Entorn *entorn, const QString &text, const QColor &color, const QString &ajuda,
        std::function<void()> accio, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_text;
    QColor m_color;
    std::function<void()> m_accio;
};

// "+3 more warnings": only the text reacts.
class BotoMesXips : public WidgetKit {
    Q_OBJECT
public:
    BotoMesXips(const Entorn *entorn, int n, std::function<void()> accio, QWidget *parent = nullptr);
    QPushButton *boto() const { return m_boto; }

protected:
    void paintEvent(QPaintEvent *) override;
    void entornCanviat() override;

private:
    QPushButton *m_boto;
};

// A ticker as a link that opens the security sheet over the screen.
class Tiquer : public QPushButton {
    Q_OBJECT
public:
    Tiquer(const Entorn *entorn, const QString &t, NavegacioClosa *navegacio, QWidget *parent = nullptr);
};

// The round badge of a security: its logo, or its initial.
class Logo : public WidgetKit {
    Q_OBJECT
public:
    enum class Estil {
        simple, // secondary disc at 15 %, initial in secondary
        tema, // black or white disc at 7 % by the theme's light flag, initial in ink
    };
    // `url` may be empty; the loader is the shared one unless given.
    Logo(const Entorn *entorn, const QString &url, const QString &inicial, double mida, QWidget *parent = nullptr);
    // The badge of symbols and coins: tries `logo`, then `logo2`.
    Logo(const Entorn *entorn, const QString &logo, const QString &logo2, const QString &inicial, double mida,
        QWidget *parent = nullptr);

    void setCarregador(CarregadorLogos *c) { m_carregador = c; }
    void setUrls(const QString &logo, const QString &logo2 = {});
    const QImage &imatge() const { return m_imatge; }
    // Starts the load now (done when first shown and on every new address).
    void carrega();
    QSize sizeHint() const override;
    QFont lletraInicial() const;

Q_SIGNALS:
    void carregat();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<void> tasca(quint64 generacio, QString logo, QString logo2);

    Estil m_estil;
    QString m_logo, m_logo2, m_inicial;
    double m_mida;
    QImage m_imatge;
    CarregadorLogos *m_carregador = nullptr;
    quint64 m_generacio = 0;
    bool m_mostrat = false;
};

// "Pre" or "Post" beside an out-of-hours price; nothing for the regular session.
class EtiquetaSessio : public WidgetKit {
    Q_OBJECT
public:
    EtiquetaSessio(const Entorn *entorn, SessioTic sessio, QWidget *parent = nullptr);
    static QColor color(SessioTic s);
    static QString text(SessioTic s);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    SessioTic m_sessio;
};

// The status line of a screen's live prices: a dot and a text.
class RetolDirecte : public WidgetKit {
    Q_OBJECT
public:
    RetolDirecte(const Entorn *entorn, const EstatDirecte &estat, const QString &etiqueta, HorariDirecte horari, int n,
        QWidget *parent = nullptr);
    static QString text(const EstatDirecte &estat, const QString &etiqueta, HorariDirecte horari, int n);
    static QColor colorPunt(const EstatDirecte &estat);
    void setEstat(const EstatDirecte &estat);
    // A new state, hours and count, shown in place: the badge keeps its
    // place in whatever layout holds it.
    void setDades(const EstatDirecte &estat, HorariDirecte horari, int n);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    EstatDirecte m_estat;
    QString m_etiqueta;
    HorariDirecte m_horari;
    int m_n;
};
