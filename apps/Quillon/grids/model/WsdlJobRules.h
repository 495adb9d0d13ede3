// The newer SOAP connector's WSDL loading job on the server: its parameters, its progress text,
// its results, the ports and their methods, and where each method's prepared definition lies.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace wsdljob {

using Text = kestrel::WideString;

// The server protocol that reads a WSDL and prepares one connector definition per method.
inline constexpr char16_t kLoadingProtocol[] = u"{0A697D7D-4193-437A-8680-43CC7D152131}";
inline constexpr char16_t kDestinationFolder[] = u"job:/wsc";
inline constexpr char16_t kPoolId[] = u"client_utils";
inline constexpr char16_t kLoadingText[] = u"Loading WSDL file";
inline constexpr char16_t kErrorText[] = u"Error loading WSDL file.";
inline constexpr char16_t kCancelledText[] = u"WSDL loading is canceled.";

// The job's parameters in the order they are sent: "Source" (trimmed), "Timeout" as decimal text,
// "Destination Folder" and "__PoolId".
std::vector<std::pair<Text, Text>> JobParameters(const Text& source, int timeout);

// The status text of one statistics answer. The job's status is taken from "JobInfoStatus" when
// present; a running job shows its progress text (the component-ids text when both output-port
// counts read -9999) or "Loading WSDL file", a queued one its progress text when it has one, any
// other its run-state text. Nothing (false) for an empty answer, the status then unchanged.
bool ProgressText(const kestrel::iPropertyCollection& statistics, int& status, Text& text);

// The same text reported again gains one dot per repeat, up to nine, then none and counting again.
class ProgressDots {
public:
    Text Next(const Text& text);

private:
    Text m_previous;
    bool m_hasPrevious = false;
    int m_count = 0;
};

// The results of a finished job: "MethodNames", "PortNames" and "ServiceName", read in that order;
// the first missing one gives the message and nothing else is read.
struct JobResults {
    bool complete = false;
    Text message;
    std::vector<Text> methods;
    std::vector<Text> ports;
    Text service;
};
JobResults ReadResults(const kestrel::iPropertyCollection& results);

// Each port with its methods, ports in the order first named; entries beyond the shorter list are
// ignored.
using PortMap = std::vector<std::pair<Text, std::vector<Text>>>;
PortMap MapPorts(const std::vector<Text>& methods, const std::vector<Text>& ports);

// The cache key and file name stem of a method: port + " - " + method.
Text DefinitionKey(const Text& port, const Text& method);
// "<root>/jobs/<user>/<job>/wsc/<service>/<key>.xml", user, service and key URL-encoded with the
// reserved characters too, so that no name a WSDL gives can step out of the job's folder.
Text DefinitionPath(const Text& root, const Text& user, const Text& jobId, const Text& service, const Text& key);

}  // namespace wsdljob
