/*
 * Tests the DOS layer on real host directories: drive letters and their directories, name
 * translation, wildcard search, free space, the memory arena and the clock. The fixture builds a
 * temporary tree, maps C: and D: onto it through environment variables and then calls initDrives,
 * so a test that changes a mapping calls initDrives again. VARNOK_MEMORY_KB and resetMemory work
 * as the same kind of pair. Drive, search and memory state is shared by the whole process, which
 * is why the fixture puts it back after each test.
 */
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vpc::dos;

namespace {

// The temporary stream closes at the end of the statement, so the byte is on disk when this
// returns. A file already there is truncated.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// Clears all 26 letters, so that a mapping set in the user's shell cannot change what a test sees.
void clearDriveEnv() {
  for (char l = 'A'; l <= 'Z'; ++l) unsetenv((std::string("VARNOK_DRIVE_") + l).c_str());
}

// C: and D: on fresh temporary directories.
class DosTest : public ::testing::Test {
 protected:
  // The directories are made before initDrives because a letter mapped to a missing directory may
  // not become a drive at all. Data, wells and Sub have lower-case letters on purpose, so that DOS
  // names in capitals only match without regard to case. "outside" lies beside the two roots and
  // belongs to no drive, which makes it a target for links that leave a root.
  void SetUp() override {
    char tmpl[] = "/tmp/varnok-dos-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template must be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base = tmpl;
    c = base / "c";
    d = base / "d";
    fs::create_directories(c / "Data" / "wells");
    fs::create_directories(c / "other");
    fs::create_directories(d / "Sub");
    fs::create_directories(base / "outside");
    clearDriveEnv();
    setenv("VARNOK_DRIVE_C", c.c_str(), 1);
    setenv("VARNOK_DRIVE_D", d.c_str(), 1);
    initDrives();
  }
  // The variables go first, then initDrives and resetMemory run without them, so the next test
  // does not inherit drives on the tree deleted here or an odd memory size.
  void TearDown() override {
    clearDriveEnv();
    unsetenv("VARNOK_MEMORY_KB");
    initDrives();
    resetMemory();
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(base);
  }
  // Letter 0 asks for the current drive. A failing getDir is recorded without stopping the test,
  // and the caller then compares an unset string.
  std::string dir(char letter = 0) {
    std::string s;
    EXPECT_EQ(getDir(letter, s), kOk);
    return s;
  }
  fs::path base, c, d;
};

// Separates two errors: a letter with no drive behind it is invalid, while a known drive whose
// directory has gone is not ready. C: is the exception, as it exists even when it is configured on
// a missing directory.
TEST_F(DosTest, DrivesAndTheirErrors) {
  EXPECT_EQ(currentDrive(), 'C');
  EXPECT_TRUE(driveExists('C'));
  EXPECT_TRUE(driveExists('d'));
  EXPECT_FALSE(driveExists('E'));
  EXPECT_EQ(driveRoot('C'), c);
  std::string s;
  EXPECT_EQ(getDir('E', s), kInvalidDrive);
  EXPECT_EQ(setCurrentDrive('E'), kInvalidDrive);
  EXPECT_EQ(currentDrive(), 'C');
  EXPECT_EQ(setCurrentDrive('d'), kOk);
  EXPECT_EQ(currentDrive(), 'D');
  EXPECT_EQ(chDir("E:\\"), kInvalidDrive);

  // A letter naming a missing directory does not exist at all.
  setenv("VARNOK_DRIVE_E", (base / "missing").c_str(), 1);
  // Besides reading the new mapping, this moves the current drive from D: back to C:.
  initDrives();
  EXPECT_EQ(currentDrive(), 'C');
  EXPECT_EQ(getDir('E', s), kInvalidDrive);

  // A drive whose directory went away is not ready.
  fs::remove_all(d);
  // D: was valid at the last initDrives and nothing is initialised again here, so the lost
  // directory has to be noticed by the call itself.
  EXPECT_EQ(getDir('D', s), kNotReady);
  EXPECT_EQ(chDir("D:\\"), kNotReady);
  int err = 0;
  EXPECT_FALSE(hostPath("D:X.DAT", &err));
  EXPECT_EQ(err, kNotReady);
  EXPECT_EQ(findFirst("D:*.*", s), kNotReady);
  int spc, bps, clusters;
  EXPECT_FALSE(diskFree('D', spc, bps, clusters));

  // C: configured on a missing directory is not ready either.
  setenv("VARNOK_DRIVE_C", (base / "gone").c_str(), 1);
  initDrives();
  EXPECT_TRUE(driveExists('C'));
  EXPECT_EQ(getDir('C', s), kNotReady);
}

TEST_F(DosTest, UnreadableDriveIsNotReady) {
  // The superuser bypasses permission bits, so taking them away would not make the directory
  // unreadable.
  if (geteuid() == 0) GTEST_SKIP() << "root reads everything";
  fs::permissions(d, fs::perms::none);
  std::string s;
  EXPECT_EQ(getDir('D', s), kNotReady);
  // Giving the permissions back is enough to make the drive ready, without another initDrives:
  // readiness is not remembered from the failed call.
  fs::permissions(d, fs::perms::owner_all);
  EXPECT_EQ(getDir('D', s), kOk);
}

// With no variable set, C: falls back to the working directory of the process.
TEST_F(DosTest, StartDirectoryIsDriveC) {
  clearDriveEnv();
  initDrives();
  EXPECT_EQ(driveRoot('C'), fs::current_path());
}

// The rows run in order and each starts where the one before ended: WELLS is found only because
// the first row entered DATA. A failing row must leave the directory as it was, so its last column
// repeats the previous one.
TEST_F(DosTest, ChangeDirectory) {
  struct Case {
    const char* path;
    int rc;
    // Written as getDir reports it: upper case, no drive letter, no leading backslash, and empty
    // for the root.
    const char* after;  // C:'s directory afterwards
  };
  const Case cases[] = {
      {"data", kOk, "DATA"},                 // case-insensitive, relative
      {"WELLS", kOk, "DATA\\WELLS"},
      {"..", kOk, "DATA"},
      {"..\\..\\..\\..", kOk, ""},           // never above the root
      {"/DATA/Wells", kOk, "DATA\\WELLS"},   // both separators
      {"\\", kOk, ""},
      {"C:\\DATA\\", kOk, "DATA"},
      {".\\WELLS\\.", kOk, "DATA\\WELLS"},
      {"\\NOPE", kPathNotFound, "DATA\\WELLS"},  // unchanged on error
      {"\\DATA\\W*", kPathNotFound, "DATA\\WELLS"},
      {"", kPathNotFound, "DATA\\WELLS"},
      {"C:", kPathNotFound, "DATA\\WELLS"},
      {"\\DATA\\WELLS    ", kOk, "DATA\\WELLS"},  // blank padding of a text field
  };
  for (const auto& k : cases) {
    EXPECT_EQ(chDir(k.path), k.rc) << k.path;
    EXPECT_EQ(dir('C'), k.after) << k.path;
  }
  touch(c / "FILE.DAT");
  // The file exists, but a name that is not a directory gives the same error as a missing one.
  EXPECT_EQ(chDir("\\FILE.DAT"), kPathNotFound);
}

TEST_F(DosTest, EachDriveKeepsItsDirectory) {
  ASSERT_EQ(chDir("\\DATA"), kOk);
  // A path with a drive letter changes that drive's directory but does not make the drive current.
  ASSERT_EQ(chDir("D:SUB"), kOk);
  EXPECT_EQ(currentDrive(), 'C');
  EXPECT_EQ(dir('C'), "DATA");
  EXPECT_EQ(dir('D'), "SUB");
  EXPECT_EQ(dir(), "DATA");
  ASSERT_EQ(setCurrentDrive('D'), kOk);
  EXPECT_EQ(dir(), "SUB");
  ASSERT_EQ(chDir(".."), kOk);  // relative to the current drive D:
  EXPECT_EQ(dir('D'), "");
  EXPECT_EQ(dir('C'), "DATA");
}

// ESCAPE is a name inside C: whose target is not, so the check has to follow the link. An accepted
// link keeps its own name: the directory reads SHORT, not DATA\WELLS.
TEST_F(DosTest, SymlinksStayInsideTheRoot) {
  fs::create_directory_symlink(base / "outside", c / "ESCAPE");
  fs::create_directory_symlink(c / "Data" / "wells", c / "SHORT");
  EXPECT_EQ(chDir("\\ESCAPE"), kPathNotFound);
  int err = 0;
  EXPECT_FALSE(hostPath("\\ESCAPE\\X.DAT", &err));
  EXPECT_EQ(err, kPathNotFound);
  EXPECT_EQ(chDir("\\SHORT"), kOk);
  EXPECT_EQ(dir('C'), "SHORT");
}

// Here the link is the last part of the name, and a refusal gives kAccessDenied rather than the
// kPathNotFound of a directory link that leaves the root. A dangling link is judged by where its
// target would be, so LATER.TXT passes and DANGLE.TXT does not. A loop never reaches a target and
// is refused.
TEST_F(DosTest, AFileNameThatIsALinkStaysInsideTheRoot) {
  touch(base / "outside" / "secret.txt");
  touch(c / "Data" / "in.txt");
  fs::create_symlink(base / "outside" / "secret.txt", c / "RD.TXT");
  fs::create_symlink("../outside/new.txt", c / "DANGLE.TXT");     // would create outside
  fs::create_symlink("Data/in.txt", c / "NEAR.TXT");
  fs::create_symlink(c / "Data" / "gone.txt", c / "LATER.TXT");    // dangling, but inside
  fs::create_symlink("LOOP1.TXT", c / "LOOP2.TXT");
  fs::create_symlink("LOOP2.TXT", c / "LOOP1.TXT");
  fs::create_symlink("RD.TXT", c / "CHAIN.TXT");                  // through another link
  struct Case {
    const char* name;
    bool allowed;
  };
  for (Case t : {Case{"RD.TXT", false}, Case{"rd.txt", false}, Case{"DANGLE.TXT", false},
                 Case{"LOOP1.TXT", false}, Case{"CHAIN.TXT", false}, Case{"NEAR.TXT", true},
                 Case{"LATER.TXT", true}}) {
    int err = kOk;
    auto p = hostPath(t.name, &err);
    EXPECT_EQ(p.has_value(), t.allowed) << t.name;
    EXPECT_EQ(err, t.allowed ? kOk : kAccessDenied) << t.name;
  }
  EXPECT_FALSE(fs::exists(base / "outside" / "new.txt"));
}

// An existing file comes back in its host spelling, as WELL.DAT gives Well.Dat, because the host
// may tell the cases apart. A new name is kept as typed, but its directory must exist.
TEST_F(DosTest, HostPathFindsExistingNamesAndKeepsNewOnes) {
  touch(c / "Data" / "Well.Dat");
  touch(d / "Sub" / "f.txt");
  ASSERT_EQ(chDir("D:\\SUB"), kOk);
  struct Case {
    const char* name;
    fs::path expect;  // empty: fails with err
    int err;
  };
  const Case cases[] = {
      {"DATA\\WELL.DAT", c / "Data" / "Well.Dat", kOk},
      {"C:\\data\\well.dat", c / "Data" / "Well.Dat", kOk},
      {"C:/DATA/NEW.DAT", c / "Data" / "NEW.DAT", kOk},
      {"NEW.DAT", c / "NEW.DAT", kOk},
      {"D:F.TXT", d / "Sub" / "f.txt", kOk},         // D:'s own directory
      {"D:..\\G.TXT", d / "G.TXT", kOk},
      {"D:\\..\\..\\H.TXT", d / "H.TXT", kOk},
      {"NOPE\\X.DAT", {}, kPathNotFound},
      {"E:X.DAT", {}, kInvalidDrive},
      {"*.DAT", {}, kFileNotFound},
      {"", {}, kFileNotFound},
  };
  for (const auto& k : cases) {
    // Starts at a value no row expects, so a successful call has to store kOk itself.
    int err = -1;
    auto p = hostPath(k.name, &err);
    EXPECT_EQ(err, k.err) << k.name;
    if (k.expect.empty()) EXPECT_FALSE(p) << k.name;
    else EXPECT_EQ(p.value_or(""), k.expect) << k.name;
  }
}

// Collects a whole search. findNext takes no pattern, so it continues the search that findFirst
// began, and searches cannot be interleaved here. rc receives the result of findFirst, not the
// code that ended the loop.
std::vector<std::string> listing(const std::string& pattern, int* rc = nullptr) {
  std::vector<std::string> names;
  std::string n;
  int r = findFirst(pattern, n);
  if (rc) *rc = r;
  while (r == kOk) {
    names.push_back(n);
    r = findNext(n);
  }
  // A search that found something must end with kNoMoreFiles. With no names, another code such as
  // a bad path is allowed, and the caller checks it through rc.
  EXPECT_TRUE(r == kNoMoreFiles || names.empty()) << pattern;
  return names;
}

// Several files are there to be left out because they do not fit the 8.3 form: longfilename.txt,
// two.dots.x, .hidden, X.DATA and A B.DAT. The directory DIR.DAT is left out too. The vectors are
// compared in order, so results must be sorted and in capitals.
TEST_F(DosTest, FindFilesWithWildcards) {
  for (const char* f : {"WELL1.DAT", "well2.dat", "Wall.Dat", "README", "longfilename.txt",
                        "two.dots.x", ".hidden", "X.DATA", "A B.DAT", "TEST.X"})
    touch(c / f);
  fs::create_directory(c / "DIR.DAT");
  touch(c / "Data" / "INNER.DAT");
  using V = std::vector<std::string>;
  struct Case {
    const char* pattern;
    V names;
  };
  const Case cases[] = {
      {"*.DAT", V{"WALL.DAT", "WELL1.DAT", "WELL2.DAT"}},
      {"*.dat", V{"WALL.DAT", "WELL1.DAT", "WELL2.DAT"}},
      {"W?LL*.*", V{"WALL.DAT", "WELL1.DAT", "WELL2.DAT"}},
      {"WELL?.DAT", V{"WELL1.DAT", "WELL2.DAT"}},
      {"*.*", V{"README", "TEST.X", "WALL.DAT", "WELL1.DAT", "WELL2.DAT"}},
      {"*", V{"README"}},
      {"README", V{"README"}},
      {"T*ST.?", V{"TEST.X"}},  // what follows "*" in a field is ignored
      {"WELL1.DAT", V{"WELL1.DAT"}},
      {"DATA\\*.*", V{"INNER.DAT"}},
      {"C:/data/*.DAT", V{"INNER.DAT"}},
      {"NONE*.*", V{}},
  };
  for (const auto& k : cases) EXPECT_EQ(listing(k.pattern), k.names) << k.pattern;

  int rc = 0;
  listing("NONE*.*", &rc);
  EXPECT_EQ(rc, kNoMoreFiles);
  listing("NOPE\\*.*", &rc);
  EXPECT_EQ(rc, kPathNotFound);
  listing("E:*.*", &rc);
  EXPECT_EQ(rc, kInvalidDrive);
  std::string n = "junk";
  // With no search under way, findNext keeps giving the same code and empties the name, so no
  // stale name is left.
  EXPECT_EQ(findNext(n), kNoMoreFiles);
  EXPECT_EQ(findNext(n), kNoMoreFiles);
  EXPECT_EQ(n, "");
}

// The three numbers must multiply to the free bytes with at most 65535 clusters. One 512-byte
// sector per cluster reaches only 33553920 bytes, so a larger disk needs more sectors in each
// cluster.
TEST_F(DosTest, FreeSpaceMultipliesOut) {
  int spc = 0, bps = 0, clusters = 0;
  ASSERT_TRUE(diskFree('c', spc, bps, clusters));
  struct statvfs st;
  ASSERT_EQ(statvfs(c.c_str(), &st), 0);
  unsigned long long bytes = (unsigned long long)st.f_bavail * st.f_frsize;
  unsigned long long shown = (unsigned long long)spc * bps * clusters;
  EXPECT_EQ(bps, 512);
  EXPECT_LE(clusters, 65535);
  EXPECT_LE(shown, bytes);
  EXPECT_LT(bytes - shown, (unsigned long long)spc * bps * 2);  // rounding only (free space may move)
  EXPECT_FALSE(diskFree('E', spc, bps, clusters));
}

// Sizes are in paragraphs of 16 bytes and a returned 0 means failure. The first two blocks leave
// 1000 - 800 = 200 free at the end.
TEST(MemoryArenaTest, FirstFitReleaseAndLargestFree) {
  MemoryArena m;
  m.reset(1000);
  EXPECT_EQ(m.largestFree(), 1000u);
  unsigned a = m.allocate(400), b = m.allocate(400);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(m.largestFree(), 200u);
  EXPECT_EQ(m.allocate(201), 0u);  // exhausted: nothing fits
  m.release(a);
  EXPECT_EQ(m.largestFree(), 400u);
  unsigned c = m.allocate(100);  // first fit: the hole a left
  EXPECT_EQ(c, a);
  EXPECT_EQ(m.largestFree(), 300u);
  // The hole has 300 left, so 250 fits there and the 200 at the end stays the largest.
  unsigned e = m.allocate(250);  // goes into the hole's rest, 50 left there
  ASSERT_NE(e, 0u);
  EXPECT_EQ(m.largestFree(), 200u);
  EXPECT_NE(m.allocate(200), 0u);
  EXPECT_EQ(m.largestFree(), 50u);
  EXPECT_EQ(m.allocate(51), 0u);

  // Each block has its own bytes, 16 per paragraph.
  uint8_t* pb = m.data(b);
  ASSERT_NE(pb, nullptr);
  pb[0] = 1;
  // The last byte of the block: 400 paragraphs are 6400 bytes.
  pb[400 * 16 - 1] = 2;
  EXPECT_EQ(m.data(c)[0], 0);
  m.release(b);
  EXPECT_EQ(m.data(b), nullptr);
  m.release(b);  // twice is harmless
  m.release(12345);
  EXPECT_EQ(m.largestFree(), 450u);  // b's 400 joined with the 50 left before it
}

// A KB is 64 paragraphs, and 200 KB are taken off first: 300 gives 100 * 64 = 6400. Text that is
// no number and negative values count as unset, and 100000 would give 6387200, so it is capped at
// 65535.
TEST_F(DosTest, ConventionalMemoryFromEnvironment) {
  struct Case {
    const char* kb;
    unsigned paragraphs;
  };
  const Case cases[] = {
      {nullptr, (640 - 200) * 64},  // a real PC's 440 KB or so
      {"640", (640 - 200) * 64},
      {"300", 100 * 64},
      {"100", 0},                   // less than the program itself
      {"junk", (640 - 200) * 64},
      {"-5", (640 - 200) * 64},
      {"100000", 0xFFFF},           // DOS counts in 16 bits
  };
  for (const auto& k : cases) {
    if (k.kb) setenv("VARNOK_MEMORY_KB", k.kb, 1);
    else unsetenv("VARNOK_MEMORY_KB");
    resetMemory();
    EXPECT_EQ(memory().totalParagraphs(), k.paragraphs) << (k.kb ? k.kb : "unset");
    EXPECT_EQ(memory().largestFree(), k.paragraphs);
  }
  setenv("VARNOK_MEMORY_KB", "100", 1);
  resetMemory();
  EXPECT_EQ(memory().allocate(1), 0u);
  // resetMemory also gives back every block.
  setenv("VARNOK_MEMORY_KB", "201", 1);
  resetMemory();
  // 201 KB leaves one KB, 64 paragraphs, which this block uses up completely.
  EXPECT_NE(memory().allocate(64), 0u);
  EXPECT_EQ(memory().largestFree(), 0u);
  resetMemory();
  EXPECT_EQ(memory().largestFree(), 64u);
}

TEST(DosMisc, ClockAndEnvironment) {
  int h, m, s, hs, y, mo, d;
  getTime(h, m, s, hs);
  getDate(y, mo, d);
  // Second 60 is allowed for a leap second.
  EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s <= 60 && hs >= 0 && hs < 100);
  EXPECT_TRUE(y >= 2020 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31);
  setenv("VARNOK_TEST_VAR", "value", 1);
  EXPECT_EQ(getEnv("VARNOK_TEST_VAR"), "value");
  unsetenv("VARNOK_TEST_VAR");
  EXPECT_FALSE(getEnv("VARNOK_TEST_VAR"));
}

}  // namespace
