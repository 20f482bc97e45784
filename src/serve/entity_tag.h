// Strong entity tags for the service's pictures. A picture is a pure
// function of its canonical request and of the build that draws it (the
// program file and the fonts it loads), so its tag is an xxHash (XXH3, 128
// bits) of both: the same on every instance of one build, and new with any
// change to the program, its fonts or the shared libraries that shape the
// bytes it writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The identity of the build: 32 hexadecimal digits of a hash of the files'
// bytes, read in order. Raises "Unable to open file "<path>": <the system's
// text>" (file-open error) for a file that cannot be read.
std::string BuildIdentity(const std::vector<std::string>& files);

// The files of the shared libraries loaded in this process whose code shapes
// a picture's bytes: cairo and pixman (SVG and PDF), FreeType (the outlines),
// libdeflate and zlib (the compressed data). A distribution's update of one
// changes its file, and so the identity of a build that reads them.
std::vector<std::string> PictureLibraryFiles();

// The tag of a canonical request drawn by a build, quoted: "\"<32 hex>\"".
// Pure.
std::string EntityTag(std::string_view build, std::string_view canonical);

// Whether an If-None-Match header's value names tag: "*", or a comma list of
// tags in which one equals it (a weak "W/" tag compares by its opaque part,
// as the weak comparison of a conditional GET does). Pure.
bool MatchesEntityTag(std::string_view ifNoneMatch, std::string_view tag);

}  // namespace velmora
