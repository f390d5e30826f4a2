// The card art is looked for in order and refused when it cannot serve.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "shell/platform/atlas_file.h"
#include "shell_fixture.h"

namespace {

QString writeImage(const QTemporaryDir& dir, const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixel(0, 0, qRgb(1, 2, 3));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

TEST(AtlasFile, TakesTheFirstCandidateThatExists) {
    QTemporaryDir dir;
    const QString good = writeImage(dir, "sky.bmp", 512, 512);
    const AtlasFileResult r = loadAtlasFile({dir.filePath("missing.bmp"), good}, 506, 413);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pixels.width(), 512);
    EXPECT_EQ(r.pixels.pixel(0, 0), 0x010203u);
    EXPECT_EQ(r.pixels.pixel(5, 5), 0x0AC81Eu);
}

TEST(AtlasFile, RefusesMissingDamagedAndTooSmallPictures) {
    QTemporaryDir dir;
    const QString small = writeImage(dir, "small.bmp", 300, 300);
    const QString broken = dir.filePath("broken.bmp");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM this is not a bitmap");
    }
    struct Case {
        QStringList candidates;
        const char* reason;
    } cases[] = {
        {{dir.filePath("a.bmp"), dir.filePath("b.bmp")}, "not found"},
        {{broken}, "not a readable picture"},
        {{small}, "too small"},
        {{dir.path()}, "not found"},
    };
    for (const Case& c : cases) {
        const AtlasFileResult r = loadAtlasFile(c.candidates, 506, 413);
        EXPECT_FALSE(r.ok) << c.reason;
        EXPECT_TRUE(r.message.contains("sky.bmp")) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(c.reason)) << r.message.toStdString();
        // Every place looked in is named.
        EXPECT_TRUE(r.message.contains(QFileInfo(c.candidates.front()).absoluteFilePath()));
    }
}

TEST_F(ShellTest, StartWithoutCardArtFailsWithStatusOne) {
    ShellOptions options;
    options.settingsPath = settingsPath;
    options.atlasPath = dir.filePath("nowhere/sky.bmp");
    options.maximised = false;
    options.catchStopSignals = false;
    options.showStartFailures = false;
    shell = std::make_unique<Shell>(options);
    EXPECT_FALSE(shell->start());
    EXPECT_EQ(shell->startFailureCode(), 1);
    shell.reset();
    // Nothing was stored: a failed start must not overwrite the saved game.
    EXPECT_FALSE(QFile::exists(settingsPath));
}

} // namespace
