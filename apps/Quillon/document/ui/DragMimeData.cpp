// Drop data read in the designer's own formats and as local files.
#include "document/ui/DragMimeData.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>

#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "frame/model/DropFileRules.h"
#include "appframe/Text.h"

namespace dragformats {
namespace {

// A drag token is short; anything longer is no token of ours.
constexpr qsizetype kMaxTokenBytes = 64;

}  // namespace

// The MIME data holds only a UTF-8 token; the records themselves are looked up under it in
// CDragItemRegistry, so the result is whatever that registry holds for it at the moment of the
// call.
const std::vector<ComponentDefStruct>* TokenRecords(const QMimeData& data, const kestrel::WideString& format) {
    const QString type = appframe::toQString(format);
    if (!data.hasFormat(type)) {
        return nullptr;
    }
    const QByteArray bytes = data.data(type);
    // Measured in bytes, before any decoding: 64 bytes still go to the lookup, 65 do not.
    if (bytes.size() > kMaxTokenBytes) {
        return nullptr;
    }
    return CDragItemRegistry::Instance().Find(appframe::toWideString(QString::fromUtf8(bytes)));
}

std::vector<kestrel::WideString> LocalFilePaths(const QMimeData& data) {
    std::vector<kestrel::WideString> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            paths.push_back(appframe::toWideString(url.toLocalFile()));
        }
    }
    return paths;
}

std::vector<kestrel::WideString> ServerFilePaths(const QMimeData& data) {
    const QString type = appframe::toQString(ServerFileListType());
    if (!data.hasFormat(type)) {
        return {};
    }
    const QByteArray bytes = data.data(type);
    // The pointer reaches into the local bytes, so it holds only until this function returns.
    return CDropFileRules::ServerFileListPaths(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                               static_cast<std::size_t>(bytes.size()));
}

docdrop::DropFormats DropFormatsOf(const QMimeData& data) {
    docdrop::DropFormats formats;
    formats.serverFileList = data.hasFormat(appframe::toQString(ServerFileListType()));
    // Reads the URL list itself, so a drag of web addresses alone gives false. The other three
    // flags test only that the format is offered: TokenRecords can still return null for a format
    // flagged here.
    formats.files = !LocalFilePaths(data).empty();
    formats.treeElement = data.hasFormat(appframe::toQString(TreeElementType()));
    formats.treeElements = data.hasFormat(appframe::toQString(TreeElementsType()));
    return formats;
}

}  // namespace dragformats
