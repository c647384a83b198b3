/*
 * Checks how Brev turns command-line arguments into configuration. ApplyCommandLine parses each
 * "--key=value" through the type of the key's default set by SetDefaultConfig, expands a unique
 * key prefix to its full name, returns the other arguments as documents made absolute against the
 * current directory, and logs a single message when an argument fails. FirstDocumentArgument must
 * pick the same document a running instance would take.
 */
#include "Brev.h"
#include "BVConfigKeys.h"

#include "LogCapture.h"

#include "z_Config.h"

#include <Poco/Logger.h>
#include <Poco/Path.h>

#include <gtest/gtest.h>

using namespace quorbel::test;

TEST(Brev, CommandLineSetsKeysThroughTheirTypesAndMakesPathsAbsolute)
{
    z::Config config;
    SetDefaultConfig(config);
    LogCapture log("bv.test.cmd");
    // The arguments mix a bool, a string with backslashes, a prefix for a double, an unsigned and
    // two documents, one relative and one absolute.
    const std::vector<std::string> documents =
        Brev::ApplyCommandLine(config,
                               {"--general.ui.editor=false", "b.qrbl", "--general.renderer=C:\\GL\\x",
                                "--general.ui.sc=2.5", "--general.update.interval=60", "/abs/a.qrbl"},
                               Poco::Logger::get("bv.test.cmd"));
    EXPECT_FALSE(config.Get<bool>(BVConfigKeys::GeneralUiEditor, true));
    EXPECT_EQ(config.Get<std::string>(BVConfigKeys::GeneralRenderer, ""), "C:\\GL\\x");
    // A typed prefix sets the key under its full name.
    EXPECT_DOUBLE_EQ(config.Get<double>(BVConfigKeys::GeneralUiScale, 0.0), 2.5);
    // Only the full key is set, never the prefix the user typed.
    EXPECT_FALSE(config.HasKey("general.ui.sc"));
    EXPECT_EQ(config.Get<unsigned>(BVConfigKeys::GeneralUpdateInterval, 0u), 60u);
    ASSERT_EQ(documents.size(), 2u);
    // Poco::Path::current() ends with a separator, so the relative name is simply appended.
    EXPECT_EQ(documents[0], Poco::Path::current() + "b.qrbl");
    EXPECT_EQ(documents[1], "/abs/a.qrbl");
    // A fully successful parse logs nothing.
    EXPECT_TRUE(log.Messages().empty());
}

TEST(Brev, UnknownOptionIsLoggedAndKeepsWhatCameBefore)
{
    // An unknown key, a missing value, a value that is not a bool and a value that is not an int
    // each fail. Processing stops there: in the first case debug is already set but the later
    // general.lang=1 is never applied, so lang stays 0 in every case.
    const struct
    {
        std::vector<std::string> arguments;
        bool debugSet;
    } cases[] = {
        {{"--general.debug=true", "--nope=1", "--general.lang=1"}, true},
        {{"--general.debug"}, false},
        {{"--general.debug=maybe"}, false},
        {{"--general.lang=x"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.front());
        z::Config config;
        SetDefaultConfig(config);
        LogCapture log("bv.test.cmd");
        Brev::ApplyCommandLine(config, c.arguments, Poco::Logger::get("bv.test.cmd"));
        EXPECT_EQ(config.Get<bool>(BVConfigKeys::GeneralDebug, false), c.debugSet);
        EXPECT_EQ(config.Get<int>(BVConfigKeys::GeneralLang, 0), 0);
        ASSERT_EQ(log.Messages().size(), 1u);
        // rfind with position 0 tests that the text begins with the prefix.
        EXPECT_EQ(log.Messages()[0].getText().rfind("Failed command line argument processing: ", 0), 0u);
    }
}

TEST(Brev, TheDocumentASecondStartHandsOverIsTheFirstArgumentThatIsNoOption)
{
    // Options are skipped, and in the third case "true" after a bare "--general.debug" is not
    // taken as the document either; with no arguments left, or after an unknown option, there is
    // no document.
    const struct
    {
        std::vector<std::string> arguments;
        std::optional<std::string> document;
    } cases[] = {
        {{"doc.qrbl", "other.qrbl"}, "doc.qrbl"},
        {{"--general.ui.editor=false", "doc.qrbl"}, "doc.qrbl"},
        {{"--general.debug", "true", "--general.lang=1", "/abs/doc.qrbl"}, "/abs/doc.qrbl"},
        {{"--general.ui.editor=false"}, std::nullopt},
        {{}, std::nullopt},
        // The running instance drops what follows an unknown option; so does the hand-off.
        {{"--nope=1", "doc.qrbl"}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.empty() ? std::string("none") : c.arguments.front());
        EXPECT_EQ(Brev::FirstDocumentArgument(c.arguments), c.document);
    }
}
