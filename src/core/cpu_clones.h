#pragma once
// Functions marked BRUSHVALE_AVX2_CLONES are compiled twice, for AVX2 and for the
// plain instruction set, and the program picks one when it is loaded. For loops
// whose plain-x86-64 vector code lacks the wide multiplies they need.
// ThreadSanitizer cannot run code that early (its runtime is not set up yet), so
// its builds take the plain version only; so do other processors than x86-64.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BRUSHVALE_NO_CPU_CLONES
#endif
#endif
#if defined(__SANITIZE_THREAD__) || !defined(__x86_64__)
#define BRUSHVALE_NO_CPU_CLONES
#endif

#if defined(BRUSHVALE_NO_CPU_CLONES)
#define BRUSHVALE_AVX2_CLONES
#else
#define BRUSHVALE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
