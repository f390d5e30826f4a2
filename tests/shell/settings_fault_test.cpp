// SPDX-License-Identifier: GPL-3.0-or-later
// A settings location that cannot be used changes nothing and shows nothing:
// the game starts with a fresh deal, plays and exits cleanly. A write that
// fails part of the way leaves the file of before whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "host/catalogue.h"
#include "host/statistics.h"
#include "shell/platform/settings_file.h"
#include "shell_fixture.h"
#include "tests/games/named_piles.h"

namespace {

class UnusableSettingsTest : public ShellTest {
protected:
    // Starts the real window on a settings path, plays a stock click and
    // exits through the normal shutdown.
    void playOnce(const QString& path, const std::function<void(SettingsFile&)>& before = {}) {
        ShellOptions options;
        options.settingsPath = path;
        options.atlasPath = QString(BW_SOURCE_DIR) + "/resources/sky.bmp";
        options.maximised = false;
        options.catchStopSignals = false;
        options.showStartFailures = false;
        shell = std::make_unique<Shell>(options);
        if (before) before(*dynamic_cast<SettingsFile*>(shell->settingsStore()));
        ASSERT_TRUE(shell->start());
        shell->window()->activateWindow();
        settle();
        notStoringShown = shell->notStoringShown();
        statusMessage = shell->window()->statusBar()->currentMessage();
        Game* klondike = game().rules()->variant <= rules::KLONDIKE_3 ? &game() : nullptr;
        ASSERT_NE(klondike, nullptr);
        Game& k = *klondike;
        click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
        settle();
        EXPECT_EQ(named::drawWaste(k)->count(), 3);
        stopShell();
    }
    // Whether the status bar said, right after the start, that nothing is
    // stored, and what it said.
    bool notStoringShown = false;
    QString statusMessage;
};

constexpr const char* NOT_STORING_TEXT =
    "The settings file could not be read: play goes on, but nothing is stored.";

QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings file that is there but cannot be read, or holds something that
// is no settings file: the game is played, the file is left as it was (it
// may hold the player's game and statistics), and the status bar says so.
TEST_F(UnusableSettingsTest, AFileThatCannotBeReadIsPlayedWithoutStoring) {
    const QString path = dir.filePath("Brindlewood.conf");
    {
        SettingsFile file(path);
        const std::vector<uint8_t> state(SAVED_GAME_SIZE, 3);
        ASSERT_TRUE(
            file.writeTogether("GameType", "1", "GameState", state.data(), SAVED_GAME_SIZE));
    }
    const QByteArray before = contentsOf(path);
    for (int error : {EACCES, EIO}) {
        SCOPED_TRACE(error);
        playOnce(path, [error](SettingsFile& file) { file.setReadFault(error); });
        EXPECT_EQ(contentsOf(path), before) << "the file of before, byte for byte";
        EXPECT_TRUE(notStoringShown);
        EXPECT_EQ(statusMessage.toStdString(), NOT_STORING_TEXT);
        Shell::resetProgramState();
    }
    // A file that reads as it should says nothing.
    playOnce(path);
    EXPECT_FALSE(notStoringShown);
    EXPECT_TRUE(statusMessage.isEmpty());
}

// The temporary folder plays no part: with it missing or unusable the stored
// game and statistics are read as ever.
TEST_F(UnusableSettingsTest, AnUnusableTemporaryFolderChangesNothing) {
    const QString path = dir.filePath("Brindlewood.conf");
    playOnce(path); // one stock click, stored at exit
    Shell::resetProgramState();
    for (const QByteArray& folder : {QByteArray("/nonexistent"), QByteArray("/proc/self")}) {
        SCOPED_TRACE(folder.toStdString());
        const QByteArray old = qgetenv("TMPDIR");
        const bool had = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", folder);
        ShellOptions options;
        options.settingsPath = path;
        options.atlasPath = QString(BW_SOURCE_DIR) + "/resources/sky.bmp";
        options.maximised = false;
        options.catchStopSignals = false;
        options.showStartFailures = false;
        shell = std::make_unique<Shell>(options);
        const bool started = shell->start();
        if (had)
            qputenv("TMPDIR", old);
        else
            qunsetenv("TMPDIR");
        ASSERT_TRUE(started);
        EXPECT_FALSE(shell->notStoringShown());
        EXPECT_EQ(game().moves(), 1) << "the stored game, not a fresh deal";
        stopShell();
    }
}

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

// Something that is no regular file where the settings file should be: the
// start must neither hang nor block, and the thing is left as it was. A
// watchdog ends the test program should the start hang after all.
struct OddPath {
    const char* name;
    std::function<bool(const QString&, const QString&)> make; // (path, folder)
    mode_t type;                                              // 0: a link (loop)
};

class OddSettingsPathTest : public UnusableSettingsTest,
                            public ::testing::WithParamInterface<OddPath> {};

TEST_P(OddSettingsPathTest, CountsAsUnreadableAndIsLeftAlone) {
    const QString path = dir.filePath("Brindlewood.conf");
    ASSERT_TRUE(GetParam().make(path, dir.path()));
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        for (int i = 0; i < 600 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) {
            std::fprintf(stderr, "start-up hung on a settings path that is no file\n");
            std::_Exit(3);
        }
    });
    playOnce(path);
    done = true;
    watchdog.join();
    struct stat info = {};
    if (GetParam().type == 0) {
        ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    } else {
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, GetParam().type) << "still what it was";
    }
    SettingsFile file(path);
    std::string text;
    EXPECT_FALSE(file.readText("GameType", text));
    EXPECT_FALSE(file.writeText("GameType", "2"));
}

bool makeFifo(const QString& path, const QString&) {
    return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
}
bool makeSocket(const QString& path, const QString&) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd); // the socket file stays
    return bound;
}
bool makeDeviceLink(const QString& path, const QString&) {
    return ::symlink("/dev/zero", path.toLocal8Bit().constData()) == 0;
}
bool makeLinkLoop(const QString& path, const QString& folder) {
    const QByteArray other = (folder + "/other.conf").toLocal8Bit();
    return ::symlink(other.constData(), path.toLocal8Bit().constData()) == 0 &&
           ::symlink(path.toLocal8Bit().constData(), other.constData()) == 0;
}
bool makeFolder(const QString& path, const QString&) {
    return QDir().mkpath(path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddSettingsPathTest,
                         ::testing::Values(OddPath{"Fifo", makeFifo, S_IFIFO},
                                           OddPath{"Socket", makeSocket, S_IFSOCK},
                                           OddPath{"Device", makeDeviceLink, S_IFCHR},
                                           OddPath{"LinkLoop", makeLinkLoop, 0},
                                           OddPath{"Folder", makeFolder, S_IFDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnusableSettingsTest, ASettingsFileWithGarbageStartsAFreshDeal) {
    const QString path = dir.filePath("Brindlewood.conf");
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x01\x02[General\nGameType=@ByteArray(\xff\xfe)\nGameState=\"\n\x00\x00", 40);
    garbage.close();
    const QByteArray before = contentsOf(path);
    playOnce(path);
    EXPECT_EQ(contentsOf(path), before) << "left as it was";
    EXPECT_TRUE(notStoringShown);
}

} // namespace

// ------------------------------------------------------------ failed writes

namespace {

std::vector<uint8_t> stateFilledWith(uint8_t value) {
    return std::vector<uint8_t>(SAVED_GAME_SIZE, value);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct FaultCase {
    const char* name;
    ReplaceStep step;
    int error;
    bool newValuesStored; // the failure came after the new file was in place
};

class FailedWriteTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailedWriteTest, LeavesTheOldPairWholeAndNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Brindlewood.conf");
    const std::vector<uint8_t> old = stateFilledWith(7), fresh = stateFilledWith(9);
    {
        SettingsFile file(path);
        ASSERT_TRUE(file.writeTogether("GameType", "7", "GameState", old.data(), SAVED_GAME_SIZE));
    }
    const QByteArray before = fileBytes(path);
    ASSERT_GT(before.size(), SAVED_GAME_SIZE);

    SettingsFile file(path);
    file.setFault({GetParam().step, GetParam().error, {}});
    const bool stored =
        file.writeTogether("GameType", "9", "GameState", fresh.data(), SAVED_GAME_SIZE);
    EXPECT_EQ(stored, GetParam().newValuesStored);
    EXPECT_EQ(file.lastWrite().failedStep, GetParam().step);
    EXPECT_EQ(file.lastWrite().error, GetParam().error);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temporaryPathFor(path.toStdString()))));

    SettingsFile reader(path);
    std::string type;
    std::vector<uint8_t> state;
    ASSERT_TRUE(reader.readText("GameType", type));
    ASSERT_TRUE(reader.readBytes("GameState", state));
    if (GetParam().newValuesStored) {
        EXPECT_EQ(type, "9");
        EXPECT_EQ(state, fresh);
    } else {
        EXPECT_EQ(fileBytes(path), before) << "the old file, byte for byte";
        EXPECT_EQ(type, "7");
        EXPECT_EQ(state, old);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedWriteTest,
    ::testing::Values(FaultCase{"FullDiskCreating", ReplaceStep::CreateTemporary, ENOSPC, false},
                      FaultCase{"NoPermissionCreating", ReplaceStep::CreateTemporary, EACCES,
                                false},
                      FaultCase{"FullDiskWriting", ReplaceStep::Write, ENOSPC, false},
                      FaultCase{"QuotaWriting", ReplaceStep::Write, EDQUOT, false},
                      FaultCase{"FlushFails", ReplaceStep::FlushFile, EIO, false},
                      FaultCase{"CloseFails", ReplaceStep::CloseFile, EIO, false},
                      FaultCase{"RenameAcrossDevices", ReplaceStep::Rename, EXDEV, false},
                      FaultCase{"RenameBusy", ReplaceStep::Rename, EBUSY, false},
                      FaultCase{"FolderFlushFails", ReplaceStep::FlushFolder, EIO, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailedWrite, AFullDiskOnTheFirstWriteLeavesNoFileRatherThanAnEmptyOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Brindlewood.conf");
    SettingsFile file(path);
    file.setFault({ReplaceStep::Write, ENOSPC, {}});
    const std::vector<uint8_t> state = stateFilledWith(3);
    EXPECT_FALSE(file.writeTogether("GameType", "3", "GameState", state.data(), SAVED_GAME_SIZE));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Once there is room again the next write stores both.
    file.setFault({});
    EXPECT_TRUE(file.writeTogether("GameType", "3", "GameState", state.data(), SAVED_GAME_SIZE));
    std::string type;
    EXPECT_TRUE(SettingsFile(path).readText("GameType", type));
    EXPECT_EQ(type, "3");
}

TEST(FailedWrite, AStaleTemporaryFileFromAKilledWriteIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Brindlewood.conf");
    QFile stale(QString::fromStdString(temporaryPathFor(path.toStdString())));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a file");
    stale.close();
    SettingsFile file(path);
    const std::vector<uint8_t> state = stateFilledWith(5);
    EXPECT_TRUE(file.writeTogether("GameType", "5", "GameState", state.data(), SAVED_GAME_SIZE));
    EXPECT_FALSE(stale.exists());
    std::vector<uint8_t> read;
    EXPECT_TRUE(SettingsFile(path).readBytes("GameState", read));
    EXPECT_EQ(read, state);
}

// The real window on a disk that fills up during play: every store fails,
// the file of before stays whole, play goes on, and the values are stored
// once there is room again.
TEST_F(ShellTest, PlayGoesOnWhileStoresFailAndTheOldFileStaysWhole) {
    startShell();
    auto* file = dynamic_cast<SettingsFile*>(shell->settingsStore());
    ASSERT_NE(file, nullptr);
    shell->dispatchCommand(CMD_SAME_DEAL); // the end of a deal: stored at once
    ASSERT_TRUE(QFile::exists(settingsPath));
    const QByteArray before = fileBytes(settingsPath);

    file->setFault({ReplaceStep::Write, ENOSPC, {}});
    auto& k = game();
    const int attempts = file->writesMade();
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_TRUE(waitUntil([&] { return file->writesMade() > attempts; }))
        << "the move was due to be stored";
    shell->dispatchCommand(CMD_NEW_DEAL);
    EXPECT_EQ(fileBytes(settingsPath), before);
    EXPECT_TRUE(waitUntil([&] { return statusText() == "0 moves, 0 seconds"; }))
        << "the new deal is played all the same: " << statusText().toStdString();
    EXPECT_EQ(Statistics::instance().gamesLost(), 1u);

    file->setFault({});
    click(windowPoint(named::stock(k)->x() + 40, named::stock(k)->y() + 40));
    ASSERT_TRUE(waitUntil([&] { return !GameHost::instance().savePending(); }));
    SettingsFile reader(settingsPath);
    std::vector<uint8_t> state;
    ASSERT_TRUE(reader.readBytes("GameState", state));
    Statistics fromFile;
    fromFile.allocate(GAME_TYPE_COUNT);
    std::vector<uint8_t> table(SAVED_GAME_SIZE);
    int at = game().save(table.data(), SAVED_GAME_SIZE);
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + at - 2, state.begin()));
    ASSERT_TRUE(fromFile.decode(state.data(), at, SAVED_GAME_SIZE));
    fromFile.selectGameType(KLONDIKE_DRAW_3);
    EXPECT_EQ(fromFile.gamesLost(), 1u) << "the loss of the failed store is stored now";
}

} // namespace
