// XML tree flattening: how flattened paths are written (CXMLPathFormat) and the tools that flatten
// node trees into path-named properties and rebuild nodes from them (CXMLToolsUtils), configured
// from a property collection of options; CXMLToolsUtils also pads records with the properties and
// children that other records showed.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/XmlQuery.h"
#include "zqcore/Cache.h"

namespace kestrel {
class Value;
struct iContext;
struct iDataRecord;
}  // namespace kestrel

// How flattened paths are written.
class CXMLPathFormat {
public:
    CXMLPathFormat();
    CXMLPathFormat(const CXMLPathFormat& other) = default;
    CXMLPathFormat& operator=(const CXMLPathFormat& other) = default;
    virtual ~CXMLPathFormat() = default;

    // Reads "Separator Character", "Attribute Character", "Include Initial Separator in Path",
    // "Include Array Info in Path", "Include Metadata" and "Properties Are"; answers whether any was
    // present. An absent option takes its default.
    bool ReadXPathFormatInterface(const kestrel::iPropertyCollection* options);

    kestrel::WideString m_separator;
    kestrel::WideString m_attributeCharacter;
    bool m_includeInitialSeparator = true;
    bool m_includeArrayInfo = true;
    bool m_includeMetadata = false;
    bool m_propertiesAreElements = false;
    // "Properties Are" as last read; kept when the option is absent.
    kestrel::WideString m_propertiesAre;
};

// Flattening, un-flattening and padding of node trees. One thread at a time: the working fields
// are shared by all calls.
class CXMLToolsUtils {
public:
    enum PutPathInEnum : std::int32_t { PutPathInPropertyName = 0, PutPathInMetaData = 1, PutPathInNothing = 2 };
    enum IncludeNodeValues : int { NodeValuesFalse = 0, NodeValuesOnlyNonNull = 1, NodeValuesTrue = 2 };
    enum OnDuplicate : int {
        DuplicateAppendValues = 0,
        DuplicateKeepFirst = 1,
        DuplicateKeepLast = 2,
        DuplicateThrowError = 3
    };

    CXMLToolsUtils();
    // Copying fails with "Cannot clone CXMLToolsUtils", assigning with "Cannot copy CXMLToolsUtils".
    CXMLToolsUtils(const CXMLToolsUtils& other);
    CXMLToolsUtils& operator=(const CXMLToolsUtils& other);
    virtual ~CXMLToolsUtils();

    // ---- Options
    // "Parser" and "Select"; whether either was present.
    bool ReadXPathQueryInterface(const kestrel::iPropertyCollection* options, const CXMLPathFormat& format);
    // The flatten options; whether "Put Path In" or "Remove Hierarchy" was present.
    bool ReadFlattenInterface(const kestrel::iPropertyCollection* options);
    // "Index Properties"; whether it was present.
    bool ReadIndexPropertiesInterface(const kestrel::iPropertyCollection* options, const CXMLPathFormat& format);
    bool HaveNewFlatten() const { return m_newFlattenOptions; }
    bool UseNewFlatten() const { return m_newFlattenOptions && m_flatten; }

    // ---- Flattening
    // selected receives the selected nodes; it is empty after a failure.
    void FlattenData(kestrel::iNode* root, CXMLPathFormat& format, kestrel::Array<QueryResult>& selected);
    void AddIndexProperties(kestrel::iNode* root, const char16_t* name, XMLQueryList& indexQueries);
    void AddPropertiesFromNode(kestrel::iNode* target, kestrel::iNode* source, const kestrel::WideString& path,
                               const CXMLPathFormat& format, const char16_t* indexName) const;
    void DefineFlattenedProperty(kestrel::iNode* target, const kestrel::iNode* source, const kestrel::WideString& path,
                                 const kestrel::iProperty* property, const CXMLPathFormat& format,
                                 PutPathInEnum putPathIn) const;
    void DefineFlattenedMetaData(kestrel::iPropertyCollection* target, const kestrel::WideString& propertyName,
                                 const kestrel::iProperty* item, const CXMLPathFormat& format) const;
    // Rebuilds what the flattened property names under root; true when the caller may remove it.
    // The property is not const: a "DontRemove" request is taken off its metadata once served.
    bool CreateFromFlattened(XMLQuery& query, kestrel::iNode* root, kestrel::iProperty* flattened,
                             const CXMLPathFormat& format, bool simple, bool renameRoot);

    // ---- Node utilities
    unsigned NodeIndex(const kestrel::iNode* node, bool propertiesAreElements) const;
    // A working text of the object, valid until the next call.
    const kestrel::WideString& NodeIndexText(const kestrel::iNode* node, const char16_t* indexName,
                                             bool propertiesAreElements) const;
    bool ChildNodeHasName(const kestrel::iNode* node, const char16_t* name) const;

    static kestrel::iProperty* NonHierarchicalFind(kestrel::iPropertyCollection* collection, const char16_t* name);
    static kestrel::iProperty* NonHierarchicalDefine(kestrel::iPropertyCollection* collection, const char16_t* name,
                                                     const kestrel::iProperty* property);
    static kestrel::iProperty* FindPropertyOrMetadata(kestrel::iNode* node, const char16_t* name);
    static kestrel::iProperty* DefinePropertyOrMetadata(kestrel::iNode* node, const char16_t* name,
                                                        const kestrel::Value& value, bool metadata);
    static void RemovePropertyOrMetadata(kestrel::iNode* node, const char16_t* name);
    static bool HierarchyHasPropertyOrMetadata(kestrel::iNode* node, const char16_t* name);
    static void ClearMetadataProperty(kestrel::iNode* node, const char16_t* name);
    static void GetNodeTypeWithAncestors(const kestrel::iNode* node, kestrel::WideString& type);
    static bool RecursiveNode(const kestrel::iNode* node);
    static void AssertNodeResults(const kestrel::Array<QueryResult>& results, const char16_t* context);
    static void AssertPropertyResults(const kestrel::Array<QueryResult>& results, const char16_t* context);

    // ---- Padding
    bool ReadPadPropertiesInterface(const kestrel::iPropertyCollection* options);
    bool HaveNewPad() const { return m_padOptionsPresent; }
    bool UseNewPad() const { return m_padOptionsPresent && m_padMode == 1; }
    bool UseOldPad() const { return m_padOptionsPresent && m_padMode == 2; }
    void RememberPadProperties(kestrel::iDataRecord* record);
    void RememberPadRootProperties(kestrel::iPropertyCollection* properties);
    void RememberPadNodeProperties(kestrel::iNode* node, bool properties, bool children, bool childArrays);
    void AddPadProperties(kestrel::iNode* node);
    void AddPadNodeProperties(kestrel::iNode* node, const kestrel::WideString& padText, bool children,
                              bool childArrays);
    void ResetPadProperties(kestrel::iContext* context);
    void AddToPadCache(kestrel::iNode* node);
    bool GetPadOutput(kestrel::Ptr<kestrel::iNode>& out);

    // ---- Options as read (for callers and tests)
    bool isSimple() const { return m_simple; }
    bool isFlatten() const { return m_flatten; }
    PutPathInEnum getPutPathIn() const { return m_putPathIn; }
    bool isRemoveHierarchy() const { return m_removeHierarchy; }
    int getIncludeNodeValues() const { return m_includeNodeValues; }
    bool isFlattenArraysAsSingleItems() const { return m_flattenArraysAsSingleItems; }
    bool isDirectionUp() const { return m_directionUp; }
    int getOnDuplicate() const { return m_onDuplicate; }
    bool isIndexActive() const { return m_indexActive; }
    const XMLQueryList& getSelection() const { return m_selection; }
    const kestrel::Array<kestrel::WideString>& getSelectionTexts() const { return m_selectionTexts; }
    const XMLQueryList& getIndexQueries() const { return m_indexQueries; }

    // The pad tables: property name to flatten path, and child name to count.
    using PadPropertyTable = kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>;
    using PadChildTable = kestrel::HashMapNoCase<kestrel::WideString, int>;

private:
    void readListOption(const kestrel::iProperty* option, kestrel::Array<kestrel::WideString>& texts);
    void addNodeValue(kestrel::iNode* target, kestrel::iNode* source, const kestrel::WideString& path,
                      const CXMLPathFormat& format) const;
    void collectNonValueProperties(kestrel::iNode* source,
                                   kestrel::Array<kestrel::Ptr<kestrel::iProperty>>& list) const;
    // The property that stands after a duplicate was met, by the "On Duplicate Properties" rule.
    kestrel::iProperty* mergeDuplicate(kestrel::iPropertyCollection* targetProperties, kestrel::iProperty* existing,
                                       const kestrel::WideString& name, const kestrel::iProperty* property) const;
    void appendDuplicate(kestrel::iProperty* existing, const kestrel::iProperty* property) const;
    bool readFlattenedPaths(kestrel::iProperty* flattened, kestrel::Array<kestrel::WideString>& paths) const;
    // Gives the value, and the flattened property's metadata, to what the last path found.
    void applyCreated(kestrel::iProperty* flattened, const kestrel::Value& value);
    void addPropertiesFromNode(kestrel::iNode* target, kestrel::iNode* source, const kestrel::WideString& path,
                               const CXMLPathFormat& format, const char16_t* indexName, unsigned depth) const;

    // ---- Query options
    bool m_anyQueryOption = false;
    XMLQueryList m_selection;
    kestrel::Array<kestrel::WideString> m_selectionTexts;
    bool m_simple = true;

    // ---- Flatten options
    bool m_flatten = true;
    bool m_newFlattenOptions = false;
    PutPathInEnum m_putPathIn = PutPathInPropertyName;
    bool m_removeHierarchy = true;
    int m_includeNodeValues = NodeValuesFalse;
    bool m_flattenArraysAsSingleItems = true;
    bool m_directionUp = true;
    int m_onDuplicate = DuplicateAppendValues;

    // ---- Index options
    bool m_indexOptionPresent = false;
    bool m_indexActive = false;
    XMLQueryList m_indexQueries;
    kestrel::Array<kestrel::WideString> m_indexTexts;

    // ---- Pad options and tables
    int m_padMode = 1;
    bool m_padOptionsPresent = false;
    kestrel::WideString m_padText;
    bool m_padRootProperties = true;
    bool m_padUsingAllData = true;
    bool m_padProperties = true;
    bool m_padChildren = true;
    bool m_padChildArrays = true;
    PadPropertyTable m_padRootTable{31};
    kestrel::HashMapNoCase<kestrel::WideString, int> m_padNodeTypes{31};
    PadChildTable m_padChildCounts{31};
    // Owned, one per type number; the destructor deletes them.
    kestrel::Array<PadPropertyTable*> m_padTypeProperties;
    kestrel::Array<PadChildTable*> m_padTypeChildren;
    zqCache m_padCache;
    kestrel::WideString m_padNodeType;
    int m_padOutputPosition = 0;

    // ---- Working fields, carrying nothing from one call to the next
    kestrel::Array<QueryResult> m_indexResults;
    mutable kestrel::WideString m_indexText;
    kestrel::Array<QueryResult> m_createResults;
};
