// Each call the layers above platform/ must not make, chosen by KV_CALL_<name>
// (KV_CALL_ALL: every one). Built without the forbidden-names header it
// compiles; with it, each call alone must fail.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#if defined(KV_CALL_ALL) || defined(KV_CALL_SDL)
#include <SDL2/SDL.h>
#endif

int main() {
#if defined(KV_CALL_ALL) || defined(KV_CALL_rand)
  (void)std::rand();
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_srand)
  std::srand(1);
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_time)
  (void)std::time(nullptr);
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_fopen)
  if (std::FILE* f = std::fopen("/dev/null", "rb")) std::fclose(f);
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_printf)
  std::printf("%d\n", 1);
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_getenv)
  (void)std::getenv("HOME");
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_quick_exit)
  if (std::getchar() == -2) std::quick_exit(0);
#endif
#if defined(KV_CALL_ALL) || defined(KV_CALL_exit)
  std::exit(0);
#endif
  return 0;
}
