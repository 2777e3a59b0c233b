#pragma once

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: the run stops as on a crash, so libFuzzer keeps the
// input and the corpus replay fails.
[[noreturn]] inline void FuzzCheckFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? void() : FuzzCheckFailed(#condition, __FILE__, __LINE__))
