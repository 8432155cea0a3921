/*
 * Turns a layout name into a new widget built with `parent`; any name but `taula` and `columnes`
 * gives the cards.
 */
#include "Pantalles/Cartera/DisposicionsCartera.h"

#include "Pantalles/Cartera/TargetesCartera.h"

DisposicioCartera *creaDisposicio(const QString &vista, CarteraView &v, QWidget *parent)
{
    if (vista == QLatin1String("taula"))
        return new TaulaCartera(v, parent);
    if (vista == QLatin1String("columnes"))
        return new ColumnesCartera(v, parent);
    return new TargetesCartera(v, parent);
}

#include "moc_DisposicionsCartera.cpp"
