// The unit that makes the shared precompiled header of Qt (src/QtPch.h); it holds nothing else.
