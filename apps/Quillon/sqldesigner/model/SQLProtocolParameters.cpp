#include "sqldesigner/model/SQLProtocolParameters.h"

#include <algorithm>
#include <string>

#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace sqlprotocol {

const char16_t* const kProtocolFolder =
    u"Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";
const char16_t* const kDataSourcesProtocol = u"SB Data Sources";
const char16_t* const kReadSchemaProtocol = u"SB Read Schema Tables";
const char16_t* const kExecuteSQLProtocol = u"SB Execute SQL";

namespace {

bool sqlStartsWithAsciiNoCase(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (*text == 0 || lower(*text) != lower(*prefix)) {
            return false;
        }
    }
    return true;
}

void defineParameterText(kestrel::iPropertyCollection& parameters, const char16_t* name, const char16_t* value) {
    parameters.define(name, kestrel::StringValue(value != nullptr ? value : u""), 0);
}

void defineParameterWhenNotEmpty(kestrel::iPropertyCollection& parameters, const char16_t* name, const kestrel::WideString& value) {
    if (!value.isEmpty()) {
        defineParameterText(parameters, name, value.c_str());
    }
}

void defineConnectionParameters(kestrel::iPropertyCollection& parameters, const ConnectionSettings& connection) {
    SetDataSourceParameter(parameters, connection.dataSource.c_str());
    defineParameterWhenNotEmpty(parameters, u"Authentication Method", connection.authenticationMethod);
    defineParameterWhenNotEmpty(parameters, u"Username", connection.userName);
    defineParameterWhenNotEmpty(parameters, u"Password", connection.password);
}

kestrel::Ptr<kestrel::iPropertyCollection> newSQLParameters() {
    return kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
}

}  // namespace

kestrel::WideString ProtocolPath(const char16_t* protocolName) {
    kestrel::WideString path(kProtocolFolder);
    path += protocolName;
    return path;
}

void SetDataSourceParameter(kestrel::iPropertyCollection& parameters, const char16_t* dataSource) {
    const char16_t* text = dataSource != nullptr ? dataSource : u"";
    if (*text == 0) {
        throw kestrel::Exception(u"Must provide Data Source");
    }
    const char16_t* const namedPrefix = u"DataSource=";
    if (sqlStartsWithAsciiNoCase(text, namedPrefix)) {
        defineParameterText(parameters, u"Data Source", text + std::char_traits<char16_t>::length(namedPrefix));
    } else if (sqlStartsWithAsciiNoCase(text, u"DRIVER=")) {
        defineParameterText(parameters, u"Data Source", text);
    } else {
        defineParameterText(parameters, u"DSN", text);
    }
}

kestrel::Ptr<kestrel::iPropertyCollection> DataSourcesParameters(const char16_t* operation, bool redoList,
                                                                 const char16_t* dataRecord) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters = newSQLParameters();
    defineParameterWhenNotEmpty(*parameters, u"Operation", kestrel::WideString(operation != nullptr ? operation : u""));
    defineParameterText(*parameters, u"RedoList", redoList ? u"True" : u"False");
    defineParameterWhenNotEmpty(*parameters, u"DataRecord", kestrel::WideString(dataRecord != nullptr ? dataRecord : u""));
    return parameters;
}

kestrel::Ptr<kestrel::iPropertyCollection> ReadSchemaTablesParameters(const ConnectionSettings& connection,
                                                                      const SchemaRequest& request) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters = newSQLParameters();
    defineConnectionParameters(*parameters, connection);
    if (!request.operation.isEmpty()) {
        kestrel::StringArrayValue operation;
        operation.add(request.operation.c_str());
        parameters->define(u"Operation", operation, 0);
    }
    defineParameterWhenNotEmpty(*parameters, u"Owner", request.owner);
    defineParameterWhenNotEmpty(*parameters, u"Entity", request.entity);
    defineParameterWhenNotEmpty(*parameters, u"Entity Type", request.entityType);
    return parameters;
}

kestrel::Ptr<kestrel::iPropertyCollection> ExecuteSQLParameters(const ConnectionSettings& connection,
                                                                const char16_t* initialSQL,
                                                                const char16_t* statement, std::uint32_t maximumRows) {
    kestrel::Ptr<kestrel::iPropertyCollection> parameters = newSQLParameters();
    defineConnectionParameters(*parameters, connection);
    defineParameterWhenNotEmpty(*parameters, u"Initial SQL", kestrel::WideString(initialSQL != nullptr ? initialSQL : u""));
    defineParameterText(*parameters, u"SQL Statement", statement);
    const int maximum = static_cast<int>(std::min<std::uint32_t>(maximumRows, 0x7FFFFFFF));
    parameters->define(u"Maximum", kestrel::IntegerValue(maximum), 0);
    return parameters;
}

}  // namespace sqlprotocol
