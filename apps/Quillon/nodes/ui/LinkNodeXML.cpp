// CLinkNode and CProtocolNode: the node's component written as component XML for a purpose.
#include <vector>

#include "nodes/model/ComponentNodeRefresh.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Registrations carry the server version of the node's connection.
class XMLCleanServices : public iNodeRefreshServices {
public:
    // The connection is borrowed, not owned, and may be null; the version is then empty.
    explicit XMLCleanServices(CQNServerConnection* connection) : m_connection(connection) {}
    kestrel::WideString GetServerVersion() override {
        return m_connection != nullptr ? m_connection->GetServerVersion() : kestrel::WideString(u"");
    }

private:
    CQNServerConnection* m_connection;
};

// The registration kind of the clean-up: 2 for the package purposes, 1 for the other exports and
// the save, 0 for the search.
int registrationModeOf(int purpose) {
    // Tested first because 2 would also pass the test below. Purposes 1 and 3 give 1, 2 and 4 give
    // 2, and 6 gives 0.
    if (purpose == 2 || purpose == 4) {
        return 2;
    }
    return purpose <= 3 ? 1 : 0;
}

// Other purposes, such as the 7 that Validate uses, write the node's own component as it stands.
bool writesCleanClone(int purpose) { return (purpose >= 1 && purpose <= 4) || purpose == 6; }

}  // namespace

void CLinkNode::ConstructComponentXML(kestrel::Array<unsigned char>& buffer, XMLOptions options, bool clearLocalIds) const {
    kestrel::guarded(u"CLinkNode", u"ConstructComponentXML", [&] {
        if (m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::CXMLWriterFunctions writer;
        // Format and purpose are separate choices, so a writer can carry a flag for each; a format
        // other than 2 or 3 sets none.
        if (options.format == 2) {
            writer.SetWriterFlag(kestrel::CXMLWriterFunctions::LegacyProtocolLayout);
        } else if (options.format == 3) {
            CProtocolValidator::SetXMLWriterForValidationFormat(writer);
        }
        if (options.purpose == 1) {
            writer.SetWriterFlag(kestrel::CXMLWriterFunctions::WriteLegacyStickyNote);
        } else if (options.purpose == 6) {
            writer.SetWriterFlag(kestrel::CXMLWriterFunctions::ExpandInternalShortcuts);
        }
        if (!writesCleanClone(options.purpose)) {
            writer.WriteToBuffer(buffer, m_component.get(), false, nullptr);
            return;
        }
        // The clean-up changes the component it is given, so it works on a clone and the node's
        // own component keeps its IDs and registrations.
        kestrel::Object* copied = m_component->clone();
        const kestrel::Ptr<kestrel::iComponentInfo> clone(static_cast<kestrel::iComponentInfo*>(copied->getAs(kestrel::iComponentInfo::Tag())));
        XMLCleanServices services(m_connection.get());
        CComponentNodeRefresh::CleanComponentForXML(clone.get(), registrationModeOf(options.purpose), clearLocalIds, &services);
        writer.WriteToBuffer(buffer, clone.get(), false, nullptr);
    });
}

void CProtocolNode::ConstructComponentXML(kestrel::Array<unsigned char>& buffer, XMLOptions options, bool clearLocalIds) const {
    kestrel::guarded(u"CProtocolNode", u"ConstructComponentXML", [&] {
        kestrel::iComponentInfo* component = m_component.get();
        // Only purposes 1 and 2 leave the two flags out; a save with purpose 3, for instance,
        // writes them like the other parameters.
        if (component == nullptr || (options.purpose != 1 && options.purpose != 2)) {
            CLinkNode::ConstructComponentXML(buffer, options, clearLocalIds);
            return;
        }
        // The flags are taken out while the XML is written and always put back, each as it was.
        struct Kept {
            const char16_t* name;
            kestrel::Ptr<kestrel::iProperty> property;
        };
        std::vector<Kept> kept;
        for (const char16_t* name : {VLT_SubProtocolModified, VLT_SubProtocolMadeLinkIntoCopy}) {
            kestrel::iParameter* parameter = component->findParameter(name);
            if (parameter != nullptr) {
                // The property is held before its parameter is deleted, so its type and value are
                // still there to copy back.
                kept.push_back({name, static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()))});
                // Taken from the live component because the base method makes its clone from that
                // one. Until putBack runs, the node lacks these parameters, although this method
                // is const.
                component->deleteParameter(name);
            }
        }
        const auto putBack = [&] {
            for (const Kept& flag : kept) {
                const auto* source = static_cast<const kestrel::iParameter*>(flag.property->findAs(kestrel::iParameter::Tag()));
                // Made again with the old type and empty values, then filled from the kept
                // parameter. A flag that was absent at the start was not kept, so it is not
                // created here.
                kestrel::iParameter* again = component->setParameter(flag.name, source->getType(), 0, u"", u"");
                again->assignFrom(source, 0xFFFF);
            }
        };
        // Covers the way out by an exception; the call after the base method covers the normal
        // one.
        kestrel::OnFailure restore(putBack);
        CLinkNode::ConstructComponentXML(buffer, options, clearLocalIds);
        putBack();
    });
}

// The XML is built first and then judged by the primary connection's validator. A missing primary
// connection or component throws.
int CLinkNode::Validate(CQNServerConnection* primary, int action, bool showMessage) {
    return kestrel::guarded(u"CLinkNode", u"Validate", [&] {
        if (primary == nullptr || m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        if (auto* protocol = static_cast<kestrel::iProtocolInfo*>(m_component->findAs(kestrel::iProtocolInfo::Tag()))) {
            // Done before the XML is built, so that the bytes sent to the validator carry the
            // confirmed IDs.
            protocol->confirmComponentIDs(true, nullptr);
        }
        XMLOptions options;
        // Export and save are validated on a cleaned clone, as purposes 1 and 3; other actions use
        // 7 and so the component as it is.
        options.purpose = action == CValidationResults::ActionExport ? 1 : action == CValidationResults::ActionSave ? 3 : 7;
        options.format = 3;
        kestrel::Array<unsigned char> bytes;
        ConstructComponentXML(bytes, options, false);
        // Comes after the XML, so a failure while building it leaves the earlier results in place.
        PrepareForValidation();
        // The node's own connection goes along if it has one, otherwise the primary; the validator
        // is the primary's in both cases.
        CQNServerConnection* connection = m_connection.get() != nullptr ? m_connection.get() : primary;
        return primary->GetValidator().ValidateNode(this, m_validationResults.get(), connection, GetName().c_str(),
                                                    action, bytes, showMessage, m_component.get());
    });
}

void CLinkNode::PrepareForValidation() {
    kestrel::guarded(u"CLinkNode", u"PrepareForValidation", [&] {
        if (m_validationResults.get() != nullptr) {
            // The results object is emptied and used again, so whoever already holds it sees the
            // new results.
            m_validationResults->Clear();
        } else {
            m_validationResults = CValidationResults::newInstance();
        }
    });
}
