// The favourites store: its stored bytes, loading every stored version, the edits, and the rebuild
// of "Most Used" from the hit scores.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "frame/model/Favorites.h"
#include "shell/tests/SettingsFixture.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqcore/Registry.h"
#include "core/model/RegistryKeys.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The stored coding written out by hand: 4-byte little-endian longs, texts as their unit count and
// 2-byte little-endian units.
void addLong(Bytes& bytes, std::int32_t value) {
    // Shifting the unsigned form keeps negative values well defined; 300 (0x12C) becomes the bytes
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<unsigned char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    }
}
void addText(Bytes& bytes, const std::u16string& text) {
    // The count is in 16-bit units, not bytes: "{A}" gives the long 3 and then 6 bytes, 10 in all.
    // An empty text is just the long 0.
    addLong(bytes, static_cast<std::int32_t>(text.size()));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
}
void addEntry(Bytes& bytes, const std::u16string& guid, const std::u16string& name, const std::u16string& folder) {
    // Tag 60 marks an entry of three texts. The folder text is what places the component: empty
    // means top level, otherwise it names the folder the loader has to find or create.
    addLong(bytes, 60);
    addText(bytes, guid);
    addText(bytes, name);
    addText(bytes, folder);
}

// One explorer record of the oldest stored form (record version 100).
void addRecord(Bytes& bytes, const std::u16string& guid, const std::u16string& name, const std::u16string& path) {
    addLong(bytes, 100);
    // The order matters, because nothing in the bytes names a field: GUID, name, an empty text,
    // path, comment. A reader that missed one would take the next text's length for something
    // else.
    for (const std::u16string& text : {guid, name, std::u16string(), path, std::u16string(u"A record.")}) {
        addText(bytes, text);
    }
    addLong(bytes, 1);  // image index
    for (int flag = 0; flag < 6; ++flag) {
        addLong(bytes, flag == 0 ? 1 : 0);  // a protocol, nothing else marked
    }
    addLong(bytes, 0);  // drag mode
    addLong(bytes, 0);  // from favourites
}

kestrel::Array<unsigned char> toArray(const Bytes& bytes) {
    kestrel::Array<unsigned char> array;
    array.assign(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return array;
}
Bytes fromArray(const kestrel::Array<unsigned char>& array) {
    Bytes bytes;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        bytes.push_back(array[i]);
    }
    return bytes;
}

// Each unit is cut to its low byte, so this suits only the plain ASCII names used in these tests.
// A null or empty string gives "".
std::string favText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

// The store as "name[child,child]" items, top level first.
std::string shape(QNFavorites& store) {
    // Children are counted with GetStoredChildCount, because GetChildCount may rebuild "Most Used"
    // from the hit scores, and looking at the store would then change it.
    std::string out;
    for (int i = 0; i < store.GetCount(); ++i) {
        ComponentReference& favorite = *store.GetFavorite(i);
        out += (i > 0 ? " " : "") + favText(favorite.GetName());
        if (favorite.IsFolder()) {
            out += "[";
            for (int c = 0; c < favorite.GetStoredChildCount(); ++c) {
                out += (c > 0 ? "," : "") + favText(favorite.GetChildAt(c).GetName());
            }
            out += "]";
        }
    }
    return out;
}

// The arguments are GUID, name, folder text and the folder flag. The folder text starts as null;
// adding the component to a folder fills it in.
ComponentReference favoriteComponent(const char16_t* guid, const char16_t* name) { return ComponentReference(guid, name, nullptr, false); }
ComponentReference folder(const char16_t* name) { return ComponentReference(nullptr, name, nullptr, true); }

// An explorer of items by path and GUID, and hit scores, behind the store's services.
class FavoritesWithExplorer : public testing::Test {
protected:
    FavoritesWithExplorer() {
        // Services() hands out one shared object by reference, so these lambdas, which capture
        // this fixture, stay installed until the destructor replaces them.
        FavoriteServices& services = QNFavorites::Services();
        services.findItemByGuid = [this](const kestrel::WideString& guid) -> ComponentDefStruct* {
            // The search by GUID walks the whole map, since items are keyed by path. The returned
            // pointer leads into a map node: it outlives further addItem calls but not
            // items.clear().
            for (auto& [path, item] : items) {
                if (item.guid == guid) {
                    return &item;
                }
            }
            return nullptr;
        };
        services.findItemByPath = [this](const kestrel::WideString& path) -> ComponentDefStruct* {
            auto found = items.find(favText(path));
            return found == items.end() ? nullptr : &found->second;
        };
        services.hitScoresChanged = [this] { return changed; };
        services.topHitKeys = [this](int count) {
            // Handing out the keys clears the flag, so a rebuild happens once per change. Without
            // this, every later use of "Most Used" would find the scores changed and rebuild
            // again.
            changed = false;
            std::vector<kestrel::WideString> keys;
            // A list shorter than the requested count is returned whole; otherwise the first count
            // keys are taken in the order of hitKeys, which stands for the score order.
            for (int i = 0; i < count && i < static_cast<int>(hitKeys.size()); ++i) {
                keys.push_back(kestrel::WideString(std::u16string(hitKeys[static_cast<std::size_t>(i)].begin(),
                                                                  hitKeys[static_cast<std::size_t>(i)].end()).c_str()));
            }
            return keys;
        };
        services.flagHitScoresChanged = [this] { changed = true; };
    }
    // Puts default services back, so that no later test calls a lambda whose fixture is gone.
    ~FavoritesWithExplorer() override { QNFavorites::Services() = FavoriteServices(); }

    // The GUID is made from the path in braces, so "Components\\Reader" is found under
    // "{Components\\Reader}". Adding the same path again replaces the item.
    void addItem(const std::string& path, int image) {
        ComponentDefStruct item;
        item.path = kestrel::WideString(std::u16string(path.begin(), path.end()).c_str());
        item.name = item.path;
        item.guid = kestrel::WideString((u"{" + std::u16string(path.begin(), path.end()) + u"}").c_str());
        item.imageIndex = image;
        item.comment = u"An item.";
        items[path] = item;
    }

    std::map<std::string, ComponentDefStruct> items;
    std::vector<std::string> hitKeys;
    // Starts as true so that the first use of "Most Used" already builds its list.
    bool changed = true;
};

}  // namespace

TEST(QNFavoritesStoredForm, SavesVersion300WithOneEntryPerComponentAndNoEmptyFolder) {
    QNFavorites store;
    // Loading no bytes still creates the "Most Used" folder as element 0, so everything appended
    // below starts at index 1.
    store.FromBytes(kestrel::Array<unsigned char>());
    ComponentReference tools = folder(u"Tools");
    tools.AddChild(favoriteComponent(u"{A}", u"Alpha"), -1);
    tools.AddChild(favoriteComponent(u"{C}", u"Gamma"), -1);
    store.AppendFavorite(tools);
    store.AppendFavorite(favoriteComponent(u"{B}", u"Beta"));
    // A folder is stored only as the folder text of its components' entries. With no component
    // there is nothing to carry its name, and it is lost on the next load.
    store.AppendFavorite(folder(u"Empty"));
    store.GetFavorite(0)->AddChild(favoriteComponent(u"{M}", u"Most"), -1);  // "Most Used" is never stored
    store.AppendFavorite(favoriteComponent(u"", u"NoGuid"));                    // nor an entry without GUID
    store.GetFavorite(1)->AddChild(favoriteComponent(nullptr, u"NoGuidEither"), -1);

    Bytes expected;
    addLong(expected, 300);
    // The store holds six components, but the one under "Most Used" and the two without a GUID are
    // left out. The count has to match the entries written, or a reader would look for entries
    // that do not exist.
    addLong(expected, 3);
    addEntry(expected, u"{A}", u"Alpha", u"Tools");
    addEntry(expected, u"{C}", u"Gamma", u"Tools");
    addEntry(expected, u"{B}", u"Beta", u"");
    EXPECT_EQ(fromArray(store.ToBytes()), expected);

    QNFavorites reloaded;
    reloaded.FromBytes(toArray(expected));
    EXPECT_EQ(shape(reloaded), "Most Used[] Tools[Alpha,Gamma] Beta");
}

TEST(QNFavoritesStoredForm, LoadsEachStoredVersion) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string shape;
    };
    Bytes folded;  // entries name their folder in either case: one folder, in order of first mention
    addLong(folded, 300);
    addLong(folded, 3);
    // The first mention also decides the spelling: C asks for "tools" and lands in the existing
    // "Tools", behind A, even though B was read in between.
    addEntry(folded, u"{A}", u"A", u"Tools");
    addEntry(folded, u"{B}", u"B", u"");
    addEntry(folded, u"{C}", u"C", u"tools");
    Bytes version200;  // tag 50 entries carry no folder text
    addLong(version200, 200);
    addLong(version200, 2);
    addLong(version200, 50);
    addText(version200, u"{A}");
    addText(version200, u"A");
    addLong(version200, 50);
    addText(version200, u"{B}");
    addText(version200, u"B");
    Bytes unknownVersion;
    // The entry that follows is well formed, so an empty result shows that the version alone
    // decides whether anything is read.
    addLong(unknownVersion, 400);
    addLong(unknownVersion, 1);
    addEntry(unknownVersion, u"{A}", u"A", u"");
    Bytes badTag;  // reading stops at an entry it cannot read; what came before it stays
    addLong(badTag, 300);
    addLong(badTag, 3);
    addEntry(badTag, u"{A}", u"A", u"");
    // An unknown tag says nothing about the length of its entry, so the reader cannot skip to the
    // next one. B is therefore lost although its own bytes are sound.
    addLong(badTag, 70);
    addEntry(badTag, u"{B}", u"B", u"");
    Bytes truncated;  // a count larger than the entries that follow
    addLong(truncated, 300);
    // The loop over the count has to end where the bytes end. The lone 60 added below is one byte
    // of a four-byte tag, so the second entry already fails at its tag.
    addLong(truncated, 1000000);
    addEntry(truncated, u"{A}", u"A", u"");
    truncated.push_back(60);
    Bytes records;  // the oldest form: whole explorer records, each a top-level favourite
    addLong(records, 100);
    addLong(records, 2);
    addRecord(records, u"{A}", u"A", u"Protocols\\A");
    addRecord(records, u"{B}", u"B", u"Protocols\\B");
    Bytes recordWithoutGuid;
    addLong(recordWithoutGuid, 100);
    addLong(recordWithoutGuid, 3);
    addRecord(recordWithoutGuid, u"{A}", u"A", u"Protocols\\A");
    // The record without GUID sits in the middle on purpose: it has to be read to its end before
    // it is dropped, or B would start at the wrong byte.
    addRecord(recordWithoutGuid, u"", u"Lost", u"Protocols\\Lost");
    addRecord(recordWithoutGuid, u"{B}", u"B", u"Protocols\\B");
    Bytes entryWithoutGuid;  // dropped, and the entries after it still read
    addLong(entryWithoutGuid, 300);
    addLong(entryWithoutGuid, 4);
    addEntry(entryWithoutGuid, u"{A}", u"A", u"");
    addEntry(entryWithoutGuid, u"", u"Lost", u"");
    // A dropped entry must not leave its folder behind, so no "Tools" appears in the expected
    // shape.
    addEntry(entryWithoutGuid, u"", u"LostToo", u"Tools");
    addEntry(entryWithoutGuid, u"{B}", u"B", u"");
    Bytes storedMostUsed;  // a stored "Most Used" folder first is kept as element 0
    addLong(storedMostUsed, 300);
    addLong(storedMostUsed, 1);
    // The folder name is matched without regard to case and keeps its stored spelling; no second
    // "Most Used" is put in front of it.
    addEntry(storedMostUsed, u"{A}", u"A", u"most used");

    const std::vector<Case> cases = {
        {"empty value", {}, "Most Used[]"},
        {"folders matched A-Z folded", folded, "Most Used[] Tools[A,C] B"},
        {"version 200, tag 50", version200, "Most Used[] A B"},
        {"unknown version", unknownVersion, "Most Used[]"},
        {"unknown tag", badTag, "Most Used[] A"},
        {"truncated", truncated, "Most Used[] A"},
        {"stored Most Used", storedMostUsed, "most used[A]"},
        {"version 100 records", records, "Most Used[] A B"},
        {"version 100 record without GUID", recordWithoutGuid, "Most Used[] A B"},
        {"entry without GUID", entryWithoutGuid, "Most Used[] A B"},
    };
    for (const Case& c : cases) {
        QNFavorites store;
        store.FromBytes(toArray(c.bytes));
        EXPECT_EQ(shape(store), c.shape) << c.what;
    }
    QNFavorites tagged;
    tagged.FromBytes(toArray(version200));
    // A tag 50 entry has no folder text to read, and the loaded component must report an empty one
    // rather than part of the next entry.
    EXPECT_TRUE(tagged.GetFavorite(1)->GetFolder().isEmpty());
}

class QNFavoritesSettings : public SettingsFixture {};

TEST_F(QNFavoritesSettings, SavedFavouritesSurviveARestartUnderTheirKey) {
    // With no stored value yet, Load gives the same result as loading empty bytes.
    QNFavorites missing;
    missing.Load();
    EXPECT_EQ(shape(missing), "Most Used[]");

    QNFavorites store;
    store.Load();
    store.InsertFavorite(favoriteComponent(u"{B}", u"Beta"), -1);
    // Position 1 is directly behind "Most Used", so Beta, appended before, moves from 1 to 2. The
    // next line relies on Tools now being element 1.
    store.InsertFavorite(folder(u"Tools"), 1);
    store.GetFavorite(1)->AddChild(favoriteComponent(u"{A}", u"Alpha"), -1);
    store.SaveQNFavorites();

    // The value is read past the store, straight from the registry, so that a wrong key or value
    // name cannot hide behind a Load that makes the same mistake.
    zqRegistry registry;
    std::vector<unsigned char> stored;
    ASSERT_TRUE(registry.Connect(zqRegistry::keyCurrentUser));
    ASSERT_TRUE(registry.Open(CQNRegistryKeys::GetInstance().GetFavoritesKey().c_str(), zqRegistry::AccessRead));
    ASSERT_TRUE(registry.GetValue(u"Favorites", stored));
    EXPECT_EQ(stored, fromArray(store.ToBytes()));

    QNFavorites restarted;
    restarted.Load();
    EXPECT_EQ(shape(restarted), "Most Used[] Tools[Alpha] Beta");
}

TEST(QNFavoritesEdits, DeleteInsertFindAndCounts) {
    QNFavorites store;
    store.FromBytes(kestrel::Array<unsigned char>());
    // AppendFavorite returns the element held by the store, so the child goes into the stored
    // folder and not into the temporary passed in.
    store.AppendFavorite(folder(u"Tools")).AddChild(favoriteComponent(u"{A}", u"A"), -1);
    store.GetFavorite(1)->AddChild(favoriteComponent(u"{C}", u"C"), -1);
    store.InsertFavorite(favoriteComponent(u"{B}", u"B"), 99);  // past the end appends
    store.InsertFavorite(favoriteComponent(u"{D}", u"D"), -5);  // negative appends
    EXPECT_EQ(shape(store), "Most Used[] Tools[A,C] B D");
    // Counts A and C inside Tools plus B and D at the top level; the two folders themselves do not
    // count.
    EXPECT_EQ(store.GetFavComponentCount(), 4);
    EXPECT_EQ(store.FindFolder(u"TOOLS"), 1);
    // Top-level components have an empty folder text, so an empty name must not match a folder.
    EXPECT_EQ(store.FindFolder(u""), -1);
    EXPECT_EQ(store.FindFolder(u"B"), -1);  // components are no folders
    std::vector<kestrel::WideString> names;
    store.GetFavFolderNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(favText(names[1]), "Tools");

    // The second argument picks a child and has meaning only if the element is a folder with that
    // child. Otherwise the whole element goes, as the next two deletions show.
    store.DeleteFavorite(1, 0);  // a child of a folder
    EXPECT_EQ(shape(store), "Most Used[] Tools[C] B D");
    store.DeleteFavorite(2, 0);  // not a folder: the element itself
    EXPECT_EQ(shape(store), "Most Used[] Tools[C] D");
    store.DeleteFavorite(1, 5);  // no such child: the folder itself
    EXPECT_EQ(shape(store), "Most Used[] D");
    // Deleting at a bad index throws, while GetFavorite answers null and GetFavImageIndex -1. Two
    // elements are left here, so 2 is the first index past the end.
    EXPECT_THROW(store.DeleteFavorite(7, -1), kestrel::InvalidIndexException);
    EXPECT_EQ(store.GetFavorite(-1), nullptr);
    EXPECT_EQ(store.GetFavorite(2), nullptr);
    EXPECT_EQ(store.GetFavImageIndex(2), -1);
    EXPECT_EQ(store.GetFavImageIndex(0), 2);
}

TEST(ComponentReferenceChildren, AddAndMoveFollowTheirPositions) {
    struct Case {
        int from;
        int to;
        const char* order;  // after the move, from "ABCDE"
    };
    // The target is a gap counted before the move: 3 means in front of the child now at 3. For {0,
    // 3}, taking A out leaves BCDE and the gap slides to 2, which gives BCADE. The gaps on both
    // sides of a child, such as 2 and 3 for C, leave it in place. A target of 5, the child count,
    // is the last valid gap; 6 or a negative source changes nothing.
    const Case cases[] = {
        {2, 3, "ABCDE"},  // just behind itself: no move
        {2, 2, "ABCDE"},  // onto itself
        {3, 0, "DABCE"},  // to the front
        {0, 5, "BCDEA"},  // to the end
        {0, 3, "BCADE"},  // forward, before the child at 3
        {4, 6, "ABCDE"},  // beyond the end
        {-1, 2, "ABCDE"},
    };
    for (const Case& c : cases) {
        ComponentReference list = folder(u"F");
        for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"}) {
            ASSERT_TRUE(list.AddChild(favoriteComponent(name, name), -1));
        }
        // Despite its name this moves one child and shifts those between; it does not exchange
        // two.
        list.SwapChildren(c.from, c.to);
        std::string order;
        for (int i = 0; i < list.GetChildCount(); ++i) {
            order += favText(list.GetChildAt(i).GetName());
        }
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    }
    ComponentReference list = folder(u"F");
    // Valid positions run from 0 to the child count, and -1 appends. The list is empty, so 1 is
    // already past the end and 0 is accepted.
    EXPECT_FALSE(list.AddChild(favoriteComponent(u"{A}", u"A"), 1));
    EXPECT_FALSE(list.AddChild(favoriteComponent(u"{A}", u"A"), -2));
    EXPECT_TRUE(list.AddChild(favoriteComponent(u"{A}", u"A"), 0));
    // The child was made without a folder text; AddChild writes the parent's name into it.
    EXPECT_EQ(favText(list.GetChildAt(0).GetFolder()), "F");
    EXPECT_THROW(list.GetChildAt(1), kestrel::InvalidIndexException);
    // GUIDs are compared without regard to letter case, so "{a}" removes "{A}".
    list.DeleteChildByGuid(u"{a}");
    EXPECT_EQ(list.GetChildCount(), 0);
}

TEST(ComponentReferenceTexts, FolderToolTipsCountTheirChildren) {
    ComponentReference tools = folder(u"Tools");
    // Built just like the other folder, so the name alone selects the "Most Used" wording.
    ComponentReference mostUsed = folder(u"Most Used");
    kestrel::WideString tip;
    tools.GetToolTipText(tip);
    EXPECT_EQ(favText(tip), "Empty folder");
    mostUsed.GetToolTipText(tip);
    EXPECT_EQ(favText(tip), "The most recently used folder is empty");
    tools.AddChild(favoriteComponent(u"{A}", u"A"), -1);
    tools.GetToolTipText(tip);
    // One child takes the singular sentence, two or more the plural; the text is worked out anew
    // from the children at each call.
    EXPECT_EQ(favText(tip), "There is 1 component inside. Click to open.");
    tools.AddChild(favoriteComponent(u"{B}", u"B"), -1);
    tools.GetToolTipText(tip);
    EXPECT_EQ(favText(tip), "There are 2 components inside. Click to open.");
    mostUsed.AddChild(favoriteComponent(u"{A}", u"A"), -1);
    mostUsed.GetToolTipText(tip);
    EXPECT_EQ(favText(tip), "The top 1 most used components. Click to open.");
}

TEST_F(FavoritesWithExplorer, AComponentTheExplorerDoesNotKnowIsNotAvailable) {
    addItem("Components\\Reader", 7);
    ComponentReference known = favoriteComponent(u"{Components\\Reader}", u"My reader");
    ComponentReference unknown = favoriteComponent(u"{gone}", u"Gone");
    // A new reference has not been looked up yet. Asking for its image index does the lookup by
    // GUID and ends the stale state, so the order of these checks matters.
    EXPECT_TRUE(known.IsStale());
    EXPECT_EQ(known.GetImageIndex(), 7);
    EXPECT_FALSE(known.IsStale());
    EXPECT_FALSE(known.IsNAItem());
    ComponentDefStruct shown;
    known.RefToDef(shown);
    // The label is the favourite's own name, not the explorer's name for the item, which here
    // would be its path.
    EXPECT_EQ(favText(shown.label), "My reader");
    EXPECT_FALSE(ComponentReference::IsNAItem(shown));

    // A failed lookup is an answer too: the reference gets image 3 and counts as not available
    // instead of raising an error.
    EXPECT_EQ(unknown.GetImageIndex(), 3);
    EXPECT_TRUE(unknown.IsNAItem());
    kestrel::WideString tip;
    unknown.GetToolTipText(tip);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the tip and leaves the rest open.
    EXPECT_EQ(favText(tip).rfind("This item can not be found on the primary server.", 0), 0u) << favText(tip);
    // The definition still holds the known item from above, so the call has to overwrite its state
    // for the next check to hold.
    unknown.RefToDef(shown);
    EXPECT_TRUE(ComponentReference::IsNAItem(shown));
}

TEST_F(FavoritesWithExplorer, MostUsedHoldsTheTenBestKnownItemsInScoreOrder) {
    struct Case {
        const char* what;
        int known;
        int unknownEvery;  // every n-th key is unknown to the explorer; 0 for none
        int expected;
    };
    // Twelve keys lose 4, 8 and 12, leaving 9. Of twenty-five keys the 13 odd ones are known, cut
    // to 10; the tenth of them is key 19, so asking for just the ten best keys would find only 5.
    const Case cases[] = {
        {"twelve keys, three unknown", 12, 4, 9},
        {"fifteen known keys", 15, 0, 10},
        {"twenty-five keys, every second unknown", 25, 2, 10},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so items and keys of the previous case have to go first.
        items.clear();
        hitKeys.clear();
        for (int i = 1; i <= c.known; ++i) {
            const std::string path = "Components\\Item" + std::to_string(i);
            hitKeys.push_back(path);
            if (c.unknownEvery == 0 || i % c.unknownEvery != 0) {
                addItem(path, 5);
            }
        }
        // The previous case's rebuild cleared the flag, and without setting it again the new
        // folder would stay empty.
        changed = true;
        ComponentReference mostUsed = folder(u"Most Used");
        // Asking for the count triggers the rebuild, so it comes before the children are read. The
        // assertion also keeps index 0 valid below.
        ASSERT_EQ(mostUsed.GetChildCount(), c.expected) << c.what;
        EXPECT_EQ(favText(mostUsed.GetChildAt(0).GetName()), "Components\\Item1") << c.what;
        EXPECT_EQ(favText(mostUsed.GetChildAt(0).GetFolder()), "Most Used") << c.what;
    }
}

TEST_F(FavoritesWithExplorer, AServerChangeRebuildsMostUsedOnNextUse) {
    for (const char* path : {"Components\\A", "Components\\B", "Components\\C"}) {
        addItem(path, 5);
        hitKeys.push_back(path);
    }
    QNFavorites store;
    store.FromBytes(kestrel::Array<unsigned char>());
    // The reference stays usable across the rebuild because the store's top level is not edited in
    // this test; only the folder's children change.
    ComponentReference& mostUsed = *store.GetFavorite(0);
    EXPECT_EQ(mostUsed.GetChildCount(), 3);
    // The keys change but the flag does not, so the three children built above must remain.
    hitKeys = {"Components\\C", "Components\\A"};
    EXPECT_EQ(mostUsed.GetChildCount(), 3);  // nothing changed: no rebuild
    store.FlagServerChange();
    // The flagged change empties the stored list at once. This has to be checked before
    // GetChildCount, which fills it again.
    EXPECT_EQ(mostUsed.GetStoredChildCount(), 0);
    // The list is replaced rather than merged: B is gone, and C now leads because it comes first
    // in the new keys.
    ASSERT_EQ(mostUsed.GetChildCount(), 2);
    EXPECT_EQ(favText(mostUsed.GetChildAt(0).GetName()), "Components\\C");
    EXPECT_EQ(favText(mostUsed.GetChildAt(1).GetName()), "Components\\A");
}

TEST(ComponentReferenceEquality, TextsFoldedChildrenByGuid) {
    ComponentReference a = folder(u"Tools");
    ComponentReference b = folder(u"TOOLS");
    EXPECT_TRUE(a == b);
    a.AddChild(favoriteComponent(u"{X}", u"X"), -1);
    EXPECT_FALSE(a == b);
    // Children match by GUID without regard to case, so "{x}" equals "{X}" and the differing names
    // do not count.
    b.AddChild(favoriteComponent(u"{x}", u"other name"), -1);
    EXPECT_TRUE(a == b);
    // GUID and name agree here; the folder text alone, none against "Tools", makes the two
    // unequal.
    EXPECT_FALSE(favoriteComponent(u"{X}", u"X") == ComponentReference(u"{X}", u"X", u"Tools", false));
}
