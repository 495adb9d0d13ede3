// CBrowserHelpPages: help pages shown in the designer's browser window, messages in a box.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include "editors/model/HelpServerProxy.h"
#include "webview/BrowserView.h"

class QWidget;
namespace webview {
class BrowserProfile;
}  // namespace webview

// The browser window is made on the first page, on the program's profile (so that the session goes
// with requests to the server), and reused. Without a profile a page goes to the desktop's browser.
// UI thread.
class CBrowserHelpPages : public iHelpPages {
public:
    CBrowserHelpPages() = default;
    ~CBrowserHelpPages() override;
    CBrowserHelpPages(const CBrowserHelpPages&) = delete;
    CBrowserHelpPages& operator=(const CBrowserHelpPages&) = delete;

    void SetProfile(webview::BrowserProfile* profile) { m_profile = profile; }
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowPage(const kestrel::WideString& address) override;
    void ShowMessage(const kestrel::WideString& text) override;

    // The window's view (null before the first page), and the address it was last given.
    webview::BrowserView* GetView() const { return m_view; }
    const QUrl& GetLastAddress() const { return m_lastAddress; }

private:
    webview::BrowserProfile* m_profile = nullptr;
    QPointer<QWidget> m_parent;
    QPointer<webview::BrowserView> m_view;
    QUrl m_lastAddress;
};
