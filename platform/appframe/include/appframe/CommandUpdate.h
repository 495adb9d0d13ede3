// appframe::CommandUpdate: what an update handler sets on a command's action.
#pragma once

#include <cstdint>

#include <QtCore/QString>

class QAction;

namespace appframe {

using CommandId = std::uint32_t;

// Handed to an update handler for one command: the handler says whether the command is enabled,
// checked, and what its text and tooltip are. A text keeps its "&" (the mnemonic) and "\t" (the
// shortcut shown after it). What the handler does not set stays as it was, except the enabled state,
// which without enable() follows whether the command has a handler.
class CommandUpdate {
public:
    CommandUpdate(CommandId id, QAction& action) : m_id(id), m_action(action) {}

    CommandId id() const { return m_id; }
    void enable(bool on = true);
    void setCheck(bool on = true);
    void setText(const QString& text);
    void setToolTip(const QString& text);

    bool enableSet() const { return m_enableSet; }

private:
    CommandId m_id;
    QAction& m_action;
    bool m_enableSet = false;
};

}  // namespace appframe
