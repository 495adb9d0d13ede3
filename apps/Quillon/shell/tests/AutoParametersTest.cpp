// The automatic parameters read from a logged-on stand-in: the loader started once by the first
// look-up, the reset at a change of primary, a failed read, and the map of components to the
// names of the parameters they receive.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/model/AutoParameters.h"
#include "connection/model/ConnectionDataSource.h"
#include "shell/tests/ServerDataFixture.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace {

using kestrel::test::narrow;
using shelltest::arrayList;

// Builds the XML of a component whose parameters each have the value "component.parameter", such
// as "Source.Site". A value read back in a test thus tells which component it was copied from.
std::string component(const std::string& name, const std::vector<std::string>& parameters) {
    std::string args;
    for (const std::string& parameter : parameters) {
        args += "<vlt:arg name=\"" + parameter +
                "\" type=\"StringType\" required=\"false\" visibility=\"visible\" multi=\"false\">"
                "<vlt:value>" + name + "." + parameter + "</vlt:value></vlt:arg>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
           "<vlt:component name=\"" + name + "\" version=\"2\">" + args + "</vlt:component></vlt:data>";
}

standin::Scenario parameterScenario() {
    standin::Scenario s = QuillonConnectionTest::connectionScenario();
    s.database.components["AutoParams/Source"].versions[1] = component("Source", {"Site", "Owner"});
    s.database.components["AutoParams/Other"].versions[1] = component("Other", {"Region"});
    // A reference is a component path, an exclamation mark and a parameter name. Of the three
    // under First only the first resolves: AutoParams/Gone is not in the database, and Source has
    // no parameter NoSuch. Together with Second this leaves Site and Owner.
    s.database.dataObjects["AutoParametersDecl"] =
        arrayList({{"First", {"AutoParams/Source!Site", "AutoParams/Gone!Site", "AutoParams/Source!NoSuch"}},
                   {"Second", {"AutoParams/Source!Owner"}}});
    return s;
}

// Holds each reader's opening until the test lets it through, so that a loader is known to be
// still running.
class Gate {
public:
    // Closing affects only readers that arrive later; one that has already passed is not called
    // back.
    void close() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_open = false;
    }
    void open() {
        {
            // The inner block ends the lock before the notification, so a woken reader does not
            // run straight into a mutex that is still held.
            const std::lock_guard<std::mutex> guard(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> guard(m_lock);
        // The condition is checked before sleeping and after each wake-up, so an open gate lets a
        // reader straight through and a spurious wake-up does not release one.
        m_changed.wait(guard, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Open from the start, so tests that do not care about timing need not touch the gate.
    bool m_open = true;
};

class AutoParameters : public QuillonConnectionTest::StandInConnection {
protected:
    AutoParameters() : StandInConnection(parameterScenario()) { logOn(connection.get()); }
    // If a test stops early with the gate closed, a loader is still held there, and destroying the
    // parameters waits for that loader. Opening the gate in the body, which runs before the
    // members are destroyed, keeps that wait from lasting for ever.
    ~AutoParameters() override { gate.open(); }

    CAutoParameters& parameters() {
        // Made at the first use. The callbacks hold this, which works because m_parameters is the
        // last member declared: it is destroyed first, and its loaders end while the gate and the
        // counters still exist.
        if (!m_parameters) {
            const ServerDataSource inner = ConnectionDataSource(connection.get());
            m_parameters = std::make_unique<CAutoParameters>(
                [this, inner]() {
                    // Counted ahead of the gate, so a loader that is held counts as started. The
                    // data source is opened only after the gate, so a held loader reads whatever
                    // the server has when it is let through.
                    ++readers;
                    gate.pass();
                    return inner();
                },
                [this]() { return kestrel::Ptr<kestrel::iComponentInfoProvider>(connection.get()); },
                [this]() { ++ready; });
        }
        return *m_parameters;
    }

    void store(const std::string& name, const std::string& xml) {
        // A loader may be reading from the server at the same moment, so the change is made under
        // the server's lock.
        const std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().database.dataObjects[name] = xml;
    }

    // The look-up after the loader it starts has ended.
    bool loaded(const char16_t* name, kestrel::Ptr<kestrel::iParameter>& parameter) {
        // True means that the parameters are loaded, not that the name was found; for an unknown
        // name the pointer stays null. The first call may start a loader and return false, and the
        // second call gives the answer once the loader has ended.
        if (parameters().GetAutoParam(name, parameter)) {
            return true;
        }
        parameters().WaitForLoaders();
        return parameters().GetAutoParam(name, parameter);
    }

    std::vector<std::string> collectionNames() {
        const kestrel::Ptr<kestrel::iParameterCollection> collection = parameters().GetAutoParamsCollection();
        // getAs hands back an untyped pointer for the tag, so the cast must name the same
        // interface. The collection stays in its own Ptr, which keeps the list alive while it is
        // walked.
        auto* list = static_cast<kestrel::iPropertyCollection*>(collection->getAs(kestrel::iPropertyCollection::Tag()));
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < list->getSize(); ++i) {
            names.push_back(narrow(list->get(i)->getName()));
        }
        return names;
    }

    static std::string valueOf(const kestrel::Ptr<kestrel::iParameter>& parameter) {
        if (parameter.get() == nullptr) {
            // A null parameter and one without a value must stay distinguishable: the first gives
            // "(none)", the second an empty string. Of several values only the first is returned.
            return "(none)";
        }
        auto* property = static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()));
        kestrel::Array<kestrel::WideString> texts;
        property->getValue().getArray(texts);
        return texts.getSize() == 0 ? "" : narrow(texts[0].c_str());
    }

    // Ends the object under test early. A later call of parameters() would make a new one.
    void destroy() { m_parameters.reset(); }

    Gate gate;
    // Both counters are raised from the callbacks, which a loader may run on its own thread while
    // the test reads them.
    std::atomic<int> readers{0};
    std::atomic<int> ready{0};

private:
    std::unique_ptr<CAutoParameters> m_parameters;
};

TEST_F(AutoParameters, TheFirstLookUpStartsOneLoaderAndAnswersOnceItHasEnded) {
    // Closed before the first look-up, so its loader cannot finish before the second look-up is
    // made.
    gate.close();
    kestrel::Ptr<kestrel::iParameter> parameter;
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", parameter)) << "not loaded yet";
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", parameter)) << "the loader is still reading";
    EXPECT_EQ(parameter.get(), nullptr);
    gate.open();
    parameters().WaitForLoaders();
    EXPECT_EQ(readers.load(), 1) << "one loader for both look-ups";
    EXPECT_EQ(ready.load(), 1);

    ASSERT_TRUE(parameters().GetAutoParam(u"Site", parameter));
    EXPECT_EQ(valueOf(parameter), "Source.Site") << "copied from the component the reference names";
    // The names come in the order of the declaration: Site from First, then Owner from Second.
    EXPECT_EQ(collectionNames(), (std::vector<std::string>{"Site", "Owner"}))
        << "references that do not resolve are left out";
    kestrel::Ptr<kestrel::iParameter> unknown;
    // Region does exist, in AutoParams/Other, but no declaration refers to it. The look-up returns
    // true with a null pointer and starts no further read.
    EXPECT_TRUE(parameters().GetAutoParam(u"Region", unknown)) << "loaded, the name is not among them";
    EXPECT_EQ(unknown.get(), nullptr);
    EXPECT_EQ(readers.load(), 1) << "no read once loaded";
}

TEST_F(AutoParameters, AfterTheResetTheOldParametersAreGoneUntilTheNewLoaderEnds) {
    kestrel::Ptr<kestrel::iParameter> parameter;
    ASSERT_TRUE(loaded(u"Site", parameter));
    ASSERT_NE(parameter.get(), nullptr);

    // The new primary declares other parameters.
    store("AutoParametersDecl", arrayList({{"Only", {"AutoParams/Other!Region"}}}));
    // With the gate closed before the reset, a loader started from here on is held, so the state
    // between the two primaries can be examined without a race.
    gate.close();
    parameters().SetAutoParamsInitialized(false);
    EXPECT_TRUE(collectionNames().empty()) << "the old parameters are dropped at once";
    kestrel::Ptr<kestrel::iParameter> during;
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", during));
    // Even a name that the new primary declares is answered with false until its loader has ended.
    EXPECT_FALSE(parameters().GetAutoParam(u"Region", during));
    EXPECT_EQ(during.get(), nullptr);
    gate.open();
    parameters().WaitForLoaders();

    EXPECT_EQ(readers.load(), 2) << "one loader for each primary";
    kestrel::Ptr<kestrel::iParameter> site;
    ASSERT_TRUE(parameters().GetAutoParam(u"Site", site));
    // This look-up returns true, as the load has succeeded; only the null pointer tells that Site
    // is no longer declared.
    EXPECT_EQ(site.get(), nullptr) << "the old primary's parameter is gone";
    kestrel::Ptr<kestrel::iParameter> region;
    ASSERT_TRUE(parameters().GetAutoParam(u"Region", region));
    EXPECT_EQ(valueOf(region), "Other.Region");
}

TEST_F(AutoParameters, ALoaderOfTheOldPrimaryPublishesNothing) {
    gate.close();
    kestrel::Ptr<kestrel::iParameter> parameter;
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", parameter));  // held at the gate
    // The reset comes while the first loader is held, which makes that loader out of date. The
    // next look-up then starts a second one, and both wait at the gate together.
    parameters().SetAutoParamsInitialized(false);
    store("AutoParametersDecl", arrayList({{"Only", {"AutoParams/Other!Region"}}}));
    EXPECT_FALSE(parameters().GetAutoParam(u"Region", parameter)) << "a new loader for the new primary";
    gate.open();
    parameters().WaitForLoaders();

    EXPECT_EQ(readers.load(), 2);
    // This count is the telling check. Both loaders read after the gate opens and so both see the
    // new declaration; the names alone would not show whether the old loader had published too.
    EXPECT_EQ(ready.load(), 1) << "only the loader started after the reset publishes";
    EXPECT_TRUE(parameters().GetAutoParam(u"Region", parameter));
    EXPECT_EQ(collectionNames(), (std::vector<std::string>{"Region"}));
}

TEST_F(AutoParameters, TheOwnerWaitsForARunningLoaderAtItsEnd) {
    gate.close();
    kestrel::Ptr<kestrel::iParameter> parameter;
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", parameter));
    // The reader is let through while the owner is being destroyed; the owner's end waits for the
    // loader, which then touches nothing of it (the sanitizers see any use after the end).
    std::thread opener([this] { gate.open(); });
    // Destruction blocks this thread until the loader ends, so the gate has to be opened from
    // another thread. Opening it here beforehand would give the loader a head start and lose the
    // overlap being tested.
    destroy();
    opener.join();
    EXPECT_EQ(readers.load(), 1);
    // The loader may end with or without publishing, depending on which thread gets ahead, so both
    // 0 and 1 are right.
    EXPECT_LE(ready.load(), 1);
}

TEST_F(AutoParameters, AFailedReadLeavesLookUpsEmptyUntilTheReset) {
    store("AutoParametersDecl", "<vlt:data this is not XML");
    kestrel::Ptr<kestrel::iParameter> parameter;
    EXPECT_FALSE(loaded(u"Site", parameter)) << "the loader failed";
    // After a failure the look-up returns false, unlike a load that succeeded without the name. It
    // also starts no new loader, so a broken declaration is not read again at each look-up.
    EXPECT_FALSE(parameters().GetAutoParam(u"Site", parameter));
    parameters().WaitForLoaders();
    EXPECT_EQ(readers.load(), 1) << "no second loader before the reset";
    EXPECT_EQ(ready.load(), 0);
    EXPECT_TRUE(collectionNames().empty());

    // The good declaration is stored before the reset, because the reset allows just one more
    // loader and that one must find it.
    store("AutoParametersDecl", arrayList({{"First", {"AutoParams/Source!Site"}}}));
    parameters().SetAutoParamsInitialized(false);
    ASSERT_TRUE(loaded(u"Site", parameter));
    EXPECT_EQ(valueOf(parameter), "Source.Site");
    EXPECT_EQ(readers.load(), 2);
}

TEST_F(AutoParameters, ThePrimaryServerOfTheListIsReadAndAnEmptyListLoadsNothing) {
    std::atomic<int> primaryReady{0};
    // This instance reads through the server list instead of the fixture's gate, so readers does
    // not count its loaders. The counter it refers to is declared before it and therefore outlives
    // it.
    const std::unique_ptr<CAutoParameters> primary = CAutoParameters::OnPrimaryServer([&] { ++primaryReady; });
    kestrel::Ptr<kestrel::iParameter> parameter;
    EXPECT_FALSE(primary->GetAutoParam(u"Site", parameter));
    primary->WaitForLoaders();
    EXPECT_FALSE(primary->GetAutoParam(u"Site", parameter)) << "no server connected: the loader failed";
    EXPECT_EQ(primaryReady.load(), 0);

    CQNServerList::GetInstance().Append(connection.get());
    // Adding a server is not enough: the failed load is remembered, and only the reset lets the
    // next look-up try again.
    primary->SetAutoParamsInitialized(false);
    EXPECT_FALSE(primary->GetAutoParam(u"Site", parameter));
    primary->WaitForLoaders();
    // The answer is kept in a variable so that the singleton list can be cleared before the
    // assertion; a failure would otherwise leave this connection in it for later tests.
    const bool loaded = primary->GetAutoParam(u"Site", parameter);
    CQNServerList::GetInstance().Clear();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(valueOf(parameter), "Source.Site");
    EXPECT_EQ(primaryReady.load(), 1);
}

TEST_F(AutoParameters, AnEmptyOrMissingDeclarationLoadsNoParameters) {
    for (const std::string& xml : {std::string(), arrayList({})}) {
        store("AutoParametersDecl", xml);
        parameters().SetAutoParamsInitialized(false);
        kestrel::Ptr<kestrel::iParameter> parameter;
        // A declaration with nothing in it is a successful load: the look-up returns true with a
        // null pointer, where the malformed XML of the earlier test gives false.
        EXPECT_TRUE(loaded(u"Site", parameter)) << "loaded, with nothing in it";
        EXPECT_EQ(parameter.get(), nullptr);
        EXPECT_TRUE(collectionNames().empty());
    }
}

TEST_F(AutoParameters, KeysOfOneComponentMergeTheirNamesWithoutDuplicates) {
    // The keys cover the forms a key can take: one with spaces around it, the same component in
    // other letters, a folder with a forward slash, a folder that the callback does not know, and
    // a blank one.
    store("AutoParameters", arrayList({{" {C-1} ", {"Site", "Owner"}},
                                       {"{c-1}", {"owner", "Region"}},
                                       {"Folder/Sub", {"Zone", "SITE"}},
                                       {"Not/Shown", {"Lost"}},
                                       {"  ", {"Blank"}}}));
    std::vector<std::string> foldersAsked;
    // Plays the components explorer: it adds the keys of the components in a folder and leaves the
    // array empty for a folder it does not have.
    const CAutoParameters::FolderComponents folders = [&](const kestrel::WideString& folder,
                                                          kestrel::Array<kestrel::WideString>& keys) {
        foldersAsked.push_back(narrow(folder.c_str()));
        if (folder.equalsNoCase(u"Folder\\Sub")) {
            keys.add(kestrel::WideString(u"{C-1}"));
            keys.add(kestrel::WideString(u"{C-2}"));
        }
    };
    parameters().UpdateAutoParamsComponents(folders);
    // Only keys that are folders are asked for, with their slashes turned into backslashes; the
    // keys in braces and the blank one never get here.
    EXPECT_EQ(foldersAsked, (std::vector<std::string>{"Folder\\Sub", "Not\\Shown"}));

    struct Case {
        const char16_t* key;
        bool found;
        std::vector<std::string> names;
    };
    // {C-1} gets Site and Owner from the first key, Region from the second and Zone from the
    // folder; "owner" and "SITE" are dropped, since names are compared without regard to case and
    // the first spelling stays. {C-2} gets names from the folder only, so there SITE is new and
    // keeps its capitals.
    const Case cases[] = {
        {u"{C-1}", true, {"Site", "Owner", "Region", "Zone"}},
        {u"{c-1}", true, {"Site", "Owner", "Region", "Zone"}},
        {u"{C-2}", true, {"Zone", "SITE"}},
        {u"{C-3}", false, {}},
        {u"", false, {}},
    };
    for (const Case& c : cases) {
        kestrel::Array<kestrel::WideString> names;
        // The array starts with an entry to show that a look-up replaces its content, also when
        // the component is not found and the result is empty.
        names.add(kestrel::WideString(u"left over"));
        EXPECT_EQ(parameters().FindAutoParams(c.key, names), c.found) << narrow(c.key);
        std::vector<std::string> got;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            got.push_back(narrow(names[i].c_str()));
        }
        EXPECT_EQ(got, c.names) << narrow(c.key);
    }

    // Without a components explorer the map stays as it is and nothing is read.
    const int before = readers.load();
    parameters().UpdateAutoParamsComponents(CAutoParameters::FolderComponents());
    kestrel::Array<kestrel::WideString> names;
    // {C-2} came only through the folder, so finding it shows that the earlier map was kept whole.
    EXPECT_TRUE(parameters().FindAutoParams(u"{C-2}", names));
    EXPECT_EQ(readers.load(), before);

    // A rebuild starts from an empty map.
    store("AutoParameters", arrayList({{"{C-9}", {"Only"}}}));
    parameters().UpdateAutoParamsComponents(folders);
    // The new declaration names neither {C-1} nor a folder that holds it, so an entry found here
    // would be left from the earlier map.
    EXPECT_FALSE(parameters().FindAutoParams(u"{C-1}", names));
    EXPECT_TRUE(parameters().FindAutoParams(u"{C-9}", names));
}

}  // namespace
