// COleServerDataSource: server files handed to another program when it asks for them.
#include "document/ui/OleServerDataSource.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>

#include "shell/model/DownloadFileTask.h"
#include "document/model/DragFormats.h"
#include "frame/model/DropFileRules.h"
#include "document/model/ProtocolMailer.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kServerDataClass = u"COleServerDataSource";

}  // namespace

// Nothing is read from the server here; the first request for the URI list does that, through
// fetchedFiles.
COleServerDataSource::COleServerDataSource(iServerFileAdapter* adapter, const kestrel::Array<kestrel::WideString>& paths,
                                           const kestrel::WideString& folder)
    : m_adapter(adapter), m_paths(paths), m_folder(folder) {}

QStringList COleServerDataSource::formats() const {
    return {appframe::toQString(dragformats::ServerFileListType()), QString::fromUtf16(dragformats::kUriList)};
}

// Derived from formats() so that the two agree. A format added there also needs its branch in
// retrieveData, which otherwise answers with no data.
bool COleServerDataSource::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

bool COleServerDataSource::OnRenderFileData(int index, QIODevice& file) const {
    bool rendered = false;
    kestrel::guardedCatch(kServerDataClass, u"OnRenderFileData", [&] {
        // With three paths, indexes 0 to 2 pass. A bad index or a null adapter returns false
        // without an exception.
        if (index < 0 || static_cast<std::uint32_t>(index) >= m_paths.getSize() || m_adapter == nullptr) {
            return;
        }
        kestrel::Array<unsigned char> bytes;
        m_adapter->ReadFile(m_paths[static_cast<std::uint32_t>(index)].c_str(), bytes);
        const qint64 size = static_cast<qint64>(bytes.getSize());
        // An empty server file skips the write, since there is no bytes[0] to point at, and still
        // counts as rendered. A short write counts as a failure.
        if (size > 0 && file.write(reinterpret_cast<const char*>(&bytes[0]), size) != size) {
            throw kestrel::Exception(u"Unable to write the contents of %ls", m_paths[static_cast<std::uint32_t>(index)].c_str());
        }
        // Reached only when everything above succeeded, so an exception leaves the result false.
        rendered = true;
    });
    return rendered;
}

QList<QUrl> COleServerDataSource::fetchedFiles() const {
    if (m_fetched) {
        return m_files;
    }
    // Set before the loop, so files that fail are not tried again: later requests get the same
    // list, even if it is short or empty.
    m_fetched = true;
    for (std::uint32_t i = 0; i < m_paths.getSize(); ++i) {
        // The guard is inside the loop so that a failure ends only that file's turn: if the second
        // of three fails, the other two are still offered.
        kestrel::guardedCatch(kServerDataClass, u"retrieveData", [&] {
            // A new, private file first, so that nothing already there is written through.
            const std::string path = CProtocolMailer::WriteAttachment(m_folder.c_str(), CDropFileRules::FileNameOf(m_paths[i].c_str()).c_str(), std::string());
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                throw kestrel::Exception(u"Unable to open %hs", path.c_str());
            }
            // The address is listed only after the whole content was written; otherwise the file
            // is removed, so no partial one stays behind. QFile closes, and so flushes, when the
            // lambda ends, before the receiver sees the address.
            if (OnRenderFileData(static_cast<int>(i), file)) {
                m_files.append(QUrl::fromLocalFile(QString::fromStdString(path)));
            } else {
                file.remove();
            }
        });
    }
    return m_files;
}

QVariant COleServerDataSource::retrieveData(const QString& mimeType, QMetaType type) const {
    // Answered from the stored paths without asking the server. Two paths give "a\nb", with no
    // newline at the end.
    if (mimeType == appframe::toQString(dragformats::ServerFileListType())) {
        QStringList lines;
        for (std::uint32_t i = 0; i < m_paths.getSize(); ++i) {
            lines.append(appframe::toQString(m_paths[i]));
        }
        return lines.join(QLatin1Char('\n')).toUtf8();
    }
    if (mimeType == QString::fromUtf16(dragformats::kUriList)) {
        const QList<QUrl> files = fetchedFiles();
        // QMimeData::urls() asks for a list of QUrl values; other requests get the encoded text,
        // where each address ends in CRLF and a space becomes %20.
        if (type.id() == QMetaType::QVariantList) {
            QVariantList urls;
            for (const QUrl& url : files) {
                urls.append(url);
            }
            return urls;
        }
        QByteArray list;
        for (const QUrl& url : files) {
            list += url.toEncoded() + "\r\n";
        }
        return list;
    }
    return QVariant();
}
