#include "sqldesigner/model/SQLDataSourceListRules.h"

#include "kestrel/Constants.h"
#include <string>

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace {

char16_t dsListFoldAZ(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool dsListEqualsAZ(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.getLength() != b.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getLength(); ++i) {
        if (dsListFoldAZ(a.c_str()[i]) != dsListFoldAZ(b.c_str()[i])) {
            return false;
        }
    }
    return true;
}

bool dsListStartsWithAZ(const kestrel::WideString& text, const char16_t* prefix) {
    const std::uint32_t length = std::char_traits<char16_t>::length(prefix);
    if (text.getLength() < length) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        if (dsListFoldAZ(text.c_str()[i]) != dsListFoldAZ(prefix[i])) {
            return false;
        }
    }
    return true;
}

kestrel::WideString dsListTextAfter(const kestrel::WideString& text, std::uint32_t count) {
    kestrel::WideString rest;
    if (text.getLength() > count) {
        text.mid(count, text.getLength() - count, rest);
    }
    return rest;
}

kestrel::WideString dsListTextBefore(const kestrel::WideString& text, std::uint32_t count) {
    kestrel::WideString head;
    text.mid(0, count, head);
    return head;
}

kestrel::WideString dsListNameAndDescription(const kestrel::iPropertyCollection* record) {
    kestrel::WideString line = CSQLDataSourceListRules::TextOf(record, u"Name");
    const kestrel::WideString description = CSQLDataSourceListRules::TextOf(record, u"Description");
    if (!description.isEmpty()) {
        line += u" (";
        line += description;
        line += u")";
    }
    return line;
}

}  // namespace

kestrel::WideString CSQLDataSourceListRules::TextOf(const kestrel::iPropertyCollection* record, const char16_t* name) {
    kestrel::WideString text;
    if (const kestrel::iProperty* property = record != nullptr ? record->find(name) : nullptr) {
        property->getValue().getString(text);
    }
    return text;
}

bool CSQLDataSourceListRules::Has(const kestrel::iPropertyCollection* record, const char16_t* name) {
    return record != nullptr && record->find(name) != nullptr;
}

kestrel::WideString CSQLDataSourceListRules::InitialSelection(const char16_t* initialText) {
    const kestrel::WideString text(initialText != nullptr ? initialText : u"");
    return dsListStartsWithAZ(text, kDataSourcePrefix) ? dsListTextAfter(text, 11) : kestrel::WideString();
}

bool CSQLDataSourceListRules::IsConnectionName(const kestrel::WideString& selection) {
    return dsListStartsWithAZ(selection, kConnectionPrefix);
}

kestrel::WideString CSQLDataSourceListRules::ConnectionNameOf(const kestrel::WideString& selection) {
    return dsListTextAfter(selection, 5);
}

std::vector<CSQLDataSourceListRules::Line> CSQLDataSourceListRules::Lines(const Records& records,
                                                                          const kestrel::WideString& selection,
                                                                          int& selected) {
    const kestrel::WideString wanted = selection.find(kDataSourcePrefix) == 0 ? dsListTextAfter(selection, 11) : selection;
    std::vector<Line> lines;
    selected = -1;
    for (std::uint32_t i = 0; i < records.getSize(); ++i) {
        const kestrel::iPropertyCollection* record = records[i].get();
        if (!Has(record, u"Name")) {
            continue;
        }
        lines.push_back({dsListNameAndDescription(record), static_cast<int>(i)});
        if (dsListEqualsAZ(TextOf(record, u"Name"), wanted)) {
            selected = static_cast<int>(i);
        }
    }
    return lines;
}

kestrel::WideString CSQLDataSourceListRules::SelectionOf(const Records& records, int selected,
                                                         const kestrel::WideString& selection) {
    if (selected < 0 || static_cast<std::uint32_t>(selected) >= records.getSize()) {
        return IsConnectionName(selection) ? selection : kestrel::WideString();
    }
    kestrel::WideString text(kDataSourcePrefix);
    text += TextOf(records[static_cast<std::uint32_t>(selected)].get(), u"Name");
    return text;
}

kestrel::WideString CSQLDataSourceListRules::CredentialsNote(const kestrel::iPropertyCollection* record,
                                                             const kestrel::WideString& connectionName,
                                                             bool userNameSupplied) {
    const kestrel::iPropertyCollection* shown = connectionName.isEmpty() ? record : nullptr;
    kestrel::WideString user = connectionName.isEmpty() ? TextOf(shown, u"Username") : kestrel::WideString(u"ConnName");
    if (!user.isEmpty()) {
        if (Has(shown, u"ProxyAuthentication")) {
            user = TextOf(shown, u"ProxyAuthentication");
        }
        if (user == u"True") {
            return kestrel::WideString();
        }
        return kestrel::WideString(
            user == u"ConnName"
                ? u"The username and password settings for this connection are defined on the SQL Open Connection component"
                : u"Your system administrator configured your server to use a default username and password.");
    }
    if (TextOf(shown, u"DSNDriver").find(u"Microsoft Access Driver") != kestrel::WideString::npos) {
        return kestrel::WideString(u"Microsoft Access does not require a username or password.");
    }
    if (!userNameSupplied) {
        return kestrel::WideString(
            u"There is no username parameter on the current Component/Protocol (e.g. DSN has been promoted).");
    }
    return kestrel::WideString();
}

CSQLDataSourceListRules::EditButton CSQLDataSourceListRules::EditButtonOf(bool editingEnabled,
                                                                          const kestrel::iPropertyCollection* record) {
    if (!editingEnabled) {
        return EditButton::Hidden;
    }
    const kestrel::WideString privilege = TextOf(record, VLT_Privilege);
    if (dsListEqualsAZ(privilege, kestrel::WideString(u"Read"))) {
        return EditButton::View;
    }
    return dsListEqualsAZ(privilege, kestrel::WideString(u"Write")) ? EditButton::Edit : EditButton::Hidden;
}

bool CSQLDataSourceListRules::IsRefused(const kestrel::iPropertyCollection* record) {
    return record != nullptr && TextOf(record, VLT_Privilege) == u"None";
}

kestrel::WideString CSQLDataSourceListRules::Tooltip(const Records& records, int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= records.getSize()) {
        return kestrel::WideString();
    }
    const kestrel::iPropertyCollection* record = records[static_cast<std::uint32_t>(index)].get();
    kestrel::WideString tip = dsListNameAndDescription(record);
    if (Has(record, u"Type")) {
        const kestrel::WideString type = TextOf(record, u"Type");
        tip += type == u"DSN" ? u": OS Defined ODBC DSN" : type == u"ODBC" ? u": Quillon Provided ODBC Driver" : u": JDBC";
    }
    return tip;
}

kestrel::WideString CSQLDataSourceListRules::LogInFailureQuestion(const kestrel::WideString& errorText) {
    kestrel::WideString message = errorText;
    if (message.isEmpty()) {
        message = u"Log in failure for this Data Source configuration.";
    } else {
        std::uint32_t cut = message.find(u"com.veltrane");
        if (cut == kestrel::WideString::npos) {
            cut = message.find(u"HandleODBCError");
        }
        if (cut != kestrel::WideString::npos) {
            message = dsListTextBefore(message, cut);
            message.trimLeft();
            message.trimRight();
        }
    }
    message += u". Do you wish to continue?";
    return message;
}
