// Closing the window with edits not yet saved: held until the saves go
// through (then it closes by itself), with a warning once a save fails, until
// the user leaves anyway.

#include "Comu/ServidorAmbAPI.h"

#include "Figures/Figure.h"
#include "Terminal/AvisSortida.h"
#include "Terminal/DesaEdicions.h"
#include "Fonaments/Rellotge.h"
#include "ServidorLocal.h"

#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

class TestAvisSortida : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;
    ServidorLocal &m_servidor = m_s.servidor;
    std::unique_ptr<RellotgeManual> m_rellotge;
    std::unique_ptr<DesaEdicions> m_desa;
    std::unique_ptr<QWidget> m_finestra;
    AvisSortida *m_avis = nullptr;

    // One drawing edited on a symbol whose save keeps failing.
    void dibuixSenseDesar()
    {
        m_servidor.forcaEstat(QStringLiteral("api/dibuixos"), 503, "{}");
        Figure f;
        f.mena = QStringLiteral("linia");
        f.p = {{1700000000, 1}, {1700086400, 2}};
        m_desa->setDibuixosCarregats(true);
        m_desa->dibuixosCanviats(QStringLiteral("NASDAQ:AVIS"), {f});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_s.inicia()); }
    void init()
    {
        m_servidor.treuFalles();
        m_rellotge = std::make_unique<RellotgeManual>(0);
        m_desa = std::make_unique<DesaEdicions>(m_s.api.get());
        m_desa->setRellotge(m_rellotge.get());
        m_finestra = std::make_unique<QWidget>();
        m_avis = new AvisSortida(m_desa.get(), m_finestra.get(), m_finestra.get());
        m_finestra->show();
    }
    void cleanup()
    {
        m_finestra.reset();
        m_desa.reset();
        QTest::qWait(0);
    }

    void senseCanvisTancaDeCop()
    {
        QVERIFY(m_finestra->close());
        QVERIFY(!m_avis->avis());
    }

    // The close itself sends what waits for its pause; a save that fails
    // holds the window with the warning, which names the symbol.
    void retenIAvisa()
    {
        dibuixSenseDesar();
        QVERIFY(!m_finestra->close());
        QVERIFY(m_finestra->isVisible());
        QTRY_VERIFY(!m_desa->error().isEmpty()); // the failure came back
        QVERIFY(m_avis->avis());
        QVERIFY(m_avis->avis()->text().contains(QStringLiteral("NASDAQ:AVIS")));
        // Return chooses to stay.
        QTest::keyClick(m_avis->avis(), Qt::Key_Return);
        QTRY_VERIFY(!m_avis->avis());
        QVERIFY(m_finestra->isVisible());
        QVERIFY(m_desa->dibuixosSenseDesar());
    }

    // Once the retry goes through, the window closes by itself.
    void tancaQuanEsDesa()
    {
        dibuixSenseDesar();
        QVERIFY(!m_finestra->close());
        QTRY_VERIFY(!m_desa->error().isEmpty());
        m_servidor.treuFalles();
        m_rellotge->avanca(CamiDesat<QList<Figure>>::primerReintentMs);
        QTRY_VERIFY(!m_finestra->isVisible());
        QVERIFY(!m_desa->dibuixosSenseDesar());
    }

    void surtIgualment()
    {
        dibuixSenseDesar();
        QVERIFY(!m_finestra->close());
        QTRY_VERIFY(m_avis->avis());
        QPushButton *surt = nullptr;
        for (auto *b : m_avis->avis()->buttons())
            if (m_avis->avis()->buttonRole(b) == QMessageBox::DestructiveRole)
                surt = qobject_cast<QPushButton *>(b);
        QVERIFY(surt);
        QVERIFY(!surt->autoDefault());
        surt->click();
        QTRY_VERIFY(!m_finestra->isVisible());
        QVERIFY(m_desa->dibuixosSenseDesar());
    }
};

QTEST_MAIN(TestAvisSortida)
#include "tst_avissortida.moc"
