// CClientUpdate: the client update's questions and notices, and the installations it cannot start.
#pragma once

#include "kestrel/BaseString.h"

class QWidget;

// No data; made for the call. The texts and the decisions are ClientUpdateRules'.
class CClientUpdate {
public:
    virtual ~CClientUpdate() = default;

    // Codes 2 to 5 only (else false without a box): true when the user chose "Download".
    bool AskIfInstallNew(int code, const char16_t* clientVersion, const char16_t* serverVersion,
                         const char16_t* extraText, bool anotherServer);
    // Codes 2 to 5 only: the notice that the server allows no installation. Always false.
    bool InformIncompatible(int code, const char16_t* clientVersion, const char16_t* serverVersion);
    // The update dialog ("Yes", "No", "Ignore"), unless this version or a later one was ignored;
    // "Ignore" remembers the version. True for "Yes".
    bool AskIfUpdateClient(const char16_t* currentVersion, const char16_t* availableVersion, const char16_t* extraText);

    // The server's installer is a program of another platform: these say so and start nothing.
    void DoClientInstall(const char16_t* installerLocation, const char16_t* locatorEndpoint, const char16_t* arguments);
    void DoReinstall(const char16_t* installerLocation, const char16_t* locatorEndpoint);
    bool LaunchInstalledClient(const char16_t* server);

    // The update dialog's answers.
    enum UpdateAnswer { Yes = 0, No = 1, Ignore = 2 };
    // The dialog alone (caption " Quillon Client Update", the text read-only, Yes, No, Ignore).
    static UpdateAnswer RunUpdateDialog(const kestrel::WideString& text, QWidget* parent = nullptr);
};
