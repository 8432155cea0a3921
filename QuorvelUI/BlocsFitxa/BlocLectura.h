#pragma once

// "Lectura de les dades": the automatic written reading of a security's
// figures, the one that came with the sheet or one the user asks for.

#include "Kit/EstilKit.h"
#include "Pantalles/PantallaValor.h"

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QuorvelAPI;
class QVBoxLayout;
class RodaProgres;
class TextKit;

class BlocLectura : public WidgetKit {
    Q_OBJECT
public:
    BlocLectura(QuorvelAPI &api, const QString &t, const std::optional<LecturaValor> &inicial, const Entorn *entorn,
        std::function<void()> sessioCaducada = {}, QWidget *parent = nullptr);
    ~BlocLectura() override;

    bool llegint() const { return m_llegint; }
    const std::optional<QString> &error() const { return m_error; }
    // The reading shown: the one asked for, else the one given.
    const std::optional<LecturaValor> &mostrada() const { return m_feta ? m_feta : m_inicial; }
    void llegeix();

Q_SIGNALS:
    void canviat();

private:
    void omple();

    QuorvelAPI &m_api;
    QString m_t;
    std::optional<LecturaValor> m_inicial;
    std::optional<LecturaValor> m_feta;
    bool m_llegint = false;
    std::optional<QString> m_error;
    std::function<void()> m_sessioCaducada;
    QWidget *m_cos = nullptr;
    std::shared_ptr<bool> m_viu = std::make_shared<bool>(true);
};
