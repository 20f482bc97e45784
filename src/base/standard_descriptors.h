// Descriptors 0, 1 and 2 made sure to be open before a program opens any
// file, so that no file it opens takes the number of standard input, output
// or error and is read or written as one of them. One that was closed is
// opened on /dev/null the other way round (standard input for writing only,
// output and error for reading only): a read of a closed standard input, or
// a write to a closed output, still fails (EBADF) as it would have, instead
// of reading nothing or writing into the void. Call it first in main.
#pragma once

namespace velmora {

void OpenStandardDescriptors();

}  // namespace velmora
