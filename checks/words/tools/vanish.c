// A library that the stress runs preload into the words command: when the
// command opens the path that WORDS_STRESS_VANISH names (with open or
// opendir), the path is removed right before the real call, so that a file
// or directory vanishes between the listing of its directory and its
// reading, as no timing could stage it. Every other call passes unchanged.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void vanish(const char* path) {
  const char* target = getenv("WORDS_STRESS_VANISH");
  if (target != NULL && strcmp(path, target) == 0 && remove(path) != 0 &&
      errno != ENOENT) {
    perror("vanish");
  }
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  vanish(path);
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  vanish(path);
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open64");
  return real(path, flags, mode);
}

DIR* opendir(const char* path) {
  vanish(path);
  DIR* (*real)(const char*) = dlsym(RTLD_NEXT, "opendir");
  return real(path);
}
