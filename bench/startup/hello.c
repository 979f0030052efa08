/* The floor of the start-up benchmark: a C program printing the same line. */
#include <stdio.h>

int main(void) {
  puts("Hallo, Welt!");
  return 0;
}
