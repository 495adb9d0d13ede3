// The job host stand-in of zqParserTestSupport/JobHostDouble.h.
#include "zqParserTestSupport/JobHostDouble.h"

#include "kestrel/ByteStream.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"

namespace zqParserTest {

namespace {

std::u16string orEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

std::u16string debugLine(const char16_t* kind, const char16_t* first, const char16_t* second) {
    return orEmpty(kind) + u":" + orEmpty(first) + u"|" + orEmpty(second);
}

}  // namespace

// ---- JobRecordDouble

KESTREL_DEFINE_CLASS(JobRecordDouble, "Veltrane.test.JobRecordDouble", kestrel::iDataRecord)

JobRecordDouble* JobRecordDouble::make() {
    JobRecordDouble* record = newInstance();
    record->properties = CPropertyCollection::newInstance();
    return record;
}

kestrel::iNode* JobRecordDouble::getRootNode() {
    if (root.get() == nullptr) {
        throw kestrel::Exception(u"the record has no node");
    }
    return root.get();
}

void* JobRecordDouble::getDataAs(const kestrel::ClassTag& tag) {
    void* part = findDataAs(tag);
    if (part == nullptr) {
        throw kestrel::NotImplementedException(tag.getName());
    }
    return part;
}

void* JobRecordDouble::findDataAs(const kestrel::ClassTag& tag) {
    return tag == kestrel::iPropertyCollection::Tag() ? properties->findAs(tag) : nullptr;
}

void JobRecordDouble::serialize(kestrel::iByteOutputStream& out) const {
    out.writeBool(notNew);
    out.writeInt(static_cast<std::int32_t>(outputPort));
    properties->serialize(out);
    out.writeBool(root.get() != nullptr);
    if (root.get() != nullptr) {
        out.writeString(root->getClassTag().getName());
        root->serialize(out);
    }
}

void JobRecordDouble::deserialize(kestrel::iByteInputStream& in) {
    std::int32_t port = 0;
    bool hasRoot = false;
    in.readBool(notNew).readInt(port);
    outputPort = static_cast<std::uint32_t>(port);
    properties->deserialize(in);
    in.readBool(hasRoot);
    if (!hasRoot) {
        root = nullptr;
        return;
    }
    kestrel::NarrowString classTag;
    in.readString(classTag);
    if (classTag.isNull()) {
        throw kestrel::Exception(u"the record's node has no class");
    }
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(classTag.c_str()));
    kestrel::Ptr<kestrel::iNode> node(static_cast<kestrel::iNode*>(made->getAs(kestrel::iNode::Tag())));
    made.release();
    node->deserialize(in);
    root = node;
}

// ---- JobContextDouble

KESTREL_DEFINE_CLASS(JobContextDouble, "Veltrane.test.JobContextDouble", kestrel::iContext)

JobContextDouble* JobContextDouble::make() { return newInstance(); }

void JobContextDouble::debugMessage(const char16_t* first, const char16_t* second) {
    debugLines.push_back(debugLine(u"message", first, second));
}

void JobContextDouble::debugMessageError(const char16_t* first, const char16_t* second) {
    debugLines.push_back(debugLine(u"error", first, second));
}

void JobContextDouble::debugBreak(const char16_t* first, const char16_t* second) {
    debugLines.push_back(debugLine(u"break", first, second));
}

void JobContextDouble::sendMessageToClient(const char16_t* text) { clientMessages.push_back(orEmpty(text)); }

}  // namespace zqParserTest
