// appframe::CommandUpdate: what an update handler sets on a command's action.
#pragma once

#include <cstdint>

#include <QtCore/QString>

#include "appframe/CommandSpec.h"

class QAction;

namespace appframe {

// Handed to an update handler for one command: the handler says whether the command is enabled,
// checked, and what its text, tooltip and status-bar prompt are. A text keeps its "&" (the mnemonic) and "\t" (the
// shortcut shown after it). What the handler does not set stays as it was, except the enabled state,
// which without enable() follows whether the command has a handler.
//
// Other things than actions are brought up to date through the same handlers (the panes of a status
// bar): their updaters derive from this class and override what they set; a handler that needs more
// than these asks for the derived type (dynamic_cast) and must not assume it.
class CommandUpdate {
public:
    CommandUpdate(CommandId id, QAction& action) : m_id(id), m_action(action) {}
    virtual ~CommandUpdate() = default;

    CommandId id() const { return m_id; }
    virtual void enable(bool on = true);
    virtual void setCheck(bool on = true);
    virtual void setText(const QString& text);
    virtual void setToolTip(const QString& text);
    // The status-bar prompt shown while the pointer rests on the item or its button, grey or not.
    virtual void setStatusTip(const QString& text);
    // Takes the command out of the menus that show it until an update no longer asks for it (an
    // item that exists only while something is known).
    virtual void removeFromMenu() { m_removed = true; }

    bool enableSet() const { return m_enableSet; }
    bool removedFromMenu() const { return m_removed; }

protected:
    void markEnableSet() { m_enableSet = true; }

private:
    CommandId m_id;
    QAction& m_action;
    bool m_enableSet = false;
    bool m_removed = false;
};

}  // namespace appframe
