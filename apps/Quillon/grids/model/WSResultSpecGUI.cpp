// CWSResultSpecGUI: the result specification in a component's hidden parameters.
#include "grids/model/WSResultSpecGUI.h"

#include "grids/model/ParameterUtilInternal.h"
#include "grids/model/GridNode.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Carries a result specification between the base class's members and three hidden parameters of a
// component. A load takes the files, their flags and the export items from a parameter collection,
// or clears both lists when there is no node. A write goes the other way: it declares a parameter
// before setting its value, and removes the two file parameters when they would say nothing beyond
// the defaults. Each public operation runs inside the guard, so that a failure carries the class
// and operation name.
constexpr const char16_t* kClass = u"CWSResultSpecGUI";
constexpr int kHiddenFlags = 8;
constexpr int kHiddenListFlags = 12;
// Serves both directions: a load starts from these flags, and a write stores no options parameter
// while the flags equal them. Both uses must change together, or a specification with default
// flags would load back different from what was written.
constexpr std::int32_t kDefaultFileFlags = CWSResultSpec::IncludeJobDirFiles | CWSResultSpec::IncludeUserDirFiles;

using ParameterUtil::detail::needPart;

// A new declaration gets its type, flags and help; an existing one only its flags, unless they stay.
void declareHidden(kestrel::iPropertyCollection& properties, const char16_t* name, int flags, const char16_t* help,
                   bool keepExistingFlags) {
    if (kestrel::iProperty* existing = properties.find(name)) {
        if (!keepExistingFlags) {
            needPart<kestrel::iParameter>(existing)->setFlags(kHiddenFlags);
        }
        return;
    }
    // Lookup needs just the property side of the collection, a declaration its parameter side;
    // both belong to the same object.
    kestrel::iParameter* declared = needPart<kestrel::iParameterCollection>(&properties)->declare(name);
    declared->setType(VLT_StringType);
    declared->setFlags(flags);
    declared->setHelp(help);
}

void removeWhenDefined(kestrel::iPropertyCollection& properties, const char16_t* name) {
    if (properties.isDefined(name)) {
        properties.remove(name);
    }
}

}  // namespace

// Sets the loaded mark whatever the other's mark is, unlike the copy operator, which takes the
// mark over. It is set after the base's copy, so a failing copy leaves it as it was.
void CWSResultSpecGUI::assign(const CWSResultSpecGUI& other) {
    kestrel::guarded(kClass, u"assign", [&] {
        CWSResultSpec::assign(other);
        m_loaded = true;
    });
}

void CWSResultSpecGUI::LoadResultSpecFromPropList(const kestrel::iPropertyCollection* parameters) {
    kestrel::guarded(kClass, u"LoadResultSpecFromPropList", [&] {
        if (parameters == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::WideString files;
        std::int32_t flags = kDefaultFileFlags;
        if (const kestrel::iProperty* list = parameters->find(VLT_ResultFilesProperty)) {
            list->getValue().getString(files);
        }
        // Option texts that are there replace the default flags entirely instead of adding to
        // them.
        if (const kestrel::iProperty* options = parameters->find(VLT_ResultFilesOptions)) {
            kestrel::Array<kestrel::WideString> texts;
            options->getValue().getArray(texts);
            flags = ConvertResultFileStringsToFlags(texts);
        }
        // A missing file list and an empty one both arrive here as a null pointer.
        SetResultFileInfo(files.isEmpty() ? nullptr : files.c_str(), flags);
        if (const kestrel::iProperty* exports = parameters->find(VLT_WebExports)) {
            kestrel::WideString text;
            exports->getValue().getString(text);
            SetExportDataListFromText(text.c_str(), false);
        }
        // Comes last, so that a load that throws half-way does not turn an unloaded specification
        // into a loaded one.
        m_loaded = true;
    });
}

void CWSResultSpecGUI::LoadResultSpecFromNode(iGridNode* node) {
    kestrel::guarded(kClass, u"LoadResultSpecFromNode", [&] {
        if (node != nullptr) {
            // The temporary pointer lives to the end of this statement and so holds the collection
            // for the whole load.
            LoadResultSpecFromPropList(node->GetParameterCollection().get());
            return;
        }
        ClearAllDataInfo();
        ClearAllFileInfo();
        m_loaded = false;
    });
}

void CWSResultSpecGUI::WriteResultSpecToNode(iGridNode* node) {
    kestrel::guarded(kClass, u"WriteResultSpecToNode", [&] {
        if (node == nullptr) {
            return;
        }
        const kestrel::Ptr<kestrel::iPropertyCollection> held(node->GetParameterCollection());
        if (held.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::iPropertyCollection& properties = *held;

        declareHidden(properties, VLT_WebExports, kHiddenFlags, u"Protocol Data Results", false);
        kestrel::WideString exports;
        GetExportDataList(exports);
        // Written even when there are no export items, as an empty text, unlike the two file
        // parameters, which are removed. A later load therefore finds the parameter and does not
        // keep older items.
        properties.define(VLT_WebExports, exports.c_str() != nullptr ? exports.c_str() : u"", 0);

        if (GetResultFileFlags() != kDefaultFileFlags) {
            declareHidden(properties, VLT_ResultFilesOptions, kHiddenListFlags, u"Protocol Result File Options", false);
            kestrel::Array<kestrel::WideString> options;
            ConvertResultFileFlagsToStrings(GetResultFileFlags(), options);
            // The result of find is used untested because the declaration above has made sure the
            // parameter exists.
            properties.find(VLT_ResultFilesOptions)->setValue(kestrel::StringArrayValue(options));
        } else {
            removeWhenDefined(properties, VLT_ResultFilesOptions);
        }

        if (GetNumResultFileItems() != 0) {
            // The one declaration that leaves the flags of an existing parameter alone.
            declareHidden(properties, VLT_ResultFilesProperty, kHiddenFlags, u"Protocol Result File List", true);
            kestrel::WideString files;
            GetResultFileList(files, u",");
            properties.find(VLT_ResultFilesProperty)->setValue(files.c_str());
        } else {
            removeWhenDefined(properties, VLT_ResultFilesProperty);
        }
    });
}
