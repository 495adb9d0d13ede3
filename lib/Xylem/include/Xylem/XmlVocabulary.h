// The element and attribute names of the "vlt:" XML documents (components, protocols, property lists).
//
// Element names carry the "vlt:" prefix; attribute names and attribute words carry none. The texts are
// fixed by the stored format and are spelled exactly, case included. Code outside the library builds and
// reads the same documents through these names.
#pragma once

extern const char16_t* const ZQARGTAG;
extern const char16_t* const ZQBASE64ATTR;
extern const char16_t* const ZQBLOWFISH_1;
extern const char16_t* const ZQBOOLVALATTR;
extern const char16_t* const ZQBYTEVALATTR;
extern const char16_t* const ZQCASESENSITIVEATTR;
extern const char16_t* const ZQCHEMDATATAG;
extern const char16_t* const ZQCOMMENTTAG;
extern const char16_t* const ZQCOMPONENTTAG;
extern const char16_t* const ZQCONNECTIDTAG;
extern const char16_t* const ZQCONNECTTAG;
extern const char16_t* const ZQCONNFROMATTR;
extern const char16_t* const ZQCONNTOATTR;
extern const char16_t* const ZQCOORDINFOATTR;
extern const char16_t* const ZQDATADOCTAG;
extern const char16_t* const ZQDATATAG;
extern const char16_t* const ZQDBITEMTAG;
extern const char16_t* const ZQDBLVALATTR;
extern const char16_t* const ZQDMDATATAG;
extern const char16_t* const ZQDTVALATTR;
extern const char16_t* const ZQENABLINGTAG;
extern const char16_t* const ZQENCRYPTIONATTR;
extern const char16_t* const ZQEXPANDEDATTR;
extern const char16_t* const ZQFLTVALATTR;
extern const char16_t* const ZQFORMATATTR;
extern const char16_t* const ZQHELPTAG;
extern const char16_t* const ZQIMPLBASE;
extern const char16_t* const ZQINTERNALVERSIONTAG;
extern const char16_t* const ZQINTVALATTR;
extern const char16_t* const ZQISCANONICALATTR;
extern const char16_t* const ZQISCHIRALATTR;
extern const char16_t* const ZQISHIDDENATTR;
extern const char16_t* const ZQKEYSTOSTRINGATTR;
extern const char16_t* const ZQKVLCTABTAG;
extern const char16_t* const ZQLEGALVALENFORCEDATTR;
extern const char16_t* const ZQLEGALVALUESSCRIPTTAG;
extern const char16_t* const ZQLEGALVALUETAG;
extern const char16_t* const ZQLONGVALATTR;
extern const char16_t* const ZQMEMBERTAG;
extern const char16_t* const ZQMETADATATAG;
extern const char16_t* const ZQMETAPROPLISTTAG;
extern const char16_t* const ZQMOLTAG;
extern const char16_t* const ZQMPROPVALTAG;
extern const char16_t* const ZQMULTIATTR;
extern const char16_t* const ZQMVALTAG;
extern const char16_t* const ZQNAMEATTR;
extern const char16_t* const ZQOBJECTATTR;
extern const char16_t* const ZQOBJECTTAG;
extern const char16_t* const ZQPROPLISTTAG;
extern const char16_t* const ZQPROPVALTAG;
extern const char16_t* const ZQPROTOCOLTAG;
extern const char16_t* const ZQREADONLYATTR;
extern const char16_t* const ZQREFATTR;
extern const char16_t* const ZQREQUIREDATTR;
extern const char16_t* const ZQSELECTEDATTR;
extern const char16_t* const ZQSMILESTAG;
extern const char16_t* const ZQTYPEATTR;
extern const char16_t* const ZQUNDEFATTR;
extern const char16_t* const ZQUNKNOWNATTR;
extern const char16_t* const ZQUSERIMPL;
extern const char16_t* const ZQVALIDATIONTAG;
extern const char16_t* const ZQVALUETAG;
extern const char16_t* const ZQVERSIONATTR;
extern const char16_t* const ZQVISIBILITYATTR;
extern const char16_t* const ZQVISIBLEATTR;
extern const char16_t* const ZQXCOORDTAG;
extern const char16_t* const ZQXPASS;
extern const char16_t* const ZQYCOORDTAG;
extern const char16_t* const ZQZCOORDTAG;

// The namespace URI that the "xmlns:vlt" declaration on a document's first element names. Readers do not
// check it (the prefix is part of every element name); writers always write this one text.
extern const char16_t* const ZQVLTNAMESPACEURI;
