// The override prompt's texts and the remembered choice in the settings store.
#include "lists/model/OverrideFormatRules.h"

#include <cstdint>

#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Registry.h"

namespace {

constexpr const char16_t* kListClass = u"CFormatListCtrl";
constexpr const char16_t* kDontAskValue = u"DontAskToOverrideStyleFormat";

}  // namespace

namespace overrideformat {

kestrel::WideString Caption(const kestrel::WideString& format) {
    kestrel::WideString caption(u"Override ");
    caption += format;
    caption += u" Format";
    return caption;
}

kestrel::WideString Message(const kestrel::WideString& format, const kestrel::WideString& style) {
    kestrel::WideString text(u"\"");
    text += format;
    text += u"\" format is inherited from the style \"";
    text += style;
    text += u"\" and cannot be modified. You can only override it by adding a new format.\r\n\r\nWould you like to add a new \"";
    text += format;
    text += u"\" format now?";
    return text;
}

bool AlwaysOverrideStyles() {
    bool always = false;
    kestrel::guardedCatch(kListClass, u"AlwaysOverrideStyles", [&] {
        zqRegistry registry;
        std::int32_t value = 0;
        always = registry.Connect(zqRegistry::keyCurrentUser) &&
                 registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll) &&
                 registry.GetValue(kDontAskValue, value) && value == 1;
    });
    return always;
}

void SetAlwaysOverrideStyles() {
    kestrel::guardedCatch(kListClass, u"SetAlwaysOverrideStyles", [&] {
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(CQNRegistryKeys::GetInstance().GetMainKey().c_str(), zqRegistry::AccessAll)) {
            registry.SetValue(kDontAskValue, std::int32_t{1});
        }
    });
}

}  // namespace overrideformat
