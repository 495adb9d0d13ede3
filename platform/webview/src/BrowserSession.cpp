// webview::sameOrigin: the rule that decides which requests carry the session.
#include "webview/BrowserSession.h"

namespace webview {

namespace {

// An https address without a port gives 443, the same as one that names 443, so both spellings
// match. For a scheme outside these four a missing port stays -1, which equals only another
// missing port.
int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    int fallback = -1;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) {
        fallback = 80;
    } else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) {
        fallback = 443;
    }
    return url.port(fallback);
}

}  // namespace

bool sameOrigin(const QUrl& first, const QUrl& second) {
    // Two empty hosts would compare equal below, so they are refused first.
    if (!first.isValid() || !second.isValid() || first.host().isEmpty() || second.host().isEmpty()) {
        return false;
    }
    return first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(second.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(first) == effectivePort(second);
}

}  // namespace webview
