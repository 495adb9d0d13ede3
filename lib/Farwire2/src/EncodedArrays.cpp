#include "Farwire2/EncodedArrays.h"

#include "soapH.h"

int farwire2_array_begin_out(soap* context, const char* tag, int id, const char* type, const char* offset) {
    if (type == nullptr || *type == '\0' || context->version != 1) {
        return soap_array_begin_out(context, tag, id, type, offset);
    }
    if (soap_element(context, tag, id, "SOAP-ENC:Array") ||
        (offset != nullptr && soap_attribute(context, "SOAP-ENC:offset", offset)) ||
        soap_attribute(context, "SOAP-ENC:arrayType", type)) {
        return context->error;
    }
    return soap_element_start_end_out(context, nullptr);
}

bool farwire2_array_has_count(const soap* context) { return std::strpbrk(context->arraySize, "0123456789") != nullptr; }
