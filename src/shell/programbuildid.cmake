# Writes the header with the build id that the executable and its program module compare when
# the module is loaded: the version and a hash of the files both are made from. Two builds of
# different sources get different ids; within one build the id stays as it is, and the header is
# only rewritten when it changes.
#
#   cmake -DOUTPUT=<header> -DVERSION=<version> "-DINPUTS=<file>;<file>..." -P programbuildid.cmake
set(digests "")
foreach(input IN LISTS INPUTS)
    file(SHA256 "${input}" digest)
    string(APPEND digests "${digest}")
endforeach()
string(SHA256 hash "${digests}")
string(SUBSTRING "${hash}" 0 16 hash)
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT [[
#pragma once

// Generated at build time (src/shell/programbuildid.cmake). The executable takes its program
// module only when both carry this id.
inline constexpr char ProgramBuildId[] = "@VERSION@-@hash@";
]] @ONLY)
