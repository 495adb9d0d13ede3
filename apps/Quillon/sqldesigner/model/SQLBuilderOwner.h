// iSQLBuilderOwner: what the SQL designer's parser asks of the dialog it serves.
#pragma once

#include "kestrel/BaseString.h"

class iSQLBuilderOwner {
public:
    virtual ~iSQLBuilderOwner() = default;
    // The text of the SQL view as the user sees it.
    virtual kestrel::WideString GetSQLText() const = 0;
};
