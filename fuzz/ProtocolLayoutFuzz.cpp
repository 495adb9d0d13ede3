// Fuzz harness: the automatic layout over protocols whose stored placement comes from outside bytes:
// positions, offsets, moved-from records (as pair texts), component and protocol sticky notes,
// ports and pipes of any shape (loops, self pipes, rings no start node reaches, fail pipes).
//
// Byte 1, the settings: bit 0 the distance rule, bit 1 shortest distances, bit 2 top alignment,
// bit 3 no side-by-side single components, bit 4 sticky notes ignored, bit 5 offset moves kept,
// bit 6 the protocol under automatic layout with its first component dragged, bit 7 a new component
// placed at the end. Byte 2: bits 0-2 lines of display text, bits 3-6 the folding column, bit 7 a
// protocol note. Byte 3: the number of components (up to 24). Then per component two position bytes
// and a flag byte (bit 0 an offset, bit 1 a note, bit 2 a moved-from record: two bytes each, the
// note four; bit 3 a Pass port, bit 4 a Fail port), the protocol note's four bytes, and then pipes
// as byte pairs (source, destination; the destination's high bit makes it a fail pipe). Numbers are
// signed bytes scaled to the diagram's range, so that every text the readers meet is a real pair.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

namespace {

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

template <class I>
Ptr<I> made(const char* tag) {
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    Ptr<I> held(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return held;
}

int scaled(unsigned char byte) { return static_cast<int>(static_cast<signed char>(byte)) * 37; }

std::u16string pair(vltfuzz::Input& input) {
    const int first = scaled(input.takeByte());
    const int second = scaled(input.takeByte());
    const std::string text = std::to_string(first) + " " + std::to_string(second);
    return std::u16string(text.begin(), text.end());
}

void defineNote(iComponentInfo* owner, const char16_t* name, vltfuzz::Input& input) {
    std::string geometry;
    for (int k = 0; k < 4; ++k) {
        geometry += (k == 0 ? "" : " ") + std::to_string(k < 2 ? scaled(input.takeByte()) : input.takeByte());
    }
    kestrel::StringArrayValue notes;
    notes.getArray().add(kestrel::WideString(u"%VERSION 3%"));
    notes.getArray().add(kestrel::WideString(std::u16string(geometry.begin(), geometry.end()).c_str()));
    notes.getArray().add(kestrel::WideString(u"attributes"));
    notes.getArray().add(kestrel::WideString(u"text"));
    owner->getParameterValues()->define(name, notes, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The protocol's classes are made by tag too: naming them keeps Xylem in the harness.
    static const bool linked = kestrel::CProtocolInfo::Tag().getName() != nullptr;
    (void)linked;
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char settings = input.takeByte();
    const unsigned char spacing = input.takeByte();
    const std::uint32_t count = input.takeByte() % 25;
    vltfuzz::refusedIsFine([&] {
        Ptr<iProtocolInfo> protocol = made<iProtocolInfo>(kestrel::kProtocolInfoClassTag);
        auto* own = static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
        for (std::uint32_t i = 0; i < count; ++i) {
            Ptr<iComponentInfo> component = made<iComponentInfo>(kestrel::kComponentInfoClassTag);
            const std::string name = "c" + std::to_string(i);
            component->setName(std::u16string(name.begin(), name.end()).c_str());
            kestrel::iPropertyCollection* parameters = component->getParameterValues();
            parameters->define(u"ComponentPoint", pair(input).c_str(), 0);
            const unsigned char flags = input.takeByte();
            if ((flags & 1) != 0) {
                parameters->define(u"ComponentOffset", kestrel::StringValue(pair(input).c_str()), 0);
            }
            if ((flags & 2) != 0) {
                defineNote(component.get(), u"Component Sticky Notes", input);
            }
            if ((flags & 4) != 0) {
                parameters->define(u"ComponentMovedFrom", kestrel::StringValue(pair(input).c_str()), 0);
            }
            kestrel::StringArrayValue ports;
            if ((flags & 8) != 0) {
                ports.getArray().add(kestrel::WideString(u"ComponentReturnsPass"));
            }
            if ((flags & 16) != 0) {
                ports.getArray().add(kestrel::WideString(u"ComponentReturnsFail"));
            }
            parameters->define(u"ComponentAttributes", ports, 0);
            protocol->addComponent(component.get(), true);
        }
        if ((spacing & 128) != 0) {
            defineNote(own, u"Protocol Sticky Notes", input);
        }
        while (count > 0 && input.restSize() >= 2) {
            const unsigned char from = input.takeByte();
            const unsigned char to = input.takeByte();
            protocol->connectComponents(static_cast<int>(from % count), static_cast<int>((to & 127) % count),
                                        (to & 128) != 0 ? 2u : 1u);
        }

        CProtocolLayoutUtils layout;
        layout.SetXPositionAlgorithm((settings & 1) != 0 ? CProtocolUtils::DistanceFromStartNode
                                                         : CProtocolUtils::RelativeDistanceBetweenNodes,
                                     (settings & 2) == 0);
        layout.SetAlignCenter((settings & 4) == 0);
        layout.SetSingleComponentLinearLayout((settings & 8) == 0);
        layout.SetConsiderStickyNotes((settings & 16) == 0);
        layout.SetAcceptOffsetMoves((settings & 32) != 0);
        layout.SetLinesOfDisplayText(spacing & 7);
        layout.SetWrapLongPipelines((spacing >> 3) & 15);
        kestrel::BitsetValue changed;
        bool notesChanged = false;
        layout.LayoutProtocol(protocol.get(), nullptr, changed, notesChanged);
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        (void)layout.HasNetworkOverlap(first, second);
        if ((settings & 64) != 0 && count > 0) {
            CProtocolUtils::SetProtocolAutoLayout(protocol.get(), true);
            kestrel::Array<int> dragged;
            dragged.add(protocol->getComponents()[0]->getLocalID(false));
            layout.MoveProtocolComponents(protocol.get(), dragged, scaled(spacing), scaled(settings), changed);
            layout.LayoutProtocol(protocol.get(), u"", changed, notesChanged);
        }
        if ((settings & 128) != 0 && count > 0) {
            layout.PositionNewComponent(protocol.get(), protocol->getComponents()[count - 1].get());
        }
    });
    return 0;
}
