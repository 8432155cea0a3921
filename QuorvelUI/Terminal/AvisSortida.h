#pragma once

// Holds a leaving (closing the window, logging out, a language change, all of
// which destroy the terminal) while chart edits of any kind are not saved
// yet: the waiting saves are sent at once and the leaving waits for them. A
// warning names what would be lost when a save fails meanwhile, or when the
// wait lasts; the leaving goes on by itself as soon as the saves go through,
// or when the user chooses to leave anyway.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class DesaEdicions;
class QMessageBox;
class QWidget;

class AvisSortida : public QObject {
    Q_OBJECT
public:
    enum class Motiu {
        tancaFinestra,
        // Ends the session of every window: nothing could be saved afterwards.
        tancaSessio,
        // The window is rebuilt in the new language. Staying only means
        // waiting: the rebuild follows once the edits are saved.
        canviaIdioma,
    };

    // The warning shows after this long when the saves neither fail nor
    // go through.
    static constexpr int esperaAvisMs = 1500;

    // `desa` must outlive this object; `finestra` is the window watched.
    AvisSortida(DesaEdicions *desa, QWidget *finestra, QObject *parent = nullptr);

    // Watches another window's closing (the terminal is put in one later).
    void vigila(QWidget *finestra);

    // Asks to leave: every waiting save goes now. True when nothing is left
    // unsaved, and the caller goes on at once. Otherwise `continua` runs
    // (from the event loop) once the saves go through or the user leaves
    // anyway; the user staying drops it, except for a language change. A
    // newer request replaces one still waiting.
    bool demana(Motiu motiu, std::function<void()> continua);
    // A leaving is waiting for saves.
    bool espera() const { return bool(m_continua); }

    // The warning while it is open.
    QMessageBox *avis() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostra();
    void segueix();
    void deixaSortir();
    void queda();
    void tancaAvis();

    DesaEdicions *m_desa;
    QPointer<QWidget> m_finestra;
    QPointer<QMessageBox> m_avis;
    QTimer m_rellotgeAvis;
    Motiu m_motiu = Motiu::tancaFinestra;
    std::function<void()> m_continua;
    bool m_potAvisar = false; // cleared once the user chose to wait
    bool m_deixa = false;
};
