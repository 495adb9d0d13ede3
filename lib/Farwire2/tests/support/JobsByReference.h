#pragma once
// A job list as a multi-reference answer carries it: the array and its two jobs as independent
// elements by reference, so that a test can send the jobs after the array or before it.
namespace Farwire2Test {

inline constexpr const char* kJobArrayByReference =
    "<id id=\"a\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"vlt:Job[2]\">"
    "<item href=\"#j1\"/><item href=\"#j2\"/></id>";
inline constexpr const char* kJobsByReference =
    "<id id=\"j1\" xsi:type=\"vlt:Job\"><jobID>J1</jobID><jobHostEndPoint>http://h1/runner</jobHostEndPoint></id>"
    "<id id=\"j2\" xsi:type=\"vlt:Job\"><jobID>J2</jobID><jobHostEndPoint>http://h2/runner</jobHostEndPoint></id>";

}  // namespace Farwire2Test
