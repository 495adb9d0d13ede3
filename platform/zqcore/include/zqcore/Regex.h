// zqRegex: one compiled regular expression over wide text, searched with limits on its work, with
// its matches, the pieces between them and substitution.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// Perl-compatible patterns over 16-bit units, each unit one character; letter case is ignored for
// A-Z only, like every text function of the system. Patterns come from protocols, so a search is
// bounded: a pattern that would backtrack without end (such as (a+)+$ against a long subject that
// does not match) fails with an error instead of hanging the job, and never passes for "no match".
//
// Texts end at their first NUL unit.
class zqRegex {
public:
    // Bits of the options, with the letters that OptionsFromString reads for them.
    static constexpr int IgnoreCase = 1;  // "i": A-Z and a-z match each other
    // "g": Substitute replaces every occurrence and GetSplitStrings splits at every one; without
    // it only the first counts. Searching is the same either way.
    static constexpr int Global = 2;
    static constexpr int Multiline = 4;  // "m": ^ and $ also match at line breaks inside the text
    // "s": "." also matches line breaks (LIKE and RLIKE use it, so that wildcards span lines).
    static constexpr int DotMatchesAll = 8;
    static constexpr int Extended = 16;  // "x": white space and #-comments in the pattern are ignored

    // The most backtracking steps and the deepest nesting of backtracking that one search may use.
    static constexpr std::uint32_t MatchLimit = 1000000;
    static constexpr std::uint32_t DepthLimit = 10000;

private:
    struct Compiled;

public:
    // The outcome of one search. It reads the subject given to Search, which must stay unchanged
    // while the Match is used; it keeps the compiled pattern it came from, whatever the zqRegex
    // compiles afterwards.
    class Match {
    public:
        Match() = default;
        bool Found() const { return m_found; }
        // Where the occurrence starts and ends, in 16-bit units; 0 when nothing was found.
        std::uint32_t Start() const { return m_start; }
        std::uint32_t End() const { return m_end; }
        // The whole occurrence, then every group of the pattern in the order of their opening
        // brackets (a group that took no part gives the empty text); no strings when nothing was
        // found.
        void GetMatchingStrings(kestrel::Array<kestrel::WideString>& strings) const;
        // The pieces of the subject between occurrences, from left to right: with Global at every
        // occurrence, else at the first only. No occurrence gives the whole subject as one piece.
        // An occurrence of no characters splits only between two characters, and never right
        // where the previous occurrence ended. A limit above 0 gives at most that many pieces, the
        // last holding the rest of the subject; 0 or below sets no limit. Failures as Search's.
        void GetSplitStrings(kestrel::Array<kestrel::WideString>& pieces, int limit) const;
        // As GetSplitStrings without a limit, with the text of each group of each occurrence put
        // in as a piece of its own after the piece before that occurrence; empty pieces are left
        // out, so an empty subject gives none. Failures as Search's.
        void GetSplitStringsEx(kestrel::Array<kestrel::WideString>& pieces) const;

    private:
        friend class zqRegex;
        std::shared_ptr<Compiled> m_compiled;
        const char16_t* m_subject = nullptr;
        std::uint32_t m_length = 0;
        bool m_found = false;
        std::uint32_t m_start = 0;
        std::uint32_t m_end = 0;
        // Start and end of each group; kUnset for a group that took no part.
        std::vector<std::uint32_t> m_groups;
    };

    zqRegex();
    zqRegex(const zqRegex&) = delete;
    zqRegex& operator=(const zqRegex&) = delete;
    ~zqRegex();

    // The options of an option text: `defaults` with the bit of each letter added ("i", "g", "m",
    // "s", "x", in either case). Null or empty gives the defaults; any other character fails with
    // "Invalid regular expression option '%ls' in \"%ls\"".
    static int OptionsFromString(const char16_t* text, int defaults);

    // Compiles the pattern, replacing the previous one (and its replacement, which becomes empty).
    // A pattern that does not compile fails with "Invalid regular expression \"%ls\": %ls at
    // position %d" and the object keeps no pattern.
    void SetExpression(const char16_t* pattern, int options);
    // As SetExpression, with the replacement that Substitute puts in place of each occurrence.
    // In the replacement "$0" and "$&" stand for the whole occurrence, "$n" (all the digits that
    // follow) and "${n}" for group n, "${name}" for the group of that name, "$$" for one "$";
    // every other unit stands for itself. Any other "$", or a group the pattern does not have,
    // fails with "Invalid replacement \"%ls\": %ls at position %d" and the object keeps no pattern.
    void SetSubstitution(const char16_t* pattern, const char16_t* replacement, int options);
    // Whether a pattern is set, so that a caller keeping the object compiles its pattern once.
    bool HasExpression() const { return m_compiled != nullptr; }
    // The first occurrence anywhere in the subject (unless the pattern anchors itself). Without a
    // pattern: "No regular expression has been set". A search that reaches a limit: "The regular
    // expression \"%ls\" needs too much work to search this text (%ls)"; any other failure of the
    // engine: "Searching with the regular expression \"%ls\" failed (%ls)".
    Match Search(const char16_t* subject);
    // The search that a split starts from: the same as Search, named for the callers that only
    // want the pieces.
    Match Split(const char16_t* subject) { return Search(subject); }
    // The subject with the replacement in place of the first occurrence, or of every one with
    // Global; occurrences do not overlap and a replacement is not searched again. Failures as
    // Search's.
    kestrel::WideString Substitute(const char16_t* subject);

private:
    // The pattern compiled with its options, and the replacement's pieces when there is one.
    static std::shared_ptr<Compiled> Compile(const char16_t* pattern, const char16_t* replacement, int options);

    std::shared_ptr<Compiled> m_compiled;
};
