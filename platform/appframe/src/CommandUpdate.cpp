// appframe::CommandUpdate: what an update handler sets on a command's action.
#include "appframe/CommandUpdate.h"

#include <QtGui/QAction>

namespace appframe {

void CommandUpdate::enable(bool on) {
    m_enableSet = true;
    m_action.setEnabled(on);
}

void CommandUpdate::setCheck(bool on) {
    m_action.setCheckable(true);
    m_action.setChecked(on);
}

void CommandUpdate::setText(const QString& text) { m_action.setText(text); }

void CommandUpdate::setToolTip(const QString& text) { m_action.setToolTip(text); }

}  // namespace appframe
