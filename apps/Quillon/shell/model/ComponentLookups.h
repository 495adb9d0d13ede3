// CComponentLookups: components read by name from a server's protocol database, with retired
// identities and class names followed to their replacements and the top-level definitions of the
// maker's own components cached per server. The application object holds one, standing for its
// members of the same names.
#pragma once

#include "shell/model/ComponentInfoCaches.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class CXmldbSoap;
class iShellUI;
namespace kestrel {
struct iComponentInfo;
}

class CComponentLookups {
public:
    explicit CComponentLookups(iShellUI& ui) : m_ui(ui) {}
    CComponentLookups(const CComponentLookups&) = delete;
    CComponentLookups& operator=(const CComponentLookups&) = delete;

    // The raw read (reference resolution mode 254), then the display form of the error-handling
    // parameters; true when a component was read. The out reference is released first.
    static bool GetComponentInfoFromDb(CXmldbSoap& client, const char16_t* name, int version, bool topLevelOnly,
                                       bool shareLocalReferences, bool keepShortcutCopies,
                                       kestrel::Ptr<kestrel::iComponentInfo>& component);
    // The component's error-handling parameters in their display form; null does nothing.
    static void ConvertErrorHandlingParams(kestrel::iComponentInfo* component);
    // Reads the name (or, when it is a retired identity, its replacement) and, when the class name
    // read is retired, the replacement class. Unless quiet, a component that cannot be read is
    // reported as "Unable to create component %ls". Failures go to the user interface; true when
    // the out reference holds a component.
    bool CreateComponentByName(CQNServerConnection* connection, const char16_t* name, bool topLevelOnly,
                               kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                               bool shareLocalReferences, bool keepShortcutCopies);
    // One stored version (from 1; a smaller one reads as CreateComponentByName), reported as that
    // is when it cannot be read.
    bool ReadComponentVersion(CQNServerConnection* connection, const char16_t* name, int version,
                              kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet);
    // The stored version numbers of the item, as the server lists them; a failure is logged and
    // gives false.
    bool GetComponentVersions(CQNServerConnection* connection, const char16_t* name, kestrel::Array<int>& versions);
    // A copy of the top-level definition, from the connection's cache or read (and cached when the
    // cache rule admits it). Failures are logged; true when the out reference holds the copy.
    bool GetTopLevelComponentInfo(CQNServerConnection* connection, const char16_t* name,
                                  kestrel::Ptr<kestrel::iComponentInfo>& component, bool quiet,
                                  bool shareLocalReferences, bool keepShortcutCopies);

    // By the index of the server list; the primary server's changes swap or empty them.
    CComponentInfoCaches& Caches() { return m_caches; }

private:
    iShellUI& m_ui;
    CComponentInfoCaches m_caches;
};
