// The server test's recording doubles, shared by the runner's tests over a scripted network and by
// the test that runs it against the stand-in and by the tests of its worker: the dialog side as rows
// and one log text, a halt that comes after a number of checks, a network of scripted pages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/model/ServerTestRunner.h"

namespace servertest {

inline std::string stAscii(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

inline kestrel::WideString stW(const std::string& text) {
    kestrel::WideString out(u"");
    for (char c : text) {
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return out;
}

// The dialog side: rows and cells as texts, the log as one text.
class RecordingSink : public iServerTestSink {
public:
    struct Row { std::string text, result, data; ListColor background = 0; bool coloured = false; };
    std::vector<Row> rows;
    std::string log;
    int logNumber = 0;
    bool changeActive = true;
    bool answerYes = false;
    int questions = 0;
    int polling = 0;
    std::string serverText;

    static std::string resultText(ServerTestResult result) {
        return result == ServerTestResult::Ok ? "OK" : result == ServerTestResult::Fail ? "FAIL" : "SKIP";
    }
    int AddRow(const kestrel::WideString& text) override {
        rows.push_back(Row{stAscii(text), "", ""});
        return static_cast<int>(rows.size()) - 1;
    }
    void SetResult(int row, ServerTestResult result) override { rows.at(row).result = resultText(result); }
    void SetResultData(int row, ServerTestResult result, const kestrel::WideString& data) override {
        rows.at(row).result = resultText(result);
        rows.at(row).data = stAscii(data);
    }
    void SetResultDataColor(int row, ServerTestResult result, const kestrel::WideString& data,
                            ListColor background) override {
        SetResultData(row, result, data);
        rows.at(row).background = background;
        rows.at(row).coloured = true;
    }
    void AppendLog(const kestrel::WideString& text) override { log += stAscii(text); }
    int NextLogNumber() override { return ++logNumber; }
    bool IsChangeActiveServer() override { return changeActive; }
    bool AskHttpsOnHttpPort(const kestrel::WideString&) override {
        ++questions;
        return answerYes;
    }
    void SetServerText(const kestrel::WideString& text) override { serverText = stAscii(text); }
    void Polling() override { ++polling; }

    std::string Table() const {
        std::string out;
        for (const Row& row : rows) {
            out += row.text + "|" + row.result + "|" + row.data + "\n";
        }
        return out;
    }
};

// Halts after a number of checks (-1: never); waits count the polls.
class CountingHalt : public iServerTestHalt {
public:
    int haltAfter = -1;
    int checks = 0;
    int waits = 0;
    int pollsBeforeHalt = 0;
    bool IsHalted() override { return haltAfter >= 0 && ++checks > haltAfter; }
    bool WaitForHalt(int milliseconds) override {
        EXPECT_EQ(milliseconds, 3000);
        return ++waits > pollsBeforeHalt;
    }
};

// Pages by URL: their lines, or absent (the page does not open).
class ScriptedNet : public iServerTestNet {
public:
    std::map<std::string, std::vector<std::string>> pages;
    std::vector<std::string> read;
    bool pingOk = true;
    bool pingSkipped = false;
    bool resolves = true;
    bool answersVersion = true;

    bool ResolveHostName(const kestrel::NarrowString&, std::uint32_t& address, kestrel::NarrowString& ip,
                         kestrel::WideString& error) override {
        if (!resolves) {
            error = u"Host not found";
            return false;
        }
        address = 0x0100007F;
        ip = "127.0.0.1";
        return true;
    }
    bool Ping(const kestrel::NarrowString&, int, kestrel::WideString& text, bool& skipped) override {
        skipped = pingSkipped;
        text = pingOk ? u"Reply in 1 ms" : u"Request timed out";
        return pingOk && !pingSkipped;
    }
    bool ReadUrl(const kestrel::WideString& url, std::uint32_t, std::uint32_t maxLines,
                 std::vector<kestrel::NarrowString>& lines, kestrel::WideString& error) override {
        read.push_back(stAscii(url));
        auto page = pages.find(stAscii(url));
        if (page == pages.end()) {
            error = u"Connection refused";
            return false;
        }
        for (const std::string& line : page->second) {
            if (maxLines != 0 && lines.size() == maxLines) {
                break;
            }
            lines.emplace_back(line.c_str());
        }
        return true;
    }
    bool GetListedProperty(const kestrel::NarrowString& document, const kestrel::WideString& name,
                           kestrel::WideString& value) override {
        const std::string text(document.c_str() != nullptr ? document.c_str() : "");
        const std::string key = "<" + stAscii(name) + ">";
        const auto at = text.find(key);
        if (at == std::string::npos) {
            return false;
        }
        const auto end = text.find('<', at + key.size());
        value = stW(text.substr(at + key.size(), end - at - key.size()));
        return true;
    }
    bool TestLocator(const kestrel::WideString& endpoint, LocatorFacts& facts) override {
        facts.root = stW("https://srv:9943");
        facts.serverVersion = stW("9.1");
        facts.authenticate = true;
        facts.useHttp = true;
        facts.xmldbEndpoint = stW("https://srv:9943/veltrane/xmldb");
        facts.fileEndpoint = stW("https://srv:9943/veltrane/file");
        facts.installerLocation = stW("https://srv:9943/install");
        return stAscii(endpoint).find("srv") != std::string::npos;
    }
    void TestClientCompatibility(const kestrel::WideString&, const kestrel::WideString&,
                                 CompatibilityFacts& facts) override {
        if (answersVersion) {
            facts.serverVersion = stW("9.1");
        }
    }
};

inline const std::string kBase = "https://srv:9943";

inline void serveVersion(ScriptedNet& net, const std::string& base, const std::string& version) {
    net.pages[base + "/veltrane/serverstatus?version&format=text&nolabel"] = {version};
}

inline void serveAvailability(ScriptedNet& net, const std::string& base) {
    net.pages[base + "/veltrane/serverstatus?format=text&availability_gui=1"] = {
        "availability.level: 3", "availability.text: Busy ", "availability.color: #FF0000"};
}

// A 9.1 server on 9943 answering every stage.
inline void serveFullServer(ScriptedNet& net) {
    serveVersion(net, kBase, "9.1");
    serveAvailability(net, kBase);
    net.pages[kBase + "/veltrane/serverconfig/Registry?replacetokens=true&settings=SSLROOT"] = {
        "<plist><SSLROOT>https://srv:9943</SSLROOT>", "</plist>"};
    net.pages[kBase + "/veltrane/locator"] = {"<html>locator</html>"};
}

}  // namespace servertest
