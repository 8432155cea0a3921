#pragma once

// Holds the closing of a window while chart drawings are not saved yet:
// the waiting saves are sent at once, and a warning names the symbols whose
// drawings would be lost. The window closes by itself as soon as the saves
// go through, or when the user chooses to leave anyway.

#include <QObject>
#include <QPointer>

class DesaEdicions;
class QMessageBox;
class QWidget;

class AvisSortida : public QObject {
    Q_OBJECT
public:
    // `desa` must outlive this object; `finestra` is the window watched.
    AvisSortida(DesaEdicions *desa, QWidget *finestra, QObject *parent = nullptr);

    // The warning while it is open.
    QMessageBox *avis() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostra();
    void segueix();
    void deixaSortir();

    DesaEdicions *m_desa;
    QPointer<QWidget> m_finestra;
    QPointer<QMessageBox> m_avis;
    bool m_deixa = false;
};
