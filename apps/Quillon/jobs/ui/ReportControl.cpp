// CReportControl: the designer's report control.
#include "jobs/ui/ReportControl.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QTreeView>

#include "kestrelCore/CatchProtocol.h"

CReportControl::CReportControl(QWidget* parent) : grids::ReportControl(parent) {
    // The rows' view has the focus: its keys come here first and go on to it.
    view()->installEventFilter(this);
}

QFont CReportControl::GetTextFont() const { return view()->font(); }

// The copy is taken from the view's font at the first call; a font set on the view afterwards does
// not reach it.
QFont CReportControl::GetItalicFont() {
    if (!m_italicMade) {
        m_italic = GetTextFont();
        m_italic.setItalic(true);
        m_italicMade = true;
    }
    return m_italic;
}

// Control must be held, and other modifiers besides Shift are ignored. Ctrl+Shift+F11, for
// example, calls serializeReport(true, true).
QString CReportControl::DumpForKey(int key, Qt::KeyboardModifiers modifiers) const {
    if ((key != Qt::Key_F11 && key != Qt::Key_F12) || !(modifiers & Qt::ControlModifier)) {
        return QString();
    }
    return serializeReport(key == Qt::Key_F11, (modifiers & Qt::ShiftModifier) != 0);
}

// The key is passed on to the base class even after a copy, so the shortcut does not swallow it.
bool CReportControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        kestrel::guardedCatch(u"CReportControl", u"OnKeyDown", [&] {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString dump = DumpForKey(key->key(), key->modifiers());
            // Null, not empty, marks a key that asks for no dump, so an empty dump that is not
            // null would still replace the clipboard's text.
            if (!dump.isNull()) {
                QGuiApplication::clipboard()->setText(dump);
            }
        });
    }
    return grids::ReportControl::eventFilter(watched, event);
}
