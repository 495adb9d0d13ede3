// appframe::OpenRequest: what a document is opened from.
#include "appframe/OpenRequest.h"

#include <QtCore/QUrl>

#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace appframe {

OpenRequest OpenRequest::localFile(const QString& path) {
    // Only the form of the path is checked, not whether the file exists.
    if (!path.startsWith(u'/')) {
        throw kestrel::Exception(u"A local file to open needs an absolute path: \"%ls\"", wideText(path));
    }
    return OpenRequest(Kind::LocalFile, path);
}

OpenRequest OpenRequest::url(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) {
        throw kestrel::Exception(u"Not an absolute URL with a host: \"%ls\"", wideText(url));
    }
    return OpenRequest(Kind::Url, url);
}

OpenRequest OpenRequest::databasePath(const QString& path) {
    // Trimming serves the test alone; the path is kept with its spaces.
    if (path.trimmed().isEmpty()) {
        throw kestrel::Exception(u"An empty protocol-database path cannot be opened");
    }
    return OpenRequest(Kind::DatabasePath, path);
}

QString OpenRequest::displayName() const {
    switch (m_kind) {
    case Kind::None:
        return QString();
    case Kind::LocalFile:
        return m_text.mid(m_text.lastIndexOf(u'/') + 1);
    case Kind::Url: {
        const QUrl parsed(m_text);
        const QString name = parsed.fileName();
        return name.isEmpty() ? parsed.host() : name;
    }
    case Kind::DatabasePath: {
        // Either kind of slash may separate the parts, and the later one counts. With neither,
        // both searches give -1 and the text is taken from 0, that is, whole.
        const qsizetype cut = std::max(m_text.lastIndexOf(u'\\'), m_text.lastIndexOf(u'/'));
        return m_text.mid(cut + 1);
    }
    }
    return QString();
}

}  // namespace appframe
