// CWyvNetApp's test hook: the answers to every question while nobody is there, the report of what
// the windows show and the actions a test asks of the running program (drops, keys, commands), done
// as the window system and the user would do them.
#include "WyvNetApp.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include "HistoryComboBox.h"
#include "HotStatusBar.h"
#include "LinkNode.h"
#include "MainFrame.h"
#include "NewServerDlg.h"
#include "ProgressReportDlg.h"
#include "ServerConnection.h"
#include "ServerList.h"
#include "ServerLoginDlg.h"
#include "WndTabs.h"
#include "WyvNetDoc.h"
#include "WyvNetDocTemplate.h"
#include "WyvNetView.h"
#include "appframe/CommandTable.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/MessageBox.h"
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

QDir hookFolder() { return QDir(QString::fromUtf8(std::getenv(CWyvNetApp::TestHookFolderVariable))); }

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

// The text typed key by key into the widget, as a user types it.
void typeText(QWidget* widget, const QString& text) {
    if (widget == nullptr) {
        return;
    }
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QAbstractButton* okButtonOf(QDialog* dialog) {
    auto* base = dynamic_cast<CQuillonBaseDlg*>(dialog);
    return base != nullptr ? qobject_cast<QAbstractButton*>(base->GetDlgItem(CQuillonBaseDlg::IDOK)) : nullptr;
}

// The box's button for the configured answer; a question with Yes and No only takes the same
// answer's Yes or No, so that no box waits for ever.
QAbstractButton* answerOf(QMessageBox& box, QMessageBox::StandardButton chosen) {
    QAbstractButton* button = box.button(chosen);
    if (button == nullptr) {
        button = box.button(QMessageBox::Ok);
    }
    if (button == nullptr) {
        button = box.button(chosen == QMessageBox::Ok ? QMessageBox::Yes : QMessageBox::No);
    }
    return button;
}

// The log-on dialog filled in as a user fills it: each box's text selected and typed over.
void logOn(CServerLoginDlg& dialog, const QString& user, const QString& password) {
    for (const auto& [id, text] : {std::pair{CServerLoginDlg::IDC_USERNAME, user},
                                   std::pair{CServerLoginDlg::IDC_PASSWORD, password}}) {
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))) {
            edit->setFocus();
            edit->selectAll();
            typeText(edit, text);
        }
    }
}

}  // namespace

// With the test hook folder set, nobody is there to answer: every message box and modal dialog is
// written to "messages.txt" there (a box's text, a dialog's class name) and closed with the answer
// that QUILLON_TEST_HOOK_ANSWER names for boxes ("ok", "no" or "cancel"; cancel when unset), dialogs
// cancelled, except:
// - the first server connection dialog when QUILLON_TEST_HOOK_SERVER names a server: that one is
//   typed into it and OK pressed, as a user choosing another server would;
// - the first log-on dialog when QUILLON_TEST_HOOK_LOGON names "user:password": both are typed
//   into it and OK pressed;
// - the dialogs that QUILLON_TEST_HOOK_ACCEPT names ("CAutoRecoverDlg", "CUISearchDlg=text",
//   separated by ";"), answered with OK, the text first typed where the dialog's focus is.
void CWyvNetApp::installTestHookAnswers() {
    if (std::getenv(TestHookFolderVariable) == nullptr) {
        return;
    }
    const QString log = hookFolder().filePath("messages.txt");
    auto record = [log](const QString& text) {
        QFile file(log);
        if (file.open(QIODevice::Append)) {
            file.write(text.toUtf8());
            file.write("\n--\n");
        }
    };
    const char* answer = std::getenv("QUILLON_TEST_HOOK_ANSWER");
    const QMessageBox::StandardButton chosen = answer == nullptr              ? QMessageBox::Cancel
                                               : std::strcmp(answer, "ok") == 0 ? QMessageBox::Ok
                                               : std::strcmp(answer, "no") == 0 ? QMessageBox::No
                                                                                : QMessageBox::Cancel;
    appframe::MessageBox::setAnswerer([record, chosen](QMessageBox& box) {
        record(box.text());
        if (QAbstractButton* button = answerOf(box, chosen)) {
            button->click();
        }
    });
    const char* serverAnswer = std::getenv("QUILLON_TEST_HOOK_SERVER");
    auto server = std::make_shared<QString>(serverAnswer != nullptr ? QString::fromUtf8(serverAnswer) : QString());
    const char* logOnAnswer = std::getenv("QUILLON_TEST_HOOK_LOGON");
    auto logOnText = std::make_shared<QString>(logOnAnswer != nullptr ? QString::fromUtf8(logOnAnswer) : QString());
    const char* acceptAnswer = std::getenv("QUILLON_TEST_HOOK_ACCEPT");
    const QStringList accepted =
        QString::fromUtf8(acceptAnswer != nullptr ? acceptAnswer : "").split(';', Qt::SkipEmptyParts);
    // A dialog is answered with OK once; one that stays open after it (a search that found nothing)
    // is cancelled then.
    auto answered = std::make_shared<QList<QPointer<QDialog>>>();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [record, server, logOnText, accepted, answered] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr) {
            return;
        }
        const QString name = QString::fromUtf8(dialog->metaObject()->className());
        const bool again = answered->contains(QPointer<QDialog>(dialog));
        // A progress dialog closes itself when its work ends; cancelling it would cancel the work,
        // which no user asked for. It is recorded once.
        if (qobject_cast<CProgressReportDlg*>(dialog) != nullptr) {
            if (!again) {
                record(name);
                answered->append(QPointer<QDialog>(dialog));
            }
            return;
        }
        record(name);
        answered->append(QPointer<QDialog>(dialog));
        QAbstractButton* ok = okButtonOf(dialog);
        if (ok == nullptr) {
            dialog->reject();
            return;
        }
        for (const QString& wanted : again ? QStringList() : accepted) {
            if (wanted.section('=', 0, 0) == name) {
                if (wanted.contains('=')) {
                    typeText(dialog->focusWidget(), wanted.section('=', 1));
                }
                ok->click();
                return;
            }
        }
        if (auto* serverDialog = dynamic_cast<CNewServerDlg*>(dialog); serverDialog != nullptr && !server->isEmpty()) {
            serverDialog->GetServerCombo()->setEditText(*server);
            server->clear();
            ok->click();
            return;
        }
        if (auto* logOnDialog = dynamic_cast<CServerLoginDlg*>(dialog); logOnDialog != nullptr && !logOnText->isEmpty()) {
            logOn(*logOnDialog, logOnText->section(':', 0, 0), logOnText->section(':', 1));
            logOnText->clear();
            ok->click();
            return;
        }
        dialog->reject();
    });
    timer->start(50);
}

void CWyvNetApp::reportReadyToTestHook() {
    const QDir folder = hookFolder();
    if (m_mainFrame != nullptr) {
        // The status bar's panes as they stand after one update pass, one line each.
        if (xxHotStatusBar* bar = m_mainFrame->GetHotStatusBar()) {
            bar->OnUpdateCmdUI();
            QFile panes(folder.filePath("statusbar.txt"));
            if (panes.open(QIODevice::WriteOnly)) {
                for (int i = 0; i < bar->GetCount(); ++i) {
                    panes.write(bar->GetPaneText(i).toUtf8() + '\n');
                }
            }
        }
    }
    writeTestHookReport(folder);
    writeFile(folder, QStringLiteral("ready"), QByteArray::number(::getpid()));
    watchTestHookActions(folder);
}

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
//   run <id>        the command run on the main window's command table as its menu item runs it
//   command <id>    a line in the log: whether the command is enabled
//   state           a line in the log: the active protocol's title and whether it runs, in debug
//   connection      a line in the log: the primary server connection's state (2 when logged on)
// Each action's outcome is added to "actions.log"; the report is written again and then "done"
// tells the test that every action ended.
// The actions wait while a modal window is up: it keeps the user from the main window, and an action
// taken from beneath it would run inside the dialog's own event loop, with the dialog's work half
// done (a command that meets the server while the log-on dialog asks would find no session).
void CWyvNetApp::watchTestHookActions(const QDir& folder) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, folder, timer] {
        QFile actions(folder.filePath("actions.txt"));
        if (QApplication::activeModalWidget() != nullptr || !actions.exists() || !actions.open(QIODevice::ReadOnly)) {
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
    if (verb == QLatin1String("run") && m_mainFrame != nullptr) {
        return m_mainFrame->GetCommands().execute(argument.toUInt()) ? QStringLiteral("ran") : QStringLiteral("not run");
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
    if (verb == QLatin1String("connection")) {
        CQNServerList& servers = GetServerList();
        if (servers.GetCount() == 0 || servers.GetServerConnection(0).get() == nullptr) {
            return QStringLiteral("none");
        }
        return QString::number(servers.GetServerConnection(0)->GetState());
    }
    return QStringLiteral("unknown action");
}
