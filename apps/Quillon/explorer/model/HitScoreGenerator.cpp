// CHitScoreGenerator: counting, fading, storing and ranking the usage scores of database items.
#include "explorer/model/HitScoreGenerator.h"

#include <algorithm>
#include <charconv>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/RegistryKeys.h"
#include "explorer/model/ExplorerText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/Registry.h"

namespace {

// Keeps usage scores of database items in three tables, one per area, and ranks the items by them.
// Construction loads the tables from the registry, faded when the stored date is not today's. Each
// counted use then raises an entry in memory, mirrors the total into the item and notifies the
// listener, but it reaches the registry only through SaveHitScores. Items are keyed by relative
// path, so GetMOUList puts the area's prefix back on. The changed flags are raised by loading,
// counting and SetChanged, and lowered by building a ranked list.
constexpr const char16_t* kScoresClass = u"CHitScoreGenerator";
// Applied at load, not while running: 10.0 stored on another day comes back as 8.5.
constexpr double kFade = 0.85;
constexpr double kKeepAbove = 0.1;
// The position is the kind, which also indexes m_tables and m_changed, so the orders must stay in
// step. The first two names serve as path prefixes in GetMOUList as well.
constexpr std::array<const char16_t*, 3> kValueNames{u"Protocols", u"Components", u"User"};

using explorertext::StartsNoCase;
using explorertext::TextOf;

// "%.1f" without the process's locale: the store is read back under any locale.
kestrel::WideString oneDecimal(double value) {
    char digits[64];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
    kestrel::WideString text;
    for (const char* at = digits; at != written.ptr; ++at) {
        text += static_cast<char16_t>(*at);
    }
    return text;
}

// The first server of the list stands for the user whose area is scored. An empty list ends in the
// invalid-index error, and the returned pointer carries no ownership.
CQNServerConnection* scoringServer() {
    CQNServerList& servers = CQNServerList::GetInstance();
    const int count = static_cast<int>(servers.GetCount());
    if (count == 0) {
        kestrel::throwInvalidIndex(0, -1);
    }
    return servers.GetServerConnection(0).get();
}

}  // namespace

CHitScoreGenerator::CHitScoreGenerator(const kestrel::WideString& keyPath, Clock clock)
    : m_keyPath(keyPath), m_clock(std::move(clock)) {
    // Loading needs both the key path and the clock, since the fade depends on today's date.
    InitHitScoreTable();
}

CHitScoreGenerator& CHitScoreGenerator::GetInstance() {
    static CHitScoreGenerator instance(CQNRegistryKeys::GetInstance().GetSectionKey(KeyName),
                                       [] { return std::time(nullptr); });
    return instance;
}

// As a result, KindOfRecord means that the item belongs to no scored area; as an argument to
// FindHitScoreTable it asks for the area to be worked out here.
int CHitScoreGenerator::AreaKindOf(const ComponentDefStruct& item) {
    if (item.connection.get() == nullptr) {
        // Without a server only the shared areas can be told.
        const std::u16string path = TextOf(item.path);
        return path.starts_with(u"Protocols\\")    ? KindProtocols
               : path.starts_with(u"Components\\") ? KindComponents
                                                    : KindOfRecord;
    }
    // Any kind but ItemOther is returned unchanged, so the item kinds and the table kinds must
    // share their numbering.
    const int kind = item.GetItemKind();
    if (kind != ComponentDefStruct::ItemOther) {
        return kind;
    }
    // The user's own area: the path begins with the user's name, or with host and port and it.
    CQNServerConnection* server = item.connection.get();
    if (server == nullptr || server->GetUserName().isEmpty()) {
        return KindOfRecord;
    }
    kestrel::WideString own;
    // The closing backslash keeps the match to a whole path segment: for user lab1, "lab1\x"
    // matches and "lab10\x" does not.
    own.format(u"%ls\\", server->GetUserName().c_str());
    if (StartsNoCase(item.path, own)) {
        return KindUser;
    }
    kestrel::WideString host;
    server->GetServerHostAndPort(host);
    kestrel::WideString onServer;
    onServer.format(u"%ls\\%ls", host.c_str(), own.c_str());
    return !host.isEmpty() && StartsNoCase(item.path, onServer) ? KindUser : KindOfRecord;
}

CHitScoreGenerator::Table* CHitScoreGenerator::FindHitScoreTable(const ComponentDefStruct* item, int kind) {
    return const_cast<Table*>(static_cast<const CHitScoreGenerator*>(this)->FindHitScoreTable(item, kind));
}

// A kind given explicitly is used without looking at the item. Null comes back for a kind outside
// the three tables; otherwise the pointer leads into m_tables and lives as long as this object.
const CHitScoreGenerator::Table* CHitScoreGenerator::FindHitScoreTable(const ComponentDefStruct* item, int kind) const {
    return kestrel::guarded(kScoresClass, u"FindHitScoreTable", [&]() -> const Table* {
        if (kind == KindOfRecord && item != nullptr) {
            kind = AreaKindOf(*item);
        }
        return kind >= KindProtocols && kind <= KindUser ? &m_tables[static_cast<std::size_t>(kind)] : nullptr;
    });
}

double CHitScoreGenerator::GetHitScore(const ComponentDefStruct* item, int kind) const {
    return kestrel::guarded(kScoresClass, u"GetHitScore", [&] {
        const Table* table = item == nullptr ? nullptr : FindHitScoreTable(item, kind);
        if (table == nullptr) {
            return 0.0;
        }
        // Looked up with find rather than operator[], so asking for a score never adds an entry;
        // an unknown item scores 0.
        const auto found = table->find(TextOf(item->GetRelativePath()));
        return found == table->end() ? 0.0 : found->second.Total();
    });
}

// User-area keys hold no user name, and GetMOUList prefixes them all with the first server's user.
// A use in another user's area on another server is therefore left out, or it would be listed
// under the wrong name. The shared areas count from every server.
bool CHitScoreGenerator::IgnoreHitCount(const ComponentDefStruct& item) const {
    return kestrel::guarded(kScoresClass, u"IgnoreHitCount", [&] {
        CQNServerConnection* primary = scoringServer();
        if (item.connection.get() == primary || AreaKindOf(item) != KindUser) {
            return false;
        }
        // AreaKindOf answers KindUser only for an item with a connection, so it can be
        // dereferenced here.
        const kestrel::WideString& user = item.connection->GetUserName();
        const kestrel::WideString& primaryUser = primary->GetUserName();
        // An empty user name matches only another empty one.
        const bool same = user.isEmpty() || primaryUser.isEmpty() ? user.isEmpty() && primaryUser.isEmpty()
                                                                   : user.equalsNoCase(primaryUser);
        return !same;
    });
}

void CHitScoreGenerator::OnHitCountIncrement(ComponentDefStruct* item) {
    kestrel::guarded(kScoresClass, u"OnHitCountIncrement", [&] {
        if (item == nullptr || item->connection.get() == nullptr) {
            return;
        }
        const int kind = AreaKindOf(*item);
        Table* table = FindHitScoreTable(item, kind);
        if (table == nullptr || IgnoreHitCount(*item)) {
            return;
        }
        // The first use of an item creates its entry here.
        Entry& entry = (*table)[TextOf(item->GetRelativePath())];
        ++entry.uses;
        m_changed[static_cast<std::size_t>(kind)] = true;
        item->hitScore = entry.Total();
        // Comes last, so the listener already finds the new total in the item and the changed flag
        // set.
        SyncHitList(kind, *item);
    });
}

void CHitScoreGenerator::SyncHitList(int kind, const ComponentDefStruct& item) const {
    kestrel::guarded(kScoresClass, u"SyncHitList", [&] {
        // Indexed by kind: protocols go to pane 1, components to 2, the user's own items to 0. The
        // kind must be one of the three, which the table lookup in OnHitCountIncrement ensures.
        static constexpr std::array<int, 3> kPaneOfKind{1, 2, 0};
        if (m_notice) {
            m_notice(kPaneOfKind[static_cast<std::size_t>(kind)], item);
        }
    });
}

kestrel::WideString CHitScoreGenerator::GetDateToday() const {
    return kestrel::guarded(kScoresClass, u"GetDateToday", [&] {
        const std::time_t now = m_clock();
        std::tm local{};
        localtime_r(&now, &local);
        char text[80];
        // Local calendar day; the text is only compared for equality with the stored one, never
        // parsed.
        const std::size_t n = std::strftime(text, sizeof text, "%m-%d-%Y", &local);
        kestrel::WideString date;
        date.assign(text, static_cast<std::uint32_t>(n));
        return date;
    });
}

std::vector<kestrel::WideString> CHitScoreGenerator::PackHitScores(const Table& table) {
    return kestrel::guarded(kScoresClass, u"PackHitScores", [&] {
        std::vector<kestrel::WideString> texts;
        for (const auto& [key, entry] : table) {
            const double total = entry.Total();
            // The total is stored as one number, so the split between loaded score and new uses
            // ends with a save.
            if (total >= kKeepAbove) {
                kestrel::WideString text(key.c_str());
                text += u",";
                text += oneDecimal(total);
                texts.push_back(std::move(text));
            }
        }
        return texts;
    });
}

void CHitScoreGenerator::UnpackHitScores(const std::vector<kestrel::WideString>& texts, Table& table, double factor) {
    kestrel::guarded(kScoresClass, u"UnpackHitScores", [&] {
        table.clear();
        for (const kestrel::WideString& text : texts) {
            const std::u16string whole = TextOf(text);
            // Keys may contain commas while the number never does, hence the last one: "a,b,2.0"
            // gives key "a,b" and score 2.0. Texts lacking a key or a number are skipped.
            const std::size_t comma = whole.rfind(u',');
            if (comma == std::u16string::npos || comma == 0 || comma + 1 == whole.size()) {
                continue;
            }
            const double score = kestrel::util::stringToDouble(whole.c_str() + comma + 1) * factor;
            // Tested after fading: a stored 0.1 becomes 0.085 on another day and is dropped.
            if (score <= kKeepAbove) {
                continue;
            }
            table[whole.substr(0, comma)] = Entry{score, 0};
        }
    });
}

void CHitScoreGenerator::InitHitScoreTable() {
    kestrel::guarded(kScoresClass, u"InitHitScoreTable", [&] {
        zqRegistry registry;
        if (!registry.Connect(zqRegistry::keyCurrentUser)) {
            return;
        }
        if (!registry.Open(m_keyPath.c_str(), zqRegistry::AccessAll)) {
            // With no key yet there is nothing to load; the tables stay empty.
            registry.Create(m_keyPath.c_str(), 0, zqRegistry::AccessAll);
            return;
        }
        kestrel::WideString stored;
        registry.GetValue(DateValueName, stored);
        stored.trimLeft();
        stored.trimRight();
        // The fade is applied once however many days have passed, and a missing date counts as
        // another day. The registry keeps the unfaded numbers until a save, so loading again
        // without one does not fade twice.
        const double factor = !stored.isEmpty() && stored.equalsNoCase(GetDateToday()) ? 1.0 : kFade;
        for (std::size_t k = 0; k < kValueNames.size(); ++k) {
            std::vector<kestrel::WideString> texts;
            registry.GetValue(kValueNames[k], texts);
            UnpackHitScores(texts, m_tables[k], factor);
        }
        // Raised so that a list built on these scores is seen as due.
        m_changed = {true, true, true};
    });
}

void CHitScoreGenerator::SaveHitScores() const {
    kestrel::guarded(kScoresClass, u"SaveHitScores", [&] {
        zqRegistry registry;
        if (!registry.Connect(zqRegistry::keyCurrentUser) ||
            (!registry.Open(m_keyPath.c_str(), zqRegistry::AccessAll) &&
             !registry.Create(m_keyPath.c_str(), 0, zqRegistry::AccessAll))) {
            throw kestrel::Exception(u"Failed to create hitscore key in registry");
        }
        for (std::size_t k = 0; k < kValueNames.size(); ++k) {
            registry.SetValue(kValueNames[k], PackHitScores(m_tables[k]));
        }
        // Must accompany the scores: it makes a later load on the same day take them at full
        // value.
        registry.SetValue(DateValueName, GetDateToday().c_str());
    });
}

void CHitScoreGenerator::GetMOUList(std::vector<kestrel::WideString>& out, int count, int kind) {
    kestrel::guarded(kScoresClass, u"GetMOUList", [&] {
        out.clear();
        struct Ranked {
            kestrel::WideString text;
            double total;
        };
        const auto before = [](const Ranked& a, const Ranked& b) {
            // Higher totals first; equal totals fall back to the text order, which keeps the
            // ranking repeatable.
            if (a.total != b.total) {
                return a.total > b.total;
            }
            return kestrel::util::strcmpAdvanced(a.text.c_str(), b.text.c_str(), 3) < 0;
        };
        std::vector<int> kinds;
        if (kind == KindAll) {
            kinds = {KindUser, KindComponents, KindProtocols};
        } else if (kind >= KindProtocols && kind <= KindUser) {
            kinds = {kind};
        }
        std::vector<Ranked> kept;
        for (const int k : kinds) {
            const Table& table = m_tables[static_cast<std::size_t>(k)];
            // Skipping here also means that an empty user table needs no server for its prefix.
            if (table.empty()) {
                continue;
            }
            const kestrel::WideString prefix =
                k == KindUser ? scoringServer()->GetUserName() : kestrel::WideString(kValueNames[static_cast<std::size_t>(k)]);
            for (const auto& [key, entry] : table) {
                Ranked ranked{{}, entry.Total()};
                ranked.text.format(u"%ls\\%ls", prefix.c_str(), key.c_str());
                kept.push_back(std::move(ranked));
            }
        }
        std::sort(kept.begin(), kept.end(), before);
        // The signed comparison makes a zero or negative count give an empty list.
        for (std::size_t i = 0; i < kept.size() && static_cast<int>(i) < count; ++i) {
            out.push_back(kept[i].text);
        }
        // HasChanged now answers false until the next counted use or SetChanged, so a caller must
        // ask it before fetching the list.
        m_changed = {false, false, false};
    });
}

// KindAll is true when any one area changed; a kind outside the three tables is never reported as
// changed.
bool CHitScoreGenerator::HasChanged(int kind) const {
    if (kind == KindAll) {
        return m_changed[0] || m_changed[1] || m_changed[2];
    }
    return kind >= KindProtocols && kind <= KindUser && m_changed[static_cast<std::size_t>(kind)];
}

void CHitScoreGenerator::SetChanged(int kind) {
    if (kind == KindAll) {
        m_changed = {true, true, true};
    } else if (kind >= KindProtocols && kind <= KindUser) {
        m_changed[static_cast<std::size_t>(kind)] = true;
    }
}
