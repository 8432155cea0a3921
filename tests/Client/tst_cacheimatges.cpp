// Pictures on the chart against the in-process stand-in: sizes they are
// placed at, what an upload refuses before sending, which saved paths are
// fetched with the session, failures that are final and those tried again,
// and a picture that comes back after the stand-in restarts.

#include "Client/CacheImatges.h"

#include "Comu/EsperaTasca.h"
#include "Comu/ServidorAmbAPI.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

} // namespace

class TestCacheImatges : public QObject {
    Q_OBJECT

    ServidorAmbAPI m_s;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_s.inicia()); }

    void mida_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("mida");
        QTest::newRow("2000x1000") << QSize(2000, 1000) << QSizeF(320, 160);
        QTest::newRow("100x50") << QSize(100, 50) << QSizeF(100, 50);
        QTest::newRow("alçada 0") << QSize(500, 0) << QSizeF(320, 192);
    }
    void mida()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, mida);
        QCOMPARE(CacheImatges::midaMostrada(pixels), mida);
    }

    void rutes_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("valida");
        QTest::newRow("del servidor") << "imatges/grafic/abc.png" << true;
        QTest::newRow("esquema") << "https://altre.example/a.png" << false;
        QTest::newRow("dues barres") << "//altre.example/a.png" << false;
        QTest::newRow("absoluta") << "/imatges/a.png" << false;
        QTest::newRow("amunt") << "imatges/../api/compte" << false;
        QTest::newRow("consulta") << "imatges/a.png?x=1" << false;
        QTest::newRow("escapada") << "imatges/%2e%2e/a.png" << false;
        QTest::newRow("buida") << "" << false;
    }
    void rutes()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, valida);
        QCOMPARE(CacheImatges::rutaValida(ruta), valida);
        // An outside path is never asked for, with or without the session.
        m_s.servidor.buidaRegistre();
        CacheImatges c(m_s.api.get());
        QVERIFY(!c.imatge(ruta));
        if (!valida) {
            QVERIFY(c.fallida(ruta));
            QVERIFY(!c.enCurs(ruta));
            QTest::qWait(50);
            QCOMPARE(m_s.servidor.registre().size(), 0);
        } else {
            // A path of the backend's own is asked for (and is not there).
            QTRY_VERIFY(c.fallida(ruta));
        }
    }

    void pujada_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("bytes"); // 0: a small PNG
        QTest::addColumn<int>("error"); // -1: taken
        QTest::newRow("png") << "a.png" << 0 << -1;
        QTest::newRow("JPG en majúscules, dades png") << "A.JPG" << 0 << -1;
        QTest::newRow("heic") << "a.heic" << 0 << int(CacheImatges::ErrorPujada::Cas::formatNoAdmes);
        QTest::newRow("8 MiB justos") << "gran.png" << int(CacheImatges::maxBytes) << -1;
        QTest::newRow("un byte més") << "gran.png" << int(CacheImatges::maxBytes + 1)
                                     << int(CacheImatges::ErrorPujada::Cas::massaGran);
        QTest::newRow("no és una imatge")
            << "b.gif" << 100 << int(CacheImatges::ErrorPujada::Cas::noEsUnaImatge);
    }
    void pujada()
    {
        QFETCH(QString, nom);
        QFETCH(int, bytes);
        QFETCH(int, error);
        QByteArray dades = png(40, 20);
        if (bytes > 0 && error == int(CacheImatges::ErrorPujada::Cas::noEsUnaImatge))
            dades = QByteArray(bytes, 'x');
        else if (bytes > 0)
            dades.append(QByteArray(bytes - dades.size(), '\0')); // after the picture's end
        CacheImatges c(m_s.api.get());
        m_s.servidor.buidaRegistre();
        const auto r = espera(c.puja(dades, nom));
        if (error >= 0) {
            const auto e = r.errorDe<CacheImatges::ErrorPujada>();
            QVERIFY(e);
            QCOMPARE(int(e->cas()), error);
            // Refused before anything was sent.
            QCOMPARE(m_s.servidor.registre().size(), 0);
            return;
        }
        QVERIFY(r.ok());
        QCOMPARE(r.valor->second, QSize(40, 20));
        // At once from the cache, without a download.
        QVERIFY(c.imatge(r.valor->first));
    }

    void carregaIFallides()
    {
        CacheImatges c(m_s.api.get());
        const auto pujada = espera(c.puja(png(30, 10), QStringLiteral("c.png")));
        QVERIFY(pujada.ok());
        const QString src = pujada.valor->first;
        // Another cache (another run) loads it by its path, once.
        CacheImatges nou(m_s.api.get());
        QSignalSpy arribada(&nou, &CacheImatges::imatgeArribada);
        QVERIFY(!nou.imatge(src));
        QVERIFY(nou.enCurs(src));
        QVERIFY(!nou.imatge(src));
        QTRY_COMPARE(arribada.size(), 1);
        QCOMPARE(nou.imatge(src)->size(), QSize(30, 10));
        // Not on the backend: final, never asked again.
        const QString cap = QStringLiteral("imatges/grafic/0000.png");
        QVERIFY(!nou.imatge(cap));
        QTRY_VERIFY(nou.fallida(cap));
        m_s.servidor.buidaRegistre();
        QVERIFY(!nou.imatge(cap));
        QTest::qWait(50);
        QCOMPARE(m_s.servidor.registre().size(), 0);
        // A busy server: not final, waiting to be tried again.
        const QString altra = src.chopped(4) + QStringLiteral("x.png");
        m_s.servidor.forcaEstat(altra, 503, "{}", "application/json", 1);
        QVERIFY(!nou.imatge(altra));
        QTRY_VERIFY(!nou.enCurs(altra));
        QVERIFY(!nou.fallida(altra));
    }

    // With a data folder the stand-in keeps pictures across its restarts.
    void tornaDespresDeReiniciar()
    {
        QTemporaryDir carpeta;
        qputenv("QUORVEL_SERVIDOR_DADES", carpeta.path().toUtf8());
        QString src;
        for (int vegada = 0; vegada < 2; ++vegada) {
            ServidorAmbAPI s;
            QVERIFY(s.inicia());
            CacheImatges c(s.api.get());
            if (vegada == 0) {
                const auto r = espera(c.puja(png(64, 32), QStringLiteral("d.png")));
                QVERIFY(r.ok());
                src = r.valor->first;
            } else {
                QVERIFY(!c.imatge(src));
                QTRY_VERIFY(c.imatge(src));
                QCOMPARE(c.imatge(src)->size(), QSize(64, 32));
            }
        }
        qunsetenv("QUORVEL_SERVIDOR_DADES");
    }
};

QTEST_MAIN(TestCacheImatges)
#include "tst_cacheimatges.moc"
