/*
 * Checks the default configuration that SetDefaultConfig enters and how a loaded file is saved
 * back. The first test attaches a notification queue before the defaults go in and expects it to
 * stay empty while notifications remain enabled, so defaults are entered without announcing
 * changes. It then checks the key list and samples typed values. The second test loads a file
 * through an alias map, saves it, and reads back the part of each line before ": " to check the
 * count, the order and which keys were dropped.
 */
#include "BVConfigKeys.h"

#include "TemporaryDirectory.h"

#include "z_Config.h"
#include "z_NotificationQueue.h"

#include <Poco/StringTokenizer.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

#include <algorithm>
#include <set>

TEST(BVConfigKeys, DefaultsAreEnteredSilentlyWithTheirTypes)
{
    z::Config config;
    z::NotificationQueue queue;
    config.AddObserver(&queue);
    SetDefaultConfig(config);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(config.GetNotificationsEnabled());

    // The set drops duplicates, so a size of 100 means no two keys in the list share a name.
    std::set<std::string> unique(BVConfigKeys::All().begin(), BVConfigKeys::All().end());
    EXPECT_EQ(unique.size(), 100u);
    for (const char* key : BVConfigKeys::All())
        EXPECT_TRUE(config.HasKey(key)) << key;

    // Statistics stay off unless the user turns them on.
    EXPECT_FALSE(config.Get<bool>(BVConfigKeys::GeneralUsage, true));
    EXPECT_EQ(config.Get<unsigned>(BVConfigKeys::GeneralUpdateInterval, 0u), 86400u);
    // No update server unless one is set.
    EXPECT_EQ(config.Get<std::string>(BVConfigKeys::GeneralUpdateURL, "x"), "");
    EXPECT_DOUBLE_EQ(config.Get<double>(BVConfigKeys::GeneralUiWindowSplit1, 0.0), 0.65);
    EXPECT_EQ(config.Get<std::string>(BVConfigKeys::EditorGridColor, ""), "FFFFFF33");
    EXPECT_EQ(config.Get<int>(BVConfigKeys::EditorDocumentNewHeight, 0), 860);
    // Recent entries are indexed keys: entry 9 exists, as the HasKey loop shows, but holds an
    // empty string, so the "x" fallback would only appear if it were missing.
    EXPECT_EQ(config.Get<std::string>(BVConfigKeys::GeneralRecent[9], "x"), "");
    EXPECT_TRUE(config.Get<bool>(BVConfigKeys::HelpEditorNetworkClientGeneral, false));
    config.RemoveObserver(&queue);
}

TEST(BVConfigKeys, SavedFileHoldsEverySortedKeyAndDropsUnknownOnes)
{
    TemporaryDirectory folder;
    const std::string path = folder.File("app.cfg");
    WriteWholeFile(path, "general.ui.window.log: true\nunknown.key: 5\ngeneral.lang: 1\n");
    z::Config config;
    SetDefaultConfig(config);
    // The map ties the old name general.ui.window.log to LogWindow: the file's value under the old
    // name arrives there, and the saved file no longer holds the old name.
    config.Load(path, {{"log.window", "general.ui.window.log"}});
    EXPECT_TRUE(config.Get<bool>(BVConfigKeys::LogWindow, false));
    EXPECT_EQ(config.Get<int>(BVConfigKeys::GeneralLang, 0), 1);
    config.Save(path);

    Poco::StringTokenizer lines(ReadWholeFile(path), "\n", Poco::StringTokenizer::TOK_IGNORE_EMPTY);
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        keys.push_back(line.substr(0, line.find(": ")));
    EXPECT_EQ(keys.size(), 100u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "unknown.key"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "general.ui.window.log"), 0);
}
