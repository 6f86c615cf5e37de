// The C-library symbol versions the receiver build binds. The receiver's C
// library is old and refuses a plug-in that asks for a version it lacks, while
// the cross compiler's library binds its newest versions by default. The
// receiver build force-includes this header into every plug-in file; a
// directive here only takes effect in a file that calls the function.
//
// The dynamic-loading calls moved into libc.so.6 with new default versions;
// their original versions are still exported, and on an older receiver the
// same versions are found in libdl.so.2, which the receiver build lists as
// needed.
#pragma once

#include <features.h>  // defines __GLIBC__

#if defined(__mips__) && defined(__GLIBC__)
__asm__(".symver dlopen,dlopen@GLIBC_2.2");
__asm__(".symver dlsym,dlsym@GLIBC_2.0");
__asm__(".symver dlclose,dlclose@GLIBC_2.0");
__asm__(".symver dlerror,dlerror@GLIBC_2.0");
#endif
