/*
 * Checks that mount-table text is reduced to the mounts whose file system type is exactly iso9660
 * or udf, as pairs of mount point and type ordered by mount point. The checks cover the octal
 * escapes of names and a later mount on the same point hiding an earlier one. They also check that
 * TMountedOpticalDrives reads its table file again on each List call.
 */
#include "platform/OpticalDrives.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using TDrives = std::vector<TOpticalDrive>;

// N counts the literal's terminating NUL, so the string takes N - 1 bytes and keeps any NUL inside
// the text; a string built from the bare pointer would stop at the first one. For "a\0b", N is 4
// and the string holds three bytes.
template <size_t N> std::string WithNul(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A mount table as the kernel writes it: discs among other file systems.
constexpr char kTable[] = "sysfs /sys sysfs rw,nosuid 0 0\n"
                          "/dev/sda1 / ext4 rw,relatime 0 0\n"
                          "/dev/sr1 /media/user/DISC\\0402 udf ro,nosuid 0 0\n"
                          "tmpfs /run tmpfs rw 0 0\n"
                          "/dev/sr0 /media/user/POMU iso9660 ro,nosuid,nodev 0 0\n"
                          "/dev/loop3 /mnt/image iso9660 ro 0 0\n"
                          "fuseiso /mnt/fuse fuse.fuseiso ro 0 0\n";

// The type alone decides: the loop image is taken, while fuse.fuseiso, ext4, sysfs and tmpfs are
// not. The \040 in the first disc's mount point has become a blank.
TEST(OpticalDrives, TakesTheDiscsOfAMountTableInMountPointOrder) {
    EXPECT_EQ(ParseOpticalMounts(kTable), (TDrives{{"/media/user/DISC 2", "udf"},
                                                   {"/media/user/POMU", "iso9660"},
                                                   {"/mnt/image", "iso9660"}}));
}

// Only three octal digits make an escape: \4 and \9zz are not escapes, and neither is \400, whose
// value is over a byte, so each keeps its backslash. In that case /m/x is listed first yet comes
// out second, which shows the ordering. A line with fewer than three fields is skipped, and so is
// one whose mount point is not absolute. A fourth field is not needed.
TEST(OpticalDrives, ReadsTheNamesAndLinesOfAnyTable) {
    const struct {
        const char* what;
        std::string table;
        TDrives drives;
    } cases[] = {
        {"empty", "", {}},
        {"no disc", "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\n", {}},
        {"escapes of blank, tab, newline, backslash",
         "/dev/sr0 /m/a\\040b\\011c\\012d\\134e iso9660 ro 0 0\n",
         {{"/m/a b\tc\nd\\e", "iso9660"}}},
        {"a backslash that is no escape stays",
         "/dev/sr0 /m/x\\4y\\9zz\\ iso9660 ro 0 0\n/dev/sr1 /m/q\\400 udf ro 0 0\n",
         {{"/m/q\\400", "udf"}, {"/m/x\\4y\\9zz\\", "iso9660"}}},
        {"tabs, many blanks, no last newline", "/dev/sr0\t /m/d \t udf", {{"/m/d", "udf"}}},
        {"short and odd lines are skipped",
         "\n\n/dev/sr0 /m/a\n/dev/sr0\nnone relative iso9660 ro\n/dev/sr0 /m/b iso9660\n",
         {{"/m/b", "iso9660"}}},
        {"types compare exactly", "/dev/sr0 /m/a ISO9660 ro\n/dev/sr0 /m/b udf2 ro\n", {}},
        {"a later mount hides an earlier one on the same point",
         "/dev/sr0 /m/a iso9660 ro\ntmpfs /m/a tmpfs rw\n/dev/sda /m/b ext4 rw\n"
         "/dev/sr1 /m/b udf ro\n",
         {{"/m/b", "udf"}}},
        {"a NUL byte is data",
         WithNul("/dev/sr0 /m/\0x iso9660 ro\n"),
         {{std::string("/m/\0x", 5), "iso9660"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOpticalMounts(c.table), c.drives) << c.what;
}

// The constructor only takes the path, so the file need not exist yet. With no file there are no
// drives. Each inner block closes its ofstream before List runs, and each List shows the file as
// it is then, so nothing is kept between calls.
TEST(OpticalDrives, TheRealListReadsItsTableAnewEachTime) {
    TTempDir dir;
    const std::string path = dir.file("mounts");
    TMountedOpticalDrives drives(path);
    EXPECT_EQ(drives.List(), TDrives{}) << "no table: no drives";
    { std::ofstream(path) << kTable; }
    EXPECT_EQ(drives.List().size(), 3u);
    { std::ofstream(path) << "/dev/sr0 /media/cd udf ro 0 0\n"; }
    EXPECT_EQ(drives.List(), (TDrives{{"/media/cd", "udf"}}));
}

} // namespace
