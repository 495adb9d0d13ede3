// The script variable of one name: finding its property list and property, reading, and the
// writes, insertions, removals and resizes that go to the property.
#include "zqParser/ExpressionVariable.h"

#include "kestrel/ArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponent.h"
#include "kestrel/iNode.h"
#include "kestrel/iServer.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/ValidationContext.h"
#include "zqParser/ValueExpr.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqbaseclient/Property.h"
#include "zqcore/UniqueStrings.h"
#include "LineBlocks.h"
#include "ValueClasses.h"
#include "VariableValues.h"

using kestrel::ExpressionContext;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

namespace {

// Lets a name that holds a hierarchical location define the property at that location; the
// metadata flags (the low 8 bits) are 0.
constexpr std::uint32_t kDefineAtLocation = 0x10000;

}  // namespace

// A variable made without a name starts with the empty one; SetName can give it a name later.
zqExpressionVariableImp::zqExpressionVariableImp(const zqExpressionVariableFactory& factory, PropertyType kind)
    : zqExpressionVariableImp(factory, u"", kind) {}

zqExpressionVariableImp::zqExpressionVariableImp(const zqExpressionVariableFactory& factory, const char16_t* name,
                                                 PropertyType kind)
    : m_kind(kind),
      m_nameIsPath(name != nullptr && name[0] == u'/'),
      m_name(name != nullptr ? name : u""),
      m_context(factory.GetContext()) {
    // The global list is bound here, once, from the parse's context. A later run under another
    // context still reads its globals from this list, while local lists are asked of the context
    // passed to each call.
    bindGlobalList();
}

// Allocation and release must stay a pair: a block taken from zqLineBlocks has to go back there
// and not to the general heap.
void* zqExpressionVariableImp::operator new(std::size_t size) { return zqLineBlocks::allocate(size); }

void zqExpressionVariableImp::operator delete(void* block) noexcept { zqLineBlocks::release(block); }

// Giving back the held name text and letting the runner go may both throw, and an exception that
// left a destructor would end the process, so both kinds of failure are stopped here.
zqExpressionVariableImp::~zqExpressionVariableImp() {
    try {
        forgetPosition();
        m_runner = nullptr;
    } catch (kestrel::Exception& e) {
        e.suppressInDestructor(u"zqExpressionVariable");
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(u"zqExpressionVariable");
    }
}

// Under a validation context the global properties are the ones it was given (a parameter's script
// state); elsewhere those of the first child of the context's global data. Without a context or
// global data there is no global list, which fails only when a global variable needs it.
void zqExpressionVariableImp::bindGlobalList() {
    if (m_context.get() == nullptr) {
        return;
    }
    if (const auto* validation =
            static_cast<const CValidationContext*>(m_context->findAs(CValidationContext::Tag()))) {
        m_globalList = validation->getGlobalProperties();
        return;
    }
    kestrel::iDataTree* globalData = m_context->getGlobalData();
    if (globalData == nullptr || globalData->getNumberOfChildren() == 0) {
        return;
    }
    m_globalList = globalData->getChildAt(0)->getProperties();
}

void zqExpressionVariableImp::SetName(const char16_t* name) {
    const char16_t* newName = name != nullptr ? name : u"";
    // The comparison needs the old name and so comes before the assignment below. A name that
    // differs only in case keeps the fetched calculators and the runner; for another name they
    // would calculate the wrong property.
    if (!m_name.equalsNoCase(newName)) {
        m_calculatorsFetched = false;
        m_runner = nullptr;
    }
    // The remembered position and the binding go in either case, because both belong to the
    // property found under the old name.
    forgetPosition();
    Invalidate();
    m_name = newName;
    m_nameIsPath = newName[0] == u'/';
}

// Only the cached text is given up; the binding to the property stays.
void zqExpressionVariableImp::Reset() { m_textCacheValid = false; }

// The runner is not dropped here. The mark makes the next HaveServerForProperty ask the database
// whether the runner still holds good.
void zqExpressionVariableImp::ResetCalculated() { m_calculationInfoStale = true; }

// The three texts are kept as pointers and read later, when a failure is reported, so the caller
// must keep them alive as long as the variable may use them. Each of them may be null.
void zqExpressionVariableImp::SetOtherPropertyList(iPropertyCollection* list, const char16_t* listKind,
                                                   const char16_t* ownerKind, const char16_t* ownerName) {
    m_otherList = list;
    m_otherListKind = listKind;
    m_otherOwnerKind = ownerKind;
    m_otherOwnerName = ownerName;
}

// ---- Finding the list and the property

// The search itself is a load or two for every kind; the failures stay out of its way.
iPropertyCollection* zqExpressionVariableImp::Plist(ExpressionContext& context) {
    iPropertyCollection* list = nullptr;
    switch (m_kind) {
    case Global:
        list = m_globalList.get();
        break;
    case Local:
        list = context.getPropertyList();
        break;
    case ExpressionLocal:
        list = context.getExpressionPropertyList(true);
        break;
    case Other:
        list = m_otherList.get();
        break;
    }
    if (list == nullptr) {
        throwNoList();
    }
    return list;
}

void zqExpressionVariableImp::throwNoList() const {
    switch (m_kind) {
    case Global:
        throw kestrel::Exception(u"Did not find global property list for global property '@%ls'.  Global "
                                 u"properties are not available in this context.",
                                 m_name.c_str());
    case Local:
        throw kestrel::Exception(
            u"Could not get property list for data record property '%ls'.  The most common reason for this error "
            u"is attempting to access a data record property from within an initialize or finalize expression.  "
            u"Perhaps you meant to use a @global or #local property?",
            m_name.c_str());
    case ExpressionLocal:
        throw kestrel::Exception(u"Did not find local property list for local property '#%ls'.  Local properties "
                                 u"are not available in this context.",
                                 m_name.c_str());
    case Other:
        if (m_otherListKind != nullptr) {
            throw kestrel::Exception(u"Did not find property list to look up %ls '%ls'.  Perhaps you are using "
                                     u"a function in the wrong context?",
                                     m_otherListKind, m_name.c_str());
        }
        throw kestrel::Exception(
            u"Did not find property list to look up '%ls'.  Perhaps you are using a function in the wrong context?",
            m_name.c_str());
    }
    // Each case above ends in a throw, so this is reached only with a kind outside the four.
    throw kestrel::Exception(u"Did not find property list to look up '%ls'.  The properties appear corrupted.",
                             m_name.c_str());
}

// A leading slash alone decides between the path search and the plain search by name.
iProperty* zqExpressionVariableImp::PlistFind(ExpressionContext& context, const char16_t* name) {
    if (name != nullptr && name[0] == u'/') {
        return findByPath(context, name);
    }
    return Plist(context)->find(name);
}

// A name that begins with "/" is a path into the data tree whose last step names a property: for a
// data-record variable /a/b runs as /a/@b from the node that owns the record's list, for a global
// variable as /root/a/@b from the global data. A path that finds nothing falls back to a plain
// search for a property of that whole name, unless it was written as an attribute path.
iProperty* zqExpressionVariableImp::findByPath(ExpressionContext& context, const char16_t* name) {
    // The prepared query is reused as long as the name stays the same. m_lastPath is written last,
    // so a name whose query could not be set is prepared afresh when it is asked for again.
    if (!m_lastPath.equals(name)) {
        WideString prepared(name);
        m_pathInAttributeForm = XMLQuery::isAttributeQuery(prepared.c_str());
        if (!m_pathInAttributeForm) {
            XMLQuery::makeIntoAttributeQuery(prepared);
        }
        if (m_kind == Global) {
            prepared.insert(0, u"/root");
        }
        m_query.setQuery(prepared.c_str(), u"/", u"@", true);
        m_pathEndsInAttribute = m_query.getQueryType() == XMLQuery::QueryTypeAttribute;
        m_lastPath = name;
    }
    // A query that does not end in an attribute cannot name a property, so it is not run and the
    // plain search at the end answers.
    kestrel::iNode* start = m_pathEndsInAttribute ? pathStartNode(context) : nullptr;
    if (start != nullptr) {
        m_query.executeQuery(start, SimpleQueryFirstOnly, m_queryResults);
        if (m_queryResults.getSize() > 0) {
            iProperty* property = m_queryResults[0].getProperty();
            // The result list is a member kept for reuse. It is emptied before the property is
            // returned, so that it holds no result between two searches.
            m_queryResults.resize(0);
            if (property == nullptr) {
                throw kestrel::Exception(u"Property query \"%ls\" did not return a property", name);
            }
            return property;
        }
        // This failure needs a query that ran and found nothing. Without a start node even a path
        // in attribute form goes on to the plain search.
        if (m_pathInAttributeForm) {
            throw kestrel::Exception(u"Property \"%ls\" not found", name);
        }
    }
    return Plist(context)->find(name);
}

kestrel::iNode* zqExpressionVariableImp::pathStartNode(ExpressionContext& context) {
    // The global data is the one the global list was bound from: the parse's context.
    if (m_kind == Global) {
        return m_context.get() != nullptr ? m_context->getGlobalData() : nullptr;
    }
    const kestrel::Object* owner = Plist(context)->findOwner();
    return owner != nullptr ? static_cast<kestrel::iNode*>(owner->findAs(kestrel::iNode::Tag())) : nullptr;
}

// A property held under the remembered name text at the remembered position is the one a search
// by name answers when no other property of the list has an equal name and the position counts
// from the first property: the collection answers all three at once. A path has no position.
iProperty* zqExpressionVariableImp::findOwnProperty(ExpressionContext& context) {
    const char16_t* name = m_name.c_str();
    if (m_nameIsPath) {
        return findByPath(context, name);
    }
    iPropertyCollection* list = Plist(context);
    const CPropertyCollection* collection = zqvalue::asPlainCollection(*list);
    // Positions exist only in a plain collection; a list of another class is searched by name each
    // time.
    if (collection == nullptr) {
        return list->find(name);
    }
    const CPropertyCollectionData* data = collection->getData();
    // Records of one layout are answered here without a search. A miss is no failure: the search
    // below finds the property wherever it stands now, and its place becomes the new hint.
    if (m_lastName != nullptr) {
        if (CProperty* there = data->GetPropertyNamedAt(m_lastName, m_lastPosition)) {
            return there;
        }
    }
    iProperty* property = list->find(name);
    if (property != nullptr) {
        rememberPosition(*data, *property);
    }
    return property;
}

// The name text is the table's interned copy, held so that it stays that name's text while it is
// remembered; private names (those that begin with "_") are never remembered.
void zqExpressionVariableImp::rememberPosition(const CPropertyCollectionData& data, const iProperty& property) {
    const int position = data.GetInternalIndex(m_name.c_str());
    const char16_t* found = property.getName();
    // Returning early leaves the earlier hint as it was. That is harmless, since the collection
    // compares name and position before it answers from a hint.
    if (position < 0 || found == nullptr || found[0] == u'_') {
        return;
    }
    m_lastPosition = static_cast<std::uint32_t>(position);
    // The same interned text is already held, so only the position changes and the text is not
    // taken a second time.
    if (found == m_lastName) {
        return;
    }
    const char16_t* held = zqUniqueStrings::GetUniqueString(found, m_lastName, nullptr);
    m_lastName = held;
    // The hint is of use only if the text held is the very one the property carries. If the table
    // answers with another copy, that copy is given back and nothing is remembered.
    if (held != found) {
        forgetPosition();
    }
}

void zqExpressionVariableImp::forgetPosition() {
    // The held text is handed back to the table exactly once: the pointer is cleared right after,
    // so a second call does nothing but set the position to 0.
    if (m_lastName != nullptr) {
        zqUniqueStrings::GetUniqueString(nullptr, m_lastName, nullptr);
        m_lastName = nullptr;
    }
    m_lastPosition = 0;
}

int zqExpressionVariableImp::PlistFindIndex(ExpressionContext& context, const char16_t* name) {
    return Plist(context)->findIndex(name);
}

int zqExpressionVariableImp::GetPropertyListIndex(ExpressionContext& context) {
    // -1 stands for an index not yet known. Once there is one, it is answered without another look
    // at the list.
    if (m_listIndex == -1) {
        m_listIndex = PlistFindIndex(context, m_name.c_str());
    }
    return m_listIndex;
}

// May answer null: a missing property is neither a failure here nor a reason to calculate it,
// unlike in bindForReadingFirst.
iProperty* zqExpressionVariableImp::GetProperty(ExpressionContext& context) {
    if (!m_bound) {
        bind(findOwnProperty(context));
    }
    return m_property;
}

// Answers only for data-record variables that have found their property before; otherwise slot is
// left untouched. The slot is a hint, as in findOwnProperty, and need not fit the next record.
bool zqExpressionVariableImp::GetRememberedSlot(std::uint32_t& slot) const {
    if (m_kind != Local || m_lastName == nullptr) {
        return false;
    }
    slot = m_lastPosition;
    return true;
}

// ---- Calculation on demand

iProperty* zqExpressionVariableImp::CalculateProperty(ExpressionContext& context) {
    iProperty* property = findOwnProperty(context);
    // The order of the tests matters: HaveServerForProperty may ask the database and build a
    // runner, so it comes last, for a local property that is really missing.
    if (property != nullptr || !IsLocal() || !HaveServerForProperty()) {
        return property;
    }
    const kestrel::Ptr<kestrel::iDataRecord> record = context.getDataRecord();
    if (record.get() == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    // The record's state 1 before the run; a record still in that state afterwards holds what the
    // component calculated.
    record->getDataAs(iPropertyCollection::Tag());
    record->setNotNewFlag(true);
    // The component is processed at least once, and again for as long as the runner reports state
    // 2.
    do {
        m_runner->process(record.get());
    } while (m_runner->getState() == 2);
    if (record->getNotNewFlag() == 1) {
        // The run may have added the property to the list, so it is searched for again. The state
        // set here makes a later RemoveIfCalculated take it out.
        property = PlistFind(context, m_name.c_str());
        m_calculationState = CalculatedOnDemand;
    }
    return property;
}

bool zqExpressionVariableImp::HaveServerForProperty() {
    // The answer is kept in both directions: once the calculators were fetched, a null runner
    // means that no component calculates this property, and the database is not asked again until
    // ResetCalculated marks the answer stale.
    if (m_calculatorsFetched && !m_calculationInfoStale) {
        return m_runner.get() != nullptr;
    }
    kestrel::iServerConfigAndDB* database = m_context.get() != nullptr ? m_context->_getServerConfigAndDB() : nullptr;
    if (database == nullptr) {
        return false;
    }
    // A stale answer with a runner is tested and may survive. A stale answer without one falls
    // through to a new search, as a component may have been added since.
    if (m_calculatorsFetched && m_runner.get() != nullptr) {
        m_calculationInfoStale = false;
        if (runnerStillCurrent(*database)) {
            return true;
        }
        m_runner = nullptr;
    }
    m_calculatorsFetched = true;
    m_calculationInfoStale = false;
    // The count is read before the search, so a change made to the database during the search
    // shows up as a difference at the next check.
    m_databaseChangeCount = database->getChangeCount();
    m_calculators.resize(0);
    database->FindComponentsForCalculableProperty(m_name.c_str(), m_calculators);
    if (m_calculators.getSize() == 0) {
        return false;
    }
    makeRunner();
    return true;
}

// An unchanged database keeps the runner; after a change, a component of the system's own still
// calculates the same way.
bool zqExpressionVariableImp::runnerStillCurrent(kestrel::iServerConfigAndDB& database) {
    if (database.getChangeCount() == m_databaseChangeCount) {
        return true;
    }
    WideString guid;
    const iPropertyCollection* parameters = m_runner->getComponentParameters();
    const iProperty* guidProperty = parameters != nullptr ? parameters->find(VLT_ComponentGUID) : nullptr;
    if (guidProperty != nullptr) {
        guidProperty->getValue().getString(guid);
    }
    WideString owner;
    // The component's owner is looked up by its GUID. A runner without that parameter asks with an
    // empty text.
    database.getComponentAttribute(guid.isNull() ? u"" : guid.c_str(), u"Owner", owner);
    return owner.equalsNoCase(u"veltrane");
}

void zqExpressionVariableImp::makeRunner() {
    m_runner = nullptr;
    kestrel::Object* object = kestrel::newInstance(kestrel::kRunComponentClassTag);
    auto* runner = static_cast<kestrel::iRunComponent*>(object->findAs(kestrel::iRunComponent::Tag()));
    if (runner == nullptr) {
        // No holder has taken the object yet, so it must be deleted by hand before the exception
        // leaves.
        object->deleteInstance();
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    m_runner = runner;
    // When several components can calculate the property, the first one found is used.
    m_runner->initialize(m_context.get(), m_calculators[0].c_str());
    iPropertyCollection* parameters = m_runner->getParameters();
    if (parameters == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    // The component is told to write its output under this variable's name; CalculateProperty then
    // looks for the result under that same name. The parameter is overwritten if the component
    // already has it and defined otherwise.
    if (iProperty* output = parameters->find(VLT_Output)) {
        output->setValue(m_name.c_str());
    } else {
        parameters->define(VLT_Output, m_name.c_str(), 0);
    }
}

// A property calculated on demand is removed with or without force, one calculated explicitly only
// with it, and one that was not calculated stays.
bool zqExpressionVariableImp::ShouldRemoveIfCalculated(bool force) {
    return m_calculationState == CalculatedOnDemand || (m_calculationState == ExplicitlyCalculated && force);
}

void zqExpressionVariableImp::RemoveIfCalculated(ExpressionContext& context, bool force) {
    if (ShouldRemoveIfCalculated(force)) {
        Remove(context);
    }
    // The state is cleared whether or not the property was removed, so a second call removes
    // nothing until the property has been calculated again.
    m_calculationState = NotCalculated;
}

void zqExpressionVariableImp::Remove(ExpressionContext& context) {
    // The binding points at the property about to go, so it is dropped first; a read after the
    // removal then has to search again.
    Invalidate();
    Plist(context)->remove(m_name.c_str());
}

// ---- Reading

iProperty& zqExpressionVariableImp::bindForReadingFirst(ExpressionContext& context) {
    iProperty* property = nullptr;
    // A core failure inside the component is wrapped, so the message names the property whose
    // calculation the script set off. Other exceptions pass through unchanged.
    try {
        property = CalculateProperty(context);
    } catch (kestrel::Exception& e) {
        throw kestrel::Exception(u"The expression tried to calculate the property \"%ls\"  but the calculation failed: %ls",
                                 m_name.c_str(), e.getErrorMessageBlock(u"\n"));
    }
    if (property == nullptr) {
        // This call does not return, so the property is not null from here on.
        throwUnbound(context);
    }
    bind(property);
    return *property;
}

// Collects what a report on the missing property needs. The exception is caught at the top of a
// script, or by the parser, and put into words there.
void zqExpressionVariableImp::throwUnbound(ExpressionContext&) {
    zqExpressionUnboundException unbound;
    unbound.name = m_name;
    unbound.kind = m_kind;
    if (m_kind == Other) {
        unbound.listName = m_otherListKind != nullptr ? m_otherListKind : u"";
        unbound.qualifier = m_otherOwnerKind != nullptr ? m_otherOwnerKind : u"";
        unbound.qualifierName = m_otherOwnerName != nullptr ? m_otherOwnerName : u"";
    }
    // True when a component for this property exists and yet the property is still missing, which
    // tells a calculation without result from a name that nobody knows.
    unbound.calculationFailed = IsLocal() && HaveServerForProperty();
    throw unbound;
}

const WideString& zqExpressionVariableImp::GetString(ExpressionContext& context) {
    return textOf(bindForReading(context).getValue());
}

// The text returned is the cache itself, not a copy: it changes as soon as the variable is written
// or its text is fetched again.
const WideString& zqExpressionVariableImp::textOf(const Value& value) {
    if (!m_textCacheValid) {
        if (value.getSize() == 0) {
            m_textCache = u"";
        } else {
            value.getString(m_textCache);
        }
        // Set after the conversion, so a conversion that throws does not leave a half-made text
        // marked as valid.
        m_textCacheValid = true;
    }
    return m_textCache;
}

void zqExpressionVariableImp::JoinText(ExpressionContext& context, WideString& text, bool first) {
    const iProperty& property = bindForReading(context);
    // A plain property's number is joined as its value's text (appendDouble writes the text that
    // the number's getString gives), without passing through the text cache.
    if (!m_textCacheValid) {
        // A valid cache already holds the number's text, so the number is formatted only when
        // there is none. The text cache is neither read nor filled on this way.
        if (const auto* number = CProperty::FindPlainValue<kestrel::DoubleValue>(property)) {
            if (first) {
                text = u"";
            }
            kestrel::util::appendDouble(text, number->getDouble());
            return;
        }
    }
    const Value& value = property.getValue();
    // GetString's text of a text value is the value's own.
    const WideString& piece = !m_textCacheValid && zqvalue::isOfClass<kestrel::StringValue>(value)
                                  ? static_cast<const kestrel::StringValue&>(value).getString()
                                  : textOf(value);
    zqJoinPiece(text, piece, first);
}

void zqExpressionVariableImp::GetStringValues(ExpressionContext& context, kestrel::Array<WideString>& values) {
    const Value& value = bindForReading(context).getValue();
    // m_textList is a working list shared with ContractText and ExpandText, so its contents count
    // only until the next of these calls. The texts are copied out for the caller.
    value.assignTo(m_textList);
    const std::uint32_t count = m_textList.getSize();
    values.resize(count);
    for (std::uint32_t i = 0; i < count && i < value.getSize(); ++i) {
        values[i] = m_textList[i];
    }
}

void zqExpressionVariableImp::GetByteArray(ExpressionContext& context, kestrel::Array<unsigned char>&) {
    bindForReading(context);
    throw kestrel::Exception("Cannot assign a byte array value to an expression variable");
}

const Value& zqExpressionVariableImp::GetRaw(ExpressionContext& context) { return bindForReading(context).getValue(); }

// The caller may change the value through the reference, so the cached text is dropped beforehand.
// A reference kept and written to after the text was read again would not be noticed.
Value& zqExpressionVariableImp::GetEditableRaw(ExpressionContext& context) {
    iProperty& property = bindForReading(context);
    m_textCacheValid = false;
    return property.getEditableValue();
}

// Asks the list by plain name, without calculating or binding anything. A property that exists but
// holds a null value counts as not defined, so Clear makes a property undefined without removing
// it.
bool zqExpressionVariableImp::IsDefined(ExpressionContext& context) {
    const iProperty* property = Plist(context)->find(m_name.c_str());
    return property != nullptr && !property->hasNullValue();
}

// ---- Writing


template <class V>
void zqExpressionVariableImp::define(ExpressionContext& context, const V& value) {
    // The new property is bound at once; Resize relies on this when it takes m_property right
    // after a define.
    bind(Plist(context)->define(m_name.c_str(), value, kDefineAtLocation));
}

void zqExpressionVariableImp::setCache(const WideString& text) {
    m_textCache = text;
    m_textCacheValid = true;
}

void zqExpressionVariableImp::SetDouble(ExpressionContext& context, double value) {
    if (iProperty* property = findForWriting(context)) {
        // A plain number is overwritten where it stands. If the property is of another kind the
        // assignment answers false, and the general write replaces its value.
        if (!CProperty::AssignPlainInPlace<kestrel::DoubleValue>(*property, value)) {
            property->setValue(value);
        }
    } else {
        define(context, value);
    }
    m_textCacheValid = false;
}

void zqExpressionVariableImp::SetBoolean(ExpressionContext& context, bool value) {
    // The bool is wrapped and passed as a Value, so that the overload for values is chosen for the
    // write and for define alike.
    const kestrel::BooleanValue truth(value);
    if (iProperty* property = findForWriting(context)) {
        property->setValue(static_cast<const Value&>(truth));
    } else {
        define(context, static_cast<const Value&>(truth));
    }
    m_textCacheValid = false;
}

namespace {

// The addresses are compared as integers, because ordering pointers into unrelated buffers has no
// defined result. The end is included, as an empty rest of a text points at the terminator: "abc"
// stored at 100 covers 100 to 106. A stored text without a buffer contains nothing.
bool liesInside(const char16_t* text, const WideString& stored) {
    const auto begin = reinterpret_cast<std::uintptr_t>(stored.c_str());
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    return begin != 0 && at >= begin && at <= begin + stored.getLength() * sizeof(char16_t);
}

// Whether text may lie inside the property's value: unless the value is a single number, truth
// value or integer, or a text that does not hold it.
bool mayHoldText(const iProperty& property, const char16_t* text) {
    const Value& held = property.getValue();
    const std::int32_t id = held.getClassTag().getId();
    // These classes hold no characters, so a text cannot point into them.
    if (id == zqvalue::classId<kestrel::DoubleValue>() || id == zqvalue::classId<kestrel::BooleanValue>() ||
        id == zqvalue::classId<kestrel::IntegerValue>()) {
        return false;
    }
    if (id != zqvalue::classId<kestrel::StringValue>()) {
        // A value of another class, such as an array of texts, is not looked into. The cautious
        // answer costs one copy; a wrong no would let the write read a text it has just replaced.
        return true;
    }
    return liesInside(text, static_cast<const kestrel::StringValue&>(held).getString());
}

// Whether the property is exactly a CProperty holding a number, or a text that does not hold text
// (mayHoldText's answer for it, asked in place without a call).
bool isPlainAndApart(const iProperty& property, const char16_t* text) {
    if (CProperty::FindPlainValue<kestrel::DoubleValue>(property) != nullptr) {
        return true;
    }
    const kestrel::StringValue* stored = CProperty::FindPlainValue<kestrel::StringValue>(property);
    return stored != nullptr && !liesInside(text, stored->getString());
}

}  // namespace

// The text may be the property's own, which the write replaces: it is then taken into the text
// cache first (unless it is the cache's; a part of the cache moves within it), and the write
// copies it from there. A plain property, whose value reads back as the text written, takes any
// other text straight, and the cache is filled only when the text is read.
void zqExpressionVariableImp::SetString(ExpressionContext& context, const char16_t* text) {
    const char16_t* written = text != nullptr ? text : u"";
    // The same address means that the text already is the cache. Marking the cache invalid or
    // assigning it to itself is then skipped, and the write goes straight to the end.
    if (written != m_textCache.c_str()) {
        m_textCacheValid = false;
        iProperty* property = findForWriting(context);
        // A plain property is written by CProperty's own write, called as such.
        if (property != nullptr && isPlainAndApart(*property, written)) {
            static_cast<CProperty*>(property)->CProperty::setValue(written);
            return;
        }
        if (property != nullptr && zqvalue::isOfClass<CProperty>(*property) && !mayHoldText(*property, written)) {
            property->setValue(written);
            return;
        }
        // Take a property holding "abc" that is given its own text: both tests above refuse it,
        // "abc" is copied here, and setValue then replaces the stored text while reading from the
        // cache. A property that does not exist yet also comes this way and is defined from the
        // cache.
        m_textCache = written;
    }
    if (iProperty* property = findForWriting(context)) {
        property->setValue(m_textCache.c_str());
    } else {
        define(context, m_textCache.c_str());
    }
    // The cache holds exactly what was written, so the next read needs no conversion. The two
    // early returns above leave it invalid instead.
    m_textCacheValid = true;
}

void zqExpressionVariableImp::SetByteArray(ExpressionContext& context, const kestrel::Array<unsigned char>& bytes) {
    if (iProperty* property = findForWriting(context)) {
        property->setValue(static_cast<const Value&>(kestrel::ByteArrayValue(bytes)));
    } else {
        bind(kestrel::util::defineByteArrayValue(Plist(context), m_name.c_str(), bytes));
    }
    m_textCacheValid = false;
}

void zqExpressionVariableImp::SetRaw(ExpressionContext& context, const Value& value) {
    iProperty* property = findForWriting(context);
    // A value assigned to its own property would be replaced while it is being read. Nothing would
    // change, so nothing is written.
    if (property != nullptr && &property->getValue() == &value) {
        return;
    }
    // Texts go through SetString, which copes with a text that lies inside the property or the
    // cache.
    if (const kestrel::StringValue* text = zqvalue::asText(value)) {
        SetString(context, text->getString().c_str());
        return;
    }
    writeValue(context, property, value);
}

void zqExpressionVariableImp::writeValue(ExpressionContext& context, iProperty* property, const Value& value) {
    if (property != nullptr) {
        property->setValue(value);
    } else {
        define(context, value);
    }
    m_textCacheValid = false;
}

void zqExpressionVariableImp::AppendDouble(ExpressionContext& context, double value) {
    const kestrel::DoubleValue number(value);
    AppendValue(context, number);
}

void zqExpressionVariableImp::AppendBoolean(ExpressionContext& context, bool value) {
    const kestrel::BooleanValue truth(value);
    AppendValue(context, truth);
}

// Adds the text as a further value of the property, whereas AppendToString lengthens the text that
// is there. A null text counts as an empty one.
void zqExpressionVariableImp::AppendString(ExpressionContext& context, const char16_t* text) {
    if (iProperty* property = findForWriting(context)) {
        property->appendValue(text != nullptr ? text : u"");
    } else {
        SetString(context, text);
    }
    // This also discards the cache that SetString may have just filled; the next read builds it
    // again from the property.
    m_textCacheValid = false;
}

void zqExpressionVariableImp::AppendValue(ExpressionContext& context, const Value& value) {
    // A text is handed on to AppendString, so that a missing property is created through SetString
    // and not by a plain define.
    if (const kestrel::StringValue* text = zqvalue::asText(value)) {
        AppendString(context, text->getString().c_str());
        return;
    }
    if (iProperty* property = findForWriting(context)) {
        property->appendValue(value);
    } else {
        define(context, value);
    }
    m_textCacheValid = false;
}

void zqExpressionVariableImp::AppendToString(ExpressionContext& context, const WideString& text) {
    AppendToString(context, text.c_str());
}

void zqExpressionVariableImp::AppendToString(ExpressionContext& context, const char16_t* text) {
    // The copy is needed because text may point into the very value that grows below; the growth
    // could move its buffer while it is being read.
    const WideString tail(text != nullptr ? text : u"");
    iProperty* property = findForWriting(context);
    if (property == nullptr) {
        SetString(context, tail.c_str());
        return;
    }
    Value& value = property->getEditableValue();
    // A stored text is lengthened in place: "ab" with "cd" becomes the single value "abcd".
    if (auto* stored = static_cast<kestrel::StringValue*>(value.findAs(kestrel::StringValue::Tag()))) {
        stored->getString() += tail;
        m_textCacheValid = false;
        return;
    }
    // A value of another class is turned into text first, and the property holds a text from then
    // on. The cache can be filled directly, since joined is what was written.
    WideString joined;
    value.getString(joined);
    joined += tail;
    property->setValue(joined.c_str());
    setCache(joined);
}

// ---- Inserting and removing values

void zqExpressionVariableImp::InsertValue(ExpressionContext& context, const Value& value, int index) {
    // Indexes count from 1, as in scripts. The range from 1 to the count plus 1 is accepted, where
    // the last one appends.
    if (index < 1) {
        throw kestrel::Exception(u"Index %d cannot be less than 1 for INSERTVALUE into array %ls", index,
                                 m_name.c_str());
    }
    iProperty* property = findForWriting(context);
    // Without a property the value becomes its only one, whichever index was asked for.
    if (property == nullptr) {
        define(context, value);
        m_textCacheValid = false;
        return;
    }
    const int count = static_cast<int>(property->getValue().getSize());
    // With 3 values, index 4 gives 3 > 3, which is false, and appends below; index 5 gives 4 > 3
    // and fails.
    if (index - 1 > count) {
        throw kestrel::Exception(u"Index \"%d\" is out of range for property %ls, which has %d values. Use NUMVALUES "
                                 u"to get the maximum of the range",
                                 index, m_name.c_str(), count);
    }
    // Tested before the kind of value, so it also serves an empty property at index 1 and a single
    // value at index 2. The last branch is thus left with a single value and index 1.
    if (index == count + 1) {
        property->appendValue(value);
    } else if (property->getEditableValue().findAs(kestrel::ArrayValue::Tag()) != nullptr) {
        // An array of nulls has no element type of its own. It is replaced by an array of the same
        // length whose type is chosen from the inserted value, and the insertion then goes into
        // that one.
        if (property->getEditableValue().findAs(kestrel::NullArrayValue::Tag()) != nullptr) {
            const kestrel::ObjPtr<Value> typed = zqNewArrayOfZeros(value, static_cast<std::uint32_t>(count));
            property->setValue(*typed);
        }
        // The array is looked up again because the replacement above may have put another value
        // object in the property.
        auto* array = static_cast<kestrel::ArrayValue*>(property->getEditableValue().findAs(kestrel::ArrayValue::Tag()));
        array->insertValue(static_cast<std::uint32_t>(index - 1), value);
    } else {
        // A single value becomes two: the inserted one first.
        const kestrel::ObjPtr<Value> previous(property->getValue().cloneValue());
        property->setValue(value);
        property->appendValue(*previous);
    }
    bind(property);
    m_textCacheValid = false;
}

void zqExpressionVariableImp::RemoveValue(ExpressionContext& context, int index) {
    if (index < 1) {
        throw kestrel::Exception(u"Index %d cannot be less than 1 for REMOVEVALUE", index);
    }
    iProperty* property = findForWriting(context);
    // Removing from a missing property does nothing, but an index below 1 has already failed by
    // then.
    if (property == nullptr) {
        return;
    }
    if (property->getValue().getSize() < static_cast<std::uint32_t>(index)) {
        throw kestrel::Exception(
            u"Index %d is out of range for property value of %ls: use NUMVALUES to get the maximum of the range", index,
            m_name.c_str());
    }
    if (auto* array = static_cast<kestrel::ArrayValue*>(property->getEditableValue().findAs(kestrel::ArrayValue::Tag()))) {
        array->remove(static_cast<std::uint32_t>(index - 1));
    } else {
        // A single value can only be index 1 here. Resize to 0 puts an empty array of the matching
        // type in its place, so the property stays in the list with no values.
        Resize(context, 0);
    }
    m_textCacheValid = false;
}

// ---- Text lists

void zqExpressionVariableImp::ContractText(ExpressionContext& context, const char16_t* separator) {
    iProperty* property = findForWriting(context);
    if (property == nullptr) {
        return;
    }
    // The values are copied to the working list first, so the property can be overwritten with the
    // joined text: "a" and "b" with the separator "," become the one value "a,b".
    property->getValue().assignTo(m_textList);
    WideString joined;
    kestrel::util::multipleStringsToSingleString(m_textList.getArray(), separator, joined);
    property->setValue(joined.c_str());
    setCache(joined);
}

void zqExpressionVariableImp::ExpandText(ExpressionContext& context, const char16_t* separator) {
    iProperty* property = findForWriting(context);
    if (property == nullptr) {
        return;
    }
    // The working list may still hold texts of an earlier call, so it is emptied before the split.
    // This is the way back from ContractText: "a,b" split at "," gives two values.
    m_textList.getArray().resize(0);
    kestrel::util::expandTextValue(property->getValue(), WideString(separator != nullptr ? separator : u""),
                                   m_textList.getArray(), false);
    property->setValue(static_cast<const Value&>(m_textList));
    m_textCacheValid = false;
}

// ---- The list-level operations

void zqExpressionVariableImp::Rename(ExpressionContext& context, zqRefCount<zqExpressionVariableInterface> other) {
    // Both variables may be bound to properties that the renaming affects, so both bindings are
    // dropped before the list changes. This variable keeps its own name and will not follow the
    // property to the new one.
    Invalidate();
    other->Invalidate();
    Plist(context)->rename(m_name.c_str(), other->GetName().c_str());
}

void zqExpressionVariableImp::Clear(ExpressionContext& context) {
    iProperty* property = findForWriting(context);
    if (property == nullptr) {
        return;
    }
    // The property stays in its list and just loses its value; Remove is the call that takes it
    // out.
    property->setValue(static_cast<const Value&>(kestrel::NullValue()));
    m_textCacheValid = false;
}

int zqExpressionVariableImp::GetNumValues(ExpressionContext& context) {
    iProperty* property = m_bound ? m_property : findOwnProperty(context);
    // A missing property counts as 0 values, with no attempt to calculate it. The return comes
    // before bind, so the next call searches again and sees a property defined in the meantime.
    if (property == nullptr) {
        return 0;
    }
    bind(property);
    return static_cast<int>(property->getValue().getSize());
}

int zqExpressionVariableImp::GetNumValues(ExpressionContext& context, int dimension) {
    // A missing property has 0 values in each dimension, while one that exists but is no
    // multidimensional array is a failure.
    iProperty* property = GetProperty(context);
    if (property == nullptr) {
        return 0;
    }
    const auto* array = static_cast<const kestrel::NDimensionalArrayValue*>(
        property->getValue().findAs(kestrel::NDimensionalArrayValue::Tag()));
    if (array == nullptr) {
        throw kestrel::Exception(u"NumValues with additional dimension argument only defined for NDimensionalArrayValues");
    }
    return zqDimensionSize(*array, dimension);
}

int zqExpressionVariableImp::GetNumDimensions(ExpressionContext& context) {
    iProperty* property = GetProperty(context);
    return property == nullptr ? 0 : zqDimensionCount(property->getValue());
}

// ---- Resizing

void zqExpressionVariableImp::Resize(ExpressionContext& context, int size) {
    iProperty* property = findForWriting(context);
    const std::uint32_t count = static_cast<std::uint32_t>(size);
    // The size already fits, so value, type and cached text all stay as they are.
    if (property != nullptr && property->getValue().getSize() == count) {
        return;
    }
    if (property != nullptr && property->getValue().getSize() > 0) {
        Value& value = property->getEditableValue();
        // A set of bits and an array can each change their length in place; the set is asked for
        // first. What remains is a single value, handled below.
        if (auto* bits = static_cast<kestrel::BitsetValue*>(value.findAs(kestrel::BitsetValue::Tag()))) {
            bits->resize(count);
        } else if (auto* array = static_cast<kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()))) {
            array->resize(count);
        } else {
            // A single value first becomes an array of its own kind and is then resized: 5 resized
            // to 3 keeps 5 as the first element and gains two more. The new array replaces the
            // value only when it is complete.
            kestrel::ObjPtr<Value> holder = zqNewArrayOf(value.getArrayValueType());
            auto* made = static_cast<kestrel::ArrayValue*>(holder->getAs(kestrel::ArrayValue::Tag()));
            made->appendValue(value);
            made->resize(count);
            property->setValue(*holder);
        }
    } else {
        // There is no value to take a type from, so the property gets an array of count nulls.
        // InsertValue gives such an array a type when a value is put into it.
        kestrel::NullArrayValue nulls;
        nulls.resize(count);
        if (property != nullptr) {
            property->setValue(static_cast<const Value&>(nulls));
        } else {
            define(context, static_cast<const Value&>(nulls));
            // define has bound the new property, so it is taken from there.
            property = m_property;
        }
    }
    bind(property);
    m_textCacheValid = false;
}

void zqExpressionVariableImp::Resize(ExpressionContext& context, const kestrel::Array<std::uint32_t>& sizes) {
    if (sizes.getSize() == 0) {
        throw kestrel::Exception(u"Resize called with no sizes");
    }
    // A single size means an ordinary list, not a grid with one dimension.
    if (sizes.getSize() == 1) {
        Resize(context, static_cast<int>(sizes[0]));
        return;
    }
    iProperty* property = findForWriting(context);
    if (property != nullptr && property->getValue().getSize() > 0) {
        Value& value = property->getEditableValue();
        auto* array = static_cast<kestrel::NDimensionalArrayValue*>(value.findAs(kestrel::NDimensionalArrayValue::Tag()));
        // A value that is not a grid is not converted. Only a missing or empty property is given a
        // new grid below, for instance one of 2 by 3 for the sizes 2 and 3.
        if (array == nullptr) {
            throw kestrel::Exception(u"Resize error: Cannot convert property %ls of type %hs to an NDimensionalArrayValue",
                                     m_name.c_str(), value.getClassTag().getName());
        }
        array->setDimensions(sizes);
    } else {
        kestrel::NDimensionalValueArrayValue grid;
        grid.setDimensions(sizes);
        if (property != nullptr) {
            property->setValue(static_cast<const Value&>(grid));
        } else {
            define(context, static_cast<const Value&>(grid));
            property = m_property;
        }
    }
    bind(property);
    m_textCacheValid = false;
}

void zqExpressionVariableImp::SetArrayElementType(ExpressionContext& context, const WideString& type) {
    // Bound as for reading, so a missing property fails as unbound instead of being created.
    Value& value = bindForReading(context).getEditableValue();
    auto* grid = static_cast<kestrel::NDimensionalValueArrayValue*>(
        value.findAs(kestrel::NDimensionalValueArrayValue::Tag()));
    if (grid == nullptr) {
        throw kestrel::Exception(
            u"SetArrayElementType() can only be called on properties with type NDimensionalValueArrayValue");
    }
    // The type name is compared without regard to case. A name other than these two leaves the
    // element type as it was.
    if (type.equalsNoCase(u"Double")) {
        grid->SetArrayElementType(kestrel::NDimensionalValueArrayValue::DoubleType);
    } else if (type.equalsNoCase(u"Value")) {
        grid->SetArrayElementType(kestrel::NDimensionalValueArrayValue::ValueType);
    }
    m_textCacheValid = false;
}
