/*
 * Tests the list of model names built from a Models folder: "Sphere" first, then each .tmd file's
 * name without its extension, sorted ignoring case, with "-" between groups. Each test gets a new
 * temporary folder and a ScriptedServices that records messages; the services in place before are
 * put back at teardown. Models are written as small PNG pictures under .tmd names, and a text file
 * makes one that cannot be opened. The list is rebuilt on the same object by calling
 * createModelsMenu again.
 */
#include "app/ModelLibrary.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        models = dir.filePath("Models");
        QDir().mkpath(models);
        auto s = std::make_unique<ScriptedServices>();
        scripted = s.get();
        previous = installServices(std::move(s));
    }
    void TearDown() override { installServices(std::move(previous)); }

    void picture(const QString& name, QRgb colour = 0xFF336699)
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(models + "/" + name, "PNG"));
    }
    void text(const QString& name)
    {
        QFile f(models + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    QTemporaryDir dir;
    QString models;
    ScriptedServices* scripted = nullptr;
    std::unique_ptr<Services> previous;
};

TEST_F(ModelLibraryTest, GroupsModelsWithSeparators)
{
    for (const char* n : {"Dancer-1.tmd", "Dancer-2.tmd", "sphere.tmd", "Torsa.tmd"})
        picture(n);
    ModelLibrary lib;
    lib.createModelsMenu(models);
    // sphere.tmd gets no line of its own: it is what the Sphere item opens. Dancer-1 and Dancer-2
    // share a group, so no separator parts them.
    EXPECT_EQ(lib.items(), (QStringList{"Sphere", "-", "Dancer-1", "Dancer-2", "-", "Torsa"}));
    // Six items, separators counted, so the last index is 5.
    EXPECT_EQ(lib.modelNameMaxIndex(), 5);
    EXPECT_FALSE(lib.modelMsg());
}

TEST_F(ModelLibraryTest, GroupRules)
{
    for (const char* n : {"Dancer-1.tmd", "Dancer - 2.tmd", "Sphere-large.tmd", "torsa-a.tmd", "Torsa-b.tmd",
                          ".hidden.tmd", "notes.txt", "SPHERE.tmd", "photo.jpg"})
        picture(n);
    ModelLibrary lib;
    lib.createModelsMenu(models);
    // By name ignoring case: "Dancer - 2" sorts before "Dancer-1" and makes its own group.
    EXPECT_EQ(lib.items(),
              (QStringList{"Sphere", "-", "Dancer - 2", "-", "Dancer-1", "-", "Sphere-large", "-", "torsa-a", "Torsa-b"}));
    // The group is the text before the dash, outer spaces trimmed: "Dancer - 2" keeps the inner
    // space, so its group differs from Dancer-1's and a separator parts them.
    EXPECT_EQ(ModelLibrary::groupOf("Dancer - 2"), "Dancer ");
    EXPECT_EQ(ModelLibrary::groupOf("  Torsa  "), "Torsa");

    QDir(models).removeRecursively();
    QDir().mkpath(models);
    picture("Sphere-large.tmd");
    lib.createModelsMenu(models);
    EXPECT_EQ(lib.items(), (QStringList{"Sphere", "Sphere-large"})); // no separator after "Sphere"
}

TEST_F(ModelLibraryTest, MissingOrEmptyFolder)
{
    ModelLibrary lib;
    lib.createModelsMenu(dir.filePath("nowhere"));
    // The message is listed but not counted, so the highest index stays 0; modelMsg is set only
    // while that message is listed.
    EXPECT_EQ(lib.items(), (QStringList{"Sphere", "Cannot find Models folder"}));
    EXPECT_EQ(lib.modelNameMaxIndex(), 0);
    EXPECT_TRUE(lib.modelMsg());
    EXPECT_EQ(lib.getMenuModel(0, dir.filePath("nowhere")), nullptr);
    // Exactly one message is recorded for the missing folder and the failed open together.
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot find models folder."});

    lib.createModelsMenu(models);
    EXPECT_EQ(lib.items(), QStringList{"Sphere"});
    EXPECT_FALSE(lib.modelMsg());
    EXPECT_EQ(lib.getMenuModel(0, models), nullptr);
    EXPECT_EQ(scripted->messages.back(), "Cannot find any files in models folder.");
}

TEST_F(ModelLibraryTest, OpensModelsByItem)
{
    // Each file has its own colour, so a pixel shows which file was opened.
    picture("Torsa.tmd", 0xFF112233);
    picture("sphere.tmd", 0xFF445566);
    text("Broken.tmd");
    ModelLibrary lib;
    lib.createModelsMenu(models);
    ASSERT_EQ(lib.items(), (QStringList{"Sphere", "-", "Broken", "-", "Torsa"}));

    // The name is matched ignoring case and outer spaces, giving Torsa's index 4.
    PicturePtr torsa = lib.getMenuModel(lib.getModelIndexFromName("  torsa "), models);
    ASSERT_TRUE(torsa);
    EXPECT_EQ(torsa->pixel(0, 0), Color(0x11, 0x22, 0x33));
    PicturePtr sphere = lib.getMenuModel(0, models);
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->pixel(3, 2), Color(0x44, 0x55, 0x66));
    EXPECT_TRUE(scripted->messages.empty());

    // Index 2 is Broken: it is listed, but its text cannot be read as a picture, and the message
    // names it without its extension.
    EXPECT_EQ(lib.getMenuModel(2, models), nullptr);
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot open Broken as model."});
    // Elements that do not exist give nothing, silently.
    EXPECT_EQ(lib.getMenuModel(99, models), nullptr);
    EXPECT_EQ(lib.getMenuModel(-1, models), nullptr);
    EXPECT_EQ(scripted->messages.size(), 1u);
    // An unknown name gives 0, Sphere's index.
    EXPECT_EQ(lib.getModelIndexFromName("Nobody"), 0);
}

TEST_F(ModelLibraryTest, LeavesOutNamesThatCannotStandOnOneLine)
{
    // A show stores a model by its name on one line and finds it again by that name.
    for (const char* n : {"Torsa\nTwo.tmd", "Torsa\rThree.tmd", "Torsa Four.tmd", "Torsa.tmd"})
        picture(n);
    ModelLibrary lib;
    lib.createModelsMenu(models);
    // Names holding a line feed or carriage return are left out; a plain space is kept.
    EXPECT_EQ(lib.items(), (QStringList{"Sphere", "-", "Torsa Four", "-", "Torsa"}));
}

TEST(ModelLibrary, StripExtension)
{
    EXPECT_EQ(ModelLibrary::stripExtension("Torsa.tmd"), "Torsa");
    EXPECT_EQ(ModelLibrary::stripExtension("Torsa"), "Torsa");
    EXPECT_EQ(ModelLibrary::stripExtension("a.b.tmd"), "a.b");
    EXPECT_EQ(ModelLibrary::stripExtension("Torsa.jpeg"), "Torsa.jpeg");
    EXPECT_EQ(ModelLibrary::stripExtension(".tmd"), "");
}

}
