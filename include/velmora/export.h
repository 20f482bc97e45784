// VELMORA_API marks what the library exports: every public class and free
// function. The shared library is built with hidden visibility, so whatever
// lacks the mark stays internal to it.
#pragma once

#define VELMORA_API __attribute__((visibility("default")))
