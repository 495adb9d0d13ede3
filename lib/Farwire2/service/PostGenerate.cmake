# Run on the generated code right after soapcpp2, to make it read what the service's peers send:
# - The generator's RPC-encoded stubs read their response element under any name; ours accept only
#   the element of their operation (an operation answered with "vlt:SetJobStatusResponse" instead of
#   "vlt:EmptyResponse" fails with a tag mismatch). Each response structure is named after its
#   element, so the name comes from the structure's name.
# - An enumeration holds any int: a value without a name is written as its decimal text and read
#   back unchanged, so the enumerations get the fixed type int (any int is then a valid value).
# - An empty enumeration or flag element reads as 0 (false) rather than failing.
# - Faults are read through our reading, and a null SOAPAction goes out as an empty one (below).
# Every edit must find its pattern: a generator that writes otherwise fails the build here.
# Usage: cmake -DGENERATED=<folder> -P PostGenerate.cmake
function(edit file pattern replacement what)
  file(READ ${file} text)
  string(REGEX REPLACE "${pattern}" "${replacement}" edited "${text}")
  if(edited STREQUAL text)
    message(FATAL_ERROR "PostGenerate: ${what}: the pattern is not in ${file}")
  endif()
  file(WRITE ${file} "${edited}")
endfunction()

# A check after the edits of one kind: text must no longer be in file.
function(expect_gone file text what)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "PostGenerate: ${what}")
  endif()
endfunction()

edit(${GENERATED}/soapClient.cpp "soap_get_vlt__([A-Za-z0-9_]+)\\(soap, ([^,]+), \"\", NULL\\)"
     "soap_get_vlt__\\1(soap, \\2, \"vlt:\\1\", NULL)" "response element names")
# TestLogin2 is answered with the record element itself.
edit(${GENERATED}/soapClient.cpp
     "(vlt__SQLLoginResult &result\\)\n[^}]*)result\\.soap_get\\(soap, \"\", NULL\\)"
     "\\1result.soap_get(soap, \"vlt:SQLLoginResult\", NULL)" "record response name")
expect_gone(${GENERATED}/soapClient.cpp ", \"\", NULL)" "a response is still read under any name")

edit(${GENERATED}/soapStub.h "\nenum ([A-Za-z0-9_]+) {" "\nenum \\1 : int {" "enumeration types")
edit(${GENERATED}/soapC.cpp "soap_s2int\\(soap, s, &n\\) \\|\\| n < 0 \\|\\| n > [0-9]+\\)"
     "soap_s2int(soap, s, &n))" "enumeration ranges")
edit(${GENERATED}/soapC.cpp "else if \\(!\\*s\\)\n\t\treturn soap->error = SOAP_EMPTY;"
     "else if (!*s)\n\t\t*a = {};" "empty enumerations and flags")

# The stubs read faults through our reading (include/Farwire2/FaultReading.h) and send an empty
# SOAPAction for a null action, as SOAP 1.1 asks.
edit(${GENERATED}/soapClient.cpp "#include \"soapH.h\"\n"
     "#include \"soapH.h\"\n#include \"Farwire2/FaultReading.h\"\n" "fault reading declaration")
edit(${GENERATED}/soapClient.cpp "soap_recv_fault\\(soap, ([01])\\)" "farwire2_recv_fault(soap, \\1)"
     "fault reading")
edit(${GENERATED}/soapClient.cpp "(\n\tif \\(soap_endpoint == NULL\\)\n\t\tsoap_endpoint = \"[^\"]*\";)"
     "\\1\n\tif (soap_action == NULL)\n\t\tsoap_action = \"\";" "empty SOAPAction")

# The member "class" of the parameter records is read by its position: while it is unread it takes
# the first element that none of the members before it takes, whatever its name.
edit(${GENERATED}/soapC.cpp
     "soap_in_xsd__string\\(soap, \"class\", \\(char\\*\\*\\)&a->(vlt__ParameterInfo2?)::class_"
     "soap_in_xsd__string(soap, NULL, (char**)&a->\\1::class_" "positional class")
# A text array is also filled from UTF-16 texts (stored as UTF-8); the service definition cannot
# name char16_t.
edit(${GENERATED}/soapStub.h "(\n[ \t]*)void SetValue\\(const char \\*text, int index\\);"
     "\\1void SetValue(const char *text, int index);\\1void SetValue(const char16_t *text, int index);"
     "wide text setter")
# The copy routine through which a reference (href) fills an object assigns with the class's
# operator=, which refuses for several classes and throws when the context is out of memory. The
# runtime is not written for exceptions: the copy ends the read with an error code instead.
edit(${GENERATED}/soapC.cpp "SOAP_FMAC3 void SOAP_FMAC4 soap_finsert\\(struct soap \\*soap, int t,"
     "static void farwire2_finsert_unguarded(struct soap *soap, int t," "guarded reference copies")
file(APPEND ${GENERATED}/soapC.cpp "
SOAP_FMAC3 void SOAP_FMAC4 soap_finsert(struct soap *soap, int t, int tt, void *p, size_t index, const void *q, void **x)
{
\ttry
\t{\tfarwire2_finsert_unguarded(soap, t, tt, p, index, q, x);
\t}
\tcatch (...)
\t{\tsoap->error = SOAP_HREF;
\t}
}
")
# An array without a block is left out like a null member, whatever its count; the generated writers
# would write an empty element and walk the count over the missing block.
edit(${GENERATED}/soapC.cpp "int i, n = a->__size;"
     "int i, n = a->__size;\n\tif (!a->__ptr)\n\t\treturn SOAP_OK;" "arrays without a block")
# A stub hands an object result to its caller through the class's operator=, a deep copy that
# throws when the context runs out of memory; the stub returns the out-of-memory code instead.
edit(${GENERATED}/soapClient.cpp
     "\n\tif \\(([A-Za-z0-9_]+) && (soap_tmp_vlt__[A-Za-z0-9_]+->[A-Za-z0-9_]+)\\)\n\t\t\\*([A-Za-z0-9_]+) = \\*(soap_tmp_vlt__[A-Za-z0-9_]+->[A-Za-z0-9_]+);\n\treturn soap_closesock\\(soap\\);"
     "\n\tif (\\1 && \\2)\n\t{\ttry\n\t\t{\t*\\3 = *\\4;\n\t\t}\n\t\tcatch (...)\n\t\t{\tsoap->error = SOAP_EOM;\n\t\t}\n\t}\n\treturn soap_closesock(soap);"
     "guarded object result copies")
file(READ ${GENERATED}/soapClient.cpp stubs)
string(REGEX MATCH "\n\t\t\\*[A-Za-z0-9_]+ = \\*soap_tmp_vlt__" unguarded "${stubs}")
if(unguarded)
  message(FATAL_ERROR "PostGenerate: an object result is still copied unguarded")
endif()
# A byte block without a block is left out like a null member (and, as an array item, makes the next
# item say its position); the generated writer would write an empty element.
edit(${GENERATED}/soapC.cpp
     "(soap_out_xsd__base64Binary\\(struct soap \\*soap, const char \\*tag, int id, const xsd__base64Binary \\*a, const char \\*type\\)\n{\n)"
     "\\1\tif (!a->__ptr)\n\t\treturn soap_element_null(soap, tag, id, type);\n" "byte blocks without a block")
# The items of an array read without a count are moved from the runtime's growing block into the
# array's own block as they are (include/Farwire2/EncodedArrays.h, included below), not through the
# class's operator=: that deep copy would take an item's pointer still waiting for a forward
# reference for an object.
edit(${GENERATED}/soapC.cpp "soap_block<[A-Za-z0-9_]+>::save\\(soap, NULL, a->__ptr\\)"
     "farwire2_move_block(soap, a->__ptr)" "block moves")
expect_gone(${GENERATED}/soapC.cpp "::save(soap" "an array's items are still copied out of the growing block")
# An encoded array says it is one: xsi:type "SOAP-ENC:Array" beside its array type, which servers
# that read arrays by their type need (src/EncodedArrays.cpp).
edit(${GENERATED}/soapC.cpp "#include \"soapH.h\"\n"
     "#include \"soapH.h\"\n#include \"Farwire2/EncodedArrays.h\"\n" "encoded array declaration")
edit(${GENERATED}/soapC.cpp "soap_array_begin_out\\(soap, tag, id, t, NULL\\)"
     "farwire2_array_begin_out(soap, tag, id, t, NULL)" "encoded array type")
# An incoming array with empty brackets ("xsd:string[]") has no count: its items are read as they
# come, as for an array without a dimension, rather than passed over as a count of 0.
edit(${GENERATED}/soapC.cpp "if \\(\\*soap->arraySize\\)" "if (farwire2_array_has_count(soap))"
     "arrays with empty brackets")
