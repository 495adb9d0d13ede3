// zqRegex: one compiled regular expression over wide text, searched with limits on its work.
#pragma once

#include <cstdint>
#include <memory>

// Perl-compatible patterns over 16-bit units, each unit one character; letter case is ignored for
// A-Z only, like every text function of the system. Patterns come from protocols, so a search is
// bounded: a pattern that would backtrack without end (such as (a+)+$ against a long subject that
// does not match) fails with an error instead of hanging the job, and never passes for "no match".
class zqRegex {
public:
    // Bits of SetExpression's options.
    static constexpr int IgnoreCase = 1;
    // Used by LIKE and RLIKE: "." also matches line breaks, so wildcards span lines.
    static constexpr int DotMatchesAll = 8;

    // The most backtracking steps and the deepest nesting of backtracking that one search may use.
    static constexpr std::uint32_t MatchLimit = 1000000;
    static constexpr std::uint32_t DepthLimit = 10000;

    // The outcome of one search.
    class Match {
    public:
        Match() = default;
        Match(std::uint32_t start, std::uint32_t end) : m_found(true), m_start(start), m_end(end) {}
        bool Found() const { return m_found; }
        // Where the occurrence starts and ends, in 16-bit units; 0 when nothing was found.
        std::uint32_t Start() const { return m_start; }
        std::uint32_t End() const { return m_end; }

    private:
        bool m_found = false;
        std::uint32_t m_start = 0;
        std::uint32_t m_end = 0;
    };

    zqRegex();
    zqRegex(const zqRegex&) = delete;
    zqRegex& operator=(const zqRegex&) = delete;
    ~zqRegex();

    // Compiles the pattern, replacing the previous one. A pattern that does not compile fails with
    // "Invalid regular expression \"%ls\": %ls at position %d" and the object keeps no pattern.
    void SetExpression(const char16_t* pattern, int options);
    // The first occurrence anywhere in the subject (unless the pattern anchors itself). Without a
    // pattern: "No regular expression has been set". A search that reaches a limit: "The regular
    // expression \"%ls\" needs too much work to search this text (%ls)"; any other failure of the
    // engine: "Searching with the regular expression \"%ls\" failed (%ls)".
    Match Search(const char16_t* subject);

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
