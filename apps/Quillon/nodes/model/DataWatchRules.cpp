// CDataWatchRules: the rules of the watch windows that need no window.
#include "nodes/model/DataWatchRules.h"

#include <array>

#include "dialogs/model/RecordViewAddress.h"

namespace {

using WatchText = kestrel::WideString;

// The second text of row 4 ends "protocol ." as the page has always shown it.
constexpr std::array<DataWatchMessage, 8> kMessages = {{
    {u"msg_info", u"To view the data content, click a component with a checkpoint or a data cache.",
     u"To view the data content, click a component with a checkpoint or a data cache."},
    {u"msg_info", u"To view checkpoint data, select a single component with checkpoint.",
     u"To view cached data, select a single component with data cache or checkpoint."},
    {u"msg_info", u"To view the data content, select a component with a checkpoint.",
     u"To view the data content, select a component with a data cache or a checkpoint."},
    {u"msg_info", u"No data content in this checkpoint.", u"No data content in this data cache."},
    {u"msg_error", u"This checkpoint cannot be located on the server. To create the checkpoint, re-run the protocol.",
     u"This cache cannot be located on the server. To create the data cache, re-run the protocol ."},
    {u"msg_wait", u"Filling checkpoint cache...", u"Filling data cache..."},
    {u"msg_wait", u"Loading data...", u"Loading data..."},
    {u"msg_info", u"Checkpoint is not supported on this item.",
     u"Data cache and checkpoint are not supported on this item."},
}};

// Counts UTF-16 units through a temporary WatchText. The save-request parsing adds 1 to the result
// to step over the separator behind a keyword.
std::uint32_t length(const char16_t* text) { return WatchText(text).getLength(); }

}  // namespace

bool CDataWatchRules::GetWatchNumber(int id, int& number) {
    // Watch numbers start at 1, so 0 is free to mean "not a watch": 35511 gives 1, 35513 gives 3,
    // and AutoWatchID (35505) lies outside the range and gives 0.
    number = IsWatchID(id) ? id - (FirstWatchID - 1) : 0;
    return number != 0;
}

const DataWatchMessage& CDataWatchRules::GetMessage(int state) {
    // The lower bound is tested before the state is used as an index, so a negative state also
    // lands on row 0. The reference points into the constant table and stays valid.
    return kMessages[state >= 0 && state < static_cast<int>(kMessages.size()) ? state : 0];
}

WatchText CDataWatchRules::GetMessageText(int state, bool designMode) {
    const DataWatchMessage& row = GetMessage(state);
    return WatchText(designMode ? row.designText : row.runText);
}

WatchText CDataWatchRules::BuildUrl(const WatchText& serverApp, const WatchText& kind, const WatchText& text) {
    WatchText url(RecViewPage);
    if (!kind.isEmpty()) {
        url += u"?&message=";
        url += kind;
        url += u";";
    }
    // Without a kind the text has to bring its own "?", as the result of BuildQuery does.
    url += text;
    url.replace(u"%SERVERAPP%", serverApp.isNull() ? u"" : serverApp.c_str());
    url += u"&clientbuild=finalrelease";
    return url;
}

WatchText CDataWatchRules::BuildQuery(const WatchText& user, const WatchText& jobId, const WatchText& cacheId, const WatchText& runtimeId,
                                 const WatchText& checkpointQuery) {
    // Each value is one field's value: a user "ann&co" must not add a field to the query.
    WatchText query(u"?user=");
    query += RecordViewAddress::Encode(user);
    query += u"&jobid=";
    query += RecordViewAddress::Encode(jobId);
    query += u"&cacheid=";
    query += RecordViewAddress::Encode(cacheId);
    query += u"&runtimeid=";
    query += RecordViewAddress::Encode(runtimeId);
    // Appended unencoded because it is query syntax already; it must bring its own leading "&"
    // when it is not empty.
    query += checkpointQuery;
    return query;
}

DataWatchLink CDataWatchRules::SplitLink(const WatchText& text) {
    DataWatchLink link;
    // Only the first ":" splits, so "a:b:c" gives key "a" and command "b:c".
    const std::uint32_t colon = text.find(u":");
    if (colon == WatchText::npos) {
        link.command = text;
    } else {
        text.mid(0, colon, link.key);
        text.mid(colon + 1, WatchText::npos, link.command);
    }
    return link;
}

WatchText CDataWatchRules::GetSavedDisplayAttr(const WatchText& command) {
    const std::uint32_t skip = length(VLT_CgiCache_Message_Save) + 1;
    WatchText rest;
    WatchText attr;
    WatchText state;
    if (command.getLength() > skip) {
        command.mid(skip, WatchText::npos, rest);
        // The result can be ignored: on false attr is left empty, which is the answer for a
        // command without attributes.
        SplitSavedDisplay(rest, attr, state);
    }
    return attr;
}

bool CDataWatchRules::SplitSavedDisplay(const WatchText& request, WatchText& displayAttr, WatchText& state) {
    // Both outputs are cleared before the search, so request must not be the same object as either
    // of them.
    displayAttr = u"";
    state = u"";
    const std::uint32_t at = request.find(VLT_CgiCache_Message_Save_State);
    if (at == WatchText::npos || at < 1) {
        return false;
    }
    const std::uint32_t start = length(VLT_CgiCache_Message_Save_DisplayAttr) + 1;
    // With "displayattr;abc;state;xyz", start is 12 and at is 16, so 3 characters from 12 give
    // "abc". The test keeps the unsigned count from wrapping below zero when "state" comes too
    // early, as in "displayattr;state".
    if (at >= start + 1) {
        request.mid(start, at - 1 - start, displayAttr);
    }
    const std::uint32_t stateStart = at + length(VLT_CgiCache_Message_Save_State) + 1;
    // In the same example stateStart is 22 and yields "xyz". A request that ends at "state" or its
    // separator still succeeds, with an empty state.
    if (stateStart < request.getLength()) {
        request.mid(stateStart, WatchText::npos, state);
    }
    return true;
}

bool CDataWatchRules::IsUpdateNeeded(const DataWatchUpdateFacts& facts, int& state) {
    // Filling under a top-level document that is not running skips the hasData test and goes on to
    // the comparison below.
    if (facts.filling) {
        if (facts.topRunning) {
            state = 5;
            return true;
        }
    } else if (!facts.hasData) {
        state = 3;
        return true;
    }
    // The pane is left alone only if every condition holds; a shown stamp of 100 against a node
    // stamp of 120 forces a load. On false, state keeps the caller's value.
    if (!facts.changed && facts.sameDocument && facts.cacheId.equalsNoCase(facts.shownCacheId) &&
        facts.shownStamp >= facts.stamp && facts.displayAttr.equalsNoCase(facts.shownDisplayAttr)) {
        return false;
    }
    state = LoadState;
    return true;
}
