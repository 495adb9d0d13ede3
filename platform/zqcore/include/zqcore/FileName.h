// zqFileName: the canonical form of a file name, the name itself never resolved as a link.
#pragma once

#include "kestrel/BaseString.h"

class zqFileName {
public:
    // A relative name counts from the process's working folder.
    explicit zqFileName(const char16_t* name);

    // The absolute name with every folder above the last part resolved (links, "." and ".."), and
    // the last part as written, so that a link named there is the link itself. A last part of "."
    // or ".." is resolved with the folders. Trailing slashes go. The empty name stays empty.
    const kestrel::WideString& GetCanonicalName() const { return m_canonical; }

private:
    kestrel::WideString m_canonical;
};
