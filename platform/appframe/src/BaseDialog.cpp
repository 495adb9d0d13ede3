// appframe::DialogAnchorLayout and appframe::BaseDialog.
#include "appframe/BaseDialog.h"

#include <algorithm>

#include <QtGui/QResizeEvent>

namespace appframe {

void DialogAnchorLayout::attach(QWidget& dialog) {
    m_dialog = &dialog;
    m_attachSize = dialog.size();
    recordSize();
}

bool DialogAnchorLayout::addControl(QWidget* control, int anchors) {
    if (control == nullptr || m_dialog.isNull()) {
        return false;
    }
    m_entries.push_back(Entry{control, anchors});
    return true;
}

bool DialogAnchorLayout::removeControl(QWidget* control) {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [control](const Entry& e) { return e.control == control; });
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    return true;
}

void DialogAnchorLayout::layout() {
    if (m_dialog.isNull()) {
        return;
    }
    const QSize now = m_dialog->size();
    // Growth beyond the attach size only: below it nothing moves, and shrinking back restores.
    const int dx = std::max(now.width(), m_attachSize.width()) - std::max(m_lastSize.width(), m_attachSize.width());
    const int dy = std::max(now.height(), m_attachSize.height()) - std::max(m_lastSize.height(), m_attachSize.height());
    for (const Entry& entry : m_entries) {
        if (entry.control.isNull()) {
            continue;
        }
        QRect r = entry.control->geometry();
        if (entry.anchors & StretchY) {
            r.setBottom(r.bottom() + dy);
        }
        if (entry.anchors & StretchX) {
            r.setRight(r.right() + dx);
        }
        if (entry.anchors & MoveY) {
            r.translate(0, dy);
        }
        if (entry.anchors & MoveX) {
            r.translate(dx, 0);
        }
        entry.control->setGeometry(r);
    }
    recordSize();
}

void DialogAnchorLayout::recordSize() {
    if (!m_dialog.isNull()) {
        m_lastSize = m_dialog->size();
    }
}

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent) {}

BaseDialog::~BaseDialog() = default;

void BaseDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_anchors.layout();
}

}  // namespace appframe
