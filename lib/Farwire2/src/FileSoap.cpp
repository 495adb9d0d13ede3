// CFileSoap: construction, the method lists and the operations that map one call to one SOAP
// operation (folders, paths, file management, root, shortcuts, hardware address).
#include "Farwire2/FileSoap.h"

#include "FileSoapSupport.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "soapH.h"

KESTREL_DEFINE_CLASS(CFileSoap, "Veltrane.CFileSoap.1", CSoapBase)

using Farwire2::fileSoap::kFileSoapClass;
using Farwire2::fileSoap::utf8;
using Farwire2::fileSoap::wide;

CFileSoap::CFileSoap() {
    kestrel::guarded(kFileSoapClass, u"CFileSoap", [&] {
        SetEndpoint(GetSettings().GetSetting(VLT_FILEENDPOINT));
        initializeStructure();
    });
}

CFileSoap::CFileSoap(const char16_t* endpoint, const char16_t* sessionText, const char16_t* locatorEndpoint)
    : CSoapBase(endpoint, sessionText, locatorEndpoint, false) {
    kestrel::guarded(kFileSoapClass, u"CFileSoap", [&] { initializeStructure(); });
}

CFileSoap::CFileSoap(const char16_t* endpoint, const char16_t* sessionId, const CSessionSettings& settings)
    : CSoapBase(endpoint, sessionId, settings) {
    kestrel::guarded(kFileSoapClass, u"CFileSoap", [&] { initializeStructure(); });
}

CFileSoap::CFileSoap(const CFileSoap& other) : kestrel::CountedObject(other), CSoapBase(), iFileData() {
    throw kestrel::Exception(u"Unable to clone CFileSoap");
}

void CFileSoap::initializeStructure() {
    // "wsfile.dll" names the server's file-service library of the in-process mode.
    InitializeSoapStruct(UseHttp(GetEndpoint(EndpointOnly)), "wsfile.dll", true);
}

void CFileSoap::ListMethods(MethodMap& methods) const {
    kestrel::guarded(kFileSoapClass, u"ListMethods", [&] {
        lockedFrame([&](SoapUtils::SoapStruct& structure) { CSoapBase::ListMethods(methods, structure); });
    });
}

void CFileSoap::GetDefaultMethods(MethodMap& methods) const {
    methods.clear();
    for (const char16_t* name : {u"GetVeltraneRoot", u"GetFolderContents", u"DoesFileExist", u"UploadFile",
                                 u"DownloadFile", u"DeleteFile", u"CreateDirectory"}) {
        AddMethodToMap(name, methods);
    }
}

void CFileSoap::GetRootPath(kestrel::WideString& root) const {
    auto& self = const_cast<CFileSoap&>(*this);
    char* reply = nullptr;
    self.callService(
        kFileSoapClass, u"GetRootPath", u"soap_call_vlt__GetVeltraneRoot() failed",
        [&](soap* context, const char* endpoint, char* session) {
            return soap_call_vlt__GetVeltraneRoot(context, endpoint, nullptr, session, reply);
        },
        [&] { root = wide(reply); });
}

void CFileSoap::GetItems(const char16_t* folder, kestrel::Array<CRemoteFile>& items) {
    const kestrel::NarrowString path = utf8(folder);
    FileDataArray contents;
    callService(
        kFileSoapClass, u"GetItems", u"soap_call_vlt__GetFolderContents() failed",
        [&](soap* context, const char* endpoint, char* session) {
            contents = FileDataArray();
            return soap_call_vlt__GetFolderContents(context, endpoint, nullptr, session,
                                                    const_cast<char*>(path.c_str()), &contents);
        },
        [&] {
            const int count = contents.__ptr != nullptr ? contents.__size : 0;
            items.resize(0);
            items.resize(static_cast<std::uint32_t>(count));
            for (int i = 0; i < count; ++i) {
                const vlt__FileData& entry = contents.__ptr[i];
                items[static_cast<std::uint32_t>(i)] = CRemoteFile(wide(entry.name).c_str(), entry.isFolder,
                                                                   wide(entry.size).c_str(),
                                                                   wide(entry.lastModified).c_str());
            }
        });
}

bool CFileSoap::DoesFileExist(const char16_t* path) {
    const kestrel::NarrowString target = utf8(path);
    bool result = false;
    callService(
        kFileSoapClass, u"DoesFileExist", u"soap_call_vlt__DoesFileExist() failed",
        [&](soap* context, const char* endpoint, char* session) {
            result = false;
            return soap_call_vlt__DoesFileExist(context, endpoint, nullptr, session,
                                                const_cast<char*>(target.c_str()), result);
        },
        [] {});
    return result;
}

void CFileSoap::GetFileInfo(const char16_t* path, int& type) {
    kestrel::guarded(kFileSoapClass, u"GetFileInfo", [&] {
        requireSession();
        if (!IsMethodSupported(u"GetFileInfo", GetEndpoint(ThrowIfNotConnected))) {
            type = -2;
            return;
        }
        const kestrel::NarrowString target = utf8(path);
        int reply = -2;
        callService(
            kFileSoapClass, u"GetFileInfo", u"soap_call_vlt__GetFileInfo() failed",
            [&](soap* context, const char* endpoint, char* session) {
                reply = -2;
                return soap_call_vlt__GetFileInfo(context, endpoint, nullptr, session,
                                                  const_cast<char*>(target.c_str()), reply);
            },
            [&] { type = reply; });
    });
}

const char16_t* CFileSoap::SanitizePath(const char16_t* path, kestrel::WideString& sanitized) {
    return kestrel::guarded(kFileSoapClass, u"SanitizePath", [&]() -> const char16_t* {
        requireSession();
        if (!IsMethodSupported(u"SanitizePath", GetEndpoint(ThrowIfNotConnected))) {
            sanitized = path;
            return sanitized.c_str();
        }
        const kestrel::NarrowString target = utf8(path);
        char* reply = nullptr;
        callService(
            kFileSoapClass, u"SanitizePath", u"soap_call_vlt__SanitizePath() failed",
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__SanitizePath(context, endpoint, nullptr, session,
                                                   const_cast<char*>(target.c_str()), 0, reply);
            },
            [&] { sanitized = wide(reply); });
        return sanitized.c_str();
    });
}

void CFileSoap::requireSession() const {
    if (!HasSessionId()) {
        throw kestrel::Exception(u"Invalid session ID. Probably not logged in.");
    }
}

template <class Stub>
void CFileSoap::pathCall(const char16_t* method, const char16_t* failure, Stub&& stub) {
    callService(
        kFileSoapClass, method, failure,
        [&](soap* context, const char* endpoint, char* session) {
            vlt__EmptyResponse empty;
            return stub(context, endpoint, session, empty);
        },
        [] {});
}

void CFileSoap::DeleteFile(const char16_t* path) {
    const kestrel::NarrowString target = utf8(path);
    pathCall(u"DeleteFile", u"soap_call_vlt__DeleteFile() failed",
             [&](soap* context, const char* endpoint, char* session, vlt__EmptyResponse& empty) {
                 return soap_call_vlt__DeleteFile(context, endpoint, nullptr, session,
                                                  const_cast<char*>(target.c_str()), empty);
             });
}

void CFileSoap::CreateDirectory(const char16_t* path) {
    const kestrel::NarrowString target = utf8(path);
    pathCall(u"CreateDirectory", u"soap_call_vlt__CreateDirectory() failed",
             [&](soap* context, const char* endpoint, char* session, vlt__EmptyResponse& empty) {
                 return soap_call_vlt__CreateDirectory(context, endpoint, nullptr, session,
                                                       const_cast<char*>(target.c_str()), empty);
             });
}

void CFileSoap::CreateFile(const char16_t* path) {
    const kestrel::NarrowString target = utf8(path);
    pathCall(u"CreateFile", u"soap_call_vlt__CreateFile() failed",
             [&](soap* context, const char* endpoint, char* session, vlt__EmptyResponse& empty) {
                 return soap_call_vlt__CreateFile(context, endpoint, nullptr, session,
                                                  const_cast<char*>(target.c_str()), empty);
             });
}

void CFileSoap::MoveFile(const char16_t* from, const char16_t* to) {
    const kestrel::NarrowString source = utf8(from);
    const kestrel::NarrowString target = utf8(to);
    pathCall(u"MoveFile", u"soap_call_vlt__MoveFile() failed",
             [&](soap* context, const char* endpoint, char* session, vlt__EmptyResponse& empty) {
                 return soap_call_vlt__MoveFile(context, endpoint, nullptr, session, const_cast<char*>(source.c_str()),
                                                const_cast<char*>(target.c_str()), empty);
             });
}

void CFileSoap::CopyFile(const char16_t* from, const char16_t* to) {
    const kestrel::NarrowString source = utf8(from);
    const kestrel::NarrowString target = utf8(to);
    pathCall(u"CopyFile", u"soap_call_vlt__CopyFile() failed",
             [&](soap* context, const char* endpoint, char* session, vlt__EmptyResponse& empty) {
                 return soap_call_vlt__CopyFile(context, endpoint, nullptr, session, const_cast<char*>(source.c_str()),
                                                const_cast<char*>(target.c_str()), empty);
             });
}

void CFileSoap::GetShortcuts(kestrel::Array<kestrel::WideString>& shortcuts) {
    StringArray reply;
    callService(
        kFileSoapClass, u"GetShortcuts", u"soap_call_vlt__GetShortcuts() failed",
        [&](soap* context, const char* endpoint, char* session) {
            reply = StringArray();
            return soap_call_vlt__GetShortcuts(context, endpoint, nullptr, session, &reply);
        },
        [&] {
            const int count = reply.__ptr != nullptr ? reply.__size : 0;
            shortcuts.resize(0);
            shortcuts.resize(static_cast<std::uint32_t>(count));
            for (int i = 0; i < count; ++i) {
                shortcuts[static_cast<std::uint32_t>(i)] = wide(reply.__ptr[i]);
            }
        });
}

template <class Stub>
bool CFileSoap::translatePath(const char16_t* method, const char16_t* path, kestrel::WideString& out, Stub&& stub) {
    return kestrel::guarded(kFileSoapClass, method, [&] {
        out = u"";
        const kestrel::NarrowString given = utf8(path);
        char* reply = nullptr;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kFileSoapClass, method, nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                reply = nullptr;
                return stub(context, endpoint, session, const_cast<char*>(given.c_str()), reply);
            },
            [&] { out = wide(reply); }, options);
        return !out.isEmpty();
    });
}

bool CFileSoap::FindRelativeDataPath(const char16_t* relative, kestrel::WideString& absolute) {
    return translatePath(u"FindRelativeDataPath", relative, absolute,
                         [](soap* context, const char* endpoint, char* session, char* given, char*& reply) {
                             return soap_call_vlt__FindRelativeDataPath(context, endpoint, nullptr, session, given,
                                                                        reply);
                         });
}

bool CFileSoap::FindAbsoluteDataPath(const char16_t* absolute, kestrel::WideString& relative) {
    return translatePath(u"FindAbsoluteDataPath", absolute, relative,
                         [](soap* context, const char* endpoint, char* session, char* given, char*& reply) {
                             return soap_call_vlt__FindAbsoluteDataPath(context, endpoint, nullptr, session, given,
                                                                        reply);
                         });
}

void CFileSoap::GetHWAddress(kestrel::WideString& address) {
    kestrel::guarded(kFileSoapClass, u"GetHWAddress", [&] {
        if (!m_hwAddress.isEmpty()) {
            address = m_hwAddress;
            return;
        }
        address = u"";
        char* reply = nullptr;
        CallOptions options;
        options.throwOnFailure = false;
        callService(
            kFileSoapClass, u"GetHWAddress", nullptr,
            [&](soap* context, const char* endpoint, char* session) {
                return soap_call_vlt__GetHWAddress(context, endpoint, nullptr, session, reply);
            },
            [&] {
                m_hwAddress = wide(reply);
                address = m_hwAddress;
            },
            options);
    });
}

void CFileSoap::BuildDestination(kestrel::WideString& /*destination*/, const char16_t* /*path*/) {
    kestrel::guarded(kFileSoapClass, u"BuildDestination", [] {
        throw kestrel::Exception(u"Due to session salts, CFileSoap::BuildDestination is now deprecated.");
    });
}
