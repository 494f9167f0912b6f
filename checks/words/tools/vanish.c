// A library that the stress runs preload into the words command to stage
// what no timing could: when the command opens the path that
// WORDS_STRESS_VANISH names, the path is removed right before the real
// call, so that a file or directory vanishes between the listing of its
// directory and its reading; when it opens the path that WORDS_STRESS_SWAP
// names, the path is replaced right before the real call by a symbolic link
// to WORDS_STRESS_SWAP_TO, so that a link is swapped in after the listing.
// It sees open, open64, openat, openat64, opendir and openat2 through
// syscall, a path relative to a directory descriptor taken as that
// directory's path joined with it. Every other call passes unchanged.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

// Stores in `out` the path that `path` names from the directory `dirFd`.
static int absolute(int dirFd, const char* path, char* out, size_t size) {
  if (path[0] == '/') return snprintf(out, size, "%s", path) < (int)size;
  char dir[PATH_MAX];
  if (dirFd == AT_FDCWD) {
    if (getcwd(dir, sizeof dir) == NULL) return 0;
  } else {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", dirFd);
    const ssize_t n = readlink(self, dir, sizeof dir - 1);
    if (n < 0) return 0;
    dir[n] = '\0';
  }
  return snprintf(out, size, "%s/%s", dir, path) < (int)size;
}

static void stage(int dirFd, const char* path) {
  const char* vanish = getenv("WORDS_STRESS_VANISH");
  const char* swap = getenv("WORDS_STRESS_SWAP");
  const char* to = getenv("WORDS_STRESS_SWAP_TO");
  if (vanish == NULL && (swap == NULL || to == NULL)) return;
  char full[2 * PATH_MAX];
  if (!absolute(dirFd, path, full, sizeof full)) return;
  if (vanish != NULL && strcmp(full, vanish) == 0 && remove(full) != 0 &&
      errno != ENOENT) {
    perror("vanish");
  }
  if (swap != NULL && to != NULL && strcmp(full, swap) == 0) {
    // A directory is moved aside, so that what it held is still there
    // for whoever took its descriptor before.
    char aside[2 * PATH_MAX + 8];
    snprintf(aside, sizeof aside, "%s.aside", full);
    if (rename(full, aside) != 0 && errno != ENOENT) perror("swap");
    if (symlink(to, full) != 0 && errno != EEXIST) perror("swap");
  }
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  stage(AT_FDCWD, path);
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  stage(AT_FDCWD, path);
  int (*real)(const char*, int, ...) = dlsym(RTLD_NEXT, "open64");
  return real(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  stage(dirFd, path);
  int (*real)(int, const char*, int, ...) = dlsym(RTLD_NEXT, "openat");
  return real(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  stage(dirFd, path);
  int (*real)(int, const char*, int, ...) = dlsym(RTLD_NEXT, "openat64");
  return real(dirFd, path, flags, mode);
}

DIR* opendir(const char* path) {
  stage(AT_FDCWD, path);
  DIR* (*real)(const char*) = dlsym(RTLD_NEXT, "opendir");
  return real(path);
}

long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
  va_end(ap);
  if (number == SYS_openat2) stage((int)a[0], (const char*)a[1]);
  long (*real)(long, ...) = dlsym(RTLD_NEXT, "syscall");
  return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
