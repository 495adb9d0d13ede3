// ConsoleRules: the console entries as lines, their sources and filters, the local copy's path.
#include "frame/model/ConsoleRules.h"

#include "frame/model/MessageNotice.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrel/TextEscaping.h"
#include "zqbaseclient/ConsoleReader.h"

namespace ConsoleRules {

// Turns console entries into coloured HTML lines and decides which of them the selection shows.
// ReadEntry encodes the message and has SourceOf build the line's source; SelectorText and
// RuleDefinition supply the two halves of that source's CSS rule. FilterOf encodes runtime ids the
// same way as SourceOf, which lets IsVisible compare the two unit by unit. The path functions
// place the console file, EndsWithWholeEntry judges the tail of its local copy, and ConsoleLock
// hands out the one lock object.
const char16_t* const kEmptySelection = u"EmptySelection";
const char16_t* const kNoMessagesText = u"There are no debug messages to display.";
const char16_t* const kSelectionHidesAllText =
    u"The selected components do not have any messages to display.\n<br/><br/>\nTo view debug messages, click in an "
    u"empty area in the workspace or select\ncomponents that contain debug messages.\n";

namespace {

bool isSafeUnit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-';
}

// The underscore is not a kept unit, so in the output it only ever starts an escape: "a_b" becomes
// "a_005Fb". Null text adds nothing. A change here reaches SourceOf and FilterOf alike, and must,
// or filters stop matching.
void appendSafe(const char16_t* text, kestrel::WideString& out) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        const char16_t unit = *at == u':' ? u'-' : *at;
        if (isSafeUnit(unit)) {
            out += unit;
            continue;
        }
        out += u'_';
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += digits[(unit >> shift) & 0xF];
        }
    }
}

}  // namespace

// breakText is written only for Break and line only for Shown, so the caller must look at the
// result before using either.
EntryKind ReadEntry(const CConsoleEntry& entry, Line& line, kestrel::WideString& breakText) {
    const kestrel::WideString* message = entry.FindValue(VLT_ConsoleEntryMessage);
    if (message == nullptr) {
        return EntryKind::Skipped;
    }
    kestrel::WideString encoded(message->c_str() != nullptr ? message->c_str() : u"");
    kestrel::util::HTMLValueEncode(encoded);
    const kestrel::WideString* severity = entry.FindValue(VLT_ConsoleEntrySeverity);
    if (severity != nullptr && severity->equalsNoCase(VLT_ConsoleSeverityBreak)) {
        breakText = encoded;
        return EntryKind::Break;
    }
    line.text = encoded;
    line.text += u"<br>";
    // Any severity value makes the line red, even an empty one; Break has already returned above.
    line.colour = severity != nullptr ? u"red" : u"black";
    const kestrel::WideString* component = entry.FindValue(VLT_ComponentID);
    line.source = SourceOf(component != nullptr ? component->c_str() : nullptr, line.colour.c_str());
    return EntryKind::Shown;
}

kestrel::WideString SourceOf(const char16_t* componentId, const char16_t* colour) {
    kestrel::WideString source(u"");
    appendSafe(componentId, source);
    appendSafe(colour, source);
    return source;
}

kestrel::WideString FilterOf(const char16_t* runtimeId) {
    kestrel::WideString filter(u"");
    appendSafe(runtimeId, filter);
    return filter;
}

kestrel::WideString SelectorText(const char16_t* source) {
    const kestrel::WideString text(source != nullptr ? source : u"");
    if (text == kEmptySelection) {
        return text;
    }
    // A CSS class name can't begin with a digit, but a source can, so "12-3red" becomes
    // "C12-3red".
    kestrel::WideString selector(u"C");
    selector += text;
    return selector;
}

kestrel::WideString RuleDefinition(const char16_t* colour) {
    kestrel::WideString definition;
    definition.format(u"color: %ls; font-family: %ls; font-size: 9pt; display: block; white-space: pre;", colour,
                      MessageNotice::BaseCSSFont().c_str());
    return definition;
}

bool IsVisible(const std::vector<kestrel::WideString>& filters, const kestrel::WideString& source) {
    if (filters.empty()) {
        return true;
    }
    for (const kestrel::WideString& filter : filters) {
        const std::uint32_t length = filter.getLength();
        // An empty filter would be a prefix of every source, so it is passed over; a list holding
        // only empty filters therefore hides everything.
        if (length == 0 || length > source.getLength()) {
            continue;
        }
        bool prefix = true;
        for (std::uint32_t i = 0; i < length && prefix; ++i) {
            prefix = filter.c_str()[i] == source.c_str()[i];
        }
        // Zero when filter and source are equally long, which is no digit and so still a match.
        // "12-3" also takes "12-3-7red", since "-" follows.
        const char16_t next = length < source.getLength() ? source.c_str()[length] : 0;
        if (prefix && !(next >= u'0' && next <= u'9')) {
            return true;
        }
    }
    return false;
}

kestrel::WideString SafePathComponent(const char16_t* text) {
    kestrel::WideString name(u"");
    // Stays true for null or empty text, which yields "_". ".." yields "_..", while "../x" becomes
    // ".._x" without a prefix, because the replaced slash is no longer a dot.
    bool dotsOnly = true;
    for (const char16_t* at = text; at != nullptr && *at != 0; ++at) {
        const char16_t unit = (*at == u'/' || *at == u'\\') ? u'_' : *at;
        dotsOnly = dotsOnly && unit == u'.';
        name += unit;
    }
    if (dotsOnly) {
        kestrel::WideString guarded(u"_");
        guarded += name;
        return guarded;
    }
    return name;
}

kestrel::WideString LocalFilePath(const char16_t* temporaryFolder, const char16_t* server, const char16_t* jobId) {
    kestrel::WideString path(temporaryFolder != nullptr ? temporaryFolder : u"");
    path += u"/";
    path += SafePathComponent(server);
    path += u"/";
    path += SafePathComponent(jobId);
    path += u"/";
    path += VLT_ConsoleFileName;
    return path;
}

bool EndsWithWholeEntry(const std::string& tail) {
    std::size_t end = tail.size();
    while (end > 0 && (tail[end - 1] == ' ' || tail[end - 1] == '\t' || tail[end - 1] == '\r' || tail[end - 1] == '\n')) {
        --end;
    }
    const std::string close = "</entry>";
    // Keeps the unsigned subtraction below from wrapping on a short tail. For "</Entry>" plus CR
    // and LF, end drops from 10 to 8, just the tag's length, and the comparison goes ahead.
    if (end < close.size()) {
        return false;
    }
    for (std::size_t i = 0; i < close.size(); ++i) {
        char unit = tail[end - close.size() + i];
        if (unit >= 'A' && unit <= 'Z') {
            unit = static_cast<char>(unit - 'A' + 'a');
        }
        if (unit != close[i]) {
            return false;
        }
    }
    return true;
}

kestrel::ForcedCriticalSection& ConsoleLock() {
    // Built on the first call; the language guarantees a single construction even when several
    // threads arrive together.
    static kestrel::ForcedCriticalSection lock;
    return lock;
}

kestrel::WideString ServerFilePath() {
    kestrel::WideString path(VLT_DebugFolderName);
    path += u"/";
    path += VLT_ConsoleFileName;
    return path;
}

}  // namespace ConsoleRules
