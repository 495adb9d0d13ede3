// CKeepPropertiesPreview: the property names a component's data carries, if need be from a previewer.
#include "nodes/model/KeepPropertiesPreview.h"

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "nodes/model/NodeText.h"
#include "nodes/model/ParameterUtilServices.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "Farwire2/RunnerSoap.h"
#include "zqParser/ParameterCollection.h"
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
#include "kestrelCore/Unicode.h"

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

// The local files that the parameters name, by parameter name.
std::map<std::u16string, kestrel::WideString> localFilesOf(kestrel::iPropertyCollection* copy) {
    std::map<std::u16string, kestrel::WideString> files;
    for (std::uint32_t i = 0; i < copy->getSize(); ++i) {
        const kestrel::iProperty* property = copy->get(i);
        if (property != nullptr && namesLocalFile(property)) {
            files[property->getName()] = NodeText::TextOf(copy, property->getName());
        }
    }
    return files;
}

// The text links of the copy are written to private temporary files while it is resolved; those
// are ours and go once the preview is over. A file a parameter named before is the user's and stays.
class ResolvedFiles {
public:
    ResolvedFiles(const std::map<std::u16string, kestrel::WideString>& before,
                  const std::map<std::u16string, kestrel::WideString>& after) {
        for (const auto& [name, path] : after) {
            const auto found = before.find(name);
            if (!path.isEmpty() && (found == before.end() || !(found->second == path))) {
                kestrel::NarrowString narrow;
                kestrel::util::ConvertStringtoUTF8(path, narrow);
                m_made.emplace_back(narrow.c_str());
            }
        }
    }
    ~ResolvedFiles() {
        for (const std::string& path : m_made) {
            ::unlink(path.c_str());
        }
    }
    ResolvedFiles(const ResolvedFiles&) = delete;
    ResolvedFiles& operator=(const ResolvedFiles&) = delete;

private:
    std::vector<std::string> m_made;
};

// Each local file goes to the server only with the user's consent; a declined one stays where it is
// and the copy keeps its local name.
void sendLocalFiles(CQNServerConnection* connection, kestrel::iPropertyCollection* copy,
                    const std::map<std::u16string, kestrel::WideString>& localFiles, iKeepPropertiesFiles& files) {
    for (const auto& [name, local] : localFiles) {
        if (local.isEmpty() || !files.ConfirmCopy(local.c_str())) {
            continue;
        }
        iServerFileCopy& server = ParameterUtil::ServerFileCopy();
        kestrel::WideString folder;
        server.GetUserDataFolder(connection, folder);
        const kestrel::WideString remote = CKeepPropertiesPreview::ServerPathOf(folder.c_str(), local.c_str());
        server.CopyToServer(connection, local.c_str(), remote.c_str());
        copy->find(name.c_str())->setValue(remote.c_str());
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

kestrel::WideString CKeepPropertiesPreview::ServerPathOf(const char16_t* userFolder, const char16_t* localPath) {
    kestrel::WideString local(localPath != nullptr ? localPath : u"");
    local.replace(u"\\", u"/");
    const std::uint32_t slash = local.findLast(u"/");
    kestrel::WideString fileName;
    if (slash == kestrel::WideString::npos) {
        fileName = local;
    } else {
        local.mid(slash + 1, local.getLength() - slash - 1, fileName);
    }
    kestrel::WideString path(userFolder != nullptr ? userFolder : u"");
    path += ServerFolder;
    path += u"/";
    path += fileName;
    path.replace(u"\\", u"/");
    return path;
}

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
                                               kestrel::iProtocolInfo* enclosing, const char16_t* guid,
                                               iKeepPropertiesFiles* files, kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kPreviewClass, u"GetKeepProperties", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::iParameter* keep = component->findParameter(VLT_KeepProperties);
        if (keep == nullptr || NodeText::EqualsAZ(keep->getType(), VLT_PromotedGroupMemberType)) {
            LoadDataFromFile(connection, component, enclosing, guid, files, names);
            return;
        }
        const kestrel::WideString text = NodeText::TextOf(component->getParameterValues(), VLT_KeepProperties);
        if (text.isEmpty()) {
            LoadDataFromFile(connection, component, enclosing, guid, files, names);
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
                                              kestrel::iProtocolInfo* enclosing, const char16_t* guid,
                                              iKeepPropertiesFiles* files, kestrel::Array<kestrel::WideString>& names) {
    return kestrel::guarded(kPreviewClass, u"LoadDataFromFile", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr || connection == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::Object* cloned = component->getParameterValues()->clone();
        kestrel::Ptr<kestrel::iPropertyCollection> copy(
            static_cast<kestrel::iPropertyCollection*>(cloned->getAs(kestrel::iPropertyCollection::Tag())));
        const std::map<std::u16string, kestrel::WideString> named = localFilesOf(copy.get());
        auto* links = static_cast<kestrel::iParameterCollection*>(copy->getAs(kestrel::iParameterCollection::Tag()));
        CParameterCollection::resolvePromotions(links, nullptr, component, enclosing);
        CParameterCollection::resolve(links, nullptr, component, enclosing);
        const std::map<std::u16string, kestrel::WideString> localFiles = localFilesOf(copy.get());
        const ResolvedFiles resolved(named, localFiles);
        iKeepPropertiesFiles none;
        sendLocalFiles(connection, copy.get(), localFiles, files != nullptr ? *files : none);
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
