// Shares of a folder and lists of files given to brimwick-check.
#include "check_run.h"
#include "shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Paths of the files a quiet run checked, from its result lines.
std::vector<std::string> CheckedPaths(const CheckRun &run)
{
    std::vector<std::string> paths;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t end = line.find(": Wynik walidacji: ");
        if (end != std::string::npos)
            paths.push_back(line.substr(0, end));
    }
    return paths;
}

// A small tree of files that need no schema.
void WriteTree(const TempDir &dir)
{
    for (int i = 0; i < 24; ++i)
        dir.Write(
            "tree/" + std::string(i % 3 ? "" : "sub/") + "f" + std::to_string(i) + ".xml", "<a/>");
}

} // namespace

TEST(ShardTest, ParsesOnlyKOfNWithKFromOneToN)
{
    ASSERT_TRUE(ParseShard("1/3"));
    EXPECT_EQ(ParseShard("2/3")->index, 2u);
    EXPECT_EQ(ParseShard("3/3")->count, 3u);
    for (const char *bad : {"0/3", "4/3", "1/0", "0/0", "a/3", "1/3x", "1 /3", "", "1/", "/3",
             "-1/3", "1/-3", "13", "1/2/3", "99999999999/99999999999"})
        EXPECT_FALSE(ParseShard(bad)) << bad;
}

// The share of a path is fixed for good: machines and versions must agree on it.
TEST(ShardTest, ShareIsFnv1aOfTheKeyModuloCount)
{
    EXPECT_EQ(ShareOf("", 1000), 38u); // 14695981039346656037 % 1000 + 1
    EXPECT_EQ(ShareOf("a", 1000), 997u); // 0xaf63dc4c8601ec8c % 1000 + 1
    EXPECT_EQ(ShareOf("anything", 1), 1u);
}

TEST(ShardTest, SharesOfAFolderCheckEachFileExactlyOnce)
{
    TempDir dir;
    WriteTree(dir);
    const std::vector<std::string> all = CheckedPaths(Check({"-q", dir.Path() + "/tree"}));
    ASSERT_EQ(all.size(), 24u);
    for (const char *count : {"1", "2", "5"}) {
        std::vector<std::string> together;
        for (int k = 1; k <= std::stoi(count); ++k) {
            const CheckRun share
                = Check({"-q", "--shard", std::to_string(k) + "/" + count, dir.Path() + "/tree"});
            EXPECT_EQ(share.err, "");
            const auto paths = CheckedPaths(share);
            // Each share keeps the name order of the whole.
            EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
            together.insert(together.end(), paths.begin(), paths.end());
        }
        std::sort(together.begin(), together.end());
        EXPECT_EQ(together, all) << count << " shares";
    }
}

// Two machines see the same tree in different places and still split it the same way.
TEST(ShardTest, ShareFollowsThePathInsideTheFolderNamed)
{
    TempDir first, second;
    WriteTree(first);
    WriteTree(second);
    const auto inside = [](const CheckRun &run, const std::string &root) {
        std::set<std::string> names;
        for (const std::string &path : CheckedPaths(run))
            names.insert(path.substr(root.size()));
        return names;
    };
    const std::string a = first.Path() + "/tree", b = second.Path() + "/tree";
    const auto fromFirst = inside(Check({"-q", "--shard=2/3", a}), a);
    EXPECT_FALSE(fromFirst.empty());
    EXPECT_EQ(fromFirst, inside(Check({"-q", "--shard=2/3", b}), b));
}

// A share that the hash leaves empty is a normal outcome of splitting the work, not a mistake.
TEST(ShardTest, AShareLeftEmptyByTheHashSucceeds)
{
    TempDir dir;
    dir.Write("one/f.xml", "<a/>");
    const std::string other = std::to_string(3 - ShareOf("f.xml", 2)) + "/2";
    const CheckRun run = Check({"-q", "--shard", other, dir.Path() + "/one"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Pliki poprawne: 0, pliki niepoprawne: 0\n");
}

TEST(FilesFromTest, ListsFromAFileOrStandardInput)
{
    TempDir dir;
    // Declared by their document type: valid.
    const std::string a = dir.Write("a.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>");
    const std::string b = dir.Write("b c.xml", "<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>");
    const std::string list = dir.Write("list.txt", a + "\r\n\r\n" + b + "\n");

    const CheckRun fromFile = Check({"-q", "--files-from", list});
    EXPECT_EQ(CheckedPaths(fromFile), (std::vector<std::string> {a, b}));
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(CheckedPaths(Check({"-q", "--files-from=-"}, a + "\n" + b)),
        (std::vector<std::string> {a, b}));
    // Files named on the command line come first, then those of the list.
    EXPECT_EQ(CheckedPaths(Check({"-q", b, "--files-from", "-"}, a + "\n")),
        (std::vector<std::string> {b, a}));

    // An empty list checks nothing, which a script must not take for success; nor may it a
    // list that cannot be read.
    const CheckRun empty = Check({"-q", "--files-from", "-"}, "");
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("no file to check"), std::string::npos) << empty.err;
    const CheckRun unreadable = Check({"--files-from", dir.Path() + "/absent.txt"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_NE(unreadable.err.find("absent.txt"), std::string::npos);
    EXPECT_EQ(Check({"--files-from"}).status, 2);

    // A listed file that does not exist is named; the others are still checked.
    const CheckRun missing = Check({"-q", "--files-from", "-"}, dir.Path() + "/gone.xml\n" + a);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("gone.xml: no such file"), std::string::npos);
    EXPECT_EQ(CheckedPaths(missing), (std::vector<std::string> {a}));
}
