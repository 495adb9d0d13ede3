// CProtocolUtils: the sticky notes of a protocol and its components, read into the snapshot and
// counted, read and deleted one by one.
#include <vector>

#include "kestrel/CText.h"
#include "EditingCommon.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/ProtocolUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CProtocolUtils";
using editing_common::kStickyNotesVersion;

// A missing array, no element, or one empty element: no notes.
bool noNotes(const Array<WideString>& elements) {
    return elements.getSize() == 0 || (elements.getSize() == 1 && elements[0].getLength() == 0);
}

const iComponentInfo* asComponent(const iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    return static_cast<const iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
}

// The stored elements of the notes parameter; false when the component has none.
bool readElements(const iComponentInfo* component, const char16_t* name, Array<WideString>& elements) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    const kestrel::iProperty* property = component->getParameterValues()->find(name);
    if (property == nullptr) {
        return false;
    }
    property->getRawValue().getArray(elements);
    return !noNotes(elements);
}

std::uint32_t countNotes(const iComponentInfo* component, const char16_t* name) {
    Array<WideString> elements;
    return readElements(component, name, elements) ? (elements.getSize() - 1) / 3 : 0;
}

bool ithNote(const iComponentInfo* component, const char16_t* name, std::uint32_t k, WideString& geometry,
             WideString& attributes, WideString& text) {
    Array<WideString> elements;
    if (!readElements(component, name, elements) || k == 0 || k > (elements.getSize() - 1) / 3) {
        return false;
    }
    geometry = elements[3 * k - 2];
    attributes = elements[3 * k - 1];
    text = elements[3 * k];
    return true;
}

bool deleteNote(iComponentInfo* component, const char16_t* name, std::uint32_t k) {
    Array<WideString> elements;
    if (!readElements(component, name, elements) || k == 0 || k > (elements.getSize() - 1) / 3) {
        return false;
    }
    kestrel::StringArrayValue shortened;
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        if (i < 3 * k - 2 || i > 3 * k) {
            shortened.getArray().add(elements[i]);
        }
    }
    component->getParameterValues()->get(name)->setValue(shortened);
    return true;
}

}  // namespace

namespace {

// The notes of stored elements of the version understood, each box placed from origin; owner is
// left to the caller.
void readNotes(const Array<WideString>& elements, const CProtocolUtils::Point& origin,
               std::vector<CProtocolUtils::StickyNote>& notes) {
    Array<WideString> pieces;
    for (std::uint32_t k = 1; 3 * k < elements.getSize(); ++k) {
        CProtocolUtils::StickyNote note;
        note.geometry = elements[3 * k - 2];
        note.attributes = elements[3 * k - 1];
        note.text = elements[3 * k];
        kestrel::util::singleStringToMultipleStrings(note.geometry.c_str(), u" ", pieces, false);
        if (pieces.getSize() < 4) {
            kestrel::throwInvalidIndex(static_cast<int>(pieces.getSize()), static_cast<int>(pieces.getSize()) - 1);
        }
        int p[4];
        for (std::uint32_t i = 0; i < 4; ++i) {
            p[i] = kestrel::util::stringToInteger(pieces[i].c_str(), nullptr, false);
        }
        note.left = p[0] - origin.x;
        note.right = note.left + p[2];
        note.top = -(p[1] + origin.y);
        note.bottom = note.top + p[3];
        notes.push_back(note);
    }
}

bool otherVersion(const Array<WideString>& elements) {
    return kestrel::compareNoCase(elements[0].c_str(), kStickyNotesVersion) != 0;
}

}  // namespace

void CProtocolUtils::GetStickyNotes(const kestrel::iPropertyCollection* collection, int owner) {
    guarded(kClass, u"GetStickyNotes", [&] {
        Array<std::uint32_t>& target =
            owner < 0 ? m_protocolNotes : m_componentNotes[static_cast<std::uint32_t>(owner)].items;
        target.resize(0);
        const char16_t* name = owner < 0 ? VLT_ProtocolStickyNotes : VLT_ComponentStickyNotes;
        const kestrel::iProperty* property = collection != nullptr ? collection->find(name) : nullptr;
        if (property == nullptr) {
            return;
        }
        Array<WideString> elements;
        property->getRawValue().getArray(elements);
        if (noNotes(elements)) {
            return;
        }
        // Notes of another version stay stored as they are; the snapshot goes without them.
        if (otherVersion(elements)) {
            const char16_t* ownerName =
                owner < 0 ? protocolDisplayName() : DisplayNameOf(static_cast<std::uint32_t>(owner)).c_str();
            kestrel::Exception::warn(u"Cannot handle older-version sticky notes yet :( '%ls' of '%ls' is kept as "
                                     u"stored and not read (version '%ls')",
                                     name, ownerName, elements[0].c_str());
            return;
        }
        std::vector<StickyNote> notes;
        readNotes(elements, owner < 0 ? Point{} : m_points[static_cast<std::uint32_t>(owner)], notes);
        for (StickyNote& note : notes) {
            note.owner = owner;
            note.isProtocolNote = owner < 0;
            target.add(m_stickyNotes.getSize());
            m_stickyNotes.add(note);
        }
    });
}

CProtocolUtils::MemberNotes CProtocolUtils::ReadMemberNotes(const kestrel::iProperty* property, const Point& origin,
                                                            std::vector<StickyNote>& notes) {
    return guarded(kClass, u"GetStickyNotes", [&] {
        if (property == nullptr) {
            return MemberNotes::None;
        }
        Array<WideString> elements;
        property->getRawValue().getArray(elements);
        if (noNotes(elements)) {
            return MemberNotes::None;
        }
        if (otherVersion(elements)) {
            return MemberNotes::OtherVersion;
        }
        readNotes(elements, origin, notes);
        return MemberNotes::Read;
    });
}

void CProtocolUtils::PerceiveProtocolStickyNotes() {
    const auto* protocol = static_cast<const iComponentInfo*>(m_protocol->getAs(iComponentInfo::Tag()));
    GetStickyNotes(protocol->getParameterValues(), -1);
}

bool CProtocolUtils::ProtocolStickyNotesChanged() const {
    for (std::uint32_t i = 0; i < m_protocolNotes.getSize(); ++i) {
        if (m_stickyNotes[m_protocolNotes[i]].changed) {
            return true;
        }
    }
    return false;
}

std::uint32_t CProtocolUtils::GetNumStickyNotes(const iComponentInfo* component) {
    return guarded(kClass, u"GetNumStickyNotes", [&] { return countNotes(component, VLT_ComponentStickyNotes); });
}

std::uint32_t CProtocolUtils::GetNumStickyNotes(const iProtocolInfo* protocol) {
    return guarded(kClass, u"GetNumStickyNotes",
                   [&] { return countNotes(asComponent(protocol), VLT_ProtocolStickyNotes); });
}

bool CProtocolUtils::GetIthStickyNote(const iComponentInfo* component, std::uint32_t k, WideString& geometry,
                                      WideString& attributes, WideString& text) {
    return guarded(kClass, u"GetIthStickyNote", [&] {
        return ithNote(component, VLT_ComponentStickyNotes, k, geometry, attributes, text);
    });
}

bool CProtocolUtils::GetIthStickyNote(const iProtocolInfo* protocol, std::uint32_t k, WideString& geometry,
                                      WideString& attributes, WideString& text) {
    return guarded(kClass, u"GetIthStickyNote", [&] {
        return ithNote(asComponent(protocol), VLT_ProtocolStickyNotes, k, geometry, attributes, text);
    });
}

bool CProtocolUtils::DeleteIthStickyNote(iComponentInfo* component, std::uint32_t k) {
    return guarded(kClass, u"DeleteIthStickyNote", [&] { return deleteNote(component, VLT_ComponentStickyNotes, k); });
}

bool CProtocolUtils::DeleteIthStickyNote(iProtocolInfo* protocol, std::uint32_t k) {
    return guarded(kClass, u"DeleteIthStickyNote", [&] {
        return deleteNote(const_cast<iComponentInfo*>(asComponent(protocol)), VLT_ProtocolStickyNotes, k);
    });
}
