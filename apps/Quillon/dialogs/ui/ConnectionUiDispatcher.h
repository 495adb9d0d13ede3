// CConnectionUiDispatcher: the server connections' user interface on the UI thread.
#pragma once

#include <cstdint>
#include <functional>

#include "connection/model/ConnectionUi.h"
#include "appframe/UiDispatcher.h"

class QWidget;

// The shell's user interface as well. Whatever thread logs on, its dialogs and messages are shown on the UI thread through the
// dispatcher, and the thread waits for the answer; a dispatcher that has shut down answers the
// dialog with a cancel and shows nothing. The lost session and a change of the session's cookies
// are posted to the main window's target (SessionLost, BrowserCookiesChanged), which is dropped
// while no window takes them.
class CConnectionUiDispatcher : public iConnectionUi {
public:
    struct BrowserCookiesChanged {};

    CConnectionUiDispatcher(appframe::UiDispatcher& dispatcher, QWidget* mainWindow);

    // The main window's target for the posts; 0: none.
    void SetMainWindowTarget(appframe::UiDispatcher::Target target) { m_target = target; }
    // The window that its dialogs and messages belong to (null before the main window exists).
    void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    // Runs on the UI thread before each dialog or message opens: the shell closes its start-up
    // splash window there, so that nothing opens behind it or under it.
    void SetBeforeDialog(std::function<void()> beforeDialog) { m_beforeDialog = std::move(beforeDialog); }

    bool ShowLogOnDialog(LoginUserInfo& request) override;
    void ShowMessage(const char16_t* text) override;
    void ShowExceptionDialog(kestrel::Exception& error) override;
    void PostLostSession() override;
    void UpdateBrowserCookies() override;

private:
    void beforeDialog() const;

    appframe::UiDispatcher& m_dispatcher;
    QWidget* m_mainWindow;
    appframe::UiDispatcher::Target m_target = 0;
    std::function<void()> m_beforeDialog;
};
