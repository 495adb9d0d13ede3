// zqFileName: the canonical form of a file name, the name itself never resolved as a link, and the
// parts of the name as written.
#pragma once

#include "kestrel/BaseString.h"

class zqFileName {
public:
    // A relative name counts from the process's working folder.
    explicit zqFileName(const char16_t* name);
    // Takes the new name (its canonical form made again).
    void SetName(const char16_t* name);

    // The absolute name with every folder above the last part resolved (links, "." and ".."), and
    // the last part as written, so that a link named there is the link itself. A last part of "."
    // or ".." is resolved with the folders. Trailing slashes go. The empty name stays empty.
    const kestrel::WideString& GetCanonicalName() const { return m_canonical; }

    // ---- The parts of the name as written (nothing resolved), split at "/"
    // The name itself.
    const kestrel::WideString& GetName() const { return m_name; }
    // What follows the last "/": empty for a name that ends with one.
    kestrel::WideString GetLeaf() const;
    // What comes before the last "/": "/" for a name in the root, empty for a name without a folder.
    kestrel::WideString GetPath() const;
    // The folder that holds the name's last part, trailing "/" not counting as parts: "/a" for both
    // "/a/b" and "/a/b/".
    kestrel::WideString GetParentPath() const;
    // What follows the last "." of the leaf; empty without one.
    kestrel::WideString GetExtension() const;
    // GetPath and GetLeaf of a path without an object.
    static kestrel::WideString ExtractPathname(const char16_t* path);
    static kestrel::WideString ExtractFilename(const char16_t* path);

    // ---- Extensions of protocol files, chosen by a mask of bits. Bit 1 is ".qnxml", bit 2 ".xml";
    // bits 4 and 16 name no extension on this system. The callers pass mask 23, ProtocolFileExtensions,
    // which therefore means ".qnxml" and ".xml". Compared without regard to the case of A-Z.
    static constexpr int ExtensionQnxml = 1;
    static constexpr int ExtensionXml = 2;
    static constexpr int ProtocolFileExtensions = 23;
    // Whether the path ends with an extension of the mask.
    static bool HasStandardXmlExtension(const char16_t* path, int mask);
    // The path without that extension; the path as it is when it has none.
    static kestrel::WideString RemoveStandardXmlExtension(const char16_t* path, int mask);

private:
    kestrel::WideString m_name;
    kestrel::WideString m_canonical;
};
