// One XML file's object imported into a database folder, with the clash questions of the import.
#include "explorer/model/ExplorerImport.h"

#include <vector>

#include "Farwire2/XmldbSoap.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "explorer/model/ExplorerTree.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace ExplorerImport {

namespace {

constexpr const char16_t* kImportClass = u"CExplorerTreeCtrl";
constexpr int kChoiceRename = 1421;
constexpr int kChoiceSkip = 1422;
constexpr int kChoiceSkipAll = 1423;
constexpr int kChoiceOverwrite = 1424;
constexpr int kChoiceOverwriteAll = 1425;

const char16_t* importText(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The records of the folder's items (not its folders): of the tab's top when the folder is the tab.
std::vector<ComponentDefStruct*> folderItems(iExplorerTree& tree, const kestrel::WideString& folder,
                                             CQNServerConnection* server) {
    std::vector<ComponentDefStruct*> records;
    ExplorerTreeItem found = tree.findItemPath(folder, server, true);
    if (found == nullptr && !folder.equalsNoCase(tree.GetTabText())) {
        return records;
    }
    for (ExplorerTreeItem child : tree.GetChildItems(found)) {
        ComponentDefStruct* record = tree.GetItemRecord(child);
        if (record != nullptr && !record->isFolder) {
            records.push_back(record);
        }
    }
    return records;
}

ComponentDefStruct* itemNamed(const std::vector<ComponentDefStruct*>& records, const kestrel::WideString& name) {
    for (ComponentDefStruct* record : records) {
        if (record->name.equalsNoCase(name)) {
            return record;
        }
    }
    return nullptr;
}

void writeBack(kestrel::iComponentInfo& object, Bytes& xml) {
    kestrel::ObjPtr<kestrel::CXMLWriterFunctions> writer(kestrel::CXMLWriterFunctions::newInstance());
    writer->WriteToBuffer(xml, &object, false, nullptr);
}

kestrel::WideString conflictMessage(const ComponentDefStruct& existing, bool allowOverwrite) {
    kestrel::WideString text(
        u"IMPORTANT!  The component you are importing is identical to the existing component:\r\n\r\n\"");
    text += existing.path;
    text += u"\"\r\n\r\n";
    text += u"To keep the existing component and import the newer one to the same folder, type a name for the newer "
            u"component in \"Rename file to import\" and then select \"Rename\".\r\n\r\n";
    if (allowOverwrite) {
        text += u"To replace the existing component with the newer one, select \"Overwrite\". To bybass this prompt "
                u"for each component (for replacing multiple items), select  \"Overwrite All\".\r\n\r\n";
    }
    text += u"To keep the existing component instead of the newer one, select \"Skip\".  To bypass this prompt for "
            u"each component you do not want to replace (for importing multiple components), select \"Skip All\".";
    return text;
}

kestrel::WideString refusalText(const ComponentDefStruct& existing, int code) {
    kestrel::WideString text;
    text.format(u"Cannot overwrite %ls %ls ", existing.isProtocol ? u"protocol" : u"component", importText(existing.path));
    if (code == OverwriteExclusiveOwner) {
        text += u"because it is exclusively owned by user ";
        text += existing.owner;
    } else {
        text += u"because it has private versions owned by user ";
        text += existing.lockedBy;
    }
    return text;
}

}  // namespace

bool VerifyProtocolName(kestrel::iComponentInfo& object, kestrel::WideString& name, Bytes& xml,
                        iExplorerImportPrompter& prompter) {
    bool result = true;
    kestrel::guardedCatch(kImportClass, u"VerifyProtocolName", [&] {
        kestrel::WideString checked = name;
        if (CWyvNetUtils::IsComponentNameValid(checked, false)) {
            return;
        }
        kestrel::WideString message;
        message.format(u"The name of the component you are importing \"%ls\" contains a \"\\\" or a \"/\" in the name. "
                       u"Please enter a new name.\r\n\"",
                       importText(name));
        kestrel::WideString renamed;
        if (!prompter.AskNewName(name, message, renamed)) {
            result = false;
            return;
        }
        name = renamed;
        object.setName(name.c_str());
        try {
            writeBack(object, xml);
        } catch (kestrel::Exception&) {
            prompter.ShowMessage(kestrel::WideString(u"Failed to Import file"));
            result = false;
        }
    });
    return result;
}

bool ShouldRegisterComponent(iExplorerTree& tree, const kestrel::WideString& folder, kestrel::iComponentInfo& object,
                             Bytes& xml, int& mode, CQNServerConnection* server, iExplorerImportPrompter& prompter) {
    return kestrel::guarded(kImportClass, u"ShouldRegisterComponent", [&] {
        const std::vector<ComponentDefStruct*> items = folderItems(tree, folder, server);
        kestrel::WideString name(object.getName());
        for (;;) {
            if (!VerifyProtocolName(object, name, xml, prompter)) {
                return false;
            }
            ComponentDefStruct* existing = itemNamed(items, name);
            if (existing == nullptr) {
                object.setName(name.c_str());
                writeBack(object, xml);
                return true;
            }
            if (mode == ImportMode::SkipAll) {
                return false;
            }
            int code = 0;
            const bool mayOverwrite = CExplorerUtils::CheckCanOverwrite(existing, code);
            if (mode == ImportMode::OverwriteAll) {
                if (mayOverwrite) {
                    return true;
                }
                prompter.ShowMessage(refusalText(*existing, code));
                mode = ImportMode::Stop;
                return false;
            }
            int choice = 0;
            kestrel::WideString newName;
            if (!prompter.AskConflict(existing->name, conflictMessage(*existing, mayOverwrite), mayOverwrite, choice,
                                      newName)) {
                mode = ImportMode::Stop;
                return false;
            }
            switch (choice) {
            case kChoiceOverwrite:
                return mayOverwrite;
            case kChoiceOverwriteAll:
                if (!mayOverwrite) {
                    return false;
                }
                mode = ImportMode::OverwriteAll;
                return true;
            case kChoiceSkip:
                return false;
            case kChoiceSkipAll:
                mode = ImportMode::SkipAll;
                return false;
            case kChoiceRename:
                name = newName;
                continue;
            default:
                return false;
            }
        }
    });
}

bool RegisterXML(iExplorerTree& tree, const Bytes& xml, const kestrel::WideString& folder,
                 const kestrel::WideString& filePath, int& mode, CQNServerConnection* server,
                 iExplorerImportPrompter& prompter) {
    CQNServerConnection* target = server != nullptr ? server : tree.GetTabServer();
    try {
        kestrel::Ptr<kestrel::CountedObject> read;
        try {
            // Read as it stands: references are the server's to resolve. The reader refuses
            // entities that expand without bound.
            kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
            reader->SetReferenceResolutionHandling(0, nullptr);
            reader->ReadXMLFromBuffer(xml, read, false, true, nullptr);
        } catch (kestrel::Exception& e) {
            kestrel::WideString text(u"Error during XML parsing of file ");
            text += filePath;
            text += u"\n";
            if (e.getMessageTotal() > 0) {
                text += e.getErrorMessage(0);
            }
            prompter.ShowMessage(text);
            return mode != ImportMode::Stop;
        }
        const kestrel::WideString path = folder.isEmpty() ? tree.GetTabText() : folder;
        auto* object = read.get() != nullptr
                           ? static_cast<kestrel::iComponentInfo*>(read->findAs(kestrel::iComponentInfo::Tag()))
                           : nullptr;
        if (object == nullptr) {
            kestrel::WideString text(u"Object in XML file ");
            if (!filePath.isEmpty()) {
                text += filePath;
                text += u" ";
            }
            text += u"is not a Component or a Protocol.";
            prompter.ShowMessage(text);
            return true;
        }
        if (mode == ImportMode::Stop) {
            return false;
        }
        Bytes bytes = xml;
        if (!ShouldRegisterComponent(tree, path, *object, bytes, mode, target, prompter)) {
            return mode != ImportMode::Stop;
        }
        if (target == nullptr) {
            kestrel::throwNullDereference();
        }
        {
            RemoteXmldbHolder database(target);
            kestrel::WideString guid;
            int version = 0;
            database->RegisterComponent(path.c_str(), bytes, guid, version, false);
        }
        kestrel::WideString status;
        status.format(u"Successfully imported %ls\\%ls", importText(path), importText(filePath));
        prompter.ShowStatus(status);
        return true;
    } catch (kestrel::Exception& e) {
        e.catchClass(kImportClass, u"RegisterXML: Error Importing XML");
        prompter.ReportFailure(e);
        return true;
    }
}

}  // namespace ExplorerImport

bool CExplorerTreeModel::RegisterXML(const kestrel::Array<unsigned char>& xml, const kestrel::WideString& folder,
                                     const kestrel::WideString& filePath, int& importMode, CQNServerConnection* server) {
    if (m_importPrompter == nullptr) {
        return false;
    }
    return ExplorerImport::RegisterXML(*this, xml, folder, filePath, importMode, server != nullptr ? server : GetServer(),
                                       *m_importPrompter);
}
