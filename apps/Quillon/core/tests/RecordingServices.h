// Recording doubles of the windows' services: each installs itself for its life, records what it
// was asked in order and answers as a window that holds nothing would; and the application's
// resources as a test hands them out.
#pragma once

#include <string>
#include <vector>

#include "core/ui/ApplicationServices.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/PaneHost.h"
#include "core/ui/WindowTabs.h"

namespace coretest {

// The calls of a double, one text each: "<member>" or "<member> <argument>".
using Calls = std::vector<std::string>;

// Each override appends one text to calls, so a test can compare the whole sequence after driving
// nodes or frames, or clear the list between steps to look at one step alone. Plain queries leave
// no text, and members not overridden keep the interface's default answers. State a test needs,
// such as the current node or the browser profile, lies in public fields that it reads or sets
// directly. Two doubles of one service must not overlap in life, since the one that goes first
// leaves none installed.
class RecordingCurrentNode : public iCurrentNode {
public:
    RecordingCurrentNode() { iCurrentNode::Set(this); }
    ~RecordingCurrentNode() override { iCurrentNode::Set(nullptr); }

    CLinkNode* Current() override { return current; }
    // The text tells only whether there was a node; which one it was has to be checked in current.
    void SetCurrent(CLinkNode* node) override {
        current = node;
        calls.push_back(node != nullptr ? "SetCurrent node" : "SetCurrent none");
    }
    // Leaves the same state as SetCurrent(nullptr) but a text of its own, so a test can tell the
    // two calls apart.
    void ClearCurrent() override {
        current = nullptr;
        calls.push_back("ClearCurrent");
    }
    void ShowParamTab() override { calls.push_back("ShowParamTab"); }
    void SelectFirstParameterRow() override { calls.push_back("SelectFirstParameterRow"); }
    bool EditFirstParameter() override {
        calls.push_back("EditFirstParameter");
        return true;
    }
    void NotifyWatchWindows() override { calls.push_back("NotifyWatchWindows"); }
    bool IsWatchUpdateSuppressed() override { return suppressed; }
    // Recorded even when the flag already had that value, so repeated calls show up as repeated
    // texts.
    void SetWatchUpdateSuppressed(bool on) override {
        suppressed = on;
        calls.push_back(on ? "SuppressWatches" : "ResumeWatches");
    }

    // Borrowed: the double never deletes the node.
    CLinkNode* current = nullptr;
    bool suppressed = false;
    Calls calls;
};

class RecordingPaneHost : public iPaneHost {
public:
    RecordingPaneHost() { iPaneHost::Set(this); }
    ~RecordingPaneHost() override { iPaneHost::Set(nullptr); }

    // ShowPane(7, true) is recorded as "ShowPane 7 activate", ShowPane(7, false) as "ShowPane 7".
    void ShowPane(int id, bool activate) override {
        calls.push_back("ShowPane " + std::to_string(id) + (activate ? " activate" : ""));
    }
    void HidePane(int id) override { calls.push_back("HidePane " + std::to_string(id)); }
    void RefreshPane(int id) override { calls.push_back("RefreshPane " + std::to_string(id)); }
    void ShowToggledPanes() override { calls.push_back("ShowToggledPanes"); }
    void UpdatePanes(int what, unsigned int flags) override {
        calls.push_back("UpdatePanes " + std::to_string(what) + " " + std::to_string(flags));
    }
    // A null or empty text still leaves the space after the number: "SetStatusText 0 ".
    void SetStatusText(int pane, const char16_t* text) override {
        calls.push_back("SetStatusText " + std::to_string(pane) + " " + narrow(text));
    }

    Calls calls;

private:
    static std::string narrow(const char16_t* text) {
        std::string out;
        for (; text != nullptr && *text != 0; ++text) {
            out += *text < 0x80 ? static_cast<char>(*text) : '?';
        }
        return out;
    }
};

// Records names only, without window or title, so a test sees which notices came and in what order
// but not for which frame.
class RecordingWindowTabs : public iWindowTabs {
public:
    RecordingWindowTabs() { iWindowTabs::Set(this); }
    ~RecordingWindowTabs() override { iWindowTabs::Set(nullptr); }

    void onMDICreate(const QWidget*, const QString&) override { calls.push_back("onMDICreate"); }
    void onMDIDestroy(const QWidget*) override { calls.push_back("onMDIDestroy"); }
    void onMDIActivate(const QWidget*, const QString&) override { calls.push_back("onMDIActivate"); }
    void onMDIUpdateFrameTitle(const QWidget*, const QString&) override { calls.push_back("onMDIUpdateFrameTitle"); }
    void UpdateTabs() override { calls.push_back("UpdateTabs"); }

    Calls calls;
};

// The application's resources as a test gives them: the browser profile it holds, nothing else.
class ApplicationResources : public iApplicationResources {
public:
    ApplicationResources() { iApplicationResources::Set(this); }
    ~ApplicationResources() override { iApplicationResources::Set(nullptr); }

    webview::BrowserProfile* GetBrowserProfile() const override { return profile; }

    // Borrowed, and null until the test sets it; it must outlive its use through the service.
    webview::BrowserProfile* profile = nullptr;
};

}  // namespace coretest
