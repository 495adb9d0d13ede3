// MainFrameRules: the main window's texts, keys, click gate, closing waits and naming rules.
#include "frame/model/MainFrameRules.h"

#include <algorithm>
#include <string>

#include "kestrel/CText.h"
#include "kestrelCore/NumberText.h"

namespace MainFrameRules {

namespace {

constexpr const char16_t* kFrameNewProtocol = u"New Protocol";
// Must equal the number of characters in kFrameNewProtocol: it bounds the comparison loop and is
// also where BlankProtocolNumber starts reading the number.
constexpr std::size_t kFrameNewProtocolLength = 12;

// Turns null into an empty string, so that the title and job id functions need no null checks of
// their own.
std::u16string frameTextOf(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Tests the prefix only, so "new protocol 7" and "New Protocols" both pass. The length check keeps
// title[i] inside the text.
bool frameStartsWithNewProtocol(const std::u16string& title) {
    if (title.size() < kFrameNewProtocolLength) {
        return false;
    }
    for (std::size_t i = 0; i < kFrameNewProtocolLength; ++i) {
        if (kestrel::foldAscii(title[i]) != kestrel::foldAscii(kFrameNewProtocol[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char16_t* const kSessionExpiredNotice = u"Session has expired.  Please login again";

// A count of 0 or less leaves out the middle sentence. The later parts begin with two spaces
// because they are joined with nothing between them.
kestrel::WideString LostSessionQuestion(int modifiedDocuments) {
    kestrel::WideString question(u"Quillon cannot continue without a valid server connection.");
    if (modifiedDocuments > 0) {
        kestrel::WideString count;
        count.format(u"  Additionally, you have %d modified documents open that cannot be saved if you cancel the login.",
                     modifiedDocuments);
        question += count;
    }
    question += u"  Are you sure you wish to cancel?";
    return question;
}

// With Ctrl and Shift both held, the switch decides every result, so F6 then gives None. With one
// of them or neither, F6 gives SmartRun.
FrameKey ClassifyKey(int key, bool ctrl, bool shift, bool comparisonInFront) {
    if (ctrl && shift) {
        switch (key) {
            case 'B':
                return FrameKey::ToggleBezier;
            case 'O':
                return FrameKey::ToggleTrackOpen;
            case 'S':
                return comparisonInFront ? FrameKey::DiffLabelColour : FrameKey::None;
            case 'D':
                return comparisonInFront ? FrameKey::DiffNodeMarker : FrameKey::None;
            default:
                // The result does not say which digit was pressed. DiffLabelCornerOfDigit takes
                // the number 0 to 5, not the character held in key.
                return comparisonInFront && key >= '0' && key <= '5' ? FrameKey::DiffLabelCorner : FrameKey::None;
        }
    }
    return key == KeyF6 ? FrameKey::SmartRun : FrameKey::None;
}

int DiffLabelCornerOfDigit(int digit) {
    // Indexed by the digit: 0 gives 2, 1 gives 6 and 5 gives 3. The range check below comes before
    // the table is read.
    static constexpr int kCorners[] = {2, 6, 1, 5, 4, 3};
    return digit >= 0 && digit <= 5 ? kCorners[digit] : -1;
}

kestrel::WideString TrackOpenDocsMessage(bool wasOn) {
    if (!wasOn) {
        return kestrel::WideString(
            u"By pressing ctrl-shift-O, you have chosen to turn on Track Open Protocols.  When the client closes, open "
            u"protocols will now be saved locally and reloaded when you restart the client.  To disable Track Open "
            u"Protocols again, press ctrl-shift-O.");
    }
    return kestrel::WideString(
        u"By pressing ctrl-shift-O, you have chosen to turn off Track Open Protocols.  When the client closes, open "
        u"protocols will no longer be saved and reloaded when you restart the client.  To enable Track Open Protocols "
        u"again, press ctrl-shift-O.");
}

// A refused click restarts the gap too: of clicks at 0, 400 and 800 only the first is taken, and
// the next must come at 1300 or later. Across a wrap, 0xFFFFFF00 followed by 0x00000100 measures
// 512 ms and is taken.
bool FavouriteClickGate::Accept(std::uint32_t tickMs) {
    // Unsigned difference: a tick count that wrapped still measures the gap.
    const bool taken = !m_clicked || tickMs - m_lastTick >= MinimumGapMs;
    m_clicked = true;
    m_lastTick = tickMs;
    return taken;
}

// 0 gives 3000 and 1 gives 1000. From 2 on the formula falls to -1000 and below, and the maximum
// holds the wait at 1000.
int ExplorerStopWaitMs(int panesWaitedFor) { return std::max(1000, 3000 - 2000 * panesWaitedFor); }

int BlankProtocolNumber(const char16_t* title) {
    const std::u16string text = frameTextOf(title);
    if (!frameStartsWithNewProtocol(text)) {
        return 0;
    }
    // A title that is exactly the prefix leaves an empty rest; substr accepts a start equal to the
    // length.
    const std::u16string rest = text.substr(kFrameNewProtocolLength);
    return kestrel::util::stringToInteger(rest.c_str(), nullptr, true);
}

// A document with objects is kept whatever its title. An empty one with a null title is kept too,
// since null becomes an empty string, which lacks the prefix.
bool KeepsOpenDocument(const char16_t* title, bool hasObjects) {
    return hasObjects || !frameStartsWithNewProtocol(frameTextOf(title));
}

bool SameJobId(const char16_t* a, const char16_t* b) {
    const std::u16string left = frameTextOf(a);
    const std::u16string right = frameTextOf(b);
    // Unequal lengths end the comparison here, so right[i] stays in range in the loop below.
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (kestrel::foldAscii(left[i]) != kestrel::foldAscii(right[i])) {
            return false;
        }
    }
    return true;
}

// A highest number of 5 sets the counter to 4, whatever it was before; 0 or less leaves it alone.
int NewProtocolCounterAfterClose(int counter, int highestBlankNumber) {
    return highestBlankNumber > 0 ? highestBlankNumber - 1 : counter;
}

}  // namespace MainFrameRules
