// webview::PageCalls: the object a page's script calls through the web channel, which hands each
// call of a trusted page on to its owner, queued.
#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "webview/BrowserPage.h"

namespace webview {

class PageCalls : public QObject {
    Q_OBJECT

public:
    PageCalls(BrowserPage& page, BrowserPage::CallHandler handler, BrowserPage::RefusedCallHandler refused);

    // The page's script: a function name and its arguments.
    Q_INVOKABLE void call(const QString& name, const QJsonArray& arguments);

private:
    BrowserPage& m_page;
    BrowserPage::CallHandler m_handler;
    BrowserPage::RefusedCallHandler m_refused;
};

}  // namespace webview
