// zqRegex over the 16-bit form of PCRE2, with match and depth limits: searching, the strings of a
// match, splitting and substitution.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "zqcore/Regex.h"

#include <pcre2.h>

#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Compiles a pattern once into a shared Compiled, which owns the PCRE2 objects and the parsed
// replacement, and runs it over null-terminated 16-bit text. Search copies the offsets of the
// first occurrence into a Match; that Match shares the Compiled and points at the caller's text,
// which must outlive it. Substitute and the two splitting methods walk the text again through
// ForEach, which calls Run for each step. Run overwrites the one match data of the Compiled, so
// offsets must be read before the next Run, and two threads must not search with the same Compiled
// at once.
const char16_t* const kClass = u"zqRegex";
const char16_t* const kMatchClass = u"zqRegex::Match";
// Stands for a group that took no part in a match, and in a ReplacementPiece for "literal, no
// group". Group 0 is a real value there, so zero could not serve.
constexpr std::uint32_t kUnset = 0xFFFFFFFF;

// PCRE2's text of an error code.
kestrel::WideString errorText(int code) {
    PCRE2_UCHAR buffer[256];
    // The buffer's size is given in units, not bytes. A negative result, as for an unknown code,
    // skips the loop and leaves the text as constructed.
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    kestrel::WideString text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char16_t>(buffer[i]);
    }
    return text;
}

PCRE2_SPTR units(const char16_t* text) { return reinterpret_cast<PCRE2_SPTR>(text); }

// Counts units up to the first zero, so a text with a zero inside is searched only as far as that.
std::uint32_t lengthOf(const char16_t* text) {
    std::uint32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// PCRE2 takes its memory through the system's allocator, like every other part of the system.
void* pcreAllocate(PCRE2_SIZE size, void*) { return kestrel::allocBlock(size); }
void pcreRelease(void* block, void*) { kestrel::freeBlock(block); }

// `count` units of the text; no units give the empty text, never a null one.
void assignPart(kestrel::WideString& target, const char16_t* text, std::uint32_t count) {
    if (count == 0) {
        target = u"";
    } else {
        target.assign(text, count);
    }
}

// The size goes into the exception alone; PCRE2 does not tell how much it asked for, so callers
// pass a nominal one.
void throwIfNull(const void* pointer, std::size_t size) {
    if (pointer == nullptr) {
        throw kestrel::MemoryException(1, static_cast<int>(size));
    }
}

}  // namespace

// One piece of a replacement: a run of literal units, or a group (0 for the whole occurrence).
struct ReplacementPiece {
    kestrel::WideString literal;
    std::uint32_t group = kUnset;
};

// Owns raw PCRE2 handles that its destructor frees, hence no copying. It is held by shared_ptr, so
// a Match keeps its Compiled alive after the zqRegex has been given another pattern.
struct zqRegex::Compiled {
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    // PCRE2's free functions accept null, so this also cleans up when Compile throws halfway with
    // some handles still unset.
    ~Compiled() {
        pcre2_match_data_free(matchData);
        pcre2_match_context_free(matchContext);
        pcre2_code_free(code);
        pcre2_compile_context_free(compileContext);
        pcre2_general_context_free(generalContext);
    }

    // Runs the pattern from `offset`: false for no occurrence; the limits and other failures of
    // the engine throw. The occurrence is in ovector().
    bool Run(const char16_t* subject, std::uint32_t length, std::uint32_t offset, std::uint32_t flags);
    // Pairs of start and end offsets in units: the whole occurrence at 0 and 1, group n at 2n and
    // 2n+1. The next Run overwrites them.
    const PCRE2_SIZE* ovector() const { return pcre2_get_ovector_pointer(matchData); }

    // Calls found(start, end) for each occurrence from the left, every one or only the first,
    // until it answers false; after an occurrence of no characters the next may not be empty at
    // the same place.
    template <class Found>
    void ForEach(const char16_t* subject, std::uint32_t length, bool every, Found&& found);

    // The compiled code does not need this text any more; it is kept for the messages of Run.
    kestrel::WideString pattern;
    int options = 0;
    std::uint32_t groups = 0;
    // Empty after SetExpression as well as for an empty replacement; Substitute then drops the
    // occurrences and puts nothing in their place.
    std::vector<ReplacementPiece> replacement;
    pcre2_general_context* generalContext = nullptr;
    pcre2_compile_context* compileContext = nullptr;
    pcre2_code* code = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_match_data* matchData = nullptr;
};

bool zqRegex::Compiled::Run(const char16_t* subject, std::uint32_t length, std::uint32_t offset,
                            std::uint32_t flags) {
    const int result = pcre2_match(code, units(subject), length, offset, flags, matchData, matchContext);
    if (result == PCRE2_ERROR_NOMATCH) {
        return false;
    }
    // Reaching a limit is not "no occurrence": whether the text matches is unknown, so answering
    // false would be wrong.
    if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT) {
        throw kestrel::Exception(u"The regular expression \"%ls\" needs too much work to search this text (%ls)",
                                 pattern.c_str(), errorText(result).c_str());
    }
    if (result == PCRE2_ERROR_NOMEMORY) {
        throw kestrel::MemoryException(1, static_cast<int>(length * sizeof(char16_t)));
    }
    // Zero would mean too few offset pairs, which cannot occur as the match data is sized from the
    // pattern; what is left below zero is a failure.
    if (result < 0) {
        throw kestrel::Exception(u"Searching with the regular expression \"%ls\" failed (%ls)", pattern.c_str(),
                                 errorText(result).c_str());
    }
    return true;
}

template <class Found>
void zqRegex::Compiled::ForEach(const char16_t* subject, std::uint32_t length, bool every, Found&& found) {
    std::uint32_t offset = 0;
    std::uint32_t flags = 0;
    // For "x*" over "ax" the calls are (0,0), (1,2) and (2,2). After the empty (0,0) the search is
    // repeated at 0, anchored and not empty; it fails, so offset becomes 1 with plain flags and
    // finds the "x". At 2 the last retry fails at the end of the text and the loop returns.
    for (;;) {
        if (!Run(subject, length, offset, flags)) {
            // Flags of 0 mean an ordinary search that found nothing further to the right, so the
            // walk is over. With the retry flags a failure concerns this one place, and ends the
            // walk only at the end of the text.
            if (flags == 0 || offset >= length) {
                return;
            }
            // No longer occurrence where the empty one was: search on from the next unit.
            ++offset;
            flags = 0;
            continue;
        }
        // Both offsets are copied before found is called, so the next step does not depend on the
        // match data staying as it is.
        const auto start = static_cast<std::uint32_t>(ovector()[0]);
        const auto end = static_cast<std::uint32_t>(ovector()[1]);
        if (!found(start, end) || !every) {
            return;
        }
        offset = end;
        // Without these flags an empty occurrence would be found again at the same offset for
        // ever.
        flags = start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
}

namespace {

// The replacement's pieces; the pattern must be compiled.
std::vector<ReplacementPiece> parseReplacement(const pcre2_code* code, std::uint32_t groups,
                                               const kestrel::WideString& text) {
    std::vector<ReplacementPiece> pieces;
    const char16_t* chars = text.isNull() ? u"" : text.c_str();
    // Always throws, so the code after a call to it may rely on the condition that was checked.
    const auto refuse = [&](const char16_t* why, std::uint32_t at) {
        throw kestrel::Exception(u"Invalid replacement \"%ls\": %ls at position %d", chars, why, static_cast<int>(at));
    };
    // Appends to the last piece while that is literal, so "a$$b" becomes the single piece "a$b";
    // after a group a new piece is begun.
    const auto literal = [&]() -> kestrel::WideString& {
        if (pieces.empty() || pieces.back().group != kUnset) {
            pieces.emplace_back();
        }
        return pieces.back().literal;
    };
    const auto group = [&](std::uint32_t number, std::uint32_t at) {
        if (number > groups) {
            refuse(u"the pattern has no such group", at);
        }
        pieces.emplace_back();
        pieces.back().group = number;
    };
    std::uint32_t i = 0;
    while (chars[i] != 0) {
        if (chars[i] != u'$') {
            literal() += chars[i++];
            continue;
        }
        // The position of the "$" itself, which the messages report wherever in the reference the
        // trouble lies.
        const std::uint32_t at = i++;
        const char16_t next = chars[i];
        if (next == u'$') {
            literal() += u'$';
            ++i;
        } else if (next == u'&') {
            group(0, at);
            ++i;
        } else if (next >= u'0' && next <= u'9') {
            // All following digits belong to the number: with three groups "$12" is refused, not
            // read as group 1 and a "2"; "${1}2" says that. Testing against groups after each
            // digit also stops a long run of digits before the number can overflow.
            std::uint64_t number = 0;
            while (chars[i] >= u'0' && chars[i] <= u'9') {
                number = number * 10 + static_cast<std::uint64_t>(chars[i++] - u'0');
                if (number > groups) {
                    refuse(u"the pattern has no such group", at);
                }
            }
            group(static_cast<std::uint32_t>(number), at);
        } else if (next == u'{') {
            const std::uint32_t first = ++i;
            while (chars[i] != 0 && chars[i] != u'}') {
                ++i;
            }
            // Refuses both a missing "}", where the loop ran to the end of the text, and the empty
            // "${}".
            if (chars[i] != u'}' || i == first) {
                refuse(u"\"${\" needs a group and \"}\"", at);
            }
            kestrel::WideString name;
            name.assign(chars + first, i - first);
            ++i;
            // A name made of digits is a group number; any other character turns it into a name to
            // look up. The range is tested on the way, so with three groups "${9a}" is already
            // refused at the 9.
            bool digits = true;
            std::uint64_t number = 0;
            for (const char16_t* c = name.c_str(); *c != 0 && digits; ++c) {
                digits = *c >= u'0' && *c <= u'9';
                number = digits ? number * 10 + static_cast<std::uint64_t>(*c - u'0') : 0;
                if (number > groups) {
                    refuse(u"the pattern has no such group", at);
                }
            }
            if (!digits) {
                // Negative when no group has the name, and also when several groups share it; both
                // are refused with the same message.
                const int found = pcre2_substring_number_from_name(code, units(name.c_str()));
                if (found < 0) {
                    refuse(u"the pattern has no group of that name", at);
                }
                number = static_cast<std::uint64_t>(found);
            }
            group(static_cast<std::uint32_t>(number), at);
        } else {
            // A "$" at the very end comes here too, since next is then the terminating zero.
            refuse(u"\"$\" must be followed by a group, \"&\" or \"$\"", at);
        }
    }
    return pieces;
}

}  // namespace

zqRegex::zqRegex() = default;

zqRegex::~zqRegex() = default;

// Letters only add to the defaults and cannot switch one off; repeated letters change nothing, and
// null or empty text gives the defaults as they are.
int zqRegex::OptionsFromString(const char16_t* text, int defaults) {
    int options = defaults;
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
        switch (*c) {
        case u'i': case u'I': options |= IgnoreCase; break;
        case u'g': case u'G': options |= Global; break;
        case u'm': case u'M': options |= Multiline; break;
        case u's': case u'S': options |= DotMatchesAll; break;
        case u'x': case u'X': options |= Extended; break;
        default: {
            const char16_t letter[2] = {*c, 0};
            throw kestrel::Exception(u"Invalid regular expression option '%ls' in \"%ls\"", letter, text);
        }
        }
    }
    return options;
}

// The order matters: the replacement can be parsed only once the code exists, because group names
// and the group count come from it, and the match data is sized from the code. A null replacement
// means none was given.
std::shared_ptr<zqRegex::Compiled> zqRegex::Compile(const char16_t* pattern, const char16_t* replacement,
                                                    int options) {
    auto compiled = std::make_shared<Compiled>();
    // A null pattern becomes the empty one, which matches at every position.
    compiled->pattern = pattern != nullptr ? pattern : u"";
    compiled->options = options;
    // Global has no PCRE2 flag: it stays in options, where Substitute and the splitting methods
    // read it to choose between one occurrence and all.
    std::uint32_t flags = 0;
    if ((options & IgnoreCase) != 0) {
        flags |= PCRE2_CASELESS;
    }
    if ((options & Multiline) != 0) {
        flags |= PCRE2_MULTILINE;
    }
    if ((options & DotMatchesAll) != 0) {
        flags |= PCRE2_DOTALL;
    }
    if ((options & Extended) != 0) {
        flags |= PCRE2_EXTENDED;
    }
    // Carries the allocator pair; the other objects are created from it so that they use the same
    // memory functions.
    compiled->generalContext = pcre2_general_context_create(pcreAllocate, pcreRelease, nullptr);
    throwIfNull(compiled->generalContext, sizeof(void*));
    compiled->compileContext = pcre2_compile_context_create(compiled->generalContext);
    throwIfNull(compiled->compileContext, sizeof(void*));
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled->code = pcre2_compile(units(compiled->pattern.c_str()), compiled->pattern.getLength(), flags, &error,
                                   &offset, compiled->compileContext);
    if (compiled->code == nullptr) {
        if (error == PCRE2_ERROR_NOMEMORY) {
            throw kestrel::MemoryException(1, static_cast<int>(compiled->pattern.getLength()));
        }
        throw kestrel::Exception(u"Invalid regular expression \"%ls\": %ls at position %d",
                                 compiled->pattern.c_str(), errorText(error).c_str(), static_cast<int>(offset));
    }
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->groups);
    if (replacement != nullptr) {
        compiled->replacement =
            parseReplacement(compiled->code, compiled->groups, kestrel::WideString(replacement));
    }
    compiled->matchContext = pcre2_match_context_create(compiled->generalContext);
    throwIfNull(compiled->matchContext, sizeof(void*));
    // These bound the work of a single pcre2_match call, so a pattern that backtracks heavily ends
    // in an exception from Run instead of running on. A walk by ForEach gets the full limit again
    // at each step.
    pcre2_set_match_limit(compiled->matchContext, MatchLimit);
    pcre2_set_depth_limit(compiled->matchContext, DepthLimit);
    // Gives room for the whole occurrence and all groups, so offsets up to compiled->groups can be
    // read without a further check.
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, compiled->generalContext);
    throwIfNull(compiled->matchData, sizeof(void*));
    return compiled;
}

void zqRegex::SetExpression(const char16_t* pattern, int options) {
    kestrel::guarded(kClass, u"SetExpression", [&] {
        // Dropped first, so that a pattern that fails to compile leaves no expression at all, not
        // the previous one; Search and Substitute then throw.
        m_compiled.reset();
        m_compiled = Compile(pattern, nullptr, options);
    });
}

void zqRegex::SetSubstitution(const char16_t* pattern, const char16_t* replacement, int options) {
    kestrel::guarded(kClass, u"SetSubstitution", [&] {
        m_compiled.reset();
        // Null is passed on as the empty replacement, since Compile takes null to mean that there
        // is none to parse.
        m_compiled = Compile(pattern, replacement != nullptr ? replacement : u"", options);
    });
}

zqRegex::Match zqRegex::Search(const char16_t* subject) {
    return kestrel::guarded(kClass, u"Search", [&] {
        if (!m_compiled) {
            throw kestrel::Exception(u"No regular expression has been set");
        }
        Match match;
        // Filled in even when nothing is found, so that splitting such a Match can give back the
        // whole text.
        match.m_compiled = m_compiled;
        match.m_subject = subject != nullptr ? subject : u"";
        match.m_length = lengthOf(match.m_subject);
        if (!m_compiled->Run(match.m_subject, match.m_length, 0, 0)) {
            return match;
        }
        const PCRE2_SIZE* ovector = m_compiled->ovector();
        match.m_found = true;
        match.m_start = static_cast<std::uint32_t>(ovector[0]);
        match.m_end = static_cast<std::uint32_t>(ovector[1]);
        if (m_compiled->groups > 0) {
            // Two entries a group, without the whole occurrence: group n is at 2(n-1) and the
            // entry after it. For "(a)|(b)" over "b" the offsets 0, 1, unset, unset, 0, 1 become
            // kUnset, kUnset, 0, 1. They are copied because a later search overwrites them.
            match.m_groups.resize(2 * static_cast<std::size_t>(m_compiled->groups));
            for (std::size_t i = 0; i < match.m_groups.size(); ++i) {
                const PCRE2_SIZE at = ovector[i + 2];
                match.m_groups[i] = at == PCRE2_UNSET ? kUnset : static_cast<std::uint32_t>(at);
            }
        }
        return match;
    });
}

kestrel::WideString zqRegex::Substitute(const char16_t* subject) {
    return kestrel::guarded(kClass, u"Substitute", [&] {
        if (!m_compiled) {
            throw kestrel::Exception(u"No regular expression has been set");
        }
        Compiled& compiled = *m_compiled;
        const char16_t* text = subject != nullptr ? subject : u"";
        const std::uint32_t length = lengthOf(text);
        kestrel::WideString result;
        // End of the last occurrence, up to which the text is already in the result. Swapping
        // "([a-z])([0-9])" by "$2$1" over "a1-b2" with Global: (0,2) adds "1a" and sets from to 2,
        // (3,5) adds "-" and "2b", giving "1a-2b".
        std::uint32_t from = 0;
        compiled.ForEach(text, length, (compiled.options & Global) != 0, [&](std::uint32_t start, std::uint32_t end) {
            result.append(text + from, start - from);
            const PCRE2_SIZE* ovector = compiled.ovector();
            for (const ReplacementPiece& piece : compiled.replacement) {
                if (piece.group == kUnset) {
                    result += piece.literal;
                    continue;
                }
                const PCRE2_SIZE first = ovector[2 * piece.group];
                const PCRE2_SIZE last = ovector[2 * piece.group + 1];
                // A group that took no part or is empty adds nothing.
                if (first != PCRE2_UNSET && last > first) {
                    result.append(text + first, static_cast<std::uint32_t>(last - first));
                }
            }
            from = end;
            return true;
        });
        // The rest after the last occurrence, or the whole text when there was none.
        result.append(text + from, length - from);
        // An empty outcome is returned as the empty text, never as a null one.
        if (result.isNull()) {
            result = u"";
        }
        return result;
    });
}

void zqRegex::Match::GetMatchingStrings(kestrel::Array<kestrel::WideString>& strings) const {
    kestrel::guarded(kMatchClass, u"GetMatchingStrings", [&] {
        if (!m_found) {
            strings.resize(0);
            return;
        }
        // The whole occurrence comes first, then one string for each group, so the index equals
        // the group number even where a group took no part.
        strings.resize(static_cast<std::uint32_t>(1 + m_groups.size() / 2));
        assignPart(strings[0], m_subject + m_start, m_end - m_start);
        for (std::size_t i = 0; i < m_groups.size(); i += 2) {
            kestrel::WideString& text = strings[static_cast<std::uint32_t>(1 + i / 2)];
            // An unset group gives the empty text. Its kUnset must not be added to the subject
            // pointer, hence the offset 0 in that case.
            const bool taking = m_groups[i] != kUnset && m_groups[i + 1] > m_groups[i];
            assignPart(text, m_subject + (taking ? m_groups[i] : 0), taking ? m_groups[i + 1] - m_groups[i] : 0);
        }
    });
}

void zqRegex::Match::GetSplitStrings(kestrel::Array<kestrel::WideString>& pieces, int limit) const {
    kestrel::guarded(kMatchClass, u"GetSplitStrings", [&] {
        pieces.resize(0);
        // A Match that did not come from Search has no Compiled and yields no pieces.
        if (!m_compiled) {
            return;
        }
        const char16_t* text = m_subject;
        std::uint32_t from = 0;
        // The added 1 is the remainder appended at the end. With limit 2 and Global, "," over
        // "a,b,c" stops after "a" and gives "a" and "b,c"; limit 1 gives the whole text, and zero
        // or less means no limit.
        const auto full = [&] { return limit > 0 && pieces.getSize() + 1 >= static_cast<std::uint32_t>(limit); };
        if (m_found && !full()) {
            m_compiled->ForEach(text, m_length, (m_compiled->options & Global) != 0,
                                [&](std::uint32_t start, std::uint32_t end) {
                                    // Empty occurrences at either end of the text or right after
                                    // the last cut split nothing: an empty pattern with Global
                                    // cuts "abc" into "a", "b", "c" with no empty pieces around
                                    // them.
                                    if (start == end && (start == 0 || start == m_length || start == from)) {
                                        return true;
                                    }
                                    // Empty pieces are kept here: "," over ",a" gives an empty
                                    // piece and "a".
                                    assignPart(pieces.add(kestrel::WideString()), text + from, start - from);
                                    from = end;
                                    return !full();
                                });
        }
        assignPart(pieces.add(kestrel::WideString()), text + from, m_length - from);
    });
}

void zqRegex::Match::GetSplitStringsEx(kestrel::Array<kestrel::WideString>& pieces) const {
    kestrel::guarded(kMatchClass, u"GetSplitStringsEx", [&] {
        pieces.resize(0);
        if (!m_compiled) {
            return;
        }
        const char16_t* text = m_subject;
        // Drops empty pieces, unlike GetSplitStrings, so an empty subject gives none at all.
        const auto keep = [&](std::uint32_t start, std::uint32_t end) {
            if (end > start) {
                assignPart(pieces.add(kestrel::WideString()), text + start, end - start);
            }
        };
        std::uint32_t from = 0;
        if (m_found) {
            Compiled& compiled = *m_compiled;
            compiled.ForEach(text, m_length, (compiled.options & Global) != 0,
                             [&](std::uint32_t start, std::uint32_t end) {
                                 if (start == end && (start == 0 || start == m_length || start == from)) {
                                     return true;
                                 }
                                 keep(from, start);
                                 const PCRE2_SIZE* ovector = compiled.ovector();
                                 // The groups of the separator go between the pieces: "(-)|," with
                                 // Global over "a-b,,c" gives "a", "-", "b", "c". The comma leaves
                                 // group 1 unset, and the empty piece between the commas is
                                 // dropped.
                                 for (std::uint32_t group = 1; group <= compiled.groups; ++group) {
                                     const PCRE2_SIZE at = ovector[2 * group];
                                     if (at != PCRE2_UNSET) {
                                         keep(static_cast<std::uint32_t>(at),
                                              static_cast<std::uint32_t>(ovector[2 * group + 1]));
                                     }
                                 }
                                 from = end;
                                 return true;
                             });
        }
        keep(from, m_length);
    });
}
