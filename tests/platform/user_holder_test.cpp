/*
 * Runs UserHolder against real folders and preference files, with environment variables pointing
 * it into temporary folders. The tests put a document in place through set_value or as raw bytes,
 * then check what get_value returns and, where it matters, the exact bytes left on disk. The
 * document is a MessagePack map from key to value. Failures come back as values: 604 when the
 * document or the read-only flag stands in the way, 605 when the folder or file cannot be used.
 */
#include "platform/user_holder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fnv1a64.h"
#include "tests/platform/scratch.h"

namespace talvoren::platform {
namespace {

using nlohmann::json;
using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* app = "com.talvoren.bloom.v7";

// A file that cannot be opened also gives an empty vector, so tests that care whether the file is
// there ask the file system instead.
Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The stream closes on return, so the bytes are in the file before a holder's next call.
void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class UserHolderTest : public ::testing::Test {
  protected:
    std::string container() const { return local.path() + "/talvoren/" + app; }
    std::string preferences() const { return container() + "/preferences.json"; }

    // Must stay declared before user_local, whose initializer reads its path. Destruction runs the
    // other way round, so the variable is restored before the folder is removed.
    TempFolder local;
    ScopedEnv user_local{"TALVOREN_USER_LOCAL", local.path()};
};

TEST_F(UserHolderTest, FolderLiesUnderUserLocalAndIsCreated) {
    const UserHolder user(app, "", 12);
    EXPECT_EQ(user.get_app_name(), app);
    EXPECT_EQ(user.get_folder(), container());
    EXPECT_EQ(user.get_preferences_path(), preferences());
    EXPECT_TRUE(std::filesystem::is_directory(container()));
    // Construction creates the folder alone; the file first appears with a write.
    EXPECT_FALSE(std::filesystem::exists(preferences()));
}

TEST_F(UserHolderTest, FirstRunReadsNullAndFirstWriteIsOneMemberMap) {
    UserHolder user(app, "", 12);
    const auto missing = user.get_value("anything");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->is_null());
    // An Error tests true when something failed, so this expects success: a file that does not
    // exist yet is not an error.
    EXPECT_FALSE(user.check_preferences());

    EXPECT_FALSE(user.set_value(1, "a"));
    // fixmap of one entry, fixstr "a", positive fixint 1.
    EXPECT_EQ(read_bytes(preferences()), (Bytes{0x81, 0xA1, 'a', 0x01}));
}

TEST_F(UserHolderTest, ValuesRoundTripThroughTheFile) {
    const json values = {{"text", "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \"q\""},
                         {"number", 2.5},
                         {"negative", -7},
                         {"flag", true},
                         {"list", {1, "two", nullptr}},
                         {"nested", {{"x", 1}, {"y", {{"z", false}}}}}};
    {
        // The writer is gone before the reader is built, so the values can only come from the
        // file.
        UserHolder writer(app, "", 12);
        for (const auto& [key, value] : values.items()) {
            ASSERT_FALSE(writer.set_value(value, key)) << key;
        }
        ASSERT_FALSE(writer.set_value("replaced", "flag"));
    }
    const UserHolder reader(app, "", 12);
    for (const auto& [key, value] : values.items()) {
        const auto read = reader.get_value(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, key == "flag" ? json("replaced") : value) << key;
    }
    // Still six entries, since writing "flag" a second time replaced its value instead of adding a
    // key.
    EXPECT_EQ(json::from_msgpack(read_bytes(preferences())).size(), values.size());
}

TEST_F(UserHolderTest, ChangesByAnotherWriterAreSeenAtNextCall) {
    UserHolder user(app, "", 12);
    ASSERT_FALSE(user.set_value("old", "k"));
    // Written behind the holder's back after it stored "old", so an answer from a copy kept in
    // memory would fail the next check.
    write_bytes(preferences(), json::to_msgpack(json{{"k", "new"}}));
    EXPECT_EQ(*user.get_value("k"), "new");
}

struct Corrupt {
    const char* name;
    Bytes bytes;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class CorruptPreferences : public UserHolderTest, public ::testing::WithParamInterface<Corrupt> {};

TEST_P(CorruptPreferences, GiveDecoderErrorAndAreNotOverwritten) {
    UserHolder user(app, "", 12);
    write_bytes(preferences(), GetParam().bytes);

    const auto read = user.get_value("k");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().value(), 604);
    EXPECT_NE(read.error().message().find("parse_error"), std::string::npos)
        << read.error().message();

    // A write must fail just as the read did and leave the bytes alone, or the damaged document
    // would be lost to a map holding only the new key.
    const Error written = user.set_value(1, "k");
    EXPECT_EQ(written.value(), 604);
    EXPECT_EQ(written.message(), read.error().message());
    EXPECT_EQ(user.check_preferences().value(), 604);
    EXPECT_EQ(read_bytes(preferences()), GetParam().bytes);
}

// 0xC1 is unassigned in MessagePack. The text row starts with '{', 0x7B, which decodes as the
// number 123 and leaves the rest over. The truncated map announces one pair but ends after its
// key, and the last row is a complete {"k": 1} followed by one extra byte.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPreferences,
    ::testing::Values(Corrupt{"never_used_byte", {0xC1}},
                      Corrupt{"text_not_msgpack", {'{', '"', 'k', '"', ':', '1', '}'}},
                      Corrupt{"truncated_map", {0x81, 0xA1, 'k'}},
                      Corrupt{"trailing_bytes", {0x81, 0xA1, 'k', 0x01, 0x02}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserHolderTest, DocumentThatIsNotAMapReadsNullAndRefusesWrites) {
    UserHolder user(app, "", 12);
    // The array [1, 2]: it decodes, so reading is no error, but it has no keys to look up or to
    // add to.
    const Bytes array = {0x92, 0x01, 0x02};
    write_bytes(preferences(), array);
    const auto read = user.get_value("k");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->is_null());
    EXPECT_EQ(user.set_value(1, "k").value(), 604);
    EXPECT_EQ(read_bytes(preferences()), array);
}

TEST_F(UserHolderTest, DoubledCarriageReturnsAreRepairedAndWrittenBack) {
    UserHolder user(app, "", 12);
    // {"k": "a\r\nb"} as written by a text-mode writer that turned LF into CR LF.
    write_bytes(preferences(), {0x81, 0xA1, 'k', 0xA4, 'a', 13, 13, 10, 'b'});
    // 0xA4 announces four bytes but five follow, so the document does not decode as it stands.
    // Dropping one carriage return makes the length fit. The read alone has to trigger the repair
    // and the rewrite.
    const auto read = user.get_value("k");
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, "a\r\nb");
    EXPECT_EQ(read_bytes(preferences()), (Bytes{0x81, 0xA1, 'k', 0xA4, 'a', 13, 10, 'b'}));
}

TEST_F(UserHolderTest, ValidDocumentHoldingCarriageReturnsIsLeftAlone) {
    UserHolder user(app, "", 12);
    // 0xA3 announces three bytes and three follow, so the doubled carriage return is data here. A
    // repair that looked for the byte pattern without checking whether the document decodes would
    // damage it.
    const Bytes valid = {0x81, 0xA1, 'k', 0xA3, 13, 13, 10};
    write_bytes(preferences(), valid);
    const auto read = user.get_value("k");
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, "\r\r\n");
    EXPECT_EQ(read_bytes(preferences()), valid);
}

TEST_F(UserHolderTest, ReadOnlyPreferencesRefuseWritesAndTouchNothing) {
    {
        UserHolder writer(app, "", 12);
        ASSERT_FALSE(writer.set_value("kept", "k"));
    }
    const Bytes before = read_bytes(preferences());
    // The flag is a bit combined with the other options in the same argument; it blocks writes,
    // while reads go on working.
    UserHolder user(app, "", 12 | UserHolder::preferences_read_only);
    const Error error = user.set_value("changed", "k");
    EXPECT_EQ(error.value(), 604);
    EXPECT_EQ(error.message(), "Preference db is read only");
    EXPECT_EQ(read_bytes(preferences()), before);
    EXPECT_EQ(*user.get_value("k"), "kept");
}

TEST_F(UserHolderTest, MissingFolderIsRecreatedOrReportedWhenReadOnly) {
    UserHolder writable(app, "", 12);
    const UserHolder read_only(app, "", UserHolder::preferences_read_only);
    std::filesystem::remove_all(container());

    // The read-only holder has to go first: the writable one's get_value brings the folder back,
    // and then there would be no error to see.
    const Error missing = read_only.get_value("k").error();
    EXPECT_EQ(missing.value(), 605);
    EXPECT_EQ(missing.message(), "Talvoren error: dir " + container() + " could not be created");
    EXPECT_FALSE(std::filesystem::exists(container()));

    EXPECT_TRUE(writable.get_value("k"));
    EXPECT_TRUE(std::filesystem::is_directory(container()));
}

TEST_F(UserHolderTest, FolderThatCannotBeCreatedGivesClearError) {
    // A plain file in place of a parent directory makes creation fail even for root, which
    // permission bits would not.
    const std::string blocker = local / "plain_file";
    std::ofstream(blocker) << "x";
    const ScopedEnv below_file("TALVOREN_USER_LOCAL", blocker);
    // The constructor does not report the failure; each later call does.
    UserHolder user(app, "", 12);
    const std::string folder = blocker + "/talvoren/" + app;
    EXPECT_EQ(user.get_folder(), folder);

    const Error read = user.get_value("k").error();
    EXPECT_EQ(read.value(), 605);
    const std::string prefix = "Talvoren error: dir " + folder + " could not be created: ";
    EXPECT_EQ(read.message().substr(0, prefix.size()), prefix);
    // Some reason must follow the prefix, but its wording is not fixed.
    EXPECT_GT(read.message().size(), prefix.size());
    EXPECT_EQ(user.set_value(1, "k").value(), 605);
    EXPECT_EQ(user.check_preferences().value(), 605);
}

TEST_F(UserHolderTest, UnreadablePreferencesFileIsReportedNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    UserHolder user(app, "", 12);
    ASSERT_FALSE(user.set_value("kept", "k"));
    // Write permission stays while read permission goes, so a set_value that ignored the failed
    // read could still replace the file.
    ASSERT_EQ(::chmod(preferences().c_str(), S_IWUSR), 0);
    const Error read = user.get_value("k").error();
    EXPECT_EQ(read.value(), 605);
    EXPECT_EQ(user.set_value("lost?", "k").value(), 605);
    ASSERT_EQ(::chmod(preferences().c_str(), S_IRUSR | S_IWUSR), 0);
    EXPECT_EQ(*user.get_value("k"), "kept");
}

TEST_F(UserHolderTest, ConcurrentWritersLoseNoValue) {
    UserHolder user(app, "", 12);
    constexpr int threads = 8;
    constexpr int writes = 10;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // The holder is shared by reference, but t is copied because the loop changes it while the
        // threads run.
        writers.emplace_back([&user, t] {
            for (int i = 0; i < writes; ++i) {
                user.set_value(i, "key_" + std::to_string(t) + "_" + std::to_string(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // The keys run from key_0_0 to key_7_9, all different, so 8 * 10 = 80 entries must remain. If
    // two writers started from the same old document, one key would vanish and the count would
    // fall short.
    EXPECT_EQ(json::from_msgpack(read_bytes(preferences())).size(), threads * writes);
}

TEST_F(UserHolderTest, UserNameIsDecimalHashOfLoginName) {
    const UserHolder user(app, "", 12);
    const passwd* entry = ::getpwuid(::geteuid());
    // A user id without a password entry gives null, and the next line would dereference it.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(user.get_user_name(), std::to_string(fnv1a64(entry->pw_name)));
    EXPECT_FALSE(user.get_display_name().empty());
}

// Does without the fixture, which would set TALVOREN_USER_LOCAL and hide both fallbacks.
TEST(UserFolder, FallsBackToXdgDataHomeThenHome) {
    const TempFolder xdg;
    const TempFolder home;
    const ScopedEnv unset_local("TALVOREN_USER_LOCAL", std::nullopt);
    const ScopedEnv home_env("HOME", home.path());
    {
        // HOME is set as well, so this also shows that XDG_DATA_HOME takes precedence.
        const ScopedEnv xdg_env("XDG_DATA_HOME", xdg.path());
        EXPECT_EQ(UserHolder(app, "", 12).get_folder(), xdg.path() + "/talvoren/" + app);
    }
    // Leaving the block restored whatever value the host had, so the variable must be unset
    // explicitly before HOME can be tested.
    const ScopedEnv unset_xdg("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(UserHolder(app, "", 12).get_folder(), home.path() + "/.local/share/talvoren/" + app);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/.local/share/talvoren/" + app));
}

TEST_F(UserHolderTest, EarlierFolderPreferencesAreCarriedOver) {
    // The earlier folder lies directly under the user-local folder, without the "talvoren" level
    // that container() has.
    const std::string old_folder = local / "com.talvoren.bloom.v6";
    std::filesystem::create_directories(old_folder);
    const Bytes old_document = json::to_msgpack(json{{"k", "from v6"}});
    write_bytes(old_folder + "/preferences.json", old_document);

    const UserHolder holder(app, "com.talvoren.bloom.v6", 12);
    // Checked before any get_value call, so the constructor itself must have carried the document
    // over unchanged.
    EXPECT_EQ(read_bytes(preferences()), old_document);
    EXPECT_EQ(*holder.get_value("k"), "from v6");

    // Existing preferences of the new folder win.
    write_bytes(preferences(), json::to_msgpack(json{{"k", "v7"}}));
    const UserHolder again(app, "com.talvoren.bloom.v6", 12);
    EXPECT_EQ(*again.get_value("k"), "v7");
}

TEST_F(UserHolderTest, CorruptEarlierPreferencesAreNotCarriedOver) {
    const std::string old_folder = local / "com.talvoren.bloom.v6";
    std::filesystem::create_directories(old_folder);
    write_bytes(old_folder + "/preferences.json", {0xC1});
    const UserHolder holder(app, "com.talvoren.bloom.v6", 12);
    EXPECT_FALSE(std::filesystem::exists(preferences()));
    // The holder then behaves as on a first run: null, not the 604 that a copied corrupt file
    // would give.
    EXPECT_TRUE(holder.get_value("k")->is_null());
}

TEST_F(UserHolderTest, OsVersionNamesTheSystem) {
    const UserHolder user(app, "", 12);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest open.
    EXPECT_EQ(user.get_os_version().rfind("Linux ", 0), 0u) << user.get_os_version();
}

}  // namespace
}  // namespace talvoren::platform
