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
    // 254 is every bit of the low byte except 1, so that one must be asked for explicitly, as the
    // rows 1 and 255 do.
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
    // The needs chain: mode 2 brings in 0x40, which brings in 0x80, giving 0xC2, while 0x04 needs
    // only 0x80 and gives 0x84. Mode 0 stays 0, and 128, 254 and 255 already hold what they need.
    // One context serves all rows, so they also show that a call replaces the earlier flags: 0x84
    // follows 0xC2 without keeping its 0x40.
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
    // Clearing drops the counted object but keeps the secret, so it is not a return to the
    // defaults. The original still holds its object afterwards: the two contexts share the object
    // itself, not the member that points to it.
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
    // An unknown GUID answers false and leaves the component list pointer null, so callers must
    // test the result before they use the lists.
    EXPECT_FALSE(context.GetMappedComponentInfo(u"{AB}", foundMembers, foundPipes));
    EXPECT_EQ(foundMembers, nullptr);

    // An empty GUID and a null component list are both refused, and neither leaves an entry
    // behind: the next call can still map the same GUID `{AB}`.
    EXPECT_FALSE(context.MapComponentInfo(u"", members.get(), pipes.get()));
    EXPECT_FALSE(context.MapComponentInfo(u"{AB}", nullptr, pipes.get()));
    EXPECT_TRUE(context.MapComponentInfo(u"{AB}", members.get(), pipes.get()));
    kestrel::Ptr<kestrel::CComponentList> others(kestrel::CComponentList::newInstance());
    // GUIDs are compared without regard to case, so `{ab}` counts as already mapped. The first
    // mapping stands, and the lookup of `{ab}` below finds `members`, not `others`.
    EXPECT_FALSE(context.MapComponentInfo(u"{ab}", others.get(), pipes.get()));

    XMLContext copy(context);
    // The entry is added through the copy and looked up through the original, which works only if
    // both use one map. A copy with a map of its own would pass the `{ab}` lookup but fail the
    // `{cd}` one.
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
    // `CountedObject` can be named here only because it is a virtual base, which the most derived
    // class constructs; if it were left out, it would be default-constructed. The `seen` list is
    // not copied, so a copy starts with no events.
    Recorder(const Recorder& other) : CountedObject(other), CXMLEventHandler(other) {}

    void characters(XMLContext* context, const char16_t*) override { seen.push_back(record("text", context)); }
    void endElement(XMLContext* context, const char16_t*) override { seen.push_back(record("end", context)); }
    CXMLEventHandler* startElement(XMLContext* context, const char16_t*, const XMLAttributes&,
                                   const XMLAttributes&) override {
        seen.push_back(record("child", context));
        // The null result does not reach the caller: the adaptor test expects `startElement` to
        // return the adaptor itself, just as it does for `start`, where this handler returns
        // `this`.
        return nullptr;
    }
    CXMLEventHandler* start(XMLContext* context, const char16_t*, const XMLAttributes&, const XMLAttributes&) override {
        seen.push_back(record("start", context));
        return this;
    }

    std::vector<std::string> seen;

private:
    // The settings are turned into text at the moment of the event. Keeping the context pointer
    // instead would show later changes, or a context that has since been reset for another child.
    static std::string record(const char* event, const XMLContext* context) {
        return std::string(event) + " secret=" + context->GetEncryptionSecret() +
               " decrypt=" + (context->GetAllowDecryption() ? "yes" : "no") +
               " flags=" + std::to_string(context->GetReferenceResolutionFlags()) +
               " object=" + (context->GetCountedObject() != nullptr ? "yes" : "no");
    }
};

// Records what each child's start finds in its context, then leaves the context changed: every
// option set otherwise (unless told not to), an object of its own and a mapped shortcut. With an adaptor to come back
// through, the first child's start also starts a child through it while its own context is lent.
class Meddler : public kestrel::CXMLEventHandler {
    KESTREL_CLASS(Meddler, kestrel::kNoPool)

public:
    Meddler() = default;
    Meddler(const Meddler& other) : CountedObject(other), CXMLEventHandler(other) {}

    void characters(XMLContext*, const char16_t*) override {}
    void endElement(XMLContext*, const char16_t*) override {}
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override {
        // Recording comes before any change, so the line shows what the adaptor handed over. The
        // first letter of the name tells the nested start, `inner`, from the outer ones.
        seen.push_back(std::string(name[0] == u'i' ? "inner" : "child") + record(context));
        kestrel::iComponentList* members = nullptr;
        kestrel::iConnectionList* pipes = nullptr;
        // The lookup runs before this start maps the same GUID, so a hit can only come from an
        // earlier start. It adds an extra entry to `seen`, which makes the tests' exact comparison
        // fail.
        if (context->GetMappedComponentInfo(u"{AB}", members, pipes)) {
            seen.push_back("mapped shortcut seen");
        }
        if (changeOptions) {
            context->SetShareLocalReferences(true);
            context->SetKeepShortcutCopies(false);
            context->SetAllowDecryption(false);
            context->SetPadAttributes(true);
            context->SetFlatteningMode(true, u"NA");
            context->SetEncryptionSecret("s");
        }
        // The object and the shortcut are left behind even when the options stay untouched. A
        // reset that ran only after an option had changed would then keep both alive, and the
        // reference counts would show it.
        context->SetCountedObject(left.get());
        context->MapComponentInfo(u"{AB}", shortcutMembers.get(), shortcutPipes.get());
        // Only names starting with `f` re-enter, so `first` starts `inner` and the nesting stops
        // there. The context passed on is the lent one, already changed, which makes it the
        // caller's context for the inner start.
        if (reenter != nullptr && name[0] == u'f') {
            reenter->startElement(context, u"inner", names, values);
            seen.push_back("after inner" + record(context));
        }
        return nullptr;
    }
    CXMLEventHandler* start(XMLContext*, const char16_t*, const XMLAttributes&, const XMLAttributes&) override {
        return this;
    }

    // The handler holds its own reference to each of these three, so they outlive the contexts
    // they are put into. A context that fails to let go shows up as a reference count above the
    // one noted beforehand.
    kestrel::Ptr<kestrel::iPropertyCollection> left{CPropertyCollection::newInstance()};
    kestrel::Ptr<kestrel::CComponentList> shortcutMembers{kestrel::CComponentList::newInstance()};
    kestrel::Ptr<kestrel::CConnectionList> shortcutPipes{kestrel::CConnectionList::newInstance()};
    // A plain pointer that keeps nothing alive: the adaptor must exist for as long as a start can
    // come back through it. Null, the default, turns re-entry off.
    kestrel::XMLEventHandlerAdaptor* reenter = nullptr;
    bool changeOptions = true;
    std::vector<std::string> seen;

private:
    std::string record(const XMLContext* context) const {
        const kestrel::CountedObject* object = context->GetCountedObject();
        return std::string(" share=") + (context->GetShareLocalReferences() ? "yes" : "no") +
               " keep=" + (context->GetKeepShortcutCopies() ? "yes" : "no") +
               " decrypt=" + (context->GetAllowDecryption() ? "yes" : "no") +
               " pad=" + (context->GetPadAttributes() ? "yes" : "no") +
               " flatten=" + (context->GetFlatteningMode() ? "yes" : "no") +
               " missing=" + (context->GetMissingValueString().getString().isNull() ? "null" : "set") +
               " secret=" + context->GetEncryptionSecret() +
               " map=" + (context->GetObjectMap() != nullptr ? "yes" : "no") +
               " flags=" + std::to_string(context->GetReferenceResolutionFlags()) +
               " object=" + (object == nullptr ? "none" : object == left.get() ? "left" : "kept");
    }
};

}  // namespace

// The unnamed namespace is closed before these two lines and opened again after them, so they
// stand at global scope while naming classes declared inside it.
KESTREL_DEFINE_CLASS(Recorder, "Veltrane.test.XMLContextRecorder", kestrel::CXMLEventHandler)
KESTREL_DEFINE_CLASS(Meddler, "Veltrane.test.XMLContextMeddler", kestrel::CXMLEventHandler)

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
    // The caller's object is removed between the two starts. The child still reports `object=yes`,
    // so it gets the object the adaptor kept from `start`, while the text and end events, which
    // carry the caller's own context, report `object=no`.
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

// The context a child's start is handed is kept for the next child: it must start as a new one would,
// whatever the last start left in it, and let go of the objects that start left when it ends.
TEST(XMLEventHandlerAdaptor, EachChildsStartFindsANewContextAndWhatItLeftIsLetGo) {
    Meddler meddler;
    kestrel::XMLEventHandlerAdaptor adaptor;
    adaptor.SetHandler(&meddler);
    XMLContext context;
    context.SetReferenceResolutionHandling(128, nullptr);
    kestrel::Ptr<kestrel::iPropertyCollection> map(CPropertyCollection::newInstance());
    context.SetObjectMap(map.get());
    kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
    context.SetCountedObject(object.get());
    const XMLAttributes none;
    adaptor.start(&context, u"item", none, none);
    // The counts are taken after `start`, so that references the adaptor itself keeps from there
    // are already included. Each child must bring them back to exactly these values.
    const std::uint32_t leftHeld = meddler.left->getRefCount();
    const std::uint32_t mapHeld = map->getRefCount();
    const std::uint32_t shortcutHeld = meddler.shortcutMembers->getRefCount();
    // Objects left with options changed, then with none changed, then again after that.
    for (const bool changeOptions : {true, false, false}) {
        meddler.changeOptions = changeOptions;
        adaptor.startElement(&context, u"child", none, none);
        EXPECT_EQ(meddler.left->getRefCount(), leftHeld) << "the object the start left is let go";
        EXPECT_EQ(map->getRefCount(), mapHeld) << "the object map is let go";
        EXPECT_EQ(meddler.shortcutMembers->getRefCount(), shortcutHeld) << "the shortcut mapped is let go";
    }
    // Two parts of the expected text come from the caller and are not defaults: the object map and
    // the flags of 128. The other options must read as in a newly made context.
    const std::string fresh =
        " share=no keep=yes decrypt=yes pad=no flatten=no missing=null secret= map=yes flags=128 object=kept";
    EXPECT_EQ(meddler.seen, (std::vector<std::string>{"child" + fresh, "child" + fresh, "child" + fresh}));
    EXPECT_FALSE(context.GetShareLocalReferences()) << "the caller's context is not the one changed";
    EXPECT_EQ(context.GetCountedObject(), static_cast<kestrel::CountedObject*>(object.get()));
}

// A start that comes back in through the same adaptor while the kept context is lent gets a context
// of its own: the outer start's context is neither reset nor shared under it.
TEST(XMLEventHandlerAdaptor, AChildStartedWhileTheKeptContextIsLentGetsItsOwn) {
    Meddler meddler;
    kestrel::XMLEventHandlerAdaptor adaptor;
    adaptor.SetHandler(&meddler);
    meddler.reenter = &adaptor;
    XMLContext context;
    kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
    context.SetCountedObject(object.get());
    const XMLAttributes none;
    adaptor.start(&context, u"item", none, none);
    const std::uint32_t leftHeld = meddler.left->getRefCount();
    // The outer start changes its context and then starts `inner` through the same adaptor.
    // Resetting the kept context at that point would wipe the settings the outer handler is still
    // using, and the "after inner" line would read as fresh.
    adaptor.startElement(&context, u"first", none, none);
    // `next` does not re-enter. It shows that the kept context can be lent again after the nested
    // call and is reset once more, and the count below shows that both earlier contexts let go of
    // `left`.
    adaptor.startElement(&context, u"next", none, none);
    EXPECT_EQ(meddler.left->getRefCount(), leftHeld);
    // No map and no resolution mode were set on the caller here, hence `map=no` and the default
    // 254. For `inner` the caller's object is `left`, so `object=kept` shows that the adaptor
    // supplies its own.
    const std::string fresh =
        " share=no keep=yes decrypt=yes pad=no flatten=no missing=null secret= map=no flags=254 object=kept";
    // Setting the flattening mode with the text `NA` also sets the missing value string, so
    // `missing=set` belongs with `flatten=yes`.
    const std::string changed =
        " share=yes keep=no decrypt=no pad=yes flatten=yes missing=set secret=s map=no flags=254 object=left";
    EXPECT_EQ(meddler.seen, (std::vector<std::string>{
                                "child" + fresh,
                                // The inner start reaches the handler through the adaptor: the kept object,
                                // a new context's options, no shortcut mapped by the outer start.
                                "inner" + fresh,
                                "after inner" + changed,
                                "child" + fresh,
                            }));
}

}  // namespace
