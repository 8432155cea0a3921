/*
 * Builds the template menu of one drawing and the dialog that names a template. The names listed
 * are a snapshot, but the actions keep copies of the callbacks and ask for the drawing again when
 * triggered. Applying a template and going back to the defaults share one helper, which reads the
 * drawing, obtains a style and hands the result to `escriu`.
 */
#include "Figures/MenuPlantilla.h"

#include "Figures/EditorFigura.h"
#include "Figures/Plantilles.h"
#include "Fonaments/Idioma.h"
#include "Terminal/PlantillesStore.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

void ompleMenuPlantilla(QMenu *menu, const EntradesMenuPlantilla &e)
{
    menu->clear();
    const std::optional<Figure> ara = e.figura ? e.figura() : std::nullopt;
    // Without a drawing there is no kind to look templates up by, so the menu stays empty.
    if (!ara)
        return;
    const QString mena = ara->mena;
    // Every item works on the drawing as it is when pressed.
    const auto aplica = [e](const std::function<std::optional<Estil>(const Figure &)> &estil) {
        if (!e.figura || !e.escriu)
            return;
        const auto f = e.figura();
        if (!f)
            return;
        // No style means no write, and so no undo step either.
        if (const auto s = estil(*f))
            e.escriu(EditorFigura::aplicaPlantilla(*s, *f));
    };
    menu->addAction(::tr("Desa-la com a…"), menu, [e] {
        if (e.onDemanaNom)
            e.onDemanaNom();
    });
    menu->addAction(::tr("Torna als valors per defecte"), menu,
        [aplica] { aplica([](const Figure &) { return std::optional<Estil>(Estil{}); }); });
    menu->addSeparator();
    const QStringList noms = e.plantilles ? Plantilles::noms(e.plantilles->perMena(), mena) : QStringList{};
    // Returning here also leaves out the rename and delete submenus, which would have nothing to
    // list.
    if (noms.isEmpty()) {
        menu->addAction(::tr("Encara no en tens cap"))->setEnabled(false);
        return;
    }
    const QPointer<PlantillesStore> store = e.plantilles;
    for (const QString &n : noms) {
        // The style is looked up when pressed: a template gone since is not applied.
        QAction *a = menu->addAction(QString(), menu, [aplica, store, n] {
            aplica([store, n](const Figure &f) -> std::optional<Estil> {
                if (!store)
                    return std::nullopt;
                // `m` keeps the map alive while the iterator points into it, until the style has
                // been copied out.
                const auto m = store->perMena().value(f.mena);
                const auto it = m.constFind(n);
                return it == m.constEnd() ? std::nullopt : std::optional<Estil>(*it);
            });
        });
        a->setText(QString(n).replace(QLatin1Char('&'), QStringLiteral("&&"))); // a name, not a mnemonic
    }
    if (e.onReanomena) {
        // Ampersands are doubled only in the label: "R&D" is set as "R&&D", while the callback
        // receives "R&D".
        QMenu *reanomena = menu->addMenu(::tr("Canvia el nom…"));
        for (const QString &n : noms)
            reanomena->addAction(QString(n).replace(QLatin1Char('&'), QStringLiteral("&&")), menu,
                [f = e.onReanomena, n] { f(n); });
    }
    if (e.ambEsborra) {
        QMenu *esborra = menu->addMenu(::tr("Esborra…"));
        for (const QString &n : noms)
            esborra->addAction(
                QString(n).replace(QLatin1Char('&'), QStringLiteral("&&")), menu, [e, store, n] {
                    // The kind comes from the drawing as it is now; if the drawing is gone, no
                    // template is deleted.
                    const auto f = e.figura ? e.figura() : std::nullopt;
                    if (store && f)
                        store->esborra(f->mena, n);
                });
    }
}

QInputDialog *obreNomPlantilla(QWidget *pare, std::function<void(const QString &)> onDesa)
{
    auto *d = new QInputDialog(pare);
    d->setObjectName(QStringLiteral("desaPlantilla"));
    // The returned pointer dangles once the dialog closes, so a caller that keeps it needs a
    // QPointer.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::WindowModal);
    d->setWindowTitle(::tr("Desa la plantilla"));
    d->setLabelText(::tr("Es desa l'estil d'aquesta figura per a totes les de la seva mena."));
    d->setOkButtonText(::tr("Desa"));
    d->setCancelButtonText(::tr("Cancel·la"));
    if (auto *camp = d->findChild<QLineEdit *>())
        camp->setPlaceholderText(::tr("Nom"));
    QObject::connect(
        d, &QInputDialog::textValueSelected, d, [onDesa = std::move(onDesa)](const QString &text) {
            // A name that cleans to nothing is dropped without calling `onDesa`.
            const QString nom = EditorFigura::netejaNom(text);
            if (!nom.isEmpty() && onDesa)
                onDesa(nom);
        });
    // Returns at once; the name arrives later through the signal.
    d->open();
    return d;
}
