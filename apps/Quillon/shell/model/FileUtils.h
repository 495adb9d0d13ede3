// CQNFileUtils: the file helpers of the comparison views' temporary text files.
#pragma once

#include "kestrel/BaseString.h"

// Stateless; failures pass on with the class "CQNFileUtils" and the function's name.
class CQNFileUtils {
public:
    // The modes of ChangeFilePermission.
    static constexpr int ModeWritable = 0x80;  // the owner may write
    static constexpr int ModeReadOnly = 0x100;  // nobody may write

    // Replaces each of \ / : * ? " < > | and, with spacesToo, the blank by the replacement, one
    // character after the other in that order; an empty name stays as it is.
    static void SanitizeFileName(kestrel::WideString& name, const char16_t* replacement, bool spacesToo);

    // With ModeWritable the owner's write bit is added, otherwise every write bit is removed. False
    // for an empty path; a failure is logged as a warning ("Changing the file <p> to <mode> mode
    // failed: <reason>") and answers false.
    static bool ChangeFilePermission(const char16_t* path, int mode);
};
