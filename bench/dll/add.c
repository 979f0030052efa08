/* The host function of the DLL-call benchmark: called a million times by a
   program through WIN.INI's [DLL] mapping and by Python's ctypes. */
#include <stdint.h>

int32_t add(int32_t a, int32_t b) { return a + b; }
