// Narrow (UTF-8) copies of the "vlt:" vocabulary, for code that compares expat's bytes directly.
#pragma once

namespace Xylem::narrow {

extern const char* const ZQARGTAG;
extern const char* const ZQBASE64ATTR;
extern const char* const ZQBLOWFISH_1;
extern const char* const ZQBOOLVALATTR;
extern const char* const ZQBYTEVALATTR;
extern const char* const ZQCASESENSITIVEATTR;
extern const char* const ZQCHEMDATATAG;
extern const char* const ZQCOMMENTTAG;
extern const char* const ZQCOMPONENTTAG;
extern const char* const ZQCONNECTIDTAG;
extern const char* const ZQCONNECTTAG;
extern const char* const ZQCONNFROMATTR;
extern const char* const ZQCONNTOATTR;
extern const char* const ZQCOORDINFOATTR;
extern const char* const ZQDATADOCTAG;
extern const char* const ZQDATATAG;
extern const char* const ZQDBITEMTAG;
extern const char* const ZQDBLVALATTR;
extern const char* const ZQDMDATATAG;
extern const char* const ZQDTVALATTR;
extern const char* const ZQENABLINGTAG;
extern const char* const ZQENCRYPTIONATTR;
extern const char* const ZQEXPANDEDATTR;
extern const char* const ZQFLTVALATTR;
extern const char* const ZQFORMATATTR;
extern const char* const ZQHELPTAG;
extern const char* const ZQIMPLBASE;
extern const char* const ZQINTERNALVERSIONTAG;
extern const char* const ZQINTVALATTR;
extern const char* const ZQISCANONICALATTR;
extern const char* const ZQISCHIRALATTR;
extern const char* const ZQISHIDDENATTR;
extern const char* const ZQKEYSTOSTRINGATTR;
extern const char* const ZQKVLCTABTAG;
extern const char* const ZQLEGALVALENFORCEDATTR;
extern const char* const ZQLEGALVALUESSCRIPTTAG;
extern const char* const ZQLEGALVALUETAG;
extern const char* const ZQLONGVALATTR;
extern const char* const ZQMEMBERTAG;
extern const char* const ZQMETADATATAG;
extern const char* const ZQMETAPROPLISTTAG;
extern const char* const ZQMOLTAG;
extern const char* const ZQMPROPVALTAG;
extern const char* const ZQMULTIATTR;
extern const char* const ZQMVALTAG;
extern const char* const ZQNAMEATTR;
extern const char* const ZQOBJECTATTR;
extern const char* const ZQOBJECTTAG;
extern const char* const ZQPROPLISTTAG;
extern const char* const ZQPROPVALTAG;
extern const char* const ZQPROTOCOLTAG;
extern const char* const ZQREADONLYATTR;
extern const char* const ZQREFATTR;
extern const char* const ZQREQUIREDATTR;
extern const char* const ZQSELECTEDATTR;
extern const char* const ZQSMILESTAG;
extern const char* const ZQTYPEATTR;
extern const char* const ZQUNDEFATTR;
extern const char* const ZQUNKNOWNATTR;
extern const char* const ZQUSERIMPL;
extern const char* const ZQVALIDATIONTAG;
extern const char* const ZQVALUETAG;
extern const char* const ZQVERSIONATTR;
extern const char* const ZQVISIBILITYATTR;
extern const char* const ZQVISIBLEATTR;
extern const char* const ZQXCOORDTAG;
extern const char* const ZQXPASS;
extern const char* const ZQYCOORDTAG;
extern const char* const ZQZCOORDTAG;

}  // namespace Xylem::narrow
