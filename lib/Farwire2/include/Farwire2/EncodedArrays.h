#pragma once
// Where the generated code meets the attributes of encoded arrays in the service's own way rather
// than the runtime's (service/PostGenerate.cmake puts these in).
//
// The start of an encoded array as the generated writers begin one, in place of the runtime's own:
// in SOAP 1.1 the element carries xsi:type "SOAP-ENC:Array" before its "SOAP-ENC:offset" and
// "SOAP-ENC:arrayType", as the server's own peers write arrays and as a reader that goes by the
// element's type needs it. Other settings are left to the runtime.
struct soap;

int farwire2_array_begin_out(soap* context, const char* tag, int id, const char* type, const char* offset);

// Whether an incoming array's "SOAP-ENC:arrayType" gives its count: a dimension with digits. Empty
// brackets, like no dimension at all, leave the count to the items that follow, which the generated
// readers would otherwise read as a count of 0 and pass over.
bool farwire2_array_has_count(const soap* context);
