/*
 * Turns one benchmark comparison into a titled list of formatted rows: four that are there each
 * time, then up to three that depend on the record.
 */
#include "BlocsFitxa/VsReferenciaTaula.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"
#include "Kit/FormatsKit.h"

#include <QLocale>

TaulaMini taulaVsReferencia(const VsReferencia &v, const QString &nom)
{
    const QLocale loc;
    TaulaMini t;
    t.titol = ::tr("Contra el seu índex") + QStringLiteral(" · ") + nom;
    // The colour follows the value itself, the sign the rounded value.
    const QColor colorAlfa = v.alfa > 0 ? Color::puja() : v.alfa < 0 ? Color::baixa() : QColor();
    // An alfa of exactly zero leaves colorAlfa invalid, so the row carries neither the gain nor
    // the loss colour.
    t.files.append({::tr("Alfa anual"), formataPct(v.alfa, 1, true, loc), colorAlfa, {}});
    t.files.append({QStringLiteral("Beta"), formataFix(v.beta, 2), {}, {}});
    t.files.append({QStringLiteral("R²"), formataFix(v.r2, 0), {}, {}});
    t.files.append({::tr("Error de seguiment"), formataPct(v.seguiment, 1, false, loc), {}, {}});
    if (v.info)
        t.files.append({::tr("Ràtio d'informació"), formataFix(v.info, 2), {}, {}});
    // The capture is already on a percent scale, so the sign is only appended: 95 reads "95 %".
    if (v.capturaPuja)
        t.files.append(
            {::tr("Captura a l'alça"), formataFix(v.capturaPuja, 0) + QStringLiteral(" %"), {}, {}});
    if (v.capturaBaixa)
        t.files.append(
            {::tr("Captura a la baixa"), formataFix(v.capturaBaixa, 0) + QStringLiteral(" %"), {}, {}});
    return t;
}
