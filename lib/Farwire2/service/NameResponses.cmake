# Run after soapcpp2 on the generated client stubs: an RPC-encoded stub of the generator reads its
# response element under any name, while ours accept only the response element of their operation
# (an operation answered with "vlt:SetJobStatusResponse" instead of "vlt:EmptyResponse" fails with
# a tag mismatch). Each response structure is named after its element, so the name is put back
# from the structure's name. Usage: cmake -DSTUBS=<soapClient.cpp> -P NameResponses.cmake
file(READ ${STUBS} text)
string(REGEX REPLACE "soap_get_vlt__([A-Za-z0-9_]+)\\(soap, ([^,]+), \"\", NULL\\)"
                     "soap_get_vlt__\\1(soap, \\2, \"vlt:\\1\", NULL)" named "${text}")
if(named STREQUAL text)
  message(FATAL_ERROR "NameResponses: no response read by any name in ${STUBS}")
endif()
string(FIND "${named}" ", \"\", NULL)" left)
if(NOT left EQUAL -1)
  message(FATAL_ERROR "NameResponses: a response is still read by any name in ${STUBS}")
endif()
file(WRITE ${STUBS} "${named}")
