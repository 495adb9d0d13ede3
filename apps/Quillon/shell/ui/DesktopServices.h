// CDesktopServices: the desktop's part of opening content: the type database, the desktop's open
// (xdg-open) and the error box.
#pragma once

#include "connection/model/ShellOpenHelper.h"

// UI thread. Installed on the shell open helper for the program's life.
class CDesktopServices : public iDesktopServices {
public:
    // A type is HTML when the MIME database says its files are text/html (or a kind of it).
    bool IsHtmlFileType(const char16_t* extension) override;
    // Addresses with a scheme go to the desktop as they are; anything else is a local file: a
    // missing one is kFileNotFound, one the desktop cannot open kNoAssociation. A refused address
    // is kOtherFailure.
    int Open(const char16_t* target) override;
    void ShowError(const kestrel::WideString& message) override;

    // Makes one and installs it on the helper (null uninstalls).
    static void Install(CDesktopServices* services);
};
