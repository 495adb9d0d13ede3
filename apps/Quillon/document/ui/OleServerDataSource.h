// COleServerDataSource: the data of a drag of server files, whose contents are fetched from the
// server only when the receiving program asks for them.
#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QStringList>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class QIODevice;
class iServerFileAdapter;

// Offers the designer's server file list (the paths, one a line) and the files themselves as
// "text/uri-list": another program has no way into the server, so asking for the list fetches each
// file, once, into a new folder of the client temporary root (files mode 0600, named after the
// server file) and answers their local addresses. A file that cannot be fetched is left out.
class COleServerDataSource : public QMimeData {
    Q_OBJECT

public:
    // The adapter must outlive the drag; folder: where fetched files go.
    COleServerDataSource(iServerFileAdapter* adapter, const kestrel::Array<kestrel::WideString>& paths,
                         const kestrel::WideString& folder);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // Writes the whole server file of the index into file; false for an index past the paths or a
    // failed read (reported).
    bool OnRenderFileData(int index, QIODevice& file) const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QList<QUrl> fetchedFiles() const;

    iServerFileAdapter* m_adapter;
    kestrel::Array<kestrel::WideString> m_paths;
    kestrel::WideString m_folder;
    mutable bool m_fetched = false;
    mutable QList<QUrl> m_files;
};
