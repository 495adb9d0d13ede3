// The link options text read, changed and written.
#include "dialogs/model/LinkOptionsRules.h"

#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"

namespace linkoptions {
namespace {

constexpr const char16_t* kWindowTypes[WindowTypeCount] = {
    u"Same Window",       u"New Window",       u"Pop-up Window",    u"Same Tessary Tab",
    u"New Tessary Tab",   u"Left Tessary Pane", u"Inherit from Form",
};

struct OlderName {
    const char16_t* text;
    int windowType;
};
constexpr OlderName kOlderNames[] = {
    {u"Inherit from Parent", InheritFromForm},
    {u"Replace Current Results", SameWindow},
    {u"Result", SameWindow},
    {u"Append to Current Results", NewTessaryTab},
    {u"Input Form", LeftTessaryPane},
};

bool isTrue(const kestrel::WideString& text) { return text.equalsNoCase(u"True"); }

const char16_t* optionUnits(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// Element 0 names a version or, in the oldest form, the window type itself.
bool acceptedFirstElement(const kestrel::WideString& first) {
    return ReadWindowType(first) >= 0 || first.equalsNoCase(u"Left Pane") || first == u"100" || first == u"200";
}

}  // namespace

const char16_t* WindowTypeText(int windowType) {
    return windowType >= 0 && windowType < WindowTypeCount ? kWindowTypes[windowType] : u"";
}

int ReadWindowType(const kestrel::WideString& text) {
    for (int type = 0; type < WindowTypeCount; ++type) {
        if (text.equalsNoCase(kWindowTypes[type])) {
            return type;
        }
    }
    for (const OlderName& older : kOlderNames) {
        if (text.equalsNoCase(older.text)) {
            return older.windowType;
        }
    }
    return -1;
}

Texts Split(const kestrel::WideString& text) {
    Texts elements;
    kestrel::util::singleStringToMultipleStrings(optionUnits(text), u",", elements, false);
    return elements;
}

Options Read(const Texts& elements, int kind) {
    Options options;
    options.windowType = kind == 2 ? InheritFromForm : SameWindow;
    const std::uint32_t n = elements.getSize();
    if (n == 0) {
        return options;
    }
    if (!acceptedFirstElement(elements[0])) {
        throw kestrel::Exception(u"Unsupported Link Options version: %ls", optionUnits(elements[0]));
    }
    const kestrel::WideString& type = n == 1 ? elements[0] : elements[1];
    options.windowType = ReadWindowType(type);
    if (options.windowType < 0) {
        throw kestrel::Exception(u"Unsupported window type: %ls", optionUnits(type));
    }
    for (int flag = 0; flag < FlagCount; ++flag) {
        const std::uint32_t at = static_cast<std::uint32_t>(flag) + 2;
        if (at < n) {
            options.flags[flag] = isTrue(elements[at]);
        }
    }
    options.width = n > 9 ? elements[9] : kestrel::WideString(u"");
    options.height = n > 10 ? elements[10] : kestrel::WideString(u"");
    return options;
}

Options DefaultsFor(int windowType) {
    Options options;
    options.windowType = windowType;
    const bool popup = windowType == PopupWindow;
    for (Flag bar : {StatusBar, Toolbar, MenuBar, ScrollBars, AddressBar}) {
        options.flags[bar] = !popup;
    }
    options.flags[Resizable] = true;
    options.flags[WindowSize] = popup;
    options.width = popup ? u"400" : u"";
    options.height = popup ? u"400" : u"";
    return options;
}

void SetWindowSize(Options& options, bool on) {
    options.flags[WindowSize] = on;
    options.width = on ? u"400" : u"";
    options.height = on ? u"400" : u"";
}

EnableStates EnableStatesOf(const Options& options) {
    EnableStates states;
    const bool browser = options.windowType == NewWindow || options.windowType == PopupWindow;
    states.bars = options.windowType == NewWindow;
    states.resizable = browser;
    states.size = browser && options.flags[WindowSize];
    return states;
}

kestrel::WideString Write(const Options& options) {
    kestrel::WideString text(u"200,");
    text += WindowTypeText(options.windowType);
    for (bool flag : options.flags) {
        text += flag ? u",True" : u",False";
    }
    text += u",";
    text += options.width.isEmpty() ? u"0" : options.width.c_str();
    text += u",";
    text += options.height.isEmpty() ? u"0" : options.height.c_str();
    return text;
}

kestrel::WideString GetWindowTypeText(const kestrel::WideString& text) {
    const Texts elements = Split(text);
    if (elements.getSize() == 0) {
        return kestrel::WideString(u"");
    }
    return elements.getSize() == 1 ? elements[0] : elements[1];
}

kestrel::WideString GetDisplayValue(const Texts& value) {
    const kestrel::WideString options = value[0];
    const Texts elements = Split(options);
    kestrel::WideString text = GetWindowTypeText(options);
    const bool newWindow = text.equalsNoCase(u"New Window");
    const bool popup = text.equalsNoCase(u"Pop-up Window");
    const std::uint32_t n = elements.getSize();
    auto part = [&](const char16_t* label, std::uint32_t at) {
        if (at < n) {
            text += label;
            text += optionUnits(elements[at]);
        }
    };
    if (newWindow) {
        part(u"; Status bar=", 2);
        part(u"; Toolbar=", 3);
        part(u"; Menu bar=", 4);
        part(u"; Scroll bars=", 6);
        part(u"; Address bar=", 7);
    }
    if (newWindow || popup) {
        part(u"; Resizable=", 5);
        if (n > 8 && isTrue(elements[8])) {
            part(u"; Width=", 9);
            part(u"; Height=", 10);
        }
    }
    return text;
}

}  // namespace linkoptions
