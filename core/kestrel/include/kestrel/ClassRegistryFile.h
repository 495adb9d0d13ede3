// CClassRegistryFile: the registration file of one class, its path rules, reader and writer.
//
// The file names the class (its ProgID) and the component library that serves it:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <vlt:class>
//       <vlt:progid>Veltrane.Example.1</vlt:progid>
//       <vlt:server proxy="true">/opt/veltrane/lib/libExample.so</vlt:server>
//       <vlt:description>An example</vlt:description>
//   </vlt:class>
//
// The inner lines are indented with one tab and every line ends with CR LF, the bytes registration
// files have always had; the texts are written with XML escaping. The file of class N is
// classes/N.xml, or classes/N.k.xml for the highest k of an unbroken run N.1.xml, N.2.xml, ...
// that someone has put beside it; reading, writing and removing all use the same file.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/ExpatImpl.h"

namespace kestrel {

class CClassRegistryFile : public CExpatImpl {
public:
    CClassRegistryFile() = default;
    CClassRegistryFile(const char* progID, const char* serverPath, const char* description, bool proxy);

    // Whether the registration file of the class exists. A name that is not a plain class name
    // has none, and the file system is not consulted for it.
    bool ValidateClassName(const char* className);
    // Reads the registration file of the class into this object; false (with a warning) when it
    // does not exist or cannot be read, and false when it does not parse.
    bool ImportDataFile(const char* className);
    // Writes this object as the registration file of the class, replacing any content.
    void ExportDataFile(const char* className);
    // Deletes the registration file of the class; whether that worked.
    bool RemoveDataFile(const char* className);
    // The path of the class's registration file; creates the classes folder when it is missing.
    // Throws for a name that is not a plain class name.
    NarrowString ConstructFilePath(const char* className);

    const NarrowString& getProgID() const { return m_progID; }
    const NarrowString& getDescription() const { return m_description; }
    const NarrowString& getServerPath() const { return m_serverPath; }
    bool isProxy() const { return m_proxy; }
    bool isLoaded() const { return m_loaded; }

protected:
    // Elements and their text.
    void OnPostCreate() override {
        EnableElementHandler();
        EnableCharacterDataHandler();
    }
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* data, int length) override;

private:
    // The k of the highest N.k.xml of the unbroken run from N.1.xml; 0 when there is no N.1.xml.
    static int GetClassVersionID(const NarrowString& folder, const char* className);
    bool ReadFile(const NarrowString& path);
    NarrowString FileContent() const;

    NarrowString m_progID;
    NarrowString m_description;
    NarrowString m_serverPath;
    bool m_proxy = false;
    bool m_loaded = false;
    int m_state = 0;
    NarrowString m_buffer;
};

}  // namespace kestrel
