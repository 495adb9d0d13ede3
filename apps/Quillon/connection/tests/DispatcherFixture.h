// The fixture of the client-side component tests: a job "J1" of user ann on the stand-in, the
// runner and file clients of its session, the client temporary root in a folder of the test, and
// what the job received back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/model/ClientTempFiles.h"
#include "Farwire2/FileSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "connection/model/ScriptComponentDispatcher.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"

namespace dispatchertest {

namespace fs = std::filesystem;
using kestrel::test::narrow;
using kestrel::test::widen;

// A component's properties as the server writes them.
using Properties = kestrel::Ptr<kestrel::iPropertyCollection>;

inline Properties newProperties() { return Properties(CPropertyCollection::newInstance()); }

inline std::string xmlOf(const kestrel::iPropertyCollection& properties) {
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, &properties, false, nullptr);
    return bytes.getSize() == 0 ? std::string()
                                : std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

inline Properties propertiesOf(const std::string& xml) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<std::uint32_t>(xml.size()));
    Properties list;
    kestrel::CXMLReaderFunctions().ReadXMLFromBuffer(bytes, list, false, true);
    return list;
}

inline std::string textOf(const kestrel::iPropertyCollection& properties, const char16_t* name) {
    const kestrel::iProperty* property = properties.find(name);
    if (property == nullptr) {
        return "<none>";
    }
    kestrel::WideString text;
    property->getValue().getString(text);
    return narrow(text.c_str() != nullptr ? text.c_str() : u"");
}

class DispatcherTest : public testing::Test {
protected:
    DispatcherTest() : m_tmpdir("TMPDIR", m_temp.path().c_str()) {
        CClientTempFiles::InitializeVltDirectory(u"Quillon");
        kestrel::WideString root;
        CClientTempFiles::GetTemporaryFilePath(root);
        m_root = narrow(root.c_str());
        scenario.users = {{"ann", "pw", "S1", {}}};
        scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"},
                             {"FILEENDPOINT", "{self}/vlt/file"},
                             {"UPLOADENDPOINT", "{self}/veltrane-bin/upload"}};
        scenario.methods = "1;GetJobData;PutJobData;SetJobStatus;UploadFileZipped";
        standin::Job job;
        job.id = "J1";
        job.statuses = {3};
        scenario.jobs["J1"] = job;
    }

    void start() {
        server = std::make_unique<standin::StandIn>(scenario);
        runner = std::make_unique<CRunnerSoap>(server->wideUrl("/vlt/runner").c_str(), u"S1",
                                               server->wideUrl("/vlt/locator").c_str());
        runner->SetJobId(u"J1");
        files = std::make_unique<CFileSoap>(server->wideUrl("/vlt/file").c_str(), u"S1",
                                            server->wideUrl("/vlt/locator").c_str());
        dispatcher.SetSession(u"S1", server->wideUrl("/vlt/runner").c_str());
    }

    // The request of the job (the stand-in started on first use), served as the job's client does.
    int serve(const kestrel::iPropertyCollection& component, const char* jobId = "J1", const char16_t* user = u"ann") {
        if (!server) {
            start();
        }
        {
            std::lock_guard<std::mutex> guard(server->stateLock());
            standin::Job& job = server->scenario().jobs[jobId];
            job.id = jobId;
            job.statuses = {3};
            job.transfers["Component"] = xmlOf(component);
        }
        runner->SetJobId(widen(jobId).c_str());
        return dispatcher.RunClientComponent(*runner, *files, user);
    }

    // A component with the run directory every request needs.
    Properties component() {
        Properties properties = newProperties();
        properties->define(u"ClientRunDirectory", widen(m_temp.pathOf("run")).c_str(), 0);
        return properties;
    }

    // The transfer files the job received, in order, as name and content.
    std::vector<std::pair<std::string, std::string>> sent() {
        std::lock_guard<std::mutex> guard(server->stateLock());
        std::vector<std::pair<std::string, std::string>> out;
        for (const standin::JobDataPut& put : server->scenario().jobDataPuts) {
            out.emplace_back(put.name, put.content);
        }
        return out;
    }
    // The one transfer file sent, which must be of that name.
    Properties onlySent(const std::string& name) {
        const auto received = sent();
        EXPECT_EQ(received.size(), 1u);
        if (received.size() != 1 || received[0].first != name) {
            ADD_FAILURE() << "sent: " << (received.empty() ? std::string("nothing") : received[0].first);
            return newProperties();
        }
        return propertiesOf(received[0].second);
    }
    // The first line of the error stack sent as "Errors".
    std::string errorSent() {
        const std::string stack = textOf(*onlySent("Errors"), u"ErrorStack");
        return stack.substr(0, stack.find('\n'));
    }

    std::vector<standin::Upload> uploads() {
        std::lock_guard<std::mutex> guard(server->stateLock());
        return server->scenario().uploads;
    }
    std::vector<standin::Fetch> fetches(standin::StandIn& from) {
        std::lock_guard<std::mutex> guard(from.stateLock());
        return from.scenario().fetches;
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_tmpdir;
    fs::path m_root;
    standin::Scenario scenario;
    std::unique_ptr<standin::StandIn> server;
    std::unique_ptr<CRunnerSoap> runner;
    std::unique_ptr<CFileSoap> files;
    CVBScriptComponentDispatcher dispatcher;
};

}  // namespace dispatchertest
