// CProtocolUtils: the stored placement of components (position, offset, moved-from) and the
// protocol's automatic-layout flag.
#include <cstdint>
#include <typeinfo>

#include "EditingCommon.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/StringValue.h"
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
using kestrel::iPropertyCollection;
using kestrel::iProtocolInfo;
using kestrel::Value;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CProtocolUtils";

const iComponentInfo* protocolAsComponent(const iProtocolInfo* protocol) {
    if (protocol == nullptr) {
        kestrel::throwNullDereference();
    }
    return static_cast<const iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
}

// The number a piece of a pair text reads as, when the piece is only a sign and digits up to the
// space or the end that closes it: where it ends, or null for a piece of any other form. The
// digits wrap modulo 2^32 as the integer reader's do.
const char16_t* readPlainNumber(const char16_t* p, int& number) {
    const bool negative = *p == u'-';
    if (*p == u'-' || *p == u'+') {
        ++p;
    }
    std::uint32_t value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10u + static_cast<std::uint32_t>(*p - u'0');
    }
    if (*p != u' ' && *p != 0) {
        return nullptr;
    }
    number = static_cast<int>(negative ? 0u - value : value);
    return p;
}

// The pair of a text "A B" read where it lies, without the copy and the pieces of the list reader,
// when the text has the form every write of a pair gives it: two plain numbers (readPlainNumber)
// with one space between them, and after the second nothing or a space. The list reader's answer
// for such a text is the same (an empty piece reads 0 there too). False for a text of any other
// form, which may be refused or read otherwise.
bool readPlainPair(const Value& value, int& first, int& second) {
    if (&typeid(value) != &typeid(kestrel::StringValue)) {
        return false;
    }
    const char16_t* text = static_cast<const kestrel::StringValue&>(value).getString().c_str();
    if (text == nullptr) {
        return false;
    }
    int a = 0;
    const char16_t* end = readPlainNumber(text, a);
    // A space followed by the end would leave one piece, which is refused.
    if (end == nullptr || *end != u' ' || end[1] == 0 || end[1] == u'"') {
        return false;
    }
    int b = 0;
    if (readPlainNumber(end + 1, b) == nullptr) {
        return false;
    }
    first = a;
    second = b;
    return true;
}

// The two numbers of a pair text "A B"; pieces after the second are ignored.
void readPair(const Value& value, WideString& text, Array<WideString>& pieces, int& first, int& second) {
    if (readPlainPair(value, first, second)) {
        return;
    }
    value.getString(text);
    kestrel::util::singleStringToMultipleStrings(text.c_str(), u" ", pieces, false);
    if (pieces.getSize() < 2) {
        kestrel::throwInvalidIndex(static_cast<int>(pieces.getSize()), static_cast<int>(pieces.getSize()) - 1);
    }
    first = kestrel::util::stringToInteger(pieces[0].c_str(), nullptr, false);
    second = kestrel::util::stringToInteger(pieces[1].c_str(), nullptr, false);
}

const Value* findValue(const iComponentInfo* component, const char16_t* name) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    const kestrel::iProperty* property = component->getParameterValues()->find(name);
    return property != nullptr ? &property->getRawValue() : nullptr;
}

iPropertyCollection* editable(iComponentInfo* component) {
    if (component == nullptr) {
        kestrel::throwNullDereference();
    }
    return component->getParameterValues();
}

}  // namespace

void CProtocolUtils::GetComponentPoint(const iComponentInfo* component, int& x, int& y) {
    guarded(kClass, u"GetComponentPoint", [&] { ReadPoint(findValue(component, VLT_ComponentPoint), x, y); });
}

void CProtocolUtils::ReadPoint(const Value* value, int& x, int& y) {
    x = 0;
    y = 0;
    if (value == nullptr) {
        return;
    }
    int second = 0;
    // A text value, as nearly every point is, is no array: its pair is read without asking.
    const auto* array = &typeid(*value) == &typeid(kestrel::StringValue)
                            ? nullptr
                            : static_cast<const kestrel::ArrayValue*>(value->findAs(kestrel::ArrayValue::Tag()));
    if (array != nullptr && array->getSize() == 2) {
        x = array->getIthInteger(0);
        second = array->getIthInteger(1);
    } else {
        readPair(*value, m_scratchText, m_scratchPieces, x, second);
    }
    y = editing_common::flippedY(second);
}

void CProtocolUtils::SetComponentPoint(iComponentInfo* component, int x, int y, kestrel::iProperty* point) {
    guarded(kClass, u"SetComponentPoint", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        component->setComponentPoint(x, -y, point);
        static const bool trace = kestrel::Exception::isDebugTargetActive(u"SetComponentPoint");
        if (trace) {
            kestrel::Exception::debug(u"SetComponentPoint", u"%ls XY %d %d", component->getDisplayName(), x, y);
        }
    });
}

void CProtocolUtils::GetComponentOffset(const iComponentInfo* component, int& dx, int& dy) {
    guarded(kClass, u"GetComponentOffset", [&] {
        dx = 0;
        dy = 0;
        ReadOffset(findValue(component, VLT_ComponentOffset), dx, dy);
    });
}

void CProtocolUtils::ReadOffset(const Value* value, int& dx, int& dy) {
    dx = 0;
    dy = 0;
    if (value != nullptr) {
        readPair(*value, m_scratchText, m_scratchPieces, dx, dy);
    }
}

void CProtocolUtils::SetComponentOffset(iComponentInfo* component, int dx, int dy) {
    guarded(kClass, u"SetComponentOffset", [&] {
        if (dx == 0 && dy == 0) {
            editable(component)->remove(VLT_ComponentOffset);
            return;
        }
        m_scratchText.format(u"%d %d", dx, dy);
        editable(component)->define(VLT_ComponentOffset, kestrel::StringValue(m_scratchText.c_str()), 0);
    });
}

void CProtocolUtils::RemoveComponentOffset(iComponentInfo* component, bool restorePoint) {
    guarded(kClass, u"RemoveComponentOffset", [&] {
        int dx = 0;
        int dy = 0;
        GetComponentOffset(component, dx, dy);
        if (restorePoint && (dx != 0 || dy != 0)) {
            int x = 0;
            int y = 0;
            GetComponentPoint(component, x, y);
            SetComponentPoint(component, x - dx, y - dy);
        }
        editable(component)->remove(VLT_ComponentOffset);
    });
}

void CProtocolUtils::ClearComponentOffsets(iProtocolInfo* protocol, bool restorePoints) {
    guarded(kClass, u"ClearComponentOffsets", [&] {
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        const auto& members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            iComponentInfo* component = members[i].get();
            if (!restorePoints) {
                SetComponentOffset(component, 0, 0);
                continue;
            }
            int dx = 0;
            int dy = 0;
            GetComponentOffset(component, dx, dy);
            if (dx != 0 || dy != 0) {
                int x = 0;
                int y = 0;
                GetComponentPoint(component, x, y);
                SetComponentPoint(component, x - dx, y - dy);
                SetComponentOffset(component, 0, 0);
            }
        }
    });
}

bool CProtocolUtils::HasComponentOffset(const iProtocolInfo* protocol) {
    return guarded(kClass, u"HasComponentOffset", [&] {
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        const auto& members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            int dx = 0;
            int dy = 0;
            GetComponentOffset(members[i].get(), dx, dy);
            if (dx != 0 || dy != 0) {
                return true;
            }
        }
        return false;
    });
}

bool CProtocolUtils::GetComponentMovedFrom(const iComponentInfo* component, int& x, int& y) {
    return guarded(kClass, u"GetComponentMovedFrom", [&] {
        x = 0;
        y = 0;
        return ReadMovedFrom(findValue(component, VLT_ComponentMovedFrom), x, y);
    });
}

bool CProtocolUtils::ReadMovedFrom(const Value* value, int& x, int& y) {
    x = 0;
    y = 0;
    if (value == nullptr) {
        return false;
    }
    int second = 0;
    readPair(*value, m_scratchText, m_scratchPieces, x, second);
    y = editing_common::flippedY(second);
    return true;
}

void CProtocolUtils::SetComponentMovedFrom(iComponentInfo* component, int x, int y) {
    guarded(kClass, u"SetComponentMovedFrom", [&] {
        m_scratchText.format(u"%d %d", x, -y);
        editable(component)->define(VLT_ComponentMovedFrom, kestrel::StringValue(m_scratchText.c_str()), 0);
    });
}

void CProtocolUtils::RemoveComponentMovedFrom(iComponentInfo* component) {
    guarded(kClass, u"RemoveComponentMovedFrom", [&] { editable(component)->remove(VLT_ComponentMovedFrom); });
}

bool CProtocolUtils::GetProtocolAutoLayout(const iProtocolInfo* protocol) {
    return guarded(kClass, u"GetProtocolAutoLayout", [&] {
        const Value* value = findValue(protocolAsComponent(protocol), VLT_ProtocolAutoLayout);
        return value != nullptr && value->getBoolean();
    });
}

void CProtocolUtils::SetProtocolAutoLayout(iProtocolInfo* protocol, bool on) {
    guarded(kClass, u"SetProtocolAutoLayout", [&] {
        auto* component = const_cast<iComponentInfo*>(protocolAsComponent(protocol));
        editable(component)->define(VLT_ProtocolAutoLayout, kestrel::IntegerValue(on ? 1 : 0), 0);
    });
}
