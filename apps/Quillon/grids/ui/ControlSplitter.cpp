// CControlSplitter: a push button of a dialog turned into a splitter bar between its controls.
#include "grids/ui/ControlSplitter.h"

#include <QtGui/QMouseEvent>

#include "kestrel/Throw.h"

namespace {

// The Qt property that links a control to the splitter. SetControlId writes the id under this name
// and Controls::find reads it back, so m_rules can work with ids and plain rectangles while this
// class deals with the widgets and the mouse.
constexpr const char* kControlIdProperty = "dialogControlId";

// SplitterRect has right and bottom one past the last pixel, while QRect::right() is the last
// pixel itself. Adding the width avoids that: left 10 and width 100 give right 110, where
// QRect::right() would give 109. qRectOf undoes this exactly.
SplitterRect rectOf(const QRect& rect) { return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}; }

QRect qRectOf(const SplitterRect& rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

}  // namespace

// The parent's children by their dialog ids.
class CControlSplitter::Controls : public iSplitterControls {
public:
    // Keeps only the parent's pointer and looks controls up at each call, so one can be built on
    // the stack for a single operation. With a null parent no control is found.
    explicit Controls(QWidget* parent) : m_parent(parent) {}

    // When no child has the id the result is false and rect is left as it was.
    bool GetControlRect(int id, SplitterRect& rect) override {
        QWidget* control = find(id);
        if (control == nullptr) {
            return false;
        }
        rect = rectOf(control->geometry());
        return true;
    }
    void MoveControl(int id, const SplitterRect& rect) override {
        if (QWidget* control = find(id)) {
            control->setGeometry(qRectOf(rect));
        }
    }

private:
    QWidget* find(int id) const {
        if (m_parent == nullptr) {
            return nullptr;
        }
        // Only direct children are searched, so a control nested inside another widget is not
        // found. If two children have the same id, the first one in the list is taken.
        for (QWidget* child : m_parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant value = child->property(kControlIdProperty);
            // A child without the property gives an invalid QVariant, whose toInt() is 0. Without
            // the isValid() test, id 0 would match such a child.
            if (value.isValid() && value.toInt() == id) {
                return child;
            }
        }
        return nullptr;
    }

    QWidget* m_parent;
};

// The starting orientation goes through SetOrientation so that the rules and the mouse cursor
// agree from the beginning.
CControlSplitter::CControlSplitter(QWidget* parent) : QPushButton(parent) { SetOrientation(CControlSplitterRules::Horizontal); }

void CControlSplitter::SetControlId(QWidget* control, int id) { control->setProperty(kControlIdProperty, id); }

void CControlSplitter::SetOrientation(CControlSplitterRules::Orientation orientation) {
    m_rules.SetOrientation(orientation);
    setCursor(orientation == CControlSplitterRules::Vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void CControlSplitter::AddToTopOrLeftControls(int id, std::uint32_t edges) {
    Controls controls(parentWidget());
    // The parent's rect() starts at 0,0 in its own coordinates, the same system the children's
    // geometry() uses, so limits and controls can be compared directly.
    m_rules.AddToTopOrLeftControls(id, edges, parentWidget() != nullptr ? rectOf(parentWidget()->rect()) : SplitterRect(),
                                   controls);
}

void CControlSplitter::AddToBottomOrRightControls(int id, std::uint32_t edges) {
    Controls controls(parentWidget());
    m_rules.AddToBottomOrRightControls(id, edges,
                                       parentWidget() != nullptr ? rectOf(parentWidget()->rect()) : SplitterRect(),
                                       controls);
}

void CControlSplitter::ResetMaxExtents() {
    Controls controls(parentWidget());
    m_rules.ResetMaxExtents(controls);
}

void CControlSplitter::ResetTopOrLeftMax(int id, bool force) {
    Controls controls(parentWidget());
    m_rules.ResetTopOrLeftMax(id, force, controls);
}

void CControlSplitter::ResetBottomOrRightMax(int id, bool force) {
    Controls controls(parentWidget());
    m_rules.ResetBottomOrRightMax(id, force, controls);
}

void CControlSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && parentWidget() != nullptr) {
        m_dragging = true;
        // The cursor is taken in the parent's coordinates because the bar itself moves during the
        // drag: a point relative to the bar would shift with it.
        const QPoint cursor = parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
        m_rules.Press(cursor.x(), cursor.y(), geometry().left(), geometry().top());
    }
    QPushButton::mousePressEvent(event);
}

void CControlSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && parentWidget() != nullptr) {
        const QPoint cursor = parentWidget()->mapFromGlobal(event->globalPosition().toPoint());
        SplitterRect bar = rectOf(geometry());
        Controls controls(parentWidget());
        // Move updates bar in place and moves the listed controls through the Controls object; the
        // bar itself is placed only afterwards, by setGeometry.
        if (!m_rules.Move(cursor.x(), cursor.y(), bar, controls)) {
            return;  // too near a limit: nothing moves
        }
        setGeometry(qRectOf(bar));
    }
    QPushButton::mouseMoveEvent(event);
}

void CControlSplitter::mouseReleaseEvent(QMouseEvent* event) {
    // Remembered before the flag is cleared, because the signal is sent only after the base class
    // has handled the release. A release that ends no drag sends nothing.
    const bool ended = m_dragging;
    m_dragging = false;
    if (parentWidget() != nullptr) {
        parentWidget()->update();
    }
    QPushButton::mouseReleaseEvent(event);
    if (ended) {
        Q_EMIT splitMoved(this, event->position().toPoint());
    }
}
