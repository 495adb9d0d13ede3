// CProtocolNodeProperties: the protocol-level settings and subprotocol states in a component.
#include "nodes/model/ProtocolNodeProperties.h"

#include "nodes/model/NodeText.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CProtocolNode";

const kestrel::iProperty* findProperty(const kestrel::iComponentInfo* component, const char16_t* name) {
    const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
    return parameters != nullptr ? parameters->find(name) : nullptr;
}

kestrel::iProperty* findProperty(kestrel::iComponentInfo* component, const char16_t* name) {
    kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
    return parameters != nullptr ? parameters->find(name) : nullptr;
}

int integerOf(const kestrel::iProperty* property) {
    return property != nullptr && !property->hasNullValue() ? property->getValue().getInteger() : 0;
}

void readScale(kestrel::iComponentInfo* component, ProtocolNodeSettings& out) {
    if (const kestrel::iProperty* scale = findProperty(component, VLT_ProtocolScale2)) {
        out.scale = integerOf(scale);
        return;
    }
    out.scale = 100;
    if (const kestrel::iProperty* old = findProperty(component, VLT_ProtocolScale)) {
        // The old form stored a step, not a percentage.
        const int step = integerOf(old);
        out.scale = step == 2 ? 50 : (step == 1 ? 75 : 100);
        component->deleteParameter(VLT_ProtocolScale);
    }
    component->setParameter(VLT_ProtocolScale2, VLT_LongType, 0, u"Protocol Scale", u"");
    findProperty(component, VLT_ProtocolScale2)->setValue(kestrel::IntegerValue(out.scale));
}

void readAutoLayout(kestrel::iComponentInfo* component, ProtocolNodeSettings& out) {
    if (const kestrel::iProperty* layout = findProperty(component, VLT_ProtocolAutoLayout)) {
        out.autoLayout = !layout->hasNullValue() && layout->getValue().getBoolean();
        return;
    }
    CProtocolNodeProperties::SetBool(component, VLT_ProtocolAutoLayout, u"Protocol AutoLayout", true);
    out.autoLayout = true;
}

void readOptions(kestrel::iComponentInfo* component, ProtocolNodeSettings& out) {
    out.ownerAccessOnly = false;
    if (findProperty(component, VLT_ProtocolOptions) != nullptr) {
        out.ownerAccessOnly = CProtocolNodeProperties::HasOption(component, VLT_ProtocolOptionOwnerAccessOnly);
        return;
    }
    kestrel::iParameter* options = component->setParameter(VLT_ProtocolOptions, VLT_StringType, 0, VLT_ProtocolOptions, u"");
    kestrel::Array<kestrel::WideString> legal;
    legal.add(kestrel::WideString(VLT_ProtocolOptionOwnerAccessOnly));
    if (options != nullptr) {
        options->setLegalValues(legal);
    }
}

void readStickyNotes(kestrel::iComponentInfo* component, ProtocolNodeSettings& out) {
    out.stickyNotes.resize(0);
    if (findProperty(component, VLT_ProtocolStickyNotes) != nullptr) {
        NodeText::ListOf(component->getParameterValues(), VLT_ProtocolStickyNotes, out.stickyNotes);
        return;
    }
    component->setParameter(VLT_ProtocolStickyNotes, VLT_StringType, 0, VLT_ProtocolStickyNotes, u"");
}

}  // namespace

void CProtocolNodeProperties::ValidateComponentRevision(const kestrel::iPropertyCollection* parameters) {
    kestrel::guarded(kClass, u"ValidateComponentRevision", [&] {
        const kestrel::iProperty* revision = parameters != nullptr ? parameters->find(VLT_ComponentRevision) : nullptr;
        const int value = integerOf(revision);
        if (value > VLT_MaxCompatibleRevision) {
            throw kestrel::Exception(
                u"Protocol revision (%d) indicates an incompatible format exported from a newer version of the product.",
                value);
        }
    });
}

void CProtocolNodeProperties::EnsureProtocolIcon(kestrel::iComponentInfo* component) {
    kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
    if (parameters == nullptr || !NodeText::TextOf(parameters, VLT_ComponentIcon).isEmpty()) {
        return;
    }
    if (kestrel::iProperty* icon = parameters->find(VLT_ComponentIcon)) {
        icon->setValue(VLT_ProtocolNode);
    } else {
        NodeText::DeclareText(component, VLT_ComponentIcon, VLT_ProtocolNode);
    }
}

void CProtocolNodeProperties::Refresh(kestrel::iComponentInfo* component, ProtocolNodeSettings& out) {
    kestrel::guarded(kClass, u"RefreshProtocolProperties", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        ValidateComponentRevision(component->getParameterValues());
        readScale(component, out);
        readAutoLayout(component, out);
        if (findProperty(component, VLT_ByReference) == nullptr) {
            SetBool(component, VLT_ByReference, u"By Ref", false);
        }
        readOptions(component, out);
        readStickyNotes(component, out);
    });
}

bool CProtocolNodeProperties::GetBool(const kestrel::iComponentInfo* component, const char16_t* name) {
    const kestrel::iProperty* property = findProperty(component, name);
    return property != nullptr && !property->hasNullValue() && property->getValue().getBoolean();
}

bool CProtocolNodeProperties::SetExistingBool(kestrel::iComponentInfo* component, const char16_t* name, bool value) {
    kestrel::iProperty* property = findProperty(component, name);
    if (property == nullptr) {
        return false;
    }
    property->setValue(kestrel::BooleanValue(value));
    return true;
}

void CProtocolNodeProperties::SetBool(kestrel::iComponentInfo* component, const char16_t* name,
                                      const char16_t* description, bool value) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    if (findProperty(component, name) == nullptr) {
        component->setParameter(name, VLT_BoolType, 0, description, u"");
    }
    SetExistingBool(component, name, value);
}

bool CProtocolNodeProperties::SaveScale(kestrel::iComponentInfo* component, int scale) {
    kestrel::iProperty* property = findProperty(component, VLT_ProtocolScale2);
    if (property == nullptr) {
        return false;
    }
    property->setValue(kestrel::IntegerValue(scale));
    return true;
}

bool CProtocolNodeProperties::HasOption(const kestrel::iComponentInfo* component, const char16_t* option) {
    if (findProperty(component, VLT_ProtocolOptions) == nullptr) {
        return false;
    }
    kestrel::Array<kestrel::WideString> options;
    NodeText::ListOf(component->getParameterValues(), VLT_ProtocolOptions, options);
    for (std::uint32_t i = 0; i < options.getSize(); ++i) {
        if (NodeText::EqualsAZ(options[i].c_str(), option)) {
            return true;
        }
    }
    return false;
}

void CProtocolNodeProperties::SetOwnerAccessOnly(kestrel::iComponentInfo* component, bool ownerAccessOnly) {
    if (findProperty(component, VLT_ProtocolOptions) == nullptr) {
        return;
    }
    kestrel::Array<kestrel::WideString> options;
    if (ownerAccessOnly) {
        options.add(kestrel::WideString(VLT_ProtocolOptionOwnerAccessOnly));
    }
    NodeText::SetList(component->getParameterValues(), VLT_ProtocolOptions, options);
}

void CProtocolNodeProperties::SetProcessingOrder(kestrel::iComponentInfo* component, const char16_t* order) {
    kestrel::guarded(kClass, u"SetProcessingOrder", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        if (findProperty(component, VLT_ProcessingOrder) == nullptr) {
            component->setParameter(VLT_ProcessingOrder, VLT_StringType, 0, u"Processing Order", u"");
        }
        findProperty(component, VLT_ProcessingOrder)->setValue(order != nullptr ? order : u"");
    });
}

SubprotocolState CProtocolNodeProperties::StateOf(const kestrel::iComponentInfo* component) {
    if (GetBool(component, VLT_ByLocalReference)) {
        return SubprotocolState::InternalShortcut;
    }
    if (GetBool(component, VLT_ByReference)) {
        return SubprotocolState::Shortcut;
    }
    if (!GetBool(component, VLT_SubProtocolMadeLinkIntoCopy)) {
        return SubprotocolState::Copy;
    }
    return GetBool(component, VLT_SubProtocolModified) ? SubprotocolState::LinkMadeIntoCopyModified
                                                       : SubprotocolState::LinkMadeIntoCopy;
}
