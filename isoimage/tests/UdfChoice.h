#pragma once
// Where the tests and the fuzz target ask the writer for UDF.
#include "isoimage/Writer.h"

inline void RequestUdf(isoimage::VolumeInfo& volume) {
    volume.udf = true;
}
