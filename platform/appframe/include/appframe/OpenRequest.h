// appframe::OpenRequest: what a document is opened from: a local file, a URL or a protocol-database path.
#pragma once

#include <QtCore/QString>

namespace appframe {

// The caller states what a text names; nothing is guessed from its form or from the current folder.
// A local file is an absolute POSIX path (a relative one is refused, so that the process's working
// folder never decides which file opens); a URL is absolute, with a scheme and a host; a path in the
// server's protocol database keeps the server's own form (backslashes are data there) and is handed
// on as it is. A request of kind None opens a new, empty document.
class OpenRequest {
public:
    enum class Kind { None, LocalFile, Url, DatabasePath };

    // A new document.
    OpenRequest() = default;

    // Each throws kestrel::Exception for a text that is not of its kind.
    static OpenRequest localFile(const QString& path);
    static OpenRequest url(const QString& url);
    static OpenRequest databasePath(const QString& path);

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    // The last part of the text, the default title of a document opened from it: the file name, the
    // URL's last path segment (its host when the path is empty), the database item's name.
    QString displayName() const;

    bool operator==(const OpenRequest& other) const = default;

private:
    OpenRequest(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind = Kind::None;
    QString m_text;
};

}  // namespace appframe
