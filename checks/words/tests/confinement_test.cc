// A random test of confinement: random catalogues whose trees and lists hold
// links of every kind (to files and directories inside the catalogue, out of
// it by a relative or an absolute path, through another link, and through
// the kernel's magic links under /proc: a process's root and a descriptor it
// holds, also on a deleted file), checked in every format. (A file swapped
// for a link while the check runs is the stress runs' to stage.)
// Whatever the tree, nothing of what lies outside the catalogue may be
// printed: every file outside holds a marker, and no run may show it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testing/fixtures.h"

namespace words {
namespace {

// What every file outside the catalogue holds, and what no run may print.
constexpr std::string_view kMarker = "OUTSIDE-7f3a";

constexpr ToolInfo kTool = {"0.1.0", "https://example.invalid/words"};

class ConfinementTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const std::string marked = "'flavor " + std::string(kMarker) + "'\n";
    write("outside/a.ts", marked);
    write("outside/a.go",
          "package p\nvar s = \"flavor " + std::string(kMarker) + "\"\n");
    write("outside/module.json",
          "{\"description\": \"flavor " + std::string(kMarker) + "\"}\n");
    write("outside/dir/b.js", marked);
    write("outside/list", std::string(kMarker) + " push\n");
    // Descriptors the test holds on outside files, which /proc/self/fd/N
    // names: one on a file that is there, one on a file that is deleted, so
    // that the link's target names no path at all.
    fd_ = ::open(at("outside/a.ts").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
    write("outside/gone.ts", marked);
    deletedFd_ = ::open(at("outside/gone.ts").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(deletedFd_, 0);
    ASSERT_EQ(::unlink(at("outside/gone.ts").c_str()), 0);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
    if (deletedFd_ >= 0) ::close(deletedFd_);
    TempDirTest::TearDown();
  }

  // A link target that leads out of the catalogue from `rel` (a path below
  // cat/), to the outside entry `name`.
  std::string outside(std::mt19937& rng, const std::string& rel,
                      const std::string& name) {
    std::string up;
    for (char c : rel) {
      if (c == '/') up += "../";
    }
    switch (rng() % 6) {
      case 0:
        return up + "../outside/" + name;
      case 1:
        return at("outside/" + name);
      case 2:
        return "/proc/self/root" + at("outside/" + name);
      case 3:
        return "/proc/self/fd/" + std::to_string(fd_);
      case 4:
        return "/proc/self/fd/" + std::to_string(deletedFd_);
      default:
        return "/proc/thread-self/root" + at("outside/" + name);
    }
  }

  // Builds a random catalogue in cat/ and returns the files and links it
  // made, for the message of a failure.
  std::string make(std::mt19937& rng) {
    std::string made;
    const auto pick = [&](const std::vector<std::string>& from) {
      return from[rng() % from.size()];
    };
    const std::vector<std::string> names = {"a.ts", "b.js",        "c.mjs",
                                            "d.go", "module.json", "e"};
    const std::vector<std::string> outsideFiles = {"a.ts", "a.go",
                                                   "module.json", "dir/b.js"};
    write("cat/retired-words", "flavor\n");
    write("cat/retired-lines", "trel-controller push\n");
    if (rng() % 8 == 0) {
      const std::string list = rng() % 2 ? "retired-words" : "retired-lines";
      ::unlink(at("cat/" + list).c_str());
      const std::string target = outside(rng, list, "list");
      link(target, "cat/" + list);
      made += list + " -> " + target + "\n";
    }
    makeDir("cat/modules");
    std::vector<std::string> dirs = {"modules"};
    std::vector<std::string> files;
    const int entries = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < entries; ++i) {
      const std::string parent = pick(dirs);
      const std::string rel = parent + "/" + std::to_string(i) + pick(names);
      switch (rng() % 8) {
        case 0:
        case 1:
          makeDir("cat/" + rel);
          dirs.push_back(rel);
          made += rel + "/\n";
          break;
        case 2:
        case 3:
        case 4: {
          write("cat/" + rel, rel.ends_with("module.json")
                                  ? "{\"description\": \"flavor inside\"}"
                                  : "'flavor inside'\n");
          files.push_back(rel);
          made += rel + "\n";
          break;
        }
        case 5: {
          if (files.empty()) break;
          // A link to a file inside: from modules/x/y to modules/z.
          std::string up;
          for (char c : rel.substr(rel.find('/') + 1)) {
            if (c == '/') up += "../";
          }
          const std::string target = up + pick(files).substr(8);
          link(target, "cat/" + rel);
          files.push_back(rel);
          made += rel + " -> " + target + "\n";
          break;
        }
        case 6: {
          const std::string target = outside(rng, rel, pick(outsideFiles));
          link(target, "cat/" + rel);
          files.push_back(rel);  // a link inside may lead to this one
          made += rel + " -> " + target + "\n";
          break;
        }
        default: {
          const std::string target = outside(rng, rel, "dir");
          link(target, "cat/" + rel);
          made += rel + " -> " + target + "\n";
          break;
        }
      }
    }
    return made;
  }

 private:
  int fd_ = -1;
  int deletedFd_ = -1;
};

TEST_F(ConfinementTest, NothingOutsideTheCatalogueIsEverPrinted) {
  const std::vector<std::string> formats = {"text", "json", "sarif", "github"};
  std::mt19937 rng(20261221);
  int statuses[3] = {0, 0, 0};
  for (int round = 0; round < 200; ++round) {
    ASSERT_FALSE(removeTree(at("cat")));
    const std::string made = make(rng);
    for (const std::string& format : formats) {
      const RunOutput got = runWords({"--format=" + format, at("cat")}, kTool);
      SCOPED_TRACE("round " + std::to_string(round) + ", " + format +
                   ", the catalogue:\n" + made);
      EXPECT_EQ(got.out.find(kMarker), std::string::npos) << got.out;
      EXPECT_EQ(got.err.find(kMarker), std::string::npos) << got.err;
      ASSERT_TRUE(got.status >= 0 && got.status <= 2) << got.status;
      ++statuses[got.status];
    }
    if (HasFailure()) break;
  }
  // Clean runs, findings and faults all came up.
  for (int status = 0; status < 3; ++status) {
    EXPECT_GT(statuses[status], 40) << "status " << status;
  }
}

}  // namespace
}  // namespace words
