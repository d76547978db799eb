// `cmake --install` into an empty prefix: exactly the binary, the desktop entry, the six
// hicolor icons drawn pixel for pixel from the program's picture, the metainfo and the man
// page, and an installed binary that runs from there.
#include "zentik_/pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a program to its end and returns its standard output and standard error as one text. The
// exit code stays -1 when the program cannot start, takes more than 120 seconds or crashes, so a
// caller that compares it with 0 catches all three.
QByteArray run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("DESTDIR")); // would move the whole layout under another root
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    *exitCode = -1;
    // The wait also fails when the program never started; kill() then has nothing to do. After a
    // timeout the second wait lets the killed process finish before p goes away.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // After a crash exitCode() has no meaning, so -1 stays, but the output gathered so far is
    // still returned.
    if (p.exitStatus() == QProcess::NormalExit)
        *exitCode = p.exitCode();
    return p.readAll();
}

// An unreadable file and an empty one both give an empty array, so a caller must rule that out
// before it compares two files.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One installation shared by the tests below: installing is what is tested, once.
class Installed : public ::testing::Test {
protected:
    // Runs once before the first test of a suite. InstalledIcon inherits it, so that suite makes
    // an installation of its own, after the other suite's teardown has reset the pointers.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        int rc = -1;
        log_ = new QByteArray(run(QStringLiteral(ZENTIK_CMAKE),
            {QStringLiteral("--install"), QStringLiteral(ZENTIK_BUILD_DIR), QStringLiteral("--prefix"), dir_->path()},
            &rc));
        rc_ = rc;
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the installed tree from the disk.
        delete dir_;
        delete log_;
        dir_ = nullptr;
        log_ = nullptr;
    }
    // No test looks at a tree that was only partly installed: each one stops here and shows
    // cmake's own output.
    void SetUp() override { ASSERT_EQ(rc_, 0) << log_->constData(); }

    static QString path(const char* relative) { return dir_->filePath(QString::fromUtf8(relative)); }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QByteArray* log_ = nullptr;
    static inline int rc_ = -1;
};

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

TEST_F(Installed, LaysOutExactlyTheseFiles)
{
    QStringList expected{QStringLiteral("bin/zentik"), QStringLiteral("share/applications/zentik.desktop"),
                         QStringLiteral("share/metainfo/org.zentik.zentik.metainfo.xml"),
                         QStringLiteral("share/man/man1/zentik.1")};
    for (int size : IconSizes)
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/zentik.png").arg(size);
    QStringList found;
    const QDir root(dir_->path());
    // Hidden files count too, so a stray dot file fails the test. The iterator promises no order,
    // hence the sorting of both lists before they are compared.
    for (QDirIterator it(dir_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        found << root.relativeFilePath(it.next());
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(Installed, DataFilesAreTheProjectsOwn)
{
    struct File {
        const char* installed;
        const char* source;
    };
    for (const File& f : {File{"share/applications/zentik.desktop", "zentik.desktop"},
                          File{"share/metainfo/org.zentik.zentik.metainfo.xml", "org.zentik.zentik.metainfo.xml"},
                          File{"share/man/man1/zentik.1", "zentik.1"}}) {
        const QByteArray source = contents(QStringLiteral(ZENTIK_DATA_DIR "/") + QString::fromUtf8(f.source));
        // Without this check, a missing source and a missing installed file would both read as
        // empty and pass as equal.
        ASSERT_FALSE(source.isEmpty()) << f.source;
        EXPECT_EQ(contents(path(f.installed)), source) << f.installed;
    }
}

TEST_F(Installed, BinaryIsExecutableAndAnswersItsVersion)
{
    const QFileInfo bin(path("bin/zentik"));
    ASSERT_TRUE(bin.isExecutable());
    int rc = -1;
    const QByteArray out = run(bin.filePath(), {QStringLiteral("--version")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, QByteArray("zentik (Velmora) " ZENTIK_VERSION "\n"));
}

class InstalledIcon : public Installed, public ::testing::WithParamInterface<int> {};

TEST_P(InstalledIcon, IsTheProgramPictureScaledWithHardEdges)
{
    const int size = GetParam();
    const QString file = dir_->filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/zentik.png").arg(size));
    // One fixed pixel format makes the comparison independent of how the PNG stores its colours. A
    // file that did not load stays null through the conversion.
    const QImage icon = QImage(file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull()) << file.toStdString();
    ASSERT_EQ(icon.size(), QSize(size, size));

    // Nearest neighbour: every icon pixel is the picture's pixel under its centre, with the
    // picture's transparency; a smoothing scale would blend colours along every edge.
    const QImage picture = zentik::programIconImage();
    // The mapping below has 32 written into it and holds only for a picture of this size.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    int mismatches = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division picks the source pixel: at size 48, x = 47 reads column 31 (1504 /
            // 48); at size 16, x = 5 reads column 10.
            const QRgb want = picture.pixel(x * 32 / size, y * 32 / size);
            const QRgb got = icon.pixel(x, y);
            // Where the picture is fully transparent only the alpha must agree, since the colour
            // beneath cannot be seen. Elsewhere all four channels must match.
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
            mismatches += !same;
        }
    EXPECT_EQ(mismatches, 0) << size << "x" << size;
    EXPECT_EQ(qAlpha(icon.pixel(0, size - 1)), 0) << "the lower-left corner is see-through";
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << "the face is opaque";
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstalledIcon, ::testing::ValuesIn(IconSizes),
    [](const auto& info) { return "px" + std::to_string(info.param); });

} // namespace
