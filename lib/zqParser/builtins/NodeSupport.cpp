// The shared services of the data-tree built-ins.
#include "NodeSupport.h"

#include "BuiltInNodes.h"
#include "ObjectReferences.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrel/iXML.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::iNode;
using kestrel::Ptr;
using kestrel::WideString;

zqNodeArguments::zqNodeArguments(const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t required,
                                 std::uint32_t most) {
    for (std::uint32_t position = 1; position <= most && position <= kMost; ++position) {
        m_arguments[position - 1] =
            position <= required ? zqTakeArgument(arguments, position) : zqTakeOptionalArgument(arguments, position);
    }
}

void zqNodeArguments::Reset() const {
    for (const zqRefCount<zqValueExprImp>& argument : m_arguments) {
        zqResetArgument(argument);
    }
}

void zqNodeArguments::ResetCalculated() const {
    for (const zqRefCount<zqValueExprImp>& argument : m_arguments) {
        zqResetCalculatedArgument(argument);
    }
}

iNode* zqNodeArgument(zqValueExprImp& argument, kestrel::ExpressionContext& context, bool allowNull) {
    return zqDecodeNodeReference(argument.AsValue(context), allowNull);
}

Ptr<iNode> zqMakeNodeOfClass(const char* classTag) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(classTag != nullptr ? classTag : ""));
    Ptr<iNode> node(static_cast<iNode*>(made->getAs(iNode::Tag())));
    made.release();
    return node;
}

Ptr<iNode> zqMakeNodeOfType(kestrel::iContext* context, const WideString& type, bool nameAlways) {
    if (context == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    // Parameter validation gives no configuration: that is a missing map too.
    kestrel::iServerConfigAndDB* configuration = context->_getServerConfigAndDB();
    Ptr<kestrel::iPropertyCollection> map;
    if (configuration == nullptr || !configuration->getXMLObject(VLT_NodeTypesMap, map, 0) || map.get() == nullptr) {
        throw kestrel::Exception(u"Could not load the 'NodeTypes' map. Please contact %ls.", VLT_OmnicorSupport);
    }
    const char16_t* typeText = type.isNull() ? u"" : type.c_str();
    const kestrel::iProperty* mapped = map->find(typeText);
    WideString classTag;
    classTag = kestrel::kBaseNodeClassTag;
    if (mapped != nullptr) {
        mapped->getValue().getString(classTag);
    }
    kestrel::NarrowString narrowTag;
    narrowTag = classTag.isNull() ? u"" : classTag.c_str();
    Ptr<iNode> node = zqMakeNodeOfClass(narrowTag.isNull() ? "" : narrowTag.c_str());
    if (nameAlways || (mapped == nullptr && !type.isEmpty())) {
        node->setName(typeText);
    }
    return node;
}

void zqSerializeNode(const iNode& node, kestrel::Array<unsigned char>& bytes) {
    zqMemoryByteOutputStream out(bytes);
    out.writeString(node.getClassTag().getName());
    node.serialize(out);
}

Ptr<iNode> zqDeserializeNode(const kestrel::Array<unsigned char>& bytes) {
    zqMemoryByteInputStream in(bytes);
    kestrel::NarrowString classTag;
    in.readString(classTag);
    Ptr<iNode> node = zqMakeNodeOfClass(classTag.isNull() ? "" : classTag.c_str());
    node->deserialize(in);
    return node;
}

bool zqNodeNamesMatch(const char16_t* first, const char16_t* second) {
    const WideString name(first != nullptr ? first : u"");
    return name.equalsNoCase(second != nullptr ? second : u"");
}

void zqInvalidateVariables(const zqRefCount<zqVariableArray>& variables) {
    for (std::uint32_t i = 0; i < variables->getSize(); ++i) {
        (*variables)[i]->Invalidate();
    }
}
