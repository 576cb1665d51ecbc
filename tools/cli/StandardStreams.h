// SPDX-License-Identifier: Apache-2.0
#pragma once
// The standard streams of a run: checked, since a script reads its results there.

#include "Streams.h"

namespace cli {

// A standard descriptor closed by the caller (">&-") is taken up by /dev/null opened for reading,
// so that no file this run opens becomes its standard output and every write to it still fails,
// as a write to a closed descriptor does.
void ReserveStandardStreams();

// The run's status once its results are out: a standard output that could not be written (a full
// disk, a closed descriptor) is named on err, and a run that was done fails with 1.
int FinishOutput(const Streams& s, int status);

} // namespace cli
