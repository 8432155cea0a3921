#pragma once

// The interface language of a test, kept in a settings store of the test's
// own: tests run side by side and must not share the language setting.

#include "Fonaments/Idioma.h"

#include <QSettings>
#include <QTemporaryDir>

class IdiomaDeProva {
public:
    void posa(const QString &codi)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        Idioma::setCodi(codi);
    }

private:
    QTemporaryDir m_dir;
};
