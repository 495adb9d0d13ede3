// CNodeUtils: retired identities through a lent GUID mapper client.
#include "NodeUtils.h"

#include "GuidMapperDispenserMap.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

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
