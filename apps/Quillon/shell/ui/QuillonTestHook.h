// CQuillonTestHook: what the program does for the tests that drive it, compiled only into builds
// made for tests (QUILLON_TEST_HOOK): the answers to every question while nobody is there, the
// report of what the windows show, and the actions a test asks for, done as a user does them.
#pragma once

#include <span>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CBaseHtmlWnd;
class CHtmlPane;
class CMainFrame;
class CWyvNetApp;
class CWyvNetDoc;
class CWyvNetDocTemplateFactory;
class CWyvNetView;
class QDir;
class QWidget;

// Made by the application when the environment names the hook's folder (FolderVariable); lives on
// the UI thread as long as the application.
//
// The folder receives, once the main window is shown, "mainwindow.png" (the window's picture),
// "documents.txt" (the open documents' titles), "tabs.txt" (the window tab bar), "nodes.txt" (each
// protocol's nodes), "favorites.txt" (the favourites bar's buttons, a folder's entries indented
// below it), "statusbar.txt" and then "ready"; from then on the hook does the actions a test
// writes into "actions.txt" (Verbs()). Every message box and dialog is recorded in "messages.txt"
// (a dialog also in "dialogs.txt", with its picture "dialog-<class>.png") and answered
// (InstallAnswers()); each step of the shut-down adds its name to "shutdown.txt".
class CExplorerPane;
class CQuillonTestHook : public QObject {
    Q_OBJECT

public:
    static constexpr const char* FolderVariable = "QUILLON_TEST_HOOK_FOLDER";

    // With MinuteVariable naming a number of seconds, a minute of the auto-save period lasts that
    // long, so that a test sees the auto-saves of "AutoSaveMinutes" 1 without waiting a minute.
    static constexpr const char* MinuteVariable = "QUILLON_TEST_HOOK_MINUTE";

    explicit CQuillonTestHook(CWyvNetApp& app);

    // The answers to message boxes and dialogs, before the first one can show.
    void InstallAnswers();
    // The main window is shown: the first report, then the actions.
    void ReportReady();
    // A step of the shut-down ended.
    static void StepEnded(const QString& name);

    // One action a test can ask for: its verb, what its argument is and does, and its handler.
    struct Verb {
        const char* name;
        const char* usage;
        QString (CQuillonTestHook::*act)(const QString& argument);
    };
    static std::span<const Verb> Verbs();
    // Does the action of one line ("<verb> <argument>") and says what it gave.
    QString RunAction(const QString& line);

private:
    void WriteReport(const QDir& folder);
    void WatchActions(const QDir& folder);
    CMainFrame* frame() const;
    CWyvNetDocTemplateFactory* templates() const;
    CWyvNetDoc* activeDocument() const;
    CWyvNetView* activeView() const;

    QString Drop(const QString& argument);
    QString FocusView(const QString&);
    QString Key(const QString& keys);
    QString Choose(const QString& path);
    QString Run(const QString& id);
    QString ToolbarButton(const QString& id);
    QString Favourite(const QString& caption);
    QString Command(const QString& id);
    QString State(const QString&);
    QString Connection(const QString&);
    QString Click(const QString& node);
    QString DoubleClick(const QString& node);
    QString RightDrag(const QString& nodes);
    QString DrawPipe(const QString& nodes);
    QString Select(const QString& nodes);
    QString Open(const QString& path);
    QString Pipes(const QString&);
    QString PipeWays(const QString&);
    QString Selection(const QString&);
    QString Place(const QString& node);
    QString Window(const QString& title);
    QString Windows(const QString&);
    QString Differences(const QString&);
    QString JobDoubleClick(const QString& name);
    QString Modeless(const QString&);
    QString Tabs(const QString&);
    QString TreeDrop(const QString& argument);
    QString FavDrop(const QString& argument);
    QString SearchPage(const QString&);
    QString WelcomePage(const QString&);
    QString ExplorerDrop(const QString& argument);
    QString Param(const QString& assignment);
    QString Row(const QString& caption);
    QString Button(const QString& caption);
    QString RowClick(const QString& caption);
    QString Look(const QString& caption);
    QString Icon(const QString& node);
    QString Menu(const QString& argument);
    QString CanvasMenu(const QString& item);
    QString CanvasDoubleClick(const QString& keys);
    QString FocusPane(int id);
    QString Handles(const QString&);
    QString Type(const QString& text);
    QString Notes(const QString& node);
    QString Step(const QString&);
    QString Unreachable(const QString&);
    QString Unnamed(const QString&);
    QString KeyTable(const QString&);
    QString MenuKeys(const QString&);
    QString KeyClashes(const QString&);
    QString CloseWindow(const QString& title);
    QString NativeWindows(const QString&);
    QString ScreenPane(const QString& id);
    QWidget* ControlNamed(const QString& name) const;
    QString Tooltip(const QString& name);
    QString FavImages(const QString&);
    QString ControlClick(const QString& name);
    QString Pane(const QString& id);
    QString Expand(const QString& argument);
    QString Search(const QString& argument);
    QString FlatView(const QString& id);
    QString ListMenu(const QString& argument);
    QString TabMenu(const QString& argument);
    CExplorerPane* ExplorerPaneOf(int id);
    QString PageLink(const QString& spec);
    static QStringList PageLines(CBaseHtmlWnd* window);
    QString RaisePane(const QString& id);
    QString HelpWindow(const QString&);
    QString Banner(const QString&);
    QString JobMenu(const QString& argument);
    QString JobClick(const QString& argument);
    QString SfdDrop(const QString& argument);
    QString RowMenu(const QString& argument);
    QString TreeMenu(const QString& argument);
    QString PaneMenu(const QString& argument);

    CWyvNetApp& m_app;
};
