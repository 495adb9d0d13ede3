// The text side of "Find in Protocol".
#include "document/model/ProtocolSearchText.h"

#include <cstdlib>

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

namespace docsearch {

namespace {

bool isSearchBlank(char16_t unit) {
    return unit == u' ' || (unit >= 0x09 && unit <= 0x0D) || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
           unit == 0x180E || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

const char kLevelMarker[] = "@vltlevel(";
constexpr std::size_t kLevelMarkerLength = sizeof(kLevelMarker) - 1;

bool startsLevelMarker(const std::string& text, std::size_t at) {
    if (text.size() - at < kLevelMarkerLength) {
        return false;
    }
    for (std::size_t i = 0; i < kLevelMarkerLength; ++i) {
        if (kestrel::foldAscii(text[at + i]) != kLevelMarker[i]) {
            return false;
        }
    }
    return true;
}

// The level path of the marker that the occurrence at start lies behind; false when none.
bool levelBeforeHit(const std::string& text, std::size_t start, std::string& level) {
    std::size_t at = text.rfind('@', start);
    while (at != std::string::npos) {
        if (startsLevelMarker(text, at)) {
            const std::size_t open = at + kLevelMarkerLength;
            const std::size_t close = text.find(')', open);
            if (close != std::string::npos && close <= start) {
                level = text.substr(open, close - open);
                return true;
            }
            return false;
        }
        if (at == 0) {
            break;
        }
        at = text.rfind('@', at - 1);
    }
    return false;
}

}  // namespace

kestrel::WideString PrepareSearchText(const char16_t* text) {
    std::u16string units(text != nullptr ? text : u"");
    for (char16_t& unit : units) {
        unit = kestrel::foldAscii(unit);
    }
    std::size_t first = 0;
    while (first < units.size() && isSearchBlank(units[first])) {
        ++first;
    }
    std::size_t end = units.size();
    while (end > first && isSearchBlank(units[end - 1])) {
        --end;
    }
    return kestrel::WideString(units.substr(first, end - first).c_str());
}

void BuildQueryTree(const char16_t* text, std::vector<kestrel::WideString>& terms) {
    terms.clear();
    std::u16string current;
    bool inToken = false;
    bool inQuotes = false;
    auto finish = [&] {
        if (!current.empty()) {
            terms.emplace_back(current.c_str());
        }
        current.clear();
        inToken = false;
        inQuotes = false;
    };
    for (const char16_t* unit = text != nullptr ? text : u""; *unit != 0; ++unit) {
        if (*unit == u' ') {
            if (inQuotes) {
                current += *unit;
            } else if (inToken) {
                finish();
            }
        } else if (*unit == u'"') {
            if (!inToken && !inQuotes) {
                inQuotes = true;
                inToken = true;
            } else {
                const bool wasQuoted = inQuotes;
                finish();
                if (!wasQuoted) {
                    // A quote right after unquoted characters opens a quoted term at once.
                    inQuotes = true;
                    inToken = true;
                }
            }
        } else {
            current += *unit;
            inToken = true;
        }
    }
    finish();
}

std::string ConstructSearchKeys(const std::string& xml, std::int32_t fields) {
    std::string attributes;
    if ((fields & FIELD_PARAM_VALUES) != 0) {
        attributes += " params=\"1\"";
    }
    if ((fields & FIELD_COMPONENT) != 0) {
        attributes += " component=\"1\"";
    }
    if ((fields & FIELD_HELP) != 0) {
        attributes += " help=\"1\"";
    }
    if ((fields & FIELD_PARAM_NAMES) != 0) {
        attributes += " paramnames=\"1\"";
    }
    static const std::string tag = "<vlt:component";
    std::string out;
    out.reserve(xml.size() + attributes.size() * 16);
    std::size_t from = 0;
    for (std::size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + tag.size())) {
        // Only the element itself: a longer name ("<vlt:components") would be broken by the attributes.
        const std::size_t end = at + tag.size();
        const char next = end < xml.size() ? xml[end] : '\0';
        if (next != ' ' && next != '\t' && next != '\n' && next != '\r' && next != '/' && next != '>') {
            continue;
        }
        out.append(xml, from, end - from);
        out += attributes;
        from = end;
    }
    out.append(xml, from, std::string::npos);
    return out;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        c = kestrel::foldAscii(c);
    }
    return text;
}

std::vector<std::string> FindHitLevels(const std::string& text, const std::string& term) {
    std::vector<std::string> levels;
    if (term.empty()) {
        return levels;
    }
    for (std::size_t at = text.find(term); at != std::string::npos; at = text.find(term, at + 1)) {
        std::string level;
        if (levelBeforeHit(text, at, level)) {
            levels.push_back(level);
        }
    }
    return levels;
}

std::vector<std::int32_t> AdjustLevelPath(const std::string& levelPath) {
    std::vector<std::int32_t> numbers;
    std::size_t from = 0;
    while (from <= levelPath.size()) {
        std::size_t comma = levelPath.find(',', from);
        if (comma == std::string::npos) {
            comma = levelPath.size();
        }
        const std::string item = levelPath.substr(from, comma - from);
        if (!item.empty()) {
            numbers.push_back(static_cast<std::int32_t>(std::strtol(item.c_str(), nullptr, 10)));
        }
        from = comma + 1;
    }
    if (numbers.empty()) {
        throw kestrel::Exception(u"Invalid index 0 (last -1) in the level path \"%hs\"", levelPath.c_str());
    }
    std::vector<std::int32_t> indices;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
        indices.push_back(numbers[i] - 1);
    }
    return indices;
}

}  // namespace docsearch
