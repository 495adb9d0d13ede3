// ServerTestRunner: the staged diagnosis of a server that the server connection dialog's "Test" runs
// on a worker: name lookup, ping, port probing, version, locator endpoint, resource level, locator GET
// and SOAP query, client compatibility; one result row and one numbered log entry per stage.
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/model/ListStyle.h"
#include "kestrel/BaseString.h"

// The network as the test sees it; the worker's form stands on zqcore and the HTTP client, tests
// script it. None of them throws for an ordinary failure.
class iServerTestNet {
public:
    virtual ~iServerTestNet() = default;
    // The IPv4 address of the host (first byte in the low bits, as it travels) and its dotted text.
    virtual bool ResolveHostName(const kestrel::NarrowString& host, std::uint32_t& address,
                                 kestrel::NarrowString& ip, kestrel::WideString& error) = 0;
    // Pings with the time-out; text says what happened. skipped: this host may not ping at all.
    virtual bool Ping(const kestrel::NarrowString& ip, int timeoutMs, kestrel::WideString& text, bool& skipped) = 0;
    // Opens the page and reads at most maxLines lines (0: all) of at most lineLimit characters each.
    // False when it did not open, with the failure in error (empty: no reason known).
    virtual bool ReadUrl(const kestrel::WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                         std::vector<kestrel::NarrowString>& lines, kestrel::WideString& error) = 0;
    // The value of the named property of a property list document; false when there is none.
    virtual bool GetListedProperty(const kestrel::NarrowString& document, const kestrel::WideString& name,
                                   kestrel::WideString& value) = 0;

    // The locator's configuration (the SOAP test of the OK button).
    struct LocatorFacts {
        kestrel::WideString error;
        bool authenticate = false;
        bool runStandalone = false;
        bool useHttp = false;
        kestrel::WideString root;
        kestrel::WideString serverVersion;
        kestrel::WideString xmldbEndpoint;
        kestrel::WideString fileEndpoint;
        kestrel::WideString installerLocation;
    };
    virtual bool TestLocator(const kestrel::WideString& endpoint, LocatorFacts& facts) = 0;
    // The server's verdicts on the client version; messages when the server gave those instead.
    struct CompatibilityFacts {
        int comparison = 1;
        int compatibility = 1;
        bool downloadsAllowed = true;
        kestrel::WideString serverVersion;
        kestrel::WideString messages;
    };
    virtual void TestClientCompatibility(const kestrel::WideString& endpoint, const kestrel::WideString& clientVersion,
                                         CompatibilityFacts& facts) = 0;
};

// The debug target of the server test's trace.
inline constexpr const char16_t* kServerTestDebugTarget = u"NewServerDlgDebug";

// The result cells of a row.
enum class ServerTestResult { Ok, Fail, Skip };

// The dialog as the worker reaches it. A detached dialog makes every call do nothing (rows and log
// numbers then answer 0, the mode false, the question No).
class iServerTestSink {
public:
    virtual ~iServerTestSink() = default;
    virtual int AddRow(const kestrel::WideString& text) = 0;
    virtual void SetResult(int row, ServerTestResult result) = 0;
    virtual void SetResultData(int row, ServerTestResult result, const kestrel::WideString& data) = 0;
    virtual void SetResultDataColor(int row, ServerTestResult result, const kestrel::WideString& data,
                                    ListColor background) = 0;
    virtual void AppendLog(const kestrel::WideString& text) = 0;
    virtual int NextLogNumber() = 0;
    virtual bool IsChangeActiveServer() = 0;
    // The HTTPS-on-the-HTTP-port question; true only for Yes.
    virtual bool AskHttpsOnHttpPort(const kestrel::WideString& question) = 0;
    // The server text becomes the locator's host and port.
    virtual void SetServerText(const kestrel::WideString& hostAndPort) = 0;
    // The test goes on polling: the dialog's buttons come back.
    virtual void Polling() = 0;
};

// The dialog's halt of the test.
class iServerTestHalt {
public:
    virtual ~iServerTestHalt() = default;
    // Signalled, without waiting.
    virtual bool IsHalted() = 0;
    // Waits up to the time for the halt; whether it came.
    virtual bool WaitForHalt(int milliseconds) = 0;
};

// One run of the test. Run answers the worker's exit code: 0 after the stages (or a halt), 1 when the
// server text is refused (a bad URL, or No to the HTTPS question).
class ServerTestRunner {
public:
    ServerTestRunner(iServerTestNet& net, iServerTestSink& sink, iServerTestHalt& halt,
                     const kestrel::WideString& clientVersion);
    int Run(const kestrel::WideString& serverText);

    // ---- The stages, each adding its row and log entry; public for the tests of single stages.
    bool ResolveHostName(const kestrel::WideString& host, kestrel::NarrowString& ip);
    bool PingHost(const kestrel::NarrowString& ip);
    void GetServerPort(const kestrel::WideString& scheme, const kestrel::WideString& host, kestrel::WideString& port);
    bool GetServerVersion(const kestrel::WideString& scheme, const kestrel::WideString& host,
                          const kestrel::WideString& port, kestrel::WideString& version);
    bool GetLocatorEndPoint(const kestrel::WideString& scheme, const kestrel::WideString& host,
                            const kestrel::WideString& port, const kestrel::WideString& version, bool useSsl,
                            kestrel::WideString& endpoint);
    // row -1 adds the row; logging off while polling.
    bool GetServerAvailabilityMetric(const kestrel::WideString& scheme, const kestrel::WideString& host,
                                     const kestrel::WideString& port, int& row, bool logging);
    bool DoLocatorGET(const kestrel::WideString& endpoint);
    bool DoLocatorSOAP(const kestrel::WideString& endpoint);
    bool DoClientCompatTest(const kestrel::WideString& endpoint);

    // ---- Rules of the stages.
    // A failed ping still counts when the name ends in ".com" (exact case) and its first ".com" is
    // there and does not begin the name.
    static bool CountsAsReachable(const kestrel::WideString& host);
    // "#RRGGBB" (or without "#") halfway to white; false for a text that is no colour.
    static bool ResourceColor(const kestrel::NarrowString& text, ListColor& color);
    // The version's major and minor numbers as numbers (8.10 is above 8.5); 0.0 for an empty text.
    static void VersionNumbers(const kestrel::WideString& version, int& major, int& minor);

    // The run's scheme after the version stage (http when only http answered).
    const kestrel::WideString& Scheme() const { return m_scheme; }

private:
    bool readPage(const kestrel::WideString& url, std::uint32_t lineLimit, std::uint32_t maxLines,
                  std::vector<kestrel::NarrowString>& lines, kestrel::WideString& failure);
    void logEntry(const kestrel::WideString& text, std::uint32_t limit);
    void pollAvailability(const kestrel::WideString& host, const kestrel::WideString& port, int row);
    // The halt check between stages, traced when it halts.
    bool halted();
    void traceStage(const char16_t* stage, bool done);

    iServerTestNet& m_net;
    iServerTestSink& m_sink;
    iServerTestHalt& m_halt;
    kestrel::WideString m_clientVersion;
    kestrel::WideString m_scheme;
};
