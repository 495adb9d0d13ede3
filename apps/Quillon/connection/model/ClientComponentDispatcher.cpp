// CClientComponentDispatcher: one request of a job, its temporary files, and the transfer files.
#include "connection/model/ClientComponentDispatcher.h"

#include "connection/model/ClientComponentProperties.h"
#include "core/model/ClientTempFiles.h"
#include "Farwire2/FileSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"

namespace {

const char16_t* const kClass = u"CClientComponentDispatcher";

// A name that the server hands over and that becomes one folder under the client temporary root:
// a separator, "." or ".." would reach another folder, so such a name fails the request.
void checkFolderName(const char16_t* what, const char16_t* name) {
    const kestrel::WideString text(name != nullptr ? name : u"");
    if (text.isEmpty() || text == u"." || text == u".." || text.find(u"/") != kestrel::WideString::npos) {
        throw kestrel::Exception(u"The %ls '%ls' cannot name a folder of the client temporary files", what,
                                 text.c_str());
    }
}

}  // namespace

void ThrowClientIncompatible(const char16_t* what) {
    throw kestrel::Exception(u"Client incompatible with server: %ls. Please upgrade your client to the latest version or "
                             u"contact HALCYRA Support for assistance.",
                             what);
}

void CClientComponentDispatcher::SetSession(const char16_t* sessionId, const char16_t* serverAddress) {
    m_sessionId = sessionId != nullptr ? sessionId : u"";
    m_serverOrigin = CServerOrigin(serverAddress);
}

int CClientComponentDispatcher::RunClientComponent(iJobDataChannel& job, iFileData& files, const char16_t* userName) {
    try {
        return kestrel::guarded(kClass, u"RunClientComponent", [&] {
            const kestrel::WideString jobId(job.GetJobId());
            m_transferBuffer.resize(0);
            try {
                job.GetJobData(jobId.c_str(), VLT_TransferComponentFileName, m_transferBuffer);
            } catch (kestrel::Exception& e) {
                e.catchClass(kClass, u"RunClientComponent");
                throw kestrel::Exception(u"Client is unable to find Component Information run id: %ls", jobId.c_str());
            }
            kestrel::Ptr<kestrel::iPropertyCollection> component = ConvertXMLToPropertyList(m_transferBuffer);
            CreateClientRunDirectory(*component);
            return internalRunClientComponent(job, files, userName, *component) ? 1 : 0;
        });
    } catch (kestrel::Exception& e) {
        ReportErrors(e.getErrorMessageBlock(u"\n"), job);
        e.catchClass(kClass, u"RunClientComponent");
    } catch (...) {
        ReportErrors(u"CClientComponentDispatcher::RunClientComponent Unknown Error detected", job);
    }
    return 0;
}

bool CClientComponentDispatcher::internalRunClientComponent(iJobDataChannel& job, iFileData& files,
                                                            const char16_t* userName,
                                                            kestrel::iPropertyCollection& component) {
    return kestrel::guarded(kClass, u"internalRunClientComponent", [&] {
        if (component.find(VLT_ClientTempFiles) != nullptr) {
            const kestrel::Array<kestrel::WideString> names = clientcomponent::textsOf(component, VLT_ClientTempFiles);
            if (names.getSize() > 0) {
                kestrel::Array<kestrel::WideString> paths;
                GenerateTemporaryFilenames(static_cast<int>(names.getSize()), userName, job.GetJobId(), u".tmp", paths);
                for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                    component.define(names[i].c_str(), kestrel::StringValue(paths[i].c_str()), 0);
                }
                WriteBackComponent(component, job);
            }
            return true;
        }
        if (component.find(VLT_DownloadToClient) != nullptr) {
            DownloadToClient(component);
            return true;
        }
        if (component.find(VLT_UploadToServer) != nullptr) {
            UploadToServer(component, job, files);
            return true;
        }
        if (component.find(VLT_ClientRunProgram) != nullptr) {
            if (RunProgram(component)) {
                WriteBackComponent(component, job);
            }
            return true;
        }
        return false;
    });
}

void CClientComponentDispatcher::CreateClientRunDirectory(const kestrel::iPropertyCollection& component) {
    kestrel::guarded(kClass, u"CreateClientRunDirectory", [&] {
        if (component.find(VLT_ClientRunDirectory) == nullptr) {
            ThrowClientIncompatible(u"Could not find ClientRunDirectory parameter");
        }
        const kestrel::WideString folder = clientcomponent::textOf(component, VLT_ClientRunDirectory);
        if (!zqFile::MakeDirectory(folder.c_str())) {
            throw kestrel::Exception(u"Unable to create the client run directory '%ls'", folder.c_str());
        }
    });
}

kestrel::Ptr<kestrel::iPropertyCollection> CClientComponentDispatcher::ConvertXMLToPropertyList(
    const kestrel::Array<unsigned char>& bytes) {
    return kestrel::guarded(kClass, u"ConvertXMLToPropertyList", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        try {
            kestrel::CXMLReaderFunctions reader;
            reader.SetReferenceResolutionHandling(0, nullptr);
            reader.ReadXMLFromBuffer(bytes, collection, false, true);
        } catch (kestrel::Exception& e) {
            const kestrel::WideString reason(e.what() != nullptr ? e.what() : u"");
            e.appendMessage(u"Unable to create component from XML definition: %ls", reason.c_str());
            throw;
        }
        if (collection.get() == nullptr) {
            throw kestrel::Exception(u"Unable to create component from XML definition: %ls", u"no property list");
        }
        return collection;
    });
}

void CClientComponentDispatcher::ConvertPropertyListToXML(const kestrel::iPropertyCollection& collection) {
    kestrel::guarded(kClass, u"ConvertPropertyListToXML", [&] {
        m_transferBuffer.resize(0);
        try {
            kestrel::CXMLWriterFunctions().WriteToBuffer(m_transferBuffer, &collection, false, nullptr);
        } catch (kestrel::Exception& e) {
            const kestrel::WideString reason(e.what() != nullptr ? e.what() : u"");
            e.appendMessage(u"Unable to write XML from property collection: %ls", reason.c_str());
            throw;
        }
    });
}

void CClientComponentDispatcher::GenerateTemporaryFilenames(int count, const char16_t* userName, const char16_t* jobId,
                                                            const char16_t* ending,
                                                            kestrel::Array<kestrel::WideString>& paths) {
    kestrel::guarded(kClass, u"GenerateTemporaryFilenames", [&] {
        paths.resize(0);
        if (count <= 0) {
            return;
        }
        checkFolderName(u"user name", userName);
        checkFolderName(u"job id", jobId);
        kestrel::WideString folder;
        CClientTempFiles::GetTemporaryFilePath(folder);
        if (folder.isEmpty()) {
            throw kestrel::Exception(u"The client temporary folder is not set");
        }
        folder += u"/";
        folder += userName;
        folder += u"/";
        folder += jobId;
        // The job's folder is private to the user, as the root is.
        if (!zqFile::MakeDirectory(folder.c_str(), 0700)) {
            throw kestrel::Exception(u"Unable to create the temporary folder '%ls'", folder.c_str());
        }
        for (int i = 0; i < count; ++i) {
            kestrel::WideString path;
            if (!zqFile::GetTempFileNameW(folder.c_str(), nullptr, path, ending)) {
                throw kestrel::Exception(u"Unable to create a temporary file in '%ls'", folder.c_str());
            }
            paths.add(path);
        }
    });
}

void CClientComponentDispatcher::SendProperties(const char16_t* fileName, const kestrel::iPropertyCollection& collection,
                                                iJobDataChannel& job) {
    kestrel::guarded(kClass, u"SendProperties", [&] {
        ConvertPropertyListToXML(collection);
        if (m_transferBuffer.getSize() > 0) {
            job.PutJobData(job.GetJobId(), fileName, m_transferBuffer);
        }
    });
}

void CClientComponentDispatcher::ReportErrors(const char16_t* text, iJobDataChannel& job) {
    try {
        kestrel::Ptr<kestrel::iPropertyCollection> report(CPropertyCollection::newInstance());
        report->define(VLT_ClientErrorStack, kestrel::StringValue(text), 0);
        SendProperties(VLT_TransferErrorsFileName, *report, job);
    } catch (kestrel::Exception& e) {
        e.catchMessage(u"CClientComponentDispatcher::ReportErrors Failed");
    } catch (...) {
        kestrel::Exception::catchSevere(u"CClientComponentDispatcher::ReportErrors Failed");
    }
}

void CClientComponentDispatcher::WriteBackComponent(const kestrel::iPropertyCollection& component,
                                                    iJobDataChannel& job) {
    kestrel::guardedCatch(kClass, u"WriteBackComponent",
                          [&] { SendProperties(VLT_TransferComponentFileName, component, job); });
}
