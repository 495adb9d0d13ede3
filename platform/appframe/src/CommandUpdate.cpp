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

// A text without keys keeps the keys the item shows: they stand for the command, whatever its text
// says at the moment.
void CommandUpdate::setText(const QString& text) {
    const int keys = m_action.text().indexOf(QLatin1Char('\t'));
    if (keys < 0 || text.contains(QLatin1Char('\t'))) {
        m_action.setText(text);
        return;
    }
    m_action.setText(text + m_action.text().mid(keys));
}

void CommandUpdate::setToolTip(const QString& text) { m_action.setToolTip(text); }

void CommandUpdate::setStatusTip(const QString& text) { m_action.setStatusTip(text); }

}  // namespace appframe
