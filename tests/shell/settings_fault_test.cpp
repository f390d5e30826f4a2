// A settings location that cannot be used changes nothing and shows nothing:
// the game starts with a fresh deal, plays and exits cleanly.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "games/klondike.h"
#include "shell/platform/settings_file.h"
#include "shell_fixture.h"

namespace {

class UnusableSettingsTest : public ShellTest {
protected:
    // Starts the real window on a settings path, plays a stock click and
    // exits through the normal shutdown.
    void playOnce(const QString& path) {
        ShellOptions options;
        options.settingsPath = path;
        options.atlasPath = QString(BW_SOURCE_DIR) + "/resources/sky.bmp";
        options.maximised = false;
        options.catchStopSignals = false;
        options.showStartFailures = false;
        shell = std::make_unique<Shell>(options);
        ASSERT_TRUE(shell->start());
        shell->window()->activateWindow();
        settle();
        auto* klondike = dynamic_cast<KlondikeGame*>(&game());
        ASSERT_NE(klondike, nullptr);
        KlondikeGame& k = *klondike;
        click(windowPoint(k.stock()->x() + 40, k.stock()->y() + 40));
        settle();
        EXPECT_EQ(k.drawWaste()->count(), 3);
        stopShell();
    }
};

TEST_F(UnusableSettingsTest, AFileWhereTheFolderShouldBe) {
    QFile blocker(dir.filePath("Quillmoor"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    playOnce(dir.filePath("Quillmoor/Brindlewood.conf"));
    // The file in the way is left as it was.
    ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
    EXPECT_EQ(blocker.readAll(), QByteArray("not a folder"));
}

TEST_F(UnusableSettingsTest, AFolderNobodyCanWrite) {
    // Not even the superuser can create files below /proc.
    playOnce("/proc/brindlewood-settings/Brindlewood.conf");
    EXPECT_FALSE(QFile::exists("/proc/brindlewood-settings/Brindlewood.conf"));
}

TEST_F(UnusableSettingsTest, AMissingFolderIsCreatedOnExit) {
    const QString path = dir.filePath("new/deeper/Brindlewood.conf");
    playOnce(path);
    SettingsFile file(path);
    std::string type;
    EXPECT_TRUE(file.readText("GameType", type));
    EXPECT_EQ(type, "1");
}

TEST_F(UnusableSettingsTest, ASettingsFileWithGarbageStartsAFreshDeal) {
    const QString path = dir.filePath("Brindlewood.conf");
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x01\x02[General\nGameType=@ByteArray(\xff\xfe)\nGameState=\"\n\x00\x00", 40);
    garbage.close();
    playOnce(path);
}

} // namespace
