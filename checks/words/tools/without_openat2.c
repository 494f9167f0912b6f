// Runs a command as on a kernel without openat2 (older than 5.6, or behind
// a filter of system calls that does not know it): a filter installed
// before the command starts answers every openat2 with the errno that the
// first argument names, ENOSYS or EPERM, and lets every other call pass.
// The stress runs put the words command behind it, so that its walk by
// names beneath the root, not the kernel's, is what confines it.
// Usage: without_openat2 ENOSYS|EPERM COMMAND [ARG...]
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef __NR_openat2
#define __NR_openat2 437  // the same on every architecture
#endif

#if defined(__x86_64__)
#define NATIVE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define NATIVE_ARCH AUDIT_ARCH_AARCH64
#else
#error "without_openat2: no audit architecture known for this machine"
#endif

int main(int argc, char** argv) {
  if (argc < 3 ||
      (strcmp(argv[1], "ENOSYS") != 0 && strcmp(argv[1], "EPERM") != 0)) {
    fprintf(stderr, "usage: without_openat2 ENOSYS|EPERM COMMAND [ARG...]\n");
    return 2;
  }
  const unsigned err = strcmp(argv[1], "EPERM") == 0 ? EPERM : ENOSYS;
  struct sock_filter filter[] = {
      // A call of another architecture's numbering passes: its numbers
      // mean other calls.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NATIVE_ARCH, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog prog = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
    perror("without_openat2: installing the filter");
    return 2;
  }
  execvp(argv[2], argv + 2);
  perror("without_openat2: running the command");
  return 127;
}
