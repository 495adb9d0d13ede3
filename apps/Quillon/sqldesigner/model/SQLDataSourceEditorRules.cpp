#include "sqldesigner/model/SQLDataSourceEditorRules.h"

#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ExceptionKinds.h"
#include "sqldesigner/model/SQLDataSourceListRules.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using Rules = CSQLDataSourceEditorRules;

kestrel::WideString editorTextOf(const kestrel::iPropertyCollection* record, const char16_t* name) {
    return CSQLDataSourceListRules::TextOf(record, name);
}

bool editorEqualsAZ(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.getLength() != b.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getLength(); ++i) {
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (fold(a.c_str()[i]) != fold(b.c_str()[i])) {
            return false;
        }
    }
    return true;
}

void editorDefineWhenNotEmpty(kestrel::iPropertyCollection& record, const char16_t* name, const kestrel::WideString& value) {
    if (!value.isEmpty()) {
        record.define(name, value.c_str(), 0);
    }
}

kestrel::Array<kestrel::WideString> editorTextsOf(const kestrel::iPropertyCollection& record, const char16_t* name) {
    kestrel::Array<kestrel::WideString> texts;
    if (const kestrel::iProperty* property = record.find(name)) {
        property->getValue().getArray(texts);
    }
    return texts;
}

kestrel::StringArrayValue editorArrayOf(const kestrel::Array<kestrel::WideString>& texts) {
    kestrel::StringArrayValue value;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        value.add(texts[i].c_str());
    }
    return value;
}

const kestrel::iPropertyCollection* editorRecordAt(const Rules::Records& records, int index) {
    return index >= 0 && static_cast<std::uint32_t>(index) < records.getSize()
               ? records[static_cast<std::uint32_t>(index)].get()
               : nullptr;
}

kestrel::Array<kestrel::WideString> editorTexts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<kestrel::WideString> texts;
    for (const char16_t* item : items) {
        texts.add(kestrel::WideString(item));
    }
    return texts;
}

}  // namespace

const Rules::Texts& CSQLDataSourceEditorRules::Drivers() {
    static const Texts drivers = editorTexts({u"Oracle", u"MySQL", u"SQL Server", u"DB2"});
    return drivers;
}

const Rules::Texts& CSQLDataSourceEditorRules::Versions() {
    static const Texts versions = editorTexts({u"Latest", u"6.0", u"5.3"});
    return versions;
}

void CSQLDataSourceEditorRules::Load(const kestrel::iPropertyCollection& record, SQLDataSourceFields& fields,
                                     CSQLDataSourcePermissions& permissions) {
    fields.name = editorTextOf(&record, u"Name");
    fields.description = editorTextOf(&record, u"Description");
    fields.initialSQL = editorTextOf(&record, u"InitialSQL");
    fields.userName = editorTextOf(&record, u"Username");
    fields.password = editorTextOf(&record, u"Password");
    fields.dsnName = editorTextOf(&record, u"DSNName");
    fields.driver = -1;
    if (record.find(u"DataDirectDriver") != nullptr) {
        const kestrel::WideString driver = editorTextOf(&record, u"DataDirectDriver");
        fields.driver = 0;
        for (std::uint32_t i = 1; i < Drivers().getSize(); ++i) {
            if (driver == Drivers()[i]) {
                fields.driver = static_cast<int>(i);
            }
        }
    }
    fields.version = 0;
    if (record.find(u"DataDirectVersion") != nullptr) {
        const kestrel::WideString version = editorTextOf(&record, u"DataDirectVersion");
        for (std::uint32_t i = 1; i < Versions().getSize(); ++i) {
            if (version == Versions()[i]) {
                fields.version = static_cast<int>(i);
                break;
            }
        }
    }
    fields.server = editorTextOf(&record, u"Server");
    fields.port = editorTextOf(&record, u"Port");
    fields.serviceId = editorTextOf(&record, u"ServiceID");
    fields.package = editorTextOf(&record, u"Package");
    fields.customSettings = editorTextOf(&record, u"ExtraConnectionSettings");
    fields.jdbcClass = editorTextOf(&record, u"JDBCDriver");
    fields.connectionString = editorTextOf(&record, u"ConnectionString");
    fields.proxyAuthentication = editorTextOf(&record, u"ProxyAuthentication") == u"True";
    if (record.find(u"Type") == nullptr) {
        fields.type = SQLDataSourceFields::TypeODBC;
    } else {
        const kestrel::WideString type = editorTextOf(&record, u"Type");
        fields.type = type == u"DSN"    ? SQLDataSourceFields::TypeDSN
                      : type == u"ODBC" ? SQLDataSourceFields::TypeODBC
                                        : SQLDataSourceFields::TypeJDBC;
    }
    fields.adminPortal = editorTextOf(&record, VLT_AdminPrivilege) == u"Write";
    permissions.Load(editorTextsOf(record, VLT_SecurityRole), editorTextsOf(record, VLT_SecurityPrivilege));
}

int CSQLDataSourceEditorRules::FindDsn(const Records& dsns, const kestrel::WideString& name) {
    int found = -1;
    for (std::uint32_t i = 0; i < dsns.getSize(); ++i) {
        if (editorEqualsAZ(editorTextOf(dsns[i].get(), u"Name"), name)) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

int CSQLDataSourceEditorRules::FindJdbcItem(const Records& drivers, const kestrel::WideString& driverClass) {
    int found = -1;
    for (std::uint32_t i = 0; i < drivers.getSize(); ++i) {
        if (editorEqualsAZ(editorTextOf(drivers[i].get(), u"Class"), driverClass)) {
            found = static_cast<int>(i) + 1;
        }
    }
    return found;
}

kestrel::WideString CSQLDataSourceEditorRules::DsnLine(const kestrel::iPropertyCollection& dsn) {
    kestrel::WideString line = editorTextOf(&dsn, u"Name");
    const kestrel::WideString description = editorTextOf(&dsn, u"Description");
    if (!description.isEmpty()) {
        line += u" (";
        line += description;
        line += u")";
    }
    return line;
}

kestrel::WideString CSQLDataSourceEditorRules::DsnTooltip(const Records& dsns, int index) {
    const kestrel::iPropertyCollection* dsn = editorRecordAt(dsns, index);
    if (dsn == nullptr) {
        return kestrel::WideString();
    }
    kestrel::WideString tip = DsnLine(*dsn);
    if (dsn->find(u"Driver") != nullptr) {
        tip += u": ";
        tip += editorTextOf(dsn, u"Driver");
    }
    return tip;
}

kestrel::WideString CSQLDataSourceEditorRules::ServiceLabel(int driver) {
    return kestrel::WideString(driver <= 0 ? u"ServiceID:" : u"Database:");
}

kestrel::WideString CSQLDataSourceEditorRules::UsualPort(int driver) {
    switch (driver) {
        case 0:
            return kestrel::WideString(u"1521");
        case 1:
            return kestrel::WideString(u"3306");
        case 3:
            return kestrel::WideString(u"50000");
        default:
            return kestrel::WideString(u"");
    }
}

kestrel::WideString CSQLDataSourceEditorRules::Validate(const SQLDataSourceFields& fields) {
    kestrel::WideString message;
    if (fields.name.isEmpty()) {
        message = u"Name of Data Source must be provided";
    } else if (fields.type == SQLDataSourceFields::TypeDSN) {
        if (fields.dsn < 0) {
            message = u"For DSN type Data Sources, a DSN must be selected";
        }
    } else if (fields.type == SQLDataSourceFields::TypeODBC) {
        if (fields.driver < 0 || static_cast<std::uint32_t>(fields.driver) >= Drivers().getSize()) {
            message = u"For ODBC type Data Sources, a Driver must be selected";
        } else {
            const kestrel::WideString& driver = Drivers()[static_cast<std::uint32_t>(fields.driver)];
            kestrel::WideString label = ServiceLabel(fields.driver);
            label.setLength(label.getLength() - 1);
            if (fields.server.isEmpty()) {
                message = u"For ODBC type Data Sources, a Server must be specified";
            } else if (fields.serviceId.isEmpty()) {
                message.format(u"For the %ls driver a %ls must be specified", driver.c_str(), label.c_str());
            } else if (ShowsPackage(fields.driver) && fields.package.isEmpty()) {
                message = u"For the DB2 driver a Package Collection must be specified";
            } else if (fields.driver != 2 && fields.port.isEmpty()) {
                message.format(u"For the %ls driver the port must be specified", driver.c_str());
            }
        }
    } else {
        // The prompt item names no driver: it counts as none chosen.
        if (fields.jdbcItem < 1) {
            message = u"For JDBC type Data Sources, the driver must be specified";
        } else if (fields.connectionString.isEmpty()) {
            message = u"For JDBC type Data Sources, the connection string must be specified";
        } else if (fields.proxyAuthentication && fields.userName.isEmpty()) {
            message = u"When Proxy Authentication is selected, the username must be specified";
        }
    }
    return message;
}

kestrel::Ptr<kestrel::iPropertyCollection> CSQLDataSourceEditorRules::Save(SQLDataSourceFields& fields,
                                                                          const Records& dsns, const Records& drivers,
                                                                          const kestrel::iPropertyCollection* current,
                                                                          const CSQLDataSourcePermissions& permissions) {
    const kestrel::WideString originalName = editorTextOf(current, u"Name");
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Name", fields.name.c_str() != nullptr ? fields.name.c_str() : u"", 0);
    record->define(u"OriginalName", originalName.c_str() != nullptr ? originalName.c_str() : u"", 0);
    editorDefineWhenNotEmpty(*record, u"Description", fields.description);
    editorDefineWhenNotEmpty(*record, u"InitialSQL", fields.initialSQL);
    editorDefineWhenNotEmpty(*record, u"Username", fields.userName);
    editorDefineWhenNotEmpty(*record, u"Password", fields.password);
    const char16_t* const types[] = {u"DSN", u"ODBC", u"JDBC"};
    record->define(u"Type", types[fields.type == SQLDataSourceFields::TypeDSN    ? 0
                                  : fields.type == SQLDataSourceFields::TypeODBC ? 1
                                                                                 : 2],
                   0);
    if (fields.type == SQLDataSourceFields::TypeDSN) {
        if (const kestrel::iPropertyCollection* dsn = editorRecordAt(dsns, fields.dsn)) {
            fields.dsnName = editorTextOf(dsn, u"Name");
            editorDefineWhenNotEmpty(*record, u"DSNName", fields.dsnName);
            if (dsn->find(u"Driver") != nullptr) {
                record->define(u"DSNDriver", editorTextOf(dsn, u"Driver").c_str(), 0);
            }
        }
    } else if (fields.type == SQLDataSourceFields::TypeODBC) {
        if (fields.driver >= 0 && static_cast<std::uint32_t>(fields.driver) < Drivers().getSize()) {
            record->define(u"DataDirectDriver", Drivers()[static_cast<std::uint32_t>(fields.driver)].c_str(), 0);
        }
        if (fields.version > 0 && static_cast<std::uint32_t>(fields.version) < Versions().getSize()) {
            record->define(u"DataDirectVersion", Versions()[static_cast<std::uint32_t>(fields.version)].c_str(), 0);
        }
        editorDefineWhenNotEmpty(*record, u"Server", fields.server);
        editorDefineWhenNotEmpty(*record, u"Port", fields.port);
        editorDefineWhenNotEmpty(*record, u"ServiceID", fields.serviceId);
        editorDefineWhenNotEmpty(*record, u"Package", fields.package);
        editorDefineWhenNotEmpty(*record, u"ExtraConnectionSettings", fields.customSettings);
    } else {
        if (const kestrel::iPropertyCollection* driver = editorRecordAt(drivers, fields.jdbcItem - 1)) {
            fields.jdbcClass = editorTextOf(driver, u"Class");
            record->define(u"JDBCDriver", fields.jdbcClass.c_str() != nullptr ? fields.jdbcClass.c_str() : u"", 0);
        }
        editorDefineWhenNotEmpty(*record, u"ConnectionString", fields.connectionString);
        if (fields.proxyAuthentication) {
            record->define(u"ProxyAuthentication", u"True", 0);
        }
    }
    if (fields.adminPortal) {
        record->define(VLT_AdminPrivilege, u"Write", 0);
    }
    if (permissions.GetRoles().getSize() != permissions.GetPrivileges().getSize()) {
        throw kestrel::InvalidIndexException(static_cast<int>(permissions.GetRoles().getSize()) - 1,
                                             static_cast<int>(permissions.GetPrivileges().getSize()) - 1);
    }
    record->define(VLT_SecurityRole, editorArrayOf(permissions.GetRoles()), 0);
    record->define(VLT_SecurityPrivilege, editorArrayOf(permissions.GetPrivileges()), 0);
    return record;
}

void CSQLDataSourceEditorRules::UsePlaceholderCredentials(kestrel::iPropertyCollection& record,
                                                          const SQLDataSourceFields& fields,
                                                          const char16_t* placeholder) {
    if (fields.type != SQLDataSourceFields::TypeODBC || !fields.userName.isEmpty()) {
        return;
    }
    record.define(u"Username", placeholder, 0);
    record.define(u"Password", placeholder, 0);
}

kestrel::WideString CSQLDataSourceEditorRules::PlaceholderWord(const char16_t* setting) {
    const kestrel::WideString word(setting != nullptr ? setting : u"");
    bool fits = word.getLength() == 5;
    for (std::uint32_t i = 0; fits && i < word.getLength(); ++i) {
        fits = word.c_str()[i] >= u'a' && word.c_str()[i] <= u'z';
    }
    return fits ? word : kestrel::WideString(u"guest");
}

kestrel::WideString CSQLDataSourceEditorRules::TestFailureText(const kestrel::WideString& errorText) {
    const std::uint32_t cut = errorText.find(u"HandleODBCError");
    if (cut == kestrel::WideString::npos) {
        return errorText;
    }
    kestrel::WideString text;
    errorText.mid(0, cut, text);
    return text;
}

kestrel::WideString CSQLDataSourceEditorRules::TestAnswerText(const Records& answer) {
    if (answer.getSize() != 1) {
        return kestrel::WideString();
    }
    kestrel::WideString text = editorTextOf(answer[0].get(), u"Status");
    const kestrel::WideString error = editorTextOf(answer[0].get(), u"ErrorText");
    if (!error.isEmpty()) {
        if (!text.isEmpty()) {
            text += u": ";
        }
        text += error;
    }
    return text;
}

bool CSQLDataSourceEditorRules::LosesWriteAccess(const Records& answer) {
    if (answer.getSize() != 1) {
        return false;
    }
    const kestrel::iProperty* access = answer[0]->find(u"WriteAccess");
    return access != nullptr && !access->getValue().getBoolean();
}

kestrel::WideString CSQLDataSourceEditorRules::CloneNameRefusal(const kestrel::WideString& newName) {
    return newName.isEmpty() ? kestrel::WideString(u"Name of Data Source must be provided") : kestrel::WideString();
}

void CSQLDataSourceEditorRules::MakeClone(kestrel::iPropertyCollection& record, const kestrel::WideString& newName) {
    const kestrel::WideString currentName = editorTextOf(&record, u"Name");
    record.define(u"OriginalName", currentName.c_str() != nullptr ? currentName.c_str() : u"", 0);
    record.define(u"Name", newName.c_str() != nullptr ? newName.c_str() : u"", 0);
}
