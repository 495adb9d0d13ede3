// CParameter: saving an earlier state of the parameter in its metadata and going back to it.
#include "zqParser/Parameter.h"

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CParameter";

// The metadata flags of the revert entries.
constexpr std::uint32_t kRevertInfoFlags = 128;

// The record of an older form: its bytes written as decimal numbers separated by ";".
void bytesFromNumberText(const kestrel::Value& value, kestrel::Array<unsigned char>& bytes) {
    const auto& text = *static_cast<const kestrel::StringValue*>(value.getAs(kestrel::StringValue::Tag()));
    kestrel::Array<WideString> pieces;
    kestrel::util::singleStringToMultipleStrings(text.getString().c_str(), u";", pieces, false);
    bytes.reserve(pieces.getSize());
    for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
        const int number = kestrel::util::stringToInteger(pieces[i].c_str(), nullptr, true);
        bytes.add(static_cast<unsigned char>(number & 0xFF));
    }
}

}  // namespace

void CParameter::readRevertRecord(const kestrel::Array<unsigned char>& bytes) {
    // A damaged record fails here, before the parameter changes.
    kestrel::Ptr<CParameter> record(CParameter::newInstance());
    zqMemoryByteInputStream check(bytes);
    record->deserialize(check);
    // A record of another name is renamed through the parent, which keeps its index and its groups
    // in step; reading in place would change the name behind the parent's back.
    const char16_t* recordName = record->getName();
    kestrel::iPropertyCollection* parent = getParent();
    if (recordName != nullptr && parent != nullptr && !(WideString(recordName) == getName())) {
        parent->rename(getName(), recordName);
    }
    zqMemoryByteInputStream in(bytes);
    deserialize(in);
}

void CParameter::setRevertable() {
    guarded(kClass, u"setRevertable", [&] {
        // The first saved state stays until the parameter is reverted or the state is cleared.
        if (canRevert(false)) {
            return;
        }
        zqMemoryByteOutputStream out;
        serialize(out);
        kestrel::iPropertyCollection* list = getInfo()->getMetaData();
        list->define(VLT_InitializeUsingRevertInfo, kestrel::ByteArrayValue(out.getBytes()), kRevertInfoFlags);
        list->define(VLT_InitializeUsingOrigType, getType(), kRevertInfoFlags);
    });
}

void CParameter::revert() {
    guarded(kClass, u"revert", [&] {
        const kestrel::iMetaData* info = findInfo();
        const kestrel::iPropertyCollection* list = info != nullptr ? info->findMetaData() : nullptr;
        if (list != nullptr && list->isDefined(VLT_InitializeUsingRevertInfo)) {
            // Reading the record replaces the metadata that holds the saved bytes: read a copy.
            const kestrel::Value& saved = list->get(VLT_InitializeUsingRevertInfo)->getValue();
            kestrel::Array<unsigned char> bytes;
            if (const auto* array =
                    static_cast<const kestrel::ByteArrayValue*>(saved.findAs(kestrel::ByteArrayValue::Tag()))) {
                bytes = array->getArray();
            } else {
                bytesFromNumberText(saved, bytes);
            }
            readRevertRecord(bytes);
            clearRevertInfo();
            return;
        }
        if (list != nullptr && list->isDefined(VLT_InitializeUsingOrigType)) {
            WideString type;
            list->get(VLT_InitializeUsingOrigType)->getValue().getString(type);
            setType(type.c_str());
            setValue(kestrel::StringValue(u""));
            clearRevertInfo();
            return;
        }
        if (CParameterUtils::isLinkType(getType())) {
            setType(VLT_StringType);
            setValue(kestrel::StringValue(u""));
        }
    });
}
