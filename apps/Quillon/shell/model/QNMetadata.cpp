// CQNMetadata: the predefined metadata of the primary server and its look-ups.
#include "shell/model/QNMetadata.h"

#include "connection/model/PrimaryServerData.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PredefinedMetaData.h"

namespace {

constexpr const char16_t* kMetadataClass = u"CQNMetadata";

// The connection the definitions were last loaded from, held so that its address cannot be taken
// by a later connection while it is compared with.
kestrel::Ptr<kestrel::CountedObject>& loadedFrom() {
    static kestrel::Ptr<kestrel::CountedObject> connection;
    return connection;
}

}  // namespace

CPredefinedMetaData& CQNMetadata::GetPredefinedMetaData() {
    static CPredefinedMetaData definitions(1);
    return definitions;
}

void CQNMetadata::LoadMetaData(CPredefinedMetaData& definitions) {
    kestrel::guarded(kMetadataClass, u"LoadMetaData", [&] {
        const CPrimaryServerData::Primary primary = CPrimaryServerData::Get();
        if (loadedFrom().get() == primary.connection.get()) {
            return;
        }
        loadedFrom() = primary.connection;
        const std::unique_ptr<iServerDataReader> reader = primary.source();
        kestrel::Array<unsigned char> xml;
        reader->GetDataObject(u"MetadataDefinitionSheet", xml);
        if (xml.getSize() == 0) {
            definitions.SetPredefinedMetaData(nullptr);
            return;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> sheet;
        serverdata::ReadPropertyList(xml, sheet);
        definitions.SetPredefinedMetaData(sheet.get());
    });
}

void CQNMetadata::GetAllPredefinedMetadata(CPredefinedMetaData& definitions, kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kMetadataClass, u"GetAllPredefinedMetadata", [&] {
        names.resize(0);
        LoadMetaData(definitions);
        for (int c = 0; c < definitions.GetNumCategories(); ++c) {
            const CMetaDataCategory* category = definitions.FindCategory(c);
            kestrel::Array<kestrel::WideString> categoryNames;
            category->GetAllPropertyNames(categoryNames);
            for (std::uint32_t n = 0; n < categoryNames.getSize(); ++n) {
                names.add(categoryNames[n]);
            }
        }
    });
}

const CMetaDataProperty* CQNMetadata::FindMetadataProperty(CPredefinedMetaData& definitions, const char16_t* fullName) {
    return kestrel::guarded(kMetadataClass, u"FindMetadataProperty", [&]() -> const CMetaDataProperty* {
        LoadMetaData(definitions);
        kestrel::WideString categoryName;
        ExtractCategoryName(fullName, categoryName);
        if (categoryName.isEmpty()) {
            return nullptr;
        }
        const CMetaDataCategory* category = definitions.FindCategory(categoryName.c_str());
        return category != nullptr ? category->FindProperty(fullName) : nullptr;
    });
}

void CQNMetadata::ExtractCategoryName(const char16_t* fullName, kestrel::WideString& category) {
    kestrel::guarded(kMetadataClass, u"ExtractCategoryName", [&] {
        category = u"";
        const kestrel::WideString name(fullName != nullptr ? fullName : u"");
        const std::uint32_t separator = name.find(u"_");
        if (separator != kestrel::WideString::npos) {
            name.mid(0, separator, category);
        }
    });
}

void CQNMetadata::ForgetSource() { loadedFrom() = kestrel::Ptr<kestrel::CountedObject>(); }
