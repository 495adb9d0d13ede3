// zqFile::CopyFileW and CopyFileExW: a local file or a server address copied to a local file that is
// replaced only once the copy is complete.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Utf8Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"
#include "zqcore/Http.h"
#include "zqcore/ReplacingFile.h"

namespace {

constexpr const char16_t* kCopyClass = u"zqFile";

using Headers = std::vector<std::pair<kestrel::WideString, kestrel::WideString>>;

// Why a copy failed, for the message that names both files.
class CopyFailure {
public:
    explicit CopyFailure(kestrel::WideString why) : reason(std::move(why)) {}
    kestrel::WideString reason;
};

void copyFromServer(const char16_t* source, zqReplacingFile& target, const Headers& headers,
                    kestrel::iFileContext* context) {
    CHttp http;
    http.SetContext(context);
    for (const auto& [name, value] : headers) {
        http.AddExtraHeader(zqcore::detail::utf8(name.c_str()).c_str(), zqcore::detail::utf8(value.c_str()).c_str());
    }
    if (!http.Open(source)) {
        kestrel::WideString why;
        why.format(u"the server answered %ld", http.GetStatus());
        throw CopyFailure(why);
    }
    unsigned char piece[65536];
    for (int got; (got = http.Read(piece, sizeof piece)) > 0;) {
        target.Write(piece, static_cast<std::uint32_t>(got));
    }
}

void copyFromDisk(const char16_t* source, zqReplacingFile& target) {
    zqFile file;
    file.Open(source, zqFile::ModeRead | zqFile::ModeBinary, zqFile::EncodingUTF8, true);
    unsigned char piece[65536];
    for (std::uint32_t got; (got = file.Read(piece, sizeof piece)) > 0;) {
        target.Write(piece, got);
    }
}

void copy(const char16_t* source, const char16_t* destination, const Headers& headers,
          kestrel::iFileContext* context, bool ownerOnly) {
    if (source == nullptr || destination == nullptr || *source == 0 || *destination == 0) {
        throw kestrel::Exception(u"Unable to copy file '%ls' to destination '%ls': %ls", source ? source : u"",
                                 destination ? destination : u"", u"a path is missing");
    }
    try {
        zqReplacingFile target;
        target.Open(destination, ownerOnly);
        if (zqFile::IsServerAddress(source)) {
            copyFromServer(source, target, headers, context);
        } else {
            copyFromDisk(source, target);
        }
        target.Commit();
    } catch (const CopyFailure& failure) {
        throw kestrel::Exception(u"Unable to copy file '%ls' to destination '%ls': %ls", source, destination,
                                 failure.reason.c_str());
    } catch (kestrel::Exception& e) {
        throw kestrel::Exception(u"Unable to copy file '%ls' to destination '%ls': %ls", source, destination,
                                 e.getErrorMessageBlock(u"; "));
    }
}

}  // namespace

void zqFile::CopyFileW(const char16_t* source, const char16_t* destination, kestrel::iFileContext* context) {
    kestrel::guarded(kCopyClass, u"CopyFileW", [&] { copy(source, destination, Headers(), context, false); });
}

void zqFile::CopyFileExW(const char16_t* source, const char16_t* destination, const Headers& headers,
                         kestrel::iFileContext* context, bool ownerOnly) {
    kestrel::guarded(kCopyClass, u"CopyFileExW", [&] { copy(source, destination, headers, context, ownerOnly); });
}
