// The texts of the multiple values and multiple selection dialogs.
#include "dialogs/model/MultiValueRules.h"

#include <string>
#include <string_view>

namespace multivalue {

namespace {

std::u16string_view unitsOf(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string_view(text.c_str()) : std::u16string_view();
}

kestrel::WideString wideOf(std::u16string_view text) {
    kestrel::WideString out;
    out.append(text.data(), static_cast<std::uint32_t>(text.size()));
    return out;
}

// Two separators in a row give an empty element; one at the very end gives none.
Texts splitAt(std::u16string_view text, std::u16string_view separator) {
    Texts out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::u16string_view::npos) {
            out.add(wideOf(text.substr(start)));
            break;
        }
        out.add(wideOf(text.substr(start, at - start)));
        start = at + separator.size();
    }
    return out;
}

bool endsWithBackslash(const kestrel::WideString& text) {
    const std::u16string_view units = unitsOf(text);
    return !units.empty() && units.back() == u'\\';
}

}  // namespace

kestrel::WideString EditTextOf(const Texts& values) {
    kestrel::WideString text;
    if (values.getSize() == 1 && values[0].isEmpty()) {
        return text;
    }
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        text += values[i];
        text += u'\n';
    }
    return text;
}

Texts ValuesOf(const kestrel::WideString& text) {
    const std::u16string_view units = unitsOf(text);
    if (units.empty()) {
        return Texts();
    }
    Texts values = splitAt(units, units.find(u"\r\n") != std::u16string_view::npos ? u"\r\n" : u"\n");
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        values[i].trimRight();
    }
    // The same value is looked at again after each join, so that a chain of continued lines
    // becomes one value.
    for (std::uint32_t i = 0; i < values.getSize();) {
        if (values[i].isEmpty() || !endsWithBackslash(values[i])) {
            ++i;
            continue;
        }
        values[i] += u'n';
        if (i + 1 >= values.getSize()) {
            break;
        }
        values[i] += values[i + 1];
        values.remove(i + 1);
    }
    return values;
}

Texts PresentValues(bool closedList, const Texts& value) {
    if (closedList || value.getSize() != 1) {
        return value;
    }
    return unitsOf(value[0]).empty() ? Texts() : splitAt(unitsOf(value[0]), u",");
}

}  // namespace multivalue
