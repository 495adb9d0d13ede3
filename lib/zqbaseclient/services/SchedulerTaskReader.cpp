// SchedulerTaskReader: task files, their names, groups and modification files.
#include "zqbaseclient/SchedulerTaskReader.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/File.h"
#include "zqcore/FileName.h"

namespace {

using kestrel::WideString;

const char16_t* const kClass = u"SchedulerTaskReader";

WideString pathText(const char16_t* path) { return WideString(path != nullptr ? path : u""); }

bool startsWith(const char16_t* text, const char16_t* prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

}  // namespace

void SchedulerTaskReader::readTask(const char16_t* path, SchedulerTask& task, bool withModification) {
    kestrel::guarded(kClass, u"readTask()", [&] {
        determineTaskGroup(path, task);
        internalReadTask(path, task);
        buildTasksName(path, task);
        if (withModification) {
            handleModificationFile(path, task);
        }
    });
}

void SchedulerTaskReader::getUserFileNamePrefix(const char16_t* owner, WideString& prefix) {
    WideString text(owner != nullptr ? owner : u"");
    text += scheduler::FileNameSeparator;
    kestrel::util::urlEncode(text.c_str(), prefix, true, false);
}

void SchedulerTaskReader::determineTaskGroup(const char16_t* path, SchedulerTask& task) {
    kestrel::guarded(kClass, u"determineTaskGroup()", [&] {
        // The group is the name of the folder that holds the file.
        zqFileName name(pathText(path).c_str());
        name.SetName(name.GetParentPath().c_str());
        task.setGroup(SchedulerTask::toTaskGroup(name.GetLeaf().c_str()));
    });
}

void SchedulerTaskReader::readXml(const char16_t* path, kestrel::Ptr<kestrel::iPropertyCollection>& collection) {
    collection = nullptr;
    // A file that cannot be read as a property list is an invalid definition of its task, which
    // the caller records on the task; nothing is reported here. Running out of memory says nothing
    // about the file and goes on to the caller.
    try {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
        auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
        if (reader != nullptr) {
            reader->ReadXMLFromFile(path, collection, false);
        }
    } catch (const kestrel::MemoryException&) {
        throw;
    } catch (...) {
        collection = nullptr;
    }
}

void SchedulerTaskReader::internalReadTask(const char16_t* path, SchedulerTask& task) {
    kestrel::guarded(kClass, u"internalReadTask()", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        readXml(path, collection);
        if (collection.get() == nullptr) {
            task.getID() = zqFileName::ExtractFilename(path);
            task.getName() = task.getID();
            task.setDisabledReason(SchedulerTask::DisabledInvalidDefinition);
            return;
        }
        const std::uint32_t prefixLength = WideString(scheduler::ParamPrefix).getLength();
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            const kestrel::iProperty* property = collection->get(i);
            const char16_t* name = property->getName() != nullptr ? property->getName() : u"";
            if (startsWith(name, scheduler::ParamPrefix)) {
                if (task.getRuntimeProperties() == nullptr) {
                    SchedulerTask fresh;
                    task.setRuntimeProperties(fresh.getRuntimeProperties());
                }
                task.getRuntimeProperties()->define(name + prefixLength, property->getValue(), 0);
                continue;
            }
            WideString value;
            property->getValue().getString(value);
            const WideString key(name);
            if (key == WideString(scheduler::TaskTypeProp)) {
                task.setTaskType(SchedulerTask::toTaskType(value.c_str()));
            } else if (key == WideString(scheduler::TaskSpecProp)) {
                task.getProtocol() = value;
            } else if (key == WideString(scheduler::TriggerTypeProp)) {
                task.setTriggerType(SchedulerTask::toTriggerType(value.c_str()));
            } else if (key == WideString(scheduler::TriggerSpecProp)) {
                task.getTriggerSpec() = value;
            } else if (key == WideString(scheduler::TaskOwnerProp)) {
                task.getOwner() = value;
            } else if (key == WideString(scheduler::TaskPwdProp)) {
                task.setPassword(value.c_str(), false);
            } else if (key == WideString(scheduler::DisabledProp)) {
                task.setDisabledReason(SchedulerTask::toDisabledReason(value.c_str()));
            }
        }
    });
}

void SchedulerTaskReader::buildTasksName(const char16_t* path, SchedulerTask& task) {
    kestrel::guarded(kClass, u"buildTasksName()", [&] {
        WideString id = zqFileName::ExtractFilename(path);
        const std::uint32_t dot = id.findLast(VLT_DOT);
        if (dot != WideString::npos) {
            WideString cut;
            id.mid(0, dot, cut);
            id = cut;
        }
        task.getID() = id;
        WideString name = kestrel::util::urlDecode(id.c_str());
        if (task.getGroup() == SchedulerTask::GroupUser) {
            const std::uint32_t separator = name.find(scheduler::FileNameSeparator);
            if (separator != WideString::npos) {
                WideString rest;
                name.mid(separator + WideString(scheduler::FileNameSeparator).getLength(), WideString::npos, rest);
                name = rest;
            }
        }
        task.getName() = name;
    });
}

void SchedulerTaskReader::handleModificationFile(const char16_t* path, SchedulerTask& task) {
    kestrel::guarded(kClass, u"handleModificationFile()", [&] {
        // ".2" goes before the last "." of the file's own name; a dot of a folder does not count.
        WideString modification = pathText(path);
        const std::uint32_t slash = modification.findLast(u"/");
        const std::uint32_t dot = modification.findLast(VLT_DOT);
        if (dot != WideString::npos && (slash == WideString::npos || dot > slash)) {
            modification.insert(dot, scheduler::Dot2Extension);
        }
        if (zqFile::CanOpen(modification.c_str(), zqFile::ModeRead)) {
            internalReadTask(modification.c_str(), task);
        }
    });
}
