// Writing a show folder all or nothing: pictures staged beside the show, the show file
// through a temporary file, and a folder left byte for byte as it was when anything
// cannot be written.
#include "FolderContents.h"
#include "stage/StageFixture.h"

#include "app/ShowFolder.h"
#include "platform/MenuNames.h"
#include "platform/ScriptedServices.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using Encoded = imagefiles::JpegBatch::Encoded;

std::vector<Encoded> pictures(int count, char fill)
{
    std::vector<Encoded> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({QStringLiteral("tvxpic%1.jpg").arg(i, 6, 10, QLatin1Char('0')), QByteArray(1000, fill)});
    return out;
}

class ShowFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto s = std::make_unique<ScriptedServices>();
        scripted = s.get();
        previous_ = installServices(std::move(s));
    }
    void TearDown() override { installServices(std::move(previous_)); }

    QTemporaryDir dir;
    ScriptedServices* scripted = nullptr;

private:
    std::unique_ptr<Services> previous_;
};

TEST_F(ShowFolderTest, ASecondShorterSaveReplacesItsPicturesAndLeavesTheHigherNumberedOnes)
{
    ASSERT_TRUE(showfolder::save(dir.path(), "first\n", pictures(3, 'a')));
    ASSERT_TRUE(showfolder::save(dir.path(), "second\n", pictures(2, 'b')));
    const std::map<QString, QByteArray> expected{
        {QStringLiteral("TVX3Pics/"), QByteArray()},
        {QStringLiteral("TVX3Pics/tvxpic000001.jpg"), QByteArray(1000, 'b')},
        {QStringLiteral("TVX3Pics/tvxpic000002.jpg"), QByteArray(1000, 'b')},
        {QStringLiteral("TVX3Pics/tvxpic000003.jpg"), QByteArray(1000, 'a')},
        {QStringLiteral("TVX3Show.tvx"), QByteArray("second\n")},
    };
    EXPECT_EQ(contentsOf(dir.path()), expected); // no staging folder is left either
}

TEST_F(ShowFolderTest, PictureByPictureASecondSaveAlsoLeavesTheHigherNumberedOnes)
{
    for (bool exchange : {true, false}) {
        SCOPED_TRACE(exchange);
        QTemporaryDir show;
        scripted->fileExchange = exchange;
        ASSERT_TRUE(showfolder::save(show.path(), "first\n", pictures(3, 'a')));
        ASSERT_TRUE(QDir(show.filePath(QStringLiteral("TVX3Pics"))).mkdir(QStringLiteral("kept")));
        ASSERT_TRUE(showfolder::save(show.path(), "second\n", pictures(2, 'b')));
        const std::map<QString, QByteArray> expected{
            {QStringLiteral("TVX3Pics/"), QByteArray()},
            {QStringLiteral("TVX3Pics/kept/"), QByteArray()},
            {QStringLiteral("TVX3Pics/tvxpic000001.jpg"), QByteArray(1000, 'b')},
            {QStringLiteral("TVX3Pics/tvxpic000002.jpg"), QByteArray(1000, 'b')},
            {QStringLiteral("TVX3Pics/tvxpic000003.jpg"), QByteArray(1000, 'a')},
            {QStringLiteral("TVX3Show.tvx"), QByteArray("second\n")},
        };
        EXPECT_EQ(contentsOf(show.path()), expected);
    }
}

TEST_F(ShowFolderTest, APicturesFolderOfAnyLetterCaseIsUsedAndNoSecondIsMade)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tvx3PICS")));
    ASSERT_TRUE(showfolder::save(dir.path(), "show\n", pictures(1, 'a')));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"tvx3PICS"});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("tvx3PICS/tvxpic000001.jpg"))));
    EXPECT_EQ(showfolder::findPicturesFolder(dir.path()), dir.filePath(QStringLiteral("tvx3PICS")));
}

TEST_F(ShowFolderTest, AFailedSaveLeavesTheShowFolderByteForByteAsItWas)
{
    ASSERT_TRUE(showfolder::save(dir.path(), "old show\n", pictures(3, 'a')));
    const std::map<QString, QByteArray> before = contentsOf(dir.path());

    // The disk fills up part-way: in the pictures, in the show file, at its last byte.
    const qint64 pictureBytes = 4 * 1000;
    for (qint64 space : {qint64(0), qint64(2500), pictureBytes, pictureBytes + 5}) {
        SCOPED_TRACE(space);
        scripted->diskSpace = space;
        EXPECT_FALSE(showfolder::save(dir.path(), "new show!\n", pictures(4, 'b')));
        EXPECT_EQ(contentsOf(dir.path()), before);
    }
    scripted->diskSpace.reset();

    // A picture that could not be encoded.
    std::vector<Encoded> broken = pictures(4, 'b');
    broken[2].bytes.clear();
    EXPECT_FALSE(showfolder::save(dir.path(), "new show\n", broken));
    EXPECT_EQ(contentsOf(dir.path()), before);

    // The pictures folder's name taken by a file.
    QTemporaryDir other;
    QFile taken(other.filePath(QStringLiteral("TVX3Pics")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const std::map<QString, QByteArray> otherBefore = contentsOf(other.path());
    EXPECT_FALSE(showfolder::save(other.path(), "new show\n", pictures(1, 'b')));
    EXPECT_EQ(contentsOf(other.path()), otherBefore);

    // A show folder that cannot exist: its path runs through a file (so the test holds
    // also where permissions do not stop the user, as for root).
    EXPECT_FALSE(showfolder::save(taken.fileName() + QStringLiteral("/show"), "new show\n", pictures(1, 'b')));
}

TEST_F(ShowFolderTest, AStagingFolderLeftByASaveCutShortGoesWithTheNextSave)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".TVX3Pics-saving-Ab12Cd/.replaced")));
    QFile left(dir.filePath(QStringLiteral(".TVX3Pics-saving-Ab12Cd/tvxpic000001.jpg")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(showfolder::save(dir.path(), "show\n", pictures(1, 'a')));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"TVX3Pics", "TVX3Show.tvx"}));
}

TEST_F(ShowFolderTest, TheEarlierPicturesOfASaveGoWithItsSweeper)
{
    showfolder::Sweeper sweeper;
    ASSERT_TRUE(showfolder::save(dir.path(), "first\n", pictures(3, 'a'), sweeper));
    ASSERT_TRUE(showfolder::save(dir.path(), "second\n", pictures(2, 'b'), sweeper));
    sweeper.wait();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"TVX3Pics", "TVX3Show.tvx"}));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("TVX3Pics"))).entryList(QDir::Files).size(), 3);
}

struct FailedMove {
    const char* path;
    bool exchange;           // whether the file system swaps files and folders in one step
    bool picturesHoldAFolder; // which keeps the pictures folder from being swapped whole
    int renamesBeforeFailure;
};

// A folder in the pictures folder, which no save touches.
void addFolderTo(const QString& picturesFolder)
{
    ASSERT_TRUE(QDir(picturesFolder).mkdir(QStringLiteral("kept")));
}

class ShowFolderMoveTest : public ShowFolderTest, public ::testing::WithParamInterface<FailedMove> {};

TEST_P(ShowFolderMoveTest, AMoveThatFailsPartWayPutsEveryPictureBack)
{
    ASSERT_TRUE(showfolder::save(dir.path(), "old show\n", pictures(4, 'a')));
    if (GetParam().picturesHoldAFolder)
        addFolderTo(dir.filePath(QStringLiteral("TVX3Pics")));
    const std::map<QString, QByteArray> before = contentsOf(dir.path());

    // Six pictures: four replace earlier ones, two are new.
    scripted->fileExchange = GetParam().exchange;
    scripted->renamesBeforeFailure = GetParam().renamesBeforeFailure;
    EXPECT_FALSE(showfolder::save(dir.path(), "new show\n", pictures(6, 'b')));
    EXPECT_FALSE(scripted->renamesBeforeFailure) << "the failure was never reached";
    EXPECT_EQ(contentsOf(dir.path()), before);

    // The folder takes the next save whole.
    ASSERT_TRUE(showfolder::save(dir.path(), "new show\n", pictures(6, 'b')));
    EXPECT_EQ(contentsOf(dir.path()).at(QStringLiteral("TVX3Pics/tvxpic000001.jpg")), QByteArray(1000, 'b'));
}

// The whole folder is one swap. Picture by picture, a swap is one rename per earlier
// picture; without swaps an earlier picture takes two (set aside, then replaced) and a
// new one takes one.
INSTANTIATE_TEST_SUITE_P(, ShowFolderMoveTest,
                         ::testing::Values(FailedMove{"swapFolders", true, false, 0},
                                           FailedMove{"swapFirst", true, true, 0},
                                           FailedMove{"swapSecond", true, true, 1},
                                           FailedMove{"swapFourth", true, true, 3},
                                           FailedMove{"swapNew", true, true, 4},
                                           FailedMove{"setAsideFirst", false, false, 0},
                                           FailedMove{"replaceFirst", false, false, 1},
                                           FailedMove{"setAsideThird", false, false, 4},
                                           FailedMove{"replaceFourth", false, false, 7},
                                           FailedMove{"moveNew", false, false, 9}),
                         [](const auto& info) { return std::string(info.param.path); });

// The same through File > Save: the message, the old show, and the scene list still to
// be saved.
class ShowSaveMoveTest : public StageTest, public ::testing::WithParamInterface<FailedMove> {
protected:
    QTemporaryDir dir;
};

TEST_P(ShowSaveMoveTest, ASaveWhoseMoveFailsSaysSoAndKeepsTheOldShow)
{
    ASSERT_TRUE(dir.isValid());
    winStage* stage = start();
    ASSERT_TRUE(stage);
    stage->recordNewScene();
    stage->recordNewScene();
    const QString folder = dir.filePath(QStringLiteral("show"));
    scripted->saveAnswers.push_back(folder);
    EXPECT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
    ASSERT_TRUE(scripted->messages.empty());
    if (GetParam().picturesHoldAFolder)
        addFolderTo(showfolder::findPicturesFolder(folder));
    const std::map<QString, QByteArray> before = contentsOf(folder);

    stage->recordNewScene();
    scripted->fileExchange = GetParam().exchange;
    scripted->renamesBeforeFailure = GetParam().renamesBeforeFailure;
    EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
    EXPECT_FALSE(scripted->renamesBeforeFailure) << "the failure was never reached";
    EXPECT_EQ(scripted->messages, std::vector<QString>{App::cannotSaveMessage});
    EXPECT_EQ(contentsOf(folder), before);
    EXPECT_TRUE(stage->dirtyScenes());
}

INSTANTIATE_TEST_SUITE_P(, ShowSaveMoveTest,
                         ::testing::Values(FailedMove{"swapFolders", true, false, 0},
                                           FailedMove{"swapThird", true, true, 2},
                                           FailedMove{"setAsideFirst", false, false, 0},
                                           FailedMove{"replaceThird", false, false, 5}),
                         [](const auto& info) { return std::string(info.param.path); });

TEST(ShowFolderReadAhead, TakesOnlyTheLinesThatNameAPictureOfTheFolderEachOnce)
{
    const QStringList held{QStringLiteral("tvxpic000001.jpg"), QStringLiteral("mtvxpic000001.jpg"),
                           QStringLiteral("tvxpic000002.jpg"), QStringLiteral("unnamed.jpg"),
                           QString::fromUtf8("caf\xC3\xA9.jpg")};
    // A show followed by hundreds of thousands of line breaks and short lines, in UTF-8
    // and in Latin-1 (which the byte 0xE9 alone makes it).
    for (const QByteArray& cafe : {QByteArray("caf\xC3\xA9.jpg"), QByteArray("caf\xE9.jpg")}) {
        SCOPED_TRACE(cafe.toStdString());
        QByteArray show("TVX3 format= 8 1\n1 scenes\n0 scene#\n5\nnote naming tvxpic000002.jpg\ntvxpic000001.jpg\n"
                        "1 240 132 1 -W drop\nobject\nTorsa\ntvxpic000002.jpg\n");
        show += QByteArray(300000, '\n');
        for (int i = 0; i < 100000; ++i)
            show += "x\n";
        show += "tvxpic000001.jpg\r\nmtvxpic000002.jpg\n" + cafe + "\n";
        const QStringList named = showfolder::picturesNamedIn(LineReader(show), held);
        EXPECT_EQ(named, (QStringList{QStringLiteral("tvxpic000001.jpg"), QStringLiteral("mtvxpic000001.jpg"),
                                      QStringLiteral("tvxpic000002.jpg"), QString::fromUtf8("caf\xC3\xA9.jpg")}));
    }
}

} // namespace

