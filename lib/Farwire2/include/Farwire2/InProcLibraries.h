// InProcLibraries: the holder of the server's service libraries for in-process calls. It holds
// nothing: in-process calls are refused on this platform (no such libraries exist), and libraries
// are never kept between calls.
#pragma once

class InProcLibraries {
public:
    InProcLibraries() = default;
    InProcLibraries(const InProcLibraries&) = default;
    InProcLibraries& operator=(const InProcLibraries&) = default;
    ~InProcLibraries() = default;

    void InitLibraries() {}
    void Clear() {}
};
