// kestrel's classes, bound to their tags when the library loads.
#include "ComponentInfoCache.h"
#include "kestrel/Class.h"
#include "kestrel/ComponentObject.h"
#include "kestrel/Object.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/SafeNode.h"
#include "kestrel/Stylesheet.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/iServerConfigAndDBCache.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/ByteArrayStreamValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iBaseImage.h"
#include "kestrel/iComponent.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iContext.h"
#include "kestrel/iCopyParamScratch.h"
#include "kestrel/iCrypto.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iExpression.h"
#include "kestrel/iFileInterface.h"
#include "kestrel/iHash.h"
#include "kestrel/iHttpCookie.h"
#include "kestrel/iJSON.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrel/iSession.h"
#include "kestrel/iShortcutUtils.h"
#include "kestrel/iSoap.h"
#include "kestrel/iSocket.h"
#include "kestrel/iXML.h"
#include "kestrel/iXSON.h"

namespace kestrel {

namespace {

// The interfaces, in the order given: every tag first, then every class object, then every leak
// detector.
template <class... Interfaces>
void bindInterfaces() {
    (Interfaces::Tag(), ...);
    (Interfaces::m_class(), ...);
    (Interfaces::m_leakDetector(), ...);
}

// A value class's tag, class object and leak detector.
template <class Cls>
void bindValueClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The array values of one dimension and the classes their conversions need, each bound and then
// its converters registered.
void bindArrayValues() {
    bindValueClass<ArrayValue>();
    bindValueClass<BitsetValue>();
    bindValueClass<BooleanArrayValue>();
    BooleanArrayValue::registerConverters();
    bindValueClass<ByteArrayStreamValue>();
    ByteArrayStreamValue::registerConverters();
    bindValueClass<ByteArrayValue>();
    ByteArrayValue::registerConverters();
    bindValueClass<DoubleArrayValue>();
    DoubleArrayValue::registerConverters();
    bindValueClass<IntegerArrayValue>();
    IntegerArrayValue::registerConverters();
    bindValueClass<NDimensionalArrayValue>();
    bindValueClass<StringArrayValue>();
    StringArrayValue::registerConverters();
}

// The null, scalar and text values, each bound and then its converters registered.
void bindScalarAndTextValues() {
    NullArrayValue::Tag();
    bindValueClass<NullValue>();
    NullValue::registerConverters();
    bindValueClass<BooleanValue>();
    bindValueClass<ByteValue>();
    bindValueClass<DoubleValue>();
    bindValueClass<IntegerValue>();
    BooleanValue::registerConverters();
    ByteValue::registerConverters();
    DoubleValue::registerConverters();
    IntegerValue::registerConverters();
    bindValueClass<StringValue>();
    StringValue::registerConverters();
}

// The date-time value and its converters, then its locale, whose load also detects the local zone.
void bindDateTimeValue() {
    bindValueClass<DateTimeValue>();
    DateTimeValue::registerConverters();
    DateTimeValue::initialiseLocale();
}

// The variant values, the null array and the missing value, each bound and then its converters
// registered.
void bindFlexNullArrayAndMissingValues() {
    bindValueClass<FlexValue>();
    FlexValue::registerConverters();
    bindValueClass<FlexArrayValue>();
    FlexArrayValue::registerConverters();
    bindValueClass<NullArrayValue>();
    NullArrayValue::registerConverters();
    bindValueClass<MissingValue>();
    MissingValue::registerConverters();
}

// The containers of values of any class: the value array, the hash table and the n-dimensional
// array, each bound and then its converters registered.
void bindValueContainers() {
    bindValueClass<ValueArrayValue>();
    ValueArrayValue::registerConverters();
    bindValueClass<HashTableValue>();
    HashTableValue::registerConverters();
    bindValueClass<NDimensionalValueArrayValue>();
    NDimensionalValueArrayValue::registerConverters();
}

// The bitsets, the two- and three-dimensional bitsets and the bitset array, each bound and then its
// converters registered.
void bindBitsetValues() {
    bindValueClass<BitsetValue>();
    BitsetValue::registerConverters();
    bindValueClass<BitsetValue2D>();
    BitsetValue2D::registerConverters();
    bindValueClass<BitsetValue3D>();
    BitsetValue3D::registerConverters();
    bindValueClass<BitsetArrayValue>();
    BitsetArrayValue::registerConverters();
}

// The bit fingerprint, its array and the integer, double and text fingerprints, each bound and then
// its converters registered.
void bindFingerprintValues() {
    bindValueClass<BitFingerprintValue>();
    BitFingerprintValue::registerConverters();
    bindValueClass<BitFingerprintArrayValue>();
    BitFingerprintArrayValue::registerConverters();
    bindValueClass<IntegerFingerprintValue>();
    IntegerFingerprintValue::registerConverters();
    bindValueClass<DoubleFingerprintValue>();
    DoubleFingerprintValue::registerConverters();
    bindValueClass<StringFingerprintValue>();
    StringFingerprintValue::registerConverters();
}

// The value base comes after every value class: the guard that closes the converter registry at
// unload must be built after every converter, so that it is destroyed before them and their
// withdrawals find the registry closed.
void bindValueBase() {
    bindValueClass<Value>();
    Value::openConverterRegistry();
}

// The library's one ordered initialiser. Every class's statics are reached through functions, so
// the order below is the order of their tags and bindings, whatever order the library's files are
// initialised in.
bool registerKestrelClasses() {
    ComponentInfoCache::Tag();
    ComponentInfoCache::m_class();
    ComponentInfoCache::m_leakDetector();
    ComponentInfoCache::instance();
    ComponentObject::Tag();
    ComponentObject::m_class();
    ComponentObject::m_leakDetector();
    CountedObject::Tag();
    CountedObject::m_class();
    CountedObject::m_leakDetector();
    DynamicObject::Tag();
    DynamicObject::m_class();
    DynamicObject::m_leakDetector();
    NodeReferenceSet::m_leakDetector();
    Object::Tag();
    PropertyReferenceSet::m_leakDetector();
    // All 74 interfaces in one alphabetical run.
    bindInterfaces<
        iAggregatable, iApacheModule, iAuthenticationContext, iAuthenticatorChainFactory,
        iBaseImage, iByteHash, iCalculateProperties, iCheckpointBehavior, iClientSession,
        iComponent, iComponentDB, iComponentErrorHandler, iComponentInfo, iComponentInfoProvider,
        iComponentList, iComponentNoMoreData, iComponentReferenceSet, iComponentRunner, iConnection,
        iConnectionList, iContext, iCopyParamScratch, iCrypto, iDES, iDataRecord, iDataSource,
        iDataTree, iEditableComponentReferenceSet, iExpression, iExpressionParser, iFileContext,
        iFileInterface, iGroupParameter, iHMAC, iHash, iHaveProperties, iHttpAuthenticator,
        iHttpCookie, iHttpCookieStore, iHttpCookieStoreConnection, iIndexData, iIndexDataIterator,
        iJsonReader, iLocatorSoap, iMetaData, iMultiDB2, iNode, iNodeLocation, iObjectXMLWriter,
        iPBKDF2, iParameter, iParameterCollection, iProperty, iPropertyCollection, iProtocolInfo,
        iRandom, iRunComponent, iRunnerSoap, iScopedDataTree, iScopedPropertiesNode,
        iServerConfigAndDB, iSession, iShortcutUtils, iSimpleSocket, iXMLHandler, iXMLObjects,
        iXMLReaderFunctions, iXMLTinyParser, iXMLWriterFunctions, iXPathParser, iXSONElement,
        iXSONGenerator, iXSONParser, iXSONSerializable>();
    bindArrayValues();
    bindScalarAndTextValues();
    bindDateTimeValue();
    bindFlexNullArrayAndMissingValues();
    bindValueContainers();
    bindBitsetValues();
    bindFingerprintValues();
    bindValueBase();
    // The property helpers: safe node views, style sheets and the server-configuration cache.
    util::SafeNode::Tag();
    util::SafeNode::m_class();
    util::SafeNode::m_leakDetector();
    Stylesheet::Tag();
    Stylesheet::m_class();
    Stylesheet::m_leakDetector();
    iServerConfigAndDBCache::Tag();
    iServerConfigAndDBCache::m_class();
    iServerConfigAndDBCache::m_leakDetector();
    // The node and record classes the tree operations create by tag.
    util::tree::BaseNodeTag();
    util::tree::DataRecordTag();
    util::tree::GroupNodeTag();
    return true;
}

[[maybe_unused]] const bool registered = registerKestrelClasses();

}  // namespace

}  // namespace kestrel
