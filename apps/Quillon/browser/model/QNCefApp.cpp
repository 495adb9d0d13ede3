// CQNCefApp: the engine's switches, its process kinds and the user's engine settings.
#include "browser/model/QNCefApp.h"

#include "kestrel/Constants.h"

#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

const std::string kTypeSwitch = "--type";

// Reads one integer value; a missing value or one of another type is written back with its default.
std::int32_t readOrDefault(const kestrel::WideString& key, const char16_t* name, std::int32_t fallback) {
    zqSettingValue value;
    if (zqSettings::GetValue(key.c_str(), name, value) && value.type == zqSettingValue::Type::Int32) {
        return static_cast<std::int32_t>(value.number);
    }
    zqSettings::SetValue(key.c_str(), name, zqSettingValue::ofInt32(fallback));
    return fallback;
}

}  // namespace

CQNCefApp::ProcessType CQNCefApp::GetProcessType(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        if (argument.rfind(kTypeSwitch + "=", 0) == 0) {
            value = argument.substr(kTypeSwitch.size() + 1);
        } else if (argument == kTypeSwitch) {
            if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
                value = arguments[i + 1];
            }
        } else {
            continue;
        }
        if (value == "renderer") {
            return RendererProcess;
        }
        if (value == "crashpad-handler") {
            return CrashpadHandlerProcess;
        }
        return OtherProcess;
    }
    return BrowserProcess;
}

std::vector<std::string> CQNCefApp::GetCommandLineSwitches() const {
    std::vector<std::string> switches{"--disable-extensions"};
    if (m_rendererProcessLimit != -1) {
        switches.push_back("--renderer-process-limit=" + std::to_string(m_rendererProcessLimit));
    }
    return switches;
}

std::string CQNCefApp::OnBeforeCommandLineProcessing(const std::string& flags) const {
    std::string out = flags;
    for (const std::string& item : GetCommandLineSwitches()) {
        if (!out.empty()) {
            out += ' ';
        }
        out += item;
    }
    return out;
}

CQNCefApp::Settings CQNCefApp::ReadSettings(const char16_t* mainKey) {
    return kestrel::guarded(u"CQNCefApp", u"ReadSettings", [&] {
        kestrel::WideString key(mainKey);
        key += u"\\";
        key += kSettingsSection;
        Settings settings;
        settings.remoteDebuggingPort = readOrDefault(key, kRemoteDebuggingPortValue, 0);
        settings.maxRendererProcesses =
            readOrDefault(key, kMaxRendererProcessesValue, kDefaultRendererProcessLimit);
        return settings;
    });
}

std::string CQNCefApp::RemoteDebuggingAddress(std::int32_t port) {
    if (port <= 0 || port > 65535) {
        return std::string();
    }
    return "127.0.0.1:" + std::to_string(port);
}

int CQNCefApp::LogSeverity(bool (*isTargetActive)(const char16_t* name)) {
    const char16_t* const targets[] = {VLT_CefLogging_Verbose_Target, VLT_CefLogging_Info_Target,
                                       VLT_CefLogging_Warning_Target, VLT_CefLogging_Error_Target};
    for (int i = 0; i < 4; ++i) {
        if (isTargetActive(targets[i])) {
            return i + 1;
        }
    }
    return 99;
}

std::vector<std::string> CQNCefApp::LoggingSwitches(int severity, const std::string& logFile) {
    if (severity < 1 || severity > 4) {
        return {};
    }
    std::vector<std::string> switches = {"--enable-logging", "--log-file=" + logFile};
    // The engine's levels: 0 information, 1 warnings, 2 errors; verbose is information with the
    // verbose messages too.
    switches.push_back(severity == 1 ? "--log-level=0" : "--log-level=" + std::to_string(severity - 2));
    if (severity == 1) {
        switches.push_back("--v=1");
    }
    return switches;
}
