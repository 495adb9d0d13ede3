// CHitScoreGenerator: one usage score per database item, counted when a protocol is opened or an
// item is put into a diagram, ranking the search hits and filling the favourites' "Most Used".
// Scores outlive the run in the user's settings store and fade by 0.85 on each day of a new start.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

class CHitScoreGenerator {
public:
    // Area kinds, one table each; KindAll lists or flags all three, KindOfRecord takes the record's.
    static constexpr int KindProtocols = 0;
    static constexpr int KindComponents = 1;
    static constexpr int KindUser = 2;
    static constexpr int KindAll = 3;
    static constexpr int KindOfRecord = 4;

    static constexpr const char16_t* KeyName = u"XMLDBHitScores";
    static constexpr const char16_t* DateValueName = u"HitScoreLastModifiedDate";

    using Clock = std::function<std::time_t()>;
    // Told of a counted use: the explorer pane of the area (0 user, 1 Protocols, 2 Components)
    // and the item, whose record holds its new score.
    using PaneNotice = std::function<void(int paneIndex, const ComponentDefStruct& item)>;

    // Loads the tables from the key (below the current user's hive) with today's date by the clock.
    CHitScoreGenerator(const kestrel::WideString& keyPath, Clock clock);
    // The process-wide scores under the designer's key, by the system clock; made on first use.
    static CHitScoreGenerator& GetInstance();

    // Use count and carried score of the item's entry; 0.0 for none.
    double GetHitScore(const ComponentDefStruct* item, int kind) const;
    // Counts one use of an item of the primary server (or of a shared area), keeps the new score in
    // the record and tells the area's pane.
    void OnHitCountIncrement(ComponentDefStruct* item);
    // Writes the three tables and today's date; "Failed to create hitscore key in registry" when
    // the key can be neither opened nor created.
    void SaveHitScores() const;
    // "<area>\<key>" of the best entries, at most count, best first (equal scores: natural order of
    // the texts, A-Z folded). Clears the changed flags.
    void GetMOUList(std::vector<kestrel::WideString>& out, int count, int kind);
    bool HasChanged(int kind) const;
    void SetChanged(int kind);
    void SetPaneNotice(PaneNotice notice) { m_notice = std::move(notice); }

    // The area kind of a record (KindOfRecord when it has none) and its key in that table.
    static int AreaKindOf(const ComponentDefStruct& item);
    // Today's local date, "%m-%d-%Y".
    kestrel::WideString GetDateToday() const;

private:
    struct Entry {
        double carried = 0.0;
        std::int32_t uses = 0;
        double Total() const { return uses + carried; }
    };
    using Table = std::unordered_map<std::u16string, Entry>;

    Table* FindHitScoreTable(const ComponentDefStruct* item, int kind);
    const Table* FindHitScoreTable(const ComponentDefStruct* item, int kind) const;
    bool IgnoreHitCount(const ComponentDefStruct& item) const;
    static std::vector<kestrel::WideString> PackHitScores(const Table& table);
    static void UnpackHitScores(const std::vector<kestrel::WideString>& texts, Table& table, double factor);
    void InitHitScoreTable();
    void SyncHitList(int kind, const ComponentDefStruct& item) const;

    kestrel::WideString m_keyPath;
    Clock m_clock;
    std::array<Table, 3> m_tables;
    std::array<bool, 3> m_changed{true, true, true};
    PaneNotice m_notice;
};
