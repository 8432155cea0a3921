#pragma once

// A warning line: an orange text at 13 points that wraps onto as many lines
// as it needs at the width it is given, never cut off. Screens show their
// notices (a failed part of a reply, a stale source) with it.

#include "Kit/EtiquetaAjustada.h"

#include <QPointer>

class Entorn;

class Advertiment : public EtiquetaAjustada {
    Q_OBJECT
public:
    explicit Advertiment(const Entorn *entorn, const QString &text = {}, QWidget *parent = nullptr);

private:
    void aplicaEstil();
    QPointer<const Entorn> m_entorn;
};
