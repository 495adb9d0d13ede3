// zqSettingsData: the keys and typed values of the settings store, and their text form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One value of the store: text, a 32-bit or 64-bit integer, bytes, or a list of texts.
struct zqSettingValue {
    enum class Type { Text, Int32, Int64, Binary, TextArray };

    Type type = Type::Text;
    std::u16string text;               // Text
    std::int64_t number = 0;           // Int32 (always within its range) and Int64
    std::vector<unsigned char> bytes;  // Binary
    std::vector<std::u16string> texts; // TextArray

    static zqSettingValue ofText(std::u16string text);
    static zqSettingValue ofInt32(std::int32_t number);
    static zqSettingValue ofInt64(std::int64_t number);
    static zqSettingValue ofBinary(std::vector<unsigned char> bytes);
    static zqSettingValue ofTextArray(std::vector<std::u16string> texts);

    bool operator==(const zqSettingValue& other) const = default;
};

// The whole store in memory. Key paths keep their Windows form ("Software\Veltrane\Quillon_20_1_0"):
// backslashes at either end are dropped, and key paths and value names are matched with A-Z folded,
// as the registry matches them, while the spelling first written is kept. A key exists once it is
// created, holds a value or has a key below it (as the registry makes the keys between).
//
// The text form, UTF-8 with a line feed after every line, the first line being the header:
//
//     VeltraneSettings 1
//     key<TAB><key path>
//     <type><TAB><value name><TAB><data>
//     ...
//
// Each "key" line is followed by the values of that key; <type> is "text", "int32", "int64",
// "binary" or "texts". A text's data is the text itself, an integer's its decimal form (digits, with
// "-" in front of a negative), the bytes' data two hexadecimal digits per byte (lower case when
// written). A list of texts ("texts", added after the first files were written) has as its data
// the number of texts in decimal, then each text as a field of its own after a further tab:
// "texts<TAB>Servers<TAB>2<TAB>a<TAB>b", "texts<TAB>None<TAB>0". Files without lists are unchanged
// by its coming and keep the header "VeltraneSettings 1"; a build older than the lists refuses a
// file that holds one (an unknown kind of line) and moves it aside as it does any file it cannot
// read.
// In key paths, value names and texts every "%", control character (below 0x20) and DEL is written
// as "%" and two hexadecimal digits (upper case when written), so that a tab or line feed never
// appears inside a field. A lone UTF-16 surrogate is written as its own three-byte sequence, so that
// every text comes back unit for unit. Keys and values are written in the order of their folded
// names, so that the same settings always give the same bytes. Anything else (another header, an
// unknown type, a value before any key, a key or value given twice, a bad escape, number or
// hexadecimal digit, bytes that are not UTF-8, a last line without its line feed) makes the whole
// file unreadable: it is refused, never read in part.
class zqSettingsData {
public:
    static const char* const Header;  // "VeltraneSettings 1"

    bool hasKey(const std::u16string& path) const;
    // Creates the key when missing; true when it was created.
    bool createKey(const std::u16string& path);
    // The value, or null when the key or the value is missing.
    const zqSettingValue* find(const std::u16string& path, const std::u16string& name) const;
    // The names of the key's values as first written, in the order of their folded names; empty
    // when the key is missing.
    std::vector<std::u16string> valueNames(const std::u16string& path) const;
    // Creates the key when missing; true when something changed.
    bool set(const std::u16string& path, const std::u16string& name, const zqSettingValue& value);
    // Removes the value; true when there was one. The key stays.
    bool removeValue(const std::u16string& path, const std::u16string& name);

    // The names of the keys directly below the key (the last part of their paths, as first written),
    // in the order of their folded names. A key deeper down names the key between them too, as the
    // registry does: "A\B\C" alone gives "B" below "A".
    std::vector<std::u16string> subkeyNames(const std::u16string& path) const;
    // Removes the key, every key below it and their values; true when any was there.
    bool removeKey(const std::u16string& path);
    // Copies the values of the key and of every key below it to the same places below target,
    // replacing values of the same names and keeping the others; true when copied. False, changing
    // nothing, when the source key is missing or when target is the source or lies below it (the
    // copy would copy itself).
    bool copyTree(const std::u16string& source, const std::u16string& target);

    // The text form described above.
    std::string toText() const;
    // Reads the text form into data (replacing what it held); on failure answers false and error
    // receives "line <n>: <why>", data being left empty.
    static bool fromText(const std::string& text, zqSettingsData& data, std::string& error);

    bool operator==(const zqSettingsData& other) const = default;

private:
    struct Value {
        std::u16string name;  // as first written
        zqSettingValue value;
        bool operator==(const Value& other) const = default;
    };
    struct Key {
        std::u16string path;                     // as first written
        std::map<std::u16string, Value> values;  // by folded name
        bool operator==(const Key& other) const = default;
    };
    class Reader;

    std::map<std::u16string, Key> m_keys;  // by folded path
};
