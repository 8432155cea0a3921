#pragma once

// The position form: adds a position written by hand or edits one, and saves
// it (api/posicio). The numbers are read by the portfolio forms' one rule;
// "Desa" stays disabled while the ticker is blank or a number does not read.
// After a save it calls `tanca(true)`, from "Cancel·la" `tanca(false)`.

#include "Carteres/EstatsCarteres.h"
#include "Pantalles/Idoneitat.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QuorvelAPI;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QLabel;
class QPushButton;

class FormulariPosicio : public QDialog {
    Q_OBJECT
public:
    FormulariPosicio(QuorvelAPI &api, const QStringList &platforms, const QStringList &assetTypes,
        const PeticioPosicio &inicial, std::function<void(bool)> tanca, QWidget *parent = nullptr);

    const Carteres::EstatPosicio &estat() const { return m_estat; }
    bool ocupat() const { return m_estat.ocupat; }
    QString error() const;
    void desa();
    // Called after a save refused for an expired session (the shell's
    // session-expiry handler).
    void setSessioCaducada(std::function<void()> f) { m_sessioCaducada = std::move(f); }
    // "Cancel·la" and Escape.
    void reject() override;

private:
    void actualitza();

    QuorvelAPI &m_api;
    std::function<void(bool)> m_tanca;
    std::function<void()> m_sessioCaducada;
    Carteres::EstatPosicio m_estat;
    bool m_tancat = false;
    // The save's Idempotency-Key, kept while the same request is retried.
    QByteArray m_clau;
    PeticioPosicio m_peticioClau;
    QLabel *m_error;
    QPushButton *m_desa;
};
