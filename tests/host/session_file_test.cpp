// The session file: its modes, planted links, files that others can reach, oversized files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "host/host_error.h"
#include "host/session_file.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

// XDG_CONFIG_HOME points into a folder of the test's own for its life.
class SessionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root = fs::temp_directory_path() / ("torvane-session-" + std::to_string(random()));
        fs::create_directories(root);
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved = old;
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    void TearDown() override {
        if (saved) ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root);
    }

    static mode_t Mode(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 0777;
    }

    fs::path root;
    std::optional<std::string> saved;
};

TEST_F(SessionFileTest, TheSessionIsKeptWhereOnlyItsOwnerCanReadIt) {
    EXPECT_FALSE(LoadSession()) << "no file, no session";
    SaveSession("Store=/s.db;Session=abc;Language=CHS;");
    EXPECT_EQ(SessionFilePath(), root / "torvane" / "session");
    EXPECT_EQ(Mode(root / "torvane"), 0700u);
    EXPECT_EQ(Mode(SessionFilePath()), 0600u);
    EXPECT_EQ(LoadSession(), "Store=/s.db;Session=abc;Language=CHS;");
    SaveSession("Store=/s.db;Session=def;Language=EN;");
    EXPECT_EQ(LoadSession(), "Store=/s.db;Session=def;Language=EN;");
    RemoveSession();
    EXPECT_FALSE(LoadSession());
    RemoveSession();  // nothing to remove is no failure
}

TEST_F(SessionFileTest, APlantedLinkIsReplacedNotFollowed) {
    fs::create_directories(root / "torvane");
    fs::permissions(root / "torvane", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, SessionFilePath());
    EXPECT_THROW((void)LoadSession(), HostError) << "a link is no session file";

    SaveSession("Store=/s.db;Session=abc;Language=CHS;");
    EXPECT_FALSE(fs::is_symlink(SessionFilePath()));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(SessionFileTest, AFileOrFolderThatOthersCanReachIsRefused) {
    SaveSession("Store=/s.db;Session=abc;Language=CHS;");
    ::chmod(SessionFilePath().c_str(), 0644);
    EXPECT_THROW((void)LoadSession(), HostError);
    ::chmod(SessionFilePath().c_str(), 0600);
    EXPECT_NO_THROW((void)LoadSession());
    ::chmod((root / "torvane").c_str(), 0777);
    EXPECT_THROW((void)LoadSession(), HostError) << "others could replace the file";
    EXPECT_THROW(SaveSession("x"), HostError);
}

TEST_F(SessionFileTest, ALongFileHoldsNoSession) {
    SaveSession(std::string(10000, 'x'));
    EXPECT_THROW((void)LoadSession(), HostError);
}

}  // namespace
}  // namespace torvane::host
