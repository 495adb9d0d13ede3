// kestrel's classes, bound to their tags in one fixed order when the library loads, and the value
// pools emptied when it unloads.
#include <cstdint>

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
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// ---- Load

// The interfaces, in the order given: every tag first, then every class object, then every leak
// detector.
template <class... Interfaces>
void bindInterfaces() {
    (Interfaces::Tag(), ...);
    (Interfaces::m_class(), ...);
    (Interfaces::m_leakDetector(), ...);
}

// A class's tag, class object and leak detector.
template <class Cls>
void bindClass() {
    Cls::Tag();
    Cls::m_class();
    Cls::m_leakDetector();
}

// The tags the tree operations create nodes and records by; their classes live in other libraries.
void bindNodeTags() {
    util::tree::BaseNodeTag();
    util::tree::DataRecordTag();
    util::tree::GroupNodeTag();
}

// The component lookup cache and the safe node view: both tags, then both class objects, then both
// leak detectors; then the cache's one instance.
void bindLookupCacheAndSafeNode() {
    ComponentInfoCache::Tag();
    util::SafeNode::Tag();
    ComponentInfoCache::m_class();
    util::SafeNode::m_class();
    ComponentInfoCache::m_leakDetector();
    util::SafeNode::m_leakDetector();
    ComponentInfoCache::instance();
}

// The object classes, the reference-set detectors, the tag-only Object, the style sheet and the
// server-configuration cache (its lock and holder are the class's own, built at their first use).
void bindObjectClasses() {
    bindClass<ComponentObject>();
    bindClass<CountedObject>();
    bindClass<DynamicObject>();
    NodeReferenceSet::m_leakDetector();
    Object::Tag();
    PropertyReferenceSet::m_leakDetector();
    bindClass<Stylesheet>();
    iServerConfigAndDBCache::Tag();
    iServerConfigAndDBCache::m_class();
    iServerConfigAndDBCache::m_leakDetector();
}

// All 74 interfaces in one alphabetical run.
void bindAllInterfaces() {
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
}

// Every value tag, in the order of the value units. A converter's registration reaches the tags of
// both its classes, which declares a tag not yet declared; declaring them all first keeps the
// identifiers in unit order whichever classes the converters reach.
void declareValueTags() {
    ArrayValue::Tag();
    BitFingerprintArrayValue::Tag();
    BitFingerprintValue::Tag();
    BitsetArrayValue::Tag();
    BitsetValue::Tag();
    BitsetValue2D::Tag();
    BitsetValue3D::Tag();
    BooleanArrayValue::Tag();
    ByteArrayStreamValue::Tag();
    ByteArrayValue::Tag();
    DateTimeValue::Tag();
    DoubleArrayValue::Tag();
    DoubleFingerprintValue::Tag();
    FlexArrayValue::Tag();
    FlexValue::Tag();
    HashTableValue::Tag();
    IntegerArrayValue::Tag();
    IntegerFingerprintValue::Tag();
    MissingValue::Tag();
    NDimensionalArrayValue::Tag();
    NDimensionalValueArrayValue::Tag();
    NullArrayValue::Tag();
    NullValue::Tag();
    BooleanValue::Tag();
    ByteValue::Tag();
    DoubleValue::Tag();
    IntegerValue::Tag();
    StringArrayValue::Tag();
    StringFingerprintValue::Tag();
    StringValue::Tag();
    Value::Tag();
    ValueArrayValue::Tag();
}

// A value class as one unit: its tag, class object and leak detector, then the converters it
// registers.
template <class Cls>
void bindValueUnit() {
    bindClass<Cls>();
    Cls::registerConverters();
}

// The bitsets, fingerprints and arrays whose names sort before the date-time value, each one unit;
// the two- and three-dimensional bitsets share one.
void bindValuesArrayToByteArray() {
    bindClass<ArrayValue>();
    bindValueUnit<BitFingerprintArrayValue>();
    bindValueUnit<BitFingerprintValue>();
    bindValueUnit<BitsetArrayValue>();
    bindValueUnit<BitsetValue>();
    BitsetValue2D::Tag();
    BitsetValue3D::Tag();
    BitsetValue2D::m_class();
    BitsetValue3D::m_class();
    BitsetValue2D::m_leakDetector();
    BitsetValue3D::m_leakDetector();
    BitsetValue2D::registerConverters();
    BitsetValue3D::registerConverters();
    bindValueUnit<BooleanArrayValue>();
    bindValueUnit<ByteArrayStreamValue>();
    bindValueUnit<ByteArrayValue>();
}

// The date-time value: its class, then its locale, whose load also detects the local zone, then
// its converters.
void bindDateTimeValue() {
    bindClass<DateTimeValue>();
    DateTimeValue::initialiseLocale();
    DateTimeValue::registerConverters();
}

// The value units from the double array to the null value; the n-dimensional arrays share one.
void bindValuesDoubleArrayToNull() {
    bindValueUnit<DoubleArrayValue>();
    bindValueUnit<DoubleFingerprintValue>();
    bindValueUnit<FlexArrayValue>();
    bindValueUnit<FlexValue>();
    bindValueUnit<HashTableValue>();
    bindValueUnit<IntegerArrayValue>();
    bindValueUnit<IntegerFingerprintValue>();
    bindValueUnit<MissingValue>();
    NDimensionalArrayValue::Tag();
    NDimensionalValueArrayValue::Tag();
    NDimensionalArrayValue::m_class();
    NDimensionalValueArrayValue::m_class();
    NDimensionalArrayValue::m_leakDetector();
    NDimensionalValueArrayValue::m_leakDetector();
    NDimensionalValueArrayValue::registerConverters();
    bindValueUnit<NullArrayValue>();
    bindValueUnit<NullValue>();
}

// The four scalars as one unit (four tags, four class objects, four detectors, then their
// converters), then the text values.
void bindScalarAndTextValues() {
    BooleanValue::Tag();
    ByteValue::Tag();
    DoubleValue::Tag();
    IntegerValue::Tag();
    BooleanValue::m_class();
    ByteValue::m_class();
    DoubleValue::m_class();
    IntegerValue::m_class();
    BooleanValue::m_leakDetector();
    ByteValue::m_leakDetector();
    DoubleValue::m_leakDetector();
    IntegerValue::m_leakDetector();
    BooleanValue::registerConverters();
    ByteValue::registerConverters();
    DoubleValue::registerConverters();
    IntegerValue::registerConverters();
    bindValueUnit<StringArrayValue>();
    bindValueUnit<StringFingerprintValue>();
    bindValueUnit<StringValue>();
}

// The value base, with the registry's lock and the guard that closes it at unload, then the value
// array last. Statics are destroyed in the reverse order of their construction: the value array's
// converters withdraw their pairs while the registry is still open, the guard then closes it, and
// every other converter's withdrawal finds it closed and does nothing.
void bindValueBaseAndValueArray() {
    bindClass<Value>();
    Value::openConverterRegistry();
    bindValueUnit<ValueArrayValue>();
}

// ---- Unload

// Destroys the idle objects of every value pool, the last bound first; returns how many. A pool
// that fails is reported and the next one still emptied.
std::uint32_t emptyValuePoolsOnce() {
    Class* const classes[] = {
        &ValueArrayValue::m_class(),         &Value::m_class(),
        &StringValue::m_class(),             &StringFingerprintValue::m_class(),
        &StringArrayValue::m_class(),        &IntegerValue::m_class(),
        &DoubleValue::m_class(),             &ByteValue::m_class(),
        &BooleanValue::m_class(),            &NullValue::m_class(),
        &NullArrayValue::m_class(),          &NDimensionalValueArrayValue::m_class(),
        &NDimensionalArrayValue::m_class(),  &MissingValue::m_class(),
        &IntegerFingerprintValue::m_class(), &IntegerArrayValue::m_class(),
        &HashTableValue::m_class(),          &FlexValue::m_class(),
        &FlexArrayValue::m_class(),          &DoubleFingerprintValue::m_class(),
        &DoubleArrayValue::m_class(),        &DateTimeValue::m_class(),
        &ByteArrayValue::m_class(),          &ByteArrayStreamValue::m_class(),
        &BooleanArrayValue::m_class(),       &BitsetValue3D::m_class(),
        &BitsetValue2D::m_class(),           &BitsetValue::m_class(),
        &BitsetArrayValue::m_class(),        &BitFingerprintValue::m_class(),
        &BitFingerprintArrayValue::m_class(), &ArrayValue::m_class(),
    };
    std::uint32_t destroyed = 0;
    for (Class* cls : classes) {
        guardedDestructor(u"Pool", [&] { destroyed += cls->ClearPool(true); });
    }
    return destroyed;
}

// Run when the library unloads, after the value units' own statics (their converters and the
// registry's closing guard) are gone: empties the value pools, again while destroying idle
// containers handed elements back to pools already emptied. The class objects, their pools and
// the tag registry themselves stay, never destroyed: exit handlers and other libraries may still
// take values or hand them back, and those go back to a pool that still exists.
class LibraryUnload {
public:
    LibraryUnload() = default;
    LibraryUnload(const LibraryUnload&) = delete;
    LibraryUnload& operator=(const LibraryUnload&) = delete;
    ~LibraryUnload() {
        while (emptyValuePoolsOnce() != 0) {
        }
    }
};

// Built just before the first value unit, so that it is destroyed just after the last one.
void armUnload() { static const LibraryUnload unload; }

// The library's one ordered initialiser. Every class's statics are reached through functions, so
// the order below is the order of their tags and bindings, whatever order the library's files are
// initialised in; the unload undoes it in reverse. The constant copies are constant-initialised or
// copied from kestrelCore, which is loaded first; the tag registry, the class resetter list and the
// component library's lock are built on their first use and never destroyed.
bool registerKestrelClasses() {
    bindNodeTags();
    bindLookupCacheAndSafeNode();
    bindObjectClasses();
    bindAllInterfaces();
    armUnload();
    declareValueTags();
    bindValuesArrayToByteArray();
    bindDateTimeValue();
    bindValuesDoubleArrayToNull();
    bindScalarAndTextValues();
    bindValueBaseAndValueArray();
    return true;
}

[[maybe_unused]] const bool registered = registerKestrelClasses();

}  // namespace

}  // namespace kestrel
