// CQuillonTestHook: the program's test hook: the answers to every question while nobody is there,
// the report of what the windows show and the actions a test asks of the running program (drops,
// keys, menus, clicks), done as the window system and the user would do them.
#include "shell/ui/QuillonTestHook.h"
#include "shell/ui/WyvNetAppPrivate.h"
#include "browser/ui/HtmlPageHelper.h"
#include "browser/ui/WyvNetHtmlDoc.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>
#include <QtWidgets/QWidgetAction>

#include "compare/ui/ChildDiffFrame.h"
#include "core/ui/PaneHost.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "nodes/ui/ViewCommands.h"
#include "compare/ui/SplittedProtocolView.h"
#include "frame/ui/ProtocolDiffPane.h"
#include "diagram/GoCoordinates.h"
#include "serverfiles/ui/SFDDialog.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "serverfiles/ui/SFDFileBrowser.h"
#include "serverfiles/ui/SFDQtText.h"
#include "shell/ui/BrowserHelpPages.h"
#include "shell/ui/TestHookKeys.h"
#include "dialogs/controls/HistoryComboBox.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "jobs/ui/JobControl.h"
#include "jobs/ui/JobPane.h"
#include "jobs/ui/JobShareDlg.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/ExplorerPaneMenus.h"
#include "explorer/ui/SearchResultList.h"
#include "frame/model/ExplorerRouting.h"
#include "frame/ui/ValidationOutputPane.h"
#include "browser/ui/HtmlPane.h"
#include "browser/ui/QNCefClient.h"
#include "webview/BrowserView.h"
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QWidget>

#include "nodes/ui/CommentNode.h"
#include "connection/model/ComponentDefStruct.h"
#include "nodes/ui/DiagramLinks.h"
#include "document/model/ClientState.h"
#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "frame/model/ComponentReference.h"
#include "frame/model/Favorites.h"
#include "frame/ui/FavToolB.h"
#include "browser/ui/AppCatalogPageView.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/TextDlg.h"
#include "lists/ui/NamedColorsPage.h"
#include "lists/ui/QNColors.h"
#include "definitions/ui/PropSheetResize.h"
#include "lists/ui/TabbedColorDlg.h"
#include "lists/ui/HTMLAttributesDlg.h"
#include "dialogs/ui/ExportFileDialog.h"
#include "dialogs/ui/FileDialogs.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "dialogs/ui/NewServerDlg.h"
#include "dialogs/ui/PropertyChooserDlg.h"
#include "connection/model/ComponentIconMgr.h"
#include "nodes/ui/NodeBitmap.h"
#include "frame/ui/ParamPanes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/WsdlBuilderDlg.h"
#include "browser/ui/WsdlDlg.h"
#include "grids/PropertyGridTheme.h"
#include "frame/model/WyvNetPaneTable.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "dialogs/ui/ShowErrors.h"
#include "dialogs/ui/ServerLoginDlg.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "browser/ui/HtmlDlg.h"
#include "shell/ui/TestHookDialogAudit.h"
#include "shell/ui/TestHookDialogRecord.h"
#include "shell/ui/TestHookSqlDesigner.h"
#include "shell/ui/DMQuickHelpDlg.h"
#include "view/ui/DesignModeBanner.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/MainMenu.h"
#include "appframe/MenuTable.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/FileDialog.h"
#include "appframe/MessageBox.h"
#include "appframe/MdiArea.h"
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

QDir hookFolder() { return QDir(QString::fromUtf8(std::getenv(CQuillonTestHook::FolderVariable))); }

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

// The visible radio button whose text, without its mnemonic marks, is the answer; false for none.
bool clickChoiceNamed(QDialog& dialog, const QString& answer) {
    for (QRadioButton* choice : dialog.findChildren<QRadioButton*>()) {
        if (choice->isVisible() && choice->text().remove('&') == answer) {
            choice->click();
            return true;
        }
    }
    return false;
}

// The dialog's OK button or, for a dialog whose answers have names of their own ("Use Open Copy"),
// its default button.
QAbstractButton* okButtonOf(QDialog* dialog) {
    auto* base = dynamic_cast<CQuillonBaseDlg*>(dialog);
    if (base == nullptr) {
        return nullptr;
    }
    if (auto* ok = qobject_cast<QAbstractButton*>(base->GetDlgItem(CQuillonBaseDlg::IDOK))) {
        return ok;
    }
    for (QPushButton* button : base->findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            return button;
        }
    }
    return nullptr;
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

// The node of the document with the name (A-Z folded), or null.
CLinkNode* nodeNamed(CWyvNetDoc* doc, const QString& name) {
    if (doc == nullptr) {
        return nullptr;
    }
    kestrel::Array<CLinkNode*> list;
    doc->GetLinkNodes(list);
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        if (appframe::toQString(list[i]->GetName()).compare(name, Qt::CaseInsensitive) == 0) {
            return list[i];
        }
    }
    return nullptr;
}

void sendMouse(QWidget* viewport, QEvent::Type type, QPoint client, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, client, viewport->mapToGlobal(client), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(viewport, &event);
}

// The rows of the dialog's visible list that the answer names ("\" between them, ".." for up one
// level), walked as a user does: each row on the way double-clicked, ".." as Backspace in the list,
// the last row clicked. False, with nothing done, when the dialog shows no list or the answer's
// first step is neither ".." nor one of its rows; the walk stops at a step that names no row.
bool walkListRows(QDialog& dialog, const QString& answer) {
    QListWidget* list = nullptr;
    for (QListWidget* each : dialog.findChildren<QListWidget*>()) {
        if (each->isVisible()) {
            list = each;
            break;
        }
    }
    const QStringList steps = answer.split(QLatin1Char('\\'));
    const auto rowNamed = [&list](const QString& name) -> QListWidgetItem* {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    const QString up = QStringLiteral("..");
    if (list == nullptr || (steps.first() != up && rowNamed(steps.first()) == nullptr)) {
        return false;
    }
    list->setFocus();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i] == up) {
            pressKey(list, Qt::Key_Backspace, Qt::NoModifier, QString());
            continue;
        }
        QListWidgetItem* row = rowNamed(steps[i]);
        if (row == nullptr) {
            break;
        }
        list->scrollToItem(row);
        const QPoint at = list->visualItemRect(row).center();
        sendMouse(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        sendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
        if (i + 1 < steps.size()) {
            sendMouse(list->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
            sendMouse(list->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
        }
        QApplication::processEvents();
    }
    return true;
}

// The row of the dialog's visible table (not its folder list) whose first column reads the name,
// clicked as a user clicks it. False, with nothing done, when no table shows such a row.
bool clickTableRowNamed(QDialog& dialog, const QString& name) {
    for (QTreeView* table : dialog.findChildren<QTreeView*>()) {
        const QAbstractItemModel* model = table->isVisible() ? table->model() : nullptr;
        for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() != name) {
                continue;
            }
            table->setFocus();
            table->scrollTo(index);
            const QPoint at = table->visualRect(index).center();
            sendMouse(table->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
            sendMouse(table->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// The dialog's visible, enabled button that the name names (its text without "&", or the tip of a
// tool button, which shows an icon or a sign), clicked. False when there is none.
bool pressButtonNamed(QDialog& dialog, const QString& name) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const bool tipped = button->text().isEmpty() || qobject_cast<QToolButton*>(button) != nullptr;
        const bool named = button->text().remove('&') == name || (tipped && button->toolTip() == name);
        if (named && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

// The tab of the dialog's page sheet whose caption is the text, clicked; false when none shows it.
bool clickTabNamed(QDialog& dialog, const QString& caption) {
    for (QTabBar* tabs : dialog.findChildren<QTabBar*>()) {
        for (int index = 0; tabs->isVisible() && index < tabs->count(); ++index) {
            if (tabs->tabText(index).remove('&') == caption) {
                const QPoint at = tabs->tabRect(index).center();
                sendMouse(tabs, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
                sendMouse(tabs, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
                QApplication::processEvents();
                return tabs->currentIndex() == index;
            }
        }
    }
    return false;
}

// The text typed where the dialog's focus is and ended with Enter, as a user commits an editor.
void typeLine(QDialog& dialog, const QString& text) {
    // An editor that the last line's Enter opens comes with the events that follow it.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A window system gives the activation back to the dialog after a message box over it.
    if (!dialog.isActiveWindow()) {
        dialog.activateWindow();
        QApplication::processEvents();
    }
    QWidget* target = dialog.isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : dialog.focusWidget();
    if (target == nullptr) {
        return;
    }
    if (auto* field = qobject_cast<QLineEdit*>(target)) {
        field->selectAll();
    }
    typeText(target, text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// A left click, or a double click, on the node's icon where its view shows it (scrolled into view
// first, as the user would), as the window system delivers it: press and release, and for a double
// click the double-click event and its release after them.
void clickNode(CWyvNetView& view, CLinkNode& node, Qt::KeyboardModifiers modifiers, bool twice) {
    view.ScrollToObject(&node);
    QWidget* viewport = view.canvas().viewport();
    const CGoObject* icon = node.GetIcon() != nullptr ? static_cast<const CGoObject*>(node.GetIcon()) : &node;
    const QPoint client = view.DocToClient(icon->GetBoundingRect()).center();
    sendMouse(viewport, QEvent::MouseButtonPress, client, Qt::LeftButton, modifiers);
    sendMouse(viewport, QEvent::MouseButtonRelease, client, Qt::NoButton, modifiers);
    if (twice) {
        sendMouse(viewport, QEvent::MouseButtonDblClick, client, Qt::LeftButton, modifiers);
        sendMouse(viewport, QEvent::MouseButtonRelease, client, Qt::NoButton, modifiers);
    }
    QApplication::processEvents();
}

// A drag as the window system delivers it: the press, moves on the way with the button held and the
// release at the end.
void dragWith(QWidget* viewport, Qt::MouseButton button, QPoint from, QPoint to) {
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButton pressed, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), pressed, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, button, button);
    for (int step = 1; step <= 4; ++step) {
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, button);
    }
    send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    QApplication::processEvents();
}

// A drag with the right button from one node's icon onto another's, as the window system delivers
// it: the press, moves on the way and the release over the target.
void rightDragNode(CWyvNetView& view, CLinkNode& dragged, CLinkNode& target) {
    QWidget* viewport = view.canvas().viewport();
    const auto iconCentre = [&view](CLinkNode& node) {
        const CGoObject* icon = node.GetIcon() != nullptr ? static_cast<const CGoObject*>(node.GetIcon()) : &node;
        return view.DocToClient(icon->GetBoundingRect()).center();
    };
    dragWith(viewport, Qt::RightButton, iconCentre(dragged), iconCentre(target));
}

// A pipe drawn as a user draws it: a left press on the first node's pass port, moves on the way and
// the release on the second node's input port, where the ports are on the screen.
bool drawPipe(CWyvNetView& view, CLinkNode& from, CLinkNode& to) {
    // As a user scrolls: the two ports' midpoint in the middle of the window, so that both show
    // whenever they fit in it.
    const QPoint passSpot = from.GetPort(CPort::PassPort)->GetSpotLocation(GoSpotCenter);
    const QPoint inputSpot = to.GetPort(CPort::InputPort)->GetSpotLocation(GoSpotCenter);
    view.canvas().centerOn(diagram::toScene((passSpot + inputSpot) / 2));
    QWidget* viewport = view.canvas().viewport();
    const QPoint start = view.DocToClient(passSpot);
    const QPoint end = view.DocToClient(inputSpot);
    if (!viewport->rect().contains(start) || !viewport->rect().contains(end)) {
        return false;  // a user zooms first; the test says where it stands
    }
    dragWith(viewport, Qt::LeftButton, start, end);
    return true;
}

// The item of the menu (or of its submenus) whose text, without its "&" marks and shortcut, is the
// path's last part, in the submenus its earlier parts name ("Color>Red"); null when there is none.
QAction* menuItem(QMenu* menu, const QStringList& path) {
    for (QAction* action : menu != nullptr && !path.isEmpty() ? menu->actions() : QList<QAction*>()) {
        if (action->text().section('\t', 0, 0).remove('&') != path.first()) {
            continue;
        }
        return path.size() == 1 ? action : menuItem(action->menu(), path.mid(1));
    }
    return nullptr;
}

// Every item of the menu and of its submenus, hidden ones too (an update hides what is not known
// yet), with the path of texts that leads to it.
void collectMenuItems(const QMenu& menu, const QString& path, std::vector<std::pair<QString, QAction*>>& items) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QString text = path + action->text().section('\t', 0, 0).remove('&');
        if (action->menu() != nullptr) {
            collectMenuItems(*action->menu(), text + '>', items);
        } else {
            items.emplace_back(text, action);
        }
    }
}

std::vector<std::pair<QString, QAction*>> menuBarItems(QMainWindow& window) {
    std::vector<std::pair<QString, QAction*>> items;
    for (QAction* top : window.menuBar()->actions()) {
        if (top->menu() != nullptr) {
            collectMenuItems(*top->menu(), top->text().remove('&') + '>', items);
        }
    }
    return items;
}

// The commands of a context menu table, with the path of texts that leads to each.
std::vector<std::pair<QString, const appframe::CommandSpec*>> contextItems(std::span<const appframe::MenuEntry> table,
                                                                          const QString& name) {
    std::vector<std::pair<QString, const appframe::CommandSpec*>> items;
    QStringList path{name};
    for (const appframe::MenuEntry& entry : table) {
        if (entry.line == appframe::MenuLine::Popup) {
            path.append(appframe::toQString(entry.text));
        } else if (entry.line == appframe::MenuLine::EndPopup) {
            path.removeLast();
        } else if (entry.line == appframe::MenuLine::Item) {
            items.emplace_back(path.join('>') + '>' + appframe::toQString(entry.spec->text).remove('&'), entry.spec);
        }
    }
    return items;
}

QString keysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& key : keys) {
        texts.append(key.toString(QKeySequence::PortableText));
    }
    return texts.join('|');
}

// The item of the main menu at the path ("File>Open..."), chosen as a user chooses it: each menu on
// the way opened, which brings its commands up to date, the item found by its text without its "&"
// marks and shortcut; the menus closed, then the command run. "no item" when the path names none
// (or a hidden one), "disabled" when it is greyed.
QString chooseFromMenuBar(QMainWindow& window, const QStringList& path) {
    QMenuBar* bar = window.menuBar();
    QAction* chosen = nullptr;
    QList<QMenu*> opened;
    const QList<QAction*>* items = nullptr;
    QList<QAction*> top = bar != nullptr ? bar->actions() : QList<QAction*>();
    items = &top;
    QList<QAction*> inner;
    for (int part = 0; part < path.size(); ++part) {
        chosen = nullptr;
        for (QAction* action : *items) {
            if (action->isVisible() && !action->isSeparator() &&
                action->text().section('\t', 0, 0).remove('&').trimmed() == path[part]) {
                chosen = action;
                break;
            }
        }
        if (chosen == nullptr || part + 1 == path.size()) {
            break;
        }
        QMenu* menu = chosen->menu();
        if (menu == nullptr) {
            chosen = nullptr;
            break;
        }
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        opened.append(menu);
        inner = menu->actions();
        items = &inner;
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        (*it)->close();
    }
    // A window system keeps the window active under its menu; the offscreen one gives the
    // activation to the menu, so it is given back before the command runs.
    window.activateWindow();
    QApplication::processEvents();
    if (chosen == nullptr || chosen->menu() != nullptr) {
        return QStringLiteral("no item");
    }
    if (!chosen->isEnabled()) {
        return QStringLiteral("disabled");
    }
    chosen->trigger();
    QApplication::processEvents();
    return QStringLiteral("chosen");
}

// A right click at the point of the widget (the diagram's canvas, a grid's rows) and the item of the
// menu that shows chosen, as the user chooses it: the menu closes, then its command runs.
QString chooseFromPopupAt(QWidget* viewport, QPoint client, const QString& item) {
    auto outcome = std::make_shared<QString>(QStringLiteral("no menu"));
    QWidget* window = viewport->window();
    QTimer::singleShot(0, [item, outcome, window] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* chosen = menuItem(popup, item.split('>'));
        if (popup == nullptr) {
            return;
        }
        // A menu that goes when it closes is kept until its command has run, as a user's click
        // runs the command before the menu is gone.
        const bool deletes = popup->testAttribute(Qt::WA_DeleteOnClose);
        popup->setAttribute(Qt::WA_DeleteOnClose, false);
        popup->close();
        // A window system keeps the window active under its menu; the offscreen one gives the
        // activation to the menu, so it is given back before the command runs, with the focus.
        window->activateWindow();
        QApplication::processEvents();
        if (chosen == nullptr || !chosen->isEnabled()) {
            *outcome = QStringLiteral("no item");
        } else {
            *outcome = QStringLiteral("chosen");
            chosen->trigger();
        }
        if (deletes) {
            popup->deleteLater();
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, client, viewport->mapToGlobal(client), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, client, viewport->mapToGlobal(client), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QApplication::processEvents();
    return *outcome;
}

QString chooseFromMenuAt(CWyvNetView& view, QPoint client, const QString& item) {
    return chooseFromPopupAt(view.canvas().viewport(), client, item);
}

// The first place on a grid of 20 pixels from the canvas's top-left corner where no object lies.
std::optional<QPoint> emptyPlace(CWyvNetView& view) {
    const QWidget* viewport = view.canvas().viewport();
    for (int y = 10; y < viewport->height(); y += 20) {
        for (int x = 10; x < viewport->width(); x += 20) {
            if (view.DoPickInDocument(view.ClientToDoc(QPoint(x, y)), false) == nullptr) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// The key a gesture is made with: "Ctrl", "Shift" or none.
Qt::KeyboardModifiers heldKeys(const QString& keys) {
    return keys == QLatin1String("Ctrl")    ? Qt::ControlModifier
           : keys == QLatin1String("Shift") ? Qt::ShiftModifier
                                            : Qt::NoModifier;
}

// A right click on the node's icon, or on its first sticky note for "<node>/note", and the item of
// the menu that shows chosen.
QString chooseFromMenu(CWyvNetView& view, CLinkNode& node, bool onNote, const QString& item) {
    const CGoObject* target = node.GetIcon() != nullptr ? static_cast<const CGoObject*>(node.GetIcon()) : &node;
    QPoint document = target->GetSpotLocation(GoSpotCenter);
    if (onNote) {
        if (node.GetComments().getSize() == 0) {
            return QStringLiteral("no note");
        }
        target = node.GetComments()[0];
        document = target->GetTopLeft() + QPoint(4, -4);
    }
    view.ScrollToObject(target);
    return chooseFromMenuAt(view, view.DocToClient(document), item);
}

// The node's sticky notes as they are stored, their elements separated by "|".
QString notesOf(CLinkNode& node) {
    kestrel::Array<kestrel::WideString> items;
    for (std::uint32_t i = 0; i < node.GetComments().getSize(); ++i) {
        node.GetComments()[i]->SaveComment(items);
    }
    QStringList texts;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        texts.append(appframe::toQString(items[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")));
    }
    return texts.join('|');
}

// The explorer's drag of a database component dropped where the pipe between the two nodes runs,
// half-way between the source's pass port and the target's input: the drag data carries a token of
// the in-process registry, released when the drag ends, as the explorer's own drags do.
// The drag's enter, move and drop on the widget at the point, as the window system sends them.
QString dropData(QWidget* target, const QMimeData& data, QPoint at, Qt::DropActions actions) {
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return QStringLiteral("refused");
    }
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        return QStringLiteral("refused");
    }
    QDropEvent drop(QPointF(at), move.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QApplication::processEvents();
    return drop.isAccepted() ? QStringLiteral("dropped") : QStringLiteral("refused");
}

QString dropTreeElement(CWyvNetView& view, const QString& path, const QString& guid, CLinkNode& from, CLinkNode& to) {
    CPort* pass = from.GetPort(CPort::PassPort);
    CPort* input = to.GetPort(CPort::InputPort);
    if (pass == nullptr || input == nullptr) {
        return QStringLiteral("no pipe");
    }
    ComponentDefStruct record;
    record.path = appframe::toWideString(path);
    record.name = appframe::toWideString(path.section('/', -1));
    record.guid = appframe::toWideString(guid);
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({record});
    QMimeData data;
    data.setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    view.ScrollToObject(&from);
    const QPoint middle = (pass->GetSpotLocation(GoSpotCenter) + input->GetSpotLocation(GoSpotCenter)) / 2;
    const QPointF client = view.DocToClient(middle);
    QWidget* viewport = view.canvas().viewport();
    QDragEnterEvent enter(client.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QString outcome = QStringLiteral("refused");
    if (enter.isAccepted()) {
        QDragMoveEvent move(client.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(client, enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        outcome = drop.isAccepted() ? QStringLiteral("dropped") : QStringLiteral("refused");
    }
    CDragItemRegistry::Instance().Release(token);
    QApplication::processEvents();
    return outcome;
}

// Calls visit with each pipe of the document, in the order of the nodes and their ports, and its
// name by its ends' names: "A>B" for a pass pipe, "A!>B" for a fail pipe.
void forEachPipe(CWyvNetDoc& doc, const std::function<void(const QString& name, const CGoLink& link)>& visit) {
    kestrel::Array<CLinkNode*> list;
    doc.GetLinkNodes(list);
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        for (const int type : {CPort::PassPort, CPort::FailPort}) {
            CPort* port = list[i]->GetPort(type);
            for (const CGoLink* link : port != nullptr ? port->GetLinks() : std::vector<CGoLink*>()) {
                auto* to = dynamic_cast<CPort*>(link->GetToPort());
                if (link->GetFromPort() == port && to != nullptr && to->GetNode() != nullptr) {
                    visit(appframe::toQString(list[i]->GetName()) + (type == CPort::PassPort ? ">" : "!>") +
                              appframe::toQString(to->GetNode()->GetName()),
                          *link);
                }
            }
        }
    }
}

QString pipesOf(CWyvNetDoc& doc) {
    QStringList pipes;
    forEachPipe(doc, [&pipes](const QString& name, const CGoLink&) { pipes.append(name); });
    return pipes.join(' ');
}

// Which way a stroke's segment from a to b heads: "right", "left", "up" or "down" (y grows upwards).
QString headingOf(QPoint a, QPoint b) {
    if (a.x() != b.x()) {
        return a.x() < b.x() ? QStringLiteral("right") : QStringLiteral("left");
    }
    return a.y() < b.y() ? QStringLiteral("up") : QStringLiteral("down");
}

// Each pipe of the document with the way its stroke leaves its output port and the way it comes
// into the input port: "A>B out right, in right" for a pipe that leaves its node on the outputs'
// side and comes into the next from the inputs' side.
QString pipeWaysOf(CWyvNetDoc& doc) {
    QStringList pipes;
    forEachPipe(doc, [&pipes](const QString& name, const CGoLink& link) {
        const std::vector<QPoint>& points = link.GetPoints();
        if (points.size() >= 2) {
            pipes.append(name + QStringLiteral(" out ") + headingOf(points[0], points[1]) + QStringLiteral(", in ") +
                         headingOf(points[points.size() - 2], points.back()));
        }
    });
    return pipes.join(QStringLiteral("; "));
}

// The Parameters pane's grid, or null while the pane is not made.
CParamPropertyGridBase* parametersGrid(CMainFrame& frame) {
    auto* pane = dynamic_cast<CParamPaneBase*>(frame.GetWyvNetPane(WyvNetPanes::Parameters, 0));
    return pane != nullptr ? pane->Grid() : nullptr;
}

// The text typed into the row's in-place edit as a user does: the value cell clicked, its text
// selected and typed over, then Enter.
QString typeIntoRow(CParamPropertyGridBase& grid, const QString& caption, const QString& text) {
    grids::PropertyGridItem* row = grid.findItem(caption);
    if (row == nullptr) {
        return QStringLiteral("no row");
    }
    grid.editItem(row);
    auto* edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    if (edit == nullptr) {
        return QStringLiteral("no edit");
    }
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
    pressKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::processEvents();  // the edit commits through a queued call
    return QStringLiteral("typed");
}

// A dialog that binds a key twice where both bindings work (Qt then runs neither) is written to
// "keyclashes.txt" with those keys: "<class>: <key> (<what> | <what>)"; the program tests read it
// for every dialog they meet, as "keyclashes" reads the windows shown.
void keepKeyClashes(const QDialog& dialog) {
    const QStringList clashes = testhook::KeyClashes(testhook::KeyBindings(dialog));
    if (clashes.isEmpty()) {
        return;
    }
    QFile file(hookFolder().filePath(QStringLiteral("keyclashes.txt")));
    if (file.open(QIODevice::Append)) {
        file.write((QString::fromUtf8(dialog.metaObject()->className()) + QStringLiteral(": ") +
                    clashes.join(QStringLiteral(", ")) + QLatin1Char('\n'))
                       .toUtf8());
    }
}

// A modeless dialog that opened is recorded once, with its title and the texts of its fields; one
// named among the accepted is answered with OK, as a modal one is. Others stay open, as the program
// keeps them beside its windows.
void answerModeless(const std::function<void(const QString&)>& record, const QStringList& accepted,
                    QList<QPointer<QDialog>>& answered) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog == nullptr || !dialog->isVisible() || dialog->isModal() || qobject_cast<QMessageBox*>(dialog) != nullptr ||
            answered.contains(QPointer<QDialog>(dialog))) {
            continue;
        }
        answered.append(QPointer<QDialog>(dialog));
        testhook::KeepDialog(hookFolder(), *dialog);
        keepKeyClashes(*dialog);
        const QString name = QString::fromUtf8(dialog->metaObject()->className());
        QStringList fields{dialog->windowTitle()};
        for (const QTextEdit* edit : dialog->findChildren<QTextEdit*>()) {
            fields << edit->toPlainText();
        }
        for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            fields << edit->text();
        }
        record(name + QStringLiteral(" (modeless): ") + fields.join(QStringLiteral(" | ")));
        if (accepted.contains(name)) {
            if (QAbstractButton* ok = okButtonOf(dialog)) {
                ok->click();
            }
        }
        return;
    }
}

// How long a dialog that shows a page has been waited for, in the hook's ticks.
struct PageWait {
    QPointer<QDialog> dialog;
    int waited = 0;  // ticks without the page
    int shown = 0;   // ticks with it
};

// Whether a dialog is ready to be kept: at once for most; one that shows a page once the page has
// been there for a few ticks (the browser paints it a moment after it loads), or once it has
// waited long enough for a page that does not come. Counts a tick of the dialog.
bool pageSettled(QDialog& dialog, std::vector<PageWait>& waits) {
    constexpr int kPaintTicks = 6;
    constexpr int kGiveUpTicks = 200;
    bool loaded = false;
    if (auto* page = dynamic_cast<CHtmlDlg*>(&dialog)) {
        loaded = page->IsPageLoaded();
    } else if (auto* wsdl = dynamic_cast<CWsdlDlg*>(&dialog)) {
        loaded = wsdl->IsHelpPageLoaded();
    } else if (auto* help = dynamic_cast<CDMQuickHelpDlg*>(&dialog)) {
        loaded = help->GetControl().isVisible();
    } else if (auto* expression = dynamic_cast<CExpressionDLG*>(&dialog);
               expression != nullptr && expression->IsGuideExpanded()) {
        loaded = expression->IsGuidePageShown();
    } else if (auto* colours = dynamic_cast<CTabbedColorDlg*>(&dialog);
               colours != nullptr && colours->GetSheet()->GetActiveIndex() == CTabbedColorDlg::CustomPage) {
        // The picker page shows once it has loaded.
        iEmbeddedPage* picker = colours->GetCustomPage()->GetPage();
        loaded = picker != nullptr && picker->Widget()->isVisible();
    } else if (auto* builder = dynamic_cast<SQLBuilderDlg*>(&dialog)) {
        // The SQL designer's schema request ends before it shows its tables.
        loaded = !builder->HasRun();
    } else {
        return true;
    }
    std::erase_if(waits, [](const PageWait& wait) { return wait.dialog.isNull(); });
    auto wait = std::find_if(waits.begin(), waits.end(), [&](const PageWait& w) { return w.dialog.data() == &dialog; });
    if (wait == waits.end()) {
        waits.push_back(PageWait{QPointer<QDialog>(&dialog)});
        wait = waits.end() - 1;
    }
    return loaded ? ++wait->shown >= kPaintTicks : ++wait->waited >= kGiveUpTicks;
}

// The Standard page's swatch of that colour name clicked, as a user picks it.
void clickSwatch(CTabbedColorDlg& dialog, const QString& name) {
    dialog.GetSheet()->setCurrentIndex(CTabbedColorDlg::StandardPage);
    for (CColorSwatch* swatch : dialog.findChildren<CColorSwatch*>()) {
        if (swatch->toolTip().compare(name, Qt::CaseInsensitive) == 0) {
            swatch->click();
            return;
        }
    }
}

}  // namespace

CQuillonTestHook::CQuillonTestHook(CWyvNetApp& app) : m_app(app) {
    if (const char* minute = std::getenv(MinuteVariable)) {
        QNClientState::SetMinuteSeconds(std::atoi(minute));
    }
}

// With the test hook folder set, nobody is there to answer: every message box and modal dialog is
// written to "messages.txt" there (a box's text, a dialog's class name; each dialog's fuller
// record, "<class>: <title>" and its labelled inputs, goes to "dialogs.txt" with its picture
// "dialog-<class>.png", TestHookDialogRecord.h) and closed with the answer
// that QUILLON_TEST_HOOK_ANSWER names for boxes ("ok", "no" or "cancel"; cancel when unset), dialogs
// cancelled, except:
// - the first server connection dialog when QUILLON_TEST_HOOK_SERVER names a server: that one is
//   typed into it and OK pressed, as a user choosing another server would;
// - the first log-on dialog when QUILLON_TEST_HOOK_LOGON names "user:password": both are typed
//   into it and OK pressed;
// - the dialogs that QUILLON_TEST_HOOK_ACCEPT names ("CAutoRecoverDlg", "CUISearchDlg=text",
//   separated by ";"), answered with OK, the text first typed where the dialog's focus is, or,
//   when it names the dialog's choice or rows of its list ("CSaveComponentDLG=..\Protocols\Demo"),
//   that choice clicked or those rows walked; an answer "<row>|<button>" ("VersionDLG=1|Open")
//   clicks the row of the dialog's table whose first column reads <row> (none for an empty one) and
//   then presses the button of that text or tip, as a user does before OK; a file dialog named
//   there as "QFileDialog" ("QFileDialog=path") answers the path without showing, and is written
//   by its class ("COpenFileDialog"); one named by its class with "|<button>" ("COpenFileDialog=|Help")
//   shows, has that button pressed and is cancelled.
// - the dialogs that QUILLON_TEST_HOOK_TYPE names ("<class>=<tab>|<button>|<line>|...", separated by
//   ";"): the page of that tab shown, the button pressed, each line typed where the focus is and
//   ended with Enter, then OK;
// - the dialogs that QUILLON_TEST_HOOK_KEEP names (class names separated by ";"), recorded once and
//   left open, as a user who has not answered yet.
// - the SQL designer, which first does the steps that QUILLON_TEST_HOOK_SQL names
//   (TestHookSqlDesigner.h), then is answered as the others.
void CQuillonTestHook::InstallAnswers() {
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
    // The desktop's large-text setting, as the application's font grown by the factor given.
    if (const char* scale = std::getenv("QUILLON_TEST_HOOK_FONT_SCALE"); scale != nullptr && std::atof(scale) > 0) {
        QFont font = QApplication::font();
        font.setPointSizeF(font.pointSizeF() * std::atof(scale));
        QApplication::setFont(font);
    }
    const bool audit = std::getenv("QUILLON_TEST_HOOK_AUDIT") != nullptr;
    appframe::MessageBox::setAnswerer([record, chosen, audit](QMessageBox& box) {
        record(box.text());
        if (audit) {
            testhook::AuditDialog(hookFolder(), box);
        }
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
    const char* typeAnswer = std::getenv("QUILLON_TEST_HOOK_TYPE");
    const QStringList typed = QString::fromUtf8(typeAnswer != nullptr ? typeAnswer : "").split(';', Qt::SkipEmptyParts);
    const char* keepAnswer = std::getenv("QUILLON_TEST_HOOK_KEEP");
    const QStringList kept = QString::fromUtf8(keepAnswer != nullptr ? keepAnswer : "").split(';', Qt::SkipEmptyParts);
    // The path is taken as the dialog's answer, whole: typed into the dialog it could be cut short
    // by a loaded machine's events.
    // "QFileDialog" answers any file dialog; the dialog is written by its class, so that a test sees
    // which of the designer's file dialogs asked. A dialog named by its own class shows and is
    // answered as the other dialogs are.
    appframe::FileDialog::setAnswerer([record, accepted](const QFileDialog& dialog) -> std::optional<QStringList> {
        for (const QString& wanted : accepted) {
            if (wanted.section('=', 0, 0) == QStringLiteral("QFileDialog")) {
                record(QString::fromUtf8(dialog.metaObject()->className()));
                return QStringList{wanted.section('=', 1)};
            }
        }
        return std::nullopt;
    });
    // A dialog is answered with OK once; one that stays open after it (a search that found nothing)
    // is cancelled then.
    auto answered = std::make_shared<QList<QPointer<QDialog>>>();
    auto pageTicks = std::make_shared<std::vector<PageWait>>();
    const char* sqlSteps = std::getenv("QUILLON_TEST_HOOK_SQL");
    auto sqlScript = std::make_shared<testhook::SqlDesignerScript>(QString::fromUtf8(sqlSteps != nullptr ? sqlSteps : ""));
    auto* timer = new QTimer(this);
    // One look at the modal dialog in front; a dialog that a pressed button opens is looked at by a
    // timer of the press's own, since a timer is not run again while its own look still runs.
    auto look = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> lookAgain(look);
    *look = [record, server, logOnText, accepted, typed, kept, answered, pageTicks, sqlScript, lookAgain] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr) {
            answerModeless(record, accepted, *answered);
            return;
        }
        const QString name = QString::fromUtf8(dialog->metaObject()->className());
        const bool again = answered->contains(QPointer<QDialog>(dialog));
        // A dialog that shows a server's page is answered once the page is there, as a user would,
        // and then left to end itself: its OK waits for the page's answers.
        if (auto* page = dynamic_cast<CHtmlDlg*>(dialog); page != nullptr && (!page->IsPageLoaded() || again)) {
            return;
        }
        // The older SOAP connector's dialog is answered once its load has ended; with
        // QUILLON_TEST_HOOK_WSDL naming a path it first loads that one, as a user typing the path
        // and pressing "Load WSDL" would.
        if (auto* wsdl = dynamic_cast<CWsdlBuilderDlg*>(dialog)) {
            if (wsdl->LoaderState() != CWsdlLoad::Idle) {
                return;
            }
            const char* path = std::getenv("QUILLON_TEST_HOOK_WSDL");
            if (path != nullptr && !wsdl->property("hookLoaded").toBool()) {
                wsdl->setProperty("hookLoaded", true);
                static_cast<QLineEdit*>(wsdl->GetDlgItem(CWsdlBuilderDlg::IDC_WSDL_PATH))->setText(QString::fromUtf8(path));
                static_cast<QPushButton*>(wsdl->GetDlgItem(CWsdlBuilderDlg::IDC_LOAD))->click();
                return;
            }
        }
        // The newer SOAP connector's dialog likewise: answered once its server load has ended, the
        // path of QUILLON_TEST_HOOK_WSDL loaded first.
        if (auto* wsdl = dynamic_cast<CWsdlDlg*>(dialog)) {
            if (wsdl->IsLoading()) {
                return;
            }
            const char* path = std::getenv("QUILLON_TEST_HOOK_WSDL");
            if (path != nullptr && !wsdl->property("hookLoaded").toBool()) {
                wsdl->setProperty("hookLoaded", true);
                static_cast<QLineEdit*>(wsdl->GetDlgItem(CWsdlDlg::IDC_WSDL))->setText(QString::fromUtf8(path));
                static_cast<QPushButton*>(wsdl->GetDlgItem(CWsdlDlg::IDC_LOAD))->click();
                return;
            }
        }
        // The property chooser is answered once its preview shows, as a user would.
        if (auto* chooser = dynamic_cast<CPropertyChooserDlg*>(dialog); chooser != nullptr && chooser->IsPreviewing()) {
            return;
        }
        // The SQL designer first does the steps the test names inside it, a step a tick.
        if (auto* builder = dynamic_cast<SQLBuilderDlg*>(dialog); builder != nullptr && !again &&
                                                                  sqlScript->Tick(*builder, hookFolder())) {
            return;
        }
        // What the dialog shows, kept before it is answered; a page a moment after it has loaded,
        // so that its picture shows it.
        if (!again) {
            if (!pageSettled(*dialog, *pageTicks)) {
                return;
            }
            testhook::KeepDialog(hookFolder(), *dialog);
            keepKeyClashes(*dialog);
        }
        // A progress dialog closes itself when its work ends; cancelling it would cancel the work,
        // which no user asked for. It is recorded once.
        if (qobject_cast<CProgressReportDlg*>(dialog) != nullptr) {
            if (!again) {
                record(name);
                answered->append(QPointer<QDialog>(dialog));
            }
            return;
        }
        if (kept.contains(name)) {
            if (!again) {
                record(name);
                answered->append(QPointer<QDialog>(dialog));
            }
            return;
        }
        // The error list says which failure it shows.
        if (auto* errors = dynamic_cast<CShowErrors*>(dialog)) {
            record(name + QStringLiteral(": ") + errors->GetErrorStackText());
        } else if (auto* attributes = dynamic_cast<CHTMLAttributesDlg*>(dialog)) {
            // The attributes dialog says which rows it shows.
            kestrel::Array<kestrel::WideString> rows;
            attributes->List()->GetStrings(rows);
            record(name + QStringLiteral(": ") + appframe::toQString(CHTMLAttributesDlg::GetDisplayValue(rows)));
        } else if (dynamic_cast<CJobShareDlg*>(dialog) != nullptr) {
            // The share dialog says whose job it shares and until when: its title and fields.
            record(testhook::DialogRecord(*dialog));
        } else if (auto* question = dynamic_cast<CMessageBoxWithCheck*>(dialog)) {
            // A question with its own buttons says what it asks, as a message box does.
            record(name + QStringLiteral(": ") + question->GetMessageText());
        } else if (dynamic_cast<CExpressionDLG*>(dialog) != nullptr) {
            // The expression dialog says what it edits.
            record(name + QStringLiteral(": ") + dialog->windowTitle());
        } else if (auto* text = dynamic_cast<CTextDlg*>(dialog)) {
            // The text dialog says what it edits and in which view.
            record(name + QStringLiteral(": ") + dialog->windowTitle() + QStringLiteral(" in ") +
                   QString::fromUtf8(text->GetView()->metaObject()->className()));
        } else {
            record(name);
        }
        answered->append(QPointer<QDialog>(dialog));
        // The export file dialog takes the path whole into its file name field, then its Export.
        if (auto* exporting = dynamic_cast<CExportFileDialog*>(dialog)) {
            for (const QString& wanted : again ? QStringList() : accepted) {
                if (wanted.section('=', 0, 0) == name && wanted.contains('=')) {
                    exporting->GetFileNameBox()->setText(wanted.section('=', 1));
                    exporting->accept();
                    return;
                }
            }
            dialog->reject();
            return;
        }
        // One of the designer's other file dialogs named with "|<button>": that button pressed (its
        // Help), then the dialog cancelled, as a user who reads the page and chooses nothing.
        if (dynamic_cast<CHelpFileDialog*>(dialog) != nullptr) {
            for (const QString& wanted : again ? QStringList() : accepted) {
                if (wanted.section('=', 0, 0) == name && wanted.section('=', 1).contains('|') &&
                    !pressButtonNamed(*dialog, wanted.section('|', -1))) {
                    record(name + QStringLiteral(": no button ") + wanted.section('|', -1));
                }
            }
            dialog->reject();
            return;
        }
        QAbstractButton* ok = okButtonOf(dialog);
        if (ok == nullptr) {
            dialog->reject();
            return;
        }
        // "<class>=<tab>|<button>|<line>|...": the page of that tab shown, the button pressed, each
        // line typed where the focus is and ended with Enter, then OK.
        for (const QString& wanted : again ? QStringList() : typed) {
            if (wanted.section('=', 0, 0) != name) {
                continue;
            }
            const QStringList steps = wanted.section('=', 1).split('|');
            const QPointer<QDialog> alive(dialog);
            if (steps.size() < 2 || !clickTabNamed(*dialog, steps[0])) {
                record(name + QStringLiteral(": no tab ") + steps.value(0));
            } else if (!pressButtonNamed(*dialog, steps[1])) {
                record(name + QStringLiteral(": no button ") + steps[1]);
            } else {
                for (int line = 2; line < steps.size() && !alive.isNull(); ++line) {
                    typeLine(*dialog, steps[line]);
                }
            }
            if (!alive.isNull() && dialog->isVisible()) {
                ok->click();
            }
            return;
        }
        for (const QString& wanted : again ? QStringList() : accepted) {
            if (wanted.section('=', 0, 0) == name) {
                // The colour dialog's answer names the swatch clicked before OK.
                if (auto* colours = dynamic_cast<CTabbedColorDlg*>(dialog); colours != nullptr && wanted.contains('=')) {
                    clickSwatch(*colours, wanted.section('=', 1));
                    ok->click();
                    return;
                }
                // A row clicked and a button pressed first; OK then, unless that button ended the dialog.
                if (const QString given = wanted.section('=', 1); given.contains('|')) {
                    const QPointer<QDialog> alive(dialog);
                    const QString row = given.section('|', 0, -2);
                    QTimer opened;
                    QObject::connect(&opened, &QTimer::timeout, [lookAgain] {
                        if (const std::shared_ptr<std::function<void()>> nested = lookAgain.lock()) {
                            (*nested)();
                        }
                    });
                    opened.start(50);
                    if (!row.isEmpty() && !clickTableRowNamed(*dialog, row)) {
                        record(name + QStringLiteral(": no row ") + row);
                    } else if (!pressButtonNamed(*dialog, given.section('|', -1))) {
                        record(name + QStringLiteral(": no button ") + given.section('|', -1));
                    }
                    opened.stop();
                    if (!alive.isNull() && dialog->isVisible()) {
                        ok->click();
                    }
                    return;
                }
                // "<label>=<text>": the text typed into the input of that label, as a user clicks
                // the field, selects what it holds and types.
                if (const QString given = wanted.section('=', 1); given.contains('=')) {
                    if (auto* field = qobject_cast<QLineEdit*>(testhook::LabelledInput(*dialog, given.section('=', 0, 0)))) {
                        field->setFocus(Qt::MouseFocusReason);
                        field->selectAll();
                        typeText(field, given.section('=', 1));
                        ok->click();
                        return;
                    }
                }
                if (wanted.contains('=')) {
                    // The server file dialog keeps its focus on the list; its answer replaces what its
                    // name field shows.
                    auto* files = dynamic_cast<CSFDDialog*>(dialog);
                    if (files != nullptr) {
                        files->NameField()->clear();
                    }
                    // An answer that names one of the dialog's choices is clicked, as a user picks it;
                    // one that names rows of its list is walked there.
                    if (!clickChoiceNamed(*dialog, wanted.section('=', 1)) && !walkListRows(*dialog, wanted.section('=', 1))) {
                        typeText(files != nullptr ? files->NameField() : dialog->focusWidget(), wanted.section('=', 1));
                    }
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
    };
    connect(timer, &QTimer::timeout, this, [look] { (*look)(); });
    timer->start(50);
}

void CQuillonTestHook::ReportReady() {
    const QDir folder = hookFolder();
    if (frame() != nullptr) {
        // The status bar's panes as they stand after one update pass, one line each.
        if (xxHotStatusBar* bar = frame()->GetHotStatusBar()) {
            bar->OnUpdateCmdUI();
            QFile panes(folder.filePath("statusbar.txt"));
            if (panes.open(QIODevice::WriteOnly)) {
                for (int i = 0; i < bar->GetCount(); ++i) {
                    panes.write(bar->GetPaneText(i).toUtf8() + '\n');
                }
            }
        }
    }
    WriteReport(folder);
    writeFile(folder, QStringLiteral("ready"), QByteArray::number(::getpid()));
    WatchActions(folder);
}

void CQuillonTestHook::WriteReport(const QDir& folder) {
    if (frame() != nullptr) {
        // The main window as the user sees it: the floating windows it owns that show over it (the
        // search box's drop-down list, a folder's list of the favourites bar) painted where they lie.
        QPixmap picture = frame()->grab();
        {
            QPainter painter(&picture);
            for (QWidget* window : QApplication::topLevelWidgets()) {
                const bool owned = window != frame() && window->isVisible() && window->parentWidget() != nullptr &&
                                   window->parentWidget()->window() == frame() && (window->windowFlags() & Qt::Tool) == Qt::Tool;
                if (owned) {
                    painter.drawPixmap(frame()->mapFromGlobal(window->mapToGlobal(QPoint(0, 0))), window->grab());
                }
            }
        }
        picture.save(folder.filePath("mainwindow.png"), "PNG");
        // The window tab bar's tabs, one a line.
        QByteArray tabs;
        for (const CWndTabs::Tab& tab : frame()->GetWndTabs().GetTabs()) {
            tabs += tab.text.toUtf8() + '\n';
        }
        writeFile(folder, QStringLiteral("tabs.txt"), tabs);
        // The favourites bar's buttons, one a line, each folder's entries below it indented by two
        // blanks, as its list shows them.
        QByteArray favorites;
        if (const CFavToolB* bar = frame()->GetFavToolBar()) {
            QNFavorites& store = QNFavorites::LoadQNFavorites();
            for (int i = 0; i < bar->GetButtonCount(); ++i) {
                favorites += appframe::toQString(bar->GetButtonText(i)).toUtf8() + '\n';
                ComponentReference* favorite = store.GetFavorite(i);
                if (favorite != nullptr && favorite->IsFolder()) {
                    for (int entry = 0; entry < favorite->GetChildCount(); ++entry) {
                        favorites += "  " + appframe::toQString(favorite->GetChildAt(entry).GetName()).toUtf8() + '\n';
                    }
                }
            }
        }
        writeFile(folder, QStringLiteral("favorites.txt"), favorites);
        // A folder's list dropped down from the bar is a window of its own.
        if (CFavToolB* bar = frame()->GetFavToolBar(); bar != nullptr && bar->GetFolderList().isVisible()) {
            bar->GetFolderList().grab().save(folder.filePath("favorites-list.png"), "PNG");
        }
    }
    // The titles of the open documents, one a line; for each protocol, its nodes by name, a
    // highlighted one marked "*".
    QByteArray documents;
    QByteArray nodes;
    if (templates() != nullptr) {
        for (const auto& docTemplate : templates()->GetTemplates()) {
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

// The actions wait while a modal window is up: it keeps the user from the main window, and an action
// taken from beneath it would run inside the dialog's own event loop, with the dialog's work half
// done (a command that meets the server while the log-on dialog asks would find no session).
void CQuillonTestHook::WatchActions(const QDir& folder) {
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
                log.write(line.trimmed() + ": " + RunAction(QString::fromUtf8(line.trimmed())).toUtf8() + '\n');
                log.flush();
            }
        }
        log.close();
        WriteReport(folder);
        writeFile(folder, QStringLiteral("done"), QByteArray());
        timer->start();
    });
    timer->start(50);
}

CMainFrame* CQuillonTestHook::frame() const { return m_app.d->m_mainFrame.get(); }

CWyvNetDocTemplateFactory* CQuillonTestHook::templates() const { return m_app.d->m_templates.get(); }

void CQuillonTestHook::StepEnded(const QString& name) {
    QFile file(hookFolder().filePath(QStringLiteral("shutdown.txt")));
    if (file.open(QIODevice::Append)) {
        file.write(name.toUtf8() + '\n');
    }
}

CWyvNetDoc* CQuillonTestHook::activeDocument() const {
    return frame() != nullptr ? frame()->GetActiveProtocolDocument() : nullptr;
}

CWyvNetView* CQuillonTestHook::activeView() const {
    CWyvNetDoc* doc = activeDocument();
    return doc != nullptr ? doc->GetView() : nullptr;
}

QString CQuillonTestHook::RunAction(const QString& line) {
    const QString verb = line.section(' ', 0, 0);
    for (const Verb& row : Verbs()) {
        if (verb == QLatin1String(row.name)) {
            return (this->*row.act)(line.section(' ', 1));
        }
    }
    return QStringLiteral("unknown action");
}

// Without a node the file lands on the main window's centre; with one, on the node's icon in the
// active protocol window, where a user lets go of a file meant for that node.
QString CQuillonTestHook::Drop(const QString& argument) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(argument.section('|', 0, 0))});
    QWidget* target = frame();
    QPointF at(frame()->width() / 2.0, frame()->height() / 2.0);
    if (argument.contains('|')) {
        CLinkNode* node = nodeNamed(activeDocument(), argument.section('|', 1));
        if (node == nullptr || activeView() == nullptr) {
            return QStringLiteral("no node");
        }
        activeView()->ScrollToObject(node);
        const CGoObject* icon = node->GetIcon() != nullptr ? static_cast<const CGoObject*>(node->GetIcon()) : node;
        target = activeView()->canvas().viewport();
        at = activeView()->DocToClient(icon->GetBoundingRect()).center();
    }
    return dropData(target, data, at.toPoint(), Qt::CopyAction | Qt::LinkAction);
}

// The browser's list opens the file's folder and selects the file, then makes its own drag data,
// which is let go on the node as a user's drag is.
QString CQuillonTestHook::SfdDrop(const QString& argument) {
    CFileBrowserSFD* browser = CFileBrowserSFD::currentBrowser();
    if (browser == nullptr || !argument.contains('|')) {
        return QStringLiteral("no browser");
    }
    const QString path = argument.section('|', 0, 0);
    const int slash = path.lastIndexOf('/');
    const QString folder = path.left(slash);
    browser->LoadPath(sfdui::us(folder), false);
    const QList<QTreeWidgetItem*> rows = browser->FileList()->findItems(path.mid(slash + 1), Qt::MatchExactly);
    if (rows.isEmpty()) {
        return QStringLiteral("no file");
    }
    browser->FileList()->clearSelection();
    rows.front()->setSelected(true);
    const std::unique_ptr<QMimeData> data = browser->FileList()->MakeDragData();
    CLinkNode* node = nodeNamed(activeDocument(), argument.section('|', 1));
    if (data == nullptr || node == nullptr || activeView() == nullptr) {
        return QStringLiteral("no drag");
    }
    activeView()->ScrollToObject(node);
    const CGoObject* icon = node->GetIcon() != nullptr ? static_cast<const CGoObject*>(node->GetIcon()) : node;
    const QPoint at = activeView()->DocToClient(icon->GetBoundingRect()).center();
    return dropData(activeView()->canvas().viewport(), *data, at, Qt::CopyAction | Qt::LinkAction);
}

QString CQuillonTestHook::FocusView(const QString& where) {
    if (where != QLatin1String("view")) {
        return FocusPane(where.toInt());
    }
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    view->activateWindow();
    view->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    return QApplication::focusWidget() == view ? QStringLiteral("focused") : QStringLiteral("not focused");
}

// The docked pane in front of its group and the focus on its first control that a click takes.
QString CQuillonTestHook::FocusPane(int id) {
    QDockWidget* dock = frame() != nullptr ? frame()->GetDockablePane(id) : nullptr;
    if (dock == nullptr || dock->isHidden() || dock->widget() == nullptr) {
        return QStringLiteral("no pane");
    }
    dock->raise();
    QApplication::processEvents();
    QWidget* target = dock->widget();
    for (QWidget* child : dock->widget()->findChildren<QWidget*>()) {
        if (child->isVisible() && (child->focusPolicy() & Qt::ClickFocus) != 0) {
            target = child;
            break;
        }
    }
    target->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    return dock->isAncestorOf(QApplication::focusWidget()) ? QStringLiteral("focused") : QStringLiteral("not focused");
}

// The colour the active view draws its selection handles in, and whether it shows them as active.
QString CQuillonTestHook::Handles(const QString&) {
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    return (view->AreSelectionHandlesHidden() ? QStringLiteral("inactive ") : QStringLiteral("active ")) +
           QStringLiteral("#%1").arg(view->GetSelectionHandleColor(), 6, 16, QLatin1Char('0'));
}

QString CQuillonTestHook::Key(const QString& text) {
    const QKeySequence keys(text);
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = activeView();
    }
    if (keys.isEmpty() || target == nullptr) {
        return QStringLiteral("nowhere to press");
    }
    // A user's key never comes before the window's idle pass has brought the commands with keys up
    // to date after the last change; the hook's key can, on a loaded machine.
    if (frame() != nullptr) {
        frame()->GetCommands().updateShownAndKeyed();
    }
    for (int i = 0; i < keys.count(); ++i) {
        pressKey(target, keys[i].key(), keys[i].keyboardModifiers(), QString());
    }
    QApplication::processEvents();
    return QStringLiteral("pressed");
}

QString CQuillonTestHook::Run(const QString& id) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    return frame()->GetCommands().execute(id.toUInt()) ? QStringLiteral("ran") : QStringLiteral("not run");
}

namespace {

// A left click in the middle of the button, as the mouse gives it.
QString clickButton(QAbstractButton* button) {
    if (button == nullptr || !button->isVisible()) {
        return QStringLiteral("no button");
    }
    if (!button->isEnabled()) {
        return QStringLiteral("disabled");
    }
    const QPoint centre = button->rect().center();
    sendMouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::NoModifier);
    sendMouse(button, QEvent::MouseButtonRelease, centre, Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return QStringLiteral("clicked");
}

}  // namespace

QString CQuillonTestHook::ToolbarButton(const QString& id) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    QAction* action = frame()->GetCommands().findAction(id.toUInt());
    if (action != nullptr) {
        // The idle pass brings a shown button up to date before a user can press it.
        frame()->GetCommands().update(id.toUInt());
    }
    for (QToolBar* bar : frame()->findChildren<QToolBar*>()) {
        if (action != nullptr && bar->isVisible() && bar->actions().contains(action)) {
            return clickButton(qobject_cast<QAbstractButton*>(bar->widgetForAction(action)));
        }
    }
    return QStringLiteral("no button");
}

QString CQuillonTestHook::Favourite(const QString& caption) {
    const CFavToolB* bar = frame() != nullptr ? frame()->GetFavToolBar() : nullptr;
    for (int i = 0; bar != nullptr && i < bar->GetButtonCount(); ++i) {
        if (appframe::toQString(bar->GetButtonText(i)) == caption) {
            return clickButton(bar->GetButton(i));
        }
    }
    return QStringLiteral("no button");
}

QString CQuillonTestHook::Command(const QString& id) {
    QAction* action = frame() != nullptr ? frame()->GetCommands().findAction(id.toUInt()) : nullptr;
    if (action == nullptr) {
        return QStringLiteral("none");
    }
    frame()->GetCommands().update(id.toUInt());
    return action->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
}

QString CQuillonTestHook::Choose(const QString& path) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    return chooseFromMenuBar(*frame(), path.split('>'));
}

QString CQuillonTestHook::Click(const QString& name) {
    CLinkNode* node = nodeNamed(activeDocument(), name);
    if (node == nullptr || activeView() == nullptr) {
        return QStringLiteral("no node");
    }
    clickNode(*activeView(), *node, Qt::NoModifier, false);
    return QStringLiteral("clicked");
}

QString CQuillonTestHook::Banner(const QString&) {
    CWyvNetView* view = activeView();
    if (view != nullptr) {
        // The banner is made when the diagram is next drawn.
        view->canvas().viewport()->repaint();
        QApplication::processEvents();
    }
    const CDesignModeBanner* banner = view != nullptr ? view->GetDesignModeBanner() : nullptr;
    if (banner == nullptr) {
        return QStringLiteral("no banner");
    }
    QWidget* viewport = view->canvas().viewport();
    const QPoint client = view->DocToClient(banner->GetIconRect()).center();
    sendMouse(viewport, QEvent::MouseButtonPress, client, Qt::LeftButton, Qt::NoModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, client, Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return QStringLiteral("clicked");
}

QString CQuillonTestHook::DoubleClick(const QString& argument) {
    CLinkNode* node = nodeNamed(activeDocument(), argument.section('|', 0, 0));
    if (node == nullptr || activeView() == nullptr) {
        return QStringLiteral("no node");
    }
    clickNode(*activeView(), *node, heldKeys(argument.section('|', 1, 1)), true);
    return QStringLiteral("clicked");
}

QString CQuillonTestHook::RightDrag(const QString& names) {
    CLinkNode* dragged = nodeNamed(activeDocument(), names.section('|', 0, 0));
    CLinkNode* target = nodeNamed(activeDocument(), names.section('|', 1, 1));
    if (dragged == nullptr || target == nullptr || activeView() == nullptr) {
        return QStringLiteral("no such nodes");
    }
    rightDragNode(*activeView(), *dragged, *target);
    return QStringLiteral("dragged");
}

QString CQuillonTestHook::DrawPipe(const QString& names) {
    CLinkNode* from = nodeNamed(activeDocument(), names.section('|', 0, 0));
    CLinkNode* to = nodeNamed(activeDocument(), names.section('|', 1, 1));
    if (from == nullptr || to == nullptr || activeView() == nullptr) {
        return QStringLiteral("no such nodes");
    }
    return drawPipe(*activeView(), *from, *to) ? QStringLiteral("drawn") : QStringLiteral("not both in sight");
}

QString CQuillonTestHook::Select(const QString& list) {
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    const QStringList names = list.split(',', Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        CLinkNode* node = nodeNamed(activeDocument(), names[i].trimmed());
        if (node == nullptr) {
            return QStringLiteral("no node ") + names[i].trimmed();
        }
        clickNode(*view, *node, i == 0 ? Qt::NoModifier : Qt::ControlModifier, false);
    }
    return QStringLiteral("selected %1").arg(view->GetSelection()->GetCount());
}

QString CQuillonTestHook::Open(const QString& path) {
    if (frame() == nullptr || templates() == nullptr) {
        return QStringLiteral("no window");
    }
    appframe::DocumentTemplate* protocols = templates()->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId);
    CWyvNetDoc* opened = protocols == nullptr ? nullptr
                                              : CWyvNetView::OpenProtocol(*protocols, &frame()->GetMdiArea(),
                                                                          iWyvNetDocServices::Get().GetPrimaryServerConnection(),
                                                                          appframe::toWideString(path).c_str(), -1);
    return opened != nullptr ? QStringLiteral("opened ") + opened->title() : QStringLiteral("no document");
}

QString CQuillonTestHook::Pipes(const QString&) {
    return activeDocument() != nullptr ? pipesOf(*activeDocument()) : QStringLiteral("no protocol");
}

QString CQuillonTestHook::PipeWays(const QString&) {
    return activeDocument() != nullptr ? pipeWaysOf(*activeDocument()) : QStringLiteral("no protocol");
}

QString CQuillonTestHook::Selection(const QString&) {
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    QStringList names;
    for (const CGoObject* object : view->GetSelection()->GetObjects()) {
        if (const auto* node = dynamic_cast<const CLinkNode*>(object)) {
            names.append(appframe::toQString(node->GetName()));
        }
    }
    return names.join(' ');
}

QString CQuillonTestHook::Place(const QString& name) {
    CLinkNode* node = nodeNamed(activeDocument(), name);
    if (node == nullptr) {
        return QStringLiteral("no node");
    }
    const QPoint corner = node->GetSpotLocation(GoSpotTopLeft);
    return QStringLiteral("%1 %2").arg(corner.x()).arg(corner.y());
}

QString CQuillonTestHook::Window(const QString& title) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    for (appframe::ChildFrame* child : frame()->GetMdiArea().frames()) {
        if (child->windowTitle() == title) {
            frame()->GetMdiArea().setActiveSubWindow(child);
            QApplication::processEvents();
            return QStringLiteral("active");
        }
    }
    return QStringLiteral("no window");
}

QString CQuillonTestHook::Windows(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    QStringList shown;
    for (appframe::ChildFrame* child : frame()->GetMdiArea().frames()) {
        if (child->isVisible()) {
            shown.append(child->windowTitle());
        }
    }
    return shown.join(QStringLiteral("; "));
}

QString CQuillonTestHook::Differences(const QString&) {
    appframe::ChildFrame* active = frame() != nullptr ? frame()->GetMdiArea().activeFrame() : nullptr;
    auto* comparison = dynamic_cast<CChildDiffFrame*>(active);
    CSplittedProtocolView* view = comparison != nullptr ? comparison->GetSplittedView() : nullptr;
    if (view == nullptr) {
        return QStringLiteral("no comparison");
    }
    QStringList rows;
    for (int row = 0; row < view->GetDiffList()->count(); ++row) {
        QStringList lines = view->GetDiffList()->item(row)->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        rows.append(lines.join(QStringLiteral(" | ")));
    }
    return rows.isEmpty() ? QStringLiteral("none") : rows.join(QStringLiteral(" / "));
}

QString CQuillonTestHook::JobDoubleClick(const QString& name) {
    auto* jobs = dynamic_cast<CJobPane*>(frame() != nullptr ? frame()->GetWyvNetPane(WyvNetPanes::Jobs, 0) : nullptr);
    QTreeView* view = jobs != nullptr ? jobs->GetReport()->view() : nullptr;
    const QAbstractItemModel* model = view != nullptr ? view->model() : nullptr;
    std::vector<QModelIndex> pending;
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        pending.push_back(model->index(row, CJobControl::NameColumn));
    }
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        if (index.data().toString() == name) {
            view->scrollTo(index);
            const QPoint at = view->visualRect(index).center();
            QWidget* viewport = view->viewport();
            sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
            sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
            sendMouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
            sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
            QApplication::processEvents();
            return QStringLiteral("double-clicked");
        }
        for (int child = 0; child < model->rowCount(index.siblingAtColumn(0)); ++child) {
            pending.push_back(model->index(child, CJobControl::NameColumn, index.siblingAtColumn(0)));
        }
    }
    return QStringLiteral("no row");
}

QString CQuillonTestHook::Modeless(const QString&) {
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible() && !dialog->isModal()) {
            shown.append(QString::fromUtf8(dialog->metaObject()->className()) + QStringLiteral(": ") + dialog->windowTitle());
        }
    }
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral("; "));
}

namespace {

// The windows a user sees: every top-level window shown but menus and tooltips.
QList<QWidget*> shownWindows() {
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip) {
            windows.append(window);
        }
    }
    return windows;
}

QString windowName(const QWidget& window) {
    return window.windowTitle().isEmpty() ? QString::fromUtf8(window.metaObject()->className()) : window.windowTitle();
}

}  // namespace

// The main window's control of that name: a widget, or the first widget a bar made for a control
// action of that name; null when there is none.
QWidget* CQuillonTestHook::ControlNamed(const QString& name) const {
    if (frame() == nullptr) {
        return nullptr;
    }
    if (auto* widget = frame()->findChild<QWidget*>(name)) {
        return widget;
    }
    auto* control = frame()->findChild<QWidgetAction*>(name);
    for (const QToolBar* bar : frame()->findChildren<QToolBar*>()) {
        if (QWidget* widget = control != nullptr ? bar->widgetForAction(control) : nullptr) {
            return widget;
        }
    }
    return nullptr;
}

QString CQuillonTestHook::Tooltip(const QString& name) {
    QApplication::processEvents();
    const QWidget* control = ControlNamed(name);
    return control == nullptr ? QStringLiteral("no control") : control->toolTip();
}

QString CQuillonTestHook::ControlClick(const QString& name) {
    QWidget* control = ControlNamed(name);
    if (control == nullptr || !control->isVisible()) {
        return QStringLiteral("no control");
    }
    // The window system gives a click's focus to a control that takes it; an event sent in the
    // program does not, so the hook does, first.
    control->activateWindow();
    if ((control->focusPolicy() & Qt::ClickFocus) != 0) {
        control->setFocus(Qt::MouseFocusReason);
    }
    const QPoint centre = control->rect().center();
    sendMouse(control, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::NoModifier);
    sendMouse(control, QEvent::MouseButtonRelease, centre, Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return QApplication::focusWidget() == control ? QStringLiteral("focused") : QStringLiteral("clicked");
}

// Each favourites bar button as "<name>=<image index> icon" ("no icon" when it shows none), the
// buttons separated by ", ".
QString CQuillonTestHook::FavImages(const QString&) {
    const CFavToolB* bar = frame() != nullptr ? frame()->GetFavToolBar() : nullptr;
    if (bar == nullptr) {
        return QStringLiteral("no bar");
    }
    QApplication::processEvents();
    QStringList buttons;
    for (int i = 0; i < bar->GetButtonCount(); ++i) {
        const QToolButton* button = bar->GetButton(i);
        const bool drawn = button != nullptr && !button->icon().isNull();
        buttons.append(appframe::toQString(bar->GetButtonText(i)) + QLatin1Char('=') + QString::number(bar->GetButtonImage(i)) +
                       (drawn ? QStringLiteral(" icon") : QStringLiteral(" no icon")));
    }
    return buttons.join(QStringLiteral(", "));
}

// For each window shown, every key bound twice where both bindings work: "<window>: <key> (<what> |
// <what>)", the windows separated by "; ", or "none".
QString CQuillonTestHook::KeyClashes(const QString&) {
    QStringList clashes;
    for (const QWidget* window : shownWindows()) {
        const QStringList own = testhook::KeyClashes(testhook::KeyBindings(*window));
        if (!own.isEmpty()) {
            clashes.append(windowName(*window) + QStringLiteral(": ") + own.join(QStringLiteral(", ")));
        }
    }
    return clashes.isEmpty() ? QStringLiteral("none") : clashes.join(QStringLiteral("; "));
}

// The window shown with that title closed as its title bar's close button closes it.
QString CQuillonTestHook::CloseWindow(const QString& title) {
    for (QWidget* window : shownWindows()) {
        if (window->windowTitle() == title) {
            window->close();
            QApplication::processEvents();
            return window->isVisible() ? QStringLiteral("still open") : QStringLiteral("closed");
        }
    }
    return QStringLiteral("no window");
}

// The widgets of the main window that have a native window of their own, by class and name: a
// main window whose pages the GPU draws paints only into its own window, none of its parts'.
QString CQuillonTestHook::NativeWindows(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    QStringList native;
    for (const QWidget* widget : frame()->findChildren<QWidget*>()) {
        if (!widget->isWindow() && widget->internalWinId() != 0) {
            native.append(QString::fromUtf8(widget->metaObject()->className()) +
                          (widget->objectName().isEmpty() ? QString() : QLatin1Char(' ') + widget->objectName()));
        }
    }
    return native.isEmpty() ? QStringLiteral("none") : native.join(QStringLiteral(", "));
}

// What the screen shows where the docked pane of the id lies: "painted" when its picture holds
// more than one colour, "blank" when it is of one colour.
QString CQuillonTestHook::ScreenPane(const QString& id) {
    QDockWidget* dock = frame() != nullptr ? frame()->GetDockablePane(id.toInt()) : nullptr;
    if (dock == nullptr || !dock->isVisible() || dock->screen() == nullptr) {
        return QStringLiteral("no pane");
    }
    QApplication::processEvents();
    const QRect area(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    const QImage picture = dock->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (picture.isNull()) {
        return QStringLiteral("no picture");
    }
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != first) {
                return QStringLiteral("painted");
            }
        }
    }
    return QStringLiteral("blank");
}

QString CQuillonTestHook::Tabs(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    const CTaskBarModel& model = frame()->GetWndTabs().GetModel();
    QStringList tabs;
    for (int i = 0; i < model.GetItemCount(); ++i) {
        QString tab = appframe::toQString(model.GetItem(i).text);
        for (const CTaskBarModel::Member& member : model.GetItem(i).members) {
            const auto* window = static_cast<const QWidget*>(member.window);
            tab += QStringLiteral(" [") + (window != nullptr ? window->windowTitle() : QString()) + ']';
        }
        tabs.append(tab);
    }
    return tabs.join(QStringLiteral("; "));
}

QString CQuillonTestHook::TreeDrop(const QString& argument) {
    const QStringList parts = argument.split('|');
    CLinkNode* from = parts.size() == 4 ? nodeNamed(activeDocument(), parts[2]) : nullptr;
    CLinkNode* to = parts.size() == 4 ? nodeNamed(activeDocument(), parts[3]) : nullptr;
    if (from == nullptr || to == nullptr || activeView() == nullptr) {
        return QStringLiteral("no such nodes");
    }
    return dropTreeElement(*activeView(), parts[0], parts[1], *from, *to);
}

// The designer's own drag of a database item, as a diagram node or the explorer offers it, let go
// on the favourites bar after its last button. The stand-in's protocols live under "Protocols/",
// which is how the record is marked a protocol here.
QString CQuillonTestHook::FavDrop(const QString& argument) {
    CFavToolB* bar = frame() != nullptr ? frame()->GetFavToolBar() : nullptr;
    if (bar == nullptr || argument.count('|') != 1) {
        return QStringLiteral("no bar");
    }
    const QString path = argument.section('|', 0, 0);
    ComponentDefStruct record;
    // The explorer's own record, its icon with it, as its drag carries it; else one made here.
    QString treePath = path;
    treePath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (const ComponentDefStruct* known = frame()->ExplorerFindItemPath(appframe::toWideString(treePath).c_str())) {
        record = *known;
    } else {
        record.path = appframe::toWideString(path);
        record.name = appframe::toWideString(path.section('/', -1));
        record.guid = appframe::toWideString(argument.section('|', 1));
        record.isProtocol = path.startsWith(QLatin1String("Protocols/"));
        record.databaseItem = 1;
        // The item comes from the primary server's database, as the explorer's items do.
        record.connection = iWyvNetDocServices::Get().GetPrimaryServerConnection();
    }
    const kestrel::WideString token = CDragItemRegistry::Instance().Register({record});
    QMimeData data;
    data.setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    const int count = bar->GetButtonCount();
    const QRect last = count > 0 && bar->GetButton(count - 1) != nullptr ? bar->GetButton(count - 1)->geometry() : QRect();
    const QPoint end = last.isValid() ? QPoint(last.right() + 4, last.center().y()) : QPoint(4, bar->height() / 2);
    const QString outcome = dropData(bar, data, end, Qt::CopyAction | Qt::MoveAction);
    CDragItemRegistry::Instance().Release(token);
    return outcome;
}

QString CQuillonTestHook::Param(const QString& assignment) {
    CParamPropertyGridBase* grid = frame() != nullptr ? parametersGrid(*frame()) : nullptr;
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    return typeIntoRow(*grid, assignment.section('=', 0, 0), assignment.section('=', 1));
}

// The row's "..." button pressed and released where the grid draws it, as a user clicks it; a dialog it opens is answered as every dialog is.
QString CQuillonTestHook::Button(const QString& caption) {
    CParamPropertyGridBase* grid = frame() != nullptr ? parametersGrid(*frame()) : nullptr;
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    grids::PropertyGridItem* row = grid->findItem(caption);
    if (row == nullptr) {
        return QStringLiteral("no row");
    }
    QRect button = grid->buttonRect(row);
    if (button.isEmpty()) {
        return QStringLiteral("no button");
    }
    QWidget* viewport = grid->view()->viewport();
    if (!viewport->rect().contains(button)) {
        // Below the pane's bottom, as with a large font: scrolled into sight first, as a user does.
        grid->setSelectedItem(row);
        QApplication::processEvents();
        button = grid->buttonRect(row);
    }
    if (!viewport->rect().contains(button)) {
        return QStringLiteral("not shown");
    }
    sendMouse(viewport, QEvent::MouseButtonPress, button.center(), Qt::LeftButton, Qt::NoModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, button.center(), Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return QStringLiteral("clicked");
}

// A left click on the row's name, where a user selects a row: the grid takes the keys.
QString CQuillonTestHook::RowClick(const QString& caption) {
    CParamPropertyGridBase* grid = frame() != nullptr ? parametersGrid(*frame()) : nullptr;
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    grids::PropertyGridItem* row = grid->findItem(caption);
    if (row == nullptr) {
        return QStringLiteral("no row");
    }
    const QRect name = grid->itemRect(row).intersected(QRect(0, 0, grid->valueRect(row).left(), grid->view()->viewport()->height()));
    if (name.isEmpty()) {
        return QStringLiteral("not shown");
    }
    QWidget* viewport = grid->view()->viewport();
    // A click from the window system gives the focus by the widget's focus policy; one sent from
    // here is not the window system's, so the focus is given as that click would give it.
    grid->window()->activateWindow();
    if ((grid->view()->focusPolicy() & Qt::ClickFocus) != 0) {
        grid->view()->setFocus(Qt::MouseFocusReason);
    }
    sendMouse(viewport, QEvent::MouseButtonPress, name.center(), Qt::LeftButton, Qt::NoModifier);
    sendMouse(viewport, QEvent::MouseButtonRelease, name.center(), Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return QApplication::focusWidget() == grid->view() ? QStringLiteral("clicked, the grid has the keys")
                                                       : QStringLiteral("clicked");
}

// The right click lands on the row's name, where the grid offers its row menu (the value cell keeps
// its own behaviour), or with no name below the last row; the pointer stands there, as a user's would.
QString CQuillonTestHook::RowMenu(const QString& argument) {
    CParamPropertyGridBase* grid = frame() != nullptr ? parametersGrid(*frame()) : nullptr;
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    QWidget* viewport = grid->view()->viewport();
    QPoint point(4, viewport->height() - 4);
    if (const QString caption = argument.section('|', 0, 0); !caption.isEmpty()) {
        grids::PropertyGridItem* row = grid->findItem(caption);
        if (row == nullptr) {
            return QStringLiteral("no row");
        }
        const QRect name = grid->itemRect(row);
        if (name.isEmpty() || !viewport->rect().intersects(name)) {
            return QStringLiteral("not shown");
        }
        point = QPoint(name.left() + 4, name.center().y());
    } else if (grid->itemAt(point) != nullptr) {
        return QStringLiteral("no empty place");
    }
    QCursor::setPos(viewport->mapToGlobal(point));
    return chooseFromPopupAt(viewport, point, argument.section('|', 1));
}

QString CQuillonTestHook::Look(const QString& caption) {
    CParamPropertyGridBase* grid = frame() != nullptr ? parametersGrid(*frame()) : nullptr;
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    grids::PropertyGridItem* row = grid->findItem(caption);
    if (row == nullptr) {
        return QStringLiteral("no row");
    }
    const grids::PropertyGridTheme* theme = grid->customTheme();
    if (theme == nullptr) {
        return QStringLiteral("no theme");
    }
    const std::optional<QColor> color = theme->textColor(*row, 0);
    return color.has_value() ? color->name() : QStringLiteral("plain");
}

// "<name>" reads the Parameters pane; "<pane id>|<name>" another grid pane (the Information pane).
QString CQuillonTestHook::Row(const QString& argument) {
    const bool inPane = argument.contains(QLatin1Char('|'));
    const QString caption = inPane ? argument.section(QLatin1Char('|'), 1) : argument;
    CParamPropertyGridBase* grid = nullptr;
    if (frame() != nullptr && inPane) {
        auto* pane = dynamic_cast<CParamPaneBase*>(frame()->GetWyvNetPane(argument.section(QLatin1Char('|'), 0, 0).toInt(), 0));
        grid = pane != nullptr ? pane->Grid() : nullptr;
    } else if (frame() != nullptr) {
        grid = parametersGrid(*frame());
    }
    if (grid == nullptr) {
        return QStringLiteral("no pane");
    }
    grids::PropertyGridItem* row = grid->findItem(caption);
    return row != nullptr ? row->value() : QStringLiteral("no row");
}

QString CQuillonTestHook::Icon(const QString& name) {
    CLinkNode* node = nodeNamed(activeDocument(), name);
    if (node == nullptr || node->GetNodeIcon() == nullptr) {
        return QStringLiteral("no node");
    }
    return node->GetNodeIcon()->GetNodeResourceID() == CComponentIconMgr::DefaultRedIconId ? QStringLiteral("red")
                                                                                             : QStringLiteral("plain");
}

QString CQuillonTestHook::Menu(const QString& argument) {
    const QString target = argument.section('|', 0, 0);
    const bool onNote = target.endsWith(QLatin1String("/note"));
    CLinkNode* node = nodeNamed(activeDocument(), onNote ? target.chopped(5) : target);
    if (node == nullptr || activeView() == nullptr) {
        return QStringLiteral("no node");
    }
    return chooseFromMenu(*activeView(), *node, onNote, argument.section('|', 1));
}

QString CQuillonTestHook::CanvasMenu(const QString& item) {
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    const std::optional<QPoint> place = emptyPlace(*view);
    return place.has_value() ? chooseFromMenuAt(*view, *place, item) : QStringLiteral("no empty place");
}

// "Ctrl" or "Shift" held (or nothing), a double click on an empty place of the diagram.
QString CQuillonTestHook::CanvasDoubleClick(const QString& keys) {
    CWyvNetView* view = activeView();
    if (view == nullptr) {
        return QStringLiteral("no view");
    }
    const std::optional<QPoint> place = emptyPlace(*view);
    if (!place.has_value()) {
        return QStringLiteral("no empty place");
    }
    const Qt::KeyboardModifiers held = heldKeys(keys);
    QWidget* viewport = view->canvas().viewport();
    sendMouse(viewport, QEvent::MouseButtonPress, *place, Qt::LeftButton, held);
    sendMouse(viewport, QEvent::MouseButtonRelease, *place, Qt::NoButton, held);
    sendMouse(viewport, QEvent::MouseButtonDblClick, *place, Qt::LeftButton, held);
    sendMouse(viewport, QEvent::MouseButtonRelease, *place, Qt::NoButton, held);
    QApplication::processEvents();
    return QStringLiteral("clicked");
}

// Each key goes where the focus is when it is typed: a key that opens an editor sends the next
// ones into it.
QString CQuillonTestHook::Type(const QString& text) {
    for (const QChar c : text) {
        typeText(QApplication::focusWidget(), QString(c));
        QApplication::processEvents();
    }
    return QStringLiteral("typed");
}

QString CQuillonTestHook::Notes(const QString& name) {
    CLinkNode* node = nodeNamed(activeDocument(), name);
    return node != nullptr ? notesOf(*node) : QStringLiteral("no node");
}

QString CQuillonTestHook::Step(const QString&) {
    CWyvNetDoc* doc = activeDocument();
    if (doc == nullptr) {
        return QStringLiteral("no protocol");
    }
    kestrel::WideString name;
    CWyvNetDoc* owner = nullptr;
    doc->GetTopCommand(name, false, owner);
    return appframe::toQString(name);
}

QString CQuillonTestHook::Unnamed(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    const QStringList unnamed = testhook::UnnamedControls(*frame());
    return unnamed.isEmpty() ? QStringLiteral("none") : unnamed.join(QStringLiteral(" / "));
}

QString CQuillonTestHook::HelpWindow(const QString&) {
    auto* app = dynamic_cast<CWyvNetApp*>(appframe::Application::instance());
    const webview::BrowserView* view = app != nullptr ? app->GetHelpPages().GetView() : nullptr;
    if (view == nullptr || !view->isVisible()) {
        return QStringLiteral("none");
    }
    const QScreen* screen = view->screen();
    const bool onScreen = screen != nullptr && screen->availableGeometry().contains(view->frameGeometry());
    return view->title() + (onScreen ? QStringLiteral("|on the screen") : QStringLiteral("|partly off the screen"));
}

QString CQuillonTestHook::State(const QString&) {
    CWyvNetDoc* doc = activeDocument();
    if (doc == nullptr) {
        return QStringLiteral("no protocol");
    }
    return doc->title() + (doc->IsRunning() ? QStringLiteral(" running") : QStringLiteral(" stopped")) +
           (doc->IsDebugRun() ? QStringLiteral(" debug") : QString());
}

QString CQuillonTestHook::Connection(const QString&) {
    CQNServerList& servers = CWyvNetApp::GetServerList();
    if (servers.GetCount() == 0 || servers.GetServerConnection(0).get() == nullptr) {
        return QStringLiteral("none");
    }
    return QString::number(servers.GetServerConnection(0)->GetState());
}

namespace {

// Every command table of the program: the main window's, each window's and each pane's.
std::vector<appframe::CommandTable*> programCommandTables() {
    std::vector<appframe::CommandTable*> tables;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (appframe::CommandTable* table : top->findChildren<appframe::CommandTable*>()) {
            if (std::find(tables.begin(), tables.end(), table) == tables.end()) {
                tables.push_back(table);
            }
        }
    }
    return tables;
}

// The commands of a handled range that count one by one: those declared anywhere or offered by a
// pane's menus; a range without any (one filled as the program runs) counts as its first id.
std::vector<appframe::CommandId> commandsOf(const appframe::CommandTable::IdRange& range,
                                            const std::set<appframe::CommandId>& known) {
    std::vector<appframe::CommandId> ids;
    for (appframe::CommandId id = range.first; id <= range.last; ++id) {
        if (range.first == range.last || known.count(id) != 0) {
            ids.push_back(id);
        }
    }
    if (ids.empty()) {
        ids.push_back(range.first);
    }
    return ids;
}

}  // namespace

// Every command with a handler in any command table of the program (the main window's, each
// window's, each pane's) that no menu item, toolbar button, key, context menu, pane menu, status
// pane or mouse gesture of its own id reaches ("none" when all are reached); then, after
// "disabled:", every menu or context menu item whose command has no handler at all; then, after
// "placeholders:", every pane that View > Panes offers which shows nothing but its name.
QString CQuillonTestHook::Unreachable(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    appframe::CommandTable& commands = frame()->GetCommands();
    const std::vector<appframe::CommandTable*> tables = programCommandTables();
    std::set<appframe::CommandId> reached;
    std::set<appframe::CommandId> known;
    const auto reach = [&](const QAction* action) {
        for (const appframe::CommandTable* table : tables) {
            appframe::CommandId id = 0;
            if (table->commandOf(action, id)) {
                reached.insert(id);
            }
        }
    };
    for (const auto& [text, action] : menuBarItems(*frame())) {
        reach(action);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QToolBar* bar : top->findChildren<QToolBar*>()) {
            for (const QAction* action : bar->actions()) {
                reach(action);
            }
        }
    }
    for (const QAction* action : frame()->actions()) {
        if (!action->shortcuts().isEmpty()) {
            reach(action);
        }
    }
    for (const appframe::CommandTable* table : tables) {
        for (const appframe::CommandSpec* spec : table->declaredSpecs()) {
            known.insert(spec->id);
            const QAction* action = table->findAction(spec->id);
            if (action != nullptr && !action->shortcuts().isEmpty()) {
                reached.insert(spec->id);
            }
        }
        reached.insert(table->menuCommands().begin(), table->menuCommands().end());
        known.insert(table->menuCommands().begin(), table->menuCommands().end());
    }
    for (const auto& [name, table] : appframe::contextMenus()) {
        for (const auto& [path, spec] : contextItems(table, appframe::toQString(name))) {
            reached.insert(spec->id);
            known.insert(spec->id);
        }
    }
    for (const viewcommands::ViewGesture& gesture : viewcommands::ViewGestures) {
        reached.insert(gesture.command->id);
    }
    if (xxHotStatusBar* bar = frame()->GetHotStatusBar()) {
        for (int i = 0; i < bar->GetCount(); ++i) {
            reached.insert(bar->GetPaneID(i));
            reached.insert(bar->GetRightClickID(i));
        }
    }
    std::set<appframe::CommandId> unreached;
    for (const appframe::CommandTable* table : tables) {
        for (const appframe::CommandTable::IdRange& range : table->handledCommands()) {
            for (const appframe::CommandId id : commandsOf(range, known)) {
                if (reached.count(id) == 0) {
                    unreached.insert(id);
                }
            }
        }
    }
    QStringList unreachable;
    for (const appframe::CommandId id : unreached) {
        unreachable.append(QString::number(id));
    }
    // An item is live when its window's table, or the view's for the context menus, has a handler.
    CWyvNetView* view = activeView();
    const auto live = [&](appframe::CommandId id) {
        return commands.hasHandler(id) || (view != nullptr && view->GetViewCommands().hasHandler(id));
    };
    QStringList disabled;
    for (const auto& [text, action] : menuBarItems(*frame())) {
        appframe::CommandId id = 0;
        if (commands.commandOf(action, id) && !live(id)) {
            disabled.append(text);
        }
    }
    for (const auto& [name, table] : appframe::contextMenus()) {
        for (const auto& [path, spec] : contextItems(table, appframe::toQString(name))) {
            if (!live(spec->id)) {
                disabled.append(path);
            }
        }
    }
    // The panes of View > Panes, as the main window docked them.
    QStringList placeholders;
    for (const auto& [text, action] : menuBarItems(*frame())) {
        appframe::CommandId id = 0;
        if (!text.startsWith(QLatin1String("View>Panes>")) || !commands.commandOf(action, id)) {
            continue;
        }
        const QDockWidget* dock = frame()->GetDockablePane(static_cast<int>(id));
        if (dock == nullptr || dock->widget() == nullptr || qobject_cast<const CPlaceholderPane*>(dock->widget()) != nullptr) {
            placeholders.append(text.mid(11));
        }
    }
    const auto listed = [](const QStringList& items, const QString& separator) {
        return items.isEmpty() ? QStringLiteral("none") : items.join(separator);
    };
    return listed(unreachable, QStringLiteral(" ")) + QStringLiteral("; disabled: ") + listed(disabled, QStringLiteral(", ")) +
           QStringLiteral("; placeholders: ") + listed(placeholders, QStringLiteral(", "));
}

// Every declared command with keys: "name :: keys of its spec / keys bound to its action", the rows
// separated by " | ".
QString CQuillonTestHook::KeyTable(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    appframe::CommandTable& commands = frame()->GetCommands();
    QStringList rows;
    for (const appframe::CommandSpec* spec : commands.declaredSpecs()) {
        QAction* action = commands.findAction(spec->id);
        const QString bound = action != nullptr ? keysText(action->shortcuts()) : QString();
        if (spec->keys != nullptr || !bound.isEmpty()) {
            rows.append(appframe::toQString(spec->name) + QStringLiteral(" :: ") + appframe::toQString(spec->keys) +
                        QStringLiteral(" / ") + bound);
        }
    }
    return rows.join(QStringLiteral(" | "));
}

// Every menu and context menu item that shows a key: "path :: the key it shows / the keys bound to
// its command", the rows separated by " | ".
QString CQuillonTestHook::MenuKeys(const QString&) {
    if (frame() == nullptr) {
        return QStringLiteral("no window");
    }
    appframe::CommandTable& commands = frame()->GetCommands();
    QStringList rows;
    const auto row = [&](const QString& path, const QString& text, appframe::CommandId id) {
        const QString shown = appframe::menuShortcutText(text);
        const QKeySequence key(shown, QKeySequence::NativeText);
        if (shown.isEmpty() || key.isEmpty() || key[0].key() == Qt::Key_unknown) {
            return;  // no key, or a gesture
        }
        QAction* action = commands.findAction(id);
        rows.append(path + QStringLiteral(" :: ") + key.toString(QKeySequence::PortableText) + QStringLiteral(" / ") +
                    (action != nullptr ? keysText(action->shortcuts()) : QString()));
    };
    for (const auto& [path, action] : menuBarItems(*frame())) {
        appframe::CommandId id = 0;
        if (commands.commandOf(action, id)) {
            // Qt shows a bound key beside a text without one.
            const QString text = action->text().contains('\t') || action->shortcut().isEmpty()
                                     ? action->text()
                                     : action->text() + '\t' + action->shortcut().toString(QKeySequence::NativeText);
            row(path, text, id);
        }
    }
    for (const auto& [name, table] : appframe::contextMenus()) {
        for (const auto& [path, spec] : contextItems(table, appframe::toQString(name))) {
            row(path, appframe::menuText(*spec), spec->id);
        }
    }
    return rows.join(QStringLiteral(" | "));
}

// What a pane that lists rows shows: "shown" or "hidden", then its lines joined by " / ".
// The visible text of an HTML pane's page, a line per line of text, blank lines left out; the
// page answers its script later, so the events go on until it has answered.
QStringList CQuillonTestHook::PageLines(CBaseHtmlWnd* window) {
    webview::BrowserView* view = window != nullptr && window->GetClient() != nullptr ? window->GetClient()->GetBrowser() : nullptr;
    if (view == nullptr) {
        return {QStringLiteral("no page")};
    }
    auto text = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                [text](const QVariant& value) { *text = value.toString(); });
    QElapsedTimer waited;
    waited.start();
    while (!text->has_value() && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!text->has_value()) {
        return {QStringLiteral("no answer")};
    }
    QStringList lines;
    for (const QString& line : text->value().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.trimmed();
        }
    }
    return lines;
}

// The explorer pane of the id, or null.
CExplorerPane* CQuillonTestHook::ExplorerPaneOf(int id) {
    for (int index = 0; frame() != nullptr && index < CExplorerRouting::PaneCount; ++index) {
        if (CExplorerRouting::PaneIdOf(index) == id) {
            return dynamic_cast<CExplorerPane*>(frame()->GetExplorerPane(index));
        }
    }
    return nullptr;
}

// The folder of the path in the explorer pane opened as a click on its expander does.
QString CQuillonTestHook::Expand(const QString& argument) {
    const int bar = argument.indexOf(QLatin1Char('|'));
    CExplorerPane* pane = bar < 0 ? nullptr : ExplorerPaneOf(argument.left(bar).toInt());
    if (pane == nullptr) {
        return QStringLiteral("no pane");
    }
    if (!pane->GetTreeCtrl().ExpandPath(appframe::toWideString(argument.mid(bar + 1)))) {
        return QStringLiteral("no folder");
    }
    // A folder not read yet is read on the pane's worker: the answer waits for it (half a minute
    // at most), as the user waits for the loading pictures to go.
    QElapsedTimer waited;
    waited.start();
    while (pane->IsLoading() && !waited.hasExpired(30000)) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return QStringLiteral("expanded");
}

QString CQuillonTestHook::ExplorerDrop(const QString& argument) {
    const QStringList parts = argument.split(QLatin1Char('|'));
    CExplorerPane* pane = parts.size() == 3 ? ExplorerPaneOf(parts[0].toInt()) : nullptr;
    if (pane == nullptr) {
        return QStringLiteral("no pane");
    }
    if (QDockWidget* dock = frame()->GetDockablePane(parts[0].toInt())) {
        dock->raise();
    }
    CExplorerTreeCtrl& ctrl = pane->GetTreeCtrl();
    CExplorerTreeModel& tree = pane->GetTree();
    auto* items = dynamic_cast<CExplorerTreeItemModel*>(ctrl.model());
    QPoint at(4, ctrl.viewport()->height() - 4);
    if (!parts[1].isEmpty()) {
        QString path = parts[1];
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        ExplorerTreeNode* node = tree.findItemPath(appframe::toWideString(path), nullptr, CExplorerTreeModel::AnyItem);
        if (node == nullptr || items == nullptr) {
            return QStringLiteral("no such item");
        }
        const QModelIndex index = items->indexOf(node);
        ctrl.scrollTo(index);
        at = ctrl.visualRect(index).center();
    }
    QMimeData data;
    kestrel::WideString token;
    if (parts[2].startsWith(QLatin1Char('/'))) {
        data.setUrls({QUrl::fromLocalFile(parts[2])});
    } else {
        QString path = parts[2];
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        ExplorerTreeNode* node = tree.findItemPath(appframe::toWideString(path), nullptr, CExplorerTreeModel::AnyItem);
        if (node == nullptr || node->record == nullptr) {
            return QStringLiteral("no such item");
        }
        token = CDragItemRegistry::Instance().Register({*node->record});
        data.setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    }
    const QString outcome = dropData(ctrl.viewport(), data, at, Qt::CopyAction | Qt::MoveAction);
    if (!token.isEmpty()) {
        CDragItemRegistry::Instance().Release(token);
    }
    return outcome;
}

QString CQuillonTestHook::TabMenu(const QString& argument) {
    const QStringList parts = argument.split(QLatin1Char('|'));
    CExplorerPane* pane = parts.size() == 2 ? ExplorerPaneOf(parts[0].toInt()) : nullptr;
    return pane != nullptr ? explorerpanemenus::ChooseInTabMenu(*pane, parts[1]) : QStringLiteral("no pane");
}

QString CQuillonTestHook::TreeMenu(const QString& argument) {
    const QStringList parts = argument.split(QLatin1Char('|'));
    CExplorerPane* pane = parts.size() == 3 ? ExplorerPaneOf(parts[0].toInt()) : nullptr;
    if (pane == nullptr) {
        return QStringLiteral("no pane");
    }
    QString path = parts[1];
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    CExplorerTreeModel& tree = pane->GetTree();
    // A folder tab's own folder is the whole tree: its empty space.
    const bool ownFolder = tree.GetKind() != CExplorerTreeModel::Network && tree.GetKind() != CExplorerTreeModel::All &&
                           path.compare(appframe::toQString(tree.GetTabName()), Qt::CaseInsensitive) == 0;
    ExplorerTreeNode* node = nullptr;
    if (!ownFolder && !path.isEmpty()) {
        node = tree.findItemPath(appframe::toWideString(path), nullptr, CExplorerTreeModel::AnyItem);
        if (node == nullptr) {
            return QStringLiteral("no such item");
        }
        // The right button's press gives the tree the focus and selects an item that is not
        // selected yet, as it does in the tree.
        pane->GetTreeCtrl().setFocus(Qt::MouseFocusReason);
        const std::vector<ExplorerTreeNode*>& selected = tree.GetSelection();
        if (std::find(selected.begin(), selected.end(), node) == selected.end()) {
            pane->GetTreeCtrl().SelectAndReveal(node);
        }
    }
    return explorerpanemenus::Choose(*pane, node, parts[2]);
}

// The text typed into the explorer pane's search box as a user types it, the box clicked first.
QString CQuillonTestHook::Search(const QString& argument) {
    const int bar = argument.indexOf(QLatin1Char('|'));
    CExplorerPane* pane = bar < 0 ? nullptr : ExplorerPaneOf(argument.left(bar).toInt());
    if (pane == nullptr) {
        return QStringLiteral("no pane");
    }
    if (QDockWidget* dock = frame()->GetDockablePane(argument.left(bar).toInt())) {
        dock->raise();
    }
    CSearchEdit& edit = pane->GetSearchCombo().GetEdit();
    edit.setFocus(Qt::MouseFocusReason);
    typeText(&edit, argument.mid(bar + 1));
    // The search runs once the keys have all arrived.
    QApplication::processEvents();
    QApplication::processEvents();
    return QStringLiteral("typed");
}

// A click on the explorer pane's button between its tree and its flat list: the view shown after it.
QString CQuillonTestHook::FlatView(const QString& id) {
    CExplorerPane* pane = ExplorerPaneOf(id.toInt());
    auto* toggle = pane == nullptr ? nullptr
                                   : pane->findChild<QToolButton*>(QStringLiteral("ToggleFlatView%1").arg(CExplorerPane::ToggleId));
    if (toggle == nullptr || !toggle->isVisibleTo(pane)) {
        return QStringLiteral("no pane");
    }
    toggle->click();
    QApplication::processEvents();
    return pane->IsFlatView() ? QStringLiteral("flat view") : QStringLiteral("tree view");
}

// A right click on the flat list's row of that name, which selects that row alone, and the item of
// the list's menu chosen.
QString CQuillonTestHook::ListMenu(const QString& argument) {
    const QStringList parts = argument.split(QLatin1Char('|'));
    CExplorerPane* pane = parts.size() == 3 ? ExplorerPaneOf(parts[0].toInt()) : nullptr;
    if (pane == nullptr || !pane->IsFlatView()) {
        return QStringLiteral("no list");
    }
    CSearchResultList& list = pane->GetResultList();
    QTreeWidgetItem* row = nullptr;
    for (QTreeWidgetItem* named : list.findItems(parts[1], Qt::MatchExactly, 0)) {
        // Headings may carry any text: only a hit's row is taken.
        if (row == nullptr && list.ListIndexToHitIndex(list.indexOfTopLevelItem(named)) >= 0) {
            row = named;
        }
    }
    if (row == nullptr) {
        return QStringLiteral("no row");
    }
    list.scrollToItem(row);
    QWidget* viewport = list.viewport();
    // On the row's name, where it shows.
    const int nameWidth = std::min(list.columnWidth(0), viewport->width() - list.columnViewportPosition(0));
    const QPoint client(list.columnViewportPosition(0) + nameWidth / 2, list.visualItemRect(row).center().y());
    QMouseEvent press(QEvent::MouseButtonPress, client, viewport->mapToGlobal(client), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, client, viewport->mapToGlobal(client), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QApplication::processEvents();
    if (list.selectedItems() != QList<QTreeWidgetItem*>{row}) {
        return QStringLiteral("not selected");
    }
    return explorerpanemenus::ChooseInList(*pane, parts[2]);
}

QString CQuillonTestHook::Pane(const QString& id) {
    iWyvNetPane* pane = frame() != nullptr ? frame()->GetWyvNetPane(id.toInt(), 0) : nullptr;
    QStringList lines;
    if (CExplorerPane* explorer = ExplorerPaneOf(id.toInt())) {
        pane = explorer;
        lines = explorer->VisibleLines();
    } else if (auto* jobs = dynamic_cast<CJobPane*>(pane)) {
        lines = jobs->Lines();
    } else if (auto* comparison = dynamic_cast<CProtocolDiffPane*>(pane)) {
        lines = QStringList{comparison->GetTitle().isEmpty() ? QString() : appframe::toQString(comparison->GetTitle())} +
                comparison->Lines();
    } else if (auto* validation = dynamic_cast<CValidationOutputPane*>(pane)) {
        lines = validation->GetView()->Lines();
    } else if (auto* html = dynamic_cast<CHtmlPane*>(pane)) {
        lines = PageLines(html->GetHtmlWnd());
    } else {
        return QStringLiteral("no pane");
    }
    return (pane->isVisible() ? QStringLiteral("shown: ") : QStringLiteral("hidden: ")) + lines.join(QStringLiteral(" / "));
}

QString CQuillonTestHook::SearchPage(const QString&) {
    CAppCatalogPageView* view = CAppCatalogPages::GetSearchView();
    auto* window = view != nullptr ? qobject_cast<CBaseHtmlWnd*>(view->GetHtmlWindow()) : nullptr;
    if (window == nullptr) {
        return QStringLiteral("no page");
    }
    // What the page's search box holds, which its visible text leaves out.
    QString box;
    if (webview::BrowserView* browser = window->GetClient() != nullptr ? window->GetClient()->GetBrowser() : nullptr) {
        auto value = std::make_shared<std::optional<QString>>();
        browser->page()->runJavaScript(QStringLiteral("(function() { var b = document.querySelector('input[type=text]');"
                                                      " return b ? b.value : ''; })()"),
                                       [value](const QVariant& answer) { *value = answer.toString(); });
        QElapsedTimer waited;
        waited.start();
        while (!value->has_value() && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        box = value->value_or(QString());
    }
    return QStringLiteral("box: ") + box + QStringLiteral(" / ") + PageLines(window).join(QStringLiteral(" / "));
}

QString CQuillonTestHook::WelcomePage(const QString&) {
    CWyvNetHtmlDoc* page = CHtmlPageHelper::GetWelcomePage();
    auto* view = page != nullptr ? dynamic_cast<CWyvNetHtmlViewBase*>(page->GetView()) : nullptr;
    auto* window = view != nullptr ? qobject_cast<CBaseHtmlWnd*>(view->GetHtmlWindow()) : nullptr;
    if (window == nullptr) {
        return QStringLiteral("no page");
    }
    return PageLines(window).join(QStringLiteral(" / "));
}

// The item of a Jobs pane row's menu chosen; the command runs once the hook has answered.
QString CQuillonTestHook::JobMenu(const QString& argument) {
    const int bar = argument.indexOf(QLatin1Char('|'));
    auto* jobs = dynamic_cast<CJobPane*>(frame() != nullptr ? frame()->GetWyvNetPane(WyvNetPanes::Jobs, 0) : nullptr);
    if (jobs == nullptr || bar < 0) {
        return QStringLiteral("no pane");
    }
    return jobs->ChooseRowMenuItem(argument.left(bar), argument.mid(bar + 1)) ? QStringLiteral("chosen") : QStringLiteral("no item");
}

QString CQuillonTestHook::JobClick(const QString& argument) {
    auto* jobs = dynamic_cast<CJobPane*>(frame() != nullptr ? frame()->GetWyvNetPane(WyvNetPanes::Jobs, 0) : nullptr);
    if (jobs == nullptr) {
        return QStringLiteral("no pane");
    }
    return jobs->ClickRow(argument) ? QStringLiteral("clicked") : QStringLiteral("no row");
}

// A click on the link of an HTML pane's page whose text is the text given, as the page's own
// handler gets it: "clicked", or "no link".
QString CQuillonTestHook::PageLink(const QString& spec) {
    const int bar = spec.indexOf(QLatin1Char('|'));
    auto* pane = dynamic_cast<CHtmlPane*>(frame() != nullptr ? frame()->GetWyvNetPane(spec.left(bar).toInt(), 0) : nullptr);
    CBaseHtmlWnd* window = pane != nullptr ? pane->GetHtmlWnd() : nullptr;
    webview::BrowserView* view = window != nullptr && window->GetClient() != nullptr ? window->GetClient()->GetBrowser() : nullptr;
    if (bar < 0 || view == nullptr) {
        return QStringLiteral("no page");
    }
    // The text goes into the script as a JSON string, so that no text can change the script.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{spec.mid(bar + 1)}).toJson(QJsonDocument::Compact));
    // The link's place in the page, brought into view where it is not: the user's click lands there
    // (a page that shows HTML from outside follows no link that its script clicks).
    auto centreOfLink = [&](const char* bringIntoView) {
        auto found = std::make_shared<std::optional<QVariantList>>();
        view->page()->runJavaScript(
            QStringLiteral("(function(t) { var a = Array.from(document.querySelectorAll('a')).find(function(l) {"
                           " return l.textContent.trim() == t; }); if (!a) { return []; } %2"
                           " var r = a.getClientRects()[0]; return r ? [r.left + r.width / 2, r.top + r.height / 2] : []; })(%1[0])")
                .arg(text, QLatin1String(bringIntoView)),
            [found](const QVariant& value) { *found = value.toList(); });
        QElapsedTimer waited;
        waited.start();
        while (!found->has_value() && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return found->value_or(QVariantList());
    };
    if (centreOfLink("a.scrollIntoView({block: 'nearest', inline: 'nearest'});").size() != 2) {
        return QStringLiteral("no link");
    }
    // The engine hit-tests the page it has drawn: the scrolled place first.
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const QVariantList centre = centreOfLink("");
    if (centre.size() != 2 || view->focusProxy() == nullptr) {
        return QStringLiteral("no link");
    }
    const double zoom = view->page()->zoomFactor();
    const QPoint at(static_cast<int>(centre[0].toDouble() * zoom), static_cast<int>(centre[1].toDouble() * zoom));
    sendMouse(view->focusProxy(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
    sendMouse(view->focusProxy(), QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
    // The link reaches the designer through the page's bridge, later.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return QStringLiteral("clicked");
}

QString CQuillonTestHook::RaisePane(const QString& id) {
    QDockWidget* dock = frame() != nullptr ? frame()->GetDockablePane(id.toInt()) : nullptr;
    if (dock == nullptr || dock->isHidden()) {
        return QStringLiteral("no tab");
    }
    dock->raise();
    QApplication::processEvents();
    return QStringLiteral("raised");
}

// A test asks for actions by writing "actions.txt" into the hook folder, one a line: the verb, a
// blank and its argument. Each action's outcome is added to "actions.log"; the report is written
// again and then "done" tells the test that every action ended.
std::span<const CQuillonTestHook::Verb> CQuillonTestHook::Verbs() {
    static const Verb verbs[] = {
        {"drop", "<path>[|<node>]: the local file dropped on the main window's centre (or on the node of the active "
                 "protocol window) as another program drops it",
         &CQuillonTestHook::Drop},
        {"focus", "view|<pane id>: the keyboard focus into the active protocol window's diagram, or into that docked "
                  "pane brought to the front, as a click there",
         &CQuillonTestHook::FocusView},
        {"handles", ": a line in the log: whether the active protocol window shows its selection as active, and the "
                    "colour of its selection handles",
         &CQuillonTestHook::Handles},
        {"key", "<keys>: the keys (a key sequence's text, \"Shift+F5\") pressed where the focus is", &CQuillonTestHook::Key},
        {"choose", "<menu>><item>: the item chosen from the main menu as a user chooses it, each menu on the way "
                   "opened (and brought up to date) first; \"no item\" or \"disabled\" when it cannot be chosen",
         &CQuillonTestHook::Choose},
        {"run", "<id>: the command run on the main window's command table, for what no user reaches by design",
         &CQuillonTestHook::Run},
        {"toolbar", "<id>: a mouse click on the visible toolbar button of that command (\"no button\" without one, "
                    "\"disabled\" when it is greyed)",
         &CQuillonTestHook::ToolbarButton},
        {"favourite", "<caption>: a mouse click on the favourites bar's button of that caption",
         &CQuillonTestHook::Favourite},
        {"command", "<id>: a line in the log: whether the command is enabled", &CQuillonTestHook::Command},
        {"state", ": a line in the log: the active protocol's title and whether it runs, in debug", &CQuillonTestHook::State},
        {"connection", ": a line in the log: the primary server connection's state (2 when logged on)",
         &CQuillonTestHook::Connection},
        {"click", "<node>: a left click on the node of the active protocol window", &CQuillonTestHook::Click},
        {"dblclick", "<node>[|Ctrl|Shift]: a double click there, the key held", &CQuillonTestHook::DoubleClick},
        {"rightdrag", "<a>|<b>: the node a dragged with the right button and released on the node b",
         &CQuillonTestHook::RightDrag},
        {"drawpipe", "<a>|<b>: a pipe drawn with the left button from the node a's pass port to the node b's input port",
         &CQuillonTestHook::DrawPipe},
        {"select", "<a>,<b>: a click on the first node and Ctrl+clicks on the others; the log: how many are selected",
         &CQuillonTestHook::Select},
        {"open", "<path>: the database protocol opened as the explorer opens it (asking when it is open already)",
         &CQuillonTestHook::Open},
        {"pipes", ": a line in the log: the active protocol's pipes (\"A>B\" pass, \"A!>B\" fail)", &CQuillonTestHook::Pipes},
        {"pipeways", ": a line in the log: each pipe of the active protocol with the way its stroke leaves its output "
                     "port and comes into its input port (\"A>B out right, in right\")",
         &CQuillonTestHook::PipeWays},
        {"selection", ": a line in the log: the selected nodes of the active protocol window by name",
         &CQuillonTestHook::Selection},
        {"place", "<node>: a line in the log: the node's top-left corner in the diagram", &CQuillonTestHook::Place},
        {"window", "<title>: the window with the title brought forward, as a click on its tab does", &CQuillonTestHook::Window},
        {"windows", ": a line in the log: the titles of the windows shown in the main window's area",
         &CQuillonTestHook::Windows},
        {"jobdblclick", "<row text>: a double click on the Jobs pane's row whose name reads the text, as the mouse "
                        "gives it (\"no row\" without one)",
         &CQuillonTestHook::JobDoubleClick},
        {"differences", ": a line in the log: the rows of the active comparison window's difference list (the "
                        "lines of a row joined by \" | \", rows by \" / \"), \"none\" for an empty list",
         &CQuillonTestHook::Differences},
        {"modeless", ": a line in the log: the class and title of each modeless dialog shown", &CQuillonTestHook::Modeless},
        {"tabs", ": a line in the log: the window tabs, each with the windows gathered under it", &CQuillonTestHook::Tabs},
        {"treedrop", "<path>|<guid>|<from>|<to>: the explorer's drag of a database component dropped on the pipe "
                     "between the two nodes of the active protocol window",
         &CQuillonTestHook::TreeDrop},
        {"param", "<name>=<text>: the text typed into that row of the Parameters pane, ended with Enter",
         &CQuillonTestHook::Param},
        {"row", "[<pane id>|]<name>: a line in the log: that row's value in the Parameters pane (or the grid pane of the id)",
         &CQuillonTestHook::Row},
        {"look", "<name>: a line in the log: the colour the grid's theme draws that row's caption in (\"plain\" "
                 "when the theme leaves it, \"no theme\" without one)",
         &CQuillonTestHook::Look},
        {"button", "<name>: a click on the \"...\" button of that row in the Parameters pane", &CQuillonTestHook::Button},
        {"rowclick", "<name>: a left click on that row's name in the Parameters pane", &CQuillonTestHook::RowClick},
        {"icon", "<node>: a line in the log: \"red\" when the node shows the icon of invalid parameters, else \"plain\"",
         &CQuillonTestHook::Icon},
        {"menu", "<node>|<item>: a right click on the node (\"<node>/note\": on its first sticky note) and the item of "
                 "its menu chosen (\"Color>Red\" for an item of a submenu)",
         &CQuillonTestHook::Menu},
        {"canvasmenu", "<item>: a right click on an empty place of the active protocol window's diagram and the item "
                       "of its menu chosen",
         &CQuillonTestHook::CanvasMenu},
        {"canvasdblclick", "[Ctrl|Shift]: a double click on an empty place of the active protocol window's diagram, "
                           "the key held",
         &CQuillonTestHook::CanvasDoubleClick},
        {"type", "<text>: the text typed key by key, each key where the focus is then", &CQuillonTestHook::Type},
        {"notes", "<node>: a line in the log: the node's sticky notes as stored, their elements joined by \"|\"",
         &CQuillonTestHook::Notes},
        {"step", ": a line in the log: the active protocol's next undo step", &CQuillonTestHook::Step},
        {"unnamed", ": a line in the log: the main window's controls in its tab order without an accessible name, "
                    "joined by \" / \" (\"none\")",
         &CQuillonTestHook::Unnamed},
        {"unreachable", ": a line in the log: the handled commands that no menu, toolbar, key, context menu or status "
                        "pane reaches, then the menu items whose command has no handler",
         &CQuillonTestHook::Unreachable},
        {"keytable", ": a line in the log: every command with keys, the keys of its spec beside those bound",
         &CQuillonTestHook::KeyTable},
        {"menukeys", ": a line in the log: every menu item that shows a key, beside the keys bound to its command",
         &CQuillonTestHook::MenuKeys},
        {"keyclashes", ": a line in the log: for each window shown, every key bound twice where both bindings work",
         &CQuillonTestHook::KeyClashes},
        {"closewindow", "<title>: the window shown with that title closed as its title bar's close button closes it",
         &CQuillonTestHook::CloseWindow},
        {"favimages", ": a line in the log: each favourites bar button's name, the index of its image and whether it "
                      "shows an icon",
         &CQuillonTestHook::FavImages},
        {"tooltip", "<name>: a line in the log: the tooltip of the main window's control of that name (a toolbar "
                    "control's edit by its action's name)",
         &CQuillonTestHook::Tooltip},
        {"controlclick", "<name>: a left click into the main window's control of that name", &CQuillonTestHook::ControlClick},
        {"nativewindows", ": a line in the log: the parts of the main window that have a native window of their own "
                          "(\"none\" when it draws them all in its own)",
         &CQuillonTestHook::NativeWindows},
        {"screenpane", "<id>: a line in the log: \"painted\" when what the screen shows of the docked pane holds more "
                       "than one colour, else \"blank\"",
         &CQuillonTestHook::ScreenPane},
        {"pane", "<id>: a line in the log: whether the pane is shown, and the lines it lists (for a pane that shows a "
                 "page, the lines of the page's visible text)",
         &CQuillonTestHook::Pane},
        {"pagelink", "<id>|<text>: a mouse click on the link of the text in the page of pane <id>", &CQuillonTestHook::PageLink},
        {"raise", "<id>: the docked pane brought to the front of its group, as a click on its tab does",
         &CQuillonTestHook::RaisePane},
        {"helpwindow", ": a line in the log: the Help Center window's page title and whether the window lies wholly "
                       "on its screen (\"none\" while it is not shown)",
         &CQuillonTestHook::HelpWindow},
        {"banner", ": a left click on the information icon of the active protocol window's design-mode banner",
         &CQuillonTestHook::Banner},
        {"favdrop", "<path>|<guid>: the designer's drag of the database item dropped on the favourites bar's end",
         &CQuillonTestHook::FavDrop},
        {"searchpage", ": a line in the log: what the \"Search\" page's search box holds (\"box: <text>\"), then the "
                       "visible text of its lines (\"no page\" without one)",
         &CQuillonTestHook::SearchPage},
        {"explorerdrop", "<pane id>|<path>|<what>: a drag let go on that item of the explorer pane's tree (no path: "
                         "below its last row); what is a local file or folder (\"/...\"), else the database item "
                         "of that path as the tree holds it",
         &CQuillonTestHook::ExplorerDrop},
        {"welcomepage", ": a line in the log: the visible text of the \"Welcome\" page's lines (\"no page\" while it is "
                        "not open)",
         &CQuillonTestHook::WelcomePage},
        {"jobmenu", "<row name>|<item>: a right click on the Jobs pane's row and the item chosen (\"no item\" when the "
                    "row has none or it is greyed)",
         &CQuillonTestHook::JobMenu},
        {"jobclick", "<row name>: a click on the Jobs pane's last row of a job or window of that name (its window comes "
                     "forward, or the job opens in one)",
         &CQuillonTestHook::JobClick},
        {"sfddrop", "<path>|<node>: the server file browser's drag of that server file dropped on the node",
         &CQuillonTestHook::SfdDrop},
        {"rowmenu", "<name>|<item>: a right click on that row's name in the Parameters pane (no name: below its "
                    "last row) and the item of its menu chosen (\"Initialize Using>Data Property...\" for a submenu's)",
         &CQuillonTestHook::RowMenu},
        {"expand", "<pane id>|<path>: the folder of the path in that explorer pane opened, as a click on its "
                   "expander does",
         &CQuillonTestHook::Expand},
        {"treemenu", "<pane id>|<path>|<item>: a right click on that item of the explorer pane's tree (a folder tab's "
                     "own folder: its empty space) and the item of its menu chosen (\"no item\" when missing or greyed)",
         &CQuillonTestHook::TreeMenu},
        {"search", "<pane id>|<text>: the text typed into that explorer pane's search box; \"pane\" then lists the "
                   "drop-down list's hits first (\"hits: a, b\") while it shows",
         &CQuillonTestHook::Search},
        {"flatview", "<pane id>: a click on that explorer pane's button between its tree and its flat list; the "
                     "log: the view shown after it (\"flat view\" or \"tree view\")",
         &CQuillonTestHook::FlatView},
        {"tabmenu", "<pane id>|<item>: a right click on that explorer pane's tab and the item of its menu chosen "
                    "(\"no item\" when missing)",
         &CQuillonTestHook::TabMenu},
        {"listmenu", "<pane id>|<row name>|<item>: a right click on that row of the explorer pane's flat list and the "
                     "item of its menu chosen (\"no row\", or \"no item\" when missing or greyed)",
         &CQuillonTestHook::ListMenu},
        {"panemenu", "<pane id>|<item>: the context menu of the page in that pane, as a right click in it "
                     "makes it, and the item chosen",
         &CQuillonTestHook::PaneMenu},
    };
    return verbs;
}

// The page's own menu comes from the browser engine; the designer's entries are what the window
// adds to it, so the menu is made from those.
QString CQuillonTestHook::PaneMenu(const QString& argument) {
    iWyvNetPane* pane = frame() != nullptr ? frame()->GetWyvNetPane(argument.section('|', 0, 0).toInt(), 0) : nullptr;
    auto* html = dynamic_cast<CHtmlPane*>(pane);
    if (html == nullptr || html->GetHtmlWnd() == nullptr) {
        return QStringLiteral("no pane");
    }
    QMenu menu;
    html->GetHtmlWnd()->OnBeforeContextMenu(menu);
    QAction* chosen = menuItem(&menu, argument.section('|', 1).split('>'));
    if (chosen == nullptr || !chosen->isEnabled()) {
        return QStringLiteral("no item");
    }
    chosen->trigger();
    return QStringLiteral("chosen");
}
