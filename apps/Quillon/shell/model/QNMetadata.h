// CQNMetadata: the process-wide predefined metadata of the primary server, loaded from its
// "MetadataDefinitionSheet" when first needed and again when the primary connection changes.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CMetaDataProperty;
class CPredefinedMetaData;

class CQNMetadata {
public:
    // The definitions, made on first use and destroyed at exit.
    static CPredefinedMetaData& GetPredefinedMetaData();
    // Makes the definitions those of the primary connection (CPrimaryServerData): nothing when they
    // were last loaded from that same connection object. The connection is recorded before the
    // load, so a failed load is not tried again until the primary changes; failures pass on and
    // the definitions keep what they held.
    static void LoadMetaData(CPredefinedMetaData& definitions);
    // Emptied, then, after loading, every category's property names, categories in index order.
    static void GetAllPredefinedMetadata(CPredefinedMetaData& definitions, kestrel::Array<kestrel::WideString>& names);
    // After loading: the definition of that full name ("<category>_<rest>"), or null.
    static const CMetaDataProperty* FindMetadataProperty(CPredefinedMetaData& definitions, const char16_t* fullName);
    // Emptied; the text before the first "_", none without one.
    static void ExtractCategoryName(const char16_t* fullName, kestrel::WideString& category);
    // Forgets the connection last loaded from (the application's shut-down; tests).
    static void ForgetSource();
};
