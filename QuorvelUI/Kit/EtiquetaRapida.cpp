#include "Kit/EtiquetaRapida.h"

#include "Kit/Entorn.h"

#include "Fonaments/Idioma.h"
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTimer>
#include <QWidget>

EtiquetaRapida::EtiquetaRapida(QWidget *vista, const QString &text, Costat costat, const TemaAplicada &tema)
    : QObject(vista)
    , m_vista(vista)
    , m_costat(costat)
    , m_tema(tema)
    , m_espera(new QTimer(this))
{
    m_espera->setSingleShot(true);
    m_espera->setInterval(esperaMs);
    connect(m_espera, &QTimer::timeout, this, &EtiquetaRapida::mostra);
    vista->installEventFilter(this);
    setText(text);
}

EtiquetaRapida::~EtiquetaRapida()
{
    delete m_etiqueta;
}

QString EtiquetaRapida::teclesNatives(const QString &text)
{
    // Cmd is Ctrl and Ctrl is Meta here (a macOS build reads them back as
    // the same glyphs).
    const auto modificador = [](QChar c) -> int {
        switch (c.unicode()) {
        case 0x2318: // ⌘
            return Qt::CTRL;
        case 0x2303: // ⌃
            return Qt::META;
        case 0x2325: // ⌥
            return Qt::ALT;
        case 0x21E7: // ⇧
            return Qt::SHIFT;
        default:
            return 0;
        }
    };
    QString r;
    qsizetype i = 0;
    while (i < text.size()) {
        int mods = 0;
        qsizetype j = i;
        while (j < text.size() && modificador(text.at(j)))
            mods |= modificador(text.at(j++));
        if (mods == 0) {
            r += text.at(i++);
            continue;
        }
        // The key: one character after the glyphs (a letter, a digit, a
        // sign such as ","); glyphs without a key stay as they are.
        const QKeySequence llegida
            = j < text.size() && !text.at(j).isSpace() ? QKeySequence(QString(text.at(j))) : QKeySequence();
        if (llegida.count() != 1 || llegida[0].key() == Qt::Key_unknown) {
            r += text.mid(i, j - i);
            i = j;
            continue;
        }
        r += QKeySequence(QKeyCombination(Qt::KeyboardModifiers(mods), llegida[0].key()))
                 .toString(QKeySequence::NativeText);
        i = j + 1;
    }
    return r;
}

QString EtiquetaRapida::textMostrat() const
{
    return m_text.isEmpty() ? QString() : teclesNatives(::tr(m_text));
}

void EtiquetaRapida::setText(const QString &text)
{
    m_text = text;
    m_vista->setAccessibleName(textMostrat());
    if (text.isEmpty())
        amaga();
    else if (m_etiqueta)
        pinta();
}

void EtiquetaRapida::setTema(const TemaAplicada &tema)
{
    m_tema = tema;
    if (m_etiqueta)
        pinta();
}

bool EtiquetaRapida::eventFilter(QObject *objecte, QEvent *event)
{
    if (objecte == m_vista) {
        switch (event->type()) {
        case QEvent::Enter:
            m_espera->stop();
            if (m_text.isEmpty())
                amaga();
            else
                m_espera->start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        // A press (a right-click's menu above all) ends the hover: the label
        // would otherwise stay over whatever the menu opens.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            m_espera->stop();
            amaga();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objecte, event);
}

void EtiquetaRapida::pinta()
{
    const bool clar = m_tema.fonsClar;
    const QString tinta = clar ? QStringLiteral("#1f2430") : QStringLiteral("#d6dae2");
    const QString fons = clar ? m_tema.panell().name() : QStringLiteral("#0c0f14");
    const QString vora = clar ? QStringLiteral("#dcdfe6") : QStringLiteral("#262c38");
    m_etiqueta->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; "
                                             "border-radius: 5px; padding: 3px 7px; }")
                                  .arg(tinta, fons, vora));
    m_etiqueta->setFont(lletra(12));
    m_etiqueta->setText(textMostrat());
    m_etiqueta->adjustSize();
}

void EtiquetaRapida::mostra()
{
    if (m_text.isEmpty())
        return;
    // Drawn on the window above every sibling, so that it may extend beyond
    // the widget (and beyond a narrow sidebar) without moving anything.
    QWidget *finestra = m_vista->window();
    if (!m_etiqueta || m_etiqueta->parentWidget() != finestra) {
        delete m_etiqueta;
        m_etiqueta = new QLabel(finestra);
        m_etiqueta->setObjectName(QStringLiteral("etiquetaRapida"));
        m_etiqueta->setTextFormat(Qt::PlainText);
        m_etiqueta->setWordWrap(false);
        m_etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    pinta();
    const QPoint origen = m_vista->mapTo(finestra, QPoint(0, 0));
    const QSize v = m_vista->size();
    const QSize e = m_etiqueta->size();
    QPoint p;
    if (m_costat == Costat::sota)
        p = QPoint(origen.x() + (v.width() - e.width()) / 2, origen.y() + v.height() + 6);
    else
        p = QPoint(origen.x() + v.width() + 8, origen.y() + (v.height() - e.height()) / 2);
    m_etiqueta->move(p);
    m_etiqueta->raise();
    m_etiqueta->show();
    m_visible = true;
}

void EtiquetaRapida::amaga()
{
    m_visible = false;
    if (m_etiqueta)
        m_etiqueta->hide();
}

EtiquetaRapida *etiquetaRapida(
    QWidget *vista, const QString &text, EtiquetaRapida::Costat costat, const TemaAplicada &tema)
{
    return new EtiquetaRapida(vista, text, costat, tema);
}

#include "moc_EtiquetaRapida.cpp"
