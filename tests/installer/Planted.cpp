// A library planted under the platform library's name: it leaves a mark
// when a program loads it.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void Planted() {
  if (const char* mark = std::getenv("TOLVAR_PLANTED_MARK"))
    if (FILE* f = std::fopen(mark, "w")) std::fclose(f);
}
