// webview::PageCalls: page calls through the web channel, handed on queued from trusted pages only.
#include "PageCalls.h"

#include <QtCore/QPointer>

namespace webview {

PageCalls::PageCalls(BrowserPage& page, BrowserPage::CallHandler handler, BrowserPage::RefusedCallHandler refused)
    : QObject(&page), m_page(page), m_handler(std::move(handler)), m_refused(std::move(refused)) {}

void PageCalls::call(const QString& name, const QJsonArray& arguments) {
    // The channel's transport is in every document, whatever its origin: the page's address decides.
    const QUrl url = m_page.url();
    if (!m_page.isTrustedUrl(url)) {
        if (m_refused) {
            m_refused(url, name);
        }
        return;
    }
    // Queued, so that the owner never runs inside the channel's own delivery.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<PageCalls>(this), name, arguments = arguments.toVariantList()] {
            if (self && self->m_handler) {
                self->m_handler(name, arguments);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace webview
