#pragma once

// The review of an import proposal: the proposed rows, each kept or not,
// saved together into the active portfolio.

#include "Pantalles/Carteres.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QuorvelAPI;
class QCheckBox;
class QLabel;
class QPushButton;

class ImportaView : public QDialog {
    Q_OBJECT
public:
    ImportaView(QuorvelAPI &api, const PropostaImport &proposta, const QStringList &platforms,
        const QStringList &assetTypes, std::function<void(qint64)> onFet, QWidget *parent = nullptr);

    QPushButton *botoDesa() const { return m_desa; }
    QPushButton *botoCancella() const { return m_cancella; }
    const QList<QCheckBox *> &files() const { return m_files; }
    QString error() const;
    void desa();

private:
    void actualitza();

    QuorvelAPI &m_api;
    PropostaImport m_proposta;
    std::function<void(qint64)> m_onFet;
    QList<QCheckBox *> m_files;
    QLabel *m_error;
    QPushButton *m_desa;
    QPushButton *m_cancella;
    bool m_ocupat = false;
};
