// CJsonReader: JSON objects read from a file, one top-level object per call, each as a data node.
#pragma once

#include <memory>

#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "kestrel/iJSON.h"
#include "kestrel/iNode.h"
#include "zqcore/File.h"

class CJsonCharSource;

// A file may hold several objects one after another, with other text between them, or a top-level
// array of objects: each call reads the next object. The file is not owned: the caller keeps it
// alive while the reader uses it.
//
// VLT_JSONReaderTag; no pool: newInstance makes a reader without a file, and clone throws
// "Unable to clone CJsonReader".
class CJsonReader : public kestrel::iJsonReader {
    KESTREL_CLASS(CJsonReader, kestrel::kNoPool)

    CJsonReader();
    // A reader of the file (setFileInterface).
    explicit CJsonReader(zqFileInterface* file);
    // Readers are not copied: both throw ("Unable to clone CJsonReader", "Unable to assign
    // CJsonReader").
    CJsonReader(const CJsonReader& other);
    CJsonReader& operator=(const CJsonReader& other);

    // ---- kestrel::iJsonReader
    // Moves to the next "{", which is not consumed; false when the file ends first. More than 1024
    // other characters before it fail with "Cannot find JSON object in source".
    bool FindNextObject() override;
    // Appends the next object's node to nodes (existing entries stay); false, nodes unchanged, when
    // no object is left. Errors of the JSON text fail with "JSON scan error: ", "JSON parse error: "
    // or "JSON read error: " and the text's own message.
    bool ReadNextObject(kestrel::Array<kestrel::Ptr<kestrel::iNode>>& nodes) override;
    // Skips white space; content that does not start with "{" or "[" then reads as if it were
    // enclosed in braces. Nothing without a file.
    void ResetStream() override;
    // A null file fails with "Cannot read JSON data using a null input file" and keeps the file
    // read before.
    void setFileInterface(kestrel::iFileInterface* file) override;

protected:
    ~CJsonReader() override;

private:
    // The source; "Cannot read JSON data using a null input file" while there is none.
    CJsonCharSource& source();

    std::unique_ptr<CJsonCharSource> m_source;
};
