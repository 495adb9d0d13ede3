// CStickyNoteStore: reading and writing the stored text list of a node's sticky notes.
#include "nodes/model/StickyNoteStore.h"

#include "core/model/UIText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

using kestrel::Array;
using kestrel::WideString;

namespace {

const char16_t* const kClass = u"CCommentNode";
const char16_t* const kVersionMark = u"%VERSION";
// Where the number starts in "%VERSION 3%".
constexpr std::uint32_t kVersionDigits = 9;

int numberOf(const WideString& text) {
    return kestrel::util::stringToInteger(text.c_str(), nullptr, false);
}

void piecesOf(const WideString& element, Array<WideString>& pieces) {
    kestrel::util::singleStringToMultipleStrings(element.c_str(), u" ", pieces, false);
}

// Elements a note takes in the version: the colour came with version 2.
std::uint32_t elementsPerNote(int version) {
    return version <= 1 ? 2u : 3u;
}

}  // namespace

void CStickyNoteStore::DeserializeVersionString(const Array<WideString>& items, int& version, std::uint32_t& index) {
    version = 0;
    if (items.getSize() == 0 || items[0].isEmpty() || items[0].find(kVersionMark) == WideString::npos) {
        return;
    }
    const WideString& first = items[0];
    const std::uint32_t start = first.getLength() < kVersionDigits ? first.getLength() : kVersionDigits;
    version = kestrel::util::stringToInteger(first.c_str() + start, nullptr, false);
    index = 1;
}

void CStickyNoteStore::ReadColourElement(const WideString& element, std::uint32_t& colour, bool& gradient) {
    Array<WideString> pieces;
    piecesOf(element, pieces);
    const std::uint32_t red = static_cast<std::uint32_t>(numberOf(pieces[0])) & 0xFF;
    const std::uint32_t green = static_cast<std::uint32_t>(numberOf(pieces[1])) & 0xFF;
    const std::uint32_t blue = static_cast<std::uint32_t>(numberOf(pieces[2])) & 0xFF;
    colour = red + 256 * green + 65536 * blue;
    if (pieces.getSize() > 3 && pieces[3].equalsNoCase(u"NoGradient")) {
        gradient = false;
    }
}

bool CStickyNoteStore::DeserializeComment(const Array<WideString>& items, int version, std::uint32_t& index,
                                          StickyNoteRecord& note) {
    return kestrel::guarded(kClass, u"DeserializeComment", [&] {
        const std::uint32_t count = items.getSize();
        if (index >= count || count - index < elementsPerNote(version)) {
            index = count;
            return false;
        }
        note = StickyNoteRecord{};
        if (version > CurrentVersion) {
            throw kestrel::Exception(
                u"This protocol was saved in a newer version of your client.  You must upgrade your client to "
                u"load the protocol.  [Version mismatch in Sticky Notes]");
        }
        Array<WideString> pieces;
        piecesOf(items[index], pieces);
        note.position.x = numberOf(pieces[0]);
        note.position.y = numberOf(pieces[1]);
        if (version >= 3) {
            note.width = numberOf(pieces[2]);
            note.height = numberOf(pieces[3]);
        }
        if (version >= 2) {
            ++index;
            ReadColourElement(items[index], note.colour, note.gradient);
        }
        ++index;
        note.text = items[index];
        UIText::StandardizeForUI(note.text);
        return true;
    });
}

void CStickyNoteStore::ReadAll(const Array<WideString>& items, std::vector<StickyNoteRecord>& notes) {
    kestrel::guarded(kClass, u"ReadAll", [&] {
        notes.clear();
        if (items.getSize() < 2) {
            return;
        }
        int version = 0;
        std::uint32_t index = 0;
        DeserializeVersionString(items, version, index);
        while (index < items.getSize()) {
            StickyNoteRecord note;
            if (DeserializeComment(items, version, index, note)) {
                notes.push_back(note);
            }
            ++index;
        }
    });
}

WideString CStickyNoteStore::VersionElement() {
    WideString text(kVersionMark);
    text += u' ';
    text += CurrentVersion;
    text += u'%';
    return text;
}

bool CStickyNoteStore::ColourOfCommand(int command, std::uint32_t& colour) {
    static const std::uint32_t colours[] = {0x0000FFFF, 0x0000FF00, 0x000000FF, 0x00FFFF00};
    if (command < 33569 || command > 33572) {
        return false;
    }
    colour = colours[command - 33569];
    return true;
}

WideString CStickyNoteStore::ColourElement(std::uint32_t colour, bool gradient) {
    WideString text;
    text.format(u"%d %d %d", static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
    if (!gradient) {
        text += u" NoGradient";
    }
    return text;
}

void CStickyNoteStore::SaveComment(const StickyNoteRecord& note, Array<WideString>& items) {
    kestrel::guarded(kClass, u"SaveComment", [&] {
        WideString place;
        place.format(u"%d %d %d %d", note.position.x, note.position.y, note.width, note.height);
        items.add(place);
        items.add(ColourElement(note.colour, note.gradient));
        items.add(note.text);
    });
}

void CStickyNoteStore::SaveAll(const std::vector<StickyNoteRecord>& notes, Array<WideString>& items) {
    kestrel::guarded(kClass, u"SaveAll", [&] {
        items.resize(0);
        if (notes.empty()) {
            return;
        }
        items.add(VersionElement());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            SaveComment(notes[i], items);
        }
    });
}
