// The HTML attributes value read, written and shown.
#include "dialogs/model/HtmlAttributesRules.h"

#include "kestrelCore/Exception.h"

namespace htmlattributes {

std::vector<std::pair<kestrel::WideString, kestrel::WideString>> Rows(const Texts& value) {
    std::vector<std::pair<kestrel::WideString, kestrel::WideString>> rows;
    if (value.getSize() == 0 || (value.getSize() == 1 && value[0].isEmpty())) {
        return rows;
    }
    if (!(value[0] == u"100")) {
        throw kestrel::Exception(u"Unknown HTML Attributes version: %ls", value[0].isNull() ? u"" : value[0].c_str());
    }
    for (std::uint32_t i = 1; i + 1 < value.getSize(); i += 2) {
        rows.emplace_back(value[i], value[i + 1]);
    }
    return rows;
}

Texts Write(const std::vector<std::pair<kestrel::WideString, kestrel::WideString>>& rows) {
    Texts value;
    value.add(kestrel::WideString(u"100"));
    for (const auto& row : rows) {
        value.add(row.first.isNull() ? kestrel::WideString(u"") : row.first);
        value.add(row.second.isNull() ? kestrel::WideString(u"") : row.second);
    }
    return value;
}

kestrel::WideString GetDisplayValue(const Texts& value) {
    kestrel::WideString text(u"");
    if (value.getSize() < 3 || !(value[0] == u"100")) {
        return text;
    }
    for (std::uint32_t i = 1; i + 1 < value.getSize(); i += 2) {
        if (i > 1) {
            text += u", ";
        }
        text += value[i];
        text += u"=";
        text += value[i + 1];
    }
    return text;
}

}  // namespace htmlattributes
