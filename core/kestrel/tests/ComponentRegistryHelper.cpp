// The second process of the component registry tests: makes one class by name and prints
// "created <tag name>" or "error <message>".
//
// Arguments: the classes folder, the error log file, the class name.
#include <cstdio>

#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/RegistryFolders.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    kestrel::Exception::SetErrorLogLocation(argv[2], 0);
    kestrel::setClassesFolder(argv[1]);
    try {
        kestrel::Object* made = kestrel::newInstance(argv[3]);
        std::printf("created %s\n", made->getClassTag().getName());
        static_cast<kestrel::CountedObject*>(made->getAs(kestrel::CountedObject::Tag()))->release();
        return 0;
    } catch (const kestrel::Exception& e) {
        kestrel::NarrowString message;
        kestrel::util::ConvertStringtoUTF8(e.what(), message, -1, false);
        std::printf("error %s\n", message.c_str());
        return 1;
    }
}
