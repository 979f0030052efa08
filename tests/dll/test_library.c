/* A host library for the DLL-call tests: functions that show how the runtime
   passes 16-bit, 32-bit and pointer arguments, takes results, and keeps the
   library loaded for the run. */
#include <stdint.h>
#include <string.h>

int32_t no_arguments(void) { return 42; }

/* "%&" with 1 and 2: the 16-bit argument first, the 32-bit one second. */
int32_t place(int16_t a, int32_t b) { return (int32_t)a * 1000 + b; }

uint16_t all_ones(void) { return 65535; }

int32_t add(int32_t a, int32_t b) { return a + b; }

int32_t big(void) { return 123456789; }

/* Writes a text into the caller's buffer; answers its length. */
int32_t fill(char* p, int32_t n) {
  static const char text[] = "native";
  if (!p || n < (int32_t)sizeof text) return -1;
  memcpy(p, text, sizeof text);
  return (int32_t)(sizeof text - 1);
}

int32_t is_null(const void* p) { return p == 0; }

/* Counts its calls: the count goes on only while the library stays loaded. */
int32_t counter(void) {
  static int32_t calls;
  return ++calls;
}
