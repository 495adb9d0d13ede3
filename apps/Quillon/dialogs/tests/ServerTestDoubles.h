// The server test's recording doubles, shared by the runner's tests over a scripted network and by
// the test that runs it against the stand-in: the dialog side as rows and one log text, a halt that
// comes after a number of checks.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServerTestRunner.h"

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

}  // namespace servertest
