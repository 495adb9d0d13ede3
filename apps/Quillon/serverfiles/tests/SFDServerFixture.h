// The server file dialog's tests: a stand-in server with a file service over a small tree, a
// settings store of the test's own, and a connection logged on as "u" with the server's settings
// read, as the designer has it when the dialog opens.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <mutex>
#include <string>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "shell/model/QuillonClasses.h"
#include "StandIn/StandIn.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Settings.h"

namespace sfdtest {

// Test texts between UTF-16 and UTF-8 (the widget tests link no test main of the libraries).
inline std::string n8(const std::u16string& text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(text.c_str(), narrow, -1, false);
    return narrow.c_str() != nullptr ? std::string(narrow.c_str()) : std::string();
}
inline std::string n8(const char16_t* text) { return n8(std::u16string(text != nullptr ? text : u"")); }
inline std::u16string wide(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), false, false);
    return out.c_str() != nullptr ? std::u16string(out.c_str()) : std::u16string();
}

// Every file service operation the dialog uses.
inline constexpr const char* kAllFileMethods =
    "1;ListMethods;GetEndpoint;GetFolderContents;DoesFileExist;GetFileInfo;SanitizePath;CreateDirectory;"
    "CreateFile;DeleteFile;MoveFile;CopyFile;GetShortcuts;FindRelativeDataPath;FindAbsoluteDataPath;"
    "DownloadFile;UploadFileZipped";

// A private folder of the test's own, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sfdtest-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string pathOf(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// An environment variable set for the test's life, then as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name.c_str(), m_old->c_str(), 1) : ::unsetenv(m_name.c_str()); }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline standin::Scenario fileServer(const char* serverOs) {
    standin::Scenario s;
    s.users = {{"u", "p", "S-1", {{"key", "S-1"}, {"username", "u"}}}};
    s.settings = {{"FILEENDPOINT", "{self}/vlt/file"}, {"UPLOADENDPOINT", "{self}/veltrane-bin/upload"},
                  {"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}, {"ServerOS", serverOs}, {"SharedPublicDir", "/srv/vlt/public"}};
    s.methods = kAllFileMethods;
    s.files = {{"/srv/vlt/public/a.txt", "A"}, {"/srv/vlt/public/reports/r.csv", "r"},
               {"/srv/data/sub/b.txt", "bb"}, {"/srv/data/a.txt", "abc"}};
    s.dataFolders = {"/srv/data"};
    return s;
}

class SFDServer : public testing::Test {
protected:
    explicit SFDServer(standin::Scenario scenario = fileServer("Linux"))
        : m_config("XDG_CONFIG_HOME", m_temp.pathOf("config")),
          m_data("XDG_DATA_HOME", m_temp.pathOf("data")),
          server(std::move(scenario)) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        connection = logOn(server);
    }

    // A new connection logged on as "u" that has read the server's settings as they are now.
    static kestrel::Ptr<CQNServerConnection> logOn(standin::StandIn& on) {
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        kestrel::Ptr<CQNServerConnection> logged(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        logged->Initialize(on.wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(logged.get());
            kestrel::WideString session;
            kestrel::WideString error;
            EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        }
        logged->LoadServerSettings();
        logged->SetUserName(u"u");
        logged->SetState(CQNServerConnection::StateLoggedOn);
        return logged;
    }

    // Sets (or adds) a server setting; a connection made afterwards reads it.
    void setSetting(const std::string& name, const std::string& value) {
        change([&](standin::Scenario& s) {
            for (auto& [key, text] : s.settings) {
                if (key == name) {
                    text = value;
                    return;
                }
            }
            s.settings.emplace_back(name, value);
        });
    }

    // A local path below the test's folder, made with its parents when content is given.
    std::u16string local(const std::string& name, const char* content = nullptr) {
        const std::filesystem::path path = m_temp.pathOf("local/" + name);
        std::filesystem::create_directories(content != nullptr ? path.parent_path() : path);
        if (content != nullptr) {
            std::ofstream(path) << content;
        }
        return wide(path.string());
    }

    template <class Change>
    void change(Change&& edit) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        edit(server.scenario());
    }

    // How many requests of the operation the stand-in received.
    std::size_t served(const std::string& operation) const {
        std::size_t count = 0;
        for (const standin::HttpRequest& request : server.requests()) {
            count += request.operation == operation ? 1 : 0;
        }
        return count;
    }

    std::map<std::string, std::string> files() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().files;
    }

    TempFolder m_temp;
    ScopedEnv m_config;
    ScopedEnv m_data;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

}  // namespace sfdtest
