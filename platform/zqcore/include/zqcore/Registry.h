// zqRegistry: the system's registry calls, answered by the per-user settings store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "zqcore/SettingsData.h"

// One open key of the store (zqSettings), in the manner of a registry key handle: connect to the
// hive, open or create a key by its path ("Software\Veltrane\..."), then read and write its values.
// Only the current user's hive exists; it is the settings store. The local machine's and the classes
// hives are absent: Connect to them answers false, as for a hive one may not reach. Each call reads or changes the
// store as it is at that moment (other processes may change it between calls), and a key that
// disappears between Open and GetValue answers like a missing value.
//
// Values are typed: a text, a 32-bit number (DWORD), a 64-bit number (QWORD) or bytes. A GetValue of
// another type than the one stored answers false, as for a missing value. Failures of the store
// itself (a file that cannot be read or written) throw and pass on under "zqRegistry".
class zqRegistry {
public:
    enum Hive { keyCurrentUser, keyLocalMachine, keyClassesRoot };

    // Access masks of Open and Create: all access, reading only, and the right that SetValue needs.
    static constexpr std::uint32_t AccessAll = 0xF003F;
    static constexpr std::uint32_t AccessRead = 0x20019;
    static constexpr std::uint32_t AccessSetValue = 0x0002;

    // True for the current user's hive, false for the others.
    bool Connect(Hive hive);
    // Opens an existing key with the access given; false when not connected or the key is missing.
    // Never creates a key.
    bool Open(const char16_t* path, std::uint32_t access);
    // Opens the key, creating it (and nothing else) when missing; false when not connected. The
    // options are those of the registry call and change nothing here.
    bool Create(const char16_t* path, std::uint32_t options, std::uint32_t access);
    void Close();

    // True with the value when the open key holds one of that name and type.
    bool GetValue(const char16_t* name, kestrel::WideString& text) const;
    bool GetValue(const char16_t* name, std::int32_t& number) const;
    bool GetValue(const char16_t* name, std::int64_t& number) const;
    bool GetValue(const char16_t* name, std::vector<unsigned char>& bytes) const;
    bool GetValue(const char16_t* name, std::vector<kestrel::WideString>& texts) const;

    // Sets the value of the open key, replacing one of that name of whatever type; false when no key
    // is open or it was opened without the right to set values.
    bool SetValue(const char16_t* name, const char16_t* text);
    bool SetValue(const char16_t* name, std::int32_t number);
    bool SetValue(const char16_t* name, std::int64_t number);
    bool SetValue(const char16_t* name, const std::vector<unsigned char>& bytes);
    bool SetValue(const char16_t* name, const std::vector<kestrel::WideString>& texts);

    // The name of the open key's subkey at the index (0, 1, ... in the order of their names folded);
    // false past the last one or when no key is open. Each call reads the store anew, so a caller
    // that deletes while it enumerates skips keys: gather the names first.
    bool EnumerateKeys(std::uint32_t index, kestrel::WideString& name) const;
    // Deletes the value of the open key; false when no key is open, it was opened without the right
    // to set values, or there was no such value.
    bool DeleteValue(const char16_t* name);
    // Deletes the subkey (a path below the open key) with everything below it; false as for
    // DeleteValue, or when there was no such key.
    bool DeleteKey(const char16_t* subkey);
    // Copies the subkey (a path below the open key) with everything below it into the key that
    // destination has open, replacing values of the same names there, in one change of the store;
    // false when either key is not open, destination was opened without the right to set values,
    // the subkey is missing, or destination lies within it.
    bool CopyRegTree(const char16_t* subkey, zqRegistry& destination);

private:
    // The value when the open key holds one of that name and type; false otherwise.
    bool read(const char16_t* name, zqSettingValue::Type type, zqSettingValue& value) const;
    bool write(const char16_t* name, const zqSettingValue& value);
    bool mayChange() const { return m_open && (m_access & AccessSetValue) != 0; }
    std::u16string below(const char16_t* subkey) const;

    bool m_connected = false;
    bool m_open = false;
    std::uint32_t m_access = 0;
    std::u16string m_path;
};
