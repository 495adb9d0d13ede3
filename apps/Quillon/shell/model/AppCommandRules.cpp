// The rules of the application's commands: texts, the home page, the options' redraws, templates.
#include "shell/model/AppCommandRules.h"

#include <string>

#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QNTemplates.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::WideString;

namespace appcommands {

// Decides what some of the application's commands do, apart from the widgets that carry it out.
// HomePageAddress, RedrawOfOptions and UpdateNewFromTemplate turn their argument into an address,
// a set of flags or a command state and keep nothing. NewProtocolFromTemplate instead drives the
// caller's iNewFromTemplate step by step and records the chosen template through CQNTemplates.
WideString HomePageAddress(const char16_t* root) {
    std::u16string text(root != nullptr ? root : u"");
    if (text.size() <= 1) {
        return WideString(u"");
    }
    std::u16string folded = text;
    for (char16_t& c : folded) {
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    if (folded.find(u"http:") == std::u16string::npos && folded.find(u"https:") == std::u16string::npos) {
        return WideString(kLocalHomePage);
    }
    return WideString(text.c_str());
}

OptionsRedraw RedrawOfOptions(std::uint32_t changeBits) {
    // The bits are tested independently: 6 (4 + 2) sets helpPaneShowsNoComponent and openDocuments
    // and leaves jobsPaneRefresh false.
    OptionsRedraw redraw;
    redraw.helpPaneShowsNoComponent = (changeBits & 4u) != 0;
    redraw.jobsPaneRefresh = (changeBits & 16u) != 0;
    redraw.openDocuments = (changeBits & 3u) != 0;
    return redraw;
}

void NewProtocolFromTemplate(iNewFromTemplate& widgets) {
    WideString path;
    if (!widgets.ChooseTemplate(path)) {
        return;
    }
    const ComponentDefStruct* item = CQNTemplates::FindTemplate(path.c_str());
    if (item == nullptr) {
        return;
    }
    // Recorded before the document is opened, so the choice is remembered even when
    // OpenInNewDocument returns false.
    CQNTemplates::SetLastUsedTemplate(path.c_str());
    if (widgets.OpenInNewDocument(*item)) {
        kestrel::Array<WideString> help;
        widgets.GetComponentHelp(help);
        // Entry 1 is written below; with a single entry the exception carries index 1 and highest
        // index 0.
        if (help.getSize() < 2) {
            throw kestrel::InvalidIndexException(1, static_cast<int>(help.getSize()) - 1);
        }
        const WideString& title = !item->label.isEmpty() ? item->label : item->name;
        help[1].format(u"New protocol created from template %ls", title.c_str());
        widgets.SetComponentHelp(help);
        widgets.SetComponentPath(u"Unknown");
        widgets.ShowRootInHelpPane();
    }
    widgets.RefreshWindowTabs();
}

doccmd::CommandUpdate UpdateNewFromTemplate(bool hasTemplates) {
    return doccmd::Decide(u"New protocol from template", u"Create a new protocol from template",
                          hasTemplates ? nullptr
                                       : u"The protocol database has no templates: "
                                         u"a template is a protocol in Protocols\\Utilities\\Internals\\Templates");
}

}  // namespace appcommands
