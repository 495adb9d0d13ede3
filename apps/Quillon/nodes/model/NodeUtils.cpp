// CNodeUtils: retired identities through a lent GUID mapper client.
#include "nodes/model/NodeUtils.h"

#include <string>

#include "connection/model/GuidMapperDispenserMap.h"
#include "nodes/model/NodeText.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrelCore/NumberText.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Answers whether a component GUID or class name is retired, puts a database state in front of a
// GUID, and reads local ids out of run-time ids. Both retirement queries go through askLentMapper,
// which borrows a client from the dispenser map for the length of one call; GetGUID builds on the
// GUID query. The GetGUIDWithDBStateName that takes a connection only gathers the administrator
// flag and user name and hands them to its overload, which holds the rule and needs no connection.
// Nothing is remembered here between calls.
constexpr const char16_t* kNodeUtilsClass = u"CNodeUtils";

// The lease goes back on every path, so that a failed look-up does not keep a client out of its pool.
template <class Ask>
bool askLentMapper(CQNServerConnection* connection, Ask&& ask) {
    GuidMapperDispenserMap& map = GuidMapperDispenserMap::GetInstance();
    CGuidMapperClient* client = map.GetDispenser(connection);
    bool answer = false;
    try {
        answer = ask(*client);
    } catch (...) {
        map.ReleaseObject(client);
        throw;
    }
    map.ReleaseObject(client);
    return answer;
}

// Pieces of a database path between "\\" and "/", trimmed.
void splitPath(const char16_t* path, kestrel::Array<kestrel::WideString>& pieces) {
    std::u16string piece;
    // The terminating zero is handled as a separator too, so the last piece is stored before the
    // return and even an empty path yields one empty piece. "All\Lab/x" gives "All", "Lab", "x".
    // The path must not be null; the caller checks that.
    for (const char16_t* c = path;; ++c) {
        if (*c == u'\\' || *c == u'/' || *c == 0) {
            pieces.add(NodeText::Trimmed(piece.c_str()));
            piece.clear();
            if (*c == 0) {
                return;
            }
        } else {
            piece += *c;
        }
    }
}

// Blanks and a sign allowed, the first non-digit ends the number.
int numberOf(const char16_t* text) { return kestrel::util::stringToInteger(text, nullptr, true); }

}  // namespace

bool CNodeUtils::GuidIsDeprecated(CQNServerConnection* connection, const char16_t* guid,
                                  kestrel::WideString& replacement, kestrel::WideString& text) {
    return kestrel::guarded(kNodeUtilsClass, u"GuidIsDeprecated", [&] {
        return askLentMapper(connection, [&](CGuidMapperClient& client) { return client.MapGuid(guid, replacement, text); });
    });
}

bool CNodeUtils::ClassNameIsDeprecated(CQNServerConnection* connection, const char16_t* className,
                                       kestrel::WideString& replacement, kestrel::WideString& text) {
    return kestrel::guarded(kNodeUtilsClass, u"ClassNameIsDeprecated", [&] {
        return askLentMapper(connection,
                             [&](CGuidMapperClient& client) { return client.MapClassName(className, replacement, text); });
    });
}

void CNodeUtils::GetGUID(CQNServerConnection* connection, bool mapDeprecated, const char16_t* guid,
                         kestrel::WideString& result) {
    kestrel::guarded(kNodeUtilsClass, u"GetGUID", [&] {
        result = guid != nullptr ? guid : u"";
        kestrel::WideString replacement;
        kestrel::WideString text;
        // The mapper writes into a separate string because the key it is given points into result.
        // When the GUID is not retired, or no query is made, result keeps the GUID as passed in,
        // or empty text for null.
        if (connection != nullptr && mapDeprecated && GuidIsDeprecated(connection, result.c_str(), replacement, text)) {
            result = replacement;
        }
    });
}

void CNodeUtils::GetGUIDWithDBStateName(CQNServerConnection* connection, const char16_t* path, const char16_t* guid,
                                        kestrel::WideString& result) {
    kestrel::guarded(kNodeUtilsClass, u"GetGUIDWithDBStateName", [&] {
        const bool administrator = connection != nullptr && connection->IsAdminMode();
        // Held in a local so that the pointer from user.c_str() stays valid throughout the call
        // below.
        const kestrel::WideString user = connection != nullptr ? connection->GetUserName() : kestrel::WideString(u"");
        GetGUIDWithDBStateName(administrator, user.c_str(), path, guid, result);
    });
}

void CNodeUtils::GetGUIDWithDBStateName(bool administrator, const char16_t* userName, const char16_t* path,
                                        const char16_t* guid, kestrel::WideString& result) {
    result = guid != nullptr ? guid : u"";
    if (!administrator || path == nullptr || *path == 0) {
        return;
    }
    kestrel::Array<kestrel::WideString> pieces;
    splitPath(path, pieces);
    if (pieces.getSize() == 0) {
        return;
    }
    // With GUID "G", the path "All\Lab\x" gives "Lab/G" and "Lab\x" gives the same. A path of just
    // "All" has no second piece, so "All" itself is the state and the result is "All/G".
    // "Protocols\x" leaves "G" as it is.
    kestrel::WideString state = pieces[0];
    if (NodeText::EqualsAZ(state.c_str(), u"All") && pieces.getSize() > 1) {
        state = pieces[1];
    }
    const char16_t* plain[] = {u"Protocols", u"Components", userName, VLT_ComponentPath_Unknown};
    for (const char16_t* name : plain) {
        // EqualsAZ counts null and empty alike, so without the null test a missing user name would
        // match an empty state.
        if (name != nullptr && NodeText::EqualsAZ(state.c_str(), name)) {
            return;
        }
    }
    kestrel::WideString qualified(state);
    qualified += u"/";
    qualified += result;
    result = qualified;
}

int CNodeUtils::ExtractLocalIDFromRuntimeID(const char16_t* runtimeId, const char16_t* parentRuntimeId) {
    return kestrel::guarded(kNodeUtilsClass, u"ExtractLocalIDFromRuntimeID", [&] {
        const std::u16string id(runtimeId != nullptr ? runtimeId : u"");
        const std::u16string parent(parentRuntimeId != nullptr ? parentRuntimeId : u"");
        // At the top level a run-time id is a plain number: "7" gives 7, while "12:7" belongs to
        // some parent and gives -1.
        if (parent.empty()) {
            return id.find(u':') == std::u16string::npos ? numberOf(id.c_str()) : -1;
        }
        // Here the whole run-time id is read without comparing prefixes, and reading stops at the
        // first non-digit, so "12:3" gives 12.
        if (numberOf(parent.c_str()) == -1) {
            return numberOf(id.c_str());
        }
        // The separator must follow the parent's id at once: "125:3" is no member of "12".
        if (id.size() <= parent.size() || id.compare(0, parent.size(), parent) != 0 || id[parent.size()] != u':') {
            return -1;
        }
        // Only the level directly below the parent is read: "12:5:8" under "12" gives 5, as the
        // second colon ends the number.
        return numberOf(id.c_str() + parent.size() + 1);
    });
}
