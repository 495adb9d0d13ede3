// CLinkNode: the texts shown when the pointer rests on a node's icon.
#include "connection/model/ComponentClasses.h"
#include "connection/model/ServerConnection.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/model/NodeText.h"
#include "nodes/ui/NodeDocument.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Builds the hover texts of a node from two sources: its stored parameters for the component and
// port help, and the last run's status data for the error text. GetFlyOverHelp puts a notice in
// front of the help when the connection lacks the node's class, which IsOfUnknownClass decides. An
// empty string, or false from GetPortHelp, means that there is nothing to show.
const char16_t* const kClass = u"CLinkNode";

// Strips spaces, tabs and line ends from the end only, so "Sorts rows. \r\n" becomes "Sorts rows."
// while leading blanks and inner line breaks stay. A null c_str is read as empty text.
kestrel::WideString trimmedAtEnd(const kestrel::WideString& text) {
    const char16_t* chars = text.c_str() != nullptr ? text.c_str() : u"";
    std::u16string kept(chars);
    while (!kept.empty() && (kept.back() == u' ' || kept.back() == u'\t' || kept.back() == u'\r' || kept.back() == u'\n')) {
        kept.pop_back();
    }
    return kestrel::WideString(kept.c_str());
}

}  // namespace

bool CLinkNode::IsOfUnknownClass() const {
    return kestrel::guarded(kClass, u"IsOfUnknownClass", [&] {
        // Without a connection nothing can be said about the class, so the answer is false and no
        // notice appears.
        return m_connection.get() != nullptr && m_connection->LacksComponentClass(GetBuilderClassName().c_str());
    });
}

kestrel::WideString CLinkNode::GetFlyOverHelp() const {
    return kestrel::guarded(kClass, u"GetFlyOverHelp", [&] {
        const kestrel::iPropertyCollection* parameters = GetParameters();
        kestrel::WideString help(u"");
        // The presence of the help parameter decides, not its content: with fewer than two
        // elements the help is empty, and the component's comment is not used in its place.
        if (parameters != nullptr && parameters->find(VLT_ComponentHelp) != nullptr) {
            kestrel::Array<kestrel::WideString> texts;
            NodeText::ListOf(parameters, VLT_ComponentHelp, texts);
            help = texts.getSize() >= 2 ? trimmedAtEnd(texts[1]) : kestrel::WideString(u"");
        } else if (parameters != nullptr) {
            help = trimmedAtEnd(NodeText::TextOf(parameters, VLT_ComponentComment));
        }
        if (!IsOfUnknownClass()) {
            return help;
        }
        kestrel::WideString text = CComponentClasses::UnknownClassText(GetBuilderClassName().c_str());
        // The blank line is added only when help follows, so the notice alone does not end in
        // empty lines.
        if (!help.isEmpty()) {
            text += u"\n\n";
            text += help;
        }
        return text;
    });
}

bool CLinkNode::GetPortHelp(int type, kestrel::WideString& out) const {
    return kestrel::guarded(kClass, u"GetPortHelp", [&] {
        // Cleared first, so the caller does not see an earlier text when the answer is false.
        out = u"";
        // The data description of each port: elements 3 (input), 5 (pass) and 7 (fail).
        if (type < 0 || type > 2) {
            return false;
        }
        // Types 0, 1 and 2 give elements 3, 5 and 7. These are zero-based indexes, so the help of
        // type 1 needs a list of at least six elements.
        const std::uint32_t element = 3 + 2 * static_cast<std::uint32_t>(type);
        kestrel::Array<kestrel::WideString> help;
        NodeText::ListOf(GetParameters(), VLT_ComponentHelp, help);
        if (help.getSize() > element) {
            out = help[element];
        }
        return !out.isEmpty();
    });
}

kestrel::WideString CLinkNode::GetFlyOverError() {
    return kestrel::guarded(kClass, u"GetFlyOverError", [&] {
        CAddOnObject* mark = GetAddOn(2);
        iNodeRunDocument* document = NodeRunDocumentOf(GetProtocolDoc());
        CFlowStatusData* run = document != nullptr ? document->GetRunStatusData() : nullptr;
        // The error text belongs to the visible mark in add-on slot 2; while that mark is hidden,
        // errors held by the run are not shown.
        if (mark == nullptr || !mark->IsVisible() || run == nullptr) {
            return kestrel::WideString(u"");
        }
        CFlowStatusData::Texts messages;
        CFlowStatusData::Texts locations;
        kestrel::WideString jobId;
        {
            // The lock is held just long enough to copy the messages, their locations and the job
            // id, so that the three belong together. The searches below work on the copies.
            CFlowStatusData::Lock hold(*run);
            run->GetErrors(messages, locations);
            jobId = run->GetJobId();
        }
        const kestrel::WideString runtimeId = GetRuntimeID();
        for (std::uint32_t i = 0; i < locations.getSize(); ++i) {
            // Messages and locations are parallel lists, and the size check covers a location that
            // has no message beside it.
            if (locations[i] == runtimeId && i < messages.getSize()) {
                return trimmedAtEnd(messages[i]);
            }
        }
        // The second search is for locations written with the job in front: job id "J7" and
        // runtime id "12" are looked for as "J7:12". It runs only when no location matched the
        // bare runtime id.
        kestrel::WideString jobKey;
        jobKey.format(u"%ls:%ls", jobId.c_str() != nullptr ? jobId.c_str() : u"",
                      runtimeId.c_str() != nullptr ? runtimeId.c_str() : u"");
        for (std::uint32_t i = 0; i < locations.getSize(); ++i) {
            if (NodeText::EqualsAZ(locations[i].c_str(), jobKey.c_str()) && messages.getSize() > 0) {
                return trimmedAtEnd(messages[0]);
            }
        }
        return kestrel::WideString(u"");
    });
}
