#pragma once

// The followed Congress members above the screen's tables, and the picker
// in which the user ticks members not yet followed and follows them in one
// go. Neither calls the backend: every change goes out through the host's
// callbacks, and the section shows whatever followed list it is given last,
// so that a switched toggle settles on the stored value after a failure.

#include "Kit/EstilKit.h"
#include "Pantalles/Congres.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

using SegueixCongres = std::function<void(const QStringList &membres, bool vendes)>;

class TriaCongressistesView : public QDialog {
    Q_OBJECT
public:
    TriaCongressistesView(const Entorn *entorn, const QList<MembreCongres> &membres, SegueixCongres segueix,
        QWidget *parent = nullptr);

    QLineEdit *cerca() const { return m_cerca; }
    QCheckBox *vendes() const { return m_vendes; }
    QPushButton *botoSegueix() const { return m_segueix; }
    QPushButton *botoCancella() const { return m_cancella; }
    QTreeWidget *llista() const { return m_llista; }
    // The names shown, in order, and those ticked.
    QStringList visibles() const;
    const QSet<QString> &triats() const { return m_triats; }
    // A click on the row of a shown member.
    void clica(const QString &membre);

private:
    void filtra();
    void marca(QTreeWidgetItem *it);

    const Entorn *m_entorn;
    QList<MembreCongres> m_membres;
    SegueixCongres m_fnSegueix;
    QSet<QString> m_triats;
    QLineEdit *m_cerca;
    QTreeWidget *m_llista;
    QCheckBox *m_vendes;
    QPushButton *m_cancella;
    QPushButton *m_segueix;
};

class CongresSeguitsSeccio : public WidgetKit {
    Q_OBJECT
public:
    CongresSeguitsSeccio(const Entorn *entorn, const CongresSeguits &seguits, SegueixCongres segueix,
        std::function<void(const QString &)> deixa, std::function<void(const QString &)> filtra,
        QWidget *parent = nullptr);

    void setSeguits(const CongresSeguits &seguits);
    const CongresSeguits &seguits() const { return m_seguits; }
    // Opens the picker (window-modal) and returns it.
    TriaCongressistesView *obreTria();
    TriaCongressistesView *tria() const { return m_tria; }

private:
    void construeix();

    CongresSeguits m_seguits;
    SegueixCongres m_segueix;
    std::function<void(const QString &)> m_deixa;
    std::function<void(const QString &)> m_filtra;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_capsa;
    QPointer<TriaCongressistesView> m_tria;
};
