// FindConnectionInfo: a named database connection among the connection components of the
// protocols around a node.
#include "grids/model/ConnectionLookup.h"

#include "grids/model/GridNode.h"
#include "grids/model/ParameterPromotion.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace connectionlookup {

const char16_t kConnectionClass[] = u"Veltrane.OpenODBCConnection.1";

namespace {

constexpr int kLevelLimit = 64;

bool isConnectionComponent(iGridNode& node) {
    const kestrel::iComponentInfo* component = node.GetComponentInfo();
    const char* className = component != nullptr ? component->getClassName() : nullptr;
    kestrel::WideString wide;
    wide = className != nullptr ? className : "";
    return kestrel::compare(wide.c_str(), kConnectionClass);
}

// Whether the component itself has the parameter (the first of the type when given, else the
// name): a value missing here is not looked for in the enclosing protocols.
bool hasOwn(iGridNode& node, const char16_t* type, const char16_t* name) {
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = node.GetParameterCollection();
    if (parameters.get() == nullptr) {
        return false;
    }
    if (parameters->find(name) != nullptr) {
        return true;
    }
    for (std::uint32_t i = 0; type != nullptr && i < parameters->getSize(); ++i) {
        kestrel::iProperty* property = parameters->get(i);
        const auto* parameter = static_cast<const kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
        if (parameter != nullptr && kestrel::compareNoCase(parameter->getType(), type) == 0) {
            return true;
        }
    }
    return false;
}

// The resolved value, or fallback when the component lacks the parameter or it cannot be resolved.
kestrel::WideString valueOr(iGridNode& node, const char16_t* type, const char16_t* name, const char16_t* fallback) {
    kestrel::WideString text;
    if (!hasOwn(node, type, name) || !ParameterUtil::ResolveParameterValue(&node, type, name, text)) {
        return kestrel::WideString(fallback);
    }
    return text.isNull() ? kestrel::WideString(u"") : text;
}

bool matchIn(iGridNode& level, const char16_t* name, bool odbcNames, scripteditors::ConnectionInfo& info) {
    const char16_t* nameParameter = odbcNames ? u"ODBC Connection Name" : VLT_ConnectionName;
    return level.VisitDocumentComponents([&](iGridNode& candidate) {
        if (!isConnectionComponent(candidate) || !hasOwn(candidate, nullptr, nameParameter)) {
            return false;
        }
        kestrel::WideString connection;
        if (!ParameterUtil::ResolveParameterValue(&candidate, nullptr, nameParameter, connection)) {
            return false;
        }
        if (!kestrel::compare(connection.c_str() != nullptr ? connection.c_str() : u"", name)) {
            return false;
        }
        constexpr char16_t kUnresolved[] = u"-Unresolved-";
        info.userName = valueOr(candidate, VLT_UserNameType, odbcNames ? u"ODBC Username" : u"Data Source Username",
                                kUnresolved);
        info.password = valueOr(candidate, VLT_PasswordType, odbcNames ? u"ODBC Password" : u"Data Source Password",
                                kUnresolved);
        info.dataSource = valueOr(candidate, VLT_DSNType, odbcNames ? u"ODBC DSN" : u"Data Source", kUnresolved);
        info.authentication = valueOr(candidate, nullptr, u"Authentication Method", u"");
        if (hasOwn(candidate, nullptr, u"Initial SQL")) {
            info.initialSql = valueOr(candidate, nullptr, u"Initial SQL", u"");
        }
        return true;
    });
}

}  // namespace

bool FindConnectionInfo(iGridNode* node, const char16_t* name, bool odbcNames, scripteditors::ConnectionInfo& info) {
    bool found = false;
    kestrel::guardedCatch(u"CParamPropertyGridBase", u"FindConnectionInfo", [&] {
        const char16_t* wanted = name != nullptr ? name : u"";
        iGridNode* level = node;
        // Each pass searches one document; the enclosing protocol's node lies in the next one out.
        for (int depth = 0; level != nullptr && depth < kLevelLimit && !found; ++depth) {
            found = matchIn(*level, wanted, odbcNames, info);
            level = level->GetEnclosingLevel();
        }
    });
    return found;
}

}  // namespace connectionlookup
