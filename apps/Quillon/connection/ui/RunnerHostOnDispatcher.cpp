// CRunnerHostOnDispatcher: the protocol runner's posts and message boxes over the UI dispatcher.
#include "connection/ui/RunnerHostOnDispatcher.h"

#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "connection/model/ConnectionUi.h"
#include "core/model/ClientTempFiles.h"
#include "frame/model/ConsoleRules.h"
#include "jobs/model/FlowStatusData.h"
#include "Farwire2/FileSoap.h"
#include "appframe/MessageBox.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"

namespace {

constexpr const char16_t* kConsoleClass = u"CConsolePane";

// Appends the bytes to the file (the owner's alone), making its folders (0700) first.
void appendToLocalCopy(const kestrel::WideString& path, const kestrel::Array<unsigned char>& bytes) {
    const int slash = zqFile::FindLastPathDelimiter(path.c_str());
    kestrel::WideString folder;
    path.mid(0, static_cast<std::uint32_t>(slash), folder);
    if (!zqFile::MakeDirectory(folder.c_str(), 0700)) {
        throw kestrel::Exception(u"Unable to make the folder %ls", folder.c_str());
    }
    zqFile file;
    file.Open(path.c_str(), zqFile::ModeWrite | zqFile::ModeAppend | zqFile::ModeBinary | zqFile::ModeOwnerOnly,
              zqFile::EncodingUTF8, true);
    if (file.Write(&bytes[0], bytes.getSize()) != bytes.getSize()) {
        throw kestrel::Exception(u"Unable to write the file %ls", path.c_str());
    }
    file.Close();
}

}  // namespace

CRunnerHostOnDispatcher::CRunnerHostOnDispatcher(appframe::UiDispatcher& dispatcher, QWidget* mainWindow)
    : m_dispatcher(dispatcher), m_mainWindow(mainWindow) {}

void CRunnerHostOnDispatcher::PostJobRefresh(CJobRecord& record, int wParam) {
    if (const appframe::UiDispatcher::Target target = m_jobs.load()) {
        m_dispatcher.post(target, JobRefresh{&record, wParam});
    }
}

void CRunnerHostOnDispatcher::PostConsoleClear() {
    if (const appframe::UiDispatcher::Target target = s_console.load()) {
        m_dispatcher.post(target, ConsoleClear{});
    }
}

void CRunnerHostOnDispatcher::PostDebuggerStopped(const char16_t* endpoint, const char16_t* jobId) {
    if (const appframe::UiDispatcher::Target target = s_console.load()) {
        DebuggerStopped payload;
        payload.endpoint = endpoint != nullptr ? endpoint : u"";
        payload.jobId = jobId != nullptr ? jobId : u"";
        m_dispatcher.post(target, std::move(payload));
    }
}

void CRunnerHostOnDispatcher::PostSessionLost() {
    if (const appframe::UiDispatcher::Target target = m_main.load()) {
        m_dispatcher.post(target, iConnectionUi::SessionLost{});
    }
}

void CRunnerHostOnDispatcher::ShowMessage(const char16_t* text) {
    const QString message = text != nullptr ? QString::fromUtf16(text) : QString();
    m_dispatcher.ask<bool>(m_questions.get_token(), [this, message] {
        appframe::MessageBox(QString(), message, QMessageBox::Ok, appframe::MessageIcon::Information).exec(m_mainWindow);
        return true;
    });
}

void CRunnerHostOnDispatcher::UpdateConsoleWindow(CFlowStatusData& statusData, const char16_t* jobId, int status,
                                                  std::uint64_t& position) {
    kestrel::guarded(kConsoleClass, u"UpdateConsoleWindow", [&] {
        const kestrel::WideString job(jobId != nullptr ? jobId : u"");
        RemoteFileHolder files(statusData.GetConnection());
        kestrel::Array<unsigned char> bytes;
        files->DownloadPartialFile(ConsoleRules::ServerFilePath().c_str(), job.c_str(),
                                   static_cast<std::int64_t>(position), bytes);
        if (bytes.getSize() == 0) {
            return;
        }
        kestrel::Guard<kestrel::ForcedCriticalSection> lock(ConsoleRules::ConsoleLock());
        appendToLocalCopy(ConsoleFilePath(job.c_str()), bytes);
        position += bytes.getSize();
        if (const appframe::UiDispatcher::Target target = s_console.load()) {
            m_dispatcher.post(target, ConsoleUpdated{job, status});
        }
    });
}

kestrel::WideString CRunnerHostOnDispatcher::ConsoleFilePath(const char16_t* jobId) {
    return kestrel::guarded(kConsoleClass, u"GetLocalFilePath", [&] {
        kestrel::WideString folder;
        CClientTempFiles::GetTemporaryFilePath(folder);
        kestrel::WideString server;
        CQNServerList::GetInstance().GetServerConnection(0)->GetServerHostAndPort(server);
        return ConsoleRules::LocalFilePath(folder.c_str(), server.c_str(), jobId);
    });
}
