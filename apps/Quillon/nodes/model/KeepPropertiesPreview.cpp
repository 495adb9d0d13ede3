// CKeepPropertiesPreview: the property names a component's data carries, if need be from a previewer.
#include "KeepPropertiesPreview.h"

#include "NodeText.h"
#include "RemoteSoapHolder.h"
#include "ServerConnection.h"
#include "Farwire2/RunnerSoap.h"
#include "zqbaseclient/PropertyCollection.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace {

constexpr const char16_t* kPreviewClass = u"CLinkNode";

void appendOnce(kestrel::Array<kestrel::WideString>& names, const kestrel::WideString& name) {
    if (!name.isEmpty() && names.findNoCase(name.c_str()) == kestrel::Array<kestrel::WideString>::npos) {
        names.add(name);
    }
}

bool namesLocalFile(const kestrel::iProperty* property) {
    const kestrel::iMetaData* info = property->findInfo();
    const kestrel::iPropertyCollection* meta = info != nullptr ? info->findMetaData() : nullptr;
    const kestrel::iProperty* flag = meta != nullptr ? meta->find(u"VLT_TextURLFile") : nullptr;
    return flag != nullptr && !flag->hasNullValue() && flag->getValue().getBoolean();
}

// Each local file goes to the server only with the user's consent; a declined one stays where it is
// and the copy keeps its local name.
void sendLocalFiles(kestrel::iPropertyCollection* copy, iKeepPropertiesFiles& files) {
    for (std::uint32_t i = 0; i < copy->getSize(); ++i) {
        kestrel::iProperty* property = copy->get(i);
        if (property == nullptr || !namesLocalFile(property)) {
            continue;
        }
        const kestrel::WideString local = NodeText::TextOf(copy, property->getName());
        kestrel::WideString remote;
        if (!local.isEmpty() && files.ConfirmCopy(local.c_str()) && files.CopyToServer(local.c_str(), remote)) {
            property->setValue(remote.c_str());
        }
    }
}

void setText(kestrel::iPropertyCollection* copy, const char16_t* name, const char16_t* value) {
    if (kestrel::iProperty* property = copy->find(name)) {
        property->setValue(value);
    } else {
        copy->define(name, value, 0);
    }
}

}  // namespace

bool iKeepPropertiesFiles::ConfirmCopy(const char16_t*) { return false; }
bool iKeepPropertiesFiles::CopyToServer(const char16_t*, kestrel::WideString&) { return false; }

void CKeepPropertiesPreview::AppendFileTextNames(const char16_t* fileText, kestrel::Array<kestrel::WideString>& names) {
    kestrel::WideString line(fileText != nullptr ? fileText : u"");
    const std::uint32_t end = line.find(u"\n");
    if (end != kestrel::WideString::npos) {
        kestrel::WideString first;
        line.mid(0, end, first);
        line = first;
    }
    kestrel::Array<kestrel::WideString> pieces;
    kestrel::util::splitString(line.c_str(), u"\t", pieces);
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        appendOnce(names, pieces[i]);
    }
}

void CKeepPropertiesPreview::GetKeepProperties(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                               const char16_t* guid, iKeepPropertiesFiles* files,
                                               kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kPreviewClass, u"GetKeepProperties", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::iParameter* keep = component->findParameter(VLT_KeepProperties);
        if (keep == nullptr || NodeText::EqualsAZ(keep->getType(), VLT_PromotedGroupMemberType)) {
            LoadDataFromFile(connection, component, guid, files, names);
            return;
        }
        const kestrel::WideString text = NodeText::TextOf(component->getParameterValues(), VLT_KeepProperties);
        if (text.isEmpty()) {
            LoadDataFromFile(connection, component, guid, files, names);
            return;
        }
        kestrel::Array<kestrel::WideString> pieces;
        kestrel::util::splitString(text.c_str(), u",", pieces);
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            appendOnce(names, pieces[i]);
        }
    });
}

bool CKeepPropertiesPreview::LoadDataFromFile(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                              const char16_t* guid, iKeepPropertiesFiles* files,
                                              kestrel::Array<kestrel::WideString>& names) {
    return kestrel::guarded(kPreviewClass, u"LoadDataFromFile", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr || connection == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::Object* cloned = component->getParameterValues()->clone();
        kestrel::Ptr<kestrel::iPropertyCollection> copy(
            static_cast<kestrel::iPropertyCollection*>(cloned->getAs(kestrel::iPropertyCollection::Tag())));
        iKeepPropertiesFiles none;
        sendLocalFiles(copy.get(), files != nullptr ? *files : none);
        if (kestrel::iProperty* maximum = copy->find(VLT_Maximum)) {
            maximum->setValue(kestrel::IntegerValue(5));
        } else {
            copy->define(VLT_Maximum, kestrel::IntegerValue(5), 0);
        }
        setText(copy.get(), VLT_WebExports, u"FileText");
        const bool join = NodeText::EqualsAZ(guid, JoinPreviewerGuid);
        if (!join) {
            setText(copy.get(), u"SourceComponent", guid);
        }
        kestrel::WideString hint;
        kestrel::util::newGuidText(hint);
        setText(copy.get(), VLT_JobIDHint, hint.c_str());
        setText(copy.get(), VLT_PoolIdParam, VLT_ClientUtilsPoolId);

        RemoteRunnerHolder runner(connection);
        kestrel::WideString endpoint;
        connection->GetEndpoint(VLT_RUNNERENDPOINT, endpoint);
        runner->SetEndpoint(endpoint.c_str());
        kestrel::Ptr<CPropertyCollection> results(CPropertyCollection::newInstance());
        kestrel::WideString jobId;
        bool answered = false;
        const bool ran = kestrel::guardedCatch(kPreviewClass, u"LoadDataFromFile", [&] {
            const int status = runner.runner().LaunchBlockingProtocol(join ? u"Join Previewer" : u"Source Previewer",
                                                                      copy.get(), Timeout, true, results.get(), jobId);
            if (status == CompletedStatus && results->find(u"FileText") != nullptr) {
                AppendFileTextNames(NodeText::TextOf(results.get(), u"FileText").c_str(), names);
                answered = true;
            }
        });
        if (!jobId.isEmpty()) {
            kestrel::guardedCatch(kPreviewClass, u"LoadDataFromFile", [&] { runner.runner().ReleaseJob(jobId.c_str()); });
        }
        return ran && answered;
    });
}
