// CComparisonForm: each side of a comparison as a protocol window holds it once read from what a
// save stores of it, with the identities that only one side's reading would make up shared.
#include "compare/model/ComparisonForm.h"

#include "nodes/model/ComponentNodeRefresh.h"
#include "nodes/model/MadeIdentities.h"
#include "nodes/model/NodeText.h"
#include "nodes/model/ProtocolNodeProperties.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CComparisonForm";

kestrel::iProtocolInfo* protocolInside(kestrel::iComponentInfo* component) {
    return component != nullptr ? static_cast<kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
}

kestrel::Ptr<kestrel::iComponentInfo> copyOf(const kestrel::iComponentInfo& model) {
    kestrel::Object* copied = model.clone();
    return kestrel::Ptr<kestrel::iComponentInfo>(
        static_cast<kestrel::iComponentInfo*>(copied->getAs(kestrel::iComponentInfo::Tag())));
}

// What a save stores of the model, read back as the designer reads a protocol it opens: with the
// error handling in its display form. The refresh services are the defaults: the lists they would
// offer are taken out before the write.
kestrel::Ptr<kestrel::iComponentInfo> storedForm(kestrel::iComponentInfo& model) {
    iNodeRefreshServices none;
    CComponentNodeRefresh::CleanComponentForXML(&model, 0, false, &none);
    kestrel::Array<unsigned char> bytes;
    kestrel::CXMLWriterFunctions().WriteToBuffer(bytes, &model, false, nullptr);
    kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
    reader->SetReferenceResolutionHandling(0, nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    reader->ReadXMLFromBuffer(bytes, object, false, true, nullptr);
    auto* read = object.get() != nullptr
                     ? static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()))
                     : nullptr;
    if (read == nullptr) {
        kestrel::throwNullDereference();
    }
    read->ConvertErrorHandlingParamsForUIDisplay();
    return kestrel::Ptr<kestrel::iComponentInfo>(read);
}

// An identity a reading made up counts as none.
kestrel::WideString identityOf(kestrel::iComponentInfo& component) {
    const kestrel::WideString identity = NodeText::TextOf(component.getParameterValues(), VLT_ComponentGUID);
    return madeidentities::WasMade(identity) ? kestrel::WideString() : identity;
}

void giveIdentity(kestrel::iComponentInfo& component, const kestrel::WideString& identity) {
    if (kestrel::iProperty* stored = component.getParameterValues()->find(VLT_ComponentGUID)) {
        stored->setValue(identity.c_str());
    } else {
        NodeText::DeclareText(&component, VLT_ComponentGUID, identity.c_str());
    }
}

// The pair at one place, then the pairs inside when both are protocols.
void shareIdentities(kestrel::iComponentInfo& left, kestrel::iComponentInfo& right) {
    const kestrel::WideString leftIdentity = identityOf(left);
    const kestrel::WideString rightIdentity = identityOf(right);
    if (leftIdentity.isEmpty() && rightIdentity.isEmpty()) {
        kestrel::WideString made;
        kestrel::util::newGuidText(made);
        giveIdentity(left, made);
        giveIdentity(right, made);
    } else if (leftIdentity.isEmpty()) {
        giveIdentity(left, rightIdentity);
    } else if (rightIdentity.isEmpty()) {
        giveIdentity(right, leftIdentity);
    }
    const kestrel::iProtocolInfo* leftProtocol = protocolInside(&left);
    const kestrel::iProtocolInfo* rightProtocol = protocolInside(&right);
    if (leftProtocol == nullptr || rightProtocol == nullptr) {
        return;
    }
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = leftProtocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iComponentInfo* member = members[i].get();
        if (member == nullptr) {
            kestrel::throwNullDereference();
        }
        if (kestrel::iComponentInfo* other = rightProtocol->getComponentByLocalID(member->getLocalID(false))) {
            shareIdentities(*member, *other);
        }
    }
}

// What a window fills in as it reads the protocol: its root node's refresh, then each member's as
// its node is made, a subprotocol's members as its own window would.
void readAsShown(kestrel::iComponentInfo& component, bool root) {
    iNodeRefreshServices none;
    ComponentNodeSettings node;
    kestrel::iProtocolInfo* protocol = protocolInside(&component);
    if (protocol != nullptr) {
        CProtocolNodeProperties::EnsureProtocolIcon(&component);
    }
    CComponentNodeRefresh::Refresh(&component, false, !root, &none, node);
    if (protocol == nullptr) {
        return;
    }
    ProtocolNodeSettings settings;
    CProtocolNodeProperties::Refresh(&component, settings);
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        if (members[i].get() == nullptr) {
            kestrel::throwNullDereference();
        }
        readAsShown(*members[i], false);
    }
}

}  // namespace

void CComparisonForm::Make(const kestrel::iComponentInfo* left, const kestrel::iComponentInfo* right,
                           kestrel::Ptr<kestrel::iComponentInfo>& leftForm,
                           kestrel::Ptr<kestrel::iComponentInfo>& rightForm) {
    kestrel::guarded(kClass, u"Make", [&] {
        leftForm = left != nullptr ? copyOf(*left) : kestrel::Ptr<kestrel::iComponentInfo>();
        rightForm = right != nullptr ? copyOf(*right) : kestrel::Ptr<kestrel::iComponentInfo>();
        // Shared first, so that the readings below make no identity up where one side has one.
        if (leftForm.get() != nullptr && rightForm.get() != nullptr) {
            shareIdentities(*leftForm, *rightForm);
        }
        // A window's reading, then what a save of that window stores: each default is then written
        // as a save writes it, whichever side had it already.
        for (kestrel::Ptr<kestrel::iComponentInfo>* form : {&leftForm, &rightForm}) {
            if (form->get() != nullptr) {
                readAsShown(**form, true);
                *form = storedForm(**form);
            }
        }
    });
}
