// Keeps the layers above platform/ off the machine by construction: every
// file of core, audio, framework and game is compiled with this header in
// front (see CMakeLists.txt), so a call to one of these names fails to
// compile instead of waiting for the symbol scan.
//   rand, srand       KVRandom, seedable, so that replays repeat
//   time, exit ...    KVGetTicks and the stop sequence
//   fopen, printf     the platform's files and the error reports
//   getenv            the platform's folders and settings
//   SDL               only the platform's back end knows it
#pragma once

// The declarations come first, before the names are taken (the standard
// algorithms call rand themselves).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#define rand(...) KV_FORBIDDEN_rand_use_KVRandom
#define srand(...) KV_FORBIDDEN_srand_use_KVRandom
#define time(...) KV_FORBIDDEN_time_use_KVGetTicks
#define exit(...) KV_FORBIDDEN_exit_use_the_stop_sequence
#define quick_exit(...) KV_FORBIDDEN_exit_use_the_stop_sequence
#define fopen(...) KV_FORBIDDEN_fopen_use_the_platform_files
#define printf(...) KV_FORBIDDEN_printf_report_a_KVStatus
#define getenv(...) KV_FORBIDDEN_getenv_use_the_platform

// Every SDL2 header declares its functions with SDLCALL.
#pragma GCC poison SDLCALL
