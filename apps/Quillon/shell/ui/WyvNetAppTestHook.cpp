// CWyvNetApp's test hook after the start: the report of what the windows show and the actions a test
// asks of the running program (drops, keys), done as the window system would deliver them.
#include "WyvNetApp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "LinkNode.h"
#include "MainFrame.h"
#include "WndTabs.h"
#include "WyvNetDoc.h"
#include "WyvNetDocTemplate.h"
#include "WyvNetView.h"
#include "appframe/CommandTable.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "kestrel/Array.h"

// QtGui's own entry for a key press to try the shortcuts first, the one the test library's key
// clicks use: a key sent straight to a widget would skip the window's shortcuts.
bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key, Qt::KeyboardModifiers modifiers,
                                  const QString& text, bool autoRepeat, ushort count);

namespace {

void writeFile(const QDir& folder, const QString& name, const QByteArray& content) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
}

// A key pressed and released on the widget: the shortcuts first, then the widget.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (qt_sendShortcutOverrideEvent(widget, 0, key, modifiers, text, false, 1)) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

void CWyvNetApp::writeTestHookReport(const QDir& folder) {
    if (m_mainFrame != nullptr) {
        m_mainFrame->grab().save(folder.filePath("mainwindow.png"), "PNG");
        // The window tab bar's tabs, one a line.
        QByteArray tabs;
        for (const CWndTabs::Tab& tab : m_mainFrame->GetWndTabs().GetTabs()) {
            tabs += tab.text.toUtf8() + '\n';
        }
        writeFile(folder, QStringLiteral("tabs.txt"), tabs);
    }
    // The titles of the open documents, one a line; for each protocol, its nodes by name, a
    // highlighted one marked "*".
    QByteArray documents;
    QByteArray nodes;
    if (m_templates != nullptr) {
        for (const auto& docTemplate : m_templates->GetTemplates()) {
            for (appframe::Document* document : docTemplate->documents()) {
                documents += document->title().toUtf8() + '\n';
                if (auto* protocol = dynamic_cast<CWyvNetDoc*>(document)) {
                    nodes += document->title().toUtf8() + ':';
                    kestrel::Array<CLinkNode*> list;
                    protocol->GetLinkNodes(list);
                    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
                        nodes += ' ' + appframe::toQString(list[i]->GetName()).toUtf8() +
                                 (list[i]->GetHighlight() != 0 ? "*" : "");
                    }
                    nodes += '\n';
                }
            }
        }
        writeFile(folder, QStringLiteral("documents.txt"), documents);
        writeFile(folder, QStringLiteral("nodes.txt"), nodes);
    }
}

// A test asks for actions by writing "actions.txt" into the hook folder, one a line:
//   drop <path>     the local file dropped on the main window's centre as another program drops it
//   focus view      the keyboard focus into the active protocol window's diagram, as a click there
//   key <keys>      the keys (a key sequence's text, "Shift+F5") pressed where the focus is
//   command <id>    a line in the log: whether the command is enabled
//   state           a line in the log: the active protocol's title and whether it runs, in debug
// Each action's outcome is added to "actions.log"; the report is written again and then "done"
// tells the test that every action ended.
void CWyvNetApp::watchTestHookActions(const QDir& folder) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, folder, timer] {
        QFile actions(folder.filePath("actions.txt"));
        if (!actions.exists() || !actions.open(QIODevice::ReadOnly)) {
            return;
        }
        const QList<QByteArray> lines = actions.readAll().split('\n');
        actions.close();
        actions.remove();
        timer->stop();
        QFile log(folder.filePath("actions.log"));
        if (!log.open(QIODevice::Append)) {
            return;
        }
        for (const QByteArray& line : lines) {
            if (!line.trimmed().isEmpty()) {
                log.write(line.trimmed() + ": " + runTestHookAction(QString::fromUtf8(line.trimmed())).toUtf8() + '\n');
                log.flush();
            }
        }
        log.close();
        writeTestHookReport(folder);
        writeFile(folder, QStringLiteral("done"), QByteArray());
        timer->start();
    });
    timer->start(50);
}

QString CWyvNetApp::runTestHookAction(const QString& line) {
    const QString verb = line.section(' ', 0, 0);
    const QString argument = line.section(' ', 1);
    CWyvNetDoc* active = m_mainFrame != nullptr ? m_mainFrame->GetActiveProtocolDocument() : nullptr;
    if (verb == QLatin1String("drop") && m_mainFrame != nullptr) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(argument)});
        const QPointF centre(m_mainFrame->width() / 2.0, m_mainFrame->height() / 2.0);
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_mainFrame.get(), &enter);
        if (!enter.isAccepted()) {
            return QStringLiteral("refused");
        }
        QDropEvent drop(centre, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_mainFrame.get(), &drop);
        return drop.isAccepted() ? QStringLiteral("dropped") : QStringLiteral("refused");
    }
    if (verb == QLatin1String("focus") && active != nullptr && active->GetView() != nullptr) {
        active->GetView()->activateWindow();
        active->GetView()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return QApplication::focusWidget() == active->GetView() ? QStringLiteral("focused")
                                                                 : QStringLiteral("not focused");
    }
    if (verb == QLatin1String("key")) {
        const QKeySequence keys(argument);
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr && active != nullptr) {
            target = active->GetView();
        }
        if (keys.isEmpty() || target == nullptr) {
            return QStringLiteral("nowhere to press");
        }
        for (int i = 0; i < keys.count(); ++i) {
            pressKey(target, keys[i].key(), keys[i].keyboardModifiers(), QString());
        }
        QApplication::processEvents();
        return QStringLiteral("pressed");
    }
    if (verb == QLatin1String("command") && m_mainFrame != nullptr) {
        QAction* action = m_mainFrame->GetCommands().action(argument.toUInt());
        return action == nullptr ? QStringLiteral("none")
                                 : (action->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
    if (verb == QLatin1String("state")) {
        if (active == nullptr) {
            return QStringLiteral("no protocol");
        }
        return active->title() + (active->IsRunning() ? QStringLiteral(" running") : QStringLiteral(" stopped")) +
               (active->IsDebugRun() ? QStringLiteral(" debug") : QString());
    }
    return QStringLiteral("unknown action");
}
