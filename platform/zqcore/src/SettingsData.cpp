// zqSettingsData: the settings store in memory, written as and read from its line-based text form.
#include "zqcore/SettingsData.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrelCore/Unicode.h"

namespace {

const char* const kTypeNames[] = {"text", "int32", "int64", "binary", "texts"};
constexpr int kTypeCount = 5;
const char* const kKeyWord = "key";
const char kHexDigits[] = "0123456789ABCDEF";

// Backslashes at either end name no key of their own: "\Software\Veltrane\" is "Software\Veltrane".
std::u16string normalPath(const std::u16string& path) {
    const std::size_t first = path.find_first_not_of(u'\\');
    if (first == std::u16string::npos) {
        return {};
    }
    return path.substr(first, path.find_last_not_of(u'\\') - first + 1);
}

std::u16string folded(const std::u16string& text) {
    std::u16string result(text);
    for (char16_t& unit : result) {
        unit = kestrel::foldAscii(unit);
    }
    return result;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool mustEscape(std::uint32_t code) { return code < 0x20 || code == 0x7F || code == '%'; }

void appendField(std::string& out, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (mustEscape(code)) {
            out += '%';
            out += kHexDigits[code >> 4];
            out += kHexDigits[code & 15];
            continue;
        }
        unsigned char bytes[8];
        const int length = kestrel::util::ConvertUCStoUTF8(code, bytes, sizeof bytes);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Appends the UTF-8 bytes as UTF-16; false when they are not UTF-8. ASCII, the common case, is
// widened directly.
bool appendUtf8(std::string_view bytes, std::u16string& out) {
    bool ascii = true;
    for (const char c : bytes) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii) {
        out.append(bytes.begin(), bytes.end());
        return true;
    }
    kestrel::WideString wide;
    if (!kestrel::util::ConvertUTF8toString(wide, bytes.data(), static_cast<int>(bytes.size()), false, false)) {
        return false;
    }
    out.append(wide.c_str(), wide.getLength());
    return true;
}

// Reads an escaped field; null on success, otherwise why it failed. Escapes stand for single units
// below 0x80, so that a "%00" gives a 0 unit without ever handing a 0 byte to the UTF-8 reader.
const char* readField(std::string_view field, std::u16string& out) {
    out.clear();
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c == '%') {
            if (i + 2 >= field.size()) {
                return "bad escape";
            }
            const int high = hexValue(field[i + 1]);
            const int low = hexValue(field[i + 2]);
            if (high < 0 || low < 0 || high > 7) {
                return "bad escape";
            }
            if (!appendUtf8(field.substr(runStart, i - runStart), out)) {
                return "text that is not UTF-8";
            }
            out += static_cast<char16_t>(high * 16 + low);
            i += 2;
            runStart = i + 1;
        } else if (mustEscape(c)) {
            return "unescaped control character";
        }
    }
    return appendUtf8(field.substr(runStart), out) ? nullptr : "text that is not UTF-8";
}

// Decimal digits with an optional "-" in front, within [low, high].
bool readInteger(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    if (start == text.size()) {
        return false;
    }
    // Counted as a negative number, whose range reaches one further than the positive one.
    std::int64_t result = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        const int digit = text[i] - '0';
        if (result < (std::numeric_limits<std::int64_t>::min() + digit) / 10) {
            return false;
        }
        result = result * 10 - digit;
    }
    if (!negative) {
        if (result == std::numeric_limits<std::int64_t>::min()) {
            return false;
        }
        result = -result;
    }
    if (result < low || result > high) {
        return false;
    }
    value = result;
    return true;
}

bool readBytes(std::string_view text, std::vector<unsigned char>& bytes) {
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

}  // namespace

const char* const zqSettingsData::Header = "VeltraneSettings 1";

zqSettingValue zqSettingValue::ofText(std::u16string text) {
    zqSettingValue value;
    value.type = Type::Text;
    value.text = std::move(text);
    return value;
}

zqSettingValue zqSettingValue::ofInt32(std::int32_t number) {
    zqSettingValue value;
    value.type = Type::Int32;
    value.number = number;
    return value;
}

zqSettingValue zqSettingValue::ofInt64(std::int64_t number) {
    zqSettingValue value;
    value.type = Type::Int64;
    value.number = number;
    return value;
}

zqSettingValue zqSettingValue::ofBinary(std::vector<unsigned char> bytes) {
    zqSettingValue value;
    value.type = Type::Binary;
    value.bytes = std::move(bytes);
    return value;
}

zqSettingValue zqSettingValue::ofTextArray(std::vector<std::u16string> texts) {
    zqSettingValue value;
    value.type = Type::TextArray;
    value.texts = std::move(texts);
    return value;
}



bool zqSettingsData::createKey(const std::u16string& path) {
    const std::u16string normal = normalPath(path);
    const auto [key, created] = m_keys.try_emplace(folded(normal));
    if (created) {
        key->second.path = normal;
    }
    return created;
}

const zqSettingValue* zqSettingsData::find(const std::u16string& path, const std::u16string& name) const {
    const auto key = m_keys.find(folded(normalPath(path)));
    if (key == m_keys.end()) {
        return nullptr;
    }
    const auto value = key->second.values.find(folded(name));
    return value != key->second.values.end() ? &value->second.value : nullptr;
}

std::vector<std::u16string> zqSettingsData::valueNames(const std::u16string& path) const {
    std::vector<std::u16string> names;
    const auto key = m_keys.find(folded(normalPath(path)));
    if (key != m_keys.end()) {
        for (const auto& [foldedName, value] : key->second.values) {
            names.push_back(value.name);
        }
    }
    return names;
}

bool zqSettingsData::set(const std::u16string& path, const std::u16string& name, const zqSettingValue& value) {
    const std::u16string normal = normalPath(path);
    auto [key, createdKey] = m_keys.try_emplace(folded(normal));
    if (createdKey) {
        key->second.path = normal;
    }
    auto [entry, createdValue] = key->second.values.try_emplace(folded(name));
    if (createdValue) {
        entry->second.name = name;
    } else if (entry->second.value == value) {
        return createdKey;
    }
    entry->second.value = value;
    return true;
}

bool zqSettingsData::removeValue(const std::u16string& path, const std::u16string& name) {
    const auto key = m_keys.find(folded(normalPath(path)));
    return key != m_keys.end() && key->second.values.erase(folded(name)) != 0;
}

namespace {

// The keys below the folded path: those whose folded paths begin with it and a backslash (every
// key below the root "").
template <typename Keys, typename Visit>
void forEachBelow(Keys& keys, const std::u16string& foldedPath, Visit visit) {
    const std::u16string prefix = foldedPath.empty() ? foldedPath : foldedPath + u'\\';
    for (auto key = keys.lower_bound(prefix); key != keys.end() && key->first.starts_with(prefix); ++key) {
        if (key->first.size() > prefix.size()) {
            visit(*key, prefix.size());
        }
    }
}

}  // namespace

bool zqSettingsData::hasKey(const std::u16string& path) const {
    const std::u16string foldedPath = folded(normalPath(path));
    if (m_keys.count(foldedPath) != 0) {
        return true;
    }
    bool below = false;
    forEachBelow(m_keys, foldedPath, [&](const auto&, std::size_t) { below = true; });
    return below;
}

std::vector<std::u16string> zqSettingsData::subkeyNames(const std::u16string& path) const {
    std::map<std::u16string, std::u16string> names;  // by folded name
    forEachBelow(m_keys, folded(normalPath(path)), [&](const auto& entry, std::size_t start) {
        const std::size_t end = entry.first.find(u'\\', start);
        const std::size_t length = end == std::u16string::npos ? std::u16string::npos : end - start;
        names.try_emplace(entry.first.substr(start, length), entry.second.path.substr(start, length));
    });
    std::vector<std::u16string> result;
    for (auto& [foldedName, name] : names) {
        result.push_back(std::move(name));
    }
    return result;
}

bool zqSettingsData::removeKey(const std::u16string& path) {
    const std::u16string foldedPath = folded(normalPath(path));
    std::vector<std::u16string> gone;
    forEachBelow(m_keys, foldedPath, [&](const auto& entry, std::size_t) { gone.push_back(entry.first); });
    bool removed = m_keys.erase(foldedPath) != 0;
    for (const std::u16string& key : gone) {
        removed = m_keys.erase(key) != 0 || removed;
    }
    return removed;
}

bool zqSettingsData::copyTree(const std::u16string& source, const std::u16string& target) {
    const std::u16string from = normalPath(source);
    const std::u16string to = normalPath(target);
    const std::u16string foldedFrom = folded(from);
    const std::u16string foldedTo = folded(to);
    if (foldedTo == foldedFrom || foldedFrom.empty() ||
        (foldedTo.size() > foldedFrom.size() && foldedTo.starts_with(foldedFrom + u'\\'))) {
        return false;
    }
    // Gathered first: the copies go into the same map.
    std::vector<std::pair<std::u16string, const Key*>> keys;  // path below the source, key
    if (const auto key = m_keys.find(foldedFrom); key != m_keys.end()) {
        keys.emplace_back(std::u16string(), &key->second);
    }
    forEachBelow(m_keys, foldedFrom, [&](const auto& entry, std::size_t start) {
        keys.emplace_back(entry.second.path.substr(start - 1), &entry.second);
    });
    if (keys.empty()) {
        return false;
    }
    std::vector<std::pair<std::u16string, Key>> copies;
    for (const auto& [below, key] : keys) {
        copies.emplace_back(to + below, *key);
    }
    for (const auto& [path, key] : copies) {
        createKey(path);
        for (const auto& [foldedName, entry] : key.values) {
            set(path, entry.name, entry.value);
        }
    }
    return true;
}

std::string zqSettingsData::toText() const {
    std::string out(Header);
    out += '\n';
    for (const auto& [foldedPath, key] : m_keys) {
        out += kKeyWord;
        out += '\t';
        appendField(out, key.path);
        out += '\n';
        for (const auto& [foldedName, entry] : key.values) {
            const zqSettingValue& value = entry.value;
            out += kTypeNames[static_cast<int>(value.type)];
            out += '\t';
            appendField(out, entry.name);
            out += '\t';
            switch (value.type) {
                case zqSettingValue::Type::Text:
                    appendField(out, value.text);
                    break;
                case zqSettingValue::Type::Int32:
                case zqSettingValue::Type::Int64:
                    out += std::to_string(value.number);
                    break;
                case zqSettingValue::Type::Binary:
                    for (const unsigned char byte : value.bytes) {
                        out += static_cast<char>(kHexDigits[byte >> 4] | 0x20);
                        out += static_cast<char>(kHexDigits[byte & 15] | 0x20);
                    }
                    break;
                case zqSettingValue::Type::TextArray:
                    out += std::to_string(value.texts.size());
                    for (const std::u16string& text : value.texts) {
                        out += '\t';
                        appendField(out, text);
                    }
                    break;
            }
            out += '\n';
        }
    }
    return out;
}

// One line at a time: the header, then key lines, each followed by its values.
class zqSettingsData::Reader {
public:
    explicit Reader(zqSettingsData& data) : m_data(data) {}

    // Null when the line is read, otherwise why not.
    const char* readLine(std::string_view line) {
        if (m_lineNumber++ == 0) {
            return line == Header ? nullptr : "not a settings file (the header is missing)";
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return "a field is missing";
        }
        const std::string_view word = line.substr(0, tab);
        const std::string_view rest = line.substr(tab + 1);
        if (word == kKeyWord) {
            return readKey(rest);
        }
        for (int type = 0; type < kTypeCount; ++type) {
            if (word == kTypeNames[type]) {
                return readValue(static_cast<zqSettingValue::Type>(type), rest);
            }
        }
        return "unknown kind of line";
    }

private:
    const char* readKey(std::string_view field) {
        std::u16string path;
        if (const char* why = readField(field, path)) {
            return why;
        }
        path = normalPath(path);
        const auto [key, created] = m_data.m_keys.try_emplace(folded(path));
        if (!created) {
            return "a key is given twice";
        }
        key->second.path = path;
        m_key = &key->second;
        return nullptr;
    }

    const char* readValue(zqSettingValue::Type type, std::string_view fields) {
        if (m_key == nullptr) {
            return "a value comes before any key";
        }
        const std::size_t tab = fields.find('\t');
        if (tab == std::string_view::npos) {
            return "a field is missing";
        }
        std::string_view data = fields.substr(tab + 1);
        std::string_view items;  // the texts of a list
        if (type == zqSettingValue::Type::TextArray) {
            const std::size_t count = data.find('\t');
            items = count == std::string_view::npos ? std::string_view() : data.substr(count + 1);
            data = data.substr(0, count);
        } else if (data.find('\t') != std::string_view::npos) {
            return "too many fields";
        }
        Value entry;
        if (const char* why = readField(fields.substr(0, tab), entry.name)) {
            return why;
        }
        entry.value.type = type;
        switch (type) {
            case zqSettingValue::Type::Text:
                if (const char* why = readField(data, entry.value.text)) {
                    return why;
                }
                break;
            case zqSettingValue::Type::Int32:
                if (!readInteger(data, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), entry.value.number)) {
                    return "bad 32-bit integer";
                }
                break;
            case zqSettingValue::Type::Int64:
                if (!readInteger(data, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), entry.value.number)) {
                    return "bad 64-bit integer";
                }
                break;
            case zqSettingValue::Type::Binary:
                if (!readBytes(data, entry.value.bytes)) {
                    return "bad hexadecimal bytes";
                }
                break;
            case zqSettingValue::Type::TextArray:
                if (const char* why = readTexts(data, items, entry.value.texts)) {
                    return why;
                }
                break;
        }
        const std::u16string name = folded(entry.name);
        if (!m_key->values.emplace(name, std::move(entry)).second) {
            return "a value is given twice";
        }
        return nullptr;
    }

    // The count, then exactly that many tab-separated texts (none: no tab after the count).
    static const char* readTexts(std::string_view count, std::string_view items, std::vector<std::u16string>& texts) {
        std::int64_t number = 0;
        if (!readInteger(count, 0, std::numeric_limits<std::int32_t>::max(), number) ||
            count[0] == '-' || (count.size() > 1 && count[0] == '0')) {
            return "bad count of texts";
        }
        const std::size_t tabs = static_cast<std::size_t>(std::count(items.begin(), items.end(), '\t'));
        const bool none = items.data() == nullptr;
        if ((none && number != 0) || (!none && tabs + 1 != static_cast<std::uint64_t>(number))) {
            return "the count of texts does not match the texts";
        }
        texts.clear();
        while (!none) {
            const std::size_t tab = items.find('\t');
            texts.emplace_back();
            if (const char* why = readField(items.substr(0, tab), texts.back())) {
                return why;
            }
            if (tab == std::string_view::npos) {
                break;
            }
            items = items.substr(tab + 1);
        }
        return nullptr;
    }

    zqSettingsData& m_data;
    Key* m_key = nullptr;
    int m_lineNumber = 0;
};

bool zqSettingsData::fromText(const std::string& text, zqSettingsData& data, std::string& error) {
    data.m_keys.clear();
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    Reader reader(data);
    std::size_t start = 0;
    int lineNumber = 1;
    const char* why = nullptr;
    for (; start < text.size(); ++lineNumber) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            why = "the last line is cut short";
            break;
        }
        why = reader.readLine(std::string_view(text).substr(start, end - start));
        if (why != nullptr) {
            break;
        }
        start = end + 1;
    }
    if (why == nullptr) {
        return true;
    }
    data.m_keys.clear();
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
}
