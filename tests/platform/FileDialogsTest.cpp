// What the file dialogs offer: filters with plain labels, all the pictures first; the
// usual extension for a name typed without one; and a folder chooser that takes an
// existing folder as well as the name of a new one.
#include "platform/FileTypes.h"
#include "platform/FolderChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FileDialogsTest, OpenDialogsOfferAllThePicturesFirstThenEachTypeThenAllFiles)
{
    EXPECT_EQ(filetypes::dialogFilters({"image/jpeg", "image/pict", "image/tiff"}),
              (QStringList{"All pictures (*.jfif *.jpe *.jpeg *.jpg *.pict *.pic *.pct *.jfx *.tif *.tiff)",
                           "JPEG pictures (*.jfif *.jpe *.jpeg *.jpg)", "PICT pictures (*.pict *.pic *.pct)",
                           "TIFF pictures (*.jfx *.tif *.tiff)", "All files (*)"}));
    // Both show types name one extension: one filter.
    EXPECT_EQ(filetypes::dialogFilters({"show", "showExt"}), (QStringList{"Shows (*.tvx)", "All files (*)"}));
    EXPECT_EQ(filetypes::dialogFilter("image/jpeg"), "JPEG pictures (*.jfif *.jpe *.jpeg *.jpg)");
    EXPECT_EQ(filetypes::dialogFilter("text"), "All files (*)");
}

TEST(FileDialogsTest, ANameWithoutExtensionGetsTheTypesUsualOne)
{
    const struct {
        const char* typed;
        const char* saved;
    } table[] = {
        {"/tmp/stage-export", "/tmp/stage-export.jpg"},
        {"/tmp/stage.jpeg", "/tmp/stage.jpeg"},
        {"/tmp/stage.JPG", "/tmp/stage.JPG"},
        {"/tmp/v1.2/stage", "/tmp/v1.2/stage.jpg"},
    };
    for (const auto& row : table)
        EXPECT_EQ(filetypes::withDefaultExtension(QLatin1String(row.typed), "image/jpeg"), QLatin1String(row.saved));
    EXPECT_EQ(filetypes::defaultExtension("image/tiff"), "tiff");
    EXPECT_EQ(filetypes::withDefaultExtension("/tmp/notes", "text"), "/tmp/notes");
}

// The chooser as a person leaves it: a name typed (or an entry selected), then the
// chooser's own accept, which a press of its button or of Return reaches.
class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("old show")));
    }
    QString chooseTyping(const QString& typed)
    {
        FolderChooser chooser(QStringLiteral("Save Show As"), QStringLiteral("my show"));
        chooser.setDirectory(dir.path());
        if (!typed.isNull())
            chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        chooser.accept();
        EXPECT_EQ(chooser.windowTitle(), "Save Show As");
        return chooser.result() == QDialog::Accepted ? chooser.chosenFolder() : QStringLiteral("(not taken)");
    }
    QTemporaryDir dir;
};

TEST_F(FolderChooserTest, TakesAnExistingFolderANewNameOrTheFolderShown)
{
    const QDir d(dir.path());
    EXPECT_EQ(chooseTyping(QString()), d.filePath(QStringLiteral("my show"))); // the default name
    EXPECT_EQ(chooseTyping(QStringLiteral("old show")), d.filePath(QStringLiteral("old show")));
    EXPECT_EQ(chooseTyping(QStringLiteral("new show")), d.filePath(QStringLiteral("new show")));
    EXPECT_EQ(chooseTyping(QStringLiteral("")), d.absolutePath());
    // The chooser makes no folder: the caller does.
    EXPECT_FALSE(d.exists(QStringLiteral("new show")));
}

TEST_F(FolderChooserTest, ItsButtonTakesANewNameAsWellAsAnExistingFolder)
{
    FolderChooser chooser(QStringLiteral("Save Show As"), QStringLiteral("my show"));
    chooser.setDirectory(dir.path());
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* choose = chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    ASSERT_TRUE(name && choose);
    for (const char* typed : {"new show", "old show", "my show"}) {
        name->setText(QLatin1String(typed));
        EXPECT_TRUE(choose->isEnabled()) << typed;
    }
}

TEST_F(FolderChooserTest, AFileIsNotTaken)
{
    QFile file(QDir(dir.path()).filePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(chooseTyping(QStringLiteral("a file")), "(not taken)");
}

} // namespace
