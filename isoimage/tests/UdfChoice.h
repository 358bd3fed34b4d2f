#pragma once
// Where the tests and the fuzz target ask the writer for UDF. The writer has no such choice yet, so this
// asks nothing and the UDF cases skip; once it has one, set it here (one line) and they run.
#include "isoimage/Writer.h"

inline void RequestUdf(isoimage::VolumeInfo& volume) {
    (void)volume;
}
