// CQNCefApp: what every process of the browser engine is started with: its switches and the kind
// of process a command line names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine runs its own helper processes (renderers and the rest); they are the engine's program,
// not this one, so this object only settles the switches they all get and tells a process started
// as one of them apart, which the designer refuses to be.
class CQNCefApp {
public:
    enum ProcessType {
        BrowserProcess = 0,          // no switch "type"
        RendererProcess = 1,         // "type" is "renderer"
        OtherProcess = 3,            // any other "type", the empty one included
        CrashpadHandlerProcess = 4,  // "type" is "crashpad-handler"
    };

    // The key below the designer's main key, and its two values.
    static constexpr const char16_t* kSettingsSection = u"Options\\CEF";
    static constexpr const char16_t* kRemoteDebuggingPortValue = u"RemoteDebuggingPort";
    static constexpr const char16_t* kMaxRendererProcessesValue = u"MaxRendererProcesses";
    static constexpr std::int32_t kDefaultRendererProcessLimit = 4;

    // The switch "type" of a command line (arguments after the program's name, "--type=value" or
    // "--type value" as the engine writes them), compared exactly.
    static ProcessType GetProcessType(const std::vector<std::string>& arguments);

    // The renderer-process limit: 4 until set; -1 passes none.
    void SetRendererProcessLimit(std::int32_t limit) { m_rendererProcessLimit = limit; }
    std::int32_t GetRendererProcessLimit() const { return m_rendererProcessLimit; }

    // The switches of every engine process: "--disable-extensions", then
    // "--renderer-process-limit=<limit>" unless the limit is -1.
    std::vector<std::string> GetCommandLineSwitches() const;
    // Appends the switches to a text of engine switches separated by blanks (the engine's flags
    // from the environment), and answers the new text.
    std::string OnBeforeCommandLineProcessing(const std::string& flags) const;

    // The engine settings of the user: the remote debugging port (0: none) and the renderer limit
    // from "Options\CEF" below the main key; a value that is missing or not a number is written
    // back with its default (0 and 4).
    struct Settings {
        std::int32_t remoteDebuggingPort = 0;
        std::int32_t maxRendererProcesses = kDefaultRendererProcessLimit;
    };
    static Settings ReadSettings(const char16_t* mainKey);

    // The address the engine's remote debugging listens on: the loopback interface only, so that
    // no other host can drive the designer's pages. Empty for port 0 or a port outside 1 to 65535.
    static std::string RemoteDebuggingAddress(std::int32_t port);

    // The engine log's severity: of the debug targets "CefLogging_Verbose", "CefLogging_Info",
    // "CefLogging_Warning" and "CefLogging_Error" the first active one gives 1 to 4, none 99 (no log).
    static int LogSeverity(bool (*isTargetActive)(const char16_t* name));
    // The engine's switches that write its log at that severity to the file; none for 99.
    static std::vector<std::string> LoggingSwitches(int severity, const std::string& logFile);
    static constexpr const char* kLogFileName = "veltraneerror_client_cef.log";

private:
    std::int32_t m_rendererProcessLimit = kDefaultRendererProcessLimit;
};
