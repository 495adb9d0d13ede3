// appframe::DialogAnchorLayout and appframe::BaseDialog.
#include "appframe/BaseDialog.h"
#include "appframe/ControlLabels.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>

#include "appframe/Application.h"
#include "appframe/IdlePass.h"
#include "kestrelCore/CatchProtocol.h"

namespace appframe {

namespace {

AnchorSize clientSize(const QWidget& widget) { return AnchorSize{widget.width(), widget.height()}; }

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool isHelpKey(QEvent* event) {
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
           static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
}

}  // namespace

void DialogAnchorLayout::attach(QWidget& dialog) {
    m_dialog = &dialog;
    m_attachSize = clientSize(dialog);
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
    const AnchorShift shift = anchorShift(clientSize(*m_dialog), m_attachSize, m_lastSize);
    for (const Entry& entry : m_entries) {
        if (entry.control.isNull()) {
            continue;
        }
        const QRect g = entry.control->geometry();
        const AnchorRect moved =
            applyAnchors(AnchorRect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()}, entry.anchors, shift);
        entry.control->setGeometry(moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top);
    }
    m_dialog->update();
    recordSize();
}

void DialogAnchorLayout::recordSize() {
    if (!m_dialog.isNull()) {
        m_lastSize = clientSize(*m_dialog);
    }
}

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent) {}

BaseDialog::~BaseDialog() {
    if (m_watching) {
        qApp->removeEventFilter(this);
    }
    if (m_idleHandler != 0 && Application::instance() != nullptr) {
        Application::instance()->idlePass().remove(m_idleHandler);
    }
}

void BaseDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_anchors.layout();
}

void BaseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The controls are all there by now; a page shown later is named when it shows (eventFilter).
    labelControls(*this);
    // Input to the controls goes to the controls, not the dialog: only an application-wide filter
    // sees it first, as the pass must run before each event is handled.
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    if (m_idleHandler == 0 && Application::instance() != nullptr) {
        m_idleHandler = Application::instance()->idlePass().add(this, [this] { runUpdatePass(); });
    }
}

void BaseDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    if (m_idleHandler != 0 && Application::instance() != nullptr) {
        Application::instance()->idlePass().remove(m_idleHandler);
    }
    m_idleHandler = 0;
}

// The filter sees every object of the application, also the browser engine's own items, whose
// classes the engine does not export: the sanitizer's dynamic-type check cannot read their type and
// reports a sound object as invalid, so it is left out here.
__attribute__((no_sanitize("vptr"))) bool BaseDialog::isOwnWidget(QObject* object) const {
    if (!object->isWidgetType()) {
        return false;
    }
    const QWidget* widget = static_cast<QWidget*>(object);
    return widget == this || isAncestorOf(widget);
}

void BaseDialog::runUpdatePass() {
    kestrel::guardedCatch(u"BaseDialog", u"updateDialogControls", [&] { updateDialogControls(); });
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nullptr || !isOwnWidget(watched)) {
        return QDialog::eventFilter(watched, event);
    }
    if (isHelpKey(event)) {
        // Taken from the control: the override keeps F1 from any shortcut, the key press is ours.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            kestrel::guardedCatch(u"BaseDialog", u"helpRequested", [&] { helpRequested(); });
        }
        return true;
    }
    if (isInput(event->type())) {
        runUpdatePass();
    }
    if (event->type() == QEvent::Show && watched != this && static_cast<QWidget*>(watched)->findChild<QWidget*>() != nullptr) {
        labelControls(*this);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace appframe
