// CStartupConnection: how the starting designer reaches, tests and logs on to its first server.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CQNServerList;
struct QuillonCommandLine;

// What the start-up asks of the user on the way to its first server; the widgets answer it, tests
// script it.
class iStartupUi {
public:
    virtual ~iStartupUi() = default;
    virtual void CloseSplash() = 0;
    // A message with OK only (the error icon).
    virtual void ShowError(const kestrel::WideString& text) = 0;
    // A message with OK and Cancel (the error icon); true for OK.
    virtual bool AskOkCancel(const kestrel::WideString& text) = 0;
    // The first server dialog; true when it ended with OK (it stores the server as the last used one).
    virtual bool RunWelcomeDialog() = 0;
    // The server dialog, which stores the server it accepted as the last used one and gives it as
    // chosen: in startup mode the server tried may be chosen again, after an incompatible server
    // (startupMode false) it may not. True when it ended with OK.
    virtual bool RunServerDialog(bool startupMode, const kestrel::WideString& current, kestrel::WideString& chosen) = 0;
    // The client update's questions (true: "Download", "Yes") and its notices.
    virtual bool AskIfInstallNew(int code, const kestrel::WideString& clientVersion,
                                 const kestrel::WideString& serverVersion) = 0;
    virtual void InformIncompatible(int code, const kestrel::WideString& clientVersion,
                                    const kestrel::WideString& serverVersion) = 0;
    virtual bool AskIfUpdateClient(const kestrel::WideString& currentVersion, const kestrel::WideString& availableVersion) = 0;
    // No installer of the server is ever started here: this says so.
    virtual void ShowInstallNotAvailable() = 0;
};

// The start-up's road to its primary server, in order: the server configuration tested (the server
// of the command line, else the last used one); after a migration of older settings, a first
// compatibility test that sends an unusable server back to the welcome dialog; the server dialogs
// until a server answers; the compatibility decision and the offer of a newer build; the log-on with
// the command line's single sign-on, and a different server when it fails. Logged on, the primary's
// collections, user and status polling follow.
class CStartupConnection {
public:
    CStartupConnection(CQNServerList& servers, iStartupUi& ui, const kestrel::WideString& clientVersion);

    // True when the primary server is logged on; false when the start-up stops without a message (an
    // installation was asked for). A reason to end the program is thrown as kestrel::Exception with
    // the text to show.
    bool Connect(const QuillonCommandLine& commandLine, bool migrated);

    static constexpr const char16_t* CannotStartText =
        u"Quillon cannot start without a valid server connection. \nContact your System Administrator for the name "
        u"of a valid server.";
    static constexpr const char16_t* CannotLogOnText =
        u"Quillon cannot start without a valid server connection. Contact your System Administrator.";
    static kestrel::WideString FailedToConnectText(const kestrel::WideString& server, const kestrel::WideString& error);

private:
    struct Compatibility {
        int code = 1;
        bool installAllowed = true;
        kestrel::WideString serverVersion;
        kestrel::WideString error;
    };

    bool testConfiguration(kestrel::WideString& endpoint, kestrel::WideString& error);
    Compatibility testCompatibility(const kestrel::WideString& locatorEndpoint);
    void serverDialogLoop(kestrel::WideString& endpoint, kestrel::WideString& error, bool ok);
    // false: stop the start-up.
    bool decideCompatibility(const Compatibility& compatibility);
    bool offerNewerBuild(const Compatibility& compatibility);
    void logOn(const QuillonCommandLine& commandLine);

    CQNServerList& m_servers;
    iStartupUi& m_ui;
    kestrel::WideString m_clientVersion;
};
