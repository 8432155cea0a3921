#pragma once

// The position form: edits one position and saves it (api/posicio). This
// first form offers the fields of the request as plain inputs; it calls
// `tanca(true)` after a save and `tanca(false)` from "Cancel·la".

#include "Pantalles/Idoneitat.h"

#include <QDialog>
#include <QStringList>

#include <QCoroTask>

#include <functional>

class QuorvelAPI;
class QLineEdit;
class QComboBox;
class QLabel;
class QPushButton;

class FormulariPosicio : public QDialog {
    Q_OBJECT
public:
    FormulariPosicio(QuorvelAPI &api, const QStringList &platforms, const QStringList &assetTypes,
        const PeticioPosicio &inicial, std::function<void(bool)> tanca, QWidget *parent = nullptr);

    PeticioPosicio peticio() const;
    bool ocupat() const { return m_ocupat; }

private:
    QCoro::Task<void> desa();

    QuorvelAPI &m_api;
    PeticioPosicio m_inicial;
    std::function<void(bool)> m_tanca;
    bool m_ocupat = false;
    QComboBox *m_plataforma;
    QLineEdit *m_ticker, *m_label, *m_quantitat, *m_preu, *m_moneda;
    QComboBox *m_tipus;
    QLabel *m_error;
    QPushButton *m_desa;
};
