// CImageExportRules: the extent, format, size limit and folder of an exported diagram image.
#include "view/model/ImageExportRules.h"

#include "kestrel/Throw.h"

namespace {

// Works out an export's format, size check and folder from the chosen path and the diagram's
// edges. An unusable format or size ends in kestrel::throwError, so a normal return means the
// value can be used. Extent alone holds state: every object must be added before its width and
// height are read.
kestrel::WideString extensionOf(const kestrel::WideString& path) {
    kestrel::WideString extension(u"");
    if (path.isEmpty()) {
        return extension;
    }
    const std::uint32_t dot = path.findLast(u".");
    const std::uint32_t slash = path.findLast(u"/");
    // A dot before the last slash belongs to a folder name, so "/a.b/chart" has no extension.
    if (dot == kestrel::WideString::npos || (slash != kestrel::WideString::npos && slash > dot)) {
        return extension;
    }
    // In "a/plan.png" the dot is at 6 and the length is 10, so 3 characters are taken from 7.
    path.mid(dot + 1, path.getLength() - dot - 1, extension);
    return extension;
}

}  // namespace

void CImageExportRules::Extent::Add(int right, int bottom) {
    // The first edge is taken whatever its value, since -1 marks an empty extent. Adding (300,
    // -200) and then (250, -400) leaves 300 and -400, which gives an image of 350 x 450.
    if (m_right == -1 || right > m_right) {
        m_right = right;
    }
    if (m_bottom == -1 || bottom < m_bottom) {
        m_bottom = bottom;
    }
}

CImageExportRules::Format CImageExportRules::FormatOfPath(const kestrel::WideString& path) {
    const kestrel::WideString extension = extensionOf(path);
    if (extension.equalsNoCase(u"png")) {
        return Format::Png;
    }
    if (extension.equalsNoCase(u"jpg")) {
        return Format::Jpeg;
    }
    if (extension.equalsNoCase(u"bmp")) {
        return Format::Bmp;
    }
    kestrel::WideString message;
    message.format(u"Unsupported file format: %ls", extension.isNull() ? u"" : extension.c_str());
    kestrel::throwError(message.c_str());
}

const char* CImageExportRules::WriterFormat(Format format) {
    switch (format) {
    case Format::Jpeg:
        return "JPEG";
    case Format::Bmp:
        return "BMP";
    case Format::Png:
        break;
    }
    return "PNG";
}

void CImageExportRules::CheckImageSize(int width, int height, std::int64_t maxPixels) {
    const std::int64_t limit = maxPixels > 0 ? maxPixels : DefaultMaxPixels;
    // The cast comes before the multiplication because 50000 x 50000 would overflow a 32-bit int.
    // The limit itself is allowed: 10000 x 10000 passes the default.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > limit) {
        kestrel::throwError(UnableToCreateBitmap);
    }
}

kestrel::WideString CImageExportRules::FolderOfPath(const kestrel::WideString& path) {
    kestrel::WideString folder(u".");
    if (path.isEmpty()) {
        return folder;
    }
    const std::uint32_t slash = path.findLast(u"/");
    if (slash == kestrel::WideString::npos) {
        return folder;
    }
    // For "/chart.png" the part before the slash is empty, so the root is returned by itself.
    if (slash == 0) {
        return kestrel::WideString(u"/");
    }
    path.mid(0, slash, folder);
    return folder;
}
