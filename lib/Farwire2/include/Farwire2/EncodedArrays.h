#pragma once
// The start of an encoded array as the generated writers begin one, in place of the runtime's own:
// in SOAP 1.1 the element carries xsi:type "SOAP-ENC:Array" before its "SOAP-ENC:offset" and
// "SOAP-ENC:arrayType", as the server's own peers write arrays and as a reader that goes by the
// element's type needs it. Other settings are left to the runtime.
struct soap;

int farwire2_array_begin_out(soap* context, const char* tag, int id, const char* type, const char* offset);
