// Tests of the reading context and of the adaptor that drives a handler with a private context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Xylem/ComponentList.h"
#include "Xylem/ConnectionList.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XMLEventHandler.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::XMLAttributes;
using kestrel::XMLContext;

TEST(XMLContext, DefaultsAndTheFlagsThatReferenceResolutionNeeds) {
    XMLContext context;
    EXPECT_EQ(context.GetReferenceResolutionFlags(), 254);
    EXPECT_EQ(context.GetComponentInfoProvider(), nullptr);
    EXPECT_TRUE(context.GetKeepShortcutCopies());
    EXPECT_FALSE(context.GetShareLocalReferences());
    EXPECT_TRUE(context.GetAllowDecryption());
    EXPECT_EQ(std::string(context.GetEncryptionSecret()), "");
    const struct {
        int mode;
        int flags;  // texts need their argument (0x40), arguments their component (0x80)
    } rows[] = {{0, 0}, {1, 0x81}, {2, 0xC2}, {0x04, 0x84}, {0x10, 0xD0}, {0x20, 0xE0}, {128, 128}, {254, 254}, {255, 255}};
    for (const auto& row : rows) {
        context.SetReferenceResolutionHandling(row.mode, nullptr);
        EXPECT_EQ(context.GetReferenceResolutionFlags(), row.flags) << "mode " << row.mode;
    }
}

TEST(XMLContext, CopiesShareTheCountedMembersAndClearDropsThem) {
    XMLContext context;
    kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
    context.SetCountedObject(object.get());
    context.SetEncryptionSecret("k");
    XMLContext copy(context);
    EXPECT_EQ(copy.GetCountedObject(), context.GetCountedObject());
    EXPECT_EQ(std::string(copy.GetEncryptionSecret()), "k");
    copy.Clear();
    EXPECT_EQ(copy.GetCountedObject(), nullptr);
    EXPECT_EQ(std::string(copy.GetEncryptionSecret()), "k");
    EXPECT_NE(context.GetCountedObject(), nullptr);
}

TEST(XMLContext, ShortcutListsAreMappedOnceByGuidAndSharedByCopies) {
    XMLContext context;
    kestrel::Ptr<kestrel::CComponentList> members(kestrel::CComponentList::newInstance());
    kestrel::Ptr<kestrel::CConnectionList> pipes(kestrel::CConnectionList::newInstance());
    kestrel::iComponentList* foundMembers = nullptr;
    kestrel::iConnectionList* foundPipes = nullptr;
    EXPECT_FALSE(context.GetMappedComponentInfo(u"{AB}", foundMembers, foundPipes));
    EXPECT_EQ(foundMembers, nullptr);

    EXPECT_FALSE(context.MapComponentInfo(u"", members.get(), pipes.get()));
    EXPECT_FALSE(context.MapComponentInfo(u"{AB}", nullptr, pipes.get()));
    EXPECT_TRUE(context.MapComponentInfo(u"{AB}", members.get(), pipes.get()));
    kestrel::Ptr<kestrel::CComponentList> others(kestrel::CComponentList::newInstance());
    EXPECT_FALSE(context.MapComponentInfo(u"{ab}", others.get(), pipes.get()));

    XMLContext copy(context);
    EXPECT_TRUE(copy.MapComponentInfo(u"{CD}", others.get(), pipes.get()));
    ASSERT_TRUE(context.GetMappedComponentInfo(u"{cd}", foundMembers, foundPipes));
    EXPECT_EQ(foundMembers, static_cast<kestrel::iComponentList*>(others.get()));
    ASSERT_TRUE(copy.GetMappedComponentInfo(u"{ab}", foundMembers, foundPipes));
    EXPECT_EQ(foundMembers, static_cast<kestrel::iComponentList*>(members.get()));
    EXPECT_EQ(foundPipes, static_cast<kestrel::iConnectionList*>(pipes.get()));
}

// Records the settings of the context each event arrives with.
class Recorder : public kestrel::CXMLEventHandler {
    KESTREL_CLASS(Recorder, kestrel::kNoPool)

public:
    Recorder() = default;
    Recorder(const Recorder& other) : CountedObject(other), CXMLEventHandler(other) {}

    void characters(XMLContext* context, const char16_t*) override { seen.push_back(record("text", context)); }
    void endElement(XMLContext* context, const char16_t*) override { seen.push_back(record("end", context)); }
    CXMLEventHandler* startElement(XMLContext* context, const char16_t*, const XMLAttributes&,
                                   const XMLAttributes&) override {
        seen.push_back(record("child", context));
        return nullptr;
    }
    CXMLEventHandler* start(XMLContext* context, const char16_t*, const XMLAttributes&, const XMLAttributes&) override {
        seen.push_back(record("start", context));
        return this;
    }

    std::vector<std::string> seen;

private:
    static std::string record(const char* event, const XMLContext* context) {
        return std::string(event) + " secret=" + context->GetEncryptionSecret() +
               " decrypt=" + (context->GetAllowDecryption() ? "yes" : "no") +
               " flags=" + std::to_string(context->GetReferenceResolutionFlags()) +
               " object=" + (context->GetCountedObject() != nullptr ? "yes" : "no");
    }
};

}  // namespace

KESTREL_DEFINE_CLASS(Recorder, "Veltrane.test.XMLContextRecorder", kestrel::CXMLEventHandler)

namespace {

TEST(XMLEventHandlerAdaptor, ChildrenSeeAPrivateContextTextAndEndTagsTheCallersOwn) {
    Recorder recorder;
    kestrel::XMLEventHandlerAdaptor adaptor;
    adaptor.SetHandler(&recorder);
    XMLContext context;
    context.SetEncryptionSecret("k");
    context.SetAllowDecryption(false);
    context.SetReferenceResolutionHandling(128, nullptr);
    kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
    context.SetCountedObject(object.get());
    const XMLAttributes none;
    EXPECT_EQ(adaptor.start(&context, u"item", none, none), &adaptor);
    context.SetCountedObject(nullptr);
    EXPECT_EQ(adaptor.startElement(&context, u"child", none, none), &adaptor);
    adaptor.characters(&context, u"x");
    adaptor.endElement(&context, u"child");
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{
                                 "start secret=k decrypt=no flags=128 object=yes",
                                 // The kept object, the caller's resolution, default secret and decryption.
                                 "child secret= decrypt=yes flags=128 object=yes",
                                 "text secret=k decrypt=no flags=128 object=no",
                                 "end secret=k decrypt=no flags=128 object=no",
                             }));
}

}  // namespace
