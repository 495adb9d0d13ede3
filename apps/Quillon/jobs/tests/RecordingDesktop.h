// The desktop as far as opening goes, for the jobs tests: what it was handed and what it was told.
#pragma once

#include <string>
#include <vector>

#include "connection/model/ShellOpenHelper.h"
#include "appframe/Text.h"

namespace jobstest {

class RecordingDesktop : public iDesktopServices {
public:
    bool IsHtmlFileType(const char16_t*) override { return false; }
    int Open(const char16_t* target) override {
        opened.push_back(appframe::toQString(kestrel::WideString(target)).toStdString());
        return 33;
    }
    void ShowError(const kestrel::WideString& message) override {
        errors.push_back(appframe::toQString(message).toStdString());
    }

    std::vector<std::string> opened;
    std::vector<std::string> errors;
};

}  // namespace jobstest
