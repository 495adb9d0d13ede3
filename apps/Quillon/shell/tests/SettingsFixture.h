// The settings store of a test: XDG_CONFIG_HOME points at a folder of its own, and the store's file
// is written and read as bytes, so that tests state what lies on the disk before and after.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/Settings.h"

class SettingsFixture : public testing::Test {
protected:
    SettingsFixture() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) {
        std::filesystem::create_directories(zqSettings::GetFolder());
        kestrel::test::OnPrivateSessionBus();
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string settingsText() { return readFile(zqSettings::GetFilePath()); }
    static void setSettingsText(const std::string& text) { writeFile(zqSettings::GetFilePath(), text); }
    // A file in the store's folder.
    static std::string inFolder(const char* name) { return zqSettings::GetFolder() + "/" + name; }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config;
};
