#pragma once

// The terminal's saving of chart edits and its themes and timeframes, wired
// into the terminal view: drawing changes, option changes and indicator
// lists go to the backend after their pause; the themes load with the
// terminal's start-up and follow the top bar's choices; save failures show
// in the terminal's badge; leaving with unsaved edits of any kind waits for
// them or warns.

#include "Terminal/DesaEdicions.h"
#include "Terminal/MarcsTerminal.h"

#include <QObject>
#include <QPointer>

#include <optional>

class AvisSortida;
class TerminalView;

class DesaTerminal : public QObject {
    Q_OBJECT
public:
    explicit DesaTerminal(TerminalView *terminal);
    ~DesaTerminal() override;

    DesaEdicions *desa() { return &m_desa; }
    MarcsTerminal *marcs() { return &m_marcs; }
    // Always there; it watches the terminal's window once the terminal is shown.
    AvisSortida *avisSortida() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void opcionsDeLEstat();
    void errorDesat();

    TerminalView *m_terminal;
    DesaEdicions m_desa;
    MarcsTerminal m_marcs;
    QPointer<AvisSortida> m_avis;
    // The line this object last put in the badge, to clear only its own.
    std::optional<QString> m_errorPosat;
    bool m_arrencat = false;
    bool m_estatCarregat = false; // the start-up's options load has been seen
};
