// The WSDL loading job's parameters, progress, results and definition paths.
#include "grids/model/WsdlJobRules.h"

#include "jobs/model/JobRecord.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/UrlCoding.h"

namespace wsdljob {

namespace {

// Holds the rules of the loading job that need no connection: its parameters, the progress line,
// the reading of its results and the path of a definition file. The first two serve the job while
// it is started and polled. The results arrive as parallel lists of methods and ports, which are
// then grouped by port. A port and a method together make the key that ends the path.
constexpr int kRunning = 2;
constexpr int kQueued = 12;
constexpr int kProgressMark = -9999;
constexpr int kMaxDots = 9;

const char16_t* jobUnits(const Text& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The flag tells a missing property from one with an empty text, which the returned text alone
// cannot.
Text propertyText(const kestrel::iPropertyCollection& collection, const char16_t* name, bool& found) {
    const kestrel::iProperty* property = collection.find(name);
    found = property != nullptr;
    Text text(u"");
    if (property != nullptr) {
        property->getValue().getString(text);
    }
    return text;
}

// A missing property, a null value and one that is no integer all count as unmarked.
bool readsMark(const kestrel::iPropertyCollection& statistics, const char16_t* name) {
    const kestrel::iProperty* property = statistics.find(name);
    int value = 0;
    return property != nullptr && !property->hasNullValue() && property->getValue().findInteger(value) &&
           value == kProgressMark;
}

std::vector<Text> texts(const kestrel::iProperty& property) {
    kestrel::Array<kestrel::WideString> items;
    property.getValue().getArray(items);
    std::vector<Text> out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out.push_back(items[i]);
    }
    return out;
}

// Cuts blanks, tabs and line ends at both sides and keeps those inside: "  a b " becomes "a b".
// The end moves just past each other character met, so a text of blanks alone leaves it at the
// start and gives an empty text.
Text trimmedText(const Text& text) {
    const char16_t* begin = jobUnits(text);
    while (*begin == u' ' || *begin == u'\t' || *begin == u'\r' || *begin == u'\n') {
        ++begin;
    }
    const char16_t* end = begin;
    for (const char16_t* at = begin; *at != 0; ++at) {
        if (!(*at == u' ' || *at == u'\t' || *at == u'\r' || *at == u'\n')) {
            end = at + 1;
        }
    }
    Text out(u"");
    out.assign(begin, static_cast<std::uint32_t>(end - begin));
    return out.isNull() ? Text(u"") : out;
}

}  // namespace

std::vector<std::pair<Text, Text>> JobParameters(const Text& source, int timeout) {
    Text timeoutText(u"");
    timeoutText += timeout;
    return {{Text(u"Source"), trimmedText(source)},
            {Text(u"Timeout"), timeoutText},
            {Text(u"Destination Folder"), Text(kDestinationFolder)},
            {Text(u"__PoolId"), Text(kPoolId)}};
}

// Takes the caller's status and changes it when the statistics carry a new one. An empty
// collection answers false and leaves both status and text untouched.
bool ProgressText(const kestrel::iPropertyCollection& statistics, int& status, Text& text) {
    if (statistics.getSize() == 0) {
        return false;
    }
    if (const kestrel::iProperty* info = statistics.find(u"JobInfoStatus")) {
        int value = 0;
        // A status that is missing or no number keeps the caller's last one, which then decides
        // the text below.
        if (info->getValue().findInteger(value)) {
            status = value;
        }
    }
    text = Text(u"");
    bool hasIds = false;
    const Text ids = propertyText(statistics, u"JobStatsComponentIDs", hasIds);
    // The component ids are shown only when both output port statistics carry the mark.
    if (hasIds && !ids.isEmpty() && readsMark(statistics, u"JobStatsOutputPort1") &&
        readsMark(statistics, u"JobStatsOutputPort2")) {
        text = ids;
    }
    if (status == kRunning) {
        if (text.isEmpty()) {
            text = Text(kLoadingText);
        }
    } else if (!(status == kQueued && !text.isEmpty())) {
        // Ids survive just for a running or queued job. With ids "A" and both marks, status 2 or
        // 12 shows "A"; status 6 shows its state text instead. Status 12 without ids shows its
        // state text too.
        text = Text(CJobRecord::GetRunStateText(status));
    }
    return true;
}

Text ProgressDots::Next(const Text& text) {
    // The same text again gets one dot more. The first call shows it bare, the second with one
    // dot, the tenth with nine, and the eleventh bare again; another text starts over. The flag
    // keeps an empty first text from counting as a repetition.
    if (m_hasPrevious && m_previous == text) {
        m_count = m_count + 1 <= kMaxDots ? m_count + 1 : 0;
    } else {
        m_previous = text;
        m_hasPrevious = true;
        m_count = 0;
    }
    Text shown(jobUnits(text));
    for (int i = 0; i < m_count; ++i) {
        shown += u".";
    }
    return shown;
}

JobResults ReadResults(const kestrel::iPropertyCollection& results) {
    JobResults read;
    const kestrel::iProperty* methods = results.find(u"MethodNames");
    // Each result is looked up only if the one before was found, so the message names the first
    // missing one in this order.
    const kestrel::iProperty* ports = methods != nullptr ? results.find(u"PortNames") : nullptr;
    const kestrel::iProperty* service = ports != nullptr ? results.find(u"ServiceName") : nullptr;
    const char16_t* missing = methods == nullptr ? u"MethodNames"
                              : ports == nullptr ? u"PortNames"
                              : service == nullptr ? u"ServiceName"
                                                   : nullptr;
    if (missing != nullptr) {
        read.message.format(u"Could not find \"%ls\" in the results.", missing);
        return read;
    }
    read.methods = texts(*methods);
    read.ports = texts(*ports);
    service->getValue().getString(read.service);
    // Set only when all three results were found; the caller must test it before using the lists.
    read.complete = true;
    return read;
}

// Pairs the lists by position and keeps the ports in the order of their first appearance. Methods
// a, b, c with ports P, Q, P give P with a and c, then Q with b. Entries beyond the shorter list
// are ignored.
PortMap MapPorts(const std::vector<Text>& methods, const std::vector<Text>& ports) {
    PortMap map;
    for (std::size_t i = 0; i < methods.size() && i < ports.size(); ++i) {
        auto entry = map.begin();
        while (entry != map.end() && !(entry->first == ports[i])) {
            ++entry;
        }
        if (entry == map.end()) {
            map.push_back({ports[i], {}});
            // Taken anew because adding an entry can invalidate the iterator.
            entry = map.end() - 1;
        }
        entry->second.push_back(methods[i]);
    }
    return map;
}

// Serves both as the cache key and as the file's name without its extension, so a change here
// affects both.
Text DefinitionKey(const Text& port, const Text& method) {
    Text key(jobUnits(port));
    key += u" - ";
    key += jobUnits(method);
    return key;
}

// The user, service and key are encoded because they may hold characters with a meaning in a URL;
// the key itself has blanks around its dash. The root goes in unchanged, as encoding would alter
// its own separators, and so does the job id.
Text DefinitionPath(const Text& root, const Text& user, const Text& jobId, const Text& service, const Text& key) {
    Text path(jobUnits(root));
    path += u"/jobs/";
    path += kestrel::util::urlEncode(jobUnits(user), true, false);
    path += u"/";
    path += jobUnits(jobId);
    path += u"/wsc/";
    path += kestrel::util::urlEncode(jobUnits(service), true, false);
    path += u"/";
    path += kestrel::util::urlEncode(jobUnits(key), true, false);
    path += u".xml";
    return path;
}

}  // namespace wsdljob
