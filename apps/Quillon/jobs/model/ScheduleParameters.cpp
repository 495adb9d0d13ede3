// scheduleparams: run parameters and grid rows.
#include "jobs/model/ScheduleParameters.h"

#include <string>

#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace scheduleparams {

namespace {

// Turns a task's parameters into name and value texts for a grid and takes edited texts back.
// Going out, joinedValue makes one text of a value; coming back, linesOf splits it again.
// FromPairs uses joinedValue a second time to tell an edited row from an untouched one, so both
// directions must join in the same way.
bool isTaskOwnProperty(const char16_t* name) {
    const std::u16string text = name != nullptr ? name : u"";
    return text == u"_expirejob" || text == u"_blocking";
}

// The line break stands only between texts: "a" and "b" give "a\nb", and an empty list gives "".
kestrel::WideString joinedValue(const kestrel::iProperty& property) {
    Texts values;
    property.getRawValue().getArray(values);
    std::u16string joined;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        if (i > 0) {
            joined += u'\n';
        }
        joined += values[i].c_str() != nullptr ? values[i].c_str() : u"";
    }
    return kestrel::WideString(joined.c_str());
}

// Gives at least one line: "" yields one empty line and "a\n" yields "a" and "". For the last line
// the length passed to substr is far too large, and substr cuts it at the end.
Texts linesOf(const kestrel::WideString& text) {
    Texts lines;
    const std::u16string whole = text.c_str() != nullptr ? text.c_str() : u"";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = whole.find(u'\n', start);
        lines.add(kestrel::WideString(whole.substr(start, end - start).c_str()));
        if (end == std::u16string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

}  // namespace

Texts ToPairs(const kestrel::iPropertyCollection* parameters) {
    Texts pairs;
    for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
        const kestrel::iProperty* property = parameters->get(i);
        if (property == nullptr || isTaskOwnProperty(property->getName())) {
            continue;
        }
        // Name and value are added together, so the count stays even, as FromPairs expects.
        pairs.add(kestrel::WideString(property->getName()));
        pairs.add(joinedValue(*property));
    }
    return pairs;
}

void FromPairs(const Texts& pairs, kestrel::iPropertyCollection& parameters) {
    kestrel::guarded(u"scheduleparams", u"FromPairs", [&] {
        // A last name without a value is left out.
        for (std::uint32_t i = 0; i + 1 < pairs.getSize(); i += 2) {
            const kestrel::WideString& name = pairs[i];
            const kestrel::WideString& text = pairs[i + 1];
            kestrel::iProperty* held = parameters.find(name.c_str());
            // A held list of "a" and "b" matches the text "a\nb" and stays a list.
            if (held != nullptr && joinedValue(*held) == text) {
                continue;
            }
            const Texts lines = linesOf(text);
            // The new text alone decides the form: a list cut down to the one line "a" is stored
            // as a plain text.
            if (lines.getSize() > 1) {
                if (held != nullptr) {
                    held->setValue(kestrel::StringArrayValue(lines));
                } else {
                    parameters.define(name.c_str(), kestrel::StringArrayValue(lines), 0);
                }
            } else if (held != nullptr) {
                held->setValue(text.c_str());
            } else {
                parameters.define(name.c_str(), text.c_str(), 0);
            }
        }
    });
}

}  // namespace scheduleparams
