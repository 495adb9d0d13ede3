// CSchedulerServiceClient: the requests of the scheduler service and the tasks of its answers.
#include "zqbaseclient/SchedulerServiceClient.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/Http.h"

namespace {

using kestrel::WideString;

// Sends the requests of the scheduler service over HTTP and turns its XML answers into
// SchedulerTask objects. Each request makes its own CHttp, puts the session header on it and uses
// the address built from server root and user. getTasks feeds the answer to an XML reader chunk by
// chunk and lets toTask fill one task per item; addTask posts the fields of a task as a form, and
// deleteTask names the task in the query. The lock guards m_buffer and m_text, the working storage
// that calls on one client share.
const char16_t* const kClass = u"CSchedulerServiceClient";
const char16_t* const kRepeatTag = u"qn:item";
constexpr std::uint32_t kChunk = 4096;
constexpr std::uint32_t kHeaderWaitMs = 30000;

// The text pointer may be null, so an empty literal is passed in its place.
kestrel::NarrowString utf8(const WideString& text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", out, -1, false);
    return out;
}

// An object made by its class tag, owned here and used through one of its interfaces.
template <class Interface>
struct Made {
    explicit Made(const char* tag) : object(kestrel::newInstance(tag)) {
        // The cast is right only because the object is asked with the tag of the very same
        // interface.
        face = static_cast<Interface*>(object->getAs(Interface::Tag()));
        if (face == nullptr) {
            throw kestrel::Exception("Class %hs does not answer the interface it is made for", tag);
        }
    }
    Interface* operator->() const { return face; }

    // Keeps the object alive; face merely points into it and must not be used after the Made has
    // gone.
    kestrel::ObjPtr<kestrel::Object> object;
    Interface* face = nullptr;
};

// The text of a property of the item; false when it is missing.
bool textOf(const kestrel::iPropertyCollection* item, const char16_t* name, WideString& text) {
    const kestrel::iProperty* property = item->find(name);
    // Cleared before the test, so a missing property leaves an empty text and not the value of the
    // property read before.
    text = u"";
    if (property == nullptr) {
        return false;
    }
    property->getValue().getString(text);
    return true;
}

}  // namespace

// Null arguments become empty texts, so the members can be used without further checks.
CSchedulerServiceClient::CSchedulerServiceClient(const char16_t* session, const char16_t* serverRoot,
                                                 const char16_t* user)
    : m_serverRoot(serverRoot != nullptr ? serverRoot : u""),
      m_user(user != nullptr ? user : u""),
      m_session(session != nullptr ? session : u"") {}

// Copies only the three texts; the new client begins with its own lock and working storage.
CSchedulerServiceClient::CSchedulerServiceClient(const CSchedulerServiceClient& other)
    : m_serverRoot(other.m_serverRoot), m_user(other.m_user), m_session(other.m_session) {}

CSchedulerServiceClient::~CSchedulerServiceClient() = default;

WideString CSchedulerServiceClient::requestAddress() const {
    WideString address = m_serverRoot;
    address += u"/schedulercrud/";
    address += m_user;
    return address;
}

// Must run before the request is opened, as the headers go out with it. Earlier extra headers are
// dropped first.
void CSchedulerServiceClient::setSessionHeader(CHttp& http) const {
    http.ClearExtraHeader();
    http.AddExtraHeader(VLT_SessionHeader, utf8(m_session).c_str());
}

bool CSchedulerServiceClient::getTasks(kestrel::Array<SchedulerTask>& tasks) {
    return kestrel::guarded(kClass, u"getTasks", [&] {
        // Emptied before anything can fail, so a false result comes with no tasks from an earlier
        // call.
        tasks.resize(0);
        CHttp http;
        setSessionHeader(http);
        // Makes 404 an accepted answer, so that it reaches the status test below and ends as
        // false, not as a failed request.
        http.AddValidResponseCode(404);
        if (!http.Open(requestAddress().c_str()) || http.GetStatus() == 404) {
            return false;
        }
        // Taken only after the request was opened, so other calls do not wait for the connection.
        // From here on the member buffer is in use until the function ends.
        kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
        Made<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
        // The chunks are parts of one document, and an item may begin in one and end in the next.
        // The parser must therefore keep its state between calls and is reset just once, before
        // the first.
        reader->setResetParserOnEachCall(false);
        reader->Reset();
        kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> items;
        kestrel::Array<kestrel::Ptr<kestrel::CountedObject>> found;
        auto collect = [&] {
            for (std::uint32_t i = 0; i < found.getSize(); ++i) {
                items.add(found[i]);
            }
            // Emptied after each transfer so that no item is taken over twice.
            found.resize(0);
        };
        m_buffer.resize(kChunk);
        for (;;) {
            // The buffer was cut to the size of the last read and must offer a full chunk again
            // before Read writes into it.
            m_buffer.resize(kChunk);
            const int n = http.Read(&m_buffer[0], kChunk);
            // Covers the end of the answer and a negative result alike.
            if (n < 1) {
                break;
            }
            // Cut to what was read, or the parser would also get stale bytes: a read of 1808 must
            // not pass on all 4096.
            m_buffer.resize(static_cast<std::uint32_t>(n));
            reader->ReadXMLFromBufferWithRepeatTag(m_buffer, kRepeatTag, found, false, false);
            collect();
        }
        m_buffer.resize(0);
        // The empty buffer with the last argument true closes the document, after the calls in the
        // loop passed false.
        reader->ReadXMLFromBufferWithRepeatTag(m_buffer, kRepeatTag, found, false, true);
        collect();
        tasks.resize(items.getSize());
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            kestrel::CountedObject& object = *items[i];  // a missing one: "Cannot dereference a NULL pointer"
            const auto* item =
                static_cast<const kestrel::iPropertyCollection*>(object.getAs(kestrel::iPropertyCollection::Tag()));
            // An object without properties leaves its task in the state resize gave it, so tasks
            // and items keep the same index.
            if (item != nullptr) {
                toTask(item, tasks[i]);
            }
        }
        return true;
    });
}

// Fills a task from the properties of one item. A missing name, protocol or trigger text becomes
// empty, a missing trigger or task type -1, and a missing disabled reason 0.
void CSchedulerServiceClient::toTask(const kestrel::iPropertyCollection* item, SchedulerTask& task) {
    kestrel::guarded(kClass, u"toTask", [&] {
        textOf(item, u"qn:item/qn:TaskName", task.getName());
        textOf(item, u"qn:item/qn:TaskSpec", task.getProtocol());
        textOf(item, u"qn:item/qn:TriggerSpec", task.getTriggerSpec());
        {
            // m_text is shared by calls on this client. getTasks already holds the lock when it
            // gets here, so the lock must let the same thread enter again.
            kestrel::Guard<kestrel::AutoCriticalSection> guard(m_lock);
            task.setTriggerType(textOf(item, u"qn:item/qn:TriggerType", m_text)
                                    ? SchedulerTask::toTriggerType(m_text.c_str())
                                    : -1);
            task.setTaskType(textOf(item, u"qn:item/qn:TaskType", m_text) ? SchedulerTask::toTaskType(m_text.c_str())
                                                                           : -1);
            task.setDisabledReason(textOf(item, u"qn:item/qn:Disabled", m_text)
                                       ? SchedulerTask::toDisabledReason(m_text.c_str())
                                       : 0);
        }
        WideString properties;
        if (!textOf(item, u"qn:item/qn:Properties", properties)) {
            task.setRuntimeProperties(nullptr);
            return;
        }
        // The property holds XML as text, a document within the document, so it is turned into
        // bytes and parsed by a reader of its own.
        kestrel::Array<unsigned char> bytes;
        kestrel::util::ConvertStringtoUTF8(properties.c_str() != nullptr ? properties.c_str() : u"", bytes, false, -1);
        Made<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        reader->ReadXMLFromBuffer(bytes, collection, false, true);
        task.setRuntimeProperties(collection.get());
    });
}

void CSchedulerServiceClient::addTask(const SchedulerTask& task) {
    kestrel::guarded(kClass, u"addTask", [&] {
        // Checked before any connection is made, so an invalid task sends nothing.
        if (!task.isValid()) {
            throw kestrel::Exception(u"Task is invalid");
        }
        CHttp http;
        setSessionHeader(http);
        // The order matters: the request is opened, then the form fields are added, and
        // CheckResponseHeader at the end waits for the answer.
        http.OpenConnect(requestAddress().c_str(), CHttp::VerbPost, CHttp::LengthChunked, CHttp::FormMultipart);
        const std::int32_t trigger = task.getTriggerType();
        // Any type other than cron and interval, including the -1 that toTask sets for a missing
        // one, is sent as once.
        const char16_t* triggerText = trigger == SchedulerTask::TriggerCron       ? scheduler::CRONValue
                                      : trigger == SchedulerTask::TriggerInterval ? scheduler::IntervalValue
                                                                                  : scheduler::OnceValue;
        auto parameter = [&](const char16_t* name, const WideString& value) {
            http.AddPostParameter(utf8(WideString(name)).c_str(), utf8(value).c_str());
        };
        parameter(scheduler::Service_TaskNameParam, task.getName());
        parameter(scheduler::Service_ProtocolNameParam, task.getProtocol());
        parameter(scheduler::Service_TriggerTypeParam, WideString(triggerText));
        parameter(scheduler::Service_TriggerSpecParam, task.getTriggerSpec());
        const auto reason = static_cast<SchedulerTask::DisabledReason>(task.getDisabledReason());
        parameter(scheduler::Service_DisabledParam, WideString(SchedulerTask::toString(reason, false)));
        const kestrel::iPropertyCollection* properties = task.getRuntimeProperties();
        // Without properties the parameter is left out altogether and not sent empty.
        if (properties != nullptr && properties->getSize() > 0) {
            Made<kestrel::iXMLWriterFunctions> writer(VLT_XMLWriterFunctionsTag);
            kestrel::Array<unsigned char> bytes;
            writer->WriteToBuffer(bytes, properties, false, nullptr);
            kestrel::NarrowString text;
            // Taking the address of the first element needs at least one byte.
            if (bytes.getSize() > 0) {
                text.append(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
            }
            // The XML is already narrow text, so it bypasses the helper above, which takes wide
            // values.
            http.AddPostParameter(utf8(WideString(scheduler::Service_PropertiesParam)).c_str(),
                                  text.c_str() != nullptr ? text.c_str() : "");
        }
        // A refused request (a failing status) throws here.
        http.CheckResponseHeader(kHeaderWaitMs, false);
    });
}

void CSchedulerServiceClient::deleteTask(const char16_t* taskName) {
    kestrel::guarded(kClass, u"deleteTask", [&] {
        WideString address = requestAddress();
        address += u"?";
        address += scheduler::Service_TaskNameParam;
        address += u"=";
        // The name is encoded so that a character such as '&' or '=' in it remains part of the
        // value and does not start another parameter.
        address += kestrel::util::urlEncodeComponent(taskName != nullptr ? taskName : u"",
                                                     kestrel::util::UrlComponentQueryValue);
        CHttp http;
        setSessionHeader(http);
        if (!http.OpenEx(address.c_str(), CHttp::VerbDelete, nullptr, 0)) {
            throw kestrel::Exception(u"The scheduler did not delete the task %ls (HTTP status %d)",
                                     taskName != nullptr ? taskName : u"", static_cast<int>(http.GetStatus()));
        }
        // The body is read to its end, but its content is not used.
        kestrel::Array<unsigned char> answer;
        http.ReadAll(answer);
    });
}
